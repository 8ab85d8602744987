/*
 * Turns the older fitting columns, which hold sizes, shapes, factors and counts as text, into
 * formula texts. The functions work on their arguments alone and keep no state. Tategu_Accessory
 * draws the others together: it settles the formula in steps where a later one replaces an earlier
 * one, then places the count, and finally blanks the columns it started from. Sizes are divided by
 * 1000 for formulas but stay undivided in names.
 */
#include "exchange/legacy/tategu_formula.h"

#include "platform/cp932.h"

#include <cmath>

namespace modVer3Conv {

namespace {

// The number at the start of a text as the older columns hold it: leading
// blanks skipped, an optional sign, digits with one point; anything else
// ends it (blank or no number is 0).
double tateguVal(const QString& text)
{
    // At most 15 characters are looked at. "1200mm" gives 1200; a lone sign or full-width digits
    // give 0.
    QString s = text.trimmed().left(15);
    qsizetype n = 0;
    if (n < s.size() && (s[n] == u'-' || s[n] == u'+'))
        ++n;
    bool point = false;
    while (n < s.size() && ((s[n] >= u'0' && s[n] <= u'9') || (s[n] == u'.' && !point))) {
        point = point || s[n] == u'.';
        ++n;
    }
    bool ok = false;
    const double v = s.left(n).toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0.0;
}

// A full-width blank is blank too, since trimmed() takes it as white space.
bool tateguBlank(const QString& s) { return s.trimmed().isEmpty(); }

// Half up on the absolute value, to `decimals`, in the "#0.00" pattern.
QString tateguFixed(double metres, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    // Through the decimal text first, so that 0.005 is not 0.00499999.
    const double shifted = QString::number(std::fabs(metres) * scale, 'f', 6).toDouble();
    const double r = std::floor(shifted + 0.5) / scale;
    // Testing `r` keeps "-0.00" away: -0.004 rounds to 0 and gives "0.00".
    return QString::number(metres < 0 && r != 0 ? -r : r, 'f', decimals);
}

int tateguBytes(const QString& s) { return platform::cp932::byteLength(s); }

// Takes off plain blanks at the end alone; leading blanks and full-width ones stay, unlike with
// trimmed().
QString tateguRTrim(QString s)
{
    while (!s.isEmpty() && s.back() == u' ')
        s.chop(1);
    return s;
}

} // namespace

QString Tategu_NumberText(double v)
{
    QString t = QString::number(v, 'f', 6);
    // The test for the point protects whole numbers: "100.000000" shrinks to "100" and stops
    // there, while "1.200000" gives "1.2".
    while (t.contains(u'.') && (t.endsWith(u'0') || t.endsWith(u'.')))
        t.chop(1);
    // A tiny negative value such as -0.0000001 prints as "-0.000000" and arrives here as "-0".
    if (t == u"-0")
        t = QStringLiteral("0");
    return t;
}

// The formula functions below compare with the older numbers 1, 2 and 3, so they must be given the
// older shape and not this result.
QString Tategu_BodyShape(const QString& olderShape)
{
    const QString s = olderShape.trimmed();
    if (s == u"1")
        return QStringLiteral("1");
    if (s == u"2")
        return QStringLiteral("5");
    if (s == u"3")
        return QStringLiteral("9");
    return QStringLiteral(" ");
}

QString Tategu_BodyFormula(const QString& olderShape, const QString& width, const QString& height,
                           const QString& dWidth, const QString& dHeight, int decimals)
{
    // Any value but 3 means two decimals. Width 900, height 2000 and increments 100 and 300 give
    // "0.90*2.00-0.10*0.30" for shape 1 or 2 and "0.90*(2.00-0.30)+0.10*0.30" for shape 3.
    const int d = decimals == 3 ? 3 : 2;
    const QString w = tateguFixed(tateguVal(width) / 1000, d);
    const QString h = tateguFixed(tateguVal(height) / 1000, d);
    const QString dw = tateguFixed(tateguVal(dWidth) / 1000, d);
    const QString dh = tateguFixed(tateguVal(dHeight) / 1000, d);
    const QString s = olderShape.trimmed();
    if (s == u"1" || s == u"2")
        return w + u'*' + h + u'-' + dw + u'*' + dh;
    if (s == u"3")
        return w + QStringLiteral("*(") + h + u'-' + dh + QStringLiteral(")+") + dw + u'*' + dh;
    return w + u'*' + h;
}

QString Tategu_ShapeFormula(const QString& letter, const QString& olderBodyShape)
{
    // By letter: body "1", "2", "3", other.
    static const char16_t* const table[9][4] = {
        {u"W*2+H*2", u"W*2+H*2+B*2", u"W*2+H*2", u"W*2+H*2"},
        {u"W+H*2+A", u"W+H*2", u"W*2+H*2-A", u"W+H*2"},
        {u"W*2+H+B", u"W*2+H+B*2", u"W*2+H+B", u"W*2+H"},
        {u"W+H+B", u"W+H+B*2", u"W+H+B", u"W+H"},
        {u"H*2+A", u"H*2+B*2", u"W+H*2-A", u"H*2"},
        {u"W*2+B", u"W*2+B*2", u"W*2+B*2", u"W*2"},
        {u"H+A", u"H", u"H", u"H"},
        {u"W+B", u"W+H*2", u"W+B*2", u"W"},
        {u"W*3+H*2", u"W*3+H*2+B*2", u"W*3+H*2", u"W*3+H*2"},
    };
    const QString l = letter.trimmed().toUpper();
    // The length is tested first, so an empty letter never reaches `l[0]`. Lower-case letters have
    // been raised above.
    if (l.size() != 1 || l[0] < u'A' || l[0] > u'I')
        return QStringLiteral("99999999");
    const QString b = olderBodyShape.trimmed();
    // The letter picks the row, the body shape the column: "b" with body "3" gives "W*2+H*2-A".
    const int col = b == u"1" ? 0 : b == u"2" ? 1 : b == u"3" ? 2 : 3;
    return QString::fromUtf16(table[l[0].unicode() - u'A'][col]);
}

// The same forms as in Tategu_BodyFormula, with letters in place of the sizes.
QString Tategu_PlainFormula(const QString& olderBodyShape)
{
    const QString b = olderBodyShape.trimmed();
    if (b == u"1" || b == u"2")
        return QStringLiteral("W*H-A*B");
    if (b == u"3")
        return QStringLiteral("W*(H-B)+A*B");
    return QStringLiteral("W*H");
}

TateguAccessory Tategu_Accessory(const TateguAccessory& in, const TateguBody& body, const QString& linkKind)
{
    TateguAccessory a = in;
    const bool minus = in.sign.trimmed() == u"-";
    // Width 1200 with sign "-" gives "-1.2", and a height of 900 makes it "-1.2*0.9".
    if (!tateguBlank(in.width))
        a.formula = (minus ? QStringLiteral("-") : QString()) + Tategu_NumberText(tateguVal(in.width) / 1000);
    if (!tateguBlank(in.height))
        a.formula += u'*' + Tategu_NumberText(tateguVal(in.height) / 1000);
    if (!tateguBlank(in.factor)) {
        const QString f = in.factor.trimmed();
        bool numeric = false;
        f.toDouble(&numeric);
        // A numeric factor replaces the size formula: "12" gives "W*H*1.2". One that is not a
        // number counts only when there is no width.
        if (numeric) {
            // The first byte, a point, the second byte.
            const QByteArray b = platform::cp932::encode(f);
            a.formula = QStringLiteral("W*H*") + platform::cp932::decode(b.left(1)) + u'.' +
                        platform::cp932::decode(b.mid(1, 1));
        } else if (tateguBlank(in.width)) {
            a.formula = QStringLiteral("W*H");
        }
    }
    // The shape letter goes before sizes and factor.
    if (!tateguBlank(in.shape))
        a.formula = Tategu_ShapeFormula(in.shape, body.olderShape);
    const bool kind5 = in.materialKind.trimmed() == u"5";
    // The item's own count goes first, then the body's, then 1. It moves into the multiplier, the
    // count is blanked and the formula becomes "1", replacing whatever was settled above: count
    // "3" ends as 1 times 3.
    auto ownOrBodyCount = [&] {
        a.multiplier = !tateguBlank(in.count)       ? in.count.trimmed()
                       : !tateguBlank(body.count) ? body.count.trimmed()
                                                  : QStringLiteral("1");
        a.count = QStringLiteral("   ");
        a.formula = QStringLiteral("1");
    };
    if (kind5) {
        ownOrBodyCount();
    } else if (linkKind != u"0") {
        // The number of pieces ends up in one place: the item's own count stays with multiplier 1,
        // or the body's count becomes the multiplier beside a blank count.
        if (!tateguBlank(in.count)) {
            a.multiplier = QStringLiteral("1");
        } else {
            a.count = QStringLiteral("   ");
            a.multiplier = tateguBlank(body.count) ? QStringLiteral("1") : body.count.trimmed();
        }
    } else {
        ownOrBodyCount();
        QString size;
        // The formula is now "1", so the size goes into the name: the item's own, such as "-1200 X
        // 900", or the body's when the item has none.
        if (!tateguBlank(in.width) || !tateguBlank(in.height)) {
            size = (minus ? QStringLiteral("-") : QString()) + Tategu_NumberText(tateguVal(in.width));
            if (!tateguBlank(in.height))
                size += QStringLiteral(" X ") + Tategu_NumberText(tateguVal(in.height));
        } else {
            size = Tategu_NumberText(tateguVal(body.width));
            if (!tateguBlank(body.height))
                size += QStringLiteral(" X ") + Tategu_NumberText(tateguVal(body.height));
        }
        const QString name = tateguRTrim(in.specName);
        // Measured in bytes, as a full-width character takes two. Above 64 the name stays as it
        // came, without the size.
        const int l = tateguBytes(name + u' ' + size);
        if (l <= 31) {
            QString n = name;
            n.remove(u'\r');
            n.remove(u'\n');
            n = tateguRTrim(n);
            // Pads the name to 32 bytes, so the size starts at the 33rd: a name of 10 bytes gets
            // 22 blanks.
            n += QString(std::max(0, 32 - tateguBytes(n)), u' ');
            a.specName = n + size;
        } else if (l == 32) {
            a.specName = name + size;
        } else if (l <= 64) {
            a.specName = name + u' ' + size;
        }
    }
    // The item brought nothing of its own to build a formula from, so the body's plain area is
    // taken, replacing a formula it came with.
    if (!kind5 && tateguBlank(in.shape) && tateguBlank(in.factor) && tateguBlank(in.sign) && tateguBlank(in.height) &&
        tateguBlank(in.width) && linkKind != u"0")
        a.formula = Tategu_PlainFormula(body.olderShape);
    // Blanked whichever branch ran. The tests above read `in`, not `a`, so they do not depend on
    // this.
    a.width = QStringLiteral("      ");
    a.height = QStringLiteral("      ");
    a.sign = QStringLiteral(" ");
    // Two blanks, as the fittings save writes them: the calculation's flat
    // fitting table holds the coefficient in two characters.
    a.factor = QStringLiteral("  ");
    a.shape = QStringLiteral(" ");
    return a;
}

} // namespace modVer3Conv
