// The work-type file of the outside imports: the codes in three digits
// (rounded), values cut to 128 characters, a missing file or key empty, and
// the refusals (a code no cost item can hold, a file over 1 MiB) naming the
// file and key; each case also through the fuzz target's checks.
#include "exchange/outside/work_types.h"
#include "exchange/work_types_fuzz_driver.h"
#include "platform/cp932.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace work_types_test {

using namespace exchange::outside;

namespace {

std::optional<WorkTypeSettings> readWorkTypes(const QTemporaryDir& dir, const QByteArray& bytes, QString* error)
{
    const QString path = dir.filePath(QStringLiteral("Vantorix_Koshu.ini"));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
    f.close();
    EXPECT_EQ(work_types_fuzz::runInput(reinterpret_cast<const std::uint8_t*>(bytes.constData()), size_t(bytes.size())), nullptr);
    return ReadWorkTypeSettings(path, error);
}

} // namespace

TEST(WorkTypeSettingsFile, CodesNamesAndRefusals)
{
    QTemporaryDir dir;
    QString error;
    // No file: 26 empty settings.
    const auto none = ReadWorkTypeSettings(dir.filePath(QStringLiteral("none.ini")), &error);
    ASSERT_TRUE(none);
    for (const WorkTypeSetting& w : *none)
        EXPECT_TRUE(w.name.isEmpty() && w.code.isEmpty());

    const QString longName(130, QChar(u'床'));
    const auto read = readWorkTypes(dir,
                                    platform::cp932::encode(QStringLiteral("[name]\r\n1=床仕上\r\n2=") + longName +
                                                            QStringLiteral("\r\n[CODE]\r\n1=5\r\n2= 9.6 \r\n3=\r\n4=0\r\n26=\"999\"\r\n")),
                                    &error);
    ASSERT_TRUE(read) << error.toStdString();
    EXPECT_EQ((*read)[0].name, QStringLiteral("床仕上"));
    EXPECT_EQ((*read)[0].code, QStringLiteral("005"));
    EXPECT_EQ((*read)[1].name, longName.left(128));
    EXPECT_EQ((*read)[1].code, QStringLiteral("010"));
    EXPECT_EQ((*read)[2].code, QString());
    EXPECT_EQ((*read)[3].code, QStringLiteral("000"));
    EXPECT_EQ((*read)[4].code, QString()); // a missing key
    EXPECT_EQ((*read)[25].code, QStringLiteral("999"));

    // A code no cost item can hold refuses the file, naming the key.
    for (const char* code : {"1000", "-1", "AB", "1e300", "inf", "999.5"}) {
        error.clear();
        EXPECT_FALSE(readWorkTypes(dir, QByteArray("[Code]\r\n1=5\r\n7=") + code + "\r\n", &error)) << code;
        EXPECT_TRUE(error.startsWith(QStringLiteral("工種設定ファイル(Vantorix_Koshu.ini)の[Code] 7 の科目コード"))) << error.toStdString();
    }
    // A file over 1 MiB is not read.
    error.clear();
    EXPECT_FALSE(readWorkTypes(dir, QByteArray("[Code]\r\n1=5\r\n") + QByteArray((1 << 20) + 1, ';'), &error));
    EXPECT_EQ(error, QStringLiteral("工種設定ファイル(Vantorix_Koshu.ini)を読み込めません。"));
}

} // namespace work_types_test
