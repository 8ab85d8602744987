/*
 * Shows the open project's finish list in a locked grid and passes finishes from it to a target
 * set by the caller. Display loads the window once and afterwards only updates the paste flag and
 * the kind before showing it again. A choice in the part combo runs through choosePart to
 * Combo1_Click, which loads the rows and then locks, greys and colours them. typeFlag_ decides
 * where a finish goes: the set buttons serve shot_ alone, a double click serves shot_ or type_.
 * Without the matching target nothing is pasted.
 */
#include "finishlist/ui/data_b1shot.h"

#include "app/open_project.h"
#include "finishlist/library_paste.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "platform/ui/gridview.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

using platform::CellRange;
using platform::GridModel;
namespace col = finishlist::col;
namespace mb = platform::mb;

namespace {

// The pointer shows the hourglass for the life of the object.
struct BusyPointer {
    // Setting and restoring are tied to the object's lifetime so that Qt's cursor stack stays
    // balanced on a return or a throw. A copy would restore twice, hence the deleted copy
    // operations.
    BusyPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyPointer() { QApplication::restoreOverrideCursor(); }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;
};

// The value of kihonJohoOpt for which the KamokuName column is locked and greyed.
constexpr int kEditionGreyKamoku = 7;

} // namespace

Data_B1Shot::Data_B1Shot(app::OpenProject& project, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint), ProjectListHost(*this, finishlist::HostShot, project)
{
    setObjectName(QStringLiteral("Data_B1Shot"));
    setWindowTitle(QStringLiteral("仕上表"));
    build();
}

Data_B1Shot::~Data_B1Shot() = default;

void Data_B1Shot::build()
{
    auto* top = new QVBoxLayout(this);
    auto* bar = new QMenuBar(this);
    mnu_Close = bar->addAction(QStringLiteral("閉じる(&X)"));
    connect(mnu_Close, &QAction::triggered, this, &QWidget::close);
    top->setMenuBar(bar);

    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("部位"), this));
    // The part choice is made here rather than through the shared combo: a
    // refused 全件 leaves no part chosen.
    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setMinimumContentsLength(14);
    row->addWidget(Combo1);
    // activated is emitted for a user's choice only, so the setCurrentIndex(-1) calls below do not
    // come back into choosePart.
    connect(Combo1, &QComboBox::activated, this, &Data_B1Shot::choosePart);
    addModeButtons(row);
    Option1[0]->setChecked(true);
    const char16_t* captions[] = {u"床ｾｯﾄ", u"巾木ｾｯﾄ", u"天井ｾｯﾄ", u"廻縁ｾｯﾄ"};
    const char* names[] = {"SetYuka", "SetHabaki", "SetTnzyo", "SetMawaributi"};
    for (int i = 0; i < 4; ++i) {
        auto* b = new QPushButton(QString::fromUtf16(captions[i]), this);
        b->setObjectName(QLatin1String(names[i]));
        row->addWidget(b);
        // The button's position becomes the ShotBox value, so captions, names and the enum have to
        // keep the same order.
        connect(b, &QPushButton::clicked, this, [this, i] { setBox(finishlist::ShotBox(i)); });
        setButtons[size_t(i)] = b;
    }
    addSortFrame(row, QStringLiteral("仕上ﾘｽﾄ表示順"));
    addModeLabels(row, QStringLiteral("表示モード"));
    row->addStretch();
    top->addLayout(row);
    addGridView(top);
    connect(SS_B1L, &platform::GridView::cellDoubleClicked, this, &Data_B1Shot::SS_B1L_DblClick);
}

void Data_B1Shot::Display(bool blockPaste, int typeFlag)
{
    blockPaste_ = blockPaste;
    // Any value other than TypeTakeoff counts as ShotSettings: 2 stays 2, while 0 or 3 becomes 1.
    typeFlag_ = typeFlag == TypeTakeoff ? TypeTakeoff : ShotSettings;
    if (!loaded_) {
        const BusyPointer busy;
        // While this is set choosePart ignores the combo, so no part is loaded before the grid is
        // ready.
        loading_ = true;
        prepareLoad();
        engine_->optMode = 0;
        grid_->setOperationMode(GridModel::OperationMode::SingleSelection);
        grid_->setProtected(true);
        grid_->setLocked(CellRange::all(), true);
        grid_->setEditModePermanent(true);
        // No part is loaded yet, so the column is greyed over the whole height; Combo1_Click later
        // greys only the rows below the data.
        if (project_.state().kihonJohoOpt == kEditionGreyKamoku)
            greyKamoku(1, grid_->maxRows());
        loading_ = false;
        Combo1->setCurrentIndex(-1);
        grid_->setRedraw(true);
        loaded_ = true;
        // Placed once, one pixel inside the top left of the usable screen area. Later calls leave
        // the window where the user moved it.
        if (const QScreen* s = screen())
            move(s->availableGeometry().topLeft() + QPoint(1, 1));
    }
    // Outside the first-time block because the same window can be shown again for the other kind.
    for (QPushButton* b : setButtons)
        b->setVisible(typeFlag_ == ShotSettings);
    show();
    raise();
}

void Data_B1Shot::greyKamoku(int row1, int row2)
{
    // The range is empty when the data fills the grid: with 500 rows all in use the caller passes
    // 501 and 500.
    if (row1 > row2)
        return;
    const CellRange cells(col::KamokuName, row1, col::KamokuName, row2);
    grid_->setLocked(cells, true);
    grid_->setBackColor(cells, QColor(192, 192, 192));
    grid_->setBorder(cells, platform::BorderTop | platform::BorderBottom,
                     platform::BorderLine{Qt::SolidLine, QColor(128, 128, 128)});
}

void Data_B1Shot::choosePart(int index)
{
    if (loading_)
        return;
    // Combo1_Click works from chosenIndex_, not from the combo, and sets it to -1 when the user
    // declines to show all parts. The combo is then emptied to match.
    chosenIndex_ = index;
    Combo1_Click();
    if (chosenIndex_ < 0)
        Combo1->setCurrentIndex(-1);
}

void Data_B1Shot::Combo1_Click()
{
    platform::db::Connection* c = project_.project();
    if (!c || chosenIndex_ < 0)
        return;
    try {
        // Position 0 stands for all parts, and an answer of 2 means the user declined. Leaving
        // before loadRows keeps the rows shown so far.
        if (chosenIndex_ == 0 && engine_->B1L_AllDspConfirm(*c) == 2) {
            chosenIndex_ = -1;
            return;
        }
        // Created after the question so that the prompt keeps the normal pointer. It is destroyed
        // on leaving the try block, so the error box below has it too.
        const BusyPointer busy;
        loadRows();
    } catch (const platform::Error& e) {
        // A load that fails midway may leave drawing switched off, and the grid would stay frozen
        // without this.
        grid_->setRedraw(true);
        platform::msgBox(e.description(), mb::Critical, windowTitle());
        return;
    }
    grid_->setForeColor(CellRange(col::Part, 1, col::Finish, grid_->maxRows()), Qt::black);
    grid_->setProtected(true);
    grid_->setLocked(CellRange::all(), true);
    // Only the unused rows are greyed: with the last data row at 40 the range starts at 41.
    if (project_.state().kihonJohoOpt == kEditionGreyKamoku)
        greyKamoku(grid_->lastDataRow() + 1, grid_->maxRows());
    grid_->setBorder(CellRange(col::Seq, 1, col::Seq, grid_->maxRows()), platform::BorderRight,
                     platform::BorderLine{Qt::SolidLine, Qt::black});
    grid_->setTopRow(1);
    grid_->setActiveCell(col::Finish, 1);
    // Runs after the text has been reset to black, since the reverse order would overwrite any
    // text colour it sets.
    engine_->B1L_AllRowColor();
    grid_->setRedraw(true);
    // Comes last so that the loading and styling above do not count as a change by the user.
    grid_->setChangeMade(false);
}

void Data_B1Shot::setDisplayMode(finishlist::DisplayMode mode)
{
    if (mode == engine_->displayMode())
        return;
    grid_->setRedraw(false);
    engine_->B1L_Display(mode);
    platform::db::Connection* c = project_.project();
    try {
        // Detail values are read only on entering this mode with a part chosen. If the read fails
        // the mode stays switched and the user sees the error.
        if (mode == finishlist::DisplayMode::Saimoku && c && chosenIndex_ >= 0)
            engine_->B1L_SaiLoad(*c);
    } catch (const platform::Error& e) {
        platform::msgBox(e.description(), mb::Critical, windowTitle());
    }
    // Locked again after the switch, so the list stays read-only whatever the new mode did to its
    // cells.
    grid_->setLocked(CellRange::all(), true);
    grid_->setRedraw(true);
}

void Data_B1Shot::Option1_Click(int index)
{
    // Only records the mode. Nothing is unlocked, so the grid stays read-only in all four modes.
    engine_->optMode = index;
}

void Data_B1Shot::setBox(finishlist::ShotBox box)
{
    if (typeFlag_ != ShotSettings || !shot_)
        return;
    // The codes come from the row that is active at the moment of the click.
    const finishlist::SetCodes codes = finishlist::ChosenForSet(*grid_, grid_->activeRow());
    shot_->setBoxCodes(box, codes.part, codes.finish);
}

void Data_B1Shot::SS_B1L_DblClick(int c, int r)
{
    if (blockPaste_)
        return;
    platform::db::Connection* db = project_.project();
    if (!db)
        return;
    try {
        // Kind and target must both be present; a double click for a kind whose target was not set
        // does nothing.
        if (typeFlag_ == ShotSettings && shot_)
            finishlist::B1Shot_Paste(*engine_, *db, c, r, *shot_);
        else if (typeFlag_ == TypeTakeoff && type_)
            finishlist::B1Shot_TypePaste(*engine_, *db, c, r, *type_);
    } catch (const platform::Error&) {
        platform::msgBox(QStringLiteral("データベースを開くことができません。"), mb::Exclamation);
    }
}
