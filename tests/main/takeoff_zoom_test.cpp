// The take-off screen's zoom and column widths through the program: the
// shell's zoom command reaches the take-off shown in it, the row commands
// re-apply the zoom without scaling the widths twice, the index comes back
// at the next opening; the widths the user drags are kept for the display
// mode and the standard widths come back on request.
#include "room_project_fixture.h"
#include "support/heading_fit.h"

#include "common/settings_files.h"
#include "common/zoom.h"
#include "platform/grid/gridmodel.h"
#include "platform/ui/gridview.h"
#include "takeoff/roomcalc/grid_layout.h"
#include "takeoff/ui/data_d9.h"
#include "takeoff/ui/data_s4.h"

#include <QAbstractButton>
#include <QAction>
#include <QPushButton>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QTest>

namespace takeoff_zoom_test {

using namespace filestest;
using platform::Value;
using takeoff::screen::ItemView;
using takeoff::ui::Data_D9;
namespace ss = finishlist::layout::ss;
namespace mb = platform::mb;

namespace {

class TakeoffZoomTest : public RoomProject {
protected:
    void SetUp() override
    {
        RoomProject::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        db_ = s_.openDatabase(QStringLiteral("Q80_部屋"));
        db_->execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ１ (区分, キー１, キー２, 連番, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋ＮＯ, 部屋名称, "
                                    "最大寸法Ｘ, 最大寸法Ｙ, 天井, 巾木, ﾀｲﾌﾟ, ショットコード, 仕上区分ｺｰﾄﾞ) "
                                    "VALUES ('D1', 3, 3, 3, ' 1', '  ', ' 101', '会議室', '  500', '  400', '  240', ' 60', ' ', 0, 0)"));
        // One finish with three formula lines.
        for (int k3 = 1; k3 <= 3; ++k3) {
            const bool item = k3 == 1;
            db_->execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ９ (区分, 連番Ｄ１, キー１, キー２, キー３, 仕上ﾘｽﾄｺｰﾄﾞ部位, "
                                        "仕上ﾘｽﾄｺｰﾄﾞ仕上, 仕上名称, 増減式, ＳＥＱＮＯ, 単位) VALUES ('D9', 3, 3, 1, ?, ?, ?, ?, ?, ?, ?)"),
                         {Value(k3), Value(item ? QStringLiteral("001") : QString()),
                          Value(item ? QStringLiteral("0000000001") : QString()),
                          Value(item ? QStringLiteral("ﾋﾞﾆﾙ床ｼｰﾄ") : QString()), Value(QStringLiteral("%1*2").arg(k3)),
                          Value(k3), Value(item ? QStringLiteral("C") : QString())});
        }
    }
    void TearDown() override
    {
        db_.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        RoomProject::TearDown();
    }
    // The shell at 1024 pixels with the take-off on the stored room.
    Data_D9* openTakeoff()
    {
        shell_ = openShell();
        if (!shell_)
            return nullptr;
        shell_->resize(1024, 740);
        shell_->show();
        return takeRoom(*shell_);
    }
    // 仕上拾い and the room taken from the list: the take-off in the shell.
    Data_D9* takeRoom(MDI_data_main& shell)
    {
        shell.button(QStringLiteral("Com_H5"))->click();
        auto* list = qobject_cast<takeoff::ui::Data_S4*>(shell.project().toolWindows().find(QStringLiteral("Data_S4")));
        if (!list)
            return nullptr;
        list->grid().setActiveCell(takeoff::roomlist::cName, 1);
        list->takeRoom();
        QCoreApplication::processEvents();
        for (Data_D9* d9 : shell.findChildren<Data_D9*>())
            if (!d9->isClosed())
                return d9;
        return nullptr;
    }
    static QString appIni(const QString& section, const QString& key)
    {
        return func::ReadIni(func::SystemIni(QStringLiteral("TevQzApp.ini")), section, key);
    }
    // The widths of the item grid's columns 1 to 31.
    static std::vector<double> widths(const platform::GridModel& g)
    {
        std::vector<double> w;
        for (int c = 1; c <= 31; ++c)
            w.push_back(g.colWidth(c));
        return w;
    }
    static void expectScaled(const std::vector<double>& now, const std::vector<double>& was, double factor)
    {
        for (size_t i = 0; i < now.size(); ++i)
            EXPECT_NEAR(now[i], was[i] * factor, 0.01) << "column " << i + 1;
    }
    // The grid at `rate`: header and row heights, row-header width and font.
    static void expectZoomed(const platform::GridModel& g, double rate)
    {
        EXPECT_NEAR(g.rowHeight(0), func::kRowHeight * rate, 0.01);
        EXPECT_NEAR(g.colWidth(0), func::kRowHeaderWidth * rate, 0.01);
        for (int r : {1, 2, 3, 50})
            EXPECT_NEAR(g.rowHeight(r), func::kRowHeight * rate, 0.01) << "row " << r;
        EXPECT_NEAR(g.style(ss::Zogensiki, 2).fontSize, func::kGridFontSize * rate, 0.01);
    }

    std::unique_ptr<Connection> db_;
    QPointer<MDI_data_main> shell_;
};

} // namespace

TEST_P(TakeoffZoomTest, ShellZoomReachesTheTakeoffRowCommandsReapplyItAndTheNextOpeningKeepsIt)
{
    QPointer<Data_D9> d9 = openTakeoff();
    ASSERT_FALSE(d9.isNull()) << boxes().toStdString();
    MDI_data_main* shell = shell_;
    auto* sub = qobject_cast<QMdiSubWindow*>(d9->parentWidget());
    ASSERT_NE(sub, nullptr);
    shell->mdiArea->setActiveSubWindow(sub);
    platform::GridModel& g = d9->room().ss;
    // Nothing stored yet: 100 %.
    expectZoomed(g, 1.0);
    const std::vector<double> w100 = widths(g);

    // The shell's 150%: rows, header, font and the column widths scale.
    shell->action(QStringLiteral("mnu_ViewZoom_4"))->trigger();
    EXPECT_EQ(func::Get_IniZoom(QStringLiteral("ズーム")), 4);
    EXPECT_DOUBLE_EQ(d9->zoom().rate, 1.5);
    expectZoomed(g, 1.5);
    expectScaled(widths(g), w100, 1.5);
    EXPECT_TRUE(d9->findChild<QAction*>(QStringLiteral("mnu_ViewZoom_4"))->isChecked());
    EXPECT_FALSE(d9->findChild<QAction*>(QStringLiteral("mnu_ViewZoom_2"))->isChecked());
    EXPECT_TRUE(shell->action(QStringLiteral("mnu_ViewZoom_4"))->isChecked());

    // 行削除: the zoom is re-applied to every row (a row sized by hand and a
    // cell's font included); the widths are not scaled a second time.
    g.setRowHeight(3, 30);
    g.setFontSize(platform::CellRange(ss::Zogensiki, 2, ss::Zogensiki, 2), 20);
    g.setSelection(platform::CellRange::rows(2, 2));
    messages_->answer(mb::OK);
    d9->deleteRows();
    EXPECT_EQ(g.text(ss::Zogensiki, 2), QStringLiteral("3*2"));
    expectZoomed(g, 1.5);
    expectScaled(widths(g), w100, 1.5);
    EXPECT_EQ(d9->g_RMenuFlag, 0);
    EXPECT_EQ(d9->g_FieldChangeFlag, -1);

    // 200 %, chosen twice, and a display mode switched there: the widths are
    // always their 100 % ones times the factor, whatever the flags.
    for (const int flags : {0, 1}) {
        d9->g_RMenuFlag = flags ? -1 : 0;
        d9->g_FieldChangeFlag = flags ? 0 : -1;
        d9->mnu_ViewZoom_Click(6);
        expectScaled(widths(g), w100, 2.0);
        expectZoomed(g, 2.0);
    }
    d9->g_RMenuFlag = 0;
    d9->g_FieldChangeFlag = -1;
    d9->Field_Change(ItemView::Codes);
    d9->Field_Change(ItemView::Names);
    for (int c = 1; c <= 31; ++c) {
        if (!g.isColHidden(c)) {
            EXPECT_NEAR(g.colWidth(c), w100[size_t(c - 1)] * 2.0, 0.01) << "column " << c;
        }
    }
    // A width dragged at 200 % is kept at its 100 % value.
    g.setColWidth(ss::ZairyoName, w100[ss::ZairyoName - 1] * 2.0 + 10);
    emit d9->itemView().colWidthChanged(ss::ZairyoName, ss::ZairyoName);
    EXPECT_NEAR(appIni(QStringLiteral("仕上拾い名称表示"), QStringLiteral("C008")).toDouble(), w100[ss::ZairyoName - 1] + 5, 0.01);
    d9->mnu_StdColWidth_Click();
    EXPECT_NEAR(g.colWidth(ss::ZairyoName), func::DefaultColWidth(QStringLiteral("D9"), 1, ss::ZairyoName, 0, 0) * 2.0, 0.01);

    // Closed, the screen leaves its zoom to the shell; the next opening
    // applies the stored index.
    EXPECT_TRUE(d9->close());
    EXPECT_TRUE(shell->action(QStringLiteral("mnu_ViewZoom_6"))->isChecked());
    EXPECT_DOUBLE_EQ(shell->project().zoom.rate, 2.0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QPointer<Data_D9> again = takeRoom(*shell);
    ASSERT_FALSE(again.isNull()) << boxes().toStdString();
    EXPECT_DOUBLE_EQ(again->zoom().rate, 2.0);
    expectZoomed(again->room().ss, 2.0);
    EXPECT_NEAR(again->room().ss.colWidth(ss::ZairyoName), func::DefaultColWidth(QStringLiteral("D9"), 1, ss::ZairyoName, 0, 0) * 2.0,
                0.01); // the standard widths stored, at 200 %
    EXPECT_TRUE(again->findChild<QAction*>(QStringLiteral("mnu_ViewZoom_6"))->isChecked());
    EXPECT_TRUE(again->close());
    EXPECT_TRUE(shell->close());
}

TEST_P(TakeoffZoomTest, DraggedWidthsAreKeptForTheModeAndTheStandardWidthsComeBack)
{
    QPointer<Data_D9> d9 = openTakeoff();
    ASSERT_FALSE(d9.isNull()) << boxes().toStdString();
    MDI_data_main* shell = shell_;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(d9->parentWidget()))
        sub->showMaximized();
    QCoreApplication::processEvents();
    platform::GridModel& g = d9->room().ss;
    auto* view = d9->findChild<platform::GridView*>(QStringLiteral("SS"));
    ASSERT_NE(view, nullptr);
    const QString names = QStringLiteral("仕上拾い名称表示");
    ASSERT_EQ(d9->displayMode(), ItemView::Names);
    const double material = g.colWidth(ss::ZairyoName);

    // The right edge of the material-name header dragged 35 pixels (5 units).
    const QRect h = view->cellRect(ss::ZairyoName, 0);
    ASSERT_FALSE(h.isEmpty());
    const QPoint edge(h.right() - 1, h.center().y());
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, edge);
    QMouseEvent drag(QEvent::MouseMove, edge + QPoint(35, 0), view->viewport()->mapToGlobal(edge + QPoint(35, 0)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &drag);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, edge + QPoint(35, 0));
    EXPECT_NEAR(g.colWidth(ss::ZairyoName), material + 5, 0.01);
    // Every shown column of the mode is stored; hidden ones are not.
    EXPECT_NEAR(appIni(names, QStringLiteral("C008")).toDouble(), material + 5, 0.01);
    EXPECT_EQ(appIni(names, QStringLiteral("C003")), QStringLiteral("9.25"));
    EXPECT_EQ(appIni(names, QStringLiteral("C007")), QString());
    const QString stored = appIni(names, QStringLiteral("C008"));

    // A column from the ruled-line mark on goes back to width 0, nothing stored.
    g.setColWidth(ss::ZairyoName, 40);
    g.setColWidth(ss::Keisen, 5);
    emit view->colWidthChanged(ss::Keisen, ss::Keisen);
    EXPECT_EQ(g.colWidth(ss::Keisen), 0);
    EXPECT_EQ(appIni(names, QStringLiteral("C008")), stored);
    EXPECT_EQ(appIni(names, QStringLiteral("C032")), QString());

    // Another mode and back: the stored width returns; the code mode keeps its own.
    d9->Field_Change(ItemView::Codes);
    EXPECT_TRUE(appIni(QStringLiteral("仕上拾いコード表示"), QStringLiteral("C008")).isEmpty());
    d9->Field_Change(ItemView::Names);
    EXPECT_NEAR(g.colWidth(ss::ZairyoName), material + 5, 0.01);

    // 列幅を標準に戻す: the mode's standard widths, stored as its widths.
    QAction* standard = d9->findChild<QAction*>(QStringLiteral("mnu_StdColWidth"));
    ASSERT_NE(standard, nullptr);
    EXPECT_EQ(standard->text(), QStringLiteral("列幅を標準に戻す(&U)"));
    standard->trigger();
    const double std8 = func::DefaultColWidth(QStringLiteral("D9"), 1, ss::ZairyoName, 0, 0);
    EXPECT_NEAR(g.colWidth(ss::ZairyoName), std8, 0.01);
    EXPECT_NEAR(appIni(names, QStringLiteral("C008")).toDouble(), std8, 0.01);
    EXPECT_TRUE(d9->close());
    EXPECT_TRUE(shell->close());
}

// Every heading the take-off shows fits its column at 100 %, in each
// display mode with its built-in widths and with its standard widths, and
// in the room header grids.
TEST_P(TakeoffZoomTest, EveryShownHeadingFitsItsColumn)
{
    QPointer<Data_D9> d9 = openTakeoff();
    ASSERT_FALSE(d9.isNull()) << boxes().toStdString();
    QAction* standard = d9->findChild<QAction*>(QStringLiteral("mnu_StdColWidth"));
    ASSERT_NE(standard, nullptr);
    for (ItemView mode : {ItemView::Names, ItemView::Codes, ItemView::Formulas, ItemView::CostItems}) {
        d9->Field_Change(mode);
        EXPECT_EQ(testsupport::cutHeadings(d9->room().ss, 1, 31), "") << "mode " << takeoff::screen::viewNumber(mode);
        EXPECT_EQ(testsupport::cutHeadings(d9->room().spD11, 1, 14), "")
            << "mode " << takeoff::screen::viewNumber(mode);
        EXPECT_EQ(testsupport::cutHeadings(d9->room().spD13, 1, 3), "") << "mode " << takeoff::screen::viewNumber(mode);
        // The one-row grids show their last column whole.
        QCoreApplication::processEvents();
        for (const char* name : {"SpD11", "SpD12", "SpD13"}) {
            auto* v = d9->findChild<platform::GridView*>(QLatin1String(name));
            ASSERT_NE(v, nullptr) << name;
            int last = v->gridModel()->maxCols();
            while (last > 1 && v->gridModel()->isColHidden(last))
                --last;
            EXPECT_LE(v->cellRect(last, 0).right(), v->viewport()->width())
                << name << " mode " << takeoff::screen::viewNumber(mode);
        }
        standard->trigger();
        EXPECT_EQ(testsupport::cutHeadings(d9->room().ss, 1, 31), "")
            << "standard, mode " << takeoff::screen::viewNumber(mode);
    }
    EXPECT_TRUE(d9->close());
    EXPECT_TRUE(shell_->close());
}

// The header grids are one-row forms: 部屋削除 of a new room puts the
// cursor on 部屋名称, and the 仕上区分 drop-down beside it still shows its
// arrow.
TEST_P(TakeoffZoomTest, HeaderDropDownsKeepTheirArrowsAfterANewRoomIsDeleted)
{
    QPointer<Data_D9> d9 = openTakeoff();
    ASSERT_FALSE(d9.isNull()) << boxes().toStdString();
    MDI_data_main* shell = shell_;
    auto* spD11 = d9->findChild<platform::GridView*>(QStringLiteral("SpD11"));
    auto* spD14 = d9->findChild<platform::GridView*>(QStringLiteral("SpD14"));
    ASSERT_TRUE(spD11 && spD14);
    // The arrow of a drop-down cell: its grey button with the black wedge.
    const auto arrowShown = [](platform::GridView& v, int col) {
        const QImage img = v.viewport()->grab().toImage();
        const QRect rc = v.cellRect(col, 1);
        const int w = std::min(14, rc.height());
        const QRect arrow(rc.right() - w, rc.top() + 1, w, rc.height() - 2);
        const QPoint c = arrow.center();
        return img.pixelColor(arrow.left() + 1, arrow.top() + 1) == QColor(225, 225, 225)
               && img.pixelColor(c.x(), c.y() - 1) == QColor(Qt::black);
    };

    d9->commandButton(2).click(); // 部屋追加
    ASSERT_TRUE(d9->newRoomOpen()) << boxes().toStdString();
    EXPECT_TRUE(arrowShown(*spD11, 1));
    EXPECT_TRUE(arrowShown(*spD14, 1));
    messages_->answer(mb::Yes);
    d9->commandButton(3).click(); // 部屋削除
    QCoreApplication::processEvents();
    EXPECT_TRUE(d9->newRoomOpen());
    EXPECT_EQ(d9->room().spD11.activeCol(), 5);
    EXPECT_EQ(d9->room().spD11.cellType(1, 1).kind, platform::CellKind::ComboBox);
    EXPECT_TRUE(arrowShown(*spD11, 1));
    EXPECT_TRUE(arrowShown(*spD11, 2)); // the floor list beside it too
    EXPECT_TRUE(arrowShown(*spD14, 1));
    EXPECT_FALSE(arrowShown(*spD11, 5)); // a text cell has none
    EXPECT_TRUE(d9->close());
    EXPECT_TRUE(shell->close());
}

TEV_DB_TEST_SUITE(TakeoffZoomTest);

} // namespace takeoff_zoom_test
