// Finishes pasted from a finish-list grid into the take-off grid of the
// open room, the shot settings and a type room: the rows and columns
// written, the refusals, and a finish deleted meanwhile.
#include "finishlist/library_paste.h"

#include "app/schema/builder.h"
#include "app/schema/databases.h"
#include "support/dbtest.h"
#include "support/schema_check.h"
#include "support/scripted_messages.h"
#include "takeoff/roomcalc/grid_layout.h"

namespace library_paste_test {

using platform::GridModel;
using platform::Value;
namespace col = finishlist::col;
namespace ss = finishlist::layout::ss;

namespace {

// Host of the source grids. codeName puts its kind and code into the returned text, so a pasted
// cell shows which lookup filled it and in which form the code was passed: "N4:001" means kind 4
// asked with the stored "001", although the code cell beside it shows "1".
class SourceHost : public finishlist::HostControls {
public:
    // Tests change this to "ALL" for a list of all parts and to three blanks for finishes without
    // a part.
    QString chosen = QStringLiteral("001");
    void setPartList(const QStringList&, const QStringList&) override {}
    QString chosenPartCode() const override { return chosen; }
    void showDisplayMode(finishlist::DisplayMode) override {}
    QString codeName(int kind, const QString& code) override
    {
        return QStringLiteral("N%1:%2").arg(kind).arg(code);
    }
};

// Target room that records the callbacks of a paste. leaveRows keeps the row of each call in
// order, so a callback run once per pasted row instead of once per paste would show up as extra
// entries.
class Room : public finishlist::TakeoffPasteTarget {
public:
    GridModel grid{ss::ColumnCount, 20};
    // Used here as 0 for interior, 1 for exterior and 2 for 雑; which finishes the room accepts
    // depends on it.
    int category = 0;
    std::vector<int> leaveRows;
    int finished = 0;
    GridModel& takeoffGrid() override { return grid; }
    int roomCategory() const override { return category; }
    void firstRowPasted(int row) override { leaveRows.push_back(row); }
    void pasteFinished() override { ++finished; }
};

class PasteTest : public testsupport::DbTest {
protected:
    // When setUpMadeOnce returns false, SetUp ends early and db_ and source_ stay null.
    void SetUp() override
    {
        // The project's tables, made one by one once and copied for each test.
        if (!setUpMadeOnce(QStringLiteral("library-paste"), [this] {
                auto db = newDatabase(QStringLiteral("Q80_貼付"));
                testsupport::createTables(*db, schema::systemDatabase(QString::fromUtf16(schema::kProjectTemplate))->def.tables,
                                          {u"O_仕上ﾘｽﾄB1", u"O_仕上ﾘｽﾄB2"});
            }))
            return;
        db_ = connect(QStringLiteral("Q80_貼付"));
        // The engine works on list_ and host_ while the tests go on changing them. Both are
        // declared before source_, so they are destroyed after it; keep that order.
        source_ = std::make_unique<finishlist::Engine>(finishlist::HostLibrary, list_, host_);
        source_->SaiColsAdd();
        // Mode 0 is the one in which a paste is carried out; with 1 it yields no rows.
        source_->optMode = 0;
    }
    void line(const QString& part, const QString& finish, int eda, const QString& kamoku = QStringLiteral("012"),
              const QString& factor = QStringLiteral("  1500"), const QString& detail = QString())
    {
        // Part and finish go into the 仕上表 code columns of every line, but into the 仕上ﾘｽﾄ code
        // columns only when eda is 1; later lines get blanks of the full width, 3 and 10. The
        // detail text goes into the 細目無 column numbered 9, and key_ gives each line its own キー１.
        db_->execute(QStringLiteral("INSERT INTO O_仕上ﾘｽﾄB1 (区分, キー１, 連番, 枝番, 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, "
                                    "仕上ﾘｽﾄ部位ｺｰﾄﾞ, 仕上ﾘｽﾄ仕上ｺｰﾄﾞ, 仕上名称ｺｰﾄﾞ科目, 仕上名称ｺｰﾄﾞ材料, 仕上名称, 振替科目, "
                                    "変換係数, 罫線指示, 単位, 集計先部位ｺｰﾄﾞ, %1) VALUES "
                                    "('B1', ?, 0, ?, ?, ?, ?, ?, '012', '005', ?, ?, ?, ?, 'M', '000', ?)")
                         .arg(schema::numbered(u"細目無", 9)),
                     {Value(key_++), Value(eda), Value(part), Value(finish), Value(eda == 1 ? part : QStringLiteral("   ")),
                      Value(eda == 1 ? finish : QString(10, u' ')), Value(QStringLiteral("材料%1").arg(eda)), Value(kamoku),
                      Value(factor), Value(eda == 1 ? 1 : 0), Value(detail)});
    }
    void specs(const QString& part, const QString& finish, int eda, int count)
    {
        // The spec columns start at number 2, so a count of 2 fills numbers 2 and 3 with codes
        // 012002 and 012003. A count of 0 leaves a row with its three key columns only. Above 8
        // the number gets a second digit and the code is no longer six characters long.
        QStringList cols{QStringLiteral("部位コード"), QStringLiteral("仕上コード"), QStringLiteral("枝番")};
        platform::db::Params p{Value(part), Value(finish), Value(eda)};
        for (int n = 2; n < 2 + count; ++n) {
            cols << schema::numbered(u"規格名称", n) << schema::numbered(u"規格コード", n);
            p.push_back(Value(QStringLiteral("規格%1-%2").arg(eda).arg(n)));
            p.push_back(Value(QStringLiteral("01200%1").arg(n)));
        }
        // The placeholders are counted from cols, so each column added above needs exactly one
        // value pushed to p, in the same order.
        db_->execute(QStringLiteral("INSERT INTO O_仕上ﾘｽﾄB2 (%1) VALUES (%2)")
                         .arg(cols.join(u','), QStringList(cols.size(), QStringLiteral("?")).join(u',')),
                     p);
    }
    // The double-clicked row of the source shows (part, finish).
    void chooseRow(int row, const QString& part, const QString& finish)
    {
        // The paste finds the finish through these two carried columns, so a test must fill them
        // before it calls paste().
        list_.setText(col::CarriedPart, row, part);
        list_.setText(col::CarriedFinish, row, finish);
    }
    finishlist::PasteResult paste(int row = 1, int edition = 0)
    {
        return finishlist::B1L_D9Paste(*source_, *db_, 3, row, room_, edition);
    }

    testsupport::ScriptedMessagesScope msgs_;
    std::unique_ptr<platform::db::Connection> db_;
    GridModel list_{col::kDesignCols, 20};
    SourceHost host_;
    std::unique_ptr<finishlist::Engine> source_;
    Room room_;
    int key_ = 1;
};

// Finish codes are stored as ten digits with leading zeros; the target grids show this one as "7".
const QString F7 = QStringLiteral("0000000007");

} // namespace

TEST_P(PasteTest, AFinishOfThreeLinesWithTwoSpecLinesInsertsFiveRowsInOrder)
{
    line(QStringLiteral("001"), F7, 1);
    line(QStringLiteral("001"), F7, 2, QStringLiteral("999"), QStringLiteral(" -1500"));
    line(QStringLiteral("001"), F7, 3, QStringLiteral("012"), QStringLiteral("      "));
    specs(QStringLiteral("001"), F7, 1, 0);
    specs(QStringLiteral("001"), F7, 2, 2);
    chooseRow(1, QStringLiteral("001"), F7);
    room_.grid.setText(ss::SiageCode, 1, QStringLiteral("99")); // an item already in the room
    room_.grid.setText(ss::ZairyoName, 1, QStringLiteral("既存"));
    // The active row is where the rows go in. With row 1 active, the item already there is pushed
    // down to row 6, not overwritten.
    room_.grid.setActiveCell(3, 1);

    const auto r = paste();
    ASSERT_FALSE(r.refused);
    EXPECT_EQ(r.rows, 5);
    const GridModel& g = room_.grid;
    const QStringList names = {g.text(ss::ZairyoName, 1), g.text(ss::ZairyoName, 2), g.text(ss::KikakuName, 3),
                               g.text(ss::KikakuName, 4), g.text(ss::ZairyoName, 5), g.text(ss::ZairyoName, 6)};
    EXPECT_EQ(names, (QStringList{"材料1", "材料2", "規格2-2", "規格2-3", "材料3", "既存"}));
    // Part code, part name and finish code on the first row only.
    EXPECT_EQ(g.text(ss::BuiCode, 1), "1");
    EXPECT_EQ(g.text(ss::BuiName, 1), "N4:001");
    EXPECT_EQ(g.text(ss::SiageCode, 1), "7");
    for (int r2 = 2; r2 <= 5; ++r2) {
        EXPECT_EQ(g.text(ss::BuiCode, r2), "") << r2;
        EXPECT_EQ(g.text(ss::BuiName, r2), "") << r2;
        EXPECT_EQ(g.text(ss::SiageCode, r2), "") << r2;
    }
    // Spec continuation rows: marked in column 33, code and name only.
    EXPECT_EQ(g.text(ss::Kikaku2, 3), "1");
    EXPECT_EQ(g.text(ss::Kikaku2, 4), "1");
    EXPECT_EQ(g.text(ss::Kikaku2, 2), "");
    // The spec code keeps its leading zero, unlike the material code below, where 012 and 005 join
    // to "12005".
    EXPECT_EQ(g.text(ss::KikakuCode, 3), "012002");
    EXPECT_EQ(g.text(ss::ZairyoName, 3), "");
    // Material code, factors, cost item colour, summary part "000" left empty.
    EXPECT_EQ(g.text(ss::ZairyoCode, 1), "12005");
    // Factors are stored in thousandths, so "  1500" becomes 1.500 and " -1500" becomes -1.500. A
    // blank factor stays empty and does not turn into 0.000.
    EXPECT_EQ(g.text(ss::Henkan, 1), "1.500");
    EXPECT_EQ(g.text(ss::Henkan, 2), "-1.500");
    EXPECT_EQ(g.text(ss::Henkan, 5), "");
    // Row 2 comes from the line stored with cost item 999, row 1 from one with 012.
    EXPECT_EQ(g.foreColor(ss::Kamoku, 2), QColor(Qt::red));
    EXPECT_EQ(g.foreColor(ss::Kamoku, 1), QColor(Qt::black));
    EXPECT_EQ(g.text(ss::SyukeiBuiCode, 1), "");
    EXPECT_EQ(g.text(ss::Keisen, 1), "1");
    EXPECT_EQ(g.text(ss::Keisen, 2), "0");
    EXPECT_EQ(g.text(ss::Tani, 1), "N10:M");
    // The take-off screen ran its cell-leave handling on the first row, and
    // the cursor stands below the pasted rows.
    EXPECT_EQ(room_.leaveRows, std::vector<int>{1});
    EXPECT_EQ(room_.finished, 1);
    // Five rows pasted from row 1 put the cursor on row 6, which now holds the item that was there
    // before.
    EXPECT_EQ(g.activeRow(), 6);
    EXPECT_TRUE(msgs_->calls().empty());
}

TEST_P(PasteTest, FromTheLibraryTheDetailCodesReachColumns36To71AndEdition7NamesTheCostItem)
{
    line(QStringLiteral("001"), F7, 1, QStringLiteral("012"), QStringLiteral("  1500"), QStringLiteral("  123"));
    chooseRow(1, QStringLiteral("001"), F7);
    ASSERT_EQ(paste(1, 7).rows, 1);
    // The detail text arrives with its leading blanks, unlike the part and finish codes, which
    // lose their padding.
    EXPECT_EQ(room_.grid.text(ss::SaimokuLast, 1), "  123");
    EXPECT_EQ(room_.grid.text(ss::KamokuName, 1), "N3:012");
    // The name was filled in by the paste, and its cell is locked against typing.
    EXPECT_TRUE(room_.grid.isLocked(ss::KamokuName, 1));

    // From the project's own list beside the take-off they do not.
    Room other;
    // This engine shares list_ and host_ with source_, so the chosen row is the same; what differs
    // is the host kind and that the call names no edition.
    finishlist::Engine project(finishlist::HostTakeoffList, list_, host_);
    project.optMode = 0;
    ASSERT_EQ(finishlist::B1L_D9Paste(project, *db_, 3, 1, other).rows, 1);
    EXPECT_EQ(other.grid.text(ss::SaimokuLast, 1), "");
}

// Row 3 shows the third line of the finish, yet the paste starts from the first line, because it
// goes by the carried part and finish and not by the line clicked.
TEST_P(PasteTest, TheThirdLineOfAnAllPartsListPastesTheWholeFinish)
{
    for (int e = 1; e <= 3; ++e)
        line(QStringLiteral("001"), F7, e);
    // "ALL" is no part code, so the part has to come from the row itself.
    host_.chosen = QStringLiteral("ALL");
    chooseRow(3, QStringLiteral("001"), F7);
    const auto r = paste(3);
    EXPECT_EQ(r.rows, 3);
    EXPECT_EQ(room_.grid.text(ss::ZairyoName, 1), "材料1");
}

TEST_P(PasteTest, RefusalsLeaveTheRoomUnchanged)
{
    line(QStringLiteral("001"), F7, 1);
    line(QStringLiteral("   "), F7, 1);
    struct Case {
        const char* what;
        QString part;
        int category;
        bool underlay;
        QString message;
    };
    const Case cases[] = {
        {"underlay row", QStringLiteral("001"), 0, true, finishlist::kMsgUnderlayRow},
        {"no part into interior", QStringLiteral("   "), 0, false, finishlist::kMsgNoPartRoom},
        {"no part into exterior", QStringLiteral("   "), 1, false, finishlist::kMsgNoPartRoom},
        {"a part into 雑", QStringLiteral("001"), 2, false, finishlist::kMsgMiscRoom},
    };
    for (const Case& c : cases) {
        room_.grid.clearAll();
        room_.grid.setActiveCell(1, 1);
        // Row 1 holds the finish code and row 2 only a material name, so row 2 belongs to the item
        // above it. Rows put in there would split that item, hence the refusal with row 2 active.
        if (c.underlay) {
            room_.grid.setText(ss::SiageCode, 1, QStringLiteral("5"));
            room_.grid.setText(ss::ZairyoName, 2, QStringLiteral("下地"));
            room_.grid.setActiveCell(1, 2);
        }
        room_.category = c.category;
        // The host's chosen part and the part carried by the row are set alike, so both agree on
        // whether the finish has a part.
        host_.chosen = c.part;
        chooseRow(1, c.part, F7);
        // Cleared for each case, so that the count of one below belongs to this refusal alone.
        msgs_->clear();
        const auto r = paste();
        EXPECT_TRUE(r.refused) << c.what;
        ASSERT_EQ(msgs_->calls().size(), 1u) << c.what;
        EXPECT_EQ(msgs_->calls()[0].text, c.message) << c.what;
        EXPECT_EQ(room_.grid.text(ss::ZairyoName, 1), "") << c.what;
    }
    // A finish without part goes into 雑; an empty row below the used rows is accepted.
    room_.grid.clearAll();
    // The same finish without a part that rooms of category 0 and 1 refused above is taken by
    // category 2.
    room_.category = 2;
    host_.chosen = QStringLiteral("   ");
    chooseRow(1, QStringLiteral("   "), F7);
    EXPECT_EQ(paste().rows, 1);
    room_.category = 0;
    // Rows 2 to 4 are empty, so row 5 is not attached to the item in row 1 and the paste may start
    // there.
    room_.grid.setActiveCell(1, 5);
    host_.chosen = QStringLiteral("001");
    chooseRow(1, QStringLiteral("001"), F7);
    EXPECT_EQ(paste().rows, 1);
    EXPECT_EQ(room_.grid.text(ss::ZairyoName, 5), "材料1");
}

TEST_P(PasteTest, NothingIsPastedOutsideTheReferenceModeOrForAFinishDeletedMeanwhile)
{
    line(QStringLiteral("001"), F7, 1);
    chooseRow(1, QStringLiteral("001"), F7);
    source_->optMode = 1;
    EXPECT_EQ(paste().rows, 0);
    source_->optMode = 0;
    // The list still shows the finish and carries its codes, but the paste reads the lines from
    // the database and finds none. It then ends quietly: no row, no callback, no message.
    db_->execute(QStringLiteral("DELETE FROM O_仕上ﾘｽﾄB1"));
    EXPECT_EQ(paste().rows, 0);
    EXPECT_EQ(room_.grid.lastDataRow(), 0);
    EXPECT_EQ(room_.finished, 0);
    EXPECT_TRUE(msgs_->calls().empty());
}

namespace {
// The grid starts with four rows, so that a paste into the last one has to add a row. saves counts
// how often the paste asks for the grid to be stored.
class TypeRoom : public finishlist::TypePasteTarget {
public:
    GridModel grid{7, 4};
    int saves = 0;
    bool roomChosen() const override { return true; }
    GridModel& typeFinishGrid() override { return grid; }
    void UpdSpread_spdTypeFinish() override { ++saves; }
};
class Shot : public finishlist::ShotPasteTarget {
public:
    GridModel grid{10, 5};
    GridModel& shotGrid() override { return grid; }
};
} // namespace

TEST_P(PasteTest, TypeAndShotPastes)
{
    line(QStringLiteral("001"), F7, 1);
    GridModel picker(col::kDesignCols, 10);
    // The picker has its own engine on the same host, so the part is the host's chosen "001"; the
    // picker's rows name none.
    finishlist::Engine shot(finishlist::HostShot, picker, host_);
    shot.optMode = 0;
    // The short form typed here must still find the stored ten-digit code.
    picker.setText(col::Finish, 1, QStringLiteral("7"));

    // Rows 1 to 3 in use, row 4 the empty last row, active row 2.
    TypeRoom type;
    for (int r = 1; r <= 3; ++r)
        type.grid.setText(7, r, QStringLiteral("9"));
    type.grid.setActiveCell(1, 2);
    ASSERT_EQ(finishlist::B1Shot_TypePaste(shot, *db_, 3, 2, type).rows, 1); // row 2 of the picker: finish of row 1
    EXPECT_EQ(type.grid.text(7, 4), "1");
    EXPECT_EQ(type.grid.text(2, 4), "7");
    EXPECT_EQ(type.grid.text(4, 4), "材料1");
    EXPECT_EQ(type.grid.text(6, 4), "N10:M");
    // The active row 2 keeps its content: a type paste goes to the empty last row, wherever the
    // cursor stands.
    EXPECT_EQ(type.grid.text(7, 2), "9");
    // Grown from 4 to 5, so there is an empty last row again for the next paste.
    EXPECT_EQ(type.grid.maxRows(), 5);
    EXPECT_EQ(type.saves, 1);

    Shot target;
    // The shot paste, unlike the type paste, fills the active row and then moves the cursor one
    // row down.
    target.grid.setActiveCell(2, 1);
    ASSERT_EQ(finishlist::B1Shot_Paste(shot, *db_, 3, 1, target).rows, 1);
    EXPECT_EQ(target.grid.text(2, 1), "1");
    EXPECT_EQ(target.grid.text(3, 1), "N4:001");
    EXPECT_EQ(target.grid.text(4, 1), "7");
    EXPECT_EQ(target.grid.activeRow(), 2);

    // A finish without part is refused by both.
    host_.chosen = QStringLiteral("ALL");
    msgs_->clear();
    EXPECT_TRUE(finishlist::B1Shot_Paste(shot, *db_, 3, 1, target).refused);
    EXPECT_TRUE(finishlist::B1Shot_TypePaste(shot, *db_, 3, 1, type).refused);
    // One message for each of the two refusals.
    ASSERT_EQ(msgs_->calls().size(), 2u);
    EXPECT_EQ(msgs_->calls()[0].text, finishlist::kMsgNoPart);
}

TEV_DB_TEST_SUITE(PasteTest);

// Part and finish are looked up separately, each from the chosen row upwards. Row 3 therefore
// takes its own finish 6, without its blanks, but the part 4 of row 1, and the empty row 4 gets
// the same pair.
TEST(ShotPickerSet, ASpecLineTakesTheCodesOfTheFinishAboveIt)
{
    // rows: 1 part 4 / finish 5, 2 its spec line, 3 finish 6 of no part, 4 empty
    GridModel g(col::kDesignCols, 6);
    g.setText(col::Part, 1, QStringLiteral("4"));
    g.setText(col::Finish, 1, QStringLiteral("5"));
    g.setText(col::Finish, 3, QStringLiteral(" 6 "));
    struct Case {
        int row;
        const char* part;
        const char* finish;
    };
    for (const Case& c : {Case{1, "4", "5"}, Case{2, "4", "5"}, Case{3, "4", "6"}, Case{4, "4", "6"}}) {
        const finishlist::SetCodes got = finishlist::ChosenForSet(g, c.row);
        EXPECT_EQ(got.part, QLatin1String(c.part)) << c.row;
        EXPECT_EQ(got.finish, QLatin1String(c.finish)) << c.row;
    }
    // With nothing filled in at or above the row, the part comes back empty.
    EXPECT_TRUE(finishlist::ChosenForSet(GridModel(col::kDesignCols, 3), 2).part.isEmpty());
}

} // namespace library_paste_test
