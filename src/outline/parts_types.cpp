/*
 * Moves the cursor through character grids and converts their rows to and from the stored codes.
 * The cursor functions are pure: they take a layout and a position and return the new position,
 * with columns and rows counted from 1. Loading spreads a code over its cells, and saving joins
 * the cells again, numbers the rows in grid order and rewrites the whole table inside one
 * Transaction. The types save first settles which link keys survive, because a refusal has to come
 * before the delete.
 */
#include "outline/parts_types.h"

#include "outline/outline_text.h"
#include "platform/db/key_chunks.h"

#include <set>

namespace outline::cells {

const Layout& PartsLayout()
{
    // A named group takes one column more than its width: codes in 1-2 with the name in 3, codes
    // in 4-6 with the name in 7. The last name is in column 17, past lastInput, so the cursor
    // walks stop at 16.
    static const Layout l{{{1, 2, true}, {4, 3, true}, {8, 3, true}, {12, 2, false}, {14, 3, true}}, 16};
    return l;
}

const Layout& TypesLayout()
{
    static const Layout l{{{1, 2, false}, {3, 3, true}, {7, 3, false}, {10, 1, false}}, 10};
    return l;
}

int GroupOf(const Layout& l, int col)
{
    for (size_t i = 0; i < l.groups.size(); ++i) {
        const Group& g = l.groups[i];
        // The name column counts as one extra: for the first parts group 1 + 2 + 1 = 4, so column
        // 3 still belongs to it. Column 18 of the parts is in no group.
        if (col >= g.first && col < g.first + g.width + (g.named ? 1 : 0))
            return int(i);
    }
    return -1;
}

bool IsNameColumn(const Layout& l, int col)
{
    for (const Group& g : l.groups)
        if (g.named && col == g.first + g.width)
            return true;
    return false;
}

Pos AfterChar(const Layout& l, Pos p, int maxRows)
{
    // On the last row the cursor stays on the last input column, so further typing cannot leave
    // the grid.
    if (p.col >= l.lastInput)
        return p.row < maxRows ? Pos{1, p.row + 1} : Pos{l.lastInput, p.row};
    int c = p.col + 1;
    // One step is enough because no two name columns are adjacent: from column 2 of the parts, 3
    // is a name and the cursor lands on 4.
    if (IsNameColumn(l, c))
        ++c;
    return {c, p.row};
}

Pos AfterEnter(const Layout& l, Pos p, bool shift, int maxRows)
{
    const int g = GroupOf(l, p.col);
    if (g < 0)
        return p;
    const int last = int(l.groups.size()) - 1;
    if (!shift) {
        if (g < last)
            return {l.groups[size_t(g + 1)].first, p.row};
        // Unlike AfterChar, the last row returns the position unchanged, whichever cell of the
        // group it was.
        return p.row < maxRows ? Pos{1, p.row + 1} : p;
    }
    if (g > 0)
        return {l.groups[size_t(g - 1)].first, p.row};
    // Going back enters the last group at its first column, so from row 2 of the parts this gives
    // column 14 of row 1.
    return p.row > 1 ? Pos{l.groups[size_t(last)].first, p.row - 1} : p;
}

Pos AfterBackspace(const Layout& l, Pos p)
{
    if (p.col <= 1)
        return p.row > 1 ? Pos{l.lastInput, p.row - 1} : p;
    // The cursor does not cross a name backwards: in the parts, column 4 stays at 4, while column
    // 6 goes to 5.
    if (IsNameColumn(l, p.col - 1))
        return p;
    return {p.col - 1, p.row};
}

Pos AfterArrow(const Layout& l, Pos p, bool right, int maxRows)
{
    if (right) {
        if (p.col >= l.lastInput)
            return p.row < maxRows ? Pos{1, p.row + 1} : Pos{l.lastInput, p.row};
        int c = p.col + 1;
        if (IsNameColumn(l, c))
            ++c;
        return {c, p.row};
    }
    if (p.col <= 1)
        return p;
    // The minimum brings a cursor standing beyond the input columns back to the last one. The name
    // skip follows: in the parts, column 4 gives 3, a name, and so 2.
    int c = std::min(p.col - 1, l.lastInput);
    if (IsNameColumn(l, c))
        --c;
    return {c, p.row};
}

Pos AfterTab(const Layout& l, Pos p, int maxRows)
{
    if (p.col >= l.lastInput)
        return p.row < maxRows ? Pos{1, p.row + 1} : Pos{l.lastInput, p.row};
    return {p.col + 1, p.row};
}

std::vector<QString> Packed(const std::vector<QString>& cells)
{
    std::vector<QString> filled;
    for (const QString& c : cells)
        if (!c.trimmed().isEmpty())
            filled.push_back(c);
    // The blanks come first and make up the original length, so the result fits the same cells:
    // "1", "", "2" becomes "", "1", "2".
    std::vector<QString> out(cells.size() - filled.size());
    out.insert(out.end(), filled.begin(), filled.end());
    return out;
}

// Compares plain character codes, so full-width digits are refused.
bool TakesChar(QChar c) { return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char(' ') || c == QLatin1Char('-'); }

} // namespace outline::cells

namespace outline {

using platform::Value;

namespace {

QString field(const Value& v) { return v.isNull() || v.isEmpty() ? QString() : v.toDisplayText(); }

std::optional<int> number(const QString& t)
{
    // Blank text or text such as "12a" gives no value rather than 0, which lets callers tell a
    // missing number from a real zero.
    bool ok = false;
    const int n = t.trimmed().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

// A stored code spread over its cells, one character each; a blank gives an empty cell.
template <class L>
void spread(L& line, int firstCol, int width, const QString& code)
{
    // Characters beyond the width are dropped and a short code leaves the remaining cells empty.
    // The -1 turns the 1-based column into an array index.
    for (int i = 0; i < width; ++i) {
        const QString ch = i < code.size() ? code.mid(i, 1) : QString();
        line[size_t(firstCol - 1 + i)] = ch.trimmed().isEmpty() ? QString() : ch;
    }
}

// A code as its cells stand: each cell one character, an empty cell a blank.
template <class L>
QString cellsAsTyped(const L& line, int firstCol, int width)
{
    // Keeps positions, so the result has exactly `width` characters: cells "1" and "" give "1 ",
    // where cellsPacked gives " 1".
    QString s;
    for (int i = 0; i < width; ++i) {
        const QString c = line[size_t(firstCol - 1 + i)];
        s += c.isEmpty() ? QStringLiteral(" ") : c.left(1);
    }
    return s;
}

// A code of the non-blank cells joined, right-aligned in its width.
QString cellsPacked(const a4::Line& line, int firstCol, int width)
{
    QString s;
    for (int i = 0; i < width; ++i)
        s += line[size_t(firstCol - 1 + i)].trimmed().left(1);
    return RightAligned(s, width);
}

} // namespace

namespace a3 {

std::vector<PartRow> PartRows(const std::vector<Line>& grid)
{
    std::vector<PartRow> rows;
    for (const Line& l : grid) {
        PartRow r{cellsAsTyped(l, 1, 2), cellsAsTyped(l, 4, 3), cellsAsTyped(l, 8, 3), cellsAsTyped(l, 12, 2),
                  cellsAsTyped(l, 14, 3), number(l[kSeqCol - 1])};
        // SEQ is not part of the test: a row holding nothing but its SEQ is dropped and so
        // disappears from the table on save.
        if ((r.shumoku + r.bubun1 + r.bubun2 + r.shukei + r.bui).trimmed().isEmpty())
            continue;
        rows.push_back(r);
    }
    return rows;
}

std::vector<Line> LoadParts(platform::db::Connection& project)
{
    std::vector<Line> out;
    auto rs = project.query(QStringLiteral("SELECT 種目ｺｰﾄﾞ, 部分ｺｰﾄﾞ1, 部分ｺｰﾄﾞ2, 集計ｺｰﾄﾞ, 部位ｺｰﾄﾞ, SEQNO FROM O_建物部分別A3 ORDER BY 連番, 枝番"));
    for (; !rs->eof(); rs->moveNext()) {
        Line l;
        spread(l, 1, 2, field(rs->value(0)));
        spread(l, 4, 3, field(rs->value(1)));
        spread(l, 8, 3, field(rs->value(2)));
        spread(l, 12, 2, field(rs->value(3)));
        spread(l, 14, 3, field(rs->value(4)));
        l[kSeqCol - 1] = field(rs->value(5));
        out.push_back(l);
    }
    return out;
}

void SaveParts(platform::db::Connection& project, const std::vector<Line>& grid, bool changed)
{
    const std::vector<PartRow> rows = PartRows(grid);
    Transaction t(project);
    project.execute(QStringLiteral("DELETE FROM O_建物部分別A3"));
    // The rows in grid order by one bulk insert. SEQNO has no default, so a
    // row without a SEQ stores Null as when it left the column out.
    const QStringList cols{"区分", "連番", "枝番", "種目ｺｰﾄﾞ", "部分ｺｰﾄﾞ1", "部分ｺｰﾄﾞ2", "集計ｺｰﾄﾞ", "部位ｺｰﾄﾞ", "SEQNO"};
    std::vector<std::vector<Value>> stored;
    stored.reserve(rows.size());
    int n = 0;
    for (const PartRow& r : rows) {
        // Counts the stored rows, not the grid rows, so skipped blanks leave no gaps. The number
        // goes into both 連番 and 枝番, the columns LoadParts sorts by, which brings the grid order
        // back.
        ++n;
        stored.push_back({Value("A3"), Value(n), Value(n), Value(r.shumoku), Value(r.bubun1), Value(r.bubun2), Value(r.shukei),
                          Value(r.bui), r.seq ? Value(*r.seq) : Value::null()});
    }
    project.bulkInsert(QStringLiteral("O_建物部分別A3"), cols, stored);
    if (changed)
        project.execute(QStringLiteral("UPDATE 入力編集ﾁｪｯｸ SET 概要部分 = 1"));
    t.commit();
}

} // namespace a3

namespace a4 {

QString BlankedInUseMessage() { return QStringLiteral("空白にした行にﾀｲﾌﾟ一覧で登録されているﾀｲﾌﾟがありますので削除できません。"); }
QString DeletedInUseMessage() { return QStringLiteral("削除選択した行にﾀｲﾌﾟ一覧で登録されているﾀｲﾌﾟがありますので削除できません。"); }
QString CutPendingMessage()
{
    return QStringLiteral("切取りの後に行挿入（ｺﾋﾟｰ)が行われてません。\r\n"
                          "切取りを行った行にﾀｲﾌﾟ一覧で登録されているﾀｲﾌﾟがありますので行挿入（ｺﾋﾟｰ)を行い再度確認してください。");
}

std::set<int> KeysInUse(platform::db::Connection& project, const std::set<int>& keys)
{
    std::set<int> used;
    const std::vector<int> asked(keys.begin(), keys.end());
    for (const platform::db::KeyChunk& k :
         platform::db::keyChunks(asked, QStringLiteral("ﾀｲﾌﾟﾘﾝｸｷｰ"), platform::db::kMaxKeysOfOneColumn)) {
        auto rs = project.query(QStringLiteral("SELECT DISTINCT ﾀｲﾌﾟﾘﾝｸｷｰ FROM O_仕上TYPEﾘﾝｸ WHERE ") + k.condition, k.params);
        for (; !rs->eof(); rs->moveNext())
            used.insert(int(rs->value(0).toInt()));
    }
    return used;
}

std::optional<int> KeyOf(const Line& line) { return number(line[kKeyCol - 1]); }

bool CodesBlank(const Line& l)
{
    // The flag cell is left out, so a row with a flag but no codes counts as blank.
    return (cellsPacked(l, 1, 2) + cellsPacked(l, 3, 3) + cellsPacked(l, 7, 3)).trimmed().isEmpty();
}

std::vector<Line> LoadTypes(platform::db::Connection& project)
{
    std::vector<Line> out;
    auto rs = project.query(QStringLiteral(
        "SELECT ﾀｲﾌﾟｺｰﾄﾞ, ﾀｲﾌﾟ名称ｺｰﾄﾞ, ﾀｲﾌﾟ個数, 部分別指示, SEQNO, ﾀｲﾌﾟﾘﾝｸｷｰ FROM O_建物ﾀｲﾌﾟA4 ORDER BY 連番, 枝番"));
    for (; !rs->eof(); rs->moveNext()) {
        Line l;
        spread(l, 1, 2, field(rs->value(0)));
        spread(l, 3, 3, field(rs->value(1)));
        spread(l, 7, 3, field(rs->value(2)));
        // A stored 0 is shown as an empty cell; SaveTypes turns any text other than "1" back into
        // 0.
        l[kFlagCol - 1] = field(rs->value(3)).remove(QLatin1Char('0')).trimmed();
        l[kSeqCol - 1] = field(rs->value(4));
        l[kKeyCol - 1] = field(rs->value(5));
        out.push_back(l);
    }
    return out;
}

QString SaveTypes(platform::db::Connection& project, const std::vector<Line>& grid, bool changed, std::vector<TypeRow>* written)
{
    // Opened before the keys are read, so the largest key and the keys in use belong to the state
    // that is then rewritten. Each refusal below returns without a commit, and the destructor
    // rolls back.
    Transaction t(project);
    int base = 0;
    std::set<int> before;
    {
        auto rs = project.query(QStringLiteral("SELECT ﾀｲﾌﾟﾘﾝｸｷｰ FROM O_建物ﾀｲﾌﾟA4"));
        for (; !rs->eof(); rs->moveNext())
            if (!rs->value(0).isNull() && !rs->value(0).isEmpty()) {
                const int k = int(rs->value(0).toInt());
                before.insert(k);
                base = std::max(base, k);
            }
    }
    // Keys still in the grid count too, so a new key never meets one typed
    // back. The keys of blanked rows and of stored rows no longer in the
    // grid are asked in one go (none when the grid keeps every stored key).
    std::vector<std::optional<int>> keys;
    std::vector<char> blank;
    keys.reserve(grid.size());
    blank.reserve(grid.size());
    std::set<int> asked, stays;
    for (const Line& l : grid) {
        const auto key = keys.emplace_back(KeyOf(l));
        const bool b = blank.emplace_back(CodesBlank(l));
        if (key) {
            base = std::max(base, *key);
            (b ? asked : stays).insert(*key);
        }
    }
    // Stored keys without a non-blank row are about to be lost, whether their row was blanked,
    // deleted or had its key cell changed.
    for (int k : before)
        if (!stays.count(k))
            asked.insert(k);
    const std::set<int> inUse = asked.empty() ? std::set<int>{} : KeysInUse(project, asked);
    std::vector<TypeRow> rows;
    std::set<int> kept;
    for (size_t i = 0; i < grid.size(); ++i) {
        const Line& l = grid[i];
        const auto& key = keys[i];
        if (blank[i]) {
            if (key && inUse.count(*key))
                return BlankedInUseMessage();
            continue;
        }
        // Codes are packed to the right here, unlike in the parts: count cells "1", "2", "" are
        // stored as " 12".
        TypeRow r{cellsPacked(l, 1, 2), cellsPacked(l, 3, 3), cellsPacked(l, 7, 3), number(l[kSeqCol - 1]), 0,
                  l[kFlagCol - 1].trimmed() == QLatin1String("1") ? 1 : 0};
        // The first row with a key keeps it. With stored keys 3 and 7 and grid keys 3, 3 and none,
        // base is 7 and the rows get 3, 8 and 9. Key 7 is then lost, which the loop below refuses
        // if it is in use.
        if (key && !kept.count(*key))
            r.key = *key;
        else
            r.key = ++base;
        kept.insert(r.key);
        rows.push_back(r);
    }
    // Has to follow the key assignment, as `kept` is complete only now. A stored key missing from
    // it was among those asked, so `inUse` can answer for it.
    for (int k : before)
        if (!kept.count(k) && inUse.count(k))
            return DeletedInUseMessage();
    project.execute(QStringLiteral("DELETE FROM O_建物ﾀｲﾌﾟA4"));
    // As the parts: grid order, one bulk insert, Null for a missing SEQ.
    const QStringList cols{"区分", "連番", "枝番", "ﾀｲﾌﾟｺｰﾄﾞ", "ﾀｲﾌﾟ名称ｺｰﾄﾞ", "ﾀｲﾌﾟ個数", "ﾀｲﾌﾟﾘﾝｸｷｰ", "部分別指示", "SEQNO"};
    std::vector<std::vector<Value>> stored;
    stored.reserve(rows.size());
    int n = 0;
    for (const TypeRow& r : rows) {
        ++n;
        stored.push_back({Value("A4"), Value(n), Value(n), Value(r.code), Value(r.nameCode), Value(r.count), Value(r.key),
                          Value(r.perPart), r.seq ? Value(*r.seq) : Value::null()});
    }
    project.bulkInsert(QStringLiteral("O_建物ﾀｲﾌﾟA4"), cols, stored);
    if (changed)
        project.execute(QStringLiteral("UPDATE 入力編集ﾁｪｯｸ SET 概要ﾀｲﾌﾟ = 1"));
    t.commit();
    // Filled after the commit, so a refusal or a failed write leaves the caller's rows as they
    // were.
    if (written)
        *written = rows;
    return {};
}

} // namespace a4

} // namespace outline
