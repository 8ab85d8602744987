/*
 * Edits the specification lines of one fitting in a separate window and hands the first line back
 * to the editor's list row. The opener builds the window and Display() reads the lines, disables
 * the editor and points the name pickers here. Typed text and picks both end up in `lines_`, whose
 * grid the view shows directly. 登録 saves before it closes and ｷｬﾝｾﾙ sets `cancelled_` before it
 * closes, because closeEvent() reads that flag to decide on the write-back before it enables the
 * editor again.
 */
#include "fittings/aids/ui/data_c1s2_standards_lines.h"

#include "fittings/store/edit_grids.h"
#include "platform/grid/gridtypes.h"
#include "platform/messages.h"
#include "platform/ui/gridview.h"

#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace fittings::aids::ui {

namespace st = fittings::store;
using Col = StandardsMultipleLines::Col;

Data_C1S2_StandardsMultipleLines::Data_C1S2_StandardsMultipleLines(fittings::ui::Data_C1S2_Main& editor, int row)
    : QWidget(editor.window(), Qt::Window), editor_(&editor), row_(row),
      lines_(editor.editor().project(), editor.editor().kind())
{
    setObjectName(QStringLiteral("Data_C1S2_StandardsMultipleLines"));
    setWindowTitle(QStringLiteral("規格複数行入力画面"));
    // The window frees itself after an accepted close, so nobody keeps an owning pointer. Qt
    // defers that deletion to the event loop, which lets CloseCmd_Click() still use its members
    // after close().
    setAttribute(Qt::WA_DeleteOnClose);
    const platform::GridModel& list = *editor.editor().grids().list;
    // Must run before build(), which reads the symbol and size labels from `lines_` once and does
    // not refresh them later.
    lines_.setFitting(list.text(st::ListCol::Symbol, row), list.text(st::ListCol::W, row), list.text(st::ListCol::H, row),
                      list.text(st::ListCol::Key1, row));
    build();
}

Data_C1S2_StandardsMultipleLines::~Data_C1S2_StandardsMultipleLines() = default;

void Data_C1S2_StandardsMultipleLines::build()
{
    auto* top = new QVBoxLayout(this);
    auto* menus = new QMenuBar(this);
    editMenu_ = menus->addMenu(QStringLiteral("編集"));
    editMenu_->setObjectName(QStringLiteral("menu_Edit"));
    const auto item = [this](const char* name, const QString& text, auto slot) {
        editMenu_->addAction(text, this, slot)->setObjectName(QLatin1String(name));
    };
    item("menu_Cut", QStringLiteral("切り取り"), [this] {
        // With a cell editor open the command works on the text inside it, otherwise on the
        // selected block; copy and paste choose the same way.
        grid_->isEditing() ? grid_->editorCut() : grid_->cutBlock();
        lines_.setTyped(true);
    });
    item("menu_Copy", QStringLiteral("コピー"), [this] { grid_->isEditing() ? grid_->editorCopy() : grid_->copyBlock(); });
    item("menu_Paste", QStringLiteral("貼り付け"), [this] { grid_->isEditing() ? grid_->editorPaste() : grid_->pasteBlock(); });
    top->setMenuBar(menus);

    // SSPanel1: the fitting, in the colour of its take-off.
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("SSPanel1"));
    // Without the automatic fill the palette colour set below would not be painted behind the
    // labels.
    panel->setAutoFillBackground(true);
    QPalette pal = panel->palette();
    pal.setColor(QPalette::Window, lines_.kind().type ? QColor(192, 192, 255) : QColor(255, 192, 192));
    panel->setPalette(pal);
    auto* labels = new QHBoxLayout(panel);
    symbol_ = new QLabel(lines_.symbolLabel(), panel);
    symbol_->setObjectName(QStringLiteral("Lbl_tategukigo"));
    size_ = new QLabel(lines_.sizeLabel(), panel);
    size_->setObjectName(QStringLiteral("Lbl_WH"));
    labels->addWidget(symbol_);
    labels->addWidget(size_);
    labels->addStretch();
    top->addWidget(panel);

    grid_ = new platform::GridView(this);
    grid_->setObjectName(QStringLiteral("spdStandardsMultipleLines"));
    platform::GridModel& g = lines_.grid();
    grid_->setGridModel(&g);
    g.setText(Col::First, 0, QStringLiteral("規格名称上"));
    g.setText(Col::Second, 0, QStringLiteral("規格名称下"));
    g.setCellType(platform::CellRange::columns(Col::First, Col::Second), platform::CellType::edit(0));
    g.setColWidth(Col::First, 24);
    g.setColWidth(Col::Second, 24);
    g.setColHidden(Col::Code, true);
    grid_->setImeEnabled(-1, true);
    top->addWidget(grid_, 1);
    connect(grid_, &platform::GridView::keyPress, this, [this](platform::GridKeyEvent*) { lines_.setTyped(true); });
    connect(grid_, &platform::GridView::keyDown, this, [this](platform::GridKeyEvent* e) {
        if (e->key == Qt::Key_F1) {
            openSpecPicker();
            e->key = 0;
        } else if (e->key == Qt::Key_Return || e->key == Qt::Key_Enter) {
            // The edit ends first, so that the split works on the cell's stored text and not on
            // one still open in the editor.
            grid_->stopEdit();
            const platform::GridModel& m = lines_.grid();
            lines_.splitCell(m.activeCol(), m.activeRow());
        }
    });
    // Leaving a cell by mouse or arrow key splits it as Enter does; the column and row passed are
    // those of the cell being left.
    connect(grid_, &platform::GridView::leaveCell, this, [this](int col, int row, int, int, bool*) { lines_.splitCell(col, row); });
    connect(grid_, &platform::GridView::cellRightClicked, this, [this](int, int, const QPoint& at) { editMenu_->popup(at); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* save = new QPushButton(QStringLiteral("登録"), this);
    save->setObjectName(QStringLiteral("CloseCmd"));
    connect(save, &QPushButton::clicked, this, [this] { CloseCmd_Click(); });
    auto* cancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    cancel->setObjectName(QStringLiteral("CancelCmd"));
    connect(cancel, &QPushButton::clicked, this, [this] { CancelCmd_Click(); });
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    top->addLayout(buttons);
    resize(560, 640);
}

bool Data_C1S2_StandardsMultipleLines::Display()
{
    // Read before anything else is touched: on failure the editor stays enabled and the pickers
    // keep their caller.
    if (!lines_.LoadKikakuLines())
        return false;
    if (editor_) {
        // This window is a top-level one, so disabling the editor does not disable it too.
        editor_->setEnabled(false);
        if (pickers::PickerCalls* p = editor_->pickerCalls())
            p->setCallingScreen(this, this);
    }
    show();
    raise();
    return true;
}

void Data_C1S2_StandardsMultipleLines::openSpecPicker()
{
    // `editor_` is a guarded pointer that turns null when the editor is destroyed, hence the test
    // before each use.
    if (!editor_ || !editor_->pickerCalls())
        return;
    pickers::PickerCalls* p = editor_->pickerCalls();
    p->setCallingScreen(this, this);
    p->open(9, pickers::kOpenMaster);
}

void Data_C1S2_StandardsMultipleLines::takePick(const pickers::Pick& pick)
{
    // Kind 9 is the one openSpecPicker() asks for; a pick of another kind is dropped.
    if (pick.pickKind == 9)
        lines_.set_KikakuName(pick.name, pick.code);
}

void Data_C1S2_StandardsMultipleLines::takeLinkedPick(const pickers::LinkedPick& pick)
{
    if (pick.specification)
        lines_.set_KikakuName(pick.name, pick.code);
}

void Data_C1S2_StandardsMultipleLines::CloseCmd_Click()
{
    grid_->stopEdit();
    if (!lines_.Save())
        return; // the window stays with the lines typed
    close();
    if (editor_)
        editor_->markChanged();
}

void Data_C1S2_StandardsMultipleLines::CancelCmd_Click()
{
    grid_->stopEdit();
    // The question comes only after typing, and its default button is No, so a stray Enter keeps
    // the window open.
    if (lines_.typed() &&
        platform::msgBox(QStringLiteral("データが変更されています。保存せずに終了してもよろしいですか？"),
                         platform::mb::YesNo | platform::mb::Exclamation | platform::mb::DefaultButton2,
                         QStringLiteral("確認")) != platform::mb::Yes)
        return;
    cancelled_ = true;
    close();
}

void Data_C1S2_StandardsMultipleLines::closeEvent(QCloseEvent* e)
{
    grid_->stopEdit();
    if (editor_) {
        if (!cancelled_) {
            // The list shows line 1 as the window holds it.
            platform::GridModel& list = *editor_->editor().grids().list;
            const auto [first, second] = lines_.firstLine();
            list.setText(st::ListCol::SpecName1, row_, first);
            list.setText(st::ListCol::SpecName2, row_, second);
        }
        editor_->setEnabled(true);
        // Later picks must go to the editor again and not to this window, which is about to be
        // deleted.
        if (pickers::PickerCalls* p = editor_->pickerCalls())
            p->setCaller(editor_.data());
        editor_->refresh();
    }
    e->accept();
}

void SpecLinesOpener::open(fittings::ui::Data_C1S2_Main& editor, int row)
{
    // After a successful Display() the window owns itself. After a failed one it was never shown
    // or closed, so it is deleted here and closeEvent() does not run.
    auto* w = new Data_C1S2_StandardsMultipleLines(editor, row);
    if (!w->Display())
        delete w;
}

} // namespace fittings::aids::ui
