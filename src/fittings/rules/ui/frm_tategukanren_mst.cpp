/*
 * Builds the window over a RulesEditor: one page of key controls and a rule grid for each of the
 * two tabs, the 編集 menus and the buttons. Each handler copies a control's value into the editor's
 * TabControls and then calls keyChanged, which ends any cell edit and lets the editor write the
 * old set and read the new one. The grids show models owned by the editor, so rows it reads appear
 * without copying. Two pieces of state tie the handlers together: filling_ mutes them while code
 * sets a control, and focused_ remembers which control a menu command or F1 refers to. A pick
 * travels from mnu_Select_In_Click through recorded_ to takePick for the boxes, or through
 * pickGrid and followUp for the cells. Display has to run after construction to read the sets, and
 * closeEvent writes, unlocks and closes the pickers.
 */
#include "fittings/rules/ui/frm_tategukanren_mst.h"

#include <algorithm>

#include "app/appstate.h"
#include "app/locks.h"
#include "fittings/editor/row_ops.h"
#include "fittings/editor/screen_settings.h"
#include "fittings/store/kind.h"
#include "fittings/ui/tategu_pictures.h"
#include "masters/pickers/picker_kinds.h"
#include "platform/messages.h"
#include "platform/ui/gridview.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPainter>
#include <QPixmap>
#include <QStatusBar>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace fittings::rules::ui {

namespace mb = platform::mb;

namespace {

// Entry c - 1 belongs to column c, here and in the two width tables. The loops run to
// RuleCol::Count_, so a new column needs an entry at the same place in each of the three tables.
const char16_t* const kRuleCaptions[] = {u"分類", u"材料ｺｰﾄﾞ", u"材料名称上", u"材料名称下", u"規格ｺｰﾄﾞ", u"規格名称上",
                                         u"規格名称下", u"単位ｺｰﾄﾞ", u"科目ｺｰﾄﾞ", u"科目名称", u"集計ｺｰﾄﾞ", u"集計名称",
                                         u"単位", u"計算式", u"倍数"};
// Widths of the name display and of the code display (0 hidden).
constexpr double kRuleNameWidths[] = {8.37, 0, 12.5, 12.5, 0, 12.5, 12.5, 0, 0, 0, 0, 0, 7.37, 20.75, 5.75};
// Columns 1, 14 and 15 are visible in both displays. Columns 10 and 12 are 0 in both tables, so
// the cost-item and summary names stay hidden whichever display is chosen.
constexpr double kRuleCodeWidths[] = {8.37, 12.5, 0, 0, 12.5, 0, 0, 8.37, 12.5, 0, 12.5, 0, 0, 20.75, 5.75};

// A command of the 編集 menus. The name serves as the object name of the menu item and as the key
// editCommand compares; it must start with the four characters mnu_, because the popup's item name
// is made by cutting them off.
struct RuleEditEntry {
    const char* name;
    const char* text;
    Qt::Key key; // with Ctrl
};
// The order here is the order in both menus. A name that editCommand does not compare against
// would give an item that does nothing.
const RuleEditEntry kRuleEditEntries[] = {
    {"mnu_Cut", "切り取り(&T)", Qt::Key_X},           {"mnu_Copy", "ｺﾋﾟｰ(&C)", Qt::Key_C},
    {"mnu_Paste", "貼り付け(&P)", Qt::Key_V},         {"mnu_Insert_SPC", "行挿入（空白）(&H)", Qt::Key_H},
    {"mnu_Insert_Copy", "行挿入(ｺﾋﾟｰ)(&I)", Qt::Key_I}, {"mnu_Clear", "ｸﾘｱ(&K)", Qt::Key_K},
    {"mnu_Delete", "行削除(&D)", Qt::Key_D},          {"mnu_AddRow", "行追加(&R)", Qt::Key_R},
};

// Joins a name list into the tab-separated text a combo cell takes, with a tab after each entry,
// the last one too. With codes, an entry with code 101 and name A becomes "101   A": the code
// leads, so the first characters of a chosen entry are its code.
QString ruleTabList(const std::vector<store::CodeName>& list, bool withCodes)
{
    QString r;
    for (const store::CodeName& n : list)
        r += (withCodes ? n.code + QStringLiteral("   ") + n.name : n.name) + QLatin1Char('\t');
    return r;
}

// Spd_Init: the cells of a rule grid (summary drop-downs per row follow their cost item).
void setRuleCellTypes(platform::GridModel& g, const store::CodeNames& names)
{
    using platform::CellRange;
    using platform::CellType;
    // Class and unit name cells hold plain names, so their lists carry no codes. The cost-item and
    // summary cells below hold codes, and their lists show code and name.
    g.setCellType(CellRange::column(RuleCol::Class), CellType::comboBox(ruleTabList(names.bunrui, false), false));
    for (int c : {int(RuleCol::MaterialCode), int(RuleCol::SpecCode)})
        g.setCellType(CellRange::column(c), CellType::edit(6));
    // The upper name cells are given 64 against 32 for the lower ones; the editor's leaveCell
    // still cuts the names in all four columns to 32 bytes.
    for (int c : {int(RuleCol::MaterialName1), int(RuleCol::SpecName1)})
        g.setCellType(CellRange::column(c), CellType::edit(64));
    for (int c : {int(RuleCol::MaterialName2), int(RuleCol::SpecName2)})
        g.setCellType(CellRange::column(c), CellType::edit(32));
    g.setCellType(CellRange::column(RuleCol::Unit), CellType::edit(1));
    g.setCellType(CellRange::column(RuleCol::CostItem), CellType::comboBox(ruleTabList(names.kamoku, true), true, 3));
    // The column starts with the list for a blank cost item; the editor's change step replaces it
    // for a row on the project once that row has a cost item.
    g.setCellType(CellRange::column(RuleCol::Summary), CellType::comboBox(names.syukeiList(QString()), true, 2));
    g.setCellType(CellRange::column(RuleCol::UnitName), CellType::comboBox(ruleTabList(names.tani, false), false));
    g.setCellType(CellRange::column(RuleCol::Formula), CellType::edit(40, platform::CharSet::SingleByte));
    g.setCellType(CellRange::column(RuleCol::Multiplier), CellType::edit(5));
    g.setHAlign(CellRange::column(RuleCol::Multiplier), Qt::AlignRight);
}

// Switches a grid between names and codes by hiding columns only. The cells keep their text, so a
// row is stored with both its codes and its names whichever display is on.
void applyRuleDisplay(platform::GridModel& g, bool codes)
{
    const double* w = codes ? kRuleCodeWidths : kRuleNameWidths;
    for (int c = 1; c <= RuleCol::Count_; ++c) {
        // A hidden column keeps the width it had, since the width is set for visible columns
        // alone. Comparing with 0 exactly is sound because the widths are literals and never
        // computed.
        g.setColHidden(c, w[c - 1] == 0);
        if (w[c - 1] > 0)
            g.setColWidth(c, w[c - 1]);
    }
}

} // namespace

// The editor is built on *db_, so db_ must be declared before editor_ in the class: members are
// initialised in declaration order, not in the order written here. The names are moved into the
// editor, and from then on they are read through editor_->names().
Frm_Tategukanren_Mst::Frm_Tategukanren_Mst(app::AppState& s, std::shared_ptr<platform::db::Connection> db,
                                           store::CodeNames names, Mode mode, QWidget* caller)
    : QWidget(caller, Qt::Window), s_(s), db_(std::move(db)),
      editor_(std::make_unique<RulesEditor>(*db_, std::move(names), mode == Project)), mode_(mode), caller_(caller),
      rowBuffer_(std::make_unique<platform::GridModel>(RuleCol::Count_, 10))
{
    setObjectName(QStringLiteral("Frm_Tategukanren_Mst"));
    setWindowTitle(QStringLiteral("建具関連マスター"));
    // An accepted close deletes the window, so a pointer to it must not be used afterwards; what
    // has to happen before that is done in closeEvent.
    setAttribute(Qt::WA_DeleteOnClose);
    // The opening window takes no input while the rules editor is open.
    setWindowModality(Qt::WindowModal);
    auto* top = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    editMenu_ = new QMenu(QStringLiteral("編集"), this);
    editMenu_->setObjectName(QStringLiteral("mnu_Edit"));
    editMenu_->addAction(QStringLiteral("ﾏｽﾀ参照(&A)..."), this, [this] { mnu_Select_In_Click(); })
        ->setObjectName(QStringLiteral("mnu_Select_In"));
    editMenu_->addSeparator();
    // The right-click menu 編集２ of the rule grids holds the same items.
    popup_ = new QMenu(QStringLiteral("編集２"), this);
    popup_->setObjectName(QStringLiteral("mnu_pop_Edit"));
    popup_->addAction(QStringLiteral("ﾏｽﾀ参照(&A)..."), this, [this] { mnu_Select_In_Click(); })
        ->setObjectName(QStringLiteral("mnu_pop_Select_In"));
    popup_->addSeparator();
    // Each entry makes two actions. The Ctrl key is set on the one in editMenu_ only, because Qt
    // treats the same shortcut on two active actions as ambiguous and triggers neither.
    for (const RuleEditEntry& e : kRuleEditEntries) {
        const QString name = QLatin1String(e.name);
        // The name is captured by value, as the local string is gone when the loop goes on.
        QAction* a = editMenu_->addAction(QString::fromUtf8(e.text), this, [this, name] { editCommand(name); });
        a->setObjectName(name);
        // The Ctrl keys of the menu's items work wherever the focus is in the window.
        a->setShortcut(QKeySequence(Qt::CTRL | e.key));
        a->setShortcutContext(Qt::WindowShortcut);
        // The menu hangs on a push button and not on a menu bar, so the action is added to the
        // window itself; otherwise its shortcut would have no widget of the window to be active
        // on.
        addAction(a);
        // mid(4) drops the leading mnu_, so mnu_Cut gives mnu_pop_Cut. showPopup finds the items
        // by these names.
        popup_->addAction(QString::fromUtf8(e.text), this, [this, name] { editCommand(name); })
            ->setObjectName(QStringLiteral("mnu_pop_") + name.mid(4));
    }
    editMenu_->addSeparator();
    editMenu_->addAction(QStringLiteral("名称表示(&N)"), this, [this] { setDisplay(false); })->setObjectName(QStringLiteral("mnu_NameIn"));
    editMenu_->addAction(QStringLiteral("ｺｰﾄﾞ表示(Z)"), this, [this] { setDisplay(true); })->setObjectName(QStringLiteral("mnu_CodeIn"));
    // The separator gets a name so that showPopup can hide it together with the two display items
    // below it.
    popup_->addSeparator()->setObjectName(QStringLiteral("mnu_pop_Line2"));
    popup_->addAction(QStringLiteral("名称表示(&N)"), this, [this] { setDisplay(false); })->setObjectName(QStringLiteral("mnu_pop_NameIn"));
    popup_->addAction(QStringLiteral("ｺｰﾄﾞ表示(&Z)"), this, [this] { setDisplay(true); })->setObjectName(QStringLiteral("mnu_pop_CodeIn"));
    auto* editButton = new QPushButton(QStringLiteral("編集"), this);
    editButton->setObjectName(QStringLiteral("mnu_EditButton"));
    editButton->setMenu(editMenu_);
    bar->addWidget(editButton);
    bar->addStretch();
    sugatazu_ = new QPushButton(QStringLiteral("姿図"), this);
    sugatazu_->setObjectName(QStringLiteral("SSCmd_Sugatazu"));
    // Stays disabled until setElevationOpener supplies a function to call.
    sugatazu_->setEnabled(false);
    connect(sugatazu_, &QPushButton::clicked, this, [this] {
        if (openElevation_)
            openElevation_(this);
    });
    bar->addWidget(sugatazu_);
    close_ = new QPushButton(QStringLiteral("閉じる"), this);
    close_->setObjectName(QStringLiteral("SSCmd_Close"));
    // close() delivers closeEvent before it returns, so the flag is up for exactly that call and
    // tells a close by 閉じる from one by the title bar. Resetting it afterwards is valid even when
    // the close was accepted, because Qt defers the deletion to the event loop.
    connect(close_, &QPushButton::clicked, this, [this] {
        closeByButton_ = true;
        close();
        closeByButton_ = false;
    });
    bar->addWidget(close_);
    top->addLayout(bar);
    tabWidget_ = new QTabWidget(this);
    tabWidget_->setObjectName(QStringLiteral("SSTab1"));
    top->addWidget(tabWidget_);
    // Tab 0 must be built before tab 1: the page index of tabWidget_ is used as the tab index of
    // the editor. The currentChanged handler is connected after both, as adding the first page
    // already emits that signal.
    buildTab(0);
    buildTab(1);
    // Eleven text panels (F1, F8 and F9 named) and the keyboard states.
    statusBar_ = new QStatusBar(this);
    statusBar_->setObjectName(QStringLiteral("StatusBar1"));
    statusBar_->setSizeGripEnabled(false);
    for (int i = 1; i <= 15; ++i) {
        auto* l = new QLabel(statusBar_);
        l->setAlignment(Qt::AlignCenter);
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        l->setMinimumWidth(i <= 11 ? 80 : 34);
        static const char16_t* const texts[] = {u"F1:ﾏｽﾀ参照", u"", u"", u"", u"", u"", u"F8:名称入力", u"F9:ｺｰﾄﾞ入力",
                                                u"", u"", u"", u"NUM", u"CAPS", u"INS", u"KANA"};
        l->setText(QString::fromUtf16(texts[i - 1]));
        statusBar_->addPermanentWidget(l);
    }
    top->addWidget(statusBar_);
    // Leaving a tab writes its rows first; a refusal keeps it shown.
    connect(tabWidget_, &QTabWidget::currentChanged, this, [this](int i) {
        // Putting the old page back below emits currentChanged again; the flag keeps that second
        // run from starting another write.
        if (filling_)
            return;
        // Open cell editors are ended first, so that text still being typed is in the model when
        // showTab writes the rows.
        for (int t = 0; t < 2; ++t)
            tabs_[size_t(t)].grid->stopEdit();
        // By now the widget has already switched. On a refusal the editor's shownTab is still the
        // tab left, and the page is turned back to it.
        if (!editor_->showTab(i)) {
            filling_ = true;
            tabWidget_->setCurrentIndex(editor_->shownTab());
            filling_ = false;
        }
    });
    resize(1100, 700);
}

// Defined in this source file, where the types owned by the unique_ptr members are complete;
// deleting them needs that.
Frm_Tategukanren_Mst::~Frm_Tategukanren_Mst() = default;

// Builds one page and connects it to the editor. Both tabs run through the same code: glass
// changes object names, picture names and the caption, and each handler captures i to address its
// own tab. The key controls are connected at the end, after they have been filled, so filling them
// here starts no write or read.
void Frm_Tategukanren_Mst::buildTab(int i)
{
    const bool glass = i == 1;
    // The suffix tells the two tabs' controls apart by object name. mnu_Select_In_Click builds the
    // same names and takePick and pickGrid compare them, so a change here must be made there too.
    const QString suffix = glass ? QStringLiteral("_Galas") : QString();
    TabWidgets& w = tabs_[size_t(i)];
    auto* page = new QWidget(tabWidget_);
    auto* layout = new QVBoxLayout(page);
    auto* keys = new QHBoxLayout;
    keys->addWidget(new QLabel(QStringLiteral("内外"), page));
    w.naigai = new QComboBox(page);
    w.naigai->setObjectName(QStringLiteral("CmbNaigai") + suffix);
    // The code travels as item data and is read back by the handler below. The editor's controls
    // start on code 0, so the first entry has to be that one for the box and the key to agree at
    // the opening.
    for (const store::CodeName& n : editor_->names().naigai)
        w.naigai->addItem(n.name, n.code);
    keys->addWidget(w.naigai);
    w.window = new QRadioButton(QStringLiteral("窓"), page);
    w.window->setObjectName(QStringLiteral("optHabaki1") + suffix);
    w.door = new QRadioButton(QStringLiteral("扉"), page);
    w.door->setObjectName(QStringLiteral("optHabaki2") + suffix);
    // Matches the starting value door = false in TabControls, so no signal is needed to bring the
    // two into step.
    w.window->setChecked(true);
    keys->addWidget(w.window);
    keys->addWidget(w.door);
    keys->addWidget(new QLabel(QStringLiteral("科目"), page));
    w.costItem = new QComboBox(page);
    w.costItem->setObjectName(QStringLiteral("vaSpd_Kamoku") + suffix);
    w.costItem->setEditable(true);
    // Wide enough for a code and its name, whatever the lists hold.
    w.costItem->setMinimumContentsLength(16);
    w.costItem->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // The blank first entry stands for a key without a cost item.
    w.costItem->addItem(QString());
    for (const store::CodeName& n : editor_->names().kamoku)
        w.costItem->addItem(n.code + QStringLiteral("   ") + n.name, n.code);
    keys->addWidget(w.costItem);
    keys->addWidget(new QLabel(QStringLiteral("集計"), page));
    w.summary = new QComboBox(page);
    w.summary->setObjectName(QStringLiteral("vaSpd_Shukei") + suffix);
    w.summary->setEditable(true);
    w.summary->setMinimumContentsLength(12);
    w.summary->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    keys->addWidget(w.summary);
    keys->addStretch();
    layout->addLayout(keys);
    auto* shapes = new QGroupBox(QStringLiteral("建具形状パターン"), page);
    auto* shapesLayout = new QHBoxLayout(shapes);
    // The 14 pictures carry 0 to 13, the range of TabControls::shape, and the index goes into the
    // key unchanged.
    for (int k = 0; k < 14; ++k) {
        QPushButton* b = fittings::ui::PictureButton(
            shapes, glass ? QStringLiteral("SSCmd_Tkeijoukg_pic") : QStringLiteral("SSCmd_Tkeijouk_pic"),
            fittings::ui::Picture::Shape, k, 34, QStringLiteral("形状 %1").arg(k));
        // The shape must be in the controls before keyChanged runs, as the new key is made from
        // them. The rows on show are still written under the key they were read with.
        connect(b, &QPushButton::clicked, this, [this, i, k] {
            editor_->controls(i).shape = k;
            showShape(i, k);
            keyChanged(i);
        });
        w.shapes[size_t(k)] = b;
        shapesLayout->addWidget(b);
    }
    shapesLayout->addStretch();
    auto* large = new QGroupBox(QStringLiteral("建具形状"), page);
    auto* largeLayout = new QHBoxLayout(large);
    w.shapePanel = new QLabel(large);
    w.shapePanel->setObjectName(QStringLiteral("SSPnl_Keijo") + suffix);
    w.shapePanel->setFixedSize(110, 110);
    largeLayout->addWidget(w.shapePanel);
    auto* shapeRow = new QHBoxLayout;
    shapeRow->addWidget(shapes, 1);
    shapeRow->addWidget(large);
    layout->addLayout(shapeRow);
    w.grid = new platform::GridView(page);
    w.grid->setObjectName(QStringLiteral("vaSpd_TateguMaster") + suffix);
    platform::GridModel& g = *editor_->tab(i).grid;
    w.grid->setGridModel(&g);
    // Row 0 is the heading row; that is why the handlers below pass on rows from 1 only.
    for (int c = 1; c <= RuleCol::Count_; ++c)
        g.setText(c, 0, QString::fromUtf16(kRuleCaptions[c - 1]));
    g.setSelBlockOptions(platform::GridModel::SelRows | platform::GridModel::SelBlocks | platform::GridModel::SelNoColumns);
    g.setProtected(true);
    // These two names follow from the codes in the columns before them and are filled by the
    // editor, so they are locked against typing.
    for (int c : {int(RuleCol::CostItemName), int(RuleCol::SummaryName)})
        g.setLocked(platform::CellRange::column(c), true);
    setRuleCellTypes(g, editor_->names());
    applyRuleDisplay(g, false);
    // The name cells and the unit names in the colours of 建具色セル.
    const editor::ScreenSettings colours = editor::Load_ScreenSettings(store::Kind::normal(), editor::Layout::Normal);
    for (int c : {int(RuleCol::MaterialName1), int(RuleCol::MaterialName2), int(RuleCol::SpecName1), int(RuleCol::SpecName2)})
        g.setBackColor(platform::CellRange::column(c), editor::ColourOf(colours.cellColours[0]));
    g.setBackColor(platform::CellRange::column(RuleCol::UnitName), editor::ColourOf(colours.cellColours[1]));
    connect(w.grid, &platform::GridView::leaveCell, this, [this, i](int col, int row, int, int, bool*) {
        if (row > 0)
            editor_->leaveCell(i, col, row);
    });
    connect(w.grid, &platform::GridView::cellChanged, this, [this, i](int col, int row) {
        if (row > 0)
            editor_->change(i, col, row);
    });
    // A block cleared, cut or pasted changes its cells as typing does: a unit
    // name deleted takes its code in column 8 with it, else the row would be
    // stored with the unit it no longer shows.
    connect(w.grid, &platform::GridView::cellsChanged, this, [this, i](const platform::CellRange& block) {
        // Row bounds are put in order and cut to the data rows, since a block may be dragged
        // upwards or take in the heading: rows 5 to 2 give 2 to 5, rows 0 to 3 give 1 to 3, and a
        // block over whole columns gives 1 to maxRows.
        const platform::GridModel& m = *tabs_[size_t(i)].grid->gridModel();
        const int r1 = block.allRows() ? 1 : std::max(1, std::min(block.row1, block.row2));
        const int r2 = block.allRows() ? m.maxRows() : std::min(m.maxRows(), std::max(block.row1, block.row2));
        // These are the four columns the editor's change step acts on. Cost items are handled
        // before summaries because a summary code gets its name within its cost item.
        for (int col : {int(RuleCol::UnitName), int(RuleCol::CostItem), int(RuleCol::Summary), int(RuleCol::Multiplier)})
            for (int row = r1; row <= r2; ++row)
                if (block.contains(col, row))
                    editor_->change(i, col, row);
    });
    connect(w.grid, &platform::GridView::keyPress, this, [this, i](platform::GridKeyEvent* e) {
        platform::GridView* v = tabs_[size_t(i)].grid;
        const platform::GridModel& m = *v->gridModel();
        const int col = m.activeCol(), row = m.activeRow();
        if (row < 1)
            return;
        // The text of the open editor is passed along because the cell itself does not hold it
        // yet; without an open editor an empty string is passed.
        const int code = editor_->keyPress(i, col, row, e->code, v->isEditing() ? v->editorText() : QString());
        // Code 0 in these two columns means that a choice was written or the key was dropped.
        // Either way the cell's text at this moment is the one to keep.
        if (code == 0 && (col == RuleCol::Class || col == RuleCol::UnitName)) {
            // The choice is written into the cells: the open editor must not write over it.
            const QString chosen = m.text(col, row);
            if (v->isEditing())
                v->stopEdit(true);
            // Ending the edit may have put the editor's old text into the cell. Say the cell
            // editor shows A and a digit chooses B: keyPress writes B, stopEdit may bring A back,
            // and this line restores B.
            if (m.text(col, row) != chosen)
                v->gridModel()->setText(col, row, chosen);
        }
        // The answer goes back to the grid: 0 drops the character, and a letter may come back in
        // upper case.
        e->code = code;
    });
    // The clipboard keys in the grid run the menu's commands (whole rows to the row buffer).
    connect(w.grid, &platform::GridView::keyDown, this, [this](platform::GridKeyEvent* e) {
        // Ctrl must be down without Alt or Shift, so Ctrl+Shift+C, for one, is left to the grid.
        const bool ctrl = (e->modifiers & Qt::ControlModifier) && !(e->modifiers & (Qt::AltModifier | Qt::ShiftModifier));
        const QString entry = !ctrl ? QString()
                              : e->key == Qt::Key_X ? QStringLiteral("mnu_Cut")
                              : e->key == Qt::Key_C ? QStringLiteral("mnu_Copy")
                              : e->key == Qt::Key_V ? QStringLiteral("mnu_Paste")
                                                    : QString();
        // A key that ran a command is handed back as 0 to mark it as used; other keys pass
        // unchanged.
        if (!entry.isEmpty()) {
            editCommand(entry);
            e->key = 0;
        }
    });
    // focused_ is set before showPopup, which asks focusedBox whether to arrange the menu for a
    // box or for cells.
    connect(w.grid, &platform::GridView::cellRightClicked, this, [this, grid = w.grid](int, int, const QPoint& at) {
        focused_ = grid;
        showPopup();
        popup_->popup(at);
    });
    layout->addWidget(w.grid);
    tabWidget_->addTab(page, glass ? QStringLiteral("ガラス自動設定") : QStringLiteral("建具廻り設定"));

    // The control F1 refers to: the last of the grid and the two boxes to get the focus.
    for (QWidget* c : {static_cast<QWidget*>(w.grid), static_cast<QWidget*>(w.costItem), static_cast<QWidget*>(w.summary)}) {
        // In an editable combo box it is the inner line edit that receives the focus events, so
        // the filter goes on both; eventFilter maps the line edit back to its box.
        c->installEventFilter(this);
        if (auto* box = qobject_cast<QComboBox*>(c); box && box->lineEdit())
            box->lineEdit()->installEventFilter(this);
    }
    // A right click on a box shows 編集２ set for the boxes.
    for (QComboBox* box : {w.costItem, w.summary}) {
        // The custom policy replaces the line edit's built-in context menu. The position arrives
        // in the line edit's coordinates and has to be mapped to the screen.
        box->lineEdit()->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(box->lineEdit(), &QWidget::customContextMenuRequested, this, [this, box](const QPoint& at) {
            focused_ = box;
            showPopup();
            popup_->popup(box->lineEdit()->mapToGlobal(at));
        });
    }
    // In each of the handlers that follow, the control's value is stored first and keyChanged
    // called last, since the set to be read is looked up under the stored values.
    connect(w.naigai, &QComboBox::currentIndexChanged, this, [this, i](int) {
        editor_->controls(i).naigai = tabs_[size_t(i)].naigai->currentData().toString();
        keyChanged(i);
    });
    // clicked comes from the user alone and from the one button pressed. toggled would come from
    // both buttons at each change and run the cycle twice.
    connect(w.window, &QRadioButton::clicked, this, [this, i] {
        editor_->controls(i).door = false;
        keyChanged(i);
    });
    connect(w.door, &QRadioButton::clicked, this, [this, i] {
        editor_->controls(i).door = true;
        keyChanged(i);
    });
    // Runs at each change of the text, so typing is a series of key changes: 1, 2, 3 typed one
    // after the other give the codes 001, 012 and 123, each with its own write and read.
    connect(w.costItem, &QComboBox::currentTextChanged, this, [this, i](const QString& text) {
        if (filling_)
            return;
        // Emptying the box emits the signal again with a blank text, which stands; that nested run
        // clears the stored code and reads the set, so this run just returns.
        if (!RulesEditor::KamokuTextStands(text)) {
            tabs_[size_t(i)].costItem->setEditText(QString());
            return;
        }
        // A blank box gives a blank code; trimming turns it into the empty string that TabControls
        // uses for none.
        editor_->controls(i).costItem = RulesEditor::KamokuCode(text).trimmed();
        // Summary codes belong to a cost item, so the old one is dropped before the new key is
        // used. fillSummaries mutes its own signals, which leaves one cycle for the whole change.
        editor_->controls(i).summary.clear();
        fillSummaries(i);
        keyChanged(i);
    });
    connect(w.summary, &QComboBox::currentTextChanged, this, [this, i](const QString& text) {
        if (filling_)
            return;
        editor_->controls(i).summary = RulesEditor::ShukeiCode(text).trimmed();
        keyChanged(i);
    });
}

// Refills the summary box from the list of the tab's cost item and leaves it on the blank entry.
// The caller must have set controls(i).costItem and emptied the summary, as the stored key is not
// touched here. filling_ is false on return whatever it was before, so don't call this inside a
// stretch that still needs it set.
void Frm_Tategukanren_Mst::fillSummaries(int i)
{
    filling_ = true;
    QComboBox* box = tabs_[size_t(i)].summary;
    box->clear();
    box->addItem(QString());
    for (const store::CodeName& n : editor_->names().syukeiOf(editor_->controls(i).costItem))
        box->addItem(n.code + QStringLiteral("   ") + n.name, n.code);
    box->setCurrentIndex(0);
    filling_ = false;
}

// The one way from a key control to the rule-set cycle. The edit has to end first: its text
// belongs to the rows on show, and after DB_Update the grid holds the rows of another key.
void Frm_Tategukanren_Mst::keyChanged(int i)
{
    if (filling_)
        return;
    tabs_[size_t(i)].grid->stopEdit();
    editor_->DB_Update(i);
}

// Brings both tabs to their starting key, reads them and shows the window. The boxes are set with
// filling_ up and the controls written directly, so one load() does the reading instead of a cycle
// for each control. bodyItems_ has to be filled before the call for the project's cost items to
// appear.
void Frm_Tategukanren_Mst::Display()
{
    for (int i = 0; i < 2; ++i) {
        showShape(i, 0);
        if (mode_ == Project) {
            // On the project the boxes offer the two body cost items only.
            QComboBox* box = tabs_[size_t(i)].costItem;
            filling_ = true;
            box->clear();
            box->addItem(QString());
            const std::pair<const QString&, const char16_t*> items[] = {{bodyItems_[0], u"木製建具"}, {bodyItems_[1], u"金属製建具"}};
            for (const auto& [item, label] : items) {
                // A blank body item gives an empty code and adds no entry, so the list may hold
                // the blank entry alone.
                const QString kamoku = item.trimmed().isEmpty() ? QString() : RulesEditor::KamokuCode(item.left(3)).trimmed();
                if (!kamoku.isEmpty())
                    box->addItem(kamoku + QStringLiteral("   ") + QString::fromUtf16(label), kamoku);
            }
            filling_ = false;
        }
        // On the project both tabs start on the cost item of metal fittings.
        const QString code = bodyItems_[1].left(3);
        // The length is tested before the characters are read. If the item does not start with
        // three digits, or in master mode, the box is left as it is and the key keeps an empty
        // cost item.
        if (mode_ == Project && code.size() == 3 && code[0].isDigit() && code[1].isDigit() && code[2].isDigit()) {
            const QString kamoku = RulesEditor::KamokuCode(code).trimmed();
            const QString name = editor_->names().kamokuName(kamoku);
            filling_ = true;
            tabs_[size_t(i)].costItem->setEditText(kamoku + QStringLiteral("   ") + name);
            filling_ = false;
            // Set by hand, because filling_ kept the box's handler from doing it.
            editor_->controls(i).costItem = kamoku;
        }
    }
    // Must come after the controls are set, since load() reads under their keys. No rows are on
    // show yet, so nothing needs writing first.
    editor_->load();
    for (int i = 0; i < 2; ++i)
        fillSummaries(i);
    show();
    raise();
    activateWindow();
}

// Only draws the large picture; storing the shape in the controls is left to the caller.
void Frm_Tategukanren_Mst::showShape(int i, int shape)
{
    QLabel* panel = tabs_[size_t(i)].shapePanel;
    QPixmap pm(panel->size());
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The margin of 6 on each side leaves 98 by 98 of the 110 by 110 panel for the drawing.
    fittings::ui::DrawShape(p, QRectF(pm.rect()).adjusted(6, 6, -6, -6), shape);
    // The painter must let go of the pixmap before the label takes it.
    p.end();
    panel->setPixmap(pm);
    panel->setToolTip(QStringLiteral("形状 %1").arg(shape));
}

// Goes by the editor's shown tab and not by the page index, since the two differ while a change of
// tab is being refused.
platform::GridView* Frm_Tategukanren_Mst::shownGrid() const { return tabs_[size_t(editor_->shownTab())].grid; }

void Frm_Tategukanren_Mst::setDisplay(bool codes)
{
    platform::GridView* v = shownGrid();
    v->stopEdit();
    platform::GridModel& g = *v->gridModel();
    // Column 1 is visible in both displays. Left where it was, the cursor could end in a column
    // about to be hidden, such as column 3 on F9. The row is kept, but is at least 1.
    g.setActiveCell(1, std::max(g.activeRow(), 1));
    applyRuleDisplay(g, codes);
}

// Runs a command for the two menus, the Ctrl keys and the grid's clipboard keys. It acts on the
// last focused box, else on the shown grid: selected whole rows go through the row buffer, other
// selections through the grid's own block clipboard. The buffer is not tied to a tab, so rows
// copied in one can be pasted in the other.
void Frm_Tategukanren_Mst::editCommand(const QString& entry)
{
    if (QComboBox* box = focusedBox(); box && entry != u"mnu_AddRow") {
        // In a box the clipboard items act on its text (a paste is a typed
        // change); ｸﾘｱ empties the box; the row commands do nothing there
        // (行追加 still adds rows to the shown rule grid).
        QLineEdit* text = box->lineEdit();
        if (entry == u"mnu_Cut")
            text->cut();
        else if (entry == u"mnu_Copy")
            text->copy();
        else if (entry == u"mnu_Paste")
            text->paste();
        else if (entry == u"mnu_Clear")
            box->setEditText(QString());
        return;
    }
    platform::GridView* v = shownGrid();
    platform::GridModel& g = *v->gridModel();
    namespace rows = fittings::editor::rows;
    // Taken before the edit is ended, so it describes the selection the command was given on.
    const bool wholeRows = g.isWholeRowsSelected();
    if (entry == u"mnu_Copy" || entry == u"mnu_Cut") {
        v->stopEdit();
        if (wholeRows) {
            // Whole rows go to the row buffer.
            rowBuf().clearAll();
            // With rows 4 to 6 selected, first is 4 and n is 3, and they land in buffer rows 1 to
            // 3. Hidden columns are copied too, which keeps codes and names together.
            const int first = rows::SelFirst(g), n = rows::SelCount(g);
            rowBuf().setMaxRows(std::max(n, 1));
            for (int r = 0; r < n; ++r)
                for (int c = 1; c <= RuleCol::Count_; ++c)
                    rowBuf().setText(c, r + 1, g.text(c, first + r));
            // The rows are deleted after the copy is complete, and without the question that 行削除
            // asks.
            if (entry == u"mnu_Cut")
                rows::DeleteSelRows(g);
        } else if (entry == u"mnu_Copy") {
            v->copyBlock();
        } else {
            v->cutBlock();
        }
    } else if (entry == u"mnu_Paste") {
        v->stopEdit();
        // lastDataRow leaves trailing blank rows out: of five copied rows whose last two are
        // empty, three are pasted. They overwrite the rows from the cursor on; with an empty
        // buffer the block clipboard is used instead.
        if (wholeRows && rowBuf().lastDataRow() > 0) {
            const int at = std::max(g.activeRow(), 1);
            for (int r = 1; r <= rowBuf().lastDataRow(); ++r)
                for (int c = 1; c <= RuleCol::Count_; ++c)
                    g.setText(c, at + r - 1, rowBuf().text(c, r));
        } else {
            v->pasteBlock();
        }
    } else if (entry == u"mnu_Insert_SPC") {
        v->stopEdit();
        if (wholeRows)
            rows::InsertBlankRows(g);
    } else if (entry == u"mnu_Insert_Copy") {
        v->stopEdit();
        const int n = rowBuf().lastDataRow();
        if (wholeRows && n > 0) {
            const int at = std::max(g.activeRow(), 1);
            // The grid grows before the insertion so that the rows pushed down have room: 100 rows
            // and 3 to insert make 103 first.
            g.setMaxRows(g.maxRows() + n);
            g.insertRows(at, n);
            for (int r = 1; r <= n; ++r)
                for (int c = 1; c <= RuleCol::Count_; ++c)
                    g.setText(c, at + r - 1, rowBuf().text(c, r));
        }
    } else if (entry == u"mnu_Clear") {
        v->stopEdit();
        g.clearBlock(g.selection());
    } else if (entry == u"mnu_Delete") {
        v->stopEdit();
        // The question comes up only when whole rows are selected, and Cancel is its default
        // button, so a plain Enter deletes nothing.
        if (wholeRows && platform::msgBox(QStringLiteral("削除を行います。よろしいですか？"),
                                          mb::OKCancel | mb::Question | mb::DefaultButton2, QStringLiteral("削除確認")) == mb::OK)
            rows::DeleteSelRows(g);
    } else if (entry == u"mnu_AddRow") {
        g.setMaxRows(g.maxRows() + 20);
    }
}

void Frm_Tategukanren_Mst::setElevationOpener(std::function<void(QWidget*)> open)
{
    openElevation_ = std::move(open);
    // An empty function turns the button off again.
    sugatazu_->setEnabled(bool(openElevation_));
}

// Compares with the shown tab's boxes alone. A focused_ left over from the other tab, like one on
// a grid, gives null, and the command then goes to the shown grid.
QComboBox* Frm_Tategukanren_Mst::focusedBox() const
{
    const TabWidgets& w = tabs_[size_t(editor_->shownTab())];
    return focused_ == w.costItem ? w.costItem : focused_ == w.summary ? w.summary : nullptr;
}

// Sets visibility and enabled state afresh before each opening, because one menu serves both boxes
// and cells and would otherwise keep the state of its last use.
void Frm_Tategukanren_Mst::showPopup()
{
    if (focusedBox()) {
        // A cost-item or summary box: ﾏｽﾀ参照 and the clipboard items; the
        // row commands off; 行追加 and the displays hidden.
        for (QAction* a : popup_->actions()) {
            const QString n = a->objectName();
            const bool hidden = n == u"mnu_pop_AddRow" || n == u"mnu_pop_Line2" || n == u"mnu_pop_NameIn" || n == u"mnu_pop_CodeIn";
            // The plain separators have no object name and so stay visible.
            a->setVisible(!hidden);
            a->setEnabled(!(n == u"mnu_pop_Insert_SPC" || n == u"mnu_pop_Insert_Copy" || n == u"mnu_pop_Delete"));
        }
        return;
    }
    // Cells: the row commands off, ﾏｽﾀ参照 only on the name and unit
    // columns; whole rows: everything but ﾏｽﾀ参照.
    const platform::GridModel& g = *shownGrid()->gridModel();
    const bool wholeRows = g.isWholeRowsSelected();
    const int col = g.activeCol();
    // These columns are hidden in the code display, so there the popup's ﾏｽﾀ参照 is disabled; F1 and
    // the 編集 menu do not go through this test.
    const bool named = col == RuleCol::MaterialName1 || col == RuleCol::MaterialName2 || col == RuleCol::SpecName1 ||
                       col == RuleCol::SpecName2 || col == RuleCol::UnitName;
    for (QAction* a : popup_->actions()) {
        const QString n = a->objectName();
        a->setVisible(true);
        if (n == u"mnu_pop_Select_In")
            a->setEnabled(!wholeRows && named);
        else if (n == u"mnu_pop_Insert_SPC" || n == u"mnu_pop_Insert_Copy" || n == u"mnu_pop_Delete")
            a->setEnabled(wholeRows);
        else
            a->setEnabled(true);
    }
}

// Turns the focused control into a picker kind (3 cost item, 5 summary, 8 material, 9 spec, 10
// unit), records where the pick is to go and opens the picker. The pick comes back later through
// takePick, or pickGrid and followUp, so recorded_ must be set before open().
void Frm_Tategukanren_Mst::mnu_Select_In_Click()
{
    const int t = editor_->shownTab();
    TabWidgets& w = tabs_[size_t(t)];
    const bool glass = t == 1;
    const QString suffix = glass ? QStringLiteral("_Galas") : QString();
    platform::GridModel& g = *w.grid->gridModel();
    const int row = std::max(g.activeRow(), 1);
    int kind = 0;
    QString control;
    int col = 1;
    if (focused_ == w.costItem) {
        kind = 3;
        control = QStringLiteral("vaSpd_Kamoku") + suffix;
    } else if (focused_ == w.summary) {
        kind = 5;
        control = QStringLiteral("vaSpd_Shukei") + suffix;
    } else if (focused_ == w.grid) {
        // In the glass tab the material and spec code columns open no picker; their name columns
        // do in both tabs.
        col = g.activeCol();
        control = w.grid->objectName();
        if (col == RuleCol::Unit || col == RuleCol::UnitName)
            kind = 10;
        else if ((!glass && col == RuleCol::MaterialCode) || col == RuleCol::MaterialName1 || col == RuleCol::MaterialName2)
            kind = 8;
        else if ((!glass && col == RuleCol::SpecCode) || col == RuleCol::SpecName1 || col == RuleCol::SpecName2)
            kind = 9;
    }
    // Kind 0 is left for columns without a picker, such as class or formula, and for a focus that
    // is not on the shown tab.
    if (!pickers_ || kind == 0)
        return;
    // An edit still open in the grid is ended before the picker can write to the cells.
    w.grid->stopEdit();
    // A box counts as row 1, column 1; for a cell the row and column are kept. The control's name
    // also tells which tab the pick belongs to.
    recorded_ = {control, kind == 3 || kind == 5 ? 1 : row, col, 0};
    // Project mode picks from the project's names, master mode from the name master; units from their master.
    const bool master = mode_ == Master || kind == 10;
    // Cost item, material and spec pickers are told their source and the cost item to open on; the
    // summary and unit pickers are opened without this context.
    if (kind == 3 || kind == 8 || kind == 9)
        pickers_->setPickContext(master ? pickers::PickSource::Master : pickers::PickSource::Additions, QString(),
                                 editor_->pickerCostItem(t, row, defaults_));
    pickers_->setCaller(this);
    const int source = master ? pickers::kOpenMaster : pickers::kOpenAdditions;
    // Noted so that closeEvent can close the pickers opened from here.
    openedPickers_.opened(kind, source);
    pickers_->open(kind, source);
}

// Finds the model by the recorded control name. A box's name gives null, which followUp relies on
// to pass over picks meant for a box.
platform::GridModel* Frm_Tategukanren_Mst::pickGrid(const QString& control)
{
    for (TabWidgets& w : tabs_)
        if (w.grid->objectName() == control)
            return w.grid->gridModel();
    return nullptr;
}

void Frm_Tategukanren_Mst::followUp(pickers::FollowUp what, const QString& control, int col, int row)
{
    platform::GridModel* g = pickGrid(control);
    if (g && row > 0 && what == pickers::FollowUp::TwoLines)
        editor::SetText_2Lines(*g, col, row);
}

// Takes a pick for a cost-item or summary box. Both the recorded name and the pick's kind must
// match, so a pick for a grid, or of another kind, changes nothing here.
void Frm_Tategukanren_Mst::takePick(const pickers::Pick& pick)
{
    for (int i = 0; i < 2; ++i) {
        const QString suffix = i == 1 ? QStringLiteral("_Galas") : QString();
        TabWidgets& w = tabs_[size_t(i)];
        if (recorded_.control == QStringLiteral("vaSpd_Kamoku") + suffix && pick.pickKind == 3) {
            // The cost item with its own name; its summary list follows and the set is read.
            const QString code = RulesEditor::KamokuCode(pick.code).trimmed();
            // With the flag up, the box's own handler does not run; its steps are repeated below
            // so that the key changes once. It has to drop again before keyChanged, which returns
            // at once while it is set.
            filling_ = true;
            w.costItem->setEditText(code + QStringLiteral("   ") + editor_->names().kamokuName(code));
            filling_ = false;
            editor_->controls(i).costItem = code;
            editor_->controls(i).summary.clear();
            fillSummaries(i);
            keyChanged(i);
        } else if (recorded_.control == QStringLiteral("vaSpd_Shukei") + suffix && pick.pickKind == 5) {
            // The name is looked up under the tab's current cost item, as the same summary code
            // may be named differently under another.
            const QString code = RulesEditor::ShukeiCode(pick.code).trimmed();
            filling_ = true;
            w.summary->setEditText(code + QStringLiteral("   ") +
                                   editor_->names().syukeiName(editor_->controls(i).costItem, code));
            filling_ = false;
            editor_->controls(i).summary = code;
            keyChanged(i);
        }
    }
}

// Notes the control that gains the focus and lets the event go on. Losing the focus is ignored, so
// focused_ still names the box or grid while a menu or button has the focus.
bool Frm_Tategukanren_Mst::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::FocusIn)
        for (TabWidgets& w : tabs_)
            for (QWidget* c : {static_cast<QWidget*>(w.grid), static_cast<QWidget*>(w.costItem), static_cast<QWidget*>(w.summary)})
                if (o == c || (qobject_cast<QComboBox*>(c) && o == qobject_cast<QComboBox*>(c)->lineEdit()))
                    focused_ = c;
    return QWidget::eventFilter(o, e);
}

// Gets the keys that the focused control has not used up. F8 shows the names, F9 the codes.
void Frm_Tategukanren_Mst::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F1) {
        mnu_Select_In_Click();
        return;
    }
    if (e->key() == Qt::Key_F8 || e->key() == Qt::Key_F9) {
        setDisplay(e->key() == Qt::Key_F9);
        return;
    }
    QWidget::keyPressEvent(e);
}

// Ends the edits, has the editor write the shown tab, then releases the lock and closes the
// pickers. The order matters: the lock is given up after the write, so the rules stay reserved
// until they are stored.
void Frm_Tategukanren_Mst::closeEvent(QCloseEvent* e)
{
    if (!closing_) {
        for (int t = 0; t < 2; ++t)
            tabs_[size_t(t)].grid->stopEdit();
        // 閉じる refuses an overlong run; any other close writes the tab as it stands.
        if (!editor_->close(closeByButton_)) {
            // Only 閉じる can be stopped here: the window stays open and the lock is kept. For any
            // other close the answer is not acted on.
            if (closeByButton_) {
                e->ignore();
                return;
            }
        }
        // Set once the close is certain, so a further close event skips the write and the
        // unlocking.
        closing_ = true;
        // A failure to unlock must not keep the window from closing, so the error ends here.
        try {
            mdlChgSQL::HaitaUnlockKbn(s_, app::LockKind::TateguKanrenMst, QString());
        } catch (const platform::Error&) {
            // A lock row left behind is cleared by the lock clearer.
        }
        // A picker left open would hand its pick to a window about to be deleted.
        openedPickers_.closeAll(pickers_);
        if (caller_)
            caller_->activateWindow();
    }
    QWidget::closeEvent(e);
}

} // namespace fittings::rules::ui
