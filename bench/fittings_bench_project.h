#pragma once
// The fittings of the fittings benchmarks: 1,000 fittings with 20
// surroundings items each, two detail codes on the first two items of each,
// and a rule set of 20 rows.
#include "fittings/store/codec.h"
#include "platform/db/connection.h"

#include <QElapsedTimer>
#include <QStringList>
#include <algorithm>
#include <functional>
#include <vector>

namespace bench {

using platform::Value;
using platform::db::Connection;
namespace codec = fittings::codec;

inline constexpr int kFittings = 1000;
inline constexpr int kItems = 20;

inline void fillFittings(Connection& c)
{
    c.beginTrans();
    std::vector<std::vector<Value>> bodies, items, codes, rules;
    for (int k = 1; k <= kFittings; ++k) {
        codec::Body b;
        b.symbol = QStringLiteral("W%1").arg(k);
        b.W = QStringLiteral("1800");
        b.H = QStringLiteral("1200");
        b.count = QStringLiteral("2");
        b.costItem = QStringLiteral("010");
        b.summary = QStringLiteral("01");
        b.floor = QStringLiteral("1");
        b.materialName = QStringLiteral("アルミサッシ");
        std::vector<Value> row;
        QStringList cols;
        for (const auto& [n, v] : codec::BodyRow(b, k, k, {}))
            row.push_back(v);
        bodies.push_back(row);
        for (int i = 1; i <= kItems; ++i) {
            codec::Item it;
            it.materialClass = QString::number(1 + i % 7);
            it.costItem = QStringLiteral("010");
            it.materialCode = QStringLiteral("010003");
            it.materialName = QStringLiteral("材料%1").arg(i);
            it.unit = QStringLiteral("2");
            it.formula = QStringLiteral("(W+H)*2");
            it.multiplier = QStringLiteral("2");
            std::vector<Value> r;
            for (const auto& [n, v] : codec::ItemRow(it, k, i, b.symbol, QStringLiteral("010"), QStringLiteral("01"), {}))
                r.push_back(v);
            items.push_back(r);
            if (i <= 2)
                codes.push_back({3, 0, QStringLiteral("0"), QStringLiteral("   "), QStringLiteral(" "), 0, k, i, QStringLiteral("010"),
                                 QString(), QStringLiteral("D%1").arg(i), 1, 0});
        }
    }
    auto names = [](const codec::Row& r) {
        QStringList l;
        for (const auto& c : r)
            l << c.first;
        return l;
    };
    c.bulkInsert(QStringLiteral("O_建具拾１"), names(codec::BodyRow({}, 0, 0, {})), bodies);
    c.bulkInsert(QStringLiteral("O_建具拾２"), names(codec::ItemRow({}, 0, 1, {}, {}, {}, {})), items);
    c.bulkInsert(QStringLiteral("細目"),
                 QStringLiteral("拾い区分,仕上区分,内外,部位ｺｰﾄﾞ,仕上ｺｰﾄﾞ,枝番,キー１,キー２,科目,集計,細目,細目枝番,更新").split(u','), codes);
    for (int b = 1; b <= 20; ++b)
        rules.push_back({0, QStringLiteral("0"), QStringLiteral("010"), QStringLiteral("01"), QStringLiteral(" "), QStringLiteral(" "), b,
                         QStringLiteral("1"), QStringLiteral("010003"), QStringLiteral("ＳＯＰ"), QStringLiteral("      "),
                         QStringLiteral(" "), QStringLiteral("2"), QStringLiteral("010"), QStringLiteral("01"), QStringLiteral("(W+H)*2")});
    c.bulkInsert(QStringLiteral("建具関連ﾏｽﾀｰ"),
                 QStringLiteral("ガラスフラグ,内外,本体科目コード,本体集計コード,建具形状,巾木欠除,枝番,附属分類コード,附属材料コード,"
                                "附属材料名称,附属規格コード,附属規格名称,附属単位コード,附属科目コード,附属集計コード,附属計算式")
                     .split(u','),
                 rules);
    c.commitTrans();
}

// The median of a series of timings, and the seconds one call takes: the
// fittings benchmarks time their steps by hand, each beside its bare twin.
inline double medianOf(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

inline double secondsOf(const std::function<void()>& f)
{
    QElapsedTimer t;
    t.start();
    f();
    return t.nsecsElapsed() / 1e9;
}

} // namespace bench
