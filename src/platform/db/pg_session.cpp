// The PostgreSQL backend: the session over one server connection, its
// errors, the shared setup of the server, opening and the pool of idle
// connections.
#include "platform/db/pg_driver_p.h"

namespace platform::db::pg {

// ---------------------------------------------------------------- errors

// The SQL state packed as the server packs it internally (6 bits a character).
long packSqlState(const QString& state)
{
    long v = 0;
    for (int i = 0; i < state.size() && i < 5; ++i)
        v |= static_cast<long>((state[i].unicode() - '0') & 0x3F) << (6 * i);
    return v;
}

long numberForState(const QString& state, const QString& constraint)
{
    if (state == QLatin1String("57014") || state == QLatin1String("55P03"))
        return err::Timeout;
    if (state == QLatin1String("22001") || state == QLatin1String("22003"))
        return err::DataOverflow;
    if (state == QLatin1String("23514"))
        return constraint.startsWith(QLatin1String("tev_w")) ? err::DataOverflow : err::IntegrityViolation;
    if (state.startsWith(QLatin1String("23")))
        return err::IntegrityViolation;
    if (state.startsWith(QLatin1String("28")))
        return err::LoginRefused;
    if (state.startsWith(QLatin1String("08")) || state == QLatin1String("3D000") || state.startsWith(QLatin1String("57P")))
        return err::CannotOpen;
    return err::ErrorsInCommand;
}

QString trimmedMessage(const char* m) { return QString::fromUtf8(m ? m : "").trimmed(); }

ErrorInfo errorOf(const PGresult* r, PGconn* conn)
{
    ErrorInfo e;
    e.source = kSource;
    if (r) {
        e.sqlState = QString::fromLatin1(PQresultErrorField(r, PG_DIAG_SQLSTATE));
        const QString primary = trimmedMessage(PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY));
        const QString detail = trimmedMessage(PQresultErrorField(r, PG_DIAG_MESSAGE_DETAIL));
        e.description = primary.isEmpty() ? trimmedMessage(PQresultErrorMessage(r)) : primary;
        if (!detail.isEmpty())
            e.description += QLatin1Char(' ') + detail;
        e.number = numberForState(e.sqlState, QString::fromUtf8(PQresultErrorField(r, PG_DIAG_CONSTRAINT_NAME)));
        // A value wider than its column (or a byte out of its range) reads
        // as on the other backend; the server's own words name the width.
        if (e.number == err::DataOverflow && e.sqlState == QLatin1String("23514"))
            e.description = QStringLiteral("文字列データまたはバイナリ データが切り捨てられます。(%1)").arg(primary);
    }
    if (e.description.isEmpty())
        e.description = trimmedMessage(PQerrorMessage(conn));
    if (e.sqlState.isEmpty()) {
        // No answer from the server: the connection is gone.
        e.number = err::CannotOpen;
        if (conn && PQstatus(conn) == CONNECTION_BAD)
            e.sqlState = QStringLiteral("08006");
    }
    e.nativeError = packSqlState(e.sqlState);
    // Failures of the server's storage and time-outs read as on SQLite.
    std::optional<StorageFailure> storage;
    if (e.sqlState == QLatin1String("53100"))
        storage = StorageFailure::DiskFull;
    else if (e.sqlState == QLatin1String("25006"))
        storage = StorageFailure::ReadOnly;
    else if (e.sqlState == QLatin1String("58030"))
        storage = StorageFailure::IoError;
    else if (e.sqlState == QLatin1String("55P03"))
        storage = StorageFailure::Busy;
    else if (e.sqlState == QLatin1String("57014"))
        storage = StorageFailure::CommandTimeout;
    if (storage) {
        const QString where = conn ? QString::fromUtf8(PQdb(conn)) : QString();
        return storageError(*storage, e.description + QStringLiteral(" [") + e.sqlState + QLatin1Char(']'), kSource,
                            e.nativeError, where)
            .info();
    }
    return e;
}

[[noreturn]] void throwClosed()
{
    throw Error(err::ObjectClosed, QStringLiteral("接続が閉じられています。"), kSource);
}

// ---------------------------------------------------------------- setup of the server

QString foldExpression(textfold::Collation c)
{
    QString expr = QStringLiteral("s COLLATE \"C\"");
    QString from, to;
    for (const auto& p : textfold::foldPairs(c)) {
        if (p.from.size() == 1 && p.to.size() == 1 && !from.contains(p.from)) {
            from += p.from;
            to += p.to;
        } else {
            // Two-character pairs come first in the list: they are replaced
            // before the single characters are translated.
            expr = QStringLiteral("replace(%1, %2, %3)").arg(expr, quoteLiteral(p.from), quoteLiteral(p.to));
        }
    }
    if (!from.isEmpty())
        expr = QStringLiteral("translate(%1, %2, %3)").arg(expr, quoteLiteral(from), quoteLiteral(to));
    if (c == textfold::Collation::Default)
        expr = QStringLiteral("translate(%1, 'ABCDEFGHIJKLMNOPQRSTUVWXYZ', 'abcdefghijklmnopqrstuvwxyz')").arg(expr);
    return expr;
}

const QString& setupScript()
{
    static const QString script = [] {
        QString s;
        s += QStringLiteral(
            "CREATE TABLE IF NOT EXISTS public.tev_databases (name text PRIMARY KEY, display_name text NOT NULL, "
            "schema_name text NOT NULL UNIQUE);\n"
            // Moved on by every schema change a session of this system makes
            // in the database, in the change's own transaction: other
            // sessions keep what they read of the catalogue while it stays.
            "ALTER TABLE public.tev_databases ADD COLUMN IF NOT EXISTS schema_version bigint NOT NULL DEFAULT 0;\n"
            "CREATE SEQUENCE IF NOT EXISTS public.tev_schema_seq;\n"
            // The collations of textfold (und-u-ks-level2, und-u-ks-level2-kc-true,
            // und-u-ks-level3) by the ICU locale IDs those tags stand for: the
            // same collators, but a server session opens one without first
            // loading ICU's tables of tag keys and types, which costs each new
            // session several milliseconds at its first text comparison.
            "CREATE COLLATION IF NOT EXISTS public.tev_ci (provider = icu, locale = 'und@colstrength=secondary', deterministic = false);\n"
            "CREATE COLLATION IF NOT EXISTS public.tev_cs (provider = icu, locale = 'und@colcaselevel=yes;colstrength=secondary', deterministic = false);\n"
            "CREATE COLLATION IF NOT EXISTS public.tev_exact (provider = icu, locale = 'und@colstrength=tertiary', deterministic = false);\n");
        // LIKE works on the fold of value and pattern: 0 default, 1 case-only, 2 exact.
        s += QStringLiteral("CREATE OR REPLACE FUNCTION public.tev_fold(s text, c integer) RETURNS text "
                            "LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $tevfold$ SELECT CASE c WHEN 0 THEN %1 "
                            "WHEN 1 THEN %2 ELSE s COLLATE \"C\" END $tevfold$;\n")
                 .arg(foldExpression(textfold::Collation::Default), foldExpression(textfold::Collation::CaseSensitive));
        // Shift-JIS bytes: one for ASCII and half-width katakana, two for
        // everything else (a character outside the BMP is two '?'). Not
        // STRICT: its body gives Null for Null by itself, and a function that
        // is not strict is inlined into the query that calls it.
        s += QStringLiteral(
            "CREATE OR REPLACE FUNCTION public.tev_sjislen(s text) RETURNS integer LANGUAGE sql IMMUTABLE "
            "PARALLEL SAFE AS $tevf$ SELECT CASE WHEN octet_length(s) = length(s) THEN octet_length(s) "
            "ELSE length(s COLLATE \"C\") + length(regexp_replace(s COLLATE \"C\", "
            "'[\\u0001-\\u007f\\uff61-\\uff9f]+', '', 'g')) END $tevf$;\n");
        // The same count for the width checks of the text columns (the
        // domains of PgDriver::domainOf, and the table checks of older
        // databases), called rather than inlined: the server prepares a
        // table's own checks afresh for each statement that writes to it,
        // and an inlined SQL function has its body parsed again each time,
        // for every text column (on a table of a hundred text columns some
        // milliseconds a written row). A PL/pgSQL function is never inlined,
        // and the session keeps the plan of its body.
        s += QStringLiteral(
            "CREATE OR REPLACE FUNCTION public.tev_sjiswidth(s text) RETURNS integer LANGUAGE plpgsql IMMUTABLE "
            "STRICT PARALLEL SAFE AS $tevf$ BEGIN RETURN public.tev_sjislen(s); END $tevf$;\n");
        s += QStringLiteral(
            "CREATE OR REPLACE FUNCTION public.tev_len(s text) RETURNS integer LANGUAGE sql IMMUTABLE STRICT "
            "PARALLEL SAFE AS $tevf$ SELECT length(rtrim(s COLLATE \"C\", ' ')) $tevf$;\n"
            "CREATE OR REPLACE FUNCTION public.tev_right(s text, n integer) RETURNS text LANGUAGE sql IMMUTABLE STRICT "
            "PARALLEL SAFE AS $tevf$ SELECT CASE WHEN n < 0 THEN NULL ELSE right(s COLLATE \"C\", n) END $tevf$;\n");
        // The portable SJISCUT: the text as it is when its bytes, counted as
        // tev_sjislen counts them, fit in n; otherwise cut before the first
        // character that would pass n bytes.
        s += QStringLiteral(
            "CREATE OR REPLACE FUNCTION public.tev_sjisfit(s text, n integer) RETURNS text LANGUAGE plpgsql IMMUTABLE "
            "STRICT PARALLEL SAFE AS $tevf$ DECLARE b integer := 0; c integer; BEGIN "
            "IF octet_length(s) <= n OR public.tev_sjislen(s) <= n THEN RETURN s; END IF; "
            "IF n < 1 THEN RAISE EXCEPTION 'SJISCUT: 長さが正しくありません。' USING ERRCODE = '22023'; END IF; "
            "FOR i IN 1..length(s) LOOP c := ascii(substr(s, i, 1)); "
            "b := b + CASE WHEN c < 128 OR c BETWEEN 65377 AND 65439 THEN 1 ELSE 2 END; "
            "IF b > n THEN RETURN substr(s, 1, i - 1); END IF; END LOOP; RETURN s; END $tevf$;\n");
        return s;
    }();
    return script;
}

QString setupStamp()
{
    static const QString stamp = QStringLiteral("tev setup ") +
        QString::fromLatin1(QCryptographicHash::hash(setupScript().toUtf8(), QCryptographicHash::Sha1).toHex().left(20));
    return stamp;
}

void Session::noteCallerSql(const QString& sql)
{
    if (!foreignPrepared)
        foreignPrepared = sql.contains(QLatin1String("PREPARE"), Qt::CaseInsensitive) ||
                          sql.contains(QLatin1String("DEALLOCATE"), Qt::CaseInsensitive) ||
                          sql.contains(QLatin1String("DISCARD"), Qt::CaseInsensitive);
}

PGconn* Session::link()
{
    if (!conn) {
        if (!deferred) throwClosed();
        // A transaction begun before the connection was taken has sent
        // nothing yet: the opening's own commands (its search path among
        // them) go before its BEGIN, outside it, as they did before it.
        const bool tx = std::exchange(inTx, false);
        const bool pending = std::exchange(beginPending, false);
        try {
            connectDeferred();
        } catch (...) {
            inTx = tx;
            beginPending = pending;
            throw;
        }
        inTx = tx;
        beginPending = pending;
    }
    return conn;
}

PGconn* Session::c()
{
    link();
    if (beginPending) {
        beginPending = false;
        simple("BEGIN");
    }
    return conn;
}

void Session::settle()
{
    for (; pendingCloses > 0 && conn; --pendingCloses) {
        bool failed = false;
        while (PGresult* r = PQgetResult(conn)) {
            failed = failed || PQresultStatus(r) != PGRES_COMMAND_OK;
            PQclear(r);
        }
        if (failed && inTx)
            recover();
        else if (failed && PQtransactionStatus(conn) != PQTRANS_IDLE)
            PQclear(PQexec(conn, "ROLLBACK"));
    }
    pendingCloses = 0;
}

void Session::guard()
{
    if (const char* step = guardStep())
        simple(step);
}

const char* Session::guardStep()
{
    if (!inTx) return nullptr;
    const char* step = nullptr;
    if (std::exchange(beginPending, false)) {
        // (the transaction's first command: nothing is set in it yet)
        step = "BEGIN; SAVEPOINT tev_sp0";
        savepointDepth = 0;
    } else if (!savepoint || (savepointDirty && savepointDepth >= kNestedSavepoints)) {
        step = savepoint ? "RELEASE SAVEPOINT tev_sp0; SAVEPOINT tev_sp0" : "SAVEPOINT tev_sp0";
        savepointDepth = 0;
    } else if (savepointDirty) {
        step = "SAVEPOINT tev_sp";
        ++savepointDepth;
    }
    savepoint = true;
    savepointDirty = false;
    return step;
}

void Session::startCopy(const QByteArray& copy, ExecStatusType expected)
{
    drain();
    QByteArray text = copy;
    link(); // a deferred opening connects first
    if (const char* step = guardStep())
        text = QByteArray(step) + "; " + text;
    PGresult* r = PQexec(c(), text.constData());
    if (PQresultStatus(r) != expected)
        fail(r);
    PQclear(r);
}

void Session::recover()
{
    if (!inTx || !conn) return;
    if (savepoint) {
        PGresult* r = PQexec(conn, savepointDepth > 0 ? "ROLLBACK TO SAVEPOINT tev_sp" : "ROLLBACK TO SAVEPOINT tev_sp0");
        PQclear(r);
        savepointDirty = false;
        restoreTimeout();
    }
}

QByteArray Session::timeoutSql() const
{
    return QByteArray("SET statement_timeout = ") + QByteArray::number(commandTimeout > 0 ? commandTimeout * 1000 : 0);
}

void Session::restoreTimeout()
{
    if (timeoutSetInTx && conn) PQclear(PQexec(conn, timeoutSql().constData()));
}

[[noreturn]] void Session::fail(PGresult* r)
{
    ErrorInfo e = errorOf(r, conn);
    PQclear(r);
    recover();
    throw Error(e);
}

void Session::simple(const char* sql)
{
    drain();
    link();
    const QByteArray begun = std::exchange(beginPending, false) ? QByteArray("BEGIN; ") + sql : QByteArray();
    PGresult* r = PQexec(conn, begun.isNull() ? sql : begun.constData());
    const auto st = PQresultStatus(r);
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) {
        ErrorInfo e = errorOf(r, conn);
        PQclear(r);
        throw Error(e);
    }
    PQclear(r);
}

PGresult* Session::run(const QString& sql, const QStringList& params, bool writes)
{
    drain();
    const QByteArray text = sql.toUtf8();
    const TextValues v(params);
    int failedAt = -1;
    PGresult* r = guarded(1, failedAt, [&](PGconn* pc, int) {
        return PQsendQueryParams(pc, text.constData(), v.count(), nullptr, v.values(), nullptr, nullptr, 0);
    });
    if (failedAt >= 0)
        fail(r);
    if (writes) wrote();
    return r;
}

PGresult* Session::runFormatted(const QString& sql, const std::vector<QByteArray>& params, const std::vector<int>& formats,
                                bool writes, bool keep)
{
    drain();
    link(); // a deferred opening connects first
    const QByteArray text = sql.toUtf8();
    std::vector<const char*> values;
    std::vector<int> lengths;
    values.reserve(params.size());
    lengths.reserve(params.size());
    for (const QByteArray& p : params) {
        values.push_back(p.isNull() ? nullptr : p.constData());
        lengths.push_back(static_cast<int>(p.size()));
    }
    keep = keep && !foreignPrepared;
    const auto kept = keep ? keptStatements.constFind(text) : keptStatements.cend();
    const bool prepare = keep && kept == keptStatements.cend();
    if (prepare)
        dropUnusedStatements();
    const QByteArray name = !keep ? QByteArray() : prepare ? QByteArray("tev_") + QByteArray::number(++nextName) : *kept;
    int failedAt = -1;
    PGresult* r = guarded(prepare ? 2 : 1, failedAt, [&](PGconn* pc, int i) {
        if (!keep)
            return PQsendQueryParams(pc, text.constData(), static_cast<int>(values.size()), nullptr, values.data(),
                                     lengths.data(), formats.data(), 0);
        if (prepare && i == 0)
            return PQsendPrepare(pc, name.constData(), text.constData(), 0, nullptr);
        return PQsendQueryPrepared(pc, name.constData(), static_cast<int>(values.size()), values.data(),
                                   lengths.data(), formats.data(), 0);
    });
    if (prepare && failedAt != 0) {
        ownPrepared.insert(name);
        keptStatements.insert(text, name);
        keptOrder << text;
        if (keptOrder.size() > kKeptStatements)
            unusedStatements << QString::fromLatin1(keptStatements.take(keptOrder.takeFirst()));
    }
    if (failedAt >= 0)
        fail(r);
    if (writes) wrote();
    return r;
}

PGresult* Session::runCatalogue(const char* name, const char* sql, const QStringList& params)
{
    drain();
    link(); // a deferred opening connects first: its connection brings the questions it has prepared
    const TextValues v(params);
    const bool prepare = !catalogueStatements.contains(name);
    int failedAt = -1;
    PGresult* r = guarded(prepare ? 2 : 1, failedAt, [&](PGconn* pc, int i) {
        if (prepare && i == 0)
            return PQsendPrepare(pc, name, sql, 0, nullptr);
        return PQsendQueryPrepared(pc, name, v.count(), v.values(), nullptr, nullptr, 0);
    });
    if (prepare && failedAt != 0)
        catalogueStatements.insert(name);
    if (failedAt >= 0)
        fail(r);
    return r;
}

PGresult* Session::prepareAndDescribe(const QByteArray& name, const QByteArray& sql, bool& prepared)
{
    int failedAt = -1;
    PGresult* r = guarded(2, failedAt, [&](PGconn* pc, int i) {
        return i == 0 ? PQsendPrepare(pc, name.constData(), sql.constData(), 0, nullptr)
                      : PQsendDescribePrepared(pc, name.constData());
    });
    prepared = failedAt != 0;
    return r;
}

void Session::leavePipeline(bool synced)
{
    if (!conn) return;
    for (int i = 0; i < 16 && !synced; ++i) {
        PGresult* x = PQgetResult(conn);
        synced = x && PQresultStatus(x) == PGRES_PIPELINE_SYNC;
        if (x) PQclear(x);
        else if (PQstatus(conn) == CONNECTION_BAD || PQpipelineStatus(conn) == PQ_PIPELINE_OFF) break;
    }
    for (int i = 0; i < 8 && PQpipelineStatus(conn) != PQ_PIPELINE_OFF && !PQexitPipelineMode(conn); ++i)
        PQclear(PQgetResult(conn));
}

int Session::sendStep(const char* step)
{
    int sent = 0;
    for (const QByteArray& st : step ? QByteArray(step).split(';') : QList<QByteArray>()) {
        if (!PQsendQueryParams(conn, st.trimmed().constData(), 0, nullptr, nullptr, nullptr, nullptr, 0))
            return -1;
        ++sent;
    }
    return sent;
}

bool Session::succeeded(const PGresult* r)
{
    const auto st = PQresultStatus(r);
    return st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK;
}

QString Session::schemaVersionStep() const
{
    if (schema.isEmpty() || schema == QLatin1String("public")) return QString();
    return QStringLiteral("UPDATE public.tev_databases SET schema_version = schema_version + 1 WHERE schema_name = %1")
        .arg(quoteLiteral(schema));
}

void Session::runDdl(const QString& sql, const QString& table, bool exists)
{
    runDdl(sql, table.isNull() ? QStringList() : QStringList{table}, exists);
}

void Session::runDdl(const QString& sql, const QStringList& changed, bool exists)
{
    // Several statements as one: a multi-statement text is one implicit
    // transaction outside BEGIN, and one savepoint step inside it.
    // The schema version moves on in the same transaction as the change:
    // last in the implicit one (its row is locked only to its end), at
    // the commit inside BEGIN. Inside BEGIN the savepoint before the
    // change goes first in the same text: a failing change leaves the
    // transaction aborted after the savepoint was set, and recover()
    // goes back to it, as when it was sent on its own; a schema built
    // table by table waits one round trip per table, not two.
    drain();
    QString text;
    if (const char* step = guardStep())
        text = QLatin1String(step) + QStringLiteral(";\n");
    versionHeld = false;
    text += sql;
    if (inTx) {
        if (!std::exchange(schemaChangedInTx, true)) {
            tablesChangedInTx.clear();
            otherChangeInTx = false;
        }
        if (changed.isEmpty())
            otherChangeInTx = true;
    } else if (const QString step = schemaVersionStep(); !step.isEmpty())
        text += QStringLiteral(";\n") + step;
    PGresult* r = PQexec(link(), text.toUtf8().constData());
    const auto st = PQresultStatus(r);
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK)
        fail(r);
    PQclear(r);
    if (inTx) // (a change that failed was taken back)
        for (const QString& table : changed)
            tablesChangedInTx.insert(textfold::identifierFold(table), {table, exists});
    wrote();
    tables.clear();
    identities.clear();
}

void Session::dropUnusedStatements()
{
    if (unusedStatements.isEmpty() || !conn) return;
    QString sql;
    for (const QString& n : unusedStatements)
        sql += QStringLiteral("DEALLOCATE %1;").arg(n);
    drain();
    PGresult* r = PQexec(conn, sql.toUtf8().constData());
    if (PQresultStatus(r) == PGRES_COMMAND_OK)
        for (const QString& n : std::as_const(unusedStatements)) ownPrepared.remove(n.toLatin1());
    else
        foreignPrepared = true; // which of them are left is not known
    PQclear(r);
    unusedStatements.clear();
}

// First query result value as text (row 0, column 0); null QString for NULL or no row.
QString firstValue(PGresult* r)
{
    QString v;
    if (PQntuples(r) > 0 && !PQgetisnull(r, 0, 0))
        v = QString::fromUtf8(PQgetvalue(r, 0, 0));
    PQclear(r);
    return v;
}

QString text(PGresult* r, int row, int col)
{
    return PQgetisnull(r, row, col) ? QString() : QString::fromUtf8(PQgetvalue(r, row, col));
}

const TableMeta& Session::tableMeta(Oid table)
{
    auto it = tables.find(table);
    if (it != tables.end()) return it->second;
    TableMeta m;
    // The comments joined in (the description functions ask a query of
    // their own for every row).
    PGresult* r = runCatalogue("tev_cat_meta",
                               "SELECT c.relname, a.attnum, ad.description, a.attname, " TEV_PG_BASE_TYPE_OF_ATTRIBUTE ", "
                               "a.attnotnull, cd.description FROM pg_class c "
                               "JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped "
                               "JOIN pg_type ty ON ty.oid = a.atttypid "
                               "LEFT JOIN pg_description ad ON ad.objoid = c.oid AND ad.classoid = 'pg_class'::regclass "
                               "AND ad.objsubid = a.attnum "
                               "LEFT JOIN pg_description cd ON cd.objoid = c.oid AND cd.classoid = 'pg_class'::regclass "
                               "AND cd.objsubid = 0 "
                               "WHERE c.oid = $1",
                               {QString::number(table)});
    for (int i = 0; i < PQntuples(r); ++i) {
        m.name = nameFromNote(text(r, i, 0), text(r, i, 7));
        ColumnInfo c = columnFromCatalogue(text(r, i, 3), text(r, i, 4).toUInt(), text(r, i, 5).toInt(),
                                           text(r, i, 6) == QLatin1String("t"), text(r, i, 2));
        c.table = m.name;
        m.declared[text(r, i, 1).toInt()] = c;
    }
    PQclear(r);
    return tables.emplace(table, std::move(m)).first->second;
}

// ---------------------------------------------------------------- opening

PGconn* connectServer(const ConnectionSettings& s)
{
    QList<QByteArray> keys, values;
    auto add = [&](const char* k, const QString& v) {
        if (!v.isEmpty()) {
            keys << QByteArray(k);
            values << v.toUtf8();
        }
    };
    add("host", s.host);
    add("port", s.port > 0 ? QString::number(s.port) : QString());
    add("dbname", s.serverDatabase);
    add("user", s.user);
    add("password", s.password);
    add("sslmode", s.sslMode.isEmpty() ? QStringLiteral("prefer") : s.sslMode);
    add("sslrootcert", s.sslRootCert);
    add("channel_binding", s.channelBinding);
    add("connect_timeout", s.connectTimeout > 0 ? QString::number(std::max(2, s.connectTimeout)) : QString());
    add("application_name", QStringLiteral("TEV QZ"));
    add("client_encoding", QStringLiteral("UTF8"));
    // cursor_tuple_fraction=1: a cursor's plan is the plan of the whole
    // result, as for a plain SELECT. Record sets read their rows to the end,
    // and a plan made for the first tenth (a nested loop where a hash join
    // belongs, on tables just filled and not yet analysed) costs several
    // times the whole read. A startup option outlives the reset of a pooled
    // session (RESET ALL).
    add("options", QStringLiteral("-c DateStyle=ISO,YMD -c IntervalStyle=postgres -c extra_float_digits=3 "
                                  "-c cursor_tuple_fraction=1 -c statement_timeout=%1").arg(s.commandTimeout > 0 ? s.commandTimeout * 1000 : 0));
    std::vector<const char*> k, v;
    for (int i = 0; i < keys.size(); ++i) {
        k.push_back(keys[i].constData());
        v.push_back(values[i].constData());
    }
    k.push_back(nullptr);
    v.push_back(nullptr);
    PGconn* conn = PQconnectdbParams(k.data(), v.data(), 0);
    if (PQstatus(conn) == CONNECTION_OK)
        return conn;
    const QString msg = trimmedMessage(PQerrorMessage(conn));
    const bool refused = PQconnectionNeedsPassword(conn) || msg.contains(QLatin1String("authentication failed")) ||
                         msg.contains(QLatin1String("pg_hba.conf")) ||
                         (msg.contains(QLatin1String("role \"")) && msg.contains(QLatin1String("does not exist"))) ||
                         msg.contains(QLatin1String("password"));
    // The server answered but has no database of that name (its message in
    // the server's language, English or Japanese).
    const QString quoted = QLatin1Char('"') + s.serverDatabase + QLatin1Char('"');
    const bool noDatabase = !refused && !s.serverDatabase.isEmpty() && msg.contains(quoted) &&
                            (msg.contains(QLatin1String("does not exist")) || msg.contains(QStringLiteral("存在しません")));
    PQfinish(conn);
    const QString server = s.host.isEmpty() ? QStringLiteral("(default)") : s.host;
    if (noDatabase)
        throw Error(ErrorInfo{err::CannotOpen,
                              QStringLiteral("サーバー '%1' にデータベース '%2' がありません。").arg(server, s.serverDatabase),
                              kSource, QStringLiteral("3D000"), packSqlState(QStringLiteral("3D000"))});
    if (refused)
        throw Error(ErrorInfo{err::LoginRefused,
                              QStringLiteral("ユーザー '%1' はサーバー '%2' にログインできませんでした。%3").arg(s.user, server, msg),
                              kSource, QStringLiteral("28000"), packSqlState(QStringLiteral("28000"))});
    throw Error(ErrorInfo{err::CannotOpen,
                          QStringLiteral("サーバー '%1' のデータベース '%2' に接続できません。%3").arg(server, s.serverDatabase, msg),
                          kSource, QStringLiteral("08001"), packSqlState(QStringLiteral("08001"))});
}

// A second connection to the server database of `conn`, opened with the
// same parameters (for a step that must commit apart from the first's
// transaction).
PGconn* secondConnection(PGconn* conn)
{
    PQconninfoOption* options = PQconninfo(conn);
    std::vector<const char*> k, v;
    for (const PQconninfoOption* o = options; o && o->keyword; ++o)
        if (o->val && *o->val) {
            k.push_back(o->keyword);
            v.push_back(o->val);
        }
    k.push_back(nullptr);
    v.push_back(nullptr);
    PGconn* second = PQconnectdbParams(k.data(), v.data(), 0);
    PQconninfoFree(options);
    if (PQstatus(second) == CONNECTION_OK)
        return second;
    const QString msg = trimmedMessage(PQerrorMessage(second));
    PQfinish(second);
    throw Error(ErrorInfo{err::CannotOpen, QStringLiteral("サーバーに二つ目の接続ができません。%1").arg(msg), kSource,
                          QStringLiteral("08001"), packSqlState(QStringLiteral("08001"))});
}

// Set when the process's pool has ended at exit: sessions opened after
// that are not pooled. Trivially destructible, so it can be read at any
// point of the exit.
constinit bool sessionPoolEnded = false;

// Idle connections of the process, newest last, each with the key of the
// settings it was opened with and when it went idle.
//
// Every session holds the pool it came from, so the pool outlives them all
// whatever the order of the exit's destructors. When the process's holder
// ends, the idle connections are closed and the pool stops keeping any:
// a session closed after that (a static connection) closes its own.
class SessionPool {
public:
    // The process's pool; null once it has ended at exit.
    static std::shared_ptr<SessionPool> instance()
    {
        struct Holder {
            std::shared_ptr<SessionPool> pool = std::make_shared<SessionPool>();
            ~Holder()
            {
                sessionPoolEnded = true;
                pool->end();
            }
        };
        if (sessionPoolEnded)
            return nullptr;
        static Holder holder;
        return holder.pool;
    }
    ~SessionPool() { closeAll(); }
    void closeAll()
    {
        std::deque<Idle> out;
        {
            std::lock_guard<std::mutex> g(m_);
            out.swap(idle_);
        }
        for (Idle& i : out)
            PQfinish(i.conn);
    }
    // No connection is kept from now on; the idle ones are closed.
    void end()
    {
        {
            std::lock_guard<std::mutex> g(m_);
            ended_ = true;
        }
        closeAll();
    }

    // A pooled connection of `key` made a fresh session again, with the
    // catalogue questions it keeps prepared, and the note of the shared
    // setup read in the same round trip (see ensureSetup); no connection
    // when there is none (or none that still works).
    struct Taken {
        PGconn* conn = nullptr;
        QSet<QByteArray> catalogue;
        QString setupNote;
        QString answer; // the first value of `question`'s answer (null: no row, or NULL)
    };
    // `settings`: commands of the opening sent in the same round trip,
    // after the session is made fresh (its search path). `question`: a
    // query of the opening asked in that round trip too, after the note.
    Taken take(const QByteArray& key, const QByteArray& settings = {}, const QByteArray& question = {})
    {
        for (;;) {
            Taken t;
            QByteArray cleanup;
            {
                std::lock_guard<std::mutex> g(m_);
                dropStale();
                for (auto it = idle_.rbegin(); it != idle_.rend(); ++it)
                    if (it->key == key) {
                        t.conn = it->conn;
                        t.catalogue = std::move(it->catalogue);
                        cleanup = std::move(it->cleanup);
                        idle_.erase(std::next(it).base());
                        break;
                    }
            }
            if (!t.conn)
                return t;
            // The setup note by the connection's prepared question when it
            // has one (planned once a connection, not at every opening).
            QByteArray sql = QByteArray(kFreshSession) + cleanup + settings +
                             (t.catalogue.contains(kSetupQuestion) ? QByteArray("EXECUTE ") + kSetupQuestion
                                                                   : QByteArray(kSetupProbe));
            if (!question.isEmpty())
                sql += "; " + question;
            // Every statement's result in turn: the note is the last but
            // the question's when there is one.
            bool ok = PQsendQuery(t.conn, sql.constData()) == 1;
            PGresult* rows[2] = {nullptr, nullptr}; // the last two answers with rows
            while (PGresult* r = ok ? PQgetResult(t.conn) : nullptr) {
                const auto st = PQresultStatus(r);
                ok = st == PGRES_TUPLES_OK || st == PGRES_COMMAND_OK;
                if (st == PGRES_TUPLES_OK) {
                    PQclear(rows[0]);
                    rows[0] = std::exchange(rows[1], r);
                } else {
                    PQclear(r);
                }
            }
            const auto first = [](PGresult* r) {
                return r && PQntuples(r) > 0 && !PQgetisnull(r, 0, 0) ? QString::fromUtf8(PQgetvalue(r, 0, 0)) : QString();
            };
            PGresult* note = question.isEmpty() ? rows[1] : rows[0];
            if (ok && note && (question.isEmpty() || rows[1]) && PQstatus(t.conn) == CONNECTION_OK &&
                PQtransactionStatus(t.conn) == PQTRANS_IDLE) {
                t.setupNote = first(note);
                if (!question.isEmpty())
                    t.answer = first(rows[1]);
                PQclear(rows[0]);
                PQclear(rows[1]);
                return t;
            }
            PQclear(rows[0]);
            PQclear(rows[1]);
            // (the rest of the answers, when one could not be read)
            while (PGresult* r = PQgetResult(t.conn))
                PQclear(r);
            PQfinish(t.conn);
        }
    }

    // Keeps `conn` for the next opening with `key`, or closes it when it is
    // not idle or the pool is full.
    void give(PGconn* conn, const QByteArray& key, QSet<QByteArray> catalogue, QByteArray cleanup)
    {
        if (key.isEmpty() || PQstatus(conn) != CONNECTION_OK || PQtransactionStatus(conn) != PQTRANS_IDLE ||
            PQisBusy(conn)) {
            PQfinish(conn);
            return;
        }
        PGconn* out = nullptr;
        {
            std::lock_guard<std::mutex> g(m_);
            if (ended_) {
                out = conn;
            } else {
                dropStale();
                idle_.push_back({conn, key, std::chrono::steady_clock::now(), std::move(catalogue), std::move(cleanup)});
                if (idle_.size() > kMaxIdle) {
                    out = idle_.front().conn;
                    idle_.pop_front();
                }
            }
        }
        if (out)
            PQfinish(out);
    }

private:
    struct Idle {
        PGconn* conn;
        QByteArray key;
        std::chrono::steady_clock::time_point since;
        QSet<QByteArray> catalogue; // the catalogue questions prepared (Session::runCatalogue)
        QByteArray cleanup;         // Session::leftPreparedCleanup
    };
    // What DISCARD ALL does, in one round trip, except that the catalogue
    // questions stay prepared: cursors closed, settings back to the
    // session's start (its start-up options), no notifications listened
    // for, advisory locks let go, temporary tables and sequence states
    // dropped; then the session's cleanup deallocates every other prepared
    // statement (Session::leftPreparedCleanup), and last the setup note is
    // read (its answer is the text's result). A catalogue question asked at
    // every opening is then planned once a connection, not at each of its
    // openings.
    static constexpr const char* kFreshSession =
        "CLOSE ALL; RESET ALL; UNLISTEN *; SELECT pg_advisory_unlock_all(); DISCARD TEMP; DISCARD SEQUENCES; ";
    // Few enough not to hold many of the server's connection slots for an
    // office of several programs, and not for long.
    static constexpr size_t kMaxIdle = 6;
    static constexpr std::chrono::seconds kMaxIdleTime{60};

    void dropStale()
    {
        const auto now = std::chrono::steady_clock::now();
        while (!idle_.empty() && now - idle_.front().since > kMaxIdleTime) {
            PQfinish(idle_.front().conn);
            idle_.pop_front();
        }
    }

    std::mutex m_;
    std::deque<Idle> idle_;
    bool ended_ = false;
};

// What a pooled connection must share with the settings of a new one: the
// connection parameters and the command time-out (given at start-up). A
// digest, so the pool keeps no second copy of the password.
QByteArray poolKeyOf(const ConnectionSettings& s)
{
    QCryptographicHash h(QCryptographicHash::Sha256);
    for (const QString& part : {s.host, QString::number(s.port), s.serverDatabase, s.user, s.password, s.sslMode,
                                s.sslRootCert, s.channelBinding, QString::number(s.connectTimeout),
                                QString::number(s.commandTimeout)}) {
        h.addData(part.toUtf8());
        h.addData(QByteArrayView("\0", 1));
    }
    return h.result();
}

// Every prepared statement but the catalogue questions deallocated: by
// name, those this session prepared (none: nothing to send), or all of them
// looked up when the caller's own SQL may have prepared some (a block of
// its own, which costs the server about a millisecond).
QByteArray Session::leftPreparedCleanup() const
{
    if (foreignPrepared)
        return "DO $$DECLARE n text; BEGIN FOR n IN SELECT name FROM pg_prepared_statements "
               "WHERE name NOT LIKE 'tev\\_cat\\_%' LOOP EXECUTE format('DEALLOCATE %I', n); END LOOP; END$$; ";
    QList<QByteArray> names(ownPrepared.begin(), ownPrepared.end());
    std::sort(names.begin(), names.end());
    QByteArray sql;
    for (const QByteArray& n : names) sql += "DEALLOCATE " + n + "; ";
    return sql;
}

void Session::close()
{
    deferred.reset();
    // An open cursor closed first, so the connection can go back to the pool.
    if (conn && streaming)
        streaming->letCursorGo();
    settle();
    if (conn && pool)
        pool->give(conn, poolKey, std::move(catalogueStatements), leftPreparedCleanup());
    else if (conn)
        PQfinish(conn);
    conn = nullptr;
}

// The shared objects of the server database, made once (and again when this
// program's definition of them changes). Several programs starting at once
// wait for each other on an advisory lock. `note`: the setup's note as the
// opening read it already (a pooled connection reads it in the round trip
// that makes it a fresh session), else null.
void ensureSetup(Session& s, const QString& note)
{
    // Prepared, as the question of every opening.
    const char* probe = kSetupProbe;
    if ((note.isNull() ? firstValue(s.runCatalogue(kSetupQuestion, probe, {})) : note) == setupStamp())
        return;
    try {
        s.beginUnderSetupLock();
        if (firstValue(s.run(QString::fromLatin1(probe))) != setupStamp()) {
            s.simple(setupScript());
            s.simple(QStringLiteral("COMMENT ON TABLE public.tev_databases IS %1").arg(quoteLiteral(setupStamp())));
        }
        s.simple("COMMIT");
    } catch (...) {
        PQclear(PQexec(s.conn, "ROLLBACK"));
        throw;
    }
}

std::shared_ptr<Session> openSession(const ConnectionSettings& settings, const QByteArray& question = {},
                                     std::optional<QString>* answer = nullptr)
{
    auto s = std::make_shared<Session>();
    const QByteArray key = poolKeyOf(settings);
    s->pool = SessionPool::instance();
    QString setupNote;
    if (s->pool) {
        SessionPool::Taken t = s->pool->take(key, {}, answer ? question : QByteArray());
        s->conn = t.conn;
        s->catalogueStatements = std::move(t.catalogue);
        setupNote = std::move(t.setupNote);
        if (answer && t.conn && !question.isEmpty())
            *answer = std::move(t.answer);
    }
    if (!s->conn)
        s->conn = connectServer(settings);
    s->database = settings.database;
    s->host = settings.host;
    s->commandTimeout = settings.commandTimeout;
    PQsetNoticeProcessor(s->conn, [](void*, const char*) {}, nullptr);
    ensureSetup(*s, setupNote);
    s->poolKey = key; // from now on it goes back to the pool when closed
    return s;
}

// The deferred opening's connection: a pooled one of the same settings (a
// fresh session), else a new one, with the shared setup checked and the
// database's schema as the search path (as SET keeps the path that
// tev_cat_schema set at the opening), and the command time-out changed
// meanwhile.
void Session::connectDeferred()
{
    const ConnectionSettings settings = std::move(*deferred);
    deferred.reset();
    QString setupNote;
    QByteArray sql = "SET search_path = " + quoteIdent(schema).toUtf8() + ", public";
    if (commandTimeout != settings.commandTimeout)
        sql += "; " + timeoutSql();
    // A pooled connection takes them in the round trip that makes it fresh.
    bool set = false;
    if (pool) {
        SessionPool::Taken t = pool->take(poolKey, sql + "; ");
        conn = t.conn;
        set = conn != nullptr;
        catalogueStatements = std::move(t.catalogue);
        setupNote = std::move(t.setupNote);
    }
    if (!conn)
        conn = connectServer(settings);
    PQsetNoticeProcessor(conn, [](void*, const char*) {}, nullptr);
    try {
        ensureSetup(*this, setupNote);
        if (!set)
            simple(sql.constData());
    } catch (...) {
        // Not left on another search path: the connection counts as closed.
        PQfinish(conn);
        conn = nullptr;
        throw;
    }
}

// Schema of a database of the system, null when there is none.
QString schemaOf(Session& s, const QString& database)
{
    return firstValue(s.runCatalogue("tev_cat_schema_of", "SELECT schema_name FROM public.tev_databases WHERE name = $1",
                                     {textfold::identifierFold(database)}));
}

// A connection to the server database only (no schema), for the server-level operations.
std::shared_ptr<Session> serverSession(const ConnectionSettings& settings)
{
    auto s = openSession(settings);
    s->schema = QStringLiteral("public");
    return s;
}

} // namespace platform::db::pg

namespace platform::db {

using namespace pg;

std::unique_ptr<Driver> makePgDriver(const ConnectionSettings& settings)
{
    // The database's schema found and made the search path in one round
    // trip (a connection is opened for nearly every task), only when the
    // name is listed. quote_ident quotes as SET does when it keeps the
    // value, so the path reads the same as SET search_path = "schema", public.
    // A pooled connection is asked in the round trip that makes it fresh,
    // the name as an escaped literal, whatever standard_conforming_strings
    // says (a name holding a NUL is asked apart, as a bound value).
    const QString folded = textfold::identifierFold(settings.database);
    QString literal = folded;
    literal.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('\''), QLatin1String("''"));
    const char* schemaQuestion = "SELECT schema_name, set_config('search_path', "
                                 "quote_ident(schema_name) || ', public', false) "
                                 "FROM public.tev_databases WHERE name = ";
    std::optional<QString> answered;
    const bool askedInline = !settings.database.isEmpty() && !folded.contains(QChar(0));
    auto s = openSession(settings, askedInline ? QByteArray(schemaQuestion) + "E'" + literal.toUtf8() + "'" : QByteArray(),
                         askedInline ? &answered : nullptr);
    if (settings.database.isEmpty()) {
        s->schema = QStringLiteral("public");
        s->simple(QStringLiteral("SET search_path = %1, public").arg(quoteIdent(s->schema)));
        return std::make_unique<PgDriver>(std::move(s));
    }
    s->schema = answered ? *answered
                         : firstValue(s->runCatalogue("tev_cat_schema", (QByteArray(schemaQuestion) + "$1").constData(),
                                                      {folded}));
    if (s->schema.isNull())
        throw Error(ErrorInfo{err::CannotOpen,
                              QStringLiteral("ログインで要求されたデータベース \"%1\" を開けません。").arg(settings.database),
                              kSource, QStringLiteral("3D000"), packSqlState(QStringLiteral("3D000"))});
    // The connection goes back to the pool until the first command needs
    // one (Session::connectDeferred): an opening that is never asked
    // anything holds no server session, and the next opening takes this one.
    if (s->pool) {
        s->pool->give(s->conn, s->poolKey, std::move(s->catalogueStatements), s->leftPreparedCleanup());
        s->conn = nullptr;
        s->deferred = settings;
    }
    return std::make_unique<PgDriver>(std::move(s));
}

void pgCloseIdleConnections()
{
    if (auto pool = SessionPool::instance())
        pool->closeAll();
}

} // namespace platform::db
