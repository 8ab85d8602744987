#pragma once
// One fuzz input through the reader of a text table of the exchange archive:
// the first byte gives the number of columns (1–8), one byte each their
// types, one byte the reading rules; the rest is the table file. Either the
// read gives one row of the table's width per line, each value of its
// column's kind and written back to a text that reads back to itself, or it
// refuses once, with no rows and a line within the file. Shared by the fuzz
// target and the test that replays hostile inputs.
#include "exchange/texttables/text_format.h"

#include <cstddef>
#include <cstdint>

namespace text_table_fuzz {

using platform::Value;
using platform::db::SqlType;

inline constexpr SqlType kTypes[] = {SqlType::VarChar, SqlType::Int,      SqlType::Money, SqlType::Float,
                                     SqlType::DateTime, SqlType::Bit,     SqlType::SmallInt, SqlType::Real,
                                     SqlType::Char,     SqlType::SmallMoney, SqlType::Decimal, SqlType::Text};

inline bool kindFits(const Value& v, SqlType t)
{
    using platform::db::isTextType;
    if (isTextType(t))
        return v.isText();
    if (v.isNull())
        return true;
    switch (t) {
    case SqlType::Bit:
        return v.type() == Value::Type::Bool;
    case SqlType::Int:
    case SqlType::SmallInt:
        return v.type() == Value::Type::Int;
    case SqlType::Money:
    case SqlType::SmallMoney:
        return v.type() == Value::Type::Currency;
    case SqlType::DateTime:
        return v.type() == Value::Type::Date;
    default:
        return v.type() == Value::Type::Double;
    }
}

// Runs one input; nullptr when every check held, else what failed.
inline const char* runInput(const std::uint8_t* data, std::size_t size)
{
    using namespace exchange::texttables;
    if (size < 2)
        return nullptr;
    const std::size_t width = 1 + data[0] % 8;
    if (size < 2 + width)
        return nullptr;
    std::vector<FileColumn> columns;
    for (std::size_t i = 0; i < width; ++i)
        columns.push_back({QStringLiteral("列%1").arg(i), kTypes[data[1 + i] % std::size(kTypes)]});
    const std::uint8_t rules = data[1 + width];
    const bool fillFromFirst = rules & 1;
    const int flagColumn = (rules >> 1) % 9 == 8 ? -1 : int((rules >> 1) % 9);
    const QByteArray bytes(reinterpret_cast<const char*>(data + 2 + width), qsizetype(size - 2 - width));
    const qsizetype lineEnds = bytes.count('\n') + 1;

    std::vector<std::vector<Value>> rows;
    LineRefusal refusal;
    bool flagZero = false;
    if (!readRows(bytes, columns, fillFromFirst, flagColumn, &flagZero, rows, refusal)) {
        if (!rows.empty())
            return "a refused read left rows";
        if (refusal.kind == LineRefusal::Kind::None || refusal.line < 1 || refusal.line > lineEnds)
            return "a refusal without its kind or with a line outside the file";
        const bool byColumn =
            refusal.kind == LineRefusal::Kind::NotShiftJis || refusal.kind == LineRefusal::Kind::NotConverted;
        if (byColumn && refusal.column.isEmpty())
            return "a refused field without its column";
        if (refusal.kind == LineRefusal::Kind::NotConverted && refusal.cause.isEmpty())
            return "a refused value without its cause";
        return nullptr;
    }
    if (qsizetype(rows.size()) != qsizetype(splitLines(bytes).size()) || qsizetype(rows.size()) > lineEnds)
        return "not one row per line";
    if (flagZero && (flagColumn < 0 || rows.empty()))
        return "the flag set without its column";
    for (const auto& row : rows) {
        if (row.size() != width)
            return "a row not of the table's width";
        for (std::size_t i = 0; i < width; ++i) {
            const SqlType t = columns[i].type;
            if (!kindFits(row[i], t))
                return "a value not of its column's kind";
            // What the writer makes of the value reads back to the same text.
            const QString text = valueText(row[i], t);
            Value again;
            QString cause;
            if (!fieldValue(text, t, again, cause))
                return "a value read does not read back once written";
            if (valueText(again, t) != text)
                return "a value read back writes another text";
        }
    }
    return nullptr;
}

} // namespace text_table_fuzz
