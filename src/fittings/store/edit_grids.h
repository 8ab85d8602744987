#pragma once
// The grids and boxes of the fittings editor as the store reads and writes
// them: headless models with the editor's column layouts. The editor puts
// its widgets over these models; the store fills them on a load and reads
// them on a save, cell by cell.
#include "platform/grid/gridmodel.h"

#include <QString>
#include <memory>

namespace fittings::store {

// List grid vaSpd_TIkkatu (one row per fitting in キー２ order; the batch
// layout edits it too).
namespace ListCol {
enum : int {
    Symbol = 1, Shape, W, H, A, B, Naigai /* name */, Count, MaterialName1, MaterialName2, SpecName1, SpecName2,
    CostItem, CostItemName, Summary, SummaryName, Skirting, FinishClass /* name */, Floor, SeqNo,
    LoadedSymbol, Key1, Key2, Login, FinishClassCode,
    Count_ = FinishClassCode
};
inline constexpr int kMinRows = 54;
} // namespace ListCol

// Body grid 1 vaSpd_THontai1, row 1.
namespace Hontai1Col {
enum : int { Symbol = 1, Shape, W, H, A, B, Naigai /* name */, Count, Count_ = Count };
}
// Body grid 2 vaSpd_THontai2, row 1.
namespace Hontai2Col {
enum : int { CostItem = 1, CostItemName, Summary, SummaryName, Skirting, FinishClass /* name */, Floor, SeqNo, Count_ = SeqNo };
}
// Material-name grid vaSpd_HontaiZ (row 1, two cells) and specification-name
// grid vaSpd_HontaiK (row 1 the body's name, rows 2 to 50 its further lines).
inline constexpr int kSpecRows = 50;
inline constexpr int kMaxExtraLines = 49;

// Surroundings grid vaSpd_TMawari: one row per item, each followed by one
// row per further specification line (columns 5 to 7 only).
namespace MawariCol {
enum : int {
    Class = 1 /* name */, MaterialCode, MaterialName1, MaterialName2, SpecCode, SpecName1, SpecName2, Unit, UnitName,
    CostItem, CostItemName, Summary, SummaryName, Blank14, Sign, Formula, Pattern, Factor,
    Multiplier /* shown as 倍数, stored in 附属個所 */, Quantity, Count /* shown as 個所, stored in 附属倍数 */, Total, Width, Height, ShownFormula, SeqNo, OldKey2,
    Count_ = OldKey2
};
inline constexpr int kMinRows = 40;
} // namespace MawariCol

// The text boxes of the body.
struct EditBoxes {
    QString manualFormula; // imTxt_KeisanSikiManual (計算式)
    QString count;         // imTxt_Kasyo (倍数)
    QString shownFormula;  // imTxt_KeisanSikiAutomatic (表示計算式)
    QString total;         // imTxt_KeisanMensekiSokei (合計数量)
    QString areaOfOne;     // imTxt_KeisanMensekiIppenKaitou (area of one, "ERR" when it fails)
    QString areaShown;     // imTxt_KeisanMensekiIppen (一か所当り: the area of one rounded, "ERR" when it fails)
};

// Every grid of one editor.
struct EditGrids {
    EditGrids();
    std::unique_ptr<platform::GridModel> list, hontai1, hontai2, hontaiZ, hontaiK, mawari;
    EditBoxes boxes;
    // Empties the edit grids and boxes (not the list).
    void clearEdit();
};

// True when a surroundings row is a specification-line row: columns 1 to 4
// and 8 to 25 all blank.
bool IsKikakuRow(const platform::GridModel& mawari, int row);
// True when every cell of the row in columns c1..c2 is blank after trimming.
bool BlankCells(const platform::GridModel& g, int row, int c1, int c2);
// The trimmed text of a cell.
QString Cell(const platform::GridModel& g, int col, int row);

} // namespace fittings::store
