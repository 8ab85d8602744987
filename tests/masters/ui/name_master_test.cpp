// The name-master maintenance through its widgets on both backends: a
// 科目 renumbered with Yes moves its materials once the window saves, the
// 内外 grid of exactly three rows without row commands, a pasted 科目 row
// that cannot be left before it has a new code, the window's locks given
// back when it closes, the F4 view of a long 材料 name, and a second
// workstation process against the window's table and cost item, and a
// table that cannot be read reported without ending the window.
#include "masters/ui/name_master.h"

#include "../name_master_fixture.h"
#include "grid_typing.h"
#include "masters/names/name_master_session.h"
#include "platform/grid/gridmodel.h"
#include "common/ui/checklabel.h"
#include "platform/ui/gridview.h"
#include "support/workstation_process.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace name_master_test {

using name_master_data::NameTable;
using name_master_data::Side;
namespace mb = platform::mb;

namespace {

class NameMasterWindowTest : public NameMasterFixture {
protected:
    static QPushButton* button(name_master& w, NameTable t) { return w.Com_Kubun[meisho::tableNumber(t) - 1]; }
    static void typeOver(name_master& w, int col, int row, const QString& text)
    {
        gridtyping::typeOver(*w.vaSpread4, col, row, text);
    }
};

} // namespace

TEST_P(NameMasterWindowTest, RenumberedCostItemTakesItsMaterialsWhenTheWindowCloses)
{
    addCostItems();
    name_master w(me_);
    ASSERT_TRUE(w.isOpen());
    w.show();
    EXPECT_EQ(w.Lbl_File_Name[0]->text(), QStringLiteral("名称ﾏｽﾀｰ"));
    QTest::mouseClick(button(w, NameTable::Kamoku), Qt::LeftButton);
    EXPECT_EQ(w.Lbl_Kubun_Name->text(), QStringLiteral("科目名称"));
    ASSERT_TRUE(w.vaSpread4->isVisible());
    EXPECT_EQ(w.List1[0]->count(), 1);
    EXPECT_EQ(w.vaSpread4->gridModel()->text(1, 1).trimmed(), QStringLiteral("101"));

    typeOver(w, 1, 1, QStringLiteral("a")); // letters never reach a code cell
    EXPECT_EQ(w.vaSpread4->gridModel()->text(1, 1).trimmed(), QStringLiteral("101"));
    messages_->answer(mb::Yes);
    typeOver(w, 1, 1, QStringLiteral("103"));
    EXPECT_EQ(boxes().last(), QStringLiteral("材料及び規格データも変更しますか。"));
    EXPECT_EQ(rows(master(), u"材料名称").first(), QStringLiteral("01/101/001 m1")); // not before the save

    w.mnu_Exit->trigger();
    EXPECT_EQ(w.closedBy(), dialogs::CloseReason::Button);
    EXPECT_EQ(rows(master(), u"材料名称"),
              QStringList({QStringLiteral("01/102/001 x"), QStringLiteral("01/103/001 m1"), QStringLiteral("01/103/002 m2")}));
    EXPECT_EQ(rows(master(), u"摘要名称"), QStringList({QStringLiteral("01/103/001 s1")}));
    EXPECT_EQ(sys_->scalar(QStringLiteral("SELECT COUNT(*) FROM 排他制御")).toInt(), 0);
}

TEST_P(NameMasterWindowTest, NaigaiHasThreeRowsAndNoRowCommands)
{
    name_master w(me_);
    w.show();
    QTest::mouseClick(button(w, NameTable::Naigai), Qt::LeftButton);
    EXPECT_EQ(w.vaSpread4->gridModel()->maxRows(), 3);
    EXPECT_FALSE(w.Insert->isEnabled());
    EXPECT_FALSE(w.deleteRow->isEnabled());
    messages_->answer(mb::OK);
    typeOver(w, 1, 1, QStringLiteral("4"));
    EXPECT_EQ(boxes(), QStringList({QStringLiteral("内外ｺｰﾄﾞは1～3範囲内で入力してください。")}));
    EXPECT_TRUE(w.vaSpread4->gridModel()->text(1, 1).trimmed().isEmpty());
    w.mnu_Exit->trigger();
}

TEST_P(NameMasterWindowTest, APastedCostItemWaitsForItsCode)
{
    addCostItems();
    name_master w(me_);
    w.show();
    QTest::mouseClick(button(w, NameTable::Kamoku), Qt::LeftButton);
    platform::GridModel& g = *w.vaSpread4->gridModel();
    w.vaSpread4->setFocus();
    g.setActiveCell(1, 1);
    g.setSelection(platform::CellRange::rows(1, 2));
    w.copy->trigger();
    EXPECT_EQ(boxes(), QStringList({QStringLiteral("科目名称のｺﾋﾟｰは１行だけです")}));
    g.setActiveCell(1, 3);
    g.setSelection(platform::CellRange::row(3));
    w.paste->trigger();
    EXPECT_EQ(g.text(2, 3), QStringLiteral("床"));
    EXPECT_EQ(g.text(2, 4), QString()); // one row only
    EXPECT_FALSE(button(w, NameTable::Shumoku)->isEnabled());

    messages_->clear();
    QTest::keyClick(w.vaSpread4, Qt::Key_Down);
    EXPECT_EQ(boxes(), QStringList({QStringLiteral("ｺｰﾄﾞを入力してください。")}));
    EXPECT_EQ(g.activeRow(), 3);
    EXPECT_TRUE(g.text(1, 3).isEmpty());

    messages_->answer(mb::No); // keep the materials where they are
    typeOver(w, 1, 3, QStringLiteral("104"));
    EXPECT_TRUE(button(w, NameTable::Shumoku)->isEnabled());
    w.mnu_Exit->trigger();
    EXPECT_EQ(rows(master(), u"科目名称"),
              QStringList({QStringLiteral("01/101/000 床"), QStringLiteral("01/102/000 壁"), QStringLiteral("01/104/000 床")}));
    EXPECT_EQ(rows(master(), u"材料名称").size(), 3);
}

TEST_P(NameMasterWindowTest, F4ShowsAMaterialNameOverItsCellInTwoLinesUntilTurnedOff)
{
    addCostItems();
    // 33 bytes: the first line stops before the character that would cross byte 32.
    add(master(), u"材料名称", "01", "101", "003", QStringLiteral("A") + QString(16, u'あ'));
    name_master w(me_);
    w.show();
    QTest::mouseClick(button(w, NameTable::Zairyo), Qt::LeftButton);
    w.List1[0]->setCurrentRow(0);
    w.List2[0]->setCurrentRow(0);
    platform::GridView& v = *w.vaSpread4;
    ASSERT_TRUE(v.isVisible());
    // The two-part heading of the long names fits its column.
    EXPECT_LE(QFontMetrics(v.font()).horizontalAdvance(v.gridModel()->text(2, 0)) + 5,
              platform::gridunits::widthToPixels(v.gridModel()->colWidth(2)));
    func::DispCheckFrame& view = *w.fraDispCheck;
    v.setFocus();
    ASSERT_TRUE(v.moveActiveCell(2, 3));
    EXPECT_FALSE(view.isVisible());

    QTest::keyClick(&v, Qt::Key_F4);
    ASSERT_TRUE(view.isVisible());
    EXPECT_EQ(view.label()->text(), QStringLiteral("A") + QString(15, u'あ') + QStringLiteral("\nあ"));
    const QPoint cellTop = v.viewport()->mapTo(&w, v.cellRect(2, 3).topLeft());
    EXPECT_EQ(view.geometry().bottom() + 1, cellTop.y()); // just above the cell
    EXPECT_EQ(view.x(), cellTop.x());

    QTest::keyClick(&v, Qt::Key_Up); // follows the active cell
    EXPECT_EQ(view.label()->text(), QStringLiteral("m2"));
    QTest::mouseClick(view.label(), Qt::LeftButton); // a click hides it, the view stays on
    EXPECT_FALSE(view.isVisible());
    QTest::keyClick(&v, Qt::Key_Down);
    EXPECT_TRUE(view.isVisible());
    QTest::keyClick(&v, Qt::Key_Left); // the code column shows no view
    EXPECT_FALSE(view.isVisible());
    QTest::keyClick(&v, Qt::Key_Right);
    EXPECT_TRUE(view.isVisible());
    QTest::keyClick(&v, Qt::Key_F4); // off
    EXPECT_FALSE(view.isVisible());
    QTest::keyClick(&v, Qt::Key_Up);
    EXPECT_FALSE(view.isVisible());

    // Changing the table clears the grid and hides the view; other tables have none.
    QTest::keyClick(&v, Qt::Key_F4);
    ASSERT_TRUE(view.isVisible());
    QTest::mouseClick(button(w, NameTable::Bui), Qt::LeftButton);
    EXPECT_FALSE(view.isVisible());
    w.vaSpread4->setFocus();
    ASSERT_TRUE(w.vaSpread4->moveActiveCell(2, 1));
    QTest::keyClick(w.vaSpread4, Qt::Key_F4);
    QTest::keyClick(w.vaSpread4, Qt::Key_Down);
    EXPECT_FALSE(view.isVisible());
    EXPECT_TRUE(boxes().isEmpty());
    w.mnu_Exit->trigger();
}

TEST_P(NameMasterWindowTest, AnotherWorkstationAgainstTheWindowsTableAndCostItem)
{
    addCostItems();
    testsupport::Workstation sato(backend(), tempPath(), prefix(), QStringLiteral("佐藤"));
    const QString busyTanaka = QStringLiteral("busy 田中");
    auto ask = [&](const QString& command) { return sato.ask(command.arg(kMaster)); };
    {
        name_master w(me_);
        w.show();
        QTest::mouseClick(button(w, NameTable::Zairyo), Qt::LeftButton);
        w.List1[0]->setCurrentRow(0);
        w.List2[0]->setCurrentRow(0); // 101
        ASSERT_TRUE(w.vaSpread4->isVisible());

        EXPECT_EQ(ask(QStringLiteral("group 01 3 %1")), busyTanaka); // 科目 against 材料
        EXPECT_EQ(ask(QStringLiteral("group 01 8 %1")), QStringLiteral("ok")); // 材料 beside 材料
        EXPECT_EQ(ask(QStringLiteral("mark %1 zai 01 101")), busyTanaka); // the same cost item
        EXPECT_EQ(ask(QStringLiteral("mark %1 zai 01 102")), QStringLiteral("ok")); // another one
        w.mnu_Exit->trigger();
    }
    // Closing freed the window's cost item; the other's table row keeps 科目 from this login.
    EXPECT_EQ(ask(QStringLiteral("mark %1 zai 01 101")), QStringLiteral("ok"));
    name_master w(me_);
    w.show();
    messages_->clear();
    QTest::mouseClick(button(w, NameTable::Kamoku), Qt::LeftButton);
    EXPECT_EQ(boxes(), QStringList({QStringLiteral("「 佐藤 」 が編集中です。")}));
    EXPECT_FALSE(w.vaSpread4->isVisible());
    EXPECT_EQ(ask(QStringLiteral("ungroup 01 8 %1")), QStringLiteral("ok"));
    QTest::mouseClick(button(w, NameTable::Kamoku), Qt::LeftButton);
    EXPECT_TRUE(w.vaSpread4->isVisible());
    w.mnu_Exit->trigger();
    EXPECT_EQ(ask(QStringLiteral("group 01 3 %1")), QStringLiteral("ok"));
}

TEST_P(NameMasterWindowTest, ATableThatCannotBeReadIsReportedAndTheWindowGoesOn)
{
    add(master(), u"部位名称", "00", "000", "001", QStringLiteral("柱"));
    master().dropTable(QStringLiteral("種目名称"));
    name_master w(me_);
    w.show();
    QTest::mouseClick(button(w, NameTable::Kamoku), Qt::LeftButton);
    EXPECT_EQ(boxes().size(), 1);
    EXPECT_FALSE(w.vaSpread4->isVisible());
    QTest::mouseClick(button(w, NameTable::Bui), Qt::LeftButton);
    ASSERT_TRUE(w.vaSpread4->isVisible());
    EXPECT_EQ(w.vaSpread4->gridModel()->text(2, 1), QStringLiteral("柱"));
    w.mnu_Exit->trigger();
    EXPECT_EQ(w.closedBy(), dialogs::CloseReason::Button);
    EXPECT_EQ(sys_->scalar(QStringLiteral("SELECT COUNT(*) FROM 排他制御")).toInt(), 0);
}

TEV_DB_TEST_SUITE(NameMasterWindowTest);

} // namespace name_master_test
