#pragma once
// The commands of the editing shell's menus and toolbar and the checks each
// runs before its screen opens: the project's name master and finish-list
// file must exist, and no user (or open screen) may hold a conflicting
// operation on the project in the lock table. A refused command shows the
// warning "「 holder 」 が … 中です。" titled "確認" and opens nothing.
//
// Lock-table statements run on the sign-in connection (AppState::cnSystem),
// as the signed-in login, on the open project's database `database`.
#include "app/appstate.h"
#include "app/lock_kind.h"

#include <QString>

namespace shell {

enum class Cmd {
    // 拾い
    Gaiyou1, Gaiyou2, Gaiyou3, TateguHiroi, SiageHyo, SiageTable, SiageHiroi, MokuzaiHiroi, NameAdd, TypeTategu,
    TypeHiroi, BuiSum, KamSum,
    // 計算 and 印刷 (their runs)
    Keisan, CalcSum, CalcKamSum, Print, Check,
    // 計算 menu settings
    Saimoku, Loss, CalJ,
    // ｵﾌﾟｼｮﾝ
    KankyoSet, OpCdSet, KamokuSSet, D9ZSuuInp, OptOutKEdit, MemoryMst, OptErrorList, TateguMst, TateguAllDelete,
    TateguAllReplace, ShiageCdSearch, Dokkingu, KdTategu, TateguExcel, ErrorList, FileInfo,
    // drawing buttons
    Digitaiza, DigitaizaIn, ShiageList,
    // ﾏｽﾀｰ: the masters' maintenance the project manager opens
    TaniMst, YotoMst, KozoMst, SiageListMst,
    // 拾い: the single-window fittings take-off (建具拾い（旧画面）)
    TateguHiroiOld,
};

// The last command: loops over every command run up to it.
inline constexpr Cmd kLastCmd = Cmd::TateguHiroiOld;

// The command's name in the rights table (app/rights.h): the enumerator's name.
QString commandKey(Cmd cmd);

// The refusal: "「 " + holder + " 」 が" + what + "中です。", warning icon, title "確認".
void Refuse(const QString& holder, const QString& what);
// The window of this program that holds lock `kind` for its login ("仕上拾い"
// for SiageHiroi), empty for a kind no window holds.
QString OwnWindowOfLock(app::LockKind kind);
// Refuse for the holder of `kind` that the last lock test found
// (s.haitaUser); a lock this login holds is one of its own windows: the
// user is told to close that window first.
void RefuseHeld(const app::AppState& s, app::LockKind kind, const QString& what);

// 1 after its error box when the name master or finish-list file named by
// the option row of the project `projectDb` is missing, else 0. The row is
// read on `project`, an open connection to that project, when one is given.
int NameMstChk(app::AppState& s, const QString& projectDb, platform::db::Connection* project = nullptr);

// The version of the structural take-off program whose fittings the KD
// import reads: 90, 80 or 70 by the first of the folders \TEV9\KD90,
// \TEV8\KD80, \TEV7\KD70 that exists; 0 with none (the import then
// opens for version 90 with no version option selected).
int KdImportVersion();
// What the KD import command opens the import with: the version it reads
// and the version option button it selects afterwards (index 11 for 9.0,
// 10 for 8.0; none for 7.0, whose option 9 it clears, and none when no
// program is installed, where it opens for version 90).
struct KdImportChoice {
    int version = 90;
    int selectedOption = -1; // -1: none
    bool operator==(const KdImportChoice&) const = default;
};
KdImportChoice KdImportChoiceFor(int installedVersion);
// The choice for the newest program installed on this machine (KdImportVersion).
KdImportChoice KdImportChoiceNow();

// Whether the project's drawing folder (QZDRW\<project> of the share)
// holds a drawing exchange file "TEVData*.DAT".
bool HasDrawingFiles(const app::AppState& s, const QString& projectName);

// The room list's rule for the restore of room copies: nobody in the room
// list (16) and no other login in the finish take-off (17). A database
// error shows its box titled "排他制御". True when the dialog may open.
bool RoomRestoreChecks(app::AppState& s, const QString& database);

// Runs the checks of `cmd` in order, taking the codes that the command
// takes; true when its screen may open. Commands without checks answer true.
bool CommandChecks(app::AppState& s, const QString& database, Cmd cmd);

} // namespace shell
