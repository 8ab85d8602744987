/*
 * Runs the finish overview screen: four main grids, one per view, below a header grid and a unit
 * grid that scroll along with them. The constructor only builds widgets; Load() must follow, as it
 * takes the edit lock, reads the finish columns and fills the interior view. Another view is read
 * when it is chosen, after the loaded ones have been saved. Finish column p of the header grids is
 * column p + kFixedCols of the main grids, and scrolling, filtering and painting rely on that
 * shift. closeScreen() saves, releases the lock and may hand newly created rooms on.
 */
#include "finishlist/ui/frm_edit_stable.h"

#include "app/code_names.h"
#include "app/dropdown_lists.h"
#include "app/locks.h"
#include "app/name_sources.h"
#include "app/open_project.h"
#include "common/ui/pickers.h"
#include "finishlist/overview/overview_colours.h"
#include "finishlist/overview/standard_rooms.h"
#include "finishlist/ui/frm_edit_sselect.h"
#include "finishlist/ui/frm_edit_ssub.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "platform/ui/gridview.h"
#include "shell/ui/mdi_data_main.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace finishlist::ui {

using overview::View;
using platform::CellRange;
using platform::CellType;
using platform::GridModel;
namespace mb = platform::mb;
namespace vcol = overview::vcol;

namespace {

// The position in this list is also the index into grids_, views_ and kGridNames in the loops
// below, so the lists have to be kept in the same order.
constexpr View kViews[4] = {View::Interior, View::Exterior, View::Type, View::Misc};
const char* const kGridNames[4] = {"SS3", "SS4", "SS6", "SS5"};

void showError(const platform::Error& e) { platform::msgBox(e.info().description, mb::Critical); }

} // namespace

// Touches neither the database nor the lock. links and pickers may be null; both are tested before
// use.
FrmEditSTable::FrmEditSTable(MDI_data_main& shell, app::OpenProject& project, OverviewLinks* links,
                             pickers::PickerCalls* pickers)
    : shell_(shell), project_(project), links_(links), pickers_(pickers)
{
    setObjectName(QStringLiteral("FrmEditSTable"));
    setWindowTitle(QStringLiteral("仕上一覧表"));
    build();
}

// A window that goes with its shell (not closed first) leaves its lock to
// the shell's close, which gives up every row of the project; the project
// may be gone by now.
FrmEditSTable::~FrmEditSTable() = default;

void FrmEditSTable::build()
{
    bar_ = new QMenuBar(this);
    bar_->setNativeMenuBar(false);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(2, 2, 2, 2);
    root->setSpacing(2);
    root->setMenuBar(bar_);

    auto* top = new QHBoxLayout;
    // Takes the combo pointer by reference, so the member itself is set to the new box.
    const auto labelled = [&](const QString& caption, QComboBox*& box, const char* name) {
        top->addWidget(new QLabel(caption, this));
        box = new QComboBox(this);
        box->setObjectName(QLatin1String(name));
        top->addWidget(box);
    };
    labelled(QStringLiteral("内外区分"), Combo1, "Combo1");
    labelled(QStringLiteral("仕上表 部位絞り込み"), cmbBuiSrch, "cmbBuiSrch");
    labelled(QStringLiteral("仕上表 表示ﾀｲﾌﾟ"), cmbDspRow, "cmbDspRow");
    labelled(QStringLiteral("仕上表 部位頭出し"), Combo2, "Combo2");
    Combo2->setMinimumContentsLength(10);
    Combo2->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    top->addStretch();
    root->addLayout(top);

    // Has to run before the header row and the stack are laid out, because it creates headerView_,
    // unitView_ and the four main views that go into them.
    buildGrids();
    // The header and unit rows stand over the finish columns.
    auto* headerRow = new QHBoxLayout;
    headerIndent_ = new QWidget(this);
    headerRow->addWidget(headerIndent_);
    auto* headerColumn = new QVBoxLayout;
    headerColumn->setSpacing(0);
    headerColumn->addWidget(headerView_);
    headerColumn->addWidget(unitView_);
    headerRow->addLayout(headerColumn, 1);
    root->addLayout(headerRow);
    auto* ticks = new QHBoxLayout;
    const auto button = [&](const QString& caption, const char* name) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        ticks->addWidget(b);
        return b;
    };
    AllCheckOn = button(QStringLiteral("全選択"), "AllCheckOn");
    AllCheckOff = button(QStringLiteral("全解除"), "AllCheckOff");
    ticks->addStretch();
    Command2 = button(QStringLiteral("背景色変更"), "Command2");
    MakeD1D9 = button(QStringLiteral("部屋作成"), "MakeD1D9");
    Command1 = button(QStringLiteral("閉じる"), "Command1");
    root->addLayout(ticks);
    auto* stack = new QVBoxLayout;
    for (platform::GridView* v : views_)
        stack->addWidget(v, 1);
    root->addLayout(stack, 1);

    buildMenus();

    // The index of an entry equals the number of base-material lines shown, 0 to 8, and
    // cmbDspRow_Click uses it directly as that number.
    for (const char16_t* e : {u"主仕上のみ", u"主仕上　+　下地材1行", u"主仕上　+　下地材２行", u"主仕上　+　下地材３行",
                              u"主仕上　+　下地材４行", u"主仕上　+　下地材５行", u"主仕上　+　下地材６行",
                              u"主仕上　+　下地材７行", u"主仕上　+　下地材８行"})
        cmbDspRow->addItem(QString::fromUtf16(e));
    // Inside the shell the surrounding MDI window has to be closed; closing this widget alone
    // would leave an empty frame. The MDI window passes the close on, so closeEvent can still
    // refuse it.
    connect(Command1, &QPushButton::clicked, this, [this] {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
            sub->close();
        else
            close();
    });
    connect(Command2, &QPushButton::clicked, this, &FrmEditSTable::Command2_Click);
    connect(MakeD1D9, &QPushButton::clicked, this, &FrmEditSTable::MakeD1D9_Click);
    connect(AllCheckOn, &QPushButton::clicked, this, [this] { setTicks(true); });
    connect(AllCheckOff, &QPushButton::clicked, this, [this] { setTicks(false); });
    // activated fires for a user's choice and not for setCurrentIndex, so code that sets a combo
    // must call the handler itself where it wants the effect.
    connect(Combo1, &QComboBox::activated, this, [this](int i) { Combo1_Click(i); });
    connect(cmbBuiSrch, &QComboBox::activated, this, &FrmEditSTable::cmbBuiSrch_Click);
    connect(cmbDspRow, &QComboBox::activated, this, &FrmEditSTable::cmbDspRow_Click);
    connect(Combo2, &QComboBox::activated, this, &FrmEditSTable::Jump_Bui);
}

void FrmEditSTable::buildGrids()
{
    for (int i = 0; i < 4; ++i) {
        auto* v = new platform::GridView(this);
        v->setObjectName(QLatin1String(kGridNames[i]));
        v->setGridModel(&grids_[size_t(i)]);
        v->setClipboardKeysEnabled(false);
        // Input of Japanese text is switched off first and then on again for the room name column;
        // the reverse order could undo the exception.
        v->setImeEnabled(-1, false);
        v->setImeEnabled(vcol::RoomName, true);
        views_[size_t(i)] = v;
        v->setVisible(i == 0);
        connectGrid(kViews[i]);
    }
    headerView_ = new platform::GridView(this);
    headerView_->setObjectName(QStringLiteral("SS1"));
    headerView_->setGridModel(&header_);
    headerView_->setClipboardKeysEnabled(false);
    unitView_ = new platform::GridView(this);
    unitView_->setObjectName(QStringLiteral("SS2"));
    unitView_->setGridModel(&units_);
    unitView_->setClipboardKeysEnabled(false);
    // Scrolling sideways: the header rows follow a main grid and the other
    // main grids follow it; a header grid moved makes the rest follow.
    for (int i = 0; i < 4; ++i)
        connect(&grids_[size_t(i)], &GridModel::topLeftMoved, this, [this](int left, int) { syncLeft(left, false); });
    connect(&header_, &GridModel::topLeftMoved, this, [this](int left, int) { syncLeft(left, true); });
    connect(&units_, &GridModel::topLeftMoved, this, [this](int left, int) { syncLeft(left, true); });
}

// Brings all grids to the same finish column. A left column given by a header grid is a finish
// column; one given by a main grid counts the fixed columns too. Header column 3 thus puts 3 +
// kFixedCols at the left of the main grids, while a main grid standing within its fixed columns
// leaves the header at 1. syncing_ stops the topLeftMoved signals raised here from starting the
// work again.
void FrmEditSTable::syncLeft(int left, bool fromHeader)
{
    if (syncing_)
        return;
    syncing_ = true;
    const int headerLeft = fromHeader ? left : std::max(1, left - overview::kFixedCols);
    const int mainLeft = fromHeader ? left + overview::kFixedCols : left;
    header_.setLeftCol(headerLeft);
    units_.setLeftCol(headerLeft);
    for (GridModel& g : grids_)
        g.setLeftCol(mainLeft);
    syncing_ = false;
}

// Reads the choice lists of a view once and remembers it in listsRead_. After an error the mark
// stays unset, so the next call tries again.
bool FrmEditSTable::readLists(View v)
{
    if (listsRead_[size_t(v)])
        return true;
    overview::ViewLists& l = lists_[size_t(v)];
    try {
        const app::NameSources sources(project_);
        QMap<QString, QString> classes;
        app::Set_SiageKbnCombo(sources, classes, v == View::Exterior ? 1 : v == View::Misc ? 2 : 0);
        l.classes.clear();
        for (auto it = classes.cbegin(); it != classes.cend(); ++it)
            l.classes.set(it.key(), it.value());
        l.classList = overview::classListOf(l.classes);
        // Only two views fill the floor list: the interior view with floors and the type view with
        // types. For the others it is left as it is.
        if (v == View::Interior)
            l.floorList = app::Get_FloorTypeList(sources, project_.options().kaibetuSiji, 10);
        else if (v == View::Type)
            l.floorList = app::Get_TypeList(sources);
    } catch (const platform::Error& e) {
        showError(e);
        return false;
    }
    listsRead_[size_t(v)] = true;
    return true;
}

// Returns false when another user holds the lock or the finish columns cannot be read; the caller
// should then not show the screen. While busy_ is set, a change of view only switches the visible
// grid, without saving or reading.
bool FrmEditSTable::Load()
{
    busy_ = true;
    app::AppState& s = project_.state();
    if (mdlChgSQL::HaitaLockKbn(s, app::LockKind::SiageHyo, project_.database()) == app::LockResult::Busy) {
        platform::msgBox(QStringLiteral("「 ") + s.haitaUser + QStringLiteral(" 」 が一覧編集中です。"), mb::Exclamation,
                         QStringLiteral("確認"));
        busy_ = false;
        return false;
    }
    locked_ = true;
    typeInFloor_ = project_.options().kaibetuSiji == QLatin1String("2");
    try {
        platform::db::Connection& c = project_.connection();
        modDBCommon::Connections& set = project_.connections();
        set.open(s, modDBCommon::Shared::MeishoMst);
        set.open(s, modDBCommon::Shared::TaniMst);
        // The ranges come first because the finish columns are read with them.
        ranges_ = overview::ElementRanges::read(c);
        columns_ = overview::FinishColumns::read({&c, set.get(modDBCommon::Shared::MeishoMst), set.get(modDBCommon::Shared::TaniMst)},
                                                 ranges_, project_.options().siageCodeSort);
    } catch (const platform::Error& e) {
        showError(e);
        // The lock was taken above, so it has to be given back here, and locked_ cleared so that
        // closeScreen() does not release it a second time.
        mdlChgSQL::HaitaUnlockKbn(s, app::LockKind::SiageHyo, project_.database());
        locked_ = false;
        busy_ = false;
        return false;
    }
    Combo1->addItem(QStringLiteral("内部"));
    Combo1->addItem(QStringLiteral("外部"));
    // The type entry is added last, which keeps 0 for interior and 1 for exterior whether or not
    // the project uses types; Combo1_Click depends on these positions.
    if (project_.options().typeCoexist)
        Combo1->addItem(QStringLiteral("ﾀｲﾌﾟ"));
    // The entry for all columns holds index 0, which cmbBuiSrch_Click treats as no filter. The
    // entries of Combo2 follow the order of the groups for a like reason: Jump_Bui uses the index
    // as the group number.
    cmbBuiSrch->addItem(QStringLiteral("全て表示"));
    cmbBuiSrch->addItems(columns_.filterEntries());
    for (const overview::FinishGroup& g : columns_.groups())
        Combo2->addItem(g.header);
    for (int i = 0; i < 4; ++i) {
        // Drawing stays off until lists, rows and colours are in place, and is switched on again
        // for all grids near the end.
        grids_[size_t(i)].setRedraw(false);
        overview::layoutGrid(grids_[size_t(i)], kViews[i], columns_.count(), typeInFloor_ && kViews[i] == View::Interior);
    }
    // Must follow layoutGrid, since the header copies its column widths from the first main grid.
    buildHeader();
    clip_.fitTo(grids_[0].maxCols());
    for (View v : {View::Interior, View::Exterior, View::Type})
        if (readLists(v))
            overview::giveLists(grid(v), v, lists(v), 1, grid(v).maxRows());
    // Only the interior view is read now. The others get their lists and empty rows here and their
    // data when they are first chosen.
    loadGrid(View::Interior);
    overview::initTeikeiColours(6);
    paintColours();
    for (View v : {View::Interior, View::Exterior, View::Type})
        overview::addRows(grid(v), v, lists(v));
    for (GridModel& g : grids_)
        g.setRedraw(true);
    cmbDspRow->setCurrentIndex(3);
    // Called directly because setting the index does not fire activated. Index 3 shows the main
    // finish with three base-material lines.
    cmbDspRow_Click(3);
    cmbBuiSrch->setCurrentIndex(0);
    // Zoom is disabled for as long as this screen is open; closeScreen() enables it again.
    shell_.setEnabled(QStringLiteral("Zoom_0"), false);
    shell_.setEnabled(QStringLiteral("Zoom_1"), false);
    busy_ = false;
    return true;
}

void FrmEditSTable::buildHeader()
{
    // At least one column is kept even when the project has no finish columns. The texts below are
    // filled up to the real count only, so that blank column reads nothing from columns_.
    const int n = std::max(1, columns_.count());
    header_.setMaxCols(n);
    header_.setMaxRows(overview::kHeaderRows);
    units_.setMaxCols(n);
    units_.setMaxRows(1);
    const char16_t* rows[overview::kHeaderRows] = {u"部位", u"仕上ｺｰﾄﾞ", u"", u"", u"場所名称", u"仕上名称", u"",
                                                    u"規格名称", u""};
    for (int r = 1; r <= overview::kHeaderRows; ++r) {
        // Only the first nine rows have a caption in the list. From kFirstSubRow on, two rows
        // belong to each base-material line and the first of them carries the number: an offset of
        // 0 gives １, an offset of 2 gives ２.
        QString caption = r <= 9 && rows[r - 1] ? QString::fromUtf16(rows[r - 1]) : QString();
        if (r >= overview::kFirstSubRow && (r - overview::kFirstSubRow) % 2 == 0)
            caption = QStringLiteral("下地材%1").arg(QChar(u'１' + (r - overview::kFirstSubRow) / 2));
        header_.setText(0, r, caption.isEmpty() ? QStringLiteral(" ") : caption);
    }
    header_.setText(0, 0, QStringLiteral(" "));
    units_.setText(0, 1, QStringLiteral("単位"));
    units_.setText(0, 0, QStringLiteral(" "));
    header_.setColWidth(0, 10);
    units_.setColWidth(0, 10);
    header_.setRowHidden(0, false);
    header_.setRowHidden(3, true);
    header_.setRowHidden(4, true);
    for (int p = 1; p <= columns_.count(); ++p) {
        const overview::FinishColumn& c = columns_.column(p);
        for (int r = 1; r <= overview::kHeaderRows; ++r)
            header_.setText(p, r, c.header(r));
        units_.setText(p, 1, c.unitName);
    }
    for (int p = 1; p <= n; ++p) {
        // Equal widths keep each header column above its finish column in the main grids.
        header_.setColWidth(p, grids_[0].colWidth(overview::kFixedCols + p));
        units_.setColWidth(p, grids_[0].colWidth(overview::kFixedCols + p));
        header_.setText(p, 0, QStringLiteral(" "));
        units_.setText(p, 0, QStringLiteral(" "));
    }
    header_.setHAlign(CellRange::row(2), project_.options().siageCodeSort == 0 ? Qt::AlignRight : Qt::AlignLeft);
    header_.setLocked(CellRange::all(), true);
    header_.setProtected(true);
    QString unitList;
    for (const QString& u : columns_.unitNames())
        unitList += u + QLatin1Char('\t');
    units_.setCellType(CellRange::row(1), CellType::comboBox(unitList, false));
    units_.setLocked(CellRange::all(), true);
    units_.setProtected(true);
    headerView_->setFixedHeight(210);
    unitView_->setFixedHeight(44);
    layoutHeader();
}

// The indent is the pixel width of the row header and the visible fixed columns of the main grid,
// less the header grid's own row header. With 300 and 80 pixels it is 220. Hidden fixed columns
// take no room and are left out, and the result never falls below 0.
void FrmEditSTable::layoutHeader()
{
    // The header's first finish column stands over the main grids' first one.
    const GridModel& g = grids_[0];
    int fixed = platform::gridunits::widthToPixels(g.colWidth(0));
    for (int c = 1; c <= overview::kFixedCols; ++c)
        if (!g.isColHidden(c))
            fixed += platform::gridunits::widthToPixels(g.colWidth(c));
    const int indent = std::max(0, fixed - platform::gridunits::widthToPixels(header_.colWidth(0)));
    headerIndent_->setFixedWidth(indent);
}

// Two header rows belong to each line, so with subLines 3 the offsets 0 to 5 from kFirstSubRow are
// shown and the rest hidden. The height follows: 7 + 6 = 13 rows give 24 + 13 * 18 = 258 pixels.
void FrmEditSTable::setHeaderRowsShown(int subLines)
{
    for (int r = overview::kFirstSubRow; r <= overview::kHeaderRows; ++r)
        header_.setRowHidden(r, (r - overview::kFirstSubRow) / 2 >= subLines);
    const int rows = 7 + 2 * subLines;
    headerView_->setFixedHeight(std::min(24 + rows * 18, 480));
}

// Reads the colours from the settings each time, so it can be called again after the colour dialog
// has closed.
void FrmEditSTable::paintColours()
{
    const overview::OverviewColours c = overview::OverviewColours::fromSettings();
    for (int r : {5, 8, 9, 11, 13, 15, 17, 19, 21, 23, 25})
        header_.setBackColor(CellRange::row(r), c.key[6]);
    const auto& groups = columns_.groups();
    for (GridModel& g : grids_) {
        // Load() calls this with drawing switched off. The former state is put back at the end so
        // that painting does not switch it on too early.
        const bool was = g.redraw();
        g.setRedraw(false);
        for (size_t i = 0; i < groups.size(); ++i) {
            const int first = groups[i].firstColumn + overview::kFixedCols;
            // A group reaches to the column before the next group starts, the last one to the end
            // of the grid. Groups starting at finish columns 1 and 4 give the first one columns 1
            // to 3, each shifted by kFixedCols.
            const int last = i + 1 < groups.size() ? groups[i + 1].firstColumn + overview::kFixedCols - 1 : g.maxCols();
            const QColor colour = c.key[size_t(overview::colourKey(overview::elementOfKind(groups[i].kind)))];
            for (int col = first; col <= last; ++col)
                g.setBackColor(CellRange::column(col), colour);
        }
        g.setRedraw(was);
    }
}

bool FrmEditSTable::loadGrid(View v)
{
    try {
        overview::loadView(project_.connection(), grid(v), v, columns_, ranges_, lists(v));
    } catch (const platform::Error& e) {
        showError(e);
        return false;
    }
    // Marked only after a successful read. saveLoaded() goes by this mark, so a view that has
    // never been read is not written over the stored data.
    loaded_[size_t(v)] = true;
    return true;
}

// Saves the loaded views one after the other and stops at the first error. Views saved before it
// stay saved, and the caller has to keep the screen open or the view unchanged.
bool FrmEditSTable::saveLoaded()
{
    for (View v : {View::Interior, View::Exterior, View::Type}) {
        if (!loaded_[size_t(v)])
            continue;
        try {
            overview::saveView(project_.connection(), grid(v), v, columns_);
        } catch (const platform::Error& e) {
            showError(e);
            return false;
        }
    }
    return true;
}

void FrmEditSTable::showView(View v)
{
    for (int i = 0; i < 4; ++i)
        views_[size_t(i)]->setVisible(kViews[i] == v);
    view_ = v;
}

// Saves first and then reads the chosen view from the database again, even if it was loaded
// before. The save has to come first, because the new read would otherwise miss what was typed
// into that grid.
bool FrmEditSTable::Combo1_Click(int index)
{
    const View next = index == 1 ? View::Exterior : index == 2 ? View::Type : View::Interior;
    if (busy_) {
        showView(next);
        return true;
    }
    if (next == view_ && loaded_[size_t(next)])
        return true;
    if (!saveLoaded()) {
        // The combo already shows the user's choice at this point, so it is set back to the view
        // that remains visible.
        Combo1->setCurrentIndex(view_ == View::Exterior ? 1 : view_ == View::Type ? 2 : 0);
        return false;
    }
    showView(next);
    if (!readLists(next))
        return false;
    loadGrid(next);
    gridView(next).setFocus();
    return true;
}

// Splits the finish columns into shown and hidden ones and applies both lists to the header grids
// and, shifted by kFixedCols, to the main grids.
void FrmEditSTable::cmbBuiSrch_Click(int index)
{
    std::vector<int> shown;
    int start = 1;
    if (index <= 0) {
        for (int p = 1; p <= columns_.count(); ++p)
            shown.push_back(p);
    } else {
        shown = columns_.filterColumns(cmbBuiSrch->itemText(index), &start);
    }
    std::vector<int> hideHeader, showHeader, hideMain, showMain;
    size_t k = 0;
    for (int p = 1; p <= columns_.count(); ++p) {
        // shown is walked once with a single position k, so it must be in ascending order. With
        // five columns and shown 2 and 3, columns 1, 4 and 5 are hidden.
        const bool on = k < shown.size() && shown[k] == p;
        if (on)
            ++k;
        (on ? showHeader : hideHeader).push_back(p);
        (on ? showMain : hideMain).push_back(p + overview::kFixedCols);
    }
    for (GridModel* g : {&header_, &units_}) {
        g->setColumnsHidden(hideHeader, true);
        g->setColumnsHidden(showHeader, false);
    }
    for (GridModel& g : grids_) {
        g.setColumnsHidden(hideMain, true);
        g.setColumnsHidden(showMain, false);
        // These three columns stay hidden whatever filter is chosen.
        g.setColumnsHidden({vcol::Shot, vcol::Seq, vcol::NameCode}, true);
    }
    // Without finish columns there is no cell to go to. Otherwise the active cells and the scroll
    // position move to the start column, as the former ones may be hidden now.
    if (columns_.count() > 0) {
        header_.setActiveCell(start, 6);
        units_.setActiveCell(start, 1);
        for (View v : {View::Interior, View::Exterior, View::Type})
            grid(v).setActiveCell(start + overview::kFixedCols, 1);
        syncLeft(start, true);
    }
}

// The clamp turns the -1 of an empty choice into 0, the main finish alone.
void FrmEditSTable::cmbDspRow_Click(int index) { setHeaderRowsShown(std::clamp(index, 0, overview::kSubLines)); }

// Scrolls the group's first finish column to the left edge and puts the header's active cell on
// its finish name in row 6. With fewer than six finish columns nothing is scrolled, only the
// active cell moves.
void FrmEditSTable::Jump_Bui(int index)
{
    const auto& groups = columns_.groups();
    if (index < 0 || index >= int(groups.size()))
        return;
    const int first = groups[size_t(index)].firstColumn;
    if (columns_.count() >= 6)
        syncLeft(first, true);
    header_.setActiveCell(first, 6);
    headerView_->setFocus();
}

// The dialog picks its tab from this window's object name. The result is not needed: after a
// cancel nothing was written and the repaint brings back the same colours.
void FrmEditSTable::Command2_Click()
{
    ShowFloatingWindows(project_, func::FormAction::Hide, false);
    FrmEditSSub::Display(this);
    ShowFloatingWindows(project_, func::FormAction::Show, false);
    paintColours();
}


void FrmEditSTable::showInShell()
{
    QMdiSubWindow* sub = shell_.mdiArea->addSubWindow(this);
    // The screen is a child of the MDI window and is deleted together with it on closing.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowTitle(windowTitle());
    shell_.menuCtlInputForm(this, kyotu::FormMenu::Open);
    sub->showMaximized();
    shell_.mdiArea->setActiveSubWindow(sub);
    // Runs once control is back in the event loop, after the window has been shown maximised. As
    // the timer is tied to this object, it is dropped if the screen is gone by then.
    QTimer::singleShot(0, this, [this] { layoutHeader(); });
}

// Can be called more than once; closed_ makes later calls return at once. Saving comes before
// everything else, so if it fails the screen remains open, still holding its lock and its place in
// the shell's menus.
bool FrmEditSTable::closeScreen()
{
    if (closed_)
        return true;
    if (!saveLoaded())
        return false;
    closed_ = true;
    if (pickers_)
        pickers_->setCallingScreen(nullptr, nullptr);
    shell_.menuCtlInputForm(this, kyotu::FormMenu::Close);
    if (locked_) {
        mdlChgSQL::HaitaUnlockKbn(project_.state(), app::LockKind::SiageHyo, project_.database());
        locked_ = false;
    }
    shell_.setEnabled(QStringLiteral("Zoom_0"), true);
    shell_.setEnabled(QStringLiteral("Zoom_1"), true);
    // With the marks cleared, a later saveLoaded() writes nothing, which matters because the lock
    // has been given up.
    loaded_.fill(false);
    // The created rooms are opened only after this close has finished. The window may be deleted
    // by then, so the handler works on copies of the view, the room list and the pointers and does
    // not touch this object. links and the project must still exist when it runs.
    if (continueRequest_ && links_) {
        QPointer<MDI_data_main> shell(&shell_);
        app::OpenProject* project = &project_;
        OverviewLinks* links = links_;
        const View v = createdView_;
        const std::vector<long long> rooms = createdRooms_;
        QTimer::singleShot(0, &shell_, [shell, project, links, v, rooms] {
            if (shell)
                links->openCreatedRooms(*shell, *project, v, rooms);
        });
    }
    return true;
}

void FrmEditSTable::closeEvent(QCloseEvent* e)
{
    // Ignoring the event keeps the window open after a failed save, so the entries are not lost.
    if (!closeScreen()) {
        e->ignore();
        return;
    }
    e->accept();
}

void FrmEditSTable::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        Form_Activate();
}

// Makes this screen the one the pickers write to whenever its window becomes active. After closing
// it must not register again, since closeScreen() has just withdrawn it.
void FrmEditSTable::Form_Activate()
{
    if (!closed_ && pickers_)
        pickers_->setCaller(this);
}

bool FrmEditSTable::heyaNoSet() const { return project_.options().heyaNoSet == 1; }

// All four main grids go by the one name "SS", and view_ tells which of them is meant. pickGrid
// and followUp expect the same name, so the three have to change together.
pickers::RecordedCell FrmEditSTable::recordedCell() const
{
    const GridModel& g = grids_[size_t(view_)];
    pickers::RecordedCell c;
    c.control = QStringLiteral("SS");
    c.row = g.activeRow();
    c.col = g.activeCol();
    return c;
}

// Gives null for any other control name, so a picker is offered only the grid now shown.
platform::GridModel* FrmEditSTable::pickGrid(const QString& control)
{
    return control == QLatin1String("SS") ? &shownGrid() : nullptr;
}

// A code written by a picker is treated like one typed by hand: cellEdited does the follow-up work
// for that cell. Other kinds of follow-up are ignored here.
void FrmEditSTable::followUp(pickers::FollowUp what, const QString& control, int col, int row)
{
    if (control == QLatin1String("SS") && what == pickers::FollowUp::CodeToName)
        cellEdited(view_, col, row);
}

} // namespace finishlist::ui
