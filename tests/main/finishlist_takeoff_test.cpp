// The finish list beside the take-off through the program's widgets: 仕上表
// opens it on the part of the take-off's line, 編集 disables the take-off
// and 参照 enables it again with the lock given back; the finish-code
// search from the take-off's menu lists the rooms and a double click moves
// the take-off to another room under its record lock.
#include "room_project_fixture.h"

#include "finishlist/ui/data_s1new.h"
#include "finishlist/ui/frm_shiage_cd_search.h"
#include "main/error_list_takeoff.h"
#include "main/finishlist_screens.h"
#include "main/takeoff_screens.h"
#include "shell/shell_commands.h"
#include "takeoff/roomlist/room_locks.h"
#include "takeoff/roomlist/room_store.h"
#include "types/ui/frm_type_estimation_main.h"
#include "takeoff/ui/data_d9.h"
#include "takeoff/ui/frm_js_info.h"

#include "masters/ui/picker_desk.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>

namespace finishlist_takeoff_test {

using namespace filestest;
using platform::Value;
using takeoff::ui::Data_D9;

namespace {

class FinishListTakeoffTest : public RoomProject {
protected:
    void SetUp() override
    {
        RoomProject::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        db_ = s_.openDatabase(QStringLiteral("Q80_部屋"));
        sys_ = s_.openDatabase(QString::fromUtf16(schema::kBasicInfoDatabase));
        db_->execute(QStringLiteral("INSERT INTO O_仕上ﾘｽﾄB1 (区分, キー１, 連番, 枝番, 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, "
                                    "仕上ﾘｽﾄ部位ｺｰﾄﾞ, 仕上ﾘｽﾄ仕上ｺｰﾄﾞ, 仕上名称, 単位, 罫線指示) VALUES ('B1', 1, 0, 1, '001', "
                                    "'0000000001', '001', '0000000001', 'ﾋﾞﾆﾙ床ｼｰﾄ', 'C', 1)"));
        for (long long key : {3, 4})
            room(key);
    }
    void TearDown() override
    {
        db_.reset();
        sys_.reset();
        RoomProject::TearDown();
    }
    // A room whose one line opens finish 001/1.
    void room(long long key)
    {
        db_->execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ１ (区分, キー１, キー２, 連番, 階ｺｰﾄﾞ1, 部屋ＮＯ, 部屋名称, 仕上区分ｺｰﾄﾞ, "
                                    "ＳＥＱＮＯ) VALUES ('D1', ?, ?, ?, ' 1', ?, '会議室', 0, 0)"),
                     {Value(key), Value(key), Value(key), Value(QString::number(key).rightJustified(4))});
        db_->execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ９ (区分, 連番Ｄ１, キー１, キー２, キー３, 仕上部位ｺｰﾄﾞ, 仕上仕上ｺｰﾄﾞ, "
                                    "仕上ﾘｽﾄｺｰﾄﾞ部位, 仕上ﾘｽﾄｺｰﾄﾞ仕上, 仕上名称, 増減式, 罫線指示, ＳＥＱＮＯ, 単位) "
                                    "VALUES ('D9', ?, ?, 1, 1, '001', '0000000001', '001', '0000000001', 'ﾋﾞﾆﾙ床ｼｰﾄ', '2*3', 1, 1, 'C')"),
                     {Value(key), Value(key)});
    }
    Data_D9* open(MDI_data_main& shell, long long key)
    {
        auto* screen = new Data_D9(shell.project(), &shell);
        screen->setWindowFlag(Qt::Window);
        screen->setAttribute(Qt::WA_DeleteOnClose);
        screen->setFinishListLinks(wiring::takeoffFinishListLinks());
        screen->setCategory(0);
        takeoff::roomlist::RoomLocks(shell.project()).moveRoomLock(0, key);
        screen->setTakenRoom(key, false);
        screen->DataS4_After(1);
        screen->Display();
        return screen;
    }
    QString login(long long key)
    {
        return db_->scalar(QStringLiteral("SELECT ＬＯＧＩＮ FROM O_仕上拾Ｄ１ WHERE キー１ = ?"), {Value(key)}).toDisplayText().trimmed();
    }
    long long locks58() { return sys_->scalar(QStringLiteral("SELECT COUNT(*) FROM 排他制御 WHERE 排他区分 = '58'")).toInt(); }

    std::unique_ptr<Connection> db_, sys_;
    // The fixture's lines differ from the list: leaving a room asks
    // Frm_JSInfo, answered はい (the list's lines replace the room's).
    struct JsInfoAnswer {
        QTimer timer;
        JsInfoAnswer()
        {
            QObject::connect(&timer, &QTimer::timeout, [] {
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (auto* js = qobject_cast<takeoff::ui::Frm_JSInfo*>(w); js && js->isVisible())
                        js->yesButton()->click();
            });
            timer.start(10);
        }
    } jsInfoAnswer_;
};

} // namespace

TEST_P(FinishListTakeoffTest, FinishListButtonEditAndReferenceAroundTheTakeoff)
{
    QPointer<MDI_data_main> shell = openShell();
    ASSERT_FALSE(shell.isNull());
    QPointer<Data_D9> takeoff = open(*shell, 3);
    // The specification window the take-off hands to its finish list.
    PickerDesk desk(shell->project().state());
    takeoff->setKikakuCalls(&desk);
    takeoff->room().ss.setActiveCell(1, 1);
    takeoff->commandButton(7).click();
    QPointer<Data_S1New> list = takeoff->finishListWindow();
    ASSERT_FALSE(list.isNull()) << boxes().toStdString();
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(list->engine().listBuiCode(), QStringLiteral("001"));
    EXPECT_TRUE(list->Option1[0]->isChecked());
    // 規格複数入力 opens the program's specification window on the list.
    const auto specWindow = [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QStringLiteral("Frm_Kikaku") && w->isVisible())
                return w;
        return static_cast<QWidget*>(nullptr);
    };
    ASSERT_TRUE(list->mnu_KikakuIn->isEnabled());
    list->mnu_KikakuIn->trigger();
    EXPECT_NE(specWindow(), nullptr);

    list->Option1_Click(1);
    EXPECT_TRUE(list->Option1[1]->isChecked()) << boxes().toStdString();
    EXPECT_FALSE(takeoff->isEnabled());
    EXPECT_EQ(locks58(), 1);
    // 仕上表追加 is refused while the list beside is edited.
    namespace ss = finishlist::layout::ss;
    platform::GridModel& g = takeoff->room().ss;
    g.setText(ss::BuiCode, 2, QStringLiteral("1"));
    g.setText(ss::SiageCode, 2, QStringLiteral("2"));
    g.setText(ss::ZairyoName, 2, QStringLiteral("ﾀｲﾙｶｰﾍﾟｯﾄ"));
    g.setActiveCell(ss::SiageCode, 2);
    EXPECT_FALSE(takeoff->registerFinish());
    EXPECT_TRUE(boxes().contains(QStringLiteral("仕上表の編集中はリストの追加はできません"))) << boxes().toStdString();
    list->Option1_Click(0);
    EXPECT_TRUE(list->Option1[0]->isChecked());
    EXPECT_TRUE(takeoff->isEnabled());
    EXPECT_EQ(locks58(), 0);
    EXPECT_EQ(specWindow(), nullptr); // the save closed it
    // Registered, the finish shows in the list beside at once.
    const auto listed = [&](const QString& name) {
        const platform::GridModel& lg = list->grid();
        for (int r = 1; r <= lg.lastDataRow(); ++r)
            for (int c = 1; c <= lg.maxCols(); ++c)
                if (lg.text(c, r).trimmed() == name)
                    return true;
        return false;
    };
    EXPECT_FALSE(listed(QStringLiteral("ﾀｲﾙｶｰﾍﾟｯﾄ")));
    g.setActiveCell(ss::SiageCode, 2);
    EXPECT_TRUE(takeoff->registerFinish()) << boxes().toStdString();
    EXPECT_TRUE(listed(QStringLiteral("ﾀｲﾙｶｰﾍﾟｯﾄ"))) << boxes().toStdString();
    // Active, the list's keys stand in the shell's status bar; closed, none.
    const auto hints = [&] {
        QStringList h;
        for (int i = 1; i <= 11; ++i)
            if (!shell->panel(i)->text().isEmpty())
                h << shell->panel(i)->text();
        return h.join(u' ');
    };
    list->activateWindow();
    QApplication::setActiveWindow(list);
    EXPECT_EQ(hints(), QString::fromUtf8("F1:ﾏｽﾀ参照 F4:区切り確認 F6:単価入力 F7:SEQ検索 F8:名称入力 F9:ｺｰﾄﾞ入力 F11:細目入力"));
    EXPECT_TRUE(list->close());
    EXPECT_EQ(hints(), QString());
    takeoff->close();
    EXPECT_TRUE(shell->close());
}

TEST_P(FinishListTakeoffTest, SearchFromTheTakeoffMovesItToAResultRoom)
{
    QPointer<MDI_data_main> shell = openShell();
    ASSERT_FALSE(shell.isNull());
    QPointer<Data_D9> takeoff = open(*shell, 3);
    ASSERT_EQ(login(3), s_.loginName);
    takeoff->openCodeSearch();
    auto* search = qobject_cast<Frm_ShiageCdSearch*>(shell->project().toolWindows().find(QStringLiteral("Frm_ShiageCdSearch")));
    ASSERT_NE(search, nullptr);
    ASSERT_EQ(search->cmbBuiCd->count(), 2);
    search->cmbBuiCd->setCurrentIndex(1);
    search->ShiageCd->setText(QStringLiteral("1"));
    search->cmdSearch->click();
    Frm_ShiageCdSearchRet* results = search->results();
    ASSERT_NE(results, nullptr) << boxes().toStdString();
    ASSERT_EQ(results->spdSearchResult->rowCount(), 2);
    EXPECT_FALSE(search->isVisible());
    results->rowDoubleClicked(1);
    EXPECT_EQ(takeoff->openRoomKey(), 4) << boxes().toStdString();
    EXPECT_EQ(login(4), s_.loginName);
    EXPECT_EQ(login(3), QString());
    // A room deleted since the search: the take-off keeps its room.
    db_->execute(QStringLiteral("DELETE FROM O_仕上拾Ｄ１ WHERE キー１ = 3"));
    results->rowDoubleClicked(0);
    EXPECT_EQ(takeoff->openRoomKey(), 4);
    EXPECT_TRUE(boxes().contains(QStringLiteral("選択した部屋は存在しません。"))) << boxes().toStdString();
    results->close();
    takeoff->close();
    shell->close();
}

// The shell's search with no take-off screen open: a finish room's row
// makes the screen and shows the room under its lock.
TEST_P(FinishListTakeoffTest, SearchFromTheShellOpensTheTakeoffOnAResultRoom)
{
    QPointer<MDI_data_main> shell = openShell();
    ASSERT_FALSE(shell.isNull());
    ASSERT_EQ(wiring::openTakeoff(*shell), nullptr);
    // The fitting-symbol replace stands aside for the search, and comes back
    // when the search closes.
    QPointer<QWidget> replace = new QWidget;
    replace->setObjectName(QStringLiteral("Frm_TateguAllReplace"));
    shell->project().toolWindows().add(replace->objectName(), replace);
    replace->show();
    shell->runCommand(shell::Cmd::ShiageCdSearch);
    EXPECT_FALSE(replace->isVisible());
    auto* search = qobject_cast<Frm_ShiageCdSearch*>(shell->project().toolWindows().find(QStringLiteral("Frm_ShiageCdSearch")));
    ASSERT_NE(search, nullptr);
    search->cmbBuiCd->setCurrentIndex(1);
    search->ShiageCd->setText(QStringLiteral("1"));
    search->cmdSearch->click();
    Frm_ShiageCdSearchRet* results = search->results();
    ASSERT_NE(results, nullptr) << boxes().toStdString();
    results->rowDoubleClicked(1);
    QPointer<Data_D9> takeoff = wiring::openTakeoff(*shell);
    ASSERT_FALSE(takeoff.isNull()) << boxes().toStdString();
    EXPECT_TRUE(takeoff->isVisible());
    EXPECT_EQ(takeoff->openRoomKey(), 4) << boxes().toStdString();
    EXPECT_EQ(login(4), s_.loginName);
    EXPECT_TRUE(results->isEnabled());
    results->close();
    EXPECT_TRUE(search->isVisible());
    search->close();
    EXPECT_TRUE(replace->isVisible());
    takeoff->close();
    shell->close();
}

// Type rooms: the search's double click on a type room opens the take-off
// screen as a type take-off (made when the shell has none) under the room's
// lock, the building type's link lock and the screen's "D2" row; moves stay
// refused while a finish take-off is shown and when another login holds the
// room; 他部屋参照 lists the type rooms; ﾀｲﾌﾟ一覧 closes the screen and frees
// every lock.
TEST_P(FinishListTakeoffTest, SearchOpensTypeRoomsUnderTheirLocks)
{
    for (long long key : {7, 8}) {
        db_->execute(QStringLiteral("INSERT INTO O_仕上拾D1TYPE (区分, キー１, キー２, 連番, 階ｺｰﾄﾞ1, 部屋ＮＯ, 部屋名称, "
                                    "仕上区分ｺｰﾄﾞ, ＳＥＱＮＯ) VALUES ('D1', ?, ?, ?, ' 1', ?, '住戸', 0, 0)"),
                     {Value(key), Value(key), Value(key), Value(QString::number(key).rightJustified(4))});
        db_->execute(QStringLiteral("INSERT INTO O_仕上拾D9TYPE (区分, 連番Ｄ１, キー１, キー２, キー３, 仕上部位ｺｰﾄﾞ, "
                                    "仕上仕上ｺｰﾄﾞ, 仕上ﾘｽﾄｺｰﾄﾞ部位, 仕上ﾘｽﾄｺｰﾄﾞ仕上, 仕上名称, 増減式, 罫線指示, ＳＥＱＮＯ, 単位) "
                                    "VALUES ('D9', ?, ?, 1, 1, '001', '0000000001', '001', '0000000001', 'ﾋﾞﾆﾙ床ｼｰﾄ', '2*3', 1, "
                                    "1, 'C')"),
                     {Value(key), Value(key)});
        db_->execute(QStringLiteral("INSERT INTO O_仕上TYPEﾘﾝｸ (区分, ﾀｲﾌﾟﾘﾝｸｷｰ, 仕上ﾘﾝｸｷｰ) VALUES ('A4', 50, ?)"), {Value(key)});
    }
    db_->execute(QStringLiteral("INSERT INTO O_建物ﾀｲﾌﾟA4 (区分, 連番, 枝番, ﾀｲﾌﾟｺｰﾄﾞ, ﾀｲﾌﾟﾘﾝｸｷｰ) VALUES ('A4', 1, 0, ' 1', 50)"));
    const auto typeLogin = [this](long long key) {
        return db_->scalar(QStringLiteral("SELECT ＬＯＧＩＮ FROM O_仕上拾D1TYPE WHERE キー１ = ?"), {Value(key)})
            .toDisplayText()
            .trimmed();
    };
    const auto a4Login = [this] {
        return db_->scalar(QStringLiteral("SELECT ＬＯＧＩＮ FROM O_建物ﾀｲﾌﾟA4 WHERE ﾀｲﾌﾟﾘﾝｸｷｰ = 50")).toDisplayText().trimmed();
    };
    const auto screenLocks = [this](const char* code) {
        return sys_->scalar(QStringLiteral("SELECT COUNT(*) FROM 排他制御 WHERE 排他区分 = ?"), {Value(QString::fromLatin1(code))})
            .toInt();
    };

    QPointer<MDI_data_main> shell = openShell();
    ASSERT_FALSE(shell.isNull());
    shell->runCommand(shell::Cmd::ShiageCdSearch);
    auto* search = qobject_cast<Frm_ShiageCdSearch*>(shell->project().toolWindows().find(QStringLiteral("Frm_ShiageCdSearch")));
    ASSERT_NE(search, nullptr) << boxes().toStdString();
    search->cmbBuiCd->setCurrentIndex(1);
    search->ShiageCd->setText(QStringLiteral("1"));
    search->cmdSearch->click();
    Frm_ShiageCdSearchRet* results = search->results();
    ASSERT_NE(results, nullptr) << boxes().toStdString();
    // The finish rooms 3 and 4, then the type rooms 7 and 8.
    ASSERT_EQ(results->spdSearchResult->rowCount(), 4);

    // A finish take-off shown keeps the type rooms out.
    QPointer<Data_D9> finish = open(*shell, 3);
    results->rowDoubleClicked(2);
    EXPECT_TRUE(boxes().contains(QStringLiteral("仕上拾い表示中はﾀｲﾌﾟ拾いに移動できません。"))) << boxes().toStdString();
    EXPECT_EQ(finish->openRoomKey(), 3);
    EXPECT_EQ(typeLogin(7), QString());
    finish->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(finish.isNull());
    ASSERT_EQ(screenLocks("17"), 0);

    results->rowDoubleClicked(2);
    QPointer<Data_D9> type = shell->findChild<Data_D9*>();
    ASSERT_FALSE(type.isNull()) << boxes().toStdString();
    EXPECT_TRUE(type->isVisible());
    EXPECT_EQ(type->takeoffKind(), 2);
    EXPECT_EQ(type->openRoomKey(), 7);
    EXPECT_EQ(typeLogin(7), s_.loginName);
    EXPECT_EQ(a4Login(), s_.loginName);
    EXPECT_EQ(screenLocks("D2"), 1);
    EXPECT_EQ(screenLocks("17"), 0);
    EXPECT_FALSE(type->commandButton(2).isVisible());
    EXPECT_FALSE(type->commandButton(3).isVisible());
    EXPECT_EQ(type->commandButton(6).text(), QStringLiteral("ﾀｲﾌﾟ一覧"));

    results->rowDoubleClicked(3);
    EXPECT_EQ(type->openRoomKey(), 8) << boxes().toStdString();
    EXPECT_EQ(typeLogin(8), s_.loginName);
    EXPECT_EQ(typeLogin(7), QString());
    EXPECT_EQ(a4Login(), s_.loginName);

    // Another login holds room 7: the open room stays open and locked.
    db_->execute(QStringLiteral("UPDATE O_仕上拾D1TYPE SET ＬＯＧＩＮ = 'other', 排他区分 = '1' WHERE キー１ = 7"));
    results->rowDoubleClicked(2);
    EXPECT_TRUE(boxes().contains(QStringLiteral("「 other 」 が編集中です。"))) << boxes().toStdString();
    EXPECT_EQ(type->openRoomKey(), 8);
    EXPECT_EQ(typeLogin(8), s_.loginName);
    EXPECT_EQ(typeLogin(7), QStringLiteral("other"));

    // 他部屋参照 of a type room: the type take-off of the project, read only;
    // the open room keeps its lock.
    type->commandButton(9).click();
    auto* other = shell->window()->findChild<types::ui::frmTypeEstimationMain*>(QStringLiteral("frmTypeEstimationMain_Sansho"));
    ASSERT_NE(other, nullptr) << boxes().toStdString();
    EXPECT_TRUE(other->isReference());
    EXPECT_EQ(typeLogin(8), s_.loginName);
    other->close();

    // ﾀｲﾌﾟ一覧 leaves the room by closing the screen: every lock goes.
    type->commandButton(6).click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(type.isNull()) << boxes().toStdString();
    EXPECT_EQ(typeLogin(8), QString());
    EXPECT_EQ(a4Login(), QString());
    EXPECT_EQ(screenLocks("D2"), 0);
    EXPECT_EQ(typeLogin(7), QStringLiteral("other"));

    // The room error list's jump opens a type room the same way.
    db_->execute(QStringLiteral("UPDATE O_仕上拾D1TYPE SET ＬＯＧＩＮ = NULL, 排他区分 = '0' WHERE キー１ = 7"));
    wiring::TakeoffScreens screens(nullptr, nullptr);
    wiring::TakeoffRoomJump jump(*shell, &screens);
    takeoff::screen::RoomErrorRow row;
    row.key = QStringLiteral("7");
    row.typeFlag = 2;
    row.typeCd = QStringLiteral(" 1");
    jump.jumpToRoom(row);
    QPointer<Data_D9> jumped = shell->findChild<Data_D9*>();
    ASSERT_FALSE(jumped.isNull()) << boxes().toStdString();
    EXPECT_EQ(jumped->takeoffKind(), 2);
    EXPECT_EQ(jumped->openRoomKey(), 7);
    EXPECT_EQ(typeLogin(7), s_.loginName);
    EXPECT_EQ(a4Login(), s_.loginName);
    jumped->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(typeLogin(7), QString());
    EXPECT_EQ(screenLocks("D2"), 0);
    results->close();
    shell->close();
}

TEV_DB_TEST_SUITE(FinishListTakeoffTest);

} // namespace finishlist_takeoff_test
