/*
 * Fills a project database with generated rows and supplies two small timing helpers. Both fill
 * routines follow one path: codec structs become rows of name and value pairs, the values are
 * collected in memory, and one bulkInsert per table writes them at the end. Names and values
 * travel separately and meet again only by position, so a column list and its rows must keep the
 * same order. Every value is computed from loop counters, which makes repeated fills with the same
 * arguments identical. medianOf and secondsOf touch no database and share nothing with the fills.
 */
#pragma once
// The fittings of the fittings benchmarks: 1,000 fittings with 20
// surroundings items each, two detail codes on the first two items of each,
// and a rule set of 20 rows; and the fittings and timber rooms the
// calculation benchmarks add to their project.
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

// These two size fillFittings only; fillFittingsAndTimber takes its counts as arguments.
// fittings_calc_bench.cpp has its own kFittings of 5000 in an unnamed namespace, so a using
// directive for bench there would make the plain name ambiguous.
inline constexpr int kFittings = 1000;
inline constexpr int kItems = 20;

inline void fillFittings(Connection& c)
{
    // This transaction is begun and committed unconditionally, whereas fillFittingsAndTimber first
    // looks whether the caller already has one open.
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
        // Only the values are kept here; the matching column names are taken once, further down,
        // from a row of an empty Body.
        for (const auto& [n, v] : codec::BodyRow(b, k, k, {}))
            row.push_back(v);
        bodies.push_back(row);
        for (int i = 1; i <= kItems; ++i) {
            codec::Item it;
            // Spreads the items over the classes 1 to 7: item 6 gets 7, item 7 wraps to 1 and item
            // 20 gets 7 again.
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
            // Keys k and i tie the code to its item, so 1,000 fittings give 2,000 rows. The 13
            // values stand in the order of the column list passed for 細目 below.
            if (i <= 2)
                codes.push_back({3, 0, QStringLiteral("0"), QStringLiteral("   "), QStringLiteral(" "), 0, k, i, QStringLiteral("010"),
                                 QString(), QStringLiteral("D%1").arg(i), 1, 0});
        }
    }
    // Picks the column names out of a codec row. The rows handed to it are throwaway ones, so
    // their zero keys and empty fields never reach the database.
    auto names = [](const codec::Row& r) {
        QStringList l;
        for (const auto& c : r)
            l << c.first;
        return l;
    };
    // This works because BodyRow must yield the same columns in the same order for an empty Body
    // as for a filled one; ItemRow is relied on in the same way on the next insert.
    c.bulkInsert(QStringLiteral("O_建具拾１"), names(codec::BodyRow({}, 0, 0, {})), bodies);
    c.bulkInsert(QStringLiteral("O_建具拾２"), names(codec::ItemRow({}, 0, 1, {}, {}, {}, {})), items);
    c.bulkInsert(QStringLiteral("細目"),
                 QStringLiteral("拾い区分,仕上区分,内外,部位ｺｰﾄﾞ,仕上ｺｰﾄﾞ,枝番,キー１,キー２,科目,集計,細目,細目枝番,更新").split(u','), codes);
    // The 20 rules differ only in 枝番, which takes b. Their 010 and 01 for the body equal the
    // costItem and summary given to every fitting above.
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

// The fittings and timber of the calculation benchmarks: `fittingCount`
// fittings of four surroundings items each through the codec, then
// `timberRooms` timber rooms of 30 lines, in one transaction with bulk
// inserts (in the caller's where it has one).
inline void fillFittingsAndTimber(Connection& c, int fittingCount, int timberRooms)
{
    // The parts table below is sized by kParts, so the two change together. kTimberLines has a
    // limit of its own, set by how SEQNO is built.
    constexpr int kParts = 4, kTimberLines = 30;
    std::vector<std::vector<Value>> bodies, items;
    QStringList bodyCols, itemCols;
    // The first row fixes the column list and later rows add values only, so every row sent to one
    // list must have identical columns. With a fittingCount of 0 the lists stay empty.
    const auto add = [](const codec::Row& row, QStringList& cols, std::vector<std::vector<Value>>& out) {
        if (cols.isEmpty())
            for (const auto& [name, v] : row)
                cols << name;
        std::vector<Value> values;
        for (const auto& [name, v] : row)
            values.push_back(v);
        out.push_back(std::move(values));
    };
    const codec::CostItemDefaults defaults;
    for (int f = 1; f <= fittingCount; ++f) {
        codec::Body b;
        // Zero-padded to five digits, as in F00025, so symbols sort in numeric order up to 99,999
        // fittings.
        b.symbol = QStringLiteral("F%1").arg(f, 5, 10, QLatin1Char('0'));
        b.naigai = QString::number(f % 3);
        b.floor = QString::number(1 + f % 9);
        b.costItem = QStringLiteral("010");
        b.summary = QStringLiteral("01");
        b.shape = QString::number(f % 14);
        // % and * bind equally from left to right, so this is 600 + (f % 20) * 60, from 600 to
        // 1740. Fitting 25 gets W 900, H 1700, A 100 and B 0; the pair of W and H repeats after 60
        // fittings.
        b.W = QString::number(600 + f % 20 * 60);
        b.H = QString::number(900 + f % 15 * 80);
        b.A = QString::number(f % 4 * 100);
        b.B = QString::number(f % 5 * 100);
        b.count = QString::number(1 + f % 3);
        b.skirting = f % 2 == 0;
        b.materialName = QStringLiteral("建具%1").arg(f % 50);
        const codec::Row body = codec::BodyRow(b, f, f, defaults);
        add(body, bodyCols, bodies);
        // The four parts mix the ways a quantity is given: a formula alone, a formula with a
        // count, a formula with a multiplier, and a constant with a count. Only the first has a
        // visible pattern.
        const struct {
            const char16_t *cls, *formula, *count, *multiplier, *pattern;
        } parts[kParts] = {{u"1", u"(W+H)*2", u"", u"", u"A"}, {u"2", u"W*H", u"2.0", u"", u" "},
                           {u"4", u"(W+H)*2", u"", u"1", u" "}, {u"5", u"2", u"3", u"", u" "}};
        for (int i = 0; i < kParts; ++i) {
            codec::Item it;
            it.materialClass = QString::fromUtf16(parts[i].cls);
            it.costItem = QStringLiteral("010");
            // Gives 010003 to 010006 for the four parts, the same in every fitting.
            it.materialCode = QStringLiteral("0100%1").arg(i + 3, 2, 10, QLatin1Char('0'));
            it.materialName = QStringLiteral("附属%1").arg(i);
            it.unit = QStringLiteral("2");
            it.pattern = QString::fromUtf16(parts[i].pattern);
            it.formula = QString::fromUtf16(parts[i].formula);
            it.count = QString::fromUtf16(parts[i].count);
            it.multiplier = QString::fromUtf16(parts[i].multiplier);
            // Item numbers start at 1 while i starts at 0; f and the symbol link the item to its
            // body.
            add(codec::ItemRow(it, f, i + 1, b.symbol, QStringLiteral("010"), QStringLiteral("01"), defaults), itemCols, items);
        }
    }
    std::vector<std::vector<Value>> rooms, lines;
    for (int r = 1; r <= timberRooms; ++r) {
        const int floor = 1 + r % 9;
        // Every tenth room also gets a second floor two above the first, capped at 9: room 10 has
        // floors 2 and 4, room 80 has 9 and 9. Text is padded on the left to a fixed width, and r
        // % 10000 keeps the room number within four characters.
        rooms.push_back({QStringLiteral("E1"), r, r, QString::number(floor).rightJustified(2, u' '),
                         r % 10 == 0 ? QString::number(std::min(9, floor + 2)).rightJustified(2, u' ') : QStringLiteral("  "),
                         QString::number(r % 10000).rightJustified(4, u' '), QStringLiteral("  1"), r, r, 1});
        for (int l = 1; l <= kTimberLines; ++l)
            lines.push_back({QStringLiteral("E9"), r, l, l, QStringLiteral("010"), QStringLiteral("010"), QStringLiteral("002"),
                             QStringLiteral("01"), QString::number(30 + l).rightJustified(4, u' '),
                             QString::number(40 + l).rightJustified(4, u' '), QStringLiteral(" 300"),
                             QString::number(1 + l % 3).rightJustified(3, u' '), l % 2 ? QStringLiteral(" 1") : QStringLiteral("  "),
                             QString(QChar(u'A' + l % 9)), QStringLiteral("2"), l % 5 == 0 ? QStringLiteral("   150") : QStringLiteral("      "),
                             QStringLiteral("      "), r * 100 + l, QStringLiteral("杉"), r, l});
    }
    // A caller's open transaction is joined and left open, so the caller decides when these rows
    // are committed.
    const bool own = !c.inTransaction();
    if (own)
        c.beginTrans();
    c.bulkInsert(QStringLiteral("O_建具拾１"), bodyCols, bodies);
    c.bulkInsert(QStringLiteral("O_建具拾２"), itemCols, items);
    c.bulkInsert(QStringLiteral("O_木材拾E1"),
                 {QStringLiteral("区分"), QStringLiteral("連番"), QStringLiteral("枝番"), QStringLiteral("階ｺｰﾄﾞ1"),
                  QStringLiteral("階ｺｰﾄﾞ2"), QStringLiteral("部屋NO"), QStringLiteral("個所"), QStringLiteral("キー１"),
                  QStringLiteral("キー２"), QStringLiteral("仕上区分ｺｰﾄﾞ")},
                 rooms);
    c.bulkInsert(QStringLiteral("O_木材拾E9"),
                 {QStringLiteral("区分"), QStringLiteral("連番E1"), QStringLiteral("連番E9"), QStringLiteral("枝番"),
                  QStringLiteral("木材振替科目"), QStringLiteral("木材名称ｺｰﾄﾞ科目"), QStringLiteral("木材名称ｺｰﾄﾞ材料"),
                  QStringLiteral("集計コード"), QStringLiteral("木材寸法縦"), QStringLiteral("木材寸法横"),
                  QStringLiteral("木材寸法長"), QStringLiteral("個所"), QStringLiteral("余長個所"), QStringLiteral("形状"),
                  QStringLiteral("塗装単位"), QStringLiteral("塗装寸法長"), QStringLiteral("塗装寸法高"), QStringLiteral("SEQNO"),
                  QStringLiteral("木材材料名称"), QStringLiteral("キー１"), QStringLiteral("キー２")},
                 lines);
    if (own)
        c.commitTrans();
}

// The median of a series of timings, and the seconds one call takes: the
// fittings benchmarks time their steps by hand, each beside its bare twin.
inline double medianOf(std::vector<double> v)
{
    // v is a copy, so the caller's series keeps its order. It must hold at least one value; an
    // even number yields the upper of the two middle ones, so 4, 1, 3, 2 gives 3.
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// f runs exactly once, and the call through std::function is part of the measured time.
inline double secondsOf(const std::function<void()>& f)
{
    QElapsedTimer t;
    t.start();
    f();
    return t.nsecsElapsed() / 1e9;
}

} // namespace bench
