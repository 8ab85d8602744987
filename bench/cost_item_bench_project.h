#pragma once
// A cost-item summary of the calculation benchmark's size in a work file:
// 20,000 rows of 科目別集計 under 200 nodes of 科目鑑, every tenth item over
// two rows, every twentieth with a 規格 line; `changed` moves 5 % of the
// quantities (a comparison project). With `allTables` every table of the
// work file is made, as a report run reads its options and print settings.
#include "app/schema/databases.h"
#include "platform/db/connection.h"
#include "platform/messages.h"
#include "platform/report/engine.h"
#include "reports/runtime/runtime.h"
#include "support/report_services.h"

#include <cstdlib>

namespace bench {

using platform::Value;
using platform::db::Connection;

inline constexpr int kCostItemNodes = 200;
inline constexpr int kCostItemRowsPerNode = 100;

inline const platform::db::DatabaseDef& workFileDef()
{
    if (const schema::SystemDatabase* db = schema::systemDatabase(QString::fromUtf16(schema::kWorkFileTemplate)))
        return db->def;
    std::abort();
}

// The rows of the summary as its readers take them: the detail nodes' rows
// in output order.
inline const QStringList& costItemRawSql()
{
    static const QStringList sql = {QStringLiteral(
        "SELECT T.*, K.内外集計, K.仕上区分集計, K.集計名称 FROM 科目鑑 K INNER JOIN 科目別集計 T ON K.集計ｺｰﾄﾞ1 = T.集計ｺｰﾄﾞ1 AND "
        "K.集計ｺｰﾄﾞ2 = T.集計ｺｰﾄﾞ2 AND K.集計ｺｰﾄﾞ3 = T.集計ｺｰﾄﾞ3 AND K.集計ｺｰﾄﾞ4 = T.集計ｺｰﾄﾞ4 AND K.集計ｺｰﾄﾞ5 = T.集計ｺｰﾄﾞ5 AND "
        "K.集計ｺｰﾄﾞ6 = T.集計ｺｰﾄﾞ6 WHERE K.明細区分 = 1 AND T.結合フラグ <> 2 ORDER BY K.出力順, T.出力順")};
    return sql;
}

inline void fillCostItemSummary(Connection& c, bool changed, bool allTables = false)
{
    for (const auto& t : workFileDef().tables) {
        bool wanted = allTables;
        for (const char16_t* n : {u"科目鑑", u"科目別集計", u"印刷情報", u"オプションＶ２", u"内外名称", u"区分名称"})
            wanted = wanted || t.name == QString::fromUtf16(n);
        if (wanted)
            c.createTable(t);
    }
    c.beginTrans();
    for (int n = 0; n < kCostItemNodes; ++n)
        c.execute(QStringLiteral("INSERT INTO 科目鑑 (階層ｺｰﾄﾞ, 集計ｺｰﾄﾞ1, 集計ｺｰﾄﾞ2, 集計ｺｰﾄﾞ3, 集計ｺｰﾄﾞ4, 集計ｺｰﾄﾞ5, 集計ｺｰﾄﾞ6, 明細区分, "
                                 "内外集計, 仕上区分集計, 集計名称, 出力順) VALUES (2, '001', ?, '000', '000', '000', '000', 1, 1, 1, ?, ?)"),
                  {QStringLiteral("%1").arg(n + 1, 3, 10, QLatin1Char('0')), QStringLiteral("科目%1").arg(n + 1), n + 1});
    int order = 0, seq = 0;
    for (int n = 0; n < kCostItemNodes; ++n)
        for (int i = 0; i < kCostItemRowsPerNode; ++i) {
            const bool second = i % 10 == 1; // the second row of the item before
            if (!second)
                ++seq;
            const int spec = i % 20 == 5 ? 1 : 0;
            double q = 5 + (n * 7 + i * 13) % 400 / 8.0;
            if (changed && (n * kCostItemRowsPerNode + i) % 20 == 0)
                q += 1.25;
            c.execute(QStringLiteral("INSERT INTO 科目別集計 (集計ｺｰﾄﾞ1, 集計ｺｰﾄﾞ2, 集計ｺｰﾄﾞ3, 集計ｺｰﾄﾞ4, 集計ｺｰﾄﾞ5, 集計ｺｰﾄﾞ6, 出力順, SEQ, 細目, "
                                     "細目規格出力順, データ種別コード, 仕上ﾘｽﾄｺｰﾄﾞ, 仕上区分ｺｰﾄﾞ, 内外区分ｺｰﾄﾞ, 内外区分ｺｰﾄﾞ集計用, 仕上区分ｺｰﾄﾞ集計用, "
                                     "部位名称, 仕上名称, 規格名称, 単位ｺｰﾄﾞ, 単位名称, 数量, 変換係数, 変換後数量, 結合フラグ) VALUES "
                                     "('001', ?, '000', '000', '000', '000', ?, ?, ?, ?, 0, ?, '011', ?, ?, '011', '床', ?, ?, '2', 'm2', ?, 0, ?, 0)"),
                      {QStringLiteral("%1").arg(n + 1, 3, 10, QLatin1Char('0')), ++order, seq, QString::number(10 + i % 50), spec,
                       QStringLiteral("010%1").arg(seq, 10, 10, QLatin1Char('0')), QString::number(1 + (i / 50)),
                       QString::number(1 + (i / 50)), QStringLiteral("仕上%1").arg(i), spec ? QStringLiteral("追加規格") : QStringLiteral("t=%1").arg(i),
                       q, q});
        }
    c.execute(QStringLiteral("INSERT INTO 内外名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('A', '00', '000', '001', '内部')"));
    c.execute(QStringLiteral("INSERT INTO 内外名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('A', '00', '000', '002', '外部')"));
    c.execute(QStringLiteral("INSERT INTO 区分名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('B', '00', '000', '011', '一般')"));
    c.execute(QStringLiteral("INSERT INTO 印刷情報 (キー) VALUES (1)"));
    c.commitTrans();
}

// Report services that run a preview's report and keep its pages, print
// nothing and answer every message box from a script.
struct QuietReportServices : testsupport::FakeReportServices {
    QuietReportServices()
    {
        lastOnly = true;
    }
};

} // namespace bench
