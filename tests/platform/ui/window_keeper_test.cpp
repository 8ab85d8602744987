// The window keeper, offscreen: a window shown past the screen's edges or
// larger than the screen comes inside it; a dialog without an owner gets
// the window it opened over; a message box opened while a window stays on
// top stays on top too and belongs to the window it opened over; a dialog
// narrower than its title is widened to show it.
#include "platform/ui/messages_qt.h"
#include "platform/ui/window_keeper.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

namespace window_keeper_test {

using namespace platform;

class WindowKeeper : public ::testing::Test {
protected:
    void SetUp() override { ui::installWindowKeeper(*qApp); }
    static QRect area() { return QGuiApplication::primaryScreen()->availableGeometry(); }
};

TEST_F(WindowKeeper, AWindowShownPastTheScreenComesInside)
{
    struct Case {
        QRect asked;
        const char* what;
    } cases[] = {{QRect(area().right() - 50, area().top() - 40, 300, 200), "past the right and above the top"},
                 {QRect(area().left() + 10, area().bottom() - 20, 300, 200), "past the bottom"},
                 {QRect(-500, 10, area().width() + 400, area().height() + 300), "larger than the screen"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget w;
        w.setMinimumSize(100, 80);
        w.resize(c.asked.size());
        w.move(c.asked.topLeft());
        w.show();
        EXPECT_TRUE(area().contains(w.frameGeometry())) << w.frameGeometry().x() << "," << w.frameGeometry().y() << " "
                                                       << w.frameGeometry().width() << "x" << w.frameGeometry().height();
    }
    // A window inside stays where it was put.
    QWidget w;
    w.resize(200, 100);
    w.move(area().left() + 30, area().top() + 40);
    w.show();
    EXPECT_EQ(w.frameGeometry().topLeft(), QPoint(area().left() + 30, area().top() + 40));
}

// A window opened from another stands clear of it where the screen allows:
// below, else above, else right, else left of it, lowered to the room there
// down to its minimum; where no place is clear, inside the screen all the same.
TEST_F(WindowKeeper, AWindowOpenedFromAnotherStandsClearOfIt)
{
    const QRect a = area();
    enum Side { Below, Above, Right, Left, Anywhere };
    const struct {
        QRect anchor;
        QSize size;
        Side side;
    } cases[] = {{QRect(a.left() + 300, a.top() + 100, 200, 100), QSize(300, 150), Below},
                 {QRect(a.left() + 300, a.bottom() - 150, 200, 100), QSize(300, 150), Above},
                 {QRect(a.left() + 100, a.top() + 10, 200, a.height() - 20), QSize(300, 150), Right},
                 {QRect(a.right() - 300, a.top() + 10, 200, a.height() - 20), QSize(300, 150), Left},
                 {QRect(a.left() + 250, a.top() + 200, 300, 200), QSize(a.width(), 400), Anywhere}};
    // Too high for the room below and above: lowered to the room below, no lower than its minimum.
    const QRect centred(a.left() + 250, a.top() + 200, 300, 200);
    const QRect lowered = ui::clearOfAnchor(centred, QSize(300, a.height()), QSize(100, 100));
    EXPECT_TRUE(a.contains(lowered));
    EXPECT_GT(lowered.top(), centred.bottom());
    EXPECT_GE(lowered.height(), 100);
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.side));
        const QRect r = ui::clearOfAnchor(c.anchor, c.size);
        EXPECT_TRUE(a.contains(r));
        if (c.side != Anywhere) {
            EXPECT_EQ(r.size(), c.size);
        }
        switch (c.side) {
        case Below: EXPECT_GT(r.top(), c.anchor.bottom()); break;
        case Above: EXPECT_LT(r.bottom(), c.anchor.top()); break;
        case Right: EXPECT_GT(r.left(), c.anchor.right()); break;
        case Left: EXPECT_LT(r.right(), c.anchor.left()); break;
        case Anywhere: break;
        }
    }
}

TEST_F(WindowKeeper, DialogsBelongToTheWindowTheyOpenOverAndStayAboveOneOnTop)
{
    QWidget main;
    main.setObjectName(QStringLiteral("main"));
    main.show();
    QApplication::setActiveWindow(&main);
    QDialog lone; // no parent: the window it opened over becomes its owner
    lone.show();
    ASSERT_NE(lone.windowHandle(), nullptr);
    EXPECT_EQ(lone.windowHandle()->transientParent(), main.windowHandle());
    EXPECT_FALSE(lone.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(lone.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
    lone.hide();

    // A tool window that stays on top: a box opened over it belongs to it
    // and stays on top as well.
    QWidget tool(&main, Qt::Tool | Qt::WindowStaysOnTopHint);
    tool.show();
    QApplication::setActiveWindow(&tool);
    EXPECT_EQ(ui::ownerWindow(), &tool);
    auto messages = ui::makeQtMessages();
    QWidget* parentSeen = nullptr;
    bool onTopSeen = false;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        parentSeen = box->parentWidget();
        onTopSeen = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        box->accept();
    });
    messages->msgBox(QStringLiteral("置換しました。"), mb::Information, QStringLiteral("確認"));
    EXPECT_EQ(parentSeen, &tool);
    EXPECT_TRUE(onTopSeen);

    // While a command of the main window runs, its boxes belong to it even
    // when the tool has the activation.
    {
        const ui::OwnerScope scope(&main);
        EXPECT_EQ(ui::ownerWindow(), &main);
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            parentSeen = box->parentWidget();
            onTopSeen = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
            box->accept();
        });
        messages->msgBox(QStringLiteral("計算が終了しました。"), mb::Question | mb::YesNo, QStringLiteral("確認"));
        EXPECT_EQ(parentSeen, &main);
        EXPECT_TRUE(onTopSeen) << "above the tool that stays on top";
    }
    EXPECT_EQ(ui::ownerWindow(), &tool);

    // A dialog opened while the tool stays on top stays on top too.
    QDialog over(&main);
    over.show();
    EXPECT_TRUE(over.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
}

// A place asked for a window is moved and shrunk so that its title bar and
// borders stand inside the screen.
TEST_F(WindowKeeper, APlaceAskedForAWindowKeepsItsTitleBarInside)
{
    const QRect a = area();
    for (const QRect& asked : {QRect(a.right() - 100, a.top(), 300, a.height()), QRect(a.left() - 50, a.top() - 60, 200, 100),
                               QRect(a.left() + 10, a.bottom() - 20, 200, 100)}) {
        const QRect r = ui::clientInScreen(asked);
        EXPECT_GE(r.top(), a.top() + 24) << r.y();
        EXPECT_TRUE(a.contains(r.adjusted(-4, -24, 4, 4))) << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
    }
    const QRect inside(a.left() + 40, a.top() + 60, 200, 100);
    EXPECT_EQ(ui::clientInScreen(inside), inside);
}

TEST_F(WindowKeeper, ADialogNarrowerThanItsTitleIsWidened)
{
    QDialog d;
    d.setWindowTitle(QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報"));
    d.resize(60, 40);
    d.show();
    QFont bold = d.font();
    bold.setBold(true);
    EXPECT_GT(d.width(), QFontMetrics(bold).horizontalAdvance(d.windowTitle()) + 3 * 24);
    // One of fixed width keeps it.
    QDialog fixed;
    fixed.setWindowTitle(d.windowTitle());
    fixed.setFixedWidth(60);
    fixed.show();
    EXPECT_EQ(fixed.width(), 60);
}

} // namespace window_keeper_test
