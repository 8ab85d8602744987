// The painting dialog and the shape picker through their widgets: the
// preview of sizes and shapes, the error of a shape with a width, sizes
// written back in millimetres, an out-of-range width refused at the close,
// and the picker's highlighted and picked shapes.
#include "platform/messages.h"
#include "timber/ui/data_e9_toso.h"
#include "timber/ui/frm_c1_zk.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QWidgetItem>
#include <QTest>
#include <gtest/gtest.h>

namespace painting_dialog_test {

using timber::ui::Data_E9_Toso;
using timber::ui::Frm_C1_ZK;

namespace {

Data_E9_Toso::Painting line()
{
    Data_E9_Toso::Painting p;
    p.material = QStringLiteral("杉");
    p.tate = QStringLiteral("45");
    p.yoko = QStringLiteral("90");
    p.length = QStringLiteral("300");
    p.count = QStringLiteral("2");
    return p;
}

} // namespace

TEST(PaintingDialog, PreviewAndWriteBack)
{
    auto messages = std::make_shared<platform::ScriptedMessages>();
    platform::Messages::install(messages);
    Data_E9_Toso d(line());
    d.setWidth(QStringLiteral("0.15"));
    EXPECT_EQ(d.quantityText(), QStringLiteral("0.30"));
    EXPECT_EQ(d.result().width, QStringLiteral("150"));
    EXPECT_EQ(d.result().height, QString());
    d.setShape(QStringLiteral("A"));
    EXPECT_EQ(d.quantityText(), QStringLiteral("エラー"));
    d.setWidth(QString());
    EXPECT_EQ(d.quantityText(), QStringLiteral("1.62")); // (0.09 + 0.18) × 3 × 2
    EXPECT_EQ(d.result().shape, QStringLiteral("A"));
    // A width of 1000 keeps the dialog open with its message.
    d.setShape(QString());
    d.setWidth(QStringLiteral("1000"));
    d.show();
    d.accept();
    EXPECT_TRUE(d.isVisible());
    ASSERT_FALSE(messages->calls().empty());
    EXPECT_EQ(messages->calls().back().text, QStringLiteral("巾の入力範囲を超えています。修正してください。"));
    d.setWidth(QStringLiteral("1.5"));
    d.accept();
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result().width, QStringLiteral("1500"));
    platform::Messages::install(nullptr);
}

// Enter and Shift+Enter walk the dialog's fields through real key presses,
// in the view each field belongs to.
TEST(PaintingDialog, EnterWalksTheFields)
{
    Data_E9_Toso d(line());
    d.show();
    d.activateWindow();
    QApplication::setActiveWindow(&d);
    QWidget* const nameBox0 = d.nameBox(0);
    QWidget* const shape = d.findChild<QWidget*>(QStringLiteral("ssKeijyo"));
    QWidget* const units = d.findChild<QWidget*>(QStringLiteral("ssTani"));
    QWidget* const width = d.findChild<QWidget*>(QStringLiteral("ImNumber1"));
    QWidget* const height = d.findChild<QWidget*>(QStringLiteral("ImNumber2"));
    struct Case {
        bool codeView;
        QWidget* from;
        bool back;
        QWidget* to;
    };
    const Case cases[] = {
        {false, nameBox0, false, d.nameBox(1)}, {false, d.nameBox(1), false, units}, {false, units, false, shape},
        {false, units, true, d.nameBox(1)},     {false, shape, true, units},         {false, shape, false, width},
        {false, height, false, nameBox0},       {false, nameBox0, true, height},     {false, width, true, shape},
        {true, d.codeBox(0), false, d.codeBox(1)}, {true, d.codeBox(1), false, d.codeBox(3)},
        {true, d.codeBox(4), false, shape},     {true, d.codeBox(4), true, d.nameBox(2)}, {true, shape, true, d.codeBox(4)},
        {true, height, false, d.codeBox(0)},
    };
    for (const Case& c : cases) {
        d.setCodeView(c.codeView);
        c.from->setFocus();
        QTest::keyClick(c.from, Qt::Key_Return, c.back ? Qt::ShiftModifier : Qt::NoModifier);
        EXPECT_EQ(QApplication::focusWidget(), c.to) << c.from->objectName().toStdString() << (c.back ? " back" : "")
                                                     << (c.codeView ? " code view" : "");
    }
}

// F8 and F9 switch the views from any field, the menu items follow; the
// dialog opens in the name view.
TEST(PaintingDialog, NameAndCodeViews)
{
    Data_E9_Toso d(line());
    d.show();
    QWidget* const frame1 = d.findChild<QWidget*>(QStringLiteral("Frame1"));
    QWidget* const frame2 = d.findChild<QWidget*>(QStringLiteral("Frame2"));
    auto* mode = d.findChild<QLabel*>(QStringLiteral("Lbl_DspMode"));
    ASSERT_TRUE(frame1 && frame2 && mode);
    const auto items = [&] {
        QStringList on;
        for (QAction* a : d.popupMenu(d.nameBox(0))->actions())
            if (a->text() == QStringLiteral("名称表示") || a->text() == QStringLiteral("ｺｰﾄﾞ表示"))
                on << a->text() + (a->isEnabled() ? QStringLiteral("+") : QStringLiteral("-"));
        return on;
    };
    EXPECT_FALSE(d.codeView());
    EXPECT_TRUE(frame1->isVisible());
    EXPECT_FALSE(frame2->isVisible());
    EXPECT_EQ(mode->text(), QStringLiteral("名称表示"));
    EXPECT_EQ(items(), (QStringList{"名称表示-", "ｺｰﾄﾞ表示+"}));
    d.nameBox(0)->setFocus();
    QTest::keyClick(d.nameBox(0), Qt::Key_F9);
    EXPECT_TRUE(d.codeView());
    EXPECT_FALSE(frame1->isVisible());
    EXPECT_TRUE(frame2->isVisible());
    EXPECT_EQ(mode->text(), QStringLiteral("ｺｰﾄﾞ表示"));
    EXPECT_EQ(items(), (QStringList{"名称表示+", "ｺｰﾄﾞ表示-"}));
    QWidget* const width = d.findChild<QWidget*>(QStringLiteral("ImNumber1"));
    QTest::keyClick(width, Qt::Key_F8);
    EXPECT_FALSE(d.codeView());
    EXPECT_TRUE(frame1->isVisible());
}

// The unit list: a blank entry, then the units by name; a choice or a typed
// unit code sets code box 4, and a close in the name view writes the unit
// the list shows (a code it does not know is kept).
TEST(PaintingDialog, UnitListSetsTheUnitCode)
{
    Data_E9_Toso::Painting p = line();
    p.paintUnit = QStringLiteral("2");
    Data_E9_Toso d(p);
    d.setUnits({{QStringLiteral("1"), QStringLiteral("m")}, {QStringLiteral("2"), QStringLiteral("m2")},
                {QStringLiteral("A"), QStringLiteral("式")}});
    auto* units = d.findChild<QComboBox*>(QStringLiteral("ssTani"));
    ASSERT_NE(units, nullptr);
    EXPECT_EQ(units->count(), 4);
    EXPECT_EQ(units->currentText(), QStringLiteral("m2"));
    EXPECT_EQ(units->palette().color(QPalette::Button), QColor(255, 255, 192)) << "background of the list";
    d.show();
    units->setFocus();
    QTest::keyClick(units, Qt::Key_A);
    EXPECT_EQ(units->currentText(), QStringLiteral("式"));
    EXPECT_EQ(d.codeBox(4)->text(), QStringLiteral("A"));
    QTest::keyClick(units, Qt::Key_X); // no unit of that code: nothing changes
    EXPECT_EQ(d.codeBox(4)->text(), QStringLiteral("A"));
    EXPECT_EQ(d.result().paintUnit, QStringLiteral("A"));
    EXPECT_EQ(d.Set_TaniCD(QStringLiteral(" m ")), QStringLiteral("1"));
    EXPECT_EQ(d.Set_TaniCD(QStringLiteral("kg")), QString());
    // The code typed in the code view shows its unit in the list.
    d.setCodeView(true);
    d.codeBox(4)->setText(QStringLiteral("1"));
    d.TextCode_LostFocus(4);
    EXPECT_EQ(units->currentText(), QStringLiteral("m"));
    // The blank entry chosen: an empty unit code.
    d.setCodeView(false);
    units->setCurrentIndex(0);
    Q_EMIT units->activated(0);
    EXPECT_EQ(d.result().paintUnit, QString());
    // A code the list does not know stays as it is.
    d.codeBox(4)->setText(QStringLiteral("Z"));
    d.TextCode_LostFocus(4);
    EXPECT_EQ(units->currentIndex(), 0);
    EXPECT_EQ(d.result().paintUnit, QStringLiteral("Z"));
}

// 指示 is neither read nor written; the name boxes take the name length in
// bytes; a right click on the background disables the clipboard items.
TEST(PaintingDialog, InstructionNameBytesAndTheBackgroundMenu)
{
    Data_E9_Toso d(line());
    auto* instruction = d.findChild<QComboBox*>(QStringLiteral("Combo1"));
    ASSERT_NE(instruction, nullptr);
    EXPECT_EQ(instruction->count(), 2);
    EXPECT_EQ(instruction->itemText(1), QStringLiteral("A"));
    d.setWidth(QStringLiteral("0.15"));
    instruction->setCurrentIndex(1);
    EXPECT_EQ(d.quantityText(), QStringLiteral("0.30"));

    d.setNameByteLimit(32);
    d.show();
    d.nameBox(0)->setFocus();
    for (int i = 0; i < 20; ++i) { // 40 bytes typed
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(QChar(0x6728)));
        QApplication::sendEvent(d.nameBox(0), &press);
    }
    EXPECT_EQ(d.nameBox(0)->text(), QString(16, QChar(0x6728)));
    QTest::keyClicks(d.nameBox(1), QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789"));
    EXPECT_EQ(d.nameBox(1)->text().size(), 32);

    const auto enabled = [](QMenu* m) {
        QStringList on;
        for (QAction* a : m->actions())
            if (!a->isSeparator() && a->isEnabled())
                on << a->text();
        return on;
    };
    EXPECT_EQ(enabled(d.popupMenu(d.codeBox(0))),
              (QStringList{"マスタ参照(&A)...", "切り取り", "コピー", "貼り付け", "クリア", "ｺｰﾄﾞ表示"}));
    EXPECT_EQ(enabled(d.popupMenu(nullptr)), (QStringList{"マスタ参照(&A)...", "ｺｰﾄﾞ表示"}));
}

// Centred over the editing window; a side that would leave the screen goes
// to its near edge when the centred place is negative, else to its far one.
TEST(PaintingDialog, CentredOverTheEditingWindowOnTheScreen)
{
    const QRect screen(0, 0, 1280, 1024);
    const QSize dialog(400, 600);
    struct Case {
        QRect window;
        QPoint expected;
    };
    const Case cases[] = {
        {{0, 0, 1280, 1024}, {440, 212}},
        {{-300, -500, 400, 600}, {0, 0}},
        {{1000, 800, 600, 400}, {880, 424}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Data_E9_Toso::centredOver(c.window, dialog, screen), c.expected) << c.window.x() << "," << c.window.y();
}

// The shape's マスタ参照 button shows its whole caption at 100 %.
TEST(PaintingDialog, TheMasterButtonHoldsItsCaption)
{
    Data_E9_Toso d(line());
    d.show();
    // With a shape and its name beside the list, and the dialog at its smallest.
    auto* shape = d.findChild<QComboBox*>(QStringLiteral("ssKeijyo"));
    ASSERT_NE(shape, nullptr);
    shape->setCurrentIndex(shape->count() - 1);
    d.resize(1, 1);
    QCoreApplication::processEvents();
    QPushButton* pick = nullptr;
    for (QPushButton* b : d.findChildren<QPushButton*>())
        if (b->text().startsWith(QStringLiteral("マスタ参照")))
            pick = b;
    ASSERT_NE(pick, nullptr);
    QString shown = pick->text();
    shown.remove(QLatin1Char('&'));
    EXPECT_GE(pick->width(), pick->fontMetrics().horizontalAdvance(shown) + 8) << pick->width();
    EXPECT_GE(pick->width(), pick->sizeHint().width());
    // Nor does any layout squeeze it below its caption.
    EXPECT_GE(QWidgetItem(pick).minimumSize().width(), pick->sizeHint().width());
}

TEST(ShapePicker, HighlightAndPick)
{
    Frm_C1_ZK c(QStringLiteral("C"), true, false);
    EXPECT_EQ(c.windowTitle(), QStringLiteral("塗装範囲形状"));
    EXPECT_EQ(c.highlighted(), 2);
    EXPECT_EQ(c.findChild<QWidget*>(QStringLiteral("Command1_8")), nullptr); // I hidden
    c.pick(9);
    ASSERT_TRUE(c.picked().has_value());
    EXPECT_EQ(*c.picked(), QString());
    Frm_C1_ZK none(QString(), false, true);
    EXPECT_EQ(none.windowTitle(), QStringLiteral("材料形状"));
    EXPECT_EQ(none.highlighted(), 9);
    none.pick(7);
    EXPECT_EQ(*none.picked(), QStringLiteral("H"));
}

} // namespace painting_dialog_test
