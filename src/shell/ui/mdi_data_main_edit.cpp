// The shell's 編集(&E) menu over the editing commands of the screen that
// offers them: the menu is on while that screen lives; opening it asks the
// screen which items apply; each item runs the screen's command.
#include "shell/ui/mdi_data_main.h"

#include <QAction>
#include <QMenu>

namespace {

struct EditItem {
    const char* name;
    shell::EditCmd cmd;
};
constexpr EditItem kEditItems[] = {
    {"mnu_BACK", shell::EditCmd::Undo},          {"mnu_CUT", shell::EditCmd::Cut},
    {"mnu_COPY", shell::EditCmd::Copy},          {"mnu_PASTE", shell::EditCmd::Paste},
    {"mnu_INSERT_SPC", shell::EditCmd::InsertBlank}, {"mnu_INSERT_COPY", shell::EditCmd::InsertCopy},
    {"mnu_CLEAR", shell::EditCmd::Clear},        {"mnu_DELETE", shell::EditCmd::Delete},
};

} // namespace

void MDI_data_main::connectEditMenu(QMenu* edit)
{
    connect(edit, &QMenu::aboutToShow, this, &MDI_data_main::applyEditMenu);
    for (const EditItem& item : kEditItems) {
        QAction* a = actions_.value(QLatin1String(item.name));
        if (!a)
            continue;
        connect(a, &QAction::triggered, this, [this, cmd = item.cmd] {
            if (editScreen_ && editCommands_)
                editCommands_->runEdit(cmd);
        });
    }
}

void MDI_data_main::setEditScreen(QWidget* screen, shell::EditCommands* commands)
{
    disconnect(editGone_);
    editScreen_ = commands ? screen : nullptr;
    editCommands_ = editScreen_ ? commands : nullptr;
    if (editScreen_)
        editGone_ = connect(editScreen_, &QObject::destroyed, this, [this] {
            editCommands_ = nullptr;
            applyEditMenu();
        });
    applyEditMenu();
}

void MDI_data_main::applyEditMenu()
{
    const bool on = editScreen_ && editCommands_ && editScreen_->isVisible();
    for (const EditItem& item : kEditItems) {
        const QString name = QLatin1String(item.name);
        if (on)
            logical_[name] = editCommands_->editEnabled(item.cmd);
        else
            logical_[name] = false;
        applyControl(name);
    }
    applyControl(QStringLiteral("mnu_HENSYUU"));
}
