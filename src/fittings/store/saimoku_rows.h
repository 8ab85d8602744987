#pragma once
// The detail-item rows (細目) of fitting lines, timber lines and their type
// twins kept in step with their lines: rows follow a surroundings item whose
// place changes, are deleted with their line and cleared on request, and
// the sweeps drop the rows whose line is gone or whose cost item or summary
// code changed. The kind of line (拾い区分) is a parameter: 2 and 3 the
// fittings, 6 and 7 the type fittings, 4 and 5 the timber lines; kinds 2, 4
// and 6 own 3, 5 and 7. Every operation runs on the caller's connection and
// inside the caller's transaction; errors go to the caller.
#include "fittings/store/kind.h"
#include "platform/db/connection.h"
#include "platform/grid/gridmodel.h"

#include <QString>
#include <utility>
#include <vector>

namespace fittings::store::saimoku {

using platform::db::Connection;

// One 細目 row with the key its line had and the key it gets
// (TateguSaimokuRec).
struct MovedRow {
    int kind = 0, finishClass = 0;
    QString naigai, partCode, finishCode;
    int branch = 0;
    long long key1 = 0, previousKey2 = 0, newKey2 = 0;
    QString costItem, summary, code;
    int codeBranch = 0, updated = 0;
};
// The move buffer of one save (TateguSaimokuBuf).
using MoveBuffer = std::vector<MovedRow>;

// The kind a body or timber kind owns (2 -> 3, 4 -> 5, 6 -> 7), 0 for none.
int PartnerOf(int kind);

// Mode 4: deletes the rows of `kind` with `key1` (and `key2` when not 0),
// first those of the partner kind.
void Delete(Connection& db, int kind, long long key1, long long key2);
// Mode 3: empties 細目 and 細目枝番 of the rows of `kind` with `key1`
// (and `key2` when not 0), the finish class and inside/outside only when
// given; first those of the partner kind.
void Clear(Connection& db, int kind, long long key1, long long key2, const QString& finishClass = {},
           const QString& naigai = {});
// Mode 2: moves the rows of one line from `previousKey2` to `key2`,
// replacing those already there.
void Move(Connection& db, int kind, long long key1, long long key2, long long previousKey2);
// Delete for many lines: the rows of `kind` (and first its partner's) of
// each (キー１, キー２) of `lines`, a キー２ of 0 meaning every line of
// the fitting; a few hundred keys a statement.
void DeleteLines(Connection& db, int kind, const std::vector<std::pair<long long, long long>>& lines);
// Move for many lines: the rows of `kind` of each line of `moves` taken
// from its previous キー２ to its new one, what stood at a new place (the
// partner kind's rows too) giving way, as Move for each in turn where
// every new place is one no later move leaves. A few statements for all;
// no row of the kind and its fittings may hold a negative キー２.
struct LineMove {
    long long key1 = 0, previousKey2 = 0, key2 = 0;
};
void MoveLines(Connection& db, int kind, const std::vector<LineMove>& moves);
// Mode 1: the buffered rows deleted from their old and new places and
// written under their new keys. Kind 0 only inserts (a buffer of new rows).
void Rewrite(Connection& db, int kind, const MoveBuffer& buffer);
// The rows of one line as buffer entries bound for `newKey2`.
MoveBuffer RowsOf(Connection& db, int kind, long long key1, long long previousKey2, long long newKey2);
// The rows of many lines of `key1` read in one statement, as RowsOf gives
// them for each (previous key, new key) of `moves` in turn.
MoveBuffer RowsOfLines(Connection& db, int kind, long long key1, const std::vector<std::pair<long long, long long>>& moves);
// Rewrite for a buffer of the one `key1`: the rows at every old and new key
// of the buffer deleted by a statement a few hundred keys (each kind), the
// buffer written by one bulk insert.
void RewriteLines(Connection& db, int kind, long long key1, const MoveBuffer& buffer);

// The writes of SaimokuRec_Upd, the modes 1 to 4 above.
enum class SaimokuMode { Rewrite = 1, Move = 2, Clear = 3, Delete = 4 };
// SaimokuRec_Upd: Rewrite writes `buffer`; the others as above.
void SaimokuRec_Upd(Connection& db, SaimokuMode mode, int kind, long long key1, long long key2, long long previousKey2,
                    const QString& finishClass, const QString& naigai, const MoveBuffer& buffer = {});

// Where a grid keeps the line key of a row: column 27 of the surroundings
// grid (kinds 3 and 7), column 72 of the timber grid (kind 4).
int LineKeyColumn(int kind);
// SaimokuClear_Sel: a body kind (2, 6) clears the fitting `key1` with its
// items under the conditions; kinds 3, 4 and 7 clear the lines of the
// grid's selected rows. Other kinds: nothing.
void SaimokuClear_Sel(Connection& db, const platform::GridModel& grid, int kind, long long key1,
                      const QString& finishClass = {}, const QString& naigai = {});
// SaimokuDel_Sel: deletes the rows of the selected lines (kinds 3, 4, 7).
void SaimokuDel_Sel(Connection& db, const platform::GridModel& grid, int kind, long long key1);

// The body sweep: rows of the body kind (with their items') whose fitting
// is gone or whose 科目 / 集計 differ from the body's stored codes.
void SweepBodies(Connection& db, const Kind& k);
// The surroundings sweep: rows of the item kind whose item is gone or whose
// 科目 / 集計 differ from the item's stored codes.
void SweepItems(Connection& db, const Kind& k);

} // namespace fittings::store::saimoku
