#pragma once
// The generations of the entered take-off data kept inside the project
// database: fittings, finish list with finish take-off, and timber, each
// generation keyed by the minute it was taken (YYMMDDHHMM) and registered in
// `Backup情報` with its display text. At most three generations are kept;
// the option `オプションＶ２.ﾊﾞｯｸｱｯﾌﾟﾓｰﾄﾞ` = "1" switches the backup off.
//
// Every copy is one INSERT ... SELECT per table on the project connection.
// A backup, a deletion and a restore each run in one transaction: a failure
// anywhere leaves the project and the register as they were.
//
// A generation carries every column that a take-off table and its backup
// table share, so a restore gives back the rows as they stood (location
// names and later columns included). The rooms' check mark `D1_Chk` comes
// back only in the edition that shows it (`基本情報Opt` 1).
#include "app/appstate.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <vector>

namespace modDBCommon {

enum class BackupGroup { Fittings, Finish, Timber };

struct BackupTable {
    QString source;
    QString backup;
    BackupGroup group;
};
// The ten tables in the order the backup fills them and the restore refills them.
const std::vector<BackupTable>& CalcBackupTables();

// The generation key of a moment ("YYMMDDHHMM") and its display text
// ("26年12月15日  22時14分").
QString GenerationKey(const QDateTime& when);
QString GenerationText(const QString& key);

// The progress window of the backup (caption, message; value 0..100; close).
struct BackupProgress {
    std::function<void(const QString& caption, const QString& message)> show;
    std::function<void(int value)> setValue;
    std::function<void()> close;
};

// The run window sak_jyoho as the backup's progress window.
BackupProgress SakJyohoProgress();

// Takes a generation of the project on `c` (the project connection). Nothing
// happens while the backup mode is "1". With three generations or more the
// oldest is removed first; a second backup within the same minute replaces
// that minute's generation. The progress window stays shown at 100 when the
// backup succeeds. On a database error: box (critical icon) with the error
// number, two blanks and the text; the generation is not written, nothing
// is removed, the progress window is closed; false. A time-out is tried
// again up to three times.
bool CalcDataBackup(platform::db::Connection& c, const QDateTime& now = QDateTime::currentDateTime(),
                    const BackupProgress& progress = {});

// Deletes one generation: its register row and its rows in the ten tables.
// Errors are thrown (nothing deleted).
void CalcDataDelete(platform::db::Connection& c, const QString& key);

// Replaces the tables of each chosen group by the generation's rows, in the
// order of CalcBackupTables. Other tables are not touched. Errors are
// thrown; the project then is as it was.
void CalcDataRestore(const app::AppState& s, platform::db::Connection& c, const QString& key, bool fittings,
                     bool finish, bool timber);

struct Generation {
    QString text; // Backup日付 (display)
    QString key;  // キー
};
// The register, newest first.
std::vector<Generation> CalcGenerations(platform::db::Connection& c);

} // namespace modDBCommon

namespace shell {

// The first login other than the signed-in one that has a row on the open
// project in the lock table, or "" when none. The restores refuse while
// another user has the project open.
QString OtherProjectUser(app::AppState& s, const QString& projectDb);

} // namespace shell
