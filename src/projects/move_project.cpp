/*
 * Moves a project's data file from one user folder to another and updates its register row in the
 * step that attaches the moved file. The order is lock, journal record, detach, rename, attach;
 * after the detach, a failed rename or attach leads back to the source folder through one common
 * path. The current folder in the shared state is switched to the source while the work runs, and
 * ends as the destination on success or as it was on failure.
 */
#include "projects/move_project.h"

#include "app/locks.h"
#include "app/register.h"
#include "platform/messages.h"
#include "projects/manager.h"
#include "projects/file_journal.h"
#include "projects/new_project.h"
#include "projects/project_files.h"

#include <QFile>
#include <QFileInfo>
#include <cstdio>

namespace projects {

using app::AppState;
namespace mb = platform::mb;

MoveOutcome MoveProject(AppState& s, const QString& name, const QString& from, const QString& to, const QDate& date)
{
    if (from == to) {
        platform::msgBox(QStringLiteral("移動先と移動元が同じです。異なるフォルダを選択してください。"), mb::Critical);
        return MoveOutcome::Refused;
    }
    const QString db = kProjectPrefix + name;
    const QString fromFolder = shareFolder(s, from), toFolder = shareFolder(s, to);
    if (!UnsafeNameText(name).isEmpty() || fromFolder.isEmpty() || toFolder.isEmpty())
        return MoveOutcome::Refused;
    if (mdlChgSQL::HaitaLock(s, app::LockKind::FolderIdo, db) == app::LockResult::Busy) {
        busyBox(s);
        return MoveOutcome::Refused;
    }
    const QString saved = s.bukkenFolder;
    // Returns made after the lock is taken go through here, so the lock is released on success and
    // failure alike.
    auto end = [&](MoveOutcome o) {
        mdlChgSQL::HaitaUnlock35(s);
        return o;
    };
    // dataFileOf and DB_Attach are given no folder, so the current folder has to be the source
    // while they work on it.
    s.bukkenFolder = from;
    const QString source = dataFileOf(s, db, kKindProject);
    const QString target = toFolder + QFileInfo(source).fileName();
    // The rename could replace a file already at the target, so an existing one stops the move
    // before anything is detached.
    if (QFileInfo::exists(target) || !QFileInfo(toFolder).isDir()) {
        s.bukkenFolder = saved;
        platform::msgBox(QStringLiteral("移動に失敗しました"), mb::Critical);
        return end(MoveOutcome::Failed);
    }
    JournalEntry entry;
    try {
        FileIntent intent = MakeIntent(kOpMove, db, name, target);
        intent.sourceFile = source;
        intent.folder = to;
        intent.sourceFolder = from;
        intent.registers = true;
        intent.date = date;
        entry = BeginFileOperation(s, intent);
    } catch (const platform::Error&) {
        s.bukkenFolder = saved;
        platform::msgBox(QStringLiteral("移動に失敗しました"), mb::Critical);
        return end(MoveOutcome::Failed);
    }
    if (DB_Detach(s, db, kKindProject)) {
        s.bukkenFolder = saved;
        platform::msgBox(QStringLiteral("データベースが不正です。修復して下さい。"), mb::Exclamation);
        return end(MoveOutcome::Failed);
    }
    // Expects the data file to be at its source path. The project is attached there before the
    // journal record ends and the lock is released.
    auto backToSource = [&] {
        s.bukkenFolder = from;
        if (DB_Attach(s, db, kKindProject))
            platform::msgBox(QStringLiteral("データベースが不正です。修復して下さい。"), mb::Exclamation);
        s.bukkenFolder = saved;
        entry.end();
        return end(MoveOutcome::Failed);
    };
    bool placed = false;
    try {
        // If recording this step throws, the rename is not tried and placed stays false, so both
        // cases take the same way back.
        entry.reach(2);
        placed = std::rename(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) == 0;
    } catch (const platform::Error&) {
    }
    if (!placed) {
        platform::msgBox(QStringLiteral("移動に失敗しました"), mb::Critical);
        return backToSource();
    }
    JournalCheckpoint(kOpMove);
    // The register row takes the new folder in the step that attaches the moved file.
    try {
        AttachFile(s, db, target, kKindProject, [&](platform::db::Connection& c) {
            app::Upd_DataTblOn(c, to, app::DataTblUpdate, name, date);
        });
    } catch (const platform::Error&) {
        // The file returns to its old path first, because backToSource attaches the project from
        // there.
        std::rename(QFile::encodeName(target).constData(), QFile::encodeName(source).constData());
        platform::msgBox(QStringLiteral("移動に失敗しました"), mb::Critical);
        return backToSource();
    }
    JournalCheckpoint(kOpMove);
    s.bukkenFolder = to;
    return end(MoveOutcome::Moved);
}

} // namespace projects
