#include "summaries/kamoku_collect.h"
#include "common/text_pool.h"
#include "platform/value_text.h"

#include <algorithm>
#include <array>
#include <map>
#include <numeric>
#include <optional>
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

// The order of a fitting body among the bodies of its list, as a term.
QString hontaiOrderTerm(const WorkRow& r)
{
    return QString::number(r.num(W_HontaiOrder)).rightJustified(6, u'0');
}

// Lists of texts made of the columns a row reads from its line, each held
// as the numbers of its texts in one pool, four bytes a term: a fitting
// item mostly has a line of its own, and a list of texts of its own took
// some five hundred bytes an item, tens of megabytes at a large project.
// The rows of one line with one set of further lines give the same list,
// so it is made for the first of them and shared by the others (a detail
// pass made it again for every fitting and timber row). Two numbers of the
// pool are equal where their texts are, so lists are equal where their
// numbers are.
class TermLists {
public:
    // The number of the list of row `r`, made by `make` (a QStringList)
    // for the first row of its line.
    template <class Make>
    std::uint32_t of(const WorkRow& r, Make make)
    {
        const WorkRow* line = r.line();
        if (!line)
            return add(make());
        // The rows of a line mostly follow one another: the list asked
        // last is found without a lookup.
        const Key key{line, &r.extraNames()};
        if (last_ && lastKey_ == key)
            return *last_;
        const auto [it, added] = byLine_.try_emplace(key, 0);
        if (added)
            it->second = add(make());
        lastKey_ = key;
        last_ = &it->second;   // stable: a node-based map
        return it->second;
    }
    // Term `k` of list `list` (the number of its text) and the text.
    std::uint32_t term(std::uint32_t list, size_t k) const { return terms_[start_[list] + k]; }
    const QString& text(std::uint32_t id) const { return pool_[id]; }
    bool equal(std::uint32_t a, std::uint32_t b) const
    {
        return a == b || std::equal(terms_.begin() + start_[a], terms_.begin() + start_[a + 1],
                                    terms_.begin() + start_[b], terms_.begin() + start_[b + 1]);
    }
    // Each list's rank in the order the lists of texts have (term by term
    // as QString orders them, a list before the lists it begins); equal
    // lists share a rank.
    std::vector<int> ranks() const
    {
        std::vector<std::uint32_t> byText(pool_.size());
        std::iota(byText.begin(), byText.end(), 0u);
        std::sort(byText.begin(), byText.end(), [this](std::uint32_t a, std::uint32_t b) { return pool_[a] < pool_[b]; });
        // The pool's texts are distinct: their places order them.
        std::vector<std::uint32_t> place(byText.size());
        for (size_t k = 0; k < byText.size(); ++k)
            place[byText[k]] = static_cast<std::uint32_t>(k);
        std::vector<std::uint32_t> ranked(terms_.size());
        for (size_t t = 0; t < terms_.size(); ++t)
            ranked[t] = place[terms_[t]];
        const size_t lists = start_.size() - 1;
        const auto less = [&](std::uint32_t a, std::uint32_t b) {
            return std::lexicographical_compare(ranked.begin() + start_[a], ranked.begin() + start_[a + 1],
                                                ranked.begin() + start_[b], ranked.begin() + start_[b + 1]);
        };
        std::vector<std::uint32_t> order(lists);
        std::iota(order.begin(), order.end(), 0u);
        std::sort(order.begin(), order.end(), less);
        std::vector<int> rank(lists);
        for (size_t p = 1; p < lists; ++p)
            rank[order[p]] = rank[order[p - 1]] + (less(order[p - 1], order[p]) ? 1 : 0);
        return rank;
    }

private:
    std::uint32_t add(const QStringList& list)
    {
        for (qsizetype k = 0; k < list.size(); ++k)
            terms_.push_back(number(static_cast<size_t>(k), list[k]));
        start_.push_back(static_cast<std::uint32_t>(terms_.size()));
        return static_cast<std::uint32_t>(start_.size() - 2);
    }
    // The number of `text` as term `k`: the very text given last there
    // (the same characters at the same place: rows share the texts of the
    // values their lines hold) takes its number without being hashed.
    std::uint32_t number(size_t k, const QString& text)
    {
        if (k >= recent_.size())
            recent_.resize(k + 1);
        Recent& last = recent_[k];
        if (last.id && last.text.constData() == text.constData() && last.text.size() == text.size())
            return *last.id;
        last.text = text;   // held, so that its characters stay where they are while they name it
        last.id = pool_(text);
        return *last.id;
    }

    using Key = std::pair<const WorkRow*, const void*>;
    struct KeyHash {
        size_t operator()(const Key& k) const
        {
            return std::hash<const void*>{}(k.first) * 31 + std::hash<const void*>{}(k.second);
        }
    };
    kyotu::TextPool pool_;
    std::vector<std::uint32_t> terms_;
    std::vector<std::uint32_t> start_{0};   // list l's terms from start_[l] to start_[l + 1]
    std::unordered_map<Key, std::uint32_t, KeyHash> byLine_;
    Key lastKey_{};
    const std::uint32_t* last_ = nullptr;   // the list asked last
    struct Recent {
        QString text;
        std::optional<std::uint32_t> id;
    };
    std::vector<Recent> recent_;
};

// Sorts `idx` stably by the lists of its entries (`listOf[p]` that of
// idx[p] among `lists`), each followed by the term `tails[p]` when `tails`
// is given (all lists have one length, so a list with its tail orders as
// the list, then the tail). Many rows share a list: each distinct list is
// ranked once, and the entries sort by rank and tail, in the order their
// lists give.
void sortByLists(std::vector<int>& idx, const TermLists& lists, const std::vector<std::uint32_t>& listOf,
                 const std::vector<QString>* tails = nullptr)
{
    const std::vector<int> rank = lists.ranks();
    struct Keyed {
        int rank;
        int entry;
        const QString* tail;
    };
    std::vector<Keyed> keyed(idx.size());
    for (size_t p = 0; p < idx.size(); ++p)
        keyed[p] = {rank[listOf[p]], idx[p], tails ? &(*tails)[p] : nullptr};
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        if (a.rank != b.rank)
            return a.rank < b.rank;
        return a.tail && *a.tail < *b.tail;
    });
    for (size_t p = 0; p < idx.size(); ++p)
        idx[p] = keyed[p].entry;
}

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
        TermLists lists;
        std::vector<std::uint32_t> order;
        order.reserve(idx.size());
        std::vector<QString> bodyOrder;
        const LineRanks lines(ctx, rows, kind == 1 ? std::vector<int>{} : idx);
        for (int i : idx) {
            const WorkRow& r = rows[static_cast<size_t>(i)];
            order.push_back(lists.of(r, [&] {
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
        sortByLists(idx, lists, order, kind == 1 ? &bodyOrder : nullptr);
    }

    // The counters by 種目, 科目 and 集計: a new group finds its counter
    // at once (searching the list made the numbering quadratic in groups).
    std::unordered_map<CounterKey, size_t, CounterKeyHash> counterAt;
    counterAt.reserve(counters.size());
    for (size_t c = 0; c < counters.size(); ++c)
        counterAt.try_emplace({counters[c].shumoku, counters[c].kamoku, counters[c].shukei}, c);
    std::uint32_t prev = 0;
    bool first = true;
    SaimokuCounter* current = nullptr;
    LineSharing sharing;
    TermLists compared;
    // The rows of one detail take one text of its number, made once.
    long long numbered = -1;
    Value number;
    for (int i : idx) {
        WorkRow& r = rows[static_cast<size_t>(i)];
        const std::uint32_t cmp = compared.of(r, [&] { return comparedValues(ctx, r, true); });
        const auto term = [&](std::uint32_t list, size_t k) { return compared.term(list, k); };
        bool newGroup = first;
        if (!first) {
            // Terms 0 to 3: 種目, 科目, ﾀﾞﾐｰ, 集計
            newGroup = term(cmp, 0) != term(prev, 0) || term(cmp, 1) != term(prev, 1) ||
                       (term(cmp, 2) == term(prev, 2) && term(cmp, 3) != term(prev, 3));
        }
        const bool newDetail = newGroup || !compared.equal(cmp, prev);
        if (newGroup) {
            const QString &shumoku = compared.text(term(cmp, 0)), &kamoku = compared.text(term(cmp, 1)),
                          &shukei = compared.text(term(cmp, 3));
            const auto [at, added] = counterAt.try_emplace({shumoku, kamoku, shukei}, counters.size());
            if (added)
                counters.push_back({shumoku, kamoku, shukei, 0});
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
        TermLists lists;
        std::vector<std::uint32_t> order;
        order.reserve(idx.size());
        std::vector<QString> bodyOrder;
        bodyOrder.reserve(idx.size());
        const LineRanks lines(ctx, rows, idx);
        for (int i : idx) {
            const WorkRow& r = rows[static_cast<size_t>(i)];
            order.push_back(lists.of(r, [&] {
                return QStringList{r.text(W_TateguKigo)} << descriptionTerms(ctx, r, lines) << r.text(W_SunpoMae)
                                                         << r.text(W_TaniCode);
            }));
            bodyOrder.push_back(hontaiOrderTerm(r));
        }
        sortByLists(idx, lists, order, &bodyOrder);
    }
    std::uint32_t prev = 0;
    QString current;
    bool first = true;
    LineSharing sharing;
    TermLists compared;
    for (int i : idx) {
        WorkRow& r = rows[static_cast<size_t>(i)];
        const std::uint32_t cmp = compared.of(r, [&] { return comparedValues(ctx, r, false); });
        if (first || !compared.equal(cmp, prev))
            current = r.text(W_SaimokuTM);
        else
            sharing.set(r, W_SaimokuTM, current);
        prev = cmp;
        first = false;
    }
}

} // namespace Mkamoku
