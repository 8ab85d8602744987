// Project archives through the real file layer (attach, detach, the
// project-tree search and the register): a save and read on one backend
// replaces the project that is there (seen by another session, at every
// step, as it was, absent or as read; a failed attach puts it back), and an
// archive written on one backend reads back on the other with every row as
// it was.
#include "app/appstate.h"
#include "app/schema/databases.h"
#include "app/schema/system_tables.h"
#include "platform/db/attach.h"
#include "platform/messages.h"
#include "platform/test_data_root.h"
#include "projects/compressed_read.h"
#include "projects/compressed_save.h"
#include "projects/file_journal.h"
#include "projects/project_files.h"
#include "support/dbtest.h"

#include <QDir>
#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>

namespace archive_backends_test {

using platform::Value;
using platform::db::Backend;
using platform::db::Connection;
namespace mb = platform::mb;

namespace {

const QString kName = QStringLiteral("現場A");
const QString kDb = QStringLiteral("Q80_現場A");

// One server with its share: the basic-information tables, a user folder,
// attached databases found through their record.
struct Site {
    Backend backend;
    QString dir, prefix, share;
    app::AppState st;
    std::unique_ptr<Connection> sys;

    platform::db::ConnectionSettings settings(const QString& db) const
    {
        return testsupport::settingsForDatabase(backend, dir, prefix, db);
    }
    QString userFolder() const { return share + QStringLiteral("/TEV8SVQZ/QZ/DATA/u1/"); }

    Site(Backend b, const QString& base, const QString& namePrefix) : backend(b), dir(base), prefix(namePrefix)
    {
        QDir().mkpath(dir);
        share = dir + QStringLiteral("/share");
        for (const char* f : {"DATA/u1", "MST", "MEI", "LIST", "TEMP"})
            QDir().mkpath(share + QStringLiteral("/TEV8SVQZ/QZ/") + QLatin1String(f));
        const auto cs = settings(QString::fromUtf16(schema::kBasicInfoDatabase));
        platform::db::createDatabase(cs);
        sys = Connection::open(cs);
        for (const auto& t : schema::basicInfoSystemTables())
            sys->createTable(t);
        st.cnSystem = sys.get();
        st.loginName = QStringLiteral("user1");
        st.userKengen = QStringLiteral("11111"); // every right
        st.shareRoot = share;
        st.bukkenFolder = QStringLiteral("TEV8SVQZ\\QZ\\DATA\\u1\\");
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
        if (!sys)
            return;
        QStringList dbs;
        try {
            auto rs = sys->query(QStringLiteral("SELECT ﾃﾞｰﾀﾍﾞｰｽ名 FROM ｱﾀｯﾁDB"));
            for (; !rs->eof(); rs->moveNext())
                dbs << rs->value(0).toText();
        } catch (...) {
        }
        sys.reset();
        if (backend != Backend::Postgres)
            return;
        dbs << QString::fromUtf16(schema::kBasicInfoDatabase);
        for (const QString& db : dbs)
            try {
                platform::db::dropDatabase(settings(db));
            } catch (...) {
            }
    }

    // A project of two tables with texts, numbers and Nulls, attached, with
    // its register row.
    void makeProject()
    {
        const QString file = userFolder() + kDb + QStringLiteral(".MDF");
        platform::db::ConnectionSettings cs;
        cs.backend = Backend::Sqlite;
        cs.file = file;
        cs.database = kDb;
        platform::db::createDatabase(cs);
        {
            auto c = Connection::open(cs);
            const auto& def = schema::systemDatabase(schema::kProjectTemplate)->def;
            c->createTable(*def.table(u"バージョン"));
            c->createTable(*def.table(u"O_共通概要A11"));
            c->execute(QStringLiteral("INSERT INTO バージョン (キー, 作成メジャー, チェック計算フラグ, PS, DBVer) VALUES (1, 8, 3, ?, 120)"),
                       {Value(QStringLiteral("8.0.1"))});
            for (int i = 1; i <= 3; ++i)
                c->execute(QStringLiteral("INSERT INTO O_共通概要A11 (区分, 連番, 枝番, 工事名称, 戸数, 排他区分) VALUES ('A1', ?, 0, ?, ?, ?)"),
                           {Value(i), Value(QStringLiteral("工事「%1」's").arg(i)), i == 2 ? Value::null() : Value(QString::number(i * 10)),
                            i == 3 ? Value::null() : Value(i)});
        }
        platform::db::releaseSqliteFile(file);
        ASSERT_FALSE(projects::DB_Attach(st, kDb, projects::kKindProject));
        sys->execute(QStringLiteral("INSERT INTO DATATBL (物件名, 物件フォルダ, 物件管理番号, 背景色, 備考) VALUES (?, ?, ?, ?, ?)"),
                     {Value(kName), Value(st.bukkenFolder), Value(QStringLiteral("12-3")), Value(255),
                      Value(QStringLiteral("一行目\r\n二行目"))});
    }

    // The databases of the site on the server under an aside name (none on SQLite).
    QStringList asides()
    {
        return backend == Backend::Postgres ? testsupport::serverDatabaseNames(*sys, prefix, QStringLiteral("~")) : QStringList();
    }

    // Every row of the project as text, table by table; empty when it cannot be opened.
    QStringList rows()
    {
        QStringList out;
        try {
            auto c = st.openDatabase(kDb);
            for (const char* sql : {"SELECT * FROM バージョン ORDER BY キー", "SELECT * FROM O_共通概要A11 ORDER BY 連番"}) {
                const auto r = c->query(QString::fromUtf8(sql))->getRows();
                for (int row = 0; row < r.rowCount; ++row) {
                    QStringList cells;
                    for (int f = 0; f < r.fieldCount; ++f)
                        cells << (r.at(f, row).isNull() ? QStringLiteral("<null>") : r.at(f, row).toDisplayText());
                    out << cells.join(QLatin1Char('|'));
                }
            }
        } catch (const platform::Error&) {
        }
        return out;
    }

    QStringList registerRow()
    {
        auto rs = sys->query(QStringLiteral("SELECT 物件フォルダ, 物件管理番号, 背景色, 備考 FROM DATATBL WHERE 物件名 = ?"), {Value(kName)});
        QStringList out;
        for (; !rs->eof(); rs->moveNext())
            for (int i = 0; i < 4; ++i)
                out << rs->value(i).toDisplayText();
        return out;
    }
};

class ArchiveBackends : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        platform::Messages::install(msgs);
    }
    void TearDown() override
    {
        host.reset();
        platform::Messages::install(nullptr);
        DbTest::TearDown();
    }
    std::unique_ptr<Site> site(Backend b, const QString& tag)
    {
        return std::make_unique<Site>(b, tempPath() + QLatin1Char('/') + tag, prefix() + tag);
    }
    // The program's own host working on `s`.
    void useSite(Site& s) { host = std::make_unique<archives::FileLayerHost>(s.st); }
    archives::Outcome save(Site& s, const QString& dest)
    {
        useSite(s);
        archives::DatabaseSave d{archives::kKindProject, projects::dataFileOf(s.st, kDb, projects::kKindProject), kDb, dest,
                                 kName, true};
        return archives::saveDatabase(*host, d);
    }
    QString texts() const
    {
        QStringList t;
        for (const auto& c : msgs->calls())
            t << c.text;
        return t.join(QLatin1Char('|'));
    }

    TestDataRoot root;
    std::shared_ptr<platform::ScriptedMessages> msgs = std::make_shared<platform::ScriptedMessages>();
    std::unique_ptr<archives::FileLayerHost> host;
};

// The program's host whose next `failAttaches` attaches fail without a try.
class FailingAttachHost : public archives::FileLayerHost {
public:
    using FileLayerHost::FileLayerHost;
    bool attach(const QString& database, const QString& kind) override
    {
        if (failAttaches > 0) {
            --failAttaches;
            return true;
        }
        return FileLayerHost::attach(database, kind);
    }
    int failAttaches = 0;
};

// What runs at every step of the file journal while it is set.
std::function<void()>& atEveryStep()
{
    static std::function<void()> f;
    return f;
}

} // namespace

// Saved, changed, and read back over itself: the saved rows return, the
// project is attached again and keeps one register row; no work files stay.
TEST_P(ArchiveBackends, ReadBackReplacesTheProjectThatIsThere)
{
    auto a = site(backend(), QStringLiteral("a"));
    a->makeProject();
    const QStringList saved = a->rows();
    ASSERT_EQ(saved.size(), 4);
    const QString usb = tempPath() + QStringLiteral("/usb/");
    QDir().mkpath(usb);
    ASSERT_EQ(save(*a, usb), archives::Outcome::Saved) << texts().toStdString();
    EXPECT_EQ(a->rows(), saved); // attached again after the copy
    EXPECT_TRUE(QDir(archives::localWorkFolder()).isEmpty());

    a->st.openDatabase(kDb)->execute(QStringLiteral("UPDATE O_共通概要A11 SET 工事名称 = '変更後'"));
    ASSERT_NE(a->rows(), saved);
    msgs->clear();
    msgs->answer(mb::Yes); // replace the project that is there
    ASSERT_EQ(archives::readProject(*host, usb + kDb + QStringLiteral(".001")), archives::Outcome::Saved) << texts().toStdString();
    EXPECT_EQ(a->rows(), saved);
    EXPECT_TRUE(projects::attachedFile(a->st, kDb).has_value());
    EXPECT_EQ(a->registerRow(), (QStringList{QStringLiteral("TEV8SVQZ\\QZ\\DATA\\u1\\"), QStringLiteral("12-3"),
                                              QStringLiteral("255"), QStringLiteral("一行目\r\n二行目")}));
    EXPECT_TRUE(QDir(a->share + QStringLiteral("/TEV8SVQZ/QZ/TEMP")).isEmpty());
}

// Read over the project that is there: another session opening it at any
// step finds it as it was, absent, or as read, never part of either; the
// read leaves nothing aside on the server. A read whose attach fails puts
// the project back as it was, attached, with nothing aside.
TEST_P(ArchiveBackends, AReadOverTheProjectIsSeenOldAbsentOrNewAndAFailedOnePutsItBack)
{
    auto a = site(backend(), QStringLiteral("a"));
    a->makeProject();
    const QStringList saved = a->rows();
    const QString usb = tempPath() + QStringLiteral("/usb/");
    QDir().mkpath(usb);
    ASSERT_EQ(save(*a, usb), archives::Outcome::Saved) << texts().toStdString();
    a->st.openDatabase(kDb)->execute(QStringLiteral("UPDATE O_共通概要A11 SET 工事名称 = '変更後'"));
    const QStringList changed = a->rows();
    ASSERT_NE(changed, saved);

    FailingAttachHost failing(a->st);
    failing.failAttaches = 1;
    msgs->clear();
    msgs->answer(mb::Yes);
    EXPECT_EQ(archives::readProject(failing, usb + kDb + QStringLiteral(".001")), archives::Outcome::Failed);
    EXPECT_EQ(a->rows(), changed);
    EXPECT_TRUE(projects::attachedFile(a->st, kDb).has_value());
    EXPECT_TRUE(a->asides().isEmpty()) << a->asides().join(QLatin1Char(' ')).toStdString();

    int steps = 0;
    QStringList seen;
    atEveryStep() = [&] {
        ++steps;
        const QStringList now = a->rows();
        if (now != changed && now != saved && !now.isEmpty())
            seen << now.join(QLatin1Char(' '));
    };
    projects::SetStepHook([](const QString&, int) { atEveryStep()(); });
    msgs->clear();
    msgs->answer(mb::Yes);
    const auto outcome = archives::readProject(failing, usb + kDb + QStringLiteral(".001"));
    projects::SetStepHook(nullptr);
    atEveryStep() = nullptr;
    ASSERT_EQ(outcome, archives::Outcome::Saved) << texts().toStdString();
    EXPECT_GT(steps, 3);
    EXPECT_TRUE(seen.isEmpty()) << seen.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(a->rows(), saved);
    EXPECT_TRUE(projects::attachedFile(a->st, kDb).has_value());
    EXPECT_TRUE(a->asides().isEmpty()) << a->asides().join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(QDir(a->share + QStringLiteral("/TEV8SVQZ/QZ/TEMP")).isEmpty());
}

// Written on this backend, read on the other one: the rows and the
// register values arrive as they were, the project attached there.
TEST_P(ArchiveBackends, ArchiveReadsBackOnTheOtherBackend)
{
    if (testsupport::testPgConninfo().isEmpty()) {
        if (qEnvironmentVariable("CI") == QLatin1String("true")) {
            FAIL() << "TEV_TEST_PG is not set";
        }
        GTEST_SKIP() << "TEV_TEST_PG not set";
    }
    const Backend other = backend() == Backend::Sqlite ? Backend::Postgres : Backend::Sqlite;
    auto from = site(backend(), QStringLiteral("from"));
    auto to = site(other, QStringLiteral("to"));
    from->makeProject();
    const QStringList saved = from->rows();
    const QString usb = tempPath() + QStringLiteral("/usb/");
    QDir().mkpath(usb);
    ASSERT_EQ(save(*from, usb), archives::Outcome::Saved) << texts().toStdString();

    useSite(*to);
    msgs->clear();
    ASSERT_EQ(archives::readProject(*host, usb + kDb + QStringLiteral(".001")), archives::Outcome::Saved) << texts().toStdString();
    EXPECT_EQ(to->rows(), saved);
    EXPECT_TRUE(projects::attachedFile(to->st, kDb).has_value());
    EXPECT_EQ(to->registerRow(), (QStringList{QStringLiteral("TEV8SVQZ\\QZ\\DATA\\u1\\"), QStringLiteral("12-3"),
                                               QStringLiteral("255"), QStringLiteral("一行目\r\n二行目")}));
    EXPECT_EQ(from->rows(), saved);
}

TEV_DB_TEST_SUITE(ArchiveBackends);

} // namespace archive_backends_test
