#pragma once
// The generations of the entered take-off data kept inside the project
// database: fittings, finish list with finish take-off, and timber, each
// generation keyed by the minute it was taken (YYMMDDHHMM) and registered in
// `Backup情報` with its display text. At most three generations are kept;
// the option `オプションＶ２.ﾊﾞｯｸｱｯﾌﾟﾓｰﾄﾞ` = "1" switches the backup off.
//
// Every copy is one INSERT ... SELECT per table on the project connection.
// The register row of a backup (with the removal of the generation it
// replaces) is one transaction, each table's copy one statement; a deletion
// and a restore each run in one transaction: a failure there leaves the
// project and the register as they were.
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

namespace shell {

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

// Called before each attempt of a table's copy (1 to 4); what it throws
// counts as that attempt's failure. The tests make copies fail through it.
using CopyAttempt = std::function<void(const BackupTable& table, int attempt)>;

// Takes a generation of the project on `c` (the project connection) under
// the progress window "準備処理" / "計算準備処理中". Nothing happens while the
// backup mode is "1". With three generations or more the oldest is removed
// first; a second backup within the same minute replaces that minute's
// generation. The progress window stays shown at 100 when the backup is
// taken (true).
// - The register row cannot be written: nothing removed or copied, the
//   progress window closed, a box (critical icon: error number, two blanks,
//   text); false.
// - The take-off lines time out: tried again up to three times. When they
//   still fail (or fail otherwise) a box titled "modDBCommon BackupD9", and
//   the generation is taken without them (true).
// - Any other table fails: its box, the generation removed, the progress
//   window closed; false.
bool CalcDataBackup(platform::db::Connection& c, const QDateTime& now = QDateTime::currentDateTime(),
                    const BackupProgress& progress = {}, const CopyAttempt& attempt = {});

// Deletes one generation: its register row and its rows in the ten tables.
// Errors are thrown (nothing deleted).
void CalcDataDelete(platform::db::Connection& c, const QString& key);

// Replaces the tables of each chosen group by the generation's rows, in the
// order of CalcBackupTables. Other tables are not touched. A generation
// whose rooms came without a single take-off line (their copy failed when
// it was taken, or the rooms had none) leaves the take-off lines the project
// holds now as they are: emptying them would lose every line typed. Returns
// true when it did so. Errors are thrown; the project then is as it was.
bool CalcDataRestore(const app::AppState& s, platform::db::Connection& c, const QString& key, bool fittings,
                     bool finish, bool timber);

struct Generation {
    QString text; // Backup日付 (display)
    QString key;  // キー
};
// The register, newest first.
std::vector<Generation> CalcGenerations(platform::db::Connection& c);

} // namespace shell

namespace shell {

// The first login other than the signed-in one that has a row on the open
// project in the lock table, or "" when none. The restores refuse while
// another user has the project open.
QString OtherProjectUser(app::AppState& s, const QString& projectDb);

} // namespace shell
