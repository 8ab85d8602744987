// Hostile inputs replayed through the same checks as the fuzz targets of the
// text-table reader, the project archive's reading and the join of a split
// archive, and the seed
// corpora of every exchange target (fuzz/*_seeds) through theirs: each must
// end with every check held.
#include "archive_fuzz_driver.h"
#include "joint_fuzz_driver.h"
#include "legacy_fuzz_driver.h"
#include "jx_preread_fuzz_driver.h"
#include "sekisan_fuzz_driver.h"
#include "std_csv_fuzz_driver.h"
#include "text_table_fuzz_driver.h"
#include "vantorix_fuzz_driver.h"
#include "work_types_fuzz_driver.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <tuple>

namespace exchange_fuzz_inputs_test {

namespace {

using exchange::texttables::FileColumn;
using exchange::texttables::LineRefusal;
using platform::Value;
using platform::db::SqlType;

const std::uint8_t* bytesOf(const QByteArray& in)
{
    return reinterpret_cast<const std::uint8_t*>(in.constData());
}

TEST(TextTableFuzzInputs, EndWithEveryCheckHeld)
{
    // Layout bytes: width-1, the types (index into kTypes), the rules
    // (bit 0 fill from the first row, the rest the flag column; 16: none).
    const QByteArray inputs[] = {
        QByteArray("\x01\x00\x01\x10", 4) + "1\t5\r\n2\t\r\n\t3\r\n",
        QByteArray("\x01\x00\x01\x11", 4) + "1\t5\r\n\t\r\n",
        QByteArray("\x00\x01\x10", 3) + "99999999999999999999\r\n",
        QByteArray("\x00\x02\x10", 3) + "922337203685477.5808\r\n",
        QByteArray("\x00\x03\x10", 3) + "1e308\r\n-1e-320\r\nnan\r\ninf\r\n",
        QByteArray("\x00\x04\x10", 3) + "2024/02/30\r\n",
        QByteArray("\x00\x04\x10", 3) + "0001/01/01 0:00:01\r\n",
        QByteArray("\x00\x05\x10", 3) + "TRUE\r\n-1\r\n",
        QByteArray("\x00\x00\x00", 3) + "0\r0\n\r\n\n",
        QByteArray("\x00\x00\x10", 3) + QByteArray("\x81\x40\x82", 3),
        QByteArray("\x07\x00\x01\x02\x03\x04\x05\x06\x07\x10", 10) + QByteArray(7, '\t') + "\r\n",
    };
    for (const QByteArray& in : inputs) {
        const char* failed = text_table_fuzz::runInput(bytesOf(in), std::size_t(in.size()));
        EXPECT_EQ(failed, nullptr) << in.toBase64().toStdString() << ": " << (failed ? failed : "");
    }
}

TEST(TextTableFuzzInputs, RefuseAnOverlongLineByItsNumber)
{
    const std::vector<FileColumn> columns{{QStringLiteral("a"), SqlType::VarChar}};
    const QByteArray bytes = "ok\r\n" + QByteArray(exchange::texttables::kMaxLineBytes + 1, 'x') + "\r\n";
    std::vector<std::vector<Value>> rows;
    LineRefusal refusal;
    EXPECT_FALSE(exchange::texttables::readRows(bytes, columns, false, -1, nullptr, rows, refusal));
    EXPECT_EQ(refusal.kind, LineRefusal::Kind::LineTooLong);
    EXPECT_EQ(refusal.line, 2);
    EXPECT_TRUE(rows.empty());
}

TEST(ArchiveFuzzInputs, EndWithEveryCheckHeld)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QByteArray inputs[] = {
        QByteArray(),
        QByteArray(1, '\0'),
        QByteArray(21, '\xff'),
        // Found: two level-2 entries, the second refused after the first
        // was written.
        QByteArray::fromBase64("MQAtbGgwLQAAAAAAAAAAAPFTZSACAABVFwABUTUwX5WojI+DdINAg0KDiy50eHQAACcALWxoMC0FAAAAB"
                               "QAAAADxU2UgAurBVQ0AAYMuWI2ml3SDeHQAADAJNQ0KAA=="),
    };
    for (const QByteArray& in : inputs) {
        const char* failed = archive_fuzz::runInput(root.path() + QStringLiteral("/run"), bytesOf(in), std::size_t(in.size()));
        EXPECT_EQ(failed, nullptr) << in.toBase64().toStdString() << ": " << (failed ? failed : "");
    }
}

// The standard CSV import's seeds load what they hold: each layout's
// project loads its rows, a project without its check file or with a row
// of too many fields is refused whole.
TEST(StdCsvFuzzInputs, SeedsLoadOrAreRefusedWhole)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const struct {
        const char* seed;
        bool loads;
    } cases[] = {{"v7_project.members", true}, {"v6_project.members", true}, {"v5_project.members", true},
                 {"v7_unmarked.members", false}, {"v7_bad_row.members", false}};
    for (const auto& c : cases) {
        QFile f(QStringLiteral(TEV_FUZZ_DIR "/std_csv_seeds/") + QLatin1String(c.seed));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << c.seed;
        const QByteArray in = f.readAll();
        long long loaded = -2;
        const char* failed = std_csv_fuzz::runInput(root.path(), bytesOf(in), std::size_t(in.size()), &loaded);
        EXPECT_EQ(failed, nullptr) << c.seed << ": " << (failed ? failed : "");
        if (c.loads) {
            EXPECT_GE(loaded, 4) << c.seed;
        } else {
            EXPECT_EQ(loaded, -1) << c.seed;
        }
    }
}

TEST(ExchangeFuzzSeeds, EndWithEveryCheckHeld)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    using Run = const char* (*)(const std::uint8_t*, std::size_t);
    using RunIn = const char* (*)(const QString&, const std::uint8_t*, std::size_t); // in a work folder
    const std::tuple<const char*, Run, RunIn> targets[] = {
        {"text_table_seeds", text_table_fuzz::runInput, nullptr},
        {"archive_seeds", nullptr, archive_fuzz::runInput},
        {"joint_seeds", nullptr, joint_fuzz::runInput},
        {"jx_preread_seeds", jx_preread_fuzz::runInput, nullptr},
        {"sekisan_seeds", sekisan_fuzz::runInput, nullptr},
        {"vantorix_seeds", vantorix_fuzz::runInput, nullptr},
        {"work_types_seeds", work_types_fuzz::runInput, nullptr},
        {"jetcopy_seeds", nullptr, legacy_fuzz::runJetCopy},
        {"v2_kind_seeds", nullptr, legacy_fuzz::runKind},
        {"std_csv_seeds", nullptr,
         [](const QString& r, const std::uint8_t* d, std::size_t n) { return std_csv_fuzz::runInput(r, d, n); }},
    };
    for (const auto& [folder, run, runIn] : targets) {
        const QDir dir(QStringLiteral(TEV_FUZZ_DIR "/") + QLatin1String(folder));
        const QStringList seeds = dir.entryList(QDir::Files);
        EXPECT_FALSE(seeds.isEmpty()) << folder;
        for (const QString& seed : seeds) {
            QFile f(dir.filePath(seed));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << seed.toStdString();
            const QByteArray in = f.readAll();
            const char* failed = run ? run(bytesOf(in), std::size_t(in.size()))
                                     : runIn(root.path() + QStringLiteral("/run"), bytesOf(in), std::size_t(in.size()));
            EXPECT_EQ(failed, nullptr) << folder << "/" << seed.toStdString() << ": " << (failed ? failed : "");
        }
    }
}

} // namespace

} // namespace exchange_fuzz_inputs_test
