#include "shell/ui/mdi_data_main.h"

#include "common/settings_files.h"
#include "common/ui/shell_child.h"

#include <QAction>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>

// The shell's menu bar as a window of several documents shows it: the menus
// of the active child window in place of the shell's own, in the order every
// input screen has them, the child's own bar hidden; the ｳｨﾝﾄﾞｳ menu lists
// the open windows. And the shell's size and place, kept between projects.

namespace {

// The top menus of an input screen in their order; a head a screen lacks is
// shown off. 表示 stands only where the screen has one; a menu of the
// screen's own (仕上ﾘｽﾄｺｰﾄﾞ検索 of the take-off) comes before ｳｨﾝﾄﾞｳ.
const QStringList kHeads{QStringLiteral("ﾌｧｲﾙ(&F)"), QStringLiteral("編集(&E)"), QStringLiteral("表示(&V)"),
                         QStringLiteral("拾い(&H)"), QStringLiteral("計算(&C)"), QStringLiteral("ﾏｽﾀｰ(&M)"),
                         QStringLiteral("印刷(&P)"), QStringLiteral("ｵﾌﾟｼｮﾝ(&O)"), QStringLiteral("ｳｨﾝﾄﾞｳ(&W)")};
const QString kView = QStringLiteral("表示(&V)");
const QString kWindow = QStringLiteral("ｳｨﾝﾄﾞｳ(&W)");

// A head by its caption without the access key ("ﾌｧｲﾙ(&F)" -> "ﾌｧｲﾙ").
QString headWord(const QString& caption) { return caption.section(QLatin1Char('('), 0, 0).trimmed(); }

int headIndex(const QString& caption)
{
    const QString word = headWord(caption);
    for (int i = 0; i < kHeads.size(); ++i)
        if (headWord(kHeads[i]) == word)
            return i;
    return -1;
}

// A head with nothing to choose is shown off (ﾌｧｲﾙ, 計算, 印刷 of most screens).
bool hasItems(const QAction* top)
{
    if (!top->menu())
        return true;
    for (const QAction* a : top->menu()->actions())
        if (!a->isSeparator() && a->isVisible())
            return true;
    return false;
}

const char* const kListed = "tevWindowListItem";

} // namespace

void MDI_data_main::showChildMenus()
{
    if (!bar_ || !mdiArea)
        return;
    if (ownTops_.isEmpty())
        ownTops_ = bar_->actions();
    // The current child stays the one shown while another window of the
    // program (a picker, a dialog) is active.
    QMdiSubWindow* sub = mdiArea->currentSubWindow();
    QWidget* child = sub && sub->isVisible() ? sub->widget() : nullptr;
    auto* screen = dynamic_cast<kyotu::ShellChild*>(child);
    QMenuBar* own = screen ? screen->screenMenuBar() : nullptr;
    // Inside the shell no child shows a bar of its own.
    for (QMdiSubWindow* w : mdiArea->subWindowList())
        if (auto* c = dynamic_cast<kyotu::ShellChild*>(w->widget()))
            if (QMenuBar* b = c->screenMenuBar())
                b->hide();
    for (QAction* a : bar_->actions())
        bar_->removeAction(a);
    menuChild_ = own ? child : nullptr;
    disconnect(menuChildGone_);
    if (menuChild_)
        menuChildGone_ = connect(menuChild_, &QObject::destroyed, this, [this] {
            QMetaObject::invokeMethod(this, [this] { showChildMenus(); }, Qt::QueuedConnection);
        });
    if (!own) {
        for (QAction* a : ownTops_)
            bar_->addAction(a);
        bool listed = false;
        for (QMdiSubWindow* w : mdiArea->subWindowList())
            listed = listed || w->isVisible();
        setEnabled(QStringLiteral("mnu_WINDOW"), listed);
        return;
    }
    // The child's heads by their caption; a menu of its own follows the head
    // before it in its bar.
    QList<QAction*> heads(kHeads.size(), nullptr);
    QHash<int, QList<QAction*>> after;
    int last = -1;
    for (QAction* a : own->actions()) {
        const int i = a->isSeparator() ? -1 : headIndex(a->text());
        if (i >= 0 && !heads[i]) {
            heads[i] = a;
            last = i;
        } else {
            after[last] << a;
        }
    }
    for (QAction* a : after.value(-1))
        bar_->addAction(a);
    for (int i = 0; i < kHeads.size(); ++i) {
        QAction* a = heads[i];
        if (!a && kHeads[i] == kView)
            continue;
        if (!a && headWord(kHeads[i]) == QStringLiteral("拾い")) {
            // The shell's own: its items are the shell's commands.
            a = menus_.value(QStringLiteral("mnu_HIROI"))->menuAction();
        } else if (!a) {
            QMenu*& empty = emptyTops_[kHeads[i]];
            if (!empty) {
                empty = new QMenu(kHeads[i], bar_);
                if (kHeads[i] == kWindow) {
                    const std::pair<const char16_t*, Arrange> arrangements[] = {{u"上下に並べて表示(&O)", Arrange::Horizontal},
                                                                                {u"左右に並べて表示(&V)", Arrange::Vertical},
                                                                                {u"重ねて表示(&C)", Arrange::Cascade}};
                    for (const auto& [caption, how] : arrangements)
                        connect(empty->addAction(QString::fromUtf16(caption)), &QAction::triggered, this,
                                [this, how = how] { arrangeWindows(how); });
                }
            }
            a = empty->menuAction();
        }
        if (kHeads[i] == kWindow) {
            a->setEnabled(true);
            if (QMenu* m = a->menu(); m && !m->property(kListed).toBool()) {
                m->setProperty(kListed, true);
                connect(m, &QMenu::aboutToShow, this, [this, m] { fillWindowList(m); });
            }
        } else if (!hasItems(a)) {
            a->setEnabled(false);
        }
        bar_->addAction(a);
        for (QAction* o : after.value(i))
            bar_->addAction(o);
    }
}

void MDI_data_main::fillWindowList(QMenu* menu)
{
    for (QAction* a : menu->actions())
        if (a->property(kListed).toBool()) {
            menu->removeAction(a);
            a->deleteLater();
        }
    QList<QMdiSubWindow*> shown;
    for (QMdiSubWindow* w : mdiArea->subWindowList())
        if (w->isVisible())
            shown << w;
    if (shown.isEmpty())
        return;
    if (!menu->actions().isEmpty()) {
        QAction* sep = menu->addSeparator();
        sep->setProperty(kListed, true);
    }
    int n = 0;
    for (QMdiSubWindow* w : shown) {
        const QString title = w->widget() && !w->widget()->windowTitle().isEmpty() ? w->widget()->windowTitle() : w->windowTitle();
        QAction* a = menu->addAction(QStringLiteral("&%1 %2").arg(++n).arg(title));
        a->setProperty(kListed, true);
        a->setCheckable(true);
        a->setChecked(w == mdiArea->currentSubWindow());
        QPointer<QMdiSubWindow> target(w);
        connect(a, &QAction::triggered, this, [this, target] {
            if (target)
                mdiArea->setActiveSubWindow(target);
        });
    }
}

// ---- size and place ----

namespace {

const QString kPlaceSection = QStringLiteral("MDI_data_main");
constexpr int kTwips = 15;

} // namespace

void MDI_data_main::restorePlace()
{
    const QString file = func::SystemIni(QStringLiteral("TEVQZ8.ini"));
    bool ok[4] = {};
    const int left = func::ReadIni(file, kPlaceSection, QStringLiteral("LEFT")).toInt(&ok[0]) / kTwips;
    const int top = func::ReadIni(file, kPlaceSection, QStringLiteral("TOP")).toInt(&ok[1]) / kTwips;
    const int width = func::ReadIni(file, kPlaceSection, QStringLiteral("WIDTH")).toInt(&ok[2]) / kTwips;
    const int height = func::ReadIni(file, kPlaceSection, QStringLiteral("HEIGHT")).toInt(&ok[3]) / kTwips;
    if (!(ok[0] && ok[1] && ok[2] && ok[3]) || width < 200 || height < 150) {
        // Never stored: where the manager stands.
        if (manager_)
            move(manager_->pos());
        return;
    }
    QRect place(left, top, width, height);
    // A place off every screen now (another monitor then) comes back onto the primary one.
    const QScreen* screen = QGuiApplication::screenAt(place.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen) {
        const QRect area = screen->availableGeometry();
        place.setSize(place.size().boundedTo(area.size()));
        if (!area.contains(place))
            place.moveTopLeft(QPoint(std::clamp(place.left(), area.left(), area.right() - place.width() + 1),
                                     std::clamp(place.top(), area.top(), area.bottom() - place.height() + 1)));
    }
    resize(place.size());
    move(place.topLeft());
    if (func::ReadIni(file, kPlaceSection, QStringLiteral("STATE")) == QLatin1String("2"))
        setWindowState(windowState() | Qt::WindowMaximized);
}

void MDI_data_main::storePlace()
{
    const QString file = func::SystemIni(QStringLiteral("TEVQZ8.ini"));
    const bool maximized = isMaximized();
    // A maximized window keeps the place it comes back to.
    const QRect place = maximized ? normalGeometry() : QRect(pos(), size());
    if (place.width() <= 0 || place.height() <= 0)
        return;
    func::WriteIni(file, kPlaceSection, QStringLiteral("LEFT"), QString::number(place.left() * kTwips));
    func::WriteIni(file, kPlaceSection, QStringLiteral("TOP"), QString::number(place.top() * kTwips));
    func::WriteIni(file, kPlaceSection, QStringLiteral("WIDTH"), QString::number(place.width() * kTwips));
    func::WriteIni(file, kPlaceSection, QStringLiteral("HEIGHT"), QString::number(place.height() * kTwips));
    func::WriteIni(file, kPlaceSection, QStringLiteral("STATE"), maximized ? QStringLiteral("2") : QStringLiteral("0"));
}
