#include "app/firststart.h"

#include "app/attached_databases.h"

#include "app/schema/databases.h"
#include "app/serverconn.h"
#include "app/signin.h"
#include "common/logging.h"
#include "platform/db/attach.h"
#include "platform/file_modes.h"
#include "platform/cp932.h"
#include "platform/inifile.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "platform/userstore.h"

#include <QDir>
#include <QFileInfo>

using platform::db::Connection;

namespace StartMain {

namespace {

const QString kTitle = QStringLiteral("初期設定");

// Local database files of the system (the work-file template, the error-text copy,
// the export work file) are local files made where they are used.
bool isServerDatabase(const QString& name) { return !name.contains(QLatin1Char('.')); }

// The masters a fresh installation starts with, made like their templates:
// the name master and the finish-list file that the system defaults name,
// each kept in the share folder the lists of its kind show.
const QString kDefaultNameMaster = QStringLiteral("Q80_名称ﾏｽﾀｰ");
const QString kDefaultFinishList = QStringLiteral("Q80_仕上ﾘｽﾄﾌｧｲﾙ");

struct DefaultMaster {
    QString database;
    const char16_t* like;
    QString folder; // below TEV8SVQZ/QZ of the share
    QString kind;   // the folder kind of the attached-database record
};

const std::vector<DefaultMaster>& defaultMasters()
{
    static const std::vector<DefaultMaster> list = {
        {kDefaultNameMaster, schema::kNameMasterTemplate, QStringLiteral("MEI"), QStringLiteral("2")},
        {kDefaultFinishList, schema::kFinishListFileTemplate, QStringLiteral("LIST"), QStringLiteral("3")},
    };
    return list;
}

// The data file of a default master in its folder of the share; empty
// without a share.
QString defaultMasterFile(const QString& shareRoot, const DefaultMaster& m)
{
    if (shareRoot.isEmpty())
        return {};
    return mdlChgSQL::dataFileIn(QDir::cleanPath(shareRoot + QStringLiteral("/TEV8SVQZ/QZ/") + m.folder), m.database);
}

struct ToBuild {
    platform::db::DatabaseDef def;
    schema::DatabaseKind kind;
    const DefaultMaster* master = nullptr;
};

std::vector<ToBuild> installationDatabases()
{
    std::vector<ToBuild> r;
    for (const schema::SystemDatabase& d : schema::systemDatabases())
        if (isServerDatabase(d.def.name))
            r.push_back({d.def, d.kind});
    for (const DefaultMaster& m : defaultMasters())
        r.push_back({schema::databaseLike(m.like, m.database), schema::systemDatabase(m.like)->kind, &m});
    return r;
}

// The one row of the system defaults' option tables, naming the masters a
// new project takes, unless the installation already has one.
void writeDefaultOptions(Connection& kihon)
{
    if (kihon.scalar(QStringLiteral("SELECT COUNT(*) FROM オプション")).toInt() == 0)
        kihon.execute(QStringLiteral("INSERT INTO オプション (名称ﾏｽﾀｰ, 単位ﾏｽﾀｰ, 用途ﾏｽﾀｰ, 構造ﾏｽﾀｰ, 仕上ﾘｽﾄﾌｧｲﾙ, 科目設定, "
                                     "細目設定) VALUES (?, ?, ?, ?, ?, ?, 0)"),
                      {kDefaultNameMaster, QString::fromUtf16(schema::kUnitMaster), QString::fromUtf16(schema::kUseMaster),
                       QString::fromUtf16(schema::kStructureMaster), kDefaultFinishList,
                       QString::fromUtf16(schema::kCostItemSettings)});
    if (kihon.scalar(QStringLiteral("SELECT COUNT(*) FROM オプションＶ２")).toInt() == 0)
        kihon.execute(QStringLiteral("INSERT INTO オプションＶ２ (乗算記号指示) VALUES (0)"));
}

} // namespace

bool FirstStartNeeded(app::AppState& s, const QString& server)
{
    try {
        return !platform::db::databaseExists(mdlChgSQL::serverDatabaseSettings(s, server, mdlChgSQL::kKihonJohoDB));
    } catch (const std::exception&) {
        return false; // a server we cannot reach is not set up from here
    }
}

namespace {

// The sign-in window's server box starts on `server` when the user has
// chosen none yet (the window gives "(local)" as an empty name, so a user
// store without a choice would show an empty box).
void RememberServer(const QString& server)
{
    platform::UserStore store;
    if (store.getSetting(QStringLiteral("TEV8\\QZ"), QStringLiteral("ServerGroup"), QStringLiteral("SelectServer")).isEmpty())
        store.saveSetting(QStringLiteral("TEV8\\QZ"), QStringLiteral("ServerGroup"), QStringLiteral("SelectServer"), server);
}

} // namespace

void FillWorkstationCommon(const QString& serverDrive)
{
    platform::IniFile ini(platform::paths::profileFile(QStringLiteral("TEVQZ8.ini")));
    ini.load();
    bool changed = false;
    if (ini.value(QStringLiteral("Common"), QStringLiteral("ServerDrive")).value_or(QString()).isEmpty())
        changed |= ini.setValue(QStringLiteral("Common"), QStringLiteral("ServerDrive"), serverDrive);
    if (ini.value(QStringLiteral("Common"), QStringLiteral("ServerName")).value_or(QString()).isEmpty())
        changed |= ini.setValue(QStringLiteral("Common"), QStringLiteral("ServerName"), kEmbeddedServer);
    if (changed)
        ini.save();
}

QStringList SetUpServer(app::AppState& s, const QString& server, const QString& serverDrive, const QStringList& only)
{
    const QString shareRoot = serverDrive.isEmpty() ? QString() : platform::paths::fromWindows(serverDrive);
    QStringList built;
    for (const ToBuild& d : installationDatabases()) {
        if (!only.isEmpty() && !only.contains(d.def.name))
            continue;
        auto cs = mdlChgSQL::serverDatabaseSettings(s, server, d.def.name);
        if (platform::db::databaseExists(cs))
            continue;
        // A default master that has its place on the share is there already.
        if (d.master && QFileInfo::exists(defaultMasterFile(shareRoot, *d.master)))
            continue;
        cs.createIfMissing = true;
        platform::db::createDatabase(cs);
        try {
            auto c = Connection::open(cs);
            schema::createDatabase(*c, d.def, d.kind);
            c->close();
        } catch (...) {
            // A half-built database would pass for a good one next time.
            try {
                platform::db::dropDatabase(cs);
            } catch (...) {
            }
            throw;
        }
        built << d.def.name;
    }

    auto kihon = Connection::open(mdlChgSQL::serverDatabaseSettings(s, server, mdlChgSQL::kKihonJohoDB));
    if (kihon->execute(QStringLiteral("UPDATE 基本情報 SET ServerDrive = ?"), {serverDrive}) < 1)
        kihon->execute(QStringLiteral("INSERT INTO 基本情報 (キー, ServerDrive) VALUES (0, ?)"), {serverDrive});
    writeDefaultOptions(*kihon);
    PlaceDefaultMasters(s, server, shareRoot, *kihon);
    kihon->close();

    if (server == kEmbeddedServer)
        FillWorkstationCommon(serverDrive);
    RememberServer(server);
    return built;
}

QStringList PlaceDefaultMasters(app::AppState& s, const QString& server, const QString& shareRoot, Connection& kihon)
{
    QStringList placed;
    for (const DefaultMaster& m : defaultMasters()) {
        const QString file = defaultMasterFile(shareRoot, m);
        if (file.isEmpty())
            break;
        try {
            // The share's folders are made at the start and after the sign-in,
            // never here: a share that is not there is nothing to move into.
            if (app::IsRecorded(kihon, m.database) || !QFileInfo(QFileInfo(file).absolutePath()).isDir())
                continue;
            const auto cs = mdlChgSQL::serverDatabaseSettings(s, server, m.database);
            if (!platform::db::databaseExists(cs))
                continue;
            const bool moved = platform::db::adoptDatabase(cs, file, server);
            try {
                app::RecordAttached(kihon, m.database, server, app::StoredDataFile(shareRoot, file), m.kind);
            } catch (const platform::Error&) {
                // Another workstation recording it meanwhile is as good.
                if (app::IsRecorded(kihon, m.database))
                    continue;
                if (moved)
                    platform::db::unadoptDatabase(cs, file);
                throw;
            }
            placed << m.database;
        } catch (const platform::Error&) {
            // Left where it was: it still opens from there, and the next
            // sign-in tries again.
        }
    }
    return placed;
}

bool OfferFirstAdministrator(app::AppState& s, const QString& server)
{
    auto kihon = Connection::open(mdlChgSQL::serverDatabaseSettings(s, server, mdlChgSQL::kKihonJohoDB));
    if (kihon->scalar(QStringLiteral("SELECT COUNT(*) FROM ログイン")).toInt() > 0)
        return false;
    auto& ui = platform::Messages::current();
    QString name;
    for (;;) {
        const auto answer = ui.inputBox(QStringLiteral("管理者のＬＯＧＩＮ名を入力して下さい。"), kTitle);
        if (!answer || answer->trimmed().isEmpty())
            return false; // declined: asked again at the next start
        name = answer->trimmed();
        if (platform::cp932::byteLength(name) <= 20)
            break;
        ui.msgBox(QStringLiteral("ＬＯＧＩＮ名は20ﾊﾞｲﾄ以内で入力して下さい。"), platform::mb::Exclamation, kTitle);
    }
    // The password is typed hidden, so it is asked twice: a slip of the
    // only administrator's password would lock everybody out.
    QString password;
    for (;;) {
        const auto answer = ui.maskedInputBox(QStringLiteral("ﾊﾟｽﾜｰﾄﾞを入力して下さい。(10文字以内)"), kTitle);
        if (!answer)
            return false;
        password = answer->trimmed();
        if (password.size() > 10) {
            ui.msgBox(QStringLiteral("ﾊﾟｽﾜｰﾄﾞは10文字以内で入力して下さい。"), platform::mb::Exclamation, kTitle);
            continue;
        }
        const auto again = ui.maskedInputBox(QStringLiteral("確認のため、もう一度ﾊﾟｽﾜｰﾄﾞを入力して下さい。"), kTitle);
        if (!again)
            return false;
        if (again->trimmed() == password)
            break;
        ui.msgBox(QStringLiteral("パスワードが正しくありません。再度入力してください。"), platform::mb::Critical, kTitle);
    }
    kihon->execute(QStringLiteral("INSERT INTO ログイン (ユーザー名, PASSWORD, 権限, 権限２, 使用状況) VALUES (?, ?, 1, ?, '')"),
                   {name, schema::hashPassword(password), QStringLiteral("11111").leftJustified(20, QLatin1Char(' '))});
    kihon->close();
    // The sign-in that follows offers the login just made as the last one.
    signin::SaveReg_User(name);
    return true;
}

QStringList WorkstationFolders()
{
    QStringList out{platform::paths::windowsFolder()};
    for (const char* f : {"QZ/SYSTEM", "QZ/TEMP", "QZ/TEMP2", "QZ/GIF", "QZ/TEVCAD", "QZ/BIM/INI", "QZ/MST"})
        out << platform::paths::workstationPath(QString::fromLatin1(f));
    return out;
}

QStringList ShareFolders(const QString& shareRoot)
{
    if (shareRoot.isEmpty())
        return {};
    const QString qz = QDir::cleanPath(shareRoot) + QStringLiteral("/TEV8SVQZ/QZ");
    QStringList out{qz};
    for (const char* f : {"DATA", "TRASH", "TEMP", "TEMP/LOG", "PRINT", "CALC", "MEI", "DB", "LIST", "MST", "QZDRW", "QZSHOT"})
        out << qz + QLatin1Char('/') + QString::fromLatin1(f);
    return out;
}

QStringList MakeFolders(const QStringList& folders)
{
    QStringList failed;
    for (const QString& f : folders)
        if (!QDir().mkpath(f))
            failed << f;
    return failed;
}

namespace {

// Makes the folders and names in one box those that could not be made.
void makeFoldersOrSay(const QStringList& folders)
{
    const QStringList failed = MakeFolders(folders);
    if (failed.isEmpty())
        return;
    QStringList shown;
    for (const QString& f : failed)
        shown << QStringLiteral("'") + platform::paths::shown(f, true) + QStringLiteral("'");
    platform::msgBox(QStringLiteral("フォルダ ") + shown.join(QStringLiteral("、")) + QStringLiteral(" を作成できません。"),
                     platform::mb::Critical, kTitle);
}

} // namespace

void SweepWorkstation()
{
    platform::paths::removeLeftWorkFiles(platform::paths::workstationPath(), false);
}

void PrepareShare(const QString& shareRoot, bool exclusive)
{
    if (shareRoot.isEmpty())
        return;
    makeFoldersOrSay(ShareFolders(shareRoot));
    // What a writer with a journal record set aside waits for the record's
    // recovery, which runs before the share is used (projects/file_journal).
    platform::paths::removeLeftWorkFiles(QDir::cleanPath(shareRoot) + QStringLiteral("/TEV8SVQZ"), exclusive,
                                         platform::paths::journalOwners(shareRoot));
}

void PrepareSignedInShare(const app::AppState& s)
{
    const QString embedded = platform::paths::shareRoot(kEmbeddedServer);
    if (s.shareRoot.isEmpty() || QDir::cleanPath(s.shareRoot) == QDir::cleanPath(embedded))
        return;
    PrepareShare(s.shareRoot, false);
}

int ProtectDataRoot()
{
    const QString root = platform::paths::dataRoot();
    if (platform::filemodes::applyCreationMask(root))
        return 0; // a group's root stays the group's
    int changed = 0;
    for (const QString& folder : {root, platform::paths::configRoot()}) {
        const int n = platform::filemodes::tighten(folder);
        if (n > 0)
            func::WriteDayLog(QStringLiteral("%1 の読み書きを所有者だけにしました (%2 件)。").arg(folder).arg(n));
        changed += n;
    }
    return changed;
}

void ProtectSignedInShare(const app::AppState& s)
{
    const QString root = QDir::cleanPath(platform::paths::dataRoot());
    const QString share = QDir::cleanPath(s.shareRoot);
    if (s.shareRoot.isEmpty() || share == root || share.startsWith(root + QLatin1Char('/')))
        return;
    if (platform::filemodes::isGroupShared(share))
        platform::filemodes::applyCreationMask(share);
}

void RunFirstStart(app::AppState& s)
{
    makeFoldersOrSay(WorkstationFolders());
    SweepWorkstation();
    const QString shareRoot = platform::paths::shareRoot(kEmbeddedServer);
    PrepareShare(shareRoot, true);
    // The embedded server's share: the data root, or the ShareRoot that
    // servers.ini gives it.
    const QString serverDrive = QDir::cleanPath(shareRoot) + QLatin1Char('/');
    try {
        if (FirstStartNeeded(s))
            SetUpServer(s, kEmbeddedServer, serverDrive);
        if (!FirstStartNeeded(s)) {
            // A workstation joining a server another one set up, or a
            // user of this one whose settings are new.
            FillWorkstationCommon(serverDrive);
            RememberServer(kEmbeddedServer);
            OfferFirstAdministrator(s);
        }
    } catch (const std::exception& e) {
        platform::msgBox(QStringLiteral("初期設定に失敗しました。") + QStringLiteral("\r\n") + QString::fromUtf8(e.what()),
                         platform::mb::Critical, kTitle);
    }
}

} // namespace StartMain
