// The name-master list from the maintenance window's 印刷 menu, through the
// program's report services on both backends: 全印刷, 分類印刷 and 部分印刷
// each open the list's preview (print and exit tools), and its " 印  刷 "
// writes the pages to a PDF through the page-range dialog.
#include "main/master_screens.h"
#include "masters/name_master_fixture.h"
#include "masters/names/name_master_session.h"
#include "platform/ui/report/preview.h"
#include "reports/ui/frm_page_select.h"
#include "reports/ui/report_services.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

namespace name_master_print_test {

using name_master_data::NameTable;

namespace {

// The program's services with the printer chosen already (a PDF file).
class PdfServices : public reports_ui::QtReportServices {
public:
    explicit PdfServices(const QString& file)
    {
        printer().setOutputFormat(QPrinter::PdfFormat);
        printer().setOutputFileName(file);
    }
    bool choosePrinter(QWidget*) override { return true; }
    PrintOutcome printPages(mdlACT::RunContext& ctx, platform::report::Report& report, int from, int to) override
    {
        const PrintOutcome out = QtReportServices::printPages(ctx, report, from, to);
        ++prints;
        return out;
    }
    int prints = 0;
};

int pdfPageCount(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    return int(QString::fromLatin1(f.readAll()).count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]"))));
}

struct PreviewSeen {
    QString title, exitCaption;
    bool cancelTool = true;
    int pages = 0;
};

// Answers the preview of the next print: once formatted, " 印  刷 " with
// all pages confirmed in the page-range dialog, then " 終　了 ".
PreviewSeen printFromPreview(PdfServices& services, const std::function<void()>& start)
{
    PreviewSeen seen;
    bool printed = false;
    const int prints = services.prints;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* dlg = qobject_cast<reports_ui::Frm_PageSelect*>(QApplication::activeModalWidget())) {
            dlg->OKButton->click();
            return;
        }
        auto* preview = qobject_cast<platform::ui::ReportPreview*>(QApplication::activeModalWidget());
        if (!preview || !preview->tool(mdlACT::ToolPrint)->isEnabled())
            return;
        if (!printed) {
            printed = true;
            seen.title = preview->windowTitle();
            seen.exitCaption = preview->tool(17)->text();
            seen.cancelTool = preview->hasTool(mdlACT::ToolCancel);
            // Clicked outside this handler: the page-range dialog it opens
            // is answered by the next ticks.
            QTimer::singleShot(0, preview, [preview] { preview->clickTool(mdlACT::ToolPrint); });
            return;
        }
        if (services.prints == prints)
            return; // still printing
        poll.stop();
        preview->clickTool(17);
    });
    poll.start(5);
    start();
    return seen;
}

class NameMasterPrintTest : public NameMasterFixture {};

} // namespace

TEST_P(NameMasterPrintTest, EveryPrintOfTheMenuPreviewsAndWritesAPdf)
{
    addCostItems();
    for (int i = 1; i <= 60; ++i)
        add(master(), u"部位名称", "00", "000", QString::number(i).rightJustified(3, u'0').toLatin1().constData(),
            QStringLiteral("部位%1").arg(i));
    const QString pdf = tempPath() + QStringLiteral("/list.pdf");
    PdfServices services(pdf);
    wiring::NameListPrint print(me_, services);
    name_master w(me_);
    ASSERT_TRUE(w.isOpen());
    w.setPrinter(&print);
    w.show();

    // 分類印刷 of 部位: 60 names on two pages.
    QTest::mouseClick(w.Com_Kubun[meisho::tableNumber(NameTable::Bui) - 1], Qt::LeftButton);
    const PreviewSeen kind = printFromPreview(services, [&] { w.mnu_PrintKind->trigger(); });
    EXPECT_EQ(kind.title, QStringLiteral("名称マスタリスト"));
    EXPECT_EQ(kind.exitCaption, QStringLiteral(" 終　了 "));
    EXPECT_FALSE(kind.cancelTool);
    EXPECT_EQ(pdfPageCount(pdf), 2);

    // 部分印刷 of the 材料 of 種目 01 and 科目 101: one page.
    QFile::remove(pdf);
    QTest::mouseClick(w.Com_Kubun[meisho::tableNumber(NameTable::Zairyo) - 1], Qt::LeftButton);
    w.List1[0]->setCurrentRow(0);
    w.List2[0]->setCurrentRow(0);
    ASSERT_EQ(w.session().scope(name_master_data::Side::Edit).kamoku, QStringLiteral("101"));
    printFromPreview(services, [&] { w.mnu_PrintPart->trigger(); });
    EXPECT_EQ(pdfPageCount(pdf), 1);

    // 全印刷: every table on pages of its own (部位 two).
    QFile::remove(pdf);
    printFromPreview(services, [&] { w.mnu_PrintAll->trigger(); });
    EXPECT_EQ(pdfPageCount(pdf), 13);
    EXPECT_TRUE(boxes().isEmpty()) << boxes().join(u'\n').toStdString();
    w.mnu_Exit->trigger();
}

TEV_DB_TEST_SUITE(NameMasterPrintTest);

} // namespace name_master_print_test
