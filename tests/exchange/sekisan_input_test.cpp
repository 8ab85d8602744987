// The reading of a building-estimating message file: a written line read
// back with its codes collected (work type, part group, unit) and the floor
// maxima (B1, B3, P2, GG, ZZ); CR, LF and CR LF line ends, a missing last
// line end and trailing empty lines read alike; double quotes deleted; a
// table of bad files, each refused with the index of its line; found
// inputs replayed through the fuzz target's checks.
#include "exchange/outside/conv_code.h"
#include "exchange/outside/sekisan_input.h"
#include "platform/cp932.h"
#include "sekisan_fuzz_driver.h"

#include <gtest/gtest.h>

namespace sekisan_input_test {

using namespace exchange::outside;

namespace {

QByteArray sekiLine(const char* floor, const char* part = "2020", const char* unit = "m2", int fields = 53)
{
    QStringList f;
    for (int i = 0; i < fields; ++i)
        f << QString();
    f[0] = QStringLiteral("00000001");
    if (fields > 45) {
        f[14] = QString::fromUtf8(floor);
        f[15] = QStringLiteral("2");
        f[16] = QString::fromUtf8(part);
        f[37] = QStringLiteral("床");
        f[39] = QStringLiteral("12");
        f[40] = QStringLiteral("内装");
        f[41] = QStringLiteral("\"床\"仕上");
        f[45] = QString::fromUtf8(unit);
    }
    return platform::cp932::encode(f.join(QLatin1Char(',')));
}

} // namespace

TEST(SekisanRead, LinesCodesAndFloors)
{
    const QByteArray file = sekiLine("B1") + "\r\n" + sekiLine("3", "2030", "m") + "\r\n\r\n" + sekiLine("B3") + "\n" +
                            sekiLine("P2") + "\r" + sekiLine("GG") + "\r\n" + sekiLine("ZZ") + "\r\n" + sekiLine("1", "2020", "m2", 46) + "\r\n" +
                            sekiLine("12F");
    ModConvCode::ConvCode codes;
    SekisanReadError error;
    const auto t = ReadSekisanBytes(file, codes, &error);
    ASSERT_TRUE(t) << error.message.toStdString();
    ASSERT_EQ(t->lines.size(), 9u);
    EXPECT_TRUE(t->lines[2].isEmpty()); // the empty line is counted
    EXPECT_EQ(t->lines[0].size(), 46);
    EXPECT_EQ(t->lines[0][41], QStringLiteral("床仕上"));
    // The first and the last field kept, of a longer line and of one of 46.
    for (const size_t i : {size_t(1), size_t(7)}) {
        EXPECT_EQ(t->lines[i][0], QStringLiteral("00000001")) << i;
        EXPECT_EQ(t->lines[i][44], QString()) << i;
        EXPECT_EQ(t->lines[i][45], i == 1 ? QStringLiteral("m") : QStringLiteral("m2")) << i;
        EXPECT_EQ(t->lines[i][14], i == 1 ? QStringLiteral("3") : QStringLiteral("1")) << i;
    }
    EXPECT_EQ(t->maxBasement, 3);
    EXPECT_EQ(t->maxFloor, 12);
    EXPECT_EQ(t->maxPenthouse, 2);
    ASSERT_EQ(codes.koshuList().size(), 1u);
    EXPECT_EQ(codes.koshuList()[0].code, QStringLiteral("0000012"));
    EXPECT_EQ(codes.koshuList()[0].detailName, QStringLiteral("床仕上"));
    ASSERT_EQ(codes.buiList().size(), 2u);
    EXPECT_EQ(codes.buiList()[1].code, QStringLiteral("2030"));
    ASSERT_EQ(codes.taniList().size(), 2u);
    // Trailing empty lines and a last line end change nothing stored.
    ModConvCode::ConvCode again;
    const auto same = ReadSekisanBytes(file + "\r\n\r\n\r\n", again, &error);
    ASSERT_TRUE(same);
    EXPECT_EQ(same->lines, t->lines);
}

TEST(SekisanRead, BadFilesAreRefusedWithTheirLine)
{
    const struct {
        const char* what;
        QByteArray bytes;
        int line;
    } cases[] = {
        {"40 fields on line 5", sekiLine("1") + "\r\n" + sekiLine("1") + "\r\n" + sekiLine("1") + "\r\n" + sekiLine("1") +
                                    "\r\n" + sekiLine("1", "2020", "m2", 40) + "\r\n" + sekiLine("1"),
         4},
        {"45 fields", sekiLine("1", "2020", "m2", 45), 0},
        {"a lone lead byte", sekiLine("1") + "\r\n\r\n" + QByteArray("\x81,") + sekiLine("1"), 2},
        {"a line over 1 MiB", sekiLine("1") + "\n" + QByteArray(kSekisanMaxLine + 1, ','), 1},
        {"a quote-only line is empty, then a short line", QByteArray("\"\"\r\nabc"), 1},
    };
    for (const auto& k : cases) {
        ModConvCode::ConvCode codes;
        SekisanReadError error;
        EXPECT_FALSE(ReadSekisanBytes(k.bytes, codes, &error)) << k.what;
        EXPECT_EQ(error.line, k.line) << k.what;
        EXPECT_TRUE(error.message.endsWith(QString::number(k.line))) << k.what << error.message.toStdString();
    }
    ModConvCode::ConvCode codes;
    SekisanReadError error;
    EXPECT_FALSE(ReadSekisanFile(QStringLiteral("/nonexistent/建築積算.csv"), codes, &error));
    EXPECT_EQ(error.line, 0);
}

TEST(SekisanRead, FoundInputsHoldTheFuzzChecks)
{
    const QByteArray inputs[] = {"", "\r", "\n\n\r\r", QByteArray(45, ','), QByteArray(100, ',') + "B99999999999,",
                                 QByteArray(60, ',').replace(14, 1, "P,") + "\xff", "\"\r\n\"", QByteArray(16, ',') + "40000" +
                                 QByteArray(30, ','),
                                 // A part code of five digits and a work type of eight: refused at their line.
                                 QByteArray::fromBase64("HQAsLAAsLCwsLCksLCwtLCwsJywsLDEyNzY5LCwsLCwsLCwsLCwsLDg4ODg4MDg4LiwsNiwsLCwsLCwsLCwsLCwwLCwsLCws")};
    for (const QByteArray& in : inputs) {
        const char* failed = sekisan_fuzz::runInput(reinterpret_cast<const std::uint8_t*>(in.constData()), std::size_t(in.size()));
        EXPECT_EQ(failed, nullptr) << in.toBase64().toStdString() << ": " << (failed ? failed : "");
    }
}

} // namespace sekisan_input_test
