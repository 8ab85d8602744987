// 木材拾い through the program's wiring: the room list opens from the
// shell's button, rooms are typed in 編集 and written when it is left, 移動
// opens a room in the timber screen, lines typed there show their totals and
// are saved when the screen closes; another login's list edit and held room
// are refused by name; the error list's jump opens a room at its line; the
// loss rates are set from the shell's menu.
#include "room_project_fixture.h"

#include "main/timber_screens.h"
#include "app/name_kinds.h"
#include "app/schema/databases.h"
#include "masters/pickers/picker_state.h"
#include "masters/pickers/transfer.h"
#include "masters/ui/picker_desk.h"
#include "platform/grid/gridmodel.h"
#include "platform/ui/gridview.h"
#include "app/open_project.h"
#include "common/ui/inp_seqno.h"
#include "finishlist/ui/data_b1sai.h"
#include "timber/ui/data_e9_toso.h"
#include "timber/ui/data_e9new.h"
#include "timber/ui/data_s6.h"
#include "timber/ui/frm_loss.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <map>

namespace timber_screens_test {

using namespace filestest;
using timber::ui::Data_E9NEW;
using timber::ui::Data_S6;
namespace mb = platform::mb;

namespace {

// The pickers as the timber screen asks for them: what it opened.
class TimberPickerCallsProbe : public pickers::PickerCalls {
public:
    void setCallingScreen(QObject* screen, pickers::PickReceiver* receiver) override
    {
        receiver_ = receiver;
        state_.setCaller(screen, receiver);
    }
    void setPickContext(pickers::PickSource, const QString&, const QString& kamoku) override { kamoku_ = kamoku; }
    void open(int kind, int source) override { opened << QStringLiteral("%1/%2").arg(kind).arg(source); }
    void unload(const QString&) override {}
    pickers::PickReceiver* receiver_ = nullptr;
    pickers::PickerState state_; // where the picks of a picker window go
    QString kamoku_;
    QStringList opened;
};

class TimberScreensTest : public RoomProject {
protected:
    // Runs `step` on the modal window of type W that `open` shows.
    template <class W>
    bool withDialog(const std::function<void()>& open, const std::function<void(W&)>& step)
    {
        bool shown = false;
        QTimer::singleShot(0, [&] {
            if (auto* w = qobject_cast<W*>(QApplication::activeModalWidget())) {
                shown = true;
                step(*w);
                if (w->isVisible())
                    w->done(0);
            }
        });
        open();
        QCoreApplication::processEvents();
        return shown;
    }
    // Room 101 of the interior list with `lines` lines of 杉 (45 × 90 × 300 when `sized`).
    long long saveSugiRoom(MDI_data_main& shell, int lines, int classCode = 0, bool sized = false)
    {
        timber::Room room;
        room.roomNo = QStringLiteral("101");
        room.classCode = classCode;
        std::vector<timber::Line> ls(static_cast<size_t>(lines));
        for (auto& l : ls) {
            l.materialName = QStringLiteral("杉");
            if (sized) {
                l.tate = QStringLiteral("45");
                l.yoko = QStringLiteral("90");
                l.length = QStringLiteral("300");
            }
        }
        return timber::SaveRoom(shell.project().connection(), room, timber::ListKind::Interior, ls, QStringLiteral("140"));
    }
    QStringList project(const QString& sql)
    {
        auto c = s_.openDatabase(QStringLiteral("Q80_部屋"));
        QStringList out;
        auto rs = c->query(sql);
        for (; !rs->eof(); rs->moveNext()) {
            QStringList r;
            for (int i = 0; i < rs->fieldCount(); ++i)
                r << rs->value(i).toDisplayText().trimmed();
            out << r.join(u'|');
        }
        return out;
    }
    QStringList locks()
    {
        QStringList out;
        auto rs = sys_->query(QStringLiteral("SELECT ユーザー名, 排他区分 FROM 排他制御 WHERE 工事名称 = 'Q80_部屋' AND 排他区分 <> '99' ORDER BY 登録順"));
        for (; !rs->eof(); rs->moveNext())
            out << rs->value(0).toDisplayText().trimmed() + u'|' + rs->value(1).toDisplayText().trimmed();
        return out;
    }
};

} // namespace

TEST_P(TimberScreensTest, ListRoomLinesAndLocksThroughTheShell)
{
    QPointer<MDI_data_main> shell = openShell();
    ASSERT_FALSE(shell.isNull());
    ASSERT_TRUE(shell->button(QStringLiteral("Com_H6"))->isEnabled());
    // 編集: two rooms typed; leaving 編集 writes them; 移動 on the first.
    ASSERT_TRUE(withDialog<Data_S6>([&] { shell->button(QStringLiteral("Com_H6"))->click(); },
                                    [&](Data_S6& list) {
                                        EXPECT_EQ(list.windowTitle(), QStringLiteral("木材部屋一覧"));
                                        list.findChild<QAbstractButton*>(QStringLiteral("Option1_1"))->click();
                                        ASSERT_TRUE(list.editMode()) << boxes().toStdString();
                                        EXPECT_EQ(locks(), QStringList({"田中|19", "田中|18"}));
                                        // Typed out of order; 部屋並び替え puts 101 first.
                                        list.grid().setText(4, 1, QStringLiteral("102"));
                                        list.grid().setText(4, 2, QStringLiteral("101"));
                                        list.grid().setText(5, 2, QStringLiteral("事務室"));
                                        messages_->answer(mb::OK);
                                        EXPECT_TRUE(list.sortRooms());
                                        EXPECT_EQ(list.grid().text(4, 1), QStringLiteral("101"));
                                        EXPECT_EQ(list.grid().text(5, 1), QStringLiteral("事務室"));
                                        list.findChild<QAbstractButton*>(QStringLiteral("Option1_0"))->click();
                                        ASSERT_FALSE(list.editMode()) << boxes().toStdString();
                                        list.grid().setActiveCell(4, 1);
                                        list.jump();
                                    }))
        << boxes().toStdString();
    EXPECT_EQ(project(QStringLiteral("SELECT キー１, キー２, 部屋NO, 部屋名称, ＬＯＧＩＮ FROM O_木材拾E1 ORDER BY キー２")),
              QStringList({"1|1|101|事務室|田中", "2|2|102||"}));
    Data_E9NEW* screen = Data_E9NEW::ofShell(*shell, shell->project(), false);
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->isVisible());
    EXPECT_EQ(screen->header().text(4, 1), QStringLiteral("101"));
    // Its menus in the shell's bar, the shell's own 木材拾い off; what is
    // typed next goes to the header's first cell.
    QCoreApplication::processEvents();
    EXPECT_TRUE(shell->shellMenuBar()->actions().contains(screen->editMenu()->menuAction()));
    EXPECT_FALSE(shell->button(QStringLiteral("Com_H6"))->isEnabled());
    EXPECT_FALSE(screen->lineGridActive());
    EXPECT_EQ(std::pair(screen->header().activeCol(), screen->header().activeRow()), std::pair(1, 1));

    // A line typed: its totals as the screen shows them.
    platform::GridModel& g = screen->lines();
    screen->lineView()->moveActiveCell(Data_E9NEW::cMatName, 1);
    g.setText(Data_E9NEW::cMatName, 1, QStringLiteral("杉"));
    g.setText(Data_E9NEW::cTate, 1, QStringLiteral("45"));
    g.setText(Data_E9NEW::cYoko, 1, QStringLiteral("90"));
    g.setText(Data_E9NEW::cLength, 1, QStringLiteral("300"));
    emit screen->lineView()->cellChanged(Data_E9NEW::cLength, 1);
    EXPECT_EQ(g.text(Data_E9NEW::cLengthTotal, 1), QStringLiteral("3.00"));
    EXPECT_EQ(g.text(Data_E9NEW::cVolume, 1), QStringLiteral("0.0122"));

    // The extra specification lines as Frm_Kikaku reads and writes them.
    g.setText(Data_E9NEW::cSpecName, 1, QStringLiteral("特一等"));
    pickers::kikaku::Lines spec = screen->kikakuLines(1);
    spec[0] = {QStringLiteral("1001"), QStringLiteral("無節")};
    screen->kikakuWriteLines(1, spec);
    EXPECT_EQ(screen->kikakuBoxes(1).specName, QStringLiteral("特一等"));
    EXPECT_EQ(screen->kikakuLines(1)[0].name, QStringLiteral("無節"));

    // 次部屋 saves the room and takes the next one.
    screen->findChild<QAbstractButton*>(QStringLiteral("ComNext"))->click();
    EXPECT_EQ(screen->currentKey(), 2);
    EXPECT_EQ(project(QStringLiteral("SELECT キー１, キー２, 木材材料名称, 木材寸法縦, 長さ計, 材積 FROM O_木材拾E9")),
              QStringList({"1|1|杉|45|3|0.0122"}));
    EXPECT_EQ(project(QStringLiteral("SELECT キー２, 規格名称２, 規格コード２ FROM O_木材拾E91")), QStringList({"1|無節|001001"}));
    EXPECT_EQ(project(QStringLiteral("SELECT キー１, ＬＯＧＩＮ FROM O_木材拾E1 ORDER BY キー１")), QStringList({"1|", "2|田中"}));

    // Another login edits the list: 編集 and 移動 name it; a room it holds is refused.
    sys_->execute(QStringLiteral("INSERT INTO 排他制御 (ユーザー名, 工事名称, 排他区分) VALUES ('佐藤', 'Q80_部屋', '18')"));
    messages_->clear();
    withDialog<Data_S6>([&] { screen->showList(); },
                        [&](Data_S6& list) {
                            EXPECT_FALSE(list.setEditMode(true));
                            list.jump();
                            EXPECT_FALSE(list.moved());
                        });
    ASSERT_EQ(messages_->calls().size(), 2u) << boxes().toStdString();
    EXPECT_EQ(messages_->calls()[0].text, QStringLiteral("「 佐藤 」 が一覧編集中です。"));
    EXPECT_EQ(messages_->calls()[1].text, QStringLiteral("「 佐藤 」 が一覧編集中です。"));
    sys_->execute(QStringLiteral("DELETE FROM 排他制御 WHERE ユーザー名 = '佐藤'"));
    auto c = s_.openDatabase(QStringLiteral("Q80_部屋"));
    c->execute(QStringLiteral("UPDATE O_木材拾E1 SET ＬＯＧＩＮ = '佐藤', 排他区分 = '1' WHERE キー１ = 1"));
    messages_->clear();
    EXPECT_FALSE(screen->openRoom(1, timber::ListKind::Interior));
    ASSERT_FALSE(messages_->calls().empty());
    EXPECT_EQ(messages_->calls().back().text, QStringLiteral("「 佐藤 」 が編集中です。"));
    c->execute(QStringLiteral("UPDATE O_木材拾E1 SET ＬＯＧＩＮ = '', 排他区分 = '0' WHERE キー１ = 1"));

    // The error list's jump: the line of SEQNO 7 in room 1.
    c->execute(QStringLiteral("UPDATE O_木材拾E9 SET SEQNO = 7 WHERE キー１ = 1"));
    EXPECT_TRUE(wiring::jumpToTimber(*shell, shell->project(), QStringLiteral("7")));
    EXPECT_EQ(screen->currentKey(), 1);
    EXPECT_EQ(g.activeRow(), 1);
    EXPECT_FALSE(wiring::jumpToTimber(*shell, shell->project(), QStringLiteral("70")));

    // Closing the screen frees the room and the screen's lock.
    qobject_cast<QMdiSubWindow*>(screen->parentWidget())->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Data_E9NEW::ofShell(*shell, shell->project(), false), nullptr);
    EXPECT_EQ(locks(), QStringList());
    EXPECT_EQ(project(QStringLiteral("SELECT ＬＯＧＩＮ FROM O_木材拾E1 WHERE キー１ = 1")), QStringList({""}));
}

// An exterior or miscellaneous room opened in the screen, from the list or
// by the error list's jump, stays in its list: the screen keeps the room's
// kind, 次部屋 walks that list, and its save keeps "GG" / "ZZ".
TEST_P(TimberScreensTest, ExteriorAndMiscRoomsKeepTheirListWhenOpenedAndSaved)
{
    QPointer<MDI_data_main> shell = openShell();
    ASSERT_FALSE(shell.isNull());
    auto c = s_.openDatabase(QStringLiteral("Q80_部屋"));
    std::map<timber::ListKind, std::vector<long long>> keys;
    for (const auto& [kind, no] : {std::pair{timber::ListKind::Exterior, "901"}, {timber::ListKind::Exterior, "902"},
                                   {timber::ListKind::Misc, "903"}}) {
        timber::Room room;
        room.roomNo = QString::fromLatin1(no);
        std::vector<timber::Line> ls(1);
        ls[0].materialName = QStringLiteral("杉");
        keys[kind].push_back(timber::SaveRoom(*c, room, kind, ls, QStringLiteral("140")));
        EXPECT_EQ(room.kind, kind);
    }
    c->execute(QStringLiteral("UPDATE O_木材拾E9 SET SEQNO = 40 + キー１"));
    const auto floors = [&] {
        return project(QStringLiteral("SELECT 部屋NO, 階ｺｰﾄﾞ1 FROM O_木材拾E1 ORDER BY キー１"));
    };
    const QStringList stored{"901|GG", "902|GG", "903|ZZ"};
    ASSERT_EQ(floors(), stored);

    Data_E9NEW* screen = Data_E9NEW::ofShell(*shell, shell->project(), true);
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(screen->openRoom(keys[timber::ListKind::Exterior][0], timber::ListKind::Exterior));
    EXPECT_EQ(screen->listKind(), timber::ListKind::Exterior);
    screen->lines().setText(Data_E9NEW::cLength, 1, QStringLiteral("300"));
    screen->findChild<QAbstractButton*>(QStringLiteral("ComNext"))->click();
    EXPECT_EQ(screen->currentKey(), keys[timber::ListKind::Exterior][1]) << boxes().toStdString();
    EXPECT_EQ(screen->listKind(), timber::ListKind::Exterior);
    EXPECT_EQ(floors(), stored);
    EXPECT_EQ(project(QStringLiteral("SELECT 木材寸法長 FROM O_木材拾E9 WHERE キー１ = %1").arg(keys[timber::ListKind::Exterior][0])),
              QStringList({"300"}));

    // The error list's jump onto the miscellaneous room's line.
    const long long misc = keys[timber::ListKind::Misc][0];
    EXPECT_TRUE(wiring::jumpToTimber(*shell, shell->project(), QString::number(40 + misc)));
    EXPECT_EQ(screen->currentKey(), misc);
    EXPECT_EQ(screen->listKind(), timber::ListKind::Misc);
    screen->lines().setText(Data_E9NEW::cLength, 1, QStringLiteral("200"));
    EXPECT_EQ(screen->save(), 0) << boxes().toStdString();
    EXPECT_EQ(screen->listKind(), timber::ListKind::Misc);
    EXPECT_EQ(floors(), stored);
    qobject_cast<QMdiSubWindow*>(screen->parentWidget())->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(floors(), stored);
}

TEST_P(TimberScreensTest, LossRatesFromTheShell)
{
    auto units = s_.openDatabase(QStringLiteral("Q80_単位ﾏｽﾀｰ"));
    units->execute(QStringLiteral("DELETE FROM 単位ﾏｽﾀｰ WHERE 単位ｺｰﾄﾞ = '1'"));
    units->execute(QStringLiteral("INSERT INTO 単位ﾏｽﾀｰ (単位ｺｰﾄﾞ, 単位名称) VALUES ('1', 'ｍ')"));
    units.reset();
    QPointer<MDI_data_main> shell = openShell();
    ASSERT_FALSE(shell.isNull());
    QAction* item = shell->action(QStringLiteral("mnu_Loss"));
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->isEnabled());
    ASSERT_TRUE(withDialog<timber::ui::Frm_Loss>([&] { item->trigger(); },
                                                 [&](timber::ui::Frm_Loss& w) {
                                                     EXPECT_EQ(w.windowTitle(), QStringLiteral("木材ロス率設定"));
                                                     EXPECT_EQ(locks(), QStringList({"田中|12"}));
                                                     for (int row = 1; row <= 36; ++row)
                                                         if (!w.grid().text(2, row).isEmpty()) {
                                                             w.grid().setText(3, row, QStringLiteral("5"));
                                                             break;
                                                         }
                                                     w.findChild<QAbstractButton*>(QStringLiteral("Command1"))->click();
                                                 }))
        << boxes().toStdString();
    EXPECT_EQ(locks(), QStringList());
    const QStringList rates = project(QStringLiteral("SELECT ロス率 FROM ロス率 WHERE ロス率 <> 0"));
    EXPECT_EQ(rates, QStringList({"5"}));
}

// The list's keys copy and insert whole rooms in 参照 and its マスタ参照
// puts a room name into the row in 編集; its 細目ｺﾋﾟｰ runs under "18" and is
// refused while the list is edited (this login named); the error list
// stands aside while the list shows.
TEST_P(TimberScreensTest, ListCommandsDetailCopyAndTheErrorListStandsAside)
{
    QPointer<MDI_data_main> shell = openShell();
    ASSERT_FALSE(shell.isNull());
    saveSugiRoom(*shell, 1);
    TimberPickerCallsProbe probe;
    QWidget errors;
    errors.setObjectName(QStringLiteral("Frm_ErrorList"));
    shell->project().toolWindows().add(QStringLiteral("Frm_ErrorList"), &errors);
    errors.show();
    Data_E9NEW* screen = Data_E9NEW::ofShell(*shell, shell->project(), true);
    ASSERT_NE(screen, nullptr);
    screen->setPickerCalls(&probe);
    bool dialogShown = false;
    QStringList during;
    ASSERT_TRUE(withDialog<Data_S6>([&] { screen->showList(); },
                                    [&](Data_S6& list) {
                                        EXPECT_FALSE(errors.isVisible());
                                        // Ctrl+C on the room, Ctrl+I on the empty row below: a second room.
                                        list.grid().setActiveCell(4, 1);
                                        list.grid().setSelection(platform::CellRange::rows(1, 1));
                                        QTest::keyClick(list.findChild<platform::GridView*>(QStringLiteral("SS")), Qt::Key_C,
                                                        Qt::ControlModifier);
                                        list.grid().setActiveCell(4, 2);
                                        list.grid().setSelection(platform::CellRange::rows(2, 2));
                                        QTest::keyClick(list.findChild<platform::GridView*>(QStringLiteral("SS")), Qt::Key_I,
                                                        Qt::ControlModifier);
                                        EXPECT_EQ(project(QStringLiteral("SELECT 部屋NO, COUNT(*) FROM O_木材拾E1 GROUP BY 部屋NO")),
                                                  QStringList({"101|2"}));
                                        EXPECT_EQ(project(QStringLiteral("SELECT COUNT(*) FROM O_木材拾E9")), QStringList({"2"}));
                                        // 編集: F1 on the room name of row 2 opens the room-name picker.
                                        list.findChild<QAbstractButton*>(QStringLiteral("Option1_1"))->click();
                                        ASSERT_TRUE(list.editMode());
                                        auto* ss = list.findChild<platform::GridView*>(QStringLiteral("SS"));
                                        ss->setFocus();
                                        list.grid().setActiveCell(5, 2);
                                        QTest::keyClick(ss, Qt::Key_F1);
                                        ASSERT_EQ(probe.opened, QStringList({QStringLiteral("7/%1").arg(pickers::kOpenAdditions)}));
                                        // The floor code takes digits, B and P ("b" typed is B); a
                                        // paste of a text it refuses is refused as typing it is.
                                        list.grid().setActiveCell(2, 2);
                                        // Each key to the cell's open editor, as typing sends it.
                                        for (const char ch : {'x', 'b', '1'})
                                            QTest::keyClick(ss->editorWidget() ? ss->editorWidget() : static_cast<QWidget*>(ss), ch);
                                        QTest::keyClick(ss, Qt::Key_Return);
                                        EXPECT_EQ(list.grid().text(2, 2), QStringLiteral("B1"));
                                        list.grid().setActiveCell(4, 2);
                                        list.grid().setSelection(platform::CellRange(4, 2));
                                        QApplication::clipboard()->setText(QStringLiteral("２０１"));
                                        list.editCommand(5);
                                        EXPECT_EQ(list.grid().text(4, 2), QStringLiteral("101"));
                                        QApplication::clipboard()->setText(QStringLiteral("205"));
                                        list.editCommand(5);
                                        EXPECT_EQ(list.grid().text(4, 2), QStringLiteral("205"));
                                        pickers::PickerState state;
                                        state.setCaller(&list, &list);
                                        pickers::Pick heya;
                                        heya.pickKind = 7;
                                        heya.code = QStringLiteral("  4");
                                        heya.name = QStringLiteral("倉庫");
                                        pickers::Func_name::Sansyou_Set(state, heya);
                                        EXPECT_EQ(list.grid().text(5, 2), QStringLiteral("倉庫"));
                                        list.findChild<QAbstractButton*>(QStringLiteral("Option1_0"))->click();
                                        ASSERT_FALSE(list.editMode()) << boxes().toStdString();
                                        EXPECT_EQ(project(QStringLiteral("SELECT 部屋名称, 部屋名称ｺｰﾄﾞ FROM O_木材拾E1 ORDER BY キー２")),
                                                  QStringList({"|", "倉庫|4"}));
                                        QTimer::singleShot(0, [&] {
                                            if (auto* d = qobject_cast<Data_B1Sai*>(QApplication::activeModalWidget())) {
                                                dialogShown = true;
                                                during = locks();
                                                d->reject();
                                            }
                                        });
                                        list.copyDetailCodes();
                                        list.findChild<QAbstractButton*>(QStringLiteral("Option1_1"))->click();
                                        ASSERT_TRUE(list.editMode());
                                        messages_->clear();
                                        list.copyDetailCodes();
                                        ASSERT_EQ(messages_->calls().size(), 1u) << boxes().toStdString();
                                        EXPECT_EQ(messages_->calls()[0].text, QStringLiteral("「 田中 」 が一覧編集中です。"));
                                        list.findChild<QAbstractButton*>(QStringLiteral("Option1_0"))->click();
                                    }))
        << boxes().toStdString();
    EXPECT_TRUE(dialogShown);
    EXPECT_EQ(during, QStringList({"田中|19", "田中|18"}));
    EXPECT_TRUE(errors.isVisible());
    EXPECT_EQ(locks(), QStringList());
    shell->project().toolWindows().add(QStringLiteral("Frm_ErrorList"), nullptr);
    screen->setPickerCalls(nullptr);
}

// 前部屋 and 次部屋 follow the place of the room in its list; 部屋削除 asks,
// then shows the next room nobody else has open, or a new room.
TEST_P(TimberScreensTest, RoomButtonsFollowTheListAndDeletionShowsTheNextRoom)
{
    QPointer<MDI_data_main> shell = openShell();
    ASSERT_FALSE(shell.isNull());
    {
        // The first room's class 5 is offered and shown with its name.
        platform::db::Connection& c = shell->project().connection();
        c.execute(QStringLiteral("UPDATE オプションＶ４ SET V4_Opt_内部仕上区分集計 = '1'"));
        c.execute(QStringLiteral("DELETE FROM O_概要２ WHERE 仕上区分コード = 5"));
        c.execute(QStringLiteral("INSERT INTO O_概要２ (区分, 仕上区分コード, 仕上区分名称, SEQNO) VALUES ('A2', 5, '木部', 5)"));
    }
    const long long first = saveSugiRoom(*shell, 1, 5), second = saveSugiRoom(*shell, 1), third = saveSugiRoom(*shell, 1);
    Data_E9NEW* screen = Data_E9NEW::ofShell(*shell, shell->project(), true);
    ASSERT_NE(screen, nullptr);
    const auto button = [&](const char* name) { return screen->findChild<QAbstractButton*>(QString::fromUtf8(name)); };
    const auto states = [&] {
        return std::pair(button("ComBack")->isEnabled(), button("ComNext")->isEnabled());
    };
    ASSERT_TRUE(screen->openRoom(first, timber::ListKind::Interior)) << boxes().toStdString();
    EXPECT_EQ(states(), std::pair(false, true));
    // The header takes digits in the room number, and B or P in a floor.
    {
        platform::GridView* hv = screen->findChild<platform::GridView*>(QStringLiteral("vaSpread2"));
        for (const auto& [col, typed, shown] : {std::tuple{4, "1a2", "12"}, {2, "b1", "B1"}, {2, "x3", "3"}}) {
            hv->stopEdit();
            screen->header().setText(col, 1, QString());
            screen->header().setActiveCell(col, 1);
            hv->setFocus();
            for (const char* ch = typed; *ch; ++ch)
                QTest::keyClick(hv->isEditing() && hv->editorWidget() ? hv->editorWidget() : static_cast<QWidget*>(hv), *ch);
            hv->stopEdit();
            EXPECT_EQ(screen->header().text(col, 1), QString::fromUtf8(shown)) << typed;
        }
        screen->header().setText(4, 1, QStringLiteral("101"));
        screen->header().setText(2, 1, QString());
        // The unit code of a line: a digit or a letter, made a capital.
        platform::GridView* lv = screen->lineView();
        screen->setCodeDisplay(true);
        lv->stopEdit();
        screen->lines().setActiveCell(Data_E9NEW::cUnit, 5);
        lv->setFocus();
        for (char ch : {'#', 'a'})
            QTest::keyClick(lv->isEditing() && lv->editorWidget() ? lv->editorWidget() : static_cast<QWidget*>(lv), ch);
        lv->stopEdit();
        EXPECT_EQ(screen->lines().text(Data_E9NEW::cUnit, 5), QStringLiteral("A"));
        screen->lines().setText(Data_E9NEW::cUnit, 5, QString());
        screen->setCodeDisplay(false);
    }
    EXPECT_EQ(screen->header().text(1, 1), QStringLiteral("  5 木部"));
    button("ComNext")->click();
    EXPECT_EQ(screen->currentKey(), second);
    EXPECT_EQ(states(), std::pair(true, true));
    // The move saved the first room with its class.
    EXPECT_EQ(project(QStringLiteral("SELECT 仕上区分ｺｰﾄﾞ FROM O_木材拾E1 WHERE キー１ = %1").arg(first)), QStringList({"5"}));
    button("ComNext")->click();
    EXPECT_EQ(screen->currentKey(), third);
    EXPECT_EQ(states(), std::pair(true, false));

    // The second room deleted: the third, after it, is shown; another
    // login's third room leaves the first.
    ASSERT_TRUE(screen->openRoom(second, timber::ListKind::Interior));
    auto c = s_.openDatabase(QStringLiteral("Q80_部屋"));
    c->execute(QStringLiteral("UPDATE O_木材拾E1 SET ＬＯＧＩＮ = '佐藤', 排他区分 = '1' WHERE キー１ = ?"), {platform::Value(third)});
    messages_->clear();
    messages_->answer(mb::Yes);
    button("ComDel")->click();
    ASSERT_EQ(messages_->calls().size(), 1u) << boxes().toStdString();
    EXPECT_EQ(messages_->calls()[0].text, QStringLiteral("この部屋データを削除してよろしいですか"));
    EXPECT_EQ(screen->currentKey(), first);
    EXPECT_EQ(project(QStringLiteral("SELECT COUNT(*) FROM O_木材拾E1")), QStringList({"2"}));
    c->execute(QStringLiteral("UPDATE O_木材拾E1 SET ＬＯＧＩＮ = '', 排他区分 = '0' WHERE キー１ = ?"), {platform::Value(third)});
    c->execute(QStringLiteral("DELETE FROM O_木材拾E1 WHERE キー１ = ?"), {platform::Value(third)});
    // The only room deleted: a new room, with nowhere to move.
    messages_->answer(mb::Yes);
    button("ComDel")->click();
    EXPECT_EQ(screen->currentKey(), 0);
    EXPECT_EQ(states(), std::pair(false, false));
    EXPECT_EQ(project(QStringLiteral("SELECT COUNT(*) FROM O_木材拾E1")), QStringList({"0"}));
}

// The room list's menus and the deletion of rooms: a room another login
// has open is not deleted; the room the take-off screen shows may be, and
// the list is then left by 移動 only.
TEST_P(TimberScreensTest, ListMenusAndRoomDeletion)
{
    QPointer<MDI_data_main> shell = openShell();
    ASSERT_FALSE(shell.isNull());
    const long long shown = saveSugiRoom(*shell, 1);
    const long long other = saveSugiRoom(*shell, 1);
    Data_S6 list(shell->project(), timber::ListKind::Interior, shown, shell);
    QMenu* edit = list.findChild<QMenu*>(QStringLiteral("mnu_Edit"));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->title(), QStringLiteral("編集(&E)"));
    const auto item = [&](const char* name) { return list.findChild<QAction*>(QString::fromUtf8(name)); };
    emit edit->aboutToShow();
    EXPECT_FALSE(item("mnu_Edit_Child_5")->isVisible()); // 貼り付け: edit mode only
    EXPECT_EQ(item("mnu_Edit_Child_9")->text(), QStringLiteral("行削除(&D)"));
    EXPECT_EQ(item("mnu_Edit_Child_9")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_D));
    EXPECT_FALSE(item("mnu_Edit_RoomSort")->isEnabled());
    EXPECT_EQ(item("mnu_Close")->text(), QStringLiteral("移動(&C)"));
    EXPECT_EQ(item("mnu_Cancel")->text(), QStringLiteral("ｷｬﾝｾﾙ(&B)"));
    QStringList panel;
    for (int index : {2, 3, 4, 6, 7, 9})
        panel << list.findChild<QAbstractButton*>(QStringLiteral("CmEdit_%1").arg(index))->text();
    EXPECT_EQ(panel, QStringList({"行追加", "切り取り", "ｺﾋﾟｰ", "行挿入(空白)", "行挿入(ｺﾋﾟｰ)", "行削除"}));

    const auto select = [&](long long key) {
        for (int r = 1; r <= list.grid().lastDataRow(); ++r)
            if (list.grid().text(13, r).trimmed().toLongLong() == key) {
                list.grid().setActiveCell(4, r);
                list.grid().setSelection(platform::CellRange::rows(r, r));
            }
    };
    auto c = s_.openDatabase(QStringLiteral("Q80_部屋"));
    c->execute(QStringLiteral("UPDATE O_木材拾E1 SET ＬＯＧＩＮ = '佐藤', 排他区分 = '1' WHERE キー１ = ?"), {platform::Value(other)});
    select(other);
    messages_->clear();
    list.deleteRooms();
    ASSERT_EQ(messages_->calls().size(), 1u) << boxes().toStdString();
    EXPECT_EQ(messages_->calls()[0].text, QStringLiteral("「 佐藤 」 が編集中です。"));
    EXPECT_EQ(project(QStringLiteral("SELECT COUNT(*) FROM O_木材拾E1")), QStringList({"2"}));

    select(shown);
    messages_->clear();
    messages_->answer(mb::OK);
    list.deleteRooms();
    ASSERT_EQ(messages_->calls().size(), 1u) << boxes().toStdString();
    EXPECT_EQ(messages_->calls()[0].text, QStringLiteral("選択された部屋を削除します"));
    EXPECT_EQ(messages_->calls()[0].title, QStringLiteral("削除確認"));
    EXPECT_EQ(project(QStringLiteral("SELECT キー１ FROM O_木材拾E1")), QStringList({QString::number(other)}));
    EXPECT_FALSE(list.findChild<QAbstractButton*>(QStringLiteral("c1n_end"))->isEnabled());
    EXPECT_FALSE(item("mnu_Cancel")->isEnabled());
    list.show();
    list.close();
    EXPECT_TRUE(list.isVisible()) << "only 移動 leaves the list";
    c->execute(QStringLiteral("UPDATE O_木材拾E1 SET ＬＯＧＩＮ = '', 排他区分 = '0'"));
    list.grid().setActiveCell(4, list.grid().lastDataRow() + 1);
    list.jump();
    EXPECT_TRUE(list.moved());
    EXPECT_FALSE(list.isVisible());
}

// 編集 of the room list: 行追加 and 行挿入（空白） on the grid; whole rows
// A switch of the list in 編集 while the cursor is on a column the new list
// hides (the interior list's source floor) moves the cursor to the room
// number, so that the cell editor left on the hidden column does not take
// the first keys typed into the next clicked cell; the room typed there is
// written to the exterior list.
TEST_P(TimberScreensTest, ListSwitchedInEditFromAHiddenColumnTakesWhatIsTypedNext)
{
    QPointer<MDI_data_main> shell = openShell();
    ASSERT_FALSE(shell.isNull());
    ASSERT_TRUE(withDialog<Data_S6>([&] { shell->button(QStringLiteral("Com_H6"))->click(); },
                                    [&](Data_S6& list) {
                                        QApplication::setActiveWindow(&list);
                                        platform::GridModel& g = list.grid();
                                        auto* view = list.findChild<platform::GridView*>();
                                        ASSERT_NE(view, nullptr);
                                        list.findChild<QAbstractButton*>(QStringLiteral("Option1_1"))->click();
                                        ASSERT_TRUE(list.editMode());
                                        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->cellRect(7, 2).center());
                                        ASSERT_EQ(std::pair(g.activeCol(), g.activeRow()), std::pair(7, 2));
                                        list.findChild<QAbstractButton*>(QStringLiteral("Option2_1"))->click();
                                        ASSERT_TRUE(g.isColHidden(7));
                                        // The cursor (and the cell editor with it) is on a shown column.
                                        EXPECT_EQ(std::pair(g.activeCol(), g.activeRow()), std::pair(4, 2));
                                        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->cellRect(4, 1).center());
                                        EXPECT_EQ(std::pair(g.activeCol(), g.activeRow()), std::pair(4, 1));
                                        ASSERT_NE(QApplication::focusWidget(), nullptr);
                                        for (const char ch : {'9', '0', '4'}) // each key to the widget that has the focus then
                                            QTest::keyClick(QApplication::focusWidget(), ch);
                                        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                                        EXPECT_EQ(g.text(4, 1), QStringLiteral("904"));
                                        EXPECT_EQ(g.text(7, 1), QString());
                                        list.findChild<QAbstractButton*>(QStringLiteral("Option1_0"))->click();
                                        ASSERT_FALSE(list.editMode()) << boxes().toStdString();
                                    }))
        << boxes().toStdString();
    EXPECT_EQ(project(QStringLiteral("SELECT 階ｺｰﾄﾞ1, 部屋NO FROM O_木材拾E1")), QStringList({"GG|904"}));
}

// are rooms (the list written first, then the room copied and inserted
// with its line); a cut and paste of the class cell carries the class code
// with it, so the written list has the class where it was pasted.
TEST_P(TimberScreensTest, ListEditRowsAreRoomsAndTheClassTravelsWithItsCell)
{
    QPointer<MDI_data_main> shell = openShell();
    ASSERT_FALSE(shell.isNull());
    {
        // Class 5 is offered: the interior list sums by finish class.
        platform::db::Connection& c = shell->project().connection();
        c.execute(QStringLiteral("UPDATE オプションＶ４ SET V4_Opt_内部仕上区分集計 = '1'"));
        c.execute(QStringLiteral("DELETE FROM O_概要２ WHERE 仕上区分コード = 5"));
        c.execute(QStringLiteral("INSERT INTO O_概要２ (区分, 仕上区分コード, 仕上区分名称, SEQNO) VALUES ('A2', 5, '木部', 5)"));
    }
    saveSugiRoom(*shell, 1, 5);
    Data_E9NEW* screen = Data_E9NEW::ofShell(*shell, shell->project(), true);
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(withDialog<Data_S6>([&] { screen->showList(); },
                                    [&](Data_S6& list) {
                                        platform::GridModel& g = list.grid();
                                        list.findChild<QAbstractButton*>(QStringLiteral("Option1_1"))->click();
                                        ASSERT_TRUE(list.editMode());
                                        // Enter walks columns 1 to 8, then the next row; Shift+Enter back.
                                        auto* sv = list.findChild<platform::GridView*>(QStringLiteral("SS"));
                                        for (const auto& [from, shift, to] :
                                             {std::tuple{std::pair(4, 1), false, std::pair(5, 1)}, {std::pair(8, 1), false, std::pair(1, 2)},
                                              {std::pair(1, 2), true, std::pair(8, 1)}}) {
                                            sv->stopEdit();
                                            g.setActiveCell(from.first, from.second);
                                            QTest::keyClick(sv, Qt::Key_Return, shift ? Qt::ShiftModifier : Qt::NoModifier);
                                            EXPECT_EQ(std::pair(g.activeCol(), g.activeRow()), to) << from.first << "/" << from.second;
                                        }
                                        sv->stopEdit();
                                        // A block of columns 4 to 9 pasted into a cell being edited
                                        // fills columns 5 to 8 from that cell.
                                        const char* block[] = {"201", "倉庫", "2", " 3", "301"};
                                        for (int c = 4; c <= 8; ++c)
                                            g.setText(c, 20, QString::fromUtf8(block[c - 4]));
                                        g.setActiveCell(4, 20);
                                        g.setSelection(platform::CellRange(4, 20, 9, 20));
                                        list.editCommand(4);
                                        g.setSelection(platform::CellRange(5, 21));
                                        g.setActiveCell(5, 21);
                                        sv->startEdit();
                                        ASSERT_TRUE(sv->isEditing());
                                        list.editCommand(5);
                                        QStringList pasted;
                                        for (int c = 4; c <= 9; ++c)
                                            pasted << g.text(c, 21);
                                        EXPECT_EQ(pasted, QStringList({"", "201", "倉庫", "2", " 3", ""}));
                                        for (int r : {20, 21})
                                            for (int c = 4; c <= 9; ++c)
                                                g.setText(c, r, QString());
                                        const int rows = g.maxRows();
                                        list.editCommand(2);
                                        EXPECT_EQ(g.maxRows(), rows + 50);
                                        // The whole room copied and inserted below it, in 編集.
                                        g.setActiveCell(4, 1);
                                        g.setSelection(platform::CellRange::rows(1, 1));
                                        EXPECT_TRUE(list.commandEnabled(7));
                                        EXPECT_FALSE(list.commandEnabled(5) && list.commandEnabled(0));
                                        list.editCommand(4);
                                        g.setActiveCell(4, 2);
                                        g.setSelection(platform::CellRange::rows(2, 2));
                                        list.editCommand(7);
                                        EXPECT_EQ(project(QStringLiteral("SELECT 部屋NO, 仕上区分ｺｰﾄﾞ FROM O_木材拾E1 ORDER BY キー２")),
                                                  QStringList({"101|5", "101|5"}));
                                        EXPECT_EQ(project(QStringLiteral("SELECT COUNT(*) FROM O_木材拾E9")), QStringList({"2"}));
                                        ASSERT_TRUE(list.editMode());
                                        // A blank row above the first room.
                                        g.setActiveCell(4, 1);
                                        g.setSelection(platform::CellRange::rows(1, 1));
                                        list.editCommand(6);
                                        EXPECT_EQ(g.text(4, 1), QString());
                                        EXPECT_EQ(g.text(4, 2), QStringLiteral("101"));
                                        // The class of row 2 cut and pasted into the new row 1.
                                        g.setActiveCell(1, 2);
                                        g.setSelection(platform::CellRange(1, 2, 1, 2));
                                        EXPECT_FALSE(list.commandEnabled(7));
                                        list.editCommand(3);
                                        EXPECT_EQ(g.text(1, 2), QString());
                                        EXPECT_EQ(g.text(16, 2), QString());
                                        g.setActiveCell(1, 1);
                                        g.setSelection(platform::CellRange(1, 1, 1, 1));
                                        list.editCommand(5);
                                        EXPECT_EQ(g.text(16, 1), QStringLiteral("5"));
                                        EXPECT_EQ(g.text(1, 1), QStringLiteral("  5 木部"));
                                        // Delete on a class clears it with its code.
                                        g.setText(1, 11, QStringLiteral("  5 木部"));
                                        g.setText(16, 11, QStringLiteral("5"));
                                        g.setActiveCell(1, 11);
                                        g.setSelection(platform::CellRange(1, 11));
                                        QTest::keyClick(list.findChild<platform::GridView*>(QStringLiteral("SS")), Qt::Key_Delete);
                                        EXPECT_EQ(g.text(1, 11), QString());
                                        EXPECT_EQ(g.text(16, 11), QString());
                                        // A class the list does not offer empties the cell.
                                        g.setText(1, 10, QStringLiteral("7"));
                                        emit list.findChild<platform::GridView*>(QStringLiteral("SS"))->cellChanged(1, 10);
                                        EXPECT_EQ(g.text(1, 10), QString());
                                        EXPECT_EQ(g.text(16, 10), QString());
                                        g.setText(4, 1, QStringLiteral("102"));
                                        list.findChild<QAbstractButton*>(QStringLiteral("Option1_0"))->click();
                                        ASSERT_FALSE(list.editMode()) << boxes().toStdString();
                                        EXPECT_EQ(project(QStringLiteral("SELECT 部屋NO, 仕上区分ｺｰﾄﾞ FROM O_木材拾E1 ORDER BY 部屋NO, 仕上区分ｺｰﾄﾞ")),
                                                  QStringList({"101|0", "101|5", "102|5"}));
                                    }))
        << boxes().toStdString();
    EXPECT_EQ(locks(), QStringList());
}

// The line grid's editor through the mouse and the keys: a press ends the
// permanent edit mode, the release decides by what was selected; a key
// turns it on again except on the painting column.
TEST_P(TimberScreensTest, MouseAndKeysDecideWhetherTheLineEditorFollowsTheCursor)
{
    QPointer<MDI_data_main> shell = openShell();
    ASSERT_FALSE(shell.isNull());
    const long long key = saveSugiRoom(*shell, 3);
    PickerDesk desk(shell->project().state());
    Data_E9NEW* screen = Data_E9NEW::ofShell(*shell, shell->project(), true, &desk);
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(screen->openRoom(key, timber::ListKind::Interior)) << boxes().toStdString();
    shell->resize(2400, 1000);
    if (auto* sub = qobject_cast<QMdiSubWindow*>(screen->parentWidget()))
        sub->showMaximized();
    shell->show();
    QCoreApplication::processEvents();
    platform::GridView* v = screen->lineView();
    platform::GridModel& g = screen->lines();
    screen->setCodeDisplay(true); // every entry column shown
    QCoreApplication::processEvents();
    const auto drag = [&](int c1, int r1, int c2, int r2) {
        const QRect a = v->cellRect(c1, r1), b = v->cellRect(c2, r2);
        ASSERT_FALSE(a.isEmpty() || b.isEmpty()) << c1 << "/" << c2 << " out of view";
        QTest::mousePress(v->viewport(), Qt::LeftButton, {}, a.center());
        if (a != b)
            QTest::mouseMove(v->viewport(), b.center());
        QTest::mouseRelease(v->viewport(), Qt::LeftButton, {}, b.center());
    };
    struct Case {
        int c1, r1, c2, r2;
        bool permanent;
        int activeCol; // after the release
    };
    const Case cases[] = {
        {3, 1, 3, 1, true, 3},    // one cell: the editor follows the cursor
        {3, 1, 5, 2, false, 3},   // a block of entry columns stays
        {19, 1, 19, 2, false, 19}, // the painting column alone
        {14, 1, 18, 2, true, 16}, // past column 16: the cursor to 16, the block kept
    };
    for (const Case& c : cases) {
        g.setEditModePermanent(!c.permanent);
        drag(c.c1, c.r1, c.c2, c.r2);
        EXPECT_EQ(g.editModePermanent(), c.permanent) << c.c1 << "-" << c.c2;
        EXPECT_EQ(g.activeCol(), c.activeCol) << c.c1 << "-" << c.c2;
        if (c.c1 != c.c2 || c.r1 != c.r2) {
            EXPECT_EQ(g.selection(), platform::CellRange(c.c1, c.r1, c.c2, c.r2)) << c.c1 << "-" << c.c2;
        }
    }
    // 規格複数入力 (F5) opens nothing in code display, the window in name display.
    const auto specWindow = [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QStringLiteral("Frm_Kikaku") && w->isVisible())
                return w;
        return static_cast<QWidget*>(nullptr);
    };
    g.setActiveCell(Data_E9NEW::cMatCode, 1);
    QAction* kikakuItem = screen->editMenu()->findChild<QAction*>(QStringLiteral("mnu_Kikaku"));
    ASSERT_NE(kikakuItem, nullptr);
    kikakuItem->trigger();
    EXPECT_EQ(specWindow(), nullptr);
    screen->setCodeDisplay(false);
    g.setActiveCell(Data_E9NEW::cMatName, 1);
    QTest::keyClick(v, Qt::Key_F5);
    ASSERT_NE(specWindow(), nullptr);
    specWindow()->close();
    QCoreApplication::processEvents();
    kikakuItem->trigger();
    ASSERT_NE(specWindow(), nullptr);
    specWindow()->close();
    screen->setCodeDisplay(true);
    QCoreApplication::processEvents();
    // A key turns it on, except on the painting column.
    g.setActiveCell(Data_E9NEW::cPaintMark, 1);
    g.setEditModePermanent(false);
    QTest::keyClick(v, Qt::Key_Down);
    EXPECT_FALSE(g.editModePermanent());
    g.setActiveCell(Data_E9NEW::cMemo, 1);
    QTest::keyClick(v, Qt::Key_Down);
    EXPECT_TRUE(g.editModePermanent());
    if (v->isEditing())
        v->stopEdit(true);
}

TEST(TimberScreenKeys, EnterWalksTheShownEntryColumns)
{
    struct Case {
        int col, row;
        bool back, code;
        int toCol, toRow;
    };
    const Case cases[] = {
        {2, 1, false, false, 4, 1},   {6, 1, false, false, 9, 1},  {9, 1, false, false, 11, 1}, {9, 1, false, true, 10, 1},
        {16, 3, false, false, 2, 4},  {16, 3, false, true, 1, 4},  {17, 2, false, false, 17, 2}, {1, 1, true, true, 1, 1},
        {2, 2, true, false, 16, 1},   {4, 1, true, false, 2, 1},   {4, 1, true, true, 1, 1},    {9, 1, true, false, 6, 1},
        {12, 1, true, true, 10, 1},   {12, 1, true, false, 11, 1}, {16, 1, true, false, 15, 1},
    };
    for (const Case& c : cases) {
        const auto [col, row] = Data_E9NEW::enterTarget(c.col, c.row, c.back, c.code);
        EXPECT_EQ(std::pair(col, row), std::pair(c.toCol, c.toRow)) << c.col << (c.back ? " back" : "") << (c.code ? " code" : "");
    }
}

TEST(TimberScreenKeys, HeaderCellsAreNormalisedWhenLeft)
{
    struct Case {
        int col;
        const char* typed;
        const char* left;
    };
    const Case cases[] = {
        {2, "05", " 5"},  {3, "5", " 5"},     {10, "B1", "B1"}, {2, "P", "P "},  {2, "", ""},
        {5, "007室", "  7室"}, {11, "012", " 12"}, {9, " 12 ", "12"}, {12, "7", "  7"}, {4, "007", "007"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Data_E9NEW::headerLeaveText(c.col, QString::fromUtf8(c.typed)), QString::fromUtf8(c.left))
            << c.col << " " << c.typed;
}

// The line grid's edit commands: deleted lines' detail codes stay until the
// save and come back with an undo; whole rows paste as new lines; the
// painting part travels through column 19; the masks keep the hidden names
// in code display; the master references write through the pickers' rules.
TEST_P(TimberScreensTest, LineCommandsAndMasterReferences)
{
    QPointer<MDI_data_main> shell = openShell();
    ASSERT_FALSE(shell.isNull());
    platform::db::Connection& c = shell->project().connection();
    timber::Room room;
    room.roomNo = QStringLiteral("101");
    std::vector<timber::Line> ls(3);
    const QString names[] = {QStringLiteral("杉"), QStringLiteral("桧"), QStringLiteral("松")};
    for (int i = 0; i < 3; ++i) {
        ls[size_t(i)].materialName = names[i];
        ls[size_t(i)].tate = QStringLiteral("45");
        ls[size_t(i)].yoko = QStringLiteral("90");
        ls[size_t(i)].length = QStringLiteral("300");
        ls[size_t(i)].costItem = QStringLiteral("140");
        ls[size_t(i)].summary = QStringLiteral("1");
    }
    ls[1].paintName = QStringLiteral("OP");
    ls[1].paintNameCode = QStringLiteral("150001");
    const long long key = timber::SaveRoom(c, room, timber::ListKind::Interior, ls, QStringLiteral("140"));
    c.execute(QStringLiteral("INSERT INTO 細目 (拾い区分, 仕上区分, 内外, 部位ｺｰﾄﾞ, 仕上ｺｰﾄﾞ, 枝番, キー１, キー２, 科目, 集計, 細目, 細目枝番, 更新) "
                             "VALUES (4, 0, ' ', '   ', ' ', 0, ?, 1, '140', '01', '    1', 0, 0)"),
              {platform::Value(key)});
    ASSERT_EQ(project(QStringLiteral("SELECT キー２ FROM 細目")), QStringList({"1"}));
    Data_E9NEW* screen = Data_E9NEW::ofShell(*shell, shell->project(), true);
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(screen->openRoom(key, timber::ListKind::Interior)) << boxes().toStdString();
    ASSERT_EQ(project(QStringLiteral("SELECT キー２ FROM 細目")), QStringList({"1"}));
    platform::GridModel& g = screen->lines();
    using platform::CellRange;
    screen->setLineGridActive(true);

    // 行削除 of line 1: the detail code stays until the save; undo brings the line back.
    g.setSelection(CellRange::rows(1, 1));
    messages_->answer(mb::OK);
    screen->deleteRows();
    EXPECT_EQ(g.text(Data_E9NEW::cMatName, 1), QStringLiteral("桧"));
    EXPECT_EQ(project(QStringLiteral("SELECT キー２ FROM 細目")), QStringList({"1"}));
    screen->undo();
    EXPECT_EQ(g.text(Data_E9NEW::cMatName, 1), QStringLiteral("杉"));
    EXPECT_EQ(screen->save(), 0) << boxes().toStdString();
    EXPECT_EQ(project(QStringLiteral("SELECT キー２ FROM 細目")), QStringList({"1"}));
    // Cut as whole rows: the line and its detail code go with the save.
    g.setSelection(CellRange::rows(1, 1));
    screen->editCut();
    EXPECT_EQ(project(QStringLiteral("SELECT キー２ FROM 細目")), QStringList({"1"}));
    EXPECT_EQ(screen->save(), 0) << boxes().toStdString();
    EXPECT_TRUE(project(QStringLiteral("SELECT キー２ FROM 細目")).isEmpty());
    EXPECT_EQ(project(QStringLiteral("SELECT キー２, 木材材料名称 FROM O_木材拾E9 ORDER BY キー２")), QStringList({"1|桧", "2|松"}));

    // Whole rows pasted below are new lines with their totals and painting mark.
    g.setSelection(CellRange::rows(1, 1));
    screen->editCopy();
    g.setSelection(CellRange::rows(3, 3));
    screen->editPaste();
    EXPECT_EQ(g.text(Data_E9NEW::cMatName, 3), QStringLiteral("桧"));
    EXPECT_EQ(g.text(Data_E9NEW::cKey2, 3), QString());
    EXPECT_EQ(g.text(Data_E9NEW::cPaintMark, 3), QStringLiteral("塗"));
    EXPECT_EQ(g.text(Data_E9NEW::cVolume, 3), QStringLiteral("0.0122"));
    // 行挿入（ｺﾋﾟｰ） above line 2.
    g.setSelection(CellRange::rows(2, 2));
    screen->insertCopiedRows();
    EXPECT_EQ(g.text(Data_E9NEW::cMatName, 2), QStringLiteral("桧"));
    EXPECT_EQ(g.text(Data_E9NEW::cMatName, 3), QStringLiteral("松"));

    // The painting part of line 1 through column 19 onto line 3 (松, no painting).
    g.setSelection(CellRange(Data_E9NEW::cPaintMark, 1, Data_E9NEW::cPaintMark, 1));
    screen->editCopy();
    g.setSelection(CellRange(Data_E9NEW::cPaintMark, 3, Data_E9NEW::cPaintMark, 3));
    screen->editPaste();
    EXPECT_EQ(g.text(Data_E9NEW::cPaintName, 3), QStringLiteral("OP"));
    EXPECT_EQ(g.text(Data_E9NEW::cPaintCode, 3), QStringLiteral("150001"));
    EXPECT_EQ(g.text(Data_E9NEW::cPaintMark, 3), QStringLiteral("塗"));
    EXPECT_EQ(g.text(Data_E9NEW::cMatName, 3), QStringLiteral("松"));
    // A cell block pasted over a painted line keeps its painting part.
    g.setSelection(CellRange(Data_E9NEW::cMatName, 3, Data_E9NEW::cMatName, 3));
    screen->editCopy();
    g.setSelection(CellRange(Data_E9NEW::cMatName, 1, Data_E9NEW::cMatName, 1));
    screen->editPaste();
    EXPECT_EQ(g.text(Data_E9NEW::cMatName, 1), QStringLiteral("松"));
    EXPECT_EQ(g.text(Data_E9NEW::cPaintName, 1), QStringLiteral("OP"));

    // Code display: a clear of columns 1 to 8 empties codes and cost items, keeps the hidden names.
    screen->setCodeDisplay(true);
    EXPECT_TRUE(g.isColHidden(Data_E9NEW::cMatName));
    EXPECT_FALSE(g.isColHidden(Data_E9NEW::cMatCode));
    g.setText(Data_E9NEW::cMatCode, 3, QStringLiteral("140001"));
    g.setSelection(CellRange(1, 3, 8, 3));
    screen->editClear();
    EXPECT_EQ(g.text(Data_E9NEW::cMatCode, 3), QString());
    EXPECT_EQ(g.text(Data_E9NEW::cCost, 3), QString());
    EXPECT_EQ(g.text(Data_E9NEW::cMatName, 3), QStringLiteral("松"));
    screen->setCodeDisplay(false);
    EXPECT_TRUE(g.isColHidden(Data_E9NEW::cMatCode));

    // Master references: the material picker at the timber body's cost item,
    // the pick written into the recorded cell with its cost item.
    TimberPickerCallsProbe probe;
    screen->setPickerCalls(&probe);
    g.setActiveCell(Data_E9NEW::cMatName, 2);
    screen->masterReference();
    ASSERT_EQ(probe.opened, QStringList({QStringLiteral("8/%1").arg(pickers::kOpenAdditions)}));
    EXPECT_EQ(probe.kamoku_, shell->project().options().kamokuSetCd[9]);
    g.setActiveCell(Data_E9NEW::cMemo, 2);
    screen->masterReference();
    EXPECT_EQ(probe.opened.size(), 1); // the memo has no picker
    g.setActiveCell(Data_E9NEW::cMatName, 2);
    screen->masterReference();
    pickers::PickerState state;
    state.setCaller(screen, screen);
    pickers::LinkedPick mat;
    mat.code = QStringLiteral("141002");
    mat.kamokuCode = QStringLiteral("141");
    pickers::Func_name::LinkZairyo_Set(state, mat);
    EXPECT_EQ(g.text(Data_E9NEW::cMatCode, 2), QStringLiteral("141002"));
    EXPECT_EQ(g.text(Data_E9NEW::cCost, 2), QStringLiteral("141"));
    EXPECT_EQ(g.text(Data_E9NEW::cMatName, 2), QString()); // a code not in the names empties the name
    g.setActiveCell(Data_E9NEW::cUnitName, 2);
    screen->masterReference();
    EXPECT_EQ(probe.opened.last(), QStringLiteral("10/%1").arg(pickers::kOpenMaster));
    pickers::Pick unit;
    unit.pickKind = meisho::kPickKindUnit;
    unit.code = QStringLiteral("1");
    pickers::Func_name::Sansyou_Set(state, unit);
    EXPECT_EQ(g.text(Data_E9NEW::cUnit, 2), QStringLiteral("1"));
    // The header's room name: kind 7.
    screen->setLineGridActive(false);
    screen->header().setActiveCell(5, 1);
    screen->masterReference();
    EXPECT_EQ(probe.opened.last(), QStringLiteral("7/%1").arg(pickers::kOpenAdditions));
    pickers::Pick heya;
    heya.pickKind = 7;
    heya.code = QStringLiteral("  3");
    heya.name = QStringLiteral("会議室");
    pickers::Func_name::Sansyou_Set(state, heya);
    EXPECT_EQ(screen->header().text(6, 1), QStringLiteral("  3"));
    EXPECT_EQ(screen->header().text(5, 1), QStringLiteral("会議室"));
    screen->setPickerCalls(nullptr);

    // The save stores what the commands left: five lines, the pasted ones new.
    EXPECT_EQ(screen->save(), 0) << boxes().toStdString();
    EXPECT_EQ(project(QStringLiteral("SELECT キー２, 木材材料名称, 塗装名称 FROM O_木材拾E9 ORDER BY キー２")),
              QStringList({"1|松|OP", "2||OP", "3|松|OP", "4|桧|OP"}));
    EXPECT_EQ(project(QStringLiteral("SELECT 部屋名称ｺｰﾄﾞ FROM O_木材拾E1")), QStringList({"3"}));

    // F7: the SEQNO asked for in Inp_SeqNo; a line of the room, then a number nobody has.
    // (The SEQNO as a stored line carries it through the save.)
    g.setText(Data_E9NEW::cSeq, 3, QStringLiteral("55"));
    EXPECT_EQ(screen->save(), 0) << boxes().toStdString();
    EXPECT_EQ(project(QStringLiteral("SELECT SEQNO FROM O_木材拾E9 WHERE キー２ = 3")), QStringList({"55"}));
    const auto askSeq = [&](const QString& number) {
        QTimer::singleShot(0, [number] {
            if (auto* d = qobject_cast<Inp_SeqNo*>(QApplication::activeModalWidget())) {
                d->Text1->setText(number);
                d->accept();
            }
        });
        screen->seqJump();
    };
    g.setActiveCell(Data_E9NEW::cMemo, 1);
    askSeq(QStringLiteral("55"));
    EXPECT_EQ(std::pair(g.activeCol(), g.activeRow()), std::pair(int(Data_E9NEW::cPlaceName), 3));
    askSeq(QStringLiteral("77"));
    EXPECT_EQ(std::pair(g.activeCol(), g.activeRow()), std::pair(int(Data_E9NEW::cPlaceName), 3));
    EXPECT_EQ(screen->currentKey(), key);

    // ﾏｽﾀｰ › 仕上ﾘｽﾄﾌｧｲﾙ: the project's library for reference, one window;
    // a double click in it pastes nothing into the timber lines.
    QAction* library = screen->findChild<QAction*>(QStringLiteral("mnu_SiageList"));
    ASSERT_NE(library, nullptr);
    messages_->clear();
    library->trigger(); // the project's library file holds no list yet
    EXPECT_EQ(boxes(), QStringLiteral("仕上リストファイルが見つかりません"));
    EXPECT_EQ(shell->project().toolWindows().find(QStringLiteral("Data_SL")), nullptr);
    {
        auto lib = s_.openDatabase(QStringLiteral("Q80_仕上L"));
        schema::createDatabase(*lib, schema::databaseLike(schema::kFinishListFileTemplate, QStringLiteral("Q80_仕上L")));
    }
    messages_->clear();
    library->trigger();
    QPointer<QWidget> reference = qobject_cast<QWidget*>(shell->project().toolWindows().find(QStringLiteral("Data_SL")));
    ASSERT_FALSE(reference.isNull()) << boxes().toStdString();
    EXPECT_EQ(reference->windowTitle(), QStringLiteral("仕上ﾘｽﾄﾌｧｲﾙ参照"));
    EXPECT_EQ(screen->openLibraryReference(), reference.data());
    if (auto* view = reference->findChild<platform::GridView*>())
        Q_EMIT view->cellDoubleClicked(4, 1);
    EXPECT_EQ(g.text(Data_E9NEW::cMatName, 6), QString());
    reference->close();
}

// A unit name pasted from outside into the unit-name drop-down takes its
// unit code, as picking it would, and is stored with the line; a name the
// unit master does not hold is refused with the bell and the cell keeps its
// unit, so that nothing pasted is lost without a word.
TEST_P(TimberScreensTest, APastedUnitNameTakesItsCodeOrIsRefused)
{
    {
        auto units = s_.openDatabase(QString::fromUtf16(schema::kUnitMaster));
        units->execute(QStringLiteral("DELETE FROM 単位ﾏｽﾀｰ WHERE 単位ｺｰﾄﾞ IN ('1', '2')"));
        units->execute(QStringLiteral("INSERT INTO 単位ﾏｽﾀｰ (単位ｺｰﾄﾞ, 単位名称, 内訳数量連動区分) VALUES ('1', 'ｍ', '1'), ('2', '本', '1')"));
    }
    QPointer<MDI_data_main> shell = openShell();
    ASSERT_FALSE(shell.isNull());
    const long long key = saveSugiRoom(*shell, 1, 0, true);
    Data_E9NEW* screen = Data_E9NEW::ofShell(*shell, shell->project(), true);
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(screen->openRoom(key, timber::ListKind::Interior)) << boxes().toStdString();
    platform::GridModel& g = screen->lines();
    screen->setLineGridActive(true);
    QSignalSpy refused(screen->lineView(), &platform::GridView::keyRefused);
    const auto paste = [&](const QString& text, int col) {
        QApplication::clipboard()->setText(text);
        g.setActiveCell(col, 1);
        g.setSelection(platform::CellRange(col, 1, col, 1));
        screen->editPaste();
    };
    paste(QStringLiteral("本"), Data_E9NEW::cUnitName);
    EXPECT_EQ(g.text(Data_E9NEW::cUnit, 1), QStringLiteral("2"));
    EXPECT_EQ(g.text(Data_E9NEW::cUnitName, 1), QStringLiteral("本"));
    EXPECT_EQ(refused.count(), 0);
    paste(QStringLiteral("箱"), Data_E9NEW::cUnitName);
    EXPECT_EQ(refused.count(), 1);
    EXPECT_EQ(g.text(Data_E9NEW::cUnit, 1), QStringLiteral("2"));
    EXPECT_EQ(g.text(Data_E9NEW::cUnitName, 1), QStringLiteral("本"));
    // A pasted code shows its name; a block with the section pasted shows the totals.
    paste(QStringLiteral("1"), Data_E9NEW::cUnit);
    EXPECT_EQ(g.text(Data_E9NEW::cUnitName, 1), QStringLiteral("ｍ"));
    paste(QStringLiteral("60\t90\t400"), Data_E9NEW::cTate);
    EXPECT_EQ(g.text(Data_E9NEW::cLengthTotal, 1), QStringLiteral("4.00"));
    EXPECT_EQ(g.text(Data_E9NEW::cVolume, 1), QStringLiteral("0.0216"));
    EXPECT_EQ(screen->save(), 0) << boxes().toStdString();
    EXPECT_EQ(project(QStringLiteral("SELECT 木材単位, 木材寸法縦, 材積 FROM O_木材拾E9")), QStringList({"1|60|0.0216"}));
}

// The painting dialog is window-modal over the screen, so that a picker
// window of its own (a parentless top-level window, as the desk's are)
// still takes the click that picks; F1 in each box opens that box's picker,
// the pick lands in the box that had the focus, normalised and named, and
// the close writes it into the line.
TEST_P(TimberScreensTest, PaintingDialogMasterReferencesThroughAPickerWindow)
{
    QPointer<MDI_data_main> shell = openShell();
    ASSERT_FALSE(shell.isNull());
    platform::db::Connection& c = shell->project().connection();
    const char* const names[][5] = {{"材料名称", "8", "150", "001", "ＯＰ塗装"},
                                    {"摘要名称", "9", "150", "012", "２回塗"},
                                    {"科目名称", "3", "150", "000", "塗装工事"},
                                    {"集計名称", "5", "000", "003", "外部"}};
    for (const auto& n : names)
        c.execute(QStringLiteral("INSERT INTO %1 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES (?, '00', ?, ?, ?)")
                      .arg(QString::fromUtf8(n[0])),
                  {platform::Value(QString::fromUtf8(n[1])), platform::Value(QString::fromUtf8(n[2])),
                   platform::Value(QString::fromUtf8(n[3])), platform::Value(QString::fromUtf8(n[4]))});
    const long long key = saveSugiRoom(*shell, 1, 0, true);
    Data_E9NEW* screen = Data_E9NEW::ofShell(*shell, shell->project(), true);
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(screen->openRoom(key, timber::ListKind::Interior)) << boxes().toStdString();
    TimberPickerCallsProbe probe;
    screen->setPickerCalls(&probe);
    screen->lines().setActiveCell(Data_E9NEW::cMatName, 1);

    // The picker window: its click hands a material pick to the calling screen.
    QPushButton pickerWindow(QStringLiteral("ＯＰ塗装"));
    pickerWindow.resize(120, 40);
    QObject::connect(&pickerWindow, &QPushButton::clicked, [&] {
        pickers::Pick pick;
        pick.pickKind = 8;
        pick.code = QStringLiteral("150001");
        pickers::Func_name::Sansyou_Set(probe.state_, pick);
    });
    pickerWindow.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pickerWindow));

    bool shown = false;
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<timber::ui::Data_E9_Toso*>(screen->paintingDialog());
        if (!d)
            return;
        shown = true;
        EXPECT_EQ(d->windowModality(), Qt::WindowModal);
        // F1 in each box: its picker, the painting cost item as the context of 材料, 規格 and 科目.
        const auto opened = [](int kind, int source) { return QStringLiteral("%1/%2").arg(kind).arg(source); };
        const QStringList expected = {opened(8, pickers::kOpenAdditions), opened(9, pickers::kOpenAdditions),
                                      opened(5, pickers::kOpenAdditions), opened(3, pickers::kOpenAdditions),
                                      opened(10, pickers::kOpenMaster)};
        for (int b = 0; b < timber::ui::Data_E9_Toso::kBoxes; ++b) {
            probe.kamoku_.clear();
            QTest::keyClick(d->codeBox(b), Qt::Key_F1);
            EXPECT_EQ(probe.opened.value(b), expected.value(b)) << b;
            EXPECT_EQ(probe.receiver_, d) << b;
            EXPECT_EQ(probe.kamoku_, b == 0 || b == 1 || b == 3 ? shell->project().options().kamokuSetCd[10] : QString())
                << b;
        }
        // The pick from the picker window lands in box 0 (F1 there), named.
        QTest::keyClick(d->nameBox(0), Qt::Key_F1);
        QTest::mouseClick(pickerWindow.windowHandle(), Qt::LeftButton, {}, QPoint(60, 20));
        EXPECT_EQ(d->codeBox(0)->text(), QStringLiteral("150001"));
        EXPECT_EQ(d->nameBox(0)->text(), QStringLiteral("ＯＰ塗装"));
        // A material pick while the summary box had the focus changes nothing.
        d->setActiveField(2);
        d->codeBox(0)->clear();
        QTest::mouseClick(pickerWindow.windowHandle(), Qt::LeftButton, {}, QPoint(60, 20));
        EXPECT_EQ(d->codeBox(0)->text(), QString());
        d->codeBox(0)->setText(QStringLiteral("150  1"));
        d->TextCode_LostFocus(0);
        EXPECT_EQ(d->codeBox(0)->text(), QStringLiteral("150001"));
        // Typed codes: the specification's class from the painting name, the box as typed.
        d->codeBox(1)->setText(QStringLiteral("12"));
        d->TextCode_LostFocus(1);
        EXPECT_EQ(d->codeBox(1)->text(), QStringLiteral("12"));
        EXPECT_EQ(d->nameBox(1)->text(), QStringLiteral("２回塗"));
        d->codeBox(2)->setText(QStringLiteral("3"));
        d->TextCode_LostFocus(2);
        EXPECT_EQ(d->codeBox(2)->text(), QStringLiteral("03"));
        EXPECT_EQ(d->nameBox(2)->text(), QStringLiteral("外部"));
        d->codeBox(3)->setText(QStringLiteral("150"));
        d->TextCode_LostFocus(3);
        EXPECT_EQ(d->nameBox(3)->text(), QStringLiteral("塗装工事"));
        d->codeBox(3)->setText(QStringLiteral("999"));
        d->TextCode_LostFocus(3);
        EXPECT_EQ(d->nameBox(3)->text(), QString()); // a code not found empties its name
        d->codeBox(3)->setText(QStringLiteral("150"));
        d->accept();
    });
    screen->openPainting();
    ASSERT_TRUE(shown);
    EXPECT_EQ(screen->paintingDialog(), nullptr);
    EXPECT_EQ(probe.receiver_, screen); // the screen takes the picks again
    platform::GridModel& g = screen->lines();
    EXPECT_EQ(g.text(Data_E9NEW::cPaintCode, 1), QStringLiteral("150001"));
    EXPECT_EQ(g.text(Data_E9NEW::cPaintName, 1), QStringLiteral("ＯＰ塗装"));
    EXPECT_EQ(g.text(Data_E9NEW::cPaintSpecCode, 1), QStringLiteral("12"));
    EXPECT_EQ(g.text(Data_E9NEW::cPaintSummary, 1), QStringLiteral("03"));
    EXPECT_EQ(g.text(Data_E9NEW::cPaintCost, 1), QStringLiteral("150"));
    EXPECT_EQ(g.text(Data_E9NEW::cPaintMark, 1), QStringLiteral("塗"));
    screen->setPickerCalls(nullptr);

    // The names take the project's name length and are fitted for two lines
    // when their cell is left (20 bytes a line for output version 2, else
    // 32): a blank before the character that would straddle the lines.
    EXPECT_EQ(g.cellType(Data_E9NEW::cMatName, 1).maxLength, 64);
    EXPECT_EQ(g.cellType(Data_E9NEW::cSpecName, 1).maxLength, 64);
    const QString longName = QStringLiteral("a") + QString(20, QChar(0x6728)); // 1 + 40 bytes
    g.setText(Data_E9NEW::cMatName, 1, longName);
    bool cancel = false;
    Q_EMIT screen->lineView()->leaveCell(Data_E9NEW::cMatName, 1, Data_E9NEW::cSpecCode, 1, &cancel);
    const int perLine = shell->project().options().trelvanOutVer == 2 ? 20 : 32, before = (perLine - 2) / 2;
    EXPECT_EQ(g.text(Data_E9NEW::cMatName, 1),
              QStringLiteral("a") + QString(before, QChar(0x6728)) + u' ' + QString(20 - before, QChar(0x6728)));
}

TEV_DB_TEST_SUITE(TimberScreensTest);

} // namespace timber_screens_test
