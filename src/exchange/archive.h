#pragma once
// The standard exchange archive of a project in the Ver.7.0 layout: the
// text tables of the project database (texttables/text_tables.h) packed
// into one LHA archive, the check file "Q80_物件ファイル.txt" (zero bytes)
// added last, which tells a reader the kind of data.
//
// Both directions work in a work folder of their own (a work name of
// platform::paths, so that the clean-up at start knows it), removed when the
// run ends whatever happened. The archive itself is built under a work name
// beside its target and renamed into place only when complete.
#include "app/appstate.h"
#include "exchange/archive_kind.h"
#include "exchange/texttables/text_tables.h"
#include "platform/db/connection.h"
#include "takeoff/formula/conv_d9cal.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>
#include <functional>

namespace exchange {

// A work folder inside `parent` (a work name of platform::paths for
// `operation`), made at once and removed with everything in it when the
// object goes. Throws platform::Error when it cannot be made.
class WorkFolder {
public:
    WorkFolder(const QString& parent, const QString& operation);
    ~WorkFolder();
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;
    const QString& path() const { return path_; }

private:
    QString path_;
};

// Writes the archive `<folder>/<archiveName>`: `dump` writes the text tables
// into a work folder and answers their file names (none: refused), the
// empty check file `checkFile` is added last, and the whole archive takes
// the target's name in one rename (an older file of that name stays until
// then). Answers the path; throws platform::Error with the message to show.
QString WriteArchive(const QString& folder, const QString& archiveName, const QString& checkFile,
                     const std::function<QStringList(const QString& work)>& dump);
// Extracts every member of `archive` into `work`; a broken archive throws
// the LHA layer's message.
void ExtractArchive(const QString& archive, const WorkFolder& work);

// The name of a project's Ver.7.0 archive: "<database>.Q40".
QString projectArchiveName(const QString& database);

// Writes the project behind `db` (database name `database`, "Q80_<project>")
// as `<folder>/<database>.Q40`, replacing a file of that name only when the
// new archive is whole. Answers its path. Throws platform::Error with the
// message to show.
QString WriteProjectArchive(platform::db::Connection& db, const QString& database, const QString& folder);

struct ProjectArchiveLoad {
    long long rows = 0;
    bool zogenKetaFlg = false;
};

// Loads the project archive `archive` into the database behind `db` (made
// from the project template) in one transaction: committed when every table
// loaded, rolled back at the first fault, whose message is thrown
// (platform::Error): the LHA layer's for a broken archive, "チェックファイルが
// 存在しません。" when the check file is missing, the loader's otherwise.
// The archive is extracted into a work folder inside `workParent` (the
// share's TEMP). `inTransaction` (when given) runs after the load inside its
// transaction (the option corrections of an import). `step` (when given)
// is told each step: "物件データベース作成中．．．" once the archive is known,
// each table's " データ登録中．．．", then "データ変換中．．．".
ProjectArchiveLoad ReadProjectArchive(platform::db::Connection& db, const QString& archive, const QString& workParent,
                                      const std::function<void(platform::db::Connection&)>& inTransaction = {},
                                      ProjectFormat format = ProjectFormat::V7,
                                      const texttables::TableProgress& step = {});
// The finish list of a loaded project carried into its rooms' take-off
// lines (the branch numbers of each finish renumbered): the Ver.7.0 import's
// step on the load's connection inside its transaction.
void PropagateFinishList(platform::db::Connection& c);

// The Ver.6.0 archive of a project: "Q70_<project>.Q30" holding the text
// tables of the Ver.6.0 layout (texttables::SaveBasic) and
// "Q70_物件ファイル.txt". Read back (ReadProjectArchive with V6) an archive
// is known by its text table "O_概要２.txt".
QString projectArchiveNameV6(const QString& database);
QString WriteProjectArchiveV6(platform::db::Connection& db, const QString& database, const QString& folder);

// The Ver.5 archive of a project: "<database>.Q20" holding the text tables
// of the Ver.5 layout (texttables::SaveAllV5) and "Q80_物件ファイル.txt".
// Refused ("下位バージョンへの変換の際は概要２で仕上区分の数を30個以下に…")
// when O_概要２ names more than 30 finish classes. `flags` tells which
// symbols of the take-off formulas were replaced by numbers. Read back
// (ReadProjectArchive with V5) an archive is known by
// "Q50_物件ファイル.txt", and its formulas are rewritten (ConvFormula_V5)
// before its room shapes (ConvRoomShape).
// `formatCode` 55: the same run for Ver.5.5, "<database>.Q10", whose
// 印刷情報 keeps every column.
QString projectArchiveNameV5(const QString& database, int formatCode = 50);
QString WriteProjectArchiveV5(platform::db::Connection& db, const QString& database, const QString& folder,
                              D9_Cal::ConvFlags& flags, int formatCode = 50);
// The closing notice of a Ver.5 save: which symbols became numbers (empty
// when none did).
QString v5SaveNotice(const D9_Cal::ConvFlags& flags);


// "Ver.7.0標準CSV入力" › "物件" for one archive: a new project in the current
// folder, built as a work file, filled from the archive with the option
// corrections in one transaction, then put in place and registered through
// the file journal (projects::CreateFilledProject). Shows its messages;
// true when the project was made.
bool ImportProjectArchive(app::AppState& s, const QString& archive);

// The run of FrmBukkenInput over the ticked archives of `folder`, top to
// bottom: each one as ImportProjectArchive (the finish list carried into
// the rooms inside the load's transaction); the first one that fails or is
// there already ends the run with its message. The formula-digits notice
// once; the closing message names the last archive when every one was
// loaded. Answers how many projects were made.
// With V6 the steps after the load are the room-shape conversion
// (ConvRoomShape) and the option corrections Copy_OptMstNames2 and
// Copy_OptMstNames. `step` is told "圧縮ファイル解凍中．．．" as each archive
// begins and then the steps of ReadProjectArchive, and an empty text when
// the work is over, before the closing messages.
int ImportProjectArchives(app::AppState& s, const QString& folder, const QStringList& archives,
                          ProjectFormat format = ProjectFormat::V7, const texttables::TableProgress& step = {});

struct ProjectInputArchive {
    QString name;
    QDate date;
};
// The input archives of `folder` in the order of the file system's listing.
std::vector<ProjectInputArchive> ListProjectInputArchives(const QString& folder, ProjectFormat format = ProjectFormat::V7);

} // namespace exchange
