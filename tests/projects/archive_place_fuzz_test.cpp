// The placing step of a project archive's read replayed through the fuzz
// target's checks: its seed corpus (fuzz/archive_place_seeds) and the inputs
// it found, each of which must end with every check held; the seeds place
// what they hold, and those that hold nothing to place are refused with a
// message.
#include "archive_place_fuzz_driver.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace archive_place_fuzz_test {

namespace {

const std::uint8_t* bytesOf(const QByteArray& in) { return reinterpret_cast<const std::uint8_t*>(in.constData()); }

TEST(ArchivePlaceFuzzInputs, SeedsEndWithEveryCheckHeld)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QByteArray old = qgetenv("TEV_DATA_ROOT");
    qputenv("TEV_DATA_ROOT", (root.path() + QStringLiteral("/data")).toUtf8());
    const QDir dir(QStringLiteral(TEV_FUZZ_DIR "/archive_place_seeds"));
    const QStringList seeds = dir.entryList(QDir::Files);
    EXPECT_FALSE(seeds.isEmpty());
    // The project each seed places ("": none).
    const QHash<QString, QString> places{{QStringLiteral("replaces_a.members"), QStringLiteral("A")},
                                         {QStringLiteral("new_b.members"), QStringLiteral("B")},
                                         {QStringLiteral("not_a_database.members"), QString()},
                                         {QStringLiteral("split_name.members"), QString()}};
    for (const QString& seed : seeds) {
        QFile f(dir.filePath(seed));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << seed.toStdString();
        const QByteArray in = f.readAll();
        QString placed;
        int boxes = 0;
        const char* failed =
            archive_place_fuzz::runInput(root.path() + QStringLiteral("/run"), bytesOf(in), std::size_t(in.size()), &placed, &boxes);
        EXPECT_EQ(failed, nullptr) << seed.toStdString() << ": " << (failed ? failed : "");
        EXPECT_GE(boxes, 0) << seed.toStdString() << ": no archive read";
        if (places.contains(seed)) {
            EXPECT_EQ(placed, places.value(seed)) << seed.toStdString();
            if (places.value(seed).isEmpty()) {
                EXPECT_GT(boxes, 0) << seed.toStdString() << ": refused without a word";
            }
        }
    }
    old.isNull() ? qunsetenv("TEV_DATA_ROOT") : qputenv("TEV_DATA_ROOT", old);
}

} // namespace

} // namespace archive_place_fuzz_test
