#include "reports/cost_item/kamoku_compare.h"

#include "common/sjis_text.h"
#include "platform/value_text.h"
#include "reports/cost_item/number_format.h"
#include "reports/runtime/field_helpers.h"

#include <QHash>
#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <unordered_map>

namespace PrintPKamoku {

using platform::Currency;
using platform::Value;

namespace {

QString rt(const QString& s) { return mdlACT::RTrimSpace(s); }
bool sameCodes(const Row& a, const Row& b) { return a.code == b.code; }

// Without its trailing blanks, as rt() gives it.
QStringView rtView(QStringView s)
{
    qsizetype n = s.size();
    while (n > 0 && s[n - 1] == u' ')
        --n;
    return s.first(n);
}

// (a finish-list code's text: Null and Empty as nothing)
using platform::fieldtext::textOf;

// FNV-1a over a column's code units, the column's end mixed in: the codes
// are a few characters each, and the hash only picks the candidates whose
// columns are then compared.
constexpr std::uint64_t kFnvOffset = 0xcbf29ce484222325ull;
std::uint64_t fnvColumn(std::uint64_t h, QStringView s)
{
    for (const QChar c : s)
        h = (h ^ c.unicode()) * 0x100000001b3ull;
    return (h ^ 0xffffu) * 0x100000001b3ull;
}

// The columns a current row and its comparison row must share (trailing
// blanks ignored, Null as empty), with the floor for fittings, as views of
// the row's texts; `list` holds the finish-list code's text.
struct MatchColumns {
    QString list;
    std::array<char16_t, 20> digits; // a whole-number code's text, as textOf() makes it
    std::array<QStringView, 21> v;
    size_t n = 0;
    size_t hash = 0;
    bool hashing = true;

    // `hashed` false: the columns alone, to compare with a key of the same
    // hash (a candidate found by it).
    explicit MatchColumns(const Row& r, bool hashed = true) : hashing(hashed)
    {
        const QStringView listCode = r.listCode.type() == Value::Type::Int ? digitsOf(r.listCode.asInt())
                                                                           : textOf(r.listCode, list);
        for (const QString& c : r.code)
            add(c, true);
        // The codes make the hash; the names and sizes are compared only.
        const std::initializer_list<std::pair<QStringView, bool>> columns = {
            {r.siageKbn, true},   {r.naigaiKbn, true},  {listCode, true},     {r.bashoCode, true},
            {r.bashoName, false}, {r.buiCode, true},    {r.zairyoCode, true}, {r.siageName, false},
            {r.kikakuCode, true}, {r.kikakuName, false}, {r.unitCode, true},  {r.tateguKigo, true},
            {r.sizeBefore, false}, {r.sizeAfter, false}};
        for (const auto& [c, hashed] : columns)
            add(rtView(c), hashed);
        if (!QStringView(r.tateguKigo).trimmed().isEmpty())
            add(rtView(r.floorCode), true);
    }
    MatchColumns(const MatchColumns&) = delete; // the views point into `list`
    bool operator==(const MatchColumns& o) const
    {
        if (n != o.n || (hashing && o.hashing && hash != o.hash))
            return false;
        for (size_t i = 0; i < n; ++i)
            if (v[i] != o.v[i])
                return false;
        return true;
    }

private:
    QStringView digitsOf(std::int64_t n)
    {
        char16_t* end = digits.data() + digits.size();
        char16_t* p = end;
        std::uint64_t u = n < 0 ? 0 - std::uint64_t(n) : std::uint64_t(n);
        do {
            *--p = char16_t(u'0' + u % 10);
            u /= 10;
        } while (u != 0);
        if (n < 0)
            *--p = u'-';
        return QStringView(p, end - p);
    }
    void add(QStringView s, bool hashed)
    {
        v[n++] = s;
        if (!hashed || !hashing)
            return;
        hash = size_t(fnvColumn(hash ^ kFnvOffset, s));
    }
};

// The printed texts compared without their surrounding blanks.
bool sameTrimmed(const QString& a, const QString& b) { return QStringView(a).trimmed() == QStringView(b).trimmed(); }

// A main row with its specification lines.
struct Group {
    size_t main = 0;
    std::vector<size_t> specs;
};

std::vector<Group> groupsOf(const std::vector<Row>& rows)
{
    std::vector<Group> out;
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row& r = rows[i];
        if (r.specOrder == 0) {
            out.push_back({i, {}});
            continue;
        }
        if (out.empty())
            continue;
        const Row& m = rows[out.back().main];
        QString keepM, keepR;
        if (sameCodes(m, r) && rtView(m.siageKbn) == rtView(r.siageKbn) && rtView(m.naigaiKbn) == rtView(r.naigaiKbn) &&
            rtView(textOf(m.listCode, keepM)) == rtView(textOf(r.listCode, keepR)) && m.seq == r.seq)
            out.back().specs.push_back(i);
    }
    return out;
}

QStringList specNames(const std::vector<Row>& rows, const Group& g)
{
    QStringList out;
    for (size_t i : g.specs)
        out << rows[i].kikakuName.trimmed();
    return out;
}

Value quantityOf(const Row& r, const Args& a) { return a.secondQuantity() ? r.conv2 : r.conv; }

} // namespace

QString HikakuText(const Value& current, const Value& comparison)
{
    const bool noA = current.isNull() || current.isEmpty();
    const bool noB = comparison.isNull() || comparison.isEmpty();
    if (noA && noB)
        return QString();
    const Currency a = reports::RoundHalfUp(reports::CurrencyOf(current), 2);
    const Currency b = reports::RoundHalfUp(reports::CurrencyOf(comparison), 2);
    const QString at = reports::FormatNumber(a, u"#,0.00"), bt = reports::FormatNumber(b, u"#,0.00");
    if (noA || noB) {
        QString padded = bt;
        while (padded.size() < 6)
            padded += u' ';
        return padded + (noA ? QStringLiteral("↓") : QStringLiteral("↑")) + at;
    }
    if (b < a)
        return bt + QStringLiteral("↑") + at;
    if (a < b)
        return bt + QStringLiteral("↓") + at;
    return at;
}

QString PartText(const Row& r, const Args& a, const QString& costItemCode, int symbolConversion)
{
    if (r.hyoBuiCode.trimmed() == QStringLiteral("TAF"))
        return QString();
    if (!r.tateguKigo.trimmed().isEmpty()) {
        QString k = rt(r.tateguKigo);
        if (symbolConversion == 1)
            k.replace(u'_', u'-');
        return k;
    }
    if ((a.buiNameSiji != QStringLiteral("0") && !a.buiNameSiji.isEmpty()) || costItemCode > a.kojiKamokuCode)
        return func::SjisCutB(r.buiName, 24) + QStringLiteral("　");
    return QString();
}

RowList MergeComparison(std::vector<Row> current, std::vector<Row> comparison, const Args& a, OrderRange range,
                        const std::vector<Node>& comparisonNodes, int symbolConversion, bool& warnPending,
                        const std::function<void()>& warn)
{
    const std::vector<Group> cmpGroups = groupsOf(comparison);
    // Candidates by the hash of the compared columns, in the comparison
    // project's order; a candidate is taken only when its columns, taken
    // again from its row, equal the row's.
    std::vector<std::pair<size_t, size_t>> byKey; // hash, group: sorted, so a hash's groups keep their order
    byKey.reserve(cmpGroups.size());
    for (size_t g = 0; g < cmpGroups.size(); ++g)
        byKey.emplace_back(MatchColumns(comparison[cmpGroups[g].main]).hash, g);
    std::sort(byKey.begin(), byKey.end());
    std::vector<bool> printed(cmpGroups.size(), false);
    const std::vector<Group> curGroups = groupsOf(current);
    std::vector<int> matchOf(current.size(), -1); // comparison group of a current main row

    auto costItemCode = [&](const Row& r) { return a.level > 1 && a.level < 7 ? r.code[size_t(a.level - 1)] : QString(); };
    for (const Group& g : curGroups) {
        const Row& r = current[g.main];
        const MatchColumns key(r);
        const auto first = std::lower_bound(byKey.cbegin(), byKey.cend(), std::pair<size_t, size_t>{key.hash, 0});
        // The first open candidate, and whether there are more.
        size_t c = 0, open = 0;
        for (auto p = first; p != byKey.cend() && p->first == key.hash && open < 2; ++p)
            if (!printed[p->second] && MatchColumns(comparison[cmpGroups[p->second].main], false) == key && open++ == 0)
                c = p->second;
        if (open == 0)
            continue;
        if (open > 1 && warnPending) {
            warnPending = false;
            warn();
        }
        const Row& o = comparison[cmpGroups[c].main];
        // The printed texts must agree as well (the place, finish and
        // specification names do: equal without their trailing blanks, they
        // are equal without the blanks around them).
        if (!sameTrimmed(r.nodeName, o.nodeName) || !sameTrimmed(r.unitName, o.unitName))
            continue;
        // The part texts of rows with the same texts behind them agree.
        const bool samePart = r.hyoBuiCode == o.hyoBuiCode && r.tateguKigo == o.tateguKigo && r.buiName == o.buiName &&
                              costItemCode(r) == costItemCode(o);
        if (!samePart && !sameTrimmed(PartText(r, a, costItemCode(r), symbolConversion),
                                      PartText(o, a, costItemCode(o), symbolConversion)))
            continue;
        if (specNames(current, g) != specNames(comparison, cmpGroups[c]))
            continue;
        printed[c] = true;
        matchOf[g.main] = int(c);
    }

    // The comparison groups of each node, in the comparison project's order,
    // by the hash of the node's codes (the groups of a hash are told apart by
    // their codes where they are taken).
    const auto codePath = [](const Row& r) { return QStringList(r.code.begin(), r.code.end()).join(u'|'); };
    const auto codeHash = [](const Row& r) {
        std::uint64_t h = kFnvOffset;
        for (const QString& c : r.code)
            h = fnvColumn(h, c);
        return size_t(h);
    };
    std::unordered_map<size_t, std::vector<size_t>> groupsOfNode;
    for (size_t c = 0; c < cmpGroups.size(); ++c)
        groupsOfNode[codeHash(comparison[cmpGroups[c].main])].push_back(c);
    // The print order names the rows where they were read: none is moved.
    std::vector<std::uint32_t> order;
    order.reserve(current.size() + comparison.size());
    auto listGroup = [&](size_t c, bool& first) {
        printed[c] = true;
        Row& main = comparison[cmpGroups[c].main];
        main.side = 1;
        main.takeOver = first;
        first = false;
        order.push_back(RowList::second(cmpGroups[c].main));
        for (size_t i : cmpGroups[c].specs) {
            comparison[i].side = 1;
            order.push_back(RowList::second(i));
        }
    };
    for (size_t i = 0; i < current.size(); ++i) {
        const bool nodeEnds = i + 1 == current.size() || !sameCodes(current[i + 1], current[i]);
        Row& row = current[i];
        row.side = 0;
        if (row.specOrder == 0)
            row.compared = matchOf[i] >= 0 ? quantityOf(comparison[cmpGroups[size_t(matchOf[i])].main], a) : Value(0);
        order.push_back(RowList::first(i));
        if (!nodeEnds)
            continue;
        bool first = true;
        if (const auto it = groupsOfNode.find(codeHash(row)); it != groupsOfNode.end())
            for (size_t c : it->second)
                if (!printed[c] && comparison[cmpGroups[c].main].code == row.code)
                    listGroup(c, first);
    }

    // The rest: nodes the current project never printed, by code path.
    QHash<QString, int> nodeOrder;
    for (const Node& n : comparisonNodes)
        nodeOrder.insert(QStringList(n.code.begin(), n.code.end()).join(u'|'), n.order);
    std::vector<size_t> rest;
    for (size_t c = 0; c < cmpGroups.size(); ++c) {
        if (printed[c])
            continue;
        const Row& m = comparison[cmpGroups[c].main];
        const int order = nodeOrder.value(codePath(m), 0);
        if ((range.start != 0 && order < range.start) || (range.end != 0 && order > range.end))
            continue;
        rest.push_back(c);
    }
    std::stable_sort(rest.begin(), rest.end(), [&](size_t x, size_t y) {
        const Row& a1 = comparison[cmpGroups[x].main];
        const Row& b1 = comparison[cmpGroups[y].main];
        if (a1.code != b1.code)
            return a1.code < b1.code;
        return a1.order < b1.order;
    });
    bool first = true;
    for (size_t c : rest)
        listGroup(c, first);
    return RowList(std::move(current), std::move(comparison), std::move(order));
}

} // namespace PrintPKamoku
