#pragma once
// The number an outside file's text stands for, as the outside readers and
// writers take it: blanks around it ignored, nullopt for a blank text and
// for one that is no number.
// And the lines of an outside file's bytes as its readers split them, and
// the blank texts of their rows.
#include <QByteArrayView>
#include <QString>
#include <optional>

namespace exchange::outside {

std::optional<double> OutsideNumber(QStringView text);

// n blanks, 0 to 64: one shared text for each n, which the writers copy
// into their rows without making it again.
const QString& OutsideBlanks(int n);

// The line of `bytes` that starts at `at`, without the CR LF, CR or LF that
// ends it; `at` is moved past that end (to the size after the last line).
QByteArrayView NextOutsideLine(QByteArrayView bytes, qsizetype& at);

} // namespace exchange::outside
