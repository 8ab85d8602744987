// The fittings editor's display settings beyond the name and code entry
// presets: the list's presets, the first start's settings, the standard
// widths of both layouts, and the detail-code commands of 編集.
#include "fittings/editor/editor.h"
#include "fittings/editor/screen_settings.h"

#include "common/grid_undo.h"
#include "common/settings_files.h"
#include "common/sjis_text.h"
#include "fittings/store/saimoku_rows.h"
#include "platform/db/transaction.h"
#include "platform/error.h"
#include "platform/messages.h"

#include <algorithm>

namespace fittings::editor {

namespace st = fittings::store;
namespace mb = platform::mb;
using platform::GridModel;

namespace {

// The list / batch grid's presets 1, 3 and 4 (columns 1..25): shown flags and widths.
constexpr bool kListShown1[] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 1, 0};
constexpr bool kListShown3[] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 0, 1, 1, 1, 1, 1, 0, 0, 0, 1, 0};
constexpr bool kListShown4[] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 0, 1, 1, 1, 1, 0, 0, 0, 1, 0};
// Entry 0 belongs to column 1. The zero widths stand at columns 21, 22, 23 and 25, the ones preset
// 1 hides, and Reset_IkkatuDsp leaves the live width of such a column alone.
constexpr double kListWidths1[] = {8, 4.25, 5.25, 5.25, 4.375, 4.375, 4.25, 4.25, 8.875, 8.875, 8.875, 8.875, 4.25,
                                   7.75, 4.25, 7.75, 4.25, 4.25, 2.875, 5, 0, 0, 0, 5.125, 0};
constexpr double kListWidths3[] = {8, 4.25, 4.88, 4.88, 4.88, 4.88, 4.25, 4.25, 10, 10, 10, 10, 4.25,
                                   0, 4.25, 0, 6.38, 0, 0, 5, 0, 0, 0, 5.125, 0};
constexpr double kListWidths4[] = {8, 4.25, 4.88, 4.88, 4.88, 4.88, 4.25, 4.25, 0, 0, 0, 0, 4.25,
                                   0, 4.25, 0, 6.38, 6.63, 2.38, 5, 0, 0, 0, 5.125, 0};

// Uses QString's default format with up to six significant digits and a decimal point whatever the
// locale, so 4.375 is stored as "4.375" and 8 as "8".
QString numberText(double v) { return QString::number(v); }

// Writes `value` under `key` of `section` unless the key holds a value.
void putWhenMissing(const MdlAPI_INIFile::KeysAsRead& keys, const QString& section, int key, const QString& value)
{
    // A missing key is recognised by the reader's own marker text as well as by a blank. A stored
    // "0" is a value and stays, so a column the user has hidden is not shown again.
    const QString v = keys.GetIniValue(section, QString::number(key)).trimmed();
    if (v.isEmpty() || v == MdlAPI_INIFile::MissingValueText().trimmed())
        MdlAPI_INIFile::PutIniValue(section, QString::number(key), value);
}

} // namespace

bool Chk_PasteText(const QString& tag, int col, const QString& text)
{
    namespace H1 = st::Hontai1Col;
    namespace H2 = st::Hontai2Col;
    namespace M = st::MawariCol;
    const auto in = [col](std::initializer_list<int> cols) { return std::find(cols.begin(), cols.end(), col) != cols.end(); };
    bool number = false, singleByte = false;
    if (tag == focus::kBody1) {
        number = in({H1::Shape, H1::W, H1::H, H1::A, H1::B, H1::Count});
        singleByte = col == H1::Symbol;
    } else if (tag == focus::kBody2) {
        number = in({H2::CostItem, H2::Summary, H2::FinishClass});
        singleByte = col == H2::Floor;
    } else if (tag == focus::kMawari) {
        number = in({M::Class, M::MaterialCode, M::SpecCode, M::CostItem, M::Summary, M::Multiplier, M::Count});
        singleByte = col == M::Unit;
    }
    const QString t = text.trimmed();
    if (number) {
        bool ok = false;
        t.toDouble(&ok);
        // A blank passes, so a paste can also empty a number cell.
        return ok || t.isEmpty();
    }
    if (singleByte)
        return !kyotu::HasZenkaku(platform::Value(t));
    return true;
}

// The result is indexed by column number and slot 0 stays unused, while the tables start at 0;
// hence the shift by one. A preset other than 1, 3 or 4 gives all false. The tables hold 25
// entries, so a 26th list column needs both longer tables and a larger array.
std::array<bool, 26> IkkatuDspFlags(int preset)
{
    std::array<bool, 26> f{};
    const bool* from = preset == 1 ? kListShown1 : preset == 3 ? kListShown3 : preset == 4 ? kListShown4 : nullptr;
    if (from)
        for (int c = 1; c <= st::ListCol::Count_; ++c)
            f[c] = from[c - 1];
    return f;
}

// Indexed like IkkatuDspFlags, with the same shift and the same dependence on 25 columns; an
// unknown preset gives all zeros.
std::array<double, 26> IkkatuDspWidths(int preset)
{
    std::array<double, 26> w{};
    const double* from = preset == 1 ? kListWidths1 : preset == 3 ? kListWidths3 : preset == 4 ? kListWidths4 : nullptr;
    if (from)
        for (int c = 1; c <= st::ListCol::Count_; ++c)
            w[c] = from[c - 1];
    return w;
}

// Fills in the settings that have no value yet, under the prefix of this kind of fitting:
// surroundings from preset 3, the list from preset 1, widths from preset 5 for body grid 2, then
// the colours. Existing values are left alone, so it can run at each start.
void EnsureDisplaySettings(const st::Kind& kind)
{
    const QString p = kind.settingsPrefix;
    // Read once: on every start but the first nothing is written.
    const MdlAPI_INIFile::KeysAsRead keys;
    const std::array<bool, 28> mawariShown = DspItemFlags(3);
    const std::array<double, 28> mawariWidths = DspItemWidths(3);
    for (int c = 1; c <= st::MawariCol::Count_; ++c) {
        putWhenMissing(keys, p + QStringLiteral("建具廻り表示項目"), c, mawariShown[c] ? QStringLiteral("1") : QStringLiteral("0"));
        putWhenMissing(keys, p + QStringLiteral("建具廻り表示幅"), c, numberText(mawariWidths[c]));
    }
    const std::array<bool, 26> listShown = IkkatuDspFlags(1);
    const std::array<double, 26> listWidths = IkkatuDspWidths(1);
    for (int c = 1; c <= st::ListCol::Count_; ++c) {
        putWhenMissing(keys, p + QStringLiteral("建具一括表示項目"), c, listShown[c] ? QStringLiteral("1") : QStringLiteral("0"));
        putWhenMissing(keys, p + QStringLiteral("建具一括表示幅"), c, numberText(listWidths[c]));
    }
    const std::array<double, 28> body2 = DspItemWidths(5);
    for (int c = 1; c <= st::Hontai2Col::Count_; ++c)
        putWhenMissing(keys, p + QStringLiteral("建具本体2表示幅"), c, numberText(body2[c]));
    // The keys count from 1 and the colour functions from 0: colour 0 is stored under key 1,
    // colour 3 under key 4.
    for (int i = 0; i < 4; ++i)
        putWhenMissing(keys, p + QStringLiteral("建具色セル"), i + 1, QString::number(StdCellColour(i)));
    for (int i = 0; i < 3; ++i)
        putWhenMissing(keys, p + QStringLiteral("建具色ボタン"), i + 1, QString::number(StdButtonColour(i)));
}

// Puts the surroundings and body 2 grids back to their standard widths. The settings are written
// first and the grids changed last, so a failed write returns false with the grids untouched,
// though keys written before it keep their new values.
bool Editor::Tujou_StdColWidth(double zoomRate)
{
    GridModel& m = *grids_.mawari;
    // Read from the grid before Set_SpdDisplay applies the new flags. 2 means the material code
    // column is visible, 1 that both code columns are hidden, 0 that the spec code column alone is
    // visible.
    const int mode = !m.isColHidden(st::MawariCol::MaterialCode) ? 2 : m.isColHidden(st::MawariCol::SpecCode) ? 1 : 0;
    const QString p = setup_.kind.settingsPrefix;
    const QString items = p + QStringLiteral("建具廻り表示項目"), widths = p + QStringLiteral("建具廻り表示幅");
    const std::array<bool, 28> flags = DspItemFlags(mode == 1 ? 3 : 4);
    for (int c = 1; c <= st::MawariCol::Count_; ++c)
        if (MdlAPI_INIFile::PutIniValue(items, QString::number(c), flags[c] ? QStringLiteral("1") : QStringLiteral("0")) == 0)
            return false;
    // The name columns from the name-entry widths, then the code columns
    // from the code-entry widths (the second write wins).
    std::array<double, 28> w{};
    // Marks the columns that get a standard width. An unmarked column is neither written nor
    // resized and keeps the width it has.
    bool set[28] = {};
    const std::array<double, 28> names = DspItemWidths(3), codes = DspItemWidths(4);
    for (int c : {1, 3, 4, 6, 7, 9, 19, 20, 21, 22, 25})
        w[c] = names[c], set[c] = true;
    if (mode == 1)
        w[16] = names[16], set[16] = true;
    // Columns 1, 19 to 22 and 25 are in both lists and end with the code-entry width. Column 16 is
    // in neither: it is set in modes 1 and 2 and left as it is in mode 0.
    for (int c : {1, 2, 5, 8, 10, 12, 14, 19, 20, 21, 22, 25})
        w[c] = codes[c], set[c] = true;
    if (mode == 2)
        w[16] = codes[16], set[16] = true;
    for (int c = 1; c <= st::MawariCol::Count_; ++c)
        if (set[c] && MdlAPI_INIFile::PutIniValue(widths, QString::number(c), numberText(w[c])) == 0)
            return false;
    const std::array<double, 28> body2 = DspItemWidths(5);
    for (int c = 1; c <= st::Hontai2Col::Count_; ++c)
        if (MdlAPI_INIFile::PutIniValue(p + QStringLiteral("建具本体2表示幅"), QString::number(c), numberText(body2[c])) == 0)
            return false;
    // Runs after the settings are stored and before the widths are set, so the widths below have
    // the last word.
    Set_SpdDisplay();
    // Zoom applies to the live grid and not to the setting: a standard width of 8 at zoom 1.5
    // shows as 12 and is stored as 8. Storing the zoomed value would enlarge it again at the next
    // use.
    for (int c = 1; c <= st::MawariCol::Count_; ++c)
        if (set[c])
            m.setColWidth(c, w[c] * zoomRate);
    for (int c = 1; c <= st::Hontai2Col::Count_; ++c)
        grids_.hontai2->setColWidth(c, body2[c]);
    return true;
}

// Puts the list grid back to preset 1. As in Tujou_StdColWidth, a failed write returns false
// before the grid is touched, and the writes made up to then remain.
bool Editor::Reset_IkkatuDsp(double zoomRate)
{
    const QString p = setup_.kind.settingsPrefix;
    const std::array<bool, 26> flags = IkkatuDspFlags(1);
    const std::array<double, 26> widths = IkkatuDspWidths(1);
    for (int c = 1; c <= st::ListCol::Count_; ++c)
        if (MdlAPI_INIFile::PutIniValue(p + QStringLiteral("建具一括表示項目"), QString::number(c),
                                        flags[c] ? QStringLiteral("1") : QStringLiteral("0")) == 0)
            return false;
    for (int c = 1; c <= st::ListCol::Count_; ++c)
        if (MdlAPI_INIFile::PutIniValue(p + QStringLiteral("建具一括表示幅"), QString::number(c), numberText(widths[c])) == 0)
            return false;
    Set_SpdDisplay();
    // The normal layout gets the stored settings without a live resize here. Zero-width columns
    // are skipped, as preset 1 hides them.
    if (layout_ == Layout::Batch)
        for (int c = 1; c <= st::ListCol::Count_; ++c)
            if (widths[c] > 0)
                grids_.list->setColWidth(c, widths[c] * zoomRate);
    return true;
}

// Clears the detail codes of the fittings selected in the list, or of the selected surroundings
// rows of the fitting shown. False means nothing was cleared: another grid, a refused save, a
// fitting in use, a Cancel or a database error.
bool Editor::clearDetailCodesOfSelection(const QString& tag)
{
    const bool list = tag == focus::kList, mawari = tag == focus::kMawari;
    if (!list && !mawari)
        return false;
    GridModel& g = list ? *grids_.list : *grids_.mawari;
    // The selection survives the save step.
    const int activeCol = g.activeCol(), activeRow = g.activeRow();
    const platform::CellRange sel = g.selection();
    if (layout_ == Layout::Normal && !saveCurrent())
        return false;
    // An active cell of 0 is raised to 1 before the saved selection is put back.
    g.setActiveCell(std::max(activeCol, 1), std::max(activeRow, 1));
    g.setSelection(sel);
    // A block of cells is widened to its full rows, so SaimokuClear_Sel receives a row selection:
    // cells in rows 3 to 5 become rows 3 to 5.
    if (mawari && !g.isWholeRowsSelected()) {
        const int first = rows::SelFirst(g), n = rows::SelCount(g);
        g.setSelection(platform::CellRange::rows(first, first + n - 1));
    }
    // Rows without a stored fitting have key 0 and are left out.
    std::vector<long long> keys;
    if (list) {
        const int first = rows::SelFirst(g), n = rows::SelCount(g);
        for (int r = first; r < first + n; ++r)
            if (const long long k = keyOfRow(r); k != 0)
                keys.push_back(k);
    } else if (const long long k = keyOfRow(row_); k != 0) {
        keys.push_back(k);
    }
    // The list can reach fittings other than the one shown, so the holder is looked up there; the
    // surroundings belong to the shown fitting alone.
    if (const QString holder = list ? holderOf(keys) : QString(); !holder.isEmpty()) {
        platform::msgBox(QStringLiteral("「 ") + holder + QStringLiteral(" 」 が編集中です。"), mb::Exclamation, QStringLiteral("確認"));
        return false;
    }
    const QString question = list ? QStringLiteral("選択している建具本体と、建具廻りデータの細目をｸﾘｱします")
                                  : QStringLiteral("選択している建具廻りの細目をｸﾘｱします");
    if (platform::msgBox(question, mb::OKCancel | mb::Information | mb::DefaultButton2, QStringLiteral("確認")) != mb::OK)
        return false;
    try {
        // One transaction covers the whole selection, so an error on a later fitting does not
        // leave the earlier ones cleared.
        platform::db::inLockedTransaction(setup_.project, setup_.kind.body, [&] {
            for (long long k : keys)
                st::saimoku::SaimokuClear_Sel(setup_.project, g, list ? setup_.kind.bodyKind : setup_.kind.itemKind, k);
        });
    } catch (const platform::Error& e) {
        st::ShowDbError(e);
        return false;
    }
    detailCodesCopied();
    return true;
}

// Saves, then answers whether detail codes may be copied. The batch layout needs a symbol in each
// row with data; the normal layout needs the list's stored fittings to be free of other holders.
bool Editor::readyForDetailCopy()
{
    if (!saveCurrent())
        return false;
    const GridModel& list = *grids_.list;
    if (layout_ == Layout::Batch)
        return !batchRowWithoutSymbol();
    std::vector<long long> keys;
    for (int r = 1; r <= list.lastDataRow(); ++r)
        if (const long long k = keyOfRow(r); k != 0)
            keys.push_back(k);
    try {
        if (const QString holder = holderOf(keys); !holder.isEmpty()) {
            platform::msgBox(QStringLiteral("「 ") + holder + QStringLiteral(" 」 が編集中です。"), mb::Exclamation,
                             QStringLiteral("確認"));
            return false;
        }
    } catch (const platform::Error& e) {
        st::ShowDbError(e);
        return false;
    }
    return true;
}

// The codes are changed in the database, outside the undo files. Both layouts therefore start a
// new undo history from the present state, and `changed_` makes release() record the edit.
void Editor::detailCodesCopied()
{
    changed_ = true;
    if (layout_ == Layout::Batch) {
        freshSnapshot(true);
    } else {
        mdlUndoRedo::Del_UndoFiles(0, undoScreen());
        snapshot(false);
    }
}

} // namespace fittings::editor
