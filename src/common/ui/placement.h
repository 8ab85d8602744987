#pragma once
// The stored place of a tool window in TevQzApp.ini: the keys FormHeight,
// FormWidth (where the window keeps its width), FormTop and FormLeft of its
// section, in twips. A key without a value leaves that measure as it is;
// a window closed minimised or maximised stores nothing.
#include <QString>

class QWidget;

namespace func {

void restorePlacement(QWidget& window, const QString& section, bool withWidth);
void savePlacement(const QWidget& window, const QString& section, bool withWidth);

} // namespace func
