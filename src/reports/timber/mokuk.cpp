/*
 * Prints the timber calculation sheet: it reads the calculated timber of a work file, lays it out
 * as pages of rows and feeds them to the report engine, with CSV output beside it. Entry::ActMain
 * runs the steps in order: ParseArgs, MakePrintData, LayOutPages, then clsPrintPMokuK as the
 * report's event handler. The Sheet holds the sorted lines and look-ups, while the SheetPage rows
 * refer to those lines by index, so the lines must keep their order once the pages are laid out.
 * During output headFormat moves to the next page and detailFormat to the next row. Control names
 * link the layout, these two and the CSV map.
 */
#include "reports/timber/mokuk.h"

#include "app/workfile.h"
#include "common/sjis_text.h"
#include "platform/db/connection.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "reports/cost_item/number_format.h"
#include "reports/runtime/dispatch.h"
#include "reports/runtime/field_helpers.h"
#include "reports/runtime/print_csv_out.h"
#include "takeoff/roomcalc/siryo.h"

#include <QFileInfo>
#include <algorithm>
#include <map>
#include <tuple>

namespace PrintPMokuK {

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

// Null and empty both come back as an empty string, so the readers below can compare and trim
// without testing for null first.
QString mkkText(const Value& v) { return v.isNull() || v.isEmpty() ? QString() : v.toDisplayText(); }
// A text of nothing but spaces counts as blank too.
bool mkkBlank(const Value& v) { return mkkText(v).trimmed().isEmpty(); }
// Text is parsed as a decimal number and cut towards zero, so "3.7" gives 3; blank or unreadable
// text gives 0. Callers therefore can't tell a missing code from a stored 0 and must test for null
// themselves where it matters.
int mkkInt(const Value& v)
{
    if (v.isNumeric())
        return int(v.toInt());
    bool ok = false;
    const double d = mkkText(v).trimmed().toDouble(&ok);
    return ok ? int(d) : 0;
}
// A value with blanks read as "0"; 0 when empty or no number.
Currency mkkNum(const Value& v)
{
    // Tested before isNumeric so that a missing value ends as zero and isn't handed to the text
    // conversion.
    if (v.isNull() || v.isEmpty())
        return {};
    if (v.isNumeric())
        return Currency::fromDouble(v.toDouble());
    return reports::CurrencyOf(Value(mdlACT::SpaceToZero(mkkText(v))));
}
// A room dimension (X, Y, their changes, the ceiling or run), stored in
// hundredths of a metre as the take-off stores them, in metres.
Currency mkkDim(const Value& v) { return Currency::fromDouble(mkkNum(v).toDouble() / 100); }
QString mkkRTrim(const QString& s) { return mdlACT::RTrimSpace(s); }
// The floor code that stands for 外部 in 階ｺｰﾄﾞ1; headFormat prints the word in its place.
QString mkkGG() { return QStringLiteral("GG"); }
// The floor code that stands for 雑, handled in the same way.
QString mkkZZ() { return QStringLiteral("ZZ"); }
// True for a real floor code. The two special codes are left out of a floor-to-floor range and
// have no building type. The comparison is exact: a code with spaces around it counts as an
// ordinary floor.
bool mkkOrdinary(const QString& floor1) { return floor1 != mkkGG() && floor1 != mkkZZ(); }

// The detail fields in the order of the CSV line.
struct MkkField {
    // Also the name of the layout control and of the CSV item, so a change here has to be carried
    // through to both.
    const char* name;
    // In twips, relative to the detail section; apPrintPMokuK still insets them a little from the
    // column rules.
    int left, top, width, height;
    Align align;
};
// The position in this table is the index detailFormat uses for its texts: 0 is the material, 10
// the paint name, 15 the quantity. Moving an entry without changing those indexes would print
// values under the wrong heading and shift the CSV columns.
const MkkField kMkkFields[kDetailFields] = {
    {"fld材料名称", 10, 0, 2055, 330, Align::Left},      {"fld材料規格名称", 2075, 0, 2020, 330, Align::Left},
    {"fldメモ", 4075, 0, 800, 340, Align::Left},         {"fld材料単位", 4900, 0, 600, 195, Align::Center},
    {"fld縦", 5500, 0, 600, 195, Align::Right},          {"fld横", 6100, 0, 600, 195, Align::Right},
    {"fld長さ", 6700, 0, 660, 195, Align::Right},        {"fld個所", 7350, 0, 420, 195, Align::Right},
    {"fld長さ計", 7750, 0, 900, 195, Align::Right},      {"fld材積", 8650, 0, 896, 195, Align::Right},
    {"fld塗装名称", 9550, 0, 2040, 330, Align::Left},    {"fld塗装規格名称", 11600, 0, 1900, 330, Align::Left},
    {"fld塗装単位", 13500, 0, 400, 195, Align::Center},  {"fld巾", 13885, 0, 820, 195, Align::Right},
    {"fld巾長さ", 13885, 226, 820, 195, Align::Right},   {"fld数量", 14730, 0, 900, 195, Align::Right},
};
// The x positions of the vertical rules between the detail columns. Each number is also part of a
// control name (2085 gives "LineV2085"), by which detailFormat finds the rule again to set its
// length.
const int kMkkRules[] = {0, 2085, 4065, 4880, 7330, 7730, 8630, 9530, 11580, 13480, 13900, 14720, 15645};

} // namespace

// Turns the caller's cells into Args. False means the check refused them and the run ends without
// printing. The check comes first because the lines below index cells 4 to 6 directly.
bool ParseArgs(const mdlACT::ReportArgs& in, Args& out, platform::Messages& box)
{
    if (!mdlACT::CheckArgs(in, 7, box))
        return false;
    out.workFile = in.workFile;
    out.title = in.title;
    out.date = in.date;
    // Output "1" is the one value that doesn't count as the printer; an empty or other text does.
    out.printer = in.output != QStringLiteral("1");
    bool ok = false;
    const int page = in.cells[4].trimmed().toInt(&ok);
    // 0 stands for no start page given: it results from unreadable text and from numbers of 0 or
    // below. reportStart passes it on to FirstPageNumber.
    out.startPage = ok && page > 0 ? page : 0;
    // A leading number other than 0 leaves the room's own values blank in the page head; the
    // names, floor and count are still printed.
    out.roomBlank = mdlACT::LeadingDigits(in.cells[5]) != 0;
    out.csvFile = in.cells[6].trimmed();
    return true;
}

// Rebuilds the print table P_木材印刷E1 and returns the chosen timber lines, sorted and joined with
// their room, together with the look-ups for the page head. The joins are done in memory with
// maps. Most read failures end as one error that names the tables which could not be opened.
Sheet MakePrintData(platform::db::Connection& work)
{
    Sheet sh;
    const QString dataName = QStringLiteral("C_木材拾E1,C_木材拾E9");
    auto cannot = [](const QString& what) {
        return platform::Error(platform::err::CannotOpen, what + QStringLiteral("を開くことができません。"));
    };
    // Leaves before the print table is touched, so its earlier rows stay as they were. ActMain
    // takes the empty sheet as nothing to print.
    if (work.scalar(QStringLiteral("SELECT COUNT(*) FROM C_木材拾E1")).toInt() == 0)
        return sh; // no timber calculation yet

    // The finish-class defaults and the finish rooms by class (after the
    // defaults), floors and number.
    int defOut = 0, defMisc = 0, defIn = 0;
    {
        // Without an option row the three defaults stay 0, and finish rooms of class 0 are then
        // filed under 0.
        auto rs = work.query(QStringLiteral("SELECT V4_Opt_仕上区分既定値_外部, V4_Opt_仕上区分既定値_雑, V4_Opt_仕上区分既定値_内部 "
                                            "FROM オプションＶ４ WHERE キー = 1"));
        if (!rs->eof()) {
            defOut = mkkInt(rs->value(0));
            defMisc = mkkInt(rs->value(1));
            defIn = mkkInt(rs->value(2));
        }
    }
    // Finish room measures by class, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2 and room number: floor area, perimeter and
    // wall area, in that order.
    std::map<std::tuple<int, QString, QString, QString>, std::array<Value, 3>> finishRooms;
    for (auto rs = work.query(QStringLiteral("SELECT 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋ＮＯ, 床面積, 周長, 壁面積 FROM O_仕上拾Ｄ１"));
         !rs->eof(); rs->moveNext()) {
        const QString f1 = mkkText(rs->value(1));
        int cls = mkkInt(rs->value(0));
        // A finish room of class 0 takes the default of its place. With a 外部 default of 3, for
        // instance, a GG room stored with 0 is found under class 3.
        if (cls == 0)
            cls = f1 == mkkGG() ? defOut : f1 == mkkZZ() ? defMisc : defIn;
        // try_emplace keeps the first row of a key, so a duplicate room doesn't replace the
        // measures already taken.
        finishRooms.try_emplace(std::tuple(cls, f1, mkkText(rs->value(2)), mkkText(rs->value(3))),
                                std::array<Value, 3>{rs->value(4), rs->value(5), rs->value(6)});
    }

    // The print range and the floor keys.
    int range = 0, naigai = 0, rangeCls = 0;
    // Start and end of the range, as floor codes and room numbers. They stay text, because the
    // selection compares room numbers as text.
    QString floorS, floorE, roomS, roomE;
    std::map<QString, std::pair<int, Value>> floors; // 階ｺｰﾄﾞ -> (キー, 内外), the first row of a code
    try {
        // One read of the stored range; when the table has no row, range stays 0 and the whole
        // sheet is printed.
        auto rs = work.query(QStringLiteral("SELECT 木材計算書範囲, 木材計算書範囲内外, 木材計算書範囲仕上区分, 木材計算書範囲階S, "
                                            "木材計算書範囲階E, 木材計算書範囲部屋S, 木材計算書範囲部屋E FROM 印刷情報"));
        if (!rs->eof()) {
            range = mkkInt(rs->value(0));
            naigai = mkkInt(rs->value(1));
            rangeCls = mkkInt(rs->value(2));
            floorS = mkkText(rs->value(3));
            floorE = mkkText(rs->value(4));
            roomS = mkkText(rs->value(5));
            roomE = mkkText(rs->value(6));
        }
        for (auto f = work.query(QStringLiteral("SELECT 階ｺｰﾄﾞ, キー, 内外 FROM 階構成 ORDER BY 階ｺｰﾄﾞ")); !f->eof(); f->moveNext())
            floors.try_emplace(mkkText(f->value(0)), mkkInt(f->value(1)), f->value(2));
    } catch (const platform::Error&) {
        throw cannot(dataName);
    }
    // A floor range needs a start floor. With range 1 and a blank start, the selection falls back
    // to the 内外 or the class.
    const bool byFloor = range == 1 && !floorS.trimmed().isEmpty();
    // The bounds when a code isn't in 階構成: from key 1 and up to key 999. A start floor with key 4
    // and no end floor thus runs from 4 to 999.
    int keyS = 1, keyE = 999;
    if (byFloor) {
        if (auto it = floors.find(floorS); it != floors.end())
            keyS = it->second.first;
        if (auto it = floors.find(floorE); it != floors.end())
            keyE = it->second.first;
    }

    // The print rows, one per timber room and calculated room of its floor
    // and number, in one transaction.
    struct PrintRoom {
        // Null marks a timber room that has no calculated row; such a room is stored in the print
        // table but yields no lines. Class 0 is a real value here.
        Value cls;
        QString floor1, floor2, roomNo, nameCode, count, type, name;
        // The maximum X and Y, the changes in X and Y, the ceiling and the skirting, in this
        // order. The query, the insert and the copy into Line rely on it.
        std::array<Value, 6> sizes;
    };
    std::vector<PrintRoom> printRooms;
    try {
        // Calculated rooms by room number and 階ｺｰﾄﾞ1. A multimap, because one room can be
        // calculated under several classes, each of which becomes a print row.
        std::multimap<std::pair<QString, QString>, PrintRoom> calc;
        for (auto rs = work.query(QStringLiteral("SELECT 部屋NO, 階ｺｰﾄﾞ1, 仕上区分ｺｰﾄﾞ, 部屋名称ｺｰﾄﾞ, 個所, 部屋ﾀｲﾌﾟ, 最大寸法X, 最大寸法Y, "
                                                 "増減寸法X, 増減寸法Y, 天井, 巾木, 部屋名称 FROM C_木材拾E1"));
             !rs->eof(); rs->moveNext()) {
            PrintRoom p;
            // A null class becomes 0, since null is kept to mark a room without a calculated row
            // and would drop this one from the printout.
            p.cls = rs->value(2).isNull() ? Value(0) : Value(mkkInt(rs->value(2)));
            p.nameCode = mkkText(rs->value(3));
            p.count = mkkText(rs->value(4));
            p.type = mkkText(rs->value(5));
            for (int i = 0; i < 6; ++i)
                p.sizes[size_t(i)] = rs->value(6 + i).isNull() ? Value::null() : Value(rs->value(6 + i).toDouble());
            p.name = mkkText(rs->value(12));
            calc.emplace(std::pair(mkkText(rs->value(0)), mkkText(rs->value(1))), std::move(p));
        }
        // The rooms come in the order of キー１, which becomes the order of rows in the print table;
        // the printed order is set by the sort further down.
        for (auto rs = work.query(QStringLiteral("SELECT 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋NO FROM O_木材拾E1 ORDER BY キー１")); !rs->eof();
             rs->moveNext()) {
            const QString f1 = mkkText(rs->value(0)), f2 = mkkText(rs->value(1)), no = mkkText(rs->value(2));
            auto [from, to] = calc.equal_range(std::pair(no, f1));
            if (from == to) {
                PrintRoom p; // a room without its calculated row: no class, nothing to join
                p.cls = Value::null();
                p.floor1 = f1, p.floor2 = f2, p.roomNo = no;
                for (auto& s : p.sizes)
                    s = Value::null();
                printRooms.push_back(std::move(p));
            }
            for (auto it = from; it != to; ++it) {
                // A copy, not a move: another timber room with the same number and 階ｺｰﾄﾞ1 may need
                // the same calculated row.
                PrintRoom p = it->second;
                p.floor1 = f1, p.floor2 = f2, p.roomNo = no;
                printRooms.push_back(std::move(p));
            }
        }
        // The columns must stand in the same order as the values pushed below, which are matched
        // to them by position.
        const QStringList cols = {QStringLiteral("仕上区分ｺｰﾄﾞ"), QStringLiteral("階ｺｰﾄﾞ1"), QStringLiteral("階ｺｰﾄﾞ2"),
                                  QStringLiteral("部屋NO"), QStringLiteral("部屋名称ｺｰﾄﾞ"), QStringLiteral("個所"),
                                  QStringLiteral("ﾀｲﾌﾟ"), QStringLiteral("最大寸法X"), QStringLiteral("最大寸法Y"),
                                  QStringLiteral("増減寸法X"), QStringLiteral("増減寸法Y"), QStringLiteral("天井"),
                                  QStringLiteral("巾木"), QStringLiteral("部屋名称")};
        // Emptying and refilling the table belong to one transaction, so a failed insert leaves
        // the earlier print rows in place.
        work.beginWriteTrans();
        try {
            work.execute(QStringLiteral("DELETE FROM P_木材印刷E1"));
            std::vector<std::vector<Value>> rows;
            rows.reserve(printRooms.size());
            for (const PrintRoom& p : printRooms)
                rows.push_back({p.cls, Value(p.floor1), Value(p.floor2), Value(p.roomNo), Value(p.nameCode), Value(p.count),
                                Value(p.type), p.sizes[0], p.sizes[1], p.sizes[2], p.sizes[3], p.sizes[4], p.sizes[5],
                                Value(p.name)});
            work.bulkInsert(QStringLiteral("P_木材印刷E1"), cols, rows);
            work.commitTrans();
        } catch (...) {
            // Undoes the delete before the error goes on. The outer handler then turns a
            // platform::Error into the message with the table names; other exceptions pass through
            // it unchanged.
            work.rollbackTrans();
            throw;
        }
    } catch (const platform::Error&) {
        throw cannot(dataName);
    }

    // The print query: every calculated line of a print row in the range.
    std::multimap<std::tuple<QString, QString, int>, Line> lines; // 部屋NO, 階ｺｰﾄﾞ1, class
    // Reads the calculated lines once into a map and joins them in memory, which spares a query
    // for each room.
    try {
        for (auto rs = work.query(QStringLiteral("SELECT 部屋NO, 階ｺｰﾄﾞ1, 仕上区分ｺｰﾄﾞ, 木材場所名称ｺｰﾄﾞ, 木材場所名称, 木材仕上名称ｺｰﾄﾞ, "
                                                 "木材材料名称, 木材規格名称, 木材ﾒﾓ, 木材単位, 木材寸法縦, 木材寸法横, 木材寸法長, 木材個所, "
                                                 "木材長さ計, 木材材積計, 塗装名称, 塗装規格名称, 塗装単位, 塗装寸法巾, 塗装寸法高, 数量, SEQNO "
                                                 "FROM C_木材拾E9"));
             !rs->eof(); rs->moveNext()) {
            Line l;
            l.placeCode = mkkText(rs->value(3));
            l.place = mkkText(rs->value(4));
            l.finishCode = mkkText(rs->value(5));
            l.material = mkkText(rs->value(6));
            l.spec = mkkText(rs->value(7));
            l.memo = mkkText(rs->value(8));
            l.unit = mkkText(rs->value(9));
            // The numbers stay as Values, with null kept, and are converted and rounded when the
            // row is printed.
            l.tate = rs->value(10), l.yoko = rs->value(11), l.length = rs->value(12), l.pieces = rs->value(13);
            l.lengthSum = rs->value(14), l.volume = rs->value(15);
            l.paintName = mkkText(rs->value(16));
            l.paintSpec = mkkText(rs->value(17));
            l.paintUnit = mkkText(rs->value(18));
            l.paintWidth = rs->value(19), l.paintHeight = rs->value(20), l.quantity = rs->value(21);
            l.seq = mkkInt(rs->value(22));
            // A null class is read as 0 here, as it is for the calculated rooms, so both sides of
            // the join meet under the same key.
            lines.emplace(std::tuple(mkkText(rs->value(0)), mkkText(rs->value(1)), mkkInt(rs->value(2))), std::move(l));
        }
    } catch (const platform::Error&) {
        throw cannot(dataName);
    }
    // Decides whether a room lies in the chosen range. The tests go from the narrowest to the
    // widest: floors, then 内外 with rooms, then the class alone, else everything. A class of 0 in
    // the range accepts all classes.
    auto selected = [&](const PrintRoom& p, int floorKey) {
        const int cls = mkkInt(p.cls);
        const bool clsOk = rangeCls == 0 || cls == rangeCls;
        if (byFloor) {
            // A floor range covers ordinary floors, so 外部 and 雑 rooms drop out here whatever their
            // key.
            if (!mkkOrdinary(p.floor1) || !clsOk)
                return false;
            // With start key 2 and end key 5, floor 2 gives its rooms from roomS on, floor 5 those
            // up to roomE, and floors 3 and 4 all of theirs. The last test needs a gap of 2 or
            // more, as adjoining floors have nothing between them.
            return (floorKey == keyS && p.roomNo >= roomS) || (floorKey == keyE && p.roomNo <= roomE) ||
                   (keyE - keyS >= 2 && floorKey > keyS && floorKey < keyE);
        }
        if (range == 1 && naigai != 0) {
            // 1 takes the ordinary floors, 2 takes GG, and other values take ZZ.
            const bool place = naigai == 1 ? mkkOrdinary(p.floor1) : naigai == 2 ? p.floor1 == mkkGG() : p.floor1 == mkkZZ();
            // Both room bounds apply to each floor here, unlike the floor range, where each bound
            // belongs to one end. As text, "10" sorts before "9", so the bounds work as numbers
            // only when the room numbers have equal width.
            return place && clsOk && p.roomNo >= roomS && p.roomNo <= roomE;
        }
        if (range == 1 && rangeCls != 0)
            return clsOk;
        return true;
    };
    // A line with the sort keys that Line itself doesn't carry; they are dropped once the order is
    // fixed.
    struct Ordered {
        Value naigai;
        int cls = 0;
        Value floorKey;
        Line line;
    };
    std::vector<Ordered> ordered;
    for (const PrintRoom& p : printRooms) {
        // Without a class there is nothing to join, and reading the null as 0 would pick up the
        // lines of class 0.
        if (p.cls.isNull())
            continue;
        const auto floor = floors.find(p.floor1);
        // A floor missing from 階構成 tests as key 0, below the default start key of 1. For the sort
        // its key and 内外 are null instead, which puts it first.
        const int key = floor == floors.end() ? 0 : floor->second.first;
        if (!selected(p, key))
            continue;
        const int cls = mkkInt(p.cls);
        auto [from, to] = lines.equal_range(std::tuple(p.roomNo, p.floor1, cls));
        // Looked up once per room, as the measures are the same for all its lines.
        const auto fr = finishRooms.find(std::tuple(cls, p.floor1, p.floor2, p.roomNo));
        for (auto it = from; it != to; ++it) {
            Ordered o;
            o.naigai = floor == floors.end() ? Value::null() : floor->second.second;
            o.cls = cls;
            o.floorKey = floor == floors.end() ? Value::null() : Value(key);
            // The line is copied because more than one print row can join to it; the room's data
            // is then written into the copy.
            o.line = it->second;
            Line& l = o.line;
            l.cls = cls;
            l.floor1 = p.floor1, l.floor2 = p.floor2, l.roomNo = p.roomNo, l.roomName = p.name, l.count = p.count, l.type = p.type;
            l.maxX = p.sizes[0], l.maxY = p.sizes[1], l.plusX = p.sizes[2], l.plusY = p.sizes[3], l.ceiling = p.sizes[4],
            l.skirting = p.sizes[5];
            // When no finish room matches, the measures are set to null. GetRoomQty reads that as
            // zero and works the values out from the dimensions.
            if (fr != finishRooms.end())
                l.floorArea = fr->second[0], l.perimeter = fr->second[1], l.wallArea = fr->second[2];
            else
                l.floorArea = l.perimeter = l.wallArea = Value::null();
            ordered.push_back(std::move(o));
        }
    }
    // Null sorts first, as the work file orders it.
    auto num = [](const Value& v) { return v.isNull() ? std::pair(0, 0.0) : std::pair(1, v.toDouble()); };
    // By 内外, class, floor key, floor codes, room and then SEQNO. LayOutPages starts a room
    // wherever the key differs from the line before, so the lines of a room must stand together;
    // otherwise the room would be split over several page heads.
    std::stable_sort(ordered.begin(), ordered.end(), [&](const Ordered& a, const Ordered& b) {
        return std::tuple(num(a.naigai), a.cls, num(a.floorKey), a.line.floor1, a.line.floor2, a.line.roomNo, a.line.seq) <
               std::tuple(num(b.naigai), b.cls, num(b.floorKey), b.line.floor1, b.line.floor2, b.line.roomNo, b.line.seq);
    });
    for (Ordered& o : ordered)
        sh.lines.push_back(std::move(o.line));

    // The look-ups of the layout.
    auto table = [&](const QString& name, const QString& sql, const std::function<void(platform::db::Recordset&)>& row) {
        try {
            for (auto rs = work.query(sql); !rs->eof(); rs->moveNext())
                row(*rs);
        } catch (const platform::Error&) {
            throw cannot(name);
        }
    };
    // A single space stands for "no mode set". headFormat compares with exactly that, so a blank
    // or missing option has to be brought to the same text.
    sh.floorMode = QStringLiteral(" ");
    table(QStringLiteral("オプションＶ４"), QStringLiteral("SELECT V4_Opt_階別指示 FROM オプションＶ４ ORDER BY キー"),
          [&](platform::db::Recordset& rs) {
              // The rows come by キー and the first one decides; later rows are passed over.
              if (sh.hasV4)
                  return;
              sh.hasV4 = true;
              const QString mode = mkkText(rs.value(0));
              sh.floorMode = mode.trimmed().isEmpty() ? QStringLiteral(" ") : mode.trimmed();
          });
    // Has to be filled before the next look-up, which turns name codes into names through it.
    QHash<int, QString> typeNames;
    table(QStringLiteral("ﾀｲﾌﾟ名称"), QStringLiteral("SELECT 分類3, 分類名称 FROM ﾀｲﾌﾟ名称"), [&](platform::db::Recordset& rs) {
        const int code = mkkInt(rs.value(0));
        if (!typeNames.contains(code))
            typeNames.insert(code, mkkRTrim(mkkText(rs.value(1))));
    });
    table(QStringLiteral("O_建物ﾀｲﾌﾟA4"), QStringLiteral("SELECT ﾀｲﾌﾟｺｰﾄﾞ, ﾀｲﾌﾟ名称ｺｰﾄﾞ, ﾀｲﾌﾟ個数 FROM O_建物ﾀｲﾌﾟA4"),
          [&](platform::db::Recordset& rs) {
              const QString code = mkkText(rs.value(0));
              if (sh.types.contains(code))
                  return;
              const int n = mkkInt(rs.value(2));
              const QString nameCode = mkkText(rs.value(1));
              // A blank or unknown name code leaves the name empty, and a count of 0 or below
              // becomes 1. A type stored with count 0 is thus printed as one unit.
              sh.types.insert(code, {nameCode.trimmed().isEmpty() ? QString() : typeNames.value(mkkInt(Value(nameCode))),
                                     n <= 0 ? 1 : n});
          });
    table(QStringLiteral("区分名称"), QStringLiteral("SELECT 分類3, 分類名称 FROM 区分名称"), [&](platform::db::Recordset& rs) {
        // The code is kept as plain digits, because headFormat compares it with the line's class
        // as text.
        sh.classNames.emplace_back(QString::number(mkkInt(rs.value(0))), mkkRTrim(func::SjisCutB(mkkText(rs.value(1)), 20)));
    });
    // Read while the connection is open and kept in the sheet; both the area calculation and the
    // page head pass it to Get_KobaiKeisu.
    sh.kobaiKeta = D9_Cal::Read_KobaiKeta(work);
    return sh;
}

// Returns a room's area (面積), perimeter (周長) or wall area (壁面積). A stored measure other than zero
// wins over the calculated one, except that type 6 takes area and perimeter from its dimensions.
// An unknown kind gives zero, which headFormat prints as a blank.
Currency GetRoomQty(const Line& l, const QString& kind, int kobaiKeta)
{
    // The lengths are in metres from here on, so a stored 500 is 5.00. The skirting keeps its
    // stored number and is scaled below according to its use.
    const Currency X = mkkDim(l.maxX), Y = mkkDim(l.maxY), dX = mkkDim(l.plusX), dY = mkkDim(l.plusY), E = mkkDim(l.ceiling),
                   F = mkkNum(l.skirting); // millimetres
    const QString T = l.type.trimmed();
    const Currency two = Currency::fromScaled(2 * Currency::Scale);
    // For type 6 the skirting field is the second figure of the slope, in hundredths like the
    // other dimensions. As a lambda, the coefficient is worked out just for the type 6 branches.
    auto k = [&] { return D9_Cal::Get_KobaiKeisu(E, Currency::fromDouble(F.toDouble() / 100), kobaiKeta); };
    // Types 2 and 3 add twice the X change. With X 5, Y 4 and dX 1 the perimeter is 18, or 20 for
    // these types.
    auto perimeter = [&] { return T == u"2" || T == u"3" ? two * (X + Y) + two * dX : two * (X + Y); };
    if (kind == u"面積") {
        if (T == u"6")
            return X * Y * k();
        const Currency own = mkkNum(l.floorArea);
        if (own.scaled != 0)
            return own;
        // Types 1 and 2 take the changed corner off and type 3 adds it. With X 5, Y 4, dX 1 and dY
        // 2 the area is 20 - 2 = 18, or 22 for type 3.
        if (T == u"1" || T == u"2")
            return X * Y - dX * dY;
        if (T == u"3")
            return X * Y + dX * dY;
        return X * Y;
    }
    if (kind == u"周長") {
        // The slope lengthens the X sides alone; the Y sides count at their plain length.
        if (T == u"6")
            return two * X * k() + two * Y;
        const Currency own = mkkNum(l.perimeter);
        return own.scaled != 0 ? own : perimeter();
    }
    if (kind == u"壁面積") {
        const Currency own = mkkNum(l.wallArea);
        // The wall runs from the top of the skirting, which is in millimetres here, to the
        // ceiling. A perimeter of 18 with ceiling 2.40 and skirting 60 gives 18 × (2.40 - 0.06) =
        // 42.12.
        return own.scaled != 0 ? own : perimeter() * (E - Currency::fromDouble(F.toDouble() / 1000));
    }
    return {};
}

// Splits the sorted lines into pages of kRowsPerPage counted rows. A room starts on a new page and
// its last page is filled up with blank rows, so the ruled form reaches the bottom. Fixing this
// before printing gives the page total for the progress display.
std::vector<SheetPage> LayOutPages(const Sheet& sheet)
{
    std::vector<SheetPage> pages;
    const auto& L = sheet.lines;
    if (L.empty())
        return pages;
    // i is the next line to place and moves on with a timber row alone; rc counts the rows of the
    // current page.
    size_t i = 0;
    int rc = 0;
    // dataEnd and roomChanged turn the rest of the page into blank rows; placeMark says the
    // heading of line i is set and its timber row comes next; newPage asks for the CSV header
    // lines again.
    bool dataEnd = false, roomChanged = false, blankReq = false, placeMark = false, newPage = true, firstHead = true;
    // Opens a page headed by line i, so i must already point at the first line of the new page.
    // Clearing roomChanged here ends the blank filling of the page before.
    auto header = [&] {
        SheetPage p;
        p.head = int(i);
        // The CSV repeats its header lines when a heading, a blank row or a change of room came
        // since the last header. A page that merely continues a run of timber rows goes on without
        // them.
        p.csvHead = firstHead || newPage;
        if (!firstHead)
            newPage = false;
        firstHead = false;
        pages.push_back(std::move(p));
        roomChanged = false;
        rc = 0;
    };
    header();
    for (;;) {
        Row row;
        // Taken before the row is built, so the last timber row of a room still goes to the CSV
        // and the filling rows after it don't.
        row.csv = !(dataEnd || roomChanged);
        ++rc;
        if (dataEnd || roomChanged)
            blankReq = true;
        bool advanced = false, heading = false;
        // Places line i as a timber row, then looks ahead at the following line to learn whether
        // the room or the data ends here.
        auto timber = [&] {
            row.kind = RowKind::Timber;
            row.line = int(i);
            const QString key = L[i].roomKey();
            ++i;
            advanced = true;
            if (i < L.size()) {
                roomChanged = L[i].roomKey() != key;
                // If row 16 is a timber row and the next line brings a place name, the count jumps
                // to 17. The heading then isn't set on row 17, cut off from the timber it belongs
                // to.
                if (rc == 16 && !mkkRTrim(L[i].place).isEmpty())
                    rc = 17;
            } else {
                dataEnd = true;
                blankReq = true;
            }
        };
        // Tested first: once the data has ended, i lies past the last line and the branches below
        // would read outside the list.
        if (blankReq) {
            row.kind = RowKind::Blank;
            blankReq = false;
        } else if (placeMark) {
            // The heading of this line is already out, so the line itself follows. Clearing the
            // mark lets the next line be tested for a heading of its own.
            placeMark = false;
            timber();
        } else {
            const QString place = func::SjisCutB(L[i].place, 20);
            // A place code without a name also gets its heading row, though an empty one. i stays
            // where it is, so the same line is placed as timber next.
            if (!L[i].placeCode.trimmed().isEmpty() || !place.trimmed().isEmpty()) {
                row.kind = RowKind::Place;
                row.line = int(i);
                placeMark = true;
                heading = true;
            } else {
                timber();
            }
        }
        if (!advanced || roomChanged)
            newPage = true;
        // Read after the row is built, because the look-ahead may have raised the count to the
        // page's last row.
        row.last = rc == kRowsPerPage;
        // Draws the rule below the last row of a page and between two timber rows of the same
        // room. A heading, or the last timber row of a room further up the page, has none.
        row.solid = rc == kRowsPerPage || (row.kind == RowKind::Timber && advanced && !dataEnd && !roomChanged);
        (void)heading;
        pages.back().rows.push_back(row);
        if (rc == kRowsPerPage) {
            // The data can end in the middle of a page; the loop still runs until that page is
            // full, and only then stops without opening another.
            if (dataEnd)
                break;
            header();
        }
    }
    return pages;
}

// Builds the static form: page head, one detail row that is repeated, and an empty footer.
// headFormat, detailFormat and the CSV map look its controls up by name, so a renamed control has
// to be changed there too. Sizes are in twips, on A4 landscape.
platform::report::Layout apPrintPMokuK()
{
    auto font = [](double size) { return Font{QStringLiteral("ＭＳ 明朝"), size, false}; };
    LayoutBuilder b(QStringLiteral("apPrintPMokuK"));
    b.page(platform::report::kA4LongTwips, platform::report::kA4ShortTwips).margins(680, 1134, 453, 0);
    b.section(SectionKind::PageHeader, QStringLiteral("PageHeader"), 2268)
        .font(font(9))
        .field(QStringLiteral("Hed帳表名"), 0, 0, 3000, 240, QStringLiteral("（仕上　木材計算書）"))
        .font(font(12))
        .field(QStringLiteral("Hedタイトル"), 495, 180, 10771, 270, {}, Align::Center)
        .font(font(9))
        .field(QStringLiteral("Hed日付"), 11700, 226, 1680, 240)
        .field(QStringLiteral("Hedページ"), 14340, 225, 1200, 240);
    // Serves the captions and the value fields alike; for the values the text stays empty, as
    // headFormat fills it in.
    struct Cap {
        const char* name;
        int left, top, width;
        const char* text;
        Align align;
    };
    static const Cap caps[] = {
        {"Label75", 480, 735, 855, "仕上区分", Align::Center},     {"Label33", 2070, 510, 480, "", Align::Center},
        {"Label34", 2070, 735, 420, "階", Align::Center},          {"Label35", 2760, 735, 585, "部屋№", Align::Center},
        {"Label36", 3375, 510, 2280, "ﾀｲﾌﾟ名称", Align::Center},   {"Label37", 3375, 735, 2280, "部屋名称", Align::Center},
        {"Field20", 6105, 510, 420, "戸数", Align::Center},        {"Label39", 6105, 735, 420, "個所", Align::Center},
        {"Label40", 6600, 510, 480, "部屋", Align::Center},        {"Label41", 6600, 735, 420, "ﾀｲﾌﾟ", Align::Center},
        {"Lbl_Saidai_Mei", 7320, 510, 1320, "最大寸法", Align::Center}, {"Lbl_Saidai_X", 7095, 735, 885, "Ｘ方向(A)", Align::Center},
        {"Lbl_Saidai_Y", 8025, 735, 885, "Ｙ方向(B)", Align::Center}, {"Lbl_Zogen_MEI", 9180, 510, 1275, "増減寸法", Align::Center},
        {"Lbl_Zogen_X", 8940, 735, 885, "Ｘ方向(C)", Align::Center},  {"Lbl_Zogen_Y", 9870, 735, 885, "Ｙ方向(D)", Align::Center},
        {"Lbl_E_Mei", 10755, 510, 840, "立上り(E)", Align::Center},   {"Lbl_E_Tan", 11040, 735, 420, "ｍ", Align::Center},
        {"Lbl_F_Mei", 11595, 510, 795, "巾木(F)", Align::Center},     {"Lbl_F_Tan", 11880, 735, 420, "㎜", Align::Center},
        {"Lbl_S_Mei", 12465, 510, 930, "面積(S)", Align::Center},     {"Lbl_S_Tan", 12885, 735, 420, "㎡", Align::Center},
        {"Lbl_L_Mei", 13515, 510, 870, "周長(L)", Align::Center},     {"Lbl_L_Tan", 13890, 735, 420, "ｍ", Align::Center},
        {"Lbl_M_Mei", 14490, 510, 1095, "壁面積(M)", Align::Center},  {"Lbl_M_Tan", 15045, 735, 420, "㎡", Align::Center},
    };
    b.font(font(8));
    for (const Cap& c : caps)
        b.label(QString::fromUtf8(c.name), c.left, c.top, c.width, 195, QString::fromUtf8(c.text), c.align);
    static const Cap values[] = {
        {"hedタイプ名称", 3375, 1005, 2700, "", Align::Left}, {"hed個数", 6150, 1020, 380, "", Align::Right},
        {"hed仕上区分", 45, 1275, 1875, "", Align::Left},     {"hedタイプ階", 1965, 1260, 720, "", Align::Center},
        {"hed部屋NO", 2805, 1245, 480, "", Align::Center},    {"hed部屋名称", 3375, 1260, 2700, "", Align::Left},
        {"hed個所", 6150, 1260, 380, "", Align::Right},       {"hed部屋タイプ", 6645, 1260, 300, "", Align::Center},
        {"hed最大寸法A", 7200, 1260, 720, "", Align::Right},  {"hed最大寸法B", 8115, 1260, 720, "", Align::Right},
        {"hed増減寸法C", 9060, 1260, 720, "", Align::Right},  {"hed増減寸法D", 9975, 1260, 720, "", Align::Right},
        {"hed天井", 10815, 1260, 720, "", Align::Left},       {"hed巾木", 11820, 1260, 540, "", Align::Right},
        {"hed面積", 12465, 1260, 930, "", Align::Right},      {"hed周長", 13515, 1260, 885, "", Align::Right},
        {"hed壁面積", 14505, 1260, 1110, "", Align::Right},
    };
    b.font(font(9));
    for (const Cap& c : values)
        b.field(QString::fromUtf8(c.name), c.left, c.top, c.width, 240, {}, c.align);
    static const Cap heads[] = {
        {"Label58", 45, 1600, 2000, "材　料　名　称", Align::Center}, {"Label59", 2135, 1600, 1900, "規　格　名　称", Align::Center},
        {"Label60", 4080, 1600, 780, "メ　モ", Align::Center},        {"Label61", 4920, 1600, 1150, "単位　  縦", Align::Left},
        {"Label62", 6150, 1600, 500, "横", Align::Center},            {"Label63", 6750, 1600, 560, "長さ", Align::Center},
        {"Label64", 7340, 1600, 380, "個所", Align::Center},          {"Label65", 7780, 1600, 820, "長さ計", Align::Center},
        {"Field17", 8680, 1600, 820, "材積", Align::Center},          {"Field18", 9580, 1600, 1980, "塗　装　名　称", Align::Center},
        {"Field19", 11630, 1600, 1830, "規　格　名　称", Align::Center}, {"Label66", 13510, 1600, 380, "単位", Align::Center},
        {"Label67", 14120, 1600, 500, "巾", Align::Center},           {"Label68", 14120, 1800, 500, "長さ", Align::Center},
        {"Label69", 14770, 1600, 840, "数　量", Align::Center},       {"Label70", 5640, 1800, 400, "ｍ", Align::Center},
        {"Label71", 6160, 1800, 400, "ｍ", Align::Center},            {"Label72", 6760, 1800, 400, "ｍ", Align::Center},
        {"Label73", 7800, 1800, 400, "ｍ", Align::Center},            {"Label74", 8720, 1800, 400, "ｍ3", Align::Center},
    };
    for (const Cap& c : heads)
        b.label(QString::fromUtf8(c.name), c.left, c.top, c.width, 195, QString::fromUtf8(c.text), c.align);
    // The frame: the border, the box rules and the column rules.
    b.line(QStringLiteral("HedTop"), 0, 480, 15645, 480).line(QStringLiteral("HedBottom"), 0, 2269, 15645, 2269);
    b.line(QStringLiteral("HedLeft"), 0, 480, 0, 2269).line(QStringLiteral("HedRight"), 15645, 480, 15645, 2269);
    b.line(QStringLiteral("Hed930"), 0, 930, 15645, 930).line(QStringLiteral("Hed1560"), 0, 1560, 15645, 1560);
    b.line(QStringLiteral("Hed2041"), 0, 2041, 15645, 2041).line(QStringLiteral("Hed705"), 7080, 705, 10755, 705);
    // The rules at 7980 and 9840 start at 705, below the shared headings over A and B and over C
    // and D; at full height they would cut through those headings.
    for (int x : {1935, 2730, 3345, 6090, 6570, 7080, 7980, 8910, 9840, 10755, 11580, 12405, 13440, 14445})
        b.line(QStringLiteral("HedV%1").arg(x), x, x == 7980 || x == 9840 ? 705 : 480, x, 1560);
    for (int x : {2085, 4065, 4880, 7330, 7730, 8630, 9530, 11580, 13480, 13900, 14720})
        b.line(QStringLiteral("HedC%1").arg(x), x, 1560, x, 2269);

    b.section(SectionKind::Detail, QStringLiteral("Detail"), 454);
    // A text keeps clear of the rules of its column.
    for (const MkkField& f : kMkkFields) {
        b.font(font(9));
        // The first column is left out of the inset (its left is 10, not above 100), since
        // detailFormat sets its position for each row.
        const bool right = f.align == Align::Right, left = f.align == Align::Left && f.left > 100;
        // Left-aligned text moves in by 40 and loses 40 of width: 2075 wide 2020 becomes 2115 wide
        // 1980. Right-aligned text keeps its left edge and gives up 70, so 600 becomes 530.
        b.field(QString::fromUtf8(f.name), left ? f.left + 40 : f.left, f.top + 60, right ? f.width - 70 : left ? f.width - 40 : f.width,
                f.height, {}, f.align);
    }
    for (int x : kMkkRules)
        b.line(QStringLiteral("LineV%1").arg(x), x, 0, x, 454);
    // The horizontal rule of a row, shown or hidden by detailFormat through row.solid.
    b.line(QStringLiteral("Line_Jissen"), 0, 397, 15645, 397);
    b.section(SectionKind::PageFooter, QStringLiteral("PageFooter"), 0);
    return b.build();
}

// The CSV map (PrintCsvOut_MokuKeisan): five header lines, one detail line.
class clsPrintPMokuK::CsvMap : public PrintCsvOut::CsvMap {
public:
    CsvMap(mdlACT::RunContext& ctx, platform::Messages& box) : PrintCsvOut::CsvMap(ctx, box, KeyStore::Own) {}

protected:
    void RegisterItems(platform::report::CsvWriter& w) override
    {
        const QString ph = QStringLiteral("PageHeader");
        auto line = [&](int n, std::initializer_list<const char*> cells) {
            // The column counter is handed from one addItem call to the next, so the order of the
            // names is the order of the cells. An empty name keeps a cell free and holds the
            // columns of the header lines one above the other.
            int col = 1;
            for (const char* c : cells)
                w.addItem(n, col, ph, QString::fromUtf8(c));
        };
        line(1, {"", "Label33", "", "Label36", "Field20", "Label40", "Lbl_Saidai_Mei", "", "Lbl_Zogen_MEI", "", "Lbl_E_Mei",
                 "Lbl_F_Mei", "Lbl_S_Mei", "Lbl_L_Mei", "Lbl_M_Mei"});
        line(2, {"Label75", "Label34", "Label35", "Label37", "Label39", "Label41", "Lbl_Saidai_X", "Lbl_Saidai_Y", "Lbl_Zogen_X",
                 "Lbl_Zogen_Y", "Lbl_E_Tan", "Lbl_F_Tan", "Lbl_S_Tan", "Lbl_L_Tan", "Lbl_M_Tan"});
        line(3, {"", "", "", "hedタイプ名称", "hed個数", "", "", "", "", "", "", "", "", "", ""});
        line(4, {"hed仕上区分", "hedタイプ階", "hed部屋NO", "hed部屋名称", "hed個所", "hed部屋タイプ", "hed最大寸法A", "hed最大寸法B",
                 "hed増減寸法C", "hed増減寸法D", "hed天井", "hed巾木", "hed面積", "hed周長", "hed壁面積"});
        int col = 1;
        const QString m = QStringLiteral("ｍ");
        w.addItem(5, col, ph, QStringLiteral("Label58"));
        w.addItem(5, col, ph, QStringLiteral("Label59"));
        w.addItem(5, col, ph, QStringLiteral("Label60"));
        // The form has 単位 and 縦 in a single label, but the CSV needs a cell for each, so both
        // texts are given here directly.
        w.addItem(5, col, ph, QString(), QStringLiteral("単位"));
        w.addItem(5, col, ph, QString(), QStringLiteral("縦"), m);
        // The unit goes with the heading, as the form prints it in a separate label on the line
        // below.
        w.addItem(5, col, ph, QStringLiteral("Label62"), {}, m);
        w.addItem(5, col, ph, QStringLiteral("Label63"), {}, m);
        w.addItem(5, col, ph, QStringLiteral("Label64"));
        w.addItem(5, col, ph, QStringLiteral("Label65"), {}, m);
        w.addItem(5, col, ph, QStringLiteral("Field17"), {}, QStringLiteral("m3"));
        for (const char* c : {"Field18", "Field19", "Label66", "Label67", "Label68", "Label69"})
            w.addItem(5, col, ph, QString::fromUtf8(c));
        // The detail line numbers its columns from the start again; its order comes from
        // kMkkFields and has to match the headings just registered.
        col = 1;
        for (const MkkField& f : kMkkFields)
            w.addItem(1, col, QStringLiteral("Detail"), QString::fromUtf8(f.name));
    }
};

clsPrintPMokuK::clsPrintPMokuK(mdlACT::RunContext& ctx, const Args& args, const Sheet& sheet, std::vector<SheetPage> pages)
    : ReportHandler(ctx), args_(args), sheet_(sheet), pages_(std::move(pages))
{
}

// Defined here, below the full definition of CsvMap, which a unique_ptr member needs in order to
// delete it.
clsPrintPMokuK::~clsPrintPMokuK() = default;

bool clsPrintPMokuK::csvRun() const { return csv_ && csv_->IsCsvOut(); }

void clsPrintPMokuK::initialize(Report& r)
{
    // A zoom already set by the caller is kept.
    if (ctx_.ZoomValue <= 0)
        ctx_.ZoomValue = mdlACT::ReadZoom();
    // The CSV map exists just for a run with a CSV file name, which is why csvRun tests the
    // pointer first. Its items are taken from the report's own layout.
    if (!ctx_.CsvFileName.isEmpty() && ctx_.services) {
        csv_ = std::make_unique<CsvMap>(ctx_, ctx_.services->messages());
        csv_->CsvItemSet(r.layout());
    }
}

// Puts the counters back for a run from the start. page_ begins at -1 because headFormat steps it
// up before use, which makes the first head page 0.
void clsPrintPMokuK::reportStart(Report&)
{
    page_ = -1;
    row_ = 0;
    csvFirst_ = true;
    ended_ = false;
    pageNo_ = mdlACT::FirstPageNumber(ctx_, args_.startPage);
    if (mdlACT::ShowsOwnPrintProgress(ctx_))
        ctx_.services->startPrintProgress(QStringLiteral("木材計算書　印刷中"), ctx_.PrnMaxPage);
}

// csvFirst_ is false once the CSV was opened, so its negation tells the shared ending whether
// there is an open CSV to finish.
void clsPrintPMokuK::reportEnd(Report& r) { endCsvReport(r, ended_, csv_.get(), !csvFirst_); }

void clsPrintPMokuK::format(Report& r, Section& s)
{
    if (s.kind == SectionKind::PageHeader) {
        headFormat(r);
        // headFormat leaves page_ unchanged when cancelled, which is -1 on the first page, so the
        // cancel test has to come before pages_ is indexed.
        if (!csvRun() || r.cancelled() || page_ >= int(pages_.size()))
            return;
        // The CSV is opened with the first page head, and the header lines go out after headFormat
        // has put the page's texts in place. Later pages write them when LayOutPages marked the
        // page.
        if (csvFirst_) {
            csv_->CsvOpen(QString());
            csv_->CsvPut(QStringLiteral("PageHeader"));
            csvFirst_ = false;
        } else if (pages_[size_t(page_)].csvHead) {
            csv_->CsvPut(QStringLiteral("PageHeader"));
        }
    } else if (s.kind == SectionKind::Detail) {
        detailFormat(r, s);
    }
}

// The CSV line is written when the row is printed, not when it is formatted; csvLine_ carries the
// decision over from detailFormat and leaves out the rows that just fill a page.
void clsPrintPMokuK::printed(Report&, const Section& s)
{
    if (s.kind == SectionKind::Detail && csvLine_ && csvRun())
        csv_->CsvPut(QStringLiteral("Detail"));
}

namespace {

// "##0.00" of a dimension above 0, else a blank.
QString mkkSize(const Value& v)
{
    // Zero and negative sizes print as blank; a stored 350 prints as 3.50.
    const Currency c = mkkDim(v);
    return c.scaled > 0 ? reports::FormatNumber(c, u"##0.00") : QStringLiteral(" ");
}

} // namespace

// Moves to the next page and fills its head from the page's first line. The controls keep their
// text and visibility from page to page, so what one room type changes must be set again for the
// next.
void clsPrintPMokuK::headFormat(Report& r)
{
    if (cancelWhilePrinting(r))
        return;
    // Also resets the row counter, so detailFormat starts at the top of the new page.
    ++page_;
    row_ = 0;
    if (page_ >= int(pages_.size()))
        return;
    const Line& l = sheet_.lines[size_t(pages_[size_t(page_)].head)];
    Layout& y = r.layout();
    const QString blank = QStringLiteral(" ");
    y.setText(QStringLiteral("Hed帳表名"), QStringLiteral("（仕上　木材計算書）"));
    y.setText(QStringLiteral("Hedタイトル"), QStringLiteral("*** ") + args_.title + QStringLiteral(" ***"));
    y.setText(QStringLiteral("Hed日付"), args_.date);
    y.setText(QStringLiteral("Hedページ"), QStringLiteral("PAGE-") + reports::RightIn(QString::number(pageNo_++), 4));
    // Floor and type captions.
    if (sheet_.floorMode == blank) {
        y.setText(QStringLiteral("Label34"), QStringLiteral("階"));
        y.setText(QStringLiteral("Label36"), blank);
        y.setText(QStringLiteral("Field20"), blank);
    } else if (sheet_.floorMode == u"1") {
        for (const char* c : {"Label34", "Label36", "Field20"})
            y.setText(QString::fromUtf8(c), blank);
    } else if (sheet_.floorMode == u"2") {
        y.setText(QStringLiteral("Label34"), blank);
        y.setText(QStringLiteral("Label36"), QStringLiteral("ﾀｲﾌﾟ名称"));
        y.setText(QStringLiteral("Field20"), QStringLiteral("戸数"));
    }
    // The dimension labels of the room type.
    const QString T = l.type.trimmed();
    auto labels = [&](const char* a, const char* ax, const char* ay, const char* c, const char* cx, const char* cy) {
        y.setText(QStringLiteral("Lbl_Saidai_Mei"), QString::fromUtf8(a));
        y.setText(QStringLiteral("Lbl_Saidai_X"), QString::fromUtf8(ax));
        y.setText(QStringLiteral("Lbl_Saidai_Y"), QString::fromUtf8(ay));
        y.setText(QStringLiteral("Lbl_Zogen_MEI"), QString::fromUtf8(c));
        y.setText(QStringLiteral("Lbl_Zogen_X"), QString::fromUtf8(cx));
        y.setText(QStringLiteral("Lbl_Zogen_Y"), QString::fromUtf8(cy));
    };
    auto show = [&](std::initializer_list<const char*> names, bool on) {
        for (const char* n : names)
            y.setVisible(QString::fromUtf8(n), on);
    };
    auto pair = [&](const char* mei, const char* tan, const char* name, const char* unit) {
        y.setText(QString::fromUtf8(mei), QString::fromUtf8(name));
        y.setText(QString::fromUtf8(tan), QString::fromUtf8(unit));
    };
    // Shows everything first; the branches below then hide what the room type has no use for.
    // Without this a control hidden for one room would stay hidden for the next.
    show({"Lbl_E_Mei", "Lbl_E_Tan", "hed天井", "Lbl_F_Mei", "Lbl_F_Tan", "hed巾木", "Lbl_S_Mei", "Lbl_S_Tan", "hed面積", "Lbl_L_Mei",
          "Lbl_L_Tan", "hed周長", "Lbl_M_Mei", "Lbl_M_Tan", "hed壁面積"},
         true);
    pair("Lbl_S_Mei", "Lbl_S_Tan", "面積(S)", "㎡");
    pair("Lbl_L_Mei", "Lbl_L_Tan", "周長(L)", "ｍ");
    // Type 6 puts "(E)" in the unit's place, set to the left below its caption; other types have a
    // unit there, or nothing.
    y.control(QStringLiteral("Lbl_E_Tan")).align = T == u"6" ? Align::Left : Align::Right;
    if (T == u"6") {
        labels("屋根寸法", "Ｘ方向(A)", "Ｙ方向(B)", "軒寸法", "Ｘ方向(C)", "Ｙ方向(D)");
        pair("Lbl_E_Mei", "Lbl_E_Tan", "勾配係数", "(E)");
        // A roof has no skirting or wall area to show: its skirting field already went into the
        // slope coefficient.
        show({"Lbl_F_Mei", "Lbl_F_Tan", "hed巾木", "Lbl_M_Mei", "Lbl_M_Tan", "hed壁面積"}, false);
    } else if (T == u"4" || T == u"5") {
        labels("最大寸法", "Ｘ方向(A)", "Ｙ方向(B)", "増減寸法", "Ｘ方向(C)", "Ｙ方向(D)");
        pair("Lbl_E_Mei", "Lbl_E_Tan", "立上り(E)", "ｍ");
        show({"Lbl_F_Mei", "Lbl_F_Tan"}, false);
        pair("Lbl_M_Mei", "Lbl_M_Tan", "立上り(M)", "㎡");
    } else if (T == u"7") {
        // Type 7 measures a wall and its handrail, so the four dimension fields get other
        // captions, and area and perimeter are hidden.
        labels("壁寸法", "壁巾(A)", "壁高(B)", "手摺寸法", "手摺長(C)", "手摺高(D)");
        show({"Lbl_E_Mei", "Lbl_E_Tan", "Lbl_S_Mei", "Lbl_S_Tan", "hed面積", "Lbl_L_Mei", "Lbl_L_Tan", "hed周長"}, false);
        pair("Lbl_F_Mei", "Lbl_F_Tan", "巾木(F)", "㎜");
        pair("Lbl_M_Mei", "Lbl_M_Tan", "壁面積(M)", "㎡");
    } else {
        labels("最大寸法", "Ｘ方向(A)", "Ｙ方向(B)", "増減寸法", "Ｘ方向(C)", "Ｙ方向(D)");
        pair("Lbl_E_Mei", "Lbl_E_Tan", "天井(E)", "ｍ");
        pair("Lbl_F_Mei", "Lbl_F_Tan", "巾木(F)", "㎜");
        pair("Lbl_M_Mei", "Lbl_M_Tan", "壁面積(M)", "㎡");
    }
    // Finish class.
    bool found = false;
    // Class 0 means no class. It, or a code without a name, clears both the caption and the field,
    // so the name of the room before doesn't remain.
    if (l.cls != 0)
        for (const auto& [code, name] : sheet_.classNames)
            if (code == QString::number(l.cls)) {
                y.setText(QStringLiteral("Label75"), QStringLiteral("仕上区分"));
                y.setText(QStringLiteral("hed仕上区分"), name);
                found = true;
                break;
            }
    if (!found) {
        y.setText(QStringLiteral("Label75"), QString());
        y.setText(QStringLiteral("hed仕上区分"), blank);
    }
    // Building type.
    QString typeName = blank, typeCount = blank;
    // Type name and count belong to mode "2" and to ordinary floors, where the floor code is the
    // key of the type.
    if (sheet_.hasV4 && sheet_.floorMode == u"2" && mkkOrdinary(l.floor1)) {
        const auto t = sheet_.types.constFind(l.floor1);
        if (t != sheet_.types.cend()) {
            typeName = t->first.trimmed().isEmpty() ? blank : t->first;
            typeCount = QString::number(t->second); // whole, never cut
        }
    }
    y.setText(QStringLiteral("hedタイプ名称"), typeName);
    y.setText(QStringLiteral("hed個数"), typeCount);
    // Floor and room.
    QString floor = l.floor2.trimmed().isEmpty() ? l.floor1 : l.floor1 + QStringLiteral("-") + l.floor2;
    if (l.floor1 == mkkGG())
        floor = QStringLiteral("外部");
    else if (l.floor1 == mkkZZ())
        floor = QStringLiteral("雑");
    // "外部" and "雑" aren't floors, so the caption 階 above them is blanked.
    if (floor == u"外部" || floor == u"雑")
        y.setText(QStringLiteral("Label34"), blank);
    y.setText(QStringLiteral("hedタイプ階"), floor);
    y.setText(QStringLiteral("hed部屋NO"), l.roomNo);
    y.setText(QStringLiteral("hed部屋名称"), l.roomName);
    const int count = mdlACT::LeadingDigits(l.count);
    // A count of 0 or below is printed as 1.
    y.setText(QStringLiteral("hed個所"), QString::number(count <= 0 ? 1 : count));
    // Room values.
    static const char* const valueNames[] = {"hed部屋タイプ", "hed最大寸法A", "hed最大寸法B", "hed増減寸法C", "hed増減寸法D", "hed天井",
                                             "hed巾木",       "hed面積",      "hed周長",      "hed壁面積"};
    // The fields are blanked by writing to them, since they would otherwise still show the room
    // before. The captions set above stay.
    if (args_.roomBlank) {
        for (const char* n : valueNames)
            y.setText(QString::fromUtf8(n), blank);
        return;
    }
    y.setText(QStringLiteral("hed部屋タイプ"), l.type.isEmpty() ? blank : l.type);
    y.setText(QStringLiteral("hed最大寸法A"), mkkSize(l.maxX));
    y.setText(QStringLiteral("hed最大寸法B"), mkkSize(l.maxY));
    y.setText(QStringLiteral("hed増減寸法C"), mkkSize(l.plusX));
    y.setText(QStringLiteral("hed増減寸法D"), mkkSize(l.plusY));
    QString ceiling = QString(6, u' ');
    // For a roof the ceiling field shows the slope coefficient, in the text form Get_KobaiKeisu
    // returns; a zero coefficient leaves six spaces.
    if (T == u"6") {
        QString k;
        const Currency c = D9_Cal::Get_KobaiKeisu(mkkDim(l.ceiling), Currency::fromDouble(mkkNum(l.skirting).toDouble() / 100),
                                                  sheet_.kobaiKeta, &k);
        if (c.scaled != 0)
            ceiling = k.leftJustified(6, u' ');
    } else if (!mkkBlank(l.ceiling)) {
        // Rounded before the zero test, so a height that would print as 0.00 is left blank. A
        // stored 240 prints as 2.40, set to the right in six places.
        const Currency c = reports::RoundHalfUp(mkkDim(l.ceiling), 2);
        if (c.scaled != 0)
            ceiling = reports::RightIn(reports::FormatNumber(c, u"##0.00"), 6);
    }
    y.setText(QStringLiteral("hed天井"), ceiling);
    const Currency skirting = mkkNum(l.skirting);
    // Printed as stored, in whole millimetres, without the division by 100 of the other
    // dimensions.
    y.setText(QStringLiteral("hed巾木"), skirting.scaled > 0 ? reports::FormatNumber(skirting, u"##0") : blank);
    auto qty = [&](const char* kind, const char16_t* pattern) {
        const Currency c = GetRoomQty(l, QString::fromUtf8(kind), sheet_.kobaiKeta);
        return c.scaled == 0 ? blank : reports::FormatNumber(c, pattern);
    };
    y.setText(QStringLiteral("hed面積"), qty("面積", u"##,##0.00"));
    y.setText(QStringLiteral("hed周長"), qty("周長", u"#,##0.00"));
    y.setText(QStringLiteral("hed壁面積"), qty("壁面積", u"##,##0.00"));
}

// Prints the next row of the current page. One detail section serves all rows, so fonts, position,
// height, rules and texts are set again each time. The section goes on through repeatDetail;
// returning before that call ends it.
void clsPrintPMokuK::detailFormat(Report& r, Section& s)
{
    // Put back first, since an earlier row may have asked for a new page and a heading row makes
    // the section lower.
    s.newPageAfter = false;
    s.height = 454;
    csvLine_ = false;
    if (page_ < 0 || page_ >= int(pages_.size()) || row_ >= int(pages_[size_t(page_)].rows.size()))
        return; // the last page is full: the report ends
    if (cancelWhilePrinting(r))
        return;
    const SheetPage& page = pages_[size_t(page_)];
    // row_ moves on with the read, so the next call finds the following row; the bounds test above
    // has made sure that this one exists.
    const Row& row = page.rows[size_t(row_++)];
    Layout& y = r.layout();
    static const std::vector<QString> names = [] {
        std::vector<QString> v;
        for (const MkkField& f : kMkkFields)
            v.push_back(QString::fromUtf8(f.name));
        return v;
    }();
    const QString blank = QStringLiteral(" ");
    std::array<QString, kDetailFields> t;
    t.fill(blank);
    auto& material = y.control(names[0]);
    material.left = 20;
    material.width = 2120;
    // A text of 41 or more in Shift-JIS length shrinks from 9 to 6 points to fit its column; one
    // of 40 keeps 9.
    auto size41 = [](const QString& text) { return kyotu::SjisLenB(mdlACT::RTrimSpace(text)) >= 41 ? 6.0 : 9.0; };
    material.font.size = 9;
    y.control(names[1]).font.size = 9;
    y.control(names[2]).font.size = 9;
    y.control(names[10]).font.size = 9;
    y.control(names[11]).font.size = 9;
    if (row.kind == RowKind::Place) {
        t[0] = func::SjisCutB(sheet_.lines[size_t(row.line)].place, 20);
        // A place heading takes a lower row and starts further left than the timber names, which
        // are indented below it.
        s.height = 200;
    } else if (row.kind == RowKind::Timber) {
        const Line& l = sheet_.lines[size_t(row.line)];
        material.left = 140;
        material.width = 2000;
        t[0] = func::SjisCutB(l.material, 64);
        material.font.size = size41(t[0]);
        t[1] = func::SjisCutB(l.spec, 64);
        y.control(names[1]).font.size = size41(t[1]);
        t[2] = l.memo;
        y.control(names[2]).font.size = kyotu::SjisLenB(l.memo) >= 10 ? 7 : 9;
        t[3] = sheet_.units.value(l.unit.trimmed());
        // Without a finish code the dimension columns stay blank. With one, zeros are printed as
        // 0.000, unlike the paint columns, where a zero is left blank.
        if (!l.finishCode.trimmed().isEmpty()) {
            t[4] = reports::FormatNumber(mkkNum(l.tate), u"0.000");
            t[5] = reports::FormatNumber(mkkNum(l.yoko), u"0.000");
            t[6] = reports::FormatNumber(mkkNum(l.length), u"#0.000");
            t[7] = reports::FormatNumber(mkkNum(l.pieces), u"##0");
            t[8] = reports::FormatNumber(mkkNum(l.lengthSum), u"##,##0.00");
            t[9] = reports::RightIn(reports::FormatNumber(mkkNum(l.volume), u"##0.0000"), 8);
        }
        t[10] = func::SjisCutB(l.paintName, 64);
        y.control(names[10]).font.size = size41(t[10]);
        t[11] = func::SjisCutB(l.paintSpec, 64);
        y.control(names[11]).font.size = size41(t[11]);
        const auto unit = sheet_.units.constFind(l.paintUnit.trimmed());
        t[12] = unit == sheet_.units.cend() ? blank : *unit;
        auto paint = [&](const Value& v) {
            // Rounded to the printed three places before the zero test: 0.0004 gives a blank, not
            // 0.000.
            const Currency c = reports::RoundHalfUp(mkkNum(v), 3);
            return c.scaled == 0 ? blank : reports::RightIn(reports::FormatNumber(c, u"##0.000"), 7);
        };
        t[13] = paint(l.paintWidth);
        t[14] = paint(l.paintHeight);
        const Currency q = reports::RoundHalfUp(mkkNum(l.quantity), 2);
        t[15] = q.scaled == 0 ? blank : reports::FormatNumber(q, u"##,##0.00");
    }
    // Writes the whole set, blanks included, so nothing of the row before shows through in a
    // heading or a filling row.
    for (int i = 0; i < kDetailFields; ++i)
        y.setText(names[size_t(i)], t[size_t(i)]);
    // On the last row the column rules stop at 397, where the horizontal rule closes the form;
    // below a heading they end just past its height of 200.
    const int ruleEnd = row.last ? 397 : row.kind == RowKind::Place ? 205 : 454;
    for (int x : kMkkRules) {
        auto& rule = y.control(QStringLiteral("LineV%1").arg(x));
        rule.y2 = ruleEnd;
    }
    y.setVisible(QStringLiteral("Line_Jissen"), row.solid);
    csvLine_ = row.csv;
    // Asks for the section again even after the last row; the next call then finds no row left and
    // ends the report.
    r.repeatDetail();
    // The new page brings the next page head, and with it headFormat's step to the next page. The
    // last page asks for none, which avoids an empty sheet at the end.
    if (row.last && page_ + 1 < int(pages_.size()))
        s.newPageAfter = true;
}

// Runs the whole report. Refused arguments, a missing work file and read errors end it before any
// output; the latter two show a message here.
void Entry::ActMain(mdlACT::RunContext& ctx, const mdlACT::ReportArgs& in)
{
    ctx.PrnAbortFlg = 0;
    platform::Messages& box = ctx.services->messages();
    Args a;
    if (!ParseArgs(in, a, box))
        return;
    // Set before the report is built, because initialize decides from this name whether there is a
    // CSV map.
    ctx.CsvFileName = a.csvFile;
    ctx.PrnOutFlg = a.printer ? 1 : 0;
    // Tested ahead of opening, so a missing file gets its own plain message and not the error text
    // of the database.
    if (!QFileInfo::exists(a.workFile)) {
        box.msgBox(QStringLiteral("データベースを開くことができません。"), platform::mb::Exclamation);
        return;
    }
    Sheet sheet;
    try {
        auto work = platform::db::Connection::open(app::JetSettings(a.workFile));
        sheet = MakePrintData(*work);
        // The sheet holds what the output needs from the work file, so the connection is closed
        // before printing begins.
        work->close();
    } catch (const platform::Error& e) {
        box.msgBox(e.description(), platform::mb::Exclamation);
        return;
    }
    // Ends without a message; LayOutPages would also return no pages for an empty sheet.
    if (sheet.lines.empty())
        return; // no calculated timber, or none in the range
    // Loaded before the handler is made, as detailFormat looks up the names of the timber and
    // paint units in the sheet.
    sheet.units = mdlACT::ProjectUnitNames(ctx);
    std::vector<SheetPage> pages = LayOutPages(sheet);
    // Taken before the pages are moved into the handler, after which the vector here can't be
    // counted on. reportStart shows the number as the total of the progress display.
    ctx.PrnMaxPage = int(pages.size());
    ctx.PrnCancelFlg = 0;
    clsPrintPMokuK events(ctx, a, sheet, std::move(pages));
    Report report(apPrintPMokuK(), events);
    mdlACT::OutputReport(ctx, report, kDocumentName);
}

} // namespace PrintPMokuK
