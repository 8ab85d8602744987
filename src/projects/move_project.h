#pragma once
// Moving a project between user folders: its data file moves into the
// destination folder and the register row takes the new folder in the
// transaction that records the attach there; through the file journal
// (projects/file_journal.h).
#include "app/appstate.h"

#include <QDate>
#include <QString>

namespace projects {

enum class MoveOutcome {
    Refused,  // a check or the lock refused (reported)
    Moved,
    Failed,   // reported; the project is attached in its source folder again
};

// Moves project `name` from folder `from` to folder `to` (share-relative,
// backslash-separated as stored, ending "\"), under lock "35" (released at the end, whatever
// the outcome); the register row gets `date` and the new folder. On
// success the current folder s.bukkenFolder is the destination; otherwise
// it is left as it was.
MoveOutcome MoveProject(app::AppState& s, const QString& name, const QString& from, const QString& to, const QDate& date);

} // namespace projects
