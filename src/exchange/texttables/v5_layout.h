#pragma once
// The Ver.5 layout of a project's text tables, the parts it does not share
// with the all-tables layout of the masters: the count of a fitting's
// surroundings item held as a whole number (a fractional count moves into
// the formula), and the take-off lines rebuilt room by room with numbers in
// place of the symbols the older formula language lacks.
#include "platform/db/connection.h"
#include "takeoff/formula/conv_d9cal.h"

#include <QByteArray>
#include <QString>

namespace exchange::texttables {

// The count rule of O_建具拾２ and O_建具拾C1 for one row: a count with a
// fractional part is written as three blanks and carried into the formula
// ("(" formula ")*" count; when that would be too long, the formula cut to
// fit when it fails the fittings' formula checks, else the quantity divided
// by the count); a whole count is written as its number; an empty one as
// it is. `count` and `formula` come back as the texts to write.
void V5_CountRule(QString& count, QString& formula, const QString& quantity);

// The take-off lines of every room of `db` (O_仕上拾Ｄ９, rooms in キー１,
// キー２ order) in the Ver.5 layout: 32 values a line, the formulas without
// registers, memory symbols, room values or shape sides, cut at their first
// "=", one longer than 54 characters replaced by its value. `flags`
// gathers which symbols were replaced; `replaced` counts TAB, CR and LF
// written as blanks.
QByteArray V5_TakeoffLinesBytes(platform::db::Connection& db, D9_Cal::ConvFlags& flags, int& replaced);

} // namespace exchange::texttables
