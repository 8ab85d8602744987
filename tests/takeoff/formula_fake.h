/*
 * Supplies the formula tests with a resolver that answers from in-memory tables and with a context
 * holding fixed room values. Fake notes the arguments of a lookup while answering it, so a test
 * can evaluate a formula and then check what was asked for; its tables are public and can be
 * changed before evaluating. fillRoom sets values in a context but does not set its resolver, so a
 * test that needs lookups connects a Fake itself.
 */
#pragma once
// A room for the formula tests: dimensions, areas, sides and memory values,
// with fake automatic formulas, shot sides, pillars and
// fittings that the database provides in the program.
#include "takeoff/formula/d9_cal.h"

#include <QHash>
#include <QString>

namespace formula_test {

using D9_Cal::Currency;

// The success flag of parse is dropped, so the text has to be a number that parses.
inline Currency cur(const char* text)
{
    Currency c;
    Currency::parse(QString::fromLatin1(text), c);
    return c;
}

class Fake : public D9_Cal::Resolver {
public:
    Fake()
    {
        autos[QStringLiteral("1/1")] = QStringLiteral("S");
        autos[QStringLiteral("1/2")] = QStringLiteral("L*E");
        // This formula names shot side aa, so evaluating it takes a second lookup, which gives
        // 3.25.
        autos[QStringLiteral("1/4")] = QStringLiteral("aa");
        // An automatic formula that registers into itself through code "0".
        autos[QStringLiteral("9/0")] = QStringLiteral("2=3QQ");
        autos[QStringLiteral("9/1")] = QStringLiteral("1=1QQ");
        shots[QStringLiteral("aa")] = 3.25;
        shots[QStringLiteral("ab")] = 1.123;
        shots[QStringLiteral("ma")] = 0.8; // a pillar perimeter
        fittings[QStringLiteral("D1")] = 2.4;
        fittings[QStringLiteral("W1")] = 0.4;
        fittings[QStringLiteral("W1:W")] = 0.4;
        fittings[QStringLiteral("K1")] = -1;
        fittings[QStringLiteral("AB")] = 7;
        fittings[QStringLiteral("LONGFITTIN")] = 1.125;
        fittings[QStringLiteral("T3")] = 0.3333333;
    }

    // A blank type and a blank code each become "0", so both blank look up "0/0"; any other code
    // is used untrimmed. The returned view points into the table, so it holds until that entry
    // changes.
    QStringView autoFormula(QChar shapeType, QStringView code) override
    {
        const QString t = shapeType == QLatin1Char(' ') ? QStringLiteral("0") : QString(shapeType);
        const QString k = code.trimmed().isEmpty() ? QStringLiteral("0") : code.toString();
        const auto it = autos.constFind(t + QLatin1Char('/') + k);
        return it == autos.constEnd() ? QStringView() : QStringView(*it);
    }

    bool shotSideOrPillar(double roomKey, int kind, QStringView name, double& value) override
    {
        lastShotRoom = roomKey;
        lastShotKind = kind;
        if (name == u"zz")
            return false; // the room's shot code cannot be read
        // An unknown name gives 0 and still succeeds; for zz above, value is left untouched.
        value = shots.value(name.toString(), 0);
        return true;
    }

    bool fitting(const FittingQuery& q, FittingValue& out) override
    {
        // The text members of the query are views that may not outlive the call, hence the string
        // copies that follow.
        last = q;
        lastSymbol = q.symbol.toString();
        lastPart = q.partOrUnit.toString();
        lastNaigai = q.naigai.toString();
        if (q.symbol == u"FAIL")
            return false;
        out.value = fittings.value(q.symbol.toString(), 0);
        if (q.withFormula)
            out.formula = QStringLiteral("0.60*4.00");
        const qsizetype colon = q.symbol.lastIndexOf(u':');
        // True when exactly one of W, H, w, h follows the last colon: in "W1:W" the colon is at 2
        // and 2 + 2 equals the size 4.
        out.dimensionSuffix = colon >= 0 && colon + 2 == q.symbol.size()
            && QStringLiteral("WHwh").contains(q.symbol[colon + 1]);
        return true;
    }

    bool fittingOther(const FittingQuery& q, FittingValue& out) override
    {
        ++otherCalls;
        lastPart = q.partOrUnit.toString();
        // D1 is 9 here but 2.4 in fitting, so a result tells which lookup was used.
        out.value = q.symbol == u"D1" ? 9 : 0;
        return true;
    }

    QHash<QString, QString> autos;
    QHash<QString, double> shots;
    QHash<QString, double> fittings;
    FittingQuery last;
    QString lastSymbol, lastPart, lastNaigai;
    double lastShotRoom = 0;
    int lastShotKind = 0;
    int otherCalls = 0;
};

// A = 3.5, B = 2.25, C = 1.2, D = 0.6, E = 2.4, F = 0.1255; S 7.875, L 11.5,
// M 27.6, N 26.1; sides a 3.5, b 2.25, c 1.005; memory G 1.25, H 1.5,
// I 0.1234, J 2.
inline void fillRoom(D9_Cal::Context& c)
{
    const char* dims[] = {"3.5", "2.25", "1.2", "0.6", "2.4", "0.1255"};
    for (int i = 0; i < 6; ++i)
        c.Heya_Sunpo[i] = cur(dims[i]);
    const char* areas[] = {"7.875", "11.5", "27.6", "26.1"};
    for (int i = 0; i < 4; ++i)
        c.Heya_Menseki[i] = cur(areas[i]);
    c.Heya_Hen[0] = cur("3.5");
    c.Heya_Hen[1] = cur("2.25");
    c.Heya_Hen[2] = cur("1.005");
    // Memory letters start at G, so J lands at index 3.
    c.Memory_Kei[0]['G' - 'G'] = cur("1.25");
    c.Memory_Kei[0]['H' - 'G'] = cur("1.5");
    c.Memory_Kei[0]['I' - 'G'] = cur("0.1234");
    c.Memory_Kei[0]['J' - 'G'] = cur("2");
    c.Heya_KeijoType = QLatin1Char('1');
    c.Gyo_BuiCode = QStringLiteral("010");
    c.Gyo_Tani = QStringLiteral("m2");
    c.D9_HeyaKey1 = 42;
    c.D9_HiroiKbn = 1;
    c.Cal_DblMode = 1;
}

} // namespace formula_test
