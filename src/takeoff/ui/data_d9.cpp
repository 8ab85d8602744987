/*
 * Runs the take-off window for one open room, whose whole state sits in room_ and is shared by the
 * grids, the boxes and the calculation. DataS4_After brings a room in: it moves the lock, clears
 * the old room, reads the new one, fills the controls and recalculates. Edits then set
 * room_.changed, and leaving a cell or box converts the entry and may recalculate. leaveRoom
 * checks and saves, and both showRoomList and requestClose go through it before the room is given
 * up. While room_.loading is set, most change handlers ignore what the program itself writes.
 */
#include "takeoff/ui/data_d9.h"

#include "app/caches.h"
#include "app/code_names.h"
#include "app/name_caches.h"
#include "app/dropdown_lists.h"
#include "app/editflags.h"
#include "app/open_project.h"
#include "app/shared_connections.h"
#include "common/code_text.h"
#include "common/key_filters.h"
#include "common/settings_files.h"
#include "common/zoom.h"
#include "platform/db/connection.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "platform/ui/gridview.h"
#include "takeoff/roomcalc/grid_layout.h"
#include "takeoff/screen/display_modes.h"
#include "takeoff/screen/header_cells.h"
#include "takeoff/screen/header_boxes.h"
#include "takeoff/screen/memory_grid.h"
#include "takeoff/screen/record.h"
#include "takeoff/screen/room_view.h"
#include "takeoff/screen/rooms.h"
#include "takeoff/screen/save.h"
#include "takeoff/screen/save_checks.h"
#include "takeoff/screen/shape_types.h"
#include "takeoff/ui/data_d9_pictures.h"
#include "takeoff/ui/frm_error_lists.h"
#include "takeoff/screen/grid_lists.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <functional>

namespace takeoff::ui {

namespace ss = finishlist::layout::ss;
namespace mem = finishlist::layout::mem;
namespace mb = platform::mb;
using platform::CellRange;
using platform::GridView;

namespace {

constexpr int kInterior = 0, kExterior = 1, kMisc = 2;

// The position in this table is the button's number everywhere else: buttons_[10] is 部屋計算 and
// buttons_[4] and buttons_[5] are the previous and next room. Inserting a caption in the middle
// would shift the connections and visibility rules below.
const char16_t* const kButtonCaptions[25] = {
    u"閉じる", u"部屋形状", u"部屋追加", u"部屋削除", u"前の部屋", u"次の部屋", u"部屋一覧", u"仕上表", u"建具",
    u"他部屋参照", u"部屋計算", u"資料非表示", u"ﾒﾓﾘ式表示", u"上書", u"ﾃﾞｼﾞﾀｲｼﾞﾝｸﾞ", u"取込", u"一室集計",
    u"ショット", u"ｽﾞｰﾑ", u"ｾｯﾄ", u"ｽﾞｰﾑ", u"ｾｯﾄ", u"一覧表選択", u"ﾒﾓﾘ式ｺﾋﾟｰ", u"開口補強"};

// The name caches the item grid's names come from: parts (master, project),
// cost items (master, project) and units.
constexpr int kNameKinds[] = {4, 14, 3, 13, 20};

const QStringList& gaibuCategories()
{
    return screen::gaibuCategoryNames();
}

const QColor kAreaGrey(224, 224, 224);

// The screen's row in the lock table while it is open (`lock17_`): "17"
// while it shows finish rooms, "D2" while it shows type rooms.
app::LockKind screenLockKind(int hiroiKbn) { return hiroiKbn == 2 ? app::LockKind::TypeHiroi : app::LockKind::SiageHiroi; }

QLineEdit* box(QWidget* owner, const QString& name, int width)
{
    auto* e = new QLineEdit(owner);
    e->setObjectName(name);
    e->setFixedWidth(width);
    e->setAlignment(Qt::AlignRight);
    return e;
}

GridView* oneRowGrid(QWidget* owner, platform::GridModel& model, const QString& name)
{
    GridView* v = headerRowGrid(owner, model, name);
    // A header grid is a one-row form: its drop-downs (仕上区分, floors, ...)
    // keep their arrows when the cursor stands in another cell or grid.
    v->setComboArrowsAlways(true);
    return v;
}

} // namespace

// What leaving a cell of the item grid asks of the window.
class Data_D9::LeaveHost : public screen::LeaveCellHost {
public:
    explicit LeaveHost(Data_D9& screen) : screen_(screen) {}
    void heyaCalAuto() override { screen_.heyaCalAuto(); }
    // The row passed in is not used; the whole item grid is coloured again.
    void rowColours(int) override { screen::SS_ColorSet(screen_.room_, screen_.colors_); }
    void pickTarget(int col, int row) override { screen_.recordCell(QStringLiteral("SS"), col, row); }

private:
    Data_D9& screen_;
};

// ---------------------------------------------------------------------------
// The load step

Data_D9::Data_D9(app::OpenProject& project, QWidget* parent)
    : QWidget(parent), project_(project), locks_(project)
{
    setObjectName(QStringLiteral("Data_D9"));
    setWindowTitle(QStringLiteral("仕上拾い"));
    finishlist::ColorIni_Init();
    colors_ = finishlist::ScreenColours::fromSettings();
    // The name limit is in bytes, not characters: 32 when the option is 1, otherwise 64.
    room_.nameMaxBytes = project.options().siageNameMaxByte == 1 ? 32 : 64;
    // The lists must be there before initItemGrid and initHeaderGrids, which take them as input.
    loadLists();
    for (int kind : kNameKinds) {
        try {
            project_.loadNames(kind);
        } catch (const platform::Error&) {
            // A name cache that cannot be read leaves its names empty.
        }
    }
    screen::initItemGrid(room_, lists_, colors_);
    screen::initMemoryGrid(room_, colors_);
    screen::initHeaderGrids(room_, lists_);
    categoryModel_.setCellType(CellRange::column(1), platform::CellType::comboBox(gaibuCategories().join(u'\t'), false));
    categoryModel_.setColWidth(0, 0);
    categoryModel_.setColWidth(1, 14);
    // The grid models are set up first, then the views are built on top of them.
    buildControls();

    // Without a project database the name and finish-list sources are not created, and entryEnv_
    // gets no pointers to them here.
    if (platform::db::Connection* c = project_.project()) {
        mdlChgSQL::JidoEnzan_Load(*c);
        // Names of typed codes and the finish lines of typed finish codes.
        app::AppState& st = project_.state();
        auto shared = [&st, this](modDBCommon::Shared which) -> platform::db::Connection* {
            modDBCommon::Connections& cs = project_.connections();
            // Uses the shared connection if it is already open, otherwise tries to open it. A
            // database that does not open yields null rather than stopping the screen.
            return cs.isOpen(which) || cs.open(st, which) ? cs.get(which) : nullptr;
        };
        platform::db::Connection* nameMaster = shared(modDBCommon::Shared::MeishoMst);
        // finishList_ takes codeNames_ by reference, so the names are created first. entryEnv_
        // keeps plain pointers to both, which stay owned by this window.
        codeNames_ = std::make_unique<screen::CachedCodeNames>(project_.names(), c, nameMaster);
        finishList_ = std::make_unique<screen::ProjectFinishList>(*c, shared(modDBCommon::Shared::SiageList),
                                                                  shared(modDBCommon::Shared::KamokuKigo), *codeNames_);
        entryEnv_.names = codeNames_.get();
        entryEnv_.list = finishList_.get();
    }
    entryEnv_.options.kihonJohoOpt = editionCode();
    entryEnv_.options.siageCodeAutoNum = project_.options().siageCodeAutoNum != 0;
    entryEnv_.options.chgSCdMsg = project_.options().checks.d9ChgSCdMsg;
    entryEnv_.options.trelvanOutVer = project_.options().trelvanOutVer;
    leaveHost_ = std::make_unique<LeaveHost>(*this);
    try {
        locks_.upd_D1D9Lock(screenLockKind(room_.hiroiKbn), false);
        // Set only after the lock call has returned. If it throws, the window still opens with
        // lock17_ false, and DataS4_After tries again when a room is shown.
        lock17_ = true;
    } catch (const platform::Error& e) {
        platform::msgBox(e.info().description, mb::Critical, QStringLiteral("排他制御"));
    }
    Field_Change(screen::ItemView::Names);
    applyPanels();
    // The error window comes up by itself at the first entry appended to the list; further entries
    // find it visible already.
    errors_.appended = [this] {
        if (errorWindow_ && !errorWindow_->isVisible())
            errorWindow_->show();
    };
    errorWindow_ = new Frm_ErrorListD9(errors_, this);
    connect(errorWindow_, &Frm_ErrorListD9::jumpToLine, this, &Data_D9::jumpToLine);
    // Building the controls and setting the display mode is not an edit, so both flags start
    // clean.
    room_.changed = false;
    room_.memoryChanged = false;
    loaded_ = true;
}

Data_D9::~Data_D9()
{
    // Cut first, so that an entry appended during the teardown cannot reach for the error window.
    errors_.appended = nullptr;
    // The controls show the open room's grids: they go before the room. The
    // project may be gone already (the shell deletes its windows last), so
    // nothing here reaches it; closing gave back what the screen held.
    const QObjectList kids = children();
    // Members are destroyed before the QWidget base deletes its children, so the views would
    // otherwise outlive the grid models in room_. The loop runs over a copy of the list because
    // each deletion takes the child out of children().
    for (QObject* child : kids)
        if (child->isWidgetType())
            delete child;
}

void Data_D9::loadLists()
{
    // The lists depend on the category, so they are fetched again whenever another room is shown.
    lists_ = screen::gridListsOf(project_, room_.category);
}

// Creates the widgets, then connects them. The order at the end matters: installKeyFilter reaches
// only widgets that exist when it runs, so a control added after that call gets no mode keys from
// it.
void Data_D9::buildControls()
{
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(4, 4, 4, 4);
    root->setSpacing(3);
    HeaderFrame frame;
    frame.build(this, QStringLiteral("N"), QString(), 3);
    picture1_ = frame.picture1;
    QGridLayout* head = frame.grid;
    title_ = frame.title;
    lblIMode_ = frame.inputMode;
    lblDspMode_ = frame.displayMode;

    // Column 0: the identity grids.
    auto* ident = new QVBoxLayout;
    identityPanel_ = new QWidget(picture1_);
    auto* mirror = new QHBoxLayout(identityPanel_);
    mirror->setContentsMargins(0, 0, 0, 0);
    // headerViews_ is indexed by grid number minus 11, whatever the order on the screen: SpD11 is
    // 0, SpD14 is 3 and SpD16 is 5. headerView and the change handlers rely on this.
    headerViews_[3] = oneRowGrid(identityPanel_, room_.spD14, QStringLiteral("SpD14"));
    headerViews_[4] = oneRowGrid(identityPanel_, room_.spD15, QStringLiteral("SpD15"));
    headerViews_[3]->setFixedWidth(200);
    headerViews_[4]->setFixedWidth(70);
    mirror->addWidget(headerViews_[3]);
    mirror->addWidget(headerViews_[4]);
    mirror->addStretch();
    ident->addWidget(identityPanel_);
    headerViews_[0] = oneRowGrid(picture1_, room_.spD11, QStringLiteral("SpD11"));
    ident->addWidget(headerViews_[0]);
    placePanel_ = new QWidget(picture1_);
    auto* place = new QHBoxLayout(placePanel_);
    place->setContentsMargins(0, 0, 0, 0);
    headerViews_[1] = oneRowGrid(placePanel_, room_.spD12, QStringLiteral("SpD12"));
    headerViews_[2] = oneRowGrid(placePanel_, room_.spD13, QStringLiteral("SpD13"));
    place->addWidget(headerViews_[1], 3);
    place->addWidget(headerViews_[2], 2);
    ident->addWidget(placePanel_);
    remarksPanel_ = new QWidget(picture1_);
    auto* remarks = new QHBoxLayout(remarksPanel_);
    remarks->setContentsMargins(0, 0, 0, 0);
    headerViews_[5] = oneRowGrid(remarksPanel_, room_.spD16, QStringLiteral("SpD16"));
    remarks->addWidget(headerViews_[5]);
    categoryPanel_ = new QWidget(picture1_);
    categoryPanel_->setObjectName(QStringLiteral("FrameS_2"));
    auto* cat = new QHBoxLayout(categoryPanel_);
    cat->setContentsMargins(0, 0, 0, 0);
    cat->addWidget(headerLabel(categoryPanel_, QStringLiteral("ｶﾃｺﾞﾘ")));
    categoryView_ = oneRowGrid(categoryPanel_, categoryModel_, QStringLiteral("SpdCategory"));
    categoryView_->setFixedWidth(130);
    categoryModel_.setRowHeight(0, 0);
    categoryView_->setFixedHeight(26);
    cat->addWidget(categoryView_);
    remarks->addWidget(categoryPanel_);
    ident->addWidget(remarksPanel_);
    ident->addStretch();
    head->addLayout(ident, 1, 0);

    // Column 1: dimensions and areas, shape type and pictures.
    dims_.build(picture1_, [this](QWidget* panel, int i, const QString& name) -> QWidget* {
        // The builder asks for the boxes by one running number: 0 to 5 are the dimensions and 6 to
        // 9 the four areas, so 7 becomes areas_[1].
        if (i < 6)
            return txt_[size_t(i)] = box(panel, name, 64);
        return areas_[size_t(i - 6)] = box(panel, name, 78);
    });
    dimsPanel_ = dims_.panel;
    lblSeqNo_ = dims_.seqNo;
    head->addWidget(dimsPanel_, 1, 1);

    // Key filters of the boxes: numbers with a point and a minus; the
    // skirting F whole numbers and blanks unless the shape is a pitched
    // roof. A refused key sounds the bell.
    const auto boxFilter = [](std::function<int(int)> f) {
        return [f = std::move(f)](int key) {
            const int refused = f(key);
            if (refused)
                QApplication::beep();
            return refused;
        };
    };
    for (int i = 0; i < 6; ++i)
        kyotu::KeyFilter::install(txt_[i], boxFilter([this, i](int key) {
            // The shape code is looked at on each key press, so the rule for box F changes as soon
            // as another shape type is chosen.
            return i == 5 && room_.shapeCode != 6 ? func::KeyChk_DigitSpace(key) : func::KeyChk_Decimal(key);
        }));
    for (int i = 0; i < 4; ++i)
        kyotu::KeyFilter::install(areas_[i], boxFilter(&func::KeyChk_Decimal));
    for (int i = 0; i < 6; ++i) {
        txt_[i]->installEventFilter(this);
        // textEdited comes only from typing, not from setText, so values written by the program do
        // not mark the room as changed.
        connect(txt_[i], &QLineEdit::textEdited, this, [this] {
            if (!room_.loading)
                room_.changed = true;
        });
    }
    for (int i = 0; i < 4; ++i) {
        areas_[i]->installEventFilter(this);
        connect(areas_[i], &QLineEdit::textEdited, this, [this] {
            if (!room_.loading)
                room_.changed = true;
        });
    }

    shapePanel_ = new QWidget(picture1_);
    shapePanel_->setObjectName(QStringLiteral("Frame3"));
    auto* shapeCol = new QVBoxLayout(shapePanel_);
    shapeCol->setContentsMargins(0, 0, 0, 0);
    cmbType_ = new QComboBox(shapePanel_);
    cmbType_->setObjectName(QStringLiteral("Cmb_Type"));
    shapeCol->addWidget(cmbType_);
    auto* pics = new QHBoxLayout;
    typePicture_ = new ShapeTypePicture(shapePanel_);
    shapePicture_ = new ShapePicture(shapePanel_);
    pics->addWidget(typePicture_);
    pics->addWidget(shapePicture_);
    shapeCol->addLayout(pics);
    head->addWidget(shapePanel_, 1, 2);
    // activated is sent only when the user picks an entry; setting the index in code does not run
    // chooseShapeType.
    connect(cmbType_, QOverload<int>::of(&QComboBox::activated), this, &Data_D9::chooseShapeType);
    connect(typePicture_, &ShapeTypePicture::clicked, this, [this] {
        if (cmbType_->count() > 0)
            chooseShapeType((cmbType_->currentIndex() + 1) % cmbType_->count());
    });

    // Column 3: quantities (資料) and the memory formulas.
    auto* right = new QVBoxLayout;
    quantityBoxes_.build(picture1_);
    quantityPanel_ = quantityBoxes_.panel;
    right->addWidget(quantityPanel_);
    memoryView_ = new GridView(picture1_);
    memoryView_->setObjectName(QStringLiteral("SpdMemory"));
    memoryView_->setGridModel(&room_.memory);
    memoryView_->setMinimumWidth(360);
    // The filter answers 1 to refuse a key and 0 to let it through, so a key for which
    // memorySymbolKey gives 0 is refused.
    memoryView_->setKeyFilter(mem::Kigo, [](int code) { return screen::memorySymbolKey(code) == 0 ? 1 : 0; });
    right->addWidget(memoryView_);
    head->addLayout(right, 1, 3);
    head->setColumnStretch(0, 3);
    root->addWidget(picture1_);

    // The item grid.
    ssView_ = new GridView(this);
    ssView_->setObjectName(QStringLiteral("SS"));
    ssView_->setGridModel(&room_.ss);
    root->addWidget(ssView_, 1);
    connect(ssView_, &GridView::colWidthChanged, this, [this](int col, int) { SS_ColWidthChange(col); });

    // The command buttons.
    auto* bar = new QHBoxLayout;
    bar->setSpacing(2);
    for (int i = 0; i < 25; ++i) {
        auto* b = new QPushButton(QString::fromUtf16(kButtonCaptions[i]), this);
        b->setObjectName(QStringLiteral("d9n_Cmd_%1").arg(i));
        b->setAutoDefault(false);
        buttons_[i] = b;
        // Buttons 14, 15, 17 to 21, 23 and 24 are created but hidden and left out of the bar, so
        // that every number up to 24 still has a valid pointer.
        if (i > 13 && i != 16 && i != 22)
            b->hide(); // the CAD, shot and zoom commands come with their own screens
        else
            bar->addWidget(b);
    }
    bar->addStretch();
    root->addLayout(bar);
    connect(buttons_[0], &QPushButton::clicked, this, &QWidget::close);
    connect(buttons_[6], &QPushButton::clicked, this, &Data_D9::showRoomList);
    connect(buttons_[22], &QPushButton::clicked, this, [this] { openStandardFinishPicker(); });
    connect(buttons_[10], &QPushButton::clicked, this, [this] {
        collectHeader();
        // The undo history starts afresh after a calculation by button, so undo cannot go back to
        // the state before it.
        recalculate();
        restartUndo();
    });
    connect(buttons_[11], &QPushButton::clicked, this, [this] { setSiryoHidden(!room_.siryoHidden); });
    connect(buttons_[12], &QPushButton::clicked, this, [this] { setMemoryShown(!room_.memoryShown); });
    connectFinishList();
    connectShapeViews();

    // Grid events: the recorded cell for the pickers, changes, keys.
    const std::pair<GridView*, QString> recorded[] = {{ssView_, QStringLiteral("SS")},
                                                      {headerViews_[0], QStringLiteral("SpD11")},
                                                      {headerViews_[1], QStringLiteral("SpD12")},
                                                      {headerViews_[2], QStringLiteral("SpD13")}};
    for (const auto& [view, name] : recorded)
        connect(view, &GridView::cellClicked, this, [this, n = name](int col, int row) { recordCell(n, col, row); });
    // Clicks are not the only way to move, so the item grid's own cell movement updates the
    // recorded cell too.
    connect(&room_.ss, &platform::GridModel::activeCellMoved, this,
            [this](int col, int row) { recordCell(QStringLiteral("SS"), col, row); });
    connect(ssView_, &GridView::cellChanged, this, [this](int, int) {
        if (!room_.loading)
            room_.changed = true;
    });
    connect(ssView_, &GridView::cellsChanged, this, [this](const CellRange&) { room_.changed = true; });
    connect(ssView_, &GridView::leaveCell, this,
            [this](int col, int row, int newCol, int newRow, bool*) { leaveItemCell(col, row, newCol, newRow); });
    connect(ssView_, &GridView::keyDown, this, [this](platform::GridKeyEvent* e) {
        // Names and totals are not cleared by Delete.
        const int c = room_.ss.activeCol();
        if (e->key == Qt::Key_Delete && (c == ss::BuiName || c == ss::Tani || c == ss::MinusBuiName
                                         || (c >= ss::Gyokei && c <= ss::Keisen)))
            e->key = 0;
    });
    // A memory cell changed: bad symbols cleared, the formula's bare points
    // given their "0", every memory formula evaluated (so its 計 shows at
    // once) and, for the symbol, formula or value, the room recalculated as
    // the shell's 画面部屋計算 asks.
    connect(memoryView_, &GridView::cellChanged, this, [this](int col, int row) {
        // Both flags are set: room_.changed for the room as a whole and memoryChanged for the
        // formulas, and leaveRoom treats either as an edit.
        room_.changed = room_.memoryChanged = true;
        screen::clearBadSymbols(room_.memory);
        QString siki;
        if (row >= 1 && func::AddZeroBeforeDot(room_.memory.text(mem::Siki, row), siki)
            && siki != room_.memory.text(mem::Siki, row))
            room_.memory.setText(mem::Siki, row, siki);
        evaluateMemory();
        if (col >= mem::Kigo && col <= mem::Kei)
            heyaCalAuto();
    });
    connect(memoryView_, &GridView::keyDown, this, &Data_D9::memoryKeyDown);
    // The header: changes mark the room (not 備考 and 編集者), mirrors follow,
    // leaving a cell converts it.
    for (int i = 0; i < 5; ++i)
        connect(headerViews_[i], &GridView::cellChanged, this, [this, grid = 11 + i](int col, int) {
            if (room_.loading)
                return;
            room_.changed = true;
            // Column 1 of grids 11 and 14 holds the finish class, which affects more than its twin
            // cell and has its own routine. Any other cell is simply mirrored to its counterpart.
            if ((grid == 11 || grid == 14) && col == 1)
                screen::finishClassChanged(room_, grid, lists_.siageKbnCodes);
            else
                screen::mirrorHeaderCell(room_, grid, col);
        });
    const screen::HeaderNames names = [this](int kind, const QString& code) {
        // The lookup works on its own copy, so the caller's code is not touched.
        QString c = code;
        return app::Code_To_Name(project_, c, kind);
    };
    connect(headerViews_[0], &GridView::leaveCell, this, [this, names](int col, int, int, int, bool*) {
        // A class put into the cell without a change of it (as loaded, the
        // code and the cell alike) is left as it is.
        if (col == 1 && !room_.loading && room_.spD11.text(1, 1).trimmed() != room_.spD11.text(14, 1).trimmed())
            screen::finishClassChanged(room_, 11, lists_.siageKbnCodes);
        screen::SpD11_LeaveCell(room_, col, names);
    });
    connect(headerViews_[1], &GridView::leaveCell, this,
            [this, names](int col, int, int, int, bool*) { screen::SpD12_LeaveCell(room_, col, names); });
    connect(headerViews_[2], &GridView::leaveCell, this,
            [this](int col, int, int, int, bool*) { screen::SpD13_LeaveCell(room_, col); });
    connect(headerViews_[3], &GridView::leaveCell, this, [this](int col, int, int, int, bool*) {
        if (col == 1 && !room_.loading && room_.spD14.text(1, 1).trimmed() != room_.spD14.text(4, 1).trimmed())
            screen::finishClassChanged(room_, 14, lists_.siageKbnCodes);
        screen::SpD14_LeaveCell(room_, col);
    });
    connect(headerViews_[4], &GridView::leaveCell, this,
            [this](int, int, int, int, bool*) { screen::SpD15_LeaveCell(room_); });
    connect(categoryView_, &GridView::cellChanged, this, [this](int, int) {
        // The category is stored counting from 1. A text that is not in the list gives -1 + 1 = 0,
        // which showHeader later clamps to the first entry.
        room_.gaibuCategory = gaibuCategories().indexOf(categoryModel_.text(1, 1).trimmed()) + 1;
        room_.changed = true;
    });
    // The boxes already carry this filter from above. Qt does not call the same filter twice for
    // one object, so installing it again does no harm.
    installKeyFilter(this);
    connectCadButtons();
    connectAidButtons();
    fitScreenWidth();
    connectRoomButtons();
    connectKeys();
}

void Data_D9::installKeyFilter(QWidget* w)
{
    w->installEventFilter(this);
    for (QWidget* child : w->findChildren<QWidget*>())
        child->installEventFilter(this);
}

// Returns true when the key was one of the mode keys, which tells eventFilter to swallow it.
bool Data_D9::modeKey(int key)
{
    switch (key) {
    case Qt::Key_F8:
        Field_Change(screen::ItemView::Names);
        return true;
    case Qt::Key_F9:
        Field_Change(screen::ItemView::Codes);
        return true;
    case Qt::Key_F11:
        Field_Change(screen::ItemView::Formulas);
        return true;
    case Qt::Key_F12:
        Field_Change(screen::ItemView::CostItems);
        return true;
    default: return false;
    }
}

// The tests run from the special to the general: the room buttons and box D give F9 to F12 other
// meanings than modeKey does, so they must come before it. Focus events are only watched here and
// still go on to the widget.
bool Data_D9::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // On the buttons of the room commands F9 to F12 end in the four
        // modes (F9 name display, F10 code display); in the box D F11 ends
        // in the name display.
        static constexpr screen::ItemView buttonViews[] = {screen::ItemView::Names, screen::ItemView::Codes,
                                                           screen::ItemView::Formulas, screen::ItemView::CostItems};
        for (int b : {0, 2, 3, 4, 5, 6, 7, 10})
            if (watched == buttons_[size_t(b)] && k->key() >= Qt::Key_F9 && k->key() <= Qt::Key_F12) {
                // The distance from F9 is the index: F10 gives 1 and so the code display.
                Field_Change(buttonViews[k->key() - Qt::Key_F9]);
                return true;
            }
        if (watched == txt_[3] && k->key() == Qt::Key_F11) {
            Field_Change(screen::ItemView::Names);
            return true;
        }
        if (modeKey(k->key()))
            return true;
    }
    if (boxKey(watched, e))
        return true;
    for (int i = 0; i < 6; ++i) {
        if (watched == txt_[i] && e->type() == QEvent::FocusOut && !room_.loading)
            leaveDimension(i);
    }
    for (int i = 0; i < 4; ++i) {
        if (watched != areas_[i])
            continue;
        if (e->type() == QEvent::FocusIn)
            areaOnEntry_ = areas_[i]->text();
        else if (e->type() == QEvent::FocusOut && !room_.loading) {
            bool ok = false;
            const QString t = screen::formatArea(areas_[i]->text(), i, &ok);
            if (ok)
                areas_[i]->setText(t);
            // The room takes the box's text in either case: reformatted when it was valid, as
            // typed when it was not.
            room_.areas[i] = areas_[i]->text();
            if (room_.shotCode == 0) {
                // The comparison is by value, so 12.5 reformatted as 12.50 does not count as a
                // change. An unchanged box turns grey and a changed one gets the normal
                // background. Rooms with a shot code keep their colours.
                room_.areaGrey[i] = screen::boxValue(areas_[i]->text()) == screen::boxValue(areaOnEntry_);
                setHeaderBack(areas_[i], room_.areaGrey[i] ? kAreaGrey : palette().color(QPalette::Base));
            }
        }
    }
    return QWidget::eventFilter(watched, e);
}

void Data_D9::recordCell(const QString& control, int col, int row)
{
    // Pickers put their choice into the cell noted here, so it must be updated before the picker
    // window learns who its caller is.
    recorded_ = {control, row, col, 0};
    if (pickers_)
        pickers_->setCaller(this);
}

Frm_ErrorListD9* Data_D9::errorListWindow() const
{
    return errorWindow_;
}

platform::GridView& Data_D9::headerView(int n)
{
    // Numbers outside 11 to 16 are drawn to the nearest end instead of failing: 9 gives SpD11 and
    // 20 gives SpD16.
    return *headerViews_[std::clamp(n, 11, 16) - 11];
}

// ---------------------------------------------------------------------------
// Layout

void Data_D9::applyPanels()
{
    // Everything shown or hidden here follows from the category, the room kind and the two display
    // switches. The method only applies that result, so it can be called again after any of them
    // changes.
    const screen::Panels p = screen::panelsFor(room_.category, room_.hiroiKbn, room_.siryoHidden, room_.memoryShown);
    title_->setVisible(p.title);
    title_->setText(p.titleText);
    identityPanel_->setVisible(p.spD14_15);
    placePanel_->setVisible(p.spD12_13);
    headerViews_[5]->setVisible(p.spD16);
    dimsPanel_->setVisible(p.dims);
    shapePanel_->setVisible(p.shapeList || p.picture);
    cmbType_->setVisible(p.shapeList);
    typePicture_->setVisible(p.picture);
    // The second picture is for interior rooms only, even when the type picture is visible in
    // other categories.
    shapePicture_->setVisible(p.picture && room_.category == kInterior);
    quantityPanel_->setVisible(p.quantities);
    memoryView_->setVisible(p.memory);
    categoryPanel_->setVisible(p.category);
    buttons_[11]->setVisible(p.siryoButtons);
    buttons_[12]->setVisible(p.siryoButtons);
    buttons_[1]->setVisible(p.shapeButton);
    for (int b : {2, 3})
        buttons_[b]->setVisible(p.roomButtons);
    buttons_[6]->setText(p.listButton);
    buttons_[11]->setText(room_.siryoHidden ? QStringLiteral("資料表示") : QStringLiteral("資料非表示"));
    buttons_[12]->setText(room_.memoryShown ? QStringLiteral("ﾒﾓﾘ式非表示") : QStringLiteral("ﾒﾓﾘ式表示"));
    QPalette pal = picture1_->palette();
    pal.setColor(QPalette::Window, p.frameColor);
    picture1_->setPalette(pal);
    // The widths of the one-row grids follow their visible columns.
    for (GridView* v : headerViews_)
        fitHeaderGridWidth(v);
}

void Data_D9::applyCaptions()
{
    const screen::ShapeCaptions c = screen::shapeCaptions(room_.shapeCode, room_.category);
    dims_.applyCaptions(c);
    quantityBoxes_.applyCaptions(c);
    // The length limit of box F differs between shape types, so it is set together with the
    // captions.
    txt_[5]->setMaxLength(c.maxLengthF);
}

void Data_D9::Field_Change(screen::ItemView view)
{
    // The active cell's entry is taken over before the grid is rearranged.
    if (ssView_->isEditing())
        ssView_->stopEdit();
    QStringList saved;
    const int idx = screen::viewNumber(view);
    // The clamp only keeps the section name valid. For a view numbered above 4 no stored widths
    // are loaded, and saved stays empty.
    const QString section = func::DispColWidthSection(QStringLiteral("D9"), std::clamp(idx, 1, 4), widthKind());
    if (idx <= 4 && !section.isEmpty())
        func::Load_SpdColWidth(room_.ss, section, saved);
    const std::vector<QString> widths(saved.begin(), saved.end());
    // Every column back at 100 % first: a column the mode leaves as it is
    // keeps its width unzoomed, so the zoom below scales it once.
    func::Spd_RescaleColWidths(room_.ss, widthsRate_, 1.0);
    // The recorded rate has to follow the widths just reset. If it stayed at 1.5, say, the next
    // rescale would divide by 1.5 once more and shrink every column.
    widthsRate_ = 1.0;
    const screen::DisplayModeLabels labels =
        screen::Field_Change(room_, view, editionCode(), widths, unsigned(finishlist::ValueOfColour(colors_.key[2])));
    lblDspMode_->setText(labels.dspMode);
    lblIMode_->setText(labels.iMode);
    setViewModeItems();
    applyPanels();
    // The zoom comes last, since it scales the widths the mode has just set.
    applyStoredZoom();
}

// ---------------------------------------------------------------------------
// The header

void Data_D9::clearRoomView()
{
    room_.loading = true;
    // Clearing is not an edit, so the flag is put back at the end as it was found.
    const bool changed = room_.changed;
    for (platform::GridModel* g : {&room_.spD11, &room_.spD12, &room_.spD13, &room_.spD14, &room_.spD15, &room_.spD16})
        g->clearBlock(CellRange::row(1));
    room_.txt = {};
    room_.areas = {};
    // Empty areas start grey, as areas nobody has typed over.
    room_.areaGrey.fill(true);
    room_.quantities = {};
    room_.ratios = {};
    room_.seqNo.clear();
    room_.slope.clear();
    room_.shapeCode = 0;
    room_.shape = {};
    room_.sides.fill(platform::Currency());
    room_.hashiraBuf.clear();
    room_.hashiraFlg = false;
    room_.hashiraMenseki = {};
    room_.kojoKbn = 0;
    room_.gaibuCategory = 1;
    room_.ss.clearAll();
    // Row backgrounds and top borders left by the previous room are removed for every row, so none
    // shows through in the next one.
    room_.ss.clearRowAttributes(1, room_.ss.maxRows(), platform::CellStyle::FBack | platform::CellStyle::FBorderTop);
    room_.memory.clearAll();
    room_.memory.setMaxRows(mem::RowCount);
    errors_.requestClear();
    room_.changed = changed;
    // loading ends here whatever it was before, so a caller that is still loading has to set it
    // again, as DataS4_After does.
    room_.loading = false;
}

void Data_D9::showHeader()
{
    room_.loading = true;
    // The shape type list of the category.
    {
        // The combo box is emptied and refilled without sending signals, so no handler sees the
        // steps in between.
        const QSignalBlocker block(cmbType_);
        cmbType_->clear();
        cmbType_->addItems(screen::shapeTypeEntries(room_.category));
        QString warning;
        const int index = screen::GetHeyaKeijoListIndex(room_.category, room_.shapeCode, &warning);
        // A shape code the category does not know brings a warning and a substitute index. The
        // room then takes the code of that index, so that the list and the stored code agree.
        if (!warning.isEmpty()) {
            platform::msgBox(warning, mb::OKOnly);
            room_.shapeCode = screen::GetHeyaKeijoCode(room_.category, index);
        }
        cmbType_->setCurrentIndex(index);
        typePicture_->setPicture(screen::GetHeyaKeijoPictureItem(room_.category, index));
    }
    applyCaptions();
    for (int i = 0; i < 6; ++i)
        txt_[i]->setText(room_.txt[i]);
    for (int i = 0; i < 4; ++i) {
        areas_[i]->setText(room_.areas[i]);
        setHeaderBack(areas_[i], room_.areaGrey[i] ? kAreaGrey : palette().color(QPalette::Base));
    }
    showQuantities();
    lblSeqNo_->setText(room_.seqNo);
    // Any number outside 1 to 6 is shown as the nearest valid entry; 0 shows the first category.
    categoryModel_.setText(1, 1, gaibuCategories().value(std::clamp(room_.gaibuCategory, 1, 6) - 1));
    redrawShape();
    room_.loading = false;
}

void Data_D9::showQuantities()
{
    quantityBoxes_.show(room_, ratioRed_);
}

// Typing in the boxes only marks the room as changed, so this has to run before anything
// calculates with or saves room_. It also overwrites the shape code with the one selected in the
// list.
void Data_D9::collectHeader()
{
    for (int i = 0; i < 6; ++i)
        room_.txt[i] = txt_[i]->text();
    for (int i = 0; i < 4; ++i)
        room_.areas[i] = areas_[i]->text();
    room_.shapeCode = screen::GetHeyaKeijoCode(room_.category, cmbType_->currentIndex());
}

void Data_D9::redrawShape()
{
    shape::Result r;
    if (room_.category == kInterior && room_.shotCode == 0) {
        // Works on a copy, so the sizes from the boxes do not get into the stored shape.
        shape::Shape s = room_.shape;
        s.X = screen::boxValue(room_.txt[0]);
        s.Y = screen::boxValue(room_.txt[1]);
        // An outline is worked out only when both sides are above zero. In every other case,
        // including rooms with a shot code and other categories, an empty result is passed on and
        // clears the picture.
        if (s.X > 0 && s.Y > 0)
            r = shape::calc(s, room_.hashiraMenseki);
    }
    shapePicture_->setShape(r);
    showShotViews();
}

int Data_D9::shapeTypeIndex() const
{
    return cmbType_->currentIndex();
}

void Data_D9::chooseShapeType(int listIndex)
{
    if (listIndex < 0 || listIndex >= cmbType_->count())
        return;
    // The typed dimensions are taken over first, because box F is rewritten below from room_.txt
    // and would otherwise lose what was just typed.
    collectHeader();
    {
        const QSignalBlocker block(cmbType_);
        cmbType_->setCurrentIndex(listIndex);
    }
    room_.shapeCode = screen::GetHeyaKeijoCode(room_.category, listIndex);
    typePicture_->setPicture(screen::GetHeyaKeijoPictureItem(room_.category, listIndex));
    applyCaptions();
    // F is re-formatted for the type (mm or the second slope figure), the
    // areas follow the type.
    bool ok = true;
    const QString f = screen::formatDimension(room_.txt[5], 5, room_.shapeCode, &ok);
    if (!ok)
        platform::msgBox(QStringLiteral("入力が不正です"), mb::OKOnly);
    else
        room_.txt[5] = f;
    txt_[5]->setText(room_.txt[5]);
    screen::workOutAreas(room_, project_.options().kobaiKeta);
    try {
        // The first entry of the list asks for the formulas with an empty shape code; the others
        // pass their code as text.
        screen::setAutoFormulaList(
            room_, app::Get_AutoShikiList(project_, listIndex == 0 ? QString() : QString::number(room_.shapeCode)));
    } catch (const platform::Error&) {
        // The list stays as it was.
    }
    showAreas();
    redrawShape();
    // The full calculation is run only when the first quantity already holds a value; a room
    // without one just gets its new areas.
    if (!room_.quantities[0].trimmed().isEmpty())
        recalculate();
    room_.changed = true;
}

// Handles one dimension box on leaving. Text that cannot be read brings a message and the focus
// back to the box, but it stays in the box and in the room, and the areas are still worked out.
// The return value says whether the text was accepted.
bool Data_D9::leaveDimension(int i)
{
    if (i < 0 || i > 5)
        return false;
    collectHeader();
    bool ok = true;
    const QString t = screen::formatDimension(txt_[i]->text(), i, room_.shapeCode, &ok);
    if (!ok) {
        platform::msgBox(QStringLiteral("入力が不正です"), mb::OKOnly);
        txt_[i]->setFocus();
    } else {
        txt_[i]->setText(t);
        room_.txt[i] = t;
    }
    // With a shot code, boxes 4 and 5 affect only the wall areas.
    if (room_.shotCode != 0 && (i == 4 || i == 5)) {
        screen::workOutWallAreas(room_);
    } else {
        // Boxes 0, 1, 4 and 5 count as shape boxes; 2 and 3 pass false to workOutAreas and do not
        // redraw the picture.
        const bool shapeBox = i == 0 || i == 1 || i == 4 || i == 5;
        screen::workOutAreas(room_, project_.options().kobaiKeta, shapeBox);
        if (room_.category == kInterior && shapeBox)
            redrawShape();
    }
    showAreas();
    // The memory formulas may use the dimensions and areas.
    evaluateMemory();
    // This may do nothing, depending on a setting, which is why the memory formulas are evaluated
    // separately just before.
    heyaCalAuto();
    return ok;
}

// ---------------------------------------------------------------------------
// Memory formulas, documents

bool Data_D9::insertMemoryRows()
{
    if (!screen::memoryRowInsertAllowed(room_.memory)) {
        platform::msgBox(screen::memoryLimitMessage(), mb::Exclamation, QStringLiteral("確認"));
        return false;
    }
    // With the cursor in the heading or nowhere, the new row goes in at row 1.
    const int row = std::max(room_.memory.activeRow(), 1);
    room_.memory.insertRows(row, 1);
    room_.changed = room_.memoryChanged = true;
    return true;
}

bool Data_D9::checkMemoryFormulas()
{
    // The check answers 0 when all is well, otherwise the row at fault. That row is brought into
    // view with the focus on it, and the two move buttons are enabled again so that the user is
    // not left without them.
    const int row = screen::MemoryKigo_Chk(room_);
    if (row == 0)
        return true;
    buttons_[4]->setEnabled(true);
    buttons_[5]->setEnabled(true);
    focusMemoryRow(row);
    return false;
}

void Data_D9::focusMemoryRow(int row)
{
    room_.memory.setActiveCell(mem::Kigo, row);
    room_.memory.setTopRow(row);
    memoryView_->setFocus();
}

void Data_D9::setSiryoHidden(bool hidden)
{
    room_.siryoHidden = hidden;
    // The layout follows the switch, and the current mode is then applied again because the item
    // columns have to be set up for it. setMemoryShown needs only the panels.
    screen::D9_FormDsp(room_, project_.options().kaibetuSiji);
    Field_Change(room_.displayMode);
}

void Data_D9::setMemoryShown(bool shown)
{
    room_.memoryShown = shown;
    applyPanels();
}

void Data_D9::jumpToLine(int row)
{
    // A line that no longer exists, for instance after rows were removed, is ignored.
    if (row < 1 || row > room_.ss.maxRows())
        return;
    room_.ss.setTopRow(row);
    room_.ss.setActiveCell(std::max(room_.ss.activeCol(), 1), row);
    ssView_->setFocus();
}

// ---------------------------------------------------------------------------
// Rooms

void Data_D9::setCategory(int category)
{
    // The old category has to be saved before it is overwritten on the next line.
    room_.bakCategory = room_.category;
    room_.category = std::clamp(category, 0, 2);
}

void Data_D9::setTakenRoom(long long key, bool newRoom)
{
    // A new room is marked by newRoom and has key 0, whatever key was passed.
    room_.heyaKey1 = newRoom ? 0 : key;
    room_.newRoom = newRoom;
}

void Data_D9::DataS4_After(int kind)
{
    // The screen's lock row follows the kind of the room it shows.
    const int shown = room_.hiroiKbn;
    // Any kind other than 2 is treated as a finish room.
    room_.hiroiKbn = kind == 2 ? 2 : 1;
    // The lock is changed when the kind changes, or taken when an earlier attempt failed. The old
    // row is released under the kind shown before, and lock17_ is false between the two calls, so
    // a failure in the middle is not mistaken for a lock held.
    if (!lock17_ || shown != room_.hiroiKbn) {
        try {
            if (lock17_)
                locks_.upd_D1D9Lock(screenLockKind(shown), true);
            lock17_ = false;
            locks_.upd_D1D9Lock(screenLockKind(room_.hiroiKbn), false);
            lock17_ = true;
        } catch (const platform::Error& e) {
            platform::msgBox(e.info().description, mb::Critical, QStringLiteral("排他制御"));
        }
    }
    if (room_.newRoom) {
        room_.heyaKey1 = 0;
        room_.shotCode = 0;
    }
    if (platform::db::Connection* c = project_.project())
        mdlChgSQL::JidoEnzan_Load(*c);
    // Fixed rows belong to the room they were fixed on.
    RowKotei_Clear();
    clearRoomView();
    const bool changed = room_.changed;
    // clearRoomView has just switched loading off, so it is switched on again for the read.
    room_.loading = true;
    readRoom();
    room_.loading = false;
    // Reloaded for the category of the room now open, before the drop-downs are filled from the
    // lists.
    loadLists();
    screen::D1_ComboSet(room_, lists_);
    screen::D9_FormDsp(room_, project_.options().kaibetuSiji);
    showHeader();
    screen::SS_ColorSet(room_, colors_);
    // The room opens in the display mode belonging to its own input mark, not in the mode of the
    // room before it.
    Field_Change(screen::modeOfMark(QString(QChar(room_.inputMode))));
    room_.spD11.setActiveCell(1, 1);
    recalculate();
    // The calculation and the filling of the grids may have set the flag, so it goes back to its
    // value from before the read.
    room_.changed = changed;
    // A room shown (after a save, a move, a new room) starts at its first
    // row and column, however far the last one was scrolled.
    room_.ss.setTopRow(1);
    room_.ss.setLeftCol(1);
    autoNumberRoom();
    restartUndo(); // the room read starts its own history
    afterRoomShown();
}

void Data_D9::Display()
{
    // As an MDI child the window fills the frame; in any other parent it is just shown.
    if (QWidget* frame = parentWidget(); frame && frame->inherits("QMdiSubWindow"))
        frame->showMaximized();
    show();
    kyotu::MenuCtl_D9Kind(menuHost_, this, kyotu::FormMenu::Open, room_.hiroiKbn);
    // The cursor starts in the first identity grid in use: SpD14 for an interior room with its
    // documents shown, SpD11 otherwise.
    const bool interiorDoc = room_.category == kInterior && !room_.siryoHidden;
    if (interiorDoc) {
        room_.spD14.setActiveCell(1, 1);
        headerViews_[3]->setFocus();
    } else {
        room_.spD11.setActiveCell(1, 1);
        headerViews_[0]->setFocus();
    }
    // Showing the window and placing the cursor do not count as edits.
    room_.changed = false;
    room_.memoryChanged = false;
}

// Returns true once the room has been left and the list may show, and false when the user or a
// check kept the room open.
bool Data_D9::showRoomList()
{
    // ﾀｲﾌﾟ一覧: a type room is left by closing the screen, which checks and
    // saves it; the type list is the type take-off's own.
    if (room_.hiroiKbn == 2)
        return close();
    // The room shown is left (checked and saved) before the list shows.
    if (isVisible()) {
        if (ssView_->isEditing())
            ssView_->stopEdit();
        if (!minusFinishConfirmed())
            return false;
        // The aids act on the room shown; the list leaves it.
        closeAidWindows();
        collectHeader();
        const int r = leaveRoom(screen::SaveMode::Leave);
        // 2 and 3 from leaveRoom mean the room stays; any other result goes on to the list.
        if (r == 2 || r == 3)
            return false;
    }
    if (links_)
        links_->showRoomList(*this);
    return true;
}

void Data_D9::closeForListEdit()
{
    close();
}

void Data_D9::cancelled()
{
    // The list was left without a room: a screen that never showed a room
    // goes with it.
    if (!isVisible() && room_.heyaKey1 == 0 && !room_.newRoom)
        close();
}

// The steps that read, recalculate and save the open room. They are the
// seams to the headless take-off code: reading fills the open room from its
// stored rows, the recalculation evaluates its lines and memory formulas,
// the leave sequence validates and saves it.
bool Data_D9::readRoom()
{
    // The shot windows belong to the room being replaced, so they close before its data is
    // overwritten.
    closeShotWindows();
    platform::db::Connection* c = project_.project();
    if (!c)
        return false;
    screen::ReadOptions o;
    o.edition = editionCode();
    o.names = &project_.names();
    o.take.kobaiKeta = project_.options().kobaiKeta;
    try {
        screen::readRoom(room_, *c, o);
    } catch (const platform::Error& e) {
        platform::msgBox(e.info().description, mb::Critical, windowTitle());
        return false;
    }
    return true;
}

void Data_D9::setRecalcLinks(std::unique_ptr<screen::RecalcLinks> links)
{
    recalcLinks_ = std::move(links);
}

screen::RecalcRoom Data_D9::recalcInput()
{
    // The boxes are read here, so every calculation uses what is on the screen even if the box has
    // not been left yet.
    collectHeader();
    platform::db::Connection* c = project_.project();
    std::vector<takeoff::KigoLength> shot;
    if (c && room_.shotCode != 0) {
        try {
            takeoff::Load_KigoLengths(*c, double(room_.shotCode), 0, false, room_.hiroiKbn, room_.hashiraBuf, shot);
        } catch (const platform::Error&) {
            shot.clear(); // the outline's symbols then count 0, and the check lists them
        }
    }
    screen::RecalcSettings settings;
    settings.editionCode = editionCode();
    settings.tatKigoInputX = project_.options().tatKigoInputX;
    settings.zogenChk = project_.options().checks.zogenChk;
    settings.kobaiKeta = project_.options().kobaiKeta;
    settings.siageListKbn = project_.options().siageListKbn != 0;
    return screen::recalcRoomOf(room_, shot, settings);
}

screen::RecalcEnv Data_D9::recalcEnv()
{
    screen::RecalcEnv env;
    env.project = project_.project();
    env.autos = &mdlChgSQL::JidoEnzanAry();
    // The environment holds plain pointers to things this window owns, so it is built afresh for
    // each calculation and not kept.
    env.links = recalcLinks_.get();
    env.steps = roomSteps_.get();
    env.errors = &errors_;
    // requestClose sets closing before it saves, so calculations made during a close run in the
    // checking mode.
    env.chkErrMode = room_.closing;
    return env;
}

void Data_D9::evaluateMemory()
{
    const screen::RecalcRoom in = recalcInput();
    screen::RecalcEnv env = recalcEnv();
    try {
        // Evaluates the memory formulas alone and leaves the item lines as they are; recalculate
        // does both.
        screen::MemoryGrid_Cal(room_.memory, in, env);
    } catch (const platform::Error& e) {
        platform::msgBox(e.info().description, mb::Critical, windowTitle());
    }
}

void Data_D9::recalculate()
{
    const screen::RecalcRoom in = recalcInput();
    screen::RecalcEnv env = recalcEnv();
    const int top = room_.ss.topRow();
    // The earlier redraw state is restored instead of simply switching it on, so a caller that has
    // suspended drawing keeps it suspended.
    const bool redraw = room_.ss.redraw();
    room_.ss.setRedraw(false);
    try {
        const screen::RecalcResult r = screen::ShiageHeyaCal(room_.ss, room_.memory, in, env);
        // Results are applied only after the calculation has finished. If it fails, the message is
        // shown and the header keeps its previous figures.
        screen::applyRecalc(room_, r, &ratioRed_);
    } catch (const platform::Error& e) {
        platform::msgBox(e.info().description, mb::Critical, windowTitle());
    }
    screen::SetKeiForeColor(room_.ss);
    // The calculation can shift the scroll position, so the row that was on top is put back before
    // drawing resumes.
    room_.ss.setTopRow(top);
    room_.ss.setRedraw(redraw);
    showAreas();
    showQuantities();
}

void Data_D9::showAreas()
{
    // Unlike showHeader, this restores the earlier loading state, so it can be called in the
    // middle of a load.
    const bool loading = room_.loading;
    room_.loading = true;
    for (int i = 0; i < 4; ++i) {
        areas_[i]->setText(room_.areas[i]);
        setHeaderBack(areas_[i], room_.areaGrey[i] ? kAreaGrey : palette().color(QPalette::Base));
    }
    room_.loading = loading;
}

void Data_D9::heyaCalAuto()
{
    // 画面部屋計算 of the shell: the room is recalculated as it is edited.
    if (room_.changed && MdlAPI_INIFile::GetIniValue(QStringLiteral("部屋計算ボタン"), QStringLiteral("FLG")) == u"1")
        recalculate();
}

void Data_D9::leaveItemCell(int col, int row, int newCol, int newRow)
{
    screen::LeaveEnv env;
    env.entry = &entryEnv_;
    env.host = leaveHost_.get();
    env.steps = roomSteps_.get();
    env.closing = room_.closing;
    try {
        // entry_ is shared with followUp, so a code typed by hand and one chosen in a picker go
        // through the same entry state.
        screen::SS_LeaveCell(room_.ss, col, row, newCol, newRow, entry_, env);
    } catch (const platform::Error& e) {
        platform::msgBox(e.info().description, mb::Critical, windowTitle());
    }
}

// What the leave checks and the save ask of the window.
class Data_D9::SaveHost : public screen::LeaveCalls, public screen::SaveCalls {
public:
    explicit SaveHost(Data_D9& screen) : screen_(screen) {}
    void enableMoveButtons() override
    {
        screen_.buttons_[4]->setEnabled(true);
        screen_.buttons_[5]->setEnabled(true);
    }
    void focusMemoryRow(int row) override { screen_.focusMemoryRow(row); }
    // The finish list's lines differ from the room's: the differences and
    // the question whether the list's lines replace the room's.
    bool askReplace(const std::vector<screen::JSInfoRow>& rows) override { return screen_.askMismatch(rows); }
    void mismatchLines(const screen::GridCopy& c, const std::vector<screen::FinishKey>& k) override { screen_.keepMismatchLines(c, k); }
    void recalc() override { screen_.recalculate(); }

private:
    Data_D9& screen_;
};

// Checks the room and then saves it. Returns 0 when saved, 1 without a project database, 2 when
// the save was refused or failed, and otherwise the code of the check that stopped it. Callers
// keep the room open on 2 and 3.
int Data_D9::leaveRoom(screen::SaveMode mode)
{
    platform::db::Connection* c = project_.project();
    if (!c)
        return 1;
    SaveHost host(*this);
    const int check = screen::Chk_D1D9InpData(room_, host);
    if (check != 0)
        return check;
    screen::SaveOptions o;
    o.edition = editionCode();
    o.typeCoexist = project_.options().typeCoexist;
    o.codeAutoNum = project_.options().siageCodeAutoNum != 0;
    o.names = &project_.names();
    o.recalcMinus = true;
    // Noted before the save, because the flags are needed afterwards to decide whether the stored
    // calculation is out of date.
    const bool edited = room_.changed || room_.memoryChanged;
    const screen::SaveOutcome out = screen::Chk_SListCode_B1_Main(room_, *c, mode, host, o);
    if (!out.saved)
        return 2; // refused, cancelled or failed (shown): the room stays as typed
    // The take-off changed since the last calculation.
    if (edited)
        mdlChgSQL::SetInputEditChk(c, 2, 1);
    room_.changed = false;
    room_.memoryChanged = false;
    return 0;
}

// ---------------------------------------------------------------------------
// Closing

bool Data_D9::requestClose()
{
    // Once the close has gone through, a second request is simply granted, so the locks are not
    // released twice and closedTakeoff is not sent again.
    if (closed_)
        return true;
    // A close releases the fixed rows, also one that is refused.
    RowKotei_Clear();
    if (QWidget* shell = window(); shell && shell != this) {
        // The finish-list screen is looked up by object name among the shell's widgets. Only a
        // visible one blocks the close.
        const auto screens = shell->findChildren<QWidget*>(QStringLiteral("Data_S1New"));
        for (QWidget* w : screens)
            if (w->isVisible()) {
                platform::msgBox(QStringLiteral("先に仕上表画面を閉じてください"), mb::Exclamation);
                return false;
            }
    }
    if (ssView_->isEditing())
        ssView_->stopEdit();
    // A minus finish deducting fittings by products or quotients: No keeps the room.
    if (!minusFinishConfirmed())
        return false;
    room_.closing = true;
    collectHeader();
    const int r = leaveRoom(screen::SaveMode::Leave);
    if (r == 2 || r == 3) {
        // A refused close leaves the room in use, so the closing flag must be dropped or later
        // calculations would still run in checking mode.
        room_.closing = false;
        return false;
    }
    try {
        // A type room also frees the building type it held through its link.
        if (!room_.newRoom && room_.heyaKey1 != 0) {
            if (room_.hiroiKbn == 2)
                screen::moveLock(project_.state(), project_.connection(), 2, room_.heyaKey1, 0);
            else
                locks_.moveRoomLock(room_.heyaKey1, 0);
        }
        if (lock17_)
            locks_.upd_D1D9Lock(screenLockKind(room_.hiroiKbn), true);
        lock17_ = false;
    } catch (const platform::Error& e) {
        platform::msgBox(e.info().description, mb::Critical, QStringLiteral("排他制御"));
    }
    // Gives back what the constructor loaded: the automatic calculation table and the name caches.
    mdlChgSQL::JidoEnzan_Clear();
    for (int kind : kNameKinds)
        project_.names().clear(kind);
    if (errorWindow_)
        errorWindow_->close();
    // Set before the signal goes out, so a receiver that closes the window again gets through at
    // once.
    closed_ = true;
    kyotu::MenuCtl_D9Kind(menuHost_, this, kyotu::FormMenu::Close, room_.hiroiKbn);
    emit closedTakeoff();
    return true;
}

void Data_D9::Form_Activate()
{
    // Coming to the front switches the menu to this screen, but not once it has closed, which
    // would undo the menu change made by the close.
    if (!closed_ && isVisible())
        kyotu::MenuCtl_D9Kind(menuHost_, this, kyotu::FormMenu::Open, room_.hiroiKbn);
}

void Data_D9::closeEvent(QCloseEvent* e)
{
    if (!requestClose()) {
        e->ignore();
        return;
    }
    e->accept();
}

// ---------------------------------------------------------------------------
// Picks

platform::GridModel* Data_D9::pickGrid(const QString& control)
{
    // These four names are the ones recordCell is given in buildControls; a new pickable grid
    // needs an entry in both places. The grids belong to room_, and an unknown name gives null.
    if (control == u"SS")
        return &room_.ss;
    if (control == u"SpD11")
        return &room_.spD11;
    if (control == u"SpD12")
        return &room_.spD12;
    if (control == u"SpD13")
        return &room_.spD13;
    return nullptr;
}

void Data_D9::followUp(pickers::FollowUp what, const QString& control, int col, int row)
{
    room_.changed = true;
    // Picks into the header grids only mark the room as changed; the conversions below apply to
    // the item grid.
    if (control != u"SS")
        return;
    if (what == pickers::FollowUp::CodeToName) {
        try {
            screen::Code_To_Name_D9(room_.ss, row, col, entry_, entryEnv_);
        } catch (const platform::Error& e) {
            platform::msgBox(e.info().description, mb::Critical, windowTitle());
        }
    } else if (what == pickers::FollowUp::LeaveCell) {
        // The same cell is given as old and new position, so the leave steps run for the picked
        // value without the cursor moving.
        leaveItemCell(col, row, col, row);
    }
}

int Data_D9::editionCode() const
{
    return project_.state().kihonJohoOpt;
}

bool Data_D9::heyaNoSet() const
{
    return project_.options().heyaNoSet != 0;
}

} // namespace takeoff::ui
