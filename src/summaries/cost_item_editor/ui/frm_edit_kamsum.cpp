/*
 * Lets the user pick a node through five dependent combos and edit its detail rows in a grid. The
 * editor object owns the rows, and the grid is a copy: a change in a cell goes to the editor,
 * which accepts or refuses it, and the grid is then filled again from the editor's rows. While the
 * form itself fills combos or grid, a loading flag keeps the change handlers quiet. Changing node,
 * reordering the tree and closing all pass first through the same leave sequence of checks, move
 * question and save. Display modes choose which columns are visible and keep their widths per
 * mode.
 */
#include "summaries/cost_item_editor/ui/frm_edit_kamsum.h"

#include "summaries/cost_item_editor/ui/dlg_edit_kamsum_dspchg.h"

#include "common/settings_files.h"
#include "common/ui/findreplace.h"
#include "common/ui/zoom.h"
#include "platform/error.h"
#include "platform/grid/gridmodel.h"
#include "platform/messages.h"
#include "platform/ui/gridview.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

namespace summaries::cost_item_editor::ui {

namespace mb = platform::mb;
using platform::CellRange;

namespace {

// The heading of column c is kHeaders[c - 1], so the order here must follow the column numbers in
// col; an entry inserted in the middle shifts the headings after it.
const char* const kHeaders[col::Count] = {
    " ", "区分", "細目", "ﾘｽﾄｺｰﾄﾞ", "場所名称", "部位建具", "仕　上　名　称", "規　格　寸　法", "数 量 １", "計 １", "数 量 ２",
    "計 ２", "単位", "種目", "科    目", "集    計", "単価", "備考", "内外区分ｺｰﾄﾞ", "仕上区分ｺｰﾄﾞ", "内外区分ｺｰﾄﾞ（集計用）",
    "仕上区分ｺｰﾄﾞ（集計用）", "場所ｺｰﾄﾞ", "部位ｺｰﾄﾞ", "仕上名称ｺｰﾄﾞ", "規格名称ｺｰﾄﾞ", "単位ｺｰﾄﾞ", "ﾃﾞｰﾀ種別ｺｰﾄﾞ", "ORG種目ｺｰﾄﾞ",
    "ORG科目ｺｰﾄﾞ", "ORG集計ｺｰﾄﾞ", "ORG場所ｺｰﾄﾞ", "ORG場所名称", "ORG部位名称", "ORG仕上ｺｰﾄﾞ", "ORG仕上名称", "ORG規格ｺｰﾄﾞ",
    "ORG規格名称", "ORG建具記号", "ORG細目", "ORG細目建具木材", "ORG細目枝番", "ORG細目規格出力順", "ORG単位ｺｰﾄﾞ", "ORG単価",
    "ORG備考", "建具寸法前", "建具寸法後", "数量１(変換前)", "係数１", "数量２(変換前)", "係数２", "細目建具木材", "細目枝番",
    "細目規格出力順", "改行数", "編集細目", "移動選択行ﾌﾗｸﾞ", "更新ﾌﾗｸﾞ", "更新ﾌﾗｸﾞ2", "出力順", "仕上表部位ｺｰﾄﾞ", "仕上表仕上ｺｰﾄﾞ",
    "仕上表枝番", "キー１", "キー２", "タイプ区分", "合成ﾌﾗｸﾞ", "結合ﾌﾗｸﾞ", "大部位ｺｰﾄﾞ", "大部位名称"};

// Pairs of column number and default width. A column that is not listed for a mode stays hidden in
// it.
struct ModeCols {
    std::vector<std::pair<int, double>> widths;
};

using ViewMode = FrmEditKamSum::ViewMode;

// The display modes of the menu items 0 to 4 and of the keys F8, F9, F11,
// F12 and F6.
constexpr ViewMode kMenuDisplays[] = {ViewMode::Standard, ViewMode::FullNames, ViewMode::CostItems,
                                      ViewMode::Quantities, ViewMode::PricesNotes};

// The number of a display mode: its menu item, and one less than its width
// section.
int displayNumber(ViewMode mode) { return static_cast<int>(mode); }

// The visible columns of each display mode with their default widths.
const ModeCols& modeCols(ViewMode display)
{
    const int mode = displayNumber(display);
    static const ModeCols modes[5] = {
        {{{1, 2.5}, {2, 4.5}, {3, 5}, {4, 13.5}, {5, 9.5}, {6, 9.5}, {7, 24.5}, {8, 24.5}, {9, 12}, {10, 12}, {13, 4.5}}},
        {{{1, 2.5}, {2, 4.5}, {5, 12.75}, {6, 12.75}, {7, 35.75}, {8, 35.75}, {9, 12}, {10, 12}, {13, 4.5}}},
        {{{1, 2.5}, {2, 4.5}, {3, 5}, {4, 13.5}, {5, 9.5}, {6, 9.5}, {7, 20}, {8, 20}, {15, 18.85}, {16, 18.75}}},
        {{{1, 2.5}, {2, 4.5}, {3, 5}, {4, 13.5}, {5, 5.85}, {6, 5.85}, {7, 16}, {8, 16}, {9, 12}, {10, 12}, {11, 12}, {12, 12},
          {13, 4.5}}},
        {{{1, 2.5}, {2, 4.5}, {3, 5}, {4, 13.5}, {5, 9.5}, {6, 9.5}, {7, 20}, {8, 20}, {17, 18.85}, {18, 18.75}}},
    };
    // A number outside 0 to 4 is pulled to the nearest table, so the index cannot leave the array.
    return modes[std::clamp(mode, 0, 4)];
}

// The zoom the screens open with (100 % when none or none valid is stored).
int storedZoom()
{
    // Index 2 is 100% in the zoom menu, whose seven entries run from 0 to 6. It stays in force
    // when the read throws, and it replaces a stored index outside that range.
    int index = 2;
    try {
        index = func::Get_IniZoom(QStringLiteral("ズーム"));
    } catch (const platform::Error&) {
    }
    return index >= 0 && index <= 6 ? index : 2;
}

const QColor kLightYellow(255, 255, 192), kLightBlue(224, 224, 255);

// The selected rows (the active row alone when no block is selected).
std::pair<int, int> selectedRows(const platform::GridModel& ss)
{
    // Returns the first row and the number of rows. A block over rows 4 to 6 gives {4, 3}; without
    // a block, or with all rows selected, the active row comes back with a count of 1.
    const platform::CellRange r = ss.selection();
    if (r.allRows() || !ss.hasBlockSelection())
        return {ss.activeRow(), 1};
    return {r.row1, r.row2 - r.row1 + 1};
}


} // namespace

FrmEditKamSum::FrmEditKamSum(std::unique_ptr<Editor> editor, KamSumHost* host, QWidget* parent)
    : QWidget(parent), editor_(std::move(editor)), host_(host)
{
    setObjectName(QStringLiteral("FrmEditKamSum"));
    setWindowTitle(QStringLiteral("科目別集計"));
    auto* combos = new QGridLayout;
    combos_ = combos;
    for (int i = 0; i < 5; ++i) {
        lblSyuk[size_t(i)] = new QLabel(this);
        cmbSyuk[size_t(i)] = new QComboBox(this);
        cmbSyuk[size_t(i)]->setObjectName(QStringLiteral("cmbSyuk%1").arg(i + 1));
        cmbSyuk[size_t(i)]->setMinimumWidth(220);
        // Combos 0 to 2 go into rows 0 to 2 on the left, combos 3 and 4 into rows 0 and 1 on the
        // right. Display places them again once the summary type is known.
        const int r = i < 3 ? i : i - 3, c = i < 3 ? 0 : 2;
        combos->addWidget(lblSyuk[size_t(i)], r, c);
        combos->addWidget(cmbSyuk[size_t(i)], r, c + 1);
        // Qt emits activated for a choice made by the user and not for setCurrentIndex, so
        // selecting an item in code does not start a change of node.
        connect(cmbSyuk[size_t(i)], &QComboBox::activated, this, [this, i](int item) { chooseNode(i, item); });
        // The filter gives the combos function keys of their own; see eventFilter.
        cmbSyuk[size_t(i)]->installEventFilter(this);
    }
    cmdClose = new QPushButton(QStringLiteral("閉じる"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    Lbl_DspMode = new QLabel(QStringLiteral("参照モード"), this);
    Lbl_DspMode->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    Lbl_DspMode->hide();
    cmdDspChg = new QPushButton(QStringLiteral("科目鑑ﾃﾞｰﾀ出力順変更(&O)..."), this);
    cmdDspChg->setObjectName(QStringLiteral("mnu_SEditDspChg"));
    auto* top = new QHBoxLayout;
    top->addWidget(cmdClose);
    top->addWidget(cmdDspChg);
    top->addSpacing(16);
    top->addLayout(combos);
    top->addSpacing(16);
    top->addWidget(Lbl_DspMode);
    top->addStretch();

    ss_ = std::make_unique<platform::GridModel>(col::Count, 60);
    for (int c = 1; c <= col::Count; ++c)
        ss_->setText(c, 0, QString::fromUtf8(kHeaders[c - 1]));
    ss_->setProtected(true);
    // 細目 stands right-aligned, typed or as stored (five places, blanks
    // before the number), and so do the quantities, their sums and 単価.
    for (int c : {col::Saimoku, col::Qty1, col::Sum1, col::Qty2, col::Sum2, col::Tanka})
        ss_->setHAlign(CellRange::column(c), Qt::AlignRight);
    view_ = new platform::GridView(this);
    view_->setObjectName(QStringLiteral("SS"));
    view_->setGridModel(ss_.get());
    dspMode(ViewMode::Standard);

    auto* lay = new QVBoxLayout(this);
    lay->addLayout(top);
    lay->addWidget(view_, 1);

    connect(cmdClose, &QPushButton::clicked, this, [this] { close(); });
    // The button beside 閉じる runs the 編集 menu's command, question first,
    // when the menu offers it.
    connect(cmdDspChg, &QPushButton::clicked, this, [this] {
        // The enabled states are otherwise refreshed when the menu opens, so they could be out of
        // date when this button is clicked. They are computed again before the action is asked
        // whether it may run.
        menuState();
        if (QAction* a = action(QStringLiteral("mnu_SEditChgDsp")); a && a->isEnabled())
            a->trigger();
    });
    connect(view_, &platform::GridView::cellChanged, this, [this](int c, int r) { SS_Change(c, r); });
    connect(view_, &platform::GridView::cellsChanged, this, [this](const CellRange& b) { blockChanged(b); });
    // A column width changed by the user is stored at once under the section of the current mode,
    // for example section 1 for mode 0. The debug display has no section, so its widths are not
    // kept.
    connect(view_, &platform::GridView::colWidthChanged, this, [this](int, int) {
        if (dspMode_ != ViewMode::Debug)
            func::Save_DispColWidth(QStringLiteral("KM"), displayNumber(dspMode_) + 1, *ss_, 0);
    });
    buildMenus();
    lay->setMenuBar(menuBar);
    // The mode set above, before the menu existed, carries its check.
    for (int m = 0; m < 5; ++m)
        if (QAction* a = action(QStringLiteral("mnu_SEditDspMode_%1").arg(m)))
            a->setChecked(kMenuDisplays[m] == dspMode_);
    connect(view_, &platform::GridView::cellRightClicked, this, [this](int, int, const QPoint& at) {
        menuState();
        mnuEdit->popup(at);
    });
    zoom_ = func::ZoomFactor{};
    func::Set_ZoomRate(storedZoom(), zoom_);
    func::Set_ZoomMenu(this, storedZoom());
}

FrmEditKamSum::~FrmEditKamSum() = default;

// The grid shown for the first time brings its active cell into view while
// the window still has its first, small size; the window opens with the
// view at the left.
void FrmEditKamSum::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Later show events, such as after the window was hidden, leave the view where the user
    // scrolled it.
    if (!shown_) {
        shown_ = true;
        ss_->setLeftCol(1);
    }
}

// Hides every column, then opens those of the wanted mode with their stored or default widths. It
// can run before the menus exist, because the check marks are set only where an action is found.
void FrmEditKamSum::setDisplayMode(ViewMode mode, bool resetWidths)
{
    std::vector<int> hidden;
    for (int c = 1; c <= col::Count; ++c)
        hidden.push_back(c);
    ss_->setColumnsHidden(hidden, true);
    if (mode == ViewMode::Debug) {
        // Every column, the standard mode's widths; nothing stored.
        ss_->setColumnsHidden(hidden, false);
        for (const auto& [c, w] : modeCols(ViewMode::Standard).widths)
            ss_->setColWidth(c, w);
    } else {
        for (const auto& [c, w] : modeCols(mode).widths)
            ss_->setColHidden(c, false);
        func::Load_DispColWidth(QStringLiteral("KM"), displayNumber(mode) + 1, *ss_, 0);
        // After loading, one visible column wider than 0 is enough for the widths to count as
        // stored. If all are 0, or a reset is asked for, the defaults of the mode replace them.
        bool stored = false;
        for (const auto& [c, w] : modeCols(mode).widths)
            stored = stored || ss_->colWidth(c) > 0;
        if (!stored || resetWidths)
            for (const auto& [c, w] : modeCols(mode).widths)
                ss_->setColWidth(c, w);
        // Written back straight away, so after a reset the next switch to this mode loads the
        // defaults and not the widths they replaced.
        func::Save_DispColWidth(QStringLiteral("KM"), displayNumber(mode) + 1, *ss_, 0);
    }
    dspMode_ = mode;
    for (int m = 0; m < 5; ++m)
        if (QAction* a = action(QStringLiteral("mnu_SEditDspMode_%1").arg(m)))
            a->setChecked(kMenuDisplays[m] == mode);
    // The cell on 仕上名称 with the view back at the left, also where the
    // window is too narrow for the whole of that column beside the columns
    // before it.
    if (ss_->activeRow() >= 1)
        ss_->setActiveCell(col::Siage, ss_->activeRow());
    ss_->setLeftCol(1);
}

// Searches the form's children by object name, submenus included. The result is null for an
// unknown name or before buildMenus has run, so callers test the pointer.
QAction* FrmEditKamSum::action(const QString& name) const { return findChild<QAction*>(name); }

void FrmEditKamSum::buildMenus()
{
    menuBar = new QMenuBar(this);
    mnuEdit = menuBar->addMenu(QStringLiteral("編集(&E)"));
    mnuEdit->setObjectName(QStringLiteral("mnuEdit"));
    popEdit = mnuEdit;
    // Every entry gets an object name because action() finds it by that name; menuState and the
    // check marks rely on it. A renamed entry would silently stop being enabled, disabled or
    // checked.
    auto item = [&](QMenu* m, const QString& name, const char* caption, auto run) {
        QAction* a = m->addAction(QString::fromUtf8(caption));
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, run);
        return a;
    };
    auto edit = [&](const char* name, const char* caption, auto run) { return item(mnuEdit, QString::fromLatin1(name), caption, run); };
    edit("mnu_Edit_Undo", "元に戻す(&Z)", [this] { undo(); });
    edit("mnu_Edit_Redo", "やり直す(&Y)", [this] { redo(); });
    mnuEdit->addSeparator();
    edit("mnu_SEditMst", "ﾏｽﾀｰ参照(&A)...", [this] { openMasterReference(); });
    edit("mnu_SEditSel_0", "移動行選択(&B)", [this] { moveSelect(true); });
    edit("mnu_SEditSel_1", "移動行選択解除(&C)", [this] { moveSelect(false); });
    edit("mnu_SEditMove", "行挿入(移動)(&D)", [this] { moveRows(); });
    edit("mnu_SEditAdd", "行追加(&R)", [this] { addRows(); });
    edit("mnu_SEditSort", "細目順ｿｰﾄ(&E)", [this] { sortRows(); });
    edit("mnu_SEditKikakuInsert", "規格複数行挿入(&L)", [this] { insertSpecLines(); });
    edit("mnu_SEditKikakuDelete", "規格複数行削除(&M)", [this] { deleteSpecLines(); });
    edit("mnu_SEditGas", "集計(&F)", [this] { combineRows(); });
    mnuEdit->addSeparator();
    const char* modes[] = {"標準表示(&G)", "名称全表示(&H)", "科目･集計表示(&I)", "数量表示(&J)", "単価・備考表示(&K)"};
    // m is captured by value, since the handler runs long after the loop has ended. The handler
    // applies the zoom again after setDisplayMode, which has just set column widths.
    for (int m = 0; m < 5; ++m)
        item(mnuEdit, QStringLiteral("mnu_SEditDspMode_%1").arg(m), modes[m], [this, m] {
            setDisplayMode(kMenuDisplays[m]);
            func::Spd_ApplyZoom(*ss_, zoom_, 0, 1);
        })->setCheckable(true);
    // Passes the current mode again with the reset flag. In the debug display the flag makes no
    // difference, as that branch sets the standard widths anyway.
    edit("mnu_StdColWidth", "列幅を標準に戻す(&N)", [this] { setDisplayMode(dspMode_, true); });
    mnuEdit->addSeparator();
    edit("mnu_Search", "検索(&S)...", [this] { openReplace(kyotu::ReplaceDialog::Search); });
    edit("mnu_Replase", "置換(&T)...", [this] { openReplace(kyotu::ReplaceDialog::Replace); });
    mnuEdit->addSeparator();
    edit("mnu_SEditUpdInfo", "最新の情報に更新(&U)", [this] { refreshSources(); });
    edit("mnu_SEditChgDsp", "科目鑑ﾃﾞｰﾀ出力順変更(&O)...", [this] {
        if (platform::msgBox(QStringLiteral("科目鑑ﾃﾞｰﾀの出力順を変更します。よろしいですか？"), mb::YesNo | mb::Question) == mb::Yes)
            changeOrder();
    });
    edit("mnu_SEditInit", "種目･科目･集計選択時に戻す(&Q)", [this] { revertNode(); });
    connect(mnuEdit, &QMenu::aboutToShow, this, &FrmEditKamSum::menuState);
    mnuDisplay = menuBar->addMenu(QStringLiteral("表示(&V)"));
    mnuDisplay->setObjectName(QStringLiteral("mnu_Display"));
    QMenu* zoomMenu = mnuDisplay->addMenu(QStringLiteral("ズーム"));
    zoomMenu->setObjectName(QStringLiteral("mnu_Zoom"));
    const char* captions[] = {"50%", "75%", "100%", "125%", "150%", "175%", "200%"};
    for (int i = 0; i < 7; ++i)
        item(zoomMenu, QStringLiteral("mnu_ViewZoom_%1").arg(i), captions[i], [this, i] { zoom(i); })->setCheckable(true);
    // ﾏｽﾀｰ: the material and specification names of the name master and of
    // the project's name additions.
    mnuMst = menuBar->addMenu(QStringLiteral("ﾏｽﾀｰ(&M)"));
    mnuMst->setObjectName(QStringLiteral("mnuMst"));
    for (const bool additions : {false, true}) {
        QMenu* sub = mnuMst->addMenu(additions ? QStringLiteral("名称追加(&B)") : QStringLiteral("名称ﾏｽﾀｰ(&A)"));
        sub->setObjectName(additions ? QStringLiteral("mnuMstTSub") : QStringLiteral("mnuMstMSub"));
        const char* const names[] = {"材料", "規格"};
        // The picker kinds are 8 for 材料 and 9 for 規格, the same numbers that openMasterReference
        // uses for the 仕上名称 and 規格 columns and that takeLinkedPick hands to the editor.
        for (int i = 0; i < 2; ++i)
            item(sub, sub->objectName() + QString::number(i + 1), names[i],
                 [this, additions, kind = 8 + i] { openNames(kind, additions); });
    }
}

bool FrmEditKamSum::openNames(int kind, bool additions)
{
    if (!pickers_)
        return false;
    // The pickers start at the node's 種目 and 科目.
    const QString syumoku = editor_->syumoku() == u"00" ? QString() : editor_->syumoku();
    // A node code of 00 for 種目 or 000 for 科目 is passed to the pickers as an empty string instead
    // of as a code.
    const QString kamoku = editor_->kamoku() == u"000" ? QString() : editor_->kamoku();
    pickers_->setCaller(this);
    pickers_->setPickContext(additions ? pickers::PickSource::Additions : pickers::PickSource::Master, syumoku, kamoku);
    pickers_->open(kind, additions ? pickers::kOpenAdditions : pickers::kOpenMaster);
    return true;
}

// Most row commands need edit mode and a detail node. A pending move selection splits them
// further: while rows are selected for a move, inserting them or clearing the selection is
// offered, and sorting, specification lines and a new selection are not. Replacing needs edit mode
// alone, and undo and redo follow the editor's own state.
void FrmEditKamSum::menuState()
{
    const bool edit = editor_->editMode() && editor_->isDetailNode();
    const bool sel = editor_->moveSelected();
    auto enable = [&](const char* name, bool on) {
        if (QAction* a = action(QString::fromLatin1(name)))
            a->setEnabled(on);
    };
    enable("mnu_SEditSel_0", edit && !sel);
    enable("mnu_SEditSort", edit && !sel);
    enable("mnu_SEditKikakuInsert", edit && !sel);
    enable("mnu_SEditKikakuDelete", edit && !sel);
    enable("mnu_SEditSel_1", edit && sel);
    enable("mnu_SEditMove", edit && sel);
    for (const char* n : {"mnu_SEditAdd", "mnu_SEditGas", "mnu_SEditUpdInfo", "mnu_SEditChgDsp", "mnu_SEditInit"})
        enable(n, edit);
    enable("mnu_SEditMst", edit);
    enable("mnu_Replase", editor_->editMode());
    enable("mnu_Edit_Undo", editor_->canUndo());
    enable("mnu_Edit_Redo", editor_->canRedo());
}

void FrmEditKamSum::zoom(int index)
{
    if (!func::Choose_Zoom(this, index, zoom_))
        return;
    // The active cell is noted before the zoom is applied and set again after it, so the cursor
    // stays on the same cell.
    const int r = ss_->activeRow(), c = ss_->activeCol();
    func::Spd_ApplyZoom(*ss_, zoom_, 1, 0);
    ss_->setActiveCell(c, r);
}

kyotu::ReplaceDialog* FrmEditKamSum::openReplace(kyotu::ReplaceDialog::Mode mode)
{
    // Mode 1 is refused outside edit mode here as well as in the menu, so a direct call cannot
    // open it on rows held read-only. The null result tells the caller that no dialog was opened.
    if (mode == 1 && !editor_->editMode())
        return nullptr;
    auto* d = new kyotu::ReplaceDialog(*ss_, view_, kyotu::ReplaceHost::CostItems,
                                       {col::BuiTategu, col::Basho, col::Siage, col::Kikaku}, mode, this);
    // The dialog is not modal and deletes itself when closed, so the returned pointer must not be
    // kept beyond that. Its replacements go through SS_Change and thus meet the same checks as
    // typed text.
    d->setAttribute(Qt::WA_DeleteOnClose);
    d->setChangeHandler([this](int c, int r) { SS_Change(c, r); });
    // The option of the active column: 部位 for 部位建具, 場所, 規格, else 材料.
    const int c = ss_->activeCol();
    d->option(c == col::BuiTategu ? 0 : c == col::Basho ? 1 : c == col::Kikaku ? 3 : 2)->setChecked(true);
    d->show();
    return d;
}

bool FrmEditKamSum::sortRows()
{
    // Sorting during a move selection is refused without a message; the menu entry is disabled in
    // that state too.
    if (editor_->moveSelected() || !editor_->editMode())
        return false;
    editor_->sortRows();
    showRows();
    return true;
}

// Adds ten blank rows to the view and leaves the editor's rows as they are. The extra rows add up
// with each call until another node is chosen.
void FrmEditKamSum::addRows()
{
    extraRows_ += 10;
    showRows();
}

// A row command of the editor that may read or write the project: its
// refusal or failure shown, the grid shown again after it ran.
bool FrmEditKamSum::rowCommand(const std::function<std::optional<Refusal>()>& run)
{
    try {
        // A refusal and an error both return false without filling the grid again; the callers
        // can't tell them apart, but the user has seen the message.
        if (failed(run()))
            return false;
    } catch (const platform::Error& e) {
        platform::msgBox(e.description(), mb::Critical);
        return false;
    }
    showRows();
    return true;
}

bool FrmEditKamSum::moveSelect(bool select)
{
    const auto [first, n] = selectedRows(*ss_);
    // A start and a count become a first and a last row: {4, 3} selects rows 4 to 6. The names are
    // captured with initialisers because a structured binding can't be captured directly in C++17.
    return rowCommand([&, first = first, n = n] { return editor_->moveSelect(first, first + n - 1, select); });
}

bool FrmEditKamSum::moveRows()
{
    if (!editor_->moveSelected())
        return false;
    // The active row is the place of insertion. It is read before the command runs, since filling
    // the grid afterwards may change it.
    const int at = ss_->activeRow();
    return rowCommand([&] { return editor_->moveRows(at); });
}

bool FrmEditKamSum::combineRows()
{
    // Needs a selection of whole rows. A block of cells, or the entire sheet, is ignored without a
    // message.
    const platform::CellRange r = ss_->selection();
    if (!r.allColumns() || r.allRows())
        return false;
    int from = r.row1, to = r.row2, outside = 0;
    if (failed(editor_->gasChk(from, to, &outside)))
        return false;
    // outside is the number of a row beyond the selection that has the same 細目 code, or 0 if there
    // is none. The cursor goes to that row before the question, so the user can see which row is
    // meant, and it stays there when the answer is no.
    if (outside > 0) {
        ss_->setActiveCell(col::Saimoku, outside);
        if (platform::msgBox(QStringLiteral("選択した範囲外に同一細目ｺｰﾄﾞ明細が存在します。\r画面上と印刷時の集計結果が一致しなくなりますがよろしいですか。"),
                             mb::YesNo | mb::Exclamation) != mb::Yes)
            return false;
    }
    // The combining itself succeeds in any case here; a text that comes back is information to
    // show after the new rows are visible.
    const QString info = editor_->gasSet(from, to);
    showRows();
    if (!info.isEmpty())
        platform::msgBox(info, mb::Information);
    return true;
}

void FrmEditKamSum::refreshSources()
{
    editor_->refreshSources();
    showRows();
}

void FrmEditKamSum::Display()
{
    // The editor is initialised first, because the captions, the summary type and the tree are
    // read from it below.
    editor_->init();
    const QStringList caps = editor_->captions();
    for (int i = 0; i < 5; ++i)
        lblSyuk[size_t(i)]->setText(caps.value(i));
    // Summary type 5 stands its 科目, 集計 and third level in the right-hand
    // column; the other types the first three levels on the left.
    const int left = editor_->kamSumType() == 5 ? 2 : 3;
    for (int i = 0; i < 5; ++i) {
        const int r = i < left ? i : i - left, c = i < left ? 0 : 2;
        // removeWidget takes the widget out of the layout without deleting it, so the same label
        // and combo can be added at their new place. With type 5, combo 2 moves from row 2 on the
        // left to row 0 on the right.
        combos_->removeWidget(lblSyuk[size_t(i)]);
        combos_->removeWidget(cmbSyuk[size_t(i)]);
        combos_->addWidget(lblSyuk[size_t(i)], r, c);
        combos_->addWidget(cmbSyuk[size_t(i)], r, c + 1);
    }
    reloadTree();
}

void FrmEditKamSum::reloadTree(const std::array<QString, 7>* restore)
{
    std::vector<NodeItem> items;
    // comboFill returns the level to fill next, with its items; 0 means there is nothing to fill,
    // and combos and grid are then left as they stand.
    const int r = editor_->comboFill(0, items);
    if (r > 0)
        cascade(r, std::move(items), restore);
}

// Deeper combos are emptied as well, because their items belonged to the node chosen before at
// this level. Each item carries its code as data, which chooseNode reads back and uses to find an
// earlier item again.
void FrmEditKamSum::fillCombo(int level, const std::vector<NodeItem>& items)
{
    loading_ = true;
    for (int l = level; l <= 5; ++l)
        cmbSyuk[size_t(l - 1)]->clear();
    QComboBox* c = cmbSyuk[size_t(level - 1)];
    for (const NodeItem& it : items)
        c->addItem(it.text, it.code);
    loading_ = false;
}

// Fills combo `level` and selects its first item (or the item of the
// restored path), down to the first detail node.
void FrmEditKamSum::cascade(int level, std::vector<NodeItem> items, const std::array<QString, 7>* restore)
{
    while (level > 0 && level <= 5 && !items.empty()) {
        fillCombo(level, items);
        size_t at = 0;
        // The key is indexed by level from 1, so level 2 compares with element 2. If the wanted
        // code no longer exists at this level, the first item is taken.
        if (restore)
            for (size_t i = 0; i < items.size(); ++i)
                if (items[i].code == (*restore)[size_t(level)]) {
                    at = i;
                    break;
                }
        loading_ = true;
        cmbSyuk[size_t(level - 1)]->setCurrentIndex(int(at));
        loading_ = false;
        // Copied out first, because click receives items to fill with those of the next level
        // while it still needs this code.
        const QString code = items[at].code;
        try {
            level = editor_->click(level, code, items);
        } catch (const platform::Error& e) {
            // When click throws, the assignment to level has not taken place, so it still names
            // the combo whose node failed. Setting it to 0 then ends the loop, and the rows are
            // shown as the editor holds them.
            nodeFailed(cmbSyuk[size_t(level - 1)]->currentText(), e);
            level = 0;
        }
    }
    const std::array<QString, 7>& key = editor_->key();
    // A level whose key is 000 is not used by the chosen node, so its combo and label disappear.
    // Level 1 stays visible whatever its key.
    for (int k = 1; k <= 5; ++k) {
        const bool shown = key[size_t(k)] != u"000" || k == 1;
        cmbSyuk[size_t(k - 1)]->setVisible(shown);
        lblSyuk[size_t(k - 1)]->setVisible(shown);
    }
    showRows();
    // A detail node outside edit mode is one that somebody else holds. The message names the
    // holder after the rows are already on the screen in read-only form.
    if (editor_->isDetailNode() && !editor_->editMode())
        platform::msgBox(QStringLiteral("移動先の明細は「 ") + editor_->holder() + u' ' + kHeldText +
                             QStringLiteral("\r\n参照モードで開きます。"),
                         mb::Exclamation, QStringLiteral("確認"));
}

// A node that could not be read: its name and the failure.
void FrmEditKamSum::nodeFailed(const QString& node, const platform::Error& e)
{
    platform::msgBox(QStringLiteral("「") + node.trimmed() + QStringLiteral("」: ") + e.description(), mb::Critical);
}

bool FrmEditKamSum::insertSpecLines()
{
    const auto [first, n] = selectedRows(*ss_);
    if (failed(editor_->insertSpecLines(first, n)))
        return false;
    showRows();
    // Filling the grid comes first; the cursor then goes to the 規格 column of the first selected
    // row, ready for typing.
    ss_->setActiveCell(col::Kikaku, first);
    return true;
}

bool FrmEditKamSum::deleteSpecLines()
{
    const auto [first, n] = selectedRows(*ss_);
    // The check runs before the question, so the user is not asked to confirm a deletion that
    // would be refused. The question has its second button, cancel, as the default.
    if (failed(editor_->deleteSpecLinesChk(first, n, ss_->activeRow())))
        return false;
    if (platform::msgBox(kSpecDeleteAsk, mb::OKCancel | mb::Question | mb::DefaultButton2, QStringLiteral("削除確認")) != mb::OK)
        return false;
    editor_->deleteSpecLines(first, n);
    showRows();
    return true;
}

bool FrmEditKamSum::openMasterReference()
{
    const int c = ss_->activeCol(), r = ss_->activeRow();
    if (!pickers_ || !editor_->editable(r, c))
        return false;
    // Of the editable columns, three have a picker: 11 for places, 8 for finish names and 9 for
    // specifications. For any other column nothing opens and the result is false.
    const int kind = c == col::Basho ? 11 : c == col::Siage ? 8 : c == col::Kikaku ? 9 : 0;
    if (kind == 0)
        return false;
    // The picker context comes from the row itself and not from the node, since a row may carry
    // another 種目 or 科目 than the node shown. Grid rows count from 1 and the vector from 0.
    const KamRow& row = editor_->rows()[size_t(r - 1)];
    pickers_->setCaller(this);
    pickers_->setPickContext(pickers::PickSource::Additions, row[col::Syumoku].left(2), row.kamoku());
    pickers_->open(kind, pickers::kOpenAdditions);
    return true;
}

bool FrmEditKamSum::revertNode()
{
    // Rows moved in from another node block the return to the state at selection; this is tested
    // before the question is put.
    if (editor_->movedIn()) {
        platform::msgBox(kMovedInRevert, mb::Critical);
        return false;
    }
    if (platform::msgBox(kRevertAsk, mb::YesNo | mb::Question | mb::DefaultButton2) != mb::Yes)
        return false;
    try {
        editor_->revert();
    } catch (const platform::Error& e) {
        platform::msgBox(e.description(), mb::Critical);
        return false;
    }
    showRows();
    return true;
}

// Turns an optional refusal into a plain answer: true means refused and already reported. An icon
// of 0 falls back to the critical one, and the cursor moves just when the refusal names both a row
// and a column.
bool FrmEditKamSum::failed(const std::optional<Refusal>& r)
{
    if (!r)
        return false;
    platform::msgBox(r->message, r->icon ? r->icon : mb::Critical, r->title);
    if (r->row > 0 && r->column > 0) {
        ss_->setActiveCell(r->column, r->row);
        view_->setFocus();
    }
    return true;
}

// The leave sequence: the checks, the move question, the save.
bool FrmEditKamSum::leave()
{
    // An edit still open in the grid is ended ahead of the checks and the save that follow.
    view_->stopEdit();
    if (failed(editor_->leaveChk())) {
        showRows();
        return false;
    }
    QString holder;
    // moveRow gives the number of a row whose codes point to another node, or 0 when there is
    // none. If holder is filled, somebody else has the target node open, so the move is refused
    // outright; otherwise the user decides.
    if (const int r = editor_->moveRow(&holder)) {
        const QString head = QStringLiteral("現在､選択している科目･集計と違う科目･集計ｺｰﾄﾞが入力されている明細があります。");
        bool refused = false;
        if (!holder.isEmpty()) {
            platform::msgBox(head + QStringLiteral("\r\n入力した科目ｺｰﾄﾞは「 ") + holder + u' ' + kHeldText +
                                 QStringLiteral("\r\n他の科目を指定して下さい。"),
                             mb::Critical, QStringLiteral("確認"));
            refused = true;
        } else if (platform::msgBox(head + QStringLiteral("\rこの明細は入力した科目･集計に移動しますがよろしいですか。"),
                                    mb::YesNo | mb::Question) != mb::Yes)
            refused = true;
        if (refused) {
            // Switches to the display that includes the 科目 column before putting the cursor there,
            // as the other four menu displays hide it.
            dspMode(ViewMode::CostItems);
            ss_->setActiveCell(col::Kamoku, r);
            return false;
        }
    }
    // Reached when no row has to move or the user agreed to the move, so the save may carry rows
    // over to another node.
    if (failed(editor_->save()))
        return false;
    showRows();
    return true;
}

bool FrmEditKamSum::chooseNode(int index, int item)
{
    if (loading_ || index < 0 || index > 4 || item < 0)
        return false;
    if (editor_->moveSelected()) {
        platform::msgBox(QStringLiteral("移動明細選択中に他の明細に移動することはできません。"), mb::Critical);
        view_->setFocus();
        return false;
    }
    QComboBox* c = cmbSyuk[size_t(index)];
    // A copy, not a reference, so the codes of the node shown are still at hand if leaving it is
    // refused.
    const std::array<QString, 7> before = editor_->key();
    if (!leave()) {
        // Back to the node shown.
        loading_ = true;
        // Combo index 0 belongs to key element 1, hence index + 1. The item is looked up by its
        // code because the combo already shows the user's new choice.
        const int back = c->findData(before[size_t(index + 1)]);
        c->setCurrentIndex(back);
        loading_ = false;
        return false;
    }
    loading_ = true;
    c->setCurrentIndex(item);
    loading_ = false;
    // The blank rows added by hand belonged to the node just left.
    extraRows_ = 0;
    std::vector<NodeItem> items;
    int next = 0;
    try {
        next = editor_->click(index + 1, c->itemData(item).toString(), items);
    } catch (const platform::Error& e) {
        nodeFailed(c->currentText(), e);
        showRows();
        return false;
    }
    // A next level above 0 has combos still to fill. With 0 the chosen node is complete, and the
    // empty call runs just the end of cascade: visibility of the combos, the rows and the
    // read-only notice.
    if (next > 0)
        cascade(next, std::move(items));
    else
        cascade(0, {});
    return true;
}

// Rebuilds the grid completely from the editor's rows, so text the editor did not accept vanishes
// here. The loading flag is cleared at the end and not restored to its earlier value, so code that
// relies on the flag has to set it again after calling this.
void FrmEditKamSum::showRows()
{
    loading_ = true;
    const auto& rows = editor_->rows();
    ss_->clearAll();
    // At least 60 rows are shown, plus those added by hand. With 20 data rows and one addition the
    // grid has 70 rows, with 72 data rows it has 82.
    ss_->setMaxRows(std::max<int>(60, int(rows.size())) + extraRows_);
    for (size_t i = 0; i < rows.size(); ++i)
        for (int c = 1; c <= col::Count; ++c)
            ss_->setText(c, int(i) + 1, rows[i][c]);
    // Everything is locked first and the editable cells are opened one by one, so blank rows below
    // the data stay locked.
    ss_->setLocked(CellRange::all(), true);
    for (int r = 1; r <= int(rows.size()); ++r)
        for (int c = 1; c <= col::Count; ++c)
            if (editor_->editable(r, c))
                ss_->setLocked(CellRange(c, r), false);
    ss_->setBorder(CellRange::all(), platform::BorderTop, platform::BorderLine{});
    const platform::BorderLine rule{Qt::SolidLine, Qt::black};
    // The first row can start a group too, but a rule above it would separate nothing.
    for (int r = 1; r <= int(rows.size()); ++r)
        if (editor_->startsGroup(r) && r > 1)
            ss_->setRowTopBorder(r, rule);
    paintRows();
    func::Spd_ApplyZoom(*ss_, zoom_, 1, 0);
    Lbl_DspMode->setVisible(!editor_->editMode());
    cmdDspChg->setEnabled(editor_->editMode() && editor_->isDetailNode());
    loading_ = false;
}

// KamSum_RowColor: what a row is, by its cells' colours; the rows selected
// for a move inverted.
void FrmEditKamSum::paintRows()
{
    const auto& rows = editor_->rows();
    const int n = int(rows.size());
    ss_->setForeColor(CellRange::all(), Qt::black);
    ss_->setBackColor(CellRange::all(), kLightYellow);
    // Without data rows the ranges below would run from row 1 to row 0, so painting ends with the
    // background.
    if (n == 0)
        return;
    // White is the starting colour of these columns on data rows; the loop below overrides it by
    // the kind of row.
    for (const auto& [c1, c2] : {std::pair{3, 3}, std::pair{5, 8}, std::pair{11, 11}, std::pair{13, 18}})
        ss_->setBackColor(CellRange(c1, 1, c2, n), Qt::white);
    static const QColor classes[9] = {{255, 192, 192}, {192, 255, 128}, {192, 255, 192}, {255, 160, 160}, {160, 255, 160},
                                      {160, 160, 255}, {255, 192, 160}, {160, 192, 255}, {192, 192, 192}};
    const std::vector<int>& list = editor_->finishClasses();
    for (int r = 1; r <= n; ++r) {
        const KamRow& row = rows[size_t(r - 1)];
        const QString naigai = row[col::NaigaiSum].trimmed();
        if (naigai == u"1")
            ss_->setBackColor(CellRange(1, r), QColor(0, 255, 0));
        else if (naigai == u"2")
            ss_->setBackColor(CellRange(1, r), QColor(255, 0, 255));
        const int kbn = row[col::SKbnSum].trimmed().toInt();
        // The colour follows the position of the class in the editor's list, not its number. With
        // a list of 3, 5, 8 a row of class 5 is at position 1 and gets the second colour. Classes
        // missing from the list or beyond the ninth place keep the background.
        const auto at = std::find(list.begin(), list.end(), kbn);
        if (at != list.end() && at - list.begin() < 9)
            ss_->setBackColor(CellRange(2, r), classes[at - list.begin()]);
        // A blank kind converts to 0 and so counts as a finish row. Kind 12 is a fitting, while
        // kind 8 is neither and, on a main row, gets blue in column 3 and yellow in columns 14 to
        // 16 alone.
        const int k = row[col::Kind].trimmed().toInt();
        const bool finish = k == 0 || k == 10, fitting = (k >= 1 && k <= 7) || (k >= 11 && k <= 17) || k == 31 || k == 41;
        auto paint = [&](std::initializer_list<int> cols, const QColor& colour) {
            for (int c : cols)
                ss_->setBackColor(CellRange(c, r), colour);
        };
        // On a row that is not a main row, the listed columns fall back to the background, which
        // leaves column 8 standing out: blue for a finish row and white for the others.
        if (!row.isMain()) {
            paint({3, 5, 6, 7, 11, 13, 14, 15, 16, 17, 18}, kLightYellow);
            paint({8}, finish ? kLightBlue : QColor(Qt::white));
        } else {
            paint({3}, kLightBlue);
            if (finish)
                paint({5, 7, 8, 14, 15, 16, 17, 18}, kLightBlue);
            else {
                paint({14, 15, 16}, kLightYellow);
                if (fitting)
                    paint({7}, kLightBlue);
            }
        }
        // Painted last so that it covers the colours set above. Columns 19 and 20 are left out and
        // keep theirs.
        if (row[col::MoveSel] == u"1") {
            ss_->setBackColor(CellRange(1, r, 18, r), Qt::black);
            ss_->setForeColor(CellRange(1, r, 18, r), Qt::white);
            ss_->setBackColor(CellRange(21, r, col::Count, r), Qt::black);
            ss_->setForeColor(CellRange(21, r, col::Count, r), Qt::white);
        }
    }
}

void FrmEditKamSum::SS_Change(int c, int r)
{
    if (loading_)
        return;
    // The grid passes column then row, the editor takes row then column. The rows are shown again
    // after a refusal too, which puts the stored text back in the cell.
    failed(editor_->setCell(r, c, ss_->text(c, r)));
    showRows();
}

// Delete, cut or paste over a block: each open cell of the data rows whose
// text the grid now holds differently is a change of its own; the rest of
// the block shows the rows again.
void FrmEditKamSum::blockChanged(const CellRange& block)
{
    if (loading_)
        return;
    const auto& rows = editor_->rows();
    // A block over whole rows or columns has no usable bounds of its own, so the full range stands
    // in for them. Other blocks are cut to the data rows and the existing columns.
    const int r1 = block.allRows() ? 1 : std::max(1, block.row1);
    const int r2 = block.allRows() ? int(rows.size()) : std::min(int(rows.size()), block.row2);
    const int c1 = block.allColumns() ? 1 : std::max(1, block.col1);
    const int c2 = block.allColumns() ? int(col::Count) : std::min(int(col::Count), block.col2);
    bool refused = false;
    for (int r = r1; r <= r2 && !refused; ++r)
        for (int c = c1; c <= c2 && !refused; ++c) {
            const QString t = ss_->text(c, r);
            // The grid must not be filled again between two cells, as that would wipe the texts
            // still waiting to be compared. The first refusal ends both loops; cells taken before
            // it remain changed, and the final showRows resets the rest.
            if (editor_->editable(r, c) && t != editor_->rows()[size_t(r - 1)][c])
                refused = failed(editor_->setCell(r, c, t));
        }
    showRows();
}

bool FrmEditKamSum::undo()
{
    // The editor returns false when there is nothing to undo, and the grid is then left untouched.
    if (!editor_->undo())
        return false;
    showRows();
    return true;
}

bool FrmEditKamSum::redo()
{
    if (!editor_->redo())
        return false;
    showRows();
    return true;
}

pickers::RecordedCell FrmEditKamSum::recordedCell() const
{
    pickers::RecordedCell c;
    c.control = QStringLiteral("SS");
    c.row = ss_->activeRow();
    c.col = ss_->activeCol();
    return c;
}

platform::GridModel* FrmEditKamSum::pickGrid(const QString& control)
{
    // The name matches the one recordedCell reports. The form keeps ownership of the grid, and any
    // other name gives null.
    return control == u"SS" ? ss_.get() : nullptr;
}

void FrmEditKamSum::takePick(const pickers::Pick& pick)
{
    const int kind = pick.pickKind;
    // The pick goes into the cell that is active when it arrives, and the editor may refuse it as
    // it may refuse typed text.
    failed(editor_->pick(ss_->activeRow(), ss_->activeCol(), kind, pick.code, pick.name));
    showRows();
}

void FrmEditKamSum::takeLinkedPick(const pickers::LinkedPick& pick)
{
    // A linked pick chooses its own column, so a specification lands in 規格 and anything else in
    // 仕上名称 of the active row, wherever the cursor stands in that row.
    failed(editor_->pick(ss_->activeRow(), pick.specification ? col::Kikaku : col::Siage, pick.specification ? 9 : 8,
                         pick.code, pick.name));
    showRows();
}

void FrmEditKamSum::keyPressEvent(QKeyEvent* e)
{
    // Other modifier bits, such as the one for the numeric keypad, are masked out. The comparisons
    // are exact, so Ctrl+Alt+Z does not count as Ctrl+Z and reaches the display switch further
    // down.
    const auto mods = e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    if (mods == Qt::ControlModifier && e->key() == Qt::Key_Z) {
        undo();
        return;
    }
    if (mods == Qt::ControlModifier && e->key() == Qt::Key_Y) {
        redo();
        return;
    }
    if (e->key() == Qt::Key_F1) {
        openMasterReference();
        return;
    }
    // Ctrl+Alt+B every column of the row buffer, Ctrl+Alt+Z back to 標準表示.
    if (mods == (Qt::ControlModifier | Qt::AltModifier) && (e->key() == Qt::Key_B || e->key() == Qt::Key_Z)) {
        const bool all = e->key() == Qt::Key_B;
        platform::msgBox(all ? QStringLiteral("ﾃﾞﾊﾞｯｸﾓｰﾄﾞに変更します。") : QStringLiteral("編集ﾓｰﾄﾞに変更します。"), mb::OKOnly);
        dspMode(all ? ViewMode::Debug : ViewMode::Standard);
        return;
    }
    // F8, F9, F11, F12 and F6: the display modes 0 to 4.
    static const int modeKeys[] = {Qt::Key_F8, Qt::Key_F9, Qt::Key_F11, Qt::Key_F12, Qt::Key_F6};
    for (int m = 0; m < 5; ++m)
        if (mods == Qt::NoModifier && e->key() == modeKeys[m]) {
            dspMode(kMenuDisplays[m]);
            return;
        }
    QWidget::keyPressEvent(e);
}

bool FrmEditKamSum::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::KeyPress &&
        std::find(cmbSyuk.begin(), cmbSyuk.end(), watched) != cmbSyuk.end()) {
        // In a combo: F11 標準表示, F12 名称全表示, F13 or Shift+F3
        // 科目･集計表示, F14 or Shift+F4 数量表示 (Shift alone).
        auto* k = static_cast<QKeyEvent*>(e);
        const auto mods = k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
        // Stays empty for keys without a meaning here, which then go on to the combo as usual. F11
        // and F12 choose other displays in a combo than in keyPressEvent.
        std::optional<ViewMode> mode;
        if (mods == Qt::NoModifier) {
            switch (k->key()) {
            case Qt::Key_F11:
                mode = ViewMode::Standard;
                break;
            case Qt::Key_F12:
                mode = ViewMode::FullNames;
                break;
            case Qt::Key_F13:
                mode = ViewMode::CostItems;
                break;
            case Qt::Key_F14:
                mode = ViewMode::Quantities;
                break;
            default:
                break;
            }
        } else if (mods == Qt::ShiftModifier) {
            if (k->key() == Qt::Key_F3)
                mode = ViewMode::CostItems;
            else if (k->key() == Qt::Key_F4)
                mode = ViewMode::Quantities;
        }
        if (mode) {
            dspMode(*mode);
            // Returning true consumes the key, so neither the combo nor the form's own key
            // handling acts on it a second time.
            return true;
        }
    }
    return QWidget::eventFilter(watched, e);
}

bool FrmEditKamSum::changeOrder()
{
    // The node is checked and saved before the order dialog opens, because a written order
    // rebuilds the tree and the combos are then filled from the start.
    if (!leave())
        return false;
    // Copied because filling the combos again changes the editor's key while the old path is still
    // being followed.
    const std::array<QString, 7> saved = editor_->key();
    DlgEditKamSumDspChg dlg(*editor_, this);
    if (!dlg.Display())
        return false;
    // Back to the node chosen before, now in the new order.
    reloadTree(&saved);
    return true;
}

bool FrmEditKamSum::closeEditor()
{
    // Once closing has succeeded, a further call returns at once, so the final steps and the
    // notice to the host are not repeated.
    if (closed_)
        return true;
    if (editor_->moveSelected()) {
        platform::msgBox(kMoveSelClose, mb::Critical);
        return false;
    }
    if (!leave())
        return false;
    try {
        // Runs after the leave sequence has saved the rows and before the question whether this is
        // the last login. An error in any step from here on is shown and keeps the form open.
        editor_->tidySpecLines();
        bool mustRun = false;
        if (editor_->lastEditor(&mustRun)) {
            // The last login renumbers and summarises what was changed, and
            // brings outline 3 up to the take-off data in every case.
            if (mustRun)
                editor_->seqRenum();
            if (host_) {
                // createA2Data returns true when nodes were added. The dialog's result is not
                // looked at: closing continues whether the new order was written or cancelled.
                if (host_->createA2Data() &&
                    platform::msgBox(QStringLiteral("科目鑑ﾃﾞｰﾀが新たに追加されました。科目鑑ﾃﾞｰﾀの出力順を設定しますか。"),
                                     mb::YesNo | mb::Question) == mb::Yes) {
                    DlgEditKamSumDspChg dlg(*editor_, this);
                    dlg.Display();
                }
                // The summary runs after the order has been settled, and just when something was
                // changed. If it fails, the form stays open and closed_ remains false, so the next
                // attempt goes through the whole sequence again.
                if (mustRun && !host_->runSummary())
                    return false;
            }
        } else
            platform::msgBox(kLastEditorText, mb::Exclamation, QStringLiteral("確認"));
    } catch (const platform::Error& e) {
        platform::msgBox(e.description(), mb::Critical);
        return false;
    }
    closed_ = true;
    if (host_)
        host_->closed();
    return true;
}

void FrmEditKamSum::closeEvent(QCloseEvent* e)
{
    // The 閉じる button calls close() and so arrives here as well. Ignoring the event keeps the
    // window open when a check, an answer or an error stopped the closing.
    if (!closeEditor()) {
        e->ignore();
        return;
    }
    e->accept();
}

} // namespace summaries::cost_item_editor::ui
