// The multi-line specification window over a host screen's grid: the lines
// of the host row shown, written back closed up when the host moves on or
// closes, and read-only for a finish-list host outside its edit mode.
#include "app/appstate.h"
#include "masters/pickers/kikaku.h"
#include "masters/ui/frm_kikaku.h"
#include "masters/ui/picker_desk.h"
#include "platform/grid/gridmodel.h"
#include "platform/messages.h"
#include "platform/ui/gridview.h"
#include "support/scripted_messages.h"

#include <QAction>
#include <QLabel>
#include <gtest/gtest.h>

namespace frm_kikaku_test {

using namespace pickers;
using platform::GridModel;

namespace {

class Host : public QObject, public KikakuHost {
public:
    GridModel grid{80, 10};
    bool editable = true;
    QList<int> written;
    KikakuHostForm kikakuHostForm() const override { return KikakuHostForm::Takeoff; }
    GridModel* kikakuGrid() override { return &grid; }
    bool kikakuEditable() const override { return editable; }
    void kikakuWrittenBack(int row) override { written << row; }
};

TEST(FrmKikaku, FollowsTheHostAndWritesBack)
{
    app::AppState s;
    PickerDesk desk(s);
    Host host;
    const kikaku::Layout& l = kikaku::layoutOf(KikakuHostForm::Takeoff);
    host.grid.setText(l.materialName, 2, QStringLiteral("材料名"));
    host.grid.setText(l.nameBase + 1, 2, QStringLiteral("旧一"));
    host.grid.setText(l.codeBase + 1, 2, QStringLiteral("000001"));
    host.grid.setText(l.nameBase + 1, 3, QStringLiteral("三の一"));

    desk.display(&host, 2);
    Frm_Kikaku* w = desk.kikaku();
    ASSERT_TRUE(w);
    EXPECT_TRUE(desk.isOpen());
    EXPECT_EQ(w->Lbl_FormNm->text(), QStringLiteral("仕上拾い"));
    EXPECT_EQ(w->Lbl_ZNm->text(), QStringLiteral("材料名"));
    EXPECT_EQ(w->lines().text(2, 1), QStringLiteral("旧一"));
    EXPECT_EQ(desk.state().caller(), w); // picks land in the window

    // Lines 1, 3 and 5 filled; the host moves to row 3.
    w->lines().setText(1, 1, QStringLiteral("12"));
    w->lines().setText(2, 3, QStringLiteral("三"));
    w->lines().setText(2, 5, QStringLiteral("五"));
    desk.move(&host, 3, 1);
    EXPECT_EQ(host.grid.text(l.codeBase + 1, 2), QStringLiteral("000012"));
    EXPECT_EQ(host.grid.text(l.nameBase + 2, 2), QStringLiteral("三"));
    EXPECT_EQ(host.grid.text(l.nameBase + 3, 2), QStringLiteral("五"));
    EXPECT_EQ(host.grid.text(l.nameBase + 4, 2), QString());
    EXPECT_EQ(host.written, QList<int>{2});
    EXPECT_EQ(w->Pre_SpRow, 3);
    EXPECT_EQ(w->lines().text(2, 1), QStringLiteral("三の一"));

    // Closing the host writes back and closes the window.
    w->lines().setText(2, 2, QStringLiteral("追加"));
    desk.hostClosing(&host);
    EXPECT_FALSE(desk.isOpen());
    EXPECT_EQ(host.grid.text(l.nameBase + 2, 3), QStringLiteral("追加"));

    // Outside the host's edit mode the lines are locked and nothing is written.
    host.editable = false;
    desk.display(&host, 2);
    w = desk.kikaku();
    EXPECT_TRUE(w->lines().isProtectedCell(2, 1));
    w->lines().setText(2, 1, QStringLiteral("x"));
    desk.move(&host, 3, 1);
    EXPECT_NE(host.grid.text(l.nameBase + 1, 2), QStringLiteral("x"));
    EXPECT_FALSE(w->takesPicks());
}

// The window's own keys, views and popup commands over an editable host.
TEST(FrmKikaku, KeysViewsAndLineCommands)
{
    testsupport::ScriptedMessagesScope messages;
    app::AppState s;
    PickerDesk desk(s);
    Host host;
    desk.display(&host, 2);
    Frm_Kikaku* w = desk.kikaku();
    ASSERT_TRUE(w);
    GridModel& g = w->lines();
    auto key = [&](int k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        platform::GridKeyEvent e;
        e.key = k;
        e.modifiers = m;
        emit w->vaSpread1->keyDown(&e);
        return e.key;
    };
    auto at = [&] { return std::make_pair(g.activeCol(), g.activeRow()); };

    // Name view at load; F9 shows the codes, F8 hides them again.
    EXPECT_TRUE(g.isColHidden(1));
    EXPECT_FALSE(w->mnuNameView->isEnabled());
    key(Qt::Key_F9);
    EXPECT_EQ(w->F_DspView, 2);
    EXPECT_FALSE(g.isColHidden(1));
    EXPECT_FALSE(w->mnuCodeView->isEnabled());

    // Enter in the code view: code, name, code of the next line, ...;
    // Shift+Enter back; the key itself is dropped.
    g.setActiveCell(1, 1);
    EXPECT_EQ(key(Qt::Key_Return), 0);
    EXPECT_EQ(at(), std::make_pair(2, 1));
    key(Qt::Key_Return);
    EXPECT_EQ(at(), std::make_pair(1, 2));
    key(Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(at(), std::make_pair(2, 1));
    key(Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(at(), std::make_pair(1, 1));
    key(Qt::Key_Return, Qt::ShiftModifier); // line 1 stays in column 1
    EXPECT_EQ(at(), std::make_pair(1, 1));
    g.setActiveCell(2, 19);
    key(Qt::Key_Return); // the last line stays in column 2
    EXPECT_EQ(at(), std::make_pair(2, 19));
    key(Qt::Key_Home);
    EXPECT_EQ(at(), std::make_pair(1, 19));
    key(Qt::Key_End);
    EXPECT_EQ(at(), std::make_pair(2, 19));
    // The name view walks the names only.
    key(Qt::Key_F8);
    g.setActiveCell(2, 3);
    key(Qt::Key_Return);
    EXPECT_EQ(at(), std::make_pair(2, 4));
    key(Qt::Key_Home);
    EXPECT_EQ(at(), std::make_pair(2, 4));

    // Copy widens a name cell to its whole line; a paste into a name cell
    // starts at the code.
    g.setText(1, 1, QStringLiteral("000012"));
    g.setText(2, 1, QStringLiteral("一"));
    g.setText(2, 2, QStringLiteral("二"));
    g.setActiveCell(2, 1);
    g.setSelection(platform::CellRange(2, 1));
    w->mnuCopy->trigger();
    g.setActiveCell(2, 5);
    g.setSelection(platform::CellRange(2, 5));
    w->mnuPaste->trigger();
    EXPECT_EQ(g.text(1, 5), QStringLiteral("000012"));
    EXPECT_EQ(g.text(2, 5), QStringLiteral("一"));

    // 行削除 asks first: Cancel keeps the lines, OK deletes and 19 lines stay.
    g.setSelection(platform::CellRange(1, 1, 2, 1));
    messages->answer(platform::mb::Cancel);
    w->mnuDelete->trigger();
    EXPECT_EQ(g.text(2, 1), QStringLiteral("一"));
    EXPECT_EQ(messages->calls().back().title, QStringLiteral("削除確認"));
    messages->answer(platform::mb::OK);
    w->mnuDelete->trigger();
    EXPECT_EQ(g.text(2, 1), QStringLiteral("二"));
    EXPECT_EQ(g.maxRows(), 19);

    // ｸﾘｱ from a name cell clears the code too.
    g.setSelection(platform::CellRange(2, 4, 2, 4));
    w->mnuClear->trigger();
    EXPECT_EQ(g.text(1, 4), QString());
    EXPECT_EQ(g.text(2, 4), QString());

    // Outside the host's edit mode the popup offers the views only.
    host.editable = false;
    desk.move(&host, 3, 0);
    EXPECT_FALSE(w->mnuCopy->isVisible());
    EXPECT_FALSE(w->mnuMaster->isVisible());
    EXPECT_TRUE(w->mnuNameView->isVisible());
    desk.hostClosing(&host);
}

} // namespace

} // namespace frm_kikaku_test
