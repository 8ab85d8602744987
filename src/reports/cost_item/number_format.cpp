/*
 * Turns currency amounts and texts into the fixed patterns of printed columns. Both FormatNumber
 * forms end in the same routine, the one for column values going through CurrencyOf first; that
 * routine rounds with RoundHalfUp and then works in unsigned integers, so no floating point
 * enters. Amounts are held in ten-thousandths, which is why four decimals is the limit throughout.
 */
#include "reports/cost_item/number_format.h"

#include <QVarLengthArray>

#include <cstdint>

namespace reports {

using platform::Currency;

// Works on the magnitude so that both signs round alike: 1.005 is 10050, the unit for two decimals
// is 100, and (10050 + 50) / 100 * 100 gives 10100, or 1.01; -1.005 gives -1.01.
Currency RoundHalfUp(Currency value, int decimals)
{
    if (decimals >= 4)
        return value;
    std::int64_t unit = 1;
    for (int i = decimals; i < 4; ++i)
        unit *= 10;
    const bool minus = value.scaled < 0;
    const std::int64_t a = minus ? -value.scaled : value.scaled;
    const std::int64_t r = (a + unit / 2) / unit * unit;
    return Currency::fromScaled(minus ? -r : r);
}

Currency CurrencyOf(const platform::Value& value)
{
    if (value.isNull() || value.isEmpty())
        return {};
    if (value.isNumeric())
        return value.toCurrency();
    Currency c;
    return Currency::parse(value.toDisplayText().trimmed(), c) ? c : Currency{};
}

QString FormatNumber(Currency value, QStringView pattern)
{
    const qsizetype dot = pattern.indexOf(u'.');
    const int decimals = dot < 0 ? 0 : int(pattern.size() - dot - 1);
    const QStringView whole = dot < 0 ? pattern : pattern.left(dot);
    const bool grouped = whole.contains(u',');
    // Counts the places from the first "0" on, "#" included: 1 for "##0", 4 for "0,000".
    int minWhole = 0;
    if (const qsizetype firstZero = whole.indexOf(u'0'); firstZero >= 0)
        for (qsizetype i = firstZero; i < whole.size(); ++i)
            if (whole[i] == u'0' || whole[i] == u'#')
                ++minWhole;
    const int d = decimals > 4 ? 4 : decimals;
    const Currency r = RoundHalfUp(value, d);
    // The sign is taken after rounding, so -0.004 with two decimals prints as "0.00".
    const bool minus = r.scaled < 0;
    std::uint64_t a = minus ? 0 - std::uint64_t(r.scaled) : std::uint64_t(r.scaled);
    std::uint64_t unit = 1;
    for (int i = d; i < 4; ++i)
        unit *= 10;
    a /= unit;
    std::uint64_t scale = 1;
    for (int i = 0; i < d; ++i)
        scale *= 10;
    // Written from the right into one buffer: the decimals (with zeros past
    // the four a currency holds), the point, the whole digits grouped by
    // three, the sign. Reports format many numbers, each made once.
    QVarLengthArray<char16_t, 64> out(qsizetype(decimals) + minWhole + minWhole / 3 + 32);
    qsizetype at = out.size();
    if (decimals > 0) {
        for (int i = d; i < decimals; ++i)
            out[--at] = u'0';
        std::uint64_t frac = a % scale;
        for (int i = 0; i < d; ++i, frac /= 10)
            out[--at] = char16_t(u'0' + frac % 10);
        out[--at] = u'.';
    }
    std::uint64_t w = a / scale;
    // With no "0" before the point a zero whole part prints nothing: 0.5 in "#.00" becomes ".50".
    if (w != 0 || minWhole > 0) {
        int digits = 0;
        auto put = [&](char16_t c) {
            if (grouped && digits > 0 && digits % 3 == 0)
                out[--at] = u',';
            out[--at] = c;
            ++digits;
        };
        do {
            put(char16_t(u'0' + w % 10));
            w /= 10;
        } while (w != 0);
        // Padding passes through put as well, so it is grouped too: 7 in "0,000" gives "0,007".
        while (digits < minWhole)
            put(u'0');
    }
    if (minus && a != 0)
        out[--at] = u'-';
    return QString(reinterpret_cast<const QChar*>(out.data() + at), out.size() - at);
}

QString FormatNumber(const platform::Value& value, QStringView pattern)
{
    return FormatNumber(CurrencyOf(value), pattern);
}

QString FormatText(QStringView text, QStringView pattern)
{
    return RightIn(text.toString(), int(pattern.count(u'@')));
}

QString RightIn(const QString& text, int width)
{
    // Width counts QString characters, so a full-width character takes one place, not two.
    return text.size() >= width ? text : QString(width - text.size(), u' ') + text;
}

} // namespace reports
