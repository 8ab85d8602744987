// Attaching and detaching project databases on both backends, the record
// of attached databases, the search over the project tree, and the layer's
// file copies (no WAL left behind, no copy of a file in use).
#include "files_fixture.h"
#include "support/schema_check.h"

#include <QFile>
#include <QFileInfo>

namespace project_files_test {

using namespace filestest;
using platform::db::readStub;

namespace {

// Adds nothing to the shared fixture; the separate class gives these tests a suite name of their
// own.
class ProjectFiles : public FilesTest {};

// DB_Attach and DB_Detach return true when they fail, so ASSERT_FALSE means success all through
// this suite. The second attach is refused, but a second detach counts as done because the wanted
// state already holds.
TEST_P(ProjectFiles, AttachDetachRoundTripKeepsEveryTable)
{
    makeProjectFile(QStringLiteral("現場A"));
    const QString db = QStringLiteral("Q80_現場A");
    const QString file = dataFolder() + db + QStringLiteral(".MDF");
    EXPECT_EQ(jobName(QStringLiteral("現場A")), QStringLiteral("現場A"));
    // PostgreSQL keeps the data in its schema and a stub at the file's place.
    EXPECT_EQ(readStub(file).has_value(), backend() == Backend::Postgres);
    EXPECT_TRUE(projects::DB_Attach(s_, db, projects::kKindProject)) << "attached twice";

    ASSERT_FALSE(projects::DB_Detach(s_, db, projects::kKindProject));
    EXPECT_FALSE(attached(QStringLiteral("現場A")));
    // After detaching, a real SQLite file lies at the place on either backend, so on PostgreSQL
    // the stub has been replaced by the data itself.
    EXPECT_TRUE(platform::db::isSqliteFile(file));
    // The log has to be folded into the main file, since rows left in a -wal file would be lost to
    // anyone who takes the MDF alone.
    EXPECT_FALSE(QFileInfo::exists(file + QStringLiteral("-wal")));
    EXPECT_EQ(jobName(QStringLiteral("現場A")), QString()) << "a detached database does not open";
    EXPECT_FALSE(projects::DB_Detach(s_, db, projects::kKindProject)) << "detaching what is not attached is done";

    ASSERT_FALSE(projects::DB_Attach(s_, db, projects::kKindProject));
    EXPECT_EQ(jobName(QStringLiteral("現場A")), QStringLiteral("現場A"));
    // A table the project's schema does not know comes along too.
    auto c = s_.openDatabase(db);
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT 工事名称 FROM 排他制御")).toText(), QStringLiteral("現場A"));
    // No box was shown during the whole test, not even for the refused second attach.
    EXPECT_TRUE(messages_->calls().empty());
}

// A project file of the template's tables is attached whole from the schema
// data; what the server holds then is what attaching it table by table gives,
// rows of its own and counters included.
TEST_P(ProjectFiles, AProjectOfTheTemplatesTablesAttachesAsTableByTableWould)
{
    const QString whole = QStringLiteral("Q80_一括"), byTable = QStringLiteral("Q80_表毎");
    {
        // The block closes the connection before the file is released and copied.
        platform::db::ConnectionSettings cs;
        cs.backend = Backend::Sqlite;
        cs.file = dataFolder() + whole + QStringLiteral(".MDF");
        cs.database = whole;
        cs.createIfMissing = true;
        auto c = Connection::open(cs);
        schema::buildDatabase(*c, schema::databaseLike(schema::kProjectTemplate, whole), schema::DatabaseKind::Project);
        c->execute(QStringLiteral("INSERT INTO O_共通概要A11 (区分, 連番, 枝番, 工事名称) VALUES ('A1', 1, 0, '一括')"));
        // Removes some of the rows the template delivers. The attached database must follow the
        // file, so rows built from the schema data may not bring these back.
        c->execute(QStringLiteral("DELETE FROM ｺｰﾄﾞ分類ﾃｰﾌﾞﾙ WHERE 区分 = '9'"));
        // A table delivered with rows that the file holds none of stays empty.
        ASSERT_GT(c->scalar(QStringLiteral("SELECT COUNT(*) FROM 入力編集ﾁｪｯｸ")).toInt(), 0);
        c->execute(QStringLiteral("DELETE FROM 入力編集ﾁｪｯｸ"));
    }
    // Has to come before the copy: QFile::copy takes the main file alone, and SQLite may still
    // keep committed rows in the log beside it.
    platform::db::releaseSqliteFile(dataFolder() + whole + QStringLiteral(".MDF"));
    // Both attachments start from identical bytes, so a difference between the results can only
    // come from the way they were attached.
    ASSERT_TRUE(QFile::copy(dataFolder() + whole + QStringLiteral(".MDF"), dataFolder() + byTable + QStringLiteral(".MDF")));

    const platform::db::DatabaseShape shape = projects::shapeOf(whole, projects::kKindProject);
    // Without a build function both databases would be attached table by table, and the comparison
    // would prove nothing.
    ASSERT_TRUE(shape.build);
    platform::db::DatabaseShape tableByTable = shape;
    // Clearing the build function is what selects the table-by-table way; the rest of the shape
    // stays the same.
    tableByTable.build = nullptr;
    platform::db::attachDatabase(projects::settingsFor(s_, whole, fileOf(whole)), fileOf(whole), s_.serverName, shape);
    platform::db::attachDatabase(projects::settingsFor(s_, byTable, fileOf(byTable)), fileOf(byTable), s_.serverName,
                                 tableByTable);
    auto a = Connection::open(projects::settingsFor(s_, whole, fileOf(whole)));
    auto b = Connection::open(projects::settingsFor(s_, byTable, fileOf(byTable)));
    const QString image = testsupport::databaseImage(*a);
    EXPECT_EQ(image, testsupport::databaseImage(*b));
    // Guards the comparison above, as two images that both lacked the rows would be equal too.
    EXPECT_TRUE(image.contains(QStringLiteral("一括")));
    EXPECT_EQ(a->scalar(QStringLiteral("SELECT COUNT(*) FROM ｺｰﾄﾞ分類ﾃｰﾌﾞﾙ WHERE 区分 = '9'")).toInt(), 0);
    EXPECT_EQ(a->scalar(QStringLiteral("SELECT COUNT(*) FROM 入力編集ﾁｪｯｸ")).toInt(), 0);
}

// A database loaded from a file gets its keys and indexes once the rows are
// in, both the tables built from the schema data and one only the file
// knows, and so does a file the server's database is copied into: each
// ends with the keys a database built with them from the start has, and
// they refuse a second row of a key again.
TEST_P(ProjectFiles, KeysBuiltAfterTheRowsAreThoseOfADatabaseBuiltWithThem)
{
    using platform::db::ColumnDef;
    using platform::db::IndexDef;
    using platform::db::SqlType;
    using platform::db::TableDef;
    const QString db = QStringLiteral("Q80_後鍵");
    const QString file = dataFolder() + db + QStringLiteral(".MDF");
    const platform::db::DatabaseDef def = schema::databaseLike(schema::kProjectTemplate, db);
    // A table the schema definition does not contain, with a primary key and an index over two
    // columns. Its keys can be learned from the file alone, so it takes a different way through
    // the attach than the template's tables.
    TableDef extra;
    extra.name = QStringLiteral("追加表");
    extra.columns = {ColumnDef{QStringLiteral("コード"), SqlType::VarChar, 10, 0, 0, false},
                     ColumnDef{QStringLiteral("名称"), SqlType::VarChar, 20}, ColumnDef{QStringLiteral("数"), SqlType::Int}};
    extra.primaryKey = IndexDef{QStringLiteral("PK_追加表"), {QStringLiteral("コード")}, true};
    extra.indexes = {IndexDef{QStringLiteral("IX_追加表名称"), {QStringLiteral("名称"), QStringLiteral("数")}}};
    // Opens a SQLite file whatever backend the test runs on, and creates it if it is missing. It
    // serves for the source file, the reference and the finished copy.
    const auto fileDatabase = [&](const QString& path) {
        platform::db::ConnectionSettings cs;
        cs.backend = Backend::Sqlite;
        cs.file = path;
        cs.database = db;
        cs.createIfMissing = true;
        return Connection::open(cs);
    };
    {
        auto c = fileDatabase(file);
        schema::buildDatabase(*c, def, schema::DatabaseKind::Project);
        c->createTable(extra);
        // The two rows share キー１ and キー３ and differ in キー２. The key (1, 2, 1) is tried again after
        // loading and must be refused, which shows that the key covers the loaded rows.
        c->execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ９ (キー１, キー２, キー３, 仕上部位ｺｰﾄﾞ, 仕上仕上ｺｰﾄﾞ) "
                                  "VALUES (1, 1, 1, '001', 'A'), (1, 2, 1, '002', 'B')"));
        c->execute(QStringLiteral("INSERT INTO 追加表 (コード, 名称, 数) VALUES ('A1', '一', 1), ('A2', '二', 2)"));
    }
    platform::db::releaseSqliteFile(file);
    platform::db::DatabaseShape shape = projects::shapeOf(db, projects::kKindProject);
    // Built from the schema data itself, as a program without the tests'
    // store of databases built once builds it.
    shape.build = [d = shape.def](Connection& c) { schema::buildDatabase(c, *d, schema::DatabaseKind::Project); };
    const platform::db::ConnectionSettings cs = projects::settingsFor(s_, db, file);
    platform::db::attachDatabase(cs, file, s_.serverName, shape);

    // The counterpart on the same backend: here the tables get their keys while still empty, and
    // the catalogue of the loaded database must read the same.
    auto built = newDatabase(QStringLiteral("先鍵"));
    schema::buildDatabase(*built, def, schema::DatabaseKind::Project);
    built->createTable(extra);
    {
        // The connection lives just for this block and is closed before the snapshot is taken.
        auto loaded = Connection::open(cs);
        EXPECT_EQ(testsupport::catalogueText(*loaded), testsupport::catalogueText(*built));
        EXPECT_EQ(loaded->scalar(QStringLiteral("SELECT COUNT(*) FROM O_仕上拾Ｄ９")).toInt(), 2);
        EXPECT_THROW(loaded->execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ９ (キー１, キー２, キー３) VALUES (1, 2, 1)")),
                     platform::Error);
        EXPECT_THROW(loaded->execute(QStringLiteral("INSERT INTO 追加表 (コード) VALUES ('A2')")), platform::Error);
    }

    const QString copy = dataFolder() + QStringLiteral("複写.MDF");
    platform::db::snapshotToFile(cs, copy, shape);
    // The snapshot is a SQLite file on either backend, so it is measured against a SQLite database
    // and not against the one built above, which belongs to the backend under test.
    const QString reference = dataFolder() + QStringLiteral("参照.MDF");
    {
        auto c = fileDatabase(reference);
        schema::buildDatabase(*c, def, schema::DatabaseKind::Project);
        c->createTable(extra);
    }
    auto copied = fileDatabase(copy);
    auto ref = fileDatabase(reference);
    EXPECT_EQ(testsupport::catalogueText(*copied), testsupport::catalogueText(*ref));
    // The rows came along with the keys; a right catalogue alone would also fit an empty copy.
    EXPECT_EQ(copied->scalar(QStringLiteral("SELECT COUNT(*) FROM 追加表")).toInt(), 2);
    EXPECT_THROW(copied->execute(QStringLiteral("INSERT INTO 追加表 (コード) VALUES ('A1')")), platform::Error);
}

TEST_P(ProjectFiles, DetachRefusedWhileTheFileIsInUseLeavesItAttached)
{
    // On PostgreSQL the data lies in the server, so an open connection does not keep the project's
    // file in use.
    if (backend() == Backend::Postgres) {
        GTEST_SKIP() << "the server keeps no file open";
    }
    makeProjectFile(QStringLiteral("使用中"));
    // This connection is what keeps the file in use. It has to live until the refusal has been
    // checked, and the reset further down is what lets the second detach succeed.
    auto open = s_.openDatabase(QStringLiteral("Q80_使用中"));
    messages_->answer(platform::mb::OK);
    EXPECT_TRUE(projects::DB_Detach(s_, QStringLiteral("Q80_使用中"), projects::kKindProject));
    // Asserted because the next line reads the first call.
    ASSERT_EQ(messages_->calls().size(), 1u);
    EXPECT_EQ(messages_->calls()[0].title, QStringLiteral("detach_Proc"));
    EXPECT_TRUE(attached(QStringLiteral("使用中")));
    open.reset();
    EXPECT_FALSE(projects::DB_Detach(s_, QStringLiteral("Q80_使用中"), projects::kKindProject));
}

// PostgreSQL cuts identifiers at 63 bytes by default. In UTF-8 each of the 39 characters takes 3
// bytes, so the names run to 119 bytes and differ in the last one alone; a schema name made by
// cutting would be the same for both.
TEST_P(ProjectFiles, LongNamesDifferingInTheLastCharacterStayApart)
{
    // 80 bytes: 39 full-width characters and two half-width ones.
    const QString stem = QString(39, QChar(0x73FE)) + QStringLiteral("a");
    const QString a = stem + QStringLiteral("1"), b = stem + QStringLiteral("2");
    makeProjectFile(a);
    makeProjectFile(b);
    // The second round runs on databases attached in the opposite order, so it shows that telling
    // the two apart does not depend on which came first.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(jobName(a), a);
        EXPECT_EQ(jobName(b), b);
        ASSERT_FALSE(projects::DB_Detach(s_, projects::kProjectPrefix + a, projects::kKindProject));
        EXPECT_EQ(jobName(b), b) << "detaching one leaves the other";
        ASSERT_FALSE(projects::DB_Detach(s_, projects::kProjectPrefix + b, projects::kKindProject));
        // Attached in the other order.
        ASSERT_FALSE(projects::DB_Attach(s_, projects::kProjectPrefix + b, projects::kKindProject));
        ASSERT_FALSE(projects::DB_Attach(s_, projects::kProjectPrefix + a, projects::kKindProject));
    }
    if (backend() == Backend::Postgres) {
        EXPECT_NE(readStub(dataFolder() + projects::kProjectPrefix + a + QStringLiteral(".MDF"))->schema,
                  readStub(dataFolder() + projects::kProjectPrefix + b + QStringLiteral(".MDF"))->schema);
    }
}

// A missing file and a file that is no database are both refused. The second must come through
// unharmed, since it may be all the user has.
TEST_P(ProjectFiles, AttachRefusesMissingFilesStubsOfOtherDatabasesAndNonDatabases)
{
    EXPECT_TRUE(projects::DB_Attach(s_, QStringLiteral("Q80_無し"), projects::kKindProject));
    QFile junk(dataFolder() + QStringLiteral("Q80_壊れ.MDF"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a database");
    junk.close();
    EXPECT_TRUE(projects::DB_Attach(s_, QStringLiteral("Q80_壊れ"), projects::kKindProject));
    EXPECT_FALSE(attached(QStringLiteral("壊れ")));
    // The text written above is 14 bytes long, so a stub or a database header written over it
    // would show in the size.
    EXPECT_EQ(QFileInfo(junk.fileName()).size(), 14) << "the file is left as it was";
}

// Names are matched without regard to case or width: "Q80_ABC" finds abc, and "q80_abc" also finds
// the full-width ＡＢＣ. With both present, the one in a\c wins over the one in the top folder.
TEST_P(ProjectFiles, FindProjectMdfSearchesTheTreeAndTheLastMatchWins)
{
    QDir().mkpath(dataFolder(QStringLiteral("b")));
    QDir().mkpath(dataFolder(QStringLiteral("a/c")));
    makeProjectFile(QStringLiteral("abc"), false);
    EXPECT_EQ(projects::FindProjectMdf(s_, QStringLiteral("Q80_ABC"))->folder, QStringLiteral("TEV8SVQZ\\QZ\\DATA\\"));
    makeProjectFile(QStringLiteral("ＡＢＣ"), false, dataFolder(QStringLiteral("a/c")));
    const auto m = projects::FindProjectMdf(s_, QStringLiteral("q80_abc"));
    ASSERT_TRUE(m);
    EXPECT_EQ(m->folder, QStringLiteral("TEV8SVQZ\\QZ\\DATA\\a\\c\\"));
    // The result carries the spelling of the file found, not the one asked for.
    EXPECT_EQ(m->name, QStringLiteral("Q80_ＡＢＣ"));
    EXPECT_FALSE(projects::FindProjectMdf(s_, QStringLiteral("Q80_abd")));
}

TEST_P(ProjectFiles, PathsOutsideTheShareAreRefused)
{
    // The folder is three levels deep and is followed by four steps up, so it ends one level above
    // the share root. An empty path is the sign of refusal, and attaching fails on it.
    s_.bukkenFolder = QStringLiteral("TEV8SVQZ\\QZ\\DATA\\..\\..\\..\\..\\");
    EXPECT_TRUE(projects::kindFolder(s_, projects::kKindProject).isEmpty());
    EXPECT_TRUE(projects::dataFileOf(s_, QStringLiteral("Q80_x"), projects::kKindProject).isEmpty());
    EXPECT_TRUE(projects::DB_Attach(s_, QStringLiteral("Q80_x"), projects::kKindProject));
    // With a proper folder again, the next refusal can only come from the steps up inside the
    // database name.
    s_.bukkenFolder = QStringLiteral("TEV8SVQZ\\QZ\\DATA\\");
    EXPECT_TRUE(projects::dataFileOf(s_, QStringLiteral("Q80_../../x"), projects::kKindProject).isEmpty());
}

// Three masters stand for three situations: 単位ﾏｽﾀｰ is detached and free, 用途ﾏｽﾀｰ is detached but
// locked by another login, and 構造ﾏｽﾀｰ is attached already. The repair should attach the first and
// leave the other two as they are.
TEST_P(ProjectFiles, MasterRepairBringsBackTheDetachedMastersNobodyHolds)
{
    const QString mst = share_ + QStringLiteral("/TEV8SVQZ/QZ/MST/");
    const QString unit = QStringLiteral("Q80_単位ﾏｽﾀｰ"), use = QStringLiteral("Q80_用途ﾏｽﾀｰ"),
                  structure = QStringLiteral("Q80_構造ﾏｽﾀｰ");
    makeProjectFile(QStringLiteral("単位ﾏｽﾀｰ"), false, mst);
    makeProjectFile(QStringLiteral("用途ﾏｽﾀｰ"), false, mst);
    makeProjectFile(QStringLiteral("構造ﾏｽﾀｰ"), false, mst);
    ASSERT_FALSE(projects::DB_Attach(s_, structure, projects::kKindMst));
    // Another login works on the use master.
    sys_->execute(QStringLiteral("INSERT INTO 排他制御 (ユーザー名, 工事名称, 排他区分) VALUES ('鈴木', ?, '03')"), {use});

    projects::MstRepair(s_);
    EXPECT_TRUE(projects::attachedFile(s_, unit));
    EXPECT_EQ(s_.openDatabase(unit)->scalar(QStringLiteral("SELECT 工事名称 FROM O_共通概要A11")).toText(),
              QStringLiteral("単位ﾏｽﾀｰ"));
    EXPECT_FALSE(projects::attachedFile(s_, use)) << "held by another login";
    EXPECT_TRUE(projects::attachedFile(s_, structure));
    EXPECT_EQ(s_.openDatabase(structure)->scalar(QStringLiteral("SELECT 工事名称 FROM O_共通概要A11")).toText(),
              QStringLiteral("構造ﾏｽﾀｰ"));
    // The one row left is the other login's, inserted above; the repair may neither remove it nor
    // leave its own.
    EXPECT_EQ(sys_->scalar(QStringLiteral("SELECT COUNT(*) FROM 排他制御")).toInt(), 1) << "the repair's own locks are gone";
    // Two records: the repaired master and the one attached beforehand, which was not entered a
    // second time.
    EXPECT_EQ(sys_->scalar(QStringLiteral("SELECT COUNT(*) FROM ｱﾀｯﾁDB")).toInt(), 2);
}

TEV_DB_TEST_SUITE(ProjectFiles);

} // namespace

} // namespace project_files_test
