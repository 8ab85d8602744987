// The PostgreSQL backend over libpq.
//
// The server has one database; every database of the system is a schema of
// it with a short generated name ("d" + number), found through the name table
// public.tev_databases by the width fold of the system's name. The first
// connection to a server creates what every schema shares: the name table,
// the collations tev_ci / tev_cs / tev_exact, the LIKE fold tev_fold() and
// the byte and length helpers.
//
// Statements are prepared with $n placeholders and every value travels as
// text. A plain SELECT is read through a cursor of the server in batches of
// rows (FETCH), the next batch asked for while the one before is read, so a
// row costs the client no result object of its own and rows nobody reads
// are never sent (the cursor is planned for its whole result all the same); outside a transaction the cursor lives in a transaction
// of its own, begun in the same round trip. Other statements that return
// rows stream them in single-row mode. A whole table read for a copy into
// another database (readForCopy) comes by COPY ... TO STDOUT in one stream,
// its texts handed on as their bytes; a thread of the reader takes the rows
// off the connection (a few MB at most waiting) while the caller writes
// those before them, so the server does not wait for the caller's writes. When anything else needs the
// connection while a query is still being read, the rest of its rows are
// read into memory first, so a record set may stay open while other
// statements run.
//
// A failed statement inside a transaction does not abort the transaction (as
// the system has always relied on): each statement in a transaction runs
// after a savepoint, and a failure rolls back to it.
//
// A connection closed while idle goes back to a small pool of the process
// (by its server, server database, login and settings) and is taken again by
// the next connection opened with the same ones, made a fresh session again
// as DISCARD ALL would, except that the catalogue questions it prepared stay
// prepared: starting a server session costs the server a process and its
// caches, and screens open and close their connections often. A
// connection closed inside a transaction or a query, or found broken, is
// closed for good.
//
// Declared types: text columns are `text` with a byte-width CHECK, so the
// declared type ("varchar(20)") is kept in the column's comment, with the
// name of its default constraint; indexes keep their declared name and
// whether they are the primary key in the index comment (a text key is a
// unique index over rtrim() of its text columns, which a PRIMARY KEY
// constraint cannot be).
#include "platform/db/pg_driver_p.h"

namespace platform::db::pg {

std::unique_ptr<DriverStatement> PgDriver::prepare(const QString& sql)
{
    s_->noteCallerSql(sql);
    return std::make_unique<PgStatement>(s_, sql, statementWrites(sql));
}

void PgDriver::exec(const QString& sql)
{
    s_->noteCallerSql(sql);
    // A schema change written out (a function made or replaced) moves the
    // schema version on as the driver's own changes do.
    if (statementChangesSchema(sql)) {
        s_->runDdl(withPhysicalNames(sql));
        return;
    }
    PQclear(s_->run(withPhysicalNames(sql), {}, statementWrites(sql)));
}

void PgDriver::begin()
{
    if (s_->inTx)
        throw Error(err::OperationNotAllowed, QStringLiteral("トランザクションは既に開始されています。"), kSource);
    // Sent with the transaction's first command (Session::beginPending).
    began();
    s_->beginPending = true;
}

void PgDriver::beginLocked(const std::vector<QString>& tables, const char* mode)
{
    if (s_->inTx)
        throw Error(err::OperationNotAllowed, QStringLiteral("トランザクションは既に開始されています。"), kSource);
    try {
        lockTables(tables, "BEGIN; ", mode);
    } catch (const Error&) {
        if (s_->conn && PQtransactionStatus(s_->conn) != PQTRANS_IDLE)
            PQclear(PQexec(s_->conn, "ROLLBACK"));
        throw;
    }
    began();
}

void PgDriver::lockTables(const std::vector<QString>& tables, const char* before, const char* mode)
{
    try {
        // The lock wait is bounded by the command time-out (statement_timeout
        // already is; lock_timeout names the failure as a lock wait).
        const int ms = s_->commandTimeout > 0 ? s_->commandTimeout * 1000 : 0;
        QString sql = QString::fromLatin1(before) + QStringLiteral("SET LOCAL lock_timeout = %1; ").arg(ms);
        for (const QString& table : tables)
            sql += QStringLiteral("LOCK TABLE %1.%2 IN %3 MODE; ")
                       .arg(quoteIdent(s_->schema), quoteIdent(table), QLatin1String(mode));
        s_->simple(sql + QStringLiteral("SET LOCAL lock_timeout = 0"));
    } catch (const Error& e) {
        ErrorInfo info = e.info();
        if (info.number == err::Timeout) {
            QStringList names;
            for (const QString& table : tables)
                names << QStringLiteral("'%1'").arg(table);
            info.description = QStringLiteral("テーブル %1 の更新ロックを取得できませんでした。").arg(names.join(QStringLiteral("、")))
                + storageFailureText(StorageFailure::Busy, s_->commandTimeout);
        }
        throw Error(info);
    }
}

void PgDriver::commit()
{
    if (!s_->inTx)
        throw Error(err::OperationNotAllowed, QStringLiteral("トランザクションが開始されていません。"), kSource);
    s_->drain();
    if (std::exchange(s_->beginPending, false)) {
        // Nothing was sent in it: nothing to commit.
        s_->inTx = false;
        s_->schemaChangedInTx = s_->versionHeld = false;
        return;
    }
    const bool aborted = PQtransactionStatus(s_->c()) == PQTRANS_INERROR;
    s_->inTx = false;
    const bool schemaChanged = std::exchange(s_->schemaChangedInTx, false);
    s_->versionHeld = false;
    if (aborted) {
        PQclear(PQexec(s_->conn, "ROLLBACK"));
        s_->restoreTimeout();
        throw Error(err::ErrorsInCommand, QStringLiteral("トランザクションはエラーのため取り消されました。"), kSource);
    }
    // A schema change commits with the step of the schema version, or not at all.
    const QString step = schemaChanged ? s_->schemaVersionStep() : QString();
    PGresult* r = PQexec(s_->conn, step.isEmpty() ? "COMMIT" : (step + QStringLiteral("; COMMIT")).toUtf8().constData());
    if (PQresultStatus(r) != PGRES_COMMAND_OK) {
        ErrorInfo e = errorOf(r, s_->conn);
        PQclear(r);
        if (PQtransactionStatus(s_->conn) != PQTRANS_IDLE)
            PQclear(PQexec(s_->conn, "ROLLBACK"));
        s_->restoreTimeout();
        throw Error(e);
    }
    PQclear(r);
}

void PgDriver::rollback()
{
    if (!s_->inTx)
        throw Error(err::OperationNotAllowed, QStringLiteral("トランザクションが開始されていません。"), kSource);
    s_->inTx = false;
    s_->schemaChangedInTx = s_->versionHeld = false;
    if (std::exchange(s_->beginPending, false)) {
        s_->timeoutSetInTx = false;
        return; // nothing was sent in it
    }
    s_->simple("ROLLBACK");
    s_->restoreTimeout();
    s_->timeoutSetInTx = false;
}

void PgDriver::setCommandTimeout(int seconds)
{
    s_->commandTimeout = seconds;
    if (!s_->conn && s_->deferred) return; // set when it connects
    s_->applyTimeout();
    if (s_->inTx) s_->timeoutSetInTx = true;
}

std::optional<long long> PgDriver::schemaVersion()
{
    if (s_->schemaVersionStep().isEmpty()) return std::nullopt;
    if (s_->versionHolds > 0 && s_->versionHeld) return s_->heldVersion;
    // With the server's start, which tells a server made again at the
    // same address from the one the shared catalogue was read from.
    PGresult* r = s_->runCatalogue("tev_cat_version",
                                   "SELECT schema_version, pg_postmaster_start_time()::text FROM public.tev_databases "
                                   "WHERE schema_name = $1",
                                   {s_->schema});
    std::optional<long long> v;
    if (PQntuples(r) == 1 && !PQgetisnull(r, 0, 0)) {
        v = QByteArray(PQgetvalue(r, 0, 0)).toLongLong();
        serverStart_ = text(r, 0, 1);
    }
    PQclear(r);
    if (v != s_->identitiesVersion) {
        s_->identities.clear();
        s_->identitiesVersion = v;
    }
    if (s_->versionHolds > 0) {
        s_->heldVersion = v;
        s_->versionHeld = true;
    }
    return v;
}

void PgDriver::holdSchemaVersion(bool hold)
{
    if (hold)
        ++s_->versionHolds;
    else if (s_->versionHolds > 0 && --s_->versionHolds == 0)
        s_->versionHeld = false;
}

QString PgDriver::qualifierFor(const QString& database)
{
    const QString schema = schemaOf(*s_, database);
    if (schema.isNull())
        throw Error(ErrorInfo{err::ErrorsInCommand,
                              QStringLiteral("データベース '%1' は存在しません。名前が正しいかどうかを確認してください。").arg(database),
                              kSource, QStringLiteral("3F000"), packSqlState(QStringLiteral("3F000"))});
    return quoteIdent(schema);
}

QString PgDriver::description() const
{
    return s_->host.isEmpty() ? s_->database : QStringLiteral("%1 (%2)").arg(s_->database, s_->host);
}

std::unique_ptr<DriverStatement> PgDriver::callProcedure(const QString& name, int parameterCount)
{
    const auto fn = findProcedure(name);
    if (!fn)
        return Driver::callProcedure(name, parameterCount);
    QStringList ph;
    for (int i = 1; i <= parameterCount; ++i) ph << QStringLiteral("$%1").arg(i);
    return std::make_unique<PgStatement>(
        s_, QStringLiteral("SELECT * FROM %1.%2(%3)").arg(quoteIdent(fn->first), quoteIdent(fn->second), ph.join(QStringLiteral(", "))),
        true);
}

void PgDriver::began()
{
    s_->inTx = true;
    s_->beginPending = false;
    s_->savepoint = s_->savepointDirty = s_->timeoutSetInTx = s_->schemaChangedInTx = s_->versionHeld = false;
}

} // namespace platform::db::pg
