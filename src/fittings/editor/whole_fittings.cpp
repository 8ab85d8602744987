// The fittings editor's whole-fitting commands: copy, cut and paste of the
// list's fittings through the fitting buffer (Copy_Tategu).
#include "fittings/editor/editor.h"

#include "fittings/store/fitting_copy.h"
#include "platform/error.h"
#include "platform/messages.h"

namespace fittings::editor {

namespace st = fittings::store;
using platform::Value;

// Rows for which keyOfRow gives 0 are skipped, so the result can be shorter than the selection, or
// empty.
std::vector<long long> Editor::selectedListKeys() const
{
    const platform::GridModel& list = *grids_.list;
    std::vector<long long> keys;
    const int first = rows::SelFirst(list), n = rows::SelCount(list);
    for (int r = first; r < first + n; ++r)
        if (const long long k = keyOfRow(r); k != 0)
            keys.push_back(k);
    return keys;
}

// Asks the body table for LOGIN one key at a time and stops at the first fitting held by someone
// else. A blank LOGIN and the user's own login both count as free, so an empty result lets the
// whole selection be copied.
QString Editor::holderOf(const std::vector<long long>& keys)
{
    for (long long k : keys) {
        const Value h = setup_.project.scalar(QStringLiteral("SELECT LOGIN FROM %1 WHERE キー１ = ?").arg(setup_.kind.body), {k});
        const QString holder = h.toDisplayText().trimmed();
        if (!holder.isEmpty() && holder != setup_.state.loginName)
            return holder;
    }
    return {};
}

bool Editor::copyFittings()
{
    platform::GridModel& list = *grids_.list;
    // The selection survives the save step (which reloads the list).
    const int at = std::max(list.activeRow(), 1);
    const platform::CellRange sel = list.selection();
    if (!saveCurrent())
        return false;
    // Restored before selectedListKeys runs, since that reads the selection from the list.
    list.setActiveCell(1, at);
    list.setSelection(sel);
    try {
        const std::vector<long long> keys = selectedListKeys();
        if (keys.empty())
            return false;
        if (const QString holder = holderOf(keys); !holder.isEmpty()) {
            platform::msgBox(QStringLiteral("「 ") + holder + QStringLiteral(" 」 が編集中です。"), platform::mb::Exclamation,
                             QStringLiteral("確認"));
            return false;
        }
        st::CopiedFittings copy = st::Copy_Tategu(setup_.project, setup_.kind, keys);
        if (copy.empty())
            return false;
        // Replaced only after a non-empty copy, so a refused or failed copy keeps what the buffer
        // held.
        buffer_->whole = std::move(copy);
        return true;
    } catch (const platform::Error& e) {
        st::ShowDbError(e);
        return false;
    }
}

bool Editor::cutFittings()
{
    platform::GridModel& list = *grids_.list;
    // Taken before copyFittings, whose save reloads the list. The range is inclusive: two rows
    // from row 3 give 3 and 4.
    const int first = rows::SelFirst(list), last = first + rows::SelCount(list) - 1;
    if (!copyFittings())
        return false;
    // Reached only once the buffer holds the copy, so nothing is deleted that can't be pasted
    // back.
    const bool ok = Delete_Tategu(first, last);
    if (ok && layout_ == Layout::Batch)
        freshSnapshot(true);
    return ok;
}

bool Editor::pasteFittings()
{
    if (buffer_->whole.empty())
        return false;
    platform::GridModel& list = *grids_.list;
    const int at = std::max(list.activeRow(), 1);
    if (!saveCurrent())
        return false;
    // The list as it stands after the save: its fittings in order, and how
    // many of them lie above the active row.
    std::vector<long long> listed;
    int before = 0;
    // With rows 1 to 5 keyed and row 3 active, listed gets five keys and before becomes 2, so the
    // pasted fittings start at row before + 1 = 3.
    for (int r = 1; r <= list.lastDataRow(); ++r)
        if (const long long k = keyOfRow(r); k != 0) {
            listed.push_back(k);
            if (r < at)
                ++before;
        }
    std::vector<long long> added;
    try {
        added = st::Paste_Tategu(setup_.project, setup_.kind, buffer_->whole, listed, before);
    } catch (const platform::Error& e) {
        st::ShowDbError(e);
        return false;
    }
    changed_ = true;
    app::AppState& s = setup_.state;
    store_->Read_IkkatuList();
    if (layout_ == Layout::Batch) {
        list.setActiveCell(1, before + 1);
        loaded();
        freshSnapshot(true);
        return true;
    }
    // The first pasted fitting shown with the row lock.
    try {
        if (lockedKey_ != 0)
            rowLock(lockedKey_, QString());
        // Cleared before the new lock is tried, so a refused lock leaves no key marked as held. A
        // database error here is shown but does not make the result false, as the paste is already
        // done.
        lockedKey_ = 0;
        if (!added.empty() && rowLock(added.front(), s.loginName))
            lockedKey_ = added.front();
    } catch (const platform::Error& e) {
        st::ShowDbError(e);
    }
    loadRow(before + 1);
    return true;
}

} // namespace fittings::editor
