#pragma once
// The cost-item structure of outline 3 (`Data_A2New` "概要３科目"): the
// summary type and its element codes, the floor-wise (or type-wise)
// cost-item summary settings, and the save of the grid of the type into
// `O_概要３` with the options and the input-edit flag in one transaction.
//
// Summary types as stored (`V4_Opt_科目別集計ﾀｲﾌﾟ`) and the entries of the
// list "集計ﾀｲﾌﾟ": entry 0..4 store 1, 3, 4, 5, 6; 0 is no type; a stored 2
// (older data) has no entry and is read and written like 1.
#include "outline/cost_items.h"
#include "platform/db/connection.h"

#include <QString>
#include <QStringList>
#include <array>

namespace outline::a2 {

inline constexpr int kCols = 14;

// The list "集計ﾀｲﾌﾟ".
QStringList TypeEntries();
int TypeOfEntry(int entry);  // -1 gives 0
int EntryOfType(int type);   // -1 for 0, 2 and unknown types
// The element codes of a type ("1", "3", "5", "A", "B", "AB", blank).
std::array<QString, 6> Elements(int type);
// The floor-wise elements of a type by the order option (0 floor or type
// first, 1 cost item first); all blank without a type.
std::array<QString, 6> FloorElements(int type, int option);

// The list "階別指示": entry 0 "階別集計有り" (stored as one blank), 1
// "階別集計無し" ("1"), 2 "ﾀｲﾌﾟ別集計" ("2", only while types do not coexist).
QStringList KaibetuEntries(bool typeCoexist);
int KaibetuEntry(const QString& stored, bool typeCoexist);
QString KaibetuValue(int entry);

// The options the screen shows and writes.
struct A2Options {
    bool rowFound = false;
    int kaibetuEntry = -1;  // -1 none selected
    int type = 0;
    std::array<QString, 6> elements, floorElements;
    bool sumSel = false;    // 階別科目別集計選択 ticked
    int sumOrder = 0;       // 0 floor or type first, 1 cost item first
    bool operator==(const A2Options&) const = default;
};
A2Options LoadA2Options(platform::db::Connection& project, bool typeCoexist);

// The floor-wise values an option set gives the open project: 選択 (0, or
// 1 when ticked and the division is not "1") and the kind (10/11 by floor,
// 20/21 by type).
int KaiKamSumSel(const A2Options& o);
int KaiKamSumKind(const A2Options& o);

// The rows written from the grid of the type; for types 1 and 2 a blank
// flag is derived: 1 when `部位名称指示` is set, else when the row's 科目
// (or the nearest one above) sorts after `工事科目コード`, else 0.
std::vector<modCreateA2Data::A2Row> SavedRows(int type, const std::vector<modCreateA2Data::Line>& grid,
                                             const modCreateA2Data::Settings& settings);

// The close: the options written (the row キー = 1 made when missing); with
// a type the rows of `O_概要３` replaced (without one they stay); the
// input-edit flag `概要科目` when `changed`; one transaction, a failure
// rolled back and thrown.
void SaveCostStructure(platform::db::Connection& project, const A2Options& options,
                       const std::vector<modCreateA2Data::A2Row>& rows, bool changed);

} // namespace outline::a2
