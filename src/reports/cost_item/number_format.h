#pragma once
// The number and text patterns of the printed summaries: "####,###,##0.00"
// (thousands grouped, at least one whole digit, two decimals), "##,##0.000",
// "####0", "#######0.000" and the like for numbers, "@@@@@" (right-aligned in
// as many characters as the pattern has "@") for texts.
#include "platform/value.h"

#include <QString>
#include <QStringView>

namespace reports {

// A number in a "#"/"0" pattern: as many decimals as the pattern has after
// its ".", rounded half away from zero; thousands separators when the
// pattern has a ","; at least as many whole digits as it has "0" before the
// "." (padded with zeros). Digits beyond the pattern are kept, never cut.
QString FormatNumber(platform::Currency value, QStringView pattern);
// The same for a column value: Null, Empty and a text that is no number
// count as 0.
QString FormatNumber(const platform::Value& value, QStringView pattern);
// A text in an "@" pattern: right-aligned with blanks in front in as many
// characters as the pattern has; a longer text is returned as it stands.
QString FormatText(QStringView text, QStringView pattern);
// Right-aligns in `width` characters (blanks in front); longer texts stand.
QString RightIn(const QString& text, int width);
// A column value as a currency: Null, Empty and a text that is no number
// give 0.
platform::Currency CurrencyOf(const platform::Value& value);
// Rounds half away from zero to `decimals` (0 to 4).
platform::Currency RoundHalfUp(platform::Currency value, int decimals);

} // namespace reports
