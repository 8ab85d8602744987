// Who may read what the program writes: at a start an earlier installation
// is narrowed to its user, and what the program makes afterwards (folders,
// the embedded server's database files, logs) is its user's alone; a data
// root that is a group's folder stays the group's.
#include "app/firststart.h"
#include "common/logging.h"
#include "platform/cp932.h"
#include "platform/db/connection.h"
#include "platform/file_modes.h"
#include "platform/paths.h"
#include "../platform/test_data_root.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace file_modes_test {

namespace {

// Each test builds a data root in a temporary tree, gives its files known modes, runs the start-up
// calls and reads the modes back from the file system. The fixture pins the process umask first,
// because the expected modes must come from the program and not from the shell that runs the
// tests. The root's own mode decides the outcome: 0755 leads to 0700 and 0600 below it, 02770
// keeps access for the group.
int modeOf(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// Missing parent folders are made under the fixture's umask 022, so they start as 0755 and give
// the narrowing something to do.
void touch(const QString& path, int mode)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.close();
    // chmod is not cut by the umask; creating the file alone could never give 0664, since 022
    // takes the group's write bit away.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode_t(mode)), 0);
}

class FileModes : public ::testing::Test {
protected:
    void SetUp() override { mask_ = ::umask(022); }
    // The umask belongs to the whole process, so it must go back before another test runs.
    void TearDown() override
    {
        ::umask(mask_);
        mdlLogging::SetLogContext({}, {});
    }
    // What a start makes below the root, and a log line and a database file.
    void makeWhatAStartMakes(const QString& root)
    {
        EXPECT_TRUE(StartMain::MakeFolders(StartMain::WorkstationFolders()).isEmpty());
        EXPECT_TRUE(StartMain::MakeFolders(StartMain::ShareFolders(root)).isEmpty());
        mdlLogging::WriteLogFor(root, QStringLiteral("田中"), 4, QStringLiteral("書庫を読めません"));
        platform::db::ConnectionSettings db;
        db.backend = platform::db::Backend::Sqlite;
        db.database = QStringLiteral("Q80_テスト");
        // Both tests read this path back, so the name here and theirs must change together.
        db.file = root + QStringLiteral("/TEV8SVQZ/QZ/MST/Q80_テスト.MDF");
        db.createIfMissing = true;
        platform::db::createDatabase(db);
    }
    mode_t mask_ = 022;
};

TEST_F(FileModes, AStartNarrowsAnEarlierInstallationAndMakesEverythingItsUsersAlone)
{
    TestDataRoot root;
    const QString data = root.root();
    touch(data + QStringLiteral("/TEV8/QZ/SYSTEM/TEVQZ8.ini"), 0644);
    touch(data + QStringLiteral("/TEV8SVQZ/QZ/MST/Q80_ＱＺ基本情報.MDF"), 0644);
    touch(data + QStringLiteral("/TEV8SVQZ/QZ/TEMP/LOG/佐藤/TEVQZ80.log"), 0664);
    touch(platform::paths::configRoot() + QStringLiteral("/tevqz.ini"), 0644);
    ::chmod(QFile::encodeName(data).constData(), 0755);

    // The four files and the root make five; reaching eight takes folders as well.
    EXPECT_GE(StartMain::ProtectDataRoot(), 8);
    EXPECT_EQ(modeOf(data), 0700);
    EXPECT_EQ(modeOf(data + QStringLiteral("/TEV8/QZ/SYSTEM")), 0700);
    EXPECT_EQ(modeOf(data + QStringLiteral("/TEV8/QZ/SYSTEM/TEVQZ8.ini")), 0600);
    EXPECT_EQ(modeOf(data + QStringLiteral("/TEV8SVQZ/QZ/MST/Q80_ＱＺ基本情報.MDF")), 0600);
    EXPECT_EQ(modeOf(data + QStringLiteral("/TEV8SVQZ/QZ/TEMP/LOG/佐藤/TEVQZ80.log")), 0600);
    EXPECT_EQ(modeOf(platform::paths::configRoot() + QStringLiteral("/tevqz.ini")), 0600);
    QFile day(data + QStringLiteral("/TEV8/QZ/TEMP/") + QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) + ".log");
    ASSERT_TRUE(day.open(QIODevice::ReadOnly));
    // The log is stored as CP932, so its bytes are decoded before the Japanese text is searched.
    EXPECT_TRUE(platform::cp932::decode(day.readAll()).contains(data + QStringLiteral(" の読み書きを所有者だけにしました")));
    EXPECT_EQ(StartMain::ProtectDataRoot(), 0); // nothing left to narrow

    // The umask of 022 by itself would give 0755 and 0644 here.
    makeWhatAStartMakes(data);
    for (const char* folder : {"/TEV8/QZ/TEMP2", "/WINDOWS", "/TEV8SVQZ/QZ/DATA", "/TEV8SVQZ/QZ/TEMP/LOG/田中"})
        EXPECT_EQ(modeOf(data + QString::fromUtf8(folder)), 0700) << folder;
    EXPECT_EQ(modeOf(data + QStringLiteral("/TEV8SVQZ/QZ/TEMP/LOG/田中/TEVQZ80.log")), 0600);
    EXPECT_EQ(modeOf(data + QStringLiteral("/TEV8SVQZ/QZ/MST/Q80_テスト.MDF")), 0600);
    EXPECT_EQ(platform::filemodes::newFilePermissions(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                             | QFileDevice::ReadUser | QFileDevice::WriteUser);
}

TEST_F(FileModes, ADataRootThatIsAGroupsFolderStaysTheGroups)
{
    TestDataRoot root;
    const QString data = root.root();
    touch(data + QStringLiteral("/TEV8/QZ/SYSTEM/TEVQZ8.ini"), 0664);
    // The group bits with setgid mark the root as shared, and the next call must then change
    // nothing.
    ASSERT_EQ(::chmod(QFile::encodeName(data).constData(), 02770), 0);

    EXPECT_EQ(StartMain::ProtectDataRoot(), 0);
    EXPECT_EQ(modeOf(data + QStringLiteral("/TEV8/QZ/SYSTEM/TEVQZ8.ini")), 0664);
    makeWhatAStartMakes(data);
    // New folders can inherit setgid from the root, so a plain comparison would meet 02770; the
    // mask leaves 0770.
    EXPECT_EQ(modeOf(data + QStringLiteral("/TEV8SVQZ/QZ/DATA")) & 0777, 0770);
    EXPECT_EQ(modeOf(data + QStringLiteral("/TEV8SVQZ/QZ/MST/Q80_テスト.MDF")), 0660);
    EXPECT_EQ(modeOf(data + QStringLiteral("/TEV8SVQZ/QZ/TEMP/LOG/田中/TEVQZ80.log")), 0660);
}

} // namespace

} // namespace file_modes_test
