// The code conversion window through its widgets: the pending codes on
// their tabs, a typed code taking only its characters and zero-padded with
// its name beside it, Enter moving to the next code cell (Shift+Enter back,
// staying at the end of the grid), and ｷｬﾝｾﾙ asking first.
#include "exchange/outside/conv_code.h"
#include "exchange/outside/ui/frm_conv_code.h"
#include "platform/messages.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <gtest/gtest.h>

namespace frm_conv_code_test {

using exchange::outside::ui::FrmConvCode;

namespace {

void convKey(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, mods);
    QApplication::sendEvent(w, &press);
}

} // namespace

TEST(FrmConvCodeWindow, TypingAndEnterMoveThroughTheCodeCells)
{
    ModConvCode::ConvCode codes;
    codes.MCCAddKoshu(QStringLiteral("12"), QStringLiteral("内装"), QString(), QString());
    codes.MCCAddKoshu(QStringLiteral("13"), QStringLiteral("外装"), QString(), QString());
    codes.MCCAddTani(QStringLiteral("m2"));
    platform::ScriptedMessages box;
    FrmConvCode w(codes, ModConvCode::kSekisanData, nullptr, {}, box);
    w.show();
    QTableWidget* g = w.grid(0);
    ASSERT_EQ(g->rowCount(), 2);
    EXPECT_EQ(g->item(1, 0)->text(), QStringLiteral("13"));
    EXPECT_EQ(w.grid(2)->item(0, 0)->text(), QStringLiteral("m2"));
    EXPECT_FALSE(g->item(0, 0)->flags() & Qt::ItemIsEditable);
    EXPECT_TRUE(g->item(0, 4)->flags() & Qt::ItemIsEditable);

    g->setCurrentCell(0, 4);
    g->editItem(g->item(0, 4));
    auto* editor = g->findChild<QLineEdit*>();
    ASSERT_TRUE(editor);
    editor->setText(QStringLiteral("1"));
    convKey(editor, Qt::Key_Return);
    EXPECT_EQ(g->item(0, 4)->text(), QStringLiteral("01"));
    EXPECT_EQ(g->currentColumn(), 6); // the 科目 code
    convKey(g, Qt::Key_Return);
    EXPECT_EQ(g->currentColumn(), 8);
    convKey(g, Qt::Key_Return);
    EXPECT_EQ(g->currentRow(), 1); // the next row's first code cell
    EXPECT_EQ(g->currentColumn(), 4);
    convKey(g, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(g->currentRow(), 0);
    EXPECT_EQ(g->currentColumn(), 8);
    g->setCurrentCell(1, 8);
    convKey(g, Qt::Key_Return); // the end of the grid: it stays
    EXPECT_EQ(g->currentRow(), 1);
    EXPECT_EQ(g->currentColumn(), 8);

    // ｷｬﾝｾﾙ: No keeps the window, Yes closes it.
    box.answer(platform::mb::No);
    EXPECT_FALSE(w.cancelClicked());
    EXPECT_TRUE(w.isVisible());
    box.answer(platform::mb::Yes);
    EXPECT_TRUE(w.cancelClicked());
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(box.calls().back().text, QStringLiteral("設定を保存しないで終了しますか?"));
}

} // namespace frm_conv_code_test
