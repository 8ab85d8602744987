#pragma once
// Whole-grid undo and redo through snapshot files. After each change a
// screen saves its whole grid (contents and formatting) to a file of the
// next generation; undo and redo load an older or newer generation back.
//
// Screen indexes 1 to 5 name the sets of files (several screens may share
// one): 1 "B1L" finish list and its hosts, 2 "D9H" finish take-off,
// 3 "C1H" fittings take-off, 4 "KSum" cost-item summary editor,
// 5 "C1H_TYPE" type fittings take-off. Files live in <data root>/TEV8/QZ/TEMP2
// as <tag>_<generation, two digits>.Tmp; generations 1 to 11 are kept.
//
// Order of use by a screen: after loading its data Del_UndoFiles(0, index)
// and Save_Undo(grid, index, false); after each change Save_Undo(grid,
// index, true); the Undo and Redo commands Do_UndoRedo; opening the Edit
// menu Set_UndoMenu (common/ui/grid_undo.h).
#include <QString>
#include <array>

namespace platform {
class GridModel;
}

namespace mdlUndoRedo {

inline constexpr int kScreens = 5;
inline constexpr int kGenerations = 11;

// The generation the grid of each screen index shows (index 1..5; 0 unused), 0 to 11.
inline std::array<int, kScreens + 1> UndoGen{};
// Index 4 only: the editor's count of data rows per generation (1..11),
// moved down with the files when the generations rotate.
inline std::array<int, kGenerations + 1> KSumGenValue{};

// The tag of a screen index; "" outside 1..5 (every operation then does nothing).
QString Get_UndoTag(int screen);
// <TEMP2>/<tag>_<gg>.Tmp
QString Get_UndoFileName(int screen, int generation);
// The snapshot folder.
QString UndoFolder();

// Takes a snapshot for the screen index. discardNewer drops the snapshots
// newer than the one written (the redo chain). A failure to create the
// folder or write the file raises platform::Error to the calling screen.
void Save_Undo(platform::GridModel& grid, int screen, bool discardNewer);
// Undo or Redo one snapshot. Messages (information boxes):
// "これ以上元に戻りません。", "やり直しできません。", "元に戻りません。".
enum class UndoStep { Undo, Redo };
void Do_UndoRedo(platform::GridModel& grid, int screen, UndoStep direction);
// firstGeneration <= 0: every snapshot of the index, counter set to 0;
// otherwise the generations from firstGeneration to 11, counter kept.
// Failures are ignored.
void Del_UndoFiles(int firstGeneration, int screen);
// What the Edit menu offers for the screen index: undo while the counter is
// 2 or more, redo while a snapshot of counter + 1 exists; neither outside
// 1..5. (Set_UndoMenu in common/ui/grid_undo.h applies them to a form.)
bool CanUndo(int screen);
bool CanRedo(int screen);
// Advances the counter; at 11 the oldest file is dropped and the others
// renamed one generation down. Failures are ignored.
void Next_UndoGen(int screen);

} // namespace mdlUndoRedo
