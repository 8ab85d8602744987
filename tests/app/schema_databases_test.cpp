// Every database of the system, built from the schema data on both
// backends: the families agree wherever they give the same table, each
// database is created whole (tables, keys, indexes, triggers, procedures,
// delivered rows) and a second creation reads back identically, and the
// catalogue holds the keys and the columns that the calculation and the
// summaries depend on.
#include "app/schema/databases.h"
#include "platform/error.h"
#include "support/dbtest.h"
#include "support/schema_check.h"

#include <QFile>
#include <algorithm>
#include <map>
#include <gtest/gtest.h>

namespace schema_databases_test {

using namespace schema;
using platform::db::Connection;
using platform::db::SqlType;
using platform::db::DatabaseDef;
using platform::db::TableDef;
using testsupport::catalogueText;
using testsupport::schemaText;

// The databases are well formed one by one, and no table is given twice in
// two layouts. With TEV_SCHEMA_DUMP set, the whole schema data is written to
// that file, for comparing the schema before and after a change of its code.
TEST(SchemaDatabases, DefinitionsAreWellFormedAndAgree)
{
    QString dump;
    for (const SystemDatabase& d : systemDatabases()) {
        testsupport::expectWellFormed(d.def.tables, d.def.name.toStdString());
        dump += schemaText(d.def);
    }
    EXPECT_EQ(definitionConflicts(), QStringList());
    EXPECT_EQ(systemDatabases().size(), 17u);
    EXPECT_EQ(systemDatabase(u"q80_ｑｚ基本情報"), systemDatabase(kBasicInfoDatabase)); // by the width fold
    EXPECT_EQ(systemDatabase(u"Q80_学習ﾏｽﾀｰ"), nullptr);                                 // a lock name, not a database

    if (const QByteArray path = qgetenv("TEV_SCHEMA_DUMP"); !path.isEmpty()) {
        QFile f(QString::fromLocal8Bit(path));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(dump.toUtf8());
    }
}

namespace {

class SchemaDatabases : public testsupport::DbTest {
protected:
    // A database of the system built from its schema data under a test name
    // (statement by statement: these tests are of the build itself).
    std::unique_ptr<Connection> build(const SystemDatabase& d, const QString& suffix)
    {
        auto c = newDatabase(QStringLiteral("db%1_%2").arg(index(d)).arg(suffix));
        buildDatabase(*c, d.def, d.kind);
        return c;
    }
    static int index(const SystemDatabase& d) { return static_cast<int>(&d - systemDatabases().data()); }
};

struct ColumnCase {
    const char16_t* column;
    SqlType type;
    int size;
    bool nullable;
};

struct TableCase {
    const char16_t* database;
    const char16_t* table;
    std::vector<const char16_t*> key; // primary key columns, in order (empty: no key)
    std::vector<ColumnCase> columns;
};

// Tables as the catalogue reads them back: the keys by which rows are found
// again and the columns the calculation, the summaries, sign-in and the
// locks rely on.
const std::vector<TableCase>& tableCases()
{
    using S = SqlType;
    static const std::vector<TableCase> cases = {
        {kProjectTemplate, u"O_仕上拾Ｄ１", {u"キー１"},
         {{u"階ｺｰﾄﾞ1", S::VarChar, 2, true}, {u"床面積", S::Money, 0, true}, {u"ｶﾃｺﾞﾘ", S::SmallInt, 0, false}}},
        {kProjectTemplate, u"O_仕上拾Ｄ９", {u"キー１", u"キー２", u"キー３"},
         {{u"仕上仕上ｺｰﾄﾞ", S::VarChar, 10, true}, {u"増減式", S::VarChar, 1024, true}}},
        {kWorkFileTemplate, u"O_仕上拾Ｄ９", {u"キー１", u"キー２", u"キー３"},
         {{u"増減式", S::Text, 0, true}, {u"細目", S::VarChar, 8, true}}},
        {kProjectTemplate, u"ﾒﾓﾘ式物件", {u"タイプ区分", u"キー１", u"コード"}, {}},
        {kProjectTemplate, u"O_建具拾２", {u"キー１", u"キー２"}, {{u"附属計算式", S::VarChar, 50, true}}},
        {kProjectTemplate, u"O_木材拾E9", {u"キー１", u"キー２"}, {}},
        {kProjectTemplate, u"O_仕上ﾘｽﾄB1", {u"キー１"}, {{u"仕上表仕上ｺｰﾄﾞ", S::VarChar, 10, true}}},
        {kProjectTemplate, u"部位別集計横軸",
         {u"タイプ区分", u"内外区分", u"仕上区分ｺｰﾄﾞ", u"部位コード", u"仕上コード", u"仕上リスト内連番"},
         {{u"合計数量", S::Money, 0, true}}},
        {kProjectTemplate, u"印刷情報", {u"キー"}, {{u"ﾀｲﾌﾟ積算_建具ﾀｲﾌﾟ別集計表範囲仕上区分", S::SmallInt, 0, true}}},
        {kProjectTemplate, u"科目別集計", {}, {{u"出力順", S::Int, 0, true}}},
        {kBasicInfoDatabase, u"ログイン", {u"ユーザー名"}, {{u"PASSWORD", S::VarChar, 128, true}}},
        {kBasicInfoDatabase, u"排他制御", {u"登録順"}, {{u"工事名称", S::VarChar, 84, true}, {u"排他区分", S::VarChar, 2, true}}},
        {kBasicInfoDatabase, u"学習マスター", {u"仕上名称"}, {}},
        {kBasicInfoDatabase, u"自動演算式", {u"ﾀｲﾌﾟ", u"コード"}, {}},
        {kNameMasterTemplate, u"ｺｰﾄﾞ分類ﾃｰﾌﾞﾙ", {u"区分"}, {}},
        {kErrorTexts, u"エラーファイル", {u"エラーコード"}, {}},
        {kCodeConversion, u"部位コード", {u"システム区分", u"変換パターン", u"部位コード"}, {}},
    };
    return cases;
}

} // namespace

// Each database is created on the backend from its schema data, holds every
// table that data gives, and a second creation reads back identically
// (tables, columns with types, sizes and nullability, keys, indexes).
TEST_P(SchemaDatabases, EveryDatabaseIsCreatedAndRecreatedIdentically)
{
    for (const SystemDatabase& d : systemDatabases()) {
        SCOPED_TRACE(d.def.name.toStdString());
        auto first = build(d, QStringLiteral("a"));
        auto second = build(d, QStringLiteral("b"));
        const QString text = catalogueText(*first);
        EXPECT_EQ(text, catalogueText(*second));
        EXPECT_EQ(first->driver().tables().size(), static_cast<qsizetype>(d.def.tables.size()));
        for (const TableDef& t : d.def.tables) {
            const auto cols = first->tableColumns(t.name);
            ASSERT_EQ(cols.size(), t.columns.size()) << t.name.toStdString();
            for (size_t i = 0; i < cols.size(); ++i) {
                // Column order, names and declared types survive the round trip.
                EXPECT_EQ(cols[i].name, t.columns[i].name) << t.name.toStdString();
                EXPECT_EQ(cols[i].type, t.columns[i].type) << t.name.toStdString() << "." << t.columns[i].name.toStdString();
                EXPECT_EQ(cols[i].size, t.columns[i].size) << t.name.toStdString() << "." << t.columns[i].name.toStdString();
            }
        }
        for (const auto& tr : d.def.triggers)
            EXPECT_TRUE(first->triggerExists(tr.table, tr.name)) << tr.name.toStdString();
    }
}

// A database's tables made in one step are those made one at a time: the
// same catalogue (declared types, keys, indexes, triggers) and object names.
// A step whose last table cannot be made leaves none of its tables, names
// the failure, and the connection makes the tables afterwards.
TEST_P(SchemaDatabases, TablesMadeInOneStepAreThoseMadeOneByOne)
{
    const SystemDatabase& project = *systemDatabase(kProjectTemplate);
    auto together = newDatabase(QStringLiteral("together"));
    together->createDatabaseObjects(project.def);
    auto apart = newDatabase(QStringLiteral("apart"));
    for (const TableDef& t : project.def.tables)
        apart->createTable(t);
    for (const auto& tr : project.def.triggers)
        apart->createTrigger(tr);
    EXPECT_EQ(testsupport::catalogueShape(*together), testsupport::catalogueShape(*apart));
    QStringList a = together->driver().objectNames(), b = apart->driver().objectNames();
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    EXPECT_EQ(a, b);
    EXPECT_FALSE(a.isEmpty());

    DatabaseDef broken;
    broken.tables = {project.def.tables.at(0), project.def.tables.at(1)};
    broken.tables.back().columns.push_back(broken.tables.back().columns.front()); // a column given twice
    auto c = newDatabase(QStringLiteral("broken"));
    EXPECT_THROW(c->createDatabaseObjects(broken), platform::Error);
    EXPECT_EQ(c->driver().tables(), QStringList()) << "the first table is taken back with the failing one";
    broken.tables.back().columns.pop_back();
    c->createDatabaseObjects(broken);
    EXPECT_EQ(c->driver().tables().size(), 2);
}

TEST_P(SchemaDatabases, CatalogueHoldsTheKeysAndColumnsTheCalculationReads)
{
    std::map<QString, std::unique_ptr<Connection>> built;
    for (const TableCase& tc : tableCases()) {
        const QString dbName = QString::fromUtf16(tc.database);
        SCOPED_TRACE((dbName + QLatin1Char('/') + QString::fromUtf16(tc.table)).toStdString());
        auto& c = built[dbName];
        if (!c) {
            const SystemDatabase* d = systemDatabase(dbName);
            ASSERT_NE(d, nullptr);
            c = build(*d, QStringLiteral("c"));
        }
        const QString table = QString::fromUtf16(tc.table);
        const auto key = c->driver().primaryKey(table);
        QStringList expectedKey;
        for (const char16_t* k : tc.key)
            expectedKey << QString::fromUtf16(k);
        EXPECT_EQ(key ? key->columns : QStringList(), expectedKey);
        const auto cols = c->tableColumns(table);
        for (const ColumnCase& cc : tc.columns) {
            const auto it = std::find_if(cols.begin(), cols.end(), [&](const auto& ci) { return ci.name == QString::fromUtf16(cc.column); });
            ASSERT_NE(it, cols.end()) << QString::fromUtf16(cc.column).toStdString();
            EXPECT_EQ(it->type, cc.type) << QString::fromUtf16(cc.column).toStdString();
            if (cc.size) {
                EXPECT_EQ(it->size, cc.size) << QString::fromUtf16(cc.column).toStdString();
            }
            EXPECT_EQ(it->nullable, cc.nullable) << QString::fromUtf16(cc.column).toStdString();
        }
    }
}

TEV_DB_TEST_SUITE(SchemaDatabases);

} // namespace schema_databases_test
