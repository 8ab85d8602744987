#pragma once
// The open room of the finish take-off screen: everything the screen shows
// of one room and the state it keeps while the room is open. The screen owns
// one OpenRoom; reading, entry, recalculation and saving take it (or its
// grids) as a parameter, so no part of it lives in a global.
//
// The grids are the screen's models: the widgets show them, the headless
// code reads and writes them. Header grids hold one data row (row 1).
#include "platform/grid/gridmodel.h"
#include "takeoff/roomcalc/func_kobai.h"
#include "takeoff/roomcalc/grid_layout.h"
#include "takeoff/screen/display_modes.h"
#include "takeoff/screen/entry_state.h"
#include "takeoff/shape/heya_shape.h"
#include "takeoff/shot/shot_files.h"

#include <QString>
#include <array>
#include <optional>
#include <vector>

namespace takeoff::screen {

// Column counts of the header grids.
namespace header {
constexpr int SpD11Cols = 14;  // class, floors 1/2, room no, name, name code, 個所, misc place .. class copy
constexpr int SpD12Cols = 2;   // place name, place name code
constexpr int SpD13Cols = 3;   // source floor, source room no, portion code
constexpr int SpD14Cols = 4;   // mirror of SpD11 class, floors, class code
constexpr int SpD15Cols = 1;   // 個所 mirror
constexpr int SpD16Cols = 2;   // 備考, 編集者
} // namespace header

// Take-off kinds (`HiroiKbn`): finish tables or type tables.
enum class Kind { Finish = 1, Type = 2 };

// Categories of a room (`F_F1`).
enum Category { Interior = 0, Exterior = 1, Misc = 2 };

// Rows of the item grid as the screen lays it out.
constexpr int ItemGridRows = 100;

struct OpenRoom {
    // ---- which room --------------------------------------------------
    int hiroiKbn = 1;            // take-off kind: 1 finish tables, 2 type tables
    int category = Interior;     // F_F1
    int bakCategory = Interior;  // BakF_F1: category when the room list was called
    long long heyaKey1 = 0;      // D9_HeyaKey1: キー１ of the open room, 0 for a new room
    bool newRoom = false;        // D1Data_Add: the room has no stored row yet
    long long shotCode = 0;      // ショットコード, 0 = no shot outline
    bool shotPending = false;    // an outline not stored yet
    int kojoKbn = 0;             // D9_KojoKbn: deduction rule of the room

    // ---- header grids (one data row) -----------------------------------
    platform::GridModel spD11{header::SpD11Cols, 1};
    platform::GridModel spD12{header::SpD12Cols, 1};
    platform::GridModel spD13{header::SpD13Cols, 1};
    platform::GridModel spD14{header::SpD14Cols, 1};
    platform::GridModel spD15{header::SpD15Cols, 1};
    platform::GridModel spD16{header::SpD16Cols, 1};
    int gaibuCategory = 1;       // ｶﾃｺﾞﾘ of an exterior room (1 to 6)

    // ---- dimension, shape and area boxes ---------------------------------
    std::array<QString, 6> txt;          // Txt_A .. Txt_F as shown
    int shapeCode = 0;                   // ﾀｲﾌﾟ: 0 to 7
    std::array<QString, 4> areas;        // Lbl_HYM, Lbl_HST, Lbl_HKM(0), Lbl_HKM(1)
    std::array<bool, 4> areaGrey{};      // area box equals what the shape gives
    std::array<QString, 5> quantities;   // Lbl_TY, Lbl_TH, Lbl_TM, Lbl_TT, Lbl_TK
    std::array<QString, 6> ratios;       // Lbl_TY2, Lbl_TH2, Lbl_TM2, Lbl_TT2, Lbl_TK2, Lbl_TK3
    QString seqNo;                       // Lbl_SEQNO
    QString slope;                       // imKobai: slope coefficient of a pitched roof
    shape::Shape shape;                  // corner kinds and cut-outs of the shape editor
    std::array<platform::Currency, 20> sides{};    // HenTbl: sides a to t

    // ---- pillars of the room being edited ---------------------------------
    std::vector<takeoff::HashiraBufRow> hashiraBuf;  // Hashira_Buf rows 1..n (empty: none)
    std::vector<takeoff::KigoLength> shotSides;      // sides of the shot outline (O_ショット座標 of shotCode)
    bool hashiraFlg = false;                       // Hashira_Flg
    platform::Currency hashiraMenseki;             // Hashira_Menseki

    // ---- item and memory grids ---------------------------------------------
    platform::GridModel ss{finishlist::layout::ss::ColumnCount, ItemGridRows};
    platform::GridModel memory{finishlist::layout::mem::ColumnCount, finishlist::layout::mem::RowCount};

    // ---- display and edit state --------------------------------------------
    char inputMode = 'N';        // N names, C codes, Z formulas, K cost items
    bool siryoHidden = false;    // F_SiryoDsp
    bool memoryShown = false;    // F_MemoryDsp
    bool changed = false;        // D9ChangeFlg / D9_EditFlg
    bool memoryChanged = false;  // F_MemoryChg
    bool loading = false;        // D1Loading: filling or clearing the header
    bool closing = false;        // F_QUnload
    ItemView displayMode = ItemView::Names; // DspModeIdx
    int nameMaxBytes = 64;       // SIAGE_NAME_MAX_BYTE: limit of the name columns 8 and 10
    EntryState entry;            // flags of the item grid's entry

    // ---- shot exchange -------------------------------------------------------
    // An outline read from the shot program's exchange files, held here
    // until the room save stores it (the save takes the code and replaces
    // the outline's rows).
    std::optional<shot::ShotOutline> shotImport;
    // ---- room shape editor ---------------------------------------------------
    bool hashiraMarked = false;      // the pillar rows were loaded or registered: the save rewrites them
    long long shotCodeRemoved = 0;   // a shot outline the shape register dropped: deleted by the save
};

} // namespace takeoff::screen
