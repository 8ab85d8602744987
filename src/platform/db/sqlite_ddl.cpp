// The SQLite backend: changes of the schema (tables, columns, keys,
// indexes), by rebuilding a table where SQLite cannot alter it.
#include "platform/db/sqlite_driver_p.h"

namespace platform::db::sqlite {

// Skips a quoted part starting at i; returns the index after it.
qsizetype skipQuoted(const QString& s, qsizetype i)
{
    const QChar open = s.at(i);
    const QChar close = open == QLatin1Char('[') ? QLatin1Char(']') : open;
    for (++i; i < s.size(); ++i) {
        if (s.at(i) == close) {
            if (close != QLatin1Char(']') && i + 1 < s.size() && s.at(i + 1) == close) {
                ++i;
                continue;
            }
            return i + 1;
        }
    }
    return i;
}

bool isQuote(QChar c)
{
    return c == QLatin1Char('"') || c == QLatin1Char('\'') || c == QLatin1Char('[') || c == QLatin1Char('`');
}

QString unquoteIdent(QString s)
{
    s = s.trimmed();
    if (s.size() >= 2 && (s.front() == QLatin1Char('"') || s.front() == QLatin1Char('['))) {
        const QChar q = s.front();
        // Drops the outer pair, then halves doubled quotes: "a""b" becomes a"b, and [a] becomes a.
        // A bare name comes back merely trimmed.
        s = s.mid(1, s.size() - 2);
        if (q == QLatin1Char('"'))
            s.replace(QLatin1String("\"\""), QLatin1String("\""));
    }
    return s;
}

// First token of a clause (a column name, or CONSTRAINT / PRIMARY ...).
QString firstToken(const QString& clause, qsizetype* end = nullptr)
{
    qsizetype i = 0;
    while (i < clause.size() && clause.at(i).isSpace())
        ++i;
    // A quoted token keeps its quotes in the result, so splitCreateTable can tell a column named
    // "CHECK" from the keyword. A bare token also ends at a parenthesis, so CHECK(x > 0) yields
    // CHECK.
    qsizetype j = i;
    if (j < clause.size() && isQuote(clause.at(j)))
        j = skipQuoted(clause, j);
    else
        while (j < clause.size() && !clause.at(j).isSpace() && clause.at(j) != QLatin1Char('('))
            ++j;
    if (end)
        *end = j;
    return clause.mid(i, j - i);
}

// Cuts the bracketed list of a CREATE TABLE statement at its top-level commas. The list "a" int,
// "b" decimal(9,2), PRIMARY KEY ("a") gives three clauses: the comma inside (9,2) is met at depth
// 1 and does not split. A table-level constraint gets an empty column, which the callers use to
// tell it from a column.
std::vector<Clause> splitCreateTable(const QString& sql)
{
    std::vector<Clause> out;
    qsizetype i = 0;
    // The table name may itself hold a parenthesis within quotes, so quoted parts are skipped
    // while looking for the start of the list.
    while (i < sql.size() && sql.at(i) != QLatin1Char('(')) {
        if (isQuote(sql.at(i)))
            i = skipQuoted(sql, i);
        else
            ++i;
    }
    int depth = 0;
    qsizetype start = i + 1;
    for (++i; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        if (isQuote(c)) {
            // One less than the returned index, since the loop's own ++i follows.
            i = skipQuoted(sql, i) - 1;
            continue;
        }
        if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')') && depth > 0)
            --depth;
        else if ((c == QLatin1Char(',') && depth == 0) || (c == QLatin1Char(')') && depth == 0)) {
            Clause cl;
            cl.text = sql.mid(start, i - start).trimmed();
            const QString tok = firstToken(cl.text).toUpper();
            // The comparison is with the token as written, quotes included, so a quoted column
            // name spelled like one of these keywords is still taken as a column.
            if (tok != QLatin1String("CONSTRAINT") && tok != QLatin1String("PRIMARY") && tok != QLatin1String("UNIQUE")
                && tok != QLatin1String("CHECK") && tok != QLatin1String("FOREIGN"))
                cl.column = unquoteIdent(firstToken(cl.text));
            out.push_back(cl);
            start = i + 1;
            if (c == QLatin1Char(')'))
                break;
        }
    }
    return out;
}

// Finds a named table-level key, the form pkClause writes; dropPrimaryKey uses it to pick the
// clause to remove. The name may be quoted, with doubled quotes inside, or bare.
const QRegularExpression& pkNamePattern()
{
    static const QRegularExpression re(QStringLiteral(R"(CONSTRAINT\s+("(?:[^"]|"")*"|\S+)\s+PRIMARY\s+KEY)"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re;
}

// The whole match is a default clause that can be put back as it stands, with its constraint name
// if that is quoted: from "a" int CONSTRAINT "df" DEFAULT 5 NOT NULL it takes CONSTRAINT "df"
// DEFAULT 5. A string literal may hold doubled apostrophes.
const QRegularExpression& defaultPattern()
{
    static const QRegularExpression re(
        QStringLiteral(R"((CONSTRAINT\s+"(?:[^"]|"")*"\s+)?DEFAULT\s+('(?:[^']|'')*'|[-+]?[0-9.eE]+|NULL))"),
        QRegularExpression::CaseInsensitiveOption);
    return re;
}

// SQLite does not enforce a declared length, so these types get a CHECK to hold their width.
bool hasWidthCheck(SqlType t) { return t == SqlType::Char || t == SqlType::VarChar; }

// One column's definition as this backend writes it.
QString columnSql(const ColumnDef& c, const QString& soleIdentityKeyName = {}, const QString& keptDefault = {})
{
    QString s = quoteIdent(c.name) + QLatin1Char(' ');
    // The test is for a null string, not an empty one: a null name means an ordinary column.
    // SQLite accepts AUTOINCREMENT just on a column declared INTEGER PRIMARY KEY, so type and key
    // are written inside the column and the caller must not add a key clause of its own.
    if (!soleIdentityKeyName.isNull()) {
        s += QStringLiteral("INTEGER CONSTRAINT %1 PRIMARY KEY AUTOINCREMENT").arg(quoteIdent(soleIdentityKeyName));
        return s;
    }
    s += sqlTypeName(c.type, c.size, c.precision, c.scale);
    if (isTextType(c.type))
        s += QLatin1String(" COLLATE tev_ci");
    if (!c.nullable)
        s += QLatin1String(" NOT NULL");
    // A new default wins over the kept one; keptDefault is a finished clause and goes in
    // unchanged.
    if (c.defaultValue) {
        if (!c.defaultName.isEmpty())
            s += QLatin1String(" CONSTRAINT ") + quoteIdent(c.defaultName);
        s += QLatin1String(" DEFAULT ") + literalSql(*c.defaultValue);
    } else if (!keptDefault.isEmpty()) {
        s += QLatin1Char(' ') + keptDefault;
    }
    // A VarChar column "name" of size 10 gets CHECK (tev_sjislen("name") <= 10). sqliteWidthChecks
    // reads this text back by its exact case and spacing, so the two must change together.
    if (hasWidthCheck(c.type) && c.size > 0)
        s += QStringLiteral(" CONSTRAINT %1 CHECK (tev_sjislen(%2) <= %3)")
                 .arg(quoteIdent(kWidthCheckPrefix + c.name), quoteIdent(c.name))
                 .arg(c.size);
    return s;
}

} // namespace platform::db::sqlite

namespace platform::db {

SqliteWidthChecks sqliteWidthChecks(const QString& createSql)
{
    // The raw string needs its own delimiter because the pattern contains a parenthesis followed
    // by a quote.
    static const QRegularExpression check(QStringLiteral(R"re(CHECK \(tev_sjislen\("((?:[^"]|"")*)"\) <= (\d+)\))re"));
    SqliteWidthChecks out;
    for (auto it = check.globalMatch(createSql); it.hasNext();) {
        const auto m = it.next();
        // The name is captured as it stands between the quotes, so doubled quotes are halved to
        // give the plain column name.
        out.widths.insert(m.captured(1).replace(QStringLiteral("\"\""), QStringLiteral("\"")), m.captured(2).toInt());
    }
    // Counts the word wherever it occurs, in names too, so a column called check_no makes the
    // answer false although no other rule exists. A statement without the word gives 0 == 0 and so
    // true.
    out.onlyThese = createSql.count(QStringLiteral("CHECK"), Qt::CaseInsensitive) == out.widths.size();
    return out;
}

} // namespace platform::db

namespace platform::db::sqlite {

void SqliteDriver::createTable(const TableDef& t)
{
    QStringList parts;
    // Set when the key consists of one identity column. That column then carries the key and the
    // numbering itself; an identity column in any other position is numbered by a trigger.
    const ColumnDef* soleIdentity = nullptr;
    if (t.primaryKey && t.primaryKey->columns.size() == 1) {
        const ColumnDef* c = t.column(t.primaryKey->columns.front());
        if (c && c->identity)
            soleIdentity = c;
    }
    // The column is recognised by its address, which relies on t.column() returning a pointer into
    // t.columns.
    for (const ColumnDef& c : t.columns)
        parts << columnSql(c, &c == soleIdentity ? t.primaryKey->name : QString());
    // The key's columns are written as the table spells them; a name the table does not know goes
    // through unchanged.
    if (t.primaryKey && !soleIdentity)
        parts << pkClause(t.name, *t.primaryKey, [&](const QString& n) {
            const ColumnDef* c = t.column(n);
            return c ? c->name : n;
        });
    // Table, triggers and indexes come into being together or not at all.
    inSavepoint([&] {
        // SQLite refuses WITHOUT ROWID for a table that has no primary key or that uses
        // AUTOINCREMENT, hence the three conditions.
        exec(QStringLiteral("CREATE TABLE %1 (%2)%3")
                 .arg(quoteIdent(t.name), parts.join(QLatin1String(", ")),
                      t.keyOrdered && t.primaryKey && !soleIdentity ? QStringLiteral(" WITHOUT ROWID") : QString()));
        for (const ColumnDef& c : t.columns)
            if (c.identity && &c != soleIdentity)
                createIdentityTrigger(t.name, c.name);
        for (const IndexDef& ix : t.indexes)
            createIndex(t.name, ix);
    });
}

void SqliteDriver::addColumn(const QString& table, const ColumnDef& c)
{
    inSavepoint([&] {
        ColumnDef plain = c;
        if (c.identity)
            plain.type = SqlType::Int;
        exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(quoteIdent(table), columnSql(plain)));
        if (c.identity) {
            // Numbers the rows already there by their place in rowid order: rowids 2, 5 and 9 get
            // 1, 2 and 3, and the trigger gives the next inserted row 4. The count is taken anew
            // for each row, so the cost grows with the square of the table's size.
            exec(QStringLiteral("UPDATE %1 SET %2 = (SELECT COUNT(*) FROM %1 AS tev_x WHERE tev_x.rowid <= %1.rowid)")
                     .arg(quoteIdent(table), quoteIdent(c.name)));
            createIdentityTrigger(table, c.name);
        }
    });
}

void SqliteDriver::alterColumn(const QString& table, const ColumnDef& c)
{
    const auto cols = columns(table);
    // Points into cols, which therefore has to stay alive as long as cur is used.
    const ColumnInfo* cur = nullptr;
    for (const ColumnInfo& ci : cols)
        if (ci.name == c.name)
            cur = &ci;
    if (!cur)
        throw unknownColumn(table, c.name);
    // With type, size, precision, scale and nullability unchanged the table is not copied.
    if (cur->type == c.type && cur->size == c.size && cur->precision == c.precision && cur->scale == c.scale
        && cur->nullable == c.nullable)
        return;
    // Existing rows go through the new definition when rebuild copies them, so a null under a new
    // NOT NULL or a text too wide for the new check fails the copy, and the savepoint brings the
    // old table back.
    rebuild(table, [&](std::vector<Clause>& clauses) {
        for (Clause& cl : clauses) {
            if (cl.column != c.name)
                continue;
            // Such a column holds the table's key in its own definition, which columnSql would
            // write without it. The throw comes before rebuild has changed anything.
            if (cl.text.contains(QLatin1String("AUTOINCREMENT"), Qt::CaseInsensitive))
                throw Error(err::ErrorsInCommand, QStringLiteral("ID 列 '%1' の型は変更できません。").arg(c.name), kSource);
            // Without a new default the default constraint stays with the column, as the server keeps it.
            const auto m = defaultPattern().match(cl.text);
            QString text = columnSql(c, QString(), !c.defaultValue && m.hasMatch() ? m.captured(0) : QString());
            cl.text = text;
        }
    });
}

void SqliteDriver::dropColumn(const QString& table, const QString& column)
{
    bool found = false;
    for (const ColumnInfo& ci : columns(table))
        found = found || ci.name == column;
    if (!found)
        throw unknownColumn(table, column);
    // A column used by the key or by an index is refused here, with the name of the object that
    // holds it, before any rebuilding starts.
    if (auto pk = primaryKey(table); pk && pk->columns.contains(column))
        throw dependent(column, pk->name);
    for (const IndexDef& ix : indexes(table))
        if (ix.columns.contains(column))
            throw dependent(column, ix.name);
    // Removing the clause is enough: rebuild copies the columns whose clauses remain, so the data
    // goes with it.
    rebuild(table, [&](std::vector<Clause>& clauses) {
        std::erase_if(clauses, [&](const Clause& cl) { return cl.column == column; });
    });
}

void SqliteDriver::addPrimaryKey(const QString& table, const IndexDef& key)
{
    if (auto pk = primaryKey(table))
        throw Error(makeError(err::ErrorsInCommand,
                              QStringLiteral("テーブル '%1' には既に主キー '%2' があります。").arg(table, pk->name),
                              SQLITE_ERROR, QStringLiteral("42000")));
    // The clause has an empty column, so rebuild adds it to the definition but not to the list of
    // columns to copy. Rows with equal keys make that copy fail, which leaves the table as it was.
    rebuild(table, [&](std::vector<Clause>& clauses) {
        clauses.push_back(Clause{pkClause(table, key, [](const QString& n) { return n; }), QString()});
    });
}

void SqliteDriver::dropPrimaryKey(const QString& table, const QString& keyName)
{
    auto pk = primaryKey(table);
    // Key names are compared in folded form, so a different spelling that folds alike is accepted.
    if (!pk || textfold::identifierFold(pk->name) != textfold::identifierFold(keyName))
        throw Error(makeError(err::ErrorsInCommand,
                              QStringLiteral("テーブル '%1' に制約 '%2' はありません。").arg(table, keyName),
                              SQLITE_ERROR, QStringLiteral("42000")));
    QString identityColumn;
    rebuild(table, [&](std::vector<Clause>& clauses) {
        // The key of a sole identity column sits inside the column. "id" INTEGER CONSTRAINT "pk"
        // PRIMARY KEY AUTOINCREMENT becomes "id" int, and the column stays.
        static const QRegularExpression inlineKey(QStringLiteral(R"(INTEGER\s+CONSTRAINT\s+("(?:[^"]|"")*"|\S+)\s+PRIMARY\s+KEY\s+AUTOINCREMENT)"),
                                                  QRegularExpression::CaseInsensitiveOption);
        for (Clause& cl : clauses)
            if (!cl.column.isEmpty() && cl.text.contains(inlineKey)) {
                cl.text.replace(inlineKey, QStringLiteral("int"));
                identityColumn = cl.column;
            }
        std::erase_if(clauses, [&](const Clause& cl) { return cl.column.isEmpty() && cl.text.contains(pkNamePattern()); });
    });
    // Without AUTOINCREMENT nothing would number new rows, so a trigger takes over. It has to wait
    // for the rebuild, which drops the old table and its triggers.
    if (!identityColumn.isEmpty())
        createIdentityTrigger(table, identityColumn);
}

void SqliteDriver::createIndex(const QString& table, const IndexDef& ix)
{
    QStringList cols;
    // The descending list may be shorter than the column list; columns beyond its end are
    // ascending.
    for (int i = 0; i < ix.columns.size(); ++i)
        cols << quoteIdent(ix.columns.at(i)) + (i < ix.descending.size() && ix.descending.at(i) ? QLatin1String(" DESC") : QLatin1String(""));
    exec(QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
             .arg(ix.unique ? QStringLiteral("UNIQUE ") : QString(), quoteIdent(ix.name), quoteIdent(table),
                  cols.join(QLatin1String(", "))));
}

// Index names are unique within a SQLite schema, so the table's name is not needed.
void SqliteDriver::dropIndex(const QString&, const QString& indexName)
{
    exec(QStringLiteral("DROP INDEX %1").arg(quoteIdent(indexName)));
}

QString SqliteDriver::pkClause(const QString&, const IndexDef& key, const std::function<QString(const QString&)>& stored)
{
    QStringList cols;
    for (const QString& c : key.columns)
        cols << quoteIdent(stored(c));
    return QStringLiteral("CONSTRAINT %1 PRIMARY KEY (%2)").arg(quoteIdent(key.name), cols.join(QLatin1String(", ")));
}

void SqliteDriver::createIdentityTrigger(const QString& table, const QString& column)
{
    // Runs after the insert and fills the number when none was given; an explicit value stays. MAX
    // passes over the new row's own null: after 1, 2 and 7 comes 8, and an empty table starts at
    // 1.
    exec(QStringLiteral("CREATE TRIGGER %1 AFTER INSERT ON %2 FOR EACH ROW WHEN NEW.%3 IS NULL BEGIN "
                        "UPDATE %2 SET %3 = (SELECT COALESCE(MAX(%3), 0) + 1 FROM %2) WHERE rowid = NEW.rowid; END")
             .arg(quoteIdent(kIdentityTriggerPrefix + table + QLatin1Char('_') + column), quoteIdent(table),
                  quoteIdent(column)));
}

Error SqliteDriver::unknownColumn(const QString& table, const QString& column)
{
    return makeError(err::ErrorsInCommand, QStringLiteral("テーブル '%1' に列 '%2' はありません。").arg(table, column),
                     SQLITE_ERROR, QStringLiteral("42S22"));
}

Error SqliteDriver::dependent(const QString& column, const QString& object)
{
    return makeError(err::ErrorsInCommand,
                     QStringLiteral("オブジェクト '%1' が列 '%2' に依存しています。").arg(object, column), SQLITE_ERROR,
                     QStringLiteral("42000"));
}

// Works inside a transaction and outside one, where the outermost savepoint acts as its own
// transaction and RELEASE commits it. The counter gives nested calls separate names, tev_sp1
// around tev_sp2.
void SqliteDriver::inSavepoint(const std::function<void()>& f)
{
    const QString name = QStringLiteral("tev_sp%1").arg(++savepoints_);
    exec(QStringLiteral("SAVEPOINT ") + name);
    try {
        f();
    } catch (...) {
        // ROLLBACK TO undoes the work but leaves the savepoint open, so it is released as well.
        // The raw call ignores a failure of its own, so the first exception is the one that
        // reaches the caller.
        sqlite3_exec(db_, QStringLiteral("ROLLBACK TO %1; RELEASE %1").arg(name).toUtf8().constData(), nullptr, nullptr, nullptr);
        --savepoints_;
        throw;
    }
    exec(QStringLiteral("RELEASE ") + name);
    --savepoints_;
}

// Changes a table by building a new one from edited clauses, copying the rows, dropping the old
// table and giving the new one its name. The edit runs before any change is made, so it may throw
// freely.
void SqliteDriver::rebuild(const QString& table, const std::function<void(std::vector<Clause>&)>& edit)
{
    std::vector<Clause> clauses = splitCreateTable(tableSql(table));
    // Taken before the edit, so that a column added by it is not looked for in the old table.
    QStringList oldCols;
    for (const Clause& c : clauses)
        if (!c.column.isEmpty())
            oldCols << c.column;
    edit(clauses);
    QStringList parts, copy;
    for (const Clause& c : clauses) {
        parts << c.text;
        if (!c.column.isEmpty() && oldCols.contains(c.column))
            copy << quoteIdent(c.column);
    }
    // Dropping the table takes its indexes and triggers along, so their statements are saved
    // first. Indexes SQLite makes itself for keys have null sql and come back with the new
    // definition. Sorting by type puts indexes before triggers.
    QStringList dependents;
    {
        auto st = prepare(QStringLiteral("SELECT sql FROM sqlite_master WHERE tbl_name = ? AND type IN ('index', 'trigger') AND sql IS NOT NULL ORDER BY type"));
        st->bind(0, table);
        st->execute();
        while (st->next())
            dependents << st->value(0).asText();
    }
    const QString tmp = QStringLiteral("tev_rebuild_") + table;
    inSavepoint([&] {
        exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(quoteIdent(tmp), parts.join(QLatin1String(", "))));
        // Both sides use the same list of names, so the order of the columns need not match. The
        // new table has no triggers yet, so none fires during the copy.
        exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3")
                 .arg(quoteIdent(tmp), copy.join(QLatin1String(", ")), quoteIdent(table)));
        exec(QStringLiteral("DROP TABLE %1").arg(quoteIdent(table)));
        // In legacy mode the rename leaves the text of views and of other tables' triggers alone;
        // they name the original table, which is missing at this moment.
        exec(QStringLiteral("PRAGMA legacy_alter_table = ON"));
        try {
            exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(quoteIdent(tmp), quoteIdent(table)));
        } catch (...) {
            exec(QStringLiteral("PRAGMA legacy_alter_table = OFF"));
            throw;
        }
        exec(QStringLiteral("PRAGMA legacy_alter_table = OFF"));
        // The saved statements name the original table, so they can run just after the rename.
        for (const QString& sql : dependents)
            exec(sql);
    });
}

} // namespace platform::db::sqlite
