// The option, settings, basic-information and older-conversion tables hold
// what sign-in, locking, the project register, the conditions dialog, the
// print selection and the optical-reader conversion rely on: keys, widths of
// codes and names, and the column order where rows are read by position.
#include "app/schema/legacy_tables.h"
#include "app/schema/master_tables.h"
#include "app/schema/option_tables.h"
#include "app/schema/system_tables.h"
#include "platform/textfold.h"
#include "support/schema_check.h"

#include <gtest/gtest.h>

#include <functional>

namespace schema_system_test {

using namespace schema;
using platform::db::SqlType;
using testsupport::find;
using testsupport::expectColumn;

namespace {

struct Family {
    const char* database;
    std::function<std::vector<TableDef>()> tables;
};

std::vector<TableDef> basicInfoAll()
{
    std::vector<TableDef> r = basicInfoOptionTables();
    for (auto part : {basicInfoSystemTables(), basicInfoMasterTables()})
        r.insert(r.end(), part.begin(), part.end());
    return r;
}

const std::vector<Family>& families()
{
    static const std::vector<Family> f = {
        {"project options", projectOptionTables},
        {"work-file options", workOptionTables},
        {"basic information", basicInfoAll},
        {"free space", freeSpaceTables},
        {"optical reader", ocrWorkTables},
        {"listed leftovers", listedLeftoverTables},
    };
    return f;
}

std::vector<TableDef> tablesOf(const char* database)
{
    for (const Family& f : families())
        if (std::string(f.database) == database)
            return f.tables();
    ADD_FAILURE() << "no family " << database;
    return {};
}

} // namespace

// Names unique under the width fold within each database (the basic-information
// database together with its master tables, so that no table is defined
// twice), keys and indexes on existing not-null columns, text widths given.
TEST(SchemaSystem, DefinitionsAreWellFormed)
{
    for (const Family& f : families())
        testsupport::expectWellFormed(f.tables(), f.database);
}

struct ColumnCase {
    const char* database;
    const char16_t* table;
    const char16_t* column;
    SqlType type;
    int size;
};

// Key columns and the columns that sign-in, locking, the option readers, the
// print dispatcher and the conversions depend on.
TEST(SchemaSystem, CharacteristicColumns)
{
    const ColumnCase cases[] = {
        {"basic information", u"ログイン", u"ユーザー名", SqlType::VarChar, 20},
        // Room for an Argon2id string with its marker.
        {"basic information", u"ログイン", u"PASSWORD", SqlType::VarChar, 128},
        {"basic information", u"ログイン", u"権限２", SqlType::VarChar, 20},
        {"basic information", u"排他制御", u"工事名称", SqlType::VarChar, 84},
        {"basic information", u"排他制御", u"排他区分", SqlType::VarChar, 2},
        {"basic information", u"排他制御", u"テーブルコード", SqlType::VarChar, 2},
        {"basic information", u"基本情報", u"基本情報Opt", SqlType::TinyInt, 0},
        {"basic information", u"基本情報", u"DBVer", SqlType::Int, 0},
        {"basic information", u"DATATBL", u"物件管理番号", SqlType::VarChar, 50},
        {"basic information", u"DATATBL", u"備考", SqlType::VarChar, 1024},
        {"basic information", u"ｱﾀｯﾁDB", u"ﾃﾞｰﾀﾌｧｲﾙ", SqlType::VarChar, 1024},
        {"basic information", u"オプション", u"名称ﾏｽﾀｰserver名", SqlType::VarChar, 32},
        {"basic information", u"自動部位設定", u"連携部位コード7", SqlType::VarChar, 3},
        {"basic information", u"オプションＶ４", u"V4_Opt_TRELVAN_建具合算", SqlType::TinyInt, 0},
        {"project options", u"オプション", u"部屋NO初期値", SqlType::VarChar, 4},
        {"project options", u"オプション", u"細目設定", SqlType::SmallInt, 0},
        {"project options", u"オプションＶ２", u"建具部位天井３Ｅ", SqlType::VarChar, 3},
        {"project options", u"オプションＶ２", u"増減式小数設定", SqlType::VarChar, 50},
        {"project options", u"オプションＶ２", u"仕上リスト区分", SqlType::TinyInt, 0},
        {"project options", u"オプションＶ３", u"細目コード番号", SqlType::TinyInt, 0},
        {"project options", u"オプションＶ４", u"V4_Opt_階別指示", SqlType::VarChar, 1},
        // Finish classes run to 999.
        {"project options", u"オプションＶ４", u"V4_Opt_仕上区分既定値_内部", SqlType::SmallInt, 0},
        {"project options", u"オプションＶ４", u"V4_Opt_TRELVAN_その他出力条件", SqlType::VarChar, 50},
        {"project options", u"オプションＶ５", u"オプションキー", SqlType::VarChar, 32},
        {"project options", u"ロス率", u"ロス率", SqlType::SmallInt, 0},
        {"project options", u"大小部位定義", u"表示名称", SqlType::VarChar, 40},
        {"project options", u"印刷情報", u"科目別集計表範囲科目E6", SqlType::VarChar, 3},
        {"project options", u"印刷情報", u"仕上計算書範囲部屋S", SqlType::VarChar, 4},
        {"project options", u"印刷情報", u"階別科目別集計表比較物件", SqlType::VarChar, 80},
        // Upgrades write ﾀｲﾌﾟ, the screen タイプ: both name the column.
        {"project options", u"印刷情報", u"タイプ積算_仕上計算書範囲タイプS", SqlType::VarChar, 2},
        {"project options", u"印刷情報", u"ﾀｲﾌﾟ積算_部位別集計表頁", SqlType::TinyInt, 0},
        {"project options", u"バージョン", u"チェック計算フラグ", SqlType::TinyInt, 0},
        {"project options", u"入力編集ﾁｪｯｸ", u"概要ﾀｲﾌﾟ", SqlType::TinyInt, 0},
        {"project options", u"Backup情報", u"キー", SqlType::VarChar, 10},
        {"work-file options", u"印刷情報", u"印刷中止", SqlType::TinyInt, 0},
        {"free space", u"空き容量", u"空き容量", SqlType::Int, 0},
        {"optical reader", u"O_V1建物科目A2", u"集計コード２０", SqlType::VarChar, 2},
        {"optical reader", u"O_V1仕上ﾘｽﾄB1", u"細目", SqlType::VarChar, 4},
        {"optical reader", u"O_V1仕上拾D9", u"増減式", SqlType::VarChar, 54},
        {"optical reader", u"O_V1木材拾E9", u"連番E1", SqlType::Int, 0},
    };
    for (const ColumnCase& c : cases) {
        const QString table = QString::fromUtf16(c.table), column = QString::fromUtf16(c.column);
        SCOPED_TRACE(std::string(c.database) + " / " + table.toStdString() + "." + column.toStdString());
        expectColumn(tablesOf(c.database), table, column, c.type, c.size);
    }
}

struct KeyCase {
    const char* database;
    const char16_t* table;
    const char16_t* keyName;
    QStringList columns;
};

TEST(SchemaSystem, KeysAsTheSystemLooksRowsUp)
{
    const KeyCase cases[] = {
        {"basic information", u"ログイン", u"PK_ログイン", {u"ユーザー名"_qs}},
        {"basic information", u"ｱﾀｯﾁDB", u"PK_ｱﾀｯﾁDB", {u"ﾃﾞｰﾀﾍﾞｰｽ名"_qs}},
        {"basic information", u"部位ｺｰﾄﾞ設定", u"PK_部位ｺｰﾄﾞ設定", {u"内外ﾌﾗｸﾞ"_qs}},
        {"project options", u"オプションＶ５", u"PK_オプションＶ５", {u"オプションキー"_qs}},
        {"project options", u"ﾏｲﾅｽ部位設定", u"PK_ﾏｲﾅｽ部位設定", {u"元部位コード"_qs}},
        {"project options", u"自動部位設定", u"PK_自動部位設定", {u"元部位コード"_qs}},
        {"project options", u"ロス率", u"PK_ロス率", {u"単位ｺｰﾄﾞ"_qs}},
        {"project options", u"印刷情報", u"PK_印刷情報", {u"キー"_qs}},
        {"project options", u"オプションＶ４", u"PK_オプションＶ４", {u"キー"_qs}},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(std::string(c.database) + " / " + QString::fromUtf16(c.table).toStdString());
        const std::vector<TableDef> ts = tablesOf(c.database);
        const TableDef* t = find(ts, QString::fromUtf16(c.table));
        ASSERT_NE(t, nullptr);
        ASSERT_TRUE(t->primaryKey.has_value());
        EXPECT_EQ(t->primaryKey->name, QString::fromUtf16(c.keyName));
        EXPECT_EQ(t->primaryKey->columns, c.columns);
    }
    // The register is kept in step by the program, not by a key: the register
    // check repairs duplicate names.
    const std::vector<TableDef> basic = tablesOf("basic information");
    EXPECT_FALSE(find(basic, u"DATATBL"_qs)->primaryKey.has_value());
    // The optical-reader work tables carry no key or index.
    for (const TableDef& t : ocrWorkTables()) {
        EXPECT_FALSE(t.primaryKey.has_value()) << t.name.toStdString();
        EXPECT_TRUE(t.indexes.empty()) << t.name.toStdString();
    }
}

// Rows read by position or in a fixed order.
TEST(SchemaSystem, ColumnOrder)
{
    const std::vector<TableDef> basic = tablesOf("basic information");
    // The project lists take the colour as the sixth column of a register row.
    const TableDef* reg = find(basic, u"DATATBL"_qs);
    ASSERT_EQ(reg->columns.size(), 6u);
    EXPECT_EQ(reg->columns[0].name, u"物件名"_qs);
    EXPECT_EQ(reg->columns[5].name, u"背景色"_qs);
    // Every read of the lock table orders by the identity column, the last one.
    const TableDef* lock = find(basic, u"排他制御"_qs);
    ASSERT_FALSE(lock->columns.empty());
    EXPECT_EQ(lock->columns.back().name, u"登録順"_qs);
    EXPECT_TRUE(lock->columns.back().identity);
    // The input-edit flags stand in the order of their kind numbers 0 to 9.
    const std::vector<TableDef> project = tablesOf("project options");
    const TableDef* flags = find(project, u"入力編集ﾁｪｯｸ"_qs);
    ASSERT_EQ(flags->columns.size(), 10u);
    EXPECT_EQ(flags->columns[0].name, u"ﾘｽﾄ"_qs);
    EXPECT_EQ(flags->columns[4].name, u"部位別集計"_qs);
    EXPECT_EQ(flags->columns[9].name, u"概要ﾀｲﾌﾟ"_qs);
    // The transfer copies the thirteen version columns from キー on.
    const TableDef* version = find(project, u"バージョン"_qs);
    ASSERT_GE(version->columns.size(), 13u);
    EXPECT_EQ(version->columns[0].name, u"キー"_qs);
    EXPECT_EQ(version->columns[12].name, u"チェック計算フラグ"_qs);
}

} // namespace schema_system_test
