// Databases made once and copied: a copy holds exactly what building the
// database from its schema data gives (every database of the system, on both
// backends), copies of one made-once database share no rows, and schema data
// that changed is built again rather than copied from what was made before;
// a fixture's own tables made once reach each test without another's rows.
#include "app/schema/databases.h"
#include "support/dbtest.h"
#include "support/made_once.h"
#include "support/schema_check.h"
#include "support/scoped_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/file.h>

namespace schema_copies_test {

using namespace schema;
using platform::db::Backend;
using platform::db::Connection;
using platform::db::SqlType;
using platform::db::TableDef;
using testsupport::databaseImage;
using testsupport::madeOnceStore;

namespace {

// Copies of templates: the code classes delivered with every project, and
// what copies of one template share.
class TemplateCopies : public testsupport::DbTest {
protected:
    // Rows of the code classes (delivered with every project) as "区分 区分名".
    static QStringList classes(Connection& c)
    {
        QStringList out;
        for (auto rs = c.query(QStringLiteral("SELECT 区分, 区分名 FROM ｺｰﾄﾞ分類ﾃｰﾌﾞﾙ ORDER BY 区分")); !rs->eof(); rs->moveNext())
            out << rs->value(0).toText().trimmed() + u' ' + rs->value(1).toText().trimmed();
        return out;
    }
    static void addClass(Connection& c, const char* code, const char* name)
    {
        c.execute(QStringLiteral("INSERT INTO ｺｰﾄﾞ分類ﾃｰﾌﾞﾙ (区分, 区分名, 出力順) VALUES (?, ?, 99)"),
                  {QString::fromUtf8(code), QString::fromUtf8(name)});
    }
    // This test and another one copy the made-once project: what one writes
    // the other never sees, nor does a test that copies it afterwards; a
    // second project of the same test is a database of its own too. On
    // PostgreSQL the other test's server database is a copy of `from` (the
    // run's template when empty), the template this test's own came from.
    void expectCopiesShareNoRows(const QByteArray& from);
};

class SchemaCopies : public TemplateCopies {};

} // namespace

void TemplateCopies::expectCopiesShareNoRows(const QByteArray& from)
{
    const DatabaseDef def = databaseLike(kProjectTemplate, QStringLiteral("Q80_物件"));
    // The other test: on SQLite files of its own, on PostgreSQL a server
    // database of its own copied from the same template.
    const QByteArray server = testsupport::testPgConninfo().toUtf8();
    QTemporaryDir otherDir;
    QByteArray otherServerDatabase;
    const auto startOther = [&] {
        if (backend() == Backend::Postgres)
            otherServerDatabase = testsupport::createPgTestDatabase(server, from);
    };
    const auto endOther = [&] {
        if (backend() == Backend::Postgres)
            testsupport::dropPgTestDatabase(server, otherServerDatabase);
        else
            QDir(otherDir.path()).removeRecursively();
    };
    const auto otherProject = [&] {
        platform::db::ConnectionSettings s =
            testsupport::settingsForDatabase(backend(), otherDir.path(), QStringLiteral("other_"), def.name);
        if (backend() == Backend::Postgres)
            s.serverDatabase = QString::fromLatin1(otherServerDatabase);
        platform::db::createDatabase(s);
        auto c = Connection::open(s);
        createDatabase(*c, def);
        return c;
    };

    startOther();
    auto mine = newDatabase(def.name);
    createDatabase(*mine, def);
    auto theirs = otherProject();
    const QStringList shipped = classes(*mine);
    ASSERT_FALSE(shipped.isEmpty());
    EXPECT_EQ(classes(*theirs), shipped);

    addClass(*mine, "X", "私の区分");
    addClass(*theirs, "Y", "他の区分");
    EXPECT_EQ(classes(*mine), shipped + QStringList{QStringLiteral("X 私の区分")});
    EXPECT_EQ(classes(*theirs), shipped + QStringList{QStringLiteral("Y 他の区分")});

    // A second project of this test.
    auto second = newDatabase(QStringLiteral("Q80_物件2"));
    createDatabase(*second, def);
    EXPECT_EQ(classes(*second), shipped);

    // A test that starts afterwards copies what was made once, untouched.
    theirs.reset();
    endOther();
    startOther();
    EXPECT_EQ(classes(*otherProject()), shipped);
    endOther();
}

// Every database of the system, built statement by statement and copied,
// reads back alike to the last row, setting and function.
TEST_P(SchemaCopies, EveryDatabaseCopiedIsWhatBuildingItGives)
{
    int i = 0;
    for (const SystemDatabase& d : systemDatabases()) {
        SCOPED_TRACE(d.def.name.toStdString());
        auto built = newDatabase(QStringLiteral("built%1").arg(i));
        buildDatabase(*built, d.def, d.kind);
        auto copied = newDatabase(QStringLiteral("copied%1").arg(i++));
        const int before = madeOnceStore().copies();
        createDatabase(*copied, d.def, d.kind);
        EXPECT_EQ(madeOnceStore().copies(), before + 1) << "built, not copied";
        const QString image = databaseImage(*built);
        EXPECT_EQ(image, databaseImage(*copied));
        EXPECT_TRUE(image.contains(QStringLiteral("== rows "))) << "no table read";
    }
    // A project is made like the empty template: copied from it on SQLite;
    // on PostgreSQL the test's one ready project went to the template above,
    // so this second one is built.
    auto project = newDatabase(QStringLiteral("Q80_現場"));
    const int before = madeOnceStore().copies();
    createDatabase(*project, databaseLike(kProjectTemplate, QStringLiteral("Q80_現場")));
    EXPECT_EQ(madeOnceStore().copies(), before + (backend() == Backend::Sqlite ? 1 : 0));
    auto built = newDatabase(QStringLiteral("Q80_現場2"));
    buildDatabase(*built, databaseLike(kProjectTemplate, QStringLiteral("Q80_現場2")), DatabaseKind::Project);
    EXPECT_EQ(databaseImage(*built), databaseImage(*project));
}

// Two tests copy the same made-once project: what one writes the other
// never sees, nor does a test that copies it afterwards; a second project of
// the same test is a database of its own too.
TEST_P(SchemaCopies, CopiesOfOneTemplateDoNotShareRows) { expectCopiesShareNoRows({}); }

// Schema data that changed is built, never copied from what was made of the
// earlier data: a new made-once database of its digest on SQLite, a build on
// PostgreSQL (the run's template holds the system's databases as they are).
TEST_P(SchemaCopies, ChangedSchemaDataIsBuiltAgainNotCopiedStale)
{
    QTemporaryDir files;
    const testsupport::ScopedEnv databases("TEV_TEST_DATABASES", files.path().toUtf8());
    DatabaseDef def = databaseLike(kUnitMaster, QStringLiteral("Q80_単位"));
    def.tables.front().columns.push_back({QStringLiteral("追加列"), SqlType::VarChar, 7});
    ASSERT_NE(databaseDigest(def, DatabaseKind::OtherMaster),
              databaseDigest(systemDatabase(kUnitMaster)->def, DatabaseKind::OtherMaster));

    const int copies = madeOnceStore().copies(), files0 = madeOnceStore().builtFiles();
    auto changed = newDatabase(QStringLiteral("Q80_単位"));
    createDatabase(*changed, def, DatabaseKind::OtherMaster);
    auto built = newDatabase(QStringLiteral("Q80_単位2"));
    buildDatabase(*built, def, DatabaseKind::OtherMaster);
    EXPECT_EQ(databaseImage(*changed), databaseImage(*built));
    EXPECT_TRUE(changed->columnExists(QStringLiteral("単位ﾏｽﾀｰ"), QStringLiteral("追加列")));
    if (backend() == Backend::Sqlite) {
        EXPECT_EQ(madeOnceStore().builtFiles(), files0 + 1);
        EXPECT_EQ(madeOnceStore().copies(), copies + 1);
    } else {
        EXPECT_EQ(madeOnceStore().copies(), copies);
    }
}

// What the digest covers: everything building puts into the database, but
// not its name.
TEST(SchemaDigest, ChangesWithWhatTheBuildPutsInNotWithTheName)
{
    DatabaseDef base = systemDatabase(kProjectTemplate)->def;
    // The table of the changes below first: one with a key, a default and triggers.
    const auto keyed = std::find_if(base.tables.begin(), base.tables.end(), [](const TableDef& t) { return t.primaryKey.has_value(); });
    ASSERT_NE(keyed, base.tables.end());
    std::rotate(base.tables.begin(), keyed, keyed + 1);
    ASSERT_FALSE(base.triggers.empty());
    const auto digestOf = [](const DatabaseDef& d, DatabaseKind k) { return QString::fromLatin1(databaseDigest(d, k)).toStdString(); };
    const std::string digest = digestOf(base, DatabaseKind::Project);
    DatabaseDef renamed = base;
    renamed.name = QStringLiteral("Q80_現場");
    EXPECT_EQ(digestOf(renamed, DatabaseKind::Project), digest);
    EXPECT_EQ(digest.size(), 64u);

    struct Change {
        const char* what;
        void (*apply)(DatabaseDef&);
    };
    const Change changes[] = {
        {"a column's width", [](DatabaseDef& d) { d.tables.front().columns.front().size += 1; }},
        {"a column's nullability", [](DatabaseDef& d) { d.tables.front().columns.back().nullable ^= true; }},
        {"a column's default", [](DatabaseDef& d) { d.tables.front().columns.back().defaultValue = platform::Value(7); }},
        {"a new column", [](DatabaseDef& d) { d.tables.back().columns.push_back({QStringLiteral("列"), SqlType::Int}); }},
        {"the order of the columns", [](DatabaseDef& d) { std::swap(d.tables.front().columns[0], d.tables.front().columns[1]); }},
        {"an index", [](DatabaseDef& d) { d.tables.front().indexes.push_back({QStringLiteral("ix"), {d.tables.front().columns.front().name}}); }},
        {"a key", [](DatabaseDef& d) { d.tables.front().primaryKey.reset(); }},
        {"a table less", [](DatabaseDef& d) { d.tables.pop_back(); }},
        {"a trigger's text", [](DatabaseDef& d) { d.triggers.front().postgresSql += QStringLiteral(" "); }},
    };
    for (const Change& c : changes) {
        DatabaseDef changed = base;
        c.apply(changed);
        EXPECT_NE(digestOf(changed, DatabaseKind::Project), digest) << c.what;
    }
    // The kind brings the procedures and the delivered rows.
    EXPECT_NE(digestOf(base, DatabaseKind::WorkFile), digest);
    EXPECT_NE(digestOf(systemDatabase(kErrorTexts)->def, DatabaseKind::ErrorTexts),
              digestOf(systemDatabase(kErrorTexts)->def, DatabaseKind::OtherMaster));
}

TEV_DB_TEST_SUITE(SchemaCopies);

// A fixture's own tables and rows made once (DbTest::setUpMadeOnce): a test
// gets them under the names the fixture made them with, and what it writes
// is in no later test's copy.
class MadeOnceTables : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        if (!setUpMadeOnce(QStringLiteral("made-once-tables"), [this] {
                auto made = newDatabase();
                TableDef t;
                t.name = QStringLiteral("品目");
                t.columns.push_back({QStringLiteral("番号"), SqlType::Int});
                made->createTable(t);
                made->execute(QStringLiteral("INSERT INTO 品目 (番号) VALUES (1)"));
            }))
            return;
        db = connect();
    }
    void TearDown() override
    {
        db.reset();
        DbTest::TearDown();
    }
    static QList<int> numbers(Connection& c)
    {
        QList<int> out;
        for (auto rs = c.query(QStringLiteral("SELECT 番号 FROM 品目 ORDER BY 番号")); !rs->eof(); rs->moveNext())
            out << rs->value(0).toInt();
        return out;
    }
    std::unique_ptr<Connection> db;
};

TEST_P(MadeOnceTables, ATestGetsTheFixturesRowsAndALaterCopyNoneOfItsOwn)
{
    EXPECT_EQ(numbers(*db), QList<int>{1});
    // Its server database holds no ready database of the system: one built
    // anyway is built statement by statement, and the suite is named for it.
    if (backend() == Backend::Postgres) {
        EXPECT_EQ(testsupport::bareServerDatabaseSuite(), QStringLiteral("MadeOnceTables"));
    }
    db->execute(QStringLiteral("INSERT INTO 品目 (番号) VALUES (2)"));
    EXPECT_EQ(numbers(*db), (QList<int>{1, 2}));

    // The copy the next test's SetUp gets.
    const testsupport::FixtureSnapshot snapshot(QStringLiteral("made-once-tables"), backend());
    ASSERT_TRUE(snapshot.ready());
    EXPECT_EQ(snapshot.note(), prefix());
    QTemporaryDir other;
    platform::db::ConnectionSettings s =
        testsupport::settingsForDatabase(backend(), other.path(), snapshot.note(), QStringLiteral("testdb"));
    QByteArray next;
    if (backend() == Backend::Postgres) {
        next = testsupport::createPgTestDatabase(testsupport::pgServerConninfo(), snapshot.pgDatabase());
        s.serverDatabase = QString::fromLatin1(next);
    } else {
        snapshot.copyFilesTo(other.path());
    }
    EXPECT_EQ(numbers(*Connection::open(s)), QList<int>{1});
    if (!next.isEmpty())
        testsupport::dropPgTestDatabase(testsupport::pgServerConninfo(), next);
}

// A test program rebuilt while another one of the older build runs makes
// its templates anew and drops the older ones, but not one the running
// program still copies from: on PostgreSQL a server database it holds, on
// SQLite a made-once folder.
TEST_P(MadeOnceTables, AnotherBuildsTemplatesStayWhileAProgramHoldsThem)
{
    if (backend() == Backend::Postgres) {
        const QByteArray& server = testsupport::pgServerConninfo();
        const QByteArray bare = testsupport::pgBareTemplateDatabase(server);
        const QByteArray held = testsupport::createPgTestDatabase(server, bare);
        const QByteArray free = testsupport::createPgTestDatabase(server, bare);
        testsupport::pgHoldForCopies(server, held);
        EXPECT_FALSE(testsupport::pgDropUnlessHeld(server, held));
        EXPECT_TRUE(testsupport::pgDropUnlessHeld(server, free));
        testsupport::dropPgTestDatabase(server, held);
        return;
    }
    QTemporaryDir base;
    const QString older = base.filePath(QStringLiteral("0123456789abcdef"));
    ASSERT_TRUE(QDir().mkpath(older));
    QFile users(older + QStringLiteral("/users"));
    ASSERT_TRUE(users.open(QIODevice::WriteOnly));
    ASSERT_EQ(::flock(users.handle(), LOCK_SH), 0); // the older program, still running
    const testsupport::ScopedEnv databases("TEV_TEST_DATABASES", QFile::encodeName(base.path()));
    const QString folder = testsupport::madeOnceFolder();
    EXPECT_TRUE(QFileInfo::exists(older));
    users.close(); // it ends
    QDir(folder).removeRecursively();
    testsupport::madeOnceFolder();
    EXPECT_FALSE(QFileInfo::exists(older));
}

TEV_DB_TEST_SUITE(MadeOnceTables);

// A test listed by its own name in tests/pg-bare-suites.txt copies the bare
// template and is the one named should it build a database of the system;
// the other tests of its suite copy the run's template.
class BareListing : public testsupport::DbTest {};

TEST_P(BareListing, ATestListedByItsNameCopiesTheBareTemplate)
{
    if (backend() == Backend::Postgres) {
        EXPECT_EQ(testsupport::bareServerDatabaseSuite().toStdString(),
                  "BareListing.ATestListedByItsNameCopiesTheBareTemplate");
    }
}

TEST_P(BareListing, AnotherTestOfItsSuiteCopiesTheRunsTemplate)
{
    if (qEnvironmentVariableIsSet("TEV_TEST_PG_BARE_TRY"))
        GTEST_SKIP() << "on trial every test copies the bare template";
    EXPECT_EQ(testsupport::bareServerDatabaseSuite().toStdString(), "");
}

TEV_DB_TEST_SUITE(BareListing);

// Tests listed with their kinds in tests/pg-template-kinds.txt (the first
// with the basic information, the second with a project) copy a template
// of those alone: a copy of it holds what building gives, another kind is
// built statement by statement with the test named for it, and its copies
// share no rows.
class KindsListing : public TemplateCopies {
protected:
    void SetUp() override
    {
        TemplateCopies::SetUp();
        if (backend() == Backend::Postgres && testsupport::pgKindsTrial())
            GTEST_SKIP() << "on trial every test copies the run's template";
        if (backend() == Backend::Postgres && qEnvironmentVariableIsSet("TEV_TEST_PG_BARE_TRY"))
            GTEST_SKIP() << "on trial every test copies the bare template";
    }
};

TEST_P(KindsListing, ItsTemplateHoldsItsKindsAsBuiltAndNoOther)
{
    const SystemDatabase& basic = *systemDatabase(kBasicInfoDatabase);
    const int before = madeOnceStore().copies();
    auto copied = newDatabase(basic.def.name);
    createDatabase(*copied, basic.def, basic.kind);
    EXPECT_EQ(madeOnceStore().copies(), before + 1) << "built, not copied";
    auto built = newDatabase(QStringLiteral("built"));
    buildDatabase(*built, basic.def, basic.kind);
    const QString image = databaseImage(*built);
    EXPECT_EQ(image, databaseImage(*copied));
    EXPECT_TRUE(image.contains(QStringLiteral("== rows "))) << "no table read";

    const SystemDatabase& unit = *systemDatabase(kUnitMaster);
    auto other = newDatabase(unit.def.name);
    ::testing::internal::CaptureStderr();
    createDatabase(*other, unit.def, unit.kind);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(other->tableExists(QStringLiteral("単位ﾏｽﾀｰ")));
    if (backend() == Backend::Postgres) {
        // Not there to be taken over: only the listed kinds are.
        auto probe = newDatabase(QStringLiteral("probe"));
        EXPECT_FALSE(probe->takeOverDatabase(testsupport::pgReadyDatabase(databaseDigest(unit.def, unit.kind), 0)));
        EXPECT_EQ(madeOnceStore().copies(), before + 1) << "copied from a template of other kinds";
        EXPECT_NE(said.find("KindsListing.ItsTemplateHoldsItsKindsAsBuiltAndNoOther makes a database of " +
                            unit.def.name.toStdString() + ", which its template lacks"),
                  std::string::npos)
            << said;
    } else {
        EXPECT_EQ(madeOnceStore().copies(), before + 2);
    }
}

TEST_P(KindsListing, CopiesOfItsTemplateDoNotShareRows)
{
    expectCopiesShareNoRows(backend() == Backend::Postgres
                                ? testsupport::pgKindsTemplateDatabase(testsupport::pgServerConninfo(),
                                                                       {QString::fromUtf16(kProjectTemplate)})
                                : QByteArray());
}

TEV_DB_TEST_SUITE(KindsListing);

} // namespace schema_copies_test
