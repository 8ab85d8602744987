#include "platform/ui/window_keeper.h"

#include "platform/grid/gridmodel.h"
#include "platform/ui/gridview.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <vector>

namespace platform::ui {

namespace {

// Windows the keeper leaves alone: menus, drop-down lists, tool tips and
// the like, which place themselves.
bool transient(const QWidget* w)
{
    switch (w->windowType()) {
    case Qt::Popup:
    case Qt::ToolTip:
    case Qt::Desktop:
    case Qt::SplashScreen:
    case Qt::SubWindow:
        return true;
    default:
        return qobject_cast<const QMenu*>(w) != nullptr;
    }
}

bool dialogLike(const QWidget* w)
{
    return w->isModal() || w->windowType() == Qt::Dialog || w->windowType() == Qt::Tool || w->windowType() == Qt::Sheet
           || qobject_cast<const QDialog*>(w) != nullptr;
}

bool onTop(const QWidget* w)
{
    if (w->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
        return true;
    const QWindow* h = w->windowHandle();
    return h && h->flags().testFlag(Qt::WindowStaysOnTopHint);
}

// The program's top-level windows in the order they were last shown.
std::vector<QPointer<QWidget>>& shownOrder()
{
    static std::vector<QPointer<QWidget>> order;
    return order;
}

// Counts every window shown, so that a step queued earlier can tell.
unsigned& shownCount()
{
    static unsigned n = 0;
    return n;
}

void noteShown(QWidget* w)
{
    ++shownCount();
    auto& order = shownOrder();
    order.erase(std::remove_if(order.begin(), order.end(), [w](const QPointer<QWidget>& p) { return !p || p == w; }),
                order.end());
    order.emplace_back(w);
}

QWidget* widgetOf(const QWindow* window)
{
    if (!window)
        return nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->windowHandle() == window)
            return w;
    return nullptr;
}

// The frame around the client area; estimated while the window manager has
// not framed the window yet (a title bar and a thin border).
QMargins frameOf(const QWidget* w)
{
    const QRect frame = w->frameGeometry(), inner = w->geometry();
    const QMargins m(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                     frame.bottom() - inner.bottom());
    if (!m.isNull() || w->windowFlags().testFlag(Qt::FramelessWindowHint)
        || QGuiApplication::platformName() != QLatin1String("xcb"))
        return m;
    const int border = 4;
    const int title = std::max(w->style()->pixelMetric(QStyle::PM_TitleBarHeight), 24);
    return QMargins(border, title + border, border, border);
}

// A dialog narrower than its title, which the window manager would cut:
// widened to hold it with the title bar's icon and buttons, where its
// maximum width allows.
void fitTitle(QWidget* w)
{
    const QString title = w->windowTitle();
    if (title.isEmpty())
        return;
    QFont f = w->font();
    f.setBold(true);
    const int bar = std::max(w->style()->pixelMetric(QStyle::PM_TitleBarHeight), 24);
    const int need = QFontMetrics(f).horizontalAdvance(title) + 5 * bar;
    if (w->width() < need && w->maximumWidth() >= need)
        w->resize(need, w->height());
}

class Keeper : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::Show && e->type() != QEvent::Hide)
            return false;
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || !w->isWindow() || transient(w))
            return false;
        if (e->type() == QEvent::Show)
            shown(w);
        else
            hidden(w);
        return false;
    }

private:
    void shown(QWidget* w)
    {
        noteShown(w);
        if (dialogLike(w)) {
            QWindow* h = w->windowHandle();
            if (h && !h->transientParent() && !w->parentWidget()) {
                QWidget* owner = nullptr;
                for (auto it = shownOrder().rbegin(); it != shownOrder().rend() && !owner; ++it)
                    if (*it && *it != w && (*it)->isVisible() && !transient(*it))
                        owner = *it;
                if (QWidget* active = QApplication::activeWindow(); active && active != w)
                    owner = active;
                if (owner && owner->windowHandle())
                    h->setTransientParent(owner->windowHandle());
            }
            if (h && !onTop(w) && anyWindowOnTop(w))
                h->setFlag(Qt::WindowStaysOnTopHint, true);
        }
        if (dialogLike(w))
            fitTitle(w);
        fitInScreen(w);
        // Again once the window manager has framed and placed it (its title
        // bar known); on a busy machine that can take longer than a moment.
        for (int ms : {100, 600})
            QTimer::singleShot(ms, w, [w] {
                if (w->isVisible() && !w->isMinimized() && !w->isMaximized())
                    fitInScreen(w);
            });
    }

    // A dialog gone: the window it belonged to comes to the front again, so
    // that no other window of the program is left above it.
    void hidden(QWidget* w)
    {
        if (!dialogLike(w) || !w->windowHandle())
            return;
        QPointer<QWidget> owner = widgetOf(w->windowHandle()->transientParent());
        if (!owner)
            owner = w->parentWidget() ? w->parentWidget()->window() : nullptr;
        if (!owner || owner == w)
            return;
        // Only when nothing else was opened meanwhile (a window opened after
        // the box stays in front).
        const unsigned count = shownCount();
        QMetaObject::invokeMethod(
            qApp,
            [owner, count] {
                // Raised only: where the focus goes stays the window manager's.
                if (count == shownCount() && owner && owner->isVisible() && !owner->isMinimized() && owner->isEnabled())
                    owner->raise();
            },
            Qt::QueuedConnection);
    }
};

} // namespace

namespace {

QPointer<QWidget>& scopeOwner()
{
    static QPointer<QWidget> owner;
    return owner;
}

} // namespace

OwnerScope::OwnerScope(QWidget* owner) : previous_(scopeOwner())
{
    scopeOwner() = owner ? owner->window() : nullptr;
}

OwnerScope::~OwnerScope() { scopeOwner() = previous_; }

QWidget* ownerWindow()
{
    if (QWidget* m = QApplication::activeModalWidget())
        return m;
    if (QWidget* o = scopeOwner(); o && o->isVisible() && !o->isMinimized())
        return o;
    if (QWidget* a = QApplication::activeWindow(); a && !transient(a))
        return a;
    QWidget* last = nullptr;
    for (auto it = shownOrder().rbegin(); it != shownOrder().rend(); ++it) {
        QWidget* w = *it;
        if (!w || !w->isVisible() || transient(w))
            continue;
        if (onTop(w))
            return w;
        if (!last)
            last = w;
    }
    if (last)
        return last;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && !transient(w))
            return w;
    return nullptr;
}

bool anyWindowOnTop(const QWidget* except)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != except && w->isVisible() && !transient(w) && onTop(w))
            return true;
    return false;
}

QRect focusedGridCell()
{
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget()) {
        auto* grid = qobject_cast<GridView*>(w);
        if (!grid || !grid->gridModel())
            continue;
        const GridModel& m = *grid->gridModel();
        const QRect r = grid->cellRect(m.activeCol(), m.activeRow());
        if (r.isEmpty())
            return {};
        return QRect(grid->viewport()->mapToGlobal(r.topLeft()), r.size());
    }
    return {};
}

namespace {

// The available area of the screen an anchor stands on, and the title bar
// and borders the window manager adds to a window.
struct AnchorArea {
    QRect area;
    int border = 4, title = 0;
    explicit AnchorArea(const QRect& anchor)
    {
        QScreen* screen = QGuiApplication::screenAt(anchor.center());
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
        title = std::max(QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight), 24) + border;
    }
};

} // namespace

QRect clearOfAnchor(const QRect& anchor, const QSize& size, const QSize& minimum)
{
    const AnchorArea a(anchor);
    const QRect& area = a.area;
    const int w = std::min(size.width(), area.width() - 2 * a.border);
    const int h = std::min(size.height(), area.height() - a.title - a.border);
    const int fw = w + 2 * a.border, fh = h + a.title + a.border;
    constexpr int gap = 8;
    const auto clampX = [&](int x, int width) { return std::max(area.left(), std::min(x, area.right() + 1 - width)); };
    const auto clampY = [&](int y, int height) { return std::max(area.top(), std::min(y, area.bottom() + 1 - height)); };
    const auto client = [&](const QRect& frame) {
        return QRect(frame.left() + a.border, frame.top() + a.title, frame.width() - 2 * a.border,
                     frame.height() - a.title - a.border);
    };
    // Frame top-left corners: below, above, right of and left of the anchor.
    const QPoint tries[] = {{clampX(anchor.left(), fw), anchor.bottom() + 1 + gap},
                            {clampX(anchor.left(), fw), anchor.top() - gap - fh},
                            {anchor.right() + 1 + gap, clampY(anchor.top(), fh)},
                            {anchor.left() - gap - fw, clampY(anchor.top(), fh)}};
    for (const QPoint& p : tries)
        if (area.contains(QRect(p, QSize(fw, fh))))
            return client(QRect(p, QSize(fw, fh)));
    // No room for the whole window: below or above it as high as the room
    // there allows, else beside it as wide, down to the window's minimum.
    const int below = area.bottom() - (anchor.bottom() + gap), above = anchor.top() - gap - area.top();
    const int right = area.right() - (anchor.right() + gap), left = anchor.left() - gap - area.left();
    const int minH = minimum.height() + a.title + a.border, minW = minimum.width() + 2 * a.border;
    if (std::max(below, above) >= minH && minimum.height() > 0) {
        const int room = std::min(fh, std::max(below, above));
        const int y = below >= above ? anchor.bottom() + 1 + gap : anchor.top() - gap - room;
        return client(QRect(clampX(anchor.left(), fw), y, fw, room));
    }
    if (std::max(right, left) >= minW && minimum.width() > 0) {
        const int room = std::min(fw, std::max(right, left));
        const int x = right >= left ? anchor.right() + 1 + gap : anchor.left() - gap - room;
        return client(QRect(x, clampY(anchor.top(), fh), room, fh));
    }
    // Else the place, moved inside, that covers the least of the anchor.
    QRect best;
    long long bestCover = -1;
    for (const QPoint& p : tries) {
        const QRect inside(QPoint(clampX(p.x(), fw), clampY(p.y(), fh)), QSize(fw, fh));
        const QRect cover = inside.intersected(anchor);
        const long long covered = cover.isEmpty() ? 0 : (long long)cover.width() * cover.height();
        if (bestCover < 0 || covered < bestCover) {
            bestCover = covered;
            best = inside;
        }
    }
    return client(best);
}

QRect clientInScreen(const QRect& client)
{
    const AnchorArea a(client);
    const QRect& area = a.area;
    const int w = std::min(client.width(), area.width() - 2 * a.border);
    const int h = std::min(client.height(), area.height() - a.title - a.border);
    const int left = std::max(area.left() + a.border, std::min(client.left(), area.right() + 1 - a.border - w));
    const int top = std::max(area.top() + a.title, std::min(client.top(), area.bottom() + 1 - a.border - h));
    return QRect(left, top, w, h);
}

QRect besideAnchor(const QRect& anchor, const QSize& size)
{
    const AnchorArea a(anchor);
    const QRect& area = a.area;
    const int border = a.border, title = a.title;
    const int w = std::min(size.width(), area.width() - 2 * border);
    const int h = std::min(size.height(), area.height() - title - border);
    constexpr int gap = 8;
    int left = anchor.right() + 1 + gap + border;
    if (left + w + border > area.right() + 1)
        left = anchor.left() - gap - border - w;
    if (left - border < area.left())
        left = area.right() + 1 - border - w;
    int top = anchor.top();
    top = std::min(top, area.bottom() + 1 - border - h);
    top = std::max(top, area.top() + title);
    return QRect(left, top, w, h);
}

void fitInScreen(QWidget* w)
{
    if (!w || !w->isWindow() || w->isMaximized() || w->isFullScreen())
        return;
    QScreen* screen = w->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QMargins m = frameOf(w);
    const int maxW = area.width() - m.left() - m.right();
    const int maxH = area.height() - m.top() - m.bottom();
    if (w->width() > maxW || w->height() > maxH)
        w->resize(std::max(std::min(w->width(), maxW), w->minimumWidth()), std::max(std::min(w->height(), maxH), w->minimumHeight()));
    // Before the window manager has framed the window its frame is the
    // client area itself: one placed by the program has its title bar
    // above the client's top, where the estimated margins put it; one not
    // placed yet is left to the window manager until it is framed.
    QRect frame = w->frameGeometry();
    if (frame == w->geometry() && !m.isNull()) {
        if (!w->testAttribute(Qt::WA_Moved))
            return;
        frame = frame.marginsAdded(m);
    }
    const int fw = w->width() + m.left() + m.right(), fh = w->height() + m.top() + m.bottom();
    const int x = std::max(area.left(), std::min(frame.left(), area.left() + area.width() - fw));
    const int y = std::max(area.top(), std::min(frame.top(), area.top() + area.height() - fh));
    if (x != frame.left() || y != frame.top())
        w->move(x, y);
}

void installWindowKeeper(QApplication& app)
{
    static QPointer<Keeper> keeper;
    if (keeper)
        return;
    keeper = new Keeper(&app);
    app.installEventFilter(keeper);
}

} // namespace platform::ui
