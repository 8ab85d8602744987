/*
 * Runs the window in which the door and window symbols of one cost item and summary code are typed
 * into a grid. Choosing a code in either box first checks and saves the rows shown, then loads
 * those of the new code into the model's grid. Edits to a shape or dimension rebuild the formula
 * of their row and mark the model as modified, and that mark decides whether a save is needed.
 * Closing and moving on to the floor quantities pass through the same check, and closeEvent then
 * emits one of two signals so that the opener knows how the window was left.
 */
#include "fittings/aids/ui/data_c1s2_symbol_joinery.h"

#include "fittings/editor/area_formulas.h"
#include "common/grid_helpers.h"
#include "common/zoom.h"
#include "fittings/aids/ui/aid_menu.h"
#include "fittings/aids/ui/code_boxes.h"
#include "fittings/aids/ui/key_filter.h"
#include "fittings/ui/tategu_pictures.h"
#include "platform/error.h"
#include "platform/grid/gridtypes.h"
#include "platform/messages.h"
#include "platform/ui/gridview.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace fittings::aids::ui {

namespace SJ = SymbolCol;

namespace {

// The code of a box item or a typed text: the part before the three blanks.
QString sjBoxCode(const QComboBox* box)
{
    // The shown text is looked up, not the current index, because typing into an editable box need
    // not move the index. A text that matches no item is cut at the three blanks, so "12   abc"
    // gives "12".
    const int i = box->findText(box->currentText());
    if (i >= 0 && !box->itemData(i).toString().isEmpty())
        return box->itemData(i).toString();
    return box->currentText().section(QStringLiteral("   "), 0, 0).trimmed();
}

// The key under which this grid's column widths are stored and loaded again.
const QString kSjWidths = QStringLiteral("建具記号入力表示幅");

// The standard widths of columns 3 to 9 (the two hidden ones keep theirs).
constexpr double kSjStandard[] = {0, 0, 0, 9, 3.5, 7.5, 7.5, 9.5, 9.5, 7.25};

// The shape of a row's picture: its shape cell's number 1 to 13, else 0.
int sjShapeOf(const platform::GridModel& g, int row)
{
    bool ok = false;
    const int s = g.text(SymbolCol::Shape, row).trimmed().toInt(&ok);
    // A blank cell, the single blank written by picture button 0, and any text that is no number
    // fail the conversion and give 0, as do 0 and 14.
    return ok && s >= 1 && s <= 13 ? s : 0;
}

} // namespace

// The model is made in the initializer list because build() hands its grid to the view. The
// caption is set last, since the quantity button exists only after build().
Data_C1S2_SymbolJoinery::Data_C1S2_SymbolJoinery(platform::db::Connection& project, const store::Kind& kind,
                                                 store::CodeNames names, codec::CostItemDefaults defaults,
                                                 bool threeDecimals, bool allowX, const QString& quantityCaption,
                                                 QWidget* parent)
    : QWidget(parent, Qt::Window),
      model_(std::make_unique<SymbolJoinery>(project, kind, std::move(defaults), threeDecimals, allowX)),
      names_(std::move(names))
{
    setObjectName(QStringLiteral("Data_C1S2_SymbolJoinery"));
    setWindowTitle(QStringLiteral("建具記号入力画面"));
    build();
    quantity_->setText(quantityCaption);
}

Data_C1S2_SymbolJoinery::~Data_C1S2_SymbolJoinery() = default;

void Data_C1S2_SymbolJoinery::build()
{
    auto* top = new QVBoxLayout(this);
    buildEditMenu(top);

    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("科目"), this));
    kamoku_ = new QComboBox(this);
    kamoku_->setObjectName(QStringLiteral("KamokuCombo"));
    kamoku_->setEditable(true);
    bar->addWidget(kamoku_, 1);
    bar->addWidget(new QLabel(QStringLiteral("集計"), this));
    syukei_ = new QComboBox(this);
    syukei_->setObjectName(QStringLiteral("SyukeiCombo"));
    syukei_->setEditable(true);
    bar->addWidget(syukei_, 1);
    // A code typed into a box is taken when the box is left as when an item
    // is chosen: the rows shown and saved are always those of the code shown.
    for (QComboBox* b : {kamoku_, syukei_})
        b->setInsertPolicy(QComboBox::NoInsert);
    // activated comes only from a choice by the user, so putting a box back from code does not
    // start another load. Where editingFinished follows a choice already taken, the handler finds
    // the code equal to the model's and returns.
    connect(kamoku_, &QComboBox::activated, this, [this] { chooseCostItem(); });
    connect(syukei_, &QComboBox::activated, this, [this] { chooseSummary(); });
    connect(kamoku_->lineEdit(), &QLineEdit::editingFinished, this, [this] { chooseCostItem(); });
    connect(syukei_->lineEdit(), &QLineEdit::editingFinished, this, [this] { chooseSummary(); });
    top->addLayout(bar);

    grid_ = new platform::GridView(this);
    grid_->setObjectName(QStringLiteral("fpSpread1_SymbolJoinery"));
    platform::GridModel& g = model_->grid();
    grid_->setGridModel(&g);
    const char16_t* heads[] = {u"集約キー", u"計算式", u"建具記号", u"形状", u"Ｗ", u"Ｈ", u"w(A)", u"h(B)", u"巾木欠除"};
    // Row 0 holds the headings. Columns count from 1 and the array from 0, hence c - 1.
    for (int c = 1; c <= SJ::Count_; ++c)
        g.setText(c, 0, QString::fromUtf16(heads[c - 1]));
    // The empty first entry lets a shape be taken back to blank from the list; the entries are
    // joined by tabs.
    QStringList shapes{QString()};
    for (int s = 1; s <= 13; ++s)
        shapes << QString::number(s);
    g.setCellType(platform::CellRange::column(SJ::Symbol), platform::CellType::edit(8));
    g.setCellType(platform::CellRange::column(SJ::Shape), platform::CellType::comboBox(shapes.join(u'\t'), true, 2));
    for (int c = SJ::W; c <= SJ::B; ++c)
        g.setCellType(platform::CellRange::column(c), platform::CellType::edit(6));
    g.setCellType(platform::CellRange::column(SJ::Skirting), platform::CellType::comboBox(QStringLiteral("\t1"), true, 1));
    // The key and formula columns stay in the model, where SetRowKeisanSiki keeps the formula up
    // to date, but are not shown to the user.
    g.setColumnsHidden({SJ::GroupKey, SJ::Formula}, true);
    grid_->setImeEnabled(-1, false);
    grid_->setKeyFilter(SJ::Symbol, [this](int code) {
        // Control codes such as Backspace pass unfiltered.
        if (code < 32)
            return 0;
        // Half-width katakana arrive as their code-page codes.
        return editor::SymbolKey(code, model_->allowX());
    });
    const auto digits = [](const QString& allowed) {
        // A filter answers 0 for a key it lets through and 1 for one it refuses.
        return [allowed](int code) { return code < 32 || allowed.contains(QChar(code)) ? 0 : 1; };
    };
    for (int c = SJ::Shape; c <= SJ::B; ++c)
        grid_->setKeyFilter(c, digits(QStringLiteral("0123456789")));
    grid_->setKeyFilter(SJ::Skirting, digits(QStringLiteral("01")));
    connect(grid_, &platform::GridView::cellChanged, this, [this](int col, int row) {
        // Only the columns from shape to h(B) start a new formula here; a change to the symbol or
        // the skirting column just sets the modified mark.
        if (col >= SJ::Shape && col <= SJ::B)
            model_->SetRowKeisanSiki(row);
        if (col == SJ::Shape)
            showShape(row);
        model_->setModified(true);
    });
    // A pasted or cleared block: the formulas of its rows follow their cells.
    connect(grid_, &platform::GridView::cellsChanged, this, [this](const platform::CellRange& b) {
        const int last = model_->grid().maxRows();
        // A block of whole columns takes in every row; any other is clipped to the grid, so rows 0
        // to 3 become 1 to 3 and the heading row is left out.
        for (int r = b.allRows() ? 1 : std::max(1, b.row1); r <= (b.allRows() ? last : std::min(b.row2, last)); ++r)
            model_->SetRowKeisanSiki(r);
        model_->setModified(true);
    });
    // Ctrl+C copies; Ctrl+V pastes but into the shape column; the cursor
    // keys stay inside the symbol's columns.
    connect(grid_, &platform::GridView::keyDown, this, [this](platform::GridKeyEvent* e) {
        // Ctrl together with Alt is not taken as a copy or paste key.
        const bool ctrl = (e->modifiers & Qt::ControlModifier) && !(e->modifiers & Qt::AltModifier);
        if (ctrl && (e->key == Qt::Key_V || e->key == Qt::Key_C)) {
            if (e->key == Qt::Key_C)
                copy();
            else if (model_->grid().activeCol() != SJ::Shape)
                paste();
            // The key is zeroed for V in the shape column too, so the refused paste is marked as
            // dealt with like the others.
            e->key = 0;
            return;
        }
        Spd_KeyDownRange(*e, *grid_, SJ::Symbol, SJ::Skirting, 1, model_->grid().maxRows());
    });
    // The picture is refreshed on release, when the cursor has already moved to its new row.
    connect(grid_, &platform::GridView::keyUp, this, [this](platform::GridKeyEvent*) { showShape(model_->grid().activeRow()); });
    // A click counts as an edit (the save then runs its checks at closing).
    connect(grid_, &platform::GridView::cellClicked, this, [this](int, int row) {
        model_->setModified(true);
        showShape(row);
        enableEditItems();
    });
    connect(grid_, &platform::GridView::cellRightClicked, this, [this](int, int, const QPoint& at) {
        enableEditItems();
        editMenu_->popup(at);
    });
    auto* middle = new QHBoxLayout;
    middle->addWidget(grid_, 1);
    auto* side = new QVBoxLayout;
    auto* patterns = new QGroupBox(QStringLiteral("建具形状パターン"), this);
    auto* patternGrid = new QGridLayout(patterns);
    for (int i = 0; i <= 13; ++i) {
        QPushButton* b = fittings::ui::PictureButton(patterns, QStringLiteral("SSCmd_Tkeijou_pic"), fittings::ui::Picture::Shape,
                                                     i, 30, QString::number(i));
        connect(b, &QPushButton::clicked, this, [this, i] { SSCmd_Tkeijou_pic_Click(i); });
        // Two buttons a row: shape 5 lands in row 2, column 1.
        patternGrid->addWidget(b, i / 2, i % 2);
    }
    side->addWidget(patterns);
    auto* shapeFrame = new QGroupBox(QStringLiteral("建具形状"), this);
    auto* shapeLayout = new QVBoxLayout(shapeFrame);
    picture_ = new QLabel(shapeFrame);
    picture_->setObjectName(QStringLiteral("SSPnl_Tkeijou_pic"));
    picture_->setFixedSize(124, 124);
    shapeLayout->addWidget(picture_);
    side->addWidget(shapeFrame);
    side->addStretch();
    middle->addLayout(side);
    top->addLayout(middle, 1);

    auto* buttons = new QHBoxLayout;
    quantity_ = new QPushButton(this);
    quantity_->setObjectName(QStringLiteral("SSCmd_FloorAnotherQuantity_Go"));
    connect(quantity_, &QPushButton::clicked, this, [this] { SSCmd_FloorAnotherQuantity_Go_Click(); });
    buttons->addWidget(quantity_);
    buttons->addStretch();
    auto* cancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    cancel->setObjectName(QStringLiteral("SSCmd_SymbolJoinery_Cancel"));
    connect(cancel, &QPushButton::clicked, this, [this] { SSCmd_SymbolJoinery_Cancel_Click(); });
    buttons->addWidget(cancel);
    auto* close = new QPushButton(QStringLiteral("閉じる"), this);
    close->setObjectName(QStringLiteral("SSCmd_SymbolJoinery_Close"));
    connect(close, &QPushButton::clicked, this, [this] { SSCmd_SymbolJoinery_Close_Click(); });
    buttons->addWidget(close);
    top->addLayout(buttons);
    resize(722, 667); // 10,830 × 10,000 twips
    move(0, 0);
    showShape(1);
}

// The object names given here are what enableEditItems looks for, so a renamed item must be
// renamed there too.
void Data_C1S2_SymbolJoinery::buildEditMenu(QVBoxLayout* top)
{
    editMenu_ = AidEditMenu(this, top);
    const auto item = [this](const char* name, const QString& text, auto slot) { AidMenuItem(editMenu_, this, name, text, slot); };
    item("mnu_Copy", QStringLiteral("ｺﾋﾟｰ(&C)"), [this] { copy(); });
    item("mnu_Paste", QStringLiteral("貼り付け(&P)"), [this] { paste(); });
    item("mnu_Insert_Spc", QStringLiteral("行挿入（空白）(&H)"), [this] {
        // An open cell edit is ended before the rows shift under it.
        grid_->stopEdit();
        mdlActiveAndBuffSheetSpd::Spd_InsRows(model_->grid());
    });
    item("mnu_clear", QStringLiteral("ｸﾘｱ(&K)"), [this] { clearSelection(); });
    item("mnu_delete", QStringLiteral("行削除(&D)"), [this] { deleteSelectedRows(); });
    item("mnu_AddRow", QStringLiteral("行追加"), [this] {
        grid_->stopEdit();
        model_->grid().setMaxRows(model_->grid().maxRows() + 50);
    });
    editMenu_->addSeparator();
    item("mnu_StdColWidth", QStringLiteral("列幅を標準に戻す(&U)"), [this] {
        // The first call sets the standard widths and stores them; the second reads the stored
        // ones back.
        applyWidths(true);
        applyWidths(false);
    });
}

// Copy and paste while cells are selected, the row commands on whole rows.
void Data_C1S2_SymbolJoinery::enableEditItems()
{
    const bool rows = model_->grid().isWholeRowsSelected();
    // Items not named here, such as clear and add rows, keep their state; the separator has no
    // name and matches neither test.
    for (QAction* a : editMenu_->actions()) {
        const QString n = a->objectName();
        if (n == u"mnu_Copy" || n == u"mnu_Paste")
            a->setEnabled(!rows);
        else if (n == u"mnu_Insert_Spc" || n == u"mnu_delete")
            a->setEnabled(rows);
    }
}

void Data_C1S2_SymbolJoinery::copy()
{
    grid_->stopEdit();
    // Ctrl+C comes here without passing the menu, so whole rows are refused here as well as by the
    // disabled item.
    if (!model_->grid().isWholeRowsSelected())
        grid_->copyBlock();
}

void Data_C1S2_SymbolJoinery::paste()
{
    grid_->stopEdit();
    if (model_->grid().isWholeRowsSelected())
        return;
    grid_->pasteBlock(); // the pasted rows' formulas follow (cellsChanged)
    model_->setModified(true);
}

// Whole rows are narrowed to the symbol to skirting columns, which leaves the hidden key and
// formula untouched by the clearing itself. A selection whose first row or column is below 1 falls
// back to the active cell. The formulas are then rebuilt for the rows cleared, clipped to the
// grid.
void Data_C1S2_SymbolJoinery::clearSelection()
{
    grid_->stopEdit();
    platform::GridModel& g = model_->grid();
    platform::CellRange s = g.selection();
    if (g.isWholeRowsSelected())
        s = platform::CellRange{SJ::Symbol, s.row1, SJ::Skirting, s.row2};
    else if (s.row1 < 1 || s.col1 < 1)
        s = platform::CellRange{g.activeCol(), g.activeRow(), g.activeCol(), g.activeRow()};
    g.clearBlock(s);
    for (int r = std::max(1, s.row1); r <= std::min(s.row2, g.maxRows()); ++r)
        model_->SetRowKeisanSiki(r);
    model_->setModified(true);
}

void Data_C1S2_SymbolJoinery::showShape(int row)
{
    // Callers pass the row of the click or the cursor, which may be the heading row 0; the picture
    // then stays as it is.
    if (row < 1 || row > model_->grid().maxRows())
        return;
    bool ok = false;
    const int typed = model_->grid().text(SJ::Shape, row).trimmed().toInt(&ok);
    if (ok && typed > 13)
        return; // a number above 13 leaves the picture
    shownShape_ = sjShapeOf(model_->grid(), row);
    picture_->setPixmap(fittings::ui::PictureIcon(fittings::ui::Picture::Shape, shownShape_, 120).pixmap(120, 120));
}

void Data_C1S2_SymbolJoinery::SSCmd_Tkeijou_pic_Click(int shape)
{
    grid_->stopEdit();
    platform::GridModel& g = model_->grid();
    const int row = std::max(1, g.activeRow());
    // Button 0 writes one blank, which sjShapeOf reads as no shape. With no active row the shape
    // goes to row 1.
    g.setText(SJ::Shape, row, shape == 0 ? QStringLiteral(" ") : QString::number(shape));
    model_->SetRowKeisanSiki(row);
    model_->setModified(true);
    shownShape_ = shape;
    picture_->setPixmap(fittings::ui::PictureIcon(fittings::ui::Picture::Shape, shape, 120).pixmap(120, 120));
}

// Stored widths are used only when every column from 1 to the last has a number. One missing or
// unreadable entry, also from a list that is too short, gives all the visible columns their
// standard width, which is then stored. The hidden columns are checked but not set.
void Data_C1S2_SymbolJoinery::applyWidths(bool standard)
{
    platform::GridModel& g = model_->grid();
    QStringList widths;
    func::Load_SpdColWidth(g, kSjWidths, widths);
    bool stored = !standard;
    for (int c = 1; c <= SJ::Count_ && stored; ++c) {
        bool ok = false;
        widths.value(c).toDouble(&ok);
        stored = ok;
    }
    for (int c = SJ::Symbol; c <= SJ::Count_; ++c)
        g.setColWidth(c, stored ? widths.value(c).toDouble() : kSjStandard[c]);
    if (!stored)
        func::Save_SpdColWidth(g, kSjWidths);
}

bool Data_C1S2_SymbolJoinery::Display()
{
    try {
        // The order matters: the summaries are filled from the code now shown in the cost item
        // box, and the rows are loaded for that code with the two-blank summary. On an error the
        // window is not shown.
        Fill_KamokuCombo(kamoku_, model_->summaryDestinations(), names_);
        fillSummaries();
        model_->LoadData(sjBoxCode(kamoku_), QStringLiteral("  "));
    } catch (const platform::Error& e) {
        platform::msgBox(e.description(), platform::mb::Critical);
        return false;
    }
    applyWidths(false);
    showShape(1);
    show();
    raise();
    return true;
}

void Data_C1S2_SymbolJoinery::fillSummaries()
{
    Fill_SyukeiCombo(syukei_, sjBoxCode(kamoku_), names_);
}

void Data_C1S2_SymbolJoinery::chooseCostItem()
{
    // The code is compared with the one the model has loaded, so leaving the box unchanged neither
    // saves nor reloads.
    const QString code = sjBoxCode(kamoku_);
    if (code == model_->costItem())
        return;
    // The save comes before the load, while the model still holds the old cost item; the rows are
    // thus written under the code they were typed for.
    if (!CheckAndSave(0)) {
        // After a refusal the box goes back to the model's code. If no item has that code, the
        // index becomes -1 and the bare code is shown as text, so box and rows still agree.
        const int i = kamoku_->findData(model_->costItem());
        kamoku_->setCurrentIndex(i);
        if (i < 0)
            kamoku_->setEditText(model_->costItem());
        return;
    }
    fillSummaries();
    try {
        model_->LoadData(code, QStringLiteral("  "));
    } catch (const platform::Error&) {
    }
}

void Data_C1S2_SymbolJoinery::chooseSummary()
{
    const QString code = sjBoxCode(syukei_);
    if (code == model_->summary())
        return;
    if (!CheckAndSave(0)) {
        // A summary code without an item falls back to the first entry.
        syukei_->setCurrentIndex(std::max(0, syukei_->findData(model_->summary())));
        return;
    }
    try {
        model_->LoadData(model_->costItem(), code);
    } catch (const platform::Error&) {
    }
}

// True means the caller may go on: nothing was modified, or the rows were checked and saved. The
// variant picks the wording of the duplicate question: 0 for a change of code, 1 for the move to
// the floor quantities, 2 for closing.
bool Data_C1S2_SymbolJoinery::CheckAndSave(int variant)
{
    grid_->stopEdit();
    if (!model_->modified())
        return true;
    SymbolCheck c;
    try {
        c = model_->CheckData();
    } catch (const platform::Error& e) {
        platform::msgBox(e.description(), platform::mb::Critical);
        return false;
    }
    // Code 3, duplicate symbols, is the one finding the user may override, with No as the default
    // answer. Any other code but 0 shows its message and stops the caller.
    if (c.code == 3) {
        static const char16_t* questions[] = {u"建具記号が重複しています。保存してもよろしいですか？",
                                              u"建具記号が重複しています。階別数量入力へ移動してよろしいですか？",
                                              u"建具記号が重複しています。保存して終了してもよろしいですか？"};
        if (platform::msgBox(QString::fromUtf16(questions[variant]),
                             platform::mb::YesNo | platform::mb::Question | platform::mb::DefaultButton2,
                             QStringLiteral("重複確認")) != platform::mb::Yes)
            return false;
    } else if (c.code != 0) {
        platform::msgBox(c.message, platform::mb::Exclamation);
        return false;
    }
    // A save that failed has named its step; the window stays with its edits.
    return model_->SaveData();
}

void Data_C1S2_SymbolJoinery::SSCmd_SymbolJoinery_Close_Click()
{
    // Yes only asks the window to close; the save itself happens in closeEvent, which can still
    // keep the window open.
    if (platform::msgBox(QStringLiteral("データを保存して終了しますか？"),
                         platform::mb::YesNo | platform::mb::Question | platform::mb::DefaultButton2,
                         QStringLiteral("確認")) == platform::mb::Yes)
        close();
}

void Data_C1S2_SymbolJoinery::SSCmd_SymbolJoinery_Cancel_Click()
{
    // With the mark cleared, the check in closeEvent returns at once and nothing is saved. Rows
    // already saved by an earlier change of code stay saved.
    model_->setModified(false);
    close();
}

void Data_C1S2_SymbolJoinery::deleteSelectedRows()
{
    const platform::CellRange s = model_->grid().selection();
    int first = model_->grid().activeRow(), last = first;
    // A block gives its own rows, for example 4 to 6. Without one, or with whole columns selected,
    // only the active row is deleted.
    if (!s.allRows() && s.row1 > 0) {
        first = s.row1;
        last = s.row2;
    }
    // Both questions need a Yes; the second warns that the surroundings data go as well.
    for (const char16_t* q : {u"削除を行います。よろしいですか？", u"建具廻りデータも削除されますがよろしいですか？"})
        if (platform::msgBox(QString::fromUtf16(q), platform::mb::YesNo | platform::mb::Question | platform::mb::DefaultButton2,
                             QStringLiteral("削除確認")) != platform::mb::Yes)
            return;
    model_->deleteRows(first, last);
}

void Data_C1S2_SymbolJoinery::SSCmd_FloorAnotherQuantity_Go_Click()
{
    // A reason for refusal, when set, is shown before anything is checked or saved.
    if (!refusal_.isEmpty()) {
        platform::msgBox(refusal_, platform::mb::Exclamation);
        return;
    }
    if (!CheckAndSave(1))
        return;
    func::Save_SpdColWidth(model_->grid(), kSjWidths);
    // Tells closeEvent that the check, the save and the storing of the widths are done, so the
    // user is not asked about duplicates twice.
    handingOver_ = true;
    close();
}

void Data_C1S2_SymbolJoinery::closeEvent(QCloseEvent* e)
{
    if (handingOver_) {
        e->accept();
        emit handedOver(model_->written());
        return;
    }
    if (!CheckAndSave(2)) {
        // Ignoring the event keeps the window open with its edits when the check or the save
        // fails.
        e->ignore();
        return;
    }
    func::Save_SpdColWidth(model_->grid(), kSjWidths);
    e->accept();
    // written() is passed on with either signal, so it also reaches the opener after a cancel.
    emit closed(model_->written());
}

} // namespace fittings::aids::ui
