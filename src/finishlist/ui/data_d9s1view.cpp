/*
 * Shows take-off lines and the open project's finish list in two locked grids of one modal dialog.
 * The constructor builds the models, the views over them and the menus; load then fills both
 * models, applies the name display and places the grids. Display wraps load and runs the dialog
 * until it is closed. setViewMode works on the models already filled, with the misc_ value that
 * load kept. The event filter records the focused grid in focusName_, which arrange reads to
 * decide which grid comes first.
 */
#include "finishlist/ui/data_d9s1view.h"

#include "app/open_project.h"
#include "app/serverconn.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "platform/ui/gridview.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace cv = finishlist::checkview;

namespace {

// Puts the label and its grid into one box, so that arrange can hide, move and show the pair as a
// single widget. The stretch of 1 gives spare height to the grid and leaves the label at its own
// height.
QWidget* titled(QLabel* label, platform::GridView* grid, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* l = new QVBoxLayout(box);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(label);
    l->addWidget(grid, 1);
    return box;
}

} // namespace

Data_D9S1View::Data_D9S1View(app::OpenProject& project, QWidget* parent)
    : QDialog(parent), project_(project), vd9_(std::make_unique<platform::GridModel>(cv::kCols, 100)),
      vs1_(std::make_unique<platform::GridModel>(cv::kCols, 100))
{
    setObjectName(QStringLiteral("Data_D9S1View"));
    setWindowTitle(QStringLiteral("仕上リスト確認"));
    setModal(true);
    cv::SetHeaders(*vd9_, *vs1_);
    auto* top = new QVBoxLayout(this);
    auto* bar = new QMenuBar(this);
    QMenu* view = bar->addMenu(QStringLiteral("表示"));
    mnu_pop = new QMenu(QStringLiteral("表示２"), this);
    const char16_t* modes[] = {u"名称表示", u"ｺｰﾄﾞ表示", u"集計科目ｺｰﾄﾞ表示"};
    const cv::ViewMode views[] = {cv::ViewMode::Names, cv::ViewMode::Codes, cv::ViewMode::SummaryCodes};
    // Counts from 1 to match the slots of mnu_ViewMode, whose slot 0 stays null; the local arrays
    // are therefore read at i - 1.
    for (int i = 1; i <= 3; ++i) {
        mnu_ViewMode[size_t(i)] = view->addAction(QString::fromUtf16(modes[i - 1]));
        // The handler takes its own copy of the mode, because the array is gone once the
        // constructor returns.
        const cv::ViewMode m = views[i - 1];
        connect(mnu_ViewMode[size_t(i)], &QAction::triggered, this, [this, m] { setViewMode(m); });
    }
    view->addSeparator();
    const char16_t* arrangements[] = {u"横に並べて表示", u"縦に並べて表示"};
    for (int i = 0; i < 2; ++i) {
        mnu_VH[size_t(i)] = view->addAction(QString::fromUtf16(arrangements[i]));
        connect(mnu_VH[size_t(i)], &QAction::triggered, this, [this, i] { arrange(i); });
    }
    // The right button offers the same items.
    mnu_pop->addActions(view->actions());
    top->setMenuBar(bar);

    Label1 = new QLabel(QStringLiteral("仕上拾い"), this);
    Label2 = new QLabel(QStringLiteral("仕上表"), this);
    VD9SS = new platform::GridView(this);
    VD9SS->setObjectName(QStringLiteral("VD9SS"));
    VD9SS->setGridModel(vd9_.get());
    VS1SS = new platform::GridView(this);
    VS1SS->setObjectName(QStringLiteral("VS1SS"));
    VS1SS->setGridModel(vs1_.get());
    first_ = titled(Label1, VD9SS, this);
    second_ = titled(Label2, VS1SS, this);
    // The layout starts empty; the two boxes enter it when load calls arrange.
    grids_ = new QBoxLayout(QBoxLayout::TopToBottom);
    top->addLayout(grids_, 1);
    Command1 = new QPushButton(QStringLiteral("閉じる"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(Command1);
    top->addLayout(bottom);
    connect(Command1, &QPushButton::clicked, this, &QDialog::accept);
    for (platform::GridView* g : {VD9SS, VS1SS}) {
        g->installEventFilter(this);
        connect(g, &platform::GridView::cellRightClicked, this, [this](int, int, const QPoint& at) { mnu_pop->popup(at); });
    }
    connect(VD9SS, &platform::GridView::cellDoubleClicked, this, [this](int, int row) { VD9SS_DblClick(row); });
    // The grids fill the window and scroll on their own; the window is as
    // wide as both grids' columns need, no larger than the screen.
    QSize size(1260, 640);
    // The margin leaves room for the window frame. A free area of 1024 x 768 gives a limit of 1008
    // x 720, so the window becomes 1008 x 640; on 1920 x 1040 it keeps 1260 x 640.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size() - QSize(16, 48));
    resize(size);
}

Data_D9S1View::~Data_D9S1View() = default;

bool Data_D9S1View::eventFilter(QObject* watched, QEvent* e)
{
    // The filter is installed on the two grids alone, so a watched object other than VS1SS is
    // VD9SS. The event is passed on and never swallowed.
    if (e->type() == QEvent::FocusIn)
        focusName_ = watched == VS1SS ? QStringLiteral("VS1SS") : QStringLiteral("VD9SS");
    return QDialog::eventFilter(watched, e);
}

void Data_D9S1View::load(const std::vector<cv::Line>& lines, const std::vector<cv::Span>& differing, bool misc)
{
    // Kept for setViewMode, which lays out the take-off columns again without being told the kind
    // of room.
    misc_ = misc;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    vd9_->setRedraw(false);
    vs1_->setRedraw(false);
    cv::Set_VD9Data(*vd9_, lines, differing);
    try {
        // Without a project connection the list grid is not filled. A platform::Error from the
        // query is caught below, so the code still goes on to the locks, the redraw and the
        // cursor.
        if (platform::db::Connection* c = project_.project()) {
            const app::MasterChoice& m = project_.masters();
            // The statement names the other databases as the server knows them.
            const auto onServer = [&](const QString& db) { return mdlChgSQL::ConnSettings(project_.state(), db).database; };
            // A blank unit master name falls back to kTaniMstDB, so the statement always gets a
            // database to name.
            cv::Set_VS1Data(*vs1_, *c, onServer(project_.database()), onServer(m.meishoMst),
                            onServer(m.taniMst.trimmed().isEmpty() ? mdlChgSQL::kTaniMstDB : m.taniMst));
        }
    } catch (const platform::Error& e) {
        // The list stays empty; the take-off lines are still shown.
        platform::msgBox(e.description(), platform::mb::Critical, windowTitle());
    }
    cv::Field_Change_VD9(*vd9_, cv::ViewMode::Names, misc_);
    cv::Field_Change_VS1(*vs1_, cv::ViewMode::Names);
    vd9_->setLocked(platform::CellRange::all(), true);
    vs1_->setLocked(platform::CellRange::all(), true);
    // Set back before arrange, so each load starts with the take-off grid on top, whichever grid
    // had the focus before.
    focusName_ = QStringLiteral("VD9SS");
    arrange(1);
    vd9_->setRedraw(true);
    vs1_->setRedraw(true);
    QApplication::restoreOverrideCursor();
}

void Data_D9S1View::Display(const std::vector<cv::Line>& lines, const std::vector<cv::Span>& differing, bool misc)
{
    load(lines, differing, misc);
    // Centres the dialog by its own middle point. For 1260 x 640 in a free area of 1920 x 1040 at
    // the origin, (959, 519) less (629, 319) puts the corner at (330, 200).
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    exec();
}

void Data_D9S1View::setViewMode(finishlist::checkview::ViewMode mode)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    vd9_->setRedraw(false);
    vs1_->setRedraw(false);
    cv::Field_Change_VD9(*vd9_, mode, misc_);
    cv::Field_Change_VS1(*vs1_, mode);
    vd9_->setRedraw(true);
    vs1_->setRedraw(true);
    QApplication::restoreOverrideCursor();
}

void Data_D9S1View::arrange(int index)
{
    // Both boxes leave the layout before they are added again, since their order in it is the
    // order on screen. On the first call they are not in it yet, and removeWidget then has no
    // effect.
    first_->hide();
    second_->hide();
    grids_->removeWidget(first_);
    grids_->removeWidget(second_);
    grids_->setDirection(index == 0 ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    QWidget* a = focusName_ == QStringLiteral("VS1SS") ? second_ : first_;
    QWidget* b = a == first_ ? second_ : first_;
    grids_->addWidget(a, 1);
    grids_->addWidget(b, 1);
    a->show();
    b->show();
}

void Data_D9S1View::VD9SS_DblClick(int row)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int found = cv::MatchingListRow(*vd9_, row, *vs1_);
    // Without a match the list keeps its scroll position and its selection.
    if (found > 0) {
        vs1_->setTopRow(found);
        vs1_->setActiveCell(1, found);
        vs1_->setSelection(platform::CellRange::row(found));
    }
    QApplication::restoreOverrideCursor();
}

