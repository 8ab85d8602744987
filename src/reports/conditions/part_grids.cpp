/*
 * Checks the rows of three grids and returns the first failure with its message, tab, grid, column
 * and row, or nullopt when the rows pass. Each check first looks at the rows one by one and then
 * compares rows with each other, so the second part can count on rows that are complete in
 * themselves. Codes are compared in their stored form, which makes "5" and "005" the same code,
 * while zero and range tests use the numeric value. The rows are only read, and the reported
 * columns and rows count from 1.
 */
#include "reports/conditions/part_grids.h"

#include "reports/conditions/part_codes.h"

namespace conditions {

bool emptyCell(const QString& text) { return text.trimmed().isEmpty(); }

namespace {

// A cell text that is a number, as a whole number.
std::optional<int> number(const QString& text)
{
    // Empty text and text that is no number both give nullopt, so the tests built on this pass
    // over such cells instead of taking them for 0.
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    const int n = t.toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

bool isZero(const QString& text)
{
    // "000" is zero here, an empty cell is not.
    const auto n = number(text);
    return n && *n == 0;
}

QString row(int r) { return QString::number(r); }

const QString kCodeTitle = QStringLiteral("ｺｰﾄﾞ設定");

} // namespace

std::optional<GridFailure> checkLinks(const std::vector<LinkRow>& rows)
{
    auto fail = [](const QString& m, int col, int r) { return GridFailure{m, kCodeTitle, 7, Grid::SSBui, col, r}; };
    const QString head = QStringLiteral("自動設定部位コード[");
    for (size_t i = 0; i < rows.size(); ++i) {
        const int r = static_cast<int>(i) + 1;
        const LinkRow& l = rows[i];
        if (isZero(l.codes[0]))
            return fail(head + row(r) + QStringLiteral("行目]＋[1列目]の設定値が０です。"), 1, r);
        // codes[0] is the source part and codes[1] to codes[7] the parts linked to it. Linked part
        // k is reported at grid column 2k + 1, so k = 1 is column 3 and k = 7 is column 15.
        for (int k = 1; k <= 7; ++k) {
            const QString& linked = l.codes[static_cast<size_t>(k)];
            const int c = 2 * k + 1;
            if (!number(linked))
                continue;
            // A linked code needs a source in its row. The cell pointed at is the linked one, not
            // the empty source.
            if (emptyCell(l.codes[0]))
                return fail(head + row(r) + QStringLiteral("行目]＋[") + linked + QStringLiteral("]の元部位コードが存在しません。"),
                            c, r);
            if (isZero(linked))
                return fail(head + row(r) + QStringLiteral("行目]＋[") + QString::number(c) + QStringLiteral("列目]の設定値が０です。"),
                            c, r);
            // A part linked to itself, or the same part twice in one row,
            // would bring its lines twice.
            if (storedCode(linked) == storedCode(l.codes[0]))
                return fail(head + row(r) + QStringLiteral("行目]＋[") + QString::number(c) +
                                QStringLiteral("列目]が元部位コードと同じです。"),
                            c, r);
            // Looks back at the earlier linked cells only, so the later of two equal ones is
            // reported. With "3" at k = 1 and "03" at k = 3, both are stored as "003" and the
            // failure is at column 7.
            for (int e = 1; e < k; ++e)
                if (!emptyCell(l.codes[static_cast<size_t>(e)]) && storedCode(l.codes[static_cast<size_t>(e)]) == storedCode(linked))
                    return fail(head + row(r) + QStringLiteral("行目]＋[") + QString::number(c) +
                                    QStringLiteral("列目]が重複しています。"),
                                c, r);
        }
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        // Rows without a source are left out here and in the inner loop. They would all have the
        // stored form "000" and count as duplicates of each other.
        if (emptyCell(rows[i].codes[0]))
            continue;
        for (size_t n = i + 1; n < rows.size(); ++n)
            if (!emptyCell(rows[n].codes[0]) && storedCode(rows[n].codes[0]) == storedCode(rows[i].codes[0]))
                return fail(QStringLiteral("自動設定元部位コード[") + row(int(i) + 1) + QStringLiteral("行目]と[") + row(int(n) + 1) +
                                QStringLiteral("行目]が重複しています。"),
                            1, int(n) + 1);
    }
    return std::nullopt;
}

std::optional<GridFailure> checkMinus(const std::vector<MinusRow>& rows)
{
    auto fail = [](const QString& m, int col, int r) {
        return GridFailure{m, QStringLiteral("ﾏｲﾅｽ部位ｺｰﾄﾞ設定"), 7, Grid::MainasuBui, col, r};
    };
    for (size_t j = 0; j < rows.size(); ++j) {
        const int r = int(j) + 1;
        if (isZero(rows[j].source))
            return fail(QStringLiteral("[") + row(r) + QStringLiteral("行目]の元部位コードが0です。"), 1, r);
        // A source with an empty minus cell passes; the minus code is looked at only when it is a
        // number.
        if (number(rows[j].minus)) {
            if (emptyCell(rows[j].source))
                return fail(QStringLiteral("[") + row(r) + QStringLiteral("行目]の元部位コードが存在しません。"), 1, r);
            if (isZero(rows[j].minus))
                return fail(QStringLiteral("[") + row(r) + QStringLiteral("行目]のマイナス部位ｺｰﾄﾞが0です。"), 2, r);
        }
    }
    // Only the source has to be unique. Two sources may name the same minus code.
    for (size_t j = 0; j < rows.size(); ++j) {
        if (emptyCell(rows[j].source))
            continue;
        for (size_t i = j + 1; i < rows.size(); ++i)
            if (!emptyCell(rows[i].source) && storedCode(rows[i].source) == storedCode(rows[j].source))
                return fail(QStringLiteral("[") + row(int(j) + 1) + QStringLiteral("行目]と[") + row(int(i) + 1) +
                                QStringLiteral("行目]が重複しています。"),
                            1, int(i) + 1);
    }
    return std::nullopt;
}

namespace {

// Whether `value` lies in the range of two bounds (either order); only when
// all three are numbers.
bool liesIn(const QString& value, const QString& a, const QString& b)
{
    const auto v = number(value), x = number(a), y = number(b);
    if (!v || !x || !y)
        return false;
    // Both ends count as inside, so two ranges that share a single code overlap.
    return *v >= std::min(*x, *y) && *v <= std::max(*x, *y);
}

bool less(const QString& a, const QString& b)
{
    // False when either side is no number, so an empty range never fails the order test, and equal
    // bounds pass.
    const auto x = number(a), y = number(b);
    return x && y && *x < *y;
}

} // namespace

std::optional<GridFailure> checkMajors(const std::vector<MajorRow>& rows)
{
    auto fail = [](const QString& m, int col, int r) { return GridFailure{m, kCodeTitle, 8, Grid::SSDaiBui, col, r}; };
    for (size_t i = 0; i < rows.size(); ++i) {
        const int r = int(i) + 1;
        const MajorRow& m = rows[i];
        const QString R = row(r);
        // In grid order, so that bounds[c - 3] is the cell of column c, for columns 3 to 6.
        const QString bounds[4] = {m.lo1, m.hi1, m.lo2, m.hi2};
        const bool anyRest = !emptyCell(m.name) || !emptyCell(m.lo1) || !emptyCell(m.hi1) || !emptyCell(m.lo2) || !emptyCell(m.hi2);
        if (anyRest && emptyCell(m.code))
            return fail(R + QStringLiteral("行目の大部位コードが存在しません。"), 1, r);
        if (isZero(m.code))
            return fail(QStringLiteral("[") + R + QStringLiteral("行目]大部位コードの設定値が０です。"), 1, r);
        if (!emptyCell(m.code) && emptyCell(m.name))
            return fail(R + QStringLiteral("行目の表示名称が存在しません。"), 2, r);
        // The first test has refused a row with other cells but no code, so a row that gets here
        // without one is wholly empty and may stay.
        if (emptyCell(m.code))
            continue;
        // One filled range is enough, and it may be the second.
        if (emptyCell(m.lo1) && emptyCell(m.hi1) && emptyCell(m.lo2) && emptyCell(m.hi2))
            return fail(R + QStringLiteral("行目の小部位コードが存在しません。"), 3, r);
        for (int c = 3; c <= 6; ++c)
            if (isZero(bounds[c - 3]))
                return fail(QStringLiteral("[") + R + QStringLiteral("行目][") + QString::number(c) +
                                QStringLiteral("列目]小部位コードの設定値が０です。"),
                            c, r);
        // Points at the end that is missing: column 3 for the lower bound, 4 for the upper.
        if (emptyCell(m.lo1) != emptyCell(m.hi1))
            return fail(R + QStringLiteral("行目の上限1、または下限1が存在しません。"), emptyCell(m.lo1) ? 3 : 4, r);
        if (less(m.hi1, m.lo1))
            return fail(QStringLiteral("[") + R + QStringLiteral("行目]上限1、下限1の入力範囲に誤りがあります。"), 4, r);
        if (emptyCell(m.lo2) != emptyCell(m.hi2))
            return fail(R + QStringLiteral("行目の上限2、または下限2が存在しません。"), emptyCell(m.lo2) ? 5 : 6, r);
        if (less(m.hi2, m.lo2))
            return fail(QStringLiteral("[") + R + QStringLiteral("行目]上限2、下限2の入力範囲に誤りがあります。"), 6, r);
        if (liesIn(m.lo1, m.lo2, m.hi2))
            return fail(R + QStringLiteral("行目の下限1が上限2～下限2の範囲内です。"), 3, r);
        if (liesIn(m.hi1, m.lo2, m.hi2))
            return fail(R + QStringLiteral("行目の上限1が上限2～下限2の範囲内です。"), 4, r);
        // Needed besides the two tests above: with range 1 from 1 to 9 and range 2 from 3 to 5,
        // neither 1 nor 9 lies in range 2, but 3 lies in range 1 and fails at column 5.
        if (liesIn(m.lo2, m.lo1, m.hi1))
            return fail(R + QStringLiteral("行目の下限2が") + R + QStringLiteral("行目の上限1～下限1の範囲内です。"), 5, r);
        if (liesIn(m.hi2, m.lo1, m.hi1))
            return fail(R + QStringLiteral("行目の上限2が上限1～下限1の範囲内です。"), 6, r);
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        if (emptyCell(rows[i].code))
            continue;
        for (size_t n = i + 1; n < rows.size(); ++n)
            if (!emptyCell(rows[n].code) && storedCode(rows[n].code) == storedCode(rows[i].code))
                return fail(row(int(i) + 1) + QStringLiteral("行目と") + row(int(n) + 1) + QStringLiteral("行目の大部位コードが重複しています。"),
                            1, int(n) + 1);
    }
    // Overlaps between rows: a bound of row a inside a range of row b.
    const QString boundText[4] = {QStringLiteral("行目の下限1が"), QStringLiteral("行目の上限1が"), QStringLiteral("行目の下限2が"),
                                  QStringLiteral("行目の上限2が")};
    const QString rangeText[2] = {QStringLiteral("行目の上限1～下限1の範囲内です。"), QStringLiteral("行目の上限2～下限2の範囲内です。")};
    // k follows the order of boundText and of grid columns 3 to 6; a change to one has to be made
    // in all of them.
    auto bound = [&](size_t a, int k) -> const QString& {
        const MajorRow& m = rows[a];
        return k == 0 ? m.lo1 : k == 1 ? m.hi1 : k == 2 ? m.lo2 : m.hi2;
    };
    // Bound k of row a against range `range` (0: range 1, 1: range 2) of row b.
    auto test = [&](size_t a, int k, size_t b, int range) -> std::optional<GridFailure> {
        const MajorRow& mb = rows[b];
        // An empty bound or range gives false in liesIn, so unused second ranges need no test of
        // their own.
        const bool in = range == 0 ? liesIn(bound(a, k), mb.lo1, mb.hi1) : liesIn(bound(a, k), mb.lo2, mb.hi2);
        if (!in)
            return std::nullopt;
        return fail(row(int(a) + 1) + boundText[k] + row(int(b) + 1) + rangeText[range], 3 + k, int(a) + 1);
    };
    // Each bound against the same kind of range (1 in 1, 2 in 2).
    auto sameKind = [&](size_t a, size_t b) -> std::optional<GridFailure> {
        for (int k = 0; k < 4; ++k)
            if (auto f = test(a, k, b, k < 2 ? 0 : 1))
                return f;
        return std::nullopt;
    };
    for (size_t a = 0; a < rows.size(); ++a) {
        // Range 1 bounds against range 2 and the reverse, for all pairs of rows in both
        // directions. The case b == a repeats tests that the row has already passed.
        for (size_t b = 0; b < rows.size(); ++b)
            for (int k = 0; k < 4; ++k)
                if (auto f = test(a, k, b, k < 2 ? 1 : 0))
                    return f;
        // Starts behind a, because a bound always lies in its own range and would fail against
        // itself.
        for (size_t b = a + 1; b < rows.size(); ++b)
            if (auto f = sameKind(a, b))
                return f;
    }
    // The same comparison in the other direction, for a later row enclosed by an earlier one. With
    // row 1 from 1 to 9 and row 2 from 3 to 5, the loop above finds nothing, and here 3 lies in 1
    // to 9 and row 2 fails at column 3. The index is tested before it is lowered, so the unsigned
    // count ends after 0 and an empty list is passed over.
    for (size_t a = rows.size(); a-- > 0;)
        for (size_t b = a; b-- > 0;)
            if (auto f = sameKind(a, b))
                return f;
    return std::nullopt;
}

} // namespace conditions
