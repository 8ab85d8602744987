/*
 * Shows the finish list of another project for reference, through a connection held in other_.
 * pickAndShow asks for the project, creates the window and calls Display, which opens the
 * connection, runs load and shows the result. A part choice then goes through Combo1_Click to
 * loadPart, which fills the grid and locks it again. B1_SanshoFlg separates two uses: opened from
 * the list screen, cells can be copied through the menu; otherwise a double click pastes into
 * side_. Closing clears the names, drops the connection and emits closed.
 */
#include "finishlist/ui/data_d9s1_sansyo.h"

#include "app/code_names.h"
#include "app/dropdown_lists.h"
#include "app/open_project.h"
#include "app/options.h"
#include "app/project_picker.h"
#include "app/serverconn.h"
#include "finishlist/clipboard.h"
#include "finishlist/library_paste.h"
#include "finishlist/ui/data_s1new.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "platform/ui/gridview.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

using platform::CellRange;
using platform::GridModel;
namespace col = finishlist::col;
namespace mb = platform::mb;

namespace {
// Name kinds of the window's own names: project part names (from the other
// project) over the master's part names, and the units.
constexpr int kOwnKind = 14;
// Same order as the sources array in load: kind 4 is read from MeishoMst and kind 20 from TaniMst.
constexpr int kMasterKinds[] = {4, 20};
} // namespace

Data_D9S1_Sansyo::Data_D9S1_Sansyo(app::OpenProject& project, finishlist::S1TakeoffSide* side, QWidget* parent)
    : QWidget(parent, Qt::Window), ListHost(*this, finishlist::HostReference), project_(project), side_(side)
{
    setObjectName(QStringLiteral("Data_D9S1_Sansyo"));
    setWindowTitle(QStringLiteral("仕上表"));
    build();
}

Data_D9S1_Sansyo::~Data_D9S1_Sansyo() = default;

void Data_D9S1_Sansyo::build()
{
    auto* top = new QVBoxLayout(this);
    auto* bar = new QMenuBar(this);
    mnu_Close = bar->addAction(QStringLiteral("閉じる(&X)"));
    connect(mnu_Close, &QAction::triggered, this, &QWidget::close);
    QMenu* edit = bar->addMenu(QStringLiteral("編集(&E)"));
    mnu_Copy = edit->addAction(QStringLiteral("ｺﾋﾟｰ(&C)"));
    connect(mnu_Copy, &QAction::triggered, this, [this] {
        if (mnu_Copy->isEnabled())
            blockOp(0);
    });
    edit->addSeparator();
    const char16_t* disp[] = {u"名称表示(&N)", u"ｺｰﾄﾞ表示(&Z)", u"細目表示(&S)", u"単価・備考表示(&T)"};
    // Paired with the captions above by position; a new mode needs an entry in both and a larger
    // loop bound.
    const finishlist::DisplayMode modes[] = {finishlist::DisplayMode::Name, finishlist::DisplayMode::Code,
                                             finishlist::DisplayMode::Saimoku, finishlist::DisplayMode::TankaBiko};
    std::vector<std::pair<finishlist::DisplayMode, QAction*>> actions;
    for (int i = 0; i < 4; ++i) {
        mnu_Disp[size_t(i)] = edit->addAction(QString::fromUtf16(disp[i]));
        const finishlist::DisplayMode m = modes[i];
        connect(mnu_Disp[size_t(i)], &QAction::triggered, this, [this, m] { setDisplayMode(m); });
        actions.emplace_back(m, mnu_Disp[size_t(i)]);
    }
    setDisplayActions(std::move(actions));
    edit->addSeparator();
    mnu_StdColWidth = edit->addAction(QStringLiteral("列幅を標準に戻す(&U)"));
    connect(mnu_StdColWidth, &QAction::triggered, this, [this] { resetWidths(project_.state().kihonJohoOpt); });
    mnu_pop_Edit = new QMenu(QStringLiteral("編集"), this);
    // The popup shares the QAction objects of the edit menu, so disabling mnu_Copy in applyStyling
    // affects both. actions() returns the list as it stands, so this must follow the last
    // addAction on the edit menu.
    mnu_pop_Edit->addActions(edit->actions());
    addZoomMenu(bar);
    top->setMenuBar(bar);

    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("部位"), this));
    addPartCombo(row);
    auto* frame2 = new QGroupBox(this);
    auto* f2 = new QHBoxLayout(frame2);
    Option1 = new QRadioButton(QStringLiteral("参照"), frame2);
    Option1->setChecked(true);
    f2->addWidget(Option1);
    // With a single mode there is nothing to switch, so a click on it reloads the chosen part just
    // as the update button does.
    connect(Option1, &QRadioButton::clicked, this, &Data_D9S1_Sansyo::cmdDataUpd_Click);
    row->addWidget(frame2);
    addSortFrame(row, QStringLiteral("仕上ﾘｽﾄ表示順"));
    addDetailSelector(row);
    cmdDataUpd = new QPushButton(QStringLiteral("最新の情報に更新"), this);
    connect(cmdDataUpd, &QPushButton::clicked, this, &Data_D9S1_Sansyo::cmdDataUpd_Click);
    row->addWidget(cmdDataUpd);
    addChildDetailButton(row);
    addModeLabels(row, QStringLiteral("表示モード"));
    row->addStretch();
    top->addLayout(row);

    addGridView(top);
    addDispCheck();
    storeWidthsWhenChanged();
    connect(SS_B1L, &platform::GridView::cellDoubleClicked, this, &Data_D9S1_Sansyo::SS_B1L_DblClick);
    connect(SS_B1L, &platform::GridView::cellRightClicked, this,
            [this](int, int, const QPoint& at) { mnu_pop_Edit->popup(at); });
}

Data_D9S1_Sansyo* Data_D9S1_Sansyo::pickAndShow(app::OpenProject& project, app::ProjectPicker& picker,
                                                finishlist::S1TakeoffSide* side, QWidget* owner, int s4Flag,
                                                Opener from)
{
    // An empty choice means the user cancelled. The caller gets nullptr for that as well as for a
    // project that could not be shown.
    const auto choice = picker.choose(owner, app::ProjectPicker::Purpose::Reference, project.database());
    if (!choice)
        return nullptr;
    auto* w = new Data_D9S1_Sansyo(project, side, owner);
    w->setWindowFlag(Qt::Window);
    // The window deletes itself when closed, so the returned pointer must not be used after the
    // closed signal.
    w->setAttribute(Qt::WA_DeleteOnClose);
    if (!w->Display(choice->database, s4Flag, from, choice->server)) {
        // A window that was never shown is never closed either, so the attribute above would not
        // free it.
        delete w;
        return nullptr;
    }
    return w;
}

bool Data_D9S1_Sansyo::Display(const QString& dbName, int s4Flag, Opener from, const QString& server)
{
    s4Flag_ = s4Flag;
    // Must be set before load and applyStyling, which choose selection mode, preselection, colour
    // and the copy action from it.
    B1_SanshoFlg = from == Opener::ListScreen;
    dbName_ = dbName;
    // Any earlier connection is dropped first, so a failed opening leaves other_ null and the test
    // below catches it.
    other_.reset();
    app::AppState& s = project_.state();
    try {
        // A connection of its own, as the signed-in login; the window only
        // reads through it.
        if (s.openDatabase || !server.trimmed().isEmpty())
            other_ = mdlChgSQL::OpenOtherDatabase(s, server, dbName);
    } catch (const platform::Error&) {
        other_.reset();
    }
    if (!other_) {
        platform::msgBox(QStringLiteral("｢") + dbName + QStringLiteral("｣が開けません．処理を中止します．"), mb::Critical);
        return false;
    }
    try {
        load();
    } catch (const platform::Error& e) {
        // load may have thrown between switching these two and switching them back, so both are
        // put right before the message appears.
        loading_ = false;
        grid_->setRedraw(true);
        platform::msgBox(e.description(), mb::Critical, windowTitle());
        other_.reset();
        return false;
    }
    // The title leaves out the first four characters of the database name: "abcd_site" would be
    // shown as "_site".
    if (!dbName.trimmed().isEmpty())
        setWindowTitle(QStringLiteral("他物件仕上表参照 [ ") + dbName.mid(4) + QStringLiteral(" ] "));
    applyStyling();
    show();
    return true;
}

// Prepares the window before any part is shown: names first, then the part combo that uses them,
// then options, display mode and locks. Failing name tables are tolerated; other errors go up to
// Display, which gives up the window.
void Data_D9S1_Sansyo::load()
{
    app::AppState& s = project_.state();
    loading_ = true;
    engine_->SaiColsAdd();
    grid_->setRedraw(false);
    engine_->updMode = finishlist::ListMode::None;
    app::Read_SiageKbnArr(project_, app::KbnArr::Load);
    engine_->setFinishClasses(app::SiageKbnNameArr());
    engine_->setEdition(s.kihonJohoOpt);
    try {
        names_.load(kOwnKind, *other_);
    } catch (const platform::Error&) {
        // Part names of the other project stay empty; the master's remain.
    }
    const modDBCommon::Shared sources[] = {modDBCommon::Shared::MeishoMst, modDBCommon::Shared::TaniMst};
    // Each table has its own try, so a failure with the part names does not keep the units from
    // loading.
    for (int i = 0; i < 2; ++i) {
        try {
            names_.load(kMasterKinds[i], app::SharedConnection(project_.connections(), s, sources[i]));
        } catch (const platform::Error&) {
            // A name table that cannot be read leaves its names empty.
        }
    }
    // The parts come from the other project, and names_ has to be filled by now because the combo
    // is built with it.
    engine_->B1L_BuiComboSet(*other_, &names_);
    // The part and unit lists, by contrast, are taken from the open project, through callbacks.
    engine_->B1L_ComboListSetFrom([this] { return app::Get_BuiList(project_); },
                                  [this] { return app::Get_TaniList(project_); });
    // The numeric-code flag and the name length are the other project's;
    // the check panel's lines follow the output version of the open one.
    engine_->readOptions(*other_);
    engine_->trelvanOutVer = project_.options().trelvanOutVer;
    grid_->setMaxRows(500);
    engine_->B1L_Display(finishlist::DisplayMode::Name);
    loadStoredWidths();
    engine_->optMode = 0;
    // The list screen copies cells, which needs ordinary selection; a take-off picks one row at a
    // time.
    if (B1_SanshoFlg) {
        grid_->setOperationMode(GridModel::OperationMode::Normal);
    } else {
        grid_->setOperationMode(GridModel::OperationMode::SingleSelection);
    }
    grid_->setProtected(true);
    grid_->setLocked(CellRange::all(), true);
    // Loading ends before the combo is cleared and a part is preselected, because preselectPart
    // runs a real load.
    loading_ = false;
    Combo1->setCurrentIndex(-1);
    // Preselection is for take-offs only, and a combo with two entries or fewer is left without a
    // choice.
    if (!B1_SanshoFlg && side_ && Combo1->count() >= 3)
        preselectPart();
    grid_->setRedraw(true);
}

void Data_D9S1_Sansyo::preselectPart()
{
    int index = -1;
    if (side_->roomCategory() == 2) {
        // Room category 2 takes the last entry whatever the current part code is: with 5 entries
        // that is index 4.
        index = Combo1->count() - 1;
    } else {
        const QString code = side_->currentPartCode();
        // The first entry whose text contains the code wins. A blank code or no match leaves index
        // at -1, and the window opens with no part chosen.
        if (!code.trimmed().isEmpty())
            for (int i = 0; i < Combo1->count(); ++i)
                if (Combo1->itemText(i).contains(code)) {
                    index = i;
                    break;
                }
    }
    if (index < 0)
        return;
    Combo1->setCurrentIndex(index);
    // Combo1_Click and loadPart read chosenIndex_, so setting the combo alone would load nothing.
    chosenIndex_ = index;
    Combo1_Click();
}

// Called after each load and mode change, so that locks, the grey background and the state of the
// copy action hold whatever those steps did to the grid.
void Data_D9S1_Sansyo::applyStyling()
{
    // Nothing of the other project is edited here.
    grid_->setLocked(CellRange::all(), true);
    grid_->setProtected(true);
    if (B1_SanshoFlg) {
        grid_->setBackColor(CellRange::all(), QColor(0xE0, 0xE0, 0xE0));
        mnu_Copy->setEnabled(true);
    } else {
        mnu_Copy->setEnabled(false);
    }
}

void Data_D9S1_Sansyo::Combo1_Click()
{
    if (!other_)
        return;
    // Position 0 is all parts and 2 is the declining answer. The rows on screen stay, but with
    // chosenIndex_ at -1 the update button does nothing until a part is chosen.
    if (chosenIndex_ == 0 && engine_->B1L_AllDspConfirm(*other_) == 2) {
        chosenIndex_ = -1;
        return;
    }
    loadPart();
}

// Shared by the part combo and the update button. The button comes here directly, so refreshing a
// list of all parts does not ask the question again.
void Data_D9S1_Sansyo::loadPart()
{
    if (!other_ || chosenIndex_ < 0)
        return;
    grid_->setRedraw(false);
    try {
        engine_->B1L_BorderSet();
        engine_->B1L_Load(*other_, &names_);
    } catch (const platform::Error& e) {
        // Drawing was switched off above; without this the grid would stay frozen behind the
        // message.
        grid_->setRedraw(true);
        platform::msgBox(e.description(), mb::Critical, windowTitle());
        return;
    }
    layoutLoaded(false);
    applyStyling();
    grid_->setRedraw(true);
    // Cleared last, so that filling and styling the grid do not count as an edit.
    grid_->setChangeMade(false);
}

void Data_D9S1_Sansyo::cmdDataUpd_Click()
{
    loadPart();
    SS_B1L->setFocus();
}

void Data_D9S1_Sansyo::setDisplayMode(finishlist::DisplayMode mode)
{
    if (mode == engine_->displayMode())
        return;
    grid_->setRedraw(false);
    engine_->B1L_Display(mode);
    // Details are fetched only when this mode is entered with a part loaded. A failure is
    // reported, and the steps below still run so that the grid is locked and drawn again.
    if (mode == finishlist::DisplayMode::Saimoku && other_ && chosenIndex_ >= 0) {
        try {
            engine_->B1L_SaiLoad(*other_);
        } catch (const platform::Error& e) {
            platform::msgBox(e.description(), mb::Critical, windowTitle());
        }
    }
    // Widths are applied after B1L_Display, in the same order as in load.
    loadStoredWidths();
    applyStyling();
    grid_->setRedraw(true);
}

void Data_D9S1_Sansyo::SS_B1L_DblClick(int c, int r)
{
    // Double-click pasting belongs to the take-off use; a window opened from the list screen
    // ignores it and uses the copy action.
    if (B1_SanshoFlg || !side_ || !other_)
        return;
    try {
        // The finish is read from the other project, but the edition is that of the open one,
        // which receives it.
        finishlist::B1L_D9Paste(*engine_, *other_, c, r, side_->pasteTarget(), project_.state().kihonJohoOpt);
    } catch (const platform::Error& e) {
        platform::msgBox(e.description(), mb::Critical);
    }
}

void Data_D9S1_Sansyo::mnu_ViewZoom_Click(int index)
{
    // The grid takes no focus here: the take-off keeps it.
    zoomGrid(index, project_.zoom, false);
}

QString Data_D9S1_Sansyo::codeName(int kind, const QString& code)
{
    // Looks the code up in the open project, not in the one displayed.
    return finishlist::ui::projectCodeName(project_, kind, code);
}

void Data_D9S1_Sansyo::closeEvent(QCloseEvent* e)
{
    // The kinds loaded by load are cleared one by one, so the next reference window does not start
    // with this project's names.
    names_.clear(kOwnKind);
    for (int k : kMasterKinds)
        names_.clear(k);
    other_.reset();
    statusHints(6);
    e->accept();
    // Emitted after names and connection are gone. The argument is true when the window served a
    // take-off and false when it came from the list screen.
    emit closed(!B1_SanshoFlg);
}

void Data_D9S1_Sansyo::changeEvent(QEvent* e)
{
    // Qt sends this event both when the window becomes active and when it stops being so; the
    // hints are refreshed in either case.
    if (e->type() == QEvent::ActivationChange)
        statusHints(6);
    QWidget::changeEvent(e);
}
