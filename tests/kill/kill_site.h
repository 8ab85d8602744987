#pragma once
// One server with its share for the kill tests: the basic-information
// tables, the share's folders, projects made from a data file, attached and
// registered; the state a signed-in program works on. The test makes it
// (owner); the child process it kills opens the same databases and share.
#include "app/appstate.h"
#include "app/schema/databases.h"
#include "app/schema/system_tables.h"
#include "platform/db/attach.h"
#include "platform/paths.h"
#include "projects/project_files.h"
#include "support/dbtest.h"

#include <QDir>
#include <QFileInfo>
#include <map>

namespace killtest {

using platform::Value;
using platform::db::Backend;
using platform::db::Connection;

struct Site {
    Backend backend;
    QString dir, prefix, share;
    bool owner;
    app::AppState st;
    std::unique_ptr<Connection> sys;

    platform::db::ConnectionSettings settings(const QString& db) const
    {
        return testsupport::settingsForDatabase(backend, dir, prefix, db);
    }
    static QString basicInfo() { return QString::fromUtf16(schema::kBasicInfoDatabase); }
    QString qz(const QString& sub = {}) const
    {
        return share + QStringLiteral("/TEV8SVQZ/QZ/") + (sub.isEmpty() ? QString() : sub + QLatin1Char('/'));
    }

    Site(Backend b, QString base, QString namePrefix, bool makeIt)
        : backend(b), dir(std::move(base)), prefix(std::move(namePrefix)), owner(makeIt)
    {
        share = dir + QStringLiteral("/share");
        if (owner) {
            QDir().mkpath(dir);
            const auto cs = settings(basicInfo());
            try {
                platform::db::dropDatabase(cs);
            } catch (...) {
            }
            platform::db::createDatabase(cs);
            sys = Connection::open(cs);
            for (const auto& t : schema::basicInfoSystemTables())
                sys->createTable(t);
        } else {
            sys = Connection::open(settings(basicInfo()));
        }
        st.cnSystem = sys.get();
        st.loginName = QStringLiteral("田中");
        st.userKengen = QStringLiteral("11111"); // every right
        st.shareRoot = share;
        st.bukkenFolder = QStringLiteral("TEV8SVQZ\\QZ\\DATA\\");
        st.serverName = b == Backend::Sqlite ? QStringLiteral("(local)") : QStringLiteral("pgtest");
        st.connTimeout = 30;
        st.resolveDatabase = [this](const QString&, const QString& db) { return settings(db); };
        st.openDatabase = [this](const QString& db) {
            if (auto f = projects::attachedFile(st, db))
                return Connection::open(projects::settingsFor(st, db, *f));
            return Connection::open(settings(db));
        };
        projects::InstallAttachedDatabases(st);
    }
    ~Site()
    {
        if (!owner || !sys)
            return;
        dropAttached();
        sys.reset();
        if (backend == Backend::Postgres)
            try {
                platform::db::dropDatabase(settings(basicInfo()));
            } catch (...) {
            }
    }

    QStringList attachedNames()
    {
        QStringList out;
        auto rs = sys->query(QStringLiteral("SELECT ﾃﾞｰﾀﾍﾞｰｽ名 FROM ｱﾀｯﾁDB"));
        for (; !rs->eof(); rs->moveNext())
            out << rs->value(0).toText();
        return out;
    }
    // The names of the projects and the master the tests make.
    static QStringList databaseNames()
    {
        QStringList out;
        for (const char* n : {"Q80_元", "Q80_複", "Q80_新", "Q80_読", "Q80_単位ﾏｽﾀｰ"})
            out << QString::fromUtf8(n);
        return out;
    }
    // The schemas of the projects and masters on PostgreSQL, whether recorded or not.
    void dropAttached()
    {
        if (backend != Backend::Postgres)
            return;
        QStringList names = attachedNames() + databaseNames();
        for (const QString& n : names)
            try {
                platform::db::dropDatabase(settings(n));
            } catch (...) {
            }
    }

    // An empty share and register.
    void reset()
    {
        dropAttached();
        for (const char* t : {"DATATBL", "ｱﾀｯﾁDB", "排他制御"})
            sys->execute(QStringLiteral("DELETE FROM ") + QString::fromUtf8(t));
        QDir(share).removeRecursively();
        for (const char* f : {"DATA/sub", "MST", "MEI", "LIST", "TEMP", "TRASH", "PRINT", "QZDRW", "QZSHOT", "DB"})
            QDir().mkpath(qz(QString::fromUtf8(f)));
        QDir().mkpath(platform::paths::workstationPath(QStringLiteral("QZ/TEMP")));
        st.bukkenFolder = QStringLiteral("TEV8SVQZ\\QZ\\DATA\\");
    }

    // A project data file whose job name is `job`, in `folder` (default DATA).
    QString makeFile(const QString& name, const QString& job, const QString& folder = {})
    {
        const QString db = projects::kProjectPrefix + name;
        const QString file = (folder.isEmpty() ? qz(QStringLiteral("DATA")) : folder) + db + QStringLiteral(".MDF");
        platform::db::ConnectionSettings cs;
        cs.backend = Backend::Sqlite;
        cs.file = file;
        cs.database = db;
        platform::db::createDatabase(cs);
        {
            auto c = Connection::open(cs);
            const auto& def = schema::systemDatabase(schema::kProjectTemplate)->def;
            c->createTable(*def.table(u"バージョン"));
            c->createTable(*def.table(u"O_共通概要A11"));
            c->execute(QStringLiteral("INSERT INTO バージョン (キー, 作成メジャー, チェック計算フラグ) VALUES (1, 8, 0)"));
            c->execute(QStringLiteral("INSERT INTO O_共通概要A11 (区分, 連番, 枝番, 工事名称) VALUES ('A1', 1, 0, ?)"), {job});
        }
        platform::db::releaseSqliteFile(file);
        return file;
    }
    // The same, attached and registered in the current folder.
    void makeProject(const QString& name, const QString& job)
    {
        makeFile(name, job);
        if (projects::DB_Attach(st, projects::kProjectPrefix + name, projects::kKindProject))
            throw platform::Error(0, QStringLiteral("attach failed: ") + name);
        sys->execute(QStringLiteral("INSERT INTO DATATBL (物件名, 更新日付, 物件フォルダ) VALUES (?, '2024/01/01', ?)"),
                     {name, st.bukkenFolder});
    }

    // The same as a master of MST, attached (a master has no register row).
    void makeMaster(const QString& name, const QString& job)
    {
        makeFile(name, job, qz(QStringLiteral("MST")));
        if (projects::DB_Attach(st, projects::kProjectPrefix + name, projects::kKindMst))
            throw platform::Error(0, QStringLiteral("attach failed: ") + name);
    }

    // The job name stored in an attached project; "" when it does not open.
    QString jobName(const QString& name)
    {
        try {
            auto c = st.openDatabase(projects::kProjectPrefix + name);
            return c->scalar(QStringLiteral("SELECT 工事名称 FROM O_共通概要A11")).toText();
        } catch (const platform::Error&) {
            return {};
        }
    }
};

} // namespace killtest
