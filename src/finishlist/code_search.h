#pragma once
// 仕上ﾘｽﾄｺｰﾄﾞ検索: the rooms whose take-off lines use one finish of the
// finish list. The conditions (part, finish code, finish class, category,
// floor or building type) become at most two statements over the finish
// take-off and the type take-off, every typed value bound; each matching
// finish item of a room gives one result row.
//
// The finish-class clause follows the project's class options: a room
// without a class (class 0) counts as carrying its category's default
// class, with a category chosen always, without one only where that
// category's switch is on.
#include "app/name_caches.h"
#include "platform/db/connection.h"

#include <QString>
#include <QStringList>
#include <array>
#include <vector>

namespace finishlist {

// The narrowing of the category drop-down: 0 none, 1 内部, 2 外部, 3 雑.
enum SearchCategory : int { AnyCategory = 0, Interior = 1, Exterior = 2, Misc = 3 };
// The narrowing kind: 0 both take-offs, 1 階別 (finish rooms), 2 ﾀｲﾌﾟ別 (type rooms).
enum SearchKind : int { BothKinds = 0, FloorKind = 1, TypeKind = 2 };

struct CodeSearchConditions {
    QString partCode;   // as the part item gives it (trimmed); "" is part 000
    QString finishCode; // as typed
    int finishClass = -1; // -1: no class chosen
    int category = AnyCategory;
    int kind = BothKinds;
    QString floorItem; // 階別: the floor item ("1階", "B2", "P1"), "" for all
    int typeCode = -1; // ﾀｲﾌﾟ別: the type code, -1 for all
};

// The class options of `オプションＶ４` (all off and 0 when it has no row).
struct ClassOptions {
    std::array<bool, 3> sumZero{};   // interior, exterior, miscellaneous switch
    std::array<int, 3> defaults{};   // default class of each category
};
ClassOptions ReadClassOptions(platform::db::Connection& c);

// The room conditions on alias D1 shared with the other searches over the
// take-offs: the category's floor codes, and the rooms of class
// `finishClass` (-1: no condition) under the class options, for the
// floor-wise rooms (`typeRooms` false) or the type rooms (which know only
// the interior default). Values are appended to `p`.
QString CategoryClause(int category);
QString ClassClause(int finishClass, int category, const ClassOptions& o, bool typeRooms, platform::db::Params& p);

// '1' -> '001'; '12' -> '0000000012' (right-aligned, leading blanks to "0").
QString SearchPartCode(const QString& partCode);
QString SearchFinishCode(const QString& finishCode);
// "1階" -> " 1", "B2" -> "B2".
QString SearchFloorCode(const QString& floorItem);

struct SearchStatement {
    QString sql;
    platform::db::Params params;
};
SearchStatement FinishRoomStatement(const CodeSearchConditions& q, const ClassOptions& o);
SearchStatement TypeRoomStatement(const CodeSearchConditions& q, const ClassOptions& o);

// One result row: the 16 cells of the result grid (index 0 = column 1).
using SearchResultRow = std::array<QString, 16>;
enum ResultColumn : int { ResKind = 1, ResKey = 12, ResSeq = 15 };
inline const QString kKindFloor = QStringLiteral("階別");
inline const QString kKindType = QStringLiteral("ﾀｲﾌﾟ");

// Runs the statements of the conditions (finish rooms first). Database
// errors go to the caller.
std::vector<SearchResultRow> ShiageCd_Search(platform::db::Connection& c, const CodeSearchConditions& q);

// The part drop-down: "     　　　" then, per part code of the list in
// ascending order, the code with leading zeros as blanks, two blanks and
// the part name from the name caches (kind 14: the project's names, then
// its name master's as far as kind 4 is loaded; else three full-width
// blanks).
QStringList PartItems(platform::db::Connection& c, const modMstBuf::MstBuf& names);
// The part code and name of a part item (first 3 bytes, 10 bytes from the 4th).
QString PartCodeOfItem(const QString& item);
QString PartNameOfItem(const QString& item);
// 階別: the floors of `O_共通概要A12` ("", then B n .. B1, 1階 .. n階, P1 .. Pn).
QStringList FloorItems(platform::db::Connection& c);
// The finish classes of `O_概要２`: (code, "code name").
std::vector<std::pair<int, QString>> ClassItems(platform::db::Connection& c);
// ﾀｲﾌﾟ別: (type code, "code name") of the building types.
std::vector<std::pair<int, QString>> TypeItems(platform::db::Connection& c);

} // namespace finishlist
