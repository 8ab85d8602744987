// The code conversion window through its widgets: the pending codes on
// their tabs, the columns at their widths, the first code cell in edit
// mode when a tab shows, a typed code taking only its
// characters and zero-padded with its name beside it, Enter moving to the
// next code cell (Shift+Enter back, staying at the end of the grid), a press
// ending a code cell's edit and the release starting one, and ｷｬﾝｾﾙ asking
// first.
#include "exchange/outside/conv_code.h"
#include "exchange/outside/ui/frm_conv_code.h"
#include "masters/pickers/picker_state.h"
#include "masters/pickers/transfer.h"
#include "platform/messages.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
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
    // Names four and a half times as wide as the code cells beside them,
    // every column shown at once beside the outside codes.
    EXPECT_GT(g->columnWidth(1), 3 * g->columnWidth(4));
    QApplication::processEvents();
    EXPECT_EQ(g->horizontalScrollBar()->maximum(), 0);
    // Shown, the first code cell of row 1 is in edit mode.
    EXPECT_EQ(g->currentRow(), 0);
    EXPECT_EQ(g->currentColumn(), 4);
    QLineEdit* editor = w.cellEditor(0);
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

    // The unit tab places its cursor when it is first shown.
    w.tabs()->setCurrentIndex(2);
    EXPECT_EQ(w.grid(2)->currentColumn(), 1);
    EXPECT_TRUE(w.cellEditor(2));

    // ｷｬﾝｾﾙ: No keeps the window, Yes closes it.
    box.answer(platform::mb::No);
    EXPECT_FALSE(w.cancelClicked());
    EXPECT_TRUE(w.isVisible());
    box.answer(platform::mb::Yes);
    EXPECT_TRUE(w.cancelClicked());
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(box.calls().back().text, QStringLiteral("設定を保存しないで終了しますか?"));
}

namespace {

void convMouse(QTableWidget* g, int row, int col, QEvent::Type type)
{
    const QPoint at = g->visualItemRect(g->item(row, col)).center();
    QMouseEvent e(type, at, g->viewport()->mapToGlobal(at), Qt::LeftButton,
                  type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(g->viewport(), &e);
}

} // namespace

TEST(FrmConvCodeWindow, APressEndsTheCodeCellsEditAndTheReleaseStartsOne)
{
    ModConvCode::ConvCode codes;
    codes.MCCAddKoshu(QStringLiteral("12"), QStringLiteral("内装"), QString(), QString());
    codes.MCCAddKoshu(QStringLiteral("13"), QStringLiteral("外装"), QString(), QString());
    platform::ScriptedMessages box;
    FrmConvCode w(codes, ModConvCode::kSekisanData, nullptr, {}, box);
    w.resize(1400, 500);
    w.show();
    QTableWidget* g = w.grid(0);
    QLineEdit* editor = w.cellEditor(0); // shown with row 1's first code cell in edit mode
    ASSERT_TRUE(editor);
    editor->setText(QStringLiteral("1"));

    // A press on a display cell ends the edit (the code taken and padded);
    // its release starts none there.
    convMouse(g, 1, 1, QEvent::MouseButtonPress);
    EXPECT_FALSE(w.cellEditor(0));
    EXPECT_EQ(g->item(0, 4)->text(), QStringLiteral("01"));
    convMouse(g, 1, 1, QEvent::MouseButtonRelease);
    EXPECT_EQ(g->currentRow(), 1);
    EXPECT_EQ(g->currentColumn(), 1);
    EXPECT_FALSE(w.cellEditor(0));

    // On a code cell the press alone starts no edit, the release does.
    convMouse(g, 1, 6, QEvent::MouseButtonPress);
    EXPECT_EQ(g->currentColumn(), 6);
    EXPECT_FALSE(w.cellEditor(0));
    convMouse(g, 1, 6, QEvent::MouseButtonRelease);
    EXPECT_TRUE(w.cellEditor(0));
    editor = w.cellEditor(0);
    ASSERT_TRUE(editor);
    editor->setText(QStringLiteral("10"));
    // Pressed again on the code cell being edited: the edit ends there and
    // starts again on the release.
    convMouse(g, 1, 6, QEvent::MouseButtonPress);
    EXPECT_FALSE(w.cellEditor(0));
    EXPECT_EQ(g->item(1, 6)->text(), QStringLiteral("010"));
    convMouse(g, 1, 6, QEvent::MouseButtonRelease);
    EXPECT_TRUE(w.cellEditor(0));
}

namespace {

// The pickers as the window sees them: the calling screen kept as the desk
// keeps it, the kinds asked for recorded.
struct ConvPickers : pickers::PickerCalls {
    pickers::PickerState state;
    std::vector<int> opened;
    void setCallingScreen(QObject* screen, pickers::PickReceiver* receiver) override { state.setCaller(screen, receiver); }
    void setPickContext(pickers::PickSource, const QString&, const QString&) override {}
    void open(int openKind, int) override { opened.push_back(openKind); }
    void unload(const QString&) override {}
};

} // namespace

TEST(FrmConvCodeWindow, MasterReferenceWritesThePickedCode)
{
    ModConvCode::ConvCode codes;
    codes.MCCAddKoshu(QStringLiteral("12"), QStringLiteral("内装"), QString(), QString());
    codes.MCCAddBui(QStringLiteral("2020"), QStringLiteral("床"));
    platform::ScriptedMessages box;
    ConvPickers desk;
    FrmConvCode w(codes, ModConvCode::kSekisanData, nullptr, {}, box, nullptr, &desk);
    w.show();
    QTableWidget* g = w.grid(0);
    auto pick = [&](int kind, const char* code) {
        pickers::Pick p;
        p.pickKind = kind;
        p.code = QString::fromUtf8(code);
        pickers::Func_name::Sansyou_Set(desk.state, p);
    };
    g->setCurrentCell(0, 1); // not a code column: nothing opens
    w.masterReference();
    EXPECT_TRUE(desk.opened.empty());
    g->setCurrentCell(0, 6);
    w.masterReference();
    ASSERT_EQ(desk.opened, std::vector<int>{3}); // 科目
    pick(3, "010");
    EXPECT_EQ(g->item(0, 6)->text(), QStringLiteral("010"));
    g->setCurrentCell(0, 4);
    w.masterReference();
    pick(1, "01");
    EXPECT_EQ(g->item(0, 4)->text(), QStringLiteral("01"));
    w.tabs()->setCurrentIndex(1);
    w.grid(1)->setCurrentCell(0, 0);
    w.masterReference();
    EXPECT_EQ(desk.opened.back(), 4); // 部位 from any column
    pick(4, "001");
    EXPECT_EQ(w.grid(1)->item(0, 2)->text(), QStringLiteral("001"));
    w.tabs()->setCurrentIndex(2); // units: nothing
    const size_t before = desk.opened.size();
    w.masterReference();
    EXPECT_EQ(desk.opened.size(), before);
}

} // namespace frm_conv_code_test
