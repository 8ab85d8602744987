#pragma once
// Three small services of the data-entry grids:
// - the floating check label: the text of the active cell cut into lines
//   of 20 bytes (export version 2) or 32 bytes, shown in a framed two-line
//   label just above the cell (the label itself: common/ui/checklabel.h);
// - the row search: the row holding a sequence number, scrolled into view;
// - the automatic-formula cells of the finish take-off: column 22 holds a
//   line's automatic-formula choice (blank, a one-digit code, or a code and
//   a formula text), column 24 the formula, filled and locked (grey) from
//   the choice or open for typing (white).
#include <QString>

namespace platform {
class GridModel;
}

namespace func {

inline constexpr int kAutoChoiceCol = 22;
inline constexpr int kFormulaCol = 24;

// Bytes per line of the check label and its width in twips, by the
// project's export version (its option V4_Opt_TRELVAN_出力バージョン).
int DispCheckBytes(int exportVersion);
int DispCheckWidthTwips(int exportVersion);
// The label's caption: the text when it fits one line, else two lines cut
// without splitting a character, joined by CR LF (the rest is not shown).
QString DispCheckCaption(const QString& text, int exportVersion);
// Offset of the cell's top-left corner from the grid's, in twips, at the
// current scroll position.
void Spd_CellPos(const platform::GridModel& grid, int col, int row, int& topTwips, int& leftTwips);

// What the automatic-formula cells need of the formula services: the
// automatic formula of a shape type and code (empty when there is none),
// and the formula with the room's dimensions filled in.
class AutoShikiServices {
public:
    virtual ~AutoShikiServices() = default;
    virtual QString Get_AutoShiki(const QString& shapeType, int code) = 0;
    virtual QString Repl_KobaiVars(const QString& formula, const QString& shapeType, int screen) = 0;
};

// Refills column 24 of every line (1 to the last data row) with a choice in
// column 22, from the choice's code. screen 0 the finish take-off, 1 its
// reference twin.
void Apply_AutoShiki(platform::GridModel& SS, int screen, const QString& shapeType, AutoShikiServices& services);
// Applies the choice of one line: a cleared choice unlocks and empties a
// formula cell filled from an automatic formula; a choice fills and locks
// it, first moving a formula the user typed there to a new line below.
void Set_AutoShikiCell(platform::GridModel& SS, int row, const QString& shapeType, int screen,
                       AutoShikiServices& services);

} // namespace func

namespace FindSeq {

// Searches the column (rows 1 to one past the last data row) for the
// sequence number `seqNo`; the first match becomes the first visible row
// (at most row count - 19) with column 1 active, and true is returned. A
// cell or target that is not a number raises platform::Error 13.
bool FindSeqRow(platform::GridModel& grid, int col, const QString& seqNo);

} // namespace FindSeq
