/*
 * Copies or renames a project database or a drawing folder after checking the typed name, and
 * supplies the choice lists for it. CopyProject makes every refusal before any file is touched,
 * then hands over to copyProject or renameProject. Both write a journal record first, do the file
 * steps in an order the recovery can read back from the files alone, and attach the result
 * together with its register row. Each failure path has to undo file moves before it attaches
 * again. DataCopy works on plain folders, with no journal, lock or database.
 */
#include "projects/copy_rename.h"

#include "common/progress.h"
#include "platform/progress.h"

#include "app/locks.h"
#include "app/project_state.h"
#include "app/register.h"
#include "app/rights.h"
#include "platform/db/storage_errors.h"
#include "platform/file_names.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "platform/textfold.h"
#include "projects/manager.h"
#include "projects/file_journal.h"
#include "projects/new_project.h"
#include "projects/project_files.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

namespace projects {

using app::AppState;
namespace mb = platform::mb;

namespace {

const QString kRepair = QStringLiteral("データベースが不正です。修復して下さい。");

// Copy of the database `db` into the new file `work`: from the live
// database when attached, else from its file.
void snapshot(AppState& s, const QString& db, const QString& work)
{
    // The source is not detached on either branch, so no failure of the copy can leave it without
    // its database.
    if (const auto file = attachedFile(s, db)) {
        platform::db::snapshotToFile(settingsFor(s, db, *file), work, shapeOf(db, kKindProject));
        return;
    }
    platform::db::copySqliteFile(dataFileOf(s, db, kKindProject), work);
}

bool moveFile(const QString& from, const QString& to)
{
    // std::rename replaces an existing target in one step, where QFile::rename refuses. Callers
    // that must not overwrite therefore test the target first. The reason for a failure is left in
    // errno.
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// The copy failed: its message with the first cause met on a line of its own.
void copyFailed(const QString& cause)
{
    // An empty cause gives the bare message, without a blank second line.
    platform::msgBox(QStringLiteral("複写に失敗しました") + (cause.isEmpty() ? QString() : QStringLiteral("\r\n") + cause), mb::OKOnly);
}

// The step of a copy that puts it in place.
constexpr int kCopyPlacing = 2;

// Snapshots into a work file, sets an overwritten project aside, moves the work file into place
// and attaches it. The slow part comes first, while the old project is still attached, so a
// stopped or failed snapshot costs nothing.
CopyOutcome copyProject(AppState& s, const QString& source, const QString& name, bool overwrite)
{
    const QString srcDb = kProjectPrefix + source, db = kProjectPrefix + name;
    const QString folder = kindFolder(s, kKindProject);
    const QString target = folder + db + QStringLiteral(".MDF");
    const QString work = platform::paths::workFileFor(target, QStringLiteral("copy"));
    bool locked = false;
    JournalEntry entry;
    // Every exit after this point goes through here. The lock is released last, so the target
    // stays locked while the work file and record are removed. After a successful copy the work
    // file has already been moved away and the record ended; both calls then do nothing.
    auto finish = [&](CopyOutcome o) {
        QFile::remove(work);
        entry.end();
        if (locked)
            mdlChgSQL::HaitaUnlock(s, app::LockKind::Fukusha, db);
        return o;
    };
    if (overwrite) {
        if (mdlChgSQL::HaitaLock(s, app::LockKind::Fukusha, db) == app::LockResult::Busy) {
            busyBox(s);
            // `locked` is still false here, so finish does not release a lock that another holder
            // has.
            return finish(CopyOutcome::Failed);
        }
        locked = true;
    }
    // A file left under the work name must not be mixed with the new snapshot.
    QFile::remove(work);
    // An overwritten project is set aside, not removed, until the copy is in
    // its place; the record names where from the start.
    const QString existing = overwrite ? dataFileOf(s, db, kKindProject) : QString();
    // Stays empty for a copy that overwrites nothing; putBack and the last removal test for that.
    const QString aside = overwrite ? platform::paths::workFileFor(existing, QStringLiteral("old")) : QString();
    try {
        FileIntent intent = MakeIntent(kOpCopy, db, name, target);
        intent.source = srcDb;
        intent.work = work;
        intent.folder = s.bukkenFolder;
        intent.registers = true;
        intent.date = QDate::currentDate();
        if (overwrite)
            intent.asides = {{existing, aside}};
        // The record has to exist before the first file is made. If it cannot be written this
        // throws, and nothing has changed yet.
        entry = BeginFileOperation(s, intent);
        // The copy of a database of any size runs with the run window and its stop button.
        progress::FileJob job(QStringLiteral("複写"));
        // The size of the source file is the length of this step. `job` lives only inside the try
        // block, so it is gone before the catch shows a box.
        progress::step(name + QStringLiteral(" 複写中"), QFileInfo(dataFileOf(s, srcDb, kKindProject)).size());
        snapshot(s, srcDb, work);
    } catch (const platform::Error& e) {
        // A copy the user stopped ends without another word.
        if (e.description() != platform::kStopped)
            copyFailed(e.description());
        return finish(CopyOutcome::Failed);
    }
    // The old file can be moved only once its database is detached. DB_Detach gives true on
    // failure, as does DB_Attach below.
    if (overwrite && DB_Detach(s, db, kKindProject)) {
        platform::msgBox(kRepair, mb::Exclamation, QStringLiteral("確認"));
        return finish(CopyOutcome::Failed);
    }
    // Undoes the setting aside, then attaches the old project again. The file moves back only if
    // its place is free, so a new file standing there has to be moved out beforehand. Without an
    // overwrite it does nothing.
    auto putBack = [&] {
        if (!aside.isEmpty() && QFileInfo::exists(aside) && !QFileInfo::exists(existing))
            moveFile(aside, existing);
        if (overwrite && DB_Attach(s, db, kKindProject))
            platform::msgBox(kRepair, mb::Exclamation, QStringLiteral("確認"));
    };
    try {
        // Nothing has been moved at this point, so on failure putBack only has to attach again.
        entry.reach(kCopyPlacing);
    } catch (const platform::Error& e) {
        copyFailed(e.description());
        putBack();
        return finish(CopyOutcome::Failed);
    }
    // True also when there is nothing to set aside: no overwrite, or an old data file that is
    // missing.
    const bool setAside = !overwrite || !QFileInfo::exists(existing) || moveFile(existing, aside);
    if (setAside)
        JournalCheckpoint(kOpCopy);
    if (!setAside || !moveFile(work, target)) {
        // The message names the file whose move failed: the old one if it could not be set aside,
        // otherwise the target.
        copyFailed(platform::db::fileError(platform::paths::shown(setAside ? target : existing), errno).description());
        putBack();
        return finish(CopyOutcome::Failed);
    }
    JournalCheckpoint(kOpCopy);
    // The project appears in the register in the step that attaches its file.
    FileIntent& intent = entry.intent();
    try {
        // The row is written through the connection that AttachFile passes in, so that attach and
        // row belong together. The recovery uses the same WriteRegisterRow with the same intent.
        AttachFile(s, db, target, kKindProject, [&](platform::db::Connection& c) { WriteRegisterRow(c, intent); });
    } catch (const platform::Error&) {
        // The new file leaves the target first, because the old project's file may belong at that
        // very path. Back under the work name, it is then deleted by finish.
        moveFile(target, work);
        putBack();
        platform::msgBox(kRepair, mb::Exclamation, QStringLiteral("確認"));
        return finish(CopyOutcome::Failed);
    }
    JournalCheckpoint(kOpCopy);
    // The record goes first: while it is there, the project set aside tells
    // the recovery that the copy is in its place.
    entry.end();
    // Were this file removed while the record still existed, a program killed in between would
    // leave a target without its set-aside file. The recovery reads that as an overwrite that
    // never began and would report a rollback.
    if (!aside.isEmpty())
        QFile::remove(aside);
    return finish(CopyOutcome::Done);
}

// The step of a rename that renames the data file.
constexpr int kRenamePlacing = 2;

// Detaches, renames the data file and attaches it under the new name. Unlike a copy it makes no
// second file, so undoing it means renaming back.
CopyOutcome renameProject(AppState& s, const QString& source, const QString& name)
{
    const QString srcDb = kProjectPrefix + source, db = kProjectPrefix + name;
    const QString folder = kindFolder(s, kKindProject);
    const QString from = dataFileOf(s, srcDb, kKindProject);
    const QString to = folder + db + QStringLiteral(".MDF");
    JournalEntry entry;
    // `reattach` is true only once the source has been detached. The file must be back under its
    // old name by then, since the attach looks for it there.
    auto failed = [&](bool reattach) {
        platform::msgBox(QStringLiteral("名前の変更に失敗しました"), mb::OKOnly);
        if (reattach && DB_Attach(s, srcDb, kKindProject))
            platform::msgBox(kRepair, mb::Exclamation, QStringLiteral("確認"));
        entry.end();
        return CopyOutcome::Failed;
    };
    // This test is what keeps moveFile from replacing a file of the new name. A missing source
    // ends here too, before any record is written.
    if (QFileInfo::exists(to) || !QFileInfo(from).isFile())
        return failed(false);
    try {
        // The intent carries the old name as its display name, so a message after an interruption
        // names the project as the user knew it.
        FileIntent intent = MakeIntent(kOpRename, db, source, to);
        intent.source = srcDb;
        intent.sourceFile = from;
        intent.folder = s.bukkenFolder;
        intent.registers = true;
        entry = BeginFileOperation(s, intent);
    } catch (const platform::Error&) {
        return failed(false);
    }
    if (DB_Detach(s, srcDb, kKindProject)) {
        platform::msgBox(kRepair, mb::Exclamation, QStringLiteral("確認"));
        // The record is not ended explicitly; the destructor of `entry` removes it on return.
        return CopyOutcome::Failed;
    }
    try {
        entry.reach(kRenamePlacing);
    } catch (const platform::Error&) {
        return failed(true);
    }
    // Both names are in use by nothing now: the source is detached and the new name is not yet
    // attached.
    if (!moveFile(from, to))
        return failed(true);
    JournalCheckpoint(kOpRename);
    // The register row takes the new name in the step that attaches the renamed file.
    try {
        // Only the name in the register row changes; the empty folder and date arguments go with
        // the rename call, and `source` tells which row.
        AttachFile(s, db, to, kKindProject, [&](platform::db::Connection& c) {
            app::Upd_DataTblOn(c, {}, app::DataTblRename, name, std::nullopt, source);
        });
    } catch (const platform::Error&) {
        // The file goes back before failed(true), which attaches the source.
        moveFile(to, from);
        return failed(true);
    }
    JournalCheckpoint(kOpRename);
    // The print work file follows the project (a stale one of the new name is obsolete).
    const QString print = shareFolder(s, QStringLiteral("TEV8SVQZ\\QZ\\PRINT\\"));
    // The rename already stands, so a failure with this file is not reported. The stale file is
    // deleted first because QFile::rename does not replace an existing one.
    if (!print.isEmpty() && QFileInfo::exists(print + QStringLiteral("WK") + srcDb + QStringLiteral(".Q80"))) {
        QFile::remove(print + QStringLiteral("WK") + db + QStringLiteral(".Q80"));
        QFile::rename(print + QStringLiteral("WK") + srcDb + QStringLiteral(".Q80"),
                      print + QStringLiteral("WK") + db + QStringLiteral(".Q80"));
    }
    return CopyOutcome::Done;
}

QString drawingRootOf(const AppState& s, DrawingKind kind)
{
    return shareFolder(s, kind == DrawingKind::CopyDrawing || kind == DrawingKind::RenameDrawing ? kDrawingFolder
                                                                                                 : kShotFolder);
}

} // namespace

// Runs the checks from cheap to costly and returns Stopped from each of them, which leaves the
// dialog open for another name. Done and Failed come only from the two workers.
CopyOutcome CopyProject(AppState& s, const QString& source, const QString& typedNew, CopyMode mode)
{
    if (!app::rights::check(s, app::rights::Need::Project))
        return CopyOutcome::Stopped;
    // Blanks at the ends are forgiven, those inside are not: " ABC " becomes "ABC", while "A B" is
    // refused, with a half-width or a full-width space.
    const QString name = typedNew.trimmed();
    if (name.contains(QLatin1Char(' ')) || name.contains(QChar(0x3000))) {
        platform::msgBox(QStringLiteral("ﾌｧｲﾙ名にｽﾍﾟｰｽが含まれています。"), mb::Critical);
        return CopyOutcome::Stopped;
    }
    if (name.isEmpty()) {
        platform::msgBox(QStringLiteral("新ﾌｧｲﾙ名を入力して下さい。"), mb::Critical);
        return CopyOutcome::Stopped;
    }
    // The comparison uses folded names, so two spellings that fold to the same identifier count as
    // one project. Otherwise an overwrite could be aimed at the source itself.
    if (platform::textfold::identifierFold(name) == platform::textfold::identifierFold(source)) {
        platform::msgBox(QStringLiteral("元ﾌｧｲﾙ名と新ﾌｧｲﾙ名が同じです。"), mb::Critical);
        return CopyOutcome::Stopped;
    }
    // UnsafeNameText gives the refusal text, or an empty string for a usable name. Both names
    // become parts of file paths, so the source is tested too; the text for the typed name wins if
    // both fail.
    if (const QString unsafe = UnsafeNameText(name); !unsafe.isEmpty() || !UnsafeNameText(source).isEmpty()) {
        platform::msgBox(unsafe.isEmpty() ? UnsafeNameText(source) : unsafe, mb::Critical);
        return CopyOutcome::Stopped;
    }
    const QString db = kProjectPrefix + name;
    if (!app::Chk_NewName(s, db))
        return CopyOutcome::Stopped;
    if (kindFolder(s, kKindProject).isEmpty())
        return CopyOutcome::Stopped;
    bool overwrite = false;
    if (const auto m = FindProjectMdf(s, db)) {
        // A project of that name in another folder blocks copy and rename alike; overwriting is
        // offered only within the current folder.
        if (!sameFolder(m->folder, s.bukkenFolder)) {
            platform::msgBox(QStringLiteral("『%1』は既に下記フォルダに存在します。別の名前を指定してください。\r\n").arg(name) +
                                 platform::paths::shown(shareFolder(s, m->folder), true),
                             mb::Exclamation, QStringLiteral("ファイル名確認"));
            return CopyOutcome::Stopped;
        }
        if (mode == CopyMode::Rename) {
            platform::msgBox(QStringLiteral("『%1』は既に存在致します。別の名前を指定してください。").arg(name), mb::Exclamation);
            return CopyOutcome::Stopped;
        }
        // The second button, No, is the default, so pressing Enter does not overwrite.
        if (platform::msgBox(QStringLiteral("『%1』は既に存在致します。上書きしますか？").arg(name),
                             mb::YesNo | mb::Exclamation | mb::DefaultButton2, QStringLiteral("ファイル名確認")) != mb::Yes)
            return CopyOutcome::Stopped;
        overwrite = true;
    }
    if (mode == CopyMode::Rename)
        return renameProject(s, source, name);
    const CopyOutcome done = copyProject(s, source, name, overwrite);
    // The copy says that it is done and under which name the copy stands.
    if (done == CopyOutcome::Done)
        platform::msgBox(QStringLiteral("『%1』を『%2』に複写しました。").arg(source, name), mb::Information,
                         QStringLiteral("確認"));
    return done;
}

// Validates both names and the resolved paths, then renames the folder or copies its files one at
// a time. Each refusal returns false, so the dialog stays open.
bool DataCopy(AppState& s, DrawingKind kind, const QString& source, const QString& newName)
{
    // The shot drawings belong to the project commands; the drawings to every login.
    if ((kind == DrawingKind::CopyShot || kind == DrawingKind::RenameShot)
        && !app::rights::check(s, app::rights::Need::Project))
        return false;
    const bool copy = kind == DrawingKind::CopyDrawing || kind == DrawingKind::CopyShot;
    if (source.trimmed().isEmpty()) {
        platform::msgBox(copy ? QStringLiteral("複写元ﾃﾞｰﾀ名を入力してください.") : QStringLiteral("変更元ﾃﾞｰﾀ名を入力してください."),
                         mb::Exclamation);
        return false;
    }
    // Trimming serves this test only. The name itself is kept as typed, so " A" passes here and is
    // refused by the space check below.
    if (newName.trimmed().isEmpty()) {
        platform::msgBox(QStringLiteral("新ﾃﾞｰﾀ名を入力してください."), mb::Exclamation);
        return false;
    }
    const QString bad = QStringLiteral("\\/:;,*?<>|_\"");
    for (const QChar c : newName)
        if (bad.contains(c) || c.category() == QChar::Other_Control) {
            platform::msgBox(QStringLiteral("名前に次の文字は使用できません.\r\\/:,;*?\"<>|_"), mb::Critical);
            return false;
        }
    if (newName.contains(QLatin1Char(' ')) || newName.contains(QChar(0x3000))) {
        platform::msgBox(QStringLiteral("名前にｽﾍﾟｰｽは使用できません."), mb::Critical);
        return false;
    }
    if (platform::isReservedDeviceName(newName)) {
        platform::msgBox(platform::unusableNameText(newName), mb::Critical);
        return false;
    }
    const QString root = drawingRootOf(s, kind);
    const QString from = root + source, to = root + newName;
    // The source comes from the list, but is checked the same way.
    const bool sourceSafe = !source.contains(QLatin1Char('/')) && !source.contains(QLatin1Char('\\')) && source != QLatin1String("..") &&
                            source != QLatin1String(".");
    // A name with a separator, or one that is "." or "..", could lead out of the root folder, and
    // insideShare tests the joined paths again. All these cases share the one box about a missing
    // source folder.
    if (root.isEmpty() || !sourceSafe || newName == QLatin1String("..") || newName == QLatin1String(".") ||
        !insideShare(s, from) || !insideShare(s, to) || !QFileInfo(from).isDir()) {
        platform::msgBox(QStringLiteral("複写元ﾌｫﾙﾀﾞが存在しません."), mb::Critical);
        return false;
    }
    // Names are compared in half-width form, so two that differ only in character width count as
    // the same.
    if (platform::textfold::toHalfWidth(newName) == platform::textfold::toHalfWidth(source)) {
        platform::msgBox(copy ? QStringLiteral("複写元ﾃﾞｰﾀ名と新ﾃﾞｰﾀ名が同じです.") : QStringLiteral("変更元ﾃﾞｰﾀ名と新ﾃﾞｰﾀ名が同じです."),
                         mb::Critical);
        return false;
    }
    if (!copy) {
        // An existing target is refused for a rename; only a copy may go into a folder that is
        // already there.
        if (QFileInfo::exists(to) || !QDir().rename(from, to)) {
            platform::msgBox(QStringLiteral("名前の変更に失敗しました"), mb::Critical);
            return false;
        }
        return true;
    }
    // Copying into an existing folder merges: files of the same name are replaced, others in the
    // target stay.
    if (QFileInfo(to).isDir()) {
        if (platform::msgBox(QStringLiteral("既にフォルダが存在します。上書しますか？"), mb::YesNo | mb::Exclamation) != mb::Yes)
            return false;
    } else if (!QDir().mkpath(to)) {
        platform::msgBox(QStringLiteral("複写に失敗しました\r\n")
                             + platform::db::fileError(platform::paths::shown(to, true), errno).description(),
                         mb::Critical);
        return false;
    }
    // Takes only the files directly in the folder, not its subfolders.
    const auto files = QDir(from).entryInfoList(QDir::Files | QDir::NoDotAndDotDot);
    for (const QFileInfo& fi : files) {
        const QString dest = QDir(to).filePath(fi.fileName());
        const QString tmp = platform::paths::workFileFor(dest, QStringLiteral("copy"));
        QFile::remove(tmp);
        // Cleared so that a failure which sets no errno is not explained by an older one.
        errno = 0;
        // The old file is deleted only after the new content is complete under the work name, so a
        // failed copy leaves it as it was. It must go before the rename, since QFile::rename does
        // not overwrite.
        if (!platform::paths::copyFileInto(fi.filePath(), tmp) || (QFileInfo::exists(dest) && !QFile::remove(dest)) || !QFile::rename(tmp, dest)) {
            // Saved at once, because removing the work file may change errno. Files copied in
            // earlier rounds stay in the target.
            const int cause = errno;
            QFile::remove(tmp);
            platform::msgBox(QStringLiteral("複写に失敗しました\r\n")
                                 + platform::db::fileError(platform::paths::shown(dest), cause).description(),
                             mb::Critical);
            return false;
        }
    }
    return true;
}

DSelectMode DSelectSourceMode(DrawingKind kind)
{
    // CopyDrawing has no case of its own and takes the default.
    switch (kind) {
    case DrawingKind::RenameDrawing:
        return DSelectMode::DrawingRenameSource;
    case DrawingKind::CopyShot:
        return DSelectMode::ShotCopySource;
    case DrawingKind::RenameShot:
        return DSelectMode::ShotRenameSource;
    default:
        return DSelectMode::DrawingCopySource;
    }
}

QStringList DSelectEntries(const AppState& s, DSelectMode mode)
{
    QStringList out;
    // NewName has to be handled first: its value 6 would otherwise fall among the drawing modes
    // below.
    if (mode == DSelectMode::NewName) {
        const QString data = shareFolder(s, QStringLiteral("TEV8SVQZ\\QZ\\DATA\\"));
        // Four characters, the length of the project prefix, are cut from the base name:
        // "Q80_ABC.MDF" gives "ABC". Only the last extension is dropped, so "Q80_A.B.MDF" gives
        // "A.B".
        for (const QFileInfo& fi : QDir(data).entryInfoList(QDir::Files, QDir::Unsorted))
            if (fi.suffix().compare(QLatin1String("MDF"), Qt::CaseInsensitive) == 0)
                out << fi.completeBaseName().mid(4);
        return out;
    }
    // Relies on the numeric order of DSelectMode: 7 to 10 are the shot modes, 1 to 5 the drawing
    // modes. A new mode has to keep to this split.
    const DrawingKind kind = mode >= DSelectMode::ShotCopySource ? DrawingKind::CopyShot : DrawingKind::CopyDrawing;
    return QDir(drawingRootOf(s, kind)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Unsorted);
}

} // namespace projects
