#pragma once
// The lock table `排他制御` of the basic-information database, through which
// several workstations share one server: a row (login, database, code) says
// that the login holds the operation `code` on that database; "99" marks a
// project or master as open, every other code an exclusive operation.
//
// Every operation runs on the sign-in connection `AppState::cnSystem` and
// acts as the signed-in login `AppState::loginName`; the project's database
// `projectDb` is always handed in by the caller (its open project). An
// operation is named by its `app::LockKind` (lock_kind.h), stored as its
// two-character code. Every take and test answers an `app::LockResult`:
// Free (a take has its row) or Busy; a busy answer writes the holder into
// `AppState::haitaUser` unless stated.
//
// A take is one atomic step: its read and its insert run in one transaction
// that holds the lock table's update lock, so of two workstations taking
// excluding locks at the same moment only one gets its row. Every read orders
// by `登録順`, so "the first row" is the oldest holder on every backend.
//
// "Failure box": a message box with the database error's description, title
// "排他制御", error icon; the operation then answers "not available". Where no
// box is named the error (platform::Error) goes to the caller.
#include "app/appstate.h"
#include "app/lock_kind.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace platform::db {
class Connection;
}

namespace app { struct MasterChoice; }

namespace mdlChgSQL {

using app::AppState;
using app::LockKind;
using app::LockResult;

// Database names of the two system files.
inline const QString kSysFile = QStringLiteral("Q80_ＱＺ空ＤＢ");
inline const QString kSysWorkFile = QStringLiteral("Q80_ＱＺ空ＤＢ.Q80");
// The system-file name of workFile.
QString SysFileName(bool workFile);
// The usual warning naming a holder: "「 " + holder + " 」 が編集中です。".
QString HaitaMessage(const QString& holder);

// ---- taking ----

// Busy when any row names db (the caller's own included); else takes code.
LockResult HaitaLock(AppState& s, LockKind kind, const QString& db);
// Busy when the first row of the same code on db is another login's; the
// caller's own row of that code answers free without a second row.
LockResult HaitaLockKbn(AppState& s, LockKind kind, const QString& db);
// Busy when db has two rows or more (counted, whoever owns them); the holder
// is the first row's login, or the second's when the first is the caller's.
LockResult HaitaLockSolo(AppState& s, LockKind kind, const QString& db);
LockResult HaitaLockSolo2(AppState& s, LockKind kind, const QString& db);
// For the cost-item summary editor (28): with two rows or more, the first
// row whose code is neither 99 nor 28 blocks; its holder, or the login of the
// row after it when that row is the caller's own (the caller when none follows).
LockResult HaitaLockKamSum(AppState& s, LockKind kind, const QString& db);
// Adds (login, db, "99") without a test. Failure box.
void HaitaUseAdd(AppState& s, const QString& db);
// Free (taken) when no row names the project and (login, project, "99") was
// added; else "ｼｽﾃﾑﾌｧｲﾙが編集中です。…" and busy (no holder). Failure box,
// then busy.
LockResult HaitaUseAddIfFree(AppState& s, const QString& projectDb);
// Free (taken) when no row names the system file and (login, name, "99") was
// added; else the holder is the first row's login and busy.
LockResult SysFileLock(AppState& s, bool workFile);

// ---- testing without writing ----

// Busy when another login holds on db a kind other than `kind` and "99". Failure box, then busy.
LockResult HaitaChkOther(AppState& s, LockKind kind, const QString& db);
// Busy when any login holds "99" on the system file.
LockResult SysFileChk(AppState& s, bool workFile);
// Free when nobody holds 28 on the project.
LockResult ChkKamSumFree(AppState& s, const QString& projectDb);
// The kind of the first row of 28, 27 or 58 on the project; none when none.
// The holder is left as it is.
std::optional<LockKind> GetSumHaitaKbn(AppState& s, const QString& projectDb);
// Free when no row on the project holds one of kinds (every entry of the list
// is tested); otherwise the holder and heldKind are set and busy. A database
// error shows "chkHaitaAry : " + description and answers busy.
LockResult chkHaitaAry(AppState& s, const QString& projectDb, const QList<LockKind>& kinds, std::optional<LockKind>& heldKind);
// Free when no row on the project holds one of kinds; the holder is not set.
// A database error shows "chkHaitaD1D9 : " + description and answers busy.
LockResult chkHaitaD1D9(AppState& s, const QString& projectDb, const QList<LockKind>& kinds);

// ---- releasing (only the login's own rows) ----

void HaitaUnlock(AppState& s, LockKind kind, const QString& db);     // failure box
void HaitaUnlock2(AppState& s, LockKind kind, const QString& db);    // failure box
void HaitaUnlockKbn(AppState& s, LockKind kind, const QString& db);  // empty db: every database
void HaitaUnlock35(AppState& s);                                            // failure box
void HaitaUnlock90(AppState& s, const QString& sourceDb, const QString& projectDb);                   // the docking source, then the project
void HaitaUnlock91(AppState& s, const QString& projectDb);
void HaitaUseDel(AppState& s, const QString& db);                           // failure box
void HaitaUseDelAll(AppState& s);                                           // failure box
void SysFileUnlock(AppState& s, bool workFile);

// With fewer than two rows on the project, changes the kind of the login's
// row (oldKind, project) to newKind: 1, or 0 when there is no such row. With
// two or more rows it warns with the first row's login and answers 0.
int HaitaKbnChange(AppState& s, const QString& projectDb, LockKind oldKind, LockKind newKind);
// upd_HaitaLock with code 28.
void HaitaKamSumUpd(AppState& s, const QString& projectDb, bool release);

// ---- project open ----

// Checks the project and its masters for operations that exclude opening it
// and, when clear, writes the in-use rows of the masters and of the project,
// all as one unit. Free: the project may be opened (its rows are written). The masters checked are
// those of the project's option row, read once inside the lock (through
// AppState::openDatabase); when `masters` is given it receives that choice,
// so that the caller need not read the row again.
LockResult BukkenOpenLock(AppState& s, const QString& projectDb, app::MasterChoice* masters = nullptr);
// The same, also refused while somebody edits the cost-item summary (28).
LockResult BukkenOpenLock2(AppState& s, const QString& projectDb, app::MasterChoice* masters = nullptr);
// The databases on which the project open writes this login's in-use row
// "99": the project's masters (its name master and finish-list file as
// `masters` names them) and the project.
QStringList OpenLockDatabases(const QString& projectDb, const app::MasterChoice& masters);
// Gives up what this login holds for one open project, in one statement:
// every row on the project's database (its in-use row and every operation
// taken for it) and the in-use rows "99" on the other databases of
// openLockDbs. Rows of other logins and other databases stay. Failure box.
void HaitaReleaseProject(AppState& s, const QString& projectDb, const QStringList& openLockDbs);

// ---- lock groups: one operation code split by table ----
//
// A group is an operation code whose rows also carry a `テーブルコード`:
// "01" the name-master maintenance (one table of the master at a time per
// user), "22" the project's name additions (one kind at a time). A table
// is busy when anybody (the caller included) holds on the database a row
// of the group whose table code is in the table's conflict set:
//
//   table asked for  | "01" busy on            | "22" busy on
//   1, 3             | 1, 3, 8, 9              | 1, 3, 8, 9
//   8, 9             | 1, 3                    | 1, 3
//   11               | 11, 13                  | 11
//   12               | 12, 13                  | 12
//   13               | 11, 12, 13              | 13
//   any other n      | n                       | n
//
// The holder named is the oldest such row's login. The test and the insert
// are one serialised step. A release deletes just the caller's row of
// (code, table, database); the rows of other tables, databases and logins stay.
enum class LockGroup { NameMaster, NameAddition };
// MeishoMst ("01") or TsuikaMeisho ("22").
LockKind LockGroupCode(LockGroup group);
// The table codes that make `table` busy (the table above).
QList<int> LockGroupConflicts(LockGroup group, int table);
// Busy with the holder in haitaUser; else the caller's row is added.
// Failure box, then busy.
LockResult LockGroupTake(AppState& s, LockGroup group, int table, const QString& db);
// Failure box.
void LockGroupRelease(AppState& s, LockGroup group, int table, const QString& db);

// The name-master window's row: (login, "01", no table code, db). Busy
// (holder in haitaUser) while another login holds on db a code other
// than "01" and "99"; else the row is added (several users may hold it).
// One serialised step. Failure box, then busy.
LockResult NameMasterWindowTake(AppState& s, const QString& db);
// Deletes the caller's window row on db; its table rows stay. Failure box.
void NameMasterWindowRelease(AppState& s, const QString& db);

// A master editor's take: busy (holder in haitaUser) when another login
// holds `kind` (on db; with an empty db on any database); with `force` the
// row is added regardless. Else the caller's row (login, kind, db) is added.
// One serialised step; database errors go to the caller.
LockResult HaitaLockMst(AppState& s, LockKind kind, const QString& db, bool force);

} // namespace mdlChgSQL

// The two "take a code unless held" operations, which differ only in the
// caller's own rows (case table in tests/app/lock_groups_test.cpp):
//   mdlChgSQL::HaitaLockKbn      the first row of the code, when another
//                                login's, blocks; the caller's own row
//                                answers free without a second row;
//   MDI_data_main_logic::HaitaLockKbn
//                                any row of the code blocks, the caller's
//                                own included (the shell's option dialogs,
//                                which must never be open twice).
// Both: one serialised step; failure box, then busy.
namespace MDI_data_main_logic {
app::LockResult HaitaLockKbn(app::AppState& s, app::LockKind kind, const QString& db);
} // namespace MDI_data_main_logic

// ---- per-cost-item marks ----
//
// A `科目名称` row (`分類1` work kind, `分類2` cost item) carries in
// `LOGIN材料` / `LOGIN規格` the login that edits the materials /
// specifications of that cost item. The marks live in the name table's own
// database (a name master, or a project's name additions), on the
// connection the caller passes.
namespace kamoku_marks {

enum class Mark { Zairyo, Kikaku }; // LOGIN材料, LOGIN規格
QString column(Mark m);

struct Result {
    bool busy = false;
    QString holder; // busy: the login in the mark
    bool marked = false; // free and the login now in the row; false when no row exists
};

// One conditional update writes the login where the mark is Null, blank or
// the login already; its count decides. When it changed nothing a read names
// the holder, or finds no row: free, nothing marked. Codes are taken as given
// (two and three characters with leading zeros). Database errors go to the caller.
Result take(platform::db::Connection& c, Mark m, const QString& login, const QString& shumoku, const QString& kamoku);
// Blanks the mark of the pair only while it is the login's.
void release(platform::db::Connection& c, Mark m, const QString& login, const QString& shumoku, const QString& kamoku);

} // namespace kamoku_marks

namespace Edit_C1S2 {

using app::AppState;

using app::LockKind;
using app::LockResult;

// release false: adds (login, project, kind) unless the login holds it;
// release true: deletes the login's rows of kind on the project.
void upd_HaitaLock(AppState& s, const QString& projectDb, LockKind kind, bool release);
// Free when nobody holds kind on the project; for 55 the login's own rows
// are left out of the test.
LockResult chk_HaitaLock(AppState& s, const QString& projectDb, LockKind kind);
// The same test, in which T1 leaves the login's own rows out.
LockResult chk_HaitaLockType(AppState& s, const QString& projectDb, LockKind kind);
// The test of chk_HaitaLock and, when free, the take of upd_HaitaLock in one
// serialised step, so that two logins cannot both find kind free and both
// take it. Busy (the holder in s.haitaUser) when held.
LockResult take_HaitaLock(AppState& s, const QString& projectDb, LockKind kind);

} // namespace Edit_C1S2
