// Rows copied between databases a batch at a time (Driver::CopiedRows).
#include "platform/db/copied_rows.h"

#include <QStringDecoder>

namespace platform::db {

// Collects copied rows in a batch and hands them to the ordinary bulk insert. Cells lie row after
// row, each either a Value or a stretch of UTF-8 in one shared buffer, decoded only when read. A
// row must be added before its texts are held.
QString storedUtf8Text(const char* s, qsizetype len)
{
    if (len >= 3 && static_cast<unsigned char>(s[0]) == 0xEF && static_cast<unsigned char>(s[1]) == 0xBB &&
        static_cast<unsigned char>(s[2]) == 0xBF) {
        // QString::fromUtf8 would drop a leading byte order mark; this flag keeps it as U+FEFF.
        QStringDecoder decode(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
        return decode(QByteArrayView(s, len));
    }
    return QString::fromUtf8(s, len);
}

Value Driver::CopiedRows::valueAt(size_t row, size_t field) const
{
    const size_t at = row * width + field;
    const auto [offset, size] = texts[at];
    if (offset < 0)
        return values[at];
    return Value(storedUtf8Text(bytes.constData() + offset, size));
}

void Driver::CopiedRows::addRow()
{
    const size_t end = (rows + 1) * width;
    if (values.size() < end) {
        values.resize(end);
        texts.resize(end);
    }
    // Slots can hold cells from earlier use, so each starts Empty; offset -1 selects the Value.
    for (size_t at = rows * width; at < end; ++at) {
        values[at] = Value();
        texts[at] = {-1, 0};
    }
    ++rows;
}

bool holdCopiedText(Driver::CopiedRows& rows, size_t field, QStringView s)
{
    // Even a valid pair is refused, before the batch changes.
    for (const QChar ch : s)
        if (ch.isSurrogate())
            return false;
    QByteArray& bytes = rows.bytes;
    const qsizetype at = bytes.size();
    // (at most three bytes a character without a surrogate)
    bytes.resize(at + 3 * s.size());
    QStringEncoder encode(QStringConverter::Utf8);
    char* const end = encode.appendToBuffer(bytes.data() + at, s);
    bytes.resize(end - bytes.constData());
    // With 3 rows of width 4, field 1 lands at 2 * 4 + 1 = 9.
    rows.texts[(rows.rows - 1) * rows.width + field] = {at, bytes.size() - at};
    return true;
}

void Driver::insertCopiedRows(const QString& table, const QStringList& columns, const CopiedRows& rows)
{
    // One buffer serves all rows: each span is overwritten by the next call.
    std::vector<Value> row(rows.width);
    bulkInsertRows(table, columns, rows.rows, [&](size_t r) {
        for (size_t i = 0; i < rows.width; ++i)
            row[i] = rows.valueAt(r, i);
        return std::span<const Value>(row);
    });
}

} // namespace platform::db
