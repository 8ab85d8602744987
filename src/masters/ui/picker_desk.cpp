/*
 * Keeps the picker windows of the program: one Frm_Kikaku, one linked picker each for master and
 * additions, and the others in a map by name. show() and display() reuse a window that is there
 * and build one otherwise, while the closing methods empty its place. state_ carries the caller,
 * the search and the pick context, and handPick passes a choice on with it. While a project is
 * attached, its connections serve the name and unit masters; otherwise the shared ones do.
 */
#include "masters/ui/picker_desk.h"

#include "app/appstate.h"
#include "app/open_project.h"
#include "app/shared_connections.h"
#include "masters/pickers/transfer.h"
#include "masters/ui/frm_kikaku.h"
#include "masters/ui/linked_picker.h"
#include "masters/ui/picker_window.h"
#include "platform/ui/window_keeper.h"
#include "platform/ui/gridview.h"
#include <QApplication>

using modDBCommon::Shared;

PickerDesk::PickerDesk(app::AppState& s) : s_(s) {}

// The windows are built with a reference to this desk, so they are closed before it goes away.
PickerDesk::~PickerDesk()
{
    closeAll();
    if (project_)
        project_->toolWindows().detach(this);
}

void PickerDesk::projectOpened(app::OpenProject& project)
{
    // The desk is attached to one project's tool windows at a time. Reopening the same project
    // skips the detach.
    if (project_ && project_ != &project)
        project_->toolWindows().detach(this);
    project_ = &project;
    project.toolWindows().attach(this);
    state_.projectOpened();
}

void PickerDesk::projectClosed(app::OpenProject& project)
{
    // A close notice from a project that is no longer the current one must not close the current
    // one's windows.
    if (project_ != &project)
        return;
    // The windows read that project; they go with it.
    closeAll();
    project.toolWindows().detach(this);
    project_ = nullptr;
}

// Returns Frm_Kikaku even while it is hidden, whereas isLoaded() counts it only when visible.
QObject* PickerDesk::find(const QString& name) const
{
    if (name == QLatin1String("Frm_Kikaku"))
        return kikaku_.data();
    for (const auto& l : linked_)
        if (l && l->objectName() == name)
            return l.data();
    return window(name);
}

const func::WindowSet& PickerDesk::referenceWindows() const
{
    if (project_)
        return project_->toolWindows();
    return *this;
}

void PickerDesk::setCallingScreen(QObject* screen, pickers::PickReceiver* receiver)
{
    state_.setCaller(screen, receiver);
}

void PickerDesk::setSearch(const QString& key, int type)
{
    state_.searchKey = key;
    state_.searchType = type;
}

void PickerDesk::setPickContext(pickers::PickSource source, const QString& shumoku, const QString& kamoku)
{
    state_.context(source) = {shumoku, kamoku};
}

void PickerDesk::open(int openKind, int source) { pickers::Func_name::Sansyou_Open(*this, openKind, source); }

void PickerDesk::unload(const QString& formName) { pickers::Func_name::Sansyou_Unload(*this, formName); }

bool PickerDesk::isLoaded(const QString& name) const
{
    if (name == QStringLiteral("Frm_Kikaku"))
        return kikaku_ && kikaku_->isVisible();
    for (const auto& l : linked_)
        if (l && l->objectName() == name)
            return true;
    return window(name) != nullptr;
}

void PickerDesk::display(QObject* hostScreen, pickers::KikakuHost* host, int row)
{
    // A window closed in this event turn deletes itself: a new one opens.
    if (kikaku_ && !kikaku_->isVisible())
        kikaku_ = nullptr;
    if (!kikaku_)
        kikaku_ = new Frm_Kikaku(*this);
    // The row is loaded before the window is shown, and the window becomes the caller only after
    // that.
    kikaku_->DspMove(hostScreen, host, row, 0);
    kikaku_->show();
    kikaku_->raise();
    kikaku_->activateWindow();
    setCaller(kikaku_.data());
    kikaku_->lines().setActiveCell(2, 1);
    kikaku_->vaSpread1->setFocus();
}

// Without a visible window the row comes back unchanged (7 gives 7), so the host can use the
// result either way.
int PickerDesk::move(QObject* hostScreen, pickers::KikakuHost* host, int row, int fPre)
{
    if (kikaku_ && kikaku_->isVisible())
        return kikaku_->DspMove(hostScreen, host, row, fPre);
    return row;
}

void PickerDesk::hostClosing(QObject* hostScreen)
{
    // A window that serves another host screen stays open.
    if (kikaku_ && kikaku_->hostScreen() == hostScreen) {
        kikaku_->close();
        kikaku_ = nullptr;
    }
}

// Null means either that the name is unknown or that its entry no longer holds a window.
PickerWindow* PickerDesk::window(const QString& name) const
{
    auto it = windows_.find(name);
    return it == windows_.end() ? nullptr : it->second.data();
}

void PickerDesk::show(const pickers::WindowKind& kind)
{
    if (kind.family == pickers::Family::Kikaku)
        return; // shown by its host through display()
    if (kind.family == pickers::Family::LinkedMaster || kind.family == pickers::Family::LinkedAdditions) {
        // A reference to the slot, so the window created below is stored in linked_: index 1 for
        // additions, 0 for the master.
        auto& l = linked_[kind.family == pickers::Family::LinkedAdditions ? 1 : 0];
        if (!l)
            l = new LinkedPicker(*this, kind);
        // show() alone would leave a minimized window minimized.
        if (l->isMinimized())
            l->showNormal();
        l->show();
        l->raise();
        l->activateWindow();
        if (l->spd[0]->isEnabled())
            l->spd[0]->setFocus();
        return;
    }
    PickerWindow* w = window(kind.name);
    if (!w) {
        w = new PickerWindow(*this, kind);
        // windowClosed() looks the entry up by the window's object name, so that name has to equal
        // kind.name.
        windows_[kind.name] = w;
    }
    if (w->isMinimized())
        w->showNormal();
    w->show();
    w->raise();
    w->activateWindow();
    w->vaSpread1->setFocus();
}

bool PickerDesk::isOpen() const { return kikaku_ && kikaku_->isVisible(); }

Frm_Kikaku* PickerDesk::kikaku() const { return kikaku_.data(); }

LinkedPicker* PickerDesk::linked(bool additions) const { return linked_[additions ? 1 : 0].data(); }

void PickerDesk::linkedClosed(LinkedPicker* w)
{
    for (auto& l : linked_)
        if (l == w)
            l = nullptr;
}

void PickerDesk::unloadWindow(const QString& name)
{
    for (auto& l : linked_)
        if (l && l->objectName() == name) {
            l->close();
            // Emptied at once, so the next show() builds a new window instead of reusing the one
            // being closed.
            l = nullptr;
            return;
        }
    if (name == QStringLiteral("Frm_Kikaku")) {
        if (kikaku_)
            kikaku_->close();
        kikaku_ = nullptr;
        return;
    }
    if (PickerWindow* w = window(name))
        w->close();
}

bool PickerDesk::masterConnect()
{
    // Stays null when a project is attached or the shared database cannot be opened; the check
    // then gets only the project's database, or none.
    platform::db::Connection* basic = nullptr;
    if (!project_ && modDBCommon::Open(s_, Shared::KihonJoho))
        basic = modDBCommon::Get(s_, Shared::KihonJoho);
    return pickers::Func_name::Is_MasterConnect(projectDatabase(), basic);
}

void PickerDesk::windowClosed(PickerWindow* w)
{
    auto it = windows_.find(w->objectName());
    // The entry may already hold a newer window of the same name, which must stay registered.
    if (it != windows_.end() && it->second == w)
        windows_.erase(it);
}

// An empty rectangle means no place is proposed, as no grid cell has the focus. When the focus is
// inside another picker, the new window takes over that picker's geometry; otherwise it goes
// beside the cell.
QRect PickerDesk::openingPlace(const QSize& size)
{
    const QRect cell = platform::ui::focusedGridCell();
    if (cell.isEmpty())
        return {};
    QWidget* from = QApplication::focusWidget() ? QApplication::focusWidget()->window() : nullptr;
    if (qobject_cast<PickerWindow*>(from) || qobject_cast<LinkedPicker*>(from))
        return from->geometry();
    return platform::ui::besideAnchor(cell, size);
}

void PickerDesk::closeAll()
{
    if (kikaku_)
        kikaku_->close();
    kikaku_ = nullptr;
    for (auto& l : linked_) {
        if (l)
            l->close();
        l = nullptr;
    }
    // Iterates over a copy, because windowClosed() erases from windows_ and would invalidate the
    // iterator if it ran during a close.
    const auto open = windows_;
    for (const auto& [name, w] : open)
        if (w)
            w->close();
    windows_.clear();
}

// Opens the connection on demand and returns null when that fails. A project whose open fails does
// not fall back to the shared connection.
platform::db::Connection* PickerDesk::nameMaster()
{
    if (project_) {
        if (!project_->connections().open(s_, Shared::MeishoMst))
            return nullptr;
        return project_->connections().get(Shared::MeishoMst);
    }
    if (!modDBCommon::Open(s_, Shared::MeishoMst))
        return nullptr;
    return modDBCommon::Get(s_, Shared::MeishoMst);
}

QString PickerDesk::nameMasterDatabase()
{
    return project_ ? project_->connections().databaseOf(s_, Shared::MeishoMst) : modDBCommon::databaseOf(s_, Shared::MeishoMst);
}

platform::db::Connection* PickerDesk::projectDatabase() { return project_ ? project_->project() : nullptr; }

platform::db::Connection* PickerDesk::unitMaster()
{
    if (project_) {
        if (!project_->connections().open(s_, Shared::TaniMst))
            return nullptr;
        return project_->connections().get(Shared::TaniMst);
    }
    if (!modDBCommon::Open(s_, Shared::TaniMst))
        return nullptr;
    return modDBCommon::Get(s_, Shared::TaniMst);
}

void PickerDesk::handPick(const pickers::Pick& pick)
{
    // A pick without a source keeps the one set earlier. The source is updated first because
    // Sansyou_Set receives the state along with the pick.
    if (pick.source != pickers::PickSource::None)
        state_.source = pick.source;
    pickers::Func_name::Sansyou_Set(state_, pick);
}
