#include "fittings/older/older_quantity.h"

#include "fittings/rules/rules_editor.h"
#include "fittings/store/codec.h"

#include <optional>

namespace fittings::older {

namespace {

namespace codec = fittings::codec;

// A text that is a number (blanks around it allowed), else nothing.
std::optional<double> oqNumeric(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    return codec::TextNumber(t);
}
// The number value of a text: its leading number, 0 when none.
double oqValue(const QString& text) { return codec::LeadingNumber(QStringView(text).trimmed()); }
// A size typed in millimetres in metres; 0 for a text that is no number.
double oqMetres(const QString& mm) { return oqNumeric(mm).value_or(0) / 1000; }

// The coefficient as the multiplier column keeps it (one decimal, further
// decimals cut), so that the window, the editor and the calculation read
// one value.
QString oqCoefficientText(const QString& k)
{
    QString t = k.trimmed();
    t.replace(u' ', u'0');
    return rules::Baisu_Format(t).text;
}
double oqCoefficient(const QString& k) { return codec::LeadingNumber(oqCoefficientText(k)); }

// The inputs of the calculation once the class rules have picked them.
struct OqPicked {
    QString K, L, S;
    double w = 0, h = 0;  // own sizes in metres
    bool ownW = false;    // the number value of the width is not 0
    bool ownWH = false;   // ... of the width or the height
    double n = 0;         // the row's count
};

enum class OqPick { Calc, Error, Hardware, Unchanged, Empty };

OqPick oqPick(const RowInput& r, const BodyInput& b, OqPicked& p, double& hardware)
{
    const QString all = r.pattern + r.sign + r.width + r.height + r.coefficient + r.count + r.unit + r.other;
    if (all.trimmed().isEmpty() && r.cls.trimmed().isEmpty())
        return OqPick::Empty;
    if (all.trimmed().isEmpty())
        return OqPick::Empty;
    const QString cls = r.cls.trimmed().left(1);
    const bool widthBlank = r.width.trimmed().isEmpty(), heightBlank = r.height.trimmed().isEmpty();
    const QString letter = r.pattern.trimmed().left(1);
    p.n = oqValue(r.count);
    p.w = oqMetres(r.width);
    p.h = oqMetres(r.height);
    if (cls == u"1") {
        p.K = r.coefficient;
    } else if (cls == u"2") {
        if (widthBlank && !r.sign.trimmed().isEmpty())
            return OqPick::Error;
        p.S = r.sign;
    } else if (cls == u"3" || cls == u"4") {
        if (!widthBlank && !letter.isEmpty())
            return OqPick::Error;
        p.L = letter;
        p.h = 0;
    } else if (cls == u"5") {
        if (!r.count.trimmed().isEmpty())
            hardware = codec::RoundHalfUp(oqValue(r.count), 2);
        else if (const auto n = oqNumeric(b.count))
            hardware = codec::RoundHalfUp(*n, 2);
        else
            hardware = 0;
        return OqPick::Hardware;
    } else if (cls == u"6") {
        if (!letter.isEmpty() && (!widthBlank || !heightBlank))
            return OqPick::Error;
        p.L = letter;
    } else {
        return OqPick::Unchanged;
    }
    p.ownW = p.w != 0;
    p.ownWH = p.w != 0 || p.h != 0;
    return OqPick::Calc;
}

// The body's shape as the surroundings read it: " " or none, "1", "2", "3".
QString oqShape(const BodyInput& b)
{
    const QString s = b.shape.trimmed();
    return s == u"1" || s == u"2" || s == u"3" ? s : QString();
}

// The length of shape letter L for body shape z over the terms W, H, C, D,
// as coefficients of each: {w, h, c, d}; nothing for a letter outside A to I.
struct OqLength {
    int w, h, c, d;
};
std::optional<OqLength> oqLength(QChar L, const QString& z)
{
    const int col = z == u"1" ? 1 : z == u"2" ? 2 : z == u"3" ? 3 : 0;
    static const OqLength table[9][4] = {
        /* A */ {{2, 2, 0, 0}, {2, 2, 0, 0}, {2, 2, 0, 2}, {2, 2, 0, 0}},
        /* B */ {{1, 2, 0, 0}, {1, 2, 1, 0}, {1, 2, 0, 0}, {2, 2, -1, 0}},
        /* C */ {{2, 1, 0, 0}, {2, 1, 0, 1}, {2, 1, 0, 2}, {2, 1, 0, 1}},
        /* D */ {{1, 1, 0, 0}, {1, 1, 0, 1}, {1, 1, 0, 2}, {1, 1, 0, 1}},
        /* E */ {{0, 2, 0, 0}, {0, 2, 1, 0}, {0, 2, 0, 2}, {1, 2, -1, 0}},
        /* F */ {{2, 0, 0, 0}, {2, 0, 0, 1}, {2, 0, 0, 2}, {2, 0, 0, 2}},
        /* G */ {{0, 1, 0, 0}, {0, 1, 1, 0}, {0, 1, 0, 0}, {0, 1, 0, 0}},
        /* H */ {{1, 0, 0, 0}, {1, 0, 0, 1}, {1, 0, 0, 2}, {1, 0, 0, 2}},
        /* I */ {{3, 2, 0, 0}, {3, 2, 0, 0}, {3, 2, 0, 2}, {3, 2, 0, 0}},
    };
    const QChar u = L.toUpper();
    if (u < u'A' || u > u'I')
        return std::nullopt;
    return table[u.unicode() - u'A'][col];
}

// The sizes and factors of one calculation.
struct OqTerms {
    double W = 0, H = 0, C = 0, D = 0; // metres, rounded to 3 decimals
    double F = 1;                       // the count factor
};

OqTerms oqTerms(const OqPicked& p, const BodyInput& b)
{
    OqTerms t;
    const double N = oqValue(b.count);
    double W = p.ownWH ? p.w : oqMetres(b.W), H = p.ownWH ? p.h : oqMetres(b.H);
    if (W == 0)
        W = 1;
    if (H == 0)
        H = 1;
    t.W = codec::RoundHalfUp(W, 3);
    t.H = codec::RoundHalfUp(H, 3);
    t.C = codec::RoundHalfUp(oqMetres(b.A), 3);
    t.D = codec::RoundHalfUp(oqMetres(b.B), 3);
    t.F = p.n != 0 ? p.n : N != 0 ? N : 1;
    return t;
}

// A term of a formula: the body's letter, or the row's own size.
QString oqTerm(bool own, double value, int d, QChar letter)
{
    return own ? codec::NumberText(codec::RoundHalfUp(value, d)) : QString(letter);
}

QString oqLengthFormula(const OqLength& l, const QString& W, const QString& H)
{
    QString f;
    const auto add = [&f](int k, const QString& term) {
        if (k == 0)
            return;
        if (k < 0)
            f += u'-';
        else if (!f.isEmpty())
            f += u'+';
        const int a = k < 0 ? -k : k;
        f += a == 1 ? term : QString::number(a) + u'*' + term;
    };
    add(l.w, W);
    add(l.h, H);
    add(l.c, QStringLiteral("A"));
    add(l.d, QStringLiteral("B"));
    return f.isEmpty() ? QStringLiteral("0") : f;
}

} // namespace

QString StoredClass(const RowInput& row) { return row.sign.trimmed() == u"-" ? QStringLiteral("2") : row.cls; }

QString OtherCells(const QString& materialName, const QString& specName, const QString& materialCode,
                   const QString& specCode, const QString& costItem, const QString& summary, const QString& typedClass)
{
    return materialName + specName + materialCode + specCode + costItem + summary + typedClass;
}

int SizeDecimals(int sunpoDecKbn) { return sunpoDecKbn == 0 ? 2 : sunpoDecKbn == 1 ? 3 : 0; }

QString RowQuantity::text() const
{
    switch (kind) {
    case Error: return QStringLiteral("E");
    case Number: return QString::number(value, 'f', 2);
    default: return {};
    }
}

RowQuantity Calc_MawariSuu(const RowInput& row, const BodyInput& body, bool countOnly, int d)
{
    OqPicked p;
    double hardware = 0;
    RowQuantity q;
    switch (oqPick(row, body, p, hardware)) {
    case OqPick::Empty: q.kind = RowQuantity::Empty; return q;
    case OqPick::Error: q.kind = RowQuantity::Error; return q;
    case OqPick::Unchanged: q.kind = RowQuantity::Unchanged; return q;
    case OqPick::Hardware:
        q.kind = RowQuantity::Number;
        q.value = hardware;
        return q;
    case OqPick::Calc: break;
    }
    q.kind = RowQuantity::Number;
    const OqTerms t = oqTerms(p, body);
    const auto R = [d](double x) { return codec::RoundHalfUp(x, d); };
    const bool minus = p.S.trimmed() == u"-";
    const double k = oqValue(p.K);
    double v = 0;
    if (countOnly) {
        v = t.F;
    } else if (p.ownW) {
        v = R(t.W) * R(t.H) * t.F;
        if (k != 0)
            v *= oqCoefficient(p.K);
        else if (minus)
            v = -v;
    } else if (p.L.trimmed().isEmpty()) {
        const QString z = oqShape(body);
        const double area = z == u"1" || z == u"2" ? R(t.W) * R(t.H) - R(t.C) * R(t.D)
                            : z == u"3"            ? R(t.W) * (R(t.H) - R(t.D)) + R(t.C) * R(t.D)
                                                   : R(t.W) * R(t.H);
        v = (k == 0 ? 1 : oqCoefficient(p.K)) * area * t.F;
        if (minus)
            v = -v;
    } else {
        const auto l = oqLength(p.L[0], oqShape(body));
        if (!l) {
            q.value = 99999999.0;
            return q;
        }
        v = t.F * (l->w * R(t.W) + l->h * R(t.H) + l->c * R(t.C) + l->d * R(t.D));
    }
    q.value = codec::RoundHalfUp(v, 2);
    return q;
}

StoredQuantity StoredOf(const RowInput& row, const BodyInput& body, bool countOnly, int d)
{
    OqPicked p;
    double hardware = 0;
    StoredQuantity s;
    const OqPick pick = oqPick(row, body, p, hardware);
    // A row without a count of its own follows the body's count, which the
    // calculation takes for a blank 附属倍数; only a body count of 0 (a
    // factor of 1 here, 0 there) is written out.
    const auto bodyCount = oqNumeric(body.count);
    const bool followsBody = bodyCount && *bodyCount != 0;
    if (pick == OqPick::Hardware) {
        s.formula = QStringLiteral("1");
        const bool ownCount = !row.count.trimmed().isEmpty();
        if (ownCount || !followsBody || codec::RoundHalfUp(*bodyCount, 2) != *bodyCount)
            s.multiplier = codec::NumberText(hardware);
        return s;
    }
    if (pick != OqPick::Calc)
        return s;
    const OqTerms t = oqTerms(p, body);
    if (p.n != 0)
        s.multiplier = codec::NumberText(p.n);
    else if (bodyCount && *bodyCount == 0)
        s.multiplier = QStringLiteral("1");
    const bool minus = p.S.trimmed() == u"-";
    const bool k = oqValue(p.K) != 0;
    const QString W = oqTerm(p.ownWH, t.W, d, u'W'), H = oqTerm(p.ownWH, t.H, d, u'H');
    const auto negated = [minus](const QString& f) { return minus ? QStringLiteral("0-(") + f + u')' : f; };
    if (countOnly) {
        s.formula = QStringLiteral("1");
    } else if (p.ownW) {
        s.formula = W + u'*' + H;
        if (k)
            s.count = oqCoefficientText(p.K);
        else
            s.formula = negated(s.formula);
    } else if (p.L.trimmed().isEmpty()) {
        const QString z = oqShape(body);
        const QString area = z == u"1" || z == u"2" ? W + u'*' + H + QStringLiteral("-A*B")
                             : z == u"3"            ? W + QStringLiteral("*(") + H + QStringLiteral("-B)+A*B")
                                                    : W + u'*' + H;
        s.formula = negated(area);
        if (k)
            s.count = oqCoefficientText(p.K);
    } else if (const auto l = oqLength(p.L[0], oqShape(body))) {
        s.formula = oqLengthFormula(*l, W, H);
    }
    return s;
}

} // namespace fittings::older
