#pragma once
// Rounding of quantities, areas, lengths and amounts, and the display of typed
// numbers in the input boxes.
//
// RoundCur rounds to `digits` decimals (0 whole units, -1 tens, -2 hundreds,
// ...) in one of the four kyotu::RoundMode modes, on the absolute value with
// the sign put back.
// It works in decimal fixed point with four decimals, so 1.005 rounds to 1.01.
// RoundDbl is the same rule in binary floating point (1.005 rounds to 1).
#include "platform/value.h"

#include <QString>
#include <QStringView>

namespace kyotu {

// How the dropped digits round; the numbers are the modes' codes.
enum class RoundMode {
    HalfUp = 0, // half up
    Up = 1,     // up, only the first dropped digit counting: 2.01 -> 2, 2.1 -> 3
    Cut = 2,    // cut off
    SixUp = 3,  // a remainder of six tenths of a unit or more rounds up
};

// Numbers and texts that read as numbers are rounded, Empty counts as 0; any
// other value (Null, a text that is no number, a date) is returned unchanged.
// The result is a Currency for 0 to 4 decimals and for negative digits, a
// Double for more than 4 decimals; a value outside the modes gives Empty
// (0 for a negative value). An arithmetic error (a value beyond the fixed-point range)
// is shown in a critical box titled "ｴﾗｰﾒｯｾｰｼﾞ" and gives 0.
platform::Value RoundCur(const platform::Value& value, int digits, RoundMode mode);
// The same in double arithmetic. A value that is no number raises the
// conversion error (13, or 94 for Null); a value outside the modes gives 0.
double RoundDbl(const platform::Value& value, int digits, RoundMode mode);

} // namespace kyotu

namespace func {

// The digits of a typed number laid out for the input boxes: exactly
// intDigits + decDigits bytes, the decimal point dropped, every "0" a blank,
// the integer part right-aligned in intDigits (excess high digits dropped) and
// the decimals cut to decDigits ('1.5', 3, 2 -> '  15 '). Null gives Null.
// A value of more than 255 bytes, or counts outside 0-255, raise error 6.
platform::Value Fmt_NumFixed(const platform::Value& value, int intDigits, int decDigits);
// How a layout shows a minus: AsLaid keeps `text` as it is; FromTyped treats
// "-" in `text` as blanks and puts "-" in front when `typedText` reads as a
// negative number.
enum class MinusMode { AsLaid, FromTyped };
// The display text of such a layout ('  15 ', 3, 2 -> '1.50').
QString Fmt_NumDisp(QStringView text, int intDigits, int decDigits, MinusMode minusMode, QStringView typedText);
// True when the value has a fractional part.
bool HasFraction(double value);

} // namespace func
