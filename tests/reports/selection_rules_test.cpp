// The report selection's rules that need no screen, as tables: the
// print-order refusals, the fixed floor order, the rows of the cost-item
// grids and the candidates of a level, the date line, the material classes
// of a fittings summary; the new rows of `印刷情報` in the project and in the
// work file, created once on both backends.
#include "app/schema/option_tables.h"
#include "reports/selection/print_dispatch.h"
#include "reports/selection/print_info_row.h"
#include "reports/selection/screen_data.h"
#include "support/dbtest.h"
#include "support/scripted_messages.h"

#include <gtest/gtest.h>

namespace selection_rules_test {

using namespace FPrint_logic;
using platform::Value;

namespace {

TEST(PrintOrder, RefusalsOfReportsPrintedBeforeWhatTheyReferTo)
{
    // The expected refusals are compared as whole strings, so half-width kana and the line break
    // inside each message count too.
    const QString linked = QStringLiteral("科目別集計表（集計関連付け印刷）は、部位別集計表よりも\n順番を後にして下さい。");
    const QString pages = QStringLiteral("部位別集計表（頁印刷）は、仕上計算書よりも\n順番を後にして下さい。");
    const QString typePages =
        QStringLiteral("ﾀｲﾌﾟ積算・部位別集計表（頁印刷）は、ﾀｲﾌﾟ積算・仕上計算書よりも\n順番を後にして下さい。");
    struct Case {
        std::vector<int> order;
        OrderRules rules;
        // Without a value the order is accepted; otherwise this is the exact text of the refusal.
        std::optional<QString> refusal;
    };
    // Each order lists report numbers from first printed to last. The first flag refuses 10 ahead
    // of 2 or 18, the second 2 ahead of 3, the third 18 ahead of 19. In {2, 10, 3} the 10 already
    // follows the 2, so only the 2 ahead of 3 is refused.
    const std::vector<Case> cases = {
        {{10, 2}, {true, false, false}, linked},
        {{10, 2}, {false, false, false}, std::nullopt},
        {{10, 18}, {true, false, false}, linked},
        {{11, 2}, {true, false, false}, std::nullopt}, // the per-floor summary is not covered
        {{2, 3}, {false, true, false}, pages},
        {{3, 2}, {false, true, false}, std::nullopt},
        {{18, 19}, {false, false, true}, typePages},
        {{2, 10, 3}, {true, true, false}, pages},
        {{}, {true, true, true}, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckPrintOrder(c.order, c.rules), c.refusal);
}

TEST(PrintLists, FloorOrderElementRowsAndLevelCandidates)
{
    // Basements come deepest first, then the numbered floors by value, with one-digit codes padded
    // by a blank, then P1. Seven codes go in and six come out: P6 is dropped.
    EXPECT_EQ(OrderFloors({QStringLiteral("10"), QStringLiteral(" 1"), QStringLiteral("P1"), QStringLiteral("B1"),
                           QStringLiteral(" 2"), QStringLiteral("P6"), QStringLiteral("B2")}),
              (QStringList{"B2", "B1", " 1", " 2", "10", "P1"}));

    struct Rows {
        std::array<QString, 7> elements;
        int max, rows;
    };
    // Index 0 stays empty, so the codes start at index 1 and five filled codes give 5 rows. A gap
    // is not skipped: with index 3 empty the result is 0, although index 4 holds "A".
    const std::vector<Rows> rows = {
        {{"", "1", "3", "5", "A", "B", ""}, 5, 5},
        {{"", "1", "3", "5", "A", "", ""}, 5, 4},
        {{"", "1", "3", "5", "", "", ""}, 5, 3},
        {{"", "1", "3", "", "A", "", ""}, 5, 0},
        {{"", "1", "3", "5", "K", "AB", "X"}, 6, 6}, // an unknown code keeps its label
        {{"", "", "", "", "", "", ""}, 6, 0},
    };
    for (const Rows& r : rows)
        EXPECT_EQ(ElementRows(r.elements, r.max, QString()), r.rows);
    EXPECT_EQ(ElementName(QStringLiteral("K"), QStringLiteral("2")), QStringLiteral("ﾀｲﾌﾟ"));
    // An unknown code yields no value at all, which a caller can tell apart from an empty name.
    EXPECT_EQ(ElementName(QStringLiteral("Z"), QString()), std::nullopt);

    auto row = [](int level, const char* c1, const char* c2, const char* name) {
        KamokuKanRow r;
        r.level = level;
        // Index 0 is a filler, so that codes[n] is the code of level n; "000" stands for a level
        // that is not set.
        r.codes = {QString(), QString::fromUtf8(c1), QString::fromUtf8(c2), "000", "000", "000", "000"};
        r.name = QString::fromUtf8(name);
        return r;
    };
    const std::vector<KamokuKanRow> kan = {row(1, "01", "000", "内装"), row(1, "02", "000", "外装"),
                                           row(2, "01", "010", "床"), row(2, "02", "030", "外壁"),
                                           row(2, "01", "020", "壁")};
    std::array<QString, 7> above{QString(), "000", "000", "000", "000", "000", "000"};
    EXPECT_EQ(KamokuCandidates(kan, 1, above).size(), 2u);
    EXPECT_TRUE(KamokuCandidates(kan, 2, above).empty()); // nothing under "000"
    above[1] = QStringLiteral("01");
    // Two of the three level 2 rows carry "01" at level 1; 外壁 lies under "02" and stays out. Each
    // pair holds the name first, then the code of the requested level.
    const auto under = KamokuCandidates(kan, 2, above);
    ASSERT_EQ(under.size(), 2u);
    EXPECT_EQ(under[0], (std::pair<QString, QString>{QStringLiteral("床"), QStringLiteral("010")}));
    EXPECT_EQ(under[1].second, QStringLiteral("020"));
}

TEST(PrintLists, DateLineAndMaterialClasses)
{
    // The pattern supplies the separators, and a one-digit month or day is padded with a blank to
    // keep the width.
    EXPECT_EQ(FormatPrintDate("2026", "1", "5", QStringLiteral("9999年99月99日")), QStringLiteral("2026年 1月 5日"));
    EXPECT_EQ(FormatPrintDate("2026", "12", "31", QStringLiteral("9999／99／99")), QStringLiteral("2026／12／31"));
    EXPECT_EQ(FormatPrintDate("2026", "3", "9", QStringLiteral("9999．99．99")), QStringLiteral("2026． 3． 9"));
    // Month 13 or a missing year gives one blank, not an empty string; a new project row holds the
    // same blank in 日付.
    EXPECT_EQ(FormatPrintDate("2026", "13", "1", QStringLiteral("9999年99月99日")), QStringLiteral(" "));
    EXPECT_EQ(FormatPrintDate("", "1", "1", QStringLiteral("9999年99月99日")), QStringLiteral(" "));

    struct Case {
        int range, from, to;
        std::vector<int> classes; // -1: the error at that position
    };
    // Range 0 ignores the bounds, so 4 to 4 still gives the full list, and so does range 1 with
    // both bounds 0. Positions and classes differ: 6 to 6 gives class 7, and 4 to 4 gives nothing.
    // From 0 to 7 the very first position is the error.
    const std::vector<Case> cases = {
        {0, 4, 4, {1, 2, 3, 5, 7, 6}}, {1, 6, 6, {7}}, {1, 4, 4, {}}, {1, 0, 0, {1, 2, 3, 5, 7, 6}},
        {1, 0, 7, {-1}},               {1, 2, 5, {2, 3, 5}},
    };
    for (const Case& c : cases) {
        PrintInfoRow row;
        row.set(QStringLiteral("建具集計表範囲"), c.range);
        row.set(QStringLiteral("建具集計表材料区分S"), c.from);
        row.set(QStringLiteral("建具集計表材料区分E"), c.to);
        std::vector<int> classes;
        for (int p : mdlACT::MaterialPositions(row, false)) {
            const int cls = mdlACT::MaterialClassOfPosition(p);
            // A negative class ends the list, while zero only means that the position adds no
            // class.
            if (cls < 0) {
                classes.push_back(-1);
                break;
            }
            if (cls > 0)
                classes.push_back(cls);
        }
        EXPECT_EQ(classes, c.classes) << c.from << "-" << c.to;
    }
}

// TEST_P needs a fixture of its own name; the database handling comes from DbTest.
class PrintInfoRowTest : public testsupport::DbTest {};

TEST_P(PrintInfoRowTest, NewRowsOfTheProjectAndTheWorkFile)
{
    auto project = newDatabase(QStringLiteral("Q80_行"));
    project->createTable(schema::printInfoTable());
    testsupport::ScriptedMessagesScope box;
    PrintInfoRow row;
    // The table is still empty, so this call has to insert the row as well as load it.
    ASSERT_TRUE(GetDbMS(*project, *box, row));
    EXPECT_TRUE(box->calls().empty());
    struct Expect {
        const char* column;
        Value value;
    };
    // The defaults are numbers, text filled with blanks or zeros, and columns that stay null.
    const std::vector<Expect> p = {
        {"出力先", 1},           {"日付", QStringLiteral(" ")},   {"仕上ﾘｽﾄ範囲部位S", QStringLiteral("   ")},
        {"仕上計算書開始頁", 1}, {"建具集計表材料区分S", 1},     {"建具集計表材料区分E", 7},
        {"科目別集計表範囲科目S1", QStringLiteral("000")},       {"階別科目別集計表出力数量", 1},
        {"部位別集計表比較物件", Value::null()},                  {"部位別集計表範囲部屋S", Value::null()},
        {"印刷中止", 0},
    };
    for (const Expect& e : p) {
        const Value v = row.value(QString::fromUtf8(e.column));
        // Nullness is compared first, and the texts only for values that are set.
        EXPECT_EQ(v.isNull(), e.value.isNull()) << e.column;
        if (!e.value.isNull()) {
            EXPECT_EQ(v.toDisplayText().toStdString(), e.value.toDisplayText().toStdString()) << e.column;
        }
    }
    // A second open keeps the row as it is.
    project->execute(QStringLiteral("UPDATE 印刷情報 SET 仕上ﾘｽﾄ開始頁 = 9"));
    ASSERT_TRUE(GetDbMS(*project, *box, row));
    // The 9 shows that the stored row was read and not reset; the count of 1 shows that no second
    // row was added.
    EXPECT_EQ(row.number(QStringLiteral("仕上ﾘｽﾄ開始頁")), 9);
    EXPECT_EQ(project->scalar(QStringLiteral("SELECT COUNT(*) FROM 印刷情報")).toInt(), 1);

    // The work file's defaults differ from the project's: blanks instead of "000", and a quantity
    // of 0 instead of 1.
    const PrintInfoRow w = NewRowDefaults(RowKind::WorkFile);
    EXPECT_EQ(w.text(QStringLiteral("科目別集計表範囲科目S1")), QStringLiteral("   "));
    EXPECT_EQ(w.number(QStringLiteral("階別科目別集計表出力数量")), 0);
    // The write names every column but the key and the by-part summary's rooms.
    EXPECT_EQ(WrittenColumns().size() + 3, PrintInfoColumns().size());
    EXPECT_EQ(WrittenColumns().last(), QStringLiteral("印刷中止"));

    // A table that cannot be opened: both messages, and the load stops.
    project->dropTable(QStringLiteral("印刷情報"));
    // Clearing the recorded calls makes the count below cover the failed load alone.
    box->clear();
    EXPECT_FALSE(GetDbMS(*project, *box, row));
    // This must be an ASSERT, because the next lines index both calls.
    ASSERT_EQ(box->calls().size(), 2u);
    EXPECT_EQ(box->calls()[0].title, kGetDbMSTitle);
    EXPECT_EQ(box->calls()[1].text, QStringLiteral("オープン処理でエラーが発生しました。処理を終了します。"));
}

// The TEST_P body runs only once its suite is instantiated, so the name here must match the
// fixture.
TEV_DB_TEST_SUITE(PrintInfoRowTest);

} // namespace

} // namespace selection_rules_test
