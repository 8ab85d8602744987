#include "main/takeoff_screens.h"
#include "main/type_screens.h"

#include "app/locks.h"
#include "app/open_project.h"
#include "main/shell_room_backups.h"
#include "main/finishlist_screens.h"
#include "finishlist/ui/data_b1shot.h"
#include "finishlist/ui/list_host.h"
#include "main/takeoff_recalc.h"
#include "main/takeoff_steps.h"
#include "shell/ui/mdi_data_main.h"
#include "takeoff/ui/data_d9.h"
#include "takeoff/ui/data_s4.h"
#include "takeoff/ui/data_s4_sansyo.h"
#include "takeoff/reference/ui/data_d9_sansyo.h"
#include "exchange/docking/ui/frm_doc.h"
#include "app/serverconn.h"
#include "types/ui/frm_type_estimation_main.h"
#include "shell/edit_commands.h"
#include "shell/shell_commands.h"
#include "takeoff/ui/room_list_opener.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "takeoff/roomlist/room_locks.h"
#include "takeoff/screen/rooms.h"

#include <QMdiArea>
#include <QPointer>
#include <QTimer>
#include <QMdiSubWindow>
#include <functional>
#include <memory>

namespace wiring {

namespace {

// Calls `activated` each time the window it watches becomes the active one;
// it lives as long as its owner.
class ActivationWatch : public QObject {
public:
    ActivationWatch(QObject* owner, std::function<void()> activated) : QObject(owner), activated_(std::move(activated)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::WindowActivate)
            activated_();
        return QObject::eventFilter(watched, e);
    }

private:
    std::function<void()> activated_;
};

// The other-project picker of the shell `owner`: one per shell, gone with it.
class ReferencePicker : public QObject {
public:
    ReferencePicker(app::AppState& s, QObject* owner) : QObject(owner), picker(s) {}
    docking::ui::OtherProjects picker;
};


// The reference take-off of the shell `owner`: one per shell.
takeoff::ui::Data_D9_Sansyo* referenceScreenOf(app::OpenProject& project, QWidget* owner)
{
    auto* screen = owner->findChild<takeoff::ui::Data_D9_Sansyo*>(QStringLiteral("Data_D9_Sansyo"));
    if (!screen) {
        screen = new takeoff::ui::Data_D9_Sansyo(project, owner);
        screen->setAttribute(Qt::WA_DeleteOnClose);
        screen->setReferenceLinks(std::make_unique<ReferenceRecalcLinks>(project.options().siageListKbn));
    }
    return screen;
}

} // namespace

app::ProjectPicker& otherProjectPicker(app::OpenProject& project, QWidget* owner)
{
    // The holder has no meta-object of its own: found by its type.
    for (QObject* child : owner->children())
        if (auto* held = dynamic_cast<ReferencePicker*>(child))
            return held->picker;
    return (new ReferencePicker(project.state(), owner))->picker;
}

bool showTypeRoomReference(app::OpenProject& project, QWidget* owner, types::ui::frmTypeEstimationMain& list,
                           long long roomKey)
{
    std::shared_ptr<platform::db::Connection> source;
    try {
        source = mdlChgSQL::OpenOtherDatabase(project.state(), list.otherServer(), list.otherDatabase());
    } catch (const platform::Error&) {
        source.reset();
    }
    if (!source) {
        platform::msgBox(QStringLiteral("｢") + list.otherDatabase() + QStringLiteral("｣が開けません．処理を中止します．"),
                         platform::mb::Critical);
        return false;
    }
    takeoff::ui::Data_D9_Sansyo* reference = referenceScreenOf(project, owner);
    reference->setSource(source, list.otherDatabase(), 2);
    QPointer<QWidget> back(&list);
    // 他部屋参照 and 閉じる both bring the type list back.
    const auto showList = [back] {
        if (back) {
            back->show();
            back->raise();
        }
    };
    reference->setOtherRoomsAction(showList);
    reference->setCloseAction(showList);
    reference->setCategory(0);
    reference->setTakenRoom(roomKey, false);
    reference->DataS4_After(2);
    reference->Display();
    return true;
}

bool showReferenceRooms(app::OpenProject& project, QWidget* owner, const QString& server, const QString& database,
                        int kind, bool fromPicker)
{
    auto* old = owner->findChild<takeoff::ui::Data_S4_Sansyo*>(QStringLiteral("Data_S4_Sansyo_Other"));
    delete old;
    takeoff::ui::Data_D9_Sansyo* reference = referenceScreenOf(project, owner);
    auto* list = new takeoff::ui::Data_S4_Sansyo(project, reference, owner);
    list->setObjectName(QStringLiteral("Data_S4_Sansyo_Other"));
    list->setWindowFlag(Qt::Window);
    list->setAttribute(Qt::WA_DeleteOnClose);
    list->setProjectPicker(&otherProjectPicker(project, owner));
    list->Other_flg = fromPicker ? 1 : 0;
    if (!list->Display(server, database, kind)) {
        delete list;
        return false;
    }
    if (database == project.database() && server.isEmpty())
        list->setOtherRoomMode();
    // 他部屋参照 of the reference: the list of the same project again; 閉じる
    // after a list reached through the picker: the picker again.
    QPointer<QWidget> shell(owner);
    reference->setOtherRoomsAction([&project, shell, server, database, kind, fromPicker] {
        if (shell)
            showReferenceRooms(project, shell, server, database, kind, fromPicker);
    });
    reference->setCloseAction([&project, shell, fromPicker] {
        if (!shell || !fromPicker)
            return;
        const auto choice =
            otherProjectPicker(project, shell).choose(shell, app::ProjectPicker::Purpose::Reference, project.database());
        if (choice)
            showReferenceRooms(project, shell, choice->server, choice->database, 1, true);
    });
    return true;
}

namespace {
// The list's hidden backup items over the shell's room copies, kept as long
// as the list.
void giveRoomBackups(takeoff::ui::Data_S4* list, app::OpenProject& project)
{
    if (!list)
        return;
    auto backups = std::make_shared<ShellRoomBackups>(project);
    list->setRoomBackups(backups.get());
    QObject::connect(list, &QObject::destroyed, [backups] {});
}

// The take-off screen's commands behind the shell's 編集 menu; a child of
// the screen, gone with it.
class TakeoffEditCommands : public QObject, public shell::EditCommands {
public:
    explicit TakeoffEditCommands(takeoff::ui::Data_D9& screen) : QObject(&screen), screen_(screen) {}
    bool editEnabled(shell::EditCmd cmd) override
    {
        if (!screen_.isEnabled())
            return false;
        const takeoff::screen::EditMenuState s = screen_.Edit_Lock(screen_.editPosition());
        switch (cmd) {
        case shell::EditCmd::InsertBlank: return s.insertBlank;
        case shell::EditCmd::InsertCopy: return s.insertCopy;
        case shell::EditCmd::Delete: return s.deleteRows;
        default: return true;
        }
    }
    void runEdit(shell::EditCmd cmd) override
    {
        switch (cmd) {
        case shell::EditCmd::Undo: screen_.undoGrid(); break;
        case shell::EditCmd::Cut: screen_.editCut(); break;
        case shell::EditCmd::Copy: screen_.editCopy(); break;
        case shell::EditCmd::Paste: screen_.editPaste(); break;
        case shell::EditCmd::InsertBlank: screen_.insertBlankRows(); break;
        case shell::EditCmd::InsertCopy: screen_.insertCopiedRows(); break;
        case shell::EditCmd::Clear: screen_.editClear(); break;
        case shell::EditCmd::Delete: screen_.deleteRows(); break;
        }
    }

private:
    takeoff::ui::Data_D9& screen_;
};
} // namespace

void connectTakeoffEdit(MDI_data_main& shell, takeoff::ui::Data_D9& screen)
{
    shell.setEditScreen(&screen, new TakeoffEditCommands(screen));
}

takeoff::ui::Data_D9* openTakeoff(MDI_data_main& shell)
{
    for (auto* s : shell.findChildren<takeoff::ui::Data_D9*>())
        if (!s->isClosed())
            return s;
    return nullptr;
}

// What the room list hands taken rooms to: the shell's take-off screen,
// looked up whenever the list asks. Entering 編集 over a shown take-off
// closes that screen, so the next room taken makes a new one rather than
// reaching a screen that is gone.
class TakeoffHandOff : public QObject, public takeoff::RoomTaker {
public:
    static TakeoffHandOff& of(TakeoffScreens& owner, MDI_data_main& shell)
    {
        for (QObject* o : shell.children())
            if (auto* h = dynamic_cast<TakeoffHandOff*>(o))
                return *h;
        return *new TakeoffHandOff(owner, shell);
    }
    long long openRoomKey() const override
    {
        const auto* s = shown();
        return s ? s->openRoomKey() : 0;
    }
    bool newRoomOpen() const override
    {
        const auto* s = shown();
        return s && s->newRoomOpen();
    }
    int category() const override
    {
        const auto* s = shown();
        return s ? s->category() : category_;
    }
    void setCategory(int category) override
    {
        category_ = category;
        if (auto* s = screen())
            s->setCategory(category);
    }
    void setTakenRoom(long long key, bool newRoom) override
    {
        if (auto* s = screen())
            s->setTakenRoom(key, newRoom);
    }
    void DataS4_After(int kind) override
    {
        if (auto* s = screen())
            s->DataS4_After(kind);
    }
    void Display() override
    {
        if (auto* s = screen())
            s->Display();
    }
    void closeForListEdit() override
    {
        if (auto* s = shown()) {
            category_ = s->category();
            s->closeForListEdit();
        }
    }
    void cancelled() override
    {
        if (auto* s = shown())
            s->cancelled();
    }

private:
    TakeoffHandOff(TakeoffScreens& owner, MDI_data_main& shell) : QObject(&shell), owner_(owner), shell_(shell)
    {
        setObjectName(QStringLiteral("TakeoffHandOff"));
    }
    takeoff::ui::Data_D9* shown() const { return openTakeoff(shell_); }
    takeoff::ui::Data_D9* screen() { return owner_.takeoffScreen(shell_, shell_.project()); }

    TakeoffScreens& owner_;
    MDI_data_main& shell_;
    int category_ = 0;
};

// 部屋一覧 of the take-off screen: the room list shown over it again.
class TakeoffScreens::Links : public takeoff::ui::TakeoffLinks {
public:
    explicit Links(TakeoffScreens& owner) : owner_(owner) {}
    void showRoomList(takeoff::ui::Data_D9& screen) override
    {
        auto* shell = qobject_cast<MDI_data_main*>(screen.window());
        if (!shell)
            return;
        takeoff::ui::Data_S4* list = takeoff::ui::OpenRoomList(screen.project(), *shell, &TakeoffHandOff::of(owner_, *shell),
                                                               owner_.pickers_, owner_.cleanup_);
        // The list stands over a shown take-off: entering 編集 closes it.
        if (list)
            list->DataD9NewVisible = true;
        giveRoomBackups(list, screen.project());
    }
    // 仕上表: the shell's finish-list command (the open screen comes forward).
    void showFinishList(takeoff::ui::Data_D9& screen) override
    {
        if (auto* main = qobject_cast<MDI_data_main*>(screen.window()))
            main->runCommand(shell::Cmd::SiageHyo);
    }
    // The screen's 拾い menu: the shell's commands of the same captions.
    void runShellCommand(takeoff::ui::Data_D9& screen, ShellCommand cmd) override
    {
        auto* main = qobject_cast<MDI_data_main*>(screen.window());
        if (!main)
            return;
        switch (cmd) {
        case ShellCommand::Gaiyou1: main->runCommand(shell::Cmd::Gaiyou1); break;
        case ShellCommand::Gaiyou3: main->runCommand(shell::Cmd::Gaiyou3); break;
        case ShellCommand::TateguHiroi: main->runCommand(shell::Cmd::TateguHiroi); break;
        case ShellCommand::MokuzaiHiroi: main->runCommand(shell::Cmd::MokuzaiHiroi); break;
        case ShellCommand::NameAdd: main->runCommand(shell::Cmd::NameAdd); break;
        case ShellCommand::TypeTategu: main->runCommand(shell::Cmd::TypeTategu); break;
        case ShellCommand::TypeHiroi: main->runCommand(shell::Cmd::TypeHiroi); break;
        }
    }
    void arrangeWindows(takeoff::ui::Data_D9& screen, Arrangement how) override
    {
        auto* main = qobject_cast<MDI_data_main*>(screen.window());
        if (!main)
            return;
        switch (how) {
        case Arrangement::Cascade:
            main->arrangeWindows(MDI_data_main::Arrange::Cascade);
            break;
        case Arrangement::SideBySide:
            main->arrangeWindows(MDI_data_main::Arrange::Vertical);
            break;
        case Arrangement::Stacked:
            main->arrangeWindows(MDI_data_main::Arrange::Horizontal);
            break;
        }
    }
    // 他部屋参照: the rooms of the open project of the screen's take-off kind
    // (finish or type rooms), read only, over the take-off.
    void showOtherRooms(takeoff::ui::Data_D9& screen) override
    {
        QWidget* owner = screen.window();
        // A type room: the type take-off of the open project, read only.
        if (screen.takeoffKind() == 2) {
            showTypeReference(screen.project(), owner, screen.project().database());
            return;
        }
        showReferenceRooms(screen.project(), owner, QString(), screen.project().database(), screen.takeoffKind(), false);
    }
    // 仕上表 of a type room: the finish picker for the type take-off beside
    // the screen, one per screen and gone with it; its double click gives
    // the chosen finish to the screen's type room.
    void showTypeFinishPicker(takeoff::ui::Data_D9& screen) override
    {
        auto* picker = screen.findChild<Data_B1Shot*>(QString(), Qt::FindDirectChildrenOnly);
        if (!picker) {
            picker = new Data_B1Shot(screen.project(), &screen);
            picker->setTypeTarget(&screen.typePasteTarget());
        }
        picker->Display(false, Data_B1Shot::TypeTakeoff);
    }

private:
    TakeoffScreens& owner_;
};

TakeoffScreens::TakeoffScreens(pickers::PickerCalls* pickers, takeoff::roomlist::FinishListCleanup* cleanup,
                               pickers::KikakuCalls* kikaku)
    : pickers_(pickers), cleanup_(cleanup), kikaku_(kikaku), links_(std::make_unique<Links>(*this))
{
}

TakeoffScreens::~TakeoffScreens() = default;

takeoff::ui::Data_D9* TakeoffScreens::ComH5_Main(MDI_data_main& shell, app::OpenProject& project)
{
    takeoff::ui::Data_D9* screen = takeoffScreen(shell, project);
    if (!screen)
        return nullptr;
    if (screen->isVisible()) {
        // A room is shown: it is left before the list shows.
        screen->showRoomList();
        return screen;
    }
    // The take-off opens with no room (key 0); the list names the room.
    screen->setTakenRoom(0, false);
    giveRoomBackups(takeoff::ui::OpenRoomList(project, shell, &TakeoffHandOff::of(*this, shell), pickers_, cleanup_), project);
    return screen;
}

takeoff::ui::Data_D9* TakeoffScreens::takeoffScreen(MDI_data_main& shell, app::OpenProject& project)
{
    if (!project.project())
        return nullptr;
    auto* screen = openTakeoff(shell);
    if (!screen) {
        screen = new takeoff::ui::Data_D9(project);
        screen->setAttribute(Qt::WA_DeleteOnClose);
        screen->setPickerCalls(pickers_);
        screen->setKikakuCalls(kikaku_);
        screen->setLinks(links_.get());
        screen->setMenuHost(&shell);
        screen->setProjectPicker(&otherProjectPicker(project, &shell));
        screen->setFinishListLinks(takeoffFinishListLinks(this));
        screen->setRecalcLinks(
            std::make_unique<TakeoffRecalcLinks>(project.project(), project.options().siageListKbn));
        screen->setRoomSteps(std::make_unique<TakeoffRoomSteps>(project));
        connectTakeoffEdit(shell, *screen);
        if (shell.mdiArea) {
            QMdiSubWindow* w = shell.mdiArea->addSubWindow(screen);
            w->setAttribute(Qt::WA_DeleteOnClose);
            w->hide();
            QObject::connect(screen, &takeoff::ui::Data_D9::closedTakeoff, w, &QObject::deleteLater);
            // The shell takes up the zoom the screen leaves stored.
            QObject::connect(screen, &takeoff::ui::Data_D9::closedTakeoff, &shell,
                             [&shell] { shell.mnu_ViewZoom_Click(finishlist::ui::storedZoom()); });
            // The status bar shows the take-off's function keys while its
            // window is the active one, and none once it is left or closed.
            auto hinted = std::make_shared<bool>(false);
            QObject::connect(shell.mdiArea, &QMdiArea::subWindowActivated, w, [&shell, w, hinted](QMdiSubWindow* active) {
                if (!shell.isVisible())
                    return; // the shell is closing: its status bar may be gone
                if (active == w) {
                    shell.Status_Info_Ctl(4);
                    *hinted = true;
                } else if (*hinted) {
                    shell.Status_Info_Ctl(0);
                    *hinted = false;
                }
            });
            QObject::connect(screen, &takeoff::ui::Data_D9::closedTakeoff, &shell, [&shell] { shell.Status_Info_Ctl(0); });
            // Back from a floating window of the shell (the finish list
            // beside the take-off clears the keys as it is left), the
            // take-off shows its keys again, once that window is done.
            shell.installEventFilter(new ActivationWatch(w, [&shell, w, hinted] {
                QTimer::singleShot(0, w, [&shell, w, hinted] {
                    if (shell.isVisible() && shell.isActiveWindow() && shell.mdiArea->activeSubWindow() == w) {
                        shell.Status_Info_Ctl(4);
                        *hinted = true;
                    }
                });
            }));
        } else {
            screen->setParent(&shell, Qt::Window);
            screen->hide();
        }
    }
    return screen;
}

namespace {
void warn(const QString& text) { platform::msgBox(text, platform::mb::Exclamation, QStringLiteral("確認")); }
} // namespace

bool outline3Refused(MDI_data_main& shell, app::OpenProject& project, TypeTarget target)
{
    app::AppState& s = project.state();
    const bool fittings = target == TypeTarget::Fittings;
    const QString outlineOpen = fittings ? QStringLiteral("概要３表示中はﾀｲﾌﾟ建具に移動できません。")
                                         : QStringLiteral("概要３表示中はﾀｲﾌﾟ拾いに移動できません。");
    for (QWidget* w : shell.findChildren<QWidget*>())
        if (w->inherits("Data_A2New") || w->inherits("Data_A3") || w->inherits("Data_A4")) {
            warn(outlineOpen);
            return true;
        }
    std::optional<app::LockKind> held;
    if (mdlChgSQL::chkHaitaAry(s, project.database(), {app::LockKind::GaiyoKamoku, app::LockKind::GaiyoBubun, app::LockKind::GaiyoType}, held) == app::LockResult::Free)
        return false;
    if (!held)
        return true; // the failure was shown
    if (s.haitaUser.trimmed() == s.loginName.trimmed()) {
        warn(outlineOpen);
    } else {
        warn(QStringLiteral("「 ") + s.haitaUser + QStringLiteral(" 」 が")
             + (held == app::LockKind::GaiyoKamoku  ? QStringLiteral("概要３科目編集中です。")
                : held == app::LockKind::GaiyoBubun ? QStringLiteral("概要３部分編集中です。")
                                : QStringLiteral("概要３ﾀｲﾌﾟ編集中です。")));
    }
    return true;
}

bool typeTakeoffRefused(MDI_data_main& shell, app::OpenProject& project)
{
    app::AppState& s = project.state();
    if (outline3Refused(shell, project, TypeTarget::Takeoff))
        return true;
    if (openTakeoff(shell)) {
        if (mdlChgSQL::chkHaitaD1D9(s, project.database(), {app::LockKind::SiageHeyaIchiran, app::LockKind::SiageHiroi}) == app::LockResult::Busy) {
            warn(QStringLiteral("仕上拾い表示中はﾀｲﾌﾟ拾いに移動できません。"));
            return true;
        }
    } else if (!takeoff::roomlist::RoomLocks(project).chk_D1D9Lock(app::LockKind::TypeIchiran)) {
        warn(takeoff::roomlist::listBusyMessage(s.haitaUser));
        return true;
    }
    return false;
}

takeoff::ui::Data_D9* openTypeRoom(MDI_data_main& shell, app::OpenProject& project, TakeoffScreenSource* screens,
                                   long long roomKey)
{
    namespace mb = platform::mb;
    app::AppState& s = project.state();
    if (typeTakeoffRefused(shell, project))
        return nullptr;
    takeoff::roomlist::RoomLocks locks(project);
    auto* screen = openTakeoff(shell);
    // The type room shown is left (checked and saved) in place.
    if (screen && screen->isVisible() && !screen->leaveRoomForMove())
        return nullptr;
    if (!locks.chk_D1D9Lock(app::LockKind::TypeIchiran)) {
        warn(takeoff::roomlist::listBusyMessage(s.haitaUser));
        return nullptr;
    }
    const bool typeShown = screen && screen->takeoffKind() == 2;
    const long long oldKey = !typeShown || screen->newRoomOpen() ? 0 : screen->openRoomKey();
    takeoff::screen::LockMove moved = takeoff::screen::LockMove::Missing;
    try {
        moved = takeoff::screen::moveLock(s, project.connection(), 2, oldKey, roomKey);
    } catch (const platform::Error& e) {
        platform::msgBox(e.description(), mb::Critical, QStringLiteral("排他制御"));
        return nullptr;
    }
    if (moved == takeoff::screen::LockMove::Busy) {
        warn(takeoff::screen::roomBusyMessage(s.haitaUser));
        return nullptr;
    }
    if (moved == takeoff::screen::LockMove::Missing) {
        platform::msgBox(QStringLiteral("選択した部屋は存在しません。"), mb::Critical);
        return nullptr;
    }
    if (!screen && screens)
        screen = screens->takeoffScreen(shell, project);
    if (!screen) {
        takeoff::screen::moveLock(s, project.connection(), 2, roomKey, 0);
        return nullptr;
    }
    screen->setTakenRoom(roomKey, false);
    screen->DataS4_After(2);
    screen->Display();
    return screen;
}

} // namespace wiring
