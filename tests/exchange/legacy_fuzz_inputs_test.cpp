// The seed corpora of the older-data targets (the optical-reader text, the
// record files, the fitting formula texts) and found inputs replayed through
// the same checks as the fuzz targets: each must end with every check held.
#include "ocr_fuzz_driver.h"
#include "record_file_fuzz_driver.h"
#include "tategu_fuzz_driver.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace legacy_fuzz_inputs_test {

namespace {

const std::uint8_t* bytesOf(const QByteArray& in) { return reinterpret_cast<const std::uint8_t*>(in.constData()); }

} // namespace

TEST(LegacyFuzzSeeds, EndWithEveryCheckHeld)
{
    const struct {
        const char* folder;
        const char* (*run)(const std::uint8_t*, std::size_t);
    } targets[] = {{"ocr_text_seeds", ocr_fuzz::runInput},
                   {"record_file_seeds", record_file_fuzz::runInput},
                   {"tategu_formula_seeds", tategu_fuzz::runInput}};
    for (const auto& t : targets) {
        QDir dir(QStringLiteral(TEV_FUZZ_DIR) + u'/' + QString::fromLatin1(t.folder));
        const QStringList seeds = dir.entryList(QDir::Files);
        EXPECT_FALSE(seeds.isEmpty()) << t.folder;
        for (const QString& seed : seeds) {
            QFile f(dir.filePath(seed));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            const QByteArray in = f.readAll();
            const char* failed = t.run(bytesOf(in), std::size_t(in.size()));
            EXPECT_EQ(failed, nullptr) << t.folder << '/' << seed.toStdString() << ": " << (failed ? failed : "");
        }
    }
}

TEST(LegacyFuzzInputs, HostileBytesEndWithEveryCheckHeld)
{
    const QByteArray inputs[] = {
        QByteArray(),
        QByteArray("\r\r\n\n"),
        QByteArray(400, '\x81'),
        QByteArray("A1") + QByteArray(200, '\xe0'),
        QByteArray("D9") + QByteArray(78, ' ') + QByteArray("\x82\xa0", 2).repeated(90),
        QByteArray("\x01", 1) + QByteArray(1299, ' '),
        QByteArray("\x00", 1) + QByteArray("600000") + QByteArray(64, '\xfc'),
        // Found: a shape that is no letter on a body of shape 3.
        QByteArray::fromBase64("Mx8xMB8fHx8fHzE1Hx8fHx8xNR81Hx8fMQ=="),
        QByteArray("3\x1f") + QByteArray("99999999999999999999\x1f-1e308\x1f\x1f") + QByteArray("\x1f", 1).repeated(8) + "0",
    };
    for (const QByteArray& in : inputs)
        for (auto run : {ocr_fuzz::runInput, record_file_fuzz::runInput, tategu_fuzz::runInput}) {
            const char* failed = run(bytesOf(in), std::size_t(in.size()));
            EXPECT_EQ(failed, nullptr) << in.toBase64().toStdString() << ": " << (failed ? failed : "");
        }
}

} // namespace legacy_fuzz_inputs_test
