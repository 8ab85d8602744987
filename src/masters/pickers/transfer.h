#pragma once
// The way back from a picker: a picked row written into the cell that the
// calling screen recorded, by the rule table of the screen's ReceiverForm,
// followed by the screen's own follow-ups (name look-up, leave-cell
// handler, row mark, changed flag, undo snapshot).
//
// A pick goes nowhere when there is no calling screen, when that screen
// has been closed, or when it does not take picks now (reference mode,
// edit menu disabled); a pick kind that does not fit the recorded column
// writes nothing. Errors of the receiving screen end the transfer and are
// logged; what was written before stays.
#include "masters/pickers/pick_receiver.h"

#include <QStringList>

namespace pickers {

class PickerState;

// The row-changed marker column of the finish-list grids.
inline constexpr int kRowMarkColumn = 747;

namespace Func_name {

// A plain pick (Sansyou_Set): the picker's row as code cells and name.
void Sansyou_Set(PickerState& state, const Pick& pick);
// A material or specification of a linked picker.
void LinkZairyo_Set(PickerState& state, const LinkedPick& pick);
void LinkKikaku_Set(PickerState& state, const LinkedPick& pick);

// The pick made of a picker row: the code cells joined (blank cells as "0"
// when `blanksAsZero`), the name cell after them.
Pick MakePick(const QStringList& rowCells, int codeCells, int pickKind, PickSource source,
              const QString& pickerName, bool blanksAsZero = false);

} // namespace Func_name

} // namespace pickers
