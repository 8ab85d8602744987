#pragma once
// The CSV export of the selected project as the project manager reaches it
// (CSV出力 in the 外部ﾃﾞｰﾀ menu and the list's pop-up menu). The program's
// wiring implements it over the export screen; the command takes and gives
// back its own lock row.
#include <QString>

class QWidget;

namespace projects {

class CsvExport {
public:
    virtual ~CsvExport() = default;
    virtual void exportProject(const QString& projectName, QWidget* parent) = 0;
};

} // namespace projects
