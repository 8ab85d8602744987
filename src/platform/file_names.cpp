/*
 * Recognises names that Windows takes for devices by reducing a name to its bare stem and
 * comparing that, and words the message that refuses one.
 */
#include "platform/file_names.h"

#include "platform/textfold.h"

#include <QStringList>

namespace platform {

bool isReservedDeviceName(const QString& name)
{
    // What counts is the part before the first dot, without blanks and dots
    // at its end, in half-width capitals.
    QString base = textfold::toHalfWidth(name.trimmed());
    // The first dot ends the stem, so "con.tar.gz" is compared as "CON".
    if (const qsizetype dot = base.indexOf(QLatin1Char('.')); dot >= 0)
        base.truncate(dot);
    // Blanks before the dot go as well: "nul .txt" leaves "nul " and then "nul".
    while (base.endsWith(QLatin1Char(' ')) || base.endsWith(QLatin1Char('.')))
        base.chop(1);
    base = base.toUpper();
    static const QStringList fixed{QStringLiteral("CON"),    QStringLiteral("PRN"),     QStringLiteral("AUX"),
                                   QStringLiteral("NUL"),    QStringLiteral("CLOCK$"),  QStringLiteral("CONIN$"),
                                   QStringLiteral("CONOUT$")};
    if (fixed.contains(base))
        return true;
    // Only a stem of four characters can be a port: "COM1" goes on to the digit test, "COM10" and
    // "COMA" are no devices.
    if (base.size() != 4 || !(base.startsWith(QLatin1String("COM")) || base.startsWith(QLatin1String("LPT"))))
        return false;
    // Digit 0 is refused too, and so are the superscripts 1, 2 and 3, which Windows also accepts
    // as port digits.
    const QChar d = base[3];
    return (d >= QLatin1Char('0') && d <= QLatin1Char('9')) || d == QChar(0x00B9) || d == QChar(0x00B2)
           || d == QChar(0x00B3);
}

QString unusableNameText(const QString& name)
{
    return QStringLiteral("「%1」は名前として使用できません。").arg(name);
}

} // namespace platform
