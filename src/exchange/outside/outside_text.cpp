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

} // namespace exchange::outside
