#pragma once
// The line format of a text table of the standard exchange archive: one file
// "<table>.txt" per table, Shift-JIS without a byte-order mark, one row per
// line ended by CR LF, the values in column order joined by one TAB, no
// header; an empty table is a file of zero bytes.
//
// A value is written as its text: NULL as nothing, text as stored (a TAB,
// CR or LF inside it becomes one blank, so that every row stays one line of
// the table's width; the writers count them), money with up to four
// decimals and no trailing zeros, floating values with up to 15
// significant digits (exponent form for very small or large ones, "1E-05"),
// integers plainly, bits as 1 and 0, dates "yyyy/MM/dd" followed by
// " H:mm:ss" when the time is not midnight.
//
// Read back, an empty value is NULL in a number or date column and an empty
// text in a text column; any other value is converted to the column's type
// or refused with its cause.
#include "platform/db/schema.h"
#include "platform/value.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace exchange::texttables {

// The text of one value of a column of `type`. `replaced` (when given)
// counts the TAB, CR and LF characters turned into blanks.
QString valueText(const platform::Value& v, platform::db::SqlType type, int* replaced = nullptr);

// One line of values: joined by TAB, encoded in Shift-JIS, ended by CR LF.
QByteArray lineBytes(const QStringList& values);

// The lines of a file's bytes, each without its CR LF (a last line without
// one counts too; a lone LF ends a line as well). Empty bytes give no line.
std::vector<QByteArray> splitLines(const QByteArray& bytes);

// The value of a field of a column of `type` read back; false with `cause`
// (a text for the message) when it does not convert.
bool fieldValue(const QString& text, platform::db::SqlType type, platform::Value& out, QString& cause);

// A column of a table file, in the file's order.
struct FileColumn {
    QString name;
    platform::db::SqlType type = platform::db::SqlType::VarChar;
};

// The longest line a table file may have; a longer one is refused, so that
// what a read holds stays within a bound of the file's own size.
constexpr qsizetype kMaxLineBytes = qsizetype(1) << 20;

// Why a table file's line was refused: its 1-based line, the column (for a
// field that is not Shift-JIS or does not convert) and the numbers or cause.
struct LineRefusal {
    enum class Kind { None, FieldCount, LineTooLong, NotShiftJis, NotConverted };
    Kind kind = Kind::None;
    qsizetype line = 0;
    qsizetype fields = 0;  // FieldCount: the fields the line has
    QString column;
    QString cause;         // NotConverted: fieldValue's cause
};

// Reads the rows of a table file's bytes: every line has one field per
// column, decoded from Shift-JIS and converted to its column's type.
// `fillFromFirst`: a blank field of a later line takes the first row's
// value. `flagColumn` (-1: none): *flagZero is set when that field of some
// line is exactly "0". False at the first refused line, with `refusal` set
// and `rows` cleared.
bool readRows(const QByteArray& bytes, const std::vector<FileColumn>& columns, bool fillFromFirst, int flagColumn,
              bool* flagZero, std::vector<std::vector<platform::Value>>& rows, LineRefusal& refusal);

} // namespace exchange::texttables
