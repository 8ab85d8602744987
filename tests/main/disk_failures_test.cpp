// A share and data root on a disk that is full or read-only, or whose
// database files fail with an input/output error: 計算, an archive read, a
// project copy, the program's start and the opening of a database each
// tell the first failure they met, in the system's words, naming the file
// as the user knows it (no work copy), in one box and nothing after it. A
// damaged archive is named as the user chose it, not as the joined work
// copy. On both backends; the disk is a small file system of the test's
// own (support/small_disk.h), the input/output error a failing file layer.
#include "support/calc_project.h"
#include "support/failing_vfs.h"
#include "support/small_disk.h"

#include "app/startup.h"
#include "app/workfile.h"
#include "platform/db/storage_errors.h"
#include "projects/compressed_read.h"
#include "projects/compressed_save.h"
#include "projects/copy_rename.h"
#include "projects/project_files.h"

#include <QDir>
#include <QFile>
#include <functional>

namespace disk_failures_test {

namespace {

using testsupport::FailingVfs;
using testsupport::SmallDisk;

class DiskFailuresTest : public testsupport::CalcProject {
protected:
    QStringList texts() const
    {
        QStringList out;
        for (const auto& c : messages_->calls())
            out << c.text;
        return out;
    }
    // A one-piece archive of the project on a "removable drive" beside the small disk.
    QString savedArchive(const QString& usb)
    {
        QDir(usb).removeRecursively();
        QDir().mkpath(usb);
        archives::FileLayerHost host(s_);
        archives::DatabaseSave d{archives::kKindProject, projects::dataFileOf(s_, kDatabase, projects::kKindProject), kDatabase,
                                 usb, kName, true};
        messages_->clear();
        EXPECT_EQ(archives::saveDatabase(host, d), archives::Outcome::Saved) << boxes().toStdString();
        return usb + kDatabase + QStringLiteral(".001");
    }
    // The program's path run with every question answered Yes.
    QStringList run(const std::function<void()>& path)
    {
        releaseReader();
        messages_->clear();
        for (int i = 0; i < 10; ++i)
            messages_->answer(platform::mb::Yes);
        path();
        return texts();
    }
};

enum class Disk { Full, ReadOnly, IoError };

struct Cause {
    Disk disk;
    const char* words; // what the user reads of the cause
};

TEST_P(DiskFailuresTest, EachPathTellsTheFirstCauseInOneBoxNamingTheUsersFile)
{
    if (!SmallDisk::inChild()) {
        SmallDisk::runThisTest();
        return;
    }
    SmallDisk disk;
    const QString usb = QDir::cleanPath(disk.root() + QStringLiteral("/../")) + QStringLiteral("/usb-") + prefix() + QLatin1Char('/');
    const QString piece = savedArchive(usb);
    QPointer<MDI_data_main> shell = openShell();
    ASSERT_FALSE(shell.isNull());
    const QString closed = s_.shareRoot + QStringLiteral("/TEV8SVQZ/QZ/TEMP/閉じた.Q80");
    {
        auto cs = app::JetSettings(closed);
        cs.createIfMissing = true;
        platform::db::Connection::open(cs)->driver().exec(QStringLiteral("CREATE TABLE 表 (a INTEGER)"));
    }

    const struct Path {
        const char* name;
        std::function<void()> run;
    } paths[] = {
        {"計算", [&] { calculate(*shell); }},
        {"archive read", [&] {
             archives::FileLayerHost host(s_);
             archives::readProject(host, piece);
         }},
        {"copy", [&] { projects::CopyProject(s_, kName, QStringLiteral("複写先"), projects::CopyMode::Copy); }},
        {"start", [&] {
             // The program's first step at a start: its lock under the data root.
             StartMain::SingleInstance instance;
             if (!instance.acquire())
                 platform::msgBox(instance.failure().isEmpty() ? QStringLiteral("another copy") : instance.failure());
         }},
        {"open", [&] {
             // A database no connection holds, as every file is at the program's start.
             try {
                 platform::db::Connection::open(app::JetSettings(closed))->execute(QStringLiteral("INSERT INTO 表 (a) VALUES (1)"));
             } catch (const platform::Error& e) {
                 platform::msgBox(e.description());
             }
         }},
    };
    const Cause causes[] = {
        {Disk::Full, "ディスクの空き容量が足りないため"},
        {Disk::ReadOnly, "読み取り専用のため"},
        {Disk::IoError, "ディスクの読み書きでエラーが発生したため"},
    };
    for (const Cause& cause : causes) {
        for (const Path& path : paths) {
            // The input/output error of a file layer is SQLite's: the files
            // the program copies itself meet only a full or read-only disk.
            const QLatin1String name(path.name);
            if (cause.disk == Disk::IoError && name != QLatin1String("計算") && name != QLatin1String("open"))
                continue;
            // A share that is read-only from the start lets no 計算 begin:
            // the project open for it writes on.
            if (cause.disk == Disk::ReadOnly && name == QLatin1String("計算"))
                continue;
            SCOPED_TRACE(std::string(path.name) + " / " + cause.words);
            std::unique_ptr<FailingVfs> vfs;
            if (cause.disk == Disk::Full)
                disk.fill();
            else if (cause.disk == Disk::ReadOnly)
                disk.readOnly();
            else {
                vfs = std::make_unique<FailingVfs>();
                vfs->fail(disk.root(), FailingVfs::Mode::IoError);
            }
            const QStringList told = run(path.run);
            vfs.reset();
            disk.writable();
            ASSERT_EQ(told.size(), 1) << told.join(QStringLiteral("\n----\n")).toStdString();
            const QString& text = told.front();
            EXPECT_TRUE(text.contains(QString::fromUtf8(cause.words))) << text.toStdString();
            EXPECT_TRUE(text.contains(disk.root())) << "names no file of the disk: " << text.toStdString();
            EXPECT_FALSE(text.contains(QStringLiteral(".tmp"))) << "names a work copy: " << text.toStdString();
            EXPECT_FALSE(text.contains(QStringLiteral("データベースではないか"))) << text.toStdString();
        }
    }
    // After all of it the project calculates as before.
    const QStringList after = calculate(*shell);
    EXPECT_TRUE(!after.isEmpty() && after.back().startsWith(QStringLiteral("計算が終了しました")))
        << after.join(u'\n').toStdString();
}

// A damaged archive is named as the user chose it, not as its joined copy.
TEST_P(DiskFailuresTest, ADamagedArchiveIsNamedAsTheUserChoseIt)
{
    const QString usb = tempPath() + QStringLiteral("/usb/");
    const QString piece = savedArchive(usb);
    {
        QFile f(piece);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.seek(2);
        f.write("xxxxx");
    }
    // (the join asks for a piece after the damaged one: there is none)
    releaseReader();
    messages_->clear();
    messages_->answer(platform::mb::No);
    archives::FileLayerHost host(s_);
    archives::readProject(host, piece);
    QStringList told = texts();
    ASSERT_GE(told.size(), 2);
    told.removeFirst();
    EXPECT_TRUE(told.front().startsWith(QStringLiteral("ファイル ") + piece + QStringLiteral(" は LHx形式で圧縮されたファイルでないか")))
        << told.join(u'\n').toStdString();
}

TEV_DB_TEST_SUITE(DiskFailuresTest);

} // namespace

} // namespace disk_failures_test
