// The multi-line specification window over a host screen's grid: the lines
// of the host row shown, written back closed up when the host moves on or
// closes, and read-only for a finish-list host outside its edit mode.
#include "app/appstate.h"
#include "masters/pickers/kikaku.h"
#include "masters/ui/frm_kikaku.h"
#include "masters/ui/picker_desk.h"
#include "platform/grid/gridmodel.h"

#include <QLabel>
#include <gtest/gtest.h>

using namespace pickers;
using platform::GridModel;

namespace {

class Host : public QObject, public KikakuHost {
public:
    GridModel grid{80, 10};
    bool editable = true;
    QList<int> written;
    KikakuHostForm kikakuHostForm() const override { return KikakuHostForm::FinishList; }
    GridModel* kikakuGrid() override { return &grid; }
    bool kikakuEditable() const override { return editable; }
    void kikakuWrittenBack(int row) override { written << row; }
};

TEST(FrmKikaku, FollowsTheHostAndWritesBack)
{
    app::AppState s;
    PickerDesk desk(s);
    Host host;
    const kikaku::Layout& l = kikaku::layoutOf(KikakuHostForm::FinishList);
    host.grid.setText(l.materialName, 2, QStringLiteral("材料名"));
    host.grid.setText(l.nameBase + 1, 2, QStringLiteral("旧一"));
    host.grid.setText(l.codeBase + 1, 2, QStringLiteral("000001"));
    host.grid.setText(l.nameBase + 1, 3, QStringLiteral("三の一"));

    desk.display(&host, 2);
    Frm_Kikaku* w = desk.kikaku();
    ASSERT_TRUE(w);
    EXPECT_TRUE(desk.isOpen());
    EXPECT_EQ(w->Lbl_FormNm->text(), QStringLiteral("仕上表"));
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

} // namespace
