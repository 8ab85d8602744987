#pragma once
// The program's own icon (icons/tevqz.svg, built into the program), which
// every window of the program shows in its title bar and the task bar.
// Drawn by Qt's SVG icon engine (Debian package libqt6svg6); without it the
// icon is null and the windows keep the toolkit's default.
#include <QIcon>

namespace wiring {

QIcon programIcon();

} // namespace wiring
