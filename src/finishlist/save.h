#pragma once
// The one writer of the finish list and the one save that every host runs
// (leaving 編集, a part or display change, a dialog that needs the saved
// list, closing, the end of a list mode).
//
// `B1L_Save` rewrites the changed finishes of the grid into `O_仕上ﾘｽﾄB1`
// and `O_仕上ﾘｽﾄB2`, deletes the removed ones, moves the detail items of
// renumbered lines and cleans up detail items whose line is gone; it runs
// inside the caller's transaction. `SaveList` is that transaction: under
// the table lock of `O_仕上ﾘｽﾄB1` it holds the list, the detail items, the
// rewrite of the take-off lines of every changed finish and the input-edit
// flag, and commits them together or not at all.
#include "finishlist/detail_items.h"
#include "finishlist/engine.h"
#include "platform/error.h"

#include <QSet>
#include <QStringList>

namespace finishlist {

// Walks the grid: carried codes into columns 750 and 746, the
// changed-finish list, the code register marks (0 for every finish still
// in the grid).
void B1L_SaveListMake(Engine& e);
// False when the spec-line check refused (nothing written). Statements on
// `c`, inside the caller's transaction. `staleCleanup`: delete the stale
// detail items afterwards.
bool B1L_Save(Engine& e, platform::db::Connection& c, bool staleCleanup = true);
// The 細目 cells of every changed line into `細目` (細目表示).
void B1L_SaiWrite(Engine& e, platform::db::Connection& c);
// The detail rows of grid row `r`, one a slot the project's classes use:
// `line` (part, finish, 枝番, cost item and summary code) with the slot's
// class, kind, code and branch.
std::vector<finishlist::SaimokuRec> B1L_SaiRecords(const Engine& e, int r, const finishlist::SaimokuRec& line);

// Adds one finish to the list from rows first..last of a finish-list grid
// (spec continuation rows marked "1" in column 756): each other row becomes
// line 枝番 1, 2, ... under (part, finish) with keys from `key` on, its
// spec continuation rows one `O_仕上ﾘｽﾄB2` row of that line; a stale
// `O_仕上ﾘｽﾄB2` row under the same line is replaced. For screens that
// register a finish they hold outside a list grid (the take-off's save).
// Inside the caller's transaction; returns the next free key.
//
// A screen that shows exactly one finish (the summary editor's finish
// dialog) writes it with `AddFinishOptions`: rows blank in columns 1 to 17
// skipped, the list codes and the rule on the first line only, an empty
// document flag of the first line filled, and the spec rows kept in the
// print copy `P_仕上ﾘｽﾄB2` as well.
class AddFinishBatch;

struct AddFinishOptions {
    bool oneFinish = false;
    QString emptyShiryo; // document flag of 枝番 1 when its cell is empty
    bool printCopy = false;
    // Further columns every line row carries (spec rows none), written by
    // the line's own INSERT: their names, and the values of the i-th line
    // row written in lineValues[i] (a line without them stores Null there).
    QStringList lineColumns;
    std::vector<platform::db::Params> lineValues;
    // When given: the grid row of each line written (枝番 i at index i - 1).
    std::vector<int>* lineRows = nullptr;
    // When given, the rows are gathered there instead of written; the
    // caller writes them with `AddFinishBatch::write` before it reads the
    // list again or commits.
    AddFinishBatch* batch = nullptr;
};

// The writes of several `B1L_AddFinish` calls of one transaction, held
// until `write` sends them as one set-based DELETE of the stale spec rows
// per table and a chunk of finishes, and one bulk insert per table: the
// same rows as the calls' own statements, in the same order, at a few
// round trips to a database server instead of some per line. A call for a
// finish already held (or with other further columns) writes what is held
// first, so that its DELETE meets the rows it would have met.
class AddFinishBatch {
public:
    // Sends what is held (nothing held: nothing sent) and empties the batch.
    void write(platform::db::Connection& c);

private:
    friend int B1L_AddFinish(platform::db::Connection&, const platform::GridModel&, int, int, const QString&,
                             const QString&, int, const AddFinishOptions&);
    struct Cleared {
        QString part, finish;
        int lines = 0;
    };
    std::vector<Cleared> cleared_[2];                     // per target: the spec rows 1..lines of a finish go
    QStringList lineColumns_;                             // the further columns of the held lines
    std::vector<std::vector<platform::Value>> lines_;     // rows of `O_仕上ﾘｽﾄB1`
    std::vector<std::vector<platform::Value>> specs_[2];  // rows of `O_仕上ﾘｽﾄB2` / `P_仕上ﾘｽﾄB2`
    QSet<QString> finishes_;                              // the finishes held
};
int B1L_AddFinish(platform::db::Connection& c, const platform::GridModel& g, int first, int last,
                  const QString& part, const QString& finish, int key, const AddFinishOptions& o = {});

// The checks before a save (skipped in a list mode): code cells, finish
// codes, units and factors, spec lines. True when the save may go on.
// `remedy` is the reason shown for joined lines (see finishlist::Chk_TaniHenkan).
bool CheckBeforeSave(Engine& e, const QString& remedy);

struct SaveOptions {
    bool typeCoexist = false; // the type take-off is rewritten too
    bool quiet = false;       // no progress
};

enum class SaveResult { Saved, Skipped, Failed };

// The one save. Skipped while a list mode runs. A failure rolls everything
// back, restores the code register and shows "他ﾕｰｻﾞｰがﾃﾞｰﾀ更新中です。
// 時間をおいて再実行して下さい。" when the table lock timed out, else the
// failure's text; the grid keeps every edit.
SaveResult SaveList(Engine& e, platform::db::Connection& c, const SaveOptions& o = {});
// The box of a failed save under the screen's title: the busy text for a
// lock time-out, else the failure's own text (a failure of the disk or the
// database as the layer words it: what happened, nothing saved).
void ReportSaveFailure(const platform::Error& err, const QString& title = QStringLiteral("仕上表"));

} // namespace finishlist
