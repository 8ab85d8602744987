#pragma once
// The menus an input screen shares with the editing shell: 拾い with the
// shell's input commands and ｳｨﾝﾄﾞｳ with the window arrangements. The items
// carry the shell's item names (mnu_KYOUTUU_GAIYOU, ...), so that the
// shell's menu state (MenuCtl_InputForm) reaches them in the screen's bar.
#include "shell/shell_commands.h"

class MDI_data_main;
class QMenu;
class QMenuBar;
class QWidget;

namespace shell {

// 拾い(&H): each command runs in the shell, except `self`, which brings
// `screen`'s own window forward.
QMenu* addHiroiMenu(QMenuBar& bar, MDI_data_main& shell, QWidget& screen, Cmd self);
// ｳｨﾝﾄﾞｳ(&W): 上下に並べて表示, 左右に並べて表示 and 重ねて表示.
QMenu* addWindowMenu(QMenuBar& bar, MDI_data_main& shell);

} // namespace shell
