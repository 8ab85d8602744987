/*
 * Turns typed text into the fixed-width form the timber tables store, turns stored text back into
 * what the screens show, and computes the line totals and the painting preview. Code, Size and
 * ShownAligned build on Right, which fixes the width. Numbers take two paths: LineTotals parses
 * digits into scaled integers and rounds only when the text is made, while PaintPreview and
 * Millimetres work in double with a small rounding allowance. The one lasting state is the table
 * of column widths, read from the schema.
 */
#include "timber/formats.h"

#include "app/schema/timber_tables.h"
#include "common/code_text.h"
#include "common/sjis_text.h"
#include "timber/calc/mokuzai_module.h"

#include <cmath>

#include <QHash>

namespace timber::fmt {

namespace {

// An exact decimal: mantissa / 10^scale.
struct Dec {
    // 12.50 is held as m = 1250 and scale = 2, so products stay whole numbers and nothing is
    // rounded before shown.
    __int128 m = 0;
    int scale = 0;
};

// The number of a trimmed text of digits with at most one point; nothing
// for anything else (full-width digits, signs, letters).
std::optional<Dec> parse(QStringView text)
{
    const QStringView t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    Dec d;
    bool point = false, digit = false;
    for (QChar c : t) {
        if (c == u'.' && !point) {
            point = true;
        } else if (c >= u'0' && c <= u'9') {
            // A 19th decimal makes the whole text no number; it is not cut off.
            if (d.scale >= 18)
                return std::nullopt;
            d.m = d.m * 10 + (c.unicode() - u'0');
            digit = true;
            if (point)
                ++d.scale;
        } else {
            return std::nullopt;
        }
    }
    // A lone point has no digit and is refused, while ".5" and "5." both pass.
    if (!digit)
        return std::nullopt;
    return d;
}

__int128 pow10(int n)
{
    __int128 r = 1;
    while (n-- > 0)
        r *= 10;
    return r;
}

Dec mul(Dec a, Dec b) { return {a.m * b.m, a.scale + b.scale}; }

// Rounded half up to `digits` decimals, as text with exactly those decimals;
// empty when the rounded value is 0.
QString shown(Dec d, int digits)
{
    __int128 q = d.m;
    if (d.scale > digits) {
        const __int128 p = pow10(d.scale - digits);
        // Adding half the divisor before the integer division rounds half up. This relies on m not
        // being negative, which parse ensures by refusing signs. For m = 14553, scale 5 and four
        // digits: (14553 + 5) / 10 = 1455, shown as "0.1455".
        q = (d.m + p / 2) / p;
    } else {
        q = d.m * pow10(digits - d.scale);
    }
    if (q == 0)
        return {};
    const __int128 p = pow10(digits);
    const long long whole = static_cast<long long>(q / p);
    const long long frac = static_cast<long long>(q % p);
    QString f = QString::number(frac);
    // A fraction of 5 at two digits has to become "05", or 12.05 would read 12.5.
    if (f.size() < digits)
        f.prepend(QString(digits - f.size(), u'0'));
    return QString::number(whole) + u'.' + f;
}

QString blanks(int n) { return QString(n, u' '); }

} // namespace

int Width(QStringView table, QStringView column)
{
    // Filled on the first call and kept from then on; a column that is not in the schema gives
    // width 0.
    static const QHash<QString, int> widths = [] {
        QHash<QString, int> h;
        for (const auto& t : schema::timberTables())
            for (const auto& c : t.columns)
                h.insert(t.name + u'.' + c.name, c.size);
        return h;
    }();
    return widths.value(table.toString() + u'.' + column.toString(), 0);
}

QString Right(QStringView text, int width)
{
    const QString t = text.trimmed().toString();
    if (t.isEmpty())
        return blanks(width);
    // The fill is worked out from the Shift-JIS length, not the character count, because the
    // column widths are in bytes.
    const int bytes = kyotu::SjisLenB(t);
    return bytes >= width ? func::SjisRightB(t, width) : blanks(width - bytes) + t;
}

QString Code(QStringView text, int width)
{
    const QString r = Right(text, width);
    if (r.trimmed().isEmpty() || !kyotu::IsDigitSpace(r))
        return blanks(width);
    QString z = r;
    // Stops at the first digit, so a blank between digits stays: "1 2" in width 4 gives "01 2".
    for (int i = 0; i < z.size() && z[i] == u' '; ++i)
        z[i] = u'0';
    return z;
}

QString Name(QStringView text, int width)
{
    QString t = kyotu::DelCrLf(text);
    // Leading blanks are kept here, unlike in Right, which trims both ends.
    while (!t.isEmpty() && t.back() == u' ')
        t.chop(1);
    if (t.isEmpty())
        return blanks(width);
    return func::SjisCutB(t, width);
}

QString Size(QStringView text, int width)
{
    const QString t = text.trimmed().toString();
    // Just the exact text "0" counts as no entry; "00" or "0.0" is aligned like any other size.
    if (t.isEmpty() || t == u"0" || kyotu::HasZenkaku(platform::Value(t)))
        return blanks(width);
    return Right(t, width);
}

namespace {

// Code(half, 3) of a three-character half of digits and blanks.
QString codeHalf(QStringView half)
{
    const QStringView t = half.trimmed();
    if (t.isEmpty())
        return blanks(3);
    // Needs at most three characters after trimming, which holds because CodeSplit passes halves
    // of a six-character text.
    QString z(3 - t.size(), u'0');
    z.append(t);
    return z;
}

} // namespace

std::pair<QString, QString> CodeSplit(QStringView text)
{
    // What is typed (at most six digits and blanks) is split directly; the
    // same halves as the general way below, without its copies.
    const QStringView typed = text.trimmed();
    if (typed.size() <= 6 && kyotu::IsDigitSpace(typed)) {
        // Filling on the left first puts the split before the last three characters: "12345"
        // becomes " 12345" and gives "012" and "345", while "45" gives three blanks and "045".
        QString six = blanks(6 - static_cast<int>(typed.size()));
        six.append(typed);
        return {codeHalf(QStringView(six).left(3)), codeHalf(QStringView(six).mid(3))};
    }
    const QString r = Right(text, 6);
    if (!kyotu::IsDigitSpace(r))
        return {blanks(3), blanks(3)};
    return {Code(r.left(3), 3), Code(r.mid(3), 3)};
}

QString Shown(QStringView stored)
{
    QStringView t = stored.trimmed();
    // Leaves one character standing, so "000" ends as "0" and is then shown as empty.
    while (t.size() > 1 && t.front() == u'0')
        t = t.mid(1);
    if (t == u"0")
        return {};
    return t.toString();
}

QString ShownAligned(QStringView stored, int width)
{
    const QString s = Shown(stored);
    return s.isEmpty() ? QString() : Right(s, width);
}

Totals LineTotals(QStringView tate, QStringView yoko, QStringView length, QStringView count, bool extra)
{
    Dec len = parse(length).value_or(Dec{});
    len.scale += 2; // centimetres to metres
    const Dec pieces = parse(count).value_or(Dec{1, 0});
    // Length 400, count 3 and the extra length give 4.00 × 3 × 1.1 = 13.2, shown as "13.20". With
    // a section of 105 × 105 the volume is 0.14553, shown as "0.1455". The volume uses the
    // unrounded total, not the shown one.
    Dec total = mul(pieces, len);
    if (extra)
        total = mul(total, Dec{11, 1});
    Totals r;
    r.length = shown(total, 2);
    const Dec t = parse(tate).value_or(Dec{});
    const Dec y = parse(yoko).value_or(Dec{});
    Dec volume = mul(mul(t, y), total);
    volume.scale += 6; // square millimetres to square metres
    r.volume = shown(volume, 4);
    return r;
}

namespace {

std::optional<double> number(QStringView t)
{
    bool ok = false;
    const double v = t.trimmed().toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

QString twoDecimals(double v)
{
    // The 1e-9 lifts products that fall just under a half in binary: 1.005 × 100 comes out
    // slightly below 100.5 and still rounds to 1.01.
    const double r = std::floor(std::fabs(v) * 100 + 0.5 + 1e-9) / 100;
    return QString::number(v < 0 ? -r : r, 'f', 2);
}

} // namespace

QString ShapeName(QStringView shape)
{
    static const char16_t* const names[] = {u"四方", u"縦二横一辺", u"縦一横二辺", u"縦・横", u"縦二辺", u"横二辺", u"縦一辺", u"横一辺"};
    const QString s = shape.trimmed().toString().toUpper();
    if (s.size() != 1 || s[0] < u'A' || s[0] > u'H')
        return {};
    return QString::fromUtf16(names[s[0].unicode() - u'A']);
}

std::optional<QString> PaintPreview(QStringView tate, QStringView yoko, QStringView length, QStringView count,
                                    QStringView shape, QStringView width, QStringView height)
{
    const auto w = number(width), h = number(height);
    for (const auto& v : {w, h})
        if (v && std::fabs(*v) >= 1000)
            return QStringLiteral("エラー");
    const double n = number(count).value_or(1);
    if (!shape.trimmed().isEmpty()) {
        // An entered 0 is a number too, so it also conflicts with a shape.
        if (w || h)
            return QStringLiteral("エラー");
        const double t = number(tate).value_or(1), y = number(yoko).value_or(1), l = number(length).value_or(1);
        const auto f = Mokuzai_Module::PerimeterFactor(shape.trimmed().left(1), t, y);
        // The factor is looked up from the first letter alone; ShapeName accepts exactly one
        // letter and so turns away a longer text such as "AB".
        if (!f || ShapeName(shape).isEmpty())
            return std::nullopt;
        return twoDecimals(*f * l * n);
    }
    if (!w)
        return QString();
    // A missing height counts 1, but a height without a width has already returned the empty text
    // above.
    return twoDecimals(*w * (h ? *h : 1.0) * n);
}

QString Millimetres(QStringView metres)
{
    const auto v = number(metres);
    if (!v)
        return metres.trimmed().toString();
    const long long mm = std::llround(std::floor(std::fabs(*v) * 1000 + 0.5 + 1e-9)) * (*v < 0 ? -1 : 1);
    return QString::number(mm);
}

} // namespace timber::fmt
