#pragma once
// The database files of projects, masters and shared tables on the project
// share: where a database's data file lies (by folder kind), which
// databases are attached (the table `ｱﾀｯﾁDB` of the basic-information
// database, seen by every workstation), attaching and detaching them,
// bringing back the shared databases (master repair), and the search for a
// project's file over the folders of the project tree.
//
// Folder kinds: "0" the current project folder (AppState::bukkenFolder), "1"
// MST, "2" MEI, "3" LIST, "4" TEMP of the share. Database names compare by
// the width fold. A data file is "<database>.MDF"; there is no log file.
//
// Every path built from a name a user typed (project, folder) is checked to
// stay inside the share: names with path characters are refused before, and
// the resolved path is checked again here (insideShare).
#include "app/appstate.h"
#include "platform/db/attach.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace projects {

inline const QString kKindProject = QStringLiteral("0");
inline const QString kKindMst = QStringLiteral("1");
inline const QString kKindMei = QStringLiteral("2");
inline const QString kKindList = QStringLiteral("3");
inline const QString kKindTemp = QStringLiteral("4");
inline const QString kProjectPrefix = QStringLiteral("Q80_");

// ---- paths ----

// This machine's folder for a share-relative folder in its stored form
// ("TEV8SVQZ\QZ\DATA\sub\"), ending with '/'; empty when it would leave the
// share root.
QString shareFolder(const app::AppState& s, const QString& relative);
// The folder of a kind, ending with '/'; empty for an unknown kind or a
// current folder outside the share.
QString kindFolder(const app::AppState& s, const QString& kind);
// The data file of `database` of a kind (kind "0": the current folder):
// the existing file whose name matches by the width fold (extension in any
// case), else folder + database + ".MDF"; empty for an unknown kind.
QString dataFileOf(const app::AppState& s, const QString& database, const QString& kind);
// True when two share-relative folders are the same (case and separator ignored).
bool sameFolder(const QString& a, const QString& b);
// True when `path` lies inside the share root of the state (resolved, links
// followed, no ".." way out).
bool insideShare(const app::AppState& s, const QString& path);

// ---- the attached databases ----

// The data file (this machine's path) an attached database was attached
// from; nullopt when it is not attached.
std::optional<QString> attachedFile(app::AppState& s, const QString& database);
// Connection settings of `database` whose data file is `dataFile`.
platform::db::ConnectionSettings settingsFor(app::AppState& s, const QString& database, const QString& dataFile);
// What a database of that name and kind holds besides its rows (tables,
// triggers, procedures of the schema), for the copies of attach and detach.
platform::db::DatabaseShape shapeOf(const QString& database, const QString& kind);

// Makes connections of the state find the file of an attached database on
// the embedded server: the state's resolution is wrapped so that a database
// with a row in `ｱﾀｯﾁDB` opens from its file (also as another database
// named in a statement). Called once at sign-in.
void InstallAttachedDatabases(app::AppState& s);

// ---- attach and detach (true = failure) ----

// Attaches `database` from its data file of `kind`. Fails when it is
// attached already, when the file is missing or no database, or when the
// row of `ｱﾀｯﾁDB` cannot be written; no box (callers show their own).
bool DB_Attach(app::AppState& s, const QString& database, const QString& kind);
// Detaches `database`: closes this program's shared connections to it, then
// closes out its file (SQLite) or moves its schema into its data file
// (PostgreSQL), and deletes its `ｱﾀｯﾁDB` row. A database that is not
// attached counts as done. A failure shows its text (critical, title
// "detach_Proc") and leaves the database attached.
bool DB_Detach(app::AppState& s, const QString& database, const QString& kind);
// The steps DB_Attach and DB_Detach take, and the file operations and
// their recovery (projects/file_journal.h) with them. Each is idempotent
// and throws platform::Error.
//
// Brings the server's side and the record of `database` in step with its
// data file `file` after an attach or detach that stopped half way: on
// PostgreSQL a schema beside a data file that holds the data again is
// dropped (the file is whole: an attach had not written its stub, a detach
// had put its copy in place), and a stub with its schema is recorded; a
// record whose file no longer holds the attached database is removed.
void SettleDatabase(app::AppState& s, const QString& database, const QString& file, const QString& kind);
// Attaches `database` from `file` unless it is attached already (then only
// `alsoRecord` runs, in a transaction of its own). `alsoRecord` runs on the
// basic-information connection inside the transaction that records the
// attach: the register row of a project goes in with it. True when
// attached now.
bool AttachFile(app::AppState& s, const QString& database, const QString& file, const QString& kind,
                const std::function<void(platform::db::Connection&)>& alsoRecord = {});
// Detaches `database`, whose data file is `file`, when it is attached.
void DetachFile(app::AppState& s, const QString& database, const QString& file, const QString& kind);

// ---- a database set aside on its server while a replacement is attached ----
//
// On PostgreSQL an operation that replaces an attached database (an archive
// read over it) sets the old one aside on the server rather than copying it
// into its data file: its name goes to an aside name (its schema stays
// whole), its record of `ｱﾀｯﾁDB` goes, and its data file, the stub, is moved
// aside by the caller. When the replacement stands, the aside database is
// dropped; on a failure the replacement goes and the aside one takes its
// name again (the caller then attaches it from its stub put back). While it
// is aside the database is not listed under its name: other sessions find
// it absent, then the replacement. Each step is idempotent and throws
// platform::Error.

// Whether `database` is set aside on its server rather than detached.
bool SetsAsideOnServer(app::AppState& s, const QString& database);
// The aside name of `database` for an operation whose work folder is `work`
// (unique to the operation).
QString AsideDatabaseName(const QString& database, const QString& work);
// Sets `database` (its data file the one recorded, else its kind's, as
// DB_Detach finds it) aside under `aside`: this
// program's shared connections to it closed, its server name given to
// `aside`, its record removed. A database not attached has nothing to set
// aside (its data file holds it).
void SetAsideOnServer(app::AppState& s, const QString& database, const QString& aside, const QString& kind);
// Undoes SetAsideOnServer: while `aside` exists, whatever stands under the
// name `database` (a replacement half made or whole) is dropped and `aside`
// takes the name again. Nothing when `aside` is gone.
void TakeBackAside(app::AppState& s, const QString& database, const QString& aside);
// Drops the aside database when it is there.
void DropAside(app::AppState& s, const QString& aside);

// Closes this program's shared connections to `database` (the project, a
// master): the idle connections that would keep its file open.
void DB_KillSleeping(app::AppState& s, const QString& database);
// Attaches again the twelve shared databases that are not attached, each
// under lock "53" and skipped while any login holds a row on it. Failures
// are passed over.
void MstRepair(app::AppState& s);

// ---- searching the project tree ----

// The sub-folders of one folder of the project tree, in tree order: names
// in name order, hidden ones included, a name with a three-letter
// extension taken for a file. The manager's tree and the data-file search
// both walk by this rule, so the search goes through the folders in the
// order the tree shows them.
QStringList treeChildFolders(const QString& local);

// The folders of the project tree in tree order (share-relative, Windows
// form, ending in "\"): DATA first, then each folder before its
// sub-folders.
QStringList projectTreeFolders(const app::AppState& s);

struct MdfMatch {
    QString name;    // the file's name as stored, without its extension
    QString folder;  // share-relative, backslash-separated as stored, ending in "\"
};
// Looks for the data file of `database` in every folder of the project
// tree (names compared by the width fold). The match found last in tree
// order wins; nullopt when none.
std::optional<MdfMatch> FindProjectMdf(const app::AppState& s, const QString& database);
// Installs FindProjectMdf as the kind "0" search of mdlChgSQL::FindMdf
// (the folder of a match goes to mdlChgSQL::DupMdfFolder()).
void InstallFindMdfTreeSearch();

} // namespace projects
