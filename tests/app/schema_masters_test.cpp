// The finish-list and master tables hold what the screens, the calculation
// and the summaries rely on: their keys, the widths of codes and names, and
// the column order where statements read by position.
#include "app/schema/finishlist_tables.h"
#include "app/schema/master_tables.h"
#include "platform/textfold.h"
#include "support/schema_check.h"

#include <gtest/gtest.h>

#include <functional>

namespace schema_masters_test {

using namespace schema;
using platform::db::SqlType;
using testsupport::find;
using testsupport::expectColumn;

namespace {

// Ties a label to the function that builds one database's tables. The case tables below find a
// family by this label, so each label must be unique and spelled exactly as the cases spell it.
struct Family {
    const char* database;
    // Holds the builder, not its result: each call returns a fresh vector by value, so a caller
    // that keeps a pointer to one of its tables must keep the vector too.
    std::function<std::vector<TableDef>()> tables;
};

// The list is built on the first call and then shared by the tests. Because it is static and
// const, pointers to its elements stay valid after the search loops that set them.
const std::vector<Family>& families()
{
    static const std::vector<Family> f = {
        {"project finish list", finishListProjectTables},
        {"work-file finish list", finishListWorkTables},
        {"finish-list file", finishListFileTables},
        {"name master", nameMasterTables},
        {"project names", projectNameTables},
        {"unit master", unitMasterTables},
        {"use master", useMasterTables},
        {"structure master", structureMasterTables},
        {"cost-item symbols", costItemSymbolTables},
        {"cost-item settings", costItemSettingTables},
        {"fittings master", fittingsMasterTables},
        {"elevation master", elevationMasterTables},
        {"error texts", errorTextTables},
        {"code conversion", codeConversionTables},
        {"basic information", basicInfoMasterTables},
        {"project masters", projectMasterTables},
        {"work-file masters", workMasterTables},
    };
    return f;
}

} // namespace

// Every definition is well formed: names unique under the width fold (a
// table of 部位コード and 部位ｺｰﾄﾞ could not be created), keys and indexes on
// existing columns, key columns not null, text widths given.
TEST(SchemaMasters, DefinitionsAreWellFormed)
{
    for (const Family& f : families()) {
        const std::vector<TableDef> ts = f.tables();
        testsupport::expectWellFormed(ts, f.database);
        for (const TableDef& t : ts)
            if (t.primaryKey) {
                // A table without a primary key is passed over. Only the prefix is checked here,
                // since the rest of a key's name need not repeat the table's name; EXPECT lets the
                // loop go on and report every wrong prefix in one run.
                EXPECT_TRUE(t.primaryKey->name.startsWith(QStringLiteral("PK_"))) << t.name.toStdString();
            }
    }
}

// One expected column. For VarChar, size is the declared width; the Int, TinyInt and Money cases
// carry 0, as these types have no width to give.
struct ColumnCase {
    const char* database;
    const char16_t* table;
    // Full-width and half-width spellings both occur and differ between tables: 規格名称５０ in
    // O_仕上ﾘｽﾄB2, but 規格名称50 in S_仕上ﾘｽﾄ3.
    const char16_t* column;
    SqlType type;
    int size;
};

// Key columns and the columns the calculation, summaries and lookups depend on.
TEST(SchemaMasters, CharacteristicColumns)
{
    // Some columns are listed for several tables because their widths have to agree. 集計先部位ｺｰﾄﾞ is
    // 3 wide in the O_ and P_ lists and in the finish-list file, and 仕上名称 is 64 wide both in the
    // finish list and in 学習マスター, which is looked up by that name.
    const ColumnCase cases[] = {
        {"project finish list", u"O_仕上ﾘｽﾄB1", u"キー１", SqlType::Int, 0},
        {"project finish list", u"O_仕上ﾘｽﾄB1", u"仕上表部位ｺｰﾄﾞ", SqlType::VarChar, 3},
        {"project finish list", u"O_仕上ﾘｽﾄB1", u"仕上表仕上ｺｰﾄﾞ", SqlType::VarChar, 10},
        {"project finish list", u"O_仕上ﾘｽﾄB1", u"場所名称", SqlType::VarChar, 24},
        {"project finish list", u"O_仕上ﾘｽﾄB1", u"仕上名称", SqlType::VarChar, 64},
        {"project finish list", u"O_仕上ﾘｽﾄB1", u"規格名称", SqlType::VarChar, 64},
        {"project finish list", u"O_仕上ﾘｽﾄB1", u"振替科目", SqlType::VarChar, 3},
        {"project finish list", u"O_仕上ﾘｽﾄB1", u"変換係数", SqlType::VarChar, 6},
        {"project finish list", u"O_仕上ﾘｽﾄB1", u"集計先部位ｺｰﾄﾞ", SqlType::VarChar, 3},
        {"project finish list", u"O_仕上ﾘｽﾄB1", u"単価", SqlType::Money, 0},
        {"project finish list", u"O_仕上ﾘｽﾄB1", u"備考", SqlType::VarChar, 20},
        {"project finish list", u"O_仕上ﾘｽﾄB1", u"合成ﾌﾗｸﾞ", SqlType::TinyInt, 0},
        {"project finish list", u"O_仕上ﾘｽﾄB1", u"細目無９枝番", SqlType::Int, 0},
        {"project finish list", u"O_仕上ﾘｽﾄB2", u"仕上コード", SqlType::VarChar, 10},
        {"project finish list", u"O_仕上ﾘｽﾄB2", u"規格名称５０", SqlType::VarChar, 64},
        {"project finish list", u"O_仕上ﾘｽﾄB2", u"規格コード２", SqlType::VarChar, 6},
        {"project finish list", u"P_仕上ﾘｽﾄB1", u"集計先部位ｺｰﾄﾞ", SqlType::VarChar, 3},
        {"project finish list", u"O_仕上ﾘｽﾄB1Backup", u"Backup日付", SqlType::VarChar, 10},
        {"project finish list", u"S_仕上ﾘｽﾄ", u"細目内１Chk", SqlType::TinyInt, 0},
        {"project finish list", u"S_仕上ﾘｽﾄ3", u"規格名称50", SqlType::VarChar, 64},
        {"work-file finish list", u"仕上リスト連番", u"連番", SqlType::Int, 0},
        {"finish-list file", u"O_仕上ﾘｽﾄB1", u"集計先部位ｺｰﾄﾞ", SqlType::VarChar, 3},
        {"finish-list file", u"仕上ｺｰﾄﾞF上位", u"部位ｺｰﾄﾞ", SqlType::VarChar, 3},
        {"finish-list file", u"仕上ﾘｽﾄF下位参照用", u"表示用単位名称", SqlType::VarChar, 4},
        {"name master", u"科目名称", u"分類2", SqlType::VarChar, 3},
        {"name master", u"科目名称", u"LOGIN材料", SqlType::VarChar, 20},
        {"name master", u"材料名称", u"分類名称", SqlType::VarChar, 64},
        {"name master", u"摘要名称", u"分類名称", SqlType::VarChar, 64},
        {"name master", u"場所名称", u"分類3", SqlType::VarChar, 3},
        {"name master", u"ｺｰﾄﾞ分類ﾃｰﾌﾞﾙ", u"出力順", SqlType::Int, 0},
        {"unit master", u"単位ﾏｽﾀｰ", u"単位名称", SqlType::VarChar, 4},
        {"cost-item symbols", u"科目記号", u"科目ｺｰﾄﾞ", SqlType::VarChar, 3},
        {"cost-item settings", u"科目設定", u"建具内装", SqlType::VarChar, 3},
        {"fittings master", u"建具関連ﾏｽﾀｰ", u"附属計算式", SqlType::VarChar, 50},
        {"elevation master", u"姿図ﾏｽﾀｰ", u"附属個所", SqlType::VarChar, 5},
        {"error texts", u"エラーファイル", u"エラー対処", SqlType::VarChar, 80},
        {"code conversion", u"工種コード", u"TEV集計コード", SqlType::VarChar, 3},
        {"basic information", u"学習マスター", u"仕上名称", SqlType::VarChar, 64},
        {"basic information", u"ﾒﾓﾘ式マスター", u"計算式", SqlType::VarChar, 54},
        {"project masters", u"自動演算式", u"演算式", SqlType::VarChar, 54},
        {"project masters", u"細目", u"細目", SqlType::VarChar, 8},
        {"project masters", u"細目", u"更新", SqlType::TinyInt, 0},
    };
    for (const ColumnCase& c : cases) {
        const QString table = QString::fromUtf16(c.table), column = QString::fromUtf16(c.column);
        // All cases run through the same assertions, so the source position of a failure does not
        // tell which row is wrong; the trace adds database, table and column.
        SCOPED_TRACE(std::string(c.database) + " / " + table.toStdString() + "." + column.toStdString());
        const Family* fam = nullptr;
        // The labels are compared as std::string, because == on two const char* would compare
        // addresses. The scan runs to the end, so with a duplicate label the last family would
        // win.
        for (const Family& f : families())
            if (std::string(f.database) == c.database)
                fam = &f;
        // A label that matches no family ends the whole test here, before the null pointer is
        // used; the remaining cases are then not checked.
        ASSERT_NE(fam, nullptr);
        expectColumn(fam->tables(), table, column, c.type, c.size);
    }
}

// One expected primary key: its constraint name and its columns in key order.
struct KeyCase {
    const char* database;
    const char16_t* table;
    // Written out because it can't be derived from the table name: 工種コード has PK_工種, and 自動演算式 has
    // PK_自動演算式2 in the basic information but PK_自動演算式 in the project masters.
    const char16_t* keyName;
    QStringList columns;
};

TEST(SchemaMasters, KeysAsTheSystemLooksRowsUp)
{
    const KeyCase cases[] = {
        {"project finish list", u"O_仕上ﾘｽﾄB1", u"PK_O_仕上ﾘｽﾄB1", {u"キー１"_qs}},
        // Three generations of the same line live side by side.
        {"project finish list", u"O_仕上ﾘｽﾄB1Backup", u"PK_O_仕上ﾘｽﾄB1Backup", {u"Backup日付"_qs, u"キー１"_qs}},
        {"name master", u"部位名称", u"PK_部位名称", {u"ｺｰﾄﾞ分類"_qs, u"分類1"_qs, u"分類2"_qs, u"分類3"_qs}},
        {"name master", u"ｺｰﾄﾞ分類ﾃｰﾌﾞﾙ", u"PK_ｺｰﾄﾞ分類ﾃｰﾌﾞﾙ", {u"区分"_qs}},
        {"fittings master", u"建具関連ﾏｽﾀｰ", u"PK_建具関連ﾏｽﾀｰ_1",
         {u"ガラスフラグ"_qs, u"内外"_qs, u"本体科目コード"_qs, u"本体集計コード"_qs, u"建具形状"_qs, u"巾木欠除"_qs, u"枝番"_qs}},
        {"elevation master", u"姿図ﾏｽﾀｰ", u"PK_姿図ﾏｽﾀｰ", {u"姿図番号"_qs, u"建具廻連番"_qs}},
        {"code conversion", u"工種コード", u"PK_工種", {u"システム区分"_qs, u"変換パターン"_qs, u"工種コード"_qs, u"細目コード"_qs}},
        // One learnt cost item per finish name: the finish list merges by name.
        {"basic information", u"学習マスター", u"PK_学習マスター", {u"仕上名称"_qs}},
        {"basic information", u"自動演算式", u"PK_自動演算式2", {u"ﾀｲﾌﾟ"_qs, u"コード"_qs}},
        {"project masters", u"自動演算式", u"PK_自動演算式", {u"ﾀｲﾌﾟ"_qs, u"コード"_qs}},
        {"project masters", u"細目", u"PK_細目",
         {u"拾い区分"_qs, u"仕上区分"_qs, u"内外"_qs, u"部位ｺｰﾄﾞ"_qs, u"仕上ｺｰﾄﾞ"_qs, u"枝番"_qs, u"キー１"_qs, u"キー２"_qs}},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(std::string(c.database) + " / " + QString::fromUtf16(c.table).toStdString());
        const Family* fam = nullptr;
        for (const Family& f : families())
            if (std::string(f.database) == c.database)
                fam = &f;
        ASSERT_NE(fam, nullptr);
        // The vector needs a name of its own: t points into it, and would dangle if find were
        // given the temporary returned by tables().
        const std::vector<TableDef> ts = fam->tables();
        const TableDef* t = find(ts, QString::fromUtf16(c.table));
        ASSERT_NE(t, nullptr);
        // The key is optional, so its presence must be established before the two comparisons
        // dereference it.
        ASSERT_TRUE(t->primaryKey.has_value());
        EXPECT_EQ(t->primaryKey->name, QString::fromUtf16(c.keyName));
        // List equality also checks the order. For O_仕上ﾘｽﾄB1Backup, キー１ before Backup日付 would fail
        // although the set of columns is the same.
        EXPECT_EQ(t->primaryKey->columns, c.columns);
    }
}

// Statements that read these tables by position or copy them whole.
TEST(SchemaMasters, ColumnOrderWhereReadByPosition)
{
    // The detail-item cache reads the first twelve columns of 細目 by position.
    const TableDef d = detailItemTable();
    // Positions 0 to 7 are the primary key of 細目 and 8 to 11 the item codes, which makes the
    // twelve read by position; 更新 follows at 12. A new column has to be entered here as well.
    const char16_t* order[] = {u"拾い区分", u"仕上区分", u"内外", u"部位ｺｰﾄﾞ", u"仕上ｺｰﾄﾞ", u"枝番",
                               u"キー１", u"キー２", u"科目", u"集計", u"細目", u"細目枝番", u"更新"};
    // The lengths must match first, since the loop counts by the table's columns and would run
    // past the end of order if the table had more.
    ASSERT_EQ(d.columns.size(), std::size(order));
    for (size_t i = 0; i < d.columns.size(); ++i)
        EXPECT_EQ(d.columns[i].name, QString::fromUtf16(order[i])) << i;

    // The print copies are filled by INSERT ... SELECT * from the list tables.
    const std::vector<TableDef> ts = finishListProjectTables();
    // Each pair is source, then copy. A column added to one list table must be added to its print
    // copy at the same position.
    for (auto [from, to] : {std::pair{u"O_仕上ﾘｽﾄB1", u"P_仕上ﾘｽﾄB1"}, std::pair{u"O_仕上ﾘｽﾄB2", u"P_仕上ﾘｽﾄB2"}}) {
        const TableDef* a = find(ts, QString::fromUtf16(from));
        const TableDef* b = find(ts, QString::fromUtf16(to));
        ASSERT_TRUE(a && b);
        // SELECT * needs as many columns as the target has, and the loop below indexes both tables
        // with one counter.
        ASSERT_EQ(a->columns.size(), b->columns.size());
        for (size_t i = 0; i < a->columns.size(); ++i) {
            // The copy matches columns by position, not by name, so two swapped columns of the
            // same type would be filled with each other's values without an error.
            EXPECT_EQ(a->columns[i].name, b->columns[i].name);
            EXPECT_EQ(a->columns[i].type, b->columns[i].type);
            // A narrower column in the copy could not take every text its source can hold.
            EXPECT_EQ(a->columns[i].size, b->columns[i].size);
        }
    }

    // The twelve name tables by their table number.
    EXPECT_EQ(nameTable(1).name, u"種目名称"_qs);
    EXPECT_EQ(nameTable(8).name, u"材料名称"_qs);
    // The table number is not the class code: 区分 has the code B in ｺｰﾄﾞ分類ﾃｰﾌﾞﾙ, though 種目 (1) and
    // 材料 (8) have the same number in both.
    EXPECT_EQ(nameTable(12).name, u"区分名称"_qs);
}

} // namespace schema_masters_test
