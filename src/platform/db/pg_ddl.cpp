// The PostgreSQL backend: changes of the schema (tables, columns, keys,
// domains) and the server-level operations on databases.
#include "platform/db/pg_driver_p.h"

namespace platform::db::pg {

// The domains come first because the text of createTableSql names them as column types and does
// not create them itself.
void PgDriver::createTable(const TableDef& t)
{
    checkIdentifier(t.name);
    ensureDomains(t.columns);
    s_->runDdl(createTableSql(t), t.name, true);
}

void PgDriver::createTables(std::span<const TableDef* const> tables)
{
    // One text for all of them: a project's hundred-odd tables wait one
    // round trip, not one each. The domains they need are made first,
    // in one step too.
    std::vector<ColumnDef> columns;
    QStringList names;
    for (const TableDef* t : tables) {
        checkIdentifier(t->name);
        // The columns of all tables go into one list, so a domain that several tables share is
        // looked up and created once.
        columns.insert(columns.end(), t->columns.begin(), t->columns.end());
        names << t->name;
    }
    if (names.isEmpty()) return;
    ensureDomains(columns);
    QString sql;
    for (const TableDef* t : tables)
        sql += createTableSql(*t);
    s_->runDdl(sql, names, true);
}

// createTableSql already writes the keys its TableDef holds, so this serves tables that were made
// from definitions without them. Making the same key again would produce the same physical name,
// and the server would refuse it. With primaryKeys false, just the indexes are written.
void PgDriver::createKeys(std::span<const TableDef* const> tables, bool primaryKeys)
{
    // One text for all of them, as the tables were made.
    QString sql;
    QStringList names;
    for (const TableDef* t : tables) {
        checkIdentifier(t->name);
        if (primaryKeys && t->primaryKey)
            sql += keySql(*t, *t->primaryKey, true);
        for (const IndexDef& ix : t->indexes)
            sql += keySql(*t, ix, false);
        names << t->name;
    }
    // Tables without keys give an empty text, and then nothing is sent.
    if (!sql.isEmpty())
        s_->runDdl(sql, names, true);
}

// The statements must stay in this order: the table, then its notes and keys, which refer to it.
// Each one ends in a semicolon and a newline, so createTables and pgCreateTablesText can join the
// texts of many tables as they are.
QString PgDriver::createTableSql(const TableDef& t)
{
    // One buffer for the table and one for its notes, the table's and each
    // column's name quoted once (a project's tables have some 4,600
    // columns): the text of columnSql and commentOnColumn.
    const QString table = qualified(t.name);
    QString sql = QStringLiteral("CREATE TABLE ") + table + QStringLiteral(" (");
    QString notes;
    bool first = true;
    for (const ColumnDef& c : t.columns) {
        checkIdentifier(c.name);
        const QString name = quoteIdent(c.name);
        if (!std::exchange(first, false))
            sql += QStringLiteral(", ");
        sql += name;
        appendColumnType(sql, c);
        appendColumnNote(notes, table, name, c);
    }
    sql += QLatin1Char(')');
    if (t.fillFactor)
        sql += QStringLiteral(" WITH (fillfactor = %1)").arg(*t.fillFactor);
    sql += QStringLiteral(";\n");
    // When the physical name differs from the declared one, the table's note is built from the
    // declared name, which could otherwise not be read back from the server.
    if (physicalName(t.name) != t.name)
        sql += QStringLiteral("COMMENT ON TABLE %1 IS %2;\n").arg(table, quoteLiteral(tableNoteText(t.name)));
    sql += notes;
    if (t.primaryKey)
        sql += keySql(t, *t.primaryKey, true);
    for (const IndexDef& ix : t.indexes)
        sql += keySql(t, ix, false);
    return sql;
}

// PostgreSQL applies the new value to pages written from now on; rows already stored are not
// rewritten.
void PgDriver::setFillFactor(const QString& table, int percent)
{
    s_->runDdl(QStringLiteral("ALTER TABLE %1 SET (fillfactor = %2)").arg(qualified(table)).arg(percent));
}

void PgDriver::addColumn(const QString& table, const ColumnDef& c)
{
    ensureDomains({c});
    s_->runDdl(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2;\n").arg(qualified(table), columnSql(c)) +
               commentOnColumn(table, c));
}

// Compares the wanted definition with the column on the server and sends statements just for what
// differs, all in one text. A definition without a defaultValue leaves the column's present
// default in place.
void PgDriver::alterColumn(const QString& table, const ColumnDef& c)
{
    const auto cols = columns(table);
    // Points into cols, which therefore has to live until the comparisons below are done.
    const ColumnInfo* old = nullptr;
    for (const auto& o : cols)
        if (textfold::identifierFold(o.name) == textfold::identifierFold(c.name)) old = &o;
    if (!old)
        throw Error(err::ErrorsInCommand, QStringLiteral("列 '%1' はテーブル '%2' にありません。").arg(c.name, table), kSource);
    ColumnDef n = c;
    // The statements and the note take the server's spelling, so a caller who writes the name in
    // another case still reaches the same column.
    n.name = old->name;
    const QString q = quoteIdent(n.name);
    QString sql;
    // For example, a VarChar column going from 20 to 40 gets TYPE public.tev_w40 with USING
    // "name"::text. The domain must exist before the statement runs, hence ensureDomains first.
    if (old->type != n.type || old->size != n.size || old->precision != n.precision || old->scale != n.scale) {
        // The value goes through the base type and is assigned to the
        // new type: a domain checks it as it is stored. A column of an
        // older database loses its own check here (it has the domain's).
        ensureDomains({n});
        sql += QStringLiteral("ALTER TABLE %1 DROP CONSTRAINT IF EXISTS %2;\n").arg(qualified(table), olderWidthCheckName(n.name));
        sql += QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 TYPE %3 USING %2::%4;\n")
                   .arg(qualified(table), q, typeSql(n), baseTypeSql(n));
    }
    if (old->nullable != n.nullable)
        sql += QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 %3 NOT NULL;\n")
                   .arg(qualified(table), q, n.nullable ? QStringLiteral("DROP") : QStringLiteral("SET"));
    // This follows the type change, since the literal is meant for the new type.
    if (n.defaultValue)
        sql += QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 SET DEFAULT %3;\n").arg(qualified(table), q, literalOf(*n.defaultValue));
    // Nothing differs and no default was given, so the column's note is not rewritten either.
    if (sql.isEmpty() && !n.defaultValue) return;
    if (n.defaultName.isEmpty()) n.defaultName = defaultNameOf(table, n.name);
    s_->runDdl(sql + commentOnColumn(table, n));
}

void PgDriver::dropColumn(const QString& table, const QString& column)
{
    s_->runDdl(QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(qualified(table), quoteIdent(column)));
}

// The check is made here because the server cannot be relied on for it: keySql turns some primary
// keys into a plain unique index, and a table accepts several of those. The error carries 42P16,
// the SQLSTATE PostgreSQL itself gives for a second primary key.
void PgDriver::addPrimaryKey(const QString& table, const IndexDef& key)
{
    if (primaryKey(table))
        throw Error(ErrorInfo{err::ErrorsInCommand,
                              QStringLiteral("テーブル '%1' には既に主キーが定義されています。").arg(table), kSource,
                              QStringLiteral("42P16"), packSqlState(QStringLiteral("42P16"))});
    s_->runDdl(keySql(tableShape(table), key, true));
}

// dropKey hands each candidate to the predicate and its false result becomes the error below. Both
// the primary mark and the folded name must match, so an ordinary index of that name is not taken
// for the key.
void PgDriver::dropPrimaryKey(const QString& table, const QString& keyName)
{
    const QString key = textfold::identifierFold(keyName);
    if (!dropKey(table, [&](const IndexEntry& ix) { return ix.primary && textfold::identifierFold(ix.def.name) == key; }))
        throw Error(err::ErrorsInCommand, QStringLiteral("テーブル '%1' に主キー '%2' はありません。").arg(table, keyName), kSource);
}

// The predicate looks at the name alone, so a primary key with this name matches too.
void PgDriver::dropIndex(const QString& table, const QString& indexName)
{
    const QString key = textfold::identifierFold(indexName);
    if (!dropKey(table, [&](const IndexEntry& ix) { return textfold::identifierFold(ix.def.name) == key; }))
        throw Error(err::ErrorsInCommand, QStringLiteral("テーブル '%1' にインデックス '%2' はありません。").arg(table, indexName), kSource);
}

// The definition has to bring its own PostgreSQL text; nothing is translated here apart from the
// table names, which withPhysicalNames replaces.
void PgDriver::createTrigger(const TriggerDef& trigger)
{
    if (trigger.postgresSql.trimmed().isEmpty())
        throw Error(err::ErrorsInCommand, QStringLiteral("トリガー '%1' には PostgreSQL の定義がありません。").arg(trigger.name), kSource);
    s_->runDdl(withPhysicalNames(trigger.postgresSql));
}

void PgDriver::dropTable(const QString& table)
{
    s_->runDdl(QStringLiteral("DROP TABLE %1").arg(qualified(table)), table);
}

// Gives the type without any width or range check of a domain. PostgreSQL has no one-byte integer,
// so TinyInt is a smallint here and domainOf supplies its range. Char and VarChar become unbounded
// text for the same reason, while NVarChar(20) is varchar(20), which counts characters.
QString PgDriver::baseTypeSql(const ColumnDef& c)
{
    switch (c.type) {
    case SqlType::Bit:
    case SqlType::TinyInt:
    case SqlType::SmallInt: return QStringLiteral("smallint");
    case SqlType::Int: return QStringLiteral("integer");
    case SqlType::BigInt: return QStringLiteral("bigint");
    case SqlType::Real: return QStringLiteral("real");
    case SqlType::Float: return QStringLiteral("double precision");
    case SqlType::Money: return QStringLiteral("numeric(19,4)");
    case SqlType::SmallMoney: return QStringLiteral("numeric(10,4)");
    case SqlType::Decimal:
        // A precision of 0 means none was declared and gives an unbounded numeric; precision 18
        // with scale 2 gives numeric(18,2).
        return c.precision > 0 ? QStringLiteral("numeric(%1,%2)").arg(c.precision).arg(c.scale) : QStringLiteral("numeric");
    case SqlType::Char:
    case SqlType::VarChar:
    case SqlType::Text: return QStringLiteral("text");
    case SqlType::NChar:
    case SqlType::NVarChar: return c.size > 0 ? QStringLiteral("varchar(%1)").arg(c.size) : QStringLiteral("text");
    case SqlType::DateTime: return QStringLiteral("timestamp(3)");
    case SqlType::SmallDateTime: return QStringLiteral("timestamp(0)");
    case SqlType::Binary:
    case SqlType::VarBinary:
    case SqlType::Image: return QStringLiteral("bytea");
    }
    return QStringLiteral("text");
}

// Names the domain that carries a column's check, or returns an empty string when the base type is
// enough. Char(20) and VarChar(20) share tev_w20; without a positive size there is no width to
// check and the column is plain text. createDomainSql must build exactly the names given here,
// since ensureDomains records these as existing.
QString PgDriver::domainOf(const ColumnDef& c)
{
    if ((c.type == SqlType::VarChar || c.type == SqlType::Char) && c.size > 0)
        return QStringLiteral("tev_w%1").arg(c.size);
    if (c.type == SqlType::TinyInt) return QStringLiteral("tev_tinyint");
    return {};
}

// Expects a column for which domainOf gave a name: whatever is not TinyInt is treated as a width.
// Passing either test is enough. At size 4, 'abcd' passes with its 4 octets, while '日本' takes 6
// octets in UTF-8, so tev_sjiswidth decides. NULL passes, because a CHECK fails only on false.
QString PgDriver::createDomainSql(const ColumnDef& c)
{
    if (c.type == SqlType::TinyInt)
        return QStringLiteral("CREATE DOMAIN public.tev_tinyint AS smallint CONSTRAINT tev_w_tinyint CHECK (VALUE BETWEEN 0 AND 255)");
    return QStringLiteral("CREATE DOMAIN public.tev_w%1 AS text CONSTRAINT tev_w%1 "
                          "CHECK (octet_length(VALUE) <= %1 OR public.tev_sjiswidth(VALUE) <= %1)")
        .arg(c.size);
}

// Creates the domains these columns need and the session does not know yet. s_->domains remembers
// the known names, so later calls with the same widths return without asking the server. It must
// run before any statement that uses typeSql for the same columns.
void PgDriver::ensureDomains(const std::vector<ColumnDef>& columns)
{
    // (each wanted domain with a column it types)
    std::vector<std::pair<QString, const ColumnDef*>> wanted;
    const auto isWanted = [&](const QString& d) {
        return std::any_of(wanted.begin(), wanted.end(), [&](const auto& w) { return w.first == d; });
    };
    for (const ColumnDef& c : columns)
        if (const QString d = domainOf(c); !d.isEmpty() && !s_->domains.contains(d) && !isWanted(d))
            wanted.emplace_back(d, &c);
    if (wanted.empty()) return;
    // The catalogue is read the first time a domain is missing from the set, and the flag keeps
    // later calls from reading it again. The backslash in the pattern makes the underscore
    // literal; unescaped, LIKE would match any character there.
    if (!std::exchange(s_->domainsRead, true)) {
        PGresult* r = s_->runCatalogue("tev_cat_domains",
                                       "SELECT t.typname FROM pg_type t WHERE t.typnamespace = 'public'::regnamespace "
                                       "AND t.typtype = 'd' AND t.typname LIKE 'tev\\_%'",
                                       {});
        for (int i = 0; i < PQntuples(r); ++i) s_->domains.insert(text(r, i, 0));
        PQclear(r);
        std::erase_if(wanted, [&](const auto& w) { return s_->domains.contains(w.first); });
        if (wanted.empty()) return;
    }
    // Each CREATE DOMAIN sits in its own block, so one that exists by now is passed over without
    // undoing the others. Another session may create the same domain at the same moment; that can
    // surface as unique_violation from the catalogue's index instead of duplicate_object.
    QString sql = QStringLiteral("DO $tevd$ BEGIN\n");
    for (const auto& w : wanted)
        sql += QStringLiteral("BEGIN %1; EXCEPTION WHEN duplicate_object OR unique_violation THEN NULL; END;\n").arg(createDomainSql(*w.second));
    sql += QStringLiteral("END $tevd$");
    if (!s_->inTx) {
        s_->simple(sql);
    } else {
        // Inside the caller's transaction the domains are made over a second connection, where
        // they commit at once. Made in the transaction, they would vanish with a rollback while
        // s_->domains still listed them, and later tables would name types that do not exist.
        PGconn* side = secondConnection(s_->c());
        PGresult* r = PQexec(side, sql.toUtf8().constData());
        const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
        ErrorInfo e;
        // The error is copied before the result and the connection it is read from are released;
        // the throw waits until both are freed.
        if (!ok) e = errorOf(r, side);
        PQclear(r);
        PQfinish(side);
        if (!ok) throw Error(e);
    }
    // Recorded after success alone, so a failed attempt is tried again by the next call.
    for (const auto& w : wanted) s_->domains.insert(w.first);
}

// A domain is written with its schema, so it is found whatever the search path. For a VarChar(20)
// that isTextType accepts, the result is public.tev_w20 COLLATE public.tev_ci.
QString PgDriver::typeSql(const ColumnDef& c)
{
    const QString domain = domainOf(c);
    QString t = domain.isEmpty() ? baseTypeSql(c) : QStringLiteral("public.") + domain;
    if (isTextType(c.type)) t += QStringLiteral(" COLLATE public.tev_ci");
    return t;
}

QString PgDriver::columnSql(const ColumnDef& c)
{
    checkIdentifier(c.name);
    QString s = quoteIdent(c.name);
    appendColumnType(s, c);
    return s;
}

// Appends everything that follows the column name, starting with the space. An identity column is
// NOT NULL whatever the definition says, and its defaultValue is skipped because PostgreSQL
// refuses a column with both. BY DEFAULT lets an INSERT supply its own value.
void PgDriver::appendColumnType(QString& s, const ColumnDef& c)
{
    s += QLatin1Char(' ');
    s += typeSql(c);
    if (c.identity)
        s += QStringLiteral(" GENERATED BY DEFAULT AS IDENTITY");
    if (!c.nullable || c.identity)
        s += QStringLiteral(" NOT NULL");
    if (c.defaultValue && !c.identity)
        s += QStringLiteral(" DEFAULT ") + literalOf(*c.defaultValue);
}

QString PgDriver::commentOnColumn(const QString& table, const ColumnDef& c) const
{
    QString sql;
    appendColumnNote(sql, qualified(table), quoteIdent(c.name), c);
    return sql;
}

// table and column must come in already quoted, as they are pasted in unchanged; the note text is
// quoted here.
void PgDriver::appendColumnNote(QString& sql, const QString& table, const QString& column, const ColumnDef& c)
{
    sql += QStringLiteral("COMMENT ON COLUMN ");
    sql += table;
    sql += QLatin1Char('.');
    sql += column;
    sql += QStringLiteral(" IS ");
    sql += quoteLiteral(columnNoteText(c));
    sql += QStringLiteral(";\n");
}

// Text columns are indexed through rtrim, so 'ab' and 'ab  ' count as the same key. A PRIMARY KEY
// constraint takes plain columns without a sort direction, so a primary key with a text column or
// a descending list becomes NOT NULL columns plus a unique index.
QString PgDriver::keySql(const TableDef& t, const IndexDef& ix, bool primary)
{
    QStringList parts;
    bool hasText = false;
    for (qsizetype i = 0; i < ix.columns.size(); ++i) {
        // A column the definition does not hold gives null here; its name is then used as given
        // and it is treated as not being text.
        const ColumnDef* c = t.column(ix.columns[i]);
        const QString name = c ? c->name : ix.columns[i];
        const bool textKey = c && isTextType(c->type);
        hasText = hasText || textKey;
        QString part = textKey ? QStringLiteral("rtrim(%1)").arg(quoteIdent(name)) : quoteIdent(name);
        // The descending list may be shorter than the column list; columns beyond its end are
        // ascending.
        if (i < ix.descending.size() && ix.descending[i]) part += QStringLiteral(" DESC");
        parts << part;
    }
    // Index names are unique within a schema, not a table, so the table name goes into the hash.
    // The separator keeps pairs such as "a" + "bc" and "ab" + "c" apart.
    const QString physical = QStringLiteral("tev_ix_") + shortHash(t.name + QChar(0x1F) + ix.name);
    QString sql;
    if (primary && !hasText && ix.descending.isEmpty()) {
        sql = QStringLiteral("ALTER TABLE %1 ADD CONSTRAINT %2 PRIMARY KEY (%3);\n")
                  .arg(qualified(t.name), quoteIdent(physical), parts.join(QStringLiteral(", ")));
    } else {
        // A unique index by itself admits rows with NULL, which a primary key must not.
        if (primary)
            for (const QString& c : ix.columns) {
                const ColumnDef* d = t.column(c);
                sql += QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 SET NOT NULL;\n").arg(qualified(t.name), quoteIdent(d ? d->name : c));
            }
        sql += QStringLiteral("CREATE %1INDEX %2 ON %3 (%4);\n")
                   .arg(primary || ix.unique ? QStringLiteral("UNIQUE ") : QString(), quoteIdent(physical), qualified(t.name),
                        parts.join(QStringLiteral(", ")));
    }
    // The hashed name tells nothing, so the note keeps the declared name and whether the key is
    // primary. It works for the constraint as well, whose index bears the constraint's name.
    sql += QStringLiteral("COMMENT ON INDEX %1.%2 IS %3;\n")
               .arg(quoteIdent(s_->schema), quoteIdent(physical), quoteLiteral(indexNoteText(ix.name, primary)));
    return sql;
}

// Moves the contents of another listed database into this session's own, which must be empty, by
// renaming the other's schema to this one's name. All steps share one transaction, so a failure
// leaves both databases as they were. Returns false when no other database of that name is listed.
bool PgDriver::takeOverDatabase(const QString& database)
{
    if (s_->inTx)
        throw Error(err::OperationNotAllowed, QStringLiteral("トランザクションの実行中は複写できません。"), kSource);
    const QString own = s_->schema;
    try {
        s_->beginUnderSetupLock();
        // DELETE with RETURNING unlists the source and yields its schema in one statement. The
        // schema_name condition keeps a database from taking over itself.
        const QString from = firstValue(s_->run(QStringLiteral("DELETE FROM public.tev_databases WHERE name = $1 AND schema_name <> $2 "
                                                               "RETURNING schema_name"),
                                                {textfold::identifierFold(database), own}, true));
        if (from.isNull()) {
            s_->simple("ROLLBACK");
            return false;
        }
        // Counts relations and functions. Anything else in the schema still stops the DROP SCHEMA
        // below, which has no CASCADE.
        const QString objects = firstValue(s_->run(QStringLiteral("SELECT (SELECT count(*) FROM pg_class WHERE relnamespace = $1::regnamespace) "
                                                                  "+ (SELECT count(*) FROM pg_proc WHERE pronamespace = $1::regnamespace)"),
                                                   {own}));
        if (objects != QLatin1String("0"))
            throw Error(err::ErrorsInCommand, QStringLiteral("データベース '%1' は空ではありません。").arg(s_->database), kSource);
        // The empty schema must go first, as its name is needed for the rename.
        s_->simple(QStringLiteral("DROP SCHEMA %1; ALTER SCHEMA %2 RENAME TO %1; %3")
                       .arg(quoteIdent(own), quoteIdent(from), s_->schemaVersionStep()));
        // A function's own search_path setting is stored as text and does not follow the rename,
        // so it would still name the source schema. FROM CURRENT replaces it with the value in
        // force in this session.
        PGresult* r = s_->run(QStringLiteral("SELECT p.oid::regprocedure::text FROM pg_proc p WHERE p.pronamespace = $1::regnamespace "
                                             "AND EXISTS (SELECT 1 FROM unnest(p.proconfig) c WHERE c LIKE 'search\\_path=%') ORDER BY 1"),
                              {own});
        QString alter;
        for (int i = 0; i < PQntuples(r); ++i)
            alter += QStringLiteral("ALTER FUNCTION %1 SET search_path FROM CURRENT;\n").arg(text(r, i, 0));
        PQclear(r);
        if (!alter.isEmpty())
            s_->simple(alter);
        // Notes that begin with a brace are read as JSON. Each declared name found is passed to
        // physicalName for the call's effect; its result is not used.
        r = s_->run(QStringLiteral("SELECT d.description FROM pg_description d JOIN pg_class c ON c.oid = d.objoid "
                                   "AND d.classoid = 'pg_class'::regclass WHERE c.relnamespace = $1::regnamespace "
                                   "AND d.description LIKE '{%'"),
                    {own});
        for (int i = 0; i < PQntuples(r); ++i) {
            const QString declared = QJsonDocument::fromJson(text(r, i, 0).toUtf8()).object().value(QLatin1String("name")).toString();
            if (!declared.isEmpty())
                physicalName(declared);
        }
        PQclear(r);
        s_->simple("COMMIT");
    } catch (...) {
        // Sent with PQexec directly, which throws nothing, so the exception being handled is the
        // one that reaches the caller.
        PQclear(PQexec(s_->conn, "ROLLBACK"));
        s_->versionHeld = false;
        throw;
    }
    s_->versionHeld = false;
    // What was cached described the schema just dropped. The set of domains can stay, since they
    // live in public.
    s_->tables.clear();
    s_->identities.clear();
    return true;
}

} // namespace platform::db::pg

namespace platform::db {

using namespace pg;

// The text names the tev_ domains as column types but does not create them, so they must exist
// where it is run.
QString pgCreateTablesText(const DatabaseDef& def, const QString& schema)
{
    // A driver over a session without a connection: making the text asks nothing.
    auto s = std::make_shared<Session>();
    s->schema = schema;
    PgDriver d(s);
    QString sql;
    for (const TableDef& t : def.tables)
        sql += d.createTableSql(t);
    return sql;
}

namespace {

// `step` in one transaction of a server session, under the setup lock the
// server-level operations take; rolled back when it throws.
template <class Step>
void underSetupLock(const ConnectionSettings& settings, Step&& step)
{
    // Opened outside the try: if this fails there is no transaction to roll back.
    auto s = serverSession(settings);
    try {
        s->beginUnderSetupLock();
        step(*s);
        s->simple("COMMIT");
    } catch (...) {
        PQclear(PQexec(s->conn, "ROLLBACK"));
        throw;
    }
}

// Refuses a database name the server lists already.
void requireFreeName(Session& s, const QString& database)
{
    if (!schemaOf(s, database).isNull())
        throw Error(ErrorInfo{err::ErrorsInCommand,
                              QStringLiteral("データベース '%1' は既に存在します。別のデータベース名を指定してください。").arg(database),
                              kSource, QStringLiteral("42P04"), packSqlState(QStringLiteral("42P04"))});
}

// A database the server does not list: `what` cannot be done to it.
Error missingDatabase(const QString& database, const QString& what)
{
    return Error(ErrorInfo{err::ErrorsInCommand, QStringLiteral("データベース '%1' は存在しないため、%2。").arg(database, what), kSource,
                           QStringLiteral("3D000"), packSqlState(QStringLiteral("3D000"))});
}

} // namespace

// A database here is a schema plus a row in tev_databases, made together or not at all.
void pgCreateDatabase(const ConnectionSettings& settings)
{
    if (settings.database.trimmed().isEmpty())
        throw Error(err::ErrorsInCommand, QStringLiteral("データベース名がありません。"), kSource);
    underSetupLock(settings, [&](Session& s) {
        requireFreeName(s, settings.database);
        // The schema name comes from a sequence, not from the database name: the value 17 gives
        // d17. A rolled-back creation leaves a gap in the numbers, which does no harm.
        const QString schema = QStringLiteral("d") + firstValue(s.run(QStringLiteral("SELECT nextval('public.tev_schema_seq')")));
        s.simple(QStringLiteral("CREATE SCHEMA %1").arg(quoteIdent(schema)));
        // The folded name is the one looked up; the display name keeps the caller's spelling.
        PQclear(s.run(QStringLiteral("INSERT INTO public.tev_databases (name, display_name, schema_name) VALUES ($1, $2, $3)"),
                      {textfold::identifierFold(settings.database), settings.database, schema}));
    });
}

// Schema and row go in one transaction, so a failed drop leaves the database listed and whole.
// CASCADE removes whatever the schema holds.
void pgDropDatabase(const ConnectionSettings& settings)
{
    underSetupLock(settings, [&](Session& s) {
        const QString schema = schemaOf(s, settings.database);
        if (schema.isNull())
            throw missingDatabase(settings.database, QStringLiteral("削除できません"));
        s.simple(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(quoteIdent(schema)));
        PQclear(s.run(QStringLiteral("DELETE FROM public.tev_databases WHERE schema_name = $1"), {schema}));
    });
}

void pgRenameDatabase(const ConnectionSettings& from, const QString& to)
{
    if (to.trimmed().isEmpty())
        throw Error(err::ErrorsInCommand, QStringLiteral("データベース名がありません。"), kSource);
    underSetupLock(from, [&](Session& s) {
        requireFreeName(s, to);
        // Only the name row changes: the schema keeps its name, so what it
        // holds (functions made with their search path among them) and the
        // sessions open on it stay as they are.
        const QString schema = firstValue(s.run(QStringLiteral("UPDATE public.tev_databases SET name = $1, display_name = $2 "
                                                               "WHERE name = $3 RETURNING schema_name"),
                                                {textfold::identifierFold(to), to, textfold::identifierFold(from.database)}, true));
        // No row came back, so nothing was renamed; the throw makes underSetupLock roll back.
        if (schema.isNull())
            throw missingDatabase(from.database, QStringLiteral("名前を変更できません"));
    });
}

// Asked without the setup lock, so the answer may have changed by the time a caller acts on it;
// pgCreateDatabase checks again under the lock.
bool pgDatabaseExists(const ConnectionSettings& settings)
{
    auto s = serverSession(settings);
    return !schemaOf(*s, settings.database).isNull();
}

} // namespace platform::db
