/*
 * Judges quantity formulas in separate tests that hold no state; with Judge, true means rejected,
 * and ChkShiki_First turns the first rejection into its number. The order of characters is judged
 * in two steps: kindOf names the kind of a character, and allowedAfter says whether that kind may
 * follow the one before. ChkShiki_Text takes the same two steps once along the formula without
 * copying it, and leaves out the evaluation.
 */
#include "fittings/editor/mdl_tategu_spd.h"

#include "fittings/store/codec.h"
#include "takeoff/expand/cell_text.h"
#include "takeoff/formula/cls_keisan.h"

namespace fittings::MdlTateguSpd {

namespace {

using cell_text::trimmed;

// Only the ASCII digits count; QChar::isDigit would also accept full-width ones, which here become
// Kind::Other and fail check 3.
bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }
bool isOperator(QChar c) { return c == u'+' || c == u'-' || c == u'*' || c == u'/'; }

// What a character of a formula is, for the order check.
enum class Kind { Start, Digit, Point, Open, Close, Operator, Minus, Variable, Other };

Kind kindOf(QChar c)
{
    if (isDigit(c))
        return Kind::Digit;
    if (c == u'.')
        return Kind::Point;
    if (c == u'(')
        return Kind::Open;
    if (c == u')')
        return Kind::Close;
    // Tested before isOperator, which also accepts "-"; the other way round no character would
    // become Kind::Minus and a leading minus would be refused.
    if (c == u'-')
        return Kind::Minus;
    if (isOperator(c))
        return Kind::Operator;
    if (IsWHABChar(c))
        return Kind::Variable;
    return Kind::Other;
}

// Whether `c` may follow a character of kind `before`.
bool allowedAfter(Kind c, Kind before)
{
    const bool op = before == Kind::Operator || before == Kind::Minus;
    switch (c) {
    // A digit and a variable never stand side by side: "2W" and "W2" are both refused, so a
    // product needs its "*".
    case Kind::Digit:
        return before == Kind::Start || before == Kind::Digit || before == Kind::Point || before == Kind::Open || op;
    case Kind::Point:
        return before == Kind::Digit;
    case Kind::Open:
        return before == Kind::Start || before == Kind::Open || op;
    case Kind::Close:
    case Kind::Operator:
        return before == Kind::Digit || before == Kind::Variable || before == Kind::Close;
    // A minus may open the formula, as in "-W+2", but not follow "(" or another operator, so
    // "(-1)" and "2*-1" fail.
    case Kind::Minus:
        return before == Kind::Start || before == Kind::Digit || before == Kind::Variable || before == Kind::Close;
    case Kind::Variable:
        return before == Kind::Start || before == Kind::Open || op;
    default:
        return true;
    }
}

} // namespace

bool IsAlphaChar(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 65 && u <= 90) || (u >= 97 && u <= 122);
}

bool IsWHABChar(QChar c)
{
    switch (c.unicode()) {
    case u'A': case u'B': case u'H': case u'W': case u'a': case u'b': case u'h': case u'w':
        return true;
    default:
        return false;
    }
}

bool IsABChar(QChar c)
{
    switch (c.unicode()) {
    case u'A': case u'B': case u'a': case u'b':
        return true;
    default:
        return false;
    }
}

bool ChkShiki_Empty(QStringView formula, QStringView, CheckMode mode)
{
    return mode == CheckMode::Judge && trimmed(formula).isEmpty();
}

bool ChkShiki_Alpha(QStringView formula, QStringView, CheckMode mode)
{
    if (mode != CheckMode::Judge)
        return false;
    for (QChar c : trimmed(formula))
        if (IsAlphaChar(c) && !IsWHABChar(c))
            return true;
    return false;
}

bool ChkShiki_Moji(QStringView formula, QStringView, CheckMode mode)
{
    if (mode != CheckMode::Judge)
        return false;
    for (QChar c : trimmed(formula))
        if (!(isDigit(c) || c == u'.' || IsWHABChar(c) || c == u'(' || c == u')' || isOperator(c)))
            return true;
    return false;
}

bool ChkShiki_Kakko(QStringView formula, QStringView, CheckMode mode)
{
    if (mode != CheckMode::Judge)
        return false;
    // Only counted: ")1(" passes here and is refused by ChkShiki_Syntax, where ")" may not come
    // first.
    qsizetype open = 0, close = 0;
    for (QChar c : formula) {
        if (c == u'(')
            ++open;
        else if (c == u')')
            ++close;
    }
    return open != close;
}

bool ChkShiki_Syntax(QStringView formula, QStringView, CheckMode mode)
{
    if (mode != CheckMode::Judge)
        return false;
    Kind before = Kind::Start;
    for (QChar ch : trimmed(formula)) {
        const Kind k = kindOf(ch);
        // A character of no known kind is not refused itself, but it becomes `before`, which no
        // other kind accepts: in "1 +2" the "+" after the blank fails.
        if (k != Kind::Other && !allowedAfter(k, before))
            return true;
        before = k;
    }
    return false;
}

bool ChkShiki_Keisan(QStringView formula, QStringView, CheckMode mode)
{
    if (mode != CheckMode::Judge)
        return false;
    QString t = formula.toString();
    // The replacement is case-sensitive, so "W*H" is evaluated as "1*1" while a lower-case "w"
    // stays in the text. The value is then dropped; only whether it is a number counts.
    for (QChar v : {QChar(u'W'), QChar(u'H'), QChar(u'A'), QChar(u'B')})
        t.replace(v, u'1');
    ClsKeisan k;
    k.start(t);
    return !codec::TextNumber(k.Get_Kaitou()).has_value();
}

bool ChkShiki_AB(QStringView formula, QStringView, CheckMode mode, QStringView shape)
{
    if (mode != CheckMode::Judge)
        return false;
    const QString s = trimmed(shape);
    // The first A or B decides, since the shape is the same for the whole formula; a formula
    // without either passes for every shape.
    for (QChar c : trimmed(formula))
        if (IsABChar(c))
            return s == u"13" || s.isEmpty();
    return false;
}

bool ChkShiki_Text(QStringView formula)
{
    // The half-width blanks around the formula, as the single checks trim.
    qsizetype b = 0, e = formula.size();
    while (b < e && formula[b] == u' ')
        ++b;
    while (e > b && formula[e - 1] == u' ')
        --e;
    if (b == e)
        return true; // 1
    qsizetype open = 0, close = 0;
    Kind before = Kind::Start;
    for (qsizetype i = b; i < e; ++i) {
        const Kind k = kindOf(formula[i]);
        // Letters other than W, H, A and B end here too, so check 2 needs no test of its own.
        if (k == Kind::Other)
            return true; // 3
        if (!allowedAfter(k, before))
            return true; // 5
        open += k == Kind::Open;
        close += k == Kind::Close;
        before = k;
    }
    // The evaluator is not asked, so "w*h" passes here although ChkShiki_First answers 6 for it.
    return open != close; // 4
}

int ChkShiki_First(QStringView f)
{
    const QStringView none;
    if (ChkShiki_Empty(f, none, CheckMode::Judge))
        return 1;
    // Runs before ChkShiki_Moji, which would refuse the same letters: "X+1" gives 2, not 3.
    if (ChkShiki_Alpha(f, none, CheckMode::Judge))
        return 2;
    if (ChkShiki_Moji(f, none, CheckMode::Judge))
        return 3;
    if (ChkShiki_Kakko(f, none, CheckMode::Judge))
        return 4;
    if (ChkShiki_Syntax(f, none, CheckMode::Judge))
        return 5;
    if (ChkShiki_Keisan(f, none, CheckMode::Judge))
        return 6;
    return 0;
}

} // namespace fittings::MdlTateguSpd
