// The fittings reports of the program's report table on a calculated
// project: after 計算 on the golden fittings, a normal print run with the
// boxes of 建具計算書, 建具本体集計表 and 建具階別集計表 on previews each of
// them with pages and no message; a complete print collects their pages
// numbered on from the run's start page.
#include "support/fittings_project.h"

#include "app/open_project.h"
#include "app/workfile.h"
#include "main/print_screens.h"
#include "reports/selection/print_copy.h"
#include "reports/selection/print_dispatch.h"
#include "support/report_services.h"

#include <QFile>

namespace print_fitting_reports_test {

using namespace mdlACT;

namespace {

struct Services : testsupport::FakeReportServices {
    Services()
    {
        currentMessages = true;
        preview = Preview::RunUnlessCollector;
    }
};

class PrintFittingReportsTest : public testsupport::FittingsProject {
protected:
    // Calculated, its print copy made with the boxes of `on` set; the
    // project open.
    QString prepare(std::unique_ptr<app::OpenProject>& project, const QStringList& on)
    {
        {
            QPointer<MDI_data_main> w = openShell();
            EXPECT_FALSE(w.isNull());
            if (w.isNull())
                return {};
            EXPECT_EQ(calculate(*w).join(u'\n'), QStringLiteral("計算が終了しました。 印刷処理を開始しますか"));
        }
        program_.reset();
        project = std::make_unique<app::OpenProject>(s_, kName);
        project->loadMasters();
        EXPECT_TRUE(project->openConnections()) << boxes().toStdString();
        project->loadOptions();
        FPrint_logic::PrintCopy copy(s_, project->databases());
        EXPECT_TRUE(FPrint_logic::PrintCopy::ok(copy.make(project->project()))) << boxes().toStdString();
        const QString work = copy.localWorkFile();
        EXPECT_TRUE(FPrint_logic::GetDb(work, *messages_));
        auto c = platform::db::Connection::open(app::JetSettings(work));
        QStringList set;
        for (const auto& r : DispatchReports())
            set << r.column + (on.contains(r.column) ? QStringLiteral(" = 1") : QStringLiteral(" = 0"));
        c->execute(QStringLiteral("UPDATE 印刷情報 SET ") + set.join(QStringLiteral(", ")));
        // The golden fittings carry no floor; entered on the first floor they
        // count in the by-floor summary.
        c->execute(QStringLiteral("UPDATE O_建具拾１ SET 階ｺｰﾄﾞ1 = ' 1'"));
        return work;
    }
};

TEST_P(PrintFittingReportsTest, TheProgramsFittingReportsPreviewAndJoinACompletePrint)
{
    std::unique_ptr<app::OpenProject> project;
    const QString work = prepare(project, {QStringLiteral("建具計算書"), QStringLiteral("建具本体集計表"), QStringLiteral("建具階別集計表")});
    ASSERT_FALSE(work.isEmpty());
    wiring::PrintScreens screens(s_);
    for (const char* p : {"Tateguk", "Tategu", "TateguKaik", "TateguTypek", "TateguTypeHon", "TateguType", "TateguS", "TateguTypeS"})
        EXPECT_TRUE(screens.registry().contains(ReportRegistry::programPath(QString::fromLatin1(p)))) << p;
    PrintDispatch dispatch(screens.registry());
    Services services;
    RunContext ctx;
    ctx.services = &services;
    ctx.project = project.get();
    messages_->clear();
    dispatch.ActPrintMain(ctx, work, DispatchMode::ReportScreen);
    EXPECT_EQ(services.previewNames, (QStringList{QStringLiteral("建具計算書"), QStringLiteral("建具本体集計表"), QStringLiteral("建具階別集計表")}))
        << boxes().toStdString();
    int pages = 0;
    for (int n : services.previewCounts()) {
        EXPECT_GE(n, 1);
        pages += n;
    }
    EXPECT_TRUE(messages_->calls().empty()) << boxes().toStdString();

    // The complete print: the three reports' pages in one collection.
    RunContext all;
    all.services = &services;
    all.project = project.get();
    all.IssikiOrder = {5, 6, 17};
    all.IssikiStartPage = 3;
    all.IssikiFlg = 1;
    services.previewNames.clear();
    services.previewPageLists.clear();
    dispatch.ActPrintIssiki(all, work, DispatchMode::ReportScreen);
    EXPECT_TRUE(messages_->calls().empty()) << boxes().toStdString();
    ASSERT_EQ(services.previewNames, QStringList{QStringLiteral("一式印刷")});
    EXPECT_EQ(services.previewCounts(), std::vector<int>{pages});
    EXPECT_EQ(all.IssikiLastPage, 2 + pages); // numbered on from page 3
    project->close();
}

// 建具集計表: the pre-step writes the material columns of each class, and
// every class with items of its own previews under its name.
TEST_P(PrintFittingReportsTest, TheSummaryByMaterialClassPreviewsEachClassWithItems)
{
    std::unique_ptr<app::OpenProject> project;
    const QString work = prepare(project, {QStringLiteral("建具集計表")});
    ASSERT_FALSE(work.isEmpty());
    wiring::PrintScreens screens(s_);
    PrintDispatch dispatch(screens.registry());
    Services services;
    RunContext ctx;
    ctx.services = &services;
    ctx.project = project.get();
    messages_->clear();
    dispatch.ActPrintMain(ctx, work, DispatchMode::ReportScreen);
    EXPECT_TRUE(messages_->calls().empty()) << boxes().toStdString();
    ASSERT_FALSE(services.previewNames.isEmpty());
    for (int i = 0; i < services.previewNames.size(); ++i) {
        EXPECT_TRUE(services.previewNames[i].startsWith(QStringLiteral("建具"))) << services.previewNames[i].toStdString();
        EXPECT_TRUE(services.previewNames[i].endsWith(QStringLiteral("集計表"))) << services.previewNames[i].toStdString();
        EXPECT_GE(services.previewCounts()[size_t(i)], 1);
    }
    project->close();
}

TEV_DB_TEST_SUITE(PrintFittingReportsTest);

} // namespace

} // namespace print_fitting_reports_test
