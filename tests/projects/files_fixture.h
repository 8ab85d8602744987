#pragma once
// A signed-in program over a throw-away project share for the project file
// operations: the basic-information tables (locks, register, attached
// databases) on the backend under test, the share's folders in a temporary
// folder, scripted message boxes, and small projects made from a data file.
#include "app/appstate.h"
#include "app/schema/databases.h"
#include "app/schema/system_tables.h"
#include "platform/db/attach.h"
#include "platform/messages.h"
#include "projects/project_files.h"
#include "support/dbtest.h"

#include <QDir>
#include <QFile>
#include <map>

namespace filestest {

using platform::Value;
using platform::db::Backend;
using platform::db::Connection;

class FilesTest : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        sys_ = newDatabase(QString::fromUtf16(schema::kBasicInfoDatabase));
        makeBasicInfo();
        useShare();
    }
    // The share's folders and the signed-in program over the basic
    // information of sys_.
    void useShare()
    {
        share_ = QDir(tempPath()).filePath(QStringLiteral("share"));
        for (const char* f : {"DATA", "MST", "MEI", "LIST", "TEMP", "TRASH", "PRINT", "QZDRW", "QZSHOT", "DB"})
            QDir().mkpath(share_ + QStringLiteral("/TEV8SVQZ/QZ/") + QLatin1String(f));
        s_.cnSystem = sys_.get();
        s_.loginName = QStringLiteral("田中");
        s_.userKengen = QStringLiteral("11111"); // an administrator with every right
        s_.shareRoot = share_;
        s_.bukkenFolder = QStringLiteral("TEV8SVQZ\\QZ\\DATA\\");
        s_.serverName = backend() == Backend::Sqlite ? QStringLiteral("(local)") : QStringLiteral("pgtest");
        s_.connTimeout = 30;
        s_.resolveDatabase = [this](const QString&, const QString& db) { return settingsOf(db); };
        s_.openDatabase = [this](const QString& db) {
            // A server's database goes by its name alone, with the settings
            // the program opens it with (the record of attached databases
            // names files, which only SQLite opens).
            if (backend() == Backend::Postgres)
                return Connection::open(projects::settingsFor(s_, db, QString()));
            if (auto f = projects::attachedFile(s_, db))
                return Connection::open(projects::settingsFor(s_, db, *f));
            return Connection::open(settingsOf(db));
        };
        projects::InstallAttachedDatabases(s_);
        messages_ = std::make_shared<platform::ScriptedMessages>();
        platform::Messages::install(messages_);
    }

    void TearDown() override
    {
        platform::Messages::install(nullptr);
        // The databases made by attaching and under their own names go with
        // the test's files and server database.
        sys_.reset();
        DbTest::TearDown();
    }

    // The locks, the register and the record of attached databases; a
    // fixture that needs the whole basic information builds it here.
    virtual void makeBasicInfo()
    {
        for (const auto& t : schema::basicInfoSystemTables())
            sys_->createTable(t);
    }

    // A database made under exactly `name` (on PostgreSQL the test's
    // databases otherwise carry its prefix, which a statement naming another
    // database cannot know), dropped with the test.
    std::unique_ptr<Connection> newNamedDatabase(const QString& name)
    {
        platform::db::ConnectionSettings cs = settingsFor(name);
        cs.database = name;
        try {
            platform::db::dropDatabase(cs); // left by a test that crashed
        } catch (...) {
        }
        platform::db::createDatabase(cs);
        named_[name] = cs;
        return Connection::open(cs);
    }
    // A database made by newNamedDatabase in a state this test copied (see
    // support/made_once.h), known under its name again.
    void knowNamedDatabase(const QString& name)
    {
        platform::db::ConnectionSettings cs = settingsFor(name);
        cs.database = name;
        named_[name] = cs;
    }
    platform::db::ConnectionSettings settingsOf(const QString& db)
    {
        const auto it = named_.find(db);
        return it != named_.end() ? it->second : settingsFor(db);
    }

    // The data file an attached database lives in, else the one of the current folder.
    QString fileOf(const QString& db)
    {
        if (auto f = projects::attachedFile(s_, db))
            return *f;
        return projects::dataFileOf(s_, db, projects::kKindProject);
    }
    QString dataFolder(const QString& sub = {}) const
    {
        return share_ + QStringLiteral("/TEV8SVQZ/QZ/DATA/") + (sub.isEmpty() ? QString() : sub + QLatin1Char('/'));
    }

    // A small project file in the current folder: the job-data table with one
    // row naming it, and a table with a counter; attached when asked.
    void makeProjectFile(const QString& name, bool attach = true, const QString& folder = {})
    {
        const QString db = projects::kProjectPrefix + name;
        const QString file = (folder.isEmpty() ? dataFolder() : folder) + db + QStringLiteral(".MDF");
        platform::db::ConnectionSettings cs;
        cs.backend = Backend::Sqlite;
        cs.file = file;
        cs.database = db;
        platform::db::createDatabase(cs);
        {
            auto c = Connection::open(cs);
            const auto& def = schema::systemDatabase(schema::kProjectTemplate)->def;
            c->createTable(*def.table(u"O_共通概要A11"));
            c->createTable(schema::lockTable()); // a table no project has
            c->execute(QStringLiteral("INSERT INTO O_共通概要A11 (区分, 連番, 枝番, 工事名称) VALUES ('A1', 1, 0, ?)"), {name});
            c->execute(QStringLiteral("INSERT INTO 排他制御 (ユーザー名, 工事名称, 排他区分) VALUES ('x', ?, '99')"), {name});
        }
        platform::db::releaseSqliteFile(file);
        if (attach) {
            ASSERT_FALSE(projects::DB_Attach(s_, db, projects::kKindProject)) << name.toStdString();
        }
    }

    // The job name stored in an attached project; "" when it cannot be opened.
    QString jobName(const QString& name)
    {
        try {
            auto c = s_.openDatabase(projects::kProjectPrefix + name);
            return c->scalar(QStringLiteral("SELECT 工事名称 FROM O_共通概要A11")).toText();
        } catch (const platform::Error&) {
            return {};
        }
    }

    bool attached(const QString& name) { return projects::attachedFile(s_, projects::kProjectPrefix + name).has_value(); }

    std::unique_ptr<Connection> sys_;
    std::map<QString, platform::db::ConnectionSettings> named_;
    QString share_;
    app::AppState s_;
    std::shared_ptr<platform::ScriptedMessages> messages_;
};

} // namespace filestest
