#pragma once
// The embedded backend: one SQLite file per database, WAL, the layer's
// collations and functions registered on every connection.
#include "platform/db/connection.h"
#include "platform/db/driver.h"

#include <QHash>
#include <QStringView>
#include <functional>
#include <memory>
#include <optional>
#include <span>

struct sqlite3;

namespace platform::db {

std::unique_ptr<Driver> makeSqliteDriver(const ConnectionSettings& settings);
void sqliteCreateDatabase(const ConnectionSettings& settings);
void sqliteDropDatabase(const ConnectionSettings& settings);
bool sqliteDatabaseExists(const ConnectionSettings& settings);

// The collations tev_ci / tev_cs / tev_exact and the functions like(),
// tev_like_cs, tev_like_exact, tev_len, tev_right, tev_sjislen,
// tev_money_sum, tev_concat and tev_getdate, on a raw connection.
void registerSqliteFunctions(sqlite3* db);

// A connection that only reads its own file, for readers that open a large
// schema often. On SQLite its statements read through a handle opened for
// reading, whose schema leaves out the tables' CHECK rules (only writes use
// them); a handle opened for writing beside it finds the log and, closed
// last, writes it back and removes it as any writer's close does. Nothing
// may be written through it, and its statements name no other database.
// Other backends, an idle handle of a HandleReuseScope and settings that
// find other databases or make the file open as Connection::open does.
std::unique_ptr<Connection> openForReading(const ConnectionSettings& settings);

// A scalar function of text arguments for statements written in SQLite's
// own dialect on one connection. It gets each argument as text (isNull for
// Null; isText false for a value stored as a number or blob, then given in
// its text form) and returns the result, or nullopt for Null; it must not
// throw. False when the connection is not SQLite or the function cannot be
// added.
struct SqliteTextArg {
    QStringView text;
    bool isNull = false;
    bool isText = true;
};
using SqliteTextFunction = std::function<std::optional<QString>(std::span<const SqliteTextArg>)>;
bool addSqliteTextFunction(Connection& connection, const QString& name, int argCount, SqliteTextFunction fn);

// The width checks of a SQLite CREATE TABLE statement as the layer writes
// them (`CHECK (tev_sjislen("<column>") <= <width>)`, named or not): each
// column's width by its name as the statement spells it, and whether they
// are every check the statement holds.
struct SqliteWidthChecks {
    QHash<QString, int> widths;
    bool onlyThese = false;
};
SqliteWidthChecks sqliteWidthChecks(const QString& createSql);

// UTF-8 bytes as the UTF-16 units SQLite makes of them when a UTF-8 text is
// bound into a UTF-16 file (invalid bytes read as SQLite reads them), into
// `out`, which has room for `n` units; the count of units written.
std::size_t utf8AsStoredUtf16(const char* in, std::size_t n, char16_t* out);

// Gives a SQLite database pages of `bytes` (a power of two, 512 to 65,536)
// where its pages are smaller, by rewriting the file (VACUUM) with its rows,
// schema and settings as they stand, the file's log mode kept. For a file
// that takes its rows in large runs: fewer, larger pages mean fewer page
// splits and writes per row. Only a speed setting: true when the pages are
// of that size or larger afterwards; false, the file as it was, on another
// backend, in a transaction, or where SQLite cannot rewrite it now (another
// connection on the file, a statement still reading).
bool useSqlitePageSize(Connection& connection, int bytes);

// The page cache's limit of a SQLite connection as SQLite states it
// (positive: pages; negative: KiB); 0 on other backends.
int sqlitePageCacheSetting(Connection& connection);

// While a hold is alive, the page cache of a SQLite connection takes at most
// the given KiB; its end restores the earlier limit. For a run that writes
// many rows once and comes back to few of the pages it wrote: the cache
// would otherwise grow to its full limit and stay there. Made outside a
// transaction; nothing on other backends (their pages are the server's).
class SqlitePageCacheHold {
public:
    SqlitePageCacheHold(Connection& connection, int kib);
    ~SqlitePageCacheHold();
    SqlitePageCacheHold(const SqlitePageCacheHold&) = delete;
    SqlitePageCacheHold& operator=(const SqlitePageCacheHold&) = delete;

private:
    Connection& c_;
    int earlier_ = 0;
};

} // namespace platform::db
