#pragma once
// The editing shell `MDI_data_main`: the main window of one open project.
// Its menus and toolbar open every screen of the project through the
// commands of shell/shell_commands.h; its status bar carries the function
// key hints of the active screen; hidden Ctrl+Alt keys on the toolbar strip
// reach the maintenance switches and the restore dialogs. Closing it returns
// to the project manager (or ends the program), giving up this login's
// in-use marks.
//
// Screens of other areas register their openers (shell::registerScreen);
// until a command has one, its menu item and button are shown disabled.
#include "app/appstate.h"
#include "shell/menu_state.h"
#include "shell/shell_commands.h"

#include <QHash>
#include <QMainWindow>
#include <QSet>
#include <functional>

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

// What the areas around the shell give it at start-up (empty members are
// skipped). The two schema upgrades are set from the start.
struct ShellServices {
    // The project-open schema upgrade; false stops the open.
    std::function<bool(app::AppState&)> upgradeProject;
    // The schema steps at load (renumbering procedure, room category and its trigger).
    std::function<void(app::AppState&)> shellLoadUpgrade;
    // The recent-project list of the project manager.
    std::function<void(app::AppState&, const QString& projectName)> addRecentProject;
    // The project settings of the take-off loaded with the project: the
    // roof-slope decimals and automatic formulas, the finish-list sequence
    // procedure, the category column and the room trigger.
    std::function<void(app::AppState&)> loadProjectSettings;
    // A CAD link program is installed.
    std::function<bool()> cadInstalled;
    // The manager's project list re-read; the manager shown again with the
    // project's row selected; the end of the program.
    std::function<void()> refreshManagerList;
    std::function<void(const QString& projectName)> showManager;
    std::function<void()> endProgram;
    // The calculation commands (Ctrl+Alt+K: without checks, mode 1).
    std::function<void(MDI_data_main&, int mode)> keisanMain;
};
ShellServices& services();

using ScreenOpener = std::function<void(MDI_data_main&)>;
// Gives a command its screen; an empty opener takes it away again.
void registerScreen(Cmd cmd, ScreenOpener opener);

// Opens project `projectName` in a new shell: takes the project-open locks,
// brings the schema up to date, applies the project's masters, loads and
// shows the shell with the caption "TEV 仕上 for Windows Ver.8.0    <name>"
// and hides the manager. nullptr when the locks are refused or the upgrade
// fails (the manager stays as it is). The shell deletes itself when closed.
MDI_data_main* OpenProject(app::AppState& s, const QString& projectName, QWidget* manager = nullptr);

inline const QString kDesignCaption = QStringLiteral("TEV 仕上 for Windows Ver.8.0");

} // namespace shell

class MDI_data_main : public QMainWindow, public kyotu::ShellControls {
    Q_OBJECT
public:
    MDI_data_main(app::AppState& s, QWidget* manager = nullptr);
    ~MDI_data_main() override;

    // The load: connections, the project's switches and settings, menus,
    // status bar, layout, check items and zoom. False when a connection
    // could not be opened (the window then keeps its design state).
    bool Load();

    // Function-key hints of screen number frmNo (0 none).
    void Status_Info_Ctl(int frmNo);
    // Zoom index 0..6 for the shell: menu tick, zoom factor, stored index.
    void mnu_ViewZoom_Click(int index);
    // Runs a command: its checks, then its screen.
    void runCommand(shell::Cmd cmd, bool fromButton = false);
    // Whether a command has its screen.
    bool isAvailable(shell::Cmd cmd) const;

    // kyotu::ShellControls
    bool isEnabled(const QString& control) const override;
    void setEnabled(const QString& control, bool on) override;
    bool typeCoexist() const override;
    QList<QWidget*> loadedForms() const override;
    void focusControl(const QString& control) override;

    // Controls by their names.
    QAction* action(const QString& name) const { return actions_.value(name); }
    QAbstractButton* button(const QString& name) const { return buttons_.value(name); }
    QMenu* menu(const QString& name) const { return menus_.value(name); }
    QLabel* panel(int i) const; // status-bar panels 1..15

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

protected:
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildMenus();
    void buildToolbar();
    void applyEnglishTexts();
    void loadOptionsV4();
    void loadCheckItems();
    void hiddenKey(int key);
    void zoomStep(int delta);
    bool queryClose();
    void unloadShell();
    void checkItemClicked(const QString& name);
    void errorList();
    void setOptionV2(const QString& column, const QString& value);
    void switchRoomBackup();
    void toggleV32Mode();
    void openRoomRestore();
    void applyControl(const QString& name);

    app::AppState& s_;
    QWidget* manager_ = nullptr;
    QMenuBar* bar_ = nullptr;
    QHash<QString, QAction*> actions_;
    QHash<QString, QMenu*> menus_;
    QHash<QString, QAbstractButton*> buttons_;
    QHash<QString, bool> logical_;              // what the menu state says
    QHash<QString, shell::Cmd> commandOf_;      // control -> command
    QList<QLabel*> panels_;
    bool typeCoexist_ = false;
    bool closing_ = false;
};
