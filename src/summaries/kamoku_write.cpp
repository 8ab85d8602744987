#include "summaries/kamoku_write.h"

#include "platform/error.h"
#include "summaries/kamoku_rules.h"

#include <QHash>
#include <algorithm>
#include <charconv>
#include <map>

namespace Mkamoku {

using platform::Currency;
using platform::Value;
using namespace summaries;

namespace {

// The columns that make a group, and the stamp's columns.
constexpr W kGroupCols[] = {W_NaigaiSum, W_SiageSum, W_Kbn1, W_Kbn2, W_Saimoku, W_SaimokuTM,
                            W_SaimokuEda, W_ListCode, W_SaimokuKikaku, W_HyoEda};
constexpr W kStampCols[] = {W_Shumoku, W_Kamoku, W_Shukei, W_NaigaiSum, W_SiageSum, W_Kbn1,
                            W_Kbn2, W_Saimoku, W_SaimokuTM, W_SaimokuEda, W_ListCode, W_SaimokuKikaku};

// Appends the text of a value that is not Null, as toDisplayText() gives
// it, without making a text of its own for texts and whole numbers.
void appendText(QString& k, const Value& v)
{
    if (v.type() == Value::Type::Text) {
        k += v.asText();
    } else if (v.type() == Value::Type::Int) {
        char buf[24];
        const auto end = std::to_chars(buf, buf + sizeof buf, v.asInt()).ptr;
        k += QLatin1StringView(buf, end - buf);
    } else {
        k += v.toDisplayText();
    }
}

QString keyOf(const WorkRow& r, const W* cols, size_t n)
{
    QString k;
    k.reserve(static_cast<qsizetype>(n) * 16); // the usual codes fit: one allocation a key
    Value made;
    for (size_t i = 0; i < n; ++i) {
        const Value& v = r.ref(cols[i], made);
        if (v.isNull())
            k += u'\x1e';
        else
            appendText(k, v);
        k += u'\x1f';
    }
    return k;
}

// keyOf of a row, and what the rows of one key share when the detail
// number is the only column among them that a row of a line holds itself
// (the stamp and group columns): the rows of one line with one number share
// its key, so a caller that keeps what it found for a line makes the key
// once a line.
class LineKeys {
public:
    LineKeys(const W* cols, size_t n)
        : cols_(cols), n_(n), shared_(std::all_of(cols, cols + n, [](W c) {
              return c == W_SaimokuTM || !WorkRow::ownColumn(c);
          }))
    {
    }
    QString make(const WorkRow& r) const { return keyOf(r, cols_, n_); }

    // What rows of one key share: their line and detail number. False for
    // a row whose key is its own.
    using Key = std::pair<const WorkRow*, std::pair<std::uint8_t, std::int64_t>>;
    bool lineKey(const WorkRow& r, Key& key) const
    {
        key = {nullptr, {}};
        if (shared_)
            key.first = r.lineWithOwn(W_SaimokuTM, key.second);
        return key.first != nullptr;
    }
    struct KeyHash {
        size_t operator()(const Key& k) const
        {
            return qHashMulti(0, k.first, k.second.first, k.second.second);
        }
    };

private:
    const W* cols_;
    size_t n_;
    bool shared_;
};

// The place given to the rows of a line (their list or group), found by
// the line's key in one array of open slots, a power of two in number and
// at most half full: a map of nodes took a block of its own for every line
// and was looked up for nearly every work row.
template <class Key, class Hash>
class PlaceOfLine {
public:
    // The place kept for `key`, null where none is.
    const int* find(const Key& key) const
    {
        if (slots_.empty())
            return nullptr;
        const Slot& s = slots_[slotOf(key)];
        return s.used ? &s.place : nullptr;
    }
    // Keeps `place` for `key` (a key kept already keeps its place).
    void emplace(const Key& key, int place)
    {
        if (2 * (count_ + 1) > slots_.size()) {
            std::vector<Slot> old(std::max<size_t>(16, 2 * slots_.size()));
            old.swap(slots_);
            for (const Slot& e : old)
                if (e.used)
                    slots_[slotOf(e.key)] = e;
        }
        Slot& s = slots_[slotOf(key)];
        if (s.used)
            return;
        s = {key, place, true};
        ++count_;
    }

private:
    struct Slot {
        Key key{};
        int place = 0;
        bool used = false;
    };
    // The slot of `key`, or the free slot where it would go.
    size_t slotOf(const Key& key) const
    {
        const size_t mask = slots_.size() - 1;
        size_t at = Hash{}(key) & mask;
        while (slots_[at].used && !(slots_[at].key == key))
            at = (at + 1) & mask;
        return at;
    }
    std::vector<Slot> slots_;
    size_t count_ = 0;
};

struct LineHash {
    size_t operator()(const WorkRow* line) const { return qHash(line); }
};

// A value of an order column with what its comparison asks of it worked
// out once: sorting a node's groups compared the same values many times,
// and a text's number was parsed again at every comparison.
struct OrderCell {
    Value v;   // a copy: a row's own columns are read as copies
    bool null = false, numeric = false;
    bool outOfRange = false;   // a number beyond the fixed-point range: compared, it fails as before
    Currency number;
    explicit OrderCell(const Value& value) : v(value), null(value.isNull())
    {
        if (null || !value.isNumeric())
            return;
        numeric = true;
        try {
            number = value.toCurrency();
        } catch (const platform::Error&) {
            outOfRange = true;
        }
    }
};

// Ascending order of one column: Null first, numbers as numbers, texts as texts.
int compareCells(const OrderCell& a, const OrderCell& b)
{
    if (a.null || b.null)
        return (a.null ? 0 : 1) - (b.null ? 0 : 1);
    if (a.numeric && b.numeric) {
        const Currency x = a.outOfRange ? a.v.toCurrency() : a.number;
        const Currency y = b.outOfRange ? b.v.toCurrency() : b.number;
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    if (a.v.isText() && b.v.isText())
        return QString::compare(a.v.asText(), b.v.asText());
    return QString::compare(a.v.toDisplayText(), b.v.toDisplayText());
}

QString blanks(int n)
{
    return QString(n, u' ');
}

} // namespace

std::vector<LeafNode> ReadLeaves(Connection& db, const QString& table)
{
    std::vector<LeafNode> leaves;
    const bool floors = table != u"科目鑑";
    const platform::db::RowArray rows = summaries::allRows(
        db, QStringLiteral("SELECT 集計ｺｰﾄﾞ1, 集計ｺｰﾄﾞ2, 集計ｺｰﾄﾞ3, 集計ｺｰﾄﾞ4, 集計ｺｰﾄﾞ5, 集計ｺｰﾄﾞ6%1 FROM %2 "
                           "WHERE 明細区分 = 1 ORDER BY 出力順")
                .arg(floors ? QStringLiteral(", 部分別指示") : QString(),
                     floors ? QStringLiteral("科目階鑑") : QStringLiteral("科目鑑")));
    for (int r = 0; r < rows.rowCount; ++r) {
        LeafNode n;
        for (int k = 0; k < 6; ++k)
            n.codes[static_cast<size_t>(k)] = rows.at(k, r).toDisplayText();
        n.portion = floors && !rows.at(6, r).isNull() && rows.at(6, r).toInt() == 1;
        leaves.push_back(n);
    }
    return leaves;
}

const QStringList& summaryColumns()
{
    static const QStringList cols = nameList({
        u"集計ｺｰﾄﾞ1", u"集計ｺｰﾄﾞ2", u"集計ｺｰﾄﾞ3", u"集計ｺｰﾄﾞ4", u"集計ｺｰﾄﾞ5", u"集計ｺｰﾄﾞ6", u"出力順",
        u"データ種別コード", u"種目ｺｰﾄﾞ", u"科目ｺｰﾄﾞ", u"集計ｺｰﾄﾞ", u"仕上区分ｺｰﾄﾞ", u"内外区分ｺｰﾄﾞ",
        u"仕上区分ｺｰﾄﾞ集計用", u"内外区分ｺｰﾄﾞ集計用", u"階ｺｰﾄﾞ", u"細目", u"細目建具木材", u"細目枝番",
        u"細目規格出力順", u"仕上ﾘｽﾄｺｰﾄﾞ", u"場所ｺｰﾄﾞ", u"場所名称", u"部位ｺｰﾄﾞ", u"部位名称", u"材料ｺｰﾄﾞ",
        u"仕上名称", u"規格ｺｰﾄﾞ", u"規格名称", u"単位ｺｰﾄﾞ", u"単位名称", u"建具記号", u"建具寸法前", u"建具寸法後",
        u"数量", u"変換係数", u"変換後数量", u"数量２", u"変換係数２", u"変換後数量２", u"SEQ", u"移動ﾃﾞｰﾀﾌﾗｸﾞ",
        u"改行数", u"単価", u"備考", u"仕上表部位ｺｰﾄﾞ", u"仕上表仕上ｺｰﾄﾞ", u"仕上表枝番", u"リンクキー１",
        u"リンクキー２", u"大部位ｺｰﾄﾞ", u"大部位名称", u"タイプ区分", u"合成フラグ", u"結合フラグ"});
    return cols;
}

namespace {

// One level condition of a node filter: the work column and the node level
// (1 to 6) it must equal; `alt` a second column that may hold the code instead.
struct Cond {
    W col;
    int level;
    W alt = W_Count;
};

std::vector<Cond> floorFilter(int type, int arrangement, bool portion)
{
    if (type == 2)
        type = 1;
    if (arrangement != 0 && arrangement != 1)
        return {};
    const bool a0 = arrangement == 0;
    switch (type) {
    case 1:
        if (a0)
            return portion ? std::vector<Cond>{{W_K_Shumoku, 1}, {W_K_Naigai, 2}, {W_K_Kai, 3}}
                           : std::vector<Cond>{{W_K_Shumoku, 1}, {W_K_Naigai, 2}, {W_K_Kai, 3}, {W_K_Kamoku, 4},
                                               {W_K_Shukei, 5}};
        return {{W_K_Shumoku, 1}, {W_K_Kamoku, 2}, {W_K_Shukei, 3}, {W_K_Naigai, 4}, {W_K_Kai, 5}};
    case 3:
        if (a0)
            return portion ? std::vector<Cond>{{W_K_Shumoku, 1}, {W_K_Kai, 2}, {W_K_Siage, 5}}
                           : std::vector<Cond>{{W_K_Shumoku, 1}, {W_K_Kai, 2}, {W_K_Kamoku, 3}, {W_K_Shukei, 4},
                                               {W_K_Siage, 5}};
        return {{W_K_Shumoku, 1}, {W_K_Kamoku, 2}, {W_K_Shukei, 3}, {W_K_Kai, 4}, {W_K_Siage, 5}};
    case 4:
        if (a0)
            return portion ? std::vector<Cond>{{W_K_Shumoku, 1}, {W_K_Naigai, 2}, {W_K_Kai, 3}, {W_K_Siage, 6}}
                           : std::vector<Cond>{{W_K_Shumoku, 1}, {W_K_Naigai, 2}, {W_K_Kai, 3}, {W_K_Kamoku, 4},
                                               {W_K_Shukei, 5}, {W_K_Siage, 6}};
        return {{W_K_Shumoku, 1}, {W_K_Kamoku, 2}, {W_K_Shukei, 3}, {W_K_Naigai, 4}, {W_K_Kai, 5}, {W_K_Siage, 6}};
    case 5:
        return portion ? std::vector<Cond>{{W_K_Shumoku, 1}, {W_K_Kai, 2}, {W_K_Siage, 3}}
                       : std::vector<Cond>{{W_K_Shumoku, 1}, {W_K_Kai, 2}, {W_K_Siage, 3}, {W_K_Kamoku, 4},
                                           {W_K_Shukei, 5}};
    case 6:
        return portion ? std::vector<Cond>{{W_K_Shumoku, 1}, {W_K_Naigai, 2}, {W_K_Kai, 3}, {W_K_Siage, 4}}
                       : std::vector<Cond>{{W_K_Shumoku, 1}, {W_K_Naigai, 2}, {W_K_Kai, 3}, {W_K_Siage, 4},
                                           {W_K_Kamoku, 5}, {W_K_Shukei, 6}};
    default:
        return {};
    }
}

std::vector<Cond> costItemFilter(int type)
{
    switch (type) {
    case 1:
    case 2:
        return {{W_S_Shumoku, 1}, {W_S_Kamoku, 2}, {W_S_Shukei, 3}};
    case 3:
        return {{W_S_Shumoku, 1}, {W_S_Kamoku, 2}, {W_S_Shukei, 3}, {W_S_Naigai, 4, W_S_Siage}};
    case 4:
        return {{W_S_Shumoku, 1}, {W_S_Kamoku, 2}, {W_S_Shukei, 3}, {W_S_Naigai, 4}, {W_S_Siage, 5}};
    case 5:
        return {{W_S_Shumoku, 1}, {W_S_Naigai, 2, W_S_Siage}, {W_S_Kamoku, 3}, {W_S_Shukei, 4}};
    case 6:
        return {{W_S_Shumoku, 1}, {W_S_Naigai, 2}, {W_S_Siage, 3}, {W_S_Kamoku, 4}, {W_S_Shukei, 5}};
    default:
        return {};
    }
}

// The codes a work row answers for at one filter level: the column's text,
// and its alternative column's when there is one (a Null column answers
// nothing).
QStringList levelCodes(const WorkRow& r, const Cond& c)
{
    QStringList codes;
    if (!r[c.col].isNull())
        codes << r.text(c.col);
    if (c.alt != W_Count && !r[c.alt].isNull()) {
        const QString a = r.text(c.alt);
        if (!codes.contains(a))
            codes << a;
    }
    return codes;
}

// The work rows a node filter takes, found by the node's codes: every row is
// filed once under each combination of the codes it answers for, so a node
// looks its rows up instead of testing every row of its kind. The rows of a
// key stay in work order.
class FilterIndex {
public:
    FilterIndex(const std::vector<WorkRow>& work, const std::vector<Cond>& conds) : conds_(conds)
    {
        const bool single = std::all_of(conds.begin(), conds.end(), [](const Cond& c) { return c.alt == W_Count; });
        // The rows of one line share the key when no level is a column a
        // row holds itself: it is made once a line.
        const bool byLine =
            std::none_of(conds.begin(), conds.end(), [](const Cond& c) { return WorkRow::ownColumn(c.col); });
        PlaceOfLine<const WorkRow*, LineHash> slotOfLine;
        const WorkRow* lastLine = nullptr;
        int lastSlot = -1;
        QString key;
        for (int i = 0; !conds.empty() && i < static_cast<int>(work.size()); ++i) {
            const WorkRow& r = work[static_cast<size_t>(i)];
            if (single) {
                // One code a level: one key, or none when a level is Null.
                const WorkRow* line = byLine ? r.line() : nullptr;
                if (line && line == lastLine) {
                    // The rows of a line mostly follow one another: no lookup for them.
                    if (lastSlot >= 0)
                        slots_[static_cast<size_t>(lastSlot)].push_back(i);
                    continue;
                }
                if (line) {
                    if (const int* known = slotOfLine.find(line)) {
                        lastLine = line;
                        lastSlot = *known;
                        if (*known >= 0)
                            slots_[static_cast<size_t>(*known)].push_back(i);
                        continue;
                    }
                }
                key.resize(0);
                bool answers = true;
                Value made;
                for (const Cond& c : conds) {
                    const Value& v = r.ref(c.col, made);
                    if (v.isNull()) {
                        answers = false;
                        break;
                    }
                    appendText(key, v);
                    key += u'\x1f';
                }
                const int slot = answers ? slotOf(key) : -1;
                if (line) {
                    slotOfLine.emplace(line, slot);
                    lastLine = line;
                    lastSlot = slot;
                }
                if (slot >= 0)
                    slots_[static_cast<size_t>(slot)].push_back(i);
                continue;
            }
            QStringList keys = {QString()};
            for (const Cond& c : conds) {
                const QStringList codes = levelCodes(r, c);
                QStringList next;
                for (const QString& k : keys)
                    for (const QString& code : codes)
                        next << k + code + u'\x1f';
                keys = next;
            }
            for (const QString& k : keys)
                slots_[static_cast<size_t>(slotOf(k))].push_back(i);
        }
    }
    bool empty() const { return conds_.empty(); }
    const std::vector<int>* rowsOf(const std::array<QString, 6>& codes) const
    {
        QString key;
        for (const Cond& c : conds_)
            key += codes[static_cast<size_t>(c.level - 1)] + u'\x1f';
        const auto it = slotByKey_.constFind(key);
        return it == slotByKey_.cend() ? nullptr : &slots_[static_cast<size_t>(*it)];
    }

private:
    // The slot of a key's rows, a new one for a new key.
    int slotOf(const QString& key)
    {
        auto it = slotByKey_.constFind(key);
        if (it == slotByKey_.cend()) {
            it = slotByKey_.insert(key, static_cast<int>(slots_.size()));
            slots_.emplace_back();
        }
        return *it;
    }

    std::vector<Cond> conds_;
    QHash<QString, int> slotByKey_;
    std::vector<std::vector<int>> slots_;   // the rows of each key, in work order
};

constexpr W kPortionGroupCols[] = {W_NaigaiSum, W_SiageSum, W_Kbn1,   W_Kbn2,     W_DaiBuiCode, W_HyoBui,
                                   W_HyoSiage,  W_HyoEda,   W_Saimoku, W_SaimokuTM, W_SaimokuEda};
constexpr W kCostItemOrder[] = {W_NaigaiSum, W_SiageSum,  W_Saimoku,      W_SaimokuTM,
                                W_SaimokuEda, W_ListCode, W_SaimokuKikaku, W_HyoEda};
constexpr W kPortionOrder[] = {W_DaiBuiCode, W_HyoBui, W_HyoSiage, W_HyoEda, W_Saimoku, W_SaimokuTM, W_SaimokuEda};
constexpr W kDetailOrder[] = {W_NaigaiSum, W_SiageSum,   W_ListCode,      W_Saimoku,
                              W_SaimokuTM, W_SaimokuEda, W_SaimokuKikaku, W_HyoEda};
constexpr W kSeqOrder[] = {W_Seq, W_HyoEda};

// How one write chooses, groups, orders and fills its rows.
struct WriteRules {
    int target = 1;                 // 1 the cost-item summary, 2 per floor or type
    int type = 1, arrangement = 0;
    FloorWriteOrder floorOrder;
};

// Rows of the target for the leaves; with `stamp` (the same rows as `work`)
// the contributing work rows get the output number of their summary row.
// With `written`, the rows go to it in parts as they are made and none is
// returned: held whole, the rows of a large project (some 1.8 kB each) stood
// on top of the work rows at the summary step's peak.
std::vector<std::vector<Value>> writeRows(const RunContext& ctx, const std::vector<LeafNode>& leaves,
                                          const std::vector<WorkRow>& work, std::vector<WorkRow>* stamp,
                                          const WriteRules& rules,
                                          const std::function<void(const SummaryRows&)>* written = nullptr)
{
    constexpr size_t kPart = 2000;
    std::vector<std::vector<Value>> out;
    const auto handOver = [&](size_t atLeast) {
        if (written && !out.empty() && out.size() >= atLeast) {
            (*written)(out);
            out.clear();
        }
    };
    const bool floors = rules.target == 2;

    // Work rows by stamp key, and by the codes of each node filter in use.
    QHash<QString, int> stampSlot;
    std::vector<std::vector<int>> stampRows;   // the rows of each stamp key, in work order
    LineKeys stampKey(kStampCols, std::size(kStampCols));
    LineKeys groupKey(kGroupCols, std::size(kGroupCols));
    LineKeys portionGroupKey(kPortionGroupCols, std::size(kPortionGroupCols));
    if (stamp) {
        // A row that shares its line key with the row before it shares its
        // stamp key: it joins that row's list without making the key. A
        // line's key is made once: the line keeps its list's place while
        // the lists are made.
        PlaceOfLine<LineKeys::Key, LineKeys::KeyHash> slotOfLine;
        LineKeys::Key lastKey{nullptr, {}};
        int lastSlot = -1;
        for (int i = 0; i < static_cast<int>(work.size()); ++i) {
            const WorkRow& r = work[static_cast<size_t>(i)];
            LineKeys::Key lineKey;
            const bool shared = stampKey.lineKey(r, lineKey);
            if (shared && lastSlot >= 0 && lineKey == lastKey) {
                stampRows[static_cast<size_t>(lastSlot)].push_back(i);
                continue;
            }
            int slot = -1;
            if (const int* known = shared ? slotOfLine.find(lineKey) : nullptr) {
                slot = *known;
            } else {
                const QString key = stampKey.make(r);
                auto it = stampSlot.constFind(key);
                if (it == stampSlot.cend()) {
                    QString kept = key;
                    kept.squeeze();
                    it = stampSlot.insert(kept, static_cast<int>(stampRows.size()));
                    stampRows.emplace_back();
                }
                slot = *it;
                if (shared)
                    slotOfLine.emplace(lineKey, slot);
            }
            stampRows[static_cast<size_t>(slot)].push_back(i);
            lastKey = lineKey;
            lastSlot = shared ? slot : -1;
        }
    }
    std::map<bool, FilterIndex> indexes;

    long long s = 0;
    QString prevKey;
    bool hasPrev = false;
    for (const LeafNode& node : leaves) {
        const bool portion = floors && node.portion;
        auto idx = indexes.find(portion);
        if (idx == indexes.end()) {
            const std::vector<Cond> conds =
                floors ? floorFilter(rules.type, rules.arrangement, portion) : costItemFilter(rules.type);
            idx = indexes.emplace(portion, FilterIndex(work, conds)).first;
        }
        if (idx->second.empty())
            continue;
        // The node's groups: first row, summed quantities.
        struct Group {
            int first;
            Currency qty, conv, qty2, conv2;
            int cells = 0;   // its first order cell
        };
        std::vector<Group> groups;
        QHash<QString, int> groupOf;
        // The group of the rows of one key found once for them.
        PlaceOfLine<LineKeys::Key, LineKeys::KeyHash> groupOfLine;
        LineKeys& keys = portion ? portionGroupKey : groupKey;
        const std::vector<int>* taken = idx->second.rowsOf(node.codes);
        if (!taken)
            continue;
        // The rows of a line with one detail number mostly follow one
        // another: such a row takes the group of the row before it without
        // a lookup. A line's key is made once for the node: the line keeps
        // its group.
        LineKeys::Key lastLineKey{nullptr, {}};
        int lastGroup = -1;
        for (int i : *taken) {
            const WorkRow& r = work[static_cast<size_t>(i)];
            LineKeys::Key lineKey;
            const bool shared = keys.lineKey(r, lineKey);
            int gi;
            if (shared && lastGroup >= 0 && lineKey == lastLineKey) {
                gi = lastGroup;
            } else if (const int* known = shared ? groupOfLine.find(lineKey) : nullptr) {
                gi = *known;
            } else {
                const QString k = keys.make(r);
                auto g = groupOf.constFind(k);
                if (g == groupOf.cend()) {
                    gi = static_cast<int>(groups.size());
                    groupOf.insert(k, gi);
                    groups.push_back({i, {}, {}, {}, {}, 0});
                } else {
                    gi = *g;
                }
                if (shared)
                    groupOfLine.emplace(lineKey, gi);
            }
            lastLineKey = lineKey;
            lastGroup = shared ? gi : -1;
            Group& grp = groups[static_cast<size_t>(gi)];
            grp.qty = grp.qty + r.cur(W_Qty);
            grp.conv = grp.conv + r.cur(W_ConvQty);
            grp.qty2 = grp.qty2 + r.cur(W_Qty2);
            grp.conv2 = grp.conv2 + r.cur(W_ConvQty2);
        }
        if (groups.empty())
            continue;
        const W* order = kCostItemOrder;
        size_t orderSize = std::size(kCostItemOrder);
        if (portion) {
            order = kPortionOrder;
            orderSize = std::size(kPortionOrder);
        } else if (floors && !rules.floorOrder.version401) {
            if (rules.floorOrder.detailOrder) {
                order = kDetailOrder;
                orderSize = std::size(kDetailOrder);
            } else {
                order = kSeqOrder;
                orderSize = std::size(kSeqOrder);
            }
        }
        // Sorted through the groups' order cells, made once a group.
        std::vector<OrderCell> cells;
        cells.reserve(groups.size() * orderSize);
        for (Group& g : groups) {
            const WorkRow& x = work[static_cast<size_t>(g.first)];
            g.cells = static_cast<int>(cells.size());
            for (size_t i = 0; i < orderSize; ++i)
                cells.emplace_back(x[order[i]]);
        }
        std::stable_sort(groups.begin(), groups.end(), [&](const Group& a, const Group& b) {
            const OrderCell* x = cells.data() + a.cells;
            const OrderCell* y = cells.data() + b.cells;
            for (size_t i = 0; i < orderSize; ++i) {
                const int d = compareCells(x[i], y[i]);
                if (d != 0)
                    return d < 0;
            }
            return false;
        });

        long long c = 0, b = 0, p = 0;
        for (const Group& g : groups) {
            const WorkRow& f = work[static_cast<size_t>(g.first)];
            const long long ketsugo = f.num(W_Ketsugo);
            const long long kikakuOrder = f.num(W_SaimokuKikaku);
            QString key;
            for (const QString& code : node.codes)
                key += code + u'\x1f';
            key += f.text(W_NaigaiSum) + u'\x1f' + f.text(W_SiageSum) + u'\x1f' + f.text(W_Saimoku);
            if (kikakuOrder == 0 && (!hasPrev || key != prevKey) && ketsugo != 2)
                ++s;
            ++c;
            const long long sign = ketsugo == 2 ? -1 : 1;
            if (p == s)
                b += kikakuOrder == 0 ? 1 : 0;
            else
                b = 1;
            const int kind = static_cast<int>(f.num(W_DataKind));
            const Currency factor = f.cur(W_Factor);
            const Currency conv = ConvertedQuantity(kind, g.qty, factor, g.conv, GetLossFactor(ctx, f.text(W_TaniCode)));

            std::vector<Value> row;
            row.reserve(static_cast<size_t>(summaryColumns().size()));
            for (const QString& code : node.codes)
                row.emplace_back(code);
            row.emplace_back(sign * c);
            for (W col : {W_DataKind, W_Shumoku, W_Kamoku, W_Shukei, W_SiageKbn, W_Naigai, W_SiageSum, W_NaigaiSum,
                          W_Kai, W_Saimoku, W_SaimokuTM})
                row.push_back(f[col]);
            row.emplace_back(b);
            row.push_back(f[W_SaimokuKikaku]);
            const size_t headEnd = row.size();
            for (W col : {W_ListCode, W_BashoCode, W_BashoName, W_BuiCode, W_BuiName, W_ZairyoCode, W_SiageName,
                          W_KikakuCode, W_KikakuName, W_TaniCode, W_TaniName, W_TateguKigo, W_SunpoMae, W_SunpoAto})
                row.push_back(f[col]);
            row.emplace_back(g.qty);
            row.push_back(f[W_Factor]);
            row.emplace_back(conv);
            row.emplace_back(g.qty2);
            row.push_back(f[W_Factor2]);
            row.emplace_back(floors ? g.conv2 : conv);
            row.emplace_back(s);
            row.emplace_back(QStringLiteral(" "));
            row.emplace_back(f.num(W_Kaigyo));
            row.emplace_back(f.cur(W_Price));
            for (W col : {W_Biko, W_HyoBui, W_HyoSiage, W_HyoEda, W_Link1, W_Link2, W_DaiBuiCode, W_DaiBuiName,
                          W_TypeKbn, W_Gosei, W_Ketsugo})
                row.push_back(f[col]);
            out.push_back(row);
            handOver(kPart);

            if (ketsugo != 2) {
                prevKey = key;
                hasPrev = true;
                p = s;
            }
            // Stamp the work rows of the group with the output number.
            if (stamp) {
                auto stamped = stampSlot.constFind(stampKey.make(f));
                if (stamped != stampSlot.cend())
                    for (int i : stampRows[static_cast<size_t>(*stamped)]) {
                        WorkRow& w = (*stamp)[static_cast<size_t>(i)];
                        if (w.num(W_Seq) == 0)
                            w[W_Seq] = c;
                    }
            }
            // Further specification lines, up to the first blank one.
            for (int k = 0; k < 49; ++k) {
                const QString code = k < static_cast<int>(f.extraCodes().size()) ? f.extraCodes()[static_cast<size_t>(k)] : QString();
                const QString name = k < static_cast<int>(f.extraNames().size()) ? f.extraNames()[static_cast<size_t>(k)] : QString();
                if (code.trimmed().isEmpty() && name.trimmed().isEmpty())
                    break;
                ++c;
                std::vector<Value> spec(row.begin(), row.begin() + static_cast<long>(headEnd));
                spec[6] = sign * c;
                spec[headEnd - 1] = k + 1;
                spec.push_back(f[W_ListCode]);
                spec.emplace_back(blanks(3));
                spec.emplace_back(blanks(24));
                spec.emplace_back(blanks(3));
                spec.emplace_back(blanks(24));
                spec.emplace_back(blanks(6));
                spec.emplace_back(blanks(64));
                spec.emplace_back(code);
                spec.emplace_back(name);
                spec.emplace_back(blanks(1));
                spec.emplace_back(blanks(4));
                spec.emplace_back(blanks(8));
                spec.emplace_back(blanks(15));
                spec.emplace_back(blanks(15));
                for (int z = 0; z < 6; ++z)
                    spec.emplace_back(Currency{});
                spec.emplace_back(s);
                spec.emplace_back(QStringLiteral(" "));
                spec.emplace_back(f.num(W_Kaigyo));
                spec.emplace_back(Currency{});
                spec.emplace_back(blanks(20));
                spec.emplace_back(blanks(3));
                spec.emplace_back(blanks(10));
                spec.emplace_back(0);
                spec.emplace_back(0);
                spec.emplace_back(0);
                spec.emplace_back(blanks(3));
                spec.emplace_back(blanks(40));
                spec.push_back(Value::null());
                spec.push_back(f[W_Gosei]);
                spec.push_back(f[W_Ketsugo]);
                out.push_back(std::move(spec));
                handOver(kPart);
            }
        }
    }
    handOver(1);
    return out;
}

} // namespace

void KamokuSum_Write(const RunContext& ctx, const std::vector<LeafNode>& leaves, std::vector<WorkRow>& work,
                     const std::function<void(const SummaryRows&)>& written)
{
    WriteRules rules;
    rules.target = 1;
    rules.type = ctx.opt.collectType;
    writeRows(ctx, leaves, work, &work, rules, &written);
}

FloorWriteOrder ReadFloorWriteOrder(Connection& work)
{
    FloorWriteOrder o;
    auto ver = work.query(QStringLiteral("SELECT 運用メジャー, 運用マイナ, 運用リビジョン FROM バージョン"));
    if (!ver->eof()) {
        auto n = [&](int i) { return ver->value(i).isNull() ? 0LL : ver->value(i).toInt(); };
        o.version401 = n(0) == 4 && n(1) == 0 && n(2) == 1;
    }
    ver.reset();
    bool setting = false, priority = false;
    auto opt = work.query(QStringLiteral("SELECT 細目設定 FROM オプション"));
    if (!opt->eof() && !opt->value(0).isNull())
        setting = opt->value(0).toInt() / 1000 == 1;
    opt.reset();
    auto v3 = work.query(QStringLiteral("SELECT V3_Opt_4 FROM オプションＶ３"));
    if (!v3->eof() && !v3->value(0).isNull())
        priority = v3->value(0).toInt() == 1;
    o.detailOrder = setting && priority;
    return o;
}

std::vector<std::vector<Value>> KamokuKaiSum_Write(const RunContext& ctx, const std::vector<LeafNode>& leaves,
                                                   const std::vector<WorkRow>& work, const FloorWriteOrder& order)
{
    WriteRules rules;
    rules.target = 2;
    rules.type = ctx.opt.collectType;
    rules.arrangement = ctx.opt.kaiSumType;
    rules.floorOrder = order;
    return writeRows(ctx, leaves, work, nullptr, rules);
}

} // namespace Mkamoku
