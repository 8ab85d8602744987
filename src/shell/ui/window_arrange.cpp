// The arrangement of the shell's child windows (QMdiArea only tiles in a grid).
#include "shell/ui/mdi_data_main.h"

#include <QMdiArea>
#include <QMdiSubWindow>

// Cascading is left to Qt; otherwise the visible, unminimized windows split the viewport into
// strips, in creation order.
void MDI_data_main::arrangeWindows(Arrange how)
{
    if (how == Arrange::Cascade) {
        mdiArea->cascadeSubWindows();
        return;
    }
    QList<QMdiSubWindow*> shown;
    for (QMdiSubWindow* w : mdiArea->subWindowList(QMdiArea::CreationOrder))
        if (w->isVisible() && !w->isMinimized())
            shown << w;
    if (shown.isEmpty())
        return;
    const QRect area = mdiArea->viewport()->rect();
    const int n = int(shown.size());
    for (int i = 0; i < n; ++i) {
        QMdiSubWindow* w = shown[i];
        // Leaves the maximized state first, so the strip geometry applies to a normal window.
        if (w->isMaximized())
            w->showNormal();
        if (how == Arrange::Horizontal) {
            // Both edges come from the full height, so rounding leaves no gap: height 100 with 3
            // windows gives edges 0, 33, 66, 100.
            const int top = area.height() * i / n, bottom = area.height() * (i + 1) / n;
            w->setGeometry(0, top, area.width(), bottom - top);
        } else {
            const int left = area.width() * i / n, right = area.width() * (i + 1) / n;
            w->setGeometry(left, 0, right - left, area.height());
        }
    }
}
