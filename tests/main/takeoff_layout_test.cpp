// The take-off screen laid out in a 1024-pixel shell: it asks for no more
// width than the shell's window area, every area of its header lies inside
// it, and the header grids do not run under the dimension boxes beside them.
#include "room_project_fixture.h"

#include "platform/grid/gridmodel.h"
#include "platform/ui/gridview.h"
#include "takeoff/ui/data_d9.h"
#include "takeoff/ui/data_s4.h"

#include <QAbstractButton>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace takeoff_layout_test {

using namespace filestest;
using platform::Value;
using takeoff::ui::Data_D9;

namespace {

class TakeoffLayoutTest : public RoomProject {
protected:
    void TearDown() override
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        RoomProject::TearDown();
    }
};

QRect in(const QWidget& w, const QWidget& top)
{
    return QRect(w.mapTo(&top, QPoint(0, 0)), w.size());
}

} // namespace

TEST_P(TakeoffLayoutTest, TheScreenFitsA1024PixelShellWithoutOverlaps)
{
    auto db = s_.openDatabase(QStringLiteral("Q80_部屋"));
    db->execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ１ (区分, キー１, キー２, 連番, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋ＮＯ, 部屋名称, "
                               "最大寸法Ｘ, 最大寸法Ｙ, 天井, 巾木, ﾀｲﾌﾟ, ショットコード, 仕上区分ｺｰﾄﾞ) "
                               "VALUES ('D1', 1, 1, 1, ' 1', '  ', ' 101', '会議室', '  500', '  400', '  240', ' 60', ' ', 0, 0)"));
    QPointer<MDI_data_main> shell = openShell();
    ASSERT_FALSE(shell.isNull());
    shell->resize(1024, 740);
    shell->show();
    shell->button(QStringLiteral("Com_H5"))->click();
    auto* list = qobject_cast<takeoff::ui::Data_S4*>(shell->project().toolWindows().find(QStringLiteral("Data_S4")));
    ASSERT_NE(list, nullptr);
    list->grid().setActiveCell(takeoff::roomlist::cName, 1);
    list->takeRoom();
    QPointer<Data_D9> d9 = shell->findChild<Data_D9*>();
    ASSERT_FALSE(d9.isNull());
    ASSERT_TRUE(d9->isVisible());
    QCoreApplication::processEvents();

    // The screen asks for no more than the shell's window area gives it.
    auto* sub = qobject_cast<QMdiSubWindow*>(d9->parentWidget());
    const int area = sub && sub->mdiArea() ? sub->mdiArea()->viewport()->width() : 1000;
    EXPECT_LE(d9->minimumSizeHint().width(), area);
    if (sub)
        sub->showMaximized();
    QCoreApplication::processEvents();
    d9->layout()->activate();

    // Every header area lies inside the screen, and none overlaps another.
    const QStringList names{QStringLiteral("SpD11"), QStringLiteral("SpD12"), QStringLiteral("SpD13"), QStringLiteral("Frame8"),
                            QStringLiteral("Frame3"), QStringLiteral("FrameS_0"), QStringLiteral("SpdMemory")};
    std::vector<std::pair<QString, QRect>> rects;
    for (const QString& n : names) {
        auto* w = d9->findChild<QWidget*>(n);
        ASSERT_NE(w, nullptr) << n.toStdString();
        if (!w->isVisible())
            continue;
        const QRect r = in(*w, *d9);
        EXPECT_LE(r.right(), d9->width()) << n.toStdString();
        rects.emplace_back(n, r);
    }
    for (size_t i = 0; i < rects.size(); ++i)
        for (size_t j = i + 1; j < rects.size(); ++j)
            EXPECT_FALSE(rects[i].second.intersects(rects[j].second))
                << rects[i].first.toStdString() << " / " << rects[j].first.toStdString();
    db.reset();
    EXPECT_TRUE(d9->close());
    EXPECT_TRUE(shell->close());
}

TEV_DB_TEST_SUITE(TakeoffLayoutTest);

} // namespace takeoff_layout_test
