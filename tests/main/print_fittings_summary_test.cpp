// The pre-step of the fittings summaries in a print run: after 計算 on the
// golden fittings, the normal run's fittings summary writes Tatehead.txt for
// each material class before its report, and a class without items is left
// out without a message. The report is a fake registered kind that reads
// the records it is handed.
#include "support/fittings_project.h"

#include "app/open_project.h"
#include "app/workfile.h"
#include "main/print_screens.h"
#include "fittings/calc/tatehead.h"
#include "platform/cp932.h"
#include "reports/fittings/tategu_summary.h"
#include "reports/selection/print_copy.h"
#include "reports/selection/print_info_row.h"
#include "reports/selection/print_dispatch.h"
#include "support/report_services.h"

#include <QFile>
#include <QFileInfo>
#include <tuple>

namespace print_fittings_summary_test {

using namespace mdlACT;
using platform::Value;

namespace {

// The fittings summary's report: the first 15 bytes and the name of every
// record of the file its pre-step wrote, per class.
class FakeTateguS : public PrintTateguS::Kind {
public:
    QStringList runs;
    void ActMain(RunContext& ctx, const ReportArgs& a) override
    {
        ++ctx.ReportOutputs; // a class with records prints
        QFile f(Tategu::TateheadPath());
        QStringList records;
        if (f.open(QIODevice::ReadOnly))
            for (QByteArray all = f.readAll(); all.size() >= Tategu::kTateheadRecord; all.remove(0, Tategu::kTateheadRecord))
                records << platform::cp932::decode(all.left(79)).trimmed();
        runs << a.cells.value(6) + u':' + records.join(u',');
    }
};

struct Services : testsupport::FakeReportServices {
    Services()
    {
        currentMessages = true;
        preview = Preview::Keep;
    }
};

class Screen : public RunScreen {
public:
    void setStatus(const QString& t) override { status << t; }
    void showProgress(bool) override {}
    void setProgress(int value, int maximum) override { bars << QStringLiteral("%1/%2").arg(value).arg(maximum); }
    QStringList status, bars;
};

class PrintFittingsSummaryTest : public testsupport::FittingsProject {};

TEST_P(PrintFittingsSummaryTest, PreStepWritesEachClassBeforeItsReport)
{
    {
        QPointer<MDI_data_main> w = openShell();
        ASSERT_FALSE(w.isNull());
        ASSERT_EQ(calculate(*w).join(u'\n'), QStringLiteral("計算が終了しました。 印刷処理を開始しますか"));
    }
    program_.reset();
    auto project = std::make_unique<app::OpenProject>(s_, kName);
    project->loadMasters();
    ASSERT_TRUE(project->openConnections()) << boxes().toStdString();
    project->loadOptions();
    FPrint_logic::PrintCopy copy(s_, project->databases());
    ASSERT_TRUE(FPrint_logic::PrintCopy::ok(copy.make(project->project()))) << boxes().toStdString();
    const QString work = copy.localWorkFile();
    ASSERT_TRUE(FPrint_logic::GetDb(work, *messages_));
    {
        auto c = platform::db::Connection::open(app::JetSettings(work));
        QStringList set;
        for (const auto& r : DispatchReports())
            set << r.column + (r.column == QStringLiteral("建具集計表") ? QStringLiteral(" = 1") : QStringLiteral(" = 0"));
        c->execute(QStringLiteral("UPDATE 印刷情報 SET ") + set.join(QStringLiteral(", ")));
    }
    FakeTateguS kind;
    ReportRegistry registry;
    registry.add(QStringLiteral("TateguS"), kind);
    PrintDispatch dispatch(registry);
    Services services;
    Screen screen;
    RunContext ctx;
    ctx.services = &services;
    ctx.screen = &screen;
    ctx.project = project.get();
    messages_->clear();
    dispatch.ActPrintMain(ctx, work, DispatchMode::ReportScreen);
    // 塗装, ガラス, モルタルコーキング (the caulking), 金物; 内装 and その他 have no item.
    // AW1 is shared (内外 blank): its items carry the code "2", SD1's "0".
    EXPECT_EQ(kind.runs.join(u'\n').toStdString(),
              "1:11 02㎡  010003ＳＯＰ,11 22㎡  010003ＳＯＰ\n2:11 22㎡  010004透明ガラス\n3:11 22㎡  010005シーリング\n"
              "5:11 02㎡  010006丁番")
        << screen.status.join(u"|").toStdString() << boxes().toStdString();
    EXPECT_TRUE(messages_->calls().empty()) << boxes().toStdString();
    EXPECT_TRUE(screen.status.contains(QStringLiteral("建具集計表（塗装）出力用ファイル作成中  100%")));
    // The kind without a summary table runs the same pre-step for both
    // programs: the floor-wise paint class has its records (SD1's, AW1's),
    // the type take-off holds none.
    for (const auto& [program, type, records] : {std::tuple{"TateguS", 0, 2}, std::tuple{"TateguTypeS", 1, 0}}) {
        PrintTateguS::Kind bare;
        ReportKind* k = &bare;
        PreStepArgs pre;
        pre.workFile = work;
        pre.materialClass = 1;
        pre.typeTakeoff = type;
        EXPECT_EQ(k->preStep(ctx, pre), records > 0) << program;
        EXPECT_EQ(QFileInfo(Tategu::TateheadPath()).size(), records * Tategu::kTateheadRecord) << program;
    }
    EXPECT_EQ(PrintTateguS::MaterialKindOfCode(84), 5);
    EXPECT_EQ(PrintTateguS::MaterialKindOfCode(186), 7);
    EXPECT_EQ(PrintTateguS::MaterialKindOfCode(87), 0);
    project->close();
}

TEV_DB_TEST_SUITE(PrintFittingsSummaryTest);

} // namespace

} // namespace print_fittings_summary_test
