/*
 * Carries a row chosen in a picker into the grid cell that the calling screen recorded. Plain
 * picks go through dispatchPick and linked ones through dispatchLinked; both read the recorded
 * cell and the receiver form, then branch to one handler per group of forms. A handler tests the
 * grid, the recorded position and often the pick kind, writes through put or a helper built on it,
 * and then has the screen react. The order matters: followUp is told only the control, column and
 * row, not the text, so the cell has to be written first.
 */
#include "masters/pickers/transfer.h"

#include "app/name_kinds.h"
#include "common/logging.h"
#include "common/sjis_text.h"
#include "masters/pickers/picker_kinds.h"
#include "masters/pickers/picker_state.h"
#include "platform/error.h"
#include "platform/grid/gridmodel.h"

#include <exception>

namespace pickers::Func_name {

namespace {

using RF = ReceiverForm;

const QString kSS = QStringLiteral("SS");
const QString kB1L = QStringLiteral("SS_B1L");
const QString kSpread1 = QStringLiteral("vaSpread1");

// Cuts by Shift-JIS bytes, not by characters. Only plain picks need this: a linked pick brings its
// kamokuCode ready made.
QString kamokuOf(const QString& code) { return kyotu::SjisMidB(code, 1, 3); }

// A cell written through the grid: emptied first so that the receiving
// grid sees a change even when the text stays the same.
void put(platform::GridModel& g, int col, int row, const QString& text)
{
    g.setText(col, row, QString());
    g.setText(col, row, text);
}

// The characters of the code, one a cell from `col` on; a locked cell is
// skipped together with its character.
void putChars(platform::GridModel& g, int col, int row, const QString& code)
{
    // The column advances with the character even over a locked cell, so later characters keep
    // their places. With "407" from column 4 and column 5 locked, "4" goes to column 4, "0" is
    // dropped and "7" goes to column 6. An empty code writes nothing.
    for (int i = 0; i < code.size(); ++i, ++col) {
        if (g.isLocked(col, row))
            continue;
        put(g, col, row, code.mid(i, 1));
    }
}

// Each of the three entry points asks this anew before it reads the recorded cell, since the state
// of the calling screen may have changed while the picker was open. A null result ends the
// transfer without a log entry.
PickReceiver* liveReceiver(PickerState& state)
{
    PickReceiver* r = state.caller();
    if (!r || !r->takesPicks())
        return nullptr;
    return r;
}

// The grid of the recorded cell, nullptr when no cell was recorded.
platform::GridModel* recordedGrid(PickReceiver& r, const RecordedCell& cell)
{
    // The grid itself may also be missing for a recorded control, so callers need just one null
    // test for both cases.
    return cell.isSet() ? r.pickGrid(cell.control) : nullptr;
}

bool isFinishListHost(RF f)
{
    // These four forms share one grid and one column layout. Both dispatchers test for them ahead
    // of their switch, which therefore has no case for them.
    return f == RF::FinishListFile || f == RF::FinishList || f == RF::FinishListByPart || f == RF::BuiSumFinishList;
}

// Both ends count: in(c, 5, 6) holds for 5 and for 6. The handlers use it to treat a code column
// and the name column beside it as one target.
bool in(int v, int lo, int hi) { return v >= lo && v <= hi; }

// ---- the finish-list hosts, grid SS_B1L ----

void finishListPick(PickReceiver& r, const RecordedCell& cell, const Pick& p)
{
    // The grid is fetched by its fixed name; the recorded control is not compared, only the row
    // and column are used.
    platform::GridModel* g = r.pickGrid(kB1L);
    if (!g || !cell.isSet())
        return;
    const RF f = r.receiverForm();
    const int row = cell.row, c = cell.col;
    // The by-part editor's dialog writes by the column alone.
    auto kind = [&](int k) { return f == RF::BuiSumFinishList || p.pickKind == k; };
    // The column that the look-up below is run for. A branch sets it to the code column, so a pick
    // recorded in column 6 is written to 5 and looked up there; without a matching branch it stays
    // the recorded column.
    int written = c;
    if (in(c, 1, 2) && kind(4)) {
        put(*g, 1, row, p.code), written = 1;
    } else if (in(c, 5, 6) && kind(10)) {
        put(*g, 5, row, p.code), written = 5;
    } else if (in(c, 7, 8) && kind(8)) {
        if (f == RF::FinishListByPart && r.editionCode() == 7) {
            // Under edition code 7 column 12 is emptied and its follow-up run before the new
            // kamoku reaches column 11. linkedFinishList does the same for a material.
            put(*g, 12, row, QString());
            r.followUp(FollowUp::CodeToName, kB1L, 12, row);
        }
        put(*g, 11, row, kamokuOf(p.code));
        put(*g, 7, row, p.code), written = 7;
        // The context is set before the look-up at the end of the method, so CodeToName for column
        // 7 runs with the new kamoku already in place.
        r.setKamokuContext(kamokuOf(p.code));
    } else if (in(c, 9, 10) && kind(9)) {
        put(*g, 9, row, p.code), written = 9;
        r.setKamokuContext(kamokuOf(p.code));
    } else if (c == 11 && kind(3)) {
        // A pick made here is the kamoku code itself, so it goes to the cell and to the context
        // uncut.
        put(*g, 11, row, p.code), written = 11;
        r.setKamokuContext(p.code);
    } else if (c == 14 && kind(f == RF::FinishListFile ? 8 : 5)) {
        // Column 14 takes kind 8 under FinishListFile, kind 5 under FinishList and
        // FinishListByPart, and any kind under BuiSumFinishList. In step with this,
        // linkedFinishList accepts a material in this column under FinishListFile alone.
        put(*g, 14, row, p.code), written = 14;
    } else if (in(c, 15, 16) && kind(meisho::kPickKindUnit)) {
        // The unit code beside its name in every finish-list grid (the
        // finish table's pick wrote the code over the name and the unit was lost).
        put(*g, 15, row, p.code), written = 15;
    } else if (in(c, 18, 19) && kind(4)) {
        put(*g, 18, row, p.code), written = 18;
    }
    r.followUp(FollowUp::CodeToName, kB1L, written, row);
    // Plain setText is enough for the mark, with no emptying first; a row that is already marked
    // keeps its "1".
    g->setText(kRowMarkColumn, row, QStringLiteral("1"));
    if (f == RF::FinishList || f == RF::FinishListByPart)
        r.markChanged();
    // Comes after all writes, the row mark and the changed flag. The other finish-list forms get
    // no snapshot from here.
    if (f == RF::FinishListByPart)
        r.saveUndo(kB1L, true);
}

// ---- the finish take-off ----

void takeoffPick(PickReceiver& r, const RecordedCell& cell, const Pick& p)
{
    // Raised before the cell is looked at, so the flag does not depend on which branch below
    // applies.
    r.markChanged();
    if (!cell.isSet())
        return;
    const int c = cell.col, row = cell.row, k = p.pickKind;
    if (cell.control == kSS) {
        platform::GridModel* g = r.pickGrid(kSS);
        if (!g)
            return;
        // wrote keeps a pick that fits no column from adding an undo snapshot. keepRedo is raised
        // only by the branches for columns 2 and 20 and is passed on to saveUndo.
        bool wrote = true, keepRedo = false;
        if (c == 1 && k == 4) {
            // The neighbour is emptied before the code is written, so its old text is gone when
            // the LeaveCell follow-up runs for column 1.
            put(*g, 2, row, QString());
            put(*g, 1, row, p.code);
            r.followUp(FollowUp::LeaveCell, kSS, 1, row);
        } else if (c == 2 && k == 4) {
            // Recorded in column 2, the code still goes to column 1; what is emptied beforehand is
            // column 3, not column 2.
            put(*g, 3, row, QString());
            put(*g, 1, row, p.code);
            r.followUp(FollowUp::LeaveCell, kSS, 1, row);
            keepRedo = true;
        } else if (in(c, 5, 6) && k == 10) {
            put(*g, 5, row, p.code);
            r.followUp(FollowUp::CodeToName, kSS, 5, row);
        } else if (in(c, 7, 8) && k == 8) {
            // The order is fixed: kamoku into 11, its look-up under edition code 7, the code into
            // 7, the context, and last the look-up of column 7, which so runs under the new
            // kamoku. linkedTakeoff sets the context a step earlier but also ahead of that
            // look-up.
            put(*g, 11, row, kamokuOf(p.code));
            if (r.editionCode() == 7)
                r.followUp(FollowUp::CodeToName, kSS, 11, row);
            put(*g, 7, row, p.code);
            r.setKamokuContext(kamokuOf(p.code));
            r.followUp(FollowUp::CodeToName, kSS, 7, row);
        } else if (in(c, 9, 10) && k == 9) {
            put(*g, 9, row, p.code);
            r.setKamokuContext(kamokuOf(p.code));
            r.followUp(FollowUp::CodeToName, kSS, 9, row);
        } else if (c == 11 && k == 3) {
            put(*g, 11, row, p.code);
            r.setKamokuContext(p.code);
        } else if (c == 15 && k == 5) {
            put(*g, 15, row, p.code);
        } else if (in(c, 16, 17) && k == meisho::kPickKindUnit) {
            // Picked in column 16 or 17, the code lands in 16, and the screen reacts through
            // LeaveCell instead of CodeToName.
            put(*g, 16, row, p.code);
            r.followUp(FollowUp::LeaveCell, kSS, 16, row);
        } else if (c == 19 && k == 4) {
            put(*g, 20, row, QString());
            put(*g, 19, row, p.code);
            r.followUp(FollowUp::LeaveCell, kSS, 19, row);
        } else if (c == 20 && k == 4) {
            // Column 20 is the counterpart of column 2 above: the code goes to the column on its
            // left and the redo flag is raised, but no neighbour is emptied.
            put(*g, 19, row, p.code);
            r.followUp(FollowUp::LeaveCell, kSS, 19, row);
            keepRedo = true;
        } else {
            wrote = false;
        }
        if (wrote)
            r.saveUndo(kSS, keepRedo);
        return;
    }
    // The header grids: row 1, no undo snapshot.
    platform::GridModel* g = r.pickGrid(cell.control);
    if (!g)
        return;
    if (cell.control == QStringLiteral("SpD11")) {
        if (c == 1 && k == 12) {
            // The pick is recorded in column 1 but its code belongs in column 14. LeaveCell is
            // therefore asked for 14, the cell that now holds the code.
            put(*g, 1, 1, QString());
            put(*g, 14, 1, p.code);
            r.followUp(FollowUp::LeaveCell, cell.control, 14, 1);
        } else if (in(c, 5, 6) && k == 7 && !p.code.isEmpty()) {
            // An empty code is turned away by the condition above, so column 5 is not emptied
            // without a new code for column 6.
            put(*g, 5, 1, QString());
            put(*g, 6, 1, p.code);
            r.followUp(FollowUp::LeaveCell, cell.control, 6, 1);
            // The code is repeated in column 4 only for take-off kind 1, and only while heyaNoSet
            // is false.
            if (r.takeoffKind() == 1 && !r.heyaNoSet())
                put(*g, 4, 1, p.code);
        } else if (c == 12 && k == 2) {
            put(*g, 12, 1, p.code);
        }
    } else if (cell.control == QStringLiteral("SpD12")) {
        if (in(c, 1, 2) && k == 10) {
            put(*g, 1, 1, QString());
            put(*g, 2, 1, p.code);
            r.followUp(FollowUp::LeaveCell, cell.control, 2, 1);
        }
    } else if (cell.control == QStringLiteral("SpD13")) {
        if (c == 3 && k == 2)
            put(*g, 3, 1, p.code);
    }
}

// ---- the room lists ----

void roomListPick(PickReceiver& r, const RecordedCell& cell, const Pick& p, bool timber)
{
    // Neither the pick kind nor the recorded column is tested. The row alone counts, and the
    // target columns are fixed by the timber flag.
    platform::GridModel* g = r.pickGrid(kSS);
    if (!g || cell.row < 1)
        return;
    if (timber) {
        // Both cells are written whatever the pick holds, so an empty name or code clears its
        // cell. The other branch leaves a cell alone when its half of the pick is empty.
        put(*g, 5, cell.row, p.name);
        put(*g, 15, cell.row, p.code);
    } else {
        if (!p.name.isEmpty())
            put(*g, 5, cell.row, p.name);
        if (!p.code.isEmpty()) {
            put(*g, 24, cell.row, p.code);
            // Column 24 keeps the code as it came, column 4 gets it without outer blanks: " 12" is
            // stored as " 12" in 24 and as "12" in 4.
            if (!r.heyaNoSet())
                put(*g, 4, cell.row, p.code.trimmed());
        }
    }
    r.markChanged();
}

// ---- the timber take-off ----

// The line grid "SS" by the recorded column, the header grid "vaSpread2"
// (row 1) by its room, place and portion columns.
void timberPick(PickReceiver& r, const RecordedCell& cell, const Pick& p)
{
    platform::GridModel* g = recordedGrid(r, cell);
    if (!g)
        return;
    const int c = cell.col, row = cell.row, k = p.pickKind;
    // Any recorded control other than "SS" is handled as the header grid further down, so a new
    // grid on this screen would need its own test before that part.
    if (cell.control == kSS) {
        if (in(c, 1, 2) && k == 10) {
            put(*g, 1, row, p.code);
            r.followUp(FollowUp::CodeToName, kSS, 1, row);
        } else if (in(c, 3, 4) && k == 8) {
            put(*g, 3, row, p.code);
            // The kamoku goes to column 7 of the same row. Unlike the finish take-off, this screen
            // is given no kamoku context.
            put(*g, 7, row, kamokuOf(p.code));
            r.followUp(FollowUp::CodeToName, kSS, 3, row);
        } else if (in(c, 5, 6) && k == 9) {
            put(*g, 5, row, p.code);
            r.followUp(FollowUp::CodeToName, kSS, 5, row);
        } else if (c == 7 && k == 3) {
            put(*g, 7, row, p.code);
        } else if (c == 8 && k == 5) {
            put(*g, 8, row, p.code);
        } else if (in(c, 10, 11) && k == meisho::kPickKindUnit) {
            put(*g, 10, row, p.code);
            r.followUp(FollowUp::LeaveCell, kSS, 10, row);
        } else {
            // Leaving here keeps the changed flag untouched when column and pick kind do not
            // match.
            return;
        }
        r.markChanged();
        return;
    }
    if (in(c, 5, 6) && k == 7) {
        put(*g, 6, 1, p.code);
        // A blank name leaves the text of column 5 as it is, while the code in column 6 is
        // replaced in any case. LeaveCell follows once both are settled.
        if (!p.name.trimmed().isEmpty())
            put(*g, 5, 1, p.name.trimmed());
        r.followUp(FollowUp::LeaveCell, cell.control, 6, 1);
    } else if (in(c, 8, 9) && k == 10) {
        put(*g, 9, 1, p.code);
        r.followUp(FollowUp::LeaveCell, cell.control, 9, 1);
    } else if (c == 12 && k == 2) {
        put(*g, 12, 1, p.code);
    } else {
        return;
    }
    r.markChanged();
}

void linkedTimber(PickReceiver& r, const RecordedCell& cell, const LinkedPick& p)
{
    if (cell.control != kSS || !in(cell.col, 3, 6) || cell.row < 1)
        return;
    platform::GridModel* g = r.pickGrid(kSS);
    if (!g)
        return;
    // The flag, not the recorded column, chooses the target. A cell recorded in column 3 takes a
    // specification into column 5, and one recorded in column 6 takes a material into column 3, so
    // both halves of a linked pick can arrive while the same cell stays recorded.
    if (!p.specification) {
        put(*g, 3, cell.row, p.code);
        put(*g, 7, cell.row, p.kamokuCode);
        r.followUp(FollowUp::CodeToName, kSS, 3, cell.row);
    } else {
        put(*g, 5, cell.row, p.code);
        r.followUp(FollowUp::CodeToName, kSS, 5, cell.row);
    }
    r.markChanged();
}

// ---- the fittings editor ----

// The grids by their focus tags: the list "SpdTI", the second body grid
// "SpdTH2", the body's material and specification names "SpdTHZ" and
// "SpdTHK", the surroundings "SpdTM". Every name written goes through the
// screen's two-line rule.
const QString kTI = QStringLiteral("SpdTI");
const QString kTH2 = QStringLiteral("SpdTH2");
const QString kTHZ = QStringLiteral("SpdTHZ");
const QString kTHK = QStringLiteral("SpdTHK");
const QString kTM = QStringLiteral("SpdTM");

// A name into `col` of `row` and the next cell emptied, then laid over both.
void putName(PickReceiver& r, platform::GridModel& g, const QString& control, int col, int row, const QString& name)
{
    put(g, col, row, name);
    // Without this the second half of an earlier name would still stand beside the new one when
    // TwoLines runs. A caller must therefore be able to give up the text in `col` + 1.
    put(g, col + 1, row, QString());
    r.followUp(FollowUp::TwoLines, control, col, row);
}

void fittingsPick(PickReceiver& r, const RecordedCell& cell, const Pick& p)
{
    platform::GridModel* g = recordedGrid(r, cell);
    if (!g)
        return;
    const int c = cell.col, row = cell.row, k = p.pickKind;
    const QString& at = cell.control;
    if (at == kTI && in(c, 9, 10) && k == 8) {
        // The list takes the name only; the code of the pick is not stored in this grid.
        putName(r, *g, at, 9, row, p.name);
    } else if (at == kTI && in(c, 11, 12) && k == 9) {
        putName(r, *g, at, 11, row, p.name);
    } else if (at == kTH2 && c == 1 && k == 3) {
        put(*g, 1, 1, p.code);
        r.followUp(FollowUp::LeaveCell, at, 1, 1);
    } else if (at == kTH2 && c == 3 && k == 5) {
        put(*g, 3, 1, p.code);
        r.followUp(FollowUp::LeaveCell, at, 3, 1);
    } else if (at == kTHZ && k == 8) {
        // The material name goes to row 1 whatever row was recorded, while the specification name
        // below uses the recorded row.
        putName(r, *g, at, 1, 1, p.name);
    } else if (at == kTHK && k == 9) {
        putName(r, *g, at, 1, row, p.name);
    } else if (at == kTM && in(c, 2, 4) && k == 8) {
        // One pick fills four cells of the row: the code in 2, its kamoku in 10 and the name over
        // 3 and 4. All three columns from 2 to 4 lead here.
        put(*g, 2, row, p.code);
        put(*g, 10, row, kamokuOf(p.code));
        putName(r, *g, at, 3, row, p.name);
    } else if (at == kTM && in(c, 5, 7) && k == 9) {
        put(*g, 5, row, p.code);
        putName(r, *g, at, 6, row, p.name);
    } else if (at == kTM && in(c, 8, 9)) {
        // No pick kind is tested for columns 8 and 9. The name is written with put because putName
        // would also empty column 10, where the kamoku of the row is kept.
        put(*g, 8, row, p.code);
        put(*g, 9, row, p.name);
    } else {
        return;
    }
    // Of the grids handled here only the surroundings get an undo snapshot, taken after the whole
    // row is written. linkedFittings keeps to the same rule.
    if (at == kTM)
        r.saveUndo(kTM, false);
    r.markChanged();
}

void linkedFittings(PickReceiver& r, const RecordedCell& cell, const LinkedPick& p)
{
    platform::GridModel* g = recordedGrid(r, cell);
    if (!g)
        return;
    const int c = cell.col, row = cell.row;
    const QString& at = cell.control;
    if (at == kTI && in(c, 9, 12)) {
        // Any cell from 9 to 12 will do, and the flag picks the half: a specification recorded at
        // column 9 is written to 11 and 12.
        putName(r, *g, at, p.specification ? 11 : 9, row, p.name);
    } else if (at == kTHZ && !p.specification) {
        // Each of the two name grids takes just its own half of a linked pick. The other half ends
        // in the final return, with no change marked.
        putName(r, *g, at, 1, 1, p.name);
    } else if (at == kTHK && p.specification) {
        putName(r, *g, at, 1, row, p.name);
    } else if (at == kTM && in(c, 2, 7)) {
        if (!p.specification) {
            put(*g, 2, row, p.code);
            put(*g, 10, row, p.kamokuCode);
            putName(r, *g, at, 3, row, p.name);
        } else {
            put(*g, 5, row, p.code);
            putName(r, *g, at, 6, row, p.name);
        }
        r.saveUndo(kTM, false);
    } else {
        return;
    }
    r.markChanged();
}

// ---- the rules editor 建具関連マスター ----

const QString kRuleGrid = QStringLiteral("vaSpd_TateguMaster");
const QString kRuleGridGlass = QStringLiteral("vaSpd_TateguMaster_Galas");

bool isRuleGrid(const QString& control) { return control == kRuleGrid || control == kRuleGridGlass; }

void tateguKanrenPick(PickReceiver& r, const RecordedCell& cell, const Pick& p)
{
    // Outside the two rule grids there is no column rule to apply, so the screen gets the pick
    // whole. A blank code is dropped.
    if (!isRuleGrid(cell.control)) {
        // The cost-item and summary boxes.
        if (!p.code.trimmed().isEmpty())
            r.takePick(p);
        return;
    }
    platform::GridModel* g = recordedGrid(r, cell);
    if (!g)
        return;
    const int c = cell.col, row = cell.row, k = p.pickKind;
    const QString& at = cell.control;
    if (k == 8 && in(c, 2, 4)) {
        put(*g, 2, row, p.code);
        put(*g, 9, row, kamokuOf(p.code));
        putName(r, *g, at, 3, row, p.name);
    } else if (k == 9 && in(c, 5, 7)) {
        put(*g, 5, row, p.code);
        putName(r, *g, at, 6, row, p.name);
    } else if (k == 0 && (c == 8 || c == 13)) {
        // Either column fills both cells: a pick recorded in 13 still puts its code in 8 and its
        // name in 13.
        put(*g, 8, row, p.code);
        put(*g, 13, row, p.name);
    } else {
        return;
    }
    r.markChanged();
}

void linkedTateguKanren(PickReceiver& r, const RecordedCell& cell, const LinkedPick& p)
{
    // Linked picks serve columns 2 to 7 only, which is the span of the two branches by kind 8 and
    // 9 in tateguKanrenPick.
    if (!isRuleGrid(cell.control) || !in(cell.col, 2, 7))
        return;
    platform::GridModel* g = recordedGrid(r, cell);
    if (!g)
        return;
    if (!p.specification) {
        put(*g, 2, cell.row, p.code);
        put(*g, 9, cell.row, p.kamokuCode);
        putName(r, *g, cell.control, 3, cell.row, p.name);
    } else {
        put(*g, 5, cell.row, p.code);
        putName(r, *g, cell.control, 6, cell.row, p.name);
    }
    r.markChanged();
}

// ---- the outline screens ----

void outlinePick(PickReceiver& r, const RecordedCell& cell, const Pick& p)
{
    const RF f = r.receiverForm();
    // Handed on before any look at the cell, since this form needs neither a grid nor a recorded
    // row.
    if (f == RF::OutlineCostItems) {
        r.takePick(p);
        return;
    }
    // With no recorded control the pick goes to "SS", and the follow-ups below are given that same
    // name.
    const QString control = cell.control.isEmpty() ? kSS : cell.control;
    platform::GridModel* g = r.pickGrid(control);
    if (!g || cell.row < 1)
        return;
    if (f == RF::OutlineClass) {
        if (p.pickKind != 12)
            return;
        put(*g, 1, cell.row, p.code.trimmed());
        // RowNames runs between the two writes, so the picked name goes into column 2 last and
        // stands there whatever the follow-up did to that cell.
        r.followUp(FollowUp::RowNames, control, 1, cell.row);
        put(*g, 2, cell.row, p.name);
        return;
    }
    int start = 0;
    if (f == RF::OutlineParts) {
        switch (p.pickKind) {
        case 1: start = 1; break;
        // The recorded column chooses the group of cells. Column 5 gives start 4, so the code
        // "123" fills columns 4, 5 and 6; column 7 lies in neither group and gives 0, which means
        // nothing is written.
        case 2: start = in(cell.col, 4, 6) ? 4 : in(cell.col, 8, 10) ? 8 : 0; break;
        case 5: start = 12; break;
        case 4: start = 14; break;
        default: break;
        }
    } else if (p.pickKind == 6) {
        // Of the forms that dispatchPick sends here, only OutlineTypes gets this far.
        start = 3;
    }
    if (start > 0)
        putChars(*g, start, cell.row, p.code);
    // The follow-up is asked for even when no character was written; the column it is given is
    // then 0.
    r.followUp(FollowUp::RefreshNames, control, start, cell.row);
}

// ---- the finish overview table ----

// A room name picked while the cell is in the room-name column: the name,
// its code into column 13 and, unless HEYA_NO_SET, into the room number.
void overviewPick(PickReceiver& r, const RecordedCell& cell, const Pick& p)
{
    platform::GridModel* g = r.pickGrid(kSS);
    if (p.pickKind != 7 || !g || cell.row < 1 || cell.col != 6)
        return;
    put(*g, 6, cell.row, p.name.trimmed());
    put(*g, 13, cell.row, p.code);
    if (!r.heyaNoSet()) {
        put(*g, 5, cell.row, p.code.trimmed());
        // Column 5 is looked up only when its number was rewritten; with heyaNoSet true the old
        // number stays and no follow-up runs.
        r.followUp(FollowUp::CodeToName, kSS, 5, cell.row);
    }
    r.markChanged();
}

// ---- the name-addition screen ----

void nameChangePick(PickReceiver& r, const RecordedCell& cell, const Pick& p)
{
    // Index 1 and 2 each accept a single picker, known by its name without regard to case. A pick
    // from another one is dropped.
    if (cell.index == 1 || cell.index == 2) {
        const QString wanted = cell.index == 1 ? QStringLiteral("nm_shumoku_s") : QStringLiteral("nm_kamoku_s");
        if (p.pickerName.compare(wanted, Qt::CaseInsensitive) == 0)
            r.takePick(p);
        return;
    }
    const auto table = meisho::fromLblMaster(cell.index);
    if (!table)
        return;
    // The window that belongs to the recorded table must be the one the pick came from. This keeps
    // a name of one table out of a grid that shows another.
    const WindowKind* master = windowFor(meisho::openKind(*table), 0);
    if (!master || p.pickerName.compare(master->name, Qt::CaseInsensitive) != 0)
        return;
    platform::GridModel* g = r.pickGrid(kSS);
    if (!g || cell.row < 1)
        return;
    // The limit is the table's own and counts Shift-JIS bytes, so a full-width character uses up
    // two of them.
    const QString name = func::SjisCutB(p.name, meisho::info(*table).nameBytes);
    put(*g, 2, cell.row, name);
    put(*g, 7, cell.row, name);
    r.markChanged();
}

void dispatchPick(PickReceiver& r, const Pick& p)
{
    const RecordedCell cell = r.recordedCell();
    const RF f = r.receiverForm();
    if (isFinishListHost(f)) {
        finishListPick(r, cell, p);
        return;
    }
    switch (f) {
    case RF::Takeoff: takeoffPick(r, cell, p); break;
    case RF::Fittings:
    case RF::FittingsType: fittingsPick(r, cell, p); break;
    case RF::TateguKanren: tateguKanrenPick(r, cell, p); break;
    case RF::RoomList: roomListPick(r, cell, p, false); break;
    case RF::TimberRoomList: roomListPick(r, cell, p, true); break;
    case RF::Timber: timberPick(r, cell, p); break;
    case RF::OutlineClass:
    case RF::OutlineCostItems:
    case RF::OutlineParts:
    case RF::OutlineTypes: outlinePick(r, cell, p); break;
    case RF::NameChange: nameChangePick(r, cell, p); break;
    case RF::FinishOverview: overviewPick(r, cell, p); break;
    case RF::BuiSumEditor:
    case RF::KamSumEditor:
    case RF::CodeConversion:
        // These three forms share one rule: a pick without a code is dropped, any other is handed
        // over whole.
        if (!p.code.trimmed().isEmpty())
            r.takePick(p);
        break;
    case RF::Kikaku:
        if (p.pickKind == 9) {
            // Only the recorded row matters on this form; the code goes to column 1 whichever
            // column was recorded.
            if (platform::GridModel* g = r.pickGrid(kSpread1); g && cell.row > 0) {
                put(*g, 1, cell.row, p.code);
                r.followUp(FollowUp::LeaveCell, kSpread1, 1, cell.row);
            }
        }
        break;
    case RF::Generic: {
        platform::GridModel* g = r.pickGrid(kSS);
        // The code is spread from the recorded column itself, one character a cell, with no test
        // of the pick kind.
        if (g && cell.isSet())
            putChars(*g, cell.col, cell.row, p.code);
        break;
    }
    default:
        // Screens whose rules come with their own areas take the pick whole.
        r.takePick(p);
        break;
    }
}

// ---- linked picks ----

void linkedFinishList(PickReceiver& r, const RecordedCell& cell, const LinkedPick& p)
{
    platform::GridModel* g = r.pickGrid(kB1L);
    if (!g || !cell.isSet())
        return;
    const RF f = r.receiverForm();
    const int row = cell.row, c = cell.col;
    // Couples each write with its look-up. The kamoku context has to be set before this is called
    // for column 7 or 9, because CodeToName runs at once.
    auto setCell = [&](int col, const QString& text) {
        put(*g, col, row, text);
        r.followUp(FollowUp::CodeToName, kB1L, col, row);
    };
    bool wrote = false;
    if (in(c, 7, 10)) {
        if (!p.specification) {
            put(*g, 11, row, p.kamokuCode);
            if (f == RF::FinishListByPart && r.editionCode() == 7)
                setCell(12, QString());
            r.setKamokuContext(p.kamokuCode);
            setCell(7, p.code);
        } else {
            // A specification only sets the context; the kamoku in column 11 is left as it is.
            r.setKamokuContext(p.kamokuCode);
            setCell(9, p.code);
        }
        wrote = true;
    } else if (c == 14 && f == RF::FinishListFile && !p.specification) {
        setCell(14, p.code);
        wrote = true;
    }
    // Without a write the row is not marked and neither the changed flag nor the undo snapshot is
    // touched.
    if (!wrote)
        return;
    g->setText(kRowMarkColumn, row, QStringLiteral("1"));
    if (f == RF::FinishList || f == RF::FinishListByPart)
        r.markChanged();
    if (f == RF::FinishListByPart)
        r.saveUndo(kB1L, true);
}

void linkedTakeoff(PickReceiver& r, const RecordedCell& cell, const LinkedPick& p)
{
    if (cell.control != kSS || !in(cell.col, 7, 10) || cell.row < 1)
        return;
    platform::GridModel* g = r.pickGrid(kSS);
    if (!g)
        return;
    // As in linkedTimber the flag decides between column 7 and column 9 for any recorded column
    // from 7 to 10.
    if (!p.specification) {
        put(*g, 11, cell.row, p.kamokuCode);
        if (r.editionCode() == 7)
            r.followUp(FollowUp::CodeToName, kSS, 11, cell.row);
        r.setKamokuContext(p.kamokuCode);
        put(*g, 7, cell.row, p.code);
        r.followUp(FollowUp::CodeToName, kSS, 7, cell.row);
    } else {
        r.setKamokuContext(p.kamokuCode);
        put(*g, 9, cell.row, p.code);
        r.followUp(FollowUp::CodeToName, kSS, 9, cell.row);
    }
    r.saveUndo(kSS, false);
    r.markChanged();
}

void dispatchLinked(PickReceiver& r, const LinkedPick& p)
{
    const RecordedCell cell = r.recordedCell();
    const RF f = r.receiverForm();
    if (isFinishListHost(f)) {
        linkedFinishList(r, cell, p);
        return;
    }
    switch (f) {
    case RF::Takeoff: linkedTakeoff(r, cell, p); break;
    case RF::Timber: linkedTimber(r, cell, p); break;
    case RF::Fittings:
    case RF::FittingsType: linkedFittings(r, cell, p); break;
    case RF::TateguKanren: linkedTateguKanren(r, cell, p); break;
    case RF::NameChange:
        // Only the two tables that a linked picker can supply are accepted. For any other index
        // the pick is dropped.
        if (cell.index == meisho::lblMaster(meisho::NameTable::Zairyo)
            || cell.index == meisho::lblMaster(meisho::NameTable::Tekiyo)) {
            platform::GridModel* g = r.pickGrid(kSS);
            if (!g || cell.row < 1)
                return;
            // 64 bytes hold 32 full-width characters. The cut name goes to both columns, just as
            // nameChangePick writes it.
            const QString name = func::SjisCutB(p.name, 64);
            put(*g, 2, cell.row, name);
            put(*g, 7, cell.row, name);
            r.markChanged();
        }
        break;
    case RF::BuiSumEditor:
    case RF::KamSumEditor:
        if (!p.code.trimmed().isEmpty())
            r.takeLinkedPick(p);
        break;
    case RF::Kikaku:
        // This form keeps specifications only, so a material is dropped without notice.
        if (p.specification) {
            if (platform::GridModel* g = r.pickGrid(kSpread1); g && cell.row > 0) {
                put(*g, 1, cell.row, p.code);
                r.followUp(FollowUp::LeaveCell, kSpread1, 1, cell.row);
            }
        }
        break;
    // Listed so that these forms ignore linked picks; left out, they would fall to the default and
    // have takeLinkedPick called.
    case RF::Generic:
    case RF::RoomList:
    case RF::TimberRoomList:
    case RF::OutlineClass:
    case RF::OutlineCostItems:
    case RF::OutlineParts:
    case RF::OutlineTypes:
        break;
    default:
        r.takeLinkedPick(p);
        break;
    }
}

// Runs f and turns its errors into log entries headed by `where`. The handler for platform::Error
// stands first so that its description() is logged even if the type also derives from
// std::exception. Anything thrown that is neither of the two passes through to the caller.
template <class F>
void guarded(const char* where, F&& f)
{
    try {
        f();
    } catch (const platform::Error& e) {
        mdlLogging::WriteLog(4, QLatin1String(where) + QStringLiteral(": ") + e.description());
    } catch (const std::exception& e) {
        mdlLogging::WriteLog(4, QLatin1String(where) + QStringLiteral(": ") + QString::fromLocal8Bit(e.what()));
    }
}

} // namespace

void Sansyou_Set(PickerState& state, const Pick& pick)
{
    PickReceiver* r = liveReceiver(state);
    if (!r)
        return;
    guarded("Sansyou_Set", [&] { dispatchPick(*r, pick); });
}

void LinkZairyo_Set(PickerState& state, const LinkedPick& pick)
{
    PickReceiver* r = liveReceiver(state);
    if (!r)
        return;
    // The caller's pick is const, so the flag is set on a copy. It is overwritten whatever it
    // held: the entry point alone says which half of the linked pick this is.
    LinkedPick p = pick;
    p.specification = false;
    guarded("LinkZairyo_Set", [&] { dispatchLinked(*r, p); });
}

void LinkKikaku_Set(PickerState& state, const LinkedPick& pick)
{
    PickReceiver* r = liveReceiver(state);
    if (!r)
        return;
    LinkedPick p = pick;
    p.specification = true;
    guarded("LinkKikaku_Set", [&] { dispatchLinked(*r, p); });
}

Pick MakePick(const QStringList& rowCells, int codeCells, int pickKind, PickSource source, const QString& pickerName,
              bool blanksAsZero)
{
    Pick p;
    p.pickKind = pickKind;
    p.source = source;
    p.pickerName = pickerName;
    p.code = joinCode(rowCells.mid(0, codeCells), blanksAsZero);
    // With two code cells the row "1", "02", "Wall" gives its first two cells to joinCode and
    // "Wall" as the name. value() returns an empty string when the row ends before that cell.
    p.name = rowCells.value(codeCells);
    return p;
}

} // namespace pickers::Func_name
