#pragma once
// The number an outside file's text stands for, as the outside readers and
// writers take it: blanks around it ignored, nullopt for a blank text and
// for one that is no number.
#include <QString>
#include <optional>

namespace exchange::outside {

std::optional<double> OutsideNumber(const QString& text);

} // namespace exchange::outside
