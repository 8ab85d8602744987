#pragma once
// The formula checks of fittings, shared by the surroundings quantities of
// a calculation, the fitting checks and the editor's cells: a quantity or
// area formula is written in numbers with a point, + - * /, parentheses and
// the variables W, H, A and B (the body's width, height and offsets).
//
// Every check takes the formula, a text it does not read and a CheckMode;
// with Judge it returns true when the formula fails it, with Skip false. The
// callers run the six in the order Empty, Alpha, Moji, Kakko, Syntax,
// Keisan and stop at the first failure (ChkShiki_First). The type take-off's
// twins are the same functions under their names with "Type".
#include <QString>
#include <QStringView>

namespace fittings::MdlTateguSpd {

// An ASCII letter (codes 65-90 and 97-122).
bool IsAlphaChar(QChar c);
// One of A, B, H, W, a, b, h, w.
bool IsWHABChar(QChar c);
// One of A, B, a, b.
bool IsABChar(QChar c);

// Whether a check looks at the formula (Judge) or answers false (Skip).
enum class CheckMode { Skip = 0, Judge = 1 };

// 1: the trimmed formula is empty.
bool ChkShiki_Empty(QStringView formula, QStringView text, CheckMode mode);
// 2: a letter other than W, H, A, B (either case).
bool ChkShiki_Alpha(QStringView formula, QStringView text, CheckMode mode);
// 3: a character other than the digits 0-9, ".", W, H, A, B (either case),
// "(", ")", "+", "-", "*", "/"; a blank inside the formula fails here.
bool ChkShiki_Moji(QStringView formula, QStringView text, CheckMode mode);
// 4: the numbers of "(" and ")" differ (their order is not looked at).
bool ChkShiki_Kakko(QStringView formula, QStringView text, CheckMode mode);
// 5: a character after one that may not precede it (an operator after an
// operator, a point without a digit before it, an operand after ")" ...).
// The end of the formula is not judged.
bool ChkShiki_Syntax(QStringView formula, QStringView text, CheckMode mode);
// 6: with every upper-case W, H, A and B replaced by 1 the evaluator gives
// no number (lower-case w, h, a, b fail here).
bool ChkShiki_Keisan(QStringView formula, QStringView text, CheckMode mode);
// A, B, a or b in a formula of a circle (shape 13) or of a fitting without
// a shape.
bool ChkShiki_AB(QStringView formula, QStringView text, CheckMode mode, QStringView shape);

// Checks 1, 3, 4 and 5 in one pass: true when any of them fails (the
// order of the failures is not reported).
bool ChkShiki_Text(QStringView formula);

// The six checks in their order: the number (1 to 6) of the first that
// fails, 0 when the formula passes them all.
int ChkShiki_First(QStringView formula);

} // namespace fittings::MdlTateguSpd

namespace fittings::MdlTateguSpdType {

using MdlTateguSpd::CheckMode;

inline bool ChkShiki_EmptyType(QStringView f, QStringView t, CheckMode m)
{
    return MdlTateguSpd::ChkShiki_Empty(f, t, m);
}
inline bool ChkShiki_AlphaType(QStringView f, QStringView t, CheckMode m)
{
    return MdlTateguSpd::ChkShiki_Alpha(f, t, m);
}
inline bool ChkShiki_MojiType(QStringView f, QStringView t, CheckMode m)
{
    return MdlTateguSpd::ChkShiki_Moji(f, t, m);
}
inline bool ChkShiki_KakkoType(QStringView f, QStringView t, CheckMode m)
{
    return MdlTateguSpd::ChkShiki_Kakko(f, t, m);
}
inline bool ChkShiki_SyntaxType(QStringView f, QStringView t, CheckMode m)
{
    return MdlTateguSpd::ChkShiki_Syntax(f, t, m);
}
inline bool ChkShiki_KeisanType(QStringView f, QStringView t, CheckMode m)
{
    return MdlTateguSpd::ChkShiki_Keisan(f, t, m);
}

} // namespace fittings::MdlTateguSpdType
