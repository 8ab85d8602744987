#pragma once
// Opening the finish-list file screen Data_SL in its two roles.
class QWidget;

namespace app {
struct AppState;
class OpenProject;
} // namespace app

namespace finishlist {
class TakeoffPasteTarget;
}
namespace pickers {
class PickerCalls;
}

namespace finishlist::ui {

class LibraryPrinter;

// ﾏｽﾀｰ管理 › ﾒﾝﾃﾅﾝｽ › 仕上ﾘｽﾄﾌｧｲﾙ of the project manager: the library of
// the system-default options under the login's "04" on its database
// (refused with "「 holder 」 が編集中です。" while another login holds it
// or another operation there), with the library's own connections; shown
// modally; the lock row of that database and the connections are given
// back when it closes, and also when the library cannot be opened.
// `pickers` (may be null) serve its マスタ参照 and ﾏｽﾀｰ menu, `printer` (may
// be null) its 印刷.
void OpenLibraryMaintenance(app::AppState& s, QWidget* parent, pickers::PickerCalls* pickers = nullptr,
                            LibraryPrinter* printer = nullptr);

// 仕上ﾘｽﾄﾌｧｲﾙ(&F) of the take-off screen: the project's library read-only
// beside the take-off, a double click pasting into `target`'s open room.
// "仕上リストファイルが見つかりません" when the library cannot be opened
// (nothing shown); "名称マスターが見つかりません" when the name master
// cannot, after which the library opens without part names. An open
// reference window is brought forward. The window is one of the project's
// tool windows and closes with it.
QWidget* OpenLibraryReference(app::OpenProject& project, TakeoffPasteTarget* target, QWidget* parent);

} // namespace finishlist::ui
