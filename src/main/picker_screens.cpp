#include "main/picker_screens.h"

#include "app/open_project.h"
#include "masters/ui/name_change.h"

namespace wiring {

namespace {

// The screen once per project: a second command brings it forward.
class NameAddOpener : public shell::ScreenOpener {
public:
    explicit NameAddOpener(PickerDesk& desk) : desk_(desk) {}
    void open(MDI_data_main&, app::OpenProject& project) override
    {
        const QString name = QStringLiteral("name_change");
        auto* w = qobject_cast<QWidget*>(project.toolWindows().find(name));
        if (!w) {
            w = new name_change(project, desk_);
            project.toolWindows().add(name, w);
        }
        w->show();
        w->raise();
        w->activateWindow();
    }

private:
    PickerDesk& desk_;
};

} // namespace

std::unique_ptr<shell::ScreenOpener> PickerScreens::nameAddOpener() { return std::make_unique<NameAddOpener>(desk_); }

} // namespace wiring
