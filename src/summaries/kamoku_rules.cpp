/*
 * Turns the codes of a work row into summary keys and works out its rounded quantities. The cost
 * item and summary code select a node and its split flags; the flags and the summary type then
 * decide which key columns carry a split and which are zeroed. The cache runs both steps once per
 * combination of inputs and copies the finished columns into later rows. The quantity functions
 * work on the scaled integers of Currency, so a half is rounded exactly.
 */
#include "summaries/kamoku_rules.h"

#include "common/runtime_errors.h"
#include "common/sjis_text.h"
#include "summaries/kamoku_index.h"

#include <limits>

namespace Mkamoku {

using platform::Currency;
using platform::Value;
using summaries::pad3;
using namespace summaries;

// The first node whose padded codes match decides, so the order of ctx.nodes matters. Nodes are
// searched from 1, which leaves 0 free to mean no match.
SyukeiFlag GetSyukeiFlag(const RunContext& ctx, const QString& kamoku, const QString& shukei)
{
    const int type = ctx.opt.collectType;
    if (type == 5 || type == 6)
        return {2, 2, 0};
    const QString k = pad3(kamoku), s = pad3(shukei);
    for (int i = 1; i <= ctx.nodeCount(); ++i) {
        const summaries::KamokuNode& n = ctx.nodes[static_cast<size_t>(i)];
        if (n.codes[1] != k || n.codes[2] != s)
            continue;
        switch (type) {
        case 1:
        case 2:
            return {n.naigai, n.siage, i};
        case 3:
        case 4:
            // Under types 3 and 4 a node with a further code at either level forces both splits;
            // otherwise the node's own flags apply.
            if (n.codes[3] != u"000" || n.codes[4] != u"000")
                return {2, 2, i};
            return {n.naigai, n.siage, i};
        default:
            return {0, 0, i};
        }
    }
    return {2, 2, 0};
}

// The two split columns must be filled first, because the 集計_ keys of types 3 to 6 are padded from
// them.
void SetSummaryKeys(const RunContext& ctx, WorkRow& row, const SyukeiFlag& flag, FloorList floors, KeyRules rules)
{
    const int type = ctx.opt.collectType;
    const bool fitting = rules == KeyRules::Fitting;
    if (flag.naigai == 0)
        row[W_NaigaiSum] = QStringLiteral("0");
    else if (fitting)
        row[W_NaigaiSum] = row.text(W_Naigai).trimmed() == u"1" ? QStringLiteral("1") : QStringLiteral("2");
    else
        row[W_NaigaiSum] = row[W_Naigai];
    row[W_SiageSum] = flag.siage != 0 ? Value(row.text(W_SiageKbn)) : Value(QStringLiteral("0"));
    const QString kamoku = pad3(row.text(W_Kamoku));
    const QString shukei = pad3(row.text(W_Shukei));
    row[W_S_Kamoku] = kamoku;
    row[W_S_Shukei] = shukei;
    // Node 0 is read too, when nothing matched or the type is 5 or 6, so ctx.nodes must hold an
    // element there.
    const summaries::KamokuNode& node = ctx.nodes[static_cast<size_t>(flag.node)];
    const bool plain34 = (type == 3 || type == 4) && node.codes[3] == u"000" && node.codes[4] == u"000";
    bool keysSet = true;
    if (type == 1 || type == 2 || plain34) {
        row[W_S_Naigai] = QStringLiteral("000");
        row[W_S_Siage] = QStringLiteral("000");
    } else if (type >= 3 && type <= 6) {
        row[W_S_Naigai] = pad3(row.text(W_NaigaiSum));
        row[W_S_Siage] = pad3(row.text(W_SiageSum));
    } else {
        keysSet = false;
    }
    row[W_S_Kai] = QStringLiteral("000");
    const QString shumoku = MKamokuV4::GetSyumokuCode(ctx, type, kamoku, keysSet ? row.text(W_S_Naigai) : QString(),
                                                      keysSet ? row.text(W_S_Siage) : QString());
    row[W_S_Shumoku] = shumoku;
    row[W_Shumoku] = shumoku.isEmpty() ? QString() : kyotu::SjisMidB(shumoku, 2, 2);
    row[W_K_Shumoku] = shumoku;
    row[W_K_Kamoku] = kamoku;
    row[W_K_Shukei] = shukei;
    if (type < 1 || type > 6)
        return;
    // A fitting with code 0 takes the interior branch below, while its W_Naigai stays as it was.
    const QString naigai = fitting && row.text(W_Naigai).trimmed() == u"0" ? QStringLiteral("002")
                                                                            : pad3(row.text(W_Naigai));
    row[W_K_Naigai] = naigai;
    row[W_K_Siage] = (type == 1 || type == 2 || plain34) ? Value(QStringLiteral("000")) : row[W_S_Siage];
    if (naigai == u"001") {
        row[W_K_Kai] = (type == 3 || type == 5) ? ctx.gaibuKaiKey : QStringLiteral("000");
    } else if (naigai == u"003") {
        row[W_K_Kai] = (type == 3 || type == 5) ? ctx.zatsuKaiKey : QStringLiteral("000");
    } else if (naigai == u"002") {
        const QString kai = row.text(W_Kai);
        // This test comes before the blank check, so even an interior fitting without a floor gets
        // 998.
        if (fitting && ctx.opt.kaiTategu == 0) {
            row[W_K_Kai] = QStringLiteral("998");
        } else if (kai.trimmed().isEmpty()) {
            row[W_K_Kai] = QStringLiteral("000");
        } else if (floors == FloorList::Code) {
            // The key is the floor's position counted from 1: the third code in the list gives
            // "003". A floor not in the list leaves the column untouched.
            const qsizetype i = ctx.kaiListCode.indexOf(kai);
            if (i >= 0)
                row[W_K_Kai] = kyotu::PadZeroLB(QString::number(i + 1), 3);
        } else if (ctx.kaiListType.contains(kai)) {
            row[W_K_Kai] = kai;
        }
    }
}

namespace {
// Must name every column SetSummaryKeys writes: one left out would be filled on a miss but not on
// a hit. The count also has to match Entry::values and both copy loops.
constexpr W kKeyColumns[15] = {W_NaigaiSum, W_SiageSum, W_S_Shumoku, W_S_Kamoku, W_S_Shukei, W_S_Naigai, W_S_Siage,
                               W_S_Kai,     W_K_Shumoku, W_K_Kamoku, W_K_Shukei, W_K_Naigai, W_K_Siage, W_K_Kai,
                               W_Shumoku};
} // namespace

// The key holds nothing of ctx, so a cache is valid only while the options, nodes and floor lists
// stay the same. Columns left unset are stored as the first row had them and copied to later rows.
SyukeiFlag SummaryKeyCache::apply(const RunContext& ctx, WorkRow& row, FloorList floors, KeyRules rules)
{
    // The key in one buffer: a chain of + made a text for every step.
    QString key;
    key.reserve(40);
    for (const W c : {W_Kamoku, W_Shukei, W_Naigai, W_SiageKbn, W_Kai}) {
        const Value& v = row[c];
        if (v.isText())
            key += v.asText();
        else if (!v.isNull())
            key += v.toDisplayText();
        // The separator keeps neighbouring codes apart: "1" then "23" must not meet "12" then "3".
        key += u'\x1f';
    }
    key += floors == FloorList::Code ? u'c' : u't';
    key += rules == KeyRules::Fitting ? u'f' : u'g';
    auto it = entries_.constFind(key);
    if (it == entries_.cend()) {
        Entry e;
        e.flag = GetSyukeiFlag(ctx, row.text(W_Kamoku), row.text(W_Shukei));
        SetSummaryKeys(ctx, row, e.flag, floors, rules);
        for (size_t i = 0; i < 15; ++i)
            e.values[i] = row[kKeyColumns[i]];
        it = entries_.insert(key, e);
        return e.flag;
    }
    for (size_t i = 0; i < 15; ++i)
        row[kKeyColumns[i]] = it->values[i];
    return it->flag;
}

QString DetailKind(int naigaiFlag, const QString& naigai)
{
    if (naigaiFlag == 0)
        return QStringLiteral("3");
    const QString n = naigai.trimmed();
    if (n == u"1")
        return QStringLiteral("1");
    if (n == u"3")
        return QStringLiteral("2");
    return QStringLiteral("0");
}

QString GetSaimokuColName(const QString& kind, const QString& siageKbn, const std::vector<int>& list)
{
    int k = 0;
    if (kind == u"0")
        k = 4;
    else
        k = static_cast<int>(leadingNumber(kind).scaled / Currency::Scale);
    static const char16_t* letters[] = {u"外", u"内", u"雑", u"無"};
    if (k < 1 || k > 4)
        return {};
    const int code = static_cast<int>(leadingNumber(siageKbn).scaled / Currency::Scale);
    // The position counts from 1, and a finish class missing from the list also gets 1. With kind
    // "2" and class 5 in {3, 4, 5}, the result is "細目内３".
    int p = 1;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == code) {
            p = static_cast<int>(i) + 1;
            break;
        }
    if (p > 9)
        return {};
    return QStringLiteral("細目") + QString::fromUtf16(letters[k - 1]) + QChar(u'０' + p);
}

Currency GetLossFactor(const RunContext& ctx, const QString& unit)
{
    for (const auto& [code, rate] : ctx.lossRate)
        if (code == unit)
            return Currency::fromScaled(Currency::Scale) + rate;
    return Currency::fromScaled(Currency::Scale);
}

Currency roundHalfUp(Currency x, int digits)
{
    std::int64_t unit = 1;
    for (int i = digits; i < 4; ++i)
        unit *= 10;
    // Rounding works on the magnitude because integer division truncates. To two decimals, 1.2350
    // is 12350 scaled: (12350 + 50) / 100 * 100 = 12400, and -1.2350 gives -12400.
    const std::int64_t a = x.scaled < 0 ? -x.scaled : x.scaled;
    const std::int64_t r = (a + unit / 2) / unit * unit;
    return Currency::fromScaled(x.scaled < 0 ? -r : r);
}

// Needs at least one factor. For 0.5 × 0.25 to two decimals, p is 12500000 and unit 1000000;
// adding half a unit and dividing gives 13, scaled back to 1300, or 0.13.
Currency RoundedProduct(std::initializer_list<Currency> factors, int digits)
{
    __int128 p = 1, unit = 1; // p is scaled by unit
    for (const Currency f : factors) {
        if (__builtin_mul_overflow(p, static_cast<__int128>(f.scaled), &p))
            throw common::overflow();
        unit *= Currency::Scale;
    }
    for (int i = digits; i < 4; ++i)
        unit *= 10;
    unit /= Currency::Scale; // p / unit counts steps of 10^-digits
    const __int128 abs = p < 0 ? -p : p;
    __int128 r = (abs + unit / 2) / unit;
    for (int i = digits; i < 4; ++i)
        r *= 10;
    if (r > std::numeric_limits<std::int64_t>::max())
        throw common::overflow();
    return Currency::fromScaled(static_cast<std::int64_t>(p < 0 ? -r : r));
}

// A zero q or c counts as not given: without c the quantity stands alone, and without q the summed
// v is used. Outside kind 8, f is ignored and v is returned unrounded.
Currency ConvertedQuantity(int dataKind, Currency q, Currency c, Currency v, Currency f)
{
    if (dataKind == 8) {
        if (q.scaled != 0 && c.scaled != 0)
            return RoundedProduct({f, RoundedProduct({c, q}, 4)}, 4);
        if (q.scaled != 0)
            return RoundedProduct({f, q}, 4);
        return RoundedProduct({f, v}, 4);
    }
    if (q.scaled != 0 && c.scaled != 0)
        return RoundedProduct({c, q}, 2);
    if (q.scaled != 0)
        return roundHalfUp(q, 2);
    return v;
}

} // namespace Mkamoku
