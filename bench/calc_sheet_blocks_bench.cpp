// The finish calculation sheet with its room-shape blocks on, and its
// shot-outline sheet, on a work file of the calculation benchmark's size:
// 2,000 rooms on nine floors with 60 formula lines each, 1,500 of them
// shaped (a cut-out corner and a recess, a pillar, two memory formulas) and
// 500 with a shot outline of four sides and four triangles. Beside each, in
// the same run, the bare operation it stands on:
// - the sheet to PDF (rows read, blocks built, pages made, PDF) against raw
//   sqlite3 reading the rows plus a bare QPdfWriter loop drawing the same
//   texts, rules and outlines;
// - the shot sheet of the 500 shot rooms to PDF against the same kind of
//   bare loop over its pages;
// - the first preview page against the bare loop painting that page.
// SQLite (the work file is always one). Times are the fastest of three runs
// in ms; "ratio" is report / bare.
#include "app/schema/databases.h"
#include "app/workfile.h"
#include "platform/db/connection.h"
#include "platform/messages.h"
#include "platform/report/paint.h"
#include "reports/calcsheet/shot_sheet.h"
#include "report_bare.h"
#include "takeoff/shape/shot_outline.h"
#include "support/report_services.h"

#include <QGuiApplication>
#include <QTemporaryDir>

using platform::Value;
using platform::db::Connection;
using namespace platform::report;
using namespace bench::bare;

namespace {

// Rooms 1 to 500 get a shot outline and the other 1,500 get the shapes. The nine floors and three
// formula lines are plain numbers in the code below, so blockFloor and the floor loop in
// fillBlocks have to change together.
constexpr int kBlockRooms = 2000;
constexpr int kBlockShotRooms = 500;
constexpr int kBlockItems = 20;

// Looks the definition up by name and returns a reference into the list. Nothing in main catches
// the exception, so a missing template ends the program.
const platform::db::DatabaseDef& blockWorkDef()
{
    for (const auto& db : schema::systemDatabases())
        if (db.def.name == QString::fromUtf16(schema::kWorkFileTemplate))
            return db.def;
    throw std::runtime_error("no work file template");
}

// Five parts in turn, as three-character codes: item 13 gives 10 * (1 + 3) = 40 and so "040".
QString blockPart(int item) { return QStringLiteral("0%1").arg(10 * (1 + item % 5)); }
// One code per item, zero-filled to ten places: item 13 gives "0000000014".
QString blockFinish(int item) { return QString::number(item + 1).rightJustified(10, QLatin1Char('0')); }
// Filled with blanks to four places, so room 501 is " 501" and text order equals number order.
QString blockRoomNo(int r) { return QString::number(r).rightJustified(4, QLatin1Char(' ')); }
// 501 % 9 is 6, so room 501 lies on floor " 7". The result stays within the nine 階構成 rows.
QString blockFloor(int r) { return QString::number(1 + r % 9).rightJustified(2, QLatin1Char(' ')); }

// Writes all the input in one transaction, on tables created just before it. SiageMain has to run
// afterwards, since the 仕上計算書 rows are made from this data.
void fillBlocks(Connection& c)
{
    // The last five tables hold what the blocks are drawn from: pillars, memory formulas, and the
    // shots with their sides and triangles. 部位名称 is created but gets no rows here.
    for (const char16_t* t : {u"O_仕上拾Ｄ１", u"O_仕上拾D1TYPE", u"C_仕上拾D9", u"増減式新", u"P_仕上ﾘｽﾄB1", u"P_仕上ﾘｽﾄB2",
                              u"仕上計算書", u"階構成", u"O_建物ﾀｲﾌﾟA4", u"区分名称", u"部位名称", u"ﾀｲﾌﾟ名称", u"印刷情報",
                              u"オプションＶ２", u"オプションＶ４", u"オプションＶ５", u"資料数量設定", u"O_柱型", u"ﾒﾓﾘ式物件",
                              u"O_ショット", u"O_ショット座標", u"O_ショット三角形"})
        c.createTable(*blockWorkDef().table(QString::fromUtf16(t)));
    c.beginTrans();
    c.execute(QStringLiteral("INSERT INTO 印刷情報 (キー, 仕上計算書, 仕上計算書範囲) VALUES (1, 1, 0)"));
    // 形状表示 is 0 here and 1 in the fill of calc_sheet_bench.cpp; the rest of this row is the same
    // in both.
    c.execute(QStringLiteral("INSERT INTO オプションＶ２ (行計指示, Opt_10, 建具記号変換, 形状表示, 部屋寸法出力設定) VALUES (1, 0, 0, 0, 0)"));
    c.execute(QStringLiteral("INSERT INTO オプションＶ４ (キー, V4_Opt_仕上区分既定値_内部) VALUES (1, 11)"));
    c.execute(QStringLiteral("INSERT INTO オプションＶ５ (オプションキー, オプション値) VALUES ('SHOT_SANKAKU', '1')"));
    c.execute(QStringLiteral("INSERT INTO 区分名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('B', '00', '000', '011', '一般')"));
    std::vector<std::vector<Value>> floors, rooms, items, formulas, list, pillars, memos, shots, sides, pieces;
    for (int f = 1; f <= 9; ++f)
        floors.push_back({f, QString::number(f).rightJustified(2, QLatin1Char(' ')), 1});
    int key = 0;
    for (int i = 0; i < kBlockItems; ++i)
        for (int n = 1; n <= 3; ++n)
            list.push_back({QStringLiteral("B1"), ++key, i + 1, n, blockPart(i), blockFinish(i), blockPart(i), blockFinish(i),
                            QStringLiteral("仕上材 %1-%2").arg(i + 1).arg(n), QStringLiteral("t=%1").arg(n), QStringLiteral("1"),
                            n == 1 ? QStringLiteral("1") : QStringLiteral("0")});
    // The corners of a 5.4 by 3.2 rectangle with the first one repeated at the end. Side s can so
    // run from corner[s] to corner[s + 1] without wrapping: side 3 goes from (0, 3.2) back to (0,
    // 0).
    const double corner[5][2] = {{0, 0}, {5.4, 0}, {5.4, 3.2}, {0, 3.2}, {0, 0}};
    // Runs on through all rooms, so an item's D9seq is unique in the file and ends at 40,000.
    int seq = 0;
    for (int r = 1; r <= kBlockRooms; ++r) {
        const bool shot = r <= kBlockShotRooms;
        // Either the shot code is set and both shape flags are 0, or the code is 0 and both flags
        // are 1, so no room has both kinds of block. The sizes of corner and recess are written in
        // either case. The 23 values follow the column list of the bulkInsert below.
        rooms.push_back({QStringLiteral("D1"), r, r, 11, blockFloor(r), QStringLiteral("  "), blockRoomNo(r),
                         QStringLiteral("事務室"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("540"),
                         QStringLiteral("320"), 15.53, 17.2, 43.0, shot ? r : 0, shot ? 0 : 1, 1.5, 1.0, shot ? 0 : 1, 1.0,
                         0.3, 1});
        if (shot) {
            // The shot code is the room's own number, the same value the room row holds. The area
            // is 5.4 * 3.2 = 17.28 and the perimeter 2 * (5.4 + 3.2) = 17.2.
            shots.push_back({r, 17.28, 17.2, 3, 0});
            // The sides are marked "aa", "ab", "ac" and "ad". Even ones are the horizontal 5.4 and
            // odd ones the vertical 3.2, which fits the corner order above.
            for (int s = 0; s < 4; ++s)
                sides.push_back({r, s + 1, QStringLiteral("a%1").arg(QChar(u'a' + s)), s % 2 == 0 ? 5.4 : 3.2, 0, corner[s][0],
                                 corner[s][1], corner[s + 1][0], corner[s + 1][1], 0});
            // Four pieces of 4.32 each add up to the 17.28 of the shot.
            for (int t = 0; t < 4; ++t)
                pieces.push_back({r, t + 1, 4.32, QString::number(t + 1), 0, 0.0, 0.0, 5.4, t < 2 ? 0.0 : 3.2, 2.7, 1.6, 5.4,
                                  3.1765, 3.1765});
        } else {
            // A pillar of 50 by 50 with the area 0.5 * 0.5 = 0.25 and the perimeter 4 * 0.5 = 2.0.
            pillars.push_back({r, 1, QStringLiteral("ma"), QStringLiteral("50"), QStringLiteral("50"), 0.25, 2.0});
            // The results are stored beside the formulas and agree with them, 3.6 * 2 = 7.2 and
            // 1.5 * 2 = 3.0. The two use codes 1 and 4 with the marks A and D, so the codes have a
            // gap between them.
            memos.push_back({0, r, 1, QStringLiteral("A"), QStringLiteral("3.6*2"), 7.2, QStringLiteral("北側")});
            memos.push_back({0, r, 4, QStringLiteral("D"), QStringLiteral("1.5*2"), 3.0, QStringLiteral("窓下")});
        }
        // Shot rooms and shaped rooms get the same items, so the block is what sets their pages
        // apart. The item row raises seq and the three formula rows reuse it as their link.
        for (int i = 0; i < kBlockItems; ++i) {
            items.push_back({0, ++seq, 11, blockFloor(r), QStringLiteral("  "), blockRoomNo(r), blockPart(i), blockFinish(i), 17.28});
            for (int l = 1; l <= 3; ++l)
                formulas.push_back({0, seq, 11, blockFloor(r), QStringLiteral("  "), blockRoomNo(r), blockPart(i), blockFinish(i),
                                    QStringLiteral("5.40*3.20*%1").arg(l), l, 5.76});
        }
    }
    // Turns a list of UTF-16 literals into the column list bulkInsert takes. The order given is
    // kept, and it has to be the order of the values in the rows.
    auto names = [](std::initializer_list<const char16_t*> n) {
        QStringList out;
        for (const char16_t* s : n)
            out << QString::fromUtf16(s);
        return out;
    };
    c.bulkInsert(QStringLiteral("階構成"), names({u"キー", u"階ｺｰﾄﾞ", u"内外"}), floors);
    c.bulkInsert(QStringLiteral("O_仕上拾Ｄ１"),
                 names({u"区分", u"連番", u"キー１", u"仕上区分ｺｰﾄﾞ", u"階ｺｰﾄﾞ1", u"階ｺｰﾄﾞ2", u"部屋ＮＯ", u"部屋名称", u"個所",
                        u"ﾀｲﾌﾟ", u"最大寸法Ｘ", u"最大寸法Ｙ", u"床面積", u"周長", u"壁面積", u"ショットコード", u"右上形状",
                        u"右上X", u"右上Y", u"下中形状", u"下中X", u"下中Y", u"新旧フラグ"}),
                 rooms);
    c.bulkInsert(QStringLiteral("C_仕上拾D9"),
                 names({u"タイプ区分", u"D9seq", u"仕上区分ｺｰﾄﾞ", u"階ｺｰﾄﾞ1", u"階ｺｰﾄﾞ2", u"部屋NO", u"仕上ﾘｽﾄｺｰﾄﾞ部位",
                        u"仕上ﾘｽﾄｺｰﾄﾞ仕上", u"数量"}),
                 items);
    c.bulkInsert(QStringLiteral("増減式新"),
                 names({u"タイプ区分", u"D9seq", u"仕上区分ｺｰﾄﾞ", u"階ｺｰﾄﾞ1", u"階ｺｰﾄﾞ2", u"部屋NO", u"仕上ﾘｽﾄｺｰﾄﾞ部位",
                        u"仕上ﾘｽﾄｺｰﾄﾞ仕上", u"増減式", u"seq", u"行計"}),
                 formulas);
    c.bulkInsert(QStringLiteral("P_仕上ﾘｽﾄB1"),
                 names({u"区分", u"キー１", u"連番", u"枝番", u"仕上表部位ｺｰﾄﾞ", u"仕上表仕上ｺｰﾄﾞ", u"仕上ﾘｽﾄ部位ｺｰﾄﾞ",
                        u"仕上ﾘｽﾄ仕上ｺｰﾄﾞ", u"仕上名称", u"規格名称", u"単位", u"資料有無"}),
                 list);
    c.bulkInsert(QStringLiteral("O_柱型"), names({u"柱型キー１", u"枝番", u"記号", u"X方向", u"Y方向", u"面積", u"周長"}), pillars);
    c.bulkInsert(QStringLiteral("ﾒﾓﾘ式物件"), names({u"タイプ区分", u"キー１", u"コード", u"記号", u"計算式", u"計", u"コメント"}),
                 memos);
    // One row a shot, 500 in all; the two tables that follow hang on it by ショットコード with four rows
    // each, told apart by 枝番.
    c.bulkInsert(QStringLiteral("O_ショット"), names({u"ショットコード", u"面積", u"周長", u"文字サイズ", u"変更フラグ"}), shots);
    c.bulkInsert(QStringLiteral("O_ショット座標"),
                 names({u"ショットコード", u"枝番", u"記号", u"長さ", u"円弧ﾌﾗｸﾞ", u"始点X座標", u"始点Y座標", u"終点X座標",
                        u"終点Y座標", u"変更フラグ"}),
                 sides);
    c.bulkInsert(QStringLiteral("O_ショット三角形"),
                 names({u"ショットコード", u"枝番", u"面積", u"ID", u"円弧フラグ", u"X1", u"Y1", u"X2", u"Y2", u"X3", u"Y3",
                        u"辺１", u"辺２", u"辺３"}),
                 pieces);
    c.commitTrans();
}

using BlockServices = testsupport::FakeReportServices;

// The ratio is the report's time over the bare time, so 1.00 would mean no cost beyond the bare
// operation.
void blockReport(const char* what, double ms, double bare)
{
    std::printf("[SQLite] %-36s %9.1f ms   bare %9.1f ms   ratio %.2f\n", what, ms, bare, ms / bare);
}

} // namespace

int main(int argc, char** argv)
{
    // Comes before QGuiApplication, which reads the variable when it is constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    const QString work = dir.filePath(QStringLiteral("WKQ80_BLOCKS.Q80"));
    BlockServices services;
    {
        // Filling and building the print data share one connection and are not timed. Both have to
        // be finished before ActMain, which reads the 仕上計算書 rows.
        auto cs = app::JetSettings(work);
        cs.createIfMissing = true;
        auto c = Connection::open(cs);
        fillBlocks(*c);
        Siage::SiageMain(*c, Siage::BuildArgs{}, {{QStringLiteral("1"), QStringLiteral("㎡")}}, services.box);
    }
    const QString rows = QStringLiteral("SELECT * FROM 仕上計算書 WHERE タイプ区分 = 0");
    mdlACT::RunContext ctx;
    ctx.services = &services;
    const mdlACT::ReportArgs args{work, QStringLiteral("ベンチ計画"), QStringLiteral("2026年 1月 5日"), QStringLiteral("1"),
                                  {QStringLiteral("  "), QStringLiteral("   "), QStringLiteral("ZZ"), QStringLiteral("999"),
                                   QStringLiteral("0"), QString(), QStringLiteral("0")}};

    // The sheet with its blocks to PDF.
    const QString pdf = dir.filePath(QStringLiteral("sheet.pdf"));
    // The list is emptied at the start of each run so that at(0) is the sheet of this run and not
    // of an earlier one.
    const double tPdf = best(3, [&] {
        services.previewPageLists.clear();
        PrintP_ShiageK::Entry().ActMain(ctx, args);
        writePdf(pdf, services.previewPageLists.at(0), PrintP_ShiageK::kDocumentName);
    });
    // Copied now, because the shot sheet's runs clear the list again. Both the bare PDF and the
    // bare first page draw from this copy.
    const PageList pages = services.previewPageLists.at(0);
    // rawRead gets the path of the work file here, not an open handle. Beside the rows it reads
    // the tables behind the blocks, so that the bare side carries their reading cost too.
    const double tPdfBare = best(3, [&] {
        rawRead(work, {rows, QStringLiteral("SELECT * FROM O_柱型"), QStringLiteral("SELECT * FROM ﾒﾓﾘ式物件"),
                       QStringLiteral("SELECT * FROM O_ショット座標")});
        barePdf(pages, dir.filePath(QStringLiteral("bare.pdf")));
    });
    std::printf("[SQLite] sheet with blocks: %d pages\n", pages.count());
    blockReport("sheet with blocks to PDF", tPdf, tPdfBare);

    // The shot sheet of the shot rooms to PDF.
    PrintP_ShiageKS::ShotSheetReport shot;
    const QString shotPdf = dir.filePath(QStringLiteral("shot.pdf"));
    PrintP_ShiageK::Args sa;
    sa.workFile = work;
    sa.title = QStringLiteral("ベンチ計画");
    const double tShot = best(3, [&] {
        services.previewPageLists.clear();
        shot.run(ctx, sa);
        writePdf(shotPdf, services.previewPageLists.at(0), PrintP_ShiageK::kDocumentName);
    });
    const PageList shotPages = services.previewPageLists.at(0);
    // The counterpart reads the room table and the triangles, then draws the very pages the timed
    // runs produced.
    const double tShotBare = best(3, [&] {
        rawRead(work, {QStringLiteral("SELECT * FROM O_仕上拾Ｄ１"), QStringLiteral("SELECT * FROM O_ショット三角形")});
        barePdf(shotPages, dir.filePath(QStringLiteral("bare_shot.pdf")));
    });
    std::printf("[SQLite] shot sheet: %d pages\n", shotPages.count());
    {
        // Splits up the reading part of the shot sheet. The connection is opened outside the
        // timing, and the results are dropped because the times alone are of interest.
        auto c = Connection::open(app::JetSettings(work));
        const double tRead = best(3, [&] { (void)PrintP_ShiageKS::ReadShotPages(*c, 0, 1); });
        const double tRooms = best(3, [&] { (void)PrintP_ShiageK::ReadSheetRooms(*c, 0); });
        std::printf("[SQLite]   phases: shot pages read %.1f ms (of it the room list %.1f ms)\n", tRead, tRooms);
    }
    blockReport("shot sheet to PDF", tShot, tShotBare);

    // The first preview page with its block.
    services.formatPages = 1;
    // Covers the whole way from ActMain to a painted image, now with formatPages at 1.
    const double tFirst = best(3, [&] {
        services.previewPageLists.clear();
        PrintP_ShiageK::Entry().ActMain(ctx, args);
        (void)renderPage(services.previewPageLists.at(0).page(0), 100);
    });
    // Paints page 0 of the full sheet kept above, after a raw read of all the rows and not just
    // those of the first page.
    const double tFirstBare = best(3, [&] {
        rawRead(work, {rows});
        (void)bareImage(pages.page(0));
    });
    blockReport("first preview page with a block", tFirst, tFirstBare);
    return 0;
}
