#include "exchange/outside/outside_text.h"

#include "platform/error.h"
#include "platform/value.h"

namespace exchange::outside {

std::optional<double> OutsideNumber(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    try {
        return platform::Value(t).toDouble();
    } catch (const platform::Error&) {
        return std::nullopt;
    }
}

QByteArrayView NextOutsideLine(QByteArrayView bytes, qsizetype& at)
{
    qsizetype end = at;
    while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n')
        ++end;
    const QByteArrayView line = bytes.sliced(at, end - at);
    at = end;
    if (at < bytes.size() && bytes[at] == '\r')
        ++at;
    if (at < bytes.size() && bytes[at] == '\n')
        ++at;
    return line;
}

} // namespace exchange::outside
