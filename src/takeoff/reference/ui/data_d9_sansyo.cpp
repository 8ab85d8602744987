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
#include "takeoff/screen/shape_types.h"
#include "takeoff/shape/shot_draw.h"
#include "takeoff/ui/data_d9_pictures.h"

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
namespace col = takeoff::layout::ss;

namespace {

// The captions of the header grid SpD11 and of the shown line columns.
const char16_t* const kSansyoHeader[] = {u"区分", u"階(1)", u"階(2)", u"部屋NO", u"部屋名称", u"名称ｺｰﾄﾞ", u"個所"};
struct SansyoCol {
    int col;
    const char16_t* caption;
    double width;
};
const SansyoCol kSansyoCols[] = {
    {col::BuiCode, u"部位", 4},      {col::BuiName, u"部位名称", 10}, {col::SiageCode, u"仕上ｺｰﾄﾞ", 9},
    {col::BasyoName, u"場所", 8},    {col::ZairyoName, u"仕上名称", 18}, {col::KikakuName, u"規格名称", 14},
    {col::Siryo, u"資料", 4},        {col::Tani, u"単位", 5},         {col::JidoEnzan, u"自動", 4},
    {col::Zogensiki, u"計算式", 18}, {col::Gyokei, u"行計", 10},      {col::Kei, u"計", 10},
};

} // namespace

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
    const struct {
        int index;
        const char16_t* caption;
    } shown[] = {{3, u"前の部屋"}, {4, u"次の部屋"}, {8, u"他部屋参照"}, {10, u"資料表示"}, {11, u"ﾒﾓﾘ式表示"}, {0, u"閉じる"}};
    for (const auto& b : shown) {
        auto* button = new QPushButton(QString::fromUtf16(b.caption), this);
        button->setObjectName(QStringLiteral("d9n_Cmd_%1").arg(b.index));
        d9n_Cmd[size_t(b.index)] = button;
        if (b.index == 0)
            buttons->addStretch();
        buttons->addWidget(button);
    }
    root->addLayout(buttons);

    // Header: SpD11 and the boxes.
    for (int c = 1; c <= int(std::size(kSansyoHeader)); ++c)
        room.spD11.setText(c, 0, QString::fromUtf16(kSansyoHeader[c - 1]));
    for (int c = int(std::size(kSansyoHeader)) + 1; c <= room.spD11.maxCols(); ++c)
        room.spD11.setColHidden(c, true);
    room.spD11.setLocked(platform::CellRange::all(), true);
    room.spD11.setProtected(true);
    headerView_ = new platform::GridView(this);
    headerView_->setObjectName(QStringLiteral("SpD11"));
    headerView_->setGridModel(&room.spD11);
    headerView_->setMaximumHeight(56);
    root->addWidget(headerView_);

    siryoPanel_ = new QWidget(this);
    siryoPanel_->setObjectName(QStringLiteral("Frame_Siryo"));
    auto* g = new QGridLayout(siryoPanel_);
    const char* boxNames[6] = {"Txt_A", "Txt_B", "Txt_C", "Txt_D", "Txt_E", "Txt_F"};
    const char16_t* boxCaptions[6] = {u"A", u"B", u"C", u"D", u"天井", u"巾木"};
    for (int i = 0; i < 6; ++i) {
        g->addWidget(new QLabel(QString::fromUtf16(boxCaptions[i]), siryoPanel_), 0, i * 2);
        boxes_[size_t(i)] = new QLabel(siryoPanel_);
        boxes_[size_t(i)]->setObjectName(QString::fromLatin1(boxNames[i]));
        g->addWidget(boxes_[size_t(i)], 0, i * 2 + 1);
    }
    const char* areaNames[4] = {"Lbl_HYM", "Lbl_HST", "Lbl_HKM0", "Lbl_HKM1"};
    const char16_t* areaCaptions[4] = {u"S", u"L", u"M", u"N"};
    for (int i = 0; i < 4; ++i) {
        g->addWidget(new QLabel(QString::fromUtf16(areaCaptions[i]), siryoPanel_), 1, i * 2);
        areas_[size_t(i)] = new QLabel(siryoPanel_);
        areas_[size_t(i)]->setObjectName(QString::fromLatin1(areaNames[i]));
        g->addWidget(areas_[size_t(i)], 1, i * 2 + 1);
    }
    const char* qNames[5] = {"Lbl_TY", "Lbl_TH", "Lbl_TM", "Lbl_TT", "Lbl_TK"};
    const char16_t* qCaptions[5] = {u"床", u"巾木", u"廻縁", u"天井", u"壁"};
    for (int i = 0; i < 5; ++i) {
        g->addWidget(new QLabel(QString::fromUtf16(qCaptions[i]), siryoPanel_), 2, i * 2);
        quantities_[size_t(i)] = new QLabel(siryoPanel_);
        quantities_[size_t(i)]->setObjectName(QString::fromLatin1(qNames[i]));
        g->addWidget(quantities_[size_t(i)], 2, i * 2 + 1);
    }
    // The shape frame: type, plan and shot outline, for interior rooms.
    shapeFrame_ = new QWidget(siryoPanel_);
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
    shotView_->setNavigation(false);
    shotView_->hide();
    shapeRow->addWidget(shotView_);
    g->addWidget(shapeFrame_, 0, 12, 3, 1);
    root->addWidget(siryoPanel_);

    // The memory formulas and the lines, every cell locked.
    room.memory.setText(1, 0, QStringLiteral("記号"));
    room.memory.setText(2, 0, QStringLiteral("計算式"));
    room.memory.setText(3, 0, QStringLiteral("計"));
    for (int c = 4; c <= room.memory.maxCols(); ++c)
        room.memory.setColHidden(c, true);
    room.memory.setLocked(platform::CellRange::all(), true);
    room.memory.setProtected(true);
    memoryView_ = new platform::GridView(this);
    memoryView_->setObjectName(QStringLiteral("SpdMemory"));
    memoryView_->setGridModel(&room.memory);
    auto* grids = new QHBoxLayout;
    grids->addWidget(memoryView_, 1);

    for (int c = 1; c <= room.ss.maxCols(); ++c)
        room.ss.setColHidden(c, true);
    for (const SansyoCol& c : kSansyoCols) {
        room.ss.setColHidden(c.col, false);
        room.ss.setText(c.col, 0, QString::fromUtf16(c.caption));
        room.ss.setColWidth(c.col, c.width);
    }
    room.ss.setLocked(platform::CellRange::all(), true);
    room.ss.setProtected(true);
    ssView_ = new platform::GridView(this);
    ssView_->setObjectName(QStringLiteral("SS"));
    ssView_->setGridModel(&room.ss);
    ssView_->setClipboardKeysEnabled(false);
    grids->addWidget(ssView_, 4);
    root->addLayout(grids, 1);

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
        sc->setContext(Qt::WidgetWithChildrenShortcut);
        if (k.slot)
            connect(sc, &QShortcut::activated, this, k.slot);
    }
    connect(ssView_, &platform::GridView::cellRightClicked, this, [this](int, int, const QPoint& at) {
        ssView_->setFocus();
        popupMenu().popup(at);
    });
    connect(ssView_, &platform::GridView::colWidthChanged, this, [this](int col1, int) { SS_ColWidthChange(col1); });

    connect(d9n_Cmd[3], &QPushButton::clicked, this, [this] { MoveD1(true); });
    connect(d9n_Cmd[4], &QPushButton::clicked, this, [this] { MoveD1(false); });
    connect(d9n_Cmd[8], &QPushButton::clicked, this, [this] {
        if (onOtherRooms_)
            onOtherRooms_();
    });
    connect(d9n_Cmd[10], &QPushButton::clicked, this, &Data_D9_Sansyo::toggleSiryo);
    connect(d9n_Cmd[11], &QPushButton::clicked, this, &Data_D9_Sansyo::toggleMemory);
    connect(d9n_Cmd[0], &QPushButton::clicked, this, [this] {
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

void Data_D9_Sansyo::setCategory(int category)
{
    view_.room().category = std::clamp(category, 0, 2);
}

void Data_D9_Sansyo::setTakenRoom(long long key, bool)
{
    takenKey_ = key;
}

void Data_D9_Sansyo::DataS4_After(int)
{
    const int category = view_.room().category;
    try {
        view_.read(takenKey_);
    } catch (const platform::Error& e) {
        platform::msgBox(e.description(), mb::Critical, windowTitle());
    }
    if (view_.room().newRoom)
        view_.room().category = category;
    showRoom();
}

void Data_D9_Sansyo::Display()
{
    show();
    raise();
    activateWindow();
}

void Data_D9_Sansyo::showRoom()
{
    const auto& room = view_.room();
    for (int i = 0; i < 6; ++i)
        boxes_[size_t(i)]->setText(room.txt[size_t(i)].trimmed());
    for (int i = 0; i < 4; ++i)
        areas_[size_t(i)]->setText(room.areas[size_t(i)]);
    for (int i = 0; i < 5; ++i)
        quantities_[size_t(i)]->setText(room.quantities[size_t(i)]);
    const bool misc = room.category == 2;
    d9n_Cmd[10]->setVisible(!misc);
    d9n_Cmd[11]->setVisible(!misc);
    showShape();
    applyPanels();
    PN_B_Control();
    RowKoteiMenuSet();
    const QString sideError = view_.takeSideError();
    if (!sideError.isEmpty())
        platform::msgBox(sideError, mb::Critical, windowTitle());
}

void Data_D9_Sansyo::showShape()
{
    auto& room = view_.room();
    // The type: the category's list with the room's code; a code of the
    // other category is told and shown as the list's first entry.
    {
        const QSignalBlocker block(cmbType_);
        cmbType_->clear();
        cmbType_->addItems(screen::shapeTypeEntries(room.category));
        QString warning;
        const int index = screen::GetHeyaKeijoListIndex(room.category, room.shapeCode, &warning);
        if (!warning.isEmpty()) {
            platform::msgBox(warning, mb::OKOnly);
            room.shapeCode = screen::GetHeyaKeijoCode(room.category, index);
        }
        cmbType_->setCurrentIndex(index);
        typePicture_->setPicture(screen::GetHeyaKeijoPictureItem(room.category, index));
    }
    cmbType_->setVisible(room.category != screen::Misc);
    typePicture_->setVisible(room.category != screen::Misc);
    // The plan, or the shot outline read through the reference connection.
    const std::optional<shape::Result> plan = view_.shapeDrawing();
    shapePicture_->setShape(plan.value_or(shape::Result{}));
    shapePicture_->setVisible(plan.has_value());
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
    shapeFrame_->setVisible(room.category != screen::Misc);
}

void Data_D9_Sansyo::applyPanels()
{
    const auto& room = view_.room();
    const bool misc = room.category == 2;
    siryoPanel_->setVisible(!misc && !room.siryoHidden);
    memoryView_->setVisible(!misc && room.memoryShown);
    d9n_Cmd[10]->setText(room.siryoHidden ? QStringLiteral("資料表示") : QStringLiteral("資料非表示"));
    d9n_Cmd[11]->setText(room.memoryShown ? QStringLiteral("ﾒﾓﾘ式非表示") : QStringLiteral("ﾒﾓﾘ式表示"));
}

void Data_D9_Sansyo::toggleSiryo()
{
    view_.room().siryoHidden = !view_.room().siryoHidden;
    applyPanels();
}

void Data_D9_Sansyo::toggleMemory()
{
    auto& room = view_.room();
    room.memoryShown = !room.memoryShown;
    if (room.memoryShown && room.siryoHidden)
        room.siryoHidden = false;
    applyPanels();
}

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
        d9n_Cmd[before ? 4 : 3]->setEnabled(true);
        ssView_->setFocus();
        return;
    }
    showRoom();
    auto& ss = view_.room().ss;
    ss.setActiveCell(2, 1);
    ss.setTopRow(1);
    ssView_->setFocus();
}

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
    RowKoteiMenuSet();
}

void Data_D9_Sansyo::editAddRows()
{
    if (!isEnabled())
        return;
    view_.addLines();
    ssView_->setFocus();
}

void Data_D9_Sansyo::editPlaceNames()
{
    if (focusWidget() != ssView_)
        return;
    view_.placeNames();
}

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
    if (!popup_)
        return;
    const bool shown = editionCode() == 7;
    const bool fixed = view_.rowFixing().fixed();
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

void Data_D9_Sansyo::SS_ColWidthChange(int col)
{
    auto& room = view_.room();
    // Columns from the ruled-line mark on are the grid's own: never shown.
    if (col >= col::Keisen) {
        room.ss.setColWidth(col, 0);
        return;
    }
    if (room.displayMode < 1 || room.displayMode > 4)
        return;
    func::Save_DispColWidth(QStringLiteral("D9"), room.displayMode, room.ss, room.category == screen::Misc ? 2 : 0);
}

} // namespace takeoff::ui
