#pragma once
// The version-2 files of the project manager's outside-data menu: the
// writers of the transfer jobs (project 12, masters 14 to 19) behind the
// manager's projects::V2Writer, the project's keys renumbered first as the
// calculation numbers them.
#include "projects/std_csv_output.h"
#include "projects/v2_output.h"

namespace wiring {

class V2OutputFiles : public projects::V2Writer {
public:
    QString writeProject(platform::db::Connection& project, const QString& database, const QString& folder) override;
    QString writeMaster(int kind, platform::db::Connection& master, const QString& database, const QString& folder) override;
    QString formatNotice() const override;
};

// The standard exchange archive of a project (Ver.7.0 layout) behind the
// manager's projects::StdCsvWriter.
class StdCsvFiles : public projects::StdCsvWriter {
public:
    QString refusal(platform::db::Connection& project) override;
    QString writeProject(platform::db::Connection& project, const QString& database, const QString& folder) override;
    bool readProject(app::AppState& s, const QString& archive) override;
};

} // namespace wiring
