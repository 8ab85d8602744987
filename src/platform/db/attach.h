#pragma once
// Attaching and detaching databases, and copies of a database as a file.
//
// The data file of a database is always a SQLite file, whichever backend
// serves it:
// - SQLite: the data file is the database. Attaching checks that the file is
//   a database and opens it once; detaching closes it out: the log is
//   checkpointed into the file and the file is left without a WAL, which is
//   refused while any other connection still has it open.
// - PostgreSQL: an attached database is a schema of the server, and its data
//   file is a small stub naming the server and the schema. Detaching copies
//   the schema's tables into a SQLite file at the data file's path and drops
//   the schema; attaching creates the schema, copies the rows back and puts
//   the stub in place of the file.
// Either way a step that fails leaves the database and its file as they
// were, and throws platform::Error.
#include "platform/db/connection.h"

#include <QString>
#include <functional>
#include <optional>

namespace platform::db {

// What a database holds besides its rows, so that it can be made again on
// the other side of an attach or detach: the tables, keys, indexes and
// triggers of the schema data (tables the data lacks are made from the
// catalogue of the source), and `finish`, run after the rows are in, for
// the objects the data does not describe (stored procedures).
struct DatabaseShape {
    const DatabaseDef* def = nullptr;
    std::function<void(Connection&)> finish;
    // Makes an empty database whole from the schema data `def` (its tables,
    // triggers and procedures; what rows it is delivered with are replaced
    // by the copied ones). Attaching a file that holds just the tables of
    // `def`, with no column beyond them, makes the database with it in one
    // go rather than table by table; the result is the same.
    std::function<void(Connection&)> build;
};

// The stub file of a database attached to a PostgreSQL server.
struct AttachedStub {
    QString server;          // the server name the user signed in to
    QString host;
    int port = 0;
    QString serverDatabase;
    QString schema;
    QString database;        // the system's name of the database
};

// True when `path` is a SQLite database file (by its header).
bool isSqliteFile(const QString& path);
// The stub at `path`, or nullopt when the file is none.
std::optional<AttachedStub> readStub(const QString& path);
// Writes the stub, replacing `path` in one step. Throws Error.
void writeStub(const QString& path, const AttachedStub& stub);

// Copies every table of `from` into `to` in one transaction on `to`: a
// table `to` lacks is made first (from the shape, else from the catalogue of
// `from`), its rows are emptied and the rows of `from` inserted, column by
// column for the columns both have; counters continue after the copied
// values. Triggers of the shape that `to` lacks are made after the rows.
void copyDatabaseContents(Connection& from, Connection& to, const DatabaseShape& shape);

// Writes a consistent copy of the database of `s` into the new SQLite file
// `target` (it must not exist): SQLite through the backup interface (a live
// WAL is taken into account), PostgreSQL table by table inside one
// read-only snapshot. A failure removes what was written and throws.
void snapshotToFile(const ConnectionSettings& s, const QString& target, const DatabaseShape& shape);

// SQLite: checkpoints the file and leaves it without WAL and shared-memory
// files. Refused (Error, nothing changed) while another connection, of this
// or another process, has it open. A missing file is nothing to do.
void releaseSqliteFile(const QString& file);

// The result of SQLite's integrity check of the data file (the layer's
// functions and collations known): "ok", else the first fault found, or
// why the file could not be read. Throws nothing.
QString sqliteIntegrity(const QString& file);

// Copies the SQLite database `from` into the new file `to` (it must not
// exist); `to` appears only when complete, as one file without a log. When
// the whole content lies in `from`'s main file (no log frames, checked under
// a read transaction that keeps it so) the file is copied as it lies, else
// page by page through the backup interface. `readerOnly`, when given, is
// called once the copy needs no lock of `from` beyond a reader's (after the
// checkpoint that empties its log, which waits for the file's writer), and
// at the latest when the copy ends; a caller that takes the file's write
// lock after it does not keep the copy waiting.
void copySqliteFile(const QString& from, const QString& to, const std::function<void()>& readerOnly = {});

// Whether the table of a SQLite file has the column (names compared as the
// layer compares them), read without changing the file: nullopt when the
// file cannot be read or has no such table.
std::optional<bool> sqliteHasColumn(const QString& file, const QString& table, const QString& column);

// Whether the database of `s` is attached: SQLite, whether `dataFile` is a
// database file; PostgreSQL, whether its schema exists.
bool isAttached(const ConnectionSettings& s, const QString& dataFile);

// Detaches the database of `s` whose data file is `dataFile` (see above).
// Nothing to do for a database that is not attached.
void detachDatabase(const ConnectionSettings& s, const QString& dataFile, const DatabaseShape& shape);

// Attaches the database of `s` from `dataFile`. Refused when it is attached
// already, when the file is missing or is no database. `serverName` is
// written into the stub of a PostgreSQL database.
void attachDatabase(const ConnectionSettings& s, const QString& dataFile, const QString& serverName,
                    const DatabaseShape& shape);

// Gives a database that the server made itself (never detached, so it has
// no data file of its own) the data file `dataFile`, as if it had been
// attached from there: SQLite, its file (`s.file`) is moved there, refused
// while any connection has it open; PostgreSQL, the stub naming its schema
// is written there. A stub of this very database already at `dataFile` is
// kept (false); any other file there refuses. True when the file was moved
// or written now. Throws Error; a failure leaves the database as it was.
bool adoptDatabase(const ConnectionSettings& s, const QString& dataFile, const QString& serverName);
// Undoes an adoptDatabase that returned true: the file goes back to `s.file`
// (SQLite), the stub is removed (PostgreSQL). Throws Error.
void unadoptDatabase(const ConnectionSettings& s, const QString& dataFile);

} // namespace platform::db
