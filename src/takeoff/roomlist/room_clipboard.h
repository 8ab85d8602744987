#pragma once
// The room clipboard kept on disk while a cut is pending: the cut rooms
// are written to a file of the login and the project before their delete
// commits, so that a program that ends between the cut and the paste loses
// nothing; the next room list of that login and project takes the file
// back as a pending cut. The file is removed when the cut is pasted or
// finished.
#include "takeoff/roomlist/room_store.h"

#include <QString>
#include <functional>
#include <optional>

namespace takeoff::roomlist {

// <TEMP2>/RoomCut_<login>_<project>.json (login and project folded to
// characters a file name may hold).
QString cutFilePath(const QString& folder, const QString& login, const QString& project);
// Writes the clipboard; false when the file cannot be written.
bool writeClipboard(const Clipboard& clip, const QString& path);
// Reads a clipboard written by writeClipboard; none when there is no file
// or it cannot be read.
std::optional<Clipboard> readClipboard(const QString& path);

} // namespace takeoff::roomlist

namespace takeoff::roomlist {

enum class CutOutcome { Cut, Busy, FileFailed };
// 切り取り of whole rooms: copies them into `clip`, writes the clipboard to
// `path` as a pending cut, then deletes the rooms keeping their shot
// outlines. Busy (a room is another login's): nothing deleted, the
// clipboard holds the copy without a pending cut, the file is removed.
// FileFailed: nothing deleted and no cut pending.
CutOutcome cutRooms(RoomStore& store, int category, const std::vector<long long>& keys, Clipboard& clip,
                    const QString& path);
// The same for rooms already copied into `copied`, deleted (keeping their
// outlines) by `deleteKeepingOutlines`, which returns false when a room is
// another login's (the type take-off's rooms).
CutOutcome cutRooms(Clipboard copied, Clipboard& clip, const QString& path, const std::function<bool()>& deleteKeepingOutlines);
// After a paste or the finishing of a cut: removes the file.
void dropCutFile(const QString& path);

} // namespace takeoff::roomlist
