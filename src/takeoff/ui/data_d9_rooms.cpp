// The room commands of the take-off screen: the button bar's room buttons,
// moving to the previous or next room, the SEQ jump, adding and deleting
// rooms, saving in place, leaving for the finish list or the one-room
// totals, the reference of other rooms, room numbers, 仕上表追加 and the
// finish-list mismatch dialog of the save.
#include "takeoff/ui/data_d9.h"

#include "app/editflags.h"
#include "app/name_caches.h"
#include "app/open_project.h"
#include "finishlist/checks.h"
#include "finishlist/ui/data_s1new.h"
#include "platform/db/connection.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "platform/ui/gridview.h"
#include "takeoff/screen/record.h"
#include "takeoff/screen/register.h"
#include "takeoff/screen/rooms.h"
#include "takeoff/screen/save.h"
#include "takeoff/ui/frm_error_lists.h"
#include "takeoff/ui/frm_js_info.h"

#include <QPushButton>
#include <algorithm>

namespace takeoff::ui {

namespace ss = finishlist::layout::ss;
namespace mb = platform::mb;

namespace {

const QString kConfirm = QStringLiteral("確認");

// The answers of 仕上表追加's questions, asked through the platform messages.
class RegisterQuestions : public screen::RegisterCalls {
public:
    // The three answers come back as codes: Yes gives 0, No gives 1, and Cancel or anything else
    // gives 2.
    int askRegistered() override
    {
        const int a = platform::msgBox(QStringLiteral("このコードは登録済です。再登録しますか"),
                                       mb::YesNoCancel | mb::Question, kConfirm);
        return a == mb::Yes ? 0 : a == mb::No ? 1 : 2;
    }
    bool askReplace() override
    {
        return platform::msgBox(QStringLiteral("仕上表のリストと置き換えますか"), mb::YesNo | mb::Question, kConfirm) == mb::Yes;
    }
};

} // namespace

// Ties the bar's buttons to their commands by position in buttons_, so a change in the order of
// that array must be matched here and wherever else an index is used.
void Data_D9::connectRoomButtons()
{
    connect(buttons_[2], &QPushButton::clicked, this, &Data_D9::addRoom);
    connect(buttons_[3], &QPushButton::clicked, this, &Data_D9::deleteRoom);
    connect(buttons_[4], &QPushButton::clicked, this, [this] { moveRoom(true); });
    connect(buttons_[5], &QPushButton::clicked, this, [this] { moveRoom(false); });
    connect(buttons_[9], &QPushButton::clicked, this, &Data_D9::openOtherRooms);
    connect(buttons_[13], &QPushButton::clicked, this, &Data_D9::saveInPlace);
    // The toggles name what they do next; showing the memory formulas shows
    // the reference panel they sit in.
    connect(buttons_[11], &QPushButton::clicked, this, [this] {
        // The handler only reads siryoHidden and flips nothing. Qt runs the slots of a signal in
        // the order they were connected, so a slot on this button that changes the flag has to be
        // connected earlier for the caption to fit the new state.
        buttons_[11]->setText(room_.siryoHidden ? QStringLiteral("資料表示") : QStringLiteral("資料非表示"));
    });
    connect(buttons_[12], &QPushButton::clicked, this, [this] {
        if (room_.memoryShown && room_.siryoHidden) {
            setSiryoHidden(false);
            buttons_[11]->setText(QStringLiteral("資料非表示"));
        }
        buttons_[12]->setText(room_.memoryShown ? QStringLiteral("ﾒﾓﾘ式非表示") : QStringLiteral("ﾒﾓﾘ式表示"));
    });
    // The room number of a floor typed in the header.
    const auto floorTyped = [this](platform::GridModel& grid) {
        // Both header grids that hold a floor share this handler, but the number always goes to
        // cell (4, 1) of spD11. It acts only on leaving column 2, not while a room is being
        // loaded, and not when a number stands there already, so a typed number is never replaced.
        return [this, &grid](int col, int, int, int, bool*) {
            if (col != 2 || room_.loading || !room_.spD11.text(4, 1).trimmed().isEmpty())
                return;
            QString floor = grid.text(2, 1).trimmed();
            // Leading zeros go before the lookup: "01" asks for floor "1", and "00" ends as an
            // empty floor.
            while (floor.startsWith(u'0'))
                floor.remove(0, 1);
            platform::db::Connection* c = project_.project();
            if (!c)
                return;
            try {
                if (!screen::roomNumbersAutomatic(*c))
                    return;
                // An unsaved room has no stored key to name, so it passes 0. The answer 0 means no
                // number is left; the cell then stays empty after the message.
                const int n = screen::proposeRoomNumber(*c, screen::tablesOf(room_.hiroiKbn), floor,
                                                        room_.newRoom ? 0 : room_.heyaKey1);
                if (n == 0)
                    platform::msgBox(screen::roomNumbersExhaustedMessage(), mb::Exclamation);
                room_.spD11.setText(4, 1, n == 0 ? QString() : QString::number(n));
            } catch (const platform::Error& e) {
                platform::msgBox(e.info().description, mb::Critical, windowTitle());
            }
        };
    };
    connect(headerViews_[0], &platform::GridView::leaveCell, this, floorTyped(room_.spD11));
    connect(headerViews_[3], &platform::GridView::leaveCell, this, floorTyped(room_.spD14));
}

// Only a type take-off (hiroiKbn 2) has a code, read from its own header grid. Elsewhere the empty
// string goes to the room searches of moveRoom and deleteRoom.
QString Data_D9::typeCode() const
{
    return room_.hiroiKbn == 2 ? room_.spD14.text(2, 1).trimmed() : QString();
}

// True when the dialog ends with result 0. The finish list can be asked for while the dialog is
// still open, because the signal is served inside exec().
bool Data_D9::askMismatch(const std::vector<screen::JSInfoRow>& rows)
{
    Frm_JSInfo dialog(rows, 1, this);
    connect(&dialog, &Frm_JSInfo::finishListRequested, this, &Data_D9::showCheckView);
    dialog.exec();
    return dialog.result() == 0;
}

// True at once when the check finds nothing to ask about; otherwise only Yes lets the caller go
// on. It comes before anything is saved or locked, so a No leaves the room as it was.
bool Data_D9::minusFinishConfirmed()
{
    if (!screen::Chk_MinusTateguKigo(room_.ss, project_.options().tatKigoInputX))
        return true;
    return platform::msgBox(screen::minusFinishQuestion(), mb::YesNo | mb::Exclamation, QStringLiteral("マイナス仕上計算"))
           == mb::Yes;
}

void Data_D9::closeMemoryCopy()
{
    // Its list leaves out the open room: it does not outlive a room change.
    if (QWidget* w = memoryCopy_) {
        w->close();
        // Deletion waits for the event loop, so a handler of that window that is still running can
        // finish first.
        w->deleteLater();
    }
}

// The common way out of a room for moving, jumping and adding. False means the room stays open and
// the caller must stop; nothingSaved is written only when the result is true, and tells that
// leaveRoom had nothing to store (its code 1).
bool Data_D9::leaveForMove(bool* nothingSaved)
{
    closeMemoryCopy();
    // An open cell editor still holds its text; it is closed before leaveRoom so that the last
    // typed value is part of what is checked and saved.
    if (ssView_->isEditing())
        ssView_->stopEdit();
    collectHeader();
    // The leave checks write formula findings to the error list, as closing does.
    room_.closing = true;
    const int r = leaveRoom(screen::SaveMode::Leave);
    room_.closing = false;
    // Codes 2 and 3 both keep the room open, but only 2 puts the focus back in the item grid.
    if (r == 2 || r == 3) {
        if (r == 2)
            ssView_->setFocus();
        return false;
    }
    *nothingSaved = r == 1;
    return true;
}

// Puts a room on the screen after the old one has been left and the lock settled; it neither saves
// nor locks. Key 0 with newRoom true gives an empty, unsaved room.
void Data_D9::showRoom(long long key, bool newRoom)
{
    setTakenRoom(key, newRoom);
    DataS4_After(room_.hiroiKbn);
    // The flags go down after DataS4_After, so that nothing set while the screen is filled counts
    // as the user's edit.
    room_.changed = false;
    room_.memoryChanged = false;
    room_.ss.setTopRow(1);
    room_.ss.setActiveCell(room_.inputMode == 'C' ? 1 : 2, 1);
    ssView_->setFocus();
    PN_B_Control();
}

// Goes to the room before or after the open one in the same category and type: confirm, save, find
// the target, move the lock, then show. If any step fails, the open room stays on the screen and
// the result is false.
bool Data_D9::moveRoom(bool previous)
{
    platform::db::Connection* c = project_.project();
    if (!c || !minusFinishConfirmed())
        return false;
    // Saving can bring up message boxes, which keep handling events; with the bar disabled no
    // second command can start meanwhile. Every return from here on must go through done(), or the
    // bar stays dead.
    for (QPushButton* b : buttons_)
        b->setEnabled(false);
    const auto done = [this](bool moved) {
        for (int i = 0; i < 25; ++i)
            if (i != 4 && i != 5)
                buttons_[size_t(i)]->setEnabled(true);
        PN_B_Control();
        return moved;
    };
    bool nothing = false;
    if (!leaveForMove(&nothing))
        return done(false);
    const screen::Tables t = screen::tablesOf(room_.hiroiKbn);
    long long target = 0;
    try {
        if (nothing) {
            // With nothing saved there is no position to step from, so both directions lead to the
            // last stored room. A target of 0 means there is none, and the move ends without a
            // message.
            target = screen::lastRoomOf(*c, t, room_.category, typeCode());
            if (target == 0)
                return done(false);
        } else {
            // The position is looked up after the save, so a floor or number just changed in the
            // header already counts.
            const std::vector<long long> rooms = screen::roomsBeside(*c, t, screen::roomPosition(*c, t, room_.heyaKey1),
                                                                     previous, room_.category, typeCode());
            if (rooms.empty()) {
                platform::msgBox(previous ? QStringLiteral("前の部屋は有りません") : QStringLiteral("次の部屋は有りません"),
                                 mb::OKOnly, kConfirm);
                ssView_->setFocus();
                return done(false);
            }
            target = rooms.front();
        }
        // The lock on the target is taken before anything is shown. For an unsaved room 0 stands
        // for the room given up, as it has no stored key. If another user holds the target, the
        // message names that user and the screen does not change.
        const screen::LockMove m =
            screen::moveLock(project_.state(), project_.connection(), room_.hiroiKbn, room_.newRoom ? 0 : room_.heyaKey1, target);
        if (m != screen::LockMove::Moved) {
            if (m == screen::LockMove::Busy)
                platform::msgBox(screen::roomBusyMessage(project_.state().haitaUser), mb::Exclamation, kConfirm);
            ssView_->setFocus();
            return done(false);
        }
    } catch (const platform::Error& e) {
        platform::msgBox(e.info().description, mb::Critical, windowTitle());
        return done(false);
    }
    // Its findings belong to the room just left, so it closes only once the move is certain.
    if (errorWindow_)
        errorWindow_->close();
    showRoom(target, false);
    return done(true);
}

// Opens the room that holds a SEQ number and puts the cursor on its row, or in the header when the
// number belongs there. The number is looked up before the room is left, so an unknown one causes
// no save.
bool Data_D9::seqJump(const QString& seq)
{
    platform::db::Connection* c = project_.project();
    if (!c)
        return false;
    const int keptRow = room_.ss.activeRow(), keptCol = room_.ss.activeCol();
    std::optional<screen::SeqTarget> target;
    try {
        target = screen::findSeq(*c, screen::tablesOf(room_.hiroiKbn), seq);
    } catch (const platform::Error& e) {
        platform::msgBox(e.info().description, mb::Critical, windowTitle());
    }
    // A failed search also arrives here, after its message, with target still empty; the cursor
    // returns to its old cell as for a number not found.
    if (!target) {
        room_.ss.setActiveCell(keptCol, keptRow);
        return false;
    }
    bool nothing = false;
    if (!leaveForMove(&nothing)) {
        room_.ss.setActiveCell(keptCol, keptRow);
        return false;
    }
    // A number in the open, stored room needs no lock and no reload; only the cursor moves.
    if (target->key != room_.heyaKey1 || room_.newRoom) {
        try {
            const screen::LockMove m =
                screen::moveLock(project_.state(), project_.connection(), room_.hiroiKbn, room_.newRoom ? 0 : room_.heyaKey1, target->key);
            if (m != screen::LockMove::Moved) {
                if (m == screen::LockMove::Busy)
                    platform::msgBox(screen::roomBusyMessage(project_.state().haitaUser), mb::Exclamation, kConfirm);
                return false;
            }
        } catch (const platform::Error& e) {
            platform::msgBox(e.info().description, mb::Critical, windowTitle());
            return false;
        }
        if (errorWindow_)
            errorWindow_->close();
        // The target may lie in another category than the open room, so category and form are set
        // from its floor before the room is loaded.
        setCategory(screen::categoryOfFloor(target->floor1));
        screen::D9_FormDsp(room_, project_.options().kaibetuSiji);
        showRoom(target->key, false);
    }
    if (target->header) {
        room_.spD11.setActiveCell(1, 1);
        headerViews_[0]->setFocus();
        return true;
    }
    room_.spD11.setActiveCell(1, 1);
    for (int r = 1; r <= room_.ss.maxRows(); ++r) {
        // The cells are compared as trimmed text, not as numbers: "012" does not find "12". The
        // first row matching in one of the three columns wins; without a match the cursor stays
        // where it is and the jump still counts as done.
        if (room_.ss.text(ss::Seq, r).trimmed() == seq.trimmed() || room_.ss.text(ss::SeqNo, r).trimmed() == seq.trimmed()
            || room_.ss.text(ss::SeqNoSub, r).trimmed() == seq.trimmed()) {
            room_.ss.setTopRow(r);
            room_.ss.setActiveCell(std::max(room_.ss.activeCol(), 1), r);
            break;
        }
    }
    ssView_->setFocus();
    return true;
}

// Saves the open room, gives up its lock and shows an empty one. Whether anything was saved makes
// no difference here.
bool Data_D9::addRoom()
{
    if (!project_.project() || !minusFinishConfirmed())
        return false;
    bool nothing = false;
    if (!leaveForMove(&nothing))
        return false;
    if (!room_.newRoom && room_.heyaKey1 != 0) {
        try {
            // Target 0 means no stored room is taken in exchange. An error is reported but does
            // not stop the new room from opening.
            screen::moveLock(project_.state(), project_.connection(), room_.hiroiKbn, room_.heyaKey1, 0);
        } catch (const platform::Error& e) {
            platform::msgBox(e.info().description, mb::Critical, QStringLiteral("排他制御"));
        }
    }
    if (errorWindow_)
        errorWindow_->close();
    showRoom(0, true);
    // Numbering comes after showRoom, since it fills the cell only when that is empty, and the
    // changed flag is raised last because showRoom lowers it.
    autoNumberRoom();
    room_.changed = true;
    buttons_[4]->setEnabled(true);
    // An interior room with the reference panel showing starts in spD14, the others in spD11; view
    // 3 belongs to the first grid and view 0 to the second.
    const bool interiorDoc = room_.category == screen::Interior && !room_.siryoHidden;
    (interiorDoc ? room_.spD14 : room_.spD11).setActiveCell(1, 1);
    headerViews_[interiorDoc ? 3 : 0]->setFocus();
    return true;
}

// Deletes the open room after a question and shows the one deleteRoom of the screen module names
// as next. If that key is 0, or the room was never stored, an empty new room appears.
bool Data_D9::deleteRoom()
{
    platform::db::Connection* c = project_.project();
    if (!c)
        return false;
    // No is the default button, so pressing Enter by habit deletes nothing.
    if (platform::msgBox(QStringLiteral("この部屋データを削除してよろしいですか"), mb::YesNo | mb::Question | mb::DefaultButton2,
                         kConfirm)
        != mb::Yes)
        return false;
    closeMemoryCopy();
    long long next = 0;
    if (!room_.newRoom && room_.heyaKey1 != 0) {
        try {
            const screen::DeleteOutcome out = screen::deleteRoom(project_.state(), *c, room_.hiroiKbn, room_.heyaKey1,
                                                                 room_.category, typeCode());
            // Another user holds the room: the message names the holder and the room stays on the
            // screen.
            if (!out.deleted) {
                platform::msgBox(screen::roomBusyMessage(out.holder), mb::Exclamation, kConfirm);
                return false;
            }
            next = out.opened;
            mdlChgSQL::SetInputEditChk(c, 2, 1);
        } catch (const platform::Error& e) {
            platform::msgBox(e.info().description, mb::Critical, windowTitle());
            return false;
        }
    }
    // A room never stored has no rows to delete: the screen just empties.
    room_.changed = false;
    showRoom(next, next == 0);
    const bool header = room_.category != screen::Interior || room_.siryoHidden;
    room_.spD11.setActiveCell(header ? 1 : 5, 1);
    headerViews_[0]->setFocus();
    return true;
}

// Saves without leaving the room. Codes 0 (saved) and 1 (nothing to save) both count as success
// and start the undo afresh; after other codes the undo history is kept.
bool Data_D9::saveInPlace()
{
    if (ssView_->isEditing())
        ssView_->stopEdit();
    collectHeader();
    const int r = leaveRoom(screen::SaveMode::InPlace);
    ssView_->setFocus();
    if (r != 0 && r != 1)
        return false;
    restartUndo();
    return true;
}

void Data_D9::openOtherRooms()
{
    // The type take-off refers to its rooms without the question.
    if (room_.hiroiKbn != 2 && !minusFinishConfirmed())
        return;
    if (links_)
        links_->showOtherRooms(*this);
}

// Gives a new room its number when the floor follows from the category alone, so that none has to
// be typed. Without such a floor, with automatic numbering off, or with a number already present,
// the cell is left alone.
void Data_D9::autoNumberRoom()
{
    platform::db::Connection* c = project_.project();
    if (!c || !room_.spD11.text(4, 1).trimmed().isEmpty())
        return;
    const std::optional<QString> floor = screen::numberingFloor(room_.category, project_.options().kaibetuSiji);
    if (!floor)
        return;
    try {
        if (!screen::roomNumbersAutomatic(*c))
            return;
        const int n = screen::proposeRoomNumber(*c, screen::tablesOf(room_.hiroiKbn), *floor,
                                                room_.newRoom ? 0 : room_.heyaKey1);
        if (n == 0)
            platform::msgBox(screen::roomNumbersExhaustedMessage(), mb::Exclamation);
        room_.spD11.setText(4, 1, n == 0 ? QString() : QString::number(n));
    } catch (const platform::Error& e) {
        platform::msgBox(e.info().description, mb::Critical, windowTitle());
    }
}

// Writes the room's finishes to the finish list. True only if the list was registered, registered
// again or replaced; leaving the questions without writing gives false, even though the views are
// refreshed.
bool Data_D9::registerFinish()
{
    platform::db::Connection* c = project_.project();
    if (!c)
        return false;
    // The finish list beside the screen, or the shell's, in 編集 mode.
    if ((finishListWindow_ && finishListWindow_->editModeChosen()) || (links_ && links_->finishListEditing(*this))) {
        platform::msgBox(QStringLiteral("仕上表の編集中はリストの追加はできません"), mb::Exclamation, kConfirm);
        return false;
    }
    if (ssView_->isEditing())
        ssView_->stopEdit();
    // Runs after the cell editor is closed, so the value being typed is checked too; a result
    // other than 0 ends the command before any question is asked.
    if (Edit_S1::B1L_KikakuLineChk(room_.ss, 3) != 0)
        return false;
    RegisterQuestions questions;
    screen::RegisterOptions o;
    o.edition = editionCode();
    o.typeCoexist = project_.options().typeCoexist;
    o.login = project_.state().loginName;
    // The names are lent by pointer, not copied into the options; they belong to project_ and must
    // stay alive through Edit_ListB1.
    o.names = &project_.names();
    const screen::RegisterOutcome out = screen::Edit_ListB1(room_, *c, questions, o);
    if (out.kind == screen::RegisterOutcome::Refused) {
        buttons_[4]->setEnabled(true);
        buttons_[5]->setEnabled(true);
    }
    // The colours are set again whatever the outcome, refusal and failure included.
    screen::SS_ColorSet(room_, colors_);
    // After the list was written (or looked at and left): the finish list
    // beside the screen shows it again and the grid's undo starts afresh.
    if (out.kind != screen::RegisterOutcome::Refused && out.kind != screen::RegisterOutcome::Failed) {
        if (finishListWindow_)
            finishListWindow_->Combo1_Click();
        restartUndo();
    }
    // Taken over on every run, so an empty result clears the rooms remembered from an earlier one.
    skippedRooms_ = out.skippedRooms;
    if (!skippedRooms_.isEmpty())
        platform::msgBox(screen::skippedRoomsMessage(skippedRooms_), mb::Information, kConfirm);
    return out.kind == screen::RegisterOutcome::Registered || out.kind == screen::RegisterOutcome::ReRegistered
           || out.kind == screen::RegisterOutcome::Replaced;
}

} // namespace takeoff::ui
