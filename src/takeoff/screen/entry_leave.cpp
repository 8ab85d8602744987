/*
 * Carries out the leaving of a grid cell and the insertion of linked part rows. SS_LeaveCell first
 * splits a drop-down choice into its code, then folds and normalises the text by column and has
 * Code_To_Name_D9 fill in names, and last does the row's ruled line and undo bookkeeping. The
 * finish column may fill several rows, and the last of them goes into st.LeaveRow.
 * Insert_RenkeiBuiRows relies on that: it leaves the finish cell of each row it inserts and goes
 * on below LeaveRow.
 */
#include "takeoff/screen/entry_leave.h"

#include "common/code_text.h"
#include "common/grid_helpers.h"
#include "common/grid_undo.h"
#include "common/name_text.h"
#include "common/rounding.h"
#include "common/sjis_text.h"
#include "finishlist/codes.h"
#include "platform/grid/gridmodel.h"
#include "takeoff/roomcalc/grid_layout.h"
#include "platform/value_text.h"

namespace takeoff::screen {

namespace col = finishlist::layout::ss;

namespace {

constexpr int kUndoScreen = 2; // the take-off's snapshot set "D9H"
constexpr int kNameBytes = 64;
constexpr int kMemoBytes = 20;

QString text(const platform::GridModel& ss, int c, int r) { return ss.text(c, r); }
using platform::fieldtext::blank;

// A null or empty result becomes an empty string and the rest is trimmed, so the result can be
// compared directly with trimmed cell text, as the search in Insert_RenkeiBuiRows does.
QString shown(const QString& t)
{
    const platform::Value v = kyotu::LZeroToSpace(t);
    return v.isNull() || v.isEmpty() ? QString() : v.toDisplayText().trimmed();
}

// Compares first, so leaving a cell already in its normal form writes nothing to the grid.
void setIfChanged(platform::GridModel& ss, int c, int r, const QString& t)
{
    if (ss.text(c, r) != t)
        ss.setText(c, r, t);
}

// A name cut to 64 bytes and laid out for two lines of the export width.
void fitName(platform::GridModel& ss, int c, int r, const EntryOptions& o)
{
    // The byte limit applies to the text before it is laid out, so the cut comes first.
    QString t = text(ss, c, r);
    if (kyotu::SjisLenB(t) > kNameBytes)
        t = func::SjisCutB(t, kNameBytes);
    setIfChanged(ss, c, r, TK_ZAI_NM_EDIT::ZaiNm_Edit(t, o.trelvanOutVer == 2 ? 20 : 32));
}

} // namespace

void ssCmb_Select_D9(platform::GridModel& ss, int c, int row)
{
    int codeCol = 0;
    switch (c) {
    case col::BuiName:
        codeCol = col::BuiCode;
        break;
    case col::SyukeiBuiName:
        codeCol = col::SyukeiBuiCode;
        break;
    case col::MinusBuiName:
        codeCol = col::MinusBuiCode;
        break;
    case col::Tani: {
        // The unit's place in its list (a blank first) is its code:
        // "0" to "9", then "A" on. A cell without a unit name is no choice
        // of a unit (a unit of the list with an empty name would otherwise
        // be taken for it, by a Tab through an empty row): the code stays
        // blank, and a stored code whose name is empty stays too.
        const QString code = text(ss, col::TaniCode, row);
        if (text(ss, c, row).trimmed().isEmpty()) {
            const QStringList& items = ss.cellType(c, row).items;
            const QChar k = code.trimmed().isEmpty() ? QChar() : code.trimmed().at(0);
            // Inverse of the choice below: the blank takes index 0, so digit "5" is item 6 and "A"
            // (65) is item 11. A blank code gives -1, which the range test rejects before items is
            // indexed.
            const int at = k.isNull() ? -1 : k.isDigit() ? k.digitValue() + 1 : k.unicode() - 54;
            const bool namedCode = at > 0 && at < items.size() && !items[at].trimmed().isEmpty();
            // A code whose item does have a name means the name was emptied, so the code goes too.
            // A code outside the list, or one whose item is nameless, is kept.
            if (k.isNull() || namedCode)
                setIfChanged(ss, col::TaniCode, row, QStringLiteral(" "));
            return;
        }
        const int i = ss.comboIndex(c, row);
        // Items 1 to 10 give "0" to "9" and item 11 gives 65, "A". No choice or the blank item
        // gives a single blank, not an empty text.
        setIfChanged(ss, col::TaniCode, row,
                     i <= 0 ? QStringLiteral(" ") : i <= 10 ? QString::number(i - 1) : QString(QChar(i + 54)));
        return;
    }
    default:
        return;
    }
    // A part item is the name in bytes 1-24 and the code in bytes 26-28; a
    // text of 24 bytes or less was typed or already split.
    const QString t = text(ss, c, row);
    if (kyotu::SjisLenB(t) <= 24)
        return;
    // The name written back fits in 24 bytes, so leaving the same cell again stops at the length
    // test and the code just stored is not overwritten.
    setIfChanged(ss, codeCol, row, kyotu::SjisMidB(t, 26, 3).trimmed());
    setIfChanged(ss, c, row, func::SjisCutB(t, 24));
}

void LeaveCellHost::saveUndo(platform::GridModel& ss) { mdlUndoRedo::Save_Undo(ss, kUndoScreen, true); }

void SS_LeaveCell(platform::GridModel& ss, int c, int row, int newCol, int newRow, EntryState& st, LeaveEnv& env)
{
    // Returns before any flag is touched, so a pending undo mark survives until a later leave.
    if (st.F_CutNow)
        return;
    // Null members of env are replaced by local default objects, so the code below needs no null
    // checks.
    EntryEnv noEntry;
    EntryEnv& entry = env.entry ? *env.entry : noEntry;
    RoomSteps noSteps;
    RoomSteps& steps = env.steps ? *env.steps : noSteps;
    LeaveCellHost noHost;
    LeaveCellHost& host = env.host ? *env.host : noHost;
    const EntryOptions& o = entry.options;

    // A row outside the grid skips the cell handling and leaves LeaveRow as it was, but the
    // notices about the new cell further down still go out.
    if (row >= 1 && row <= ss.maxRows()) {
        // Must come before the switch: a chosen part item reaches the code column here, and the
        // lookup below reads it from there.
        ssCmb_Select_D9(ss, c, row);
        // Codes typed in full width are folded; a cell that still holds no
        // code stays as typed for the check before saving to point at.
        if (isCodeColumn(c)) {
            if (const auto folded = Edit_S1::FoldCodeCell(text(ss, c, row)))
                setIfChanged(ss, c, row, *folded);
        }
        int leaveRow = row;
        auto trim = [&] { setIfChanged(ss, c, row, text(ss, c, row).trimmed()); };
        switch (c) {
        case col::BuiCode:
        case col::BuiName:
            if (c == col::BuiCode)
                trim();
            // The name column looks up its code too (a code typed there as digits).
            Code_To_Name_D9(ss, row, col::BuiCode, st, entry);
            // On the name column the linked parts also need a part code typed or chosen
            // (F_BuiKey). Both flags are reset after the call, so one entry runs them once.
            if (st.g_MosAutoBuiFlag && (c == col::BuiCode || st.F_BuiKey)) {
                steps.autoBuiSet(ss, text(ss, col::BuiCode, row), row);
                st.F_BuiKey = false;
                st.g_MosAutoBuiFlag = false;
            }
            if (!st.c_ShotSetFlag)
                host.heyaCalAuto();
            break;
        case col::SiageCode:
            setIfChanged(ss, c, row, shown(text(ss, c, row)));
            // A fill may run over several rows, so this is the one case that can move leaveRow
            // away from the row left.
            leaveRow = Code_To_Name_D9(ss, row, c, st, entry);
            break;
        case col::ZairyoCode:
            trim();
            Code_To_Name_D9(ss, row, c, st, entry);
            break;
        case col::ZairyoName:
            fitName(ss, c, row, o);
            steps.gakusyuKamoku(ss, row);
            break;
        case col::KikakuCode:
            trim();
            // Unlike the material code, a blank spec code is not looked up at all.
            if (!blank(text(ss, c, row)))
                Code_To_Name_D9(ss, row, c, st, entry);
            break;
        case col::KikakuName:
            fitName(ss, c, row, o);
            break;
        case col::Kamoku:
            // Set in both directions, so a cell changed from 999 to another code turns black
            // again.
            ss.setForeColor(platform::CellRange{c, row, c, row},
                            text(ss, c, row) == u"999" ? QColor(255, 0, 0) : QColor(0, 0, 0));
            if (o.kihonJohoOpt == 7) {
                trim();
                Code_To_Name_D9(ss, row, c, st, entry);
            }
            break;
        case col::TaniCode:
            Code_To_Name_D9(ss, row, c, st, entry);
            break;
        case col::Henkan: {
            const QString t = text(ss, c, row);
            // A blank factor stays blank instead of being formatted as a number.
            if (!blank(t)) {
                const platform::Value laid = func::Fmt_NumFixed(platform::Value(t), 3, 3);
                setIfChanged(ss, c, row, func::Fmt_NumDisp(laid.toText(), 3, 3, func::MinusMode::AsLaid, t));
            }
            break;
        }
        case col::SyukeiBuiCode:
            trim();
            Code_To_Name_D9(ss, row, c, st, entry);
            break;
        case col::SyukeiBuiName:
            Code_To_Name_D9(ss, row, c, st, entry);
            break;
        // With edition 7 the formula cell's lock is updated before the recalculation runs.
        case col::JidoEnzan:
            if (o.kihonJohoOpt == 7)
                host.autoShikiCell(row);
            host.heyaCalAuto();
            break;
        case col::Memo: {
            const QString t = text(ss, c, row);
            if (kyotu::SjisLenB(t) > kMemoBytes)
                ss.setText(c, row, func::SjisCutB(t, kMemoBytes));
            break;
        }
        case col::MinusBuiCode:
            trim();
            Code_To_Name_D9(ss, row, c, st, entry);
            host.heyaCalAuto();
            break;
        case col::MinusBuiName:
            Code_To_Name_D9(ss, row, c, st, entry);
            host.heyaCalAuto();
            break;
        case col::MinusSiage:
            setIfChanged(ss, c, row, shown(text(ss, c, row)));
            break;
        default:
            break;
        }
        st.LeaveRow = leaveRow;
    }

    if (row != newRow)
        host.kikakuFollow(newRow);
    const bool undoFree = newCol == col::BuiName || newCol == col::JidoEnzan;
    // When closing, the cell is already normalised and LeaveRow set; only the row bookkeeping and
    // the undo snapshot are left out.
    if (env.closing)
        return;
    if (row >= 1 && row <= ss.maxRows()) {
        host.rowColours(row);
        // Read after the lookups, so a finish code or ruled-line flag that a fill has just written
        // counts. Only two of the four combinations act: neither present removes the line, both
        // present draw it. A flag without a finish code, or a finish code without the flag, leaves
        // the border alone.
        const bool hasFinish = !blank(text(ss, col::SiageCode, row));
        const bool ruled = text(ss, col::Keisen, row) == u"1";
        if (!hasFinish && !ruled) {
            setIfChanged(ss, col::Keisen, row, QString());
            func::Spd_RowBorder(ss, row, platform::BorderTop, 0);
        } else if (hasFinish && ruled) {
            func::Spd_RowBorder(ss, row, platform::BorderTop, 1);
        }
    }
    if (o.kihonJohoOpt == 7)
        host.frozenRowLine();
    host.pickTarget(newCol, newRow);
    st.F_BuiPress = false;
    // Comes after the cell and its line are settled, so the snapshot is taken of the finished row.
    // Moving into the part name or automatic formula column takes none.
    if (!undoFree && st.F_UndoPend)
        host.saveUndo(ss);
    st.F_UndoPend = false;
    host.inputMethod(newCol == col::BasyoName || newCol == col::ZairyoName || newCol == col::KikakuName);
}

void Insert_RenkeiBuiRows(platform::GridModel& ss, int startRow, const std::array<QString, 7>& linked,
                          EntryState& st, LeaveEnv& env)
{
    EntryEnv noEntry;
    EntryEnv& entry = env.entry ? *env.entry : noEntry;
    int r = startRow;
    for (const QString& code : linked) {
        if (blank(code))
            continue;
        const QString part = shown(code);
        // Keeps space at the bottom for the inserted row: with 500 rows, the grid grows to 600
        // once row 499 holds data.
        if (ss.lastDataRow() >= ss.maxRows() - 1)
            ss.setMaxRows(ss.maxRows() + 100);
        ss.insertRows(r, 1);
        ss.setText(col::BuiCode, r, part);
        QString finish;
        const int last = ss.lastDataRow();
        // The new row already carries the part code, so the search ends there at the latest and
        // never reaches rows below it. Its finish code is still empty then, as it may be in an
        // earlier match, and either case leads to "ZZZZZZZZZZ".
        for (int i = 1; i <= last; ++i)
            if (ss.text(col::BuiCode, i).trimmed() == part) {
                finish = ss.text(col::SiageCode, i).trimmed();
                break;
            }
        // Set before the part lookup, because a part code in a row without a finish code would
        // start a new item with the next free number.
        ss.setText(col::SiageCode, r, finish.isEmpty() ? QStringLiteral("ZZZZZZZZZZ") : finish);
        ss.setText(col::Keisen, r, QStringLiteral("1"));
        Code_To_Name_D9(ss, r, col::BuiCode, st, entry);
        func::Spd_RowBorder(ss, r, platform::BorderTop, 1);
        SS_LeaveCell(ss, col::SiageCode, r, col::SiageCode, r, st, env);
        // If the fill started at row 5 and ended on row 7, the next linked part goes in at row 8.
        r = st.LeaveRow + 1;
    }
}

} // namespace takeoff::screen
