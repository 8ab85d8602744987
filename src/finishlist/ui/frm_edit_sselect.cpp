/*
 * Fills a list grid with the stored overview rows of one category and appends the finishes of the
 * row picked to the take-off grid behind StandardFinishTarget. Display hides the floating windows,
 * runs the dialog, shows them again and has the target recalculate. The constructor builds the
 * widgets and then load() reads the rows, sets up the filters and restores the window's place. Row
 * n of the list grid is rows_[n - 1] throughout; filtering acts on the list grid and leaves rows_
 * alone, so select() can index rows_ by the active row. Both buttons end in done(), which stores
 * the place.
 */
#include "finishlist/ui/frm_edit_sselect.h"

#include "app/open_project.h"
#include "common/settings_files.h"
#include "common/ui/pickers.h"
#include "finishlist/overview/overview_colours.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "platform/ui/gridview.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace finishlist::ui {

using platform::CellRange;
using platform::CellType;

namespace {

const QString kPlace = QStringLiteral("一覧表選択表示位置");
// Sizes and positions are kept in the ini file in twips, 15 to a pixel at 96 dpi: a width of 1100
// pixels is written as 16500 and divided back on reading.
constexpr int kTwips = 15;

} // namespace

// Passes the mode on to each named tool window in turn. The error list is skipped unless errorList
// is set, so a caller that passes false for Hide must pass false for Show as well, or the two
// calls act on different sets of windows.
void ShowFloatingWindows(app::OpenProject& project, func::FormAction mode, bool errorList, bool pickers)
{
    int ignored = 0;
    for (const char* f : {"Frm_ErrorList", "Frm_ShiageCdSearch", "Frm_ShiageCdSearchRet", "Frm_TateguAllReplace", "Frm_TateguAllReplace2"})
        if (errorList || QLatin1String(f) != QLatin1String("Frm_ErrorList"))
            func::CtlLoadedForm(project.toolWindows(), QLatin1String(f), nullptr, mode, {}, ignored);
    if (pickers)
        func::CtlPickerForms(project.toolWindows(), mode);
}

// typeFlag is folded to the kind the overview functions take: 2 becomes 1, every other value 0.
// The project and the target are held by reference and must outlive the dialog.
FrmEditSSelect::FrmEditSSelect(app::OpenProject& project, StandardFinishTarget& target, int naigai, int typeFlag,
                               QWidget* owner)
    : QDialog(owner), project_(project), target_(target), naigai_(naigai), typeKind_(typeFlag == 2 ? 1 : 0)
{
    setObjectName(QStringLiteral("FrmEditSSelect"));
    setWindowTitle(QStringLiteral("仕上一覧表選択"));
    auto* root = new QVBoxLayout(this);
    filterView_ = new platform::GridView(this);
    filterView_->setObjectName(QStringLiteral("fpSpread1"));
    filterView_->setGridModel(&filter_);
    listView_ = new platform::GridView(this);
    listView_->setObjectName(QStringLiteral("SS1"));
    listView_->setGridModel(&list_);
    root->addWidget(filterView_);
    root->addWidget(listView_, 1);
    auto* bottom = new QHBoxLayout;
    frame1_ = new QGroupBox(this);
    frame1_->setObjectName(QStringLiteral("Frame1"));
    auto* frameLayout = new QHBoxLayout(frame1_);
    const char16_t* options[2] = {u"SLMをｾｯﾄする", u"自動演算をｾｯﾄする"};
    for (int i = 0; i < 2; ++i) {
        option1_[size_t(i)] = new QRadioButton(QString::fromUtf16(options[i]), frame1_);
        option1_[size_t(i)]->setObjectName(QStringLiteral("Option1_%1").arg(i));
        frameLayout->addWidget(option1_[size_t(i)]);
    }
    // The first option is the default. select() passes on only whether the second one is checked,
    // so where the frame is hidden the formula choice stays false.
    option1_[0]->setChecked(true);
    bottom->addWidget(frame1_);
    bottom->addStretch();
    command1_ = new QPushButton(QStringLiteral("選択"), this);
    command1_->setObjectName(QStringLiteral("Command1"));
    command2_ = new QPushButton(QStringLiteral("キャンセル"), this);
    command2_->setObjectName(QStringLiteral("Command2"));
    bottom->addWidget(command1_);
    bottom->addWidget(command2_);
    root->addLayout(bottom);
    frame1_->setVisible(naigai_ == 2);
    connect(command1_, &QPushButton::clicked, this, &FrmEditSSelect::select);
    connect(command2_, &QPushButton::clicked, this, &QDialog::reject);
    // Row 0 is the header, so a double click there must not take the row that happens to be
    // active.
    connect(listView_, &platform::GridView::cellDoubleClicked, this, [this](int, int row) {
        if (row > 0)
            select();
    });
    // The combos sit in row 1 of the filter grid. A list closed without a change is ignored, which
    // spares a new filter run and leaves the focus where it is.
    connect(filterView_, &platform::GridView::comboCloseUp, this, [this](int col, int row, bool changed) {
        if (row == 1 && changed)
            chooseFilter(col, filter_.text(col, 1));
    });
    // The two grids scroll sideways together; a filter column's width goes to the list.
    connect(listView_, &platform::GridView::topLeftChanged, this, [this](int, int, int left, int) {
        // Setting the other grid's left column can raise that grid's own topLeftChanged. syncing_
        // ends the round there; without it the two handlers could keep calling each other.
        if (syncing_)
            return;
        syncing_ = true;
        filter_.setLeftCol(left);
        syncing_ = false;
    });
    connect(filterView_, &platform::GridView::topLeftChanged, this, [this](int, int, int left, int) {
        if (syncing_)
            return;
        syncing_ = true;
        list_.setLeftCol(left);
        syncing_ = false;
    });
    connect(filterView_, &platform::GridView::colWidthChanged, this, [this](int c1, int c2) {
        for (int c = c1; c <= c2; ++c)
            list_.setColWidth(c, filter_.colWidth(c));
    });
    // Comes last because load() writes into both grids, enables the select button and resizes the
    // window, and needs the widgets built above for that.
    load();
}

FrmEditSSelect::~FrmEditSSelect() = default;

// Prepares both grids, reads the rows and applies filters, colours and place. A database error is
// reported and leaves an empty list, so the dialog still opens and can only be cancelled.
void FrmEditSSelect::load()
{
    const char16_t* headers[overview::kPickerCols] = {
        u"仕上区分", u"階\n(１)", u"(２)", u"No", u"部 屋 名 称", u"個所", u"SEQ", u"部屋名称ｺｰﾄﾞ", u"床、屋根\n仕上名称",
        u"\n規格名称", u"巾木、屋根周長\n仕上名称", u"\n規格名称", u"壁\n仕上名称", u"\n規格名称", u"天井\n仕上名称", u"\n規格名称",
        u"廻縁\n仕上名称", u"\n規格名称", u"雑・その他\n仕上名称", u"\n規格名称"};
    const double widths[overview::kPickerCols] = {10, 4, 4, 5, 16, 4, 4, 6, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16};
    for (int c = 1; c <= overview::kPickerCols; ++c) {
        list_.setText(c, 0, QString::fromUtf16(headers[c - 1]));
        filter_.setText(c, 0, QString::fromUtf16(headers[c - 1]));
        list_.setColWidth(c, widths[c - 1]);
        filter_.setColWidth(c, widths[c - 1]);
    }
    // Headers of two lines.
    list_.setRowHeight(0, 2 * platform::kDefaultRowHeight + 2);
    filter_.setRowHeight(0, 2 * platform::kDefaultRowHeight + 2);
    // The sequence number and the room name code stay in the grid but out of sight. Both grids
    // hide the same columns, so that their left columns keep matching when they scroll together.
    list_.setColumnsHidden({7, 8}, true);
    filter_.setColumnsHidden({7, 8}, true);
    list_.setLocked(CellRange::all(), true);
    list_.setProtected(true);
    list_.setOperationMode(platform::GridModel::OperationMode::SingleSelection);
    filter_.setRowHidden(2, true);
    // The order matters: everything is locked first, then the filter cells of row 1 are opened
    // again. The other way round the combos would be locked too.
    filter_.setLocked(CellRange::all(), true);
    filter_.setLocked(CellRange(1, 1, overview::kFilterCols, 1), false);
    filter_.setProtected(true);
    try {
        platform::db::Connection& c = project_.connection();
        modDBCommon::Connections& set = project_.connections();
        set.open(project_.state(), modDBCommon::Shared::MeishoMst);
        set.open(project_.state(), modDBCommon::Shared::TaniMst);
        // Names and element ranges are read before the rows because readPickerList takes both.
        // They are kept as members since select() hands them to appendStandardFinishes later.
        names_ = overview::PickerNames::read(c, set.get(modDBCommon::Shared::MeishoMst), set.get(modDBCommon::Shared::TaniMst));
        ranges_ = overview::ElementRanges::read(c);
        // Category 3 reads nothing and goes on with an empty list.
        if (naigai_ == 1 || naigai_ == 2)
            rows_ = overview::readPickerList(c, names_, naigai_, typeKind_, ranges_);
    } catch (const platform::Error& e) {
        platform::msgBox(e.info().description, platform::mb::Critical);
        rows_.clear();
    }
    // The grid keeps at least one row even when nothing was read. That blank row is hidden below
    // and is no entry of rows_, which is why other methods test rows_.empty() before they use a
    // row.
    list_.setMaxRows(std::max<int>(1, int(rows_.size())));
    for (size_t i = 0; i < rows_.size(); ++i)
        for (int c = 1; c <= overview::kPickerCols; ++c)
            list_.setText(c, int(i) + 1, rows_[i].cells[size_t(c - 1)]);
    if (rows_.empty())
        list_.setRowHidden(1, true);
    command1_->setEnabled(!rows_.empty());
    filters_.reset(list_);
    // Hidden once more because reset() has worked on the list in between; the blank row must not
    // show, whatever the filters did to it.
    if (rows_.empty())
        list_.setRowHidden(1, true);
    showFilterChoices();
    overview::initTeikeiColours(7);
    setBGColor();
    restorePlace();
}

// Rebuilds the combo of every filter column from filters_, each choice ended by a tab: choices A
// and B give "A", tab, "B", tab. The text is set after the cell type so that the cell shows the
// choice in force.
void FrmEditSSelect::showFilterChoices()
{
    for (int k = 1; k <= overview::kFilterCols; ++k) {
        QString list;
        for (const QString& c : filters_.choices(k))
            list += c + QLatin1Char('\t');
        filter_.setCellType(CellRange(k, 1), CellType::comboBox(list, false));
        filter_.setText(k, 1, filters_.chosen(k));
    }
}

// Applies one choice to the list, then offers the choices of all filter columns afresh. The active
// cell moves to the first row still shown, since the former one may be hidden now and select()
// refuses a hidden row. When no row is left, firstShown gives 0 and the active cell stays put.
void FrmEditSSelect::chooseFilter(int k, const QString& choice)
{
    filters_.choose(list_, k, choice);
    if (rows_.empty())
        list_.setRowHidden(1, true);
    showFilterChoices();
    const int first = overview::PickerFilters::firstShown(list_);
    if (first > 0)
        list_.setActiveCell(1, first);
    listView_->setFocus();
}

void FrmEditSSelect::setBGColor()
{
    const overview::OverviewColours c = overview::OverviewColours::fromSettings();
    // Colour key of each pair of finish and spec columns: columns 9 and 10 take key 1, 11 and 12
    // key 2, and so on to 19 and 20, which take key 7. Key 6 is not used here.
    const int keys[6] = {1, 2, 3, 4, 5, 7};
    for (int i = 0; i < 6; ++i)
        for (int col : {9 + 2 * i, 10 + 2 * i})
            list_.setBackColor(CellRange::column(col), c.key[size_t(keys[i])]);
}

// Returns without closing when the active row is outside rows_ or hidden by a filter. After an
// error the dialog stays open and chosen_ stays false, so another row can be tried. When the
// append adds no rows the target is not told, but the dialog still closes as chosen.
void FrmEditSSelect::select()
{
    const int row = list_.activeRow();
    if (rows_.empty() || row < 1 || row > int(rows_.size()) || list_.isRowHidden(row)
        || overview::PickerFilters::firstShown(list_) == 0)
        return;
    try {
        const overview::AppendResult r =
            overview::appendStandardFinishes(project_.connection(), names_, target_.takeoffGrid(), rows_[size_t(row - 1)].rowNo,
                                             naigai_, typeKind_, option1_[1]->isChecked(), ranges_);
        if (r.rows > 0)
            target_.standardFinishesAppended(r.firstRow, r.rows);
    } catch (const platform::Error& e) {
        platform::msgBox(e.info().description, platform::mb::Critical);
        return;
    }
    chosen_ = true;
    accept();
}

// Starts from 1100 by 480 pixels and replaces each measure for which the ini file holds a number;
// a missing or unreadable value leaves that measure alone.
void FrmEditSSelect::restorePlace()
{
    const QString file = func::SystemIni(QStringLiteral("TevQzApp.ini"));
    const auto read = [&](const char* key) {
        bool ok = false;
        const int v = func::ReadIni(file, kPlace, QLatin1String(key)).toInt(&ok);
        return ok ? std::optional<int>(v / kTwips) : std::nullopt;
    };
    const auto h = read("FormHeight"), w = read("FormWidth"), t = read("FormTop"), l = read("FormLeft");
    QSize s(1100, 480);
    if (w)
        s.setWidth(*w);
    if (h)
        s.setHeight(*h);
    // A size that reaches the owner's is cut to 100 pixels less: a stored width of 1100 over an
    // owner 1000 wide gives 900. The minimum of 555 by 154 is applied after this and wins over a
    // small owner.
    if (parentWidget()) {
        const QSize limit = parentWidget()->size();
        if (s.width() >= limit.width())
            s.setWidth(limit.width() - 100);
        if (s.height() >= limit.height())
            s.setHeight(limit.height() - 100);
    }
    resize(s.expandedTo(QSize(555, 154)));
    // The window is moved only when both coordinates were read; with one alone it stays where Qt
    // places it.
    if (t && l)
        move(*l, *t);
}

void FrmEditSSelect::storePlace()
{
    // A maximised or minimised window is not stored, so the last normal size and position remain
    // in the file.
    if (windowState() != Qt::WindowNoState)
        return;
    const QString file = func::SystemIni(QStringLiteral("TevQzApp.ini"));
    func::WriteIni(file, kPlace, QStringLiteral("FormHeight"), QString::number(height() * kTwips));
    func::WriteIni(file, kPlace, QStringLiteral("FormWidth"), QString::number(width() * kTwips));
    func::WriteIni(file, kPlace, QStringLiteral("FormTop"), QString::number(y() * kTwips));
    func::WriteIni(file, kPlace, QStringLiteral("FormLeft"), QString::number(x() * kTwips));
}

// QDialog sends accept() and reject() through here, so the place is stored whichever way the
// dialog ends, and before the base class hides the window.
void FrmEditSSelect::done(int r)
{
    storePlace();
    QDialog::done(r);
}

void FrmEditSSelect::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    filterView_->setFixedHeight(2 * 22 + 24);
}

bool FrmEditSSelect::Display(app::OpenProject& project, StandardFinishTarget& target, int naigai, int typeFlag,
                             QWidget* owner)
{
    ShowFloatingWindows(project, func::FormAction::Hide, true);
    bool chosen = false;
    {
        // The inner block destroys the dialog before the floating windows return and the target
        // recalculates, so the result has to be copied out first.
        FrmEditSSelect w(project, target, naigai, typeFlag, owner);
        w.exec();
        chosen = w.chosen();
    }
    ShowFloatingWindows(project, func::FormAction::Show, true);
    target.recalculate();
    return chosen;
}

} // namespace finishlist::ui
