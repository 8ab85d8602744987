#pragma once
// Raw sqlite3 on a project file, for the bare operations the benchmarks set
// beside the program's own: the connection has the layer's collations and
// functions (the text columns' collation and width checks need them, so a
// connection without them fails every statement that touches those
// columns), every call's result is checked, and a table's rows can be
// taken as they are stored and written back unchanged.
#include "platform/db/sqlite_driver.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace bench::raw {

struct Failed : std::runtime_error {
    using std::runtime_error::runtime_error;
};

inline void check(sqlite3* h, int rc, int want, const char* what)
{
    if (rc != want)
        throw Failed(std::string(what) + ": " + sqlite3_errmsg(h));
}

// A read-write connection as the layer opens one (WAL, normal sync).
inline sqlite3* open(const QString& file)
{
    sqlite3* h = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(file).constData(), &h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                                   nullptr);
    check(h, rc, SQLITE_OK, "open");
    platform::db::registerSqliteFunctions(h);
    sqlite3_busy_timeout(h, 30000);
    check(h, sqlite3_exec(h, "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr),
          SQLITE_OK, "pragma");
    return h;
}

inline void exec(sqlite3* h, const QString& sql)
{
    check(h, sqlite3_exec(h, sql.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK, "exec");
}

struct Stmt {
    sqlite3_stmt* st = nullptr;
    Stmt(sqlite3* h, const QString& sql)
    {
        const QByteArray u = sql.toUtf8();
        check(h, sqlite3_prepare_v3(h, u.constData(), int(u.size()), SQLITE_PREPARE_PERSISTENT, &st, nullptr),
              SQLITE_OK, "prepare");
    }
    ~Stmt() { sqlite3_finalize(st); }
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;
};

// Steps through every row of `sql` (its ? bound to `key`), reading every
// column as UTF-16 text, as a reader filling cells does; answers the bytes.
inline long long readAll(sqlite3* h, const QString& sql, long long key)
{
    Stmt s(h, sql);
    if (sqlite3_bind_parameter_count(s.st) > 0)
        sqlite3_bind_int64(s.st, 1, key);
    long long n = 0;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(s.st)) == SQLITE_ROW)
        for (int i = 0; i < sqlite3_column_count(s.st); ++i)
            n += sqlite3_column_bytes16(s.st, i) + (sqlite3_column_text16(s.st, i) ? 1 : 0);
    check(h, rc, SQLITE_DONE, "step");
    return n;
}

// Rows of a table as stored: every column's value kept as it is.
struct Rows {
    QString table;
    QStringList columns;
    std::vector<std::vector<sqlite3_value*>> rows;
    Rows() = default;
    Rows(const Rows&) = delete;
    Rows& operator=(const Rows&) = delete;
    ~Rows()
    {
        for (auto& r : rows)
            for (sqlite3_value* v : r)
                sqlite3_value_free(v);
    }
    // The INSERT that writes them back.
    QString insertSql() const
    {
        QStringList q, marks;
        for (const QString& c : columns) {
            q << QLatin1Char('"') + c + QLatin1Char('"');
            marks << QStringLiteral("?");
        }
        return QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)").arg(table, q.join(u','), marks.join(u','));
    }
};

// The rows of `table` WHERE `where` (text after WHERE, no parameters).
inline std::unique_ptr<Rows> take(sqlite3* h, const QString& table, const QString& where)
{
    auto out = std::make_unique<Rows>();
    out->table = table;
    Stmt s(h, QStringLiteral("SELECT * FROM \"%1\" WHERE %2").arg(table, where));
    for (int i = 0; i < sqlite3_column_count(s.st); ++i)
        out->columns << QString::fromUtf8(sqlite3_column_name(s.st, i));
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(s.st)) == SQLITE_ROW) {
        std::vector<sqlite3_value*> r;
        for (int i = 0; i < sqlite3_column_count(s.st); ++i)
            r.push_back(sqlite3_value_dup(sqlite3_column_value(s.st, i)));
        out->rows.push_back(std::move(r));
    }
    check(h, rc, SQLITE_DONE, "step");
    return out;
}

// Inserts the rows with one prepared statement.
inline void insertAll(sqlite3* h, const Rows& rows, sqlite3_stmt* st)
{
    for (const auto& r : rows.rows) {
        for (size_t i = 0; i < r.size(); ++i)
            sqlite3_bind_value(st, int(i + 1), r[i]);
        check(h, sqlite3_step(st), SQLITE_DONE, "insert");
        sqlite3_reset(st);
    }
}

// The bare read of a room: each statement (its ? bound to `key`) stepped
// through on a raw connection to `file`, every column read, per iteration.
inline void readRoomRuns(benchmark::State& state, const QString& file, const QStringList& statements, long long key)
{
    sqlite3* h = nullptr;
    try {
        h = open(file);
        for (auto _ : state) {
            long long n = 0;
            for (const QString& sql : statements)
                n += readAll(h, sql, key);
            benchmark::DoNotOptimize(n);
        }
    } catch (const Failed& e) {
        state.SkipWithError(e.what());
    }
    sqlite3_close_v2(h);
}

} // namespace bench::raw
