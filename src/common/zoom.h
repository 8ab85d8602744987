#pragma once
// Zoom of the grids (50 % to 200 %), column widths per screen and display
// mode, whole-grid column widths and the room list's stored window size.
// What acts on windows (the zoom menu, the room list's size, combo box
// drop-downs) is in common/ui/zoom.h.
//
// Grid sizes are in the grid's units (column widths in character widths,
// row heights in points): row-header width 5.5, row height 10.22, header
// row 10.22 (27.4 in the finish list's detail-item mode 4), font 9 points,
// each times the zoom factor.
//
// Settings: the zoom index is the key ZOOM of section "ズーム" of
// TEVQZ8.ini (func::Get_IniZoom / Put_IniZoom); column widths are keys
// C001.. of TevQzApp.ini, one section per screen and display mode; the room
// list's size is FormHeight / FormWidth (twips) of "仕上部屋一覧画面サイズ".
#include <QString>
#include <QStringList>

namespace platform {
class GridModel;
}

namespace func {

inline constexpr double kRowHeaderWidth = 5.5;
inline constexpr double kRowHeight = 10.22;
inline constexpr double kDetailHeaderHeight = 27.4;
inline constexpr double kBatchRowHeaderWidth = 4.0;
inline constexpr double kGridFontSize = 9.0;

// The zoom in use by a window's grids: factor and font size. Kept by the
// window (the shell keeps its open project's) that applies it.
struct ZoomFactor {
    double rate = 1.0;
    double fontSize = kGridFontSize;
};

// Sets `zoom` to the factor and font size of index 0..6; any other index
// changes nothing.
void Set_ZoomRate(int zoomIndex, ZoomFactor& zoom);
// Scales the grid by zoom.rate (a flag is on when it is 1): header
// sizes, every column width (scaleCols), every row height (scaleRows) and
// the font of all cells. The header row is Tall in the finish list's
// detail-item mode, Plain in the other grids.
enum class HeaderRow { Plain, Tall };
void Spd_ApplyZoom(platform::GridModel& grid, const ZoomFactor& zoom, int scaleRows, int scaleCols,
                   HeaderRow header = HeaderRow::Plain);
// Undoes Spd_ApplyZoom at the factor `zoom`: header sizes and row heights
// back at 100 %, column widths divided by the factor; the font stays.
void Spd_ResetZoom(platform::GridModel& grid, const ZoomFactor& zoom, HeaderRow header = HeaderRow::Plain);
// Every column width (1..last) from the factor it carries to `toRate`, so
// that widths kept at 100 % are shown at the zoom and nothing is scaled
// twice; a factor that is not above 0 changes nothing.
void Spd_RescaleColWidths(platform::GridModel& grid, double fromRate, double toRate);
// The bulk fittings grid back at 100 % (layout 1: row-header width 4.0).
void Spd_ResetZoomBatch(platform::GridModel& grid, int layout, HeaderRow header = HeaderRow::Plain);

// The TevQzApp.ini section of a screen code ("D9" finish take-off, "B1"
// finish list, others the cost-item summary editor), display mode and room
// kind (2: miscellaneous work, floor code ZZ); "" when the mode has none.
QString DispColWidthSection(const QString& screenCode, int mode, int roomKind);
// The key of a column: "C" and three digits.
QString ColWidthKey(int col);
// Widths of the visible columns (finish list: columns 1..24) of the mode's
// section; a grid zoomed by `zoomRate` stores its widths at 100 %.
void Save_DispColWidth(const QString& screenCode, int mode, platform::GridModel& grid, int roomKind, double zoomRate = 1.0);
// Sets each visible column to its stored width (missing or not a number: 0).
void Load_DispColWidth(const QString& screenCode, int mode, platform::GridModel& grid, int roomKind);
// Writes the built-in default widths of the visible columns and loads
// them. Codes other than "D9" use the finish list's defaults and sections.
// editionCode 7 has widths of its own in some columns.
void Reset_DispColWidth(const QString& screenCode, int mode, platform::GridModel& grid, int roomKind,
                        int editionCode);
// The built-in default width of a column ("D9" or the finish list).
double DefaultColWidth(const QString& screenCode, int mode, int col, int roomKind, int editionCode);

// Every column's width (hidden or not) under the section.
void Save_SpdColWidth(const platform::GridModel& grid, const QString& section);
// Stored texts for columns 0..column count ("" where none).
void Load_SpdColWidth(const platform::GridModel& grid, const QString& section, QStringList& widths);

// The room list's ("S4") stored window size in twips: height (default
// 6780) and width (default 9780 for the Wide layout, else 9470).
struct FormSizeTwips {
    double height = 0;
    double width = 0;
};
enum class FormWidth { Normal = 0, Wide = 1 };
FormSizeTwips Read_FormSizeS4(FormWidth wide);
// Stores the height and, unless heightOnly, the width.
void Write_FormSizeS4(const FormSizeTwips& size, bool heightOnly);

} // namespace func
