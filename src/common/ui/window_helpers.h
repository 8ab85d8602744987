#pragma once
// Small window helpers of every screen: topmost windows, centring a dialog
// over its owner, the Edit menu's commands on the focused box, the colour
// dialog and loading a picture.
#include "common/window_helpers.h"

#include <QString>
#include <cstdint>

class QWidget;

namespace func {

// On keeps the window above all other windows, Off ends that; the numbers
// are the modes' codes.
enum class OnTop : std::int16_t { Off = 0, On = 1 };
// Either way the window is shown and keeps its place and size (left and top
// are not used). Returns 1 then; any other value, or a widget that is not a
// window, does nothing and returns 0.
int SetTopMost(QWidget* form, int left, int top, OnTop mode);

// Centres `form` over the window of `owner`, else over the window of the
// form's parent, else over the active window of the program (the editing
// shell or the project manager a command runs from), else over the screen.
// The position is pulled back inside the screen; a form larger than the
// screen goes to 0 on that axis. The form is not resized.
void CenterForm(QWidget* form, QWidget* owner = nullptr);

// The Edit menu's commands on a text box (QLineEdit, QTextEdit,
// QPlainTextEdit, an editable combo or spin box); other controls are left
// as they are (a screen with a grid runs its own edit commands). Read-only
// boxes are not changed. Clear deletes the selection only.
void EditCut(QWidget* control);
void EditCopy(QWidget* control);
void EditClear(QWidget* control);
void EditPaste(QWidget* control);
void EditUndo(QWidget* control);

} // namespace func

namespace MdlAPI_Color {

// The colour dialog with its 16 custom colours set to white. Returns the
// chosen colour as an RGB value (red in the low byte) or -1 when the user
// cancels. Goes through platform::Messages, so tests script it.
int ShowColorDialog(QWidget* ownerWindow, int colour);

} // namespace MdlAPI_Color

namespace GblMdlImage {

// Loads the picture at `path` (stored paths with backslashes are mapped) into a QLabel
// (its pixmap), a button (its icon) or a widget with a "pixmap" property.
// A missing file gets the critical box "<path> ファイルが存在しないため図表示
// できません。" + CR LF + "正しくインストールしてください。"; a file that is
// not a picture a box of its own. In both cases the control keeps its
// picture and the result is false.
bool LoadPictureFile(const QString& path, QWidget* control);

} // namespace GblMdlImage
