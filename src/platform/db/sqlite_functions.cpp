// The SQLite backend: the collations and SQL functions registered on every
// connection (the text fold, LIKE, byte widths, the money sum).
#include "platform/db/sqlite_driver_p.h"

namespace platform::db::sqlite {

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

// An index of a text column compares its keys many times a row written:
// equal keys and keys of ASCII codes are mostly ordered here, inline,
// without a call of the collator.
template <Collation C>
int collate(void*, int n1, const void* p1, int n2, const void* p2)
{
    const auto* a = static_cast<const char16_t*>(p1);
    const auto* b = static_cast<const char16_t*>(p2);
    if (const int quick = textfold::orderWithoutCollator(a, n1 / 2, b, n2 / 2); quick != 2)
        return quick;
    return textfold::collatorOrder(QStringView(a, n1 / 2), QStringView(b, n2 / 2), C);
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
// sqlite3_value_text16, which copies a text read from a row to end it; at
// a place of their own (aligned for UTF-16 units, as they mostly are)
// byteLength counts them there.
void tevSjisLen(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    sqlite3_value* v = argv[0];
    if (sqlite3_value_type(v) != SQLITE_TEXT)
        return sqlite3_result_int64(ctx, cp932::byteLength(textArg(v)));
    const int bytes = sqlite3_value_bytes16(v); // makes the text UTF-16 if it is not
    const auto* p = static_cast<const unsigned char*>(sqlite3_value_blob(v));
    if (reinterpret_cast<std::uintptr_t>(p) % alignof(char16_t) == 0)
        return sqlite3_result_int64(ctx, cp932::byteLength(QStringView(reinterpret_cast<const char16_t*>(p), bytes / 2)));
    sqlite3_int64 n = 0;
    for (int i = 0; i + 1 < bytes; i += 2) {
        char16_t c;
        std::memcpy(&c, p + i, sizeof c); // the bytes need not be aligned
        n += sjisUnitLength(c);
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

} // namespace platform::db::sqlite

namespace platform::db {

using namespace sqlite;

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

} // namespace platform::db
