#pragma once
// The entry of the by-part summary table 部位別集計表, registered in the
// report table under two programs: buibetSpc (floor-wise) and buibetTypeSpc
// (the type take-off's), told apart by the fourteenth field of the
// arguments. It reads the arguments, the project's options and the data of
// the range through the run's project connection, and sends the report to
// the preview, the printer, the complete print's collector or an Excel
// workbook; a range without data gives nothing and no message.
//
// A run against a comparison project is the by-part comparison's: the entry
// hands it to the ComparisonForm it was given.
#include "reports/buibet/buibet_data.h"

namespace app {
class OpenProject;
}

namespace Printbuibet {

// The comparison form of the by-part summary (its list and comparison with
// another project), which the entry hands a run with a comparison database.
class ComparisonForm {
public:
    virtual ~ComparisonForm() = default;
    virtual void ActMain(mdlACT::RunContext& ctx, const Settings& settings) = 0;
};

inline const QString kProgram = QStringLiteral("buibetSpc");
inline const QString kTypeProgram = QStringLiteral("buibetTypeSpc");
inline const QString kComparisonUnavailable = QStringLiteral("部位別集計表の比較出力は利用できません。");

// The message of a project that cannot be read: "｢name｣が開けません．処理を中止します．"
QString CannotOpen(const QString& database);

// The open project's switches a run takes: finish codes without their
// leading zeros, the name marks, the page references of the run's kind and
// the inside/outside order.
void ProjectSwitches(const mdlACT::RunContext& ctx, app::OpenProject& project, Settings& s);

// The names of the types, the finish classes and the units in the open
// project's caches, held for a run and given back at its end. load()
// throws platform::Error when a table cannot be read.
class HeldNames {
public:
    explicit HeldNames(app::OpenProject& project) : project_(project) {}
    ~HeldNames();
    HeldNames(const HeldNames&) = delete;
    HeldNames& operator=(const HeldNames&) = delete;
    void load();

private:
    app::OpenProject& project_;
    std::vector<int> kinds_;
};

class Entry : public mdlACT::ReportKind {
public:
    void setComparison(ComparisonForm* comparison) { comparison_ = comparison; }
    void ActMain(mdlACT::RunContext& ctx, const mdlACT::ReportArgs& args) override;

    // The run on the project's connection and names, once the arguments and
    // the project's switches are in the settings: the options, the data and
    // the output. A failed read is told and gives no output.
    static void Run(mdlACT::RunContext& ctx, Settings& s, platform::db::Connection& project, const Names& names,
                    platform::Messages& box);

private:
    ComparisonForm* comparison_ = nullptr;
};

} // namespace Printbuibet
