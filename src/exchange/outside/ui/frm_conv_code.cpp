/*
 * Shows the conversion tables of model_ in three grids and takes the typed codes back into it. A
 * code goes from the cell editor to the grid item, whose cellChanged signal calls cellEdited; that
 * stores and formats it in the model and rewrites the row from there. The model counts rows and
 * columns from 1 and the grids from 0, hence the shifts by one. filling_ keeps the form's own
 * writes from being taken as edits, and place_ holds back the first cell's editor until its tab is
 * shown. The database is written in okClicked, after the model's check has passed.
 */
#include "exchange/outside/ui/frm_conv_code.h"

#include "platform/db/connection.h"
#include "platform/error.h"
#include "platform/messages.h"

#include <QCloseEvent>
#include <QShowEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <vector>

namespace exchange::outside::ui {

namespace mb = platform::mb;
using ModConvCode::ConvCodeEditor;

namespace {

// The editor of a target code cell: what cannot be typed there never
// reaches the text.
class ConvCodeCellDelegate : public QStyledItemDelegate {
public:
    ConvCodeCellDelegate(int tab, QObject* parent) : QStyledItemDelegate(parent), tab_(tab) {}
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        auto* e = qobject_cast<QLineEdit*>(QStyledItemDelegate::createEditor(parent, option, index));
        if (e) {
            // Enter in the cell moves on (the window's filter).
            if (QObject* window = parent->window())
                e->installEventFilter(window);
            // Copied for the lambda, which outlives this call; the model's columns start at 1.
            const int tab = tab_, col = index.column() + 1;
            // textEdited is raised by typing and not by setText, so putting the filtered text back
            // does not call this again.
            connect(e, &QLineEdit::textEdited, e, [e, tab, col](const QString& t) {
                const QString f = ConvCodeEditor::filtered(tab, col, t);
                if (f != t)
                    e->setText(f);
            });
        }
        return e;
    }

private:
    int tab_;
};

// The captions stand in the order of the model's columns and must stay as many as the widths in
// convColumns: 11, 5 and 4.
const QStringList& convCaptions(int tab)
{
    static const QStringList c[3] = {
        {QStringLiteral("ｺｰﾄﾞ"), QStringLiteral("工種名称"), QStringLiteral("ｺｰﾄﾞ"), QStringLiteral("細目名称"), QStringLiteral("ｺｰﾄﾞ"),
         QStringLiteral("種目名称"), QStringLiteral("ｺｰﾄﾞ"), QStringLiteral("科目名称"), QStringLiteral("ｺｰﾄﾞ"), QStringLiteral("集計名称"),
         QStringLiteral("マスタ存在")},
        {QStringLiteral("ｺｰﾄﾞ"), QStringLiteral("部位名称"), QStringLiteral("ｺｰﾄﾞ"), QStringLiteral("部位名称"), QStringLiteral("マスタ存在")},
        {QStringLiteral("単位名称"), QStringLiteral("ｺｰﾄﾞ"), QStringLiteral("単位名称"), QStringLiteral("マスタ存在")}};
    return c[tab];
}

// Column widths in characters of the grid font, and the number of leading
// columns that show the outside codes (the source caption stands over them,
// the system's caption over the code and name columns after them).
struct ConvColumns {
    std::vector<double> widths;
    int source = 0, target = 0;
};

const ConvColumns& convColumns(int tab)
{
    // On the first tab columns 1 to 4 lie under the source caption and 5 to 10 under the system's;
    // the last column, マスタ存在, lies under neither. The other two tabs follow the same scheme with 2
    // and 2, and 1 and 2.
    static const ConvColumns c[3] = {{{6.87, 18, 6, 18, 4, 18, 4, 18, 4, 18, 9.59}, 4, 6},
                                     {{6, 18, 4, 18, 9.59}, 2, 2},
                                     {{18, 4, 18, 9.59}, 1, 2}};
    return c[tab];
}

// The grid's columns at their widths, and the two captions placed over
// their spans; the width the grid needs to show every column.
int convLayColumns(QTableWidget* g, int tab, QLabel* source, QLabel* target)
{
    const ConvColumns& cols = convColumns(tab);
    // The zero's width stands for one character. With a zero of 7 pixels and a pad of 10, a column
    // of 18 characters becomes 136 pixels wide.
    const int unit = g->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    const int pad = g->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, g) * 2 + 4;
    int sum = 0, sourceWidth = 0, targetWidth = 0;
    for (int c = 0; c < int(cols.widths.size()); ++c) {
        const int w = int(std::lround(cols.widths[size_t(c)] * unit)) + pad;
        g->setColumnWidth(c, w);
        sum += w;
        if (c < cols.source)
            sourceWidth += w;
        else if (c < cols.source + cols.target)
            targetWidth += w;
    }
    // The source caption starts at the grid's left edge, so it must span the frame and the row
    // headings too; without them both captions would stand too far left of their columns.
    const int rowHeads = g->verticalHeader()->sizeHint().width() + g->frameWidth();
    source->setFixedWidth(rowHeads + sourceWidth);
    source->setAlignment(Qt::AlignCenter);
    target->setFixedWidth(targetWidth);
    target->setAlignment(Qt::AlignCenter);
    // The right frame and the vertical scroll bar are counted in, so the last column stays in view
    // when the rows need scrolling.
    return rowHeads + sum + g->frameWidth() + g->verticalScrollBar()->sizeHint().width();
}

} // namespace

// The model starts on the caller's pattern: list index 0 is pattern 1, and pattern 1 is also taken
// when there is no caller's list. The list is kept in a QPointer because this window is modeless
// and the list could be destroyed while it is open.
FrmConvCode::FrmConvCode(ModConvCode::ConvCode& codes, const QString& kind, QComboBox* callerPattern, Opener conversion,
                         platform::Messages& box, QWidget* parent, pickers::PickerCalls* pickers)
    : QDialog(parent), model_(codes, kind, callerPattern ? callerPattern->currentIndex() + 1 : 1),
      callerPattern_(callerPattern), conversion_(std::move(conversion)), box_(box), pickers_(pickers)
{
    setObjectName(QStringLiteral("FrmConvCode"));
    setWindowTitle(QStringLiteral("コード変換"));
    auto* top = new QVBoxLayout(this);
    auto* bar = new QMenuBar(this);
    QMenu* edit = bar->addMenu(QStringLiteral("編集"));
    edit->setObjectName(QStringLiteral("mnu_Edit"));
    QAction* master = edit->addAction(QStringLiteral("マスタ参照"));
    master->setObjectName(QStringLiteral("mnu_Edit_Master"));
    master->setShortcut(QKeySequence(Qt::Key_F1));
    // A disabled action does not answer its shortcut either, so F1 does nothing when no pickers
    // were given.
    master->setEnabled(pickers_ != nullptr);
    connect(master, &QAction::triggered, this, &FrmConvCode::masterReference);
    top->setMenuBar(bar);
    cmbPattern_ = new QComboBox(this);
    cmbPattern_->setObjectName(QStringLiteral("cmbPattern"));
    for (const char16_t* p : {u"変換パターン１", u"変換パターン２", u"変換パターン３", u"変換パターン４", u"変換パターン５"})
        cmbPattern_->addItem(QString::fromUtf16(p));
    // Set before the change signal is connected further down, so this does not refill grids that
    // do not exist yet.
    cmbPattern_->setCurrentIndex(model_.pattern() - 1);
    top->addWidget(cmbPattern_);
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("sstConvCode"));
    const QString tabNames[3] = {QStringLiteral("工種コード"), QStringLiteral("部位コード"), QStringLiteral("単位コード")};
    int gridWidth = 0;
    for (int tab = 0; tab < 3; ++tab) {
        auto* page = new QWidget(tabs_);
        auto* v = new QVBoxLayout(page);
        auto* heads = new QHBoxLayout;
        heads->setSpacing(0);
        auto* sourceHead = new QLabel(model_.sourceCaption(), page);
        auto* targetHead = new QLabel(QStringLiteral("TEV/QZ 仕上積算システム"), page);
        heads->addWidget(sourceHead);
        heads->addWidget(targetHead);
        heads->addStretch();
        v->addLayout(heads);
        auto* g = new QTableWidget(0, ConvCodeEditor::kColumns[tab], page);
        g->setObjectName(QStringLiteral("sprConvCode%1").arg(tab));
        g->setHorizontalHeaderLabels(convCaptions(tab));
        // One delegate for each grid, since the characters a cell takes depend on the tab as well
        // as the column.
        g->setItemDelegate(new ConvCodeCellDelegate(tab, g));
        gridWidth = std::max(gridWidth, convLayColumns(g, tab, sourceHead, targetHead));
        g->setEditTriggers(QAbstractItemView::AllEditTriggers);
        g->setSelectionMode(QAbstractItemView::SingleSelection);
        v->addWidget(g);
        // Key presses go to the grid and mouse buttons to its viewport, so both need the filter;
        // the cell editors get theirs from the delegate.
        g->installEventFilter(this);
        g->viewport()->installEventFilter(this);
        grids_[size_t(tab)] = g;
        tabs_->addTab(page, tabNames[tab]);
        // The fills in showGrid raise this signal too; cellEdited drops those by filling_.
        connect(g, &QTableWidget::cellChanged, this, [this, tab](int row, int col) { cellEdited(tab, row, col); });
    }
    top->addWidget(tabs_);
    auto* buttons = new QHBoxLayout;
    auto* all = new QPushButton(QStringLiteral("全件表示"), this);
    all->setObjectName(QStringLiteral("cmdAll"));
    auto* ok = new QPushButton(QStringLiteral("ＯＫ"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    auto* cancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    buttons->addWidget(all);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    top->addLayout(buttons);
    // Wide enough to show every column of the first tab beside its codes.
    const int frame = top->contentsMargins().left() + top->contentsMargins().right();
    resize(std::max(900, gridWidth + frame + 40), 520);

    connect(all, &QPushButton::clicked, this, &FrmConvCode::allClicked);
    connect(ok, &QPushButton::clicked, this, &FrmConvCode::okClicked);
    connect(cancel, &QPushButton::clicked, this, &FrmConvCode::cancelClicked);
    // The pattern belongs to the whole model, so the hidden grids are refilled along with the
    // shown one. Each is marked in place_ and gets its cursor when its tab comes up.
    connect(cmbPattern_, &QComboBox::currentIndexChanged, this, [this](int index) {
        model_.setPattern(index + 1);
        for (int tab = 0; tab < 3; ++tab)
            showGrid(tab);
    });
    for (int tab = 0; tab < 3; ++tab)
        showGrid(tab);
    // A grid filled while its tab was hidden gets its cursor when the user turns to it.
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int tab) { placeCursor(tab); });
}

// Rewrites a grid from the model, reusing the items already there and making those that are
// missing. The row count is set first, so surplus rows of an earlier fill go away with their
// items.
void FrmConvCode::showGrid(int tab)
{
    QTableWidget* g = grids_[size_t(tab)];
    // Changing an item's text, flags or background raises cellChanged. Without the flag,
    // cellEdited would write cells back into the model in the middle of the fill.
    filling_ = true;
    g->setRowCount(model_.rowCount(tab));
    for (int row = 1; row <= model_.rowCount(tab); ++row)
        for (int col = 1; col <= ConvCodeEditor::kColumns[tab]; ++col) {
            QTableWidgetItem* item = g->item(row - 1, col - 1);
            if (!item) {
                item = new QTableWidgetItem;
                g->setItem(row - 1, col - 1, item);
            }
            item->setText(model_.cell(tab, col, row));
            if (ConvCodeEditor::editable(tab, col)) {
                item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable);
            } else {
                item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
                item->setBackground(QColor(255, 255, 196));
            }
        }
    filling_ = false;
    if (g->rowCount() > 0)
        g->setCurrentCell(0, ConvCodeEditor::kFirstTarget[tab] - 1);
    // Marked even when the tab is hidden: during the constructor nothing is visible yet, so
    // showEvent or a change of tab opens the editor later.
    place_[size_t(tab)] = true;
    if (isVisible() && tabs_->currentIndex() == tab)
        placeCursor(tab);
}

void FrmConvCode::placeCursor(int tab)
{
    if (!place_[size_t(tab)])
        return;
    // Cleared at once, so turning back to a tab leaves the cursor where the user had it. A grid
    // without rows uses up its turn as well, until showGrid marks it again.
    place_[size_t(tab)] = false;
    QTableWidget* g = grids_[size_t(tab)];
    if (g->rowCount() == 0)
        return;
    g->setCurrentCell(0, ConvCodeEditor::kFirstTarget[tab] - 1);
    // The grid is focused before the editor opens: the editor takes the focus as it starts, and
    // focusing the grid afterwards could take it away again.
    g->setFocus();
    g->editItem(g->currentItem());
}

// The constructor fills the grids before the window is visible, so the first editor of the shown
// tab is opened here.
void FrmConvCode::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    placeCursor(tabs_->currentIndex());
}

// Takes a changed cell into the model and writes the row back from it, since a code can alter the
// display columns beside it and leaveCell can alter the text itself. `row` and `col` count from 0
// here, as the signal gives them.
void FrmConvCode::cellEdited(int tab, int row, int col)
{
    if (filling_)
        return;
    QTableWidget* g = grids_[size_t(tab)];
    model_.setCell(tab, col + 1, row + 1, g->item(row, col)->text());
    model_.leaveCell(tab, col + 1, row + 1);
    // Without the flag each setText below would raise cellChanged and enter this method again.
    filling_ = true;
    for (int c = 1; c <= ConvCodeEditor::kColumns[tab]; ++c)
        if (QTableWidgetItem* item = g->item(row, c - 1))
            item->setText(model_.cell(tab, c, row + 1));
    filling_ = false;
}

QLineEdit* FrmConvCode::cellEditor(int tab) const
{
    // The editor of the cell in edit mode (a closed one is hidden at once).
    for (QLineEdit* e : grids_[size_t(tab)]->viewport()->findChildren<QLineEdit*>(Qt::FindDirectChildrenOnly))
        if (e->isVisible())
            return e;
    return nullptr;
}

// Handles the two halves of a click. The filter runs before the view sees the event, so at the
// press the current cell is still the one being left, and at the release it is the one that was
// pressed.
void FrmConvCode::gridMouse(int tab, bool press)
{
    QTableWidget* g = grids_[size_t(tab)];
    const bool activeEditable = g->currentRow() >= 0 && ConvCodeEditor::editable(tab, g->currentColumn() + 1);
    if (press) {
        // A press ends the edit of the active code cell (its text taken and
        // formatted); the cell pressed starts no edit before the release.
        if (QLineEdit* editor = cellEditor(tab); editor && activeEditable) {
            // commitData puts the editor's text into the item and so leads to cellEdited; it must
            // come before closeEditor, which by itself would drop the text. NoHint keeps the view
            // from opening a neighbouring cell.
            emit g->itemDelegate()->commitData(editor);
            emit g->itemDelegate()->closeEditor(editor, QAbstractItemDelegate::NoHint);
        }
        // AllEditTriggers would let the view open the pressed cell as soon as it becomes current.
        // Until the release only keys can start an edit.
        g->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed);
        return;
    }
    // The release starts the edit of the active cell when it is a code cell
    // and the only cell selected.
    g->setEditTriggers(QAbstractItemView::AllEditTriggers);
    // An editor that is already open is left alone, so its text is not disturbed.
    if (g->selectionModel()->selectedIndexes().size() == 1 && activeEditable && !cellEditor(tab))
        g->editItem(g->currentItem());
}

// Watches mouse buttons on the grids' viewports, which are passed on after gridMouse has acted,
// and Enter in the shown grid or its editor, which is swallowed. Other events go to the base
// class.
bool FrmConvCode::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease) {
        for (int tab = 0; tab < 3; ++tab)
            if (watched == grids_[size_t(tab)]->viewport()) {
                // The press sets the active cell and the selection; the release
                // changes neither.
                gridMouse(tab, event->type() == QEvent::MouseButtonPress);
                break;
            }
        return QDialog::eventFilter(watched, event);
    }
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return QDialog::eventFilter(watched, event);
    const int tab = tabs_->currentIndex();
    QTableWidget* g = grids_[size_t(tab)];
    // A cell editor is a descendant of its grid, so this lets both the grid and its editor through
    // and passes on keys from elsewhere.
    if (watched != g && !g->isAncestorOf(qobject_cast<QWidget*>(watched)))
        return QDialog::eventFilter(watched, event);
    const int row = g->currentRow() + 1, col = g->currentColumn() + 1;
    // Without a current cell Enter is still swallowed; passed on, it could press a button of the
    // dialog.
    if (row < 1 || col < 1)
        return true;
    // The cell's text is taken and formatted first; the cursor moves on to
    // the next code cell (Shift: the one before), or stays at the end.
    if (auto* editor = qobject_cast<QLineEdit*>(watched))
        if (QTableWidgetItem* item = g->item(row - 1, col - 1); item && editor->text() != item->text())
            item->setText(editor->text());
    // A text that did not change raises no cellChanged, so the cell is formatted and its row
    // rewritten here in that case too.
    model_.leaveCell(tab, col, row);
    cellEdited(tab, row - 1, col - 1);
    // The pair is column first, then row, both from 1: (5, 3) becomes grid row 2, column 4.
    const auto next = model_.nextEditable(tab, col, row, key->modifiers() & Qt::ShiftModifier);
    if (next) {
        g->setCurrentCell(next->second - 1, next->first - 1);
        g->editItem(g->item(next->second - 1, next->first - 1));
    } else {
        g->closePersistentEditor(g->item(row - 1, col - 1));
    }
    return true;
}

// masterReference has handed the pickers a pointer to this window. They are not owned here and may
// live longer, so the pointer is withdrawn.
FrmConvCode::~FrmConvCode()
{
    if (pickers_)
        pickers_->setCallingScreen(nullptr, nullptr);
}

// On the first tab the kind depends on the active column: 5, 7 and 9 give 1, 3 and 5, other
// columns 0. The second tab gives 4 in whatever column the cursor stands, the third gives 0.
// takePick maps the kinds back to columns, so the two must be changed together.
int FrmConvCode::referenceKind() const
{
    const int tab = tabs_->currentIndex();
    const int col = grids_[size_t(tab)]->currentColumn() + 1;
    if (tab == 0)
        return col == 5 ? 1 : col == 7 ? 3 : col == 9 ? 5 : 0;
    return tab == 1 ? 4 : 0;
}

void FrmConvCode::masterReference()
{
    const int kind = referenceKind();
    if (!pickers_ || kind == 0)
        return;
    // takePick works on the tab kept here, not on the one shown when the pick arrives.
    referenceTab_ = tabs_->currentIndex();
    pickers_->setCallingScreen(this, this);
    pickers_->open(kind, pickers::kOpenMaster);
}

void FrmConvCode::takePick(const pickers::Pick& pick)
{
    // The code goes into the active row of the tab the reference was opened
    // from: 種目 column 5, 科目 7, 集計 9 of the first tab, 部位 column 3 of the second.
    const int tab = referenceTab_;
    // Stays 0 when the pick's kind does not belong to the tab; such a pick is dropped without
    // touching the model.
    int col = 0;
    if (tab == 0)
        col = pick.pickKind == 1 ? 5 : pick.pickKind == 3 ? 7 : pick.pickKind == 5 ? 9 : 0;
    else if (tab == 1 && pick.pickKind == 4)
        col = 3;
    QTableWidget* g = grids_[size_t(tab)];
    const int row = g->currentRow() + 1;
    if (col == 0 || row < 1)
        return;
    // The code goes straight into the model, not through the grid item, so the row is then
    // refreshed under filling_; otherwise each setText would come back as an edit.
    model_.setCell(tab, col, row, pick.code.trimmed());
    filling_ = true;
    for (int c = 1; c <= ConvCodeEditor::kColumns[tab]; ++c)
        if (QTableWidgetItem* item = g->item(row - 1, c - 1))
            item->setText(model_.cell(tab, c, row));
    filling_ = false;
}

// The grid is refilled only when addAll reports new rows, because showGrid sends the cursor back
// to row 1.
void FrmConvCode::allClicked()
{
    const int tab = tabs_->currentIndex();
    if (model_.addAll(tab) > 0)
        showGrid(tab);
}

// Checks, saves, then sets the caller's pattern and closes, in that order. A failed check or save
// returns false with the window still open, so the typed codes are not lost.
bool FrmConvCode::okClicked()
{
    if (const auto failure = model_.check()) {
        // The tab is changed before the cell is set: the change can run placeCursor, which moves
        // the cursor to row 1 and would undo the choice of the failing cell.
        tabs_->setCurrentIndex(failure->tab);
        QTableWidget* g = grids_[size_t(failure->tab)];
        g->setCurrentCell(failure->row - 1, failure->col - 1);
        box_.msgBox(failure->message, mb::Critical, QStringLiteral("確認"));
        g->setFocus();
        if (ConvCodeEditor::editable(failure->tab, failure->col))
            g->editItem(g->item(failure->row - 1, failure->col - 1));
        return false;
    }
    try {
        // A missing opener and a null connection are turned into an error of number 0, so they end
        // in the same message as an error thrown by the save.
        std::unique_ptr<platform::db::Connection> c = conversion_ ? conversion_() : nullptr;
        if (!c)
            throw platform::Error(0, QStringLiteral("Q80_コード変換"));
        model_.save(*c);
        c->close();
    } catch (const platform::Error& e) {
        box_.msgBox(QStringLiteral("%1\n%2").arg(e.number()).arg(e.description()), mb::Critical, QStringLiteral("ｴﾗｰﾒｯｾｰｼﾞ"));
        return false;
    }
    // Null when no list was given or when it has been destroyed since.
    if (callerPattern_)
        callerPattern_->setCurrentIndex(model_.pattern() - 1);
    closing_ = true;
    close();
    return true;
}

// An answer other than Yes keeps the window open with its entries.
bool FrmConvCode::cancelClicked()
{
    if (box_.msgBox(QStringLiteral("設定を保存しないで終了しますか?"), mb::YesNo | mb::Question, QStringLiteral("確認")) != mb::Yes)
        return false;
    closing_ = true;
    close();
    return true;
}

void FrmConvCode::closeEvent(QCloseEvent* e)
{
    // The caller is shown again however the window closes.
    if (QWidget* caller = parentWidget())
        caller->show();
    QDialog::closeEvent(e);
}

} // namespace exchange::outside::ui
