// The two dispatchers as tables, on both backends: a stored selection row
// gives the ordered list of (program, fields) the normal run calls, in the
// fixed order and in its page-number variant, and the list of a complete
// print in the order chosen; a cancel after a report and a failing report
// end the run; the page-reference lists are emptied where the run says.
// The report kinds are fakes that record their arguments.
#include "support/calc_project.h"

#include "app/workfile.h"
#include "reports/selection/print_copy.h"
#include "reports/selection/print_dispatch.h"
#include "reports/selection/print_info_row.h"
#include "support/report_services.h"

namespace print_dispatch_test {

using namespace mdlACT;
using platform::Value;
namespace mb = platform::mb;

namespace {

// Runs the print dispatcher against a real work file with recording fakes in place of the report
// programs. Set-up opens a project, copies its print settings into the work file and registers one
// fake for each program name. A test writes the selection with row(), makes a RunContext and calls
// the dispatcher, which reads the row and calls the registered fakes; these append to the one
// shared list that programs() and callOf() read. The list and the fakes' switches outlast a run,
// so a test with several runs resets them in between.
struct Calls {
    QStringList calls; // "program|cell|cell…"
};

// Stands in for a report. The call is recorded before the hook, the failure and the cancel take
// effect, so a report that fails or cancels is still in the list. The flags are read at call time
// and can be switched after registration.
class RecordingKind : public ReportKind {
public:
    RecordingKind(QString program, Calls& calls) : program_(std::move(program)), calls_(calls) {}
    bool fail = false;
    bool cancel = false;
    std::function<void(RunContext&)> during;
    void ActMain(RunContext& ctx, const ReportArgs& a) override
    {
        ++ctx.ReportOutputs; // every fake prints
        // Fields 0 to 4 are program, work file, title, date and output; the report's own cells
        // start at field 5. The index numbers in the tests count from there.
        QStringList cells{program_, a.workFile, a.title, a.date, a.output};
        cells += a.cells;
        calls_.calls << cells.join(u'|');
        // Lets a test look at or change the context in the middle of a run.
        if (during)
            during(ctx);
        if (fail)
            throw std::runtime_error("report failed");
        if (cancel)
            PrintCancel(ctx);
    }
    bool preStep(RunContext&, const PreStepArgs& a) override
    {
        // Pre-steps go into the same list in a form of their own, so their order relative to the
        // reports is kept and programs() can leave them out by the prefix.
        calls_.calls << QStringLiteral("pre %1 %2 %3 %4").arg(program_).arg(a.materialClass).arg(a.naigai).arg(a.typeTakeoff);
        return preResult;
    }
    // False plays a pre-step that finds nothing to print.
    bool preResult = true;

private:
    QString program_;
    Calls& calls_;
};

struct Services : testsupport::FakeReportServices {
    Services()
    {
        currentMessages = true;
        preview = Preview::Keep;
    }
};

// Keeps the latest status text, which tells how a run ended; progress is ignored.
class Screen : public RunScreen {
public:
    void setStatus(const QString& t) override { status = t; }
    void showProgress(bool) override {}
    void setProgress(int, int) override {}
    QString status;
};

// The position in this table is also the position in kinds_, which kind() depends on. kamoku
// stands here once although two reports call it. A program missing here would be passed over by
// the dispatcher without an error, and show as a gap in the expected order.
const char* const kPrograms[] = {"prulst", "peror", "Mitoroku", "Touroku", "saglst", "BuiSiryou", "buibetSpc", "buibetTypeSpc",
                                 "ShiageK", "SHikaku", "Tateguk", "Tategu", "TateguS", "mokzai", "MokuK", "kamoku",
                                 "bubun", "TateguKaik", "ShiageTypeK", "SHikakuType", "TateguTypek", "TateguTypeHon",
                                 "TateguTypeS", "TateguType"};

class PrintDispatchTest : public testsupport::CalcProject {
protected:
    void SetUp() override
    {
        CalcProject::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The options and the project title are written before the project loads them; later
        // changes to the tables would not be in the loaded options.
        fillOptions();
        project_ = std::make_unique<app::OpenProject>(s_, kName);
        project_->loadMasters();
        ASSERT_TRUE(project_->openConnections()) << boxes().toStdString();
        project_->loadOptions();
        // The copy works on the project's open databases, so the connections must be open by now.
        // Its local file is what the tests edit and the dispatcher reads.
        FPrint_logic::PrintCopy copy(s_, project_->databases());
        ASSERT_TRUE(FPrint_logic::PrintCopy::ok(copy.make(project_->project()))) << boxes().toStdString();
        work_ = copy.localWorkFile();
        ASSERT_TRUE(FPrint_logic::GetDb(work_, *messages_));
        for (const char* p : kPrograms) {
            // Held by pointer, so a fake keeps its address while the vector grows and the
            // registry's entry stays valid.
            kinds_.push_back(std::make_unique<RecordingKind>(QString::fromLatin1(p), calls_));
            registry_.add(QString::fromLatin1(p), *kinds_.back());
        }
    }
    void TearDown() override
    {
        kinds_.clear();
        // Null when set-up was skipped or failed early.
        if (project_)
            project_->close();
        project_.reset();
        CalcProject::TearDown();
    }
    void fillOptions()
    {
        auto c = db();
        c->execute(QStringLiteral("UPDATE オプションＶ３ SET V3_Opt_2 = 1, 仕上計算書規格行出力 = 1 WHERE キー = 1"));
        c->execute(QStringLiteral("UPDATE オプションＶ４ SET V4_Opt_場所印刷_仕上ﾘｽﾄ = 1, V4_Opt_科目別集計要素2 = '3', "
                                  "V4_Opt_階別科目別集計ﾀｲﾌﾟ = 1, V4_Opt_階別科目別集計建具 = 1 WHERE キー = 1"));
        // The title contains a comma, so a list of fields split or joined at commas would break
        // it; the expected fields show it whole.
        c->execute(QStringLiteral("UPDATE O_共通概要A11 SET 工事名称 = ?"), {Value(QStringLiteral("池袋計画, 第二期"))});
    }
    RecordingKind& kind(const char* program)
    {
        for (size_t i = 0; i < std::size(kPrograms); ++i)
            if (QLatin1String(kPrograms[i]) == QLatin1String(program))
                return *kinds_[i];
        // A misspelt program name ends the test here, instead of switching a flag on nothing.
        throw std::logic_error("no kind");
    }
    // The work file's row: every report off, then the given columns.
    void row(const std::vector<std::pair<QString, Value>>& values, bool allOn = false)
    {
        auto c = platform::db::Connection::open(app::JetSettings(work_));
        QStringList set;
        platform::db::Params params;
        for (const auto& r : DispatchReports()) {
            // The placeholder and its value are added in the same pass, so the two lists stay in
            // step.
            set << r.column + QStringLiteral(" = ?");
            params.push_back(allOn ? 1 : 0);
        }
        // This resets the report switches and nothing else. Ranges, start pages and the like keep
        // what an earlier call in the same test wrote.
        c->execute(QStringLiteral("UPDATE 印刷情報 SET ") + set.join(QStringLiteral(", ")), params);
        // Column names cannot be bound as parameters, so they go into the statement text; the
        // values are bound.
        for (const auto& [column, value] : values)
            c->execute(QStringLiteral("UPDATE 印刷情報 SET %1 = ?").arg(column), {value});
    }
    RunContext context()
    {
        // A new context for a run, with page lists, flags and counters at their defaults. It
        // points at members of the fixture and must not outlive it.
        RunContext ctx;
        ctx.services = &services_;
        ctx.screen = &screen_;
        ctx.project = project_.get();
        return ctx;
    }
    // The programs called, in order (pre-steps left out).
    QStringList programs() const
    {
        QStringList out;
        for (const QString& c : calls_.calls)
            if (!c.startsWith(QStringLiteral("pre ")))
                out << c.section(u'|', 0, 0);
        return out;
    }
    QString callOf(const QString& program) const
    {
        // Gives the first call of a program. For programs called several times the tests filter
        // the list instead. A program that was not called gives an empty text, which fails the
        // comparison.
        for (const QString& c : calls_.calls)
            if (c.section(u'|', 0, 0) == program)
                return c;
        return {};
    }

    std::unique_ptr<app::OpenProject> project_;
    QString work_;
    Calls calls_;
    // The fakes refer to calls_, so it is declared before them and destroyed after them.
    std::vector<std::unique_ptr<RecordingKind>> kinds_;
    ReportRegistry registry_;
    Services services_;
    Screen screen_;
};

// Without a range the two fittings summaries run once for each of six material classes. The
// expected lists name them once and are widened here: 25 entries become 25 + 5 + 5 = 35 calls.
QStringList withClasses(QStringList order)
{
    QStringList out;
    for (const QString& p : order) {
        if (p == QStringLiteral("TateguS") || p == QStringLiteral("TateguTypeS"))
            for (int i = 0; i < 6; ++i)
                out << p;
        else
            out << p;
    }
    return out;
}

TEST_P(PrintDispatchTest, TheFixedOrderAndItsPageNumberVariant)
{
    const QStringList fixed = withClasses({"prulst", "peror", "Mitoroku", "Touroku", "saglst", "BuiSiryou", "buibetSpc", "buibetTypeSpc",
                                           "ShiageK", "SHikaku", "Tateguk", "Tategu", "TateguS", "mokzai", "MokuK", "kamoku",
                                           "kamoku", "bubun", "TateguKaik", "ShiageTypeK", "SHikakuType", "TateguTypek",
                                           "TateguTypeHon", "TateguTypeS", "TateguType"});
    struct Case {
        bool pageOut, pageOutType, typeSheet;
        QStringList order;
    };
    // The first flag moves ShiageK ahead of buibetSpc. The second with the type sheet also brings
    // ShiageTypeK and SHikakuType forward, right behind ShiageK. The second without the type sheet
    // gives the same order as the first flag.
    const std::vector<Case> cases = {
        {false, false, false, fixed},
        {true, false, false,
         withClasses({"prulst", "peror", "Mitoroku", "Touroku", "saglst", "BuiSiryou", "ShiageK", "buibetSpc", "buibetTypeSpc", "SHikaku",
                      "Tateguk", "Tategu", "TateguS", "mokzai", "MokuK", "kamoku", "kamoku", "bubun", "TateguKaik",
                      "ShiageTypeK", "SHikakuType", "TateguTypek", "TateguTypeHon", "TateguTypeS", "TateguType"})},
        {false, true, true,
         withClasses({"prulst", "peror", "Mitoroku", "Touroku", "saglst", "BuiSiryou", "ShiageK", "ShiageTypeK", "SHikakuType",
                      "buibetSpc", "buibetTypeSpc", "SHikaku", "Tateguk", "Tategu", "TateguS", "mokzai", "MokuK", "kamoku",
                      "kamoku", "bubun", "TateguKaik", "TateguTypek", "TateguTypeHon", "TateguTypeS", "TateguType"})},
        // The type sheet's page numbers without the type sheet: its comparison still runs, once.
        {false, true, false,
         withClasses({"prulst", "peror", "Mitoroku", "Touroku", "saglst", "BuiSiryou", "ShiageK", "buibetSpc", "buibetTypeSpc", "SHikaku",
                      "Tateguk", "Tategu", "TateguS", "mokzai", "MokuK", "kamoku", "kamoku", "bubun", "TateguKaik",
                      "ShiageTypeK", "SHikakuType", "TateguTypek", "TateguTypeHon", "TateguTypeS", "TateguType"})},
    };
    for (const Case& c : cases) {
        calls_.calls.clear();
        // Turns on the whole table of reports, so the recorded list is the complete order.
        row({}, true);
        RunContext ctx = context();
        ctx.BuibetsuPageOut = c.pageOut;
        ctx.BuibetsuPageOut_Type = c.pageOutType;
        ctx.CkTypeShiage = c.typeSheet;
        PrintDispatch d(registry_);
        // The result is -1 for a run that reached its end; a cancelled one gives 0, as a later
        // test shows.
        EXPECT_EQ(d.ActPrintMain(ctx, work_, DispatchMode::ReportScreen), -1) << boxes().toStdString();
        EXPECT_EQ(programs(), c.order) << programs().join(u' ').toStdString();
        EXPECT_EQ(screen_.status, QStringLiteral("印刷終了"));
    }
    // Only the chosen reports run; the fittings summary once per material class.
    calls_.calls.clear();
    // The earlier cases left the switches on; this call turns them off again before setting its
    // own.
    row({{QStringLiteral("建具集計表"), 1}, {QStringLiteral("建具集計表範囲"), 1}, {QStringLiteral("建具集計表材料区分S"), 4},
         {QStringLiteral("建具集計表材料区分E"), 7}, {QStringLiteral("建具集計表範囲内外"), 1},
         {QStringLiteral("建具集計表範囲仕上区分"), 11}});
    RunContext ctx = context();
    PrintDispatch d(registry_);
    d.ActPrintMain(ctx, work_, DispatchMode::ReportScreen);
    // The stored bounds 4 and 7 are not the class numbers that reach the report: they select three
    // classes, passed as 5, 7 and 6 in that order. The fakes' pre-steps show this, since the class
    // is one of their arguments.
    EXPECT_EQ(calls_.calls.filter(QStringLiteral("pre ")),
              (QStringList{"pre TateguS 5 0 0", "pre TateguS 7 0 0", "pre TateguS 6 0 0"}));
    EXPECT_EQ(programs(), (QStringList{"TateguS", "TateguS", "TateguS"}));
}

TEST_P(PrintDispatchTest, EveryKindsFieldsFromTheStoredRow)
{
    // One row feeds a single run, chosen so that the fields meet different cases: a bound given, a
    // bound null, a range on without bounds, and values left behind by a range that is off.
    row({{QStringLiteral("日付有無"), 1}, {QStringLiteral("日付"), QStringLiteral("2026年 1月 5日")}, {QStringLiteral("出力先"), 1},
         {QStringLiteral("仕上ﾘｽﾄ"), 1}, {QStringLiteral("仕上ﾘｽﾄ範囲"), 1}, {QStringLiteral("仕上ﾘｽﾄ範囲部位S"), QStringLiteral("002")},
         {QStringLiteral("仕上ﾘｽﾄ範囲部位E"), Value::null()}, {QStringLiteral("仕上ﾘｽﾄ開始頁"), 3},
         {QStringLiteral("部位別資料"), 1}, {QStringLiteral("部位別資料範囲"), 1}, {QStringLiteral("部位別資料範囲仕上区分"), 11},
         {QStringLiteral("部位別集計表"), 1}, {QStringLiteral("部位別集計表比較"), 1},
         {QStringLiteral("部位別集計表比較物件"), QStringLiteral("別件")},
         {QStringLiteral("仕上計算書"), 1}, {QStringLiteral("仕上比較表"), 1}, {QStringLiteral("仕上比較表範囲"), 1},
         {QStringLiteral("仕上比較表範囲仕上区分"), 11}, {QStringLiteral("仕上比較表開始頁"), 4},
         {QStringLiteral("建具計算書"), 1}, {QStringLiteral("建具本体集計表"), 1}, {QStringLiteral("建具本体集計表階別指示"), 1},
         {QStringLiteral("建具本体集計表開始頁"), 5}, // kept from a range no longer on
         {QStringLiteral("木材計算書"), 1}, {QStringLiteral("木材集計表"), 1},
         {QStringLiteral("科目別集計表"), 1}, {QStringLiteral("科目別集計表範囲"), 1}, {QStringLiteral("科目別集計表範囲科目S2"), QStringLiteral("010")},
         {QStringLiteral("科目別集計表範囲科目E2"), QStringLiteral("020")}, {QStringLiteral("科目別集計表開始頁"), 2},
         {QStringLiteral("科目別集計表備考指示"), 2},
         {QStringLiteral("階別科目別集計表"), 1},
         {QStringLiteral("部分別集計表"), 1},
         {QStringLiteral("建具階別集計表"), 1}, {QStringLiteral("ﾀｲﾌﾟ積算_部位別集計表"), 1},
         {QStringLiteral("ﾌﾟﾙｰﾌﾘｽﾄ"), 1}, {QStringLiteral("ﾌﾟﾙｰﾌﾘｽﾄ範囲"), 1}, {QStringLiteral("ﾌﾟﾙｰﾌﾘｽﾄ範囲区分"), 4},
         {QStringLiteral("ﾌﾟﾙｰﾌﾘｽﾄ範囲SEQS"), 10}, {QStringLiteral("ﾌﾟﾙｰﾌﾘｽﾄ範囲SEQE"), 0}});
    RunContext ctx = context();
    PrintDispatch d(registry_);
    d.ActPrintMain(ctx, work_, DispatchMode::ReportScreen);
    // The four fields shared by reports that read the work file: its path, the project's title,
    // the stored date and the output target 1.
    const QString head = work_ + QStringLiteral("|池袋計画, 第二期|2026年 1月 5日|1|");
    // Two summaries work on the server instead, so the server's name stands in place of the work
    // file and the project database's name in place of the title.
    const QString server = s_.serverName + QStringLiteral("|Q80_計算|2026年 1月 5日|1|");
    // Missing bounds are filled so that the range is open. For saglst the lower bound 002 is kept
    // and the null upper one becomes 999; for BuiSiryou both are missing and become three blanks
    // and 999. A start page counts only with its range on: saglst gets 3, while the 5 stored for
    // Tategu arrives as 0. The comparison project 別件 is passed as the database name Q80_別件.
    const std::vector<std::pair<QString, QString>> expected = {
        // The proof list: the area entry 4 (仕上拾い) is area code 3; a bound of 0 is none.
        {QStringLiteral("prulst"), head + QStringLiteral("3|10|")},
        {QStringLiteral("saglst"), head + QStringLiteral("002|999|1|1|3|")},
        {QStringLiteral("BuiSiryou"), head + QStringLiteral("   |999|11|1|")},
        {QStringLiteral("buibetSpc"), server + QStringLiteral("0|0|   |999|0||0||Q80_別件|0")},
        {QStringLiteral("buibetTypeSpc"), server + QStringLiteral("0|0|   |999|0||0|||1")},
        {QStringLiteral("ShiageK"), head + QStringLiteral("  |   |ZZ|999|0||0")},
        {QStringLiteral("SHikaku"), head + QStringLiteral("11|4|0||0")},
        {QStringLiteral("Tateguk"), head + QStringLiteral("0|0|") + s_.serverName + QStringLiteral("|||0")},
        {QStringLiteral("Tategu"), head + QStringLiteral("0|0|1||0")},
        {QStringLiteral("mokzai"), head + QStringLiteral("0||0|")},
        {QStringLiteral("MokuK"), head + QStringLiteral("  |   |zz|zzz|0|0|")},
        {QStringLiteral("bubun"), head + QStringLiteral("   |zzz|0|||")},
        {QStringLiteral("TateguKaik"), head + QStringLiteral("0|0|0||0")},
    };
    // Compared as UTF-8 strings, which a failure prints readably. The program name is put in front
    // because callOf returns the whole record.
    for (const auto& [program, fields] : expected)
        EXPECT_EQ(callOf(program).toStdString(), (program + QLatin1Char('|') + fields).toStdString());
    // The cost-item summaries: the level of the cost item (element 2), its range.
    const QStringList kamoku = calls_.calls.filter(QStringLiteral("kamoku|"));
    // Two reports go through the same program, so they are taken from the list by their prefix, in
    // call order.
    ASSERT_EQ(kamoku.size(), 2);
    const QStringList k1 = kamoku[0].split(u'|');
    // The first three cells: the range from 010 to 020 and the start page 2.
    EXPECT_EQ(k1.mid(5, 3), (QStringList{"010", "020", "2"}));
    EXPECT_EQ(k1[13], QStringLiteral("2")); // the level
    EXPECT_EQ(k1[14], QStringLiteral("0"));
    EXPECT_EQ(k1.last(), QStringLiteral("2")); // the remarks mode
    const QStringList k2 = kamoku[1].split(u'|');
    // Without a range both bounds are -1 and the start page is 0.
    EXPECT_EQ(k2.mid(5, 3), (QStringList{"-1", "-1", "0"}));
    EXPECT_EQ(k2[14], QStringLiteral("1"));
    EXPECT_EQ(k2[15], QStringLiteral("科目別階別集計表"));
    // The finish calculation sheet's pre-step got the options.
    EXPECT_TRUE(calls_.calls.contains(QStringLiteral("pre ShiageK 0 -1 0")));
}

TEST_P(PrintDispatchTest, ACancelAfterAReportOrAFailingReportEndsTheRun)
{
    // In the fixed order these are peror, saglst and BuiSiryou, so stopping at the second leaves
    // one report whose absence can be seen.
    row({{QStringLiteral("ﾌﾟﾙｰﾌｴﾗｰﾘｽﾄ"), 1}, {QStringLiteral("仕上ﾘｽﾄ"), 1}, {QStringLiteral("部位別資料"), 1}});
    kind("saglst").cancel = true;
    {
        RunContext ctx = context();
        PrintDispatch d(registry_);
        // The cancelled report has already printed and is listed; the one after it is not called,
        // and the result is 0 instead of -1.
        EXPECT_EQ(d.ActPrintMain(ctx, work_, DispatchMode::ReportScreen), 0);
        EXPECT_EQ(programs(), (QStringList{"peror", "saglst"}));
        EXPECT_EQ(screen_.status, QStringLiteral("印刷処理を中止しました。"));
    }
    // The fakes are shared by the runs of a test, so the cancel is switched off before the failure
    // is tried. The stored row is used again as it is.
    kind("saglst").cancel = false;
    kind("saglst").fail = true;
    calls_.calls.clear();
    messages_->clear();
    {
        RunContext ctx = context();
        PrintDispatch d(registry_);
        d.ActPrintMain(ctx, work_, DispatchMode::ReportScreen);
        EXPECT_EQ(programs(), (QStringList{"peror", "saglst"}));
        // The exception does not leave the dispatcher: it becomes a single box that names the
        // report.
        ASSERT_EQ(messages_->calls().size(), 1u) << boxes().toStdString();
        EXPECT_EQ(messages_->calls()[0].text, QStringLiteral("仕上リスト プリントエラー"));
        EXPECT_EQ(messages_->calls()[0].title, QStringLiteral("確認"));
    }
    // A report the table lacks is passed over; a pre-step that finds nothing
    // leaves its report out, and the end of the run names it.
    kind("saglst").fail = false;
    calls_.calls.clear();
    messages_->clear();
    // A registry of two reports. The row also chooses peror, which is missing from it; that report
    // is skipped and adds no box.
    ReportRegistry some;
    some.add(QStringLiteral("BuiSiryou"), kind("BuiSiryou"));
    row({{QStringLiteral("ﾌﾟﾙｰﾌｴﾗｰﾘｽﾄ"), 1}, {QStringLiteral("部位別資料"), 1}, {QStringLiteral("木材集計表"), 1}});
    some.add(QStringLiteral("mokzai"), kind("mokzai"));
    // The report is left out after its pre-step, yet the run goes on and still returns -1. The one
    // box at the end lists what had nothing to print.
    kind("mokzai").preResult = false;
    RunContext ctx = context();
    PrintDispatch d(some);
    EXPECT_EQ(d.ActPrintMain(ctx, work_, DispatchMode::ReportScreen), -1);
    EXPECT_EQ(programs(), (QStringList{"BuiSiryou"}));
    ASSERT_EQ(messages_->calls().size(), 1u) << boxes().toStdString();
    EXPECT_EQ(messages_->calls()[0].text, kNothingToPrint + QStringLiteral("\n\n木材集計表"));
    EXPECT_EQ(messages_->calls()[0].title, QStringLiteral("確認"));
}

TEST_P(PrintDispatchTest, ACompletePrintRunsTheChosenOrder)
{
    row({{QStringLiteral("仕上ﾘｽﾄ"), 1}, {QStringLiteral("部位別資料"), 1}, {QStringLiteral("名称未登録ﾘｽﾄ"), 1},
         {QStringLiteral("部位別集計表"), 1}, {QStringLiteral("木材集計表"), 0}});
    RunContext ctx = context();
    ctx.IssikiFlg = 1;
    ctx.IssikiStartPage = 5;
    // Seven numbers, four reports: entries that bring no chosen report are passed over and do not
    // end the run. Mitoroku comes after BuiSiryou here, the reverse of the fixed order, so the
    // given order decides.
    ctx.IssikiOrder = {16, 13, 1, 8, 25, 2, 99};
    PrintDispatch d(registry_);
    EXPECT_EQ(d.ActPrintIssiki(ctx, work_, DispatchMode::ReportScreen), -1);
    EXPECT_EQ(programs(), (QStringList{"saglst", "BuiSiryou", "Mitoroku", "buibetSpc"}));
    EXPECT_EQ(services_.collectText, QStringLiteral("印刷終了"));
    EXPECT_EQ(services_.collectClosed, 1);
    // The last page is the start page plus the collected pages less one: 5 + 0 - 1 = 4.
    EXPECT_EQ(ctx.IssikiLastPage, 4); // the fakes collected nothing
    EXPECT_TRUE(services_.previewNames.isEmpty());

    // A failure stops the complete print: nothing is shown.
    calls_.calls.clear();
    // The row from the first run is still in place; the second run differs by this failure and by
    // a shorter order.
    kind("BuiSiryou").fail = true;
    messages_->clear();
    // A new context, so nothing of the first run's page count or flags is carried over, although
    // the dispatcher object is the same.
    RunContext again = context();
    again.IssikiFlg = 1;
    again.IssikiOrder = {16, 1, 25};
    d.ActPrintIssiki(again, work_, DispatchMode::ReportScreen);
    EXPECT_EQ(programs(), (QStringList{"saglst", "BuiSiryou"}));
    EXPECT_EQ(boxes(), QStringLiteral("部位別資料 プリントエラー"));
    // The progress window stays open with the failed report's text.
    EXPECT_EQ(services_.collectClosed, 1);
    // The closing counter above adds up over both runs. Its staying at 1 means that the second run
    // did not close the window, and this text is the one it was left with.
    EXPECT_NE(services_.collectText, QStringLiteral("印刷終了"));
    EXPECT_FALSE(services_.collectText.trimmed().isEmpty());
}

TEST_P(PrintDispatchTest, PageReferencesAreEmptiedWhereTheRunSays)
{
    row({{QStringLiteral("部位別集計表"), 1}});
    // Starts at -1, so a report that is not called at all fails the check as well.
    int seen = -1;
    // Reads the list as the report finds it, then adds an entry as a printed page would.
    kind("buibetSpc").during = [&](RunContext& ctx) {
        seen = int(ctx.BuiPageRef.size());
        ctx.BuiPageRef.push_back({QStringLiteral("内部"), QStringLiteral("001"), QStringLiteral("0000000001"),
                                  QStringLiteral("11"), 1, 3});
    };
    RunContext ctx = context();
    ctx.BuiPageRefType.push_back({});
    PrintDispatch d(registry_);
    d.ActPrintMain(ctx, work_, DispatchMode::ReportScreen);
    // An emptied list has one entry, not zero. The report sees 1, adds its own, and leaves 2.
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(ctx.BuiPageRef.size(), 2u);
    // The type take-off's list is emptied though its report is not chosen.
    EXPECT_EQ(ctx.BuiPageRefType.size(), 1u);
    // The same context again, with the 2 entries of the first run. If the list were not emptied at
    // the start, the report would see 2 and leave 3.
    d.ActPrintMain(ctx, work_, DispatchMode::ReportScreen);
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(ctx.BuiPageRef.size(), 2u);
}

// Makes the parameterised tests run for the database backends.
TEV_DB_TEST_SUITE(PrintDispatchTest);

} // namespace

} // namespace print_dispatch_test
