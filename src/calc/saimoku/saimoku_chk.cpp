#include "calc/run/steps.h"
#include "calc/saimoku/saimoku_set.h"
#include "common/pooled_columns.h"
#include "common/text_pool.h"
#include "platform/textfold.h"

#include <QHash>
#include <algorithm>
#include <iterator>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <numeric>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace Frm_SaimokuSet {

using platform::Value;

namespace {

const QChar kSep(0x1f);

// The keys a source line is found by: its two numbers as they stand, so a
// row of 細目 finds its line without a text formed for either.
using LineKey = std::pair<long long, long long>;

// The texts of the rows held for the check, each held once and named by its
// number: the same codes and units come back on most rows.
using TextPool = kyotu::TextPool;
using TextId = TextPool::Id;

// The unit and SEQNO of a source line, 16 bytes a line: a SEQNO that is a
// whole number (as the tables store it) is held as its number, another
// value (Null, a text) apart in `SeqNos`.
struct Source {
    TextId unit = 0;
    std::uint32_t other = 0; // 0: the number `seq`; else the place of the value in SeqNos, plus one
    std::int64_t seq = 0;
};

class SeqNos {
public:
    Source source(TextId unit, const Value& seqNo)
    {
        if (seqNo.type() == Value::Type::Int)
            return {unit, 0, seqNo.asInt()};
        others_.push_back(seqNo);
        return {unit, static_cast<std::uint32_t>(others_.size()), 0};
    }
    Value operator()(const Source& s) const { return s.other ? others_[s.other - 1] : Value(static_cast<long long>(s.seq)); }

private:
    std::vector<Value> others_;
};

// A row of 細目 read from the table that takes part: its texts by their
// numbers in the check's pool (its finish code by the number of its sort
// form), its numbers as they read. Its source line is held beside it.
struct TableRow {
    TextId naigai = 0, part = 0, kamoku = 0, syukei = 0, code = 0, codeSort = 0;
    std::int32_t cls = 0, kind = 0;
    bool branchNumber = false;
    long long eda = 0, key1 = 0, key2 = 0, branch = 0;
};

// The rows the setting left are marked where they stand: their texts' places
// turned into the numbers of the check's pool, the finish code's into that
// of its sort form; their branch numbers are numbers.
TextId codeSortOf(const DetailRows::Row& r)
{
    return r.finish;
}
bool branchNumberOf(const DetailRows::Row&)
{
    return true;
}
TextId codeSortOf(const TableRow& r)
{
    return r.codeSort;
}
bool branchNumberOf(const TableRow& r)
{
    return r.branchNumber;
}

// The lines of one kind by their two keys, in key order: a row of 細目
// finds its line by a search of the order (the rows of one detail code come
// in key order, so the searches stay near each other). Of lines of equal
// keys the last read is found.
class LineIndex {
public:
    void add(LineKey key, Source source) { rows_.emplace_back(key, source); }
    void seal()
    {
        // (the lines mostly come in their key order already)
        const auto byKey = [](const Row& a, const Row& b) { return a.first < b.first; };
        if (!std::is_sorted(rows_.begin(), rows_.end(), byKey))
            std::stable_sort(rows_.begin(), rows_.end(), byKey);
    }
    const Source* find(LineKey key) const
    {
        const auto it = std::upper_bound(rows_.begin(), rows_.end(), key,
                                         [](const LineKey& k, const Row& r) { return k < r.first; });
        return it == rows_.begin() || std::prev(it)->first != key ? nullptr : &std::prev(it)->second;
    }

private:
    using Row = std::pair<LineKey, Source>;
    std::vector<Row> rows_;
};

// One form of each pooled text (trimmed, a sort key), found by the text's
// number: formed once a text, not once a row, and pooled itself.
template <class Form>
class FormOf {
public:
    FormOf(TextPool& pool, Form form) : pool_(pool), form_(std::move(form)) {}
    TextId operator()(TextId id)
    {
        if (id >= ids_.size())
            ids_.resize(pool_.size(), kNotFormed);
        if (ids_[id] == kNotFormed) {
            // Formed before it is pooled: pooling may move the texts.
            const TextId formed = pool_(form_(pool_[id]));
            ids_[id] = formed;
        }
        return ids_[id];
    }

private:
    static constexpr TextId kNotFormed = ~TextId(0);
    TextPool& pool_;
    Form form_;
    std::vector<TextId> ids_;
};

// `columns` are the primary key of `table`: a row of 細目 joined on them
// meets one row at most.
bool keyedBy(Connection& db, const QString& table, std::initializer_list<const char16_t*> columns)
{
    const std::optional<QString> stored = db.storedTableName(table);
    const std::optional<platform::db::IndexDef> pk = stored ? db.driver().primaryKey(*stored) : std::nullopt;
    if (!pk || pk->columns.size() != static_cast<qsizetype>(columns.size()))
        return false;
    for (const char16_t* c : columns)
        if (!std::any_of(pk->columns.begin(), pk->columns.end(), [&](const QString& k) {
                return platform::textfold::identifierFold(k) == platform::textfold::identifierFold(QString::fromUtf16(c));
            }))
            return false;
    return true;
}

// The rows of 細目 held for the check, counted as the count reads them
// from the table: each kind's rows, of the fitting bodies' kinds those of
// キー２ 0, and the rows of timber painting whose line is painted (each row
// meeting one line at most).
struct HeldCounts {
    std::map<int, long long> rows, bodyRows;
    long long painted = 0;
};

// The number of rows the check visits; the kinds' rows as `held` counts
// them where it is given and their lines are found by their tables' keys.
long long visitCount(Connection& project, const HeldCounts* held)
{
    long long n = longOf(project.scalar(QStringLiteral("SELECT COUNT(*) FROM O_仕上ﾘｽﾄB1 WHERE 枝番 = 1 AND RTRIM(単位) <> ''")));
    const QString from = QStringLiteral("SELECT COUNT(*) FROM 細目 s LEFT OUTER JOIN ");
    n += longOf(project.scalar(from + QStringLiteral("O_仕上ﾘｽﾄB1 b ON s.部位ｺｰﾄﾞ = b.仕上表部位ｺｰﾄﾞ AND s.仕上ｺｰﾄﾞ = "
                                                     "b.仕上表仕上ｺｰﾄﾞ AND s.枝番 = b.枝番 WHERE s.拾い区分 = 1")));
    // A kind whose lines are found by their table's primary key counts its
    // rows of 細目 (each meets one line at most, and one without counts
    // once): all of them in one pass over 細目, the others joined.
    struct Kind {
        int kind;
        QString table;
        bool bodies; // found by キー１ alone, the rows of キー２ 0 only
    };
    const Kind kinds[] = {{2, QStringLiteral("O_建具拾１"), true},   {6, QStringLiteral("O_建具拾1TYPE"), true},
                          {3, QStringLiteral("O_建具拾２"), false},  {7, QStringLiteral("O_建具拾2TYPE"), false},
                          {4, QStringLiteral("O_木材拾E9"), false}};
    std::map<int, long long> rows, bodyRows;
    bool grouped = false;
    bool timberKeyed = false;
    for (const Kind& k : kinds) {
        const bool keyed = k.bodies ? keyedBy(project, k.table, {u"キー１"}) : keyedBy(project, k.table, {u"キー１", u"キー２"});
        if (k.kind == 4)
            timberKeyed = keyed;
        if (keyed) {
            if (!grouped && held) {
                rows = held->rows;
                bodyRows = held->bodyRows;
                grouped = true;
            } else if (!grouped) {
                for (auto rs = project.query(QStringLiteral("SELECT 拾い区分, COUNT(*), SUM(CASE WHEN キー２ = 0 THEN 1 ELSE 0 END) "
                                                            "FROM 細目 WHERE 拾い区分 IN (2, 3, 4, 6, 7) GROUP BY 拾い区分"));
                     !rs->eof(); rs->moveNext()) {
                    rows[static_cast<int>(longOf(rs->value(0)))] = longOf(rs->value(1));
                    bodyRows[static_cast<int>(longOf(rs->value(0)))] = longOf(rs->value(2));
                }
                grouped = true;
            }
            n += (k.bodies ? bodyRows : rows)[k.kind];
        } else if (k.bodies) {
            n += longOf(project.scalar(from + k.table + QStringLiteral(" t ON s.キー１ = t.キー１ WHERE s.拾い区分 = ? AND s.キー２ = 0"),
                                       {Value(k.kind)}));
        } else {
            n += longOf(project.scalar(
                from + k.table + QStringLiteral(" t ON s.キー１ = t.キー１ AND s.キー２ = t.キー２ WHERE s.拾い区分 = ?"),
                {Value(k.kind)}));
        }
    }
    if (held && timberKeyed)
        return n + held->painted;
    n += longOf(project.scalar(from + QStringLiteral("O_木材拾E9 t ON s.キー１ = t.キー１ AND s.キー２ = t.キー２ WHERE s.拾い区分 = 5 "
                                                     "AND RTRIM(COALESCE(t.塗装名称, '')) <> ''")));
    return n;
}

// The source lines the rows of 細目 meet (their units and SEQNOs) with the
// pool of their texts, which the check goes on with.
struct Sources final : CheckSources {
    TextPool pool;
    SeqNos seqNos;
    QHash<QString, Source> finishLines; // by part, finish and 枝番
    QHash<long long, Source> bodies, typeBodies;
    LineIndex items, typeItems, wood, paint;
};

void readSources(Connection& project, Sources& into)
{
    TextPool& pool = into.pool;
    SeqNos& seqNos = into.seqNos;
    // The unit of every source line, by the keys 細目 joins on.
    QHash<QString, Source>& finishLines = into.finishLines;
    {
        QHash<QString, QString> firstUnit;
        struct Line {
            QString key, finishKey, unit;
            Value seqNo;
        };
        std::vector<Line> lines;
        for (auto rs = project.query(QStringLiteral("SELECT 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, 枝番, 単位, SEQNO FROM O_仕上ﾘｽﾄB1"));
             !rs->eof(); rs->moveNext()) {
            const QString part = rs->text(0), finish = rs->text(1);
            const long long eda = longOf(rs->value(2));
            const QString unit = rs->text(3);
            const QString fk = rtrimmed(part) + kSep + rtrimmed(finish);
            if (eda == 1 && !unit.trimmed().isEmpty())
                firstUnit.insert(fk, unit);
            lines.push_back({fk + kSep + QString::number(eda), fk, unit, rs->value(4)});
        }
        for (Line& l : lines) {
            if (l.unit.trimmed().isEmpty())
                l.unit = firstUnit.value(l.finishKey, l.unit);
            finishLines.insert(l.key, seqNos.source(pool(l.unit), l.seqNo));
        }
    }
    // (the lines' units come in runs: each read as a view of the row and
    // pooled only where it is not the unit of the line before)
    auto bodyUnits = [&](const QString& table, bool typeRows) {
        QHash<long long, Source> out;
        const TextId fixed = pool(QStringLiteral("4"));
        kyotu::PooledColumns<1> unit({1});
        for (auto rs = project.query(QStringLiteral("SELECT キー１, 単位, SEQNO FROM ") + table); !rs->eof(); rs->moveNext()) {
            if (typeRows)
                unit.next(*rs, pool);
            out.insert(longOf(rs->value(0)), seqNos.source(typeRows ? unit[0] : fixed, rs->value(2)));
        }
        return out;
    };
    auto itemUnits = [&](const QString& sql) {
        LineIndex out;
        kyotu::PooledColumns<1> unit({2});
        for (auto rs = project.query(sql); !rs->eof(); rs->moveNext()) {
            unit.next(*rs, pool);
            out.add(LineKey{longAt(*rs, 0), longAt(*rs, 1)}, seqNos.source(unit[0], rs->value(3)));
        }
        out.seal();
        return out;
    };
    into.bodies = bodyUnits(QStringLiteral("O_建具拾１"), false);
    into.typeBodies = bodyUnits(QStringLiteral("O_建具拾1TYPE"), true);
    into.items = itemUnits(QStringLiteral("SELECT キー１, キー２, 単位, SEQNO FROM O_建具拾２"));
    into.typeItems = itemUnits(QStringLiteral("SELECT キー１, キー２, 単位, SEQNO FROM O_建具拾2TYPE"));
    // The timber lines give their wood units and, those that are painted,
    // their paint units in one walk.
    LineIndex& wood = into.wood;
    LineIndex& paint = into.paint;
    kyotu::PooledColumns<2> units({2, 4});
    for (auto rs = project.query(QStringLiteral("SELECT キー１, キー２, 木材単位, SEQNO, 塗装単位, CASE WHEN "
                                                "RTRIM(COALESCE(塗装名称, '')) <> '' THEN 1 ELSE 0 END FROM O_木材拾E9"));
         !rs->eof(); rs->moveNext()) {
        units.next(*rs, pool);
        const LineKey key{longAt(*rs, 0), longAt(*rs, 1)};
        const Value seqNo = rs->value(3);
        wood.add(key, seqNos.source(units[0], seqNo));
        if (longAt(*rs, 5) == 1)
            paint.add(key, seqNos.source(units[1], seqNo));
    }
    wood.seal();
    paint.seal();
}

} // namespace

long long SaimokuChk_Count(Connection& project)
{
    return visitCount(project, nullptr);
}

std::unique_ptr<CheckSources> SaimokuChk_ReadSources(Connection& project)
{
    auto out = std::make_unique<Sources>();
    readSources(project, *out);
    return out;
}

Outcome SaimokuChk_Main(Connection& project, const Settings& s, ErrorSink& sink, const Environment& env, DetailRows* rows,
                        std::unique_ptr<CheckSources> sources)
{
    if (s.SaiMode != 0)
        return Outcome::Done;
    // The rows the setting of this run left are counted as they are walked,
    // after the lines they meet are read; the table's are counted first.
    const bool held = rows && rows->project == &project;
    long long total = 0;
    if (!held && (total = SaimokuChk_Count(project)) == 0)
        return Outcome::Done;

    // (the source lines as read ahead, or read now)
    if (!sources)
        sources = SaimokuChk_ReadSources(project);
    Sources& src = static_cast<Sources&>(*sources);
    TextPool& pool = src.pool;
    SeqNos& seqNos = src.seqNos;
    const QHash<QString, Source>& finishLines = src.finishLines;
    const QHash<long long, Source>& bodies = src.bodies;
    const QHash<long long, Source>& typeBodies = src.typeBodies;
    const LineIndex& items = src.items;
    const LineIndex& typeItems = src.typeItems;
    const LineIndex& wood = src.wood;
    const LineIndex& paint = src.paint;
    // The trimmed form of each pooled text.
    FormOf trimmedOf(pool, [](const QString& t) { return t.trimmed(); });
    if (held) {
        HeldCounts counts;
        for (const DetailRows::Row& r : rows->rows) {
            ++counts.rows[r.kind];
            if (r.key2 == 0)
                ++counts.bodyRows[r.kind];
            if (r.kind == 5 && paint.find(LineKey{r.key1, r.key2}))
                ++counts.painted;
        }
        if ((total = visitCount(project, &counts)) == 0)
            return Outcome::Done;
    }
    if (env.progress)
        env.progress->bar(0, static_cast<int>(std::min<long long>(2 * total, 1 << 30)));

    // The sort form of each pooled finish code.
    FormOf sortKeyOf(pool, [&s](const QString& code) { return codeSortKey(code, s.SiageCodeSort); });

    // Mark the rows of 細目 whose unit is taken.
    // Held at once for the sort: the arrays of the rows read from the table
    // and of the marked rows' lines are taken at their size, where growing
    // them would hold the old one beside the new. The bar's total counts
    // every row that can be marked (each row of a kind that meets a line at
    // least once), so it holds them all without a count of 細目 of its own.
    long long bar = 0;
    const long long barMax = 2 * total;
    // A row of 細目 read: the bar moves on; false when the user asked to stop.
    const auto counted = [&] {
        if (env.progress) {
            if (bar + 1 < barMax)
                env.progress->bar(static_cast<int>(++bar), static_cast<int>(barMax));
            if ((bar % 256) == 0 && env.progress->stopRequested())
                return false;
        }
        return true;
    };
    // The source line of `m` (its finish code `finish`) when it has a unit.
    const auto sourceOf = [&](const auto& m, TextId finish) -> const Source* {
        const Source* src = nullptr;
        bool always = false;
        switch (m.kind) {
        case 1: {
            const auto it = finishLines.constFind(rtrimmed(pool[m.part]) + kSep + rtrimmed(pool[finish]) + kSep + QString::number(m.eda));
            src = it == finishLines.constEnd() ? nullptr : &*it;
            break;
        }
        case 2:
        case 6: {
            if (m.key2 != 0)
                break;
            const auto& t = m.kind == 2 ? bodies : typeBodies;
            const auto it = t.constFind(m.key1);
            src = it == t.constEnd() ? nullptr : &*it;
            always = true;
            break;
        }
        case 3:
        case 7:
        case 4:
        case 5: {
            const LineIndex& t = m.kind == 3 ? items : m.kind == 7 ? typeItems : m.kind == 4 ? wood : paint;
            src = t.find(LineKey{m.key1, m.key2});
            break;
        }
        default: break;
        }
        return !src || (!always && pool[trimmedOf(src->unit)].isEmpty()) ? nullptr : src;
    };
    // The source line of each marked row, beside it.
    std::vector<const Source*> srcs;
    srcs.reserve(static_cast<size_t>(total));

    // The marked rows sorted, then each row whose code and branch are
    // numbers compared with every other row of its run (see below).
    const auto check = [&](auto& marked) {
        using Row = std::decay_t<decltype(marked[0])>;
        // Each text's place among the pool's texts in their order, so that
        // the sort compares numbers (equal texts are one number).
        std::vector<std::uint32_t> rank(pool.size());
        {
            std::vector<TextId> byText(pool.size());
            std::iota(byText.begin(), byText.end(), TextId(0));
            std::sort(byText.begin(), byText.end(), [&pool](TextId a, TextId b) { return pool.compare(a, b) < 0; });
            for (std::uint32_t k = 0; k < byText.size(); ++k)
                rank[byText[k]] = k;
        }
        // The rows are sorted by their places, then moved into that order
        // one cycle at a time: a sort of the rows themselves would hold a
        // second copy of them while it merges.
        std::vector<std::uint32_t> order(marked.size());
        std::iota(order.begin(), order.end(), 0U);
        std::stable_sort(order.begin(), order.end(), [&](std::uint32_t x, std::uint32_t y) {
            const auto& a = marked[x];
            const auto& b = marked[y];
            for (const auto& [p, q] : {std::pair{a.kamoku, b.kamoku}, {a.syukei, b.syukei}, {a.code, b.code}})
                if (p != q)
                    return rank[p] < rank[q];
            if (const auto c = std::tie(a.branch, a.kind, a.cls) <=> std::tie(b.branch, b.kind, b.cls); c != 0)
                return c < 0;
            for (const auto& [p, q] : {std::pair{a.naigai, b.naigai}, {a.part, b.part}, {codeSortOf(a), codeSortOf(b)}})
                if (p != q)
                    return rank[p] < rank[q];
            if (const auto c = std::tie(a.eda, a.key1, a.key2) <=> std::tie(b.eda, b.key1, b.key2); c != 0)
                return c < 0;
            const Source& sa = *srcs[x];
            const Source& sb = *srcs[y];
            if (sa.unit != sb.unit)
                return rank[sa.unit] < rank[sb.unit];
            return textOf(seqNos(sa)) < textOf(seqNos(sb));
        });
        for (std::uint32_t i = 0; i < order.size(); ++i) {
            if (order[i] == i)
                continue;
            const Row first = marked[i];
            const Source* const firstSrc = srcs[i];
            for (std::uint32_t j = i;;) {
                const std::uint32_t from = order[j];
                order[j] = j;
                if (from == i) {
                    marked[j] = first;
                    srcs[j] = firstSrc;
                    break;
                }
                marked[j] = marked[from];
                srcs[j] = srcs[from];
                j = from;
            }
        }
        order = {};
        rank = {};

        // Each row whose code and branch are numbers is compared with every
        // other row of its run (the rows beside it in this order with the
        // same cost item, summary and detail code, blanks aside), forward
        // from it and then back; a pair of one finish class and
        // inside/outside is a finding when, of one kind, its units differ,
        // or when its kinds differ and one of them is a fitting body. The
        // rows of a run are kept by class and inside/outside, and within
        // that by kind and unit, so that a row meets only the rows it has
        // findings with, in the order of that scan: a run of many rows of
        // one unit costs no pair.
        const auto unitOf = [&](size_t at) { return trimmedOf(srcs[at]->unit); };
        const auto sameGroup = [&](size_t a, size_t b) {
            return trimmedOf(marked[a].kamoku) == trimmedOf(marked[b].kamoku)
                   && trimmedOf(marked[a].syukei) == trimmedOf(marked[b].syukei)
                   && trimmedOf(marked[a].code) == trimmedOf(marked[b].code);
        };
        const auto finding = [&](size_t at, size_t pairAt) {
            const auto& r = marked[at];
            const auto& p = marked[pairAt];
            const QString& naigai = pool[r.naigai];
            if (p.kind == r.kind)
                SaimokuSetErrorOut(sink, seqNos(*srcs[at]), seqNos(*srcs[pairAt]), SaimokuErr_Code(s, r.kind, p.kind, r.cls, naigai, 2),
                                   r.kind, r.cls, naigai, pool[unitOf(pairAt)], pool[trimmedOf(r.kamoku)]);
            else
                SaimokuSetErrorOut(sink, seqNos(*srcs[at]), seqNos(*srcs[pairAt]), SaimokuErr_Code(s, r.kind, p.kind, r.cls, naigai, 3),
                                   r.kind, r.cls, naigai, QString(), QString());
        };
        // The rows of one kind and unit in a run's class and inside/outside, in order.
        struct Rows {
            int kind = 0;
            TextId unit = 0;
            std::vector<size_t> at;
        };
        using Bucket = std::vector<Rows>;
        std::map<std::pair<int, TextId>, Bucket> buckets; // of the current run
        size_t runEnd = 0;
        const double step = marked.empty() ? 0 : std::floor(double(total) / double(marked.size()) * 10000.0) / 10000.0;
        double pos = static_cast<double>(bar);
        std::vector<const std::vector<size_t>*> lists;
        std::vector<size_t> heads;
        for (size_t i = 0; i < marked.size(); ++i) {
            if (env.progress && pos + step < double(barMax)) {
                pos += step;
                env.progress->bar(static_cast<int>(pos), static_cast<int>(barMax));
            }
            if (i == runEnd) {
                buckets.clear();
                for (runEnd = i + 1; runEnd < marked.size() && sameGroup(runEnd, i); ++runEnd) {
                }
                for (size_t j = i; j < runEnd; ++j) {
                    Bucket& bucket = buckets[{marked[j].cls, marked[j].naigai}];
                    const TextId unit = unitOf(j);
                    const auto it = std::find_if(bucket.begin(), bucket.end(), [&](const Rows& rows) {
                        return rows.kind == marked[j].kind && rows.unit == unit;
                    });
                    (it == bucket.end() ? bucket.emplace_back(Rows{marked[j].kind, unit, {}}) : *it).at.push_back(j);
                }
            }
            const auto& r = marked[i];
            long long n = 0;
            if (!codeNumber(pool[r.code], n) || !branchNumberOf(r))
                continue;
            const TextId unit = unitOf(i);
            lists.clear();
            for (const Rows& rows : buckets[{r.cls, r.naigai}])
                if (rows.kind == r.kind ? rows.unit != unit : (r.kind == 2 || rows.kind == 2))
                    lists.push_back(&rows.at);
            if (lists.empty())
                continue;
            // Forward: the rows after this one, in order.
            heads.clear();
            for (const auto* l : lists)
                heads.push_back(static_cast<size_t>(std::upper_bound(l->begin(), l->end(), i) - l->begin()));
            for (;;) {
                size_t best = lists.size();
                for (size_t k = 0; k < lists.size(); ++k)
                    if (heads[k] < lists[k]->size() && (best == lists.size() || (*lists[k])[heads[k]] < (*lists[best])[heads[best]]))
                        best = k;
                if (best == lists.size())
                    break;
                finding(i, (*lists[best])[heads[best]++]);
            }
            // Back: the rows before it, nearest first.
            heads.clear();
            for (const auto* l : lists)
                heads.push_back(static_cast<size_t>(std::lower_bound(l->begin(), l->end(), i) - l->begin()));
            for (;;) {
                size_t best = lists.size();
                for (size_t k = 0; k < lists.size(); ++k)
                    if (heads[k] > 0 && (best == lists.size() || (*lists[k])[heads[k] - 1] > (*lists[best])[heads[best] - 1]))
                        best = k;
                if (best == lists.size())
                    break;
                finding(i, (*lists[best])[--heads[best]]);
            }
        }
        if (env.progress)
            env.progress->bar(100, 100);
    };

    if (held) {
        // The rows the setting of this run left, in its order: the order of
        // the rows read only decides between rows the sort below holds
        // equal, whose findings are the same. The rows that take part are
        // kept in their own array, in front of those that do not.
        std::vector<DetailRows::Row>& marked = rows->rows;
        {
            // (their texts, each held once, pooled once)
            std::vector<TextId> ids;
            ids.reserve(rows->texts.size());
            for (const QString& t : rows->texts)
                ids.push_back(pool(t));
            rows->texts = {};
            size_t kept = 0;
            for (DetailRows::Row r : marked) {
                if (!counted()) {
                    *rows = {};
                    return Outcome::Stopped;
                }
                for (std::uint32_t* t : {&r.naigai, &r.part, &r.finish, &r.kamoku, &r.syukei, &r.code})
                    *t = ids[*t];
                const Source* const src = sourceOf(r, r.finish);
                if (!src)
                    continue;
                r.finish = sortKeyOf(r.finish);
                marked[kept++] = r;
                srcs.push_back(src);
            }
            marked.resize(kept);
        }
        check(marked);
        *rows = {};
    } else {
        std::vector<TableRow> marked;
        marked.reserve(static_cast<size_t>(total));
        for (auto rs = project.query(QStringLiteral("SELECT 拾い区分, 仕上区分, 内外, 部位ｺｰﾄﾞ, 仕上ｺｰﾄﾞ, 枝番, キー１, キー２, 科目, "
                                                    "集計, 細目, 細目枝番 FROM 細目"));
             !rs->eof(); rs->moveNext()) {
            if (!counted())
                return Outcome::Stopped;
            TableRow m;
            m.kind = static_cast<int>(longAt(*rs, 0));
            m.cls = static_cast<int>(longAt(*rs, 1));
            m.naigai = pool(rs->text(2));
            m.part = pool(rs->text(3));
            const TextId finish = pool(rs->text(4));
            m.eda = longAt(*rs, 5);
            m.key1 = longAt(*rs, 6);
            m.key2 = longAt(*rs, 7);
            m.kamoku = pool(rs->text(8));
            m.syukei = pool(rs->text(9));
            m.code = pool(rs->text(10));
            m.branch = longAt(*rs, 11);
            m.branchNumber = codeNumber(rs->text(11), m.branch);
            if (const Source* const src = sourceOf(m, finish)) {
                m.codeSort = sortKeyOf(finish);
                marked.push_back(m);
                srcs.push_back(src);
            }
        }
        check(marked);
    }
    return Outcome::Done;
}

} // namespace Frm_SaimokuSet
