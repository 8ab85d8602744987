/*
 * Lays out typed numbers and keeps a pillar grid whose area, perimeter and symbol follow from X
 * and Y. The grid passed in holds all the state. Stored rows come in through readPillarRows and
 * loadPillars, change cell by cell through leavePillarCell, and leave through pillarsOf. Run
 * checkPillars before pillarsOf, because it closes gaps that would otherwise be handed over as
 * rows. Lengths are metres in the grid but digits of hundredths in the buffer rows, so both
 * directions convert.
 */
#include "takeoff/shape/heya_shape_edit.h"

#include "common/rounding.h"
#include "platform/db/connection.h"

#include <cmath>

namespace takeoff::shape {

using platform::Currency;
using platform::GridModel;
using platform::Value;

namespace {

std::optional<double> enteredNumber(const QString& text)
{
    bool ok = false;
    const double d = text.trimmed().toDouble(&ok);
    if (!ok || text.trimmed().isEmpty())
        return std::nullopt;
    return d;
}

// round2 settles the halves first, so the formatting only pads: 1.5 becomes 1.50.
QString twoDecimals(double v)
{
    return QString::number(round2(v), 'f', 2);
}

QString symbolOfRow(int row)
{
    return QStringLiteral("m") + QChar(u'a' + row - 1);
}

bool rowHasData(const GridModel& g, int row)
{
    for (int c = pillar::X; c <= pillar::Kigo; ++c)
        if (!g.text(c, row).trimmed().isEmpty())
            return true;
    return false;
}

} // namespace

std::optional<QString> fixedText(const QString& text, int intDigits, int decDigits)
{
    if (!enteredNumber(text))
        return std::nullopt;
    const Value laid = func::Fmt_NumFixed(Value(text.trimmed()), intDigits, decDigits);
    QString shown = func::Fmt_NumDisp(laid.toText(), intDigits, decDigits, func::MinusMode::FromTyped, text.trimmed());
    // A number whose display comes back blank is shown as an explicit zero, 0.00 with two
    // decimals, so it can't be mistaken for an empty box.
    if (shown.trimmed().isEmpty())
        shown = decDigits > 0 ? QStringLiteral("0.") + QString(decDigits, u'0') : QStringLiteral("0");
    return shown;
}

double numOrZero(const QString& text)
{
    return enteredNumber(text).value_or(0);
}

Position selectorPosition(int area)
{
    // Areas run row by row over the picture while Position follows the clockwise walk, so a cast
    // won't do: area 3 is LeftMid, but Position 3 is RightMid. An area out of range takes the
    // nearest end, 9 giving RightLow.
    static const Position map[8] = {LeftUp, UpMid, RightUp, LeftMid, RightMid, LeftLow, LowMid, RightLow};
    return map[std::clamp(area, 0, 7)];
}

int nextState(Position p, int state)
{
    if (isCorner(p))
        return state >= 0 && state <= 2 ? (state + 1) % 3 : state;
    return state == 0 ? 1 : state == 1 ? 0 : state;
}

const std::vector<RingStop>& enterRing()
{
    // At a corner the box of the side the walk arrives on comes before that of the side it leaves
    // by: Y then X at LeftUp, X then Y at RightUp.
    static const std::vector<RingStop> ring = {
        {-1, 0},       {-2, 0},       {-3, 0},        {-4, 0},        {LeftUp, 1},   {LeftUp, 0},  {UpMid, 1},
        {UpMid, 0},    {RightUp, 0},  {RightUp, 1},   {RightMid, 0},  {RightMid, 1}, {RightLow, 1}, {RightLow, 0},
        {LowMid, 0},   {LowMid, 1},   {LeftLow, 0},   {LeftLow, 1},   {LeftMid, 1},  {LeftMid, 0},
    };
    return ring;
}

void setUpPillarGrid(GridModel& g)
{
    g.setMaxCols(pillar::ColCount);
    g.setMaxRows(pillar::Rows);
    const char16_t* headers[] = {u"X方向", u"Y方向", u"面積", u"周長", u"周長記号"};
    // Row 0 holds the captions and columns count from 1, hence the shift into the array.
    for (int c = 1; c <= pillar::ColCount; ++c)
        g.setText(c, 0, QString::fromUtf16(headers[c - 1]));
    const platform::CellRange locked = platform::CellRange::columns(pillar::Area, pillar::Kigo);
    g.setLocked(locked, true);
    g.setBackColor(locked, QColor(0xCA, 0xCA, 0xCA));
}

void calcPillarRow(GridModel& g, int row, int koujoKbn)
{
    const QString xs = g.text(pillar::X, row), ys = g.text(pillar::Y, row);
    if (!xs.isEmpty() && !ys.isEmpty()) {
        double area = numOrZero(xs) * numOrZero(ys);
        // The limit is inclusive and tested before rounding. A pillar of 0.70 × 0.70 has 0.49 and
        // counts as 0 under kind 1 but stays 0.49 under kind 2; its perimeter of 2.80 is kept
        // either way.
        if ((koujoKbn == 1 && area <= 0.5) || (koujoKbn == 2 && area <= 0.1))
            area = 0;
        g.setText(pillar::Area, row, twoDecimals(area));
        g.setText(pillar::Length, row, twoDecimals(2 * numOrZero(xs) + 2 * numOrZero(ys)));
        g.setText(pillar::Kigo, row, symbolOfRow(row));
    } else {
        g.setText(pillar::Kigo, row, QString());
        g.setText(pillar::Area, row, QString());
        g.setText(pillar::Length, row, QString());
    }
}

int lastPillarRow(const GridModel& g)
{
    // Searching from the bottom means empty rows further up don't end the data.
    for (int r = g.maxRows(); r >= 1; --r)
        if (rowHasData(g, r))
            return r;
    return 0;
}

bool leavePillarCell(GridModel& g, int col, int row, int koujoKbn)
{
    if ((col == pillar::X || col == pillar::Y) && !g.text(col, row).isEmpty()) {
        // The layout must come before the recalculation, which reads the cell again and so works
        // with the digits shown. Refused text leaves the whole row as it was; an emptied cell
        // passes and clears the derived cells.
        const auto t = fixedText(g.text(col, row), 3, 2);
        if (!t)
            return false;
        g.setText(col, row, *t);
    }
    calcPillarRow(g, row, koujoKbn);
    return true;
}

void loadPillars(GridModel& g, const std::vector<takeoff::HashiraBufRow>& table,
                 const std::vector<takeoff::HashiraBufRow>& buf, bool marked)
{
    g.clearBlock(platform::CellRange{1, 1, pillar::ColCount, g.maxRows()});
    // With 2 table rows and 3 marked buffer rows the buffer wins; with 3 and 2 the table does. An
    // empty table and an unmarked buffer leave the grid cleared.
    const std::vector<takeoff::HashiraBufRow>* from = &table;
    if (table.empty())
        from = marked ? &buf : nullptr;
    else if (marked && table.size() <= buf.size())
        from = &buf;
    if (!from)
        return;
    int row = 0;
    for (const takeoff::HashiraBufRow& r : *from) {
        if (++row > g.maxRows())
            break;
        g.setText(pillar::Kigo, row, r.kigo.trimmed());
        g.setText(pillar::X, row, twoDecimals(decodeLength(r.x)));
        g.setText(pillar::Y, row, twoDecimals(decodeLength(r.y)));
        // Area and perimeter are shown as stored, not recalculated, so the deduction kind has no
        // effect here.
        g.setText(pillar::Area, row, twoDecimals(numOrZero(r.menseki)));
        g.setText(pillar::Length, row, twoDecimals(numOrZero(r.syucho)));
    }
}

std::vector<takeoff::HashiraBufRow> readPillarRows(platform::db::Connection& c, int kind, long long key)
{
    std::vector<takeoff::HashiraBufRow> rows;
    const QString table = kind == 2 ? QStringLiteral("O_柱型TYPE") : QStringLiteral("O_柱型");
    // The order matters because loadPillars places rows by sequence and ignores 枝番.
    auto rs = c.query(QStringLiteral("SELECT 枝番, 記号, X方向, Y方向, 面積, 周長 FROM %1 WHERE 柱型キー１ = ? ORDER BY 枝番")
                          .arg(table),
                      {Value(key)});
    for (; !rs->eof(); rs->moveNext()) {
        takeoff::HashiraBufRow r;
        QString* fields[] = {&r.edaban, &r.kigo, &r.x, &r.y, &r.menseki, &r.syucho};
        for (int i = 0; i < 6; ++i)
            *fields[i] = rs->value(i).toDisplayText().trimmed();
        // the lengths are digits of hundredths
        r.x = r.x.section(u'.', 0, 0);
        r.y = r.y.section(u'.', 0, 0);
        rows.push_back(std::move(r));
    }
    return rows;
}

QString checkPillars(GridModel& g, double X, double Y, int koujoKbn)
{
    int last = lastPillarRow(g);
    // Each pass either advances r or shortens last, so the loop ends. Row numbers in the messages
    // count after closing up.
    for (int r = 1; r <= last;) {
        const bool x = !g.text(pillar::X, r).trimmed().isEmpty(), y = !g.text(pillar::Y, r).trimmed().isEmpty();
        if (!x && y)
            return QString::number(r) + QStringLiteral("行目X方向が入力されていません。");
        if (x && !y)
            return QString::number(r) + QStringLiteral("行目Y方向が入力されていません。");
        if (!x && !y) {
            // close up: the following rows move up one place
            for (int k = r; k < last; ++k) {
                for (int c : {pillar::X, pillar::Y, pillar::Area, pillar::Length})
                    g.setText(c, k, g.text(c, k + 1));
                // Recalculating gives the moved row the symbol of its new place.
                calcPillarRow(g, k, koujoKbn);
            }
            for (int c = pillar::X; c <= pillar::Kigo; ++c)
                g.setText(c, last, QString());
            --last;
            continue;
        }
        ++r;
    }
    double total = 0;
    for (int r = 1; r <= last; ++r)
        total += numOrZero(g.text(pillar::Area, r));
    // Exempt pillars count as 0 here, and a total equal to the floor passes.
    if (total > X * Y)
        return QStringLiteral("中抜き設定の合計面積が床面積より大きくなるような設定はできません。");
    return {};
}

PillarRows pillarsOf(const GridModel& g)
{
    PillarRows out;
    const int last = lastPillarRow(g);
    for (int i = 1; i <= last; ++i) {
        takeoff::HashiraBufRow r;
        // Numbers are given afresh from the grid row, so they run from 1 without gaps.
        r.edaban = QString::number(i);
        r.kigo = g.text(pillar::Kigo, i).trimmed().isEmpty() ? symbolOfRow(i) : g.text(pillar::Kigo, i).trimmed();
        // 1.50 in the grid goes out as 150.
        r.x = encodeLength(numOrZero(g.text(pillar::X, i)));
        r.y = encodeLength(numOrZero(g.text(pillar::Y, i)));
        r.menseki = g.text(pillar::Area, i).trimmed();
        r.syucho = g.text(pillar::Length, i).trimmed();
        if (enteredNumber(r.menseki))
            out.area = out.area + Currency::fromDouble(numOrZero(r.menseki));
        out.rows.push_back(std::move(r));
        out.any = true;
    }
    return out;
}

} // namespace takeoff::shape
