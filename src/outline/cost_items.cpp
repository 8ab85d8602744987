/*
 * Extends the outline of cost summary lines with the combinations of codes that the take-off
 * tables use. CreateA2Data drives it: settings, sources and the stored grid are read, Build works
 * purely in memory, and the result is saved together with names for the new codes. Within Build,
 * CombKey and GridKeyRead bring sources and grid lines to one Record form, five levels of code
 * plus flags, so that CombMerge and GridKeyReduce can compare them as text. GridRebuild then turns
 * the records back into lines that show just the codes that change. A Line keeps its codes in
 * cells 0, 2, 4, 6 and 8, its flags in 10 and 11, and the detail class and sequence number in 12
 * and 13.
 */
#include "outline/cost_items.h"

#include "app/name_kinds.h"
#include "app/options.h"
#include "common/code_text.h"
#include "common/sjis_text.h"
#include "outline/outline_text.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "platform/textfold.h"

#include <QSet>

#include <algorithm>
#include <map>

namespace modCreateA2Data {

using platform::Value;

namespace {

const QString kBlank3 = QStringLiteral("   ");
// A control character that ends each code in a joined key, so that "1" followed by "23" can't
// equal "12" followed by "3".
const QChar kSep(0x1f);

QString stored(const Value& v) { return v.isNull() || v.isEmpty() ? QString() : v.toDisplayText(); }

// Leading zeros as blanks, right-aligned in three characters.
QString codeForm(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return kBlank3;
    const QString z = kyotu::LZeroToSpace(t).toText();
    // A short code is padded on the left, so "5" becomes two blanks and "5". Equal widths make
    // plain text comparison put " 9" before "10" once both are padded. Longer codes are left
    // whole.
    return z.size() < 3 ? QString(3 - z.size(), QLatin1Char(' ')) + z : z;
}

// Pads to three characters but doesn't cut: a text of four characters comes back unchanged.
QString right3(const QString& t) { return t.size() < 3 ? QString(3 - t.size(), QLatin1Char(' ')) + t : t; }

// Reads digits up to the first other character: "12A" gives 12, while "A1", a blank and "0" all
// give 0. Callers therefore treat 0 as no number.
int leadingNumber(const QString& t)
{
    int n = 0;
    bool any = false;
    for (QChar c : t.trimmed()) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            break;
        n = n * 10 + (c.unicode() - '0');
        any = true;
    }
    return any ? n : 0;
}

// How many code levels a summary type uses (the work type counted).
int levelsOf(int type) { return type == 4 || type == 6 ? 5 : type == 3 || type == 5 ? 4 : 3; }

// The range is half open and counts from 0: (0, 5) takes all five codes, (1, 5) leaves out the
// work type, and (0, k) is the path down to level k.
QString joinKey(const Record& r, int from, int to)
{
    QString k;
    for (int i = from; i < to; ++i) {
        k += r[size_t(i)];
        k += kSep;
    }
    return k;
}

// The shown form of a side in its sorting form ("100" → "1").
QString shownSide(const QString& code)
{
    const QString t = code.trimmed();
    if (t == QLatin1String("100") || t == QLatin1String("200") || t == QLatin1String("300"))
        return t.left(1);
    return t;
}

// The shown form of a side-or-class code in its sorting form: a side as
// above, a class 1011..4999 without its thousands.
QString shownSideOrClass(const QString& code)
{
    const QString t = shownSide(code);
    bool ok = false;
    const int n = t.toInt(&ok);
    // The remainder must be at least 11, so "2015" becomes "15" but "2005" stays as it is. A side
    // such as "200" has already been shortened to "2" and falls outside the range.
    if (ok && n >= 1011 && n <= 4999 && n % 1000 >= 11)
        return QString::number(n % 1000);
    return t;
}

// The record's code at level `k` (0-based) as compared at level `level`.
QString matchCode(int type, const Record& r, int k, int level)
{
    // For the combined side-or-class level just the last digits count, so class 11 matches whether
    // it is stored as "1011" or "4011". Whether two or three digits are compared depends on the
    // level of the comparison, so both keys must be made for the same level.
    const QString& c = r[size_t(k)];
    if (type == 3 && k == 3)
        return level == 5 ? c.right(2) : c.right(3);
    if (type == 5 && k == 1)
        return level == 2 || level == 5 ? c.right(2) : c.right(3);
    return c;
}

QString matchKey(int type, const Record& r, int level)
{
    QString k;
    for (int i = 0; i < level; ++i) {
        k += matchCode(type, r, i, level);
        k += kSep;
    }
    return k;
}

// Returns the deepest level that has a code, from 1 to 5, even if a level above it is blank, and 0
// for a record without codes.
int levelOf(const Record& r)
{
    for (int k = 5; k >= 1; --k)
        if (!r[size_t(k - 1)].trimmed().isEmpty())
            return k;
    return 0;
}

// Returns the number of lines up to the last one with text in any cell. Blank lines in between are
// counted, and those after it are not.
int dataLines(const std::vector<Line>& grid)
{
    int last = 0;
    for (size_t i = 0; i < grid.size(); ++i)
        for (const QString& c : grid[i])
            if (!c.trimmed().isEmpty()) {
                last = int(i) + 1;
                break;
            }
    return last;
}

} // namespace

// ---- work types ----

void WorkTypes::add(const QString& costItem, const QString& workType)
{
    // The key is the number, so "010" and " 10" share one entry. The first work type given for an
    // item stays, which makes the order of the calls matter.
    const QString key = QString::number(leadingNumber(costItem));
    if (!map_.contains(key))
        map_.insert(key, workType);
}

// The fallback answers for an item without a number, for one not in the map and for a stored work
// type that isn't a positive number, so a caller always gets a usable code.
QString WorkTypes::of(const QString& costItem) const
{
    const QString fallback = QStringLiteral(" 20");
    const int n = leadingNumber(costItem);
    if (n == 0)
        return fallback;
    const auto it = map_.constFind(QString::number(n));
    if (it == map_.constEnd())
        return fallback;
    const QString kind = it->trimmed();
    if (leadingNumber(kind) == 0)
        return fallback;
    // The outline's code form ("01" → "  1"), as its lines hold work types.
    return codeForm(kind);
}

// ---- combinations ----

int SideOf(const Source& s)
{
    // The result indexes the per-side settings: 0 inside, 1 outside, 2 miscellaneous. Kind 2
    // sources can tell just inside from outside, and other sources use the letters "GG" and "ZZ".
    // A blank or unknown mark counts as inside.
    if (s.sideKind == 2)
        return s.side.trimmed() == QLatin1String("1") ? 1 : 0;
    const QString f = s.side.trimmed().toUpper();
    return f == QLatin1String("GG") ? 1 : f == QLatin1String("ZZ") ? 2 : 0;
}

// Makes the five-level record of one source. Take type 4, cost item "10", summary code "5",
// outside, class 11: levels 2 to 5 become " 10", "  5", "100" and " 11". Cells 7 and 8 stay empty
// until CombMerge fills in a new line.
Record CombKey(const Settings& st, const Source& s, const WorkTypes& types)
{
    // The source's own cost item comes first, then the item set for its slot, then "999". The
    // range check lets a source carry a slot that has no setting.
    const QString kam = s.kamCode.trimmed().isEmpty()
                            ? (s.slot >= 0 && s.slot < int(st.slotItems.size()) && !st.slotItems[size_t(s.slot)].isEmpty()
                                   ? st.slotItems[size_t(s.slot)]
                                   : QStringLiteral("999"))
                            : s.kamCode;
    const int side = SideOf(s);
    int cls = 0;
    const QString own = s.sKbn.trimmed();
    if (!own.isEmpty() && own != QLatin1String("0"))
        cls = leadingNumber(own);
    // A class that is blank, zero or not numeric gives way to the default of its side. If that is
    // 0 too, the combination has no class and is identified by its side alone.
    if (cls == 0)
        cls = st.defaults[size_t(side)];
    static const int sideNumber[] = {2, 1, 3}; // inside, outside, miscellaneous
    const QString c = codeForm(kam), sc = codeForm(s.syuCode);
    const QString n = QString::number(sideNumber[side] * 100);
    const QString k = cls ? right3(QString::number(cls)) : kBlank3;
    QString nk;
    if (cls) {
        // Outside, class 11 becomes 1011 normally and 4011 when sideByClass is set for that side.
        // With 4000 the number no longer tells the sides apart, so their combinations fall
        // together. In display form it is " 11" either way.
        const int offset = st.sideByClass[size_t(side)] ? 4000 : sideNumber[side] * 1000;
        nk = st.displayForm ? right3(QString::number(cls)) : QString::number(cls + offset);
    } else {
        nk = st.displayForm ? QStringLiteral("  %1").arg(sideNumber[side]) : n;
    }
    Record r;
    r[0] = types.of(kam);
    // Types 3 and 5 hold side or class in one level, types 4 and 6 give each its own, and the
    // default has neither. The lower number of each pair puts the cost item first, the higher puts
    // the side first.
    switch (st.type) {
    case 3: r[1] = c, r[2] = sc, r[3] = nk, r[4] = kBlank3; break;
    case 4: r[1] = c, r[2] = sc, r[3] = n, r[4] = k; break;
    case 5: r[1] = nk, r[2] = c, r[3] = sc, r[4] = kBlank3; break;
    case 6: r[1] = n, r[2] = k, r[3] = c, r[4] = sc; break;
    default: r[1] = c, r[2] = sc, r[3] = kBlank3, r[4] = kBlank3; break;
    }
    // Both sides of the comparison are in the three-character form, so text order follows number
    // order. An empty kojiKamoku sorts before every code, which sets the flags for each type 1
    // combination.
    const bool flag = st.type == 1 && (st.buiMeishoSiji || c > st.kojiKamoku);
    r[5] = r[6] = flag ? QStringLiteral("1") : QStringLiteral("0");
    return r;
}

void Collected::add(const Record& r)
{
    // The key covers the five codes without the flags. The first record of a combination stays,
    // and later ones with the same codes are dropped.
    const QString key = joinKey(r, 0, 5);
    if (seen_.contains(key))
        return;
    seen_.insert(key, int(records_.size()));
    records_.push_back(r);
}

// ---- outline lines ----

std::vector<Record> GridKeyRead(const Settings& st, const std::vector<Line>& grid)
{
    const int n = dataLines(grid);
    std::vector<Record> keys;
    keys.reserve(size_t(n));
    // The grid shows a code just where it changes, so the path carries over from line to line.
    // After "20", "1", "5", a line with just "6" in the third level reads as 20, 1, 6.
    std::array<QString, 5> path{kBlank3, kBlank3, kBlank3, kBlank3, kBlank3};
    for (int i = 0; i < n; ++i) {
        const Line& l = grid[size_t(i)];
        for (int k = 0; k < 5; ++k) {
            QString code = l[size_t(2 * k)].trimmed();
            if (code.isEmpty())
                continue;
            // A side shown as "1" is stored in the combinations as "100", so it is widened here
            // for the types with a side level of their own. GridRebuild shortens it again through
            // shownSide.
            if ((st.type == 4 && k == 3) || (st.type == 6 && k == 1))
                if (code == QLatin1String("1") || code == QLatin1String("2") || code == QLatin1String("3"))
                    code += QStringLiteral("00");
            // In the form of the combinations: a code stored with leading
            // zeros ("010") is the combination's " 10", so the line covers
            // it whatever its summary flags, and no second line of the same
            // path is added (which the calculation's outline check refuses).
            // A code of zeros alone stays a code.
            const QString form = codeForm(code);
            path[size_t(k)] = form.trimmed().isEmpty() ? right3(code) : form;
            // A new code ends everything below it. Without this, a new cost item would inherit the
            // summary code of the line before.
            for (int j = k + 1; j < 5; ++j)
                path[size_t(j)] = kBlank3;
        }
        Record r;
        for (int k = 0; k < 5; ++k)
            r[size_t(k)] = path[size_t(k)];
        // Just the mark "有" sets a flag; an empty cell counts as "0".
        r[5] = l[10] == QStringLiteral("有") ? QStringLiteral("1") : QStringLiteral("0");
        r[6] = l[11] == QStringLiteral("有") ? QStringLiteral("1") : QStringLiteral("0");
        r[7] = l[12];
        r[8] = l[13];
        keys.push_back(std::move(r));
    }
    return keys;
}

// Puts the combinations that the lines don't cover yet into lines, each next to its nearest
// relatives, and returns copies of those added. The existing lines keep their order among
// themselves.
std::vector<Record> CombMerge(const Settings& st, std::vector<Record> collected, std::vector<Record>& lines)
{
    std::vector<Record> added;
    if (collected.empty())
        return added;
    // Several new lines can follow the same existing line. Sorting first puts them there in code
    // order, with blank levels ahead of digits.
    std::stable_sort(collected.begin(), collected.end(),
                     [](const Record& a, const Record& b) { return joinKey(a, 0, 5) < joinKey(b, 0, 5); });
    const bool blankLowerCovers = st.type == 3 || st.type == 4;
    QSet<QString> levels, heads;
    // The last of the lines already in the grid for each leading path (work
    // type, level 2, ...).
    std::array<QHash<QString, int>, 5> lastWithPrefix;
    // Records what a line covers. The full path is compared without the work type, so a
    // combination isn't added again under another one. For types 3 and 4, a line blank in levels 4
    // and 5 also covers each combination below its first three levels.
    auto note = [&](const Record& l) {
        levels.insert(joinKey(l, 1, 5));
        if (blankLowerCovers && l[3].trimmed().isEmpty() && l[4].trimmed().isEmpty())
            heads.insert(joinKey(l, 0, 3));
    };
    for (size_t i = 0; i < lines.size(); ++i) {
        note(lines[i]);
        // A later line overwrites an earlier one with the same prefix, so each entry ends up as
        // the index of the last such line.
        for (int k = 1; k <= 5; ++k)
            lastWithPrefix[size_t(k - 1)].insert(joinKey(lines[i], 0, k), int(i));
    }
    // New lines by the existing line they follow (-1: at the end).
    std::map<int, std::vector<Record>> after;
    for (const Record& c : collected) {
        if (levels.contains(joinKey(c, 1, 5)) || (blankLowerCovers && heads.contains(joinKey(c, 0, 3))))
            continue;
        Record l = c;
        l[7] = QStringLiteral("10");
        l[8].clear();
        int anchor = -1;
        for (int k = 5; k >= 1 && anchor < 0; --k)
            anchor = lastWithPrefix[size_t(k - 1)].value(joinKey(l, 0, k), -1);
        after[anchor].push_back(l);
        // The new line counts as covering for the combinations still to come, but it isn't entered
        // in lastWithPrefix, whose indexes refer to the existing lines alone.
        note(l);
        added.push_back(l);
    }
    std::vector<Record> merged;
    merged.reserve(lines.size() + added.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        merged.push_back(std::move(lines[i]));
        const auto it = after.find(int(i));
        if (it != after.end())
            merged.insert(merged.end(), it->second.begin(), it->second.end());
    }
    // Combinations that share not even the work type with an existing line go to the end.
    if (const auto it = after.find(-1); it != after.end())
        merged.insert(merged.end(), it->second.begin(), it->second.end());
    lines = std::move(merged);
    return added;
}

// Works in two passes, because a deeper line makes a shallower one redundant wherever it stands.
// Among lines of equal level the first is kept.
void GridKeyReduce(const Settings& st, std::vector<Record>& lines)
{
    // A line goes when a deeper line agrees with it down to its own level,
    // or an earlier line of the same level agrees with it.
    const size_t n = lines.size();
    std::vector<int> level(n);
    std::array<QSet<QString>, 6> deeper;
    for (size_t i = 0; i < n; ++i) {
        level[i] = levelOf(lines[i]);
        for (int l = 0; l < level[i]; ++l)
            deeper[size_t(l)].insert(matchKey(st.type, lines[i], l));
    }
    std::array<QSet<QString>, 6> seen;
    std::vector<Record> kept;
    kept.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        const int l = level[i];
        const QString key = matchKey(st.type, lines[i], l);
        const bool covered = deeper[size_t(l)].contains(key) || seen[size_t(l)].contains(key);
        // The key is noted even for a dropped line, which changes nothing, as lines with the same
        // key at that level are covered as well.
        seen[size_t(l)].insert(key);
        if (!covered)
            kept.push_back(std::move(lines[i]));
    }
    lines = std::move(kept);
}

std::vector<Line> GridRebuild(const Settings& st, const std::vector<Record>& lines)
{
    std::vector<Line> grid;
    grid.reserve(lines.size());
    // Starts as empty texts, which differ from each code, so the first line shows its whole path.
    std::array<QString, 5> previous;
    for (const Record& r : lines) {
        std::array<QString, 5> codes;
        for (int k = 0; k < 5; ++k)
            codes[size_t(k)] = r[size_t(k)];
        // In display form the combined level already holds the short code, so it needs no
        // conversion. The separate side level of types 4 and 6 is widened in both forms and is
        // always shortened.
        if (!st.displayForm) {
            if (st.type == 3)
                codes[3] = shownSideOrClass(codes[3]);
            if (st.type == 5)
                codes[1] = shownSideOrClass(codes[1]);
        }
        if (st.type == 4)
            codes[3] = shownSide(codes[3]);
        if (st.type == 6)
            codes[1] = shownSide(codes[1]);
        Line l;
        bool changed = false, anyShown = false;
        for (int k = 0; k < 5; ++k) {
            changed = changed || codes[size_t(k)] != previous[size_t(k)];
            if (changed && !codes[size_t(k)].trimmed().isEmpty()) {
                l[size_t(2 * k)] = codes[size_t(k)].trimmed();
                anyShown = true;
            }
        }
        // The flags go with types 1 and 2, and are left empty on a line that shows no code.
        if (anyShown && (st.type == 1 || st.type == 2)) {
            l[10] = r[5] == QLatin1String("1") ? QStringLiteral("有") : QStringLiteral("無");
            l[11] = r[6] == QLatin1String("1") ? QStringLiteral("有") : QStringLiteral("無");
        }
        l[12] = r[7];
        l[13] = r[8];
        previous = codes;
        grid.push_back(std::move(l));
    }
    return grid;
}

// Lists the names that the added lines need, one for each non-blank code of levels 2 to 5. The
// work type gets none. The same name can appear several times, and SaveA2Grid drops the repeats.
std::vector<NameAddition> NamesOf(const Settings& st, const std::vector<Record>& added)
{
    // Name kinds of levels 2 to 5 by type; "N" the side, "NK" side or class.
    static const std::map<int, std::array<const char*, 4>> kinds{
        {1, {"3", "5", "", ""}}, {3, {"3", "5", "NK", ""}}, {4, {"3", "5", "N", "B"}},
        {5, {"NK", "3", "5", ""}}, {6, {"N", "B", "3", "5"}}};
    const auto it = kinds.find(st.type);
    if (it == kinds.end())
        return {};
    std::vector<NameAddition> names;
    for (const Record& r : added)
        for (int k = 0; k < 4; ++k) {
            const QString kind = QLatin1String(it->second[size_t(k)]);
            QString code = r[size_t(k + 1)].trimmed();
            if (kind.isEmpty() || code.isEmpty())
                continue;
            QString table = kind;
            if (kind == QLatin1String("N")) {
                code = shownSide(code);
                table = QStringLiteral("A");
            } else if (kind == QLatin1String("NK")) {
                // After shortening, a number from 10 up is a class and a smaller one a side. In
                // the long form "2011" becomes "11" and goes to kind "B", while "200" becomes "2"
                // and goes to "A".
                if (!st.displayForm)
                    code = shownSideOrClass(code);
                table = leadingNumber(code) >= 10 ? QStringLiteral("B") : QStringLiteral("A");
            }
            names.push_back({table, kyotu::PadZeroLB(code, 3)});
        }
    return names;
}

// Touches no database, so the caller decides whether the result is stored. A type it doesn't
// handle returns the grid unchanged with nothing added.
BuildResult Build(const Settings& st, const std::vector<Source>& sources, const std::vector<Line>& grid,
                  const WorkTypes& types)
{
    BuildResult r;
    if (st.type != 1 && st.type != 3 && st.type != 4 && st.type != 5 && st.type != 6) {
        r.grid = grid;
        return r;
    }
    Collected collected;
    for (const Source& s : sources)
        collected.add(CombKey(st, s, types));
    std::vector<Record> lines = GridKeyRead(st, grid);
    r.added = CombMerge(st, collected.records(), lines);
    GridKeyReduce(st, lines);
    r.grid = GridRebuild(st, lines);
    // Compares the line counts after reduction. If one line is added and one is dropped as
    // covered, grew is false although r.added is not empty.
    r.grew = dataLines(r.grid) > dataLines(grid);
    if (st.addNames)
        r.names = NamesOf(st, r.added);
    return r;
}

// ---- the database side ----

QHash<QString, QString> ReadCostItemSymbols(platform::db::Connection& symbols)
{
    QHash<QString, QString> out;
    auto rs = symbols.query(QStringLiteral("SELECT 科目記号, 科目ｺｰﾄﾞ FROM 科目記号 ORDER BY 科目記号"));
    // If trimming makes two symbols equal, the later row replaces the earlier one.
    for (; !rs->eof(); rs->moveNext())
        out.insert(rs->value(0).toDisplayText().trimmed(), rs->value(1).toDisplayText());
    return out;
}

Settings ReadSettings(platform::db::Connection& project, int typeArg)
{
    Settings st;
    // Slots without a setting keep "999", including slots 0 to 2, which no column of the settings
    // table fills.
    st.slotItems.fill(QStringLiteral("999"));
    auto v4 = project.query(QStringLiteral("SELECT * FROM オプションＶ４ WHERE キー = 1"));
    int type = 0;
    // Without the option row the type stays 0, which CreateA2Data takes as a reason to stop,
    // unless the caller passes a type.
    if (!v4->eof()) {
        type = int(leadingNumber(stored(v4->value(QStringLiteral("V4_Opt_科目別集計ﾀｲﾌﾟ")))));
        const char16_t* flags[] = {u"V4_Opt_内部仕上区分集計", u"V4_Opt_外部仕上区分集計", u"V4_Opt_雑仕上区分集計"};
        const char16_t* defaults[] = {u"V4_Opt_仕上区分既定値_内部", u"V4_Opt_仕上区分既定値_外部", u"V4_Opt_仕上区分既定値_雑"};
        for (int i = 0; i < 3; ++i) {
            st.sideByClass[size_t(i)] = leadingNumber(stored(v4->value(QString::fromUtf16(flags[i])))) != 0;
            st.defaults[size_t(i)] = leadingNumber(stored(v4->value(QString::fromUtf16(defaults[i]))));
        }
    }
    if (typeArg != 0)
        type = typeArg;
    // Type 2 is handled as type 1 from here on, so the later steps needn't know it.
    st.type = type == 2 ? 1 : type;
    auto v2 = project.query(QStringLiteral("SELECT 部位名称指示, 工事科目コード FROM オプションＶ２"));
    if (!v2->eof()) {
        st.buiMeishoSiji = leadingNumber(stored(v2->value(0))) != 0;
        // Brought to the three-character form because CombKey compares it with cost items as text.
        // A blank stays empty rather than three blanks.
        st.kojiKamoku = stored(v2->value(1)).trimmed().isEmpty() ? QString() : codeForm(stored(v2->value(1)));
    }
    if (project.tableExists(QStringLiteral("科目設定"))) {
        auto ks = project.query(QStringLiteral("SELECT 建具塗装, 建具ガラス, 建具モルタル, 建具コーキング, 建具金物, 建具その他, "
                                               "木材本体, 木材塗装 FROM 科目設定"));
        if (!ks->eof())
            for (int i = 0; i < 8; ++i) {
                // Column i belongs to slot 3 + i: fitting painting is slot 3, timber bodies slot 9
                // and timber painting slot 10. The order of the columns in the query must
                // therefore match the slots that ReadSources assigns. A blank cell leaves "999" in
                // place.
                const QString item = stored(ks->value(i)).trimmed();
                if (!item.isEmpty())
                    st.slotItems[size_t(3 + i)] = item;
            }
    }
    st.typeCoexist = app::Is_TypeCoexist(project);
    return st;
}

// The project comes before the name master. WorkTypes keeps the first entry for an item, so the
// project's own work type takes precedence.
WorkTypes ReadWorkTypes(platform::db::Connection& project, platform::db::Connection& nameMaster)
{
    WorkTypes t;
    for (platform::db::Connection* c : {&project, &nameMaster}) {
        if (!c->tableExists(meisho::tableName(meisho::NameTable::Kamoku)))
            continue;
        auto rs =
            c->query(QStringLiteral("SELECT 分類2, 分類1 FROM %1").arg(meisho::tableName(meisho::NameTable::Kamoku)));
        for (; !rs->eof(); rs->moveNext())
            t.add(stored(rs->value(0)), stored(rs->value(1)));
    }
    return t;
}

// Collects the code pairs of finishes, fittings and timber, with side and class when the type
// needs them. Equal combinations may come from several tables, and Collected merges them later.
std::vector<Source> ReadSources(platform::db::Connection& project, const Settings& st)
{
    std::vector<Source> out;
    // Type 1 has no side level. Its plain queries select two columns, so columns 2 and 3 must not
    // be read then.
    const bool sides = st.type != 1;
    auto is999 = [](const QString& k) { return k.trimmed() == QLatin1String("999"); };
    // With cost item 999 alone (the calculation asks so), each selection
    // takes only the rows whose cost item holds 999 somewhere, compared by
    // its characters: more rows than those taken (is999 still chooses),
    // without the collation's compares of every row's codes for DISTINCT.
    auto only = [&st](const QString& column) {
        return st.only999 ? QStringLiteral(" WHERE CHARINDEX('999', %1) > 0").arg(column) : QString();
    };
    auto scan = [&](const QString& sql, int sideKind, auto&& take) {
        auto rs = project.query(sql);
        for (; !rs->eof(); rs->moveNext())
            take(*rs, sideKind);
    };
    // Returns the function that scan calls for each row. The slot and needsItem are captured by
    // value, because these parameters are gone by the time the returned function runs.
    auto simple = [&](int slot, bool needsItem) {
        return [&, slot, needsItem](platform::db::Recordset& rs, int sideKind) {
            Source s{stored(rs.value(0)), stored(rs.value(1)), sides ? stored(rs.value(2)) : QString(),
                     sides ? stored(rs.value(3)) : QString(), sideKind, slot};
            // With only999 the item itself must be 999, so a blank one is dropped even if its slot
            // would lead to 999. Otherwise a blank item is dropped for finish lines alone, and
            // elsewhere CombKey replaces it through the slot.
            if (st.only999 ? !is999(s.kamCode) : (needsItem && s.kamCode.trimmed().isEmpty()))
                return;
            out.push_back(std::move(s));
        };
    };
    // Finish lines (and the type take-off's when types coexist).
    std::vector<std::pair<QString, QString>> finish{{QStringLiteral("O_仕上拾Ｄ９"), QStringLiteral("O_仕上拾Ｄ１")}};
    if (st.typeCoexist)
        finish.push_back({QStringLiteral("O_仕上拾D9TYPE"), QStringLiteral("O_仕上拾D1TYPE")});
    // The side and class come from the room row. The left join keeps lines without one: their side
    // reads as empty, so they count as inside.
    for (const auto& [lines, rooms] : finish)
        scan(sides ? QStringLiteral("SELECT DISTINCT d9.振替科目, d9.集計ｺｰﾄﾞ, d1.階ｺｰﾄﾞ1, d1.仕上区分ｺｰﾄﾞ FROM %1 d9 "
                                    "LEFT JOIN %2 d1 ON d9.キー１ = d1.キー１").arg(lines, rooms) + only(QStringLiteral("d9.振替科目"))
                   : QStringLiteral("SELECT DISTINCT 振替科目, 集計ｺｰﾄﾞ FROM %1").arg(lines) + only(QStringLiteral("振替科目")),
             1, simple(1, true));
    // Fitting bodies and their surroundings.
    std::vector<std::pair<QString, QString>> fittings{{QStringLiteral("O_建具拾１"), QStringLiteral("O_建具拾２")}};
    if (st.typeCoexist)
        fittings.push_back({QStringLiteral("O_建具拾1TYPE"), QStringLiteral("O_建具拾2TYPE")});
    for (const auto& [bodies, items] : fittings) {
        scan((sides ? QStringLiteral("SELECT DISTINCT 本体科目コード, 本体集計コード, 内外, 仕上区分ｺｰﾄﾞ FROM %1").arg(bodies)
                    : QStringLiteral("SELECT DISTINCT 本体科目コード, 本体集計コード FROM %1").arg(bodies)) +
                 only(QStringLiteral("本体科目コード")),
             2, simple(2, false));
        scan(QStringLiteral("SELECT DISTINCT t2.附属科目コード, t2.附属集計コード, t1.内外, t1.仕上区分ｺｰﾄﾞ, t2.材料区分 FROM %1 t2 "
                            "LEFT JOIN %2 t1 ON t2.キー１ = t1.キー１").arg(items, bodies) + only(QStringLiteral("t2.附属科目コード")),
             2, [&](platform::db::Recordset& rs, int sideKind) {
                 const QString cls = stored(rs.value(4)).trimmed();
                 bool ok = false;
                 // The material class selects the slot: 1 gives slot 3, fitting painting, and 6
                 // gives slot 8, other fittings. Text that isn't a number gives slot 0, whose item
                 // is "999".
                 const int material = cls.toInt(&ok);
                 Source s{stored(rs.value(0)), stored(rs.value(1)), sides ? stored(rs.value(2)) : QString(),
                          sides ? stored(rs.value(3)) : QString(), sideKind, ok ? material + 2 : 0};
                 if (st.only999 && !is999(s.kamCode))
                     return;
                 out.push_back(std::move(s));
             });
    }
    // Timber bodies and their painting.
    scan(sides ? QStringLiteral("SELECT DISTINCT e9.木材振替科目, e9.集計コード, e1.階ｺｰﾄﾞ1, e1.仕上区分ｺｰﾄﾞ FROM O_木材拾E9 e9 "
                                "LEFT JOIN O_木材拾E1 e1 ON e9.キー１ = e1.キー１") + only(QStringLiteral("e9.木材振替科目"))
               : QStringLiteral("SELECT DISTINCT 木材振替科目, 集計コード FROM O_木材拾E9") + only(QStringLiteral("木材振替科目")),
         1, simple(9, false));
    scan(QStringLiteral("SELECT DISTINCT e9.塗装振替科目, e9.塗装集計コード, e1.階ｺｰﾄﾞ1, e1.仕上区分ｺｰﾄﾞ, e9.塗装名称, e9.塗装規格名称 "
                        "FROM O_木材拾E9 e9 LEFT JOIN O_木材拾E1 e1 ON e9.キー１ = e1.キー１") + only(QStringLiteral("e9.塗装振替科目")),
         1, [&](platform::db::Recordset& rs, int sideKind) {
             // A body without a paint name or paint specification has no painting to count, so its
             // row is passed over. The names are selected for this test alone and are not kept in
             // the source.
             const bool painted = !stored(rs.value(4)).trimmed().isEmpty() || !stored(rs.value(5)).trimmed().isEmpty();
             Source s{stored(rs.value(0)), stored(rs.value(1)), sides ? stored(rs.value(2)) : QString(),
                      sides ? stored(rs.value(3)) : QString(), sideKind, 10};
             if (!painted || (st.only999 && !is999(s.kamCode)))
                 return;
             out.push_back(std::move(s));
         });
    return out;
}

// The order of the rows carries meaning: GridKeyRead fills a blank code from the line above. Cells
// beyond the levels of the type stay empty, so codes left in unused columns are not taken in.
std::vector<Line> LoadA2Grid(platform::db::Connection& project, int type)
{
    std::vector<Line> grid;
    const int levels = levelsOf(type);
    auto rs = project.query(QStringLiteral("SELECT * FROM O_概要３ ORDER BY 区分, 連番"));
    for (; !rs->eof(); rs->moveNext()) {
        Line l;
        for (int k = 0; k < levels; ++k)
            l[size_t(2 * k)] = stored(rs->value(QStringLiteral("集計ｺｰﾄﾞ%1").arg(k + 1))).trimmed();
        if (type == 1 || type == 2) {
            l[10] = leadingNumber(stored(rs->value(QStringLiteral("内外集計")))) == 1 ? QStringLiteral("有") : QStringLiteral("無");
            l[11] = leadingNumber(stored(rs->value(QStringLiteral("仕上区分集計")))) == 1 ? QStringLiteral("有") : QStringLiteral("無");
        }
        l[12] = stored(rs->value(QStringLiteral("明細区分"))).trimmed();
        l[13] = stored(rs->value(QStringLiteral("SEQNO"))).trimmed();
        grid.push_back(std::move(l));
    }
    return grid;
}

// Turns the grid into rows for the table. Codes that a line leaves blank are stored as three
// blanks, not filled from the line above, so that LoadA2Grid gets the same picture back. A line
// without a code is dropped, even if other cells hold text.
std::vector<A2Row> A2Rows(int type, const std::vector<Line>& grid)
{
    std::vector<A2Row> rows;
    const int levels = levelsOf(type);
    const int n = dataLines(grid);
    for (int i = 0; i < n; ++i) {
        const Line& l = grid[size_t(i)];
        A2Row r;
        bool any = false;
        for (int k = 0; k < 5; ++k) {
            r.codes[size_t(k)] = k < levels ? codeForm(l[size_t(2 * k)]) : kBlank3;
            any = any || !r.codes[size_t(k)].trimmed().isEmpty();
        }
        if (!any)
            continue;
        if (type == 1 || type == 2) {
            r.naigai = l[10] == QStringLiteral("有") ? 1 : 0;
            r.siage = l[11] == QStringLiteral("有") ? 1 : 0;
        }
        r.detail = l[12].trimmed();
        bool ok = false;
        // A sequence number that isn't a number leaves seq unset, and WriteA2Rows stores Null for
        // it.
        const int seq = l[13].trimmed().toInt(&ok);
        if (ok)
            r.seq = seq;
        rows.push_back(std::move(r));
    }
    return rows;
}

// Replaces the whole table: the delete takes out the old rows before the new ones go in.
// SaveA2Grid calls it inside a transaction, so the two steps belong together.
void WriteA2Rows(platform::db::Connection& project, const std::vector<A2Row>& rows)
{
    project.execute(QStringLiteral("DELETE FROM O_概要３"));
    const QStringList columns{QStringLiteral("区分"),      QStringLiteral("連番"),     QStringLiteral("集計ｺｰﾄﾞ1"),
                              QStringLiteral("集計ｺｰﾄﾞ2"), QStringLiteral("集計ｺｰﾄﾞ3"), QStringLiteral("集計ｺｰﾄﾞ4"),
                              QStringLiteral("集計ｺｰﾄﾞ5"), QStringLiteral("内外集計"), QStringLiteral("仕上区分集計"),
                              QStringLiteral("明細区分"),  QStringLiteral("SEQNO")};
    // The rows in grid order, numbered from 1, by one bulk insert.
    std::vector<std::vector<Value>> written;
    written.reserve(rows.size());
    // Numbering starts again at 1 on each write and follows the vector. Rows dropped by A2Rows
    // leave no gaps.
    int renban = 0;
    for (const A2Row& r : rows) {
        bool ok = false;
        const int detail = r.detail.toInt(&ok);
        written.push_back({Value(QStringLiteral("A2")), Value(++renban), Value(r.codes[0]), Value(r.codes[1]),
                           Value(r.codes[2]), Value(r.codes[3]), Value(r.codes[4]), Value(r.naigai), Value(r.siage),
                           ok ? Value(detail) : Value::null(), r.seq ? Value(*r.seq) : Value::null()});
    }
    project.bulkInsert(QStringLiteral("O_概要３"), columns, written);
}

// Writes the outline and its missing names in one transaction, which is committed at the very end.
// Names already in the project's tables are left as they are.
void SaveA2Grid(platform::db::Connection& project, const std::vector<A2Row>& rows, const std::vector<NameAddition>& names,
                const modMstBuf::MstBuf& caches)
{
    outline::Transaction t(project);
    WriteA2Rows(project, rows);
    struct Target {
        const char* kind;
        meisho::NameTable table;
        int cache;
    };
    // The address of an entry identifies its name table further down, which works because the
    // array is static and isn't copied.
    static const Target targets[] = {{"3", meisho::NameTable::Kamoku, 13},
                                     {"5", meisho::NameTable::Shukei, 15},
                                     {"A", meisho::NameTable::Naigai, 42},
                                     {"B", meisho::NameTable::Kubun, 43}};
    // The missing names, each table's added by one bulk insert: the stored
    // codes of a table's kind read once, and a name added unless a stored
    // row or one added before it has its key as the tables compare texts
    // (tev_ci: trailing blanks, case, width and kana do not count).
    struct Table {
        const Target* target = nullptr;
        std::vector<std::pair<QString, QString>> keys; // 分類2, 分類3 stored and added
        std::vector<std::vector<Value>> added;
    };
    std::vector<Table> tables;
    const auto sameKey = [](const std::pair<QString, QString>& a, const QString& b2, const QString& b3) {
        using platform::textfold::compare;
        using platform::textfold::Collation;
        return compare(a.first, b2, Collation::Default) == 0 && compare(a.second, b3, Collation::Default) == 0;
    };
    QSet<QString> done;
    for (const NameAddition& n : names) {
        const Target* target = nullptr;
        for (const Target& tg : targets)
            if (n.kind == QLatin1String(tg.kind))
                target = &tg;
        // Skips kinds without a table and repeats of the same kind and code, before any query is
        // made for them.
        if (!target || done.contains(n.kind + n.code))
            continue;
        done.insert(n.kind + n.code);
        const bool kamoku = target->table == meisho::NameTable::Kamoku;
        const QString group = kamoku ? QStringLiteral("20") : QStringLiteral("00");
        auto table = std::find_if(tables.begin(), tables.end(), [&](const Table& x) { return x.target == target; });
        if (table == tables.end()) {
            Table read{target, {}, {}};
            auto rs = project.query(QStringLiteral("SELECT 分類2, 分類3 FROM ") + meisho::tableName(target->table) +
                                        QStringLiteral(" WHERE ｺｰﾄﾞ分類 = ? AND 分類1 = ?"),
                                    {Value(n.kind), Value(group)});
            for (; !rs->eof(); rs->moveNext())
                if (!rs->value(0).isNull() && !rs->value(1).isNull()) // Null equals no code
                    read.keys.emplace_back(rs->value(0).toDisplayText(), rs->value(1).toDisplayText());
            tables.push_back(std::move(read));
            // Adding to the vector can move its elements, so the iterator is taken again from the
            // end.
            table = tables.end() - 1;
        }
        // A cost item keeps its code in the second class with "000" in the third, and the other
        // kinds do the opposite. Class "011" is stored as "00", "000", "011".
        const QString code2 = kamoku ? n.code : QStringLiteral("000");
        const QString code3 = kamoku ? QStringLiteral("000") : n.code;
        if (std::any_of(table->keys.begin(), table->keys.end(), [&](const auto& k) { return sameKey(k, code2, code3); }))
            continue;
        // The new key joins the stored ones at once, so that a later code differing merely in
        // width or case isn't inserted a second time.
        table->keys.emplace_back(code2, code3);
        table->added.push_back({Value(n.kind), Value(group), Value(code2), Value(code3), Value(caches.getName(target->cache, n.code))});
    }
    for (const Table& table : tables)
        if (!table.added.empty())
            project.bulkInsert(meisho::tableName(table.target->table),
                               {QStringLiteral("ｺｰﾄﾞ分類"), QStringLiteral("分類1"), QStringLiteral("分類2"), QStringLiteral("分類3"),
                                QStringLiteral("分類名称")},
                               table.added);
    t.commit();
}

// Brings the stored outline up to date with the take-off and returns whether it has more lines
// than before. A type of 0 ends it with false.
bool CreateA2Data(platform::db::Connection& project, platform::db::Connection& nameMaster, bool only999, bool message,
                  bool clearDetail)
{
    Settings st = ReadSettings(project, 0);
    st.only999 = only999;
    // The stored grid holds side and class in their short form. The combinations must be made in
    // that form too, or CombMerge would take " 11" and "2011" for different codes.
    st.displayForm = true;
    st.addNames = true;
    // Runs before the grid is loaded, so the cleared detail class is what the lines carry into the
    // save. It also takes effect when the type turns out to be 0.
    if (clearDetail)
        project.execute(QStringLiteral("UPDATE O_概要３ SET 明細区分 = 0"));
    if (st.type == 0)
        return false;
    const std::vector<Line> grid = LoadA2Grid(project, st.type);
    const BuildResult r = Build(st, ReadSources(project, st), grid, ReadWorkTypes(project, nameMaster));
    // Nothing is saved unless a combination was added. A grid that was merely reduced is discarded
    // and the table keeps its lines.
    if (!r.added.empty()) {
        modMstBuf::MstBuf caches;
        for (int kind : {3, 5, 32, 33})
            caches.load(kind, nameMaster);
        for (int kind : {13, 15, 42, 43})
            caches.load(kind, project);
        SaveA2Grid(project, A2Rows(st.type, r.grid), r.names, caches);
    }
    // The message follows the growth in lines, not the save: lines can be added and stored without
    // it when as many were dropped as covered.
    if (message && r.grew)
        platform::msgBox(QStringLiteral("概要３に科目明細が追加されました。\r\n概要３を確認して下さい。"), platform::mb::Exclamation);
    return r.grew;
}

} // namespace modCreateA2Data
