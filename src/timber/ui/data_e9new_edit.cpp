// The timber screen's edit commands, look-ups, keys, display modes, column
// widths and master references (see data_e9new.h).
#include "timber/ui/data_e9new.h"

#include "app/code_names.h"
#include "app/dropdown_lists.h"
#include "app/name_sources.h"
#include "app/open_project.h"
#include "common/name_text.h"
#include "common/settings_files.h"
#include "common/ui/inp_seqno.h"
#include "finishlist/ui/library_open.h"
#include "fittings/store/saimoku_rows.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "platform/ui/gridview.h"
#include "timber/formats.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMenu>

namespace mb = platform::mb;
using platform::CellRange;

namespace timber::ui {

namespace {

// Control names of the two grids. recordCell stores them, and pickGrid and followUp compare them
// as exact text to find the grid a pick belongs to, so a change to either text must reach whoever
// passes these names in.
const QString kSS = QStringLiteral("SS");
const QString kHeaderGrid = QStringLiteral("vaSpread2");
const QString kWidthSection = QStringLiteral("木材拾い表示幅");
// Columns 1 to 21 can be visible; setCodeDisplay hides those after them up to cKey2.
constexpr int kShownCols = 21;
// Hidden cell emptied by afterPastedRow when a row is pasted or inserted as a new line, so the
// copy does not carry its source line's key.
constexpr int kLineKeyCol = 72;
// The painting part is twelve hidden columns, 22 to 33, that belong to the visible column 19. A
// selection of column 19 does not reach them, so the edit commands copy, paste and clear them
// separately.
constexpr int kPaintFirst = 22, kPaintLast = 33, kPaintCol = 19;

// Header columns (as in data_e9new.cpp).
enum H { hClass = 1, hFloor1, hFloor2, hRoomNo, hRoomName, hRoomCode, hCount, hPlace, hPlaceCode, hBaseFloor, hBaseNo, hPortion, hSeq };

// Right halves of the code/name pairs (1,2), (3,4), (5,6) and (10,11); the code sits one column to
// the left. The edit commands use this to widen a selection that starts on a name.
bool isNameCol(int c) { return c == 2 || c == 4 || c == 6 || c == 11; }
// Left halves of the same pairs. A selection that ends on one of them is extended by one column to
// take in the name.
bool isCodeCol(int c) { return c == 1 || c == 3 || c == 5 || c == 10; }
bool digitsAndBlanks(const QString& s)
{
    // An empty text passes, so callers that need a number test for emptiness themselves. "1 2"
    // passes as well, but toLongLong gives 0 for it and codeToName then skips the look-up.
    for (QChar ch : s)
        if (!ch.isDigit() && ch != u' ')
            return false;
    return true;
}
// In edit mode a command takes the code/name pair of the active row when
// the whole text of a name is selected (an empty cell counts when
// `emptyCounts`) or the cell is the unit's.
bool pairTarget(const platform::GridView& v, int col, bool emptyCounts)
{
    // The unit pair counts regardless of what is selected in the editor. The code columns 1, 3 and
    // 5 are not listed, so editing there stays plain text editing. A false result sends the
    // command to the open editor instead of the cells.
    return ((col == 2 || col == 4 || col == 6) && (v.editorAllSelected() || (emptyCounts && v.editorText().isEmpty())))
           || col == 10 || col == 11;
}
CellRange pairOf(int col, int row)
{
    // Column 4 gives cells 3 to 4 and column 10 gives 10 to 11. The column must belong to a pair,
    // as pairTarget ensures for its callers.
    const int c1 = isNameCol(col) ? col - 1 : col;
    return CellRange(c1, row, c1 + 1, row);
}
// The copy extent of the selection of `g` (-1 columns for whole rows).
void recordExtent(Module2::CopyState& copy, const platform::GridModel& g)
{
    // Extents are differences, not counts: three columns by two rows is stored as 2 and 1, and a
    // single cell as 0 and 0. editPaste relies on this, treating 0/0 as plain text and -1 as whole
    // rows.
    copy.CopyCols = g.isWholeRowsSelected() ? -1 : g.selCol2() - g.selCol1();
    copy.CopyRows = g.selRow2() - g.selRow1();
}

bool hiddenIn(int col, bool codeDisplay)
{
    // One half of each pair is hidden in either mode. Name display also drops columns 7, 8 and 20.
    // setCodeDisplay and enterTarget both ask this function, so the Enter path follows the visible
    // columns when it changes.
    if (codeDisplay)
        return col == 2 || col == 4 || col == 6 || col == 11;
    return col == 1 || col == 3 || col == 5 || col == 7 || col == 8 || col == 10 || col == 20;
}

} // namespace

// ---------------------------------------------------------------------------
// Look-ups and leave-cell handling

void Data_E9NEW::codeToName(int col, int row)
{
    // Fills the name beside a code in the same row. An empty, non-numeric or zero code leaves the
    // present name alone, which lets a name be typed without a code. The unit is the exception, as
    // it is looked up in memory and written in each case.
    const auto t = [&](int c) { return lines_.text(c, row); };
    const auto lookUp = [&](QString code, int kind, int target) {
        try {
            app::NameSources names(project_);
            // No result from the look-up keeps the old name; the cell is overwritten only when a
            // name was found.
            if (auto n = app::Code_To_Name(names, code, kind))
                lines_.setText(target, row, *n);
        } catch (const platform::Error&) {
            // A name table that cannot be read leaves the name as it is.
        }
    };
    const QString code = t(col).trimmed();
    switch (col) {
    case cPlaceCode:
        if (code.isEmpty() || !digitsAndBlanks(code) || code.toLongLong() == 0)
            return;
        lookUp(code, app::NameBasho, cPlaceName);
        return;
    case cMatCode:
        if (code.isEmpty() || !digitsAndBlanks(code) || code.toLongLong() == 0)
            return;
        lookUp(code, app::NameZairyo, cMatName);
        return;
    case cSpecCode: {
        if (code.isEmpty() || !digitsAndBlanks(code))
            return;
        // A short specification code is completed from the material code of the row. With material
        // "12000" and specification "7", "000007" has the prefix "000", the material becomes
        // "012000", and the code looked up is "012007". A code whose first three digits are not
        // all zero is used as it stands.
        QString six = code.rightJustified(6, u'0');
        if (six.left(3) == u"000") {
            const QString mat = t(cMatCode).trimmed();
            if (digitsAndBlanks(mat) && !mat.isEmpty())
                six = mat.rightJustified(6, u'0').left(3) + six.mid(3);
        }
        // Zero is tested after the prefix is filled in, so specification "0" under material
        // "012000" is still looked up, as "012000". It is dropped when the material gives no
        // prefix either.
        if (six.toLongLong() == 0)
            return;
        lookUp(six, app::NameTekiyo, cSpecName);
        return;
    }
    case cUnit:
        // A code that unitNames_ does not hold gives an empty name, so a stale unit name cannot
        // stay beside a changed code.
        lines_.setText(cUnitName, row, unitNames_.value(code));
        return;
    default:
        return;
    }
}

void Data_E9NEW::lineTotals(int row)
{
    // Works on the cell texts as they stand and overwrites both result cells, so it has to run
    // after whatever changed the dimensions, the count or the extra mark.
    const auto t = fmt::LineTotals(lines_.text(cTate, row), lines_.text(cYoko, row), lines_.text(cLength, row),
                                   lines_.text(cCount, row), lines_.text(cExtra, row).trimmed() == u"有");
    lines_.setText(cLengthTotal, row, t.length);
    lines_.setText(cVolume, row, t.volume);
}

void Data_E9NEW::specColour(int row)
{
    // Looks through the hidden specification columns from cSpec2 up to, but not including, cKey2.
    // The specification cell turns light cyan if one of them holds text and light green if not,
    // which is the visible hint that more specifications exist.
    bool any = false;
    for (int c = cSpec2; c < cKey2 && !any; ++c)
        any = !lines_.text(c, row).trimmed().isEmpty();
    lines_.setBackColor(CellRange(cSpecName, row), any ? QColor(128, 255, 255) : QColor(128, 255, 128));
}

void Data_E9NEW::afterPastedRow(int row, bool newLine)
{
    // The old flag is put back at the end rather than set to false, so a caller that is itself
    // loading stays protected. While loading_ is set, leaveLine and leaveHeader return at once.
    const bool was = loading_;
    loading_ = true;
    // The unit name is the one name looked up again here; the other names are taken as they were
    // pasted. Totals and the painting mark are derived from the pasted cells, so neither can
    // disagree with its row.
    codeToName(cUnit, row);
    lineTotals(row);
    lines_.setText(cPaintMark, row, lines_.text(cPaintName, row).trimmed().isEmpty() ? QString() : QStringLiteral("塗"));
    if (newLine) {
        // A pasted line is a new line: its own key and SEQNO when saved.
        lines_.setText(kLineKeyCol, row, QString());
        lines_.setText(cSeq, row, QString());
    }
    specColour(row);
    loading_ = was;
}

void Data_E9NEW::leaveLine(int col, int row, int newCol, int newRow)
{
    // Returns while the program itself is filling cells, and for rows above the first line, which
    // hold no data.
    if (loading_ || row < 1)
        return;
    loading_ = true;
    // The look-up comes before the fitting because it may write a new material or specification
    // name, which must then be fitted in the same pass.
    codeToName(col, row);
    // The names fitted for their two output lines.
    const int perLine = project_.options().trelvanOutVer == 2 ? 20 : 32;
    for (int c : {int(cMatName), int(cSpecName)})
        if (const QString t = lines_.text(c, row), fitted = TK_ZAI_NM_EDIT::ZaiNm_Edit(t, perLine); fitted != t)
            lines_.setText(c, row, fitted);
    lineTotals(row);
    loading_ = false;
    // Records the cell being entered, not the one just left, so that later commands and picks
    // apply to the new position.
    recordCell(kSS, newCol, newRow);
}

QString Data_E9NEW::headerLeaveText(int col, const QString& text)
{
    // Returns the normalised text without touching the grid; leaveHeader does the writing. Blank
    // input comes back unchanged, so an empty cell is not padded.
    if (text.trimmed().isEmpty())
        return text;
    // Leading zeros as blanks: "007" -> "  7".
    const auto zerosAsBlanks = [](QString t) {
        // Stops at the first character that is not "0", so zeros inside a number stay: "0105"
        // becomes " 105". A text of zeros alone turns into blanks.
        for (qsizetype i = 0; i < t.size() && t[i] == u'0'; ++i)
            t[i] = u' ';
        return t;
    };
    switch (col) {
    case hFloor1:
    case hFloor2:
    case hBaseFloor: {
        const QString t = text.trimmed();
        // A numeric floor is right-aligned in two characters: "01" and "1" both become " 1". Other
        // text is left-aligned, so "R" becomes "R " and "B1" stays. Both forms cut at two
        // characters.
        if (digitsAndBlanks(t) && !t.contains(u' '))
            return zerosAsBlanks(t).trimmed().rightJustified(2, u' ', true);
        return text.leftJustified(2, u' ', true);
    }
    case hRoomName:
    case hBaseNo: return zerosAsBlanks(text);
    case hPlaceCode: return text.trimmed();
    // Fixed width of three: "5" becomes "  5", and a longer entry keeps its first three
    // characters.
    case hPortion: return text.trimmed().rightJustified(3, u' ', true);
    default: return text;
    }
}

void Data_E9NEW::leaveHeader(int col, int row)
{
    // The header holds its data in row 1, so other rows are ignored, as are changes made while
    // loading_ is set.
    if (loading_ || row != 1)
        return;
    // Written back only when the text really differs, which avoids a needless cell change on each
    // leave.
    if (const QString t = header_.text(col, 1), n = headerLeaveText(col, t); n != t)
        header_.setText(col, 1, n);
    const QString code = header_.text(col, 1).trimmed();
    if ((col != hRoomCode && col != hPlaceCode) || code.isEmpty())
        return;
    try {
        app::NameSources names(project_);
        QString c = code;
        // Only the room code and place code bring in a name. An unknown code, an empty result or
        // an unreadable table keeps the name already in the header.
        if (auto n = app::Code_To_Name(names, c, col == hRoomCode ? app::NameHeya : app::NameBasho);
            n && !n->isEmpty())
            header_.setText(col == hRoomCode ? hRoomName : hPlace, 1, *n);
    } catch (const platform::Error&) {
    }
}

void Data_E9NEW::recordCell(const QString& control, int col, int row)
{
    // lastGrid_ decides which grid the edit commands work on: 0 for the lines, 1 for the header.
    // It is kept apart from the keyboard focus, so a command chosen from a menu still reaches the
    // grid used last.
    recorded_.control = control;
    recorded_.col = col;
    recorded_.row = row;
    lastGrid_ = control == kSS ? 0 : 1;
}

// ---------------------------------------------------------------------------
// Keys

std::pair<int, int> Data_E9NEW::enterTarget(int col, int row, bool back, bool code)
{
    // Returns the wanted column, or the other one when the wanted column is hidden in the current
    // display mode.
    const auto alt = [&](int c, int other) { return hiddenIn(c, code) ? other : c; };
    if (!back) {
        // In name display Enter runs 2, 4, 6, 9, 11, 12 to 16; in code display 1, 3, 5, 7, 8, 9,
        // 10, 12 to 16. From 16 it goes to the first visible column of the next row. A column
        // outside the path returns its own position, which lineKeys takes as no move.
        switch (col) {
        case 1: return {3, row};
        case 2: return {4, row};
        case 3: return {5, row};
        case 4: return {6, row};
        case 5: return {7, row};
        case 6: return {9, row};
        case 7: return {8, row};
        case 8: return {9, row};
        case 9: return {alt(10, 11), row};
        case 10:
        case 11: return {12, row};
        case 12:
        case 13:
        case 14:
        case 15: return {col + 1, row};
        case 16: return {alt(1, 2), row + 1};
        default: return {col, row};
        }
    }
    // The same path in reverse. From column 9 it goes to 8 in code display but to 6 in name
    // display, where 7 and 8 are hidden. At the start of row 1 the position is returned unchanged.
    switch (col) {
    case 1:
    case 2: return row > 1 ? std::pair{16, row - 1} : std::pair{col, row};
    case 3:
    case 4: return {alt(2, 1), row};
    case 5:
    case 6: return {alt(4, 3), row};
    case 7: return {5, row};
    case 8: return {7, row};
    case 9: return {alt(8, 6), row};
    case 10:
    case 11: return {9, row};
    case 12: return {alt(11, 10), row};
    case 13:
    case 14:
    case 15:
    case 16: return {col - 1, row};
    default: return {col, row};
    }
}

bool Data_E9NEW::functionKey(int key)
{
    // Keys common to both grids. True means the key was used, and the calling handler then sets it
    // to 0 so that it is not processed again.
    switch (key) {
    case Qt::Key_F1: masterReference(); return true;
    case Qt::Key_F7: seqJump(); return true;
    case Qt::Key_F8: setCodeDisplay(false); return true;
    case Qt::Key_F9: setCodeDisplay(true); return true;
    default: return false;
    }
}

void Data_E9NEW::lineKeyDown(platform::GridKeyEvent* e)
{
    // The key handling is a separate method so that its many early returns still reach the step
    // below. The active column is read afterwards because the key may have moved the cell.
    lineKeys(e);
    // After any key the editor stays open from cell to cell, except on the painting column.
    if (lines_.activeCol() != cPaintMark)
        lines_.setEditModePermanent(true);
}

void Data_E9NEW::lineKeys(platform::GridKeyEvent* e)
{
    if (e->key == Qt::Key_F5) {
        // 規格複数入力 of the line grid.
        e->key = 0;
        openKikaku();
        return;
    }
    if (functionKey(e->key)) {
        e->key = 0;
        return;
    }
    const int col = lines_.activeCol(), row = lines_.activeRow();
    const bool ctrl = e->modifiers & Qt::ControlModifier;
    const auto swallow = [&] { e->key = 0; };
    switch (e->key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        // An open edit is ended before the target is worked out and the active cell moves.
        if (lineView_->isEditing())
            lineView_->stopEdit();
        const auto [c, r] = enterTarget(col, row, e->modifiers & Qt::ShiftModifier, codeDisplay_);
        swallow();
        if (c != col || r != row)
            lineView_->moveActiveCell(c, r);
        return;
    }
    case Qt::Key_Home:
        // Ctrl+Home and Ctrl+End are not taken here and stay with the grid. Plain Home goes to the
        // first visible column, 1 in code display and 2 in name display.
        if (!ctrl) {
            swallow();
            lineView_->moveActiveCell(codeDisplay_ ? 1 : 2, row);
        }
        return;
    case Qt::Key_End:
        if (!ctrl) {
            swallow();
            lineView_->moveActiveCell(cExtra, row);
        }
        return;
    case Qt::Key_Delete:
        // With an open editor the key is passed on untouched, so Delete removes characters and
        // does not clear the cell.
        if (lineView_->isEditing())
            return;
        swallow();
        if (col == cPaintMark) {
            pushUndo();
            lines_.setText(cPaintMark, row, QString());
            // The mark and its twelve hidden columns go together; otherwise painting data would
            // remain in a line that no longer shows it.
            for (int c = kPaintFirst; c <= kPaintLast; ++c)
                lines_.setText(c, row, QString());
            // The columns listed here are left as they are, though the key has already been
            // swallowed. Three of them, the unit name, length total and volume, are filled by
            // codeToName and lineTotals.
            updated_ = true;
        } else if (col != cUnitName && col != cLengthTotal && col != cVolume && col != cAdjust && col != cSeq) {
            editClear();
        }
        return;
    default: break;
    }
    // From here on only Ctrl combinations matter. The commands decide for themselves between the
    // open editor and the cells, so no editing test is needed here.
    if (!ctrl)
        return;
    switch (e->key) {
    case Qt::Key_C: swallow(); editCopy(); return;
    case Qt::Key_X: swallow(); editCut(); return;
    case Qt::Key_V: swallow(); editPaste(); return;
    case Qt::Key_Z: swallow(); undo(); return;
    case Qt::Key_H: swallow(); insertBlankRows(); return;
    default: return;
    }
}

void Data_E9NEW::headerKeyDown(platform::GridKeyEvent* e)
{
    if (functionKey(e->key)) {
        e->key = 0;
        return;
    }
    const int col = header_.activeCol();
    const auto swallow = [&] { e->key = 0; };
    switch (e->key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        if (headerView_->isEditing())
            headerView_->stopEdit();
        swallow();
        const bool back = e->modifiers & Qt::ShiftModifier;
        // Walks one column at a time in the chosen direction and takes the first cell that is
        // visible, unprotected and accepts input. The range ends at hPortion, so Enter does not
        // land on hSeq.
        for (int c = back ? col - 1 : col + 1; back ? c >= hClass : c <= hPortion; c += back ? -1 : 1) {
            if (header_.isColHidden(c) || header_.isProtectedCell(c, 1) || !header_.cellType(c, 1).takesInput())
                continue;
            headerView_->moveActiveCell(c, 1);
            return;
        }
        // No input cell is left in this direction. Backwards the cursor stays put, while forwards
        // the focus passes to the lines. No cell move takes place in either case, so leaveHeader
        // is called directly to normalise the text.
        if (back) {
            leaveHeader(col, 1);
            recordCell(kHeaderGrid, col, 1);
            return;
        }
        leaveHeader(col, 1);
        lineView_->setFocus();
        recordCell(kSS, lines_.activeCol(), lines_.activeRow());
        return;
    }
    case Qt::Key_Delete:
        // Delete is swallowed on the SEQ cell to keep its number; in the other header cells the
        // key goes on to the grid.
        if (col == hSeq)
            swallow();
        return;
    default: return;
    }
}

// ---------------------------------------------------------------------------
// Display modes and widths

void Data_E9NEW::setCodeDisplay(bool code)
{
    codeDisplay_ = code;
    lines_.setRedraw(false);
    // The shown range is first made fully visible and then the columns of the mode are hidden.
    // Without the first step the columns hidden by the previous mode would stay hidden.
    std::vector<int> all;
    for (int c = 1; c <= kShownCols; ++c)
        all.push_back(c);
    lines_.setColumnsHidden(all, false);
    std::vector<int> hide;
    for (int c = 1; c <= kShownCols; ++c)
        if (hiddenIn(c, code))
            hide.push_back(c);
    // The painting part, the extra specification lines and the line key
    // are never shown.
    for (int c = kShownCols + 1; c <= cKey2; ++c)
        hide.push_back(c);
    lines_.setColumnsHidden(hide, true);
    header_.setColHidden(hRoomCode, !code);
    header_.setColHidden(hPlaceCode, !code);
    // The name columns give up about the width of the code columns that appear: 23.75 plus 4 is
    // close to 27.9, and 23.45 plus 4 is close to 27.6, so the header keeps nearly the same total
    // width.
    header_.setColWidth(hRoomName, code ? 23.75 : 27.9);
    header_.setColWidth(hPlace, code ? 23.45 : 27.6);
    if (code) {
        header_.setColWidth(hRoomCode, 4);
        header_.setColWidth(hPlaceCode, 4);
    }
    lines_.setRedraw(true);
    // The active cell may be in a column that has just been hidden, so it moves to the first
    // visible one in the same row, or in row 1 if no line is active. lineView_ is tested because
    // the mode can be set without a view.
    const int row = std::max(1, lines_.activeRow());
    if (lineView_)
        lineView_->moveActiveCell(code ? 1 : 2, row);
    header_.setActiveCell(hRoomNo, 1);
    if (auto* label = findChild<QLabel*>(QStringLiteral("Lbl_DspMode")))
        label->setText(code ? QStringLiteral("ｺｰﾄﾞ表示") : QStringLiteral("名称表示"));
}

void Data_E9NEW::loadWidths()
{
    for (int c = 1; c <= kShownCols; ++c) {
        bool ok = false;
        const double w = MdlAPI_INIFile::GetIniValue(kWidthSection, QString::number(c)).toDouble(&ok);
        // A missing, unreadable or non-positive entry leaves the column at its present width.
        if (ok && w > 0)
            lines_.setColWidth(c, w);
    }
    // The three dimension columns are set to 5 after the loop, so a stored width for them has no
    // effect even though saveWidths writes one.
    for (int c : {int(cTate), int(cYoko), int(cLength)})
        lines_.setColWidth(c, 5);
}

void Data_E9NEW::saveWidths()
{
    for (int c = 1; c <= kShownCols; ++c)
        MdlAPI_INIFile::PutIniValue(kWidthSection, QString::number(c), QString::number(lines_.colWidth(c)));
}

// The header's drop-downs by the list kind: the finish classes of the kind
// and, in the interior list, the floors (or building types).
void Data_E9NEW::headerLists()
{
    classes_.clear();
    QString floors;
    // Both lists are read in one try block. If the class list fails, the floors are not read
    // either and the header is built with empty lists.
    try {
        app::NameSources names(project_);
        app::Set_SiageKbnCombo(names, classes_, static_cast<int>(kind_));
        if (kind_ == ListKind::Interior)
            floors = app::Get_FloorTypeList(names, project_.options().kaibetuSiji, 12);
    } catch (const platform::Error&) {
        // Without its table a list stays empty.
    }
    // Entries are separated by tabs. The first is twelve blanks, so that no class can be chosen; a
    // class with key "5" becomes "  5 " followed by its name.
    QString items = QString(12, u' ');
    for (auto it = classes_.cbegin(); it != classes_.cend(); ++it)
        items += u'\t' + it.key().rightJustified(3) + u' ' + it.value();
    header_.setCellType(CellRange(hClass, 1), platform::CellType::comboBox(items));
    for (int c : {int(hFloor1), int(hFloor2), int(hBaseFloor)}) {
        // Floors can be entered in the interior list alone, typed or picked and turned to upper
        // case. In the other kinds the three cells become grey static text.
        if (kind_ == ListKind::Interior) {
            auto floor = platform::CellType::comboBox(floors, true, 2);
            floor.caseConversion = platform::CaseConversion::Upper;
            header_.setCellType(CellRange(c, 1), floor);
            header_.setBackColor(CellRange(c, 1), Qt::white);
        } else {
            header_.setCellType(CellRange(c, 1), platform::CellType::staticText());
            header_.setBackColor(CellRange(c, 1), QColor(240, 240, 240));
        }
    }
}

// ---------------------------------------------------------------------------
// Undo

void Data_E9NEW::pushUndo()
{
    // Call this before a command changes the lines, as the step holds the texts as they are now.
    // It covers columns 1 to cKey2, so hidden painting, specification and key cells come back as
    // well. The header grid is not included.
    UndoStep step;
    step.maxRows = lines_.maxRows();
    step.lines = lines_.saveTexts(1, std::max(1, lines_.lastDataRow()), 1, cKey2);
    // Beyond kUndoSteps the oldest step is dropped, so the list stays bounded while the latest
    // changes can still be undone.
    undo_.push_back(std::move(step));
    if (static_cast<int>(undo_.size()) > kUndoSteps)
        undo_.erase(undo_.begin());
}

void Data_E9NEW::undo()
{
    if (undo_.empty())
        return;
    UndoStep step = std::move(undo_.back());
    undo_.pop_back();
    loading_ = true;
    lines_.setRedraw(false);
    // The whole grid is emptied first, because the step ends at the last data row of its time and
    // lines added later would otherwise remain below it.
    lines_.clearBlock(CellRange(1, 1, cKey2, lines_.maxRows()));
    // The grid grows if the step had more rows but is not shrunk when it had fewer.
    if (lines_.maxRows() < step.maxRows)
        lines_.setMaxRows(step.maxRows);
    lines_.restoreTexts(step.lines, 1, 1, cKey2, std::vector<std::uint8_t>(cKey2 + 1, 0));
    // A step holds texts without colours, so the specification colour is worked out again for each
    // restored line.
    for (int r = 1; r <= lines_.lastDataRow(); ++r)
        specColour(r);
    lines_.setRedraw(true);
    loading_ = false;
    updated_ = true;
}

// ---------------------------------------------------------------------------
// The edit commands

void Data_E9NEW::editCopy()
{
    // The copy state belongs to the project, not to this screen. Its extents must describe the
    // latest copy, since editPaste chooses its method from them.
    Module2::CopyState& copy = project_.state().gridCopy;
    if (lastGrid_ == 1) {
        if (headerView_->isEditing()) {
            headerView_->editorCopy();
            // Extents of 0 mark a copy of plain text, which makes editPaste use the editor or the
            // clipboard instead of a cell block.
            copy.CopyCols = copy.CopyRows = 0;
            return;
        }
        Module2::Spd_Copy(header_, copy);
        recordExtent(copy, header_);
        return;
    }
    const int col = lines_.activeCol(), row = lines_.activeRow();
    if (lineView_->isEditing()) {
        if (!pairTarget(*lineView_, col, true)) {
            lineView_->editorCopy();
            copy.CopyCols = copy.CopyRows = 0;
            return;
        }
        // The edit is closed and the selection set to the pair for a moment, so that code and name
        // are copied together even though one of them is hidden. The user's selection is then put
        // back.
        lineView_->stopEdit();
        const CellRange was = lines_.selection();
        lines_.setSelection(pairOf(col, row));
        Module2::Spd_Copy(lines_, copy);
        copy.CopyCols = 1;
        copy.CopyRows = 0;
        paintCopy_ = false;
        lines_.setSelection(was);
        return;
    }
    const CellRange was = lines_.selection();
    const bool whole = lines_.isWholeRowsSelected();
    int c1 = lines_.selCol1(), c2 = lines_.selCol2();
    const int r1 = lines_.selRow1(), r2 = lines_.selRow2();
    // A block that starts or ends at column 19 also takes the painting part. It is kept in
    // paintCopyBuf_, one list of twelve texts per row, because the selection itself does not cover
    // columns 22 to 33.
    paintCopy_ = !whole && (c1 == kPaintCol || c2 == kPaintCol);
    paintCopyBuf_.clear();
    if (paintCopy_)
        for (int r = r1; r <= r2; ++r) {
            QStringList part;
            for (int c = kPaintFirst; c <= kPaintLast; ++c)
                part << lines_.text(c, r);
            paintCopyBuf_.push_back(part);
        }
    if (!whole) {
        // Pairs are not split: a selection of columns 2 to 3 is widened to 1 to 4, which gives
        // CopyCols 3. Otherwise a name could be pasted without its hidden code.
        if (isNameCol(c1))
            --c1;
        if (isCodeCol(c2))
            ++c2;
        lines_.setSelection(CellRange(c1, r1, c2, r2));
    }
    Module2::Spd_Copy(lines_, copy);
    copy.CopyCols = whole ? -1 : c2 - c1;
    copy.CopyRows = r2 - r1;
    lines_.setSelection(was);
}

void Data_E9NEW::editCut()
{
    Module2::CopyState& copy = project_.state().gridCopy;
    if (lastGrid_ == 1) {
        if (headerView_->isEditing()) {
            headerView_->editorCut();
            copy.CopyCols = copy.CopyRows = 0;
        } else {
            recordExtent(copy, header_);
            Module2::Spd_Cut(header_, Module2::RowOpMode::Plain, copy, nullptr);
        }
        updated_ = true;
        return;
    }
    const int col = lines_.activeCol(), row = lines_.activeRow();
    if (lineView_->isEditing()) {
        if (!pairTarget(*lineView_, col, true)) {
            lineView_->editorCut();
            copy.CopyCols = copy.CopyRows = 0;
            updated_ = true;
            return;
        }
        // The open edit ends before the snapshot, so the undo step is taken from the cells without
        // an active editor.
        lineView_->stopEdit();
        pushUndo();
        lines_.setSelection(pairOf(col, row));
        copy.CopyCols = 1;
        copy.CopyRows = 0;
        Module2::Spd_Cut(lines_, Module2::RowOpMode::Plain, copy, nullptr);
        updated_ = true;
        return;
    }
    pushUndo();
    const bool whole = lines_.isWholeRowsSelected();
    int c1 = lines_.selCol1(), c2 = lines_.selCol2();
    const int r1 = lines_.selRow1(), r2 = lines_.selRow2();
    Mod_SelEdit::SelEditBuffer saved;
    if (!whole) {
        if (isNameCol(c1))
            --c1;
        if (isCodeCol(c2))
            ++c2;
        lines_.setSelection(CellRange(c1, r1, c2, r2));
        copy.CopyCols = c2 - c1;
        // The rows are saved before the cut and handed back to SelEdit_Restore with the widened
        // column range. The mode number tells the command and the display apart: 0 or 1 for a cut,
        // 10 or 11 for a paste, 20 or 21 for a clear, the higher one in code display.
        saved.SelEdit_Save(lines_, Mod_SelEdit::Timber, r1, r2);
    } else {
        copy.CopyCols = -1;
    }
    copy.CopyRows = r2 - r1;
    // Whole lines leave the grid; their detail codes go with the save.
    Module2::Spd_Cut(lines_, Module2::RowOpMode::Plain, copy, nullptr);
    if (!whole)
        saved.SelEdit_Restore(lines_, Mod_SelEdit::Timber, codeDisplay_ ? 1 : 0, r1, r2, c1, c2);
    // The painting buffer belongs to an earlier copy; clearing the flag keeps the next paste from
    // using it in place of the cut cells.
    paintCopy_ = false;
    updated_ = true;
}

void Data_E9NEW::editPaste()
{
    const Module2::CopyState& copy = project_.state().gridCopy;
    if (lastGrid_ == 1) {
        if (headerView_->isEditing())
            headerView_->editorPaste();
        else
            Module2::Spd_Paste(header_, copy);
        updated_ = true;
        return;
    }
    const CellRange was = lines_.selection();
    const bool whole = lines_.isWholeRowsSelected();
    const int r1 = lines_.selRow1();
    int c1 = lines_.selCol1();
    // Painting data goes only to column 19 selected on its own. Any other target ends the command
    // before an undo step is made or a cell changes.
    if (paintCopy_) {
        if (whole || c1 != kPaintCol || lines_.selCol2() != kPaintCol)
            return;
        pushUndo();
        // The grid is kept at least 100 rows longer than the end of the pasted data, so there is
        // room to go on entering lines. The other row pastes below do the same.
        if (lines_.maxRows() < r1 + static_cast<int>(paintCopyBuf_.size()) + 100)
            lines_.setMaxRows(r1 + static_cast<int>(paintCopyBuf_.size()) + 100);
        for (size_t i = 0; i < paintCopyBuf_.size(); ++i) {
            const int r = r1 + static_cast<int>(i);
            for (int c = kPaintFirst; c <= kPaintLast; ++c)
                lines_.setText(c, r, paintCopyBuf_[i].value(c - kPaintFirst));
            if (!paintCopyBuf_[i].value(cPaintName - kPaintFirst).trimmed().isEmpty())
                lines_.setText(cPaintMark, r, QStringLiteral("塗"));
        }
        updated_ = true;
    }
    // A block of more than one cell. A painting copy of several rows comes here too, after its
    // hidden columns were written; its undo step already exists, so no second one is made.
    if (copy.CopyCols != -1 && (copy.CopyCols != 0 || copy.CopyRows != 0)) {
        if (whole)
            return;
        if (!paintCopy_)
            pushUndo();
        if (lines_.maxRows() < r1 + copy.CopyRows + 100)
            lines_.setMaxRows(r1 + copy.CopyRows + 100);
        if (isNameCol(c1))
            --c1;
        // The size comes from the copy, not from the target selection. With the cursor on column 4
        // and CopyCols 3, the start moves to 3 and the block covers 3 to 6, cut off at the last
        // grid column.
        const int c2 = std::min(c1 + copy.CopyCols, lines_.maxCols()), r2 = r1 + copy.CopyRows;
        lines_.setSelection(CellRange(c1, r1, c2, r2));
        Mod_SelEdit::SelEditBuffer saved;
        saved.SelEdit_Save(lines_, Mod_SelEdit::Timber, r1, r2);
        // Row mode is switched off in a local copy, so the shared state stays as it was and the
        // same block can be pasted again.
        Module2::CopyState block = copy;
        block.SpdCopyRowMode = false;
        Module2::Spd_Paste(lines_, block);
        saved.SelEdit_Restore(lines_, Mod_SelEdit::Timber, 10 + (codeDisplay_ ? 1 : 0), r1, r2, c1, c2);
        // The target lines already exist, so they keep their own key and SEQNO; only the derived
        // cells and the colour are renewed.
        for (int r = r1; r <= r2; ++r)
            afterPastedRow(r, false);
        lines_.setSelection(was);
        updated_ = true;
        return;
    }
    // Copied whole rows are accepted only on a whole-row selection. They count as new lines, so
    // afterPastedRow empties the key and SEQNO of each.
    if (copy.CopyCols == -1) {
        if (!whole)
            return;
        pushUndo();
        if (lines_.maxRows() < r1 + copy.CopyRows + 100)
            lines_.setMaxRows(r1 + copy.CopyRows + 100);
        Module2::Spd_Paste(lines_, copy);
        for (int r = r1; r < r1 + std::max(1, copy.SpdCopyWholeRows); ++r)
            afterPastedRow(r, true);
        updated_ = true;
        return;
    }
    // A painting copy of a single cell has extents 0 and 0 and is finished by now. Going on would
    // paste a second time as text.
    if (paintCopy_)
        return;
    pushUndo();
    if (lineView_->isEditing())
        lineView_->editorPaste();
    else
        lineView_->pasteBlock();
    updated_ = true;
}

void Data_E9NEW::editClear()
{
    if (lastGrid_ == 1) {
        if (headerView_->isEditing())
            headerView_->editorDeleteSelection();
        else
            Module2::Spd_Clear(header_);
        updated_ = true;
        return;
    }
    const int col = lines_.activeCol(), row = lines_.activeRow();
    const bool whole = lines_.isWholeRowsSelected();
    int c1 = lines_.selCol1();
    const int c2 = lines_.selCol2(), r1 = lines_.selRow1(), r2 = lines_.selRow2();
    // Applies when column 19 alone is selected, over one or more rows. It is tested before the
    // editor so that the mark and its hidden columns are cleared as one unit even with an open
    // edit.
    if (!whole && c1 == kPaintCol && c2 == kPaintCol) {
        pushUndo();
        for (int r = r1; r <= r2; ++r) {
            lines_.setText(cPaintMark, r, QString());
            for (int c = kPaintFirst; c <= kPaintLast; ++c)
                lines_.setText(c, r, QString());
        }
        updated_ = true;
        return;
    }
    if (lineView_->isEditing()) {
        // Unlike copy and cut, an empty editor does not count as the pair here, so deleting in an
        // empty name cell leaves the code beside it alone.
        if (!pairTarget(*lineView_, col, false)) {
            lineView_->editorDeleteSelection();
            updated_ = true;
            return;
        }
        lineView_->stopEdit();
        pushUndo();
        const CellRange was = lines_.selection();
        lines_.setSelection(pairOf(col, row));
        Module2::Spd_Clear(lines_);
        lines_.setSelection(was);
        updated_ = true;
        return;
    }
    pushUndo();
    if (whole) {
        // The cleared lines are not stored; their detail codes go with the save.
        Module2::Spd_Clear(lines_);
        for (int r = r1; r <= r2; ++r)
            specColour(r);
    } else {
        // A selection that starts on a name takes its code with it, so clearing column 2 also
        // empties column 1. A hidden code would otherwise remain behind an empty name.
        if (isNameCol(c1))
            --c1;
        const CellRange was = lines_.selection();
        lines_.setSelection(CellRange(c1, r1, c2, r2));
        Mod_SelEdit::SelEditBuffer saved;
        saved.SelEdit_Save(lines_, Mod_SelEdit::Timber, r1, r2);
        Module2::Spd_Clear(lines_);
        saved.SelEdit_Restore(lines_, Mod_SelEdit::Timber, 20 + (codeDisplay_ ? 1 : 0), r1, r2, c1, c2);
        lines_.setSelection(was);
        // The block may have held dimensions or counts, so the length total and volume of each row
        // are worked out again.
        for (int r = r1; r <= r2; ++r)
            lineTotals(r);
    }
    updated_ = true;
}

void Data_E9NEW::insertBlankRows()
{
    // Tested here as well as in the menu, because Ctrl+H calls this method directly.
    if (lastGrid_ != 0 || !lines_.isWholeRowsSelected())
        return;
    pushUndo();
    Module2::Spd_InsertSpc(lines_, Module2::RowOpMode::Plain, nullptr);
    updated_ = true;
}

void Data_E9NEW::insertCopiedRows()
{
    const Module2::CopyState& copy = project_.state().gridCopy;
    // Needs a whole-row copy in the copy state and whole rows selected in the lines. The menu
    // checks only the selection, so with no such copy the command does nothing.
    if (lastGrid_ != 0 || !lines_.isWholeRowsSelected() || !copy.SpdCopyRowMode || copy.SpdCopyWholeRows < 1)
        return;
    pushUndo();
    // Taken before the insertion, as the loop at the end needs the first inserted row whatever
    // happens to the selection.
    const int r1 = lines_.selRow1();
    // These three columns are normally locked. They are opened for the insertion and locked again
    // straight after it, before afterPastedRow fills in their values.
    const std::vector<int> unlock = {int(cLengthTotal), int(cVolume), int(cPaintMark)};
    for (int c : unlock)
        lines_.setLocked(CellRange::column(c), false);
    Module2::Spd_InsertCopy(lines_, Module2::RowOpMode::Plain, copy, nullptr);
    for (int c : unlock)
        lines_.setLocked(CellRange::column(c), true);
    for (int r = r1; r < r1 + copy.SpdCopyWholeRows; ++r)
        afterPastedRow(r, true);
    updated_ = true;
}

bool Data_E9NEW::confirmDelete()
{
    // The second button, Cancel, is the default, so pressing Enter by reflex does not delete the
    // rows.
    return platform::msgBox(QStringLiteral("行削除を行います。よろしいですか"), mb::OKCancel | mb::Question | mb::DefaultButton2,
                            QStringLiteral("削除確認")) == mb::OK;
}

void Data_E9NEW::deleteRows()
{
    if (lastGrid_ == 1) {
        if (!header_.isWholeRowsSelected() || !confirmDelete())
            return;
        Module2::Spd_Delete(header_, Module2::RowOpMode::Plain, nullptr);
        updated_ = true;
        return;
    }
    // The question appears only when whole rows are selected. The undo step follows the answer, so
    // a cancelled deletion leaves no empty step behind.
    if (!lines_.isWholeRowsSelected() || !confirmDelete())
        return;
    pushUndo();
    // The deleted lines' detail codes go when the room is saved.
    Module2::Spd_Delete(lines_, Module2::RowOpMode::Plain, nullptr);
    updated_ = true;
}

void Data_E9NEW::setPlaceName()
{
    if (lastGrid_ != 0)
        return;
    pushUndo();
    const QString code = header_.text(hPlaceCode, 1), name = header_.text(hPlace, 1);
    // The last row comes from the selection, or from the active row when the selection gives none.
    // The loop starts at row 1 at the earliest and stops at the end of the grid.
    const int r2 = lines_.isWholeRowsSelected() || lines_.selRow2() > 0 ? lines_.selRow2() : lines_.activeRow();
    for (int r = std::max(1, lines_.selRow1()); r <= r2 && r <= lines_.maxRows(); ++r) {
        lines_.setText(cPlaceCode, r, code);
        lines_.setText(cPlaceName, r, name);
    }
    updated_ = true;
}

void Data_E9NEW::clearDetailCodes()
{
    // The codes are cleared through the project's connection under the room's key, so a room with
    // key 0 is left out.
    if (lastGrid_ != 0 || room_.key1 == 0)
        return;
    // The selection is widened to whole rows before the question, so the user sees which lines are
    // meant. It stays widened if the answer is Cancel.
    if (!lines_.isWholeRowsSelected())
        lines_.setSelection(CellRange::rows(lines_.selRow1(), lines_.selRow2()));
    if (platform::msgBox(QStringLiteral("選択行の細目をｸﾘｱします"), mb::OKCancel | mb::Information | mb::DefaultButton2,
                         QStringLiteral("確認")) != mb::OK)
        return;
    try {
        // No undo step is made here, since a step holds only grid texts and could not bring back
        // what is cleared through the connection. A failure is reported and updated_ stays as it
        // was.
        fittings::store::saimoku::SaimokuClear_Sel(project_.connection(), lines_, 4, room_.key1);
    } catch (const platform::Error& e) {
        platform::msgBox(QString::number(e.number()) + QStringLiteral(" : ") + e.description(), mb::Critical,
                         QStringLiteral("ｴﾗｰﾒｯｾｰｼﾞ"));
        return;
    }
    updated_ = true;
}

// ---------------------------------------------------------------------------
// F7

void Data_E9NEW::seqJump()
{
    // The starting cell is remembered so that the cursor can return to it when the number is found
    // nowhere.
    const int col = lines_.activeCol(), row = lines_.activeRow();
    QString seq;
    if (!FindSeq::AskSeqNo(this, project_.toolWindows(), seq))
        return;
    bool number = false;
    // The number is used for the search over the rooms, while the two look-ups below compare
    // texts. An entry of "007" therefore does not match a cell showing "7", but is passed to
    // jumpToSeqNo as 7.
    const long long n = seq.toLongLong(&number);
    if (!number)
        return;
    // The room's own SEQ first, then its lines, then every room.
    if (header_.text(hSeq, 1).trimmed() == seq) {
        lineView_->moveActiveCell(codeDisplay_ ? cMatCode : cMatName, 1);
        headerView_->moveActiveCell(hClass, 1);
        headerView_->setFocus();
        return;
    }
    for (int r = 1; r <= lines_.lastDataRow(); ++r)
        if (lines_.text(cSeq, r).trimmed() == seq) {
            lineView_->moveActiveCell(codeDisplay_ ? cPlaceCode : cPlaceName, r);
            lineView_->setFocus();
            return;
        }
    if (!jumpToSeqNo(n))
        lineView_->moveActiveCell(col, row);
}

// ---------------------------------------------------------------------------
// Master references

void Data_E9NEW::masterReference()
{
    if (!pickers_)
        return;
    const bool onLines = lastGrid_ == 0;
    const int col = onLines ? lines_.activeCol() : header_.activeCol();
    // The position is recorded before the picker opens, so the grid and cell of the pick are known
    // even if the focus moves away. This happens also for columns that have no picker.
    recordCell(onLines ? kSS : kHeaderGrid, col, onLines ? lines_.activeRow() : 1);
    int kind = 0;
    bool kamoku = false;
    if (onLines) {
        // Both halves of a pair open the same picker. The kind numbers are those of the list in
        // buildMenus: 8 is 材料, 9 is 規格, 11 is 場所. Kinds 3, 8 and 9 also need a pick context, as in
        // openNamePicker.
        switch (col) {
        case 1:
        case 2: kind = 11; break;
        case 3:
        case 4: kind = 8, kamoku = true; break;
        case 5:
        case 6: kind = 9, kamoku = true; break;
        case 7: kind = 3, kamoku = true; break;
        case 8: kind = 5; break;
        case 10:
        case 11: kind = 10; break;
        default: return;
        }
    } else {
        switch (col) {
        case hRoomName:
        case hRoomCode: kind = 7; break;
        case hPlace:
        case hPlaceCode: kind = 11; break;
        case hPortion: kind = 2; break;
        default: return;
        }
    }
    const bool master = project_.state().sanshoKind == 1;
    if (kamoku)
        pickers_->setPickContext(master ? pickers::PickSource::Master : pickers::PickSource::Additions, QString(),
                                 project_.options().kamokuSetCd[9]);
    pickers_->setCaller(this);
    // Units, kind 10, are opened from the master whatever the reference setting says. Context and
    // caller are set before the picker opens.
    pickers_->open(kind, master || kind == 10 ? pickers::kOpenMaster : pickers::kOpenAdditions);
}

void Data_E9NEW::openNamePicker(int kind, bool additions)
{
    // Kinds outside 1 to 11 are ignored, as is the call when no picker is attached.
    if (!pickers_ || kind < 1 || kind > 11)
        return;
    if (kind == 3 || kind == 8 || kind == 9)
        pickers_->setPickContext(additions ? pickers::PickSource::Additions : pickers::PickSource::Master, QString(),
                                 project_.options().kamokuSetCd[9]);
    pickers_->setCaller(this);
    pickers_->open(kind, additions && kind != 10 ? pickers::kOpenAdditions : pickers::kOpenMaster);
}

platform::GridModel* Data_E9NEW::pickGrid(const QString& control)
{
    // Turns a control name back into its grid. The pointer refers to a member of this screen, so
    // the caller must not delete it; a name that fits neither grid gives null.
    if (control == kSS)
        return &lines_;
    if (control == kHeaderGrid)
        return &header_;
    return nullptr;
}

void Data_E9NEW::followUp(pickers::FollowUp what, const QString& control, int col, int row)
{
    // After a pick the header goes through the same steps as when a cell is left, with the row
    // fixed at 1.
    if (control == kHeaderGrid) {
        leaveHeader(col, 1);
        return;
    }
    if (control != kSS || row < 1)
        return;
    // loading_ keeps leaveLine from running on top of these writes. The code is resolved first,
    // and the totals follow only when the picker asks for the full leave-cell treatment.
    loading_ = true;
    codeToName(col, row);
    if (what == pickers::FollowUp::LeaveCell)
        lineTotals(row);
    loading_ = false;
    updated_ = true;
}

// ---------------------------------------------------------------------------
// The menus

void Data_E9NEW::buildMenus()
{
    editMenu_ = new QMenu(QStringLiteral("編集(&E)"), this);
    editMenu_->setObjectName(QStringLiteral("mnuEdit"));
    // The object name matters: the aboutToShow handler finds the entries by it, so a renamed entry
    // would no longer be enabled or disabled.
    const auto item = [&](QMenu* m, const char* name, const QString& text, auto slot) {
        QAction* a = m->addAction(text, this, slot);
        a->setObjectName(QLatin1String(name));
        return a;
    };
    item(editMenu_, "mnu_Cut", QStringLiteral("切り取り(&T)"), [this] { editCut(); });
    item(editMenu_, "mnu_Copy", QStringLiteral("ｺﾋﾟｰ(&C)"), [this] { editCopy(); });
    item(editMenu_, "mnu_Paste", QStringLiteral("貼り付け(&P)"), [this] { editPaste(); });
    item(editMenu_, "mnu_InsertSpc", QStringLiteral("行挿入（空白）(&H)"), [this] { insertBlankRows(); });
    item(editMenu_, "mnu_InsertCopy", QStringLiteral("行挿入（ｺﾋﾟｰ）(&I)"), [this] { insertCopiedRows(); });
    item(editMenu_, "mnu_Clear", QStringLiteral("ｸﾘｱ(&K)"), [this] { editClear(); });
    item(editMenu_, "mnu_Delete", QStringLiteral("行削除(&D)"), [this] { deleteRows(); });
    item(editMenu_, "mnu_Undo", QStringLiteral("元に戻す(&U)"), [this] { undo(); });
    editMenu_->addSeparator();
    item(editMenu_, "mnu_Place", QStringLiteral("場所名称ｾｯﾄ(&B)"), [this] { setPlaceName(); });
    item(editMenu_, "mnu_SaiClear", QStringLiteral("細目ｸﾘｱ(&L)"), [this] { clearDetailCodes(); });
    editMenu_->addSeparator();
    item(editMenu_, "mnu_Sansyo", QStringLiteral("マスタ参照(&A)..."), [this] { masterReference(); });
    // Present only when kikaku_ is set. The handler below allows for its absence, because
    // findChild then gives null and the entry is skipped.
    if (kikaku_)
        item(editMenu_, "mnu_Kikaku", QStringLiteral("規格複数入力(&M)..."), [this] { openKikaku(); });
    editMenu_->addSeparator();
    item(editMenu_, "mnu_Name", QStringLiteral("名称表示(&N)"), [this] { setCodeDisplay(false); });
    item(editMenu_, "mnu_Code", QStringLiteral("ｺｰﾄﾞ表示(&Z)"), [this] { setCodeDisplay(true); });
    connect(editMenu_, &QMenu::aboutToShow, this, [this] {
        // The states are worked out each time the menu opens, from the grid used last, so they
        // follow the selection, undo list and display mode without updates elsewhere.
        const bool rows = lastGrid_ == 0 ? lines_.isWholeRowsSelected() : header_.isWholeRowsSelected();
        const int col = lastGrid_ == 0 ? lines_.activeCol() : header_.activeCol();
        const bool ref = lastGrid_ == 0 ? (col >= 1 && col <= 8) || col == 10 || col == 11
                                        : col == hRoomName || col == hRoomCode || col == hPlace || col == hPlaceCode || col == hPortion;
        const std::pair<const char*, bool> on[] = {{"mnu_InsertSpc", rows && lastGrid_ == 0},
                                                   {"mnu_InsertCopy", rows && lastGrid_ == 0},
                                                   {"mnu_Delete", rows},
                                                   {"mnu_Undo", canUndo()},
                                                   {"mnu_Sansyo", ref && pickers_},
                                                   {"mnu_Kikaku", !codeDisplay_},
                                                   {"mnu_Name", codeDisplay_},
                                                   {"mnu_Code", !codeDisplay_}};
        for (const auto& [name, enabled] : on)
            if (auto* a = editMenu_->findChild<QAction*>(QLatin1String(name)))
                a->setEnabled(enabled);
    });

    // ﾏｽﾀｰ: the name pickers of the master and of the project's additions.
    masterMenu_ = new QMenu(QStringLiteral("ﾏｽﾀｰ(&M)"), this);
    masterMenu_->setObjectName(QStringLiteral("mnuMaster"));
    // Kind 10, the unit, is missing on purpose from this list: it has no additions side, so it
    // gets an entry of its own below the two submenus.
    const std::pair<int, const char16_t*> kinds[] = {{1, u"種目"}, {2, u"部分"}, {3, u"科目"}, {4, u"部位"}, {5, u"集計"},
                                                     {6, u"ﾀｲﾌﾟ"}, {7, u"部屋"}, {8, u"材料"}, {9, u"規格"}, {11, u"場所"}};
    for (bool additions : {false, true}) {
        QMenu* sub = masterMenu_->addMenu(additions ? QStringLiteral("名称追加(&B)") : QStringLiteral("名称ﾏｽﾀｰ(&A)"));
        // The kind is copied into each action's handler, because the loop variable is gone by the
        // time the entry is chosen.
        for (const auto& [kind, text] : kinds)
            sub->addAction(QString::fromUtf16(text), this, [this, kind = kind, additions] { openNamePicker(kind, additions); });
    }
    masterMenu_->addAction(QStringLiteral("単位ﾏｽﾀｰ(&C)"), this, [this] { openNamePicker(10, false); });
    masterMenu_->addAction(QStringLiteral("用途ﾏｽﾀｰ(&D)"))->setEnabled(false);
    masterMenu_->addAction(QStringLiteral("構造ﾏｽﾀｰ(&E)"))->setEnabled(false);
    // The project's finish-list library for reference (nothing is pasted into timber lines).
    masterMenu_->addAction(QStringLiteral("仕上ﾘｽﾄﾌｧｲﾙ(&F)"), this, [this] { openLibraryReference(); })
        ->setObjectName(QStringLiteral("mnu_SiageList"));
}

QWidget* Data_E9NEW::openLibraryReference()
{
    return finishlist::ui::OpenLibraryReference(project_, nullptr, window());
}

} // namespace timber::ui
