// The enlarged outline viewer (keys, wheel and right-button drag on the view
// window) and the room creation confirmation window, through their widgets.
#include "platform/ui/drawingview.h"
#include "takeoff/shape/shot_draw.h"
#include "takeoff/ui/data_d9_roomshapezoom.h"
#include "takeoff/ui/frm_confirmation_message.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace shape_windows_test {

using namespace takeoff::ui;

namespace {

// A closed square of 4000 units a side. The corner list repeats its first point at the end, so
// side i runs from p[i] to p[i + 1] and the fourth side closes the outline without a special case.
takeoff::shot::Outline square()
{
    takeoff::shot::Outline o;
    o.charSize = 100;
    const double p[5][2] = {{0, 0}, {4000, 0}, {4000, 4000}, {0, 4000}, {0, 0}};
    for (int i = 0; i < 4; ++i) {
        takeoff::shot::Side s;
        // The second letter counts up from 'a': the sides are "aa", "ab", "ac" and "ad".
        s.symbol = QStringLiteral("a") + QChar(u'a' + i);
        s.length = 4;
        s.x1 = p[i][0], s.y1 = p[i][1], s.x2 = p[i + 1][0], s.y2 = p[i + 1][1];
        o.sides.push_back(s);
    }
    return o;
}

void key(QWidget& w, int k)
{
    QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &e);
}

void mouse(QWidget& w, QEvent::Type type, QPointF at, Qt::MouseButtons buttons)
{
    // Qt reports no single button for a move; the buttons held during a drag are passed in the
    // separate set.
    QMouseEvent e(type, at, w.mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::RightButton, buttons,
                  Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &e);
}

void expectSameWindow(const QRectF& a, const QRectF& b)
{
    EXPECT_NEAR(a.left(), b.left(), 1e-6);
    EXPECT_NEAR(a.top(), b.top(), 1e-6);
    EXPECT_NEAR(a.right(), b.right(), 1e-6);
    EXPECT_NEAR(a.bottom(), b.bottom(), 1e-6);
}

} // namespace

TEST(RoomShapeZoom, OpensFittedWithAMarginAndMovesTheView)
{
    // The test owns this window. Only EXPECT checks follow, which carry on after a failure, so the
    // delete at the end is still reached; an ASSERT would return before it.
    auto* w = new Data_D9_RoomShapeZoom;
    w->Display(5, square());
    platform::DrawingView& v = w->view();
    const QRectF opened = v.scene().viewWindow();
    // fitted (texts included), then zoomed out by 1.2: the square stands inside with a margin
    EXPECT_LT(opened.left(), 0);
    EXPECT_GT(opened.right(), 4000);
    EXPECT_NE(v.scene().findBySymbol(QStringLiteral("ac")), 0);

    key(v, Qt::Key_PageUp);
    EXPECT_LT(v.scene().viewWindow().width(), opened.width());
    key(v, Qt::Key_PageDown);
    expectSameWindow(v.scene().viewWindow(), opened);

    key(v, Qt::Key_Right);
    EXPECT_NEAR(v.scene().viewWindow().left(), opened.left() + opened.width() / 10, 1e-6);
    key(v, Qt::Key_Left);
    expectSameWindow(v.scene().viewWindow(), opened);

    // An angle of -120 is one wheel notch towards the user, and it must widen the window.
    QWheelEvent wheel(QPointF(10, 10), v.mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&v, &wheel);
    EXPECT_GT(v.scene().viewWindow().width(), opened.width());
    w->allShapesButton().click();
    expectSameWindow(v.scene().viewWindow(), opened);

    // a right-button drag: under one drawing unit nothing moves; further the drawing follows the mouse
    v.resize(400, 300);
    w->showAll();
    // Recorded after the resize and the new fit, so the drag is compared with the view at the size
    // the scale below is taken from.
    const QRectF before = v.scene().viewWindow();
    const QPointF from(200, 150);
    mouse(v, QEvent::MouseButtonPress, from, Qt::RightButton);
    // Pixels per drawing unit across; the sign is dropped because only the size of the scale
    // matters here.
    const double unitPixels = std::abs(v.scene().toPixels(v.size()).m11());
    mouse(v, QEvent::MouseMove, from + QPointF(0.5 * unitPixels, 0.0), Qt::RightButton);
    expectSameWindow(v.scene().viewWindow(), before);
    // The shift counts from the press, not from the small move before. At 0.1 pixels per unit, 40
    // pixels to the right would lower the left edge by 400 units.
    mouse(v, QEvent::MouseMove, from + QPointF(40, 0), Qt::RightButton);
    EXPECT_NEAR(v.scene().viewWindow().left(), before.left() - 40 / unitPixels, 1e-6);
    delete w;
}

TEST(RoomCreationConfirmation, OptionsFollowTheKindAndComeBack)
{
    {
        FrmConfirmationMessage w(1, true, nullptr);  // exterior: formula method, no building-model options
        // The window is never shown, so isVisible() would be false for every widget; isHidden()
        // tells only those hidden explicitly.
        EXPECT_FALSE(w.formulaFrame().isHidden());
        EXPECT_TRUE(w.bimLabel().isHidden());
        w.existingOption(0).setChecked(true);
        w.formulaOption(1).setChecked(true);
        w.findChild<QPushButton*>(QStringLiteral("OKButton"))->click();
        // The first option, index 0, gives flag 1, since 0 is the answer of a cancelled window.
        EXPECT_EQ(w.choice().flag, 1);
        EXPECT_EQ(w.choice().zogenFlag, 1);
        EXPECT_EQ(w.choice().shotData, 0);
    }
    {
        FrmConfirmationMessage w(0, false, nullptr);  // interior without building-model outlines
        EXPECT_TRUE(w.formulaFrame().isHidden());
        EXPECT_TRUE(w.shapeBox().isHidden());
        // Accepted with no option touched, so the values below are the defaults.
        w.accept();
        EXPECT_EQ(w.choice().flag, 2);
        EXPECT_EQ(w.choice().shotData, 0);
        EXPECT_EQ(w.choice().tateguKaikoData, 0);
    }
    {
        FrmConfirmationMessage w(0, true, nullptr);  // interior with them: both ticked
        EXPECT_FALSE(w.shapeBox().isHidden());
        w.fittingBox().setChecked(false);
        w.accept();
        // Clearing one box leaves the other's tick in the answer.
        EXPECT_EQ(w.choice().shotData, 1);
        EXPECT_EQ(w.choice().tateguKaikoData, 0);
    }
    {
        FrmConfirmationMessage w(2, true, nullptr);
        w.findChild<QPushButton*>(QStringLiteral("CancelButton"))->click();
        EXPECT_EQ(w.choice().flag, 0);
    }
}

} // namespace shape_windows_test
