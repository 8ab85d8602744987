/*
 * Draws a spreadsheet-like grid and turns keys, mouse and input-method text into changes of a
 * GridModel, which holds the cells, the active cell, the selected block and the scroll position.
 * The view changes the model, and the model's signals come back to move scroll bars, open editor
 * and paint. Columns and rows count from 1 with 0 for the headers, while Qt's indexes count from
 * 0. One editor at most is tracked; its events pass through the delegate to the view, so typed
 * characters meet the same filters with or without an open editor. A move commits and closes the
 * editor before the active cell changes.
 */
#include "platform/ui/gridview.h"

#include "platform/cp932.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <climits>
#include <cmath>
#include <algorithm>
#include <utility>

namespace platform {

using namespace gridunits;

namespace {

// Pixels on either side of a column header's edge that take hold of it for a width drag; the mouse
// press and the cursor shown on hover both use it.
constexpr int kResizeGrip = 3;

// Splits a heading at its own line breaks and keeps the first three lines. CR LF is replaced
// before a lone CR, otherwise one break would count as two: "a\r\nb\rc\nd" gives a, b and c. An
// empty heading gives one empty line.
QStringList headerLines(const QString& t)
{
    QString s = t;
    s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return s.split(QLatin1Char('\n')).mid(0, 3);
}

// The kinds that open an editor. Check boxes and buttons act on a click or the space bar instead,
// so cellTakesInput and createEditor both turn them away.
bool isTextKind(CellKind k)
{
    return k == CellKind::Edit || k == CellKind::Number || k == CellKind::Currency || k == CellKind::ComboBox;
}

// A key that types a character into a cell: printable text without Ctrl.
bool typesCharacter(const QKeyEvent& ke)
{
    const QString text = ke.text();
    return !(ke.modifiers() & Qt::ControlModifier) && !text.isEmpty() && text.at(0).unicode() >= 0x20
           && text.at(0).unicode() != 0x7F;
}

// Typing on a pick-only list picks the first item that begins with the text.
// False when no item begins with the text.
bool pickStartingWith(QComboBox& cb, const QString& text)
{
    // Without Qt::MatchCaseSensitive the comparison ignores case. The current item stays as it was
    // when nothing matches, and the caller then refuses the key.
    const int i = int(cb.findText(text, Qt::MatchStartsWith));
    if (i >= 0)
        cb.setCurrentIndex(i);
    return i >= 0;
}

// A drop-down editor that reports when its list closes.
class GridComboBox : public QComboBox {
public:
    // Set by the delegate. The flag tells whether the current item differs from the one the list
    // opened on, so choosing the same item again counts as no choice.
    std::function<void(bool chosen)> onClosed;
    int openedAt = -1;
    void showPopup() override
    {
        openedAt = currentIndex();
        // The list is as wide as its longest item, not only as the cell.
        if (QAbstractItemView* v = view()) {
            // Room beside the text: both frame edges, the list's scroll bar and a few pixels. The
            // popup is still at least as wide as the cell.
            const int frame = 2 * v->frameWidth() + v->verticalScrollBar()->sizeHint().width() + 8;
            v->setMinimumWidth(std::max(width(), v->sizeHintForColumn(0) + frame));
        }
        QComboBox::showPopup();
    }
    // A choice made in the list (a click or Enter) becomes the current item
    // only after the list has hidden, so the close is reported once the
    // event that hid it is done; a combo deleted meanwhile reports nothing.
    void hidePopup() override
    {
        QComboBox::hidePopup();
        // With this object as context, the queued call is dropped when the combo is destroyed
        // before it runs.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (onClosed)
                    onClosed(currentIndex() != openedAt);
            },
            Qt::QueuedConnection);
    }
};

// The arrow a drop-down cell shows at its right edge (cell rectangle in
// the viewport): where it is painted and where a click opens the list.
QRect gridComboArrowRect(const QRect& cell)
{
    // The arrow is at most 14 pixels wide and stops one pixel short of the cell's right edge,
    // where the grid line runs. A cell at 0,0 of 100 by 20 pixels gets x 85 to 98 and y 1 to 18.
    // paintEvent and mousePressEvent must share this rectangle, or clicks would miss the arrow
    // that is drawn.
    const int w = std::min(14, cell.height());
    return QRect(cell.right() - w, cell.top() + 1, w, cell.height() - 2);
}

// The keys that open a drop-down cell's list: F4 alone, Alt+Down, Alt+F4.
bool isListKey(int key, Qt::KeyboardModifiers m)
{
    // The keypad flag says where the key sits, not what was held down. Left in, it would make the
    // comparison with NoModifier fail.
    m &= ~Qt::KeypadModifier;
    if (key == Qt::Key_F4 && m == Qt::NoModifier)
        return true;
    // Only the Alt bit is tested here, so Alt+Shift+Down opens the list too, while F4 without Alt
    // must come with no modifier at all.
    return (key == Qt::Key_Down || key == Qt::Key_F4) && (m & Qt::AltModifier);
}

} // namespace

// Breaks a heading that is too wide into at most maxLines lines. It is cut at half-width and
// full-width blanks and before an opening bracket, then the words are joined again as far as the
// width allows. "Part code(old)" gives the words Part, code and (old); if no two fit side by side
// and two lines are allowed, the result is "Part" and "code (old)". A single word wider than the
// cell is returned whole, so the painter still has to clip.
QStringList gridHeadingLines(const QString& text, const QFontMetrics& fm, int width, int maxLines)
{
    if (maxLines < 2 || fm.horizontalAdvance(text) <= width)
        return {text};
    QStringList words;
    QString word;
    for (const QChar c : text) {
        if (c == QLatin1Char(' ') || c == QChar(0x3000)) {
            if (!word.isEmpty())
                words << word;
            word.clear();
        } else if ((c == QLatin1Char('(') || c == QChar(0xFF08)) && !word.isEmpty()) {
            // The bracket begins the next word, so the bracketed part stays in one piece. At the
            // very start of a word there is nothing to cut off, and the bracket is added like any
            // other character.
            words << word;
            word = c;
        } else {
            word += c;
        }
    }
    if (!word.isEmpty())
        words << word;
    if (words.size() < 2)
        return {text};
    QStringList lines;
    for (const QString& w : words) {
        // Greedy filling: a word joins the last line while the two and a half-width blank still
        // fit. Full-width blanks of the original text therefore come back as half-width ones.
        if (!lines.isEmpty() && fm.horizontalAdvance(lines.last() + QLatin1Char(' ') + w) <= width)
            lines.last() += QLatin1Char(' ') + w;
        else
            lines << w;
    }
    // More lines than the cell holds: the rest stays on the last one.
    while (lines.size() > maxLines) {
        // Lines are merged from the end, which keeps the words in order. The loop ends because
        // maxLines is at least 2 here and each round removes one line.
        const QString last = lines.takeLast();
        lines.last() += QLatin1Char(' ') + last;
    }
    return lines;
}

// ---------------------------------------------------------------------------
// Editors of the cell types. The view keeps the rules (filters, events); the
// delegate makes and fills the widgets.

namespace {

// The property of a list editor holding the item it opened on.
constexpr const char* kShownIndex = "tevShownIndex";
// The property of a text editor opened with its text selected, until the
// first key is typed into it.
constexpr const char* kReplacing = "tevReplacing";

// A blank that pads a name in a list item: half-width or full-width (the
// part lists pad their names to a fixed width with full-width blanks).
bool gridComboBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QChar(0x3000);
}

// The item a cell's text stands for: the item itself or, for a list whose
// items carry a code after the name, the item the name begins (the name
// followed by blanks), so a cell showing only the name opens on its item.
int comboItemOf(const QStringList& items, const QString& text)
{
    // An exact match goes first, so an item that is just the name wins over an earlier item that
    // begins with it.
    const int exact = int(items.indexOf(text));
    if (exact >= 0)
        return exact;
    QString name = text;
    while (!name.isEmpty() && gridComboBlank(name.back()))
        name.chop(1);
    // A text of blanks stands for no item; without this test the empty name would match an item
    // that starts with a blank.
    if (name.isEmpty())
        return -1;
    for (int i = 0; i < items.size(); ++i) {
        const QString& item = items.at(i);
        // The character after the name has to be a blank: "Bolt" finds "Bolt  123" but not "Bolts
        // 9". The size test comes first because it keeps at() inside the item. Where several items
        // qualify, the first is taken.
        if (item.size() > name.size() && item.startsWith(name) && gridComboBlank(item.at(name.size())))
            return i;
    }
    return -1;
}

} // namespace

// Creates and fills the editor widgets, writes their content back to the model and sends their
// events to the view. It keeps no state of the edit itself: the view knows which cell is open, and
// two dynamic properties on the widgets hold the rest.
class GridDelegate : public QStyledItemDelegate {
public:
    explicit GridDelegate(GridView* view) : QStyledItemDelegate(view), view_(view) {}

    // Returns null for kinds without a text editor, which makes the item view's edit() fail and
    // startEdit report false.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        GridModel* m = view_->gridModel();
        const int col = index.column() + 1, row = index.row() + 1;
        const CellStyle& s = m->style(col, row);
        const CellType& t = s.cellType();
        QWidget* w = nullptr;
        if (t.kind == CellKind::ComboBox) {
            auto* cb = new GridComboBox;
            cb->setParent(parent);
            cb->setEditable(t.editable);
            // Characters typed into the list's text box take the grid's
            // filters and the screen's key handling like any cell.
            if (cb->lineEdit())
                cb->lineEdit()->installEventFilter(const_cast<GridDelegate*>(this));
            cb->addItems(t.items);
            cb->setMaxVisibleItems(std::max(1, t.maxDrop));
            QPointer<GridComboBox> guard(cb);
            cb->onClosed = [this, guard](bool chosen) {
                if (guard)
                    view_->onComboClosed(guard, chosen);
            };
            w = cb;
        } else if (isTextKind(t.kind)) {
            auto* le = new QLineEdit(parent);
            le->setFrame(false);
            le->setAlignment(s.horizontal() | Qt::AlignVCenter);
            w = le;
        } else {
            return nullptr;
        }
        w->setFont(view_->fontFor(s));
        w->setAutoFillBackground(true);
        // Input methods are for text and list cells in columns that allow them. Number and
        // currency cells stay without, whatever the column says. applyImePolicy follows the same
        // rule for the view when no editor is open.
        const bool ime = view_->isImeEnabled(col) && (t.kind == CellKind::Edit || t.kind == CellKind::ComboBox);
        w->setAttribute(Qt::WA_InputMethodEnabled, ime);
        w->setInputMethodHints(ime ? Qt::ImhNone : (Qt::ImhLatinOnly | Qt::ImhNoPredictiveText));
        return w;
    }

    // Runs when the editor opens and again when its cell changes in the model while it is open, so
    // it must not lose the state of the edit.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        GridModel* m = view_->gridModel();
        const int col = index.column() + 1, row = index.row() + 1;
        const CellType& t = m->cellType(col, row);
        QString text = m->text(col, row);
        if (t.kind == CellKind::Number || t.kind == CellKind::Currency) {
            // Edited without separators or symbol.
            const Value v = m->value(col, row);
            if (v.isNumeric())
                text = t.kind == CellKind::Currency ? v.toCurrency().toString() : Value::doubleText(v.toDouble());
        }
        if (auto* cb = qobject_cast<QComboBox*>(editor)) {
            const int i = comboItemOf(t.items, text);
            // The item is set before the edit text, because on an editable list choosing an item
            // also overwrites the text box. An index of -1 leaves a pick-only list with nothing
            // chosen. The index is remembered so that setModelData can tell whether the user
            // picked something else.
            cb->setCurrentIndex(i);
            cb->setProperty(kShownIndex, i);
            if (cb->isEditable())
                cb->setEditText(text);
        } else if (auto* le = qobject_cast<QLineEdit*>(editor)) {
            // A cell the screen fills while its editor waits for the first
            // key (an automatic code after a move) is still replaced by it.
            const bool replacing = le->property(kReplacing).toBool();
            // setText drops the selection but emits no textEdited, so the handler set in
            // startEditReplacing does not take the mark away. Selecting the new text again lets
            // the next key replace it.
            le->setText(text);
            if (replacing) {
                le->selectAll();
                le->setProperty(kReplacing, true);
            }
        }
    }

    // Writes the editor's content to the cell. Number and currency cells store a value held within
    // the cell's limits; other cells store the text.
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override
    {
        GridModel* m = view_->gridModel();
        const int col = index.column() + 1, row = index.row() + 1;
        const CellType& t = m->cellType(col, row);
        QString text;
        if (auto* cb = qobject_cast<QComboBox*>(editor)) {
            // A list the user left on the item the cell showed writes nothing:
            // the cell may hold a shorter form of that item (a name whose code
            // the screen moved to a column of its own).
            if (!cb->isEditable() && cb->currentIndex() == cb->property(kShownIndex).toInt())
                return;
            text = cb->isEditable() ? cb->currentText() : (cb->currentIndex() >= 0 ? cb->currentText() : QString());
        }
        else if (auto* le = qobject_cast<QLineEdit*>(editor))
            text = le->text();
        // The text passes through code page 932 before it is stored, whichever kind of editor it
        // came from.
        text = cp932::roundTrip(text);
        if (t.kind == CellKind::Number || t.kind == CellKind::Currency) {
            QString n = text.trimmed();
            // Typed separators are dropped before parsing: "1,250" becomes 1250. Text that is no
            // number, such as "-" alone, empties the cell instead of storing zero.
            n.remove(QLatin1Char(','));
            bool ok = false;
            double d = n.toDouble(&ok);
            if (!ok || n.isEmpty()) {
                m->setText(col, row, QString());
                return;
            }
            // A value outside the limits is moved to the nearer one and not refused: with a
            // maximum of 999, an entry of 1500 is stored as 999.
            d = std::clamp(d, t.minValue, t.maxValue);
            if (t.kind == CellKind::Currency)
                m->setValue(col, row, Value(Currency::fromDouble(d)));
            else
                m->setValue(col, row, Value(d));
            return;
        }
        m->setText(col, row, text);
    }

    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        // One pixel free on each side keeps the cell's edge visible around the editor.
        editor->setGeometry(option.rect.adjusted(1, 1, -1, -1));
    }

    // Receives events from two kinds of object: the editor itself and the text box inside an
    // editable list. Returning true stops the event there.
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // The parent is tested with dynamic_cast because GridComboBox has no Q_OBJECT of its own,
        // so qobject_cast could not tell it from a plain QComboBox. A plain QLineEdit editor has
        // the viewport as parent and falls through to the general case below.
        if (auto* le = qobject_cast<QLineEdit*>(o); le && dynamic_cast<GridComboBox*>(le->parentWidget())) {
            // The context menu of the list's text box is the cell's, as on
            // the list itself.
            if (e->type() == QEvent::ContextMenu)
                return view_->editorEvent(le->parentWidget(), e);
            // Only the printable characters: the other keys reach the list
            // itself and are dealt with there.
            if (e->type() != QEvent::KeyPress)
                return false;
            auto* ke = static_cast<QKeyEvent*>(e);
            return typesCharacter(*ke) && view_->editorTyped(le->parentWidget(), ke->text());
        }
        auto* w = qobject_cast<QWidget*>(o);
        // The view goes first. The base filter has its own handling of Tab, Enter and Escape,
        // which would close the editor without the grid's move.
        if (w && view_->editorEvent(w, e))
            return true;
        return QStyledItemDelegate::eventFilter(o, e);
    }

private:
    GridView* view_;
};

// ---------------------------------------------------------------------------

GridView::GridView(QWidget* parent) : QAbstractItemView(parent)
{
    setItemDelegate(new GridDelegate(this));
    setEditTriggers(NoEditTriggers); // the view opens editors itself
    setSelectionMode(NoSelection);   // the block lives in the model
    setHorizontalScrollMode(ScrollPerItem);
    setVerticalScrollMode(ScrollPerItem);
    setAttribute(Qt::WA_InputMethodEnabled, true);
    // Moves without a pressed button are needed for the width-drag cursor over the header.
    viewport()->setMouseTracking(true);
    // Qt no longer clears the viewport before painting, so paintEvent has to cover the whole
    // exposed rectangle itself.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setFont(QFont(defaultGridFontFamily(), int(kDefaultFontSize)));
    // The scroll bar and the model follow each other. The comparison stops the round trip: a bar
    // set from the model's top row finds nothing left to do. Values are row numbers, not pixels.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int v) {
        if (model_ && v != model_->topRow())
            model_->setTopRow(v);
    });
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this](int v) {
        if (model_ && v != model_->leftCol())
            model_->setLeftCol(v);
    });
}

GridView::~GridView() = default;

// Attaches the view to a model, or detaches it with null. The item view's setModel has to run
// before its dataChanged connection can be replaced, and syncFromModel comes last, when the new
// connections stand.
void GridView::setGridModel(GridModel* model)
{
    if (model_)
        disconnect(model_, nullptr, this, nullptr);
    model_ = model;
    setModel(model);
    if (!model)
        return;
    // A block of changed cells repaints the visible part of the block, found
    // from the visible rows and columns once; the item view's own handling
    // would ask for the rectangle of every cell in the block.
    if (!disconnect(model, SIGNAL(dataChanged(QModelIndex, QModelIndex, QList<int>)), this,
                    SLOT(dataChanged(QModelIndex, QModelIndex, QList<int>))))
        disconnect(model, &QAbstractItemModel::dataChanged, this, &GridView::dataChanged);
    connect(model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles) {
                // A single cell, or an invalid index, takes the item view's normal path, which
                // refreshes an open editor on it and repaints one rectangle.
                if (!model_ || topLeft == bottomRight || !topLeft.isValid() || !bottomRight.isValid()) {
                    QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
                    return;
                }
                const int c1 = topLeft.column() + 1, c2 = bottomRight.column() + 1;
                const int r1 = topLeft.row() + 1, r2 = bottomRight.row() + 1;
                // An open editor inside the block takes the cell's new text.
                if (editor_ && editCol_ >= c1 && editCol_ <= c2 && editRow_ >= r1 && editRow_ <= r2) {
                    const QModelIndex idx = model_->cellIndex(editCol_, editRow_);
                    QAbstractItemView::dataChanged(idx, idx, roles);
                }
                // This stands after the editor's update on purpose: a hidden grid needs no
                // repaint, but its open editor must still take the new text.
                if (!isVisible())
                    return;
                // Finds the pixels from the first to the last visible span whose index lies in the
                // range, and returns false when there is none. With columns 1 and 2 frozen and
                // column 10 leftmost, a change of columns 1 to 12 covers everything from column 1
                // to column 12. The header, index 0, is left out.
                const auto extent = [](const std::vector<Span>& spans, int first, int last, int& from, int& to) {
                    from = INT_MAX;
                    to = INT_MIN;
                    for (const Span& s : spans)
                        if (s.index >= 1 && s.index >= first && s.index <= last) {
                            from = std::min(from, s.pos);
                            to = std::max(to, s.pos + s.size);
                        }
                    return from < to;
                };
                int x1 = 0, x2 = 0, y1 = 0, y2 = 0;
                if (extent(visibleCols(viewport()->width()), c1, c2, x1, x2)
                    && extent(visibleRows(viewport()->height()), r1, r2, y1, y2))
                    viewport()->update(QRect(x1, y1, x2 - x1, y2 - y1));
            });
    connect(model, &GridModel::activeCellMoved, this, &GridView::onActiveCellMoved);
    connect(model, &GridModel::topLeftMoved, this, &GridView::onTopLeftMoved);
    connect(model, &GridModel::selectionMoved, viewport(), qOverload<>(&QWidget::update));
    // The font cache is keyed by the address of a style. A style changed in place would keep its
    // old metrics if the cache were not emptied here.
    connect(model, &GridModel::layoutSettingsChanged, this, [this] {
        fonts_.clear();
        updateGeometries();
        updateEditorGeometries();
        viewport()->update();
    });
    // Painting stops while the model has redraw switched off, as clearBlock does around its loop,
    // and one full repaint makes up for it afterwards.
    connect(model, &GridModel::redrawChanged, this, [this](bool on) {
        viewport()->setUpdatesEnabled(on);
        if (on)
            viewport()->update();
    });
    connect(model, &QAbstractItemModel::modelReset, this, [this] { syncFromModel(); });
    syncFromModel();
}

// Takes scroll position, active cell and block corners over from the model after it is attached or
// reset. It needs a model. lastLeft_ and lastTop_ are set so that the next topLeftChanged reports
// correct old values.
void GridView::syncFromModel()
{
    fonts_.clear();
    lastLeft_ = model_->leftCol();
    lastTop_ = model_->topRow();
    anchorCol_ = endCol_ = model_->activeCol();
    anchorRow_ = endRow_ = model_->activeRow();
    updateGeometries();
    onActiveCellMoved(model_->activeCol(), model_->activeRow());
    viewport()->update();
}

// ---- sizes and layout ------------------------------------------------------------

int GridView::colPx(int col) const
{
    // A hidden column has no pixels. The layout functions rely on this: a width of 0 makes them
    // pass over the column without a separate test.
    return model_->isColHidden(col) ? 0 : widthToPixels(model_->colWidth(col));
}

int GridView::rowPx(int row) const
{
    return model_->isRowHidden(row) ? 0 : heightToPixels(model_->rowHeight(row));
}

// Lists the columns that show in the given width, each with its index, left edge and size. The row
// header comes first and is present even at width 0, then the frozen columns, then those from the
// leftmost scrolled one on. With a header of 40, one frozen column of 60, leftCol 5, columns of 80
// and a width of 200, it gives 0 at 0, 1 at 40, 5 at 100 and 6 at 180. The last one may run past
// the edge.
std::vector<GridView::Span> GridView::visibleCols(int width) const
{
    std::vector<Span> out;
    int x = 0;
    out.push_back({0, 0, colPx(0)});
    x += out.back().size;
    const int mc = model_->maxCols();
    for (int c = 1; c <= std::min(model_->frozenCols(), mc) && x < width; ++c)
        if (int w = colPx(c)) {
            out.push_back({c, x, w});
            x += w;
        }
    for (int c = model_->leftCol(); c <= mc && x < width; ++c)
        if (int w = colPx(c)) {
            out.push_back({c, x, w});
            x += w;
        }
    return out;
}

// The counterpart of visibleCols for rows. The column header is the first entry here too, so
// callers subtract one from the size to count rows, and paintEvent reads the header's height from
// front().
std::vector<GridView::Span> GridView::visibleRows(int height) const
{
    std::vector<Span> out;
    int y = 0;
    out.push_back({0, 0, rowPx(0)});
    y += out.back().size;
    const int mr = model_->maxRows();
    for (int r = 1; r <= std::min(model_->frozenRows(), mr) && y < height; ++r)
        if (int h = rowPx(r)) {
            out.push_back({r, y, h});
            y += h;
        }
    for (int r = model_->topRow(); r <= mr && y < height; ++r)
        if (int h = rowPx(r)) {
            out.push_back({r, y, h});
            y += h;
        }
    return out;
}

// Finds the top row at which the last row still fits completely, by taking row heights off the
// free height from the bottom up. With 200 pixels, a header of 20, no frozen rows and 100 rows of
// 20, 180 pixels hold nine rows; row 91 no longer fits, so the answer is 92. If all rows fit, the
// first row below the frozen ones is returned.
int GridView::lastPageTop() const
{
    int avail = viewport()->height() - rowPx(0);
    for (int r = 1; r <= model_->frozenRows(); ++r)
        avail -= rowPx(r);
    int r = model_->maxRows();
    const int first = model_->frozenRows() + 1;
    for (; r > first; --r) {
        avail -= rowPx(r);
        if (avail < 0)
            return r + 1;
    }
    return first;
}

// The width, in the model's units, that lets one column take up what the others leave. The scroll
// bar's extent is taken off whether or not the bar is showing, so the column does not depend on
// it. The result is 0 when nothing is left.
double GridView::widthFilling(int col) const
{
    // The frame's inside (the viewport's width may not follow a resize yet).
    int avail = contentsRect().width() - style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    for (int c = 0; c <= model_->maxCols(); ++c)
        if (c != col)
            avail -= colPx(c);
    // Whole hundredths that round to no more pixels than there are.
    return avail > 0 ? std::floor((avail - 0.5) / gridunits::kPixelsPerWidthUnit * 100.0) / 100.0 : 0.0;
}

int GridView::lastPageLeft() const
{
    int avail = viewport()->width() - colPx(0);
    for (int c = 1; c <= model_->frozenCols(); ++c)
        avail -= colPx(c);
    int c = model_->maxCols();
    const int first = model_->frozenCols() + 1;
    for (; c > first; --c) {
        avail -= colPx(c);
        if (avail < 0)
            return c + 1;
    }
    return first;
}

// Sets both scroll bars from the model. Signals are blocked because setRange and setValue would
// otherwise report back through valueChanged and scroll the model while it is being read.
void GridView::updateGeometries()
{
    if (!model_)
        return;
    QScrollBar* v = verticalScrollBar();
    QScrollBar* h = horizontalScrollBar();
    const QSignalBlocker bv(v), bh(h);
    const int top = model_->topRow(), left = model_->leftCol();
    // The range is stretched to the present top row when that lies beyond the last full page. With
    // a last page starting at 92 and the model at 98, a range ending at 92 would make the bar show
    // a position the model does not have.
    v->setRange(model_->frozenRows() + 1, std::max(lastPageTop(), top));
    // A page is the number of rows shown, without the header and the frozen rows, and at least 1
    // in a very low window.
    v->setPageStep(std::max(1, int(visibleRows(viewport()->height()).size()) - 1 - model_->frozenRows()));
    v->setSingleStep(1);
    v->setValue(top);
    h->setRange(model_->frozenCols() + 1, std::max(lastPageLeft(), left));
    h->setPageStep(std::max(1, int(visibleCols(viewport()->width()).size()) - 1 - model_->frozenCols()));
    h->setSingleStep(1);
    h->setValue(left);
}

// The rectangle of a cell in the viewport, where 0 stands for a header. It is empty for a hidden
// cell, one outside the grid, one scrolled away or one beyond the right or bottom edge, so callers
// use an empty result to mean not in view. A cell at the edge keeps its full size and may reach
// past the viewport.
QRect GridView::cellRect(int col, int row) const
{
    if (!model_ || col < 0 || row < 0 || col > model_->maxCols() || row > model_->maxRows())
        return {};
    int x = 0, y = 0;
    if (col > 0) {
        x = colPx(0);
        if (col <= model_->frozenCols()) {
            for (int c = 1; c < col; ++c)
                x += colPx(c);
        } else {
            // A column between the frozen ones and the leftmost scrolled one is hidden behind the
            // scrolling.
            if (col < model_->leftCol())
                return {};
            for (int c = 1; c <= model_->frozenCols(); ++c)
                x += colPx(c);
            for (int c = model_->leftCol(); c < col; ++c)
                x += colPx(c);
        }
    }
    if (row > 0) {
        y = rowPx(0);
        if (row <= model_->frozenRows()) {
            for (int r = 1; r < row; ++r)
                y += rowPx(r);
        } else {
            if (row < model_->topRow())
                return {};
            for (int r = 1; r <= model_->frozenRows(); ++r)
                y += rowPx(r);
            // The sum stops once it has passed the lower edge. The result is empty then anyway,
            // and a row far down a long grid does not cost a walk over all rows before it.
            for (int r = model_->topRow(); r < row && y < viewport()->height(); ++r)
                y += rowPx(r);
        }
    }
    const QRect rc(x, y, colPx(col), rowPx(row));
    if (rc.isEmpty() || x >= viewport()->width() || y >= viewport()->height())
        return {};
    return rc;
}

// Gives -1 for a direction in which the point lies beyond the last cell, and 0 over a header. Both
// are set independently, so a point below the last row can still have a column.
void GridView::cellAt(const QPoint& p, int& col, int& row) const
{
    col = row = -1;
    for (const Span& s : visibleCols(viewport()->width()))
        if (p.x() >= s.pos && p.x() < s.pos + s.size)
            col = s.index;
    for (const Span& s : visibleRows(viewport()->height()))
        if (p.y() >= s.pos && p.y() < s.pos + s.size)
            row = s.index;
}

QRect GridView::visualRect(const QModelIndex& index) const
{
    if (!index.isValid())
        return {};
    return cellRect(index.column() + 1, index.row() + 1);
}

// Header cells have no index in the item model, so over them the result is invalid, as it is
// outside the cells.
QModelIndex GridView::indexAt(const QPoint& point) const
{
    int col, row;
    cellAt(point, col, row);
    return (col >= 1 && row >= 1) ? model_->cellIndex(col, row) : QModelIndex();
}

// Scrolls as little as it can to bring a cell completely into view. Frozen rows and columns stay
// put and are not scrolled for. A row above the view becomes the top row; for one below, the top
// row moves down until it fits.
void GridView::ensureVisible(int col, int row)
{
    // The cell's place is measured from the scroll position, not taken from
    // cellRect of a header cell: a grid whose header row or row-header
    // column is hidden (height or width 0) would otherwise always scroll the
    // cell to the top-left corner.
    const int vw = viewport()->width(), vh = viewport()->height();
    if (row > model_->frozenRows() && row >= 1) {
        if (row < model_->topRow()) {
            model_->setTopRow(row);
        } else {
            // Scroll until the row fits in the viewport.
            int guard = 0;
            // The count bounds the loop in case setTopRow leaves the top row unchanged.
            while (guard++ < 100000) {
                int y = rowPx(0);
                for (int r = 1; r <= model_->frozenRows(); ++r)
                    y += rowPx(r);
                for (int r = model_->topRow(); r < row && y < vh; ++r)
                    y += rowPx(r);
                if (y < vh && y + rowPx(row) <= vh)
                    break;
                // A row taller than the free height can never fit; it ends as the top row and the
                // loop stops there.
                if (model_->topRow() >= row)
                    break;
                // Jump close first, then step.
                const auto rows = visibleRows(vh);
                const int shown = std::max(1, int(rows.size()) - 1 - model_->frozenRows());
                // A row outside the view is approached in one jump, then row by row. With a header
                // of 20, rows of 20, a height of 200 and the top at 1, nine rows show; for row 50
                // the top becomes 50 - 9 + 1 = 42, and rows 42 to 50 fill the view exactly.
                const int next = y >= vh ? std::max(model_->topRow() + 1, row - shown + 1) : model_->topRow() + 1;
                model_->setTopRow(std::min(next, row));
            }
        }
    }
    if (col > model_->frozenCols() && col >= 1) {
        if (col < model_->leftCol()) {
            model_->setLeftCol(col);
        } else {
            int guard = 0;
            while (guard++ < 100000) {
                int x = colPx(0);
                for (int c = 1; c <= model_->frozenCols(); ++c)
                    x += colPx(c);
                for (int c = model_->leftCol(); c < col && x < vw; ++c)
                    x += colPx(c);
                if (x < vw && x + colPx(col) <= vw)
                    break;
                if (model_->leftCol() >= col)
                    break;
                int next = model_->leftCol() + 1;
                // Hidden columns are passed over because scrolling past them frees no pixels and
                // would cost another round each.
                while (next < col && model_->isColHidden(next))
                    ++next;
                model_->setLeftCol(next);
            }
        }
    }
}

void GridView::scrollTo(const QModelIndex& index, ScrollHint)
{
    if (index.isValid())
        ensureVisible(index.column() + 1, index.row() + 1);
}

bool GridView::isIndexHidden(const QModelIndex& index) const
{
    return model_->isColHidden(index.column() + 1) || model_->isRowHidden(index.row() + 1);
}

// Answers the item view's question where an action would lead, without moving anything. The grid's
// own keys go through navigate, which also knows hidden cells and block extension.
QModelIndex GridView::moveCursor(CursorAction action, Qt::KeyboardModifiers)
{
    int col = model_->activeCol(), row = model_->activeRow();
    switch (action) {
    case MoveUp: --row; break;
    case MoveDown: ++row; break;
    case MoveLeft:
    case MovePrevious: --col; break;
    case MoveRight:
    case MoveNext: ++col; break;
    default: break;
    }
    return model_->cellIndex(std::clamp(col, 1, model_->maxCols()), std::clamp(row, 1, model_->maxRows()));
}

// Translates a pixel rectangle from the item view into a block of the model. It is ignored if
// either corner lies on a header or outside the cells.
void GridView::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags)
{
    int c1, r1, c2, r2;
    cellAt(rect.topLeft(), c1, r1);
    cellAt(rect.bottomRight(), c2, r2);
    if (c1 >= 1 && r1 >= 1 && c2 >= 1 && r2 >= 1)
        model_->setSelection(CellRange(c1, r1, c2, r2));
}

QRegion GridView::visualRegionForSelection(const QItemSelection&) const
{
    // The block lives in the model and not in Qt's selection, so no smaller region can be worked
    // out from the argument.
    return QRegion(viewport()->rect());
}

// ---- model signals ----------------------------------------------------------------

void GridView::onActiveCellMoved(int col, int row)
{
    anchorCol_ = endCol_ = col;
    anchorRow_ = endRow_ = row;
    if (col >= 1 && row >= 1) {
        const QModelIndex idx = model_->cellIndex(col, row);
        if (selectionModel() && currentIndex() != idx)
            selectionModel()->setCurrentIndex(idx, QItemSelectionModel::NoUpdate);
    }
    applyImePolicy();
    viewport()->update();
}

void GridView::onTopLeftMoved(int left, int top)
{
    // The old position is saved and the new one stored before the signal goes out, so a handler
    // that scrolls again gets the right old values in its own report.
    const int oldLeft = lastLeft_, oldTop = lastTop_;
    lastLeft_ = left;
    lastTop_ = top;
    updateGeometries();
    updateEditorGeometries();
    viewport()->update();
    emit topLeftChanged(oldLeft, oldTop, left, top);
}

// ---- input policy ---------------------------------------------------------------------

void GridView::setImeEnabled(int col, bool on)
{
    if (col == kGridAll) {
        ime_.clear();
        ime_[kGridAll] = on;
    } else {
        ime_[col] = on;
    }
    applyImePolicy();
}

// Looks for the column's own setting, then the grid's, and takes input methods as enabled when
// neither was given.
bool GridView::isImeEnabled(int col) const
{
    auto it = ime_.find(col);
    if (it != ime_.end())
        return it->second;
    it = ime_.find(kGridAll);
    return it == ime_.end() ? true : it->second;
}

// Sets the view's own input-method state from the active cell, for the time when no editor is open
// and text arrives at the view itself. A focused view also tells the platform's input method to
// ask again, as it would otherwise go on with the state of the previous cell.
void GridView::applyImePolicy()
{
    if (!model_)
        return;
    const int col = model_->activeCol(), row = model_->activeRow();
    const CellKind k = model_->cellType(col, row).kind;
    const bool on = isImeEnabled(col) && (k == CellKind::Edit || k == CellKind::ComboBox);
    setAttribute(Qt::WA_InputMethodEnabled, on);
    setInputMethodHints(on ? Qt::ImhNone : (Qt::ImhLatinOnly | Qt::ImhNoPredictiveText));
    if (hasFocus() && QGuiApplication::inputMethod())
        QGuiApplication::inputMethod()->update(Qt::ImEnabled | Qt::ImHints);
}

// A column's filter takes the place of the default one; the two are not combined. An empty filter
// for a column removes its entry and the default applies again. Unlike setImeEnabled, setting the
// default leaves the columns' own filters alone.
void GridView::setKeyFilter(int col, KeyFilter filter)
{
    if (col == kGridAll)
        defaultFilter_ = std::move(filter);
    else if (filter)
        filters_[col] = std::move(filter);
    else
        filters_.erase(col);
}

// The code that key handlers and filters see for a character: the byte for a single-byte one, and
// for a double-byte one both bytes as a signed 16-bit number. "あ" is 82 A0 in code page 932, which
// gives -32096. Lead bytes are above 0x7F, so double-byte codes are negative.
int GridView::charCode(QChar c) const
{
    // A character an input method types for a code-page one (U+301C for
    // "～") is stored as that one, so it has that one's code.
    const QByteArray b = cp932::encodeInput(QStringView(&c, 1));
    // A question mark that was not typed as one is the encoder's substitute for a character the
    // code page lacks, and gets -1.
    if (b.size() == 1)
        return (b[0] == '?' && c != u'?') ? -1 : quint8(b[0]);
    if (b.size() == 2)
        return qint16((quint8(b[0]) << 8) | quint8(b[1]));
    return -1;
}

// Passes each character through the handler of keyPress, the column's filter, the cell type's
// rules and the case conversion, in this order, and returns what is left. Typing sets
// raiseKeyPress, which also gives one beep for all refused characters together. Pasting leaves it
// off and learns of refusals through refusedAny.
QString GridView::filterTyped(int col, int row, const QString& text, bool raiseKeyPress, bool* refusedAny)
{
    const CellType& t = model_->cellType(col, row);
    const auto fit = filters_.find(col);
    const KeyFilter& filter = fit != filters_.end() ? fit->second : defaultFilter_;
    QString out;
    bool refused = false;
    // A key handler may answer a character by changing the cell itself (a
    // key that chooses an item of the cell's drop-down): that is the user's
    // edit of the cell, reported as one.
    const QString before = raiseKeyPress ? model_->text(col, row) : QString();
    for (QChar ch : text) {
        // Control characters apart from the tab are dropped without counting as refused.
        if (ch.unicode() < 0x20 && ch != u'\t')
            continue;
        int code = charCode(ch);
        if (raiseKeyPress) {
            GridKeyEvent ev;
            ev.code = code;
            ev.text = QString(ch);
            emit keyPress(&ev);
            // A handler sets the code to 0 to take the character away. That makes a beep only if
            // it also marks the event as refused, since it may have dealt with the character
            // itself.
            if (ev.code == 0) {
                refused = refused || ev.refused;
                continue;
            }
            if (ev.code != code) {
                code = ev.code;
                // A changed code is turned back into a character: up to 255 from one byte,
                // otherwise from the low 16 bits. 97 changed to 65 gives "A", and -32096 gives the
                // bytes 82 and A0 again, so negative codes survive the round trip.
                if (code > 0 && code < 256) {
                    const char b = char(code);
                    ch = cp932::decode(QByteArrayView(&b, 1)).at(0);
                } else {
                    const char b[2] = {char((code >> 8) & 0xFF), char(code & 0xFF)};
                    ch = cp932::decode(QByteArrayView(b, 2)).at(0);
                }
            }
        }
        const auto refuse = [&] { refused = true; };
        // The filter sees the code the handler left behind, and any result other than 0 refuses
        // the character.
        if (filter && filter(code) != 0) {
            refuse();
            continue;
        }
        if (t.kind == CellKind::Number || t.kind == CellKind::Currency) {
            // Digits must be ASCII, since isDigit also accepts full-width ones. The decimal point
            // is refused in cells without decimals. Only single characters are judged here;
            // whether the whole text is a number shows in setModelData.
            if ((!(ch.isDigit() && ch.unicode() < 128) && ch != u'-' && ch != u'.' && ch != u',')
                || (t.decimals == 0 && ch == u'.')) {
                refuse();
                continue;
            }
        } else {
            // The letter and digit tests are limited to ASCII for the same reason. The single-byte
            // set also admits half-width katakana, U+FF61 to U+FF9F, which take one byte in code
            // page 932.
            const bool asciiLetter = ch.unicode() < 128 && ch.isLetter();
            const bool asciiDigit = ch.unicode() < 128 && ch.isDigit();
            if ((t.charSet == CharSet::Alpha && !asciiLetter)
                || (t.charSet == CharSet::AlphaNumeric && !asciiLetter && !asciiDigit)
                || (t.charSet == CharSet::Numeric && !asciiDigit)
                || (t.charSet == CharSet::SingleByte && !(ch.unicode() < 128 || (ch.unicode() >= 0xFF61 && ch.unicode() <= 0xFF9F)))) {
                refuse();
                continue;
            }
        }
        // Conversion comes last, so handlers and filters see the case as typed: in an upper-case
        // cell they get "a" although "A" goes into the text.
        if (t.caseConversion == CaseConversion::Upper)
            ch = ch.toUpper();
        else if (t.caseConversion == CaseConversion::Lower)
            ch = ch.toLower();
        out += ch;
    }
    if (refusedAny)
        *refusedAny = refused;
    if (refused && raiseKeyPress)
        refuseKey();
    // The open editor did not make this change itself, so it is noted in editChanged_ for the
    // signal sent when the editor closes.
    if (raiseKeyPress && model_->text(col, row) != before) {
        if (editor_ && editCol_ == col && editRow_ == row)
            editChanged_ = true;
        model_->setChangeMade(true);
        emit cellChanged(col, row);
    }
    return out;
}

void GridView::refuseKey()
{
    QApplication::beep();
    emit keyRefused(model_->activeCol(), model_->activeRow());
}

// Returns the leading part of the insert that still fits beside the current text. A limit of 0 or
// less means none. With 5 bytes allowed and "ab" present, "漢字" gives "漢": 2 + 2 is 4, and the next
// two bytes would make 6. It stops at the first character that does not fit and does not try
// shorter ones behind it.
QString GridView::fitLength(int col, int row, const QString& current, const QString& insert) const
{
    const CellType& t = model_->cellType(col, row);
    if (t.maxLength <= 0)
        return insert;
    QString out;
    int used = t.lengthInChars ? int(current.size()) : cp932::inputByteLength(current);
    for (QChar ch : insert) {
        const int w = t.lengthInChars ? 1 : cp932::charByteLength(ch.unicode());
        if (used + w > t.maxLength)
            break;
        used += w;
        out += ch;
    }
    return out;
}

// ---- editing ---------------------------------------------------------------------------

bool GridView::cellTakesInput(int col, int row) const
{
    if (col < 1 || row < 1 || model_->isProtectedCell(col, row)
        || model_->operationMode() != GridModel::OperationMode::Normal)
        return false;
    return isTextKind(model_->cellType(col, row).kind);
}

bool GridView::isEditing() const
{
    return editor_ != nullptr;
}

QWidget* GridView::editorWidget() const
{
    return editor_;
}

// The text box behind an editor: the line edit itself or the one inside an editable list. It is
// null for a pick-only list and when no editor is open, so callers may pass editor_ without a test
// of their own.
static QLineEdit* lineEditOf(QWidget* w)
{
    if (auto* le = qobject_cast<QLineEdit*>(w))
        return le;
    if (auto* cb = qobject_cast<QComboBox*>(w))
        return cb->lineEdit();
    return nullptr;
}

// Opens the editor on the active cell with the caret behind its text. An editor that is already
// open counts as success and is left as it is. False means that the cell takes no input or no
// editor came up.
bool GridView::startEdit()
{
    const int col = model_->activeCol(), row = model_->activeRow();
    if (editor_)
        return true;
    if (!cellTakesInput(col, row))
        return false;
    const QModelIndex idx = model_->cellIndex(col, row);
    // The cell is scrolled into view first, so that the editor is placed on a visible cell.
    ensureVisible(col, row);
    if (currentIndex() != idx)
        selectionModel()->setCurrentIndex(idx, QItemSelectionModel::NoUpdate);
    editStartText_ = model_->text(col, row);
    editCol_ = col;
    editRow_ = row;
    editChanged_ = false;
    // AllEditTriggers makes the item view open the editor although the constructor switched its
    // own triggers off.
    if (!edit(idx, AllEditTriggers, nullptr))
        return false;
    editor_ = indexWidget(idx);
    if (!editor_) {
        // The view keeps the editor to itself; find it among our children.
        for (QWidget* w : viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (w->isVisible() && (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w)))
                editor_ = w;
    }
    if (!editor_)
        return false;
    editor_->setFocus();
    // The caret goes to the end with nothing selected, so that a key adds to the text after F2.
    // startEditReplacing selects everything afterwards.
    if (QLineEdit* le = lineEditOf(editor_))
        le->end(false);
    model_->setEditingState(true);
    emit editModeChanged(col, row, true, false);
    return true;
}

// Opens the editor so that the first key replaces the old text, while a user who types nothing
// leaves it unchanged. The permanent edit mode uses it after moves and on focus.
bool GridView::startEditReplacing()
{
    if (editor_)
        return true;
    if (!startEdit())
        return false;
    if (QLineEdit* le = lineEditOf(editor_)) {
        le->selectAll();
        le->setProperty(kReplacing, true);
        // textEdited is emitted for edits but not for setText, so the mark outlives a cell filled
        // by the program and ends with the user's first change.
        QObject::connect(le, &QLineEdit::textEdited, le, [le] { le->setProperty(kReplacing, false); });
    }
    return true;
}

// Starts an edit in which the given text replaces the cell's. It returns false if the cell takes
// no input or the editor fails to open, and true also when the key was swallowed. Without text the
// editor opens empty, ready for the forwarded event.
bool GridView::startEditWith(const QString& typed, QEvent* forward)
{
    const int col = model_->activeCol(), row = model_->activeRow();
    if (!cellTakesInput(col, row))
        return false;
    // The filters run before the editor opens, so a refused character leaves the cell closed and
    // its text untouched.
    const QString text = typed.isEmpty() ? QString() : filterTyped(col, row, typed, true);
    if (!typed.isEmpty() && text.isEmpty())
        return true; // every character refused: the key is swallowed
    if (!startEdit())
        return false;
    if (auto* cb = qobject_cast<QComboBox*>(editor_); cb && !cb->isEditable()) {
        if (!text.isEmpty() && !pickStartingWith(*cb, text))
            refuseKey();
        return true;
    }
    if (QLineEdit* le = lineEditOf(editor_)) {
        le->clear();
        // The old text is gone, so the length is measured against an empty one. What fits is still
        // inserted when the rest is cut.
        const QString fitted = fitLength(col, row, QString(), text);
        if (fitted.size() < text.size())
            refuseKey();
        le->insert(fitted);
    }
    if (forward && editor_) {
        // While this flag is set, editorEvent and editorTyped let events through to the widget.
        // Without it the forwarded event would be filtered a second time.
        forwarding_ = true;
        QCoreApplication::sendEvent(editor_, forward);
        forwarding_ = false;
    }
    return true;
}

// Closes the open editor, if there is one. The content is written first unless the edit is
// cancelled, and a cancelled edit leaves the model as it is.
void GridView::stopEdit(bool cancel)
{
    QWidget* ed = editor_;
    if (!ed)
        return;
    if (!cancel)
        commitData(ed);
    closeEditor(ed, cancel ? QAbstractItemDelegate::RevertModelCache : QAbstractItemDelegate::NoHint);
}

// Writes the open editor to its cell and reports a change only if the model's text differs
// afterwards. The model is compared and not the editor, because setModelData may have altered the
// entry: typing 1500 over 999 where 999 is the maximum is no change.
void GridView::commitData(QWidget* editor)
{
    if (editor != editor_)
        return QAbstractItemView::commitData(editor);
    const QString before = model_->text(editCol_, editRow_);
    itemDelegate()->setModelData(editor, model_, model_->cellIndex(editCol_, editRow_));
    if (model_->text(editCol_, editRow_) != before) {
        editChanged_ = true;
        model_->setChangeMade(true);
        emit cellChanged(editCol_, editRow_);
    }
}

// Closes an editor, gives the focus back to the grid and reports the end of the edit. The hint is
// not passed on, because the item view would use it to move to another cell, which is the work of
// navigate.
void GridView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint)
{
    const bool ours = editor == editor_;
    // These are copied before the close: returning the focus runs focusInEvent, which in the
    // permanent edit mode may open an editor and overwrite the fields.
    const int col = editCol_, row = editRow_;
    const bool changed = editChanged_;
    if (ours) {
        // The editor is forgotten before it is taken down, so events it still sends on the way are
        // not handled as those of an open editor.
        editor_ = nullptr;
        model_->setEditingState(false);
    }
    // The editor holds the focus of its window also while that window is not
    // the active one (hasFocus() then says no): closed, it would hand that
    // focus on to the next control, and the next key would miss the grid.
    const QWidget* focus = editor ? editor->window()->focusWidget() : nullptr;
    const bool hadFocus = focus && (focus == editor || editor->isAncestorOf(focus));
    QAbstractItemView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    if (hadFocus)
        setFocus();
    if (ours)
        emit editModeChanged(col, row, false, changed);
}

QString GridView::editorText() const
{
    if (QLineEdit* le = lineEditOf(editor_))
        return le->text();
    if (auto* cb = qobject_cast<QComboBox*>(editor_))
        return cb->currentText();
    return {};
}

QString GridView::editorSelectedText() const
{
    QLineEdit* le = lineEditOf(editor_);
    return le ? le->selectedText() : QString();
}

// False for an empty text, where a selection of everything could not be told from no selection.
bool GridView::editorAllSelected() const
{
    QLineEdit* le = lineEditOf(editor_);
    return le && !le->text().isEmpty() && le->selectedText() == le->text();
}

void GridView::editorCopy()
{
    const QString t = editorSelectedText();
    // With nothing selected the clipboard keeps what it has.
    if (!t.isEmpty())
        QGuiApplication::clipboard()->setText(t);
}

void GridView::editorCut()
{
    editorCopy();
    editorDeleteSelection();
}

void GridView::editorDeleteSelection()
{
    // The test for a selection matters: del() without one would remove the character to the right
    // of the caret.
    if (QLineEdit* le = lineEditOf(editor_); le && le->hasSelectedText())
        le->del();
}

// Puts text in at the caret, or in place of the selection, as far as the cell's length allows, and
// returns false if some was cut. Without a text box there is nothing to cut and it returns true.
bool GridView::insertIntoEditor(const QString& text)
{
    QLineEdit* le = lineEditOf(editor_);
    if (!le || text.isEmpty())
        return true;
    // The selected part is about to be replaced and takes up no room. In a full cell of five
    // characters holding "12345" with "45" selected, the rest is "123" and a typed "9" fits.
    QString rest = le->text();
    if (le->hasSelectedText())
        rest.remove(le->selectionStart(), int(le->selectedText().size()));
    const QString fitted = fitLength(editCol_, editRow_, rest, text);
    le->insert(fitted);
    return fitted.size() == text.size();
}

// Pastes the first line of the clipboard's text into the open editor: "A\r\nB" gives "A". One
// refused character turns the whole paste down, whereas typed characters are judged one by one.
void GridView::editorPaste()
{
    QString t = QGuiApplication::clipboard()->text();
    t.remove(QLatin1Char('\r'));
    t = t.section(QLatin1Char('\n'), 0, 0);
    if (auto* cb = qobject_cast<QComboBox*>(editor_); cb && !cb->isEditable()) {
        // A pick-only list takes one of its items, as picking would.
        if (!pasteTaken(editCol_, editRow_, t)) {
            refuseKey();
            return;
        }
        // pasteTaken has replaced the text by the item's exact spelling, so an exact search finds
        // it. An empty text finds nothing, and the index of -1 empties the list.
        cb->setCurrentIndex(int(cb->findText(t, Qt::MatchExactly)));
        return;
    }
    bool refused = false;
    const QString taken = filterTyped(editCol_, editRow_, t, false, &refused);
    if (refused) {
        refuseKey();
        return;
    }
    insertIntoEditor(taken);
}

// Tells whether a cell can take a pasted text, for the editor and for a pasted block. For a
// pick-only list the text is changed into the matching item; for other cells it is only run
// through the filters, without key events.
bool GridView::pasteTaken(int col, int row, QString& text)
{
    const CellType& t = model_->cellType(col, row);
    if (t.kind == CellKind::ComboBox && !t.editable) {
        // Nothing can be typed into a pick-only list: it takes one of its
        // items (blanks around the text aside), and the text becomes that
        // item; an empty text empties it, as a clear would.
        const QString wanted = text.trimmed();
        for (const QString& item : t.items)
            if (item.trimmed() == wanted) {
                text = item;
                return true;
            }
        return wanted.isEmpty();
    }
    bool refused = false;
    filterTyped(col, row, text, false, &refused);
    return !refused;
}

// Runs after the editor's list has closed. A choice is written to the cell at once while the
// editor stays open. A call for an editor that is no longer the open one is ignored.
void GridView::onComboClosed(QWidget* editor, bool chosen)
{
    if (editor != editor_)
        return;
    const int col = editCol_, row = editRow_;
    if (chosen) {
        commitData(editor);
        // The chosen item becomes the one shown, so closing the editor later does not write the
        // same choice again.
        if (auto* cb = qobject_cast<QComboBox*>(editor))
            cb->setProperty(kShownIndex, cb->currentIndex());
    }
    emit comboCloseUp(col, row, chosen);
}

// Handles a character typed into the open editor. It returns true even when the character was
// refused, because the widget must not insert it by itself past the filters and the length limit.
bool GridView::editorTyped(QWidget* editor, const QString& text)
{
    if (forwarding_ || editor != editor_)
        return false;
    if (auto* cb = qobject_cast<QComboBox*>(editor); cb && !cb->isEditable()) {
        // An open pick-only list: the screen's key handling sees the
        // character first (a part code typed as digits); what it passes picks
        // the first item that begins with it, as typing on the closed cell does.
        const QString passed = filterTyped(editCol_, editRow_, text, true);
        if (!passed.isEmpty() && !pickStartingWith(*cb, passed))
            refuseKey();
        return true;
    }
    if (!insertIntoEditor(filterTyped(editCol_, editRow_, text, true)))
        refuseKey(); // past the cell's length
    return true;
}

// Handles the events of the open editor on their way in from the delegate. True means that the
// event is used up; false lets it go on to the delegate's base class and the widget.
bool GridView::editorEvent(QWidget* editor, QEvent* e)
{
    if (forwarding_ || editor != editor_)
        return false;
    switch (e->type()) {
    case QEvent::KeyPress: {
        auto* ke = static_cast<QKeyEvent*>(e);
        GridKeyEvent ev;
        // A key of 0 is how a handler swallows the event, so an event that arrives with 0 is given
        // another value first. A different key put in by the handler has no effect, since the code
        // below reads the original event.
        ev.key = ke->key() ? ke->key() : int(Qt::Key_unknown);
        ev.modifiers = ke->modifiers();
        ev.text = ke->text();
        emit keyDown(&ev);
        if (ev.key == 0)
            return true;
        const int key = ke->key();
        if (key == Qt::Key_Escape) {
            stopEdit(true);
            return true;
        }
        // Paste is taken over so that the text is filtered and cut to length; the text box's own
        // paste would skip both.
        if (ke->matches(QKeySequence::Paste)) {
            editorPaste();
            return true;
        }
        if (ke->matches(QKeySequence::Cut)) {
            editorCut();
            return true;
        }
        auto* cb = qobject_cast<QComboBox*>(editor);
        // This has to come before the moves below: Alt+Down is also a Key_Down and would leave the
        // cell instead of opening the list.
        if (cb && isListKey(key, ke->modifiers())) {
            cb->showPopup();
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab || key == Qt::Key_Backtab
            || key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown) {
            navigate(key, ke->modifiers());
            return true;
        }
        // Home and End move the caret within the text; where the caret
        // already stands at that end (an empty cell, or the second press)
        // and with Ctrl always, they go to the row's first or last column
        // (Ctrl: the grid's corner).
        if ((key == Qt::Key_Home || key == Qt::Key_End) && !cb) {
            QLineEdit* le = lineEditOf(editor);
            const bool atEnd = !le || (!le->hasSelectedText()
                                       && le->cursorPosition() == (key == Qt::Key_Home ? 0 : int(le->text().size())));
            if ((ke->modifiers() & Qt::ControlModifier) || atEnd) {
                navigate(key, ke->modifiers());
                return true;
            }
        }
        // What is not handled above, such as Left, Right, Backspace or Delete in a text box, stays
        // with the widget.
        return typesCharacter(*ke) && editorTyped(editor, ke->text());
    }
    case QEvent::KeyRelease: {
        auto* ke = static_cast<QKeyEvent*>(e);
        GridKeyEvent ev;
        ev.key = ke->key() ? ke->key() : int(Qt::Key_unknown);
        ev.modifiers = ke->modifiers();
        emit keyUp(&ev);
        return ev.key == 0;
    }
    case QEvent::InputMethod: {
        auto* ie = static_cast<QInputMethodEvent*>(e);
        // A composition still in progress goes straight to the widget; the filters wait for the
        // committed text.
        if (ie->commitString().isEmpty())
            return false;
        // The committed text goes through the same filters as typed keys.
        const QString accepted = filterTyped(editCol_, editRow_, ie->commitString(), true);
        QLineEdit* le = lineEditOf(editor);
        QString rest = le ? le->text() : QString();
        if (le && le->hasSelectedText())
            rest.remove(le->selectionStart(), int(le->selectedText().size()));
        const QString fitted = fitLength(editCol_, editRow_, rest, accepted);
        // If nothing was taken away or altered, the original event can go on. Otherwise a copy
        // with the permitted text is sent in its place, also when that text is empty, because the
        // widget needs the event to end its composition.
        if (fitted == ie->commitString())
            return false;
        QInputMethodEvent copy(ie->preeditString(), ie->attributes());
        copy.setCommitString(fitted, ie->replacementStart(), ie->replacementLength());
        forwarding_ = true;
        QCoreApplication::sendEvent(editor, &copy);
        forwarding_ = false;
        return true;
    }
    case QEvent::ContextMenu: {
        // A right-click (or the menu key) in the editor is a right-click on
        // its cell: the screen's pop-up, not the text box's own menu. The
        // editor stays open with its text and selection, so the pop-up's
        // cut, copy and paste can act on the selected text and nothing
        // typed is lost when the menu is dismissed.
        auto* ce = static_cast<QContextMenuEvent*>(e);
        emit cellRightClicked(editCol_, editRow_, ce->globalPos());
        return true;
    }
    default: return false;
    }
}

// ---- moving -----------------------------------------------------------------------------

bool GridView::moveActiveCell(int col, int row, bool extendBlock)
{
    // The inner max keeps the range valid for a grid without rows or columns, since std::clamp
    // needs its lower limit not to exceed the upper one.
    col = std::clamp(col, 1, std::max(1, model_->maxCols()));
    row = std::clamp(row, 1, std::max(1, model_->maxRows()));
    if (extendBlock) {
        if (editor_)
            stopEdit();
        endCol_ = col;
        endRow_ = row;
        const CellRange block(anchorCol_, anchorRow_, col, row);
        if (!blockStarted_ && !block.isSingleCell()) {
            blockStarted_ = true;
            emit blockSelectionStarted(block);
        }
        model_->setSelection(block);
        ensureVisible(col, row);
        return true;
    }
    const int oldCol = model_->activeCol(), oldRow = model_->activeRow();
    // The editor is closed first, so cellChanged for the old cell comes before leaveCell and a
    // handler of the latter sees the entered text.
    if (editor_)
        stopEdit();
    if (col != oldCol || row != oldRow) {
        bool cancel = false;
        emit leaveCell(oldCol, oldRow, col, row, &cancel);
        if (cancel) {
            // In the permanent edit mode the editor was just closed and has to come back on the
            // cell that was not left.
            afterMove();
            return false;
        }
    }
    blockStarted_ = false;
    model_->setActiveCell(col, row);
    ensureVisible(col, row);
    afterMove();
    return true;
}

// Reopens the permanent editor, but only with the focus on the grid; otherwise a move made by the
// program would pull the focus away from another control.
void GridView::afterMove()
{
    if (model_->editModePermanent() && hasFocus())
        startEditReplacing();
}

// Works out the target of a movement key and passes it to moveActiveCell. It serves the grid and
// the open editor alike.
void GridView::navigate(int key, Qt::KeyboardModifiers mods)
{
    const bool shift = mods & Qt::ShiftModifier;
    const bool ctrl = mods & Qt::ControlModifier;
    int col = model_->activeCol(), row = model_->activeRow();
    const bool extend = shift && (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Left
                                  || key == Qt::Key_Right || key == Qt::Key_Home || key == Qt::Key_End
                                  || key == Qt::Key_PageUp || key == Qt::Key_PageDown);
    if (extend) {
        // Extending goes on from the corner moved last, while the active cell remains the fixed
        // corner.
        col = endCol_;
        row = endRow_;
    }
    // Steps over hidden columns. The result may be 0 or one past the last column, which means that
    // no shown column is left in that direction; Tab uses this to change rows. Starting from 0, or
    // from one past the end, it finds the first or last shown column.
    auto stepCol = [&](int c, int dir) {
        do
            c += dir;
        while (c >= 1 && c <= model_->maxCols() && model_->isColHidden(c));
        return c;
    };
    auto stepRow = [&](int r, int dir) {
        do
            r += dir;
        while (r >= 1 && r <= model_->maxRows() && model_->isRowHidden(r));
        return r;
    };
    // A page is the rows shown less the header, the frozen rows and one row of overlap. With the
    // header and rows 1 to 9 in view it is 10 - 2 = 8: Page Down moves the top from 1 to 9, so the
    // row that was last is now first.
    const int page = std::max(1, int(visibleRows(viewport()->height()).size()) - 2 - model_->frozenRows());
    switch (key) {
    case Qt::Key_Up: row = stepRow(row, -1); break;
    case Qt::Key_Down: row = stepRow(row, 1); break;
    case Qt::Key_Left: col = stepCol(col, -1); break;
    case Qt::Key_Right: col = stepCol(col, 1); break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (enterRight_)
            col = stepCol(col, shift ? -1 : 1);
        else
            row = stepRow(row, shift ? -1 : 1);
        break;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: {
        const int dir = (key == Qt::Key_Backtab || shift) ? -1 : 1;
        int c = stepCol(col, dir);
        if (c > model_->maxCols()) {
            row = stepRow(row, 1);
            c = stepCol(0, 1);
        } else if (c < 1) {
            row = stepRow(row, -1);
            c = stepCol(model_->maxCols() + 1, -1);
        }
        col = c;
        break;
    }
    case Qt::Key_PageUp:
        row = std::max(1, row - page);
        // The view is scrolled by the same page as the cell, which keeps its height on the screen.
        // If only the cell moved, ensureVisible would scroll just far enough to show it.
        model_->setTopRow(std::max(model_->frozenRows() + 1, model_->topRow() - page));
        break;
    case Qt::Key_PageDown:
        row = std::min(model_->maxRows(), row + page);
        model_->setTopRow(std::min(lastPageTop(), model_->topRow() + page));
        break;
    case Qt::Key_Home:
        col = stepCol(0, 1);
        if (ctrl)
            row = stepRow(0, 1);
        break;
    case Qt::Key_End:
        col = stepCol(model_->maxCols() + 1, -1);
        // The grid's lower corner is the last row with data, not the last row of the grid, and row
        // 1 if there is no data.
        if (ctrl)
            row = std::max(1, model_->lastDataRow());
        break;
    default: return;
    }
    if (col < 1 || col > model_->maxCols() || row < 1 || row > model_->maxRows()) {
        // At the edge: stay, but close the editor as a move would.
        col = std::clamp(col, 1, model_->maxCols());
        row = std::clamp(row, 1, model_->maxRows());
    }
    moveActiveCell(col, row, extend);
}

// ---- block commands ------------------------------------------------------------------------

void GridView::copyBlock()
{
    QGuiApplication::clipboard()->setText(model_->toTsv(model_->selection()));
}

void GridView::clearBlock()
{
    // The loop uses the bounds given by selCol1() and its fellows, while the signal carries the
    // range as selected, which may stand for whole rows or columns.
    CellRange r = model_->selection();
    const int c1 = model_->selCol1(), c2 = model_->selCol2(), r1 = model_->selRow1(), r2 = model_->selRow2();
    // The former redraw state is put back instead of plain true, so a caller that had already
    // switched drawing off keeps it off.
    const bool was = model_->redraw();
    model_->setRedraw(false);
    for (int row = r1; row <= r2; ++row)
        for (int col = c1; col <= c2; ++col)
            if (!model_->isProtectedCell(col, row))
                model_->setText(col, row, QString());
    model_->setRedraw(was);
    model_->setChangeMade(true);
    emit cellsChanged(r);
}

void GridView::cutBlock()
{
    copyBlock();
    clearBlock();
}

void GridView::pasteBlock()
{
    const QString text = QGuiApplication::clipboard()->text();
    if (text.isEmpty())
        return;
    bool refused = false;
    // The callback is asked about each field and may replace its text by a list's item. Refusals
    // are collected, so a block with many bad fields beeps once.
    const CellRange written = model_->pasteTsv(model_->selCol1(), model_->selRow1(), text,
                                               [this, &refused](int col, int row, QString& field) {
                                                   if (pasteTaken(col, row, field))
                                                       return true;
                                                   refused = true;
                                                   return false;
                                               });
    if (refused)
        refuseKey();
    model_->setChangeMade(true);
    emit cellsChanged(written);
}

void GridView::toggleCheck(int col, int row)
{
    if (model_->isProtectedCell(col, row))
        return;
    // Any text but "1" counts as not checked: an empty cell or "0" becomes "1", and "1" becomes
    // "0".
    const bool checked = model_->text(col, row) != QLatin1String("1");
    model_->setText(col, row, checked ? QStringLiteral("1") : QStringLiteral("0"));
    model_->setChangeMade(true);
    emit cellChanged(col, row);
    emit buttonClicked(col, row, checked);
}

// ---- keyboard ------------------------------------------------------------------------------

bool GridView::event(QEvent* e)
{
    // Tab and Shift+Tab move between cells, not out of the grid: they reach
    // the key handling before the widget's focus chain takes them. (Item
    // views' own tab navigation would also move the cell whenever the focus
    // leaves a closing editor.)
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // With Ctrl or Alt held the key keeps its normal way through the item view.
        if ((k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab)
            && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            keyPressEvent(k);
            return true;
        }
    }
    return QAbstractItemView::event(e);
}

// Handles keys while the grid itself has the focus. The program's handler of keyDown comes first
// and may swallow the key. The order of the branches counts: the clipboard keys and the list keys
// stand before the movement keys and before plain characters.
void GridView::keyPressEvent(QKeyEvent* e)
{
    if (!model_)
        return;
    GridKeyEvent ev;
    ev.key = e->key() ? e->key() : int(Qt::Key_unknown);
    ev.modifiers = e->modifiers();
    ev.text = e->text();
    emit keyDown(&ev);
    if (ev.key == 0) {
        e->accept();
        return;
    }
    const int key = e->key();
    const int col = model_->activeCol(), row = model_->activeRow();
    const CellKind kind = model_->cellType(col, row).kind;
    if (clipboardKeys_ && e->matches(QKeySequence::Copy)) {
        copyBlock();
    } else if (clipboardKeys_ && e->matches(QKeySequence::Cut)) {
        cutBlock();
    } else if (clipboardKeys_ && e->matches(QKeySequence::Paste)) {
        pasteBlock();
    } else if (clipboardKeys_ && key == Qt::Key_Delete) {
        clearBlock();
    } else if (key == Qt::Key_F2) {
        startEdit();
    } else if (key == Qt::Key_Space && kind == CellKind::CheckBox && e->modifiers() == Qt::NoModifier) {
        toggleCheck(col, row);
    } else if (key == Qt::Key_Space && kind == CellKind::Button && e->modifiers() == Qt::NoModifier) {
        emit buttonClicked(col, row, false);
    } else if (isListKey(key, e->modifiers()) && kind == CellKind::ComboBox) {
        if (startEdit())
            if (auto* cb = qobject_cast<QComboBox*>(editor_))
                cb->showPopup();
    } else if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Left || key == Qt::Key_Right
               || key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Return || key == Qt::Key_Enter
               || key == Qt::Key_PageUp || key == Qt::Key_PageDown || key == Qt::Key_Home || key == Qt::Key_End) {
        navigate(key, e->modifiers());
    } else if (!(e->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) && !e->text().isEmpty()
               && e->text().at(0).unicode() >= 0x20 && e->text().at(0).unicode() != 0x7F) {
        // Typing replaces the cell's text, whereas F2 above opens the editor with the text kept.
        startEditWith(e->text());
    } else {
        // Unused keys are ignored, so that Qt offers them to the parent widget.
        e->ignore();
        return;
    }
    e->accept();
}

void GridView::keyReleaseEvent(QKeyEvent* e)
{
    GridKeyEvent ev;
    ev.key = e->key() ? e->key() : int(Qt::Key_unknown);
    ev.modifiers = e->modifiers();
    emit keyUp(&ev);
    e->accept();
}

void GridView::inputMethodEvent(QInputMethodEvent* e)
{
    if (!model_ || (e->commitString().isEmpty() && e->preeditString().isEmpty())) {
        e->ignore();
        return;
    }
    if (editor_) {
        // Sent to the open editor, the event passes the delegate's filter and gets the checks of
        // editorEvent.
        QCoreApplication::sendEvent(editor_, e);
        return;
    }
    // Japanese input starts an edit: a committed text replaces the cell's
    // text, a composition goes on in the editor.
    if (!e->commitString().isEmpty())
        startEditWith(e->commitString());
    else if (startEditWith(QString()) && editor_) {
        if (QLineEdit* le = lineEditOf(editor_))
            le->clear();
        QCoreApplication::sendEvent(editor_, e);
    }
    e->accept();
}

void GridView::focusInEvent(QFocusEvent* e)
{
    QAbstractItemView::focusInEvent(e);
    applyImePolicy();
    // The permanent editor opens on the active cell only where it is in
    // view: a grid the user scrolled away from that cell stays where it is
    // (a click there then takes the cell clicked).
    if (model_ && model_->editModePermanent() && !editor_
        && !cellRect(model_->activeCol(), model_->activeRow()).isEmpty())
        startEditReplacing();
}

// ---- mouse ------------------------------------------------------------------------------------

void GridView::mousePressEvent(QMouseEvent* e)
{
    if (!model_)
        return;
    buttons_ = e->buttons();
    // The cell under the pointer as the user sees it, before the focus
    // (closing or opening an editor) could move the view.
    int col, row;
    cellAt(e->position().toPoint(), col, row);
    setFocus(Qt::MouseFocusReason);
    if (col < 0 || row < 0)
        return;
    emit cellMousePressed(col, row, e->button());
    if (e->button() == Qt::RightButton) {
        emit cellRightClicked(col, row, e->globalPosition().toPoint());
        return;
    }
    if (e->button() != Qt::LeftButton)
        return;
    // The right edge of a column header starts a width drag.
    if (row == 0) {
        const QRect rc = cellRect(col, 0);
        const int x = e->position().toPoint().x();
        int target = -1;
        // A grip inside the right edge means this column; one inside the left edge means the
        // nearest shown column before it. For a header from x 100 to 179, x from 176 on takes this
        // column and x up to 103 the one to its left. This lets the user take an edge from both
        // sides.
        if (!rc.isEmpty() && x >= rc.right() - kResizeGrip)
            target = col;
        else if (!rc.isEmpty() && x <= rc.left() + kResizeGrip && col > 1) {
            for (int c = col - 1; c >= 0; --c)
                if (!model_->isColHidden(c)) {
                    target = c;
                    break;
                }
        }
        if (target >= 0) {
            // Start position and start width are kept, and each move computes the width from them,
            // so rounding does not add up along the drag.
            resizeCol_ = target;
            resizeStartX_ = x;
            resizeStartWidth_ = model_->colWidth(target);
            return;
        }
    }
    const bool shift = e->modifiers() & Qt::ShiftModifier;
    if (row == 0 && col == 0) {
        // The corner selects the whole grid without moving the active cell or asking leaveCell.
        model_->setSelection(CellRange::all());
    } else if (row == 0) {
        // The selection follows only if the move was allowed; after a refusal the user stays in
        // the old cell.
        if (moveActiveCell(col, std::max(1, model_->activeRow()))) {
            model_->setSelection(CellRange::columns(col, col));
            selecting_ = true;
        }
    } else if (col == 0) {
        if (moveActiveCell(std::max(1, model_->activeCol()), row)) {
            model_->setSelection(CellRange::rows(row, row));
            selecting_ = true;
        }
    } else if (shift) {
        moveActiveCell(col, row, true);
    } else {
        // A drop-down cell's arrow is shown on the active cell (or on every
        // cell); a click on it opens the list, as on any drop-down.
        const bool arrowShown = comboArrowsAlways_ || (col == model_->activeCol() && row == model_->activeRow());
        const bool moved = moveActiveCell(col, row);
        selecting_ = moved;
        if (moved) {
            const CellKind k = model_->cellType(col, row).kind;
            if (k == CellKind::CheckBox)
                toggleCheck(col, row);
            else if (k == CellKind::Button && !model_->isProtectedCell(col, row))
                emit buttonClicked(col, row, false);
            else if (k == CellKind::ComboBox && arrowShown
                     && gridComboArrowRect(cellRect(col, row)).contains(e->position().toPoint()) && startEdit()) {
                // The list opens when the button is released. Until then the drag is switched off,
                // so a small movement of the mouse does not mark a block.
                selecting_ = false;
                listOnRelease_ = true;
            }
        }
    }
    viewport()->update();
}

void GridView::mouseMoveEvent(QMouseEvent* e)
{
    if (!model_)
        return;
    const QPoint p = e->position().toPoint();
    int col, row;
    cellAt(p, col, row);
    if (resizeCol_ >= 0) {
        // Pixels are converted to the model's width units. Dragging past the left edge stops at 0.
        const double w = std::max(0.0, resizeStartWidth_ + (p.x() - resizeStartX_) / kPixelsPerWidthUnit);
        model_->setColWidth(resizeCol_, w);
        return;
    }
    if (!(e->buttons() & Qt::LeftButton)) {
        // Width-drag cursor over the header's column edges.
        bool edge = false;
        if (row == 0 && col >= 0) {
            const QRect rc = cellRect(col, 0);
            edge = !rc.isEmpty() && (p.x() >= rc.right() - kResizeGrip || (col > 1 && p.x() <= rc.left() + kResizeGrip));
        }
        viewport()->setCursor(edge ? Qt::SplitHCursor : Qt::ArrowCursor);
        return;
    }
    if (!selecting_ || col < 0 || row < 0)
        return;
    // The present selection tells how the drag began: whole rows grow by rows and whole columns by
    // columns. Pressed on the header of row 3 and dragged to row 6, the result is rows 3 to 6.
    // Over a header the position counts as 1.
    const CellRange sel = model_->selection();
    CellRange block;
    if (sel.allColumns() && !sel.allRows())
        block = CellRange::rows(anchorRow_, std::max(row, 1));
    else if (sel.allRows() && !sel.allColumns())
        block = CellRange::columns(anchorCol_, std::max(col, 1));
    else
        block = CellRange(anchorCol_, anchorRow_, std::max(col, 1), std::max(row, 1));
    // Most movements stay within one cell; returning here spares a new selection and scrolling for
    // each of them.
    if (block == sel)
        return;
    if (!blockStarted_) {
        blockStarted_ = true;
        emit blockSelectionStarted(block);
    }
    endCol_ = std::max(col, 1);
    endRow_ = std::max(row, 1);
    model_->setSelection(block);
    ensureVisible(endCol_, endRow_);
}

void GridView::mouseReleaseEvent(QMouseEvent* e)
{
    buttons_ = e->buttons();
    if (!model_)
        return;
    // The flag is cleared as it is read, so one press opens the list once. The editor may be gone
    // by now, and then nothing opens.
    if (std::exchange(listOnRelease_, false))
        if (auto* cb = qobject_cast<QComboBox*>(editor_.data()))
            cb->showPopup();
    int col, row;
    cellAt(e->position().toPoint(), col, row);
    if (resizeCol_ >= 0) {
        const int c = resizeCol_;
        resizeCol_ = -1;
        // The new width is reported once at the end of the drag, and no click is reported for it.
        emit colWidthChanged(c, c);
        return;
    }
    if (selecting_) {
        selecting_ = false;
        if (blockStarted_) {
            blockStarted_ = false;
            emit blockSelected(model_->selection());
        }
    }
    if (col >= 0 && row >= 0) {
        emit cellMouseReleased(col, row, e->button());
        // The click belongs to the cell under the pointer at the release, which after a drag is
        // not the one pressed.
        if (e->button() == Qt::LeftButton)
            emit cellClicked(col, row);
    }
}

// Qt delivers the second press of a double click here instead of to mousePressEvent, so it does
// not toggle a check box again. Editing starts only if the cell is the active one, which it is not
// after a refused move.
void GridView::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (!model_)
        return;
    int col, row;
    cellAt(e->position().toPoint(), col, row);
    if (col < 0 || row < 0 || e->button() != Qt::LeftButton)
        return;
    emit cellDoubleClicked(col, row);
    if (col >= 1 && row >= 1 && col == model_->activeCol() && row == model_->activeRow() && !editor_)
        startEdit();
}

void GridView::wheelEvent(QWheelEvent* e)
{
    if (!model_)
        return;
    // A usual wheel notch is 120, which makes three rows; turning forward is positive and lowers
    // the top row. The result stays between the first row below the frozen ones and the last page.
    const int steps = -e->angleDelta().y() / 40;
    if (steps)
        model_->setTopRow(std::clamp(model_->topRow() + steps, model_->frozenRows() + 1, std::max(lastPageTop(), model_->frozenRows() + 1)));
    e->accept();
}

void GridView::resizeEvent(QResizeEvent* e)
{
    QAbstractItemView::resizeEvent(e);
    updateGeometries();
}

// ---- painting -----------------------------------------------------------------------------------

const GridView::FontInfo& GridView::fontInfo(const CellStyle& s) const
{
    auto it = fonts_.find(&s);
    if (it == fonts_.end()) {
        FontInfo fi;
        fi.font = QFont(s.fontName);
        fi.font.setPointSizeF(s.fontSize > 0 ? s.fontSize : kDefaultFontSize);
        fi.font.setBold(s.bold);
        const QFontMetrics fm(fi.font);
        fi.half = fm.horizontalAdvance(QLatin1Char('0'));
        fi.full = fm.horizontalAdvance(QChar(0x6F22));
        fi.ascent = fm.ascent();
        fi.height = fm.height();
        // Widths can be summed per character when the font is monospaced in
        // both widths (the IPA Gothic is).
        fi.fixed = fm.horizontalAdvance(QStringLiteral("iW")) == 2 * fi.half
            && fm.horizontalAdvance(QChar(0xFF71)) == fi.half && fi.full == 2 * fi.half;
        it = fonts_.emplace(&s, fi).first;
    }
    return it->second;
}

// Draws one line of text in a rectangle. For fonts whose widths can be summed, the width is
// counted instead of measured: with a half width of 8, "AB漢" is 8 + 8 + 16 = 32. Text that is too
// wide starts at the left edge, centred text included, unless it is aligned right.
void GridView::drawLine(QPainter& p, const FontInfo& fi, const QRect& r, Qt::Alignment al, const QString& text) const
{
    int w = 0;
    if (fi.fixed) {
        for (QChar c : text) {
            const char16_t u = c.unicode();
            w += (u < 0x80 || (u >= 0xFF61 && u <= 0xFF9F)) ? fi.half : fi.full;
        }
    } else {
        w = QFontMetrics(fi.font).horizontalAdvance(text);
    }
    int x = r.left();
    if (w <= r.width()) {
        if (al & Qt::AlignRight)
            x = r.right() + 1 - w;
        else if (al & Qt::AlignHCenter)
            x = r.left() + (r.width() - w) / 2;
    } else if (al & Qt::AlignRight) {
        // With a rectangle from x 2 to 51 and a text 60 wide, drawing starts at 52 - 60 = -8, and
        // the first ten pixels are clipped away.
        x = r.right() + 1 - w; // numbers keep their last digits in view
    }
    int y;
    if (al & Qt::AlignTop)
        y = r.top() + fi.ascent;
    else if (al & Qt::AlignBottom)
        y = r.bottom() + 1 - fi.height + fi.ascent;
    else
        y = r.top() + (r.height() - fi.height) / 2 + fi.ascent;
    // Clipping costs a saved painter state, so it is set only for text that would run into the
    // next cell.
    if (w > r.width()) {
        p.save();
        p.setClipRect(r);
        p.drawText(QPoint(x, y), text);
        p.restore();
    } else {
        p.drawText(QPoint(x, y), text);
    }
}

// Paints in layers: backgrounds and contents, grid lines, cell borders with the block's tint, the
// freeze line, and the frame of the active cell on top. A later layer draws over an earlier one,
// so the order decides what is seen where they share a pixel.
void GridView::paintEvent(QPaintEvent* event)
{
    if (!model_)
        return;
    QPainter p(viewport());
    const QRect area = viewport()->rect();
    p.fillRect(event->rect(), palette().color(QPalette::Base).darker(104));
    const auto cols = visibleCols(area.width());
    const auto rows = visibleRows(area.height());
    const CellRange sel = model_->selection();
    const bool block = !sel.isSingleCell();
    const int ac = model_->activeCol(), ar = model_->activeRow();
    const bool prot = model_->isProtected();
    const QColor lockBack = model_->lockBackColor(), lockFore = model_->lockForeColor();
    const QColor gridPen = model_->gridLineColor();
    const QColor headBack = model_->headerBackColor();
    const QColor selFill(51, 153, 255, 60);
    const QRect clip = event->rect();
    if (cols.empty() || rows.empty())
        return;

    auto visible = [&](const Span& rs, const Span& cs) {
        return !(rs.pos > clip.bottom() || rs.pos + rs.size <= clip.top() || cs.pos > clip.right()
                 || cs.pos + cs.size <= clip.left());
    };
    QColor pen;
    // Remembers the last colour to save calls on the painter. Code that gives the painter a pen
    // directly must reset the remembered colour, as the check mark and the borders do, or the next
    // call could wrongly find the colour already set.
    auto setPen = [&](const QColor& c) {
        if (c != pen) {
            pen = c;
            p.setPen(c);
        }
    };
    const FontInfo* curFont = nullptr;
    auto setFont = [&](const FontInfo& fi) {
        // Styles differ in more than the font: switch the painter's font
        // (a font-engine lookup) only when the font itself differs.
        if (&fi != curFont) {
            if (!curFont || !(curFont->font == fi.font))
                p.setFont(fi.font);
            curFont = &fi;
        }
    };
    bool anyBorder = false;
    // A heading given a span is drawn across its columns (one heading over
    // a code of one-character cells): the width it takes in pixels, and the
    // shown cells it covers.
    std::unordered_map<int, int> headWidth, headOwner;
    std::vector<bool> covered(cols.size(), false);
    if (!rows.empty() && rows.front().index == 0) {
        for (size_t i = 0; i < cols.size(); ++i) {
            const int col = cols[i].index;
            if (col < 1 || covered[i])
                continue;
            // The first shown column may be inside the span of a heading
            // scrolled out of view: that heading stands over what is shown.
            int owner = col, span = model_->headingSpan(col);
            // A heading in column 3 spanning 4 columns covers 3 to 6. With column 5 leftmost, the
            // search goes back to column 3, whose span 4 exceeds the distance 2, so columns 5 and
            // 6 are joined and show the text of column 3. It also runs after a gap left by hidden
            // columns, and looks back 64 columns at most.
            if (span <= 1 && (i == 0 || cols[i - 1].index != col - 1))
                for (int s = col - 1; s >= 1 && s >= col - 64; --s)
                    if (model_->headingSpan(s) > col - s) {
                        owner = s;
                        span = model_->headingSpan(s);
                        break;
                    }
            int width = cols[i].size;
            // Only shown columns are added up, so a hidden one inside the span makes the heading
            // narrower. A covered column is skipped by the outer loop and gets no heading of its
            // own.
            for (size_t j = i + 1; j < cols.size() && cols[j].index < owner + span; ++j) {
                width += cols[j].size;
                covered[j] = true;
            }
            if (width != cols[i].size)
                headWidth[col] = width;
            if (owner != col)
                headOwner[col] = owner;
        }
    }
    // Backgrounds and contents.
    for (const Span& rs : rows) {
        for (size_t ci = 0; ci < cols.size(); ++ci) {
            const Span& cs = cols[ci];
            // A joined heading is not skipped when its first column lies outside the exposed area,
            // because its remaining width may reach into it.
            if (!visible(rs, cs) && !(rs.index == 0 && headWidth.count(cs.index)))
                continue;
            // Painting a covered header cell would wipe out part of the heading that lies across
            // it.
            if (rs.index == 0 && covered[ci])
                continue;
            const int col = cs.index, row = rs.index;
            const auto wide = row == 0 ? headWidth.find(col) : headWidth.end();
            const QRect rc(cs.pos, rs.pos, wide != headWidth.end() ? wide->second : cs.size, rs.size);
            const CellStyle& st = model_->style(col, row);
            const bool header = row == 0 || col == 0;
            // The lock colours show while the model is protected, on locked cells other than
            // headers. An invalid lock colour leaves the cell's own in place.
            const bool locked = prot && st.locked && !header;
            QColor back = header ? headBack : st.back;
            QColor fore = st.fore;
            if (locked && lockBack.isValid())
                back = lockBack;
            if (locked && lockFore.isValid())
                fore = lockFore;
            p.fillRect(rc, back);
            // Headers are darkened where the block crosses them, judged along the active cell's
            // row and column.
            if (header && ((row == 0 && col >= 1 && sel.contains(col, ar)) || (col == 0 && row >= 1 && sel.contains(ac, row))))
                p.fillRect(rc, QColor(0, 0, 0, 28));
            if (!header)
                anyBorder = anyBorder || st.border[0].style != Qt::NoPen || st.border[1].style != Qt::NoPen
                    || st.border[2].style != Qt::NoPen || st.border[3].style != Qt::NoPen;

            const auto owned = row == 0 ? headOwner.find(col) : headOwner.end();
            const QString text = model_->text(owned != headOwner.end() ? owned->second : col, row);
            const CellType& t = st.cellType();
            const QRect inner = rc.adjusted(2, 0, -3, -1);
            if (header) {
                setFont(fontInfo(st));
                setPen(fore);
                QStringList lines = headerLines(text);
                // A heading with its own line breaks keeps them; one without is wrapped to as many
                // lines as the height holds. With 40 pixels inside and a font 16 high that is two
                // lines, each given 20 pixels.
                if (lines.size() == 1 && curFont->height > 0)
                    lines = gridHeadingLines(text, QFontMetrics(curFont->font), inner.width(), inner.height() / curFont->height);
                const int lh = inner.height() / std::max<int>(1, int(lines.size()));
                for (int i = 0; i < lines.size(); ++i)
                    drawLine(p, *curFont, QRect(inner.left(), inner.top() + i * lh, inner.width(), lh), Qt::AlignCenter, lines[i]);
            } else if (t.kind == CellKind::CheckBox) {
                const int s = std::min(13, rc.height() - 4);
                QRect box(0, 0, s, s);
                if (t.centered && t.caption.isEmpty())
                    box.moveCenter(rc.center());
                else
                    box.moveTopLeft(QPoint(inner.left() + 1, rc.top() + (rc.height() - s) / 2));
                p.fillRect(box, Qt::white);
                setPen(QColor(64, 64, 64));
                p.drawRect(box.adjusted(0, 0, -1, -1));
                if (text == QLatin1String("1")) {
                    p.setPen(QPen(fore, 2));
                    // The painter was given a pen of width 2, so the remembered colour is made
                    // invalid and the next setPen takes effect.
                    pen = QColor();
                    p.drawLine(box.left() + 3, box.center().y(), box.center().x() - 1, box.bottom() - 3);
                    p.drawLine(box.center().x() - 1, box.bottom() - 3, box.right() - 3, box.top() + 3);
                }
                if (!t.caption.isEmpty()) {
                    setFont(fontInfo(st));
                    setPen(fore);
                    drawLine(p, *curFont, inner.adjusted(s + 4, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, t.caption);
                }
            } else if (t.kind == CellKind::Button) {
                const QRect b = rc.adjusted(1, 1, -2, -2);
                p.fillRect(b, QColor(225, 225, 225));
                setPen(Qt::white);
                p.drawLine(b.topLeft(), b.topRight());
                p.drawLine(b.topLeft(), b.bottomLeft());
                setPen(QColor(100, 100, 100));
                p.drawLine(b.bottomLeft(), b.bottomRight());
                p.drawLine(b.topRight(), b.bottomRight());
                setFont(fontInfo(st));
                setPen(fore);
                drawLine(p, *curFont, b, Qt::AlignCenter, t.caption.isEmpty() ? text : t.caption);
            } else if (!text.isEmpty()) {
                setFont(fontInfo(st));
                setPen(fore);
                const Qt::Alignment al = st.horizontal() | st.vAlign;
                // Text with several lines is left to Qt's layout inside the rectangle; single
                // lines take the quicker way through drawLine.
                if (t.multiLine || text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r')))
                    p.drawText(inner, int(al), QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")));
                else
                    drawLine(p, *curFont, inner, al, text);
            }
            // The open editor draws its own arrow.
            const bool editing = editor_ && (!comboArrowsAlways_ || (col == editCol_ && row == editRow_));
            if (t.kind == CellKind::ComboBox && (comboArrowsAlways_ || (col == ac && row == ar)) && !editing) {
                const QRect arrow = gridComboArrowRect(rc);
                p.fillRect(arrow, QColor(225, 225, 225));
                setPen(Qt::black);
                const QPoint c = arrow.center();
                // Three lines of 7, 5 and 3 pixels make the small triangle.
                p.drawLine(c.x() - 3, c.y() - 1, c.x() + 3, c.y() - 1);
                p.drawLine(c.x() - 2, c.y(), c.x() + 2, c.y());
                p.drawLine(c.x() - 1, c.y() + 1, c.x() + 1, c.y() + 1);
            }
        }
    }
    // Grid lines along the right and bottom edges of every cell.
    const int right = cols.empty() ? 0 : cols.back().pos + cols.back().size - 1;
    const int bottom = rows.empty() ? 0 : rows.back().pos + rows.back().size - 1;
    setPen(gridPen);
    // The first span is the header, so its size is where the cell area begins. The header's own
    // lines follow in a darker grey.
    for (const Span& rs : rows)
        if (rs.index > 0)
            p.drawLine(cols.front().size, rs.pos + rs.size - 1, right, rs.pos + rs.size - 1);
    for (const Span& cs : cols)
        if (cs.index > 0)
            p.drawLine(cs.pos + cs.size - 1, rows.front().size, cs.pos + cs.size - 1, bottom);
    setPen(QColor(128, 128, 128));
    for (const Span& rs : rows)
        p.drawLine(0, rs.pos + rs.size - 1, cols.front().size - 1, rs.pos + rs.size - 1);
    for (size_t ci = 0; ci < cols.size(); ++ci) {
        // No line inside a heading drawn across its columns.
        if (ci + 1 < cols.size() && covered[ci + 1] && rows.front().index == 0)
            continue;
        const Span& cs = cols[ci];
        p.drawLine(cs.pos + cs.size - 1, 0, cs.pos + cs.size - 1, rows.front().size - 1);
    }
    p.drawLine(0, rows.front().size - 1, right, rows.front().size - 1);
    p.drawLine(cols.front().size - 1, 0, cols.front().size - 1, bottom);
    // Borders of the cells, and the selected block.
    if (anyBorder || block) {
        // Borders need a pass of their own: drawn with the contents, they would be painted over by
        // the next cell's background and by the grid lines.
        for (const Span& rs : rows) {
            if (rs.index == 0)
                continue;
            for (const Span& cs : cols) {
                if (cs.index == 0 || !visible(rs, cs))
                    continue;
                const QRect rc(cs.pos, rs.pos, cs.size, rs.size);
                if (anyBorder) {
                    const CellStyle& st = model_->style(cs.index, rs.index);
                    for (int side = 0; side < 4; ++side) {
                        const BorderLine& b = st.border[side];
                        if (b.style == Qt::NoPen)
                            continue;
                        p.setPen(QPen(b.color, 1, b.style));
                        pen = QColor();
                        // The four borders are stored in the order left, right, top, bottom.
                        switch (side) {
                        case 0: p.drawLine(rc.left(), rc.top(), rc.left(), rc.bottom()); break;
                        case 1: p.drawLine(rc.right(), rc.top(), rc.right(), rc.bottom()); break;
                        case 2: p.drawLine(rc.left(), rc.top(), rc.right(), rc.top()); break;
                        default: p.drawLine(rc.left(), rc.bottom(), rc.right(), rc.bottom()); break;
                        }
                    }
                }
                // The active cell keeps its plain background, so it stands out inside the tinted
                // block.
                if (block && sel.contains(cs.index, rs.index) && !(cs.index == ac && rs.index == ar))
                    p.fillRect(rc, selFill);
            }
        }
    }
    // Lines under the frozen rows and right of the frozen columns.
    const BorderLine fl = model_->freezeLine();
    if (fl.style != Qt::NoPen) {
        // From here on the pen is set directly and the remembered colour is out of date; nothing
        // below uses setPen any more.
        p.setPen(QPen(fl.color, 1, fl.style));
        if (model_->frozenRows() > 0)
            for (const Span& rs : rows)
                if (rs.index == model_->frozenRows())
                    p.drawLine(0, rs.pos + rs.size - 1, area.width(), rs.pos + rs.size - 1);
        if (model_->frozenCols() > 0)
            for (const Span& cs : cols)
                if (cs.index == model_->frozenCols())
                    p.drawLine(cs.pos + cs.size - 1, 0, cs.pos + cs.size - 1, area.height());
    }
    // The active cell's frame.
    const QRect act = cellRect(ac, ar);
    if (!act.isEmpty() && ac >= 1 && ar >= 1) {
        p.setPen(QPen(Qt::black, 2));
        p.setBrush(Qt::NoBrush);
        p.drawRect(act.adjusted(1, 1, -1, -1));
    }
}

} // namespace platform
