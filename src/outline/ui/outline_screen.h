#pragma once
// What the outline screens share as windows of the editing shell: a child
// window of the shell's area with its own menu bar, whose 拾い items run the
// shell's commands and whose ｳｨﾝﾄﾞｳ items arrange the shell's windows; the
// shell told when the screen opens and closes; a close (button, close box,
// the shell closing) that runs the screen's checks and save first and is
// refused, keeping everything typed, when they fail.
#include "shell/shell_commands.h"

#include <QWidget>

class MDI_data_main;
class QMenu;
class QMenuBar;
class QVBoxLayout;

namespace app {
class OpenProject;
}

namespace outline {

class OutlineScreen : public QWidget {
    Q_OBJECT
public:
    OutlineScreen(MDI_data_main& shell, app::OpenProject& project, const QString& name, const QString& caption);
    ~OutlineScreen() override;

    // Puts the screen into the shell's area, maximised, and tells the shell.
    void showInShell();
    // The close: false when the checks or the save refused it.
    bool closeScreen();

    QMenuBar* menuBar() const { return bar_; }

protected:
    // The screen's checks and save; false keeps the screen open.
    virtual bool saveOnClose() = 0;
    // The body under the menu bar.
    QVBoxLayout* body() const { return body_; }
    // The 拾い menu: every command but `self` runs in the shell.
    void addHiroiMenu(shell::Cmd self);
    void addWindowMenu();
    QMenu* addMenu(const QString& objectName, const QString& title);

    void closeEvent(QCloseEvent* e) override;

    MDI_data_main& shell_;
    app::OpenProject& project_;

private:
    QMenuBar* bar_ = nullptr;
    QVBoxLayout* body_ = nullptr;
    bool closed_ = false;
};

} // namespace outline
