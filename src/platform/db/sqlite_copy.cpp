// The SQLite backend: bulk writes (inserts of many rows, the copy of a
// database file) and their undo.
#include "platform/db/sqlite_driver_p.h"

#include <charconv>
#include <string_view>

namespace platform::db::sqlite {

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

// Whether a value bound to a column of width `width` (-1: none) passes its
// width check as SQLite would count it there: Null, a text of no more
// Shift-JIS bytes, a whole number or truth value of no more digits. A
// number with a fraction or a date is not counted (false).
bool fitsWidth(const Value& v, int width)
{
    if (width < 0)
        return true;
    switch (v.type()) {
    case Value::Type::Empty:
    case Value::Type::Null:
        return true;
    case Value::Type::Bool:
        return width >= 1;
    case Value::Type::Int: {
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, v.asInt()).ptr;
        return end - digits <= width;
    }
    case Value::Type::Text: {
        const QString& t = v.asText();
        // (tev_sjislen counts as byteLength does: one or two bytes a
        // UTF-16 unit, one for a unit the code page lacks, so a text of
        // no more than half the width fits without counting)
        const qsizetype units = t.size();
        return units <= width && (2 * units <= width || cp932::byteLength(t) <= width);
    }
    default:
        return false;
    }
}

void SqliteDriver::copyFromFile(const QString& file)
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
    // A file in the write-ahead log takes no pages of another size than its
    // own: this empty one leaves the log for the copy and goes back after.
    const bool wal = rc == SQLITE_OK && pragmaText(db_, "PRAGMA main.journal_mode") == "wal";
    if (wal)
        pragmaText(db_, "PRAGMA main.journal_mode = DELETE");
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
    if (wal)
        pragmaText(db_, "PRAGMA main.journal_mode = WAL");
    if (rc != SQLITE_OK)
        throw makeError(err::CannotOpen, QStringLiteral("ファイル '%1' を複写できません。(%2)").arg(file, msg), rc,
                        QStringLiteral("08001"));
}

void SqliteDriver::insertEachRow(const QString& table, const QStringList& columns, size_t rowCount,
                                 const std::function<void(sqlite3_stmt*, size_t)>& bindRow)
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
    // The rowids added, as runs of consecutive ones (first, last).
    std::vector<std::pair<sqlite3_int64, sqlite3_int64>> added;
    const auto insertAll = [&](bool keepRowIds) {
        for (size_t r = 0; r < rowCount; ++r) {
            startCommand();
            bindRow(st, r);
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

void SqliteDriver::bulkInsertRows(const QString& table, const QStringList& columns, size_t rowCount, const RowSource& rowAt,
                                  const RowOverlay* overlay, const RowChanges* changes)
{
    const int n = static_cast<int>(columns.size());
    // Texts are bound without a copy: the value must be the row's own,
    // not a temporary (utf16() of a literal gives a buffer that lives
    // only as long as the QString it was asked of).
    static const Value missing = Value::null();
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
    std::vector<int> fromRow;   // the columns the row's own values fill
    for (int i = 0; i < n; ++i)
        if (!overlaid[static_cast<size_t>(i)])
            fromRow.push_back(i);
    // A large insert counts the widths of the texts it binds where the
    // table's width checks would (each text once, as a text the row
    // repeats is not bound again) and has SQLite's checks off meanwhile;
    // from the first value it cannot vouch for (too wide, or a kind whose
    // stored text it does not count) SQLite checks every row again, so a
    // value too wide fails as it always did.
    checksBackOn();   // (an insert of another's row source)
    std::vector<int> widths;
    if (rowCount >= kWidthsByLayerRows)
        widths = widthsCountedByLayer(table, columns);
    struct ChecksOff {
        SqliteDriver& d;
        explicit ChecksOff(SqliteDriver& driver, bool off) : d(driver)
        {
            if (off)
                d.setChecks(false);
        }
        ~ChecksOff()
        {
            try {
                d.checksBackOn();
            } catch (const Error&) {
            }
        }
    } checksOff(*this, !widths.empty());
    // Every column of the next row is compared with what its parameter
    // holds: the first row's, and a row's after one whose bind failed
    // (the parameter may then hold neither value). Otherwise, where the
    // rows tell their changes, only the columns a row changes.
    bool compareAll = true;
    insertEachRow(table, columns, rowCount, [&](sqlite3_stmt* st, size_t r) {
        const auto bindAt = [&](int i, const Value& v) {
            if (i < 0 || i >= n) {
                bindValue(st, i, v, nullptr);
                return;
            }
            BoundValue& b = bound[static_cast<size_t>(i)];
            if (!b.takes(v))
                return;
            if (checksOff_ && !widths.empty() && !fitsWidth(v, widths[static_cast<size_t>(i)]))
                setChecks(true);
            if (bindValue(st, i, v, nullptr) != SQLITE_OK) {
                b.forget();
                compareAll = true;
            }
        };
        const std::span<const Value> row = rowAt(r);
        const auto valueAt = [&](int i) -> const Value& {
            return i < static_cast<int>(row.size()) ? row[static_cast<size_t>(i)] : missing;
        };
        if (changes && !compareAll) {
            for (const int i : (*changes)(r))
                if (i >= 0 && i < n && !overlaid[static_cast<size_t>(i)])
                    bindAt(i, valueAt(i));
        } else {
            compareAll = false;
            for (const int i : fromRow)
                bindAt(i, valueAt(i));
        }
        if (overlay) {
            // The overlay's value in place of the row's.
            const std::span<const Value> over = overlay->valuesAt(r);
            for (size_t k = 0; k < overlay->columns.size(); ++k)
                bindAt(overlay->columns[k], k < over.size() ? over[k] : missing);
        }
    });
}

} // namespace platform::db::sqlite

namespace platform::db {

std::size_t utf8AsStoredUtf16(const char* in, std::size_t n, char16_t* out)
{
    // SQLite's reading of UTF-8 (utf.c: sqlite3Utf8Trans1, READ_UTF8, and
    // WRITE_UTF16LE for what it writes), byte for byte: a lead byte takes
    // every continuation byte after it, a code below 0x80, a surrogate or
    // U+FFFE/U+FFFF so read becomes U+FFFD, a stray continuation byte is a
    // unit of its own.
    static constexpr unsigned char kLead[64] = {
        0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0a, 0x0b, 0x0c, 0x0d, 0x0e, 0x0f,
        0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1a, 0x1b, 0x1c, 0x1d, 0x1e, 0x1f,
        0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0a, 0x0b, 0x0c, 0x0d, 0x0e, 0x0f,
        0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x00, 0x01, 0x02, 0x03, 0x00, 0x01, 0x00, 0x00,
    };
    const auto* p = reinterpret_cast<const unsigned char*>(in);
    const auto* const end = p + n;
    char16_t* o = out;
    while (p != end) {
        std::uint32_t c = *p++;
        if (c < 0x80) {
            *o++ = static_cast<char16_t>(c);
            continue;
        }
        if (c >= 0xc0) {
            c = kLead[c - 0xc0];
            while (p != end && (*p & 0xc0) == 0x80)
                c = (c << 6) + (0x3f & *p++);
            if (c < 0x80 || (c & 0xFFFFF800) == 0xD800 || (c & 0xFFFFFFFE) == 0xFFFE)
                c = 0xFFFD;
        }
        if (c <= 0xFFFF) {
            *o++ = static_cast<char16_t>(c);
        } else {
            const auto lo1 = static_cast<std::uint8_t>(((c >> 10) & 0x003F) + (((c - 0x10000) >> 10) & 0x00C0));
            const auto hi1 = static_cast<std::uint8_t>(0x00D8 + (((c - 0x10000) >> 18) & 0x03));
            const auto lo2 = static_cast<std::uint8_t>(c & 0x00FF);
            const auto hi2 = static_cast<std::uint8_t>(0x00DC + ((c >> 8) & 0x03));
            *o++ = static_cast<char16_t>(lo1 | (hi1 << 8));
            *o++ = static_cast<char16_t>(lo2 | (hi2 << 8));
        }
    }
    return static_cast<std::size_t>(o - out);
}

} // namespace platform::db

namespace platform::db::sqlite {

void SqliteDriver::insertCopiedRows(const QString& table, const QStringList& columns, const CopiedRows& rows)
{
    // A text kept as its UTF-8 bytes is bound, in a UTF-16 file (every file
    // this program makes), as the UTF-16 the file stores, read from the
    // bytes as SQLite reads them: the units SQLite itself makes of the bytes
    // bound as UTF-8, without its conversion, which allocates a buffer for
    // every text of every row. A text that begins with U+FEFF or U+FFFE
    // goes behind a byte-order mark of its own, as bindValue binds it. The
    // row's texts stay in one buffer until its step. In a file of another
    // encoding the bytes are bound as they stand.
    const size_t n = std::min(rows.width, static_cast<size_t>(columns.size()));
    checksBackOn();   // (an insert of another's row source)
    bool utf16 = false;
    if (sqlite3_stmt* enc = nullptr; sqlite3_prepare_v2(db_, "PRAGMA main.encoding", -1, &enc, nullptr) == SQLITE_OK) {
        utf16 = sqlite3_step(enc) == SQLITE_ROW && sqlite3_column_type(enc, 0) == SQLITE_TEXT
                && std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(enc, 0))) == "UTF-16le";
        sqlite3_finalize(enc);
    } else {
        sqlite3_finalize(enc);
    }
    std::vector<char16_t> units;
    insertEachRow(table, columns, rows.rows, [&](sqlite3_stmt* st, size_t r) {
        if (!utf16) {
            for (size_t i = 0; i < n; ++i) {
                const size_t field = r * rows.width + i;
                if (const auto [offset, size] = rows.texts[field]; offset >= 0)
                    sqlite3_bind_text(st, static_cast<int>(i) + 1, rows.bytes.constData() + offset, static_cast<int>(size),
                                      SQLITE_STATIC);
                else
                    bindValue(st, static_cast<int>(i), rows.values[field], nullptr);
            }
            return;
        }
        size_t room = 1;
        for (size_t i = 0; i < n; ++i)
            if (const auto [offset, size] = rows.texts[r * rows.width + i]; offset >= 0)
                room += static_cast<size_t>(size) + 1;
        if (units.size() < room)
            units.resize(std::max(room, units.size() * 2));
        char16_t* at = units.data();
        for (size_t i = 0; i < n; ++i) {
            const size_t field = r * rows.width + i;
            if (const auto [offset, size] = rows.texts[field]; offset >= 0) {
                char16_t* const text = at;
                const size_t k = utf8AsStoredUtf16(rows.bytes.constData() + offset, static_cast<size_t>(size), text + 1);
                const bool marked = k > 0 && (text[1] == 0xFEFF || text[1] == 0xFFFE);
                if (marked)
                    text[0] = 0xFEFF;
                sqlite3_bind_text16(st, static_cast<int>(i) + 1, marked ? text : text + 1,
                                    static_cast<int>((k + (marked ? 1 : 0)) * 2), SQLITE_STATIC);
                at += k + 1;
            } else {
                bindValue(st, static_cast<int>(i), rows.values[field], nullptr);
            }
        }
    });
}

template <class T, class Ask>
T SqliteDriver::keptAnswer(KeptAnswers<T>& kept, const QString& key, Ask ask)
{
    const std::optional<long long> mainVersion = schemaVersion();
    const std::optional<long long> tempVersion = tempSchemaVersion();
    if (!mainVersion || !tempVersion)
        return ask();
    if (kept.mainVersion != *mainVersion || kept.tempVersion != *tempVersion) {
        kept.answers.clear();
        kept.mainVersion = *mainVersion;
        kept.tempVersion = *tempVersion;
    }
    if (const auto it = kept.answers.constFind(key); it != kept.answers.constEnd())
        return *it;
    T answer = ask();
    kept.answers.insert(key, answer);
    return answer;
}

bool SqliteDriver::rowsTakenOutByRowId(const QString& table)
{
    // The answer holds while neither schema changes: a caller writing
    // its rows in many batches asks once.
    return keptAnswer(rowIdUndo_, table, [&] { return askRowsTakenOutByRowId(table); });
}

bool SqliteDriver::askRowsTakenOutByRowId(const QString& table)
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

void SqliteDriver::takeOutRows(const QString& table, const std::vector<std::pair<sqlite3_int64, sqlite3_int64>>& runs)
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
        countedWidths_ = {};
    }
}

void SqliteDriver::setChecks(bool on)
{
    const int rc = sqlite3_exec(db_, on ? "PRAGMA ignore_check_constraints = OFF" : "PRAGMA ignore_check_constraints = ON",
                                nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        throw sqliteError(db_, rc, timeoutSeconds_);
    checksOff_ = !on;
}

std::vector<int> SqliteDriver::widthsCountedByLayer(const QString& table, const QStringList& columns)
{
    if (checksOff_)
        return {};
    // (set by a statement of the caller's as well: asked every time)
    const std::optional<long long> ignored = versionBy(checksIgnoredStatement_, "PRAGMA ignore_check_constraints");
    if (!ignored || *ignored != 0)
        return {};
    return keptAnswer(countedWidths_, table + QChar(0) + columns.join(QChar(0)),
                      [&] { return askWidthsCountedByLayer(table, columns); });
}

std::vector<int> SqliteDriver::askWidthsCountedByLayer(const QString& table, const QStringList& columns)
{
    static const QString sql = QStringLiteral(
        "SELECT (SELECT COUNT(*) FROM sqlite_temp_master WHERE name = ?1 COLLATE NOCASE OR (type = 'trigger' AND "
        "tbl_name = ?1 COLLATE NOCASE)) + (SELECT COUNT(*) FROM main.sqlite_master WHERE type = 'trigger' AND "
        "tbl_name = ?1 COLLATE NOCASE), (SELECT sql FROM main.sqlite_master WHERE type = 'table' AND name = ?1 "
        "COLLATE NOCASE)");
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare16_v2(db_, sql.utf16(), static_cast<int>(sql.size() * 2), &st, nullptr) != SQLITE_OK) {
        sqlite3_finalize(st);
        return {};
    }
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> guard(st, sqlite3_finalize);
    sqlite3_bind_text16(st, 1, table.utf16(), static_cast<int>(table.size() * 2), SQLITE_TRANSIENT);
    if (sqlite3_step(st) != SQLITE_ROW || sqlite3_column_int(st, 0) != 0 || sqlite3_column_type(st, 1) == SQLITE_NULL)
        return {};
    const QString create = QString::fromUtf16(static_cast<const char16_t*>(sqlite3_column_text16(st, 1)));
    guard.reset();
    // SQLite matches column names without regard to the case of ASCII letters.
    const auto folded = [](QString name) {
        for (QChar& c : name)
            if (c.unicode() < 0x80)
                c = c.toLower();
        return name;
    };
    // The width checks as createTable writes them, and no other check.
    const SqliteWidthChecks found = sqliteWidthChecks(create);
    if (found.widths.isEmpty() || !found.onlyThese)
        return {};
    QHash<QString, int> checked;
    for (auto it = found.widths.constBegin(); it != found.widths.constEnd(); ++it)
        checked.insert(folded(it.key()), it.value());
    std::vector<int> widths;
    widths.reserve(static_cast<size_t>(columns.size()));
    for (const QString& c : columns) {
        const QString name = folded(c);
        widths.push_back(checked.value(name, -1));
        checked.remove(name);
    }
    if (checked.isEmpty())
        return widths;
    // A column left out takes its default, which no one counted.
    static const QString defaults = QStringLiteral("SELECT name FROM pragma_table_info(?1, 'main') WHERE dflt_value IS NOT NULL");
    if (sqlite3_prepare16_v2(db_, defaults.utf16(), static_cast<int>(defaults.size() * 2), &st, nullptr) != SQLITE_OK) {
        sqlite3_finalize(st);
        return {};
    }
    guard.reset(st);
    sqlite3_bind_text16(st, 1, table.utf16(), static_cast<int>(table.size() * 2), SQLITE_TRANSIENT);
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW)
        if (checked.contains(folded(QString::fromUtf16(static_cast<const char16_t*>(sqlite3_column_text16(st, 0))))))
            return {};
    return rc == SQLITE_DONE ? widths : std::vector<int>();
}

} // namespace platform::db::sqlite
