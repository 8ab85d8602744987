// The library browser window through its widgets: the part list from the
// library's lines (a part the name master lacks as one blank), 50 rows at
// least, the finish code on a finish's first line only, and the window's
// place kept for the next opening.
#include "finishlist/ui/data_slist_s.h"

#include "app/schema/finishlist_tables.h"
#include "app/schema/master_tables.h"
#include "finishlist/library.h"
#include "masters/pickers/picker_state.h"
#include "platform/grid/gridmodel.h"
#include "support/dbtest.h"
#include "support/schema_check.h"
#include "support/scripted_messages.h"

#include <QComboBox>

namespace data_slist_s_test {

using platform::Value;
using platform::db::Connection;

namespace {

// A test starts with part 001 in the name master, one unit and a library without lines; a test
// that needs lines adds them with line() before it loads the window.
class DataSListSTest : public testsupport::DbTest {
protected:
    // When setUpMadeOnce returns false, SetUp ends before it connects, and the connections and
    // library_ stay null.
    void SetUp() override
    {
        // The finish-list file, the names and the units with their rows, made
        // once and copied for each test.
        if (!setUpMadeOnce(QStringLiteral("data-slist-s"), [this] {
                lib_ = newDatabase(QStringLiteral("Q80_仕上ﾘｽﾄ"));
                testsupport::createTables(*lib_, schema::finishListFileTables(), {u"O_仕上ﾘｽﾄB1", u"O_仕上ﾘｽﾄB2"});
                names_ = newDatabase(QStringLiteral("Q80_名称"));
                testsupport::createTables(*names_, schema::nameMasterTables(), {u"部位名称"});
                // The stored name ends in two blanks, which the part list has to drop: its entry
                // is expected as 床 alone.
                names_->execute(QStringLiteral("INSERT INTO 部位名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) "
                                               "VALUES ('1', '00', '000', '001', '床  ')"));
                units_ = newDatabase(QStringLiteral("Q80_単位"));
                testsupport::createTables(*units_, schema::unitMasterTables(), {u"単位ﾏｽﾀｰ"});
                units_->execute(QStringLiteral("INSERT INTO 単位ﾏｽﾀｰ (単位ｺｰﾄﾞ, 単位名称, 内訳数量連動区分) VALUES ('1', 'm2', '0')"));
                // The connections used for making are given up here; those the tests work with are
                // opened by name further down.
                lib_.reset();
                names_.reset();
                units_.reset();
            }))
            return;
        lib_ = connect(QStringLiteral("Q80_仕上ﾘｽﾄ"));
        names_ = connect(QStringLiteral("Q80_名称"));
        units_ = connect(QStringLiteral("Q80_単位"));
        library_ = std::make_unique<finishlist::Library>(QStringLiteral("Q80_仕上ﾘｽﾄ"), *lib_, names_.get(), units_.get());
    }
    void line(const QString& part, const QString& finish, int eda, const QString& name)
    {
        lib_->execute(QStringLiteral("INSERT INTO O_仕上ﾘｽﾄB1 (区分, キー１, 連番, 枝番, 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, "
                                     "仕上ﾘｽﾄ部位ｺｰﾄﾞ, 仕上ﾘｽﾄ仕上ｺｰﾄﾞ, 仕上名称, 規格名称, 単位) "
                                     "VALUES ('B1', ?, 0, ?, ?, ?, ?, ?, ?, 'spec', '1')"),
                      {Value(key_++), Value(eda), Value(part), Value(finish), Value(eda == 1 ? part : "   "),
                       Value(eda == 1 ? finish : QString(10, u' ')), Value(name)});
    }

    testsupport::ScriptedMessagesScope msgs_;
    std::unique_ptr<Connection> lib_, names_, units_;
    // Declared after the connections it is built on, so it is destroyed before them.
    std::unique_ptr<finishlist::Library> library_;
    // Owned by the fixture and not by a window, so the place one window leaves at its close
    // reaches the next.
    pickers::Placement place_;
    int key_ = 1;
};

} // namespace

// Finish 12 is inserted before finish 3, yet row 1 must show 3: the rows follow the finish code,
// not the order of insertion.
TEST_P(DataSListSTest, ListsPartsAndLinesOfTheChosenPart)
{
    line("001", "0000000012", 1, "床材");
    line("001", "0000000012", 2, "巾木");
    line("001", "0000000003", 1, "first by code");
    for (int i = 0; i < 80; ++i)
        line("007", QStringLiteral("%1").arg(i + 1, 10, 10, QLatin1Char('0')), 1, QStringLiteral("n%1").arg(i));
    auto* w = new Data_SList_S(*library_, place_);
    w->Load();
    ASSERT_EQ(w->Combo1->count(), 2);
    EXPECT_EQ(w->Combo1->itemText(0), "床");
    EXPECT_EQ(w->Combo1->itemText(1), " "); // not in the name master
    EXPECT_EQ(w->partCodes(), (QStringList{"001", "007"}));
    platform::GridModel& g = w->grid();
    // Three lines still give 50 rows; the 80 lines of part 007 later raise the count to 80.
    EXPECT_EQ(g.maxRows(), 50);
    const QStringList row1{"3", "first by code", "spec", "m2", "0000000003"};
    // The second line of finish 12 has column 1 blank, but column 5 still carries the full
    // ten-digit code.
    const QStringList row3{"", "巾木", "spec", "m2", "0000000012"};
    for (int c = 1; c <= 5; ++c) {
        EXPECT_EQ(g.text(c, 1), row1.at(c - 1)) << c;
        EXPECT_EQ(g.text(c, 3), row3.at(c - 1)) << c;
    }
    EXPECT_EQ(g.text(1, 2), "12");
    w->Combo1->setCurrentIndex(1);
    w->Combo1_Click();
    EXPECT_EQ(g.maxRows(), 80);
    // Names count from 0 and finish codes from 1, so row 80 is finish 0000000080 with the name
    // n79.
    EXPECT_EQ(g.text(2, 80), "n79");
    // The library changed meanwhile: Ref_Slist shows it.
    lib_->execute(QStringLiteral("DELETE FROM O_仕上ﾘｽﾄB1 WHERE 仕上表部位ｺｰﾄﾞ = '007' AND 仕上名称 = 'n79'"));
    w->Ref_Slist();
    EXPECT_EQ(g.text(2, 80), "");
    w->close();
}

TEST_P(DataSListSTest, EmptyLibraryAndPlaceKeptForTheRun)
{
    auto* w = new Data_SList_S(*library_, place_);
    w->Load();
    EXPECT_EQ(w->Combo1->count(), 0);
    EXPECT_EQ(w->grid().lastDataRow(), 0);
    // First opening: 10080 x 7110 twips at 50, 50.
    EXPECT_EQ(w->width(), 10080 / 15);
    EXPECT_EQ(w->height(), 7110 / 15);
    w->show();
    w->setGeometry(100, 120, 500, 400);
    w->close();
    // The place is kept in twips: 500 by 400 pixels become 7500 by 6000, and left 100 becomes
    // 1500.
    EXPECT_EQ(place_.width, 500 * 15);
    EXPECT_EQ(place_.height, 400 * 15);
    EXPECT_EQ(place_.left, 100 * 15);
    auto* again = new Data_SList_S(*library_, place_);
    // The kept place is applied by the constructor, before any Load or show.
    EXPECT_EQ(again->geometry(), QRect(100, 120, 500, 400));
    again->close();
}

TEV_DB_TEST_SUITE(DataSListSTest);

} // namespace data_slist_s_test
