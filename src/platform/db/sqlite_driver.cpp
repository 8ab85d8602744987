#include "platform/db/sqlite_driver.h"

#include "platform/db/recordset_impl.h"
#include "platform/db/storage_errors.h"

#include "platform/cp932.h"
#include "platform/file_modes.h"
#include "platform/paths.h"
#include "platform/textfold.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>
#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <chrono>
#include <ctime>
#include <cmath>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace platform::db {

namespace {

using textfold::Collation;

const QString kSource = QStringLiteral("SQLite");
const QString kWidthCheckPrefix = QStringLiteral("tev_w_");
const QString kIdentityTriggerPrefix = QStringLiteral("tev_id_");

// The busy handler: while another connection holds the lock, the waiting
// one tries again after 1, 2, 5 and then every 10 ms until its time-out
// (milliseconds, the handler's data; 0 for no end). SQLite's own handler
// goes on to sleep up to 100 ms a try, so that of several writers of one
// file the one that had waited longest tried least often and one that had
// just come took the lock first: in a busy office the slowest save grew
// with the number of estimators. Trying every millisecond throughout costs
// sixteen waiting writers more than it gives back.
int busyWait(void* data, int tries)
{
    // One wait at a time on a thread: its start, noted at its first try.
    thread_local std::chrono::steady_clock::time_point started;
    const auto now = std::chrono::steady_clock::now();
    if (tries == 0)
        started = now;
    const auto limit = reinterpret_cast<std::intptr_t>(data);
    if (limit > 0 && now - started >= std::chrono::milliseconds(limit))
        return 0;
    static constexpr int kSleeps[] = {1, 2, 5, 10};
    std::this_thread::sleep_for(std::chrono::milliseconds(kSleeps[std::min(tries, 3)]));
    return 1;
}

// Sets how long the handle waits for a lock another connection holds: a
// command time-out of `seconds`, or without end when there is none (0).
void setBusyTime(sqlite3* db, int seconds)
{
    sqlite3_busy_handler(db, busyWait, reinterpret_cast<void*>(static_cast<std::intptr_t>(seconds > 0 ? seconds * 1000 : 0)));
}

// The translated text with each numbered parameter "?N" that comes next in
// order (one above every number before it) written as a plain "?", which
// SQLite numbers the same way. SQLite looks up the name of every parameter
// whose mark is longer than "?" while it compiles the statement, one search
// through all the statement's parameters each, so a statement with a
// thousand numbered marks costs a million steps to prepare; plain marks
// cost nothing. Texts in quotes are left as they are.
QString sqliteSequentialMarks(const QString& sql)
{
    if (!sql.contains(u'?'))
        return sql;
    QString out;
    out.reserve(sql.size());
    long long highest = 0;
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = sql[i];
        if (c == u'\'' || c == u'"') {
            // A quoted text or name: up to its closing quote (doubled quotes inside).
            qsizetype j = i + 1;
            while (j < n) {
                if (sql[j] == c) {
                    if (j + 1 < n && sql[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    ++j;
                    break;
                }
                ++j;
            }
            out += QStringView(sql).mid(i, j - i);
            i = j;
            continue;
        }
        if (c == u'?' && i + 1 < n && sql[i + 1].isDigit()) {
            qsizetype j = i + 1;
            long long number = 0;
            while (j < n && sql[j].isDigit() && number < 1000000000)
                number = number * 10 + sql[j++].digitValue();
            if (number == highest + 1)
                out += u'?';
            else
                out += QStringView(sql).mid(i, j - i);
            highest = std::max(highest, number);
            i = j;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

QString quoteText(const QString& text)
{
    QString q = text;
    q.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

// --- errors ----------------------------------------------------------------

Error makeError(long number, const QString& description, int native, const QString& sqlState)
{
    return Error(ErrorInfo{number, description, kSource, sqlState, native});
}

// The database a handle has open, for the log.
QString whereOf(sqlite3* db)
{
    const char* f = db ? sqlite3_db_filename(db, "main") : nullptr;
    return f ? QString::fromUtf8(f) : QString();
}

// A file as the user reads it in a message: a work copy named as what it is for.
QString shownFile(const QString& file)
{
    return file.isEmpty() ? QString() : paths::shown(paths::userPathOf(file));
}

// The failure of the storage under a result code (and the system's error
// number where SQLite kept it), or none.
std::optional<StorageFailure> storageFailureOf(int rc, int systemErrno)
{
    if (systemErrno == ENOSPC || systemErrno == EDQUOT)
        return StorageFailure::DiskFull;
    if (systemErrno == EROFS)
        return StorageFailure::ReadOnly;
    switch (rc & 0xff) {
    case SQLITE_FULL:
        return StorageFailure::DiskFull;
    case SQLITE_READONLY:
        return StorageFailure::ReadOnly;
    case SQLITE_IOERR:
        return StorageFailure::IoError;
    case SQLITE_CANTOPEN:
        if (systemErrno == EACCES || systemErrno == EPERM)
            return StorageFailure::ReadOnly;
        if (systemErrno == EIO)
            return StorageFailure::IoError;
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

// `seconds`: the connection's time-out, named in the text of a time-out.
Error sqliteError(sqlite3* db, int rc, int seconds = 0)
{
    const int ext = db ? sqlite3_extended_errcode(db) : rc;
    const QString msg = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return storageError(StorageFailure::Busy, msg, kSource, ext, whereOf(db), seconds);
    case SQLITE_INTERRUPT:
        return storageError(StorageFailure::CommandTimeout, msg, kSource, ext, whereOf(db), seconds);
    case SQLITE_FULL:
    case SQLITE_READONLY:
    case SQLITE_IOERR:
        return storageError(*storageFailureOf(rc, db ? sqlite3_system_errno(db) : 0), msg, kSource, ext, whereOf(db), 0,
                            shownFile(whereOf(db)));
    case SQLITE_CONSTRAINT:
        if ((ext == SQLITE_CONSTRAINT_CHECK) && msg.contains(kWidthCheckPrefix))
            return makeError(err::DataOverflow,
                             QStringLiteral("文字列データまたはバイナリ データが切り捨てられます。(%1)").arg(msg), ext,
                             QStringLiteral("22001"));
        return makeError(err::IntegrityViolation, msg, ext, QStringLiteral("23000"));
    case SQLITE_NOTADB:
    case SQLITE_CANTOPEN:
    case SQLITE_CORRUPT:
        return makeError(err::CannotOpen, msg, ext, QStringLiteral("08001"));
    case SQLITE_TOOBIG:
        return makeError(err::DataOverflow, msg, ext, QStringLiteral("22001"));
    default:
        return makeError(err::ErrorsInCommand, msg, ext, QStringLiteral("42000"));
    }
}

// --- functions and collations ----------------------------------------------

// SQLite's optimisation bits of SQLITE_TESTCTRL_OPTIMIZATIONS (sqliteInt.h)
// for the Bloom filters of joins.
constexpr unsigned kSqliteBloomFilter = 0x00080000;
constexpr unsigned kSqliteBloomPulldown = 0x00100000;

QStringView textArg(sqlite3_value* v)
{
    const auto* p = static_cast<const char16_t*>(sqlite3_value_text16(v));
    const int bytes = sqlite3_value_bytes16(v);
    return p ? QStringView(p, bytes / 2) : QStringView();
}

void resultText(sqlite3_context* ctx, const QString& s)
{
    sqlite3_result_text16(ctx, s.utf16(), static_cast<int>(s.size() * 2), SQLITE_TRANSIENT);
}

bool anyNull(int argc, sqlite3_value** argv)
{
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL)
            return true;
    return false;
}

template <Collation C>
int collate(void*, int n1, const void* p1, int n2, const void* p2)
{
    const QStringView a(static_cast<const char16_t*>(p1), n1 / 2);
    const QStringView b(static_cast<const char16_t*>(p2), n2 / 2);
    if (a == b)
        return 0;
    return textfold::compare(a, b, C);
}

QChar escapeArg(int argc, sqlite3_value** argv, int index)
{
    if (argc <= index)
        return QChar();
    const QStringView e = textArg(argv[index]);
    return e.isEmpty() ? QChar() : e.at(0);
}

// like(pattern, value[, escape]) as SQLite calls it for `value LIKE pattern`.
void likeDefault(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    sqlite3_result_int(ctx, textfold::like(textArg(argv[1]), textArg(argv[0]), Collation::Default, escapeArg(argc, argv, 2)));
}

// tev_like_cs(value, pattern[, escape]) and tev_like_exact(...).
template <Collation C>
void likeNamed(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    sqlite3_result_int(ctx, textfold::like(textArg(argv[0]), textArg(argv[1]), C, escapeArg(argc, argv, 2)));
}

QStringView withoutTrailingBlanks(QStringView s)
{
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1) == QLatin1Char(' '))
        --n;
    return s.left(n);
}

void tevLen(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    sqlite3_result_int64(ctx, withoutTrailingBlanks(textArg(argv[0])).size());
}

void tevRight(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    const QStringView s = textArg(argv[0]);
    const sqlite3_int64 n = sqlite3_value_int64(argv[1]);
    if (n < 0)
        return sqlite3_result_error(ctx, "RIGHT: 長さが負です。", -1);
    resultText(ctx, s.right(static_cast<qsizetype>(std::min<sqlite3_int64>(n, s.size()))).toString());
}

// tev_sjislen(s): the Shift-JIS byte length, as cp932::byteLength counts it
// (one or two bytes per UTF-16 unit). It runs for every width check of a
// written text column, so it reads the value's UTF-16 bytes where they are
// (sqlite3_value_blob leaves a text as it is) instead of through
// sqlite3_value_text16, which copies a text read from a row to end it.
void tevSjisLen(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    sqlite3_value* v = argv[0];
    if (sqlite3_value_type(v) != SQLITE_TEXT)
        return sqlite3_result_int64(ctx, cp932::byteLength(textArg(v)));
    const int bytes = sqlite3_value_bytes16(v); // makes the text UTF-16 if it is not
    const auto* p = static_cast<const unsigned char*>(sqlite3_value_blob(v));
    sqlite3_int64 n = 0;
    for (int i = 0; i + 1 < bytes; i += 2) {
        char16_t c;
        std::memcpy(&c, p + i, sizeof c); // the bytes need not be aligned
        n += c < 0x80 ? 1 : cp932::charByteLength(c);
    }
    sqlite3_result_int64(ctx, n);
}

// tev_sjiscut(s, n): the text cut to at most n Shift-JIS bytes, as
// func::SjisCutB cuts it. For statements written for SQLite itself (the
// portable subset has no such function).
void tevSjisCut(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    const QStringView s = textArg(argv[0]);
    const sqlite3_int64 n = sqlite3_value_int64(argv[1]);
    if (n < 1 && !s.isEmpty())
        return sqlite3_result_error(ctx, "SJISCUT: 長さが正しくありません。", -1);
    resultText(ctx, cp932::cutInput(s, static_cast<int>(std::min<sqlite3_int64>(n, 1 << 30))));
}

// tev_sjisfit(s, n), the portable SJISCUT: the value as it is when its
// Shift-JIS bytes (as a typed text counts them, kyotu::SjisLenB) fit in n,
// otherwise the text cut to at most n bytes as func::SjisCutB cuts it. So a
// copy by one statement writes what a copy row by row that cuts only the
// texts too long for their column writes. A value that is no text comes
// back as it is.
void tevSjisFit(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    const sqlite3_int64 n = sqlite3_value_int64(argv[1]);
    if (sqlite3_value_type(argv[0]) != SQLITE_TEXT)
        return sqlite3_result_value(ctx, argv[0]); // a number or bytes stay as they are
    const QStringView s = textArg(argv[0]);
    // A length below 0 fits no text, not even an empty one.
    if (n >= 0 && (s.size() <= n / 2 || cp932::inputByteLength(s) <= n))
        return sqlite3_result_value(ctx, argv[0]);
    if (n < 1)
        return sqlite3_result_error(ctx, "SJISCUT: 長さが正しくありません。", -1);
    resultText(ctx, cp932::cutInput(s, static_cast<int>(std::min<sqlite3_int64>(n, 1 << 30))));
}

void tevConcat(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    QString s;
    for (int i = 0; i < argc; ++i)
        s += textArg(argv[i]);
    resultText(ctx, s);
}

void tevGetDate(sqlite3_context* ctx, int, sqlite3_value**)
{
    resultText(ctx, Value::isoDateText(QDateTime::currentDateTime()));
}

// Exact money sum: every value as ten-thousandths, summed as integers.
struct MoneySum {
    std::int64_t scaled;
    bool any;
};

void moneySumStep(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    auto* acc = static_cast<MoneySum*>(sqlite3_aggregate_context(ctx, sizeof(MoneySum)));
    if (!acc)
        return sqlite3_result_error_nomem(ctx);
    std::int64_t v = 0;
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_NULL:
        return;
    case SQLITE_INTEGER:
        if (__builtin_mul_overflow(static_cast<std::int64_t>(sqlite3_value_int64(argv[0])), Currency::Scale, &v))
            return sqlite3_result_error(ctx, "算術オーバーフローが発生しました。", -1);
        break;
    case SQLITE_FLOAT:
        try {
            v = Currency::fromDouble(sqlite3_value_double(argv[0])).scaled;
        } catch (const Error&) {
            return sqlite3_result_error(ctx, "算術オーバーフローが発生しました。", -1);
        }
        break;
    default: {
        Currency c;
        if (!Currency::parse(textArg(argv[0]), c))
            return sqlite3_result_error(ctx, "money に変換できない値です。", -1);
        v = c.scaled;
    }
    }
    if (__builtin_add_overflow(acc->scaled, v, &acc->scaled))
        return sqlite3_result_error(ctx, "算術オーバーフローが発生しました。", -1);
    acc->any = true;
}

void moneySumFinal(sqlite3_context* ctx)
{
    auto* acc = static_cast<MoneySum*>(sqlite3_aggregate_context(ctx, 0));
    if (!acc || !acc->any)
        return sqlite3_result_null(ctx);
    // Up to 15 significant digits a REAL carries the sum exactly to its
    // reader; beyond that the exact decimal text is returned.
    constexpr std::int64_t kExactLimit = 1000000000000000LL;
    if (acc->scaled > -kExactLimit && acc->scaled < kExactLimit)
        return sqlite3_result_double(ctx, static_cast<double>(acc->scaled) / Currency::Scale);
    resultText(ctx, Currency::fromScaled(acc->scaled).toString());
}

// --- values ----------------------------------------------------------------

struct ColumnKind {
    enum K { Unknown, Integer, Boolean, Floating, Money, Text, Date } k = Unknown;
};

ColumnKind::K kindOf(SqlType t)
{
    switch (t) {
    case SqlType::Bit:
        return ColumnKind::Boolean;
    case SqlType::TinyInt:
    case SqlType::SmallInt:
    case SqlType::Int:
    case SqlType::BigInt:
        return ColumnKind::Integer;
    case SqlType::Real:
    case SqlType::Float:
    case SqlType::Decimal:
        return ColumnKind::Floating;
    case SqlType::Money:
    case SqlType::SmallMoney:
        return ColumnKind::Money;
    case SqlType::DateTime:
    case SqlType::SmallDateTime:
        return ColumnKind::Date;
    default:
        return ColumnKind::Text;
    }
}

// Money is stored as REAL: a value written from a currency is within a hair
// of a whole number of ten-thousandths, which is taken as it is; anything
// else is rounded as a conversion to currency rounds.
Currency moneyFromReal(double d)
{
    const double scaled = d * Currency::Scale;
    if (std::fabs(scaled) < 9.0e15) {
        const double whole = std::nearbyint(scaled);
        if (std::fabs(scaled - whole) <= 1e-7 * std::max(1.0, std::fabs(whole)) && std::fabs(scaled - whole) < 0.001)
            return Currency::fromScaled(static_cast<std::int64_t>(whole));
    }
    return Currency::fromDouble(d);
}

// The n characters of a stored text as a string, copied as they stand: a
// leading U+FEFF or U+FFFE is a character of the text, not a byte-order
// mark (the UTF-16 decoder would drop it or byte-swap the text).
QString sqliteStoredText(const char16_t* p, qsizetype n)
{
    if (p == nullptr || n <= 0)
        return QString::fromUtf16(p, n);
    return QString(reinterpret_cast<const QChar*>(p), n);
}

// A text beginning with U+FEFF or U+FFFE: SQLite takes its first character
// for a byte-order mark when it is bound as UTF-16 (and drops it or swaps
// the text), so such a text is bound behind a byte-order mark of its own,
// which is the one dropped.
bool startsAsByteOrderMark(const QString& s)
{
    return !s.isEmpty() && (s.front() == QChar(0xFEFF) || s.front() == QChar(0xFFFE));
}

// A column's value, read from SQLite's value of it: its storage, text and
// number are asked of that one value (each column call looks the column up
// again). `text(p, n)` makes the string of a stored text of n characters.
template <class MakeText>
Value readColumn(sqlite3_value* cell, ColumnKind::K kind, MakeText&& makeText)
{
    const int storage = sqlite3_value_type(cell);
    if (storage == SQLITE_NULL)
        return Value::null();
    auto text = [&] {
        const auto* p = static_cast<const char16_t*>(sqlite3_value_text16(cell));
        return makeText(p, static_cast<qsizetype>(sqlite3_value_bytes16(cell) / 2));
    };
    switch (kind) {
    case ColumnKind::Integer:
        if (storage == SQLITE_INTEGER)
            return Value(static_cast<long long>(sqlite3_value_int64(cell)));
        break;
    case ColumnKind::Boolean:
        if (storage == SQLITE_INTEGER)
            return Value(sqlite3_value_int64(cell) != 0);
        break;
    case ColumnKind::Floating:
        if (storage == SQLITE_INTEGER || storage == SQLITE_FLOAT)
            return Value(sqlite3_value_double(cell));
        break;
    case ColumnKind::Money:
        if (storage == SQLITE_INTEGER)
            return Value(Currency::fromScaled(sqlite3_value_int64(cell) * Currency::Scale));
        if (storage == SQLITE_FLOAT)
            return Value(moneyFromReal(sqlite3_value_double(cell)));
        if (storage == SQLITE_TEXT) {
            Currency c;
            if (Currency::parse(text(), c))
                return Value(c);
        }
        break;
    case ColumnKind::Date:
        if (storage == SQLITE_TEXT) {
            bool ok = false;
            const QString t = text();
            QDateTime d = Value::parseIsoDate(t, &ok);
            return ok ? Value(d) : Value(t);
        }
        break;
    case ColumnKind::Text:
        return Value(text());
    case ColumnKind::Unknown:
        break;
    }
    switch (storage) {
    case SQLITE_INTEGER:
        return Value(static_cast<long long>(sqlite3_value_int64(cell)));
    case SQLITE_FLOAT:
        return Value(sqlite3_value_double(cell));
    default:
        return Value(text());
    }
}

// Binds v; text is bound without a copy, so `keep` must hold it until the next step.
int bindValue(sqlite3_stmt* st, int index, const Value& v, QString* keep)
{
    const int p = index + 1;
    switch (v.type()) {
    case Value::Type::Empty:
    case Value::Type::Null:
        return sqlite3_bind_null(st, p);
    case Value::Type::Int:
        return sqlite3_bind_int64(st, p, v.asInt());
    case Value::Type::Double:
        return sqlite3_bind_double(st, p, v.asDouble());
    case Value::Type::Currency:
        return sqlite3_bind_double(st, p, v.asCurrency().toDouble());
    case Value::Type::Bool:
        return sqlite3_bind_int(st, p, v.asBool() ? 1 : 0);
    case Value::Type::Text: {
        // Bound with its length, so the characters need no terminator: a
        // literal's own characters are bound as they stand, where utf16()
        // would copy them into a fresh buffer on every bind.
        const QString& s = keep ? (*keep = v.asText()) : v.asText();
        if (startsAsByteOrderMark(s)) {
            const QString marked = QChar(0xFEFF) + s;
            return sqlite3_bind_text16(st, p, marked.utf16(), static_cast<int>(marked.size() * 2), SQLITE_TRANSIENT);
        }
        const void* chars = s.isNull() ? static_cast<const void*>(u"") : static_cast<const void*>(s.constData());
        return sqlite3_bind_text16(st, p, chars, static_cast<int>(s.size() * 2), SQLITE_STATIC);
    }
    case Value::Type::Date: {
        const QString s = Value::isoDateText(v.asDate());
        return sqlite3_bind_text16(st, p, s.utf16(), static_cast<int>(s.size() * 2), SQLITE_TRANSIENT);
    }
    }
    return SQLITE_OK;
}

// What a parameter of a statement was last bound to, so that a row that
// gives it the same value again need not bind it again: a statement keeps
// its bindings from one step to the next. A text is bound without a copy,
// so it is the same binding only when the row's text is at the very place
// (and of the length) bound, where the statement reads it at its step.
class BoundValue {
public:
    // Whether binding `v` would bind something else than the parameter
    // holds; if so, `v` counts as held from here on (forget() when its bind
    // fails).
    bool takes(const Value& v)
    {
        const Bound b = of(v);
        if (b.kind != Kind::Unknown && b.kind == bound_.kind && b.bits == bound_.bits && b.chars == bound_.chars)
            return false;
        bound_ = b;
        return true;
    }
    void forget() { bound_ = {}; }

private:
    enum class Kind : std::uint8_t { Unknown, Null, Int, Double, Text };
    struct Bound {
        Kind kind = Kind::Unknown;
        std::int64_t bits = 0;         // the number, a double's bits, a text's length
        const void* chars = nullptr;   // a text's characters
    };
    static Bound of(const Value& v)
    {
        switch (v.type()) {
        case Value::Type::Empty:
        case Value::Type::Null:
            return {Kind::Null, 0, nullptr};
        case Value::Type::Int:
            return {Kind::Int, v.asInt(), nullptr};
        case Value::Type::Bool:
            return {Kind::Int, v.asBool() ? 1 : 0, nullptr};
        case Value::Type::Double:
            return {Kind::Double, std::bit_cast<std::int64_t>(v.asDouble()), nullptr};
        case Value::Type::Currency:
            return {Kind::Double, std::bit_cast<std::int64_t>(v.asCurrency().toDouble()), nullptr};
        case Value::Type::Text: {
            const QString& t = v.asText();
            return {Kind::Text, t.size(), t.isNull() ? static_cast<const void*>(u"") : static_cast<const void*>(t.constData())};
        }
        case Value::Type::Date:   // bound as a copy of its text
            break;
        }
        return {};
    }
    Bound bound_;
};

QString literalSql(const Value& v)
{
    switch (v.type()) {
    case Value::Type::Empty:
    case Value::Type::Null:
        return QStringLiteral("NULL");
    case Value::Type::Int:
        return QString::number(v.asInt());
    case Value::Type::Double:
        return QString::number(v.asDouble(), 'g', 17);
    case Value::Type::Currency:
        return v.asCurrency().toString();
    case Value::Type::Bool:
        return v.asBool() ? QStringLiteral("1") : QStringLiteral("0");
    case Value::Type::Text:
        return quoteText(v.asText());
    case Value::Type::Date:
        return quoteText(Value::isoDateText(v.asDate()));
    }
    return QStringLiteral("NULL");
}

// --- the stored CREATE TABLE text, split into its column and table clauses ----

struct Clause {
    QString text;
    QString column; // empty for a table constraint
};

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

std::vector<Clause> splitCreateTable(const QString& sql)
{
    std::vector<Clause> out;
    qsizetype i = 0;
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

const QRegularExpression& pkNamePattern()
{
    static const QRegularExpression re(QStringLiteral(R"(CONSTRAINT\s+("(?:[^"]|"")*"|\S+)\s+PRIMARY\s+KEY)"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re;
}

const QRegularExpression& defaultPattern()
{
    static const QRegularExpression re(
        QStringLiteral(R"((CONSTRAINT\s+"(?:[^"]|"")*"\s+)?DEFAULT\s+('(?:[^']|'')*'|[-+]?[0-9.eE]+|NULL))"),
        QRegularExpression::CaseInsensitiveOption);
    return re;
}

bool hasWidthCheck(SqlType t) { return t == SqlType::Char || t == SqlType::VarChar; }

// One column's definition as this backend writes it.
QString columnSql(const ColumnDef& c, const QString& soleIdentityKeyName = {}, const QString& keptDefault = {})
{
    QString s = quoteIdent(c.name) + QLatin1Char(' ');
    if (!soleIdentityKeyName.isNull()) {
        s += QStringLiteral("INTEGER CONSTRAINT %1 PRIMARY KEY AUTOINCREMENT").arg(quoteIdent(soleIdentityKeyName));
        return s;
    }
    s += sqlTypeName(c.type, c.size, c.precision, c.scale);
    if (isTextType(c.type))
        s += QLatin1String(" COLLATE tev_ci");
    if (!c.nullable)
        s += QLatin1String(" NOT NULL");
    if (c.defaultValue) {
        if (!c.defaultName.isEmpty())
            s += QLatin1String(" CONSTRAINT ") + quoteIdent(c.defaultName);
        s += QLatin1String(" DEFAULT ") + literalSql(*c.defaultValue);
    } else if (!keptDefault.isEmpty()) {
        s += QLatin1Char(' ') + keptDefault;
    }
    if (hasWidthCheck(c.type) && c.size > 0)
        s += QStringLiteral(" CONSTRAINT %1 CHECK (tev_sjislen(%2) <= %3)")
                 .arg(quoteIdent(kWidthCheckPrefix + c.name), quoteIdent(c.name))
                 .arg(c.size);
    return s;
}

// --- statement -------------------------------------------------------------

// The column facts of a table (names, declared types and sizes, NOT NULL)
// follow from its CREATE statement alone, as SQLite keeps it in the schema
// table: a table given the same statement text has the same facts, in any
// file and any connection. What the pragma gave for one text answers every
// later table of that name and text, so a connection that opens a file asks
// the pragma only for tables it has not met in that form. A change of a
// table (ALTER TABLE, a rebuild) changes its text, and so misses.
class TableColumnMemo {
public:
    std::optional<std::vector<ColumnInfo>> find(const QString& table, QStringView create)
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        const auto it = byCreate_.constFind(QString::fromRawData(create.data(), create.size()));
        if (it == byCreate_.constEnd() || it->table != table)
            return std::nullopt;
        return it->columns;
    }
    void keep(const QString& table, const QString& create, const std::vector<ColumnInfo>& columns)
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (byCreate_.size() >= kMaxTables)
            byCreate_.clear();
        byCreate_.insert(create, Entry{table, columns});
    }

private:
    static constexpr qsizetype kMaxTables = 1024;
    struct Entry {
        QString table; // the name asked for, which the facts carry
        std::vector<ColumnInfo> columns;
    };
    std::mutex mutex_;
    QHash<QString, Entry> byCreate_;
};

TableColumnMemo& tableColumnMemo()
{
    static TableColumnMemo memo;
    return memo;
}

class SqliteDriver;

class SqliteStatement final : public DriverStatement {
public:
    SqliteStatement(SqliteDriver& d, sqlite3* db, sqlite3_stmt* st);
    ~SqliteStatement() override { sqlite3_finalize(st_); }

    int parameterCount() const override { return sqlite3_bind_parameter_count(st_); }
    void bind(int index, const Value& v) override
    {
        if (index < 0 || index >= static_cast<int>(keep_.size()))
            throw Error(err::ErrorsInCommand, QStringLiteral("パラメータ番号 %1 は範囲外です。").arg(index + 1), kSource);
        if (stepped_)
            reset();
        const int rc = bindValue(st_, index, v, &keep_[static_cast<size_t>(index)]);
        if (rc != SQLITE_OK)
            throw sqliteError(db_, rc);
    }
    void clearBindings() override { sqlite3_clear_bindings(st_); }
    void execute() override;
    bool next() override;
    int columnCount() const override { return static_cast<int>(cols_.size()); }
    const ColumnInfo& column(int i) const override { return cols_.at(static_cast<size_t>(i)); }
    Value value(int i) const override
    {
        const auto c = static_cast<size_t>(i);
        return readColumn(sqlite3_column_value(st_, i), kinds_[c], [&](const char16_t* p, qsizetype n) { return recentText(c, p, n); });
    }
    QString text(int i) const override
    {
        const auto c = static_cast<size_t>(i);
        const ColumnKind::K kind = kinds_[c];
        // A stored text is its own display unless the column's kind reads it as money or a date.
        if (kind == ColumnKind::Money || kind == ColumnKind::Date || sqlite3_column_type(st_, i) != SQLITE_TEXT)
            return DriverStatement::text(i);
        const auto* p = static_cast<const char16_t*>(sqlite3_column_text16(st_, i));
        const qsizetype n = sqlite3_column_bytes16(st_, i) / 2;
        if (n == 0)
            return QStringLiteral("");
        return recentText(c, p, n);
    }
    QStringView textView(int i, QString& keep) const override { return viewAt(i, keep); }
    void textViews(int offset, std::span<const int> fields, QStringView* out, QString* keep) const override
    {
        for (size_t k = 0; k < fields.size(); ++k)
            out[k] = viewAt(offset + fields[k], keep[fields[k]]);
    }
    bool numberAt(int i, bool money, std::int64_t& out) const override
    {
        // As readColumn reads an integer or a money column's stored integer
        // or real; a text, a blob or a Null goes through value().
        const ColumnKind::K kind = kinds_[static_cast<size_t>(i)];
        if (kind != (money ? ColumnKind::Money : ColumnKind::Integer))
            return false;
        const int storage = sqlite3_column_type(st_, i);
        if (storage == SQLITE_INTEGER) {
            const std::int64_t v = sqlite3_column_int64(st_, i);
            if (!money) {
                out = v;
                return true;
            }
            std::int64_t scaled = 0;
            if (__builtin_mul_overflow(v, Currency::Scale, &scaled))
                return false; // out left as it was
            out = scaled;
            return true;
        }
        if (money && storage == SQLITE_FLOAT) {
            out = moneyFromReal(sqlite3_column_double(st_, i)).scaled;
            return true;
        }
        return false;
    }
    long long rowsAffected() const override { return changes_; }
    void reset() override
    {
        sqlite3_reset(st_);
        stepped_ = false;
        pending_ = false;
        done_ = true;
    }

private:
    // The string of column c's stored text of n characters: a text read in
    // one of the column's last rows is handed back again when it is the
    // same (a compare instead of a copy, and one string shared by the rows
    // that hold it), as it mostly is in rows read in order (codes, names,
    // units, and the lines of a group that repeat their specs). Any other
    // text is made as sqliteStoredText makes it, and kept as the newest.
    QString recentText(size_t c, const char16_t* p, qsizetype n) const
    {
        // An empty text (of any column) is made once a statement.
        if (p != nullptr && n == 0) {
            if (!empty_)
                empty_ = sqliteStoredText(p, 0);
            return *empty_;
        }
        if (p == nullptr || n <= 0 || p[0] == 0xFEFF || p[0] == 0xFFFE)
            return sqliteStoredText(p, n);
        if (recent_.size() < cols_.size())
            recent_.resize(cols_.size());
        RecentTexts& r = recent_[c];
        for (size_t k = 0; k < r.texts.size(); ++k) {
            const QString& t = r.texts[(r.next + r.texts.size() - 1 - k) % r.texts.size()];
            if (t.size() == n && std::memcmp(t.utf16(), p, size_t(n) * 2) == 0)
                return t;
        }
        QString& slot = r.texts[r.next];
        r.next = (r.next + 1) % r.texts.size();
        slot = sqliteStoredText(p, n);
        return slot;
    }
    // textView's view of column i, shared by the one-column and the row reads.
    Q_ALWAYS_INLINE QStringView viewAt(int i, QString& keep) const
    {
        // A text column reads every stored value but Null as SQLite's text
        // of it (readColumn), which is null only for Null (and an empty
        // blob): its storage need not be asked first. A column of another
        // kind shows its own text only when it holds a text, and no text
        // (a null view, as text() gives it) for Null.
        // The column's value is looked up once for its storage, its text and
        // its length (the column calls look it up each; a connection is used
        // by one thread at a time, so the value needs no lock of its own).
        const ColumnKind::K kind = kinds_[static_cast<size_t>(i)];
        sqlite3_value* v = sqlite3_column_value(st_, i);
        if (kind != ColumnKind::Text) {
            const int storage = sqlite3_value_type(v);
            if (storage == SQLITE_NULL)
                return QStringView();
            if (kind == ColumnKind::Money || kind == ColumnKind::Date || storage != SQLITE_TEXT)
                return DriverStatement::textView(i, keep);
        }
        const auto* p = static_cast<const char16_t*>(sqlite3_value_text16(v));
        if (p == nullptr)
            return DriverStatement::textView(i, keep);
        const qsizetype n = sqlite3_value_bytes16(v) / 2;
        if (n == 0)
            return QStringView(u"", 0);
        // A text read as a byte-order mark first goes through the decoder, as text() reads it.
        if (p[0] == 0xFEFF || p[0] == 0xFFFE) {
            keep = sqliteStoredText(p, n);
            return keep;
        }
        return QStringView(p, n);
    }
    // The result columns; read again when SQLite prepared the statement anew
    // after a change of the schema (another connection altered a table).
    void readColumns();
    int prepares_ = 0;

    SqliteDriver& drv_;
    sqlite3* db_;
    sqlite3_stmt* st_;
    std::vector<ColumnInfo> cols_;
    std::vector<ColumnKind::K> kinds_;
    std::vector<QString> keep_;
    // The last different texts read of each column (text()), the newest at next - 1.
    struct RecentTexts {
        std::array<QString, 4> texts;
        size_t next = 0;
    };
    mutable std::vector<RecentTexts> recent_;
    mutable std::optional<QString> empty_;
    bool stepped_ = false;
    bool pending_ = false; // the first row was stepped to by execute()
    bool done_ = true;
    long long changes_ = 0;
};

// --- driver ----------------------------------------------------------------

class SqliteDriver final : public Driver {
public:
    SqliteDriver(sqlite3* db, sqlite3* logHolder, ConnectionSettings s) : db_(db), logHolder_(logHolder), s_(std::move(s))
    {
        setCommandTimeout(s_.commandTimeout);
        sqlite3_progress_handler(db_, 4000, &SqliteDriver::progress, this);
    }
    ~SqliteDriver() override
    {
        waitForLogCopy();
        sqlite3_finalize(versionStatement_);
        sqlite3_finalize(tempVersionStatement_);
        sqlite3_finalize(createByRow_);
        sqlite3_finalize(createByName_);
        for (const auto& [sql, st] : insertStatements_)
            sqlite3_finalize(st);
        if (!(reusable_ && keepIdle()))
            sqlite3_close_v2(db_);
        // Closed after the reading handle: as the file's last writer it
        // writes the log back and removes it and its index.
        sqlite3_close_v2(logHolder_);
    }

    // In a HandleReuseScope: the handle may be kept idle when it closes.
    void allowReuse(const ConnectionSettings& s);

    // The header's schema version: reading it takes no parse of the schema
    // (the statement does not check the schema it was prepared against).
    std::optional<long long> schemaVersion() override { return versionBy(versionStatement_, "PRAGMA main.schema_version"); }
    // The version of the connection's temporary schema.
    std::optional<long long> tempSchemaVersion() { return versionBy(tempVersionStatement_, "PRAGMA temp.schema_version"); }
    // The number a version statement reads (prepared at its first use).
    std::optional<long long> versionBy(sqlite3_stmt*& st, const char* sql)
    {
        if (!st && sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr) != SQLITE_OK) {
            sqlite3_finalize(st);
            st = nullptr;
            return std::nullopt;
        }
        std::optional<long long> v;
        if (sqlite3_step(st) == SQLITE_ROW)
            v = sqlite3_column_int64(st, 0);
        sqlite3_reset(st);
        return v;
    }

    Dialect dialect() const override { return Dialect::Sqlite; }

    bool addTextFunction(const QString& name, int argCount, SqliteTextFunction fn)
    {
        reusable_ = false; // the function stays with the handle
        auto* held = new SqliteTextFunction(std::move(fn));
        const int rc = sqlite3_create_function_v2(
            db_, name.toUtf8().constData(), argCount, SQLITE_UTF16 | SQLITE_DETERMINISTIC, held, &SqliteDriver::callText,
            nullptr, nullptr, [](void* p) { delete static_cast<SqliteTextFunction*>(p); });
        return rc == SQLITE_OK;
    }

    // The pages of `file` copied into this connection's empty database, in
    // one step: the copy reads as the file does, the journal mode included.
    void copyFromFile(const QString& file) override
    {
        if (inTransaction())
            throw makeError(err::OperationNotAllowed, QStringLiteral("トランザクションの実行中は複写できません。"), SQLITE_MISUSE,
                            QStringLiteral("HY010"));
        {
            auto st = prepare(QStringLiteral("SELECT count(*) FROM main.sqlite_master"));
            st->execute();
            if (st->next() && st->value(0).toInt() != 0)
                throw makeError(err::ErrorsInCommand, QStringLiteral("データベース '%1' は空ではありません。").arg(description()),
                                SQLITE_ERROR, QStringLiteral("42000"));
        }
        sqlite3* src = nullptr;
        int rc = sqlite3_open_v2(QFile::encodeName(file).constData(), &src, SQLITE_OPEN_READONLY, nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_backup* b = sqlite3_backup_init(db_, "main", src, "main");
            if (!b) {
                rc = sqlite3_errcode(db_);
            } else {
                while ((rc = sqlite3_backup_step(b, -1)) == SQLITE_BUSY || rc == SQLITE_LOCKED)
                    sqlite3_sleep(5);
                const int done = sqlite3_backup_finish(b);
                if (rc == SQLITE_DONE)
                    rc = done;
            }
        }
        const QString msg = QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close_v2(src);
        if (rc != SQLITE_OK)
            throw makeError(err::CannotOpen, QStringLiteral("ファイル '%1' を複写できません。(%2)").arg(file, msg), rc,
                            QStringLiteral("08001"));
    }

    std::unique_ptr<DriverStatement> prepare(const QString& translated) override
    {
        const QString sql = sqliteSequentialMarks(translated);
        sqlite3_stmt* st = nullptr;
        const int rc = sqlite3_prepare16_v3(db_, sql.utf16(), static_cast<int>(sql.size() * 2), 0, &st, nullptr);
        if (rc != SQLITE_OK) {
            Error e = sqliteError(db_, rc, timeoutSeconds_);
            sqlite3_finalize(st);
            throw e;
        }
        if (!st)
            throw Error(err::ErrorsInCommand, QStringLiteral("空のステートメントです。"), kSource);
        return std::make_unique<SqliteStatement>(*this, db_, st);
    }

    void exec(const QString& sql) override
    {
        auto st = prepare(sql);
        st->execute();
        while (st->next()) {
        }
    }

    void begin() override { exec(QStringLiteral("BEGIN")); }
    // The write lock at the start, waited for up to the busy time-out: a
    // deferred transaction that has read and then writes while another
    // connection writes gets SQLITE_BUSY at once, without the busy handler.
    void beginWrite() override { exec(QStringLiteral("BEGIN IMMEDIATE")); }
    void beginWithUpdateLock(const QString&) override
    {
        // The write lock of the whole file, waited for up to the busy time-out.
        exec(QStringLiteral("BEGIN IMMEDIATE"));
    }
    void commit() override
    {
        exec(QStringLiteral("COMMIT"));
        detachAll();
    }

    void copyLogBeside(bool on) override
    {
        if (on == logBeside_)
            return;
        if (on) {
            // The connection's own limit (pages), kept for the way back.
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(db_, "PRAGMA main.wal_autocheckpoint", -1, &st, nullptr) == SQLITE_OK
                && sqlite3_step(st) == SQLITE_ROW)
                logLimit_ = sqlite3_column_int(st, 0);
            sqlite3_finalize(st);
            // (the hook takes the place of the connection's own copy)
            sqlite3_wal_hook(db_, &SqliteDriver::logWritten, this);
        } else {
            sqlite3_wal_autocheckpoint(db_, logLimit_);
        }
        logBeside_ = on;
    }

    void waitForLogCopy() override
    {
        if (logCopy_.joinable())
            logCopy_.join();
    }

    void rollback() override
    {
        if (!sqlite3_get_autocommit(db_))
            exec(QStringLiteral("ROLLBACK"));
        // (a schema change undone takes the schema back to a version the
        // kept answers may not have been read at)
        rowIdUndo_ = {};
        detachAll();
    }
    bool inTransaction() const override { return !sqlite3_get_autocommit(db_); }

    void setCommandTimeout(int seconds) override
    {
        timeoutSeconds_ = seconds;
        setBusyTime(db_, seconds);
    }

    // Every step of a statement restarts the command time-out: a clock of a
    // few milliseconds' resolution does, and costs far less per row.
    static std::chrono::nanoseconds coarseNow()
    {
        timespec t{};
        clock_gettime(CLOCK_MONOTONIC_COARSE, &t);
        return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
    }
    void startCommand() { started_ = coarseNow(); }
    int timeoutSeconds() const { return timeoutSeconds_; }
    sqlite3* handle() const { return db_; }

    QStringList tables() override { return tablesOf(QString()); }

    QStringList tablesOf(const QString& database) override
    {
        const QString schema = database.isEmpty() ? QStringLiteral("main") : unquoteIdent(qualifierFor(database));
        auto st = prepare(QStringLiteral("SELECT name, rowid FROM %1.sqlite_master WHERE type = 'table' AND substr(name, 1, 7) <> 'sqlite_' ORDER BY name")
                              .arg(quoteIdent(schema)));
        st->execute();
        QStringList out;
        const bool main = schema == QLatin1String("main");
        if (main)
            mainTableRows_.clear();
        while (st->next()) {
            out << st->value(0).asText();
            if (main)
                mainTableRows_.insert(out.back(), st->value(1).toInt());
        }
        return out;
    }

    std::vector<ColumnInfo> columns(const QString& table) override { return columnsIn(QStringLiteral("main"), table); }
    std::vector<ColumnInfo> columnsOf(const QString& database, const QString& table) override
    {
        return columnsIn(database.isEmpty() ? QStringLiteral("main") : unquoteIdent(qualifierFor(database)), table);
    }

    std::optional<IndexDef> primaryKey(const QString& table) override
    {
        auto st = prepare(QStringLiteral("SELECT name FROM pragma_table_info(?) WHERE pk > 0 ORDER BY pk"));
        st->bind(0, table);
        st->execute();
        IndexDef key;
        while (st->next())
            key.columns << st->value(0).asText();
        if (key.columns.isEmpty())
            return std::nullopt;
        const auto m = pkNamePattern().match(tableSql(table));
        key.name = m.hasMatch() ? unquoteIdent(m.captured(1)) : QStringLiteral("PK_") + table;
        key.unique = true;
        return key;
    }

    QStringList defaultConstraintNames(const QString& table) override { return defaultConstraintNamesIn(tableSql(table)); }

    // The names the driver's questions give for every table of the main
    // database (its key when it has key columns, its indexes made by CREATE
    // INDEX, its triggers but the identity ones, its named defaults), read
    // in one pass over the schema table instead of five questions a table.
    QStringList objectNames() override
    {
        auto st = prepare(QStringLiteral(
            "SELECT m.type, m.name, m.tbl_name, m.sql, CASE WHEN m.type = 'table' THEN (SELECT COUNT(*) FROM "
            "pragma_table_info(m.name) WHERE pk > 0) END FROM main.sqlite_master m WHERE (m.type = 'table' AND "
            "substr(m.name, 1, 7) <> 'sqlite_') OR (m.type = 'index' AND m.sql IS NOT NULL) OR m.type = 'trigger'"));
        st->execute();
        QStringList out;
        QSet<QString> tables;
        QList<std::pair<QString, QString>> triggers; // name, table
        while (st->next()) {
            const QString type = st->value(0).asText();
            const QString name = st->value(1).asText();
            if (type == u"table") {
                tables.insert(name);
                const QString sql = st->value(3).toText();
                if (st->value(4).toInt() > 0) {
                    const auto m = pkNamePattern().match(sql);
                    out << (m.hasMatch() ? unquoteIdent(m.captured(1)) : QStringLiteral("PK_") + name);
                }
                out << defaultConstraintNamesIn(sql);
            } else if (type == u"index") {
                out << name;
            } else if (!name.startsWith(kIdentityTriggerPrefix)) {
                triggers.push_back({name, st->value(2).asText()});
            }
        }
        for (const auto& [name, table] : triggers) // a view's are not a table's
            if (tables.contains(table))
                out << name;
        return out;
    }

    static QStringList defaultConstraintNamesIn(const QString& createSql)
    {
        QStringList out;
        for (const Clause& c : splitCreateTable(createSql)) {
            const auto m = defaultPattern().match(c.text);
            if (!c.column.isEmpty() && m.hasMatch() && !m.captured(1).isEmpty()) {
                static const QRegularExpression name(QStringLiteral(R"(CONSTRAINT\s+("(?:[^"]|"")*"))"),
                                                     QRegularExpression::CaseInsensitiveOption);
                out << unquoteIdent(name.match(m.captured(1)).captured(1));
            }
        }
        return out;
    }

    std::vector<IndexDef> indexes(const QString& table) override
    {
        std::vector<IndexDef> out;
        auto st = prepare(QStringLiteral("SELECT name, \"unique\" FROM pragma_index_list(?) WHERE origin = 'c' ORDER BY name"));
        st->bind(0, table);
        st->execute();
        while (st->next()) {
            IndexDef d;
            d.name = st->value(0).asText();
            d.unique = st->value(1).toInt() != 0;
            out.push_back(d);
        }
        for (IndexDef& d : out) {
            auto c = prepare(QStringLiteral("SELECT name, \"desc\" FROM pragma_index_xinfo(?) WHERE key = 1 ORDER BY seqno"));
            c->bind(0, d.name);
            c->execute();
            while (c->next()) {
                d.columns << c->value(0).toText();
                d.descending << (c->value(1).toInt() != 0);
            }
        }
        return out;
    }

    QStringList triggers(const QString& table) override
    {
        auto st = prepare(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'trigger' AND tbl_name = ? ORDER BY name"));
        st->bind(0, table);
        st->execute();
        QStringList out;
        while (st->next()) {
            const QString n = st->value(0).asText();
            if (!n.startsWith(kIdentityTriggerPrefix))
                out << n;
        }
        return out;
    }

    void createTable(const TableDef& t) override
    {
        QStringList parts;
        const ColumnDef* soleIdentity = nullptr;
        if (t.primaryKey && t.primaryKey->columns.size() == 1) {
            const ColumnDef* c = t.column(t.primaryKey->columns.front());
            if (c && c->identity)
                soleIdentity = c;
        }
        for (const ColumnDef& c : t.columns)
            parts << columnSql(c, &c == soleIdentity ? t.primaryKey->name : QString());
        if (t.primaryKey && !soleIdentity)
            parts << pkClause(t.name, *t.primaryKey, [&](const QString& n) {
                const ColumnDef* c = t.column(n);
                return c ? c->name : n;
            });
        inSavepoint([&] {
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

    void addColumn(const QString& table, const ColumnDef& c) override
    {
        inSavepoint([&] {
            ColumnDef plain = c;
            if (c.identity)
                plain.type = SqlType::Int;
            exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(quoteIdent(table), columnSql(plain)));
            if (c.identity) {
                exec(QStringLiteral("UPDATE %1 SET %2 = (SELECT COUNT(*) FROM %1 AS tev_x WHERE tev_x.rowid <= %1.rowid)")
                         .arg(quoteIdent(table), quoteIdent(c.name)));
                createIdentityTrigger(table, c.name);
            }
        });
    }

    void alterColumn(const QString& table, const ColumnDef& c) override
    {
        const auto cols = columns(table);
        const ColumnInfo* cur = nullptr;
        for (const ColumnInfo& ci : cols)
            if (ci.name == c.name)
                cur = &ci;
        if (!cur)
            throw unknownColumn(table, c.name);
        if (cur->type == c.type && cur->size == c.size && cur->precision == c.precision && cur->scale == c.scale
            && cur->nullable == c.nullable)
            return;
        rebuild(table, [&](std::vector<Clause>& clauses) {
            for (Clause& cl : clauses) {
                if (cl.column != c.name)
                    continue;
                if (cl.text.contains(QLatin1String("AUTOINCREMENT"), Qt::CaseInsensitive))
                    throw Error(err::ErrorsInCommand, QStringLiteral("ID 列 '%1' の型は変更できません。").arg(c.name), kSource);
                // Without a new default the default constraint stays with the column, as the server keeps it.
                const auto m = defaultPattern().match(cl.text);
                QString text = columnSql(c, QString(), !c.defaultValue && m.hasMatch() ? m.captured(0) : QString());
                cl.text = text;
            }
        });
    }

    void dropColumn(const QString& table, const QString& column) override
    {
        bool found = false;
        for (const ColumnInfo& ci : columns(table))
            found = found || ci.name == column;
        if (!found)
            throw unknownColumn(table, column);
        if (auto pk = primaryKey(table); pk && pk->columns.contains(column))
            throw dependent(column, pk->name);
        for (const IndexDef& ix : indexes(table))
            if (ix.columns.contains(column))
                throw dependent(column, ix.name);
        rebuild(table, [&](std::vector<Clause>& clauses) {
            std::erase_if(clauses, [&](const Clause& cl) { return cl.column == column; });
        });
    }

    void addPrimaryKey(const QString& table, const IndexDef& key) override
    {
        if (auto pk = primaryKey(table))
            throw Error(makeError(err::ErrorsInCommand,
                                  QStringLiteral("テーブル '%1' には既に主キー '%2' があります。").arg(table, pk->name),
                                  SQLITE_ERROR, QStringLiteral("42000")));
        rebuild(table, [&](std::vector<Clause>& clauses) {
            clauses.push_back(Clause{pkClause(table, key, [](const QString& n) { return n; }), QString()});
        });
    }

    void dropPrimaryKey(const QString& table, const QString& keyName) override
    {
        auto pk = primaryKey(table);
        if (!pk || textfold::identifierFold(pk->name) != textfold::identifierFold(keyName))
            throw Error(makeError(err::ErrorsInCommand,
                                  QStringLiteral("テーブル '%1' に制約 '%2' はありません。").arg(table, keyName),
                                  SQLITE_ERROR, QStringLiteral("42000")));
        QString identityColumn;
        rebuild(table, [&](std::vector<Clause>& clauses) {
            static const QRegularExpression inlineKey(QStringLiteral(R"(INTEGER\s+CONSTRAINT\s+("(?:[^"]|"")*"|\S+)\s+PRIMARY\s+KEY\s+AUTOINCREMENT)"),
                                                      QRegularExpression::CaseInsensitiveOption);
            for (Clause& cl : clauses)
                if (!cl.column.isEmpty() && cl.text.contains(inlineKey)) {
                    cl.text.replace(inlineKey, QStringLiteral("int"));
                    identityColumn = cl.column;
                }
            std::erase_if(clauses, [&](const Clause& cl) { return cl.column.isEmpty() && cl.text.contains(pkNamePattern()); });
        });
        if (!identityColumn.isEmpty())
            createIdentityTrigger(table, identityColumn);
    }

    void createIndex(const QString& table, const IndexDef& ix) override
    {
        QStringList cols;
        for (int i = 0; i < ix.columns.size(); ++i)
            cols << quoteIdent(ix.columns.at(i)) + (i < ix.descending.size() && ix.descending.at(i) ? QLatin1String(" DESC") : QLatin1String(""));
        exec(QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                 .arg(ix.unique ? QStringLiteral("UNIQUE ") : QString(), quoteIdent(ix.name), quoteIdent(table),
                      cols.join(QLatin1String(", "))));
    }

    void dropIndex(const QString&, const QString& indexName) override
    {
        exec(QStringLiteral("DROP INDEX %1").arg(quoteIdent(indexName)));
    }

    void createTrigger(const TriggerDef& trigger) override { exec(trigger.sqliteSql); }
    void dropTable(const QString& table) override { exec(QStringLiteral("DROP TABLE %1").arg(quoteIdent(table))); }

    QString qualifierFor(const QString& database) override
    {
        const QString key = textfold::identifierFold(database);
        if (auto it = attached_.constFind(key); it != attached_.constEnd())
            return quoteIdent(*it);
        const QString file = s_.locateDatabase ? s_.locateDatabase(database) : QString();
        if (file.isEmpty() || !QFileInfo(file).isFile())
            throw makeError(err::CannotOpen, QStringLiteral("データベース '%1' を開けません。").arg(database), SQLITE_CANTOPEN,
                            QStringLiteral("08001"));
        const QString alias = database;
        attach(QFileInfo(file).absoluteFilePath(), alias);
        attached_.insert(key, alias);
        return quoteIdent(alias);
    }

    QString qualifierForFile(const QString& file) override
    {
        const QString path = QFileInfo(file).absoluteFilePath();
        const QString key = QStringLiteral("\x01") + path;
        if (auto it = attached_.constFind(key); it != attached_.constEnd())
            return quoteIdent(*it);
        if (!QFileInfo(path).isFile())
            throw makeError(err::CannotOpen, QStringLiteral("ファイル '%1' を開けません。").arg(file), SQLITE_CANTOPEN,
                            QStringLiteral("08001"));
        const QString alias = QStringLiteral("tev_file%1").arg(++fileAliases_);
        attach(path, alias);
        attached_.insert(key, alias);
        return quoteIdent(alias);
    }

    QString rowIdExpression() const override { return QStringLiteral("rowid"); }
    Value lastInsertRowId() override { return Value(static_cast<long long>(sqlite3_last_insert_rowid(db_))); }

    void bulkInsertRows(const QString& table, const QStringList& columns, size_t rowCount, const RowSource& rowAt,
                        const RowOverlay* overlay) override
    {
        QStringList names, marks;
        for (const QString& c : columns) {
            names << quoteIdent(c);
            marks << QStringLiteral("?");
        }
        const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                .arg(quoteIdent(table), names.join(QLatin1String(", ")), marks.join(QLatin1String(", ")));
        // A caller that writes its rows in batches inserts the same columns
        // many times: the statement is taken from the few kept from earlier
        // calls (out of the list while it runs), prepared only when missing.
        sqlite3_stmt* st = nullptr;
        int rc = SQLITE_OK;
        if (const auto kept = std::find_if(insertStatements_.begin(), insertStatements_.end(),
                                           [&](const auto& e) { return e.first == sql; });
            kept != insertStatements_.end()) {
            st = kept->second;
            insertStatements_.erase(kept);
        } else {
            rc = sqlite3_prepare16_v3(db_, sql.utf16(), static_cast<int>(sql.size() * 2), SQLITE_PREPARE_PERSISTENT, &st, nullptr);
            if (rc != SQLITE_OK) {
                sqlite3_finalize(st);
                throw sqliteError(db_, rc, timeoutSeconds_);
            }
        }
        std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> guard(st, sqlite3_finalize);
        // Kept again when the call ends, without the row's texts, which it
        // bound without a copy.
        const auto keep = [&] {
            sqlite3_clear_bindings(st);
            if (insertStatements_.size() >= kKeptInsertStatements) {
                sqlite3_finalize(insertStatements_.front().second);
                insertStatements_.erase(insertStatements_.begin());
            }
            insertStatements_.emplace_back(sql, guard.release());
        };
        const int n = static_cast<int>(columns.size());
        // Texts are bound without a copy: the value must be the row's own,
        // not a temporary (utf16() of a literal gives a buffer that lives
        // only as long as the QString it was asked of).
        static const Value missing = Value::null();
        // The rowids added, as runs of consecutive ones (first, last).
        std::vector<std::pair<sqlite3_int64, sqlite3_int64>> added;
        // Rows mostly repeat many of the values of the row before them (the
        // rows of one line share its texts): a parameter is bound only when
        // its value differs from the one it holds. A column the overlay
        // gives is bound from the overlay alone.
        std::vector<BoundValue> bound(static_cast<size_t>(n));
        std::vector<char> overlaid(static_cast<size_t>(n), 0);
        if (overlay)
            for (const int c : overlay->columns)
                if (c >= 0 && c < n)
                    overlaid[static_cast<size_t>(c)] = 1;
        const auto bindAt = [&](int i, const Value& v) {
            if (i < 0 || i >= n) {
                bindValue(st, i, v, nullptr);
                return;
            }
            BoundValue& b = bound[static_cast<size_t>(i)];
            if (b.takes(v) && bindValue(st, i, v, nullptr) != SQLITE_OK)
                b.forget();
        };
        const auto insertAll = [&](bool keepRowIds) {
            for (size_t r = 0; r < rowCount; ++r) {
                const std::span<const Value> row = rowAt(r);
                startCommand();
                for (int i = 0; i < n; ++i)
                    if (!overlaid[static_cast<size_t>(i)])
                        bindAt(i, i < static_cast<int>(row.size()) ? row[static_cast<size_t>(i)] : missing);
                if (overlay) {
                    // The overlay's value in place of the row's.
                    const std::span<const Value> over = overlay->valuesAt(r);
                    for (size_t k = 0; k < overlay->columns.size(); ++k)
                        bindAt(overlay->columns[k], k < over.size() ? over[k] : missing);
                }
                rc = sqlite3_step(st);
                if (rc != SQLITE_DONE) {
                    Error e = sqliteError(db_, rc, timeoutSeconds_);
                    sqlite3_reset(st);
                    throw e;
                }
                sqlite3_reset(st);
                if (keepRowIds) {
                    const sqlite3_int64 id = sqlite3_last_insert_rowid(db_);
                    if (!added.empty() && added.back().second + 1 == id)
                        added.back().second = id;
                    else
                        added.emplace_back(id, id);
                }
            }
        };
        // All the rows or none, as one statement is on the server: a row
        // refused leaves none of the rows before it in the caller's
        // transaction. Inside the caller's transaction, rows of a table whose
        // inserts change nothing but the row itself are taken out again by
        // their rowids: a savepoint there would keep a copy of every page
        // the rows reuse (the pages of rows deleted earlier in the
        // transaction) in memory until the call ends, about as much as the
        // rows themselves.
        if (!inTransaction() || !rowsTakenOutByRowId(table)) {
            inSavepoint([&] { insertAll(false); });
            keep();
            return;
        }
        try {
            insertAll(true);
        } catch (...) {
            takeOutRows(table, added);
            throw;
        }
        keep();
    }

    QString description() const override { return s_.database.isEmpty() ? s_.file : s_.database; }

    void statementFinished() override
    {
        if (!inTransaction() && attachHolds_ == 0)
            detachAll();
    }

    void holdAttached(bool hold) override
    {
        attachHolds_ = std::max(0, attachHolds_ + (hold ? 1 : -1));
        if (attachHolds_ == 0 && !inTransaction())
            detachAll();
    }

    // The page cache's limit as SQLite states it: positive, pages;
    // negative, KiB.
    int pageCacheSetting()
    {
        sqlite3_stmt* st = nullptr;
        int setting = 0;
        if (sqlite3_prepare_v2(db_, "PRAGMA main.cache_size", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            setting = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
        return setting;
    }
    // A smaller limit gives back the clean pages above it at once.
    void setPageCacheSetting(int setting)
    {
        if (setting == 0)
            return;
        const QByteArray sql = "PRAGMA main.cache_size = " + QByteArray::number(setting);
        sqlite3_exec(db_, sql.constData(), nullptr, nullptr, nullptr);
    }

private:
    static void callText(sqlite3_context* ctx, int argc, sqlite3_value** argv)
    {
        constexpr int kMaxArgs = 8;
        if (argc > kMaxArgs)
            return sqlite3_result_error(ctx, "too many arguments", -1);
        SqliteTextArg args[kMaxArgs];
        for (int i = 0; i < argc; ++i) {
            const int type = sqlite3_value_type(argv[i]);
            args[i].isNull = type == SQLITE_NULL;
            args[i].isText = type == SQLITE_TEXT;
            if (!args[i].isNull)
                args[i].text = textArg(argv[i]);
        }
        const auto& fn = *static_cast<SqliteTextFunction*>(sqlite3_user_data(ctx));
        const std::optional<QString> r = fn(std::span<const SqliteTextArg>(args, static_cast<size_t>(argc)));
        if (!r)
            return sqlite3_result_null(ctx);
        resultText(ctx, *r);
    }

    static int progress(void* self)
    {
        auto* d = static_cast<SqliteDriver*>(self);
        if (d->timeoutSeconds_ <= 0)
            return 0;
        return coarseNow() - d->started_ > std::chrono::seconds(d->timeoutSeconds_) ? 1 : 0;
    }

    // ATTACH of an existing file only: mode=rw never creates one.
    void attach(const QString& path, const QString& alias)
    {
        auto st = prepare(QStringLiteral("ATTACH DATABASE ? AS %1").arg(quoteIdent(alias)));
        st->bind(0, QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded) + QStringLiteral("?mode=rw"));
        st->execute();
    }

    void detachAll()
    {
        for (auto it = attached_.begin(); it != attached_.end();) {
            const QByteArray sql = (QStringLiteral("DETACH DATABASE ") + quoteIdent(*it)).toUtf8();
            if (sqlite3_exec(db_, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK)
                it = attached_.erase(it);
            else
                ++it; // a statement still reads it: detached at the next chance
        }
    }

    // The facts of a table of the main database come from the memo, by its
    // CREATE text as the schema table holds it now; a text not met before
    // is read with the pragma's rows in one statement, so that the text and
    // the facts kept under it are of one reading of the schema even while
    // another connection changes it. Other databases, views and virtual
    // tables ask the pragma alone.
    std::vector<ColumnInfo> columnsIn(const QString& schema, const QString& table)
    {
        if (schema != QLatin1String("main"))
            return pragmaColumns(schema, table);
        std::optional<std::vector<ColumnInfo>> kept;
        bool known = false; // an ordinary table of that name
        // The text by the row the table had in the last list of tables (a
        // seek, where a search by name reads the whole schema table); the
        // row is checked to be that table's still.
        const auto row = mainTableRows_.constFind(table);
        for (int byName = row == mainTableRows_.constEnd() ? 1 : 0; !known && byName < 2; ++byName) {
            sqlite3_stmt* st = createStatement(byName == 1);
            if (!st)
                return pragmaColumns(schema, table);
            if (byName == 0)
                sqlite3_bind_int64(st, 2, *row);
            sqlite3_bind_text16(st, 1, table.utf16(), static_cast<int>(table.size() * 2), SQLITE_STATIC);
            startCommand();
            if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_type(st, 0) == SQLITE_TEXT) {
                const QStringView create = createText(st);
                known = !isVirtualTable(create);
                if (known)
                    kept = tableColumnMemo().find(table, create);
                if (byName == 1)
                    mainTableRows_.insert(table, sqlite3_column_int64(st, 1));
            }
            sqlite3_reset(st);
            sqlite3_clear_bindings(st);
        }
        if (kept)
            return std::move(*kept);
        return known ? readAndKeepColumns(table) : pragmaColumns(schema, table);
    }

    // The statement giving a main table's CREATE text by its name and its
    // row in the schema table, or (`byName`) by its name alone, with the
    // row; prepared once. The name matches as SQLite looks names up,
    // without regard to ASCII case.
    sqlite3_stmt* createStatement(bool byName)
    {
        sqlite3_stmt*& st = byName ? createByName_ : createByRow_;
        if (!st
            && sqlite3_prepare_v3(db_,
                                  byName ? "SELECT sql, rowid FROM main.sqlite_master WHERE type = 'table' AND name = ?1 "
                                           "COLLATE NOCASE"
                                         : "SELECT sql FROM main.sqlite_master WHERE rowid = ?2 AND type = 'table' AND "
                                           "name = ?1 COLLATE NOCASE",
                                  -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr)
                   != SQLITE_OK) {
            sqlite3_finalize(st);
            st = nullptr;
        }
        return st;
    }

    // The text of the row's first field as UTF-16, the files' own encoding
    // (a view valid until the statement moves on).
    static QStringView createText(sqlite3_stmt* st)
    {
        const auto* text = static_cast<const char16_t*>(sqlite3_column_text16(st, 0));
        return text ? QStringView(text, sqlite3_column_bytes16(st, 0) / 2) : QStringView();
    }

    static bool isVirtualTable(QStringView create)
    {
        return create.startsWith(QLatin1String("CREATE VIRTUAL"), Qt::CaseInsensitive);
    }

    // The pragma's rows of a main table beside its CREATE text, kept in the
    // memo under that text.
    std::vector<ColumnInfo> readAndKeepColumns(const QString& table)
    {
        static const QString sql = QStringLiteral(
            "SELECT m.sql, p.name, p.type, p.\"notnull\" FROM main.sqlite_master m, pragma_table_info(m.name, 'main') p "
            "WHERE m.type = 'table' AND m.name = ?1 COLLATE NOCASE ORDER BY p.cid");
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare16_v3(db_, sql.utf16(), static_cast<int>(sql.size() * 2), 0, &st, nullptr) != SQLITE_OK) {
            sqlite3_finalize(st);
            return pragmaColumns(QStringLiteral("main"), table);
        }
        const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> guard(st, sqlite3_finalize);
        sqlite3_bind_text16(st, 1, table.utf16(), static_cast<int>(table.size() * 2), SQLITE_STATIC);
        startCommand();
        std::vector<ColumnInfo> out;
        QString create;
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            if (out.empty()) {
                if (sqlite3_column_type(st, 0) != SQLITE_TEXT)
                    break;
                create = createText(st).toString();
            }
            out.push_back(columnOfRow(st, 1, table));
        }
        if (rc != SQLITE_DONE || out.empty() || isVirtualTable(create))
            return pragmaColumns(QStringLiteral("main"), table);
        tableColumnMemo().keep(table, create, out);
        return out;
    }

    // A column from a row holding the pragma's name, type and notnull from
    // field `first` on.
    static ColumnInfo columnOfRow(sqlite3_stmt* st, int first, const QString& table)
    {
        ColumnInfo c;
        const auto* name = static_cast<const char16_t*>(sqlite3_column_text16(st, first));
        c.name = QString::fromUtf16(name, sqlite3_column_bytes16(st, first) / 2);
        const auto* type = static_cast<const char16_t*>(sqlite3_column_text16(st, first + 1));
        const QStringView typeText(type ? type : u"", type ? sqlite3_column_bytes16(st, first + 1) / 2 : 0);
        if (!parseSqlTypeName(typeText, c.type, c.size, c.precision, c.scale))
            c.type = SqlType::Text;
        c.nullable = sqlite3_column_int(st, first + 2) == 0;
        c.table = table;
        return c;
    }

    std::vector<ColumnInfo> pragmaColumns(const QString& schema, const QString& table)
    {
        // The pragma itself, not its table-valued form: that form prepares
        // the pragma again on every run and sorts its rows, while the pragma
        // gives them in column order. The names are the catalogue's, quoted.
        // Read straight off the handle.
        const QString sql = QStringLiteral("PRAGMA %1.table_info(%2)").arg(quoteIdent(schema), quoteIdent(table));
        sqlite3_stmt* st = nullptr;
        int rc = sqlite3_prepare16_v3(db_, sql.utf16(), static_cast<int>(sql.size() * 2), 0, &st, nullptr);
        const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> guard(st, sqlite3_finalize);
        if (rc != SQLITE_OK)
            throw sqliteError(db_, rc, timeoutSeconds_);
        std::vector<ColumnInfo> out;
        startCommand();
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) // cid, name, type, notnull, dflt_value, pk
            out.push_back(columnOfRow(st, 1, table));
        if (rc != SQLITE_DONE)
            throw sqliteError(db_, rc, timeoutSeconds_);
        return out;
    }

    QString tableSql(const QString& table)
    {
        auto st = prepare(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?"));
        st->bind(0, table);
        st->execute();
        if (!st->next())
            throw Error(makeError(err::ErrorsInCommand, QStringLiteral("テーブル '%1' がありません。").arg(table), SQLITE_ERROR,
                                  QStringLiteral("42S02")));
        return st->value(0).toText();
    }

    static QString pkClause(const QString&, const IndexDef& key, const std::function<QString(const QString&)>& stored)
    {
        QStringList cols;
        for (const QString& c : key.columns)
            cols << quoteIdent(stored(c));
        return QStringLiteral("CONSTRAINT %1 PRIMARY KEY (%2)").arg(quoteIdent(key.name), cols.join(QLatin1String(", ")));
    }

    void createIdentityTrigger(const QString& table, const QString& column)
    {
        exec(QStringLiteral("CREATE TRIGGER %1 AFTER INSERT ON %2 FOR EACH ROW WHEN NEW.%3 IS NULL BEGIN "
                            "UPDATE %2 SET %3 = (SELECT COALESCE(MAX(%3), 0) + 1 FROM %2) WHERE rowid = NEW.rowid; END")
                 .arg(quoteIdent(kIdentityTriggerPrefix + table + QLatin1Char('_') + column), quoteIdent(table),
                      quoteIdent(column)));
    }

    static Error unknownColumn(const QString& table, const QString& column)
    {
        return makeError(err::ErrorsInCommand, QStringLiteral("テーブル '%1' に列 '%2' はありません。").arg(table, column),
                         SQLITE_ERROR, QStringLiteral("42S22"));
    }
    static Error dependent(const QString& column, const QString& object)
    {
        return makeError(err::ErrorsInCommand,
                         QStringLiteral("オブジェクト '%1' が列 '%2' に依存しています。").arg(object, column), SQLITE_ERROR,
                         QStringLiteral("42000"));
    }

    // Whether the rows an insert adds to the table are undone by deleting
    // them by rowid: a table of the main database (none of that name in
    // the temporary one) with rowids, and no trigger but the identity ones,
    // which change only the inserted row.
    bool rowsTakenOutByRowId(const QString& table)
    {
        // The answer holds while neither schema changes: a caller writing
        // its rows in many batches asks once.
        const std::optional<long long> mainVersion = schemaVersion();
        const std::optional<long long> tempVersion = tempSchemaVersion();
        if (mainVersion && tempVersion) {
            if (rowIdUndo_.mainVersion != *mainVersion || rowIdUndo_.tempVersion != *tempVersion) {
                rowIdUndo_.answers.clear();
                rowIdUndo_.mainVersion = *mainVersion;
                rowIdUndo_.tempVersion = *tempVersion;
            }
            if (const auto it = rowIdUndo_.answers.constFind(table); it != rowIdUndo_.answers.constEnd())
                return *it;
        }
        const bool answer = askRowsTakenOutByRowId(table);
        if (mainVersion && tempVersion)
            rowIdUndo_.answers.insert(table, answer);
        return answer;
    }
    bool askRowsTakenOutByRowId(const QString& table)
    {
        static const QString sql = QStringLiteral(
            "SELECT (SELECT COUNT(*) FROM sqlite_temp_master WHERE name = ?1 COLLATE NOCASE OR (type = 'trigger' AND "
            "tbl_name = ?1 COLLATE NOCASE)), (SELECT sql FROM main.sqlite_master WHERE type = 'table' AND name = ?1 "
            "COLLATE NOCASE), (SELECT COUNT(*) FROM main.sqlite_master WHERE type = 'trigger' AND tbl_name = ?1 "
            "COLLATE NOCASE AND substr(name, 1, ?2) <> ?3)");
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare16_v2(db_, sql.utf16(), static_cast<int>(sql.size() * 2), &st, nullptr) != SQLITE_OK) {
            sqlite3_finalize(st);
            return false;
        }
        std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> guard(st, sqlite3_finalize);
        sqlite3_bind_text16(st, 1, table.utf16(), static_cast<int>(table.size() * 2), SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 2, static_cast<int>(kIdentityTriggerPrefix.size()));
        sqlite3_bind_text16(st, 3, kIdentityTriggerPrefix.utf16(), static_cast<int>(kIdentityTriggerPrefix.size() * 2),
                            SQLITE_TRANSIENT);
        if (sqlite3_step(st) != SQLITE_ROW || sqlite3_column_type(st, 1) == SQLITE_NULL)
            return false;
        const QString create = QString::fromUtf16(static_cast<const char16_t*>(sqlite3_column_text16(st, 1)));
        return sqlite3_column_int(st, 0) == 0 && sqlite3_column_int(st, 2) == 0 &&
               !create.contains(QLatin1String("WITHOUT ROWID"), Qt::CaseInsensitive);
    }
    // Deletes the rows of the runs of rowids from the table after a failed
    // insert. If SQLite itself ended the transaction there is nothing left
    // to delete; if the deletion fails, the transaction is rolled back
    // whole rather than left holding a part of the rows.
    void takeOutRows(const QString& table, const std::vector<std::pair<sqlite3_int64, sqlite3_int64>>& runs)
    {
        if (!inTransaction() || runs.empty())
            return;
        const QString sql = QStringLiteral("DELETE FROM %1 WHERE rowid BETWEEN ? AND ?").arg(quoteIdent(table));
        sqlite3_stmt* del = nullptr;
        bool ok = sqlite3_prepare16_v2(db_, sql.utf16(), static_cast<int>(sql.size() * 2), &del, nullptr) == SQLITE_OK;
        for (auto it = runs.begin(); ok && it != runs.end(); ++it) {
            sqlite3_bind_int64(del, 1, it->first);
            sqlite3_bind_int64(del, 2, it->second);
            ok = sqlite3_step(del) == SQLITE_DONE;
            sqlite3_reset(del);
        }
        sqlite3_finalize(del);
        if (!ok && inTransaction()) {
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            rowIdUndo_ = {};
        }
    }

    // Runs f inside a savepoint: all of it, or nothing.
    void inSavepoint(const std::function<void()>& f)
    {
        const QString name = QStringLiteral("tev_sp%1").arg(++savepoints_);
        exec(QStringLiteral("SAVEPOINT ") + name);
        try {
            f();
        } catch (...) {
            sqlite3_exec(db_, QStringLiteral("ROLLBACK TO %1; RELEASE %1").arg(name).toUtf8().constData(), nullptr, nullptr, nullptr);
            --savepoints_;
            throw;
        }
        exec(QStringLiteral("RELEASE ") + name);
        --savepoints_;
    }

    // New table from the edited clauses, rows copied, old table dropped, the
    // new one renamed, indexes and triggers made again.
    void rebuild(const QString& table, const std::function<void(std::vector<Clause>&)>& edit)
    {
        std::vector<Clause> clauses = splitCreateTable(tableSql(table));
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
            exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3")
                     .arg(quoteIdent(tmp), copy.join(QLatin1String(", ")), quoteIdent(table)));
            exec(QStringLiteral("DROP TABLE %1").arg(quoteIdent(table)));
            exec(QStringLiteral("PRAGMA legacy_alter_table = ON"));
            try {
                exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(quoteIdent(tmp), quoteIdent(table)));
            } catch (...) {
                exec(QStringLiteral("PRAGMA legacy_alter_table = OFF"));
                throw;
            }
            exec(QStringLiteral("PRAGMA legacy_alter_table = OFF"));
            for (const QString& sql : dependents)
                exec(sql);
        });
    }

    // Hands the handle to the thread's reuse scope; false when it must close.
    bool keepIdle();

    // A commit of the connection is in the log (copyLogBeside): past the
    // limit, the log's pages go into the file on a thread of its own, on a
    // connection of its own to the same file. A passive copy waits for no
    // one: readers and writers of the database go on meanwhile, and what it
    // cannot copy yet stays in the log for a later copy. One copy at a
    // time; a commit while one runs leaves its pages to the next. Its
    // connection waits up to the busy time-out of the committing one for
    // its first read: another connection of the file that closes holds the
    // file for a moment to tell whether it is the last, and a read that
    // gave up then would leave the whole log uncopied.
    // A passive copy of the log of `c`'s file, again for a moment while it
    // leaves pages uncopied: a reader that begins just then holds its slot
    // of the log's index to move its mark to the log's end, and a copy that
    // meets the slot held stops at the slot's old mark, often before the
    // first page of the commit. Once the reader has its place the copy goes
    // on. A reader that keeps an older view for longer leaves the rest to a
    // later copy, as before.
    static void copyLogPassively(sqlite3* c)
    {
        for (int wait = 1;; wait *= 2) {
            int log = -1, copied = -1;
            const int rc = sqlite3_wal_checkpoint_v2(c, "main", SQLITE_CHECKPOINT_PASSIVE, &log, &copied);
            if ((rc != SQLITE_OK && rc != SQLITE_BUSY) || (rc == SQLITE_OK && copied >= log) || wait > kLogCopyWaitMs)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(wait));
        }
    }
    static constexpr int kLogCopyWaitMs = 256; // the last wait; about half a second in all

    static int logWritten(void* self, sqlite3*, const char* database, int pages)
    {
        auto* d = static_cast<SqliteDriver*>(self);
        if (std::strcmp(database, "main") != 0 || d->logLimit_ <= 0 || pages < d->logLimit_ || d->logCopying_.load())
            return SQLITE_OK;
        d->waitForLogCopy();
        const char* name = sqlite3_db_filename(d->db_, "main");
        if (!name || !*name)
            return SQLITE_OK;
        d->logCopying_.store(true);
        d->logCopy_ = std::thread([file = QByteArray(name), seconds = d->timeoutSeconds_, done = &d->logCopying_] {
            sqlite3* c = nullptr;
            // (a read of the header first: a connection that has read nothing
            // has not found the log yet, and its copy would do nothing)
            if (sqlite3_open_v2(file.constData(), &c, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK) {
                setBusyTime(c, seconds);
                if (sqlite3_exec(c, "PRAGMA main.schema_version", nullptr, nullptr, nullptr) == SQLITE_OK)
                    copyLogPassively(c);
            }
            sqlite3_close_v2(c);
            done->store(false);
        });
        return SQLITE_OK;
    }

    sqlite3* db_;
    sqlite3* logHolder_; // beside a handle opened for reading (openReader), else nullptr
    bool reusable_ = false;       // allowReuse(): kept idle on close when nothing is left open on it
    QString reusePath_;           // the absolute path it was opened by
    dev_t reuseDev_ = 0;          // and the file that path named then
    ino_t reuseIno_ = 0;
    sqlite3_stmt* versionStatement_ = nullptr; // schemaVersion(), prepared once
    sqlite3_stmt* tempVersionStatement_ = nullptr; // tempSchemaVersion(), prepared once
    // rowsTakenOutByRowId()'s answers by table, for the schema versions read.
    struct RowIdUndo {
        long long mainVersion = -1, tempVersion = -1;
        QHash<QString, bool> answers;
    } rowIdUndo_;
    sqlite3_stmt* createByRow_ = nullptr;      // createStatement(), prepared once
    sqlite3_stmt* createByName_ = nullptr;
    QHash<QString, sqlite3_int64> mainTableRows_; // main tables' rows in the schema table, as last listed
    static constexpr size_t kKeptInsertStatements = 8;
    std::vector<std::pair<QString, sqlite3_stmt*>> insertStatements_; // bulkInsertRows(), oldest first
    ConnectionSettings s_;
    int timeoutSeconds_ = 30;
    int savepoints_ = 0;
    int fileAliases_ = 0;
    int attachHolds_ = 0; // see holdAttached
    std::chrono::nanoseconds started_ = coarseNow();
    QHash<QString, QString> attached_; // folded database name -> alias
    bool logBeside_ = false;              // copyLogBeside
    int logLimit_ = 1000;                 // the connection's log limit (pages) before it
    std::atomic<bool> logCopying_{false}; // a copy of the log is running
    std::thread logCopy_;
};

// --- idle handles of a HandleReuseScope -------------------------------------

struct IdleHandle {
    QString path; // absolute
    sqlite3* db;
    dev_t dev;
    ino_t ino;
};

// The idle handles of the thread's outermost scope, oldest first.
struct ReuseScopeState {
    std::vector<IdleHandle> idle;
};
thread_local ReuseScopeState* g_reuseScope = nullptr;

// Enough for the work file, its copies and the masters of one run.
constexpr size_t kMaxIdleHandles = 12;

// True while `path` names the file `db` has open: the device and inode it
// had when the handle was opened, and SQLite's own check of the inode.
bool namesOpenFile(sqlite3* db, const QString& path, dev_t dev, ino_t ino)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || st.st_dev != dev || st.st_ino != ino)
        return false;
    if (st.st_size == 0) // emptied under it: a fresh open tells what is wrong
        return false;
    int moved = 1;
    return sqlite3_file_control(db, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved == 0;
}

// Closes an idle handle. One whose file was removed or replaced under it
// neither writes its log back nor removes the log by its name: the name
// may belong to the new file by now.
void closeIdle(const IdleHandle& h)
{
    if (!namesOpenFile(h.db, h.path, h.dev, h.ino))
        sqlite3_db_config(h.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_close_v2(h.db);
}

// An idle handle of the scope for `path`, taken out of it, when the path
// still names its file; nullptr otherwise.
sqlite3* takeIdle(const QString& path)
{
    if (!g_reuseScope)
        return nullptr;
    auto& idle = g_reuseScope->idle;
    for (auto it = idle.begin(); it != idle.end();) {
        if (it->path != path) {
            ++it;
            continue;
        }
        const IdleHandle h = *it;
        it = idle.erase(it);
        if (namesOpenFile(h.db, h.path, h.dev, h.ino) && sqlite3_get_autocommit(h.db))
            return h.db;
        closeIdle(h);
    }
    return nullptr;
}

void SqliteDriver::allowReuse(const ConnectionSettings& s)
{
    if (!g_reuseScope || s.createIfMissing) // a file being made is renamed into place afterwards
        return;
    reusePath_ = QFileInfo(s.file).absoluteFilePath();
    struct stat st {};
    if (::stat(QFile::encodeName(reusePath_).constData(), &st) != 0)
        return;
    reuseDev_ = st.st_dev;
    reuseIno_ = st.st_ino;
    reusable_ = namesOpenFile(db_, reusePath_, reuseDev_, reuseIno_);
}

bool SqliteDriver::keepIdle()
{
    if (!g_reuseScope)
        return false;
    detachAll();
    if (!attached_.isEmpty() || !sqlite3_get_autocommit(db_) || sqlite3_next_stmt(db_, nullptr) != nullptr)
        return false;
    // A temporary table (or view or trigger) belongs to this connection only.
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT 1 FROM temp.sqlite_master", -1, &st, nullptr) != SQLITE_OK) {
        sqlite3_finalize(st);
        return false;
    }
    const bool hasTemp = sqlite3_step(st) != SQLITE_DONE;
    sqlite3_finalize(st);
    if (hasTemp || !namesOpenFile(db_, reusePath_, reuseDev_, reuseIno_))
        return false;
    // The data file holds what was committed, as after the close of its last
    // connection: a copy of the data file alone misses nothing.
    sqlite3_wal_checkpoint_v2(db_, "main", SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    sqlite3_progress_handler(db_, 0, nullptr, nullptr); // it names this driver
    auto& idle = g_reuseScope->idle;
    if (idle.size() >= kMaxIdleHandles) {
        closeIdle(idle.front());
        idle.erase(idle.begin());
    }
    idle.push_back({reusePath_, db_, reuseDev_, reuseIno_});
    return true;
}

SqliteStatement::SqliteStatement(SqliteDriver& d, sqlite3* db, sqlite3_stmt* st) : drv_(d), db_(db), st_(st)
{
    readColumns();
    keep_.resize(static_cast<size_t>(sqlite3_bind_parameter_count(st)));
}

void SqliteStatement::readColumns()
{
    sqlite3_stmt* st = st_;
    prepares_ = sqlite3_stmt_status(st, SQLITE_STMTSTATUS_REPREPARE, 0);
    const int n = sqlite3_column_count(st);
    cols_.assign(static_cast<size_t>(n), ColumnInfo());
    kinds_.assign(static_cast<size_t>(n), ColumnKind::Unknown);
    for (int i = 0; i < n; ++i) {
        ColumnInfo& c = cols_[static_cast<size_t>(i)];
        if (const void* name = sqlite3_column_name16(st, i))
            c.name = QString::fromUtf16(static_cast<const char16_t*>(name));
        if (const char* decl = sqlite3_column_decltype(st, i)) {
            if (parseSqlTypeName(QString::fromUtf8(decl), c.type, c.size, c.precision, c.scale))
                kinds_[static_cast<size_t>(i)] = kindOf(c.type);
            if (const char* t = sqlite3_column_table_name(st, i))
                c.table = QString::fromUtf8(t);
        } else {
            c.type = SqlType::Text;
        }
    }
}

void SqliteStatement::execute()
{
    if (stepped_)
        sqlite3_reset(st_);
    drv_.startCommand();
    stepped_ = true;
    const int rc = sqlite3_step(st_);
    if (sqlite3_stmt_status(st_, SQLITE_STMTSTATUS_REPREPARE, 0) != prepares_)
        readColumns();
    if (rc == SQLITE_ROW) {
        pending_ = true;
        done_ = false;
        changes_ = 0;
        return;
    }
    if (rc == SQLITE_DONE) {
        pending_ = false;
        done_ = true;
        changes_ = sqlite3_changes64(db_);
        return;
    }
    Error e = sqliteError(db_, rc, drv_.timeoutSeconds());
    sqlite3_reset(st_);
    stepped_ = false;
    done_ = true;
    throw e;
}

bool SqliteStatement::next()
{
    if (pending_) {
        pending_ = false;
        return true;
    }
    if (done_)
        return false;
    drv_.startCommand();
    const int rc = sqlite3_step(st_);
    if (rc == SQLITE_ROW)
        return true;
    done_ = true;
    if (rc == SQLITE_DONE)
        return false;
    Error e = sqliteError(db_, rc, drv_.timeoutSeconds());
    sqlite3_reset(st_);
    throw e;
}

QString fileName(const ConnectionSettings& s) { return s.file; }

} // namespace

void registerSqliteFunctions(sqlite3* db)
{
    // The Bloom filters SQLite puts before an automatic index of a join hash
    // a text's bytes, not its collation: under tev_ci two codes the
    // comparison holds equal ("A " and "A", "a" and "A") hash apart, and the
    // join leaves rows out. They are switched off on every connection.
    sqlite3_test_control(SQLITE_TESTCTRL_OPTIMIZATIONS, db, kSqliteBloomFilter | kSqliteBloomPulldown);
    const int det = SQLITE_UTF16 | SQLITE_DETERMINISTIC;
    sqlite3_create_collation(db, "tev_ci", SQLITE_UTF16, nullptr, &collate<Collation::Default>);
    sqlite3_create_collation(db, "tev_cs", SQLITE_UTF16, nullptr, &collate<Collation::CaseSensitive>);
    sqlite3_create_collation(db, "tev_exact", SQLITE_UTF16, nullptr, &collate<Collation::Exact>);
    sqlite3_create_function(db, "like", 2, det, nullptr, &likeDefault, nullptr, nullptr);
    sqlite3_create_function(db, "like", 3, det, nullptr, &likeDefault, nullptr, nullptr);
    sqlite3_create_function(db, "tev_like_cs", 2, det, nullptr, &likeNamed<Collation::CaseSensitive>, nullptr, nullptr);
    sqlite3_create_function(db, "tev_like_cs", 3, det, nullptr, &likeNamed<Collation::CaseSensitive>, nullptr, nullptr);
    sqlite3_create_function(db, "tev_like_exact", 2, det, nullptr, &likeNamed<Collation::Exact>, nullptr, nullptr);
    sqlite3_create_function(db, "tev_like_exact", 3, det, nullptr, &likeNamed<Collation::Exact>, nullptr, nullptr);
    sqlite3_create_function(db, "tev_len", 1, det, nullptr, &tevLen, nullptr, nullptr);
    sqlite3_create_function(db, "tev_right", 2, det, nullptr, &tevRight, nullptr, nullptr);
    sqlite3_create_function(db, "tev_sjislen", 1, det, nullptr, &tevSjisLen, nullptr, nullptr);
    sqlite3_create_function(db, "tev_sjiscut", 2, det, nullptr, &tevSjisCut, nullptr, nullptr);
    sqlite3_create_function(db, "tev_sjisfit", 2, det, nullptr, &tevSjisFit, nullptr, nullptr);
    sqlite3_create_function(db, "tev_concat", -1, det, nullptr, &tevConcat, nullptr, nullptr);
    sqlite3_create_function(db, "tev_getdate", 0, SQLITE_UTF16, nullptr, &tevGetDate, nullptr, nullptr);
    sqlite3_create_function(db, "tev_money_sum", 1, det, nullptr, nullptr, &moneySumStep, &moneySumFinal);
}

namespace {

bool hasLogBeside(const QString& file)
{
    return QFileInfo::exists(file + QStringLiteral("-wal")) || QFileInfo::exists(file + QStringLiteral("-shm"));
}

bool hasSqliteHeader(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) && f.read(16) == QByteArray("SQLite format 3", 16);
}

// Set by openForReading around its open.
thread_local bool g_openForReading = false;

// Connections are used from one thread each: no allocator statistics, which
// take a global mutex on every allocation SQLite makes (it makes one for
// most values it reads or writes). The library takes the setting only
// before it is initialised, which the first open of any file does, so it
// is made as the program loads.
[[maybe_unused]] const bool g_noMemoryStatistics = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;

void checkOpened(sqlite3* db, const ConnectionSettings& s, int rc, bool create);
void setCaches(sqlite3* db);

// Opens the file for reading and writing. As the log holder of a handle
// opened for reading (openReader) it only reads the header: that finds or
// makes the log, tells a file that is not a database, and parses no schema.
sqlite3* openFile(const ConnectionSettings& s, bool create, bool logHolder = false)
{
    const QString file = fileName(s);
    const QString shown = s.database.isEmpty() ? file : s.database;
    if (file.isEmpty())
        throw makeError(err::CannotOpen, QStringLiteral("データベース '%1' のファイルが指定されていません。").arg(shown),
                        SQLITE_CANTOPEN, QStringLiteral("08001"));
    if (!create && !QFileInfo(file).isFile())
        throw makeError(err::CannotOpen, QStringLiteral("データベース '%1' を開けません。ファイル '%2' がありません。").arg(shown, file),
                        SQLITE_CANTOPEN, QStringLiteral("08001"));
    // A data file emptied while its log is still there (another connection
    // holds it) is damaged: said at once, not after a wait for that holder.
    if (!create && hasLogBeside(file) && QFileInfo(file).size() == 0)
        throw storageError(StorageFailure::Damaged, QStringLiteral("empty data file beside its log"), kSource, SQLITE_CORRUPT, file,
                           0, file);
    sqlite3* db = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
    const bool made = create && !QFileInfo::exists(file);
    int rc = sqlite3_open_v2(QFile::encodeName(file).constData(), &db, flags, nullptr);
    if (rc == SQLITE_OK && made) // SQLite's own 0644 under the mask: the rights any new file gets
        QFile::setPermissions(file, filemodes::newFilePermissions());
    if (rc != SQLITE_OK) {
        const QString msg = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
        const int sysErr = db ? sqlite3_system_errno(db) : 0;
        sqlite3_close_v2(db);
        if (const auto f = storageFailureOf(rc, sysErr))
            throw storageError(*f, msg, kSource, rc, file, 0, shownFile(file));
        throw makeError(err::CannotOpen, QStringLiteral("データベース '%1' を開けません。(%2)").arg(shown, msg), rc,
                        QStringLiteral("08001"));
    }
    sqlite3_extended_result_codes(db, 1);
    setBusyTime(db, s.commandTimeout);
    if (logHolder) {
        checkOpened(db, s, sqlite3_exec(db, "PRAGMA main.schema_version", nullptr, nullptr, nullptr), create);
        return db;
    }
    // New files hold text as UTF-16, the form the collations and the bound
    // values already have, and one encoding lets any two files be attached
    // to each other. The encoding is fixed by the first write, so it is set
    // on every open: a file made by an earlier open that wrote nothing gets
    // it too, a file with content keeps its own.
    sqlite3_exec(db, "PRAGMA encoding = 'UTF-16le'", nullptr, nullptr, nullptr);
    // Reading the header here tells a file that is not a database. A scratch
    // file is set to skip the flush before the switch to the log, which
    // otherwise flushes the rollback journal, the folder and the file.
    rc = sqlite3_exec(db,
                      s.scratch ? "PRAGMA synchronous = OFF; PRAGMA journal_mode = WAL"
                                : "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL",
                      nullptr, nullptr, nullptr);
    checkOpened(db, s, rc, create);
    setCaches(db);
    return db;
}

// A handle that only reads the file: its schema leaves out the tables' CHECK
// rules, which only writes use. Such a handle cannot write the log back nor
// remove it, so a handle opened for writing is held beside it (`holder`) and
// closed after it, as the last connection of the file.
sqlite3* openReader(const ConnectionSettings& s, sqlite3*& holder)
{
    holder = openFile(s, false, true);
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(fileName(s)).constData(), &db,
                                   SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const QString msg = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
        const int sysErr = db ? sqlite3_system_errno(db) : 0;
        sqlite3_close_v2(db);
        sqlite3_close_v2(holder);
        holder = nullptr;
        if (const auto f = storageFailureOf(rc, sysErr))
            throw storageError(*f, msg, kSource, rc, fileName(s), 0, shownFile(fileName(s)));
        throw makeError(err::CannotOpen,
                        QStringLiteral("データベース '%1' を開けません。(%2)").arg(s.database.isEmpty() ? fileName(s) : s.database, msg),
                        rc, QStringLiteral("08001"));
    }
    sqlite3_extended_result_codes(db, 1);
    setBusyTime(db, s.commandTimeout);
    setCaches(db);
    return db;
}

// The first read of a handle (`rc`) judged: a file that is not a database,
// or one held by another connection past the time-out, closes the handle and
// throws.
void checkOpened(sqlite3* db, const ConnectionSettings& s, int rc, bool create)
{
    const QString file = fileName(s);
    const QString shown = s.database.isEmpty() ? file : s.database;
    // A read-only file keeps its journal mode: it reads, and a write is
    // refused as read-only when it comes.
    if ((rc & 0xff) == SQLITE_READONLY && sqlite3_db_readonly(db, "main") == 1)
        rc = SQLITE_OK;
    if (rc == SQLITE_OK)
        return;
    const int ext = sqlite3_extended_errcode(db);
    const QString msg = QString::fromUtf8(sqlite3_errmsg(db));
    const int sysErr = sqlite3_system_errno(db);
    sqlite3_close_v2(db);
    // A disk that is full, read-only or failing is told as such (a file that
    // cannot even be opened for its log is no damaged file).
    if (const auto f = storageFailureOf(ext, sysErr))
        throw storageError(*f, msg, kSource, ext, file, 0, shownFile(file));
    if ((rc & 0xff) == SQLITE_BUSY) {
        // Waited for a holder of the file: a file without a database
        // header is damaged, whoever holds it.
        if (!create && !hasSqliteHeader(file))
            throw storageError(StorageFailure::Damaged, msg, kSource, ext, file, 0, file);
        throw storageError(StorageFailure::Busy, msg, kSource, ext, file, s.commandTimeout);
    }
    throw makeError(err::CannotOpen,
                    QStringLiteral("データベース '%1' を開けません。ファイル '%2' はデータベースではないか、壊れています。(%3)")
                        .arg(shown, file, msg),
                    ext, QStringLiteral("08001"));
}

void setCaches(sqlite3* db)
{
    // A page cache of up to 64 MiB (taken as pages are used): a transaction
    // that rewrites the lines of a whole project keeps its changed pages in
    // memory instead of spilling them to the log and reading them back.
    sqlite3_exec(db, "PRAGMA cache_size = -65536", nullptr, nullptr, nullptr);
    // Temporary storage in memory: a statement inside a transaction that
    // changes many rows of a table with width checks keeps the earlier
    // content of every page it changes (to undo just that statement when a
    // check refuses a row); on disk that copy costs a write per page and
    // statement, as much as the update itself. The copy never outgrows the
    // pages the statement touches.
    sqlite3_exec(db, "PRAGMA temp_store = MEMORY", nullptr, nullptr, nullptr);
    // Deleted content is cleared from the pages a change writes anyway, but
    // the pages a delete frees are not written once more only to be
    // cleared: a calculation frees the rows of the last one (hundreds of
    // thousands at a large project) before it writes its own.
    sqlite3_exec(db, "PRAGMA secure_delete = FAST", nullptr, nullptr, nullptr);
    registerSqliteFunctions(db);
}

} // namespace

std::unique_ptr<Driver> makeSqliteDriver(const ConnectionSettings& s)
{
    sqlite3* db = s.createIfMissing ? nullptr : takeIdle(QFileInfo(s.file).absoluteFilePath());
    sqlite3* holder = nullptr;
    if (db) // an idle handle takes this open's durability, whatever its last one had
        sqlite3_exec(db, s.scratch ? "PRAGMA synchronous = OFF" : "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
    else if (g_openForReading && !s.createIfMissing && !s.locateDatabase)
        db = openReader(s, holder);
    else
        db = openFile(s, s.createIfMissing);
    auto d = std::make_unique<SqliteDriver>(db, holder, s);
    if (!holder)
        d->allowReuse(s);
    return d;
}

std::unique_ptr<Connection> openForReading(const ConnectionSettings& s)
{
    if (s.backend != Backend::Sqlite)
        return Connection::open(s);
    struct Reading {
        Reading() { g_openForReading = true; }
        ~Reading() { g_openForReading = false; }
    } reading;
    return Connection::open(s);
}

HandleReuseScope::HandleReuseScope()
{
    if (g_reuseScope)
        return;
    g_reuseScope = new ReuseScopeState;
    owner_ = true;
}

HandleReuseScope::~HandleReuseScope()
{
    if (!owner_)
        return;
    ReuseScopeState* state = g_reuseScope;
    g_reuseScope = nullptr;
    for (const IdleHandle& h : state->idle)
        closeIdle(h);
    delete state;
}

void releaseIdleHandles(const QString& file)
{
    if (!g_reuseScope || file.isEmpty())
        return;
    const QString path = QFileInfo(file).absoluteFilePath();
    auto& idle = g_reuseScope->idle;
    for (auto it = idle.begin(); it != idle.end();) {
        if (it->path == path) {
            closeIdle(*it);
            it = idle.erase(it);
        } else {
            ++it;
        }
    }
}

void sqliteCreateDatabase(const ConnectionSettings& s)
{
    if (QFileInfo::exists(s.file))
        throw makeError(err::ErrorsInCommand, QStringLiteral("データベース '%1' は既に存在します。").arg(s.database.isEmpty() ? s.file : s.database),
                        SQLITE_ERROR, QStringLiteral("42000"));
    QDir().mkpath(QFileInfo(s.file).absolutePath());
    sqlite3_close_v2(openFile(s, true));
}

void sqliteDropDatabase(const ConnectionSettings& s)
{
    releaseIdleHandles(s.file);
    if (!QFileInfo::exists(s.file))
        throw makeError(err::CannotOpen, QStringLiteral("データベース '%1' がありません。").arg(s.database.isEmpty() ? s.file : s.database),
                        SQLITE_CANTOPEN, QStringLiteral("08001"));
    QFile::remove(s.file + QStringLiteral("-wal"));
    QFile::remove(s.file + QStringLiteral("-shm"));
    if (!QFile::remove(s.file))
        throw makeError(err::ErrorsInCommand, QStringLiteral("データベース ファイル '%1' を削除できません。").arg(s.file), SQLITE_IOERR,
                        QStringLiteral("HY000"));
}

bool sqliteDatabaseExists(const ConnectionSettings& s) { return QFileInfo(s.file).isFile(); }

bool addSqliteTextFunction(Connection& connection, const QString& name, int argCount, SqliteTextFunction fn)
{
    auto* d = connection.backend() == Backend::Sqlite ? dynamic_cast<SqliteDriver*>(&connection.driver()) : nullptr;
    return d && d->addTextFunction(name, argCount, std::move(fn));
}

int sqlitePageCacheSetting(Connection& connection)
{
    auto* d = connection.backend() == Backend::Sqlite ? dynamic_cast<SqliteDriver*>(&connection.driver()) : nullptr;
    return d ? d->pageCacheSetting() : 0;
}

SqlitePageCacheHold::SqlitePageCacheHold(Connection& connection, int kib) : c_(connection)
{
    if (auto* d = connection.backend() == Backend::Sqlite ? dynamic_cast<SqliteDriver*>(&connection.driver()) : nullptr) {
        // Narrowed only where the earlier limit is known, so that the end
        // can put it back.
        earlier_ = d->pageCacheSetting();
        if (earlier_ != 0)
            d->setPageCacheSetting(-std::max(kib, 1));
    }
}

SqlitePageCacheHold::~SqlitePageCacheHold()
{
    if (earlier_ == 0 || !c_.isOpen())
        return;
    if (auto* d = dynamic_cast<SqliteDriver*>(&c_.driver()))
        d->setPageCacheSetting(earlier_);
}

} // namespace platform::db
