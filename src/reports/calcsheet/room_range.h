#pragma once
// The rooms of a finish calculation sheet run: the range the user chose in
// `印刷情報` (floors or building types, rooms, the interior/exterior area and
// the finish class), and the one rule that decides whether a room lies in
// it. The print-data builder writes lines only for the rooms the rule
// takes, and the sheet reads its room headers by the same rule, so every
// printed line has its room.
#include <QHash>
#include <QString>
#include <optional>

namespace platform::db {
class Connection;
}

namespace PrintP_ShiageK {

// The range fields of `印刷情報` for one take-off kind.
struct SheetRange {
    bool on = false;   // 仕上計算書範囲 (タイプ積算_仕上計算書範囲) is 1
    QString startKey;  // 仕上計算書範囲階S / タイプ積算_仕上計算書範囲ﾀｲﾌﾟS, as stored
    QString endKey;    // 仕上計算書範囲階E / ..ﾀｲﾌﾟE
    QString startRoom; // 仕上計算書範囲部屋S, right-aligned in four characters
    QString endRoom;   // 仕上計算書範囲部屋E
    int siageKbn = 0;  // 仕上計算書範囲仕上区分, 0 every class
    QString naigai;    // 仕上計算書範囲内外 (floor take-off only): 0 all, 1, 2 "GG", other "ZZ"
};
// Reads the row of `印刷情報` (its first row); a missing row gives no range.
SheetRange ReadSheetRange(platform::db::Connection& work, int typeKbn);

// A room as the rule sees it.
struct RangeRoom {
    QString floor1;  // 階ｺｰﾄﾞ1 (the building type code in the type take-off)
    QString roomNo;  // 部屋ＮＯ as stored
    int recClass = 0; // Rec仕上区分ｺｰﾄﾞ
};

class RoomRange {
public:
    // `floorKeys`: 階構成.キー by the trimmed 階ｺｰﾄﾞ (floor take-off only).
    RoomRange(SheetRange range, int typeKbn, QHash<QString, qint64> floorKeys);
    // Reads the range and the floor keys of the work file.
    static RoomRange read(platform::db::Connection& work, int typeKbn);
    bool contains(const RangeRoom& room) const;
    const SheetRange& range() const { return r_; }
    std::optional<qint64> floorKey(const QString& floor1) const;

private:
    SheetRange r_;
    int type_;
    QHash<QString, qint64> keys_;
    bool floorRange_ = false; // the range by floors or types applies
    qint64 startKey_ = 1, endKey_ = 999;
};

} // namespace PrintP_ShiageK
