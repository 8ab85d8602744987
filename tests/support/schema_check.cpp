/*
 * Checks table definitions with gtest expectations and turns definitions or live databases into
 * plain text, so that two of them can be compared as strings. Names in definitions are matched
 * through identifierFold on both sides, and find and inKey carry that rule to the other helpers.
 * Three texts describe a live database at growing distance from its creation order: databaseImage
 * keeps rows and column numbers, catalogueText keeps column order, and catalogueShape re-sorts
 * catalogueText's own lines. That makes the line prefixes written by catalogueText a format which
 * catalogueShape parses, so the two must change together. Helpers that use ASSERT return void, as
 * gtest requires, and a failed ASSERT leaves only the helper, not the calling test.
 */
#include "support/schema_check.h"

#include "platform/db/driver.h"
#include "platform/textfold.h"

#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

#include <algorithm>

namespace testsupport {

using platform::db::ColumnDef;
using platform::db::IndexDef;
using platform::db::SqlType;
using platform::textfold::identifierFold;

// The result points into `tables`, so it holds only while that vector lives and is not resized. If
// two names fold alike the first one wins; expectWellFormed is what reports such a pair.
const TableDef* find(const std::vector<TableDef>& tables, const QString& name)
{
    for (const TableDef& t : tables)
        if (identifierFold(t.name) == identifierFold(name))
            return &t;
    return nullptr;
}

bool inKey(const TableDef& t, const QString& column)
{
    // A table without a primary key is a legal input here and simply has no key columns.
    if (!t.primaryKey)
        return false;
    for (const QString& k : t.primaryKey->columns)
        if (identifierFold(k) == identifierFold(column))
            return true;
    return false;
}

QStringList columnNames(const TableDef& t)
{
    QStringList r;
    for (const ColumnDef& c : t.columns)
        r << c.name;
    return r;
}

// Uses EXPECT throughout, so one run lists all the faults of a database instead of ending at the
// first.
void expectWellFormed(const std::vector<TableDef>& tables, const std::string& database)
{
    EXPECT_FALSE(tables.empty()) << database;
    // These two sets live across all tables, while `columns` is made anew for each one: two tables
    // may both have a column ID, but not both an index IX1.
    QSet<QString> tableNames, indexNames;
    for (const TableDef& t : tables) {
        SCOPED_TRACE(database + " / " + t.name.toStdString());
        EXPECT_FALSE(tableNames.contains(identifierFold(t.name)));
        tableNames.insert(identifierFold(t.name));
        QSet<QString> columns;
        for (const ColumnDef& c : t.columns) {
            EXPECT_FALSE(columns.contains(identifierFold(c.name))) << c.name.toStdString();
            columns.insert(identifierFold(c.name));
            if (c.type == SqlType::VarChar || c.type == SqlType::Char) {
                EXPECT_GT(c.size, 0) << c.name.toStdString();
            }
        }
        // A key column that the table lacks is passed over here, because the index loop below
        // reports it; this step only looks at nullability.
        if (t.primaryKey)
            for (const QString& k : t.primaryKey->columns)
                if (const ColumnDef* c = t.column(k)) {
                    EXPECT_FALSE(c->nullable) << k.toStdString();
                }
        // Works on a copy with the primary key added, so the key goes through the same name and
        // column checks as the indexes and shares their name set.
        std::vector<IndexDef> all = t.indexes;
        if (t.primaryKey)
            all.push_back(*t.primaryKey);
        for (const IndexDef& ix : all) {
            EXPECT_FALSE(indexNames.contains(identifierFold(ix.name))) << ix.name.toStdString();
            indexNames.insert(identifierFold(ix.name));
            for (const QString& c : ix.columns)
                EXPECT_NE(t.column(c), nullptr) << ix.name.toStdString() << " " << c.toStdString();
        }
    }
}

namespace {

// Gives the name and columns of an index or key, for example "unique IX1 (A desc, B)".
QString indexText(const IndexDef& ix)
{
    QStringList cols;
    // `descending` may be shorter than `columns`, and columns beyond its end count as ascending:
    // columns A, B with descending {true} give "A desc, B".
    for (qsizetype i = 0; i < ix.columns.size(); ++i)
        cols << ix.columns[i] + (i < ix.descending.size() && ix.descending[i] ? QStringLiteral(" desc") : QString());
    return QStringLiteral("%1%2 (%3)").arg(ix.unique ? QStringLiteral("unique ") : QString(), ix.name, cols.join(QStringLiteral(", ")));
}

} // namespace

// Tables, columns and indexes stay in the order of the definition, so moving one changes the text.
// Nothing is sorted, unlike in catalogueText.
QString schemaText(const DatabaseDef& db)
{
    QString out = QStringLiteral("database %1\n").arg(db.name);
    for (const TableDef& t : db.tables) {
        out += QStringLiteral("table %1\n").arg(t.name);
        for (const ColumnDef& c : t.columns) {
            // The arguments go into one arg call, which fills all places in a single pass; with
            // chained calls a name containing "%2" would be taken for a place to fill.
            out += QStringLiteral("  %1 %2%3%4").arg(c.name, platform::db::sqlTypeName(c.type, c.size, c.precision, c.scale),
                                                     c.nullable ? QString() : QStringLiteral(" not null"),
                                                     c.identity ? QStringLiteral(" identity") : QString());
            // The value's type number stands before its text, so a default of text 1 and one of
            // number 1 do not look the same.
            if (c.defaultValue)
                out += QStringLiteral(" default %1:%2").arg(int(c.defaultValue->type())).arg(c.defaultValue->toDisplayText());
            if (!c.defaultName.isEmpty())
                out += QStringLiteral(" named %1").arg(c.defaultName);
            out += QLatin1Char('\n');
        }
        if (t.primaryKey)
            out += QStringLiteral("  key ") + indexText(*t.primaryKey) + QLatin1Char('\n');
        for (const IndexDef& ix : t.indexes)
            out += QStringLiteral("  index ") + indexText(ix) + QLatin1Char('\n');
    }
    // Only the trigger's name and table are written, so a change to its body does not show in this
    // text.
    for (const auto& tr : db.triggers)
        out += QStringLiteral("trigger %1 on %2\n").arg(tr.name, tr.table);
    return out;
}

namespace {

// The whole catalogue read at one reading of the backend's schema version
// (nothing changes it while the test reads), not one for each question.
class OneReading {
public:
    // The hold is released in the destructor, so it also ends when a query throws. The driver is
    // kept by reference and must outlive the guard.
    explicit OneReading(platform::db::Driver& d) : d_(d) { d_.holdSchemaVersion(true); }
    ~OneReading() { d_.holdSchemaVersion(false); }
    // A copy would release the hold a second time, at its own end.
    OneReading(const OneReading&) = delete;
    OneReading& operator=(const OneReading&) = delete;

private:
    platform::db::Driver& d_;
};

} // namespace

QString catalogueText(platform::db::Connection& c)
{
    platform::db::Driver& d = c.driver();
    // The guard needs a name: an unnamed temporary would be destroyed at the end of this
    // statement, before the first table is read.
    const OneReading reading(d);
    QStringList tables = d.tables();
    std::sort(tables.begin(), tables.end());
    QString out;
    for (const QString& t : tables) {
        out += QStringLiteral("table %1\n").arg(t);
        for (const auto& col : d.columns(t))
            out += QStringLiteral("  %1 %2%3\n").arg(col.name, platform::db::sqlTypeName(col.type, col.size, col.precision, col.scale),
                                                    col.nullable ? QString() : QStringLiteral(" not null"));
        if (const auto pk = d.primaryKey(t))
            out += QStringLiteral("  key %1 (%2)\n").arg(pk->name, pk->columns.join(QStringLiteral(", ")));
        std::vector<IndexDef> ixs = d.indexes(t);
        // Sorted so that the order in which indexes were created or listed does not count as a
        // difference. Columns above are left as the driver gives them.
        std::sort(ixs.begin(), ixs.end(), [](const IndexDef& a, const IndexDef& b) { return a.name < b.name; });
        for (const IndexDef& ix : ixs)
            out += QStringLiteral("  index ") + indexText(ix) + QLatin1Char('\n');
    }
    return out;
}

// Columns not named get whatever the database gives by default. The values are fixed, so a second
// call with the same key columns runs into the first row's key.
void insertSampleRow(platform::db::Connection& c, const TableDef& t, const QStringList& columns)
{
    QStringList marks;
    platform::db::Params values;
    for (const QString& col : columns) {
        const ColumnDef* def = t.column(col);
        ASSERT_NE(def, nullptr) << col.toStdString();
        marks << QStringLiteral("?");
        // Values are bound in the order of `columns`, one for each mark, so both lists must grow
        // together in this loop.
        values.push_back(platform::db::isTextType(def->type) ? platform::Value(QStringLiteral("1")) : platform::Value(1));
    }
    c.execute(QStringLiteral("INSERT INTO [%1] (%2) VALUES (%3)")
                  .arg(t.name, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
              values);
}

QString catalogueShape(platform::db::Connection& c)
{
    platform::db::Driver& d = c.driver();
    const OneReading reading(d);
    // The text ends in a line break; without SkipEmptyParts the empty piece after it would be
    // taken for a column of the last table.
    const QStringList lines = catalogueText(c).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QString out, table;
    QStringList columns, rest;
    // Writes out the table gathered so far: sorted columns, then key and indexes in the order they
    // came, then triggers, which catalogueText does not list and which are asked from the driver
    // here. The empty name means no table has been met yet, as on the first "table " line.
    const auto flush = [&] {
        if (table.isEmpty())
            return;
        columns.sort();
        QStringList triggers = d.triggers(table);
        triggers.sort();
        out += QStringLiteral("table %1\n").arg(table) + columns.join(QLatin1Char('\n')) + QLatin1Char('\n');
        for (const QString& r : rest)
            out += r + QLatin1Char('\n');
        for (const QString& t : triggers)
            out += QStringLiteral("  trigger %1\n").arg(t);
        // Emptied for the next table, which would otherwise inherit these lines.
        columns.clear();
        rest.clear();
    };
    for (const QString& line : lines) {
        if (line.startsWith(QStringLiteral("table "))) {
            flush();
            // Cuts off the six characters of "table ", so "table Items" gives "Items". This comes
            // after flush, which still needs the previous name.
            table = line.mid(6);
        } else if (line.startsWith(QStringLiteral("  key ")) || line.startsWith(QStringLiteral("  index "))) {
            rest << line;
        } else {
            columns << line;
        }
    }
    // No further "table " line follows the last table, so it is written here.
    flush();
    return out;
}

void createTables(platform::db::Connection& c, const std::vector<TableDef>& all,
                  std::initializer_list<const char16_t*> names)
{
    // Tables are created in the order given. A name not found ends the loop, with the earlier
    // tables already created.
    for (const char16_t* n : names) {
        const TableDef* t = find(all, QString::fromUtf16(n));
        ASSERT_NE(t, nullptr) << QString::fromUtf16(n).toStdString();
        c.createTable(*t);
    }
}

void expectColumn(const std::vector<TableDef>& tables, const QString& table, const QString& column,
                  platform::db::SqlType type, int size, std::optional<bool> key)
{
    const TableDef* t = find(tables, table);
    ASSERT_NE(t, nullptr) << table.toStdString();
    const auto* col = t->column(column);
    ASSERT_NE(col, nullptr) << column.toStdString();
    EXPECT_EQ(col->type, type);
    EXPECT_EQ(col->size, size);
    // Three cases: no `key` skips the test, false demands that the column is outside the primary
    // key, and true demands that it is in the key and not null.
    if (key) {
        EXPECT_EQ(inKey(*t, column), *key);
        if (*key) {
            EXPECT_FALSE(col->nullable);
        }
    }
}

namespace {

// The rows of a statement in the backend's own dialect, each as its values
// joined by " | ".
QStringList rowsOf(platform::db::Driver& d, const QString& sql)
{
    auto st = d.prepare(sql);
    st->execute();
    QStringList rows;
    while (st->next()) {
        QStringList cells;
        for (int i = 0; i < st->columnCount(); ++i) {
            const platform::Value v = st->value(i);
            // A null gets a mark of its own, so that it differs from an empty text.
            cells << (v.isNull() ? QStringLiteral("<null>") : v.toText());
        }
        rows << cells.join(QStringLiteral(" | "));
    }
    return rows;
}

// Quotes an identifier for either backend by doubling the quotes inside it: a"b becomes "a""b".
QString quotedName(const QString& name)
{
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

} // namespace

QString databaseImage(platform::db::Connection& c)
{
    platform::db::Driver& d = c.driver();
    QStringList out;
    // The title is written even when there are no rows, so an empty section still shows in the
    // image.
    const auto section = [&out](const QString& title, const QStringList& rows) {
        out << QStringLiteral("== ") + title;
        out << rows;
    };
    // The main. prefix keeps temporary and attached databases out. Rows are ordered by rowid, so
    // the same rows stored under other rowids in another order give another image.
    if (c.backend() == platform::db::Backend::Sqlite) {
        section(QStringLiteral("schema"), rowsOf(d, QStringLiteral("SELECT type, name, tbl_name, sql FROM main.sqlite_master ORDER BY type, name")));
        for (const char* pragma : {"journal_mode", "encoding", "page_size", "auto_vacuum", "user_version", "application_id"})
            section(QLatin1String(pragma), rowsOf(d, QStringLiteral("PRAGMA main.%1").arg(QLatin1String(pragma))));
        for (const QString& t : rowsOf(d, QStringLiteral("SELECT name FROM main.sqlite_master WHERE type = 'table' ORDER BY name")))
            section(QStringLiteral("rows ") + t, rowsOf(d, QStringLiteral("SELECT * FROM main.%1 ORDER BY rowid").arg(quotedName(t))));
        return out.join(QLatin1Char('\n'));
    }
    const QString schema = rowsOf(d, QStringLiteral("SELECT current_schema()")).value(0);
    const QString ns = QStringLiteral("'%1'::regnamespace").arg(schema);
    section(QStringLiteral("relations"),
            rowsOf(d, QStringLiteral("SELECT c.relname, c.relkind, c.relpersistence, obj_description(c.oid, 'pg_class') FROM pg_class c "
                                     "WHERE c.relnamespace = %1 ORDER BY 1").arg(ns)));
    // Dropped columns are left out but the numbers of the others keep the gap: after b is dropped
    // from a, b, c the image shows 1 and 3, which differs from a new table with 1 and 2.
    section(QStringLiteral("columns"),
            rowsOf(d, QStringLiteral("SELECT c.relname, a.attnum, a.attname, format_type(a.atttypid, a.atttypmod), a.attnotnull, "
                                     "a.attidentity, a.attgenerated, pg_get_expr(ad.adbin, ad.adrelid), co.collname, "
                                     "col_description(c.oid, a.attnum) FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid "
                                     "LEFT JOIN pg_attrdef ad ON ad.adrelid = a.attrelid AND ad.adnum = a.attnum "
                                     "LEFT JOIN pg_collation co ON co.oid = a.attcollation "
                                     "WHERE c.relnamespace = %1 AND a.attnum > 0 AND NOT a.attisdropped ORDER BY 1, 2").arg(ns)));
    // The domains the columns are typed by (shared with the server
    // database's other databases) with their checks.
    section(QStringLiteral("domains"),
            rowsOf(d, QStringLiteral("SELECT DISTINCT t.typname, format_type(t.typbasetype, t.typtypmod), t.typnotnull, k.conname, "
                                     "pg_get_constraintdef(k.oid) FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid "
                                     "JOIN pg_type t ON t.oid = a.atttypid AND t.typtype = 'd' "
                                     "LEFT JOIN pg_constraint k ON k.contypid = t.oid "
                                     "WHERE c.relnamespace = %1 AND a.attnum > 0 AND NOT a.attisdropped ORDER BY 1, 4").arg(ns)));
    // The join on conrelid leaves out checks that belong to a domain rather than a table; the
    // domains section shows those.
    section(QStringLiteral("constraints"),
            rowsOf(d, QStringLiteral("SELECT c.relname, k.conname, k.contype, pg_get_constraintdef(k.oid), "
                                     "obj_description(k.oid, 'pg_constraint') FROM pg_constraint k "
                                     "JOIN pg_class c ON c.oid = k.conrelid WHERE k.connamespace = %1 ORDER BY 1, 2").arg(ns)));
    section(QStringLiteral("indexes"),
            rowsOf(d, QStringLiteral("SELECT c.relname, pg_get_indexdef(i.indexrelid) FROM pg_index i JOIN pg_class c ON c.oid = i.indexrelid "
                                     "WHERE c.relnamespace = %1 ORDER BY 1").arg(ns)));
    // Internal triggers are those PostgreSQL makes itself, as for foreign keys, which already
    // appear among the constraints.
    section(QStringLiteral("triggers"),
            rowsOf(d, QStringLiteral("SELECT c.relname, t.tgname, pg_get_triggerdef(t.oid) FROM pg_trigger t JOIN pg_class c ON c.oid = t.tgrelid "
                                     "WHERE c.relnamespace = %1 AND NOT t.tgisinternal ORDER BY 1, 2").arg(ns)));
    section(QStringLiteral("functions"),
            rowsOf(d, QStringLiteral("SELECT p.proname, pg_get_function_identity_arguments(p.oid), pg_get_functiondef(p.oid), "
                                     "p.proconfig::text, obj_description(p.oid, 'pg_proc') FROM pg_proc p "
                                     "WHERE p.pronamespace = %1 ORDER BY 1, 2").arg(ns)));
    // last_value is part of the image, so databases with equal rows still differ when their
    // sequences have advanced differently.
    section(QStringLiteral("sequences"),
            rowsOf(d, QStringLiteral("SELECT sequencename, data_type::text, start_value, increment_by, last_value FROM pg_sequences "
                                     "WHERE schemaname = '%1' ORDER BY 1").arg(schema)));
    // PostgreSQL promises no row order, so each row is cast to text as a whole and sorted by that
    // text.
    for (const QString& t : rowsOf(d, QStringLiteral("SELECT relname FROM pg_class WHERE relnamespace = %1 AND relkind = 'r' ORDER BY 1").arg(ns)))
        section(QStringLiteral("rows ") + t,
                rowsOf(d, QStringLiteral("SELECT r::text FROM %1.%2 r ORDER BY 1").arg(quotedName(schema), quotedName(t))));
    // The word boundaries keep longer names intact: for schema t1, "t1.Items" becomes
    // "<schema>.Items" while "t10" stays. The replacement runs over the whole image, so the same
    // word inside row data changes too.
    return out.join(QLatin1Char('\n'))
        .replace(QRegularExpression(QStringLiteral("\\b%1\\b").arg(QRegularExpression::escape(schema))), QStringLiteral("<schema>"));
}

} // namespace testsupport
