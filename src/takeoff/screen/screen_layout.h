#pragma once
// The take-off screen's grids as the screen lays them out: the item grid
// `SS` (71 columns: headers, cell types, locks, colours, hidden columns),
// the memory-formula grid, the header grids, and what the layout routine
// (D9_FormDsp) shows, hides and locks for a room category and take-off
// kind. Headless: the screen applies the panel visibility to its widgets.
#include "common/grid_helpers.h"
#include "finishlist/screen_colours.h"

#include <QColor>
#include <QString>
#include <array>

namespace platform { class GridModel; }

namespace takeoff::screen {

struct OpenRoom;

// The lists of the drop-down cells (TAB-separated item texts).
struct GridLists {
    QString parts;        // Get_BuiList: columns 2, 20, 26
    QString units;        // Get_TaniList: column 17
    QString autoFormulas; // Get_AutoShikiList of the shape type: column 22
    QString siageKbn;     // finish classes: SpD11 / SpD14 column 1
    func::CodeDictionary siageKbnCodes; // the same classes, code to name
    QString floors;       // Get_FloorTypeList: floors or types
    QString portions;     // Get_BubunCdList
    QString users;        // Get_UserList
};

// The item grid: headers, cell types, lists, locks and colours.
void initItemGrid(OpenRoom& room, const GridLists& lists, const finishlist::ScreenColours& colors);
// SS_ColorSet / SetGridColors: the column colours by the colour keys and the
// 合成 and specification rows' colours.
void SS_ColorSet(OpenRoom& room, const finishlist::ScreenColours& colors);
// SetKeiForeColor: the values of columns 28 to 30 red when negative.
void SetKeiForeColor(platform::GridModel& ss);
// The memory grid: headers, types, hidden columns, value colour.
void initMemoryGrid(OpenRoom& room, const finishlist::ScreenColours& colors);
// The header grids: captions, cell types (lists), hidden columns.
void initHeaderGrids(OpenRoom& room, const GridLists& lists);
// D1_ComboSet: the drop-down lists of the header grids.
void D1_ComboSet(OpenRoom& room, const GridLists& lists);
// The automatic-formula list of column 22 for a shape type text.
void setAutoFormulaList(OpenRoom& room, const QString& list);

// What the layout shows for a room (V/H of the layout table).
struct Panels {
    bool title = false;        // imTitleGZ ("外部拾い" / "雑拾い")
    QString titleText;
    bool spD12_13 = false;     // place, source room, portion
    bool spD14_15 = false;     // the interior mirror grids (Frame7, Frame9)
    bool spD16 = false;        // 備考, 編集者
    bool dims = false;         // dimension and area boxes (Frame8)
    bool shapeList = false;    // Frame3, Cmb_Type
    bool picture = false;      // Picture2, Picture7 and the shape drawing
    bool quantities = false;   // FrameS 0 (資料)
    bool memory = false;       // SpdMemory
    bool category = false;     // FrameS 2, SpdCategory
    bool siryoButtons = false; // buttons 11, 12
    bool shapeButton = false;  // button 1 (部屋形状)
    bool miscPlace = false;    // Frame4: the misc room's place columns
    bool roomButtons = true;   // buttons 2..5 (kind 1) / hidden 2, 3 (kind 2)
    QColor frameColor;         // Picture1
    QString listButton;        // button 6: "部屋一覧" / "ﾀｲﾌﾟ一覧"
};
Panels panelsFor(int category, int hiroiKbn, bool siryoHidden, bool memoryShown);

// D9_FormDsp on the grids: header columns and locks for the category and
// kind, the item grid's columns 1, 2 and 22 for the category and input
// mode. `kaibetuSiji` is the project's floor-wise setting.
void D9_FormDsp(OpenRoom& room, const QString& kaibetuSiji);

// The caption of SpD11 columns 2, 3 and SpD14: "階1" / "ﾀｲﾌﾟ".
QString floorCaption(const QString& kaibetuSiji, int hiroiKbn, int which);

} // namespace takeoff::screen
