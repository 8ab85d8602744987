// The `.xls` side of the workbook reader run as a separate process: the
// reader's stream decoded with every read checked (a table of well formed
// and broken streams), and a reader that crashes, hangs, floods its output,
// exits with a refusal or writes garbage refused with the damaged-file
// message, never taken for a workbook; a crafted file on which libfreexl
// reads past its buffer and crashes refused through the public reader.
#include "platform/error.h"
#include "platform/workbook/xls_process.h"
#include "platform/workbook/xls_stream.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <cstring>

namespace workbook_xls_process_test {

using namespace platform::workbook;

namespace {

// The lowest byte comes first whatever the machine's own order: 1000 (0x3e8) becomes e8 03 00 00.
// A negative number is cast by the caller and wraps, so -7 becomes f9 ff ff ff.
QByteArray u32(std::uint32_t v)
{
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i)
        b[i] = char((v >> (8 * i)) & 0xff);
    return b;
}

// The length counts bytes, not characters: the two characters of 建具 take six bytes in UTF-8, so
// their length field is 06 00 00 00. Empty text still gives a record of five bytes, the tag and a
// zero length.
QByteArray textRecord(char tag, const QByteArray& bytes) { return QByteArray(1, tag) + u32(std::uint32_t(bytes.size())) + bytes; }

// Gives the nine bytes that open a cell record; the caller appends the value, and leaving it out
// or cutting it short makes a broken record.
QByteArray place(char tag, std::uint32_t row, std::uint32_t column) { return QByteArray(1, tag) + u32(row) + u32(column); }

// Sends the bit pattern of the double, not its digits. It is copied with memcpy because reading a
// double through an integer pointer is undefined in C++, and the low half goes first to keep the
// byte order of u32.
QByteArray number(std::uint32_t row, std::uint32_t column, double v)
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    return place('N', row, column) + u32(std::uint32_t(bits)) + u32(std::uint32_t(bits >> 32));
}

const QByteArray kHeader = QByteArray(xls::kMagic, xls::kMagicSize);

// A shell script at `dir`/`name` that stands in for the reader program.
QString fakeReader(const QTemporaryDir& dir, const QString& name, const QByteArray& body)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    // An ASSERT cannot stand here, since it returns without a value and this function returns a
    // path.
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\n" + body + "\n");
    // Closed before the path is handed out: the buffered script reaches the disk, and Linux
    // refuses to execute a file that is still open for writing.
    f.close();
    f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    return path;
}

// The message of the refusal of `run`, empty when nothing was refused.
QString refusal(const QString& book, const xls::ReaderRun& run, bool cells)
{
    // Only platform::Error counts as a refusal; another exception leaves this function and fails
    // the test that called it.
    try {
        if (cells)
            xls::CellsOf(book, 0, run);
        else
            xls::SheetListOf(book, run);
    } catch (const platform::Error& e) {
        return e.description();
    }
    return {};
}

} // namespace

TEST(WorkbookXlsProcessTest, StreamsDecodeOnlyWhenWellFormed)
{
    // The second sheet has an empty name, which is a valid record and must still be counted.
    const auto sheets = xls::DecodeSheetList(kHeader + textRecord('S', "建具") + textRecord('S', "") + "E");
    ASSERT_TRUE(sheets.has_value());
    ASSERT_EQ(sheets->size(), 2u);
    EXPECT_EQ((*sheets)[0].name, QStringLiteral("建具"));
    EXPECT_TRUE((*sheets)[0].visible);

    // The values show how cells become text: the wrapped -7 is read back as signed, 1800 gets no
    // decimal part, and 0.1 + 0.2, stored as 0.30000000000000004, comes out as 0.3.
    const auto cells = xls::DecodeCells(kHeader + place('I', 4, 3) + u32(std::uint32_t(-7)) + number(4, 8, 1800) +
                                        number(4, 9, 0.1 + 0.2) + place('T', 4, 0) + u32(2) + "C1" + "E");
    ASSERT_TRUE(cells.has_value());
    EXPECT_EQ(cells->text(4, 3), QStringLiteral("-7"));
    EXPECT_EQ(cells->text(4, 8), QStringLiteral("1800"));
    EXPECT_EQ(cells->text(4, 9), QStringLiteral("0.3"));
    EXPECT_EQ(cells->at(4, 0).kind, CellKind::Text);
    EXPECT_EQ(cells->text(4, 0), QStringLiteral("C1"));
    // Rows count from 0, so a highest used row of 4 makes five rows.
    EXPECT_EQ(cells->rowCount(), 5);

    // Each entry breaks the stream in one way. The cut value has four of its eight bytes before
    // the E, the huge length is the largest that four bytes hold, and 65536 and 256 are the first
    // row and column past an .xls sheet, whose last are 65535 and 255.
    const std::pair<const char*, QByteArray> broken[] = {
        {"empty", QByteArray()},
        {"wrong header", QByteArray("TEVXLS2\n") + "E"},
        {"no end", kHeader},
        {"after the end", kHeader + "EE"},
        {"unknown record", kHeader + "X" + "E"},
        {"cut place", kHeader + "I" + u32(1)},
        {"cut value", kHeader + place('N', 0, 0) + u32(0) + "E"},
        {"text longer than the stream", kHeader + place('T', 0, 0) + u32(1000) + "abc" + "E"},
        {"huge length", kHeader + place('T', 0, 0) + u32(0xffffffffu) + "E"},
        {"row outside a sheet", kHeader + place('I', 65536, 0) + u32(1) + "E"},
        {"column outside a sheet", kHeader + place('I', 0, 256) + u32(1) + "E"},
        {"sheet name in a cell stream", kHeader + textRecord('S', "a") + "E"},
    };
    for (const auto& [what, stream] : broken) {
        EXPECT_FALSE(xls::DecodeCells(stream).has_value()) << what;
        if (!stream.contains('S')) {
            EXPECT_FALSE(xls::DecodeSheetList(stream).has_value()) << what;
        }
    }
    // The reverse of the table's last entry: a cell record, complete in itself, has no place in a
    // list of sheets.
    EXPECT_FALSE(xls::DecodeSheetList(kHeader + place('I', 0, 0) + u32(1) + "E").has_value());
}

TEST(WorkbookXlsProcessTest, AFailingReaderIsRefusedAsADamagedFile)
{
    QTemporaryDir dir;
    const QString book = dir.filePath(QStringLiteral("建具.xls"));
    {
        QFile f(book);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("any bytes: the fake readers do not look");
    }
    const QString damaged = QStringLiteral("ファイルが壊れています。");
    // The script is the body of a fake reader, and the message is how the refusal must end.
    struct Case {
        const char* what;
        QByteArray script;
        QString message;
    };
    // The doubled backslashes leave the escapes for the shell's printf: \005\000\000\000 announces
    // five bytes and two follow. $$ is the shell's own process, so the signal ends the reader
    // itself, and exec puts sleep or cat in the shell's place, leaving no child behind to hold the
    // output open. Where a whole stream comes with a signal or a nonzero status, the way the
    // program ended must outweigh what it wrote.
    const Case cases[] = {
        {"crash", "printf 'TEVXLS1\\nS'; kill -SEGV $$", damaged},
        {"abort after a whole stream", "printf 'TEVXLS1\\nE'; kill -ABRT $$", damaged},
        {"garbage", "printf 'hello, world'", damaged},
        {"cut stream", "printf 'TEVXLS1\\nS\\005\\000\\000\\000ab'", damaged},
        {"whole stream, refusing status", "printf 'TEVXLS1\\nE'; exit 3", damaged},
        {"unknown status", "printf 'TEVXLS1\\nE'; exit 99", damaged},
        {"not a workbook", "exit 2", QStringLiteral("Excel ブックではありません。")},
        {"no such sheet", "exit 4", QStringLiteral("シートがありません。")},
        {"hangs", "exec sleep 60", damaged},
        {"floods its output", "exec cat /dev/zero", damaged},
    };
    int n = 0;
    for (const Case& c : cases) {
        // The counter gives each case a script file of its own, reader1, reader2 and so on.
        const xls::ReaderRun run{fakeReader(dir, QStringLiteral("reader%1").arg(++n), c.script), 1500, 1 << 20};
        for (bool cells : {false, true}) {
            QElapsedTimer t;
            t.start();
            const QString message = refusal(book, run, cells);
            EXPECT_TRUE(message.contains(QStringLiteral("建具.xls")) && message.endsWith(c.message))
                << c.what << ": " << message.toStdString();
            // Far below the 60 seconds of the sleeping script, so a call that waited for that
            // script to end would fail here.
            EXPECT_LT(t.elapsed(), 20000) << c.what;
        }
    }
    // A reader that is not there, and one that writes a good stream.
    EXPECT_TRUE(refusal(book, {dir.filePath(QStringLiteral("none")), 1500, 1 << 20}, false)
                    .endsWith(QStringLiteral("読込プログラムがありません。")));
    // The length is 2, so "ab" is the name and the E after it closes the stream; printf takes at
    // most three octal digits, which keeps the "a" out of the escape.
    const xls::ReaderRun good{fakeReader(dir, QStringLiteral("good"), "printf 'TEVXLS1\\nS\\002\\000\\000\\000abE'"), 1500,
                              1 << 20};
    const std::vector<SheetInfo> sheets = xls::SheetListOf(book, good);
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_EQ(sheets[0].name, QStringLiteral("ab"));
}

TEST(WorkbookXlsProcessTest, TheBuiltReaderIsFoundAndRefusesWhatIsNoWorkbook)
{
    const QString program = xls::ReaderProgram();
    // A missing program is a refusal too, as the test above shows, so it is ruled out before the
    // file is tried.
    ASSERT_TRUE(QFileInfo(program).isExecutable()) << program.toStdString();
    QTemporaryDir dir;
    // A compound document header with nothing behind it.
    const QString book = dir.filePath(QStringLiteral("cut.xls"));
    {
        QFile f(book);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // 8 and 504 bytes make 512, the size of a compound document's header.
        f.write(QByteArray::fromHex("d0cf11e0a1b11ae1") + QByteArray(504, '\0'));
    }
    const QString message = refusal(book, xls::DefaultRun(), true);
    EXPECT_TRUE(message.contains(QStringLiteral("cut.xls"))) << message.toStdString();
}

TEST(WorkbookXlsProcessTest, AFileThatCrashesTheParserIsRefusedAndThisProcessGoesOn)
{
    QTemporaryDir dir;
    const QString book = dir.filePath(QStringLiteral("壊れ.xls"));
    QProcess py;
    // The Debian interpreter, which the package python3-xlwt serves.
    py.start(QStringLiteral("/usr/bin/python3"),
             {QStringLiteral("-c"),
              QStringLiteral("import sys, xlwt\n"
                             "b = xlwt.Workbook(encoding='utf-8')\n"
                             "s = b.add_sheet('建具')\n"
                             "s.write(4, 0, 'C1'); s.write(4, 1, 'AW1'); s.write(4, 3, 190); s.write(4, 8, 1800)\n"
                             "s.write(4, 9, 1.5); s.write(5, 8, 2100); s.write(6, 2, -7)\n"
                             "b.add_sheet('二枚目')\n"
                             "b.save(sys.argv[1])\n"),
              book});
    // This also fails when the interpreter could not be started; a failed import of xlwt shows in
    // the exit code below.
    ASSERT_TRUE(py.waitForFinished(30000));
    ASSERT_EQ(py.exitCode(), 0) << py.readAllStandardError().toStdString();
    QByteArray bytes;
    {
        QFile f(book);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        bytes = f.readAll();
    }
    // Two records of the sheet's settings with lengths that lie: 3 bytes
    // where 2 stand, then 0x0702 where 2 stand; libfreexl 1.0.6 reads past
    // the end of its buffer while opening the file.
    ASSERT_EQ(bytes.size(), 5632);
    // The patch goes to fixed offsets, so the size and both records are checked first; a file laid
    // out differently stops the test here instead of being changed in the wrong place. Each record
    // starts with a two-byte type and a two-byte length, low byte first.
    ASSERT_EQ(bytes.mid(1594, 6).toHex(), QByteArray("2b0002000000"));
    ASSERT_EQ(bytes.mid(1612, 6).toHex(), QByteArray("1a0002000000"));
    // The low byte of the first length, at 1594 + 2. A parser that trusts it looks for the next
    // record at 1601 instead of 1600.
    bytes[1596] = 3;
    // The high byte of the second length, at 1612 + 3: 02 00 becomes 02 07, which reads as 0x0702,
    // or 1794 bytes.
    bytes[1615] = 7;
    {
        QFile f(book);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    // The reader program does crash on it (what the refusal below stands on).
    QProcess reader;
    reader.start(xls::ReaderProgram(), {QStringLiteral("sheets"), book});
    ASSERT_TRUE(reader.waitForFinished(30000));
    // Should the parser stop crashing on this file, the test fails here and shows that the file no
    // longer serves its purpose.
    EXPECT_EQ(reader.exitStatus(), QProcess::CrashExit);

    // The second turn also shows that this process still works after the first crash.
    for (bool cells : {false, true}) {
        try {
            if (cells)
                ReadSheet(book, 0);
            else
                SheetList(book);
            ADD_FAILURE() << "read as a workbook";
        } catch (const platform::Error& e) {
            // The whole message is compared here, where the fake readers' test looks at the file
            // name and the ending.
            EXPECT_EQ(e.description(), QStringLiteral("ﾌｧｲﾙ '壊れ.xls' を読み込めません。ファイルが壊れています。"));
        }
    }
}

} // namespace workbook_xls_process_test
