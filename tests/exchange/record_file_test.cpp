// Record-manager files over plain files of fixed-length records: both
// record sizes handed out in key order, the end of the file, a short last
// record, a missing file and one that is not a plain record file (the
// record manager's own pages: status 20, the path of a manager not
// running); the added names by kind into their tables (an existing code
// kept, the job name of kind "600"), on both backends; the sheet dump and
// its line selection.
#include "app/schema/databases.h"
#include "exchange/legacy/record_file.h"
#include "platform/cp932.h"
#include "support/dbtest.h"
#include "support/schema_check.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace record_file_test {

using namespace exchange::legacy;

namespace {

// Joins kind and code as the six leading bytes that readAll's callers use as the key, then the
// name in CP932. Spaces fill the record to its fixed length; a name of 64 bytes fills it exactly,
// and a longer one would make the record too long, because a negative count adds no padding.
QByteArray nameRecord(const char* kind, const char* code, const QString& name)
{
    QByteArray r = QByteArray(kind) + QByteArray(code) + platform::cp932::encode(name);
    return r + QByteArray(kTsuikaMeiRecordBytes - r.size(), ' ');
}

// Opening with WriteOnly truncates, so a test can rewrite the same path with other content. The
// file is closed when f goes out of scope, before the reader opens it. A failed ASSERT leaves this
// helper alone; the calling test goes on.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The records of a file read to the end, and the last status.
std::pair<QList<QByteArray>, int> readAll(const QString& path, int size, int keyLength)
{
    auto f = OpenRecordManager(size);
    // The key buffer carries the path into the open call; the same buffer then serves as the key
    // of the reads.
    QByteArray key = KeyBuf_Set(path), data;
    QList<QByteArray> out;
    int s = f->call(kBtrOpen, data, 0, key, 255, -2);
    // A failed open returns an empty list with the open's own status, so the caller can tell a
    // missing file from an empty one.
    if (s != kBtrOk)
        return {out, s};
    // The loop stops at the first status other than kBtrOk, whichever it is, so the caller must
    // check that the returned one is the end of the file and not an error.
    for (s = f->call(kBtrGetFirst, data, size, key, keyLength, 0); s == kBtrOk;
         s = f->call(kBtrGetNext, data, size, key, keyLength, 0))
        out << data;
    return {out, s};
}

} // namespace

TEST(RecordFile, BothSizesInKeyOrderToTheEnd)
{
    QTemporaryDir dir;
    const QString names = dir.filePath(QStringLiteral("QZMEIM.BTR"));
    // Code 002 is written before 001, so a reader that followed the file order would fail the
    // check of the first record.
    writeFile(names, nameRecord("500", "002", QStringLiteral("会議室")) + nameRecord("500", "001", QStringLiteral("事務室")));
    auto [records, status] = readAll(names, kTsuikaMeiRecordBytes, 6);
    EXPECT_EQ(status, kBtrEndOfFile);
    ASSERT_EQ(records.size(), 2);
    EXPECT_TRUE(records[0].startsWith("500001"));
    EXPECT_EQ(records[0].size(), kTsuikaMeiRecordBytes);

    const QString sheets = dir.filePath(QStringLiteral("OCR.BTR"));
    // The sheet key is the first nine bytes; the rest of each record stays blank.
    QByteArray second(kOcrSheetRecordBytes, ' '), first(kOcrSheetRecordBytes, ' ');
    second.replace(0, 9, "000000002");
    first.replace(0, 9, "000000001");
    writeFile(sheets, second + first);
    std::tie(records, status) = readAll(sheets, kOcrSheetRecordBytes, 9);
    EXPECT_EQ(status, kBtrEndOfFile);
    ASSERT_EQ(records.size(), 2);
    EXPECT_TRUE(records[0].startsWith("000000001"));

    // A short last record, a missing file, an empty one, the manager's own pages.
    writeFile(sheets, first + second.left(100));
    // The whole record before the cut one is still handed out; the short status comes on the read
    // after it.
    std::tie(records, status) = readAll(sheets, kOcrSheetRecordBytes, 9);
    EXPECT_EQ(records.size(), 1);
    EXPECT_EQ(status, kBtrShortRecord);
    EXPECT_EQ(readAll(dir.filePath(QStringLiteral("none.BTR")), kTsuikaMeiRecordBytes, 6).second, kBtrFileNotFound);
    // An empty file opens without error and ends at the first read, unlike the missing file above,
    // which fails at the open.
    writeFile(names, QByteArray());
    EXPECT_EQ(readAll(names, kTsuikaMeiRecordBytes, 6).second, kBtrEndOfFile);
    // The explicit length 4 is needed because the literal begins with a zero byte; without it the
    // array would be empty.
    writeFile(names, QByteArray("\x00\x10\x00\x00", 4) + QByteArray(4092, '\0'));
    EXPECT_EQ(readAll(names, kTsuikaMeiRecordBytes, 6).second, kBtrNotRunning);
}

TEST(RecordFile, AddedNameKindsChooseTheirTables)
{
    struct Case {
        const char* kind;
        const char* table;
        // The code 007 lands in a different column by table: in 分類1 as 07 for kind 001, in 分類2 for
        // 003, in 分類3 for the others with a table. The material kinds 010 and 650 are themselves
        // stored in 分類2, while 450 is stored there as 500.
        const char* codes; // ｺｰﾄﾞ分類|分類1|分類2|分類3
    } cases[] = {
        {"001", "種目名称", "1|07|000|000"}, {"003", "科目名称", "3|20|007|000"},
        {"500", "部屋名称", "7|00|000|007"}, {"510", "ﾀｲﾌﾟ名称", "6|00|000|007"},
        {"010", "材料名称", "8|20|010|007"}, {"650", "材料名称", "8|20|650|007"},
        {"450", "摘要名称", "9|20|500|007"}, {"006", "", ""},
        {"505", "", ""},                    {"600", "", ""},
    };
    for (const Case& c : cases) {
        const auto t = TsuikaMei_Decode(nameRecord(c.kind, "007", QStringLiteral("名前")));
        // Kinds without a name table, such as 006 and 600, still decode; their table name is empty
        // and their codes are not compared.
        ASSERT_TRUE(t);
        EXPECT_EQ(t->table, QString::fromUtf8(c.table)) << c.kind;
        if (t->kind == TsuikaMeiTarget::NameTable) {
            EXPECT_EQ(QStringList({t->codeClass, t->code1, t->code2, t->code3}).join(u'|'), QString::fromUtf8(c.codes))
                << c.kind;
        }
    }
    // Names cut by bytes at a character boundary: 40 for the fixed kinds, 64 for materials.
    const QString long32 = QString(32, u'長');
    // Each 長 takes two bytes in CP932, so 32 of them are 64 bytes: the 40-byte limit keeps 20, the
    // 64-byte limit keeps them all.
    EXPECT_EQ(TsuikaMei_Decode(nameRecord("500", "001", long32))->name, QString(20, u'長'));
    EXPECT_EQ(TsuikaMei_Decode(nameRecord("010", "001", long32))->name, long32);
    // The one-byte letter shifts the pairs: 1 + 19 * 2 = 39 bytes fit, and the next character
    // would straddle byte 40, so it is dropped whole.
    EXPECT_EQ(TsuikaMei_Decode(nameRecord("500", "001", QStringLiteral("a") + long32.left(31)))->name,
              QStringLiteral("a") + QString(19, u'長'));
    // 0x81 is a CP932 lead byte and a space cannot follow it as the second byte. The record has
    // its full 70 bytes, so the refusal comes from the text and not from the length.
    EXPECT_FALSE(TsuikaMei_Decode(QByteArray("500001\x81", 7) + QByteArray(63, ' ')));
    EXPECT_FALSE(TsuikaMei_Decode("500001"));
}

TEST(RecordFile, SheetLinesOutLeaveBlankLinesOut)
{
    QByteArray rec(kOcrSheetRecordBytes, ' ');
    rec.replace(9, 2, "D1");
    rec.replace(11, 3, " 1 ");
    rec.replace(89, 2, "D9");
    rec.replace(168, 1, "X");
    rec.replace(169, 2, "E1"); // line 3: kind but blank data
    const QByteArray text = OcrBtr_LineOut(rec);
    ASSERT_EQ(text.count("\r\n"), 2);
    const QList<QByteArray> lines = text.split('\n');
    // Splitting at the line feed leaves the carriage return on the line: 80 + 1 = 81 bytes.
    EXPECT_EQ(lines[0].size(), 81);
    EXPECT_TRUE(lines[0].startsWith("D1 1 "));
    EXPECT_TRUE(lines[1].startsWith("D9"));
    EXPECT_EQ(lines[1].at(79), 'X');
    EXPECT_TRUE(OcrBtr_LineOut(rec.left(1299)).isEmpty());
}

TEST(RecordFile, SheetDumpWritesTheTextOrTellsTheStatus)
{
    QTemporaryDir dir;
    const QString sheets = dir.filePath(QStringLiteral("OCR.BTR"));
    const QString text = dir.filePath(QStringLiteral("OCRDATA.TXT"));
    writeFile(sheets, QByteArray());
    BtrRun run = BTRCNV_QZ::OcrBtr_Dump(sheets, text);
    EXPECT_EQ(run.result, 1);
    EXPECT_EQ(run.messages, QStringList{QStringLiteral("Error on BGETFIRST.  9")});
    // The text is made once the file opened, also when no sheet follows.
    EXPECT_EQ(QFileInfo(text).size(), 0);
    // QFileInfo gives size 0 for a missing file too, so the file's existence needs a check of its
    // own.
    EXPECT_TRUE(QFile::exists(text));
    run = BTRCNV_QZ::OcrBtr_Dump(dir.filePath(QStringLiteral("none")), text);
    EXPECT_EQ(run.messages, QStringList{QStringLiteral("Error Opening file!  12")});

    QByteArray rec(kOcrSheetRecordBytes, ' ');
    rec.replace(9, 4, "D1 1");
    writeFile(sheets, rec + rec);
    run = BTRCNV_QZ::OcrBtr_Dump(sheets, text);
    EXPECT_EQ(run.result, 0);
    EXPECT_EQ(run.records, 2);
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Both sheets have the same blank key and both are written. Trailing blanks stay, so each line
    // is 4 + 76 bytes and its line end.
    EXPECT_EQ(f.readAll(), (QByteArray("D1 1") + QByteArray(76, ' ') + "\r\n").repeated(2));

    // Eight zero bytes are shorter than a record, yet the run ends with result 2 and no message,
    // not with result 1 and a status text.
    writeFile(sheets, QByteArray(8, '\0'));
    run = BTRCNV_QZ::OcrBtr_Dump(sheets, text);
    EXPECT_EQ(run.result, 2);
    EXPECT_TRUE(run.messages.isEmpty());
}

class AddedNamesTest : public testsupport::DbTest {};

TEST_P(AddedNamesTest, ImportAddsNewCodesAndTheEmptyJobName)
{
    auto c = newDatabase();
    for (const auto& db : schema::systemDatabases())
        if (db.def.name == QString::fromUtf16(schema::kProjectTemplate))
            testsupport::createTables(*c, db.def.tables, {u"部屋名称", u"材料名称", u"O_共通概要A11"});
    // This row has the codes that kind 500 with code 001 decodes to, so the import meets it as
    // already present.
    c->execute(QStringLiteral("INSERT INTO 部屋名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('7', '00', '000', '001', '旧名')"));
    c->execute(QStringLiteral("INSERT INTO O_共通概要A11 (工事名称) VALUES (' ')"));
    const QString path = tempPath() + QStringLiteral("/QZMEIM.BTR");
    writeFile(path, nameRecord("500", "001", QStringLiteral("事務室")) + nameRecord("500", "002", QStringLiteral("会議室")) +
                        nameRecord("020", "003", QStringLiteral("ﾌﾛｰﾘﾝｸﾞ")) + nameRecord("600", "000", QStringLiteral("新築工事")) +
                        nameRecord("006", "001", QStringLiteral("無視")));
    BtrRun run = BTRCNV_QW::TsuikaMei_Import(*c, path, BTRCNV_QW::TsuikaMeiMode::NamesOnly);
    EXPECT_EQ(run.result, 0);
    // The count covers the records read, including the three that add no row here: the existing
    // room, the job name and the kind without a table.
    EXPECT_EQ(run.records, 5);
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT 分類名称 FROM 部屋名称 WHERE 分類3 = '001'")).toDisplayText(), QStringLiteral("旧名"));
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT 分類名称 FROM 部屋名称 WHERE 分類3 = '002'")).toDisplayText().trimmed(),
              QStringLiteral("会議室"));
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT 分類2 FROM 材料名称 WHERE 分類3 = '003'")).toDisplayText(), QStringLiteral("020"));
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT 工事名称 FROM O_共通概要A11")).toDisplayText(), QStringLiteral(" "));
    // Mode 1 takes the job name into the blank outline row, once.
    run = BTRCNV_QW::TsuikaMei_Import(*c, path, BTRCNV_QW::TsuikaMeiMode::WithJobName);
    EXPECT_EQ(run.result, 0);
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT 工事名称 FROM O_共通概要A11")).toDisplayText().trimmed(), QStringLiteral("新築工事"));
    // The second import finds both rooms present, so the table still holds the old row and the one
    // added by the first run.
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM 部屋名称")).toInt(), 2);
    // A missing file: the open's status; the manager's own pages: not running.
    run = BTRCNV_QW::TsuikaMei_Import(*c, path + QStringLiteral("x"), BTRCNV_QW::TsuikaMeiMode::NamesOnly);
    EXPECT_EQ(run.result, 1);
    EXPECT_EQ(run.messages, QStringList{QStringLiteral("Error Opening file  12")});
    // Seventy zero bytes are exactly one name record long, so the length alone cannot give the
    // file away; its content must.
    writeFile(path, QByteArray(70, '\0'));
    EXPECT_EQ(BTRCNV_QW::TsuikaMei_Import(*c, path, BTRCNV_QW::TsuikaMeiMode::NamesOnly).result, 2);
}

TEV_DB_TEST_SUITE(AddedNamesTest);

} // namespace record_file_test
