#pragma once
// The finish items of a type room: one grid row per item (its first line
// in `O_仕上拾D9TYPE`, key `キー２`), with the names the finish list holds
// for its part and finish code; and their writes: the save of the grid
// (`UpdSpread_spdTypeFinish`), the delete of items with the renumbering
// (`Del_TypeFinish`, `ReNum_TypeFinishKey2`), the copy of items and their
// insertion before an item (`InsCopy_TypeFinish`).
//
// Lines are written with the take-off screen's line columns
// (`takeoff::screen::lineColumns`) in one bulk insert, so that both
// screens store a type line alike; the save of the grid leaves a line
// stored with every value it is to have as it is and writes only the rest
// (`takeoff::screen::rewriteKeyedRows`), which stores what deleting and
// inserting them all would. Every write is one transaction on the
// project connection: a failure rolls it back whole and reaches the caller
// as platform::Error.
#include "platform/value.h"

#include <QMap>
#include <QString>
#include <array>
#include <functional>
#include <vector>

namespace platform::db { class Connection; }

namespace types {

enum FinishCol { fPart = 1, fCode, fPlace, fMaterial, fSpec, fUnit, fPartKey, fKey1, fKey2, FinishColCount = fKey2 };
using FinishRow = std::array<QString, FinishColCount + 1>; // [0] unused

// The part key form: the code without leading zeros right-aligned in three
// characters (005: "  5"); three blanks for a blank code.
QString partKey(const QString& code);
// The part lookup form of column 7: three blanks stay, anything else "000".
QString partLookup(const QString& key);
// A stored finish code as shown ("0000000123": "123").
QString finishShown(const QString& stored);
// A shown finish code as stored (left-padded with "0" to ten), "" for blank.
QString finishLookup(const QString& shown);

// The names of a finish as the finish list holds them (line 1).
struct FinishNames {
    bool listed = false; // false: the finish list has no line 1 (shown red)
    QString place, material, spec, unit;
};
// The name of a unit code (trimmed), "" when none (`Get_TaniName`).
using UnitNames = std::function<QString(const QString&)>;
FinishNames lookupFinish(platform::db::Connection& c, const QString& part, const QString& finish, const UnitNames& units);

struct FinishItem {
    FinishRow row;
    bool listed = true;
};
// `DspSpread_spdTypeFinish`: the items of room `roomKey` in `キー２` order;
// `parts` is the part dictionary (key form → name).
std::vector<FinishItem> loadFinishItems(platform::db::Connection& c, long long roomKey,
                                        const QMap<QString, QString>& parts, const UnitNames& units);

// A copied line (`TypeFinishCopyBuf`): the stored values in the order of
// the take-off screen's line columns (`takeoff::screen::lineColumns`).
using TypeFinishLine = std::vector<platform::Value>;
using TypeFinishCopy = std::vector<TypeFinishLine>;

class TypeFinishStore {
public:
    explicit TypeFinishStore(platform::db::Connection& project) : db_(project) {}

    // `UpdSpread_spdTypeFinish`: the room's lines written anew from the rows
    // (up to the last row with a code), items numbered 1, 2, … in grid
    // order. A stored item keeps its formula and quantity values line by
    // line and takes the finish list's data of its codes; each stored run
    // of lines is used by one row only, and a row whose key names no
    // unused run is written as a new item. One transaction.
    void save(long long roomKey, const std::vector<FinishRow>& rows);
    // `Del_TypeFinish`: the items' lines deleted, the rest renumbered.
    void deleteItems(long long roomKey, const std::vector<long long>& itemKeys);
    // `Copy_TypeFinish`: every line of the items in item, line order.
    TypeFinishCopy copy(long long roomKey, const std::vector<long long>& itemKeys) const;
    // `RowInsCopy_TypeFinish`: the copied items inserted before the item
    // `beforeKey2` (0 or none such: after the last), all renumbered.
    void insertCopied(long long roomKey, long long beforeKey2, const TypeFinishCopy& copied);

private:
    platform::db::Connection& db_;
};

// The part codes the project's finish list uses (the distinct
// `仕上表部位ｺｰﾄﾞ` of `O_仕上ﾘｽﾄB1`, trimmed, Null as empty), in code order.
// Database errors go to the caller.
std::vector<QString> finishListPartCodes(platform::db::Connection& project);

} // namespace types
