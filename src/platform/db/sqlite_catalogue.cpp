// The SQLite backend: the catalogue (tables, columns, keys, indexes,
// triggers) and the column lists kept per table.
#include "platform/db/sqlite_driver_p.h"

namespace platform::db::sqlite {

// --- statement -------------------------------------------------------------

// The column facts of a table (names, declared types and sizes, NOT NULL)
// follow from its CREATE statement alone, as SQLite keeps it in the schema
// table: a table given the same statement text has the same facts, in any
// file and any connection. What the pragma gave for one text answers every
// later table of that name and text, so a connection that opens a file asks
// the pragma only for tables it has not met in that form. A change of a
// table (ALTER TABLE, a rebuild) changes its text, and so misses.
class TableColumnMemo {
public:
    std::optional<std::vector<ColumnInfo>> find(const QString& table, QStringView create)
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        const auto it = byCreate_.constFind(QString::fromRawData(create.data(), create.size()));
        if (it == byCreate_.constEnd() || it->table != table)
            return std::nullopt;
        return it->columns;
    }
    void keep(const QString& table, const QString& create, const std::vector<ColumnInfo>& columns)
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (byCreate_.size() >= kMaxTables)
            byCreate_.clear();
        byCreate_.insert(create, Entry{table, columns});
    }

private:
    static constexpr qsizetype kMaxTables = 1024;
    struct Entry {
        QString table; // the name asked for, which the facts carry
        std::vector<ColumnInfo> columns;
    };
    std::mutex mutex_;
    QHash<QString, Entry> byCreate_;
};

TableColumnMemo& tableColumnMemo()
{
    static TableColumnMemo memo;
    return memo;
}

QStringList SqliteDriver::tablesOf(const QString& database)
{
    const QString schema = database.isEmpty() ? QStringLiteral("main") : unquoteIdent(qualifierFor(database));
    auto st = prepare(QStringLiteral("SELECT name, rowid FROM %1.sqlite_master WHERE type = 'table' AND substr(name, 1, 7) <> 'sqlite_' ORDER BY name")
                          .arg(quoteIdent(schema)));
    st->execute();
    QStringList out;
    const bool main = schema == QLatin1String("main");
    if (main)
        mainTableRows_.clear();
    while (st->next()) {
        out << st->value(0).asText();
        if (main)
            mainTableRows_.insert(out.back(), st->value(1).toInt());
    }
    return out;
}

std::vector<ColumnInfo> SqliteDriver::columnsOf(const QString& database, const QString& table)
{
    return columnsIn(database.isEmpty() ? QStringLiteral("main") : unquoteIdent(qualifierFor(database)), table);
}

std::optional<IndexDef> SqliteDriver::primaryKey(const QString& table)
{
    // (the own file's only: a pragma without its schema reads every
    // attached file too, and inside a transaction that pins what the
    // connection sees of them until the transaction ends)
    auto st = prepare(QStringLiteral("SELECT name FROM pragma_table_info(?, 'main') WHERE pk > 0 ORDER BY pk"));
    st->bind(0, table);
    st->execute();
    IndexDef key;
    while (st->next())
        key.columns << st->value(0).asText();
    if (key.columns.isEmpty())
        return std::nullopt;
    const auto m = pkNamePattern().match(tableSql(table));
    key.name = m.hasMatch() ? unquoteIdent(m.captured(1)) : QStringLiteral("PK_") + table;
    key.unique = true;
    return key;
}

QStringList SqliteDriver::objectNames()
{
    auto st = prepare(QStringLiteral(
        "SELECT m.type, m.name, m.tbl_name, m.sql, CASE WHEN m.type = 'table' THEN (SELECT COUNT(*) FROM "
        "pragma_table_info(m.name, 'main') WHERE pk > 0) END FROM main.sqlite_master m WHERE (m.type = 'table' AND "
        "substr(m.name, 1, 7) <> 'sqlite_') OR (m.type = 'index' AND m.sql IS NOT NULL) OR m.type = 'trigger'"));
    st->execute();
    QStringList out;
    QSet<QString> tables;
    QList<std::pair<QString, QString>> triggers; // name, table
    while (st->next()) {
        const QString type = st->value(0).asText();
        const QString name = st->value(1).asText();
        if (type == u"table") {
            tables.insert(name);
            const QString sql = st->value(3).toText();
            if (st->value(4).toInt() > 0) {
                const auto m = pkNamePattern().match(sql);
                out << (m.hasMatch() ? unquoteIdent(m.captured(1)) : QStringLiteral("PK_") + name);
            }
            out << defaultConstraintNamesIn(sql);
        } else if (type == u"index") {
            out << name;
        } else if (!name.startsWith(kIdentityTriggerPrefix)) {
            triggers.push_back({name, st->value(2).asText()});
        }
    }
    for (const auto& [name, table] : triggers) // a view's are not a table's
        if (tables.contains(table))
            out << name;
    return out;
}

QStringList SqliteDriver::defaultConstraintNamesIn(const QString& createSql)
{
    QStringList out;
    for (const Clause& c : splitCreateTable(createSql)) {
        const auto m = defaultPattern().match(c.text);
        if (!c.column.isEmpty() && m.hasMatch() && !m.captured(1).isEmpty()) {
            static const QRegularExpression name(QStringLiteral(R"(CONSTRAINT\s+("(?:[^"]|"")*"))"),
                                                 QRegularExpression::CaseInsensitiveOption);
            out << unquoteIdent(name.match(m.captured(1)).captured(1));
        }
    }
    return out;
}

std::vector<IndexDef> SqliteDriver::indexes(const QString& table)
{
    std::vector<IndexDef> out;
    auto st = prepare(QStringLiteral("SELECT name, \"unique\" FROM pragma_index_list(?, 'main') WHERE origin = 'c' ORDER BY name"));
    st->bind(0, table);
    st->execute();
    while (st->next()) {
        IndexDef d;
        d.name = st->value(0).asText();
        d.unique = st->value(1).toInt() != 0;
        out.push_back(d);
    }
    for (IndexDef& d : out) {
        auto c = prepare(QStringLiteral("SELECT name, \"desc\" FROM pragma_index_xinfo(?, 'main') WHERE key = 1 ORDER BY seqno"));
        c->bind(0, d.name);
        c->execute();
        while (c->next()) {
            d.columns << c->value(0).toText();
            d.descending << (c->value(1).toInt() != 0);
        }
    }
    return out;
}

QStringList SqliteDriver::triggers(const QString& table)
{
    auto st = prepare(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'trigger' AND tbl_name = ? ORDER BY name"));
    st->bind(0, table);
    st->execute();
    QStringList out;
    while (st->next()) {
        const QString n = st->value(0).asText();
        if (!n.startsWith(kIdentityTriggerPrefix))
            out << n;
    }
    return out;
}

std::vector<ColumnInfo> SqliteDriver::columnsIn(const QString& schema, const QString& table)
{
    if (schema != QLatin1String("main"))
        return pragmaColumns(schema, table);
    std::optional<std::vector<ColumnInfo>> kept;
    bool known = false; // an ordinary table of that name
    // The text by the row the table had in the last list of tables (a
    // seek, where a search by name reads the whole schema table); the
    // row is checked to be that table's still.
    const auto row = mainTableRows_.constFind(table);
    for (int byName = row == mainTableRows_.constEnd() ? 1 : 0; !known && byName < 2; ++byName) {
        sqlite3_stmt* st = createStatement(byName == 1);
        if (!st)
            return pragmaColumns(schema, table);
        if (byName == 0)
            sqlite3_bind_int64(st, 2, *row);
        sqlite3_bind_text16(st, 1, table.utf16(), static_cast<int>(table.size() * 2), SQLITE_STATIC);
        startCommand();
        if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_type(st, 0) == SQLITE_TEXT) {
            const QStringView create = createText(st);
            known = !isVirtualTable(create);
            if (known)
                kept = tableColumnMemo().find(table, create);
            if (byName == 1)
                mainTableRows_.insert(table, sqlite3_column_int64(st, 1));
        }
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
    }
    if (kept)
        return std::move(*kept);
    return known ? readAndKeepColumns(table) : pragmaColumns(schema, table);
}

sqlite3_stmt* SqliteDriver::createStatement(bool byName)
{
    sqlite3_stmt*& st = byName ? createByName_ : createByRow_;
    if (!st
        && sqlite3_prepare_v3(db_,
                              byName ? "SELECT sql, rowid FROM main.sqlite_master WHERE type = 'table' AND name = ?1 "
                                       "COLLATE NOCASE"
                                     : "SELECT sql FROM main.sqlite_master WHERE rowid = ?2 AND type = 'table' AND "
                                       "name = ?1 COLLATE NOCASE",
                              -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr)
               != SQLITE_OK) {
        sqlite3_finalize(st);
        st = nullptr;
    }
    return st;
}

QStringView SqliteDriver::createText(sqlite3_stmt* st)
{
    const auto* text = static_cast<const char16_t*>(sqlite3_column_text16(st, 0));
    return text ? QStringView(text, sqlite3_column_bytes16(st, 0) / 2) : QStringView();
}

bool SqliteDriver::isVirtualTable(QStringView create)
{
    return create.startsWith(QLatin1String("CREATE VIRTUAL"), Qt::CaseInsensitive);
}

std::vector<ColumnInfo> SqliteDriver::readAndKeepColumns(const QString& table)
{
    static const QString sql = QStringLiteral(
        "SELECT m.sql, p.name, p.type, p.\"notnull\" FROM main.sqlite_master m, pragma_table_info(m.name, 'main') p "
        "WHERE m.type = 'table' AND m.name = ?1 COLLATE NOCASE ORDER BY p.cid");
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare16_v3(db_, sql.utf16(), static_cast<int>(sql.size() * 2), 0, &st, nullptr) != SQLITE_OK) {
        sqlite3_finalize(st);
        return pragmaColumns(QStringLiteral("main"), table);
    }
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> guard(st, sqlite3_finalize);
    sqlite3_bind_text16(st, 1, table.utf16(), static_cast<int>(table.size() * 2), SQLITE_STATIC);
    startCommand();
    std::vector<ColumnInfo> out;
    QString create;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        if (out.empty()) {
            if (sqlite3_column_type(st, 0) != SQLITE_TEXT)
                break;
            create = createText(st).toString();
        }
        out.push_back(columnOfRow(st, 1, table));
    }
    if (rc != SQLITE_DONE || out.empty() || isVirtualTable(create))
        return pragmaColumns(QStringLiteral("main"), table);
    tableColumnMemo().keep(table, create, out);
    return out;
}

ColumnInfo SqliteDriver::columnOfRow(sqlite3_stmt* st, int first, const QString& table)
{
    ColumnInfo c;
    const auto* name = static_cast<const char16_t*>(sqlite3_column_text16(st, first));
    c.name = QString::fromUtf16(name, sqlite3_column_bytes16(st, first) / 2);
    const auto* type = static_cast<const char16_t*>(sqlite3_column_text16(st, first + 1));
    const QStringView typeText(type ? type : u"", type ? sqlite3_column_bytes16(st, first + 1) / 2 : 0);
    if (!parseSqlTypeName(typeText, c.type, c.size, c.precision, c.scale))
        c.type = SqlType::Text;
    c.nullable = sqlite3_column_int(st, first + 2) == 0;
    c.table = table;
    return c;
}

std::vector<ColumnInfo> SqliteDriver::pragmaColumns(const QString& schema, const QString& table)
{
    // The pragma itself, not its table-valued form: that form prepares
    // the pragma again on every run and sorts its rows, while the pragma
    // gives them in column order. The names are the catalogue's, quoted.
    // Read straight off the handle.
    const QString sql = QStringLiteral("PRAGMA %1.table_info(%2)").arg(quoteIdent(schema), quoteIdent(table));
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare16_v3(db_, sql.utf16(), static_cast<int>(sql.size() * 2), 0, &st, nullptr);
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> guard(st, sqlite3_finalize);
    if (rc != SQLITE_OK)
        throw sqliteError(db_, rc, timeoutSeconds_);
    std::vector<ColumnInfo> out;
    startCommand();
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) // cid, name, type, notnull, dflt_value, pk
        out.push_back(columnOfRow(st, 1, table));
    if (rc != SQLITE_DONE)
        throw sqliteError(db_, rc, timeoutSeconds_);
    return out;
}

QString SqliteDriver::tableSql(const QString& table)
{
    auto st = prepare(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?"));
    st->bind(0, table);
    st->execute();
    if (!st->next())
        throw Error(makeError(err::ErrorsInCommand, QStringLiteral("テーブル '%1' がありません。").arg(table), SQLITE_ERROR,
                              QStringLiteral("42S02")));
    return st->value(0).toText();
}

} // namespace platform::db::sqlite
