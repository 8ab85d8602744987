#include "worktransfer/table_move.h"

#include "app/schema/databases.h"
#include "common/sjis_text.h"
#include "platform/db/copied_rows.h"
#include "platform/db/driver.h"
#include "platform/db/pg_driver.h"
#include "platform/db/sqlite_driver.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "platform/textfold.h"
#include "worktransfer/sqlite_names.h"

#include <QHash>
#include <QSet>
#include <QRegularExpression>
#include <QUrl>
#include <algorithm>
#include <atomic>
#include <functional>
#include <future>
#include <optional>
#include <stdexcept>
#include <thread>

namespace worktransfer {

using platform::Value;
using platform::db::Backend;
using platform::db::ColumnInfo;
using platform::db::Connection;
using platform::db::SqlType;

namespace {

[[noreturn]] void failStep(const QString& reason, const QString& detail = {})
{
    throw platform::Error(platform::err::ErrorsInCommand, detail.isEmpty() ? reason : reason + QStringLiteral("\r\n") + detail);
}

// Rows that would be moved into a table without one column of their names:
// the move fails rather than leave the emptied target as if it had none.
[[noreturn]] void noColumnInCommon(const QString& target)
{
    failStep(QStringLiteral("テーブルコピー失敗(フィールド値コピーエラー)"),
             target + QStringLiteral(" : 元テーブルと同じ名前の列がありません。"));
}

bool isText(SqlType t)
{
    return t == SqlType::Char || t == SqlType::VarChar || t == SqlType::NChar || t == SqlType::NVarChar
           || t == SqlType::Text;
}

bool countsBytes(SqlType t) { return t == SqlType::Char || t == SqlType::VarChar; }

// The declared default of a column in the schema data (the work file, the
// project template), else the empty value of its type: what a Null becomes
// in a column that refuses Null.
Value fallbackFor(const QString& table, const ColumnInfo& c)
{
    for (const char16_t* db : {schema::kWorkFileTemplate, schema::kProjectTemplate}) {
        if (const auto* sdb = schema::systemDatabase(db))
            if (const auto* t = sdb->def.table(table))
                if (const auto* col = t->column(c.name); col && col->defaultValue)
                    return *col->defaultValue;
    }
    if (isText(c.type))
        return QString();
    switch (c.type) {
    case SqlType::DateTime:
    case SqlType::SmallDateTime: return Value::null();
    case SqlType::Bit: return false;
    default: return 0;
    }
}

// One field carried from the source into the target.
struct FieldMap {
    int source = 0;          // position in the source
    ColumnInfo target;       // the target column
    int sourceSize = 0;
    bool cut = false;        // the target is narrower: the text is cut to its width
    std::optional<Value> nullValue; // the target refuses Null: what a Null becomes
};

// The value as the target field takes it (the value read is handed on, not
// copied).
Value fitted(Value v, const FieldMap& f)
{
    if (f.cut) {
        QString s = v.isNull() || v.isEmpty() ? QString() : v.toText();
        const int n = f.target.size;
        if (countsBytes(f.target.type)) {
            if (kyotu::SjisLenB(s) > n)
                s = func::SjisCutB(s, n);
        } else if (s.size() > n) {
            s = s.left(n);
        }
        return s;
    }
    if (v.isNull() && f.nullValue)
        return *f.nullValue;
    return v;
}

int sizeOf(const ColumnInfo& c) { return c.size > 0 ? c.size : (isText(c.type) ? 1 << 30 : 0); }

std::vector<FieldMap> mapFields(const std::vector<ColumnInfo>& src, const std::vector<ColumnInfo>& dst,
                                const QString& targetTable)
{
    QHash<QString, int> bySource;
    for (int i = 0; i < static_cast<int>(src.size()); ++i)
        bySource.insert(platform::textfold::identifierFold(src[static_cast<size_t>(i)].name), i);
    std::vector<FieldMap> out;
    for (const ColumnInfo& d : dst) {
        const auto it = bySource.constFind(platform::textfold::identifierFold(d.name));
        if (it == bySource.constEnd())
            continue;
        const ColumnInfo& s = src[static_cast<size_t>(*it)];
        FieldMap f;
        f.source = *it;
        f.target = d;
        f.sourceSize = sizeOf(s);
        f.cut = isText(d.type) && d.size > 0 && (sizeOf(d) < f.sourceSize || !isText(s.type));
        if (!d.nullable)
            f.nullValue = fallbackFor(targetTable, d);
        out.push_back(std::move(f));
    }
    return out;
}

// Whether the column `name` of a CREATE statement is declared without a
// default (its definition, up to the next column, holds neither DEFAULT nor
// a literal).
bool withoutDefault(const QString& createSql, const QString& name)
{
    QString quotedName = name;
    quotedName.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    quotedName = QLatin1Char('"') + quotedName + QStringLiteral("\" ");
    qsizetype at = -1;
    for (const QString& lead : {QStringLiteral("("), QStringLiteral(", ")})
        if (const qsizetype i = createSql.indexOf(lead + quotedName); i >= 0) {
            if (at >= 0)
                return false;
            at = i + lead.size();
        }
    if (at < 0)
        return false;
    const qsizetype next = createSql.indexOf(QStringLiteral(", \""), at);
    const QStringView definition = QStringView(createSql).mid(at, next < 0 ? -1 : next - at);
    return !definition.contains(QLatin1String("DEFAULT"), Qt::CaseInsensitive) && !definition.contains(QLatin1Char('\''));
}

// The widths a PostgreSQL source holds its columns to: every byte-counted
// text column of a declared width is typed by a domain that refuses a text
// wider (octet_length, else the Shift-JIS count of tev_sjiswidth), and
// either count is never below the one SQLite's tev_sjislen makes of the
// same text (one byte only for ASCII and half-width katakana, which both
// count alike).
QHash<QString, int> serverWidths(const std::vector<ColumnInfo>& src)
{
    QHash<QString, int> out;
    for (const ColumnInfo& c : src)
        if (countsBytes(c.type) && c.size > 0)
            out.insert(c.name, c.size);
    return out;
}

// Whether every check of the target holds for each row that the column-wise
// statement (or the streamed rows) writes, so that SQLite need not evaluate
// them again: the target's checks are all width checks, each one either on
// a column left out and declared without a default, or held already by the
// source column (`source`: a width no larger, which the source enforced
// when the row was written), or on a cut column whose widths the caller
// has looked at (`cutLookedAt`); and the value a field writes in place of a
// Null (`nullValue`) fits the width.
bool checksHeldBySource(const QHash<QString, int>& source, const QString& targetSql, const std::vector<ColumnInfo>& src,
                        const std::vector<FieldMap>& fields, bool cutLookedAt)
{
    const platform::db::SqliteWidthChecks checks = platform::db::sqliteWidthChecks(targetSql);
    const QHash<QString, int>& target = checks.widths;
    if (!checks.onlyThese || target.isEmpty())
        return false;
    for (auto it = target.constBegin(); it != target.constEnd(); ++it) {
        const auto f = std::find_if(fields.begin(), fields.end(), [&](const FieldMap& m) { return m.target.name == it.key(); });
        if (f == fields.end()) {
            // A column the statement leaves out holds Null, which passes,
            // unless it is declared with a default.
            if (!withoutDefault(targetSql, it.key()))
                return false;
            continue;
        }
        if (f->cut) {
            if (!cutLookedAt || f->target.size != it.value())
                return false;
            continue;
        }
        if (f->nullValue && !f->nullValue->isNull()
            && (!f->nullValue->isText() || kyotu::SjisLenB(f->nullValue->toText()) > it.value()))
            return false;
        const auto held = source.constFind(src[static_cast<size_t>(f->source)].name);
        if (held == source.constEnd() || *held > it.value())
            return false;
    }
    return true;
}

// Checks left unevaluated on the connection of `d` for as long as it lives
// (PRAGMA ignore_check_constraints; statements prepared meanwhile skip them).
class ChecksHeld {
public:
    explicit ChecksHeld(platform::db::Driver& d) : d_(d) { d_.exec(QStringLiteral("PRAGMA ignore_check_constraints = ON")); }
    ~ChecksHeld()
    {
        try {
            d_.exec(QStringLiteral("PRAGMA ignore_check_constraints = OFF"));
        } catch (const platform::Error&) {
        }
    }
    ChecksHeld(const ChecksHeld&) = delete;
    ChecksHeld& operator=(const ChecksHeld&) = delete;

private:
    platform::db::Driver& d_;
};

// The indexes made for a table of a SQLite file (`schema`: main or an
// attached file's alias; not those of its keys), names and CREATE
// statements in the order they were made.
std::vector<std::pair<QString, QString>> madeIndexes(platform::db::Driver& d, const QString& schema, const QString& table)
{
    auto st = d.prepare(QStringLiteral("SELECT name, sql FROM %1.sqlite_master WHERE type = 'index' "
                                       "AND tbl_name = ? AND sql IS NOT NULL ORDER BY rowid")
                            .arg(schema));
    st->bind(0, table);
    st->execute();
    std::vector<std::pair<QString, QString>> out;
    while (st->next())
        out.emplace_back(st->value(0).toText(), st->value(1).toText());
    return out;
}

// The plain (not unique) indexes a SQLite table was made with, taken off
// while a large number of rows goes in and made again from their stored
// statements afterwards, in the same transaction: SQLite then sorts each
// index's entries once instead of finding the place of every entry in the
// tree, and a reader of the file sees, as before, the table of the last
// commit. Only those an insert copying records would stop at may be taken
// off (the indexes the source table lacks). A table with a unique index
// among those to be taken off keeps all its indexes (a duplicate is refused
// by the insert, as before); the indexes are made
// again in the order they had, which is the order SQLite weighs them in. A
// move that fails makes them again before its error goes on.
class IndexesAfterLoad {
public:
    // `kept`: statements of indexes that stay (each index of the table
    // whose statement is one of them); the others are taken off.
    IndexesAfterLoad(platform::db::Driver& d, const QString& table, const QStringList& kept = {}) : d_(d)
    {
        for (auto& ix : madeIndexes(d_, QStringLiteral("main"), table))
            if (!kept.contains(ix.second))
                indexes_.push_back(std::move(ix));
        static const QRegularExpression unique(QStringLiteral(R"(^\s*CREATE\s+UNIQUE\s)"),
                                               QRegularExpression::CaseInsensitiveOption);
        if (std::any_of(indexes_.begin(), indexes_.end(), [](const auto& ix) { return unique.match(ix.second).hasMatch(); }))
            indexes_.clear();
        for (const auto& ix : indexes_)
            d_.exec(QStringLiteral("DROP INDEX main.") + quoted(ix.first));
    }
    ~IndexesAfterLoad()
    {
        if (built_)
            return;
        for (const auto& ix : indexes_) {
            try {
                d_.exec(QString(ix.second).replace(QRegularExpression(QStringLiteral(R"(^\s*CREATE\s+INDEX\s)"),
                                                                      QRegularExpression::CaseInsensitiveOption),
                                                   QStringLiteral("CREATE INDEX IF NOT EXISTS ")));
            } catch (const platform::Error&) {
            }
        }
    }
    IndexesAfterLoad(const IndexesAfterLoad&) = delete;
    IndexesAfterLoad& operator=(const IndexesAfterLoad&) = delete;
    // (a failure leaves the rest to the destructor, which makes every index
    // that is still missing)
    void build()
    {
        for (const auto& ix : indexes_)
            d_.exec(ix.second);
        built_ = true;
    }

private:
    platform::db::Driver& d_;
    std::vector<std::pair<QString, QString>> indexes_;
    bool built_ = false;
};

// A file's rows into a server's table in one COPY (false, nothing done,
// where the target is not a server's driver): a text
// field the target takes as it is goes as the UTF-8 bytes of its stored
// characters (no string made of it), a whole number as read, any other
// field by its value as fitted. The same texts go to the server as by the
// values.
bool fileRowsIntoServer(Connection& target, const QString& targetTable, const QStringList& names,
                        const std::vector<FieldMap>& fields, const std::vector<ColumnInfo>& src,
                        platform::db::Recordset& rs, size_t count, const std::function<void(size_t)>& stepTo)
{
    enum class Road { Value, Text, Number };
    std::vector<Road> road;
    std::vector<int> viewed;     // the source fields read as text views
    std::vector<size_t> viewedAt; // their places in the row
    for (size_t k = 0; k < fields.size(); ++k) {
        const FieldMap& f = fields[k];
        const SqlType t = src[static_cast<size_t>(f.source)].type;
        Road r = Road::Value;
        if (!f.cut && isText(t) && isText(f.target.type))
            r = Road::Text;
        else if (!f.cut && (t == SqlType::TinyInt || t == SqlType::SmallInt || t == SqlType::Int || t == SqlType::BigInt))
            r = Road::Number;
        road.push_back(r);
        if (r == Road::Text) {
            viewed.push_back(f.source);
            viewedAt.push_back(k);
        }
    }
    std::vector<QStringView> views(viewed.size());
    std::vector<char> held(fields.size());
    return platform::db::pgCopyIn(target.driver(), targetTable, names, count, [&](size_t i, platform::db::Driver::CopiedRows& rows) {
        stepTo(i);
        rows.addRow();
        const size_t row = rows.rows - 1;
        // The texts first, all in one call, before any field of the row is
        // read; a Null or a text with a surrogate goes by its value.
        if (!viewed.empty())
            rs.textViews(viewed, views);
        for (size_t v = 0; v < viewed.size(); ++v)
            held[viewedAt[v]] = !views[v].isNull() && platform::db::holdCopiedText(rows, viewedAt[v], views[v]);
        for (size_t k = 0; k < fields.size(); ++k) {
            if (held[k])
                continue;
            Value& out = rows.values[row * rows.width + k];
            if (std::int64_t n = 0; road[k] == Road::Number && rs.numberAt(fields[k].source, n))
                out = Value(static_cast<long long>(n));
            else
                out = fitted(rs.value(fields[k].source), fields[k]);
        }
    });
}

std::atomic<int> aliasCounter{0};

// How the column-wise statement takes the fields of a table whose
// definitions differ between the attached source and the target.
struct CutPlan {
    std::vector<ColumnInfo> src;
    std::vector<FieldMap> fields;
    bool stream = false; // a field the statement cannot cut: the rows are streamed
    // Where the source already holds every check of the target (the
    // narrower fields looked at first), the statement writes without
    // evaluating them again.
    bool held = false;
    // The statement is tried as it is: the target checks every narrower
    // field itself, and a text too wide fails it.
    bool tried = false;
    // The question whether some text of the source is wider than its
    // narrower field (empty: no narrower field), with its widths.
    QString wider;
    platform::db::Params widths;
};

CutPlan planCuts(Connection& source, Connection& target, const QString& alias, const QString& srcStored,
                 const QString& dstStored)
{
    CutPlan plan;
    plan.src = source.tableColumns(srcStored);
    const std::vector<ColumnInfo> dst = target.tableColumns(dstStored);
    plan.fields = mapFields(plan.src, dst, dstStored);
    const QString targetSql = storedTableSql(target.driver(), QStringLiteral("main"), dstStored);
    plan.held = checksHeldBySource(platform::db::sqliteWidthChecks(storedTableSql(target.driver(), alias, srcStored)).widths,
                                   targetSql, plan.src, plan.fields, true);
    QStringList wider;
    bool targetChecks = true;
    for (const FieldMap& f : plan.fields) {
        if (!f.cut)
            continue;
        if (!countsBytes(f.target.type) || !isText(plan.src[static_cast<size_t>(f.source)].type)) {
            plan.stream = true;
            return plan;
        }
        wider << QStringLiteral("tev_sjislen(%1) > ?").arg(quoted(plan.src[static_cast<size_t>(f.source)].name));
        plan.widths.push_back(f.target.size);
        targetChecks = targetChecks
                       && targetSql.contains(
                           QStringLiteral("CHECK (tev_sjislen(%1) <= %2)").arg(quoted(f.target.name)).arg(f.target.size));
    }
    plan.wider = wider.join(QStringLiteral(" OR "));
    plan.tried = !wider.isEmpty() && targetChecks && !plan.held;
    return plan;
}

// Whether a row of `table` (in `schema` of the connection of `d`) holds a
// text wider than its narrower fields: the question `wider` of a plan, with
// its `widths`.
bool anyTooWide(platform::db::Driver& d, const QString& schema, const QString& table, const QString& wider,
                const platform::db::Params& widths)
{
    auto st = d.prepare(QStringLiteral("SELECT 1 FROM %1.%2 WHERE %3 LIMIT 1").arg(schema, quoted(table), wider));
    for (int i = 0; i < static_cast<int>(widths.size()); ++i)
        st->bind(i, widths[static_cast<size_t>(i)]);
    st->execute();
    return st->next();
}

} // namespace

// The width questions of a job's moves, asked on a thread of their own
// through a connection of its own to the source file, beside the moves
// before them. An answer stands for the rows the source held when the
// questions were given (the version of its rows then); a move that finds
// them changed, or the answer not given, asks again itself.
struct TableMover::WidthsBeside {
    struct Question {
        QString table; // the source's stored name
        QString wider; // the question, as the move would ask it
        platform::db::Params widths;
        std::promise<bool> answer;
        std::shared_future<bool> given;
    };
    std::optional<long long> rowsVersion;
    std::vector<std::unique_ptr<Question>> questions;
    std::atomic<bool> stop{false};
    std::thread thread;

    ~WidthsBeside()
    {
        stop = true;
        if (thread.joinable())
            thread.join();
    }
};

TableMover::TableMover(Connection& source, Connection& target, SourceAttach attach) : source_(source), target_(target)
{
    if (source.backend() != Backend::Sqlite || target.backend() != Backend::Sqlite
        || source.settings().file.isEmpty() || target.inTransaction())
        return;
    const QString alias = QStringLiteral("tev_move_src%1").arg(aliasCounter.fetch_add(1));
    try {
        auto st = target.driver().prepare(QStringLiteral("ATTACH DATABASE ? AS ") + alias);
        const bool writable = attach == SourceAttach::Writable;
        st->bind(0, QUrl::fromLocalFile(source.settings().file).toString(QUrl::FullyEncoded)
                        + (writable ? QStringLiteral("?mode=rw") : QStringLiteral("?mode=ro")));
        st->execute();
        alias_ = alias;
        writable_ = writable;
    } catch (const platform::Error&) {
        // (files of different text encodings cannot be attached to each
        // other) the rows are streamed instead
    }
}

TableMover::~TableMover()
{
    beside_.reset();
    if (alias_.isEmpty())
        return;
    try {
        target_.driver().exec(QStringLiteral("DETACH DATABASE ") + alias_);
    } catch (const platform::Error&) {
    }
}

std::optional<QString> TableMover::storedName(Connection& c, StoredNames& names, const QString& name)
{
    const QString key = platform::textfold::identifierFold(name);
    if (names.read)
        if (const auto it = names.byFold.constFind(key); it != names.byFold.constEnd())
            return *it;
    names.byFold.clear();
    for (const QString& t : c.driver().tablesOf(QString()))
        names.byFold.insert(platform::textfold::identifierFold(t), t);
    names.read = true;
    if (const auto it = names.byFold.constFind(key); it != names.byFold.constEnd())
        return *it;
    return std::nullopt;
}

namespace {

// The positions (into `stored`) of the tables of `c` that hold a row, asked
// in one statement a few hundred tables at a time.
QSet<int> tablesWithRows(Connection& c, const QStringList& stored)
{
    constexpr int kPerStatement = 200; // (SQLite joins up to 500 selects)
    QSet<int> out;
    for (int from = 0; from < stored.size(); from += kPerStatement) {
        QStringList parts;
        for (int i = from; i < std::min<int>(from + kPerStatement, static_cast<int>(stored.size())); ++i)
            parts << QStringLiteral("SELECT %1 AS k WHERE EXISTS (SELECT 1 FROM [%2])").arg(i).arg(stored[i]);
        auto rs = c.query(parts.join(QStringLiteral(" UNION ALL ")));
        for (; !rs->eof(); rs->moveNext())
            out.insert(static_cast<int>(rs->value(0).toDouble()));
    }
    return out;
}

} // namespace

void TableMover::noteEmptyTables(const QStringList& tables)
{
    emptySources_.clear();
    // (one table: its move asks no more than the question would)
    if (tables.size() < 2)
        return;
    // Each side's schema version read once for the question's tables.
    const Connection::VersionHold sourceHold(source_), targetHold(target_);
    QStringList sources, targets;
    for (const QString& t : tables) {
        const auto s = storedName(source_, sourceNames_, t);
        const auto d = storedName(target_, targetNames_, t);
        // (a table missing on either side is left to its move, which tells it)
        if (!s || !d || s->contains(QLatin1Char(']')) || d->contains(QLatin1Char(']')))
            continue;
        sources << *s;
        targets << *d;
    }
    try {
        const QSet<int> full = tablesWithRows(source_, sources);
        QStringList emptySources, theirTargets;
        for (int i = 0; i < sources.size(); ++i)
            if (!full.contains(i)) {
                emptySources << sources[i];
                theirTargets << targets[i];
            }
        const QSet<int> fullTargets = tablesWithRows(target_, theirTargets);
        for (int i = 0; i < emptySources.size(); ++i)
            emptySources_.insert(platform::textfold::identifierFold(emptySources[i]), !fullTargets.contains(i));
    } catch (const platform::Error&) {
        // Inside a transaction the question's failure is the first error (on
        // PostgreSQL it leaves the transaction unusable): it is told. Outside
        // one, every move runs as it would have without the question.
        if (source_.inTransaction() || target_.inTransaction())
            throw;
        emptySources_.clear();
    }
}

void TableMover::askWidthsBeside(const QStringList& tables)
{
    beside_.reset();
    // (a server's rows, or a file not attached, take no such question)
    if (alias_.isEmpty())
        return;
    auto beside = std::make_unique<WidthsBeside>();
    // A question that cannot be planned or given is left to its move, which
    // asks it, or fails, as it would have.
    try {
        beside->rowsVersion = source_.driver().rowsVersion();
        if (!beside->rowsVersion)
            return;
        const Connection::VersionHold sourceHold(source_), targetHold(target_);
        for (const QString& t : tables) {
            const auto srcStored = storedName(source_, sourceNames_, t);
            const auto dstStored = storedName(target_, targetNames_, t);
            // (a table missing on either side, found empty or stored alike
            // on both sides asks nothing)
            if (!srcStored || !dstStored || emptySources_.contains(platform::textfold::identifierFold(*srcStored)))
                continue;
            const QString sql = storedSql(QStringLiteral("main"), *dstStored);
            if (sql.isEmpty() || sql == storedSql(alias_, *srcStored))
                continue;
            const CutPlan plan = planCuts(source_, target_, alias_, *srcStored, *dstStored);
            if (plan.stream || plan.wider.isEmpty() || plan.tried)
                continue;
            auto q = std::make_unique<WidthsBeside::Question>();
            q->table = *srcStored;
            q->wider = plan.wider;
            q->widths = plan.widths;
            q->given = q->answer.get_future().share();
            beside->questions.push_back(std::move(q));
        }
        if (beside->questions.empty())
            return;
        WidthsBeside& b = *beside;
        const platform::db::ConnectionSettings settings = source_.settings();
        b.thread = std::thread([&b, settings] {
            size_t answered = 0;
            try {
                // (opened and closed on this thread: the connection is its own)
                const std::unique_ptr<Connection> own = platform::db::openForReading(settings);
                // Each question reads its table once, front to back: a small
                // page cache serves that as well as the full one, which would
                // otherwise fill with the tables' pages beside the moves'.
                const platform::db::SqlitePageCacheHold small(*own, 1024);
                for (; answered < b.questions.size() && !b.stop; ++answered) {
                    WidthsBeside::Question& q = *b.questions[answered];
                    q.answer.set_value(anyTooWide(own->driver(), QStringLiteral("main"), q.table, q.wider, q.widths));
                }
            } catch (...) {
            }
            // A question not answered (a failure, a stop) is asked by its move.
            for (; answered < b.questions.size(); ++answered)
                b.questions[answered]->answer.set_exception(std::make_exception_ptr(std::runtime_error("not asked")));
        });
    } catch (const std::exception&) {
        return;
    }
    beside_ = std::move(beside);
}

std::optional<bool> TableMover::widerAnswer(const QString& srcStored, const QString& wider, const platform::db::Params& widths)
{
    if (!beside_)
        return std::nullopt;
    for (const auto& q : beside_->questions) {
        if (q->table != srcStored || q->wider != wider || q->widths != widths)
            continue;
        try {
            const bool tooWide = q->given.get();
            // (rows the source changed since the question are asked again)
            if (source_.driver().rowsVersion() == beside_->rowsVersion)
                return tooWide;
        } catch (const std::exception&) {
        }
        return std::nullopt;
    }
    return std::nullopt;
}

MoveResult TableMover::move(const QString& sourceTable, const QString& targetTable)
{
    // Each side's schema version read once for the move's questions (the
    // table names, the source's columns as its rows are read, the target's
    // as they are written).
    const Connection::VersionHold sourceHold(source_), targetHold(target_);
    const QString dstName = targetTable.trimmed().isEmpty() ? sourceTable : targetTable;
    const auto srcStored = storedName(source_, sourceNames_, sourceTable);
    if (!srcStored)
        failStep(QStringLiteral("テーブルコピー失敗(元テーブルオープンエラー)"), sourceTable);
    const auto dstStored = storedName(target_, targetNames_, dstName);
    if (!dstStored)
        failStep(QStringLiteral("テーブルコピー失敗(先テーブルオープンエラー)"), dstName);

    // A table found without rows (noteEmptyTables, once): the source is not
    // read, and an empty target is left as it is.
    std::optional<bool> emptySource;
    if (const auto it = emptySources_.constFind(platform::textfold::identifierFold(*srcStored));
        it != emptySources_.constEnd()) {
        if (platform::textfold::identifierFold(dstName) == platform::textfold::identifierFold(sourceTable))
            emptySource = *it;
        emptySources_.erase(it);
    }
    // (the path a move of this mover takes; an empty move reports it too)
    MoveResult empty;
    empty.path = alias_.isEmpty() ? MovePath::Stream : MovePath::Attach;
    if (emptySource && *emptySource)
        return empty;
    const bool attach = !alias_.isEmpty() && attachedSourceIsCurrent();
    const bool own = !target_.inTransaction();
    // (a writable source: BEGIN IMMEDIATE would take its write lock as
    // well; the DELETE below takes the target's)
    if (own && writable_ && attach)
        target_.beginTrans();
    else if (own)
        target_.beginWriteTrans();
    try {
        try {
            if (!truncatedAtOnce(*dstStored))
                target_.execute(QStringLiteral("DELETE FROM [") + *dstStored + QLatin1Char(']'));
        } catch (const platform::Error& e) {
            failStep(QStringLiteral("テーブルコピー失敗(先レコード全削除)"), e.description());
        }
        MoveResult r = empty;
        if (!emptySource) {
            try {
                r = attach ? attachMove(*srcStored, *dstStored) : streamMove(*srcStored, *dstStored);
            } catch (const platform::Error& e) {
                // The table goes into the text, after the failed step.
                const QString d = e.description();
                const int cut = d.indexOf(QLatin1Char(')'));
                throw platform::Error(e.number(), cut < 0 ? d : d.left(cut + 1) + QStringLiteral(" ") + dstName + d.mid(cut + 1));
            }
        }
        if (own)
            target_.commitTrans();
        return r;
    } catch (...) {
        if (own && target_.inTransaction()) {
            try {
                target_.rollbackTrans();
            } catch (const platform::Error&) {
            }
        }
        throw;
    }
}

bool TableMover::truncatedAtOnce(const QString& dstStored)
{
    // A server's large table is emptied by TRUNCATE, which marks no row as
    // deleted (a DELETE writes every page of the table again, and on a
    // durable server each of them into the log as well). TRUNCATE shows the
    // table empty to a transaction whose snapshot is older than the commit;
    // the one reader of a project at one moment (the copy to a file) locks
    // its tables before its snapshot, so it waits for the commit or keeps
    // the table from being truncated here. The table must be had alone at
    // once (the lock asked without a wait: a reader of it keeps the DELETE)
    // and have no trigger of its own (a DELETE's triggers would not run).
    if (target_.backend() != Backend::Postgres || !target_.inTransaction())
        return false;
    try {
        platform::db::Driver& d = target_.driver();
        auto st = d.prepare(QStringLiteral("SELECT pg_relation_size(c.oid) >= $1 AND NOT EXISTS (SELECT 1 FROM pg_trigger t "
                                           "WHERE t.tgrelid = c.oid AND NOT t.tgisinternal) FROM pg_class c "
                                           "WHERE c.oid = to_regclass($2)"));
        st->bind(0, static_cast<int>(kTruncateFromBytes));
        st->bind(1, quoted(dstStored));
        st->execute();
        const bool large = st->next() && st->value(0).toBool();
        st.reset();
        if (!large)
            return false;
        d.exec(QStringLiteral("LOCK TABLE %1 IN ACCESS EXCLUSIVE MODE NOWAIT").arg(quoted(dstStored)));
        d.exec(QStringLiteral("TRUNCATE TABLE %1").arg(quoted(dstStored)));
        return true;
    } catch (const platform::Error&) {
        // (the failed statement alone is undone) another session has the
        // table, or a key of another table refers to it: DELETE as before
        return false;
    }
}

bool TableMover::attachedSourceIsCurrent()
{
    // Inside a transaction of the target, SQLite fixes what the target sees
    // of the attached source at the transaction's begin (a write one) or at
    // its first read there, until it ends. A move through a view fixed
    // before the source's last rows were committed would copy that older
    // state (no rows where there were none then) without an error: those
    // rows are streamed from the source's own connection instead. The
    // source's rows version, read before a move first read the source in
    // the target's transaction, tells whether they changed since; a view
    // fixed by another read before any move of the mover is not trusted.
    using View = platform::db::Driver::AttachedView;
    if (!target_.inTransaction())
        return true; // (the move's own transaction sees it as it is)
    platform::db::Driver& d = target_.driver();
    const View view = d.attachedView(alias_);
    if (view == View::Current || !sourceRowsSeen_ || sourceRowsSeen_->first != d.transactionSerial()) {
        if (view == View::FixedAtRead)
            return false;
        sourceRowsSeen_.emplace(d.transactionSerial(), source_.driver().rowsVersion());
        return true;
    }
    return source_.driver().rowsVersion() == sourceRowsSeen_->second;
}

MoveResult TableMover::attachMove(const QString& srcStored, const QString& dstStored)
{
    // A table stored alike on both sides (the same CREATE statement: the
    // same columns, types, defaults and checks) is copied whole by
    // `INSERT ... SELECT *`, without its width checks, which every row of
    // the source passed. The rows and values are those of the column-wise
    // statement. From a writable attach SQLite copies the stored records
    // themselves (the target being empty, its index entries too, in their
    // order).
    if (const QString sql = storedSql(QStringLiteral("main"), dstStored);
        !sql.isEmpty() && sql == storedSql(alias_, srcStored)) {
        MoveResult r;
        r.path = MovePath::Attach;
        try {
            // An index of the target that the source has not (one the
            // project keeps for its editors) would make SQLite write the
            // rows one by one, each entry sought in that index: the emptied
            // table takes the records without it, and it is built after
            // them, in the same transaction.
            std::optional<IndexesAfterLoad> rebuilt;
            if (writable_) {
                QStringList inSource;
                for (const auto& ix : madeIndexes(target_.driver(), alias_, srcStored))
                    inSource << ix.second;
                rebuilt.emplace(target_.driver(), dstStored, inSource);
            }
            // (from a file attached read only SQLite copies the rows
            // through their values, and would evaluate every check again)
            std::optional<ChecksHeld> unchecked;
            if (const auto checks = platform::db::sqliteWidthChecks(sql); checks.onlyThese && !checks.widths.isEmpty())
                unchecked.emplace(target_.driver());
            auto st = target_.driver().prepare(
                QStringLiteral("INSERT INTO main.%1 SELECT * FROM %2.%3").arg(quoted(dstStored), alias_, quoted(srcStored)));
            st->execute();
            r.rows = st->rowsAffected();
            st.reset();
            unchecked.reset();
            if (rebuilt)
                rebuilt->build();
        } catch (const platform::Error& e) {
            failStep(QStringLiteral("テーブルコピー失敗(フィールド値コピーエラー)"), e.description());
        }
        return r;
    }
    const CutPlan plan = planCuts(source_, target_, alias_, srcStored, dstStored);
    if (plan.stream)
        return streamMove(srcStored, dstStored);
    const std::vector<ColumnInfo>& src = plan.src;
    const std::vector<FieldMap>& fields = plan.fields;
    // A narrower byte field takes the statement as it is when no text of
    // the source is wider than it (the usual case: a memo field whose texts
    // are short). Where the target checks the width of every narrower field
    // itself (as every table this program makes does), the statement is
    // simply tried: a text too wide fails it before it has changed
    // anything, and the rows are streamed. Otherwise every narrower field
    // is looked at first, in one pass over the source rows (or the answer
    // of that pass asked beside the moves before); where one is too wide
    // and the source holds every other check of the target, the statement
    // cuts the texts itself (tev_sjisfit, the cut the streamed road makes:
    // a text that fits as it is, a wider one cut at a character boundary),
    // else the rows are streamed.
    bool cutInStatement = false;
    if (!plan.wider.isEmpty() && !plan.tried) {
        const std::optional<bool> given = widerAnswer(srcStored, plan.wider, plan.widths);
        if (given ? *given : anyTooWide(target_.driver(), alias_, srcStored, plan.wider, plan.widths)) {
            if (!plan.held)
                return streamMove(srcStored, dstStored);
            cutInStatement = true;
        }
    }
    MoveResult r;
    r.path = MovePath::Attach;
    if (fields.empty()) {
        auto any = target_.driver().prepare(QStringLiteral("SELECT 1 FROM %1.%2 LIMIT 1").arg(alias_, quoted(srcStored)));
        any->execute();
        if (any->next())
            noColumnInCommon(dstStored);
        return r;
    }
    QStringList names, exprs;
    platform::db::Params params;
    for (const FieldMap& f : fields) {
        names << quoted(f.target.name);
        const QString col = quoted(src[static_cast<size_t>(f.source)].name);
        if (f.cut) {
            // As the cut of the streamed road: a Null arrives as empty text.
            if (cutInStatement)
                exprs << QStringLiteral("tev_sjisfit(COALESCE(%1, ''), %2)").arg(col).arg(f.target.size);
            else
                exprs << QStringLiteral("COALESCE(%1, '')").arg(col);
        } else if (f.nullValue && !f.nullValue->isNull()) {
            exprs << QStringLiteral("COALESCE(%1, ?)").arg(col);
            params.push_back(*f.nullValue);
        } else {
            exprs << col;
        }
    }
    const QString sql = QStringLiteral("INSERT INTO main.%1 (%2) SELECT %3 FROM %4.%5")
                            .arg(quoted(dstStored), names.join(QStringLiteral(", ")), exprs.join(QStringLiteral(", ")),
                                 alias_, quoted(srcStored));
    try {
        std::optional<ChecksHeld> unchecked;
        if (plan.held)
            unchecked.emplace(target_.driver());
        auto st = target_.driver().prepare(sql);
        for (int i = 0; i < static_cast<int>(params.size()); ++i)
            st->bind(i, params[static_cast<size_t>(i)]);
        st->execute();
        r.rows = st->rowsAffected();
    } catch (const platform::Error& e) {
        if (plan.tried && e.number() == platform::err::DataOverflow)
            return streamMove(srcStored, dstStored);
        failStep(QStringLiteral("テーブルコピー失敗(フィールド値コピーエラー)"), e.description());
    }
    return r;
}

QString TableMover::storedSql(const QString& schema, const QString& table)
{
    return storedTableSql(target_.driver(), schema, table);
}

MoveResult TableMover::streamMove(const QString& sourceTable, const QString& targetTable)
{
    MoveResult r;
    r.path = MovePath::Stream;
    const QString select = QStringLiteral("SELECT * FROM [") + sourceTable + QLatin1Char(']');
    // Rows of a server into a file come in one stream where the server
    // sends them so, texts as their bytes.
    std::unique_ptr<platform::db::Driver::RowCopyReader> reader;
    std::unique_ptr<platform::db::Recordset> rs;
    try {
        if (source_.backend() == Backend::Postgres && target_.backend() == Backend::Sqlite)
            reader = source_.readForCopy(select);
        if (!reader)
            rs = source_.query(select);
    } catch (const platform::Error& e) {
        failStep(QStringLiteral("テーブルコピー失敗(元テーブルオープンエラー)"), e.description());
    }
    std::vector<ColumnInfo> src;
    if (reader)
        src = reader->columns();
    for (int i = 0; rs && i < rs->fieldCount(); ++i) {
        const auto& fi = rs->field(i);
        ColumnInfo c;
        c.name = fi.name;
        c.type = fi.type;
        c.size = fi.definedSize;
        src.push_back(c);
    }
    // The target's columns straight from its catalogue: the table was found
    // by its stored name just before, so its whole table list is not read again.
    std::vector<ColumnInfo> dst;
    try {
        dst = target_.driver().columns(targetTable);
    } catch (const platform::Error& e) {
        failStep(QStringLiteral("テーブルコピー失敗(先テーブルオープンエラー)"), e.description());
    }
    if (dst.empty())
        failStep(QStringLiteral("テーブルコピー失敗(先テーブルオープンエラー)"), targetTable);
    const std::vector<FieldMap> fields = mapFields(src, dst, targetTable);
    QStringList names;
    for (const FieldMap& f : fields)
        names << f.target.name;
    if (fields.empty()) {
        platform::db::Driver::CopiedRows any;
        if (reader ? reader->readRow(any, {}) : !rs->eof())
            noColumnInCommon(targetTable);
        return r;
    }
    if (source_.backend() == Backend::Sqlite) {
        // A file's rows are counted cheaply: they go into one bulk insert
        // (one COPY on the server), each row built as the insert asks for it.
        long long count = 0;
        try {
            count = source_.scalar(QStringLiteral("SELECT COUNT(*) FROM [") + sourceTable + QLatin1Char(']')).toInt();
        } catch (const platform::Error& e) {
            failStep(QStringLiteral("テーブルコピー失敗(元テーブルオープンエラー)"), e.description());
        }
        // Many rows into the emptied table of a server: its indexes are
        // built once over them rather than kept up row by row.
        std::unique_ptr<platform::db::Driver::IndexesOff> indexesOff;
        if (count >= kIndexesAfterRows) {
            try {
                indexesOff = target_.driver().indexesOffForLoad(targetTable);
            } catch (const platform::Error& e) {
                failStep(QStringLiteral("テーブルコピー失敗(フィールド値コピーエラー)"), e.description());
            }
        }
        // The source's row i, read in order and held to the count.
        size_t next = 0;
        const auto stepTo = [&](size_t i) {
            if (i != next || rs->eof())
                throw platform::Error(platform::err::ErrorsInCommand, QStringLiteral("元テーブルの行数が変わりました。"));
            if (i > 0) {
                rs->moveNext();
                if (rs->eof())
                    throw platform::Error(platform::err::ErrorsInCommand, QStringLiteral("元テーブルの行数が変わりました。"));
            }
            ++next;
        };
        std::vector<Value> row(fields.size());
        try {
            if (!fileRowsIntoServer(target_, targetTable, names, fields, src, *rs, static_cast<size_t>(count), stepTo)) {
                target_.bulkInsert(targetTable, names, static_cast<size_t>(count), [&](size_t i) {
                    stepTo(i);
                    for (size_t k = 0; k < fields.size(); ++k)
                        row[k] = fitted(rs->value(fields[k].source), fields[k]);
                    return std::span<const Value>(row);
                });
            }
            if (indexesOff)
                indexesOff->finish();
        } catch (const platform::Error& e) {
            failStep(QStringLiteral("テーブルコピー失敗(フィールド値コピーエラー)"), e.description());
        }
        r.rows = count;
        return r;
    }
    // Rows of the server into a file: where the server already held every
    // width the file checks (its domains), the file does not count the
    // texts again (a call a text field of every row).
    std::optional<ChecksHeld> unchecked;
    if (source_.backend() == Backend::Postgres && target_.backend() == Backend::Sqlite
        && checksHeldBySource(serverWidths(src), storedSql(QStringLiteral("main"), targetTable), src, fields, true))
        unchecked.emplace(target_.driver());
    // The rows of a batch in one block, kept from batch to batch (no list
    // of values a row, made and freed again); at most kBatchRows rows are
    // held at a time.
    const size_t width = fields.size();
    platform::db::Driver::CopiedRows cells;
    cells.width = width;
    std::vector<int> pick;
    for (const FieldMap& f : fields)
        pick.push_back(f.source);
    std::optional<IndexesAfterLoad> rebuilt;
    const auto flushCells = [&] {
        if (cells.rows == 0)
            return;
        try {
            target_.bulkInsert(targetTable, names, cells);
        } catch (const platform::Error& e) {
            failStep(QStringLiteral("テーブルコピー失敗(フィールド値コピーエラー)"), e.description());
        }
        r.rows += static_cast<long long>(cells.rows);
        cells.clear();
    };
    // The next source row into the batch, each field as the target takes
    // it: a text held as its bytes stays so unless it is to be cut.
    const auto nextRow = [&] {
        if (reader) {
            if (!reader->readRow(cells, pick))
                return false;
            const size_t row = cells.rows - 1;
            for (size_t k = 0; k < width; ++k) {
                const FieldMap& f = fields[k];
                const size_t at = row * width + k;
                // (a field that refuses Null takes any other value as it is)
                if (!f.cut && (!f.nullValue || cells.texts[at].first >= 0 || !cells.values[at].isNull()))
                    continue;
                cells.values[at] = fitted(cells.valueAt(row, k), f);
                cells.texts[at] = {-1, 0};
            }
            return true;
        }
        if (rs->eof())
            return false;
        cells.addRow();
        Value* row = cells.values.data() + (cells.rows - 1) * width;
        for (size_t k = 0; k < width; ++k)
            row[k] = fitted(rs->value(fields[k].source), fields[k]);
        rs->moveNext();
        return true;
    };
    while (nextRow()) {
        if (cells.rows == static_cast<size_t>(kBatchRows)) {
            // More than a batch into a file: its plain indexes are built
            // once after the rows rather than entry by entry.
            if (!rebuilt && target_.backend() == Backend::Sqlite) {
                try {
                    rebuilt.emplace(target_.driver(), targetTable);
                } catch (const platform::Error& e) {
                    failStep(QStringLiteral("テーブルコピー失敗(フィールド値コピーエラー)"), e.description());
                }
            }
            flushCells();
        }
    }
    flushCells();
    if (rebuilt) {
        try {
            rebuilt->build();
        } catch (const platform::Error& e) {
            failStep(QStringLiteral("テーブルコピー失敗(フィールド値コピーエラー)"), e.description());
        }
    }
    return r;
}

bool MoveShown(TableMover& mover, const QString& sourceTable, Connection& source, Connection& target,
               const QString& targetTable)
{
    try {
        mover.move(sourceTable, targetTable);
        return true;
    } catch (const platform::Error& e) {
        platform::msgBox(e.description() + QStringLiteral("\r\n元DB:") + source.name() + QStringLiteral("\r\n先DB:")
                             + target.name(),
                         platform::mb::Critical);
        return false;
    }
}

bool Tbl_CopyMain(const QString& sourceTable, Connection& source, Connection& target, const QString& targetTable)
{
    TableMover mover(source, target);
    return MoveShown(mover, sourceTable, source, target, targetTable);
}

} // namespace worktransfer
