/*
 * Converts between cell texts, whole hundredths and the five-character stored form. Both cell
 * functions rest on cellHundredths, so what is accepted and what is stored follow the same limits.
 */
#include "takeoff/shape/dim_text.h"

#include "platform/value.h"

namespace takeoff::shape {

namespace {

// Hundredths of a cell text, or -1 when it is not a dimension.
long long cellHundredths(QStringView cell)
{
    const QString t = cell.trimmed().toString();
    if (t.isEmpty())
        return 0;
    platform::Currency c;
    // `scaled` counts ten-thousandths: 3.5 is 35000 and gives 350, while 3.505 is 35050 and is
    // refused for its remainder of 50.
    if (!platform::Currency::parse(t, c) || c.scaled < 0 || c.scaled % 100 != 0)
        return -1;
    const long long h = c.scaled / 100;
    return h > 99999 ? -1 : h;
}

} // namespace

QString blankDimText()
{
    return QString(5, QLatin1Char(' '));
}

double dimTextValue(QStringView stored)
{
    QString t = stored.toString();
    if (t.size() < 5)
        t = QString(5 - t.size(), QLatin1Char(' ')) + t;
    // Inner blanks become zeros too: "1 5" is read as 00105, which is 1.05.
    t.replace(QLatin1Char(' '), QLatin1Char('0'));
    long long v = 0;
    for (QChar ch : t) {
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
            return 0;
        v = v * 10 + (ch.unicode() - u'0');
        if (v > 9999999999LL)
            return 0;
    }
    return double(v) / 100.0;
}

QString dimTextToCell(QStringView stored)
{
    const double v = dimTextValue(stored);
    return v == 0 ? QString() : QString::number(v, 'f', 2);
}

QString cellToDimText(QStringView cell)
{
    const long long h = cellHundredths(cell);
    // A refused text is stored like an empty one, so validDimCell must be asked beforehand to tell
    // them apart.
    if (h <= 0)
        return blankDimText();
    return QString::number(h).rightJustified(5, QLatin1Char(' '));
}

bool validDimCell(QStringView cell)
{
    return cellHundredths(cell) >= 0;
}

} // namespace takeoff::shape
