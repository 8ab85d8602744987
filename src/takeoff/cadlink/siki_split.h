#pragma once
// The splitting of an increase/decrease formula too long for one take-off
// line (1,024 bytes) into pieces that each fit a line and, read one after
// the other, still add up to the whole formula: every cut falls in front of
// a "+" or "-" outside parentheses where one can be found, so each piece
// after the first begins with the sign of its term.
//
// Whether a text must be cut is decided by its Shift-JIS byte length;
// positions and the piece length count characters.
#include <QString>
#include <QStringList>

namespace Digitaiza {

inline constexpr int kFormulaBytes = 1024;

// "(" count minus ")" count.
int Siki_ParenBalance(QStringView text);
// The 0-based index of the last "+" or "-" before character index `end`
// (exclusive); -1 when none.
int Siki_LastSign(QStringView text, int end);
// The number of characters to take from the front of `head` (at most
// 1,024 characters) when `next` is the character after it ("" at the end).
int Siki_CutPos(QStringView head, QStringView next);
// The pieces of `formula`: none for an empty text, the text itself when it
// is below 1,024 bytes.
QStringList Siki_Bunkatsu(const QString& formula);

} // namespace Digitaiza
