#pragma once
// Fuzz inputs through the Jet reader and the Ver.2 kind check, shared by the
// fuzz targets (fuzz/jetcopy_fuzz.cpp, fuzz/v2_kind_fuzz.cpp) and the test
// that replays their seeds. The bytes are a file chosen as a version-2 file.
//
// Jet copy: either a copy that SQLite reads whole (quick_check "ok") or the
// one refusal "旧バージョンのファイルを読めません。" with no copy left; a file
// without the Jet header is always refused.
// Kind check: 0, 1 or 2, or (only for a file with the Jet header) that same
// refusal.
#include "exchange/legacy/v2_file_kind.h"
#include "platform/error.h"
#include "platform/jet/jet_file.h"
#include "platform/jet/jet_header.h"

#include <QDir>
#include <QFile>
#include <cstddef>
#include <cstdint>
#include <sqlite3.h>

namespace legacy_fuzz {

inline QString writeInput(const QString& root, const std::uint8_t* data, std::size_t size)
{
    QDir(root).removeRecursively();
    QDir().mkpath(root);
    const QString file = root + QStringLiteral("/input.QD2");
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    f.write(reinterpret_cast<const char*>(data), qint64(size));
    return file;
}

inline bool sqliteWhole(const QString& file)
{
    sqlite3* db = nullptr;
    bool ok = sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK;
    sqlite3_stmt* st = nullptr;
    ok = ok && sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &st, nullptr) == SQLITE_OK &&
         sqlite3_step(st) == SQLITE_ROW &&
         QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) == "ok";
    sqlite3_finalize(st);
    sqlite3_close(db);
    return ok;
}

// nullptr when every check held, else what failed.
inline const char* runJetCopy(const QString& root, const std::uint8_t* data, std::size_t size)
{
    const QString file = writeInput(root, data, size);
    if (file.isEmpty())
        return "input not written";
    const QString out = root + QStringLiteral("/copy.db");
    platform::jet::JetCopyRun run;
    run.timeLimitMs = 15000;
    try {
        platform::jet::CopyJetToSqlite(file, out, run);
    } catch (const platform::Error& e) {
        if (e.description() != platform::jet::UnreadableText(file))
            return "another refusal";
        return QFile::exists(out) ? "a refused copy was left" : nullptr;
    }
    if (!platform::jet::HasJetHeader(data, size))
        return "a file without the Jet header was copied";
    return sqliteWhole(out) ? nullptr : "the copy is not whole";
}

inline const char* runKind(const QString& root, const std::uint8_t* data, std::size_t size)
{
    const QString file = writeInput(root, data, size);
    if (file.isEmpty())
        return "input not written";
    try {
        const int kind = legacy::V2FileKind(file);
        return kind >= 0 && kind <= 2 ? nullptr : "a kind out of range";
    } catch (const platform::Error& e) {
        if (!platform::jet::HasJetHeader(data, size))
            return "a file without the Jet header refused as unreadable";
        return e.description() == platform::jet::UnreadableText(file) ? nullptr : "another refusal";
    }
}

} // namespace legacy_fuzz
