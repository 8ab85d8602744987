#pragma once
// The small field and text helpers of the report format classes.
#include "platform/value.h"

#include <QString>
#include <optional>

namespace mdlACT {

// Pads to `length` characters: blanks after the text when `left` is set,
// before it otherwise; the padded text is also stored back. Longer texts
// are returned unchanged.
QString Str_PadSpace(QString& text, int length, bool left);
// Every blank character becomes "0".
QString SpaceToZero(const QString& text);
// What NullChk gives for a missing value: Zero gives 0 for Null or a blank
// text, Blank gives "" for Null; otherwise the value itself.
enum class NullAs { Zero, Blank };
// Any other mode gives Empty.
platform::Value NullChk(const platform::Value& value, NullAs mode);
// The part of the text from byte `start` (from 1) of at most `length`
// bytes, never splitting a double-byte character.
QString MidB_Str(const QString& text, int start, int length);
// The text without its trailing half-width blanks.
QString RTrimSpace(const QString& text);
// The whole number a text begins with (blanks before it skipped); 0 when
// it begins with none.
int LeadingDigits(const QString& text);
// A field's value as shown: "" for Null, else its display text.
QString FieldText(const platform::Value& value);
// A text (blanks around it allowed) as a whole number; nullopt when it is none.
std::optional<int> WholeNumber(const QString& text);

} // namespace mdlACT
