// DDL from the schema data and the catalogue questions, including the
// changes SQLite makes by rebuilding a table (rows, indexes and triggers kept).
#include "db_fixture.h"
#include "platform/db/sqlite_driver.h"
#include "support/dbtest.h"

namespace db_schema_test {

using namespace platform;
using namespace platform::db;
using namespace dbfixture;

namespace {

class DbSchema : public testsupport::DbTest {};

TEST(DbSchemaTypes, TypeNamesRoundTrip)
{
    struct Case {
        SqlType t;
        int size, precision, scale;
        const char* text;
    };
    const Case cases[] = {{SqlType::VarChar, 20, 0, 0, "varchar(20)"}, {SqlType::Money, 0, 0, 0, "money"},
                          {SqlType::Decimal, 0, 9, 2, "decimal(9,2)"}, {SqlType::NVarChar, 5, 0, 0, "nvarchar(5)"},
                          {SqlType::DateTime, 0, 0, 0, "datetime"},    {SqlType::Char, 1, 0, 0, "char(1)"}};
    for (const Case& c : cases) {
        EXPECT_EQ(sqlTypeName(c.t, c.size, c.precision, c.scale), QLatin1String(c.text));
        SqlType t;
        int s, p, sc;
        ASSERT_TRUE(parseSqlTypeName(QString::fromLatin1(c.text).toUpper(), t, s, p, sc)) << c.text;
        EXPECT_EQ(t, c.t);
        EXPECT_EQ(s, c.size);
        EXPECT_EQ(p, c.precision);
        EXPECT_EQ(sc, c.scale);
    }
    SqlType t;
    int s, p, sc;
    EXPECT_TRUE(parseSqlTypeName(u" Varchar ( 8 ) ", t, s, p, sc));
    EXPECT_EQ(s, 8);
    EXPECT_FALSE(parseSqlTypeName(u"geometry", t, s, p, sc));
    EXPECT_FALSE(parseSqlTypeName(u"varchar(x)", t, s, p, sc));
    // The spellings catalogues report, and texts that are no type.
    struct Read {
        const char16_t* text;
        bool ok;
        SqlType t;
        int size, precision, scale;
    };
    const Read reads[] = {
        {u"double \t precision", true, SqlType::Float, 0, 0, 0},
        {u"Character Varying(12)", true, SqlType::VarChar, 12, 0, 0},
        {u"DECIMAL ( 10 , 3 )", true, SqlType::Decimal, 0, 10, 3},
        {u"numeric(7)", true, SqlType::Decimal, 0, 7, 0},
        {u"varchar(MAX)", true, SqlType::VarChar, 0, 0, 0},
        {u"timestamp(3) without time zone", true, SqlType::DateTime, 0, 0, 0},
        {u"varchar()", true, SqlType::VarChar, 0, 0, 0},
        {u"decimal(10,)", false, {}, 0, 0, 0},
        {u"varchar( )", false, {}, 0, 0, 0},
        {u"int(4)", false, {}, 0, 0, 0},
        {u"varchar(8", false, {}, 0, 0, 0},
        {u"doubleprecision", false, {}, 0, 0, 0},
        {u"varchar2", false, {}, 0, 0, 0},
        {u"", false, {}, 0, 0, 0},
    };
    for (const Read& r : reads) {
        const QString text = QString::fromUtf16(r.text);
        ASSERT_EQ(parseSqlTypeName(text, t, s, p, sc), r.ok) << text.toStdString();
        if (!r.ok)
            continue;
        EXPECT_EQ(t, r.t) << text.toStdString();
        EXPECT_EQ(s, r.size) << text.toStdString();
        EXPECT_EQ(p, r.precision) << text.toStdString();
        EXPECT_EQ(sc, r.scale) << text.toStdString();
    }
}

TEST_P(DbSchema, CatalogueAnswersByFoldedAndExactName)
{
    auto c = newDatabase();
    c->createTable(itemTable());
    EXPECT_TRUE(c->tableExists(QStringLiteral("品目")));
    EXPECT_TRUE(c->tableExists(QStringLiteral("品目"), true));
    TableDef kana;
    kana.name = QStringLiteral("ﾏｽﾀｰAb");
    kana.columns = {col(QStringLiteral("ｺｰﾄﾞ"), SqlType::VarChar, 4)};
    c->createTable(kana);
    EXPECT_TRUE(c->tableExists(QStringLiteral("マスターａｂ")));
    EXPECT_FALSE(c->tableExists(QStringLiteral("マスターａｂ"), true));
    EXPECT_EQ(c->storedTableName(QStringLiteral("マスターAB")), std::optional<QString>(QStringLiteral("ﾏｽﾀｰAb")));
    EXPECT_TRUE(c->columnExists(QStringLiteral("マスターab"), QStringLiteral("コード")));
    EXPECT_FALSE(c->columnExists(QStringLiteral("マスターab"), QStringLiteral("名称")));
    EXPECT_TRUE(c->primaryKeyExists(QStringLiteral("品目")));
    EXPECT_FALSE(c->primaryKeyExists(QStringLiteral("ﾏｽﾀｰAb")));
    for (const char* name : {"品目", "PK_品目", "ix_品目_ｺｰﾄﾞ"})
        EXPECT_TRUE(c->objectExists(QString::fromUtf8(name))) << name;
    EXPECT_FALSE(c->objectExists(QStringLiteral("無い")));
    const auto cols = c->tableColumns(QStringLiteral("品目"));
    ASSERT_EQ(cols.size(), 5u);
    EXPECT_EQ(cols[2].name, QStringLiteral("名称"));
    EXPECT_EQ(cols[2].type, SqlType::VarChar);
    EXPECT_EQ(cols[2].size, 20);
    EXPECT_FALSE(cols[0].nullable);
    EXPECT_EQ(cols[4].type, SqlType::Money);
    c->dropTable(QStringLiteral("ﾏｽﾀｰab"));
    EXPECT_FALSE(c->tableExists(QStringLiteral("ﾏｽﾀｰAb")));
}

// A table whose name holds a double quote, a question mark and a closing
// parenthesis: its columns are read by that name, in their order, with their
// types, widths, precision and nullability, and a query on it answers.
TEST_P(DbSchema, ColumnsOfATableWithQuotesInItsName)
{
    auto c = newDatabase();
    TableDef t;
    t.name = QStringLiteral("引用\"符?表)");
    t.columns = {col(QStringLiteral("キー"), SqlType::Int, 0, false), col(QStringLiteral("名\"称"), SqlType::VarChar, 12),
                 col(QStringLiteral("量"), SqlType::Float), col(QStringLiteral("額"), SqlType::Decimal, 0, false)};
    t.columns[3].precision = 12;
    t.columns[3].scale = 3;
    c->createTable(t);
    const auto cols = c->tableColumns(t.name);
    ASSERT_EQ(cols.size(), 4u);
    EXPECT_EQ(cols[0].name, QStringLiteral("キー"));
    EXPECT_FALSE(cols[0].nullable);
    EXPECT_EQ(cols[1].name, QStringLiteral("名\"称"));
    EXPECT_EQ(cols[1].type, SqlType::VarChar);
    EXPECT_EQ(cols[1].size, 12);
    EXPECT_TRUE(cols[1].nullable);
    EXPECT_EQ(cols[2].type, SqlType::Float);
    EXPECT_EQ(cols[3].name, QStringLiteral("額"));
    EXPECT_EQ(cols[3].type, SqlType::Decimal);
    EXPECT_EQ(cols[3].precision, 12);
    EXPECT_EQ(cols[3].scale, 3);
    EXPECT_FALSE(cols[3].nullable);
    for (const auto& column : cols)
        EXPECT_EQ(column.table, t.name) << column.name.toStdString();
    c->execute(QStringLiteral("INSERT INTO [引用\"符?表)] (キー, [名\"称], 額) VALUES (?, ?, ?)"), {1, QStringLiteral("甲"), 0});
    auto rs = c->query(QStringLiteral("SELECT [名\"称] FROM [引用\"符?表)] WHERE キー = ?"), {1});
    ASSERT_FALSE(rs->eof());
    EXPECT_EQ(rs->value(0).toText(), QStringLiteral("甲"));
}

// The widths a SQLite table checks are read back from the statement the
// layer wrote for it (a quote in a column's name included); a check of
// another kind, or one without a width, is told apart.
TEST(DbSchemaWidthChecks, ReadFromTheStatementsThatMadeTheTable)
{
    struct Case {
        const char* sql;
        QHash<QString, int> widths;
        bool onlyThese;
    };
    const Case cases[] = {
        {R"(CREATE TABLE "t" ("a" varchar(3) COLLATE tev_ci CONSTRAINT "tev_w_a" CHECK (tev_sjislen("a") <= 3), )"
         R"("名""称" varchar(12) COLLATE tev_ci CHECK (tev_sjislen("名""称") <= 12), "n" integer))",
         {{QStringLiteral("a"), 3}, {QStringLiteral("名\"称"), 12}}, true},
        {R"(CREATE TABLE "t" ("a" varchar(3) CHECK (tev_sjislen("a") <= 3), "n" integer CHECK (n > 0)))",
         {{QStringLiteral("a"), 3}}, false},
        {R"(CREATE TABLE "t" ("n" integer, "b" text))", {}, true},
    };
    for (const Case& c : cases) {
        const SqliteWidthChecks found = sqliteWidthChecks(QString::fromUtf8(c.sql));
        EXPECT_EQ(found.widths, c.widths) << c.sql;
        EXPECT_EQ(found.onlyThese, c.onlyThese) << c.sql;
    }
}

TEST_P(DbSchema, SqliteWidthChecksOfATableTheLayerMade)
{
    if (backend() != Backend::Sqlite)
        GTEST_SKIP() << "SQLite's own statements";
    auto c = newDatabase();
    TableDef t;
    t.name = QStringLiteral("幅表");
    t.columns = {col(QStringLiteral("キー"), SqlType::Int, 0, false), col(QStringLiteral("名\"称"), SqlType::VarChar, 12),
                 col(QStringLiteral("記号"), SqlType::Char, 2), col(QStringLiteral("量"), SqlType::Float)};
    c->createTable(t);
    const SqliteWidthChecks found =
        sqliteWidthChecks(c->scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = ?"), {t.name}).toText());
    const QHash<QString, int> expected{{QStringLiteral("名\"称"), 12}, {QStringLiteral("記号"), 2}};
    EXPECT_EQ(found.widths, expected);
    EXPECT_TRUE(found.onlyThese);
}

TEST_P(DbSchema, CatalogueSeesWhatAnotherConnectionMade)
{
    auto c = newDatabase();
    c->createTable(itemTable());
    EXPECT_FALSE(c->tableExists(QStringLiteral("後から")));
    c->execute(QStringLiteral("INSERT INTO 品目 (ID) VALUES (?)"), {1});
    auto other = connect();
    TableDef t;
    t.name = QStringLiteral("後から");
    t.columns = {col(QStringLiteral("ｺｰﾄﾞ"), SqlType::VarChar, 4)};
    other->createTable(t);
    other->addColumn(QStringLiteral("品目"), col(QStringLiteral("追加"), SqlType::Int));
    EXPECT_TRUE(c->tableExists(QStringLiteral("後から")));
    EXPECT_TRUE(c->columnExists(QStringLiteral("品目"), QStringLiteral("追加")));
    c->execute(QStringLiteral("INSERT INTO 後から (コード) VALUES (?)"), {QStringLiteral("x")});
    EXPECT_EQ(other->scalar(QStringLiteral("SELECT COUNT(*) FROM 後から")).toInt(), 1);
}

// The answers are kept between questions while nothing changed the
// database; every change, of another connection or of the own one inside a
// transaction that is then undone, is seen at the next question.
TEST_P(DbSchema, CatalogueKeptBetweenQuestionsFollowsEveryChange)
{
    auto c = newDatabase();
    c->createTable(itemTable());
    TableDef extra;
    extra.name = QStringLiteral("別表");
    extra.columns = {col(QStringLiteral("ｺｰﾄﾞ"), SqlType::VarChar, 4), col(QStringLiteral("名称"), SqlType::VarChar, 8)};
    c->createTable(extra);
    const auto ask = [&] {
        QStringList a;
        const auto mark = [](bool yes, const char* m) { return QString::fromLatin1(yes ? m : "-"); };
        a << mark(c->tableExists(QStringLiteral("別表")), "T") << mark(c->objectExists(QStringLiteral("IX_別表")), "I")
          << mark(c->columnExists(QStringLiteral("別表"), QStringLiteral("名称")), "C")
          << c->storedTableName(QStringLiteral("別表")).value_or(QStringLiteral("?"));
        return a.join(QLatin1Char(' '));
    };
    EXPECT_EQ(ask(), QStringLiteral("T - C 別表"));
    EXPECT_EQ(ask(), QStringLiteral("T - C 別表"));
    auto other = connect();
    other->createIndex(QStringLiteral("別表"), IndexDef{QStringLiteral("IX_別表"), {QStringLiteral("ｺｰﾄﾞ")}, false, {}});
    EXPECT_EQ(ask(), QStringLiteral("T I C 別表"));
    other->dropColumn(QStringLiteral("別表"), QStringLiteral("名称"));
    EXPECT_EQ(ask(), QStringLiteral("T I - 別表"));
    EXPECT_EQ(c->tableColumns(QStringLiteral("別表")).size(), 1u);
    other->addColumn(QStringLiteral("別表"), col(QStringLiteral("名称"), SqlType::Int));
    ASSERT_EQ(c->tableColumns(QStringLiteral("別表")).size(), 2u);
    EXPECT_EQ(c->tableColumns(QStringLiteral("別表"))[1].type, SqlType::Int);
    other->dropTable(QStringLiteral("別表"));
    EXPECT_EQ(ask(), QStringLiteral("- - - ?"));
    // A table the own connection made inside a transaction it then undid.
    c->beginTrans();
    TableDef passing;
    passing.name = QStringLiteral("一時表");
    passing.columns = {col(QStringLiteral("ｺｰﾄﾞ"), SqlType::VarChar, 4)};
    c->createTable(passing);
    EXPECT_TRUE(c->tableExists(QStringLiteral("一時表")));
    c->rollbackTrans();
    EXPECT_FALSE(c->tableExists(QStringLiteral("一時表")));
    EXPECT_FALSE(other->tableExists(QStringLiteral("一時表")));
}

// A transaction that makes and drops tables of its own (as a save's work
// tables) sees them at once beside the tables it did not touch, answered as
// other connections read them; a change it failed to make is not seen, a
// column another connection adds meanwhile is, and after the rollback only
// the committed tables remain.
TEST_P(DbSchema, OwnTransactionsTablesMadeAndDroppedAreSeenBesideTheOthers)
{
    auto c = newDatabase();
    c->createTable(itemTable());
    TableDef extra;
    extra.name = QStringLiteral("別表");
    extra.columns = {col(QStringLiteral("ｺｰﾄﾞ"), SqlType::VarChar, 4)};
    c->createTable(extra);
    auto other = connect();
    const auto ask = [&](Connection& db) {
        QStringList a;
        for (const char16_t* t : {u"品目", u"別表", u"作業表", u"Ａ表", u"不正表"})
            a << (db.tableExists(QString::fromUtf16(t)) ? QString::number(db.tableColumns(QString::fromUtf16(t)).size())
                                                         : QStringLiteral("-"));
        return a.join(QLatin1Char(' '));
    };
    EXPECT_EQ(ask(*c), QStringLiteral("5 1 - - -"));
    EXPECT_EQ(ask(*other), QStringLiteral("5 1 - - -"));
    c->beginTrans();
    TableDef work;
    work.name = QStringLiteral("作業表");
    work.columns = {col(QStringLiteral("k0"), SqlType::Int), col(QStringLiteral("n0"), SqlType::VarChar, 8)};
    c->createTable(work);
    EXPECT_EQ(ask(*c), QStringLiteral("5 1 2 - -"));
    TableDef bad;
    bad.name = QStringLiteral("不正表");
    bad.columns = {col(QStringLiteral("ｺｰﾄﾞ"), SqlType::Int), col(QStringLiteral("ｺｰﾄﾞ"), SqlType::Int)};
    EXPECT_THROW(c->createTable(bad), Error);
    c->dropTable(QStringLiteral("別表"));
    TableDef wide;
    wide.name = QStringLiteral("Ａ表");
    wide.columns = {col(QStringLiteral("ｺｰﾄﾞ"), SqlType::Int)};
    c->createTable(wide);
    EXPECT_EQ(ask(*c), QStringLiteral("5 - 2 1 -"));
    EXPECT_EQ(c->storedTableName(QStringLiteral("ａ表")).value_or(QString()), QStringLiteral("Ａ表"));
    if (backend() == Backend::Postgres) { // (a SQLite file is locked to others by its writer)
        EXPECT_EQ(ask(*other), QStringLiteral("5 1 - - -"));
        other->addColumn(QStringLiteral("品目"), col(QStringLiteral("追加"), SqlType::Int));
        EXPECT_EQ(ask(*c), QStringLiteral("6 - 2 1 -"));
    }
    c->dropTable(QStringLiteral("作業表"));
    EXPECT_EQ(ask(*c).mid(1), QStringLiteral(" - - 1 -"));
    c->rollbackTrans();
    const QString after = backend() == Backend::Postgres ? QStringLiteral("6 1 - - -") : QStringLiteral("5 1 - - -");
    EXPECT_EQ(ask(*c), after);
    EXPECT_EQ(ask(*other), after);
}

// A database whose every table was asked about (enough questions for the
// catalogue to read all column lists at once): a table another connection
// then drops and makes again with other columns, and one it adds, are seen
// as they are now, by the connection that asked and by a new one.
TEST_P(DbSchema, EveryTableAskedThenOneMadeAgainWithOtherColumnsIsSeenAnew)
{
    auto c = newDatabase();
    const auto table = [](int n, const QStringList& columns) {
        TableDef t;
        t.name = QStringLiteral("表%1").arg(n, 2, 10, QLatin1Char('0'));
        for (const QString& name : columns)
            t.columns.push_back(col(name, SqlType::VarChar, 4));
        return t;
    };
    for (int n = 1; n <= 20; ++n)
        c->createTable(table(n, {QStringLiteral("旧")}));
    const auto names = [](Connection& on, int n) {
        QStringList out;
        for (const ColumnInfo& ci : on.tableColumns(QStringLiteral("表%1").arg(n, 2, 10, QLatin1Char('0'))))
            out << ci.name;
        return out.join(QLatin1Char(' '));
    };
    auto reader = connect();
    for (int n = 1; n <= 20; ++n)
        ASSERT_EQ(names(*reader, n), QStringLiteral("旧")) << n;
    auto other = connect();
    other->dropTable(QStringLiteral("表20"));
    other->createTable(table(20, {QStringLiteral("新甲"), QStringLiteral("新乙")}));
    other->createTable(table(21, {QStringLiteral("新丙")}));
    auto fresh = connect();
    for (Connection* on : {reader.get(), fresh.get()}) {
        EXPECT_EQ(names(*on, 20), QStringLiteral("新甲 新乙"));
        EXPECT_EQ(names(*on, 21), QStringLiteral("新丙"));
        EXPECT_EQ(names(*on, 19), QStringLiteral("旧"));
    }
}

// Every table's columns read at once keep each table's own order: the
// order they were made in, a dropped column's place closed up, an added
// column last, and a column whose type (and note) changed in its place.
TEST_P(DbSchema, ColumnsReadForEveryTableAtOnceKeepEachTablesOrder)
{
    auto c = newDatabase();
    for (int n = 1; n <= 20; ++n) {
        TableDef t;
        t.name = QStringLiteral("順%1").arg(n, 2, 10, QLatin1Char('0'));
        for (const char16_t* name : {u"丙", u"甲", u"乙", u"戊"})
            t.columns.push_back(col(QString::fromUtf16(name), SqlType::VarChar, 4));
        c->createTable(t);
        c->alterColumn(t.name, col(QStringLiteral("丙"), SqlType::VarChar, 8));
        c->dropColumn(t.name, QStringLiteral("甲"));
        c->addColumn(t.name, col(QStringLiteral("丁"), SqlType::Int, 0));
    }
    auto reader = connect();
    for (int n = 1; n <= 20; ++n) {
        QStringList names;
        for (const ColumnInfo& ci : reader->tableColumns(QStringLiteral("順%1").arg(n, 2, 10, QLatin1Char('0'))))
            names << (ci.type == SqlType::VarChar ? QStringLiteral("%1(%2)").arg(ci.name).arg(ci.size) : ci.name);
        EXPECT_EQ(names.join(QLatin1Char(' ')), QStringLiteral("丙(8) 乙(4) 戊(4) 丁")) << n;
    }
}

// Column facts in turn from databases holding a table of one name made in
// the same number of steps with other columns, sizes or NULL rules, and a
// table of the same columns under another name: each connection answers
// with its own database's table, opened again and asked again too, and
// after its table or its whole database was made again.
TEST_P(DbSchema, TablesOfOneNameInOtherDatabasesKeepTheirOwnColumns)
{
    const auto shown = [](Connection& on, const QString& table) {
        QStringList out;
        for (const ColumnInfo& ci : on.tableColumns(table))
            out << QStringLiteral("%1:%2:%3:%4")
                       .arg(ci.name, sqlTypeName(ci.type, ci.size, ci.precision, ci.scale),
                            ci.nullable ? QStringLiteral("n") : QStringLiteral("-"), ci.table);
        return out.join(QLatin1Char(' '));
    };
    const auto make = [](Connection& on, const QString& table, std::vector<ColumnDef> columns) {
        TableDef t;
        t.name = table;
        t.columns = std::move(columns);
        on.createTable(t);
    };
    const QString 品目 = QStringLiteral("品目"), 別名 = QStringLiteral("別名");
    struct Case {
        const char* database;
        std::vector<ColumnDef> columns;
        const char* shown;
    };
    const std::vector<Case> cases = {
        {"db_a", {col(QStringLiteral("ｺｰﾄﾞ"), SqlType::VarChar, 4, false), col(QStringLiteral("数"), SqlType::Int)},
         "ｺｰﾄﾞ:varchar(4):-:品目 数:int:n:品目"},
        {"db_b", {col(QStringLiteral("ｺｰﾄﾞ"), SqlType::VarChar, 8, false), col(QStringLiteral("数"), SqlType::Int)},
         "ｺｰﾄﾞ:varchar(8):-:品目 数:int:n:品目"},
        {"db_c", {col(QStringLiteral("ｺｰﾄﾞ"), SqlType::VarChar, 4), col(QStringLiteral("数"), SqlType::Int)},
         "ｺｰﾄﾞ:varchar(4):n:品目 数:int:n:品目"},
        {"db_d", {col(QStringLiteral("ｺｰﾄﾞ"), SqlType::VarChar, 4, false), col(QStringLiteral("金"), SqlType::Money)},
         "ｺｰﾄﾞ:varchar(4):-:品目 金:money:n:品目"},
    };
    for (const Case& k : cases) {
        auto c = newDatabase(QString::fromLatin1(k.database));
        make(*c, 品目, k.columns);
        make(*c, 別名, cases[0].columns);
    }
    for (int pass = 0; pass < 2; ++pass) {
        for (const Case& k : cases) {
            auto c = connect(QString::fromLatin1(k.database));
            EXPECT_EQ(shown(*c, 品目), QString::fromUtf8(k.shown)) << k.database << " pass " << pass;
            EXPECT_EQ(shown(*c, 別名), QStringLiteral("ｺｰﾄﾞ:varchar(4):-:別名 数:int:n:別名")) << k.database;
        }
    }
    // The first database's table made again with the second's columns: a
    // connection open before and a new one both see them.
    auto before = connect(QStringLiteral("db_a"));
    ASSERT_EQ(shown(*before, 品目), QString::fromUtf8(cases[0].shown));
    auto other = connect(QStringLiteral("db_a"));
    other->dropTable(品目);
    make(*other, 品目, cases[1].columns);
    EXPECT_EQ(shown(*before, 品目), QString::fromUtf8(cases[1].shown));
    EXPECT_EQ(shown(*connect(QStringLiteral("db_a")), 品目), QString::fromUtf8(cases[1].shown));
    // A database dropped and made again under its name in as many steps,
    // with other columns, is answered with the new ones.
    dropDatabase(settingsFor(QStringLiteral("db_c")));
    {
        auto again = newDatabase(QStringLiteral("db_c"));
        make(*again, 品目, cases[3].columns);
        make(*again, 別名, cases[0].columns);
    }
    EXPECT_EQ(shown(*connect(QStringLiteral("db_c")), 品目), QString::fromUtf8(cases[3].shown));
}

// Another connection's changes inside a transaction are seen once it
// commits them, not while it works nor after it undoes them; a database
// whose tables were taken over from another is seen with them by a
// connection that asked before.
TEST_P(DbSchema, CatalogueFollowsAnotherConnectionsTransactionsAndTakeOvers)
{
    auto c = newDatabase();
    c->createTable(itemTable());
    const auto ask = [&] {
        const auto cols = c->tableColumns(QStringLiteral("品目"));
        int width = -1;
        for (const ColumnInfo& ci : cols)
            if (ci.name == QStringLiteral("コード"))
                width = ci.size;
        return QStringLiteral("%1 %2 %3").arg(cols.size()).arg(width).arg(c->tableExists(QStringLiteral("後表")) ? "T" : "-");
    };
    EXPECT_EQ(ask(), QStringLiteral("5 10 -"));
    auto other = connect();
    TableDef later;
    later.name = QStringLiteral("後表");
    later.columns = {col(QStringLiteral("ｺｰﾄﾞ"), SqlType::VarChar, 4)};
    other->beginTrans();
    other->addColumn(QStringLiteral("品目"), col(QStringLiteral("追加"), SqlType::Int));
    other->createTable(later);
    if (backend() == Backend::Postgres) { // (a SQLite file is locked to readers by its writer)
        EXPECT_EQ(ask(), QStringLiteral("5 10 -"));
    }
    other->commitTrans();
    EXPECT_EQ(ask(), QStringLiteral("6 10 T"));
    other->beginTrans();
    other->alterColumn(QStringLiteral("品目"), col(QStringLiteral("コード"), SqlType::VarChar, 30));
    other->rollbackTrans();
    EXPECT_EQ(ask(), QStringLiteral("6 10 T"));
    other->beginTrans();
    other->alterColumn(QStringLiteral("品目"), col(QStringLiteral("コード"), SqlType::VarChar, 30));
    other->commitTrans();
    EXPECT_EQ(ask(), QStringLiteral("6 30 T"));

    // An empty database asked about, then given the tables of another.
    auto empty = newDatabase(QStringLiteral("空"));
    EXPECT_FALSE(empty->tableExists(QStringLiteral("品目")));
    EXPECT_FALSE(empty->columnExists(QStringLiteral("後表"), QStringLiteral("ｺｰﾄﾞ")));
    auto taker = connect(QStringLiteral("空"));
    const QString from = settingsFor(QStringLiteral("testdb")).database;
    c.reset();
    other.reset();
    if (!taker->takeOverDatabase(from))
        return; // (a backend that copies files instead)
    EXPECT_TRUE(empty->tableExists(QStringLiteral("品目")));
    EXPECT_EQ(empty->tableColumns(QStringLiteral("後表")).size(), 1u);
}

// Under a catalogue hold the connection's own schema changes are seen at
// once, inside a transaction and after its commit, and another connection's
// change once the hold ends. A schema change that fails inside a
// transaction takes back only itself: the rows and tables before it and the
// work after it are committed.
TEST_P(DbSchema, HeldCatalogueSeesOwnChangesAndFailedChangeTakesBackOnlyItself)
{
    auto c = newDatabase();
    c->createTable(itemTable());
    TableDef later;
    later.name = QStringLiteral("後表");
    later.columns = {col(QStringLiteral("ｺｰﾄﾞ"), SqlType::VarChar, 4)};
    {
        Connection::CatalogueHold hold(*c);
        EXPECT_EQ(c->tableColumns(QStringLiteral("品目")).size(), 5u);
        c->beginTrans();
        c->execute(QStringLiteral("INSERT INTO 品目 (ID) VALUES (?)"), {1});
        c->createTable(later);
        EXPECT_TRUE(c->tableExists(QStringLiteral("後表")));
        EXPECT_THROW(c->createTable(later), Error);
        c->addColumn(QStringLiteral("品目"), col(QStringLiteral("追加"), SqlType::Int));
        EXPECT_EQ(c->tableColumns(QStringLiteral("品目")).size(), 6u);
        c->execute(QStringLiteral("INSERT INTO 後表 (ｺｰﾄﾞ) VALUES (?)"), {QStringLiteral("x")});
        c->commitTrans();
        EXPECT_EQ(c->tableColumns(QStringLiteral("品目")).size(), 6u);
        c->addColumn(QStringLiteral("品目"), col(QStringLiteral("後追加"), SqlType::Int));
        EXPECT_EQ(c->tableColumns(QStringLiteral("品目")).size(), 7u);
    }
    auto other = connect();
    EXPECT_EQ(other->scalar(QStringLiteral("SELECT COUNT(*) FROM 品目")).toInt(), 1);
    EXPECT_EQ(other->scalar(QStringLiteral("SELECT COUNT(*) FROM 後表")).toInt(), 1);
    EXPECT_EQ(other->tableColumns(QStringLiteral("品目")).size(), 7u);
    TableDef third;
    third.name = QStringLiteral("第三表");
    third.columns = {col(QStringLiteral("ｺｰﾄﾞ"), SqlType::VarChar, 4)};
    other->createTable(third);
    other->addColumn(QStringLiteral("後表"), col(QStringLiteral("名称"), SqlType::VarChar, 8));
    EXPECT_TRUE(c->tableExists(QStringLiteral("第三表")));
    EXPECT_EQ(c->tableColumns(QStringLiteral("後表")).size(), 2u);
}

// The keys and indexes of a table, and the procedures, as a connection that
// asked before sees them: another connection's changes once committed (not
// while its transaction holds them, though it sees them itself), its own at
// once and no longer after it undoes them; a database dropped and made
// again under its name is seen as it is now.
TEST_P(DbSchema, KeysIndexesAndProceduresFollowCommitsAndOwnRollbacks)
{
    auto c = newDatabase();
    c->createTable(itemTable());
    const auto keysOf = [](Connection& on) {
        QStringList names;
        if (auto pk = on.driver().primaryKey(QStringLiteral("品目")))
            names << pk->name;
        for (const IndexDef& ix : on.driver().indexes(QStringLiteral("品目")))
            names << ix.name;
        names.sort();
        return names.join(QLatin1Char(' '));
    };
    const auto ask = [&] { return keysOf(*c); };
    const QString before = ask();
    EXPECT_TRUE(before.contains(QStringLiteral("IX_品目_コード"))) << before.toStdString();
    auto other = connect();
    const IndexDef byName{QStringLiteral("IX_品目_名称"), {QStringLiteral("名称")}, false, {}};
    other->beginTrans();
    other->createIndex(QStringLiteral("品目"), byName);
    EXPECT_TRUE(keysOf(*other).contains(QStringLiteral("IX_品目_名称")));
    if (backend() == Backend::Postgres) { // (a SQLite file is locked to readers by its writer)
        EXPECT_EQ(ask(), before);
        EXPECT_EQ(keysOf(*connect()), before);
    }
    other->rollbackTrans();
    EXPECT_EQ(ask(), before);
    EXPECT_EQ(keysOf(*other), before);
    other->createIndex(QStringLiteral("品目"), byName);
    const QString withName = ask();
    EXPECT_TRUE(withName.contains(QStringLiteral("IX_品目_名称"))) << withName.toStdString();

    // The connection's own change in a transaction is seen in it, and is gone after its rollback.
    c->beginTrans();
    c->dropIndex(QStringLiteral("品目"), QStringLiteral("IX_品目_名称"));
    EXPECT_EQ(ask(), before);
    if (backend() == Backend::Postgres) {
        EXPECT_EQ(keysOf(*other), withName);
    }
    c->rollbackTrans();
    EXPECT_EQ(ask(), withName);
    c->beginTrans();
    c->dropPrimaryKey(QStringLiteral("品目"), QStringLiteral("PK_品目"));
    EXPECT_FALSE(ask().contains(QStringLiteral("PK_品目")));
    c->rollbackTrans();
    EXPECT_EQ(ask(), withName);
    other->dropIndex(QStringLiteral("品目"), QStringLiteral("IX_品目_名称"));
    EXPECT_EQ(ask(), before);

    if (backend() != Backend::Postgres)
        return; // (SQLite's procedures are the program's own, registered by name)
    const QString make = QStringLiteral("CREATE FUNCTION \"sp_後付\"() RETURNS integer LANGUAGE sql AS 'SELECT 1'");
    EXPECT_FALSE(c->driver().procedureExists(QStringLiteral("sp_後付")));
    other->driver().exec(make);
    EXPECT_TRUE(c->driver().procedureExists(QStringLiteral("SP_後付")));
    other->driver().exec(QStringLiteral("DROP FUNCTION \"sp_後付\"()"));
    EXPECT_FALSE(c->driver().procedureExists(QStringLiteral("sp_後付")));
    c->beginTrans();
    c->driver().exec(make);
    EXPECT_TRUE(c->driver().procedureExists(QStringLiteral("sp_後付")));
    c->rollbackTrans();
    EXPECT_FALSE(c->driver().procedureExists(QStringLiteral("sp_後付")));
    EXPECT_FALSE(other->driver().procedureExists(QStringLiteral("sp_後付")));

    // Dropped and made again under its name, with other keys in as many steps.
    c.reset();
    other.reset();
    const QString name = QStringLiteral("再作成");
    newDatabase(name)->createTable(itemTable());
    EXPECT_TRUE(keysOf(*connect(name)).contains(QStringLiteral("IX_品目_コード")));
    dropDatabase(settingsFor(name));
    TableDef items = itemTable();
    items.indexes = {byName};
    newDatabase(name)->createTable(items);
    const QString remade = keysOf(*connect(name));
    EXPECT_TRUE(remade.contains(QStringLiteral("IX_品目_名称")) && !remade.contains(QStringLiteral("IX_品目_コード")))
        << remade.toStdString();
}

// 履歴(ID int) and the trigger TR_品目_削除 that logs the ID of each deleted 品目 row into it.
void logItemDeletes(Connection& c)
{
    TableDef log;
    log.name = QStringLiteral("履歴");
    log.columns = {col(QStringLiteral("ID"), SqlType::Int)};
    c.createTable(log);
    TriggerDef trg;
    trg.name = QStringLiteral("TR_品目_削除");
    trg.table = QStringLiteral("品目");
    trg.sqliteSql = QStringLiteral("CREATE TRIGGER \"TR_品目_削除\" AFTER DELETE ON \"品目\" BEGIN INSERT INTO \"履歴\" (\"ID\") VALUES (OLD.\"ID\"); END");
    trg.postgresSql = QStringLiteral(
        "CREATE FUNCTION \"TR_品目_削除_fn\"() RETURNS trigger AS $$ BEGIN INSERT INTO \"履歴\" (\"ID\") VALUES (OLD.\"ID\"); RETURN OLD; END $$ LANGUAGE plpgsql; "
        "CREATE TRIGGER \"TR_品目_削除\" AFTER DELETE ON \"品目\" FOR EACH ROW EXECUTE FUNCTION \"TR_品目_削除_fn\"()");
    c.createTrigger(trg);
}

TEST_P(DbSchema, ColumnsAddedAlteredAndDroppedKeepRowsIndexesAndTriggers)
{
    auto c = newDatabase();
    fillItems(*c, 3);
    logItemDeletes(*c);
    EXPECT_TRUE(c->triggerExists(QStringLiteral("品目"), QStringLiteral("tr_品目_削除")));

    // Add with a named default: existing rows get it.
    ColumnDef flag = col(QStringLiteral("区分"), SqlType::SmallInt, 0, false);
    flag.defaultValue = Value(7);
    flag.defaultName = QStringLiteral("DF_品目_区分");
    c->addColumn(QStringLiteral("品目"), flag);
    EXPECT_TRUE(c->columnExists(QStringLiteral("品目"), QStringLiteral("区分")));
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT SUM(区分) FROM 品目")).toInt(), 21);
    if (backend() == Backend::Sqlite) { // the PostgreSQL backend keeps the name in its own place
        EXPECT_TRUE(c->objectExists(QStringLiteral("df_品目_区分")));
    }
    EXPECT_EQ(errorNumberOf([&] { c->addColumn(QStringLiteral("品目"), flag); }), err::ErrorsInCommand);

    // Widen a column (a rebuild on SQLite): rows, default, index and trigger stay.
    c->alterColumn(QStringLiteral("品目"), col(QStringLiteral("名称"), SqlType::VarChar, 40));
    auto cols = c->tableColumns(QStringLiteral("品目"));
    EXPECT_EQ(cols[2].size, 40);
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT 名称 FROM 品目 WHERE ID = 2")), Value(QStringLiteral("品目2")));
    c->execute(QStringLiteral("UPDATE 品目 SET 名称 = ? WHERE ID = 2"), {QString(20, QChar(0x3042))}); // 40 bytes fit now
    c->execute(QStringLiteral("INSERT INTO 品目 (ID) VALUES (?)"), {4});
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT 区分 FROM 品目 WHERE ID = 4")).toInt(), 7);
    EXPECT_TRUE(c->objectExists(QStringLiteral("IX_品目_コード")));
    if (backend() == Backend::Sqlite) {
        EXPECT_TRUE(c->objectExists(QStringLiteral("DF_品目_区分"))); // kept through the rebuild
    }
    EXPECT_TRUE(c->triggerExists(QStringLiteral("品目"), QStringLiteral("TR_品目_削除")));
    EXPECT_TRUE(c->primaryKeyExists(QStringLiteral("品目")));
    c->execute(QStringLiteral("DELETE FROM 品目 WHERE ID = 4"));
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM 履歴")).toInt(), 1);
    // Narrowing below a stored value is refused and changes nothing.
    EXPECT_EQ(errorNumberOf([&] { c->alterColumn(QStringLiteral("品目"), col(QStringLiteral("名称"), SqlType::VarChar, 10)); }),
              err::DataOverflow);
    EXPECT_EQ(c->tableColumns(QStringLiteral("品目"))[2].size, 40);
    // Altering to the type a column has is free; the same call twice is harmless.
    c->alterColumn(QStringLiteral("品目"), col(QStringLiteral("名称"), SqlType::VarChar, 40));

    c->dropColumn(QStringLiteral("品目"), QStringLiteral("数量"));
    EXPECT_FALSE(c->columnExists(QStringLiteral("品目"), QStringLiteral("数量")));
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM 品目")).toInt(), 3);
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT 金額 FROM 品目 WHERE ID = 3")), Value(Currency::fromScaled(3007500)));
    EXPECT_EQ(errorNumberOf([&] { c->dropColumn(QStringLiteral("品目"), QStringLiteral("無い")); }), err::ErrorsInCommand);
}

TEST_P(DbSchema, PrimaryKeysAreAddedAndDroppedByName)
{
    auto c = newDatabase();
    TableDef t;
    t.name = QStringLiteral("単位");
    t.columns = {col(QStringLiteral("コード"), SqlType::VarChar, 4, false), col(QStringLiteral("名称"), SqlType::VarChar, 10)};
    c->createTable(t);
    c->execute(QStringLiteral("INSERT INTO 単位 (コード, 名称) VALUES (?, ?)"), {QStringLiteral("m"), QStringLiteral("メートル")});
    EXPECT_FALSE(c->primaryKeyExists(QStringLiteral("単位")));
    c->addPrimaryKey(QStringLiteral("単位"), IndexDef{QStringLiteral("PK_単位"), {QStringLiteral("ｺｰﾄﾞ")}, true, {}});
    EXPECT_TRUE(c->primaryKeyExists(QStringLiteral("単位")));
    EXPECT_TRUE(c->objectExists(QStringLiteral("pk_単位")));
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM 単位")).toInt(), 1);
    // The key follows the default collation: 'M' is the same key as 'm'.
    EXPECT_EQ(errorNumberOf([&] {
                  c->execute(QStringLiteral("INSERT INTO 単位 (コード) VALUES (?)"), {QStringLiteral("M")});
              }),
              err::IntegrityViolation);
    EXPECT_EQ(errorNumberOf([&] {
                  c->addPrimaryKey(QStringLiteral("単位"), IndexDef{QStringLiteral("PK_2"), {QStringLiteral("名称")}, true, {}});
              }),
              err::ErrorsInCommand);
    EXPECT_EQ(errorNumberOf([&] { c->dropPrimaryKey(QStringLiteral("単位"), QStringLiteral("PK_違う")); }), err::ErrorsInCommand);
    c->dropPrimaryKey(QStringLiteral("単位"), QStringLiteral("PK_単位"));
    EXPECT_FALSE(c->primaryKeyExists(QStringLiteral("単位")));
    c->execute(QStringLiteral("INSERT INTO 単位 (コード) VALUES (?)"), {QStringLiteral("M")});
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM 単位")).toInt(), 2);
}

// The object names the backend lists in one question are those its
// questions a table give: keys (named or not; none for a table without
// one, 履歴), CREATE INDEX indexes,
// triggers but the identity ones, named defaults; not a view's trigger nor
// the index of a UNIQUE constraint.
TEST_P(DbSchema, ObjectNamesInOneQuestionAreThoseOfTheQuestionsATable)
{
    auto c = newDatabase();
    c->createTable(itemTable());
    TableDef rows;
    rows.name = QStringLiteral("行");
    ColumnDef id = col(QStringLiteral("SEQ"), SqlType::Int, 0, false);
    id.identity = true;
    ColumnDef kind = col(QStringLiteral("区分"), SqlType::SmallInt);
    kind.defaultValue = Value(1);
    kind.defaultName = QStringLiteral("DF_行_区分");
    rows.columns = {id, col(QStringLiteral("名称"), SqlType::VarChar, 10), kind};
    rows.primaryKey = IndexDef{QStringLiteral("PK_行"), {QStringLiteral("SEQ")}, true, {}};
    rows.indexes = {IndexDef{QStringLiteral("IX_行_名称"), {QStringLiteral("名称")}, true, {true}}};
    c->createTable(rows);
    logItemDeletes(*c);
    Driver& d = c->driver();
    if (backend() == Backend::Sqlite) {
        d.exec(QStringLiteral("CREATE TABLE \"素\" (a INTEGER PRIMARY KEY, b TEXT UNIQUE)"));
        d.exec(QStringLiteral("CREATE VIEW \"一覧\" AS SELECT \"ID\" FROM \"履歴\""));
        d.exec(QStringLiteral("CREATE TRIGGER \"TR_一覧\" INSTEAD OF INSERT ON \"一覧\" BEGIN SELECT 1; END"));
    }
    // (a name twice counts once: the layer keeps them as a set)
    const auto asSet = [](const QStringList& l) { return QSet<QString>(l.begin(), l.end()); };
    const QStringList one = d.objectNames();
    EXPECT_EQ(asSet(one), asSet(d.Driver::objectNames()));
    for (const char* name : {"PK_品目", "IX_品目_コード", "PK_行", "IX_行_名称", "TR_品目_削除"})
        EXPECT_TRUE(one.contains(QString::fromUtf8(name))) << name;
    if (backend() == Backend::Sqlite) {
        EXPECT_TRUE(one.contains(QStringLiteral("DF_行_区分")));
        EXPECT_TRUE(one.contains(QStringLiteral("PK_素")));
        EXPECT_FALSE(one.contains(QStringLiteral("TR_一覧")));
        for (const QString& n : one)
            EXPECT_FALSE(n.startsWith(QLatin1String("tev_id_")) || n.startsWith(QLatin1String("sqlite_"))) << n.toStdString();
    }
}

TEST_P(DbSchema, IdentityColumnsCountUpAndIndexesAreMade)
{
    auto c = newDatabase();
    TableDef t;
    t.name = QStringLiteral("行");
    ColumnDef id = col(QStringLiteral("SEQ"), SqlType::Int, 0, false);
    id.identity = true;
    t.columns = {id, col(QStringLiteral("名称"), SqlType::VarChar, 10)};
    t.primaryKey = IndexDef{QStringLiteral("PK_行"), {QStringLiteral("SEQ")}, true, {}};
    c->createTable(t);
    for (const char* n : {"一", "二", "三"})
        c->execute(QStringLiteral("INSERT INTO 行 (名称) VALUES (?)"), {QString::fromUtf8(n)});
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT SEQ FROM 行 WHERE 名称 = ?"), {QStringLiteral("三")}).toInt(), 3);
    c->createIndex(QStringLiteral("行"), IndexDef{QStringLiteral("IX_行_名称"), {QStringLiteral("名称")}, true, {true}});
    EXPECT_TRUE(c->objectExists(QStringLiteral("IX_行_名称")));
    EXPECT_EQ(errorNumberOf([&] {
                  c->createIndex(QStringLiteral("行"), IndexDef{QStringLiteral("IX_行_名称"), {QStringLiteral("名称")}, false, {}});
              }),
              err::ErrorsInCommand);
    EXPECT_EQ(errorNumberOf([&] { c->execute(QStringLiteral("INSERT INTO 行 (名称) VALUES (?)"), {QStringLiteral("一")}); }),
              err::IntegrityViolation);
    c->dropIndex(QStringLiteral("行"), QStringLiteral("ix_行_名称"));
    EXPECT_FALSE(c->objectExists(QStringLiteral("IX_行_名称")));
    c->truncateTable(QStringLiteral("行"));
    c->execute(QStringLiteral("INSERT INTO 行 (名称) VALUES (?)"), {QStringLiteral("四")});
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT SEQ FROM 行")).toInt(), 1);
}

TEST_P(DbSchema, TextWiderThanItsByteWidthIsRefused)
{
    auto c = newDatabase();
    TableDef t;
    t.name = QStringLiteral("幅");
    t.columns = {col(QStringLiteral("v"), SqlType::VarChar, 4), col(QStringLiteral("n"), SqlType::NVarChar, 4)};
    c->createTable(t);
    struct Case {
        const char16_t* text;
        bool fits;
    };
    const Case cases[] = {{u"abcd", true}, {u"abcde", false}, {u"あい", true}, {u"あいう", false},
                          {u"ｱｲｳｴ", true}, {u"aあb", true},   {u"aあbc", false}};
    for (const Case& k : cases) {
        const long n = errorNumberOf([&] { c->execute(QStringLiteral("INSERT INTO 幅 (v) VALUES (?)"), {QString::fromUtf16(k.text)}); });
        EXPECT_EQ(n, k.fits ? 0 : err::DataOverflow) << QString::fromUtf16(k.text).toStdString();
    }
    c->execute(QStringLiteral("INSERT INTO 幅 (n) VALUES (?)"), {QStringLiteral("あいうえ")}); // characters for nvarchar
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM 幅")).toInt(), 5);
}

// The width check of a text taken from a stored row (an UPDATE copying one
// column into another) counts as that of a bound text, whatever the row's
// other columns put before it.
TEST_P(DbSchema, TextCopiedFromAStoredRowIsMeasuredAsABoundOne)
{
    auto c = newDatabase();
    TableDef t;
    t.name = QStringLiteral("幅写");
    t.columns = {col(QStringLiteral("k"), SqlType::Int), col(QStringLiteral("a"), SqlType::VarChar, 1),
                 col(QStringLiteral("w"), SqlType::VarChar, 20), col(QStringLiteral("v"), SqlType::VarChar, 4)};
    c->createTable(t);
    struct Case {
        const char16_t* text;
        bool fits;
    };
    const Case cases[] = {{u"abcd", true}, {u"abcde", false}, {u"あい", true}, {u"あいう", false},
                          {u"ｱｲｳｴ", true}, {u"aあb", true},   {u"aあbc", false}, {u"", true}};
    int k = 0;
    for (const Case& cs : cases)
        for (const char16_t* before : {u"", u"x"}) {
            ++k;
            c->execute(QStringLiteral("INSERT INTO 幅写 (k, a, w) VALUES (?, ?, ?)"),
                       {Value(k), Value(QString::fromUtf16(before)), Value(QString::fromUtf16(cs.text))});
            const long n = errorNumberOf(
                [&] { c->execute(QStringLiteral("UPDATE 幅写 SET v = w WHERE k = ?"), {Value(k)}); });
            EXPECT_EQ(n, cs.fits ? 0 : err::DataOverflow) << QString::fromUtf16(cs.text).toStdString();
            if (cs.fits && *cs.text) {
                EXPECT_EQ(c->scalar(QStringLiteral("SELECT v FROM 幅写 WHERE k = ?"), {Value(k)}).toText(),
                          QString::fromUtf16(cs.text));
            }
        }
}

// The room a table's pages keep (TableDef::fillFactor) is read and set on
// the table of the own database, found by its declared name however long
// (over the server's name length) or quoted, never on a table of the same
// name in another database; a percent outside 10-100 is refused and nothing
// changes. SQLite has no such option: none is answered, the setting ignored.
TEST_P(DbSchema, FillFactorIsReadAndSetOnTheOwnTableByItsDeclaredName)
{
    const bool server = backend() == Backend::Postgres;
    const auto table = [](const QString& name, std::optional<int> percent) {
        TableDef t;
        t.name = name;
        t.columns = {col(QStringLiteral("キー"), SqlType::Int, 0, false)};
        t.fillFactor = percent;
        return t;
    };
    const QString longName = QStringLiteral("充\"填") + QString(30, QChar(0x62FE)) + QStringLiteral("Ｄ９");
    ASSERT_GT(longName.toUtf8().size(), 63);
    auto other = newDatabase(QStringLiteral("other"));
    other->createTable(table(longName, 90));
    auto c = newDatabase();
    c->createTable(table(longName, 70));
    c->createTable(table(QStringLiteral("満杯"), std::nullopt));
    const auto expect = [&](std::optional<int> percent) { return server ? percent : std::nullopt; };
    EXPECT_EQ(c->fillFactor(longName), expect(70));
    EXPECT_EQ(c->fillFactor(QStringLiteral("満杯")), std::nullopt);
    c->setFillFactor(longName, 50);
    EXPECT_EQ(c->fillFactor(longName), expect(50));
    EXPECT_EQ(other->fillFactor(longName), expect(90));
    c->setFillFactor(QStringLiteral("満杯"), 100);
    EXPECT_EQ(c->fillFactor(QStringLiteral("満杯")), expect(100));
    for (int bad : {5, 101})
        EXPECT_EQ(errorNumberOf([&] { c->setFillFactor(longName, bad); }), err::ErrorsInCommand) << bad;
    EXPECT_EQ(c->fillFactor(longName), expect(50));
    c->execute(QStringLiteral("INSERT INTO [%1] (キー) VALUES (?)").arg(longName), {1});
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM [%1]").arg(longName)).toInt(), 1);
}

// A table kept in its key's order (TableDef::keyOrdered) behaves as any
// keyed table: rows found by the whole key and by its first column in key
// order, a second row of one key refused and a bulk insert holding one
// refused whole, emptied and dropped like the others.
TEST_P(DbSchema, KeyOrderedTableKeepsItsKeyAndRows)
{
    auto c = newDatabase();
    TableDef t;
    t.name = QStringLiteral("WK_鍵順");
    t.columns = {col(QStringLiteral("k1"), SqlType::Int, 0, false), col(QStringLiteral("k2"), SqlType::Int, 0, false),
                 col(QStringLiteral("f"), SqlType::Int), col(QStringLiteral("名"), SqlType::VarChar, 4)};
    t.primaryKey = IndexDef{QStringLiteral("PK_WK_鍵順"), {QStringLiteral("k1"), QStringLiteral("k2")}};
    t.keyOrdered = true;
    c->createTable(t);
    const QStringList cols{QStringLiteral("k1"), QStringLiteral("k2"), QStringLiteral("f"), QStringLiteral("名")};
    c->bulkInsert(t.name, cols, std::vector<std::vector<Value>>{{2, 1, 21, QStringLiteral("ｲ")}, {1, 3, 13, Value::null()},
                                                                  {1, 1, 11, QStringLiteral("ア ")}});
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT f FROM WK_鍵順 WHERE k1 = 1 AND k2 = 3")).toInt(), 13);
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT k2 FROM WK_鍵順 WHERE 名 = 'ｱ'")).toInt(), 1);
    QStringList order;
    for (auto rs = c->query(QStringLiteral("SELECT k2, f FROM WK_鍵順 WHERE k1 = 1 ORDER BY k2")); !rs->eof(); rs->moveNext())
        order << rs->value(1).toText();
    EXPECT_EQ(order, (QStringList{"11", "13"}));
    EXPECT_NE(errorNumberOf([&] { c->execute(QStringLiteral("INSERT INTO WK_鍵順 (k1, k2, f) VALUES (2, 1, 0)")); }), 0);
    EXPECT_NE(errorNumberOf([&] {
                  c->bulkInsert(t.name, cols, std::vector<std::vector<Value>>{{3, 1, 31, Value::null()}, {1, 1, 0, Value::null()}});
              }),
              0);
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM WK_鍵順")).toInt(), 3);
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT f FROM WK_鍵順 WHERE k1 = 2 AND k2 = 1")).toInt(), 21);
    c->truncateTable(t.name);
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM WK_鍵順")).toInt(), 0);
    c->dropTable(t.name);
    EXPECT_FALSE(c->tableExists(t.name));
}

TEV_DB_TEST_SUITE(DbSchema);

} // namespace

} // namespace db_schema_test
