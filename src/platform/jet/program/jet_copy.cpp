/*
 * Copies the user tables of a Jet database into a new SQLite file through libmdb and reports the
 * outcome as an exit status. CopyJetFileToSqlite() checks the header and opens the source,
 * copyOpened() makes the target and runs one transaction, and copyTable() creates each table and
 * inserts its rows field by field. The helpers below signal trouble by throwing JetCopyFailure,
 * which copyOpened() catches, turns into the status and answers by removing the target.
 */
#include "platform/jet/program/jet_copy.h"

#include "platform/cp932.h"
#include "platform/jet/jet_header.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <mdbtools.h>
#include <sqlite3.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <vector>
#include <unistd.h>

namespace platform::jet {

namespace {

// A failure of the copy with its exit status.
struct JetCopyFailure {
    int status;
};

// A quote mark inside the name is doubled, as SQL asks: a"b becomes "a""b". Names come from the
// source file and may hold blanks or SQL keywords.
std::string quotedSqlName(const char* name)
{
    std::string s = "\"";
    for (const char* p = name; *p; ++p) {
        if (*p == '"')
            s += '"';
        s += *p;
    }
    return s + '"';
}

// The database layer's type name of a Jet column.
std::string layerTypeOf(const MdbHandle* mdb, const MdbColumn* col)
{
    switch (col->col_type) {
    case MDB_BOOL: return "bit";
    case MDB_BYTE: return "tinyint";
    case MDB_INT: return "smallint";
    case MDB_LONGINT: return "int";
    case MDB_MONEY: return "money";
    case MDB_FLOAT: return "real";
    case MDB_DOUBLE: return "float";
    case MDB_DATETIME: return "datetime";
    case MDB_TEXT:
        // Jet 3 counts one byte per character and Jet 4 two, so a col_size of 100 gives
        // varchar(100) or nvarchar(50). A size too small to use falls back to 255.
        return IS_JET3(mdb) ? "varchar(" + std::to_string(col->col_size > 0 ? col->col_size : 255) + ')'
                            : "nvarchar(" + std::to_string(col->col_size > 1 ? col->col_size / 2 : 255) + ')';
    case MDB_NUMERIC:
        return "decimal(" + std::to_string(col->col_prec > 0 ? col->col_prec : 18) + ',' +
               std::to_string(col->col_scale) + ')';
    case MDB_BINARY: return "varbinary(" + std::to_string(col->col_size > 0 ? col->col_size : 255) + ')';
    case MDB_OLE: return "image";
    default: return "text";
    }
}

// Reads the bytes from the highest down, then extends the sign by hand: FE FF gives 0xFFFE, bit 15
// is set, the upper 48 bits are filled and the result is -2. Eight bytes skip that step, since a
// shift by 64 is undefined.
std::int64_t littleEndian(const unsigned char* p, int bytes)
{
    std::uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = v << 8 | p[i];
    if (bytes < 8 && (v >> (bytes * 8 - 1)) & 1)
        v |= ~std::uint64_t(0) << (bytes * 8);
    return std::int64_t(v);
}

double littleEndianDouble(const unsigned char* p)
{
    // The value is assembled as an integer first, so the result does not depend on the machine's
    // byte order or on the alignment of p.
    const std::uint64_t bits = std::uint64_t(littleEndian(p, 8));
    double d = 0;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

float littleEndianFloat(const unsigned char* p)
{
    // The cast to 32 bits drops the sign extension littleEndian() may have added.
    const std::uint32_t bits = std::uint32_t(littleEndian(p, 4));
    float f = 0;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// A Jet date (days since 1899-12-30, the fraction the time of day, also
// for days before that) as the layer's date text.
std::string jetDateText(double days)
{
    // Rejects NaN, infinity and days too far out before the conversion to an integer; the caller
    // stores NULL for the empty text.
    if (!std::isfinite(days) || std::fabs(days) > 3.0e6)
        return {};
    // The fraction counts forward from midnight even for negative days: -1.25 is whole -1 and
    // fraction 0.25, so 1899-12-29 06:00:00.000.
    const double whole = std::trunc(days);
    const double fraction = std::fabs(days - whole);
    long long ms = std::llround(fraction * 86400000.0);
    // A fraction just under 1 can round up to a full day, which QTime would wrap to 00:00 of the
    // same date. It is held at 23:59:59.999 instead.
    if (ms >= 86400000)
        ms = 86399999;
    const QDateTime d(QDate(1899, 12, 30).addDays(static_cast<qint64>(whole)), QTime(0, 0).addMSecs(int(ms)));
    return d.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toStdString();
}

// SQLITE_TRANSIENT makes SQLite take its own copy, so the caller's string may go away before the
// step.
void bindUtf8(sqlite3_stmt* st, int index, const std::string& text)
{
    sqlite3_bind_text(st, index, text.data(), int(text.size()), SQLITE_TRANSIENT);
}

// A value libmdb turns into text itself (long texts, Jet 4 texts, numerics).
void bindLibmdbText(MdbHandle* mdb, sqlite3_stmt* st, int index, const MdbField& f, int type)
{
    char* text = mdb_col_to_string(mdb, mdb->pg_buf, f.start, type, f.siz);
    if (text == nullptr) {
        sqlite3_bind_null(st, index);
        return;
    }
    sqlite3_bind_text(st, index, text, -1, SQLITE_TRANSIENT);
    // The text belongs to the caller; it can be freed here because the bind above has copied it.
    g_free(text);
}

void bindField(MdbHandle* mdb, const MdbColumn* col, const MdbField& f, sqlite3_stmt* st, int index)
{
    // Must come before the null test below, which would turn every "no" into NULL.
    if (col->col_type == MDB_BOOL) {
        // a yes/no value lives in the null mask: set is yes
        sqlite3_bind_int(st, index, f.is_null ? 0 : 1);
        return;
    }
    if (f.is_null) {
        sqlite3_bind_null(st, index);
        return;
    }
    const auto pageSize = static_cast<long long>(mdb->fmt->pg_size);
    // Offsets come from the file, so the field must lie wholly inside the page buffer before p is
    // formed. The sum is done in 64 bits so that it cannot overflow.
    if (f.start < 0 || f.siz < 0 || static_cast<long long>(f.start) + f.siz > pageSize)
        throw JetCopyFailure{kJetCopyUnreadable};
    const auto* p = mdb->pg_buf + f.start;
    // Fixed-size types are checked for their full width before decoding; a shorter field fails the
    // whole copy.
    auto needs = [&](int bytes) {
        if (f.siz < bytes)
            throw JetCopyFailure{kJetCopyUnreadable};
    };
    switch (col->col_type) {
    case MDB_BYTE: needs(1); sqlite3_bind_int(st, index, p[0]); return;
    case MDB_INT: needs(2); sqlite3_bind_int64(st, index, littleEndian(p, 2)); return;
    case MDB_LONGINT: needs(4); sqlite3_bind_int64(st, index, littleEndian(p, 4)); return;
    // Money is a 64-bit integer in ten-thousandths: 12345 is stored as 1.2345.
    case MDB_MONEY: needs(8); sqlite3_bind_double(st, index, double(littleEndian(p, 8)) / 10000.0); return;
    case MDB_FLOAT: needs(4); sqlite3_bind_double(st, index, double(littleEndianFloat(p))); return;
    case MDB_DOUBLE: needs(8); sqlite3_bind_double(st, index, littleEndianDouble(p)); return;
    case MDB_DATETIME: {
        needs(8);
        const std::string text = jetDateText(littleEndianDouble(p));
        if (text.empty())
            sqlite3_bind_null(st, index);
        else
            bindUtf8(st, index, text);
        return;
    }
    case MDB_TEXT:
        // Jet 3 text is code page 932 bytes and is decoded here; Jet 4 text is left to libmdb.
        if (IS_JET3(mdb)) {
            const QString text = cp932::decode(QByteArrayView(reinterpret_cast<const char*>(p), f.siz));
            bindUtf8(st, index, text.toStdString());
        } else {
            bindLibmdbText(mdb, st, index, f, MDB_TEXT);
        }
        return;
    case MDB_BINARY: sqlite3_bind_blob(st, index, p, f.siz, SQLITE_TRANSIENT); return;
    // The column exists in the copy, but its content is not carried over.
    case MDB_OLE: sqlite3_bind_null(st, index); return;
    default: bindLibmdbText(mdb, st, index, f, col->col_type); return;
    }
}

void runSql(sqlite3* db, const std::string& sql)
{
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
        throw JetCopyFailure{kJetCopyCannotWrite};
}

void copyTable(MdbHandle* mdb, MdbCatalogEntry* entry, sqlite3* out)
{
    MdbTableDef* table = mdb_read_table(entry);
    if (table == nullptr)
        throw JetCopyFailure{kJetCopyUnreadable};
    // Frees the table on every way out, including the throws below, so it is set up before
    // anything else can fail.
    struct TableGuard {
        MdbTableDef* t;
        ~TableGuard() { mdb_free_tabledef(t); }
    } guard{table};
    if (mdb_read_columns(table) == nullptr || table->num_cols == 0 || table->num_cols > 255)
        throw JetCopyFailure{kJetCopyUnreadable};

    std::string create = "CREATE TABLE " + quotedSqlName(entry->object_name) + " (";
    std::string insert = "INSERT INTO " + quotedSqlName(entry->object_name) + " VALUES (";
    std::vector<MdbColumn*> columns(table->num_cols);
    // The column list and the placeholders grow together, so parameter i + 1 belongs to column i.
    // Two columns a and b give "VALUES (?, ?)".
    for (unsigned i = 0; i < table->num_cols; ++i) {
        columns[i] = static_cast<MdbColumn*>(g_ptr_array_index(table->columns, i));
        create += (i ? ", " : "") + quotedSqlName(columns[i]->name) + ' ' + layerTypeOf(mdb, columns[i]);
        insert += i ? ", ?" : "?";
    }
    runSql(out, create + ')');
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(out, (insert + ')').c_str(), -1, &st, nullptr) != SQLITE_OK)
        throw JetCopyFailure{kJetCopyCannotWrite};
    // Declared after the table guard and so destroyed before it. The statement has to be finalized
    // before copyOpened() closes the database, or sqlite3_close() refuses.
    struct StatementGuard {
        sqlite3_stmt* s;
        ~StatementGuard() { sqlite3_finalize(s); }
    } statement{st};

    std::vector<MdbField> fields(table->num_cols);
    mdb_rewind_table(table);
    while (mdb_fetch_row(table)) {
        // the row mdb_fetch_row has just taken, cracked again for its fields
        int start = 0;
        size_t size = 0;
        // cur_row already points past the fetched row, hence the 1 taken off; 0 would mean there
        // is no such row.
        if (table->cur_row == 0 || mdb_find_row(mdb, int(table->cur_row) - 1, &start, &size) != 0)
            throw JetCopyFailure{kJetCopyUnreadable};
        // Keeps the low 13 bits of the start, so the offset passed on is at most 8191.
        start &= 0x1fff;
        // A row that yields another number of fields than the table has columns is treated as
        // unreadable rather than copied in part.
        if (mdb_crack_row(table, start, size, fields.data()) != int(table->num_cols))
            throw JetCopyFailure{kJetCopyUnreadable};
        for (unsigned i = 0; i < table->num_cols; ++i)
            bindField(mdb, columns[fields[i].colnum < int(table->num_cols) ? fields[i].colnum : i], fields[i], st, int(i) + 1);
        if (sqlite3_step(st) != SQLITE_DONE)
            throw JetCopyFailure{kJetCopyCannotWrite};
        // The statement must be reset before it can be bound and run again; clearing also lets go
        // of this row's values.
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
    }
}

int copyOpened(MdbHandle* mdb, const char* sqlitePath)
{
    // The catalog is read before the target is made, so a failure here leaves no file behind.
    GPtrArray* catalog = mdb_read_catalog(mdb, MDB_TABLE);
    if (catalog == nullptr)
        return kJetCopyUnreadable;
    // The copy is a file of its own: one that is there already (or cannot be
    // made) is never written into, nor removed on a failure.
    const int made = ::open(sqlitePath, O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (made < 0)
        return kJetCopyCannotWrite;
    ::close(made);
    sqlite3* out = nullptr;
    // Opened without the create flag, as the file made above already exists; SQLite takes an empty
    // file as a new database.
    if (sqlite3_open_v2(sqlitePath, &out, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(out);
        std::remove(sqlitePath);
        return kJetCopyCannotWrite;
    }
    int status = kJetCopyOk;
    try {
        // Journal and syncing can be off because a failed copy is deleted, not rolled back. One
        // transaction spans all tables, which spares a commit for each row.
        runSql(out, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; BEGIN");
        for (unsigned i = 0; i < catalog->len; ++i) {
            auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(catalog, i));
            if (mdb_is_user_table(entry))
                copyTable(mdb, entry, out);
        }
        runSql(out, "COMMIT");
    } catch (const JetCopyFailure& f) {
        status = f.status;
    }
    // A failed close counts as a write failure, but an earlier status is kept, since it names the
    // first cause.
    if (sqlite3_close(out) != SQLITE_OK && status == kJetCopyOk)
        status = kJetCopyCannotWrite;
    if (status != kJetCopyOk)
        std::remove(sqlitePath);
    return status;
}

} // namespace

int CopyJetFileToSqlite(const char* jetPath, const char* sqlitePath)
{
    std::FILE* f = std::fopen(jetPath, "rb");
    if (f == nullptr)
        return kJetCopyUnreadable;
    char head[kJetMagicSize] = {};
    // A short file gives got below the header size and is reported as not Jet.
    const std::size_t got = std::fread(head, 1, sizeof head, f);
    std::fclose(f);
    if (!HasJetHeader(head, got))
        return kJetCopyNotJet;
    // names and texts of a version-3 file are in code page 932
    setenv("MDB_JET3_CHARSET", "CP932", 1);
    // The environment variable has to be set before this call, as libmdb reads it while setting up
    // its text conversion. It holds for the whole process.
    MdbHandle* mdb = mdb_open(jetPath, MDB_NOFLAGS);
    if (mdb == nullptr)
        return kJetCopyUnreadable;
    const int status = copyOpened(mdb, sqlitePath);
    mdb_close(mdb);
    return status;
}

} // namespace platform::jet
