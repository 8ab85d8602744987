// The summary and result tables hold what the summaries, the reports, the
// editors and the export rely on: the keys by which rows are found again,
// the widths of codes and names that the writers fill to the byte, and the
// number types of the quantities.
#include "app/schema/summary_tables.h"
#include "platform/textfold.h"
#include "support/schema_check.h"

#include <gtest/gtest.h>

namespace schema_summary_test {


using namespace schema;
using platform::db::SqlType;
using platform::textfold::identifierFold;
using testsupport::columnNames;
using testsupport::find;
using testsupport::expectColumn;
using testsupport::inKey;

namespace {

enum Db { Project = 1, Work = 2, Both = 3, BasicInfo = 4, Export = 8 };

} // namespace

// Within one database no two tables, keys or indexes share a name (keys and
// indexes are named per database), no table has two columns of one name
// under the width fold, and keys and indexes name columns of their table.
TEST(SchemaSummary, EachDatabaseIsConsistent)
{
    testsupport::expectWellFormed(summaryProjectTables(), "project");
    testsupport::expectWellFormed(summaryWorkTables(), "work file");
    testsupport::expectWellFormed(summaryBasicInfoTables(), "basic information");
    testsupport::expectWellFormed(estimateExportTables(), "estimate export");
}

TEST(SchemaSummary, TablesHoldWhatTheSummariesRead)
{
    struct Case {
        int databases;
        const char16_t* table;
        const char16_t* column;
        SqlType type;
        int size;
        bool key;
    };
    const Case cases[] = {
        // The cost-item tree: a node is its level and six codes.
        {Both, u"科目鑑", u"階層ｺｰﾄﾞ", SqlType::TinyInt, 0, true},
        {Both, u"科目鑑", u"集計ｺｰﾄﾞ6", SqlType::VarChar, 3, true},
        {Both, u"科目鑑", u"集計名称", SqlType::VarChar, 24, false},
        {Both, u"科目鑑", u"ＬＯＧＩＮ", SqlType::VarChar, 20, false},
        {Both, u"科目階鑑", u"部分別指示", SqlType::TinyInt, 0, false},
        // Work rows: the eight source columns and the node codes.
        {Both, u"科目別集計ワーク", u"タイプ区分", SqlType::TinyInt, 0, true},
        {Both, u"科目別集計ワーク", u"キー３", SqlType::Int, 0, true},
        {Both, u"科目別集計ワーク", u"階ｺｰﾄﾞ", SqlType::VarChar, 2, true},
        {Both, u"科目別集計ワーク", u"階別集計_仕上区分ｺｰﾄﾞ", SqlType::VarChar, 3, false},
        {Both, u"科目別集計ワーク", u"仕上表仕上ｺｰﾄﾞ", SqlType::VarChar, 10, false},
        {Both, u"科目別集計ワーク", u"部屋NO", SqlType::VarChar, 4, false},
        {Project, u"科目別集計ワーク", u"規格名称５０", SqlType::VarChar, 64, false},
        {Work, u"科目別集計ワーク2", u"規格ｺｰﾄﾞ５０", SqlType::VarChar, 6, false},
        {Work, u"科目別集計ワーク2", u"階ｺｰﾄﾞ", SqlType::VarChar, 2, true},
        // The summary rows, read by the editor, the reports and the export;
        // the readers spell the second quantity with half-width digits.
        {Both, u"科目別集計", u"出力順", SqlType::Int, 0, false},
        {Both, u"科目別集計", u"仕上ﾘｽﾄｺｰﾄﾞ", SqlType::VarChar, 13, false},
        {Both, u"科目別集計", u"変換後数量2", SqlType::Money, 0, false},
        {Both, u"科目別集計", u"大部位名称", SqlType::VarChar, 40, false},
        {Both, u"科目別階別集計", u"仕上名称", SqlType::VarChar, 64, false},
        {Both, u"科目別階別集計", u"結合フラグ", SqlType::TinyInt, 0, false},
        // Portions.
        {Both, u"部分鑑", u"キー", SqlType::Int, 0, true},
        {Both, u"部分別集計ワーク", u"SEQNO", SqlType::Int, 0, true},
        {Both, u"部分別集計ワーク", u"ガラス巾", SqlType::Money, 0, false},
        {Both, u"部分別集計", u"仕上ﾘｽﾄｺｰﾄﾞ", SqlType::VarChar, 13, false},
        {Both, u"部分別集計", u"ﾃﾞｰﾀ種別ｺｰﾄﾞ", SqlType::SmallInt, 0, false},
        {Both, u"部分別階別集計", u"出力順", SqlType::VarChar, 3, true},
        {Work, u"部分別集計ワーク2", u"規格名称５０", SqlType::VarChar, 64, false},
        // By-part summary and documents.
        {Both, u"部位別集計横軸", u"仕上リスト内連番", SqlType::TinyInt, 0, true},
        {Both, u"部位別集計横軸", u"仕上コード", SqlType::VarChar, 10, true},
        {Both, u"部位別集計横軸", u"仕上名称1", SqlType::VarChar, 64, false},
        {Both, u"部位別集計横軸", u"規格名称ｺｰﾄﾞ規格10", SqlType::VarChar, 3, false},
        {Both, u"部位別集計縦軸", u"数量", SqlType::Money, 0, false},
        {Both, u"部位別資料", u"部位ｺｰﾄﾞ", SqlType::VarChar, 3, true},
        {Both, u"部位別資料", u"工事名称", SqlType::VarChar, 80, false},
        {Both, u"部位別資料", u"外部建築面積当り", SqlType::Money, 0, false},
        {Work, u"部位別資料WK", u"仕上区分ｺｰﾄﾞ", SqlType::SmallInt, 0, true},
        // Calculation sheet, checks and names.
        {Project, u"仕上計算書", u"計算式", SqlType::VarChar, 1024, false},
        {Work, u"仕上計算書", u"計算式", SqlType::Text, 0, false},
        {Both, u"仕上計算書", u"部位コード", SqlType::VarChar, 13, false},
        {Both, u"ﾌﾟﾙｰﾌｴﾗｰ", u"内容", SqlType::VarChar, 80, false},
        {Both, u"ﾌﾟﾙｰﾌｴﾗｰ", u"増減式ＳＥＱＮＯ", SqlType::Int, 0, false},
        {Both, u"名称ﾘｽﾄ", u"名称", SqlType::VarChar, 64, false},
        {Both | BasicInfo, u"資料数量設定", u"廻縁４", SqlType::VarChar, 3, false},
        // Export summaries and the detailed statement.
        {Both, u"部位別部屋別集計", u"発生順", SqlType::Int, 0, true},
        {Both, u"部位別部屋別集計", u"ﾀｲﾌﾟ名称", SqlType::VarChar, 40, false},
        {Both, u"部位別部屋別集計２", u"規格コード2", SqlType::VarChar, 6, false},
        {Both, u"その他集計", u"集計ｺｰﾄﾞ8", SqlType::VarChar, 4, true},
        {Work, u"その他鑑", u"集計ｺｰﾄﾞ1", SqlType::VarChar, 3, true},
        {Work, u"その他集計ワーク3", u"部屋NO", SqlType::VarChar, 4, true},
        {Export, u"内訳明細", u"部位名", SqlType::VarChar, 64, false},
        {Export, u"内訳明細", u"科目コード", SqlType::VarChar, 4, false},
        {Export, u"内訳明細", u"第１２階層１", SqlType::SmallInt, 0, false},
        {Export, u"内訳明細", u"金額３", SqlType::Money, 0, false},
    };
    const std::pair<int, std::vector<TableDef>> databases[] = {{Project, summaryProjectTables()},
                                                               {Work, summaryWorkTables()},
                                                               {BasicInfo, summaryBasicInfoTables()},
                                                               {Export, estimateExportTables()}};
    for (const Case& c : cases) {
        const QString table = QString::fromUtf16(c.table);
        const QString column = QString::fromUtf16(c.column);
        for (const auto& [db, tables] : databases) {
            SCOPED_TRACE(std::to_string(db) + " " + table.toStdString() + "." + column.toStdString());
            if (!(c.databases & db))
                continue;
            expectColumn(tables, table, column, c.type, c.size, c.key);
        }
    }
}

// The floor-wise tables are read by the same code as their overall twins,
// and the calculation copies `部位別資料WK` into `部位別資料` by column name.
TEST(SchemaSummary, TwinsKeepTheSourceLayout)
{
    const std::vector<TableDef> work = summaryWorkTables();
    auto columns = [&](const char16_t* name) {
        const TableDef* t = find(work, QString::fromUtf16(name));
        EXPECT_NE(t, nullptr) << QString::fromUtf16(name).toStdString();
        return t ? columnNames(*t) : QStringList();
    };
    EXPECT_EQ(columns(u"科目別階別集計"), columns(u"科目別集計"));
    EXPECT_EQ(columns(u"部位別資料WK"), columns(u"部位別資料"));
    const QStringList floorTree = columns(u"科目鑑") + QStringList{QStringLiteral("タイプ区分"), QStringLiteral("部分別指示")};
    EXPECT_EQ(columns(u"科目階鑑"), floorTree);
}

// Where the work file differs from the project: the work rows keep their
// further specification lines in a table of their own (the summary joins
// it by the same names), and only the work file has the index by which the
// collectors and the stamp reach work rows; the older tables are where
// their readers look for them.
TEST(SchemaSummary, WorkFileDiffersFromTheProjectWhereItsReadersNeed)
{
    const std::vector<TableDef> project = summaryProjectTables();
    const std::vector<TableDef> work = summaryWorkTables();
    const TableDef* pw = find(project, QStringLiteral("科目別集計ワーク"));
    const TableDef* ww = find(work, QStringLiteral("科目別集計ワーク"));
    ASSERT_TRUE(pw && ww);
    EXPECT_EQ(ww->column(u"規格名称２"), nullptr);
    EXPECT_TRUE(pw->indexes.empty());
    ASSERT_EQ(ww->indexes.size(), 1u);
    EXPECT_EQ(ww->indexes[0].name, QStringLiteral("KamokuWorkIndex"));
    EXPECT_EQ(ww->indexes[0].columns.size(), 10);

    for (const char16_t* workOnly : {u"科目別集計ワーク2", u"部分別集計ワーク2", u"部位別資料WK", u"その他ワーク",
                                     u"その他鑑", u"その他集計ワーク3"}) {
        EXPECT_NE(find(work, QString::fromUtf16(workOnly)), nullptr);
        EXPECT_EQ(find(project, QString::fromUtf16(workOnly)), nullptr);
    }
    EXPECT_NE(find(project, QStringLiteral("科目鑑OLD")), nullptr);
    EXPECT_EQ(find(work, QStringLiteral("科目鑑OLD")), nullptr);
}

} // namespace schema_summary_test
