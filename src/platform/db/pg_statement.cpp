// The PostgreSQL backend: prepared statements and the reading of their rows
// (cursors, single-row mode).
#include "platform/db/pg_driver_p.h"

namespace platform::db::pg {

// ---------------------------------------------------------------- statements

// Whether a statement is read through a cursor: a plain SELECT.
bool readsThroughCursor(const QString& sql)
{
    const QString head = sql.trimmed().left(7).toUpper();
    return head.startsWith(QLatin1String("SELECT")) || head.startsWith(QLatin1String("("));
}

// Whether a statement compares with a list of many bound values
// ("IN ($2, $3, …)"). Such a statement is sent with its values each time
// and planned for them: the plan a prepared statement settles on for
// unknown values (from its sixth run on) builds the list again for every
// row it tests and compares the row with each value in turn, where a plan
// for the values looks them up.
bool holdsValueList(const QByteArray& sql)
{
    constexpr int kMany = 16;
    for (qsizetype at = sql.indexOf("IN ($"); at >= 0; at = sql.indexOf("IN ($", at + 1)) {
        int n = 0;
        qsizetype i = at + 4;
        while (i < sql.size() && sql.at(i) == '$') {
            ++i;
            while (i < sql.size() && sql.at(i) >= '0' && sql.at(i) <= '9')
                ++i;
            ++n;
            if (i + 1 < sql.size() && sql.at(i) == ',' && sql.at(i + 1) == ' ')
                i += 2;
            else
                break;
        }
        if (n >= kMany)
            return true;
    }
    return false;
}

PgStatement::PgStatement(std::shared_ptr<Session> s, const QString& sql, bool writes) : s_(std::move(s)), writes_(writes)
{
    s_->dropUnusedStatements();
    name_ = QByteArray("tev_") + QByteArray::number(++s_->nextName);
    s_->drain();
    bool prepared = false;
    PGresult* r = s_->prepareAndDescribe(name_, withPhysicalNames(sql).toUtf8(), prepared);
    if (prepared) s_->ownPrepared.insert(name_);
    if (PQresultStatus(r) != PGRES_COMMAND_OK) {
        if (prepared) s_->unusedStatements << QString::fromLatin1(name_);
        s_->fail(r);
    }
    params_.resize(static_cast<size_t>(PQnparams(r)));
    const int n = PQnfields(r);
    returnsRows_ = n > 0;
    cursorAllowed_ = returnsRows_ && !writes_ && readsThroughCursor(sql);
    cursorOk_ = cursorAllowed_;
    const QByteArray physical = withPhysicalNames(sql).toUtf8();
    oneShot_ = holdsValueList(physical);
    if (cursorOk_ || oneShot_)
        physicalSql_ = physical;
    for (int i = 0; i < n; ++i) {
        ColumnInfo c;
        c.name = declaredName(QString::fromUtf8(PQfname(r, i)));
        const Oid oid = PQftype(r, i);
        typeFromOid(oid, PQfmod(r, i), c);
        oids_.push_back(oid);
        const Oid table = PQftable(r, i);
        const int attnum = PQftablecol(r, i);
        if (table != InvalidOid && attnum > 0)
            pending_.push_back({i, table, attnum});
        cols_.push_back(c);
    }
    PQclear(r);
    // Declared types of plain table columns (a second step: the
    // connection is free again only now).
    for (const auto& p : pending_) {
        const TableMeta& m = s_->tableMeta(p.table);
        auto it = m.declared.find(p.attnum);
        if (it != m.declared.end()) {
            const QString label = cols_[p.column].name; // the column's name in this result (alias)
            cols_[p.column] = it->second;
            // A long name is known only now, from the table's comments.
            cols_[p.column].name = declaredName(label);
        }
    }
    // Sizes and nullability of table columns come from the catalogue on request; the
    // declared type is what conversions need.
    pending_.clear();
}

PgStatement::~PgStatement()
{
    finish(false);
    if (s_->conn) s_->unusedStatements << QString::fromLatin1(name_);
    if (s_->conn && declarePrepared_) s_->unusedStatements << QString::fromLatin1(declareName());
    for (PGresult* r : rows_) PQclear(r);
    rows_.clear();
}

void PgStatement::bind(int index, const Value& v)
{
    if (index < 0 || index >= parameterCount())
        throw Error(err::ErrorsInCommand, QStringLiteral("パラメーター番号 %1 は範囲外です。").arg(index + 1), kSource);
    params_[static_cast<size_t>(index)] = valueText(v);
}

void PgStatement::clearBindings()
{
    for (auto& p : params_) p.reset();
}

void PgStatement::execute()
{
    reset();
    s_->drain();
    std::vector<const char*> ptrs;
    for (const auto& p : params_)
        ptrs.push_back(p ? p->constData() : nullptr);
    if (!returnsRows_) {
        // The savepoint step and the statement in one round trip.
        int failedAt = -1;
        PGresult* r = s_->guarded(1, failedAt, [&](PGconn* pc, int) {
            return oneShot_ ? PQsendQueryParams(pc, physicalSql_.constData(), static_cast<int>(ptrs.size()), nullptr,
                                                ptrs.data(), nullptr, nullptr, 0)
                            : PQsendQueryPrepared(pc, name_.constData(), static_cast<int>(ptrs.size()), ptrs.data(),
                                                  nullptr, nullptr, 0);
        });
        if (failedAt >= 0)
            s_->fail(r);
        affected_ = QByteArray(PQcmdTuples(r)).toLongLong();
        PQclear(r);
        if (writes_) s_->wrote();
        return;
    }
    if (cursorOk_) {
        openCursor(ptrs);
        return;
    }
    // In a transaction the savepoint step goes first, in the same round
    // trip; its answers are read before the rows.
    const char* step = s_->guardStep();
    pipelined_ = step && PQenterPipelineMode(s_->c());
    if (step && !pipelined_) s_->simple(step);
    const int steps = pipelined_ ? s_->sendStep(step) : 0;
    bool sent = steps >= 0 &&
                (oneShot_ ? PQsendQueryParams(s_->c(), physicalSql_.constData(), static_cast<int>(ptrs.size()),
                                              nullptr, ptrs.data(), nullptr, nullptr, 0)
                          : PQsendQueryPrepared(s_->c(), name_.constData(), static_cast<int>(ptrs.size()),
                                                ptrs.data(), nullptr, nullptr, 0));
    if (pipelined_) sent = PQpipelineSync(s_->conn) && sent;
    std::optional<ErrorInfo> stepFailure;
    for (int i = 0; sent && i < steps; ++i) {
        PGresult* r = PQgetResult(s_->conn);
        if (!stepFailure && (!r || !Session::succeeded(r)))
            stepFailure = errorOf(r, s_->conn);
        if (r) PQclear(r);
        while ((r = PQgetResult(s_->conn)))
            PQclear(r);
    }
    if (!sent || stepFailure) {
        if (!stepFailure) stepFailure = errorOf(nullptr, s_->conn);
        leavePipeline();
        // A failed savepoint step leaves the transaction as simple() does.
        if (sent) throw Error(*stepFailure);
        s_->fail(nullptr);
    }
    shapeChecked_ = !oneShot_;
    PQsetSingleRowMode(s_->conn);
    streaming_ = true;
    s_->streaming = this;
    // The first row (or the end, or the error) arrives before execute returns.
    receive(true);
    throwDeferred();
}

bool PgStatement::next()
{
    if (current_ && row_ + 1 < PQntuples(current_)) {
        ++row_;
        // Now and then what the server has sent of the next batch is
        // taken off the socket, so the server goes on making rows while
        // these are read rather than waiting for room to send them.
        if (cursor_ && step_ == CursorStep::Fetching && (row_ & 255) == 0)
            PQconsumeInput(s_->conn);
        return true;
    }
    if (current_) {
        PQclear(current_);
        current_ = nullptr;
    }
    while (rows_.empty() && streaming_ && step_ != CursorStep::Closing)
        receive(true);
    if (rows_.empty()) {
        if (step_ == CursorStep::Closing)
            handOverClose();
        throwDeferred();
        return false;
    }
    current_ = rows_.front();
    rows_.pop_front();
    row_ = 0;
    // Take a few of the rows that have already arrived, so the server is
    // not kept waiting. Each row is a result of its own in memory: every
    // row of a few hundred taken at once grows the heap by a megabyte,
    // which is given back and faulted in again at the next answer, so
    // no more than kRowsAhead are held. The socket is read only when
    // the buffer holds no whole row (a read moves the rest of the
    // buffer; one per row would grow with the square of a large
    // table's rows). A cursor has its next batch asked for already.
    if (streaming_ && !cursor_)
        while (streaming_ && rows_.size() < kRowsAhead) {
            if (PQisBusy(s_->conn) && (!PQconsumeInput(s_->conn) || PQisBusy(s_->conn)))
                break;
            receive(false);
        }
    return true;
}

Value PgStatement::value(int i) const
{
    if (!current_)
        throw Error(err::NoCurrentRecord, QStringLiteral("現在のレコードがありません。"), kSource);
    if (i < 0 || i >= columnCount())
        throw Error(err::ItemNotFound, QStringLiteral("要求された名前、または序数に対応する項目がコレクションで見つかりません。"), kSource);
    if (PQgetisnull(current_, row_, i)) return Value::null();
    const ColumnInfo& c = cols_[static_cast<size_t>(i)];
    return convertValue(PQgetvalue(current_, row_, i), PQgetlength(current_, row_, i), oids_[static_cast<size_t>(i)],
                        c.type, numericAs(c.type, c.precision));
}

bool PgStatement::numberAt(int i, bool money, std::int64_t& out) const
{
    // An integer column's integer read from the server's digits, as
    // convertValue reads it; a money column (a numeric) goes through value().
    if (money || !current_ || i < 0 || i >= columnCount() || PQgetisnull(current_, row_, i))
        return false;
    switch (oids_[static_cast<size_t>(i)]) {
    case OidInt2: case OidInt4: case OidInt8: break;
    default: return false;
    }
    if (cols_[static_cast<size_t>(i)].type == SqlType::Bit)
        return false;
    bool ok = false;
    const long long v = QByteArray::fromRawData(PQgetvalue(current_, row_, i), PQgetlength(current_, row_, i)).toLongLong(&ok);
    if (!ok)
        return false;
    out = v;
    return true;
}

std::optional<bool> PgStatement::nullAt(int i) const
{
    if (!current_ || i < 0 || i >= columnCount())
        return std::nullopt;
    return PQgetisnull(current_, row_, i) != 0;
}

QString PgStatement::text(int i) const
{
    if (!current_ || i < 0 || i >= columnCount() || PQgetisnull(current_, row_, i))
        return DriverStatement::text(i);
    switch (oids_[static_cast<size_t>(i)]) {
    case OidInt2: case OidInt4: case OidInt8: case OidOid: case OidBool: case OidFloat4: case OidFloat8:
    case OidNumeric: case OidDate: case OidTimestamp: case OidTimestampTz:
        return DriverStatement::text(i);
    default: { // a text as the server sent it (convertValue's own reading)
        // Codes, names and units repeat from row to row: the text of the
        // row before is handed back (shared, not copied) when its bytes
        // are the same.
        const char* bytes = PQgetvalue(current_, row_, i);
        const int length = PQgetlength(current_, row_, i);
        if (lastTexts_.size() != oids_.size())
            lastTexts_.assign(oids_.size(), {});
        auto& [lastBytes, lastText] = lastTexts_[static_cast<size_t>(i)];
        if (lastBytes.size() != length || std::memcmp(lastBytes.constData(), bytes, size_t(length)) != 0) {
            lastBytes.resize(length); // the held bytes' room reused
            std::memcpy(lastBytes.data(), bytes, size_t(length));
            lastText = storedUtf8Text(bytes, length);
        }
        return lastText;
    }
    }
}

void PgStatement::drainAll()
{
    draining_ = true;
    while (streaming_ && step_ != CursorStep::Closing)
        receive(true);
    if (step_ == CursorStep::Closing)
        handOverClose();
}

void PgStatement::letCursorGo()
{
    if (!cursor_ || !s_->conn)
        return;
    abandoning_ = true;
    while (streaming_ && step_ != CursorStep::Closing)
        receive(true);
    if (step_ == CursorStep::Closing)
        handOverClose();
}

void PgStatement::openCursor(const std::vector<const char*>& ptrs)
{
    PGconn* conn = s_->link();
    ownTx_ = !s_->inTx;
    // In the caller's transaction the savepoint step goes first.
    const char* step = s_->guardStep();
    if (!PQenterPipelineMode(conn)) {
        if (step) s_->simple(step);
        s_->fail(nullptr);
    }
    // What was sent, in order: S(avepoint step), B(EGIN), P(repare of the
    // DECLARE), D(ECLARE), F(ETCH).
    QByteArray sent;
    bool ok = true;
    const int steps = s_->sendStep(step);
    ok = steps >= 0;
    sent += QByteArray(std::max(steps, 0), 'S');
    if (ok && ownTx_ && (ok = PQsendQueryParams(conn, "BEGIN", 0, nullptr, nullptr, nullptr, nullptr, 0)))
        sent += 'B';
    const QByteArray declare = "DECLARE " + cursorName() + " NO SCROLL CURSOR FOR " + physicalSql_;
    if (ok && oneShot_) {
        if ((ok = PQsendQueryParams(conn, declare.constData(), static_cast<int>(ptrs.size()), nullptr, ptrs.data(),
                                    nullptr, nullptr, 0)))
            sent += 'D';
    } else {
        if (ok && !declarePrepared_ && (ok = PQsendPrepare(conn, declareName().constData(), declare.constData(), 0, nullptr)))
            sent += 'P';
        if (ok && (ok = PQsendQueryPrepared(conn, declareName().constData(), static_cast<int>(ptrs.size()),
                                            ptrs.data(), nullptr, nullptr, 0)))
            sent += 'D';
    }
    const QByteArray fetch = "FETCH " + QByteArray::number(kFirstBatch) + " FROM " + cursorName();
    if (ok && (ok = PQsendQueryParams(conn, fetch.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0)))
        sent += 'F';
    std::optional<ErrorInfo> failure;
    bool stepFailed = false;
    if (!ok || !PQpipelineSync(conn))
        failure = errorOf(nullptr, conn);
    // The results up to the sync point, one a command: the batch, or the
    // first failure (the commands after it are not run).
    PGresult* batch = nullptr;
    int answered = 0;
    for (int nulls = 0; nulls <= sent.size();) {
        PGresult* r = PQgetResult(conn);
        if (!r) {
            if (PQstatus(conn) == CONNECTION_BAD) {
                if (!failure) failure = errorOf(nullptr, conn);
                break;
            }
            ++nulls; // the end of one command's results
            continue;
        }
        const ExecStatusType st = PQresultStatus(r);
        if (st == PGRES_PIPELINE_SYNC) {
            PQclear(r);
            break;
        }
        const char what = answered < sent.size() ? sent[answered] : '?';
        ++answered;
        if (what == 'P' && st == PGRES_COMMAND_OK) {
            declarePrepared_ = true;
            s_->ownPrepared.insert(declareName());
        }
        if (what == 'F' && st == PGRES_TUPLES_OK && !batch) {
            batch = r;
            continue;
        }
        if (st != PGRES_COMMAND_OK && st != PGRES_PIPELINE_ABORTED && !failure) {
            failure = errorOf(r, conn);
            stepFailed = what == 'S';
        }
        PQclear(r);
    }
    s_->leavePipeline(true);
    if (!batch && !failure)
        failure = errorOf(nullptr, conn);
    if (batch && !failure && !sameShape(batch)) {
        // The tables changed under the prepared statement: refused as a
        // plain prepared statement is, so the caller prepares it anew.
        const QString state = QStringLiteral("0A000");
        failure = ErrorInfo{numberForState(state, QString()), QStringLiteral("cached plan must not change result type"),
                            kSource, state, packSqlState(state)};
    }
    if (failure) {
        if (batch) PQclear(batch);
        cursorFailed(!stepFailed);
        throw Error(*failure);
    }
    cursor_ = true;
    streaming_ = true;
    s_->streaming = this;
    requested_ = kFirstBatch;
    takeBatch(batch);
}

bool PgStatement::sameShape(const PGresult* r) const
{
    if (PQnfields(r) != static_cast<int>(oids_.size()))
        return false;
    for (int i = 0; i < PQnfields(r); ++i)
        if (PQftype(r, i) != oids_[static_cast<size_t>(i)])
            return false;
    return true;
}

void PgStatement::takeBatch(PGresult* r)
{
    const int n = PQntuples(r);
    // A statement whose rows came in its first batch several times running
    // is run again as a plain query: a lookup run once per row would
    // otherwise pay the cursor's commands (a few tens of microseconds) each
    // time. One short result does not decide it: a statement kept for a
    // table read when the table was still empty reads it again full.
    if (requested_ == kFirstBatch) {
        if (n >= kFirstBatch)
            shortRuns_ = 0;
        else if (++shortRuns_ >= kShortRunsBeforePlain)
            cursorOk_ = false;
    }
    affected_ = std::max(0LL, affected_) + n;
    if (n > 0 && !abandoning_)
        rows_.push_back(r);
    else
        PQclear(r);
    if (abandoning_ || requested_ == 0 || n < requested_)
        sendCursorStep(ownTx_ ? QByteArray("COMMIT") : "CLOSE " + cursorName(), CursorStep::Closing);
    else
        sendFetch(draining_ ? 0 : kBatch);
}

void PgStatement::sendFetch(int rows)
{
    requested_ = rows;
    sendCursorStep("FETCH " + (rows > 0 ? QByteArray::number(rows) : QByteArray("ALL")) + " FROM " + cursorName(),
                   CursorStep::Fetching);
}

void PgStatement::sendCursorStep(const QByteArray& sql, CursorStep step)
{
    if (PQsendQueryParams(s_->conn, sql.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0)) {
        step_ = step;
        return;
    }
    if (!deferred_) deferred_ = errorOf(nullptr, s_->conn);
    cursorFailed();
}

void PgStatement::handOverClose()
{
    step_ = CursorStep::None;
    ++s_->pendingCloses;
    endStream();
}

void PgStatement::receiveCursor()
{
    PGresult* r = PQgetResult(s_->conn);
    for (PGresult* extra; (extra = PQgetResult(s_->conn));)
        PQclear(extra);
    const CursorStep step = step_;
    step_ = CursorStep::None;
    const ExecStatusType st = r ? PQresultStatus(r) : PGRES_FATAL_ERROR;
    if (step == CursorStep::Fetching && st == PGRES_TUPLES_OK) {
        takeBatch(r);
        return;
    }
    if (step == CursorStep::Closing && st == PGRES_COMMAND_OK) {
        PQclear(r);
        endStream();
        return;
    }
    if (!deferred_) deferred_ = errorOf(r, s_->conn);
    if (r) PQclear(r);
    cursorFailed();
}

void PgStatement::cursorFailed(bool toSavepoint)
{
    step_ = CursorStep::None;
    endStream();
    if (!s_->conn) return;
    if (ownTx_) {
        if (PQtransactionStatus(s_->conn) != PQTRANS_IDLE)
            PQclear(PQexec(s_->conn, "ROLLBACK"));
    } else if (toSavepoint) {
        s_->recover();
    }
}

void PgStatement::receive(bool)
{
    if (cursor_) {
        if (step_ != CursorStep::None)
            receiveCursor();
        else
            endStream();
        return;
    }
    PGresult* r = PQgetResult(s_->conn);
    if (!r) {
        endStream();
        return;
    }
    switch (PQresultStatus(r)) {
    case PGRES_SINGLE_TUPLE:
        if (!shapeChecked_) {
            shapeChecked_ = true;
            if (!sameShape(r)) {
                // As a prepared statement is refused when its tables changed.
                const QString state = QStringLiteral("0A000");
                deferred_ = ErrorInfo{numberForState(state, QString()), QStringLiteral("cached plan must not change result type"),
                                      kSource, state, packSqlState(state)};
                PQclear(r);
                while ((r = PQgetResult(s_->conn)))
                    PQclear(r);
                endStream();
                return;
            }
        }
        rows_.push_back(r);
        return;
    case PGRES_TUPLES_OK:
    case PGRES_COMMAND_OK:
        affected_ = QByteArray(PQcmdTuples(r)).toLongLong();
        // A plain query that gave more rows than a cursor's first batch
        // goes through a cursor again from its next run: each of its rows
        // came as a result object of its own.
        if (cursorAllowed_ && !cursorOk_ && affected_ >= kFirstBatch) {
            cursorOk_ = true;
            shortRuns_ = 0;
        }
        PQclear(r);
        return;
    default:
        deferred_ = errorOf(r, s_->conn);
        PQclear(r);
        while ((r = PQgetResult(s_->conn)))
            PQclear(r);
        endStream();
        s_->recover();
        return;
    }
}

void PgStatement::endStream()
{
    leavePipeline();
    streaming_ = false;
    if (s_->streaming == this) s_->streaming = nullptr;
    if (writes_ && !deferred_) s_->wrote();
}

void PgStatement::leavePipeline()
{
    if (!pipelined_) return;
    pipelined_ = false;
    s_->leavePipeline();
}

void PgStatement::throwDeferred()
{
    if (deferred_) {
        ErrorInfo e = *deferred_;
        deferred_.reset();
        throw Error(e);
    }
}

void PgStatement::finish(bool)
{
    letCursorGo();
    cursor_ = abandoning_ = draining_ = false;
    step_ = CursorStep::None;
    if (streaming_ && s_->conn) {
        // Rows nobody will read: let them pass.
        PGresult* r;
        while ((r = PQgetResult(s_->conn))) {
            if (PQresultStatus(r) != PGRES_SINGLE_TUPLE && PQresultStatus(r) != PGRES_TUPLES_OK &&
                PQresultStatus(r) != PGRES_COMMAND_OK) {
                PQclear(r);
                while ((r = PQgetResult(s_->conn))) PQclear(r);
                leavePipeline();
                streaming_ = false;
                if (s_->streaming == this) s_->streaming = nullptr;
                s_->recover();
                break;
            }
            PQclear(r);
        }
    }
    leavePipeline();
    streaming_ = false;
    if (s_->streaming == this) s_->streaming = nullptr;
    if (current_) PQclear(current_);
    current_ = nullptr;
    for (PGresult* r : rows_) PQclear(r);
    rows_.clear();
    deferred_.reset();
    affected_ = -1;
}

void Session::drain()
{
    if (streaming) streaming->drainAll();
    settle();
}

// Whether a statement can change anything (a plain SELECT cannot).
bool statementWrites(const QString& sql)
{
    const QString head = sql.trimmed().left(7).toUpper();
    return !(head.startsWith(QLatin1String("SELECT")) || head.startsWith(QLatin1String("(")) ||
             head.startsWith(QLatin1String("VALUES")) || head.startsWith(QLatin1String("SHOW")));
}

// Whether a statement changes the schema (CREATE, ALTER, DROP, COMMENT).
bool statementChangesSchema(const QString& sql)
{
    const QString head = sql.trimmed().left(8).toUpper();
    return head.startsWith(QLatin1String("CREATE")) || head.startsWith(QLatin1String("ALTER")) ||
           head.startsWith(QLatin1String("DROP")) || head.startsWith(QLatin1String("COMMENT"));
}

} // namespace platform::db::pg
