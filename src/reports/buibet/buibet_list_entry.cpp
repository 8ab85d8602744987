/*
 * Runs the comparison summary in two stages. ActMain collects what a run needs: a private copy of
 * the settings, a second connection and the name lookups of both projects. Run then reads both
 * projects into two ListSide values and picks one output: CSV, workbook or report. A database that
 * fails to open or read ends the run with a message naming it. The sides, settings and names are
 * locals passed on by reference, so they have to stay alive until the output is finished.
 */
#include "reports/buibet/buibet_list_entry.h"

#include "app/name_caches.h"
#include "app/open_project.h"
#include "app/options.h"
#include "platform/db/connection.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "reports/buibet/buibet_list_excel.h"
#include "reports/buibet/buibet_print.h"

namespace Printbuibet {

namespace {

// The comparison project's names: its own finish classes and type names,
// then the name master's through the printed project's caches; the units
// of the one unit master.
class ComparisonNames : public Names {
public:
    // Both caches are kept by reference and must outlive this object; kinds 16 and 43 have to be
    // loaded into the first one beforehand.
    ComparisonNames(const modMstBuf::MstBuf& own, const modMstBuf::MstBuf& printed) : own_(own), printed_(printed) {}
    QString className(int siageKbn) const override
    {
        // The class number becomes a three-digit key, so 5 is looked up as "005". An empty name
        // counts as not found and leads on to the printed project's cache, where the same key is
        // read under kind 33 instead of 43.
        const QString code = QStringLiteral("%1").arg(siageKbn, 3, 10, QLatin1Char('0'));
        const QString n = own_.getName(43, code);
        return n.isEmpty() ? printed_.getName(33, code) : n;
    }
    QString typeName(const QString& nameCode) const override
    {
        const QString n = own_.getName(16, nameCode);
        return n.isEmpty() ? printed_.getName(6, nameCode) : n;
    }
    QString unitName(const QString& unitCode) const override { return printed_.getName(20, unitCode); }

private:
    const modMstBuf::MstBuf& own_;
    const modMstBuf::MstBuf& printed_;
};

} // namespace

void ListEntry::Run(mdlACT::RunContext& ctx, Settings& s, platform::db::Connection& printed,
                    platform::db::Connection& comparison, const Names& printedNames, const Names& comparisonNames,
                    platform::Messages& box)
{
    ListSide cmp, prj;
    // Names the database in use for the single catch below, so it has to be set before the reads
    // of each project.
    QString reading = s.HikakuDB;
    try {
        OptRead(comparison, comparisonNames, s);
        // The printed project's options go into a copy, because reading them into s would replace
        // those just taken from the comparison project; only KojiName is carried back.
        Settings own = s;
        reading = s.BukkenDB;
        OptRead(printed, printedNames, own);
        s.KojiName = own.KojiName;
        // Rows in either project are enough to go on; with none in both, the run ends without a
        // message.
        if (!DataExists(printed, s) && !DataExists(comparison, s))
            return;
        reading = s.HikakuDB;
        cmp = ReadListSide(comparison, comparisonNames, s);
        reading = s.BukkenDB;
        prj = ReadListSide(printed, printedNames, s);
    } catch (const platform::Error&) {
        box.msgBox(CannotOpen(reading), platform::mb::Critical);
        return;
    }
    if (!s.CsvFileName.isEmpty()) {
        // CSV mode: every page side on the rooms of the take-off (the
        // blank-row option is off for this run only).
        s.SpaceLineFlg = 0;
        ctx.CsvFileName = s.CsvFileName;
        ctx.CsvSplitCnt = s.CsvSplitCnt;
        ctx.CsvTempDir = s.CsvTempDir;
        ctx.CsvBreakKey.reset();
    } else if (ctx.IssikiFlg != 1 && s.PrnOutFlg == 2) {
        // The column count passed is an upper limit: 10 and 8 columns give 18, though finishes
        // alike in both merge into one.
        Printbuibet_Excel::WriteSheet(ctx, s, box, int(cmp.data.columns.size() + prj.data.columns.size()), [&] {
            return std::make_unique<Printbuibet_Excel::clsPrintBuibetList_Excel>(ctx, s, cmp, prj, printedNames, box);
        });
        return;
    }
    // An abort flag of -1 stops the run here, but not a CSV run or one with IssikiFlg 1.
    if (s.CsvFileName.isEmpty() && ctx.IssikiFlg != 1 && ctx.PrnAbortFlg == -1)
        return;
    clsPrintBuibetList events(ctx, s, cmp, prj, printedNames, box);
    platform::report::Report report(layoutOf(s.SideCols), events);
    mdlACT::OutputReport(ctx, report, kDocumentName);
    if (s.CsvFileName.isEmpty() && ctx.IssikiFlg != 1 && ctx.PrnOutFlg == 1 && ctx.services)
        ctx.services->endPrintProgress();
}

void ListEntry::ActMain(mdlACT::RunContext& ctx, const Settings& settings)
{
    platform::Messages& box = ctx.services->messages();
    // Run writes options into the settings it is given, so it gets a copy and the caller's stay
    // unchanged.
    Settings s = settings;
    if (!ctx.project || !ctx.project->project()) {
        box.msgBox(CannotOpen(s.BukkenDB), platform::mb::Critical);
        return;
    }
    app::OpenProject& project = *ctx.project;
    ProjectSwitches(ctx, project, s);

    // The comparison project on a connection of its own.
    std::unique_ptr<platform::db::Connection> other;
    try {
        other = app::OpenDatabase(project.state(), s.HikakuDB);
    } catch (const platform::Error&) {
        box.msgBox(CannotOpen(s.HikakuDB), platform::mb::Critical);
        return;
    }

    // The names of the types, the finish classes and the units, held for
    // the run; the comparison project's own in a cache of the run.
    HeldNames held(project);
    modMstBuf::MstBuf otherNames;
    try {
        held.load();
    } catch (const platform::Error&) {
        box.msgBox(CannotOpen(s.BukkenDB), platform::mb::Critical);
        return;
    }
    try {
        otherNames.load(16, *other);
        otherNames.load(43, *other);
    } catch (const platform::Error&) {
        box.msgBox(CannotOpen(s.HikakuDB), platform::mb::Critical);
        return;
    }
    CacheNames names(project.names());
    ComparisonNames comparisonNames(otherNames, project.names());
    Run(ctx, s, *project.project(), *other, names, comparisonNames, box);
}

} // namespace Printbuibet
