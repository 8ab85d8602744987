#pragma once
// The name pickers of the program: one desk made by the program, which owns
// the picker state, opens the picker windows (one per form name), hands
// their picks to the calling screen and gives them their data: the name
// master of the open project (else the defaults' name master), the open
// project's own names, and the unit master.
#include "common/pickers.h"
#include "masters/pickers/dispatch.h"
#include "masters/pickers/kikaku_host.h"
#include "masters/pickers/pick_receiver.h"
#include "masters/pickers/picker_state.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QWidget>
#include <array>
#include <map>

namespace app {
struct AppState;
class OpenProject;
} // namespace app
namespace platform::db {
class Connection;
}

class Frm_Kikaku;
class LinkedPicker;
class PickerWindow;

class PickerDesk : public QObject,
                   public pickers::PickerCalls,
                   public pickers::PickerWindows,
                   public pickers::KikakuCalls,
                   public func::WindowSet {
    Q_OBJECT
public:
    explicit PickerDesk(app::AppState& s);
    ~PickerDesk() override;

    app::AppState& appState() { return s_; }
    pickers::PickerState& state() { return state_; }

    // The project open in the editing shell; nullptr when none. A project
    // that opens clears the placements of the lower slots.
    void projectOpened(app::OpenProject& project);
    void projectClosed(app::OpenProject& project);
    app::OpenProject* project() const { return project_; }

    // ---- PickerCalls ----
    void setCallingScreen(QObject* screen, pickers::PickReceiver* receiver) override;
    void setPickContext(pickers::PickSource source, const QString& shumoku, const QString& kamoku) override;
    void open(int openKind, int source) override;
    void unload(const QString& formName) override;

    // ---- PickerWindows ----
    bool isLoaded(const QString& name) const override;
    void show(const pickers::WindowKind& window) override;
    void unloadWindow(const QString& name) override;
    bool projectOpen() const override { return project_ != nullptr; }
    bool masterConnect() override;

    // ---- KikakuCalls: the multi-line specification window ----
    using pickers::KikakuCalls::display;
    using pickers::KikakuCalls::move;
    void display(QObject* hostScreen, pickers::KikakuHost* host, int row) override;
    int move(QObject* hostScreen, pickers::KikakuHost* host, int row, int fPre) override;
    void hostClosing(QObject* hostScreen) override;
    bool isOpen() const override;
    Frm_Kikaku* kikaku() const;

    // The loaded window of that form name, or nullptr.
    PickerWindow* window(const QString& name) const;
    // ---- WindowSet: the desk's windows by form name ----
    // A picker window, a linked picker or "Frm_Kikaku" while it exists.
    QObject* find(const QString& name) const override;
    // The reference windows the desk's windows stand among: the open
    // project's tool windows (the desk's own attached to them), else the
    // desk's own.
    const func::WindowSet& referenceWindows() const;
    // Closes every picker window.
    void closeAll();
    // Where a picker of client size `size` opens while the focus is in a
    // grid: in the place of the picker window that has the focus (a twin or
    // a jump takes its place), else beside the focused grid's active cell.
    // Empty when the focus is in no grid.
    static QRect openingPlace(const QSize& size);

    // ---- what the windows use ----
    // The name master the master pickers read: the open project's, else the
    // defaults'; nullptr when it cannot be opened.
    virtual platform::db::Connection* nameMaster();
    // The open project's database, or nullptr.
    virtual platform::db::Connection* projectDatabase();
    virtual platform::db::Connection* unitMaster();
    // The database name of that name master (its edit locks name it).
    virtual QString nameMasterDatabase();
    // ---- PickerCalls: the search text of the next picker ----
    void setSearch(const QString& key, int type) override;
    // A window closes: it is forgotten at once.
    void windowClosed(PickerWindow* window);
    void linkedClosed(LinkedPicker* window);
    // The loaded linked picker of that source, or nullptr.
    LinkedPicker* linked(bool additions) const;
    // A picked row handed to the calling screen.
    void handPick(const pickers::Pick& pick);

private:
    app::AppState& s_;
    app::OpenProject* project_ = nullptr;
    pickers::PickerState state_;
    std::map<QString, QPointer<PickerWindow>> windows_;
    QPointer<Frm_Kikaku> kikaku_;
    std::array<QPointer<LinkedPicker>, 2> linked_;
};
