#pragma once
// How the timber screens store what is typed and show what is stored: the
// fixed-width texts of the timber tables (right-aligned numbers and floors,
// zero-filled codes, names as blanks of their column's width), the code
// split of a six-character code into its two stored halves, and the line
// totals the screens show (length total and volume in exact decimals, the
// same figures for the screen and for a loaded line).
#include "platform/value.h"

#include <QString>
#include <QStringView>

#include <optional>
#include <utility>

namespace timber::fmt {

// Width in bytes of a text column of the timber tables, from the schema.
int Width(QStringView table, QStringView column);

// Trimmed and right-aligned in `width`; blanks of the width when empty.
QString Right(QStringView text, int width);
// A code: right-aligned and zero-filled when made of digits and blanks,
// blanks of the width when empty or not a code.
QString Code(QStringView text, int width);
// A name: CR and LF removed, trailing blanks cut, cut to `width` bytes;
// blanks of the width when empty.
QString Name(QStringView text, int width);
// A size or count: right-aligned; blanks when empty, "0" or full-width.
QString Size(QStringView text, int width);
// A six-character code split into its two stored halves, each zero-filled
// (a blank half three blanks); both blank when the text is not a code.
std::pair<QString, QString> CodeSplit(QStringView text);
// A stored code as shown: leading zeros removed, trimmed ("005" -> "5").
QString Shown(QStringView stored);
// A stored right-aligned code as the header shows it: leading zeros turned
// into blanks in the width ("005" -> "  5").
QString ShownAligned(QStringView stored, int width);

// ---- line totals ----

// What the line grid shows in 長さ計 and 材積 from a line's length (cm),
// count, extra-length mark and section (mm): exact decimals, the length
// total rounded half up to 2 decimals, the volume to 4; empty when the
// rounded value is 0. A blank count counts 1; a blank length or section 0
// (so no total is shown without the length, no volume without 縦).
struct Totals {
    QString length; // "#0.00" or empty
    QString volume; // "#0.0000" or empty
};
Totals LineTotals(QStringView tate, QStringView yoko, QStringView length, QStringView count, bool extra);

// The painting quantity the painting dialog previews, from the section and
// length as its labels show them (metres; a blank or non-numeric value
// counts 1, a zero stays 0), the count (blank 1), the shape letter and the
// painting width and height (metres). The perimeter factors are the
// calculation's. Text "0.00" (half up); empty when the width is no number
// and there is no shape; "エラー" for a shape together with a size or a
// size of 1000 or more; nullopt for a shape letter outside A to H (the
// quantity is left as it was).
std::optional<QString> PaintPreview(QStringView tate, QStringView yoko, QStringView length, QStringView count,
                                    QStringView shape, QStringView width, QStringView height);
// The name of a painting shape A to H ("四方" …), empty for any other.
QString ShapeName(QStringView shape);
// A size in metres written back in millimetres: 0.15 -> "150", 1.5 -> "1500".
QString Millimetres(QStringView metres);

} // namespace timber::fmt
