/*
 * Works out where the cursor goes on Enter, Shift+Enter, Home and End, which characters a cell
 * takes and what a pick offers. The walking functions only return a target, itemEnter within the
 * item grid and the header functions between controls, and an empty result means no move. Their
 * routes depend on WalkContext, chiefly the mode letter, category, edition and what is hidden.
 * typeCodeDigit and typeUnitKey, in contrast, write to the grid and set flags in EntryState.
 * Forward and backward steps are separate tables, so a change to one usually needs its counterpart
 * changed too.
 */
#include "takeoff/screen/keys.h"

#include "common/code_text.h"
#include "common/sjis_text.h"
#include "platform/db/connection.h"
#include "platform/grid/gridmodel.h"
#include "takeoff/roomcalc/grid_layout.h"
#include "takeoff/screen/entry_state.h"
#include "platform/value_text.h"

namespace takeoff::screen {

namespace col = finishlist::layout::ss;

namespace {

constexpr int kInterior = 0, kExterior = 1, kMisc = 2;

using platform::fieldtext::blank;

CellMove at(int c, int r) { return {c, r, true}; }
// An empty move stands for staying put, so moved has to be tested before col and row are used.
CellMove stay() { return {}; }

// Both ends of the column range are included, and one cell that is not blank is enough.
bool anyText(const platform::GridModel& ss, int row, int from, int to)
{
    for (int c = from; c <= to; ++c)
        if (!blank(ss.text(c, row)))
            return true;
    return false;
}

HeaderMove go(Ctl to, int c = 0, bool leave = false) { return {to, c, leave, false}; }

// Txt_E with a shot outline, else Txt_A.
HeaderMove dimsStart(const WalkContext& c, bool leave = false) { return go(c.shot ? Ctl::TxtE : Ctl::TxtA, 0, leave); }
// SpD12 at its name (N, Z, K) or code (C).
HeaderMove placeCell(const WalkContext& c, bool leave = false) { return go(Ctl::SpD12, c.mode == 'C' ? 2 : 1, leave); }
// SpD11's room name (N, Z, K) or room-name code (C).
HeaderMove roomNameCell(const WalkContext& c, bool leave = false) { return go(Ctl::SpD11, c.mode == 'C' ? 6 : 5, leave); }

// Enter inside SpD11. An interior room in mode 'C', with hiroiKbn other than 2 and siryoHidden
// false, goes from column 5 to 6, then to SpD15, SpD12 columns 1 and 2, and on to the dimension
// boxes. A column without a case gives no move.
HeaderMove spD11Enter(int column, const WalkContext& c)
{
    const bool kind1 = c.hiroiKbn != 2;
    const bool interior = c.category == kInterior;
    switch (column) {
    // Columns 2 and 3 are visited only by an interior room whose hiroiKbn is not 2; other interior
    // rooms jump to 5 and the remaining categories to 4.
    case 1: return go(Ctl::SpD11, interior ? (kind1 ? 2 : 5) : 4, true);
    case 2: return go(Ctl::SpD11, 3, true);
    case 3: return go(Ctl::SpD11, 4, true);
    case 4: return go(Ctl::SpD11, 5, true);
    case 5:
        // Mode 'C' stops at the code in column 6 first; the other modes take the step that column
        // 6 would take.
        if (c.mode == 'C')
            return go(Ctl::SpD11, 6, true);
        if (kind1)
            return interior && !c.siryoHidden ? go(Ctl::SpD15, 1, true) : go(Ctl::SpD11, 7, true);
        return c.siryoHidden ? dimsStart(c, true) : go(Ctl::SpD12, 1, true);
    case 6: {
        HeaderMove m;
        if (kind1)
            m = interior && !c.siryoHidden ? go(Ctl::SpD15, 1) : go(Ctl::SpD11, 7);
        else
            m = c.siryoHidden ? dimsStart(c) : go(Ctl::SpD12, 1);
        // roomName is set whichever way column 6 is left, but leave only if the target is still in
        // SpD11.
        m.roomName = true;
        m.leave = m.to == Ctl::SpD11;
        return m;
    }
    case 7:
        // The category is tested before siryoHidden, so a kMisc room continues to column 8 even
        // when siryoHidden is set.
        if (c.category == kMisc)
            return go(Ctl::SpD11, 8, true);
        if (c.siryoHidden)
            return dimsStart(c, true);
        return c.category == kExterior ? go(Ctl::SpD12, 1, true) : go(Ctl::SpD14, 1, true);
    case 8: return go(Ctl::SpD11, c.mode == 'C' ? 9 : 12, true);
    case 9:
    case 11: return go(Ctl::SpD11, 12, true);
    // A kMisc room still has SpD16 to pass through; the others go straight to the item grid.
    case 12: return go(c.category == kMisc ? Ctl::SpD16 : Ctl::SS, c.category == kMisc ? 1 : 0, true);
    default: return {};
    }
}

// Shift+Enter inside SpD11. It is not a plain reversal of spD11Enter, as several columns can be
// reached from more than one place.
HeaderMove spD11ShiftEnter(int column, const WalkContext& c)
{
    const bool kind1 = c.hiroiKbn != 2;
    const bool interior = c.category == kInterior;
    switch (column) {
    case 1:
        return go(c.category == kExterior && !c.siryoHidden ? Ctl::CmbType : Ctl::SS, 0, true);
    case 2: return go(Ctl::SpD11, 1, true);
    case 3: return go(Ctl::SpD11, 2, true);
    case 4:
        if (!interior)
            return go(Ctl::SpD11, 1, true);
        // An interior room reaches column 4 from SpD14 column 3, so the step back returns there,
        // unless siryoHidden takes SpD14 out of the walk.
        return c.siryoHidden ? go(Ctl::SpD11, 3, true) : go(Ctl::SpD14, 3);
    case 5:
        // Here roomName is set as well, because the step leaves the room name; the two returns
        // further down do not set it.
        if (!interior || c.siryoHidden) {
            HeaderMove m = go(Ctl::SpD11, kind1 ? 4 : 1, true);
            m.roomName = true;
            return m;
        }
        return kind1 ? go(Ctl::SpD11, 4, true) : go(Ctl::SpD14, 1, true);
    case 6: return go(Ctl::SpD11, 5, true);
    case 7: return roomNameCell(c, true);
    case 8: return go(Ctl::SpD11, 7, true);
    case 9: return go(Ctl::SpD11, 8, true);
    // Column 11 is not a stop on the way forward, so 11 and 12 both go back to the cell that leads
    // to 12: column 9 in mode 'C', otherwise 8.
    case 11:
    case 12: return go(Ctl::SpD11, c.mode == 'C' ? 9 : 8, true);
    default: return {};
    }
}

} // namespace

int modeColumn(char mode) { return mode == 'C' ? col::BuiCode : col::BuiName; }

// A kMisc room begins its rows at the finish code whatever the mode. itemEnter uses this column
// when it wraps to the next row.
int firstInputColumn(const WalkContext& c) { return c.category == kMisc ? col::SiageCode : modeColumn(c.mode); }

// Looks at two column ranges only; text in a column outside them, such as the place columns, does
// not count as an entry.
bool composedRowHasEntries(const platform::GridModel& ss, int row)
{
    return anyText(ss, row, col::ZairyoCode, col::KamokuName) || anyText(ss, row, col::Syukei, col::Henkan);
}

CellMove compositeAfterLeave(const platform::GridModel& ss, int row, const WalkContext& c)
{
    // This range starts at BasyoCode, wider than in composedRowHasEntries, so a row that has only
    // its place filled in stays where it is too.
    if (anyText(ss, row, col::BasyoCode, col::KamokuName) || anyText(ss, row, col::Syukei, col::Henkan))
        return stay();
    return at(c.mode == 'C' ? col::BasyoCode : col::BasyoName, row);
}

// Enter, or Shift+Enter with shift set, within the item grid. Mode 'C' walks the code columns: for
// an interior row with entries 1, 3, 4, 5, 7, 9, 11, 15, 16, 18, 19, 21, 23, 24, 25, 27, then the
// next row. Mode 'N' takes the name columns instead, such as 6, 8 and 10. 'Z' and 'K' end a row
// early and repeat a short stretch of columns row by row.
CellMove itemEnter(const platform::GridModel& ss, int c, int row, bool shift, const WalkContext& w)
{
    const char m = w.mode;
    const bool misc = w.category == kMisc, ext = w.category == kExterior;
    const int maxRow = ss.maxRows();
    // In the last row there is no next one and in row 1 no previous one, so both helpers then stay
    // put.
    auto next = [&](int column) { return row < maxRow ? at(column, row + 1) : stay(); };
    auto prev = [&](int column) { return row > 1 ? at(column, row - 1) : stay(); };
    // The moved test comes first because an empty move has no cell whose lock could be asked for.
    auto locked = [&](const CellMove& mv) { return mv.moved && ss.isLocked(mv.col, mv.row); };
    const bool e7 = w.edition == 7;

    if (!shift) {
        switch (c) {
        case 1:
        case 2: return at(3, row);
        case 3: return at(4, row);
        case 4:
            // A row without entries does not go on from here; for one whose place is blank too,
            // compositeAfterLeave gives the move to the place cell.
            return composedRowHasEntries(ss, row) ? at(m == 'C' ? 5 : 6, row) : stay();
        case 5: return at(7, row);
        case 6: return at(8, row);
        case 7: return at(9, row);
        case 8: return at(10, row);
        case 9: return at(11, row);
        // Column 10 is not on the route of mode 'C', which goes from 9 to 11, so it has no onward
        // step.
        case 10: return m == 'C' ? stay() : m == 'K' ? at(11, row) : at(17, row);
        case 11:
            if (m == 'N')
                return at(misc ? 18 : 17, row);
            // Mode 'K' runs down column 11, one row per Enter, instead of crossing the row.
            return m == 'C' ? at(15, row) : m == 'Z' ? at(17, row) : next(11);
        case 15: return at(16, row);
        case 16: return at(18, row);
        case 17: return at(m == 'N' ? 18 : 20, row);
        case 18: return m == 'N' ? at(20, row) : m == 'C' ? at(19, row) : m == 'Z' ? stay() : next(11);
        case 19:
        case 20:
            if (m == 'C' || m == 'K')
                return at(21, row);
            return at(ext ? 22 : 23, row);
        case 21:
            if (m == 'N')
                return at(misc ? 24 : 23, row);
            if (m == 'C')
                return at(ext ? 22 : 23, row);
            return m == 'Z' ? at(23, row) : at(ext ? 22 : 24, row);
        case 22: {
            if (m == 'K')
                return at(24, row);
            // With the memo hidden in edition 7, column 23 is skipped. If 24 is locked as well,
            // nothing is left in this row and the walk wraps to the next.
            if (e7 && w.memoHidden) {
                const CellMove mv = at(24, row);
                return locked(mv) ? next(firstInputColumn(w)) : mv;
            }
            return at(23, row);
        }
        case 23: {
            const CellMove mv = at(24, row);
            // The same wrap from column 23, except that mode 'Z' goes on in column 23 of the next
            // row, where its stretch begins.
            if (e7 && locked(mv))
                return next(m == 'Z' ? 23 : firstInputColumn(w));
            return mv;
        }
        case 24:
            if (m == 'Z')
                return next(23);
            // A kMisc row ends at column 24 in modes 'N', 'C' and 'K', and the next one starts at
            // column 3.
            if (misc)
                return next(3);
            return m == 'N' ? at(26, row) : m == 'C' ? at(25, row) : next(2);
        case 25:
        case 26: return at(27, row);
        case 27: return next(firstInputColumn(w));
        default: return stay();
        }
    }

    switch (c) {
    case 1:
    case 2: {
        // Steps back to the last column of the row above, 24 in mode 'K' and otherwise 27. If that
        // cell is locked in edition 7, the target falls back to 23, or to 22 when the memo is
        // hidden. In row 1 the move is empty and the lock test is false.
        CellMove mv = prev(m == 'K' ? 24 : 27);
        if (e7 && locked(mv))
            mv.col = w.memoHidden ? 22 : 23;
        return mv;
    }
    case 3:
        // Column 3 is the first stop of a kMisc row, so going back leads to column 24 of the row
        // above.
        if (misc)
            return prev(24);
        return at(m == 'C' ? 1 : 2, row);
    case 4: return at(3, row);
    case 5:
    case 6: return at(4, row);
    // From here to column 10 the step back is two columns, so codes lead to codes and names to
    // names.
    case 7: return at(5, row);
    case 8: return at(6, row);
    case 9: return at(7, row);
    case 10: return at(8, row);
    case 11: return m == 'C' ? at(9, row) : m == 'K' ? prev(11) : at(10, row);
    case 15: return at(11, row);
    case 16: return at(15, row);
    case 17: return m == 'C' ? stay() : at(m == 'K' ? 11 : 10, row);
    case 18: return at(m == 'N' ? 17 : 16, row);
    case 19: return at(18, row);
    case 20: return m == 'N' ? at(18, row) : m == 'C' ? stay() : at(17, row);
    case 21: return m == 'N' ? at(ext ? 22 : 20, row) : m == 'C' ? at(19, row) : at(20, row);
    case 22: return at(m == 'C' || m == 'K' ? 21 : 20, row);
    case 23:
        if (m == 'Z') {
            // Mode 'Z' normally comes to column 23 from the row above. Row 1 has none, so it goes
            // back within the row; this return also keeps row - 1 valid in the lock test below.
            if (row == 1)
                return at(e7 ? 22 : (ext ? 22 : 20), row);
            if (e7)
                return prev(ss.isLocked(24, row - 1) ? 23 : 24);
            // Outside edition 7 the lock of column 24 is not looked at.
            return prev(24);
        }
        return at(ext ? 22 : (m == 'N' ? 20 : 21), row);
    case 24: return m == 'K' ? at(ext ? 22 : 21, row) : at(23, row);
    case 25:
    case 26: return at(24, row);
    case 27:
        if (misc)
            return at(24, row);
        if (m == 'K')
            return stay();
        return at(m == 'C' ? 25 : 26, row);
    default: return stay();
    }
}

HeaderMove headerStart(const WalkContext& c)
{
    // Column 1 for every case except an interior room with siryoHidden false, which starts at the
    // room name in column 5.
    return go(Ctl::SpD11, c.category != kInterior || c.siryoHidden ? 1 : 5);
}

// Enter or Shift+Enter between the header controls; SpD11 has its own two tables. The usual way
// forward after the dimension boxes A to F is S, L, M, N, SpD16 columns 1 and 2, SpD13 column 3,
// then the item grid.
HeaderMove headerEnter(Ctl from, int column, bool shift, const WalkContext& c)
{
    const bool kind1 = c.hiroiKbn != 2;
    const bool interior = c.category == kInterior;
    switch (from) {
    case Ctl::SpD11: return shift ? spD11ShiftEnter(column, c) : spD11Enter(column, c);
    case Ctl::SpD14:
        if (column == 1)
            return shift ? go(Ctl::SS, 0, true) : (kind1 ? go(Ctl::SpD14, 2) : go(Ctl::SpD11, 5, true));
        if (column == 2)
            return shift ? go(Ctl::SpD14, 1) : go(Ctl::SpD14, 3);
        if (column == 3)
            return shift ? go(Ctl::SpD14, 2) : go(Ctl::SpD11, 4, true);
        return {};
    case Ctl::SpD15: return shift ? roomNameCell(c, true) : go(Ctl::SpD12, 1, true);
    case Ctl::SpD12:
        if (column == 1) {
            if (!shift)
                return c.mode == 'C' ? go(Ctl::SpD12, 2) : dimsStart(c);
            // SpD15 lies on the route only for an interior room with siryoHidden false; the others
            // came from SpD11 column 7.
            if (!interior || c.siryoHidden)
                return go(Ctl::SpD11, 7, true);
            return kind1 ? go(Ctl::SpD15, 1, true) : roomNameCell(c, true);
        }
        if (column == 2)
            return shift ? go(Ctl::SpD12, 1) : dimsStart(c, true);
        return {};
    case Ctl::SpD13:
        if (column == 1) {
            if (!shift)
                return go(Ctl::SpD13, 2);
            if (!interior || c.siryoHidden)
                return placeCell(c, true);
            return go(Ctl::SpD15, 1, true);
        }
        if (column == 2)
            return go(Ctl::SpD13, shift ? 1 : 3);
        // Going forward, column 3 is entered from SpD16 column 2, so the step back returns there
        // and not to column 2 of this grid.
        if (column == 3)
            return shift ? go(Ctl::SpD16, 2) : go(Ctl::SS, 0, true);
        return {};
    case Ctl::SpD16:
        if (column == 1) {
            if (!shift)
                return go(Ctl::SpD16, 2);
            // A kMisc room arrives from SpD11 column 12, the others from box N; Enter in column 2
            // divides them in the same way.
            return c.category == kMisc ? go(Ctl::SpD11, 12) : go(Ctl::AreaN);
        }
        if (column == 2) {
            if (shift)
                return go(Ctl::SpD16, 1);
            return c.category == kMisc ? go(Ctl::SS) : go(Ctl::SpD13, 3);
        }
        return {};
    case Ctl::TxtA:
        if (!shift)
            return go(Ctl::TxtB);
        if (!c.siryoHidden)
            return placeCell(c);
        return kind1 ? go(Ctl::SpD11, 7) : roomNameCell(c);
    case Ctl::TxtB:
        if (shift)
            return go(Ctl::TxtA);
        // In edition 9 only a kExterior room visits C and D. The step back from E has to make the
        // same choice.
        return go(c.edition == 9 && c.category != kExterior ? Ctl::TxtE : Ctl::TxtC);
    case Ctl::TxtC: return go(shift ? Ctl::TxtB : Ctl::TxtD);
    case Ctl::TxtD: return go(shift ? Ctl::TxtC : Ctl::TxtE);
    case Ctl::TxtE:
        if (!shift)
            return go(Ctl::TxtF);
        if (c.edition == 9)
            return go(c.category == kExterior ? Ctl::TxtD : Ctl::TxtB);
        // Outside edition 9 a room with a shot outline enters the boxes at E, as in dimsStart, so
        // going back from E leaves them instead of stepping to D.
        if (!c.shot)
            return go(Ctl::TxtD);
        return c.siryoHidden ? go(Ctl::SpD11, 7) : placeCell(c);
    case Ctl::TxtF: return go(shift ? Ctl::TxtE : Ctl::AreaS);
    case Ctl::AreaS: return go(shift ? Ctl::TxtF : Ctl::AreaL);
    case Ctl::AreaL: return go(shift ? Ctl::AreaS : Ctl::AreaM);
    case Ctl::AreaM: return go(shift ? Ctl::AreaL : Ctl::AreaN);
    case Ctl::AreaN:
        if (shift)
            return go(Ctl::AreaM);
        // SpD16 and SpD13 are passed over when siryoHidden or memoryShown is set, just as
        // headerEnd then stops at box F.
        return c.siryoHidden || c.memoryShown ? go(Ctl::SS) : go(Ctl::SpD16, 1);
    case Ctl::CmbType: return shift ? go(Ctl::SS) : go(Ctl::SpD11, 1);
    default: return {};
    }
}

// The first header cell: SpD14 for an interior room, SpD11 for the rest. siryoHidden is not
// consulted, unlike in headerStart.
HeaderMove headerHome(Ctl from, const WalkContext& c)
{
    if (from == Ctl::None || from == Ctl::SS || from == Ctl::CmbType)
        return {};
    return c.category == kInterior ? go(Ctl::SpD14, 1) : go(Ctl::SpD11, 1);
}

HeaderMove headerEnd(Ctl from, const WalkContext& c)
{
    switch (from) {
    case Ctl::None:
    case Ctl::SS:
    case Ctl::CmbType:
    case Ctl::SpD13:
    // The area boxes and SpD13 give no move on End, although Home does work from them.
    case Ctl::AreaS:
    case Ctl::AreaL:
    case Ctl::AreaM:
    case Ctl::AreaN: return {};
    default: break;
    }
    // Tested first, so a kMisc room ends in SpD16 even when siryoHidden or memoryShown is set.
    if (c.category == kMisc)
        return go(Ctl::SpD16, 2);
    if (c.siryoHidden || c.memoryShown)
        return go(Ctl::TxtF);
    return go(Ctl::SpD13, 3);
}

// Judges one typed character for column c. The result starts as accepted and unchanged; the cases
// turn it into Refuse or Discard, replace the character, or raise a flag for further work.
ItemKey itemKeyFilter(int c, QChar ch)
{
    ItemKey k;
    k.ch = ch;
    const ushort u = ch.unicode();
    const bool digit = u >= '0' && u <= '9';
    const bool upper = u >= 'A' && u <= 'Z', lower = u >= 'a' && u <= 'z';
    // Ctrl+G arrives as character 7 and Ctrl+H as 8. Backspace is 8 too, so it also counts among
    // the control characters, next to tab, line feed and carriage return.
    const bool ctrlG = u == 7, ctrlH = u == 8;
    const bool control = u == 8 || u == 9 || u == 10 || u == 13;
    auto refuse = [&] {
        k.kind = ItemKey::Refuse;
        return k;
    };
    // Set ahead of the switch, so the flag goes along with whatever kind the column decides on.
    if (ctrlH && c != col::Gyokei && c != col::Kei && c != col::Seq)
        k.insertRows = true;
    switch (c) {
    case col::BuiCode:
    case col::BasyoCode:
    case col::ZairyoCode:
    case col::KikakuCode:
    case col::Kamoku:
    case col::Saimoku:
    case col::Syukei:
    case col::SyukeiBuiCode:
    case col::MinusBuiCode:
        if (digit) {
            k.buiKey = true;
            return k;
        }
        return control ? k : refuse();
    case col::BuiName:
    case col::SyukeiBuiName:
    case col::MinusBuiName:
        if (control)
            return k;
        k.kind = ItemKey::Discard; // digits build the pair's code; nothing else is typed
        return k;
    case col::SiageCode:
    case col::MinusSiage:
        // Character 7 is not in the control set and would be refused below, so it is accepted here
        // with recalc raised.
        if (ctrlG) {
            k.recalc = true;
            return k;
        }
        // Only the character handed back changes; the test below still looks at the original,
        // which is why lower is listed there.
        if (lower)
            k.ch = ch.toUpper();
        return digit || upper || lower || control ? k : refuse();
    case col::Gousei:
    case col::Ketugou:
        if (ctrlG) {
            k.recalc = true;
            return k;
        }
        return u == '1' || control ? k : refuse();
    case col::Siryo: return u == ' ' || u == '1' || control ? k : refuse();
    case col::TaniCode:
        if (lower)
            k.ch = ch.toUpper();
        return digit || upper || lower || control ? k : refuse();
    case col::Tani:
        if (control)
            return k;
        k.kind = ItemKey::Discard; // a digit or letter chooses the unit
        return k;
    case col::Henkan: return digit || u == '-' || u == '.' || control ? k : refuse();
    // Zero is refused here, unlike in the code columns.
    case col::JidoEnzan: return (u >= '1' && u <= '9') || control ? k : refuse();
    case col::Zogensiki:
        // Printable ASCII and the half-width katakana block; full-width characters are refused.
        return (u >= 32 && u <= 126) || (u >= 0xFF61 && u <= 0xFF9F) || control ? k : refuse();
    case col::Gyokei:
    case col::Kei:
    case col::Seq: return u == 13 ? k : refuse();
    default: return k;
    }
}

bool typeCodeDigit(platform::GridModel& ss, int c, int row, QChar digit, EntryState& st)
{
    // isDigit also accepts digits of other scripts, such as full-width ones, so the second test
    // limits this to ASCII.
    if (!digit.isDigit() || digit.unicode() > 127)
        return false;
    int codeCol = 0;
    if (c == col::BuiName)
        codeCol = col::BuiCode;
    else if (c == col::SyukeiBuiName)
        codeCol = col::SyukeiBuiCode;
    else if (c == col::MinusBuiName)
        codeCol = col::MinusBuiCode;
    else
        return false;
    // The first digit replaces the old code and later ones are appended while F_BuiPress stays
    // set: over "12", typing 3 gives "3" and then 4 gives "34".
    const QString code = st.F_BuiPress ? ss.text(codeCol, row).trimmed() + digit : QString(digit);
    ss.setText(codeCol, row, code);
    st.F_UndoPend = true;
    st.F_BuiPress = true;
    // Raised for the BuiName column only; the other two name columns set just the two flags above.
    if (c == col::BuiName)
        st.F_BuiKey = true;
    return true;
}

// A key selects a list position: 0 to 9 give 1 to 10 and A to Z give 11 to 36, so '3' picks entry
// 4 and 'b' entry 12. Entry 0 cannot be reached by a key.
bool typeUnitKey(platform::GridModel& ss, int row, QChar ch, EntryState& st)
{
    const ushort u = ch.toUpper().unicode();
    int n = 0;
    if (u >= '0' && u <= '9')
        n = u - '0' + 1;
    else if (u >= 'A' && u <= 'Z')
        n = u - 'A' + 11;
    else
        return false;
    ss.setText(col::TaniCode, row, QString(QChar(u)));
    const platform::CellType& t = ss.cellType(col::Tani, row);
    const int entries = int(t.items.size());
    // A key past the end of the list still has its code written and returns true, but the combo
    // and F_UndoPend stay as they were.
    if (n < entries) {
        ss.setComboIndex(col::Tani, row, n);
        st.F_UndoPend = true;
    }
    return true;
}

// Tells whether a header cell takes the character. Columns without a rule take everything; those
// with one make no exception for control characters, unlike itemKeyFilter.
bool headerKeyAccepted(Ctl grid, int c, QChar ch, QChar* upperOut)
{
    const ushort u = ch.unicode();
    const bool digit = u >= '0' && u <= '9';
    QChar up = ch;
    if (u >= 'a' && u <= 'z')
        up = ch.toUpper();
    // Filled in before the decision, so it is set for a refused key too; the pointer may be null.
    if (upperOut)
        *upperOut = up;
    const ushort U = up.unicode();
    // Floor characters: digits, space, B and P in either case. G and Z are added only for SpD13
    // column 1.
    auto floorKey = [&](bool more) {
        return digit || u == ' ' || U == 'B' || U == 'P' || (more && (U == 'G' || U == 'Z'));
    };
    switch (grid) {
    case Ctl::SpD11:
        if (c == 2 || c == 3)
            return floorKey(false);
        if (c == 4 || c == 6)
            return digit;
        if (c == 7)
            return digit || u == '-';
        return true;
    case Ctl::SpD12: return c == 2 ? digit : true;
    case Ctl::SpD13:
        if (c == 1)
            return floorKey(true);
        return c == 2 || c == 3 ? digit : true;
    case Ctl::SpD14: return c == 2 || c == 3 ? floorKey(false) : true;
    case Ctl::SpD15: return digit;
    default: return true;
    }
}

PickTarget pickTarget(const QString& control, int c, int sanshoKind)
{
    // Most picks allow additions unless sanshoKind is 1; the cases that pass true or false ignore
    // the setting.
    const bool bySetting = sanshoKind != 1;
    PickTarget t;
    // Returns a copy of t, so the kamoku fields must be filled in before this is called.
    auto kind = [&](int k, bool additions) {
        t.kind = k;
        t.additions = additions;
        return t;
    };
    if (control == u"SpD11") {
        if (c == 5 || c == 6)
            return kind(7, bySetting);
        if (c == 8 || c == 9)
            return kind(11, true);
        if (c == 12)
            return kind(2, true);
        return t;
    }
    if (control == u"SpD12")
        return c == 1 || c == 2 ? kind(11, bySetting) : t;
    if (control == u"SpD13")
        return c == 3 ? kind(2, bySetting) : t;
    if (control != u"SS")
        return t;
    switch (c) {
    case 1: case 2: case 19: case 20: case 25: case 26: return kind(4, bySetting);
    case 5: case 6: return kind(11, bySetting);
    case 7:
    case 8:
        // The picked pair's own code column comes first and the other second, the order in which
        // pickKamoku tries colA and colB.
        t.useKamoku = true, t.kamokuA = 7, t.kamokuB = 9;
        return kind(8, bySetting);
    case 9:
    case 10:
        t.useKamoku = true, t.kamokuA = 9, t.kamokuB = 7;
        return kind(9, bySetting);
    case 11:
        t.useKamoku = true, t.kamokuA = 7, t.kamokuB = 9;
        return kind(3, true);
    case 15: return kind(5, bySetting);
    case 16: case 17: return kind(10, false);
    case 22: t.autoFormulas = true; return t;
    case 24: t.fittings = true; return t;
    default: return t;
    }
}

// The same columns for which pickTarget has a case under SS; the two lists must be changed
// together.
bool itemPickColumn(int c)
{
    return c == 1 || c == 2 || (c >= 5 && c <= 11) || (c >= 15 && c <= 17) || c == 19 || c == 20 || c == 22
           || (c >= 24 && c <= 26);
}

QString pickKamoku(const platform::GridModel& ss, int row, int colA, int colB, const QString& last)
{
    const QString k = ss.text(col::Kamoku, row).trimmed();
    // Filled with zeros to three digits, so "12" gives "012"; a longer text is not cut.
    if (!k.isEmpty())
        return k.rightJustified(3, u' ').replace(u' ', u'0');
    // With an empty Kamoku cell the code columns are tried in order. Each code is right-aligned to
    // six, "12345" becoming " 12345", before its head is taken; a blank head passes on to the next
    // column, and last is the final resort.
    for (int c : {colA, colB}) {
        const QString six = ss.text(c, row).trimmed().rightJustified(6, u' ');
        const QString head = kyotu::SjisMidB(six, 1, 3);
        if (!blank(head))
            return kyotu::LSpaceToZero(head).toDisplayText();
    }
    return last;
}

// Position 1 falls through and so gets everything position 2 allows, plus masterRef. The row
// commands depend on wholeRows there, but not at position 4; any other position sets nothing.
EditMenuState editLock(int position, bool wholeRows)
{
    EditMenuState s;
    switch (position) {
    case 1: s.masterRef = true; [[fallthrough]];
    case 2:
        s.finishAdd = s.addRows = true;
        s.insertBlank = s.insertCopy = s.deleteRows = wholeRows;
        break;
    case 4: s.insertBlank = s.deleteRows = true; break;
    default: break;
    }
    return s;
}

} // namespace takeoff::screen
