// The older fittings window: its opening and closing, the layout of its
// panels, the keys and the Tab moves of its grids, the mode and F7; the
// commands of its public face go to the panel that holds them.
#include "fittings/older/ui/data_c1s2_p.h"
#include "app/lock_kind.h"
#include "common/name_text.h"

#include <QRegularExpressionValidator>

namespace fittings::older::ui {

QStringList ocShapeItems()
{
    return {QString(),
            QStringLiteral("A 　四方"),
            QStringLiteral("B 　縦二・横一辺"),
            QStringLiteral("C 　縦一・横二辺"),
            QStringLiteral("D 　縦・横"),
            QStringLiteral("E 　縦二辺"),
            QStringLiteral("F 　横二辺"),
            QStringLiteral("G 　縦一辺 "),
            QStringLiteral("H 　横一辺"),
            QStringLiteral("I 　四方＋横一辺")};
}

// Each digit equals its index in the list (塗装 is 1 and at index 1, その他 is 6 and at index 6), with
// the empty entry at 0. Inserting an entry in the middle would break that match.
QStringList ocClassItems()
{
    return {QString(),
            QStringLiteral("1 　塗装"),
            QStringLiteral("2 　ｶﾞﾗｽ"),
            QStringLiteral("3 　ﾓﾙﾀﾙ"),
            QStringLiteral("4 　ｺｰｷﾝｸﾞ"),
            QStringLiteral("5 　金物"),
            QStringLiteral("6 　その他")};
}

// Draws the leaf outline for a picture number: 1 has the upper left corner cut out, 2 the upper
// right, 3 both upper corners. A number without its own case gives the plain rectangle.
QPixmap ocShapePicture(int picture)
{
    QPixmap pm(96, 72);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setPen(QPen(Qt::black, 1));
    // The leaf spans (22, 8) to (74, 58) on the 96 x 72 picture, which leaves 22 pixels at the
    // left for the H and 14 below for the W. a and b are the width and height of the stepped part.
    const int x = 22, y = 8, w = 52, h = 50, a = 22, b = 16;
    QPolygon leaf;
    switch (picture) {
    // The points run (44, 8), (74, 8), (74, 58), (22, 58), (22, 24), (44, 24), so a piece 22 wide
    // and 16 high is missing at the upper left.
    case 1: leaf << QPoint(x + a, y) << QPoint(x + w, y) << QPoint(x + w, y + h) << QPoint(x, y + h) << QPoint(x, y + b)
                 << QPoint(x + a, y + b);
        break;
    case 2: leaf << QPoint(x, y) << QPoint(x + w - a, y) << QPoint(x + w - a, y + b) << QPoint(x + w, y + b)
                 << QPoint(x + w, y + h) << QPoint(x, y + h);
        break;
    // Here a is the width of the part that stays, not of the cut: l is 22 + (52 - 22) / 2 = 37, so
    // a raised middle from 37 to 59 stands on a body that reaches full width from y = 24 down.
    case 3: {
        const int l = x + (w - a) / 2;
        leaf << QPoint(l, y) << QPoint(l + a, y) << QPoint(l + a, y + b) << QPoint(x + w, y + b) << QPoint(x + w, y + h)
             << QPoint(x, y + h) << QPoint(x, y + b) << QPoint(l, y + b);
        break;
    }
    default: leaf << QPoint(x, y) << QPoint(x + w, y) << QPoint(x + w, y + h) << QPoint(x, y + h); break;
    }
    p.setBrush(QColor(255, 255, 192));
    p.drawPolygon(leaf);
    QFont f = p.font();
    f.setPixelSize(10);
    p.setFont(f);
    p.drawText(QRect(x, y + h + 1, w, 12), Qt::AlignCenter, QStringLiteral("W"));
    p.drawText(QRect(4, y, x - 6, h), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("H"));
    if (picture >= 1) {
        // The A starts at x = 22, 52 or 37 for pictures 1, 2 and 3. For 1 and 2 it stands inside
        // the cut; for 3 the text is moved down by b, to just below the raised middle.
        const int ax = picture == 1 ? x : picture == 2 ? x + w - a : x + (w - a) / 2;
        p.drawText(QRect(ax, picture == 3 ? y + b : y, a, b), Qt::AlignCenter, QStringLiteral("A"));
        // The B stands beside the step whose height it names: x = 10 for picture 1, left of the
        // leaf, 76 for picture 2, right of it, and 61 for picture 3, in the right-hand cut that
        // begins at 59.
        const int bx = picture == 2 ? x + w + 2 : picture == 1 ? x - 12 : x + (w - a) / 2 + a + 2;
        p.drawText(QRect(bx, y, 12, b), Qt::AlignCenter, QStringLiteral("B"));
    }
    return pm;
}

// Writes only what differs, so filling a grid again with the same texts and flags raises no
// itemChanged signal. A cell that is not editable stays enabled and selectable, so it can still be
// the current cell and be copied.
void ocSet(QTableWidget* g, int row, int col, const QString& text, bool editable)
{
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (editable)
        f |= Qt::ItemIsEditable;
    auto* it = g->item(row, col);
    if (!it) {
        // A new cell is made whole before the grid takes it: one change
        // reaches the view instead of three.
        it = new QTableWidgetItem(text);
        it->setFlags(f);
        g->setItem(row, col, it);
        return;
    }
    if (it->text() != text)
        it->setText(text);
    if (it->flags() != f)
        it->setFlags(f);
}

// A cell the grid holds no item for reads as an empty text, so callers need no null check but
// cannot tell it from a cell that was emptied.
QString ocCell(const QTableWidget* g, int row, int col)
{
    const auto* it = g->item(row, col);
    return it ? it->text() : QString();
}

// Only builds the window; the list and the locks are left to start(), which can fail and say so.
// The body reads setup_ because the parameter has been moved from. The store keeps a reference to
// the project connection, which must therefore outlive the window.
Data_C1S2::Data_C1S2(Setup setup, QWidget* parent) : QWidget(parent), setup_(std::move(setup))
{
    setObjectName(QStringLiteral("Data_C1S2"));
    setWindowTitle(QStringLiteral("建具拾い"));
    store_ = std::make_unique<OlderStore>(setup_.project, setup_.state.loginName, setup_.defaults,
                                          OlderStore::ReadSunpoDecKbn(setup_.project), setup_.countOnlyUnits);
    build();
    menus_.buildMenus();
    menus_.buildPopup();
    codeLists_.buildLookupLists();
}

Data_C1S2::~Data_C1S2()
{
    // The focus moves while the child widgets go: nothing may reach them then.
    disconnect(focusWatch_);
    // closed_ is set by closeEvent() and by open() after a failed start, so this runs only when
    // neither did. Errors are swallowed because an exception that leaves a destructor ends the
    // program.
    if (!closed_) {
        // Closed without its close (the program ends): the locks go all the same.
        try {
            if (fitting_.key1)
                store_->unlockRow(fitting_.key1);
            if (lock55_)
                Edit_C1S2::upd_HaitaLock(setup_.state, setup_.database, app::LockKind::TateguHiroi, true);
        } catch (const platform::Error&) {
        }
    }
}

Data_C1S2* Data_C1S2::find(QMdiArea& area)
{
    for (QMdiSubWindow* w : area.subWindowList())
        if (auto* s = qobject_cast<Data_C1S2*>(w->widget()))
            return s;
    return nullptr;
}

// start() runs before the window joins the area, so a window that cannot load its list never
// appears. start() has shown the message by then, and the caller just gets null. Until
// addSubWindow() the window has no parent, hence the delete here.
Data_C1S2* Data_C1S2::open(QMdiArea& area, Setup setup)
{
    auto* w = new Data_C1S2(std::move(setup));
    if (!w->start()) {
        w->closed_ = true;
        delete w;
        return nullptr;
    }
    QMdiSubWindow* sub = area.addSubWindow(w);
    // Closing the sub-window destroys it together with this widget, so a pointer got from open()
    // must not be used after the close.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    // The window takes the shell's whole work area, as the fittings editor does.
    sub->showMaximized();
    area.setActiveSubWindow(sub);
    return w;
}

bool Data_C1S2::start()
{
    try {
        list_ = store_->list();
        // The first fitting free for this login, else a new one after the list.
        int start = int(list_.size());
        for (size_t i = 0; i < list_.size(); ++i) {
            // lockRow() takes the lock as it tests it, so the loop has to stop at the first
            // success or it would hold several fittings. With three fittings and the first held by
            // another login, start becomes 1; with all three held it stays 3, past the list, and
            // an empty new fitting is shown.
            if (store_->lockRow(list_[i].key1)) {
                // The list was read before the lock was taken, so its copy of the login is brought
                // up to date by hand.
                list_[i].login = setup_.state.loginName;
                start = int(i);
                break;
            }
        }
        Edit_C1S2::upd_HaitaLock(setup_.state, setup_.database, app::LockKind::TateguHiroi, false);
        // Set only once the call above has returned, so that the error path gives back a lock this
        // window took and no other. The last argument of upd_HaitaLock is false to take the lock
        // and true to give it back.
        lock55_ = true;
        fittingList_.fillList();
        listRow_ = start;
        fitting_ = start < int(list_.size()) ? store_->load(list_[size_t(start)].key1) : Fitting{};
    } catch (const platform::Error& e) {
        platform::msgBox(e.info().description, mb::Critical, kOcTitle);
        if (lock55_)
            Edit_C1S2::upd_HaitaLock(setup_.state, setup_.database, app::LockKind::TateguHiroi, true);
        lock55_ = false;
        return false;
    }
    showFitting();
    return true;
}


void Data_C1S2::build()
{
    // Every area sits on one sheet laid out for at least 15000 x 8900
    // twips; a smaller window scrolls the sheet, a larger one stretches it
    // and puts it back at the top left.
    auto* top = new QHBoxLayout(this);
    top->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("Picture1Scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* sheet = new QWidget;
    sheet->setObjectName(QStringLiteral("Picture1"));
    sheet->setMinimumSize(15000 / platform::gridunits::kTwipsPerPixel, 8900 / platform::gridunits::kTwipsPerPixel);
    auto* sheetLayout = new QHBoxLayout(sheet);
    auto* split = new QSplitter(Qt::Horizontal, sheet);
    split->setObjectName(QStringLiteral("PicSep"));
    sheetLayout->addWidget(split);
    scroll->setWidget(sheet);
    top->addWidget(scroll);

    // The splitter numbers its panes in the order they are added. The list goes in before the edit
    // area so that the stretch factors at the end, 2 for pane 0 and 3 for pane 1, reach the right
    // panes.
    fittingList_.build(split);

    // The edit area, then the material tabs under it.
    auto* right = new QWidget(split);
    right->setObjectName(QStringLiteral("PicC1"));
    PicC1 = right;
    auto* rv = new QVBoxLayout(right);
    editArea_.build(right, rv);
    surroundings_.build(right, rv);
    split->setStretchFactor(0, 2);
    split->setStretchFactor(1, 3);
}

// The edit area sees each event first, then the Tab handling, then the other panels in turn. The
// first that returns true ends the chain and the watched widget never gets the event.
bool Data_C1S2::eventFilter(QObject* o, QEvent* e)
{
    if (editArea_.filter(o, e))
        return true;
    if (e->type() == QEvent::KeyPress) {
        // Tab moves to the next cell open to typing (Shift+Tab back),
        // past the locked ones.
        const int key = static_cast<QKeyEvent*>(e)->key();
        // A key press arrives from the grid itself or from a child such as an open cell editor, so
        // the parents are climbed from the source until one of the two grids is met or this window
        // is reached.
        QTableWidget* g = nullptr;
        for (QTableWidget* t : {SpS2, SpC1MeiEdit})
            for (QObject* p = o; p && !g && p != this; p = p->parent())
                if (p == t)
                    g = t;
        // The fitting list takes Tab only in 編集, the surroundings grid in both modes. Qt reports
        // Shift+Tab as Key_Backtab, so Key_Tab alone means forward. Without a current row the key
        // goes on to the panels' own filters.
        if (g && (g != SpS2 || editMode_) && (key == Qt::Key_Tab || key == Qt::Key_Backtab) && g->currentRow() >= 0) {
            const auto [r, c] = ocNextOpenCell(g, g->currentRow(), g->currentColumn(), key == Qt::Key_Tab);
            g->setCurrentCell(r, c); // commits the open editor first
            return true;
        }
    }
    if (fittingList_.filter(o, e) || surroundings_.filter(o, e) || codeLists_.filter(o, e))
        return true;
    return QWidget::eventFilter(o, e);
}

// Gets the keys that the focused child did not use up. A key handled here returns without the base
// class, and one whose mode condition fails falls through to it.
void Data_C1S2::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F5) {
        pickers_.openSpecLines();
        return;
    }
    if (e->key() == Qt::Key_F1) {
        pickers_.masterReference();
        return;
    }
    if (e->key() == Qt::Key_H && (e->modifiers() & Qt::ControlModifier)) {
        // Goes by the control last entered, as focusMoved() recorded it: the surroundings grid
        // gets blank rows, SpC1MeiS gets nothing, and every other control, or none yet, means the
        // fitting list.
        if (actCtl_ == SpC1MeiEdit)
            surroundings_.insertBlankSurroundings();
        else if (actCtl_ != SpC1MeiS)
            fittingList_.insertBlankFittings();
        return;
    }
    if ((e->key() == Qt::Key_F8 || e->key() == Qt::Key_F9) && !editMode_) {
        surroundings_.setCodeDisplay(e->key() == Qt::Key_F9);
        return;
    }
    // Unlike the insertion above, deletion asks for the real focus. While a cell editor is open
    // the editor has the focus and not its grid, so nothing is deleted in the middle of typing.
    if (e->key() == Qt::Key_D && (e->modifiers() & Qt::ControlModifier) && !editMode_) {
        if (SpC1MeiEdit->hasFocus())
            surroundings_.deleteSurroundingRows();
        else if (SpS2->hasFocus())
            fittingList_.deleteFitting();
        return;
    }
    if (e->key() == Qt::Key_F7 && !editMode_) {
        QString seq;
        // Both ways fill seq and tell whether there is a number to look for; without
        // setup_.windows the window asks with its own modal dialog, where an empty answer means no
        // jump.
        const bool typed = setup_.windows ? FindSeq::AskSeqNo(this, *setup_.windows, seq) : [&] {
            Inp_SeqNo dlg(this);
            dlg.exec();
            seq = dlg.seqNo();
            return !seq.isEmpty();
        }();
        if (typed)
            jumpToSeq(seq);
        return;
    }
    QWidget::keyPressEvent(e);
}


// Searches the fitting shown before asking the store, so a hit there needs no change of fitting.
// True means the focus was set on the place found.
bool Data_C1S2::jumpToSeq(const QString& seq)
{
    bool ok = false;
    // Blank, non-numeric, zero and negative input ends here. The number is turned back into text
    // below because the fittings hold SEQ as text: " 007 " is looked up as "7".
    const int n = seq.trimmed().toInt(&ok);
    if (!ok || n <= 0)
        return false;
    // The index in fitting_.rows is used directly as the grid row, which is why tab 0 is shown
    // before the cell is chosen.
    const auto selectRow = [this](const QString& s) {
        for (int i = 0; i < int(fitting_.rows.size()); ++i) {
            if (fitting_.rows[size_t(i)].seq == s) {
                surroundings_.showTab(0);
                SpC1MeiEdit->setCurrentCell(i, MeiCol::MaterialName);
                SpC1MeiEdit->setFocus();
                return true;
            }
        }
        return false;
    };
    const QString text = QString::number(n);
    if (fitting_.key1 && fitting_.seq == text) {
        Txt_Kigou->setFocus();
        return true;
    }
    if (selectRow(text))
        return true;
    std::pair<long long, long long> target;
    try {
        target = store_->findSeq(n);
    } catch (const platform::Error& e) {
        platform::msgBox(e.info().description, mb::Exclamation, kOcTitle);
        return false;
    }
    // A first key of 0 means the store found nothing, and the loop then never starts. A target of
    // (12, 3) chooses the fitting with key 12 and then its row; (12, 0) is the body, so the symbol
    // box gets the focus.
    for (int i = 0; target.first && i < int(list_.size()); ++i) {
        if (list_[size_t(i)].key1 != target.first)
            continue;
        // chooseRow() can refuse, and the jump ends there. Once it has succeeded, fitting_ is the
        // fitting chosen, so selectRow() below searches the new rows.
        if (!chooseRow(i))
            return false;
        if (target.second)
            return selectRow(text);
        Txt_Kigou->setFocus();
        return true;
    }
    return false;
}

// Switches between 参照 and 編集. False means the switch was refused: the mode stays as it was and the
// option buttons are put back to match it.
bool Data_C1S2::setEditMode(bool on)
{
    const auto show = [this](bool edit) {
        // The buttons are set with their signals blocked, so correcting them after a refusal does
        // not raise another change of mode.
        const QSignalBlocker b0(Option1_0), b1(Option1_1);
        Option1_1->setChecked(edit);
        Option1_0->setChecked(!edit);
    };
    if (on == editMode_) {
        show(on);
        return true;
    }
    app::AppState& s = setup_.state;
    if (on) {
        // Asked before anything is closed or saved, so a busy answer leaves the fitting shown, its
        // changes and its row lock untouched.
        if (Edit_C1S2::chk_HaitaLock(s, setup_.database, app::LockKind::TateguHiroi) == app::LockResult::Busy) {
            platform::msgBox(mdlChgSQL::HaitaMessage(s.haitaUser), mb::Exclamation, kOcTitle);
            show(false);
            return false;
        }
        // The specification window writes its lines back into the fitting
        // shown and closes: in 編集 its rows are the list's.
        if (setup_.kikaku)
            setup_.kikaku->hostClosing(this);
        // Comes after hostClosing(), so the lines just written back are part of this save, and
        // before unlockRow(), so the fitting is still held by this login while it is written.
        if (!saveShown()) {
            show(false);
            return false;
        }
        try {
            if (fitting_.key1)
                store_->unlockRow(fitting_.key1);
            Edit_C1S2::upd_HaitaLock(s, setup_.database, app::LockKind::TateguIchiran, false);
            fittingList_.lock54_ = true;
            // Read again because the save above, or another user, may have changed the list since
            // it was last read.
            list_ = store_->list();
            fittingList_.extraRows_ = 0;
        } catch (const platform::Error& e) {
            platform::msgBox(e.info().description, mb::Exclamation, kOcTitle);
            show(false);
            return false;
        }
        // Set only after the save, the locks and the reading have all succeeded; each refusal
        // above returns with the mode still 参照.
        editMode_ = true;
        // 編集 selects cells as well as whole rows (by the row header);
        // 参照 selects whole fittings only.
        SpS2->setSelectionBehavior(QAbstractItemView::SelectItems);
        fittingList_.showEditArea(false);
        fittingList_.fillList();
        show(true);
        return true;
    }
    // The list as edited, the specification window's lines written back
    // into their row first (the window closes).
    if (setup_.kikaku)
        setup_.kikaku->hostClosing(this);
    // When the list is refused the window stays in 編集, with the list lock kept and the typed rows
    // still there to be corrected.
    if (!fittingList_.saveTypedList()) {
        show(true);
        return false;
    }
    anyChange_ = true;
    fittingList_.releaseList54();
    editMode_ = false;
    SpS2->setSelectionBehavior(QAbstractItemView::SelectRows);
    fittingList_.showEditArea(true);
    // The row shown again, or the first after it that is free.
    int start = int(list_.size());
    // listRow_ can lie past the list after rows were removed: with listRow_ 9 and 6 fittings left,
    // from is 6, the loop does not run and an empty new fitting is shown.
    const int from = std::max(0, std::min(listRow_, int(list_.size())));
    for (int i = from; i < int(list_.size()); ++i) {
        // Only the rows from that place on are tried; the search does not go back to the top when
        // all of them are held.
        if (store_->lockRow(list_[size_t(i)].key1)) {
            list_[size_t(i)].login = s.loginName;
            start = i;
            break;
        }
    }
    listRow_ = start;
    fitting_ = start < int(list_.size()) ? store_->load(list_[size_t(start)].key1) : Fitting{};
    // The fitting was just loaded as stored, so there is nothing of it to save yet.
    changed_ = false;
    fittingList_.fillList();
    showFitting();
    show(false);
    return true;
}

// The order matters: leave 編集, let the specification window write back, save, and only then give
// the locks back. A refused step ignores the event, and the window stays open.
void Data_C1S2::closeEvent(QCloseEvent* e)
{
    if (closed_) {
        e->accept();
        return;
    }
    // Leaving 編集 saves the list and then loads and locks a fitting again, so the steps below apply
    // after this as well.
    if (editMode_ && !setEditMode(false)) {
        e->ignore();
        return;
    }
    // The specification window writes its lines back and closes first.
    if (setup_.kikaku)
        setup_.kikaku->hostClosing(this);
    if (!saveShown()) {
        e->ignore();
        return;
    }
    try {
        if (fitting_.key1)
            store_->unlockRow(fitting_.key1);
        if (lock55_)
            Edit_C1S2::upd_HaitaLock(setup_.state, setup_.database, app::LockKind::TateguHiroi, true);
    } catch (const platform::Error&) {
        // The locks of a lost connection go with the session.
    }
    lock55_ = false;
    // Done only when the window recorded a change. Leaving 編集 counts as one, even if no cell was
    // altered.
    if (anyChange_)
        mdlChgSQL::SetInputEditChk(&setup_.project, 1, 1);
    // Set before the signal, so that a further close event, or the destructor, finds the window
    // closed and does not give the locks back twice.
    closed_ = true;
    emit closing();
    e->accept();
}

// Climbs from the focused widget to the control it belongs to, since a cell editor lies inside its
// grid. When none of the listed controls is met, actCtl_ keeps its last value, so a command still
// goes to the control used before.
void Data_C1S2::focusMoved(QWidget* now)
{
    for (QWidget* w = now; w; w = w->parentWidget()) {
        if (w == SpS2 || w == SpC1MeiEdit || w == SpC1MeiS || w == Txt_KC || w == Txt_SC || w == Txt_ZName
            || w == Txt_Z2 || w == Txt_KName || w == Txt_K2) {
            actCtl_ = w;
            break;
        }
    }
    // Runs after actCtl_ is settled, and also when no widget has the focus.
    menus_.menuCtlSet();
    // A list hides itself when it loses the focus.
    if (List1 && now != List1)
        List1->hide();
    if (List2 && now != List2)
        List2->hide();
}


// The window's commands and questions, answered by the panel that holds them.
int Data_C1S2::shapePicture() const { return editArea_.picture_; }
void Data_C1S2::showTab(int tab) { surroundings_.showTab(tab); }
void Data_C1S2::addFitting() { fittingList_.addFitting(); }
void Data_C1S2::insertBlankFittings() { fittingList_.insertBlankFittings(); }
void Data_C1S2::addListRows() { fittingList_.addListRows(); }
void Data_C1S2::clearSurroundings() { surroundings_.clearSurroundings(); }
void Data_C1S2::copySurroundings() { surroundings_.copySurroundings(); }
void Data_C1S2::pasteSurroundings() { surroundings_.pasteSurroundings(); }
void Data_C1S2::cutSurroundings() { surroundings_.cutSurroundings(); }
void Data_C1S2::setCodeDisplay(bool codes) { surroundings_.setCodeDisplay(codes); }
void Data_C1S2::setListDisplay(int dispKbn) { fittingList_.setListDisplay(dispKbn); }
int Data_C1S2::listDisplay() const { return fittingList_.dispKbn_; }
bool Data_C1S2::codeDisplay() const { return surroundings_.codeDisplay_; }
void Data_C1S2::insertBlankSurroundings() { surroundings_.insertBlankSurroundings(); }
void Data_C1S2::insertBlankSurroundingsAt(int top, int n) { surroundings_.insertBlankSurroundingsAt(top, n); }
void Data_C1S2::insertCopiedSurroundings() { surroundings_.insertCopiedSurroundings(); }
void Data_C1S2::showReference(bool on) { surroundings_.showReference(on); }
void Data_C1S2::refreshReference() { surroundings_.refreshReference(); }
void Data_C1S2::deleteFitting() { fittingList_.deleteFitting(); }
void Data_C1S2::editListRows(bool copy, bool remove, bool ask) { fittingList_.editListRows(copy, remove, ask); }
void Data_C1S2::deleteSurroundingRows(bool ask) { surroundings_.deleteSurroundingRows(ask); }
void Data_C1S2::copyFittings() { fittingList_.copyFittings(); }
void Data_C1S2::cutFittings() { fittingList_.cutFittings(); }
void Data_C1S2::insertCopies() { fittingList_.insertCopies(); }
void Data_C1S2::copyListCells() { fittingList_.copyListCells(); }
void Data_C1S2::pasteListCells() { fittingList_.pasteListCells(); }
void Data_C1S2::clearListCells() { fittingList_.clearListCells(); }
QColor Data_C1S2::listCellColour(int row, int col) const { return fittingList_.listCellColour(row, col); }
bool Data_C1S2::listCellTyped(int col) const { return fittingList_.listCellTyped(col); }
QStringList Data_C1S2::listChoices(int row, int col) { return fittingList_.listChoices(row, col); }
// The three answers from here hand out references into the code list panel, valid only as long as
// the window lives.
const UnitTable& Data_C1S2::unitTable() const { return codeLists_.units_; }
const SummaryLists& Data_C1S2::summaryLists() const { return codeLists_.summaries_; }
const QString& Data_C1S2::defaultCostItem() const { return codeLists_.defKamoku_; }
std::vector<ListItem> Data_C1S2::itemsOf(const QListWidget* list) { return OcCodeLists::itemsOf(list); }
void Data_C1S2::takeListItem(QListWidget* list, int row) { codeLists_.takeListItem(list, row); }
std::pair<int, int> Data_C1S2::nextSurroundingsCell(int row, int col, bool forward) const
{
    return surroundings_.nextSurroundingsCell(row, col, forward);
}
void Data_C1S2::enterInSurroundings(bool forward) { surroundings_.enterInSurroundings(forward); }
std::pair<int, int> Data_C1S2::nextListCell(int row, int col, bool forward) const
{
    return fittingList_.nextListCell(row, col, forward);
}
void Data_C1S2::openSpecLines() { pickers_.openSpecLines(); }
void Data_C1S2::masterReference() { pickers_.masterReference(); }
// In 参照 picks are welcome at any time. In 編集 the edit area is hidden, so a pick is taken only when
// the recorded cell belongs to the fitting list.
bool Data_C1S2::takesPicks() const { return !editMode_ || pickers_.recorded_.control == u"SpS2"; }
// Gives a copy, so a cell recorded later does not change the one the caller holds.
pickers::RecordedCell Data_C1S2::recordedCell() const { return pickers_.recorded_; }
void Data_C1S2::takePick(const pickers::Pick& pick) { pickers_.takePick(pick); }
void Data_C1S2::takeLinkedPick(const pickers::LinkedPick& pick) { pickers_.takeLinkedPick(pick); }
platform::GridModel* Data_C1S2::kikakuGrid() { return pickers_.kikakuGrid(); }
bool Data_C1S2::kikakuRowTakesLines(int row) const { return pickers_.kikakuRowTakesLines(row); }
pickers::kikaku::Boxes Data_C1S2::kikakuBoxes(int row) { return pickers_.kikakuBoxes(row); }
pickers::kikaku::Lines Data_C1S2::kikakuLines(int row) { return pickers_.kikakuLines(row); }
int Data_C1S2::kikakuWriteLines(int row, const pickers::kikaku::Lines& lines)
{
    return pickers_.kikakuWriteLines(row, lines);
}
// This and menuBar() give the same bar, so a change made through one shows through the other.
QMenuBar* Data_C1S2::screenMenuBar() const { return menus_.bar_; }
QMenuBar* Data_C1S2::menuBar() const { return menus_.bar_; }
QMenu* Data_C1S2::popupMenu() const { return menus_.popup_; }
void Data_C1S2::menuCtlSet() { menus_.menuCtlSet(); }

} // namespace fittings::older::ui
