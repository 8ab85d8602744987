/*
 * Works out the areas, perimeters and wall areas of the slope panel and writes numbers in place of
 * the symbols in formulas. The panel's boxes are text: Calc_Kobai turns them into Currency, while
 * Repl_KobaiVars pastes them in as typed. The lengths of lower-case symbols come from the database
 * or from buffered pillar rows; they are gathered into a list first, and the expansion looks names
 * up there. The last part works on grid arrays: it totals the subtotals of a referenced item, puts
 * the total into the referring row and renews the next subtotal after it.
 */
#include "takeoff/roomcalc/func_kobai.h"

#include "app/name_kinds.h"
#include "common/sjis_text.h"
#include "platform/db/connection.h"
#include "platform/grid/gridtypes.h"
#include "takeoff/formula/d9_cal.h"
#include "takeoff/roomcalc/numtext.h"
#include "takeoff/roomcalc/siryo.h"

#include <cmath>

namespace takeoff {

using platform::Currency;
using takeoff::roomcalc::numericText;
using takeoff::roomcalc::roundHalfUp;

namespace {

// Blank or non-numeric text counts as 0, so the boxes C to F may stay empty.
Currency boxValue(const QString& text)
{
    double d = 0;
    return numericText(text, d) ? Currency::fromDouble(d) : Currency{};
}

// Shown rounded half up to two decimals when greater than 0, else empty.
QString positiveText(Currency v)
{
    // The sign is tested before rounding, on the exact scaled value.
    if (v.scaled <= 0)
        return QString();
    return D9_Cal::formatDecimals(roundHalfUp(v, 2).toDouble(), 2);
}

// Multiplies the scaled integer directly, so no rounding takes place.
Currency times(Currency a, long long n) { return Currency::fromScaled(a.scaled * n); }

// "#0.00#": rounded to three decimals, at least two shown.
QString fmt00h(double v)
{
    // 1.5 becomes "1.500" and then "1.50"; 1.234 keeps its three decimals. At most one zero is
    // removed.
    QString s = D9_Cal::formatDecimals(v, 3);
    if (s.endsWith(QLatin1Char('0')))
        s.chop(1);
    return s;
}

bool isMulOrOpen(QChar c, bool tatKigoInputX, bool withClose, bool withEquals)
{
    // Tells whether a character may border a symbol. Callers allow ")" and "=" only behind a
    // symbol, not in front of it. A capital X counts as a multiplication sign unless fitting
    // symbols may contain it.
    switch (c.unicode()) {
    case '+': case '-': case '*': case '/': case '(':
        return true;
    case ')':
        return withClose;
    case '=':
        return withEquals;
    case 'X':
        return !tatKigoInputX;
    default:
        return false;
    }
}

bool isLower(QChar c) { return c >= QLatin1Char('a') && c <= QLatin1Char('z'); }

} // namespace

KobaiResult Calc_Kobai(const KobaiPanel& panel, int shapeType, int category, int kobaiKeta)
{
    KobaiResult r;
    if (category == 0)
        return r;
    // A and B are required for every shape; without both numbers the result stays empty.
    double ad = 0, bd = 0;
    if (!numericText(panel.Txt_A, ad) || !numericText(panel.Txt_B, bd))
        return r;
    const Currency a = Currency::fromDouble(ad), b = Currency::fromDouble(bd);
    const Currency c = boxValue(panel.Txt_C), d = boxValue(panel.Txt_D), e = boxValue(panel.Txt_E),
                   f = boxValue(panel.Txt_F);
    Currency k;
    // Only type 6 uses the slope factor. It must be known before the switch, where it stretches
    // the area and the two A sides of the perimeter.
    if (shapeType == 6) {
        r.drawTriangle = true;
        k = D9_Cal::Get_KobaiKeisu(e, f, kobaiKeta, &r.imKobai);
    }
    // F is entered in thousandths of the unit of the other boxes; Repl_KobaiVars writes the same
    // division as "/1000".
    const Currency fm = Currency::fromDouble(f.toDouble() / 1000.0);
    Currency area, peri, wall0, wall1;
    bool hasArea = true, hasPeri = true, hasWall0 = true, hasWall1 = true;
    switch (shapeType) {
    case 0: case 1: case 2: case 3:
        // Type 0 with A 4, B 3, E 2.5 and F 100 gives area 12, perimeter 14, and wall areas 14 *
        // (2.5 - 0.1) = 33.6 and 14 * 2.5 = 35. Type 2 with C 1 and D 1 gives area 12 - 1 = 11 and
        // perimeter 14 + 2 = 16.
        area = shapeType == 0 ? a * b : shapeType == 3 ? a * b + c * d : a * b - c * d;
        peri = shapeType == 2 ? times(a + b, 2) + times(c, 2) : shapeType == 3 ? times(a + b + c, 2) : times(a + b, 2);
        wall0 = peri * (e - fm);
        wall1 = peri * e;
        break;
    case 4: case 5:
        area = shapeType == 4 ? a * b : a * b - c * d;
        peri = times(a + b, 2);
        wall0 = peri * e;
        hasWall1 = false;
        break;
    case 6:
        area = a * b * k;
        peri = times(a, 2) * k + times(b, 2);
        hasWall0 = hasWall1 = false;
        break;
    case 7:
        // Type 7 is a single wall: B takes the place of the height, and there is no area or
        // perimeter to show.
        hasArea = hasPeri = false;
        wall0 = a * (b - fm);
        wall1 = a * b;
        break;
    default:
        return r;
    }
    if (hasArea) r.Lbl_HYM = positiveText(area);
    if (hasPeri) r.Lbl_HST = positiveText(peri);
    if (hasWall0) r.Lbl_HKM[0] = positiveText(wall0);
    if (hasWall1) r.Lbl_HKM[1] = positiveText(wall1);
    return r;
}

KobaiTriangle Draw_KobaiTriangle(int width, int height, double e, double f)
{
    KobaiTriangle t;
    // Both values serve as divisors below, depending on which is larger, so a 0 in either leaves
    // the triangle marked empty.
    if (e == 0 || f == 0)
        return t;
    const double w = width - 100, h = height - 100;
    t.right = int(w);
    t.bottom = int(h);
    // The larger value takes the full extent and the other edge follows from the ratio. With width
    // 1100, height 600, e 500 and f 1000, left is 1000 - 500 * 500 / 1000 + 100 = 850. By default
    // nearbyint rounds halves to the even number.
    if (e < f) {
        t.left = int(std::nearbyint(w - h * e / f + 100));
        t.top = 100;
    } else {
        t.left = 100;
        t.top = int(std::nearbyint(h - w * f / e + 100));
    }
    t.empty = false;
    return t;
}

QString Repl_KobaiVars(QStringView formula, int shapeType, const KobaiPanel& panel)
{
    QString s = formula.toString();
    // Every capital is replaced wherever it stands, without regard to its neighbours, and no
    // brackets are added around the pasted text.
    s.replace(QLatin1Char('A'), panel.Txt_A);
    s.replace(QLatin1Char('B'), panel.Txt_B);
    s.replace(QLatin1Char('C'), panel.Txt_C);
    s.replace(QLatin1Char('D'), panel.Txt_D);
    if (shapeType == 6) {
        s.replace(QLatin1Char('E'), panel.imKobai);
    } else {
        s.replace(QLatin1Char('E'), panel.Txt_E);
        // "A*(E-F)" with A 4 and E 2.5 becomes "4*(2.5-100/1000)" for F 100. With F blank the
        // whole "-F" goes, since a minus without a number could not be evaluated: "4*(2.5)".
        if (!panel.Txt_F.isEmpty())
            s.replace(QLatin1Char('F'), panel.Txt_F + QStringLiteral("/1000"));
        else
            s.remove(QStringLiteral("-F"));
    }
    return s.trimmed();
}

bool Load_KigoLengths(platform::db::Connection& db, double shotCode, double pillarKey, bool pillar, int kind,
                      const std::vector<HashiraBufRow>& hashiraBuf, std::vector<KigoLength>& out)
{
    out.clear();
    try {
        QString sql;
        platform::db::Params params;
        if (pillar) {
            sql = kind == 2 ? QStringLiteral("SELECT 記号, 周長 FROM O_柱型TYPE WHERE 柱型キー１ = ? ORDER BY 枝番")
                            : QStringLiteral("SELECT 記号, 周長 FROM O_柱型 WHERE 柱型キー１ = ? ORDER BY 枝番");
            params.push_back(platform::Value(pillarKey));
        } else {
            sql = QStringLiteral("SELECT 記号, 長さ FROM O_ショット座標 WHERE ショットコード = ? ORDER BY 枝番");
            params.push_back(platform::Value(shotCode));
        }
        auto rs = db.query(sql, params);
        for (; !rs->eof(); rs->moveNext()) {
            const platform::Value len = rs->value(1);
            out.push_back({rs->value(0).toDisplayText().trimmed(), len.isNull() || len.isEmpty() ? 0.0 : len.toDouble()});
        }
    } catch (...) {
        // Rows read before the failure are dropped, and the buffer is not used in their place.
        out.clear();
        return false;
    }
    // Buffered rows replace the stored ones when nothing is stored or, for pillars, when there are
    // at least as many. With 4 stored pillars, 5 buffered rows win and 3 do not.
    const bool useBuf = !hashiraBuf.empty() && (out.empty() || (pillar && hashiraBuf.size() >= out.size()));
    if (useBuf) {
        out.clear();
        for (const HashiraBufRow& row : hashiraBuf) {
            double len = 0;
            numericText(row.syucho, len);
            out.push_back({row.kigo.trimmed(), len});
        }
    }
    return !out.empty();
}

double Stored_KigoLength(platform::db::Connection& db, double roomKey, int kind, QStringView name)
{
    auto find = [&](const std::vector<KigoLength>& symbols, double& value) {
        for (const KigoLength& k : symbols)
            if (k.kigo == name) {
                value = k.length;
                return true;
            }
        return false;
    };
    // The room's table depends on the kind; the room row is needed only for its shot code. A
    // failure of this read reaches the caller, while Load_KigoLengths turns its own into false.
    const auto& tables = meisho::takeoffTables(kind == 2 ? meisho::TakeoffKind::Type : meisho::TakeoffKind::Finish);
    double shotCode = 0;
    {
        auto rs = db.query(QStringLiteral("SELECT ショットコード FROM ") + QString::fromUtf16(tables.rooms) +
                               QStringLiteral(" WHERE キー１ = ?"),
                           {platform::Value(roomKey)});
        if (!rs->eof() && !rs->value(0).isNull() && !rs->value(0).isEmpty())
            shotCode = rs->value(0).toDouble();
    }
    double value = 0;
    std::vector<KigoLength> symbols;
    // Shot sides come before pillars, so a name found in both takes the side's length. A name
    // found in neither gives 0.
    if (shotCode != 0 && Load_KigoLengths(db, shotCode, 0, false, kind, {}, symbols) && find(symbols, value))
        return value;
    if (Load_KigoLengths(db, 0, roomKey, true, kind, {}, symbols))
        find(symbols, value);
    return value;
}

bool Expand_KigoLength(QStringView formula, const std::vector<KigoLength>& symbols, bool tatKigoInputX,
                       QString& result)
{
    QString outText;
    outText.reserve(formula.size() + 16);
    QString cand;
    bool inCand = false;
    auto lookup = [&](QStringView name, QString& into) {
        for (const KigoLength& k : symbols) {
            if (k.kigo == name) {
                into += platform::Value::doubleText(k.length);
                return true;
            }
        }
        return false;
    };
    // Lower-case letters are held back in `cand` until the next other character shows whether they
    // form a symbol. With ab = 3.5, "2*ab+c" becomes "2*3.5+c": "ab" is looked up at the "+",
    // while the single "c" is kept as text.
    for (qsizetype i = 0; i < formula.size(); ++i) {
        const QChar ch = formula[i];
        if (isLower(ch)) {
            const bool starts = i == 0 || isLower(formula[i - 1])
                || isMulOrOpen(formula[i - 1], tatKigoInputX, false, false);
            if (starts) {
                cand += ch;
                inCand = true;
            } else {
                if (inCand) {
                    outText += cand;
                    cand.clear();
                    inCand = false;
                }
                outText += ch;
            }
            continue;
        }
        if (inCand) {
            // Only a run of exactly two letters with an operator, bracket or "=" behind it is
            // looked up; "ab1" stays as it is.
            if (cand.size() == 2 && isMulOrOpen(ch, tatKigoInputX, true, true)) {
                if (!lookup(cand, outText)) {
                    // One unknown symbol gives up the whole expansion: the caller gets the formula
                    // as it came, never a half-replaced one.
                    result = formula.toString();
                    return false;
                }
            } else {
                outText += cand;
            }
            cand.clear();
            inCand = false;
        }
        outText += ch;
    }
    // A symbol at the very end has no character behind it to trigger the lookup, so it is settled
    // here.
    if (inCand) {
        if (cand.size() == 2) {
            if (!lookup(cand, outText)) {
                result = formula.toString();
                return false;
            }
        } else {
            outText += cand;
        }
    }
    result = outText;
    return true;
}

bool Expand_KigoLength(platform::db::Connection& db, double shotCode, QStringView formula, QString& result,
                       double pillarKey, bool pillar, int kind, const std::vector<HashiraBufRow>& hashiraBuf,
                       bool tatKigoInputX)
{
    std::vector<KigoLength> symbols;
    // With no symbols to look up the answer is false even for a formula that uses none.
    if (!Load_KigoLengths(db, shotCode, pillarKey, pillar, kind, hashiraBuf, symbols)) {
        result = formula.toString();
        return false;
    }
    return Expand_KigoLength(formula, symbols, tatKigoInputX, result);
}

namespace {

// Padding makes differently typed numbers compare equal: part "1" and finish "12" give
// "#001#0000000012".
QString itemKey(QStringView bui, QStringView siage)
{
    QString b = bui.trimmed().toString(), s = siage.trimmed().toString();
    return QStringLiteral("#") + kyotu::PadZeroLB(b, 3) + QStringLiteral("#") + kyotu::PadZeroLB(s, 10);
}

// A cell as a number; blank reads as 0. False for any other text.
bool cellNumber(const platform::Value& v, double& out)
{
    out = 0;
    if (v.isEmpty() || v.isNull())
        return true;
    if (v.isNumeric()) {
        out = v.toDouble();
        return true;
    }
    const QString t = v.toDisplayText();
    if (t.trimmed().isEmpty())
        return true;
    return numericText(t, out);
}

bool cellBlank(const platform::Value& v) { return v.toDisplayText().trimmed().isEmpty(); }

} // namespace

bool Get_MemoryRefValue(const platform::GridArray& source, platform::GridArray& target, int lastRowBefore,
                        int refRow, QStringView refText)
{
    // Columns up to 30 are read or written below, and both arrays are walked with the same row
    // numbers.
    if (source.rows() != target.rows() || source.rows() < 1 || source.cols() < 30 || target.cols() < 30)
        return false;
    if (refRow < 1 || refRow > target.rows() || lastRowBefore >= source.rows())
        return false;
    // The part stands between the first and the last "#", the finish behind the last: "#1#12"
    // gives "1" and "12".
    const qsizetype first = refText.indexOf(QLatin1Char('#')), last = refText.lastIndexOf(QLatin1Char('#'));
    if (first < 0 || last <= first)
        return false;
    const QString refKey = itemKey(refText.mid(first + 1, last - first - 1), refText.mid(last + 1));
    static const QString further = QStringLiteral("#000#0000000000");
    double sum = 0;
    QString key;
    for (int r = 1; r <= lastRowBefore; ++r) {
        const QString rowKey = itemKey(source.at(r, 1).toDisplayText(), source.at(r, 3).toDisplayText());
        // A row with neither part nor finish continues the item above it, so the last key is kept
        // and its subtotal still counts.
        if (rowKey != further)
            key = rowKey;
        if (key == refKey && !cellBlank(source.at(r, 30))) {
            double v = 0;
            if (!cellNumber(source.at(r, 30), v))
                return false;
            // The running sum is rounded to three decimals after each addition by passing through
            // its text form, so it stays equal to what is shown.
            numericText(fmt00h(sum + v), sum);
        }
    }
    // An item that is not found and one whose subtotals cancel out end alike: the cell shows the
    // error text and the later subtotal is left alone.
    if (sum == 0) {
        target.at(refRow, 28) = platform::Value(QStringLiteral("エラー"));
        return true;
    }
    target.at(refRow, 28) = platform::Value(fmt00h(sum));
    double running = 0;
    for (int r = lastRowBefore + 1; r <= target.rows(); ++r) {
        double q = 0;
        if (!cellNumber(target.at(r, 28), q))
            return false;
        // Only the first filled subtotal after lastRowBefore is renewed. If the row before has 5
        // in column 28 and 1 in column 29, and this row has 3 in column 28, it becomes 5 + 1 + 3 =
        // 9.00.
        if (!cellBlank(target.at(r, 30))) {
            target.at(r, 30) = platform::Value(fmt00h(running + q));
            break;
        }
        double m = 0;
        if (!cellNumber(target.at(r, 29), m))
            return false;
        running += q + m;
    }
    return true;
}

} // namespace takeoff
