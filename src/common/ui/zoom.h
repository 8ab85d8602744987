#pragma once
// The zoom menu, the room list's window size and the drop-down sizing of
// combo boxes (the grid zoom and column widths: common/zoom.h).
#include "common/zoom.h"

#include <QString>

class QComboBox;
class QWidget;

namespace func {

// Checks the form's action "mnu_ViewZoom_<index>" and unchecks the other
// six ("mnu_ViewZoom_0" .. "mnu_ViewZoom_6").
void Set_ZoomMenu(QWidget* form, int zoomIndex);

// A zoom index chosen on a form: its menu item checked, `zoom` set to its
// factor and the index stored as the one the screens open with (a store
// that fails loses only that). False, and nothing changed, outside 0..6.
bool Choose_Zoom(QWidget* form, int zoomIndex, ZoomFactor& zoom);

// The room list's ("S4") window size: height (default 6780 twips) and width
// (default 9780 for the Wide layout, else 9470). Other screen codes: nothing.
void Load_FormSizeS4(QWidget* form, const QString& screenCode, FormWidth wide);
void Save_FormSizeS4(QWidget* form, const QString& screenCode, bool heightOnly);

// Sets the width in pixels of the combo box's drop-down list; false when
// it cannot be read or already has that width.
bool SetComboDropWidth(QComboBox* combo, int widthPixels);
// Lets the drop-down list show `items` items.
void SetComboDropHeight(QComboBox* combo, int items);

} // namespace func
