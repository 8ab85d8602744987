// The timber calculation sheet: the paging of rooms and place headings as
// a table of cases over the page builder; the room quantities (roof pitch,
// the finish room's values, the room types); a small work file through the
// entry: the print rows rebuilt, the range of 印刷情報, the PDF as pdftotext
// reads it and the CSV byte for byte.
#include "app/schema/databases.h"
#include "app/workfile.h"
#include "platform/cp932.h"
#include "platform/db/connection.h"
#include "platform/report/page.h"
#include "reports/runtime/runtime.h"
#include "reports/timber/mokuk.h"
#include "support/pdf_text.h"
#include "support/report_services.h"
#include "support/schema_check.h"
#include "support/scripted_messages.h"
#include "support/tools.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace mokuk_test {

using namespace PrintPMokuK;
using platform::Currency;
using platform::Value;

namespace {

struct Services : testsupport::FakeReportServices {
    Services()
    {
        currentMessages = true;
    }
};

// A sheet of rooms given as line counts; `places` marks the lines (by index
// over the whole sheet) that carry a place name.
Sheet sheetOf(const std::vector<int>& rooms, const std::vector<int>& places = {})
{
    Sheet s;
    int n = 0;
    for (size_t r = 0; r < rooms.size(); ++r)
        for (int i = 0; i < rooms[r]; ++i, ++n) {
            Line l;
            l.cls = 1;
            l.floor1 = QStringLiteral("1");
            l.roomNo = QString::number(101 + int(r));
            if (std::find(places.begin(), places.end(), n) != places.end())
                l.place = QStringLiteral("床");
            s.lines.push_back(l);
        }
    return s;
}

// A page as letters: T timber line, P place heading, B blank; "|" after a
// row drawn as the page's last one.
QString pageShape(const SheetPage& p)
{
    QString out;
    for (const Row& r : p.rows) {
        out += r.kind == RowKind::Timber ? u'T' : r.kind == RowKind::Place ? u'P' : u'B';
        if (r.last)
            out += u'|';
    }
    return out;
}

const platform::db::DatabaseDef& workDef()
{
    for (const auto& db : schema::systemDatabases())
        if (db.def.name == QString::fromUtf16(schema::kWorkFileTemplate))
            return db.def;
    throw std::runtime_error("no work file template");
}

class Fixture {
public:
    Fixture()
    {
        path = dir.filePath(QStringLiteral("WKQ80_木材.Q80"));
        platform::db::ConnectionSettings cs = app::JetSettings(path);
        cs.createIfMissing = true;
        c = platform::db::Connection::open(cs);
        testsupport::createTables(*c, workDef().tables,
                                  {u"印刷情報", u"階構成", u"オプションＶ４", u"区分名称", u"O_木材拾E1", u"C_木材拾E1", u"C_木材拾E9",
                                   u"P_木材印刷E1", u"O_仕上拾Ｄ１", u"ﾀｲﾌﾟ名称", u"O_建物ﾀｲﾌﾟA4"});
        c->execute(QStringLiteral("INSERT INTO 区分名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('2', '00', '000', '1', '一般')"));
        c->execute(QStringLiteral("INSERT INTO 印刷情報 (キー, 木材計算書範囲) VALUES (1, 0)"));
    }
    void floor(int key, const char* code, int naigai)
    {
        c->execute(QStringLiteral("INSERT INTO 階構成 (キー, 階ｺｰﾄﾞ, 内外) VALUES (?, ?, ?)"), {key, QString::fromUtf8(code), naigai});
    }
    void room(const char* floor, const char* no, const char* name, const char* type, double x, double y, double e, double f)
    {
        c->execute(QStringLiteral("INSERT INTO O_木材拾E1 (区分, 連番, 枝番, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋NO, キー１, 仕上区分ｺｰﾄﾞ) "
                                  "VALUES ('E1', ?, 0, ?, '', ?, ?, 1)"),
                   {++key, QString::fromUtf8(floor), QString::fromUtf8(no), key});
        c->execute(QStringLiteral("INSERT INTO C_木材拾E1 (タイプ区分, 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋NO, 部屋名称, 個所, 部屋ﾀｲﾌﾟ, "
                                  "最大寸法X, 最大寸法Y, 天井, 巾木) VALUES (0, 1, ?, '', ?, ?, 2, ?, ?, ?, ?, ?)"),
                   {QString::fromUtf8(floor), QString::fromUtf8(no), QString::fromUtf8(name), QString::fromUtf8(type), x, y, e, f});
    }
    void line(const char* floor, const char* no, const char* place, const char* material, const char* spec, double lengthSum,
              double volume, const char* paint, double width, double qty)
    {
        c->execute(QStringLiteral("INSERT INTO C_木材拾E9 (タイプ区分, 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋NO, SEQNO, 木材場所名称, "
                                  "木材仕上名称ｺｰﾄﾞ, 木材材料名称, 木材規格名称, 木材単位, 木材寸法縦, 木材寸法横, 木材寸法長, 木材個所, "
                                  "木材長さ計, 木材材積計, 塗装名称, 塗装単位, 塗装寸法巾, 塗装寸法高, 数量) "
                                  "VALUES (0, 1, ?, '', ?, ?, ?, 'M01', ?, ?, '1', 0.03, 0.04, 2.5, 2, ?, ?, ?, '2', ?, 0, ?)"),
                   {QString::fromUtf8(floor), QString::fromUtf8(no), ++seq, QString::fromUtf8(place), QString::fromUtf8(material),
                    QString::fromUtf8(spec), lengthSum, volume, QString::fromUtf8(paint), width, qty});
    }
    mdlACT::ReportArgs args(const QString& csv = {}) const
    {
        return {path,
                QStringLiteral("池袋計画"),
                QStringLiteral("2026年 1月 5日"),
                QStringLiteral("1"),
                {QStringLiteral("  "), QStringLiteral("   "), QStringLiteral("zz"), QStringLiteral("zzz"), QStringLiteral("3"),
                 QStringLiteral("0"), csv}};
    }
    QTemporaryDir dir;
    QString path;
    std::unique_ptr<platform::db::Connection> c;
    int seq = 0, key = 0;
};

// Floor 1: room 101 (2 lines, the second under the place 床) and 102 with
// its finish room's area; the exterior room 001.
void sample(Fixture& f)
{
    f.floor(1, "1", 1);
    f.floor(2, "GG", 2);
    f.room("1", "101", "事務室", "1", 500, 400, 240, 60);
    f.room("1", "102", "会議室", "1", 300, 300, 250, 60);
    f.room("GG", "001", "外構", "1", 0, 0, 0, 0);
    f.line("1", "101", "", "杉", "30×40", 5, 0.0060, "OP塗り", 0.1, 1.25);
    f.line("1", "101", "床", "桧", "板", 10, 0.012, "", 0, 0);
    f.line("1", "102", "", "杉", "30×40", 2.5, 0.003, "", 0, 0);
    f.line("GG", "001", "", "松", "丸太", 1, 0.001, "", 0, 0);
    f.c->execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ１ (キー１, 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋ＮＯ, 床面積, 周長, 壁面積) "
                                "VALUES (1, 1, '1', '', '102', 35.5, 0, 0)"));
}

void run(Fixture&, const mdlACT::ReportArgs& a, mdlACT::RunContext& ctx, Services& services)
{
    ctx.services = &services;
    Entry entry;
    entry.ActMain(ctx, a);
}

} // namespace

TEST(TimberSheet, Paging)
{
    struct Case {
        const char* what;
        std::vector<int> rooms, places;
        QStringList pages;
    };
    const QString b14(14, u'B');
    const QString t16(16, u'T');
    const Case cases[] = {
        {"3 lines and 14 blank rows", {3}, {}, {QStringLiteral("TTT") + b14.chopped(1) + QStringLiteral("B|")}},
        {"17 lines fill a page; the next room on the next page",
         {17, 1},
         {},
         {t16 + QStringLiteral("T|"), QStringLiteral("T") + QString(15, u'B') + QStringLiteral("B|")}},
        {"20 lines: 17, then 3 and 14 blank rows", {20}, {}, {t16 + QStringLiteral("T|"), QStringLiteral("TTT") + b14.chopped(1) + QStringLiteral("B|")}},
        {"a place line after row 16 opens the next page",
         {18},
         {16},
         {QString(15, u'T') + QStringLiteral("T|"), QStringLiteral("PTT") + b14.chopped(1) + QStringLiteral("B|")}},
        {"a place heading inside a page", {2}, {1}, {QStringLiteral("TPT") + b14.chopped(1) + QStringLiteral("B|")}},
    };
    for (const Case& c : cases) {
        const Sheet s = sheetOf(c.rooms, c.places);
        const std::vector<SheetPage> pages = LayOutPages(s);
        QStringList got;
        for (const SheetPage& p : pages)
            got << pageShape(p);
        EXPECT_EQ(got, c.pages) << c.what;
    }
    // The solid rule under lines 1 and 2 of a room of 3, and on row 17; the
    // CSV lines are the three lines; the header block once.
    const auto three = LayOutPages(sheetOf({3, 2}));
    ASSERT_EQ(three.size(), 2u);
    std::vector<bool> solid, csv;
    for (const Row& r : three[0].rows)
        solid.push_back(r.solid), csv.push_back(r.csv);
    std::vector<bool> want(17, false), wantCsv(17, false);
    want[0] = want[1] = want[16] = true;
    wantCsv[0] = wantCsv[1] = wantCsv[2] = true;
    EXPECT_EQ(solid, want);
    EXPECT_EQ(csv, wantCsv);
    EXPECT_TRUE(three[0].csvHead);
    EXPECT_TRUE(three[1].csvHead); // a new room
    EXPECT_EQ(three[1].head, 3);
    // A continuation page of a room whose first page held only its lines
    // repeats no header block; one after a heading does.
    const auto cont = LayOutPages(sheetOf({40}));
    ASSERT_EQ(cont.size(), 3u);
    EXPECT_TRUE(cont[1].csvHead); // the first header does not clear the mark
    EXPECT_FALSE(cont[2].csvHead);
}

// Dimensions in hundredths of a metre as the take-off stores them, the
// skirting in millimetres: a roof of run 10 and rise 4 has the coefficient
// 1.08.
TEST(TimberSheet, RoomQuantities)
{
    Line roof;
    roof.type = QStringLiteral("6");
    roof.maxX = Value(500.0), roof.maxY = Value(400.0), roof.ceiling = Value(1000.0), roof.skirting = Value(400.0);
    EXPECT_EQ(GetRoomQty(roof, QStringLiteral("面積"), 2), Currency::fromDouble(5 * 4 * 1.08));
    EXPECT_EQ(GetRoomQty(roof, QStringLiteral("周長"), 2), Currency::fromDouble(2 * 5 * 1.08 + 2 * 4));
    Line room;
    room.type = QStringLiteral("2");
    room.maxX = Value(500.0), room.maxY = Value(400.0), room.plusX = Value(100.0), room.plusY = Value(200.0);
    room.ceiling = Value(240.0), room.skirting = Value(60.0);
    EXPECT_EQ(GetRoomQty(room, QStringLiteral("面積"), 2), Currency::fromDouble(18));
    EXPECT_EQ(GetRoomQty(room, QStringLiteral("周長"), 2), Currency::fromDouble(20));
    EXPECT_EQ(GetRoomQty(room, QStringLiteral("壁面積"), 2), Currency::fromDouble(20 * (2.4 - 0.06)));
    room.type = QStringLiteral("3");
    EXPECT_EQ(GetRoomQty(room, QStringLiteral("面積"), 2), Currency::fromDouble(22));
    room.floorArea = Value(35.5);
    EXPECT_EQ(GetRoomQty(room, QStringLiteral("面積"), 2), Currency::fromDouble(35.5));
    EXPECT_EQ(GetRoomQty(room, QStringLiteral("容積"), 2), Currency{});
}

// Room 101 on page 3 with its place heading, 102 on page 4 with the finish
// room's area 35.50, the exterior room on page 5 as 外部.
TEST(TimberSheet, PdfText)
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
    ASSERT_EQ(services.pages.count(), 3);
    EXPECT_EQ(f.c->scalar(QStringLiteral("SELECT COUNT(*) FROM P_木材印刷E1")).toInt(), 3);
    testsupport::expectGoldenFile(testsupport::pdfLayoutText(services.pages, pdftotext, kDocumentName).toUtf8(),
                                  QStringLiteral(TEV_REPORT_GOLDEN_DIR), "mokuk_pdf.txt");

    // On the printer the progress window stays open while the three pages print.
    mdlACT::ReportArgs a = f.args();
    a.output = QStringLiteral("0");
    mdlACT::RunContext printing;
    Services printer;
    run(f, a, printing, printer);
    EXPECT_EQ(printer.progressStarts, QStringList{QStringLiteral("木材計算書　印刷中 3")});
    EXPECT_EQ(printer.progressOpenAtPrint, std::vector<bool>{true});
    EXPECT_EQ(printer.progressEnds, 1);
}

TEST(TimberSheet, CsvBytes)
{
    Fixture f;
    sample(f);
    testsupport::ScriptedMessagesScope messages;
    mdlACT::RunContext ctx;
    Services services;
    const QString csv = f.dir.filePath(QStringLiteral("木材計算書.csv"));
    run(f, f.args(csv), ctx, services);
    EXPECT_TRUE(services.shown.isEmpty());
    EXPECT_TRUE(messages->calls().empty());
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    testsupport::expectGoldenFile(file.readAll(), QStringLiteral(TEV_REPORT_GOLDEN_DIR), "mokuk.csv");
}

// A place of 21 bytes whose 20-byte cut falls inside its last character:
// its printed heading holds the place without that character.
TEST(TimberSheet, APlaceCutInsideACharacterKeepsWholeCharacters)
{
    Fixture f;
    f.floor(1, "1", 1);
    f.room("1", "101", "事務室", "1", 500, 400, 240, 60);
    f.line("1", "101", "a部分名称長い名前試験", "桧", "板", 10, 0.012, "", 0, 0);
    testsupport::ScriptedMessagesScope messages;
    mdlACT::RunContext ctx;
    Services services;
    run(f, f.args(), ctx, services);
    EXPECT_TRUE(messages->calls().empty());
    QStringList lines;
    for (int p = 0; p < services.pages.count(); ++p)
        for (const auto& op : services.pages.page(p).ops)
            lines << op.lines;
    EXPECT_TRUE(lines.contains(QStringLiteral("a部分名称長い名前試"))) << lines.join(u'|').toStdString();
    EXPECT_FALSE(lines.contains(QStringLiteral("a部分名称長い名前試験")));
}

// The type-wise header of a roof room: the type name and its count (999,
// the widest the column holds), the roof labels with (F) and (M) hidden, the coefficient and the
// roof's area and perimeter; with the room-dimension setting the room's
// type, sizes and quantities blank.
TEST(TimberSheet, TypeWiseRoofHeader)
{
    Fixture f;
    f.c->execute(QStringLiteral("INSERT INTO オプションＶ４ (キー, V4_Opt_階別指示) VALUES (1, '2')"));
    f.c->execute(QStringLiteral("INSERT INTO ﾀｲﾌﾟ名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('7', '00', '000', '1', 'Aタイプ')"));
    f.c->execute(QStringLiteral("INSERT INTO O_建物ﾀｲﾌﾟA4 (ﾀｲﾌﾟｺｰﾄﾞ, ﾀｲﾌﾟ名称ｺｰﾄﾞ, ﾀｲﾌﾟ個数) VALUES ('01', '1', '999')"));
    f.floor(1, "01", 1);
    f.room("01", "R01", "屋根", "6", 500, 400, 1000, 400);
    f.line("01", "R01", "", "杉", "30×40", 1, 0.001, "", 0, 0);
    testsupport::ScriptedMessagesScope messages;
    auto header = [&](const char* roomBlank) {
        mdlACT::RunContext ctx;
        Services services;
        const QString csv = f.dir.filePath(QStringLiteral("屋根%1.csv").arg(QString::fromLatin1(roomBlank)));
        mdlACT::ReportArgs a = f.args(csv);
        a.cells[5] = QString::fromLatin1(roomBlank);
        run(f, a, ctx, services);
        QFile file(csv);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return platform::cp932::decode(file.readAll()).split(QStringLiteral("\r\n")).mid(0, 4);
    };
    EXPECT_EQ(header("0"),
              (QStringList{QStringLiteral("\"\",\"\",\"\",\"ﾀｲﾌﾟ名称\",\"戸数\",\"部屋\",\"屋根寸法\",\"\",\"軒寸法\",\"\",\"勾配係数\",\"\",\"面積(S)\",\"周長(L)\",\"\""),
                           QStringLiteral("\"仕上区分\",\"\",\"部屋№\",\"部屋名称\",\"個所\",\"ﾀｲﾌﾟ\",\"Ｘ方向(A)\",\"Ｙ方向(B)\",\"Ｘ方向(C)\",\"Ｙ方向(D)\",\"(E)\",\"\",\"㎡\",\"ｍ\",\"\""),
                           QStringLiteral("\"\",\"\",\"\",\"Aタイプ\",\"999\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\""),
                           QStringLiteral("\"一般\",\"01\",\"R01\",\"屋根\",\"2\",\"6\",\"5.00\",\"4.00\",\"\",\"\",\"1.08\",\"\",\"21.60\",\"18.80\",\"\"")}));
    EXPECT_EQ(header("1").value(3),
              QStringLiteral("\"一般\",\"01\",\"R01\",\"屋根\",\"2\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\""));
    EXPECT_TRUE(messages->calls().empty());
}

// The floor range of 印刷情報: from floor 2 room 201 to floor 4 room 405
// (keys 3 and 5) takes 201 and up on floor 2, all of floor 3, 405 and
// below on floor 4; from floor 2 to floor 3 (keys 3 and 4) 201 and up, and 405 and below on
// floor 3, no floor between. No line in
// the range and no calculated room: nothing, no message.
TEST(TimberSheet, RangeAndNoData)
{
    Fixture f;
    testsupport::ScriptedMessagesScope messages;
    EXPECT_TRUE(MakePrintData(*f.c).lines.empty());
    f.floor(3, "2", 1);
    f.floor(4, "3", 1);
    f.floor(5, "4", 1);
    for (const char* r : {"2|200", "2|201", "3|300", "4|405", "4|406"}) {
        const QByteArray fl = QByteArray(r).left(1), no = QByteArray(r).mid(2);
        f.room(fl.constData(), no.constData(), "室", "1", 100, 100, 240, 60);
        f.line(fl.constData(), no.constData(), "", "杉", "30×40", 1, 0.001, "", 0, 0);
    }
    auto rooms = [&](const char* s, const char* e) {
        f.c->execute(QStringLiteral("UPDATE 印刷情報 SET 木材計算書範囲 = 1, 木材計算書範囲階S = ?, 木材計算書範囲階E = ?, "
                                    "木材計算書範囲部屋S = '201', 木材計算書範囲部屋E = '405'"),
                     {QString::fromUtf8(s), QString::fromUtf8(e)});
        QStringList out;
        for (const Line& l : MakePrintData(*f.c).lines)
            out << l.roomNo;
        return out;
    };
    EXPECT_EQ(rooms("2", "4"), (QStringList{QStringLiteral("201"), QStringLiteral("300"), QStringLiteral("405")}));
    EXPECT_EQ(rooms("2", "3"), (QStringList{QStringLiteral("201"), QStringLiteral("300")}));
    f.c->execute(QStringLiteral("UPDATE 印刷情報 SET 木材計算書範囲 = 1, 木材計算書範囲内外 = 2, 木材計算書範囲階S = ' '"));
    mdlACT::RunContext ctx;
    Services services;
    run(f, f.args(), ctx, services);
    EXPECT_TRUE(services.shown.isEmpty());
    EXPECT_TRUE(messages->calls().empty());
}

} // namespace mokuk_test
