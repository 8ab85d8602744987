#include "projects/project_files.h"

#include "app/attached_databases.h"
#include "app/findmdf.h"
#include "app/locks.h"
#include "app/project_masters.h"
#include "app/rights.h"
#include "app/schema/databases.h"
#include "app/serverconn.h"
#include "app/shared_connections.h"
#include "platform/db/servers.h"
#include "projects/file_journal.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "platform/textfold.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace projects {

using app::AppState;
using platform::Value;
using platform::db::Backend;
using platform::db::ConnectionSettings;
using platform::db::DatabaseShape;

namespace {

const QString kAttachTable = QStringLiteral("ｱﾀｯﾁDB");

QString folderOfKind(const QString& kind)
{
    if (kind == kKindMst) return QStringLiteral("TEV8SVQZ\\QZ\\MST\\");
    if (kind == kKindMei) return QStringLiteral("TEV8SVQZ\\QZ\\MEI\\");
    if (kind == kKindList) return QStringLiteral("TEV8SVQZ\\QZ\\LIST\\");
    if (kind == kKindTemp) return QStringLiteral("TEV8SVQZ\\QZ\\TEMP\\");
    return {};
}

QString localFromStored(const AppState& s, const QString& stored)
{
    if (stored.isEmpty() || QDir::isAbsolutePath(stored))
        return {};
    const QString path = QDir::cleanPath(s.shareRoot + QLatin1Char('/') + stored);
    return insideShare(s, path) ? path : QString();
}

void walkFolders(const QString& local, const QString& relative, QStringList& out)
{
    out << relative;
    for (const QString& sub : treeChildFolders(local))
        walkFolders(local + QLatin1Char('/') + sub, relative + sub + QLatin1Char('\\'), out);
}

// A shared database the master repair brings back, with its folder kind.
struct SharedDb {
    QString name;
    QString kind;
};

} // namespace

// ---- paths ----

bool sameFolder(const QString& a, const QString& b)
{
    auto key = [](QString f) { return f.toUpper().replace(QLatin1Char('/'), QLatin1Char('\\')); };
    return key(a) == key(b);
}

bool insideShare(const AppState& s, const QString& path)
{
    return !s.shareRoot.isEmpty() && platform::paths::insideRoot(s.shareRoot, path);
}

QString shareFolder(const AppState& s, const QString& relative)
{
    QString rel = relative;
    rel.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (rel.startsWith(QLatin1Char('/')))
        rel.remove(0, 1);
    const QString path = QDir::cleanPath(s.shareRoot + QLatin1Char('/') + rel);
    if (!insideShare(s, path))
        return {};
    return path + QLatin1Char('/');
}

QString kindFolder(const AppState& s, const QString& kind)
{
    if (kind == kKindProject)
        return shareFolder(s, s.bukkenFolder);
    const QString f = folderOfKind(kind);
    return f.isEmpty() ? QString() : shareFolder(s, f);
}

QString dataFileOf(const AppState& s, const QString& database, const QString& kind)
{
    const QString folder = kindFolder(s, kind);
    if (folder.isEmpty())
        return {};
    const QString file = mdlChgSQL::dataFileIn(folder, database);
    return insideShare(s, file) ? file : QString();
}

// ---- the attached databases ----

std::optional<QString> attachedFile(AppState& s, const QString& database)
{
    if (!s.cnSystem)
        return std::nullopt;
    const Value v = s.cnSystem->scalar(QStringLiteral("SELECT ﾃﾞｰﾀﾌｧｲﾙ FROM ｱﾀｯﾁDB WHERE ﾃﾞｰﾀﾍﾞｰｽ名 = ?"), {database});
    if (v.isEmpty() || v.isNull())
        return std::nullopt;
    return localFromStored(s, v.toText());
}

ConnectionSettings settingsFor(AppState& s, const QString& database, const QString& dataFile)
{
    ConnectionSettings c = mdlChgSQL::ConnSettings(s, database);
    if (c.backend == Backend::Sqlite)
        c.file = dataFile;
    return c;
}

DatabaseShape shapeOf(const QString& database, const QString& kind)
{
    using schema::DatabaseKind;
    DatabaseShape shape;
    const schema::SystemDatabase* known = schema::systemDatabase(database);
    QString like;
    DatabaseKind dbKind = DatabaseKind::OtherMaster;
    if (known) {
        shape.def = &known->def;
        dbKind = known->kind;
    } else if (kind == kKindProject || kind == kKindTemp) {
        like = QString::fromUtf16(schema::kProjectTemplate);
        dbKind = DatabaseKind::Project;
    } else if (kind == kKindMei) {
        like = QString::fromUtf16(schema::kNameMasterTemplate);
        dbKind = DatabaseKind::NameMaster;
    } else if (kind == kKindList) {
        like = QString::fromUtf16(schema::kFinishListFileTemplate);
    }
    if (!like.isEmpty()) {
        // The template's tables under the template's name do: the copy makes
        // tables and triggers, the database's name is not part of them.
        shape.def = &schema::systemDatabase(like)->def;
    }
    shape.finish = [dbKind](platform::db::Connection& c) { schema::createProcedures(c, dbKind); };
    if (shape.def)
        shape.build = [def = shape.def, dbKind](platform::db::Connection& c) { schema::createDatabase(c, *def, dbKind); };
    return shape;
}

void InstallAttachedDatabases(AppState& s)
{
    auto previous = s.resolveDatabase;
    s.resolveDatabase = [&s, previous](const QString& server, const QString& database) {
        ConnectionSettings c;
        if (previous) {
            c = previous(server, database);
        } else {
            c = platform::db::serverSettings(server);
            c.database = database;
            if (c.backend == Backend::Sqlite) {
                const QString folder = mdlChgSQL::sharedDataFolder(server);
                if (!database.isEmpty())
                    c.file = mdlChgSQL::dataFileIn(folder, database);
                c.locateDatabase = [folder](const QString& db) { return mdlChgSQL::dataFileIn(folder, db); };
            }
        }
        if (c.backend != Backend::Sqlite || !s.cnSystem)
            return c;
        auto lookup = [&s](const QString& db) -> std::optional<QString> {
            if (platform::textfold::identifierFold(db) ==
                platform::textfold::identifierFold(QString::fromUtf16(schema::kBasicInfoDatabase)))
                return std::nullopt;
            try {
                return attachedFile(s, db);
            } catch (const platform::Error&) {
                return std::nullopt;
            }
        };
        if (!database.isEmpty())
            if (auto f = lookup(database))
                c.file = *f;
        auto locate = c.locateDatabase;
        c.locateDatabase = [lookup, locate](const QString& db) {
            if (auto f = lookup(db))
                return *f;
            return locate ? locate(db) : QString();
        };
        return c;
    };
}

// ---- attach and detach ----

namespace {

// Whether the record's file still holds the attached database.
bool holdsAttached(const ConnectionSettings& cs, const QString& file)
{
    if (cs.backend == Backend::Sqlite)
        return platform::db::isSqliteFile(file);
    return platform::db::readStub(file).has_value() && platform::db::databaseExists(cs);
}

void removeRecord(AppState& s, const QString& database)
{
    s.cnSystem->execute(QStringLiteral("DELETE FROM ｱﾀｯﾁDB WHERE ﾃﾞｰﾀﾍﾞｰｽ名 = ?"), {database});
}

bool sameFile(const QString& a, const QString& b)
{
    return QDir::cleanPath(QFileInfo(a).absoluteFilePath()) == QDir::cleanPath(QFileInfo(b).absoluteFilePath());
}

void requireSystem(const AppState& s)
{
    if (!s.cnSystem)
        throw platform::Error(platform::err::ObjectClosed, QStringLiteral("基本情報に接続されていません。"), QStringLiteral("attach"));
}

} // namespace

void SettleDatabase(AppState& s, const QString& database, const QString& file, const QString& kind)
{
    requireSystem(s);
    const ConnectionSettings cs = settingsFor(s, database, file);
    if (cs.backend == Backend::Postgres && platform::db::databaseExists(cs) && platform::db::isSqliteFile(file))
        platform::db::dropDatabase(cs);
    const std::optional<QString> recorded = attachedFile(s, database);
    if (recorded && sameFile(*recorded, file) && !holdsAttached(cs, file))
        removeRecord(s, database);
    else if (!recorded && cs.backend == Backend::Postgres && holdsAttached(cs, file))
        app::RecordAttached(*s.cnSystem, database, s.serverName, app::StoredDataFile(s.shareRoot, file), kind);
}

bool AttachFile(AppState& s, const QString& database, const QString& file, const QString& kind,
                const std::function<void(platform::db::Connection&)>& alsoRecord)
{
    SettleDatabase(s, database, file, kind);
    platform::db::Connection& sys = *s.cnSystem;
    const std::optional<QString> recorded = attachedFile(s, database);
    if (recorded && !sameFile(*recorded, file))
        throw platform::Error(platform::err::ErrorsInCommand,
                              QStringLiteral("データベース '%1' は既にアタッチされています。").arg(database), QStringLiteral("attach"));
    const bool attachNow = !recorded;
    const ConnectionSettings cs = settingsFor(s, database, file);
    const DatabaseShape shape = shapeOf(database, kind);
    if (attachNow) {
        platform::db::attachDatabase(cs, file, s.serverName, shape);
        JournalCheckpoint(kOpAttach);
    }
    try {
        sys.beginWriteTrans();
        if (attachNow)
            app::RecordAttached(sys, database, s.serverName, app::StoredDataFile(s.shareRoot, file), kind);
        if (alsoRecord)
            alsoRecord(sys);
        sys.commitTrans();
    } catch (...) {
        sys.rollbackTrans();
        // Not recorded means not attached: undo the attach.
        if (attachNow) {
            try {
                platform::db::detachDatabase(cs, file, shape);
            } catch (const platform::Error&) {
            }
        }
        throw;
    }
    return attachNow;
}

void DetachFile(AppState& s, const QString& database, const QString& file, const QString& kind)
{
    SettleDatabase(s, database, file, kind);
    if (!attachedFile(s, database))
        return;
    platform::db::detachDatabase(settingsFor(s, database, file), file, shapeOf(database, kind));
    JournalCheckpoint(kOpDetach);
    removeRecord(s, database);
}

bool DB_Attach(AppState& s, const QString& database, const QString& kind)
{
    try {
        if (!s.cnSystem || attachedFile(s, database))
            return true;
        const QString file = dataFileOf(s, database, kind);
        if (file.isEmpty() || !QFileInfo(file).isFile())
            return true;
        JournalEntry entry = BeginFileOperation(s, MakeIntent(kOpAttach, database, database, file, kind));
        entry.reach(1);
        AttachFile(s, database, file, kind);
        return false;
    } catch (const platform::Error&) {
        return true;
    }
}

bool DB_Detach(AppState& s, const QString& database, const QString& kind)
{
    try {
        DB_KillSleeping(s, database);
        const std::optional<QString> recorded = attachedFile(s, database);
        const QString file = recorded ? *recorded : dataFileOf(s, database, kind);
        if (file.isEmpty())
            return false; // nothing of it can be on this share
        JournalEntry entry = BeginFileOperation(s, MakeIntent(kOpDetach, database, database, file, kind));
        entry.reach(1);
        if (recorded) {
            DetachFile(s, database, file, kind);
        } else {
            // Not recorded: whatever of it the server still has goes.
            platform::db::detachDatabase(settingsFor(s, database, file), file, shapeOf(database, kind));
        }
        return false;
    } catch (const platform::Error& e) {
        platform::msgBox(e.info().description, platform::mb::Critical, QStringLiteral("detach_Proc"));
        return true;
    }
}

bool SetsAsideOnServer(AppState& s, const QString& database)
{
    return mdlChgSQL::ConnSettings(s, database).backend == Backend::Postgres;
}

QString AsideDatabaseName(const QString& database, const QString& work)
{
    return database + QLatin1Char('~') + QFileInfo(QDir::cleanPath(work)).fileName();
}

void SetAsideOnServer(AppState& s, const QString& database, const QString& aside, const QString& kind)
{
    requireSystem(s);
    // Its data file as the detach finds it: the one recorded, else its kind's.
    const std::optional<QString> recorded = attachedFile(s, database);
    const QString file = recorded ? *recorded : dataFileOf(s, database, kind);
    DB_KillSleeping(s, database);
    SettleDatabase(s, database, file, kind);
    const ConnectionSettings cs = settingsFor(s, database, file);
    if (platform::db::databaseExists(cs)) {
        platform::db::renameDatabase(cs, settingsFor(s, aside, file));
        JournalCheckpoint(kOpDetach);
    }
    removeRecord(s, database);
}

void TakeBackAside(AppState& s, const QString& database, const QString& aside)
{
    const ConnectionSettings as = settingsFor(s, aside, {});
    if (!platform::db::databaseExists(as))
        return;
    const ConnectionSettings cs = settingsFor(s, database, {});
    if (platform::db::databaseExists(cs)) {
        platform::db::dropDatabase(cs);
        JournalCheckpoint(kOpAttach);
    }
    platform::db::renameDatabase(as, cs);
}

void DropAside(AppState& s, const QString& aside)
{
    const ConnectionSettings as = settingsFor(s, aside, {});
    if (platform::db::databaseExists(as))
        platform::db::dropDatabase(as);
}

void DB_KillSleeping(AppState& s, const QString& database)
{
    using modDBCommon::Shared;
    const QString want = platform::textfold::identifierFold(database);
    for (int i = 0; i < modDBCommon::kSharedCount; ++i) {
        const auto which = static_cast<Shared>(i);
        if (modDBCommon::IsOpen(s, which) &&
            platform::textfold::identifierFold(modDBCommon::databaseOf(s, which)) == want)
            modDBCommon::Close(s, which);
    }
}

void MstRepair(AppState& s)
{
    if (!app::rights::check(s, app::rights::Need::Master))
        return;
    QString nameMaster, finishList;
    try {
        const ConnectionSettings sys = mdlChgSQL::ConnSettings(s, mdlChgSQL::kKihonJohoDB);
        nameMaster = app::GetBukkenMstName(sys, 11).trimmed();
        finishList = app::GetBukkenMstName(sys, 15).trimmed();
    } catch (const platform::Error&) {
    }
    const std::vector<SharedDb> list = {
        {mdlChgSQL::kYotoMstDB, kKindMst},    {mdlChgSQL::kKozoMstDB, kKindMst},
        {mdlChgSQL::kTaniMstDB, kKindMst},    {mdlChgSQL::kKamokuSetDB, kKindMst},
        {mdlChgSQL::kKamokuKigoDB, kKindMst}, {mdlChgSQL::kSiageErrorDB, kKindMst},
        {mdlChgSQL::kKaraDB, kKindMst},       {mdlChgSQL::kMeishoKihonDB, kKindMst},
        {QString::fromUtf16(schema::kFinishListFileTemplate), kKindMst},
        {nameMaster, kKindMei},               {finishList, kKindList},
        {mdlChgSQL::kTateguMstDB, kKindMst},
    };
    for (const SharedDb& d : list) {
        if (d.name.isEmpty())
            continue;
        try {
            if (mdlChgSQL::HaitaLock(s, app::LockKind::SinkiShufuku, d.name) == app::LockResult::Busy)
                continue;
            DB_KillSleeping(s, d.name);
            DB_Attach(s, d.name, d.kind);
            mdlChgSQL::HaitaUnlock(s, app::LockKind::SinkiShufuku, d.name);
        } catch (const platform::Error&) {
        }
    }
}

// ---- searching the project tree ----

QStringList treeChildFolders(const QString& local)
{
    if (local.isEmpty())
        return {};
    // Names read in name order (what the share's file system gives); a name
    // with a three-letter extension is taken for a file without asking.
    const QStringList names = QDir(local).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    QStringList folders;
    for (const QString& n : names) {
        if (n.size() >= 4 && n.at(n.size() - 4) == QLatin1Char('.'))
            continue;
        if (QFileInfo(local + QLatin1Char('/') + n).isDir())
            folders << n;
    }
    return folders;
}

QStringList projectTreeFolders(const AppState& s)
{
    QStringList out;
    const QString data = QStringLiteral("TEV8SVQZ\\QZ\\DATA\\");
    const QString local = shareFolder(s, data);
    if (!local.isEmpty() && QFileInfo(local).isDir())
        walkFolders(local, data, out);
    return out;
}

std::optional<MdfMatch> FindProjectMdf(const AppState& s, const QString& database)
{
    const QString want = platform::textfold::identifierFold(database);
    std::optional<MdfMatch> found;
    for (const QString& folder : projectTreeFolders(s)) {
        const QString local = shareFolder(s, folder);
        if (local.isEmpty())
            continue;
        const auto entries = QDir(local).entryInfoList(QDir::Files);
        for (const QFileInfo& fi : entries) {
            if (fi.suffix().compare(QLatin1String("MDF"), Qt::CaseInsensitive) != 0)
                continue;
            if (platform::textfold::identifierFold(fi.completeBaseName()) == want)
                found = MdfMatch{fi.completeBaseName(), folder};
        }
    }
    return found;
}

void InstallFindMdfTreeSearch()
{
    mdlChgSQL::SetFindMdfTreeSearch([](AppState& s, const QString& wantedPath) -> QString {
        QString file = wantedPath;
        file.replace(QLatin1Char('\\'), QLatin1Char('/'));
        const QString database = QFileInfo(file).completeBaseName();
        const auto m = FindProjectMdf(s, database);
        if (!m)
            return {};
        mdlChgSQL::DupMdfFolder() = shareFolder(s, m->folder);
        return m->name;
    });
}

} // namespace projects
