#include "app/schema/builder.h"

namespace schema {

Table::Table(const char16_t* name, const char16_t* note)
    : note_(QString::fromUtf16(note))
{
    def_.name = QString::fromUtf16(name);
}

ColumnDef& Table::last()
{
    Q_ASSERT(!def_.columns.empty());
    return def_.columns.back();
}

Table& Table::col(const char16_t* name, SqlType type, int size)
{
    ColumnDef c;
    c.name = QString::fromUtf16(name);
    c.type = type;
    c.size = size;
    def_.columns.push_back(std::move(c));
    return *this;
}

Table& Table::decimal(const char16_t* name, int precision, int scale)
{
    col(name, SqlType::Decimal);
    last().precision = precision;
    last().scale = scale;
    return *this;
}

Table& Table::notNull()
{
    last().nullable = false;
    return *this;
}

Table& Table::identity()
{
    last().identity = true;
    last().nullable = false;
    return *this;
}

Table& Table::def(const Value& v, const char16_t* constraintName)
{
    last().defaultValue = v;
    if (constraintName)
        last().defaultName = QString::fromUtf16(constraintName);
    return *this;
}

static QStringList names(std::initializer_list<const char16_t*> columns)
{
    QStringList l;
    for (const char16_t* c : columns)
        l << QString::fromUtf16(c);
    return l;
}

Table& Table::pk(const char16_t* name, std::initializer_list<const char16_t*> columns)
{
    IndexDef k;
    k.name = QString::fromUtf16(name);
    k.columns = names(columns);
    k.unique = true;
    def_.primaryKey = k;
    for (ColumnDef& c : def_.columns)
        if (k.columns.contains(c.name))
            c.nullable = false;
    return *this;
}

Table& Table::index(const char16_t* name, std::initializer_list<const char16_t*> columns, bool unique)
{
    IndexDef i;
    i.name = QString::fromUtf16(name);
    i.columns = names(columns);
    i.unique = unique;
    def_.indexes.push_back(std::move(i));
    return *this;
}

TableDef twin(const TableDef& t, const QString& newName)
{
    TableDef r = t;
    r.name = newName;
    auto rename = [&](QString n) { return n.contains(t.name) ? n.replace(t.name, newName) : n + QLatin1Char('_') + newName; };
    if (r.primaryKey)
        r.primaryKey->name = rename(r.primaryKey->name);
    for (IndexDef& i : r.indexes)
        i.name = rename(i.name);
    for (ColumnDef& c : r.columns)
        if (!c.defaultName.isEmpty())
            c.defaultName = rename(c.defaultName);
    return r;
}

TableDef twinWith(const TableDef& t, const QString& newName, const std::vector<ColumnDef>& extra)
{
    TableDef r = twin(t, newName);
    r.columns.insert(r.columns.end(), extra.begin(), extra.end());
    return r;
}

} // namespace schema
