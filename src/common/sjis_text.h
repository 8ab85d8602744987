#pragma once
// Byte-measured text: lengths, pieces, cuts, splits and paddings counted in
// Shift-JIS bytes (code page 932), a full-width character counting two.
// Fixed-width fields of the databases, reports, INI files and exchange files
// are measured with these.
//
// The byte form of a text is its code page 932 form (platform::cp932, with the
// characters input methods produce for code-page characters taken as those);
// a character the code page lacks is one byte '?'. Operations that return a
// piece of the byte form return it converted back, so characters outside the
// code page come back as '?'.
//
// The piece operations (SjisMidB and its kin) take bytes as they come: a piece
// that cuts a double-byte character hands the lone byte to the conversion,
// which gives U+30FB for it. SjisCutB and SjisSplitB never split a character.
// Byte positions count from 1. Invalid arguments raise platform::Error 5,
// overflows platform::Error 6.
#include "platform/value.h"

#include <QString>
#include <QStringView>
#include <optional>

namespace kyotu {

// Byte length: 'aあｱ' is 4.
int SjisLenB(QStringView text);
// The `length` bytes from byte `start`; a piece past the end stops at the end,
// a start past the end gives "". start < 1 or length < 0 raise error 5.
QString SjisMidB(QStringView text, int start, int length);
// The end of a text a byte piece is taken from; the numbers are the codes.
enum class ByteSide { Right = 1, Left = 2 };
// Right: the last n bytes; Left: the first n bytes; any other value: "".
QString SjisLeftRightB(QStringView text, ByteSide side, int n);
// True when the value holds a full-width (double-byte) character, or a
// half-width katakana with a sound mark that widens into one (ｶﾞ). Null gives
// false; a number is taken as its text.
bool HasZenkaku(const platform::Value& value);
// "0"s or blanks in front until the byte length reaches `width`, only for a
// shortfall of 1 to 10 bytes; otherwise the text unchanged.
QString PadZeroLB(QStringView text, int width);
QString PadSpaceLB(QStringView text, int width);
// Blanks behind until the byte length reaches `width` (0 to 255); a text
// longer than `width`, or a width outside 0-255, raises error 6.
QString PadSpaceRB(QStringView text, int width);

} // namespace kyotu

namespace func {

// As kyotu::SjisMidB; without a length the piece runs to the end.
QString SjisMidBRest(QStringView text, int start, std::optional<int> length = std::nullopt);
// The first or last n bytes (the whole text when shorter); n < 0 raises error 5.
QString SjisLeftB(QStringView text, int n);
QString SjisRightB(QStringView text, int n);
// 1 when a cut after byte n falls inside a double-byte character, else 0;
// 0 whenever n is not less than the byte length.
int SjisIsMidDbcs(QStringView text, int n);
// The text cut to at most n bytes without splitting a character; n < 1 on a
// longer text raises error 5.
QString SjisCutB(QStringView text, int n);
// The same cut of a value taken as its text (Null and Empty as "").
QString SjisCutBVar(const platform::Value& value, int n);
// Splits after byte n (the character of a lead byte at n goes right). False,
// outputs untouched, when n is not less than the byte length.
bool SjisSplitB(QStringView text, int n, QString& left, QString& right);
// A text laid over two lines of n bytes: the first line the text up to byte
// n without splitting a character, the second the rest from where the first
// ended, cut to n bytes the same way ("" when the text fits one line).
std::pair<QString, QString> SjisTwoLinesB(QStringView text, int n);

} // namespace func
