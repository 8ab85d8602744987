/*
 * Lays out the level kinds of the older hierarchy and turns the paths of その他ワーク into the nodes of
 * その他鑑. The layout follows from the ten switches alone and goes back to the caller; the node build
 * does not read it. KagMake works from whatever その他ワーク holds, so the step that refills that table
 * has to run first, as in otherKagamiMain. Nodes and leaf marks are worked out in memory before
 * the output table is emptied.
 */
#include "export/by_room/older_tree.h"

#include "app/workfile.h"
#include "common/code_text.h"
#include "common/sjis_text.h"
#include "platform/db/transaction.h"

#include <QStringList>
#include <algorithm>
#include <cstdint>
#include <set>
#include <tuple>
#include <vector>

namespace makeOtherKagami {

namespace {

using platform::Value;
using platform::db::Connection;

constexpr int kLevels = 8;
constexpr int kTracks = 10;
constexpr int kNameBytes = 24;

// Writes cells down one track: the first at (level, track), each next one
// level lower; `level` ends at the last cell written.
struct TrackWriter {
    LayerLayout& out;
    int track = 0;
    int level = 0;
    bool started = false;

    void at(int lv, const char* code)
    {
        level = lv;
        put(code);
    }
    void next(const char* code)
    {
        ++level;
        put(code);
    }
    void put(const char* code)
    {
        // The layouts built below stay inside the table: they use at most tracks 0 to 6, and the
        // longest interior chain, with switches 0, 4 and 5 on and 6 off, runs from NASHKO at level
        // 2 to UCWAME at level 7.
        if (level < 0 || level >= kLevels || track < 0 || track >= kTracks)
            return; // beyond the table: nothing is kept
        out.cells[size_t(level)][size_t(track)] = QString::fromLatin1(code);
        // Follows the last write, not the deepest one, so a shorter track written later lowers it.
        out.depth = level + 1;
    }
};

// An opening track with code `code` at level `lv` of track w.track; with the
// type split a second track follows for the type openings.
void olderTreeOpeningTrack(TrackWriter& w, const char* code, int lv, bool typeSplit)
{
    w.at(lv, code);
    if (typeSplit) {
        w.next("IPPAN");
        w.next("TACABE");
        w.next("UCWAME");
        // The track stays advanced on return, so the caller's next ++track lands on a free one.
        // TYPEBE stands beside IPPAN: with lv 2 both are at level 3.
        ++w.track;
        w.at(lv + 1, "TYPEBE");
        w.next("TYBEKU");
        w.next("TACABE");
        w.next("UCWAME");
    } else {
        w.next("TACABE");
        w.next("UCWAME");
    }
}

// The codes of a node as they are kept: level 1 in 3 bytes, the others in 4.
QString olderTreeCode(const QString& stored, int level)
{
    const QString spaced = kyotu::LZeroToSpace(stored).toText();
    return kyotu::PadSpaceLB(spaced, level == 1 ? 3 : 4);
}

struct OlderTreePath {
    int depth = 0;
    int type = 0;
    std::array<QString, kLevels> codes;
};

using OlderTreeKey = std::tuple<int, int, std::array<QString, kLevels>>;

} // namespace

LayerLayout KagLayout_Set(const OutFlags& f)
{
    LayerLayout out;
    TrackWriter w{out};
    w.at(0, "SHMOKU");
    // Level of GASHKO and NASHKO. With all switches 0 the last track written is NAKABU, TACABE,
    // UCWAME at levels 2 to 4, which leaves depth at 5.
    int base = 1;
    if (f[0]) {
        w.at(1, "SHKUBU");
        base = 2;
    }
    // Exterior.
    w.at(base, "GASHKO");
    if (f[1])
        w.next("GACABE");
    if (f[2])
        w.next("HEYABE");
    if (f[3])
        w.next("KAMOKU");
    w.next("UCWAME");
    if (!f[8]) {
        ++w.track;
        olderTreeOpeningTrack(w, "GAKABU", base + 1, f[9] != 0);
    }
    // Interior.
    ++w.track;
    w.at(base, "NASHKO");
    w.next(f[6] ? "KYYUBU" : "NACABE");
    if (f[4]) {
        if (!f[6])
            w.next("SHKOJI");
        w.next("HEYABE");
    }
    if (f[5])
        w.next("KAMOKU");
    w.next("UCWAME");
    if (f[6]) {
        ++w.track;
        w.at(base + 1, "SEYUBU");
        w.next("TYBEKU");
        if (f[4])
            w.next("HEYABE");
        if (f[7])
            w.next("KAMOKU");
        w.next("UCWAME");
    }
    if (!f[8]) {
        ++w.track;
        olderTreeOpeningTrack(w, "NAKABU", base + 1, f[9] != 0);
    } else {
        ++w.track;
        // KAKOBU takes the base level itself, so GAKABU hangs below it on the same track, while
        // NAKABU starts on a further track at the same level as GAKABU.
        w.at(base, "KAKOBU");
        olderTreeOpeningTrack(w, "GAKABU", base + 1, f[9] != 0);
        ++w.track;
        olderTreeOpeningTrack(w, "NAKABU", base + 1, f[9] != 0);
    }
    return out;
}

void KagMake(Connection& work)
{
    struct Node {
        int level, type;
        std::array<QString, kLevels> codes;
        QString name;
        int visit, perLevel;
    };
    std::vector<Node> nodes;
    std::set<OlderTreeKey> placed;
    std::vector<OlderTreePath> paths;
    {
        QStringList cols{QStringLiteral("階層数"), QStringLiteral("階層ﾀｲﾌﾟ"), QStringLiteral("集計名称")};
        for (int n = 1; n <= kLevels; ++n)
            cols << QStringLiteral("集計ｺｰﾄﾞ%1").arg(n);
        auto rs = work.query(QStringLiteral("SELECT ") + cols.join(QStringLiteral(", ")) + QStringLiteral(" FROM その他ワーク ORDER BY 連番"));
        std::array<QString, kLevels> codes;
        int visit = 0;
        std::array<int, kLevels + 1> perLevel{};
        for (; !rs->eof(); rs->moveNext()) {
            // Keeps rs->value(2 + k) within columns 3 to 10. A count of 0 gives no node, yet the
            // row still enters the leaf test as a path.
            const int depth = int(std::clamp<std::int64_t>(rs->value(0).toInt(), 0, kLevels));
            const int type = int(rs->value(1).toInt());
            const QString name = rs->value(2).toDisplayText();
            for (int k = 1; k <= depth; ++k) {
                codes[size_t(k - 1)] = olderTreeCode(rs->value(2 + k).toDisplayText(), k);
                // Clears what the previous row left, so that the key of level k holds only codes 1
                // to k and equal beginnings of different rows meet in one node.
                for (int d = k + 1; d <= kLevels; ++d)
                    codes[size_t(d - 1)] = QString(4, u' ');
                // Level 8 is named by the kind of its codes, which the layout
                // leaves unnamed: the node gets no name.
                const QString levelName = k < kLevels ? kyotu::RTrim(name) : QString();
                // Repeated visits count too: rows A/B and A/C give A visit 1, B 2 and C 4, the 3
                // going to the second pass over A. That pass also sets the count of level 2 back
                // to 0, so B and C both get per-level number 1.
                ++visit;
                ++perLevel[size_t(k)];
                for (int d = k + 1; d <= kLevels; ++d)
                    perLevel[size_t(d)] = 0;
                // The first visit fixes name and numbers, so an ancestor met first through a
                // deeper row takes that row's name.
                if (placed.insert({k, type, codes}).second)
                    nodes.push_back({k, type, codes, func::SjisCutB(levelName, kNameBytes), visit, perLevel[size_t(k)]});
            }
            paths.push_back({depth, type, codes});
        }
    }
    // The leaves: a path whose successor does not go on from it.
    std::set<OlderTreeKey> leaves;
    for (size_t i = 0; i < paths.size(); ++i) {
        const OlderTreePath& p = paths[i];
        bool inner = false;
        if (i + 1 < paths.size()) {
            const OlderTreePath& n = paths[i + 1];
            // Rows A, A/B, A/C make A inner and the other two leaves, since A/C is no deeper than
            // A/B. The last path has no successor and is a leaf.
            inner = p.type == n.type && p.depth < n.depth
                    && std::equal(p.codes.begin(), p.codes.begin() + p.depth, n.codes.begin());
        }
        if (!inner)
            leaves.insert({p.depth, p.type, p.codes});
    }
    platform::db::inLockedTransaction(work, QStringLiteral("その他鑑"), [&] {
        work.execute(QStringLiteral("DELETE FROM その他鑑"));
        QStringList cols{QStringLiteral("階層ｺｰﾄﾞ"), QStringLiteral("階層ﾀｲﾌﾟ")};
        for (int n = 1; n <= kLevels; ++n)
            cols << QStringLiteral("集計ｺｰﾄﾞ%1").arg(n);
        cols << QStringLiteral("明細区分") << QStringLiteral("内外集計") << QStringLiteral("仕上区分集計") << QStringLiteral("集計名称")
             << QStringLiteral("出力順") << QStringLiteral("階層別出力順") << QStringLiteral("タイプ区分");
        QStringList marks;
        for (qsizetype i = 0; i < cols.size(); ++i)
            marks << QStringLiteral("?");
        const QString sql = QStringLiteral("INSERT INTO その他鑑 (") + cols.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (")
                            + marks.join(QStringLiteral(", ")) + QStringLiteral(")");
        for (const Node& n : nodes) {
            // The values must keep the order of cols: level, type, eight codes, then seven more.
            std::vector<Value> v{n.level, n.type};
            for (const QString& c : n.codes)
                v.emplace_back(c);
            const bool leaf = leaves.count({n.level, n.type, n.codes}) > 0;
            v.insert(v.end(), {Value(leaf ? 1 : 0), Value(0), Value(0), Value(n.name), Value(n.visit), Value(n.perLevel), Value(0)});
            work.execute(sql, v);
        }
    });
}

OutFlags OutFlags_Of(const QString& patternChecks)
{
    OutFlags f{};
    // Places count from 0: "0100100010" sets switches 1, 4 and 8. Places past the end of a short
    // text stay 0.
    for (size_t i = 0; i < f.size(); ++i)
        f[i] = qsizetype(i) < patternChecks.size() && patternChecks[qsizetype(i)] == u'1' ? 1 : 0;
    return f;
}

LayerLayout KagPrepare(Connection& work, const OutFlags& flags)
{
    LayerLayout layout = KagLayout_Set(flags);
    makeOtherLayerData::otherLayerMain(work, flags);
    return layout;
}

LayerLayout otherKagamiMain(Connection& work, const OutFlags& flags)
{
    LayerLayout layout;
    // KagMake asks for a transaction of its own inside this one; the outer one ties the refill of
    // その他ワーク to the rebuild of その他鑑.
    platform::db::inLockedTransaction(work, QStringLiteral("その他ワーク"), [&] {
        layout = KagPrepare(work, flags);
        KagMake(work);
    });
    return layout;
}

LayerLayout otherKagamiMain(const QString& path, const OutFlags& flags)
{
    auto work = Connection::open(app::JetSettings(path));
    LayerLayout layout = otherKagamiMain(*work, flags);
    work->close();
    return layout;
}

} // namespace makeOtherKagami
