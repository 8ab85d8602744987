// The shell's commands through the program's own windows: while a screen is
// open its entry and the screens it excludes are off and the runs wait for
// every input entry; closing the screens in either order, and the name
// additions or a picker in between, gives every entry back; a room shown in
// the take-off holds 仕上表 and 仕上拾い, and a window of this login that
// holds a lock is named as such, not as another user's edit; the bar stands
// whole, the login included.
#include "room_project_fixture.h"

#include "finishlist/ui/data_b1new.h"
#include "fittings/older/ui/data_c1s2.h"
#include "fittings/ui/data_c1s2_main.h"
#include "masters/ui/picker_window.h"
#include "outline/ui/data_a11.h"
#include "shell/shell_commands.h"
#include "takeoff/ui/data_d9.h"
#include "takeoff/ui/data_s4.h"
#include "takeoff/roomcalc/grid_layout.h"
#include "timber/ui/data_e9new.h"
#include "timber/ui/data_s6.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScreen>
#include <QTimer>

namespace shell_menu_state_test {

using namespace filestest;
using platform::Value;
namespace mb = platform::mb;

namespace {

const QStringList kRuns{"Com_H10", "Com_H11", "Com_H12", "Com_H13"};

class ShellMenuStateTest : public RoomProject {
protected:
    void SetUp() override
    {
        RoomProject::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        auto db = s_.openDatabase(QStringLiteral("Q80_部屋"));
        db->execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ１ (区分, キー１, キー２, 連番, 階ｺｰﾄﾞ1, 部屋ＮＯ, 部屋名称, 仕上区分ｺｰﾄﾞ, "
                                   "ＳＥＱＮＯ) VALUES ('D1', 1, 1, 1, ' 1', '   1', '会議室', 0, 0)"));
        shell_ = openShell();
        ASSERT_FALSE(shell_.isNull());
    }
    void TearDown() override
    {
        if (shell_) {
            for (QMdiSubWindow* w : shell_->mdiArea->subWindowList())
                w->close();
            shell_->close();
        }
        settle();
        RoomProject::TearDown();
    }
    static void settle()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    bool on(const QString& control) const
    {
        if (QAbstractButton* b = shell_->button(control))
            return b->isEnabled();
        if (QAction* a = shell_->action(control))
            return a->isEnabled();
        return shell_->menu(control)->menuAction()->isEnabled();
    }
    // Each control expected on or off, named in the failure.
    void expect(const QStringList& controls, bool enabled, const char* when)
    {
        for (const QString& c : controls)
            EXPECT_EQ(on(c), enabled) << when << ": " << c.toStdString();
    }
    template <class Screen>
    Screen* screen() const
    {
        for (QMdiSubWindow* w : shell_->mdiArea->subWindowList())
            if (auto* s = qobject_cast<Screen*>(w->widget()))
                return s;
        return nullptr;
    }
    Data_A11* openOutline1()
    {
        shell_->button(QStringLiteral("Com_H1"))->click();
        return screen<Data_A11>();
    }
    Data_B1New* openFinishList()
    {
        shell_->button(QStringLiteral("Com_H3"))->click();
        return screen<Data_B1New>();
    }
    bool closeOutline1(Data_A11* a11)
    {
        a11->K_MENSEKI->setText(QStringLiteral("100"));
        messages_->answer(mb::Yes); // empty areas become 1.00
        const bool closed = qobject_cast<QMdiSubWindow*>(a11->parentWidget())->close();
        settle();
        return closed;
    }
    // 木材拾い from the shell's button: a new room of its room list.
    timber::ui::Data_E9NEW* openTimber()
    {
        QTimer::singleShot(0, [] {
            if (auto* list = qobject_cast<timber::ui::Data_S6*>(QApplication::activeModalWidget())) {
                list->grid().setActiveCell(4, 1);
                list->jump();
            }
        });
        shell_->button(QStringLiteral("Com_H6"))->click();
        settle();
        return screen<timber::ui::Data_E9NEW>();
    }
    // 仕上拾い from the shell's button: the room of its room list's first row.
    takeoff::ui::Data_D9* openTakeoff()
    {
        shell_->button(QStringLiteral("Com_H5"))->click();
        auto* list = qobject_cast<takeoff::ui::Data_S4*>(shell_->project().toolWindows().find(QStringLiteral("Data_S4")));
        if (!list)
            return nullptr;
        list->grid().setActiveCell(takeoff::roomlist::cName, 1);
        list->takeRoom();
        settle();
        return shell_->findChild<takeoff::ui::Data_D9*>();
    }
    bool closeScreen(QWidget* w)
    {
        const bool closed = w->close();
        settle();
        return closed;
    }
    QPointer<MDI_data_main> shell_;
};

} // namespace

TEST_P(ShellMenuStateTest, EntriesComeBackWhicheverScreenClosesFirst)
{
    const QStringList all{"Com_H1", "Com_H3", "Com_H5", "Com_H17", "mnu_KYOUTUU_GAIYOU", "mnu_SIAGE_HYO", "mnu_SIAGE_HIROI"};
    expect(all + kRuns, true, "nothing open");
    expect({"mnu_MASTER", "mnu_HENSYUU"}, false, "nothing open");

    for (const bool listFirst : {true, false}) {
        SCOPED_TRACE(listFirst ? "finish list closed first" : "outline closed first");
        QPointer<Data_A11> a11 = openOutline1();
        ASSERT_FALSE(a11.isNull()) << boxes().toStdString();
        expect({"Com_H1", "mnu_KYOUTUU_GAIYOU"}, false, "outline 1 open");
        expect(kRuns, false, "outline 1 open");
        expect({"Com_H3", "Com_H5"}, true, "outline 1 open");
        QPointer<Data_B1New> list = openFinishList();
        ASSERT_FALSE(list.isNull()) << boxes().toStdString();
        expect({"Com_H1", "Com_H3", "Com_H5", "Com_H17", "mnu_SIAGE_HYO", "mnu_SIAGE_HIROI"}, false, "both open");
        expect(kRuns + QStringList{"mnu_MASTER"}, false, "both open");
        // Outline 1's own 拾い items follow: its own and the finish list's off, the fittings' on.
        const auto own = [&](const char* item) { return a11->findChild<QAction*>(QLatin1String(item))->isEnabled(); };
        for (const char* item : {"mnu_SIAGE_HYO", "mnu_SIAGE_HIROI", "mnu_KYOUTUU_GAIYOU"})
            EXPECT_FALSE(own(item)) << item;
        EXPECT_TRUE(own("mnu_TATEGU_HIROI"));

        if (listFirst) {
            ASSERT_TRUE(closeScreen(list)) << boxes().toStdString();
            expect({"Com_H3", "Com_H5", "Com_H17", "mnu_SIAGE_HYO", "mnu_SIAGE_HIROI"}, true, "outline left");
            expect(kRuns + QStringList{"Com_H1"}, false, "outline left");
            EXPECT_TRUE(own("mnu_SIAGE_HYO"));
            EXPECT_TRUE(own("mnu_SIAGE_HIROI"));
            ASSERT_TRUE(closeOutline1(a11)) << boxes().toStdString();
        } else {
            ASSERT_TRUE(closeOutline1(a11)) << boxes().toStdString();
            expect({"Com_H1", "mnu_KYOUTUU_GAIYOU"}, true, "list left");
            expect(kRuns + QStringList{"Com_H3", "Com_H5"}, false, "list left");
            ASSERT_TRUE(closeScreen(list)) << boxes().toStdString();
        }
        expect(all + kRuns, true, "both closed");
        expect({"mnu_MASTER", "mnu_HENSYUU"}, false, "both closed");
    }

    // 名称追加 over the open finish list switches everything off; closing it,
    // then the list, gives everything back.
    QPointer<Data_B1New> list = openFinishList();
    ASSERT_FALSE(list.isNull());
    shell_->button(QStringLiteral("Com_H7"))->click();
    auto* names = qobject_cast<QWidget*>(shell_->project().toolWindows().find(QStringLiteral("name_change")));
    ASSERT_NE(names, nullptr) << boxes().toStdString();
    expect(all + kRuns + QStringList{"Com_H7"}, false, "name additions open");
    ASSERT_TRUE(closeScreen(names)) << boxes().toStdString();
    expect({"Com_H1", "Com_H7"}, true, "name additions closed");
    expect(kRuns + QStringList{"Com_H3", "Com_H5"}, false, "name additions closed");
    EXPECT_TRUE(list->isEnabled());
    ASSERT_TRUE(closeScreen(list));
    expect(all + kRuns, true, "all closed");

    // A picker from the finish list's ﾏｽﾀｰ menu, closed: the list's state again,
    // and everything once the list is closed too.
    list = openFinishList();
    ASSERT_FALSE(list.isNull());
    QAction* material = nullptr;
    for (QAction* a : list->findChild<QMenu*>(QStringLiteral("mnu_MEISYOU_MST"))->actions())
        if (a->text() == QStringLiteral("材料"))
            material = a;
    ASSERT_NE(material, nullptr);
    material->trigger();
    settle();
    QPointer<QWidget> picker;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && qobject_cast<PickerWindow*>(w))
            picker = w;
    ASSERT_FALSE(picker.isNull()) << boxes().toStdString();
    ASSERT_TRUE(closeScreen(picker));
    expect({"Com_H1", "Com_H7"}, true, "picker closed");
    expect(kRuns + QStringList{"Com_H3", "Com_H5", "Com_H17"}, false, "picker closed");
    ASSERT_TRUE(closeScreen(list));
    expect(all + kRuns, true, "picker and list closed");

    // 名称追加 alone: afterwards the shell's own bar as before.
    shell_->button(QStringLiteral("Com_H7"))->click();
    names = qobject_cast<QWidget*>(shell_->project().toolWindows().find(QStringLiteral("name_change")));
    ASSERT_NE(names, nullptr);
    ASSERT_TRUE(closeScreen(names));
    QCoreApplication::processEvents(); // the refresh queued at the window's going
    expect(all + kRuns + QStringList{"Com_H7"}, true, "name additions alone closed");
    expect({"mnu_MASTER", "mnu_HENSYUU", "mnu_WINDOW"}, false, "name additions alone closed");
}

TEST_P(ShellMenuStateTest, ARoomInTheTakeoffHoldsTheFinishEntriesAndIsNamedAsThisLoginsWindow)
{
    shell_->button(QStringLiteral("Com_H5"))->click();
    auto* list = qobject_cast<takeoff::ui::Data_S4*>(shell_->project().toolWindows().find(QStringLiteral("Data_S4")));
    ASSERT_NE(list, nullptr) << boxes().toStdString();
    list->grid().setActiveCell(takeoff::roomlist::cName, 1);
    list->takeRoom();
    settle();
    QPointer<takeoff::ui::Data_D9> takeoff = shell_->findChild<takeoff::ui::Data_D9*>();
    ASSERT_FALSE(takeoff.isNull()) << boxes().toStdString();
    ASSERT_TRUE(takeoff->isVisible());
    expect(kRuns + QStringList{"Com_H3", "Com_H5", "Com_H17", "mnu_SIAGE_HYO", "mnu_SIAGE_HIROI", "mnu_MASTER"}, false,
           "a room shown");
    expect({"Com_H1", "Com_H4", "Com_H6"}, true, "a room shown");

    // 仕上表 asked for all the same: the window that holds it is named.
    messages_->clear();
    shell_->runCommand(shell::Cmd::SiageHyo);
    EXPECT_EQ(boxes(), QStringLiteral("先に仕上拾い画面を閉じてください"));
    EXPECT_EQ(screen<Data_B1New>(), nullptr);

    ASSERT_TRUE(takeoff->requestClose()) << boxes().toStdString();
    settle();
    expect(kRuns + QStringList{"Com_H3", "Com_H5", "Com_H17", "mnu_SIAGE_HYO", "mnu_SIAGE_HIROI"}, true, "the take-off closed");
}

// 木材拾い holds its own entry and the runs, and leaves the finish entries
// on; with 仕上拾い open beside it both hold theirs, and closing either first
// gives back exactly what it held.
TEST_P(ShellMenuStateTest, TheTimberTakeoffHoldsItsOwnEntryAndTheRunsWhicheverClosesFirst)
{
    const QStringList timberEntries{"Com_H6", "mnu_MOKUZAI_HIROI"};
    const QStringList finishEntries{"Com_H3", "Com_H5", "Com_H17", "mnu_SIAGE_HYO", "mnu_SIAGE_HIROI", "mnu_SIAGE_TABLE"};
    for (const bool timberFirst : {true, false}) {
        SCOPED_TRACE(timberFirst ? "timber closed first" : "take-off closed first");
        QPointer<timber::ui::Data_E9NEW> timber = openTimber();
        ASSERT_FALSE(timber.isNull()) << boxes().toStdString();
        expect(timberEntries + kRuns, false, "timber open");
        expect(finishEntries + QStringList{"Com_H1", "Com_H4"}, true, "timber open");
        QPointer<takeoff::ui::Data_D9> takeoff = openTakeoff();
        ASSERT_FALSE(takeoff.isNull()) << boxes().toStdString();
        expect(timberEntries + finishEntries + kRuns, false, "both open");
        const auto closeTimber = [&] {
            messages_->answer(mb::Yes); // the empty new room is not written
            return closeScreen(qobject_cast<QMdiSubWindow*>(timber->parentWidget()));
        };
        if (timberFirst) {
            ASSERT_TRUE(closeTimber()) << boxes().toStdString();
            expect(timberEntries, true, "take-off left");
            expect(finishEntries + kRuns, false, "take-off left");
            ASSERT_TRUE(takeoff->requestClose()) << boxes().toStdString();
            settle();
        } else {
            ASSERT_TRUE(takeoff->requestClose()) << boxes().toStdString();
            settle();
            expect(finishEntries, true, "timber left");
            expect(timberEntries + kRuns, false, "timber left");
            ASSERT_TRUE(closeTimber()) << boxes().toStdString();
        }
        expect(timberEntries + finishEntries + kRuns, true, "both closed");
    }
}

// 建具拾い holds its own entry and the runs while it is open; the timber room
// list holds the timber entry and the runs while it is shown, opened from
// the shell or from the room screen.
TEST_P(ShellMenuStateTest, TheFittingsTakeoffAndTheTimberRoomListHoldTheRuns)
{
    shell_->button(QStringLiteral("Com_H4"))->click();
    settle();
    QPointer<fittings::ui::Data_C1S2_Main> fittings = screen<fittings::ui::Data_C1S2_Main>();
    ASSERT_FALSE(fittings.isNull()) << boxes().toStdString();
    expect(kRuns + QStringList{"Com_H4", "mnu_TATEGU_HIROI"}, false, "fittings open");
    expect({"Com_H3", "Com_H5", "Com_H6"}, true, "fittings open");
    ASSERT_TRUE(closeScreen(qobject_cast<QMdiSubWindow*>(fittings->parentWidget()))) << boxes().toStdString();
    expect(kRuns + QStringList{"Com_H4", "mnu_TATEGU_HIROI"}, true, "fittings closed");
    // The older single window the same.
    shell_->action(QStringLiteral("mnu_TATEGU_HIROI_OLD"))->trigger();
    settle();
    QPointer<QWidget> older = fittings::older::ui::Data_C1S2::find(*shell_->mdiArea);
    ASSERT_FALSE(older.isNull()) << boxes().toStdString();
    expect(kRuns + QStringList{"Com_H4", "mnu_TATEGU_HIROI"}, false, "older fittings open");
    ASSERT_TRUE(closeScreen(qobject_cast<QMdiSubWindow*>(older->parentWidget()))) << boxes().toStdString();
    expect(kRuns + QStringList{"Com_H4", "mnu_TATEGU_HIROI"}, true, "older fittings closed");

    // What the shell shows while the room list is up, then the list cancelled.
    QMap<QString, bool> shown;
    bool listSeen = false;
    const auto whileListed = [&] {
        QTimer::singleShot(0, [&] {
            auto* list = qobject_cast<timber::ui::Data_S6*>(QApplication::activeModalWidget());
            listSeen = list != nullptr;
            for (const QString& c : kRuns + QStringList{"Com_H6", "Com_H4"})
                shown[c] = on(c);
            if (list)
                list->close();
        });
    };
    whileListed();
    shell_->button(QStringLiteral("Com_H6"))->click();
    settle();
    ASSERT_TRUE(listSeen);
    for (const QString& c : kRuns + QStringList{"Com_H6"})
        EXPECT_FALSE(shown.value(c)) << "list from the shell: " << c.toStdString();
    EXPECT_TRUE(shown.value(QStringLiteral("Com_H4")));
    expect(kRuns + QStringList{"Com_H6"}, true, "list cancelled");

    QPointer<timber::ui::Data_E9NEW> timber = openTimber();
    ASSERT_FALSE(timber.isNull()) << boxes().toStdString();
    shown.clear();
    listSeen = false;
    whileListed();
    timber->findChild<QAbstractButton*>(QStringLiteral("ComList"))->click();
    settle();
    ASSERT_TRUE(listSeen);
    for (const QString& c : kRuns + QStringList{"Com_H6"})
        EXPECT_FALSE(shown.value(c)) << "list from the room: " << c.toStdString();
    expect(kRuns + QStringList{"Com_H6"}, false, "back in the room");
    messages_->answer(mb::Yes); // the empty new room is not written
    ASSERT_TRUE(closeScreen(qobject_cast<QMdiSubWindow*>(timber->parentWidget()))) << boxes().toStdString();
    expect(kRuns + QStringList{"Com_H6"}, true, "timber closed");
}

TEST_P(ShellMenuStateTest, TheBarShowsItsButtonsAndTheLoginWhole)
{
    // The shell is no narrower than its bar (nor than the screen), and the
    // bar fits the shell's first width.
    const int bar = shell_->Picture_MENU->minimumSizeHint().width();
    EXPECT_LE(bar, 1024);
    shell_->resize(400, shell_->height());
    shell_->show();
    settle();
    EXPECT_EQ(shell_->width(), std::min(bar, shell_->screen()->availableGeometry().width()));
    shell_->resize(bar, shell_->height());
    settle();
    for (QLabel* l : {shell_->Label1, shell_->Label3})
        EXPECT_GE(l->width(), l->sizeHint().width()) << l->text().toStdString();
    for (const char* b : {"Com_H1", "Com_H8"})
        EXPECT_GE(shell_->button(QLatin1String(b))->width(), shell_->button(QLatin1String(b))->sizeHint().width()) << b;
}

TEV_DB_TEST_SUITE(ShellMenuStateTest);

} // namespace shell_menu_state_test
