/*
 * Turns the sizes of a fitting into formula texts, areas and surroundings amounts. For the body,
 * KeisanSikiSet writes the shape's formula into the shared edit boxes, and areaBoxes then
 * evaluates it together with the manual one and multiplies by the count. For the surroundings, the
 * body's first row supplies sizes in metres, MawariQuantity puts them into each row's formula, and
 * recalcRow writes the results back to the grid. The free functions work on texts alone, while the
 * EditorFormulas methods share the grids, the boxes and the setting for two or three decimals.
 * Sizes are rounded before they enter a formula; results are rounded only for display.
 */
#include "fittings/editor/area_formulas.h"

#include "common/code_text.h"
#include "common/sjis_text.h"
#include "fittings/calc/tategu_module.h"
#include "fittings/store/codec.h"
#include "fittings/editor/mdl_tategu_spd.h"
#include "takeoff/formula/cls_keisan.h"

#include <QVarLengthArray>

#include <cmath>

namespace fittings::editor {

namespace st = fittings::store;

namespace {

// On failure `v` becomes 0, which MawariSizesOf relies on when it ignores the result.
bool numberOf(const QString& text, double& v)
{
    bool ok = false;
    v = text.trimmed().toDouble(&ok);
    return ok;
}

// 1234 mm gives 1.234 with three decimals and 1.23 with two, and the formulas calculate with that
// rounded value.
double metres(double mm, bool three) { return Tategu_Module::R(mm / 1000.0, three ? 3 : 2); }

// "0.00", rounded half up; written from the whole hundredths (the value is
// rounded to them already), as the fixed format writes them.
QString twoPlaces(double v)
{
    const double r = Tategu_Module::R(v, 2);
    // Below this limit the hundredths stay under 10^15, which a double holds exactly and the
    // buffers have room for. The negated comparison also sends NaN to the library's formatting.
    if (!(std::fabs(r) < 1e13))
        return QString::number(r, 'f', 2);
    const long long hundredths = std::llround(std::fabs(r) * 100);
    char buf[32];
    int n = 0;
    long long whole = hundredths / 100;
    const int cents = int(hundredths % 100);
    char digits[24];
    int d = 0;
    // The digits come out last one first and are copied back in reverse. The loop runs at least
    // once, so a value below 1 still gets its leading 0. For -3.5 the hundredths are 350, whole is
    // 3 and cents is 50, giving "-3.50".
    do {
        digits[d++] = char('0' + whole % 10);
        whole /= 10;
    } while (whole > 0);
    // The sign bit is tested rather than r < 0, so a negative zero keeps its minus.
    if (std::signbit(r))
        buf[n++] = '-';
    while (d > 0)
        buf[n++] = digits[--d];
    buf[n++] = '.';
    buf[n++] = char('0' + cents / 10);
    buf[n++] = char('0' + cents % 10);
    return QString::fromLatin1(buf, n);
}

// "#,##0.00".
QString grouped(double v)
{
    QString s = twoPlaces(v);
    const bool minus = s.startsWith(u'-');
    // The minus is taken off first; otherwise "-123456.00" would get a comma straight after it.
    if (minus)
        s.remove(0, 1);
    // Commas go in from right to left, so the positions still to come do not shift. "1234567.50"
    // has its point at 7, so commas are inserted at 4 and then at 1, giving "1,234,567.50".
    for (qsizetype i = s.indexOf(u'.') - 3; i > 0; i -= 3)
        s.insert(i, u',');
    return minus ? QStringLiteral("-") + s : s;
}

// The value of a plain decimal text ("-12.345": a minus, digits, at most one
// point between digits, at most 15 digits in all), exactly as QString::toDouble reads it:
// the digits as a whole number below 2^53 divided by a power of ten up to
// 10^15, both exact, so the one rounding of the division is the rounding of
// the decimal. False for any other text (the caller then reads it in full).
bool plainDecimalText(QStringView t, double& v)
{
    qsizetype i = 0;
    const bool minus = !t.isEmpty() && t[0] == u'-';
    if (minus)
        ++i;
    long long digits = 0;
    // `decimals` is -1 until a point is seen and counts the digits after it from then on.
    // "-12.345" gives digits 12345 and decimals 3, so 12345 / 1000 and then the minus.
    int count = 0, decimals = -1;
    for (; i < t.size(); ++i) {
        const char16_t c = t[i].unicode();
        if (c == u'.') {
            if (decimals >= 0)
                return false;
            decimals = 0;
        } else if (c >= u'0' && c <= u'9') {
            if (++count > 15)
                return false;
            digits = digits * 10 + (c - u'0');
            if (decimals >= 0)
                ++decimals;
        } else {
            return false;
        }
    }
    // The count is tested first because back() must not be called on an empty text.
    if (count == 0 || t.back() == u'.' || t[minus ? 1 : 0] == u'.')
        return false; // "5." and ".5" are left to the full read
    static constexpr double kTens[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    v = double(digits) / kTens[decimals > 0 ? decimals : 0];
    if (minus)
        v = -v;
    return true;
}

// A number text of the calculator or the grid read as QString::toDouble does.
bool calcNumberText(QStringView t, double& v)
{
    if (plainDecimalText(t, v))
        return true;
    // Reached by texts such as "1e3", "+5" or more than 15 digits. Blanks are not trimmed here.
    bool ok = false;
    v = t.toDouble(&ok);
    return ok;
}

// The number at the start of a text (0 for none).
double leadingNumber(QStringView text)
{
    const QStringView t = text.trimmed();
    qsizetype n = 0;
    if (n < t.size() && (t[n] == u'-' || t[n] == u'+'))
        ++n;
    // Takes digits and points without counting the points: "12x" gives 12, but "1.2.3" is taken
    // whole, cannot be read and so gives 0.
    while (n < t.size() && (t[n].isDigit() || t[n] == u'.'))
        ++n;
    double v = 0;
    return calcNumberText(t.first(n), v) ? v : 0;
}

// Checks 1 to 5 of ChkShiki_First (a formula failing the letter check
// fails the character check too).
bool FormulaPassesTextChecks(QStringView f) { return !MdlTateguSpd::ChkShiki_Text(f); }

QString evaluate(const QString& formula)
{
    // A new calculator for each formula, so nothing carries over from the one before. The answer
    // is a text and need not be a number.
    ClsKeisan k;
    k.start(formula);
    return k.Get_Kaitou();
}

} // namespace

QString MetreText(const QString& millimetres, bool threeDecimals)
{
    double v = 0;
    // An unreadable or blank size gives an empty text, not 0, so that KeisanSiki can tell a
    // missing size from a zero one.
    if (!numberOf(millimetres, v))
        return {};
    return QString::number(metres(v, threeDecimals), 'f', threeDecimals ? 3 : 2);
}

QString KeisanSiki(const QString& shape, const QString& W, const QString& H, const QString& A, const QString& B,
                   bool threeDecimals)
{
    const QString w = MetreText(W, threeDecimals), h = MetreText(H, threeDecimals), a = MetreText(A, threeDecimals),
                  b = MetreText(B, threeDecimals);
    double s = -1;
    // A blank or unreadable shape keeps -1 and falls through to the plain W*H at the end. 8.5
    // rounds to 8, and 9.5 to 10.
    int code = -1;
    if (numberOf(shape, s))
        code = int(std::nearbyint(s)); // halves to the even neighbour
    const bool all = !w.isEmpty() && !h.isEmpty() && !a.isEmpty() && !b.isEmpty();
    // The second product is taken off the full rectangle: sizes 2.00, 1.00, 0.50 and 0.30 give
    // "2.00*1.00-0.50*0.30". With any of the four sizes missing there is no formula.
    if (code >= 1 && code <= 8)
        return all ? QStringLiteral("%1*%2-%3*%4").arg(w, h, a, b) : QString();
    // The full width over the height less B, plus A by B. With W 2, H 3, A 1 and B 1 the formula
    // amounts to 2*(3-1)+1*1 = 5; the next case reduces the width instead and amounts to
    // (2-1)*3+1*1 = 4.
    if (code == 9 || code == 11)
        return all ? QStringLiteral("%1*(%2-%4)+%3*%4").arg(w, h, a, b) : QString();
    if (code == 10 || code == 12)
        return all ? QStringLiteral("(%1-%3)*%2+%3*%4").arg(w, h, a, b) : QString();
    // Only W is needed here, and it is used twice, as a square times 3.14.
    if (code == 13)
        return w.isEmpty() ? QString() : QStringLiteral("%1*%1*3.14").arg(w);
    return w.isEmpty() || h.isEmpty() ? QString() : QStringLiteral("%1*%2").arg(w, h);
}

Area Calc_MensekiShiki(const QString& automatic, const QString& manual)
{
    QString f = codec::JoinedAreaFormula(automatic, manual);
    f.remove(u' ');
    // "ERR" is no number, so Calc_MensekiSokei later leaves the total empty instead of showing a
    // wrong one.
    if (MdlTateguSpd::ChkShiki_First(f) != 0)
        return {QStringLiteral("ERR"), QStringLiteral("ERR")};
    Area a;
    a.raw = evaluate(f);
    double v = 0;
    // Only the shown area is rounded and grouped; `raw` keeps the calculator's text for the total.
    // An answer that is no number is shown as it stands.
    a.one = numberOf(a.raw, v) ? grouped(v) : a.raw;
    return a;
}

QString Calc_MensekiSokei(const QString& raw, const QString& count)
{
    double r = 0, c = 0;
    if (!numberOf(raw, r) || !numberOf(count, c))
        return {};
    // Multiplies the unrounded area: 1.234 times 3 shows 3.70, where the rounded 1.23 would have
    // given 3.69.
    return grouped(r * c);
}

// Cuts the fraction instead of rounding it as KeisanSiki does, and gives 0 for a text that starts
// with no number.
int LeadingShape(const QString& shapeText) { return int(leadingNumber(shapeText)); }

QString PatternFormula(QChar letter, int shape)
{
    // Shape 13 is settled before the table, which has no entry for it; its formula is the same for
    // the nine letters.
    if (shape == 13 && letter >= u'A' && letter <= u'I')
        return QStringLiteral("W*2*3.14");
    struct Entry {
        char letter;
        const char* formula;
        std::initializer_list<int> shapes;
    };
    static const Entry table[] = {
        {'A', "(W+H)*2", {0, 1, 2, 3, 4, 9, 10, 11, 12}}, {'A', "(W+H)*2+B*2", {5, 7}}, {'A', "(W+H)*2+A*2", {6, 8}},
        {'B', "W+H*2", {0, 2, 3, 5, 11}}, {'B', "W+H*2+A", {1, 4, 10, 12}}, {'B', "W+(H+A)*2", {6, 8}},
        {'B', "W+(H+B)*2", {7}}, {'B', "W+H*2+(W-A)", {9}},
        {'C', "W*2+H", {0, 3, 4, 6, 12}}, {'C', "W*2+H+B", {1, 2}}, {'C', "W*2+H+B*2", {5, 7, 9, 11}},
        {'C', "W*2+H+A*2", {8}}, {'C', "W*2+H+(H-B)", {10}},
        {'D', "W+H", {0, 2, 4, 6, 7}}, {'D', "W+H+B", {1, 3}}, {'D', "W+H+B*2", {5, 9}}, {'D', "W+H+A*2", {8}},
        {'D', "W+H+(H-B)/2", {10, 12}}, {'D', "W+H+(W-A)/2", {11}},
        {'E', "H*2", {0, 5, 7}}, {'E', "H*2+A", {1, 2, 3, 4}}, {'E', "H*2+A*2", {6, 8}}, {'E', "H*2+(W-A)", {9, 11}},
        {'E', "H*2+(H-B)", {10, 12}},
        {'F', "W*2", {0, 6, 8}}, {'F', "W*2+B", {1, 2, 3, 4}}, {'F', "W*2+B*2", {5, 7, 9, 11}}, {'F', "W*2+(H-B)", {10, 12}},
        {'G', "H", {0, 1, 2, 5, 6, 7, 10}}, {'G', "H+A", {3, 4}}, {'G', "H+A*2", {8, 12}}, {'G', "H+(W-A)/2", {9, 11}},
        {'H', "W", {0, 2, 3, 6, 7, 8, 11}}, {'H', "W+B", {1, 4}}, {'H', "W+B*2", {5, 9}}, {'H', "W+(H-B)/2", {10, 12}},
        {'I', "W*3+H*2", {0, 1, 2, 3, 4, 11}}, {'I', "(W+H)*2+B*4", {5}}, {'I', "W*3+H*2+A*2", {6, 8}},
        {'I', "W*3+H*2+B*2", {7, 9}}, {'I', "W*3+H*2+(H-B)/2", {10, 12}},
    };
    for (const Entry& e : table)
        if (letter == QLatin1Char(e.letter))
            for (int s : e.shapes)
                if (s == shape)
                    return QString::fromLatin1(e.formula);
    return {};
}

namespace {

// A multiplier already in its kept form: one to four digits, a point and
// one decimal, not over 1000 ("2.0", "1000.0").
bool keptMultiplier(const QString& t)
{
    const qsizetype n = t.size();
    if (n < 3 || n > 6 || t[n - 2] != u'.' || !t[n - 1].isDigit() || t[n - 1].unicode() > '9')
        return false;
    for (qsizetype i = 0; i < n - 2; ++i)
        if (t[i].unicode() < '0' || t[i].unicode() > '9')
            return false;
    // Six characters mean four digits before the point, where only "1000.0" is within the limit.
    // "1000.5" takes the full path and is refused there.
    return n < 6 || (t.startsWith(QLatin1String("1000")) && t[n - 1] == u'0');
}

} // namespace

QString NormaliseMultiplier(const QString& text, bool* removed)
{
    if (removed)
        *removed = false;
    // A shortcut for texts the steps below would return unchanged. A leading zero before another
    // digit, as in "01.5", has to be rewritten to "1.5", while "0.5" with its three characters
    // passes.
    if (keptMultiplier(text) && (text.size() < 4 || text[0] != u'0'))
        return text;
    QString t = text.trimmed();
    // A blank multiplier stays blank and later means no factor at all, which is different from 0.
    if (t.isEmpty())
        return {};
    const qsizetype points = t.count(u'.');
    // Two or more points end as "1.0", a lone point as "0.1", and "5." as "5.0".
    if (points >= 2)
        t = QStringLiteral("1");
    else if (t == u".")
        t = QStringLiteral(".1");
    else if (points == 0)
        t += QStringLiteral(".0");
    else if (t.endsWith(u'.'))
        t += u'0';
    bool ok = false;
    const double v = t.toDouble(&ok);
    // A text that still cannot be read becomes "0.0", which makes the row's quantity 0.
    t = QString::number(ok ? v : 0.0, 'g', 15);
    if (!t.contains(u'.'))
        t += QStringLiteral(".0");
    const qsizetype decimals = t.size() - t.indexOf(u'.') - 1;
    // The extra decimals are cut, not rounded: "1.29" becomes "1.2".
    if (decimals >= 2 && decimals <= 4)
        t.truncate(t.indexOf(u'.') + 2);
    // Exactly 1000 is still allowed. Above it the multiplier is emptied, and `removed` tells the
    // caller that this was a refusal and not a blank cell.
    if ((ok ? v : 0.0) > 1000) {
        if (removed)
            *removed = true;
        return {};
    }
    return t;
}

// ---- the editor's formulas -------------------------------------------------------

void EditorFormulas::KeisanSikiSet(int source, int row)
{
    const platform::GridModel& g = source == 1 ? *grids_.list : *grids_.hontai1;
    // The body grid has its values in row 1, so `row` counts only for the list.
    const int r = source == 1 ? row : 1;
    // Columns 2 to 6 are shape, W, H, A and B in both grids.
    grids_.boxes.shownFormula = KeisanSiki(g.text(2, r), g.text(3, r), g.text(4, r), g.text(5, r), g.text(6, r), three_);
    // For a list row only the formula text changes; the area boxes are recalculated for the body
    // alone.
    if (source != 1)
        areaBoxes();
}

void EditorFormulas::areaBoxes()
{
    st::EditBoxes& b = grids_.boxes;
    if (b.shownFormula.trimmed().isEmpty() && b.manualFormula.trimmed().isEmpty()) {
        // Nothing to evaluate yet (a new fitting): the boxes stay empty.
        b.areaOfOne = b.areaShown = b.total = QString();
        return;
    }
    const Area a = Calc_MensekiShiki(b.shownFormula, b.manualFormula);
    // `areaOfOne` holds the unrounded text and `areaShown` the grouped one, so calculations should
    // start from the former.
    b.areaOfOne = a.raw;
    b.areaShown = a.one;
    b.total = Calc_MensekiSokei(a.raw, b.count);
}

MawariSizes MawariSizesOf(const QString& W, const QString& H, const QString& A, const QString& B, bool threeDecimals)
{
    auto size = [&](const QString& mm) {
        double v = 0;
        // The result is ignored on purpose: a blank size counts as 0 here, so the surroundings
        // formula can still be evaluated. 1200 mm becomes "1.2", without trailing zeros.
        numberOf(mm, v);
        return QString::number(metres(v, threeDecimals), 'g', 15);
    };
    return {size(W), size(H), size(A), size(B)};
}

MawariAmounts MawariQuantity(const QString& formula, const QString& multiplier, const QString& count,
                             const MawariSizes& sizes, double countWhenBlank)
{
    MawariAmounts a;
    const QString F = formula.trimmed();
    const QString C21 = count.trimmed();
    // Done before the test for a blank formula, so a multiplier is normalised or refused in rows
    // without a formula too.
    a.multiplier = NormaliseMultiplier(multiplier, &a.removed);
    if (F.isEmpty()) {
        a.blank = true;
        return a;
    }
    // A formula failing a check counts 0. The checks up to the syntax read
    // the text; the evaluation check (every size taken as 1) can only fail
    // where the formula with the real sizes fails too, except by a division,
    // so it runs only for formulas that divide.
    double Q = 0;
    if (FormulaPassesTextChecks(F)) {
        // The sizes put in for W, H, A and B in one pass, into a buffer on
        // the stack for the usual lengths.
        QVarLengthArray<QChar, 256> e;
        const auto put = [&e](const QString& t) { e.append(t.constData(), t.size()); };
        // Only the capital letters W, H, A and B are replaced, and inserted text is not read
        // again. "(W+H)*2" with 1.2 and 2 becomes "(1.2+2)*2", which is 6.4 and is shown as
        // "6.40".
        for (QChar ch : F) {
            switch (ch.unicode()) {
            case 'W': put(sizes.W); break;
            case 'H': put(sizes.H); break;
            case 'A': put(sizes.A); break;
            case 'B': put(sizes.B); break;
            default: e.append(ch);
            }
        }
        ClsKeisan k;
        k.start(QStringView(e.constData(), e.size()));
        double v = 0;
        if (calcNumberText(k.Get_Kaitou(), v)
            && (!F.contains(u'/') || !MdlTateguSpd::ChkShiki_Keisan(F, {}, MdlTateguSpd::CheckMode::Judge)))
            Q = v;
    }
    // An empty multiplier leaves Q as it is; that includes one just removed for being over 1000.
    if (!a.multiplier.isEmpty()) {
        double mv = 0;
        calcNumberText(a.multiplier, mv);
        Q *= mv;
    }
    a.quantity = twoPlaces(Q);
    // The total starts from the unrounded Q, so it can differ from the shown quantity times the
    // count. A blank count takes the body's value, while a count text without a leading number
    // counts as 0.
    a.total = twoPlaces(Q * (!C21.isEmpty() ? leadingNumber(C21) : countWhenBlank));
    return a;
}

namespace {

// The body's sizes as the formulas take them: metres in their shortest text.
struct SizeTexts {
    MawariSizes sizes;
    QString count;
    double countValue = 1; // the body's count as a row without its own takes it
};

SizeTexts sizesOf(const platform::GridModel& h1, bool three)
{
    SizeTexts t{MawariSizesOf(h1.text(st::Hontai1Col::W, 1), h1.text(st::Hontai1Col::H, 1), h1.text(st::Hontai1Col::A, 1),
                              h1.text(st::Hontai1Col::B, 1), three),
                st::Cell(h1, st::Hontai1Col::Count, 1)};
    // A body without a count stands for one piece.
    t.countValue = t.count.isEmpty() ? 1.0 : leadingNumber(t.count);
    return t;
}

// The stored text of a surroundings cell (its columns are text cells, which
// show their value as it stands).
QString cellText(const platform::GridModel& m, int col, int row)
{
    const platform::Value& v = m.rawValue(col, row);
    return v.isEmpty() ? QString() : v.toDisplayText();
}

void setIfOther(platform::GridModel& m, int col, int row, const QString& text)
{
    // Compares the stored text and leaves an equal cell untouched, so a recalculation without
    // effect writes nothing to the grid.
    if (cellText(m, col, row) != text)
        m.setText(col, row, text);
}

bool recalcRow(platform::GridModel& m, int row, const SizeTexts& sizes)
{
    namespace C = st::MawariCol;
    const MawariAmounts a = MawariQuantity(cellText(m, C::Formula, row), cellText(m, C::Multiplier, row),
                                           cellText(m, C::Count, row), sizes.sizes, sizes.countValue);
    setIfOther(m, C::Multiplier, row, a.multiplier);
    // Puts the cursor on the emptied multiplier. The false returned below reports the same refusal
    // to the caller.
    if (a.removed)
        m.setActiveCell(C::Multiplier, row);
    setIfOther(m, C::Quantity, row, a.quantity);
    setIfOther(m, C::Total, row, a.total);
    // A row without a formula loses its count as well; its quantity and total were already emptied
    // by the two calls above.
    if (a.blank)
        setIfOther(m, C::Count, row, QString());
    return !a.removed;
}

} // namespace

bool EditorFormulas::ReCalc_MawariRow(int row) { return recalcRow(*grids_.mawari, row, sizesOf(*grids_.hontai1, three_)); }

void EditorFormulas::ReCalc_MawariAll()
{
    platform::GridModel& m = *grids_.mawari;
    // The body's sizes are read once and used for all rows, since the loop changes only the
    // surroundings grid.
    const SizeTexts sizes = sizesOf(*grids_.hontai1, three_);
    // The rows' changes shown in one update.
    const bool redraw = m.redraw();
    m.setRedraw(false);
    for (int r = 1, last = m.lastDataRow(); r <= last; ++r)
        recalcRow(m, r, sizes);
    // Restores the former state instead of switching drawing on, so a caller that had turned it
    // off keeps it off.
    m.setRedraw(redraw);
}

QString EditorFormulas::shownFormula(const platform::GridModel& list, int row)
{
    return KeisanSiki(list.text(2, row), list.text(3, row), list.text(4, row), list.text(5, row), list.text(6, row), three_);
}

QString EditorFormulas::areaOfOne(const QString& shownFormula, const QString& manualFormula)
{
    return Calc_MensekiShiki(shownFormula, manualFormula).raw;
}

void SetText_2Lines(platform::GridModel& g, int col, int row)
{
    const QString t = g.text(col, row);
    QString left, right;
    // A false result leaves both cells as they are.
    if (!func::SjisSplitB(t, 32, left, right))
        return;
    g.setText(col, row, left);
    // The second part goes into the next column only when that cell is empty; text already there
    // is kept.
    if (g.text(col + 1, row).isEmpty())
        g.setText(col + 1, row, right);
}

QString CodeCell(const QString& typed, int width)
{
    // Cut to the width before trimming, so leading blanks use up places. A typed "5" at width 3 is
    // then padded to "  5" before its leading blanks are converted.
    const QString t = typed.left(width).trimmed();
    if (t.isEmpty())
        return t;
    return kyotu::LSpaceToZeroCode(t.rightJustified(width, u' ')).toDisplayText();
}

void MawariCodeLeft(platform::GridModel& m, const store::CodeNames& names, int col, int row)
{
    namespace C = store::MawariCol;
    // The code is put in its final form first, because the name lookups below read it back from
    // the cell.
    if (col == C::CostItem || col == C::Summary)
        if (const QString code = CodeCell(m.text(col, row), col == C::CostItem ? 3 : 2); code != m.text(col, row))
            m.setText(col, row, code);
    if (col == C::CostItem) {
        const QString cost = store::Cell(m, C::CostItem, row);
        m.setText(C::CostItemName, row, names.kamokuName(cost));
        const QString list = names.syukeiList(cost);
        // The choices for the summary depend on the cost item. Without a list the cell becomes a
        // plain field of two characters.
        m.setCellType(platform::CellRange(C::Summary, row), list.isEmpty() ? platform::CellType::edit(2)
                                                                           : platform::CellType::comboBox(list));
    } else if (col == C::Summary) {
        m.setText(C::SummaryName, row, names.syukeiName(store::Cell(m, C::CostItem, row), store::Cell(m, C::Summary, row)));
    }
}

bool MawariRangeSum(platform::GridModel& m, int row)
{
    namespace C = st::MawariCol;
    const QString t = m.text(C::Formula, row);
    if (!t.startsWith(u'='))
        return false;
    // Only the first 20 characters are read. For "=2:5" the colon is at 2, so `n` is "2" and `mm`
    // is "5", and the quantities of rows 2 to 5 are joined.
    const QString span = t.left(20);
    const qsizetype colon = span.indexOf(u':');
    const QString n = colon < 0 ? span.mid(1) : span.mid(1, colon - 1);
    const QString mm = colon < 0 ? QString() : span.mid(colon + 1);
    const std::optional<double> from = codec::TextNumber(n.trimmed()), to = codec::TextNumber(mm.trimmed());
    // The first row must be below the last: "=5:5" and "=5:2" are left in the cell as typed.
    if (!from || !to || *from >= *to)
        return false;
    QStringList parts;
    for (int r = int(*from); r <= int(*to); ++r) {
        const QString q = m.text(C::Quantity, r).trimmed();
        // Rows whose quantity is blank or no number are left out, so no empty term gets between
        // two plus signs.
        if (codec::TextNumber(q))
            parts << q;
    }
    // The quantities go in as fixed text such as "1.20+3.00", so later changes in those rows do
    // not reach this formula. If no row had a number the formula becomes empty, and the result is
    // still true.
    m.setText(C::Formula, row, parts.join(u'+'));
    return true;
}

// Returns 0 to accept a key and 1 to refuse it. Backspace, tab, line feed and carriage return pass
// first.
int SymbolKey(int code, bool allowX)
{
    if (code == 8 || code == 9 || code == 10 || code == 13)
        return 0;
    // Has to come before the ranges, because both letters lie within 59 to 122 and would be
    // accepted there regardless of `allowX`.
    if (code == 'X' || code == 'x')
        return allowX ? 0 : 1;
    // The gaps keep out the space (32), "#" (35) and ":" (58); the colon separates a symbol from
    // what follows it in a formula.
    const bool ok = code == 33 || code == 34 || (code >= 36 && code <= 57) || (code >= 59 && code <= 122) ||
                    (code >= 160 && code <= 223);
    return ok ? 0 : 1;
}

} // namespace fittings::editor
