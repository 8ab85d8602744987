/*
 * Reads numbers and lines out of the bytes and texts of outside files. Plain decimals take a quick
 * conversion and other texts the value type's, whose refusal becomes nullopt.
 */
#include "exchange/outside/outside_text.h"

#include "platform/error.h"
#include "platform/value.h"

#include <array>

namespace exchange::outside {

namespace {

// A plain decimal ("-12", "2.5"): digits with at most one point and a
// leading sign, which the C-locale conversion reads exactly as the value
// type does; anything else goes the value type's way.
bool outsidePlainDecimal(QStringView t)
{
    qsizetype i = t.startsWith(u'-') || t.startsWith(u'+') ? 1 : 0;
    bool digit = false, point = false;
    for (; i < t.size(); ++i) {
        const char16_t c = t[i].unicode();
        if (c >= u'0' && c <= u'9')
            digit = true;
        else if (c == u'.' && !point)
            point = true;
        else
            return false;
    }
    // A sign or a point alone has no digit and fails; a text over 30 characters is left to the
    // value type.
    return digit && t.size() <= 30;
}

} // namespace

std::optional<double> OutsideNumber(QStringView text)
{
    const QStringView t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    if (outsidePlainDecimal(t)) {
        bool ok = false;
        const double d = t.toDouble(&ok);
        if (ok)
            return d;
    }
    try {
        return platform::Value(t.toString()).toDouble();
    } catch (const platform::Error&) {
        return std::nullopt;
    }
}

const QString& OutsideBlanks(int n)
{
    // Built on the first call and kept, so the returned references stay valid.
    static const std::array<QString, 65> blanks = [] {
        std::array<QString, 65> b;
        for (int i = 0; i < 65; ++i)
            b[size_t(i)] = QString(i, QLatin1Char(' '));
        return b;
    }();
    // A negative n turns into a huge index, so at() throws for it as for 65.
    return blanks.at(size_t(n));
}

QByteArrayView NextOutsideLine(QByteArrayView bytes, qsizetype& at)
{
    qsizetype end = at;
    while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n')
        ++end;
    const QByteArrayView line = bytes.sliced(at, end - at);
    at = end;
    // CR LF is taken as one end, but LF CR as two, with an empty line between them.
    if (at < bytes.size() && bytes[at] == '\r')
        ++at;
    if (at < bytes.size() && bytes[at] == '\n')
        ++at;
    return line;
}

} // namespace exchange::outside
