/*
 * Keeps the calling screen, the one-time picking context and the window placements, handing
 * placements out as references that callers read and write directly.
 */
#include "masters/pickers/picker_state.h"

namespace pickers {

void PickerState::setCaller(QObject* screen, PickReceiver* receiver)
{
    screen_ = screen;
    receiver_ = screen ? receiver : nullptr;
}

// The QPointer turns null when the screen is destroyed, which keeps the raw receiver pointer from
// being returned after that.
PickReceiver* PickerState::caller() const
{
    return screen_ ? receiver_ : nullptr;
}

PickContext PickerState::takeContext(PickSource s)
{
    PickContext c = context(s);
    context(s) = {};
    return c;
}

Placement& PickerState::masterPlace(int slot)
{
    // Index 0 exists in the array but is not handed out. The scratch entry is blanked on every
    // such call, so it reads as not set.
    if (slot < 1 || slot >= static_cast<int>(masterPlaces_.size())) {
        scratch_ = {};
        return scratch_;
    }
    return masterPlaces_[static_cast<size_t>(slot)];
}

Placement& PickerState::additionPlace(int slot)
{
    if (slot < 1 || slot >= static_cast<int>(additionPlaces_.size())) {
        scratch_ = {};
        return scratch_;
    }
    return additionPlaces_[static_cast<size_t>(slot)];
}

void PickerState::projectOpened()
{
    for (int i = 1; i <= 11; ++i)
        masterPlaces_[static_cast<size_t>(i)] = {};
    for (int i = 1; i <= 9; ++i)
        additionPlaces_[static_cast<size_t>(i)] = {};
}

} // namespace pickers
