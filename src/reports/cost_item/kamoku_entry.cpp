/*
 * Runs the cost-item summary from its arguments to its output. The node range, nodes and rows are
 * read from the work file; when a comparison file is given, that project's nodes and rows are read
 * as well and merged into one print order. The finished list then goes either to the Excel route
 * or to a report driven by a clsPrintPKamoku object. Failures caught while reading end in a
 * message and a return before output starts, while an empty row list returns silently.
 */
#include "reports/cost_item/kamoku_entry.h"

#include "app/open_project.h"
#include "app/workfile.h"
#include "platform/db/connection.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "reports/cost_item/kamoku_compare.h"
#include "reports/cost_item/kamoku_excel.h"
#include "reports/cost_item/kamoku_format.h"
#include "reports/cost_item/kamoku_layout.h"
#include "reports/cost_item/report_names.h"

#include <QFileInfo>
#include <memory>

namespace PrintPKamoku {

namespace {

// Answers heading lookups from the name tables loaded for the run. It keeps only a reference, so
// the SummaryNames object must outlive it.
class Names : public HeadingNames {
public:
    explicit Names(const reports::SummaryNames& n) : n_(n) {}
    std::optional<QString> naigai(const QString& code) const override { return n_.name(meisho::NameTable::Naigai, code); }
    std::optional<QString> kubun(const QString& code) const override { return n_.name(meisho::NameTable::Kubun, code); }

private:
    const reports::SummaryNames& n_;
};

} // namespace

void Entry::ActMain(mdlACT::RunContext& ctx, const mdlACT::ReportArgs& in)
{
    ctx.PrnAbortFlg = 0;
    platform::Messages& box = ctx.services->messages();
    Args a;
    if (!ParseArgs(in, a, box))
        return;
    // CSV is accepted only together with a comparison file. The test comes before the output
    // settings in ctx are changed and before a database is opened.
    if (!a.csvFile.isEmpty() && a.comparisonFile.isEmpty()) {
        box.msgBox(kCsvOnlyComparison, platform::mb::Exclamation);
        return;
    }
    ctx.CsvFileName = a.csvFile;
    ctx.PrnOutFlg = std::uint8_t(a.output);
    // In a complete print the page numbers run on from the report before: a last page of 12 makes
    // this one start at 13, replacing the page from the arguments.
    if (ctx.IssikiFlg == 1)
        a.startPage = ctx.IssikiLastPage + 1;

    std::unique_ptr<platform::db::Connection> work;
    std::vector<Row> rows;
    std::vector<Node> nodes;
    OrderRange range;
    if (!QFileInfo::exists(a.workFile)) {
        box.msgBox(kDbOpenFailed, platform::mb::Exclamation);
        return;
    }
    try {
        work = platform::db::Connection::open(app::JetSettings(a.workFile));
        range = GetKamokuRange(*work, a);
        nodes = ReadNodes(*work, a);
        rows = ReadRows(*work, a, range);
    } catch (const platform::Error&) {
        box.msgBox(kDbOpenFailed, platform::mb::Exclamation);
        return;
    }
    if (rows.empty())
        return;
    // The comparison project's rows: a file that cannot be read is told and
    // the report is left out.
    const bool comparison = !a.comparisonFile.isEmpty();
    std::vector<Row> other;
    std::vector<Node> otherNodes;
    if (comparison) {
        try {
            // Thrown rather than returned, so a missing file ends in the same message as one that
            // fails to open.
            if (!QFileInfo::exists(a.comparisonFile))
                throw std::runtime_error("no comparison file");
            auto cmp = platform::db::Connection::open(app::JetSettings(a.comparisonFile));
            otherNodes = ReadNodes(*cmp, a);
            // The empty range leaves both bounds open, so all leaf rows of the comparison project
            // are read. The chosen range goes to MergeComparison instead, together with that
            // project's own nodes.
            other = ReadRows(*cmp, a, {});
        } catch (const std::exception&) {
            box.msgBox(kComparisonOpenFailed, platform::mb::Exclamation);
            return;
        }
    }
    int symbolConversion = 0;
    std::unique_ptr<reports::SummaryNames> names;
    try {
        symbolConversion = ReadSymbolConversion(*work);
    } catch (const platform::Error&) {
        box.msgBox(kTableEditFailed, platform::mb::Exclamation);
        return;
    }
    try {
        const auto tables = {meisho::NameTable::Naigai, meisho::NameTable::Kubun};
        names = ctx.project ? std::make_unique<reports::SummaryNames>(*ctx.project, tables)
                            : std::make_unique<reports::SummaryNames>(*work, tables);
    } catch (const platform::Error&) {
        box.msgBox(kDbOpenFailed, platform::mb::Exclamation);
        return;
    }
    work->close();
    Names heading(*names);
    ctx.PrnMaxPage = 0;
    ctx.PrnCancelFlg = 0;
    RowList printed;
    if (!comparison)
        printed = std::move(rows);
    else {
        printed = MergeComparison(std::move(rows), std::move(other), a, range, otherNodes, symbolConversion, ctx.KikakuWarnFlg,
                                  [&] { box.msgBox(kSpecWarning, platform::mb::Exclamation, QStringLiteral("科目別集計")); });
        // Merged rows may belong to nodes the current project lacks, so the comparison nodes are
        // added. A node present in both projects is then listed twice, the current project's
        // first.
        nodes.insert(nodes.end(), otherNodes.begin(), otherNodes.end());
    }
    const app::NameMarks marks = ctx.project ? ctx.project->state().nameMarks : app::NameMarks{};
    // A complete print stays on the report route below even when the output choice is Excel.
    if (ctx.IssikiFlg != 1 && a.output == 2) {
        ++ctx.ReportOutputs;
        ctx.services->yield();
        PrintPKamoku_Excel::ExcelMain(ctx, a, std::move(printed), std::move(nodes), symbolConversion, heading, marks, comparison,
                                      ctx.project ? ctx.project->database() : QFileInfo(a.workFile).completeBaseName(), box);
        return;
    }
    clsPrintPKamoku events(ctx, a, std::move(printed), std::move(nodes), symbolConversion, heading, marks, comparison);
    platform::report::Report report(apPrintPKamoku(), events);
    mdlACT::OutputReport(ctx, report, a.reportTitle());
    if (ctx.CsvFileName.isEmpty() && ctx.IssikiFlg != 1 && ctx.PrnOutFlg == 1 && ctx.services)
        ctx.services->endPrintProgress();
}

} // namespace PrintPKamoku
