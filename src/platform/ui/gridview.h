#pragma once
// The spreadsheet grid widget over a GridModel: headers (row 0, column 0,
// header texts of up to three lines split at CR or LF), frozen rows and
// columns with their line, cell types with their editors, locked cells in
// the lock colour, borders, block selection, keyboard and mouse use as in a
// spreadsheet, the clipboard, and the screen events as Qt signals.
//
// Scrolling is by whole rows and columns: the model's topRow()/leftCol() is
// the first scrolling row/column in view. Sizes come from the model (see
// gridunits in gridtypes.h).
//
// Keyboard: arrows, Tab/Shift+Tab and Enter/Shift+Enter move (Shift+arrows
// extend the block; Tab stays in the grid), PageUp/PageDown, Home/End and
// Ctrl+Home/End (in an open editor Home and End first move the caret, then,
// with the caret at that end already, and with Ctrl always, the cell); F2 edits, typing starts an edit that replaces the text, and
// so does typing into the editor a move opened in permanent edit mode (its
// text is selected), Escape cancels the edit; a typed character that the
// column's filter, its character set, a keyPress handler (`refused`) or the
// length limit refuses sounds the bell;
// Ctrl+C, Ctrl+X, Ctrl+V copy, cut and paste the block as TAB-separated text
// (in an editor: its selected text); Delete clears the block; Space toggles
// a check box. Every key passes keyDown first (a handler that sets key = 0
// swallows it), typed characters then keyPress and the column's key filter.
//
// Events raised only by what the user does (programmatic model changes raise
// none): cellChanged when an edit, a check box or a drop-down changed a cell
// (also a typed key whose keyPress handler chose the drop-down's item),
// cellsChanged when a paste, cut or clear changed a block; leaveCell before
// the active cell moves (a handler can refuse the move). A right-click in an
// open editor raises cellRightClicked of the edited cell, as on the cell, and
// leaves the editor open with what was typed; the editor's own menu is
// never shown.
#include "platform/grid/grideditor.h"
#include "platform/grid/gridmodel.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QPointer>
#include <functional>
#include <unordered_map>

class QLineEdit;
class QPainter;

namespace platform {

// The lines a one-line heading is drawn in: wider than `width` and with room
// for `maxLines` lines, it is broken at its spaces and before an opening
// parenthesis, as many words to a line as fit (more words than lines: the
// rest stays on the last one).
QStringList gridHeadingLines(const QString& text, const QFontMetrics& fm, int width, int maxLines);

// A key as the key events carry it. keyDown/keyUp: `key` is the Qt key
// code; keyPress: `code` is the character code (an ASCII or half-width
// katakana byte, a double-byte character's code-page code as a negative
// 16-bit number, as the key filters take it). A handler sets key (keyDown)
// or code (keyPress) to 0 to swallow the key, or code to another character.
struct GridKeyEvent {
    int key = 0;
    Qt::KeyboardModifiers modifiers;
    int code = 0;
    QString text;
    // keyPress: set with code 0 when the character is refused (rather than
    // taken over by the handler); the grid then sounds the bell.
    bool refused = false;
};

class GridView : public QAbstractItemView, public GridEditor {
    Q_OBJECT
public:
    explicit GridView(QWidget* parent = nullptr);
    ~GridView() override;

    // The model shown (not owned). A model must be set before use.
    void setGridModel(GridModel* model);
    GridModel* gridModel() const { return model_; }

    // ---- per-column input policy --------------------------------------
    // Japanese input on (name columns) or off (codes); -1 sets every column.
    // Default: on for edit and combo cells.
    void setImeEnabled(int col, bool on);
    bool isImeEnabled(int col) const;
    // Key filter of typed characters: answers 0 to accept the character
    // code, anything else to refuse it (the common key filters fit). -1 sets
    // the filter of every column without one of its own; an empty function
    // removes it.
    using KeyFilter = std::function<int(int code)>;
    void setKeyFilter(int col, KeyFilter filter);
    // Ctrl+C/X/V/Delete on the grid (default on). Screens that route them
    // through their own commands turn this off.
    void setClipboardKeysEnabled(bool on) { clipboardKeys_ = on; }
    // Drop-down cells show their arrow: only the active cell (the default),
    // or every one (forms of a few cells, where a drop-down must look like
    // one wherever the cursor stands).
    void setComboArrowsAlways(bool on) { comboArrowsAlways_ = on; viewport()->update(); }
    // Enter moves down (default) or right.
    void setEnterMovesRight(bool right) { enterRight_ = right; }

    // ---- the cell editor ------------------------------------------------
    bool isEditing() const override;
    // Opens the editor of the active cell (false when the cell takes no input).
    bool startEdit() override;
    // Opens it with its text selected, so that the first key typed replaces
    // the text (as after a move in permanent edit mode).
    bool startEditReplacing();
    // Closes the editor, committing its text unless `cancel`.
    void stopEdit(bool cancel = false) override;
    QWidget* editorWidget() const;
    // The editor's text and selection (text cells and typeable drop-downs).
    QString editorText() const;
    QString editorSelectedText() const;
    // True when the editor's whole (non-empty) text is selected.
    bool editorAllSelected() const;
    void editorCut();
    void editorCopy();
    // Inserts the clipboard text at the editor's selection, through the
    // column's filters and length limit; a text with a character the cell
    // refuses when typed is refused whole (nothing inserted, the bell).
    void editorPaste();
    void editorDeleteSelection();

    // ---- block commands -------------------------------------------------
    // Copy/cut/paste of the selected block as TAB-separated text with CR LF
    // rows; paste writes from the block's top-left cell; cut and clear leave
    // locked cells of a protected grid alone. A pasted cell text with a
    // character its cell refuses when typed is not written (the bell).
    void copyBlock();
    void cutBlock();
    void pasteBlock();
    // Whether a pasted text is taken by the cell, as typing it would be:
    // through its key filter, character set and number kind (a character
    // typing refuses refuses it whole); a pick-only drop-down takes only
    // one of its items, into which `text` is turned. For pastes a screen
    // writes itself.
    bool pasteTaken(int col, int row, QString& text);
    // The bell (and keyRefused) for a typed key or a paste the active cell refused.
    void refuseKey();
    void clearBlock();

    // ---- geometry -------------------------------------------------------
    // The cell's rectangle in viewport pixels; empty when out of view.
    QRect cellRect(int col, int row) const;
    // The width (in width units) with which column `col` fills the viewport
    // beside the other shown columns and the row headings, room kept for a
    // vertical scroll bar whether shown or not; 0 when they leave none.
    double widthFilling(int col) const;
    // The cell under a viewport point: col/row 0 for headers, -1 outside.
    void cellAt(const QPoint& p, int& col, int& row) const;
    // Mouse buttons held in the grid at the moment.
    Qt::MouseButtons pressedMouseButtons() const { return buttons_; }

    // ---- QAbstractItemView ---------------------------------------------
    QRect visualRect(const QModelIndex& index) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint& point) const override;
    // Moves the active cell, raising leaveCell; false when a handler refused.
    bool moveActiveCell(int col, int row, bool extendBlock = false);

signals:
    // A key typed into (col, row) was refused; the bell has sounded.
    void keyRefused(int col, int row);
    void cellChanged(int col, int row);
    void cellsChanged(const platform::CellRange& block);
    // Before the active cell moves from (col, row) to (newCol, newRow).
    void leaveCell(int col, int row, int newCol, int newRow, bool* cancel);
    void cellClicked(int col, int row);
    void cellDoubleClicked(int col, int row);
    void cellRightClicked(int col, int row, const QPoint& globalPos);
    void cellMousePressed(int col, int row, Qt::MouseButton button);
    void cellMouseReleased(int col, int row, Qt::MouseButton button);
    void keyDown(platform::GridKeyEvent* e);
    void keyPress(platform::GridKeyEvent* e);
    void keyUp(platform::GridKeyEvent* e);
    // A drop-down list closed; selChanged when an item was chosen.
    void comboCloseUp(int col, int row, bool selChanged);
    // A button cell was pressed or a check box toggled (checked its new state).
    void buttonClicked(int col, int row, bool checked);
    void colWidthChanged(int col1, int col2);
    void topLeftChanged(int oldLeft, int oldTop, int newLeft, int newTop);
    void editModeChanged(int col, int row, bool on, bool changeMade);
    // A block selection by mouse or Shift+keys began / ended.
    void blockSelectionStarted(const platform::CellRange& block);
    void blockSelected(const platform::CellRange& block);

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override { return 0; }
    int verticalOffset() const override { return 0; }
    bool isIndexHidden(const QModelIndex& index) const override;
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection& selection) const override;
    void updateGeometries() override;
    void commitData(QWidget* editor) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

    void paintEvent(QPaintEvent* e) override;
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;

private:
    friend class GridDelegate;
    struct Span {
        int index;
        int pos;
        int size;
    };
    std::vector<Span> visibleCols(int width) const;
    std::vector<Span> visibleRows(int height) const;
    int colPx(int col) const;
    int rowPx(int row) const;
    int lastPageTop() const;
    int lastPageLeft() const;
    void syncFromModel();
    void onActiveCellMoved(int col, int row);
    void onTopLeftMoved(int left, int top);
    void navigate(int key, Qt::KeyboardModifiers mods);
    void ensureVisible(int col, int row);
    bool cellTakesInput(int col, int row) const;
    bool startEditWith(const QString& typed, QEvent* forward = nullptr);
    void afterMove();
    void applyImePolicy();
    int charCode(QChar c) const;
    // Typed text through keyPress, the key filter, the character set and
    // the case conversion of the cell.
    // `refusedAny`, when given, tells whether a character was refused.
    QString filterTyped(int col, int row, const QString& text, bool raiseKeyPress, bool* refusedAny = nullptr);
    QString fitLength(int col, int row, const QString& current, const QString& insert) const;
    // False when the length limit cut the text.
    bool insertIntoEditor(const QString& text);
    void toggleCheck(int col, int row);
    void onComboClosed(QWidget* editor, bool chosen);
    // Editor events, called by the delegate's filter; true when handled.
    bool editorEvent(QWidget* editor, QEvent* e);
    // A printable character typed into the open editor (or the text box of
    // an open list): through the column's filters and the screen's key
    // handling, then into the editor; true when it was dealt with.
    bool editorTyped(QWidget* editor, const QString& text);
    struct FontInfo {
        QFont font;
        int half = 6, full = 12, ascent = 10, height = 12;
        bool fixed = true;
    };
    const FontInfo& fontInfo(const CellStyle& s) const;
    const QFont& fontFor(const CellStyle& s) const { return fontInfo(s).font; }
    // Draws one line of text in the rectangle, clipped only when it overflows.
    void drawLine(QPainter& p, const FontInfo& fi, const QRect& r, Qt::Alignment al, const QString& text) const;

    GridModel* model_ = nullptr;
    std::unordered_map<int, bool> ime_;
    std::unordered_map<int, KeyFilter> filters_;
    KeyFilter defaultFilter_;
    bool clipboardKeys_ = true;
    bool comboArrowsAlways_ = false;
    bool enterRight_ = false;
    Qt::MouseButtons buttons_;
    int anchorCol_ = 1, anchorRow_ = 1; // block anchor (the active cell)
    int endCol_ = 1, endRow_ = 1;       // moving end of the block
    bool selecting_ = false, blockStarted_ = false;
    // A press on a drop-down cell's arrow opens its list when the button
    // goes up: a list opened on the press would take the release and close.
    bool listOnRelease_ = false;
    int resizeCol_ = -1, resizeStartX_ = 0;
    double resizeStartWidth_ = 0;
    QPointer<QWidget> editor_;
    QString editStartText_;
    int editCol_ = 0, editRow_ = 0;
    bool editChanged_ = false;
    bool forwarding_ = false;
    int lastLeft_ = 1, lastTop_ = 1;
    mutable std::unordered_map<const CellStyle*, FontInfo> fonts_;
};

} // namespace platform
