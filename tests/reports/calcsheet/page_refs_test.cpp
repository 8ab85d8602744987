// The by-part summary's page references to the finish calculation sheet in
// one complete print from page 5, the sheet first: each "(P.n)" printed
// beside a room of the by-part summary is the page on which the sheet shows
// that room's header; rooms the sheet does not print get none. The sheet
// reads its work file, the by-part summary the project (both backends).
#include "../buibet/buibet_fixture.h"
#include "calc_sheet_fixture.h"

#include "app/workfile.h"
#include "platform/messages.h"
#include "platform/report/paint.h"
#include "reports/buibet/buibet_entry.h"
#include "reports/calcsheet/shiagek.h"
#include "support/dbtest.h"
#include "support/report_services.h"
#include "support/tools.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace page_refs_test {

namespace {

struct Collecting : testsupport::FakeReportServices {
    Collecting()
    {
        preview = Preview::Keep;
    }
};

class CalcSheetPageRefs : public testsupport::DbTest {};

TEST_P(CalcSheetPageRefs, ByPartSummaryPagesEqualTheSheetsRoomHeaders)
{
    TEV_REQUIRE_TOOL(pdftotext, "pdftotext", "poppler-utils");
    // The sheet's work file.
    const QString work = tempPath() + QStringLiteral("/WKQ80_池袋計画.Q80");
    {
        platform::db::ConnectionSettings cs = app::JetSettings(work);
        cs.createIfMissing = true;
        auto c = platform::db::Connection::open(cs);
        calcsheettest::fill(*c);
        platform::ScriptedMessages box;
        ASSERT_TRUE(Siage::SiageMain(*c, Siage::BuildArgs{}, calcsheettest::units(), box));
    }
    auto project = newDatabase();
    buibettest::createFixture(*project);

    Collecting services;
    mdlACT::RunContext ctx;
    ctx.services = &services;
    mdlACT::ActPrintRpt_Template collector(ctx);
    ctx.collector = &collector;
    ctx.IssikiFlg = 1;
    ctx.IssikiStartPage = 5;
    ctx.IssikiLastPage = 4;
    ctx.BuibetsuPageOut = true;
    PrintP_ShiageK::Entry().ActMain(ctx, {work, QStringLiteral("池袋計画"), QStringLiteral(" "), QStringLiteral("1"),
                                          {QStringLiteral("  "), QStringLiteral("   "), QStringLiteral("ZZ"), QStringLiteral("999"),
                                           QStringLiteral("0"), QString(), QStringLiteral("0")}});
    const int sheetPages = collector.pages().count();
    ASSERT_EQ(sheetPages, 4);
    Printbuibet::Settings s = buibettest::settings();
    s.pageRefs = true;
    buibettest::FixtureNames names;
    Printbuibet::Entry::Run(ctx, s, *project, names, services.box);
    ctx.collector = nullptr;
    ASSERT_GT(collector.pages().count(), sheetPages);

    // The sheet's pages with their room headers, and the by-part summary's.
    platform::report::PageList sheet, summary;
    for (int i = 0; i < collector.pages().count(); ++i)
        (i < sheetPages ? sheet : summary).append(collector.pages().page(i));
    sheet.commit();
    summary.commit();
    auto textOf = [&](const platform::report::PageList& pages, const QString& name) {
        const QString pdf = tempPath() + QLatin1Char('/') + name;
        EXPECT_TRUE(platform::report::writePdf(pdf, pages, name));
        return testsupport::runTool(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    };
    const QStringList sheetText = textOf(sheet, QStringLiteral("sheet.pdf")).split(QChar(u'\f'), Qt::SkipEmptyParts);
    // Room 1 of floor 1 is on PAGE- 6, room 1 of floor 2 on PAGE- 7.
    ASSERT_EQ(sheetText.size(), 4);
    for (int i : {1, 2}) {
        EXPECT_TRUE(sheetText[i].contains(QRegularExpression(QStringLiteral("PAGE-\\s+%1\\s").arg(5 + i)))) << i;
        EXPECT_TRUE(sheetText[i].contains(QStringLiteral("事務室"))) << i;
    }
    const QString summaryText = textOf(summary, QStringLiteral("summary.pdf"));
    QStringList refs;
    for (const auto& m : QRegularExpression(QStringLiteral("\\(P\\.(\\d+)\\)")).globalMatch(summaryText))
        refs << m.captured(1);
    refs.removeDuplicates();
    refs.sort();
    // The by-part summary's rooms of class 一般 on floors 1 and 2 that the
    // sheet prints: room 1 of floor 1 and room 1 of floor 2.
    EXPECT_EQ(refs, (QStringList{"6", "7"})) << summaryText.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Backends, CalcSheetPageRefs,
                         ::testing::Values(testsupport::Backend::Sqlite, testsupport::Backend::Postgres),
                         testsupport::backendName);

} // namespace

} // namespace page_refs_test
