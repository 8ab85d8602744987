#pragma once
// Where the program's windows stand: every window opens inside the screen
// it is on, and a dialog or message box stands above the window it belongs
// to. One keeper for the whole program (installed at start), so that no
// screen has to place itself:
// - a window that is shown is moved, and where it must shrunk, so that its
//   frame (title bar included) lies inside the available area of its
//   screen; again once the window manager has given it its frame;
// - a dialog narrower than its title is widened to show it whole;
// - a dialog shown without an owner (no parent window, modal or of the
//   dialog kind) gets the window it was opened over as its owner, so that
//   the window manager keeps it above that window and never behind another
//   window of the program;
// - a dialog or message box shown while a window of the program stays on
//   top stays on top as well (it would open beneath it otherwise).
#include <QPointer>
#include <QRect>
#include <QSize>

class QApplication;
class QWidget;

namespace platform::ui {

// The window a dialog or message box opened now belongs to: the active
// modal window, else the owner of the innermost OwnerScope while it is
// shown, else the active window, else the program's top-level
// window shown last that stays on top, else the one shown last; nullptr
// when none is shown.
QWidget* ownerWindow();

// While it lives, the message boxes and dialogs opened without a modal
// window in front belong to `owner` (a command of that window runs: its
// boxes stand over it, not over another window that took the activation
// meanwhile, such as a picker that stays on top). Scopes nest.
class OwnerScope {
public:
    explicit OwnerScope(QWidget* owner);
    ~OwnerScope();
    OwnerScope(const OwnerScope&) = delete;
    OwnerScope& operator=(const OwnerScope&) = delete;

private:
    QPointer<QWidget> previous_;
};

// Whether a shown top-level window of the program other than `except`
// stays on top.
bool anyWindowOnTop(const QWidget* except = nullptr);

// Moves `window` (a top-level widget) inside the available area of its
// screen, its frame included, and shrinks it to that area where it is
// larger (never below its minimum size).
void fitInScreen(QWidget* window);

// Where a window asked to stand at client rectangle `client` stands: moved,
// and shrunk where it must, so that its frame (title bar and borders as the
// window manager adds them) lies inside the available area of the screen
// the rectangle is on.
QRect clientInScreen(const QRect& client);

// The active cell of the grid that has the keyboard focus (or whose cell
// editor has it), in global coordinates; empty when the focus is in no grid
// or that cell is out of view.
QRect focusedGridCell();
// Where a window of client size `size` opened for `anchor` (a global
// rectangle) stands: right of the anchor, else left of it, else against
// the right edge; its top at the anchor's top, all of it inside the
// available area of the anchor's screen.
QRect besideAnchor(const QRect& anchor, const QSize& size);
// Where a window of client size `size` opened from `anchor` (a global frame
// rectangle, the window that opened it) stands clear of it: below it, else
// above, else right of it, else left of it, the first place where its frame
// lies inside the available area of the anchor's screen; where none does,
// below or above it made as low as the room there (else beside it as
// narrow) while that keeps `minimum`; else the one of the four places,
// moved inside, that covers the least of the anchor.
QRect clearOfAnchor(const QRect& anchor, const QSize& size, const QSize& minimum = {});

// Installs the keeper on the application; once is enough, a second call
// does nothing.
void installWindowKeeper(QApplication& app);

} // namespace platform::ui
