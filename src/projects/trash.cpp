/*
 * Removes projects, either for good or into the trash folder, lists and empties the trash, and
 * brings trashed projects back. DeleteProject and BukkenDelete ask the user and show the outcome,
 * while removeProject does the work for both: it records the intent in the journal, detaches,
 * copies if asked, and only then removes file and register row. Restoring runs the other way
 * round, with the trashed file deleted last. The current folder in AppState decides which project
 * file is meant, so it must be right before a removal or restore starts.
 */
#include "projects/trash.h"

#include "app/locks.h"
#include "app/project_state.h"
#include "app/register.h"
#include "app/rights.h"
#include "platform/db/attach.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "projects/file_journal.h"
#include "projects/manager.h"
#include "projects/new_project.h"
#include "projects/project_files.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace projects {

using app::AppState;
using platform::Value;
namespace mb = platform::mb;

namespace {

const QString kTrash = QStringLiteral("TEV8SVQZ\\QZ\\TRASH\\");

QString trashFolder(const AppState& s) { return shareFolder(s, kTrash); }

// A missing file has no valid time, so its stamp is an empty text and the question is still shown.
QString stamp(const QString& file)
{
    return QFileInfo(file).lastModified().toString(QStringLiteral("yyyy/MM/dd  H:mm:ss"));
}

// The question before a trashed copy of the name is replaced; true for Yes.
bool replaceTrashed(const AppState& s, const QString& db, const QString& projectFile)
{
    const QString trashed = trashFolder(s) + db + QStringLiteral(".MDF");
    return platform::msgBox(QStringLiteral("退避フォルダ内に %1が既に存在しています。\r").arg(trashed) +
                                QStringLiteral("      コピー先ファイル  作成日時  ") + stamp(trashed) + QLatin1Char('\r') +
                                QStringLiteral("      コピー元ファイル  作成日時  ") + stamp(projectFile) +
                                QStringLiteral("\r 上書きしてもよろしいですか？"),
                            mb::YesNo | mb::DefaultButton2) == mb::Yes;
}

void removePrintWork(const AppState& s, const QString& db)
{
    const QString print = shareFolder(s, QStringLiteral("TEV8SVQZ\\QZ\\PRINT\\"));
    // With an empty folder the name would be looked for in the working directory, hence the test.
    // A work file that is missing or cannot be removed does not affect the removal of the project.
    if (!print.isEmpty())
        QFile::remove(print + QStringLiteral("WK") + db + QStringLiteral(".Q80"));
}

// The steps of a removal after the project is detached: the trashed copy
// whole (trash only), then the file and the register row gone.
enum RemovalStep { RemovalDetached = 1, RemovalCopied = 2, RemovalRemoving = 3 };

// Detached, copied to the trash when asked, file and register row removed,
// in this order, so that a failure on the way attaches the project again
// with its register row and file untouched.
enum class Removal { Done, DetachFailed, TrashMissing, CopyFailed };
struct RemovalResult {
    Removal kind = Removal::Done;
    QString description; // CopyFailed: what failed
};
// Shows no message itself; the callers turn the result into one. Until the data file is gone each
// failure leaves the project recoverable, and after that point there is no way back through undo.
RemovalResult removeProject(AppState& s, const QString& name, DeleteMode mode)
{
    const QString db = kProjectPrefix + name;
    const bool trash = mode == DeleteMode::Trash;
    // Tested before the journal entry and the detach, so a missing trash folder leaves nothing to
    // undo.
    if (trash && !QFileInfo(trashFolder(s)).isDir())
        return {Removal::TrashMissing, {}};
    // The path is settled while the project is still attached, and the same one is used for the
    // copy, the removal and the log file name.
    const QString file = dataFileOf(s, db, kKindProject);
    const QString trashed = trashFolder(s) + db + QStringLiteral(".MDF");
    const QString work = platform::paths::workFileFor(trashed, QStringLiteral("trash"));
    JournalEntry entry;
    try {
        FileIntent intent = MakeIntent(trash ? kOpTrash : kOpDelete, db, name, trash ? trashed : QString());
        intent.sourceFile = file;
        intent.work = trash ? work : QString();
        intent.registers = true;
        // The intent is recorded before anything is changed. An error here returns with the
        // project still attached, so undo is not needed.
        entry = BeginFileOperation(s, intent);
    } catch (const platform::Error& e) {
        return {Removal::CopyFailed, e.description()};
    }
    // DB_Detach answers true for failure and then leaves the database attached, so this return
    // skips undo as well.
    if (DB_Detach(s, db, kKindProject))
        return {Removal::DetachFailed, {}};
    // Valid only while the data file is in its place, since DB_Attach attaches from it. It
    // therefore serves the steps up to and including a failed removal of that file, and none after
    // it.
    auto undo = [&](const QString& why) {
        QFile::remove(work);
        DB_Attach(s, db, kKindProject);
        return RemovalResult{Removal::CopyFailed, why};
    };
    try {
        entry.reach(RemovalDetached);
        // A project whose file is already missing is not copied, but the run goes on, so its
        // register row can still be removed.
        if (trash && QFileInfo(file).isFile()) {
            // Into the trash complete or not at all: a trashed copy of the
            // name is replaced in one step once the new one is whole.
            QFile::remove(work);
            platform::db::copySqliteFile(file, work);
            entry.reach(RemovalCopied);
            // std::rename is used because QFile::rename refuses to replace an existing file, and a
            // trashed copy of the same name may be there once the user has agreed to overwrite it.
            if (std::rename(QFile::encodeName(work).constData(), QFile::encodeName(trashed).constData()) != 0)
                return undo(platform::paths::shown(trashed) + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno)));
            JournalCheckpoint(kOpTrash);
        }
        entry.reach(RemovalRemoving);
    } catch (const platform::Error& e) {
        return undo(e.description());
    }
    // A file that does not exist passes as removed; only a file that is there and resists removal
    // leads to undo.
    if (QFile data(file); QFileInfo(file).isFile() && !data.remove())
        return undo(platform::paths::shown(file) + QStringLiteral(": ") + data.errorString());
    JournalCheckpoint(entry.intent().op);
    // A log file of the same base name goes too, for example "Q80_ABC.LDF" beside "Q80_ABC.MDF".
    // Usually there is none, so the result is not looked at.
    QFile::remove(QFileInfo(file).absolutePath() + QLatin1Char('/') + QFileInfo(file).completeBaseName() + QStringLiteral(".LDF"));
    // The register row goes only after the file, so that each failure handled by undo still finds
    // the project registered.
    app::Upd_DataTbl(s, app::DataTblDelete, name);
    JournalCheckpoint(entry.intent().op);
    removePrintWork(s, db);
    return {};
}

QString trashMissingText(const AppState& s)
{
    return QStringLiteral("退避フォルダ '%1' が見つかりません。退避に失敗しました").arg(platform::paths::shown(s.shareRoot + QLatin1Char('/') + kTrash, true));
}

} // namespace

// The answer does not tell success: false comes back only when the user declines the first
// question, while missing rights, a refused name, a declined overwrite, a failure and a completed
// removal all give true.
bool DeleteProject(AppState& s, const QString& name, DeleteMode mode)
{
    if (!app::rights::check(s, app::rights::Need::Project))
        return true;
    const bool trash = mode == DeleteMode::Trash;
    if (platform::msgBox(trash ? QStringLiteral("このファイルを退避してもいいですか？") : QStringLiteral("このファイルを削除してもいいですか？"),
                         mb::YesNo) != mb::Yes)
        return false;
    if (!UnsafeNameText(name).isEmpty() || kindFolder(s, kKindProject).isEmpty())
        return true;
    const QString db = kProjectPrefix + name;
    if (trash && QFileInfo::exists(trashFolder(s) + db + QStringLiteral(".MDF")) &&
        !replaceTrashed(s, db, dataFileOf(s, db, kKindProject)))
        return true;
    // Only the kind is used here, so a failed copy shows a fixed text; BukkenDelete shows the
    // description instead.
    switch (removeProject(s, name, mode).kind) {
    case Removal::DetachFailed:
        platform::msgBox(QStringLiteral("データベースが不正です。修復して下さい。"), mb::Exclamation, QStringLiteral("確認"));
        break;
    case Removal::TrashMissing:
        platform::msgBox(trashMissingText(s), mb::Critical, QStringLiteral("ｴﾗｰﾒｯｾｰｼﾞ"));
        break;
    case Removal::CopyFailed:
        platform::msgBox(trash ? QStringLiteral("退避に失敗しました") : QStringLiteral("削除に失敗しました"), mb::Critical,
                         QStringLiteral("ｴﾗｰﾒｯｾｰｼﾞ"));
        break;
    case Removal::Done:
        break;
    }
    return true;
}

// One project of a batch. Stop is answered for missing rights and a failed detach; a refused name
// or folder, a declined overwrite, a missing trash folder and a failed copy give Skipped.
BatchStep BukkenDelete(AppState& s, const QString& folder, const QString& name, DeleteMode mode)
{
    if (!app::rights::check(s, app::rights::Need::Project))
        return BatchStep::Stop;
    if (!UnsafeNameText(name).isEmpty() || shareFolder(s, folder).isEmpty())
        return BatchStep::Skipped;
    const QString saved = s.bukkenFolder;
    // Kind "0" resolves through the current folder, so it is switched to the project's own folder
    // for the removal. Each return below must put the saved one back, or later operations would
    // look in the wrong folder.
    s.bukkenFolder = folder;
    const QString db = kProjectPrefix + name;
    BatchStep step = BatchStep::Done;
    if (mode == DeleteMode::Trash && QFileInfo::exists(trashFolder(s) + db + QStringLiteral(".MDF")) &&
        !replaceTrashed(s, db, dataFileOf(s, db, kKindProject))) {
        s.bukkenFolder = saved;
        return BatchStep::Skipped;
    }
    const RemovalResult removal = removeProject(s, name, mode);
    switch (removal.kind) {
    case Removal::DetachFailed:
        platform::msgBox(QStringLiteral("削除に失敗しました。ｼｽﾃﾑ再起動後に再度実行してください"), mb::Exclamation,
                         QStringLiteral("ｴﾗｰﾒｯｾｰｼﾞ"));
        step = BatchStep::Stop;
        break;
    case Removal::TrashMissing:
        platform::msgBox(trashMissingText(s), mb::Critical, QStringLiteral("ｴﾗｰﾒｯｾｰｼﾞ"));
        step = BatchStep::Skipped;
        break;
    case Removal::CopyFailed:
        platform::msgBox(removal.description, mb::Critical, QStringLiteral("エラーメッセージ"));
        step = BatchStep::Skipped;
        break;
    case Removal::Done:
        break;
    }
    s.bukkenFolder = saved;
    return step;
}

std::vector<FolderProject> FolderProjects(AppState& s, const QString& folder)
{
    std::vector<FolderProject> out;
    // Maps a locked database name in upper case to its users. Several users may hold locks on one
    // project; value() below then yields the one inserted last.
    QMultiHash<QString, QString> holders;
    auto locks = s.cnSystem->query(QStringLiteral("SELECT DISTINCT ユーザー名, 工事名称 FROM 排他制御"));
    for (; !locks->eof(); locks->moveNext())
        holders.insert(locks->value(1).toDisplayText().trimmed().toUpper(), locks->value(0).toDisplayText().trimmed());
    auto rs = s.cnSystem->query(QStringLiteral("SELECT 物件管理番号, 物件名, 更新日付, 背景色, 物件フォルダ FROM DATATBL"));
    for (; !rs->eof(); rs->moveNext()) {
        // Folders are compared here rather than in the query, so case and surrounding blanks make
        // no difference.
        if (rs->value(4).toDisplayText().trimmed().toUpper() != folder.trimmed().toUpper())
            continue;
        FolderProject p;
        p.number = rs->value(0).toDisplayText();
        p.name = rs->value(1).toDisplayText().trimmed();
        p.date = rs->value(2).toDisplayText();
        const Value c = rs->value(3);
        if (!c.isNull() && !c.isEmpty())
            p.color = static_cast<int>(c.toInt());
        // The lock table is matched by database name, the register holds the bare name: "Abc" is
        // looked up as "Q80_ABC". Without a lock the editor stays empty.
        p.editor = holders.value((kProjectPrefix + p.name).toUpper());
        out.push_back(p);
    }
    // Dates are compared as text, the greater first; projects with the same date follow by name.
    std::stable_sort(out.begin(), out.end(), [](const FolderProject& a, const FolderProject& b) {
        return a.date != b.date ? a.date > b.date : a.name < b.name;
    });
    return out;
}

// Throws when the folder is missing or unreadable, so an empty list means that no data file was
// found in it.
std::vector<TrashEntry> TrashEntries(const AppState& s)
{
    std::vector<TrashEntry> out;
    const QString folder = trashFolder(s);
    const QFileInfo where(folder);
    if (folder.isEmpty() || !where.isDir())
        throw platform::Error(0, QStringLiteral("退避フォルダ '%1' が見つかりません。").arg(QDir::toNativeSeparators(folder)));
    if (!where.isReadable())
        throw platform::Error(0, QStringLiteral("退避フォルダ '%1' を読み込めません。").arg(QDir::toNativeSeparators(folder)));
    // The extension matches in any case. Dropping four characters removes the prefix, and only the
    // last extension is cut: "Q80_A.B.MDF" is listed as "A.B".
    for (const QFileInfo& fi : QDir(folder).entryInfoList(QDir::Files))
        if (fi.suffix().compare(QLatin1String("MDF"), Qt::CaseInsensitive) == 0 && !fi.fileName().startsWith(QLatin1Char('.')))
            out.push_back({fi.completeBaseName().mid(4), fi.lastModified().date()});
    std::stable_sort(out.begin(), out.end(), [](const TrashEntry& a, const TrashEntry& b) {
        return a.date != b.date ? a.date > b.date : a.name < b.name;
    });
    return out;
}

bool DeleteFromTrash(const AppState& s, const QStringList& names)
{
    if (!app::rights::check(s, app::rights::Need::Trash))
        return false;
    // One failure does not end the loop: the remaining names are still deleted, and a single
    // message at the end covers the whole list.
    bool ok = true;
    const QString folder = trashFolder(s);
    for (const QString& name : names) {
        if (folder.isEmpty() || !UnsafeNameText(name).isEmpty()) {
            ok = false;
            continue;
        }
        const QString base = kProjectPrefix + name;
        // Any extension matches, so "Q80_ABC.MDF" and "Q80_ABC.LDF" go together, but the base name
        // must agree in case. A name without a file in the trash is not counted as a failure.
        for (const QFileInfo& fi : QDir(folder).entryInfoList(QDir::Files))
            if (fi.completeBaseName() == base && !QFile::remove(fi.filePath()))
                ok = false;
    }
    if (ok)
        platform::msgBox(QStringLiteral("退避フォルダのデータを削除しました。"), mb::Information);
    else
        platform::msgBox(QStringLiteral("退避フォルダのデータ削除に失敗しました。"), mb::Critical);
    return ok;
}

bool RestoreFromTrash(AppState& s, const QString& name)
{
    if (!app::rights::check(s, app::rights::Need::Project))
        return false;
    if (const QString unsafe = UnsafeNameText(name); !unsafe.isEmpty()) {
        platform::msgBox(unsafe, mb::Critical);
        return false;
    }
    const QString db = kProjectPrefix + name;
    const QString trashed = trashFolder(s) + db + QStringLiteral(".MDF");
    const QString folder = kindFolder(s, kKindProject);
    if (folder.isEmpty() || !QFileInfo(trashed).isFile() || !app::Chk_RestoreName(s, db))
        return false;
    // The whole project tree is searched, not just the target folder, because the database name
    // must be unique across folders.
    if (const auto m = FindProjectMdf(s, db)) {
        platform::msgBox(QStringLiteral("『%1』は既に下記フォルダに存在します。別の名前を指定してください。\r\n").arg(name) +
                             platform::paths::shown(shareFolder(s, m->folder), true),
                         mb::Exclamation, QStringLiteral("ファイル名確認"));
        return false;
    }
    if (mdlChgSQL::HaitaLock(s, app::LockKind::SinkiShufuku, db) == app::LockResult::Busy) {
        busyBox(s);
        return false;
    }
    const QString target = folder + db + QStringLiteral(".MDF");
    bool done = false;
    try {
        FileIntent intent = MakeIntent(kOpRestore, db, name, target);
        intent.sourceFile = trashed;
        intent.work = platform::paths::workFileFor(target, QStringLiteral("copy"));
        intent.folder = s.bukkenFolder;
        intent.registers = true;
        intent.date = QDate::currentDate();
        // Recorded before the copy starts, so the journal already names source and target when the
        // target file appears.
        JournalEntry entry = BeginFileOperation(s, intent);
        platform::db::copySqliteFile(trashed, target);
        entry.reach(2);
        // The project appears in the register in the step that attaches its file.
        try {
            AttachFile(s, db, target, kKindProject, [&](platform::db::Connection& c) { WriteRegisterRow(c, intent); });
            JournalCheckpoint(kOpRestore);
            // The trashed file goes only after the attach and the register row have succeeded;
            // until then it is the copy to fall back on.
            QFile::remove(trashed);
            done = true;
        } catch (const platform::Error&) {
            // Takes away the copy that could not be attached. The trashed file is untouched, so
            // the restore can be tried again.
            QFile::remove(target);
            platform::msgBox(QStringLiteral("データベースが不正です。修復して下さい。"), mb::Exclamation, QStringLiteral("確認"));
        }
    } catch (const platform::Error& e) {
        platform::msgBox(e.info().description, mb::Critical);
    }
    // Both handlers above fall through to this line, so a platform::Error raised during the
    // restore does not leave the lock held.
    mdlChgSQL::HaitaUnlock(s, app::LockKind::SinkiShufuku, db);
    return done;
}

} // namespace projects
