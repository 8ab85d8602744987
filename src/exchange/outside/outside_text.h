#pragma once
// The number an outside file's text stands for, as the outside readers and
// writers take it: blanks around it ignored, nullopt for a blank text and
// for one that is no number.
// And the lines of an outside file's bytes as its readers split them.
#include <QByteArrayView>
#include <QString>
#include <optional>

namespace exchange::outside {

std::optional<double> OutsideNumber(QStringView text);

// The line of `bytes` that starts at `at`, without the CR LF, CR or LF that
// ends it; `at` is moved past that end (to the size after the last line).
QByteArrayView NextOutsideLine(QByteArrayView bytes, qsizetype& at);

} // namespace exchange::outside
