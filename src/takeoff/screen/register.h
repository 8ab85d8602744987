#pragma once
// 仕上表追加 (`Edit_ListB1`): the finish item under the cursor of the item
// grid becomes a finish of the project's finish list, is registered again
// from the grid, or is laid anew from the lines the list holds.
//
// The command asks its questions first, after a read-only look-up of the
// finish key, with no lock held. Then one transaction under the finish
// list's update lock re-checks the key (when another workstation changed
// it meanwhile the command looks up and asks again), writes the item's
// lines through the finish list's one writer, sets the input-edit flag
// `ﾘｽﾄ` and, for a re-registration, rebuilds the take-off items of every
// room that uses the finish. Rooms another login holds are left as they
// are and named afterwards. Any failure rolls everything back.
#include "platform/db/connection.h"
#include "takeoff/screen/open_room.h"

#include <QString>
#include <QStringList>

namespace modMstBuf { class MstBuf; }

namespace takeoff::screen {

// Step 3: rows holding only underlay or spec data (no finish code) move up
// into the gap of blank item rows above them (columns 1 to 20 and 33); the
// formula columns stay where they are.
void closeItemGaps(platform::GridModel& ss);

enum class ItemRefusal { None, NoFinish, Reserved, Exhausted };
struct ListItem {
    int first = 0, last = 0;   // the item's rows (main-finish row first)
    QString part, finish;      // the finish key (3 and 10; blanks for zeros)
    ItemRefusal refusal = ItemRefusal::None;
};
// Step 4: the item whose main-finish row is `row`; full-width text of the
// examined code cells is emptied on the way.
ListItem findListItem(platform::GridModel& ss, int row, bool misc);
// The message of a refusal (text, title; empty title: the default title).
std::pair<QString, QString> itemRefusalMessage(ItemRefusal r);

// True when the finish list holds lines of the key.
bool finishRegistered(platform::db::Connection& c, const QString& part, const QString& finish);

// What the command asks of the screen.
class RegisterCalls {
public:
    virtual ~RegisterCalls() = default;
    // "このコードは登録済です。再登録しますか": 0 Yes, 1 No, 2 Cancel.
    virtual int askRegistered() = 0;
    // "仕上表のリストと置き換えますか": true for Yes.
    virtual bool askReplace() = 0;
    // Inside the write transaction, before the lines are written.
    virtual void beforeWrite() {}
};

struct RegisterOptions {
    int edition = 0;
    bool typeCoexist = false;                 // rebuild the type take-off too
    QString login;                            // rooms another login holds are not rebuilt
    const modMstBuf::MstBuf* names = nullptr; // part (14) and unit (20) names of laid lines
    int retries = 3;                          // look-ups again when the list changed meanwhile
};

struct RegisterOutcome {
    enum Kind { Refused, Registered, ReRegistered, Replaced, Nothing, Failed } kind = Refused;
    int rebuiltRooms = 0;          // rooms whose items were rebuilt
    QStringList skippedRooms;      // "floor room-no name" of rooms another login holds
};

// `Edit_ListB1` on the active row of the room's item grid. Messages of
// refusals and failures are shown through the platform messages.
RegisterOutcome Edit_ListB1(OpenRoom& room, platform::db::Connection& c, RegisterCalls& calls,
                            const RegisterOptions& options = {});

// The message naming the rooms a re-registration left as they were.
QString skippedRoomsMessage(const QStringList& rooms);

// Lays the registered lines of (part, finish) into rows first..last of the
// item grid (rows inserted before the next item when needed); nothing when
// the list holds none. Reads only.
void layListLines(platform::GridModel& ss, int first, int last, platform::db::Connection& c, const QString& part,
                  const QString& finish, const modMstBuf::MstBuf* names);

} // namespace takeoff::screen
