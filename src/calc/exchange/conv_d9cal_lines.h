#pragma once
// The take-off lines of one room made fit for the older-version exchange
// file (no registers, memory formulas, room value symbols S, L, M, N or
// shape sides a to t; formulas of at most 54 characters): the room's
// evaluator state built from its stored row, every such symbol of a formula
// replaced by its value, each line checked and evaluated, its value left as
// text. The exporter then cuts the register suffixes and puts the value in
// place of a formula that is still too long.
//
// Everything is read through the export's own connection, except the
// options 行計指示 and 建具開口指示, which come from the project the program
// has open (kept as they were when that read fails).
#include "takeoff/formula/conv_d9cal.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace platform::db { class Connection; }

namespace calc {

// One buffered take-off line of the room.
struct ConvD9LineRec {
    QString buiCode;   // 仕上部位ｺｰﾄﾞ
    QString siageCode; // 仕上仕上ｺｰﾄﾞ: not blank on an item's first line
    QString jidoEnzan; // 自動演算
    QString siki;      // 増減式 (rewritten)
    QString value;     // the line's value: "", "エラー" or "#0.00"
};

// The room row as the conversion reads it.
struct ConvRoom {
    qint32 key1 = 0;
    QString type;                  // ﾀｲﾌﾟ as stored
    std::array<QString, 6> dims;   // 最大寸法X, 最大寸法Y, 増減寸法X, 増減寸法Y, 天井, 巾木
    std::array<QString, 4> areas;  // 床面積, 周長, 壁面積, 壁巾木影響無
    D9_Cal::KadoColumns kado;              // with 階ｺｰﾄﾞ1
};
ConvRoom readConvRoom(platform::db::Connection& exchange, qint32 key1);

// The export's state across rooms.
struct ConvExport {
    platform::db::Connection* exchange = nullptr; // the export's connection
    platform::db::Connection* project = nullptr;  // the project the program has open (may be null)
    D9_Cal::Resolver* resolver = nullptr;                 // automatic formulas and fittings
    int editionCode = 0;                          // 7 ignores every automatic code
    int kobaiKeta = 2;
    bool tatKigoInputX = false;
    std::uint8_t gyokeiSiji = 0, tateguKaiko = 0; // the options, kept when a read fails
    D9_Cal::ConvFlags flags;                              // accumulated over the export
};

// Prepares the lines of `room` (all in one room, in キー１, キー２, キー３
// order). Every failing step is passed over; the procedure always returns.
void Conv_D9Cal(ConvExport& ex, const ConvRoom& room, std::vector<ConvD9LineRec>& lines);

} // namespace calc
