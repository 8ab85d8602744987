/*
 * Checks path mapping, containment, work file cleanup and copying against real files in a
 * temporary data root, together with the process identity that cleanup relies on. Windows paths
 * and server names go in; paths below the data root or a registered share come out, and an empty
 * string means the server is not reachable. Work file names carry the host and process token of
 * their writer, from which cleanup decides whether that writer has ended. Tests that need a data
 * root create a TestDataRoot before their first path call.
 */
#include "platform/paths.h"
#include "platform/process_identity.h"
#include "platform/test_data_root.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <vector>

namespace paths_test {

using namespace platform;

TEST(Paths, DataRootFromEnvironmentAndFolders)
{
    TestDataRoot t;
    EXPECT_EQ(paths::dataRoot(), t.root());
    EXPECT_EQ(paths::systemFolder(), t.root() + "/TEV8/QZ/SYSTEM");
    EXPECT_EQ(paths::windowsFolder(), t.root() + "/WINDOWS");
    EXPECT_EQ(paths::workstationPath("QZ\\TEMP2"), t.root() + "/TEV8/QZ/TEMP2");
    EXPECT_EQ(paths::configRoot(), t.temp() + "/config");
}

TEST(Paths, DefaultRootsFollowXdg)
{
    // Environment variables belong to the whole process, so the old values are kept for the end.
    // The changes between the calls also show that the root is worked out afresh each time and not
    // cached.
    const QByteArray old = qgetenv("TEV_DATA_ROOT"), oldXdg = qgetenv("XDG_DATA_HOME");
    qunsetenv("TEV_DATA_ROOT");
    qputenv("XDG_DATA_HOME", "/tmp/xdgdata");
    EXPECT_EQ(paths::dataRoot(), "/tmp/xdgdata/tevqz");
    qunsetenv("XDG_DATA_HOME");
    EXPECT_EQ(paths::dataRoot(), QDir::homePath() + "/.local/share/tevqz");
    qputenv("XDG_DATA_HOME", oldXdg);
    if (!old.isEmpty())
        qputenv("TEV_DATA_ROOT", old);
}

TEST(Paths, LocalServerInAnyCaseOrWidth)
{
    // Case, full-width forms and surrounding blanks are folded away, but both parentheses are
    // required: a plain "local" counts as an ordinary server name.
    for (const char* s : {"(local)", "(LOCAL)", "（ｌｏｃａｌ）", " (Local) "})
        EXPECT_TRUE(paths::isLocalServer(QString::fromUtf8(s))) << s;
    for (const char* s : {"local", "server1", "", "(local"})
        EXPECT_FALSE(paths::isLocalServer(QString::fromUtf8(s))) << s;
}

TEST(Paths, ShareRootPerServer)
{
    TestDataRoot t;
    EXPECT_EQ(paths::shareRoot("(local)"), t.root());
    EXPECT_EQ(paths::shareRoot("srv1"), QString()); // not set: not reachable
    // An unreachable share must give an empty path. Joining the folders to an empty root would
    // instead yield an absolute path at the top of the file system.
    EXPECT_EQ(paths::sharePath("srv1", "DATA"), QString());
    ASSERT_TRUE(paths::setShareRoot("srv1", t.temp() + "/mnt/srv1"));
    EXPECT_EQ(paths::shareRoot("SRV1"), t.temp() + "/mnt/srv1");
    EXPECT_EQ(paths::shareRoot("ＳＲＶ１"), t.temp() + "/mnt/srv1"); // by the width fold
    EXPECT_EQ(paths::sharePath("srv1", "DATA\\user1"), t.temp() + "/mnt/srv1/TEV8SVQZ/QZ/DATA/user1");
}

TEST(Paths, WindowsPathsMapBelowTheRoots)
{
    TestDataRoot t;
    paths::setShareRoot("srv1", t.temp() + "/mnt");
    // Drive letters are dropped, so C: and D: both land below the data root, as does the (local)
    // server; another server needs a registered share. Trailing and doubled separators vanish, an
    // absolute Linux path stays where it is and a relative one stays relative.
    const struct { const char* in; QString out; } cases[] = {
        {"\\TEV8\\QZ\\SYSTEM\\TEVQZ8.ini", t.root() + "/TEV8/QZ/SYSTEM/TEVQZ8.ini"},
        {"C:\\TEV8\\QZ\\SYSTEM\\TEVQZ8.ini", t.root() + "/TEV8/QZ/SYSTEM/TEVQZ8.ini"},
        {"C:\\WINDOWS\\TEVQZ8.ini", t.root() + "/WINDOWS/TEVQZ8.ini"},
        {"D:\\TEV8SVQZ\\QZ\\DATA\\", t.root() + "/TEV8SVQZ/QZ/DATA"},
        {"\\\\(local)\\TEV8SVQZ\\QZ\\DATA\\a.MDF", t.root() + "/TEV8SVQZ/QZ/DATA/a.MDF"},
        {"\\\\srv1\\TEV8SVQZ\\QZ\\MST", t.temp() + "/mnt/TEV8SVQZ/QZ/MST"},
        {"\\\\\\srv1\\TEV8SVQZ\\QZ", t.temp() + "/mnt/TEV8SVQZ/QZ"}, // extra backslash
        {"\\\\unknown\\TEV8SVQZ\\QZ", QString()},
        {"/already/linux//x", "/already/linux/x"},
        {"sub\\file.txt", "sub/file.txt"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(paths::fromWindows(QString::fromUtf8(c.in)), c.out) << c.in;
}

TEST(Paths, ExistingEntriesMatchWithoutCase)
{
    TestDataRoot t;
    t.write("TEV8/QZ/System/TevQz8.INI", "x");
    // Each part that exists takes its spelling from the disk: SYSTEM becomes System and TEVQZ8.ini
    // becomes TevQz8.INI. Without this a case-sensitive file system would not find the file.
    EXPECT_EQ(paths::fromWindows("\\TEV8\\QZ\\SYSTEM\\TEVQZ8.ini"), t.root() + "/TEV8/QZ/System/TevQz8.INI");
    // Below a missing folder the spelling given is kept.
    EXPECT_EQ(paths::fromWindows("\\TEV8\\QZ\\SYSTEM\\new\\A.ini"), t.root() + "/TEV8/QZ/System/new/A.ini");
    // A bare INI name is looked up in the Windows folder.
    EXPECT_EQ(paths::profileFile("TEVQZ8.ini"), t.root() + "/WINDOWS/TEVQZ8.ini");
}

TEST(Paths, InsideRootRefusesEscapes)
{
    TestDataRoot t;
    const QString root = t.root() + "/TEV8SVQZ/QZ/DATA";
    QDir().mkpath(root + "/user1");
    QDir().mkpath(t.temp() + "/outside");
    // Three links cover the ways a name below the root can lead elsewhere: to an existing folder
    // outside, to a target that does not exist, and back to a folder inside. Only the last may be
    // accepted.
    QFile::link(t.temp() + "/outside", root + "/link");
    QFile::link(t.temp() + "/nowhere", root + "/dangling");
    QFile::link(root + "/user1", root + "/inner");

    // Relative paths are taken from the root, and names that do not exist yet are allowed. Any
    // ".." is refused, even in user1/../user1, which would end up inside. The sibling DATA2 shares
    // the root's leading characters, so a bare prefix comparison would wrongly accept it.
    const struct { QString path; bool inside; } cases[] = {
        {"user1", true},
        {root + "/user1/new project", true},
        {root, true},
        {"new/deeper/name", true},
        {"../DATA2", false},
        {"user1/../user1", false},
        {root + "2/x", false},
        {"/etc/passwd", false},
        {"link/x", false},
        {"dangling", false},
        {"inner/x", true},
        {QStringLiteral("a") + QChar(0) + "b", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(paths::insideRoot(root, c.path), c.inside) << qPrintable(c.path);
}

TEST(Paths, ShownPathsUseOneSeparatorAndEndFoldersWithIt)
{
    // The folder flag decides on the closing slash, except that an empty path stays empty: adding
    // the slash there would turn it into the file system root.
    const struct {
        const char* path;
        bool folder;
        const char* shown;
    } cases[] = {
        {"/data/TEV8SVQZ\\QZ\\DATA\\", true, "/data/TEV8SVQZ/QZ/DATA/"},
        {"/data//TEV8SVQZ/QZ/DATA/sub", true, "/data/TEV8SVQZ/QZ/DATA/sub/"},
        {"/data/TEV8SVQZ/QZ/TRASH/Q80_A.MDF", false, "/data/TEV8SVQZ/QZ/TRASH/Q80_A.MDF"},
        {"/data/./x/../TEV8SVQZ\\QZ", false, "/data/TEV8SVQZ/QZ"},
        {"", true, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(paths::shown(QString::fromUtf8(c.path), c.folder), QString::fromUtf8(c.shown)) << c.path;
}

TEST(Paths, ProcessIdentityTellsARunningProcessFromAnEndedOne)
{
    const process::Identity me = process::self();
    EXPECT_TRUE(process::isThisHost(me.host));
    EXPECT_FALSE(process::isThisHost(QStringLiteral("他の端末")));
    EXPECT_TRUE(process::isRunning(me.token));
    EXPECT_FALSE(process::isGoneHere(me));
    // The part before the first dash is the process number. Paired with a different start mark it
    // must not count as running, since the system reuses numbers after a process ends.
    const QString pid = me.token.section(QLatin1Char('-'), 0, 0);
    if (me.token.contains(QLatin1Char('-'))) { // the number of a process that started at another time
        EXPECT_FALSE(process::isRunning(pid + QStringLiteral("-1")));
    }
    // This number lies far above what Linux hands out, so it stands for an ended process here and
    // in the cleanup tests.
    EXPECT_FALSE(process::isRunning(QStringLiteral("2147483646-1")));
    EXPECT_TRUE(process::isGoneHere({me.host, QStringLiteral("2147483646-1")}));
    // A process on another host cannot be checked from here, so it is not reported as gone even
    // with the same token.
    EXPECT_FALSE(process::isGoneHere({QStringLiteral("他の端末"), QStringLiteral("2147483646-1")}));
    // What cannot be read is not taken for ended.
    EXPECT_TRUE(process::isRunning(QStringLiteral("abc")));
}

TEST(Paths, WorkFilesAreHiddenRecognisedAndRemovedWhenTheirWriterIsGone)
{
    TestDataRoot t;
    const QString dir = t.root() + "/TEV8SVQZ/QZ/DATA";
    ASSERT_TRUE(QDir().mkpath(dir + "/sub"));
    const QString work = paths::workFileFor(dir + "/Q80_A.MDF", "copy");
    EXPECT_EQ(QFileInfo(work).absolutePath(), dir);
    EXPECT_TRUE(QFileInfo(work).fileName().startsWith(".Q80_A.MDF.copy~"));
    const QString me = process::self().host;
    const QString gone = "2147483646-1";
    // Recognised names include SQLite-style journals beside a work file, a work file made for
    // another work file, and the form ending in .copy.tmp that names no owner.
    const QStringList workNames{QFileInfo(work).fileName(), QFileInfo(work).fileName() + "-journal",
                                QFileInfo(paths::workFileFor(work, "copy")).fileName(), ".Q80_A.copy.tmp",
                                "..Q80_A.copy.tmp.copy.tmp", "..Q80_A.copy.tmp.copy.tmp-journal", "図面.dwg.copy.tmp"};
    for (const QString& name : workNames)
        EXPECT_TRUE(paths::isWorkFile(name)) << name.toStdString();
    // Neither a leading dot nor a .tmp ending is enough alone, and .copy.tmp inside a name does
    // not count either.
    for (const QString name : {"Q80_A.MDF", "Q80_A.tmp", ".hidden", "Q80_copy.tmp.MDF"})
        EXPECT_FALSE(paths::isWorkFile(name)) << name.toStdString();

    // Dates the file back while it is still open, because setFileTime works only on an open file.
    auto touch = [](const QString& path, int daysOld = 0) {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        if (daysOld)
            f.setFileTime(QDateTime::currentDateTime().addDays(-daysOld), QFileDevice::FileModificationTime);
    };
    const QString mineRunning = work;
    const QString mineGone = dir + "/.Q80_B.MDF.copy~" + me + "~" + gone + ".tmp";
    const QString otherFresh = dir + "/sub/.Q80_C.MDF.new~他の端末~" + gone + ".tmp";
    const QString otherOld = dir + "/sub/.Q80_D.MDF.trash~他の端末~" + gone + ".tmp";
    const QString legacyOld = dir + "/..Q80_E.copy.tmp.copy.tmp";
    const QString project = dir + "/Q80_F.MDF";
    for (const QString& f : {mineRunning, mineGone, mineGone + "-journal", otherFresh, project})
        touch(f);
    touch(otherOld, 2);
    touch(legacyOld, 2);

    // With false, other machines may be at work in the folder. A file from an ended process of
    // this host goes at any age, while one from another host or without an owner goes only once it
    // is old: of the two foreign files, the two-day-old one is removed and the fresh one stays.
    QStringList removed = paths::removeLeftWorkFiles(t.root() + "/TEV8SVQZ", false);
    // Both lists are sorted so that the comparison does not depend on the order in which folders
    // are walked.
    removed.sort();
    QStringList expected{mineGone, mineGone + "-journal", otherOld, legacyOld};
    expected.sort();
    EXPECT_EQ(removed, expected);
    EXPECT_TRUE(QFile::exists(mineRunning));
    EXPECT_TRUE(QFile::exists(otherFresh));
    // No other machine works in the folder: its work files go at once, but
    // never one of a process that still runs here.
    removed = paths::removeLeftWorkFiles(t.root() + "/TEV8SVQZ", true);
    EXPECT_EQ(removed, QStringList{otherFresh});
    EXPECT_TRUE(QFile::exists(mineRunning));
    EXPECT_TRUE(QFile::exists(project));
}

TEST(Paths, WorkFoldersGoWholeAndAWriterWithARecordToRecoverKeepsItsFiles)
{
    TestDataRoot t;
    const QString temp = t.root() + "/TEV8SVQZ/QZ/TEMP";
    // Host and token joined by "~" form the owner, the same text that is embedded in the names
    // below and passed later as an owner to spare.
    const QString gone = process::self().host + "~2147483646-1";
    const QString folder = temp + "/.17.read~" + gone + ".tmp";
    const QString kept = temp + "/../DATA/.Q80_A.MDF.old~" + gone + ".tmp";
    ASSERT_TRUE(QDir().mkpath(folder + "/x"));
    ASSERT_TRUE(QDir().mkpath(temp + "/../DATA"));
    for (const QString& f : {folder + "/x/Q80_A.MDF", kept}) {
        QFile file(f);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const QString mine = paths::workFolderIn(temp, "read");
    EXPECT_TRUE(paths::isWorkFile(QFileInfo(mine).fileName()));
    EXPECT_EQ(paths::ownerOf(QFileInfo(mine).fileName()), paths::ownOwner());
    // A second request gives another name although the first folder has not been created yet, so
    // two jobs in one process do not share a folder.
    EXPECT_NE(paths::workFolderIn(temp, "read"), mine);
    ASSERT_TRUE(QDir().mkpath(mine));
    // The record's name carries its owner in a form ownerOf can read, so it can be matched with
    // the work files of the same writer.
    const QString record = paths::journalRecordFor(t.root(), "copy");
    EXPECT_EQ(QFileInfo(record).absolutePath(), paths::journalFolder(t.root()));
    EXPECT_EQ(paths::ownerOf(QFileInfo(record).fileName()), paths::ownOwner());

    // The writer's record is still to be recovered: nothing of it goes yet.
    EXPECT_TRUE(paths::removeLeftWorkFiles(t.root() + "/TEV8SVQZ", true, {gone}).isEmpty());
    QStringList removed = paths::removeLeftWorkFiles(t.root() + "/TEV8SVQZ", true);
    removed.sort();
    // The folder is reported as one entry, without the file inside it. The other path was built
    // with "..", while the result comes back cleaned.
    EXPECT_EQ(removed, (QStringList{QDir::cleanPath(kept), folder}));
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_TRUE(QFileInfo(mine).isDir()) << "a folder of this running process stays";
}

// A copy holds the source's bytes exactly and nothing of what the target
// held before: a file of several megabytes that is no whole number of
// blocks, over a longer target; an empty file; a copy into another file
// system where there is one (/dev/shm), which the kernel's own copy may
// refuse, so the bytes go through the process instead. A missing source or
// an unwritable target is a failed copy.
TEST(Paths, CopiedFilesHoldTheSourceBytesOnly)
{
    TestDataRoot t;
    QByteArray bytes;
    bytes.reserve(5 * 1024 * 1024 + 777);
    // The first term repeats every 256 bytes; the second shifts it by one every 4099 bytes. Blocks
    // that are swapped, repeated or left out therefore show up as a difference.
    for (int i = 0; bytes.size() < 5 * 1024 * 1024 + 777; ++i)
        bytes.append(static_cast<char>((i * 131 + i / 4099) & 0xff));
    const QString from = t.write(QStringLiteral("from.db"), bytes);
    const QString empty = t.write(QStringLiteral("empty.db"), {});
    struct Case {
        QString source, target;
        QByteArray expected;
    };
    std::vector<Case> cases = {{from, t.root() + QStringLiteral("/to.db"), bytes},
                               {empty, t.root() + QStringLiteral("/to-empty.db"), {}}};
    QTemporaryDir shm(QStringLiteral("/dev/shm/tev-copy-XXXXXX"));
    // Where /dev/shm is missing or not writable, the two cases across file systems are left out
    // and the test still runs.
    if (shm.isValid()) {
        cases.push_back({from, shm.path() + QStringLiteral("/to.db"), bytes});
        // Copies back the file that the case before it produces, so these two must stay in this
        // order.
        cases.push_back({cases.back().target, t.root() + QStringLiteral("/back.db"), bytes});
    }
    for (const Case& c : cases) {
        {
            // The inner block closes the old target, and so flushes it, before the copy starts. It
            // is 4096 bytes longer than the large source, so a copy that failed to truncate would
            // leave a tail of x.
            QFile old(c.target);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write(QByteArray(bytes.size() + 4096, 'x'));
        }
        ASSERT_TRUE(paths::copyFileInto(c.source, c.target)) << c.target.toStdString();
        // Comparing inside EXPECT_TRUE makes a failure print the two paths instead of megabytes of
        // content.
        EXPECT_TRUE(TestDataRoot::read(c.target) == c.expected) << c.source.toStdString() << " -> " << c.target.toStdString();
    }
    EXPECT_FALSE(paths::copyFileInto(t.root() + QStringLiteral("/missing.db"), t.root() + QStringLiteral("/x.db")));
    // The copy does not create missing parent folders; the caller has to make them first.
    EXPECT_FALSE(paths::copyFileInto(from, t.root() + QStringLiteral("/no/such/folder/x.db")));
}

} // namespace paths_test
