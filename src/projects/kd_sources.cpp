/*
 * Turns a version number and a server name into the places where that version's projects are
 * found. A fixed table supplies the folder, database and settings names. One path runs from server
 * to share root to data folder, then to its folder tree and project files; the other reads the
 * register through a database connection and filters its rows by the folder chosen in that tree.
 * Server list and history live in the per-user store, which Set_ServerList and Save_ServerHistory
 * also write. The ServerDrive readers and testLogin turn database errors into text, while
 * openDatabase lets them through.
 */
#include "projects/kd_sources.h"

#include "app/register.h"
#include "app/serverconn.h"
#include "platform/cp932.h"
#include "platform/paths.h"
#include "platform/textfold.h"
#include "platform/userstore.h"
#include "projects/master_files.h"

#include <QDir>
#include <QFileInfo>
#include <QSysInfo>
#include <algorithm>
#include <array>

namespace projects::kd {

namespace {

const QString kOwnApp = QStringLiteral("TEV8\\QZ");
const QString kServerGroup = QStringLiteral("ServerGroup");
const QString kSelect = QStringLiteral("SelectServer");

// The entries are filled by position, so their order must follow the fields of Version. The array
// is static because versionOf hands out pointers into it, which therefore stay valid while the
// program runs.
const std::array<Version, 3>& kdVersions()
{
    static const std::array<Version, 3> v{{
        {70, 9, QStringLiteral("KD Ver.7.0"), QStringLiteral("Tev7SvKd/Kd70/DATA"), QStringLiteral("Tev7SvKd"),
         QStringLiteral("K70_ＫＤ基本情報"), QStringLiteral("基本情報"), QStringLiteral("K70_"), QStringLiteral("Kd70ServerGroup"),
         QStringLiteral("TEV7\\KD70"), QStringLiteral("TEV7")},
        {80, 10, QStringLiteral("KD Ver.8.0"), QStringLiteral("Tev8SvKd/Kd80/DATA"), QStringLiteral("Tev8SvKd"),
         QStringLiteral("K80_ＫＤ基本情報"), QStringLiteral("BASETBL"), QStringLiteral("K80_"), QStringLiteral("Kd80ServerGroup"),
         QStringLiteral("TEV8\\KD80"), QStringLiteral("TEV8")},
        {90, 11, QStringLiteral("KD Ver.9.0"), QStringLiteral("Tev9SvKd/Kd90/DATA"), QStringLiteral("Tev9SvKd"),
         QStringLiteral("K90_ＫＤ基本情報"), QStringLiteral("BASETBL"), QStringLiteral("K90_"), QStringLiteral("Kd90ServerGroup"),
         QStringLiteral("TEV9\\KD90"), QStringLiteral("TEV9")},
    }};
    return v;
}

// Names are compared trimmed and folded, so two spellings of one server count as one in the list
// and the history.
bool sameServerName(const QString& a, const QString& b)
{
    return platform::textfold::identifierFold(a.trimmed()) == platform::textfold::identifierFold(b.trimmed());
}

QString kdText(const platform::Value& v) { return v.isNull() || v.isEmpty() ? QString() : v.toText().trimmed(); }

} // namespace

const Version* versionOf(int version)
{
    for (const Version& v : kdVersions())
        if (v.version == version)
            return &v;
    return nullptr;
}

// "SRV\SQLEXPRESS" gives "SRV" and "SRV" stays as it is. A name that begins with "\" gives an
// empty part, which isThisWorkstation has to rule out.
QString machinePart(const QString& server)
{
    const QString t = server.trimmed();
    const int bs = t.indexOf(u'\\');
    return bs >= 0 ? t.left(bs) : t;
}

bool isThisWorkstation(const QString& server)
{
    if (platform::paths::isLocalServer(server))
        return true;
    const QString machine = machinePart(server);
    return !machine.isEmpty() && sameServerName(machine, QSysInfo::machineHostName());
}

QString shareRootOf(const QString& server, const QString& localRoot)
{
    if (isThisWorkstation(server))
        return localRoot;
    return platform::paths::shareRoot(machinePart(server));
}

QString dataFolderOf(const QString& shareRoot, const Version& v)
{
    // An empty root stays empty; joined with "/", it would become a path from the root of the file
    // system.
    return shareRoot.isEmpty() ? QString() : shareRoot + u'/' + v.dataFolder;
}

bool ChkDataShare(const QString& shareRoot, const Version& v)
{
    const QString folder = dataFolderOf(shareRoot, v);
    return folder.isEmpty() || !QFileInfo(folder).isDir() || !QDir(folder).isReadable();
}

QString shareRefusal(const QString& share)
{
    return QStringLiteral("指定したサーバーは、'%1'が共有されていないか、存在しません。").arg(share);
}

std::vector<FolderItem> Set_ImCombo(const QString& dataFolder)
{
    std::vector<FolderItem> items;
    // The cleaned root has no trailing "/", which the offset arithmetic on root.size() below
    // relies on.
    const QString root = QDir::cleanPath(dataFolder);
    items.push_back({QStringLiteral("DATA"), root, 0});
    // Depth first through a stack of folders still to read.
    QStringList stack{root};
    QStringList found;
    while (!stack.isEmpty()) {
        const QString folder = stack.takeLast();
        const QFileInfoList subs = QDir(folder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        for (const QFileInfo& f : subs) {
            const QString path = f.absoluteFilePath();
            // A folder skipped here is not stacked either, so its whole subtree is left out. The
            // length is counted in CP932 bytes, where a kanji takes two: 200 characters with 60
            // kanji make 260 bytes and are skipped.
            if (platform::paths::isWorkFile(f.fileName()) || platform::cp932::byteLength(path) >= 256)
                continue;
            found << path;
            stack << path;
        }
    }
    // Replaces the order of the walk. A parent's path is a prefix of its subfolders' paths, so it
    // still comes before them.
    found.sort();
    for (const QString& path : found) {
        QString last;
        // Starts at the last four characters of the root, which must be "DATA", so that a "DATA/"
        // higher up in the path cannot be counted from. With the root "/s/Kd80/DATA", the folder
        // "/s/Kd80/DATA/現場/2024" is passed as "DATA/現場/2024/" and gets depth 2.
        const int depth = Set_Imcombo_Txt(path.mid(root.size() - 4) + u'/', &last);
        items.push_back({last, path + u'/', depth});
    }
    return items;
}

int Set_Imcombo_Txt(const QString& path, QString* last)
{
    QString p = path;
    p.replace(u'\\', u'/');
    // Trailing separators go first; otherwise the last name would be empty and the depth one too
    // high.
    while (p.endsWith(u'/'))
        p.chop(1);
    if (last)
        *last = p.mid(p.lastIndexOf(u'/') + 1);
    const int at = p.indexOf(QLatin1String("DATA/"), 0, Qt::CaseInsensitive);
    if (at < 0)
        return 1;
    // Skips the five characters of "DATA/" and counts the separators left: "現場" has none and gives
    // 1, "現場/2024" has one and gives 2.
    return int(p.mid(at + 5).count(u'/')) + 1;
}

void sortNewestFirst(std::vector<ListRow>& rows)
{
    std::stable_sort(rows.begin(), rows.end(), [](const ListRow& a, const ListRow& b) {
        return a.date != b.date ? a.date > b.date : a.name < b.name;
    });
}

std::vector<ListRow> Set_MdfList(const QString& folder)
{
    std::vector<ListRow> rows;
    for (const MasterFile& f : MdfFiles(folder))
        rows.push_back({f.name, f.date});
    sortNewestFirst(rows);
    return rows;
}

std::vector<RegisterRow> OtherGetDataTbl(platform::db::Connection& basic)
{
    std::vector<RegisterRow> rows;
    for (app::DataTblRow& r : app::DataTblRows(basic))
        rows.push_back({std::move(r.name), r.folder.trimmed(), r.date});
    return rows;
}

QString folderFromData(const QString& dataFolder, const QString& folderKey, bool* inside)
{
    const QString root = QDir::cleanPath(dataFolder);
    const QString key = QDir::cleanPath(folderKey);
    // The "/" after the root keeps a sibling such as "DATA2" from counting as inside "DATA".
    const bool in = key.compare(root, Qt::CaseInsensitive) == 0 || key.startsWith(root + u'/', Qt::CaseInsensitive);
    if (inside)
        *inside = in;
    // For the data folder itself the start lies past the end of the key, and mid gives empty text.
    return in ? key.mid(root.size() + 1) : QString();
}

std::vector<ListRow> Set_BukkenList(const std::vector<RegisterRow>& rows, const QString& folderFromDataPath, const Version& v)
{
    // Applied to both sides of the comparison, so "\DATA\現場\", "DATA/現場" and "現場" all become "現場".
    // Outer separators must go before the "DATA" tests, which look at the start of the text. The
    // data folder itself becomes empty and so matches rows with an empty folder.
    auto norm = [](QString f) {
        f.replace(u'\\', u'/');
        while (f.endsWith(u'/'))
            f.chop(1);
        while (f.startsWith(u'/'))
            f.remove(0, 1);
        // Written from the data folder on, with or without "DATA" itself.
        if (f.compare(QLatin1String("DATA"), Qt::CaseInsensitive) == 0)
            return QString();
        if (f.startsWith(QLatin1String("DATA/"), Qt::CaseInsensitive))
            f.remove(0, 5);
        return f;
    };
    const QString wanted = norm(folderFromDataPath);
    std::vector<ListRow> list;
    for (const RegisterRow& r : rows)
        if (norm(r.folder).compare(wanted, Qt::CaseInsensitive) == 0)
            list.push_back({v.prefix + r.name, r.date});
    sortNewestFirst(list);
    return list;
}

QStringList historyAfter(const QStringList& history, const QString& server)
{
    const QString name = server.trimmed();
    QStringList out{name};
    // Leaving out the chosen server's old entry is what moves it to the front. From A, B, C, D,
    // choosing C gives C, A, B, D, and choosing E gives E, A, B, C.
    for (const QString& h : history)
        if (!h.isEmpty() && !sameServerName(h, name) && out.size() < 4)
            out << h;
    if (out.size() == 1 && !platform::paths::isLocalServer(name))
        out << QStringLiteral("(local)");
    return out;
}

QStringList serverHistory(const platform::UserStore& store, const Version& v)
{
    QStringList history;
    for (int i = 1; i <= 4; ++i) {
        const QString h = store.getSetting(kOwnApp, v.serverSection, kSelect + QString::number(i));
        // The first empty slot ends the history; later slots are not read.
        if (h.isEmpty())
            break;
        history << h;
    }
    return history;
}

void Save_ServerHistory(platform::UserStore& store, const Version& v, const QString& server)
{
    const QStringList after = historyAfter(serverHistory(store, v), server);
    // Slots past the new list are not cleared. As long as the stored names are distinct servers,
    // the new list is never shorter than the old one.
    for (int i = 0; i < after.size(); ++i)
        store.saveSetting(kOwnApp, v.serverSection, kSelect + QString::number(i + 1), after[i]);
}

ServerList Set_ServerList(platform::UserStore& store, const Version& v, const QString& currentServer)
{
    ServerList list;
    // `app` decides which program's settings the rest of the function reads. It changes to this
    // program's own when the structural program has no selection, and the writes below happen only
    // in that case.
    QString app = v.settingsApp;
    QString selected = store.getSetting(app, kServerGroup, kSelect);
    if (selected.isEmpty()) {
        app = kOwnApp;
        selected = store.getSetting(app, kServerGroup, kSelect);
        if (selected.isEmpty() && !currentServer.trimmed().isEmpty()) {
            selected = currentServer.trimmed();
            store.saveSetting(app, kServerGroup, kSelect, selected);
        }
    }
    // The selection is stored in the same group as the servers, so its key is skipped. The names
    // come from the values, not the keys.
    for (const auto& [key, value] : store.getAllSettings(app, kServerGroup))
        if (key.compare(kSelect, Qt::CaseInsensitive) != 0 && !value.trimmed().isEmpty() && !list.servers.contains(value.trimmed()))
            list.servers << value.trimmed();
    if (app == kOwnApp && !currentServer.trimmed().isEmpty()
        && std::none_of(list.servers.begin(), list.servers.end(), [&](const QString& s) { return sameServerName(s, currentServer); })) {
        list.servers << currentServer.trimmed();
        store.saveSetting(app, kServerGroup, currentServer.trimmed(), currentServer.trimmed());
    }
    // The selection is returned in the list's own spelling, and stays empty when no entry matches
    // it.
    for (const QString& s : list.servers)
        if (sameServerName(s, selected))
            list.selected = s;
    return list;
}

QString Get_ServerPwd(const Version& v, const QString& server, const QString& typed)
{
    // Trimming serves only the blank test; a typed password is returned with its spaces.
    if (!typed.trimmed().isEmpty())
        return typed;
    return app::StoredPassword(v.passwordApp, server.trimmed());
}

platform::db::ConnectionSettings databaseSettings(const app::AppState& s, const QString& server, const QString& database,
                                                  const QString& password)
{
    platform::db::ConnectionSettings cs = mdlChgSQL::serverDatabaseSettings(s, server.trimmed(), database);
    // An empty password leaves the one from the server's own settings in place.
    if (cs.backend == platform::db::Backend::Postgres && !password.isEmpty())
        cs.password = password;
    return cs;
}

std::unique_ptr<platform::db::Connection> openDatabase(const app::AppState& s, const QString& server, const QString& database,
                                                       const QString& password)
{
    return platform::db::Connection::open(databaseSettings(s, server, database, password));
}

QString readServerDrive(platform::db::Connection& basic, const Version& v)
{
    try {
        // A table name cannot be a bound parameter, so it is put into the text; it comes from the
        // fixed version table.
        auto rs = basic.query(QStringLiteral("SELECT ServerDrive FROM %1").arg(v.basicTable));
        return rs->eof() ? QString() : kdText(rs->value(0)).left(2);
    } catch (const platform::Error&) {
        return {};
    }
}

QString GetOtherServerDrive(platform::db::Connection& k50, int key)
{
    try {
        auto rs = k50.query(QStringLiteral("SELECT ServerDrive FROM 基本情報 WHERE キー = ?"), {platform::Value(key)});
        // The whole value is returned, unlike in readServerDrive; localShareRoot cuts it to the
        // drive.
        return rs->eof() ? QString() : kdText(rs->value(0));
    } catch (const platform::Error&) {
        return {};
    }
}

QString testLogin(const app::AppState& s, const Version& v, const QString& server, const QString& password)
{
    try {
        // The returned connection is not kept, so it closes again at the end of this statement.
        openDatabase(s, server, v.basicDatabase, password);
        return {};
    } catch (const platform::Error& e) {
        return e.description();
    }
}

bool nameMasterFolderHasFiles(const QString& shareRoot)
{
    if (shareRoot.isEmpty())
        return false;
    // Subfolders do not count, and a missing folder lists nothing and gives false.
    return !QDir(shareRoot + QStringLiteral("/TEV8SVQZ/QZ/MEI")).entryList(QDir::Files).isEmpty();
}

QString localShareRoot(const QString& remembered, const QString& serverDrive)
{
    // Without a drive, "(local)" itself comes back, so the result is not necessarily a folder.
    if (!platform::paths::isLocalServer(remembered) || serverDrive.trimmed().isEmpty())
        return remembered;
    // Only the drive is used: "D:" and "D:\data" both become "D:\" before the conversion to this
    // machine's path.
    return platform::paths::fromWindows(serverDrive.trimmed().left(2) + u'\\');
}

} // namespace projects::kd
