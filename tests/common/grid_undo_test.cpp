/*
 * Tests undo and redo built on snapshot files. Save_Undo writes the whole grid to a numbered file
 * for its screen and moves that screen's entry in UndoGen forward; Do_UndoRedo loads the
 * neighbouring file and moves the entry back or forth. The menu state follows from the counter and
 * the files present. Counters and row counts are global, so the fixture resets them and gives each
 * test its own data root and a scripted message sink.
 */
#include "common/ui/grid_undo.h"
#include "platform/grid/gridmodel.h"
#include "platform/ui/gridview.h"
#include "platform/messages.h"
#include "platform/test_data_root.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QDir>
#include <QFile>
#include <QWidget>
#include <gtest/gtest.h>

namespace grid_undo_test {

using namespace mdlUndoRedo;
using platform::GridModel;

namespace {

struct GridUndo : ::testing::Test {
    // First member, so it is destroyed last and the data folder outlives the grid and the
    // messages.
    TestDataRoot root;
    // Shared with the installed message handler; the fixture keeps its own reference to read back
    // what was shown.
    std::shared_ptr<platform::ScriptedMessages> messages = std::make_shared<platform::ScriptedMessages>();
    GridModel grid{5, 30};
    GridUndo()
    {
        platform::Messages::install(messages);
        // Screen numbers start at 1. These globals survive from one test to the next, so without
        // the reset a test would continue another one's numbering.
        for (int i = 1; i <= kScreens; ++i)
            UndoGen[i] = 0;
        KSumGenValue.fill(0);
    }
    ~GridUndo() override { platform::Messages::install(nullptr); }
    // Snapshot with the text "s<n>" in A1.
    void snap(int screen, int n, bool discard = true)
    {
        // The text in A1 identifies the snapshot, so a later check can tell which one was loaded.
        grid.setText(1, 1, QStringLiteral("s%1").arg(n));
        Save_Undo(grid, screen, discard);
    }
    // Sorted by name, which equals the order of generations because their numbers have two digits.
    QStringList files() const { return QDir(UndoFolder()).entryList(QDir::Files, QDir::Name); }
    QString lastMessage() const { return messages->calls().empty() ? QString() : messages->calls().back().text; }
};

} // namespace

TEST_F(GridUndo, TagsAndFileNames)
{
    EXPECT_EQ(Get_UndoTag(1), "B1L");
    EXPECT_EQ(Get_UndoTag(5), "C1H_TYPE");
    EXPECT_EQ(Get_UndoTag(0), "");
    EXPECT_EQ(Get_UndoTag(6), "");
    EXPECT_EQ(Get_UndoFileName(2, 3), root.root() + "/TEV8/QZ/TEMP2/D9H_03.Tmp");
    // Index 6 has no tag, so not even the folder is created.
    Save_Undo(grid, 6, true); // unknown index: nothing
    EXPECT_FALSE(QDir(UndoFolder()).exists());
}

TEST_F(GridUndo, TwelveSnapshotsKeepElevenAndRotateRowCounts)
{
    for (int n = 1; n <= 12; ++n) {
        snap(4, n);
        // Written after the save, when the counter already points to the new snapshot.
        KSumGenValue[UndoGen[4]] = 100 + n;
    }
    EXPECT_EQ(UndoGen[4], 11);
    QStringList expected;
    for (int g = 1; g <= 11; ++g)
        expected << QStringLiteral("KSum_%1.Tmp").arg(g, 2, 10, QLatin1Char('0'));
    EXPECT_EQ(files(), expected);
    GridModel other;
    ASSERT_TRUE(other.loadFromFile(Get_UndoFileName(4, 1)));
    // The twelfth save dropped the oldest file and moved the others down one number, so file 1 now
    // holds snapshot 2.
    EXPECT_EQ(other.text(1, 1), "s2");
    // The row counts move along with the files: slot 1 holds the 102 stored for snapshot 2. Slot
    // 11 was filled again after the shift and holds 112.
    EXPECT_EQ(KSumGenValue[1], 102);
    EXPECT_EQ(KSumGenValue[10], 111);
    EXPECT_EQ(KSumGenValue[11], 112);
}

TEST_F(GridUndo, UndoRedoRestoreWholeGridAndScrollPosition)
{
    Del_UndoFiles(0, 2);
    snap(2, 1, false);
    // Colour and lock change between the two snapshots, so undo and redo must carry formatting as
    // well as text.
    grid.setBackColor({2, 2}, Qt::red);
    grid.setLocked({2, 2}, true);
    snap(2, 2);
    // Moved after the last snapshot. Undo has to keep this position instead of taking one from the
    // file.
    grid.setActiveCell(3, 20);
    grid.setTopRow(15);

    Do_UndoRedo(grid, 2, UndoStep::Undo);
    EXPECT_EQ(UndoGen[2], 1);
    EXPECT_EQ(grid.text(1, 1), "s1");
    EXPECT_FALSE(grid.isLocked(2, 2));
    EXPECT_NE(grid.backColor(2, 2), QColor(Qt::red));
    EXPECT_EQ(grid.activeCol(), 3);
    EXPECT_EQ(grid.activeRow(), 20);
    EXPECT_EQ(grid.topRow(), 15);
    EXPECT_TRUE(grid.redraw());

    Do_UndoRedo(grid, 2, UndoStep::Redo);
    EXPECT_EQ(grid.text(1, 1), "s2");
    EXPECT_TRUE(grid.isLocked(2, 2));
    EXPECT_EQ(grid.backColor(2, 2), QColor(Qt::red));
    EXPECT_TRUE(messages->calls().empty());
}

TEST_F(GridUndo, ActiveCellNotRestoredWhenSnapshotHasFewerRows)
{
    grid.setMaxRows(10);
    snap(1, 1, false);
    grid.setMaxRows(30);
    snap(1, 2);
    grid.setActiveCell(2, 25);
    // The loaded snapshot has 10 rows, so the old active row 25 no longer exists and cannot be set
    // again.
    Do_UndoRedo(grid, 1, UndoStep::Undo);
    EXPECT_EQ(grid.maxRows(), 10);
    EXPECT_NE(grid.activeRow(), 25);
}

TEST_F(GridUndo, LimitsGiveMessagesAndLeaveTheGrid)
{
    snap(3, 1, false);
    // Not saved in a snapshot. A refused undo must not reload generation 1, which would lose this
    // text.
    grid.setText(2, 2, "edited");
    Do_UndoRedo(grid, 3, UndoStep::Undo);
    EXPECT_EQ(lastMessage(), "元に戻りません。");
    EXPECT_EQ(messages->calls().back().icon, platform::mb::Information);
    EXPECT_EQ(UndoGen[3], 1);
    EXPECT_EQ(grid.text(2, 2), "edited");

    Do_UndoRedo(grid, 3, UndoStep::Redo);
    EXPECT_EQ(lastMessage(), "やり直しできません。");
    EXPECT_EQ(UndoGen[3], 1);
}

TEST_F(GridUndo, SnapshotAfterUndoDropsRedoChainAndMenuFollows)
{
    QWidget form;
    // The menu update takes the screen number from this property and finds the two actions by
    // their object names.
    form.setProperty("Tag", 2);
    auto* undo = new QAction(&form);
    undo->setObjectName("mnu_Edit_Undo");
    auto* redo = new QAction(&form);
    redo->setObjectName("mnu_Edit_Redo");

    snap(2, 1, false);
    Set_UndoMenu(&form);
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_FALSE(redo->isEnabled());

    snap(2, 2);
    snap(2, 3);
    Do_UndoRedo(grid, 2, UndoStep::Undo);
    Do_UndoRedo(grid, 2, UndoStep::Undo);
    Set_UndoMenu(&form);
    EXPECT_FALSE(undo->isEnabled()); // counter 1
    EXPECT_TRUE(redo->isEnabled());

    // Two undos brought the counter from 3 to 1. The new snapshot becomes generation 2, and file 3
    // is removed because it belongs to the abandoned redo chain.
    snap(2, 4);
    EXPECT_EQ(UndoGen[2], 2);
    EXPECT_EQ(files(), QStringList({"D9H_01.Tmp", "D9H_02.Tmp"}));
    Set_UndoMenu(&form);
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_FALSE(redo->isEnabled());

    QWidget bare; // no tag, no items: nothing happens
    Set_UndoMenu(&bare);
    Set_UndoMenu(nullptr);
}

TEST_F(GridUndo, DeleteKeepsOtherScreensFiles)
{
    snap(3, 1, false);
    snap(3, 2);
    snap(5, 1, false);
    snap(1, 1, false);
    // With 2 as first argument, file 2 of screen 3 goes and file 1 stays, and the counter is left
    // at 2. With 0, as below, the remaining file goes too and the counter returns to 0.
    Del_UndoFiles(2, 3);
    EXPECT_EQ(UndoGen[3], 2);
    // Screen 5's tag C1H_TYPE begins with screen 3's tag C1H, so matching on the bare prefix would
    // delete its file too.
    EXPECT_EQ(files(), QStringList({"B1L_01.Tmp", "C1H_01.Tmp", "C1H_TYPE_01.Tmp"}));
    Del_UndoFiles(0, 3);
    EXPECT_EQ(UndoGen[3], 0);
    EXPECT_EQ(files(), QStringList({"B1L_01.Tmp", "C1H_TYPE_01.Tmp"}));
}

TEST_F(GridUndo, DamagedSnapshotLeavesGridAndCounter)
{
    snap(1, 1, false);
    snap(1, 2);
    QFile f(Get_UndoFileName(1, 1));
    // Replaces generation 1, the one the undo is about to load, with content that is no grid.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("not a grid");
    f.close();
    grid.setText(3, 3, "kept");
    Do_UndoRedo(grid, 1, UndoStep::Undo);
    EXPECT_EQ(UndoGen[1], 2);
    EXPECT_EQ(grid.text(3, 3), "kept");
    EXPECT_EQ(grid.text(1, 1), "s2");
    ASSERT_FALSE(messages->calls().empty());
    EXPECT_EQ(messages->calls().back().icon, platform::mb::Critical);
}

TEST_F(GridUndo, UnwritableFolderRaises)
{
    QDir().mkpath(root.root() + "/TEV8/QZ");
    // A plain file occupies the folder's path, so the folder cannot be created and the save must
    // throw.
    QFile blocker(UndoFolder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
    blocker.close();
    EXPECT_THROW(Save_Undo(grid, 1, true), platform::Error);
}

TEST_F(GridUndo, TypedEditUndoneThroughTheView)
{
    platform::GridView view;
    view.setGridModel(&grid);
    view.resize(500, 300);
    view.show();
    Del_UndoFiles(0, 1);
    Save_Undo(grid, 1, false);
    // Connected after the opening snapshot, so generation 1 is the untouched grid and a finished
    // edit adds generation 2.
    QObject::connect(&view, &platform::GridView::cellChanged, [&](int, int) { Save_Undo(grid, 1, true); });

    grid.setActiveCell(2, 3);
    view.setFocus();
    for (QChar c : QStringLiteral("abc")) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        // The first letter goes to the view and opens the editor; the following ones must go to
        // the editor widget.
        QWidget* target = view.isEditing() ? view.editorWidget() : static_cast<QWidget*>(&view);
        QApplication::sendEvent(target, &press);
    }
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(view.editorWidget() ? view.editorWidget() : static_cast<QWidget*>(&view), &enter);
    ASSERT_EQ(grid.text(2, 3), "abc");
    // One snapshot for the whole entry, not one per letter.
    EXPECT_EQ(UndoGen[1], 2);

    Do_UndoRedo(grid, 1, UndoStep::Undo);
    EXPECT_EQ(grid.text(2, 3), "");
    EXPECT_EQ(grid.activeRow(), 4); // Enter had moved down; the position is kept
    Do_UndoRedo(grid, 1, UndoStep::Redo);
    EXPECT_EQ(grid.text(2, 3), "abc");
}

} // namespace grid_undo_test
