/*
 * Lets the user tick fittings in a list and enter surroundings lines beside it, which the model
 * then registers together. Display loads the data and sets the zoom; the search boxes reload the
 * list, and key, menu and picker handlers feed the lines grid. A pick comes back later than its
 * request, so masterReference records the target cell and the take methods check against it. The
 * stored column widths are 100 % widths, so a zoom change must rescale the grid and tell the model
 * the new rate. Submit and Cancel both end in closeEvent, which tells them apart by submitted_.
 */
#include "fittings/aids/ui/data_c1s2_ikkatsu.h"

#include "common/ui/grid_helpers.h"
#include "common/ui/placement.h"
#include "common/ui/zoom.h"
#include "finishlist/ui/list_host.h"
#include "fittings/aids/sugatazu.h"
#include "fittings/aids/ui/aid_menu.h"

#include "fittings/editor/area_formulas.h"
#include "fittings/store/edit_grids.h"
#include "platform/error.h"
#include "platform/grid/gridtypes.h"
#include "platform/messages.h"
#include "fittings/aids/ui/key_filter.h"
#include "platform/ui/gridview.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

namespace fittings::aids::ui {

namespace L = IkkatsuCol;
namespace M = store::MawariCol;

namespace {

// The window's place in TevQzApp.ini, for both take-offs.
const QString kPlacement = QStringLiteral("建具一括表示位置");

// Joins names into the tab-separated text of a combo cell, with an empty first entry so that the
// cell can be blanked. Names A and B give "", A, B, so the name at list index n is entry n + 1.
QString ikTabList(const std::vector<store::CodeName>& list)
{
    QStringList names{QString()};
    for (const store::CodeName& n : list)
        names << n.name;
    return names.join(u'\t');
}

} // namespace

// The names and defaults are moved into the model and not kept here; build reads the names back
// through the model for its combo cells.
Data_C1S2_Ikkatsu::Data_C1S2_Ikkatsu(platform::db::Connection& project, const store::Kind& kind, store::CodeNames names,
                                     codec::CostItemDefaults defaults, bool threeDecimals, QWidget* parent)
    : QWidget(parent, Qt::Window),
      model_(std::make_unique<clsTateguIkkatsu>(project, kind, std::move(names), std::move(defaults), threeDecimals))
{
    setObjectName(QStringLiteral("Data_C1S2_Ikkatsu"));
    setWindowTitle(QStringLiteral("建具廻一括入力"));
    build();
}

Data_C1S2_Ikkatsu::~Data_C1S2_Ikkatsu() = default;

// Gives null for an index outside 0 to 2; the boxes are floor or type, cost item and summary, in
// that order.
QComboBox* Data_C1S2_Ikkatsu::filter(int index) const { return index >= 0 && index < 3 ? filters_[index] : nullptr; }

// Runs at the start of build, before lines_ exists. The handlers reach the grid through the window
// when they are chosen, so this order works.
void Data_C1S2_Ikkatsu::buildEditMenu(QVBoxLayout* top)
{
    namespace R = mdlActiveAndBuffSheetSpd;
    QMenuBar* menus = nullptr;
    // The menu bar is returned as well, because the view menu with the zoom steps is added to it
    // below.
    editMenu_ = AidEditMenu(this, top, &menus);
    const auto item = [this](const char* name, const QString& text, auto slot) { return AidMenuItem(editMenu_, this, name, text, slot); };
    item("mnu_Select_In", QStringLiteral("ﾏｽﾀ参照(&A)"), [this] { masterReference(); });
    editMenu_->addSeparator();
    item("mnu_Cut", QStringLiteral("切り取り(&T)"), [this] {
        bool rows = false, cells = false;
        // Cutting reports whether whole rows went. The zoom is then applied again, as it is after
        // inserting, deleting or adding rows; a cut of cells leaves the rows as they were.
        R::Spd_Cut(*lines_, rows, cells);
        if (rows)
            reapplyZoom();
    });
    item("mnu_Copy", QStringLiteral("ｺﾋﾟｰ(&C)"), [this] {
        bool rows = false;
        // cellsCopied_ carries over to the paste command what kind of copy was made, so it is a
        // member and not a local.
        R::Spd_Copy(*lines_, rows, cellsCopied_);
    });
    item("mnu_Paste", QStringLiteral("貼り付け(&P)"), [this] {
        bool rows = false;
        R::Spd_Paste(*lines_, rows, cellsCopied_);
    });
    item("mnu_Insert_Spc", QStringLiteral("行挿入（空白）(&H)"), [this] {
        R::Spd_InsRows(model_->lines());
        reapplyZoom();
    });
    item("mnu_Insert_Copy", QStringLiteral("行挿入(ｺﾋﾟｰ)(&I)"), [this] {
        R::Spd_InsPaste(model_->lines());
        reapplyZoom();
    });
    item("mnu_clear", QStringLiteral("ｸﾘｱ(&K)"), [this] { R::Spd_Clear(*lines_); });
    item("mnu_delete", QStringLiteral("行削除(&D)"), [this] {
        // Cancel is the default button, so a stray Enter does not delete the rows.
        if (platform::msgBox(QStringLiteral("削除を行います．よろしいですか？"),
                             platform::mb::OKCancel | platform::mb::Question | platform::mb::DefaultButton2,
                             QStringLiteral("削除確認")) == platform::mb::OK) {
            R::Spd_DelRows(model_->lines());
            reapplyZoom();
        }
    });
    item("mnu_AddRow", QStringLiteral("行追加(&R)"), [this] {
        R::Spd_AddMaxRows(model_->lines(), 20);
        reapplyZoom();
    });
    editMenu_->addSeparator();
    item("mnu_NameIn", QStringLiteral("名称表示(&N)"), [this] { model_->SwitchDisplay(false); });
    item("mnu_CodeIn", QStringLiteral("ｺｰﾄﾞ表示(&Z)"), [this] { model_->SwitchDisplay(true); });
    editMenu_->addSeparator();
    item("mnu_TujouStdColWidth", QStringLiteral("列幅を標準に戻す"), [this] { model_->StandardWidths(); });
    // The zoom, shared with the fittings editor.
    QMenu* view = menus->addMenu(QStringLiteral("表示(&V)"));
    view->setObjectName(QStringLiteral("mnu_View"));
    QMenu* zoom = view->addMenu(QStringLiteral("ズーム"));
    zoom->setObjectName(QStringLiteral("mnu_Zoom"));
    static const char* const captions[] = {"50%", "75%", "100%", "125%", "150%", "175%", "200%"};
    for (int i = 0; i < 7; ++i) {
        // The position in the list is the zoom index used throughout the window: 0 is 50%, 2 is
        // 100%, 6 is 200%. The object name is set afterwards because it carries that index.
        QAction* a = AidMenuItem(zoom, this, "", QString::fromLatin1(captions[i]), [this, i] { mnu_ViewZoom_Click(i); });
        a->setObjectName(QStringLiteral("mnu_ViewZoom_%1").arg(i));
        a->setCheckable(true);
    }
}

// Serves the menu items and the two zoom buttons. When Choose_Zoom declines, nothing is changed,
// zoomIndex_ included.
void Data_C1S2_Ikkatsu::mnu_ViewZoom_Click(int index)
{
    lines_->stopEdit();
    // The old factor is kept because the columns are rescaled from the old rate to the new: a
    // width of 10 at rate 1.0 becomes 15 at 1.5.
    const func::ZoomFactor before = zoom_;
    if (!func::Choose_Zoom(this, index, zoom_))
        return;
    zoomIndex_ = index;
    platform::GridModel& g = model_->lines();
    // The active cell is noted and set again once the zoom has been applied. The test below skips
    // this when no data cell was active.
    const int c = g.activeCol(), r = g.activeRow();
    func::Spd_RescaleColWidths(g, before.rate, zoom_.rate);
    // The model has to know the rate the grid is shown at, since the widths it stores are those at
    // 100 %.
    model_->setWidthsRate(zoom_.rate);
    func::Spd_ApplyZoom(g, zoom_, 1, 0);
    if (c >= 1 && r >= 1)
        g.setActiveCell(c, r);
}

void Data_C1S2_Ikkatsu::reapplyZoom() { func::Spd_ApplyZoom(model_->lines(), zoom_, 1, 0); }

void Data_C1S2_Ikkatsu::build()
{
    auto* top = new QVBoxLayout(this);
    buildEditMenu(top);
    auto* bar = new QHBoxLayout;
    auto* search = new QGroupBox(QStringLiteral("検索"), this);
    auto* searchRow = new QHBoxLayout(search);
    const char* names[] = {"cmbKai", "cmbKamoku", "cmbSyukei"};
    // The same box filters by building type or by floor, depending on the kind the model was made
    // for.
    const QString captions[] = {model_->kind().type ? QStringLiteral("ﾀｲﾌﾟ") : QStringLiteral("階"), QStringLiteral("科目"),
                                QStringLiteral("集計")};
    for (int i = 0; i < 3; ++i) {
        searchRow->addWidget(new QLabel(captions[i], search));
        filters_[i] = new QComboBox(search);
        filters_[i]->setObjectName(QLatin1String(names[i]));
        searchRow->addWidget(filters_[i]);
    }
    auto* find = new QPushButton(QStringLiteral("検索"), search);
    find->setObjectName(QStringLiteral("SSCmd_Search"));
    connect(find, &QPushButton::clicked, this, [this] { SSCmd_Search_Click(); });
    searchRow->addWidget(find);
    bar->addWidget(search);
    bar->addStretch();
    // Adds to the bar in the order of the calls, so moving a call moves its button.
    const auto button = [&](const char* name, const QString& text, auto slot) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        connect(b, &QPushButton::clicked, this, slot);
        bar->addWidget(b);
        return b;
    };
    button("Command2", QStringLiteral("ｶﾞﾗｽ自動"), [this] {
        lines_->stopEdit();
        model_->AutoGlass();
    });
    // Zoom(0) one step larger, Zoom(1) one step smaller.
    for (QPushButton* zoom : {button("Zoom_0", QStringLiteral("＋"), [this] { mnu_ViewZoom_Click(std::min(zoomIndex_ + 1, 6)); }),
                              button("Zoom_1", QStringLiteral("－"), [this] { mnu_ViewZoom_Click(std::max(zoomIndex_ - 1, 0)); })})
        zoom->setMaximumWidth(28);
    // The window just signals the request; a finished drawing is taken in by appendDrawing.
    button("SSCmd_SugataZu", QStringLiteral("姿図"), [this] { emit elevationAsked(); });
    button("SSCmd_Submit", QStringLiteral("登録"), [this] { SSCmd_Submit_Click(); });
    // submitted_ is still false here, so closeEvent asks before entered lines are dropped.
    button("SSCmd_Cancel", QStringLiteral("ｷｬﾝｾﾙ"), [this] { close(); });
    top->addLayout(bar);

    auto* split = new QSplitter(Qt::Horizontal, this);
    auto* left = new QWidget(split);
    auto* leftCol = new QVBoxLayout(left);
    leftCol->setContentsMargins(0, 0, 0, 0);
    auto* ticks = new QHBoxLayout;
    ticks->addWidget(new QLabel(QStringLiteral("追加する建具記号"), left));
    // The init-capture on = on is needed because, before C++20, a lambda cannot capture a
    // structured binding by name.
    for (const auto& [name, text, on] : {std::tuple{"SSCmd_CheckOn", "全選択", true}, std::tuple{"SSCmd_CheckOff", "全解除", false}}) {
        auto* b = new QPushButton(QString::fromUtf8(text), left);
        b->setObjectName(QLatin1String(name));
        connect(b, &QPushButton::clicked, this, [this, on = on] { model_->tickAll(on); });
        ticks->addWidget(b);
    }
    leftCol->addLayout(ticks);
    list_ = new platform::GridView(left);
    list_->setObjectName(QStringLiteral("vaSpd_TIkkatu"));
    platform::GridModel& lg = model_->list();
    list_->setGridModel(&lg);
    // Column c takes entry c - 1, so the captions must keep the order of the column numbers and
    // cover all of them up to L::Count_.
    const char16_t* heads[] = {u"",     u"建具記号", u"形状", u"Ｗ",   u"Ｈ",   u"w(A)",     u"h(B)",   u"内外",  u"個所",
                               u"材料名称", u"規格名称", u"科目", u"集計", u"仕上区分", u"階",     u"キー１", u"キー２"};
    for (int c = 1; c <= L::Count_; ++c)
        lg.setText(c, 0, c == L::Floor && model_->kind().type ? QStringLiteral("ﾀｲﾌﾟ") : QString::fromUtf16(heads[c - 1]));
    lg.setCellType(platform::CellRange::column(L::Tick), platform::CellType::checkBox());
    // Everything from the symbol column on is locked, which leaves the tick column open once the
    // grid is protected. The hidden key columns still hold their text for the code to read.
    lg.setLocked(platform::CellRange::columns(L::Symbol, L::Count_), true);
    lg.setColumnsHidden({L::Shape, L::A, L::B, L::MaterialName, L::SpecName, L::Key1, L::Key2}, true);
    lg.setProtected(true);
    // Only a fitting's tick takes input.
    connect(list_, &platform::GridView::leaveCell, this, [this](int, int, int, int newRow, bool* cancel) {
        if (model_->list().text(L::Key1, newRow).isEmpty())
            *cancel = true;
    });
    leftCol->addWidget(list_, 1);
    split->addWidget(left);

    lines_ = new platform::GridView(split);
    lines_->setObjectName(QStringLiteral("vaSpd_TMawari"));
    platform::GridModel& mg = model_->lines();
    lines_->setGridModel(&mg);
    // These captions are matched to the columns by position too, so a new column needs its entry
    // at the same place here.
    const char16_t* mh[] = {u"分類", u"材料ｺｰﾄﾞ", u"材料名称上", u"材料名称下", u"規格ｺｰﾄﾞ", u"規格名称上", u"規格名称下", u"単位ｺｰﾄﾞ",
                            u"単位", u"科目ｺｰﾄﾞ", u"科目名称", u"集計ｺｰﾄﾞ", u"集計名称", u"細目ｺｰﾄﾞ", u"符号", u"計算式",
                            u"形状", u"係数", u"倍数", u"数量", u"個所", u"合計数量", u"巾・面積", u"高さ(m)", u"ﾒﾓ",
                            u"SEQ", u"枝番"};
    for (int c = 1; c <= M::Count_; ++c)
        mg.setText(c, 0, QString::fromUtf16(mh[c - 1]));
    mg.setCellType(platform::CellRange::column(M::Class), platform::CellType::comboBox(ikTabList(model_->names().bunrui), false));
    mg.setCellType(platform::CellRange::column(M::UnitName), platform::CellType::comboBox(ikTabList(model_->names().tani), false));
    model_->ApplyDisplay();
    connect(lines_, &platform::GridView::keyPress, this, [this](platform::GridKeyEvent* e) {
        platform::GridModel& g = model_->lines();
        const int col = g.activeCol(), row = g.activeRow();
        // Class and unit are chosen from a list, so the model first tries the key as a pick. A key
        // it uses is cleared; others go on to the filter below.
        if ((col == M::Class || col == M::UnitName) && model_->PickByKey(col, row, e->code)) {
            e->code = 0;
            return;
        }
        // A key typed into a cell that is not open starts an edit that
        // replaces the cell's text, so only the open editor's text counts.
        ApplyKeyFilter(*e, Ikkatsu_KeyPress, col, lines_->isEditing() ? lines_->editorText() : QString());
    });
    connect(lines_, &platform::GridView::cellChanged, this, [this](int col, int row) { model_->LinesChange(col, row); });
    // A multiplier cleared by the rule keeps the active cell on it.
    connect(lines_, &platform::GridView::leaveCell, this, [this](int col, int row, int, int, bool* cancel) {
        // LinesLeave returning true means the cell must not be left yet, so the move is cancelled.
        if (model_->LinesLeave(col, row))
            *cancel = true;
    });
    // The input method only for the names and the memo.
    for (int c = 1; c <= M::Count_; ++c)
        lines_->setImeEnabled(c, c == M::MaterialName1 || c == M::MaterialName2 || c == M::SpecName1 || c == M::SpecName2 ||
                                     c == M::ShownFormula);
    // F8 and F9 switch the display from either grid; F1 opens a picker
    // from the surroundings grid only (the fitting list has none).
    for (platform::GridView* v : {list_, lines_})
        connect(v, &platform::GridView::keyDown, this, [this, v](platform::GridKeyEvent* e) {
            if (e->key == Qt::Key_F1 && v == lines_) {
                masterReference();
                e->key = 0;
            } else if (e->key == Qt::Key_F8 || e->key == Qt::Key_F9) {
                // The display switch works on the lines, so their open edit is ended first, even
                // when the key came from the list.
                lines_->stopEdit();
                model_->SwitchDisplay(e->key == Qt::Key_F9);
                e->key = 0;
            }
        });
    // A right click shows the edit menu: the row commands only on whole rows.
    connect(lines_, &platform::GridView::cellRightClicked, this, [this](int, int, const QPoint& at) {
        // The reference command depends on the active column having a picker. Insert, insert-copy
        // and delete need whole rows; the remaining entries are enabled for either kind of
        // selection.
        const bool rows = model_->lines().isWholeRowsSelected();
        for (QAction* a : editMenu_->actions()) {
            const QString n = a->objectName();
            a->setEnabled(n == u"mnu_Select_In" ? clsTateguIkkatsu::PickerKindAt(model_->lines().activeCol()) != 0
                                                : rows || (n != u"mnu_Insert_Spc" && n != u"mnu_Insert_Copy" && n != u"mnu_delete"));
        }
        editMenu_->popup(at);
    });
    split->addWidget(lines_);
    split->setStretchFactor(1, 3);
    top->addWidget(split, 1);
    resize(1000, 600); // 15000 twips wide
}

// Each item shows the filter's text and carries its value as data, which the search passes on.
void Data_C1S2_Ikkatsu::fillFilters()
{
    // All three lists are fetched before a box is cleared, so an error from the model leaves the
    // boxes as they were and reaches Display.
    const std::vector<IkkatsuFilter> lists[] = {model_->floors(), model_->costItems(), model_->summaries()};
    for (int i = 0; i < 3; ++i) {
        filters_[i]->clear();
        for (const IkkatsuFilter& f : lists[i])
            filters_[i]->addItem(f.text, f.value);
        filters_[i]->setCurrentIndex(0);
    }
}

// Loads first and shows last, so that on a failure it returns false without the window having been
// shown.
bool Data_C1S2_Ikkatsu::Display()
{
    try {
        fillFilters();
    } catch (const platform::Error& e) {
        platform::msgBox(e.description(), platform::mb::Critical);
        return false;
    }
    // An unsuccessful load just ends the display here; no message is added at this point.
    if (!model_->Load())
        return false;
    // The stored zoom of the fittings screens; the stored widths are the
    // 100 % ones, shown at the zoom.
    zoomIndex_ = finishlist::ui::storedZoom();
    func::Set_ZoomMenu(this, zoomIndex_);
    func::Set_ZoomRate(zoomIndex_, zoom_);
    // The rescale starts from 1.0, so it relies on the grid still having its 100 % widths. Running
    // it twice without a fresh load would multiply the rate in again.
    func::Spd_RescaleColWidths(model_->lines(), 1.0, zoom_.rate);
    model_->setWidthsRate(zoom_.rate);
    func::Spd_ApplyZoom(model_->lines(), zoom_, 1, 0);
    func::restorePlacement(*this, kPlacement, true);
    show();
    raise();
    return true;
}

// The window borrows the pickers and does not delete them. They may be null, in which case
// masterReference does nothing; otherwise they must outlive the window, as closeEvent still calls
// them.
void Data_C1S2_Ikkatsu::setPickers(pickers::PickerCalls* calls, bool fromMaster)
{
    pickers_ = calls;
    pickFromMaster_ = fromMaster;
}

// Opens the picker that fits the active column. The result is not waited for here; it arrives
// through takePick or takeLinkedPick.
void Data_C1S2_Ikkatsu::masterReference()
{
    platform::GridModel& g = model_->lines();
    // Without an active row the pick is aimed at row 1, so the target is a data row and not the
    // heading.
    const int col = g.activeCol(), row = std::max(g.activeRow(), 1);
    const int kind = clsTateguIkkatsu::PickerKindAt(col);
    if (!pickers_ || kind == 0)
        return;
    lines_->stopEdit();
    // The target is fixed now, because the user may move the cursor before the pick arrives. The
    // kind is recorded as well, so that an answer of another kind can be told apart.
    recorded_ = {QStringLiteral("vaSpd_TMawari"), row, col, kind};
    // Units, kind 10, come from the master whatever setPickers chose, and they need no pick
    // context.
    const bool master = pickFromMaster_ || kind == 10;
    if (kind != 10)
        pickers_->setPickContext(master ? pickers::PickSource::Master : pickers::PickSource::Additions, QString(),
                                 model_->PickerKamoku(row));
    pickers_->setCaller(this);
    pickers_->open(kind, master ? pickers::kOpenMaster : pickers::kOpenAdditions);
}

void Data_C1S2_Ikkatsu::takePick(const pickers::Pick& pick)
{
    // A unit pick is kind 0; a name pick carries its table's open kind.
    const int kind = pick.pickKind == 0 ? 10 : pick.pickKind;
    if (recorded_.isSet() && kind == recorded_.index)
        model_->TakePicked(kind, recorded_.row, pick.code, pick.name);
}

void Data_C1S2_Ikkatsu::takeLinkedPick(const pickers::LinkedPick& pick)
{
    // Of the two linked kinds the one that was asked for is taken: with 9 recorded, a pick that is
    // no specification counts as 8 and is ignored.
    const int kind = pick.specification ? 9 : 8;
    if (recorded_.isSet() && kind == recorded_.index)
        model_->TakePicked(kind, recorded_.row, pick.code, pick.name);
}

// Adds the lines of a drawing to the grid. The question comes up when lines exist already; an
// empty grid is filled without asking, and refusing leaves the lines unchanged.
void Data_C1S2_Ikkatsu::appendDrawing(const Sugatazu& drawing)
{
    lines_->stopEdit();
    platform::GridModel& g = model_->lines();
    if (g.lastDataRow() > 0 &&
        platform::msgBox(QStringLiteral("建具廻りは選択中の建具廻りの最終行に追加されます。"),
                         platform::mb::OKCancel | platform::mb::Question | platform::mb::DefaultButton2,
                         QStringLiteral("確認")) != platform::mb::OK)
        return;
    drawing.AppendTo(g);
}

void Data_C1S2_Ikkatsu::SSCmd_Search_Click()
{
    // The data values are passed, not the shown texts, in the order in which fillFilters filled
    // the boxes.
    model_->Load(filters_[0]->currentData().toString(), filters_[1]->currentData().toString(),
                 filters_[2]->currentData().toString());
}

void Data_C1S2_Ikkatsu::SSCmd_Submit_Click()
{
    // Both grids may hold an open edit, and without ending it the last tick or entry might not
    // reach the model.
    list_->stopEdit();
    lines_->stopEdit();
    // When the model does not submit, the window stays open with its entries and submitted_ stays
    // false.
    if (!model_->Submit())
        return;
    // Must be set before close(), because closeEvent runs inside that call and would otherwise ask
    // about lines already registered.
    submitted_ = true;
    close();
}

void Data_C1S2_Ikkatsu::closeEvent(QCloseEvent* e)
{
    lines_->stopEdit();
    if (!submitted_) {
        bool any = false;
        // The search stops at the first line that could be written. With no data rows the loop
        // does not run, so an untouched window closes without a question.
        for (int r = 1, last = model_->lines().lastDataRow(); r <= last && !any; ++r) {
            bool cont = false;
            any = model_->CanWriteTMawari(r, cont);
        }
        if (any && platform::msgBox(QStringLiteral("建具廻に入力が存在します。終了してよろしいですか？"),
                                    platform::mb::OKCancel | platform::mb::Question | platform::mb::DefaultButton2,
                                    QStringLiteral("確認")) != platform::mb::OK) {
            e->ignore();
            return;
        }
    }
    // Reached after submitting and after cancelling, so widths and window position are kept in
    // both cases. A refused close returns above and saves neither.
    model_->SaveWidths();
    func::savePlacement(*this, kPlacement, true);
    if (pickers_)
        pickers_->setCallingScreen(nullptr, nullptr);
    // Tells the owner whether the lines were registered; a close without submitting reports false.
    emit closed(submitted_);
    e->accept();
}

} // namespace fittings::aids::ui
