#include "reports/cost_item/number_format.h"

namespace reports {

using platform::Currency;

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
    int minWhole = 0;
    if (const qsizetype firstZero = whole.indexOf(u'0'); firstZero >= 0)
        for (qsizetype i = firstZero; i < whole.size(); ++i)
            if (whole[i] == u'0' || whole[i] == u'#')
                ++minWhole;
    const int d = decimals > 4 ? 4 : decimals;
    const Currency r = RoundHalfUp(value, d);
    const bool minus = r.scaled < 0;
    std::int64_t a = minus ? -r.scaled : r.scaled;
    std::int64_t unit = 1;
    for (int i = d; i < 4; ++i)
        unit *= 10;
    a /= unit;
    std::int64_t scale = 1;
    for (int i = 0; i < d; ++i)
        scale *= 10;
    QString w = QString::number(a / scale);
    if (w == QStringLiteral("0") && minWhole == 0)
        w.clear();
    while (w.size() < minWhole)
        w.prepend(u'0');
    if (grouped)
        for (qsizetype i = w.size() - 3; i > 0; i -= 3)
            w.insert(i, u',');
    QString out = w;
    if (decimals > 0) {
        QString frac = d > 0 ? QStringLiteral("%1").arg(a % scale, d, 10, QLatin1Char('0')) : QString();
        while (frac.size() < decimals)
            frac.append(u'0');
        out += u'.' + frac;
    }
    return minus && a != 0 ? u'-' + out : out;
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
    return text.size() >= width ? text : QString(width - text.size(), u' ') + text;
}

} // namespace reports
