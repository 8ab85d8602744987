/*
 * Puts the fitting editor on screen as one window, for the ordinary and for the type take-off. An
 * Editor holds the data, the grid models and the text boxes' contents; the views show those same
 * models. An edit in a view goes to an Editor method, and refresh() then copies the editor's state
 * back to the labels, boxes, picture and caption. The window keeps track of the grid last used
 * (focusTag_), and menus, function keys and pickers act on that grid. Helper windows run under a
 * lock that is taken before they open and given back in aidClosed(). Construction has a fixed
 * order: build() makes the widgets that setupGrids() and the later steps use.
 */
#include "fittings/ui/data_c1s2_main.h"


#include "common/key_filters.h"
#include "common/pickers.h"
#include "common/settings_files.h"
#include "common/ui/grid_undo.h"
#include "common/ui/inp_seqno.h"
#include "app/locks.h"
#include "app/name_kinds.h"
#include "app/serverconn.h"
#include "fittings/aids/floor_quantity.h"
#include "fittings/aids/symbol_joinery.h"
#include "fittings/aids/tategu_ikkatsu.h"
#include "fittings/aids/ui/data_c1s2_floor_quantity.h"
#include "fittings/aids/ui/data_c1s2_ikkatsu.h"
#include "fittings/aids/ui/data_c1s2_sugatazu.h"
#include "fittings/aids/ui/data_c1s2_symbol_joinery.h"
#include "fittings/aids/ui/data_c1s2_toso.h"
#include "fittings/aids/ui/key_filter.h"
#include "fittings/editor/screen_settings.h"
#include "fittings/editor/shape_geometry.h"
#include "fittings/ui/data_c1s2_reference.h"
#include "fittings/ui/data_c1s2_tategu_shape.h"
#include "fittings/ui/frm_joinery_sort_conditions.h"
#include "fittings/ui/tategu_pictures.h"
#include "platform/messages.h"
#include "platform/ui/gridview.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>
#include <tuple>

namespace fittings::ui {

namespace st = fittings::store;
using editor::Editor;
using editor::Layout;

namespace {

QString objectNameOf(const st::Kind& kind)
{
    return kind.type ? QStringLiteral("Data_C1S2_Type_Main") : QStringLiteral("Data_C1S2_Main");
}

// Writes the texts to row 0, the heading row, from column 1 on, because the counter is raised
// before its first use: two texts land in columns 1 and 2. Columns beyond the list keep the
// heading they had, so the order of the texts must follow the column numbers of the grid.
void headers(platform::GridModel& g, std::initializer_list<const char16_t*> texts)
{
    int c = 0;
    for (const char16_t* t : texts)
        g.setText(++c, 0, QString::fromUtf16(t));
}

// Joins the names with tabs, the form in which the combo-box cell types here take their entries.
// An empty list gives an empty string. Callers that want a blank first choice put a tab in front
// of the result.
QString tabList(const std::vector<st::CodeName>& list)
{
    QStringList names;
    for (const st::CodeName& n : list)
        names << n.name;
    return names.join(u'\t');
}

// A typed code turned into its name ("1" in the 内外 column gives 外部).
void codeToName(platform::GridModel& g, int col, int row, const std::vector<st::CodeName>& list)
{
    // A text that equals no code is left as it stands, so a name chosen from the drop-down passes
    // through unchanged. An empty cell is left alone too, even if the list holds an entry with a
    // blank code.
    const QString t = st::Cell(g, col, row);
    for (const st::CodeName& n : list)
        if (n.code.trimmed() == t && !t.isEmpty()) {
            g.setText(col, row, n.name);
            return;
        }
}

} // namespace

// The editor whose observers repaint the window.
class Data_C1S2_Main::ScreenEditor : public Editor {
public:
    // The window is still being constructed when this runs and has no widgets yet, so nothing but
    // the reference may be kept here.
    ScreenEditor(editor::EditorSetup setup, Data_C1S2_Main& w) : Editor(std::move(setup)), w_(w) {}
    // refresh() writes to widgets that build() creates, so a load may be reported only once
    // build() has run. The constructor finishes build() before open() asks the editor to open its
    // data.
    void loaded() override { w_.refresh(); }

private:
    Data_C1S2_Main& w_;
};

ShapePicture::ShapePicture(QWidget* parent) : QWidget(parent) { setMinimumSize(72, 72); }

// Asks for a repaint and draws nothing itself; paintEvent() later draws whatever shape_ holds at
// that time, so several changes in a row may end in one drawing.
void ShapePicture::setShape(int shape)
{
    shape_ = shape;
    update();
}

void ShapePicture::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), Qt::white);
    DrawShape(p, rect(), shape_);
}

// Looks for a window of the same take-off: an ordinary and a type window can stand side by side in
// the area, and each is found by its own kind. Subwindows holding some other widget fail the cast
// and are passed over. Returns nullptr when there is none.
Data_C1S2_Main* Data_C1S2_Main::find(QMdiArea& area, const st::Kind& kind)
{
    for (QMdiSubWindow* w : area.subWindowList())
        if (auto* s = qobject_cast<Data_C1S2_Main*>(w->widget()); s && s->editor().kind().type == kind.type)
            return s;
    return nullptr;
}

// The window joins the area only after its editor has opened its data, so a failed open leaves
// nothing behind in the area and gives nullptr. On success the area's subwindow holds the screen,
// and the returned pointer is valid until that subwindow is closed.
Data_C1S2_Main* Data_C1S2_Main::open(QMdiArea& area, editor::EditorSetup setup)
{
    auto* screen = new Data_C1S2_Main(std::move(setup));
    if (!screen->editor().open()) {
        // Marks the close step as done: the editor did not open, so there is nothing for
        // closeEvent() to save or ask about. The destructor still releases what the editor holds.
        screen->closed_ = true;
        delete screen;
        return nullptr;
    }
    QMdiSubWindow* sub = area.addSubWindow(screen);
    // Closing the subwindow deletes it together with the screen inside it, so pointers to the
    // screen must not be kept past the closing() signal.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->showMaximized();
    area.setActiveSubWindow(sub);
    screen->body1_->setFocus();
    return screen;
}

// The order of the steps matters. setupGrids() sets filters on views made by build(); loadWidths()
// comes after it so that the stored widths are laid over the widths set up there; the zoom is
// applied last, on top of those widths.
Data_C1S2_Main::Data_C1S2_Main(editor::EditorSetup setup, QWidget* parent)
    : QWidget(parent), editor_(std::make_unique<ScreenEditor>(std::move(setup), *this))
{
    setObjectName(objectNameOf(editor_->kind()));
    setWindowTitle(editor_->kind().type ? QStringLiteral("タイプ建具拾い") : QStringLiteral("建具拾い"));
    build();
    setupGrids();
    loadWidths();
    showLayout();
    applyOpeningZoom();
}

// This also runs after a normal close, so release() is called on an editor that has already been
// closed as well as on one that has not.
Data_C1S2_Main::~Data_C1S2_Main()
{
    // A window taken away without its close step gives up what it holds.
    editor_->release();
}

editor::Editor& Data_C1S2_Main::editor() { return *editor_; }

// Finds a button by the object name given in build(), at any depth below the window. The result is
// nullptr for an unknown name or for an object that is not a push button, which is why callers
// test it first.
QPushButton* Data_C1S2_Main::button(const QString& name) const { return findChild<QPushButton*>(name); }

// Creates the widgets, binds the views to the editor's grid models and connects the edits to the
// editor. The views share the models with the editor, so a value set by either side is at once the
// value of the other; only boxes, labels and picture need refresh() to follow.
void Data_C1S2_Main::build()
{
    auto* top = new QVBoxLayout(this);
    // The caption and the commands in two rows, so that the window fits a
    // shell on a 1024-pixel screen.
    auto* commands = new QHBoxLayout;
    caption_ = new QLabel(this);
    caption_->setObjectName(QStringLiteral("lbl_Caption"));
    commands->addWidget(caption_);
    auto* rows = new QVBoxLayout;
    auto* bar = new QHBoxLayout;
    rows->addLayout(bar);
    commands->addLayout(rows, 1);
    // The lambda holds `bar` by reference and adds to whatever row it points to at the time of the
    // call. That is how the same helper fills the first row and, after `bar` is given a new layout
    // further down, the second. Inside build() it hides the member function button().
    const auto button = [&](const char* name, const QString& text, auto slot, bool enabled = true) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        b->setEnabled(enabled);
        connect(b, &QPushButton::clicked, this, slot);
        bar->addWidget(b);
        return b;
    };
    button("SSCmd_TateguAdd", QStringLiteral("建具追加"), [this] {
        editor_->addNew();
        refresh();
    });
    // The shape picker is closed before the dialog opens. When the editor is not ready to sort,
    // the command ends without a dialog; when the dialog gives no order back, the rows stay as
    // they are and the window is merely refreshed.
    button("SSCmd_Sort", QStringLiteral("表示順変更"), [this] {
        closeShapePicker();
        if (!editor_->readyToSort())
            return;
        if (const auto order = FrmJoinerySortConditions::Display(this, windows_))
            editor_->sort(*order);
        refresh();
    });
    // switchLayout() is handed the check for open reference windows, and its result decides
    // whether layoutChanged() goes out. The display is brought in line in both cases, so a refused
    // switch leaves caption, locks and buttons matching the layout still in force.
    button("SSCmd_GamenChange", QStringLiteral("一括入力画面"), [this] {
        closeShapePicker();
        // The reference windows of the fitting shown keep it shown.
        if (editor_->switchLayout([this] { return aidsAllowed(); }))
            emit layoutChanged();
        showLayout();
        refresh();
    });
    button("SSCmd_TateguShape", QStringLiteral("建具形状"), [this] { openShapePicker(); });
    button("SSCmd_MawariAuto", QStringLiteral("廻り自動"), [this] {
        editor_->autoSurroundings(0);
        refresh();
    });
    button("SSCmd_GlassAuto", QStringLiteral("ｶﾞﾗｽ自動"), [this] {
        editor_->autoSurroundings(1);
        refresh();
    });
    button("SSCmd_TateguSansyo", QStringLiteral("建具参照"), [this] { openReference(); });
    button("SSCmd_GamenSettei", QStringLiteral("画面設定"), [this] { openScreenSettings(); });
    bar->addStretch();
    // From here on the button helper fills the second row, and buildMenus() gets this row too.
    // Moving a button call across this line moves the button to the other row.
    bar = new QHBoxLayout;
    rows->addLayout(bar);
    // Entered by the commands of their own screens.
    button("SSCmd_TateguKigou", QStringLiteral("建具記号入力"), [this] { openSymbolEntry(); });
    button("SSCmd_TateguToso", QStringLiteral("建具廻一括変更"), [this] { openBatchChange(); });
    button("SSCmd_TateguIkkatsu", QStringLiteral("建具廻一括入力"), [this] { openBatchEntry(); });
    button("SSCmd_SugataZu", QStringLiteral("姿図マスタ参照"), [this] { openElevationReference(); });
    button("SSCmd_Test", QStringLiteral("ﾊﾞｯﾌｧﾃｽﾄ用"), [this] { showBuffer(); });
    buildMenus(bar);
    button("SSCmd_Close", QStringLiteral("閉じる"), [this] { closeScreen(); });
    bar->addStretch();
    top->addLayout(commands);

    auto* split = new QSplitter(Qt::Horizontal, this);
    list_ = new platform::GridView(split);
    list_->setObjectName(QStringLiteral("vaSpd_TIkkatu"));
    list_->setGridModel(editor_->grids().list.get());
    split->addWidget(list_);

    bodyPanel_ = new QWidget(split);
    auto* right = new QVBoxLayout(bodyPanel_);
    right->setContentsMargins(0, 0, 0, 0);
    // A height above 0 fixes the view's height, as for the one-line body grids. The surroundings
    // pass 0 and stay free to grow, and they take the spare room through the stretch factor given
    // when they are added.
    const auto grid = [&](const char* name, platform::GridModel* model, int height) {
        auto* v = new platform::GridView(bodyPanel_);
        v->setObjectName(QLatin1String(name));
        v->setGridModel(model);
        if (height > 0)
            v->setFixedHeight(height);
        return v;
    };
    st::EditGrids& g = editor_->grids();
    body1_ = grid("vaSpd_THontai1", g.hontai1.get(), 48);
    body2_ = grid("vaSpd_THontai2", g.hontai2.get(), 48);
    materialName_ = grid("vaSpd_HontaiZ", g.hontaiZ.get(), 48);
    specName_ = grid("vaSpd_HontaiK", g.hontaiK.get(), 72);
    right->addWidget(body1_);
    right->addWidget(body2_);
    auto* names = new QHBoxLayout;
    names->addWidget(materialName_);
    names->addWidget(specName_);
    right->addLayout(names);

    // The area boxes (frame 建具面積) beside the shape picture and buttons.
    auto* middle = new QHBoxLayout;
    // The frames' layouts have tight margins, so that the frames take little room.
    const auto tight = [](QLayout* l) {
        l->setContentsMargins(4, 2, 4, 4);
        l->setSpacing(2);
        return l;
    };
    QGroupBox* areaFrame = new QGroupBox(QStringLiteral("建具面積"), bodyPanel_);
    auto* area = new QGridLayout(areaFrame);
    tight(area);
    const auto box = [&](const char* name, const QString& label, int row, int col, bool readOnly) {
        auto* e = new QLineEdit(bodyPanel_);
        e->setObjectName(QLatin1String(name));
        e->setReadOnly(readOnly);
        area->addWidget(new QLabel(label, bodyPanel_), row, col);
        area->addWidget(e, row, col + 1);
        return e;
    };
    // One column of boxes, wide enough for a formula such as 0.90*2.10-0.30*0.50.
    automatic_ = box("imTxt_KeisanSikiAutomatic", QStringLiteral("表示計算式"), 0, 0, true);
    manual_ = box("imTxt_KeisanSikiManual", QStringLiteral("計算式"), 1, 0, false);
    count_ = box("imTxt_Kasyo", QStringLiteral("か所"), 2, 0, true);
    one_ = box("imTxt_KeisanMensekiIppen", QStringLiteral("一か所当り"), 3, 0, true);
    total_ = box("imTxt_KeisanMensekiSokei", QStringLiteral("総面積"), 4, 0, true);
    for (QLineEdit* e : {automatic_, manual_})
        e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("0.90*2.10-0.30*0.50")) + 12);
    manual_->installEventFilter(this);
    // Qt emits this when the box is left or Enter is pressed in it. An unchanged text returns
    // early, so merely passing through the box does not recalculate. The new text must be in the
    // editor's boxes before manualFormulaChanged() is called, because that call gets no text of
    // its own.
    connect(manual_, &QLineEdit::editingFinished, this, [this] {
        if (manual_->text() == editor_->grids().boxes.manualFormula)
            return;
        editor_->grids().boxes.manualFormula = manual_->text();
        editor_->manualFormulaChanged();
        refresh();
    });
    middle->addWidget(areaFrame, 0, Qt::AlignTop);
    QGroupBox* pictureFrame = new QGroupBox(QStringLiteral("建具形状"), bodyPanel_);
    auto* pictureRow = new QVBoxLayout(pictureFrame);
    tight(pictureRow);
    picture_ = new ShapePicture(pictureFrame);
    picture_->setObjectName(QStringLiteral("img_Shape"));
    pictureRow->addWidget(picture_);
    middle->addWidget(pictureFrame, 0, Qt::AlignTop);

    // 建具形状パターン: fourteen shapes; 長さ形状: A to I.
    QGroupBox* shapeFrame = new QGroupBox(QStringLiteral("建具形状パターン"), bodyPanel_);
    auto* shapes = new QGridLayout(shapeFrame);
    tight(shapes);
    QGroupBox* lengthFrame = new QGroupBox(QStringLiteral("長さ形状"), bodyPanel_);
    auto* lengths = new QGridLayout(lengthFrame);
    tight(lengths);
    // Seven buttons to a row: shape 6 stands at row 0, column 6, shape 7 starts row 1 and shape 13
    // ends it at column 6. The click handler copies n, since the loop variable is gone by the time
    // a button is pressed.
    for (int n = 0; n <= 13; ++n) {
        auto* b = PictureButton(bodyPanel_, QStringLiteral("SSCmd_Tkeijou_pic"), Picture::Shape, n, 30, QString::number(n));
        connect(b, &QPushButton::clicked, this, [this, n] {
            editor_->setShape(n);
            refresh();
        });
        shapes->addWidget(b, n / 7, n % 7);
    }
    // The letter is counted up from A, so n = 8 gives I, placed at row 1, column 1. The editor
    // gets the number, not the letter.
    for (int n = 0; n < 9; ++n) {
        auto* b = new QPushButton(QString(QChar(u'A' + n)), bodyPanel_);
        b->setObjectName(QStringLiteral("SSCmd_Nkeijou_pic_%1").arg(n));
        b->setFixedSize(34, 26);
        connect(b, &QPushButton::clicked, this, [this, n] {
            editor_->setPattern(n);
            refresh();
        });
        lengths->addWidget(b, n / 7, n % 7);
    }
    auto* patterns = new QVBoxLayout;
    patterns->addWidget(shapeFrame);
    patterns->addWidget(lengthFrame);
    patterns->addStretch();
    middle->addLayout(patterns);
    // ｶﾞﾗｽｼｰﾘﾝｸﾞ: seven sealing patterns; 巾木欠除: without and with.
    auto* sealing = new QGroupBox(QStringLiteral("ｶﾞﾗｽｼｰﾘﾝｸﾞ"), bodyPanel_);
    auto* sealingRow = new QGridLayout(sealing);
    for (int n = 0; n < editor::kSealingPatterns; ++n) {
        auto* b = PictureButton(sealing, QStringLiteral("SSCmd_Gceiling_pic"), Picture::Sealing, n, 30, editor::SealingFormula(n, 0));
        connect(b, &QPushButton::clicked, this, [this, n] {
            editor_->setSealing(n);
            refresh();
        });
        sealingRow->addWidget(b, n / 4, n % 4);
    }
    // Sealing above skirting and 面積ｾｯﾄ, beside the shapes.
    auto* aside = new QVBoxLayout;
    aside->addWidget(sealing);
    auto* asideRow = new QHBoxLayout;
    aside->addLayout(asideRow);
    auto* skirting = new QGroupBox(QStringLiteral("巾木欠除"), bodyPanel_);
    auto* skirtingRow = new QHBoxLayout(skirting);
    for (int k = 0; k <= 1; ++k) {
        auto* b = PictureButton(skirting, QStringLiteral("SSCmd_Haba"), Picture::Skirting, k, 30, SkirtingTip(k));
        connect(b, &QPushButton::clicked, this, [this, k] {
            editor_->setSkirting(k);
            refresh();
        });
        skirtingRow->addWidget(b);
    }
    asideRow->addWidget(skirting);
    auto* areaSet = new QPushButton(QStringLiteral("面積ｾｯﾄ"), bodyPanel_);
    areaSet->setObjectName(QStringLiteral("Command1"));
    connect(areaSet, &QPushButton::clicked, this, [this] {
        editor_->areaSet();
        refresh();
    });
    asideRow->addWidget(areaSet, 0, Qt::AlignBottom);
    middle->addLayout(aside);
    middle->addStretch();
    right->addLayout(middle);

    mawari_ = grid("vaSpd_TMawari", g.mawari.get(), 0);
    right->addWidget(mawari_, 1);
    split->addWidget(bodyPanel_);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 3);
    split->setSizes({260, 900});
    top->addWidget(split, 1);
    resize(1200, 760);

    // The focus tag follows the grids; F1 and F7 whichever grid has the focus.
    for (platform::GridView* v : {list_, body1_, body2_, materialName_, specName_, mawari_}) {
        // The event filter follows the focus, while keyDown offers each key to functionKey()
        // first. Setting the key to 0 marks it as used, as the Enter handlers further down do too.
        v->installEventFilter(this);
        connect(v, &platform::GridView::keyDown, this, [this](platform::GridKeyEvent* e) {
            if (functionKey(e->key))
                e->key = 0;
        });
        // The click itself sets focusTag_, so the menu belongs to the grid under the mouse even if
        // the focus is elsewhere. The tag is found by running viewOf() backwards over the known
        // tags. preparePopup() must run before the menu is shown, because it decides which entries
        // are visible.
        connect(v, &platform::GridView::cellRightClicked, this, [this, v](int, int, const QPoint& at) {
            for (const QString& tag : {editor::focus::kList, editor::focus::kBody1, editor::focus::kBody2, editor::focus::kMaterial,
                                       editor::focus::kSpec, editor::focus::kMawari})
                if (viewOf(tag) == v)
                    focusTag_ = tag;
            preparePopup(focusTag_);
            popMenu_->popup(at);
        });
    }

    // Enter at the end of one part of the body goes on to the next: the
    // count to body grid 2, its floor to the manual formula (and that box to
    // the material name, eventFilter), the material name's second half to
    // the specification names, their last cell to the surroundings.
    const auto enterOn = [this](platform::GridView* from, std::function<bool(const platform::GridModel&)> atEnd,
                                std::function<void()> next) {
        // `atEnd` looks at the active cell of the grid the key was pressed in; anywhere but there,
        // Enter keeps the grid's own behaviour. The open edit is ended before the focus moves on,
        // so the typed text is in its cell when the next part takes over.
        connect(from, &platform::GridView::keyDown, this, [from, atEnd, next](platform::GridKeyEvent* e) {
            if ((e->key != Qt::Key_Return && e->key != Qt::Key_Enter) || e->modifiers != Qt::NoModifier || !atEnd(*from->gridModel()))
                return;
            from->stopEdit();
            next();
            e->key = 0;
        });
    };
    const auto intoGrid = [](platform::GridView* v) {
        v->setFocus();
        v->gridModel()->setActiveCell(1, 1);
    };
    enterOn(body1_, [](const platform::GridModel& g) { return g.activeCol() == st::Hontai1Col::Count; },
            [this, intoGrid] { intoGrid(body2_); });
    enterOn(body2_, [](const platform::GridModel& g) { return g.activeCol() == st::Hontai2Col::Floor; },
            [this] { manual_->setFocus(); });
    enterOn(materialName_, [](const platform::GridModel& g) { return g.activeCol() == 2; },
            [this, intoGrid] { intoGrid(specName_); });
    enterOn(specName_, [](const platform::GridModel& g) { return g.activeCol() == 2 && g.activeRow() == g.maxRows(); },
            [this, intoGrid] { intoGrid(mawari_); });

    // The list's row change: the fitting shown saved, the next loaded.
    connect(list_, &platform::GridView::leaveCell, this, [this](int, int row, int, int newRow, bool* cancel) {
        // A move within the same row or to a row below 1 changes no fitting. In the batch layout
        // the list is itself the place of entry, so moving between rows does not load a fitting
        // there.
        if (editor_->layout() != Layout::Normal || newRow == row || newRow < 1)
            return;
        // When the editor refuses to leave the fitting, the cell change is cancelled, which keeps
        // the list's active row and the fitting shown in the body grids together. The refresh
        // follows in either case.
        if (!editor_->moveTo(newRow))
            *cancel = true;
        refresh();
    });
    connect(list_, &platform::GridView::cellChanged, this, &Data_C1S2_Main::listCellEdited);
    // The 内外 code is turned into its name before bodyChanged(), so the editor sees the final cell
    // text. Typing calls this once for its cell, a block change once for each column it covers.
    const auto body1Edited = [this](int col) {
        if (col == st::Hontai1Col::Naigai)
            codeToName(*editor_->grids().hontai1, col, 1, editor_->names().naigai);
        editor_->bodyChanged(col);
        refresh();
    };
    connect(body1_, &platform::GridView::cellChanged, this, [body1Edited](int col, int) { body1Edited(col); });
    // A block cleared, cut or pasted (Delete on the shape, say) changes
    // its cells as typing does: the shown formula and the area follow.
    connect(body1_, &platform::GridView::cellsChanged, this, [this, body1Edited](const platform::CellRange& b) {
        // A block of whole columns runs from 1 to the last column; any other is cut off at the
        // last one. With eight columns, a block over columns 3 to 12 is handled as 3 to 8.
        const int last = editor_->grids().hontai1->maxCols();
        for (int c = b.allColumns() ? 1 : b.col1; c <= (b.allColumns() ? last : std::min(b.col2, last)); ++c)
            body1Edited(c);
    });
    connect(body2_, &platform::GridView::cellChanged, this, [this](int col, int) {
        if (col == st::Hontai2Col::FinishClass)
            codeToName(*editor_->grids().hontai2, col, 1, editor_->names().siageKbn);
        editor_->body2Changed(col);
    });
    for (platform::GridView* v : {materialName_, specName_})
        connect(v, &platform::GridView::cellChanged, this, [this, v](int col, int row) {
            editor_->markChanged();
            if (col == 1)
                editor::SetText_2Lines(*v->gridModel(), 1, row);
        });
    // The order counts: a class key is first replaced by the class it stands for (a text without a
    // match stays as typed), then the editor works out what follows from the cell, and the undo
    // snapshot is taken last, so that it holds the finished row.
    connect(mawari_, &platform::GridView::cellChanged, this, [this](int col, int row) {
        if (col == st::MawariCol::Class)
            if (const QString cls = editor_->names().bunruiAtKey(st::Cell(*editor_->grids().mawari, col, row)); !cls.isEmpty())
                editor_->grids().mawari->setText(col, row, cls);
        editor_->mawariLeft(col, row);
        editor_->snapshot(true);
    });
    // A block can touch many rows, so the surroundings are recalculated as a whole, and a single
    // snapshot covers the block.
    connect(mawari_, &platform::GridView::cellsChanged, this, [this](const platform::CellRange&) {
        editor_->markChanged();
        editor_->formulas().ReCalc_MawariAll();
        editor_->snapshot(true);
    });
    // Must come after buildMenus(), because it adds its commands to the 編集 menu created there as
    // well as building the pop-up menu.
    buildPopup();
}

// Sets what does not depend on the layout: headings, cell types, locks, alignment and key filters.
// What differs between the normal and the batch layout is left to showLayout(), which runs after
// this and sets the list's locks anew each time.
void Data_C1S2_Main::setupGrids()
{
    st::EditGrids& g = editor_->grids();
    const st::CodeNames& names = editor_->names();
    // The headings of the column tables, shortened where the standard width
    // would cut them (the names' halves, the codes of the list).
    headers(*g.list, {u"建具記号", u"形状", u"Ｗ", u"Ｈ", u"w(A)", u"h(B)", u"内外", u"個所", u"材料名称", u"材料名称2", u"規格名称",
                      u"規格名称2", u"科目", u"科目名称", u"集計", u"集計名称", u"巾木", u"区分", u"階", u"SEQ", u"建具記号",
                      u"キー１", u"キー２", u"LOGIN", u"仕上コード"});
    g.list->setFrozenCols(1);
    headers(*g.hontai1, {u"建具記号", u"形状", u"Ｗ", u"Ｈ", u"w(A)", u"h(B)", u"内外", u"個所"});
    headers(*g.hontai2, {u"科目", u"科目名称", u"集計", u"集計名称", u"巾木", u"区分", u"階", u"SEQ"});
    headers(*g.hontaiZ, {u"材料名称", u"材料名称2"});
    headers(*g.hontaiK, {u"規格名称", u"規格名称2"});
    // Each half of the name as wide as the heading of the second one.
    for (platform::GridModel* m : {g.hontaiZ.get(), g.hontaiK.get()})
        for (int c = 1; c <= 2; ++c)
            m->setColWidth(c, 8.5);
    // With types in the floor column, only the heading of that column changes, on the list and on
    // body grid 2; the column number stays the same, so the code that uses Floor needs no second
    // case.
    if (editor_->setup().typeColumn) {
        g.list->setText(st::ListCol::Floor, 0, QStringLiteral("ﾀｲﾌﾟ"));
        g.hontai2->setText(st::Hontai2Col::Floor, 0, QStringLiteral("ﾀｲﾌﾟ"));
    }
    headers(*g.mawari, {u"分類", u"材料ｺｰﾄﾞ", u"材料名称上", u"材料名称下", u"規格ｺｰﾄﾞ", u"規格名称上", u"規格名称下", u"単位",
                        u"単位名称", u"科目", u"科目名称", u"集計", u"集計名称", u"細目ｺｰﾄﾞ", u"符号", u"計算式", u"形状", u"係数",
                        u"倍数", u"数量", u"個所", u"合計数量", u"巾・面積", u"高さ(m)", u"ﾒﾓ", u"SEQ", u"枝番"});
    // A first start finds every display setting with its standard preset.
    editor::EnsureDisplaySettings(editor_->kind());
    editor_->Set_SpdDisplay();
    for (platform::GridModel* m : {g.hontai1.get(), g.hontai2.get(), g.hontaiZ.get(), g.hontaiK.get(), g.mawari.get()})
        m->setProtected(true);
    g.list->setProtected(true);
    g.hontai1->setCellType(platform::CellRange::column(st::Hontai1Col::Symbol),
                           platform::CellType::edit(8, platform::CharSet::SingleByte));
    g.list->setCellType(platform::CellRange::column(st::ListCol::Symbol), platform::CellType::edit(8, platform::CharSet::SingleByte));
    // Codes take single-byte characters only.
    for (int c : {int(st::MawariCol::MaterialCode), int(st::MawariCol::SpecCode), int(st::MawariCol::Unit),
                  int(st::MawariCol::CostItem), int(st::MawariCol::Summary)})
        if (g.mawari->cellType(c, 1).kind == platform::CellKind::Edit)
            g.mawari->setCellType(platform::CellRange::column(c), platform::CellType::edit(0, platform::CharSet::SingleByte));
    // Rows and blocks are selected, never whole columns or the sheet.
    for (platform::GridModel* m : {g.list.get(), g.hontai1.get(), g.hontai2.get(), g.hontaiZ.get(), g.hontaiK.get(), g.mawari.get()})
        m->setSelBlockOptions(platform::GridModel::SelRows | platform::GridModel::SelBlocks | platform::GridModel::SelNoColumns);
    // The drop-downs of the column tables, on the body and on the list alike.
    QStringList shapes{QString()};
    // Together with the blank entry in front this makes fourteen choices: a blank and 1 to 13.
    for (int n = 1; n <= 13; ++n)
        shapes << QString::number(n);
    QStringList bodyItems;
    // A destination becomes an entry made of its shortened code, three blanks and the item name. A
    // blank destination gives no entry. When both are blank the joined text is empty, and the loop
    // below then leaves the column without a drop-down.
    const auto [wood, metal] = aids::SummaryDestinations(editor_->project());
    for (const QString& c : {wood, metal})
        if (!c.trimmed().isEmpty())
            bodyItems << editor::Kamoku3(c) + QStringLiteral("   ") + names.kamokuName(editor::Kamoku3(c));
    const QStringList& floors = editor_->setup().floorList;
    namespace H1 = st::Hontai1Col;
    namespace H2 = st::Hontai2Col;
    namespace L = st::ListCol;
    // One row of this table serves two grids: the body grid with its column, and the list's column
    // for the same value. Keeping them in one row ensures that both layouts offer the same
    // choices. A tab at the start of the entries stands for a blank choice, so "\t1" offers a
    // blank and 1.
    const std::tuple<platform::GridModel*, int, int, QString> lists[] = {
        {g.hontai1.get(), H1::Shape, L::Shape, shapes.join(u'\t')},
        {g.hontai1.get(), H1::Naigai, L::Naigai, tabList(names.naigai)},
        {g.hontai2.get(), H2::CostItem, L::CostItem, bodyItems.join(u'\t')},
        {g.hontai2.get(), H2::Skirting, L::Skirting, QStringLiteral("\t1")},
        {g.hontai2.get(), H2::FinishClass, L::FinishClass, QLatin1Char('\t') + tabList(names.siageKbn)},
        {g.hontai2.get(), H2::Floor, L::Floor, floors.join(u'\t')}};
    for (const auto& [body, bodyCol, listCol, entries] : lists) {
        // Without entries the column keeps the cell type it already had, so a value can still be
        // typed there instead of meeting an empty drop-down.
        if (entries.isEmpty())
            continue;
        body->setCellType(platform::CellRange::column(bodyCol), platform::CellType::comboBox(entries));
        g.list->setCellType(platform::CellRange::column(listCol), platform::CellType::comboBox(entries));
    }
    {
        // Each item shows its code, three blanks and its name, after a blank first entry. Unlike
        // the body grids, the surroundings offer the whole list of cost items.
        QStringList costItems{QString()};
        for (const st::CodeName& k : names.kamoku)
            costItems << k.code + QStringLiteral("   ") + k.name;
        g.mawari->setCellType(platform::CellRange::column(st::MawariCol::CostItem), platform::CellType::comboBox(costItems.join(u'\t')));
    }
    g.mawari->setCellType(platform::CellRange::column(st::MawariCol::Class), platform::CellType::comboBox(tabList(names.bunrui)));
    g.mawari->setCellType(platform::CellRange::column(st::MawariCol::Formula), platform::CellType::edit(40));
    for (int c : {int(st::Hontai2Col::CostItemName), int(st::Hontai2Col::SummaryName), int(st::Hontai2Col::SeqNo)})
        g.hontai2->setLocked(platform::CellRange::column(c), true);
    for (int c : {int(st::MawariCol::CostItemName), int(st::MawariCol::SummaryName), int(st::MawariCol::Quantity),
                  int(st::MawariCol::Total), int(st::MawariCol::SeqNo)})
        g.mawari->setLocked(platform::CellRange::column(c), true);
    // The unit by its name (the column name entry shows), a blank first.
    g.mawari->setCellType(platform::CellRange::column(st::MawariCol::UnitName),
                          platform::CellType::comboBox(QLatin1Char('\t') + tabList(names.tani), false));
    g.mawari->setFrozenCols(1);
    // Sizes, counts, quantities and sequence numbers stand right-aligned.
    for (const auto& [m, cols] : {std::pair{g.hontai1.get(), std::vector<int>{H1::W, H1::H, H1::A, H1::B, H1::Count}},
                                  {g.list.get(), std::vector<int>{L::W, L::H, L::A, L::B, L::Count, L::SeqNo}},
                                  {g.hontai2.get(), std::vector<int>{H2::SeqNo}},
                                  {g.mawari.get(), std::vector<int>{st::MawariCol::Factor, st::MawariCol::Multiplier,
                                                                    st::MawariCol::Quantity, st::MawariCol::Count,
                                                                    st::MawariCol::Total, st::MawariCol::Width,
                                                                    st::MawariCol::Height, st::MawariCol::SeqNo,
                                                                    st::MawariCol::OldKey2}}})
        for (int c : cols)
            m->setHAlign(platform::CellRange::column(c), Qt::AlignRight);
    // Sizes and counts take digits only; the symbol half-width letters and digits.
    const auto digits = [](int code) { return kyotu::KeyChk_Digit(code, 0); };
    for (int c : {int(st::Hontai1Col::Shape), int(st::Hontai1Col::W), int(st::Hontai1Col::H), int(st::Hontai1Col::A),
                  int(st::Hontai1Col::B)})
        body1_->setKeyFilter(c, digits);
    for (int c : {int(st::ListCol::Shape), int(st::ListCol::W), int(st::ListCol::H), int(st::ListCol::A), int(st::ListCol::B),
                  int(st::ListCol::CostItem), int(st::ListCol::Summary), int(st::ListCol::FinishClass)})
        list_->setKeyFilter(c, digits);
    for (int c : {int(st::Hontai2Col::CostItem), int(st::Hontai2Col::Summary), int(st::Hontai2Col::FinishClass)})
        body2_->setKeyFilter(c, digits);
    const auto count = [](int code) { return kyotu::KeyChk_Digit(code, 1); };
    // These filters answer 0 for a key that is let through and 1 for one that is refused. For the
    // skirting column, 1 gives 0 and is typed, while 2 gives 1 and is dropped. A new filter has to
    // keep this sense.
    const auto skirting = [](int code) { return code == '0' || code == '1' ? 0 : 1; };
    const auto naigai = [](int code) { return code >= '0' && code <= '2' ? 0 : 1; };
    // Floors: digits and the B(asement) and P(enthouse) letters, typed in either case.
    const auto floor = [](int code) { return code == 'B' || code == 'P' ? 0 : kyotu::KeyChk_Digit(code, 0); };
    body1_->setKeyFilter(st::Hontai1Col::Count, count);
    list_->setKeyFilter(st::ListCol::Count, count);
    body2_->setKeyFilter(st::Hontai2Col::Skirting, skirting);
    list_->setKeyFilter(st::ListCol::Skirting, skirting);
    body1_->setKeyFilter(st::Hontai1Col::Naigai, naigai);
    list_->setKeyFilter(st::ListCol::Naigai, naigai);
    body2_->setKeyFilter(st::Hontai2Col::Floor, floor);
    list_->setKeyFilter(st::ListCol::Floor, floor);
    // The floor filter knows the capitals B and P only, so the small letters are changed on the
    // key event: b is 97 + 1 = 98, less 32 gives 66, which is B. The two views hold the floor in
    // different columns, hence the look at the object name.
    for (platform::GridView* v : {body2_, list_})
        connect(v, &platform::GridView::keyPress, this, [v](platform::GridKeyEvent* e) {
            const int floorCol = v->objectName() == u"vaSpd_TIkkatu" ? int(st::ListCol::Floor) : int(st::Hontai2Col::Floor);
            if (v->gridModel()->activeCol() == floorCol && (e->code == 'b' || e->code == 'p'))
                e->code -= 'a' - 'A';
        });
    // The setting is read once and copied into the filters, so the keys allowed in the symbol
    // column stay the same for the life of the window.
    const bool x = editor_->symbolX();
    for (platform::GridView* v : {body1_, list_})
        v->setKeyFilter(1, [x](int code) { return editor::SymbolKey(code, x); });
    // The surroundings' keys by column (the multiplier's by what its cell
    // holds). A formula's size letters (W, H, A, B …) are read in upper case
    // only: a lower-case letter is typed as its capital, or the item would
    // count 0; unit codes are capitals too. A key in the unit column picks
    // its unit (0 to 9 the first ten, A to Z the next), its code beside it.
    connect(mawari_, &platform::GridView::keyPress, this, [this](platform::GridKeyEvent* e) {
        // A unit picked by key is dealt with completely here: the key is set to 0 so that it is
        // not typed as well, and the handler returns before the general key filter could see it.
        platform::GridModel& m = *mawari_->gridModel();
        const int col = m.activeCol(), row = std::max(m.activeRow(), 1);
        if (col == st::MawariCol::UnitName && aids::MawariLines::PickByKey(m, editor_->names(), col, row, e->code)) {
            e->code = 0;
            // The pick also set the unit code, so the editor is told that the code column was
            // left, although the key was pressed in the name column. The snapshot follows once the
            // row is settled.
            editor_->mawariLeft(st::MawariCol::Unit, row);
            editor_->snapshot(true);
            return;
        }
        // A key typed into a cell that is not open starts an edit that
        // replaces its text, so only the open editor's text counts.
        if (col != st::MawariCol::Class)
            aids::ui::ApplyKeyFilter(*e, aids::Ikkatsu_KeyPress, col, mawari_->isEditing() ? mawari_->editorText() : QString());
    });
    for (int c : {int(st::MawariCol::MaterialName1), int(st::MawariCol::MaterialName2), int(st::MawariCol::SpecName1),
                  int(st::MawariCol::SpecName2)})
        mawari_->setImeEnabled(c, true);
}

// Derives visibility, locks and button states from the editor's layout alone and keeps no state of
// its own apart from the property, so it can be called at any time and as often as needed;
// refresh() does so every time.
void Data_C1S2_Main::showLayout()
{
    const bool batch = editor_->layout() == Layout::Batch;
    setProperty("BatchView", batch);
    bodyPanel_->setVisible(!batch);
    if (auto* b = button(QStringLiteral("SSCmd_GamenChange")))
        b->setText(batch ? QStringLiteral("通常入力画面") : QStringLiteral("一括入力画面"));
    // The list is entered in the batch layout only; its hidden columns never.
    platform::GridModel& list = *editor_->grids().list;
    // The whole sheet is set first, and the five columns below are locked again afterwards. In the
    // other order, the batch layout's general unlock would open those columns for entry.
    list.setLocked(platform::CellRange::all(), !batch);
    for (int c : {int(st::ListCol::MaterialName2), int(st::ListCol::SpecName2), int(st::ListCol::CostItemName),
                  int(st::ListCol::SummaryName), int(st::ListCol::SeqNo)})
        list.setLocked(platform::CellRange::column(c), true);
    if (auto* b = button(QStringLiteral("SSCmd_TateguAdd")))
        b->setEnabled(!batch);
    // The automatic surroundings work on the body grids, which the batch
    // layout does not show.
    for (const char* n : {"SSCmd_MawariAuto", "SSCmd_GlassAuto", "SSCmd_TateguSansyo", "SSCmd_GamenSettei", "SSCmd_TateguKigou",
                          "SSCmd_TateguToso", "SSCmd_TateguIkkatsu"})
        if (auto* b = button(QLatin1String(n)))
            b->setEnabled(!batch);
}

// The one way from the editor's state to the widgets. Methods that change the data call it at
// their end instead of setting single labels, so a new display element needs its update here and
// nowhere else.
void Data_C1S2_Main::refresh()
{
    const st::EditBoxes& b = editor_->grids().boxes;
    automatic_->setText(b.shownFormula);
    // While the box has the focus it may hold a text that has not yet reached the editor, and
    // writing the stored formula back would wipe out what is being typed. Code that changes the
    // box while it is focused therefore has to set its text itself, as manualFormulaCommand()
    // does.
    if (!manual_->hasFocus())
        manual_->setText(b.manualFormula);
    count_->setText(b.count);
    one_->setText(b.areaShown);
    // A formula that could not be worked out for one fitting has no usable total, so the error
    // mark is shown in the total box as well, in place of the stored total.
    total_->setText(b.areaOfOne == u"ERR" ? QStringLiteral("ERR") : b.total);
    picture_->setShape(editor::LeadingShape(editor_->grids().hontai1->text(st::Hontai1Col::Shape, 1)));
    const bool batch = editor_->layout() == Layout::Batch;
    caption_->setText(batch ? QStringLiteral("一括入力") : QStringLiteral("%1 行目").arg(editor_->currentRow()));
    showLayout();
    for (platform::GridView* v : {list_, body1_, body2_, materialName_, specName_, mawari_})
        v->viewport()->update();
}

// Open cell edits are ended first, so that their texts are in the grids when the editor's close
// step looks at them. Inside an MDI area the subwindow is closed, which passes the request on to
// this widget. The result is false when the close was refused.
bool Data_C1S2_Main::closeScreen()
{
    for (platform::GridView* v : {list_, body1_, body2_, materialName_, specName_, mawari_})
        v->stopEdit();
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        return sub->close();
    return close();
}

void Data_C1S2_Main::closeEvent(QCloseEvent* e)
{
    // closed_ is tested first, so a second close event does not run the editor's close step again.
    // If the editor refuses, the event is ignored before anything has been taken down, and the
    // window goes on working as before.
    if (!closed_ && !editor_->close()) {
        e->ignore();
        return;
    }
    closed_ = true;
    closeShapePicker();
    if (reference_)
        reference_->close();
    // The widths are read from the grids, so this has to happen while the models and the zoom rate
    // are still in place.
    saveWidths();
    // Closes the pickers this window has opened; openedPickers_ knows them because
    // masterReference() and openNamePicker() enter every picker they open.
    openedPickers_.closeAll(pickers_);
    // What the editor was set up over goes with the close, not with the
    // deletion (which may come after the project is gone).
    kept_.clear();
    // Goes out when the window's own closing work is finished but the object still exists, so a
    // receiver can still use the pointer during this signal.
    emit closing();
    e->accept();
}

// Serves the function keys when the focus is on a box or button. A key pressed in a grid is
// already handled by that grid's keyDown handler.
void Data_C1S2_Main::keyPressEvent(QKeyEvent* e)
{
    if (functionKey(e->key()))
        return;
    QWidget::keyPressEvent(e);
}

namespace {

// The `grid` number is an index into the local arrays of loadWidths() and saveWidths(). Both
// arrays must list the grids in the order given here, or the widths of one grid would be stored
// under, or applied to, another.
struct WidthSection {
    const char16_t* name;
    int grid; // 0 the surroundings, 1 the list, 2 body grid 2
    int cols;
};
constexpr WidthSection kWidthSections[] = {
    {u"建具廻り表示幅", 0, st::MawariCol::Count_}, {u"建具一括表示幅", 1, st::ListCol::Count_}, {u"建具本体2表示幅", 2, st::Hontai2Col::Count_}};

} // namespace

// A width is stored under the column's number in a section that starts with the prefix of the
// take-off, so the two take-offs keep separate widths. A missing entry, a text that is not a
// number and a value of 0 or less all leave the column as it is.
void Data_C1S2_Main::loadWidths()
{
    st::EditGrids& g = editor_->grids();
    platform::GridModel* grids[] = {g.mawari.get(), g.list.get(), g.hontai2.get()};
    const MdlAPI_INIFile::KeysAsRead keys;
    for (const WidthSection& w : kWidthSections) {
        const QString section = editor_->kind().settingsPrefix + QString::fromUtf16(w.name);
        for (int c = 1; c <= w.cols; ++c) {
            bool ok = false;
            const double width = keys.GetIniValue(section, QString::number(c)).toDouble(&ok);
            if (ok && width > 0)
                grids[w.grid]->setColWidth(c, width);
        }
    }
}

// Stores widths as they would be without zoom, since the constructor applies the zoom again after
// loading. A column 12 wide at a rate of 1.5 is stored as 8; storing 12 would make it wider with
// each opening. A rate of 0 or less counts as 1.0, which also avoids dividing by it.
void Data_C1S2_Main::saveWidths()
{
    st::EditGrids& g = editor_->grids();
    platform::GridModel* grids[] = {g.mawari.get(), g.list.get(), g.hontai2.get()};
    for (const WidthSection& w : kWidthSections) {
        // The narrow list of the normal layout leaves the batch widths alone.
        if (w.grid == 1 && editor_->layout() == Layout::Normal)
            continue;
        const QString section = editor_->kind().settingsPrefix + QString::fromUtf16(w.name);
        // The zoomed grids keep their widths at 100 % (body grid 2 is not zoomed).
        const double rate = w.grid == 2 || zoom_.rate <= 0 ? 1.0 : zoom_.rate;
        // Hidden columns are passed over, so the width stored for them earlier survives and is
        // there again when they are shown.
        for (int c = 1; c <= w.cols; ++c)
            if (!grids[w.grid]->isColHidden(c))
                MdlAPI_INIFile::PutIniValue(section, QString::number(c), QString::number(grids[w.grid]->colWidth(c) / rate));
    }
}

// Returns true for a key that belongs to this window, even when its command finds nothing to do
// (F5 in the normal layout, for one), so that the key is not passed on. F8 and F9 end the open
// edit first, because the preset changes which columns are displayed.
bool Data_C1S2_Main::functionKey(int key)
{
    switch (key) {
    case Qt::Key_F1: masterReference(); return true;
    case Qt::Key_F5: specLinesKey(); return true;
    case Qt::Key_F7: seqSearch(); return true;
    case Qt::Key_F8:
    case Qt::Key_F9:
        mawari_->stopEdit();
        editor_->setDisplayPreset(key == Qt::Key_F8 ? 3 : 4, zoom_.rate);
        refresh();
        return true;
    default: return false;
    }
}

// Watches the six grids and the formula box. Apart from Enter in the box, the events go on to
// their widget; they are only used to note where the focus is.
bool Data_C1S2_Main::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == manual_ && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        // Moving the focus away makes the box emit editingFinished, whose handler stores the
        // formula and recalculates. Returning true keeps the key from the box itself.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Leaving the box applies the formula.
            materialName_->setFocus();
            materialName_->gridModel()->setActiveCell(1, 1);
            return true;
        }
    }
    // focusTag_ names the last grid and is kept when the formula box gets the focus; manualActive_
    // then records that the box came after it. Both are needed: the 編集 menu tries the box first
    // and falls back on the last grid. A button that takes the focus changes neither.
    if (e->type() == QEvent::FocusIn) {
        if (watched == manual_)
            manualActive_ = true;
        for (const QString& tag : {editor::focus::kList, editor::focus::kBody1, editor::focus::kBody2, editor::focus::kMaterial,
                                   editor::focus::kSpec, editor::focus::kMawari})
            if (viewOf(tag) == watched) {
                focusTag_ = tag;
                manualActive_ = false;
            }
    }
    return QWidget::eventFilter(watched, e);
}

// The single place that ties tags to views. An unknown or empty tag gives nullptr, as before any
// grid has had the focus, so callers must test the result. Other methods run through the tags and
// compare results to get from a view back to its tag.
platform::GridView* Data_C1S2_Main::viewOf(const QString& tag) const
{
    namespace f = editor::focus;
    return tag == f::kList       ? list_
           : tag == f::kBody1    ? body1_
           : tag == f::kBody2    ? body2_
           : tag == f::kMaterial ? materialName_
           : tag == f::kSpec     ? specName_
           : tag == f::kMawari   ? mawari_
                                 : nullptr;
}

void Data_C1S2_Main::buildMenus(QHBoxLayout* bar)
{
    editMenu_ = new QMenu(QStringLiteral("編集(&E)"), this);
    editMenu_->setObjectName(QStringLiteral("mnu_edit"));
    QAction* ref = editMenu_->addAction(QStringLiteral("ﾏｽﾀ参照(&A)...\tF1"), this, [this] { masterReference(); });
    ref->setObjectName(QStringLiteral("mnu_Select_In"));
    // Whether a picker exists depends on the active column, which changes without notice to the
    // menu, so the entry is enabled or disabled anew each time the menu opens.
    connect(editMenu_, &QMenu::aboutToShow, this, [this, ref] {
        platform::GridView* v = viewOf(focusTag_);
        ref->setEnabled(pickers_ && v && editor::PickerKindAt(focusTag_, v->gridModel()->activeCol()) != 0);
    });

    // ﾏｽﾀｰ: the material and specification pickers of the name master and
    // of the project's additions, and the units.
    masterMenu_ = new QMenu(QStringLiteral("ﾏｽﾀｰ(&M)"), this);
    masterMenu_->setObjectName(QStringLiteral("mnu_Master"));
    // The kind and the source are copied into the action. Kinds 8 and 9 are the material and
    // specification pickers and 10 the units; the same numbers are tested in openNamePicker().
    const auto item = [this](QMenu* m, const char* name, const QString& text, int kind, bool additions) {
        QAction* a = m->addAction(text, this, [this, kind, additions] { openNamePicker(kind, additions); });
        a->setObjectName(QLatin1String(name));
    };
    QMenu* master = masterMenu_->addMenu(QStringLiteral("名称ﾏｽﾀｰ(&A)"));
    item(master, "mnu_MST_Zairyo", QStringLiteral("材料"), 8, false);
    item(master, "mnu_MST_Kikaku", QStringLiteral("規格"), 9, false);
    QMenu* add = masterMenu_->addMenu(QStringLiteral("名称追加(&B)"));
    item(add, "mnu_ADD_ZAIRYOU", QStringLiteral("材料"), 8, true);
    item(add, "mnu_ADD_Kikaku", QStringLiteral("規格"), 9, true);
    item(masterMenu_, "mnu_MST_Tani", QStringLiteral("単位ﾏｽﾀｰ(&C)"), 10, false);
    // The button shows the menu's title without the ampersand, so "編集(&E)" becomes "編集(E)", and
    // its object name is the menu's with "Button" added, such as "mnu_editButton".
    for (QMenu* m : {editMenu_, masterMenu_, makeViewMenu()}) {
        auto* b = new QPushButton(m->title().remove(QLatin1Char('&')), this);
        b->setObjectName(m->objectName() + QStringLiteral("Button"));
        b->setMenu(m);
        bar->addWidget(b);
    }
}

// Opens the picker that fits the active cell; a column without one gives kind 0 and nothing
// happens. Master or additions is chosen by the editor's state, except that units (kind 10) come
// from the master in any case.
void Data_C1S2_Main::masterReference()
{
    platform::GridView* v = viewOf(focusTag_);
    if (!pickers_ || !v)
        return;
    const platform::GridModel& g = *v->gridModel();
    const int col = g.activeCol(), row = std::max(g.activeRow(), 1);
    const int kind = editor::PickerKindAt(focusTag_, col);
    if (kind == 0)
        return;
    v->stopEdit();
    // The cell is recorded before the picker opens, because the picker is a window of its own and
    // the active cell may have changed by the time something is picked.
    recorded_ = {focusTag_, row, col, 0};
    const bool master = editor_->state().sanshoKind == 1 || kind == 10;
    if (kind == 3 || kind == 8 || kind == 9)
        pickers_->setPickContext(master ? pickers::PickSource::Master : pickers::PickSource::Additions, QString(),
                                 editor_->pickerKamokuCd(focusTag_, col, row));
    // The pickers are shared with other windows, which can name themselves as receiver; the batch
    // entry is one that is given them. So the caller is set again at each opening.
    pickers_->setCaller(this);
    openedPickers_.opened(kind, master ? pickers::kOpenMaster : pickers::kOpenAdditions);
    pickers_->open(kind, master ? pickers::kOpenMaster : pickers::kOpenAdditions);
}

// Unlike masterReference(), the kind comes from the menu and not from the cell. Without a
// last-used grid the recorded place is emptied, so that a pick cannot land in a cell recorded for
// an earlier one. The unit picker takes no pick context and opens on the master whatever
// `additions` says.
void Data_C1S2_Main::openNamePicker(int kind, bool additions)
{
    if (!pickers_)
        return;
    // The pick lands in the focused grid's active cell (where it fits).
    if (platform::GridView* v = viewOf(focusTag_)) {
        const platform::GridModel& g = *v->gridModel();
        recorded_ = {focusTag_, std::max(g.activeRow(), 1), std::max(g.activeCol(), 1), 0};
        if (kind != 10)
            pickers_->setPickContext(additions ? pickers::PickSource::Additions : pickers::PickSource::Master, QString(),
                                     editor_->pickerKamokuCd(focusTag_, g.activeCol(), g.activeRow()));
    } else {
        recorded_ = {};
    }
    pickers_->setCaller(this);
    const int source = additions && kind != 10 ? pickers::kOpenAdditions : pickers::kOpenMaster;
    openedPickers_.opened(kind, source);
    pickers_->open(kind, source);
}

void Data_C1S2_Main::markChanged() { editor_->markChanged(); }

pickers::ReceiverForm Data_C1S2_Main::receiverForm() const
{
    return editor_->kind().type ? pickers::ReceiverForm::FittingsType : pickers::ReceiverForm::Fittings;
}

platform::GridModel* Data_C1S2_Main::pickGrid(const QString& control)
{
    platform::GridView* v = viewOf(control);
    return v ? v->gridModel() : nullptr;
}

// Runs after a pick has been written to a cell and does what leaving the cell would have done.
// TwoLines deals with a name and its second half; LeaveCell has an effect for body grid 2 alone.
// Without a grid or with a row below 1 nothing is done, not even a refresh.
void Data_C1S2_Main::followUp(pickers::FollowUp what, const QString& control, int col, int row)
{
    platform::GridModel* g = pickGrid(control);
    if (!g || row < 1)
        return;
    if (what == pickers::FollowUp::TwoLines) {
        editor::SetText_2Lines(*g, col, row);
        // A material picked into the surroundings brought its cost item.
        if (control == editor::focus::kMawari && col == st::MawariCol::MaterialName1)
            editor_->mawariLeft(st::MawariCol::CostItem, row);
    } else if (what == pickers::FollowUp::LeaveCell && control == editor::focus::kBody2) {
        editor_->body2Changed(col);
    }
    refresh();
}

// Gives callers a reference they can use without a test: when no window set was handed in, a
// static empty one is returned, whose find() gives nullptr for every name.
const func::WindowSet& Data_C1S2_Main::windows() const
{
    struct NoWindows : func::WindowSet {
        QObject* find(const QString&) const override { return nullptr; }
    };
    static const NoWindows none;
    return windows_ ? *windows_ : none;
}

// A cancelled dialog and an empty number both end here silently. After a jump the display is
// brought up to date, and so it is after a number that was not found, where the message comes
// first.
void Data_C1S2_Main::seqSearch()
{
    QString seq;
    if (!FindSeq::AskSeqNo(this, windows(), seq) || seq.isEmpty())
        return;
    if (!editor_->jumpToSeq(seq))
        platform::msgBox(QStringLiteral("移動先の SEQNOが見つかりません。"), platform::mb::Exclamation, QStringLiteral("確認"));
    showLayout();
    refresh();
}

// ---- the pop-up menu 編集２ and the row commands -----------------------------------

namespace {

// The name is more than a label: buildPopup() makes it the action's object name, preparePopup()
// looks actions up by it, and popupCommand() chooses the command by comparing it. A changed name
// has to be changed in all of these.
struct PopEntry {
    const char* name;
    const char16_t* caption;
};
constexpr PopEntry kPopEntries[] = {
    {"mnu_pop_Cut", u"切り取り(&T)"},          {"mnu_pop_Copy", u"ｺﾋﾟｰ(&C)"},
    {"mnu_pop_Paste", u"貼り付け(&P)"},        {"mnu_pop_Insert_SPC", u"行挿入（空白）(&H)"},
    {"mnu_pop_Insert_Copy", u"行挿入（ｺﾋﾟｰ）(&I)"}, {"mnu_pop_Clear", u"ｸﾘｱ(&K)"},
    {"mnu_pop_Delete", u"行削除(&D)"},         {"mnu_pop_AddRow", u"行追加"},
};

} // namespace

void Data_C1S2_Main::buildPopup()
{
    popMenu_ = new QMenu(QStringLiteral("編集２"), this);
    popMenu_->setObjectName(QStringLiteral("mnu_pop_Edit"));
    QAction* ref = popMenu_->addAction(QStringLiteral("ﾏｽﾀ参照(&A)"), this, [this] { masterReference(); });
    ref->setObjectName(QStringLiteral("mnu_pop_Select_In"));
    popMenu_->addSeparator()->setObjectName(QStringLiteral("mnu_pop_Sep1"));
    for (const PopEntry& e : kPopEntries) {
        const QString name = QLatin1String(e.name);
        // The entry name is copied, but popTag_ is read when the action is triggered, so the
        // command goes to the grid for which preparePopup() last ran.
        QAction* a = popMenu_->addAction(QString::fromUtf16(e.caption), this, [this, name] { popupCommand(name, popTag_); });
        a->setObjectName(name);
    }
    popMenu_->addSeparator()->setObjectName(QStringLiteral("mnu_pop_Sep2"));
    // The presets 3 and 4 are the ones F8 and F9 set. The value is copied into `p` because a
    // lambda could not capture a structured binding by name before C++20.
    for (const auto& [name, caption, preset] : {std::tuple{"mnu_pop_NameIn", u"名称表示(&N)", 3}, std::tuple{"mnu_pop_CodeIn", u"ｺｰﾄﾞ表示(&Z)", 4}}) {
        QAction* a = popMenu_->addAction(QString::fromUtf16(caption), this, [this, p = preset] {
            mawari_->stopEdit();
            editor_->setDisplayPreset(p, zoom_.rate);
            refresh();
        });
        a->setObjectName(QLatin1String(name));
    }

    // 編集: the same commands on the grid that has the focus, with undo and redo.
    editMenu_->addSeparator();
    // With the formula box used last, the command is offered to it first. If
    // manualFormulaCommand() gives false, as for paste and the row commands, it goes to the grid
    // in focusTag_.
    const auto bar = [this](const char* name, const QString& caption, const QString& entry) {
        QAction* a = editMenu_->addAction(caption, this, [this, entry] {
            if (manualActive_ && manualFormulaCommand(entry))
                return;
            popupCommand(entry, focusTag_);
        });
        a->setObjectName(QLatin1String(name));
    };
    bar("mnu_Cut", QStringLiteral("切り取り(&T)"), QStringLiteral("mnu_pop_Cut"));
    bar("mnu_Copy", QStringLiteral("ｺﾋﾟｰ(&C)"), QStringLiteral("mnu_pop_Copy"));
    bar("mnu_Paste", QStringLiteral("貼り付け(&P)"), QStringLiteral("mnu_pop_Paste"));
    bar("mnu_Insert_SPC", QStringLiteral("行挿入（空白）(&H)"), QStringLiteral("mnu_pop_Insert_SPC"));
    bar("mnu_Insert_Copy", QStringLiteral("行挿入(ｺﾋﾟｰ)(&I)"), QStringLiteral("mnu_pop_Insert_Copy"));
    bar("mnu_Clear", QStringLiteral("ｸﾘｱ(&K)"), QStringLiteral("mnu_pop_Clear"));
    bar("mnu_Delete", QStringLiteral("行削除(&D)"), QStringLiteral("mnu_pop_Delete"));
    bar("mnu_AddRow", QStringLiteral("行追加(&R)"), QStringLiteral("mnu_pop_AddRow"));
    editMenu_->addSeparator();
    QAction* nameIn = editMenu_->addAction(QStringLiteral("名称表示(&N)\tF8"), this, [this] { functionKey(Qt::Key_F8); });
    nameIn->setObjectName(QStringLiteral("mnu_NameIn"));
    QAction* codeIn = editMenu_->addAction(QStringLiteral("ｺｰﾄﾞ表示(&Z)\tF9"), this, [this] { functionKey(Qt::Key_F9); });
    codeIn->setObjectName(QStringLiteral("mnu_CodeIn"));
    editMenu_->addSeparator();
    // Open edits are ended before the step back; otherwise the editor of a cell could still write
    // its text over the state just restored.
    QAction* undo = editMenu_->addAction(QStringLiteral("元に戻す"), this, [this] {
        for (platform::GridView* v : {list_, mawari_})
            v->stopEdit();
        editor_->undoRedo(0);
        refresh();
    });
    undo->setObjectName(QStringLiteral("mnu_Edit_Undo"));
    QAction* redo = editMenu_->addAction(QStringLiteral("やり直す"), this, [this] {
        for (platform::GridView* v : {list_, mawari_})
            v->stopEdit();
        editor_->undoRedo(1);
        refresh();
    });
    redo->setObjectName(QStringLiteral("mnu_Edit_Redo"));
    setProperty("Tag", editor_->undoScreen());
    connect(editMenu_, &QMenu::aboutToShow, this, [this] { mdlUndoRedo::Set_UndoMenu(this); });
    buildMoreCommands();
}

// Starts from a menu in which Copy alone is visible, then shows what suits the grid. An unknown
// tag therefore ends up with nothing but Copy. Row commands for the surroundings and the batch
// list are enabled only while whole rows are selected.
void Data_C1S2_Main::preparePopup(const QString& tag)
{
    popTag_ = tag;
    namespace f = editor::focus;
    platform::GridView* v = viewOf(tag);
    const platform::GridModel* g = v ? v->gridModel() : nullptr;
    const int col = g ? g->activeCol() : 0;
    const bool rows = g && g->isWholeRowsSelected();
    const bool batch = editor_->layout() == Layout::Batch;
    const auto action = [this](const char* name) { return popMenu_->findChild<QAction*>(QLatin1String(name)); };
    for (QAction* a : popMenu_->actions()) {
        a->setVisible(a->objectName() == u"mnu_pop_Copy");
        a->setEnabled(true);
    }
    if (!g)
        return;
    // Later calls override earlier ones for the same entry, and the list relies on this for
    // inserting copies: with whole rows selected in the batch layout the entry is first enabled,
    // then disabled again if no fittings were copied. Names without an action in the menu are
    // passed over.
    const auto show = [&](std::initializer_list<const char*> names, bool enabled = true) {
        for (const char* n : names)
            if (QAction* a = action(n)) {
                a->setVisible(true);
                a->setEnabled(enabled);
            }
    };
    show({"mnu_pop_Sep1", "mnu_pop_Cut", "mnu_pop_Copy", "mnu_pop_Paste"});
    // The reference is offered where a name can be picked: the four name columns of the list,
    // columns 1 to 4 of body grid 2 and the name columns of the surroundings. There, column 6
    // offers it and column 5, the specification code, does not. The material and specification
    // grids offer it in both columns.
    const bool refOn = tag == f::kList      ? col >= st::ListCol::MaterialName1 && col <= st::ListCol::SpecName2
                       : tag == f::kBody1   ? false
                       : tag == f::kBody2   ? col >= 1 && col <= 4
                       : tag == f::kMawari  ? col == 3 || col == 4 || col == 6 || col == 7 || col == 9
                                            : true;
    show({"mnu_pop_Select_In"}, refOn && pickers_);
    const auto rowEntries = [&] {
        show({"mnu_pop_Insert_SPC", "mnu_pop_Insert_Copy", "mnu_pop_Delete"}, rows);
        show({"mnu_pop_Clear"});
    };
    if (tag == f::kList) {
        if (batch) {
            rowEntries();
        } else {
            show({"mnu_pop_Insert_SPC", "mnu_pop_Insert_Copy", "mnu_pop_Delete"});
        }
        // Whole fittings go in where they were copied from the buffer.
        show({"mnu_pop_Insert_Copy"}, (rows || !batch) && editor_->hasCopiedFittings());
        show({"mnu_pop_AddRow"});
    } else if (tag == f::kMawari) {
        rowEntries();
        show({"mnu_pop_AddRow", "mnu_pop_Sep2", "mnu_pop_NameIn", "mnu_pop_CodeIn", "mnu_pop_TujouStdColWidth"});
    } else {
        // These grids hold a single fitting, so the row commands stay visible but cannot be used.
        show({"mnu_pop_Insert_SPC", "mnu_pop_Insert_Copy", "mnu_pop_Delete"}, false);
        show({"mnu_pop_Clear"});
    }
    if (tag == f::kList || tag == f::kMawari)
        show({"mnu_pop_Sep3", "mnu_pop_SaiCopy", "mnu_pop_SaiCrear"});
}

// Carries out a command of either menu. The cases are tried from the special to the general: whole
// fittings of the list, then the open cell of the batch list, then whole rows of the surroundings,
// an open cell editor, and last the selected block. The first two return early, so the general
// branches do not see them.
void Data_C1S2_Main::popupCommand(const QString& entry, const QString& tag)
{
    platform::GridView* v = viewOf(tag);
    if (!v)
        return;
    platform::GridModel& g = *v->gridModel();
    const bool rows = g.isWholeRowsSelected();
    const bool editing = v->isEditing();
    const bool mawari = tag == editor::focus::kMawari;
    const bool list = tag == editor::focus::kList;
    // Whole rows of the surroundings go through the row buffer; cells
    // through the clipboard (the list's cells in the batch layout only).
    const bool cells = !list || editor_->layout() == Layout::Batch;
    // A copy or cut of whole surroundings rows makes the next paste one of rows.
    if (entry == u"mnu_pop_Copy" || entry == u"mnu_pop_Cut") {
        rowsCopied_ = mawari && rows;
        // A copy of whole rows or of more than one column skips the next paste's check.
        checkSkip_ = rows || g.selCol2() > g.selCol1();
    }
    // A single-cell copy's text must suit the column it is pasted into.
    if (entry == u"mnu_pop_Paste" && !list && !checkSkip_ && !(mawari && (rows || rowsCopied_)) &&
        !editor::Chk_PasteText(tag, g.activeCol(), QGuiApplication::clipboard()->text()))
        return;
    // Whole fittings: the list's whole rows, or the list in the normal layout.
    if (list && (rows || editor_->layout() == Layout::Normal) &&
        (entry == u"mnu_pop_Copy" || entry == u"mnu_pop_Cut" || entry == u"mnu_pop_Paste" || entry == u"mnu_pop_Insert_Copy")) {
        // Inserting a copy of whole fittings takes the same path as pasting them, since the last
        // branch serves both entries. The open edit is ended first, so its text belongs to the
        // fitting before that is copied or cut.
        v->stopEdit();
        if (entry == u"mnu_pop_Copy")
            editor_->copyFittings();
        else if (entry == u"mnu_pop_Cut")
            editor_->cutFittings();
        else
            editor_->pasteFittings();
        refresh();
        return;
    }
    // The batch list's cells while one is edited go by their column.
    const bool batchCell = list && editor_->layout() == Layout::Batch && !rows;
    // A paste that follows the copy of a block is left out here and goes to the paste branch
    // further down, since its text is not the value of a single cell.
    if (entry == u"mnu_pop_Copy" || entry == u"mnu_pop_Cut" || entry == u"mnu_pop_Paste")
        if (batchCell && editing && !(entry == u"mnu_pop_Paste" && blockCopied_)) {
            batchCellClipboard(entry, g.activeCol(), std::max(g.activeRow(), 1));
            refresh();
            return;
        }
    if (entry == u"mnu_pop_Copy" || entry == u"mnu_pop_Cut")
        blockCopied_ = !editing && cells && !(mawari && rows);
    // The order of the three tests decides what is copied. Whole surroundings rows win over an
    // open editor, and an open editor, where just the selected text is meant, wins over the block.
    if (entry == u"mnu_pop_Copy") {
        if (mawari && rows)
            editor_->copyRows(tag);
        else if (editing)
            v->editorCopy();
        else if (cells)
            v->copyBlock();
    } else if (entry == u"mnu_pop_Cut") {
        if (mawari && rows)
            editor_->cutRows(tag);
        else if (editing)
            v->editorCut();
        else if (cells)
            v->cutBlock();
        editor_->markChanged();
    } else if (entry == u"mnu_pop_Paste") {
        // rowsCopied_ sends the paste to the row buffer even if no whole rows are selected now,
        // because the rows copied before are not on the clipboard as cells.
        if (mawari && (rows || rowsCopied_))
            editor_->pasteRows(tag);
        else if (editing)
            v->editorPaste();
        else if (cells)
            v->pasteBlock();
        // Whatever way the paste took, the surroundings are worked out again, because pasted
        // sizes, factors or a changed body can alter any of their quantities.
        editor_->formulas().ReCalc_MawariAll();
        editor_->markChanged();
    } else if (entry == u"mnu_pop_Insert_SPC") {
        // The row commands end the edit before rows move; the typed text then lands in the row it
        // was typed in and not in the one that took its place.
        v->stopEdit();
        editor_->insertBlankRows(tag);
    } else if (entry == u"mnu_pop_Insert_Copy") {
        v->stopEdit();
        editor_->insertCopiedRows(tag);
    } else if (entry == u"mnu_pop_Delete") {
        v->stopEdit();
        editor_->deleteRows(tag);
    } else if (entry == u"mnu_pop_Clear") {
        // While a cell is being edited and no block is selected, just the marked text inside the
        // editor is removed. Otherwise the selected cells are cleared.
        if (editing && !g.hasBlockSelection())
            v->editorDeleteSelection();
        else
            editor_->clearSelection(tag);
    } else if (entry == u"mnu_pop_AddRow") {
        editor_->addRows(tag);
    }
    refresh();
}

// Handles an 編集 command for the formula box. True means that the command is finished here, also
// when there was nothing to do; false passes it on to the grid last used.
bool Data_C1S2_Main::manualFormulaCommand(const QString& entry)
{
    // The box may still have the focus, so neither editingFinished nor refresh() would bring box
    // and editor together; the text is stored by hand. When the box is left later, its handler
    // finds the texts equal and does not recalculate a second time.
    const auto commit = [this] {
        editor_->grids().boxes.manualFormula = manual_->text();
        editor_->manualFormulaChanged();
        editor_->markChanged();
        refresh();
    };
    if (entry == u"mnu_pop_Cut") {
        // The selection goes to the clipboard and out of the box; the cursor stays where it began.
        if (manual_->text().isEmpty())
            return true;
        const int start = manual_->hasSelectedText() ? manual_->selectionStart() : manual_->cursorPosition();
        const QString cut = manual_->selectedText();
        QGuiApplication::clipboard()->setText(cut);
        if (!cut.isEmpty()) {
            // With "-0.30*0.50" marked in "0.90*2.10-0.30*0.50", start is 9 and ten characters go,
            // which leaves "0.90*2.10" with the cursor at 9. The cursor is set explicitly because
            // setText() moves it to the end.
            QString t = manual_->text();
            t.remove(start, cut.size());
            manual_->setText(t);
            manual_->setCursorPosition(start);
            commit();
        }
        return true;
    }
    if (entry == u"mnu_pop_Copy")
        return true; // the box's own copy (Ctrl+C in it) is the one
    // Both commands empty the whole box, whatever part of it is selected.
    if (entry == u"mnu_pop_Delete" || entry == u"mnu_pop_Clear") {
        manual_->clear();
        commit();
        return true;
    }
    return false; // paste and the row commands act on the grid last used
}

// Shared by typing in the list and by batchCellClipboard(), which sets cells itself. listChanged()
// comes last, when a typed 内外 code has already become its name and the first name column has been
// through SetText_2Lines().
void Data_C1S2_Main::listCellEdited(int col, int row)
{
    editor_->markChanged();
    if (editor_->layout() == Layout::Batch) {
        // A change of 内外 or class clears detail codes: no undo beyond it.
        if (col == st::ListCol::Naigai || col == st::ListCol::FinishClass)
            editor_->freshSnapshot(true);
        else
            editor_->snapshot(true);
    }
    if (col == st::ListCol::MaterialName1 || col == st::ListCol::SpecName1)
        editor::SetText_2Lines(*editor_->grids().list, col, row);
    if (col == st::ListCol::Naigai)
        codeToName(*editor_->grids().list, col, row, editor_->names().naigai);
    editor_->listChanged(col, row);
}

// Serves the one cell being edited in the batch list. The columns fall into three groups: plain
// values taken as a whole, names of which a marked part can be cut or copied, and the finish
// class, which travels as its code.
void Data_C1S2_Main::batchCellClipboard(const QString& entry, int col, int row)
{
    namespace L = st::ListCol;
    platform::GridModel& g = *editor_->grids().list;
    QClipboard* clip = QGuiApplication::clipboard();
    const bool whole = (col >= L::Symbol && col <= L::Count) || col == L::CostItem || col == L::Summary ||
                       col == L::Skirting || col == L::Floor;
    const bool names = col >= L::MaterialName1 && col <= L::SpecName2;
    if (entry != u"mnu_pop_Paste") {
        // The cell's text, the selected part of a name, the code of a finish class.
        if (whole)
            clip->setText(list_->editorText());
        else if (names)
            entry == u"mnu_pop_Cut" ? list_->editorCut() : list_->editorCopy();
        else if (col == L::FinishClass)
            clip->setText(editor_->names().siageKbnCode(list_->editorText().trimmed()));
        return;
    }
    const QString text = clip->text();
    if (whole || col == L::FinishClass) {
        // The cell editor is closed before the cell is set, so its old text cannot end up on top
        // of the pasted one.
        list_->stopEdit(true);
        // A finish class is pasted as its code and shown by its name.
        g.setText(col, row, col == L::FinishClass ? editor_->names().siageKbnName(text.trimmed()) : text);
        if (col != L::Skirting && col != L::Floor)
            listCellEdited(col, row);
        else
            editor_->snapshot(true);
    } else {
        list_->editorPaste();
    }
}

void Data_C1S2_Main::specLinesKey()
{
    // F5 in the batch layout on the specification names of a fitting with a symbol.
    if (editor_->layout() != Layout::Batch || focusTag_ != editor::focus::kList)
        return;
    platform::GridModel& g = *editor_->grids().list;
    const int col = g.activeCol(), row = std::max(g.activeRow(), 1);
    // The key has an effect on the two specification name columns, and there only for a row that
    // has a symbol; an empty row has no fitting whose specification lines could be shown.
    if ((col != st::ListCol::SpecName1 && col != st::ListCol::SpecName2) || st::Cell(g, st::ListCol::Symbol, row).isEmpty())
        return;
    list_->stopEdit();
    // The batch list is saved first, so that the window opened next works from the stored state of
    // the rows. If saving fails, it is not opened.
    if (!editor_->store().Save_IkkatuAll(editor_->formulas()))
        return;
    if (specLines_)
        specLines_->open(*this, row);
    refresh();
}

// The common end of a helper window. The lock is given back first; `reload` then tells whether the
// data may have been changed in the database and must be read again, since the editor still shows
// its earlier state.
void Data_C1S2_Main::aidClosed(app::LockKind lock, bool reload)
{
    editor::locks::Release(editor_->state(), editor_->database(), lock);
    if (reload)
        editor_->ReLoad();
    refresh();
}

// Takes the result of Display(). If the window could not be shown it is deleted here and its lock
// given back without a reload, and false tells the caller not to keep the pointer. After true the
// window lives on and gives the lock back through its closed signal.
bool Data_C1S2_Main::showAid(QWidget* w, bool shown, app::LockKind lock)
{
    if (!shown) {
        delete w;
        aidClosed(lock, false);
        return false;
    }
    return true;
}

// Shows the message itself, so callers need only stop on false. It is handed over as a callback to
// switchLayout() and takeAidLock(), which leaves it to them when to ask.
bool Data_C1S2_Main::aidsAllowed() const
{
    // The first of the reference windows that is open refuses.
    if (reference_ && reference_->isVisible()) {
        platform::msgBox(QStringLiteral("建具廻り参照画面が開いています．"), platform::mb::Exclamation);
        return false;
    }
    if (elevation_) {
        platform::msgBox(QStringLiteral("姿図マスタ参照画面が開いています．"), platform::mb::Exclamation);
        return false;
    }
    return true;
}

// The tests run in order and stop at the first that fails, so one message appears at a time: open
// reference windows, then the floor make-up, then the floor check of the fittings. The last one
// returns its message as text, and an empty text means passed.
bool Data_C1S2_Main::symbolEntryAllowed() const
{
    if (!aidsAllowed())
        return false;
    const editor::EditorSetup& setup = editor_->setup();
    // The floor make-up of the outline, unless the floor column holds types.
    const bool typeColumn = setup.floorDivision == u"2" && setup.floorSummary == u"1";
    if (!editor_->kind().type && !typeColumn && !store::ChkKaiRange(editor_->project(), editor_->kind())) {
        platform::msgBox(QStringLiteral("共通概要の階構成（一般） に１～８０を入力してください。"));
        return false;
    }
    const QString duplicate = aids::TateguFloorCheck(editor_->project(), editor_->kind(), editor_->names());
    if (!duplicate.isEmpty()) {
        platform::msgBox(duplicate, platform::mb::Exclamation);
        return false;
    }
    return true;
}

void Data_C1S2_Main::openBatchChange()
{
    closeShapePicker();
    const app::LockKind lock = editor_->kind().lockBatchChange;
    // An open window is tested first, so a second click does not ask for the lock again. The
    // member pointer doubles as the mark that the window is open: it is set after a successful
    // Display() and cleared in the closed handler.
    if (batchChange_ || !editor_->takeAidLock(lock, true, [this] { return aidsAllowed(); })) {
        refresh();
        return;
    }
    auto* w = new aids::ui::Data_C1S2_Toso(editor_->project(), editor_->kind(), editor_->names(),
                                           editor_->formulas().threeDecimals(), editor_->kind().type, this);
    // Modal to the editor's window hierarchy: the editor and the shell wait
    // until it has closed, while the pickers (windows of their own, opened
    // from its specification window) still take input.
    w->setWindowModality(Qt::WindowModal);
    w->setAttribute(Qt::WA_DeleteOnClose);
    connect(w, &aids::ui::Data_C1S2_Toso::elevationAsked, this, [this] { openElevationReference(1); });
    // This window reloads the editor whatever it reports on closing, so its flag is not used. The
    // lock kind is copied into the handler, which runs long after this method has ended.
    connect(w, &aids::ui::Data_C1S2_Toso::closed, this, [this, lock](bool) {
        batchChange_ = nullptr;
        aidClosed(lock, true);
    });
    if (showAid(w, w->Display(), lock))
        batchChange_ = w;
}

void Data_C1S2_Main::openBatchEntry()
{
    closeShapePicker();
    const app::LockKind lock = editor_->kind().lockBatchItems;
    if (batchEntry_ || !editor_->takeAidLock(lock, false, [this] { return aidsAllowed(); })) {
        refresh();
        return;
    }
    auto* w = new aids::ui::Data_C1S2_Ikkatsu(editor_->project(), editor_->kind(), editor_->names(), editor_->defaults(),
                                             editor_->formulas().threeDecimals(), this);
    w->setPickers(pickers_, editor_->state().sanshoKind == 1);
    // Modal to the editor's window hierarchy, so that its F1 pickers
    // (windows of their own) still take input.
    w->setWindowModality(Qt::WindowModal);
    w->setAttribute(Qt::WA_DeleteOnClose);
    connect(w, &aids::ui::Data_C1S2_Ikkatsu::elevationAsked, this, [this] { openElevationReference(2); });
    // Here the editor reloads only if the entry was submitted; after a cancel its state is kept.
    // The pointer is cleared first, so that nothing called afterwards takes the window for open.
    connect(w, &aids::ui::Data_C1S2_Ikkatsu::closed, this, [this, lock](bool submitted) {
        batchEntry_ = nullptr;
        if (pickers_)
            pickers_->setCaller(this); // the picks land in the editor again
        if (submitted)
            editor_->markChanged();
        aidClosed(lock, submitted);
    });
    if (showAid(w, w->Display(), lock))
        batchEntry_ = w;
}

void Data_C1S2_Main::openSymbolEntry()
{
    closeShapePicker();
    const app::LockKind lock = editor_->kind().lockSymbolEntry;
    // floorQuantity_ is tested too, because that window is reached from the symbol entry and works
    // under the same lock, which it takes over.
    if (symbolEntry_ || floorQuantity_ || !editor_->takeAidLock(lock, false, [this] { return symbolEntryAllowed(); })) {
        refresh();
        return;
    }
    const editor::EditorSetup& setup = editor_->setup();
    const bool byType = setup.floorDivision == u"2";
    auto* w = new aids::ui::Data_C1S2_SymbolJoinery(
        editor_->project(), editor_->kind(), editor_->names(), editor_->defaults(), editor_->formulas().threeDecimals(),
        editor_->symbolX(), editor_->kind().type || byType ? QStringLiteral("ﾀｲﾌﾟ別数量入力") : QStringLiteral("階別数量入力"), this);
    // The counts need fitting summaries per floor (per type).
    if (setup.floorSummary != u"1")
        w->setQuantityRefusal(byType ? QStringLiteral("ﾀｲﾌﾟ別指示が「ﾀｲﾌﾟ別集計なし」の場合はﾀｲﾌﾟ別数量入力できません。")
                              : editor_->kind().type ? QStringLiteral("階別指示が「階別集計なし」の場合はﾀｲﾌﾟ別数量入力できません。")
                                                     : QStringLiteral("階別指示が「階別集計なし」の場合は階別数量入力できません。"));
    w->setWindowModality(Qt::ApplicationModal);
    w->setAttribute(Qt::WA_DeleteOnClose);
    connect(w, &aids::ui::Data_C1S2_SymbolJoinery::closed, this, [this, lock](bool written) {
        symbolEntry_ = nullptr;
        if (written)
            editor_->markChanged();
        aidClosed(lock, true);
    });
    // The per-floor (per-type) counts take the lock over.
    connect(w, &aids::ui::Data_C1S2_SymbolJoinery::handedOver, this, [this, lock](bool written) {
        // There is no call of aidClosed() here: the lock stays held and passes to
        // openFloorQuantity(), which sees to its release. Giving it back at this point would let
        // another user in between the two windows.
        symbolEntry_ = nullptr;
        if (written)
            editor_->markChanged();
        openFloorQuantity(lock);
    });
    if (showAid(w, w->Display(), lock))
        symbolEntry_ = w;
}

// The caller must already hold `lock`; this method does not take it. It is given back when the
// window closes, or by showAid() if the window cannot be shown.
void Data_C1S2_Main::openFloorQuantity(app::LockKind lock)
{
    // The building types' names: the project's, else the name master's.
    QHash<QString, QString> typeNames;
    // By type in the type take-off, and in the take-off of a project whose
    // fitting summaries go by building type.
    const bool typeMode = editor_->setup().typeColumn;
    if (typeMode) {
        // The names serve the column headings only, so a database that cannot be read does not
        // stop the window. What was read before the failure is kept.
        try {
            st::addBuildingTypeNames(editor_->project(), typeNames);
            st::addBuildingTypeNames(*editor_->state().openDatabase(mdlChgSQL::kMeishoMstDB), typeNames);
        } catch (const platform::Error&) {
            // Without names the columns are headed by their codes.
        }
    }
    auto* w = new aids::ui::Data_C1S2_FloorAnotherQuantity(editor_->project(), editor_->kind(), typeMode,
                                                           editor_->formulas().threeDecimals(), editor_->names(),
                                                           editor_->defaults(), typeNames, this);
    w->setWindowModality(Qt::ApplicationModal);
    w->setAttribute(Qt::WA_DeleteOnClose);
    connect(w, &aids::ui::Data_C1S2_FloorAnotherQuantity::closed, this, [this, lock](bool written) {
        floorQuantity_ = nullptr;
        if (written)
            editor_->markChanged();
        aidClosed(lock, true);
    });
    if (showAid(w, w->Display(), lock))
        floorQuantity_ = w;
}

// `caller` tells who asked: 0 the editor, 1 the batch change, 2 the batch entry. There is one such
// window at a time, and a second request just raises the open one, which keeps the caller it was
// made for.
void Data_C1S2_Main::openElevationReference(int caller)
{
    if (elevation_) {
        elevation_->raise();
        return;
    }
    std::shared_ptr<platform::db::Connection> master;
    try {
        master = editor_->state().openDatabase(mdlChgSQL::kSugatazuMstDB);
    } catch (const platform::Error& e) {
        platform::msgBox(e.description(), platform::mb::Critical, QStringLiteral("ｴﾗｰﾒｯｾｰｼﾞ"));
        return;
    }
    // Beside the window that asked, so that it takes input while that one waits.
    QWidget* over = caller == 2 ? static_cast<QWidget*>(batchEntry_) : caller == 1 ? static_cast<QWidget*>(batchChange_) : this;
    // The asking window becomes the parent; if its pointer is not set, the editor's window takes
    // that place.
    auto* w = new aids::ui::Data_C1S2_Sugatazu(master, editor_->names(), editor_->defaults(), true, caller, over ? over : this);
    w->setAttribute(Qt::WA_DeleteOnClose);
    // A selected drawing goes to the editor or to the batch entry, depending on the caller. For
    // the batch entry the pointer is tested again, because the selection comes long after the
    // request and that window may have closed since.
    connect(w, &aids::ui::Data_C1S2_Sugatazu::selected, this, [this, w, caller] {
        if (caller == 0)
            applyDrawing(w->model());
        else if (caller == 2 && batchEntry_)
            batchEntry_->appendDrawing(w->model());
    });
    // The add-data key writes the shared master: refused while another
    // login maintains it (lock 07).
    connect(w, &aids::ui::Data_C1S2_Sugatazu::addDataAsked, this, [this, w](int i) {
        std::optional<app::LockKind> held;
        if (mdlChgSQL::chkHaitaAry(editor_->state(), mdlChgSQL::kSugatazuMstDB, {app::LockKind::SugatazuMst}, held) == app::LockResult::Busy) {
            platform::msgBox(mdlChgSQL::HaitaMessage(editor_->state().haitaUser), platform::mb::Exclamation, QStringLiteral("確認"));
            return;
        }
        mawariView()->stopEdit();
        w->addData(i, *editor_->grids().mawari);
    });
    // Also when the window that asked for it closes and takes it along.
    connect(w, &QObject::destroyed, this, [this] { elevation_ = nullptr; });
    // The pointer is kept only after the window has been shown, so a failed Display() leaves
    // elevation_ empty and the other helper windows are not refused because of it.
    if (!w->Display()) {
        delete w;
        return;
    }
    elevation_ = w;
}

// Takes over a drawing from the reference window: its material and specification names go to the
// body, and in the normal layout its rows go to the surroundings. The two parts are asked about
// separately, so declining to overwrite the names still leads on to the surroundings.
void Data_C1S2_Main::applyDrawing(const aids::Sugatazu& drawing)
{
    namespace mb = platform::mb;
    for (platform::GridView* v : {listView(), mawariView()})
        v->stopEdit();
    store::EditGrids& g = editor_->grids();
    const aids::SugatazuHeader& h = drawing.header();
    // The body's names, asked before any is overwritten.
    const bool batch = editor_->layout() == editor::Layout::Batch;
    const int row = std::max(g.list->activeRow(), 1);
    bool any = false;
    if (batch) {
        for (int c = store::ListCol::MaterialName1; c <= store::ListCol::SpecName2; ++c)
            any = any || !g.list->text(c, row).trimmed().isEmpty();
    } else {
        for (platform::GridModel* n : {g.hontaiZ.get(), g.hontaiK.get()})
            any = any || !n->text(1, 1).trimmed().isEmpty() || !n->text(2, 1).trimmed().isEmpty();
    }
    // With all name cells blank there is nothing to lose, and the names are written without a
    // question. Cancel is the default button, so a hasty Enter does not overwrite them.
    if (!any || platform::msgBox(QStringLiteral("建具本体の材料・規格名称を上書きしてもよろしいですか？"),
                                 mb::OKCancel | mb::Question | mb::DefaultButton2, QStringLiteral("確認")) == mb::OK) {
        if (batch) {
            g.list->setText(store::ListCol::MaterialName1, row, h.name);
            editor::SetText_2Lines(*g.list, store::ListCol::MaterialName1, row);
            g.list->setText(store::ListCol::SpecName1, row, h.spec);
            editor::SetText_2Lines(*g.list, store::ListCol::SpecName1, row);
        } else {
            // Each name grid is emptied first, so that no second half or further line of the old
            // name remains beside the new text, which then goes through SetText_2Lines().
            for (const auto& [n, text] : {std::pair{g.hontaiZ.get(), h.name}, std::pair{g.hontaiK.get(), h.spec}}) {
                n->clearAll();
                n->setText(1, 1, text);
                editor::SetText_2Lines(*n, 1, 1);
            }
        }
    }
    if (!batch) {
        // The question comes up only when both sides have rows. With empty surroundings the rows
        // simply become the first ones, and a drawing without rows adds nothing.
        const bool both = g.mawari->lastDataRow() > 0 && drawing.grid().lastDataRow() > 0;
        if (both && platform::msgBox(QStringLiteral("建具廻りは選択中の建具廻りの最終行に追加されます。"),
                                     mb::OKCancel | mb::Question | mb::DefaultButton2, QStringLiteral("確認")) != mb::OK) {
            refresh();
            return;
        }
        drawing.AppendTo(*g.mawari);
        // The appended rows bring formulas from another fitting, so their quantities are worked
        // out anew with the sizes of the fitting shown.
        editor_->formulas().ReCalc_MawariAll();
    }
    editor_->markChanged();
    refresh();
}

// The picker is created at the first request and used again afterwards, so its signal is connected
// once. A second connection would refresh the window twice for each pick.
void Data_C1S2_Main::openShapePicker()
{
    if (!shapePicker_) {
        shapePicker_ = new Data_C1S2_TateguShape(*editor_, this);
        connect(shapePicker_, &Data_C1S2_TateguShape::picked, this, [this] { refresh(); });
    }
    shapePicker_->Display(window());
}

void Data_C1S2_Main::closeShapePicker()
{
    if (shapePicker_)
        shapePicker_->Close_TateguShape();
}

} // namespace fittings::ui
