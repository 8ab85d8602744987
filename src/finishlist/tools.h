#pragma once
// The consistency tools of the finish list: finishes that take-off lines
// use but the list lacks are added from those lines; combined lines get
// their join flag; finishes of the shown list that no take-off line uses
// are found, marked and, on request, removed from the grid (they leave the
// database with the next save).
#include "common/code_text.h"
#include "platform/db/connection.h"
#include "platform/grid/gridmodel.h"

#include <QString>
#include <vector>

namespace finishlist {

// Take-off tables the missing finishes are read from: 1 the finish
// take-off `O_仕上拾Ｄ９`, 2 the type take-off `O_仕上拾D9TYPE`.
QString TakeoffTable(int kind);

// Adds to `O_仕上ﾘｽﾄB1` every finish (part, finish code) that lines of the
// take-off tables of `kinds` use and the list lacks, restricted to `part`
// (stored three-character form) unless it is empty. Each finish is built
// from one take-off item only (its first room and item): one list line
// per item line whose 振替科目 is not blank, in 枝番 order, material and
// spec codes "000" as blanks. The kinds run in order, so a finish both
// take-offs use is added once, from the first. One transaction under the
// update lock of `O_仕上ﾘｽﾄB1` (keys continue after the largest there);
// a failure rolls back and goes to the caller. Returns the lines added.
int B1_AddFromTakeoff(platform::db::Connection& c, const QString& part, const std::vector<int>& kinds = {1, 2});

// 結合セット: every row whose combined flag (column 4) is exactly "1" gets
// the join flag (23) and the change mark (747). Returns the rows set.
int CombiningSet(platform::GridModel& g);

// 置換(全角→半角) (Half) and 置換(半角→全角) (Full): the location,
// material and spec names (columns 6, 8, 10) of every data row lose their
// half- and full-width blanks and are converted to that width; each row
// gets the change mark. Returns the rows marked.
int NameWidthConvert(platform::GridModel& g, func::WidthMode mode);

// "1" or "" into the change mark of every data row.
void UpdChk_SetAll(platform::GridModel& g, bool on);

// The usage search over the grid's data rows.
struct UsageSearch {
    enum Status { NoRows, NoTakeoff, NoneUnused, Found } status = NoRows;
    std::vector<int> rows; // rows to mark: each unused finish's rows with their following lines
};
// Reads the (part, finish) pairs the take-off uses (with `typeCoexist`
// the type take-off's too) and compares them with the grid: parts as
// three digits, finish codes as ten characters zero-filled.
UsageSearch FindUnused(platform::db::Connection& c, const platform::GridModel& g, bool typeCoexist);
// Columns 1 to 3 of every data row black, then those of `rows` red.
void MarkUnused(platform::GridModel& g, const std::vector<int>& rows);
// Deletes, from the last row up, every row whose column 1 has red text.
int DeleteMarked(platform::GridModel& g);

} // namespace finishlist
