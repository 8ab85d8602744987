// The take-off and outline tables hold what the take-off screens, the
// calculation and the summaries rely on: the keys of rooms, lines and
// outlines, the widths of codes and dimension texts, and the number types of
// the quantities; the work file keeps the formulas as long texts.
#include "app/schema/outline_tables.h"
#include "app/schema/takeoff_tables.h"
#include "platform/textfold.h"
#include "support/schema_check.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace schema_takeoff_test {


using namespace schema;
using platform::db::SqlType;
using platform::textfold::identifierFold;
using testsupport::find;
using testsupport::expectColumn;
using testsupport::inKey;

namespace {

std::vector<TableDef> projectTables()
{
    std::vector<TableDef> r = takeoffTables();
    for (TableDef& t : outlineTables())
        r.push_back(std::move(t));
    return r;
}

std::vector<TableDef> workTables()
{
    std::vector<TableDef> r = takeoffWorkTables();
    for (TableDef& t : outlineWorkTables())
        r.push_back(std::move(t));
    return r;
}

} // namespace

// One database cannot hold two tables, two keys or two indexes of one name
// (SQLite names indexes per database), and a key or index must name columns
// of its table.
TEST(SchemaTakeoff, EachDatabaseIsConsistent)
{
    testsupport::expectWellFormed(projectTables(), "project");
    testsupport::expectWellFormed(workTables(), "work file");
}

TEST(SchemaTakeoff, TablesHoldWhatTheCalculationReads)
{
    struct Case {
        const char* database; // "project", "work" or "both"
        const char16_t* table;
        const char16_t* column;
        SqlType type;
        int size;
        bool key;
    };
    const Case cases[] = {
        // Rooms: the key, the category by floor code, dimensions as texts of
        // hundredths, areas as money, the shot link and the exterior category.
        {"both", u"O_仕上拾Ｄ１", u"キー１", SqlType::Int, 0, true},
        {"both", u"O_仕上拾Ｄ１", u"階ｺｰﾄﾞ1", SqlType::VarChar, 2, false},
        {"both", u"O_仕上拾Ｄ１", u"部屋NO", SqlType::VarChar, 4, false},
        {"both", u"O_仕上拾Ｄ１", u"最大寸法X", SqlType::VarChar, 5, false},
        {"both", u"O_仕上拾Ｄ１", u"巾木", SqlType::VarChar, 5, false},
        {"both", u"O_仕上拾Ｄ１", u"個所", SqlType::VarChar, 3, false},
        {"both", u"O_仕上拾Ｄ１", u"床面積", SqlType::Money, 0, false},
        {"both", u"O_仕上拾Ｄ１", u"壁巾木影響無", SqlType::Money, 0, false},
        {"both", u"O_仕上拾Ｄ１", u"左上形状", SqlType::Money, 0, false},
        {"both", u"O_仕上拾Ｄ１", u"ショットコード", SqlType::Int, 0, false},
        {"both", u"O_仕上拾Ｄ１", u"ｶﾃｺﾞﾘ", SqlType::SmallInt, 0, false},
        {"both", u"O_仕上拾Ｄ１", u"控除区分", SqlType::Int, 0, false},
        {"both", u"O_仕上拾D1TYPE", u"キー１", SqlType::Int, 0, true},
        // Lines: room, item, line; the codes, factor, unit and the formula.
        {"both", u"O_仕上拾Ｄ９", u"キー３", SqlType::Int, 0, true},
        {"both", u"O_仕上拾Ｄ９", u"仕上仕上ｺｰﾄﾞ", SqlType::VarChar, 10, false},
        {"both", u"O_仕上拾Ｄ９", u"変換係数", SqlType::VarChar, 6, false},
        {"both", u"O_仕上拾Ｄ９", u"単位", SqlType::VarChar, 1, false},
        {"both", u"O_仕上拾Ｄ９", u"ﾏｲﾅｽ仕上", SqlType::VarChar, 10, false},
        {"both", u"O_仕上拾D9TYPE", u"キー２", SqlType::Int, 0, true},
        {"project", u"O_仕上拾Ｄ９", u"増減式", SqlType::VarChar, 1024, false},
        {"work", u"O_仕上拾Ｄ９", u"増減式", SqlType::Text, 0, false},
        {"work", u"O_仕上拾Ｄ９", u"細目", SqlType::VarChar, 8, false},
        {"project", u"O_仕上拾Ｄ９ワーク", u"キー３", SqlType::Int, 0, true},
        // Shapes, pillars and shot outlines that the formulas measure.
        {"both", u"O_部屋形状", u"部屋形状キー１", SqlType::Int, 0, true},
        {"both", u"O_部屋形状TYPE", u"T", SqlType::Money, 0, false},
        {"both", u"O_柱型", u"枝番", SqlType::Int, 0, true},
        {"both", u"O_柱型TYPE", u"周長", SqlType::Money, 0, false},
        {"both", u"O_ショット座標", u"長さ", SqlType::Money, 0, false},
        {"both", u"O_ショット座標", u"記号", SqlType::VarChar, 2, false},
        {"both", u"O_ショット三角形", u"面積", SqlType::Money, 0, false},
        {"both", u"ﾒﾓﾘ式物件", u"タイプ区分", SqlType::TinyInt, 0, true},
        {"both", u"ﾒﾓﾘ式物件", u"計算式", SqlType::VarChar, 54, false},
        // Calculated rooms, items and formula lines.
        {"both", u"C_仕上拾D1", u"部屋NO", SqlType::VarChar, 4, true},
        {"both", u"C_仕上拾D1", u"個所", SqlType::Int, 0, false},
        {"both", u"C_仕上拾D9", u"D9seq", SqlType::Int, 0, true},
        {"both", u"C_仕上拾D9", u"数量", SqlType::Float, 0, false},
        {"both", u"増減式新", u"行計", SqlType::Float, 0, false},
        {"project", u"増減式", u"増減式2", SqlType::VarChar, 1024, false},
        {"work", u"増減式", u"増減式2", SqlType::Text, 0, false},
        // The outline: floor make-up, cost-item structure, building types, floors.
        {"both", u"O_共通概要A12", u"階構成一般", SqlType::VarChar, 2, false},
        {"both", u"O_概要３", u"集計ｺｰﾄﾞ1", SqlType::VarChar, 3, false},
        {"both", u"O_建物ﾀｲﾌﾟA4", u"ﾀｲﾌﾟｺｰﾄﾞ", SqlType::VarChar, 2, false},
        {"both", u"O_建物ﾀｲﾌﾟA4", u"ﾀｲﾌﾟ個数", SqlType::VarChar, 3, false},
        {"both", u"階構成", u"キー", SqlType::Int, 0, false},
        {"both", u"階構成", u"階ｺｰﾄﾞ", SqlType::VarChar, 2, false},
        {"work", u"Work_O_建物部分別A3", u"部分ｺｰﾄﾞ1", SqlType::VarChar, 3, false},
    };
    const std::vector<TableDef> project = projectTables();
    const std::vector<TableDef> work = workTables();
    for (const Case& c : cases) {
        const QString table = QString::fromUtf16(c.table);
        const QString column = QString::fromUtf16(c.column);
        SCOPED_TRACE(std::string(c.database) + " / " + table.toStdString() + "." + column.toStdString());
        std::vector<const std::vector<TableDef>*> dbs;
        if (std::string(c.database) != "work")
            dbs.push_back(&project);
        if (std::string(c.database) != "project")
            dbs.push_back(&work);
        for (const auto* db : dbs)
            expectColumn(*db, table, column, c.type, c.size, c.key);
    }
}

// The upgrades look for the category column's default by its name, and the
// type rooms have the category as their last column.
TEST(SchemaTakeoff, RoomDefaultsCarryTheUpgradeNames)
{
    const std::vector<TableDef> project = projectTables();
    for (const char16_t* name : {u"O_仕上拾Ｄ１", u"O_仕上拾D1TYPE"}) {
        const TableDef* t = find(project, QString::fromUtf16(name));
        ASSERT_NE(t, nullptr);
        const auto* category = t->column(u"ｶﾃｺﾞﾘ");
        ASSERT_NE(category, nullptr);
        EXPECT_EQ(category->defaultName, QStringLiteral("DF_") + t->name + QStringLiteral("_ｶﾃｺﾞﾘ"));
        ASSERT_TRUE(category->defaultValue.has_value());
        EXPECT_EQ(category->defaultValue->toInt(), 0);
        EXPECT_EQ(t->column(u"新旧フラグ")->defaultValue->toInt(), 1);
    }
    EXPECT_EQ(find(project, QStringLiteral("O_仕上拾D1TYPE"))->columns.back().name, QStringLiteral("ｶﾃｺﾞﾘ"));
}

// Tables of one database only stay out of the other.
TEST(SchemaTakeoff, ProjectOnlyAndWorkOnlyTables)
{
    const std::vector<TableDef> project = projectTables();
    const std::vector<TableDef> work = workTables();
    for (const char16_t* name : {u"O_仕上拾Ｄ９BK", u"O_仕上拾Ｄ９ワーク", u"O_ショットBIM", u"O_仕上部屋定型", u"O_仕上TYPEﾘﾝｸ"}) {
        EXPECT_NE(find(project, QString::fromUtf16(name)), nullptr) << QString::fromUtf16(name).toStdString();
        EXPECT_EQ(find(work, QString::fromUtf16(name)), nullptr) << QString::fromUtf16(name).toStdString();
    }
    EXPECT_EQ(find(project, QStringLiteral("Work_O_建物部分別A3")), nullptr);
    EXPECT_NE(find(work, QStringLiteral("Work_O_建物部分別A3")), nullptr);
}

// The extra specification lines of a take-off line: the five key columns of
// the line in order, then the names 2 to 20 and their codes 2 to 20 with
// full-width digits (a half-width name finds the same column); the copy
// table has the same column list.
TEST(SchemaTakeoff, ExtraSpecificationLinesKeepTheirLayout)
{
    const std::vector<TableDef> project = projectTables();
    const TableDef* t = find(project, QStringLiteral("O_仕上拾D91"));
    const TableDef* bk = find(project, QStringLiteral("O_仕上拾D91BK"));
    ASSERT_NE(t, nullptr);
    ASSERT_NE(bk, nullptr);
    QStringList expected = {QStringLiteral("キー１"), QStringLiteral("キー２"), QStringLiteral("部位コード"),
                            QStringLiteral("仕上コード"), QStringLiteral("枝番")};
    const auto wide = [](int n) {
        QString s = QString::number(n);
        for (QChar& ch : s)
            ch = QChar(ch.unicode() - u'0' + 0xFF10);
        return s;
    };
    for (const char16_t* stem : {u"規格名称", u"規格コード"})
        for (int n = 2; n <= 20; ++n)
            expected << QString::fromUtf16(stem) + wide(n);
    EXPECT_EQ(testsupport::columnNames(*t), expected);
    EXPECT_EQ(testsupport::columnNames(*bk), expected);
    for (const QString& key : expected.mid(0, 5))
        EXPECT_TRUE(inKey(*t, key)) << key.toStdString();
    EXPECT_FALSE(inKey(*t, QStringLiteral("規格名称２")));
    expectColumn(project, QStringLiteral("O_仕上拾D91"), QStringLiteral("キー１"), SqlType::Int, 0, true);
    expectColumn(project, QStringLiteral("O_仕上拾D91"), QStringLiteral("仕上コード"), SqlType::VarChar, 10, true);
    EXPECT_NE(t->column(u"規格コード10"), nullptr);
    EXPECT_EQ(identifierFold(QStringLiteral("規格名称2")), identifierFold(QStringLiteral("規格名称２")));
}


// The work file's line tables as job 2 fills them (`loaded`: the project's
// columns, the work file's indexes) and as it then declares them (`kept`:
// the work file's columns, the detail code moved last): `kept` reads the
// records of `loaded`, column for column, with one more column at the end.
TEST(SchemaTakeoff, TheWorkLinesLoadedAsTheProjectsAndKeptWithTheDetailCodeLast)
{
    const std::vector<TableDef> project = takeoffTables();
    const std::vector<TableDef> work = takeoffWorkTables();
    auto columns = [](const TableDef& t) {
        QStringList out;
        for (const auto& c : t.columns)
            out << QStringLiteral("%1 %2 %3 %4").arg(c.name).arg(static_cast<int>(c.type)).arg(c.size).arg(c.nullable);
        return out;
    };
    auto indexes = [](const TableDef& t) {
        QStringList out;
        for (const auto& i : t.indexes)
            out << i.name + QLatin1Char(' ') + i.columns.join(u',');
        return out;
    };
    const std::vector<WorkLineForms> forms = workLineForms();
    ASSERT_EQ(forms.size(), 2u);
    for (const WorkLineForms& f : forms) {
        SCOPED_TRACE(f.kept.name.toStdString());
        const TableDef* projectTable = find(project, f.loaded.name);
        const TableDef* workTable = find(work, f.kept.name);
        ASSERT_TRUE(projectTable && workTable);
        const TableDef& inProject = *projectTable;
        const TableDef& inWork = *workTable;
        EXPECT_EQ(columns(f.loaded), columns(inProject));
        EXPECT_EQ(f.loaded.primaryKey->columns, inProject.primaryKey->columns);
        EXPECT_EQ(indexes(f.loaded), indexes(inWork));
        EXPECT_EQ(indexes(f.kept), indexes(inWork));
        QStringList moved = columns(inWork);
        const auto detail = std::find_if(moved.begin(), moved.end(), [](const QString& c) { return c.startsWith(u"細目 "); });
        ASSERT_NE(detail, moved.end());
        const QString detailColumn = *detail;
        moved.erase(detail);
        EXPECT_EQ(columns(f.kept), moved + QStringList{detailColumn});
        ASSERT_EQ(f.kept.columns.size(), f.loaded.columns.size() + 1);
        for (size_t i = 0; i < f.loaded.columns.size(); ++i) {
            const auto& a = f.loaded.columns[i];
            const auto& b = f.kept.columns[i];
            EXPECT_EQ(a.name, b.name);
            EXPECT_TRUE(a.type == b.type ? a.size == b.size : a.type == SqlType::VarChar && b.type == SqlType::Text)
                << a.name.toStdString();
        }
        EXPECT_EQ(f.kept.columns.back().name, QStringLiteral("細目"));
    }
}

} // namespace schema_takeoff_test
