// The proof error list and the registered-names list over a small work
// file: their order, paging, count lines and closing rules, the page
// numbers of a complete print, the PDF as pdftotext reads it, and the
// entries' messages for a missing work file or table.
#include "app/schema/master_tables.h"
#include "app/schema/summary_tables.h"
#include "app/workfile.h"
#include "platform/db/connection.h"
#include "platform/report/paint.h"
#include "reports/lists/peror.h"
#include "reports/lists/touroku.h"
#include "reports/runtime/runtime.h"
#include "support/report_services.h"
#include "support/scripted_messages.h"
#include "support/tools.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

namespace check_lists_test {

using platform::Value;
using platform::report::DrawOp;

namespace {

struct Services : testsupport::FakeReportServices {
    Services()
    {
        currentMessages = true;
    }
};

struct Finding {
    QString area, areaName;
    int pair, seq;
    QString column, level;
};

// A work file holding `ﾌﾟﾙｰﾌｴﾗｰ`, `名称ﾘｽﾄ` and `ｺｰﾄﾞ分類ﾃｰﾌﾞﾙ` (classes 1, 2
// and 5 with the output order 2, 1, 3).
class WorkFile {
public:
    WorkFile()
    {
        path = dir.filePath(QStringLiteral("WKQ80_一覧.Q80"));
        platform::db::ConnectionSettings cs = app::JetSettings(path);
        cs.createIfMissing = true;
        c = platform::db::Connection::open(cs);
        for (const auto& t : schema::summaryWorkTables())
            if (t.name == QStringLiteral("ﾌﾟﾙｰﾌｴﾗｰ") || t.name == QStringLiteral("名称ﾘｽﾄ"))
                c->createTable(t);
        c->createTable(schema::codeClassTable());
        for (auto [cls, order] : {std::pair{"1", 2}, {"2", 1}, {"5", 3}})
            c->execute(QStringLiteral("INSERT INTO ｺｰﾄﾞ分類ﾃｰﾌﾞﾙ (区分, 区分名, 出力順) VALUES (?, ?, ?)"),
                       {QString::fromLatin1(cls), QStringLiteral("名称"), order});
    }
    void findings(const std::vector<Finding>& rows)
    {
        c->execute(QStringLiteral("DELETE FROM ﾌﾟﾙｰﾌｴﾗｰ"));
        for (const Finding& f : rows)
            c->execute(QStringLiteral("INSERT INTO ﾌﾟﾙｰﾌｴﾗｰ (SEQNO, エラーＮＯ, レベル, 区分, 区分名, 項目名, カラム位置, "
                                      "ｴﾗｰﾒｯｾｰｼﾞ, 内容, ﾍﾟｱSEQ) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                       {f.seq, QStringLiteral("E0101"), f.level, f.area, f.areaName, QStringLiteral("名称ｺｰﾄﾞ"), f.column,
                        QStringLiteral("名称が登録されていません"), QStringLiteral("名称を登録してください"), f.pair});
    }
    // `n` findings of level E in area A, line 1 to n.
    void findings(int n, const QString& area = QStringLiteral("A1"), const QString& name = QStringLiteral("内部仕上"))
    {
        std::vector<Finding> rows;
        for (int i = 1; i <= n; ++i)
            rows.push_back({area, name, 0, i, QStringLiteral("3"), QStringLiteral("E")});
        findings(rows);
    }
    void names(const std::vector<std::pair<QString, QString>>& rows)
    {
        c->execute(QStringLiteral("DELETE FROM 名称ﾘｽﾄ"));
        for (const auto& [code, name] : rows)
            c->execute(QStringLiteral("INSERT INTO 名称ﾘｽﾄ (名称ｺｰﾄﾞ, 名称) VALUES (?, ?)"), {code, name});
    }
    QTemporaryDir dir;
    QString path;
    std::unique_ptr<platform::db::Connection> c;
};

QString opText(const DrawOp& op) { return op.lines.join(u' '); }

// One page as the checks see it: its texts in drawing order, its detail
// lines (by their left side rules) and its full-width rules below the
// heading band.
struct PageView {
    QStringList texts;
    int detailLines = 0;
    int bottomRules = 0;
};

std::vector<PageView> pagesOf(const platform::report::PageList& pages, double detailHeight, double ruleWidth)
{
    std::vector<PageView> out;
    for (int p = 0; p < pages.count(); ++p) {
        PageView v;
        int fullRules = 0;
        double leftX = 1e9;
        for (const DrawOp& op : pages.page(p).ops)
            if (op.kind == DrawOp::Kind::Line && op.points.size() == 2)
                leftX = std::min({leftX, op.points[0].x(), op.points[1].x()});
        for (const DrawOp& op : pages.page(p).ops) {
            if (op.kind == DrawOp::Kind::Text) {
                v.texts << opText(op);
            } else if (op.kind == DrawOp::Kind::Line && op.points.size() == 2) {
                const QPointF a = op.points[0], b = op.points[1];
                if (a.x() == b.x() && a.x() == leftX && std::abs(std::abs(b.y() - a.y()) - detailHeight) < 1)
                    ++v.detailLines;
                if (a.y() == b.y() && std::abs(std::abs(b.x() - a.x()) - ruleWidth) < 1)
                    ++fullRules;
            }
        }
        v.bottomRules = fullRules - 2; // the two rules of the heading band
        out.push_back(v);
    }
    return out;
}

struct Run {
    std::unique_ptr<mdlACT::RunContext> ctx = std::make_unique<mdlACT::RunContext>();
    Services services;
    std::unique_ptr<platform::report::ReportEvents> events;
    std::unique_ptr<platform::report::Report> report;
};

mdlACT::ReportArgs argsOf(const QString& path)
{
    return {path, QStringLiteral("池袋計画"), QStringLiteral("2026年 1月 5日"), QStringLiteral("1"), {}};
}

std::unique_ptr<Run> perorRun(WorkFile& w, int lastPage = 0)
{
    auto run = std::make_unique<Run>();
    run->ctx->services = &run->services;
    run->ctx->IssikiFlg = lastPage > 0 ? 1 : 0;
    run->ctx->IssikiLastPage = lastPage;
    run->events = std::make_unique<PrintPEror::clsPrintPEror>(*run->ctx, argsOf(w.path), PrintPEror::ReadFindings(*w.c));
    run->report = std::make_unique<platform::report::Report>(PrintPEror::apPrintPEror(), *run->events);
    run->report->run();
    return run;
}

std::unique_ptr<Run> tourokuRun(WorkFile& w)
{
    auto run = std::make_unique<Run>();
    run->ctx->services = &run->services;
    run->events = std::make_unique<PrintPName::clsPrintTouroku>(*run->ctx, argsOf(w.path), PrintPName::ReadNames(*w.c));
    run->report = std::make_unique<platform::report::Report>(PrintPName::apPrintTouroku(), *run->events);
    run->report->run();
    return run;
}

// The report as `pdftotext -layout` reads it, its trailing blanks cut.
QString pdfText(const platform::report::PageList& pages, const QString& name, const QString& pdftotext,
                const QString& pdffonts)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("list.pdf"));
    EXPECT_TRUE(platform::report::writePdf(pdf, pages, name));
    QProcess fonts;
    fonts.start(pdffonts, {pdf});
    fonts.waitForFinished(30000);
    const QString fontList = QString::fromUtf8(fonts.readAllStandardOutput());
    EXPECT_TRUE(fontList.contains(QStringLiteral("IPA"))) << fontList.toStdString();
    for (const QString& l : fontList.split(u'\n').mid(2)) {
        if (!l.trimmed().isEmpty()) {
            EXPECT_TRUE(l.contains(QStringLiteral(" yes "))) << "not embedded: " << l.toStdString();
        }
    }
    QProcess p;
    p.start(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    QStringList lines;
    for (const QString& l : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n')) {
        QString t = l;
        while (t.endsWith(u' '))
            t.chop(1);
        lines << t;
    }
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines.join(u'\n') + u'\n';
}

void expectGolden(const QString& text, const char* file)
{
    QFile golden(QStringLiteral(TEV_REPORT_GOLDEN_DIR "/") + QString::fromLatin1(file));
    if (qEnvironmentVariableIsSet("TEV_REPORT_WRITE_GOLDEN") && golden.open(QIODevice::WriteOnly))
        golden.write(text.toUtf8()), golden.close();
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly)) << file;
    EXPECT_EQ(text.toStdString(), QString::fromUtf8(golden.readAll()).toStdString());
}

} // namespace

// Two errors of area A and a warning of area B in a complete print after 12
// pages: page 13, three data lines with the area names on lines 1 and 3,
// then the four count lines; the page closes on its 35th line.
TEST(ProofErrorList, CompletePrintPageWithCountLinesAsPdfText)
{
    TEV_REQUIRE_TOOL(pdftotext, "pdftotext", "poppler-utils");
    TEV_REQUIRE_TOOL(pdffonts, "pdffonts", "poppler-utils");
    WorkFile w;
    w.findings({{QStringLiteral("B1"), QStringLiteral("外部仕上"), 0, 1, QStringLiteral("2"), QStringLiteral("W")},
                {QStringLiteral("A1"), QStringLiteral("内部仕上"), 0, 7, QStringLiteral("3"), QStringLiteral("E")},
                {QStringLiteral("A1"), QStringLiteral("内部仕上"), 0, 2, QStringLiteral("5"), QStringLiteral("E")}});
    auto run = perorRun(w, 12);
    const auto pages = pagesOf(run->report->pages(), 236, 15360);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].detailLines, 35);
    EXPECT_EQ(pages[0].bottomRules, 1);
    EXPECT_TRUE(pages[0].texts.contains(QStringLiteral("PAGE-  13")));
    expectGolden(pdfText(run->report->pages(), PrintPEror::kDocumentName, pdftotext, pdffonts), "peror_pdf.txt");
}

// Pages, detail lines and bottom rules by the number of findings: a full
// last data page puts the count lines on a page of their own; count lines
// that reach the 35th line close the page themselves.
TEST(ProofErrorList, PagingByNumberOfFindings)
{
    WorkFile w;
    struct Case {
        int findings;
        std::vector<int> lines; // detail lines per page
    };
    for (const Case& c : std::vector<Case>{{10, {35}}, {31, {35}}, {32, {36}}, {34, {38}}, {35, {35, 35}}, {70, {35, 35, 35}}}) {
        w.findings(c.findings);
        auto run = perorRun(w);
        const auto pages = pagesOf(run->report->pages(), 236, 15360);
        ASSERT_EQ(pages.size(), c.lines.size()) << c.findings;
        for (size_t p = 0; p < pages.size(); ++p) {
            EXPECT_EQ(pages[p].detailLines, c.lines[p]) << c.findings << " page " << p;
            EXPECT_EQ(pages[p].bottomRules, 1) << c.findings << " page " << p;
        }
        EXPECT_TRUE(pages.back().texts.contains(PrintPEror::kOverflowCount)) << c.findings;
        EXPECT_EQ(pages.front().texts.count(QStringLiteral("内部仕上")), 1);
    }
    for (auto [rows, expected] : {std::pair{1, 1}, {32, 1}, {33, 2}, {60, 2}, {67, 2}, {68, 3}})
        EXPECT_EQ(PrintPEror::ExpectedPages(rows), expected) << rows;
}

// Order by area letter, pair number, line, column (not by area name); the
// area name again at the top of each page; level F listed, counted nowhere.
TEST(ProofErrorList, OrderAreaNamesAndCounts)
{
    WorkFile w;
    std::vector<Finding> rows;
    for (int i = 35; i >= 1; --i)
        rows.push_back({QStringLiteral("B2"), QStringLiteral("外部"), 0, i, QStringLiteral("1"), QStringLiteral("W")});
    for (int i = 1; i <= 35; ++i)
        rows.push_back({QStringLiteral("A1"), i > 30 ? QStringLiteral("内部２") : QStringLiteral("内部"), i > 30 ? 0 : 1, i,
                        QStringLiteral("1"), i == 3 ? QStringLiteral("F") : QStringLiteral("E")});
    w.findings(rows);
    const PrintPEror::Data d = PrintPEror::ReadFindings(*w.c);
    ASSERT_EQ(d.rows.size(), 70u);
    EXPECT_EQ(d.rows[0].seqNo, 31); // pair 0 before pair 1 within area letter A
    EXPECT_EQ(d.rows[5].seqNo, 1);
    EXPECT_EQ(d.rows[35].area, QStringLiteral("B2"));
    EXPECT_EQ(d.rows[35].seqNo, 1);
    EXPECT_EQ(d.counts.errors, 34);
    EXPECT_EQ(d.counts.warnings, 35);
    EXPECT_EQ(d.counts.costItems + d.counts.overflows, 0);
    auto run = perorRun(w);
    const auto pages = pagesOf(run->report->pages(), 236, 15360);
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[0].texts.count(QStringLiteral("内部２")), 1);
    EXPECT_EQ(pages[0].texts.count(QStringLiteral("内部")), 1);
    EXPECT_EQ(pages[1].texts.count(QStringLiteral("外部")), 1);
    EXPECT_TRUE(pages[2].texts.contains(QStringLiteral("34")));
    EXPECT_TRUE(pages[2].texts.contains(QStringLiteral("35")));
}

// The entries: no rows no output and no message; a missing work file or
// table gives the list's own message and no output.
TEST(CheckListEntries, NoDataAndUnreadableWorkFile)
{
    WorkFile w;
    w.findings(0);
    w.names({});
    testsupport::ScriptedMessagesScope messages;
    Services services;
    mdlACT::RunContext ctx;
    ctx.services = &services;
    PrintPEror::Entry peror;
    PrintPName::Entry touroku;
    peror.ActMain(ctx, argsOf(w.path));
    touroku.ActMain(ctx, argsOf(w.path));
    EXPECT_TRUE(services.shown.isEmpty());
    EXPECT_TRUE(messages->calls().empty());
    w.findings(3);
    w.names({{QStringLiteral("1 001 002"), QStringLiteral("ビニル床タイル")}});
    peror.ActMain(ctx, argsOf(w.path));
    EXPECT_EQ(services.shown, QStringLiteral("エラーリスト"));
    EXPECT_EQ(ctx.PrnMaxPage, 1);
    touroku.ActMain(ctx, argsOf(w.path));
    EXPECT_EQ(services.shown, QStringLiteral("登録名称リスト"));
    EXPECT_EQ(services.pages.count(), 1);
    EXPECT_TRUE(messages->calls().empty());
    // On the printer each list's progress window stays open while its pages print.
    auto printing = argsOf(w.path);
    printing.output = QStringLiteral("0");
    peror.ActMain(ctx, printing);
    touroku.ActMain(ctx, printing);
    EXPECT_EQ(services.progressTitles,
              (QStringList{QStringLiteral("仕上ﾌﾟﾙｰﾌｴﾗｰﾘｽﾄ　印刷中"), QStringLiteral("仕上名称リスト　印刷中")}));
    EXPECT_EQ(services.progressOpenAtPrint, (std::vector<bool>{true, true}));
    EXPECT_EQ(services.progressEnds, 2);
    services.shown.clear();
    const QString missing = w.dir.filePath(QStringLiteral("none.Q80"));
    peror.ActMain(ctx, argsOf(missing));
    touroku.ActMain(ctx, argsOf(missing));
    w.c->dropTable(QStringLiteral("ﾌﾟﾙｰﾌｴﾗｰ"));
    w.c->dropTable(QStringLiteral("名称ﾘｽﾄ"));
    peror.ActMain(ctx, argsOf(w.path));
    touroku.ActMain(ctx, argsOf(w.path));
    peror.ActMain(ctx, {});
    EXPECT_TRUE(services.shown.isEmpty());
    QStringList texts;
    for (const auto& call : messages->calls())
        texts << call.text;
    EXPECT_EQ(texts, (QStringList{PrintPEror::kOpenFailed, PrintPName::kOpenFailed, PrintPEror::kTableFailed,
                                  PrintPName::kTableFailed, mdlACT::kNoParameters}));
}

// Registered names: by the class's output order, then code; a class the
// table does not list is left out; three names a row, 40 rows a page; the
// page closes with its rule on row 40.
TEST(RegisteredNamesList, OrderPagesAndPdfText)
{
    TEV_REQUIRE_TOOL(pdftotext, "pdftotext", "poppler-utils");
    TEV_REQUIRE_TOOL(pdffonts, "pdffonts", "poppler-utils");
    WorkFile w;
    w.names({{QStringLiteral("1 001 002"), QStringLiteral("ビニル床タイル")},
             {QStringLiteral("5   1  10"), QStringLiteral("ソフト巾木 H60")},
             {QStringLiteral("2   3   1"), QStringLiteral("石膏ボード 12.5mm")},
             {QStringLiteral("9   1   1"), QStringLiteral("クラスなし")},
             {QStringLiteral("1 001 001"), QStringLiteral("長尺塩ビシート")}});
    const auto names = PrintPName::ReadNames(*w.c);
    QStringList codes;
    for (const auto& n : names)
        codes << n.code;
    EXPECT_EQ(codes, (QStringList{"2   3   1", "1 001 001", "1 001 002", "5   1  10"}));
    auto run = tourokuRun(w);
    ASSERT_EQ(run->report->pages().count(), 1);
    const auto page = pagesOf(run->report->pages(), 225, 14800);
    EXPECT_EQ(page[0].bottomRules, 1);
    expectGolden(pdfText(run->report->pages(), PrintPName::kDocumentName, pdftotext, pdffonts), "touroku_pdf.txt");

    for (auto [count, pages] : {std::pair{120, 1}, {121, 2}}) {
        std::vector<std::pair<QString, QString>> rows;
        for (int i = 1; i <= count; ++i)
            rows.push_back({QStringLiteral("1 001 %1").arg(i, 3, 10, QChar(u'0')), QStringLiteral("名称%1").arg(i)});
        w.names(rows);
        auto r = tourokuRun(w);
        ASSERT_EQ(r->report->pages().count(), pages) << count;
        const auto views = pagesOf(r->report->pages(), 225, 14800);
        for (const auto& v : views)
            EXPECT_EQ(v.bottomRules, 1) << count;
        EXPECT_TRUE(views.back().texts.contains(QStringLiteral("名称%1").arg(count)));
        EXPECT_EQ(PrintPName::ExpectedPages(count), pages);
    }
}

} // namespace check_lists_test
