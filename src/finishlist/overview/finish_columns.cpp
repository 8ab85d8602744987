/*
 * Builds the overview's columns from the finish-list lines and answers questions about them. read
 * gathers lines into finishes by a normalised key, sorts them, and then fills the columns, their
 * groups and the lookup in one pass, so all three agree on the numbering. Column numbers start at
 * 1, which leaves 0 free for "no column". The filter methods work from the groups, not from the
 * part codes.
 */
#include "finishlist/overview/finish_columns.h"

#include "common/code_text.h"
#include "finishlist/overview/lookups.h"
#include "common/sjis_text.h"
#include "platform/db/connection.h"
#include "platform/value_text.h"

#include <algorithm>

namespace finishlist::overview {

namespace {

using platform::db::Connection;

using platform::fieldtext::text;

// Bytes 1–32 and 33–64 of a name, no character split (one that straddles
// byte 32 starts the second half).
std::pair<QString, QString> halves(const QString& name)
{
    // Cut to 64 bytes first, so that the second half cannot exceed its share. When no split is
    // made, the whole text goes in the first half.
    const QString n = func::SjisCutB(name, 64);
    QString left, right;
    if (!func::SjisSplitB(n, 32, left, right))
        return {n, QString()};
    return {left, right};
}

// The sort key of a finish code: as stored, or without its leading zeros
// (the first nine characters counted).
QString sortKey(const QString& finish, int codeSort)
{
    if (codeSort != 1)
        return finish;
    // Stops after nine zeros so that the last digit of a ten-digit code stays: "0000000120" gives
    // "120" and "0000000000" gives "0". Keys are compared as text, so "120" comes before "15".
    int n = 0;
    while (n < 9 && n < finish.size() && finish[n] == u'0')
        ++n;
    return finish.mid(n);
}

struct Line {
    QString part, finish, unit, place, name, spec;
    int edaban = 0;
};

} // namespace

QString FinishColumns::tenDigits(const QString& finish)
{
    const QString t = finish.trimmed();
    // A blank code stays blank; padding it would make it equal to the code of ten zeros.
    return t.isEmpty() ? t : kyotu::PadZeroLB(t, 10);
}

// Used both when storing and when looking up, so "12" and "0000000012" find the same column. Part
// 101 with finish 12 gives "101,0000000012".
QString FinishColumns::key(const QString& part, const QString& finish)
{
    return part.trimmed() + QLatin1Char(',') + tenDigits(finish);
}

FinishColumns FinishColumns::read(const ColumnSources& src, const ElementRanges& ranges, int codeSort)
{
    FinishColumns out;
    const QHash<QString, QString> projectParts = readCodeNames(src.project, kPartNamesSql);
    const QHash<QString, QString> masterParts = readCodeNames(src.nameMaster, kPartNamesSql);
    QHash<QString, QString> units;
    // The unit master is optional; without it the unit names stay empty.
    if (src.unitMaster) {
        auto rs = src.unitMaster->query(kUnitNamesSql);
        for (; !rs->eof(); rs->moveNext()) {
            const QString name = text(rs->value(1)).trimmed();
            units.insert(text(rs->value(0)).trimmed(), name);
            out.unitNames_ << name;
        }
    }

    // The finishes with their lines in 枝番 order.
    struct Finish {
        QString part, finish, sort;
        int kind = kNoKind;
        std::vector<Line> lines;
    };
    std::vector<Finish> finishes;
    // Holds positions rather than pointers, because the vector moves its elements as it grows. The
    // positions hold only until the finishes are sorted, and the map is not used after that.
    QHash<QString, size_t> index;
    auto rs = src.project->query(QStringLiteral("SELECT 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, 枝番, 単位, 場所名称, 仕上名称, 規格名称 "
                                                "FROM O_仕上ﾘｽﾄB1 ORDER BY 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, 枝番"));
    for (; !rs->eof(); rs->moveNext()) {
        Line l;
        l.part = text(rs->value(0)).trimmed();
        if (l.part.isEmpty())
            continue;
        l.finish = text(rs->value(1)).trimmed();
        const platform::Value eda = rs->value(2);
        // A branch number that is not numeric counts as 0 and so sorts to the front.
        l.edaban = eda.isNumeric() ? int(eda.toInt()) : 0;
        l.unit = text(rs->value(3)).trimmed();
        l.place = text(rs->value(4)).trimmed();
        l.name = text(rs->value(5)).trimmed();
        l.spec = text(rs->value(6)).trimmed();
        const QString k = key(l.part, l.finish);
        auto it = index.find(k);
        if (it == index.end()) {
            Finish f;
            f.part = l.part;
            f.finish = tenDigits(l.finish);
            f.sort = sortKey(f.finish, codeSort);
            f.kind = ranges.kindOf(l.part);
            it = index.insert(k, finishes.size());
            finishes.push_back(std::move(f));
        }
        finishes[*it].lines.push_back(std::move(l));
    }
    // The query's order is not enough here: codes stored with different padding share one key, so
    // their lines may arrive in separate runs. Equal numbers keep the order they were read in.
    for (Finish& f : finishes)
        std::stable_sort(f.lines.begin(), f.lines.end(), [](const Line& a, const Line& b) { return a.edaban < b.edaban; });
    // The finishes of the ranges first, then the others; each by part code
    // and sort key.
    std::stable_sort(finishes.begin(), finishes.end(), [](const Finish& a, const Finish& b) {
        const bool ai = a.kind != kNoKind, bi = b.kind != kNoKind;
        if (ai != bi)
            return ai;
        if (a.part != b.part)
            return a.part < b.part;
        return a.sort < b.sort;
    });

    int previousKind = 0;
    for (const Finish& f : finishes) {
        FinishColumn c;
        c.part = f.part;
        c.finish = f.finish;
        c.kind = f.kind;
        c.element = elementOfKind(f.kind);
        // A finish is created only together with its first line, so front() is valid.
        const Line& first = f.lines.front();
        c.unitName = units.value(first.unit);
        QString partName = projectParts.value(f.part);
        // Tests for the entry, not for an empty name, so a blank name in the project still wins
        // over the master's.
        if (!projectParts.contains(f.part))
            partName = masterParts.value(f.part);
        c.rows = QStringList(kHeaderRows, QString());
        c.rows[0] = f.part + QLatin1Char(' ') + partName;
        c.rows[1] = kyotu::LZeroToSpace(f.finish).toDisplayText().trimmed();
        c.rows[4] = first.place;
        std::tie(c.rows[5], c.rows[6]) = halves(first.name);
        std::tie(c.rows[7], c.rows[8]) = halves(first.spec);
        for (size_t i = 1; i < f.lines.size() && i <= size_t(kSubLines); ++i) {
            c.rows[int(kFirstSubRow - 1 + 2 * (i - 1))] = f.lines[i].name;
            c.rows[int(kFirstSubRow + 2 * (i - 1))] = f.lines[i].spec;
        }
        out.columns_.push_back(std::move(c));
        // Taken after the column was added, so the count is this column's own number.
        const int p = out.count();
        // A group begins at the first column and wherever the kind changes.
        if (p == 1 || f.kind != previousKind)
            out.groups_.push_back({p, f.kind, out.columns_.back().rows[0]});
        previousKind = f.kind;
        out.lookup_.insert(key(f.part, f.finish), p);
    }
    return out;
}

int FinishColumns::columnOf(const QString& part, const QString& finish) const { return lookup_.value(key(part, finish), 0); }

int FinishColumns::groupOfColumn(int p) const
{
    if (p < 1 || p > count())
        return -1;
    // Searching from the back finds the last group that starts at or before the column: with
    // groups starting at 1, 5 and 9, column 6 belongs to index 1.
    for (int g = int(groups_.size()) - 1; g >= 0; --g)
        if (groups_[size_t(g)].firstColumn <= p)
            return g;
    return -1;
}

QStringList FinishColumns::filterEntries() const
{
    QStringList entries;
    for (const FinishGroup& g : groups_) {
        const QString e = filterEntry(elementOfKind(g.kind));
        // The two kinds of an element share one caption, which is listed once, where it first
        // occurs.
        if (!entries.contains(e))
            entries << e;
    }
    return entries;
}

std::vector<int> FinishColumns::filterColumns(const QString& entry, int* start) const
{
    // Stays at kNoKind for the entry of the others, which the loop leaves out, so that entry, like
    // an unknown one, picks the columns without a kind. For the wall the kinds become 4 and 5.
    int kinds[2] = {kNoKind, kNoKind};
    for (int e = Floor; e < Others; ++e)
        if (filterEntry(Element(e)) == entry) {
            kinds[0] = 2 * e;
            kinds[1] = 2 * e + 1;
        }
    // Each range runs from its first column up to but not including the second number; {0, 0}
    // therefore holds no column.
    std::pair<int, int> ranges[2] = {{0, 0}, {0, 0}};
    for (size_t g = 0; g < groups_.size(); ++g) {
        const int first = groups_[g].firstColumn;
        // The last group has no successor, so it ends one past the last column.
        const int next = g + 1 < groups_.size() ? groups_[g + 1].firstColumn : count() + 1;
        for (int i = 0; i < 2; ++i)
            if (groups_[g].kind == kinds[i])
                ranges[i] = {first, next};
    }
    std::vector<int> shown;
    // A single pass over the columns gives them in ascending order and once each, even when both
    // ranges are the same.
    for (int p = 1; p <= count(); ++p)
        if ((p >= ranges[0].first && p < ranges[0].second) || (p >= ranges[1].first && p < ranges[1].second))
            shown.push_back(p);
    // The start comes from the element's first kind; when that has no columns it is 1.
    if (start)
        *start = ranges[0].first > 0 ? ranges[0].first : 1;
    return shown;
}

} // namespace finishlist::overview
