#pragma once
// Process-wide state shared by the grid screens and the grid helpers: the
// block size of the last copy, the zoom factor and font size, the finish
// list's display mode, the row-search target and the find-and-replace position.
#include <QString>

namespace global {

// Size of the block a screen's copy command took; 0 when nothing is copied.
inline int CopyRows = 0;
inline int CopyCols = 0;

// Zoom factor and grid font size of the zoom index in use (func::Set_ZoomRate).
inline double ZoomRate = 1.0;
inline double ZoomFontSize = 9.0;

// Display mode of the finish-list grid: 1 names, 2 codes, 4 detail items
// (two-line column header), 5 unit prices and notes; 0 while another grid
// is zoomed.
inline int B1DispMode = 0;

// Row search: the sequence number asked for, and 1 once a row was found.
inline QString JumpSeqNo;
inline int JumpFound = 0;

// Find and replace: the grid column searched and the row the next search starts at.
inline int ReplCol = 0;
inline int ReplNextRow = 0;

} // namespace global
