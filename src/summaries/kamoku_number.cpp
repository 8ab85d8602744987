#include "summaries/kamoku_collect.h"
#include "platform/value_text.h"

#include <algorithm>
#include <array>
#include <map>
#include <numeric>
#include <unordered_map>

namespace Mkamoku {

using platform::Value;
using namespace summaries;

namespace {

// A name in its comparison form: trailing blanks dropped, each full-width
// blank as two half-width ones.
QString nameNorm(const QString& name)
{
    // Cut once at the last non-blank: chopping a blank at a time copied and
    // resized a padded name once for every blank.
    qsizetype end = name.size();
    while (end > 0 && name[end - 1] == u' ')
        --end;
    QString r = end == name.size() ? name : name.left(end);
    if (r.contains(QChar(0x3000)))
        r.replace(QChar(0x3000), QStringLiteral("  "));
    return r;
}

// Whether a text is empty or all blanks (trimmed as a view: no copy).
using platform::fieldtext::blank;

QString extra(const std::vector<QString>& list, int i)
{
    return i < static_cast<int>(list.size()) ? list[static_cast<size_t>(i)] : QString();
}

// The further specification lines of a row as sort terms: in code mode
// each line's code (blank as "999999") and name, else each name; always
// 49 or 98 terms, so they compare as one block.
QStringList lineTerms(const RunContext& ctx, const WorkRow& r)
{
    QStringList t;
    auto orBlank = [](const QString& v, const char* fill) { return blank(v) ? QString::fromLatin1(fill) : v; };
    if (ctx.opt.saimokuCodeMode() == 1) {
        for (int k = 0; k < 49; ++k)
            t << orBlank(extra(r.extraCodes(), k), "999999") << extra(r.extraNames(), k);
    } else {
        for (int k = 0; k < 49; ++k)
            t << extra(r.extraNames(), k);
    }
    return t;
}

// The lines of the rows of `idx` ranked: rows share their lines, so each
// distinct list of line terms is ranked once, and a row's block of line
// terms is replaced by its rank as a text of fixed width, which orders as
// the block does (every block has the same number of terms).
class LineRanks {
public:
    LineRanks(const RunContext& ctx, const std::vector<WorkRow>& rows, const std::vector<int>& idx)
    {
        std::map<QStringList, int> ranks;
        std::vector<std::pair<const void*, std::map<QStringList, int>::iterator>> of;
        for (int i : idx) {
            const WorkRow& r = rows[static_cast<size_t>(i)];
            const void* key = &r.extraNames();
            if (rankOf_.try_emplace(key, -1).second)
                of.emplace_back(key, ranks.emplace(lineTerms(ctx, r), 0).first);
        }
        int rank = 0;
        for (auto& entry : ranks)
            entry.second = rank++;
        for (const auto& [key, it] : of)
            rankOf_[key] = it->second;
    }
    QString term(const WorkRow& r) const
    {
        return QString::number(rankOf_.at(&r.extraNames())).rightJustified(10, u'0');
    }

private:
    std::unordered_map<const void*, int> rankOf_;
};

// The sort terms of the detail order after 細目 and 建具記号, the further
// specification lines as the one term `lines` gives for them.
QStringList descriptionTerms(const RunContext& ctx, const WorkRow& r, const LineRanks& lines)
{
    QStringList t;
    const int order = ctx.opt.saimokuOrder();
    const bool placeFirst = order == 0 || order == 3 || order == 4;
    const bool materialFirst = order == 1 || order == 2 || order == 5;
    auto orBlank = [](const QString& v, const char* fill) { return blank(v) ? QString::fromLatin1(fill) : v; };
    if (ctx.opt.saimokuCodeMode() == 1) {
        const QStringList place = {orBlank(r.text(W_BashoCode), "999"), r.text(W_BashoName)};
        const QStringList material = {orBlank(r.text(W_ZairyoCode), "999999"), r.text(W_SiageName)};
        if (placeFirst)
            t << place << material;
        else if (materialFirst)
            t << material << place;
        t << orBlank(r.text(W_KikakuCode), "999999") << r.text(W_KikakuName);
    } else {
        if (placeFirst)
            t << r.text(W_BashoName) << r.text(W_SiageName);
        else if (materialFirst)
            t << r.text(W_SiageName) << r.text(W_BashoName);
        t << r.text(W_KikakuName);
    }
    t << lines.term(r);
    return t;
}

// The compared values of a row: what makes it a new detail.
QStringList comparedValues(const RunContext& ctx, const WorkRow& r, bool normalise)
{
    auto n = [&](const QString& s) { return normalise ? nameNorm(s) : s; };
    const bool codes = ctx.opt.saimokuCodeMode() == 1;
    QStringList v;
    v.reserve(codes ? 16 : 12);   // the fixed terms and a further line without regrowth
    v << r.text(W_Shumoku) << r.text(W_Kamoku) << r.text(W_Dummy) << r.text(W_Shukei) << r.text(W_Saimoku)
      << r.text(W_TateguKigo) << n(r.text(W_BashoName)) << n(r.text(W_SiageName)) << n(r.text(W_KikakuName))
      << r.text(W_SunpoMae) << r.text(W_TaniCode);
    if (codes)
        v << r.text(W_BashoCode) << r.text(W_ZairyoCode) << r.text(W_KikakuCode);
    for (int k = 0; k < 49; ++k) {
        const QString name = extra(r.extraNames(), k), code = extra(r.extraCodes(), k);
        if (blank(name) && (!codes || blank(code)))
            break;
        v << n(name);
        if (codes)
            v << code;
    }
    return v;
}

// The numbering kind of a row (see NumberingRows), 0 for none.
int numberingKind(const WorkRow& r)
{
    const long long k1 = r.num(W_Kbn1), k2 = r.num(W_Kbn2);
    if (k2 == 0)
        return k1 == 1 ? 1 : k1 == 3 ? 2 : k1 == 4 ? 3 : 0;
    return k2 == 1 && k1 == 4 ? 4 : 0;
}

// Sorts `idx` stably by the lists of its entries (`lists[p]` that of
// idx[p]), each followed by the term `tails[p]` when `tails` is given (all
// lists have one length, so a list with its tail orders as the list, then
// the tail). Many rows share a list: each distinct list is ranked once, and
// the entries sort by rank and tail, in the order their lists give.
void sortByLists(std::vector<int>& idx, std::vector<QStringList>&& lists, const std::vector<QString>* tails = nullptr)
{
    std::map<QStringList, int> ranks;
    struct Keyed {
        int rank;
        int entry;
        const QString* tail;
    };
    std::vector<Keyed> keyed(idx.size());
    std::vector<std::map<QStringList, int>::iterator> of;
    of.reserve(idx.size());
    // Lists that share their texts (the rows of one line) are equal: found
    // by their texts' place, without comparing them.
    std::unordered_map<const QString*, std::map<QStringList, int>::iterator> shared;
    for (QStringList& l : lists) {
        const QString* texts = l.constData();
        if (const auto known = shared.find(texts); known != shared.end() && texts) {
            of.push_back(known->second);
            continue;
        }
        of.push_back(ranks.try_emplace(std::move(l), 0).first);
        shared.emplace(texts, of.back());
    }
    int rank = 0;
    for (auto& entry : ranks)
        entry.second = rank++;
    for (size_t p = 0; p < idx.size(); ++p)
        keyed[p] = {of[p]->second, idx[p], tails ? &(*tails)[p] : nullptr};
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        if (a.rank != b.rank)
            return a.rank < b.rank;
        return a.tail && *a.tail < *b.tail;
    });
    for (size_t p = 0; p < idx.size(); ++p)
        idx[p] = keyed[p].entry;
}

// The order of a fitting body among the bodies of its list, as a term.
QString hontaiOrderTerm(const WorkRow& r)
{
    return QString::number(r.num(W_HontaiOrder)).rightJustified(6, u'0');
}

// Lists made of the columns a row reads from its line: the rows of one line
// with one set of further lines give the same list, so it is made for the
// first of them and shared by the others (a detail pass made it again for
// every fitting and timber row).
class ListsByLine {
public:
    template <class Make>
    QStringList of(const WorkRow& r, Make make)
    {
        const WorkRow* line = r.line();
        if (!line)
            return make();
        // The rows of a line mostly follow one another: the list asked
        // last is found without a lookup.
        const Key key{line, &r.extraNames()};
        if (last_ && last_->first == key)
            return last_->second;
        const auto [it, added] = lists_.try_emplace(key);
        if (added)
            it->second = make();
        last_ = &*it;
        return it->second;
    }

private:
    using Key = std::pair<const WorkRow*, const void*>;
    struct KeyHash {
        size_t operator()(const Key& k) const
        {
            return std::hash<const void*>{}(k.first) * 31 + std::hash<const void*>{}(k.second);
        }
    };
    std::unordered_map<Key, QStringList, KeyHash> lists_;
    const std::pair<const Key, QStringList>* last_ = nullptr;   // the entry asked last (stable: a node-based map)
};

// The key of a detail counter: 種目, 科目 and 集計.
using CounterKey = std::array<QString, 3>;
struct CounterKeyHash {
    size_t operator()(const CounterKey& k) const { return qHashMulti(0, k[0], k[1], k[2]); }
};

QString detailNumber(long long counter)
{
    return QString::number(counter * 10).rightJustified(5, u' ');
}

} // namespace

std::array<std::vector<int>, 4> NumberingRows(const std::vector<WorkRow>& rows)
{
    std::array<std::vector<int>, 4> of;
    // A row of a line reads the kind columns from its line: the rows of a
    // line, which mostly follow one another, are of the kind of the first.
    const WorkRow* lastLine = nullptr;
    int lastKind = 0;
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        const WorkRow& r = rows[static_cast<size_t>(i)];
        const WorkRow* line = r.line();
        int kind = 0;
        if (line && line == lastLine) {
            kind = lastKind;
        } else {
            kind = numberingKind(r);
            lastLine = line;
            lastKind = kind;
        }
        if (kind > 0)
            of[static_cast<size_t>(kind - 1)].push_back(i);
    }
    return of;
}

void SaimokuNo_Set(const RunContext& ctx, std::vector<WorkRow>& rows, int kind, std::vector<int> idx,
                   std::vector<SaimokuCounter>& counters)
{
    if (idx.empty())
        return;
    // The sort lists, their ranks and the lines' cache go once the rows are
    // in order, before the compared lists are made: held together, the two
    // sets of lists of a large project were the peak of the summary step.
    {
        std::vector<QStringList> order;
        order.reserve(idx.size());
        std::vector<QString> bodyOrder;
        const LineRanks lines(ctx, rows, kind == 1 ? std::vector<int>{} : idx);
        ListsByLine orderOf;
        for (int i : idx) {
            const WorkRow& r = rows[static_cast<size_t>(i)];
            order.push_back(orderOf.of(r, [&] {
                QStringList t;
                t.reserve(kind == 1 ? 4 : 16);   // room for every term: no regrowth
                t << r.text(W_Shumoku) << r.text(W_Kamoku) << r.text(W_Dummy) << r.text(W_Shukei);
                if (kind != 1)
                    t << r.text(W_Saimoku) << r.text(W_TateguKigo) << descriptionTerms(ctx, r, lines)
                      << r.text(W_SunpoMae) << r.text(W_TaniCode);
                return t;
            }));
            // A fitting body's own order follows its line's list as a tail:
            // the rows keep sharing their line's list.
            if (kind == 1)
                bodyOrder.push_back(hontaiOrderTerm(r));
        }
        sortByLists(idx, std::move(order), kind == 1 ? &bodyOrder : nullptr);
    }

    // The counters by 種目, 科目 and 集計: a new group finds its counter
    // at once (searching the list made the numbering quadratic in groups).
    std::unordered_map<CounterKey, size_t, CounterKeyHash> counterAt;
    counterAt.reserve(counters.size());
    for (size_t c = 0; c < counters.size(); ++c)
        counterAt.try_emplace({counters[c].shumoku, counters[c].kamoku, counters[c].shukei}, c);
    QStringList prev;
    bool first = true;
    SaimokuCounter* current = nullptr;
    LineSharing sharing;
    ListsByLine comparedOf;
    // The rows of one detail take one text of its number, made once.
    long long numbered = -1;
    Value number;
    for (int i : idx) {
        WorkRow& r = rows[static_cast<size_t>(i)];
        const QStringList cmp = comparedOf.of(r, [&] { return comparedValues(ctx, r, true); });
        bool newGroup = first;
        if (!first) {
            // cmp[0..3]: 種目, 科目, ﾀﾞﾐｰ, 集計
            newGroup = cmp[0] != prev[0] || cmp[1] != prev[1] || (cmp[2] == prev[2] && cmp[3] != prev[3]);
        }
        const bool newDetail = newGroup || cmp != prev;
        if (newGroup) {
            const auto [at, added] = counterAt.try_emplace({cmp[0], cmp[1], cmp[3]}, counters.size());
            if (added)
                counters.push_back({cmp[0], cmp[1], cmp[3], 0});
            current = &counters[at->second];
            ++current->counter;
        }
        if (newDetail)
            ++current->counter;
        if (current->counter != numbered) {
            numbered = current->counter;
            number = detailNumber(numbered);
        }
        sharing.set(r, W_SaimokuTM, number);
        prev = cmp;
        first = false;
    }
}

void DetailLink_Set(WorkRow& w, const RunContext& ctx, int group, int sumClass, int kind)
{
    if (group > 0) {
        const mdlChgSQL::SaimokuRec& rec = ctx.saimoku.group(group).at(sumClass, kind);
        w[W_Saimoku] = rec.saimoku;
        w[W_SaimokuEda] = 1;
        w[W_HyoBui] = rec.buiCode;
        w[W_HyoSiage] = rec.siageCode;
        w[W_HyoEda] = rec.edaNo;
        w[W_Link1] = rec.key1;
        w[W_Link2] = rec.key2;
    } else {
        w[W_Saimoku] = QString();
        w[W_SaimokuEda] = 0;
        w[W_HyoBui] = QString();
        w[W_HyoSiage] = QString();
        w[W_HyoEda] = 0;
        w[W_Link1] = 0;
        w[W_Link2] = 0;
    }
}

void TateguSaimokuNo_Merge(const RunContext& ctx, std::vector<WorkRow>& rows, std::vector<int> idx)
{
    // As in SaimokuNo_Set, the sort lists go before the compared lists come.
    {
        std::vector<QStringList> order;
        order.reserve(idx.size());
        std::vector<QString> bodyOrder;
        bodyOrder.reserve(idx.size());
        const LineRanks lines(ctx, rows, idx);
        ListsByLine orderOf;
        for (int i : idx) {
            const WorkRow& r = rows[static_cast<size_t>(i)];
            order.push_back(orderOf.of(r, [&] {
                return QStringList{r.text(W_TateguKigo)} << descriptionTerms(ctx, r, lines) << r.text(W_SunpoMae)
                                                         << r.text(W_TaniCode);
            }));
            bodyOrder.push_back(hontaiOrderTerm(r));
        }
        sortByLists(idx, std::move(order), &bodyOrder);
    }
    QStringList prev;
    QString current;
    bool first = true;
    LineSharing sharing;
    ListsByLine comparedOf;
    for (int i : idx) {
        WorkRow& r = rows[static_cast<size_t>(i)];
        const QStringList cmp = comparedOf.of(r, [&] { return comparedValues(ctx, r, false); });
        if (first || cmp != prev)
            current = r.text(W_SaimokuTM);
        else
            sharing.set(r, W_SaimokuTM, current);
        prev = cmp;
        first = false;
    }
}

} // namespace Mkamoku
