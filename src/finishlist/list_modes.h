#pragma once
// The two list modes of a finish-list grid that act on the whole shown
// part: 仕上ｺｰﾄﾞ振替 (the finishes beside which the user typed a new code in
// column 748 are merged into the finish of that code, in the list and in
// every take-off line that uses them) and 出力順変更 (the output-order
// numbers typed in column 749, or numbered 100, 200, … in the current
// output order or in finish-code order, go into `出力順ＮＯ`).
//
// The grid side (begin, end) works on the engine's grid; the writes run on
// the connection given, inside the transaction that RunUnderListLock holds
// under the table lock of the one save.
#include "finishlist/engine.h"

#include <functional>

namespace finishlist {

// Begins ListMode::Transfer or ListMode::OutputOrder on the grid: false with
// "この部位には仕上ﾘｽﾄが１件もありません" when the grid has no line. Only
// the column of the mode takes input; the transfer column is cleared.
bool B1L_ModeBegin(Engine& e, ListMode mode);
// Ends the list mode: the locks of the mode are lifted and the layout of
// the display mode is laid out again.
void B1L_ModeEnd(Engine& e);

// The update behind 実行 in two steps. The check reads every typed value
// of the mode and refuses the first bad one with its row (a box, nothing
// written): false when refused. The write runs on `c` inside the caller's
// transaction; the transfer fills e.changed with the source finishes.
bool B1L_ModeCheck(Engine& e);
void B1L_ModeWrite(Engine& e, platform::db::Connection& c, bool typeCoexist);
// The typed output-order numbers onto the first line of each finish.
void B1L_OutOrderWrite(Engine& e, platform::db::Connection& c);
// Saves the grid, then numbers the finishes of the shown part 100, 200, …:
// order 1 in their present output order (unnumbered first, ties by finish
// code), order 0 in finish-code order. The host reloads the list.
bool B1L_OutOrderRenum(Engine& e, platform::db::Connection& c, int order);

// Runs `body` in one transaction under the table lock of `O_仕上ﾘｽﾄB1`:
// committed when it answers true, rolled back when it answers false or
// throws (the failure is shown as the save shows it). True when committed.
bool RunUnderListLock(Engine& e, platform::db::Connection& c, const std::function<bool()>& body);

} // namespace finishlist
