#pragma once
// What the room list hands a taken room to: the finish take-off screen
// implements this, and the room list calls it when the user takes a room
// (移動) or cancels. The list moves the record lock itself before it calls.
// The reference take-off implements it for the reference list, which moves
// no lock.
#include <QString>
#include <memory>

namespace platform::db { class Connection; }

namespace takeoff {

class RoomTaker {
public:
    virtual ~RoomTaker() = default;
    // The key of the room the take-off shows (`D9_HeyaKey1`), 0 for none.
    virtual long long openRoomKey() const = 0;
    // True while the take-off holds a new room not yet saved (`D1Data_Add`).
    virtual bool newRoomOpen() const = 0;
    // The category the take-off shows (`F_F1`: 0 interior, 1 exterior,
    // 2 miscellaneous) and, after a take, the one chosen in the list.
    virtual int category() const = 0;
    virtual void setCategory(int category) = 0;
    // The room taken: its key (`D9_HeyaKey1`), or a new room (key 0,
    // `D1Data_Add`).
    virtual void setTakenRoom(long long key, bool newRoom) = 0;
    // Reads the taken room (1: from the finish tables) and shows it.
    virtual void DataS4_After(int kind) = 0;
    virtual void Display() = 0;
    // Entering the list's edit mode over a shown take-off screen: the
    // screen saves and closes its room.
    virtual void closeForListEdit() {}
    // The list was left without taking a room.
    virtual void cancelled() {}
    // The reference list: the database the taken room is read from.
    virtual void setSourceDatabase(const QString& database) { (void)database; }
    // The reference list: the connection it reads the listed project
    // through, shared so that the taker keeps it after the list closes,
    // with that project's database and take-off kind (1 finish, 2 type).
    virtual void setSourceConnection(const std::shared_ptr<platform::db::Connection>& source, const QString& database,
                                     int hiroiKbn)
    {
        (void)source, (void)database, (void)hiroiKbn;
    }
};

} // namespace takeoff
