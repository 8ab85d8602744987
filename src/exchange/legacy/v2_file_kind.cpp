/*
 * Tells a project from a master file by trying to read the tables each must have. A Jet file is
 * first copied to a temporary SQLite file, so that both formats go through the same table test;
 * other files must begin with the SQLite header.
 */
#include "exchange/legacy/v2_file_kind.h"


#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <sqlite3.h>

namespace legacy {

namespace {

constexpr char kSqliteHeader[] = "SQLite format 3";

// The kind of an SQLite file, opened read-only; every table the kind needs
// must be readable.
int v2KindOfSqlite(const QString& file)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite can hand back a handle even when opening fails, and closing null does nothing.
        sqlite3_close(db);
        return kV2OtherFile;
    }
    auto readable = [db](const char16_t* table) {
        const QString name = QString::fromUtf16(table);
        const QByteArray sql = (QStringLiteral("SELECT * FROM \"") + name + QStringLiteral("\" LIMIT 1")).toUtf8();
        sqlite3_stmt* st = nullptr;
        bool ok = sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) == SQLITE_OK && st != nullptr;
        if (ok) {
            const int step = sqlite3_step(st);
            // An empty table steps straight to SQLITE_DONE and still counts as readable.
            ok = step == SQLITE_ROW || step == SQLITE_DONE;
        }
        sqlite3_finalize(st);
        return ok;
    };
    int kind = kV2OtherFile;
    // Tested first, so a project that also holds master tables stays a project. All three tables
    // are needed here, but one is enough for a master.
    if (readable(u"バージョン") && readable(u"O_仕上拾Ｄ１") && readable(u"O_建具拾C1")) {
        kind = kV2ProjectFile;
    } else {
        for (const char16_t* t : {u"単位ﾏｽﾀｰ", u"用途ﾏｽﾀｰ", u"構造ﾏｽﾀｰ", u"科目設定", u"種目名称", u"部屋名称", u"材料名称",
                                  u"仕上ﾘｽﾄF下位"})
            if (readable(t)) {
                kind = kV2MasterFile;
                break;
            }
    }
    sqlite3_close(db);
    return kind;
}

} // namespace

int V2FileKind(const QString& file, const platform::jet::JetCopyRun& run)
{
    if (platform::jet::IsJetFile(file)) {
        QTemporaryDir dir;
        if (!dir.isValid())
            return kV2OtherFile;
        const QString copy = dir.filePath(QStringLiteral("kind.db"));
        platform::jet::CopyJetToSqlite(file, copy, run);
        return v2KindOfSqlite(copy);
    }
    QFile f(file);
    // sizeof counts the closing zero byte, which belongs to the 16-byte header; a shorter file
    // fails the comparison.
    if (!f.open(QIODevice::ReadOnly) || f.read(sizeof kSqliteHeader) != QByteArray(kSqliteHeader, sizeof kSqliteHeader))
        return kV2OtherFile;
    f.close();
    return v2KindOfSqlite(file);
}

QString NotV2ProjectText() { return QStringLiteral("この物件は Ver.2の物件データではありません。"); }

} // namespace legacy
