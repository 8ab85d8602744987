#include "common/ui/grid_undo.h"

#include <QAction>
#include <QVariant>
#include <QWidget>

namespace mdlUndoRedo {

void Set_UndoMenu(QWidget* form)
{
    if (!form)
        return;
    bool ok = false;
    const int screen = form->property("Tag").toInt(&ok);
    if (!ok || Get_UndoTag(screen).isEmpty())
        return;
    if (auto* undo = form->findChild<QAction*>(QStringLiteral("mnu_Edit_Undo")))
        undo->setEnabled(CanUndo(screen));
    if (auto* redo = form->findChild<QAction*>(QStringLiteral("mnu_Edit_Redo")))
        redo->setEnabled(CanRedo(screen));
}

} // namespace mdlUndoRedo
