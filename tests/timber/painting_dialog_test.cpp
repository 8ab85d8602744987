// The painting dialog and the shape picker through their widgets: the
// preview of sizes and shapes, the error of a shape with a width, sizes
// written back in millimetres, an out-of-range width refused at the close,
// and the picker's highlighted and picked shapes.
#include "platform/messages.h"
#include "timber/ui/data_e9_toso.h"
#include "timber/ui/frm_c1_zk.h"

#include <QApplication>
#include <QLineEdit>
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

// Enter and Shift+Enter walk the dialog's fields through real key presses.
TEST(PaintingDialog, EnterWalksTheFields)
{
    Data_E9_Toso d(line());
    d.show();
    d.activateWindow();
    QApplication::setActiveWindow(&d);
    QWidget* const nameBox0 = d.nameBox(0);
    QWidget* const shape = d.findChild<QWidget*>(QStringLiteral("ssKeijyo"));
    QWidget* const width = d.findChild<QWidget*>(QStringLiteral("ImNumber1"));
    QWidget* const height = d.findChild<QWidget*>(QStringLiteral("ImNumber2"));
    struct Case {
        QWidget* from;
        bool back;
        QWidget* to;
    };
    const Case cases[] = {
        {nameBox0, false, d.nameBox(1)}, {d.nameBox(1), false, d.codeBox(4)}, {d.codeBox(0), false, d.codeBox(1)},
        {d.codeBox(1), false, d.codeBox(3)}, {d.codeBox(4), false, shape}, {shape, false, width},
        {height, false, nameBox0},      {nameBox0, true, height},           {d.codeBox(4), true, d.nameBox(2)},
        {width, true, shape},
    };
    for (const Case& c : cases) {
        c.from->setFocus();
        QTest::keyClick(c.from, Qt::Key_Return, c.back ? Qt::ShiftModifier : Qt::NoModifier);
        EXPECT_EQ(QApplication::focusWidget(), c.to) << c.from->objectName().toStdString() << (c.back ? " back" : "");
    }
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
