// The fittings and timber tables hold what the editors, the calculation and
// the summaries rely on: the keys of fittings, items, rooms and lines, the
// widths of the codes and sizes that are stored as texts, and the number
// types of the calculated quantities; the twins and print copies keep the
// layout of their source, column by column.
#include "app/schema/fittings_tables.h"
#include "app/schema/timber_tables.h"
#include "platform/textfold.h"
#include "support/schema_check.h"

#include <gtest/gtest.h>

namespace schema_fittings_test {


using namespace schema;
using platform::db::SqlType;
using platform::textfold::identifierFold;
using testsupport::columnNames;
using testsupport::find;
using testsupport::expectColumn;
using testsupport::inKey;

namespace {

std::vector<TableDef> join(std::vector<TableDef> a, const std::vector<TableDef>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::vector<TableDef> projectTables()
{
    return join(fittingsTables(), timberTables());
}

std::vector<TableDef> workTables()
{
    return join(fittingsWorkTables(), timberWorkTables());
}

} // namespace

// One database cannot hold two tables, two columns of one table, or two keys
// or indexes of one name, and a key or index must name columns of its table.
TEST(SchemaFittings, EachDatabaseIsConsistent)
{
    testsupport::expectWellFormed(projectTables(), "project");
    testsupport::expectWellFormed(workTables(), "work file");
}

TEST(SchemaFittings, TablesHoldWhatTheQuantitiesRead)
{
    struct Case {
        const char16_t* table;
        const char16_t* column;
        SqlType type;
        int size;
        bool key;
    };
    const Case cases[] = {
        // Bodies and items: the symbol, shape (up to 13), sizes in mm as
        // texts, the item's class, pattern, count and formula, names of two
        // lines of 32 bytes.
        {u"O_建具拾１", u"キー１", SqlType::Int, 0, true},
        {u"O_建具拾１", u"建具記号", SqlType::VarChar, 8, false},
        {u"O_建具拾１", u"建具形状", SqlType::VarChar, 2, false},
        {u"O_建具拾１", u"本体巾", SqlType::VarChar, 6, false},
        {u"O_建具拾１", u"本体材料名称", SqlType::VarChar, 64, false},
        {u"O_建具拾１", u"建具面積", SqlType::Money, 0, false},
        {u"O_建具拾１", u"附属個所", SqlType::VarChar, 3, false},
        {u"O_建具拾1TYPE", u"キー１", SqlType::Int, 0, true},
        {u"O_建具拾２", u"キー２", SqlType::Int, 0, true},
        {u"O_建具拾２", u"建具形状", SqlType::VarChar, 1, false},
        {u"O_建具拾２", u"附属個所", SqlType::VarChar, 5, false},
        {u"O_建具拾２", u"附属計算式", SqlType::VarChar, 50, false},
        {u"O_建具拾２", u"材料形状", SqlType::VarChar, 1, false},
        {u"O_建具拾2TYPE", u"キー２", SqlType::Int, 0, true},
        {u"O_建具拾３", u"規格名称５０", SqlType::VarChar, 64, false},
        {u"O_建具拾３", u"規格コード５０", SqlType::VarChar, 6, false},
        {u"P_建具拾３", u"規格名称２", SqlType::VarChar, 64, false},
        // Flat rows and calculated fittings.
        {u"O_建具拾C1", u"建具形状", SqlType::VarChar, 2, false},
        {u"O_建具拾C1", u"建具", SqlType::VarChar, 6, false},
        {u"O_建具拾C1", u"個所", SqlType::VarChar, 5, false},
        {u"O_建具拾C1", u"計算式", SqlType::VarChar, 100, false},
        {u"O_建具拾C1", u"規格用キー２", SqlType::Int, 0, false},
        {u"C_建具拾", u"SEQNO", SqlType::Int, 0, true},
        {u"C_建具拾", u"内外指示", SqlType::VarChar, 1, true},
        {u"C_建具拾", u"建具面積", SqlType::Float, 0, false},
        {u"C_建具拾", u"材料名称", SqlType::VarChar, 64, false},
        {u"C_建具廻", u"材料区分", SqlType::VarChar, 1, true},
        {u"C_建具廻", u"数量", SqlType::Money, 0, false},
        {u"C_建具廻", u"寸法長", SqlType::Float, 0, false},
        {u"C_建具廻", u"附属計算式", SqlType::VarChar, 50, false},
        // Timber rooms, lines, their extra spec lines and the calculation.
        {u"O_木材拾E1", u"キー１", SqlType::Int, 0, true},
        {u"O_木材拾E1", u"部屋NO", SqlType::VarChar, 4, false},
        {u"O_木材拾E1", u"仕上区分ｺｰﾄﾞ", SqlType::SmallInt, 0, false},
        {u"O_木材拾E9", u"キー２", SqlType::Int, 0, true},
        {u"O_木材拾E9", u"木材寸法長", SqlType::VarChar, 4, false},
        {u"O_木材拾E9", u"余長個所", SqlType::VarChar, 2, false},
        {u"O_木材拾E9", u"ﾒﾓ", SqlType::VarChar, 20, false},
        {u"O_木材拾E9", u"塗装寸法高", SqlType::VarChar, 6, false},
        {u"O_木材拾E9", u"塗装規格名称", SqlType::VarChar, 64, false},
        {u"O_木材拾E91", u"規格コード５０", SqlType::VarChar, 6, false},
        {u"P_木材拾E91", u"規格名称２０", SqlType::VarChar, 64, false},
        {u"C_木材拾E1", u"部屋NO", SqlType::VarChar, 4, true},
        {u"C_木材拾E1", u"面積", SqlType::Money, 0, false},
        {u"C_木材拾E9", u"SEQNO", SqlType::Int, 0, true},
        {u"C_木材拾E9", u"木材材積計", SqlType::Money, 0, false},
        {u"C_木材拾E9", u"木材余長個所", SqlType::Bit, 0, false},
        {u"C_木材拾E9", u"木材メモ", SqlType::VarChar, 20, false},
        {u"C_木材拾E9", u"塗装名称", SqlType::VarChar, 64, false},
        {u"P_木材印刷E1", u"仕上区分ｺｰﾄﾞ", SqlType::SmallInt, 0, false},
        {u"P_木材印刷E1", u"天井", SqlType::Float, 0, false},
    };
    const std::vector<TableDef> project = projectTables();
    const std::vector<TableDef> work = workTables();
    for (const Case& c : cases) {
        const QString table = QString::fromUtf16(c.table);
        const QString column = QString::fromUtf16(c.column);
        SCOPED_TRACE(table.toStdString() + "." + column.toStdString());
        for (const std::vector<TableDef>* db : {&project, &work})
            expectColumn(*db, table, column, c.type, c.size, c.key);
    }
}

// The type twins keep their source's columns in the same order (the type
// items without the row lock), and the print copies are filled by a whole-row
// copy, so they must match their source column for column.
TEST(SchemaFittings, TwinsKeepTheSourceLayout)
{
    const std::vector<TableDef> project = projectTables();
    auto columns = [&](const char16_t* name) {
        const TableDef* t = find(project, QString::fromUtf16(name));
        EXPECT_NE(t, nullptr) << QString::fromUtf16(name).toStdString();
        return t ? columnNames(*t) : QStringList();
    };
    EXPECT_EQ(columns(u"O_建具拾1TYPE"), columns(u"O_建具拾１"));
    EXPECT_EQ(columns(u"O_建具拾3TYPE"), columns(u"O_建具拾３"));
    EXPECT_EQ(columns(u"P_建具拾３"), columns(u"O_建具拾３"));
    EXPECT_EQ(columns(u"P_木材拾E91"), columns(u"O_木材拾E91"));
    QStringList items = columns(u"O_建具拾２");
    items.removeAll(QStringLiteral("LOGIN"));
    items.removeAll(QStringLiteral("排他区分"));
    EXPECT_EQ(columns(u"O_建具拾2TYPE"), items);

    // The specification lines have no primary key: a body's lines and an
    // item's lines are told apart by `キー２` alone, and both keys are required.
    for (const char16_t* name : {u"O_建具拾３", u"O_建具拾3TYPE", u"O_木材拾E91"}) {
        const TableDef* t = find(project, QString::fromUtf16(name));
        ASSERT_NE(t, nullptr);
        EXPECT_FALSE(t->primaryKey.has_value());
        EXPECT_FALSE(t->column(u"キー１")->nullable);
        EXPECT_FALSE(t->column(u"キー２")->nullable);
    }
}

// The backups copy their source's columns and add the generation; only the
// project keeps them.
TEST(SchemaFittings, BackupsStayInTheProject)
{
    const std::vector<TableDef> project = projectTables();
    const std::vector<TableDef> work = workTables();
    const std::pair<const char16_t*, const char16_t*> pairs[] = {
        {u"O_建具拾１", u"O_建具拾１Backup"},   {u"O_建具拾２", u"O_建具拾２Backup"},
        {u"O_建具拾３", u"O_建具拾３Backup"},   {u"O_木材拾E1", u"O_木材拾E1Backup"},
        {u"O_木材拾E9", u"O_木材拾E9Backup"},   {u"O_木材拾E91", u"O_木材拾E91Backup"},
    };
    for (const auto& [sourceName, backupName] : pairs) {
        SCOPED_TRACE(QString::fromUtf16(backupName).toStdString());
        const TableDef* source = find(project, QString::fromUtf16(sourceName));
        const TableDef* backup = find(project, QString::fromUtf16(backupName));
        ASSERT_NE(source, nullptr);
        ASSERT_NE(backup, nullptr);
        EXPECT_EQ(find(work, backup->name), nullptr);
        QStringList expected = columnNames(*source);
        expected << QStringLiteral("Backup日付");
        EXPECT_EQ(columnNames(*backup), expected);
        const ColumnDef* generation = backup->column(u"Backup日付");
        EXPECT_EQ(generation->size, 10);
        EXPECT_FALSE(generation->nullable);
        if (source->primaryKey) {
            EXPECT_TRUE(inKey(*backup, QStringLiteral("Backup日付")));
        }
    }
}

} // namespace schema_fittings_test
