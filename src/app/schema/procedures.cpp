#include "app/schema/procedures.h"

#include "platform/db/driver.h"
#include "platform/error.h"
#include "platform/textfold.h"

#include <sodium.h>

#include <QByteArray>
#include <QSet>
#include <functional>
#include <mutex>
#include <optional>

namespace schema {

using platform::Error;
using platform::Value;
using platform::db::Backend;
using platform::db::Connection;
using platform::db::Dialect;
using platform::db::Driver;
using platform::db::Params;
using platform::db::Recordset;
using platform::db::TriggerDef;
namespace err = platform::err;

namespace {

const QString kLogin = QStringLiteral("usp_ログイン");
const QString kB1 = QStringLiteral("sp_B1SEQ_Set");
const QString kB1Char = QStringLiteral("sp_B1SEQ_Set_SCodeChar");
const QString kT1T2 = QStringLiteral("sp_T1T2SEQ_Set");
const QString kT1T2Type = QStringLiteral("sp_T1T2TypeSEQ_Set");
const QString kE1E9 = QStringLiteral("sp_E1E9SEQ_Set");

// ---- renumbering ------------------------------------------------------------
//
// Each renumbering follows one ordered read of the rows. The same
// description drives the SQLite body (C++ over the driver: the read, then
// an update of each row whose number changes) and the PostgreSQL function
// (one statement that numbers the rows of the same order with window
// functions and updates each table once, so the server does no work a row
// of its own), so both number the rows alike. Rows are addressed by the backend's row identity (SQLite rowid,
// PostgreSQL ctid).

// Order keys of text columns: SQLite columns carry tev_ci, which already
// ignores trailing blanks; on PostgreSQL the key is right-trimmed under the
// column's collation. Empty values come first on both, as on the old server.
QString textKey(Dialect d, const QString& expr)
{
    return d == Dialect::Sqlite ? expr : QStringLiteral("rtrim(%1) NULLS FIRST").arg(expr);
}

QString numberKey(Dialect d, const QString& expr)
{
    return d == Dialect::Sqlite ? expr : expr + QStringLiteral(" NULLS FIRST");
}

// The finish code as characters, without its leading zeros: up to nine
// leading "0" are dropped (all nine when the first nine are zeros), the key
// sorts as text in the columns' collation. Trailing blanks are no part of it.
QString charCodeKey(Dialect d)
{
    if (d == Dialect::Sqlite)
        return QStringLiteral(
            "(CASE WHEN substr(rtrim(\"仕上表仕上ｺｰﾄﾞ\"), 1, 9) = '000000000' THEN substr(rtrim(\"仕上表仕上ｺｰﾄﾞ\"), 10) "
            "ELSE ltrim(rtrim(\"仕上表仕上ｺｰﾄﾞ\"), '0') END) COLLATE tev_ci");
    return QStringLiteral(
        "(CASE WHEN substr(rtrim(\"仕上表仕上ｺｰﾄﾞ\") COLLATE \"C\", 1, 9) = '000000000' "
        "THEN substr(rtrim(\"仕上表仕上ｺｰﾄﾞ\") COLLATE \"C\", 10) "
        "ELSE ltrim(rtrim(\"仕上表仕上ｺｰﾄﾞ\") COLLATE \"C\", '0') END) COLLATE tev_ci NULLS FIRST");
}

QString rowId(Dialect d)
{
    return d == Dialect::Sqlite ? QStringLiteral("rowid") : QStringLiteral("ctid");
}

// The finish list: every line in the order given gets 1, 2, 3 ...
QString finishListOrder(Dialect d, bool charCodes)
{
    QStringList order;
    order << textKey(d, QStringLiteral("\"仕上表部位ｺｰﾄﾞ\""));
    order << (charCodes ? charCodeKey(d) : textKey(d, QStringLiteral("\"仕上表仕上ｺｰﾄﾞ\"")));
    order << numberKey(d, QStringLiteral("\"枝番\""));
    if (charCodes) // codes equal without their zeros ("01", "001") keep one order
        order << textKey(d, QStringLiteral("\"仕上表仕上ｺｰﾄﾞ\""));
    order << numberKey(d, QStringLiteral("\"キー１\""));
    return order.join(QStringLiteral(", "));
}

QString finishListSelect(Dialect d, bool charCodes)
{
    return QStringLiteral("SELECT %1, \"SEQNO\" FROM \"O_仕上ﾘｽﾄB1\" ORDER BY %2").arg(rowId(d), finishListOrder(d, charCodes));
}

// A body table and its line table, numbered as one sequence.
struct BodyLines {
    QString bodies;
    QString lines;
};

const BodyLines kFittings{QStringLiteral("O_建具拾１"), QStringLiteral("O_建具拾２")};
const BodyLines kTypeFittings{QStringLiteral("O_建具拾1TYPE"), QStringLiteral("O_建具拾2TYPE")};
const BodyLines kTimber{QStringLiteral("O_木材拾E1"), QStringLiteral("O_木材拾E9")};

// Bodies left-joined with their lines on キー１, in the order body キー２, line
// キー２: the body's row identity and key, the line's row identity (NULL when
// the body has no line), and the numbers the body and the line hold.
QString bodyLinesOrder(Dialect d)
{
    return QStringList{numberKey(d, QStringLiteral("b.\"キー２\"")), numberKey(d, QStringLiteral("b.\"キー１\"")),
                       numberKey(d, QStringLiteral("l.\"キー２\""))}
        .join(QStringLiteral(", "));
}

QString bodyLinesSelect(Dialect d, const BodyLines& t)
{
    return QStringLiteral("SELECT b.%1 AS body_id, b.\"キー１\" AS body_key, l.%1 AS line_id, b.\"SEQNO\" AS body_seq, l.\"SEQNO\" "
                          "AS line_seq FROM \"%2\" AS b LEFT JOIN \"%3\" AS l ON l.\"キー１\" = b.\"キー１\" ORDER BY %4")
        .arg(rowId(d), t.bodies, t.lines, bodyLinesOrder(d));
}

// Numbering of bodies and lines.
//  Own:    a body takes the next number, then each of its lines the next ones;
//          every row has a number of its own (the timber take-off).
//  Shared: the fittings of both take-off kinds: a body shares its number with
//          its first line; a body that gave exactly one joined row leaves one
//          number free after it, so that the numbers follow the rows of the
//          calculation's flat fitting table (at least two a fitting), where
//          row n of a fitting carries the number of its item n.
enum class Numbering { Own, Shared };

// ---- SQLite bodies ----------------------------------------------------------

// Runs `work` inside a transaction of its own unless the caller has one.
void inTransaction(Driver& d, const std::function<void()>& work)
{
    const bool own = !d.inTransaction();
    if (own)
        d.begin();
    try {
        work();
    } catch (...) {
        if (own) {
            try {
                d.rollback();
            } catch (...) {
            }
        }
        throw;
    }
    if (own)
        d.commit();
}

// A row to number: its row identity, its number and the number it holds.
struct Numbered {
    Value id;
    long long n;
    Value held;
};

// Each row takes its number; a row holding it already (as an integer) is
// not written again.
void setSeqNo(Driver& d, const QString& table, const std::vector<Numbered>& numbers)
{
    auto up = d.prepare(QStringLiteral("UPDATE \"%1\" SET \"SEQNO\" = ? WHERE rowid = ?").arg(table));
    for (const auto& [id, n, held] : numbers) {
        if (held.type() == Value::Type::Int && held.asInt() == n)
            continue;
        up->reset();
        up->bind(0, Value(n));
        up->bind(1, id);
        up->execute();
    }
}

void sqliteFinishList(Connection& c, bool charCodes)
{
    Driver& d = c.driver();
    inTransaction(d, [&] {
        std::vector<Numbered> numbers;
        auto st = d.prepare(finishListSelect(Dialect::Sqlite, charCodes));
        st->execute();
        long long seq = 1;
        while (st->next())
            numbers.push_back({st->value(0), seq++, st->value(1)});
        st.reset();
        setSeqNo(d, QStringLiteral("O_仕上ﾘｽﾄB1"), numbers);
    });
}

void sqliteBodyLines(Connection& c, const BodyLines& t, Numbering numbering)
{
    Driver& d = c.driver();
    inTransaction(d, [&] {
        std::vector<Numbered> bodies, lines;
        auto st = d.prepare(bodyLinesSelect(Dialect::Sqlite, t));
        st->execute();
        long long seq = 1;
        std::optional<Value> lastBody; // the first row always begins a body
        int rowsOfBody = 0;
        while (st->next()) {
            const Value key = st->value(1);
            const bool newBody = !lastBody || !(*lastBody == key);
            if (numbering == Numbering::Own) {
                if (newBody)
                    bodies.push_back({st->value(0), seq++, st->value(3)});
                if (!st->value(2).isNull())
                    lines.push_back({st->value(2), seq++, st->value(4)});
            } else {
                if (newBody) {
                    if (rowsOfBody == 1)
                        ++seq;
                    bodies.push_back({st->value(0), seq, st->value(3)});
                    rowsOfBody = 0;
                }
                if (!st->value(2).isNull())
                    lines.push_back({st->value(2), seq, st->value(4)});
                ++seq;
                ++rowsOfBody;
            }
            lastBody = key;
        }
        st.reset();
        setSeqNo(d, t.bodies, bodies);
        setSeqNo(d, t.lines, lines);
    });
}

// ---- PostgreSQL functions ----------------------------------------------------

// Every function resolves its tables and collations through the search path
// of the database that created it, whoever calls it.
QString pgFunction(const QString& name, const QString& body)
{
    return QStringLiteral("CREATE OR REPLACE FUNCTION \"%1\"() RETURNS void LANGUAGE plpgsql "
                          "SET search_path FROM CURRENT AS $tev$\n%2\n$tev$")
        .arg(name, body);
}

QString pgFinishList(const QString& name, bool charCodes)
{
    return pgFunction(name, QStringLiteral("BEGIN\n"
                                           "  UPDATE \"O_仕上ﾘｽﾄB1\" AS t SET \"SEQNO\" = o.n\n"
                                           "  FROM (SELECT ctid AS id, row_number() OVER (ORDER BY %1) AS n FROM \"O_仕上ﾘｽﾄB1\") AS o\n"
                                           "  WHERE t.ctid = o.id AND t.\"SEQNO\" IS DISTINCT FROM o.n;\nEND;")
                                .arg(finishListOrder(Dialect::Postgres, charCodes)));
}

// The numbers of the loop of the SQLite body, from the bodies in their
// order and their lines' counts: a body starts where the bodies before it
// moved the sequence on, each by its rows (Shared: its lines, at least two)
// or by itself and its lines (Own); its lines, ranked by キー２ within the
// body, take the next numbers from its start on (Shared: the first line
// shares it). The bodies are numbered by one running sum over them and the
// lines by their rank, where one row a body and line numbered in one
// ordered pass of them all took several sorts and a grouping of every
// line. A row that holds its number already is not written again.
QString pgBodyLines(const QString& name, const BodyLines& t, Numbering numbering)
{
    const bool shared = numbering == Numbering::Shared;
    const QString advance = shared ? QStringLiteral("greatest(2, coalesce(c.n, 0))") : QStringLiteral("1 + coalesce(c.n, 0)");
    const QString lineSeq = shared ? QStringLiteral("- 1") : QString();
    return pgFunction(
        name,
        QStringLiteral(
            "BEGIN\n"
            "  WITH c AS (SELECT \"キー１\" AS k, count(*) AS n FROM \"%2\" GROUP BY \"キー１\"),\n"
            "  f AS (SELECT b.\"キー１\" AS k, 1 + coalesce(sum(%4) OVER (ORDER BY %3 ROWS BETWEEN UNBOUNDED PRECEDING AND 1 "
            "PRECEDING), 0)::bigint AS start\n"
            "    FROM \"%1\" AS b LEFT JOIN c ON c.k = b.\"キー１\"),\n"
            "  bodies AS (UPDATE \"%1\" AS b SET \"SEQNO\" = f.start FROM f WHERE b.\"キー１\" = f.k AND b.\"SEQNO\" IS DISTINCT FROM "
            "f.start)\n"
            "  UPDATE \"%2\" AS l SET \"SEQNO\" = x.n\n"
            "  FROM (SELECT o.ctid AS id, f.start + row_number() OVER (PARTITION BY o.\"キー１\" ORDER BY %5) %6 AS n\n"
            "    FROM \"%2\" AS o JOIN f ON f.k = o.\"キー１\") AS x\n"
            "  WHERE l.ctid = x.id AND l.\"SEQNO\" IS DISTINCT FROM x.n;\nEND;")
            .arg(t.bodies, t.lines,
                 QStringList{numberKey(Dialect::Postgres, QStringLiteral("b.\"キー２\"")),
                             numberKey(Dialect::Postgres, QStringLiteral("b.\"キー１\""))}
                     .join(QStringLiteral(", ")),
                 advance, numberKey(Dialect::Postgres, QStringLiteral("o.\"キー２\"")), lineSeq));
}

QString pgLogin()
{
    // The login row by name; the name is compared as the column compares
    // (case-insensitive, trailing blanks ignored) and never cut to 20.
    return QStringLiteral("CREATE OR REPLACE FUNCTION \"%1\"(\"ユーザー名\" text) RETURNS SETOF \"ログイン\" "
                          "LANGUAGE sql STABLE SET search_path FROM CURRENT AS $tev$\n"
                          "SELECT * FROM \"ログイン\" WHERE rtrim(\"ログイン\".\"ユーザー名\") = rtrim($1)\n$tev$")
        .arg(kLogin);
}

// ---- the procedures ---------------------------------------------------------

struct Procedure {
    QString name;
    DatabaseKind kind;
    std::function<std::unique_ptr<Recordset>(Connection&, const Params&)> sqliteBody;
    std::function<QString()> postgresSql;
};

std::unique_ptr<Recordset> loginRow(Connection& c, const Params& p)
{
    const Value name = p.empty() ? Value::null() : p.front();
    return c.query(QStringLiteral("SELECT * FROM ログイン WHERE ユーザー名 = ?"),
                   {name.isNull() || name.isEmpty() ? Value::null() : Value(name.toDisplayText())},
                   platform::db::CursorType::Static);
}

const std::vector<Procedure>& procedures()
{
    static const std::vector<Procedure> all = {
        {kLogin, DatabaseKind::BasicInfo, loginRow, pgLogin},
        {kB1, DatabaseKind::Project,
         [](Connection& c, const Params&) {
             sqliteFinishList(c, false);
             return std::unique_ptr<Recordset>();
         },
         [] { return pgFinishList(kB1, false); }},
        {kB1Char, DatabaseKind::Project,
         [](Connection& c, const Params&) {
             sqliteFinishList(c, true);
             return std::unique_ptr<Recordset>();
         },
         [] { return pgFinishList(kB1Char, true); }},
        {kT1T2, DatabaseKind::Project,
         [](Connection& c, const Params&) {
             sqliteBodyLines(c, kFittings, Numbering::Shared);
             return std::unique_ptr<Recordset>();
         },
         [] { return pgBodyLines(kT1T2, kFittings, Numbering::Shared); }},
        {kT1T2Type, DatabaseKind::Project,
         [](Connection& c, const Params&) {
             sqliteBodyLines(c, kTypeFittings, Numbering::Shared);
             return std::unique_ptr<Recordset>();
         },
         [] { return pgBodyLines(kT1T2Type, kTypeFittings, Numbering::Shared); }},
        {kE1E9, DatabaseKind::Project,
         [](Connection& c, const Params&) {
             sqliteBodyLines(c, kTimber, Numbering::Own);
             return std::unique_ptr<Recordset>();
         },
         [] { return pgBodyLines(kE1E9, kTimber, Numbering::Own); }},
    };
    return all;
}

// What callProcedure runs for a registered name. The layer dispatches
// registered names to C++ on both backends; on PostgreSQL the database's own
// function does the work (the login selection is the same statement either
// way and keeps the layer's record set).
platform::db::ProcedureFn dispatcher(const Procedure& p)
{
    return [&p](Connection& c, const Params& params) -> std::unique_ptr<Recordset> {
        if (c.backend() == Backend::Sqlite || p.name == kLogin)
            return p.sqliteBody(c, params);
        Driver& d = c.driver();
        auto st = d.callProcedure(p.name, static_cast<int>(params.size())); // not found: ErrorsInCommand
        for (size_t i = 0; i < params.size(); ++i)
            st->bind(static_cast<int>(i), params[i]);
        st->execute();
        while (st->next()) {
        }
        return nullptr;
    };
}

// ---- TG_D1 -------------------------------------------------------------------

const QString kRoomTable = QStringLiteral("O_仕上拾Ｄ１");

TriggerDef roomCategoryTrigger(const QString& name, bool onInsert)
{
    // A room written with floor code "GG" (exterior work) while its category
    // is still 0 becomes category 1; the trigger never clears a category.
    TriggerDef t;
    t.name = name;
    t.table = kRoomTable;
    const QString event = onInsert ? QStringLiteral("INSERT") : QStringLiteral("UPDATE");
    t.sqliteSql = QStringLiteral("CREATE TRIGGER \"%1\" AFTER %2 ON \"%3\" FOR EACH ROW "
                                 "WHEN NEW.\"ｶﾃｺﾞﾘ\" = 0 AND NEW.\"階ｺｰﾄﾞ1\" = 'GG' COLLATE tev_ci "
                                 "BEGIN UPDATE \"%3\" SET \"ｶﾃｺﾞﾘ\" = 1 WHERE rowid = NEW.rowid; END")
                      .arg(name, event, kRoomTable);
    t.postgresSql = QStringLiteral("CREATE OR REPLACE FUNCTION \"tev_TG_D1\"() RETURNS trigger LANGUAGE plpgsql "
                                   "SET search_path FROM CURRENT AS $tev$\nBEGIN\n"
                                   "  IF NEW.\"ｶﾃｺﾞﾘ\" = 0 AND rtrim(NEW.\"階ｺｰﾄﾞ1\") = 'GG' COLLATE tev_ci THEN\n"
                                   "    NEW.\"ｶﾃｺﾞﾘ\" := 1;\n  END IF;\n  RETURN NEW;\nEND;\n$tev$;\n"
                                   "CREATE TRIGGER \"%1\" BEFORE %2 ON \"%3\" FOR EACH ROW EXECUTE FUNCTION \"tev_TG_D1\"()")
                        .arg(name, event, kRoomTable);
    return t;
}

// ---- passwords ---------------------------------------------------------------

QString trimBlanks(const QString& s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && s.at(b) == QLatin1Char(' '))
        ++b;
    while (e > b && s.at(e - 1) == QLatin1Char(' '))
        --e;
    return s.mid(b, e - b);
}

void sodiumReady()
{
    static const int ready = sodium_init();
    if (ready < 0)
        throw Error(err::CannotOpen, QStringLiteral("パスワードの暗号処理を初期化できません。"));
}

QString marker()
{
    return QString::fromUtf16(kPasswordMarker);
}

} // namespace

QStringList procedureNames(DatabaseKind kind)
{
    QStringList names;
    for (const Procedure& p : procedures())
        if (p.kind == kind)
            names << p.name;
    return names;
}

QStringList procedureDefinitions(DatabaseKind kind)
{
    QStringList texts;
    for (const Procedure& p : procedures())
        if (p.kind == kind)
            texts << p.postgresSql();
    return texts;
}

void registerProcedures()
{
    static std::once_flag once;
    std::call_once(once, [] {
        for (const Procedure& p : procedures())
            platform::db::registerProcedure(p.name, dispatcher(p));
    });
}

void createProcedures(Connection& db, DatabaseKind kind)
{
    registerProcedures();
    if (db.backend() != Backend::Postgres)
        return;
    Driver& d = db.driver();
    // The names there asked once, not once a procedure (each question a
    // round trip reading the catalogue of the schema and of public).
    QSet<QString> there;
    for (const QString& name : d.procedureNames())
        there.insert(platform::textfold::identifierFold(name));
    // The missing ones made in one step: one round trip (and one move of
    // the schema version) for all of them.
    QString missing;
    for (const Procedure& p : procedures())
        if (p.kind == kind && !there.contains(platform::textfold::identifierFold(p.name)))
            missing += p.postgresSql() + QStringLiteral("\n;\n");
    if (!missing.isEmpty())
        d.exec(missing);
}

namespace {

// The body a CREATE FUNCTION of ours gives the function (its text between
// the $tev$ quotes), as pg_proc.prosrc keeps it.
QString pgBody(const QString& createSql)
{
    const QString quote = QStringLiteral("$tev$");
    const qsizetype from = createSql.indexOf(quote);
    const qsizetype to = createSql.lastIndexOf(quote);
    if (from < 0 || to <= from)
        return QString();
    return createSql.mid(from + quote.size(), to - from - quote.size());
}

} // namespace

QStringList refreshProcedures(Connection& db, DatabaseKind kind)
{
    registerProcedures();
    QStringList replaced;
    if (db.backend() != Backend::Postgres)
        return replaced;
    Driver& d = db.driver();
    for (const Procedure& p : procedures()) {
        if (p.kind != kind || p.name == kLogin)
            continue;
        const QString sql = p.postgresSql();
        if (d.procedureExists(p.name)) {
            auto st = d.prepare(QStringLiteral("SELECT p.prosrc FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace "
                                               "WHERE n.nspname = current_schema() AND p.proname = $1"));
            st->bind(0, Value(p.name));
            st->execute();
            const bool own = st->next();
            const QString stored = own ? st->value(0).toDisplayText() : QString();
            st.reset();
            // A function of public (not this database's) or one as written now stays.
            if (!own || stored == pgBody(sql))
                continue;
        }
        d.exec(sql);
        replaced << p.name;
    }
    return replaced;
}

std::vector<TriggerDef> projectTriggers()
{
    return {roomCategoryTrigger(QStringLiteral("TG_D1"), true),
            roomCategoryTrigger(QStringLiteral("TG_D1_更新"), false)};
}

void createTriggers(Connection& db, DatabaseKind kind)
{
    if (kind != DatabaseKind::Project)
        return;
    for (const TriggerDef& t : projectTriggers())
        if (!db.triggerExists(t.table, t.name))
            db.createTrigger(t);
}

int storedPasswordWidth()
{
    return static_cast<int>(marker().size()) + static_cast<int>(crypto_pwhash_STRBYTES) - 1;
}

QString hashPassword(const QString& password)
{
    sodiumReady();
    const QByteArray plain = trimBlanks(password).toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, plain.constData(), static_cast<unsigned long long>(plain.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw Error(err::ErrorsInCommand, QStringLiteral("パスワードの暗号化に必要なメモリーが足りません。"));
    return marker() + QString::fromLatin1(out);
}

bool isHashedPassword(const QString& stored)
{
    return stored.startsWith(marker());
}

bool passwordMatches(const QString& stored, const QString& entered)
{
    const QString typed = trimBlanks(entered);
    if (!isHashedPassword(stored))
        return trimBlanks(stored) == typed;
    sodiumReady();
    const QByteArray hash = stored.mid(marker().size()).toLatin1();
    if (hash.size() >= static_cast<qsizetype>(crypto_pwhash_STRBYTES))
        return false;
    const QByteArray plain = typed.toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), plain.constData(), static_cast<unsigned long long>(plain.size())) == 0;
}

} // namespace schema
