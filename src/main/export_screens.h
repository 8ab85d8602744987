#pragma once
// The export to the estimating program from the project manager: its two
// commands over the export's dialog (export/ui/commands.h), the run given the
// detail lines of its kinds.
#include "app/appstate.h"
#include "export/by_room/steps.h"
#include "projects/trelvan_export.h"

namespace wiring {

class TrelvanExportScreens : public projects::TrelvanExport {
public:
    explicit TrelvanExportScreens(app::AppState& s) : s_(s) {}
    void exportProject(const QString& projectName, QWidget* parent) override;
    void editDefaults(QWidget* parent) override;

private:
    app::AppState& s_;
    // The detail lines of every output kind.
    modOutTrv::ExportSteps steps_;
};

} // namespace wiring
