// What only the PostgreSQL backend has: the shared setup of the server
// database, the name table, schemas per database, the type mapping, the
// error numbers of its SQL states, statements inside transactions, streaming
// and COPY. Runs against the server named by TEV_TEST_PG.
#include "platform/cp932.h"
#include "platform/db/attach.h"
#include "platform/db/pg_driver.h"
#include "platform/textfold.h"
#include "support/dbtest.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <atomic>
#include <optional>
#include <thread>

namespace pg_driver_test {

using namespace platform;
using namespace platform::db;

namespace {

class PgTest : public testsupport::DbTest {
protected:
    void TearDown() override
    {
        for (const auto& s : made_) {
            try {
                pgDropDatabase(s);
            } catch (...) {
            }
        }
        DbTest::TearDown();
    }
    ConnectionSettings pgSettings(const QString& name) { return settingsFor(name); }
    std::unique_ptr<Driver> newDb(const QString& name = QStringLiteral("db"))
    {
        ConnectionSettings s = settingsFor(name);
        pgCreateDatabase(s);
        made_.push_back(s);
        return makePgDriver(s);
    }
    std::unique_ptr<Driver> open(const QString& name = QStringLiteral("db"), int commandTimeout = 30)
    {
        ConnectionSettings s = settingsFor(name);
        s.commandTimeout = commandTimeout;
        return makePgDriver(s);
    }
    // All rows of a query, every value as it comes back.
    static std::vector<std::vector<Value>> rows(Driver& d, const QString& sql, const std::vector<Value>& params = {})
    {
        auto st = d.prepare(sql);
        for (size_t i = 0; i < params.size(); ++i) st->bind(static_cast<int>(i), params[i]);
        st->execute();
        std::vector<std::vector<Value>> out;
        while (st->next()) {
            out.emplace_back();
            for (int c = 0; c < st->columnCount(); ++c) out.back().push_back(st->value(c));
        }
        return out;
    }
    static Value scalar(Driver& d, const QString& sql, const std::vector<Value>& params = {})
    {
        auto r = rows(d, sql, params);
        return r.empty() ? Value() : r[0][0];
    }
    static long long run(Driver& d, const QString& sql, const std::vector<Value>& params = {})
    {
        auto st = d.prepare(sql);
        for (size_t i = 0; i < params.size(); ++i) st->bind(static_cast<int>(i), params[i]);
        st->execute();
        return st->rowsAffected();
    }
    static ErrorInfo failure(const std::function<void()>& f)
    {
        try {
            f();
        } catch (const Error& e) {
            return e.info();
        }
        ADD_FAILURE() << "no error";
        return {};
    }
    static TableDef table(const QString& name, std::vector<ColumnDef> cols, QStringList key = {})
    {
        TableDef t;
        t.name = name;
        t.columns = std::move(cols);
        if (!key.isEmpty()) t.primaryKey = IndexDef{QStringLiteral("PK_") + name, key, true, {}};
        return t;
    }
    static ColumnDef col(const QString& name, SqlType type, int size = 0, bool nullable = true)
    {
        ColumnDef c;
        c.name = name;
        c.type = type;
        c.size = size;
        c.nullable = nullable;
        return c;
    }

    std::vector<ConnectionSettings> made_;
};

// A raw libpq session on the test server (for what the layer does not offer).
struct Raw {
    explicit Raw(const QString& conninfo) : c(PQconnectdb(conninfo.toUtf8().constData())) {}
    ~Raw() { PQfinish(c); }
    QString one(const QString& sql)
    {
        PGresult* r = PQexec(c, sql.toUtf8().constData());
        QString v = PQntuples(r) > 0 ? QString::fromUtf8(PQgetvalue(r, 0, 0)) : QString::fromUtf8(PQresultErrorMessage(r));
        PQclear(r);
        return v;
    }
    PGconn* c;
};

} // namespace

TEST_P(PgTest, SetupOfAFreshServerDatabaseRacesSafelyAndRepairsItself)
{
    Raw raw(testsupport::testPgConninfo());
    const QString dbName = QStringLiteral("tevsetup_%1").arg(QCoreApplication::applicationPid());
    raw.one(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(dbName));
    ASSERT_EQ(raw.one(QStringLiteral("CREATE DATABASE %1").arg(dbName)), QString());

    ConnectionSettings s = pgSettings(QStringLiteral("x"));
    s.serverDatabase = dbName;
    std::atomic<int> ok{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([&, i] {
            try {
                ConnectionSettings mine = s;
                mine.database = QStringLiteral("db%1").arg(i);
                pgCreateDatabase(mine);
                makePgDriver(mine);
                ++ok;
            } catch (const Error& e) {
                ADD_FAILURE() << e.what();
            }
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(ok, 4);
    {
        s.database = QStringLiteral("db0");
        auto d = makePgDriver(s);
        EXPECT_EQ(scalar(*d, QStringLiteral("SELECT count(*) FROM public.tev_databases")), Value(4LL));
        EXPECT_EQ(scalar(*d, QStringLiteral("SELECT count(*) FROM pg_collation WHERE collname LIKE 'tev\\_%'")), Value(3LL));
        // An older definition is replaced on the next connection.
        d->exec(QStringLiteral("COMMENT ON TABLE public.tev_databases IS 'tev setup old'"));
        d->exec(QStringLiteral("DROP FUNCTION public.tev_len(text)"));
    }
    auto d = makePgDriver(s);
    EXPECT_EQ(scalar(*d, QStringLiteral("SELECT public.tev_len('ab  ')")), Value(2LL));
    d.reset();
    raw.one(QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(dbName));
}

TEST_P(PgTest, AConnectionClosedIdleIsTakenAgainAsAFreshSession)
{
    closeIdleServerConnections();
    newDb(QStringLiteral("a"))->createTable(table(QStringLiteral("t"), {col(QStringLiteral("n"), SqlType::Int)}));
    newDb(QStringLiteral("b"))->createTable(table(QStringLiteral("u"), {col(QStringLiteral("n"), SqlType::Int)}));
    const QString pidSql = QStringLiteral("SELECT pg_backend_pid()");

    // Left with session state of every kind, then closed idle.
    auto a = open(QStringLiteral("a"));
    const Value pid = scalar(*a, pidSql);
    a->exec(QStringLiteral("SET work_mem = '7MB'"));
    a->exec(QStringLiteral("SET cursor_tuple_fraction = 0.1"));
    a->exec(QStringLiteral("CREATE TEMP TABLE scratch (n integer)"));
    a->exec(QStringLiteral("PREPARE mine AS SELECT 1"));
    a->exec(QStringLiteral("LISTEN tev_test_channel"));
    EXPECT_EQ(scalar(*a, QStringLiteral("SELECT pg_try_advisory_lock(77)")), Value(true));
    // The catalogue questions a prepared stay prepared; its own statements do not.
    EXPECT_GT(scalar(*a, QStringLiteral("SELECT count(*) FROM pg_prepared_statements WHERE name LIKE 'tev\\_cat\\_%'")).toInt(), 0);
    const QString beforeB = scalar(*a, QStringLiteral("SELECT clock_timestamp()::text")).toText();
    a.reset();

    // The next opening with the same settings, for another database of the
    // server, gets that server session back as a new one.
    auto b = open(QStringLiteral("b"));
    EXPECT_EQ(scalar(*b, pidSql), pid);
    EXPECT_EQ(b->tables(), QStringList{QStringLiteral("u")});
    EXPECT_EQ(scalar(*b, QStringLiteral("SELECT count(*) FROM u")), Value(0LL));
    EXPECT_EQ(scalar(*b, QStringLiteral("SHOW work_mem")), Value(QStringLiteral("4MB")));
    // Cursors stay planned for their whole result.
    EXPECT_EQ(scalar(*b, QStringLiteral("SHOW cursor_tuple_fraction")), Value(QStringLiteral("1")));
    EXPECT_EQ(scalar(*b, QStringLiteral("SELECT count(*) FROM pg_prepared_statements WHERE name = 'mine'")), Value(0LL));
    const QString preparedBeforeB = QStringLiteral("SELECT count(*) FROM pg_prepared_statements WHERE prepare_time < '%1'::timestamptz AND name ").arg(beforeB);
    EXPECT_EQ(scalar(*b, preparedBeforeB + QStringLiteral("NOT LIKE 'tev\\_cat\\_%'")), Value(0LL));
    EXPECT_GT(scalar(*b, preparedBeforeB + QStringLiteral("LIKE 'tev\\_cat\\_%'")).toInt(), 0);
    EXPECT_EQ(scalar(*b, QStringLiteral("SELECT count(*) FROM pg_listening_channels()")), Value(0LL));
    EXPECT_EQ(scalar(*b, QStringLiteral("SELECT to_regclass('pg_temp.scratch') IS NULL")), Value(true));
    EXPECT_EQ(scalar(*b, QStringLiteral("SELECT count(*) FROM pg_locks WHERE locktype = 'advisory' AND pid = pg_backend_pid()")),
              Value(0LL));

    // Closed inside a transaction: rolled back and closed for good.
    b->begin();
    run(*b, QStringLiteral("INSERT INTO u VALUES (1)"));
    b.reset();
    auto c = open(QStringLiteral("b"));
    EXPECT_NE(scalar(*c, pidSql), pid);
    EXPECT_EQ(scalar(*c, QStringLiteral("SELECT count(*) FROM u")), Value(0LL));

    // Other settings do not share it; one ended by the server is not handed out.
    const Value cPid = scalar(*c, pidSql);
    c.reset();
    EXPECT_NE(scalar(*open(QStringLiteral("b"), 5), pidSql), cPid);
    Raw(testsupport::testPgConninfo()).one(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(cPid.toText()));
    for (int i = 0; i < 100 && Raw(testsupport::testPgConninfo()).one(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE pid = %1").arg(cPid.toText())) != QStringLiteral("0"); ++i)
        QThread::msleep(20);
    auto d = open(QStringLiteral("b"));
    EXPECT_NE(scalar(*d, pidSql), cPid);
    EXPECT_EQ(scalar(*d, QStringLiteral("SELECT count(*) FROM u")), Value(0LL));

    // Emptied on request.
    const Value dPid = scalar(*d, pidSql);
    d.reset();
    closeIdleServerConnections();
    EXPECT_NE(scalar(*open(QStringLiteral("b")), pidSql), dPid);
}

// The statements a session left prepared (one still open, read through a
// cursor, when its connection closed; the last one released, not yet
// deallocated) are gone when the pooled connection is taken again: the next
// session names its statements afresh from the first, and a name left over
// would refuse its first statement.
// An opening finds its database and holds no server session of its own
// until its first command: a program opens every master of a project at
// once, and most are never asked anything. At the first command each gets
// a session with its own database as the search path and the command
// time-out set meanwhile; a database that is not there still fails the
// opening itself.
TEST_P(PgTest, AnOpeningHoldsNoServerSessionUntilItsFirstCommand)
{
    newDb(QStringLiteral("a"))->createTable(table(QStringLiteral("t"), {col(QStringLiteral("n"), SqlType::Int)}));
    newDb(QStringLiteral("b"))->createTable(table(QStringLiteral("u"), {col(QStringLiteral("n"), SqlType::Int)}));
    closeIdleServerConnections();
    Raw raw(testsupport::testPgConninfo());
    const auto sessions = [&] {
        return raw.one(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() "
                                      "AND application_name = 'TEV QZ'")).toInt();
    };
    std::vector<std::unique_ptr<Driver>> opened;
    for (int i = 0; i < 6; ++i)
        opened.push_back(open(i % 2 ? QStringLiteral("a") : QStringLiteral("b")));
    EXPECT_LE(sessions(), 1); // the one they passed on, idle in the pool
    EXPECT_EQ(failure([&] { open(QStringLiteral("none")); }).number, err::CannotOpen);

    opened[1]->setCommandTimeout(7);
    opened[4]->begin();
    for (int i = 0; i < 6; ++i) {
        const QString own = i % 2 ? QStringLiteral("t") : QStringLiteral("u");
        EXPECT_EQ(opened[i]->tables(), QStringList{own}) << i;
        EXPECT_EQ(run(*opened[i], QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(own).arg(i)), 1) << i;
    }
    EXPECT_EQ(scalar(*opened[1], QStringLiteral("SHOW statement_timeout")), Value(QStringLiteral("7s")));
    EXPECT_EQ(scalar(*opened[3], QStringLiteral("SHOW statement_timeout")), Value(QStringLiteral("30s")));
    opened[4]->rollback();
    // (the opening inside its first transaction kept its own schema past the rollback)
    EXPECT_EQ(scalar(*opened[4], QStringLiteral("SELECT count(*) FROM u")), Value(2LL));
    EXPECT_EQ(scalar(*opened[0], QStringLiteral("SELECT string_agg(n::text, ',' ORDER BY n) FROM u")), Value(QStringLiteral("0,2")));
    EXPECT_EQ(scalar(*opened[1], QStringLiteral("SELECT string_agg(n::text, ',' ORDER BY n) FROM t")), Value(QStringLiteral("1,3,5")));
    EXPECT_EQ(sessions(), 6);
}

TEST_P(PgTest, StatementsASessionLeftPreparedAreGoneWhenItsConnectionIsTakenAgain)
{
    closeIdleServerConnections();
    newDb(QStringLiteral("a"))->createTable(table(QStringLiteral("t"), {col(QStringLiteral("n"), SqlType::Int)}));
    const QString pidSql = QStringLiteral("SELECT pg_backend_pid()");
    Value pid;
    QString before;
    {
        auto a = open(QStringLiteral("a"));
        pid = scalar(*a, pidSql);
        run(*a, QStringLiteral("INSERT INTO t VALUES ($1), ($2)"), {Value(1), Value(2)});
        auto left = a->prepare(QStringLiteral("SELECT n FROM t WHERE n >= $1 ORDER BY n"));
        left->bind(0, Value(1));
        left->execute();
        ASSERT_TRUE(left->next());
        before = scalar(*a, QStringLiteral("SELECT clock_timestamp()::text")).toText();
        EXPECT_GE(scalar(*a, QStringLiteral("SELECT count(*) FROM pg_prepared_statements WHERE name NOT LIKE 'tev\\_cat\\_%'")).toInt(), 2);
        a.reset(); // closed idle with `left` still open
    }
    auto b = open(QStringLiteral("a"));
    EXPECT_EQ(scalar(*b, pidSql), pid);
    EXPECT_EQ(scalar(*b, QStringLiteral("SELECT count(*) FROM pg_prepared_statements WHERE prepare_time < $1::timestamptz "
                                        "AND name NOT LIKE 'tev\\_cat\\_%'"),
                     {Value(before)}),
              Value(0LL));
    EXPECT_EQ(rows(*b, QStringLiteral("SELECT n FROM t WHERE n >= $1 ORDER BY n"), {Value(2)}),
              (std::vector<std::vector<Value>>{{Value(2)}}));
}

// Connections kept in statics for a process's whole run are destroyed at
// exit after the driver's session pool has ended: each closes its own server
// session (an open cursor and transaction too) without touching the ended
// pool. The process is run under valgrind when there is one, which reports
// any write into the pool's freed memory as an error.
TEST_P(PgTest, ConnectionsKeptInStaticsCloseCleanlyAfterThePoolHasEnded)
{
    auto db = newDb(QStringLiteral("exit"));
    db->createTable(table(QStringLiteral("pg_exit_rows"), {col(QStringLiteral("n"), SqlType::Int)}));
    db->exec(QStringLiteral("INSERT INTO pg_exit_rows SELECT generate_series(1, 5000)"));
    db.reset();

    QProcess p;
    const QString valgrind = QStandardPaths::findExecutable(QStringLiteral("valgrind"));
    QStringList args{QStringLiteral(TEV_PG_EXIT_CHILD_EXE), pgSettings(QStringLiteral("exit")).database};
    if (!valgrind.isEmpty()) {
        p.setProgram(valgrind);
        args = QStringList{QStringLiteral("-q"), QStringLiteral("--error-exitcode=99"), QStringLiteral("--leak-check=no")} + args;
    } else {
        p.setProgram(args.takeFirst());
    }
    p.setArguments(args);
    p.start();
    ASSERT_TRUE(p.waitForFinished(120000));
    const QString err = QString::fromLocal8Bit(p.readAllStandardError());
    EXPECT_EQ(QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed(), QStringLiteral("done")) << err.toStdString();
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << err.toStdString();
    EXPECT_EQ(p.exitCode(), 0) << err.toStdString();
    EXPECT_FALSE(err.contains(QStringLiteral("Invalid"))) << err.toStdString();
}

TEST_P(PgTest, DatabaseNamesMatchByTheWidthFoldAndMayBeLong)
{
    const QString longName = QStringLiteral("Ｑ８０_") + QString(40, QChar(0x5DE5)) + QStringLiteral("ｺｰﾄﾞ");
    auto d = newDb(longName);
    d->createTable(table(QStringLiteral("t"), {col(QStringLiteral("a"), SqlType::Int)}));

    ConnectionSettings other = pgSettings(QStringLiteral("q80_") + QString(40, QChar(0x5DE5)) + QStringLiteral("コード"));
    EXPECT_TRUE(pgDatabaseExists(other));
    EXPECT_EQ(makePgDriver(other)->tables(), QStringList{QStringLiteral("t")});
    const ErrorInfo dup = failure([&] { pgCreateDatabase(other); });
    EXPECT_EQ(dup.number, err::ErrorsInCommand);

    const ErrorInfo missing = failure([&] { makePgDriver(pgSettings(QStringLiteral("nosuch"))); });
    EXPECT_EQ(missing.number, err::CannotOpen);
    // Names with quotes and backslashes open as themselves, on a new
    // connection and on one taken again from the pool, and one that only
    // differs from a listed name by them opens nothing.
    const QString quoted = QStringLiteral("Q80_a'b\\c\\'' OR name <> '");
    newDb(quoted)->createTable(table(QStringLiteral("q"), {col(QStringLiteral("a"), SqlType::Int)}));
    closeIdleServerConnections();
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(makePgDriver(pgSettings(quoted))->tables(), QStringList{QStringLiteral("q")}) << i;
    EXPECT_EQ(failure([&] { makePgDriver(pgSettings(QStringLiteral("Q80_a'b\\c\\'"))); }).number, err::CannotOpen);
    pgDropDatabase(other);
    EXPECT_FALSE(pgDatabaseExists(pgSettings(longName)));
    EXPECT_EQ(failure([&] { pgDropDatabase(other); }).number, err::ErrorsInCommand);
}

TEST_P(PgTest, CatalogueSeesOnlyItsOwnSchemaAndOtherDatabasesAreQualified)
{
    auto a = newDb(QStringLiteral("a"));
    auto b = newDb(QStringLiteral("b"));
    a->createTable(table(QStringLiteral("単位ﾏｽﾀｰ"), {col(QStringLiteral("コード"), SqlType::VarChar, 4), col(QStringLiteral("x"), SqlType::Int)},
                         {QStringLiteral("コード")}));
    b->createTable(table(QStringLiteral("単位ﾏｽﾀｰ"), {col(QStringLiteral("名称"), SqlType::NVarChar, 10)}));
    b->createTable(table(QStringLiteral("only_b"), {col(QStringLiteral("n"), SqlType::Int)}));
    run(*a, QStringLiteral("INSERT INTO \"単位ﾏｽﾀｰ\" VALUES ($1, $2)"), {Value("k1"), Value(7)});

    EXPECT_EQ(a->tables(), QStringList{QStringLiteral("単位ﾏｽﾀｰ")});
    ASSERT_EQ(b->columns(QStringLiteral("単位ﾏｽﾀｰ")).size(), 1u);
    EXPECT_EQ(b->columns(QStringLiteral("単位ﾏｽﾀｰ"))[0].name, QStringLiteral("名称"));
    EXPECT_FALSE(b->primaryKey(QStringLiteral("単位ﾏｽﾀｰ")).has_value());
    ASSERT_TRUE(a->primaryKey(QStringLiteral("単位ﾏｽﾀｰ")).has_value());
    EXPECT_EQ(b->tablesOf(settingsFor(QStringLiteral("a")).database), QStringList{QStringLiteral("単位ﾏｽﾀｰ")});
    EXPECT_EQ(b->columnsOf(settingsFor(QStringLiteral("a")).database, QStringLiteral("単位ﾏｽﾀｰ")).size(), 2u);

    const QString q = b->qualifierFor(settingsFor(QStringLiteral("a")).database);
    EXPECT_EQ(scalar(*b, QStringLiteral("SELECT x FROM %1.\"単位ﾏｽﾀｰ\"").arg(q)), Value(7LL));
    EXPECT_EQ(failure([&] { b->qualifierFor(QStringLiteral("nosuch")); }).number, err::ErrorsInCommand);
}

TEST_P(PgTest, ValuesRoundTripByDeclaredType)
{
    auto d = newDb();
    TableDef t = table(QStringLiteral("v"), {col(QStringLiteral("id"), SqlType::Int, 0, false), col(QStringLiteral("si"), SqlType::SmallInt),
                                             col(QStringLiteral("ti"), SqlType::TinyInt), col(QStringLiteral("b"), SqlType::Bit),
                                             col(QStringLiteral("m"), SqlType::Money), col(QStringLiteral("f"), SqlType::Float),
                                             col(QStringLiteral("dt"), SqlType::DateTime), col(QStringLiteral("vc"), SqlType::VarChar, 10),
                                             col(QStringLiteral("nv"), SqlType::NVarChar, 5), col(QStringLiteral("big"), SqlType::BigInt)},
                       {QStringLiteral("id")});
    d->createTable(t);

    const QDateTime when(QDate(2024, 2, 29), QTime(23, 59, 58, 123));
    const Currency maxMoney = Currency::fromScaled(922337203685477580LL * 10 + 7);
    run(*d, QStringLiteral("INSERT INTO v VALUES ($1,$2,$3,$4,$5,$6,$7,$8,$9,$10)"),
        {Value(1), Value(-32768), Value(255), Value(true), Value(maxMoney), Value(0.1), Value(when), Value("ｱｲｳ漢字"),
         Value("全角五文字"), Value(9007199254740993LL)});
    run(*d, QStringLiteral("INSERT INTO v (id, m, b) VALUES ($1, $2, $3)"), {Value(2), Value(Currency::fromScaled(-1)), Value(false)});

    const auto r = rows(*d, QStringLiteral("SELECT * FROM v ORDER BY id"));
    ASSERT_EQ(r.size(), 2u);
    const std::vector<Value> expected{Value(1LL), Value(-32768LL), Value(255LL), Value(true), Value(maxMoney), Value(0.1),
                                      Value(when), Value("ｱｲｳ漢字"), Value("全角五文字"), Value(9007199254740993LL)};
    EXPECT_EQ(r[0], expected);
    EXPECT_EQ(r[1][4], Value(Currency::fromScaled(-1)));
    EXPECT_EQ(r[1][3], Value(false));
    EXPECT_TRUE(r[1][1].isNull());

    // Sums of money are exact, and read back as currency.
    for (int i = 0; i < 10; ++i)
        run(*d, QStringLiteral("INSERT INTO v (id, m) VALUES ($1, $2)"), {Value(10 + i), Value(Currency::fromScaled(1000))});
    EXPECT_EQ(scalar(*d, QStringLiteral("SELECT sum(m) FROM v WHERE id >= 10")), Value(Currency::fromScaled(10000)));

    // The declared types and sizes, not the storage types.
    const auto cols = d->columns(QStringLiteral("v"));
    ASSERT_EQ(cols.size(), 10u);
    EXPECT_EQ(cols[7].type, SqlType::VarChar);
    EXPECT_EQ(cols[7].size, 10);
    EXPECT_EQ(cols[8].type, SqlType::NVarChar);
    EXPECT_EQ(cols[8].size, 5);
    EXPECT_EQ(cols[2].type, SqlType::TinyInt);
    EXPECT_EQ(cols[4].type, SqlType::Money);
    EXPECT_FALSE(cols[0].nullable);
    auto st = d->prepare(QStringLiteral("SELECT vc, m, id + 1 AS n FROM v"));
    EXPECT_EQ(st->column(0).type, SqlType::VarChar);
    EXPECT_EQ(st->column(0).table, QStringLiteral("v"));
    EXPECT_EQ(st->column(1).type, SqlType::Money);
    EXPECT_EQ(st->column(2).table, QString());
}

TEST_P(PgTest, WidthsCountShiftJisBytesAndCharacters)
{
    auto d = newDb();
    d->createTable(table(QStringLiteral("w"), {col(QStringLiteral("vc"), SqlType::VarChar, 4), col(QStringLiteral("nv"), SqlType::NVarChar, 3),
                                               col(QStringLiteral("ti"), SqlType::TinyInt)}));
    const QString ins = QStringLiteral("INSERT INTO w (vc, nv, ti) VALUES ($1, $2, $3)");
    for (const char* fits : {"ｱｲｳｴ", "あい", "ab漢", "abcd"})
        EXPECT_NO_THROW(run(*d, ins, {Value(fits), Value("あいう"), Value(0)})) << fits;
    // Null has no width: it passes the check, and its byte count is Null.
    EXPECT_NO_THROW(run(*d, ins, {Value::null(), Value::null(), Value(0)}));
    EXPECT_TRUE(scalar(*d, QStringLiteral("SELECT public.tev_sjislen($1)"), {Value::null()}).isNull());
    struct Case { Value vc, nv, ti; };
    for (const Case& c : {Case{Value("あいう"), Value(""), Value(0)}, Case{Value("abcde"), Value(""), Value(0)},
                          Case{Value(""), Value("あいうえ"), Value(0)}, Case{Value(""), Value(""), Value(256)}})
        EXPECT_EQ(failure([&] { run(*d, ins, {c.vc, c.nv, c.ti}); }).number, err::DataOverflow) << c.vc.toText().toStdString();

    // The byte count is the code page's for every character stored text has
    // (text is stored as its code-page round trip, so characters the code
    // page lacks are '?' already).
    for (const char* s : {"abc", "ｶﾞｷﾞ", "漢字かな", "①Ⅱ～－", "\xF0\xA0\xAE\xB7", "a\\~"})
        EXPECT_EQ(scalar(*d, QStringLiteral("SELECT public.tev_sjislen($1)"), {Value(s)}).toInt(),
                  cp932::byteLength(QString::fromUtf8(s)))
            << s;
}

// A column's byte width or byte range is its type: one domain of public a
// width (and one for the byte range), shared by every table of every
// database on the server, with no check of the table's own. The layer still
// reads each column as declared, and a column the layer did not describe (a
// view's) as the domain's base type.
TEST_P(PgTest, WidthChecksAreOneDomainAWidthSharedByEveryTable)
{
    auto d = newDb();
    auto other = newDb(QStringLiteral("other"));
    d->createTable(table(QStringLiteral("a"), {col(QStringLiteral("id"), SqlType::Int, 0, false), col(QStringLiteral("vc"), SqlType::VarChar, 7),
                                               col(QStringLiteral("ch"), SqlType::Char, 7), col(QStringLiteral("ti"), SqlType::TinyInt)},
                         {QStringLiteral("id")}));
    other->createTable(table(QStringLiteral("b"), {col(QStringLiteral("vc"), SqlType::VarChar, 7), col(QStringLiteral("ti"), SqlType::TinyInt)}));
    const QString typesOf =
        QStringLiteral("SELECT string_agg(a.attname || ' ' || format_type(a.atttypid, a.atttypmod), ', ' ORDER BY a.attnum) "
                       "FROM pg_attribute a WHERE a.attrelid = to_regclass($1) AND a.attnum > 0");
    EXPECT_EQ(scalar(*d, typesOf, {Value("a")}), Value("id integer, vc tev_w7, ch tev_w7, ti tev_tinyint"));
    EXPECT_EQ(scalar(*other, typesOf, {Value("b")}), Value("vc tev_w7, ti tev_tinyint"));
    EXPECT_EQ(scalar(*d, QStringLiteral("SELECT count(*) FROM pg_constraint WHERE contype = 'c' AND conrelid IN "
                                        "(to_regclass('a'), to_regclass($1))"),
                     {Value(scalar(*other, QStringLiteral("SELECT current_schema() || '.b'")).toText())}),
              Value(0LL));
    EXPECT_EQ(scalar(*d, QStringLiteral("SELECT string_agg(t.typname || ' ' || k.conname, ', ' ORDER BY t.typname) FROM pg_type t "
                                        "JOIN pg_constraint k ON k.contypid = t.oid WHERE t.typname IN ('tev_w7', 'tev_tinyint')")),
              Value("tev_tinyint tev_w_tinyint, tev_w7 tev_w7"));
    const auto cols = d->columns(QStringLiteral("a"));
    ASSERT_EQ(cols.size(), 4u);
    EXPECT_EQ((std::pair{cols[1].type, cols[1].size}), (std::pair{SqlType::VarChar, 7}));
    EXPECT_EQ((std::pair{cols[2].type, cols[2].size}), (std::pair{SqlType::Char, 7}));
    EXPECT_EQ(cols[3].type, SqlType::TinyInt);
    // The texts compare as the collation of the layer (case and width folded).
    run(*d, QStringLiteral("INSERT INTO a (id, vc, ch, ti) VALUES (1, 'Abc', 'ｱ', 255)"));
    EXPECT_EQ(scalar(*d, QStringLiteral("SELECT count(*) FROM a WHERE vc = 'aBC' AND ch = 'ア'")), Value(1LL));
    d->exec(QStringLiteral("CREATE VIEW av AS SELECT vc, ti FROM a"));
    const auto viewed = d->columns(QStringLiteral("av"));
    ASSERT_EQ(viewed.size(), 2u);
    EXPECT_EQ(viewed[0].type, SqlType::Text);
    EXPECT_EQ(viewed[1].type, SqlType::SmallInt);
    auto st = d->prepare(QStringLiteral("SELECT vc, ti, ti + 1 AS n FROM a"));
    EXPECT_EQ(st->column(1).type, SqlType::TinyInt);
    EXPECT_EQ(st->column(2).type, SqlType::Int);
    st->execute();
    ASSERT_TRUE(st->next());
    EXPECT_EQ(st->value(0), Value("Abc"));
    EXPECT_EQ(st->value(2), Value(256LL));
}

// The domains are made on demand, by sessions at once and inside
// transactions: a domain made in one session's transaction is there for
// another's at once (neither waits for the other) and stays when that
// transaction is rolled back.
TEST_P(PgTest, WidthDomainsAreMadeOnceBySessionsAtOnceAndApartFromTransactions)
{
    Raw raw(testsupport::testPgConninfo());
    const QString dbName = QStringLiteral("tevdomains_%1").arg(QCoreApplication::applicationPid());
    raw.one(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(dbName));
    ASSERT_EQ(raw.one(QStringLiteral("CREATE DATABASE %1").arg(dbName)), QString());
    ConnectionSettings s = pgSettings(QStringLiteral("x"));
    s.serverDatabase = dbName;
    const auto settingsOf = [&](int i, int timeout = 30) {
        ConnectionSettings mine = s;
        mine.database = QStringLiteral("db%1").arg(i);
        mine.commandTimeout = timeout;
        return mine;
    };
    const auto widthTable = [](const char* name, int width) {
        return table(QString::fromLatin1(name), {col(QStringLiteral("s"), SqlType::VarChar, width), col(QStringLiteral("b"), SqlType::TinyInt)});
    };
    std::atomic<int> ok{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([&, i] {
            try {
                pgCreateDatabase(settingsOf(i));
                makePgDriver(settingsOf(i))->createTable(widthTable("t", 5));
                ++ok;
            } catch (const Error& e) {
                ADD_FAILURE() << e.what();
            }
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(ok, 4);
    {
        auto a = makePgDriver(settingsOf(0));
        auto b = makePgDriver(settingsOf(1, 3));
        EXPECT_EQ(scalar(*a, QStringLiteral("SELECT string_agg(typname, ' ' ORDER BY typname) FROM pg_type "
                                            "WHERE typtype = 'd' AND typname LIKE 'tev\\_%'")),
                  Value("tev_tinyint tev_w5"));
        a->begin();
        a->createTable(widthTable("u", 6));
        b->begin();
        b->createTable(widthTable("u", 6)); // a wait for a's transaction would end in b's time-out
        b->commit();
        a->rollback();
        run(*b, QStringLiteral("INSERT INTO u (s) VALUES ('ab漢字')"));
        const ErrorInfo e = failure([&] { run(*b, QStringLiteral("INSERT INTO u (s) VALUES ('abc漢字')")); });
        EXPECT_EQ(e.number, err::DataOverflow);
        EXPECT_EQ(e.description,
                  QStringLiteral("文字列データまたはバイナリ データが切り捨てられます。(value for domain tev_w6 violates check constraint \"tev_w6\")"));
        a->createTable(widthTable("u", 6));
        EXPECT_EQ(failure([&] { run(*a, QStringLiteral("INSERT INTO u (b) VALUES (256)")); }).number, err::DataOverflow);
    }
    pgCloseIdleConnections();
    raw.one(QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(dbName));
}

// A database made when each column had a check of its table's own: the
// check goes on refusing what does not fit (read as too wide) until the
// column's type changes, when the column takes the width's domain instead.
TEST_P(PgTest, AnOlderColumnsOwnWidthCheckHoldsUntilTheColumnChanges)
{
    auto d = newDb();
    d->createTable(table(QStringLiteral("t"), {col(QStringLiteral("id"), SqlType::Int, 0, false)}));
    const QString check = QStringLiteral("tev_w_") +
                          QString::fromLatin1(QCryptographicHash::hash("s", QCryptographicHash::Md5).toHex().left(16));
    d->exec(QStringLiteral("ALTER TABLE t ADD COLUMN s text COLLATE public.tev_ci CONSTRAINT %1 "
                           "CHECK (octet_length(s) <= 4 OR public.tev_sjiswidth(s) <= 4); "
                           "COMMENT ON COLUMN t.s IS '{\"type\":\"varchar(4)\"}'")
                .arg(check));
    const QString checks = QStringLiteral("SELECT string_agg(conname, ' ') FROM pg_constraint WHERE conrelid = to_regclass('t')");
    const QString tooWide = QStringLiteral("INSERT INTO t (id, s) VALUES (2, $1)");
    run(*d, tooWide, {Value("ab漢")});
    ErrorInfo e = failure([&] { run(*d, tooWide, {Value("abc漢")}); });
    EXPECT_EQ(e.number, err::DataOverflow);
    EXPECT_TRUE(e.description.startsWith(QStringLiteral("文字列データまたはバイナリ データが切り捨てられます。(new row for relation \"t\" "))) << e.description.toStdString();
    // Nullability alone leaves the type and its check.
    d->alterColumn(QStringLiteral("t"), col(QStringLiteral("s"), SqlType::VarChar, 4, false));
    EXPECT_EQ(scalar(*d, checks), Value(check));
    EXPECT_EQ(failure([&] { run(*d, tooWide, {Value("abc漢")}); }).number, err::DataOverflow);
    // A new width: the domain's check only, the rows kept.
    d->alterColumn(QStringLiteral("t"), col(QStringLiteral("s"), SqlType::VarChar, 6, false));
    EXPECT_TRUE(scalar(*d, checks).isNull());
    EXPECT_EQ(scalar(*d, QStringLiteral("SELECT format_type(atttypid, atttypmod) FROM pg_attribute WHERE attrelid = to_regclass('t') "
                                        "AND attname = 's'")),
              Value("tev_w6"));
    run(*d, tooWide, {Value("abcd漢")});
    EXPECT_EQ(failure([&] { run(*d, tooWide, {Value("abcde漢")}); }).number, err::DataOverflow);
    EXPECT_EQ(scalar(*d, QStringLiteral("SELECT string_agg(s, ' ' ORDER BY length(s)) FROM t")), Value("ab漢 abcd漢"));
    EXPECT_EQ(d->columns(QStringLiteral("t"))[1].size, 6);
    // Narrower than a stored value: refused as too wide, nothing changed.
    EXPECT_EQ(failure([&] { d->alterColumn(QStringLiteral("t"), col(QStringLiteral("s"), SqlType::VarChar, 5, false)); }).number,
              err::DataOverflow);
    EXPECT_EQ(d->columns(QStringLiteral("t"))[1].size, 6);
}

TEST_P(PgTest, LikeFoldIsTheLayersFold)
{
    auto d = newDb();
    // Every pair of the fold, each collation, against the C++ fold.
    for (auto c : {textfold::Collation::Default, textfold::Collation::CaseSensitive, textfold::Collation::Exact}) {
        QString sample = QStringLiteral("AbcＡｂｃ ﾊﾟｶﾞがカ'\\%_");
        for (const auto& p : textfold::foldPairs(textfold::Collation::Default)) sample += p.from;
        const int level = c == textfold::Collation::Default ? 0 : c == textfold::Collation::CaseSensitive ? 1 : 2;
        EXPECT_EQ(scalar(*d, QStringLiteral("SELECT public.tev_fold($1, %1)").arg(level), {Value(sample)}),
                  Value(textfold::likeFold(sample, c)))
            << level;
    }
    EXPECT_EQ(scalar(*d, QStringLiteral("SELECT public.tev_fold('ＡＢＣ', 0) COLLATE \"C\" LIKE public.tev_fold('a%', 0) COLLATE \"C\"")),
              Value(true));
}

// The server's collations order and match every pair of a sample of
// letter case, width, kana and sound marks as the layer's compare() of the
// same collation does (the SQLite backend's collations).
TEST_P(PgTest, TheServersCollationsOrderAsTheLayersCompare)
{
    auto d = newDb();
    const QStringList texts = QStringLiteral("a A ａ Ａ ab AB ＡＢ aA Aa b か が カ ガ ｶ ｶﾞ ﾊﾟ パ ア ｱ あ ｰ ー - 1 １ 建具 ﾞ ゛")
                                  .split(u' ');
    struct Case { const char* name; textfold::Collation c; };
    for (const Case& k : {Case{"tev_ci", textfold::Collation::Default}, Case{"tev_cs", textfold::Collation::CaseSensitive},
                          Case{"tev_exact", textfold::Collation::Exact}}) {
        QString want;
        for (const QString& a : texts)
            for (const QString& b : texts) {
                const int r = textfold::compare(a, b, k.c);
                want += r < 0 ? u'<' : r == 0 ? u'=' : u'>';
            }
        const QString sql = QStringLiteral(
            "SELECT string_agg(CASE WHEN x.s < y.s COLLATE public.%1 THEN '<' WHEN x.s = y.s COLLATE public.%1 THEN '=' "
            "ELSE '>' END, '' ORDER BY x.i, y.i) FROM unnest($1::text[]) WITH ORDINALITY x(s, i), "
            "unnest($1::text[]) WITH ORDINALITY y(s, i)").arg(QLatin1String(k.name));
        EXPECT_EQ(scalar(*d, sql, {Value(u'{' + texts.join(u',') + u'}')}), Value(want)) << k.name;
    }
}

TEST_P(PgTest, ErrorsCarryTheirNumberAndSqlState)
{
    auto d = newDb();
    d->createTable(table(QStringLiteral("k"), {col(QStringLiteral("c"), SqlType::VarChar, 10, false)}, {QStringLiteral("c")}));
    run(*d, QStringLiteral("INSERT INTO k VALUES ('ab')"));

    struct Case { const char* sql; long number; const char* state; };
    for (const Case& c : {Case{"SELEC 1", err::ErrorsInCommand, "42601"}, Case{"SELECT * FROM nosuch", err::ErrorsInCommand, "42P01"},
                          Case{"SELECT nocol FROM k", err::ErrorsInCommand, "42703"},
                          Case{"INSERT INTO k VALUES ('AB  ')", err::IntegrityViolation, "23505"},
                          Case{"INSERT INTO k VALUES (NULL)", err::IntegrityViolation, "23502"}}) {
        const ErrorInfo e = failure([&] { run(*d, QString::fromUtf8(c.sql)); });
        EXPECT_EQ(e.number, c.number) << c.sql;
        EXPECT_EQ(e.sqlState, QString::fromLatin1(c.state)) << c.sql;
        EXPECT_NE(e.nativeError, 0) << c.sql;
        EXPECT_FALSE(e.description.isEmpty()) << c.sql;
    }
    EXPECT_EQ(failure([&] { d->createTable(table(QStringLiteral("k"), {col(QStringLiteral("c"), SqlType::Int)})); }).number,
              err::ErrorsInCommand);

    auto slow = open(QStringLiteral("db"), 1);
    EXPECT_EQ(failure([&] { rows(*slow, QStringLiteral("SELECT pg_sleep(3)")); }).number, err::Timeout);
    EXPECT_EQ(scalar(*slow, QStringLiteral("SELECT 1")), Value(1LL)); // still usable
    // A time-out set inside a transaction outlives its rollback.
    slow->setCommandTimeout(30);
    slow->begin();
    slow->setCommandTimeout(1);
    slow->rollback();
    EXPECT_EQ(scalar(*slow, QStringLiteral("SHOW statement_timeout")), Value("1s"));

    ConnectionSettings bad = pgSettings(QStringLiteral("db"));
    bad.user = QStringLiteral("no_such_role_x");
    EXPECT_EQ(failure([&] { makePgDriver(bad); }).number, err::LoginRefused);
    bad = pgSettings(QStringLiteral("db"));
    bad.host = tempPath() + QStringLiteral("/nothing-here");
    EXPECT_EQ(failure([&] { makePgDriver(bad); }).number, err::CannotOpen);
}

TEST_P(PgTest, UpdateLockWaitsAtMostTheCommandTimeout)
{
    auto a = newDb();
    a->createTable(table(QStringLiteral("番号"), {col(QStringLiteral("n"), SqlType::Int)}));
    auto b = open(QStringLiteral("db"), 1);
    a->beginWithUpdateLock(QStringLiteral("番号"));
    EXPECT_EQ(failure([&] { b->beginWithUpdateLock(QStringLiteral("番号")); }).number, err::Timeout);
    EXPECT_FALSE(b->inTransaction());
    EXPECT_EQ(scalar(*b, QStringLiteral("SELECT count(*) FROM \"番号\"")), Value(0LL)); // readers pass
    a->commit();
    b->beginWithUpdateLock(QStringLiteral("番号"));
    b->rollback();
}

// The locks of several tables come together: a time-out on any leaves no
// transaction and none of them held.
TEST_P(PgTest, UpdateLocksOfSeveralTablesAreAllTakenOrNone)
{
    auto a = newDb();
    a->createTable(table(QStringLiteral("甲"), {col(QStringLiteral("n"), SqlType::Int)}));
    a->createTable(table(QStringLiteral("乙"), {col(QStringLiteral("n"), SqlType::Int)}));
    auto b = open(QStringLiteral("db"), 1);
    auto probe = open(QStringLiteral("db"), 1);
    a->beginWithUpdateLock(QStringLiteral("乙"));
    const ErrorInfo e = failure([&] { b->beginWithUpdateLocks({QStringLiteral("甲"), QStringLiteral("乙")}); });
    EXPECT_EQ(e.number, err::Timeout);
    EXPECT_TRUE(e.description.contains(QStringLiteral("'乙'")));
    EXPECT_FALSE(b->inTransaction());
    probe->beginWithUpdateLock(QStringLiteral("甲")); // not kept by b
    probe->rollback();
    a->commit();
    b->beginWithUpdateLocks({QStringLiteral("甲"), QStringLiteral("乙")});
    for (const char16_t* t : {u"甲", u"乙"})
        EXPECT_EQ(failure([&] { probe->beginWithUpdateLock(QString::fromUtf16(t)); }).number, err::Timeout);
    b->rollback();
}

TEST_P(PgTest, AFailedStatementDoesNotAbortTheTransaction)
{
    auto d = newDb();
    d->createTable(table(QStringLiteral("t"), {col(QStringLiteral("id"), SqlType::Int, 0, false)}, {QStringLiteral("id")}));
    d->begin();
    run(*d, QStringLiteral("INSERT INTO t VALUES (1)"));
    EXPECT_EQ(failure([&] { run(*d, QStringLiteral("INSERT INTO t VALUES (1)")); }).number, err::IntegrityViolation);
    EXPECT_EQ(failure([&] { d->prepare(QStringLiteral("SELECT FROM WHERE")); }).number, err::ErrorsInCommand);
    run(*d, QStringLiteral("INSERT INTO t VALUES (2)"));
    d->commit();
    EXPECT_EQ(scalar(*d, QStringLiteral("SELECT sum(id) FROM t")), Value(3LL));

    d->begin();
    run(*d, QStringLiteral("DELETE FROM t"));
    d->rollback();
    EXPECT_EQ(scalar(*d, QStringLiteral("SELECT count(*) FROM t")), Value(2LL));
}

TEST_P(PgTest, AStreamingQueryLetsOtherStatementsRun)
{
    auto d = newDb();
    d->createTable(table(QStringLiteral("t"), {col(QStringLiteral("id"), SqlType::Int), col(QStringLiteral("s"), SqlType::VarChar, 20)}));
    run(*d, QStringLiteral("INSERT INTO t SELECT g, 'x' FROM generate_series(1, 3000) g"));
    for (bool inTx : {false, true}) {
        if (inTx) d->begin();
        auto q = d->prepare(QStringLiteral("SELECT id FROM t ORDER BY id"));
        q->execute();
        long long sum = 0;
        int n = 0;
        while (q->next()) {
            sum += q->value(0).toInt();
            if (++n == 10) {
                run(*d, QStringLiteral("UPDATE t SET s = 'y' WHERE id = $1"), {Value(5)});
                EXPECT_EQ(d->columns(QStringLiteral("t")).size(), 2u);
            }
        }
        EXPECT_EQ(n, 3000);
        EXPECT_EQ(sum, 3000LL * 3001 / 2);
        // A query left half read does not block the next one.
        auto half = d->prepare(QStringLiteral("SELECT id FROM t"));
        half->execute();
        half->next();
        EXPECT_EQ(scalar(*d, QStringLiteral("SELECT count(*) FROM t WHERE s = 'y'")), Value(1LL));
        half.reset();
        if (inTx) d->commit();
    }
    // An error after some rows arrive surfaces on next().
    auto q = d->prepare(QStringLiteral("SELECT 1 / (3000 - id) FROM t"));
    q->execute();
    int read = 0;
    EXPECT_EQ(failure([&] { while (q->next()) ++read; }).sqlState, QStringLiteral("22012"));
    EXPECT_GT(read, 0);
}

// A plain SELECT is read through a cursor in batches: every row comes, in
// or out of a transaction, whether read to its end, left half read or
// failing part way; the transaction goes on and the connection goes back
// to the pool idle.
TEST_P(PgTest, ARowsInBatchesQueryKeepsTheTransactionAndTheConnection)
{
    closeIdleServerConnections();
    auto d = newDb();
    d->createTable(table(QStringLiteral("t"), {col(QStringLiteral("id"), SqlType::Int)}));
    run(*d, QStringLiteral("INSERT INTO t SELECT g FROM generate_series(1, 12000) g"));
    const QString pidSql = QStringLiteral("SELECT pg_backend_pid()");
    const Value pid = scalar(*d, pidSql);
    for (bool inTx : {false, true}) {
        SCOPED_TRACE(inTx ? "in a transaction" : "outside one");
        if (inTx) d->begin();
        run(*d, QStringLiteral("INSERT INTO t VALUES (0)"));
        // Row counts on both sides of each batch (the first of 500, then 5,000).
        for (int n : {0, 1, 499, 500, 501, 5500, 5501, 12001}) {
            auto q = d->prepare(QStringLiteral("SELECT id FROM t WHERE id < $1 ORDER BY id"));
            q->bind(0, Value(n));
            q->execute();
            long long sum = 0;
            int read = 0;
            while (q->next()) {
                EXPECT_EQ(q->value(0).toInt(), read);
                sum += q->value(0).toInt();
                ++read;
            }
            EXPECT_EQ(read, n) << n;
            EXPECT_EQ(sum, (long long)n * (n - 1) / 2) << n;
        }
        // One statement run again and again (after short results running it
        // runs as a plain query, after a long plain one through a cursor
        // again): every row each time.
        {
            auto q = d->prepare(QStringLiteral("SELECT id FROM t WHERE id < $1 ORDER BY id"));
            for (int n : {600, 1, 12001, 0, 1, 2, 3, 12001, 600, 0, 5501}) {
                q->bind(0, Value(n));
                q->execute();
                int read = 0;
                while (q->next())
                    EXPECT_EQ(q->value(0).toInt(), read++);
                EXPECT_EQ(read, n) << n;
            }
        }
        // Left half read, then a failure after some batches.
        auto half = d->prepare(QStringLiteral("SELECT id FROM t ORDER BY id"));
        half->execute();
        ASSERT_TRUE(half->next());
        auto bad = d->prepare(QStringLiteral("SELECT 1 / (7000 - id) FROM t"));
        bad->execute();
        int read = 0;
        EXPECT_EQ(failure([&] { while (bad->next()) ++read; }).sqlState, QStringLiteral("22012"));
        EXPECT_EQ(read, 5500); // the rows of the two batches before the failing one
        run(*d, QStringLiteral("DELETE FROM t WHERE id = 0"));
        EXPECT_EQ(scalar(*d, QStringLiteral("SELECT count(*) FROM t")), Value(12000LL));
        // The query left half read still reads on.
        ASSERT_TRUE(half->next());
        EXPECT_EQ(half->value(0).toInt(), 1);
        if (inTx) {
            EXPECT_TRUE(d->inTransaction());
            d->commit();
        }
        EXPECT_EQ(scalar(*d, QStringLiteral("SELECT count(*) FROM t WHERE id = 0")), Value(0LL));
    }
    // Closed with a query half read: the cursor is closed and its transaction
    // ended, so the connection is idle again and pooled.
    auto left = d->prepare(QStringLiteral("SELECT id FROM t"));
    left->execute();
    ASSERT_TRUE(left->next());
    d.reset();
    auto again = open();
    EXPECT_EQ(scalar(*again, pidSql), pid);
}

TEST_P(PgTest, BulkInsertCopiesEveryCharacterExactly)
{
    auto d = newDb();
    TableDef t = table(QStringLiteral("c"), {col(QStringLiteral("id"), SqlType::Int, 0, false), col(QStringLiteral("s"), SqlType::VarChar, 40),
                                             col(QStringLiteral("m"), SqlType::Money), col(QStringLiteral("dt"), SqlType::DateTime)});
    t.columns[0].identity = true;
    d->createTable(t);
    const QDateTime when(QDate(2023, 12, 31), QTime(1, 2, 3, 4));
    const std::vector<QString> texts{QStringLiteral("tab\there"), QStringLiteral("back\\slash\\N"), QStringLiteral("line\nbreak\r\n"),
                                     QStringLiteral("日本語ｶﾅ～"), QString(), QStringLiteral("\\."), QStringLiteral(""),
                                     QStringLiteral("ab日本語"), QStringLiteral("漢\t字\\")};
    std::vector<std::vector<Value>> data;
    for (size_t i = 0; i < texts.size(); ++i)
        data.push_back({Value(static_cast<int>(i + 1)), texts[i].isNull() ? Value::null() : Value(texts[i]),
                        Value(Currency::fromScaled(static_cast<long long>(i) * 12345 - 1)), Value(when)});
    d->bulkInsert(QStringLiteral("c"), {QStringLiteral("id"), QStringLiteral("s"), QStringLiteral("m"), QStringLiteral("dt")}, data);
    const auto back = rows(*d, QStringLiteral("SELECT id, s, m, dt FROM c ORDER BY id"));
    ASSERT_EQ(back.size(), data.size());
    for (size_t i = 0; i < data.size(); ++i) {
        EXPECT_EQ(back[i][1], data[i][1]) << i;
        EXPECT_EQ(back[i][2], data[i][2]) << i;
        EXPECT_EQ(back[i][3], data[i][3]) << i;
    }
    // Counter values written explicitly move the counter on.
    run(*d, QStringLiteral("INSERT INTO c (s) VALUES ('next')"));
    EXPECT_EQ(scalar(*d, QStringLiteral("SELECT id FROM c WHERE s = 'next'")), Value(static_cast<long long>(data.size() + 1)));

    // Too wide a value refuses the whole batch, and a transaction goes on.
    d->begin();
    EXPECT_EQ(failure([&] { d->bulkInsert(QStringLiteral("c"), {QStringLiteral("s")}, {{Value("ok")}, {Value(QString(21, QChar(0x6F22)))}}); })
                  .number,
              err::DataOverflow);
    d->bulkInsert(QStringLiteral("c"), {QStringLiteral("s")}, {{Value("after")}});
    d->commit();
    EXPECT_EQ(scalar(*d, QStringLiteral("SELECT count(*) FROM c WHERE s IN ('ok', 'after')")), Value(1LL));
}

// A bulk insert whose connection is lost while its rows are still being
// sent (the server stalled at the start of the COPY, then ended) names
// the loss, as any statement of a lost connection does, not a row that
// does not fit the column list.
TEST_P(PgTest, ABulkInsertCutOffWhileSendingNamesTheLostConnection)
{
    auto d = newDb();
    d->createTable(table(QStringLiteral("c"), {col(QStringLiteral("s"), SqlType::VarChar, 60)}));
    d->exec(QStringLiteral("CREATE FUNCTION tev_stall() RETURNS trigger LANGUAGE plpgsql AS "
                           "$$ BEGIN PERFORM pg_sleep(60); RETURN NULL; END $$"));
    d->exec(QStringLiteral("CREATE TRIGGER tev_stall BEFORE INSERT ON c FOR EACH STATEMENT EXECUTE FUNCTION tev_stall()"));
    const QString pid = scalar(*d, QStringLiteral("SELECT pg_backend_pid()")).toText();
    // Far more than the socket holds, so the rows are still going out when the server ends.
    std::vector<std::vector<Value>> data(100000, std::vector<Value>{Value(QString(50, QLatin1Char('x')))});
    std::thread ender([&] {
        Raw raw(testsupport::testPgConninfo());
        for (int i = 0; i < 500; ++i) {
            if (raw.one(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE pid = %1 AND wait_event = 'PgSleep'").arg(pid))
                == QStringLiteral("1"))
                break;
            QThread::msleep(10);
        }
        QThread::msleep(200);
        raw.one(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(pid));
    });
    const ErrorInfo e = failure([&] { d->bulkInsert(QStringLiteral("c"), {QStringLiteral("s")}, data); });
    ender.join();
    EXPECT_EQ(e.number, err::CannotOpen) << e.description.toStdString();
    EXPECT_FALSE(e.description.contains(QStringLiteral("列数"))) << e.description.toStdString();
}

// The rows of a copy read for another database come whole and in order
// however far the server runs ahead of their reader (far more than is held
// waiting at a time); a reader dropped early, or a server that fails late
// in the stream after rows arrived, leaves the connection taking its next
// command, inside a transaction as outside, and the failure is told once
// the rows before it were read.
TEST_P(PgTest, RowsReadForACopyComeWholeAndTheirEndLeavesTheConnectionReady)
{
    auto d = newDb();
    d->createTable(table(QStringLiteral("kept"), {col(QStringLiteral("n"), SqlType::Int)}));
    const int total = 30000, failsAt = 20000;
    enum class End { Whole, Dropped, ServerFails };
    for (const bool inTx : {false, true})
        for (const End end : {End::Whole, End::Dropped, End::ServerFails}) {
            SCOPED_TRACE(testing::Message() << inTx << ' ' << static_cast<int>(end));
            if (inTx)
                d->begin();
            const QString value = end == End::ServerFails ? QStringLiteral("(100000 / (n - %1))::text").arg(failsAt)
                                                          : QStringLiteral("n::text");
            auto reader = d->readForCopy(QStringLiteral("SELECT n, repeat('あ\t', 200) || %1 AS t "
                                                        "FROM generate_series(1, %2) AS n")
                                             .arg(value)
                                             .arg(total));
            ASSERT_TRUE(reader);
            Driver::CopiedRows rows;
            rows.width = 2;
            const std::vector<int> pick{0, 1};
            int read = 0;
            std::optional<Error> failed;
            try {
                for (; (end != End::Dropped || read < 10) && reader->readRow(rows, pick); ++read) {
                    const int n = read + 1;
                    const QString expected = QStringLiteral(u"あ\t").repeated(200)
                                             + QString::number(end == End::ServerFails ? 100000 / (n - failsAt) : n);
                    if (rows.valueAt(rows.rows - 1, 0).toInt() != n || rows.valueAt(rows.rows - 1, 1).toText() != expected) {
                        ADD_FAILURE() << "row " << n;
                        break;
                    }
                    rows.clear();
                }
            } catch (const Error& e) {
                failed = e;
            }
            reader.reset();
            EXPECT_EQ(read, end == End::Whole ? total : end == End::Dropped ? 10 : failsAt - 1);
            EXPECT_EQ(failed.has_value(), end == End::ServerFails);
            run(*d, QStringLiteral("INSERT INTO kept VALUES (%1)").arg(static_cast<int>(end)));
            if (inTx)
                d->commit();
        }
    EXPECT_EQ(scalar(*d, QStringLiteral("SELECT count(*) FROM kept")), Value(6LL));
}

// Numbers read from the server (a query's result or a copy's rows) are the
// values their texts parse to: amounts, exact decimals and plain numerics
// alike, in their short forms and in those past the quick reading.
TEST_P(PgTest, NumericTextsReadAsTheValuesTheyParseTo)
{
    auto d = newDb();
    ColumnDef dd = col(QStringLiteral("dd"), SqlType::Decimal);
    dd.precision = 30;
    dd.scale = 10;
    d->createTable(table(QStringLiteral("nums"), {col(QStringLiteral("id"), SqlType::Int, 0, false), col(QStringLiteral("m"), SqlType::Money),
                                                  col(QStringLiteral("dc"), SqlType::Decimal), dd, col(QStringLiteral("big"), SqlType::BigInt)},
                         {QStringLiteral("id")}));
    const QStringList texts{QStringLiteral("0"), QStringLiteral("-0"), QStringLiteral("12.5"), QStringLiteral("-12.3456"),
                            QStringLiteral("7.12345"), QStringLiteral("-0.00005"), QStringLiteral("99999999999999.9999"),
                            QStringLiteral("123456789012345.6789"), QStringLiteral("0.1"), QStringLiteral("-9223372036854775808")};
    for (int i = 0; i < texts.size(); ++i) {
        const bool last = i == texts.size() - 1; // (beyond any amount; the largest negative whole number)
        run(*d, QStringLiteral("INSERT INTO nums VALUES (%1, %2, %3, %3, %4)")
                    .arg(QString::number(i), last ? QStringLiteral("NULL") : texts[i], texts[i],
                         last ? texts[i] : QString::number(i - 5)));
    }
    const QString select = QStringLiteral("SELECT id, m, dc, dd, big, m::text AS mt, dc::text AS dct, dd::text AS ddt, "
                                          "big::text AS bt FROM nums ORDER BY id");
    const auto expected = [](const Value& text, int k) {
        if (text.isNull())
            return Value::null();
        Currency c;
        if (k == 4)
            return Value(text.toText().toLongLong());
        if (k == 1 && Currency::parse(text.toText(), c))
            return Value(c);
        return Value(text.toText().toDouble());
    };
    const auto r = rows(*d, select);
    ASSERT_EQ(r.size(), static_cast<size_t>(texts.size()));
    auto reader = d->readForCopy(select);
    Driver::CopiedRows copied;
    copied.width = 9;
    const std::vector<int> pick{0, 1, 2, 3, 4, 5, 6, 7, 8};
    for (size_t i = 0; i < r.size(); ++i) {
        ASSERT_TRUE(reader->readRow(copied, pick));
        for (int k = 1; k <= 4; ++k) {
            SCOPED_TRACE(testing::Message() << i << ' ' << k << ' ' << r[i][size_t(k) + 4].toDisplayText().toStdString());
            const Value want = expected(r[i][size_t(k) + 4], k);
            EXPECT_EQ(r[i][size_t(k)], want);
            EXPECT_EQ(copied.valueAt(i, size_t(k)), want);
            EXPECT_EQ(r[i][size_t(k)].type(), want.type());
        }
    }
    EXPECT_FALSE(reader->readRow(copied, pick));
}

// A copy of a database into a file reads every table at one moment: a
// transaction of another session that commits while the copy is under way
// (here while the copy waits for a table it holds) is wholly in the copy or
// not at all, never the row it added to one table without the row it added
// to an empty other one, nor a table it emptied by TRUNCATE and filled again
// as empty.
TEST_P(PgTest, ASnapshotToAFileReadsEveryTableAtOneMoment)
{
    auto d = newDb();
    struct Case {
        const char* first;
        const char* second;
        bool truncates; // the second table held a row and is emptied by TRUNCATE
    };
    for (const Case& c : {Case{"a", "b", false}, Case{"c", "e", true}}) {
        SCOPED_TRACE(c.second);
        const QString first = QString::fromLatin1(c.first), second = QString::fromLatin1(c.second);
        d->createTable(table(first, {col(QStringLiteral("n"), SqlType::Int)}));
        d->createTable(table(second, {col(QStringLiteral("n"), SqlType::Int)}));
        run(*d, QStringLiteral("INSERT INTO %1 VALUES (1)").arg(first));
        if (c.truncates)
            run(*d, QStringLiteral("INSERT INTO %1 VALUES (1)").arg(second));
        auto other = open();
        other->begin();
        run(*other, QStringLiteral("INSERT INTO %1 VALUES (2)").arg(first));
        if (c.truncates)
            other->exec(QStringLiteral("TRUNCATE TABLE %1").arg(second));
        run(*other, QStringLiteral("INSERT INTO %1 VALUES (2)").arg(second));
        other->exec(QStringLiteral("LOCK TABLE %1 IN ACCESS EXCLUSIVE MODE").arg(second));
        std::thread committer([&] {
            for (int i = 0; i < 1000; ++i) {
                if (scalar(*other, QStringLiteral("SELECT count(*) FROM pg_locks WHERE NOT granted AND relation = '%1'::regclass")
                                       .arg(second))
                    != Value(0LL))
                    break;
                QThread::msleep(10);
            }
            other->commit();
        });
        const QString file = tempPath() + QStringLiteral("/snapshot-%1.db").arg(second);
        snapshotToFile(pgSettings(QStringLiteral("db")), file, DatabaseShape{});
        committer.join();
        ConnectionSettings cs;
        cs.file = file;
        auto copy = Connection::open(cs);
        const int inFirst = copy->scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(first)).toInt();
        const int secondRows = copy->scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(second)).toInt();
        const QString inSecond = secondRows == 1 ? copy->scalar(QStringLiteral("SELECT MIN(n) FROM %1").arg(second)).toDisplayText()
                                                 : QString::number(secondRows) + QStringLiteral(" rows");
        if (c.truncates) {
            EXPECT_TRUE((inFirst == 1 && inSecond == QStringLiteral("1")) || (inFirst == 2 && inSecond == QStringLiteral("2")))
                << inFirst << " " << inSecond.toStdString();
        } else {
            EXPECT_TRUE((inFirst == 1 && secondRows == 0) || (inFirst == 2 && inSecond == QStringLiteral("2")))
                << inFirst << " " << inSecond.toStdString();
        }
    }
    // The copy's session, taken again from the pool, writes as any other.
    auto after = open();
    run(*after, QStringLiteral("INSERT INTO b VALUES (3)"));
    EXPECT_EQ(scalar(*after, QStringLiteral("SHOW default_transaction_isolation")), Value(QStringLiteral("read committed")));
}

TEST_P(PgTest, TextKeysIgnoreTrailingBlanksAndIndexesKeepTheirNames)
{
    auto d = newDb();
    TableDef t = table(QStringLiteral("a"), {col(QStringLiteral("code"), SqlType::VarChar, 10, false), col(QStringLiteral("n"), SqlType::Int, 0, false)},
                       {QStringLiteral("code"), QStringLiteral("n")});
    t.indexes.push_back(IndexDef{QStringLiteral("IX_名前"), {QStringLiteral("n"), QStringLiteral("code")}, false, {true, false}});
    d->createTable(t);
    TableDef t2 = table(QStringLiteral("b"), {col(QStringLiteral("n"), SqlType::Int, 0, false)}, {QStringLiteral("n")});
    t2.indexes.push_back(IndexDef{QStringLiteral("IX_名前"), {QStringLiteral("n")}, true, {}});
    d->createTable(t2); // the same index name on another table

    run(*d, QStringLiteral("INSERT INTO a VALUES ('ab', 1)"));
    EXPECT_EQ(failure([&] { run(*d, QStringLiteral("INSERT INTO a VALUES ('AB  ', 1)")); }).number, err::IntegrityViolation);
    run(*d, QStringLiteral("INSERT INTO a VALUES ('ab', 2)"));

    const auto pk = d->primaryKey(QStringLiteral("a"));
    ASSERT_TRUE(pk.has_value());
    EXPECT_EQ(pk->name, QStringLiteral("PK_a"));
    EXPECT_EQ(pk->columns, (QStringList{QStringLiteral("code"), QStringLiteral("n")}));
    const auto ix = d->indexes(QStringLiteral("a"));
    ASSERT_EQ(ix.size(), 2u);
    const IndexDef& named = ix[0].name == QStringLiteral("IX_名前") ? ix[0] : ix[1];
    EXPECT_EQ(named.columns, (QStringList{QStringLiteral("n"), QStringLiteral("code")}));
    EXPECT_EQ(named.descending, (QList<bool>{true, false}));
    EXPECT_FALSE(named.unique);
    ASSERT_TRUE(d->primaryKey(QStringLiteral("b")).has_value());
    EXPECT_EQ(d->primaryKey(QStringLiteral("b"))->columns, QStringList{QStringLiteral("n")});

    d->dropIndex(QStringLiteral("b"), QStringLiteral("ix_名前"));
    EXPECT_EQ(d->indexes(QStringLiteral("b")).size(), 1u);
    d->dropPrimaryKey(QStringLiteral("a"), QStringLiteral("PK_a"));
    EXPECT_FALSE(d->primaryKey(QStringLiteral("a")).has_value());
    run(*d, QStringLiteral("INSERT INTO a VALUES ('AB', 1)"));
}

TEST_P(PgTest, ColumnChangesKeepDeclaredTypesAndDefaultNames)
{
    auto d = newDb();
    ColumnDef withDefault = col(QStringLiteral("flag"), SqlType::SmallInt, 0, false);
    withDefault.defaultValue = Value(0);
    withDefault.defaultName = QStringLiteral("DF_t_flag");
    d->createTable(table(QStringLiteral("t"), {col(QStringLiteral("s"), SqlType::VarChar, 4), withDefault}));
    run(*d, QStringLiteral("INSERT INTO t (s) VALUES ('abcd')"));
    EXPECT_EQ(scalar(*d, QStringLiteral("SELECT flag FROM t")), Value(0LL));

    d->alterColumn(QStringLiteral("t"), col(QStringLiteral("S"), SqlType::VarChar, 8));
    run(*d, QStringLiteral("INSERT INTO t (s) VALUES ('abcdefgh')"));
    EXPECT_EQ(failure([&] { run(*d, QStringLiteral("INSERT INTO t (s) VALUES ('abcdefghi')")); }).number, err::DataOverflow);
    const auto cols = d->columns(QStringLiteral("t"));
    EXPECT_EQ(cols[0].size, 8);
    d->addColumn(QStringLiteral("t"), col(QStringLiteral("金額"), SqlType::Money));
    d->dropColumn(QStringLiteral("t"), QStringLiteral("s"));
    ASSERT_EQ(d->columns(QStringLiteral("t")).size(), 2u);
    EXPECT_EQ(d->columns(QStringLiteral("t"))[1].type, SqlType::Money);
    EXPECT_EQ(failure([&] { d->addColumn(QStringLiteral("t"), col(QStringLiteral(" "), SqlType::Int)); }).number,
              err::ErrorsInCommand); // a blank name
}

// Names longer than the server keeps (63 bytes) live under a short physical
// form; everything the layer shows and accepts is the declared name.
TEST_P(PgTest, NamesLongerThanTheServerKeepsAreMappedBothWays)
{
    const QString longCol = QStringLiteral("ﾀｲﾌﾟ積算_建具ﾀｲﾌﾟ別集計表範囲仕上区分"); // 67 bytes
    const QString longCol2 = QStringLiteral("ﾀｲﾌﾟ積算_建具ﾀｲﾌﾟ別集計表範囲仕上区分２"); // same first 46 bytes
    const QString longTable = QString(22, QChar(0x8868));                   // 66 bytes
    ASSERT_GT(longCol.toUtf8().size(), 63);
    auto d = newDb();
    TableDef t = table(longTable, {col(QStringLiteral("n"), SqlType::Int, 0, false), col(longCol, SqlType::VarChar, 4),
                                   col(longCol2, SqlType::SmallInt)},
                       {QStringLiteral("n")});
    t.indexes.push_back(IndexDef{QStringLiteral("IX_long"), {longCol}, false, {}});
    d->createTable(t);

    // The catalogue reports the declared names, in order, with their types.
    EXPECT_TRUE(d->tables().contains(longTable));
    auto cols = d->columns(longTable);
    ASSERT_EQ(cols.size(), 3u);
    EXPECT_EQ(cols[1].name, longCol);
    EXPECT_EQ(cols[1].size, 4);
    EXPECT_EQ(cols[2].name, longCol2);
    ASSERT_EQ(d->indexes(longTable).size(), 2u);
    for (const IndexDef& ix : d->indexes(longTable))
        if (ix.name == QStringLiteral("IX_long")) {
            EXPECT_EQ(ix.columns, QStringList{longCol});
        }

    // Statements name the declared form; results are named back.
    const QString q = QStringLiteral("\"%1\"").arg(longTable), qc = QStringLiteral("\"%1\"").arg(longCol);
    run(*d, QStringLiteral("INSERT INTO %1 (n, %2, \"%3\") VALUES ($1, $2, 7)").arg(q, qc, longCol2), {Value(1), Value(QStringLiteral("ab"))});
    d->bulkInsert(longTable, {QStringLiteral("n"), longCol}, {{Value(2), Value(QStringLiteral("cd"))}});
    EXPECT_EQ(failure([&] { run(*d, QStringLiteral("INSERT INTO %1 (n, %2) VALUES (3, 'abcde')").arg(q, qc)); }).number,
              err::DataOverflow);
    auto st = d->prepare(QStringLiteral("SELECT * FROM %1 WHERE %2 = $1").arg(q, qc));
    st->bind(0, Value(QStringLiteral("cd")));
    st->execute();
    ASSERT_TRUE(st->next());
    EXPECT_EQ(st->column(1).name, longCol);
    EXPECT_EQ(st->column(1).size, 4);
    EXPECT_EQ(st->column(2).name, longCol2);
    EXPECT_EQ(st->value(0), Value(2LL));
    st.reset();
    EXPECT_EQ(scalar(*d, QStringLiteral("SELECT %1 FROM %2 WHERE n = 1").arg(qc, q)), Value(QStringLiteral("ab")));

    // A fresh connection knows them from the catalogue alone.
    {
        auto d2 = open();
        auto st2 = d2->prepare(QStringLiteral("SELECT * FROM %1 ORDER BY n").arg(q));
        st2->execute();
        EXPECT_EQ(st2->column(1).name, longCol);
    }

    // Through the layer: the translator's statements, record set fields, an edit of the row.
    {
        auto c = Connection::open(settingsFor(QStringLiteral("db")));
        auto rs = c->query(QStringLiteral("SELECT n, [%1] FROM [%2] WHERE [%1] = ?").arg(longCol, longTable), {Value(QStringLiteral("ab"))},
                           CursorType::Keyset, LockType::Optimistic);
        ASSERT_FALSE(rs->eof());
        EXPECT_EQ(rs->field(1).name, longCol);
        EXPECT_EQ(rs->value(longCol), Value(QStringLiteral("ab")));
        rs->setValue(longCol, Value(QStringLiteral("xy")));
        rs->update();
        EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM [%1] WHERE [%2] = 'xy'").arg(longTable, longCol)), Value(1LL));
    }

    // A copy into a file, which locks every table by name first, holds the
    // table and its rows under the declared names.
    {
        const QString file = tempPath() + QStringLiteral("/snapshot-long.db");
        snapshotToFile(pgSettings(QStringLiteral("db")), file, DatabaseShape{});
        ConnectionSettings cs;
        cs.file = file;
        auto copy = Connection::open(cs);
        EXPECT_EQ(copy->scalar(QStringLiteral("SELECT [%1] FROM [%2] WHERE n = 1").arg(longCol, longTable)), Value(QStringLiteral("xy")));
        EXPECT_EQ(copy->scalar(QStringLiteral("SELECT COUNT(*) FROM [%1]").arg(longTable)), Value(2LL));
    }

    // Changes of such a column.
    d->alterColumn(longTable, col(longCol, SqlType::VarChar, 8));
    run(*d, QStringLiteral("UPDATE %1 SET %2 = 'abcdefgh' WHERE n = 1").arg(q, qc));
    EXPECT_EQ(d->columns(longTable)[1].size, 8);
    d->dropIndex(longTable, QStringLiteral("IX_long"));
    d->dropColumn(longTable, longCol);
    cols = d->columns(longTable);
    ASSERT_EQ(cols.size(), 2u);
    EXPECT_EQ(cols[1].name, longCol2);
    d->addColumn(longTable, col(longCol, SqlType::Money));
    EXPECT_EQ(d->columns(longTable)[2].type, SqlType::Money);
    d->dropTable(longTable);
    EXPECT_FALSE(d->tables().contains(longTable));
}

INSTANTIATE_TEST_SUITE_P(Backends, PgTest, ::testing::Values(Backend::Postgres), testsupport::backendName);

} // namespace pg_driver_test
