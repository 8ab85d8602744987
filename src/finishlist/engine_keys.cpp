/*
 * Turns keyboard and menu input on the finish-list grid into edits, cell moves and choices, with
 * the grid and state held by an Engine. A typed character first goes through B1L_KeyPress, which
 * passes it on, changes it or swallows it, sometimes writing to the grid itself. When the cell is
 * left, B1L_LeaveCell tidies the text, splits drop-down items into code and name, has the engine
 * look up names and recolours the row. Most decisions rest on two engine fields, optMode and
 * updMode: editing needs optMode 1 and no list mode, and a list mode narrows the input further.
 * The remaining functions work out where Enter, Home and End go, which menus and master pickers
 * apply, and which finishes a search shows.
 */
#include "finishlist/engine_keys.h"

#include "common/code_text.h"
#include "common/name_text.h"
#include "common/rounding.h"
#include "finishlist/engine_learning.h"
#include "common/sjis_text.h"

#include <QColor>
#include <QtGlobal>

using platform::CellRange;
using platform::GridModel;
using platform::Value;

namespace finishlist {

namespace {

constexpr int kBackspace = 8, kTab = 9, kLineFeed = 10, kEnter = 13;

bool isControl(int code) { return code == kBackspace || code == kTab || code == kLineFeed || code == kEnter; }
bool isDigit(int code) { return code >= '0' && code <= '9'; }
bool isUpper(int code) { return code >= 'A' && code <= 'Z'; }
bool isLower(int code) { return code >= 'a' && code <= 'z'; }
int upper(int code) { return isLower(code) ? code - 32 : code; }

// Both conditions count: a list mode (transfer or output order) switches normal editing off even
// while optMode is still 1.
bool editing(const Engine& e) { return e.optMode == 1 && e.updMode == ListMode::None; }
bool holdsFinish(const Engine& e, int row) { return !e.grid().text(col::Finish, row).trimmed().isEmpty(); }

// Control keys and digits, capitals (small letters raised) with `letters`.
int codeChar(int code, bool letters)
{
    if (isControl(code) || isDigit(code))
        return code;
    if (letters && (isUpper(code) || isLower(code)))
        return upper(code);
    return 0;
}

// A digit typed into a part-name drop-down goes into its code column.
int partNameDigit(Engine& e, int codeCol, int row, int code)
{
    // Control keys go on to the drop-down; everything else ends in 0, so the drop-down itself
    // never reacts to a typed character.
    if (isControl(code))
        return code;
    if (isDigit(code)) {
        GridModel& g = e.grid();
        // The first digit replaces the old code and later ones are appended, with keyCodeEntry
        // telling them apart. With "12" in the code column, typing 3 and then 4 gives "3" and then
        // "34".
        const QString kept = e.keyCodeEntry ? g.text(codeCol, row).trimmed() : QString();
        g.setText(codeCol, row, kept + QChar(code));
        e.keyCodeEntry = true;
    }
    return 0;
}

// A digit or letter typed into the unit drop-down chooses its entry.
int unitChoice(Engine& e, int row, int code)
{
    if (isControl(code))
        return code;
    // Entry 0 of the list is the blank unit, so digits start at 1 and letters follow them: '0' is
    // entry 1, '9' is 10, 'A' is 11, 'Z' is 36. B1L_ComboCodeSet reverses this numbering, so the
    // two must change together.
    int entry = -1;
    if (isDigit(code))
        entry = code - '0' + 1;
    else if (isUpper(code) || isLower(code))
        entry = upper(code) - 'A' + 11;
    GridModel& g = e.grid();
    // A key beyond the end of this cell's list changes nothing and is swallowed like the rest.
    if (entry >= 0 && entry < g.cellType(col::TaniName, row).items.size()) {
        g.setComboIndex(col::TaniName, row, entry);
        g.setActiveCell(col::TaniName, row);
    }
    return 0;
}

// In a list mode a row without a finish code takes only Backspace and Enter. Rows with one also
// take digits, and letters in the transfer column only. Tab is not let through here, unlike in
// codeChar.
int listModeChar(const Engine& e, int c, int row, int code)
{
    if (code == kBackspace || code == kEnter)
        return code;
    if (!holdsFinish(e, row))
        return 0;
    if (isDigit(code))
        return code;
    if (c == col::Transfer && (isUpper(code) || isLower(code)))
        return upper(code);
    return 0;
}

} // namespace

// ---------------------------------------------------------------------------

void B1L_ComboCodeSet(Engine& e, int c, int row)
{
    GridModel& g = e.grid();
    if (c == col::PartName || c == col::SumPartName) {
        const QString text = g.text(c, row);
        // A list item holds the name in its first 24 bytes and the code in bytes 26 to 28, so a
        // shorter text carries no code. The name is written back at 24 bytes below, which makes a
        // second call stop here instead of blanking the code just stored.
        if (kyotu::SjisLenB(text) <= 24)
            return;
        g.setText(c == col::PartName ? col::Part : col::SumPart, row, kyotu::SjisMidB(text, 26, 3).trimmed());
        g.setText(c, row, kyotu::PadSpaceRB(func::SjisCutB(text, 24), 24));
        return;
    }
    if (c != col::TaniName)
        return;
    // Without the blank entry at index 0, positions 0 to 9 are the digits and 10 onwards the
    // letters: index 3 gives "2", index 11 gives i = 10 and character 65, "A". The blank entry
    // gives -1 and stores a single space.
    const int i = g.comboIndex(c, row) - 1;
    if (g.text(c, row).trimmed().isEmpty() || i < 0)
        g.setText(col::Tani, row, QStringLiteral(" "));
    else
        g.setText(col::Tani, row, i > 9 ? QString(QChar(i + 55)) : QString::number(i));
}

// Commit step for one cell; a column below 1 stands for a whole pasted row, which skips the switch
// but still gets the learning fill and the colours.
void B1L_LeaveCell(Engine& e, int c, int row)
{
    GridModel& g = e.grid();
    // A code column keeps its code without the blanks around it.
    const auto trim = [&](int cc) {
        const QString t = g.text(cc, row);
        const QString trimmed = t.trimmed();
        if (trimmed != t)
            g.setText(cc, row, trimmed);
    };
    const auto fitName = [&] {
        QString t = g.text(c, row);
        // Lengths are counted in Shift-JIS bytes, not characters, so a full-width name reaches the
        // limit of 64 at 32 characters. The cut comes before the line fitting, whose width follows
        // the project's export version.
        if (kyotu::SjisLenB(t) > 64)
            t = func::SjisCutB(t, 64);
        t = TK_ZAI_NM_EDIT::ZaiNm_Edit(t, e.trelvanOutVer == 2 ? 20 : 32);
        if (t != g.text(c, row))
            g.setText(c, row, t);
    };
    switch (c) {
    case col::Part:
    case col::Finish:
    case col::MatCode:
    case col::SpecCode:
    case col::SumPart:
        trim(c);
        e.B1L_CodeToName(row, c);
        break;
    // A part or unit chosen from the drop-down arrives as the list's item:
    // its code goes to the code column before the name is looked up again.
    case col::PartName:
        B1L_ComboCodeSet(e, c, row);
        e.B1L_CodeToName(row, col::Part);
        break;
    case col::SumPartName:
        B1L_ComboCodeSet(e, c, row);
        e.B1L_CodeToName(row, col::SumPart);
        break;
    case col::LocCode:
    case col::Tani: e.B1L_CodeToName(row, c); break;
    case col::MatName:
    case col::SpecName: fitName(); break;
    case col::Kamoku:
        if (e.edition() == 7) {
            trim(c);
            e.B1L_CodeToName(row, c);
        }
        // Cost item 999 shows in red. The black branch is needed too, since it takes the red off
        // again when the code changes.
        g.setForeColor(CellRange(col::Kamoku, row), g.text(c, row) == u"999" ? QColor(255, 0, 0) : QColor(0, 0, 0));
        break;
    case col::TaniName:
        B1L_ComboCodeSet(e, c, row);
        g.setText(col::Changed, row, QStringLiteral("1"));
        break;
    case col::Factor: {
        const QString t = g.text(c, row);
        if (t.trimmed().isEmpty())
            break;
        try {
            const Value laid = func::Fmt_NumFixed(Value(t.trimmed()), 3, 3);
            g.setText(c, row, func::Fmt_NumDisp(laid.toText(), 3, 3, func::MinusMode::FromTyped, t.trimmed()));
        } catch (const platform::Error&) {
            // A text no layout takes stays as typed; the check before the save refuses it.
        }
        break;
    }
    default: break;
    }
    // The material's code or name, or the whole row (a pasted row), lets the
    // learning master fill the cost item.
    if (c == col::MatCode || c == col::MatName || c < 1)
        B1L_GakushuSet(e, row);
    // Colouring comes last so that it sees the codes, names and cost item written above.
    e.B1L_KikakuColor(row);
    e.B1L_RowColor(row);
}

// Returns the character the cell should receive, 0 for none. Columns not named below pass
// everything, and so does the whole grid when neither editing nor a list mode is on.
int B1L_KeyPress(Engine& e, int c, int row, int code, int lastKey)
{
    int out = code;
    if (editing(e)) {
        if (c == col::Part || c == col::LocCode || c == col::MatCode || c == col::SpecCode || c == col::Kamoku
            || c == col::Shukei || c == col::SumPart || c == col::Kaigyo
            || (c >= col::FirstSlotCode && c <= col::LastSlotCode))
            out = codeChar(code, false);
        else if (c == col::Finish || c == col::Tani)
            out = codeChar(code, true);
        else if (c == col::Transfer)
            out = holdsFinish(e, row) ? codeChar(code, true) : (isControl(code) ? code : 0);
        else if (c == col::PartName)
            out = partNameDigit(e, col::Part, row, code);
        else if (c == col::SumPartName)
            out = partNameDigit(e, col::SumPart, row, code);
        else if (c == col::TaniName)
            out = unitChoice(e, row, code);
        else if (c == col::Shiryo || c == col::Gousei || c == col::Ketsugo)
            out = (isControl(code) || code == '1') ? code : 0;
        else if (c == col::Factor)
            out = (isControl(code) || isDigit(code) || code == '-' || code == '.') ? code : 0;
        else if (c == col::Seq || c == col::Border)
            out = code == kEnter ? code : 0;
    } else if (e.updMode != ListMode::None) {
        // List modes replace the column rules above entirely, so a column's usual filter has no
        // say here.
        out = listModeChar(e, c, row, code);
    }
    // Ctrl+H and Ctrl+I arrive as Backspace and Tab: they type nothing.
    if (out == kBackspace && lastKey == Qt::Key_H)
        return 0;
    if ((out == kTab || out == kLineFeed) && lastKey == Qt::Key_I)
        return 0;
    return out;
}

// Finds the cell Enter moves to, or with `back` the one before. List modes go straight up or down
// in the same column, held within rows 1 to maxRows; otherwise the walk runs along the row past
// hidden and locked cells and on into the next row.
std::pair<int, int> B1L_EnterTarget(const Engine& e, int c, int row, bool back)
{
    const GridModel& g = e.grid();
    if (e.updMode != ListMode::None) {
        const int r = back ? std::max(1, row - 1) : std::min(g.maxRows(), row + 1);
        return {c, r};
    }
    const auto skip = [&](int cc, int r) { return g.isColHidden(cc) || g.isLocked(cc, r); };
    // The column at maxCol is a bound and never a target, going forward or back.
    const int maxCol = std::min(col::kCols, g.maxCols());
    int r = row;
    int cc = c;
    // Every row is looked at once at the most; a grid without an open cell stays.
    for (int guard = 0; guard <= g.maxRows(); ++guard) {
        if (!back) {
            ++cc;
            while (cc < maxCol && skip(cc, r))
                ++cc;
            if (cc < maxCol)
                return {cc, r};
            // On the last row the row number stays, so the walk starts over in the same row: Enter
            // in its last open cell lands on its first open cell from column 2 on. Going back from
            // row 1 wraps to that row's end in the same way.
            if (r < g.maxRows())
                ++r;
            cc = 1; // looks again from column 2 on
        } else {
            --cc;
            while (cc > 1 && skip(cc, r))
                --cc;
            if (cc > 1)
                return {cc, r};
            if (r > 1)
                --r;
            cc = maxCol; // looks again from column 755 down
        }
    }
    return {c, row};
}

int B1L_HomeEndCol(const Engine& e, bool home)
{
    const DisplayMode mode = e.displayMode();
    // End depends on the display mode alone; the host and the shown part matter only for Home.
    if (!home)
        return mode == DisplayMode::Saimoku ? col::TaniName : mode == DisplayMode::TankaBiko ? col::Biko : col::Ketsugo;
    if (e.host() == HostSummaryDialog)
        return mode == DisplayMode::Code ? col::MatCode : col::MatName;
    if (!e.allParts())
        return col::Finish;
    return mode == DisplayMode::Code ? col::Part : col::PartName;
}

// Columns the Delete key must leave alone. Among them are the carried part and finish, by which
// B1L_Search groups rows into finishes, and the change mark.
bool B1L_DeleteRefused(int c)
{
    return c == col::TaniName || c == col::Seq || c == col::Border || c == col::CarriedFinish || c == col::Changed
        || c == col::CarriedPart;
}

// Two of the tests are ranges, so they depend on the order of the column numbers: a column added
// between LocCode and Kamoku, or between Shukei and TaniName, would count as a picker column too.
// B1L_MstSansyoTarget lists its columns one by one and has to be kept in step.
bool B1L_PickerColumn(int c)
{
    return c == col::Part || c == col::PartName || (c >= col::LocCode && c <= col::Kamoku)
        || (c >= col::Shukei && c <= col::TaniName) || c == col::SumPart || c == col::SumPartName;
}

// Picks the cost item a master picker opens on: the row's own, else the class in front of its
// material or spec code, else the one used last.
QString B1L_KamokuContext(const GridModel& g, int row, int kind, const QString& lastKamoku)
{
    const QString kamoku = g.text(col::Kamoku, row).trimmed();
    if (!kamoku.isEmpty())
        return kyotu::LSpaceToZero(kamoku.right(3).rightJustified(3, u' ')).toDisplayText();
    const auto classOf = [&](int c) -> QString {
        // The class is what stands before the last three characters of a code. "12345" is padded
        // to " 12345", whose first three characters are not blank, so it has a class; "345"
        // becomes three blanks and "345" and has none.
        const QString six = g.text(c, row).trimmed().right(6).rightJustified(6, u' ');
        if (six.left(3).trimmed().isEmpty())
            return {};
        return kyotu::LSpaceToZero(six).toDisplayText().left(3);
    };
    // The picker's own code is asked first: the spec code for kind 9, the material code for the
    // others.
    const int first = kind == 9 ? col::SpecCode : col::MatCode;
    const int second = kind == 9 ? col::MatCode : col::SpecCode;
    for (int c : {first, second}) {
        const QString cls = classOf(c);
        if (!cls.isEmpty())
            return cls;
    }
    return lastKamoku;
}

// Maps a column to the master its picker opens. A code column and its name column share one kind,
// and a column without a master returns the target as constructed.
MasterRefTarget B1L_MstSansyoTarget(const Engine& e, int c, int row, int sanshoKind, const QString& lastKamoku)
{
    MasterRefTarget t;
    switch (c) {
    case col::Part:
    case col::PartName:
    case col::SumPart:
    case col::SumPartName: t.kind = 4; break;
    case col::LocCode:
    case col::LocName: t.kind = 11; break;
    case col::MatCode:
    case col::MatName: t.kind = 8; break;
    case col::SpecCode:
    case col::SpecName: t.kind = 9; break;
    case col::Kamoku: t.kind = 3; break;
    case col::Shukei: t.kind = 5; break;
    case col::Tani:
    case col::TaniName: t.kind = 10; break;
    default: return t;
    }
    // Additions are off for units, in the library host and when sanshoKind is 1.
    t.additions = t.kind != 10 && e.host() != HostLibrary && sanshoKind != 1;
    // Only the cost-item, material and spec pickers are narrowed by a cost item.
    if (t.kind == 3 || t.kind == 8 || t.kind == 9) {
        t.withKamoku = true;
        t.kamoku = B1L_KamokuContext(e.grid(), row, t.kind, lastKamoku);
    }
    return t;
}

// Sets selection and edit mode together: list modes edit with no block selection, viewing selects
// blocks without permanent editing, and editing has both after the selection has been moved off
// forbidden columns.
void B1L_SelBlockSet(Engine& e, int activeCol)
{
    GridModel& g = e.grid();
    constexpr int rowsAndBlocks = GridModel::SelRows | GridModel::SelBlocks;
    if (e.updMode != ListMode::None) {
        g.setEditModePermanent(true);
        g.setSelBlockOptions(GridModel::SelNone);
        return;
    }
    if (!editing(e)) {
        g.setEditModePermanent(false);
        g.setSelBlockOptions(rowsAndBlocks);
        return;
    }
    const CellRange sel = g.selection();
    // A selection may run from right to left, so its columns are put in order before they are
    // compared. Whole-row selections are exempt from the check.
    const int c1 = std::min(sel.col1, sel.col2), c2 = std::max(sel.col1, sel.col2);
    if (!sel.allColumns() && (c1 == col::Seq || c1 > col::LastSlotCode || c2 > col::LastSlotCode)) {
        // The SEQ column and the hidden branch columns are never selected:
        // one cell of the active row left of them instead.
        int cc = std::max(1, activeCol - 1);
        // Column 1 ends the search and is taken without being tested.
        while (cc > 1 && (g.isColHidden(cc) || cc == col::Seq || cc > col::LastSlotCode))
            --cc;
        const int r = g.activeRow();
        g.setSelection(CellRange(cc, r));
        g.setActiveCell(cc, r);
    }
    g.setEditModePermanent(true);
    g.setSelBlockOptions(rowsAndBlocks);
}

// Works out which edit commands apply, from the narrowest state to the widest: each early return
// leaves the commands not yet set at their defaults.
EditMenuState B1L_EditMenuState(const Engine& e, int c, int row, bool wholeRows, bool popup)
{
    EditMenuState m;
    const bool codeView = e.displayMode() == DisplayMode::Code;
    const bool saiHost = e.host() != HostSummaryDialog && e.host() != HostLibrary;
    if (e.updMode != ListMode::None)
        return m; // a list mode: nothing of the edit menus
    if (!editing(e)) {
        m.kikaku = !codeView;
        return m;
    }
    if (e.detailView()) {
        // In the detail view a cell can be edited only if it is not locked, and the popup menu
        // does not offer the detail clearing.
        m.edit = !e.grid().isLocked(c, row);
        m.saiClear = !popup && saiHost;
        return m;
    }
    m.addRows = m.edit = true;
    m.kikaku = !codeView;
    m.saiClear = saiHost;
    m.replace = true;
    // Row commands and the master picker exclude each other: the first need whole rows, the second
    // a single cell's column.
    if (wholeRows) {
        m.insertBlank = m.insertCopyDelete = true;
    } else {
        m.masterRef = B1L_PickerColumn(c);
    }
    return m;
}

// ---------------------------------------------------------------------------

int B1L_Search(Engine& e, const QString& text, int kind)
{
    // Shows or hides whole finishes, never single lines, and returns the first row shown, or 0
    // when nothing matches. If rows 1 to 3 are one finish and 4 to 5 the next, a hit in row 5
    // alone hides 1 to 3, keeps 4 and 5 and returns 4.
    GridModel& g = e.grid();
    const int c = kind == 0 ? col::LocName : kind == 1 ? col::MatName : col::SpecName;
    const QString key = text.trimmed();
    // The key is tried in full and half width, so it finds names stored in either form however it
    // was typed.
    const QString wide = func::ConvWidth(key, func::WidthMode::Full), narrow = func::ConvWidth(key, func::WidthMode::Half);
    const int last = g.lastDataRow();
    int first = 0;
    for (int r = 1; r <= last;) {
        const QString part = g.text(col::CarriedPart, r), finish = g.text(col::CarriedFinish, r);
        int end = r;
        // A finish is a run of neighbouring rows with equal carried part and finish. The same pair
        // further down, after other rows, is judged as a block of its own.
        while (end + 1 <= last && g.text(col::CarriedPart, end + 1) == part && g.text(col::CarriedFinish, end + 1) == finish)
            ++end;
        // An empty key matches every finish, which is how a search is undone.
        bool match = key.isEmpty();
        for (int i = r; i <= end && !match; ++i) {
            const QString t = g.text(c, i);
            match = t.contains(wide) || t.contains(narrow);
        }
        // Rows are set both ways, so a finish hidden by an earlier search comes back when it
        // matches this one.
        for (int i = r; i <= end; ++i)
            g.setRowHidden(i, !match);
        if (match && first == 0)
            first = r;
        r = end + 1;
    }
    if (first > 0)
        g.setTopRow(first);
    return first;
}

// Part code of the line with this SEQNO, or an empty string when there is none. Should several
// lines share the number, the sort order makes it the lowest part code. Database errors are not
// caught here.
QString B1L_SeqPart(platform::db::Connection& c, qint64 seq)
{
    auto rs = c.query(QStringLiteral("SELECT 仕上表部位ｺｰﾄﾞ, SEQNO FROM O_仕上ﾘｽﾄB1 WHERE SEQNO = ? "
                                     "ORDER BY 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, 枝番"),
                      {Value(seq)});
    if (rs->eof())
        return {};
    return rs->value(0).toDisplayText();
}

} // namespace finishlist
