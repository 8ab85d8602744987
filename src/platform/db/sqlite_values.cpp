// The SQLite backend: values as statements bind them and results read
// them, and their SQL literals.
#include "platform/db/sqlite_driver_p.h"

namespace platform::db::sqlite {

QString quoteText(const QString& text)
{
    QString q = text;
    q.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

ColumnKind::K kindOf(SqlType t)
{
    switch (t) {
    case SqlType::Bit:
        return ColumnKind::Boolean;
    case SqlType::TinyInt:
    case SqlType::SmallInt:
    case SqlType::Int:
    case SqlType::BigInt:
        return ColumnKind::Integer;
    case SqlType::Real:
    case SqlType::Float:
    case SqlType::Decimal:
        return ColumnKind::Floating;
    case SqlType::Money:
    case SqlType::SmallMoney:
        return ColumnKind::Money;
    case SqlType::DateTime:
    case SqlType::SmallDateTime:
        return ColumnKind::Date;
    default:
        return ColumnKind::Text;
    }
}

// Money is stored as REAL: a value written from a currency is within a hair
// of a whole number of ten-thousandths, which is taken as it is; anything
// else is rounded as a conversion to currency rounds.
Currency moneyFromReal(double d)
{
    const double scaled = d * Currency::Scale;
    if (std::fabs(scaled) < 9.0e15) {
        const double whole = std::nearbyint(scaled);
        if (std::fabs(scaled - whole) <= 1e-7 * std::max(1.0, std::fabs(whole)) && std::fabs(scaled - whole) < 0.001)
            return Currency::fromScaled(static_cast<std::int64_t>(whole));
    }
    return Currency::fromDouble(d);
}

// The n characters of a stored text as a string, copied as they stand: a
// leading U+FEFF or U+FFFE is a character of the text, not a byte-order
// mark (the UTF-16 decoder would drop it or byte-swap the text).
QString sqliteStoredText(const char16_t* p, qsizetype n)
{
    if (p == nullptr || n <= 0)
        return QString::fromUtf16(p, n);
    return QString(reinterpret_cast<const QChar*>(p), n);
}

// Binds a text beginning with U+FEFF or U+FFFE behind a byte-order mark of
// its own (see bindValue).
int bindMarkedText(sqlite3_stmt* st, int p, const QString& s)
{
    const QString marked = QChar(0xFEFF) + s;
    return sqlite3_bind_text16(st, p, marked.utf16(), static_cast<int>(marked.size() * 2), SQLITE_TRANSIENT);
}

int bindDate(sqlite3_stmt* st, int p, const QDateTime& d)
{
    const QString s = Value::isoDateText(d);
    return sqlite3_bind_text16(st, p, s.utf16(), static_cast<int>(s.size() * 2), SQLITE_TRANSIENT);
}

QString literalSql(const Value& v)
{
    switch (v.type()) {
    case Value::Type::Empty:
    case Value::Type::Null:
        return QStringLiteral("NULL");
    case Value::Type::Int:
        return QString::number(v.asInt());
    case Value::Type::Double:
        return QString::number(v.asDouble(), 'g', 17);
    case Value::Type::Currency:
        return v.asCurrency().toString();
    case Value::Type::Bool:
        return v.asBool() ? QStringLiteral("1") : QStringLiteral("0");
    case Value::Type::Text:
        return quoteText(v.asText());
    case Value::Type::Date:
        return quoteText(Value::isoDateText(v.asDate()));
    }
    return QStringLiteral("NULL");
}

} // namespace platform::db::sqlite
