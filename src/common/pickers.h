#pragma once
// The floating reference windows beside a data-entry screen (name pickers
// of the masters nm_* and of the project's additions nt_*, the unit picker,
// the finish-list views, the error list, the extra-specification window,
// the room list): their names. What acts on the windows themselves is in
// common/ui/pickers.h; the pickers' own state is masters/pickers/picker_state.h.
#include <QString>
#include <QStringList>

class QObject;

namespace func {

// The windows kept beside the screens of one owner (an open project's tool
// windows), found by name.
class WindowSet {
public:
    virtual ~WindowSet() = default;
    // The window of that name still alive, or nullptr.
    virtual QObject* find(const QString& name) const = 0;
};

// The name pickers in the order CtlPickerForms handles them.
const QStringList& PickerFormNames();
// The reference windows of SetPickersTopMost, in order ("Data_S4" among them).
const QStringList& TopMostFormNames();

} // namespace func
