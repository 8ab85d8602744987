// The finish-list check view: only the differing occurrences' lines are
// listed, factors show as ##0.000, the list is read in one statement with
// its spec lines, unit names and the part names of the project before the
// name master's, the two display modes show the same items, and a double
// click finds the list row of the item's finish.
#include "finishlist/check_view.h"

#include "app/schema/databases.h"
#include "app/schema/master_tables.h"
#include "support/dbtest.h"
#include "support/schema_check.h"

#include <gtest/gtest.h>

namespace check_view_test {

using platform::GridModel;
using platform::Value;
namespace cv = finishlist::checkview;

namespace {

cv::Line line(std::initializer_list<std::pair<int, QString>> cells)
{
    cv::Line l(33);
    for (const auto& [c, t] : cells)
        l[size_t(c)] = t;
    return l;
}

TEST(CheckView, TakeoffGridListsTheDifferingOccurrencesOnly)
{
    // Lines 1-2: finish 001/12 (differs), line 3: finish 001/13 (agrees),
    // line 4: finish 001/12 again (differs), blank factor.
    std::vector<cv::Line> lines{
        line({{1, "001"}, {2, "床"}, {3, "0000000012"}, {7, "012005"}, {18, "  1500"}, {22, "2"}, {32, "1"}, {31, "1"}}),
        line({{1, "   "}, {3, QString(10, u' ')}, {8, "下地"}, {18, "001500"}, {22, "5"}, {31, "2"}}),
        line({{1, "001"}, {3, "0000000013"}, {8, "壁"}, {32, "1"}}),
        line({{1, "001"}, {2, "床"}, {3, "0000000012"}, {8, "床2"}, {32, "1"}}),
    };
    GridModel g(cv::kCols, 100);
    EXPECT_EQ(cv::Set_VD9Data(g, lines, {{1, 2}, {4, 1}}), 3);
    EXPECT_EQ(g.maxRows(), 103);
    EXPECT_EQ(g.text(1, 1), "1");
    EXPECT_EQ(g.text(2, 1), "床");
    EXPECT_EQ(g.text(3, 1), "12");
    EXPECT_EQ(g.text(7, 1), " 12005");
    EXPECT_EQ(g.text(17, 1), "1.500");
    EXPECT_EQ(g.text(21, 1), "2");
    EXPECT_EQ(g.text(17, 2), "1.500");
    EXPECT_EQ(g.text(21, 2), ""); // no automatic-formula setting
    EXPECT_EQ(g.text(2, 2), "");  // no finish code: no part name
    EXPECT_EQ(g.text(8, 3), "床2");
    EXPECT_EQ(g.text(17, 3), "");
    EXPECT_EQ(g.style(1, 1).border[2].style, Qt::SolidLine); // the item's first line is ruled

    // More than 100 lines: all of them, and 100 rows to spare.
    std::vector<cv::Line> many(150, line({{3, "0000000001"}, {8, "x"}}));
    GridModel big(cv::kCols, 100);
    EXPECT_EQ(cv::Set_VD9Data(big, many, {{1, 150}}), 150);
    EXPECT_EQ(big.maxRows(), 250);
    EXPECT_EQ(big.text(8, 150), "x");
}

TEST(CheckView, ModesShowTheSameItemsAndHideTheMiscPartColumn)
{
    GridModel d9(cv::kCols, 10), s1(cv::kCols, 10);
    cv::SetHeaders(d9, s1);
    const auto shown = [](const GridModel& g) {
        std::vector<int> v;
        for (int c = 1; c <= cv::kCols; ++c)
            if (!g.isColHidden(c))
                v.push_back(c);
        return v;
    };
    cv::Field_Change_VD9(d9, cv::ViewMode::Names, false);
    cv::Field_Change_VS1(s1, cv::ViewMode::Names);
    EXPECT_EQ(shown(d9), (std::vector<int>{2, 3, 4, 6, 8, 10, 11, 16, 17, 19, 20, 26}));
    EXPECT_EQ(shown(s1), (std::vector<int>{2, 3, 4, 6, 8, 10, 11, 16, 17, 19, 21, 22}));
    cv::Field_Change_VD9(d9, cv::ViewMode::Codes, true);
    cv::Field_Change_VS1(s1, cv::ViewMode::Codes);
    EXPECT_EQ(shown(d9), (std::vector<int>{3, 4, 5, 7, 9, 11, 14, 15, 17, 18, 20, 26}));
    EXPECT_EQ(shown(s1), (std::vector<int>{1, 3, 4, 5, 7, 9, 11, 14, 15, 17, 18, 21, 22}));
    cv::Field_Change_VD9(d9, cv::ViewMode::SummaryCodes, true); // 集計科目ｺｰﾄﾞ表示 changes no column
    EXPECT_EQ(shown(d9), (std::vector<int>{3, 4, 5, 7, 9, 11, 14, 15, 17, 18, 20, 26}));
    EXPECT_EQ(d9.text(20, 0), "結合");
    EXPECT_EQ(s1.text(20, 0), "改行数");
}

class CheckViewDbTest : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        // The project, the name master and the units with their rows, made once
        // and copied for each test.
        if (!setUpMadeOnce(QStringLiteral("check-view"), [this] {
                db_ = newDatabase(QStringLiteral("Q80_検図"));
                testsupport::createTables(*db_, schema::systemDatabase(QString::fromUtf16(schema::kProjectTemplate))->def.tables,
                                          {u"O_仕上ﾘｽﾄB1", u"O_仕上ﾘｽﾄB2", u"部位名称"});
                master_ = newDatabase(QStringLiteral("Q80_名称M"));
                testsupport::createTables(*master_, schema::nameMasterTables(), {u"部位名称"});
                units_ = newDatabase(QString::fromUtf16(schema::kUnitMaster));
                for (const auto& t : schema::unitMasterTables())
                    units_->createTable(t);
                units_->execute(QStringLiteral("INSERT INTO 単位ﾏｽﾀｰ (単位ｺｰﾄﾞ, 単位名称) VALUES ('1', 'm2')"));
                // 部位 001 named in the project and in the master (the project's
                // wins), part 002 only in the master.
                for (auto* c : {db_.get(), master_.get()})
                    c->execute(QStringLiteral("INSERT INTO 部位名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('1', '00', '000', '001', ?)"),
                               {Value(c == db_.get() ? QStringLiteral("床B") : QStringLiteral("床M"))});
                master_->execute(QStringLiteral("INSERT INTO 部位名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('1', '00', '000', '002', '壁M')"));
                list(1, "001", "0000000012", 1, "001", "0000000012", "タイル", "  1500", "002", 1);
                list(2, "001", "0000000012", 2, "   ", QString(10, u' '), "下地", "", "", 0);
                list(3, "002", "0000000001", 1, "002", "0000000001", "クロス", "", "", 1);
                db_->execute(QStringLiteral("INSERT INTO O_仕上ﾘｽﾄB2 (部位コード, 仕上コード, 枝番, 規格名称２, 規格コード２, 規格名称４) "
                                            "VALUES ('001', '0000000012', 1, '厚2.0', '012005', '防滑')"));
                db_.reset();
                master_.reset();
                units_.reset();
            }))
            return;
        db_ = connect(QStringLiteral("Q80_検図"));
        master_ = connect(QStringLiteral("Q80_名称M"));
        units_ = connect(QString::fromUtf16(schema::kUnitMaster));
    }
    void list(int key, const char* part, const QString& finish, int eda, const char* listPart, const QString& listFinish,
              const char* name, const char* factor, const char* sumPart, int border)
    {
        db_->execute(QStringLiteral("INSERT INTO O_仕上ﾘｽﾄB1 (区分, キー１, 連番, 枝番, 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, 仕上ﾘｽﾄ部位ｺｰﾄﾞ, "
                                    "仕上ﾘｽﾄ仕上ｺｰﾄﾞ, 仕上名称, 単位, 変換係数, 集計先部位ｺｰﾄﾞ, 罫線指示, 出力順ＮＯ, 合成ﾌﾗｸﾞ, 結合ﾌﾗｸﾞ) "
                                    "VALUES ('B1', ?, 0, ?, ?, ?, ?, ?, ?, '1', ?, ?, ?, '     00300', 1, 0)"),
                     {Value(key), Value(eda), Value(QString::fromUtf8(part)), Value(finish), Value(QString::fromUtf8(listPart)),
                      Value(listFinish), Value(QString::fromUtf8(name)), Value(QString::fromUtf8(factor)),
                      Value(QString::fromUtf8(sumPart)), Value(border)});
    }
    std::unique_ptr<platform::db::Connection> db_, master_, units_;
};

TEST_P(CheckViewDbTest, ListGridReadsNamesUnitsAndSpecLinesInOneStatement)
{
    GridModel g(cv::kCols, 100);
    // The other databases by the names the server knows them by.
    ASSERT_EQ(cv::Set_VS1Data(g, *db_, settingsFor(QStringLiteral("Q80_検図")).database,
                              settingsFor(QStringLiteral("Q80_名称M")).database,
                              settingsFor(QString::fromUtf16(schema::kUnitMaster)).database),
              5);
    // 001/12 line 1, its spec lines 2 and 4, its underlay line, 002/1.
    EXPECT_EQ(g.text(1, 1), "1");
    EXPECT_EQ(g.text(2, 1), "床B");
    EXPECT_EQ(g.text(3, 1), "12");
    EXPECT_EQ(g.text(4, 1), "1");
    EXPECT_EQ(g.text(8, 1), "タイル");
    EXPECT_EQ(g.text(16, 1), "m2");
    EXPECT_EQ(g.text(17, 1), "1.500");
    EXPECT_EQ(g.text(18, 1), "2");
    EXPECT_EQ(g.text(19, 1), "壁M"); // the master's name where the project has none
    EXPECT_EQ(g.text(23, 1), "1");
    EXPECT_EQ(g.text(24, 1), "0000000012");
    EXPECT_EQ(g.text(27, 1), "00300");
    EXPECT_EQ(g.text(28, 1), "001");
    EXPECT_EQ(g.text(9, 2), "012005");
    EXPECT_EQ(g.text(10, 2), "厚2.0");
    EXPECT_EQ(g.text(8, 2), "");
    EXPECT_EQ(g.text(10, 3), "防滑");
    EXPECT_EQ(g.text(8, 4), "下地");
    EXPECT_EQ(g.text(1, 4), "");
    EXPECT_EQ(g.text(2, 4), "");
    EXPECT_EQ(g.text(17, 4), "");
    EXPECT_EQ(g.text(24, 4), "0000000012"); // carried from the row above
    EXPECT_EQ(g.text(28, 4), "001");
    EXPECT_EQ(g.text(2, 5), "壁M");
    EXPECT_EQ(g.maxRows(), 105);

    // A double click on a take-off formula line finds its item's list row.
    GridModel d9(cv::kCols, 10);
    d9.setText(1, 1, "2");
    d9.setText(3, 1, "1");
    d9.setText(23, 2, "2*3");
    EXPECT_EQ(cv::MatchingListRow(d9, 2, g), 5);
    d9.setText(1, 1, "");
    EXPECT_EQ(cv::MatchingListRow(d9, 2, g), 0); // no part code: no row
    d9.setText(3, 1, "");
    EXPECT_EQ(cv::MatchingListRow(d9, 2, g), 0);
}

TEV_DB_TEST_SUITE(CheckViewDbTest);

} // namespace

} // namespace check_view_test
