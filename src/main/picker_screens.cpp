#include "main/picker_screens.h"

#include "app/open_project.h"
#include "finishlist/ui/list_host.h"
#include "main/takeoff_screens.h"
#include "masters/ui/name_change.h"
#include "shell/ui/mdi_data_main.h"
#include "takeoff/ui/data_d9.h"

#include <QPointer>

namespace wiring {

namespace {

// The screen once per project: a second command brings it forward. When
// it closes, the take-off screen of the shell reads its part lists again.
class NameAddOpener : public shell::ScreenOpener, public pickers::NameAdditionsClosed {
public:
    void partNamesChanged() override
    {
        if (!shell_)
            return;
        if (auto* takeoff = openTakeoff(*shell_))
            takeoff->rebuildPartList();
        // The finish lists open in the shell (仕上表, and the list beside
        // the take-off) show the new part names at once.
        for (QWidget* w : shell_->findChildren<QWidget*>())
            if (auto* list = dynamic_cast<finishlist::ui::ProjectListHost*>(w); list && w->isVisible())
                list->partNamesChanged();
    }
    explicit NameAddOpener(PickerDesk& desk) : desk_(desk) {}
    void open(MDI_data_main& shell, app::OpenProject& project) override
    {
        const QString name = QStringLiteral("name_change");
        shell_ = &shell;
        auto* w = qobject_cast<QWidget*>(project.toolWindows().find(name));
        if (!w) {
            w = new name_change(project, desk_, this);
            project.toolWindows().add(name, w);
            // While the screen is open the editing window is disabled and
            // its entry for the screen off; both come back when it closes.
            // The name pickers are windows of their own and stay usable.
            const bool inputOff = anyInputButtonOff(shell);
            shell.menuCtlInputForm(w, inputOff ? kyotu::FormMenu::NamesOpen : kyotu::FormMenu::Open);
            shell.QWidget::setEnabled(false);
            QPointer<MDI_data_main> keep(&shell);
            auto* screen = static_cast<name_change*>(w);
            QObject::connect(screen, &name_change::unloading, &shell, [keep, screen, inputOff] {
                if (!keep)
                    return;
                keep->menuCtlInputForm(screen, inputOff ? kyotu::FormMenu::NamesClose : kyotu::FormMenu::Close);
                keep->QWidget::setEnabled(true);
            });
            // A screen taken down without closing (the project closed) still
            // gives the editing window back.
            QObject::connect(w, &QObject::destroyed, &shell, [keep] {
                if (keep)
                    keep->QWidget::setEnabled(true);
            });
        }
        w->show();
        w->raise();
        w->activateWindow();
    }

private:
    // Whether any of the shell's seven input buttons is off.
    static bool anyInputButtonOff(MDI_data_main& shell)
    {
        for (const char* b : {"Com_H1", "Com_H14", "Com_H2", "Com_H4", "Com_H3", "Com_H5", "Com_H6"})
            if (!shell.isEnabled(QLatin1String(b)))
                return true;
        return false;
    }

public:

private:
    PickerDesk& desk_;
    QPointer<MDI_data_main> shell_;
};

} // namespace

std::unique_ptr<shell::ScreenOpener> PickerScreens::nameAddOpener() { return std::make_unique<NameAddOpener>(desk_); }

} // namespace wiring
