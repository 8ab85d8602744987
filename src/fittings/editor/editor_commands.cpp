// The editor's commands beyond the save step: the row operations of the
// pop-up menu and 編集, the undo snapshots, the display of the surroundings
// grid, the body buttons (面積ｾｯﾄ, ｶﾞﾗｽｼｰﾘﾝｸﾞ, 巾木欠除) and the shape picker's
// picks, and the save step's orphan delete.
#include "fittings/editor/editor.h"
#include "fittings/editor/screen_settings.h"

#include "common/grid_undo.h"
#include "common/settings_files.h"
#include "fittings/editor/shape_geometry.h"
#include "fittings/store/saimoku_rows.h"
#include "platform/db/transaction.h"
#include "platform/error.h"
#include "platform/messages.h"

namespace fittings::editor {

namespace st = fittings::store;
namespace mb = platform::mb;
using platform::GridModel;
using platform::Value;

namespace {

const QString kNoSymbol = QStringLiteral("建具記号が未入力です．");

// Columns of the surroundings grid by preset (1 all, 3 name entry, 4 code entry).
constexpr int kPreset1[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 19, 20, 21, 22, 24, 25, 26};
constexpr int kPreset3[] = {1, 3, 4, 6, 7, 9, 16, 19, 20, 21, 22, 25, 26};
constexpr int kPreset4[] = {1, 2, 5, 8, 10, 12, 16, 19, 20, 21, 22, 25, 26};
// The standard widths of presets 1, 3 and 4 (columns 1..27) and of body grid 2
// (preset 5), each at least as wide as its heading.
constexpr double kWidths1[] = {7, 7.75, 10, 10, 7.75, 10, 10, 4.25, 7.75, 10, 10, 4.25, 10, 0,
                               0, 13, 0, 0, 4.25, 7.5, 4.25, 7.5, 0, 0, 10, 5, 0};
constexpr double kWidths3[] = {7, 0, 16, 16, 0, 16, 16, 0, 7.75, 0, 0, 0, 0, 0,
                               0, 16.25, 0, 0, 4.25, 7.5, 4.25, 7.5, 0, 0, 16, 5, 0};
constexpr double kWidths4[] = {7, 7.75, 0, 0, 7.75, 0, 0, 7, 0, 7, 0, 7, 0, 7,
                               0, 40, 0, 0, 4.25, 7.5, 4.25, 7.5, 0, 0, 16, 5, 0};
// Eight widths for eight columns, so DspItemWidths leaves places 9 to 27 at zero for preset 5.
constexpr double kWidths5[] = {4.25, 10, 4.25, 10, 4.25, 6.63, 3.75, 5};

// The editor's own set where no show flag is stored: every column but the
// detail code, the shown formula and the line key.
std::array<bool, 28> ownFlags()
{
    // Columns count from 1, so 28 places hold columns 1 to 27 and place 0 stays false. The flag
    // arrays in this file share that layout, which lets them be compared as a whole.
    std::array<bool, 28> f{};
    for (int c = 1; c <= st::MawariCol::Count_; ++c)
        f[c] = c != st::MawariCol::Blank14 && c != st::MawariCol::ShownFormula && c != st::MawariCol::OldKey2;
    return f;
}

} // namespace

// Turns a preset's column list into one flag per column. Preset 3 gives true at 1, 3, 4 and so on,
// and false at 2. A preset other than 1, 3 or 4 yields an array with no column on.
std::array<bool, 28> DspItemFlags(int preset)
{
    std::array<bool, 28> f{};
    const auto set = [&](const auto& cols) {
        for (int c : cols)
            f[c] = true;
    };
    if (preset == 1)
        set(kPreset1);
    else if (preset == 3)
        set(kPreset3);
    else if (preset == 4)
        set(kPreset4);
    return f;
}

std::array<double, 28> DspItemWidths(int preset)
{
    std::array<double, 28> w{};
    const auto copy = [&](const auto& from) {
        int c = 0;
        for (double v : from)
            w[++c] = v;
    };
    if (preset == 1)
        copy(kWidths1);
    else if (preset == 3)
        copy(kWidths3);
    else if (preset == 4)
        copy(kWidths4);
    else if (preset == 5)
        copy(kWidths5);
    return w;
}

// Picks the area formula text for a shape; the letters stay in the text for the formula evaluation
// to fill. With W=2, H=3, A=1 and B=1, shapes 1 to 8 give 2*3-1*1 = 5, shapes 9 and 11 give
// 2*(3-1)+1*1 = 5, and shapes 10 and 12 give (2-1)*3+1*1 = 4. Shape numbers outside 1 to 13 fall
// through to the plain rectangle.
QString AreaSetFormula(int shape)
{
    if (shape >= 1 && shape <= 8)
        return QStringLiteral("W*H-A*B");
    if (shape == 9 || shape == 11)
        return QStringLiteral("W*(H-B)+A*B");
    if (shape == 10 || shape == 12)
        return QStringLiteral("(W-A)*H+A*B");
    // For this shape W serves as a radius, as it does in SealingFormula, where the length is
    // W*2*3.14.
    if (shape == 13)
        return QStringLiteral("W*W*3.14");
    return QStringLiteral("W*H");
}

QString SealingFormula(int index, int shape)
{
    // The runs say how many times the width and the height are counted: w=2 and h=1 give
    // "2*W+1*H". A w of zero means no formula, and this is tested before the shape, so it holds
    // for shape 13 too.
    const SealingRuns runs = SealingOf(index);
    if (runs.w == 0)
        return {};
    if (shape == 13)
        return QStringLiteral("W*2*3.14");
    return QStringLiteral("%1*W+%2*H").arg(runs.w).arg(runs.h);
}

// ---- grids by focus tag ----------------------------------------------------

GridModel* Editor::gridOf(const QString& tag) const
{
    // A tag that names none of these grids gives a null pointer, so callers taking an arbitrary
    // tag must test the result before using it.
    return tag == focus::kList       ? grids_.list.get()
           : tag == focus::kBody1    ? grids_.hontai1.get()
           : tag == focus::kBody2    ? grids_.hontai2.get()
           : tag == focus::kMaterial ? grids_.hontaiZ.get()
           : tag == focus::kSpec     ? grids_.hontaiK.get()
           : tag == focus::kMawari   ? grids_.mawari.get()
                                     : nullptr;
}

bool Editor::confirmDelete(const QString& text)
{
    // The second button, Cancel, is the default, so pressing Enter by reflex does not delete.
    return platform::msgBox(text, mb::OKCancel | mb::Question | mb::DefaultButton2, QStringLiteral("削除確認")) == mb::OK;
}

// ---- row operations --------------------------------------------------------------

bool Editor::insertBlankRows(const QString& tag)
{
    if (tag == focus::kMawari) {
        rows::InsertBlankRows(*grids_.mawari);
        snapshot(true);
        return true;
    }
    if (tag != focus::kList)
        return false;
    GridModel& list = *grids_.list;
    if (layout_ == Layout::Batch) {
        // Blank rows to type into; the batch save stores them as new fittings in their place.
        if (!store_->Save_IkkatuAll(formulas_))
            return false;
        rows::InsertBlankRows(list);
        changed_ = true;
        freshSnapshot(true);
        return true;
    }
    // The normal layout: the fitting shown saved, then each new row stored
    // at once as a blank fitting in its place of the list.
    const int at = std::max(1, list.activeRow());
    const int n = rows::SelCount(list);
    if (!saveCurrent())
        return false;
    try {
        // An empty login name releases the lock on the fitting shown. The key is zeroed with it,
        // so lockedKey_ does not go on naming a fitting that is no longer held.
        rowLock(lockedKey_, QString());
        lockedKey_ = 0;
        list.setActiveCell(1, at);
        // The selection tells InsertBlankRows where to insert and how many rows. With at=4 and
        // n=2, rows 4 and 5 become the new ones, and the former row 4 moves down to 6.
        list.setSelection(platform::CellRange::rows(at, at + n - 1));
        rows::InsertBlankRows(list);
        grids_.clearEdit();
        // Each new row is stored on its own. A row that fails gives a message and the loop goes on
        // with the next.
        for (int i = 0; i < n; ++i)
            if (!store_->Save_IkkatuRow(at + i))
                platform::msgBox(QStringLiteral("データの更新に失敗致しました．"), mb::OKOnly);
        store_->Upd_RenbanKey2();
        changed_ = true;
        const long long key = keyOfRow(at);
        // The key is remembered only when the lock was obtained, so lockedKey_ stays 0 if the row
        // has no key or the lock is refused.
        if (key != 0 && rowLock(key, setup_.state.loginName))
            lockedKey_ = key;
        loadRow(at);
        return true;
    } catch (const platform::Error& e) {
        st::ShowDbError(e);
        return false;
    }
}

// Shared by deleteRows and cutRows. It asks nothing itself; the question belongs to deleteRows.
bool Editor::deleteMawariRows()
{
    GridModel& m = *grids_.mawari;
    // The detail codes of the stored lines go with them.
    if (const long long key = keyOfRow(row_); key != 0 && layout_ == Layout::Normal) {
        try {
            st::saimoku::SaimokuDel_Sel(setup_.project, m, setup_.kind.itemKind, key);
        } catch (const platform::Error& e) {
            st::ShowDbError(e);
            return false;
        }
    }
    rows::DeleteSelRows(m);
    formulas_.ReCalc_MawariAll();
    changed_ = true;
    snapshot(true);
    return true;
}

bool Editor::insertCopiedRows(const QString& tag)
{
    if (tag == focus::kList)
        return pasteFittings();
    if (tag != focus::kMawari)
        return false;
    // A count of zero means nothing was inserted, so the recalculation, the changed mark and the
    // snapshot are all skipped.
    if (rows::InsertBufRows(*grids_.mawari, *buffer_->mawariOnly, false) == 0)
        return false;
    formulas_.ReCalc_MawariAll();
    changed_ = true;
    snapshot(true);
    return true;
}

bool Editor::deleteRows(const QString& tag)
{
    GridModel* g = gridOf(tag);
    if (!g || !confirmDelete(QStringLiteral("削除を行います．よろしいですか？")))
        return false;
    // The range is fixed here because the batch branch may move the active cell and save before
    // the range is used.
    const int first = rows::SelFirst(*g), last = first + rows::SelCount(*g) - 1;
    if (tag == focus::kMawari)
        return deleteMawariRows();
    // The body grids only lose their rows. No snapshot is taken, as undo covers the surroundings
    // grid or, in the batch layout, the list.
    if (tag != focus::kList) {
        rows::DeleteSelRows(*g);
        changed_ = true;
        return true;
    }
    GridModel& list = *g;
    if (layout_ == Layout::Batch) {
        if (!confirmDelete(QStringLiteral("建具廻りデータも削除されますが よろしいですか？")))
            return false;
        // Looks for rows that hold data but no symbol. Outside the range to delete, such a row
        // stops the command before the save, with the cursor put on the missing symbol: when
        // deleting rows 3 to 4, a shape without a symbol in row 6 does this. Inside the range the
        // row's cells are blanked, so that it does not reach the save half filled.
        for (int r = 1; r <= list.lastDataRow(); ++r) {
            if (!st::Cell(list, st::ListCol::Symbol, r).isEmpty() || st::BlankCells(list, r, st::ListCol::Shape, st::ListCol::Floor))
                continue;
            if (r < first || r > last) {
                list.setActiveCell(st::ListCol::Symbol, r);
                platform::msgBox(kNoSymbol, mb::Exclamation);
                return false;
            }
            for (int c = st::ListCol::Shape; c <= st::ListCol::SeqNo; ++c)
                list.setText(c, r, QString());
        }
        if (!store_->Save_IkkatuAll(formulas_))
            return false;
    }
    const bool ok = Delete_Tategu(first, last);
    // Older snapshots still hold the deleted rows, so the undo history starts again from the list
    // as it now stands.
    if (ok && layout_ == Layout::Batch)
        freshSnapshot(true);
    return ok;
}

bool Editor::copyRows(const QString& tag)
{
    if (tag != focus::kMawari)
        return false;
    rows::Copy_MawariBuf(*grids_.mawari, *buffer_->mawariOnly);
    return true;
}

bool Editor::cutRows(const QString& tag)
{
    if (tag != focus::kMawari)
        return false;
    // The copy has to come first, since the rows are gone once deleteMawariRows has run. If the
    // deletion fails, the copied rows remain in the buffer.
    rows::Copy_MawariBuf(*grids_.mawari, *buffer_->mawariOnly);
    return deleteMawariRows();
}

bool Editor::pasteRows(const QString& tag)
{
    if (tag != focus::kMawari)
        return false;
    if (rows::Paste_MawariBuf(*grids_.mawari, *buffer_->mawariOnly, false) == 0)
        return false;
    formulas_.ReCalc_MawariAll();
    changed_ = true;
    snapshot(true);
    return true;
}

void Editor::clearSelection(const QString& tag)
{
    GridModel* g = gridOf(tag);
    if (!g)
        return;
    if (tag == focus::kList) {
        // Whole fittings are not cleared; cells only in the batch layout.
        if (layout_ != Layout::Batch || g->isWholeRowsSelected())
            return;
        g->clearBlock(g->selection());
        changed_ = true;
        freshSnapshot(true);
        return;
    }
    g->clearBlock(g->selection());
    changed_ = true;
    // This also runs after clearing a body grid, not just the surroundings grid.
    formulas_.ReCalc_MawariAll();
    if (tag == focus::kMawari && g->isWholeRowsSelected())
        snapshot(true);
}

void Editor::addRows(const QString& tag)
{
    if (tag == focus::kList) {
        rows::Add_SpdRows(*grids_.list, false);
    } else if (tag == focus::kMawari) {
        rows::Add_SpdRows(*grids_.mawari, true);
        snapshot(true);
    }
}

// ---- undo ------------------------------------------------------------------------

GridModel& Editor::undoGrid() { return layout_ == Layout::Batch ? *grids_.list : *grids_.mawari; }

void Editor::snapshot(bool discardNewer)
{
    // A database or file error reported as platform::Error is shown and goes no further, so the
    // edit that asked for the snapshot stands even when it could not be recorded.
    try {
        mdlUndoRedo::Save_Undo(undoGrid(), undoScreen(), discardNewer);
    } catch (const platform::Error& e) {
        st::ShowDbError(e);
    }
}

void Editor::freshSnapshot(bool discardNewer)
{
    // With the earlier files deleted before the new one is written, the present state becomes the
    // oldest that undo can reach.
    mdlUndoRedo::Del_UndoFiles(0, undoScreen());
    snapshot(discardNewer);
}

void Editor::undoRedo(int direction)
{
    GridModel& g = undoGrid();
    // The cursor is noted before the grid is replaced and put back at the end, with 1 as the
    // lowest row and column.
    const int col = g.activeCol(), row = g.activeRow();
    // Undo takes back the data, not the column widths: a snapshot taken at
    // another zoom or before the standard widths would bring back its own.
    std::vector<double> widths;
    for (int c = 1; c <= g.maxCols(); ++c)
        widths.push_back(g.colWidth(c));
    mdlUndoRedo::Do_UndoRedo(g, undoScreen(),
                             direction == 1 ? mdlUndoRedo::UndoStep::Redo : mdlUndoRedo::UndoStep::Undo);
    // The restored grid may have a different number of columns, so the loop stops at the smaller
    // count. Columns count from 1 and the vector from 0, so column 1 takes widths[0].
    for (int c = 1; c <= std::min(g.maxCols(), int(widths.size())); ++c)
        g.setColWidth(c, widths[size_t(c - 1)]);
    // Only the surroundings grid has formulas to recalculate here; in the batch layout the grid
    // restored is the list.
    if (layout_ == Layout::Normal)
        formulas_.ReCalc_MawariAll();
    changed_ = true;
    g.setActiveCell(std::max(col, 1), std::max(row, 1));
}

// ---- display ---------------------------------------------------------------------

std::array<bool, 28> StoredMawariFlags(const QString& prefix, bool& stored)
{
    const QString items = prefix + QStringLiteral("建具廻り表示項目");
    std::array<bool, 28> flags{};
    stored = false;
    const MdlAPI_INIFile::KeysAsRead keys;
    // A missing key reads as neither "1" nor "0". If only key 27 is present, stored stays false
    // and Set_SpdDisplay falls back on ownFlags. A single "0" among keys 1 to 26 is enough to make
    // the stored set count.
    for (int c = 1; c <= st::MawariCol::Count_; ++c) {
        const QString v = keys.GetIniValue(items, QString::number(c));
        flags[size_t(c)] = v == u"1";
        // Key 27 is written as "0" by the set-up; the others tell whether the
        // section holds flags at all.
        stored = stored || (c < st::MawariCol::Count_ && (v == u"1" || v == u"0"));
    }
    return flags;
}

bool WriteMawariPreset(const QString& prefix, const std::array<bool, 28>& flags, const platform::GridModel& grid,
                       const std::array<bool, 28>& shownBefore, double zoomRate)
{
    // Widths are stored as at zoom 1, so a column 15 wide at rate 1.5 is written as 10. A rate of
    // zero or less counts as 1, which also keeps the division valid.
    const double rate = zoomRate > 0 ? zoomRate : 1.0;
    const QString items = prefix + QStringLiteral("建具廻り表示項目");
    const QString widths = prefix + QStringLiteral("建具廻り表示幅");
    for (int c = 1; c <= st::MawariCol::Count_; ++c)
        if (MdlAPI_INIFile::PutIniValue(items, QString::number(c), flags[size_t(c)] ? QStringLiteral("1") : QStringLiteral("0")) == 0)
            return false;
    // Only columns that were visible before the change are written, so a hidden column keeps the
    // width stored for it earlier.
    for (int c = 1; c <= st::MawariCol::Count_; ++c)
        if (shownBefore[size_t(c)] && MdlAPI_INIFile::PutIniValue(widths, QString::number(c), QString::number(grid.colWidth(c) / rate)) == 0)
            return false;
    return true;
}

void Editor::Set_SpdDisplay()
{
    if (setup_.kind.type)
        MdlAPI_INIFile::Init_TypeMawariIni();
    else
        MdlAPI_INIFile::Init_MawariIni();
    bool stored = false;
    const std::array<bool, 28> flags = StoredMawariFlags(setup_.kind.settingsPrefix, stored);
    // shown_ records the set now on screen; setDisplayPreset compares against it and uses it to
    // tell which widths to store.
    shown_ = stored ? flags : ownFlags();
    GridModel& m = *grids_.mawari;
    std::vector<int> hide, show;
    for (int c = 1; c <= st::MawariCol::Count_; ++c)
        (shown_[c] ? show : hide).push_back(c);
    m.setColumnsHidden(hide, true);
    m.setColumnsHidden(show, false);
    applyListDisplay();
    ApplyColours(setup_.kind, grids_);
}

void Editor::applyListDisplay()
{
    namespace L = st::ListCol;
    GridModel& list = *grids_.list;
    std::vector<int> hide, show;
    if (layout_ == Layout::Normal) {
        // The narrow list beside the body: symbol, 内外, class and floor.
        for (int c = 1; c <= L::Count_; ++c)
            (c == L::Symbol || c == L::Naigai || c == L::FinishClass || c == L::Floor ? show : hide).push_back(c);
    } else {
        const QString items = setup_.kind.settingsPrefix + QStringLiteral("建具一括表示項目");
        bool stored = false;
        std::array<bool, L::Count_ + 1> flags{};
        // Once any key holds a flag, the stored set decides alone and a missing key means hidden.
        // With only key 3 stored, as "1", the list shows column 3 plus SEQ and LOGIN.
        const MdlAPI_INIFile::KeysAsRead keys;
        for (int c = 1; c <= L::Count_; ++c) {
            const QString v = keys.GetIniValue(items, QString::number(c));
            flags[c] = v == u"1";
            stored = stored || v == u"1" || v == u"0";
        }
        for (int c = 1; c <= L::Count_; ++c) {
            // Without stored flags the entry columns 1 to 20; SEQ and LOGIN always.
            const bool on = c == L::SeqNo || c == L::Login || (stored ? flags[c] : c < L::LoadedSymbol);
            (on ? show : hide).push_back(c);
        }
    }
    list.setColumnsHidden(hide, true);
    list.setColumnsHidden(show, false);
}

bool Editor::setDisplayPreset(int preset, double zoomRate)
{
    GridModel& m = *grids_.mawari;
    // Column 1 belongs to presets 1, 3 and 4, so the cursor does not end up in a column that is
    // about to be hidden.
    m.setActiveCell(1, std::max(m.activeRow(), 1));
    const std::array<bool, 28> flags = DspItemFlags(preset);
    if (flags == shown_)
        return false;
    const QString widths = setup_.kind.settingsPrefix + QStringLiteral("建具廻り表示幅");
    // shown_ must still hold the old set here, because it selects the widths to save.
    // Set_SpdDisplay replaces it afterwards from the flags just written.
    if (!WriteMawariPreset(setup_.kind.settingsPrefix, flags, m, shown_, zoomRate))
        return false;
    Set_SpdDisplay();
    // Columns shown now for the first time take their stored or standard width.
    const std::array<double, 28> standard = DspItemWidths(preset);
    for (int c = 1; c <= st::MawariCol::Count_; ++c) {
        if (!shown_[c])
            continue;
        bool ok = false;
        const double w = MdlAPI_INIFile::GetIniValue(widths, QString::number(c)).toDouble(&ok);
        // The stored width is scaled back up, so 10 at rate 1.5 gives 15. A width that is missing,
        // unreadable or not above zero is replaced by the preset's standard one.
        m.setColWidth(c, (ok && w > 0 ? w : standard[c]) * (zoomRate > 0 ? zoomRate : 1.0));
    }
    freshSnapshot(false);
    return true;
}

// ---- body buttons ----------------------------------------------------------------

void Editor::areaSet()
{
    GridModel& m = *grids_.mawari;
    const int row = std::max(m.activeRow(), 1);
    // The shape comes from row 1 of the first body grid and the formula goes to the active row of
    // the surroundings grid. mawariLeft then treats the cell as if it had been typed in and left,
    // so it must follow the setText.
    m.setText(st::MawariCol::Formula, row, AreaSetFormula(LeadingShape(grids_.hontai1->text(st::Hontai1Col::Shape, 1))));
    mawariLeft(st::MawariCol::Formula, row);
    snapshot(true);
}

void Editor::setSealing(int index)
{
    const QString f = SealingFormula(index, LeadingShape(grids_.hontai1->text(st::Hontai1Col::Shape, 1)));
    // An index without a width run leaves the existing formula untouched.
    if (f.isEmpty())
        return;
    GridModel& m = *grids_.mawari;
    const int row = std::max(m.activeRow(), 1);
    m.setText(st::MawariCol::Formula, row, f);
    mawariLeft(st::MawariCol::Formula, row);
}

void Editor::setSkirting(int flag)
{
    // Any flag other than 1 empties the cell instead of writing "0".
    const QString v = flag == 1 ? QStringLiteral("1") : QString();
    if (layout_ == Layout::Batch)
        grids_.list->setText(st::ListCol::Skirting, std::max(grids_.list->activeRow(), 1), v);
    else
        grids_.hontai2->setText(st::Hontai2Col::Skirting, 1, v);
    changed_ = true;
}

void Editor::pickShape(int shape)
{
    if (layout_ == Layout::Normal) {
        setShape(shape);
        return;
    }
    GridModel& list = *grids_.list;
    // A shape of zero or less clears the cell.
    list.setText(st::ListCol::Shape, std::max(list.activeRow(), 1), shape > 0 ? QString::number(shape) : QString());
    changed_ = true;
}

// ---- the save step's orphans --------------------------------------------------------

void Editor::deleteOrphans()
{
    const GridModel& list = *grids_.list;
    std::vector<long long> keys;
    for (int r = 1; r <= list.lastDataRow(); ++r) {
        const long long key = keyOfRow(r);
        // A candidate has a stored key but no loaded symbol; a row without a key has nothing in
        // the database to delete.
        if (key == 0 || !st::Cell(list, st::ListCol::LoadedSymbol, r).isEmpty())
            continue;
        // A symbol still typed (in the body shown or on the list) keeps the fitting.
        const QString typed = r == row_ ? st::Cell(*grids_.hontai1, st::Hontai1Col::Symbol, 1)
                                        : st::Cell(list, st::ListCol::Symbol, r);
        if (typed.isEmpty())
            keys.push_back(key);
    }
    if (keys.empty())
        return;
    const st::Kind& k = setup_.kind;
    try {
        // Nothing goes while another login holds a fitting of the list.
        const Value held = setup_.project.scalar(
            QStringLiteral("SELECT COUNT(*) FROM %1 WHERE LOGIN IS NOT NULL AND LOGIN <> '' AND LOGIN <> ?").arg(k.body),
            {Value(setup_.state.loginName)});
        if (held.toInt() != 0)
            return;
        deleteFittings(keys);
        changed_ = true;
    } catch (const platform::Error& e) {
        st::ShowDbError(e);
    }
}

} // namespace fittings::editor
