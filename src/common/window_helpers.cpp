#include "common/window_helpers.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace kyotu {

void SetMousePos(int x, int y)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    if (x == 0 && y == 0) {
        const QRect g = screen->geometry();
        x = g.x() + static_cast<int>(std::nearbyint(g.width() / 2.0));
        y = g.y() + static_cast<int>(std::nearbyint(g.height() / 2.0));
    }
    QCursor::setPos(screen, x, y);
}

} // namespace kyotu
