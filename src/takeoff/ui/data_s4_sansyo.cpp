/*
 * Shows the rooms of a project database, the open one or another, as a list from which one room is
 * handed to the taker. Display() comes first: it obtains the connection, reads that database's
 * floor setting, then goes through setCategory() and load() to fill the grid before the window
 * appears. Category clicks and the refresh button run load() again on the same connection.
 * takeRoom() checks the chosen room against the database, passes the source and the key to the
 * taker and closes the window, which also deletes it.
 */
#include "takeoff/ui/data_s4_sansyo.h"

#include "app/open_project.h"
#include "app/options.h"
#include "app/project_picker.h"
#include "app/serverconn.h"
#include "platform/db/connection.h"
#include "platform/error.h"
#include "platform/grid/gridmodel.h"
#include "platform/messages.h"
#include "platform/ui/gridview.h"
#include "common/ui/pickers.h"
#include "takeoff/ui/data_s4_header.h"

#include <QAction>
#include <QButtonGroup>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>

namespace takeoff::ui {

using namespace takeoff::roomlist;
namespace mb = platform::mb;


Data_S4_Sansyo::Data_S4_Sansyo(app::OpenProject& project, RoomTaker* taker, QWidget* parent)
    : QWidget(parent, Qt::Window), project_(project), taker_(taker)
{
    setObjectName(QStringLiteral("Data_S4_Sansyo"));
    setWindowTitle(QStringLiteral("仕上部屋一覧"));
    // Closing deletes the object, so it has to be created with new, and close() stands last in the
    // handlers that call it.
    setAttribute(Qt::WA_DeleteOnClose);
    // A fixed size (6780 by 8400 twips), topmost over the editing window.
    resize(560, 452);
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    auto* root = new QVBoxLayout(this);
    // 移動 and ｷｬﾝｾﾙ; the edit menu of the room list is not offered here.
    auto* bar = new QMenuBar(this);
    bar->setObjectName(QStringLiteral("MenuBar"));
    root->setMenuBar(bar);
    QAction* take = bar->addAction(QStringLiteral("移動(&C)"));
    take->setObjectName(QStringLiteral("mnu_Close"));
    connect(take, &QAction::triggered, this, &Data_S4_Sansyo::takeRoom);
    QAction* cancelItem = bar->addAction(QStringLiteral("ｷｬﾝｾﾙ(&B)"));
    cancelItem->setObjectName(QStringLiteral("mnu_Cancel"));
    auto* top = new QHBoxLayout;
    categories_ = new QButtonGroup(this);
    const char16_t* names[] = {u"内部", u"外部", u"雑"};
    for (int i = 0; i < 3; ++i) {
        auto* b = new QRadioButton(QString::fromUtf16(names[i]), this);
        b->setObjectName(QStringLiteral("Option2_%1").arg(i));
        categories_->addButton(b, i);
        top->addWidget(b);
    }
    top->addStretch();
    other_ = new QPushButton(QStringLiteral("他物件参照"), this);
    other_->setObjectName(QStringLiteral("Com_Other"));
    other_->setEnabled(false); // enabled with a picker
    connect(other_, &QPushButton::clicked, this, &Data_S4_Sansyo::Com_Other_Click);
    top->addWidget(other_);
    root->addLayout(top);
    model_ = std::make_unique<platform::GridModel>(ColCount, 100);
    // The narrow layout of the room list: the dimensions (9 to 15) and the
    // stored columns (20 on) are not shown.
    for (int c = cType; c <= cSkirting; ++c)
        model_->setColHidden(c, true);
    for (int c = cLockKind; c <= ColCount; ++c)
        model_->setColHidden(c, true);
    setRoomListWidths(*model_);
    model_->setRowHeight(0, 0);
    model_->setLocked(platform::CellRange::all(), true);
    model_->setProtected(true);
    view_ = new platform::GridView(this);
    view_->setObjectName(QStringLiteral("SS"));
    view_->setGridModel(model_.get());
    // The band above the grid stands in for the grid's column headers.
    header_ = new RoomListHeader(*view_, this);
    root->addWidget(header_);
    root->addWidget(view_, 1);
    auto* bottom = new QHBoxLayout;
    auto* refresh = new QPushButton(QStringLiteral("最新の情報に更新"), this);
    refresh->setObjectName(QStringLiteral("cmdDataUpd"));
    refresh->setAutoDefault(false);
    connect(refresh, &QPushButton::clicked, this, &Data_S4_Sansyo::cmdDataUpd_Click);
    bottom->addWidget(refresh);
    auto* jump = new QPushButton(QStringLiteral("移動"), this);
    jump->setObjectName(QStringLiteral("Com_Jump"));
    auto* cancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    cancel->setObjectName(QStringLiteral("c1n_end"));
    bottom->addStretch();
    bottom->addWidget(jump);
    bottom->addWidget(cancel);
    root->addLayout(bottom);
    connect(jump, &QPushButton::clicked, this, &Data_S4_Sansyo::takeRoom);
    connect(cancel, &QPushButton::clicked, this, [this] {
        F_Cancel = 1;
        if (taker_)
            taker_->cancelled();
        close();
    });
    connect(cancelItem, &QAction::triggered, cancel, &QPushButton::click);
    connect(categories_, &QButtonGroup::idClicked, this, &Data_S4_Sansyo::setCategory);
    connect(view_, &platform::GridView::cellDoubleClicked, this, [this](int, int row) {
        if (row > 0)
            takeRoom();
    });
    // Clamped to the ids 0 to 2 of the category buttons, since setCategory() looks the button up
    // by this number. Nothing is loaded here; the connection comes with Display().
    category_ = taker_ ? std::clamp(taker_->category(), 0, 2) : 0;
}

Data_S4_Sansyo::~Data_S4_Sansyo() = default;

bool Data_S4_Sansyo::Display(const QString& dbName, int s4Flag)
{
    return Display(QString(), dbName, s4Flag);
}

bool Data_S4_Sansyo::Display(const QString& server, const QString& dbName, int s4Flag)
{
    kind_ = s4Flag == 2 ? meisho::TakeoffKind::Type : meisho::TakeoffKind::Finish;
    OtherDbStr = dbName;
    db_.reset();
    // The project's connection is reused only when the database name matches, a project is open
    // and the server is the signed-in one. The empty deleter lets both kinds of connection sit in
    // one shared_ptr without the last release closing the project's.
    if (dbName == project_.database() && project_.project() && mdlChgSQL::IsSignedInServer(project_.state(), server)) {
        // The open project's own connection, not owned by the list.
        db_ = std::shared_ptr<platform::db::Connection>(project_.project(), [](platform::db::Connection*) {});
    } else {
        try {
            db_ = mdlChgSQL::OpenOtherDatabase(project_.state(), server, dbName);
        } catch (const platform::Error&) {
            db_.reset();
        }
    }
    if (!db_) {
        platform::msgBox(QStringLiteral("｢") + dbName + QStringLiteral("｣が開けません．処理を中止します．"), mb::Critical);
        return false;
    }
    // Has to precede setCategory(), whose load() picks floor or type headings by this setting.
    OtherDb_GwKaiSiji = app::Read_OptV4FloorDivision(*db_);
    setCategory(category_);
    // The first four characters of the name are left out of the caption: a ten-character name
    // shows its last six. A blank name keeps the caption as it was.
    if (!OtherDbStr.trimmed().isEmpty())
        setWindowTitle(QStringLiteral("仕上部屋一覧 [ ") + OtherDbStr.mid(4) + QStringLiteral(" ] "));
    placeOverOwner();
    show();
    return true;
}

void Data_S4_Sansyo::setProjectPicker(app::ProjectPicker* picker)
{
    picker_ = picker;
    other_->setEnabled(picker_ != nullptr);
}

void Data_S4_Sansyo::Com_Other_Click()
{
    if (!picker_)
        return;
    hide();
    func::CtlFloatingTools(project_.toolWindows(), func::FormAction::Hide);
    const auto choice = picker_->choose(this, app::ProjectPicker::Purpose::Reference, project_.database());
    func::CtlFloatingTools(project_.toolWindows(), func::FormAction::Show);
    if (!choice) {
        show();
        return;
    }
    Other_flg = 1;
    // Display() shows the window itself on success, so show() is needed here only after a failure.
    // The current kind is passed on as 2 or 1 and so carries over to the other database.
    if (!Display(choice->server, choice->database, kind_ == meisho::TakeoffKind::Type ? 2 : 1))
        show();
}

// A later Display() with a non-blank database name replaces this caption, while the background
// colour stays.
void Data_S4_Sansyo::setOtherRoomMode()
{
    setWindowTitle(QStringLiteral("他部屋参照"));
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(255, 192, 192));
    setPalette(p);
    setAutoFillBackground(true);
}

// `category` must be 0, 1 or 2: button() returns null for an id that was not added.
void Data_S4_Sansyo::setCategory(int category)
{
    category_ = category;
    {
        const QSignalBlocker b(categories_);
        categories_->button(category_)->setChecked(true);
    }
    if (taker_)
        taker_->setCategory(category_);
    load();
}

void Data_S4_Sansyo::load()
{
    if (!db_)
        return;
    std::vector<Row> rows;
    try {
        // If loading fails, `rows` stays empty and the code below clears the grid, so rooms of the
        // earlier category do not remain under the new headings.
        rows = RoomStore(*db_, QString(), kind_).load(category_);
    } catch (const platform::Error& e) {
        platform::msgBox(e.description(), mb::Critical, windowTitle());
    }
    // Leaves 100 empty rows below the rooms: 30 rooms give 130 rows, and rows 31 to 130 are
    // blanked so that nothing of a longer earlier list remains.
    model_->setMaxRows(int(rows.size()) + 100);
    for (int r = 1; r <= model_->maxRows(); ++r)
        for (int c = 1; c <= ColCount; ++c)
            model_->setText(c, r, r <= int(rows.size()) ? rows[size_t(r - 1)][size_t(c)] : QString());
    // The headings of the category; the floor columns read as types for a
    // database summarised by type and for the type tables.
    const bool types = OtherDb_GwKaiSiji == QLatin1String("2") || kind_ == meisho::TakeoffKind::Type;
    header_->setCaptions(roomListBand(category_, types ? QStringLiteral("2") : QString()));
    // Black is set explicitly because a row may still be blue from the previous load. "1" gives
    // blue; empty or non-numeric text converts to 0 and gives black.
    for (int r = 1; r <= int(rows.size()); ++r)
        model_->setForeColor(platform::CellRange::row(r),
                             rows[size_t(r - 1)][cShot].trimmed().toLongLong() != 0 ? QColor(0, 0, 255) : QColor(Qt::black));
}

void Data_S4_Sansyo::takeRoom()
{
    if (!db_)
        return;
    F_Cancel = 0;
    bool ok = false;
    // `ok` is false on an empty row, whose key text is no number. The lookup and setTakenRoom()
    // are then skipped, but the taker is still called and the window closes.
    const long long key = model_->text(cKey1, model_->activeRow()).trimmed().toLongLong(&ok);
    if (ok) {
        try {
            // The list may be out of date, so the room is looked up again. If it has gone, the
            // list is reloaded and stays open for another choice.
            if (!RoomStore(*db_, QString(), kind_).exists(key)) {
                platform::msgBox(QStringLiteral("選択した部屋は存在しません。"), mb::Critical);
                load();
                return;
            }
        } catch (const platform::Error& e) {
            platform::msgBox(e.description(), mb::Critical, windowTitle());
            return;
        }
    }
    // The source is set before the room key, and both before DataS4_After() and Display(), so the
    // taker has been told which database the key belongs to when it goes on.
    if (taker_) {
        taker_->setSourceConnection(db_, OtherDbStr, kind_ == meisho::TakeoffKind::Type ? 2 : 1);
        taker_->setSourceDatabase(OtherDbStr);
        if (ok)
            taker_->setTakenRoom(key, false);
        taker_->DataS4_After(0);
        taker_->Display();
    }
    close();
}

} // namespace takeoff::ui

namespace takeoff::ui {

void Data_S4_Sansyo::cmdDataUpd_Click()
{
    load();
}

void Data_S4_Sansyo::placeOverOwner()
{
    // The fixed width, widened to the columns of the narrow layout up to
    // LOGIN as far as the window it belongs to allows.
    const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    const QMargins m = layout() ? layout()->contentsMargins() : QMargins();
    resize(roomListFitWidth(*this, owner, roomListWindowWidth(*model_, *view_, m.left() + m.right()), 560), height());
    // Centred over the window it belongs to, and on the screen.
    const QScreen* sc = owner ? owner->screen() : screen();
    const QRect area = sc ? sc->availableGeometry() : QRect(0, 0, 1024, 768);
    const QRect over = owner ? owner->frameGeometry() : area;
    const QSize size = frameGeometry().size();
    // An owner at 100, 1200 wide, and a window 600 wide give 100 + 300 = 400. The inner max keeps
    // the upper bound from falling below the lower one, which std::clamp requires; a window wider
    // than the screen starts at its left edge. right() is the last pixel inside, hence the + 1.
    const int x = std::clamp(over.left() + (over.width() - size.width()) / 2, area.left(),
                             std::max(area.left(), area.right() + 1 - size.width()));
    const int y = std::clamp(over.top() + (over.height() - size.height()) / 2, area.top(),
                             std::max(area.top(), area.bottom() + 1 - size.height()));
    move(x, y);
}

} // namespace takeoff::ui
