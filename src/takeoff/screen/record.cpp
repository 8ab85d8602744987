/*
 * Moves one room between its database rows and the OpenRoom held in memory. Reading runs through
 * readRoom: Take_D1 fills the header from the room row and settles key, category and shape code,
 * and the item lines, memory formulas and pillar rows are then read with those values. Writing
 * runs through Rec_D1_New_Upd, which turns the same boxes back into fixed-width column values,
 * updates or adds the room row, and then brings the shape and pillar rows in line. Memory_Save
 * files its rows under room.heyaKey1, so a new room needs the key that Rec_D1_New_Upd assigns
 * first. A set newRoom flag or a key of 0 both mean that no row is stored yet.
 */
#include "takeoff/screen/record.h"

#include "app/name_kinds.h"
#include "common/code_text.h"
#include "common/sjis_text.h"
#include "platform/error.h"
#include "takeoff/expand/cell_text.h"
#include "platform/messages.h"
#include "takeoff/roomcalc/numtext.h"
#include "takeoff/roomlist/room_store.h"
#include "takeoff/screen/lines.h"
#include "takeoff/screen/shape_rows.h"
#include "takeoff/shape/dim_text.h"
#include "takeoff/shape/shot_outline.h"
#include "platform/value_text.h"

#include <algorithm>

using platform::Currency;
using platform::GridModel;
using platform::Value;
using platform::db::Connection;
using platform::db::Params;
using platform::db::Recordset;

namespace takeoff::screen {

namespace {

using platform::fieldtext::blank;

using platform::fieldtext::text;

// A column the row set does not have reads as empty text, so a caller cannot tell an absent column
// from an empty one.
QString field(const Recordset& r, const QString& name)
{
    const int i = r.fieldIndex(name);
    return i < 0 ? QString() : text(r.value(i));
}

// Like field, but keeps the value's type so that callers can test isNumeric before converting. An
// absent column reads as Null.
Value fieldValue(const Recordset& r, const QString& name)
{
    const int i = r.fieldIndex(name);
    return i < 0 ? Value::null() : r.value(i);
}

// A code without its leading zeros, trimmed.
QString shownCode(const QString& stored) { return kyotu::LZeroToSpace(stored).toText().trimmed(); }

// A trimmed text right-aligned in `width`, or `width` blanks.
QString rightIn(const QString& s, int width)
{
    // Too long a text keeps its last characters, not its first: in width 3, "7" becomes "  7" and
    // "1234" becomes "234".
    const QString t = s.trimmed();
    return t.isEmpty() ? QString(width, u' ') : t.right(width).rightJustified(width, u' ');
}

// A name without CR and LF, cut at a character boundary and filled with
// blanks to `bytes` code-page bytes.
QString nameIn(const QString& s, int bytes)
{
    const QString t = kyotu::DelCrLf(s);
    // Tested after the line breaks are gone, so a name made of nothing but CR and LF is stored as
    // blanks.
    if (blank(t))
        return QString(bytes, u' ');
    // The width counts code-page bytes, where a full-width character takes two. Thirteen such
    // characters are 26 bytes and are cut to twelve for a 24-byte column; cutting by QString
    // length would let them through.
    const QString cut = kyotu::SjisLenB(t) > bytes ? func::SjisCutB(t, bytes) : t;
    return kyotu::PadSpaceRB(cut, bytes);
}

// Null and Empty give an empty text, which keeps a value that was never worked out apart from
// 0.00. A stored 2.5 shows as "2.50".
QString twoDecimals(const Value& v)
{
    if (v.isNull() || v.isEmpty())
        return {};
    return QString::number(roomcalc::roundHalfUp(v.toDouble(), 2).toDouble(), 'f', 2);
}

// The way back from a shown box to a money column: padding and thousands commas go, so "
// 1,234.50" is saved as 1234.5. An empty or unreadable box is saved as Null, not as 0.
Value currencyOf(const QString& shown)
{
    QString t = shown.trimmed();
    t.remove(u',');
    if (t.isEmpty())
        return Value::null();
    Currency c;
    if (!Currency::parse(t, c))
        return Value::null();
    return Value(c);
}

// The position ties each column to room.quantities[i], and both the load and the save walk the
// array by index. A changed order here would put quantities into the wrong boxes.
const QString kQuantityColumns[5] = {QStringLiteral("床数量"), QStringLiteral("巾木数量"), QStringLiteral("廻縁数量"),
                                     QStringLiteral("天井数量"), QStringLiteral("壁数量")};
// Paired by index with room.ratios in the same way.
const QString kRatioColumns[6] = {QStringLiteral("床床面積当"), QStringLiteral("巾木周長当"),
                                  QStringLiteral("廻縁周長当"), QStringLiteral("天井床面積当"),
                                  QStringLiteral("壁壁面積当"), QStringLiteral("壁床面積当")};
// Paired by index with room.areas, and also with the worked-out values that Take_D1 compares when
// it colours the boxes.
const QString kAreaColumns[4] = {QStringLiteral("床面積"), QStringLiteral("周長"), QStringLiteral("壁面積"),
                                 QStringLiteral("壁巾木影響無")};
// Matches room.txt[0] to room.txt[4]. The sixth box, room.txt[5], is handled apart because its
// format depends on the shape code.
const QString kDimColumns[5] = {QStringLiteral("最大寸法Ｘ"), QStringLiteral("最大寸法Ｙ"), QStringLiteral("増減寸法Ｘ"),
                                QStringLiteral("増減寸法Ｙ"), QStringLiteral("天井")};

// Empties what the header shows but leaves key, category, shot code, shape and sides as they are;
// the caller settles those. The exterior category goes back to 1, the first entry of its list.
void clearHeader(OpenRoom& room)
{
    for (GridModel* g : {&room.spD11, &room.spD12, &room.spD13, &room.spD14, &room.spD15, &room.spD16})
        g->clearAll();
    room.txt = {};
    room.areas = {};
    room.areaGrey = {};
    room.quantities = {};
    room.ratios = {};
    room.seqNo.clear();
    room.shapeCode = 0;
    room.gaibuCategory = 1;
}

// The shape row of a room: its sides a to t from the geometry.
std::array<Currency, 20> sidesOf(const OpenRoom& room)
{
    // Works on a copy, so room.shape keeps its own X, Y and deduction kind. The sides follow the
    // dimension boxes as they stand now, which may have been typed over since the shape was read.
    shape::Shape s = room.shape;
    s.X = shape::dimTextValue(shape::cellToDimText(room.txt[0]));
    s.Y = shape::dimTextValue(shape::cellToDimText(room.txt[1]));
    s.koujoKbn = room.kojoKbn;
    return shape::calc(s).sideTable();
}

// The columns of a memory formula row, in the order the save writes them.
const QStringList& memoryColumns()
{
    static const QStringList cols = QStringLiteral("タイプ区分,キー１,コード,記号,計算式,計,コメント").split(u',');
    return cols;
}

} // namespace

// Any kind other than 2 gets the finish tables. The last member, 1 for type tables and 0 for
// finish tables, keeps the two sets of memory formulas apart in the one table they share.
Tables tablesOf(int hiroiKbn)
{
    const auto& t = meisho::takeoffTables(hiroiKbn == 2 ? meisho::TakeoffKind::Type : meisho::TakeoffKind::Finish);
    return Tables{QString::fromUtf16(t.rooms), QString::fromUtf16(t.lines), QString::fromUtf16(t.shapes),
                  QString::fromUtf16(t.columns), hiroiKbn == 2 ? 1 : 0};
}

int categoryOfFloor(const QString& floor1) { return roomlist::categoryOf(floor1); }

// ---- shape types and exterior categories ----

QStringList shapeTypeEntries(int category)
{
    // The position in the list is what GetHeyaKeijoCode and GetHeyaKeijoListIndex convert, so
    // entries cannot be moved or inserted here without changing both.
    if (category == Interior)
        return {QStringLiteral("　：部屋形状（標準）"), QStringLiteral("１：部屋形状（変形１）"),
                QStringLiteral("２：部屋形状（変形２）"), QStringLiteral("３：部屋形状（変形３）")};
    if (category == Exterior)
        return {QStringLiteral("　：形状未選択"), QStringLiteral("４：屋根（陸屋根標準）"),
                QStringLiteral("５：屋根（陸屋根変形）"), QStringLiteral("６：屋根（勾配屋根）"),
                QStringLiteral("７：外壁")};
    // A miscellaneous room has no shape types to choose from.
    return {};
}

// Turns a list position into the stored shape code. Interior positions 1 to 3 are the codes
// themselves, while exterior positions 1 to 4 stand for codes 4 to 7, so position 3 gives 6, the
// pitched roof. Position 0 and anything past the list give 0, no shape chosen.
int GetHeyaKeijoCode(int category, int index)
{
    if (index <= 0)
        return 0;
    if (category == Exterior)
        return index <= 4 ? index + 3 : 0;
    return index <= 3 ? index : 0;
}

// The reverse of GetHeyaKeijoCode: exterior code 6 gives position 3. A code that does not belong
// to the category falls back to position 0 and, when warning is not null, leaves a message there
// for the caller to show.
int GetHeyaKeijoListIndex(int category, int code, QString* warning)
{
    if (code <= 0)
        return 0;
    if (category == Exterior) {
        if (code >= 4 && code <= 7)
            return code - 3;
        if (warning)
            *warning = QStringLiteral("外部で形状ｺｰﾄﾞが1～3の時は｢形状未選択｣に変更します。");
        return 0;
    }
    if (code <= 3)
        return code;
    if (warning)
        *warning = QStringLiteral("内部で形状ｺｰﾄﾞが4～7の時は｢部屋形状(標準)｣に変更します。");
    return 0;
}

const QStringList& gaibuCategoryNames()
{
    static const QStringList names{QStringLiteral("屋根・屋上"), QStringLiteral("外壁"), QStringLiteral("外部雑"),
                                   QStringLiteral("ﾊﾞﾙｺﾆｰ他"), QStringLiteral("外部階段"), QStringLiteral("屋外")};
    return names;
}

// A code outside 1 to 6 shows the first name, so 0 and values from elsewhere never index past the
// list.
QString GaibuCategory_Name(int code)
{
    return (code >= 1 && code <= 6) ? gaibuCategoryNames()[code - 1] : gaibuCategoryNames().first();
}

// An unknown name gives 0, which GaibuCategory_Name shows as the first name again.
int GaibuCategory_Code(const QString& name)
{
    const int i = int(gaibuCategoryNames().indexOf(name));
    return i < 0 ? 0 : i + 1;
}

// ---- reading ----

std::unique_ptr<Recordset> readRoomRow(Connection& c, const Tables& t, long long key)
{
    // The left join keeps a room whose name code has no entry in the name table; its 分類名称 is then
    // Null. With an inner join such a room would look as if it did not exist.
    return c.query(QStringLiteral("SELECT r.*, n.分類名称 FROM %1 r LEFT JOIN %2 n ON r.部屋名称ｺｰﾄﾞ = n.分類3 "
                                  "WHERE r.キー１ = ?")
                       .arg(t.rooms, meisho::tableName(meisho::NameTable::Heya)),
                   {Value(key)});
}

// Fills the header from the current row of the set. A null pointer or a set without a row makes an
// empty new room with key 0, and the category is then left as the caller had it.
void Take_D1(OpenRoom& room, const Recordset* row, const TakeOptions& options)
{
    // Stays true while the boxes are being filled and is dropped on both ways out.
    room.loading = true;
    clearHeader(room);
    if (!row || row->eof()) {
        room.heyaKey1 = 0;
        room.newRoom = true;
        room.shape = {};
        room.kojoKbn = 0;
        room.loading = false;
        return;
    }
    const Recordset& r = *row;
    room.heyaKey1 = fieldValue(r, QStringLiteral("キー１")).toInt();
    room.newRoom = false;
    // The category is worked out from the first floor code, for which the save writes GG for
    // exterior and ZZ for miscellaneous rooms. It has to be known before the branches below, which
    // place the cells by it.
    room.category = categoryOfFloor(field(r, QStringLiteral("階ｺｰﾄﾞ1")));
    room.shotCode = fieldValue(r, QStringLiteral("ショットコード")).isNumeric()
        ? fieldValue(r, QStringLiteral("ショットコード")).toInt()
        : 0;
    const bool misc = room.category == Misc;
    const bool interior = room.category == Interior;

    // Header grids.
    const Value cls = fieldValue(r, QStringLiteral("仕上区分ｺｰﾄﾞ"));
    // Class 0 or a value that is not a number shows as an empty cell; class 5 shows as "  5".
    const QString clsText = (cls.isNumeric() && cls.toInt() != 0) ? QString::number(cls.toInt()).rightJustified(3, u' ')
                                                                   : QString();
    GridModel& d11 = room.spD11;
    d11.setText(1, 1, clsText);
    // Column 14 holds the class a second time, and it is this cell, not column 1, that
    // Rec_D1_New_Upd writes back.
    d11.setText(14, 1, clsText);
    // Other rooms get blank floor cells, since their stored floor codes are category markers
    // rather than floors.
    if (interior) {
        d11.setText(2, 1, rightIn(field(r, QStringLiteral("階ｺｰﾄﾞ1")), 2));
        d11.setText(3, 1, rightIn(field(r, QStringLiteral("階ｺｰﾄﾞ2")), 2));
    } else {
        d11.setText(2, 1, QStringLiteral("  "));
        d11.setText(3, 1, QStringLiteral("  "));
    }
    d11.setText(4, 1, field(r, QStringLiteral("部屋ＮＯ")).trimmed());
    d11.setText(5, 1, cell_text::rtrimmed(field(r, QStringLiteral("部屋名称"))));
    d11.setText(6, 1, shownCode(field(r, QStringLiteral("部屋名称ｺｰﾄﾞ"))));
    d11.setText(7, 1, field(r, QStringLiteral("個所")).trimmed());

    const QString placeName = cell_text::rtrimmed(field(r, QStringLiteral("場所名称")));
    const QString placeCode = shownCode(field(r, QStringLiteral("場所名称ｺｰﾄﾞ")));
    const QString srcFloor = field(r, QStringLiteral("元の部屋階"));
    const QString srcNo = field(r, QStringLiteral("元の部屋部屋ＮＯ")).trimmed();
    const QString portion = shownCode(field(r, QStringLiteral("部分別ｺｰﾄﾞ")));
    const Value seq = fieldValue(r, QStringLiteral("ＳＥＱＮＯ"));
    // Place, source room and portion code sit in SpD11 for a miscellaneous room and in SpD12 and
    // SpD13 for the others. The save reads them from the same places.
    if (misc) {
        d11.setText(8, 1, placeName);
        d11.setText(9, 1, placeCode);
        d11.setText(10, 1, blank(srcFloor) ? QString() : srcFloor);
        d11.setText(11, 1, srcNo);
        d11.setText(12, 1, portion);
        d11.setText(13, 1, seq.isNumeric() ? QString::number(seq.toInt()) : QString());
    } else {
        room.spD12.setText(1, 1, placeName);
        room.spD12.setText(2, 1, placeCode);
        const QString sf = srcFloor.trimmed();
        // GG and ZZ mark the category of the source room and are hidden; a real floor such as "1"
        // is shown as " 1".
        room.spD13.setText(1, 1, (sf == QLatin1String("GG") || sf == QLatin1String("ZZ")) ? QString() : rightIn(sf, 2));
        room.spD13.setText(2, 1, srcNo);
        room.spD13.setText(3, 1, portion);
    }
    // These cells repeat values of SpD11. headerInput looks at them, while the save takes floors,
    // class and count from SpD11.
    if (interior) {
        room.spD14.setText(1, 1, clsText);
        room.spD14.setText(2, 1, d11.text(2, 1));
        room.spD14.setText(3, 1, d11.text(3, 1));
        room.spD14.setText(4, 1, clsText);
        room.spD15.setText(1, 1, d11.text(7, 1));
    }
    room.spD16.setText(1, 1, cell_text::rtrimmed(field(r, QStringLiteral("備考"))));
    room.spD16.setText(2, 1, cell_text::rtrimmed(field(r, QStringLiteral("編集者"))));

    // A miscellaneous room keeps the emptied boxes from clearHeader here, as it has no dimensions,
    // areas or quantities.
    if (!misc) {
        // Dimensions, shape type, areas and quantities.
        room.txt[0] = shape::dimTextToCell(field(r, kDimColumns[0]));
        room.txt[1] = shape::dimTextToCell(field(r, kDimColumns[1]));
        const QString type = field(r, QStringLiteral("ﾀｲﾌﾟ")).trimmed();
        int code = 0;
        if (!type.isEmpty()) {
            QString warning;
            // Going to the list position and back drops a code that does not fit the category. A
            // stored 2 on an exterior room gives the message, position 0 and then code 0; the
            // stored row itself is not changed by reading.
            const int index = GetHeyaKeijoListIndex(room.category, type.toInt(), &warning);
            if (!warning.isEmpty())
                platform::msgBox(warning, platform::mb::Exclamation);
            code = GetHeyaKeijoCode(room.category, index);
        }
        room.shapeCode = code;
        for (int i = 2; i < 5; ++i)
            room.txt[size_t(i)] = shape::dimTextToCell(field(r, kDimColumns[i]));
        const QString f = field(r, QStringLiteral("巾木"));
        // The column has two formats: a dimension text for shape code 6 and plain text otherwise.
        // This needs the checked code from above, and the save makes the same choice.
        room.txt[5] = blank(f) ? QString() : (code == 6 ? shape::dimTextToCell(f) : f.trimmed());
        for (int i = 0; i < 4; ++i)
            room.areas[size_t(i)] = twoDecimals(fieldValue(r, kAreaColumns[i]));
        for (int i = 0; i < 5; ++i) {
            const QString q = twoDecimals(fieldValue(r, kQuantityColumns[i]));
            // An empty value is not padded, so the box stays truly empty instead of holding eleven
            // blanks.
            room.quantities[size_t(i)] = q.isEmpty() ? q : q.rightJustified(11, u' ');
        }
        for (int i = 0; i < 6; ++i) {
            const QString q = twoDecimals(fieldValue(r, kRatioColumns[i]));
            room.ratios[size_t(i)] = q.isEmpty() ? q : q.rightJustified(6, u' ');
        }
        // A sequence number of 0 is shown as no number.
        room.seqNo = (seq.isNumeric() && seq.toInt() != 0) ? QString::number(seq.toInt()) : QString();

        // The area boxes are grey while they hold what the shape gives.
        room.areaGrey = {true, true, true, true};
        // Interior rooms and rooms with a shot outline stay grey throughout after loading; the
        // slope calculation is run again just for an exterior room without an outline.
        if (room.category == Exterior && room.shotCode == 0) {
            // The panel is built from the boxes filled above, so this step has to follow them.
            takeoff::KobaiPanel panel{room.txt[0], room.txt[1], room.txt[2], room.txt[3], room.txt[4], room.txt[5], {}};
            const takeoff::KobaiResult k = takeoff::Calc_Kobai(panel, code, room.category, options.kobaiKeta);
            const QString worked[4] = {k.Lbl_HYM, k.Lbl_HST, k.Lbl_HKM[0], k.Lbl_HKM[1]};
            // Compared as numbers, so "12.5" and "12.50" count as equal and an empty text counts
            // as 0. A box that differs from its worked-out value loses its grey.
            for (int i = 0; i < 4; ++i)
                room.areaGrey[size_t(i)] = worked[i].trimmed().toDouble() == room.areas[size_t(i)].trimmed().toDouble();
        }
    }

    // Shape state.
    if (interior) {
        // With a shot outline the outline gives the geometry, so the shape starts empty and just
        // the kind of each position is taken from the row.
        room.shape = room.shotCode == 0 ? shape::fromRoomRow(r) : shape::Shape{};
        if (room.shotCode != 0) {
            for (int p = 0; p < shape::PositionCount; ++p) {
                const Value v = fieldValue(r, shape::stateColumn(shape::Position(p)));
                room.shape.cuts[size_t(p)].stat = v.isNumeric() ? int(v.toInt()) : 0;
            }
        }
        const Value k = fieldValue(r, QStringLiteral("控除区分"));
        room.kojoKbn = k.isNumeric() ? int(k.toInt()) : 0;
        room.shape.koujoKbn = room.kojoKbn;
        // Has to come after the dimension boxes and the deduction kind, because sidesOf reads both
        // from the room.
        if (room.shotCode == 0)
            room.sides = sidesOf(room);
    } else {
        room.shape = {};
        room.kojoKbn = 0;
        room.sides = {};
        if (room.category == Exterior) {
            const Value g = fieldValue(r, QStringLiteral("ｶﾃｺﾞﾘ"));
            const int code = g.isNumeric() ? int(g.toInt()) : 0;
            // A missing or unknown category becomes 1.
            room.gaibuCategory = (code >= 1 && code <= 6) ? code : 1;
        }
    }
    room.loading = false;
}

void Memory_Load(OpenRoom& room, Connection& c)
{
    using namespace finishlist::layout::mem;
    GridModel& g = room.memory;
    g.clearAll();
    if (g.maxRows() < RowCount)
        g.setMaxRows(RowCount);
    const Tables t = tablesOf(room.hiroiKbn);
    // A new room takes the formulas filed under key 0 as its starting set. Their totals are left
    // out below, since nothing has been calculated for this room yet.
    const long long key = room.newRoom ? 0 : room.heyaKey1;
    auto rs = c.query(QStringLiteral("SELECT 記号, 計算式, 計, コメント FROM ﾒﾓﾘ式物件 WHERE タイプ区分 = ? AND キー１ = ? "
                                     "ORDER BY コード"),
                      {Value(t.memoryKind), Value(key)});
    int row = 0;
    for (; !rs->eof(); rs->moveNext()) {
        ++row;
        // The grid grows rather than dropping stored rows. Rows past RowCount are then refused by
        // Memory_Save until they are emptied.
        if (row > g.maxRows())
            g.setMaxRows(row);
        g.setText(Kigo, row, text(rs->value(0)).trimmed());
        g.setText(Siki, row, text(rs->value(1)).trimmed());
        if (key != 0) {
            const Value v = rs->value(2);
            double d = 0;
            if (v.isNumeric())
                d = v.toDouble();
            else
                roomcalc::numericText(text(v).trimmed(), d);
            g.setText(Kei, row, QString::number(roomcalc::roundHalfUp(d, 2).toDouble(), 'f', 2));
        }
        g.setText(Comment, row, cell_text::rtrimmed(text(rs->value(3))));
    }
}

void Hashira_Read(OpenRoom& room, Connection& c)
{
    // Reset before the early return, so a new room does not keep the pillars of the room that was
    // open before.
    room.hashiraBuf.clear();
    room.hashiraFlg = room.hashiraMarked = false;
    room.shotCodeRemoved = 0;
    room.hashiraMenseki = Currency{};
    if (room.newRoom || room.heyaKey1 == 0)
        return;
    const Tables t = tablesOf(room.hiroiKbn);
    auto rs = c.query(QStringLiteral("SELECT 枝番, 記号, X方向, Y方向, 面積, 周長 FROM %1 WHERE 柱型キー１ = ? ORDER BY 枝番")
                          .arg(t.pillars),
                      {Value(room.heyaKey1)});
    for (; !rs->eof(); rs->moveNext()) {
        // Keeps what stands before the decimal point, so "600.00" becomes "600".
        auto whole = [](const QString& s) { return s.trimmed().section(u'.', 0, 0); };
        takeoff::HashiraBufRow b{text(rs->value(0)), text(rs->value(1)), whole(text(rs->value(2))),
                              whole(text(rs->value(3))), text(rs->value(4)), text(rs->value(5))};
        // Adds up the pillar areas in Currency, which avoids binary rounding; a Null area adds
        // nothing.
        if (rs->value(4).isNumeric())
            room.hashiraMenseki = room.hashiraMenseki + rs->value(4).toCurrency();
        room.hashiraBuf.push_back(std::move(b));
        // Records that the room had pillars. The save checks these flags as well as the buffer, so
        // rows are still deleted after the user has removed the last pillar.
        room.hashiraFlg = room.hashiraMarked = true;
    }
}

void readRoom(OpenRoom& room, Connection& c, const ReadOptions& options)
{
    // Kept aside and put back at the end, so that filling the grids does not count as a change by
    // the user.
    const bool changed = room.changed;
    const Tables t = tablesOf(room.hiroiKbn);
    room.ss.clearAll();
    if (room.ss.maxRows() < ItemGridRows)
        room.ss.setMaxRows(ItemGridRows);
    std::unique_ptr<Recordset> rs;
    if (!room.newRoom && room.heyaKey1 != 0)
        rs = readRoomRow(c, t, room.heyaKey1);
    // A key whose row is no longer there ends up in the same branch as a new room.
    if (rs && !rs->eof()) {
        Take_D1(room, rs.get(), options.take);
        rs->close();
        LineReadOptions lo;
        lo.edition = options.edition;
        lo.names = options.names;
        lo.autoShiki = options.autoShiki;
        // Shape code and category come from Take_D1, which therefore has to run before the lines
        // are read.
        lo.shapeCode = room.shapeCode;
        lo.category = room.category;
        RecD9_Read(c, room.hiroiKbn, room.heyaKey1, room.ss, lo);
    } else {
        const int category = room.category;
        Take_D1(room, nullptr, options.take);
        // A new room has no floor code to work the category out from, so the one chosen before
        // stays. The shot code is cleared here because Take_D1 leaves it alone when there is no
        // row.
        room.category = category;
        room.shotCode = 0;
    }
    // Both reads go by newRoom and heyaKey1 as Take_D1 has just settled them.
    Memory_Load(room, c);
    Hashira_Read(room, c);
    room.memoryChanged = false;
    room.changed = changed;
}

// ---- writing ----

std::pair<long long, long long> newRoomKeys(Connection& c, const Tables& t, int category)
{
    const Value k1 = c.scalar(QStringLiteral("SELECT MAX(キー１) FROM ") + t.rooms);
    const Value k2 = c.scalar(QStringLiteral("SELECT MAX(キー２) FROM %1 WHERE %2")
                                  .arg(t.rooms, roomlist::categoryCondition(category)));
    // The first key runs over the whole table, the second within one category, starting at the
    // category times 10000 plus 1. A category 2 without rooms starts at 20001; if its highest key
    // is 20014, the next is 20015. MAX over no rows is Null, which leads to the starting values.
    return {k1.isNumeric() ? k1.toInt() + 1 : 1, k2.isNumeric() ? k2.toInt() + 1 : category * 10000LL + 1};
}

// Saves the header row and what hangs on it, and leaves the new key in the room. Item lines and
// memory formulas are not written here.
WriteResult Rec_D1_New_Upd(OpenRoom& room, Connection& c)
{
    const Tables t = tablesOf(room.hiroiKbn);
    WriteResult res;
    bool add = room.newRoom || room.heyaKey1 == 0;
    const bool misc = room.category == Misc;
    // A miscellaneous room's source floor follows the source room number
    // its row holds; any other room's row is found by its update, and a row
    // that is not there is added.
    QString storedSrcNo;
    if (!add && misc) {
        auto rs = c.query(QStringLiteral("SELECT 元の部屋部屋ＮＯ FROM %1 WHERE キー１ = ?").arg(t.rooms),
                          {Value(room.heyaKey1)});
        if (rs->eof())
            add = true;
        else
            storedSrcNo = text(rs->value(0));
    }
    long long key1 = room.heyaKey1;

    const GridModel& d11 = room.spD11;
    const bool interior = room.category == Interior;
    std::vector<std::pair<QString, Value>> cols;
    // Collects name and value as pairs, so that one list serves both the UPDATE and the INSERT and
    // the two cannot drift apart.
    auto set = [&](const QString& name, const Value& v) { cols.emplace_back(name, v); };
    const QString clsText = d11.text(14, 1).trimmed();
    set(QStringLiteral("区分"), Value(QStringLiteral("D1")));
    set(QStringLiteral("枝番"), Value(0));
    set(QStringLiteral("仕上区分ｺｰﾄﾞ"), Value(clsText.isEmpty() ? 0 : clsText.toInt()));
    set(QStringLiteral("階ｺｰﾄﾞ1"), Value(room.category == Exterior ? QStringLiteral("GG")
                                        : misc                     ? QStringLiteral("ZZ")
                                                                   : rightIn(d11.text(2, 1), 2)));
    set(QStringLiteral("階ｺｰﾄﾞ2"), Value(interior ? rightIn(d11.text(3, 1), 2) : QStringLiteral("  ")));
    set(QStringLiteral("部屋ＮＯ"), Value(rightIn(kyotu::LZeroToSpace(d11.text(4, 1).trimmed()).toText(), 4)));
    set(QStringLiteral("部屋名称ｺｰﾄﾞ"), Value(rightIn(d11.text(6, 1), 3)));
    set(QStringLiteral("部屋名称"), Value(nameIn(d11.text(5, 1), 24)));
    set(QStringLiteral("個所"), Value(rightIn(d11.text(7, 1), 3)));
    set(QStringLiteral("備考"), Value(nameIn(room.spD16.text(1, 1), 50)));
    set(QStringLiteral("編集者"), Value(nameIn(room.spD16.text(2, 1), 20)));
    const Value null = Value::null();
    if (misc) {
        set(QStringLiteral("場所名称ｺｰﾄﾞ"), Value(rightIn(d11.text(9, 1), 3)));
        set(QStringLiteral("場所名称"), Value(nameIn(d11.text(8, 1), 24)));
        set(QStringLiteral("元の部屋階"), Value(blank(storedSrcNo) ? QStringLiteral("  ") : QStringLiteral("ZZ")));
        set(QStringLiteral("部分別ｺｰﾄﾞ"), Value(rightIn(d11.text(12, 1), 3)));
        bool ok = false;
        // Text that is not a whole number, an empty cell included, saves the sequence number as
        // Null.
        const int seq = d11.text(13, 1).trimmed().toInt(&ok);
        set(QStringLiteral("ＳＥＱＮＯ"), ok ? Value(seq) : null);
        for (const QString& d : kDimColumns)
            set(d, Value(shape::blankDimText()));
        set(QStringLiteral("巾木"), Value(QStringLiteral("   ")));
        for (int i = 0; i < 3; ++i)
            set(kAreaColumns[i], null);
        for (const QString& q : kQuantityColumns)
            set(q, null);
        for (const QString& q : kRatioColumns)
            set(q, null);
        for (const auto& d : shape::dimColumns())
            set(QString::fromUtf16(d.column), null);
    } else {
        set(QStringLiteral("場所名称ｺｰﾄﾞ"), Value(rightIn(room.spD12.text(2, 1), 3)));
        set(QStringLiteral("場所名称"), Value(nameIn(room.spD12.text(1, 1), 24)));
        if (interior) {
            set(QStringLiteral("元の部屋階"), Value(rightIn(room.spD13.text(1, 1), 2)));
            set(QStringLiteral("元の部屋部屋ＮＯ"), Value(rightIn(room.spD13.text(2, 1), 4)));
        } else {
            // An exterior room shows no source floor, so the marker GG is derived: it is written
            // when a source room number is given, and blanks otherwise.
            const bool src = !blank(room.spD13.text(2, 1));
            set(QStringLiteral("元の部屋階"), Value(src ? QStringLiteral("GG") : QStringLiteral("  ")));
            set(QStringLiteral("元の部屋部屋ＮＯ"), Value(rightIn(room.spD13.text(2, 1), 4)));
        }
        set(QStringLiteral("部分別ｺｰﾄﾞ"), Value(rightIn(room.spD13.text(3, 1), 3)));
        set(QStringLiteral("ﾀｲﾌﾟ"), Value(room.shapeCode > 0 ? QString::number(room.shapeCode) : QStringLiteral(" ")));
        for (int i = 0; i < 5; ++i)
            set(kDimColumns[i], Value(shape::cellToDimText(room.txt[size_t(i)])));
        // The same choice of format as in Take_D1; a mismatch would garble the box on the next
        // load.
        if (room.shapeCode == 6)
            set(QStringLiteral("巾木"), Value(shape::cellToDimText(room.txt[5])));
        else
            set(QStringLiteral("巾木"), Value(rightIn(room.txt[5], 3)));
        for (int i = 0; i < 4; ++i)
            set(kAreaColumns[i], currencyOf(room.areas[size_t(i)]));
        for (int i = 0; i < 5; ++i)
            set(kQuantityColumns[i], currencyOf(room.quantities[size_t(i)]));
        for (int i = 0; i < 6; ++i)
            set(kRatioColumns[i], currencyOf(room.ratios[size_t(i)]));
        bool ok = false;
        const int seq = room.seqNo.trimmed().toInt(&ok);
        set(QStringLiteral("ＳＥＱＮＯ"), ok ? Value(seq) : null);
        // A shot outline stands instead of the shape: its kinds are Null; an
        // exterior room's corners are Null, an interior room's are the shape
        // editor's values, with or without a shot outline.
        if (room.category == Exterior)
            for (const auto& d : shape::dimColumns())
                set(QString::fromUtf16(d.column), null);
        if (room.shotCode != 0) {
            for (int p = 0; p < shape::PositionCount; ++p)
                set(shape::stateColumn(shape::Position(p)), null);
        } else if (interior) {
            for (int p = 0; p < shape::PositionCount; ++p)
                set(shape::stateColumn(shape::Position(p)), Value(room.shape.cuts[size_t(p)].stat));
        }
        if (interior) {
            for (const auto& d : shape::dimColumns()) {
                // The column table names the position and the axis; an axis other than x or y
                // takes the z value.
                const shape::Cut& k = room.shape.cuts[d.pos];
                set(QString::fromUtf16(d.column), Value(Currency::fromDouble(d.axis == 'x' ? k.x : d.axis == 'y' ? k.y : k.z)));
            }
        }
    }
    set(QStringLiteral("ショットコード"), Value(room.shotCode));
    set(QStringLiteral("ｶﾃｺﾞﾘ"), Value(room.category == Exterior && room.hiroiKbn == 1 ? room.gaibuCategory : 0));
    set(QStringLiteral("控除区分"), Value(interior ? room.kojoKbn : 0));

    Params p;
    QStringList names;
    for (const auto& [n, v] : cols) {
        names << n;
        p.push_back(v);
    }
    if (!add) {
        QStringList sets;
        for (const QString& n : names)
            sets << n + QStringLiteral(" = ?");
        // The key is appended to a copy, because p must stay without it for the INSERT that
        // follows when no row was updated.
        Params up = p;
        up.push_back(Value(key1));
        const long long n = c.execute(QStringLiteral("UPDATE %1 SET %2 WHERE キー１ = ?").arg(t.rooms, sets.join(u',')), up);
        if (n == 0 && misc)
            return res; // the row vanished between the two reads
        // No updated row means the room was deleted in the meantime, so it is added again, with
        // new keys instead of its old one.
        add = n == 0;
    }
    if (add) {
        const auto keys = newRoomKeys(c, t, room.category);
        key1 = keys.first;
        res.key2 = keys.second;
        res.inserted = true;
        names << QStringLiteral("キー１") << QStringLiteral("キー２") << QStringLiteral("連番");
        p.push_back(Value(key1));
        p.push_back(Value(res.key2));
        // キー２ and 連番 start out with the same number, hence the value is bound twice.
        p.push_back(Value(res.key2));
        c.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(t.rooms, names.join(u','), QStringList(names.size(), QStringLiteral("?")).join(u',')),
                  p);
    }
    res.written = true;
    res.key1 = key1;
    // Set before the dependent rows are written, so a second save of this room updates its row
    // instead of adding another.
    room.heyaKey1 = key1;
    room.newRoom = false;

    // A shot outline the shape editor's register dropped goes with this save.
    if (room.shotCodeRemoved != 0 && room.shotCode == 0)
        shot::deleteOutline(c, room.shotCodeRemoved);

    if (interior) {
        // The shape row (one a room, by its key): updated where it is,
        // else added; a shot room has none.
        if (room.shotCode != 0)
            c.execute(QStringLiteral("DELETE FROM %1 WHERE 部屋形状キー１ = ?").arg(t.shapes), {Value(key1)});
        if (room.shotCode == 0) {
            // Worked out afresh from the boxes rather than taken from room.sides, so the stored
            // sides agree with the dimensions saved above.
            const auto sides = sidesOf(room);
            QStringList sc, sets;
            Params sp;
            for (int i = 0; i < 20; ++i) {
                // The twenty columns are named A to T: index 0 is A and index 19 is T.
                sc << QString(QChar(u'A' + i));
                sets << sc.back() + QStringLiteral(" = ?");
                sp.push_back(Value(sides[size_t(i)]));
            }
            sp.push_back(Value(key1));
            if (c.execute(QStringLiteral("UPDATE %1 SET %2 WHERE 部屋形状キー１ = ?").arg(t.shapes, sets.join(u',')), sp) == 0) {
                sc.prepend(QStringLiteral("部屋形状キー１"));
                // The UPDATE binds the key last, for its WHERE; the INSERT lists it first. It is
                // moved from the end to the front to match the prepended column.
                sp.pop_back();
                sp.insert(sp.begin(), Value(key1));
                c.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                              .arg(t.shapes, sc.join(u','), QStringList(sc.size(), QStringLiteral("?")).join(u',')),
                          sp);
            }
            // The pillar rows held in memory.
            if (room.hashiraFlg || room.hashiraMarked || !room.hashiraBuf.empty()) {
                // Delete and insert again replaces the whole set, which also drops pillars removed
                // in memory. An empty buffer with a flag set simply leaves the room without pillar
                // rows.
                Del_Hashiragata(c, room.hiroiKbn, key1);
                Ins_Hashiragata(c, room.hiroiKbn, key1, room.hashiraBuf);
            }
        }
    }
    return res;
}

// Gives the first row past RowCount that holds input, or 0 when everything fits. The total column
// is skipped, because a calculated value alone is not input.
int memoryOverflowRow(const OpenRoom& room)
{
    using namespace finishlist::layout::mem;
    const GridModel& g = room.memory;
    for (int r = RowCount + 1; r <= g.maxRows(); ++r)
        for (int col = Kigo; col <= Comment; ++col)
            if (col != Kei && !blank(g.text(col, r)))
                return r;
    return 0;
}

void Memory_Save(const OpenRoom& room, Connection& c)
{
    using namespace finishlist::layout::mem;
    // Checked before anything is written, so a refused save leaves the stored formulas as they
    // were.
    if (const int over = memoryOverflowRow(room))
        throw platform::Error(5,
                              QString::number(over) + QStringLiteral("行目:メモリ式は１０行までしか登録できません。"));
    const Tables t = tablesOf(room.hiroiKbn);
    const GridModel& g = room.memory;
    std::vector<Params> rows;
    for (int r = 1; r <= std::min(RowCount, g.maxRows()); ++r) {
        // A row without a symbol is not saved, even if it has a formula. Codes count the saved
        // rows, so input in rows 1 and 3 gets codes 1 and 2 and the gap is closed on the next
        // load.
        if (blank(g.text(Kigo, r)))
            continue;
        double v = 0;
        roomcalc::numericText(g.text(Kei, r).trimmed().remove(u','), v);
        // The symbol is limited by characters, formula and comment by code-page bytes, 54 and 60,
        // with line breaks removed first.
        rows.push_back({Value(t.memoryKind), Value(room.heyaKey1), Value(int(rows.size()) + 1),
                        Value(g.text(Kigo, r).trimmed().left(2)), Value(func::SjisCutB(kyotu::DelCrLf(g.text(Siki, r)), 54)),
                        Value(Currency::fromDouble(v)), Value(func::SjisCutB(kyotu::DelCrLf(g.text(Comment, r)), 60))});
    }
    // Formulas stored as they are stay; the others in one insert.
    rewriteKeyedRows(c,
                     {QStringLiteral("ﾒﾓﾘ式物件"), memoryColumns(), QStringLiteral("タイプ区分 = ? AND キー１ = ?"),
                      {Value(t.memoryKind), Value(room.heyaKey1)}, {QStringLiteral("コード"), QString()}},
                     rows);
}

// Empties a code or number cell completely when it holds a full-width character. The name cells,
// such as column 5 of SpD11, are left out of the lists because full-width text belongs there.
void tidyHeaderCells(OpenRoom& room)
{
    auto tidy = [](GridModel& g, std::initializer_list<int> cols) {
        for (int col : cols)
            if (kyotu::HasZenkaku(Value(g.text(col, 1))))
                g.setText(col, 1, QString());
    };
    tidy(room.spD11, {2, 3, 4, 6, 7});
    tidy(room.spD12, {2});
    tidy(room.spD13, {1, 2, 3});
    tidy(room.spD14, {2, 3});
    tidy(room.spD15, {1});
    // The dimension boxes follow the same rule, the sixth one included.
    for (QString& t : room.txt)
        if (kyotu::HasZenkaku(Value(t)))
            t.clear();
}

// Joins the header cells that count as input; remarks and editor are added on request. The
// dimension boxes, the areas and the portion code are not part of it.
QString headerInput(const OpenRoom& room, bool remarks)
{
    QString joined;
    for (int col = 1; col <= 7; ++col)
        joined += room.spD11.text(col, 1);
    joined += room.spD12.text(1, 1) + room.spD12.text(2, 1) + room.spD13.text(1, 1) + room.spD13.text(2, 1);
    for (int col = 1; col <= 3; ++col)
        joined += room.spD14.text(col, 1);
    joined += room.spD15.text(1, 1);
    if (remarks)
        joined += room.spD16.text(1, 1) + room.spD16.text(2, 1);
    return joined;
}

// Changes the room as well as checking it: cells are tidied first, so a number cell holding just
// full-width text counts as empty. Remarks, editor and memory formulas alone do not make the room
// count as filled in; a single item line does.
int Chk_D1HasInput(OpenRoom& room)
{
    tidyHeaderCells(room);
    return (!blank(headerInput(room, false)) || room.ss.lastDataRow() > 0) ? 1 : 0;
}

} // namespace takeoff::screen
