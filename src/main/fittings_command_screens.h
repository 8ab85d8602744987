#pragma once
// The shell's fitting commands over the open project: 建具廻り一括削除 (the
// modal dialog, the shell holding the fittings locks while it is open) and
// 建具記号一括置換 (the floating search and result windows, whose double
// click opens the line's room on the take-off screen at that line, under
// the take-off's lock checks and the room lock).
#include "shell/shell_links.h"

#include <memory>

namespace wiring {

class TakeoffScreenSource;

std::unique_ptr<shell::ScreenOpener> surroundingsDeleteOpener();
// KD建具取込: frmKD over the structural program's older data folder when no
// newer program is installed and the folder holds project files; otherwise
// the command's lock "91" is given back.
std::unique_ptr<shell::ScreenOpener> kdFittingsOpener();
// 建具Excel取込: the workbook import window, modal over the shell.
std::unique_ptr<shell::ScreenOpener> workbookFittingsOpener();
// `screens` makes the take-off screen for a type room when the shell has none.
std::unique_ptr<shell::ScreenOpener> symbolReplaceOpener(TakeoffScreenSource* screens = nullptr);

} // namespace wiring
