/*
 * Puts one reference room on screen and passes the user's keys and clicks to the `ReferenceView`
 * behind it, which holds the room and does the reading, moving and line edits. The caller sets the
 * source and category, hands over a room key, and then has that key read, so the source must be in
 * place first. Reading and moving both end in `showRoom`, which copies texts, shape and button
 * states from the room into the widgets; the grids need no copying because they are bound to the
 * room's own models. Panel switches live in the room too, and the widgets are refreshed from them
 * after each change.
 */
#include "takeoff/reference/ui/data_d9_sansyo.h"

#include "app/open_project.h"
#include "common/window_helpers.h"
#include "common/zoom.h"
#include "platform/db/connection.h"
#include "platform/error.h"
#include "platform/grid/gridmodel.h"
#include "platform/messages.h"
#include "platform/ui/gridview.h"
#include "platform/ui/drawingview.h"
#include "takeoff/roomcalc/grid_layout.h"
#include "takeoff/screen/record.h"
#include "takeoff/screen/header_boxes.h"
#include "takeoff/screen/screen_layout.h"
#include "takeoff/screen/shape_types.h"
#include "takeoff/shape/shot_draw.h"
#include "takeoff/ui/data_d9_pictures.h"
#include "takeoff/ui/room_header_panels.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace takeoff::ui {

namespace mb = platform::mb;
namespace col = finishlist::layout::ss;

namespace {

platform::GridView* sansyoRowGrid(QWidget* owner, platform::GridModel& model, const QString& name)
{
    platform::GridView* v = headerRowGrid(owner, model, name);
    v->setEnabled(false); // the header takes no input
    return v;
}

const QColor kSansyoGrey(224, 224, 224);

} // namespace

// The widgets and connections are made once here; no room is read yet. The window flags keep it
// above the take-off screen, so that lines can be compared and copied while both are open.
Data_D9_Sansyo::Data_D9_Sansyo(app::OpenProject& project, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::Tool | Qt::WindowStaysOnTopHint), project_(project), view_(project)
{
    setObjectName(QStringLiteral("Data_D9_Sansyo"));
    setWindowTitle(QStringLiteral("仕上拾い参照"));
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(255, 192, 192));
    setPalette(p);
    setAutoFillBackground(true);
    auto& room = view_.room();

    auto* root = new QVBoxLayout(this);
    auto* buttons = new QHBoxLayout;
    // The index is both the slot in `d9n_Cmd` and the number in the object name, so 3 gives
    // `d9n_Cmd_3`. The rest of the class addresses the buttons by these numbers; the array order
    // here sets only their order on screen.
    const struct {
        int index;
        const char16_t* caption;
    } shown[] = {{3, u"前の部屋"}, {4, u"次の部屋"}, {8, u"他部屋参照"}, {10, u"資料表示"}, {11, u"ﾒﾓﾘ式表示"}, {0, u"閉じる"}};
    for (const auto& b : shown) {
        auto* button = new QPushButton(QString::fromUtf16(b.caption), this);
        button->setObjectName(QStringLiteral("d9n_Cmd_%1").arg(b.index));
        // The stretch goes in just before button 0, which pushes the close button to the far end
        // of the row, away from the others.
        d9n_Cmd[size_t(b.index)] = button;
        if (b.index == 0)
            buttons->addStretch();
        buttons->addWidget(button);
    }
    root->addLayout(buttons);

    // The grid models are laid out before `buildHeader` and the line grid attach views to them.
    // The views point at models inside `view_`'s room, so reading another room changes their
    // contents without binding them again.
    view_.initGrids();
    buildHeader(root);

    ssView_ = new platform::GridView(this);
    ssView_->setObjectName(QStringLiteral("SS"));
    ssView_->setGridModel(&room.ss);
    // The grid's own clipboard keys are off because Ctrl+C, Ctrl+X and Ctrl+V belong to the
    // shortcuts below, which copy in the form the take-off screen's paste expects.
    ssView_->setClipboardKeysEnabled(false);
    root->addWidget(ssView_, 1);

    // The edit keys; paste, insert-copied and clear take their keys and do
    // nothing here.
    const struct {
        const char* key;
        void (Data_D9_Sansyo::*slot)();
    } keys[] = {{"Ctrl+C", &Data_D9_Sansyo::editCopy},       {"Ctrl+X", &Data_D9_Sansyo::editCut},
                {"Ctrl+D", &Data_D9_Sansyo::editDelete},     {"Ctrl+H", &Data_D9_Sansyo::editInsertSpc},
                {"Ctrl+R", &Data_D9_Sansyo::editAddRows},    {"Ctrl+B", &Data_D9_Sansyo::editPlaceNames},
                {"Ctrl+V", nullptr},                         {"Ctrl+I", nullptr},
                {"Ctrl+K", nullptr}};
    for (const auto& k : keys) {
        auto* sc = new QShortcut(QKeySequence(QString::fromLatin1(k.key)), this);
        // The keys work while the focus is in this window or one of its children, so the same keys
        // pressed in another window are not caught here.
        sc->setContext(Qt::WidgetWithChildrenShortcut);
        if (k.slot)
            connect(sc, &QShortcut::activated, this, k.slot);
    }
    // The focus moves to the grid before the menu opens, because `editCopy`, which the menu also
    // calls, does nothing unless the line grid has the focus.
    connect(ssView_, &platform::GridView::cellRightClicked, this, [this](int, int, const QPoint& at) {
        ssView_->setFocus();
        popupMenu().popup(at);
    });
    connect(ssView_, &platform::GridView::colWidthChanged, this, [this](int col1, int) { SS_ColWidthChange(col1); });

    connect(d9n_Cmd[3], &QPushButton::clicked, this, [this] { MoveD1(true); });
    connect(d9n_Cmd[4], &QPushButton::clicked, this, [this] { MoveD1(false); });
    // The callback is looked up at each click, so it may be set after construction; while it is
    // empty the button does nothing.
    connect(d9n_Cmd[8], &QPushButton::clicked, this, [this] {
        if (onOtherRooms_)
            onOtherRooms_();
    });
    connect(d9n_Cmd[10], &QPushButton::clicked, this, &Data_D9_Sansyo::toggleSiryo);
    connect(d9n_Cmd[11], &QPushButton::clicked, this, &Data_D9_Sansyo::toggleMemory);
    connect(d9n_Cmd[0], &QPushButton::clicked, this, [this] {
        // The callback is copied before `close()`, so the call afterwards does not depend on what
        // closing does to the member. It runs last, when the window has already been closed.
        auto after = onClose_;
        close();
        if (after)
            after();
    });
    resize(1100, 560);
}

Data_D9_Sansyo::~Data_D9_Sansyo() = default;

void Data_D9_Sansyo::setSource(std::shared_ptr<platform::db::Connection> source, const QString& database, int hiroiKbn)
{
    view_.setSource(std::move(source), database, hiroiKbn);
    setWindowTitle(reference::ReferenceView::caption(database));
}

// Out-of-range values are pulled to the nearest category: -1 becomes 0 and 5 becomes 2.
void Data_D9_Sansyo::setCategory(int category)
{
    view_.room().category = std::clamp(category, 0, 2);
}

// Remembers the key only; the room on screen stays until `DataS4_After` reads it. The second
// argument has no effect here.
void Data_D9_Sansyo::setTakenRoom(long long key, bool)
{
    takenKey_ = key;
}

// Reads the remembered key and shows the result. After a database error the message comes first
// and the room is still shown, so the widgets match whatever the view then holds.
void Data_D9_Sansyo::DataS4_After(int)
{
    const int category = view_.room().category;
    try {
        view_.read(takenKey_);
    } catch (const platform::Error& e) {
        platform::msgBox(e.description(), mb::Critical, windowTitle());
    }
    // A key without a row leaves an empty room; it gets back the category set before the read,
    // since captions, shape list and panels are all chosen by category.
    if (view_.room().newRoom)
        view_.room().category = category;
    showRoom();
}

void Data_D9_Sansyo::Display()
{
    // Each showing starts with the room-data and memory-formula panels
    // hidden, whatever they were when the user went back to a list.
    auto& room = view_.room();
    room.siryoHidden = true;
    room.memoryShown = false;
    // The layout has to come before `applyPanels`, which fits the header grids to the columns the
    // layout left visible.
    view_.layOut();
    applyPanels();
    show();
    raise();
    activateWindow();
}

// Builds the header from left to right: identity grids, dimensions and areas, shape, then
// quantities over memory formulas. Every slot of `headerViews_` has to be filled here, because
// `applyPanels` goes through the whole array.
void Data_D9_Sansyo::buildHeader(QVBoxLayout* root)
{
    auto& room = view_.room();
    HeaderFrame frame;
    frame.build(this, QStringLiteral("NT"), QStringLiteral("名称入力"), 4);
    picture1_ = frame.picture1;
    QGridLayout* head = frame.grid;
    title_ = frame.title;
    lblIMode_ = frame.inputMode;
    lblDspMode_ = frame.displayMode;

    // The room's grids: the interior mirror, the room, place and source
    // room, remarks.
    auto* ident = new QVBoxLayout;
    identityPanel_ = new QWidget(picture1_);
    identityPanel_->setObjectName(QStringLiteral("Frame7"));
    auto* mirror = new QHBoxLayout(identityPanel_);
    mirror->setContentsMargins(0, 0, 0, 0);
    // The slots follow the grid names, not the order on screen: SpD11 to SpD16 are slots 0 to 5,
    // so SpD14 is slot 3 although it is placed first.
    headerViews_[3] = sansyoRowGrid(identityPanel_, room.spD14, QStringLiteral("SpD14"));
    headerViews_[4] = sansyoRowGrid(identityPanel_, room.spD15, QStringLiteral("SpD15"));
    mirror->addWidget(headerViews_[3]);
    mirror->addWidget(headerViews_[4]);
    mirror->addStretch();
    ident->addWidget(identityPanel_);
    headerViews_[0] = sansyoRowGrid(picture1_, room.spD11, QStringLiteral("SpD11"));
    ident->addWidget(headerViews_[0]);
    placePanel_ = new QWidget(picture1_);
    auto* place = new QHBoxLayout(placePanel_);
    place->setContentsMargins(0, 0, 0, 0);
    headerViews_[1] = sansyoRowGrid(placePanel_, room.spD12, QStringLiteral("SpD12"));
    headerViews_[2] = sansyoRowGrid(placePanel_, room.spD13, QStringLiteral("SpD13"));
    place->addWidget(headerViews_[1]);
    place->addWidget(headerViews_[2]);
    place->addStretch();
    ident->addWidget(placePanel_);
    headerViews_[5] = sansyoRowGrid(picture1_, room.spD16, QStringLiteral("SpD16"));
    ident->addWidget(headerViews_[5]);
    ident->addStretch();
    head->addLayout(ident, 1, 0);

    // Dimensions and areas with their captions, and the sequence number.
    dims_.build(picture1_, [this](QWidget* panel, int i, const QString& name) -> QWidget* {
        if (i < 6)
            return txt_[size_t(i)] = headerValue(panel, name, 64);
        return areas_[size_t(i - 6)] = headerValue(panel, name, 78);
    });
    dimsPanel_ = dims_.panel;
    lblSeqNo_ = dims_.seqNo;
    head->addWidget(dimsPanel_, 1, 1);

    // The shape: type (shown, never changed), plan and shot outline.
    shapeFrame_ = new QWidget(picture1_);
    shapeFrame_->setObjectName(QStringLiteral("Frame9"));
    auto* shapeRow = new QHBoxLayout(shapeFrame_);
    shapeRow->setContentsMargins(0, 0, 0, 0);
    auto* typeColumn = new QVBoxLayout;
    cmbType_ = new QComboBox(shapeFrame_);
    cmbType_->setObjectName(QStringLiteral("Cmb_Type"));
    cmbType_->setEnabled(false);
    typePicture_ = new ShapeTypePicture(shapeFrame_);
    typePicture_->setEnabled(false);
    typeColumn->addWidget(cmbType_);
    typeColumn->addWidget(typePicture_);
    typeColumn->addStretch();
    shapeRow->addLayout(typeColumn);
    shapePicture_ = new ShapePicture(shapeFrame_);
    shapeRow->addWidget(shapePicture_);
    shotView_ = new platform::DrawingView(shapeFrame_);
    shotView_->setObjectName(QStringLiteral("CBView"));
    shotView_->setMinimumSize(180, 140);
    // The outline is for viewing only; it is hidden until `showShape` has drawn one for the room.
    shotView_->setNavigation(false);
    shotView_->hide();
    shapeRow->addWidget(shotView_);
    head->addWidget(shapeFrame_, 1, 2);

    // The room-data quantities with their ratios, over the memory formulas.
    auto* right = new QVBoxLayout;
    quantityBoxes_.build(picture1_);
    quantityPanel_ = quantityBoxes_.panel;
    right->addWidget(quantityPanel_);
    memoryView_ = new platform::GridView(picture1_);
    memoryView_->setObjectName(QStringLiteral("SpdMemory"));
    memoryView_->setGridModel(&room.memory);
    memoryView_->setMinimumWidth(300);
    memoryView_->setMaximumHeight(150);
    right->addWidget(memoryView_);
    head->addLayout(right, 1, 3);
    head->setColumnStretch(0, 3);
    root->addWidget(picture1_);
}

// Brings every widget that is not bound to a model in line with the room; needed after each read
// or move.
void Data_D9_Sansyo::showRoom()
{
    const auto& room = view_.room();
    const screen::ShapeCaptions c = screen::shapeCaptions(room.shapeCode, room.category);
    dims_.applyCaptions(c);
    quantityBoxes_.applyCaptions(c);
    for (int i = 0; i < 6; ++i)
        txt_[size_t(i)]->setText(room.txt[size_t(i)]);
    for (int i = 0; i < 4; ++i) {
        areas_[size_t(i)]->setText(room.areas[size_t(i)]);
        // The background is set in both cases, so a box greyed for the last room turns back to the
        // normal colour when this room does not grey it.
        setHeaderBack(areas_[size_t(i)], room.areaGrey[size_t(i)] ? kSansyoGrey : palette().color(QPalette::Base));
    }
    quantityBoxes_.show(room, view_.ratioRed());
    lblSeqNo_->setText(room.seqNo);
    showShape();
    applyPanels();
    PN_B_Control();
    // Reading a room releases the frozen lines, so the menu entries are set again here.
    RowKoteiMenuSet();
    // Messages wait until the room is fully shown, so the user sees what they refer to. Taking a
    // text also empties it, so the same failure is not told again at the next showing.
    const QString sideError = view_.takeSideError();
    if (!sideError.isEmpty())
        platform::msgBox(sideError, mb::Critical, windowTitle());
    const QString rangeNotice = view_.takeRangeNotice();
    if (!rangeNotice.isEmpty())
        platform::msgBox(rangeNotice, mb::Critical);
}

// Settles the shape type first and the drawings after it, because the type may replace the room's
// shape code and the plan is asked for with the code that results.
void Data_D9_Sansyo::showShape()
{
    auto& room = view_.room();
    // The type: the category's list with the room's code; a code of the
    // other category is told and shown as the list's first entry.
    {
        // Clearing and refilling the list changes its current index several times; the blocker
        // keeps those steps from being signalled as a choice.
        const QSignalBlocker block(cmbType_);
        cmbType_->clear();
        cmbType_->addItems(screen::shapeTypeEntries(room.category));
        QString warning;
        const int index = screen::GetHeyaKeijoListIndex(room.category, room.shapeCode, &warning);
        if (!warning.isEmpty()) {
            platform::msgBox(warning, mb::OKOnly);
            // The code of the entry now shown is stored in the room, so list, picture and plan
            // agree. This changes the room in memory, not the database.
            room.shapeCode = screen::GetHeyaKeijoCode(room.category, index);
        }
        cmbType_->setCurrentIndex(index);
        typePicture_->setPicture(screen::GetHeyaKeijoPictureItem(room.category, index));
    }
    cmbType_->setVisible(room.category != screen::Misc);
    typePicture_->setVisible(room.category != screen::Misc);
    // The plan, or the shot outline read through the reference connection.
    const std::optional<shape::Result> plan = view_.shapeDrawing();
    // Without a plan an empty result is set, so the last room's drawing does not linger in the
    // hidden widget.
    shapePicture_->setShape(plan.value_or(shape::Result{}));
    shapePicture_->setVisible(plan.has_value());
    // Hidden first and shown again only after a successful read: a room without an outline, or one
    // whose outline fails to load, leaves no earlier outline in view.
    shotView_->hide();
    if (room.category != screen::Misc && room.shotCode != 0 && view_.source()) {
        try {
            shot::drawOutline(shotView_->scene(), shot::readOutline(*view_.source(), room.shotCode));
            shotView_->show();
            shotView_->fitWithMargin();
        } catch (const platform::Error& e) {
            platform::msgBox(e.description(), mb::Critical, windowTitle());
        }
    }
}

// Shows or hides the panels by category, take-off kind and the two switches, and names each switch
// button after what its next click will do.
void Data_D9_Sansyo::applyPanels()
{
    const auto& room = view_.room();
    const screen::Panels p = screen::panelsFor(room.category, room.hiroiKbn, room.siryoHidden, room.memoryShown);
    title_->setVisible(p.title);
    title_->setText(p.titleText);
    identityPanel_->setVisible(p.spD14_15);
    placePanel_->setVisible(p.spD12_13);
    headerViews_[5]->setVisible(p.spD16);
    // A miscellaneous room shows neither dimensions nor shape, whatever `panelsFor` answers for
    // them.
    dimsPanel_->setVisible(p.dims && room.category != screen::Misc);
    shapeFrame_->setVisible((p.shapeList || p.picture) && room.category != screen::Misc);
    quantityPanel_->setVisible(p.quantities);
    memoryView_->setVisible(p.memory);
    d9n_Cmd[10]->setVisible(p.siryoButtons);
    d9n_Cmd[11]->setVisible(p.siryoButtons);
    d9n_Cmd[10]->setText(room.siryoHidden ? QStringLiteral("資料表示") : QStringLiteral("資料非表示"));
    d9n_Cmd[11]->setText(room.memoryShown ? QStringLiteral("ﾒﾓﾘ式非表示") : QStringLiteral("ﾒﾓﾘ式表示"));
    // The widths of the one-row grids follow their shown columns.
    for (platform::GridView* v : headerViews_)
        fitHeaderGridWidth(v);
}

// Flips the switch, then lays out and refreshes in that order, since the panel widths follow the
// new layout.
void Data_D9_Sansyo::toggleSiryo()
{
    view_.room().siryoHidden = !view_.room().siryoHidden;
    view_.layOut();
    applyPanels();
}

void Data_D9_Sansyo::toggleMemory()
{
    auto& room = view_.room();
    room.memoryShown = !room.memoryShown;
    // Showing the memory formulas also opens the room data: from hidden data and no formulas, one
    // click shows both. Switching the formulas off again leaves the room data open.
    if (room.memoryShown && room.siryoHidden)
        room.siryoHidden = false;
    view_.layOut();
    applyPanels();
}

// A database error is not told here: the buttons take the state of an empty `MoveButtons` and the
// room stays on screen.
void Data_D9_Sansyo::PN_B_Control()
{
    screen::MoveButtons b;
    try {
        b = view_.buttons();
    } catch (const platform::Error&) {
        b = {};
    }
    d9n_Cmd[3]->setEnabled(b.previous);
    d9n_Cmd[4]->setEnabled(b.next);
}

// Goes to the neighbouring room. On an error or at the end of the category it returns before
// `showRoom`, so the present room stays as it is.
void Data_D9_Sansyo::MoveD1(bool before)
{
    bool moved = false;
    try {
        moved = view_.move(before);
    } catch (const platform::Error& e) {
        platform::msgBox(e.description(), mb::Critical, windowTitle());
        return;
    }
    if (!moved) {
        kyotu::SetMousePos(0, 0);
        platform::msgBox(before ? QStringLiteral("前の部屋は有りません") : QStringLiteral("次の部屋は有りません"), mb::OKOnly,
                         QStringLiteral("確認"));
        // At an end the opposite button is switched on: when there is no previous room, button 4
        // for the next one is enabled, so the user can turn back.
        d9n_Cmd[before ? 4 : 3]->setEnabled(true);
        ssView_->setFocus();
        return;
    }
    showRoom();
    auto& ss = view_.room().ss;
    // The new room starts from its top; otherwise the cursor and scroll position of the room just
    // left would carry over.
    ss.setActiveCell(2, 1);
    ss.setTopRow(1);
    ssView_->setFocus();
}

// The shape of the block goes into the open project's `gridCopy`, which is shared with the
// take-off screen and tells its paste what the clipboard holds.
void Data_D9_Sansyo::editCopy()
{
    if (!isEnabled() || focusWidget() != ssView_)
        return;
    view_.copySelection(project_.state().gridCopy);
}

int Data_D9_Sansyo::editionCode() const
{
    return project_.state().kihonJohoOpt;
}

void Data_D9_Sansyo::editCut()
{
    if (!isEnabled() || focusWidget() != ssView_)
        return;
    // Drawing is held back while lines are removed or emptied, and afterwards set to its earlier
    // state rather than simply on, in case it was already off.
    const bool redraw = view_.room().ss.redraw();
    view_.room().ss.setRedraw(false);
    view_.cutSelection(project_.state().gridCopy);
    view_.room().ss.setRedraw(redraw);
    RowKoteiMenuSet();
}

void Data_D9_Sansyo::editDelete()
{
    if (!isEnabled())
        return;
    kyotu::SetMousePos(0, 0);
    // The second button is the default, so pressing Enter at once cancels; anything but OK leaves
    // the lines alone.
    if (platform::msgBox(QStringLiteral("行削除を行います。よろしいですか"), mb::OKCancel | mb::Question | mb::DefaultButton2,
                         QStringLiteral("削除確認"))
        != mb::OK)
        return;
    view_.deleteLines();
    RowKoteiMenuSet();
}

void Data_D9_Sansyo::editInsertSpc()
{
    if (!isEnabled())
        return;
    view_.insertLines();
    // Lines inserted above frozen ones move them along, so the menu is brought up to date.
    RowKoteiMenuSet();
}

void Data_D9_Sansyo::editAddRows()
{
    if (!isEnabled())
        return;
    // Appending at the end leaves frozen lines where they are, so unlike the insert this needs no
    // menu update.
    view_.addLines();
    ssView_->setFocus();
}

void Data_D9_Sansyo::editPlaceNames()
{
    // Acts only with the focus in the line grid, since it fills the lines selected there.
    if (focusWidget() != ssView_)
        return;
    view_.placeNames();
}

// Checks the edition again although the menu hides the entry in others. A refused freeze needs no
// handling: the menu is set from the actual freeze state.
void Data_D9_Sansyo::RowKoteiSet()
{
    if (editionCode() != 7)
        return;
    view_.freezeRows();
    RowKoteiMenuSet();
}

void Data_D9_Sansyo::RowKoteiClear()
{
    view_.releaseFreeze();
    RowKoteiMenuSet();
}

// Built at the first right-click and kept. The entries are set before every return, so the menu
// opens with the present freeze state.
QMenu& Data_D9_Sansyo::popupMenu()
{
    if (!popup_) {
        popup_ = new QMenu(this);
        popup_->setObjectName(QStringLiteral("mnu_pop_Edit"));
        QAction* copy = popup_->addAction(QStringLiteral("ｺﾋﾟｰ(&C)"));
        copy->setObjectName(QStringLiteral("mnu_pop_Copy"));
        connect(copy, &QAction::triggered, this, &Data_D9_Sansyo::editCopy);
        QAction* sep = popup_->addSeparator();
        sep->setObjectName(QStringLiteral("mnu_pop_RowKoteiSep"));
        QAction* fix = popup_->addAction(QStringLiteral("行固定"));
        fix->setObjectName(QStringLiteral("mnu_pop_RowKotei"));
        connect(fix, &QAction::triggered, this, &Data_D9_Sansyo::RowKoteiSet);
        QAction* clear = popup_->addAction(QStringLiteral("行固定解除"));
        clear->setObjectName(QStringLiteral("mnu_pop_RowKoteiClear"));
        connect(clear, &QAction::triggered, this, &Data_D9_Sansyo::RowKoteiClear);
    }
    RowKoteiMenuSet();
    return *popup_;
}

void Data_D9_Sansyo::RowKoteiMenuSet()
{
    // Many edits call this before the menu exists; nothing is lost, because `popupMenu` calls it
    // again after building.
    if (!popup_)
        return;
    const bool shown = editionCode() == 7;
    const bool fixed = view_.rowFixing().fixed();
    // Entries are matched by object name, so a renamed one would no longer be updated. Freeze and
    // release are enabled in turn: with frozen lines only the release can be chosen. The copy
    // entry matches no name and stays available.
    for (QAction* a : popup_->actions()) {
        const QString n = a->objectName();
        if (n == QLatin1String("mnu_pop_RowKoteiSep"))
            a->setVisible(shown);
        else if (n == QLatin1String("mnu_pop_RowKotei"))
            a->setVisible(shown), a->setEnabled(!fixed);
        else if (n == QLatin1String("mnu_pop_RowKoteiClear"))
            a->setVisible(shown), a->setEnabled(fixed);
    }
}

// Keeps a width the user has dragged, so the next layout of the same names display uses it again.
void Data_D9_Sansyo::SS_ColWidthChange(int col)
{
    auto& room = view_.room();
    // Columns from the ruled-line mark on are the grid's own: never shown.
    if (col >= col::Keisen) {
        room.ss.setColWidth(col, 0);
        return;
    }
    // Displays numbered above 4 keep no widths: 4 is still saved, 5 is not.
    if (screen::viewNumber(room.displayMode) > 4)
        return;
    // The last argument keeps miscellaneous rooms (2) apart from the other categories (0), whose
    // widths are saved together.
    func::Save_DispColWidth(QStringLiteral("D9"), screen::viewNumber(room.displayMode), room.ss,
                            room.category == screen::Misc ? 2 : 0);
}

} // namespace takeoff::ui
