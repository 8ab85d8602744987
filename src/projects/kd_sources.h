#pragma once
// Where the openings import window (`frmTatIn` in its version modes) finds
// the projects of the structural take-off program (versions 7.0, 8.0, 9.0):
// the version's values, the server list and history and the stored
// passwords of the per-user store, the share root of a server, the data
// folder and its tree, the project files and the register `DATATBL` of the
// version's basic-information database. The structural program's databases
// are databases of the same servers, opened by name; they are only read.
#include "app/appstate.h"
#include "platform/db/connection.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace platform {
class UserStore;
}

namespace projects::kd {

struct Version {
    int version = 0;        // 70, 80, 90
    int option = 0;         // index of the version option: 9, 10, 11
    QString caption;        // "KD Ver.8.0"
    QString dataFolder;     // below the share root: "Tev8SvKd/Kd80/DATA"
    QString share;          // "Tev8SvKd"
    QString basicDatabase;  // "K80_ＫＤ基本情報"
    QString basicTable;     // "基本情報" (7.0) or "BASETBL"
    QString prefix;         // "K80_"
    QString serverSection;  // "Kd80ServerGroup" (this program's history of the version)
    QString settingsApp;    // "TEV8\KD80" (the structural program's own server list)
    QString passwordApp;    // "TEV8"
};
// The values of version 70, 80 or 90; null for any other.
const Version* versionOf(int version);

// The machine part of a server name: the text before its first "\", or the whole name.
QString machinePart(const QString& server);
// "(local)" in any case or width, or a name whose machine part is this workstation's name.
bool isThisWorkstation(const QString& server);
// The share root folder of a server: `localRoot` for this
// workstation, else the share root set for its machine part (so SRV and
// SRV\SQLEXPRESS share one); empty when none is set.
QString shareRootOf(const QString& server, const QString& localRoot);
// The version's data folder below a share root.
QString dataFolderOf(const QString& shareRoot, const Version& v);
// ChkDataShare: true (refused) when the data folder is missing or unreadable.
bool ChkDataShare(const QString& shareRoot, const Version& v);
// "指定したサーバーは、'<share>'が共有されていないか、存在しません。"
QString shareRefusal(const QString& share);

// One item of the folder tree: its text, key (the full path; a folder
// below the data folder ends in "/") and depth below the data folder.
struct FolderItem {
    QString text, key;
    int indent = 0;
    bool operator==(const FolderItem&) const = default;
};
// Set_ImCombo: the data folder itself ("DATA", indent 0), then every folder
// below it at any depth whose full path is shorter than 256 bytes, in the
// order of their full paths sorted as text.
std::vector<FolderItem> Set_ImCombo(const QString& dataFolder);
// Set_Imcombo_Txt: the depth of a path below "DATA/" (1 when it has none),
// and its last folder name into `last`.
int Set_Imcombo_Txt(const QString& path, QString* last);

// The open project the openings go to, as the import window sees it.
class OpeningTarget {
public:
    virtual ~OpeningTarget() = default;
    // Whether the type take-off coexists with the floor-wise one (the target choice is shown).
    virtual bool typeCoexists() = 0;
    // One body per opening of `structural`'s opening list into the type
    // take-off (`typeTarget`) or the floor-wise one, all or nothing;
    // `progress` gets the whole percentage done. False after the failure's
    // boxes.
    virtual bool importOpenings(platform::db::Connection& structural, bool typeTarget,
                                const std::function<void(int)>& progress) = 0;
    // Flags the fittings for the next calculation.
    virtual void setFittingsEdited() = 0;
    // The window has closed: the command's lock goes back.
    virtual void closed() = 0;
};

// A row of the project list: the database name and its date.
struct ListRow {
    QString name;
    QDate date;
    bool operator==(const ListRow&) const = default;
};
// Newest first, then by name.
void sortNewestFirst(std::vector<ListRow>& rows);
// Set_MdfList: every "*.mdf" (any case) of the folder, the name without its extension.
std::vector<ListRow> Set_MdfList(const QString& folder);

// A row of the register `DATATBL`: 物件名 (trimmed), 更新日付, 物件フォルダ.
struct RegisterRow {
    QString name, folder;
    QDate date;
};
// OtherGetDataTbl: the register of the basic-information database. Throws platform::Error.
std::vector<RegisterRow> OtherGetDataTbl(platform::db::Connection& basic);
// Set_BukkenList: the register rows whose folder equals `folderFromData`
// (the chosen folder from the data folder on, "\" or "/" alike, letter case
// ignored), named with the version's prefix.
std::vector<ListRow> Set_BukkenList(const std::vector<RegisterRow>& rows, const QString& folderFromData, const Version& v);
// The path of `folderKey` from the data folder on ("" for the data folder
// itself, "現場/2024"); `inside` false when the key lies outside it.
QString folderFromData(const QString& dataFolder, const QString& folderKey, bool* inside);

// The server history after choosing `server`: it moves (or goes) to the
// front, at most four kept; a single entry other than "(local)" gets
// "(local)" as its second.
QStringList historyAfter(const QStringList& history, const QString& server);
// Save_ServerHistory: the history of the version's section of this program
// ("TEV8\QZ", keys SelectServer1 to 4) after choosing `server`.
void Save_ServerHistory(platform::UserStore& store, const Version& v, const QString& server);
QStringList serverHistory(const platform::UserStore& store, const Version& v);

struct ServerList {
    QStringList servers;
    QString selected;
};
// Set_ServerList: the structural program's own list ("ServerGroup" of its
// settings application) when it names a "SelectServer"; else this
// program's ("TEV8\QZ", "ServerGroup"), its selection first set to and the
// list completed with `currentServer`.
ServerList Set_ServerList(platform::UserStore& store, const Version& v, const QString& currentServer);

// Get_ServerPwd: the typed password when it is not blank, else the one
// stored for the server under the version's application (empty when none).
QString Get_ServerPwd(const Version& v, const QString& server, const QString& typed);

// Settings of a database of the structural program on `server`: the
// server's own settings, with `password` on a server that takes one.
// Throws platform::Error for a server this machine has no setting for.
platform::db::ConnectionSettings databaseSettings(const app::AppState& s, const QString& server,
                                                  const QString& database, const QString& password);
// Opens it (only ever read). Throws platform::Error.
std::unique_ptr<platform::db::Connection> openDatabase(const app::AppState& s, const QString& server,
                                                       const QString& database, const QString& password);
// The first two characters of `ServerDrive` of the basic information; empty on any failure.
QString readServerDrive(platform::db::Connection& basic, const Version& v);
// GetOtherServerDrive: `ServerDrive` of the row of `基本情報` whose キー is
// `key`, on a connection to the version-5.0 basic information; empty on any failure.
QString GetOtherServerDrive(platform::db::Connection& k50, int key);
// A test login to a server's basic information: empty when it opens, else
// the database's description of the refusal.
QString testLogin(const app::AppState& s, const Version& v, const QString& server, const QString& password);
// Whether the name-master folder (TEV8SVQZ/QZ/MEI) below a share root holds any file.
bool nameMasterFolderHasFiles(const QString& shareRoot);
// The remembered share root with "(local)" (any case or width) replaced by
// the folder of the ServerDrive given (GetOtherServerDrive for key 0).
QString localShareRoot(const QString& remembered, const QString& serverDrive);

} // namespace projects::kd
