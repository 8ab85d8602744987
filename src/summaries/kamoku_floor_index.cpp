// The index of the summary per floor or per building type, `科目階鑑`.
#include "summaries/kamoku_index.h"

#include "common/sjis_text.h"

#include <QSet>
#include <algorithm>
#include <optional>
#include <unordered_set>

namespace MKamokuV4 {

using platform::Value;
using summaries::WorkRow;
using namespace summaries;

namespace {

using Codes = std::array<QString, 6>;

// Filler for code positions a node does not use. The ancestor test in markTail relies on it:
// positions below a node's own level have to read exactly "000".
QString z3() { return QStringLiteral("000"); }

// What a layout writes above the cost items of a cut leaf.
enum class Heads {
    None,           // nodes copied only
    InsideAndFloor, // an inside/outside node, and a floor node for interior work
    FloorOnly,      // the cut leaf is the inside/outside node; floor nodes for interior work
    Combined,       // one node per floor (or exterior and miscellaneous key) at one level
};

// The layout of `科目階鑑` for a summary type and arrangement.
struct Layout {
    // layoutOf fills this struct by position, so the order of these fields is part of its
    // contract.
    int type = 0, option = 0;
    int cut = 0;                // deepest level copied from `科目鑑`; 0: every node, nothing built
    Heads heads = Heads::None;
    // Levels count from 1, while Codes counts from 0, hence the "level - 1" in the code that uses
    // them. An ioLevel of 0 goes with Heads::Combined, which has no separate inside/outside node.
    int ioLevel = 0, floorLevel = 0;
    // Codes of levels 1 to headDepth come from the current floor group's path and replace the
    // placeholders that tailOf leaves there. The counters of deeper levels restart with each
    // group.
    int headDepth = 0;          // the levels above the cost-item nodes
    // Empty for type 1 with option 1, where the floor nodes are the lowest ones and no cost item
    // is attached.
    std::vector<int> match;     // levels on which a work combination finds its cost-item node
    std::vector<W> order;       // order of the work combinations
    // Example: {W_K_Shumoku, 1}, {W_K_Kamoku, 2} takes the rows whose two columns equal codes[0]
    // and codes[1] of the cut leaf.
    std::vector<std::pair<W, int>> filter; // work column = cut-leaf code of a level
    // 0 keeps portionFix from marking nodes at all.
    int portionLevel = 0;       // the level of the floor or type codes
};

// Maps a summary type and arrangement to its node structure. The level numbers here, the code
// positions in tailOf and those in combinationsOf describe the same structure and have to be
// changed together.
Layout layoutOf(int type, int option)
{
    Layout l;
    l.type = type;
    l.option = option;
    // Each of these orders starts with W_K_Naigai and W_K_Kai. nodesBelow needs that, because it
    // forms a floor group from neighbouring combinations with the same two values.
    const std::vector<W> byFloor = {W_K_Naigai, W_K_Kai};
    const std::vector<W> byItem = {W_K_Naigai, W_K_Kai, W_K_Kamoku, W_K_Shukei};
    const std::vector<W> byClass = {W_K_Naigai, W_K_Kai, W_K_Kamoku, W_K_Shukei, W_K_Siage};
    const std::vector<std::pair<W, int>> kind = {{W_K_Shumoku, 1}};
    const std::vector<std::pair<W, int>> item = {{W_K_Shumoku, 1}, {W_K_Kamoku, 2}, {W_K_Shukei, 3}};
    // Example of reading a row: type 1, option 0 copies level 1, builds the inside/outside node at
    // level 2 and the floor node at level 3, and puts cost items from level 4 on. A combination
    // finds its cost item by levels 1, 4 and 5, since 2 and 3 are still "000" in the tail.
    if (type == 1 && option == 0)
        l = {1, 0, 1, Heads::InsideAndFloor, 2, 3, 3, {1, 4, 5}, byItem, kind, 3};
    else if (type == 1 && option == 1)
        l = {1, 1, 3, Heads::InsideAndFloor, 4, 5, 5, {}, byFloor, item, 5};
    else if (type == 3 && option == 0)
        l = {3, 0, 1, Heads::Combined, 0, 2, 2, {1, 3, 4, 5}, byClass, kind, 2};
    else if (type == 3 && option == 1)
        l = {3, 1, 3, Heads::Combined, 0, 4, 4, {1, 2, 3, 5}, byFloor, item, 4};
    else if (type == 4 && option == 0)
        l = {4, 0, 1, Heads::InsideAndFloor, 2, 3, 3, {1, 4, 5, 6}, byClass, kind, 3};
    else if (type == 4 && option == 1)
        l = {4, 1, 4, Heads::FloorOnly, 4, 5, 5, {1, 2, 3, 4, 6}, byFloor,
             {{W_K_Shumoku, 1}, {W_K_Kamoku, 2}, {W_K_Shukei, 3}, {W_K_Naigai, 4}}, 5};
    else if (type == 5 && option == 0)
        l = {5, 0, 1, Heads::Combined, 0, 2, 2, {1, 3, 4, 5}, byClass, kind, 2};
    else if (type == 6 && option == 0)
        l = {6, 0, 2, Heads::FloorOnly, 2, 3, 3, {1, 2, 4, 5, 6}, byClass, {{W_K_Shumoku, 1}, {W_K_Naigai, 2}}, 3};
    else if (type == 5)
        l.portionLevel = 2;
    else if (type == 6)
        l.portionLevel = 3;
    // A pair not listed above keeps cut 0, so build copies every source node and adds none. Types
    // 5 and 6 still get a portionLevel then, so that portionFix can mark their nodes.
    return l;
}

// A node of `科目鑑`.
struct Source {
    int level = 0;
    Codes codes;
    int detail = 0, naigai = 0, siage = 0;
    QString name;
    int levelOrder = 0;
};

// A cost-item node below a cut leaf, in the layout.
struct Tail {
    // The level in the new layout, already shifted by tailOf, not the one read from the source.
    int level = 0;
    Codes codes;
    int detail = 0, siage = 0;
    QString name;
    // Valid for the floor group being written; markTail sets it afresh for each group.
    bool marked = false;
    QString siageCode;   // type 5: the finish class of the work combination that uses it
};

// A combination of per-floor keys that the work rows hold below a cut leaf.
struct Combination {
    // Column texts of the work row; a Null column gives an empty string here, so code that must
    // tell the two apart goes back to the row.
    QString io, fl, sy, ka, su, kb, kai;
    int typeKbn = 0;
    // The same values arranged by level for the layout, ready to be compared with Tail::codes
    // position by position.
    Codes codes;
};

// A node of `科目階鑑` as written.
struct Node {
    int level = 0;
    Codes codes;
    // Final only after the leaf pass in KamokuKaiKan_Write and portionFix, which both change
    // detail.
    int detail = 0, naigai = 0, siage = 0;
    QString name;
    int levelOrder = 0;
    int typeKbn = 0;
    bool portion = false;
};

// The columns of a work row that make its per-floor combination.
constexpr W kCombinationCols[] = {W_K_Naigai, W_K_Kai, W_K_Shumoku, W_K_Kamoku, W_K_Shukei, W_K_Siage, W_Kai, W_TypeKbn};

// Whether a value that is not Null reads as `text` (its display text),
// without a copy of a text value.
bool sameText(const Value& v, const QString& text)
{
    return v.isText() ? v.asText() == text : v.toDisplayText() == text;
}

// Identity of a node for duplicate checks. The level is part of it, so equal codes at two levels
// remain two nodes, and U+001F keeps neighbouring codes from running together.
QString nodeKey(int level, const Codes& codes)
{
    QString k = QString::number(level);
    for (const QString& c : codes)
        k += u'\x1f' + c;
    return k;
}

struct BuildingType {
    QString code, nameCode;
    bool portion = false;
};

// Builds the node list in one walk over the sources. It keeps references to the run context and
// the work rows, so both have to outlive it, and the cached row index assumes that the rows do not
// change meanwhile.
class FloorIndex {
public:
    FloorIndex(const RunContext& ctx, const std::vector<WorkRow>& work, const Layout& l,
               std::vector<BuildingType> types)
        : ctx_(ctx), work_(work), l_(l), types_(std::move(types))
    {
    }

    // The sources have to come in output order, parents before children. A copied node is a cut
    // leaf when the next copied node is not deeper. With cut 3 and levels 1, 2, 3, 4, 3, the 4 is
    // skipped and the second 3 shows that the first one is a leaf. A leaf may also lie above the
    // cut level.
    void build(const std::vector<Source>& sources)
    {
        // tailOf searches the full list, including the deeper nodes that the loop below skips.
        sources_ = &sources;
        const Source* prev = nullptr;
        for (const Source& s : sources) {
            // Skipped nodes do not become prev, otherwise a cut leaf would no longer be
            // recognised.
            if (l_.cut > 0 && s.level > l_.cut)
                continue;
            // The subtree of the previous leaf has to be written before the current node, as the
            // order of nodes_ becomes the output order.
            if (prev && l_.cut > 0 && s.level <= prev->level)
                below(*prev);
            // The marks of the source are not carried over; detail is worked out later from the
            // finished list.
            write(s.level, s.codes, 0, 0, 0, s.name, s.levelOrder, 0);
            prev = &s;
        }
        // The last leaf has no successor to trigger it in the loop.
        if (prev && l_.cut > 0)
            below(*prev);
    }

    std::vector<Node>& nodes() { return nodes_; }

private:
    // Appends a node unless one with the same level and codes exists; the first one wins with its
    // name and marks. Callers advance their level counter before the call, so a repeated node
    // still uses up a number.
    void write(int level, const Codes& codes, int detail, int naigai, int siage, const QString& name, int levelOrder,
               int typeKbn)
    {
        ++order_;
        const QString key = nodeKey(level, codes);
        if (written_.contains(key))
            return;
        written_.insert(key);
        nodes_.push_back({level, codes, detail, naigai, siage, func::SjisCutB(name, 24), levelOrder, typeKbn, false});
    }

    // The cost-item nodes of `科目鑑` below a cut leaf, in the layout.
    std::vector<Tail> tailOf(int level, const Codes& a) const
    {
        // Collects the source nodes deeper than the leaf that share its first `level` codes, and
        // rearranges their codes. Positions that belong to the inside/outside and floor levels get
        // "000" until nodesBelow fills them in. Source order is kept, which the numbering there
        // depends on.
        std::vector<Tail> out;
        for (const Source& s : *sources_) {
            if (s.level <= level)
                continue;
            bool under = true;
            for (int k = 0; k < level; ++k)
                under = under && s.codes[static_cast<size_t>(k)] == a[static_cast<size_t>(k)];
            if (!under)
                continue;
            const Codes& c = s.codes;
            Tail t;
            t.detail = s.detail;
            t.siage = s.siage;
            t.name = s.name;
            // One floor level is inserted above the cost items in most layouts, so they move down
            // by one; the cases below override this where it differs.
            t.level = s.level + 1;
            // Type and option as one number: type 3 with option 1 is 31. Pair 11 falls to the
            // default and so has no tail.
            switch (l_.type * 10 + l_.option) {
            // Two levels are inserted here. A source node of level 2 with codes 001, 005 becomes
            // level 4 with 001, 000, 000, 005.
            case 10:
                t.level = s.level + 2;
                t.codes = {a[0], z3(), z3(), c[1], c[2], z3()};
                break;
            case 30:
            case 50:
                t.codes = {a[0], z3(), c[1], c[2], c[3], z3()};
                break;
            case 31:
                t.codes = {a[0], a[1], a[2], z3(), c[3], z3()};
                break;
            case 40:
                // The source's fourth level is left out of this layout, as the inside/outside node
                // now stands above the cost items. The continue goes on with the next source node.
                if (s.level == 4)
                    continue;
                // Source levels 2, 3 and 5 become 4, 5 and 6. The fifth source code moves to the
                // sixth position and the fourth is dropped.
                t.level = s.level == 2 ? 4 : s.level == 3 ? 5 : 6;
                t.codes = {a[0], z3(), z3(), c[1], c[2], c[4]};
                break;
            case 41:
                t.codes = {a[0], a[1], a[2], a[3], z3(), c[4]};
                break;
            case 60:
                t.codes = {a[0], a[1], z3(), c[2], c[3], c[4]};
                break;
            default:
                continue;
            }
            // Six code positions cannot hold a node deeper than level 6.
            if (t.level > 6)
                continue;
            out.push_back(t);
        }
        return out;
    }

    // The distinct per-floor combinations of the work rows below a cut leaf, in order.
    std::vector<Combination> combinationsOf(const Codes& a) const
    {
        auto text = [](const WorkRow& r, W c) { return r[c].isNull() ? QString() : r.text(c); };
        std::vector<std::pair<const WorkRow*, Combination>> found;
        QSet<QString> seen;
        // Built in the same column order and with the same separator as in rowsByFilter, or the
        // lookup would find nothing. Leaf codes 001, 002, 003 under a three-column filter give
        // these texts, each followed by U+001F.
        QString key;
        for (key.resize(0); const auto& [col, level] : l_.filter)
            (key += a[static_cast<size_t>(level - 1)]) += u'\x1f';
        const auto candidates = rowsByFilter().constFind(key);
        // No work below this leaf: without combinations, nodesBelow writes nothing.
        if (candidates == rowsByFilter().cend())
            return {};
        for (const int i : *candidates) {
            const WorkRow& r = work_[static_cast<size_t>(i)];
            bool ok = true;
            // Null is tested first because sameText expects a value that is not Null.
            for (const auto& [col, level] : l_.filter)
                ok = ok && !r[col].isNull() && sameText(r[col], a[static_cast<size_t>(level - 1)]);
            if (!ok)
                continue;
            // The row's key first: most rows repeat a combination already found.
            key.resize(0);   // keeps the buffer for the next row
            for (W c : kCombinationCols) {
                const Value& v = r[c];
                if (v.isNull())
                    key += u'\x1e';
                else if (v.isText())
                    key += v.asText();
                else
                    key += v.toDisplayText();
                key += u'\x1f';
            }
            if (seen.contains(key))
                continue;
            seen.insert(key);
            Combination e{text(r, W_K_Naigai), text(r, W_K_Kai),    text(r, W_K_Shumoku), text(r, W_K_Kamoku),
                          text(r, W_K_Shukei), text(r, W_K_Siage), text(r, W_Kai),       static_cast<int>(r.num(W_TypeKbn)),
                          {}};
            // Puts each value at the position that tailOf uses for the same layout; markTail
            // compares the two arrays directly.
            switch (l_.type * 10 + l_.option) {
            case 10:
                e.codes = {e.sy, e.io, e.fl, e.ka, e.su, z3()};
                break;
            case 11:
                e.codes = {e.sy, e.ka, e.su, e.io, e.fl, z3()};
                break;
            case 30:
                e.codes = {e.sy, e.fl, e.ka, e.su, e.kb, z3()};
                break;
            case 31:
                e.codes = {e.sy, e.ka, e.su, e.fl, e.kb, z3()};
                break;
            case 40:
                e.codes = {e.sy, e.io, e.fl, e.ka, e.su, e.kb};
                break;
            case 41:
                e.codes = {e.sy, e.ka, e.su, e.io, e.fl, e.kb};
                break;
            case 50:
                // The third code is the finish class, or the inside/outside code when the class is
                // "000". With kb "000" and io "002" the combination looks for a cost item under
                // 002.
                e.codes = {e.sy, e.fl, e.kb == u"000" ? e.io : e.kb, e.ka, e.su, z3()};
                break;
            case 60:
                e.codes = {e.sy, e.io, e.fl, e.kb, e.ka, e.su};
                break;
            default:
                break;
            }
            found.emplace_back(&r, e);
        }
        // Null first, as the work table orders them; the other columns break ties.
        std::vector<W> order = l_.order;
        // Adds the columns that the layout's order lacks, so the result depends on the row values
        // and not on the order in which the rows were met.
        for (W c : {W_K_Naigai, W_K_Kai, W_K_Kamoku, W_K_Shukei, W_K_Siage, W_K_Shumoku, W_Kai, W_TypeKbn})
            if (std::find(order.begin(), order.end(), c) == order.end())
                order.push_back(c);
        // Sorting is what makes equal inside/outside and floor values neighbours for nodesBelow.
        // It reads the rows rather than the Combination texts, since those no longer show Null.
        std::stable_sort(found.begin(), found.end(), [&](const auto& x, const auto& y) {
            for (W c : order) {
                const Value& u = (*x.first)[c];
                const Value& v = (*y.first)[c];
                if (u.isNull() != v.isNull())
                    return u.isNull();
                // Text order, not numeric: "002" comes before "010", but an unpadded "10" would
                // come before "2".
                const int d = QString::compare(x.first->text(c), y.first->text(c));
                if (d != 0)
                    return d < 0;
            }
            return false;
        });
        std::vector<Combination> out;
        out.reserve(found.size());
        for (auto& f : found)
            out.push_back(std::move(f.second));
        return out;
    }

    // The work rows by the texts of the filter's columns (each followed by
    // U+001F; a row with a Null filter column is in none), in work order,
    // made at the first cut leaf: a leaf takes the rows of its codes' key
    // instead of testing every work row. When neither the filter's nor the
    // combination's columns are columns a row holds itself, the rows of a
    // line hold the first one's values there: only that one is kept.
    const QHash<QString, std::vector<int>>& rowsByFilter() const
    {
        // Filled on first use from a const method, hence the mutable optional.
        if (!rowsByFilter_) {
            rowsByFilter_.emplace();
            const bool byLine =
                std::none_of(std::begin(kCombinationCols), std::end(kCombinationCols), WorkRow::ownColumn) &&
                std::none_of(l_.filter.begin(), l_.filter.end(), [](const auto& f) { return WorkRow::ownColumn(f.first); });
            std::unordered_set<const WorkRow*> linesMet;
            QString key;
            for (int i = 0; i < static_cast<int>(work_.size()); ++i) {
                const WorkRow& r = work_[static_cast<size_t>(i)];
                // A row without a line is always taken by itself; of the rows sharing a line, the
                // first one stands for all when byLine holds.
                if (const WorkRow* line = byLine ? r.line() : nullptr; line && !linesMet.insert(line).second)
                    continue;
                key.resize(0);
                bool answers = true;
                for (const auto& [col, level] : l_.filter) {
                    Q_UNUSED(level);
                    const Value& v = r[col];
                    if (v.isNull()) {
                        // A Null can equal no leaf code, so the row is left out of the index
                        // altogether.
                        answers = false;
                        break;
                    }
                    (key += v.isText() ? v.asText() : v.toDisplayText()) += u'\x1f';
                }
                // Indexes go in rising order, so each list keeps the order of the work rows.
                if (answers)
                    (*rowsByFilter_)[key].push_back(i);
            }
        }
        return *rowsByFilter_;
    }

    QString insideName(const QString& io) const { return ctx_.names.name(meisho::NameTable::Naigai, io); }

    // The name of the floor node of a combination.
    QString floorName(const Combination& e) const
    {
        // Outside the interior there are no floors, so the node is named after its inside/outside
        // code.
        if (e.io != u"002")
            return insideName(e.io);
        if (e.fl == u"998" && ctx_.opt.kaiTategu == 0)
            return QStringLiteral("内部建具関連");
        if (ctx_.opt.kaibetuSiji != u"2" && e.typeKbn == 0) {
            bool ok = false;
            // The floor code is a position in the floor list counted from 1: "003" takes entry 2.
            // A code that is no number or lies outside the list gives an empty name.
            const int pos = e.fl.toInt(&ok);
            if (!ok || pos < 1 || pos > ctx_.kaiListCode.size())
                return {};
            // Pads a one-character floor code to two, so "1" becomes "1 階"; longer codes stay as
            // they are.
            return ctx_.kaiListCode.at(pos - 1).leftJustified(2, u' ') + QStringLiteral("階");
        }
        // For a building type the match goes by leading number instead of text, and the first
        // matching type in table order supplies the name.
        const long long kai = leadingNumber(e.kai).scaled;
        for (const BuildingType& t : types_)
            if (!t.code.trimmed().isEmpty() && leadingNumber(t.code).scaled == kai)
                return ctx_.names.name(meisho::NameTable::Type, pad3(t.nameCode));
        return {};
    }

    // Asks whether the work has rows of one inside/outside kind under a summary node. It compares
    // levels 1 to 3 itself, because the layout's filter also asks for the fourth code, which such
    // a node does not have.
    bool workHolds(const Codes& a, const QString& io) const
    {
        for (const WorkRow& r : work_)
            if (r.text(W_K_Shumoku) == a[0] && r.text(W_K_Kamoku) == a[1] && r.text(W_K_Shukei) == a[2] &&
                !r[W_K_Naigai].isNull() && r.text(W_K_Naigai) == io)
                return true;
        return false;
    }

    // Everything below one cut leaf.
    void below(const Source& leaf)
    {
        // Numbering within a level starts again under each cut leaf.
        levelCount_.fill(0);
        std::vector<Tail> tail = tailOf(leaf.level, leaf.codes);
        const std::vector<Combination> combos = combinationsOf(leaf.codes);
        if (l_.type == 4 && l_.option == 1 && tail.empty() && combos.empty()) {
            // A summary node without inside/outside nodes: one for each kind
            // the work rows hold, the interior one with its floors.
            bool any = false;
            for (const char16_t* code : {u"001", u"002", u"003"}) {
                const QString io = QString::fromUtf16(code);
                if (!workHolds(leaf.codes, io))
                    continue;
                Codes codes = leaf.codes;
                // Example: leaf 001, 002, 003 gives 001, 002, 003, 002 for the interior, with
                // "000" after it.
                codes[3] = io;
                codes[4] = codes[5] = z3();
                // The interior node leaves the finish mark to the floor nodes below it; the others
                // have no floors and carry it themselves.
                write(4, codes, 0, 0, io == u"002" ? 0 : leaf.siage, insideName(io), ++levelCount_[4], 0);
                any = true;
                if (io == u"002") {
                    // A copy that stands in for the level 4 node just written, so that the
                    // filter's fourth column now finds the interior rows.
                    Source inner = leaf;
                    inner.level = 4;
                    inner.codes = codes;
                    std::vector<Tail> innerTail = tailOf(4, codes);
                    nodesBelow(inner, innerTail, combinationsOf(codes));
                }
            }
            if (any)
                return;
        }
        nodesBelow(leaf, tail, combos);
    }

    // Writes the head nodes and then the used cost items, one group of equal inside/outside and
    // floor values at a time. The combinations have to be sorted by these two first. The tail is
    // shared between groups, and its marks are reset for each.
    void nodesBelow(const Source& leaf, std::vector<Tail>& tail, const std::vector<Combination>& combos)
    {
        // With ioLevel 0 or floorLevel 0 the subtraction wraps to a huge index. The value is then
        // not used, because the branch for that kind of head does not read it.
        const size_t io = static_cast<size_t>(l_.ioLevel - 1), fl = static_cast<size_t>(l_.floorLevel - 1);
        QString prevIo;
        bool first = true;
        for (size_t g = 0; g < combos.size();) {
            size_t end = g;
            while (end < combos.size() && combos[end].io == combos[g].io && combos[end].fl == combos[g].fl)
                ++end;
            const Combination& e = combos[g];
            const bool interior = e.io == u"002";
            Codes path = leaf.codes;
            switch (l_.heads) {
            case Heads::InsideAndFloor: {
                const bool optionOne = l_.type == 1 && l_.option == 1;
                const bool known = e.io == u"001" || interior || e.io == u"003";
                Codes codes = leaf.codes;
                // Clears the leaf's codes from the inside/outside level down, so that the head
                // node holds no deeper code.
                for (size_t k = io; k < 6; ++k)
                    codes[k] = z3();
                codes[io] = e.io;
                // Sorted groups bring all floors of one kind together, so comparing with the
                // previous group is enough to write the node once. In type 1 with option 1 the
                // kinds other than 001, 002 and 003 get no node.
                if ((first || e.io != prevIo) && (!optionOne || known)) {
                    // With option 1 no cost items follow: exterior and miscellaneous nodes are the
                    // detail lines, while for the interior the floor nodes are.
                    const bool detail = optionOne && !interior;
                    write(l_.ioLevel, codes, detail ? 1 : 0, 0, detail ? leaf.siage : 0, insideName(e.io),
                          ++levelCount_[io + 1], e.typeKbn);
                }
                if (interior) {
                    codes[fl] = e.fl;
                    write(l_.floorLevel, codes, optionOne ? 1 : 0, 0, optionOne ? leaf.siage : 0, floorName(e),
                          ++levelCount_[fl + 1], e.typeKbn);
                }
                path[io] = e.io;
                // Cost items outside the interior keep "000" at the floor level and so hang
                // directly below the inside/outside node.
                path[fl] = interior ? e.fl : z3();
                break;
            }
            case Heads::FloorOnly:
                path[fl] = interior ? e.fl : z3();
                // An interior floor without cost items below it takes over the finish mark of the
                // leaf.
                if (interior)
                    write(l_.floorLevel, path, 0, 0, tail.empty() ? leaf.siage : 0, floorName(e),
                          ++levelCount_[fl + 1], e.typeKbn);
                break;
            case Heads::Combined:
                // Floor code and exterior or miscellaneous key share this one level, so there is
                // no test for the interior.
                path[fl] = e.fl;
                for (size_t k = fl + 1; k < 6; ++k)
                    path[k] = z3();
                write(l_.floorLevel, path, tail.empty() ? 1 : 0, 0, tail.empty() ? leaf.siage : 0, floorName(e),
                      ++levelCount_[fl + 1], e.typeKbn);
                break;
            case Heads::None:
                break;
            }
            // Each floor numbers its cost items from 1. With headDepth 3, levels 4 to 6 restart
            // and 1 to 3 count on.
            for (int k = l_.headDepth + 1; k <= 6; ++k)
                levelCount_[static_cast<size_t>(k)] = 0;
            markTail(tail, combos, g, end);
            for (const Tail& t : tail) {
                if (!t.marked)
                    continue;
                Codes codes = t.codes;
                // Example for type 1, option 0: tail 001, 000, 000, 005 under path 001, 002, 003
                // is written as 001, 002, 003, 005.
                for (int k = 0; k < l_.headDepth; ++k)
                    codes[static_cast<size_t>(k)] = path[static_cast<size_t>(k)];
                // A cost item found through its inside/outside code gets the real class here: one
                // kept under 002 whose combination has class "000" is written with "000" at level
                // 3.
                if (l_.type == 5 && !t.siageCode.isNull())
                    codes[2] = t.siageCode;
                // Counting a node restarts the levels below it, so children are numbered from 1
                // under each parent. This needs parents to come before children in the tail.
                const int lo = ++levelCount_[static_cast<size_t>(t.level)];
                for (int k = t.level + 1; k <= 6; ++k)
                    levelCount_[static_cast<size_t>(k)] = 0;
                write(t.level, codes, t.detail, 0, t.siage, t.name, lo, 0);
            }
            prevIo = e.io;
            first = false;
            g = end;
        }
    }

    // Marks the cost-item nodes that the combinations [from, to) use, with
    // their ancestors.
    void markTail(std::vector<Tail>& tail, const std::vector<Combination>& combos, size_t from, size_t to) const
    {
        for (Tail& t : tail) {
            // Marks from the previous floor would otherwise bring its cost items into this one.
            t.marked = false;
            t.siageCode = QString();
        }
        // With no levels to compare, `same` would accept the first tail node for every
        // combination.
        if (l_.match.empty())
            return;
        for (size_t i = from; i < to; ++i) {
            const Combination& e = combos[i];
            auto same = [&](const Tail& t) {
                for (int level : l_.match)
                    if (t.codes[static_cast<size_t>(level - 1)] != e.codes[static_cast<size_t>(level - 1)])
                        return false;
                return true;
            };
            auto hit = std::find_if(tail.begin(), tail.end(), same);
            // Work without a matching cost item adds nothing below the floor, though its head node
            // is already written.
            if (hit == tail.end())
                continue;
            const Tail matched = *hit;
            for (Tail& t : tail) {
                bool ancestor = &t == &*hit;
                // An ancestor agrees with the match down to its own level and has "000" after it.
                // For a match at level 5 with 001, 000, 000, 005, 010, the level 4 node ending in
                // 005, 000 is one, and a node with 006 is not.
                if (!ancestor && t.level < matched.level) {
                    ancestor = true;
                    for (int k = 0; k < 6; ++k) {
                        const QString& c = t.codes[static_cast<size_t>(k)];
                        if (k < t.level ? c != matched.codes[static_cast<size_t>(k)] : c != u"000")
                            ancestor = false;
                    }
                }
                if (!ancestor)
                    continue;
                if (l_.type == 5) {
                    t.siageCode = e.kb;
                    const QString& own = t.codes[2];
                    // These level 3 nodes stand for inside/outside kinds, not finish classes, and
                    // are not written; the cost items below them still are.
                    if (t.level == 3 && (own == u"001" || own == u"002" || own == u"003"))
                        continue;
                }
                t.marked = true;
            }
        }
    }

    const RunContext& ctx_;
    const std::vector<WorkRow>& work_;
    mutable std::optional<QHash<QString, std::vector<int>>> rowsByFilter_;
    Layout l_;
    std::vector<BuildingType> types_;
    const std::vector<Source>* sources_ = nullptr;
    std::vector<Node> nodes_;
    // Node keys already in nodes_, kept over the whole walk so that a repeat under another leaf is
    // found too.
    QSet<QString> written_;
    long long order_ = 0;
    // Seven entries, so that levels 1 to 6 index it directly.
    std::array<int, 7> levelCount_{};
};

// Nodes of the building types summarised by portion: marked, their cost
// items dropped, repeated finish classes dropped; then numbered anew and
// the detail marks set again.
void portionFix(std::vector<Node>& nodes, const Layout& l, const std::vector<BuildingType>& types)
{
    if (l.portionLevel > 0)
        for (const BuildingType& t : types) {
            if (!t.portion)
                continue;
            // Pads the code to the three digits used in the nodes: "2" becomes "002" and "12"
            // becomes "012".
            const QString code = (QStringLiteral("000") + t.code.trimmed()).right(3);
            for (Node& n : nodes)
                if (n.codes[static_cast<size_t>(l.portionLevel - 1)] == code)
                    n.portion = true;
        }
    // With an option other than 0 each marked node goes, the floor node included. Otherwise the
    // cost-item levels go and the floor nodes and finish classes stay.
    auto dropped = [&](const Node& n) {
        if (!n.portion)
            return false;
        if (l.option != 0)
            return true;
        switch (l.type) {
        case 1:
        case 4:
        case 5:
            return n.level == 4 || n.level == 5;
        case 3:
            return n.level == 3 || n.level == 4;
        case 6:
            return n.level == 5 || n.level == 6;
        default:
            return false;
        }
    };
    nodes.erase(std::remove_if(nodes.begin(), nodes.end(), dropped), nodes.end());
    if (l.type == 3 || l.type == 4) {
        const int level = l.type == 3 ? 5 : 6;
        // Positions that identify a finish class once its cost items are gone. In type 3, 001,
        // 003, 010, 020, 002 and 001, 003, 011, 020, 002 differ only in the dropped cost-item
        // codes, so one of them is kept.
        const std::vector<int> keep = l.type == 3 ? std::vector<int>{0, 1, 4, 5} : std::vector<int>{0, 1, 2, 5};
        std::vector<size_t> marked;
        for (size_t i = 0; i < nodes.size(); ++i)
            if (nodes[i].portion && nodes[i].level == level)
                marked.push_back(i);
        // Sorts indexes, not nodes: the repeat with the lowest codes survives, while the output
        // order stays untouched.
        std::stable_sort(marked.begin(), marked.end(),
                         [&](size_t a, size_t b) { return nodes[a].codes < nodes[b].codes; });
        QSet<QString> seen;
        std::vector<bool> drop(nodes.size(), false);
        for (size_t i : marked) {
            QString k;
            for (int c : keep)
                k += nodes[i].codes[static_cast<size_t>(c)] + u'\x1f';
            if (seen.contains(k))
                drop[i] = true;
            seen.insert(k);
        }
        std::vector<Node> kept;
        kept.reserve(nodes.size());
        for (size_t i = 0; i < nodes.size(); ++i)
            if (!drop[i])
                kept.push_back(std::move(nodes[i]));
        nodes = std::move(kept);
    }
    // Level of the last node marked in the current run, or -1 outside a run. A marked portion node
    // starts a run, and nodes that get steadily deeper after it continue it.
    int remembered = -1;
    for (Node& n : nodes) {
        if (n.portion) {
            n.detail = 1;
            remembered = n.level;
        } else if (remembered >= 0 && n.level > remembered) {
            n.detail = 1;
            remembered = n.level;
        } else {
            remembered = -1;
        }
    }
    // Takes the detail mark back from a node that is followed by a deeper one. Levels 1, 2, 3, 2,
    // all marked, end with marks on the 3 and the last 2. The condition also ends the loop at once
    // for an empty list.
    for (size_t i = nodes.size(); i-- > 1;)
        if (nodes[i - 1].detail == 1 && nodes[i].level > nodes[i - 1].level)
            nodes[i - 1].detail = 0;
}

} // namespace

// Rebuilds the whole table: reads the source index and building types, builds the nodes, sets the
// leaf marks, applies the portion rules and inserts the result. The portion step has to follow the
// leaf marks because it corrects them after removing nodes.
void KamokuKaiKan_Write(Connection& db, RunContext& ctx, const std::vector<WorkRow>& work)
{
    db.execute(QStringLiteral("DELETE FROM 科目階鑑"));
    std::vector<Source> sources;
    {
        // The order by output number is required: build recognises leaves and parents by position
        // alone.
        const platform::db::RowArray rows = allRows(
            db, QStringLiteral("SELECT 階層ｺｰﾄﾞ, 集計ｺｰﾄﾞ1, 集計ｺｰﾄﾞ2, 集計ｺｰﾄﾞ3, 集計ｺｰﾄﾞ4, 集計ｺｰﾄﾞ5, 集計ｺｰﾄﾞ6, "
                               "明細区分, 内外集計, 仕上区分集計, 集計名称, 階層別出力順 FROM 科目鑑 ORDER BY 出力順"));
        // Null numbers count as 0.
        auto num = [&](int c, int r) { return rows.at(c, r).isNull() ? 0 : static_cast<int>(rows.at(c, r).toInt()); };
        for (int r = 0; r < rows.rowCount; ++r) {
            Source s;
            s.level = num(0, r);
            for (int k = 0; k < 6; ++k)
                s.codes[static_cast<size_t>(k)] = rows.at(k + 1, r).toDisplayText();
            s.detail = num(7, r);
            s.naigai = num(8, r);
            s.siage = num(9, r);
            s.name = rows.at(10, r).isNull() ? QString() : rows.at(10, r).toDisplayText();
            s.levelOrder = num(11, r);
            sources.push_back(s);
        }
    }
    std::vector<BuildingType> types;
    {
        const platform::db::RowArray rows =
            allRows(db, QStringLiteral("SELECT ﾀｲﾌﾟｺｰﾄﾞ, ﾀｲﾌﾟ名称ｺｰﾄﾞ, 部分別指示 FROM O_建物ﾀｲﾌﾟA4 ORDER BY SEQNO"));
        for (int r = 0; r < rows.rowCount; ++r)
            types.push_back({rows.at(0, r).isNull() ? QString() : rows.at(0, r).toDisplayText(),
                             rows.at(1, r).isNull() ? QString() : rows.at(1, r).toDisplayText(),
                             !rows.at(2, r).isNull() && rows.at(2, r).toInt() == 1});
    }
    const Layout layout = layoutOf(ctx.opt.collectType, ctx.opt.kaiSumType);
    FloorIndex index(ctx, work, layout, types);
    index.build(sources);
    // A reference into the index, so portionFix below changes the list in place.
    std::vector<Node>& nodes = index.nodes();

    // Leaves: a node is one unless the next node lies below it.
    for (size_t i = 0; i < nodes.size(); ++i) {
        bool leaf = true;
        // A deeper successor is a child only if it shares this node's codes down to this node's
        // level. Level 2 with 001, 002 followed by level 4 with 001, 002, 003, 005 is no leaf;
        // followed by 001, 003, 001, 005 it is one.
        if (i + 1 < nodes.size() && nodes[i + 1].level > nodes[i].level) {
            leaf = false;
            for (int k = 0; k < nodes[i].level; ++k)
                if (nodes[i + 1].codes[static_cast<size_t>(k)] != nodes[i].codes[static_cast<size_t>(k)])
                    leaf = true;
        }
        if (leaf)
            nodes[i].detail = 1;
    }
    portionFix(nodes, layout, types);

    std::vector<std::vector<Value>> out;
    out.reserve(nodes.size());
    // Output numbers are given last, so they run from 1 without gaps even after portionFix has
    // removed nodes.
    long long order = 0;
    for (const Node& n : nodes) {
        std::vector<Value> row;
        row.reserve(15);
        // The values have to follow the column list of the bulk insert below, 15 in the same
        // order.
        row.emplace_back(n.level);
        for (const QString& c : n.codes)
            row.emplace_back(c);
        row.emplace_back(n.detail);
        row.emplace_back(n.naigai);
        row.emplace_back(n.siage);
        row.emplace_back(n.name);
        row.emplace_back(++order);
        row.emplace_back(n.levelOrder);
        row.emplace_back(n.typeKbn);
        row.emplace_back(n.portion ? 1 : 0);
        out.push_back(std::move(row));
    }
    // With no nodes the table simply stays empty after the delete above.
    if (!out.empty())
        db.bulkInsert(QStringLiteral("科目階鑑"),
                      {QStringLiteral("階層ｺｰﾄﾞ"), QStringLiteral("集計ｺｰﾄﾞ1"), QStringLiteral("集計ｺｰﾄﾞ2"),
                       QStringLiteral("集計ｺｰﾄﾞ3"), QStringLiteral("集計ｺｰﾄﾞ4"), QStringLiteral("集計ｺｰﾄﾞ5"),
                       QStringLiteral("集計ｺｰﾄﾞ6"), QStringLiteral("明細区分"), QStringLiteral("内外集計"),
                       QStringLiteral("仕上区分集計"), QStringLiteral("集計名称"), QStringLiteral("出力順"),
                       QStringLiteral("階層別出力順"), QStringLiteral("タイプ区分"), QStringLiteral("部分別指示")},
                      out);
}

} // namespace MKamokuV4
