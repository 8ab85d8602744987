/*
 * Turns a row of an error list into a position in the take-off screen. A SEQNO is first tried in
 * the room on show; failing that, it is resolved through the project database to a room key, and
 * that room is opened and the line looked up in its grid. Finish rooms go through the room list
 * window, driven as a user would drive it, while type rooms go through openTypeRoom. Success is
 * read back from window visibility and the open room's key. The jump functions return true once
 * the user has been served or told why not.
 */
#include "main/error_list_takeoff.h"

#include "main/takeoff_screens.h"
#include "app/locks.h"
#include "app/open_project.h"
#include "calc/proof/error_list.h"
#include "calc/run/commands.h"
#include "common/checklabel.h"
#include "common/ui/pickers.h"
#include "finishlist/takeoff_grid.h"
#include "platform/db/connection.h"
#include "platform/error.h"
#include "platform/grid/gridmodel.h"
#include "platform/messages.h"
#include "shell/shell_commands.h"
#include "shell/ui/mdi_data_main.h"
#include "takeoff/roomlist/room_locks.h"
#include "takeoff/roomlist/room_store.h"
#include "takeoff/screen/rooms.h"
#include "takeoff/ui/data_d9.h"
#include "takeoff/ui/data_s4.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <memory>

namespace wiring {

namespace {

namespace rl = takeoff::roomlist;
using takeoff::ui::Data_D9;
using takeoff::ui::Data_S4;

// The room list shown (a closed one may wait for its deletion).
Data_S4* roomList(MDI_data_main& shell)
{
    auto* list = qobject_cast<Data_S4*>(shell.project().toolWindows().find(QStringLiteral("Data_S4")));
    return list && list->isVisible() ? list : nullptr;
}

// The take-off screen showing a room (a screen kept hidden behind the room
// list shows none; one closed in this event turn is passed over).
Data_D9* shownTakeoff(MDI_data_main& shell)
{
    // Callers treat null as "no room on show", so a hidden screen must not be passed on: its grid
    // would be searched and the cursor moved where nobody sees it.
    auto* d9 = openTakeoff(shell);
    return d9 && d9->isVisible() ? d9 : nullptr;
}

// The column the take-off's input mode starts a line in: the code column
// in code entry (C), the name column otherwise.
int inputColumn(Data_D9& d9)
{
    return d9.inputModeLabel().text().startsWith(QLatin1Char('C')) ? 1 : 2;
}

// Selects the line of SEQNO `seqNo` in the take-off grid.
bool findLine(Data_D9& d9, const QString& seqNo)
{
    platform::GridModel& ss = d9.room().ss;
    bool found = false;
    // FindSeqRow makes the row it finds the active one, which is why activeRow() below can be read
    // as the result. The cell is set only on success, so a failed search does not move the cursor
    // to the input column.
    try {
        found = FindSeq::FindSeqRow(ss, finishlist::layout::ss::Seq, seqNo);
    } catch (const platform::Error&) {
        found = false; // a SEQNO that is not a number names no line
    }
    if (found)
        ss.setActiveCell(inputColumn(d9), ss.activeRow());
    return found;
}

} // namespace

bool selectTakeoffLine(Data_D9& d9, const QString& seqNo) { return findLine(d9, seqNo); }

SeqTarget findSeqTarget(platform::db::Connection& project, const QString& seqNo)
{
    // The default target, key 0, is the "not found" answer; a blank or non-numeric SEQNO gets it
    // without a query.
    SeqTarget t;
    bool ok = false;
    const long long seq = seqNo.trimmed().toLongLong(&ok);
    if (!ok)
        return t;
    // Order decides between duplicates: a number held by both a room row and a line resolves to
    // the room, with `line` false, because the first hit returns.
    const std::pair<const char*, bool> lookups[] = {
        {"SELECT キー１ FROM O_仕上拾Ｄ１ WHERE ＳＥＱＮＯ = ?", false},
        {"SELECT キー１ FROM O_仕上拾Ｄ９ WHERE ＳＥＱＮＯ = ?", true},
        {"SELECT キー１ FROM O_仕上拾Ｄ９ WHERE ＳＥＱＮＯＳｕｂ = ?", true}};
    for (const auto& [sql, line] : lookups) {
        const platform::Value key = project.scalar(QString::fromUtf8(sql), {seq});
        if (key.isNull() || key.isEmpty())
            continue;
        t.key = key.toInt();
        t.line = line;
        // Lines carry no floor of their own here, so the category is read from the room row for
        // both kinds of hit. openTakeoffRoom needs it to switch the list to the right category.
        const platform::Value floor
            = project.scalar(QStringLiteral("SELECT 階ｺｰﾄﾞ1 FROM O_仕上拾Ｄ１ WHERE キー１ = ?"), {t.key});
        t.category = rl::categoryOf(floor.toDisplayText());
        return t;
    }
    return t;
}

Data_D9* openTakeoffRoom(MDI_data_main& shell, long long key, int category, bool* refused)
{
    bool dummy = false;
    bool& refusal = refused ? *refused : dummy;
    // Starts as true so that each early null return counts as refused. It is cleared in two
    // places: when the list has no such room, and once the list has let the room go.
    refusal = true;
    // 仕上拾い: a shown take-off leaves its room (checked and saved) first;
    // the room list then stands over the screen.
    Data_S4* list = roomList(shell);
    const bool opened = list == nullptr;
    if (!list) {
        shell.runCommand(shell::Cmd::SiageHiroi);
        list = roomList(shell);
    }
    if (!list)
        return nullptr;
    // Taking the room or closing the list may destroy the window, so later steps test this pointer
    // and not `list`.
    QPointer<Data_S4> guard(list);
    // A list this jump opened is closed again when the room is not taken.
    const auto giveUp = [&]() -> Data_D9* {
        if (guard && opened) {
            guard->F_Cancel = 1;
            guard->close();
        }
        return nullptr;
    };
    // Edit mode is left before the category or row is touched. When the list will not leave it,
    // the window stays open for the user, even if this call opened it.
    if (list->editMode() && !list->setEditMode(false))
        return nullptr;
    // The category is switched before the search, since the search sees just the rows now in the
    // grid.
    if (list->category() != category && !list->setCategory(category))
        return giveUp();
    platform::GridModel& g = list->grid();
    int row = 0;
    // Stops at the first match. An empty key cell converts to 0, so `key` must not be 0 or a blank
    // row would match; both callers in this file rule that out beforehand.
    for (int r = 1; r <= g.maxRows() && row == 0; ++r)
        if (g.text(rl::cKey1, r).trimmed().toLongLong() == key)
            row = r;
    if (row == 0) {
        refusal = false;
        return giveUp();
    }
    // takeRoom gets no argument: the room is named by the active row and selection, which must be
    // set first.
    g.setActiveCell(rl::cName, row);
    g.setSelection(platform::CellRange::row(row));
    list->takeRoom();
    // A list still visible after takeRoom means the room was not taken.
    if (guard && guard->isVisible())
        return giveUp(); // refused: the list said why
    refusal = false;
    Data_D9* d9 = shownTakeoff(shell);
    // The key is compared because a visible screen alone does not prove that this room was loaded.
    return d9 && d9->openRoomKey() == key ? d9 : nullptr;
}

bool jumpToTakeoff(MDI_data_main& shell, const QString& kubunName, const QString& seqNo)
{
    app::AppState& s = shell.project().state();
    platform::db::Connection* db = shell.project().project();
    if (!db)
        return false;
    if (Data_D9* d9 = shownTakeoff(shell)) {
        // Tested before the search in place, so a finish SEQNO is not looked up in a type room's
        // grid while the type locks are held.
        if (mdlChgSQL::chkHaitaD1D9(s, shell.project().database(), {app::LockKind::TypeIchiran, app::LockKind::TypeHiroi}) == app::LockResult::Busy) {
            platform::msgBox(QStringLiteral("ﾀｲﾌﾟ拾い表示中は") + kubunName + QStringLiteral("に移動できません。"),
                             platform::mb::Exclamation, QStringLiteral("確認"));
            return true;
        }
        // A line of the room shown is selected in place.
        if (!seqNo.trimmed().isEmpty() && findLine(*d9, seqNo))
            return true;
    } else {
        // With no take-off on show the list's lock is checked up front, so a busy list is reported
        // before any window opens.
        rl::RoomLocks locks(shell.project());
        bool free = false;
        try {
            free = locks.chk_D1D9Lock(app::LockKind::SiageHeyaIchiran);
        } catch (const platform::Error& e) {
            platform::msgBox(e.description(), platform::mb::Critical, QStringLiteral("排他制御"));
            return true;
        }
        if (!free) {
            platform::msgBox(rl::listBusyMessage(s.haitaUser), platform::mb::Exclamation, QStringLiteral("確認"));
            return true;
        }
        if (seqNo.trimmed().isEmpty())
            return false;
    }
    // Reached when the line is not in the room on show. A blank SEQNO that came through the first
    // branch ends here too, as key 0.
    SeqTarget t;
    try {
        t = findSeqTarget(*db, seqNo);
    } catch (const platform::Error& e) {
        platform::msgBox(e.description(), platform::mb::Critical);
        return true;
    }
    if (t.key == 0)
        return false;
    bool refused = false;
    func::SetPickersTopMost(shell.project().toolWindows(), func::TopMost::Release);
    Data_D9* d9 = openTakeoffRoom(shell, t.key, t.category, &refused);
    // Raised again before the result is tested, so the pickers get their topmost state back on
    // failure as well.
    func::SetPickersTopMost(shell.project().toolWindows(), func::TopMost::Raise);
    // Refused gives true, as the user has been told; a room missing from the list gives false.
    if (!d9)
        return refused;
    if (!t.line) {
        d9->room().ss.setTopRow(1);
        d9->room().ss.setActiveCell(inputColumn(*d9), 1);
        return true;
    }
    return findLine(*d9, seqNo);
}

bool jumpToTypeTakeoff(MDI_data_main& shell, TakeoffScreenSource* screens, const QString& seqNo)
{
    app::OpenProject& project = shell.project();
    platform::db::Connection* db = project.project();
    if (!db)
        return false;
    if (typeTakeoffRefused(shell, project))
        return true;
    Data_D9* shown = shownTakeoff(shell);
    // Kind 2 is the type take-off. A finish room on show is not searched, since its SEQNOs come
    // from other tables.
    const bool typeShown = shown && shown->takeoffKind() == 2;
    if (typeShown && !seqNo.trimmed().isEmpty() && findLine(*shown, seqNo))
        return true;
    std::optional<takeoff::screen::SeqTarget> t;
    try {
        t = takeoff::screen::findSeq(*db, takeoff::screen::tablesOf(2), seqNo.trimmed());
    } catch (const platform::Error& e) {
        platform::msgBox(e.description(), platform::mb::Critical);
        return true;
    }
    if (!t)
        return false;
    // The screen is reused only if it already holds the wanted room and is not on a new, unsaved
    // one. This matters for a header hit, which the line search above cannot find.
    Data_D9* d9 = typeShown && !shown->newRoomOpen() && shown->openRoomKey() == t->key ? shown : nullptr;
    if (!d9) {
        func::SetPickersTopMost(project.toolWindows(), func::TopMost::Release);
        d9 = openTypeRoom(shell, project, screens, t->key);
        func::SetPickersTopMost(project.toolWindows(), func::TopMost::Raise);
        if (!d9)
            return true; // refused: the message has been shown
    }
    if (t->header) {
        d9->room().ss.setTopRow(1);
        d9->room().ss.setActiveCell(inputColumn(*d9), 1);
        return true;
    }
    return findLine(*d9, seqNo);
}

bool openTakeoffForFinishList(MDI_data_main& shell)
{
    // The take-off opens on a new room: the empty row after the last room.
    Data_S4* list = roomList(shell);
    // A take-off on show with no list over it is already what the caller needs. If the list is
    // visible, it has to be answered first, with the row chosen there.
    if (!list && shownTakeoff(shell))
        return false;
    if (!list) {
        shell.runCommand(shell::Cmd::SiageHiroi);
        list = roomList(shell);
        if (!list)
            return true;
        platform::GridModel& g = list->grid();
        // The loop runs to the end because blank rows may lie between rooms: keys in rows 1, 2 and
        // 4 give last = 4 and row 5 is taken. An empty list gives row 1.
        int last = 0;
        for (int r = 1; r <= g.maxRows(); ++r)
            if (!g.text(rl::cKey1, r).trimmed().isEmpty())
                last = r;
        g.setActiveCell(rl::cName, last + 1);
        g.setSelection(platform::CellRange::row(last + 1));
    }
    // Cleared before taking the room; openTakeoffRoom sets the same flag to 1 when it closes a
    // list to cancel.
    list->F_Cancel = 0;
    QPointer<Data_S4> guard(list);
    list->takeRoom();
    return guard && guard->isVisible();
}

void TakeoffRoomJump::jumpToRoom(const takeoff::screen::RoomErrorRow& room)
{
    if (!shell_)
        return;
    app::AppState& s = shell_->project().state();
    // A summary or the finish list edited on the project (by anybody) keeps
    // every screen where it is.
    const QString refusal = proof::errorlist::JumpRefusal(mdlChgSQL::GetSumHaitaKbn(s, shell_->project().database()), QStringLiteral("仕上拾い"));
    if (!refusal.isEmpty()) {
        platform::msgBox(refusal, platform::mb::Exclamation);
        return;
    }
    bool ok = false;
    const long long key = room.key.trimmed().toLongLong(&ok);
    if (!ok || key == 0)
        return;
    // Type rooms branch off before the type-lock test below, which bars finish rooms only.
    if (room.typeFlag == 2) {
        openTypeRoom(*shell_, shell_->project(), screens_, key);
        return;
    }
    if (room.typeFlag != 1)
        return;
    if (mdlChgSQL::chkHaitaD1D9(s, shell_->project().database(), {app::LockKind::TypeIchiran, app::LockKind::TypeHiroi}) == app::LockResult::Busy) {
        platform::msgBox(QStringLiteral("ﾀｲﾌﾟ拾い表示中は仕上拾いに移動できません。"), platform::mb::Exclamation,
                         QStringLiteral("確認"));
        return;
    }
    // The result is dropped: the row names a room, not a line, so there is nothing left to select.
    openTakeoffRoom(*shell_, key, rl::categoryOf(room.kai));
}

takeoff::ui::Frm_ErrorListHeya* showRoomErrorList(MDI_data_main& shell, const std::vector<calc::ZeroRoom>& rooms,
                                                  TakeoffScreenSource* screens)
{
    using takeoff::ui::Frm_ErrorListHeya;
    app::OpenProject& project = shell.project();
    const QString name = QStringLiteral("Frm_ErrorListHeya");
    auto* w = qobject_cast<Frm_ErrorListHeya*>(project.toolWindows().find(name));
    if (w) {
        w->list().clear(); // a list left open from an earlier run
    } else {
        // The window gets a bare pointer. The lambda connected to `destroyed` holds the last
        // shared reference once this function returns; without it the first double click would use
        // a deleted jump.
        auto jump = std::make_shared<TakeoffRoomJump>(shell, screens);
        w = new Frm_ErrorListHeya(jump.get(), &shell);
        // The jump lives as long as the window.
        QObject::connect(w, &QObject::destroyed, [jump] {});
        w->setAttribute(Qt::WA_DeleteOnClose);
        project.toolWindows().add(name, w);
        // Centres by the difference of midpoints: a 1920 x 1040 area has its centre at (959, 519),
        // a 400 x 300 window at (199, 149), so the window moves to (760, 370).
        if (QScreen* screen = shell.screen() ? shell.screen() : QGuiApplication::primaryScreen())
            w->move(screen->availableGeometry().center() - w->rect().center());
    }
    for (const calc::ZeroRoom& r : rooms) {
        takeoff::screen::RoomErrorRow row;
        row.kai = r.floor;
        row.heya = r.roomNo;
        row.key = QString::number(r.key1);
        // jumpToRoom reads these values back: kind 0 becomes flag 1, a finish room with type code
        // "0"; other kinds become flag 2, a type room. A key1 of 15 travels as the text "15" and
        // is parsed again there.
        row.typeFlag = r.kind == 0 ? 1 : 2;
        row.typeCd = r.kind == 0 ? QStringLiteral("0") : r.typeCode;
        w->list().setErrorInfo(row);
    }
    w->show();
    w->raise();
    return w;
}

} // namespace wiring
