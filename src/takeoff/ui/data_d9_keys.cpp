// The take-off screen's keys: Enter and Shift+Enter through the header and
// the item grid, the key filters of the grids, the single keys of the item
// grid (codes typed on name columns, units, Ctrl+G and Ctrl+H), F1 (the
// master reference), F3, F7 (the SEQ jump), Home and End, and the
// previous-room and next-room buttons' enabling.
#include "takeoff/ui/data_d9.h"

#include "app/appstate.h"
#include "app/code_names.h"
#include "app/open_project.h"
#include "common/settings_files.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "platform/ui/gridview.h"
#include "takeoff/roomcalc/grid_layout.h"
#include "takeoff/screen/entry.h"
#include "takeoff/screen/header_cells.h"
#include "takeoff/screen/rooms.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QLineEdit>
#include <QPushButton>

namespace takeoff::ui {

namespace ss = finishlist::layout::ss;
namespace mem = finishlist::layout::mem;
namespace mb = platform::mb;
using platform::GridView;
using screen::Ctl;

namespace {

constexpr int kMisc = 2;

bool isEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

// The header cells with a master reference.
bool headerPicks(int grid, int col)
{
    // Grids 14 to 16 have no such cell. F1 in headerKeyDown() and the menu state from
    // editPosition() both rest on this list.
    return (grid == 11 && (col == 5 || col == 6)) || (grid == 12 && (col == 1 || col == 2)) || (grid == 13 && col == 3);
}

// Relies on the header grids' Ctl values being consecutive: 13 becomes SpD11 + 2.
Ctl gridCtl(int grid) { return static_cast<Ctl>(int(Ctl::SpD11) + (grid - 11)); }

QChar typedChar(const platform::GridKeyEvent& e)
{
    // Takes the first character of the text and falls back to the key code when there is none; a
    // code of 0 or less gives the null character.
    return e.text.isEmpty() ? QChar(e.code > 0 ? e.code : 0) : e.text.at(0);
}

} // namespace

// A fresh snapshot of what decides the Enter path. The key handlers build it anew for each key,
// because the input mode, the shown columns and the room can change between two keys.
screen::WalkContext Data_D9::walkContext() const
{
    screen::WalkContext w;
    w.mode = room_.inputMode;
    w.category = room_.category;
    w.hiroiKbn = room_.hiroiKbn;
    w.edition = editionCode();
    w.siryoHidden = room_.siryoHidden;
    w.memoryShown = room_.memoryShown;
    w.shot = room_.shotCode != 0;
    w.memoHidden = room_.ss.isColHidden(ss::Memo);
    return w;
}

void Data_D9::connectKeys()
{
    buildScreenMenus();
    // itemKeyDown() handles Ctrl+C, X and V itself; leaving the grid's own keys on would put two
    // handlers on the same keys.
    ssView_->setClipboardKeysEnabled(false);
    connect(ssView_, &GridView::keyDown, this, &Data_D9::itemKeyDown);
    connect(ssView_, &GridView::keyPress, this, &Data_D9::itemKeyPress);
    // A code cell refuses a pasted text with a character that typing refuses.
    const auto ascii = [](int code) { return code > 0 && code < 0x80 ? QChar(code) : QChar(); };
    // The filter answers 0 for an allowed character and 1 for a refused one. Codes outside 1 to
    // 127 become the null character and are refused, so Japanese text cannot be pasted into these
    // code columns.
    for (int c : {ss::BuiCode, ss::BasyoCode, ss::ZairyoCode, ss::KikakuCode, ss::Kamoku, ss::Saimoku, ss::Syukei,
                  ss::SyukeiBuiCode, ss::MinusBuiCode, ss::SiageCode, ss::MinusSiage, ss::Gousei, ss::Ketugou, ss::Siryo,
                  ss::TaniCode})
        ssView_->setKeyFilter(c, [c, ascii](int code) {
            const QChar ch = ascii(code);
            return !ch.isNull() && screen::itemKeyFilter(c, ch).kind == screen::ItemKey::Accept ? 0 : 1;
        });
    // Grid numbers 11 to 16 belong to headerViews_ 0 to 5. The number is captured by value, so
    // each grid reports its own.
    for (int i = 0; i < 6; ++i) {
        GridView* v = headerViews_[size_t(i)];
        connect(v, &GridView::keyDown, this, [this, grid = 11 + i](platform::GridKeyEvent* e) { headerKeyDown(grid, e); });
        connect(v, &GridView::keyPress, this, [this, grid = 11 + i](platform::GridKeyEvent* e) { headerKeyPress(grid, e); });
        // Tries the control character 1 on the column. One that accepts even that is taken as
        // unrestricted and gets no filter; the others get one that asks headerKeyAccepted() about
        // the character.
        for (int c = 1; c <= v->gridModel()->maxCols(); ++c)
            if (!screen::headerKeyAccepted(gridCtl(11 + i), c, u'\x01'))
                v->setKeyFilter(c, [ctl = gridCtl(11 + i), c, ascii](int code) {
                    const QChar ch = ascii(code);
                    return !ch.isNull() && screen::headerKeyAccepted(ctl, c, ch) ? 0 : 1;
                });
    }
    // Linked parts may run while the active cell is on the part pair.
    connect(&room_.ss, &platform::GridModel::activeCellMoved, this, [this](int col, int) {
        entry_.g_MosAutoBuiFlag = col == ss::BuiCode || col == ss::BuiName;
    });
    // A part chosen from the list of the part pair starts the linked parts
    // when the cell is left, like a typed code.
    connect(ssView_, &GridView::comboCloseUp, this, [this](int col, int, bool chosen) {
        // A list closed without a choice leaves both flags as they were.
        if (chosen && (col == ss::BuiCode || col == ss::BuiName)) {
            entry_.F_BuiKey = true;
            entry_.g_MosAutoBuiFlag = true;
        }
    });
    for (GridView* v : {ssView_, memoryView_, headerViews_[0], headerViews_[1], headerViews_[2], headerViews_[3],
                        headerViews_[4], headerViews_[5]})
        connect(v, &GridView::cellRightClicked, this, [this, v](int, int, const QPoint& pos) {
            // Set before editPosition(), which reads it to find the grid the menu is for.
            // Edit_Lock() in turn has to run before the menu pops up.
            lastControl_ = v;
            Edit_Lock(editPosition());
            popupMenu().popup(pos);
        });
}

// Tells Edit_Lock() where the user is: 4 the memory grid, 1 a cell with a master reference, 2
// another item cell, 0 elsewhere. Just the first three header grids are tried, since headerPicks()
// is false for the rest.
int Data_D9::editPosition() const
{
    if (lastControl_ == memoryView_)
        return 4;
    if (lastControl_ == ssView_)
        return screen::itemPickColumn(room_.ss.activeCol()) ? 1 : 2;
    for (int i = 0; i < 3; ++i)
        if (lastControl_ == headerViews_[size_t(i)])
            return headerPicks(11 + i, headerViews_[size_t(i)]->gridModel()->activeCol()) ? 1 : 0;
    return 0;
}

// ---------------------------------------------------------------------------
// The memory-formula grid

void Data_D9::memoryKeyDown(platform::GridKeyEvent* e)
{
    if ((e->modifiers & Qt::ControlModifier) && e->key == Qt::Key_D) { // 行削除(&D)
        e->key = 0;
        // Names this grid as the last control before the rows are deleted, as itemKeyDown() does
        // for the item grid.
        lastControl_ = memoryView_;
        deleteRows();
        return;
    }
    if (!isEnter(e->key))
        return;
    // Enter walks 記号 → 計算式 → コメント → 記号 of the next row (計 goes on
    // to コメント); Shift+Enter walks back. The key itself is dropped.
    e->key = 0;
    platform::GridModel& g = room_.memory;
    int c = g.activeCol(), r = g.activeRow();
    // Enter on コメント of row 3 goes to 記号 of row 4; on the last row the cell stays.
    if (!(e->modifiers & Qt::ShiftModifier)) {
        if (c == mem::Kigo)
            c = mem::Siki;
        else if (c == mem::Siki || c == mem::Kei)
            c = mem::Comment;
        else if (r < g.maxRows())
            c = mem::Kigo, ++r;
    } else {
        // Shift+Enter on 記号 of row 4 goes to コメント of row 3, and on row 1 it stays. Both 計 and コメント
        // go back to 計算式.
        if (c == mem::Kigo) {
            if (r > 1)
                c = mem::Comment, --r;
        } else if (c == mem::Siki) {
            c = mem::Kigo;
        } else {
            c = mem::Siki;
        }
    }
    memoryView_->moveActiveCell(c, r);
    // Editing opens just while the grid has the focus, so a move made from elsewhere does not open
    // an editor in it.
    if (memoryView_->hasFocus() && !memoryView_->isEditing())
        memoryView_->startEditReplacing();
}

// ---------------------------------------------------------------------------
// The item grid

void Data_D9::itemMoveTo(int col, int row)
{
    // The active cell is read back from the model after the move, so the cell recorded is where
    // the grid really stands rather than the one asked for.
    ssView_->moveActiveCell(col, row);
    recordCell(QStringLiteral("SS"), room_.ss.activeCol(), room_.ss.activeRow());
    if (ssView_->hasFocus() && !ssView_->isEditing())
        ssView_->startEditReplacing();
}

void Data_D9::itemKeyDown(platform::GridKeyEvent* e)
{
    // Key 0 marks a key that has already been used up.
    if (e->key == 0)
        return;
    platform::GridModel& g = room_.ss;
    const int c = g.activeCol(), r = g.activeRow();
    const bool shift = e->modifiers & Qt::ShiftModifier;
    const bool ctrl = e->modifiers & Qt::ControlModifier;
    const screen::WalkContext w = walkContext();
    lastControl_ = ssView_;
    // Cleared on every key that gets here and set again by a plain Enter on the part name in
    // category kMisc, so it does not outlive that one step.
    entry_.F_ZatsuEnter = false;

    if (isEnter(e->key)) {
        // The grid must not act on Enter as well: the next cell is decided below, and the key
        // stays dropped even when there is no move.
        e->key = 0;
        // When the linked parts are not allowed to run, a leftover request from an earlier typed
        // code is withdrawn before the cell is left.
        if ((c == ss::BuiCode || c == ss::BuiName) && !entry_.g_MosAutoBuiFlag)
            entry_.F_BuiKey = false;
        if (!shift && c == ss::BuiName && room_.category == kMisc)
            entry_.F_ZatsuEnter = true;
        if (shift && c == ss::SiageCode && room_.category != kMisc)
            entry_.F_BuiKey = true;
        screen::CellMove mv;
        // Here the target depends on what leaving the cell does to the row. The edit is ended
        // first to store the typed text, then the leave step runs with the cell itself as its
        // target, and only then is the next cell worked out from the changed row.
        if (!shift && c == ss::Gousei && !screen::composedRowHasEntries(g, r)) {
            if (ssView_->isEditing())
                ssView_->stopEdit();
            leaveItemCell(c, r, c, r);
            mv = screen::compositeAfterLeave(g, r, w);
        } else {
            mv = screen::itemEnter(g, c, r, shift, w);
        }
        // Without a move the cell and its editor are left as they are.
        if (mv.moved)
            itemMoveTo(mv.col, mv.row);
        return;
    }
    // Works in the four finish and composition columns. The open edit is ended first so that the
    // recalculation sees the typed text; in other columns the key is passed on unchanged.
    if (ctrl && e->key == Qt::Key_G) {
        if (c == ss::SiageCode || c == ss::Gousei || c == ss::Ketugou || c == ss::MinusSiage) {
            e->key = 0;
            if (ssView_->isEditing())
                ssView_->stopEdit();
            recalculate();
        }
        return;
    }
    if (ctrl && e->key == Qt::Key_H) {
        e->key = 0;
        insertBlankRows();
        return;
    }
    if (ctrl && e->key == Qt::Key_D) { // 行削除(&D)
        e->key = 0;
        deleteRows();
        return;
    }
    if (ctrl && (e->key == Qt::Key_C || e->key == Qt::Key_X || e->key == Qt::Key_V)) {
        // Kept aside because e->key is cleared before the choice between copy, cut and paste.
        const int k = e->key;
        e->key = 0;
        if (k == Qt::Key_C)
            editCopy();
        else if (k == Qt::Key_X)
            editCut();
        else
            editPaste();
        return;
    }
    switch (e->key) {
    case Qt::Key_Delete:
        // During an edit Delete keeps its value and belongs to the editor, which removes a
        // character; otherwise it clears the cells.
        if (!ssView_->isEditing()) {
            e->key = 0;
            editClear();
        }
        return;
    case Qt::Key_F1:
        e->key = 0;
        if (ssView_->isEditing())
            ssView_->stopEdit();
        // c and r were taken before the edit ended, so the cell recorded is the one F1 was pressed
        // on. F1 is dropped on every column, with or without a reference.
        recordCell(QStringLiteral("SS"), c, r);
        if (screen::itemPickColumn(c))
            mnu_Select_In();
        return;
    case Qt::Key_F3:
        e->key = 0;
        if (c == ss::SiageCode) {
            if (ssView_->isEditing())
                ssView_->stopEdit();
            // The flag holds just for this one conversion. Catching platform::Error here makes
            // sure that the reset below is reached after a failed lookup too.
            entry_.F_SListRe = true;
            try {
                screen::Code_To_Name_D9(g, r, c, entry_, entryEnv_);
            } catch (const platform::Error& err) {
                platform::msgBox(err.info().description, mb::Critical, windowTitle());
            }
            entry_.F_SListRe = false;
        }
        return;
    case Qt::Key_F4: {
        e->key = 0;
        dispCheck_ = !dispCheck_;
        // Created on first use as a child of the viewport, because cellRect() below gives
        // positions in the viewport's coordinates.
        if (!dispCheckLabel_) {
            dispCheckLabel_ = new QLabel(ssView_->viewport());
            dispCheckLabel_->setObjectName(QStringLiteral("lblDispCheck"));
            dispCheckLabel_->setFrameShape(QFrame::Box);
            dispCheckLabel_->setAutoFillBackground(true);
        }
        dispCheckLabel_->setText(g.text(c, r));
        dispCheckLabel_->adjustSize();
        dispCheckLabel_->move(ssView_->cellRect(c, r).bottomLeft());
        // Shown when the toggle is on and the cell is one of the two name columns; the toggle
        // itself changes on any column.
        dispCheckLabel_->setVisible(dispCheck_ && (c == ss::ZairyoName || c == ss::KikakuName));
        return;
    }
    case Qt::Key_F7:
        e->key = 0;
        seqJump(ssView_);
        return;
    case Qt::Key_Home:
        // With Shift or Ctrl the key is left untouched for the grid; the same holds for End.
        if (shift || ctrl)
            return;
        e->key = 0;
        itemMoveTo(screen::modeColumn(room_.inputMode), r);
        return;
    case Qt::Key_End:
        if (shift || ctrl)
            return;
        e->key = 0;
        itemMoveTo(ss::MinusSiage, r);
        return;
    default: return;
    }
}

// Sorts a typed character three ways: accepted, possibly in another form; refused by the column
// but used as a code or unit key; or refused outright.
void Data_D9::itemKeyPress(platform::GridKeyEvent* e)
{
    platform::GridModel& g = room_.ss;
    const int c = g.activeCol(), r = g.activeRow();
    const QChar ch = typedChar(*e);
    const screen::ItemKey k = screen::itemKeyFilter(c, ch);
    if (k.kind != screen::ItemKey::Accept) {
        bool taken = false;
        // A digit typed on a part name column is offered as a part code, and a key on the unit
        // column as a unit. The entry functions write to the room themselves, so the room is
        // marked changed here.
        if (c == ss::BuiName || c == ss::SyukeiBuiName || c == ss::MinusBuiName) {
            taken = screen::typeCodeDigit(g, c, r, ch, entry_);
        } else if (c == ss::Tani) {
            taken = screen::typeUnitKey(g, r, ch, entry_);
        }
        if (taken)
            room_.changed = true;
        // Code 0 keeps the character out of the cell in both cases. It counts as refused just when
        // nothing used it.
        e->code = 0;
        e->refused = !taken;
        return;
    }
    if (k.buiKey)
        entry_.F_BuiKey = true;
    if (c == ss::JidoEnzan)
        entry_.F_UndoPend = true;
    // The filter may hand back another form of the character, which then goes into the cell in its
    // place.
    if (k.ch != ch)
        e->code = k.ch.unicode();
}

// ---------------------------------------------------------------------------
// The header

void Data_D9::leaveHeaderCell(int grid, int col)
{
    // Lets the screen functions look up names without knowing the project. The lookup gets a local
    // copy, so the caller's string stays as it was.
    const screen::HeaderNames names = [this](int kind, const QString& code) {
        QString c = code;
        return app::Code_To_Name(project_, c, kind);
    };
    // Grid 16 has no conversion on leaving and falls to the default.
    switch (grid) {
    case 11: screen::SpD11_LeaveCell(room_, col, names); break;
    case 12: screen::SpD12_LeaveCell(room_, col, names); break;
    case 13: screen::SpD13_LeaveCell(room_, col); break;
    case 14: screen::SpD14_LeaveCell(room_, col); break;
    case 15: screen::SpD15_LeaveCell(room_); break;
    default: break;
    }
}

// Puts the focus on the target of a walk step and keeps lastControl_ in line with it. Ctl::None
// leaves everything as it is.
void Data_D9::moveHeader(const screen::HeaderMove& m)
{
    auto grid = [this](Ctl c) -> GridView* {
        const int i = int(c) - int(Ctl::SpD11);
        return i >= 0 && i < 6 ? headerViews_[size_t(i)] : nullptr;
    };
    switch (m.to) {
    case Ctl::None: return;
    case Ctl::SS:
        ssView_->setFocus();
        lastControl_ = ssView_;
        recordCell(QStringLiteral("SS"), room_.ss.activeCol(), room_.ss.activeRow());
        return;
    case Ctl::CmbType: cmbType_->setFocus(); lastControl_ = cmbType_; return;
    case Ctl::TxtA: case Ctl::TxtB: case Ctl::TxtC: case Ctl::TxtD: case Ctl::TxtE: case Ctl::TxtF: {
        // The index is the distance from TxtA, so the Ctl values must stay in the order of txt_;
        // the area boxes depend on AreaS in the same way.
        QLineEdit* box = txt_[size_t(int(m.to) - int(Ctl::TxtA))];
        box->setFocus();
        box->selectAll();
        lastControl_ = box;
        return;
    }
    case Ctl::AreaS: case Ctl::AreaL: case Ctl::AreaM: case Ctl::AreaN: {
        QLineEdit* box = areas_[size_t(int(m.to) - int(Ctl::AreaS))];
        box->setFocus();
        box->selectAll();
        lastControl_ = box;
        return;
    }
    default: break;
    }
    // Null for a control that is none of the six header grids; such a target is ignored.
    GridView* v = grid(m.to);
    if (!v)
        return;
    // A grid in use is moved through its view, which runs the leave conversion of the old cell. An
    // idle grid has no entry to leave, so its model is set directly, before it gets the focus.
    if (v->hasFocus() || v->isEditing())
        v->moveActiveCell(m.col, 1);
    else
        v->gridModel()->setActiveCell(m.col, 1);
    v->setFocus();
    lastControl_ = v;
    const int n = 11 + int(m.to) - int(Ctl::SpD11);
    // Cells are recorded for grids 11 to 13 alone, here and in headerKeyDown().
    if (n <= 13)
        recordCell(QStringLiteral("SpD%1").arg(n), m.col, 1);
}

void Data_D9::headerKeyDown(int grid, platform::GridKeyEvent* e)
{
    if (e->key == 0)
        return;
    GridView* v = headerViews_[size_t(grid - 11)];
    platform::GridModel& g = *v->gridModel();
    const int col = g.activeCol();
    const bool shift = e->modifiers & Qt::ShiftModifier;
    const screen::WalkContext w = walkContext();
    lastControl_ = v;
    if (isEnter(e->key)) {
        e->key = 0;
        // Ends the edit first, so that the conversions below work on the text just typed.
        if (v->isEditing())
            v->stopEdit();
        const screen::HeaderMove m = screen::headerEnter(gridCtl(grid), col, shift, w);
        // The room name cell (grid 11, column 6) is converted here on request of the step, before
        // any move and also when the step leads nowhere.
        if (m.roomName)
            leaveHeaderCell(11, 6);
        if (m.to == Ctl::None)
            return;
        if (m.to == gridCtl(grid)) {
            v->moveActiveCell(m.col, 1); // the grid's own leave conversion runs
            if (grid <= 13)
                recordCell(QStringLiteral("SpD%1").arg(grid), m.col, 1);
            return;
        }
        // Going to another control does not pass through moveActiveCell() of this grid, so the
        // conversion has to be called by hand, while col still names the cell being left.
        if (m.leave)
            leaveHeaderCell(grid, col);
        moveHeader(m);
        return;
    }
    switch (e->key) {
    case Qt::Key_F1: {
        e->key = 0;
        if (headerPicks(grid, col)) {
            if (v->isEditing())
                v->stopEdit();
            recordCell(QStringLiteral("SpD%1").arg(grid), col, 1);
            mnu_Select_In();
        }
        return;
    }
    case Qt::Key_F7:
        e->key = 0;
        seqJump(v);
        return;
    case Qt::Key_Home:
    case Qt::Key_End: {
        const screen::HeaderMove m =
            e->key == Qt::Key_Home ? screen::headerHome(gridCtl(grid), w) : screen::headerEnd(gridCtl(grid), w);
        // Without a target the key keeps its value and an open edit goes on.
        if (m.to == Ctl::None)
            return;
        e->key = 0;
        if (v->isEditing())
            v->stopEdit();
        moveHeader(m);
        return;
    }
    default: return;
    }
}

void Data_D9::headerKeyPress(int grid, platform::GridKeyEvent* e)
{
    const int col = headerViews_[size_t(grid - 11)]->gridModel()->activeCol();
    const QChar ch = typedChar(*e);
    QChar upper;
    // Unlike the item grid, a refused character has no second use here. An accepted one may come
    // back changed in upper and then replaces the typed one.
    if (!screen::headerKeyAccepted(gridCtl(grid), col, ch, &upper)) {
        e->code = 0;
        e->refused = true;
        return;
    }
    if (upper != ch)
        e->code = upper.unicode();
}

bool Data_D9::boxKey(QObject* watched, QEvent* e)
{
    // Keeps lastControl_ right when the focus moves by mouse or Tab and not through moveHeader().
    // Returns false so that the widget still gets its focus event.
    if (e->type() == QEvent::FocusIn) {
        if (auto* w = qobject_cast<QWidget*>(watched))
            for (QWidget* c : {static_cast<QWidget*>(ssView_), static_cast<QWidget*>(memoryView_),
                               static_cast<QWidget*>(cmbType_)})
                if (w == c)
                    lastControl_ = w;
        for (GridView* v : headerViews_)
            if (watched == v)
                lastControl_ = v;
        for (QLineEdit* b : txt_)
            if (watched == b)
                lastControl_ = b;
        for (QLineEdit* b : areas_)
            if (watched == b)
                lastControl_ = b;
        return false;
    }
    if (e->type() != QEvent::KeyPress)
        return false;
    // Finds which box sent the key. Grids match nothing here and are left to their own keyDown
    // handlers.
    Ctl from = Ctl::None;
    QWidget* box = nullptr;
    for (int i = 0; i < 6; ++i)
        if (watched == txt_[size_t(i)])
            from = Ctl(int(Ctl::TxtA) + i), box = txt_[size_t(i)];
    for (int i = 0; i < 4; ++i)
        if (watched == areas_[size_t(i)])
            from = Ctl(int(Ctl::AreaS) + i), box = areas_[size_t(i)];
    if (watched == cmbType_)
        from = Ctl::CmbType, box = cmbType_;
    if (!box)
        return false;
    auto* k = static_cast<QKeyEvent*>(e);
    const screen::WalkContext w = walkContext();
    if (isEnter(k->key())) {
        // A box has no columns, hence 0. Enter is used up even when the step has no target.
        const screen::HeaderMove m = screen::headerEnter(from, 0, k->modifiers() & Qt::ShiftModifier, w);
        moveHeader(m);
        return true;
    }
    // F7 is not taken on the type list, which keeps the key for itself.
    if (k->key() == Qt::Key_F7 && from != Ctl::CmbType) {
        seqJump(box);
        return true;
    }
    if (k->key() == Qt::Key_Home || k->key() == Qt::Key_End) {
        const screen::HeaderMove m = k->key() == Qt::Key_Home ? screen::headerHome(from, w) : screen::headerEnd(from, w);
        if (m.to == Ctl::None)
            return false;
        moveHeader(m);
        return true;
    }
    return false;
}

// ---------------------------------------------------------------------------
// F7: the SEQ jump

void Data_D9::seqJump(QWidget* from)
{
    platform::GridModel& g = room_.ss;
    const bool fromGrid = qobject_cast<GridView*>(from) != nullptr;
    const bool fromItems = from == ssView_;
    // Remembers the item cell so that a failed search can return to it. From a text box the cell
    // remembered earlier stays.
    if (fromGrid) {
        seqJumpCol_ = g.activeCol();
        seqJumpRow_ = g.activeRow();
    }
    if (auto* v = qobject_cast<GridView*>(from); v && v->isEditing())
        v->stopEdit();
    const std::optional<QString> typed = platform::Messages::current().inputBox(QStringLiteral("SEQ No"), QStringLiteral("SEQ"));
    // A cancelled prompt and a blank entry both end as an empty number.
    QString number = typed.value_or(QString()).trimmed();
    for (QChar ch : number)
        if (!(ch.unicode() >= '0' && ch.unicode() <= '9'))
            number.clear(); // digits only: anything else counts as no number
    const screen::WalkContext w = walkContext();
    const screen::HeaderMove start = screen::headerStart(w);
    // Stays 0 when the jump starts from anything but a header grid.
    int grid = 0;
    for (int i = 0; i < 6; ++i)
        if (from == headerViews_[size_t(i)])
            grid = 11 + i;
    // No number means no jump: the item grid stays as it is, a box gets its focus back, grids 14
    // and 15 return to their first column and the other grids go to the start of the header.
    if (number.isEmpty()) {
        if (fromItems)
            return;
        if (!fromGrid) {
            from->setFocus();
            return;
        }
        if (grid == 14 || grid == 15)
            moveHeader({Ctl(int(Ctl::SpD11) + grid - 11), 1, false, false});
        else
            moveHeader(start);
        return;
    }
    const int modeCol = screen::modeColumn(room_.inputMode);
    // Compared as numbers, so "007" finds room 7. A room without a number is excluded, because
    // blank text converts to 0 and would match a typed 0.
    if (number.toLongLong() == room_.seqNo.trimmed().toLongLong() && !room_.seqNo.trimmed().isEmpty()) {
        if (fromGrid && !fromItems)
            return; // from the header: it is shown already
        g.setTopRow(1);
        g.setActiveCell(modeCol, 1);
        if (fromItems)
            moveHeader({Ctl::SpD11, 1, false, false});
        else if (from == txt_[0])
            moveHeader({Ctl::SpD11, 7, false, false});
        else
            moveHeader(start);
        return;
    }
    // Looks through the items of the open room before turning to other rooms. Blank SEQ cells are
    // skipped for the same reason as above, and the first match wins.
    const int last = g.lastDataRow();
    for (int r = 1; r <= last; ++r)
        if (!g.text(ss::Seq, r).trimmed().isEmpty() && g.text(ss::Seq, r).trimmed().toLongLong() == number.toLongLong()) {
            g.setTopRow(r);
            g.setActiveCell(modeCol, r);
            ssView_->setFocus();
            lastControl_ = ssView_;
            recordCell(QStringLiteral("SS"), modeCol, r);
            return;
        }
    // Drawing is held while another room may be loaded, then set back to its former state rather
    // than simply switched on.
    const bool redraw = g.redraw();
    g.setRedraw(false);
    const bool moved = seqSearchOtherRoom(number);
    g.setRedraw(redraw);
    // Returns to the remembered item cell when no room was found; a row of 0 means none has been
    // remembered.
    if (!moved && seqJumpRow_ > 0)
        g.setActiveCell(seqJumpCol_, seqJumpRow_);
}

// ---------------------------------------------------------------------------
// Previous and next room

void Data_D9::PN_B_Control()
{
    // Without an open project b keeps its default values, and the two buttons are set from those.
    platform::db::Connection* c = project_.project();
    screen::MoveButtons b;
    if (c) {
        try {
            b = screen::moveButtons(*c, screen::tablesOf(room_.hiroiKbn), room_.category, typeCode(), room_.heyaKey1,
                                    room_.newRoom);
        } catch (const platform::Error&) {
            b = {}; // an unreadable room table: no stepping
        }
    }
    buttons_[4]->setEnabled(b.previous);
    buttons_[5]->setEnabled(b.next);
}

void Data_D9::afterRoomShown()
{
    // roomSteps_ may be null; the buttons are brought up to date either way.
    if (roomSteps_)
        roomSteps_->MinusBui_Load();
    PN_B_Control();
}

} // namespace takeoff::ui
