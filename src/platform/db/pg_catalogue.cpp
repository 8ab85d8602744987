// The PostgreSQL backend: the catalogue (tables, columns, keys, procedures),
// the notes this layer keeps in it and the catalogue shared by the
// process's sessions.
#include "platform/db/pg_driver_p.h"

namespace platform::db::pg {

ColumnNote parseColumnNote(const QString& comment)
{
    ColumnNote n;
    if (comment.isEmpty()) return n;
    const QJsonObject o = QJsonDocument::fromJson(comment.toUtf8()).object();
    n.type = o.value(QLatin1String("type")).toString();
    n.defaultName = o.value(QLatin1String("default")).toString();
    n.name = o.value(QLatin1String("name")).toString();
    return n;
}

QString columnNoteText(const ColumnDef& c)
{
    // Most columns note their type alone, a name of letters, digits,
    // brackets and commas: its JSON written directly, as toJson writes it.
    const QString type = sqlTypeName(c.type, c.size, c.precision, c.scale);
    if (c.defaultName.isEmpty() && physicalName(c.name) == c.name &&
        std::all_of(type.begin(), type.end(), [](QChar ch) {
            return ch.unicode() < 0x80 && (ch.isLetterOrNumber() || ch == u'(' || ch == u')' || ch == u',' || ch == u' ');
        }))
        return QStringLiteral("{\"type\":\"") + type + QStringLiteral("\"}");
    QJsonObject o;
    o.insert(QLatin1String("type"), type);
    if (!c.defaultName.isEmpty())
        o.insert(QLatin1String("default"), c.defaultName);
    if (physicalName(c.name) != c.name)
        o.insert(QLatin1String("name"), c.name);
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

// The comment of a table with a long name: its declared name.
QString tableNoteText(const QString& name)
{
    QJsonObject o;
    o.insert(QLatin1String("name"), name);
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

// The name a catalogue row stands for: the declared name of a comment, else the stored one.
QString nameFromNote(const QString& stored, const QString& comment)
{
    if (comment.isEmpty() || !comment.startsWith(QLatin1Char('{'))) return stored;
    const QString declared = QJsonDocument::fromJson(comment.toUtf8()).object().value(QLatin1String("name")).toString();
    if (declared.isEmpty() || physicalName(declared) != stored) return stored;
    return declared;
}

QString indexNoteText(const QString& name, bool primary)
{
    QJsonObject o;
    o.insert(QLatin1String("name"), name);
    if (primary) o.insert(QLatin1String("primary"), true);
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

// Column info from the catalogue row (type OID, typmod, not null, comment).
ColumnInfo columnFromCatalogue(const QString& name, Oid oid, int mod, bool notNull, const QString& comment)
{
    ColumnInfo c;
    c.name = nameFromNote(name, comment);
    typeFromOid(oid, mod, c);
    const ColumnNote note = parseColumnNote(comment);
    SqlType t;
    int size, precision, scale;
    if (!note.type.isEmpty() && parseSqlTypeName(note.type, t, size, precision, scale)) {
        c.type = t;
        c.size = size;
        c.precision = precision;
        c.scale = scale;
    }
    c.nullable = !notNull;
    return c;
}

class PgSharedCatalogues {
public:
    // The catalogue of database `key` at `version`: a new one when what is
    // kept is older; null when a session already keeps a newer one (this
    // session's reading is from before a change another one has seen).
    std::shared_ptr<PgSharedCatalogue> at(const QString& key, long long version)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto& kept = byDatabase_[key];
        if (kept && kept->version > version) return nullptr;
        if (!kept || kept->version < version) {
            kept = std::make_shared<PgSharedCatalogue>();
            kept->version = version;
        }
        kept->lastUse = ++uses_;
        // Databases no longer asked about (a test's dropped ones) go.
        while (byDatabase_.size() > kMaxDatabases) {
            auto oldest = byDatabase_.begin();
            for (auto it = byDatabase_.begin(); it != byDatabase_.end(); ++it)
                if (it->second->lastUse < oldest->second->lastUse) oldest = it;
            byDatabase_.erase(oldest);
        }
        return kept;
    }

    // `read()` once per version: the kept answer when there is one, else
    // what read() gives, kept for the sessions after.
    template <class T, class Read>
    T get(PgSharedCatalogue& c, std::optional<T> PgSharedCatalogue::*slot, Read read)
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (auto& v = c.*slot) return *v;
        }
        T v = read();
        std::lock_guard<std::mutex> lock(mutex_);
        c.*slot = v;
        return v;
    }
    template <class T, class Read>
    T get(PgSharedCatalogue& c, QHash<QString, T> PgSharedCatalogue::*map, const QString& table, Read read)
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            auto it = (c.*map).constFind(table);
            if (it != (c.*map).constEnd()) return *it;
        }
        T v = read();
        std::lock_guard<std::mutex> lock(mutex_);
        (c.*map).insert(table, v);
        return v;
    }

    // The kept answer, when there is one; nothing is read or kept.
    template <class T>
    std::optional<T> find(PgSharedCatalogue& c, std::optional<T> PgSharedCatalogue::*slot)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return c.*slot;
    }
    template <class T>
    std::optional<T> find(PgSharedCatalogue& c, QHash<QString, T> PgSharedCatalogue::*map, const QString& table)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = (c.*map).constFind(table);
        if (it == (c.*map).constEnd()) return std::nullopt;
        return *it;
    }

    // Whether every relation's columns are to be read at once now: once per
    // catalogue, at its sixteenth column question. Reading them all costs
    // about what a dozen tables' lists cost one by one: a schema being built
    // (its version moves on between tables) or a task that asks about a few
    // tables reads table by table; an open or a check of a whole database
    // asks about a hundred tables at one version.
    bool claimEveryColumn(PgSharedCatalogue& c)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (c.everyColumnRead || ++c.tablesColumnsRead < 16) return false;
        c.everyColumnRead = true;
        return true;
    }
    // Keeps the column lists read at once, where no list is kept yet.
    void keepColumns(PgSharedCatalogue& c, const QHash<QString, std::vector<ColumnInfo>>& lists)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto it = lists.constBegin(); it != lists.constEnd(); ++it)
            if (!c.columns.contains(it.key())) c.columns.insert(it.key(), it.value());
    }

private:
    static constexpr size_t kMaxDatabases = 16;
    std::mutex mutex_;
    std::unordered_map<QString, std::shared_ptr<PgSharedCatalogue>> byDatabase_;
    quint64 uses_ = 0;
};

PgSharedCatalogues& sharedCatalogues()
{
    static PgSharedCatalogues c;
    return c;
}

QStringList PgDriver::tables()
{
    if (s_->schemaChangedInTx) {
        // The tables committed at the schema version now, as other
        // sessions read them, with the transaction's own creations and
        // drops laid over, in the catalogue's order (stored names'
        // bytes).
        if (!s_->otherChangeInTx)
            if (const auto shared = sharedCatalogue(true))
                if (auto kept = sharedCatalogues().find(*shared, &PgSharedCatalogue::tables)) {
                    QStringList out = std::move(*kept);
                    out.removeIf([&](const QString& t) { return s_->tablesChangedInTx.contains(textfold::identifierFold(t)); });
                    const auto before = [](const QString& a, const QString& b) {
                        return physicalName(a).toUtf8() < physicalName(b).toUtf8();
                    };
                    for (const auto& [name, exists] : std::as_const(s_->tablesChangedInTx))
                        if (exists)
                            out.insert(std::lower_bound(out.begin(), out.end(), name, before), name);
                    return out;
                }
        return tablesIn(s_->schema);
    }
    const auto shared = sharedCatalogue();
    if (!shared) return tablesIn(s_->schema);
    return sharedCatalogues().get(*shared, &PgSharedCatalogue::tables, [&] { return tablesIn(s_->schema); });
}

std::vector<ColumnInfo> PgDriver::columns(const QString& table)
{
    if (s_->schemaChangedInTx) {
        // A table the transaction's own changes did not touch has the
        // columns committed at the schema version now: what other
        // sessions read of them serves (a save creating and dropping
        // its work tables asks about its own table again after each),
        // and nothing this transaction reads is kept for them.
        if (!s_->otherChangeInTx && !s_->tablesChangedInTx.contains(textfold::identifierFold(table)))
            if (const auto shared = sharedCatalogue(true))
                if (auto kept = sharedCatalogues().find(*shared, &PgSharedCatalogue::columns, table))
                    return std::move(*kept);
        return columnsIn(s_->schema, table);
    }
    const auto shared = sharedCatalogue();
    if (!shared) return columnsIn(s_->schema, table);
    return sharedCatalogues().get(*shared, &PgSharedCatalogue::columns, table, [&] {
        // A database's tables are asked about one after another (an
        // open, an upgrade check, a calculation's copies): one query
        // reads them all, where each table's own costs a round trip and
        // a plan.
        if (sharedCatalogues().claimEveryColumn(*shared)) {
            const auto lists = columnsOfEveryRelation(s_->schema);
            sharedCatalogues().keepColumns(*shared, lists);
            const auto it = lists.constFind(table);
            if (it != lists.constEnd()) return *it;
        }
        return columnsIn(s_->schema, table);
    });
}

QStringList PgDriver::tablesOf(const QString& database)
{
    if (database.isEmpty()) return tables();
    const QString schema = schemaOf(*s_, database);
    return schema.isNull() ? QStringList() : tablesIn(schema);
}

std::vector<ColumnInfo> PgDriver::columnsOf(const QString& database, const QString& table)
{
    if (database.isEmpty()) return columns(table);
    const QString schema = schemaOf(*s_, database);
    return schema.isNull() ? std::vector<ColumnInfo>() : columnsIn(schema, table);
}

std::optional<IndexDef> PgDriver::primaryKey(const QString& table)
{
    for (auto& ix : keptIndexList(table))
        if (ix.primary) return ix.def;
    return std::nullopt;
}

std::vector<IndexDef> PgDriver::indexes(const QString& table)
{
    std::vector<IndexDef> out;
    for (auto& ix : keptIndexList(table))
        out.push_back(ix.def);
    return out;
}

QStringList PgDriver::objectNames()
{
    // Keys and indexes under their declared names (kept in the index's
    // note when the stored name had to differ), then the triggers.
    // Prepared, the schema found by its quoted name and the notes
    // joined in (no namespace join to plan, no description query a row).
    PGresult* r = s_->runCatalogue("tev_cat_objects",
                                   "SELECT ic.relname, d.description FROM pg_class c "
                                   "JOIN pg_index i ON i.indrelid = c.oid JOIN pg_class ic ON ic.oid = i.indexrelid "
                                   "LEFT JOIN pg_description d ON d.objoid = i.indexrelid "
                                   "AND d.classoid = 'pg_class'::regclass AND d.objsubid = 0 "
                                   "WHERE c.relnamespace = to_regnamespace(quote_ident($1::text))::oid "
                                   "AND c.relkind IN ('r', 'p') AND NOT ($1::text = 'public' AND c.relname = 'tev_databases') "
                                   "UNION ALL SELECT t.tgname, NULL FROM pg_class c JOIN pg_trigger t ON t.tgrelid = c.oid "
                                   "WHERE c.relnamespace = to_regnamespace(quote_ident($1::text))::oid AND NOT t.tgisinternal "
                                   "AND NOT ($1::text = 'public' AND c.relname = 'tev_databases')",
                                   {s_->schema});
    QStringList out;
    for (int i = 0; i < PQntuples(r); ++i) {
        const QString physical = text(r, i, 0);
        const QJsonObject note = QJsonDocument::fromJson(text(r, i, 1).toUtf8()).object();
        out << note.value(QLatin1String("name")).toString(physical);
    }
    PQclear(r);
    return out;
}

QStringList PgDriver::triggers(const QString& table)
{
    // Prepared, and the table found by its quoted name: asked of every
    // table a schema check goes through.
    PGresult* r = s_->runCatalogue("tev_cat_triggers",
                                   "SELECT t.tgname FROM pg_trigger t "
                                   "WHERE t.tgrelid = to_regclass(format('%I.%I', $1::text, $2::text)) "
                                   "AND NOT t.tgisinternal ORDER BY 1",
                                   {s_->schema, physicalName(table)});
    QStringList out;
    for (int i = 0; i < PQntuples(r); ++i) out << text(r, i, 0);
    PQclear(r);
    return out;
}

std::optional<int> PgDriver::fillFactor(const QString& table)
{
    // Prepared, the table found by its quoted name.
    PGresult* r = s_->runCatalogue("tev_cat_fillfactor",
                                   "SELECT o.option_value FROM pg_class c "
                                   "CROSS JOIN LATERAL pg_options_to_table(c.reloptions) o "
                                   "WHERE c.oid = to_regclass(format('%I.%I', $1::text, $2::text)) "
                                   "AND o.option_name = 'fillfactor'",
                                   {s_->schema, physicalName(table)});
    std::optional<int> out;
    if (PQntuples(r) > 0)
        out = text(r, 0, 0).toInt();
    PQclear(r);
    return out;
}

QStringList PgDriver::procedureNames()
{
    // The schemas found by their quoted names, each once (a list of
    // them is built again for every row): no namespace join to plan.
    PGresult* r = s_->runCatalogue("tev_cat_procedures",
                                   "SELECT p.proname FROM pg_proc p "
                                   "WHERE (p.pronamespace = (SELECT to_regnamespace(quote_ident($1::text))::oid) "
                                   "OR p.pronamespace = (SELECT 'public'::regnamespace::oid)) "
                                   "AND p.proname NOT LIKE 'tev\\_%'",
                                   {s_->schema});
    QStringList out;
    for (int i = 0; i < PQntuples(r); ++i) out << text(r, i, 0);
    PQclear(r);
    return out;
}

std::shared_ptr<PgSharedCatalogue> PgDriver::sharedCatalogue(bool besideOwnChanges)
{
    if (s_->schemaChangedInTx && !besideOwnChanges) return nullptr;
    const std::optional<long long> now = schemaVersion();
    if (!now) return nullptr;
    const QString key = QStringLiteral("%1\x1f%2\x1f%3\x1f%4\x1f%5")
                            .arg(QString::fromUtf8(PQhost(s_->c())), QString::fromUtf8(PQport(s_->c())),
                                 QString::fromUtf8(PQdb(s_->c())), serverStart_, s_->schema);
    return sharedCatalogues().at(key, *now);
}

std::vector<PgDriver::IndexEntry> PgDriver::keptIndexList(const QString& table)
{
    const auto shared = sharedCatalogue();
    if (!shared) return indexList(table);
    return sharedCatalogues().get(*shared, &PgSharedCatalogue::indexLists, table, [&] { return indexList(table); });
}

TableDef PgDriver::tableShape(const QString& table)
{
    TableDef t;
    t.name = table;
    for (const auto& c : columns(table)) {
        ColumnDef d;
        d.name = c.name;
        d.type = c.type;
        t.columns.push_back(d);
    }
    return t;
}

QStringList PgDriver::tablesIn(const QString& schema)
{
    PGresult* r = s_->runCatalogue("tev_cat_tables",
                                   "SELECT c.relname, d.description FROM pg_class c "
                                   "LEFT JOIN pg_description d ON d.objoid = c.oid AND d.classoid = 'pg_class'::regclass "
                                   "AND d.objsubid = 0 "
                                   "WHERE c.relnamespace = to_regnamespace(quote_ident($1::text))::oid "
                                   "AND c.relkind IN ('r', 'p') ORDER BY 1",
                                   {schema});
    QStringList out;
    for (int i = 0; i < PQntuples(r); ++i) out << nameFromNote(text(r, i, 0), text(r, i, 1));
    PQclear(r);
    if (schema == QLatin1String("public")) out.removeAll(QStringLiteral("tev_databases"));
    return out;
}

std::vector<ColumnInfo> PgDriver::columnsIn(const QString& schema, const QString& table)
{
    // The relation found by its quoted name (one lookup, no join of the
    // class and namespace catalogues to plan).
    PGresult* r = s_->runCatalogue("tev_cat_columns",
                                   "SELECT a.attname, " TEV_PG_BASE_TYPE_OF_ATTRIBUTE ", a.attnotnull, d.description "
                                   "FROM pg_attribute a JOIN pg_type ty ON ty.oid = a.atttypid "
                                   "LEFT JOIN pg_description d ON d.objoid = a.attrelid AND d.classoid = 'pg_class'::regclass "
                                   "AND d.objsubid = a.attnum "
                                   "WHERE a.attrelid = to_regclass(format('%I.%I', $1::text, $2::text)) AND a.attnum > 0 "
                                   "AND NOT a.attisdropped ORDER BY a.attnum",
                                   {schema, physicalName(table)});
    std::vector<ColumnInfo> out;
    for (int i = 0; i < PQntuples(r); ++i) {
        ColumnInfo c = columnFromCatalogue(text(r, i, 0), text(r, i, 1).toUInt(), text(r, i, 2).toInt(),
                                           text(r, i, 3) == QLatin1String("t"), text(r, i, 4));
        c.table = table;
        out.push_back(c);
    }
    PQclear(r);
    return out;
}

QHash<QString, std::vector<ColumnInfo>> PgDriver::columnsOfEveryRelation(const QString& schema)
{
    PGresult* r = s_->runCatalogue("tev_cat_all_columns",
                                   "SELECT c.relname, cd.description, a.attnum, a.attname, " TEV_PG_BASE_TYPE_OF_ATTRIBUTE ", "
                                   "a.attnotnull, d.description FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                                   "JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped "
                                   "JOIN pg_type ty ON ty.oid = a.atttypid "
                                   "LEFT JOIN pg_description d ON d.objoid = c.oid AND d.classoid = 'pg_class'::regclass "
                                   "AND d.objsubid = a.attnum "
                                   "LEFT JOIN pg_description cd ON cd.objoid = c.oid AND cd.classoid = 'pg_class'::regclass "
                                   "AND cd.objsubid = 0 "
                                   "WHERE n.nspname = $1 AND c.relkind IN ('r', 'p', 'v', 'm', 'f')",
                                   {schema});
    // By stored name: the declared name, and the columns by number.
    QHash<QString, std::pair<QString, std::vector<std::pair<int, ColumnInfo>>>> byRelation;
    for (int i = 0; i < PQntuples(r); ++i) {
        auto& [name, cols] = byRelation[text(r, i, 0)];
        if (cols.empty()) name = nameFromNote(text(r, i, 0), text(r, i, 1));
        ColumnInfo c = columnFromCatalogue(text(r, i, 3), text(r, i, 4).toUInt(), text(r, i, 5).toInt(),
                                           text(r, i, 6) == QLatin1String("t"), text(r, i, 7));
        c.table = name;
        cols.emplace_back(text(r, i, 2).toInt(), std::move(c));
    }
    PQclear(r);
    QHash<QString, std::vector<ColumnInfo>> out;
    for (auto& relation : byRelation) {
        auto& [name, cols] = relation;
        std::sort(cols.begin(), cols.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
        std::vector<ColumnInfo>& list = out[name];
        list.reserve(cols.size());
        for (auto& numbered : cols) list.push_back(std::move(numbered.second));
    }
    return out;
}

std::vector<PgDriver::IndexEntry> PgDriver::indexList(const QString& table)
{
    // The table is found first (by its quoted name) and its constraints
    // through their table's index: a plan that reads every constraint of
    // the database for each index column costs milliseconds a table. The
    // notes joined in (the description function is a query of its own
    // for every row).
    // Prepared, as a question asked of table after table.
    PGresult* r = s_->runCatalogue(
        "tev_cat_indexes",
        "SELECT ic.relname, d.description, i.indisprimary, i.indisunique, "
        "k, pg_get_indexdef(i.indexrelid, k, false), (i.indoption[k - 1] & 1) = 1, "
        "i.indexrelid IN (SELECT x.conindid FROM pg_constraint x WHERE x.conrelid = i.indrelid) "
        "FROM pg_index i JOIN pg_class ic ON ic.oid = i.indexrelid "
        "LEFT JOIN pg_description d ON d.objoid = i.indexrelid AND d.classoid = 'pg_class'::regclass "
        "AND d.objsubid = 0 "
        "CROSS JOIN LATERAL generate_series(1, i.indnkeyatts) k "
        "WHERE i.indrelid = to_regclass(format('%I.%I', $1::text, $2::text)) ORDER BY ic.relname, k",
        {s_->schema, physicalName(table)});
    std::vector<IndexEntry> out;
    for (int i = 0; i < PQntuples(r); ++i) {
        const QString physical = text(r, i, 0);
        if (out.empty() || out.back().physical != physical) {
            IndexEntry e;
            e.physical = physical;
            const QJsonObject note = QJsonDocument::fromJson(text(r, i, 1).toUtf8()).object();
            e.def.name = note.value(QLatin1String("name")).toString(physical);
            e.primary = text(r, i, 2) == QLatin1String("t") || note.value(QLatin1String("primary")).toBool();
            e.def.unique = text(r, i, 3) == QLatin1String("t");
            e.constraint = text(r, i, 7) == QLatin1String("t");
            out.push_back(e);
        }
        QString col = text(r, i, 5);
        if (col.startsWith(QLatin1String("rtrim(")) && col.endsWith(QLatin1Char(')')))
            col = col.mid(6, col.size() - 7);
        // A column of a width's domain, given to rtrim as its text.
        if (col.startsWith(QLatin1Char('(')) && col.endsWith(QLatin1String(")::text")))
            col = col.mid(1, col.size() - 8);
        out.back().def.columns << declaredName(unquoteIdent(col));
        out.back().def.descending << (text(r, i, 6) == QLatin1String("t"));
    }
    PQclear(r);
    for (auto& e : out)
        if (!e.def.descending.contains(true)) e.def.descending.clear();
    return out;
}

QString PgDriver::defaultNameOf(const QString& table, const QString& column)
{
    for (const auto& c : defaultConstraints(table))
        if (c.second == column) return c.first;
    return {};
}

std::vector<std::pair<QString, QString>> PgDriver::defaultConstraints(const QString& table)
{
    PGresult* r = s_->run(QStringLiteral("SELECT a.attname, col_description(c.oid, a.attnum) FROM pg_class c "
                                         "JOIN pg_namespace n ON n.oid = c.relnamespace "
                                         "JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped "
                                         "WHERE n.nspname = $1 AND c.relname = $2 ORDER BY a.attnum"),
                          {s_->schema, physicalName(table)});
    std::vector<std::pair<QString, QString>> out;
    for (int i = 0; i < PQntuples(r); ++i) {
        const ColumnNote note = parseColumnNote(text(r, i, 1));
        if (!note.defaultName.isEmpty()) out.emplace_back(note.defaultName, nameFromNote(text(r, i, 0), text(r, i, 1)));
    }
    PQclear(r);
    return out;
}

std::optional<std::pair<QString, QString>> PgDriver::findProcedure(const QString& name)
{
    QString bare = name;
    const int semi = bare.indexOf(QLatin1Char(';'));
    if (semi >= 0) bare = bare.left(semi); // "name;1" as procedures were numbered
    bare = unquoteIdent(bare.section(QLatin1Char('.'), -1));
    if (bare.startsWith(QLatin1Char('[')) && bare.endsWith(QLatin1Char(']'))) bare = bare.mid(1, bare.size() - 2);
    const QString key = textfold::identifierFold(bare);
    // The own schema's functions come first and are kept by the schema
    // version; those of public (the server database's, which has no
    // version) are read at every question that the own ones do not answer.
    if (const auto shared = sharedCatalogue()) {
        const QStringList own =
            sharedCatalogues().get(*shared, &PgSharedCatalogue::functions, [&] { return functionsIn(s_->schema); });
        for (const QString& f : own)
            if (textfold::identifierFold(f) == key) return std::make_pair(s_->schema, f);
    } else if (s_->schema != QLatin1String("public")) {
        for (const QString& f : functionsIn(s_->schema))
            if (textfold::identifierFold(f) == key) return std::make_pair(s_->schema, f);
    }
    for (const QString& f : functionsIn(QStringLiteral("public")))
        if (textfold::identifierFold(f) == key) return std::make_pair(QStringLiteral("public"), f);
    return std::nullopt;
}

QStringList PgDriver::functionsIn(const QString& schema)
{
    PGresult* r = s_->runCatalogue("tev_cat_functions",
                                   "SELECT p.proname FROM pg_proc p "
                                   "WHERE p.pronamespace = to_regnamespace(quote_ident($1::text))::oid "
                                   "AND p.proname NOT LIKE 'tev\\_%'",
                                   {schema});
    QStringList out;
    for (int i = 0; i < PQntuples(r); ++i) out << text(r, i, 0);
    PQclear(r);
    return out;
}

} // namespace platform::db::pg
