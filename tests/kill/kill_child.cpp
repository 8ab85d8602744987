// The process the kill tests stop: it runs one file operation (or one
// calculation) on the databases and share a test made, and kills itself
// with SIGKILL at the step the test names, as a power cut or a killed
// program would stop it there. A file operation stops at the n-th step its
// journal records (projects/file_journal.h); a calculation at the n-th
// commit of its work file (the commit frame about to be written, so that
// commit is lost; with a rollback journal, the commit half written into the
// file, or wholly before the journal ends it). Before it dies it prints "at <operation> <step>"; a run
// that gets through prints "done".
//
//   kill_child <sqlite|pg> <test folder> <name prefix> <operation> <n> [argument]
//
// Operations: copy, overwrite (copy over a project that is there), rename,
// move, trash, delete, restore, read (argument: the archive's first piece),
// readover (the same over the project that is there), readmaster (argument:
// a master archive's first piece "Q80_<master>.101"; read over the master
// of MST that is there), save (argument: the
// folder the pieces go to), calc (arguments: project database, work file,
// calculation copy), import (arguments: project database, share folder;
// transfer job 0 from the local work file of $TEV_DATA_ROOT, stopped at
// the n-th read of that file or, after them, write into the project's file
// by the copy of its log), buisum (argument: project database; the by-part
// summary editor's save of every column renamed and column 1 re-coded to
// finish 7, stopped at its n-th write step, or just after its commit when n
// is past the steps), buisumrooms (argument: project database; the room
// dialog of the by-part editor closed after room 1's 最大寸法Ｘ typed as
// 6.00 and room 1 copied as room 102, stopped at its n-th write step, or
// after its commit when n is past the steps), stdcsvin (argument: a Ver.7.0 project archive
// "Q70_<name>.Q50"; the standard exchange archive read into a new project),
// export (argument: the output file; the standard text file of a one-line
// statement, stopped at its first write). A file operation named
// "<operation>@record" stops instead at the n-th journal record it writes,
// the record whole under its work name and not yet in place.
#include "kill/kill_site.h"

#include "app/project_masters.h"
#include "app/schema/databases.h"
#include "app/workfile.h"
#include "calc/run/calc_run.h"
#include "exchange/archive.h"
#include "export/text_file.h"
#include "platform/messages.h"
#include "projects/compressed_read.h"
#include "projects/compressed_save.h"
#include "projects/copy_rename.h"
#include "projects/file_journal.h"
#include "projects/move_project.h"
#include "projects/trash.h"
#include "calc/buisum/buisum_cell_engine.h"
#include "summaries/by_part_editor/buisum_editor.h"
#include "summaries/by_part_editor/room_dialog.h"
#include "takeoff/roomlist/room_locks.h"
#include "support/failing_vfs.h"
#include "worktransfer/jobs.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <csignal>
#include <cstring>
#include <iostream>
#include <string>

namespace {

int killAt = 0;
std::atomic<int> reached{0};
QByteArray workWal;
bool killInRecord = false; // "<operation>@record"

[[noreturn]] void die(const QString& where)
{
    std::cout << "at " << where.toStdString() << std::endl;
    std::raise(SIGKILL);
    std::abort();
}

void atStep(const QString& operation, int phase)
{
    if ((phase == projects::kRecordHalfWritten) != killInRecord)
        return;
    if (++reached == killAt)
        die(operation + QLatin1Char(' ') + QString::number(phase));
}

// The work file written with its rollback journal: the pages a commit
// changes go into the journal first, then the commit writes the file in
// place and ends by emptying the journal.
QByteArray workDb, workJournal;
bool journalOpen = false;
int pagesInPlace = 0;

// A frame header of the work file's log whose commit field is set: the
// write that makes a transaction durable; with the journal, the second and
// the sixteenth page a commit writes into the file in place (the file part
// old, part new).
void atWrite(const char* path, const void* data, int amount, sqlite3_int64 offset)
{
    if (path && !workJournal.isEmpty() && std::strcmp(path, workJournal.constData()) == 0) {
        journalOpen = true;
        pagesInPlace = 0;
        return;
    }
    if (path && journalOpen && std::strcmp(path, workDb.constData()) == 0) {
        if ((++pagesInPlace == 2 || pagesInPlace == 16) && ++reached == killAt)
            die(QStringLiteral("page in place ") + QString::number(reached.load()));
        return;
    }
    if (!path || amount != 24 || offset < 32 || workWal.isEmpty() || std::strcmp(path, workWal.constData()) != 0)
        return;
    const auto* b = static_cast<const unsigned char*>(data);
    const quint32 commitSize = (quint32(b[4]) << 24) | (quint32(b[5]) << 16) | (quint32(b[6]) << 8) | quint32(b[7]);
    if (commitSize != 0 && ++reached == killAt)
        die(QStringLiteral("commit ") + QString::number(reached.load()));
}

// The work file's journal emptied: every page of the commit is in the
// file, and the commit is not yet made.
void atTruncate(const char* path, sqlite3_int64 size)
{
    if (!path || size != 0 || !journalOpen || std::strcmp(path, workJournal.constData()) != 0)
        return;
    journalOpen = false;
    if (++reached == killAt)
        die(QStringLiteral("journal end ") + QString::number(reached.load()));
}

// A read of the work file job 0 moves the results from.
QByteArray readWatched;
void atRead(const char* path, int, sqlite3_int64)
{
    if (path && !readWatched.isEmpty() && std::strcmp(path, readWatched.constData()) == 0 && ++reached == killAt)
        die(QStringLiteral("read ") + QString::number(reached.load()));
}

// A write into the project's file itself (not its log): the copy of the
// log job 0's commit left, after the job, on a thread beside the caller.
QByteArray projectFile;
void atProjectWrite(const char* path, const void*, int, sqlite3_int64)
{
    if (path && !projectFile.isEmpty() && std::strcmp(path, projectFile.constData()) == 0 && ++reached == killAt)
        die(QStringLiteral("log copy ") + QString::number(reached.load()));
}

// The export's file, which dies once its first bytes are in the work file.
struct KilledAtFirstWrite : QFile {
    using QFile::QFile;
    qint64 writeData(const char* data, qint64 len) override
    {
        QFile::writeData(data, len);
        QFile::flush();
        die(QStringLiteral("export write"));
    }
};
struct KillingFiles : modOutTrv::OutputFiles {
    std::unique_ptr<QFileDevice> create(const QString& path) override { return std::make_unique<KilledAtFirstWrite>(path); }
};

// A statement of one line written as the Ver.3 text file at `output`.
int exportOneLine(const QString& folder, const QString& output)
{
    auto cs = app::JetSettings(folder + QStringLiteral("/export-work.ud2"));
    cs.createIfMissing = true;
    modOutTrv::TrvRunState st;
    st.cnWork = platform::db::Connection::open(cs);
    schema::createDatabase(*st.cnWork, schema::systemDatabase(schema::kEstimateExportWork)->def);
    modOutTrv::MeisaiRow r;
    r.kaisou1 = 1;
    r.pos[0] = 1;
    r.kaisou2 = 1;
    r.order = 1;
    r.dataKind = QStringLiteral("M");
    r.buiName = QStringLiteral("床");
    r.q[0].suryo = modOutTrv::Currency::fromDouble(1);
    st.meisai.add(r);
    st.meisai.store(*st.cnWork);
    KillingFiles files;
    const auto w = modOutTrv::TxtFile_Write(st, output, 3, &files);
    std::cout << (w.outcome == modOutTrv::WriteOutcome::Written ? "done" : "failed") << std::endl;
    return 0;
}

struct QuietProgress : calc::RunProgress {
    void caption(const QString&) override {}
    void step(const QString&) override {}
    void bar(int, int) override {}
    bool stopRequested() override { return false; }
};

namespace bpe = summaries::by_part_editor;

struct KillNames : bpe::EditorNames {
    QString partName(const QString&) const override { return {}; }
    QString unitName(const QString&) const override { return {}; }
    QString className(int) const override { return {}; }
};
struct KillAtSaveStep : bpe::WriteProbe {
    void step(const char* name) override { atStep(QStringLiteral("buisum ") + QString::fromUtf8(name), 0); }
};
struct KillAfterCommit : bpe::AfterCommit {
    void committed() override { die(QStringLiteral("buisum committed")); }
};

int saveByPart(platform::db::Connection& project)
{
    KillNames names;
    bpe::Editor e(project, names, bpe::EditorSettings{});
    KillAtSaveStep probe;
    KillAfterCommit after;
    e.init();
    e.Buf_SS(0);
    for (int c = 1; c <= e.columnCount(); ++c)
        e.setCell(c, 6, QStringLiteral("ビニル床タイル %1").arg(c));
    if (auto r = e.setCell(1, bpe::row::Finish, QStringLiteral("7"))) {
        std::cout << "refused " << r->message.toStdString() << std::endl;
        return 1;
    }
    e.setProbe(&probe);
    e.setAfterCommit(&after);
    if (auto r = e.BuiSum_Save(summaries::by_part_editor::SaveMode::MarkedColumns)) {
        std::cout << "failed " << r->message.toStdString() << std::endl;
        return 1;
    }
    std::cout << "done" << std::endl;
    return 0;
}

int saveRooms(platform::db::Connection& project)
{
    KillAtSaveStep probe;
    calc::BuiSumCellEngine engine;
    bpe::HeyaDialog d(project, QStringLiteral("田中"), 0, 0, 11);
    d.Heya_Load();
    d.setText(0, bpe::s4::X, QStringLiteral("6"));
    d.copyRows({0});
    d.pasteRows(d.rowCount());
    d.setText(d.rowCount() - 1, bpe::s4::RoomNo, QStringLiteral("102"));
    if (auto r = d.save(engine, &probe)) {
        std::cout << "failed " << r->message.toStdString() << std::endl;
        return 1;
    }
    die(QStringLiteral("buisum committed"));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 6) {
        std::cerr << "usage: kill_child <sqlite|pg> <folder> <prefix> <operation> <n> [argument...]\n";
        return 2;
    }
    const platform::db::Backend backend =
        args[1] == QLatin1String("pg") ? platform::db::Backend::Postgres : platform::db::Backend::Sqlite;
    QString op = args[4];
    if (op.endsWith(QLatin1String("@record"))) {
        killInRecord = true;
        op.chop(7);
    }
    killAt = args[5].toInt();
    // Every question is answered Yes (replace what is there).
    auto messages = std::make_shared<platform::ScriptedMessages>();
    for (int i = 0; i < 20; ++i)
        messages->answer(platform::mb::Yes);
    platform::Messages::install(messages);

    try {
        if (op == QLatin1String("calc")) {
            testsupport::FailingVfs vfs;
            const QString work = args.value(7);
            workWal = QFile::encodeName(work + QStringLiteral("-wal"));
            workDb = QFile::encodeName(work);
            workJournal = QFile::encodeName(work + QStringLiteral("-journal"));
            vfs.observeWrites(&atWrite);
            vfs.observeTruncates(&atTruncate);
            auto project = platform::db::Connection::open(
                testsupport::settingsForDatabase(backend, args[2], args[3], args.value(6)));
            calc::RunSettings s;
            s.workFile = work;
            s.copyFile = args.value(8);
            QuietProgress progress;
            calc::CalcRun run(*project, s, {}, progress);
            const int result = run.CheckCalc_Main(calc::CalcChecks::Run);
            std::cout << "done " << result << std::endl;
            return 0;
        }

        if (op == QLatin1String("import")) {
            testsupport::FailingVfs vfs;
            const QString database = args.value(6);
            readWatched = QFile::encodeName(worktransfer::LocalWorkFile(database));
            vfs.observeReads(&atRead);
            auto project = platform::db::Connection::open(testsupport::settingsForDatabase(backend, args[2], args[3], database));
            if (!project->settings().file.isEmpty()) {
                projectFile = QFile::encodeName(QFileInfo(project->settings().file).absoluteFilePath());
                vfs.observeWrites(&atProjectWrite);
            }
            app::AppState s;
            s.shareRoot = args.value(7);
            app::ProjectDatabaseNames names;
            names.database = database;
            const auto outcome = worktransfer::Convert_Main(s, names, {0, {}}, project.get());
            std::cout << "done " << static_cast<int>(outcome) << std::endl;
            // (the copy of the project's log may still run; the close waits for it)
            project.reset();
            return 0;
        }

        if (op == QLatin1String("export"))
            return exportOneLine(args[2], args.value(6));
        if (op == QLatin1String("buisum")) {
            auto project = platform::db::Connection::open(
                testsupport::settingsForDatabase(backend, args[2], args[3], args.value(6)));
            return saveByPart(*project);
        }
        if (op == QLatin1String("holdroom")) {
            // Another workstation's take-off holding room `key` as `login`:
            // taken, then freed at "release" on stdin (or when stdin ends).
            auto project = platform::db::Connection::open(
                testsupport::settingsForDatabase(backend, args[2], args[3], args.value(6)));
            app::AppState s;
            s.loginName = args.value(7);
            takeoff::roomlist::RoomLocks locks(s, args.value(6), project.get());
            const long long key = args.value(8).toLongLong();
            std::string line = "take";
            do {
                if (line == "take") {
                    const auto m = locks.moveRoomLock(0, key);
                    std::cout << (m == takeoff::roomlist::RoomLocks::Move::Moved ? "held" : "refused") << std::endl;
                } else if (line == "release") {
                    locks.moveRoomLock(key, 0);
                    std::cout << "released" << std::endl;
                } else if (line == "quit") {
                    break;
                }
            } while (std::getline(std::cin, line));
            return 0;
        }
        if (op == QLatin1String("buisumrooms")) {
            auto project = platform::db::Connection::open(
                testsupport::settingsForDatabase(backend, args[2], args[3], args.value(6)));
            return saveRooms(*project);
        }

        killtest::Site site(backend, args[2], args[3], false);
        app::AppState& s = site.st;
        projects::SetStepHook(&atStep);
        archives::FileLayerHost host(s);
        bool ok = true;
        if (op == QLatin1String("copy") || op == QLatin1String("overwrite"))
            ok = projects::CopyProject(s, QStringLiteral("元"), QStringLiteral("複"), projects::CopyMode::Copy)
                == projects::CopyOutcome::Done;
        else if (op == QLatin1String("rename"))
            ok = projects::CopyProject(s, QStringLiteral("元"), QStringLiteral("新"), projects::CopyMode::Rename)
                == projects::CopyOutcome::Done;
        else if (op == QLatin1String("move"))
            ok = projects::MoveProject(s, QStringLiteral("元"), QStringLiteral("TEV8SVQZ\\QZ\\DATA\\"),
                                       QStringLiteral("TEV8SVQZ\\QZ\\DATA\\sub\\"), QDate(2024, 5, 1))
                == projects::MoveOutcome::Moved;
        else if (op == QLatin1String("trash"))
            ok = projects::DeleteProject(s, QStringLiteral("元"), projects::DeleteMode::Trash);
        else if (op == QLatin1String("delete"))
            ok = projects::DeleteProject(s, QStringLiteral("元"), projects::DeleteMode::Delete);
        else if (op == QLatin1String("restore"))
            ok = projects::RestoreFromTrash(s, QStringLiteral("元"));
        else if (op == QLatin1String("read") || op == QLatin1String("readover"))
            ok = archives::readProject(host, args.value(6)) == archives::Outcome::Saved;
        else if (op == QLatin1String("readmaster"))
            ok = archives::readArchive(host, args.value(6)).outcome == archives::Outcome::Saved;
        else if (op == QLatin1String("stdcsvin"))
            ok = exchange::ImportProjectArchive(s, args.value(6));
        else if (op == QLatin1String("save")) {
            const QString db = QStringLiteral("Q80_元");
            archives::DatabaseSave d{archives::kKindProject, projects::dataFileOf(s, db, projects::kKindProject), db,
                                     args.value(6), QStringLiteral("元"), true};
            ok = archives::saveDatabase(host, d) == archives::Outcome::Saved;
        } else {
            std::cerr << "unknown operation " << op.toStdString() << "\n";
            return 2;
        }
        std::cout << (ok ? "done" : "failed") << std::endl;
        for (const auto& c : messages->calls())
            std::cout << "box " << c.text.toStdString() << std::endl;
    } catch (const std::exception& e) {
        std::cout << "error " << e.what() << std::endl;
        return 1;
    }
    return 0;
}
