#pragma once
// The editing shell `MDI_data_main`: the main window of one open project.
// Its menus and toolbar open every screen of the project through the
// commands of shell/shell_commands.h; its status bar carries the function
// key hints of the active screen; hidden Ctrl+Alt keys on the toolbar strip
// reach the maintenance switches and the restore dialogs. Closing it returns
// to the project manager (or ends the program), giving up this login's
// in-use marks.
//
// The shell is handed its open project (app::OpenProject), which it owns
// and closes when it closes, and its links (shell/shell_links.h): the
// screens of its commands come from the registry; until a command has one,
// its menu item and button are shown disabled.
#include "app/open_project.h"
#include "shell/edit_commands.h"
#include "shell/shell_commands.h"
#include "shell/shell_links.h"
#include "common/ui/pickers.h"
#include "shell/ui/menu_state.h"

#include <QHash>
#include <QPointer>
#include <QMainWindow>
#include <QSet>
#include <memory>

class QAbstractButton;
class QAction;
class QLabel;
class QMdiArea;
class QMenu;
class QMenuBar;
class QProgressBar;
class QToolButton;
class MDI_data_main;

namespace shell {
// The shell's own windows as the project's tool windows find them: the
// shell by its name ("MDI_data_main") and the screens it shows by theirs.
class ShellWindows : public func::WindowSet {
public:
    explicit ShellWindows(MDI_data_main& shell) : shell_(shell) {}
    QObject* find(const QString& name) const override;

private:
    MDI_data_main& shell_;
};
} // namespace shell

class MDI_data_main : public QMainWindow, public shell::ShellControls, public kyotu::TypeMenuHost {
    Q_OBJECT
public:
    MDI_data_main(std::unique_ptr<app::OpenProject> project, shell::ShellLinks links, QWidget* manager = nullptr);
    ~MDI_data_main() override;

    // The load: connections, the project's options and settings, menus,
    // status bar, layout, check items and zoom. False when a connection
    // could not be opened (the window then keeps its design state).
    bool Load();
    // The open project this shell shows.
    app::OpenProject& project() { return *project_; }

    // Function-key hints of screen number frmNo (0 none).
    void Status_Info_Ctl(int frmNo);
    // Zoom index 0..6 for the shell: menu tick, zoom factor, stored index.
    void mnu_ViewZoom_Click(int index);
    // Runs a command: its checks, then its screen.
    void runCommand(shell::Cmd cmd, bool fromButton = false);
    // Whether a command has its screen.
    bool isAvailable(shell::Cmd cmd) const;
    // The menu items and buttons that run a command.
    QStringList controlsOf(shell::Cmd cmd) const { return commandOf_.keys(cmd); }
    // The ｳｨﾝﾄﾞｳ commands of the screens: the shown child windows tiled one
    // above the other (each as wide as the area), side by side (each as high
    // as the area), or cascaded.
    enum class Arrange { Horizontal, Vertical, Cascade };
    void arrangeWindows(Arrange how);
    // The shell's items shown again from the open project's options (a
    // screen changed the floor-wise summary settings).
    void applyProjectOptions() { applyOptions(); }

    // shell::ShellControls
    bool isEnabled(const QString& control) const override;
    void setEnabled(const QString& control, bool on) override;
    bool typeCoexist() const override;
    QList<QWidget*> loadedForms() const override;
    void focusControl(const QString& control) override;
    kyotu::TypeMenuHost* typeMenu() override { return this; }
    bool heyaListChanging() const override { return heyaListChgFlg_; }
    bool heldOff() const override { return heldOff_; }
    void setHeldOff(bool on) override { heldOff_ = on; }
    // The menu state again from the screens open now, once the events of
    // this turn are done (a child window came, went or was activated).
    void refreshMenusLater();
    // Set by the room list while it switches the take-off screen it serves.
    void setHeyaListChanging(bool on) { heyaListChgFlg_ = on; }

    // kyotu::TypeMenuHost: the type take-off commands of this shell.
    void setTypeTateguEnabled(bool on) override;
    void setTypeHiroiEnabled(bool on) override;
    bool chkTypeTateguOk(QWidget* form, kyotu::TypeCheck check) override;
    bool chkTypeHiroiOk(QWidget* form, kyotu::TypeCheck check) override;
    void menuCtlInputForm(QWidget* form, kyotu::FormMenu mode) override;

    // Controls by their names.
    QAction* action(const QString& name) const { return actions_.value(name); }
    QAbstractButton* button(const QString& name) const { return buttons_.value(name); }
    QMenu* menu(const QString& name) const { return menus_.value(name); }
    QLabel* panel(int i) const; // status-bar panels 1..15

    // ---- the 編集(&E) menu over a screen's editing commands ----
    // `screen` offers `commands` (owned by the caller, alive as long as the
    // screen) to the 編集 menu, which is on while the screen lives; nullptr
    // commands take them back.
    void setEditScreen(QWidget* screen, shell::EditCommands* commands);

    int EndFlg = 0;
    int CadMode = 0;
    QMdiArea* mdiArea = nullptr;
    QWidget* Picture_MENU = nullptr;
    QWidget* Picture1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QWidget* picPrg = nullptr;
    QProgressBar* prgBar = nullptr;
    QLabel* lblPrg = nullptr;
    // The progress panel `picPrg` with `caption` beside its bar at value of
    // max, repainted at once; a max of 0 or less hides it and clears the
    // caption.
    void showProgress(const QString& caption, int value, int max);

    // The shell's menu bar now: the active child window's menus in their
    // order (as ShellChild::screenMenuBar gives them), or the shell's own.
    QMenuBar* shellMenuBar() const { return bar_; }

protected:
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    bool heyaListChgFlg_ = false;
    bool heldOff_ = false;
    bool refreshQueued_ = false;
    void buildMenus();
    void buildToolbar();
    void fitBar();
    // The edition's texts of the top menus and toolbar buttons (none for most editions).
    void applyEditionTexts(int edition);
    void applyOptions();
    void loadCheckItems();
    enum class ToolWindows { Hide, Show };
    void closeToolWindows(ToolWindows mode);
    void deleteShotFiles();
    void hiddenKey(int key);
    void zoomStep(int delta);
    // A zoom index for the active input screen (its own mnu_ViewZoom_Click,
    // the shell's menu ticked with it); the shell's zoom when no screen
    // that zooms is active.
    void zoomActiveScreen(int index);
    // Checks the shell's zoom item of the index and unchecks the others.
    void tickZoom(int index);
    bool queryClose();
    void unloadShell();
    void checkItemClicked(const QString& name);
    void errorList();
    void setOptionV2(const QString& column, const QString& value);
    void switchRoomBackup();
    void toggleV32Mode();
    void openRoomRestore();
    void applyControl(const QString& name);
    // Every control shown again as the menu state has it.
    void reapplyControls();
    // ---- the menu bar of the active child window ----
    void showChildMenus();
    void fillWindowList(QMenu* menu);
    QList<QAction*> ownTops_;                  // the shell's own top menus, in order
    QHash<QString, QMenu*> emptyTops_;         // the heads a child's bar lacks, shown off
    QPointer<QWidget> menuChild_;              // the child whose menus are shown
    QMetaObject::Connection menuChildGone_;
    // ---- size and place kept between projects ----
    void restorePlace();
    void storePlace();

    std::unique_ptr<app::OpenProject> project_;
    shell::ShellWindows ownWindows_{*this};
    app::AppState& s_;
    shell::ShellLinks links_;
    QWidget* manager_ = nullptr;
    QMenuBar* bar_ = nullptr;
    QHash<QString, QAction*> actions_;
    QHash<QString, QMenu*> menus_;
    QHash<QString, QAbstractButton*> buttons_;
    QHash<QString, bool> logical_;              // what the menu state says
    QHash<QString, shell::Cmd> commandOf_;      // control -> command
    QList<QLabel*> panels_;
    bool closing_ = false;
    // ---- the 編集(&E) menu over a screen's editing commands ----
    void connectEditMenu(QMenu* edit);
    void applyEditMenu();
    QPointer<QWidget> editScreen_;
    shell::EditCommands* editCommands_ = nullptr;
    QMetaObject::Connection editGone_;
};
