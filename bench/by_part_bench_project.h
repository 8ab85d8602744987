#pragma once
// The project of the by-part summary benchmarks: the calculation
// benchmark's size (2,000 rooms on nine floors, 20 finish items of five
// parts, a cell per room and item in 部位別集計縦軸), summarised as the
// summary step leaves it; the names, the run services and the settings of a
// run, and the line every figure is reported in.
#include "app/schema/databases.h"
#include "platform/db/connection.h"
#include "platform/messages.h"
#include "platform/report/engine.h"
#include "platform/report/paint.h"
#include "reports/buibet/buibet_data.h"
#include "reports/runtime/runtime.h"
#include "support/report_services.h"

#include <cstdio>

namespace bench::bypart {

using platform::Value;
using platform::db::Connection;
using platform::report::PageList;
using platform::report::Report;

constexpr int kRooms = 2000;
constexpr int kFloors = 9;
constexpr int kItems = 20; // 60 lines a room, three lines an item
constexpr int kParts = 5;

inline const platform::db::DatabaseDef& databaseDef(const char16_t* name)
{
    for (const auto& db : schema::systemDatabases())
        if (db.def.name == QString::fromUtf16(name))
            return db.def;
    std::abort();
}

inline QString partCode(int item) { return QStringLiteral("0%1").arg(10 * (1 + item % kParts)); } // 010 … 050
inline QString finishCode(int item) { return QString::number(item + 1).rightJustified(10, QLatin1Char('0')); }
inline QString roomNo(int r) { return QString::number(r).rightJustified(4, QLatin1Char(' ')); }
inline QString floorOf(int r) { return QString::number(1 + r % kFloors).rightJustified(2, QLatin1Char(' ')); }
inline double quantity(int r, int item) { return 5 + (r * 7 + item * 13) % 400 / 8.0; }

// The names the report reads from the project's caches.
class BenchNames : public Printbuibet::Names {
public:
    QString className(int k) const override { return k == 11 ? QStringLiteral("一般") : QString(); }
    QString typeName(const QString&) const override { return {}; }
    QString unitName(const QString&) const override { return QStringLiteral("㎡"); }
};

// The project's summarised tables.
inline void fillProject(Connection& c)
{
    const auto& def = databaseDef(schema::kProjectTemplate);
    for (const char16_t* t : {u"部位別集計横軸", u"部位別集計縦軸", u"C_仕上拾D1", u"階構成", u"O_建物ﾀｲﾌﾟA4", u"P_仕上ﾘｽﾄB2",
                              u"O_共通概要A11", u"オプションＶ２", u"オプションＶ３", u"オプションＶ４"})
        c.createTable(*def.table(QString::fromUtf16(t)));
    c.beginTrans();
    c.execute(QStringLiteral("INSERT INTO O_共通概要A11 (区分, 工事名称) VALUES ('A1', 'ベンチ計画')"));
    c.execute(QStringLiteral("INSERT INTO オプションＶ２ (仕上ﾘｽﾄ出力列数, 空白列出力設定, 仕上ﾘｽﾄ出力順) VALUES (0, 0, 0)"));
    c.execute(QStringLiteral("INSERT INTO オプションＶ３ (キー, 部位別集計表空白行出力, 部位別集計表規格行出力, V3_Opt_3) VALUES (1, 0, 0, 0)"));
    c.execute(QStringLiteral("INSERT INTO オプションＶ４ (キー, V4_Opt_階別指示, V4_Opt_場所印刷_部位別集計表) VALUES (1, '', 0)"));
    std::vector<std::vector<Value>> rows;
    for (int f = 1; f <= kFloors; ++f)
        rows.push_back({f, QString::number(f).rightJustified(2, QLatin1Char(' ')), 1});
    c.bulkInsert(QStringLiteral("階構成"), {QStringLiteral("キー"), QStringLiteral("階ｺｰﾄﾞ"), QStringLiteral("内外")}, rows);
    rows.clear();
    static const char* const kPartNames[kParts] = {"床", "巾木", "壁", "天井", "廻縁"};
    for (int i = 0; i < kItems; ++i) {
        double total = 0;
        for (int r = 1; r <= kRooms; ++r)
            total += quantity(r, i);
        rows.push_back({0, QStringLiteral("1"), 11, partCode(i), finishCode(i), QString::fromUtf8(kPartNames[i % kParts]), 1,
                        i + 1, QStringLiteral("2"), total, 1, QString(), QStringLiteral("ビニル床シート %1").arg(i + 1),
                        QStringLiteral("t2.0")});
    }
    c.bulkInsert(QStringLiteral("部位別集計横軸"),
                 {QStringLiteral("タイプ区分"), QStringLiteral("内外区分"), QStringLiteral("仕上区分ｺｰﾄﾞ"), QStringLiteral("部位コード"),
                  QStringLiteral("仕上コード"), QStringLiteral("部位名称"), QStringLiteral("仕上リスト内連番"), QStringLiteral("横軸ＮＯ"),
                  QStringLiteral("単位コード"), QStringLiteral("合計数量"), QStringLiteral("出力順コード"), QStringLiteral("場所名称１"),
                  QStringLiteral("仕上名称１"), QStringLiteral("規格名称１")},
                 rows);
    std::vector<std::vector<Value>> rooms, cells;
    for (int r = 1; r <= kRooms; ++r) {
        rooms.push_back({0, 11, floorOf(r), QStringLiteral("  "), roomNo(r), QStringLiteral("事務室"), 1});
        for (int i = 0; i < kItems; ++i)
            cells.push_back({0, QStringLiteral("1"), 11, floorOf(r), roomNo(r), QStringLiteral("事務室"), 1, partCode(i),
                             finishCode(i), quantity(r, i)});
    }
    c.bulkInsert(QStringLiteral("C_仕上拾D1"),
                 {QStringLiteral("タイプ区分"), QStringLiteral("仕上区分ｺｰﾄﾞ"), QStringLiteral("階ｺｰﾄﾞ1"), QStringLiteral("階ｺｰﾄﾞ2"),
                  QStringLiteral("部屋NO"), QStringLiteral("部屋名称"), QStringLiteral("個所")},
                 rooms);
    c.bulkInsert(QStringLiteral("部位別集計縦軸"),
                 {QStringLiteral("タイプ区分"), QStringLiteral("内外区分"), QStringLiteral("仕上区分コード"), QStringLiteral("階コード"),
                  QStringLiteral("部屋コード"), QStringLiteral("部屋名称"), QStringLiteral("個所"), QStringLiteral("部位コード"),
                  QStringLiteral("仕上コード"), QStringLiteral("数量")},
                 cells);
    c.commitTrans();
}

// The services of a run that formats the report into its pages.
struct Services : testsupport::FakeReportServices {
    Services()
    {
        lastOnly = true;
        pagesFromPrint = true;
    }
    // On: a preview formats its first page and draws it from the report's
    // own pages, as the preview window does, and keeps no copy of them.
    bool drawFirstPage = false;
    void showPreview(mdlACT::RunContext& ctx, platform::report::Report& r, const QString& name, Toolbar t) override
    {
        if (!drawFirstPage) {
            FakeReportServices::showPreview(ctx, r, name, t);
            return;
        }
        ++previews;
        r.formatSome(1);
        (void)platform::report::renderPage(r.pages().page(0), 100);
    }
};

inline Printbuibet::Settings settings()
{
    Printbuibet::Settings s;
    s.BukkenDB = QStringLiteral("Q80_BENCH");
    s.PrintDate = QStringLiteral("2026年 1月 5日");
    return s;
}

inline void report(const char* backend, const char* what, double ms, double bare)
{
    std::printf("[%s] %-40s %9.1f ms   bare %9.1f ms   ratio %.2f\n", backend, what, ms, bare, ms / bare);
}

} // namespace bench::bypart
