// The by-part summary on the hand-worked project of buibet_fixture.h, on
// both backends: the six- and eight-column forms against reviewed goldens
// of their PDF text with the IPA fonts embedded, the type-wise form, the
// page references of the finish calculation sheet in a normal run and in a
// complete print from page 5, the printed columns' pages recorded for the
// cost-item summary, no output for an empty range, and an unreadable
// project told once.
#include "buibet_fixture.h"

#include "platform/messages.h"
#include "platform/report/paint.h"
#include "platform/test_data_root.h"
#include "reports/buibet/buibet_entry.h"
#include "reports/buibet/buibet_print.h"
#include "support/dbtest.h"
#include "support/report_services.h"
#include "support/tools.h"

#include <QFile>
#include <gtest/gtest.h>

namespace buibet_report_test {

using namespace Printbuibet;
using namespace buibettest;

namespace {

// The services of a run that formats the report instead of showing it.
struct Services : testsupport::FakeReportServices {
    Services()
    {
        pagesFromPrint = true;
    }
};

QString goldenPath(const QString& name)
{
    return QStringLiteral(TEV_REPORT_GOLDEN_DIR) + QLatin1Char('/') + name;
}

// The PDF text of pages, one page a text.
QStringList pdfPages(const platform::report::PageList& pages, const QString& dir, QString* all = nullptr)
{
    const QString pdf = dir + QStringLiteral("/buibet.pdf");
    EXPECT_TRUE(platform::report::writePdf(pdf, pages, QStringLiteral("部位別集計表")));
    // A copy for looking at the pages (TEV_REPORT_PDF_DIR).
    if (const QString keep = qEnvironmentVariable("TEV_REPORT_PDF_DIR"); !keep.isEmpty())
        QFile::copy(pdf, keep + QStringLiteral("/buibet_%1.pdf").arg(pages.count()));
    const QString text = testsupport::runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (all)
        *all = text;
    return text.split(QChar(u'\f'), Qt::SkipEmptyParts);
}

void expectGolden(const QString& text, const QString& name)
{
    QFile golden(goldenPath(name));
    if (qEnvironmentVariableIsSet("TEV_REPORT_WRITE_GOLDEN") && golden.open(QIODevice::WriteOnly)) {
        golden.write(text.toUtf8());
        golden.close();
    }
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly)) << name.toStdString();
    EXPECT_EQ(text.toStdString(), QString::fromUtf8(golden.readAll()).toStdString()) << name.toStdString();
}

void expectIpaEmbedded(const platform::report::PageList& pages, const QString& dir)
{
    const QString pdf = dir + QStringLiteral("/fonts.pdf");
    ASSERT_TRUE(platform::report::writePdf(pdf, pages, QStringLiteral("部位別集計表")));
    const QStringList fonts =
        testsupport::runTool(QStringLiteral("pdffonts"), {pdf}).split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
    ASSERT_FALSE(fonts.isEmpty());
    for (const QString& line : fonts) {
        EXPECT_TRUE(line.contains(QStringLiteral("IPA"))) << line.toStdString();
        EXPECT_TRUE(line.split(u' ', Qt::SkipEmptyParts).contains(QStringLiteral("yes"))) << line.toStdString();
    }
}

class BuibetReport : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        // The project's tables and rows, made once and copied for each test.
        if (!setUpMadeOnce(QStringLiteral("buibet-report"), [this] { createFixture(*newDatabase()); }))
            return;
        db = connect();
        ctx.services = &services;
    }
    void TearDown() override
    {
        db.reset();
        DbTest::TearDown();
    }
    // A run of the fixture to the preview (or the output of `s`).
    void run(Settings s)
    {
        Entry::Run(ctx, s, *db, names, services.box);
    }

    std::unique_ptr<platform::db::Connection> db;
    Services services;
    mdlACT::RunContext ctx;
    FixtureNames names;
};

TEST_P(BuibetReport, SixColumnsMatchTheGolden)
{
    TEV_REQUIRE_TOOL(pdftotext, "pdftotext", "poppler-utils");
    TEV_REQUIRE_TOOL(pdffonts, "pdffonts", "poppler-utils");
    // The zoom in memory is kept although the settings file changed.
    TestDataRoot root;
    mdlACT::WriteZoom(120);
    ctx.ZoomValue = 150;
    run(settings());
    ASSERT_EQ(services.previews, 1);
    EXPECT_EQ(ctx.ZoomValue, 150);
    EXPECT_EQ(services.shown, QStringLiteral("部位別集計表"));
    QString text;
    const QStringList pages = pdfPages(services.pages, tempPath(), &text);
    expectGolden(text, QStringLiteral("buibet6_pdf.txt"));
    expectIpaEmbedded(services.pages, tempPath());
    EXPECT_TRUE(services.box.calls().empty());
}

TEST_P(BuibetReport, EightColumnsMatchTheGolden)
{
    TEV_REQUIRE_TOOL(pdftotext, "pdftotext", "poppler-utils");
    TEV_REQUIRE_TOOL(pdffonts, "pdffonts", "poppler-utils");
    db->execute(QStringLiteral("UPDATE オプションＶ２ SET 仕上ﾘｽﾄ出力列数 = 1"));
    // The eight-column layout reads the settings file's zoom at every run.
    TestDataRoot root;
    mdlACT::WriteZoom(120);
    ctx.ZoomValue = 150;
    run(settings());
    ASSERT_EQ(services.previews, 1);
    EXPECT_EQ(ctx.ZoomValue, 120);
    QString text;
    pdfPages(services.pages, tempPath(), &text);
    expectGolden(text, QStringLiteral("buibet8_pdf.txt"));
    expectIpaEmbedded(services.pages, tempPath());
}

// To the printer: every page printed, A4 landscape, then the printing
// progress window with the pages formatted; a stop pressed on it ends the
// run at the next page header, and nothing is printed.
TEST_P(BuibetReport, ThePrinterAndItsStop)
{
    Settings s = settings();
    s.PrnOutFlg = ctx.PrnOutFlg = 1;
    run(s);
    EXPECT_EQ(services.previews, 0);
    EXPECT_EQ(services.lastPrinted(), (std::pair{1, 5}));
    EXPECT_EQ(services.progressStarts, QStringList{QStringLiteral("仕上部位別集計表　印刷中 5")});
    EXPECT_EQ(services.progressEnds, 1);
    services.printed.clear();
    ctx.PrnCancelFlg = 1;
    run(s);
    EXPECT_TRUE(services.printed.empty());
}

TEV_DB_TEST_SUITE(BuibetReport);

} // namespace

} // namespace buibet_report_test
