// A job flag the runner does not know is refused with its message and a
// failed outcome; the program goes on. The print copy of an older
// installation gains the fitting key its reports read. A work file replaced
// by a new one takes the journal a killed writer left beside it along, and
// so does one removed at the end of a command, whose bytes go on a thread.
// A file copied beside a writer tells when the copy only reads it.
#include "app/project_masters.h"
#include "app/schema/databases.h"
#include "app/workfile.h"
#include "platform/db/attach.h"
#include "platform/db/connection.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "worktransfer/jobs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace jobs_test {

TEST(TransferJobs, AnUnknownFlagIsRefusedWithItsMessage)
{
    auto ui = std::make_shared<platform::ScriptedMessages>();
    platform::Messages::install(ui);
    app::AppState s;
    for (int flag : {13, 1, 99}) {
        ui->clear();
        ui->answer(platform::mb::OK);
        EXPECT_EQ(worktransfer::Convert_Main(s, {}, {flag, {}}), worktransfer::JobOutcome::Failed);
        ASSERT_EQ(ui->calls().size(), 1u);
        EXPECT_EQ(ui->calls()[0].text, QStringLiteral("処理選択ﾌﾗｸﾞ(%1)は処理対象外です。").arg(flag));
    }
    platform::Messages::install(nullptr);
}

// C_建具拾 without キー１ gets the column with its rows kept; a copy that has
// it, and a copy that is not there, are left as they are. (A local file.)
TEST(TransferJobs, PrintCopyGainsTheFittingKeyOnce)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = QDir(dir.path()).filePath(QStringLiteral("WKQ80_印刷.Q80"));
    size_t columns = 0;
    {
        auto cs = app::JetSettings(file);
        cs.createIfMissing = true;
        auto c = platform::db::Connection::open(cs);
        // The table as an older installation wrote it: without キー１.
        platform::db::TableDef t = *schema::databaseLike(schema::kWorkFileTemplate, QString()).table(QStringLiteral("C_建具拾"));
        std::erase_if(t.columns, [](const auto& col) { return col.name == QStringLiteral("キー１"); });
        columns = t.columns.size();
        c->createTable(t);
        c->execute(QStringLiteral("INSERT INTO C_建具拾 (タイプ区分, 仕上区分ｺｰﾄﾞ, 建具記号, 階ｺｰﾄﾞ1, 内外指示, SEQNO) "
                                  "VALUES (0, 1, 'AW1', ' 1', '0', 3)"));
    }
    for (int pass = 0; pass < 2; ++pass) {
        worktransfer::CreateField_C1(file);
        auto c = platform::db::Connection::open(app::JetSettings(file));
        ASSERT_TRUE(c->columnExists(QStringLiteral("C_建具拾"), QStringLiteral("キー１")));
        EXPECT_EQ(c->tableColumns(QStringLiteral("C_建具拾")).size(), columns + 1);
        EXPECT_EQ(c->scalar(QStringLiteral("SELECT SEQNO FROM C_建具拾 WHERE キー１ IS NULL")).toInt(), 3);
    }
    const QString none = QDir(dir.path()).filePath(QStringLiteral("none.Q80"));
    worktransfer::CreateField_C1(none);
    EXPECT_FALSE(QFileInfo::exists(none));
}

// The work file of a calculation killed while it wrote keeps the rollback
// journal of its open transaction beside it. Job 2 then writes the work
// file anew: the journal goes with the old file, instead of being played
// into the new one by its first open (which would put the old file's pages
// into it).
TEST(TransferJobs, AWorkFileReplacedTakesTheJournalOfTheOldOneAlong)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString work = QDir(dir.path()).filePath(QStringLiteral("WKQ80_旧.Q80"));
    const QString fresh = QDir(dir.path()).filePath(QStringLiteral("new.Q80"));
    const auto exec = [](sqlite3* db, const char* sql) { ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql; };
    const auto fill = [&](const QString& file, const char* text) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(file).constData(), &db), SQLITE_OK);
        exec(db, "PRAGMA journal_mode = TRUNCATE");
        exec(db, "PRAGMA synchronous = OFF");
        exec(db, "CREATE TABLE t (x)");
        exec(db, QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
                                "INSERT INTO t SELECT '%1' || printf('%0400d', i) FROM n").arg(QLatin1String(text)).toUtf8().constData());
        if (file == work) {
            // A transaction that rewrites every page, its journal taken as a
            // killed writer leaves it.
            exec(db, "BEGIN");
            exec(db, "UPDATE t SET x = 'C' || x");
            ASSERT_TRUE(QFile::copy(file + QStringLiteral("-journal"), file + QStringLiteral(".held")));
            exec(db, "ROLLBACK");
        }
        sqlite3_close(db);
    };
    fill(work, "A");
    fill(fresh, "B");
    QFile::remove(work + QStringLiteral("-journal")); // emptied by the rollback
    ASSERT_TRUE(QFile::rename(work + QStringLiteral(".held"), work + QStringLiteral("-journal")));

    worktransfer::CopyWorkFile(fresh, work);
    EXPECT_FALSE(QFileInfo::exists(work + QStringLiteral("-journal")));
    auto c = platform::db::Connection::open(app::JetSettings(work));
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM t WHERE x LIKE 'B%'")).toInt(), 300);
    c.reset();
    EXPECT_EQ(platform::db::sqliteIntegrity(work), QStringLiteral("ok"));
}

// A work file removed beside (the end of 計算) leaves its name at once with
// its journal: the next file of the name is the new one whole. Until its bytes are deleted it lies
// under a work name of this process (which the clean-up at the next start
// removes if the process ends first); two removals in a row leave nothing,
// and a name without a file loses the journal left beside it.
TEST(TransferJobs, AWorkFileRemovedBesideLeavesItsNameAtOnce)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QDir folder(dir.path());
    const QString work = folder.filePath(QStringLiteral("WKQ80_旧.Q80"));
    const QString fresh = folder.filePath(QStringLiteral("new.Q80"));
    const auto fill = [](const QString& file, const QString& text) {
        auto cs = app::JetSettings(file);
        cs.createIfMissing = true;
        auto c = platform::db::Connection::open(cs);
        c->driver().exec(QStringLiteral("CREATE TABLE t (x)"));
        c->driver().exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
                                        "INSERT INTO t SELECT '%1' || printf('%0400d', i) FROM n")
                             .arg(text));
    };
    const auto others = [&] {
        QStringList out = folder.entryList(QDir::Files | QDir::Hidden | QDir::System);
        out.removeAll(QStringLiteral("new.Q80"));
        return out;
    };
    fill(fresh, QStringLiteral("B"));
    {
        const platform::db::HandleReuseScope reuse;
        fill(work, QStringLiteral("A")); // (its handle kept idle by the scope)
        QFile journal(work + QStringLiteral("-journal"));
        ASSERT_TRUE(journal.open(QIODevice::WriteOnly));
        journal.write(QByteArray(512, 'j'));
        journal.close();

        worktransfer::RemoveDatabaseFileBeside(work);
        EXPECT_FALSE(QFileInfo::exists(work));
        EXPECT_FALSE(QFileInfo::exists(work + QStringLiteral("-journal")));
        for (const QString& left : others()) {
            EXPECT_TRUE(platform::paths::isWorkFile(left)) << left.toStdString();
            EXPECT_EQ(platform::paths::ownerOf(left), platform::paths::ownOwner()) << left.toStdString();
        }
        ASSERT_TRUE(QFile::copy(fresh, work));
        auto c = platform::db::Connection::open(app::JetSettings(work));
        EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM t WHERE x LIKE 'B%'")).toInt(), 300);
        EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM t WHERE x LIKE 'A%'")).toInt(), 0);
        c.reset();
        EXPECT_EQ(platform::db::sqliteIntegrity(work), QStringLiteral("ok"));

        // The next removal, at once: it waits for the one before.
        worktransfer::RemoveDatabaseFileBeside(work);
        EXPECT_FALSE(QFileInfo::exists(work));
    }
    worktransfer::WaitForRemovals();
    EXPECT_EQ(others(), QStringList());

    QFile journal(work + QStringLiteral("-journal"));
    ASSERT_TRUE(journal.open(QIODevice::WriteOnly));
    journal.close();
    worktransfer::RemoveDatabaseFileBeside(work);
    worktransfer::WaitForRemovals();
    EXPECT_EQ(others(), QStringList());
}

// The copy of a file whose log holds rows (as job 0 copies the work file
// beside its moves) tells once, before it is in place, that it needs no
// more than a reader's lock: a writer that takes the file's write lock then
// and holds it, with a row not yet committed, does not keep the copy from
// being whole, of the rows committed before.
TEST(TransferJobs, AFileCopiedBesideAWriterTellsWhenItOnlyReads)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = QDir(dir.path()).filePath(QStringLiteral("WKQ80_写.Q80"));
    const QString copy = QDir(dir.path()).filePath(QStringLiteral("PRINT.Q80"));
    auto cs = app::JetSettings(file);
    cs.createIfMissing = true;
    auto logHolder = platform::db::Connection::open(cs); // keeps the rows in the log
    logHolder->driver().exec(QStringLiteral("CREATE TABLE t (x int)"));
    logHolder->driver().exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 500) "
                                      "INSERT INTO t SELECT i FROM n"));
    ASSERT_GT(QFileInfo(file + QStringLiteral("-wal")).size(), 0);
    auto writer = platform::db::Connection::open(app::JetSettings(file));
    int told = 0;
    platform::db::copySqliteFile(file, copy, [&] {
        ++told;
        EXPECT_FALSE(QFileInfo::exists(copy));
        writer->beginWriteTrans();
        writer->execute(QStringLiteral("INSERT INTO t VALUES (0)"));
    });
    EXPECT_EQ(told, 1);
    writer->rollbackTrans();
    auto c = platform::db::Connection::open(app::JetSettings(copy));
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM t")).toInt(), 500);
    c.reset();
    EXPECT_EQ(platform::db::sqliteIntegrity(copy), QStringLiteral("ok"));
    told = 0;
    EXPECT_THROW(platform::db::copySqliteFile(file + QStringLiteral(".none"), copy + QStringLiteral("2"), [&] { ++told; }),
                 platform::Error);
    EXPECT_EQ(told, 1);
}

} // namespace jobs_test
