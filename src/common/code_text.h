#pragma once
// Code and text normalisation: blank and zero conversions of fixed-width
// codes, removals, tests, quoting for SQL and CSV, width and kana
// conversions, safe file names, a radix converter, the decimal-point fix of
// formulas, an exact string sort and the splitter of the comma argument
// string that every report entry receives.
//
// A blank is the half-width space; trimming removes half-width spaces only.
// The full-width space counts where a function says so (DelSpaces,
// HasNameBadChar). Functions returning a Value may return Empty.
#include "platform/value.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

namespace kyotu {

// Empty for ""; otherwise each blank before the first other character becomes "0".
platform::Value LSpaceToZero(QStringView text);
// Empty for ""; otherwise each blank after the last other character becomes "0".
platform::Value RSpaceToZero(QStringView text);
// A text that trims to empty as it is; otherwise each leading "0" becomes a blank.
platform::Value LZeroToSpace(QStringView text);
// A text that trims to empty as it is; otherwise leading blanks become "0",
// and a result of "000" becomes a single blank.
platform::Value LSpaceToZeroCode(QStringView text);
// For codes: a value that trims to empty is returned as it is; otherwise
// every blank becomes "0" (the text comes back as its code page round trip).
platform::Value SpaceToZeroB(const platform::Value& value);
// Without CR and LF.
QString DelCrLf(QStringView text);
// Without the blanks at its end.
QString RTrim(const QString& text);
bool IsNullOrBlank(const platform::Value& value);
bool IsEmptyText(QStringView text);
// Trims to empty, or holds no blank after its leading blanks ('ab ' is false).
bool IsOneWord(QStringView text);
// Only blanks and "0"-"9" ("" is true).
bool IsDigitSpace(QStringView text);
// Double quotes doubled, no quotes added.
QString CsvQuote(QStringView text);

} // namespace kyotu

namespace func {

// Every blank becomes "0".
QString SpaceToZero(QStringView text);
// One blank for "", else the text.
QString EmptyToSpace(QStringView text);
// Without half-width and full-width blanks.
QString DelSpaces(QStringView text);
QString DelTabCrLf(QStringView text);
// Without any of the characters of `chars`.
QString DelChars(QStringView text, QStringView chars);
bool IsBlank(QStringView text);
// Exactly two characters, both "a"-"z".
bool IsLower2(QStringView text);
bool IsLower2Msg(QStringView text);
// "a#b#c": three parts at "#", none of = + - * / ( ).
bool IsMemoryRef(QStringView text);
// Holds an apostrophe, a comma, a half-width or a full-width blank.
bool HasNameBadChar(QStringView text);
// Character code 48-57 or 65-90.
bool IsDigitUpper(int code);
// Apostrophes doubled, for use inside an SQL string literal.
QString SqlQuote(QStringView text);
QString SqlQuote2(QStringView text);
// A name prepared for comparison: "\" -> "￥", '"' -> "”", "'" -> "’",
// hiragana to katakana, full width to half width, upper case. `text` itself
// receives the result before upper-casing.
QString NormalizeText(QString& text);
// The width a text is converted to: Half, Full, or Keep (unchanged).
enum class WidthMode { Keep, Half, Full };
QString ConvWidth(QStringView text, WidthMode mode);
// \ / : , ; * ? " < > | ' . ( ) replaced by their full-width forms.
QString ToSafeFileName(QStringView text);
// The part after the last "\" (or "/"), or the whole path.
QString GetFileName(QStringView path);
// A number written in radix `fromRadix` as digits of radix `toRadix`
// ("A"-"Z" for 10-35). Digits are not checked against the radix; a radix to
// below 2 raises error 5.
QString ConvRadix(int fromRadix, int toRadix, QStringView text);
// `result` gets the formula with "0" put before each decimal point that
// begins a number (".5+.25" -> "0.5+0.25"); returns true.
bool AddZeroBeforeDot(QStringView formula, QString& result);
// Sorts array[low..high] in place by character code (no locale, no case
// folding). Indexes out of range raise error 9.
void QSortStr(QStringList& array, int low, int high);
// `result` gets the first 100 characters of the buffer, a TAB, a NUL or a
// missing position becoming a blank.
void FixedBufToText(QStringView buffer, QString& result);

} // namespace func

namespace moji {

// The number 0 for ""; otherwise every blank becomes "0".
platform::Value SpaceToZeroVar(QStringView text);
// "" or a text that trims to empty as it is. With a "-": "-" followed by the
// characters from the second on, blanks and "-" among them as "0"
// ('  -5' -> '-005'). Otherwise every blank becomes "0".
platform::Value SignedSpaceToZero(QStringView text);

} // namespace moji

namespace ComCk {

// The fields of the last comma list split by SplitComma, at indexes 1 to
// count (indexes 0 to count + 1 exist).
extern QStringList CmdPrm;
// Splits a comma list into CmdPrm and returns Empty, or -1 when the list has
// fewer than `count` items. Items are not trimmed; items after `count` are ignored.
platform::Value SplitComma(int count, QStringView text);
// The same split without the shared array: the `count` items, or nothing
// when there are fewer.
std::optional<QStringList> SplitCommaItems(int count, QStringView text);

} // namespace ComCk
