#pragma once
// The screen settings of the fittings editor's grids (Data_C1S2_Sub's
// data, one function for the normal and the type editor, the layout as a
// parameter): which columns of the surroundings grid (normal layout) or
// of the list / batch grid (batch layout) are shown and how wide they are,
// and the cell and button colours, as the settings file keeps them
// (建具廻り表示項目 / 建具廻り表示幅, 建具一括表示項目 / 建具一括表示幅,
// 建具色セル, 建具色ボタン and their タイプ twins). A key that is missing or
// holds no valid value reads as its preset.
#include "fittings/editor/editor.h"

#include <QColor>
#include <QStringList>
#include <array>
#include <vector>

namespace fittings::editor {

// IsDspSetCol: 0 for the columns never offered (14, 15, 17, 18, 23, 24 and
// 27), 1 for the others.
int IsDspSetCol(int col);

// Colours as the settings file keeps them (red + 256 green + 65536 blue).
int ColourValue(const QColor& c);
QColor ColourOf(int value);
// The standard cell colours (1 name cells, 2 unit names, 3 input cells,
// 4 locked cells) and button colours (1 to 3), index from 0.
int StdCellColour(int i);
int StdButtonColour(int i);

struct ScreenSettings {
    Layout layout = Layout::Normal;
    int columns = 0;                    // 27 (surroundings) or 25 (list)
    std::vector<int> offered;           // the columns the dialog lists, in order
    QStringList captions;               // caption of column n at n - 1
    std::array<bool, 28> shown{};       // by column (1..columns)
    std::array<QString, 28> widths{};   // by column, as the dialog shows them
    std::array<int, 4> cellColours{};
    std::array<int, 3> buttonColours{};
    QString showSection, widthSection;  // with the kind's prefix
};

// The settings of the grid of `layout` as stored (missing keys: presets;
// surroundings name entry, list preset 1; the standard colours).
ScreenSettings Load_ScreenSettings(const store::Kind& kind, Layout layout);
// The flags and widths of preset 1 to 4 shown (全選択, 全解除, 名称表示, コード表示).
void ShowPreset(ScreenSettings& s, int preset);
// An entry ticked or unticked: a column with a width shown takes its
// preset-1 width.
void Toggle(ScreenSettings& s, int col, bool shown);
// 設定: the flags of columns 1 to 26 (25: 1 to 25; the columns never offered
// "0"), the widths of the offered columns and the colours written; false
// at the first write that fails (its message shown; the keys before it stay).
bool Write_ScreenSettings(const store::Kind& kind, const ScreenSettings& s);
// The colours of the settings applied to the editor's grids: name cells
// (key 1), the surroundings' unit names (key 2), locked cells (key 4).
void ApplyColours(const store::Kind& kind, store::EditGrids& grids);

} // namespace fittings::editor
