// The formula aids of the take-off screen: 一室集計 (button 16), 建具 (8),
// ﾒﾓﾘ式ｺﾋﾟｰ (23), 開口補強 (24), the automatic-code pick list and Frm_Auto.
#include "takeoff/ui/data_d9.h"

#include "app/open_project.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "platform/ui/gridview.h"
#include "takeoff/aids/memory_shiki.h"
#include "takeoff/roomcalc/grid_layout.h"
#include "takeoff/ui/aids/fitting_windows.h"
#include "takeoff/ui/aids/jido_enzan_edit.h"
#include "takeoff/ui/aids/memory_copy.h"
#include "takeoff/ui/aids/room_totalization.h"
#include "takeoff/ui/data_d9_pictures.h"

#include <QApplication>
#include <QBoxLayout>
#include <QPushButton>

namespace takeoff::ui {

namespace mb = platform::mb;
namespace ss = finishlist::layout::ss;

// Moves the two extra aid buttons into the bar that holds button 16, then wires the aid buttons
// and the two requests coming from the item grid. The connections are made even when no such bar
// is found. A second call would connect everything again, so that one click would run its slot
// twice.
void Data_D9::connectAidButtons()
{
    // ﾒﾓﾘ式ｺﾋﾟｰ and 開口補強 stand beside 一室集計 in the button bar.
    if (QBoxLayout* root = qobject_cast<QBoxLayout*>(layout())) {
        for (int i = 0; i < root->count(); ++i) {
            auto* bar = qobject_cast<QBoxLayout*>(root->itemAt(i)->layout());
            // Nested layouts are searched because the bar is a child of the root layout. `indexOf`
            // gives -1 for a bar without button 16. With button 16 at index 4, the other two land
            // at 5 and 6.
            const int at = bar ? bar->indexOf(buttons_[16]) : -1;
            if (at < 0)
                continue;
            bar->insertWidget(at + 1, buttons_[23]);
            bar->insertWidget(at + 2, buttons_[24]);
            buttons_[23]->show();
            buttons_[24]->show();
            break;
        }
    }
    connect(buttons_[8], &QPushButton::clicked, this, &Data_D9::showTateguS);
    // The master reference of columns 22 and 24 of the item grid.
    connect(this, &Data_D9::autoFormulaEditorRequested, this, &Data_D9::showAutoFormulaPick);
    connect(this, &Data_D9::fittingListRequested, this, &Data_D9::showTateguS);
    connect(buttons_[16], &QPushButton::clicked, this, &Data_D9::RoomTotal_Open);
    connect(buttons_[23], &QPushButton::clicked, this, &Data_D9::showMemoryCopy);
    connect(buttons_[24], &QPushButton::clicked, this, &Data_D9::showMazikiriS);
}

// Finds an open aid window by its object name, or gives null. The slots are QPointers, so a window
// that has been destroyed reads as null here and is passed over.
QWidget* Data_D9::aidWindow(const QString& name) const
{
    for (const QPointer<QWidget>& w : {tateguS_, mazikiriS_, memoryCopy_})
        if (w && w->objectName() == name)
            return w;
    return nullptr;
}

void Data_D9::closeAidWindows()
{
    for (QPointer<QWidget>* w : {&tateguS_, &mazikiriS_, &memoryCopy_})
        if (*w)
            (*w)->close();
}

// Entry for changes made to the lines from outside the grid's own editing: the room is marked as
// changed before the new totals are worked out.
void Data_D9::aidLinesChanged()
{
    room_.changed = true;
    recalculate();
}

namespace {

// Shows the aid window kept in `slot`, made by `make` (and kept as a tool
// window of the project) when it is not open.
template <class Make>
void showAid(QPointer<QWidget>& slot, app::OpenProject& project, Make make)
{
    // An existing window is reused, so each slot holds at most one. Once that window is destroyed
    // the QPointer turns null and the next call builds a new one.
    if (!slot) {
        QWidget* w = make();
        // The widget is made with the screen as its parent. The window flag makes it a separate
        // window while the parent still owns it.
        w->setWindowFlag(Qt::Window);
        slot = w;
        project.toolWindows().add(w->objectName(), w);
    }
    slot->show();
    slot->raise();
}

} // namespace

void Data_D9::showTateguS()
{
    showAid(tateguS_, project_, [this] { return new Data_D9_TateguS(*this, this); });
}

void Data_D9::showMazikiriS()
{
    showAid(mazikiriS_, project_, [this] { return new Data_D9_MazikiriS(*this, this); });
}

void Data_D9::showMemoryCopy()
{
    platform::db::Connection* c = project_.project();
    if (!c)
        return;
    // Starts as true so that a failed query still opens the window after its error message. Only a
    // definite answer of "no other room" stops the command.
    bool other = true;
    try {
        other = aids::OtherRoomExists(*c, room_.hiroiKbn, room_.heyaKey1, project_.options().typeCoexist);
    } catch (const platform::Error& e) {
        platform::msgBox(e.description(), mb::Critical);
    }
    if (!other) {
        platform::msgBox(QStringLiteral("他部屋が存在しません。"), mb::Exclamation, QStringLiteral("確認"));
        return;
    }
    showAid(memoryCopy_, project_, [this] { return new Data_D9_MemoryCopy(*this, room_.hiroiKbn, this); });
}

// Opens the room totals only after the room has been brought up to date and saved. The order
// matters: the editor is closed first so that its text is in the grid, then the header is
// collected, the totals are recalculated and the leave save runs. A nonzero result from that save
// ends the command.
void Data_D9::RoomTotal_Open()
{
    if (QWidget* shell = window(); shell && shell != this) {
        // The finish table is looked for under the top-level window, because it is a sibling of
        // this screen and not its child. A hidden one does not block the command.
        for (QWidget* w : shell->findChildren<QWidget*>(QStringLiteral("Data_S1New")))
            if (w->isVisible()) {
                platform::msgBox(QStringLiteral("先に仕上表画面を閉じてください"), mb::Exclamation);
                return;
            }
    }
    closeAidWindows();
    if (ssView_->isEditing())
        ssView_->stopEdit();
    collectHeader();
    recalculate();
    if (leaveRoom(screen::SaveMode::Leave) != 0) { // the leave save
        ssView_->setFocus();
        return;
    }
    // A calculation error keeps the totals closed.
    const std::pair<int, const char*> columns[] = {{ss::Gyokei, "行計"}, {ss::MinusKei, "－仕上計"}, {ss::Kei, "計"}};
    // The scan runs row by row over the three total columns and stops at the first error text, in
    // either full-width or half-width kana. An error in 計 of row 5 is reported as "5行目の計". The
    // room has already been saved by then.
    const int last = room_.ss.lastDataRow();
    for (int r = 1; r <= last; ++r)
        for (const auto& [col, name] : columns) {
            const QString t = room_.ss.text(col, r).trimmed();
            if (QString::compare(t, QStringLiteral("エラー"), Qt::CaseInsensitive) == 0 ||
                QString::compare(t, QStringLiteral("ｴﾗｰ"), Qt::CaseInsensitive) == 0) {
                platform::msgBox(QString::number(r) + QStringLiteral("行目の") + QString::fromUtf8(name) +
                                     QStringLiteral("にエラーがあります。\r\nエラーを解消して下さい。"),
                                 mb::Exclamation, QStringLiteral("エラー"));
                return;
            }
        }
    Data_D9_RoomTotalization::Display(project_, room_.heyaKey1, room_.hiroiKbn, this);
}

void Data_D9::showAutoFormulaPick()
{
    platform::db::Connection* c = project_.project();
    const int row = room_.ss.activeRow();
    if (!c || row < 1)
        return;
    Frm_JidoEnzanEdit w(*c, Frm_JidoEnzanEdit::Pick, false, room_.shapeCode, typePicture_->picture(), this);
    w.showModal();
    // A code of 0 or less leaves the cell and the changed mark as they were. In showAutoPicker, by
    // contrast, 0 empties the cell.
    if (w.chosenCode() > 0) {
        room_.ss.setText(ss::JidoEnzan, row, QString::number(w.chosenCode()));
        room_.changed = true;
    }
    ssView_->setFocus();
}

void Data_D9::showAutoPicker()
{
    const int row = room_.ss.activeRow();
    if (row < 1)
        return;
    // The picker starts from the code now in the cell, and its result is always written back. A
    // result of 0 becomes empty text, not "0", and the room is marked as changed in either case.
    Frm_Auto w(room_.shapeCode, room_.ss.text(ss::JidoEnzan, row), this);
    w.showModal();
    const int chosen = w.chosen();
    room_.ss.setText(ss::JidoEnzan, row, chosen == 0 ? QString() : QString::number(chosen));
    room_.changed = true;
    ssView_->setFocus();
}

} // namespace takeoff::ui
