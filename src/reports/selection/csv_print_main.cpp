/*
 * Runs one report in CSV mode from its numeric code. The code's table entry leads to the
 * dispatcher's report and then to its registered kind; the work file's print information supplies
 * the row and inputs from which the arguments are built. The pre-step and the report share the run
 * context, so its CSV fields and counters are set before either runs. The print information is
 * closed before the report starts, and the outcome combines the entry's return value with the CSV
 * failure flag.
 */
#include "reports/selection/csv_print_main.h"

#include "app/upgrade_workfile.h"
#include "platform/db/connection.h"
#include "platform/error.h"
#include "platform/messages.h"

namespace PrintmainM {

using FPrint_logic::PrintInfoRow;
using mdlACT::DispatchReport;
using platform::Value;
namespace mb = platform::mb;

// Several codes can share a report and differ only in material class: 81 to 86 all give report 7,
// with classes 1, 2, 3, 5, 6 and 7. The cell positions must match the argument list that
// ReportArgsFor builds for that report.
const std::vector<CsvReportCode>& CsvReportCodes()
{
    // code, report number, material class, file, split and temporary cells
    static const std::vector<CsvReportCode> codes = {
        {60, 16, 0, 5, -1, -1},   {10, 1, 0, 4, -1, -1},    {90, 2, 0, 5, 6, 7},      {190, 18, 0, 5, 6, 7},
        {20, 3, 0, 5, -1, -1},    {65, 4, 0, 3, -1, -1},    {71, 5, 0, 4, -1, -1},    {70, 6, 0, 3, -1, -1},
        {81, 7, 1, 3, 4, 5},      {82, 7, 2, 3, 4, 5},      {83, 7, 3, 3, 4, 5},      {84, 7, 5, 3, 4, 5},
        {85, 7, 6, 3, 4, 5},      {86, 7, 7, 3, 4, 5},      {30, 8, 0, 1, 2, 3},      {40, 9, 0, 6, -1, -1},
        {91, 10, 0, 15, -1, -1},  {92, 11, 0, 15, -1, -1},  {50, 12, 0, 5, -1, -1},   {72, 17, 0, 3, -1, -1},
        {120, 19, 0, 5, -1, -1},  {165, 20, 0, 3, -1, -1},  {171, 21, 0, 4, -1, -1},  {170, 22, 0, 3, -1, -1},
        {181, 23, 1, 3, 4, 5},    {182, 23, 2, 3, 4, 5},    {183, 23, 3, 3, 4, 5},    {184, 23, 5, 3, 4, 5},
        {185, 23, 6, 3, 4, 5},    {186, 23, 7, 3, 4, 5},    {172, 24, 0, 3, -1, -1},
    };
    return codes;
}

const CsvReportCode* CsvCodeOf(int code)
{
    for (const auto& c : CsvReportCodes())
        if (c.code == code)
            return &c;
    return nullptr;
}

// Starts from the print arguments and overwrites single cells, so whatever is not touched here
// stays as a print run would have it. For code 81 the file name goes to cell 3, the split count to
// 4, the folder to 5, and the start page in cell 2 becomes "0".
mdlACT::ReportArgs CsvArgsFor(const CsvReportCode& code, const PrintInfoRow& row, const mdlACT::DispatchInputs& in,
                              const CsvRunValues& values)
{
    const DispatchReport* r = mdlACT::ReportOfNumber(code.report);
    if (!r)
        throw std::logic_error("a CSV report code without its report");
    mdlACT::ReportArgs a = mdlACT::ReportArgsFor(*r, row, in, code.materialClass);
    auto put = [&](int cell, const QString& v) {
        // A position of -1 or one past the end of the list is skipped, so the list never grows
        // here.
        if (cell >= 0 && cell < a.cells.size())
            a.cells[cell] = v;
    };
    put(code.fileCell, values.fileName);
    put(code.splitCell, QString::number(values.splitCount));
    put(code.tempCell, values.tempDir);
    if (code.materialClass != 0)
        put(2, QStringLiteral("0")); // start page
    // An emptied cell 16 drops the comparison project; for reports 2 and 18 below, cell 8 plays
    // that part.
    if (code.report == 10 || code.report == 11) {
        put(7, QString::number(values.suryoKbn));
        if (!values.comparison)
            put(16, QString());
    }
    if ((code.report == 2 || code.report == 18) && !values.comparison)
        put(8, QString());
    return a;
}

namespace {

// The twin is told by the prefix of its selection column, not by its report number.
bool typeTwin(const DispatchReport& r) { return r.column.startsWith(QStringLiteral("ﾀｲﾌﾟ積算_")); }

} // namespace

CsvOutcome CsvPrintMain(const mdlACT::ReportRegistry& registry, mdlACT::RunContext& ctx, const QString& workFile,
                        int code, const CsvRunValues& values)
{
    const CsvReportCode* c = CsvCodeOf(code);
    // An unknown code or an unregistered kind ends the run before the work file is opened or the
    // context changed.
    if (!c)
        return CsvOutcome::NotRun;
    const DispatchReport* r = mdlACT::ReportOfNumber(c->report);
    const QString path = mdlACT::ReportRegistry::programPath(r->program);
    mdlACT::ReportKind* kind = registry.find(path);
    if (!kind)
        return CsvOutcome::NotRun;
    platform::Messages& box = ctx.services->messages();
    // The work file is opened for its print information and again by the
    // report: the second open takes the first one's handle back instead of
    // reading the file's schema anew (every handle closes before the return).
    const platform::db::HandleReuseScope reuse;
    mdlACT::PrintInfo info(QStringLiteral("ﾌﾟﾘﾝﾄ起動"));
    const mdlACT::PrintInfo::Result opened = info.OpenPrintInfo(workFile, box);
    if (opened == mdlACT::PrintInfo::Result::Failed)
        return CsvOutcome::Failed;
    if (opened == mdlACT::PrintInfo::Result::List)
        return CsvOutcome::NotRun;
    PrintInfoRow row;
    auto* rs = info.PrintInfoRs();
    rs->moveFirst();
    for (const QString& col : FPrint_logic::PrintInfoColumns()) {
        // A column the work file lacks is stored as null, so the row still holds an entry for each
        // expected column.
        const int at = rs->fieldIndex(col);
        row.set(col, at >= 0 ? rs->value(at) : Value::null());
    }
    const mdlACT::DispatchInputs in = mdlACT::PrintDispatch::Inputs(ctx, workFile, info);

    // The context outlives this call, so the failure flag and break key of an earlier run are
    // cleared; a flag left set would turn a good run into Failed at the end.
    ctx.CsvFileName = values.fileName;
    ctx.CsvSplitCnt = values.splitCount;
    ctx.CsvTempDir = values.tempDir;
    ctx.CsvFailed = false;
    ctx.CsvBreakKey.reset();

    mdlACT::PreStepArgs pre;
    pre.workFile = workFile;
    pre.mode = code;
    pre.typeTakeoff = typeTwin(*r) ? 1 : 0;
    pre.kaibetuSiji = in.kaibetuSiji;
    bool run = true;
    // Only the per-report state is prepared here; reports without a case go straight to their
    // entry with run still true.
    switch (c->report) {
    case 2: mdlACT::ClearBuiPageRef(ctx.BuiPageRef); break;
    case 18: mdlACT::ClearBuiPageRef(ctx.BuiPageRefType); break;
    case 3:
    case 19:
        ctx.state.SiageAbortFlg = 0;
        // Tested before the pre-step, so nothing is built in a work file that must first be
        // recalculated.
        if (app::Exists_JetTable(workFile, QStringLiteral("増減式新")) != 0) {
            box.msgBox(QStringLiteral("新オプション対応のため、再計算をしてください"), mb::Information);
            info.close();
            return CsvOutcome::Failed;
        }
        pre.specLines = in.v3.number(QStringLiteral("仕上計算書規格行出力"));
        pre.placePrint = in.v4.number(QStringLiteral("V4_Opt_場所印刷_仕上計算書"));
        run = kind->preStep(ctx, pre);
        break;
    case 5:
    case 6:
    case 21:
    case 22: ctx.state.TateguSLineCnt = 0; break;
    case 7:
    case 23: {
        ctx.state.TateguSLineCnt = 0;
        for (auto& t : ctx.state.TateguSGrpRecNo)
            t.clear();
        const QString p = (typeTwin(*r) ? QStringLiteral("ﾀｲﾌﾟ積算_") : QString()) + QStringLiteral("建具集計表");
        const bool range = row.number(p + QStringLiteral("範囲")) == 1;
        pre.materialClass = c->materialClass;
        // With a range, a stored 0 becomes 1 and a stored 1 becomes 0; without one, -1 and class 0
        // take everything.
        pre.naigai = range ? 1 - row.number(p + QStringLiteral("範囲内外")) : -1;
        pre.siageKbn = range ? row.number(p + QStringLiteral("範囲仕上区分")) : 0;
        run = kind->preStep(ctx, pre);
        break;
    }
    case 8: run = kind->preStep(ctx, pre); break;
    case 10: ctx.PrnStopFlg = 0; break;
    default: break;
    }
    if (!run) {
        info.close();
        return CsvOutcome::NotRun;
    }
    const mdlACT::ReportArgs args = CsvArgsFor(*c, row, in, values);
    // The arguments are complete by now, so the report can open the work file itself.
    info.close();
    if (registry.ActPrgCall(ctx, args, path) == -1) {
        QString text = mdlACT::ErrorText(*r, in, c->materialClass, false);
        if (c->code == 120)
            text = QStringLiteral("部屋計算書 プリントエラー");
        box.msgBox(text, mb::OKOnly, QStringLiteral("確認"));
        return CsvOutcome::Failed;
    }
    // An entry can return normally although a CSV routine failed, so the flag decides between
    // Failed and Written.
    return ctx.CsvFailed ? CsvOutcome::Failed : CsvOutcome::Written;
}

} // namespace PrintmainM
