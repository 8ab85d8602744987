/*
 * Exercises reading, writing and deleting ini entries in a temporary data root. Each test makes
 * its own TestDataRoot, calls the profile functions and judges them by the returned text or by the
 * bytes left on disk. Comparing whole files is what shows that neighbouring lines, line ends and
 * spellings survive a write. Expected bytes with Japanese in them go through sjis, as the files
 * are Shift-JIS while the source literals are UTF-8.
 */
#include "platform/cp932.h"
#include "platform/inifile.h"
#include "platform/test_data_root.h"

#include <QFile>
#include <gtest/gtest.h>

namespace inifile_test {

using namespace platform;

namespace {

QByteArray sjis(const char* utf8) { return cp932::encode(QString::fromUtf8(utf8)); }

// The second servername line, in other letter case, must lose to the first. The last section ends
// its lines with a bare LF, so a write that evened out line ends would change the bytes.
const char* kSample =
    "; settings\r\n"
    "[Common]\r\n"
    "ServerDrive=D:\r\n"
    "  ServerName  =  srv1  \r\n"
    "Quoted=\"  a b  \"\r\n"
    "Single='x'\r\n"
    "Half=\"abc\r\n"
    "Empty=\r\n"
    "servername=second\r\n"
    ";Commented=1\r\n"
    "NoEquals\r\n"
    "\r\n"
    "[ ズーム ]\n"
    "ZOOM=2\n"
    "表示=建具表示\n";

} // namespace

TEST(IniFile, ReadsAsTheProfileFunctions)
{
    TestDataRoot t;
    const QString file = t.write("TEV8/QZ/SYSTEM/TEVQZ8.ini", sjis(kSample));
    // The loop passes "dflt" as the default, so that result means the key was not found, while the
    // empty result for Empty shows that a key with no text after the equals sign counts as
    // present.
    const struct { const char* section; const char* key; const char* expected; } cases[] = {
        {"Common", "ServerDrive", "D:"},
        {"COMMON", "servername", "srv1"},       // case and blanks; the first of two
        {"Common", "Quoted", "  a b  "},        // quotes removed, inside kept
        {"Common", "Single", "x"},
        {"Common", "Half", "\"abc"},            // unmatched quote stays
        {"Common", "Empty", ""},
        {"Common", ";Commented", "dflt"},
        {"Common", "NoEquals", "dflt"},
        {"ズーム", "zoom", "2"},                 // Japanese section, blanks inside brackets
        {"ズーム", "表示", "建具表示"},
        {"ズーム", "ServerDrive", "dflt"},       // keys belong to their section
        {"Missing", "ZOOM", "dflt"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(getPrivateProfileString(QString::fromUtf8(c.section), QString::fromUtf8(c.key), "dflt", file),
                  QString::fromUtf8(c.expected))
            << c.section << "/" << c.key;
    EXPECT_EQ(getPrivateProfileString("Common", "x", "d  ", t.root() + "/none.ini"), "d"); // trailing blanks of the default go
    EXPECT_EQ(getPrivateProfileSectionNames(file), QStringList({"Common", "ズーム"}));
    EXPECT_EQ(getPrivateProfileKeys("common", file),
              QStringList({"ServerDrive", "ServerName", "Quoted", "Single", "Half", "Empty"}));
}

TEST(IniFile, BareNameReadsFromTheWindowsFolder)
{
    // Both files hold the same section and key, so the value alone tells which file was opened: a
    // bare name goes to WINDOWS, a path from the root stays under the data root.
    TestDataRoot t;
    t.write("WINDOWS/TEVQZ8.ini", "[Common]\r\nServerName=winsrv\r\n");
    t.write("TEV8/QZ/SYSTEM/TEVQZ8.ini", "[Common]\r\nServerName=syssrv\r\n");
    EXPECT_EQ(getPrivateProfileString("Common", "ServerName", "", "TEVQZ8.ini"), "winsrv");
    EXPECT_EQ(getPrivateProfileString("Common", "ServerName", "", "\\TEV8\\QZ\\SYSTEM\\TEVQZ8.ini"), "syssrv");
}

TEST(IniFile, WriteChangesOnlyItsLine)
{
    TestDataRoot t;
    const QString file = t.write("a.ini", sjis(kSample));
    ASSERT_TRUE(writePrivateProfileString("common", "SERVERNAME", "新サーバ", file));
    QByteArray expected = sjis(kSample);
    // The key was asked for as SERVERNAME, yet the line keeps the file's spelling ServerName; the
    // blanks around name and value go, and servername=second is untouched.
    expected.replace(QByteArray("  ServerName  =  srv1  \r\n"), QByteArray("ServerName=") + sjis("新サーバ") + "\r\n");
    EXPECT_EQ(TestDataRoot::read(file), expected);
    EXPECT_EQ(getPrivateProfileString("Common", "ServerName", "", file), "新サーバ");
}

TEST(IniFile, NewKeysAndSectionsAreAddedInPlace)
{
    TestDataRoot t;
    const QString file = t.write("a.ini", "[A]\r\nx=1\r\n\r\n[B]\ny=2"); // no line end at the end
    ASSERT_TRUE(writePrivateProfileString("a", "z", "3", file));          // after x, before the blank line
    ASSERT_TRUE(writePrivateProfileString("B", "w", "4", file));
    ASSERT_TRUE(writePrivateProfileString("スキップ", "SKIP", "1", file));
    // y=2 had no line end and gets a CRLF before w=4 follows, or the two would run together as
    // y=2w=4. An unknown section is appended with its own header.
    EXPECT_EQ(TestDataRoot::read(file),
              QByteArray("[A]\r\nx=1\r\nz=3\r\n\r\n[B]\ny=2\r\nw=4\r\n[") + sjis("スキップ") + "]\r\nSKIP=1\r\n");
}

TEST(IniFile, NullValueDeletesKeyNullKeyDeletesSection)
{
    TestDataRoot t;
    const QString file = t.write("a.ini", "; top\r\n[A]\r\nx=1\r\ny=2\r\n[B]\r\nz=3\r\n");
    ASSERT_TRUE(writePrivateProfileString("A", "X", QString(), file));
    EXPECT_EQ(TestDataRoot::read(file), "; top\r\n[A]\r\ny=2\r\n[B]\r\nz=3\r\n");
    // A null key takes the header and its lines up to the next header; the comment above the
    // section stays.
    ASSERT_TRUE(writePrivateProfileString("a", QString(), QString(), file));
    EXPECT_EQ(TestDataRoot::read(file), "; top\r\n[B]\r\nz=3\r\n");
    // An empty (not null) value is a value.
    ASSERT_TRUE(writePrivateProfileString("B", "z", "", file));
    EXPECT_EQ(TestDataRoot::read(file), "; top\r\n[B]\r\nz=\r\n");
    // Deleting from a file that is not there creates nothing.
    const QString none = t.root() + "/none.ini";
    EXPECT_TRUE(writePrivateProfileString("A", "x", QString(), none));
    EXPECT_FALSE(QFile::exists(none));
}

TEST(IniFile, NewFileAndFoldersAreCreatedInShiftJis)
{
    TestDataRoot t;
    ASSERT_TRUE(writePrivateProfileString("建具廻り表示項目", "27", "0", "\\TEV8\\QZ\\SYSTEM\\TEVQZ80.ini"));
    EXPECT_EQ(TestDataRoot::read(t.root() + "/TEV8/QZ/SYSTEM/TEVQZ80.ini"),
              QByteArray("[") + sjis("建具廻り表示項目") + "]\r\n27=0\r\n");
}

TEST(IniFile, RefusedWritesLeaveTheFileAlone)
{
    TestDataRoot t;
    const QByteArray content("[A]\r\nx=1\r\n");
    const QString file = t.write("a.ini", content);
    // Written as given, these would change how the file reads: a line end splits the value, an
    // equals sign in the key moves the border to the value, a bracket forms or closes a header,
    // and a blank or empty name names nothing.
    const struct { const char* section; const char* key; const char* value; } bad[] = {
        {"A", "x", "two\r\nlines"}, {"A", "k=v", "1"}, {"A]", "x", "1"}, {"", "x", "1"}, {"A", " ", "1"}, {"A", "[B", "1"},
    };
    for (const auto& b : bad)
        EXPECT_FALSE(writePrivateProfileString(b.section, b.key, b.value, file)) << b.section << "/" << b.key;
    EXPECT_EQ(TestDataRoot::read(file), content);

    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    EXPECT_FALSE(writePrivateProfileString("A", "x", "2", file));
    EXPECT_EQ(TestDataRoot::read(file), content);
    EXPECT_EQ(getPrivateProfileString("A", "x", "", file), "1");
}

TEST(IniFile, UnreadableFileReadsAsDefault)
{
    TestDataRoot t;
    const QString dirAsFile = t.root() + "/folder.ini";
    QDir().mkpath(dirAsFile);
    EXPECT_EQ(getPrivateProfileString("A", "x", "d", dirAsFile), "d");
    EXPECT_FALSE(writePrivateProfileString("A", "x", "1", dirAsFile));
    EXPECT_TRUE(QFileInfo(dirAsFile).isDir());
    // Bytes that are not Shift-JIS do not stop the reading of the rest.
    const QString file = t.write("bad.ini", QByteArray("[A]\r\nbad=\x81\r\nok=1\r\n"));
    // 0x81 opens a double-byte character, but the CR after it cannot complete one; the line end
    // must still be seen, or ok would be lost.
    EXPECT_EQ(getPrivateProfileString("A", "ok", "", file), "1");
    ASSERT_TRUE(writePrivateProfileString("A", "ok", "2", file));
    // The bad byte comes back unchanged, so a write must not replace what it cannot decode.
    EXPECT_EQ(TestDataRoot::read(file), QByteArray("[A]\r\nbad=\x81\r\nok=2\r\n"));
}

} // namespace inifile_test
