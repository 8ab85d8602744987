// Every project file operation killed at every step its journal records: a
// child process runs the operation and SIGKILLs itself at step n, then the
// next start's recovery runs here. After each kill the project list shows
// each project once with a file that opens and passes the integrity check,
// each master of MST is attached from its file,
// the share is wholly as before or wholly as after the operation, nothing
// of the operation is left in the share, the data root or on the server
// (no database under an aside name), and the recovery was shown once.
#include "kill/kill_site.h"
#include "support/killed_queues.h"

#include "platform/messages.h"
#include "platform/paths.h"
#include "platform/test_data_root.h"
#include "projects/file_journal.h"
#include "projects/lha_service.h"
#include "app/firststart.h"
#include "app/schema/databases.h"
#include "app/workfile.h"
#include "app/schema/option_tables.h"
#include "exchange/archive.h"

#include <QDirIterator>
#include <QProcess>
#include <functional>
#include <set>

namespace file_journal_kill_test {

using killtest::Site;
using platform::db::Backend;

namespace {

class FileJournalKills : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        data_ = std::make_unique<TestDataRoot>();
        site_ = std::make_unique<Site>(backend(), tempPath() + QStringLiteral("/k"), prefix() + QStringLiteral("k"), true);
        platform::Messages::install(messages_);
    }
    void TearDown() override
    {
        platform::Messages::install(nullptr);
        testsupport::releaseKilledQueues(tempPath());
        site_.reset();
        data_.reset();
        DbTest::TearDown();
    }

    struct ChildRun {
        bool killed = false;
        QString output;
    };
    ChildRun runChild(const QString& op, int n, const QStringList& extra)
    {
        QProcess p;
        p.setProgram(QStringLiteral(TEV_KILL_CHILD_EXE));
        p.setArguments(QStringList{backend() == Backend::Postgres ? QStringLiteral("pg") : QStringLiteral("sqlite"), site_->dir,
                                   site_->prefix, op, QString::number(n)}
                       + extra);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start();
        EXPECT_TRUE(p.waitForFinished(60000)) << op.toStdString() << " " << n;
        return {p.exitStatus() == QProcess::CrashExit, QString::fromUtf8(p.readAll())};
    }

    // What the project list, the masters and the trash hold: "name|folder|job"
    // of each register row (its file opening), "master:<name>|<job>" of each
    // data file of MST (job "not attached" unless its record of `ｱﾀｯﾁDB`
    // names that file as a master), "trash:<name>" of each trashed file.
    QStringList state()
    {
        QStringList out;
        auto rs = site_->sys->query(QStringLiteral("SELECT 物件名, 物件フォルダ FROM DATATBL ORDER BY 物件名"));
        std::vector<std::pair<QString, QString>> rows;
        for (; !rs->eof(); rs->moveNext())
            rows.emplace_back(rs->value(0).toText().trimmed(), rs->value(1).toText());
        rs.reset();
        for (const auto& [name, folder] : rows)
            out << name + QLatin1Char('|') + folder + QLatin1Char('|') + site_->jobName(name);
        for (const QFileInfo& fi : QDir(site_->qz(QStringLiteral("MST"))).entryInfoList({QStringLiteral("*.MDF")}, QDir::Files)) {
            const QString db = fi.completeBaseName();
            const QString name = db.mid(projects::kProjectPrefix.size());
            const auto file = projects::attachedFile(site_->st, db);
            const QString kind =
                site_->sys->scalar(QStringLiteral("SELECT ﾌｫﾙﾀﾞ区分 FROM ｱﾀｯﾁDB WHERE ﾃﾞｰﾀﾍﾞｰｽ名 = ?"), {db}).toText().trimmed();
            const bool listed = file && QDir::cleanPath(*file) == QDir::cleanPath(fi.filePath()) && kind == projects::kKindMst;
            out << QStringLiteral("master:") + name + QLatin1Char('|') + (listed ? site_->jobName(name) : QStringLiteral("not attached"));
        }
        for (const QFileInfo& fi : QDir(site_->qz(QStringLiteral("TRASH"))).entryInfoList({QStringLiteral("*.MDF")}, QDir::Files))
            out << QStringLiteral("trash:") + fi.completeBaseName().mid(4);
        return out;
    }

    // The invariants every instant after the recovery must meet.
    void expectConsistent()
    {
        auto& s = site_->st;
        std::set<QString> names;
        auto rs = site_->sys->query(QStringLiteral("SELECT 物件名, 物件フォルダ FROM DATATBL"));
        std::vector<std::pair<QString, QString>> rows;
        for (; !rs->eof(); rs->moveNext())
            rows.emplace_back(rs->value(0).toText().trimmed(), rs->value(1).toText());
        rs.reset();
        std::set<QString> registeredFiles;
        for (const auto& [name, folder] : rows) {
            EXPECT_TRUE(names.insert(name).second) << "listed twice: " << name.toStdString();
            const QString db = projects::kProjectPrefix + name;
            const auto file = projects::attachedFile(s, db);
            ASSERT_TRUE(file.has_value()) << "listed without an attached file: " << name.toStdString();
            EXPECT_EQ(QFileInfo(*file).absolutePath() + QLatin1Char('/'), projects::shareFolder(s, folder)) << name.toStdString();
            EXPECT_FALSE(site_->jobName(name).isEmpty()) << "its file does not open: " << name.toStdString();
            if (backend() == Backend::Sqlite) {
                EXPECT_EQ(platform::db::sqliteIntegrity(*file), QStringLiteral("ok")) << name.toStdString();
            } else {
                EXPECT_TRUE(platform::db::readStub(*file).has_value()) << name.toStdString();
            }
            registeredFiles.insert(QDir::cleanPath(*file));
        }
        // Every data file in the project tree is a listed project.
        QDirIterator it(site_->qz(QStringLiteral("DATA")), {QStringLiteral("*.MDF")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString f = QDir::cleanPath(it.next());
            EXPECT_TRUE(registeredFiles.count(f)) << "a data file the list does not show: " << f.toStdString();
        }
        // The record of attached databases names files that hold them.
        for (const QString& db : site_->attachedNames()) {
            const auto file = projects::attachedFile(s, db);
            ASSERT_TRUE(file.has_value());
            EXPECT_TRUE(platform::db::isAttached(projects::settingsFor(s, db, *file), *file)) << db.toStdString();
            if (backend() == Backend::Postgres) {
                EXPECT_TRUE(platform::db::readStub(*file).has_value()) << db.toStdString();
            }
        }
        if (backend() == Backend::Postgres) {
            const QStringList attached = site_->attachedNames();
            for (const QString& db : Site::databaseNames()) {
                EXPECT_EQ(platform::db::databaseExists(site_->settings(db)), attached.contains(db))
                    << "a schema without its record or a record without its schema: " << db.toStdString();
            }
        }
        // No database set aside on the server by an operation is left there.
        if (backend() == Backend::Postgres) {
            const QStringList left = asideDatabases();
            EXPECT_TRUE(left.isEmpty()) << "set aside and left: " << left.join(QLatin1Char(' ')).toStdString();
        }
        expectNothingLeft();
    }
    // Nothing of ours is left behind: no work file or folder, no journal
    // record, no database journal.
    void expectNothingLeft()
    {
        for (const QString& root : {site_->share + QStringLiteral("/TEV8SVQZ"), platform::paths::workstationPath()}) {
            QDirIterator w(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
            while (w.hasNext()) {
                const QFileInfo fi = w.nextFileInfo();
                EXPECT_FALSE(platform::paths::isWorkFile(fi.fileName()) || fi.suffix() == QLatin1String("jnl")
                             || fi.fileName().endsWith(QLatin1String("-journal")))
                    << "left behind: " << fi.filePath().toStdString();
            }
        }
    }
    // What the program does with the share and its own folders at a start:
    // the recovery of what the journal holds, then the sweep of the share
    // and of the workstation's folders.
    void nextStart()
    {
        projects::RecoverFileOperations(site_->st);
        StartMain::PrepareShare(site_->share, false);
        StartMain::SweepWorkstation();
    }

    // The server's databases of this site under an aside name (a '~' in it:
    // no name of the system has one), whether listed in `ｱﾀｯﾁDB` or not.
    QStringList asideDatabases() { return testsupport::serverDatabaseNames(*site_->sys, site_->prefix, QStringLiteral("~")); }

    // Runs `op` killed at each step in turn, from a fresh share made by
    // `setup` each time; after each kill the recovery and the checks. The
    // share ends as `before` or as `after`.
    void killEveryStep(const QString& op, const std::function<void()>& setup, const QStringList& before, const QStringList& after,
                       const QStringList& extra = {})
    {
        int kills = 0;
        for (int n = 1; n <= 60; ++n) {
            SCOPED_TRACE(QStringLiteral("%1 killed at step %2").arg(op).arg(n).toStdString());
            testsupport::releaseKilledQueues(tempPath()); // (the files the last child had open go now)
            site_->reset();
            setup();
            ASSERT_EQ(state(), before);
            const ChildRun run = runChild(op, n, extra);
            messages_->clear();
            if (!run.killed) {
                EXPECT_TRUE(run.output.contains(QStringLiteral("done"))) << run.output.toStdString();
                EXPECT_EQ(state(), after);
                EXPECT_TRUE(projects::RecoverFileOperations(site_->st).isEmpty()) << "a whole run leaves no record";
                expectConsistent();
                break;
            }
            ++kills;
            const QStringList shown = projects::RecoverFileOperations(site_->st);
            EXPECT_EQ(messages_->calls().size(), 1u) << run.output.toStdString();
            if (!messages_->calls().empty()) {
                EXPECT_TRUE(messages_->calls()[0].text.startsWith(QStringLiteral("前回中断された処理を")))
                    << messages_->calls()[0].text.toStdString();
            }
            for (const QString& t : shown)
                EXPECT_FALSE(t.contains(QStringLiteral("戻せませんでした"))) << t.toStdString();
            const QStringList now = state();
            EXPECT_TRUE(now == before || now == after)
                << run.output.toStdString() << " -> " << now.join(QLatin1Char(' ')).toStdString();
            expectConsistent();
            messages_->clear();
            EXPECT_TRUE(projects::RecoverFileOperations(site_->st).isEmpty()) << "shown once";
            EXPECT_TRUE(messages_->calls().empty());
        }
        EXPECT_GT(kills, 1) << "the operation was stopped at its steps";
    }

    static QString folderOf(const char* sub) { return QStringLiteral("TEV8SVQZ\\QZ\\DATA\\") + QString::fromUtf8(sub); }
    static QString row(const char* name, const char* job, const char* sub = "")
    {
        return QString::fromUtf8(name) + QLatin1Char('|') + folderOf(sub) + QLatin1Char('|') + QString::fromUtf8(job);
    }

    // A one-piece archive of a project file whose job name is `job`; with
    // `ending` ".101", of a master file.
    QString archiveOf(const QString& name, const QString& job, const QString& ending = QStringLiteral(".001"))
    {
        const QString scratch = tempPath() + QStringLiteral("/scratch-") + name + QLatin1Char('/');
        const QString fdd = tempPath() + QStringLiteral("/fdd-") + name + QLatin1Char('/');
        QDir(scratch).removeRecursively();
        QDir().mkpath(scratch);
        QDir().mkpath(fdd);
        const QString file = site_->makeFile(name, job, scratch);
        EXPECT_FALSE(Module1::LzhCompress(nullptr, QStringLiteral("a -r"), file, scratch));
        const QString piece = fdd + projects::kProjectPrefix + name + ending;
        QFile::remove(piece);
        EXPECT_TRUE(QFile::copy(scratch + projects::kProjectPrefix + name + QStringLiteral(".lzh"), piece));
        return piece;
    }

    std::unique_ptr<TestDataRoot> data_;
    std::unique_ptr<Site> site_;
    std::shared_ptr<platform::ScriptedMessages> messages_ = std::make_shared<platform::ScriptedMessages>();
};

TEST_P(FileJournalKills, CopyAndCopyOverAProjectThatIsThere)
{
    auto one = [&] { site_->makeProject(QStringLiteral("元"), QStringLiteral("元")); };
    killEveryStep(QStringLiteral("copy"), one, {row("元", "元")}, {row("元", "元"), row("複", "元")});
    auto two = [&] {
        one();
        site_->makeProject(QStringLiteral("複"), QStringLiteral("複"));
    };
    killEveryStep(QStringLiteral("overwrite"), two, {row("元", "元"), row("複", "複")}, {row("元", "元"), row("複", "元")});
}

TEST_P(FileJournalKills, RenameAndMove)
{
    auto one = [&] { site_->makeProject(QStringLiteral("元"), QStringLiteral("元")); };
    killEveryStep(QStringLiteral("rename"), one, {row("元", "元")}, {row("新", "元")});
    killEveryStep(QStringLiteral("move"), one, {row("元", "元")}, {row("元", "元", "sub\\")});
}

TEST_P(FileJournalKills, TrashDeleteAndRestore)
{
    auto one = [&] { site_->makeProject(QStringLiteral("元"), QStringLiteral("元")); };
    killEveryStep(QStringLiteral("trash"), one, {row("元", "元")}, {QStringLiteral("trash:元")});
    killEveryStep(QStringLiteral("delete"), one, {row("元", "元")}, {});
    auto trashed = [&] { site_->makeFile(QStringLiteral("元"), QStringLiteral("元"), site_->qz(QStringLiteral("TRASH"))); };
    killEveryStep(QStringLiteral("restore"), trashed, {QStringLiteral("trash:元")}, {row("元", "元")});
}

TEST_P(FileJournalKills, ArchiveReadIntoANewNameAndOverAProjectOrMasterThatIsThere)
{
    auto one = [&] { site_->makeProject(QStringLiteral("元"), QStringLiteral("元")); };
    const QString fresh = archiveOf(QStringLiteral("読"), QStringLiteral("読"));
    killEveryStep(QStringLiteral("read"), one, {row("元", "元")}, {row("元", "元"), row("読", "読")}, {fresh});
    const QString over = archiveOf(QStringLiteral("元"), QStringLiteral("新しい"));
    killEveryStep(QStringLiteral("readover"), one, {row("元", "元")}, {row("元", "新しい")}, {over});
    // A master read over the master of MST: the project beside it untouched.
    auto withMaster = [&] {
        one();
        site_->makeMaster(QStringLiteral("単位ﾏｽﾀｰ"), QStringLiteral("旧"));
    };
    const QString master = archiveOf(QStringLiteral("単位ﾏｽﾀｰ"), QStringLiteral("新しい"), QStringLiteral(".101"));
    killEveryStep(QStringLiteral("readmaster"), withMaster, {row("元", "元"), QStringLiteral("master:単位ﾏｽﾀｰ|旧")},
                  {row("元", "元"), QStringLiteral("master:単位ﾏｽﾀｰ|新しい")}, {master});
}

TEST_P(FileJournalKills, ArchiveSave)
{
    auto one = [&] { site_->makeProject(QStringLiteral("元"), QStringLiteral("元")); };
    const QString dest = tempPath() + QStringLiteral("/saved/");
    auto fresh = [&] {
        QDir(dest).removeRecursively();
        QDir().mkpath(dest);
        one();
    };
    killEveryStep(QStringLiteral("save"), fresh, {row("元", "元")}, {row("元", "元")}, {dest});
}

TEST_P(FileJournalKills, StandardArchiveReadIntoANewProject)
{
    // The Ver.7.0 archive of a project whose job name is 標準.
    const QString scratch = tempPath() + QStringLiteral("/stdcsv/");
    QDir().mkpath(scratch);
    QString archive;
    {
        platform::db::ConnectionSettings cs;
        cs.backend = Backend::Sqlite;
        cs.database = QStringLiteral("Q80_読");
        cs.file = scratch + QStringLiteral("Q80_読.MDF");
        platform::db::createDatabase(cs);
        auto c = platform::db::Connection::open(cs);
        schema::createDatabase(*c, schema::databaseLike(schema::kProjectTemplate, cs.database));
        c->execute(QStringLiteral("UPDATE O_共通概要A11 SET 工事名称 = '標準'"));
        if (c->scalar(QStringLiteral("SELECT COUNT(*) FROM O_共通概要A11")).toInt() == 0)
            c->execute(QStringLiteral("INSERT INTO O_共通概要A11 (区分, 連番, 枝番, 工事名称) VALUES ('A1', 1, 0, '標準')"));
        const QString written = exchange::WriteProjectArchive(*c, cs.database, scratch);
        archive = scratch + QStringLiteral("Q70_読.Q50");
        ASSERT_TRUE(QFile::rename(written, archive));
    }
    for (const auto& t : schema::basicInfoOptionTables())
        if (!site_->sys->tableExists(t.name))
            site_->sys->createTable(t);
    auto one = [&] { site_->makeProject(QStringLiteral("元"), QStringLiteral("元")); };
    killEveryStep(QStringLiteral("stdcsvin"), one, {row("元", "元")}, {row("元", "元"), row("読", "標準")}, {archive});
}

// A process killed while it writes a journal record (the record whole
// under its work name, not yet in place), or while the export writes its
// work file beside its output, or after a commit with a rollback journal
// left zeroed beside a project file: the next start removes every file of
// it, and what it had done is recovered as for any other kill.
TEST_P(FileJournalKills, NothingIsLeftAtTheNextStartByAHalfWrittenRecordAnExportOrASpentJournal)
{
    auto one = [&] { site_->makeProject(QStringLiteral("元"), QStringLiteral("元")); };
    const QString temp = platform::paths::journalFolder(site_->share);
    const QStringList before{row("元", "元")}, after{row("元", "元"), row("複", "元")};
    // The first record half written (nothing done yet), and the second
    // beside the record it moves on.
    int halfWritten = 0;
    for (int n = 1; n <= 2; ++n) {
        SCOPED_TRACE(n);
        site_->reset();
        one();
        const ChildRun run = runChild(QStringLiteral("copy@record"), n, {});
        ASSERT_TRUE(run.killed) << run.output.toStdString();
        const QStringList parts = QDir(temp).entryList({QStringLiteral("*.jnl.part~*")}, QDir::Files | QDir::Hidden);
        halfWritten += static_cast<int>(parts.size());
        messages_->clear();
        nextStart();
        const QStringList now = state();
        EXPECT_TRUE(now == before || (n > 1 && now == after)) << now.join(QLatin1Char(' ')).toStdString();
        expectConsistent();
    }
    EXPECT_EQ(halfWritten, 2) << "each kill left its record half written";

    // The export killed at its first write into the default output folder.
    const QString output = platform::paths::workstationPath(QStringLiteral("見積出力.txt"));
    QDir().mkpath(platform::paths::workstationPath());
    const ChildRun run = runChild(QStringLiteral("export"), 0, {output});
    ASSERT_TRUE(run.killed) << run.output.toStdString();
    ASSERT_EQ(QDir(platform::paths::workstationPath()).entryList({QStringLiteral(".見積出力.txt.export~*")}, QDir::Files | QDir::Hidden).size(), 1);
    // A zeroed and an empty journal beside a project file and a work file of the calculation.
    const QString project = projects::dataFileOf(site_->st, QStringLiteral("Q80_元"), projects::kKindProject);
    const QString work = platform::paths::workstationPath(QStringLiteral("QZ/TEMP/WKQ80_元.Q80"));
    QDir().mkpath(QFileInfo(work).absolutePath());
    {
        auto cs = app::JetSettings(work);
        cs.createIfMissing = true;
        platform::db::Connection::open(cs)->driver().exec(QStringLiteral("CREATE TABLE t (a INTEGER)"));
    }
    for (const auto& [file, bytes] : {std::pair{project, QByteArray(512, '\0')}, std::pair{work, QByteArray()}}) {
        QFile j(file + QStringLiteral("-journal"));
        ASSERT_TRUE(j.open(QIODevice::WriteOnly));
        j.write(bytes);
    }
    // One held by a connection stays while it is held.
    {
        auto held = platform::db::Connection::open(app::JetSettings(work));
        held->scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master"));
        nextStart();
        EXPECT_TRUE(QFileInfo::exists(work + QStringLiteral("-journal")));
        EXPECT_FALSE(QFileInfo::exists(project + QStringLiteral("-journal")));
    }
    nextStart();
    expectNothingLeft();
    EXPECT_FALSE(QFileInfo::exists(output));
    EXPECT_EQ(platform::db::sqliteIntegrity(work), QStringLiteral("ok"));
}

TEV_DB_TEST_SUITE(FileJournalKills);

} // namespace

} // namespace file_journal_kill_test
