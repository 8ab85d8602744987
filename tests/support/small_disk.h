#pragma once
// A small file system of the test's own, for the tests of a disk that is
// full or read-only: the test runs again in a child process that has a
// mount namespace of its own, with TMPDIR (and so its data root, share and
// every temporary folder) on a small tmpfs mounted there. Nothing else on
// the machine sees it. In the child, fill() leaves the disk full and
// readOnly() makes it read-only for the files opened afterwards;
// ~SmallDisk makes it writable again for the fixture's clean-up.
//
//   TEST_P(Suite, Case) {
//       if (!testsupport::SmallDisk::inChild()) { testsupport::SmallDisk::runThisTest(); return; }
//       testsupport::SmallDisk disk;   // ...the cases
//   }
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace testsupport {

class SmallDisk {
public:
    static constexpr int kCannotMount = 77;

    static bool inChild() { return qEnvironmentVariableIsSet("TEV_SMALL_DISK"); }

    // The parent: the test again in the child; a machine where no mount
    // namespace can be had skips it.
    static void runThisTest()
    {
        const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
        if (unshare.isEmpty())
            GTEST_SKIP() << "unshare (util-linux) is not installed";
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        const QString test = QString::fromUtf8(info->test_suite_name()) + QLatin1Char('.') + QString::fromUtf8(info->name());
        QTemporaryDir mountPoint;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TEV_SMALL_DISK"), mountPoint.path());
        env.insert(QStringLiteral("TMPDIR"), mountPoint.path());
        // (the child's test main makes its data and settings roots on the small disk)
        env.remove(QStringLiteral("TEV_DATA_ROOT"));
        env.remove(QStringLiteral("TEV_CONFIG_ROOT"));
        QProcess p;
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(unshare, {QStringLiteral("-m"), QStringLiteral("--propagation"), QStringLiteral("private"), QStringLiteral("sh"),
                          QStringLiteral("-c"),
                          QStringLiteral("mount -t tmpfs -o size=96m tmpfs \"$0\" || exit %1; exec \"$@\"").arg(kCannotMount),
                          mountPoint.path(), QCoreApplication::applicationFilePath(), QStringLiteral("--gtest_filter=") + test});
        ASSERT_TRUE(p.waitForFinished(600000));
        const QString out = QString::fromUtf8(p.readAll());
        if (p.exitCode() == kCannotMount || (p.exitCode() != 0 && out.contains(QStringLiteral("unshare: "))))
            GTEST_SKIP() << "no mount namespace of its own here: " << out.toStdString();
        EXPECT_EQ(p.exitCode(), 0) << out.toStdString();
        EXPECT_TRUE(out.contains(QStringLiteral("[  PASSED  ] 1 test"))) << out.toStdString();
    }

    SmallDisk() : root_(qEnvironmentVariable("TEV_SMALL_DISK")) {}
    ~SmallDisk()
    {
        writable();
        QFile::remove(filler());
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    // No byte left, whatever the program writes next.
    void fill()
    {
        QFile f(filler());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Append));
        const QByteArray block(1 << 16, '\0');
        while (f.write(block) == block.size() && f.flush()) {
        }
        f.close();
        // (the last partial block too)
        QFile tail(filler() + QStringLiteral("2"));
        if (tail.open(QIODevice::WriteOnly))
            while (tail.write("x", 1) == 1 && tail.flush()) {
            }
    }
    // Read-only for every file opened from now on (a read-only mount over
    // the disk; the files open already keep writing, as they would).
    void readOnly()
    {
        run({QStringLiteral("--bind"), root_, root_});
        run({QStringLiteral("-o"), QStringLiteral("remount,ro,bind"), root_});
        readOnly_ = true;
    }
    // Space and writes again.
    void writable()
    {
        if (readOnly_)
            QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), root_});
        readOnly_ = false;
        QFile::remove(filler());
        QFile::remove(filler() + QStringLiteral("2"));
    }
    const QString& root() const { return root_; }

private:
    QString filler() const { return root_ + QStringLiteral("/.filler"); }
    static void run(const QStringList& mountArgs) { QProcess::execute(QStringLiteral("mount"), mountArgs); }
    QString root_;
    bool readOnly_ = false;
};

} // namespace testsupport
