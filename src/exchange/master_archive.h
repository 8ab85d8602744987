#pragma once
// The standard exchange archives of the shared masters in the Ver.7.0
// layout, written from "Ver.8.0標準CSV出力" › "Ver7.0形式" (仕上名称マスタ,
// 仕上リストファイル, マスタ) and read from "Ver.7.0標準CSV入力" › "マスタ".
//
// Out: the master's tables by the all-tables rules (texttables::SaveAll)
// as "<base>.Q41" with an empty check file that names the kind: a name
// master or a finish-list file N as "Q80_<N>.Q41" with
// "Q80_仕上名称マスタ.txt" or "Q80_仕上リストファイル.txt", any other master
// as "<base>.Q41" with "<base>.txt". The Ver.5 layout names them the same
// way with ".Q21", written by the Ver.5 rules of the all-tables writer.
//
// In: archives "Q70_<N>.Q51" (text tables) and "Q70_<N>.201" / ".301" (a
// name master's or finish-list file's own data file); Ver.5: "Q50_<N>.Q31"
// (text tables, check files "Q50_…"). The kind comes from
// the check file; a name master or finish-list file becomes the new master
// "Q80_<N>" in MEI or LIST (built as a work file, filled in one transaction,
// then put in place and attached through the file journal); any other
// master is reloaded into its existing database under its lock in one
// transaction. A broken archive, a missing check file or a failed load
// leaves every database as it was.
#include "app/appstate.h"
#include "exchange/texttables/text_tables.h"
#include "platform/db/connection.h"

#include <QDate>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace exchange {

enum class MasterArchiveKind { Names, FinishList, Other };
// The layouts of the master archives: Ver.7.0 (out "Q80_<N>.Q41", in
// "Q70_<N>.Q51" / ".201" / ".301") and Ver.6.0 (out "Q70_<N>.Q31" by the
// Ver.6.0 layout, check files "Q70_…"; in "Q60_<N>.Q41") and Ver.5 (out
// "Q80_<N>.Q21" and "<base>.Q21" by the Ver.5 rules, check files as
// Ver.7.0; in "Q50_<N>.Q31").
enum class MasterFormat { V7 = 60, V6 = 55, V5 = 50 };

// The extension of the archives written in `format`: ".Q41", ".Q31" or ".Q21".
QString masterArchiveExtension(MasterFormat format);

// ---- out ----

// The masters of "マスタ" (FrmMasterOutput2), in the order of its boxes and
// of writing: caption, the database written and the archive's base name.
struct OtherMasterEntry {
    QString caption;
    QString database;
    QString base;
    bool hidden = false; // the learning master: hidden and never chosen by 全選択
};
const std::vector<OtherMasterEntry>& otherMasterEntries();

// The check file of a master archive of `kind` (base: the archive's base
// name, for Other).
QString masterCheckFile(MasterArchiveKind kind, const QString& base, MasterFormat format = MasterFormat::V7);

// Writes the master behind `master` as "<folder>/<base>.Q41" (kind as
// above; ".Q21" in the Ver.5 layout, "Q70_<N>.Q31" in the Ver.6.0 one). Answers the path; throws platform::Error with the message.
QString WriteMasterArchive(platform::db::Connection& master, MasterArchiveKind kind, const QString& base,
                           const QString& folder, MasterFormat format = MasterFormat::V7,
                           const texttables::TableProgress& step = {});

// FrmMasterOutput.Save_Run: the name master or finish-list file `name`
// (without "Q80_") written into `folder`, with its question and messages.
// True when written. The Ver.7.0 run opens the master before anything
// else ("物件データベース接続に失敗しました。"); the others open it after
// the question ("データベース'<N>'に接続できませんでした。…").
// `started` (when given) runs once the question is answered Yes, before
// anything is written (the screen's busy state); `step` is told each
// table's " 情報出力中．．．" and an empty text before the closing message.
bool SaveMasterRun(app::AppState& s, MasterArchiveKind kind, const QString& name, const QString& folder,
                   const std::function<void()>& started = {}, MasterFormat format = MasterFormat::V7,
                   const texttables::TableProgress& step = {});
// FrmMasterOutput2.Save_Run: the masters of `chosen` (indexes of
// otherMasterEntries), in order, with the question and messages; the first
// failure ends the loop, the closing message is shown however it ended.
// Answers how many were written (-1: refused before anything was written).
// `format` V7 writes "<base>.Q41", V5 "<base>.Q21" by the Ver.5 rules;
// `step` as for SaveMasterRun.
int SaveOtherMastersRun(app::AppState& s, const std::vector<int>& chosen, const QString& folder,
                        const std::function<void()>& started = {}, MasterFormat format = MasterFormat::V7,
                        const texttables::TableProgress& step = {});

// ---- in ----

// The archives "Ver.7.0標準CSV入力" › "マスタ" lists: beginning "Q70_",
// ending ".Q51", ".201" or ".301" (case as written); Ver.6.0 "Q60_" … ".Q41",
// Ver.5 "Q50_" … ".Q31".
bool isMasterInputArchive(const QString& fileName, MasterFormat format = MasterFormat::V7);
// The database an archive goes to: "Q80_" and the name from its fifth
// character, its extension removed (Q70_本社.Q51 → Q80_本社).
QString masterTargetOfArchive(const QString& fileName);

struct MasterArchiveFile {
    QString name;
    QDate date;
};
// The input archives of `folder` in the order of the file system's listing.
std::vector<MasterArchiveFile> ListMasterInputArchives(const QString& folder, MasterFormat format = MasterFormat::V7);

// The kind of an extracted text-table archive by its check files (names
// compared in upper case; a name-master or finish-list check file wins
// over the one named after the archive). Check files of the prefix "Q70_"
// and of this system's own "Q80_" both count. nullopt: none of them.
// The Ver.6.0 run takes the prefixes "Q60_" and "Q70_" (this system's
// Ver.6.0 output), the Ver.5 run "Q50_" and "Q80_" (this system's Ver.5
// output).
std::optional<MasterArchiveKind> MasterKindOfFolder(const QString& folder, const QString& archiveName,
                                                    MasterFormat format = MasterFormat::V7);

// The whole input run for one archive (after the question): shows every
// message itself; true when a master was made or reloaded. `step` (when
// given) is told "マスターデータベース作成中．．．" once the archive is known
// and each table's " データ登録中．．．", and an empty text when the work is
// over, before the closing message.
bool ImportMasterArchive(app::AppState& s, const QString& archive, MasterFormat format = MasterFormat::V7,
                         const texttables::TableProgress& step = {});

// The finish-code normalisation of a finish-list file read from a data
// file (".301"): 仕上表仕上ｺｰﾄﾞ and 仕上ﾘｽﾄ仕上ｺｰﾄﾞ of O_仕上ﾘｽﾄB1 and 仕上コード
// of O_仕上ﾘｽﾄB2 right-aligned to ten digits with zeros (ten zeros become
// ten blanks, a NULL stays NULL), 合成ﾌﾗｸﾞ and 結合ﾌﾗｸﾞ 0. Throws.
void UpdateVerUpListMaster(platform::db::Connection& list);

} // namespace exchange
