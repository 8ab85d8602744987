// The calculation sheet with room-shape blocks and its shot-outline sheet on
// the hand-worked fixture: an L-shaped room with a pillar and memory
// formulas, a shot room with two triangles and an arc segment. The printed
// pages against reviewed goldens (pdftotext -layout) with the fonts
// embedded, the outline's pixels inside its frame on the rendered page, the
// shot pages numbered on in a complete print from page 5, the 80-entry
// limit, the pieces' areas, the workbook's block rows read back.
#include "calc_sheet_fixture.h"

#include "app/workfile.h"
#include "platform/report/paint.h"
#include "reports/calcsheet/shot_sheet.h"
#include "support/report_services.h"
#include "support/scripted_messages.h"
#include "support/tools.h"
#include "support/xlsx_book.h"
#include "takeoff/shape/shot_outline.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace shot_sheet_test {

namespace {

using calcsheettest::Connection;
using platform::Value;

using BlockServices = testsupport::FakeReportServices;

// The fixture with blocks on: room 1 of floor 1 an L (upper right cut out,
// a recess below) with a pillar and memory formulas 1, 4, 10 and 11; room 1
// of floor 2 a shot room with `pieces` triangles and an arc segment.
void fillShotFixture(Connection& c, int pieces = 2)
{
    calcsheettest::fill(c);
    testsupport::createTables(c, calcsheettest::workDef().tables,
                              {u"O_柱型", u"ﾒﾓﾘ式物件", u"O_ショット", u"O_ショット座標", u"O_ショット三角形"});
    c.execute(QStringLiteral("UPDATE オプションＶ２ SET 形状表示 = 0"));
    c.execute(QStringLiteral("INSERT INTO オプションＶ５ (オプションキー, オプション値) VALUES ('SHOT_SANKAKU', '1')"));
    c.execute(QStringLiteral("UPDATE O_仕上拾Ｄ１ SET 右上形状 = 1, 右上X = 2, 右上Y = 1.5, 下中形状 = 1, 下中X = 1, 下中Y = 0.5, "
                             "床面積 = 16.25 "
                             "WHERE キー１ = 1"));
    c.execute(QStringLiteral("INSERT INTO O_柱型 (柱型キー１, 枝番, 記号, X方向, Y方向, 面積, 周長) VALUES (1, 1, 'ma', '50', '50', 0.25, 2)"));
    const std::tuple<int, const char*, const char*, double, const char*> memos[] = {
        {1, "A", "3.6*2", 7.2, "北側"}, {4, "D", "1.5*2", 3, "窓下"}, {10, "J", "2*2", 4, "南"}, {11, "K", "9", 9, "外"}};
    for (const auto& [code, kigo, f, kei, comment] : memos)
        c.execute(QStringLiteral("INSERT INTO ﾒﾓﾘ式物件 (タイプ区分, キー１, コード, 記号, 計算式, 計, コメント) VALUES (0, 1, ?, ?, ?, ?, ?)"),
                  {code, kigo, f, kei, comment});
    c.execute(QStringLiteral("UPDATE O_仕上拾Ｄ１ SET ショットコード = 1 WHERE キー１ = 2"));
    c.execute(QStringLiteral("INSERT INTO O_ショット (ショットコード, 面積, 周長, 文字サイズ, 変更フラグ) VALUES (1, 20, 18, 3, 0)"));
    const double corners[5][2] = {{0, 0}, {5, 0}, {5, 4}, {0, 4}, {0, 0}};
    const char* syms[4] = {"aa", "ab", "ac", "ad"};
    for (int i = 0; i < 4; ++i)
        c.execute(QStringLiteral("INSERT INTO O_ショット座標 (ショットコード, 枝番, 記号, 長さ, 円弧ﾌﾗｸﾞ, 始点X座標, 始点Y座標, 終点X座標, "
                                 "終点Y座標, 変更フラグ) VALUES (1, ?, ?, ?, 0, ?, ?, ?, ?, 0)"),
                  {i + 1, syms[i], i % 2 == 0 ? 5.0 : 4.0, corners[i][0], corners[i][1], corners[i + 1][0], corners[i + 1][1]});
    for (int i = 0; i < pieces; ++i) {
        const bool upper = i % 2 == 1;
        const platform::Currency area = takeoff::shot::triangleArea(5, 4, 6.4031);
        c.execute(QStringLiteral("INSERT INTO O_ショット三角形 (ショットコード, 枝番, 面積, ID, 円弧フラグ, X1, Y1, X2, Y2, X3, Y3, 辺１, 辺２, 辺３) "
                                 "VALUES (1, ?, ?, ?, 0, 0, 0, ?, ?, 0, 4, 5, 4, 6.4031)"),
                  {i + 1, area, QString::number(i + 1), upper ? 5.0 : 5.0, upper ? 4.0 : 0.0});
    }
    c.execute(QStringLiteral("INSERT INTO O_ショット三角形 (ショットコード, 枝番, 面積, ID, 円弧フラグ, 中心X, 中心Y, 半径, 始角, 終角, 円弧長, 円弦) "
                             "VALUES (1, ?, ?, ?, 1, 2.5, 4, 2.5, 0, 180, 7.854, 5)"),
              {pieces + 1, takeoff::shot::segmentArea(2.5, 7.854, 5), QString::number(pieces + 1)});
}

class CalcSheetShotReport : public ::testing::Test {
protected:
    void build(int pieces = 2)
    {
        work = dir.filePath(QStringLiteral("WKQ80_計算書.Q80"));
        QFile::remove(work);
        platform::db::ConnectionSettings cs = app::JetSettings(work);
        cs.createIfMissing = true;
        auto c = Connection::open(cs);
        fillShotFixture(*c, pieces);
        Siage::BuildArgs a;
        ASSERT_TRUE(Siage::SiageMain(*c, a, calcsheettest::units(), services.box));
        c->close();
        ctx.services = &services;
        entry.setShotSheet(&shot);
    }
    mdlACT::ReportArgs args(const QString& output = QStringLiteral("1")) const
    {
        return {work, QStringLiteral("池袋計画"), QStringLiteral("2026年 1月 5日"), output,
                {QStringLiteral("  "), QStringLiteral("   "), QStringLiteral("ZZ"), QStringLiteral("999"), QStringLiteral("0"),
                 QString(), QStringLiteral("0")}};
    }
    QString pdfText(const platform::report::PageList& pages, const QString& name)
    {
        const QString pdf = dir.filePath(name + QStringLiteral(".pdf"));
        EXPECT_TRUE(platform::report::writePdf(pdf, pages, PrintP_ShiageK::kDocumentName));
        if (const QString keep = qEnvironmentVariable("TEV_REPORT_PDF_DIR"); !keep.isEmpty())
            QFile::copy(pdf, keep + QLatin1Char('/') + name + QStringLiteral(".pdf"));
        const QStringList fonts = testsupport::runTool(pdffonts, {pdf}).split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
        EXPECT_FALSE(fonts.isEmpty());
        for (const QString& l : fonts)
            EXPECT_TRUE(l.contains(QStringLiteral("IPA")) && l.split(u' ', Qt::SkipEmptyParts).contains(QStringLiteral("yes")))
                << l.toStdString();
        return testsupport::runTool(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    }
    void expectGolden(const QString& text, const QString& name)
    {
        QFile g(QStringLiteral(TEV_REPORT_GOLDEN_DIR) + QLatin1Char('/') + name);
        if (qEnvironmentVariableIsSet("TEV_REPORT_WRITE_GOLDEN") && g.open(QIODevice::WriteOnly)) {
            g.write(text.toUtf8());
            g.close();
        }
        ASSERT_TRUE(g.open(QIODevice::ReadOnly)) << name.toStdString();
        EXPECT_EQ(text.toStdString(), g.readAll().toStdString()) << name.toStdString();
    }
    QTemporaryDir dir;
    QString work;
    BlockServices services;
    mdlACT::RunContext ctx;
    PrintP_ShiageK::Entry entry;
    PrintP_ShiageKS::ShotSheetReport shot;
    QString pdftotext, pdffonts;
};

TEST_F(CalcSheetShotReport, BlocksAndShotSheetMatchTheGoldens)
{
    TEV_REQUIRE_TOOL(pdftotext, "pdftotext", "poppler-utils");
    TEV_REQUIRE_TOOL(pdffonts, "pdffonts", "poppler-utils");
    this->pdftotext = pdftotext;
    this->pdffonts = pdffonts;
    build();
    entry.ActMain(ctx, args());
    ASSERT_EQ(services.previewPageLists.size(), 2u); // the sheet, then the shot sheet
    EXPECT_TRUE(services.box.calls().empty());
    const QString sheet = pdfText(services.previewPageLists[0], QStringLiteral("shiagek_blocks"));
    expectGolden(sheet, QStringLiteral("shiagek_blocks_pdf.txt"));
    for (const char* t : {"部屋寸法", "面積 S = ", "中抜き設定", "ﾒﾓﾘ式", "A = 3.6*2 = 7.20", "D = 1.5*2 = 3.00", "J = 2*2 = 4.00",
                          "a = 3.00", "aa = 5.00"})
        EXPECT_TRUE(sheet.contains(QString::fromUtf8(t))) << t;
    EXPECT_FALSE(sheet.contains(QStringLiteral("K = 9")));
    // The L room's line: 20 less the cut-out 3.00, the recess 0.50 and the
    // pillar 0.25.
    EXPECT_TRUE(sheet.contains(QStringLiteral("面積 S = (5.00 * 4.00) - ((2.00 * 1.50) + (1.00 * 0.50) + 0.25) = 16.25")));
    ASSERT_EQ(services.previewPageLists[1].count(), 1);
    const QString shotText = pdfText(services.previewPageLists[1], QStringLiteral("shiageks"));
    expectGolden(shotText, QStringLiteral("shiageks_pdf.txt"));
    for (const char* t : {"三角形の根拠", "10.0000", "5.0000", "6.4031", "2.5000", "7.8540", "合計面積"})
        EXPECT_TRUE(shotText.contains(QString::fromUtf8(t))) << t;

    // The outline on the L room's page: its frame drawn in black pixels, the
    // cut-out corner left white.
    const platform::report::PageList& pages = services.previewPageLists[0];
    int lPage = -1;
    for (int i = 0; i < pages.count(); ++i)
        for (const auto& op : pages.page(i).ops)
            if (op.kind == platform::report::DrawOp::Kind::Text && op.lines.join(QString()).contains(QStringLiteral("16.25")))
                lPage = i;
    ASSERT_GE(lPage, 0);
    const QImage img = platform::report::renderPage(pages.page(lPage), 100, 96).convertToFormat(QImage::Format_RGB32);
    const double px = 96.0 / 1440.0; // pixels per twip
    auto dark = [&](double x, double y, int radius) {
        int n = 0;
        for (int dy = -radius; dy <= radius; ++dy)
            for (int dx = -radius; dx <= radius; ++dx) {
                const QRgb c = img.pixel(int((850 + x) * px) + dx, int((1134 + y) * px) + dy);
                n += qGray(c) < 128 ? 1 : 0;
            }
        return n;
    };
    // Frame: left 270, top 540, 1800 wide (X 5 is the longer), 1440 high.
    EXPECT_GT(dark(270, 540 + 720, 1), 0);          // the left side
    EXPECT_GT(dark(270 + 400, 540, 1), 0);          // the top side left of the cut-out
    EXPECT_GT(dark(270 + 200, 540 + 1440, 1), 0);   // the bottom side
    EXPECT_EQ(dark(270 + 1620, 540 + 120, 2), 0);   // inside the cut-out corner
}

TEST_F(CalcSheetShotReport, CompletePrintNumbersTheShotPagesOn)
{
    build();
    mdlACT::ActPrintRpt_Template collector(ctx);
    ctx.collector = &collector;
    ctx.IssikiFlg = 1;
    ctx.IssikiStartPage = 5;
    ctx.IssikiLastPage = 4;
    entry.ActMain(ctx, args());
    ctx.collector = nullptr;
    EXPECT_EQ(collector.pages().count(), 5); // four sheet pages and the shot page
    EXPECT_EQ(ctx.IssikiLastPage, 9);
    bool found = false;
    for (const auto& op : collector.pages().page(4).ops)
        found = found || op.lines.join(QString()) == QStringLiteral("PAGE-   9");
    EXPECT_TRUE(found);
    // Neither in CSV nor in the workbook.
    mdlACT::RunContext excel;
    excel.services = &services;
    services.previewPageLists.clear();
    const QString xlsx = dir.filePath(QStringLiteral("計算書.xlsx"));
    services.box.answerText(xlsx);
    entry.ActMain(excel, args(QStringLiteral("2")));
    EXPECT_TRUE(QFile::exists(xlsx));
    EXPECT_TRUE(services.previewPageLists.empty());
}

TEST_F(CalcSheetShotReport, EightyEntriesAPageAndThePiecesAreas)
{
    build(85);
    auto c = Connection::open(app::JetSettings(work));
    const std::vector<PrintP_ShiageKS::ShotPage> pages = PrintP_ShiageKS::ReadShotPages(*c, 0, 3);
    ASSERT_EQ(pages.size(), 1u);
    const PrintP_ShiageKS::ShotPage& p = pages[0];
    EXPECT_EQ(p.number, 3);
    EXPECT_EQ(p.entries.size(), 80u);
    EXPECT_EQ(p.entries[0].number, QStringLiteral("1."));
    EXPECT_EQ(p.entries[0].a, QStringLiteral("5.0000"));
    EXPECT_EQ(p.entries[0].c, QStringLiteral("6.4031"));
    EXPECT_EQ(p.entries[0].area, PrintP_ShiageKS::PieceAreaText(takeoff::shot::triangleArea(5, 4, 6.4031)));
    EXPECT_EQ(p.roomNo, QStringLiteral("1"));
    EXPECT_EQ(p.floor, QStringLiteral(" 2"));
    EXPECT_EQ(p.count, QStringLiteral("1"));
    EXPECT_EQ(p.area, QStringLiteral("    20.00"));
    // All 86 pieces are drawn: 85 triangles and the arc with its chord.
    EXPECT_GE(p.shapes.size(), 86u);
    EXPECT_EQ(p.texts.size(), 86u);
    c->execute(QStringLiteral("DELETE FROM O_ショット三角形 WHERE 枝番 > 1"));
    c->execute(QStringLiteral("INSERT INTO O_ショット三角形 (ショットコード, 枝番, 面積, ID, 円弧フラグ, 中心X, 中心Y, 半径, 始角, 終角, 円弧長, 円弦) "
                              "VALUES (1, 2, NULL, 'R1', 1, 2.5, 4, 2.5, 0, 180, 7.854, 5)"));
    const auto arc = PrintP_ShiageKS::ReadShotPages(*c, 0, 1)[0].entries[1];
    EXPECT_TRUE(arc.arc);
    EXPECT_EQ(arc.a, QStringLiteral("2.5000"));
    EXPECT_EQ(arc.b, QStringLiteral("7.8540"));
    EXPECT_TRUE(arc.c.isEmpty());
    EXPECT_EQ(arc.area, PrintP_ShiageKS::PieceAreaText(takeoff::shot::segmentArea(2.5, 7.854, 5)));
    // Heron's areas and the listed rounding: three decimals, ties to even.
    struct Area {
        double value;
        const char* text;
    } areas[] = {{12.3457, "12.3460"}, {1.0005, "1.0000"}, {1.0015, "1.0020"}, {0, "0.0000"}};
    for (const Area& a : areas)
        EXPECT_EQ(PrintP_ShiageKS::PieceAreaText(platform::Currency::fromDouble(a.value)), QString::fromUtf8(a.text)) << a.value;
    EXPECT_EQ(takeoff::shot::triangleArea(3, 4, 5), platform::Currency::fromDouble(6));
    // A room whose outline has no pieces gets no page; a missing outline
    // row is no failure.
    c->execute(QStringLiteral("DELETE FROM O_ショット三角形"));
    EXPECT_TRUE(PrintP_ShiageKS::ReadShotPages(*c, 0, 1).empty());
}

TEST_F(CalcSheetShotReport, WorkbookBlocksOfAShapedAndAShotRoom)
{
    TEV_REQUIRE_TOOL(unzip, "unzip", "unzip");
    build();
    const QString xlsx = dir.filePath(QStringLiteral("計算書.xlsx"));
    services.box.answerText(xlsx);
    entry.ActMain(ctx, args(QStringLiteral("2")));
    ASSERT_TRUE(QFile::exists(xlsx));
    const QHash<QString, QString> cells = testsupport::readBook(unzip, xlsx).cells;
    // Pages: the exterior wall (1), the L room (2), the shot room (3), the
    // roof (4); a block's rows from row 10 of its page, the lines after it.
    auto at = [&](int page, const char* col, int row) { return cells.value(QString::fromUtf8(col) + QString::number(49 * (page - 1) + row)); };
    EXPECT_EQ(at(2, "C", 10), QStringLiteral("部屋寸法"));
    EXPECT_TRUE(at(2, "C", 11).startsWith(QStringLiteral("  a = 3.00"))) << at(2, "C", 11).toStdString();
    EXPECT_EQ(at(2, "C", 14), QStringLiteral("面積 S = (5.00 * 4.00) - ((2.00 * 1.50) + (1.00 * 0.50) + 0.25) = 16.25"));
    EXPECT_EQ(at(2, "C", 15), QStringLiteral("中抜き形状  (0.50 * 0.50) = 0.25"));
    EXPECT_EQ(at(2, "C", 17), QStringLiteral("ﾒﾓﾘ式"));
    EXPECT_EQ(at(2, "C", 18), QStringLiteral("A = 3.6*2 = 7.20"));
    EXPECT_EQ(at(2, "J", 18), QStringLiteral("北側"));
    EXPECT_EQ(at(2, "N", 19), QStringLiteral("D = 1.5*2 = 3.00")); // code 4
    EXPECT_EQ(at(2, "N", 22), QStringLiteral("J = 2*2 = 4.00"));   // code 10
    EXPECT_EQ(at(2, "U", 22), QStringLiteral("南"));
    EXPECT_FALSE(at(2, "C", 24).isEmpty()); // the first line after the block
    EXPECT_EQ(at(3, "C", 10), QStringLiteral("部屋寸法"));
    EXPECT_EQ(at(3, "C", 11), QStringLiteral("  aa = 5.00  ab = 4.00  ac = 5.00  ad = 4.00"));
    EXPECT_EQ(at(3, "C", 14), QStringLiteral("面積 S = 20.00"));
    EXPECT_EQ(at(3, "C", 17), QStringLiteral("ﾒﾓﾘ式"));
}

} // namespace

} // namespace shot_sheet_test
