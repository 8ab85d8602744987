#pragma once
// The bare PostgreSQL read of the benchmarks: raw libpq on a connection of
// its own to the server of TEV_TEST_PG, on the schema that holds one of the
// layer's databases (a database of the layer is a schema of the server's
// database). Every row of each statement is fetched whole and each of its
// texts read, the statements' values bound as text, as the layer sends them.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <libpq-fe.h>
#include <vector>

namespace bench::bare {

class RawPg {
public:
    RawPg()
        : pg_(PQconnectdb(qgetenv("TEV_TEST_PG").constData()))
    {
        if (PQstatus(pg_) != CONNECTION_OK)
            fail("connect");
    }
    ~RawPg() { PQfinish(pg_); }
    RawPg(const RawPg&) = delete;
    RawPg& operator=(const RawPg&) = delete;

    // The schema of the server's database that holds the layer's database
    // `database`.
    QByteArray schemaOf(const QString& database)
    {
        const QByteArray name = database.toUtf8();
        const char* v[] = {name.constData()};
        PGresult* r = PQexecParams(pg_, "SELECT schema_name FROM public.tev_databases WHERE display_name = $1", 1, nullptr, v,
                                   nullptr, nullptr, 0);
        if (PQntuples(r) != 1)
            fail("no schema");
        const QByteArray schema(PQgetvalue(r, 0, 0));
        PQclear(r);
        return schema;
    }

    // The statements that follow read the layer's database `database`.
    void use(const QString& database)
    {
        const QByteArray set = "SET search_path = \"" + schemaOf(database) + "\", public";
        PQclear(PQexec(pg_, set.constData()));
    }

    // A statement that returns no rows the benchmark reads.
    void exec(const QByteArray& sql)
    {
        PGresult* r = PQexec(pg_, sql.constData());
        if (PQresultStatus(r) != PGRES_COMMAND_OK && PQresultStatus(r) != PGRES_TUPLES_OK)
            fail("exec");
        PQclear(r);
    }

    // A statement prepared once under `name`, then run with `values` bound
    // to $1... as texts (an empty array entry: NULL).
    void prepare(const char* name, const QByteArray& sql, int count)
    {
        PGresult* r = PQprepare(pg_, name, sql.constData(), count, nullptr);
        if (PQresultStatus(r) != PGRES_COMMAND_OK)
            fail("prepare");
        PQclear(r);
    }
    void execPrepared(const char* name, const std::vector<QByteArray>& values)
    {
        std::vector<const char*> v;
        for (const QByteArray& t : values)
            v.push_back(t.isNull() ? nullptr : t.constData());
        PGresult* r = PQexecPrepared(pg_, name, int(v.size()), v.data(), nullptr, nullptr, 0);
        if (PQresultStatus(r) != PGRES_COMMAND_OK)
            fail("exec prepared");
        PQclear(r);
    }

    // Every row of each statement, with the values `params` bound to $1...;
    // the number of rows.
    qint64 read(const QStringList& sqls, const QStringList& params = {})
    {
        std::vector<QByteArray> texts;
        std::vector<const char*> values;
        for (const QString& p : params)
            texts.push_back(p.toUtf8());
        for (const QByteArray& t : texts)
            values.push_back(t.constData());
        qint64 rows = 0;
        for (const QString& sql : sqls) {
            PGresult* r = PQexecParams(pg_, sql.toUtf8().constData(), int(values.size()), nullptr, values.data(), nullptr,
                                       nullptr, 0);
            if (PQresultStatus(r) != PGRES_TUPLES_OK)
                fail("read");
            for (int i = 0; i < PQntuples(r); ++i, ++rows)
                for (int c = 0; c < PQnfields(r); ++c)
                    (void)QString::fromUtf8(PQgetvalue(r, i, c), PQgetlength(r, i, c));
            PQclear(r);
        }
        return rows;
    }

    // The rows of a COPY ... TO STDOUT, in the server's text form.
    QByteArray copyOut(const QByteArray& sql)
    {
        PGresult* r = PQexec(pg_, sql.constData());
        if (PQresultStatus(r) != PGRES_COPY_OUT)
            fail("copy out");
        PQclear(r);
        QByteArray out;
        char* buf = nullptr;
        int n = 0;
        while ((n = PQgetCopyData(pg_, &buf, 0)) > 0) {
            out.append(buf, n);
            PQfreemem(buf);
        }
        finishCopy("copy out");
        return out;
    }

    // Rows in the server's text form sent by a COPY ... FROM STDIN, in
    // blocks of 64 KiB as the layer sends them.
    void copyIn(const QByteArray& sql, const QByteArray& rows)
    {
        PGresult* r = PQexec(pg_, sql.constData());
        if (PQresultStatus(r) != PGRES_COPY_IN)
            fail("copy in");
        PQclear(r);
        const qsizetype block = 1 << 16;
        for (qsizetype at = 0; at < rows.size(); at += block)
            if (PQputCopyData(pg_, rows.constData() + at, int(std::min(block, rows.size() - at))) != 1)
                fail("copy data");
        if (PQputCopyEnd(pg_, nullptr) != 1)
            fail("copy end");
        finishCopy("copy in");
    }

private:
    void finishCopy(const char* what)
    {
        PGresult* r = PQgetResult(pg_);
        if (PQresultStatus(r) != PGRES_COMMAND_OK)
            fail(what);
        PQclear(r);
        while ((r = PQgetResult(pg_)))
            PQclear(r);
    }
    [[noreturn]] void fail(const char* what) const
    {
        std::fprintf(stderr, "raw pg %s: %s\n", what, PQerrorMessage(pg_));
        std::abort();
    }
    PGconn* pg_;
};

} // namespace bench::bare
