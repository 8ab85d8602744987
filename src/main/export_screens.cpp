/*
 * Both methods forward to the export's dialog functions; only the run gets the detail lines in
 * steps_.
 */
#include "main/export_screens.h"

#include "export/ui/commands.h"

namespace wiring {

void TrelvanExportScreens::exportProject(const QString& projectName, QWidget* parent)
{
    modOutTrv_ui::dg_TrelvanOut(s_, projectName, parent, &steps_);
}

void TrelvanExportScreens::editDefaults(QWidget* parent)
{
    modOutTrv_ui::mnu_OptOutTrelvan(s_, parent);
}

} // namespace wiring
