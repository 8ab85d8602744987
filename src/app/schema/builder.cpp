/*
 * Collects a table's columns, key and indexes in one plain TableDef and derives further tables
 * from finished definitions; no database is touched here. A chained Table appends to its
 * definition and every modifier changes the column added last, so the order of the calls matters.
 * The derived tables build on each other: backupOf uses copyOf, which uses twinWith, which uses
 * twin.
 */
#include "app/schema/builder.h"

namespace schema {

// Each decimal digit is shifted to its full-width form, so 12 becomes U+FF11 U+FF12. The shift
// fits digits only, so n must not be negative.
QString numbered(QStringView stem, int n, Digits digits)
{
    QString s = QString::number(n);
    if (digits == Digits::FullWidth)
        for (QChar& c : s)
            c = QChar(c.unicode() - u'0' + 0xFF10);
    return stem.toString() + s;
}

Table::Table(Name name, Name note)
    : note_(std::move(note.text))
{
    def_.name = std::move(name.text);
}

ColumnDef& Table::last()
{
    Q_ASSERT(!def_.columns.empty());
    return def_.columns.back();
}

Table& Table::col(Name name, SqlType type, int size)
{
    ColumnDef c;
    c.name = std::move(name.text);
    c.type = type;
    c.size = size;
    def_.columns.push_back(std::move(c));
    return *this;
}

Table& Table::numberedCols(QStringView stem, int from, int to, SqlType type, int size, Digits digits)
{
    // Both ends are included; a `from` above `to` adds no column.
    for (int n = from; n <= to; ++n)
        col(numbered(stem, n, digits), type, size);
    return *this;
}

Table& Table::decimal(Name name, int precision, int scale)
{
    col(std::move(name), SqlType::Decimal);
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

// Without a constraint name the column's defaultName stays empty, and twin() then leaves it alone.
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

Table& Table::pk(Name name, std::initializer_list<const char16_t*> columns)
{
    return pk(std::move(name), names(columns));
}

Table& Table::pk(Name name, const QStringList& columns)
{
    // Only columns already added become not null, so the key has to follow its columns in the
    // chain.
    setKey(def_, name.text, columns);
    return *this;
}

Table& Table::index(Name name, std::initializer_list<const char16_t*> columns, bool unique)
{
    IndexDef i;
    i.name = std::move(name.text);
    i.columns = names(columns);
    i.unique = unique;
    def_.indexes.push_back(std::move(i));
    return *this;
}

TableDef twin(const TableDef& t, const QString& newName)
{
    TableDef r = t;
    r.name = newName;
    // For a twin of A named B, PK_A becomes PK_B, while a name without A in it, such as K1,
    // becomes K1_B. Either way it differs from the source's name.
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

void setKey(TableDef& t, const QString& name, const QStringList& columns)
{
    IndexDef k;
    k.name = name;
    k.columns = columns;
    k.unique = true;
    t.primaryKey = k;
    // Names are compared exactly, and a key column the table lacks is passed over without an
    // error.
    for (ColumnDef& c : t.columns)
        if (columns.contains(c.name))
            c.nullable = false;
}

TableDef copyOf(const TableDef& source, const QString& name, const std::vector<ColumnDef>& extra, const QStringList& key)
{
    // The columns keep the source's not-null settings even though its key is dropped below.
    TableDef t = twinWith(source, name, extra);
    t.primaryKey.reset();
    t.indexes.clear();
    t.fillFactor.reset();
    if (!key.isEmpty())
        setKey(t, QStringLiteral("PK_") + name, key);
    return t;
}

TableDef backupOf(const TableDef& source, const QString& name, const QStringList& key)
{
    ColumnDef generation;
    generation.name = QStringLiteral("Backup日付");
    generation.type = SqlType::VarChar;
    generation.size = 10;
    generation.nullable = false;
    // The generation column is not added to the key here: `key` has to name it when several
    // generations of one row are to be kept.
    return copyOf(source, name, {generation}, key);
}

void addIndexTo(std::vector<TableDef>& tables, const QString& table, const QString& index, const QStringList& columns)
{
    for (TableDef& t : tables)
        if (t.name == table) {
            IndexDef i;
            i.name = index;
            i.columns = columns;
            t.indexes.push_back(std::move(i));
        }
}

} // namespace schema
