/*
 * Values become text by valueText and lines by lineBytes; readRows goes the other way, cutting the
 * bytes with splitLines, the lines at their TABs, then decoding each field and converting it with
 * fieldValue. The two directions have to agree on each form, since what one writes the other must
 * accept. Cutting is done on the raw bytes before decoding, which works because TAB and LF do not
 * occur inside a double-byte Shift-JIS character. Reading stops at the first refused line and
 * hands back no rows.
 */
#include "exchange/texttables/text_format.h"

#include "platform/cp932.h"

#include <QLocale>

namespace exchange::texttables {

using platform::Value;
using platform::db::SqlType;

namespace {

QString floatText(double d)
{
    // Fifteen digits hide the binary tail of a double, so 0.1 is written "0.1".
    QString s = QString::number(d, 'g', 15);
    const qsizetype e = s.indexOf(QLatin1Char('e'));
    if (e < 0)
        return s;
    // "1e-05" -> "1E-05", "1.5e+20" -> "1.5E+20"
    s[e] = QLatin1Char('E');
    return s;
}

QString dateText(const QDateTime& d)
{
    // The hour has no leading zero, as in "9:05:00"; fieldValue parses with the same two patterns,
    // so a change here has to be made there too.
    const QString day = d.date().toString(QStringLiteral("yyyy/MM/dd"));
    if (d.time() == QTime(0, 0) || !d.time().isValid())
        return day;
    return day + QLatin1Char(' ') + d.time().toString(QStringLiteral("H:mm:ss"));
}

QString cleanText(const QString& s, int* replaced)
{
    QString out = s;
    // Each character is replaced singly, so a CR LF pair becomes two blanks and counts as two.
    for (QChar& c : out) {
        if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            c = QLatin1Char(' ');
            if (replaced)
                ++*replaced;
        }
    }
    return out;
}

bool isDateType(SqlType t)
{
    return t == SqlType::DateTime || t == SqlType::SmallDateTime;
}

} // namespace

QString valueText(const Value& v, SqlType type, int* replaced)
{
    // The value's own type chooses the form; the column's type matters just for a text held in a
    // date column and a floating value held in a money column.
    switch (v.type()) {
    case Value::Type::Empty:
    case Value::Type::Null:
        return {};
    case Value::Type::Text:
        // A text in a date column is turned into a date first, so that it gets the file's date
        // form instead of the form it was stored in.
        if (platform::db::isTextType(type) || !isDateType(type))
            return cleanText(v.asText(), replaced);
        return dateText(v.toDate());
    case Value::Type::Bool:
        return v.asBool() ? QStringLiteral("1") : QStringLiteral("0");
    case Value::Type::Int:
        return QString::number(v.asInt());
    case Value::Type::Currency:
        return v.asCurrency().toString();
    case Value::Type::Double:
        // Going through Currency gives a floating value the same money form as a stored Currency.
        if (platform::db::isMoneyType(type))
            return platform::Currency::fromDouble(v.asDouble()).toString();
        return floatText(v.asDouble());
    case Value::Type::Date:
        return dateText(v.asDate());
    }
    return {};
}

QByteArray lineBytes(const QStringList& values)
{
    // The values must already be free of TAB, CR and LF, as valueText leaves them; nothing is
    // escaped here.
    QByteArray out = platform::cp932::encode(values.join(QLatin1Char('\t')));
    out.append("\r\n", 2);
    return out;
}

std::vector<QByteArray> splitLines(const QByteArray& bytes)
{
    std::vector<QByteArray> lines;
    qsizetype start = 0;
    const qsizetype n = bytes.size();
    while (start < n) {
        qsizetype end = bytes.indexOf('\n', start);
        // With a final LF, next equals n and the loop ends, so "a\r\n" is one line and no empty
        // line follows it.
        const qsizetype next = end < 0 ? n : end + 1;
        if (end < 0)
            end = n;
        qsizetype stop = end;
        // One CR before the LF is dropped. The test against start keeps an empty line from looking
        // at the byte before it.
        if (stop > start && bytes[stop - 1] == '\r')
            --stop;
        lines.push_back(bytes.mid(start, stop - start));
        start = next;
    }
    return lines;
}

bool fieldValue(const QString& text, SqlType type, Value& out, QString& cause)
{
    // Text is taken untrimmed, so its blanks survive the trip and an empty field stays an empty
    // text, not NULL.
    if (platform::db::isTextType(type) || type == SqlType::Binary || type == SqlType::VarBinary ||
        type == SqlType::Image) {
        out = Value(text);
        return true;
    }
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        out = Value::null();
        return true;
    }
    bool ok = false;
    switch (type) {
    case SqlType::Bit:
        // "-1" and "True" are accepted besides the written "1"; any other number, such as "2", is
        // refused.
        if (t == QLatin1String("1") || t == QLatin1String("-1") || t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            out = Value(true), ok = true;
        else if (t == QLatin1String("0") || t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            out = Value(false), ok = true;
        break;
    case SqlType::TinyInt:
    case SqlType::SmallInt:
    case SqlType::Int:
    case SqlType::BigInt: {
        // Whole numbers only: "1.5" is refused, not rounded.
        const qlonglong i = t.toLongLong(&ok);
        if (ok)
            out = Value(i);
        break;
    }
    case SqlType::Money:
    case SqlType::SmallMoney: {
        platform::Currency c;
        ok = platform::Currency::parse(t, c);
        if (ok)
            out = Value(c);
        break;
    }
    case SqlType::Real:
    case SqlType::Float:
    case SqlType::Decimal: {
        // The C locale keeps the point as decimal sign whatever the machine's settings are.
        const double d = QLocale::c().toDouble(t, &ok);
        if (ok)
            out = Value(d);
        break;
    }
    case SqlType::DateTime:
    case SqlType::SmallDateTime: {
        // The form with a time is tried first; a bare date then gets midnight, which dateText
        // writes again as a bare date.
        QDateTime d = QDateTime::fromString(t, QStringLiteral("yyyy/MM/dd H:mm:ss"));
        if (!d.isValid())
            d = QDateTime(QDate::fromString(t, QStringLiteral("yyyy/MM/dd")), QTime(0, 0));
        ok = d.isValid();
        if (ok)
            out = Value(d);
        if (!ok) {
            // Dates return here with their own message, because the one after the switch speaks of
            // numbers.
            cause = QStringLiteral("日付ではありません（%1）").arg(t);
            return false;
        }
        return true;
    }
    default:
        break;
    }
    if (!ok)
        cause = QStringLiteral("数値ではありません（%1）").arg(t);
    return ok;
}

bool readRows(const QByteArray& bytes, const std::vector<FileColumn>& columns, bool fillFromFirst, int flagColumn,
              bool* flagZero, std::vector<std::vector<Value>>& rows, LineRefusal& refusal)
{
    rows.clear();
    const qsizetype width = qsizetype(columns.size());
    // Clearing the rows here keeps a caller from using those read before the bad line.
    const auto refuse = [&](LineRefusal::Kind kind, qsizetype line) {
        refusal.kind = kind;
        refusal.line = line;
        rows.clear();
        return false;
    };
    const std::vector<QByteArray> lines = splitLines(bytes);
    rows.reserve(lines.size());
    for (size_t li = 0; li < lines.size(); ++li) {
        const qsizetype line = qsizetype(li) + 1;
        // Tested before the split, so an overlong line is not broken into fields.
        if (lines[li].size() > kMaxLineBytes)
            return refuse(LineRefusal::Kind::LineTooLong, line);
        const QList<QByteArray> fields = lines[li].split('\t');
        // An empty line counts as one empty field, so it passes for a table of one column and is
        // refused for a wider one.
        if (fields.size() != width) {
            refusal.fields = fields.size();
            return refuse(LineRefusal::Kind::FieldCount, line);
        }
        std::vector<Value> row;
        row.reserve(columns.size());
        for (qsizetype i = 0; i < width; ++i) {
            const FileColumn& col = columns[size_t(i)];
            bool valid = true;
            const QString text = platform::cp932::decode(fields[i], &valid);
            if (!valid) {
                refusal.column = col.name;
                return refuse(LineRefusal::Kind::NotShiftJis, line);
            }
            // The first row keeps its own blanks, having nothing to copy from. Later blanks take
            // its converted value and skip both the conversion and the flag test.
            if (fillFromFirst && !rows.empty() && text.trimmed().isEmpty()) {
                row.push_back(rows.front()[size_t(i)]);
                continue;
            }
            Value v;
            QString cause;
            if (!fieldValue(text, col.type, v, cause)) {
                refusal.column = col.name;
                refusal.cause = cause;
                return refuse(LineRefusal::Kind::NotConverted, line);
            }
            // Compared untrimmed, so " 0" does not count. The flag is set here but not cleared, so
            // the caller must start it at false.
            if (i == flagColumn && flagZero && text == QLatin1String("0"))
                *flagZero = true;
            row.push_back(std::move(v));
        }
        rows.push_back(std::move(row));
    }
    return true;
}

} // namespace exchange::texttables
