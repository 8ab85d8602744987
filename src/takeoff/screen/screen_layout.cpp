/*
 * Lays out the take-off screen's grids in two stages. The init functions give each grid its
 * captions, cell types, widths and fixed locks; D9_FormDsp then shows, hides and locks columns for
 * the room's category, take-off kind and input mode. Cells are addressed by column number, with
 * captions in row 0 and the header grids' values in row 1. The grids live in OpenRoom, while
 * panelsFor only returns flags for the caller to apply, so both have to be given the same category
 * and kind.
 */
#include "takeoff/screen/screen_layout.h"

#include "common/settings_files.h"
#include "platform/grid/gridmodel.h"
#include "takeoff/screen/open_room.h"

namespace takeoff::screen {

namespace ss = finishlist::layout::ss;
namespace mem = finishlist::layout::mem;
using platform::CellRange;
using platform::CellType;
using platform::GridModel;

namespace {

constexpr int kInterior = 0, kExterior = 1, kMisc = 2;
const QColor kGrey224(224, 224, 224);
const QColor kGrey218(218, 218, 218);

// A caption's column is its place in the list, counted from 1, so the order has to match the
// column constants. Columns past the end of the list are left untouched.
void headers(GridModel& g, std::initializer_list<const char16_t*> texts)
{
    int c = 1;
    for (const char16_t* t : texts)
        g.setText(c++, 0, QString::fromUtf16(t));
}

void editCol(GridModel& g, int col, int maxLength)
{
    g.setCellType(CellRange::column(col), CellType::edit(maxLength));
}

// Sets lock and background together, so that unlocking a cell also takes its grey away. It reaches
// row 1 only; the rest of the column keeps its state.
void lockCell(GridModel& g, int col, bool locked, const QColor& back)
{
    g.setLocked(CellRange{col, 1}, locked);
    g.setBackColor(CellRange{col, 1}, back);
}

} // namespace

void initItemGrid(OpenRoom& room, const GridLists& lists, const finishlist::ScreenColours& colors)
{
    GridModel& g = room.ss;
    // The caller's redraw state is kept and put back at the end, so a call made while redraw is
    // already off does not switch it on.
    const bool redraw = g.redraw();
    g.setRedraw(false);
    headers(g, {u"部位", u"部位", u"仕上C", u"合成", u"場所", u"場所", u"材料", u"材料", u"規格", u"規格", u"科目",
                u"科目名", u"細目", u"資", u"集", u"単", u"単位", u"変換係数", u"集計先部位C", u"集計先部位", u"結合",
                u"自", u"ﾒﾓ", u"増減式", u"－部位", u"－部位", u"－仕上", u"行計", u"－仕上計", u"計", u"SEQ",
                u"罫線指示", u"規格２", u"SEQNO", u"SEQNOSub"});
    editCol(g, ss::BuiCode, 3);
    g.setCellType(CellRange::column(ss::BuiName), CellType::comboBox(lists.parts));
    editCol(g, ss::SiageCode, 10);
    editCol(g, ss::Gousei, 1);
    editCol(g, ss::BasyoCode, 3);
    editCol(g, ss::BasyoName, 24);
    editCol(g, ss::ZairyoCode, 6);
    // The two name columns take their limit from the room, so nameMaxBytes has to be set before
    // this runs.
    editCol(g, ss::ZairyoName, room.nameMaxBytes);
    editCol(g, ss::KikakuCode, 6);
    editCol(g, ss::KikakuName, room.nameMaxBytes);
    editCol(g, ss::Kamoku, 3);
    editCol(g, ss::KamokuName, 60);
    editCol(g, ss::Saimoku, 4);
    editCol(g, ss::Siryo, 1);
    editCol(g, ss::Syukei, 2);
    editCol(g, ss::TaniCode, 1);
    g.setCellType(CellRange::column(ss::Tani), CellType::comboBox(lists.units, false));
    {
        CellType t = CellType::number(3, -999.999, 999.999);
        g.setCellType(CellRange::column(ss::Henkan), t);
    }
    editCol(g, ss::SyukeiBuiCode, 3);
    g.setCellType(CellRange::column(ss::SyukeiBuiName), CellType::comboBox(lists.parts));
    editCol(g, ss::Ketugou, 1);
    g.setCellType(CellRange::column(ss::JidoEnzan), CellType::comboBox(lists.autoFormulas));
    editCol(g, ss::Memo, 20);
    editCol(g, ss::Zogensiki, 1024);
    editCol(g, ss::MinusBuiCode, 3);
    g.setCellType(CellRange::column(ss::MinusBuiName), CellType::comboBox(lists.parts));
    editCol(g, ss::MinusSiage, 10);
    for (int c = ss::Gyokei; c <= ss::Seq; ++c)
        g.setLocked(CellRange::column(c), true);
    // Locked on its own because it lies outside the range of total columns locked above.
    g.setLocked(CellRange::column(ss::KamokuName), true);
    std::vector<int> hidden;
    for (int c = ss::Keisen; c <= ss::ColumnCount; ++c)
        hidden.push_back(c);
    g.setColumnsHidden(hidden, true);
    for (int c = ss::Keisen; c <= ss::ColumnCount; ++c)
        g.setColWidth(c, 0);
    g.setProtected(true);
    SS_ColorSet(room, colors);
    g.setRedraw(redraw);
}

// Lays the column colours first and the row exceptions over them. The exceptions depend on cell
// texts, so the function has to run again after rows are loaded or their 合成 or Kikaku2 value
// changes.
void SS_ColorSet(OpenRoom& room, const finishlist::ScreenColours& colors)
{
    GridModel& g = room.ss;
    for (int c : {ss::BuiName, ss::MinusBuiName})
        g.setBackColor(CellRange::column(c), colors.key[1]);
    for (int c : {ss::BasyoName, ss::ZairyoName, ss::KikakuName, ss::JidoEnzan})
        g.setBackColor(CellRange::column(c), colors.key[2]);
    g.setBackColor(CellRange::column(ss::Tani), colors.key[3]);
    g.setBackColor(CellRange::column(ss::SyukeiBuiName), colors.key[4]);
    for (int c = ss::Gyokei; c <= ss::Seq; ++c)
        g.setBackColor(CellRange::column(c), colors.key[5]);
    // Extra specification rows and 合成 rows.
    const int last = g.lastDataRow();
    for (int r = 1; r <= last; ++r) {
        // The 合成 mark wins: a row that also has Kikaku2 set gets key 8 on all three name cells and
        // never key 6.
        if (g.text(ss::Gousei, r).trimmed() == u"1") {
            for (int c : {ss::BasyoName, ss::ZairyoName, ss::KikakuName})
                g.setBackColor(CellRange{c, r}, colors.key[8]);
        } else if (g.text(ss::Kikaku2, r) == u"1") {
            g.setBackColor(CellRange{ss::KikakuName, r}, colors.key[6]);
        }
    }
    // The memory grid's total shares key 5 with the item grid's totals, so a change of colours has
    // to reach both grids.
    room.memory.setBackColor(CellRange::column(mem::Kei), colors.key[5]);
}

void SetKeiForeColor(GridModel& g)
{
    const int last = g.lastDataRow();
    for (int c : {ss::Kei, ss::Gyokei, ss::MinusKei})
        for (int r = 1; r <= last; ++r) {
            // A blank total is skipped and keeps its earlier colour. For the others black is set
            // explicitly, so a cell that goes from -2.5 to 3 loses its red; text that is not a
            // number also turns black.
            const QString t = g.text(c, r).trimmed();
            if (t.isEmpty())
                continue;
            bool ok = false;
            const double v = t.toDouble(&ok);
            g.setForeColor(CellRange{c, r}, ok && v < 0 ? QColor(Qt::red) : QColor(Qt::black));
        }
}

void initMemoryGrid(OpenRoom& room, const finishlist::ScreenColours& colors)
{
    GridModel& g = room.memory;
    headers(g, {u"記号", u"計算式", u"計", u"コメント", u"循環チェック", u"途中計算式"});
    CellType kigo = CellType::edit(1);
    // MemoryKigo_Chk compares symbols case-sensitively, so without this conversion a and A would
    // pass as two different symbols.
    kigo.caseConversion = platform::CaseConversion::Upper;
    g.setCellType(CellRange::column(mem::Kigo), kigo);
    editCol(g, mem::Siki, 40);
    g.setCellType(CellRange::column(mem::Kei), CellType::number(2));
    editCol(g, mem::Comment, 20);
    g.setLocked(CellRange::column(mem::Kei), true);
    g.setColumnsHidden({mem::Status, mem::Tochu}, true);
    g.setColWidth(mem::Kigo, 3.5);
    g.setColWidth(mem::Siki, 20);
    g.setColWidth(mem::Kei, 10);
    g.setColWidth(mem::Comment, 14);
    g.setProtected(true);
    g.setBackColor(CellRange::column(mem::Kei), colors.key[5]);
}

void initHeaderGrids(OpenRoom& room, const GridLists& lists)
{
    headers(room.spD11, {u"仕上区分", u"階１", u"階２", u"部屋No", u"部屋名称", u"部屋名称ｺｰﾄﾞ", u"個所", u"場所名称",
                         u"場所名称ｺｰﾄﾞ", u"元階", u"元No", u"部分ｺｰﾄﾞ", u"SEQ", u"仕上区分ｺｰﾄﾞ"});
    headers(room.spD14, {u"仕上区分", u"階１", u"階２", u"仕上区分ｺｰﾄﾞ"});
    // The mirror of 個所 (SpD11 column 7), under its own caption: captioned
    // as a room number it took the room number a user typed into it as the
    // room's count.
    headers(room.spD15, {u"個所"});
    headers(room.spD16, {u"備考", u"編集者"});
    headers(room.spD12, {u"場所名称", u"場所名称ｺｰﾄﾞ"});
    headers(room.spD13, {u"元階", u"元No", u"部分ｺｰﾄﾞ"});
    // Covers the SpD11 columns that take typed text; the remaining ones, 1, 2, 3, 10 and 12,
    // become drop-downs in D1_ComboSet. The limits repeat in the smaller grids for the same item,
    // such as 24 for the place name here and in SpD12, and have to change together.
    editCol(room.spD11, 4, 4);
    editCol(room.spD11, 5, 30);
    editCol(room.spD11, 6, 3);
    editCol(room.spD11, 7, 4);
    editCol(room.spD11, 8, 24);
    editCol(room.spD11, 9, 3);
    editCol(room.spD11, 11, 4);
    editCol(room.spD11, 13, 6);
    editCol(room.spD11, 14, 3);
    editCol(room.spD12, 1, 24);
    editCol(room.spD12, 2, 3);
    editCol(room.spD13, 2, 4);
    editCol(room.spD15, 1, 4);
    editCol(room.spD16, 1, 40);
    room.spD11.setLocked(CellRange::column(14), true);
    room.spD14.setLocked(CellRange::column(4), true);
    const std::pair<int, double> w11[] = {{1, 12}, {2, 4.87}, {3, 4.87}, {4, 6}, {5, 20.4}, {6, 11}, {7, 6}, {8, 20.3},
                                          {9, 11}, {10, 4.87}, {11, 6}, {12, 8}, {13, 6}, {14, 6}};
    for (const auto& [c, w] : w11)
        room.spD11.setColWidth(c, w);
    room.spD14.setColWidth(1, 12);
    room.spD16.setColWidth(1, 30);
    room.spD16.setColWidth(2, 12);
    room.spD12.setColWidth(1, 20.4);
    room.spD12.setColWidth(2, 11); // "場所名称ｺｰﾄﾞ"
    room.spD13.setColWidth(1, 5);
    room.spD13.setColWidth(2, 6);
    room.spD13.setColWidth(3, 8);
    room.spD14.setColumnsHidden({4}, true);
    for (GridModel* g : {&room.spD11, &room.spD12, &room.spD13, &room.spD14, &room.spD15, &room.spD16}) {
        g->setRowHeight(1, 12);
        g->setProtected(true);
    }
    // Comes after the widths because it sets SpD11 column 2 again, to 9.5 for rooms that are not
    // interior.
    D1_ComboSet(room, lists);
}

void D1_ComboSet(OpenRoom& room, const GridLists& lists)
{
    // The spaces before the first tab form a blank first item, which lets the user choose no
    // class.
    const QString kbn = QString(12, u' ') + QLatin1Char('\t') + lists.siageKbn;
    room.spD11.setCellType(CellRange::column(1), CellType::comboBox(kbn));
    room.spD14.setCellType(CellRange::column(1), CellType::comboBox(kbn));
    for (int c : {2, 3, 10})
        room.spD11.setCellType(CellRange::column(c), CellType::comboBox(lists.floors, true, 2));
    for (int c : {2, 3})
        room.spD14.setCellType(CellRange::column(c), CellType::comboBox(lists.floors, true, 2));
    room.spD11.setCellType(CellRange::column(12), CellType::comboBox(lists.portions));
    room.spD13.setCellType(CellRange::column(1), CellType::comboBox(lists.floors, false, 2));
    room.spD13.setCellType(CellRange::column(3), CellType::comboBox(lists.portions, false));
    room.spD16.setCellType(CellRange::column(2), CellType::comboBox(lists.users));
    if (room.category != kInterior) {
        // Exterior and miscellaneous rooms: the first floor is a locked
        // plain cell.
        room.spD11.setCellType(CellRange::column(2), CellType::edit(2));
        // Nearly the width of two floor columns (2 × 4.87 = 9.74), since D9_FormDsp hides column 3
        // for these rooms.
        room.spD11.setColWidth(2, 9.5);
    } else {
        room.spD11.setColWidth(2, 4.87);
    }
}

void setAutoFormulaList(OpenRoom& room, const QString& list)
{
    room.ss.setCellType(CellRange::column(ss::JidoEnzan), CellType::comboBox(list));
}

// Flags start from the defaults in Panels, and each category switches on what it needs. Most
// panels follow `doc`: an exterior room with siryoHidden set keeps its title and the siryoButtons
// but loses grids, dimensions and picture. The memory panel needs both `doc` and memoryShown. A
// category other than exterior or miscellaneous is laid out as interior.
Panels panelsFor(int category, int hiroiKbn, bool siryoHidden, bool memoryShown)
{
    Panels p;
    const bool doc = !siryoHidden;
    switch (category) {
    case kExterior:
        p.title = true;
        p.titleText = QStringLiteral("外部拾い");
        p.spD12_13 = p.spD16 = p.dims = p.shapeList = p.picture = p.quantities = doc;
        p.memory = doc && memoryShown;
        p.category = doc;
        p.siryoButtons = true;
        break;
    case kMisc:
        p.title = true;
        p.titleText = QStringLiteral("雑拾い");
        p.spD16 = true;
        p.dims = doc;
        p.miscPlace = true;
        break;
    default:
        p.spD12_13 = p.spD14_15 = p.spD16 = p.dims = p.shapeList = p.picture = p.quantities = doc;
        p.memory = doc && memoryShown;
        p.siryoButtons = true;
        p.shapeButton = true;
        break;
    }
    // Runs after the switch because kind 2 takes back the category panel that an exterior room has
    // just been given.
    if (hiroiKbn == 2) {
        p.category = false;
        p.frameColor = QColor(128, 128, 255);
        p.listButton = QStringLiteral("ﾀｲﾌﾟ一覧");
        p.roomButtons = false;
    } else {
        p.frameColor = QColor(192, 255, 255);
        p.listButton = QStringLiteral("部屋一覧");
    }
    return p;
}

QString floorCaption(const QString& kaibetuSiji, int hiroiKbn, int which)
{
    // Either condition is enough: setting "2" with kind 1 already gives "ﾀｲﾌﾟ" and "2" in place of
    // the two floor captions.
    if (kaibetuSiji.trimmed() == u"2" || hiroiKbn == 2)
        return which == 1 ? QStringLiteral("ﾀｲﾌﾟ") : QStringLiteral("2");
    return which == 1 ? QStringLiteral("階１") : QStringLiteral("階２");
}

// Sets both states of nearly everything it touches, shown as well as hidden, so it can be run
// again when another room is opened. The steps build on each other: general locks first, then the
// interior room's own.
void D9_FormDsp(OpenRoom& room, const QString& kaibetuSiji)
{
    const int cat = room.category;
    GridModel& d11 = room.spD11;
    // SpD11: the floor cells and the miscellaneous room's block 8..14.
    d11.setColHidden(3, cat != kInterior);
    std::vector<int> block;
    for (int c = 8; c <= 14; ++c)
        block.push_back(c);
    d11.setColumnsHidden(block, cat != kMisc);
    // Has to follow the line that shows the block, leaving a miscellaneous room with columns 8, 9
    // and 12 to 14.
    if (cat == kMisc)
        d11.setColumnsHidden({10, 11}, true);
    lockCell(d11, 10, true, kGrey224);
    lockCell(d11, 13, true, kGrey224);
    if (cat == kInterior)
        lockCell(d11, 2, false, Qt::white);
    else
        lockCell(d11, 2, true, kGrey224);
    d11.setText(2, 0, floorCaption(kaibetuSiji, room.hiroiKbn, 1));
    d11.setText(3, 0, floorCaption(kaibetuSiji, room.hiroiKbn, 2));
    room.spD14.setText(2, 0, floorCaption(kaibetuSiji, room.hiroiKbn, 1));
    room.spD14.setText(3, 0, floorCaption(kaibetuSiji, room.hiroiKbn, 2));
    // SpD13: with the documents shown only the portion code stays.
    room.spD13.setColumnsHidden({1, 2}, cat != kMisc && !room.siryoHidden);

    // The take-off kind: the interior room's identity cells.
    if (cat == kInterior) {
        // For kind 2 this overrides the unlocked white cell given to column 2 above, so it has to
        // stay after it.
        const bool kind2 = room.hiroiKbn == 2;
        const QColor back = kind2 ? kGrey218 : QColor(Qt::white);
        for (int c : {2, 4, 7})
            lockCell(d11, c, kind2, back);
        lockCell(room.spD14, 2, kind2, back);
        lockCell(room.spD15, 1, kind2, back);
        lockCell(room.spD13, 1, kind2, back);
        lockCell(room.spD13, 2, kind2, back);
        // The second floor cell is locked in more cases than the first: with setting "2" and kind
        // 1, column 2 stays white and open while column 3 is grey and locked.
        const bool byType = kind2 || kaibetuSiji.trimmed() == u"2";
        lockCell(d11, 3, byType, byType ? kGrey218 : QColor(Qt::white));
        lockCell(room.spD14, 3, byType, byType ? kGrey218 : QColor(Qt::white));
    }

    // The item grid's first columns and the automatic-formula column.
    GridModel& g = room.ss;
    if (cat == kMisc) {
        g.setLocked(CellRange::columns(ss::BuiCode, ss::BuiName), true);
        g.setColumnsHidden({ss::BuiCode, ss::BuiName}, true);
        g.setLocked(CellRange::column(ss::JidoEnzan), true);
        g.setColHidden(ss::JidoEnzan, true);
    } else {
        g.setLocked(CellRange::columns(ss::BuiCode, ss::BuiName), false);
        // Exactly one of the code and name columns is visible, so the two calls have to use
        // opposite values.
        const bool codes = room.inputMode == 'C';
        g.setColHidden(ss::BuiCode, !codes);
        g.setColHidden(ss::BuiName, codes);
        // Miscellaneous rooms were handled above, so of the three categories only exterior rooms
        // show this column and can edit it.
        g.setLocked(CellRange::column(ss::JidoEnzan), cat == kInterior);
        g.setColHidden(ss::JidoEnzan, cat == kInterior);
    }
}

} // namespace takeoff::screen
