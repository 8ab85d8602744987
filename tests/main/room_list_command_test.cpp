// 仕上拾い through the program's wiring: the room list opens over the
// disabled shell, rooms are typed in 編集 and saved when it is left, copied,
// pasted, deleted and sorted, a room is taken into the take-off, and a
// second login is refused the edit mode and a held room.
#include "room_project_fixture.h"

#include "platform/grid/gridmodel.h"
#include "takeoff/roomcalc/grid_layout.h"
#include "takeoff/ui/data_d9.h"
#include "takeoff/ui/data_s4.h"
#include "takeoff/ui/data_s4_header.h"
#include "takeoff/ui/data_s4_sansyo.h"
#include "exchange/docking/ui/frm_doc.h"
#include "main/takeoff_screens.h"
#include "takeoff/reference/ui/data_d9_sansyo.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTimer>

namespace room_list_command_test {

using namespace filestest;
using platform::Value;
using namespace takeoff::roomlist;
namespace mb = platform::mb;

namespace {

// Stands in for the take-off screen when a list hands a room over. It keeps the last key and
// new-room flag and logs the other hand-over calls as text, so a test can compare both their
// content and their order with one list.
struct FakeTakeoff : takeoff::RoomTaker {
    long long key = 0;
    bool fresh = false;
    int cat = 0;
    // Holds setSourceDatabase, DataS4_After and Display in the order they arrive. setTakenRoom and
    // setCategory are not logged; their effect is read from key, fresh and cat.
    QStringList calls;
    long long openRoomKey() const override { return key; }
    bool newRoomOpen() const override { return fresh; }
    int category() const override { return cat; }
    void setCategory(int c) override { cat = c; }
    void setTakenRoom(long long k, bool newRoom) override
    {
        key = k;
        fresh = newRoom;
    }
    void DataS4_After(int kind) override { calls << QStringLiteral("DataS4_After(%1)").arg(kind); }
    void setSourceDatabase(const QString& db) override { calls << db; }
    void Display() override { calls << QStringLiteral("Display"); }
};

class RoomListCommandTest : public RoomProject {
protected:
    // Looks the list up again on each call, since the window is destroyed when a room is taken and
    // a new one is made later. The qobject_cast gives null for a window of another type, so
    // callers assert on the result.
    takeoff::ui::Data_S4* roomList(MDI_data_main& shell)
    {
        return qobject_cast<takeoff::ui::Data_S4*>(shell.project().toolWindows().find(QStringLiteral("Data_S4")));
    }
    // Fills one row as a user would, with the room number unpadded. The saved 部屋ＮＯ is
    // right-aligned to four characters, so "3" typed here is found as '   3' in SQL.
    static void type(platform::GridModel& g, int row, const QString& no, const QString& x, const QString& y)
    {
        g.setText(cFloor1, row, QStringLiteral(" 1"));
        g.setText(cRoomNo, row, no);
        g.setText(cName, row, QStringLiteral("室") + no);
        g.setText(cX, row, x);
        g.setText(cY, row, y);
    }
    // Reads the saved rows from the project database and not from the grid, so it shows what was
    // really written. Each pair is the trimmed room number and キー２, the position in the list:
    // {"3", 1} is room 3 in the first row.
    std::vector<std::pair<QString, long long>> rooms()
    {
        std::vector<std::pair<QString, long long>> r;
        auto c = s_.openDatabase(QStringLiteral("Q80_部屋"));
        auto rs = c->query(QStringLiteral("SELECT 部屋ＮＯ, キー２ FROM O_仕上拾Ｄ１ ORDER BY キー２"));
        for (; !rs->eof(); rs->moveNext())
            r.emplace_back(rs->value(0).toDisplayText().trimmed(), rs->value(1).toInt());
        return r;
    }
};

} // namespace

TEST_P(RoomListCommandTest, TypeCopyPasteDeleteSortAndTakeThroughTheShell)
{
    QPointer<MDI_data_main> shell = openShell();
    ASSERT_FALSE(shell.isNull());
    ASSERT_TRUE(shell->button(QStringLiteral("Com_H5"))->isEnabled());
    shell->button(QStringLiteral("Com_H5"))->click();
    QPointer<takeoff::ui::Data_S4> list = roomList(*shell);
    ASSERT_FALSE(list.isNull()) << boxes().toStdString();
    // The shell stays disabled for as long as the list is open; taking a room further down enables
    // it again.
    EXPECT_FALSE(shell->QWidget::isEnabled());
    EXPECT_EQ(list->windowTitle(), QStringLiteral("仕上部屋一覧"));
    EXPECT_EQ(list->grid().maxRows(), 100);

    // 編集 through its button, rooms typed, saved when 参照 is chosen again.
    list->findChild<QAbstractButton*>(QStringLiteral("Option1_1"))->click();
    ASSERT_TRUE(list->editMode()) << boxes().toStdString();
    platform::GridModel& g = list->grid();
    type(g, 1, QStringLiteral("3"), QStringLiteral("3.60"), QStringLiteral("2.70"));
    type(g, 2, QStringLiteral("1"), QStringLiteral("5.00"), QStringLiteral("4.00"));
    // Only a name is typed in row 3, which makes the row count as used while its room number is
    // missing.
    g.setText(cName, 3, QStringLiteral("番号なし"));
    // Earlier messages are dropped so that the count of one below belongs to this attempt alone.
    messages_->clear();
    list->findChild<QAbstractButton*>(QStringLiteral("Option1_0"))->click();
    ASSERT_TRUE(list->editMode()); // a row without a room number keeps the list in 編集
    ASSERT_EQ(messages_->calls().size(), 1u);
    EXPECT_EQ(messages_->calls()[0].text, QStringLiteral("部屋NOが入力されていません。"));
    EXPECT_EQ(g.activeRow(), 3);
    EXPECT_EQ(g.text(cName, 3), QStringLiteral("番号なし")); // nothing typed is lost
    // With its name emptied, row 3 is blank again. A blank row does not stop the save and is not
    // written, so just two rooms are stored.
    g.setText(cName, 3, QString());
    list->findChild<QAbstractButton*>(QStringLiteral("Option1_0"))->click();
    ASSERT_FALSE(list->editMode()) << boxes().toStdString();
    // Rooms are saved in the order they were typed, not by number: room 3 gets キー２ 1 and room 1
    // gets キー２ 2.
    EXPECT_EQ(rooms(), (std::vector<std::pair<QString, long long>>{{"3", 1}, {"1", 2}}));
    // 編集 scrolled to its last columns: 参照 shows the list from its first again.
    list->setEditMode(true);
    list->grid().setLeftCol(list->grid().maxCols());
    ASSERT_TRUE(list->setEditMode(false)) << boxes().toStdString();
    EXPECT_EQ(list->grid().leftCol(), 1);
    EXPECT_EQ(g.text(cX, 1), QStringLiteral("3.60"));

    // Copy room "3", paste it before room "1"; delete the copy again.
    g.setSelection(platform::CellRange::row(1));
    // Copy (4), paste (5) and delete (9) are run here in 参照, and paste and delete reach the
    // database at once, without a switch of mode to save them.
    list->editCommand(4);
    g.setActiveCell(cName, 2);
    list->editCommand(5);
    // The paste goes in at the active row 2 and pushes room 1 from キー２ 2 to 3. Room numbers may
    // repeat, so the copy is still "3".
    EXPECT_EQ(rooms(), (std::vector<std::pair<QString, long long>>{{"3", 1}, {"3", 2}, {"1", 3}}));
    g.setSelection(platform::CellRange::row(2));
    // Deleting asks first, so the answer has to be queued before the command is run.
    messages_->answer(mb::OK);
    list->editCommand(9);
    // The rows after the deleted one close up: room 1 goes back from キー２ 3 to 2.
    EXPECT_EQ(rooms(), (std::vector<std::pair<QString, long long>>{{"3", 1}, {"1", 2}}));

    // 部屋並び替え in 編集 orders by room number within the floor.
    list->setEditMode(true);
    messages_->answer(mb::OK);
    list->sortRooms();
    // Sorting rearranges the grid while still in 編集. The database is compared only after the mode
    // is left, when キー２ has been renumbered to the new order.
    EXPECT_EQ(g.text(cRoomNo, 1), QStringLiteral("1"));
    ASSERT_TRUE(list->setEditMode(false)) << boxes().toStdString();
    EXPECT_EQ(rooms(), (std::vector<std::pair<QString, long long>>{{"1", 1}, {"3", 2}}));

    // Another login edits the list: 編集 is refused with its name.
    auto sys = s_.openDatabase(QString::fromUtf16(schema::kBasicInfoDatabase));
    // A row in 排他制御 for this project under another user name is what blocks 編集; the refusal
    // message takes the name from it.
    sys->execute(QStringLiteral("INSERT INTO 排他制御 (ユーザー名, 工事名称, 排他区分) VALUES ('佐藤', 'Q80_部屋', '16')"));
    messages_->clear();
    EXPECT_FALSE(list->setEditMode(true));
    ASSERT_FALSE(messages_->calls().empty());
    EXPECT_EQ(messages_->calls().back().text, QStringLiteral("「 佐藤 」 が一覧編集中です。"));
    // The foreign row must go, or the later count of lock rows would not be zero and 編集 would be
    // refused again further down.
    sys->execute(QStringLiteral("DELETE FROM 排他制御 WHERE ユーザー名 = '佐藤'"));

    // A room held by another login cannot be taken; the list stays open.
    auto c = s_.openDatabase(QStringLiteral("Q80_部屋"));
    // The padded number is needed for the match; '3' alone would leave the row unheld. After the
    // sort this room is in row 2.
    c->execute(QStringLiteral("UPDATE O_仕上拾Ｄ１ SET ＬＯＧＩＮ = '佐藤' WHERE 部屋ＮＯ = '   3'"));
    g.setActiveCell(cName, 2);
    messages_->clear();
    list->takeRoom();
    ASSERT_FALSE(list.isNull());
    EXPECT_EQ(messages_->calls().back().text, QStringLiteral("「 佐藤 」 が編集中です。"));

    // Taking room "1": its lock is this login's, the shell is enabled again.
    g.setActiveCell(cName, 1);
    list->takeRoom();
    // Deletions queued with deleteLater run only when their events are delivered. No event loop is
    // running here, so they are sent by hand before the QPointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(list.isNull());
    EXPECT_TRUE(shell->QWidget::isEnabled());
    // The lock on a room is the login name in its own ＬＯＧＩＮ column, apart from the list's lock
    // rows in 排他制御, which are gone once the list has closed.
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT ＬＯＧＩＮ FROM O_仕上拾Ｄ１ WHERE 部屋ＮＯ = '   1'")).toDisplayText().trimmed(),
              s_.loginName);
    EXPECT_EQ(sys->scalar(QStringLiteral("SELECT COUNT(*) FROM 排他制御 WHERE 排他区分 IN ('16', '59')")).toInt(), 0);
    // The take-off shows the room; it is closed before the shell.
    QPointer<takeoff::ui::Data_D9> takeoff = shell->findChild<takeoff::ui::Data_D9*>();
    ASSERT_FALSE(takeoff.isNull());
    EXPECT_TRUE(takeoff->isVisible());
    // 部屋一覧 of the shown take-off: the list comes over it, and entering
    // 編集 closes the take-off (its room saved and released).
    ASSERT_TRUE(takeoff->showRoomList());
    list = roomList(*shell);
    ASSERT_FALSE(list.isNull()) << boxes().toStdString();
    EXPECT_TRUE(list->DataD9NewVisible);
    ASSERT_TRUE(list->setEditMode(true)) << boxes().toStdString();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(takeoff.isNull() || !takeoff->isVisible());
    // An empty ＬＯＧＩＮ shows that closing the take-off released room 1, which was held under this
    // login a moment ago.
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT ＬＯＧＩＮ FROM O_仕上拾Ｄ１ WHERE 部屋ＮＯ = '   1'")).toDisplayText().trimmed(), QString());
    EXPECT_TRUE(takeoff.isNull()) << "the closed take-off is gone";
    // Back in 参照, taking room "1" again shows it on a take-off made anew.
    ASSERT_TRUE(list->setEditMode(false)) << boxes().toStdString();
    list->grid().setActiveCell(cName, 1);
    list->takeRoom();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The QPointer went null with the first take-off, so the new one has to be looked up.
    takeoff = shell->findChild<takeoff::ui::Data_D9*>();
    ASSERT_FALSE(takeoff.isNull());
    EXPECT_TRUE(takeoff->isVisible());
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT ＬＯＧＩＮ FROM O_仕上拾Ｄ１ WHERE 部屋ＮＯ = '   1'")).toDisplayText().trimmed(),
              s_.loginName);
    EXPECT_TRUE(takeoff->close());
    // The test lets go of its own database handles before the shell closes.
    c.reset();
    sys.reset();
    EXPECT_TRUE(shell->close());
}

TEST_P(RoomListCommandTest, ATakenRoomGoesToTheTakeoffScreen)
{
    QPointer<MDI_data_main> shell = openShell();
    ASSERT_FALSE(shell.isNull());
    auto c = s_.openDatabase(QStringLiteral("Q80_部屋"));
    // キー１ is 4 while キー２ and 連番 are 10001, so the key handed over below shows which column it was
    // read from.
    c->execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ１ (キー１, キー２, 連番, 階ｺｰﾄﾞ1, 部屋ＮＯ) VALUES (4, 10001, 10001, 'GG', '   7')"));
    FakeTakeoff takeoff;
    // The category is set before the list is built, because the constructor already fills the
    // grid: row 1 is read straight after it with no call to load.
    takeoff.cat = Exterior;
    auto* list = new takeoff::ui::Data_S4(shell->project(), &takeoff, shell.data());
    QPointer<takeoff::ui::Data_S4> guard(list);
    EXPECT_EQ(list->grid().text(cRoomNo, 1), QStringLiteral("7"));
    list->grid().setActiveCell(cName, 1);
    list->takeRoom();
    EXPECT_EQ(takeoff.key, 4);
    // The room already exists in the database, so it is not handed over as a new one.
    EXPECT_FALSE(takeoff.fresh);
    EXPECT_EQ(takeoff.cat, Exterior);
    // The project's own list passes kind 1 and names no source database; the reference list
    // further down passes 0 and names one first.
    EXPECT_EQ(takeoff.calls, (QStringList{QStringLiteral("DataS4_After(1)"), QStringLiteral("Display")}));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
    c.reset();
    EXPECT_TRUE(shell->close());
}

TEST_P(RoomListCommandTest, TheReferenceListReadsAndHandsOverWithoutLocks)
{
    QPointer<MDI_data_main> shell = openShell();
    ASSERT_FALSE(shell.isNull());
    auto c = s_.openDatabase(QStringLiteral("Q80_部屋"));
    // The room is held by another login from the start, to show that the reference list can still
    // display it and hand it over.
    c->execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ１ (キー１, キー２, 連番, 階ｺｰﾄﾞ1, 部屋ＮＯ, ＬＯＧＩＮ) VALUES (5, 1, 1, ' 1', '  12', '佐藤')"));
    FakeTakeoff reference;
    auto* list = new takeoff::ui::Data_S4_Sansyo(shell->project(), &reference);
    QPointer<takeoff::ui::Data_S4_Sansyo> guard(list);
    messages_->clear();
    // Unlike the project's list, this one is loaded by Display. A database that cannot be opened
    // gives false and one message, and the same list can then be used for another project.
    EXPECT_FALSE(list->Display(QStringLiteral("Q80_無い物件"), 1));
    ASSERT_EQ(messages_->calls().size(), 1u);
    EXPECT_EQ(messages_->calls()[0].text, QStringLiteral("｢Q80_無い物件｣が開けません．処理を中止します．"));
    ASSERT_TRUE(list->Display(QStringLiteral("Q80_部屋"), 1));
    // The title shows the project name without its leading "Q80_".
    EXPECT_EQ(list->windowTitle(), QStringLiteral("仕上部屋一覧 [ 部屋 ] "));
    EXPECT_EQ(list->grid().text(cRoomNo, 1), QStringLiteral("12"));
    EXPECT_TRUE(list->grid().isProtected());
    EXPECT_TRUE(list->windowFlags() & Qt::WindowStaysOnTopHint);
    // The narrow layout of the room list under its band: the holder shows,
    // the dimensions do not; a project summarised by type heads its floor
    // columns ﾀｲﾌﾟｺｰﾄﾞ, one without the option row 階ｺｰﾄﾞ.
    EXPECT_EQ(list->OtherDb_GwKaiSiji, QStringLiteral("2"));
    EXPECT_EQ(list->grid().text(cLogin, 1), QStringLiteral("佐藤"));
    EXPECT_FALSE(list->grid().isColHidden(cLogin));
    EXPECT_TRUE(list->grid().isColHidden(cX));
    // The list is shown before the captions and widths are read from its header.
    list->show();
    QStringList band;
    for (const auto& caption : list->header().shownCaptions())
        band << caption.text;
    EXPECT_TRUE(band.contains(QStringLiteral("ﾀｲﾌﾟｺｰﾄﾞ"))) << band.join(u',').toStdString();
    EXPECT_TRUE(band.contains(QStringLiteral("部屋ＮＯ")));
    EXPECT_FALSE(band.contains(QStringLiteral("Ｘ方向")));
    // Wider than its fixed size, so that LOGIN stands inside the grid.
    EXPECT_GT(list->width(), 560);
    // The position of the LOGIN caption is checked only when the list came out narrower than the
    // shell.
    if (list->frameGeometry().width() < shell->frameGeometry().width()) {
        const QRect login = list->header().captionRect({QStringLiteral("LOGIN"), cLogin, cLogin, -1});
        EXPECT_LE(login.right(), list->header().width()) << login.right() << " " << list->header().width();
    }
    for (const char* item : {"mnu_Close", "mnu_Cancel"})
        EXPECT_NE(list->findChild<QAction*>(QString::fromLatin1(item)), nullptr) << item;
    // 最新の情報に更新 reads the rows again.
    c->execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ１ (キー１, キー２, 連番, 階ｺｰﾄﾞ1, 部屋ＮＯ) VALUES (6, 2, 2, ' 1', '  13')"));
    auto* refresh = list->findChild<QPushButton*>(QStringLiteral("cmdDataUpd"));
    ASSERT_NE(refresh, nullptr);
    refresh->click();
    EXPECT_EQ(list->grid().text(cRoomNo, 2), QStringLiteral("13"));
    // With no option row left, the next Display falls back to " " in place of "2", and the floor
    // heading changes with it.
    c->execute(QStringLiteral("DELETE FROM オプションＶ４"));
    ASSERT_TRUE(list->Display(QStringLiteral("Q80_部屋"), 1));
    EXPECT_EQ(list->OtherDb_GwKaiSiji, QStringLiteral(" "));
    band.clear();
    for (const auto& caption : list->header().shownCaptions())
        band << caption.text;
    EXPECT_TRUE(band.contains(QStringLiteral("階ｺｰﾄﾞ"))) << band.join(u',').toStdString();
    list->grid().setActiveCell(cName, 1);
    list->takeRoom(); // held by another login: a reference takes no lock
    EXPECT_EQ(reference.key, 5);
    // The source database comes first, so the receiver knows where the room is from before it is
    // told to load and show it.
    EXPECT_EQ(reference.calls, (QStringList{QStringLiteral("Q80_部屋"), QStringLiteral("DataS4_After(0)"), QStringLiteral("Display")}));
    // The other login's name is still there: handing the room over neither took nor cleared the
    // lock.
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT ＬＯＧＩＮ FROM O_仕上拾Ｄ１ WHERE キー１ = 5")).toDisplayText(), QStringLiteral("佐藤"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
    c.reset();
    EXPECT_TRUE(shell->close());
}

TEST_P(RoomListCommandTest, TheReferenceListAsksThePickerAndHandsRoomsToTheReferenceTakeoff)
{
    QPointer<MDI_data_main> shell = openShell();
    ASSERT_FALSE(shell.isNull());
    auto c = s_.openDatabase(QStringLiteral("Q80_部屋"));
    c->execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ１ (キー１, キー２, 連番, 階ｺｰﾄﾞ1, 部屋ＮＯ, 最大寸法Ｘ, 最大寸法Ｙ) "
                              "VALUES (5, 1, 1, ' 1', '  12', '  500', '  400')"));
    // One picker per shell, whatever other children the shell has.
    app::ProjectPicker* picker = &wiring::otherProjectPicker(shell->project(), shell.data());
    EXPECT_EQ(&wiring::otherProjectPicker(shell->project(), shell.data()), picker);
    ASSERT_TRUE(wiring::showReferenceRooms(shell->project(), shell.data(), {}, QStringLiteral("Q80_部屋"), 1, false));
    auto* list = shell->findChild<takeoff::ui::Data_S4_Sansyo*>(QStringLiteral("Data_S4_Sansyo_Other"));
    ASSERT_NE(list, nullptr);
    auto* other = list->findChild<QPushButton*>(QStringLiteral("Com_Other"));
    ASSERT_NE(other, nullptr);
    EXPECT_TRUE(other->isEnabled());
    // 他物件参照: the picker, cancelled; the list comes back.
    QString caption;
    // The click below does not return until the modal picker closes, so the cancel is queued
    // beforehand and runs inside the dialog's own event loop. If no picker opens, caption stays
    // empty and the comparison fails.
    QTimer::singleShot(0, [&caption] {
        if (auto* d = qobject_cast<docking::ui::frmDoc*>(QApplication::activeModalWidget())) {
            caption = d->windowTitle();
            d->cmdCancel->click();
        }
    });
    other->click();
    EXPECT_EQ(caption, QStringLiteral("他物件参照"));
    EXPECT_TRUE(list->isVisible());
    // Cancelling leaves the flag at 0 and the list on the project it was showing.
    EXPECT_EQ(list->Other_flg, 0);
    // 移動: the room in the shell's reference take-off; no lock row.
    list->grid().setActiveCell(cName, 1);
    list->takeRoom();
    auto* reference = shell->findChild<takeoff::ui::Data_D9_Sansyo*>(QStringLiteral("Data_D9_Sansyo"));
    ASSERT_NE(reference, nullptr);
    EXPECT_TRUE(reference->isVisible());
    EXPECT_EQ(reference->windowTitle(), QStringLiteral("仕上拾い参照 [ 部屋 ] "));
    EXPECT_EQ(reference->view().room().heyaKey1, 5);
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT ＬＯＧＩＮ FROM O_仕上拾Ｄ１ WHERE キー１ = 5")).toDisplayText(), QString());
    reference->close();
    // Queued deletions are run before the second round, so the lookup by object name cannot return
    // a window that is about to go.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // A fitting term is worked out from the fittings of the project the
    // room comes from (an interior window AW1 of 1800 × 1200).
    c->execute(QStringLiteral("DELETE FROM オプションＶ２"));
    c->execute(QStringLiteral("INSERT INTO オプションＶ２ (建具部位床１Ｓ, 建具部位床１Ｅ, 建具部位壁１Ｓ, 建具部位壁１Ｅ, 建具計算式設定) "
                              "VALUES ('001', '009', '050', '059', '0')"));
    c->execute(QStringLiteral("INSERT INTO O_建具拾１ (キー１, キー２, 建具記号, 内外, 建具形状, 本体巾, 本体高さ, 本体増減巾, "
                              "本体増減高さ, 巾木指示) VALUES (1, 1, 'AW1', '0', '', '1800', '1200', '0', '0', '0')"));
    const QString ins = QStringLiteral("INSERT INTO O_建具拾C1 (タイプ区分, 連番, 枝番, 建具記号, 内外, 建具形状, 巾木指示, 建具, 増減分) "
                                       "VALUES (0, 1, ?, ?, ?, '', ?, ?, '0')");
    c->execute(ins, {platform::Value(1), platform::Value(QStringLiteral("AW1")), platform::Value(QStringLiteral("0")),
                     platform::Value(QStringLiteral("0")), platform::Value(QStringLiteral("1800"))});
    c->execute(ins, {platform::Value(2), platform::Value(QString()), platform::Value(QString()), platform::Value(QString()),
                     platform::Value(QStringLiteral("1200"))});
    // The finish line is tied to the room by キー１ 5. Its formula takes the fitting AW1 off the
    // product of the room's sides A and B.
    c->execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ９ (区分, キー１, キー２, キー３, 連番Ｄ１, 連番Ｄ９, 枝番, 仕上部位ｺｰﾄﾞ, 仕上仕上ｺｰﾄﾞ, "
                              "仕上ﾘｽﾄｺｰﾄﾞ部位, 仕上ﾘｽﾄｺｰﾄﾞ仕上, 仕上名称, 増減式, 罫線指示) "
                              "VALUES ('D9', 5, 1, 1, 1, 1, 1, '050', '0000000001', '050', '0000000001', '壁', 'A*B-AW1', 0)"));
    ASSERT_TRUE(wiring::showReferenceRooms(shell->project(), shell.data(), {}, QStringLiteral("Q80_部屋"), 1, false));
    // The earlier pointer is not reused, since a reference list is destroyed once it has handed
    // over a room.
    list = shell->findChild<takeoff::ui::Data_S4_Sansyo*>(QStringLiteral("Data_S4_Sansyo_Other"));
    ASSERT_NE(list, nullptr);
    list->grid().setActiveCell(cName, 1);
    list->takeRoom();
    reference = shell->findChild<takeoff::ui::Data_D9_Sansyo*>(QStringLiteral("Data_D9_Sansyo"));
    ASSERT_NE(reference, nullptr);
    // The sides 500 and 400 count as 5.00 and 4.00, so A*B is 20.00. AW1 is 1.80 × 1.20 = 2.16,
    // and 20.00 - 2.16 gives 17.84. A result of 20.00 would mean the fitting was not found.
    EXPECT_EQ(reference->view().room().ss.text(finishlist::layout::ss::Gyokei, 1).trimmed(), QStringLiteral("17.84"));
    reference->close();
    c.reset();
    EXPECT_TRUE(shell->close());
}

TEV_DB_TEST_SUITE(RoomListCommandTest);

} // namespace room_list_command_test
