#pragma once
// The value carried between the database, the grid and the formula engine:
// Empty, Null, integer, double, currency (fixed point, four decimals), text,
// boolean and date, with the conversion rules that stored data, formulas and
// screens rely on.
#include "platform/error.h"

#include <QDateTime>
#include <QString>
#include <compare>
#include <cstdint>
#include <variant>

namespace platform {

// Fixed-point amount in ten-thousandths, as the currency type stores it.
struct Currency {
    std::int64_t scaled = 0;
    static constexpr std::int64_t Scale = 10000;
    static Currency fromScaled(std::int64_t s) { return Currency{s}; }
    // Rounds to four decimals, ties to even, as a conversion to currency does.
    static Currency fromDouble(double d);
    // Exact parse of a decimal text ("-12.3456", "1e3" refused); false when not a number
    // or more than four decimals would need rounding (then rounded ties to even).
    static bool parse(QStringView text, Currency& out);
    double toDouble() const { return static_cast<double>(scaled) / Scale; }
    QString toString() const; // shortest form: "1.5", "-0.0001", "12"
    friend auto operator<=>(const Currency&, const Currency&) = default;
    Currency operator+(Currency o) const { return {scaled + o.scaled}; }
    Currency operator-(Currency o) const { return {scaled - o.scaled}; }
    Currency operator-() const { return {-scaled}; }
    // Product rounded to four decimals, ties to even.
    Currency operator*(Currency o) const;
};

class Value {
public:
    enum class Type { Empty, Null, Int, Double, Currency, Text, Bool, Date };

    Value() = default; // Empty
    static Value null() { Value v; v.data_ = NullTag{}; return v; }
    Value(int i) : data_(static_cast<std::int64_t>(i)) {}
    Value(long i) : data_(static_cast<std::int64_t>(i)) {}
    Value(long long i) : data_(static_cast<std::int64_t>(i)) {}
    Value(double d) : data_(d) {}
    Value(bool b) : data_(b) {}
    Value(Currency c) : data_(c) {}
    Value(const QString& s) : data_(s) {}
    Value(QString&& s) : data_(std::move(s)) {}
    Value(const char* utf8) : data_(QString::fromUtf8(utf8)) {}
    Value(const char16_t* s) : data_(QString::fromUtf16(s)) {}
    Value(const QDateTime& d) : data_(d) {}

    Type type() const { return static_cast<Type>(data_.index()); }
    bool isEmpty() const { return type() == Type::Empty; }
    bool isNull() const { return type() == Type::Null; }
    bool isNumeric() const;                 // Int, Double, Currency, Bool
    bool isText() const { return type() == Type::Text; }

    // Conversions. Null raises error 94, text that is
    // not a number raises 13, a value out of range raises 6.
    std::int64_t toInt() const;             // CLng: rounds half to even
    double toDouble() const;                // CDbl
    Currency toCurrency() const;            // CCur
    QString toText() const;                 // CStr: Empty is "", True is "True"
    bool toBool() const;                    // CBool
    QDateTime toDate() const;               // CDate, also from ISO text

    // Text as the string concatenation "&" takes it: Null and Empty are "".
    QString toDisplayText() const;

    // Accessors for a known type (no conversion).
    std::int64_t asInt() const { return std::get<std::int64_t>(data_); }
    double asDouble() const { return std::get<double>(data_); }
    Currency asCurrency() const { return std::get<Currency>(data_); }
    const QString& asText() const { return std::get<QString>(data_); }
    bool asBool() const { return std::get<bool>(data_); }
    const QDateTime& asDate() const { return std::get<QDateTime>(data_); }

    // Strict equality of type and content (for tests and change detection).
    bool operator==(const Value& o) const;

    // Shortest text of a double as the system prints it: up to 15 significant
    // digits, no exponent for ordinary magnitudes ("0.1", "1E+20", "-2.5").
    static QString doubleText(double d);
    // ISO text "YYYY-MM-DD HH:MM:SS.SSS" used where dates are stored as text.
    static QString isoDateText(const QDateTime& d);
    static QDateTime parseIsoDate(QStringView text, bool* ok = nullptr);

private:
    struct EmptyTag { bool operator==(const EmptyTag&) const = default; };
    struct NullTag { bool operator==(const NullTag&) const = default; };
    std::variant<EmptyTag, NullTag, std::int64_t, double, Currency, QString, bool, QDateTime> data_;
};

} // namespace platform
