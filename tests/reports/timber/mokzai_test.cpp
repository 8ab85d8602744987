// The timber summary over a small work file and a Mokuzaihead.txt written
// byte by byte: rooms with their counts, two lines of one length item
// summed, a volume item, a subtotal per group, the exterior group, seven
// columns on two sides (SIDE-1 and SIDE-2 repeat the rows), the PDF as
// pdftotext reads it and the joined CSV byte for byte; the type-wise
// summary's type total; a missing or broken head file; the head file's
// texts read as written.
#include "app/schema/databases.h"
#include "app/workfile.h"
#include "platform/cp932.h"
#include "platform/db/connection.h"
#include "platform/report/page.h"
#include "platform/report/paint.h"
#include "reports/runtime/runtime.h"
#include "reports/timber/mokzai.h"
#include "support/schema_check.h"
#include "support/pdf_text.h"
#include "support/report_services.h"
#include "support/scripted_messages.h"
#include "support/tools.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

namespace mokzai_test {

using namespace Printmokzai;

namespace {

struct Services : testsupport::FakeReportServices {
    Services()
    {
        currentMessages = true;
    }
};

const platform::db::DatabaseDef& workDef()
{
    for (const auto& db : schema::systemDatabases())
        if (db.def.name == QString::fromUtf16(schema::kWorkFileTemplate))
            return db.def;
    throw std::runtime_error("no work file template");
}

void put(QByteArray& rec, int at, int width, const char* text)
{
    QByteArray b = platform::cp932::encode(QString::fromUtf8(text));
    b = b.leftJustified(width, ' ', true);
    rec.replace(at, width, b);
}
void putCur(QByteArray& rec, int at, std::int64_t scaled)
{
    for (int i = 0; i < 8; ++i)
        rec[at + i] = char((scaled >> (8 * i)) & 0xFF);
}

struct Head {
    const char* unit;
    const char* unitName;
    const char* place;
    const char* material;
    const char* spec;
    std::int64_t total, required;
    const char* rate;
};

QByteArray headRecord(const Head& h)
{
    QByteArray rec(kHeadRecord, ' ');
    put(rec, 0, 1, h.unit);
    put(rec, 1, 4, h.unitName);
    put(rec, 11, 64, h.material);
    put(rec, 113, 64, h.spec);
    putCur(rec, 209, h.total);
    putCur(rec, 236, h.required);
    put(rec, 244, 3, h.rate);
    put(rec, 253, 40, h.place);
    rec[313] = '\r';
    rec[314] = '\n';
    return rec;
}

class Fixture {
public:
    Fixture()
    {
        path = dir.filePath(QStringLiteral("WKQ80_一覧.Q80"));
        head = dir.filePath(QStringLiteral("Mokuzaihead.txt"));
        platform::db::ConnectionSettings cs = app::JetSettings(path);
        cs.createIfMissing = true;
        c = platform::db::Connection::open(cs);
        testsupport::createTables(*c, workDef().tables,
                                  {u"オプション", u"印刷情報", u"階構成", u"オプションＶ４", u"区分名称", u"C_木材拾E1", u"C_木材拾E9",
                                   u"ﾀｲﾌﾟ名称", u"O_建物ﾀｲﾌﾟA4"});
        c->execute(QStringLiteral("INSERT INTO 区分名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('2', '00', '000', '1', '一般')"));
    }
    void room(int type, const char* floor, const char* no, const char* name, int count)
    {
        c->execute(QStringLiteral("INSERT INTO C_木材拾E1 (タイプ区分, 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋NO, 部屋名称, 個所) "
                                  "VALUES (?, 1, ?, ' ', ?, ?, ?)"),
                   {type, QString::fromUtf8(floor), QString::fromUtf8(no), QString::fromUtf8(name), count});
    }
    void line(int type, const char* floor, const char* no, const char* place, const char* material, const char* spec,
              const char* unit, double lengthSum, double volume)
    {
        c->execute(QStringLiteral("INSERT INTO C_木材拾E9 (タイプ区分, 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋NO, SEQNO, 木材場所名称, "
                                  "木材材料名称, 木材規格名称, 木材単位, 木材寸法縦, 木材寸法横, 木材寸法長, 木材個所, 木材長さ計, "
                                  "木材材積計) VALUES (?, 1, ?, ' ', ?, ?, ?, ?, ?, ?, 0, 0, 0, 1, ?, ?)"),
                   {type, QString::fromUtf8(floor), QString::fromUtf8(no), ++seq, QString::fromUtf8(place),
                    QString::fromUtf8(material), QString::fromUtf8(spec), QString::fromUtf8(unit), lengthSum, volume});
    }
    void heads(const std::vector<Head>& hs)
    {
        QFile f(head);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        for (const Head& h : hs)
            f.write(headRecord(h));
    }
    mdlACT::ReportArgs args(const QString& csv = {}, const QString& split = QStringLiteral("0")) const
    {
        return {path, QStringLiteral("池袋計画"), QStringLiteral("2026年 1月 5日"), QStringLiteral("1"),
                {QStringLiteral("3"), csv, split, dir.path()}};
    }
    QTemporaryDir dir;
    QString path, head;
    std::unique_ptr<platform::db::Connection> c;
    int seq = 0;
};

// Two rooms of floor 1 (101 twice, 102 once) and one exterior room; the
// length item of 101 has two lines (2.5 + 1.5 m); seven columns.
void sample(Fixture& f)
{
    f.room(0, "1", "101", "事務室", 2);
    f.room(0, "1", "102", "会議室", 1);
    f.room(0, "GG", "001", "外構", 1);
    f.room(0, "ZZ", "009", "除外", 1);
    f.line(0, "1", "101", "床", "杉", "30×40", "1", 2.5, 0);
    f.line(0, "1", "101", "床", "杉", "30×40", "1", 1.5, 0);
    f.line(0, "1", "101", "床", "桧", "板", "3", 0, 0.0123);
    f.line(0, "1", "102", "床", "杉", "30×40", "1", 3.25, 0);
    f.line(0, "GG", "001", "外部", "杉", "30×40", "1", 3, 0);
    f.line(0, "ZZ", "009", "床", "杉", "30×40", "1", 9, 0);
    f.heads({{"1", "ｍ", "床", "杉", "30×40", 112500, 123750, "10"},
             {"3", "m3", "床", "桧", "板", 246, 246, "0"},
             {"1", "ｍ", "壁", "杉", "15×90", 0, 0, ""},
             {"1", "ｍ", "壁", "松", "15×90", 0, 0, ""},
             {"1", "ｍ", "天井", "杉", "30×30", 0, 0, ""},
             {"1", "ｍ", "外部", "杉", "30×40", 30000, 30000, "0"},
             {"1", "ｍ", "外部", "松", "30×40", 0, 0, ""}});
}

// The type-wise summary: type 01 (Aタイプ, 3 dwellings) with one room of
// one line of 1.2345 m.
void typeWise(Fixture& f, const char* typeName = "Aタイプ")
{
    f.c->execute(QStringLiteral("INSERT INTO オプションＶ４ (キー, V4_Opt_階別指示) VALUES (1, '2')"));
    f.c->execute(QStringLiteral("INSERT INTO ﾀｲﾌﾟ名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('7', '00', '000', '1', ?)"),
                 {QString::fromUtf8(typeName)});
    f.c->execute(QStringLiteral("INSERT INTO O_建物ﾀｲﾌﾟA4 (ﾀｲﾌﾟｺｰﾄﾞ, ﾀｲﾌﾟ名称ｺｰﾄﾞ, ﾀｲﾌﾟ個数) VALUES ('01', '1', 3)"));
    f.room(1, "01", "101", "居間", 1);
    f.line(1, "01", "101", "床", "杉", "30×40", "1", 1.2345, 0);
}

QString pdfText(const platform::report::PageList& pages, const QString& pdftotext)
{
    return testsupport::pdfLayoutText(pages, pdftotext, kDocumentName);
}

void expectGolden(const QByteArray& bytes, const char* file)
{
    testsupport::expectGoldenFile(bytes, QStringLiteral(TEV_REPORT_GOLDEN_DIR), file);
}

void run(Fixture& f, const mdlACT::ReportArgs& a, mdlACT::RunContext& ctx, Services& services)
{
    ctx.services = &services;
    Entry entry(f.head);
    entry.ActMain(ctx, a);
}

} // namespace

// The rows: 101 with 2 × 4 m = 8.0000 and 2 × 0.0123 = 0.0246, 102 with
// 3.2500, the subtotal (3 rooms) 11.2500 and 0.0246; the exterior room on
// side 2's column 6; the ZZ room never. One page a side, pages 3 and 4.
TEST(TimberSummary, SidesAsPdfText)
{
    TEV_REQUIRE_TOOL(pdftotext, "pdftotext", "poppler-utils");
    Fixture f;
    sample(f);
    testsupport::ScriptedMessagesScope messages;
    mdlACT::RunContext ctx;
    Services services;
    run(f, f.args(), ctx, services);
    EXPECT_TRUE(messages->calls().empty());
    EXPECT_EQ(services.shown, kDocumentName);
    ASSERT_EQ(services.pages.count(), 2);
    expectGolden(pdfText(services.pages, pdftotext).toUtf8(), "mokzai_pdf.txt");
    // The vertical rules of a row span it whole: those of the next row join them.
    const platform::report::Layout layout = apPrintMokzai();
    const platform::report::Section& detail = layout.section(QStringLiteral("Detail"));
    int rules = 0;
    for (const platform::report::Control& c : detail.controls)
        if (c.kind == platform::report::Control::Kind::Line && c.x1 == c.x2) {
            ++rules;
            EXPECT_EQ(c.y1, 0) << c.name.toStdString();
            EXPECT_EQ(c.y2, detail.height) << c.name.toStdString();
        }
    EXPECT_EQ(rules, 7);
}

TEST(TimberSummary, CsvJoinsTheSides)
{
    Fixture f;
    sample(f);
    testsupport::ScriptedMessagesScope messages;
    mdlACT::RunContext ctx;
    Services services;
    const QString csv = f.dir.filePath(QStringLiteral("木材集計表.csv"));
    run(f, f.args(csv), ctx, services);
    EXPECT_TRUE(services.shown.isEmpty());
    EXPECT_TRUE(messages->calls().empty());
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    expectGolden(file.readAll(), "mokzai.csv");
}

// The type-wise summary: a type of 3 dwellings, a subtotal of 1.2345 gives
// ﾀｲﾌﾟ計 1.2345 and 合計 with the type name, "  3戸" and 3.7035; 12 columns
// make lines of 7 title cells and 15 data cells, split by 5 into three files.
TEST(TimberSummary, TypeTotalsAndSplitCsv)
{
    Fixture f;
    typeWise(f);
    std::vector<Head> hs;
    for (int i = 0; i < 12; ++i)
        hs.push_back({"1", "ｍ", i == 0 ? "床" : "壁", "杉", "30×40", 12345, 12345, ""});
    f.heads(hs);
    testsupport::ScriptedMessagesScope messages;
    for (const char* split : {"0", "5"}) {
        mdlACT::RunContext ctx;
        Services services;
        const QString csv = f.dir.filePath(QStringLiteral("型%1.csv").arg(QString::fromLatin1(split)));
        run(f, f.args(csv, QString::fromLatin1(split)), ctx, services);
        EXPECT_TRUE(messages->calls().empty());
        const QStringList files = QString::fromLatin1(split) == u"0"
                                      ? QStringList{csv}
                                      : QStringList{platform::report::CsvWriter::nameWithSuffix(csv, QStringLiteral("1")),
                                                    platform::report::CsvWriter::nameWithSuffix(csv, QStringLiteral("2")),
                                                    platform::report::CsvWriter::nameWithSuffix(csv, QStringLiteral("3"))};
        for (const QString& name : files) {
            QFile file(name);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
            const QStringList lines = platform::cp932::decode(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
            ASSERT_EQ(lines.size(), 15) << name.toStdString();
            const int cells = QString::fromLatin1(split) == u"0" ? 22 : 12;
            // The header's data rows and the room and total rows carry every
            // cell; the header's empty rows (2, 4, 6) only the titles.
            for (int i : {0, 2, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14})
                EXPECT_EQ(lines[i].count(u',') + 1, cells) << i << " " << lines[i].toStdString();
            if (name == files.first()) {
                EXPECT_TRUE(lines[12].startsWith(QStringLiteral("\"内部\",\"一般\",\"01\",\"101\",\"居間\",\"\",\"1\",\"1.2345\"")))
                    << lines[12].toStdString();
                EXPECT_TRUE(lines[13].startsWith(QStringLiteral("\"\",\"\",\"\",\"\",\"\",\"ﾀｲﾌﾟ計\",\"1\",\"1.2345\"")))
                    << lines[13].toStdString();
                EXPECT_TRUE(lines[14].startsWith(QStringLiteral("\"\",\"\",\"\",\"\",\"Aタイプ\",\"合計\",\"3戸\",\"3.7035\"")))
                    << lines[14].toStdString();
            }
        }
    }
}

// The type's name in the 24 bytes of its column: a name of 25 bytes loses
// its last character, never half of it.
TEST(TimberSummary, TypeTotalRow)
{
    const struct {
        const char *name, *shown;
    } cases[] = {{"Aタイプ", "Aタイプ"}, {"aタイプ名称長い名前試験用", "aタイプ名称長い名前試験"}};
    for (const auto& c : cases) {
        Fixture f;
        typeWise(f, c.name);
        f.heads({{"1", "ｍ", "床", "杉", "30×40", 12345, 12345, ""}});
        const Data d = DataOpen(*f.c, ReadHeadFile(f.head));
        ASSERT_GE(d.rows.size(), 3u);
        EXPECT_EQ(d.rows[1].caption, QStringLiteral("ﾀｲﾌﾟ計"));
        EXPECT_EQ(d.rows[1].values[0], 12345);
        EXPECT_EQ(d.rows[2].caption, QStringLiteral("合計"));
        EXPECT_EQ(d.rows[2].roomName, QString::fromUtf8(c.shown));
        EXPECT_EQ(d.rows[2].countText, QStringLiteral("  3戸"));
        EXPECT_EQ(d.rows[2].values[0], 37035);
    }
}

// 40 rooms and seven columns: 31 + 11 rows (the rooms, the subtotal, the
// blank row) a side, two sides of two pages, numbered on from the first
// page.
TEST(TimberSummary, FortyRoomsOnTwoSides)
{
    Fixture f;
    for (int n = 1; n <= 40; ++n) {
        const QByteArray no = QByteArray::number(100 + n);
        f.room(0, "1", no.constData(), "室", 1);
        f.line(0, "1", no.constData(), "床", "杉", "30×40", "1", 1, 0);
    }
    std::vector<Head> hs;
    for (int i = 0; i < 7; ++i)
        hs.push_back({"1", "ｍ", i == 0 ? "床" : "壁", "杉", "30×40", 400000, 400000, ""});
    f.heads(hs);
    testsupport::ScriptedMessagesScope messages;
    mdlACT::RunContext ctx;
    Services services;
    mdlACT::ReportArgs a = f.args();
    a.cells[0] = QStringLiteral("0");
    run(f, a, ctx, services);
    ASSERT_EQ(services.pages.count(), 4);
    const QStringList want{QStringLiteral("PAGE-   1| SIDE-  1"), QStringLiteral("PAGE-   2| SIDE-  1"),
                           QStringLiteral("PAGE-   3| SIDE-  2"), QStringLiteral("PAGE-   4| SIDE-  2")};
    for (int p = 0; p < 4; ++p) {
        QStringList texts;
        for (const auto& op : services.pages.page(p).ops) {
            if (op.kind == platform::report::DrawOp::Kind::Text)
                texts << op.lines.join(u' ');
        }
        EXPECT_TRUE(texts.contains(want[p].section(u'|', 0, 0))) << p;
        EXPECT_TRUE(texts.contains(want[p].section(u'|', 1, 1))) << p;
        // The second page of a side: rooms 132 to 140, then the subtotal.
        if (p % 2 == 1) {
            EXPECT_TRUE(texts.contains(QStringLiteral(" 140"))) << p;
            EXPECT_TRUE(texts.contains(QStringLiteral("小  計"))) << p;
            EXPECT_FALSE(texts.contains(QStringLiteral(" 131"))) << p;
        }
    }
    EXPECT_EQ(ctx.LastPageCnt, 4);

    // On the printer the progress window opens for the four pages laid out
    // and stays open while they print.
    a.output = QStringLiteral("0");
    mdlACT::RunContext printing;
    Services printer;
    run(f, a, printing, printer);
    EXPECT_EQ(printer.progressStarts, QStringList{QStringLiteral("仕上木材集計表　印刷中 4")});
    EXPECT_EQ(printer.progressOpenAtPrint, std::vector<bool>{true});
    EXPECT_EQ(printer.progressEnds, 1);
}

// A missing head file and one of a broken length: a message naming the
// file (and its record), no output.
TEST(TimberSummary, BadHeadFile)
{
    Fixture f;
    sample(f);
    QByteArray whole;
    {
        QFile h(f.head);
        ASSERT_TRUE(h.open(QIODevice::ReadOnly));
        whole = h.readAll();
    }
    for (int broken = 0; broken < 2; ++broken) {
        QFile::remove(f.head);
        if (broken) {
            QFile h(f.head);
            ASSERT_TRUE(h.open(QIODevice::WriteOnly));
            h.write(whole + "short");
        }
        testsupport::ScriptedMessagesScope messages;
        mdlACT::RunContext ctx;
        Services services;
        run(f, f.args(), ctx, services);
        EXPECT_TRUE(services.shown.isEmpty());
        ASSERT_EQ(messages->calls().size(), 1u);
        const QString text = messages->calls()[0].text;
        EXPECT_TRUE(text.contains(QStringLiteral("Mokuzaihead.txt"))) << text.toStdString();
        if (broken) {
            EXPECT_TRUE(text.contains(QStringLiteral("8 行目"))) << text.toStdString();
        }
    }
}

// Counted lines (unit 4) find their column by size as well as by names:
// 30×40×2000 and 30×40×3000 of one material are two columns, a second room
// with the first size finds the first again, and a line of a material no
// column has is left out and named.
TEST(TimberSummary, CountedLinesByTheirSizeAndAnUnmatchedLine)
{
    Fixture f;
    f.room(0, "1", "101", "事務室", 1);
    f.room(0, "1", "102", "会議室", 2);
    const auto counted = [&](const char* no, const char* material, double length, int pieces) {
        f.c->execute(QStringLiteral("INSERT INTO C_木材拾E9 (タイプ区分, 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋NO, SEQNO, 木材場所名称, "
                                    "木材材料名称, 木材規格名称, 木材単位, 木材寸法縦, 木材寸法横, 木材寸法長, 木材個所, 木材長さ計, "
                                    "木材材積計) VALUES (0, 1, '1', ' ', ?, ?, '床', ?, '角', '4', 0.03, 0.04, ?, ?, 0, 0)"),
                     {QString::fromUtf8(no), ++f.seq, QString::fromUtf8(material), length, pieces});
    };
    counted("101", "杉", 2.0, 2);
    counted("101", "杉", 3.0, 3);
    counted("102", "杉", 2.0, 4);
    counted("102", "松", 2.0, 1);
    std::vector<HeadRec> heads(2);
    for (size_t k = 0; k < heads.size(); ++k) {
        heads[k].unit = QStringLiteral("4");
        heads[k].place = QStringLiteral("床");
        heads[k].material = QStringLiteral("杉");
        heads[k].spec = QStringLiteral("角");
    }
    heads[0].size = QStringLiteral("  30 X   40 X  2000");
    heads[1].size = QStringLiteral("  30 X   40 X  3000");
    const Data d = DataOpen(*f.c, heads);
    std::map<QString, std::vector<std::int64_t>> byRoom;
    for (const Row& r : d.rows)
        if (r.kind == Row::Kind::Room)
            byRoom[r.roomNo.trimmed()] = r.values;
    EXPECT_EQ(byRoom[QStringLiteral("101")], (std::vector<std::int64_t>{20000, 30000}));
    EXPECT_EQ(byRoom[QStringLiteral("102")], (std::vector<std::int64_t>{80000, 0})); // 4 pieces × 2 rooms
    EXPECT_EQ(d.skipped, QStringList{QStringLiteral("102 床 松 角")});
}

// The head file's texts as written, record by record: a field equal to the
// one of the record before, one equal to a record further back, one that
// only starts like the one before, blank fields and a double-byte text cut
// by its width each read back as that record's own bytes decode.
TEST(TimberSummary, HeadFileFieldsReadAsWritten)
{
    Fixture f;
    const std::vector<Head> written = {
        {"1", "ｍ", "床", "杉", "30×40", 10000, 11000, "10"},
        {"1", "ｍ", "床", "杉材", "30×40", 20000, 22000, "10"},
        {"3", "m3", "床", "桧", "45×90", 30000, 33000, ""},
        {"1", "ｍ", "壁", "杉", "", 40000, 44000, "5"},
        {"1", "ｍ", "壁", "杉材", "30×40", 50000, 55000, "10"},
    };
    f.heads(written);
    QByteArray bytes;
    {
        QFile h(f.head);
        ASSERT_TRUE(h.open(QIODevice::ReadWrite));
        bytes = h.readAll();
        // Codes and sizes too, the last record's material cut inside a
        // double-byte character.
        for (int k = 0; k < int(written.size()); ++k) {
            const qsizetype at = qsizetype(k) * kHeadRecord;
            bytes.replace(at + 5, 6, k % 2 ? "000101" : "000102");
            bytes.replace(at + 247, 6, k < 3 ? "000001" : "000002");
            bytes.replace(at + 217, 19, k == 2 ? "  45 X   90 X  3000" : "                   ");
        }
        const QByteArray cut = platform::cp932::encode(QString(32, u'杉'));
        bytes.replace(4 * kHeadRecord + 11, 64, cut.left(63) + cut.left(1));
        h.seek(0);
        h.write(bytes);
    }
    const std::vector<HeadRec> read = ReadHeadFile(f.head);
    ASSERT_EQ(read.size(), written.size());
    const auto field = [&](size_t k, int at, int width) {
        return platform::cp932::decode(QByteArrayView(bytes).sliced(qsizetype(k) * kHeadRecord + at, width));
    };
    for (size_t k = 0; k < read.size(); ++k) {
        const HeadRec& h = read[k];
        EXPECT_EQ(h.unit, field(k, 0, 1)) << k;
        EXPECT_EQ(h.unitName, field(k, 1, 4)) << k;
        EXPECT_EQ(h.finishCode, field(k, 5, 6)) << k;
        EXPECT_EQ(h.material, field(k, 11, 64)) << k;
        EXPECT_EQ(h.specCode, field(k, 107, 6)) << k;
        EXPECT_EQ(h.spec, field(k, 113, 64)) << k;
        EXPECT_EQ(h.size, field(k, 217, 19)) << k;
        EXPECT_EQ(h.rate, field(k, 244, 3)) << k;
        EXPECT_EQ(h.placeCode, field(k, 247, 6)) << k;
        EXPECT_EQ(h.place, field(k, 253, 40)) << k;
        EXPECT_EQ(h.total, written[k].total) << k;
        EXPECT_EQ(h.required, written[k].required) << k;
    }
    EXPECT_EQ(read[1].material.trimmed(), QStringLiteral("杉材"));
    EXPECT_EQ(read[3].material.trimmed(), QStringLiteral("杉"));
    EXPECT_EQ(read[3].place.trimmed(), QStringLiteral("壁"));
    EXPECT_EQ(read[2].unitName.trimmed(), QStringLiteral("m3"));
}

} // namespace mokzai_test
