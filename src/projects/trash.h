#pragma once
// Deleting projects, moving them into the trash folder (退避フォルダ,
// TEV8SVQZ\QZ\TRASH\ of the share), deleting trashed projects for good and
// restoring a trashed project into a user folder.
//
// A project leaves its folder only after it is safe elsewhere: it is
// detached, its data file is copied into the trash (when trashing), and only
// then are its file and register row removed. A failure on the way attaches
// it again and reports; nothing is lost. A restore copies the trashed file
// into the folder and deletes it from the trash only once the project is
// attached and registered (the row in the transaction of the attach). Each
// goes through the file journal (projects/file_journal.h).
#include "app/appstate.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

namespace projects {

enum class DeleteMode { Trash = 1, Delete = 2 };

// The single delete (the dialog's OK): asks, then deletes or trashes project
// `name` of the current folder. False when the user said No to the first
// question (the dialog stays open); true when the dialog closes.
bool DeleteProject(app::AppState& s, const QString& name, DeleteMode mode);

enum class BatchStep { Done, Skipped, Stop };
// One project of the batch delete, in `folder` (share-relative, Windows
// form). Stop: the detach failed (reported); the batch ends.
BatchStep BukkenDelete(app::AppState& s, const QString& folder, const QString& name, DeleteMode mode);

// A project row of the batch delete and the move selection.
struct FolderProject {
    QString number;   // 物件管理番号
    QString name;     // 物件名
    QString date;     // 更新日付 "YYYY/MM/DD"
    QString editor;   // the user of a lock-table row on the project, else ""
    std::optional<int> color; // 背景色
};
// The register rows of `folder` (case ignored), newest date first, then by
// name, each with the holder of a lock row on its database.
std::vector<FolderProject> FolderProjects(app::AppState& s, const QString& folder);

struct TrashEntry {
    QString name;     // without "Q80_" and extension
    QDate date;       // of the trashed data file
};
// The trashed projects, newest first, then by name; a trash folder that is
// missing or cannot be read throws platform::Error naming it.
std::vector<TrashEntry> TrashEntries(const app::AppState& s);
// Deletes every file "Q80_<name>.*" of the trash for each name; true when
// every deletion succeeded. Shows the closing message.
bool DeleteFromTrash(const app::AppState& s, const QStringList& names);

// Restores trashed project `name` into the current folder: refused (false,
// with its box) when the name is taken by a system file or by a project of
// any folder; otherwise attached, registered with today's date and removed
// from the trash. A failure leaves the trashed file where it was.
bool RestoreFromTrash(app::AppState& s, const QString& name);

} // namespace projects
