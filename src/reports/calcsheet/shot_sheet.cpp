/*
 * Prints one page for each room that has shot outline pieces. ShotSheetReport::run checks the
 * output mode and the option, ReadShotPages turns the database rows into finished texts and
 * drawings, and clsPrintPSiageKS copies one ShotPage at a time into the layout. The pages hold
 * everything that is printed, so the database is no longer needed once the report starts. The
 * layout is built once and refilled for each room, which is why format also has to clear what a
 * shorter page leaves unused. Layout and handler meet only through control names, so a name
 * changed in one must be changed in the other.
 */
#include "reports/calcsheet/shot_sheet.h"

#include "app/open_project.h"
#include "app/workfile.h"
#include "platform/db/connection.h"
#include "platform/drawing/scene.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "platform/userstore.h"
#include "reports/calcsheet/room_block.h"
#include "reports/cost_item/number_format.h"
#include "reports/runtime/field_helpers.h"
#include "takeoff/shape/shot_outline.h"
#include "takeoff/shape/shot_pieces.h"

namespace PrintP_ShiageKS {

using platform::Currency;
using platform::Value;
using platform::report::Align;
using platform::report::Font;
using platform::report::Layout;
using platform::report::LayoutBuilder;
using platform::report::Report;
using platform::report::Section;
using platform::report::SectionKind;

namespace {

// Twips. The picture control and the SceneToPicture call both use this width and height; if they
// differed, the drawing would no longer fit its frame.
constexpr int kImageLeft = 300, kImageTop = 1140, kImageWidth = 8100, kImageHeight = 8310;
// Left edges of the five parts of an entry (number, a, b, c, area), for entries 1 to 40 here and
// 41 to 80 in the next array.
const int kLeftBlock[5] = {8880, 9225, 9795, 10365, 11070};
const int kRightBlock[5] = {12075, 12435, 13005, 13560, 14280};
const int kEntryWidths[5] = {300, 570, 570, 570, 650};

QString shotText(const Value& v)
{
    return v.isNull() || v.isEmpty() ? QString() : v.toDisplayText();
}

QString four(const Value& v)
{
    return reports::FormatNumber(reports::CurrencyOf(v), u"##0.0000");
}

// Each entry owns five consecutive numbers from 301: entry 1 has Field301 to Field305, entry 2
// starts at Field306, and entry 80 ends at Field700.
QString entryField(int entry, int part)
{
    return QStringLiteral("Field%1").arg(301 + 5 * (entry - 1) + part);
}

} // namespace

QString PieceAreaText(Currency area)
{
    // Four decimals stored: three kept, a last digit of exactly 5 to even.
    const std::int64_t s = area.scaled;
    // Division truncates toward zero, so q and r carry the sign of s. 1.2345 gives q 1234 and r 5,
    // stays even and prints 1.2340; 1.2355 gives q 1235, which is odd, and prints 1.2360. A
    // negative area moves away from zero by the same rule.
    std::int64_t q = s / 10, r = s % 10;
    if (r < 0) {
        r = -r;
    }
    if (r > 5 || (r == 5 && (q % 2) != 0))
        q += s < 0 ? -1 : 1;
    return reports::FormatNumber(Currency::fromScaled(q * 10), u"##0.0000");
}

// Turns rooms into pages in the order ReadSheetRooms returns them. Rooms with no shot code or no
// pieces are passed over without using up a page number.
std::vector<ShotPage> ReadShotPages(platform::db::Connection& work, int typeKbn, int firstPage)
{
    std::vector<ShotPage> out;
    QHash<QString, QString> classes;
    for (auto rs = work.query(QStringLiteral("SELECT 分類3, 分類名称 FROM 区分名称")); !rs->eof(); rs->moveNext()) {
        // The class code is normalised to plain integer text, so that it matches
        // QString::number(room.recClass) further down. The first name read for a code wins.
        const QString k = QString::number(qint64(reports::CurrencyOf(rs->value(0)).toDouble()));
        if (!classes.contains(k))
            classes.insert(k, mdlACT::RTrimSpace(shotText(rs->value(1))));
    }
    const std::vector<PrintP_ShiageK::SheetRoom> rooms =
        PrintP_ShiageK::ReadSheetRooms(work, typeKbn, Csv_Create::NaigaiSort::read(platform::UserStore()));
    int page = firstPage;
    for (const PrintP_ShiageK::SheetRoom& room : rooms) {
        const long long code = (long long)reports::CurrencyOf(room.value(QStringLiteral("ショットコード"))).toDouble();
        if (code == 0)
            continue;
        ShotPage p;
        // At most kMaxEntries pieces are listed, in branch number order, because the layout has no
        // fields for more. The limit applies to the list only; the drawing gets what readPieces
        // returns.
        for (auto rs = work.query(QStringLiteral("SELECT ID, 円弧フラグ, 辺１, 辺２, 辺３, 半径, 円弧長, 面積, 円弦 "
                                                 "FROM O_ショット三角形 WHERE ショットコード = ? ORDER BY 枝番"),
                                  {code});
             !rs->eof() && int(p.entries.size()) < kMaxEntries; rs->moveNext()) {
            ShotEntry e;
            e.number = shotText(rs->value(0)).trimmed() + QStringLiteral(".");
            e.arc = reports::CurrencyOf(rs->value(1)).scaled != 0;
            Currency area = reports::CurrencyOf(rs->value(7));
            // An arc segment fills only a and b (radius and arc length). Its c stays empty, and
            // format hides the field.
            if (e.arc) {
                e.a = four(rs->value(5));
                e.b = four(rs->value(6));
                // The area is worked out from the dimensions only when the stored one is null; a
                // stored zero is kept as zero.
                if (rs->value(7).isNull())
                    area = takeoff::shot::segmentArea(reports::CurrencyOf(rs->value(5)).toDouble(),
                                                      reports::CurrencyOf(rs->value(6)).toDouble(),
                                                      reports::CurrencyOf(rs->value(8)).toDouble());
            } else {
                e.a = four(rs->value(2));
                e.b = four(rs->value(3));
                e.c = four(rs->value(4));
                if (rs->value(7).isNull())
                    area = takeoff::shot::triangleArea(reports::CurrencyOf(rs->value(2)).toDouble(),
                                                       reports::CurrencyOf(rs->value(3)).toDouble(),
                                                       reports::CurrencyOf(rs->value(4)).toDouble());
            }
            e.area = PieceAreaText(area);
            p.entries.push_back(std::move(e));
        }
        if (p.entries.empty())
            continue; // a room without pieces gets no page
        const std::vector<takeoff::shot::Piece> pieces = takeoff::shot::readPieces(work, code);
        platform::drawing::Scene scene;
        // The scene is drawn at a tenth of the control's size, 810 by 831, and SceneToPicture is
        // given the full 8100 by 8310. The proportions are equal, so nothing is stretched.
        takeoff::shot::drawPieces(scene, pieces, QSize(kImageWidth / 10, kImageHeight / 10));
        PrintP_ShiageK::SceneToPicture(scene, QSizeF(kImageWidth, kImageHeight), p.shapes, p.texts);
        // Numbered only after the checks above, so the printed numbers have no gaps.
        p.number = page++;
        const auto cls = classes.constFind(QString::number(room.recClass));
        // A class of 0 or one without a name hides the class caption as well as the name.
        p.showClass = room.recClass != 0 && cls != classes.cend();
        p.className = p.showClass ? *cls : QStringLiteral(" ");
        p.floorLabel = typeKbn == 1 ? QStringLiteral(" ") : QStringLiteral("階");
        const QString f2 = shotText(room.value(QStringLiteral("階ｺｰﾄﾞ2")));
        // The second floor code is joined with a hyphen only if it is not blank: "1" and "2" give
        // "1-2", "1" alone stays "1".
        p.floor = room.floor1 + (f2.trimmed().isEmpty() ? QString() : QStringLiteral("-") + f2);
        p.roomNo = reports::FormatNumber(reports::CurrencyOf(room.value(QStringLiteral("部屋ＮＯ"))), u"###0");
        p.roomName = shotText(room.value(QStringLiteral("部屋名称")));
        Currency count = reports::CurrencyOf(room.value(QStringLiteral("個所")));
        // A missing or zero count prints as 1; Currency::Scale is the raw value of one whole.
        if (count.scaled == 0)
            count = Currency::fromScaled(Currency::Scale);
        p.count = reports::FormatNumber(count, u"##0");
        // This is the room's own floor area, not a sum of the entries, and it rounds half up to
        // two decimals, unlike the piece areas. Zero prints as nine blanks.
        const Currency area = reports::RoundHalfUp(reports::CurrencyOf(room.value(QStringLiteral("床面積"))), 2);
        p.area = area.scaled != 0 ? reports::RightIn(reports::FormatNumber(area, u"##,##0.00"), 9) : QString(9, QLatin1Char(' '));
        out.push_back(std::move(p));
    }
    return out;
}

Layout apPrintPSiageKS()
{
    auto font = [](double size) { return Font{QStringLiteral("ＭＳ 明朝"), size, false}; };
    LayoutBuilder b(kLayoutName);
    // The long side is given as the width, so the page lies landscape.
    b.page(platform::report::kA4LongTwips, platform::report::kA4ShortTwips).margins(850, 1134, 510, 0);
    b.section(SectionKind::PageHeader, QStringLiteral("PageHeader"), 520)
        .font(font(9))
        .field(QStringLiteral("Field帳表名"), 0, 0, 2940, 200)
        .font(font(11))
        .field(QStringLiteral("Fieldタイトル"), 1042, 180, 10771, 240, QString(), Align::Center)
        .font(font(9))
        .field(QStringLiteral("Field日付"), 12480, 300, 1500, 200)
        .field(QStringLiteral("FieldPage"), 14340, 300, 1020, 200, QString(), Align::Right);
    b.section(SectionKind::Detail, QStringLiteral("Detail"), 9950).font(font(7));
    b.label(QStringLiteral("Label区分"), 845, 310, 700, 170, QStringLiteral("仕上区分"))
        .label(QStringLiteral("Label13"), 2049, 310, 497, 170, QStringLiteral("階"), Align::Center)
        .label(QStringLiteral("Label14"), 2546, 310, 566, 170, QStringLiteral("部屋№"), Align::Center)
        .label(QStringLiteral("Label15"), 3112, 310, 2693, 170, QStringLiteral("部屋名称"), Align::Center)
        .label(QStringLiteral("Label16"), 5876, 310, 425, 170, QStringLiteral("個所"), Align::Center)
        .font(font(8))
        .field(QStringLiteral("Field仕上区分"), 278, 523, 1771, 180, QString(), Align::Center)
        .field(QStringLiteral("Fieldタイプ階"), 2049, 523, 497, 180, QString(), Align::Center)
        .field(QStringLiteral("Field部屋NO"), 2546, 523, 496, 180, QString(), Align::Right)
        .field(QStringLiteral("Field部屋名称"), 3112, 523, 2693, 180)
        .field(QStringLiteral("Field個所"), 5876, 523, 355, 180, QString(), Align::Right);
    // Numbers the ruling of the room table on from 46: three horizontal lines are Line46 to
    // Line48, six vertical ones Line49 to Line54.
    int n = 46;
    for (int y : {240, 488, 736})
        b.line(QStringLiteral("Line%1").arg(n++), 278, y, 6301, y);
    for (int x : {278, 2049, 2546, 3112, 5876, 6301})
        b.line(QStringLiteral("Line%1").arg(n++), x, 240, x, 736);
    b.font(font(8))
        .label(QStringLiteral("Label10"), 9017, 207, 2976, 180, QStringLiteral("S = √{s(s-a)(s-b)(s-c)}"))
        .label(QStringLiteral("Label18"), 12135, 207, 2976, 180, QStringLiteral("s=(a+b+c)/2"))
        .label(QStringLiteral("Label11"), 9017, 632, 1500, 180, QStringLiteral("三角形の根拠"));
    const char* heads[4] = {"辺a", "辺b", "辺c", "面積"};
    const int leftHeads[4] = {9225, 9805, 10434, 11072}, rightHeads[4] = {12420, 12990, 13620, 14265};
    for (int i = 0; i < 4; ++i) {
        // The left heads become Label12 and Label19 to Label21, the right ones Label22 to Label25.
        // The jump after 12 steps over Label13 to Label18, part of which is already taken above.
        b.label(QStringLiteral("Label%1").arg(12 + (i == 0 ? 0 : 6 + i)), leftHeads[i], 840, 570, 170,
                QString::fromUtf8(heads[i]), Align::Center);
        b.label(QStringLiteral("Label%1").arg(22 + i), rightHeads[i], 840, 570, 170, QString::fromUtf8(heads[i]),
                Align::Center);
    }
    b.font(font(7));
    for (int k = 1; k <= kMaxEntries; ++k) {
        const int* lefts = k <= 40 ? kLeftBlock : kRightBlock;
        // Rows are 210 twips apart and start again at the top for the right block: entries 1 and
        // 41 stand at 1070, entries 40 and 80 at 9260. With its height of 170 the last row ends at
        // 9430, above the total line at 9700.
        const int top = 1070 + 210 * ((k - 1) % 40);
        for (int part = 0; part < 5; ++part)
            b.field(entryField(k, part), lefts[part], top, kEntryWidths[part], 170, QString(),
                    part == 0 ? Align::Left : Align::Right);
    }
    b.picture(QStringLiteral("Image1"), kImageLeft, kImageTop, kImageWidth, kImageHeight);
    b.font(font(9))
        .label(QStringLiteral("Label27"), 8940, 9700, 1200, 200, QStringLiteral("合計面積"))
        .field(QStringLiteral("Field面積"), 10155, 9700, 1125, 200, QString(), Align::Right)
        .label(QStringLiteral("Label26"), 11355, 9700, 300, 200, QStringLiteral("㎡"));
    return b.build();
}

clsPrintPSiageKS::clsPrintPSiageKS(mdlACT::RunContext& ctx, std::vector<ShotPage> pages, const PrintP_ShiageK::Args& args)
    : ReportHandler(ctx), pages_(std::move(pages)), args_(args)
{
}

void clsPrintPSiageKS::initialize(Report&)
{
    // A zoom already set in the context is kept; the stored one is read only when there is none.
    if (ctx_.ZoomValue <= 0)
        ctx_.ZoomValue = mdlACT::ReadZoom();
    // Both counters go back to the first page, so that the same handler can run the report again.
    headerPage_ = bodyPage_ = 0;
}

// Called for each section as it is laid out. The page header and the detail advance their own
// counters, and they stay in step because each room's detail is followed by a page break while
// rooms remain.
void clsPrintPSiageKS::format(Report& r, Section& s)
{
    Layout& l = r.layout();
    if (s.kind == SectionKind::PageHeader) {
        // With no page left for this header, its fields are emptied, so that the previous page's
        // title and number do not remain.
        const bool has = headerPage_ < pages_.size();
        l.setText(QStringLiteral("Field帳表名"), has ? QStringLiteral("（仕上　仕上計算書）") : QString());
        l.setText(QStringLiteral("Fieldタイトル"), has ? QStringLiteral(" ***") + args_.title + QStringLiteral("*** ") : QString());
        l.setText(QStringLiteral("Field日付"), has ? args_.date : QString());
        l.setText(QStringLiteral("FieldPage"), has ? PrintP_ShiageK::PageText(pages_[headerPage_].number) : QString());
        ++headerPage_;
        return;
    }
    if (s.kind != SectionKind::Detail)
        return;
    s.newPageAfter = false;
    if (bodyPage_ >= pages_.size())
        return; // every room has its page
    const ShotPage& p = pages_[bodyPage_++];
    l.setText(QStringLiteral("Label区分"), p.showClass ? QStringLiteral("仕上区分") : QString());
    l.setText(QStringLiteral("Field仕上区分"), p.className);
    l.setText(QStringLiteral("Label13"), p.floorLabel);
    l.setText(QStringLiteral("Fieldタイプ階"), p.floor);
    l.setText(QStringLiteral("Field部屋NO"), p.roomNo);
    l.setText(QStringLiteral("Field部屋名称"), p.roomName);
    l.setText(QStringLiteral("Field個所"), p.count);
    // Goes through all 80 entries, not just those of this room, since the layout still holds the
    // previous room's texts. If a page with 80 entries is followed by one with 3, everything from
    // Field316 on must be emptied and hidden.
    for (int k = 1; k <= kMaxEntries; ++k) {
        const ShotEntry* e = k <= int(p.entries.size()) ? &p.entries[size_t(k - 1)] : nullptr;
        const QString values[5] = {e ? e->number : QString(), e ? e->a : QString(), e ? e->b : QString(),
                                   e ? e->c : QString(), e ? e->area : QString()};
        for (int part = 0; part < 5; ++part) {
            l.setText(entryField(k, part), values[part]);
            l.setVisible(entryField(k, part), !values[part].isEmpty());
        }
    }
    auto& img = l.control(QStringLiteral("Image1"));
    img.shapes = p.shapes;
    img.texts = p.texts;
    l.setText(QStringLiteral("Field面積"), p.area);
    // Another detail is asked for after every room, the last one too; the pass that follows finds
    // bodyPage_ at the end and returns early. The page break is set only while rooms remain, so no
    // empty page trails the sheet.
    r.repeatDetail();
    s.newPageAfter = bodyPage_ < pages_.size();
}

bool ShotSheetReport::hasShotRooms(platform::db::Connection& work, int)
{
    // Looks at the work file as a whole, not at one type. A true answer can therefore still lead
    // to an empty page list, which run handles.
    return takeoff::shot::anyPieces(work);
}

void ShotSheetReport::run(mdlACT::RunContext& ctx, const PrintP_ShiageK::Args& args)
{
    // As part of a complete print (IssikiFlg 1) the sheet is printed even when PrnOutFlg is 2; a
    // CSV file name stops it in either case.
    if (!ctx.CsvFileName.isEmpty() || (ctx.IssikiFlg != 1 && ctx.PrnOutFlg == 2))
        return; // neither in CSV nor in Excel
    platform::Messages& box = ctx.services->messages();
    std::vector<ShotPage> pages;
    try {
        auto work = platform::db::Connection::open(app::JetSettings(args.workFile));
        bool on = false;
        // An open project's option takes precedence over the one stored in the work file. There, a
        // missing row counts as off.
        if (ctx.project) {
            on = ctx.project->options().shotSankaku == 1;
        } else {
            auto rs = work->query(QStringLiteral("SELECT オプション値 FROM オプションＶ５ WHERE オプションキー = 'SHOT_SANKAKU'"));
            on = !rs->eof() && shotText(rs->value(0)).trimmed() == QStringLiteral("1");
        }
        if (!on)
            return;
        // In a complete print the numbering goes on from the last page: after page 12 this sheet
        // starts at 13. Otherwise the requested start page is used, or 1 if it is not positive.
        const int first = ctx.IssikiFlg == 1 ? ctx.IssikiLastPage + 1 : (args.startPage > 0 ? args.startPage : 1);
        pages = ReadShotPages(*work, args.typeKbn, first);
    } catch (const platform::Error&) {
        // Any database error while opening or reading ends here with a message, and nothing is
        // printed, not even the rooms already read.
        box.msgBox(QStringLiteral("テーブルを開くことができません。"), platform::mb::Exclamation,
                   QStringLiteral("clsPrintPSiageKS.cls"));
        return;
    }
    if (pages.empty())
        return;
    // Declared before the report that is given it, so the handler is destroyed after the report.
    clsPrintPSiageKS events(ctx, std::move(pages), args);
    Report report(apPrintPSiageKS(), events);
    mdlACT::OutputReport(ctx, report, PrintP_ShiageK::kDocumentName);
}

} // namespace PrintP_ShiageKS
