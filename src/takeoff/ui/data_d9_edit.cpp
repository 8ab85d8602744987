// The take-off screen's editing commands: the clipboard on every grid (code
// and name pairs travel together, the input mode protects columns of the
// item grid, pasted codes get their names), the row commands, undo and
// redo, the place-name set, names pasted from a spreadsheet, the master
// reference, the pop-up menu and the part lists read again when the name
// additions close.
#include "takeoff/ui/data_d9.h"

#include "app/appstate.h"
#include "app/dropdown_lists.h"
#include "app/open_project.h"
#include "common/grid_helpers.h"
#include "common/grid_undo.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "platform/ui/gridview.h"
#include "takeoff/roomcalc/grid_layout.h"
#include "takeoff/screen/display_modes.h"
#include "takeoff/screen/lines.h"
#include "takeoff/screen/memory_grid.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QLayout>
#include <QMenuBar>

#include <tuple>

namespace takeoff::ui {

namespace ss = finishlist::layout::ss;
namespace mb = platform::mb;
using platform::CellRange;
using platform::GridModel;
using platform::GridView;

namespace {

constexpr int kUndoScreen = 2; // the take-off's snapshot set
// The room category for which placeNameSet reads the place from spD11 instead of spD12.
constexpr int kMisc = 2;

bool isNameCol(int c) { return screen::isPairNameCol(c); }
bool isCodeCol(int c) { return screen::isPairCodeCol(c); }
// The code column of the pair a name or code column belongs to.
int pairCodeCol(int c) { return isNameCol(c) ? c - 1 : c; }
// Columns whose cell editor hands the whole pair to the clipboard.
bool pairWhole(int c) { return c == 2 || c == 8 || c == 10 || c == 16 || c == 17 || c == 20 || c == 26; }
bool pairPart(int c) { return c == 2 || c == 16 || c == 17 || c == 20 || c == 26; }

// The mask mode of the input mode: N 0, C 1, K 2, Z 3.
int maskMode(char mode)
{
    switch (mode) {
    case 'C': return 1;
    case 'K': return 2;
    case 'Z': return 3;
    default: return 0;
    }
}

// A whole-row selection counts as covering every column, whatever its column bounds hold.
bool spans(const CellRange& r, int col) { return r.allColumns() || (col >= r.col1 && col <= r.col2); }


} // namespace

// ---------------------------------------------------------------------------
// The program's parts

void Data_D9::setRoomSteps(std::unique_ptr<screen::ProjectRoomSteps> steps)
{
    roomSteps_ = std::move(steps);
    if (roomSteps_)
        roomSteps_->attach(&entry_, &entryEnv_, nullptr, &room_); // linked rows get their colours with the grid
}

void Data_D9::rebuildPartList()
{
    try {
        // The read comes before any cell type is touched. If it fails, the three part columns keep
        // their combo boxes with the old list and the screen stays usable.
        lists_.parts = app::Get_BuiList(project_);
    } catch (const platform::Error&) {
        return; // the lists stay as they were
    }
    for (int c : {ss::BuiName, ss::SyukeiBuiName, ss::MinusBuiName})
        room_.ss.setCellType(CellRange::column(c), platform::CellType::comboBox(lists_.parts));
}

const Module2::CopyState& Data_D9::copyState() const { return project_.state().gridCopy; }

// Names the control that was last in use, which need not hold the focus now, since opening a menu
// can take the focus away. The six header grids become SpD11 to SpD16, so index 3 gives "SpD14".
// Other controls give their object name, and no control gives an empty string.
QString Data_D9::activeControl() const
{
    if (lastControl_ == ssView_)
        return QStringLiteral("SS");
    if (lastControl_ == memoryView_)
        return QStringLiteral("SpdMemory");
    for (int i = 0; i < 6; ++i)
        if (lastControl_ == headerViews_[size_t(i)])
            return QStringLiteral("SpD%1").arg(11 + i);
    return lastControl_ ? lastControl_->objectName() : QString();
}

// Null means that the last control was not a grid. The clipboard commands then try it as a line
// edit.
platform::GridView* Data_D9::focusedGrid() const { return qobject_cast<GridView*>(lastControl_.data()); }

// ---------------------------------------------------------------------------
// The master reference

void Data_D9::mnu_Select_In()
{
    if (!isEnabled())
        return;
    const QString control = recorded_.control;
    GridModel* g = pickGrid(control);
    if (!g)
        return;
    // The control name was recorded earlier, but the cell is read afresh, so the picker works on
    // the grid's present active cell.
    recorded_.row = g->activeRow();
    recorded_.col = g->activeCol();
    const int sansho = project_.state().sanshoKind;
    const screen::PickTarget t = screen::pickTarget(control, recorded_.col, sansho);
    if (t.autoFormulas) {
        if (ssView_->isEditing())
            ssView_->stopEdit();
        emit autoFormulaEditorRequested();
        ssView_->setFocus();
        return;
    }
    if (t.fittings) {
        emit fittingListRequested();
        return;
    }
    // Kind 0 means that the column has no list. The pickers may also not be set, and then the
    // command does nothing.
    if (t.kind == 0 || !pickers_)
        return;
    // The cost item narrows the list. On the item grid it is worked out from the row, with
    // `kamokuContext_` handed in as well. From other grids `kamokuContext_` is used as it is.
    if (t.useKamoku) {
        const QString kamoku = control == u"SS"
                                   ? screen::pickKamoku(room_.ss, recorded_.row, t.kamokuA, t.kamokuB, kamokuContext_)
                                   : kamokuContext_;
        // Kind 3 always takes the additions as its source. Other kinds take the master only when
        // the reference kind is 1.
        const bool master = t.kind != 3 && sansho == 1;
        pickers_->setPickContext(master ? pickers::PickSource::Master : pickers::PickSource::Additions, QString(),
                                 kamoku);
    }
    pickers_->setCaller(this);
    pickers_->open(t.kind, t.additions ? pickers::kOpenAdditions : pickers::kOpenMaster);
}

// Opens picker `kind` (1 to 11) from a menu, without using the recorded cell. Other numbers are
// ignored.
void Data_D9::openNamePicker(int kind, bool additions)
{
    if (!pickers_ || kind < 1 || kind > 11)
        return;
    // 科目, 材料 and 規格 open at the cost item of the active row when the
    // item grid was the last control and its column belongs to the list.
    if (kind == 3 || kind == 8 || kind == 9) {
        const int c = room_.ss.activeCol(), r = room_.ss.activeRow();
        const bool belongs = lastControl_ == ssView_
                             && ((kind == 3 && c == ss::Kamoku) || (kind == 8 && (c == ss::ZairyoCode || c == ss::ZairyoName))
                                 || (kind == 9 && (c == ss::KikakuCode || c == ss::KikakuName)));
        // The two code columns change places for kind 9, so that the lookup starts from the column
        // of the list being opened: 規格 first for kind 9, 材料 first for kind 8, and also for kind 3.
        const QString kamoku = belongs ? screen::pickKamoku(room_.ss, r, kind == 9 ? ss::KikakuCode : ss::ZairyoCode,
                                                            kind == 9 ? ss::ZairyoCode : ss::KikakuCode, kamokuContext_)
                                       : kamokuContext_;
        pickers_->setPickContext(additions ? pickers::PickSource::Additions : pickers::PickSource::Master, QString(),
                                 kamoku);
    }
    pickers_->setCaller(this);
    // Kind 10, the units, opens as the master even when additions are asked for.
    pickers_->open(kind, additions && kind != 10 ? pickers::kOpenAdditions : pickers::kOpenMaster);
}

// ---------------------------------------------------------------------------
// The Edit menu and the pop-up menu

screen::EditMenuState Data_D9::Edit_Lock(int position)
{
    const screen::EditMenuState s = screen::editLock(position, room_.ss.isWholeRowsSelected());
    // Builds the pop-up on first use, so that the loop below finds its items. Without this call a
    // pop-up made later would miss the state set now.
    popupMenu();
    // 規格複数入力 follows the others outside input mode C (on the item grid only from a picking cell).
    const bool kikaku = room_.inputMode != 'C' && (position == 2 || (position == 1 && lastControl_ == ssView_));
    const std::pair<const char*, bool> items[] = {{"Select_In", s.masterRef},     {"ListAdd", s.finishAdd},
                                                  {"AddRow", s.addRows},          {"Insert_Spc", s.insertBlank},
                                                  {"Insert_Copy", s.insertCopy},  {"Delete", s.deleteRows},
                                                  {"KikakuIn", kikaku}};
    for (const auto& [name, on] : items)
        for (QMenu* m : {popup_.data(), editMenu_.data()})
            if (m)
                for (QAction* a : m->actions())
                    if (a->objectName().endsWith(QLatin1Char('_') + QLatin1String(name)))
                        a->setEnabled(on);
    RowKotei_MenuSet();
    return s;
}

// Shows the row fixing items for edition code 7 only and enables exactly one of the pair,
// depending on whether rows are fixed now. It must run after each change of the fixing, or the
// menus would offer the wrong one.
void Data_D9::RowKotei_MenuSet()
{
    const bool shown = editionCode() == 7;
    for (QMenu* m : {popup_.data(), editMenu_.data()})
        if (m)
            for (QAction* a : m->actions()) {
                const QString n = a->objectName();
                if (n.endsWith(QLatin1String("_RowKoteiSep")) || n.endsWith(QLatin1String("_RowKoteiClearSep")))
                    a->setVisible(shown);
                else if (n.endsWith(QLatin1String("_RowKotei")))
                    a->setVisible(shown), a->setEnabled(!rowFixing_.fixed());
                else if (n.endsWith(QLatin1String("_RowKoteiClear")))
                    a->setVisible(shown), a->setEnabled(rowFixing_.fixed());
            }
}

void Data_D9::RowKotei_Set()
{
    if (editionCode() != 7 || rowFixing_.fixed())
        return;
    if (ssView_->isEditing())
        ssView_->stopEdit();
    // The rows above the selection become fixed: with the selection starting at row 4, the count
    // handed over is 3. Starting at row 1 gives 0. The lower bound of 1 keeps the count from going
    // negative when a selection has no first row of its own.
    const int first = std::max(1, room_.ss.selection().row1);
    screen::fixRows(room_.ss, rowFixing_, first - 1);
    RowKotei_MenuSet();
}

void Data_D9::RowKotei_Clear()
{
    screen::releaseRows(room_.ss, rowFixing_);
    RowKotei_MenuSet();
}

// Prepares the host object for a Module2 row operation. The current number of fixed rows goes in
// as both the old and the new count, so an operation that does not touch it leaves the fixing as
// it is. The two global flags are switched for the length of the operation, so each call must be
// followed by afterRowOps.
Module2::GridRowHost* Data_D9::rowOpsHost()
{
    rowOps_.freeze = {};
    rowOps_.freeze.KoteiRow = rowOps_.freeze.KoteiRowNew = rowFixing_.count;
    g_RMenuFlag = -1;
    g_FieldChangeFlag = 0;
    return &rowOps_;
}

// Closes what rowOpsHost began: the flags go back and fixed rows are fixed again with the new
// count, which the operation may have altered by inserting or removing rows in the fixed part.
void Data_D9::afterRowOps()
{
    g_RMenuFlag = 0;
    g_FieldChangeFlag = -1;
    if (rowFixing_.fixed())
        screen::refixRows(room_.ss, rowFixing_, rowOps_.freeze.KoteiRowNew);
    RowKotei_MenuSet();
}

// Fills both the Edit menu and the pop-up, told apart only by `prefix`. Edit_Lock and
// RowKotei_MenuSet find the items by object name, so a renamed item silently loses its enabling or
// hiding.
void Data_D9::addEditItems(QMenu& menu, const QString& prefix)
{
    // The references to `menu` and `prefix` are used only while the menu is being filled. The
    // slots stored in the connections capture just `this`, which is also the connection context,
    // so they end with the screen.
    auto add = [this, &menu, &prefix](const char* name, const QString& caption, auto slot) {
        QAction* a = menu.addAction(caption);
        a->setObjectName(prefix + QLatin1String(name));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    add("Cut", QStringLiteral("切り取り(&T)"), [this] { editCut(); });
    add("Copy", QStringLiteral("ｺﾋﾟｰ(&C)"), [this] { editCopy(); });
    add("Paste", QStringLiteral("貼り付け(&P)"), [this] { editPaste(); });
    add("Clear", QStringLiteral("ｸﾘｱ(&K)"), [this] { editClear(); });
    menu.addSeparator();
    add("Undo", QStringLiteral("元に戻す"), [this] { undoGrid(); });
    add("Redo", QStringLiteral("やり直す"), [this] { redoGrid(); });
    menu.addSeparator();
    add("Select_In", QStringLiteral("マスタ参照(&A)"), [this] { mnu_Select_In(); });
    add("ListAdd", QStringLiteral("仕上表追加(&S)"), [this] {
        if (isEnabled())
            registerFinish();
    });
    menu.addSeparator();
    add("AddRow", QStringLiteral("行の追加(&R)"), [this] { addRows(); });
    // The shortcut texts name the grid's own keys (its key handling runs them).
    add("Insert_Spc", QStringLiteral("行挿入（空白）(&H)\tCtrl+H"), [this] { insertBlankRows(); });
    add("Insert_Copy", QStringLiteral("行挿入（ｺﾋﾟｰ）(&I)"), [this] { insertCopiedRows(); });
    add("Delete", QStringLiteral("行削除(&D)\tCtrl+D"), [this] { deleteRows(); });
    menu.addSeparator();
    add("BasyoSet", QStringLiteral("場所名称ｾｯﾄ(&B)"), [this] { placeNameSet(); });
    add("ExcelZairyo", QStringLiteral("EXCEL材料名称貼り付け"), [this] { excelNamePaste(0); });
    add("ExcelKikaku", QStringLiteral("EXCEL規格名称貼り付け"), [this] { excelNamePaste(1); });
    add("ExcelBoth", QStringLiteral("EXCEL材料・規格名称貼り付け"), [this] { excelNamePaste(2); });
    // Kept in step with the others; it has no command of its own.
    add("KikakuIn", QStringLiteral("規格複数入力(&M)"), [] {});
    // Row fixing, offered with edition code 7 only (RowKotei_MenuSet).
    menu.addSeparator()->setObjectName(prefix + QStringLiteral("RowKoteiSep"));
    add("RowKotei", QStringLiteral("行固定"), [this] { RowKotei_Set(); });
    menu.addSeparator()->setObjectName(prefix + QStringLiteral("RowKoteiClearSep"));
    add("RowKoteiClear", QStringLiteral("行固定解除"), [this] { RowKotei_Clear(); });
    add("HeyaCal", QStringLiteral("部屋計算"), [this] {
        if (!room_.loading)
            recalculate();
    });
}

void Data_D9::addPickerItems(QMenu& menu, const QString& prefix)
{
    // Indexed by kind - 1. The empty place is kind 10, the units, which has no additions list and
    // gets a single item of its own below the two submenus.
    const char16_t* const kinds[] = {u"種目", u"部分", u"科目", u"部位", u"集計", u"ﾀｲﾌﾟ", u"部屋", u"材料", u"規格", nullptr, u"場所"};
    for (bool additions : {false, true}) {
        QMenu* sub = menu.addMenu(additions ? QStringLiteral("名称追加") : QStringLiteral("名称ﾏｽﾀｰ"));
        sub->setObjectName(prefix + (additions ? QStringLiteral("Tsuika") : QStringLiteral("Master")));
        for (int k = 1; k <= 11; ++k) {
            if (!kinds[k - 1])
                continue;
            QAction* a = sub->addAction(QString::fromUtf16(kinds[k - 1]));
            // The names join the submenu's name and the kind: kind 8 in the pop-up's master list
            // is mnu_pop_Master_8.
            a->setObjectName(QStringLiteral("%1_%2").arg(sub->objectName()).arg(k));
            connect(a, &QAction::triggered, this, [this, k, additions] { openNamePicker(k, additions); });
        }
    }
    QAction* unit = menu.addAction(QStringLiteral("単位ﾏｽﾀｰ(&C)"));
    unit->setObjectName(prefix + QStringLiteral("Tani"));
    connect(unit, &QAction::triggered, this, [this] { openNamePicker(10, false); });
}

// Builds the pop-up on the first call and returns the same menu afterwards. The view mode marks
// are set last, because their items must exist by then.
QMenu& Data_D9::popupMenu()
{
    if (popup_)
        return *popup_;
    popup_ = new QMenu(this);
    popup_->setObjectName(QStringLiteral("mnu_pop_Edit"));
    addEditItems(*popup_, QStringLiteral("mnu_pop_"));
    popup_->addSeparator();
    addViewModeItems(*popup_, QStringLiteral("mnu_pop_"));
    popup_->addSeparator();
    addPickerItems(*popup_, QStringLiteral("mnu_pop_"));
    setViewModeItems();
    return *popup_;
}

void Data_D9::buildScreenMenus()
{
    auto* bar = layout() ? qobject_cast<QMenuBar*>(layout()->menuBar()) : nullptr;
    if (!bar) {
        bar = new QMenuBar(this);
        if (layout())
            layout()->setMenuBar(bar);
    }
    // Each new menu is inserted before the same old first entry, so the menus stand in the order
    // of the calls: 編集, 表示, ﾏｽﾀｰ, then what was there before. On an empty bar the null pointer
    // makes insertMenu append.
    QAction* first = bar->actions().isEmpty() ? nullptr : bar->actions().constFirst();
    auto menuBefore = [&](const QString& caption, const char* name) {
        auto* m = new QMenu(caption, bar);
        m->setObjectName(QLatin1String(name));
        bar->insertMenu(first, m);
        return m;
    };
    QMenu* edit = menuBefore(QStringLiteral("編集(&E)"), "mnu_Edit");
    editMenu_ = edit;
    addEditItems(*edit, QStringLiteral("mnu_"));
    // The enabled states are worked out each time the menu opens, since they depend on the cell
    // and the selection at that moment.
    connect(edit, &QMenu::aboutToShow, this, [this] { Edit_Lock(editPosition()); });
    buildViewMenu(*menuBefore(QStringLiteral("表示(&V)"), "mnu_Display"));
    QMenu* master = menuBefore(QStringLiteral("ﾏｽﾀｰ(&M)"), "mnu_Mst");
    addPickerItems(*master, QStringLiteral("mnu_"));

    // 参照: the finish list, the standard room finishes and the fittings.
    QMenu* ref = nullptr;
    // An existing 参照 menu is extended instead of adding a second one. It is found by its exact
    // caption, including the access key, so a change of that text elsewhere would lead to two
    // menus.
    for (QAction* a : bar->actions())
        if (a->menu() && a->text() == QStringLiteral("参照(&R)"))
            ref = a->menu();
    if (!ref)
        ref = bar->addMenu(QStringLiteral("参照(&R)"));
    ref->addSeparator();
    QAction* list = ref->addAction(QStringLiteral("仕上表"));
    list->setObjectName(QStringLiteral("mnu_D9SiageHyo"));
    connect(list, &QAction::triggered, this, [this] {
        if (links_)
            links_->showFinishList(*this);
    });
    // A type room takes finishes from the finish picker too.
    QAction* typeList = ref->addAction(QStringLiteral("仕上表(ﾀｲﾌﾟ拾い)"));
    typeList->setObjectName(QStringLiteral("mnu_TypeSiageHyo"));
    connect(typeList, &QAction::triggered, this, &Data_D9::openTypeFinishPicker);
    // Checked at each opening, because the same screen can hold rooms of different kinds. The item
    // appears only when `hiroiKbn` is 2.
    connect(ref, &QMenu::aboutToShow, typeList, [this, typeList] { typeList->setVisible(room_.hiroiKbn == 2); });
    QAction* standard = ref->addAction(QStringLiteral("仕上一覧表選択"));
    standard->setObjectName(QStringLiteral("mnu_SiageTableSelect"));
    connect(standard, &QAction::triggered, this, [this] { openStandardFinishPicker(); });
    QAction* fittings = ref->addAction(QStringLiteral("建具参照(&T)"));
    fittings->setObjectName(QStringLiteral("mnu_TateguS"));
    connect(fittings, &QAction::triggered, this, &Data_D9::showTateguS);

    // 拾い: the shell's commands, under the shell's names so that the
    // shell's menu state reaches them.
    QMenu* hiroi = bar->addMenu(QStringLiteral("拾い(&H)"));
    hiroi->setObjectName(QStringLiteral("mnu_D9Hiroi"));
    using SC = TakeoffLinks::ShellCommand;
    const std::tuple<const char*, const char16_t*, SC> commands[] = {
        {"mnu_KYOUTUU_GAIYOU", u"概要１", SC::Gaiyou1},     {"mnu_TATEMONO_GAIYOU", u"概要３", SC::Gaiyou3},
        {"mnu_TATEGU_HIROI", u"建具拾い", SC::TateguHiroi}, {"mnu_MOKUZAI_HIROI", u"木材拾い", SC::MokuzaiHiroi},
        {"mnu_NAME_ADD", u"名称追加", SC::NameAdd},         {"mnu_TYPE_TATEGU", u"ﾀｲﾌﾟ建具", SC::TypeTategu},
        {"mnu_TYPE_HIROI", u"ﾀｲﾌﾟ拾い", SC::TypeHiroi}};
    for (const auto& [name, caption, cmd] : commands) {
        QAction* a = hiroi->addAction(QString::fromUtf16(caption));
        a->setObjectName(QLatin1String(name));
        // `cmd = cmd` makes a real copy, since C++17 does not let a lambda capture a structured
        // binding directly. `links_` is tested when the item is clicked, so it can be set after
        // the menus have been built.
        connect(a, &QAction::triggered, this, [this, cmd = cmd] {
            if (links_)
                links_->runShellCommand(*this, cmd);
        });
    }
    QMenu* window = bar->addMenu(QStringLiteral("ｳｨﾝﾄﾞｳ(&W)"));
    window->setObjectName(QStringLiteral("mnu_D9Window"));
    using Arrangement = TakeoffLinks::Arrangement;
    const struct {
        const char16_t* caption;
        Arrangement how;
    } arrangements[] = {{u"重ねて表示(&C)", Arrangement::Cascade},
                        {u"左右に並べて表示(&V)", Arrangement::SideBySide},
                        {u"上下に並べて表示(&O)", Arrangement::Stacked}};
    for (int i = 0; i < 3; ++i) {
        const Arrangement how = arrangements[i].how;
        QAction* a = window->addAction(QString::fromUtf16(arrangements[i].caption));
        a->setObjectName(QStringLiteral("mnu_Arrange%1").arg(i));
        connect(a, &QAction::triggered, this, [this, how] {
            if (links_)
                links_->arrangeWindows(*this, how);
        });
    }
}

// ---------------------------------------------------------------------------
// The clipboard

void Data_D9::afterItemBlock(bool wholeRows)
{
    room_.ss.setEditModePermanent(true);
    if (wholeRows) {
        ssView_->setFocus();
        room_.ss.setActiveCell(screen::firstInputColumn(walkContext()), std::max(1, room_.ss.activeRow()));
    }
}

// Copies from the last used control. Line edits and the other grids use their own copy. On the
// item grid a code and its name are copied together, and the size of the block is noted in the
// shared copy state, from which pasteItemGrid later chooses its way of pasting.
void Data_D9::editCopy()
{
    if (!isEnabled())
        return;
    Module2::CopyState& copy = project_.state().gridCopy;
    GridView* v = focusedGrid();
    if (!v) {
        if (auto* e = qobject_cast<QLineEdit*>(lastControl_.data()))
            e->copy();
        return;
    }
    if (v != ssView_) {
        // Zero in both fields tells pasteItemGrid that the clipboard holds plain text and not a
        // block from the item grid.
        if (v == headerViews_[0] || v == headerViews_[1])
            copy.CopyCols = copy.CopyRows = 0;
        if (v->isEditing())
            v->editorCopy();
        else
            v->copyBlock();
        return;
    }
    GridModel& g = room_.ss;
    const int c = g.activeCol(), r = g.activeRow();
    if (v->isEditing()) {
        copy.CopyCols = copy.CopyRows = 0;
        // The text selection has to be read before stopEdit, which closes the editor it belongs
        // to.
        const bool all = v->editorAllSelected();
        const bool part = !all && !v->editorSelectedText().isEmpty();
        if ((all && pairWhole(c)) || (part && pairPart(c))) {
            v->stopEdit();
            const int code = pairCodeCol(c);
            g.setSelection(CellRange(code, r, code + 1, r));
            copy.CopyCols = 1;
            Module2::Spd_Copy(g, copy);
            g.setActiveCell(all ? code + 1 : c, r); // after a whole-text copy: the pair's name cell
            return;
        }
        v->editorCopy();
        return;
    }
    const CellRange sel = g.selection();
    const CellRange s = screen::concreteSelection(g, sel);
    // Leave processing is run on the active cell when it is not in the first row of the block, so
    // that its entry is settled before the copy.
    if (s.row1 != r)
        leaveItemCell(c, r, c, r);
    const CellRange block = screen::widenToPairs(sel);
    if (!sel.allColumns())
        g.setSelection(block);
    // These are differences, not counts. Rows 3 to 5 of one code and name pair give 1 and 2, and a
    // single unpaired cell gives 0 and 0, which pastes as plain text. Whole rows are marked by -1
    // columns.
    copy.CopyCols = sel.allColumns() ? -1 : block.col2 - block.col1;
    copy.CopyRows = s.row2 - s.row1;
    Module2::Spd_Copy(g, copy);
    // The selection was widened only for the copy, so the user's own selection comes back.
    g.setSelection(sel);
}

// Cuts from the last used control. The item grid has three cases: editor text, one code and name
// pair, and a block. Only the block case takes an undo snapshot here, after the protected columns
// and the totals are settled.
void Data_D9::editCut()
{
    if (!isEnabled())
        return;
    room_.changed = true;
    Module2::CopyState& copy = project_.state().gridCopy;
    GridView* v = focusedGrid();
    if (!v) {
        if (auto* e = qobject_cast<QLineEdit*>(lastControl_.data()))
            e->cut();
        return;
    }
    if (v != ssView_) {
        // Header grids 2 and 5 leave the noted block size alone. Outside the editor grid 5 is
        // cleared and not cut, while grid 2 and the memory grid do nothing.
        if (v != headerViews_[2] && v != headerViews_[5])
            copy.CopyCols = copy.CopyRows = 0;
        if (v->isEditing())
            v->editorCut();
        else if (v == headerViews_[5])
            Module2::Spd_Clear(*v->gridModel());
        else if (v != headerViews_[2] && v != memoryView_)
            v->cutBlock();
        return;
    }
    GridModel& g = room_.ss;
    const int c = g.activeCol(), r = g.activeRow();
    // Marks the entry logic as being inside a cut. Each way out of the item grid branch must reset
    // it, or later entries would still be treated as part of the cut.
    entry_.F_CutNow = true;
    if (v->isEditing()) {
        copy.CopyCols = copy.CopyRows = 0;
        const bool all = v->editorAllSelected();
        const bool part = !all && !v->editorSelectedText().isEmpty();
        if ((all && pairWhole(c)) || (part && pairPart(c))) {
            v->stopEdit();
            const int code = pairCodeCol(c);
            g.setSelection(CellRange(code, r, code + 1, r));
            copy.CopyCols = 1;
            Module2::Spd_Cut(g, Module2::RowOpMode::TrackFreeze, copy, rowOpsHost());
            afterRowOps();
            g.setActiveCell(c, r);
            entry_.F_CutNow = false;
            // Cutting this pair changes what is deducted, so the room is calculated again. The
            // other pairs cut from the editor need no recalculation here.
            if (code == ss::MinusBuiCode)
                heyaCalAuto();
        } else {
            v->editorCut();
            entry_.F_CutNow = false;
        }
        return;
    }
    const CellRange sel = g.selection();
    const bool whole = sel.allColumns();
    CellRange block = screen::concreteSelection(g, sel);
    // Widens the block at both ends so that no pair is split: one that starts in name column n
    // begins at n - 1, and one that ends in code column m runs to m + 1.
    if (!whole) {
        if (isNameCol(block.col1))
            --block.col1;
        if (isCodeCol(block.col2))
            ++block.col2;
        g.setSelection(block);
    }
    Mod_SelEdit::SelEditBuffer saved;
    if (!whole) {
        copy.CopyCols = block.col2 - block.col1;
        copy.CopyRows = block.row2 - block.row1;
        // The rows are kept before the cut, so that SelEdit_Restore can bring back the columns
        // that the input mode protects. Whole rows skip this, since the row goes as a unit.
        saved.SelEdit_Save(g, Mod_SelEdit::Takeoff, block.row1, block.row2);
    } else {
        copy.CopyCols = -1;
        copy.CopyRows = block.row2 - block.row1;
    }
    // The earlier redraw state is stored and restored, not simply switched on, so a caller that
    // has drawing turned off keeps it off.
    const bool redraw = g.redraw();
    g.setRedraw(false);
    Module2::Spd_Cut(g, Module2::RowOpMode::TrackFreeze, copy, rowOpsHost());
    afterRowOps();
    if (!whole)
        saved.SelEdit_Restore(g, Mod_SelEdit::Takeoff, 0 + maskMode(room_.inputMode), block.row1, block.row2,
                              block.col1, block.col2);
    g.setRedraw(redraw);
    entry_.F_CutNow = false;
    if (spans(block, ss::JidoEnzan) || spans(block, ss::Zogensiki) || spans(block, ss::MinusSiage))
        heyaCalAuto();
    afterItemBlock(whole);
    // Saved last, so that the snapshot holds the finished state with restored columns and new
    // totals.
    mdlUndoRedo::Save_Undo(g, kUndoScreen, true);
}

// Pastes by the size noted at copy time: 0 and 0 is plain text, -1 columns means whole rows,
// anything else is a block of cells. After a block or whole rows, leave processing is run on the
// pasted rows as if they had been typed, followed by the totals, the undo snapshot and the
// colours.
void Data_D9::pasteItemGrid()
{
    GridModel& g = room_.ss;
    const Module2::CopyState& copy = project_.state().gridCopy;
    const int c = g.activeCol(), r = g.activeRow();
    const int edition = editionCode();
    QString keptCode;
    int keptCol = 0;
    // For editions 2 and 5, when one pair is pasted onto a material or 規格 name, the code already
    // in the row is remembered and written back at the end. The row thus takes the new name but
    // keeps its own code.
    if ((edition == 2 || edition == 5) && copy.CopyCols == 1 && copy.CopyRows == 0
        && (c == ss::ZairyoName || c == ss::KikakuName)) {
        keptCol = c - 1;
        keptCode = g.text(keptCol, r);
    }
    if (copy.CopyCols == 0 && copy.CopyRows == 0) {
        if (ssView_->isEditing())
            ssView_->editorPaste();
        else
            ssView_->pasteBlock();
        return;
    }
    const CellRange sel = g.selection();
    const CellRange s = screen::concreteSelection(g, sel);
    const bool redraw = g.redraw();
    g.setRedraw(false);
    auto leave = [this, &g](int col, int row, int newCol) {
        leaveItemCell(col, row, newCol, row);
        (void)g;
    };
    if (ssView_->isEditing())
        ssView_->stopEdit();
    if (copy.CopyCols != -1) {
        // Makes room below the pasted block: three rows (CopyRows 2) pasted at row 50 need at
        // least 50 + 2 + 100 = 152 rows. The grid is never made smaller.
        g.setMaxRows(std::max(g.maxRows(), s.row1 + copy.CopyRows + 100));
        // A paste that starts on a name column begins at the code column before it, because the
        // copied block was widened in the same way. The right end is held within the grid.
        CellRange target(isNameCol(s.col1) ? s.col1 - 1 : s.col1, s.row1, s.col1 + copy.CopyCols, s.row1 + copy.CopyRows);
        target.col2 = std::min(target.col2, g.maxCols());
        g.setSelection(target);
        Mod_SelEdit::SelEditBuffer saved;
        // Save, paste and restore belong together: the restore needs the rows as they were before
        // the paste to put back the columns that the input mode protects.
        saved.SelEdit_Save(g, Mod_SelEdit::Takeoff, target.row1, target.row2);
        Module2::Spd_Paste(g, copy);
        heyaCalAuto();
        saved.SelEdit_Restore(g, Mod_SelEdit::Takeoff, 10 + maskMode(room_.inputMode), target.row1, target.row2,
                              target.col1, target.col2);
        for (int row = target.row1; row <= target.row2; ++row) {
            leave(ss::SiageCode, row, ss::SiageCode);
            // The material is processed from its name cell when a name is there, and from its code
            // cell when the name is blank. 規格 is processed only in the blank case, so a pasted 規格
            // name is not touched.
            if (g.text(ss::ZairyoName, row).trimmed().isEmpty())
                leave(ss::ZairyoCode, row, ss::ZairyoCode);
            else
                leave(ss::ZairyoName, row, ss::ZairyoCode);
            if (g.text(ss::KikakuName, row).trimmed().isEmpty())
                leave(ss::KikakuCode, row, ss::KikakuCode);
            leave(ss::TaniCode, row, ss::TaniCode);
            leave(ss::Kamoku, row, ss::Kamoku);
        }
        g.setSelection(sel);
    } else if (sel.allColumns()) {
        g.setMaxRows(std::max(g.maxRows(), s.row1 + copy.CopyRows + 100));
        Module2::Spd_Paste(g, copy);
        heyaCalAuto();
        for (int row = s.row1; row <= s.row1 + copy.CopyRows; ++row) {
            // The rule mark and the top border are rebuilt from the finish code: a row with a code
            // starts an item and gets "1" and a line, any other row gets neither. Without this,
            // the pasted rows could show lines that do not match their contents.
            const bool item = !g.text(ss::SiageCode, row).trimmed().isEmpty();
            g.setText(ss::Keisen, row, item ? QStringLiteral("1") : QString());
            func::Spd_RowBorder(g, row, platform::BorderTop, item ? 1 : 0);
            leave(ss::Kamoku, row, ss::Kamoku);
        }
    }
    g.setRedraw(redraw);
    // Comes after the leave processing, which could otherwise set the code again.
    if (keptCol)
        g.setText(keptCol, r, keptCode);
    if ((spans(sel, ss::JidoEnzan) || spans(sel, ss::Zogensiki)) && !g.isColHidden(ss::Kei))
        heyaCalAuto();
    afterItemBlock(sel.allColumns());
    if (spans(sel, ss::MinusSiage))
        heyaCalAuto();
    mdlUndoRedo::Save_Undo(g, kUndoScreen, true);
    screen::SS_ColorSet(room_, colors_);
}

// Routes the paste to the last used control. Only the item grid needs the block handling of
// pasteItemGrid, the others use the editor or the grid's own paste.
void Data_D9::editPaste()
{
    if (!isEnabled())
        return;
    room_.changed = true;
    GridView* v = focusedGrid();
    if (!v) {
        if (auto* e = qobject_cast<QLineEdit*>(lastControl_.data()))
            e->paste();
        return;
    }
    if (v != ssView_) {
        if (v->isEditing())
            v->editorPaste();
        else
            v->pasteBlock();
        return;
    }
    pasteItemGrid();
}

// Clears without touching the noted copy size, so a block copied earlier can still be pasted. It
// otherwise follows editCut, with header grid 2 always handled as editor text and the memory grid
// cleared only inside its editor.
void Data_D9::editClear()
{
    if (!isEnabled())
        return;
    room_.changed = true;
    GridView* v = focusedGrid();
    if (!v) {
        if (auto* e = qobject_cast<QLineEdit*>(lastControl_.data()))
            e->del();
        return;
    }
    if (v != ssView_) {
        if (v->isEditing() || v == headerViews_[2])
            v->editorDeleteSelection();
        else if (v != memoryView_)
            Module2::Spd_Clear(*v->gridModel());
        return;
    }
    GridModel& g = room_.ss;
    const int c = g.activeCol(), r = g.activeRow();
    if (v->isEditing()) {
        const bool all = v->editorAllSelected();
        const bool part = !all && !v->editorSelectedText().isEmpty();
        if ((all && pairWhole(c)) || (part && pairPart(c))) {
            v->stopEdit();
            const int code = pairCodeCol(c);
            g.setSelection(CellRange(code, r, code + 1, r));
            Module2::Spd_Clear(g);
            // Clearing a pair had to close the editor. It is opened again in the same cell so that
            // the user can type the new value at once.
            g.setSelection(CellRange(c, r));
            v->startEdit();
            if (code == ss::MinusBuiCode)
                heyaCalAuto();
        } else {
            v->editorDeleteSelection();
        }
        return;
    }
    const CellRange sel = g.selection();
    const bool whole = sel.allColumns();
    CellRange block = screen::concreteSelection(g, sel);
    if (!whole && isNameCol(block.col1)) {
        --block.col1;
        g.setSelection(block);
    }
    const bool redraw = g.redraw();
    g.setRedraw(false);
    Mod_SelEdit::SelEditBuffer saved;
    if (!whole)
        saved.SelEdit_Save(g, Mod_SelEdit::Takeoff, block.row1, block.row2);
    // With edition code 7, a row that has an automatic code gets its 増減 formula cell unlocked,
    // emptied and painted white. This must come before Spd_Clear, because the test reads the code
    // that is about to be removed.
    if (editionCode() == 7 && spans(block, ss::JidoEnzan))
        for (int row = block.row1; row <= block.row2; ++row)
            if (!g.text(ss::JidoEnzan, row).trimmed().isEmpty()) {
                g.setLocked(CellRange(ss::Zogensiki, row), false);
                g.setText(ss::Zogensiki, row, QString());
                g.setBackColor(CellRange(ss::Zogensiki, row), Qt::white);
            }
    Module2::Spd_Clear(g);
    if (!whole)
        saved.SelEdit_Restore(g, Mod_SelEdit::Takeoff, 20 + maskMode(room_.inputMode), block.row1, block.row2,
                              block.col1, block.col2);
    // Leave processing stops one row after the last row with data. With data left down to row 12,
    // a block reaching row 500 is processed only to row 13, which keeps clearing whole columns
    // quick.
    const int lastRow = std::min(block.row2, g.lastDataRow() + 1);
    for (int row = block.row1; row <= lastRow; ++row) {
        leaveItemCell(ss::SiageCode, row, ss::SiageCode, row);
        leaveItemCell(ss::Kamoku, row, ss::Kamoku, row);
    }
    g.setRedraw(redraw);
    if (spans(block, ss::JidoEnzan) || spans(block, ss::Zogensiki))
        heyaCalAuto();
    afterItemBlock(whole);
    if (spans(sel, ss::MinusSiage))
        heyaCalAuto();
    // Tests the user's own selection, not the widened block, so clearing one name cell takes no
    // snapshot even though its code went with it.
    if (!sel.isSingleCell())
        mdlUndoRedo::Save_Undo(g, kUndoScreen, true);
}

// ---------------------------------------------------------------------------
// Row commands

void Data_D9::addRows()
{
    if (!isEnabled())
        return;
    if (lastControl_ == memoryView_) {
        insertMemoryRows();
        return;
    }
    room_.ss.setMaxRows(room_.ss.maxRows() + 100);
    ssView_->setFocus();
    room_.ss.setEditModePermanent(true);
    mdlUndoRedo::Save_Undo(room_.ss, kUndoScreen, true);
}

void Data_D9::insertBlankRows()
{
    if (!isEnabled())
        return;
    if (lastControl_ == memoryView_) {
        // The memory grid has a row limit. When it is reached, the message appears and nothing is
        // marked as changed.
        if (!Module2::Spd_MemInsertSpc(room_.memory))
            platform::msgBox(screen::memoryLimitMessage(), mb::Exclamation, QStringLiteral("確認"));
        else
            room_.changed = room_.memoryChanged = true;
        return;
    }
    room_.changed = true;
    if (ssView_->isEditing())
        ssView_->stopEdit();
    // The editor is closed first, because the insertion shifts the rows beneath it. The host
    // carries the number of fixed rows along, and afterRowOps applies the new count.
    Module2::Spd_InsertSpc(room_.ss, Module2::RowOpMode::TrackFreeze, rowOpsHost());
    afterRowOps();
    mdlUndoRedo::Save_Undo(room_.ss, kUndoScreen, true);
}

void Data_D9::insertCopiedRows()
{
    if (!isEnabled())
        return;
    GridModel& g = room_.ss;
    const Module2::CopyState& copy = project_.state().gridCopy;
    // Works only when whole rows were copied before. After a copy of cells the command does
    // nothing.
    if (!copy.SpdCopyRowMode || copy.SpdCopyWholeRows <= 0)
        return;
    room_.changed = true;
    if (ssView_->isEditing())
        ssView_->stopEdit();
    // The selection is read before the insertion, since the first row is needed afterwards to find
    // the new rows.
    const CellRange s = screen::concreteSelection(g, g.selection());
    const bool whole = g.selection().allColumns();
    Module2::Spd_InsertCopy(g, Module2::RowOpMode::TrackFreeze, copy, rowOpsHost());
    afterRowOps();
    heyaCalAuto();
    const bool redraw = g.redraw();
    g.setRedraw(false);
    for (int row = s.row1; row <= s.row1 + copy.SpdCopyWholeRows; ++row) {
        const bool item = row < s.row1 + copy.SpdCopyWholeRows && !g.text(ss::SiageCode, row).trimmed().isEmpty();
        g.setText(ss::Keisen, row, item ? QStringLiteral("1") : QString());
        func::Spd_RowBorder(g, row, platform::BorderTop, item ? 1 : 0);
        leaveItemCell(ss::Kamoku, row, ss::Kamoku, row);
    }
    g.setRedraw(redraw);
    screen::SS_ColorSet(room_, colors_);
    afterItemBlock(whole);
    mdlUndoRedo::Save_Undo(g, kUndoScreen, true);
}

void Data_D9::deleteRows()
{
    if (!isEnabled())
        return;
    // Memory rows are deleted without a question, while item rows ask first with Cancel as the
    // preset button.
    if (lastControl_ == memoryView_) {
        Module2::Spd_MemDelete(room_.memory);
        room_.changed = room_.memoryChanged = true;
        return;
    }
    if (platform::msgBox(QStringLiteral("行削除を行います。よろしいですか"), mb::OKCancel | mb::DefaultButton2,
                         QStringLiteral("削除確認"))
        != mb::OK)
        return;
    GridModel& g = room_.ss;
    room_.changed = true;
    if (ssView_->isEditing())
        ssView_->stopEdit();
    // Read before the deletion, after which the selection may no longer be the same.
    // afterItemBlock needs to know how the command began.
    const bool whole = g.selection().allColumns();
    const bool redraw = g.redraw();
    g.setRedraw(false);
    Module2::Spd_Delete(g, Module2::RowOpMode::TrackFreeze, rowOpsHost());
    afterRowOps();
    heyaCalAuto();
    g.setRedraw(redraw);
    afterItemBlock(whole);
    mdlUndoRedo::Save_Undo(g, kUndoScreen, true);
}

// Changes the columns shown in the item grid. Without a value the mode is taken from the input
// mode mark, and the undo history is kept.
void Data_D9::viewModeCommand(std::optional<screen::ItemView> view)
{
    // 計非表示 shows the mode of the input-mode mark again (nothing for K)
    // and keeps the undo history; the four mode items start it anew.
    const bool redisplay = !view;
    if (redisplay) {
        view = screen::modeOfMark(QString(QChar(room_.inputMode)));
        if (*view == screen::ItemView::CostItems)
            return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    g_FieldChangeFlag = -1;
    GridModel& g = room_.ss;
    const int c = g.activeCol(), r = g.activeRow();
    if (ssView_->isEditing())
        ssView_->stopEdit();
    // The active cell is settled under the old layout, before Field_Change rearranges the columns.
    // A grid without an active cell skips this.
    if (c >= 1 && r >= 1)
        leaveItemCell(c, r, c, r);
    Field_Change(*view);
    if (isEnabled()) {
        ssView_->setFocus();
        g.setEditModePermanent(true);
        if (!ssView_->isEditing())
            ssView_->startEdit();
    }
    if (!redisplay) {
        // The old snapshots were taken under another layout, so they are removed and a first one
        // is saved for the new mode. A failed save is caught here, which also makes sure that the
        // wait cursor below is taken back.
        mdlUndoRedo::Del_UndoFiles(0, kUndoScreen);
        try {
            mdlUndoRedo::Save_Undo(g, kUndoScreen, true);
        } catch (const platform::Error&) {
            // Without a first snapshot undo has nothing to go back to.
        }
    }
    QApplication::restoreOverrideCursor();
}

// Starts the undo history again from the grid as it stands: old snapshots go first, then the
// present state becomes the new starting point. An error leaves the screen usable without undo.
void Data_D9::restartUndo()
{
    try {
        mdlUndoRedo::Del_UndoFiles(0, kUndoScreen);
        mdlUndoRedo::Save_Undo(room_.ss, kUndoScreen, false);
    } catch (const platform::Error&) {
        // Without a first snapshot undo has nothing to go back to.
    }
}

// Goes back one snapshot and recalculates. The active cell is noted before the snapshot is loaded
// and set again only if the item grid was the last control, so undo does not pull the focus away
// from a header field.
void Data_D9::undoGrid()
{
    GridModel& g = room_.ss;
    const bool active = lastControl_ == ssView_;
    const int c = g.activeCol(), r = g.activeRow();
    if (ssView_->isEditing())
        ssView_->stopEdit();
    try {
        mdlUndoRedo::Do_UndoRedo(g, kUndoScreen, mdlUndoRedo::UndoStep::Undo);
    } catch (const platform::Error&) {
        return; // a snapshot that cannot be read changes nothing
    }
    room_.changed = true;
    heyaCalAuto();
    if (active) {
        g.setActiveCell(c, r);
        ssView_->setFocus();
        g.setEditModePermanent(true);
    }
}

// The counterpart of undoGrid. When no snapshot can be read it returns before the room is marked
// as changed or calculated again.
void Data_D9::redoGrid()
{
    GridModel& g = room_.ss;
    const bool active = lastControl_ == ssView_;
    const int c = g.activeCol(), r = g.activeRow();
    if (ssView_->isEditing())
        ssView_->stopEdit();
    try {
        mdlUndoRedo::Do_UndoRedo(g, kUndoScreen, mdlUndoRedo::UndoStep::Redo);
    } catch (const platform::Error&) {
        return;
    }
    room_.changed = true;
    heyaCalAuto();
    if (active) {
        g.setActiveCell(c, r);
        ssView_->setFocus();
    }
}

void Data_D9::placeNameSet()
{
    if (lastControl_ != ssView_)
        return;
    GridModel& g = room_.ss;
    const bool misc = room_.category == kMisc;
    // Arguments are column, then row. A category 2 room has the place name in column 8 and its
    // code in column 9 of spD11, the others in columns 1 and 2 of spD12.
    const QString name = misc ? room_.spD11.text(8, 1) : room_.spD12.text(1, 1);
    const QString code = misc ? room_.spD11.text(9, 1) : room_.spD12.text(2, 1);
    if (ssView_->isEditing())
        ssView_->stopEdit();
    const CellRange s = screen::concreteSelection(g, g.selection());
    const bool redraw = g.redraw();
    g.setRedraw(false);
    // Each selected row is overwritten, also with blanks when the header has no place. The upper
    // bound keeps a selection that reaches past the grid within its rows.
    for (int row = s.row1; row <= std::min(s.row2, g.maxRows()); ++row) {
        g.setText(ss::BasyoCode, row, code);
        g.setText(ss::BasyoName, row, name);
    }
    g.setRedraw(redraw);
    room_.changed = true;
    mdlUndoRedo::Save_Undo(g, kUndoScreen, true);
}

// Writes clipboard lines down from the active row. Variant 0 fills the material names, 1 the 規格
// names, and 2 both from the first two tab-separated fields. Leave processing follows each name as
// if it had been typed.
void Data_D9::excelNamePaste(int variant)
{
    GridModel& g = room_.ss;
    if (ssView_->isEditing())
        ssView_->stopEdit();
    const QString text = QGuiApplication::clipboard()->text();
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    int row = std::max(1, g.activeRow());
    for (const QString& line : lines) {
        if (row > g.maxRows())
            break; // the block stops at the grid's edge
        // An empty line writes nothing but still uses up its row, so gaps in the spreadsheet are
        // kept: "A", an empty line and "B" pasted at row 5 fill rows 5 and 7. The empty piece
        // after a closing line break is harmless for the same reason.
        if (!line.isEmpty()) {
            const QStringList fields = line.split(u'\t');
            const int first = variant == 1 ? ss::KikakuName : ss::ZairyoName;
            g.setText(first, row, fields.at(0));
            leaveItemCell(first, row, first, row);
            // A line without a tab has just one field. Variant 2 then sets the material and leaves
            // the 規格 name as it was.
            if (variant == 2 && fields.size() > 1) {
                g.setText(ss::KikakuName, row, fields.at(1));
                leaveItemCell(ss::KikakuName, row, ss::KikakuName, row);
            }
        }
        ++row;
    }
    room_.changed = true;
    leaveItemCell(g.activeCol(), g.activeRow(), g.activeCol(), g.activeRow());
}

// Gives the bar that buildScreenMenus has placed in the layout, or null when there is no layout or
// no menu bar yet.
QMenuBar* Data_D9::screenMenuBar() const { return layout() ? qobject_cast<QMenuBar*>(layout()->menuBar()) : nullptr; }

} // namespace takeoff::ui
