#pragma once
// The run of the by-part summary against a comparison project, which the
// by-part summary's entry hands a run whose arguments carry a comparison
// database: the printed project is read on the run's project connection,
// the comparison project on a connection of its own, opened with the
// signed-in server and login and only read; no connection of the program
// is repointed, so a failure in the middle of a run leaves everything on
// the printed project. The settings and building types come from the
// comparison project, the job name from the printed one. The report goes
// to the preview, the printer, a workbook or (with a CSV file name) to the
// CSV files, one per group.
#include "reports/buibet/buibet_entry.h"
#include "reports/buibet/buibet_list.h"

namespace platform::db {
class Connection;
}

namespace Printbuibet {

class ListEntry : public ComparisonForm {
public:
    void ActMain(mdlACT::RunContext& ctx, const Settings& settings) override;

    // The run on both projects' connections and names once the arguments
    // and the switches of the open project are in the settings.
    static void Run(mdlACT::RunContext& ctx, Settings& s, platform::db::Connection& printed,
                    platform::db::Connection& comparison, const Names& printedNames, const Names& comparisonNames,
                    platform::Messages& box);
};

} // namespace Printbuibet
