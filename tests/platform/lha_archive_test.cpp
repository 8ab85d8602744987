// LHA archives: what we write is read back by the lhasa tool `lha` and by
// ourselves; archives built byte by byte as other LHA programs write them are
// read by us; damaged and hostile archives are refused without writing
// outside the target folder.
#include "platform/cp932.h"
#include "platform/lha/archive.h"
#include "platform/lha/crc16.h"
#include "platform/lha/lh5_encoder.h"
#include "support/lha_entries.h"
#include "support/tools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <dirent.h>
#include <unistd.h>
#include <set>
#include <string>

namespace lha_archive_test {

using namespace platform;

namespace {

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    // ASSERT_TRUE needs a function without a result and returns only from this helper, so a
    // failure is recorded while the calling test runs on. The file is closed, and so written out,
    // when f goes out of scope.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The file names of a folder as raw bytes (lha writes Shift-JIS names).
std::set<std::string> rawNames(const QString& dir)
{
    std::set<std::string> names;
    // Read with opendir, since QDir turns names into Unicode, and Shift-JIS bytes that are not
    // valid in the file system's encoding would not come through unchanged.
    if (DIR* d = opendir(QFile::encodeName(dir).constData())) {
        while (dirent* e = readdir(d))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
                names.insert(e->d_name);
        closedir(d);
    }
    return names;
}

// Runs the lhasa tool; the test is skipped when it is missing, except in CI.
bool lhaTool(const QStringList& args, const QString& workDir, QString* output = nullptr)
{
    // A missing tool gives the same false as a failed run, so tests put REQUIRE_LHA_TOOL before
    // their first call of this function.
    const QString exe = QStandardPaths::findExecutable(QStringLiteral("lha"));
    if (exe.isEmpty())
        return false;
    QProcess p;
    p.setWorkingDirectory(workDir);
    p.start(exe, args);
    p.waitForFinished(120000);
    if (output)
        *output = QString::fromLocal8Bit(p.readAllStandardOutput() + p.readAllStandardError());
    // A crashed process has no meaningful exit code, so the kind of exit is checked as well.
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// lhaTool looks the program up again by itself, so lhaExe is only marked as used here. The
// do/while makes one statement of it and keeps the name local, so that the macro can stand twice
// in a scope.
#define REQUIRE_LHA_TOOL()                                                                         \
    do {                                                                                           \
        TEV_REQUIRE_TOOL(lhaExe, "lha", "lhasa");                                                  \
        (void)lhaExe;                                                                              \
    } while (0)

QByteArray randomBytes(int n, quint32 seed)
{
    // The seed fixes the bytes, so a failing size or method can be repeated; tests give different
    // seeds where two blocks must not match each other.
    QRandomGenerator g(seed);
    QByteArray b(n, '\0');
    for (int i = 0; i < n; ++i)
        b[i] = static_cast<char>(g.bounded(256));
    return b;
}

// Text with repeats near and far, like rows of a database page.
QByteArray rowLikeBytes(int n)
{
    QByteArray b;
    QRandomGenerator g(7);
    // The loop runs up to or past n and resize cuts the surplus, possibly inside a character,
    // which does not matter for bytes. bounded leaves out its limit: up to 19 blanks and up to 5
    // random bytes per row.
    while (b.size() < n) {
        b += "INSERT 工事名称 ";
        b += QByteArray::number(g.bounded(100000));
        b += QByteArray(g.bounded(20), ' ');
        b += randomBytes(g.bounded(6), g.generate());
    }
    b.resize(n);
    return b;
}

// --- archives as other LHA programs write them, built byte by byte -------

using lha_entries::le16;
using lha_entries::le32;
using lha_entries::level0Entry;

// A level-2 entry with a file name header, optional folder and Unix
// permission headers.
QByteArray level2Entry(const QByteArray& name, const char* method, const QByteArray& packed, const QByteArray& data,
                       const QByteArray& dir = {}, int unixPerms = -1)
{
    QList<QByteArray> headers;
    headers.append(QByteArray(1, char(0x01)) + name);
    if (!dir.isEmpty())
        headers.append(QByteArray(1, char(0x02)) + dir);
    if (unixPerms >= 0) {
        QByteArray p;
        le16(p, unixPerms);
        headers.append(QByteArray(1, char(0x50)) + p);
    }
    QByteArray chain;
    // Each extended header is announced by the size before it, which counts its type byte, its
    // data and the two size bytes that follow; size 0 ends the chain. For RUN.BIN in the folder
    // sub\xFF the chain is size 10, 8 bytes of name header, size 7, 5 bytes of folder header and
    // size 0, together 19 bytes.
    le16(chain, headers.first().size() + 2);
    for (int i = 0; i < headers.size(); ++i) {
        chain += headers[i];
        le16(chain, i + 1 < headers.size() ? headers[i + 1].size() + 2 : 0);
    }
    QByteArray h;
    // The 24 are the fixed bytes built below: header size 2, method 5, packed size, plain size and
    // time 4 each, the byte 0x20, the level byte, CRC 2 and the system letter. With a 19-byte
    // chain the header size is 43. The level is thus at offset 20 and the CRC at 21.
    const int total = 24 + chain.size();
    le16(h, total);
    h += method;
    le32(h, packed.size());
    le32(h, data.size());
    le32(h, 1700000000u);
    h += char(0x20);
    h += char(2);
    le16(h, lha::Crc16::of(data.constData(), data.size()));
    h += 'U';
    return h + chain + packed;
}

// A -lh5- stream written by hand: one block whose code tables each hold a
// single symbol, so every symbol takes no bits: `count` times `byte`.
QByteArray singleSymbolLh5(int count, unsigned char byte)
{
    QByteArray out;
    quint64 acc = 0;
    int bits = 0;
    // Bits go out highest first. Bits already written stay in acc above the waiting ones and are
    // cut off by the 0xFF mask, so put(16, 1000) on an empty stream gives the bytes 03 E8.
    auto put = [&](int n, quint32 v) {
        acc = (acc << n) | v;
        bits += n;
        while (bits >= 8) {
            bits -= 8;
            out += char((acc >> bits) & 0xFF);
        }
    };
    put(16, count);  // symbols in the block
    // A table count of 0 means that the next field names the only symbol, whose code is zero bits
    // long. The seven fields add up to 52 bits, so 4 zero bits fill the last byte and the whole
    // stream is 7 bytes whatever count is.
    put(5, 0);       // code-length code: one symbol
    put(5, 0);
    put(9, 0);       // literal/length code: one symbol, the byte
    put(9, byte);
    put(4, 0);       // distance code: one symbol
    put(4, 0);
    if (bits)
        put(8 - bits, 0);
    return out;
}

// GoogleTest makes a new object for each test, so tests do not share tmp, and its folder is
// removed with the object. path only builds a name; mkdir also creates the folder and its parents,
// and accepts one that exists.
class LhaArchive : public ::testing::Test {
protected:
    QTemporaryDir tmp;
    QString path(const QString& name) const { return tmp.path() + QLatin1Char('/') + name; }
    QString mkdir(const QString& name) const
    {
        QDir().mkpath(path(name));
        return path(name);
    }
};

} // namespace

TEST(LhaCrc16, CheckValue)
{
    // 0xBB3D is the well-known check value of CRC-16/ARC over these nine digits; a wrong
    // polynomial, bit order or start value would give another.
    EXPECT_EQ(lha::Crc16::of("123456789", 9), 0xBB3D);
}

// Every size class our writer meets: empty, one byte, one full Huffman block
// of literals and one symbol over, more than 64 KiB of repeats and of rows,
// random data that stays stored.
TEST_F(LhaArchive, WrittenArchivesReadBackByLhaAndByUs)
{
    struct Case {
        const char* name;
        QByteArray data;
        const char* method;
    };
    // The method column is the rule under test: data that packing does not make smaller is stored
    // as -lh0-, the rest is packed as -lh5-. The 300 letters a after 32769 random bytes give
    // BLOCK1 enough repeats to be packed.
    const std::vector<Case> cases = {
        {"EMPTY.MDF", {}, "-lh0-"},
        {"ONE.MDF", "x", "-lh0-"},
        {"BLOCK.MDF", randomBytes(32768, 1), "-lh0-"},
        {"BLOCK1.MDF", randomBytes(32769, 2) + QByteArray(300, 'a'), "-lh5-"},
        {"REPEAT.MDF", QByteArray(200000, 'Z'), "-lh5-"},
        {"PATTERN.ldf", QByteArray("abcdefghij").repeated(9000), "-lh5-"},
        {"ROWS.MDF", rowLikeBytes(300000), "-lh5-"},
        {"RANDOM.ldf", randomBytes(70000, 3), "-lh0-"},
        {"MIXED.001", randomBytes(40000, 4) + rowLikeBytes(90000) + randomBytes(9000, 5), "-lh5-"},
    };
    const QString src = mkdir(QStringLiteral("src"));
    const QString archive = path(QStringLiteral("Q80_A.lzh"));
    for (const Case& c : cases) {
        writeFile(src + QLatin1Char('/') + QLatin1String(c.name), c.data);
        QString error;
        ASSERT_TRUE(lha::addFile(archive, src + QLatin1Char('/') + QLatin1String(c.name), &error)) << qPrintable(error);
    }

    std::vector<lha::Entry> entries;
    QString error;
    ASSERT_TRUE(lha::readEntries(archive, entries, &error)) << qPrintable(error);
    ASSERT_EQ(entries.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(entries[i].fileName, QLatin1String(cases[i].name));
        EXPECT_EQ(entries[i].method, QByteArray(cases[i].method));
        EXPECT_EQ(entries[i].level, 2);
        QByteArray data;
        ASSERT_TRUE(lha::readData(archive, entries[i], &data, &error)) << qPrintable(error);
        EXPECT_EQ(data, cases[i].data);
    }
    EXPECT_TRUE(lha::testArchive(archive, &error)) << qPrintable(error);
    // Entry 4 is REPEAT.MDF. A -lh5- match covers at most 256 bytes, so 200000 equal bytes take
    // some 782 matches; staying below 2000 bytes, 1 % of the input, shows that long matches are
    // found and coded in few bits.
    EXPECT_LT(entries[4].compressedSize, 2000u);

    // Placed after our own reading, so that those checks have run where the tool is missing and
    // the test is skipped.
    REQUIRE_LHA_TOOL();
    QString out;
    EXPECT_TRUE(lhaTool({QStringLiteral("t"), archive}, tmp.path(), &out)) << qPrintable(out);
    const QString x = mkdir(QStringLiteral("x"));
    ASSERT_TRUE(lhaTool({QStringLiteral("xf"), archive}, x, &out)) << qPrintable(out);
    for (const Case& c : cases)
        EXPECT_EQ(readFile(x + QLatin1Char('/') + QLatin1String(c.name)), c.data) << c.name;
}

TEST_F(LhaArchive, EncoderStreamsDecodeForManyShapes)
{
    // Here only the other program judges the streams, so without it there is nothing to test.
    REQUIRE_LHA_TOOL();
    // Shapes that stress the code tables: two symbols only, long runs of
    // unused lengths, matches at the far edge of the dictionary.
    const QByteArray far = randomBytes(8192, 9);
    // The -lh5- window is 8192 bytes, so in far + far + far each repeat lies exactly at its far
    // end. In the third input the last 256 bytes repeat data 400 bytes back, a match of the
    // greatest length. The fourth changes its byte one short of 64 KiB and is 131072 bytes long.
    const std::vector<QByteArray> inputs = {
        QByteArray("ab").repeated(5000),
        far + far + far,
        randomBytes(8191, 10) + far.left(300) + randomBytes(100, 11) + far.left(256),
        QByteArray(65535, '\0') + QByteArray(65537, '\1'),
    };
    const QString archive = path(QStringLiteral("shapes.lzh"));
    for (size_t i = 0; i < inputs.size(); ++i) {
        const QString f = path(QStringLiteral("S%1.BIN").arg(i));
        writeFile(f, inputs[i]);
        ASSERT_TRUE(lha::addFile(archive, f));
    }
    QString out;
    ASSERT_TRUE(lhaTool({QStringLiteral("t"), archive}, tmp.path(), &out)) << qPrintable(out);
    const QString x = mkdir(QStringLiteral("x"));
    ASSERT_TRUE(lhaTool({QStringLiteral("xf"), archive}, x, &out)) << qPrintable(out);
    for (size_t i = 0; i < inputs.size(); ++i)
        EXPECT_EQ(readFile(x + QStringLiteral("/S%1.BIN").arg(i)), inputs[i]) << i;
}

TEST_F(LhaArchive, JapaneseNamesStayShiftJis)
{
    // 表 and ソ end in 0x5C, the backslash byte.
    const QStringList names = {QStringLiteral("Q80_学習ﾏｽﾀｰ.TSV"), QStringLiteral("Q80_表計算.MDF"),
                               QStringLiteral("ソフト.ldf")};
    const QString src = mkdir(QStringLiteral("src"));
    const QString archive = path(QStringLiteral("jp.lzh"));
    for (const QString& n : names) {
        writeFile(src + QLatin1Char('/') + n, n.toUtf8());
        ASSERT_TRUE(lha::addFile(archive, src + QLatin1Char('/') + n));
    }
    std::vector<lha::Entry> entries;
    ASSERT_TRUE(lha::readEntries(archive, entries));
    ASSERT_EQ(entries.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(entries[i].storedName, cp932::encode(names[i]));
        EXPECT_EQ(entries[i].fileName, names[i]);
    }
    const QString ours = mkdir(QStringLiteral("ours"));
    QString error;
    // Our reader turns the stored bytes back into Unicode names, so these files can be opened by
    // name, while lha below writes the raw Shift-JIS bytes and needs rawNames.
    ASSERT_TRUE(lha::extractAll(archive, ours, nullptr, &error)) << qPrintable(error);
    for (const QString& n : names)
        EXPECT_EQ(readFile(ours + QLatin1Char('/') + n), n.toUtf8());

    REQUIRE_LHA_TOOL();
    const QString x = mkdir(QStringLiteral("x"));
    QString out;
    ASSERT_TRUE(lhaTool({QStringLiteral("xf"), archive}, x, &out)) << qPrintable(out);
    std::set<std::string> expected;
    for (const QString& n : names)
        expected.insert(cp932::encode(n).toStdString());
    EXPECT_EQ(rawNames(x), expected);
    for (const std::string& n : rawNames(x)) // names Qt cannot decode to remove them
        unlink((QFile::encodeName(x) + '/' + QByteArray::fromStdString(n)).constData());
}

TEST_F(LhaArchive, AddingTheSameNameReplacesTheEntry)
{
    const QString archive = path(QStringLiteral("Q80_A.lzh"));
    writeFile(path(QStringLiteral("Q80_A.MDF")), "first");
    writeFile(path(QStringLiteral("Q80_A.ldf")), "log");
    ASSERT_TRUE(lha::addFile(archive, path(QStringLiteral("Q80_A.MDF"))));
    ASSERT_TRUE(lha::addFile(archive, path(QStringLiteral("Q80_A.ldf"))));
    QDir().mkpath(path(QStringLiteral("other")));
    // The same name but for its letter case, and from another folder: neither difference may keep
    // it from matching the old entry.
    writeFile(path(QStringLiteral("other/q80_a.mdf")), QByteArray("second").repeated(100));
    ASSERT_TRUE(lha::addFile(archive, path(QStringLiteral("other/q80_a.mdf"))));

    std::vector<lha::Entry> entries;
    ASSERT_TRUE(lha::readEntries(archive, entries));
    // The old entry is dropped and the new one added at the end, under its new spelling; hence
    // Q80_A.ldf has moved to the front.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].fileName, QStringLiteral("Q80_A.ldf"));
    EXPECT_EQ(entries[1].fileName, QStringLiteral("q80_a.mdf"));
    QByteArray data;
    ASSERT_TRUE(lha::readData(archive, entries[1], &data));
    EXPECT_EQ(data, QByteArray("second").repeated(100));
}

TEST_F(LhaArchive, AddingToADamagedArchiveLeavesItAlone)
{
    const QString archive = path(QStringLiteral("bad.lzh"));
    const QByteArray garbage = "this is not an archive at all, just text that goes on for a while";
    writeFile(archive, garbage);
    writeFile(path(QStringLiteral("A.MDF")), "data");
    QString error;
    // Adding keeps the entries already there, so they must be readable first; writing a new
    // archive regardless would destroy what the file holds.
    EXPECT_FALSE(lha::addFile(archive, path(QStringLiteral("A.MDF")), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(readFile(archive), garbage);
}

TEST_F(LhaArchive, ReadsArchivesOfOtherProgramsAtEveryLevelWeMeet)
{
    const QByteArray text = "工事名称\tTAB\r\n";
    const QByteArray sjis = cp932::encode(QString::fromUtf8(text));
    QByteArray bytes;
    // MS-DOS LHA, level 0, stored, with a folder and a name whose second
    // byte is 0x5C (表).
    bytes += level0Entry("DATA\\" + cp932::encode(QStringLiteral("表.TXT")), "-lh0-", sjis, sjis);
    // Level 2 with a folder header, compressed by hand.
    bytes += level2Entry("RUN.BIN", "-lh5-", singleSymbolLh5(1000, 'R'), QByteArray(1000, 'R'),
                         QByteArray("sub\xFF"));
    // A zero byte where the next header would begin marks the end of the archive.
    bytes += '\0';
    const QString archive = path(QStringLiteral("other.lzh"));
    writeFile(archive, bytes);

    std::vector<lha::Entry> entries;
    QString error;
    ASSERT_TRUE(lha::readEntries(archive, entries, &error)) << qPrintable(error);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].level, 0);
    // Level 0 parts its folders with a backslash and the level 2 folder header with 0xFF; both
    // come out as a slash in name. The 0x5C inside 表 must not be taken for a separator, or the
    // file name would be cut to .TXT.
    EXPECT_EQ(entries[0].name, QStringLiteral("DATA/表.TXT"));
    EXPECT_EQ(entries[0].fileName, QStringLiteral("表.TXT"));
    EXPECT_EQ(entries[0].modified, QDateTime(QDate(2025, 3, 14), QTime(10, 0)));
    EXPECT_EQ(entries[1].name, QStringLiteral("sub/RUN.BIN"));
    const QString x = mkdir(QStringLiteral("x"));
    ASSERT_TRUE(lha::extractAll(archive, x, nullptr, &error)) << qPrintable(error);
    EXPECT_EQ(readFile(x + QStringLiteral("/表.TXT")), sjis);
    EXPECT_EQ(readFile(x + QStringLiteral("/RUN.BIN")), QByteArray(1000, 'R'));
    EXPECT_EQ(QDir(x).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 2); // no folders

    REQUIRE_LHA_TOOL();
    QString out;
    EXPECT_TRUE(lhaTool({QStringLiteral("t"), archive}, tmp.path(), &out)) << qPrintable(out);
}

// Damage of every kind is found before anything is written under an entry's
// name.
TEST_F(LhaArchive, DamagedArchivesAreRefused)
{
    const QString src = path(QStringLiteral("Q80_A.MDF"));
    // Rows with repeats, so that addFile packs them with -lh5-; the unknown-method case below
    // replaces that very text.
    writeFile(src, rowLikeBytes(100000));
    const QString good = path(QStringLiteral("good.lzh"));
    ASSERT_TRUE(lha::addFile(good, src));
    const QByteArray bytes = readFile(good);
    std::vector<lha::Entry> entries;
    ASSERT_TRUE(lha::readEntries(good, entries));
    const qint64 data = entries[0].dataOffset;

    struct Case {
        const char* what;
        QByteArray bytes;
    };
    QByteArray flipped = bytes;
    flipped[data + 5000] = static_cast<char>(flipped[data + 5000] ^ 0x10);
    QByteArray badCrc = bytes;
    // Offset 21 is the low byte of the CRC: the header size of 2, the method of 5, three 4-byte
    // fields and two single bytes stand before it. The packed data stays as it was.
    badCrc[21] = static_cast<char>(badCrc[21] ^ 1);
    QByteArray hugeSize = bytes;
    // The packed size is little-endian at offset 7, so its top byte is at 10; 0x7F there claims at
    // least 0x7F000000 bytes, about 2 GB, far more than the file has.
    hugeSize[7 + 3] = char(0x7F);
    const std::vector<Case> cases = {
        {"a flipped data byte", flipped},
        {"a wrong CRC", badCrc},
        {"cut in the data", bytes.left(data + 100)},
        {"cut in the header", bytes.left(15)},
        {"a packed size past the end", hugeSize},
        {"plain text", QByteArray("Not an archive. ").repeated(10)},
        {"an unknown method", QByteArray(bytes).replace("-lh5-", "-xyz-")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString archive = path(QStringLiteral("bad.lzh"));
        writeFile(archive, c.bytes);
        QString error;
        EXPECT_FALSE(lha::testArchive(archive, &error));
        EXPECT_FALSE(error.isEmpty());
        const QString x = mkdir(QStringLiteral("x-%1").arg(QLatin1String(c.what).left(8)));
        EXPECT_FALSE(lha::extractAll(archive, x, nullptr, &error));
        // QDir::Hidden makes leftovers with a leading dot count too.
        EXPECT_TRUE(QDir(x).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
    }
}

TEST_F(LhaArchive, HostileNamesNeverLeaveTheTarget)
{
    const QByteArray d = "payload";
    struct Case {
        const char* what;
        QByteArray entry;
        const char* writtenAs; // nullptr: refused
    };
    const std::vector<Case> cases = {
        {"parent folders", level0Entry("..\\..\\evil.txt", "-lh0-", d, d), "evil.txt"},
        {"an absolute path", level2Entry("passwd", "-lh0-", d, d, QByteArray("\xFF" "etc\xFF")), "passwd"},
        {"slashes in the file name header", level2Entry("../../evil2.txt", "-lh0-", d, d), "evil2.txt"},
        {"dot-dot as the last part", level0Entry("a\\..", "-lh0-", d, d), nullptr},
        {"an empty last part", level0Entry("dir\\", "-lh0-", d, d), nullptr},
        {"a control character", level2Entry("a\nb", "-lh0-", d, d), nullptr},
        {"a symbolic link", level2Entry("link|/etc", "-lhd-", {}, {}, {}, 0120777), nullptr},
        // A lead byte before '/' is no character: the slash would make a folder.
        {"a lead byte before a slash", level2Entry("\x83/evil.txt", "-lh0-", d, d), nullptr},
        {"a lead byte before a slash in the folder header", level2Entry("a.txt", "-lh0-", d, d, "sub\x83/x"), nullptr},
        {"a NUL", level2Entry(QByteArray("a.txt\0evil", 10), "-lh0-", d, d), nullptr},
        {"a device name", level0Entry("CON", "-lh0-", d, d), nullptr},
        {"a device name with an extension", level0Entry("dir\\com1.txt", "-lh0-", d, d), nullptr},
        {"a device name in full width", level0Entry("\x82\x6d\x82\x74\x82\x6b", "-lh0-", d, d), nullptr}, // ＮＵＬ
        // Bytes that read as no character would be written under another name.
        {"half a double-byte character at the end", level0Entry("Q80_\x83", "-lh0-", d, d), nullptr},
        {"half a double-byte character before the extension", level2Entry("Q80_\x83.MDF", "-lh0-", d, d), nullptr},
        // A backslash that ends a double-byte character is part of it.
        {"a double-byte character ending in 0x5C", level0Entry("\x95\x5c.txt", "-lh0-", d, d), "表.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir root;
        // Two folders deep, so a name that climbed two levels with ..\.. would land in root, where
        // the listing below would show it.
        const QString target = root.path() + QStringLiteral("/in/deep");
        QDir().mkpath(target);
        const QString archive = root.path() + QStringLiteral("/h.lzh");
        writeFile(archive, c.entry + '\0');
        QString error;
        QStringList written;
        const bool ok = lha::extractAll(archive, target, &written, &error);
        EXPECT_EQ(ok, c.writtenAs != nullptr) << qPrintable(error);
        EXPECT_EQ(lha::testArchive(archive), c.writtenAs != nullptr);
        if (c.writtenAs) {
            EXPECT_EQ(written, QStringList{target + QLatin1Char('/') + QString::fromUtf8(c.writtenAs)});
        } else {
            EXPECT_FALSE(error.isEmpty());
        }
        // Nothing anywhere but in the target.
        EXPECT_EQ(QDir(root.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                  (QStringList{QStringLiteral("h.lzh"), QStringLiteral("in")}));
        EXPECT_EQ(QDir(root.path() + QStringLiteral("/in")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                  QStringList{QStringLiteral("deep")});
    }
}

// One hostile entry anywhere refuses the whole archive before anything is
// written, with the entry's name in the message.
TEST_F(LhaArchive, AnArchiveWithOneRefusedEntryWritesNothing)
{
    const QByteArray d = "payload";
    struct Case {
        QByteArray entry;
        QString shown;
    };
    for (const Case& c : {Case{level2Entry("\x83/evil.txt", "-lh0-", d, d), QStringLiteral("\u30FB/evil.txt")},
                          Case{level2Entry(QByteArray("a.txt\0evil", 10), "-lh0-", d, d), QStringLiteral("a.txt?evil")},
                          Case{level0Entry("CON", "-lh0-", d, d), QStringLiteral("CON")},
                          Case{level0Entry("Q80_\x83", "-lh0-", d, d), QStringLiteral("Q80_\u30FB")}}) {
        SCOPED_TRACE(c.shown.toStdString());
        QTemporaryDir root;
        const QString target = root.path() + QStringLiteral("/t");
        QDir().mkpath(target);
        const QString archive = root.path() + QStringLiteral("/h.lzh");
        // The good entry comes first: a reader that wrote entries as it met them would leave
        // good.txt behind.
        writeFile(archive, level0Entry("good.txt", "-lh0-", d, d) + c.entry + '\0');
        std::vector<lha::Entry> entries;
        // Reading the list succeeds even with an unusable name; the refusal comes from extractAll.
        // The name is made fit to show: half a character becomes U+30FB, a NUL a question mark.
        ASSERT_TRUE(lha::readEntries(archive, entries));
        ASSERT_EQ(entries.size(), 2u);
        EXPECT_FALSE(entries[1].name.contains(QChar(0))); // shown as it would be written
        QString error;
        QStringList written;
        EXPECT_FALSE(lha::extractAll(archive, target, &written, &error));
        EXPECT_EQ(error, QStringLiteral("「%1」はファイル名として使えない名前です。").arg(c.shown));
        EXPECT_TRUE(written.isEmpty());
        EXPECT_TRUE(QDir(target).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
    }
}

TEST_F(LhaArchive, ASymbolicLinkInTheTargetIsNotFollowed)
{
    const QString outside = path(QStringLiteral("outside.txt"));
    writeFile(outside, "keep");
    const QString target = mkdir(QStringLiteral("t"));
    ASSERT_TRUE(QFile::link(outside, target + QStringLiteral("/A.MDF")));
    writeFile(path(QStringLiteral("A.MDF")), "new");
    const QString archive = path(QStringLiteral("a.lzh"));
    ASSERT_TRUE(lha::addFile(archive, path(QStringLiteral("A.MDF"))));
    QString error;
    // The result is not checked: whether the link is replaced or the entry refused, the file it
    // points to must keep its content.
    lha::extractAll(archive, target, nullptr, &error);
    EXPECT_EQ(readFile(outside), QByteArray("keep"));
}

} // namespace lha_archive_test
