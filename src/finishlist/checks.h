#pragma once
// The checks a finish-list grid passes before it is saved: the finish codes
// (`B1L_CodeChk`), the spec continuation lines (`B1L_KikakuLineChk`) and
// the code cells' characters. Each shows its own warning box and answers
// whether the save may go on.
#include "platform/grid/gridmodel.h"

#include <QString>

namespace Edit_S1 {

// What the finish-code scan found: 1000 nothing; 0 a finish code of value
// 0; 1 a part code without finish code (all parts shown); 1111 a repeated
// finish code; 7777 a combined line without finish code; 7778 the reserved
// code "ZZZZZZZZZZ"; 8888 lines before the first finish code.
struct CodeScanResult {
    int result = 1000;
    QString part;   // part text of the message
    QString finish; // finish code of the message
    int row = 0;
};

// Scans rows 1 to the last data row. `allParts`: all parts shown;
// `comboPart` the shown part code otherwise.
CodeScanResult B1L_CodeScan(const platform::GridModel& grid, bool allParts, const QString& comboPart);
// The scan with its box (title "仕上ｺｰﾄﾞｴﾗｰ"): 255 when the codes pass, else 0.
int B1L_CodeChk(const platform::GridModel& grid, bool allParts, const QString& comboPart);

// Code cells (columns 1, 3, 5, 7, 9, 11, 13, 14, 15, 17, 18) of every data
// row with full-width letters and digits folded to half width in place;
// a cell that still holds anything else is refused with its row and column
// (box titled "仕上ｺｰﾄﾞｴﾗｰ", the cell made active). True when all pass.
bool B1L_CodeCellChk(platform::GridModel& grid);

// Marks spec continuation lines (mark "1", else empty) and refuses the 50th
// continuation line in a row ("規格行は５０行までしか入力できません"); 1
// when refused (that row scrolled to the top, its spec cell active), else 0.
// Host 3 is the take-off grid (columns 1 to 18, mark in column 33); every
// other host a finish-list grid (columns 1 to 19, mark in column 756).
int B1L_KikakuLineChk(platform::GridModel& grid, int host);

} // namespace Edit_S1
