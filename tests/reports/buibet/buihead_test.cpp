// The older print file Buihead.txt on a small calculated take-off: its
// bytes against a golden file (eight columns, an inside group of parts with
// 3 and 5 items and a blank record between them, an outside group numbered
// from 1), the blank records by the options as a table of cases, the
// quantity summed from rounded lines times the type's units and the room's
// places, and an empty file for a range without lines.
#include "app/schema/databases.h"
#include "app/workfile.h"
#include "platform/cp932.h"
#include "platform/db/connection.h"
#include "platform/messages.h"
#include "reports/buibet/buihead.h"
#include "support/schema_check.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace buihead_test {

using platform::Value;
using platform::db::Connection;

namespace {

// Looks a definition up by its exact name. An unknown name throws, so SetUp fails there instead of
// going on without tables. The name must end in a zero, because fromUtf16 is given no length.
const platform::db::DatabaseDef& databaseDef(const char16_t* name)
{
    for (const auto& db : schema::systemDatabases())
        if (db.def.name == QString::fromUtf16(name))
            return db.def;
    throw std::runtime_error("no such database");
}

// One record read back: its variable texts and quantity.
struct Read {
    QString naigai, number, part, finish, name, firstName, unit;
    // In ten-thousandths: 2.02 is held as 20200.
    qint64 quantity = 0;
};

// The length of the file's records: where the second record begins after
// the first one's elements and its zero padding.
int recordLength(const QByteArray& file)
{
    // The file must hold at least one whole record, since the bytes are read without a bounds
    // check. The empty-range test therefore looks at the bytes themselves and does not come
    // through here.
    qsizetype p = 0;
    // A variable text is a two-byte length, low byte first, followed by that many bytes.
    auto skipVar = [&] { p += 2 + (quint8(file[p]) | (quint8(file[p + 1]) << 8)); };
    for (int i = 0; i < 5; ++i)
        skipVar();
    p += 36 * 32;
    skipVar();
    p += 8;
    skipVar();
    skipVar();
    // The scan stops at the next record because that starts with the length of its first text, "0"
    // or "1", whose low byte is 1. With a single record it runs to the end of the file.
    while (p < file.size() && file[p] == '\0')
        ++p;
    return int(p);
}

// Cuts the file into slices of the first record's length, which works only because the records of
// a file are all padded to the same length. An incomplete slice at the end would be dropped; the
// golden test's size check covers that case.
std::vector<Read> readBack(const QByteArray& file)
{
    const int length = recordLength(file);
    std::vector<Read> out;
    for (qsizetype at = 0; at + length <= file.size(); at += length) {
        const QByteArray r = file.mid(at, length);
        qsizetype p = 0;
        // Each call moves p past the text it read, so the calls below must stay in the order of
        // the record.
        auto var = [&] {
            const int n = quint8(r[p]) | (quint8(r[p + 1]) << 8);
            const QString t = platform::cp932::decode(r.mid(p + 2, n));
            p += 2 + n;
            return t;
        };
        Read x;
        x.naigai = var();
        x.number = var();
        x.part = var();
        x.finish = var();
        x.name = var();
        // The first two of the 36 fixed fields of 32 bytes. Trimming leaves the finish name alone
        // when the rest is spaces.
        x.firstName = platform::cp932::decode(r.mid(p, 64)).trimmed();
        p += 36 * 32;
        x.unit = var();
        // Low byte first in the file, so it is put together from byte 7 down: E8 4E and six zeros
        // give 0x4EE8 = 20200.
        for (int i = 7; i >= 0; --i)
            x.quantity = (x.quantity << 8) | quint8(r[p + i]);
        out.push_back(x);
    }
    return out;
}

class Buihead : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::db::ConnectionSettings cs = app::JetSettings(dir.filePath(QStringLiteral("WK.Q80")));
        // The temporary directory starts empty, so the work file has to be created on opening.
        cs.createIfMissing = true;
        c = Connection::open(cs);
        testsupport::createTables(*c, databaseDef(schema::kWorkFileTemplate).tables,
                                  {u"C_仕上拾D9", u"C_仕上拾D1", u"O_建物ﾀｲﾌﾟA4", u"部位名称", u"P_仕上ﾘｽﾄB1", u"オプションＶ２"});
        // The work file's copy of the unit master.
        testsupport::createTables(*c, databaseDef(schema::kUnitMaster).tables, {u"単位ﾏｽﾀｰ"});
        c->execute(QStringLiteral("INSERT INTO オプションＶ２ (仕上ﾘｽﾄ出力列数, 空白列出力設定, 仕上ﾘｽﾄ出力順) VALUES (1, 0, 0)"));
        c->execute(QStringLiteral("INSERT INTO 部位名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('4', '00', '000', '001', '床')"));
        // Part 030 gets no row here on purpose of the test: its record must come out with a blank
        // name.
        c->execute(QStringLiteral("INSERT INTO 部位名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('4', '00', '000', '002', '巾木')"));
        c->execute(QStringLiteral("INSERT INTO 単位ﾏｽﾀｰ (単位ｺｰﾄﾞ, 単位名称) VALUES ('2', '㎡')"));
        // Floor ' 1' counts as 3 units in the type-wise case; GG has no row and counts as 1.
        c->execute(QStringLiteral("INSERT INTO O_建物ﾀｲﾌﾟA4 (区分, 連番, ﾀｲﾌﾟｺｰﾄﾞ, ﾀｲﾌﾟ名称ｺｰﾄﾞ, ﾀｲﾌﾟ個数) VALUES ('A4', 1, ' 1', '001', '3')"));
        // The last value is the number of places: 2 for the room on floor ' 1', 1 for the one on
        // GG.
        c->execute(QStringLiteral("INSERT INTO C_仕上拾D1 (タイプ区分, 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋NO, 個所) VALUES (0, 11, ' 1', '  ', '   1', 2)"));
        c->execute(QStringLiteral("INSERT INTO C_仕上拾D1 (タイプ区分, 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋NO, 個所) VALUES (0, 11, 'GG', '  ', '   1', 1)"));
        // Part 001: three items, part 002: five; outside part 030: one.
        int seq = 1, key = 1;
        // Adds one quantity line and its two list rows, finish name and 下地, tied together by part
        // and ten-digit finish code (1 becomes 0000000001). The second row's キー１ is 1000 higher,
        // so the nine items never share a key.
        auto item = [&](const char* floor, const char* part, int finish, double qty) {
            const QString code = QStringLiteral("%1").arg(finish, 10, 10, QLatin1Char('0'));
            c->execute(QStringLiteral("INSERT INTO C_仕上拾D9 (タイプ区分, D9seq, 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋NO, 仕上ﾘｽﾄｺｰﾄﾞ部位, "
                                      "仕上ﾘｽﾄｺｰﾄﾞ仕上, 数量) VALUES (0, ?, 11, ?, '  ', '   1', ?, ?, ?)"),
                       {seq++, floor, part, code, qty});
            c->execute(QStringLiteral("INSERT INTO P_仕上ﾘｽﾄB1 (区分, キー１, 連番, 枝番, 仕上ﾘｽﾄ部位ｺｰﾄﾞ, 仕上ﾘｽﾄ仕上ｺｰﾄﾞ, 仕上名称, 規格名称, 単位) "
                                      "VALUES ('B1', ?, ?, 1, ?, ?, ?, 't2.0', '2')"),
                       {key, key, part, code, QStringLiteral("仕上%1-%2").arg(QString::fromUtf8(part)).arg(finish)});
            c->execute(QStringLiteral("INSERT INTO P_仕上ﾘｽﾄB1 (区分, キー１, 連番, 枝番, 仕上ﾘｽﾄ部位ｺｰﾄﾞ, 仕上ﾘｽﾄ仕上ｺｰﾄﾞ, 仕上名称, 規格名称, 単位) "
                                      "VALUES ('B1', ?, ?, 2, ?, ?, '下地', '', '2')"),
                       {key + 1000, key, part, code});
            ++key;
        };
        // 1.005 and 3.015 end in a 5 that a double cannot hold exactly; 1.005 is stored slightly
        // below, so rounding the binary value would give 1.00 instead of 1.01.
        for (int f = 1; f <= 3; ++f)
            item(" 1", "001", f, 1.005 * f);
        for (int f = 1; f <= 5; ++f)
            item(" 1", "002", f, 2.0);
        item("GG", "030", 1, 10.0);
        // Floor ZZ has no room row, so this line must not count. Counted even once, its 50 would
        // add 500000 to the first item.
        c->execute(QStringLiteral("INSERT INTO C_仕上拾D9 (タイプ区分, D9seq, 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋NO, 仕上ﾘｽﾄｺｰﾄﾞ部位, "
                                  "仕上ﾘｽﾄｺｰﾄﾞ仕上, 数量) VALUES (0, 99, 11, 'ZZ', '  ', '   1', '001', '0000000001', 50)"));
    }
    // Every call writes the same path, so a later run in a test meets the file of the one before.
    QByteArray build(const buibetu::Options& o, bool* result = nullptr, const QString& from = QStringLiteral("000"),
                     const QString& to = QStringLiteral("999"))
    {
        const QString path = dir.filePath(QStringLiteral("Buihead.txt"));
        const bool ok = buibetu::BuibetuMain(*c, o, from, to, path, box);
        if (result)
            *result = ok;
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }
    // Declared before the connection and so destroyed after it: the work file is closed before its
    // directory is removed.
    QTemporaryDir dir;
    std::unique_ptr<Connection> c;
    platform::ScriptedMessages box;
};

TEST_F(Buihead, BytesEqualTheGolden)
{
    const buibetu::Options o = buibetu::Options::read(*c, QString());
    EXPECT_EQ(o.sideCols, 8);
    bool ok = false;
    const QByteArray bytes = build(o, &ok);
    EXPECT_TRUE(ok);
    // Ten-character finish codes: the records are longer than 1,192 bytes,
    // the longest (巾木) without padding.
    EXPECT_EQ(recordLength(bytes), 1201);
    EXPECT_EQ(bytes.size(), 10 * 1201);
    QFile golden(QStringLiteral(TEV_REPORT_GOLDEN_DIR) + QStringLiteral("/Buihead.txt"));
    if (qEnvironmentVariableIsSet("TEV_REPORT_WRITE_GOLDEN") && golden.open(QIODevice::WriteOnly)) {
        golden.write(bytes);
        golden.close();
    }
    // Opened again for reading also after a rewrite, in which case the comparison holds by itself.
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    EXPECT_TRUE(golden.readAll() == bytes);

    const std::vector<Read> r = readBack(bytes);
    QStringList numbers;
    for (const Read& x : r)
        numbers << x.naigai + QLatin1Char('/') + x.number + QLatin1Char('/') + x.part.trimmed();
    // The blank record takes number 4, so part 002 starts at 5.
    EXPECT_EQ(numbers, (QStringList{"0/1/001", "0/2/001", "0/3/001", "0/4/", "0/5/002", "0/6/002", "0/7/002", "0/8/002",
                                    "0/9/002", "1/1/030"}));
    EXPECT_EQ(r[0].name, QStringLiteral("床"));
    EXPECT_EQ(r[0].firstName, QStringLiteral("仕上001-1"));
    EXPECT_EQ(r[0].unit, QStringLiteral("㎡  "));
    EXPECT_EQ(r[3].name, QStringLiteral(" ")); // the blank record
    EXPECT_EQ(r[3].unit, QStringLiteral(" "));
    // Rounding comes before multiplying: 1.01 × 2 = 2.02, where 1.005 × 2 would give 2.01.
    EXPECT_EQ(r[9].name, QStringLiteral(" ")); // 030 has no part name
    // 1.005 rounds to 1.01 (decimal), times the room's 2 places.
    EXPECT_EQ(r[0].quantity, 20200);
    EXPECT_EQ(r[2].quantity, 60400); // 3.015 -> 3.02, twice
    EXPECT_EQ(r[9].quantity, 100000);
    EXPECT_TRUE(box.calls().empty());
}

TEST_F(Buihead, BlankRecordsByTheOptions)
{
    struct Case {
        const char* what;
        int sideCols, spaceCol;
        QStringList numbers;
    } cases[] = {
        {"six columns: 3 is no page side", 6, 0, {"1", "2", "3", "4*", "5", "6", "7", "8", "9", "1"}},
        {"no blank columns", 8, 1, {"1", "2", "3", "4", "5", "6", "7", "8", "1"}},
        {"no page sides: after every part group", 0, 0, {"1", "2", "3", "4*", "5", "6", "7", "8", "9", "1"}},
    };
    for (const Case& k : cases) {
        buibetu::Options o;
        o.sideCols = k.sideCols;
        o.spaceColFlg = k.spaceCol;
        QStringList got;
        for (const Read& x : readBack(build(o)))
            got << x.number + (x.part.trimmed().isEmpty() ? QStringLiteral("*") : QString());
        EXPECT_EQ(got, k.numbers) << k.what;
    }
    // A first group that ends a page side of three columns gets no blank record.
    buibetu::Options three;
    three.sideCols = 3;
    QStringList got;
    for (const Read& x : readBack(build(three)))
        got << x.number + (x.part.trimmed().isEmpty() ? QStringLiteral("*") : QString());
    EXPECT_EQ(got, (QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "1"}));
}

TEST_F(Buihead, TypesMultiplyAndAnEmptyRangeLeavesAnEmptyFile)
{
    buibetu::Options o;
    // Switches on the multiplication by the type's units.
    o.kaibetuSiji = QStringLiteral("2");
    const std::vector<Read> r = readBack(build(o));
    ASSERT_FALSE(r.empty());
    EXPECT_EQ(r[0].quantity, 10100 * 3 * 2); // type ' 1' of 3 units, 2 places
    EXPECT_EQ(r.back().quantity, 100000);    // GG has no type row: 1
    bool ok = true;
    // No item has a part from 500 to 600. The run above left a full file at this path, so empty
    // bytes show that its content was replaced.
    EXPECT_TRUE(build(o, &ok, QStringLiteral("500"), QStringLiteral("600")).isEmpty());
    EXPECT_FALSE(ok);
    // Needed as well, because reading a missing file would also give empty bytes.
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("Buihead.txt"))));
}

TEST_F(Buihead, ARecordKeepsEveryText)
{
    buibetu::BuiheadRec r;
    r.partCode = QStringLiteral("001");
    r.finishCode = QStringLiteral("001");
    r.partName = QStringLiteral("床");
    for (QByteArray& f : r.fixed)
        f = QByteArray(32, ' ');
    EXPECT_EQ(buibetu::RecordBytes(r).size(), buibetu::kRecordLength); // short texts: 1,192 bytes, zero after them
    EXPECT_EQ(buibetu::RecordBytes(r).right(1), QByteArray(1, '\0'));
    // 40 characters take 80 bytes in CP932; with the 1,176 fixed bytes that already passes 1,192,
    // so the record has to grow rather than cut the name.
    r.partName = QString(40, QChar(u'長'));
    // With 0 as the least length nothing is padded, and the last byte is the record's own line
    // feed.
    const QByteArray b = buibetu::RecordBytes(r, 0);
    EXPECT_GT(b.size(), buibetu::kRecordLength);
    EXPECT_EQ(b.right(1), QByteArray(1, '\n'));
    EXPECT_TRUE(b.contains(platform::cp932::encode(r.partName)));
}

} // namespace

} // namespace buihead_test
