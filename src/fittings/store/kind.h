#pragma once
// The two take-offs that keep fittings: the floor-wise take-off (O_建具拾１,
// O_建具拾２, O_建具拾３) and the type take-off (the TYPE twins). Every
// operation of the store is written once and takes one of these records,
// which carries everything that tells the two apart: tables, lock codes,
// detail-item kinds, the settings prefix, the undo screen and the messages.
// The store takes table names from here only, never from input.
#include "app/lock_kind.h"

#include <QString>

namespace fittings::store {

struct Kind {
    bool type = false;
    QString body;           // O_建具拾１ / O_建具拾1TYPE
    QString items;          // O_建具拾２ / O_建具拾2TYPE
    QString specs;          // O_建具拾３ / O_建具拾3TYPE
    QString otherBody;      // the other take-off's body table (symbols may not repeat across them)
    bool itemsHaveLock = true; // O_建具拾2TYPE has no LOGIN / 排他区分
    // Operation locks (排他制御): the editor open, its batch layout, the
    // symbol entry, the batch change and the batch entry of surroundings.
    app::LockKind lockEditor, lockBatch, lockSymbolEntry, lockBatchChange, lockBatchItems;
    int bodyKind = 2;       // 拾い区分 of 細目 for a body (6 on the type take-off)
    int itemKind = 3;       // ... for a surroundings item (7)
    QString settingsPrefix; // "" / "タイプ" before the settings sections
    QString undoScreen;     // "C1H" / "C1H_TYPE"
    // Refusal of a symbol that the other take-off already uses.
    QString duplicateOfOther;

    static const Kind& normal();
    static const Kind& typeTakeoff();
};

} // namespace fittings::store
