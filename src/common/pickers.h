#pragma once
// The floating reference windows beside a data-entry screen (name pickers
// of the masters nm_* and of the project's additions nt_*, the unit picker,
// the finish-list views, the error list, the extra-specification window,
// the room list): their names and where each was last left. What acts on
// the windows themselves is in common/ui/pickers.h.
#include <QString>
#include <QStringList>
#include <array>

namespace global {

// Where each picker was last left (slot 0 unused): the reference pickers
// (1..11) and the pickers of additions (1..9). 0 everywhere means "open at
// the default place"; a new project in the editing shell starts that way.
struct PickerPlace {
    int left = 0, top = 0, height = 0, width = 0;
};
inline std::array<PickerPlace, 12> Sansyo{};
inline std::array<PickerPlace, 10> Tsuika{};

// Every remembered picker place back to 0.
inline void ResetPickerPlaces()
{
    Sansyo.fill({});
    Tsuika.fill({});
}

} // namespace global

namespace func {

// The name pickers in the order CtlPickerForms handles them.
const QStringList& PickerFormNames();
// The reference windows of SetPickersTopMost, in order ("Data_S4" among them).
const QStringList& TopMostFormNames();

} // namespace func
