#pragma once
// The export to the estimating program as the project manager reaches it:
// the export of the selected project (TRELVAN標準TXT出力) and the default
// export settings (TRELVAN標準TXT出力設定). The program's wiring implements
// it over the export's screens; each command takes and gives back its own
// lock row.
#include <QString>

class QWidget;

namespace projects {

class TrelvanExport {
public:
    virtual ~TrelvanExport() = default;
    virtual void exportProject(const QString& projectName, QWidget* parent) = 0;
    virtual void editDefaults(QWidget* parent) = 0;
};

} // namespace projects
