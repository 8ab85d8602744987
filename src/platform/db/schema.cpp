/*
 * Translates between SQL type names and the layer's SqlType, and finds tables and columns of a
 * definition by folded name. One table of names serves both directions: writing a type looks it up
 * by type, reading one looks it up by name and then falls back to a list of aliases. Each entry
 * also says which arguments the type takes, which decides how the parentheses are written and
 * read. The type predicates and lookups keep no state.
 */
#include "platform/db/schema.h"

#include "platform/textfold.h"

namespace platform::db {

namespace {

struct TypeName {
    SqlType type;
    const char* name;
    enum Args { None, Size, PrecisionScale } args;
};

// Reading tries these before the aliases, and writing uses only these, so a type read as
// "numeric(10,2)" is written back as "decimal(10,2)".
constexpr TypeName kTypeNames[] = {
    {SqlType::Bit, "bit", TypeName::None},
    {SqlType::TinyInt, "tinyint", TypeName::None},
    {SqlType::SmallInt, "smallint", TypeName::None},
    {SqlType::Int, "int", TypeName::None},
    {SqlType::BigInt, "bigint", TypeName::None},
    {SqlType::Real, "real", TypeName::None},
    {SqlType::Float, "float", TypeName::None},
    {SqlType::Money, "money", TypeName::None},
    {SqlType::SmallMoney, "smallmoney", TypeName::None},
    {SqlType::Decimal, "decimal", TypeName::PrecisionScale},
    {SqlType::Char, "char", TypeName::Size},
    {SqlType::VarChar, "varchar", TypeName::Size},
    {SqlType::NChar, "nchar", TypeName::Size},
    {SqlType::NVarChar, "nvarchar", TypeName::Size},
    {SqlType::Text, "text", TypeName::None},
    {SqlType::DateTime, "datetime", TypeName::None},
    {SqlType::SmallDateTime, "smalldatetime", TypeName::None},
    {SqlType::Binary, "binary", TypeName::Size},
    {SqlType::VarBinary, "varbinary", TypeName::Size},
    {SqlType::Image, "image", TypeName::None},
};

// Other spellings a catalogue may report for the same types.
struct Alias {
    const char* name;
    SqlType type;
};
constexpr Alias kAliases[] = {
    {"integer", SqlType::Int},      {"numeric", SqlType::Decimal},  {"double", SqlType::Float},
    {"double precision", SqlType::Float}, {"character varying", SqlType::VarChar},
    {"character", SqlType::Char},   {"timestamp", SqlType::DateTime}, {"ntext", SqlType::Text},
    {"boolean", SqlType::Bit},      {"int4", SqlType::Int},         {"int2", SqlType::SmallInt},
    {"int8", SqlType::BigInt},      {"float8", SqlType::Float},     {"float4", SqlType::Real},
    {"bytea", SqlType::Image},
};

} // namespace

// A size or precision that is not positive is replaced, since the name needs one: VarChar with
// size 0 gives "varchar(1)", Decimal with all zeros "decimal(18,0)". A type without an entry comes
// out as "int".
QString sqlTypeName(SqlType t, int size, int precision, int scale)
{
    for (const TypeName& n : kTypeNames) {
        if (n.type != t)
            continue;
        const QString base = QLatin1String(n.name);
        if (n.args == TypeName::Size)
            return QStringLiteral("%1(%2)").arg(base).arg(size > 0 ? size : 1);
        if (n.args == TypeName::PrecisionScale)
            return QStringLiteral("%1(%2,%3)").arg(base).arg(precision > 0 ? precision : 18).arg(scale);
        return base;
    }
    return QStringLiteral("int");
}

namespace {

// `name` spelled as `ascii` (lower case), any case; runs of blanks in
// `name` count as one.
bool namedAs(QStringView name, const char* ascii)
{
    qsizetype i = 0;
    for (; *ascii; ++ascii) {
        if (i == name.size())
            return false;
        const char16_t c = name[i].unicode();
        if (*ascii == ' ') {
            if (!QChar::isSpace(c))
                return false;
            // One blank in the pattern uses up the whole run here, so "double   precision" still
            // matches "double precision".
            while (i < name.size() && name[i].isSpace())
                ++i;
            continue;
        }
        // Only A to Z are lowered, by plain arithmetic, so the result does not depend on a locale.
        const char16_t lower = c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
        if (lower != char16_t(*ascii))
            return false;
        ++i;
    }
    // Leftover characters mean a longer name: "integer" must not match "int".
    return i == name.size();
}

} // namespace

// Returns false for an unknown name or unusable arguments. The outputs may have been written by
// then: "int(11)" sets t to Int before its argument is refused, so callers must look at the result
// first.
bool parseSqlTypeName(QStringView text, SqlType& t, int& size, int& precision, int& scale)
{
    // Read in place: the catalogue and every prepared statement ask this of
    // each column they report.
    QStringView s = text.trimmed();
    size = precision = scale = 0;
    QStringView args;
    const qsizetype open = s.indexOf(u'(');
    if (open >= 0) {
        const qsizetype close = s.indexOf(u')', open);
        if (close < 0)
            return false;
        args = s.sliced(open + 1, close - open - 1);
        // Whatever follows the closing parenthesis is dropped: "timestamp(3) without time zone" is
        // looked up as "timestamp".
        s = s.first(open).trimmed();
    }
    bool found = false;
    TypeName::Args kind = TypeName::None;
    for (const TypeName& n : kTypeNames) {
        if (namedAs(s, n.name)) {
            t = n.type;
            kind = n.args;
            found = true;
            break;
        }
    }
    if (!found) {
        for (const Alias& a : kAliases) {
            if (namedAs(s, a.name)) {
                t = a.type;
                found = true;
                // Aliases carry no argument kind, so it is derived from the type: "character
                // varying(20)" becomes VarChar and needs Size for the 20 to be read.
                kind = t == SqlType::Decimal ? TypeName::PrecisionScale
                       : (t == SqlType::VarChar || t == SqlType::Char) ? TypeName::Size
                                                                         : TypeName::None;
                break;
            }
        }
    }
    if (!found)
        return false;
    // Empty parentheses count as no arguments, but a lone blank between them reaches toInt and
    // fails for a sized type.
    if (!args.isEmpty()) {
        const qsizetype comma = args.indexOf(u',');
        const QStringView first = (comma < 0 ? args : args.first(comma)).trimmed();
        bool ok = true;
        if (kind == TypeName::Size) {
            if (namedAs(first, "max"))
                size = 0;
            else
                size = first.toInt(&ok);
        } else if (kind == TypeName::PrecisionScale) {
            precision = first.toInt(&ok);
            // Without a second argument the scale stays 0, so "decimal(10)" gives precision 10,
            // scale 0.
            if (ok && comma >= 0) {
                QStringView second = args.sliced(comma + 1);
                if (const qsizetype next = second.indexOf(u','); next >= 0)
                    second = second.first(next);
                scale = second.trimmed().toInt(&ok);
            }
        } else if (t == SqlType::Float || t == SqlType::DateTime) {
            // float(53), timestamp(3): the argument does not change the type here.
        } else {
            return false;
        }
        if (!ok)
            return false;
    }
    return true;
}

bool isTextType(SqlType t)
{
    switch (t) {
    case SqlType::Char:
    case SqlType::VarChar:
    case SqlType::NChar:
    case SqlType::NVarChar:
    case SqlType::Text:
        return true;
    default:
        return false;
    }
}

// Bit counts as an integer here; Decimal and the money types do not.
bool isIntegerType(SqlType t)
{
    switch (t) {
    case SqlType::Bit:
    case SqlType::TinyInt:
    case SqlType::SmallInt:
    case SqlType::Int:
    case SqlType::BigInt:
        return true;
    default:
        return false;
    }
}

bool isMoneyType(SqlType t) { return t == SqlType::Money || t == SqlType::SmallMoney; }

// Gives the first match, or null when there is none. The pointer refers to an element of this
// definition's own list, so it must not outlive it.
const ColumnDef* TableDef::column(QStringView name) const
{
    const QString f = textfold::identifierFold(name);
    for (const ColumnDef& c : columns)
        if (textfold::identifierFold(c.name) == f)
            return &c;
    return nullptr;
}

const TableDef* DatabaseDef::table(QStringView name) const
{
    const QString f = textfold::identifierFold(name);
    for (const TableDef& t : tables)
        if (textfold::identifierFold(t.name) == f)
            return &t;
    return nullptr;
}

} // namespace platform::db
