#include "common/ui/form_anchor.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>

namespace form_anchor_test {

namespace {

struct Anchoring : ::testing::Test {
    QWidget form;
    FormAnchor anchor;
    Anchoring()
    {
        form.resize(600, 400);
        form.show();
        anchor.SetContainer(&form);
    }
    // A window's resize event arrives through the event loop.
    void resizeForm(int w, int h)
    {
        form.resize(w, h);
        QCoreApplication::processEvents();
        ASSERT_EQ(form.size(), QSize(w, h));
    }
};

} // namespace

TEST_F(Anchoring, AllFourEdgesStretchAndNeverGoNegative)
{
    auto* grid = new QTableWidget(&form);
    grid->setObjectName("grid");
    grid->setMinimumSize(0, 0);
    grid->setGeometry(12, 12, 576, 376); // 12 to spare on every side
    anchor.Add(grid, 15);
    const Margin* m = anchor.MarginOf(grid);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->Top, 12);
    EXPECT_EQ(m->Right, 12);
    EXPECT_EQ(m->Bottom, 12);

    resizeForm(800, 500);
    EXPECT_EQ(grid->geometry(), QRect(12, 12, 776, 476));
    resizeForm(300, 200);
    EXPECT_EQ(grid->geometry(), QRect(12, 12, 276, 176));
    resizeForm(20, 10); // below the margins
    EXPECT_EQ(grid->width(), 0);
    EXPECT_EQ(grid->height(), 0);
}

TEST_F(Anchoring, TopRightAndBottomAnchors)
{
    auto* button = new QPushButton("閉じる", &form);
    button->setObjectName("cmdClose");
    button->setGeometry(500, 10, 80, 30);
    anchor.Add(button, FormAnchor::AnchorTop | FormAnchor::AnchorRight); // 9
    auto* side = new QWidget(&form);
    side->setObjectName("side");
    side->setGeometry(10, 50, 100, 300);
    anchor.Add(side, 7);
    auto* status = new QWidget(&form);
    status->setObjectName("status");
    status->setGeometry(200, 370, 100, 20);
    anchor.Add(status, FormAnchor::AnchorBottom);

    resizeForm(700, 450);
    EXPECT_EQ(button->geometry(), QRect(600, 10, 80, 30));
    EXPECT_EQ(side->geometry(), QRect(10, 50, 100, 350));
    EXPECT_EQ(status->geometry(), QRect(200, 420, 100, 20));
}

TEST_F(Anchoring, KeysReregistrationAndControlArrays)
{
    auto* a = new QPushButton(&form);
    a->setObjectName("cmd");
    a->setGeometry(10, 10, 50, 20);
    auto* b = new QPushButton(&form);
    b->setObjectName("cmd");
    b->setGeometry(70, 10, 50, 20);
    EXPECT_EQ(anchor.KeyOf(a), "cmd0");
    EXPECT_EQ(anchor.KeyOf(b), "cmd1");
    b->setProperty("index", 5);
    EXPECT_EQ(anchor.KeyOf(b), "cmd5");

    anchor.Add(a, 15);
    anchor.Add(a, FormAnchor::AnchorTop | FormAnchor::AnchorLeft); // replaces the first registration
    anchor.Add(b, FormAnchor::AnchorRight);
    resizeForm(700, 500);
    EXPECT_EQ(a->geometry(), QRect(10, 10, 50, 20));
    EXPECT_EQ(b->geometry(), QRect(170, 10, 50, 20));

    anchor.Remove(b);
    resizeForm(600, 400);
    EXPECT_EQ(b->geometry(), QRect(170, 10, 50, 20));
    anchor.Remove(b); // not registered: ignored
    delete a;         // a destroyed control is skipped
    resizeForm(500, 300);
}

TEST_F(Anchoring, NestedControlMeasuredInTheContainer)
{
    auto* frame = new QWidget(&form);
    frame->setGeometry(100, 100, 400, 200);
    auto* inner = new QWidget(frame);
    inner->setObjectName("inner");
    inner->setGeometry(10, 10, 100, 50); // at 110,110 in the form
    anchor.Add(inner, FormAnchor::AnchorRight);
    EXPECT_EQ(anchor.MarginOf(inner)->Right, 600 - 210);
    resizeForm(650, 400);
    EXPECT_EQ(inner->geometry(), QRect(60, 10, 100, 50));
}

} // namespace form_anchor_test
