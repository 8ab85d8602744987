#pragma once
// The take-off lines of a room (`O_仕上拾Ｄ９`, `O_仕上拾D9TYPE`) and the
// item grid: reading a room's lines into the grid (`RecD9_Read`), the copy
// of the grid a save works on (`wBuf`) with its normalisation to the stored
// forms (`wBuf_Format`), the cut of the copy into finish items and lines,
// and the rewrite of the room's lines (`Rec_D9_New`).
//
// Lines store the 材料 and 規格 halves of the material and spec codes
// zero-filled; reading takes blanks for zeros too. Spec continuation rows
// (column 33 "1") come from the finish list on every reading and are never
// stored.
#include "platform/db/connection.h"
#include "platform/grid/gridmodel.h"
#include "takeoff/roomcalc/grid_layout.h"

#include <QString>
#include <array>
#include <functional>
#include <set>
#include <utility>
#include <vector>

namespace modMstBuf { class MstBuf; }
namespace func { class AutoShikiServices; }

namespace takeoff::screen {

struct LineReadOptions {
    int edition = 0;                          // 7: automatic formulas shown in column 24
    const modMstBuf::MstBuf* names = nullptr; // part (14), unit (20) and, edition 7, cost-item (13) names
    func::AutoShikiServices* autoShiki = nullptr;
    int shapeCode = 0;                        // ﾀｲﾌﾟ of the room (edition 7)
    int category = 0;
};

// `RecD9_Read`: replaces the grid's content by the lines of room `key` of
// take-off kind `hiroiKbn`, with the further spec lines of the finish list
// as spec continuation rows. Row count: the rows used + 100. Database errors
// reach the caller.
void RecD9_Read(platform::db::Connection& c, int hiroiKbn, long long key, platform::GridModel& ss,
                const LineReadOptions& options = {});

// The grid of a room's lines held in memory, before they are stored: the
// values of lineColumns() in キー２, キー３ order, laid as RecD9_Read lays
// stored lines (without names and without further spec lines of the finish
// list). `formulaRows` gets the grid row of each line's formula.
void layStoredLines(const std::vector<platform::db::Params>& lines, platform::GridModel& ss,
                    std::vector<int>& formulaRows);

// The shown form of a stored six-character code (material or spec) from its
// two halves: "012"+"005" shows "12005", blanks+"012" "12", "012"+blanks
// "12000"; both halves blank (or the 材料 half "000") show nothing.
QString shownCode6(const QString& cls, const QString& code);

// ---- code/name pairs of the item grid ----
// The six code/name column pairs (1-2 part, 7-8 finish, 9-10 spec, 16-17
// unit, 19-20 and 25-26): a copied or cut block never splits one.
bool isPairNameCol(int col);
bool isPairCodeCol(int col);
// A block widened to whole pairs: a first column on a pair's name one to
// the left, a last column on a pair's code one to the right. Whole-row
// selections stay as they are.
platform::CellRange widenToPairs(const platform::CellRange& block);
// The selection in grid numbers: whole rows as columns 1 .. maxCols, whole
// columns as rows 1 .. maxRows.
platform::CellRange concreteSelection(const platform::GridModel& g, const platform::CellRange& sel);

// ---- the grid copy ----
// One row of the copy: index = column (1 to 71), [0] unused.
using CopyRow = std::array<QString, finishlist::layout::ss::ColumnCount + 1>;
struct GridCopy {
    std::vector<CopyRow> rows; // rows[0] is grid row 1
    int rowCount() const { return int(rows.size()); }
    QString& at(int col, int row) { return rows[size_t(row - 1)][size_t(col)]; }
    const QString& at(int col, int row) const { return rows[size_t(row - 1)][size_t(col)]; }
};

// The grid rows 1 to its last data row as texts. With edition 7 a row whose
// columns 22 and 24 both hold text loses column 24 (the shown automatic
// formula is not stored).
GridCopy takeCopy(const platform::GridModel& ss, int edition = 0);

// `wBuf_Format`: the copy in the stored forms of the line table and the
// finish list. `misc`: a room of the miscellaneous category.
void wBuf_Format(GridCopy& copy, bool misc);

// The stored form of a line value or item total (行計, 計) the grid shows:
// a blank for an empty cell, else the text as shown.
QString storedTotal(const QString& shown);

// `code(w)`: the trimmed text filled with "0" on the left to `w` bytes.
QString codeW(const QString& text, int width);

// A finish item of the copy: rows first..last (from 1).
struct ItemSpan {
    int first = 0;
    int last = 0;
};
// Row 1 begins the first item; every later row whose finish code holds text
// begins the next.
std::vector<ItemSpan> itemSpans(const GridCopy& copy);

// The first row whose finish code is "ZZZZZZZZZZ" (stored form), 0 when
// none: such a finish cannot be stored.
int reservedFinishRow(const GridCopy& copy);

// The stored lines of the copy, one per line of every item, as the values
// of `lineColumns()` in order.
const QStringList& lineColumns();
std::vector<platform::db::Params> lineRecords(const GridCopy& copy, long long roomKey);

// Rows of one table under a condition, each found by an integer key of one
// or two of its columns.
struct KeyedRows {
    QString table;
    QStringList columns;                // the columns written, the key's among them
    QString where;                      // the rows' condition, with its values
    platform::db::Params whereValues;
    std::pair<QString, QString> keys;   // the key's columns (the second empty for a key of one)
};
// The rows under `k.where` made `rows` (values of `k.columns` in order),
// inside the caller's transaction. The stored rows are read first (each
// handed to `eachStored`); a row stored with every value it is to have
// stays as it is, the others are deleted and the rows not stored so
// inserted (in one insert), so that what is stored afterwards is what
// deleting them all and inserting `rows` would leave.
void rewriteKeyedRows(platform::db::Connection& c, const KeyedRows& k, const std::vector<platform::db::Params>& rows,
                      const std::function<void(const platform::db::RowArray&, int)>& eachStored = {});
// The rows under `k.where` as stored, every column of `k.columns`, in the
// order of `orderBy` (columns of the table) when given.
platform::db::RowArray readKeyedRows(platform::db::Connection& c, const KeyedRows& k, const QString& orderBy = {});
// The same rewrite against rows the caller read with readKeyedRows in this
// transaction (a save that builds its rows from the stored ones reads once).
void rewriteKeyedRows(platform::db::Connection& c, const KeyedRows& k, const platform::db::RowArray& stored,
                      const std::vector<platform::db::Params>& rows);

// `Rec_D9_New`: the room's lines made the lines of the (normalised) copy
// by rewriteKeyedRows (key キー２, キー３), inside the caller's transaction.
// With `storedFinishes`, the (part, finish) codes the stored lines had are
// added to it, with `newFinishes` those of the lines written. Failures are
// thrown.
void Rec_D9_New(platform::db::Connection& c, int hiroiKbn, long long roomKey, const GridCopy& copy,
                std::set<std::pair<QString, QString>>* storedFinishes = nullptr,
                std::set<std::pair<QString, QString>>* newFinishes = nullptr);

} // namespace takeoff::screen
