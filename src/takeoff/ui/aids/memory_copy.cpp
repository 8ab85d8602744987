/*
 * Lists the rooms of one take-off kind and copies the memory formulas of a double-clicked room
 * into the take-off screen's memory grid. `ListRooms` fills `rooms_` and the grid in step, so grid
 * row r is always `rooms_[r - 1]`, and records the kind in `listed_`. `CopyMemory` needs both, the
 * row for the room key and `listed_` for the kind that key belongs to. The window can outlive the
 * screen, so the guarded pointer is tested before use.
 */
#include "takeoff/ui/aids/memory_copy.h"

#include "app/open_project.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "platform/ui/gridview.h"
#include "takeoff/roomcalc/grid_layout.h"
#include "takeoff/ui/data_d9.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace takeoff::ui {

namespace mb = platform::mb;
namespace mem = finishlist::layout::mem;

namespace {
const QString kConfirm = QStringLiteral("確認");
// Indexed by kind - 1, as are the option buttons.
const QString kKindNames[] = {QStringLiteral("仕上拾い"), QStringLiteral("ﾀｲﾌﾟ拾い")};
} // namespace

// A `typeFlag` other than 2 counts as 1, so `typeFlag_` is a valid kind from here on.
Data_D9_MemoryCopy::Data_D9_MemoryCopy(Data_D9& screen, int typeFlag, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), screen_(&screen), typeFlag_(typeFlag == 2 ? 2 : 1)
{
    setObjectName(QStringLiteral("Data_D9_MemoryCopy"));
    setWindowTitle(QStringLiteral("メモリ式コピー画面"));
    // Closing destroys the window, so a caller must not keep a plain pointer to it.
    setAttribute(Qt::WA_DeleteOnClose);
    const char* headers[] = {"階", "No", "部屋名称", "キー１"};
    for (int c = 1; c <= 4; ++c)
        grid_.setText(c, 0, QString::fromUtf8(headers[c - 1]));
    grid_.setColHidden(4, true);
    grid_.setColWidth(3, 20);
    view_ = new platform::GridView(this);
    view_->setObjectName(QStringLiteral("SpdMemoryCopy"));
    view_->setGridModel(&grid_);
    frame_ = new QGroupBox(this);
    frame_->setObjectName(QStringLiteral("frameType"));
    auto* fl = new QHBoxLayout(frame_);
    for (int i = 0; i < 2; ++i) {
        options_[i] = new QRadioButton(kKindNames[i], frame_);
        options_[i]->setObjectName(QStringLiteral("TypeOption_%1").arg(i));
        fl->addWidget(options_[i]);
        // `clicked` is not sent by `setChecked`, so checking a button from code does not start a
        // new listing.
        connect(options_[i], &QRadioButton::clicked, this, [this, i] { chooseKind(i + 1); });
    }
    close_ = new QPushButton(QStringLiteral("閉じる"), this);
    close_->setObjectName(QStringLiteral("d9nCmdClose"));
    connect(close_, &QPushButton::clicked, this, &QWidget::close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame_);
    layout->addWidget(view_, 1);
    layout->addWidget(close_, 0, Qt::AlignRight);
    resize(360, 320);

    const bool coexist = screen.project().options().typeCoexist;
    frame_->setVisible(coexist);
    // The other kind is tried only when the project allows both. If neither lists a room,
    // `listed_` stays 0 and no button is checked.
    if (!ListRooms(typeFlag_) && coexist)
        ListRooms(typeFlag_ == 1 ? 2 : 1);
    if (listed_ != 0) {
        const QSignalBlocker block(options_[listed_ - 1]);
        options_[listed_ - 1]->setChecked(true);
    }
    connect(view_, &platform::GridView::cellDoubleClicked, this, [this](int, int row) {
        // The screen is tested again after the copy, because the message boxes in `CopyMemory` run
        // an event loop in which it may have been destroyed.
        if (CopyMemory(row) && screen_)
            screen_->aidLinesChanged();
    });
    // At the shell's top right.
    if (QWidget* shell = screen.window()->parentWidget() ? screen.window()->parentWidget()->window() : nullptr) {
        const QRect g = shell->frameGeometry();
        QPoint at(g.right() - width(), g.top());
        // One negative coordinate resets both: a shell ending at x = 300 with this window 360 wide
        // gives -60, and the window goes to 0, 0.
        if (at.x() < 0 || at.y() < 0)
            at = QPoint(0, 0);
        move(at);
    }
}

bool Data_D9_MemoryCopy::ListRooms(int kind)
{
    if (!screen_ || !screen_->project().project())
        return false;
    std::vector<aids::CopyRoom> rooms;
    try {
        // The open room's key has meaning only within the screen's own kind; for the other kind 0
        // is passed.
        rooms = aids::ListCopyRooms(*screen_->project().project(), kind,
                                    kind == typeFlag_ ? screen_->openRoomKey() : 0);
    } catch (const platform::Error& e) {
        platform::msgBox(e.description(), mb::Critical);
        return false;
    }
    if (rooms.empty())
        return false;
    // The members change only from here on, so a failed read or an empty result leaves the old
    // list usable.
    rooms_ = std::move(rooms);
    listed_ = kind;
    const bool typeHeading = kind == 2 || screen_->project().options().kaibetuSiji == QLatin1String("2");
    grid_.setText(1, 0, typeHeading ? QStringLiteral("ﾀｲﾌﾟ") : QStringLiteral("階"));
    grid_.setMaxRows(int(rooms_.size()));
    for (int r = 1; r <= int(rooms_.size()); ++r) {
        const aids::CopyRoom& room = rooms_[size_t(r - 1)];
        grid_.setText(1, r, room.floor);
        grid_.setText(2, r, room.no);
        grid_.setText(3, r, room.name);
        grid_.setText(4, r, QString::number(room.key));
    }
    grid_.setLocked(platform::CellRange::all(), true);
    grid_.setProtected(true);
    return true;
}

// The clicked button is already checked when this runs. If the kind cannot be listed, the check
// goes back to the kind still shown, so that the buttons and the list agree.
void Data_D9_MemoryCopy::chooseKind(int kind)
{
    if (kind == listed_)
        return;
    if (!ListRooms(kind)) {
        platform::msgBox(kKindNames[kind - 1] + QStringLiteral("に他部屋が存在しません。"), mb::Exclamation, kConfirm);
        if (listed_ != 0) {
            const QSignalBlocker block(options_[listed_ - 1]);
            options_[listed_ - 1]->setChecked(true);
            options_[listed_ - 1]->setFocus();
        }
    }
}

// The old formulas stay untouched until the user has agreed and the new rows have been read and
// found not empty; each earlier return leaves the grid as it was.
bool Data_D9_MemoryCopy::CopyMemory(int row)
{
    if (!screen_ || row < 1 || row > int(rooms_.size()) || !screen_->project().project())
        return false;
    platform::GridModel& memory = screen_->room().memory;
    if (!screen_->room().memoryShown) {
        platform::msgBox(QStringLiteral("メモリ式を表示してください。"), mb::Exclamation, kConfirm);
        return false;
    }
    // An empty grid is replaced without asking. No is the default button, so a stray Enter does
    // not overwrite.
    if (memory.lastDataRow() > 0 &&
        platform::msgBox(QStringLiteral("メモリ式が存在します。\r上書きしてもよろしいですか？"),
                         mb::YesNo | mb::DefaultButton2 | mb::Exclamation, kConfirm) != mb::Yes)
        return false;
    std::vector<aids::MemoryRow> rows;
    try {
        // Uses `listed_`, not `typeFlag_`, because the list may be showing the other kind.
        rows = aids::RoomMemoryRows(*screen_->project().project(), listed_, rooms_[size_t(row - 1)].key);
    } catch (const platform::Error& e) {
        platform::msgBox(e.description(), mb::Critical);
        return false;
    }
    if (rows.empty()) {
        platform::msgBox(QStringLiteral("メモリ式が存在しません。"), mb::Exclamation, kConfirm);
        return false;
    }
    // The whole grid is emptied first: with 10 old rows and 3 new ones, rows 4 to 10 would
    // otherwise keep their old formulas.
    for (int r = 1; r <= memory.maxRows(); ++r)
        for (int c = 1; c <= memory.maxCols(); ++c)
            memory.setText(c, r, QString());
    // The grid is not enlarged; copying ends at the shorter of the source rows and the grid.
    for (int r = 1; r <= int(rows.size()) && r <= memory.maxRows(); ++r) {
        const aids::MemoryRow& m = rows[size_t(r - 1)];
        memory.setText(mem::Kigo, r, m.symbol);
        memory.setText(mem::Siki, r, m.formula);
        memory.setText(mem::Kei, r, m.value);
        memory.setText(mem::Comment, r, m.comment);
    }
    // Set only once the new rows are in place, so a refused copy does not mark the room as
    // changed.
    screen_->room().memoryChanged = true;
    return true;
}

} // namespace takeoff::ui
