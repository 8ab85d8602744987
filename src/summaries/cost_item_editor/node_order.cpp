/*
 * Keeps the cost item outline as a flat, ordered list of nodes, where a node's sub-tree is simply
 * the run of deeper nodes that follows it. load() fills the list and the summary type from the
 * project database, expanding each stored row into one node per code. move() shifts a node with
 * its sub-tree past a sibling, and relabel() then rebuilds the numbered texts, since these depend
 * on the order. save() has outlineRows() fold the list back into rows and replaces the table with
 * them.
 */
#include "summaries/cost_item_editor/node_order.h"

#include "common/sjis_text.h"
#include "platform/db/transaction.h"
#include "platform/messages.h"

#include <QHash>

namespace summaries::cost_item_editor {

using platform::Value;
namespace mb = platform::mb;

namespace {

// Null and empty values both give an empty string, which toInt() turns into 0, so callers need no
// null check of their own.
QString txt(const Value& v) { return v.isNull() || v.isEmpty() ? QString() : v.toDisplayText(); }

// Numbering mark of the n-th node at a level, n counting from 1: Ⅱ. then 2. then B. then b. then
// ②. for n = 2. Past the end of a level's series the mark is empty and the node shows its name
// alone; plain numbers at level 2 have no such end.
QString label(int level, int n)
{
    static const char16_t* roman[] = {u"Ⅰ", u"Ⅱ", u"Ⅲ", u"Ⅳ", u"Ⅴ", u"Ⅵ", u"Ⅶ", u"Ⅷ", u"Ⅸ", u"Ⅹ"};
    switch (level) {
    case 1: return n >= 1 && n <= 10 ? QString::fromUtf16(roman[n - 1]) + u'.' : QString();
    case 2: return QString::number(n) + u'.';
    case 3: return n >= 1 && n <= 26 ? QString(QChar(u'A' + n - 1)) + u'.' : QString();
    case 4: return n >= 1 && n <= 26 ? QString(QChar(u'a' + n - 1)) + u'.' : QString();
    default: return n >= 1 && n <= 20 ? QString(QChar(char16_t(0x2460 + n - 1))) + u'.' : QString();
    }
}

// A code as the outline stores it: leading zeros as blanks, three characters.
QString stored(const QString& code)
{
    QString t = code.trimmed();
    int i = 0;
    // Stops before the last character, so "010" becomes "10" and "000" becomes "0". The latter is
    // then cleared and stored as blanks, which load() takes as no code at that level.
    while (i < t.size() - 1 && t[i] == u'0')
        ++i;
    t = t.mid(i);
    if (t == u"0")
        t.clear();
    return kyotu::PadSpaceLB(t, 3);
}

// Flags that load() left empty go back to the database as NULL rather than 0.
Value numberOrNull(const QString& s) { return s.isEmpty() ? Value::null() : Value(s.toInt()); }

// The kind of name a level of the outline shows by the summary type; none
// for a level the type does not have. 内外 or 区分 gives 内外, the name then
// taken from 区分 when 内外 has none.
std::optional<meisho::NameTable> levelKind(int type, int level)
{
    using T = meisho::NameTable;
    static const std::array<std::optional<T>, 5> plain{T::Shumoku, T::Kamoku, T::Shukei, std::nullopt, std::nullopt},
        three{T::Shumoku, T::Kamoku, T::Shukei, T::Naigai, std::nullopt}, four{T::Shumoku, T::Kamoku, T::Shukei, T::Naigai, T::Kubun},
        five{T::Shumoku, T::Naigai, T::Kamoku, T::Shukei, std::nullopt}, six{T::Shumoku, T::Naigai, T::Kubun, T::Kamoku, T::Shukei};
    // The tables are indexed by level - 1, so this check has to come before the switch.
    if (level < 1 || level > 5)
        return std::nullopt;
    switch (type) {
    case 1:
    case 2: return plain[size_t(level - 1)];
    case 3: return three[size_t(level - 1)];
    case 4: return four[size_t(level - 1)];
    case 5: return five[size_t(level - 1)];
    case 6: return six[size_t(level - 1)];
    default: return std::nullopt;
    }
}

bool combinedLevel(int type, int level) { return (type == 3 && level == 4) || (type == 5 && level == 2); }

QString kindName(const EditorHost& names, int type, int level, const QString& code)
{
    const auto kind = levelKind(type, level);
    if (!kind)
        return {};
    // Outline codes come trimmed and may have lost their zeros, so they are padded back for the
    // lookup: "1" becomes "01" for Shumoku and "001" for the other kinds.
    const QString c = kyotu::PadZeroLB(code.trimmed(), *kind == meisho::NameTable::Shumoku ? 2 : 3);
    const QString n = names.nodeName(*kind, c);
    if (n.trimmed().isEmpty() && combinedLevel(type, level))
        return names.nodeName(meisho::NameTable::Kubun, c);
    return n;
}

} // namespace

void NodeOrder::load(Connection& project, const EditorHost* nameSource)
{
    nodes_.clear();
    if (auto rs = project.query(QStringLiteral("SELECT V4_Opt_科目別集計ﾀｲﾌﾟ FROM オプションＶ４")); !rs->eof())
        type_ = txt(rs->value(0)).toInt();
    if (type_ == 0)
        return;
    // The names of the tree's nodes by their path of codes.
    QHash<QString, QString> names;
    for (auto rs = project.query(QStringLiteral("SELECT 集計ｺｰﾄﾞ1, 集計ｺｰﾄﾞ2, 集計ｺｰﾄﾞ3, 集計ｺｰﾄﾞ4, 集計ｺｰﾄﾞ5, 集計名称 FROM 科目鑑"));
         !rs->eof(); rs->moveNext()) {
        // Codes are joined as numbers so that differently padded forms match: 001, 002, 000 gives
        // "1/2/", the same key that "1" and "2" from the outline give below. A code that is not a
        // number is kept as it stands.
        QString path;
        for (int i = 0; i < 5; ++i)
            if (txt(rs->value(i)) != u"000")
                path += txt(rs->value(i)).toInt() == 0 ? txt(rs->value(i)) + u'/' : QString::number(txt(rs->value(i)).toInt()) + u'/';
        names.insert(path, txt(rs->value(5)).trimmed());
    }
    // Codes in force at levels 1 to 5; slot 0 is unused. It lives across rows because a row holds
    // only the codes that change: after 1, 2, 3 a row with just 4 at level 3 means the path
    // "1/2/4/".
    std::array<QString, 6> path;
    for (auto rs = project.query(QStringLiteral("SELECT 集計ｺｰﾄﾞ1, 集計ｺｰﾄﾞ2, 集計ｺｰﾄﾞ3, 集計ｺｰﾄﾞ4, 集計ｺｰﾄﾞ5, 内外集計, 仕上区分集計, "
                                                "明細区分 FROM O_概要３ ORDER BY 区分, 連番"));
         !rs->eof(); rs->moveNext()) {
        int deepest = 0;
        for (int l = 1; l <= 5; ++l)
            if (!txt(rs->value(l - 1)).trimmed().isEmpty())
                deepest = l;
        for (int l = 1; l <= 5; ++l) {
            const QString code = txt(rs->value(l - 1)).trimmed();
            if (code.isEmpty())
                continue;
            OrderNode n;
            n.code = code;
            n.level = l;
            path[size_t(l)] = code;
            // A new code at this level ends the branch below it, so deeper codes of the former
            // branch must not leak into later keys.
            for (int k = l + 1; k <= 5; ++k)
                path[size_t(k)].clear();
            QString key;
            for (int k = 1; k <= l; ++k)
                if (!path[size_t(k)].isEmpty())
                    key += (path[size_t(k)].toInt() == 0 ? path[size_t(k)] : QString::number(path[size_t(k)].toInt())) + u'/';
            if (levelKind(type_, l)) {
                // The project's own name wins; the host is asked only when that is missing or
                // blank, and only if one was given.
                n.name = names.value(key);
                if (n.name.isEmpty() && nameSource)
                    n.name = kindName(*nameSource, type_, l, code).trimmed();
            }
            // The row's flags belong to its deepest code, and nodes above it keep theirs empty.
            // Types 1 and 2 read 内外集計 and 仕上区分集計 from the row; other types use a fixed 0 at level
            // 1 and empty below.
            if (l == deepest) {
                const bool plain = type_ == 1 || type_ == 2;
                n.naigai = plain ? QString::number(txt(rs->value(5)).toInt()) : (l == 1 ? QStringLiteral("0") : QString());
                n.siage = plain ? QString::number(txt(rs->value(6)).toInt()) : (l == 1 ? QStringLiteral("0") : QString());
                n.meisai = QString::number(txt(rs->value(7)).toInt());
            }
            nodes_.push_back(n);
        }
    }
    relabel();
}

// Counts nodes per level in list order and restarts the deeper counters at each node, so levels 1,
// 2, 2, 1, 2 are numbered Ⅰ, 1, 2, Ⅱ, 1. Nodes at a level the type does not have get an empty text
// and leave the counters alone. The indent is four spaces per level below the first.
void NodeOrder::relabel()
{
    std::array<int, 6> counter{};
    for (OrderNode& n : nodes_) {
        const int l = n.level;
        if (!levelKind(type_, l)) {
            n.text.clear();
            continue;
        }
        ++counter[size_t(l)];
        for (int k = l + 1; k <= 5; ++k)
            counter[size_t(k)] = 0;
        n.text = QString(4 * (l - 1), u' ') + label(l, counter[size_t(l)]) + n.name;
    }
}

// Moves a node and its sub-tree one sibling up when dir is negative, otherwise down. A refusal
// leaves the list and movedTo untouched; on success movedTo, if given, receives the node's new
// index.
std::optional<Refusal> NodeOrder::move(int row, int dir, int* movedTo)
{
    const int n = int(nodes_.size());
    if (row < 0 || row >= n)
        return Refusal{QStringLiteral("先頭明細は移動できません。"), mb::Critical};
    const int v = nodes_[size_t(row)].level;
    auto blockEnd = [&](int from) { // one past the node's sub-tree
        int e = from + 1;
        while (e < n && nodes_[size_t(e)].level > v)
            ++e;
        return e;
    };
    int target = -1;
    if (dir < 0) {
        if (row == 0)
            return Refusal{QStringLiteral("先頭明細は移動できません。"), mb::Critical};
        // Deeper nodes passed on the way belong to the previous sibling's sub-tree. A shallower
        // one is the parent, so there is no sibling before this node.
        for (int i = row - 1; i >= 0; --i) {
            if (nodes_[size_t(i)].level == v) {
                target = i;
                break;
            }
            if (nodes_[size_t(i)].level < v)
                break;
        }
        if (target < 0)
            return Refusal{QStringLiteral("同一階層の先頭明細は移動できません。"), mb::Critical};
    } else {
        if (row == n - 1)
            return Refusal{QStringLiteral("最終明細は移動できません。"), mb::Critical};
        // The node after the sub-tree is either the next sibling or a shallower node, and the
        // latter means this one is last under its parent.
        const int next = blockEnd(row);
        if (next >= n || nodes_[size_t(next)].level != v)
            return Refusal{QStringLiteral("同一階層の最終明細は移動できません。"), mb::Critical};
        target = next;
    }
    const int end = blockEnd(row);
    std::vector<OrderNode> block(nodes_.begin() + row, nodes_.begin() + end);
    nodes_.erase(nodes_.begin() + row, nodes_.begin() + end);
    // Going up, the sibling lies before the removed block, so its index still holds after the
    // erase.
    int at = target;
    if (dir > 0) {
        // After the next sibling's sub-tree, in the shortened list.
        at = target - int(block.size()) + 1;
        while (at < int(nodes_.size()) && nodes_[size_t(at)].level > v)
            ++at;
    }
    nodes_.insert(nodes_.begin() + at, block.begin(), block.end());
    relabel();
    if (movedTo)
        *movedTo = at;
    return std::nullopt;
}

// Reverses the expansion done by load(): a row goes on while levels deepen and ends when one does
// not. Levels 1, 2, 3, 3, 2 give three rows, with codes at 1-2-3, at 3 alone and at 2 alone.
std::vector<std::array<QString, 8>> NodeOrder::outlineRows() const
{
    std::vector<std::array<QString, 8>> out;
    std::array<QString, 8> cur;
    bool any = false;
    int prevLevel = 0;
    for (const OrderNode& n : nodes_) {
        if (any && n.level <= prevLevel) {
            out.push_back(cur);
            cur = {};
        }
        cur[size_t(n.level - 1)] = n.code;
        // Each deeper node overwrites the flags, so the row ends up with those of its deepest
        // node, the one load() gave them to.
        cur[5] = n.naigai;
        cur[6] = n.siage;
        cur[7] = n.meisai;
        prevLevel = n.level;
        any = true;
    }
    if (any)
        out.push_back(cur);
    return out;
}

// Rewrites the whole table, so an empty list leaves it empty. All rows share one 区分 and are
// numbered from 1 in 連番, which is the order load() reads them back in.
void NodeOrder::save(Connection& project) const
{
    const auto rows = outlineRows();
    platform::db::inLockedTransaction(project, QStringLiteral("O_概要３"), [&] {
        project.execute(QStringLiteral("DELETE FROM O_概要３"));
        int seq = 0;
        for (const auto& r : rows) {
            ++seq;
            project.execute(QStringLiteral("INSERT INTO O_概要３ (区分, 連番, 集計ｺｰﾄﾞ1, 集計ｺｰﾄﾞ2, 集計ｺｰﾄﾞ3, 集計ｺｰﾄﾞ4, 集計ｺｰﾄﾞ5, "
                                           "内外集計, 仕上区分集計, 明細区分, SEQNO) VALUES ('A2', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                            {Value(seq), Value(stored(r[0])), Value(stored(r[1])), Value(stored(r[2])), Value(stored(r[3])),
                             Value(stored(r[4])), numberOrNull(r[5]), numberOrNull(r[6]), numberOrNull(r[7]), Value(seq)});
        }
    });
}

} // namespace summaries::cost_item_editor
