// 仕上表 beside the take-off through its real widgets, headless: 参照 →
// 編集 → a change → 参照 saves under the table lock, rewrites the take-off
// lines copying the finish and only then releases "58"; a table held by
// another connection keeps 編集, the lock and the edits; a second login is
// refused 編集; the double click pastes into the take-off; each window's
// undo history is its own.
#include "finishlist/ui/data_s1new.h"
#include "app/shared_connections.h"

#include "app/open_project.h"
#include "app/schema/databases.h"
#include "app/schema/system_tables.h"
#include "app/serverconn.h"
#include "common/settings_files.h"
#include "common/ui/checklabel.h"
#include "common/ui/findreplace.h"
#include "common/zoom.h"
#include "finishlist/columns.h"
#include "finishlist/library_paste.h"
#include "finishlist/screen_colours.h"
#include "finishlist/spec_lines.h"
#include "masters/ui/frm_kikaku.h"
#include "masters/ui/picker_desk.h"
#include "platform/test_data_root.h"
#include "platform/ui/gridview.h"
#include "finishlist/finish_screen_db.h"
#include "support/dbtest.h"
#include "support/grid_pick.h"
#include "support/schema_check.h"
#include "support/scripted_messages.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QLineEdit>
#include <tuple>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace data_s1new_test {

using platform::Value;
using platform::db::Connection;
namespace col = finishlist::col;

namespace {

const QString kDb = QStringLiteral("Q80_仕上横");
const QString kBusy = QStringLiteral("他ﾕｰｻﾞｰがﾃﾞｰﾀ更新中です。時間をおいて再実行して下さい。");

// The take-off as the window sees it.
class FakeTakeoff : public finishlist::S1TakeoffSide, public finishlist::TakeoffPasteTarget {
public:
    platform::GridModel ss{71, 40};
    int category = 0;
    QString part = QStringLiteral("  1"); // column 1 of the active line, right-aligned
    bool leaveOk = true, enabled = true;
    int leaves = 0, redisplays = 0, pastes = 0;

    finishlist::TakeoffPasteTarget& pasteTarget() override { return *this; }
    int roomCategory() const override { return category; }
    QString currentPartCode() const override { return part; }
    bool leaveRoomForList() override
    {
        ++leaves;
        return leaveOk;
    }
    void setTakeoffEnabled(bool on) override { enabled = on; }
    void redisplayRoom() override { ++redisplays; }
    platform::GridModel& takeoffGrid() override { return ss; }
    void firstRowPasted(int) override {}
    void pasteFinished() override { ++pastes; }
};

class S1NewTest : public finishlist_test::FinishScreenDb {
protected:
    // The databases made once per build of the test program and copied for
    // each test (finish_screen_db.h), then the project opened.
    void SetUp() override
    {
        if (!setUpDatabases(QStringLiteral("finish-list-across"), kDb, [this] { addRows(); }))
            return;
        openProject(s_, project_, kDb, QStringLiteral("仕上横"));
    }
    void addRows()
    {
        master(1)->execute(QStringLiteral("INSERT INTO 単位ﾏｽﾀｰ (単位ｺｰﾄﾞ, 単位名称) VALUES ('0', 'm2'), ('1', 'm')"));
        db_->execute(QStringLiteral("INSERT INTO O_仕上ﾘｽﾄB1 (区分, キー１, 連番, 枝番, 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, "
                                    "仕上ﾘｽﾄ部位ｺｰﾄﾞ, 仕上ﾘｽﾄ仕上ｺｰﾄﾞ, 仕上名称, 単位, 振替科目, 罫線指示) "
                                    "VALUES ('B1', 1, 0, 1, '001', '0000000012', '001', '0000000012', 'FLOOR', '1', '010', 1)"));
        // Finish 001/12 copied by three rooms; one line of another finish.
        for (int room : {1, 2, 3})
            d9Line(room, QStringLiteral("0000000012"));
        d9Line(4, QStringLiteral("0000000013"));
    }
    void TearDown() override
    {
        if (project_)
            project_->close();
        DbTest::TearDown();
    }
    void d9Line(int room, const QString& finish)
    {
        db_->execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ９ (キー１, キー２, キー３, 枝番, 仕上部位ｺｰﾄﾞ, 仕上仕上ｺｰﾄﾞ, "
                                    "仕上ﾘｽﾄｺｰﾄﾞ部位, 仕上ﾘｽﾄｺｰﾄﾞ仕上, 仕上名称, 増減式, 行計) "
                                    "VALUES (?, 1, 1, 0, '001', ?, '001', ?, 'FLOOR', '1', '1')"),
                     {Value(room), Value(finish), Value(finish)});
    }
    long long locks58() { return sys_->scalar(QStringLiteral("SELECT COUNT(*) FROM 排他制御 WHERE 排他区分 = '58'")).toInt(); }
    QStringList takeoffNames()
    {
        QStringList r;
        auto rs = db_->query(QStringLiteral("SELECT 仕上名称 FROM O_仕上拾Ｄ９ ORDER BY キー１"));
        for (; !rs->eof(); rs->moveNext())
            r << rs->value(0).toDisplayText().trimmed();
        return r;
    }
    int flag(const char* column)
    {
        return int(db_->scalar(QStringLiteral("SELECT %1 FROM 入力編集ﾁｪｯｸ").arg(QString::fromUtf8(column))).toInt());
    }
    std::unique_ptr<Data_S1New> open(pickers::KikakuCalls* kikaku = nullptr)
    {
        auto w = std::make_unique<Data_S1New>(*project_, side_);
        w->setKikakuCalls(kikaku);
        w->resize(1200, 500);
        w->show();
        QApplication::setActiveWindow(w.get());
        w->Load();
        return w;
    }
    // Types `text` into (col, row) of the window's grid.
    void type(Data_S1New& w, int c, int r, const QString& text)
    {
        w.grid().setActiveCell(c, r);
        w.view()->setFocus();
        const auto focus = [&]() -> QWidget* {
            QWidget* f = QApplication::focusWidget();
            return f ? f : w.view();
        };
        for (QChar ch : text)
            QTest::keyClick(focus(), char(ch.unicode()));
        QTest::keyClick(focus(), Qt::Key_Return);
    }

    QStringList listLines()
    {
        QStringList r;
        auto rs = db_->query(QStringLiteral("SELECT 仕上表仕上ｺｰﾄﾞ, 仕上名称 FROM O_仕上ﾘｽﾄB1 ORDER BY 仕上表仕上ｺｰﾄﾞ"));
        for (; !rs->eof(); rs->moveNext())
            r << rs->value(0).toDisplayText().trimmed() + QLatin1Char(' ') + rs->value(1).toDisplayText().trimmed();
        return r;
    }

    TestDataRoot root_; // the settings files of the window
    testsupport::ScriptedMessagesScope msgs_;
    app::AppState s_;
    std::unique_ptr<app::OpenProject> project_;
    FakeTakeoff side_;
};

// The pickers as the window calls them.
class FakePickers : public pickers::PickerCalls {
public:
    pickers::PickReceiver* receiver = nullptr;
    std::vector<std::pair<int, int>> opened; // open kind, source
    QString kamoku;
    void setCallingScreen(QObject*, pickers::PickReceiver* r) override { receiver = r; }
    void setPickContext(pickers::PickSource, const QString&, const QString& k) override { kamoku = k; }
    void open(int openKind, int source) override { opened.emplace_back(openKind, source); }
    void unload(const QString&) override {}
};

} // namespace

TEST_P(S1NewTest, EditThenReferenceSavesRewritesCopiesAndReleasesAfterTheCommit)
{
    auto w = open();
    // Opens in 参照 on the part of the take-off's line, read-only, no lock.
    ASSERT_EQ(w->engine().listBuiCode(), "001");
    EXPECT_TRUE(w->Option1[0]->isChecked());
    EXPECT_TRUE(w->grid().isProtectedCell(col::MatName, 1));
    EXPECT_TRUE(w->cmdDataUpd->isVisible());
    EXPECT_FALSE(w->cmd_S1OtherDb->isEnabled());
    EXPECT_EQ(locks58(), 0);

    QTest::mouseClick(w->Option1[1], Qt::LeftButton);
    ASSERT_TRUE(w->Option1[1]->isChecked());
    EXPECT_EQ(side_.leaves, 1);     // the open room was left first
    EXPECT_FALSE(side_.enabled);    // the take-off is disabled while editing
    EXPECT_EQ(locks58(), 1);
    EXPECT_FALSE(w->grid().isProtectedCell(col::MatName, 1));
    type(*w, col::MatName, 1, QStringLiteral("TILE"));
    EXPECT_EQ(w->grid().text(col::Changed, 1), "1");

    QTest::mouseClick(w->Option1[0], Qt::LeftButton);
    EXPECT_TRUE(w->Option1[0]->isChecked());
    EXPECT_EQ(locks58(), 0);
    EXPECT_TRUE(side_.enabled);
    EXPECT_EQ(side_.redisplays, 1);
    // Exactly the three rooms copying the finish follow; the flags are set.
    EXPECT_EQ(takeoffNames(), (QStringList{"TILE", "TILE", "TILE", "FLOOR"}));
    EXPECT_EQ(flag("仕上"), 1);
    EXPECT_EQ(flag("ﾘｽﾄ"), 1);

    // 編集 and back without a change: no rewrite, the flags stay as they are.
    db_->execute(QStringLiteral("UPDATE 入力編集ﾁｪｯｸ SET 仕上 = 0, ﾘｽﾄ = 0"));
    QTest::mouseClick(w->Option1[1], Qt::LeftButton);
    QTest::mouseClick(w->Option1[0], Qt::LeftButton);
    EXPECT_EQ(side_.redisplays, 1);
    EXPECT_EQ(flag("仕上"), 0);
    EXPECT_EQ(flag("ﾘｽﾄ"), 0);
    EXPECT_TRUE(w->close());
    for (const auto& c : msgs_->calls())
        ADD_FAILURE() << "unexpected box: " << c.text.toStdString();
}

TEST_P(S1NewTest, HeldTableKeepsEditLockAndEditsUntilItIsFree)
{
    auto w = open();
    QTest::mouseClick(w->Option1[1], Qt::LeftButton);
    type(*w, col::MatName, 1, QStringLiteral("TILE"));
    auto other = connect(kDb);
    other->beginTransWithUpdateLock(QStringLiteral("O_仕上ﾘｽﾄB1"));
    project_->project()->setCommandTimeout(1);
    QTest::mouseClick(w->Option1[0], Qt::LeftButton);
    other->rollbackTrans();
    ASSERT_FALSE(msgs_->calls().empty());
    EXPECT_EQ(msgs_->calls().back().text, kBusy);
    // 編集, "58", the disabled take-off and the edit all stay; nothing was written.
    EXPECT_TRUE(w->Option1[1]->isChecked());
    EXPECT_EQ(locks58(), 1);
    EXPECT_FALSE(side_.enabled);
    EXPECT_EQ(w->grid().text(col::MatName, 1), "TILE");
    EXPECT_EQ(takeoffNames(), (QStringList{"FLOOR", "FLOOR", "FLOOR", "FLOOR"}));
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT 仕上名称 FROM O_仕上ﾘｽﾄB1")).toDisplayText().trimmed(), "FLOOR");
    EXPECT_EQ(flag("仕上"), 0);
    // Once the table is free the save goes through.
    QTest::mouseClick(w->Option1[0], Qt::LeftButton);
    EXPECT_TRUE(w->Option1[0]->isChecked());
    EXPECT_EQ(locks58(), 0);
    EXPECT_EQ(takeoffNames(), (QStringList{"TILE", "TILE", "TILE", "FLOOR"}));
    w->close();
}

TEST_P(S1NewTest, SecondLoginIsRefusedEditAndTheRoomThatCannotBeLeftKeepsReference)
{
    sys_->execute(QStringLiteral("INSERT INTO 排他制御 (ユーザー名, 工事名称, 排他区分) VALUES ('other', ?, '58')"), {Value(kDb)});
    auto w = open();
    QTest::mouseClick(w->Option1[1], Qt::LeftButton);
    ASSERT_FALSE(msgs_->calls().empty());
    EXPECT_EQ(msgs_->calls().back().text, QStringLiteral("「 other 」 が一覧編集中です。"));
    EXPECT_TRUE(w->Option1[0]->isChecked());
    EXPECT_TRUE(side_.enabled);
    sys_->execute(QStringLiteral("DELETE FROM 排他制御"));
    side_.leaveOk = false;
    QTest::mouseClick(w->Option1[1], Qt::LeftButton);
    EXPECT_TRUE(w->Option1[0]->isChecked());
    EXPECT_EQ(locks58(), 0);
    w->close();
}

TEST_P(S1NewTest, DoubleClickPastesInReferenceOnlyAndUndoIsPerWindow)
{
    side_.ss.setActiveCell(1, 1);
    auto w = open();
    w->SS_B1L_DblClick(col::MatName, 1);
    EXPECT_EQ(side_.pastes, 1);
    QTest::mouseClick(w->Option1[1], Qt::LeftButton);
    w->SS_B1L_DblClick(col::MatName, 1);
    EXPECT_EQ(side_.pastes, 1); // 編集 takes no paste

    // An edit and its undo; another window's restart leaves this history.
    type(*w, col::MatName, 1, QStringLiteral("TILE"));
    finishlist::UndoSet other(QStringLiteral("Data_D9S1_Sansyo"), s_.loginName);
    other.restart(w->grid());
    ASSERT_TRUE(w->undoSet().canUndo());
    w->mnu_Edit_Undo->trigger();
    EXPECT_EQ(w->grid().text(col::MatName, 1), "FLOOR");
    EXPECT_NE(w->undoSet().fileName(1), other.fileName(1));
    msgs_->answer(platform::mb::Yes);
    w->close();
}

// The name-width check panel: F4 in 参照 does nothing; in 編集 it turns the
// switch on over a material name, and then the panel sits over the cell
// whenever its editing starts, follows the typed name in lines of the
// project's output version (20 bytes for version 2) and hides when editing
// ends. Other columns never show it; F4 on a spec name turns it off.
TEST_P(S1NewTest, NameWidthCheckPanelFollowsTheNameBeingTyped)
{
    project_->options().trelvanOutVer = 2;
    auto w = open();
    const auto focus = [&]() -> QWidget* {
        QWidget* f = QApplication::focusWidget();
        return f ? f : w->view();
    };
    w->grid().setActiveCell(col::MatName, 1);
    w->view()->setFocus();
    QTest::keyClick(focus(), Qt::Key_F4);
    EXPECT_FALSE(w->blnDispCheck);
    EXPECT_FALSE(w->fraDispCheck->isVisible());

    QTest::mouseClick(w->Option1[1], Qt::LeftButton);
    ASSERT_TRUE(w->Option1[1]->isChecked());
    w->grid().setActiveCell(col::MatName, 1);
    w->view()->setFocus();
    QTest::keyClick(focus(), Qt::Key_F4);
    ASSERT_TRUE(w->blnDispCheck);
    ASSERT_TRUE(w->fraDispCheck->isVisible());
    EXPECT_EQ(w->fraDispCheck->label()->text(), QStringLiteral("FLOOR"));
    EXPECT_EQ(w->fraDispCheck->width(), 2175 / 15);
    const QRect cell = w->view()->cellRect(col::MatName, 1);
    EXPECT_EQ(w->fraDispCheck->x(), w->view()->viewport()->mapTo(w.get(), cell.topLeft()).x());

    // Typing a name of 25 characters: the panel breaks it after 20.
    for (QChar ch : QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXY"))
        QTest::keyClick(focus(), char(ch.unicode()));
    ASSERT_TRUE(w->view()->isEditing());
    EXPECT_TRUE(w->fraDispCheck->isVisible());
    EXPECT_EQ(w->fraDispCheck->label()->text(), QStringLiteral("ABCDEFGHIJKLMNOPQRST\nUVWXY"));
    QTest::keyClick(focus(), Qt::Key_Return);
    EXPECT_FALSE(w->fraDispCheck->isVisible());
    EXPECT_EQ(w->grid().text(col::MatName, 1), QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXY"));

    // Editing the location name: no panel.
    w->grid().setActiveCell(col::LocName, 1);
    QTest::keyClick(focus(), 'Z');
    EXPECT_TRUE(w->view()->isEditing());
    EXPECT_FALSE(w->fraDispCheck->isVisible());
    QTest::keyClick(focus(), Qt::Key_Escape);

    // Editing the spec name: the panel again, until F4 turns it off.
    w->grid().setActiveCell(col::SpecName, 1);
    w->view()->setFocus();
    QTest::keyClick(focus(), 'S');
    EXPECT_TRUE(w->fraDispCheck->isVisible());
    EXPECT_EQ(w->fraDispCheck->label()->text(), QStringLiteral("S"));
    QTest::keyClick(focus(), Qt::Key_F4);
    EXPECT_FALSE(w->blnDispCheck);
    EXPECT_FALSE(w->fraDispCheck->isVisible());
    QTest::keyClick(focus(), Qt::Key_Escape);

    // Ctrl+Alt+B: after its notice every column shows, hidden ones too.
    ASSERT_TRUE(w->grid().isColHidden(col::Changed));
    msgs_->answer(platform::mb::OK);
    QTest::keyClick(focus(), Qt::Key_B, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(msgs_->calls().back().text, QStringLiteral("ﾃﾞﾊﾞｯｸﾓｰﾄﾞに変更します。"));
    EXPECT_FALSE(w->grid().isColHidden(col::Changed));
    EXPECT_TRUE(w->close());
}

// A right-click in the cell being typed in opens the window's pop-up, as
// on any other cell, not the text box's own menu; what was typed stays in
// the editor and is saved with the list.
TEST_P(S1NewTest, RightClickInTheCellBeingTypedOpensThePopUpAndKeepsTheText)
{
    auto w = open();
    QTest::mouseClick(w->Option1[1], Qt::LeftButton);
    ASSERT_TRUE(w->Option1[1]->isChecked());
    const auto focus = [&]() -> QWidget* {
        QWidget* f = QApplication::focusWidget();
        return f ? f : w->view();
    };
    w->grid().setActiveCell(col::MatName, 1);
    w->view()->setFocus();
    for (char ch : {'T', 'I', 'L'})
        QTest::keyClick(focus(), ch);
    ASSERT_TRUE(w->view()->isEditing());

    testsupport::RightClickInEditor(*w->view());
    EXPECT_EQ(QApplication::activePopupWidget(), w->mnu_pop_Edit);
    EXPECT_TRUE(w->mnu_Copy->isEnabled());
    ASSERT_TRUE(w->view()->isEditing());
    EXPECT_EQ(w->view()->editorText(), QStringLiteral("TIL"));
    w->mnu_pop_Edit->hide();

    // Typing goes on in the editor; the whole name reaches the list.
    QTest::keyClick(focus(), 'E');
    QTest::keyClick(focus(), Qt::Key_Return);
    EXPECT_EQ(w->grid().text(col::MatName, 1), QStringLiteral("TILE"));
    QTest::mouseClick(w->Option1[0], Qt::LeftButton);
    ASSERT_TRUE(w->Option1[0]->isChecked());
    EXPECT_EQ(takeoffNames(), (QStringList{"TILE", "TILE", "TILE", "FLOOR"}));
    EXPECT_TRUE(w->close());
    for (const auto& c : msgs_->calls())
        ADD_FAILURE() << "unexpected box: " << c.text.toStdString();
}

// 拾い未使用データ検索 is offered in 編集 only: it marks the finish no take-off
// line uses red, removes it from the grid only when the user agrees, and
// the save removes it from the list. 行削除 asks first; a cancel, or a block
// of cells instead of whole rows, deletes nothing.
TEST_P(S1NewTest, UnusedFinishSearchAndRowDeleteWorkOnTheGridUntilTheSave)
{
    db_->execute(QStringLiteral("INSERT INTO O_仕上ﾘｽﾄB1 (区分, キー１, 連番, 枝番, 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, "
                                "仕上ﾘｽﾄ部位ｺｰﾄﾞ, 仕上ﾘｽﾄ仕上ｺｰﾄﾞ, 仕上名称, 単位, 振替科目, 罫線指示) "
                                "VALUES ('B1', 2, 0, 1, '001', '0000000014', '001', '0000000014', 'WALL', '1', '010', 1)"));
    auto w = open();
    platform::GridModel& g = w->grid();
    ASSERT_EQ(g.text(col::MatName, 2), "WALL");
    EXPECT_FALSE(w->mnu_FindList->isVisible());
    QTest::mouseClick(w->Option1[1], Qt::LeftButton);
    ASSERT_TRUE(w->Option1[1]->isChecked());
    EXPECT_TRUE(w->mnu_FindList->isVisible());

    msgs_->answer(platform::mb::No);
    w->mnu_FindList->trigger();
    EXPECT_EQ(msgs_->calls().back().text, QStringLiteral("未使用のリストを削除しますか？"));
    EXPECT_EQ(g.foreColor(col::Finish, 2), QColor(Qt::red));
    EXPECT_NE(g.foreColor(col::Finish, 1), QColor(Qt::red));
    EXPECT_EQ(g.text(col::MatName, 2), "WALL");
    msgs_->answer(platform::mb::Yes);
    w->mnu_FindList->trigger();
    EXPECT_EQ(g.lastDataRow(), 1);
    EXPECT_EQ(listLines(), (QStringList{"0000000012 FLOOR", "0000000014 WALL"})); // not saved yet

    // 行削除: a block of cells deletes nothing; whole rows cancelled neither.
    g.setActiveCell(col::MatName, 1);
    g.setSelection(platform::CellRange(col::MatName, 1));
    msgs_->answer(platform::mb::OK);
    w->mnu_Delete->trigger();
    EXPECT_EQ(msgs_->calls().back().text, QStringLiteral("行削除を行います。よろしいですか"));
    EXPECT_EQ(msgs_->calls().back().title, QStringLiteral("削除確認"));
    EXPECT_EQ(g.text(col::MatName, 1), "FLOOR");
    g.setSelection(platform::CellRange::rows(1, 1));
    msgs_->answer(platform::mb::Cancel);
    w->mnu_Delete->trigger();
    EXPECT_EQ(g.text(col::MatName, 1), "FLOOR");

    QTest::mouseClick(w->Option1[0], Qt::LeftButton);
    ASSERT_TRUE(w->Option1[0]->isChecked());
    EXPECT_EQ(listLines(), (QStringList{"0000000012 FLOOR"}));
    EXPECT_EQ(takeoffNames(), (QStringList{"FLOOR", "FLOOR", "FLOOR", "FLOOR"}));
    EXPECT_TRUE(msgs_->unexpectedCalls().empty());
    w->close();
}

// 置換 is offered in 編集 only; a replace-all through its dialog marks the
// rows, is one undo step and is saved and propagated on leaving 編集, which
// also closes the dialog.
TEST_P(S1NewTest, ReplaceDialogOfEditIsSavedAndClosedWithEdit)
{
    auto w = open();
    EXPECT_FALSE(w->mnu_Replace->isEnabled());
    QTest::mouseClick(w->Option1[1], Qt::LeftButton);
    ASSERT_TRUE(w->mnu_Replace->isEnabled());
    w->mnu_Replace->trigger();
    QPointer<kyotu::ReplaceDialog> d = w->findChild<kyotu::ReplaceDialog*>();
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(d->isVisible());
    d->option(2)->click(); // 材料
    d->searchText()->setText(QStringLiteral("O"));
    d->replaceText()->setText(QStringLiteral("0"));
    d->replaceAllButton()->click();
    EXPECT_EQ(w->grid().text(col::MatName, 1), "FL00R");
    EXPECT_EQ(w->grid().text(col::Changed, 1), "1");
    w->mnu_Edit_Undo->trigger();
    EXPECT_EQ(w->grid().text(col::MatName, 1), "FLOOR");
    w->mnu_Edit_Redo->trigger();
    EXPECT_EQ(w->grid().text(col::MatName, 1), "FL00R");
    QTest::mouseClick(w->Option1[0], Qt::LeftButton);
    ASSERT_TRUE(w->Option1[0]->isChecked());
    EXPECT_TRUE(!d || !d->isVisible());
    EXPECT_EQ(takeoffNames(), (QStringList{"FL00R", "FL00R", "FL00R", "FLOOR"}));
    w->close();
}

// Colours: a fresh system gets the eight defaults written in key order at
// the first opening, a key that holds no number counts as missing and is
// written with its default too; the grid's name columns take key 2.
TEST_P(S1NewTest, ColoursAreWrittenInKeyOrderAndANonNumberCountsAsMissing)
{
    const QString section = QStringLiteral("仕上拾い仕上表色");
    MdlAPI_INIFile::PutIniValue(section, QStringLiteral("2"), QStringLiteral("255"));
    MdlAPI_INIFile::PutIniValue(section, QStringLiteral("4"), QStringLiteral("赤"));
    auto w = open();
    const char* defaults[] = {"12910591", "255", "12910591", "12910591", "14211288", "16777088", "16777088", "16761087"};
    for (int k = 1; k <= 8; ++k)
        EXPECT_EQ(MdlAPI_INIFile::GetIniValue(section, QString::number(k)), QString::fromLatin1(defaults[k - 1])) << k;
    QFile ini(func::SystemIni(QStringLiteral("TEVQZ80.ini")));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    // The only numbered keys of the file; those the opening wrote follow
    // one another: 1, 3, 5, 6, 7, 8.
    const QByteArray text = ini.readAll();
    qsizetype at = 0;
    for (const char* key : {"\n1=", "\n3=", "\n5=", "\n6=", "\n7=", "\n8="}) {
        const qsizetype next = text.indexOf(key, at);
        EXPECT_GT(next, at) << key;
        at = next;
    }
    EXPECT_EQ(w->grid().backColor(col::MatName, 1), QColor(255, 0, 0));
    EXPECT_EQ(w->grid().backColor(col::PartName, 1), finishlist::ColourOfValue(12910591));
    w->close();
}

// 出力順変更 beside the take-off: the mode holds "58"; 実行 applies the typed
// numbers at once (no question, unlike the finish-list screen), returns to
// 参照 and releases the lock; ｷｬﾝｾﾙ drops what was typed.
TEST_P(S1NewTest, OutputOrderAppliesAtOnceAndCancelDropsTheNumbers)
{
    auto w = open();
    ASSERT_EQ(w->engine().listBuiCode(), "001");
    w->Option1_Click(3);
    ASSERT_EQ(w->engine().updMode, finishlist::ListMode::OutputOrder) << msgs_->calls().size();
    EXPECT_EQ(locks58(), 1);
    EXPECT_TRUE(w->Com_100->isVisible());
    const auto order = [&] {
        return db_->scalar(QStringLiteral("SELECT 出力順ＮＯ FROM O_仕上ﾘｽﾄB1 WHERE キー１ = 1")).toDisplayText().trimmed();
    };
    w->grid().setText(col::OutOrder, 1, QStringLiteral("700"));
    w->Com_Cancel->click();
    EXPECT_EQ(w->engine().updMode, finishlist::ListMode::None);
    EXPECT_TRUE(w->Option1[0]->isChecked());
    EXPECT_EQ(locks58(), 0);
    EXPECT_NE(order(), QStringLiteral("700"));

    w->Option1_Click(3);
    ASSERT_EQ(w->engine().updMode, finishlist::ListMode::OutputOrder);
    // 検索 of a list mode opens the search dialog; 参照 closes it again.
    EXPECT_EQ(w->mnu_Serch->text(), QStringLiteral("検索"));
    ASSERT_TRUE(w->mnu_Serch->isEnabled());
    w->mnu_Serch->trigger();
    EXPECT_FALSE(w->fraSearchTop->isVisible());
    QPointer<kyotu::ReplaceDialog> search = w->findChild<kyotu::ReplaceDialog*>();
    ASSERT_NE(search, nullptr);
    EXPECT_TRUE(search->isVisible());
    w->grid().setText(col::OutOrder, 1, QStringLiteral("700"));
    msgs_->clear();
    w->Com_Update->click();
    EXPECT_TRUE(!search || !search->isVisible());
    EXPECT_TRUE(msgs_->calls().empty()) << msgs_->calls().front().text.toStdString();
    EXPECT_EQ(order(), QStringLiteral("700"));
    EXPECT_EQ(w->engine().updMode, finishlist::ListMode::None);
    EXPECT_TRUE(w->Option1[0]->isChecked());
    EXPECT_EQ(locks58(), 0);
    EXPECT_TRUE(side_.enabled);
}

TEV_DB_TEST_SUITE(S1NewTest);

TEST_P(S1NewTest, FilterBarOfReferenceKeepsTheFinishesThatHoldTheKey)
{
    db_->execute(QStringLiteral("INSERT INTO O_仕上ﾘｽﾄB1 (区分, キー１, 連番, 枝番, 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, "
                                "仕上ﾘｽﾄ部位ｺｰﾄﾞ, 仕上ﾘｽﾄ仕上ｺｰﾄﾞ, 仕上名称, 単位, 振替科目, 罫線指示) "
                                "VALUES ('B1', 2, 0, 1, '001', '0000000013', '001', '0000000013', 'ｸﾛｽ', '1', '010', 1)"));
    auto w = open();
    ASSERT_EQ(w->grid().text(col::MatName, 2), "ｸﾛｽ");
    EXPECT_EQ(w->mnu_Serch->text(), QStringLiteral("絞込"));
    w->mnu_Serch->trigger();
    EXPECT_TRUE(w->fraSearchTop->isVisible());
    w->optSearchKind[1]->setChecked(true); // 材料
    w->txtSearchKey->setText(QStringLiteral("クロス")); // full width finds the half-width name
    QTest::mouseClick(w->cmdSearch, Qt::LeftButton);
    EXPECT_TRUE(w->grid().isRowHidden(1));
    EXPECT_FALSE(w->grid().isRowHidden(2));
    w->optSearchKind[0]->setChecked(true); // 規格: no spec name holds it
    QTest::mouseClick(w->cmdSearch, Qt::LeftButton);
    EXPECT_TRUE(w->grid().isRowHidden(2));
    QTest::mouseClick(w->cmdSearchCancel, Qt::LeftButton);
    EXPECT_FALSE(w->fraSearchTop->isVisible());
    EXPECT_FALSE(w->grid().isRowHidden(1));
    EXPECT_FALSE(w->grid().isRowHidden(2));
    // 編集 has no filter bar: 検索 opens the search dialog there.
    w->Option1_Click(1);
    ASSERT_EQ(w->engine().optMode, 1);
    EXPECT_EQ(w->mnu_Serch->text(), QStringLiteral("検索"));
    w->mnu_Serch->trigger();
    EXPECT_FALSE(w->fraSearchTop->isVisible());
    auto* dialog = w->findChild<kyotu::ReplaceDialog*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    w->Option1_Click(0);
    for (const auto& c : msgs_->calls())
        ADD_FAILURE() << "unexpected box: " << c.text.toStdString();
}

// A unit picked with the mouse from the unit column's list in 編集 keeps its
// code (the close of the list leaves it to the cell's commit), and the
// save at 参照 stores it.
TEST_P(S1NewTest, UnitPickedFromTheListKeepsItsCode)
{
    auto w = open();
    QTest::mouseClick(w->Option1[1], Qt::LeftButton);
    ASSERT_TRUE(w->Option1[1]->isChecked());
    ASSERT_EQ(w->grid().text(col::Tani, 1), "1");
    ASSERT_TRUE(testsupport::PickFromDropDown(*w->view(), col::TaniName, 1, 1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->grid().text(col::Tani, 1) == u"0"; }, 2000))
        << w->grid().text(col::Tani, 1).toStdString();
    EXPECT_EQ(w->grid().text(col::TaniName, 1).trimmed(), QStringLiteral("m2"));
    EXPECT_EQ(w->grid().text(col::Changed, 1), "1");
    QTest::mouseClick(w->Option1[0], Qt::LeftButton);
    EXPECT_TRUE(w->Option1[0]->isChecked());
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT 単位 FROM O_仕上ﾘｽﾄB1")).toDisplayText().trimmed(), "0");
    w->close();
    for (const auto& c : msgs_->calls())
        ADD_FAILURE() << "unexpected box: " << c.text.toStdString();
}

// A part picked from the part column's list, on a line of the list and on
// a new line, puts its code into the code column and its name into the cell;
// the list opened again stands on that part (its items pad the name with
// full-width blanks before the code).
TEST_P(S1NewTest, PartPickedFromTheListKeepsItsCodeAndName)
{
    for (const char* row : {"001|床", "002|壁"}) {
        const QStringList f = QString::fromUtf8(row).split(QLatin1Char('|'));
        db_->execute(QStringLiteral("INSERT INTO 部位名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('4', '00', '000', ?, ?)"),
                     {Value(f[0]), Value(f[1])});
    }
    auto w = open();
    QTest::mouseClick(w->Option1[1], Qt::LeftButton);
    ASSERT_TRUE(w->Option1[1]->isChecked());
    for (const auto& [r, item, code, name] : {std::tuple{1, 2, "002", "壁"}, std::tuple{2, 1, "001", "床"}}) {
        SCOPED_TRACE(r);
        ASSERT_TRUE(testsupport::PickFromDropDown(*w->view(), col::PartName, r, item));
        ASSERT_TRUE(QTest::qWaitFor([&, code = code] { return w->grid().text(col::Part, r).trimmed() == QString::fromUtf8(code); }, 2000))
            << w->grid().text(col::Part, r).toStdString() << " / " << w->grid().text(col::PartName, r).toStdString();
        w->view()->stopEdit();
        EXPECT_EQ(w->grid().text(col::PartName, r).trimmed(), QString::fromUtf8(name));
        // Opened again, the list stands on the part the cell shows.
        w->grid().setActiveCell(col::PartName, r);
        ASSERT_TRUE(w->view()->editorWidget() || w->view()->startEdit());
        auto* cb = qobject_cast<QComboBox*>(w->view()->editorWidget());
        ASSERT_TRUE(cb);
        EXPECT_TRUE(cb->currentText().startsWith(QString::fromUtf8(name))) << cb->currentText().toStdString();
        w->view()->stopEdit();
    }
    w->close();
}

TEST_P(S1NewTest, AddedAndInsertedRowsAreSavedAsLinesOfTheList)
{
    auto w = open();
    // 参照 offers none of the row commands.
    EXPECT_FALSE(w->mnu_IR->isEnabled());
    EXPECT_FALSE(w->mnu_Insert_Spc->isEnabled());
    QTest::mouseClick(w->Option1[1], Qt::LeftButton);
    ASSERT_TRUE(w->Option1[1]->isChecked());
    const int rows = w->grid().maxRows();
    w->mnu_IR->trigger();
    EXPECT_EQ(w->grid().maxRows(), rows + 100);

    // 行挿入（ｺﾋﾟｰ）: the copied line above itself; 行挿入（空白）: a blank
    // row between the two.
    w->grid().setSelection(platform::CellRange::rows(1, 1));
    w->mnu_Copy->trigger();
    w->mnu_Insert_Copy->trigger();
    EXPECT_EQ(w->grid().text(col::MatName, 1), "FLOOR");
    EXPECT_EQ(w->grid().text(col::MatName, 2), "FLOOR");
    w->grid().setSelection(platform::CellRange::rows(2, 2));
    w->mnu_Insert_Spc->trigger();
    EXPECT_TRUE(w->grid().text(col::MatName, 2).trimmed().isEmpty());
    EXPECT_EQ(w->grid().text(col::MatName, 3), "FLOOR");
    EXPECT_FALSE(w->undoSet().canUndo()); // the history starts again after an insert

    // The copy, given a code of its own, is saved as a second finish; the
    // blank row is no line.
    type(*w, col::Finish, 1, QStringLiteral("13"));
    QTest::mouseClick(w->Option1[0], Qt::LeftButton);
    EXPECT_TRUE(w->Option1[0]->isChecked());
    EXPECT_EQ(listLines(), (QStringList{"0000000012 FLOOR", "0000000013 FLOOR"}));
    w->close();
    for (const auto& c : msgs_->calls())
        ADD_FAILURE() << "unexpected box: " << c.text.toStdString();
}

TEST_P(S1NewTest, MasterReferenceOpensThePickerOfTheColumnInEditOnly)
{
    FakePickers pickers;
    s_.sanshoKind = 1; // the name master first
    auto w = open();
    w->setPickerCalls(&pickers);
    w->grid().setActiveCell(col::MatName, 1);
    w->mnu_Select_In->trigger();
    EXPECT_TRUE(pickers.opened.empty()); // 参照 picks nothing
    QTest::mouseClick(w->Option1[1], Qt::LeftButton);
    w->grid().setActiveCell(col::MatName, 1);
    w->mnu_Select_In->trigger();
    ASSERT_EQ(pickers.opened.size(), 1u);
    EXPECT_EQ(pickers.opened[0], std::make_pair(8, pickers::kOpenMaster));
    EXPECT_EQ(pickers.kamoku, "010"); // the line's cost item
    EXPECT_EQ(pickers.receiver, static_cast<pickers::PickReceiver*>(w.get()));
    EXPECT_EQ(w->recordedCell().row, 1);
    EXPECT_EQ(w->recordedCell().col, col::MatName);
    EXPECT_TRUE(w->takesPicks());
    // F1 in the grid does the same; a column without a picker opens none.
    w->grid().setActiveCell(col::TaniName, 1);
    w->view()->setFocus();
    QTest::keyClick(w->view(), Qt::Key_F1);
    ASSERT_EQ(pickers.opened.size(), 2u);
    EXPECT_EQ(pickers.opened[1].first, 10);
    w->grid().setActiveCell(col::Factor, 1);
    w->mnu_Select_In->trigger();
    EXPECT_EQ(pickers.opened.size(), 2u);
    // A pick written into the recorded cell marks its line changed.
    w->followUp(pickers::FollowUp::CodeToName, QStringLiteral("SS_B1L"), col::MatCode, 1);
    EXPECT_EQ(w->grid().text(col::Changed, 1), "1");
    QTest::mouseClick(w->Option1[0], Qt::LeftButton);
    EXPECT_FALSE(w->takesPicks());
    w->close();
}

// Opened beside the take-off, the window stands inside the shell: 10 from
// its left, 300 twips short of its right edge, however wide the shell is,
// also shown (at least as wide as its controls).
TEST_P(S1NewTest, TheWindowOpensInsideItsShell)
{
    for (const int shellWidth : {1600, 1220, 1024}) {
        SCOPED_TRACE(shellWidth);
        QWidget shell;
        shell.resize(shellWidth, 800);
        shell.move(0, 0);
        Data_S1New w(*project_, side_, &shell);
        w.setWindowFlags(Qt::Tool);
        w.Load();
        w.show();
        // In the shell's own coordinates, its frame well inside.
        EXPECT_GE(shell.mapFromGlobal(w.frameGeometry().topLeft()).x(), 0);
        EXPECT_LT(shell.mapFromGlobal(w.frameGeometry().topRight()).x(), shellWidth - 10);
        EXPECT_EQ(w.width(), std::min(18130 / 15, shellWidth - 30));
    }
}

TEST_P(S1NewTest, ZoomColumnWidthsAndPlaceAreKeptInTheSettings)
{
    const QString app = func::SystemIni(QStringLiteral("TevQzApp.ini"));
    const QString place = Data_S1New::placementSection();
    QDir().mkpath(QFileInfo(app).absolutePath());
    func::WriteIni(app, place, QStringLiteral("FormHeight"), QStringLiteral("9000"));
    func::WriteIni(app, place, QStringLiteral("FormWidth"), QStringLiteral("24000"));
    func::WriteIni(app, place, QStringLiteral("FormTop"), QStringLiteral("300"));
    func::WriteIni(app, place, QStringLiteral("FormLeft"), QString()); // empty: the default stays
    auto w = open();
    EXPECT_EQ(w->size(), QSize(1600, 600));
    EXPECT_EQ(w->y(), 20);

    // Zoom 150 %: stored, the rows taller, its menu item checked; the
    // buttons go one step from the stored zoom and stop at the ends.
    w->mnu_ViewZoom[4]->trigger();
    EXPECT_EQ(func::Get_IniZoom(QStringLiteral("ズーム")), 4);
    EXPECT_TRUE(w->mnu_ViewZoom[4]->isChecked());
    EXPECT_FALSE(w->mnu_ViewZoom[2]->isChecked());
    EXPECT_DOUBLE_EQ(w->grid().rowHeight(1), func::kRowHeight * 1.5);
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(w->Zoom[0], Qt::LeftButton);
    EXPECT_EQ(func::Get_IniZoom(QStringLiteral("ズーム")), 6);
    QTest::mouseClick(w->Zoom[1], Qt::LeftButton);
    EXPECT_EQ(func::Get_IniZoom(QStringLiteral("ズーム")), 5);

    // A width the user sets is stored for the display; 列幅を標準に戻す
    // brings back and stores the built-in one.
    const QString names =
        func::DispColWidthSection(QStringLiteral("B1"), finishlist::modeNumber(finishlist::DisplayMode::Name), 0);
    w->grid().setColWidth(col::MatName, 33);
    emit w->view()->colWidthChanged(col::MatName, col::MatName);
    EXPECT_EQ(func::ReadIni(app, names, QStringLiteral("C008")).toDouble(), 33.0);
    // ... and applied again when the display comes back.
    w->setDisplayMode(finishlist::DisplayMode::Code);
    w->setDisplayMode(finishlist::DisplayMode::Name);
    EXPECT_DOUBLE_EQ(w->grid().colWidth(col::MatName), 33.0);
    w->mnu_StdColWidth->trigger();
    const double builtIn = func::DefaultColWidth(
        QStringLiteral("B1"), finishlist::modeNumber(finishlist::DisplayMode::Name), col::MatName, 0, 0);
    EXPECT_DOUBLE_EQ(w->grid().colWidth(col::MatName), builtIn);
    EXPECT_DOUBLE_EQ(func::ReadIni(app, names, QStringLiteral("C008")).toDouble(), builtIn);

    // The place is written when the window closes, in twips.
    w->resize(1700, 650);
    w->close();
    EXPECT_EQ(func::ReadIni(app, place, QStringLiteral("FormHeight")), "9750");
    EXPECT_EQ(func::ReadIni(app, place, QStringLiteral("FormWidth")), "25500");
    for (const auto& c : msgs_->calls())
        ADD_FAILURE() << "unexpected box: " << c.text.toStdString();
}

// Every heading the name and the code display show fits its column.
TEST_P(S1NewTest, EveryShownHeadingFitsItsColumn)
{
    auto w = open();
    const QFontMetrics fm(w->view()->font());
    for (finishlist::DisplayMode mode : {finishlist::DisplayMode::Name, finishlist::DisplayMode::Code}) {
        w->setDisplayMode(mode);
        for (int c = 1; c <= 24; ++c) {
            const QString head = w->grid().text(c, 0);
            if (w->grid().isColHidden(c) || head.trimmed().isEmpty())
                continue;
            EXPECT_LE(fm.horizontalAdvance(head) + 5, platform::gridunits::widthToPixels(w->grid().colWidth(c)))
                << "mode " << finishlist::modeNumber(mode) << " column " << c << " " << head.toStdString();
        }
    }
}

// 規格複数入力 beside the take-off: the window shows the line's spec lines
// read-only in 参照; in 編集 a changed line and an added one become the
// line's continuation rows (the next line moves down and the window follows
// the row the user went to), and leaving 編集 stores them as the line's spec
// lines 2 and 3.
TEST_P(S1NewTest, SpecWindowEditsTheContinuationRowsAndTheSaveStoresThem)
{
    db_->execute(QStringLiteral("INSERT INTO O_仕上ﾘｽﾄB1 (区分, キー１, 連番, 枝番, 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, "
                                "仕上ﾘｽﾄ部位ｺｰﾄﾞ, 仕上ﾘｽﾄ仕上ｺｰﾄﾞ, 仕上名称, 単位, 振替科目, 罫線指示) "
                                "VALUES ('B1', 2, 0, 1, '001', '0000000013', '001', '0000000013', 'WALL', '1', '010', 1)"));
    db_->execute(QStringLiteral("INSERT INTO O_仕上ﾘｽﾄB2 (部位コード, 仕上コード, 枝番, %1) VALUES ('001', '0000000012', 1, 'OLD2')")
                     .arg(Edit_S1::B2NameColumn(2)));
    PickerDesk desk(s_);
    auto w = open(&desk);
    ASSERT_EQ(w->grid().text(col::SpecName, 2), "OLD2");
    ASSERT_EQ(w->grid().text(col::MatName, 3), "WALL");

    // 参照: the lines are shown, locked.
    w->grid().setActiveCell(col::MatName, 1);
    w->mnu_KikakuIn->trigger();
    Frm_Kikaku* k = desk.kikaku();
    ASSERT_TRUE(k && k->isVisible());
    EXPECT_EQ(k->Lbl_FormNm->text(), QStringLiteral("仕上表"));
    EXPECT_EQ(k->Lbl_ZNm->text(), "FLOOR");
    EXPECT_EQ(k->lines().text(2, 1), "OLD2");
    EXPECT_TRUE(k->lines().isProtectedCell(2, 1));
    EXPECT_FALSE(k->mnuCut->isVisible());
    QTest::mouseClick(k->cmdClose, Qt::LeftButton);
    EXPECT_FALSE(desk.isOpen());

    // 編集: typed into the window, line 1 changed and line 2 added.
    QTest::mouseClick(w->Option1[1], Qt::LeftButton);
    ASSERT_TRUE(w->Option1[1]->isChecked());
    w->grid().setActiveCell(col::MatName, 2); // a continuation row serves its line
    w->mnu_KikakuIn->trigger();
    k = desk.kikaku();
    ASSERT_TRUE(k);
    EXPECT_EQ(k->Pre_SpRow, 1);
    EXPECT_FALSE(k->lines().isProtectedCell(2, 1));
    const auto typeInto = [&](int row, const char* text) {
        k->lines().setActiveCell(2, row);
        QApplication::setActiveWindow(k);
        k->vaSpread1->setFocus();
        const auto focus = [&]() -> QWidget* {
            QWidget* f = QApplication::focusWidget();
            return f ? f : k->vaSpread1;
        };
        for (char ch : QByteArray(text))
            QTest::keyClick(focus(), ch);
        QTest::keyClick(focus(), Qt::Key_Return);
    };
    typeInto(1, "NEW2");
    typeInto(2, "NEW3");
    ASSERT_EQ(k->lines().text(2, 1), "NEW2");
    ASSERT_EQ(k->lines().text(2, 2), "NEW3");

    // The user goes to WALL (row 3): the lines are written back first, WALL
    // moves to row 4, and there the host and the window go.
    w->view()->moveActiveCell(col::MatName, 3);
    EXPECT_EQ(w->grid().activeRow(), 4);
    EXPECT_EQ(w->grid().text(col::SpecName, 2), "NEW2");
    EXPECT_EQ(w->grid().text(col::SpecName, 3), "NEW3");
    EXPECT_EQ(w->grid().text(col::MatName, 4), "WALL");
    EXPECT_EQ(k->Pre_SpRow, 4);
    EXPECT_EQ(k->Lbl_ZNm->text(), "WALL");
    EXPECT_TRUE(k->lines().text(2, 1).isEmpty());

    // Leaving 編集 closes the window and saves the list.
    QTest::mouseClick(w->Option1[0], Qt::LeftButton);
    EXPECT_TRUE(w->Option1[0]->isChecked());
    EXPECT_FALSE(desk.isOpen());
    const auto spec = [&](const char* finish, int n) {
        return db_
            ->scalar(QStringLiteral("SELECT %1 FROM O_仕上ﾘｽﾄB2 WHERE 部位コード = '001' AND 仕上コード = ? AND 枝番 = 1")
                         .arg(Edit_S1::B2NameColumn(n)),
                     {Value(QString::fromLatin1(finish))})
            .toDisplayText()
            .trimmed();
    };
    EXPECT_EQ(spec("0000000012", 2), "NEW2");
    EXPECT_EQ(spec("0000000012", 3), "NEW3");
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT COUNT(*) FROM O_仕上ﾘｽﾄB2 WHERE 仕上コード = '0000000013'")).toInt(), 0);
    EXPECT_EQ(listLines(), (QStringList{"0000000012 FLOOR", "0000000013 WALL"}));
    EXPECT_TRUE(w->close());
    for (const auto& c : msgs_->calls())
        ADD_FAILURE() << "unexpected box: " << c.text.toStdString();
}

// The spreadsheet name pastes beside the take-off: names copied from a
// spreadsheet (TAB between cells, line breaks between lines) go into the
// material and spec names from the active row down, in 編集 only.
TEST_P(S1NewTest, SpreadsheetNamePastesInEditOnly)
{
    auto w = open();
    QGuiApplication::clipboard()->setText(QStringLiteral("MAT1\tSPEC1\r\n"));
    w->grid().setActiveCell(col::MatName, 1);
    // 参照: the items are off and do nothing.
    EXPECT_FALSE(w->mnu_Xls[2]->isEnabled());
    w->xlsPaste(2);
    EXPECT_EQ(w->grid().text(col::MatName, 1), "FLOOR");

    QTest::mouseClick(w->Option1[1], Qt::LeftButton);
    ASSERT_TRUE(w->Option1[1]->isChecked());
    EXPECT_TRUE(w->mnu_Xls[2]->isEnabled());
    w->grid().setActiveCell(col::MatName, 1);
    w->mnu_Xls[2]->trigger();
    EXPECT_EQ(w->grid().text(col::MatName, 1), "MAT1");
    EXPECT_EQ(w->grid().text(col::SpecName, 1), "SPEC1");
    QGuiApplication::clipboard()->setText(QStringLiteral("SPEC9\n")); // a bare LF ends a line too
    w->mnu_Xls[1]->trigger();
    EXPECT_EQ(w->grid().text(col::SpecName, 1), "SPEC9");
    EXPECT_EQ(w->grid().text(col::MatName, 1), "MAT1");

    QTest::mouseClick(w->Option1[0], Qt::LeftButton);
    ASSERT_TRUE(w->Option1[0]->isChecked());
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT 規格名称 FROM O_仕上ﾘｽﾄB1")).toDisplayText().trimmed(), "SPEC9");
    EXPECT_EQ(listLines(), (QStringList{"0000000012 MAT1"}));
    EXPECT_TRUE(w->close());
}

} // namespace data_s1new_test
