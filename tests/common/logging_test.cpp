#include "common/logging.h"
#include "platform/cp932.h"
#include "platform/test_data_root.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace logging_test {

namespace {

struct Logging : ::testing::Test {
    TestDataRoot root;
    QString logFile;
    Logging()
    {
        QDir().mkpath(root.root() + "/TEV8SVQZ"); // the share is there
        mdlLogging::SetLogContext(root.root(), "user01");
        logFile = root.root() + "/TEV8SVQZ/QZ/TEMP/LOG/user01/TEVQZ80.log";
    }
    ~Logging() override { mdlLogging::SetLogContext({}, {}); }
    static void fill(const QString& path, qint64 size)
    {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(QByteArray(size, 'x'));
    }
};

} // namespace

TEST_F(Logging, LevelTags)
{
    const char* tags[] = {"[TRACE]", "[DEBUG]", "[ INFO]", "[ WARN]", "[ERROR]", "[FATAL]", ""};
    for (int level = 0; level <= 6; ++level)
        EXPECT_EQ(mdlLogging::GetLevelTag(level), tags[level]) << level;
    EXPECT_EQ(mdlLogging::GetLevelTag(-1), "");
}

TEST_F(Logging, LinesInShiftJisWithCrLf)
{
    mdlLogging::WriteLog(2, "info");
    EXPECT_FALSE(QFileInfo::exists(root.root() + "/TEV8SVQZ/QZ"));
    mdlLogging::WriteLog(3, "DB[Q80_物件] テーブル[O_仕上拾Ｄ１] 更新行数=5");
    mdlLogging::WriteLog(7, "odd level");
    const QString text = platform::cp932::decode(TestDataRoot::read(logFile));
    const QStringList lines = text.split("\r\n");
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(QRegularExpression("^\\d{4}/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d user01 \\[ WARN\\] DB\\[Q80_物件\\] テーブル\\[O_仕上拾Ｄ１\\] 更新行数=5$")
                    .match(lines[0]).hasMatch()) << qPrintable(lines[0]);
    EXPECT_TRUE(lines[1].endsWith(" user01  odd level")) << qPrintable(lines[1]);
    EXPECT_EQ(lines[2], "");
}

TEST_F(Logging, RotationAtOneMiB)
{
    QDir().mkpath(QFileInfo(logFile).absolutePath());
    fill(logFile, mdlLogging::RotateSize - 1);
    mdlLogging::WriteLog(4, "still");
    EXPECT_FALSE(QFile::exists(logFile + ".1"));
    EXPECT_GT(QFileInfo(logFile).size(), mdlLogging::RotateSize); // one line over

    mdlLogging::WriteLog(4, "new");
    EXPECT_TRUE(QFile::exists(logFile + ".1"));
    EXPECT_TRUE(platform::cp932::decode(TestDataRoot::read(logFile)).endsWith("[ERROR] new\r\n"));
    EXPECT_LT(QFileInfo(logFile).size(), 100);

    // With .1 to .5 present the oldest goes and the others move up.
    for (int n = 1; n <= 5; ++n)
        fill(logFile + "." + QString::number(n), n);
    fill(logFile, mdlLogging::RotateSize);
    mdlLogging::RotateFile(logFile);
    EXPECT_FALSE(QFile::exists(logFile));
    for (int n = 2; n <= 5; ++n)
        EXPECT_EQ(QFileInfo(logFile + "." + QString::number(n)).size(), n - 1) << n;
    EXPECT_EQ(QFileInfo(logFile + ".1").size(), mdlLogging::RotateSize);
}

TEST_F(Logging, UnreachableShareOrBadLoginWritesNothing)
{
    mdlLogging::SetLogContext(root.temp() + "/no-share", "user01");
    mdlLogging::WriteLog(5, "lost");
    EXPECT_FALSE(QFileInfo::exists(root.temp() + "/no-share"));

    for (const char* login : {"..", "../x", "a/b", ""}) {
        mdlLogging::SetLogContext(root.root(), login);
        EXPECT_EQ(mdlLogging::LogFile(), "") << login;
        mdlLogging::WriteLog(5, "lost");
    }
    EXPECT_FALSE(QFileInfo::exists(root.root() + "/TEV8SVQZ/QZ/TEMP/LOG"));
}

TEST_F(Logging, WindowsShareRootsAndFolderCreation)
{
    mdlLogging::SetLogContext("\\\\\\(local)\\", "user02"); // three backslashes read as two
    mdlLogging::WriteLog(3, "w");
    EXPECT_TRUE(QFile::exists(root.root() + "/TEV8SVQZ/QZ/TEMP/LOG/user02/TEVQZ80.log"));

    EXPECT_TRUE(mdlLogging::CreateFolders("\\\\(local)\\TEV8SVQZ\\QZ\\a\\b"));
    EXPECT_TRUE(QFileInfo(root.root() + "/TEV8SVQZ/QZ/a/b").isDir());
    EXPECT_FALSE(mdlLogging::CreateFolders("\\\\(local)\\NOSHARE\\x")); // the share must exist
    EXPECT_FALSE(QFileInfo::exists(root.root() + "/NOSHARE"));
    EXPECT_FALSE(mdlLogging::CreateFolders("\\\\unknown\\TEV8SVQZ\\x"));
}

TEST_F(Logging, DayLog)
{
    func::WriteDayLog("開始");
    const QDir dir(root.root() + "/TEV8/QZ/TEMP");
    const QStringList files = dir.entryList({"*.log"}, QDir::Files);
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(QRegularExpression("^\\d{8}\\.log$").match(files[0]).hasMatch());
    const QString text = platform::cp932::decode(TestDataRoot::read(dir.filePath(files[0])));
    EXPECT_TRUE(QRegularExpression("^\\d{4}/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d:開始\r\n$").match(text).hasMatch());
}

} // namespace logging_test
