// 仕上一覧表 through the program's wiring and the window's real widgets:
// opened from the shell under the lock "80" with its menus in the shell's
// bar, the rows typed into the grid and stored at a change of view,
// 部屋作成 with its confirmation making the room that the room list then
// shows and the take-off opens with its lines, 仕上一覧表選択 of the
// take-off appending a stored row, 背景色変更 repainting, a failed save
// keeping the window, and a second login refused by "80".
#include "room_project_fixture.h"

#include "common/settings_files.h"
#include "finishlist/overview/overview_colours.h"
#include "finishlist/ui/frm_edit_sselect.h"
#include "finishlist/ui/frm_edit_ssub.h"
#include "finishlist/ui/frm_edit_stable.h"
#include "platform/ui/gridview.h"
#include "shell/shell_commands.h"
#include "support/workstation_process.h"
#include "takeoff/roomlist/room_store.h"
#include "takeoff/ui/data_d9.h"
#include "takeoff/ui/data_s4.h"
#include "takeoff/ui/frm_confirmation_message.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

namespace overview_screen_test {

using namespace filestest;
using finishlist::ui::FrmEditSTable;
using finishlist::overview::View;
using platform::Value;
namespace mb = platform::mb;
namespace vcol = finishlist::overview::vcol;

namespace {

// Seeds a project database with two finish classes and five finish lines, then drives the finish
// overview window with key presses, double clicks and button clicks. What the user would see is
// read from the grid models, and what was stored is read through db_, a connection of the
// fixture's own. Dialogs that block their caller are answered by whenShown, which has to be armed
// before the click that opens them; answers for message boxes are likewise queued beforehand in
// messages_. Windows are held in a QPointer, and deferred deletes are flushed before a test asks
// whether a window is gone.
class OverviewScreenTest : public RoomProject {
protected:
    void SetUp() override
    {
        RoomProject::SetUp();
        // A skip or fatal failure in the base set-up merely returns from that function, so it is
        // checked here before s_ is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        db_ = s_.openDatabase(QStringLiteral("Q80_部屋"));
        db_->execute(QStringLiteral("UPDATE オプションＶ４ SET V4_Opt_階別指示 = '', V4_Opt_内部仕上区分集計 = '1'"));
        db_->execute(QStringLiteral("DELETE FROM 資料数量設定"));
        // The pairs are first and last part codes: floor 010 to 019, skirting 020 to 029, wall 030
        // to 039, ceiling 040 to 049, 廻縁 050 to 059. The lines below use 010, 020 and 030 from
        // these ranges and 070 from outside them.
        db_->execute(QStringLiteral("INSERT INTO 資料数量設定 (床１, 床２, 巾木１, 巾木２, 壁１, 壁２, 天井１, 天井２, 廻縁１, 廻縁２) "
                                    "VALUES ('010', '019', '020', '029', '030', '039', '040', '049', '050', '059')"));
        db_->execute(QStringLiteral("DELETE FROM O_概要２"));
        for (const auto& [code, name] : {std::pair{1, u"一般"}, std::pair{2, u"水廻り"}})
            db_->execute(QStringLiteral("INSERT INTO O_概要２ (仕上区分ｺｰﾄﾞ, 仕上区分名称) VALUES (?, ?)"),
                         {Value(code), Value(QString::fromUtf16(name))});
        int key = 0;
        // A head line repeats its part and finish codes in the 仕上ﾘｽﾄ columns and has 1 in 罫線指示. A
        // continuation line has three and ten blanks there and 0, so it belongs to the head before
        // it. The key counts up with the calls, which makes the call order the line order.
        const auto line = [&](const char16_t* part, const char16_t* finish, int eda, const char16_t* name, bool head) {
            db_->execute(QStringLiteral("INSERT INTO O_仕上ﾘｽﾄB1 (区分, キー１, 連番, 枝番, 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, "
                                        "仕上ﾘｽﾄ部位ｺｰﾄﾞ, 仕上ﾘｽﾄ仕上ｺｰﾄﾞ, 仕上名称, 規格名称, 単位, 振替科目, 罫線指示) "
                                        "VALUES ('B1', ?, 0, ?, ?, ?, ?, ?, ?, '規格', '1', '010', ?)"),
                         {Value(++key), Value(eda), Value(QString::fromUtf16(part)), Value(QString::fromUtf16(finish)),
                          Value(head ? QString::fromUtf16(part) : QStringLiteral("   ")),
                          Value(head ? QString::fromUtf16(finish) : QString(10, u' ')), Value(QString::fromUtf16(name)),
                          Value(head ? 1 : 0)});
        };
        // Five lines but four heads: 010 has a second line under its first. The grid therefore
        // gets four finish columns, numbered 14 to 17 for 010, 020, 030 and 070.
        line(u"010", u"0000000001", 1, u"ﾌﾛｰﾘﾝｸﾞ", true);
        line(u"010", u"0000000001", 2, u"下地合板", false);
        line(u"020", u"0000000003", 1, u"ｿﾌﾄ巾木", true);
        line(u"030", u"0000000002", 1, u"ﾋﾞﾆﾙｸﾛｽ", true);
        line(u"070", u"0000000005", 1, u"雑", true);
    }
    void TearDown() override
    {
        // The fixture's connection is let go before the base class tears the project down.
        db_.reset();
        RoomProject::TearDown();
    }
    // Gives null when no overview window is open under the shell, which the lock test relies on.
    FrmEditSTable* overview(MDI_data_main& shell) { return shell.findChild<FrmEditSTable*>(); }
    // Types text into a cell of the grid as the user does: the cell made
    // active, the keys typed, the edit ended by a click elsewhere.
    static void type(platform::GridView& view, int col, int row, const QString& text)
    {
        view.setFocus();
        view.moveActiveCell(col, row);
        bool ascii = true;
        // Key clicks can carry the ASCII texts; Japanese text has to arrive as an input method
        // commit. The text must not be empty, since its first character is read below.
        for (QChar c : text)
            ascii = ascii && c.unicode() < 128;
        if (ascii) {
            // The first key opens the editor; the others go to it.
            QTest::keyClick(&view, text.at(0).toLatin1());
            if (QWidget* e = view.editorWidget())
                QTest::keyClicks(e, text.mid(1));
        } else {
            // What an input method commits.
            ASSERT_TRUE(view.startEdit());
            // The editor may be a line edit itself or a widget that contains one, such as an
            // editable combo box. The commit has to reach the line edit.
            QWidget* e = view.editorWidget();
            auto* line = qobject_cast<QLineEdit*>(e);
            if (!line && e)
                line = e->findChild<QLineEdit*>();
            ASSERT_NE(line, nullptr);
            QInputMethodEvent commit;
            commit.setCommitString(text);
            QCoreApplication::sendEvent(line, &commit);
        }
        // Ending the edit hands the text to the cell, where the window's checks and conversions
        // run. The expectations after a call to type depend on it.
        view.stopEdit();
    }
    static void doubleClick(platform::GridView& view, int col, int row)
    {
        // An empty rectangle means that the cell has no place on screen, and a click at its centre
        // would hit something else.
        const QRect r = view.cellRect(col, row);
        ASSERT_FALSE(r.isEmpty()) << col;
        QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, r.center());
    }
    // Runs `act` on the first visible top-level widget of type W once it shows.
    template <class W, class F>
    static void whenShown(F act)
    {
        // A modal dialog blocks the code that opens it, but timers still fire in its event loop.
        // Polling from a timer reaches the dialog there.
        auto* timer = new QTimer;
        QObject::connect(timer, &QTimer::timeout, timer, [timer, act] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<W*>(w); d && d->isVisible()) {
                    // Stopped before act runs, because act may enter an event loop itself and a
                    // further tick would then act on the dialog twice.
                    timer->stop();
                    timer->deleteLater();
                    act(*d);
                    return;
                }
        });
        timer->start(20);
    }
    QStringList rows(const QString& sql)
    {
        // One string for a record, its fields joined by a bar. Nothing is trimmed, so padding in
        // the stored values shows up in the expected texts.
        QStringList out;
        auto rs = db_->query(sql);
        for (; !rs->eof(); rs->moveNext()) {
            QStringList cells;
            for (int f = 0; f < rs->fieldCount(); ++f)
                cells << rs->value(f).toDisplayText();
            out << cells.join(u'|');
        }
        return out;
    }
    std::unique_ptr<Connection> db_;
};

// One long run, because its stages feed each other: the typed row is stored, the stored row
// becomes a room, and the picker at the end reads the stored row again.
TEST_P(OverviewScreenTest, TypedRowsAreStoredAndBecomeRoomsTheListAndTakeoffShow)
{
    QPointer<MDI_data_main> shell = openShell();
    ASSERT_FALSE(shell.isNull());
    // Wide enough for the finish columns that are double-clicked further down to have a rectangle.
    shell->resize(1600, 900);
    shell->show();
    shell->runCommand(shell::Cmd::SiageTable);
    QPointer<FrmEditSTable> w = overview(*shell);
    ASSERT_FALSE(w.isNull()) << boxes().toStdString();
    EXPECT_TRUE(lockRows().contains(QStringLiteral("田中 Q80_部屋 80")));
    EXPECT_FALSE(shell->isEnabled(QStringLiteral("Com_H17")));
    EXPECT_FALSE(shell->isEnabled(QStringLiteral("Com_H5")));
    QStringList heads;
    for (QAction* a : shell->shellMenuBar()->actions())
        heads << a->text();
    EXPECT_EQ(heads, (QStringList{QStringLiteral("ﾌｧｲﾙ(&F)"), QStringLiteral("編集(&E)"), QStringLiteral("拾い(&H)"),
                                  QStringLiteral("計算(&C)"), QStringLiteral("ﾏｽﾀｰ(&M)"), QStringLiteral("印刷(&P)"),
                                  QStringLiteral("ｵﾌﾟｼｮﾝ(&O)"), QStringLiteral("ｳｨﾝﾄﾞｳ(&W)")}));
    EXPECT_EQ(w->Combo1->count(), 2); // types do not coexist
    ASSERT_EQ(w->columns().count(), 4);
    EXPECT_EQ(w->headerGrid().text(1, 1), QStringLiteral("010 ")); // no part name in the masters
    EXPECT_EQ(w->headerGrid().text(1, 6), QStringLiteral("ﾌﾛｰﾘﾝｸﾞ"));
    EXPECT_EQ(w->Combo2->count(), 4);

    platform::GridView& view = w->gridView(View::Interior);
    platform::GridModel& g = w->grid(View::Interior);
    // The class is typed as its code and shown as its name: 1 is 一般 in the seeded table.
    type(view, vcol::ClassName, 1, QStringLiteral("1"));
    EXPECT_EQ(g.text(vcol::ClassName, 1), QStringLiteral("一般"));
    type(view, vcol::Floor1, 1, QStringLiteral("x"));
    EXPECT_EQ(g.text(vcol::Floor1, 1), QString()); // refused, the cell emptied
    type(view, vcol::Floor1, 1, QStringLiteral("b1"));
    EXPECT_EQ(g.text(vcol::Floor1, 1), QStringLiteral("B1"));
    type(view, vcol::Floor1, 1, QStringLiteral("1"));
    // The letter is dropped from the room number and the digits stay: 1a01 becomes 101.
    type(view, vcol::RoomNo, 1, QStringLiteral("1a01"));
    EXPECT_EQ(g.text(vcol::RoomNo, 1), QStringLiteral("101"));
    type(view, vcol::RoomName, 1, QStringLiteral("事務室"));
    type(view, vcol::Count, 1, QStringLiteral("1"));
    type(view, vcol::Ceiling, 1, QStringLiteral("2.7"));
    type(view, vcol::Skirting, 1, QStringLiteral("60"));
    EXPECT_EQ(g.text(vcol::Ceiling, 1), QStringLiteral("2.70"));
    // Columns 16, 14 and 17 are the finishes 030, 010 and 070. Column 15, the skirting 020, is
    // left out on purpose, so it must be missing from the stored rows and from the room.
    for (int c : {16, 14, 17})
        doubleClick(view, c, 1);
    // The sequence cell keeps the order of the clicks, 16 before 14, with empty places between
    // them.
    EXPECT_EQ(g.text(vcol::Seq, 1), QStringLiteral(",,16,,,,14,,,,,,,,,,,17,"));
    // Enter walks over the input columns: from 巾木 of row 1 to the class of row 2.
    view.moveActiveCell(vcol::Skirting, 1);
    QTest::keyClick(&view, Qt::Key_Return);
    EXPECT_EQ(g.activeCol(), vcol::ClassName);
    EXPECT_EQ(g.activeRow(), 2);

    // A change of view stores the interior rows; back, they read grouped.
    emit w->Combo1->activated(1);
    EXPECT_EQ(w->currentView(), View::Exterior);
    // One record for a marked finish, keyed in click order, with the row's ceiling and skirting
    // repeated in it. The ceiling 2.70 is stored as 270, right-aligned in five places.
    EXPECT_EQ(rows(QStringLiteral("SELECT キー１, 部位コード, 天井, 巾木 FROM O_仕上部屋定型 ORDER BY キー１")),
              (QStringList{QStringLiteral("1|030|  270|   60"), QStringLiteral("2|010|  270|   60"), QStringLiteral("3|070|  270|   60")}));
    // Setting a combo box's index from code does not emit activated, so the signal that a user's
    // choice would send is emitted directly.
    emit w->Combo1->activated(0);
    // Read back, the finishes stand in part order, 14, 16, 17, instead of click order.
    EXPECT_EQ(g.text(vcol::Seq, 1), QStringLiteral("14,,,16,,,,17,"));
    EXPECT_EQ(g.text(vcol::Ceiling, 1), QStringLiteral("2.70"));

    // 部屋作成: ticked, confirmed as another room, then on to the room list.
    view.moveActiveCell(vcol::Tick, 1);
    QTest::keyClick(&view, Qt::Key_Space);
    ASSERT_EQ(g.text(vcol::Tick, 1), QStringLiteral("1"));
    // Armed before the button is clicked, since the click does not return until the confirmation
    // is closed.
    whenShown<takeoff::ui::FrmConfirmationMessage>([](takeoff::ui::FrmConfirmationMessage& d) {
        d.existingOption(1).setChecked(true);
        d.accept();
    });
    // Cleared so that boxes() below shows just what the making of the room reported.
    messages_->clear();
    messages_->answer(mb::Yes);
    w->MakeD1D9->click();
    EXPECT_TRUE(boxes().contains(QStringLiteral("部屋データの作成が完了いたしました。"))) << boxes().toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT キー１, キー２, 部屋ＮＯ, 部屋名称 FROM O_仕上拾Ｄ１")),
              QStringList{QStringLiteral("1|1| 101|事務室") + QString(18, u' ')});
    // The floor finish has two seeded lines and gives 2|1 and 2|2; the other two marked finishes
    // give one line apiece, which makes four.
    EXPECT_EQ(rows(QStringLiteral("SELECT キー２, キー３, 増減式 FROM O_仕上拾Ｄ９ ORDER BY キー２, キー３")),
              (QStringList{QStringLiteral("2|1|S"), QStringLiteral("2|2|") + QString(54, u' '), QStringLiteral("3|1|M"),
                           QStringLiteral("4|1|")}));
    QCoreApplication::processEvents();
    // processEvents alone does not carry out a deleteLater made outside its own loop, so the
    // deferred deletes are sent explicitly. Without this the window would still exist at the next
    // check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
    EXPECT_FALSE(lockRows().contains(QStringLiteral("田中 Q80_部屋 80")));
    // The stored rows stay as the window's close wrote them.
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM O_仕上部屋定型")), QStringList{QStringLiteral("3")});

    auto* list = qobject_cast<takeoff::ui::Data_S4*>(shell->project().toolWindows().find(QStringLiteral("Data_S4")));
    ASSERT_NE(list, nullptr) << boxes().toStdString();
    EXPECT_EQ(list->grid().activeRow(), 1);
    EXPECT_EQ(list->grid().text(takeoff::roomlist::cKey1, 1).trimmed(), QStringLiteral("1"));
    list->takeRoom();
    // Flushed again so that a window closed by taking the room is really gone before the take-off
    // is looked up.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QPointer<takeoff::ui::Data_D9> takeoff = shell->findChild<takeoff::ui::Data_D9*>();
    ASSERT_FALSE(takeoff.isNull());
    EXPECT_EQ(takeoff->room().heyaKey1, 1);
    EXPECT_EQ(takeoff->room().ss.text(24, 1), QStringLiteral("S"));
    EXPECT_EQ(takeoff->room().ss.text(8, 1).trimmed(), QStringLiteral("ﾌﾛｰﾘﾝｸﾞ"));

    // 仕上一覧表選択: the stored row's finishes appended after the room's lines.
    const int used = takeoff->room().ss.lastDataRow();
    whenShown<finishlist::ui::FrmEditSSelect>([](finishlist::ui::FrmEditSSelect& p) {
        p.chooseFilter(4, QStringLiteral("101"));
        // The filter leaves some rows hidden, so the active cell is put on the first row still
        // shown and not on a fixed row.
        p.list().setActiveCell(1, finishlist::overview::PickerFilters::firstShown(p.list()));
        p.selectButton().click();
    });
    EXPECT_TRUE(takeoff->openStandardFinishPicker());
    EXPECT_GT(takeoff->room().ss.lastDataRow(), used);
    // Appended lines begin right after the last used row, and the first of them has the head
    // line's 1 and S.
    EXPECT_EQ(takeoff->room().ss.text(3, used + 1), QStringLiteral("1"));
    EXPECT_EQ(takeoff->room().ss.text(24, used + 1), QStringLiteral("S"));
}

TEST_P(OverviewScreenTest, ColourChangeRepaintsAndAFailedSaveKeepsTheWindow)
{
    QPointer<MDI_data_main> shell = openShell();
    ASSERT_FALSE(shell.isNull());
    shell->runCommand(shell::Cmd::SiageTable);
    QPointer<FrmEditSTable> w = overview(*shell);
    ASSERT_FALSE(w.isNull()) << boxes().toStdString();
    platform::GridModel& g = w->grid(View::Interior);
    EXPECT_EQ(g.backColor(14, 1), QColor(183, 236, 214));
    // The colour is chosen through the same message fake: its answer is queued first, then the
    // colour button asks for it, then the change button applies it.
    whenShown<finishlist::ui::FrmEditSSub>([this](finishlist::ui::FrmEditSSub& d) {
        messages_->answer(0x0000FF);
        d.colourButton(0, 1)->click();
        d.changeButton(0).click();
    });
    w->Command2->click();
    // The answer has red in its lowest byte, so 0x0000FF is 255 red, 0 green, 0 blue. The settings
    // file holds the same number in decimal, 255.
    EXPECT_EQ(g.backColor(14, 1), QColor(255, 0, 0));
    EXPECT_EQ(MdlAPI_INIFile::GetIniValue(finishlist::overview::kTeikeiSection, QStringLiteral("1")), QStringLiteral("255"));

    type(w->gridView(View::Interior), vcol::RoomNo, 1, QStringLiteral("5"));
    platform::db::TriggerDef t;
    t.name = QStringLiteral("tev_refuse");
    t.table = QStringLiteral("O_仕上部屋定型");
    // Rooms numbered 5 cannot be stored.
    t.sqliteSql = QStringLiteral("CREATE TRIGGER tev_refuse BEFORE INSERT ON \"O_仕上部屋定型\" WHEN NEW.部屋ＮＯ = '5' "
                                 "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    t.postgresSql = QStringLiteral("CREATE FUNCTION tev_refuse() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN IF NEW.部屋ＮＯ = '5' THEN "
                                   "RAISE EXCEPTION 'refused'; END IF; RETURN NEW; END$$; "
                                   "CREATE TRIGGER tev_refuse BEFORE INSERT ON \"O_仕上部屋定型\" FOR EACH ROW EXECUTE FUNCTION tev_refuse();");
    // The refusal comes from the database itself, in the syntax of either backend, so the window's
    // real save path fails. As the trigger looks at the number 5, a corrected row passes without
    // the trigger being dropped.
    db_->createTrigger(t);
    messages_->clear();
    w->Command1->click();
    // Had the close gone through, the window would be deleted here, so finding it alive afterwards
    // proves that it stayed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(w.isNull());
    EXPECT_FALSE(boxes().isEmpty());
    EXPECT_EQ(g.text(vcol::RoomNo, 1), QStringLiteral("5"));
    EXPECT_TRUE(lockRows().contains(QStringLiteral("田中 Q80_部屋 80")));
    // The kept window is still usable: the number is corrected in place and the same button now
    // stores and closes. A row without a marked finish is stored too, as one record.
    type(w->gridView(View::Interior), vcol::RoomNo, 1, QStringLiteral("6"));
    w->Command1->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(rows(QStringLiteral("SELECT 部屋ＮＯ FROM O_仕上部屋定型")), QStringList{QStringLiteral("6")});
}

TEST_P(OverviewScreenTest, SecondLoginIsRefusedByTheLockByName)
{
    QPointer<MDI_data_main> shell = openShell();
    ASSERT_FALSE(shell.isNull());
    // A second login with its own name on the same database; it takes a text command and returns
    // the answer as text.
    testsupport::Workstation sato(backend(), tempPath(), prefix(), QStringLiteral("佐藤"));
    ASSERT_EQ(sato.ask(QStringLiteral("project Q80_部屋")), QStringLiteral("ok"));
    ASSERT_EQ(sato.ask(QStringLiteral("kbn 80")), QStringLiteral("ok"));
    messages_->clear();
    shell->runCommand(shell::Cmd::SiageTable);
    EXPECT_EQ(overview(*shell), nullptr);
    EXPECT_EQ(boxes(), QStringLiteral("「 佐藤 」 が一覧編集中です。"));
    // The other login ends without a reply, which ask reports as no answer.
    ASSERT_EQ(sato.ask(QStringLiteral("quit")), QStringLiteral("no answer"));
    // Free again (the other login gone): ours opens, and the other is refused by it.
    auto sys = s_.openDatabase(QString::fromUtf16(schema::kBasicInfoDatabase));
    // The lock rows are in the basic information database, not in the project database behind db_,
    // hence the separate connection.
    sys->execute(QStringLiteral("DELETE FROM 排他制御 WHERE ユーザー名 = '佐藤'"));
    shell->runCommand(shell::Cmd::SiageTable);
    ASSERT_NE(overview(*shell), nullptr) << boxes().toStdString();
    testsupport::Workstation suzuki(backend(), tempPath(), prefix(), QStringLiteral("鈴木"));
    ASSERT_EQ(suzuki.ask(QStringLiteral("project Q80_部屋")), QStringLiteral("ok"));
    // The same lock seen from the other side: the answer names the login that holds it.
    EXPECT_EQ(suzuki.ask(QStringLiteral("kbn 80")), QStringLiteral("busy 田中"));
}

TEV_DB_TEST_SUITE(OverviewScreenTest);

} // namespace

} // namespace overview_screen_test
