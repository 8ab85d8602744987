// The digitiser's data files replayed through the fuzz target's checks: its
// seed corpus (fuzz/digitiser_seeds) and the inputs it found, each of which
// must end with every check held.
#include "digitiser_fuzz_driver.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace digitiser_fuzz_test {

namespace {

const std::uint8_t* bytesOf(const QByteArray& in) { return reinterpret_cast<const std::uint8_t*>(in.constData()); }

class DigitiserFuzzInputs : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root_.isValid());
        old_ = qgetenv("TEV_DATA_ROOT");
        qputenv("TEV_DATA_ROOT", root_.path().toUtf8());
    }
    void TearDown() override { old_.isNull() ? qunsetenv("TEV_DATA_ROOT") : qputenv("TEV_DATA_ROOT", old_); }
    const char* run(const QByteArray& in, int* imported = nullptr)
    {
        return digitiser_fuzz::runInput(root_.path(), bytesOf(in), std::size_t(in.size()), imported);
    }

    QTemporaryDir root_;
    QByteArray old_;
};

TEST_F(DigitiserFuzzInputs, SeedsEndWithEveryCheckHeld)
{
    const QDir dir(QStringLiteral(TEV_FUZZ_DIR "/digitiser_seeds"));
    const QStringList seeds = dir.entryList(QDir::Files);
    EXPECT_FALSE(seeds.isEmpty());
    // The rooms each seed imports: the checks run over real imports.
    const QHash<QString, int> rooms{{QStringLiteral("floors_clear.dat"), 3}, {QStringLiteral("floors_keep.dat"), 3},
                                    {QStringLiteral("duplicates.dat"), -1}, {QStringLiteral("not_shift_jis.dat"), 0}};
    for (const QString& seed : seeds) {
        QFile f(dir.filePath(seed));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << seed.toStdString();
        int imported = -2;
        const char* failed = run(f.readAll(), &imported);
        EXPECT_EQ(failed, nullptr) << seed.toStdString() << ": " << (failed ? failed : "");
        if (rooms.contains(seed)) {
            EXPECT_EQ(imported, rooms.value(seed)) << seed.toStdString();
        }
    }
}

} // namespace

} // namespace digitiser_fuzz_test
