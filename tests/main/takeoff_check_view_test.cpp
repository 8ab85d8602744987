// The mismatch dialog's 仕上表参照 through the program's widgets: leaving a
// room whose finish differs from the finish list shows Frm_JSInfo; its
// 仕上表参照 opens the check view with the room's differing lines above the
// project's list, and the dialog's question is still answered afterwards.
#include "room_project_fixture.h"

#include "finishlist/ui/data_d9s1view.h"
#include "finishlist/ui/data_s1new.h"
#include "main/finishlist_screens.h"
#include "platform/ui/gridview.h"
#include "takeoff/roomlist/room_locks.h"
#include "takeoff/ui/data_d9.h"
#include "takeoff/ui/frm_js_info.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QScreen>
#include <QTimer>

namespace takeoff_check_view_test {

using namespace filestest;
using platform::Value;
using takeoff::ui::Data_D9;

namespace {

class TakeoffCheckViewTest : public RoomProject {};

TEST_P(TakeoffCheckViewTest, MismatchDialogShowsTheCheckView)
{
    auto db = s_.openDatabase(QStringLiteral("Q80_部屋"));
    db->execute(QStringLiteral("INSERT INTO O_仕上ﾘｽﾄB1 (区分, キー１, 連番, 枝番, 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, "
                               "仕上ﾘｽﾄ部位ｺｰﾄﾞ, 仕上ﾘｽﾄ仕上ｺｰﾄﾞ, 仕上名称, 単位, 罫線指示) VALUES ('B1', 1, 0, 1, '001', "
                               "'0000000001', '001', '0000000001', 'ﾋﾞﾆﾙ床ｼｰﾄ', 'C', 1)"));
    db->execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ１ (区分, キー１, キー２, 連番, 階ｺｰﾄﾞ1, 部屋ＮＯ, 部屋名称, 仕上区分ｺｰﾄﾞ, "
                               "ＳＥＱＮＯ) VALUES ('D1', 3, 3, 3, ' 1', '   3', '会議室', 0, 0)"));
    // The room's item names the finish differently from the list.
    db->execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ９ (区分, 連番Ｄ１, キー１, キー２, キー３, 仕上部位ｺｰﾄﾞ, 仕上仕上ｺｰﾄﾞ, "
                               "仕上ﾘｽﾄｺｰﾄﾞ部位, 仕上ﾘｽﾄｺｰﾄﾞ仕上, 仕上名称, 増減式, 罫線指示, ＳＥＱＮＯ, 単位) "
                               "VALUES ('D9', 3, 3, 1, 1, '001', '0000000001', '001', '0000000001', '長尺ｼｰﾄ', '2*3', 1, 1, 'C')"));
    QPointer<MDI_data_main> shell = openShell();
    ASSERT_FALSE(shell.isNull());
    auto* screen = new Data_D9(shell->project(), shell);
    screen->setWindowFlag(Qt::Window);
    screen->setAttribute(Qt::WA_DeleteOnClose);
    screen->setFinishListLinks(wiring::takeoffFinishListLinks());
    screen->setCategory(0);
    takeoff::roomlist::RoomLocks(shell->project()).moveRoomLock(0, 3);
    screen->setTakenRoom(3, false);
    screen->DataS4_After(1);
    screen->Display();
    screen->room().ss.setText(8, 1, QStringLiteral("長尺ｼｰﾄ"));
    screen->room().changed = true;

    // Frm_JSInfo: 仕上表参照 first, then はい; the view: read, then 閉じる.
    QStringList seen, takeoffNames;
    QString listName, listCarried;
    int viewRows = 0;
    bool onScreen = false;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* view = qobject_cast<Data_D9S1View*>(w); view && view->isVisible()) {
                if (seen.contains(QStringLiteral("view")))
                    return;
                seen << QStringLiteral("view");
                // Centred on the screen and no larger than it.
                onScreen = view->screen()->availableGeometry().contains(view->frameGeometry());
                viewRows = view->takeoffGrid().lastDataRow();
                takeoffNames << view->takeoffGrid().text(8, 1);
                listName = view->listGrid().text(8, 1);
                listCarried = view->listGrid().text(24, 1);
                // The double click on the take-off line finds its list row.
                view->VD9SS_DblClick(1);
                listCarried += QString::number(view->listGrid().activeRow());
                QMetaObject::invokeMethod(view->Command1, &QPushButton::click, Qt::QueuedConnection);
                return;
            }
        }
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* js = qobject_cast<takeoff::ui::Frm_JSInfo*>(w); js && js->isVisible()) {
                if (!seen.contains(QStringLiteral("dialog"))) {
                    seen << QStringLiteral("dialog");
                    // Queued: the view's own loop runs outside this tick.
                    QMetaObject::invokeMethod(js->listButton(), &QPushButton::click, Qt::QueuedConnection);
                } else if (seen.contains(QStringLiteral("view"))) {
                    js->yesButton()->click();
                }
                return;
            }
    });
    timer.start(10);
    screen->commandButton(7).click(); // 仕上表 leaves the room first
    EXPECT_EQ(seen, (QStringList{"dialog", "view"})) << boxes().toStdString();
    EXPECT_EQ(viewRows, 1);
    EXPECT_TRUE(onScreen);
    EXPECT_EQ(takeoffNames, QStringList{QStringLiteral("長尺ｼｰﾄ")});
    EXPECT_EQ(listName, QStringLiteral("ﾋﾞﾆﾙ床ｼｰﾄ"));
    EXPECT_EQ(listCarried, QStringLiteral("00000000011"));
    // はい after the view: the list's lines replaced the room's.
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT 仕上名称 FROM O_仕上拾Ｄ９ WHERE キー１ = 3")).toDisplayText().trimmed(),
              QStringLiteral("ﾋﾞﾆﾙ床ｼｰﾄ"));
    if (screen->finishListWindow())
        screen->finishListWindow()->close();
    screen->close();
    timer.stop();
}

TEV_DB_TEST_SUITE(TakeoffCheckViewTest);

} // namespace

} // namespace takeoff_check_view_test
