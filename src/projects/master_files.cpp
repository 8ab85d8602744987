/*
 * Copies, renames, deletes, creates and lists the master databases, each a data file in the folder
 * of its kind. MstEditRun takes a user's request: it checks rights and the new name, then hands
 * over to copyMaster, renameMaster or deleteMaster. CreateFilledMaster builds a master from a
 * template or a given file and lets a callback fill it. Copies and new masters are completed in a
 * work file first, and a file journal record is begun before the data file is put in place and
 * attached. DB_Detach and DB_Attach are read as failed when they return a true value.
 */
#include "projects/master_files.h"

#include "app/locks.h"
#include "app/rights.h"
#include "app/schema/databases.h"
#include "app/project_state.h"
#include "common/progress.h"
#include "common/sjis_text.h"
#include "platform/db/attach.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "platform/progress.h"
#include "platform/textfold.h"
#include "projects/file_journal.h"
#include "projects/manager.h"
#include "projects/new_project.h"
#include "projects/project_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>

namespace projects {

using app::AppState;
namespace mb = platform::mb;

namespace {

const QString kConfirm = QStringLiteral("確認");
const QString kRepair = QStringLiteral("データベースが不正です。修復して下さい。");
// Copy and rename both lock with this kind; only delete uses the other one.
constexpr app::LockKind kCopyLock = app::LockKind::Fukusha;
constexpr app::LockKind kDeleteLock = app::LockKind::Sakujo;

QString kindCode(MasterKind k) { return k == MasterKind::Mei ? kKindMei : kKindList; }
// The master environment's column of the kind.
QString envColumn(MasterKind k) { return k == MasterKind::Mei ? QStringLiteral("名称ﾏｽﾀｰ") : QStringLiteral("仕上ﾘｽﾄﾌｧｲﾙ"); }

// The column name is put into the SQL text because a bound parameter can stand only for a value.
// It comes from the two constants in envColumn, never from input.
QString envDatabase(AppState& s, MasterKind k)
{
    return s.cnSystem->scalar(QStringLiteral("SELECT %1 FROM オプション").arg(envColumn(k))).toDisplayText().trimmed();
}

// Compares folded forms, so two spellings that fold to the same identifier count as one master
// although the strings differ.
bool sameName(const QString& a, const QString& b)
{
    return platform::textfold::identifierFold(a) == platform::textfold::identifierFold(b);
}

// A plain rename, which does not carry data across file systems. Callers therefore use it between
// files of one folder, such as a work file and the target beside it.
bool moveFile(const QString& from, const QString& to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// The log file that a data file may have beside it.
QString logOf(const QString& mdf) { return mdf.left(mdf.size() - 4) + QStringLiteral(".LDF"); }

// The log path swaps the last four characters, so "Q80_A.mdf" pairs with "Q80_A.LDF". A log need
// not exist, so the results of both removals are ignored.
void removeFiles(const QString& mdf)
{
    QFile::remove(mdf);
    QFile::remove(logOf(mdf));
}

// A lock on `db` held for the life of the object (taken only when nobody
// holds anything on it).
struct HeldLock {
    AppState& s;
    app::LockKind code;
    QString db;
    // Set only by a successful take(), so an object that was declared but never took its lock
    // releases nothing.
    bool held = false;
    bool take()
    {
        // Any result other than Free counts as refused, and the user is told here, so callers just
        // return.
        held = mdlChgSQL::HaitaLock(s, code, db) == app::LockResult::Free;
        if (!held)
            busyBox(s);
        return held;
    }
    ~HeldLock()
    {
        if (held)
            mdlChgSQL::HaitaUnlock(s, code, db);
    }
};

// Asks first, then refuses the master that the environment option names, since deleting it would
// leave that option pointing at nothing. It takes its own lock and shows its own closing message,
// which is why MstEditRun returns its result directly.
MstEditOutcome deleteMaster(AppState& s, MasterKind kind, const QString& source)
{
    const QString db = kProjectPrefix + source;
    if (platform::msgBox(QStringLiteral("選択したﾏｽﾀｰを削除してもいいですか？"), mb::YesNo | mb::Question | mb::DefaultButton2) != mb::Yes)
        return MstEditOutcome::Stopped;
    if (sameName(envDatabase(s, kind), db)) {
        platform::msgBox(db + QStringLiteral("は、マスター環境で設定されているＤＢなので、削除できません。"), mb::Critical, kConfirm);
        return MstEditOutcome::Stopped;
    }
    HeldLock lock{s, kDeleteLock, db};
    if (!lock.take())
        return MstEditOutcome::Failed;
    // The path is looked up while the master is still attached; the files are removed only after
    // the detach has succeeded.
    const QString file = dataFileOf(s, db, kindCode(kind));
    if (DB_Detach(s, db, kindCode(kind))) {
        platform::msgBox(kRepair, mb::Exclamation, kConfirm);
        return MstEditOutcome::Failed;
    }
    removeFiles(file);
    platform::msgBox(source + QStringLiteral("を削除しました。"), mb::Information, kConfirm);
    return MstEditOutcome::Done;
}

// Runs in two stages. The source is first written to a work file, which leaves the target
// untouched if that fails; then an overwritten target is detached and set aside, the work file is
// renamed into place and attached. The caller already holds the lock on the source.
MstEditOutcome copyMaster(AppState& s, MasterKind kind, const QString& source, const QString& name, bool overwrite)
{
    const QString code = kindCode(kind);
    const QString srcDb = kProjectPrefix + source, db = kProjectPrefix + name;
    const QString target = kindFolder(s, code) + db + QStringLiteral(".MDF");
    const QString work = platform::paths::workFileFor(target, QStringLiteral("copy"));
    // Removes the work file on every way out. After a successful move the path no longer exists
    // and the removal does nothing.
    struct Cleanup {
        QString work;
        ~Cleanup() { QFile::remove(work); }
    } cleanup{work};
    // A leftover work file from an earlier run must not be mixed into this copy.
    QFile::remove(work);
    // The journal's record names the copy and the master it may set aside.
    const QString existing = overwrite ? dataFileOf(s, db, code) : QString();
    const QString aside = overwrite ? platform::paths::workFileFor(existing, QStringLiteral("old")) : QString();
    JournalEntry entry;
    try {
        FileIntent intent = MakeIntent(kOpCopy, db, name, target, code);
        intent.source = srcDb;
        intent.work = work;
        if (overwrite)
            intent.asides = {{existing, aside}};
        entry = BeginFileOperation(s, intent);
        // The job lives inside the try block, so it is already destroyed when the handler shows a
        // message box.
        progress::FileJob job(QStringLiteral("複写中"));
        progress::step(name + QStringLiteral(" 複写中"), QFileInfo(dataFileOf(s, srcDb, code)).size());
        // An attached source goes through a snapshot with its connection settings; one that is not
        // attached is copied as a plain database file.
        if (const auto file = attachedFile(s, srcDb))
            platform::db::snapshotToFile(settingsFor(s, srcDb, *file), work, shapeOf(srcDb, code));
        else
            platform::db::copySqliteFile(dataFileOf(s, srcDb, code), work);
    } catch (const platform::Error& e) {
        // An error carrying the text platform::kStopped ends the copy without the failure box, but
        // still as Failed.
        if (e.description() != platform::kStopped)
            platform::msgBox(QStringLiteral("複写に失敗しました"), mb::OKOnly);
        return MstEditOutcome::Failed;
    }
    // Declared at function level so that the lock lasts until the new file is attached or the old
    // one restored. It is taken only for an overwrite.
    HeldLock targetLock{s, kCopyLock, db};
    if (overwrite) {
        if (!targetLock.take())
            return MstEditOutcome::Failed;
        if (DB_Detach(s, db, code)) {
            platform::msgBox(kRepair, mb::Exclamation, kConfirm);
            return MstEditOutcome::Failed;
        }
        QFile::remove(aside);
        // When the old file cannot be set aside it is still in its place, so attaching it again is
        // enough.
        if (!moveFile(existing, aside)) {
            DB_Attach(s, db, code);
            platform::msgBox(QStringLiteral("複写に失敗しました"), mb::OKOnly);
            return MstEditOutcome::Failed;
        }
    }
    // The overwritten master comes back when the copy cannot take its place.
    auto restore = [&] {
        // An empty aside path means nothing was overwritten, so there is nothing to bring back.
        if (aside.isEmpty())
            return;
        // The target can have the same path as the old master, so it is cleared before that one
        // moves back. The attach is tried only if the move worked.
        QFile::remove(target);
        if (!moveFile(aside, existing) || DB_Attach(s, db, code))
            platform::msgBox(kRepair, mb::Exclamation, kConfirm);
    };
    if (!moveFile(work, target)) {
        restore();
        platform::msgBox(QStringLiteral("複写に失敗しました"), mb::OKOnly);
        return MstEditOutcome::Failed;
    }
    // The new file is removed before restore() because it is in place but could not be attached.
    if (DB_Attach(s, db, code)) {
        QFile::remove(target);
        restore();
        platform::msgBox(kRepair, mb::Exclamation, kConfirm);
        return MstEditOutcome::Failed;
    }
    entry.end();
    // The set-aside master is given up only now, with the copy attached and the journal record
    // ended.
    if (!aside.isEmpty()) {
        QFile::remove(aside);
        if (existing != target)
            QFile::remove(logOf(existing));
    }
    return MstEditOutcome::Done;
}

// Detaches the source, renames its file and attaches it under the new name. Until that attach
// succeeds, a failed step after the detach goes back to the old name; the log file and the
// environment option follow only afterwards.
MstEditOutcome renameMaster(AppState& s, MasterKind kind, const QString& source, const QString& name)
{
    const QString code = kindCode(kind);
    const QString srcDb = kProjectPrefix + source, db = kProjectPrefix + name;
    const QString from = dataFileOf(s, srcDb, code);
    const QString to = kindFolder(s, code) + db + QStringLiteral(".MDF");
    // The flag says whether the source has already been detached and must be attached again. It is
    // false for the checks and the journal step, which come before the detach.
    auto failed = [&](bool reattach) {
        platform::msgBox(QStringLiteral("名前の変更に失敗しました"), mb::OKOnly);
        if (reattach && DB_Attach(s, srcDb, code))
            platform::msgBox(kRepair, mb::Exclamation, kConfirm);
        return MstEditOutcome::Failed;
    };
    // Tests the exact path the file will get, because a rename could replace a file already there.
    if (QFileInfo::exists(to) || !QFileInfo(from).isFile())
        return failed(false);
    JournalEntry entry;
    try {
        FileIntent intent = MakeIntent(kOpRename, db, source, to, code);
        intent.source = srcDb;
        intent.sourceFile = from;
        entry = BeginFileOperation(s, intent);
    } catch (const platform::Error&) {
        return failed(false);
    }
    if (DB_Detach(s, srcDb, code)) {
        platform::msgBox(kRepair, mb::Exclamation, kConfirm);
        return MstEditOutcome::Failed;
    }
    if (!moveFile(from, to))
        return failed(true);
    if (DB_Attach(s, db, code)) {
        // The file goes back to its old name first, since failed(true) attaches the source
        // database again.
        moveFile(to, from);
        return failed(true);
    }
    if (QFileInfo::exists(logOf(from)))
        moveFile(logOf(from), logOf(to));
    // The option changes only where it names the old master. By now the file is renamed and
    // attached, so an error here is shown but does not undo the rename.
    try {
        s.cnSystem->execute(QStringLiteral("UPDATE オプション SET %1 = ? WHERE %1 = ?").arg(envColumn(kind)),
                            {platform::Value(db), platform::Value(srcDb)});
    } catch (const platform::Error& e) {
        platform::msgBox(e.description(), mb::Critical, kConfirm);
    }
    return MstEditOutcome::Done;
}

} // namespace

QString MstEditCaption(MasterKind kind, MasterAction action)
{
    const bool mei = kind == MasterKind::Mei;
    switch (action) {
    case MasterAction::Copy: return mei ? QStringLiteral("名称ﾏｽﾀｰ複写") : QStringLiteral("仕上ﾘｽﾄﾌｧｲﾙ複写");
    case MasterAction::Rename: return mei ? QStringLiteral("名称ﾏｽﾀｰ名称変更") : QStringLiteral("仕上ﾘｽﾄﾌｧｲﾙ名称変更");
    case MasterAction::Delete: return mei ? QStringLiteral("名称ﾏｽﾀｰ名称削除") : QStringLiteral("仕上ﾘｽﾄﾌｧｲﾙ削除");
    }
    // Reached only for a value outside the three actions, since each of them returns above.
    return {};
}

std::vector<MasterFile> MdfFiles(const QString& folder)
{
    std::vector<MasterFile> out;
    if (folder.isEmpty())
        return out;
    // Suffixes are compared without regard to case, and only the last one is cut: "Q80_A.mdf" is
    // listed as "Q80_A".
    const auto entries = QDir(folder).entryInfoList(QDir::Files);
    for (const QFileInfo& fi : entries)
        if (fi.suffix().compare(QLatin1String("MDF"), Qt::CaseInsensitive) == 0)
            out.push_back({fi.completeBaseName(), fi.lastModified().date()});
    // Only the day is compared, not the time, so files changed on the same day are ordered by
    // name.
    std::sort(out.begin(), out.end(), [](const MasterFile& a, const MasterFile& b) {
        return a.date != b.date ? a.date > b.date : a.name < b.name;
    });
    return out;
}

std::vector<MasterFile> Mst_Read_Proc(const AppState& s, MasterKind kind)
{
    std::vector<MasterFile> out;
    // The order of MdfFiles is kept. The four characters cut off are the length of "Q80_", so
    // "Q80_ABC" becomes "ABC"; files without that prefix are left out.
    for (MasterFile& f : MdfFiles(kindFolder(s, kindCode(kind))))
        if (f.name.startsWith(kProjectPrefix, Qt::CaseInsensitive))
            out.push_back({f.name.mid(4), f.date});
    return out;
}

QString MstNewNameFilter(const QString& typed)
{
    static const QString dropped = QStringLiteral(" \"'*,./:;<>?\\|") + QChar(0xA0);
    QString out;
    for (QChar ch : typed)
        if (!dropped.contains(ch))
            out += ch;
    // The cut comes after the filter, so dropped characters use up none of the 28 bytes. Fourteen
    // double-byte characters just fit; 27 single-byte ones followed by a double-byte one keep only
    // the 27.
    return func::SjisCutB(out, 28);
}

// The order of checks matters: the extension is removed before the name is compared with the
// source and filtered, and the questions to the user come before the source is locked. A
// platform::Error that escapes a step is shown here and returned as Failed.
MstEditOutcome MstEditRun(AppState& s, MasterKind kind, MasterAction action, const QString& source, const QString& typedNew)
{
    if (!app::rights::check(s, app::rights::Need::Master))
        return MstEditOutcome::Failed;
    if (source.isEmpty())
        return MstEditOutcome::Stopped;
    try {
        if (action == MasterAction::Delete)
            return deleteMaster(s, kind, source);
        QString name = typedNew.trimmed();
        // Blanks at the ends were trimmed away above, so this catches the ones inside, half-width
        // or full-width (U+3000).
        if (name.contains(QLatin1Char(' ')) || name.contains(QChar(0x3000))) {
            platform::msgBox(QStringLiteral("ﾌｧｲﾙ名にｽﾍﾟｰｽが含まれています。"), mb::Critical);
            return MstEditOutcome::Stopped;
        }
        if (name.isEmpty()) {
            platform::msgBox(QStringLiteral("新ﾌｧｲﾙ名を入力して下さい。"), mb::Critical);
            return MstEditOutcome::Stopped;
        }
        // "ABC.mdf" goes on as "ABC", while "ABC.txt" and a bare ".MDF" are refused. "A.B.MDF"
        // becomes "A.B" and is refused further down, because the filter drops the dot.
        if (name.contains(QLatin1Char('.'))) {
            if (!name.endsWith(QLatin1String(".MDF"), Qt::CaseInsensitive) || name.size() == 4) {
                platform::msgBox(QStringLiteral("拡張子を<.MDF>にしてください"), mb::OKOnly);
                return MstEditOutcome::Stopped;
            }
            name.chop(4);
        }
        if (sameName(name, source)) {
            platform::msgBox(QStringLiteral("元ﾌｧｲﾙ名と新ﾌｧｲﾙ名が同じです。"), mb::Critical);
            return MstEditOutcome::Stopped;
        }
        // A name that did not come through the box (pasted) meets the box's rules here.
        if (MstNewNameFilter(name) != name) {
            platform::msgBox(UnsafeNameText(name).isEmpty() ? QStringLiteral("ﾌｧｲﾙ名に使用できない文字が含まれています。")
                                                            : UnsafeNameText(name),
                             mb::Critical);
            return MstEditOutcome::Stopped;
        }
        const QString db = kProjectPrefix + name;
        // A project of that name, a system database or a master of the other
        // kind refuses the name; one of this kind is overwritten or refused below.
        if (!app::Chk_MstName(s, db, kind == MasterKind::Mei ? 1 : 2))
            return MstEditOutcome::Stopped;
        const QString code = kindCode(kind);
        if (kindFolder(s, code).isEmpty())
            return MstEditOutcome::Stopped;
        // dataFileOf finds the file as it is stored, with its extension in any case. For a copy,
        // this result becomes the overwrite flag once the user agrees.
        const bool exists = QFileInfo::exists(dataFileOf(s, db, code));
        if (exists && action == MasterAction::Rename) {
            platform::msgBox(QStringLiteral("指定されたﾌｧｲﾙ名はすでに存在します。別の名前を指定してください。"), mb::Critical);
            return MstEditOutcome::Stopped;
        }
        if (exists && platform::msgBox(QStringLiteral("このﾌｧｲﾙは存在します。上書きしますか"),
                                       mb::YesNo | mb::Question | mb::DefaultButton2) != mb::Yes)
            return MstEditOutcome::Stopped;
        // Held until this function returns, and so over the whole copy or rename and its closing
        // message.
        HeldLock lock{s, kCopyLock, kProjectPrefix + source};
        if (!lock.take())
            return MstEditOutcome::Failed;
        const MstEditOutcome o =
            action == MasterAction::Copy ? copyMaster(s, kind, source, name, exists) : renameMaster(s, kind, source, name);
        if (o == MstEditOutcome::Done)
            platform::msgBox(MstEditCaption(kind, action) + QStringLiteral("が終了しました."), mb::Information, kConfirm);
        return o;
    } catch (const platform::Error& e) {
        platform::msgBox(e.description(), mb::Critical, kConfirm);
        return MstEditOutcome::Failed;
    }
}

// Builds and fills the database under a work name and puts it in the folder only when fill has
// returned without throwing. Each failure after the work path is set removes the work file through
// Cleanup.
FilledMasterOutcome CreateFilledMaster(AppState& s, MasterKind kind, const QString& database, const QString& fromFile,
                                       const std::function<void(platform::db::Connection&)>& fill)
{
    const QString code = kindCode(kind);
    const QString folder = kindFolder(s, code);
    const QString target = folder + database + QStringLiteral(".MDF");
    if (folder.isEmpty() || !UnsafeNameText(database).isEmpty() || !insideShare(s, target)) {
        platform::msgBox(QStringLiteral("ファイル '%1' を作成できません。").arg(database), mb::Critical);
        return FilledMasterOutcome::Failed;
    }
    // Either sign is enough: a database attached under this name, or a data file lying in the
    // folder.
    if (attachedFile(s, database) || QFileInfo::exists(dataFileOf(s, database, code)))
        return FilledMasterOutcome::Exists;
    const QString work = platform::paths::workFileFor(target, QStringLiteral("new"));
    struct Cleanup {
        QString work;
        ~Cleanup()
        {
            // The file is released before it is removed, as it may still have been in use when an
            // error was thrown.
            platform::db::releaseSqliteFile(work);
            QFile::remove(work);
        }
    } cleanup{work};
    QFile::remove(work);
    // The settings carry the final database name but the path of the work file, so the database
    // can be opened and filled before it is attached.
    platform::db::ConnectionSettings cs;
    cs.backend = platform::db::Backend::Sqlite;
    cs.database = database;
    cs.file = work;
    cs.commandTimeout = s.connTimeout;
    try {
        if (fromFile.isEmpty()) {
            platform::db::createDatabase(cs);
            auto c = platform::db::Connection::open(cs);
            const char16_t* base = kind == MasterKind::Mei ? schema::kNameMasterTemplate : schema::kFinishListFileTemplate;
            schema::createDatabase(*c, schema::databaseLike(base, database));
        } else {
            platform::db::copySqliteFile(fromFile, work);
        }
        {
            // The inner block closes this connection before the file is released and later moved.
            auto c = platform::db::Connection::open(cs);
            fill(*c);
        }
        platform::db::releaseSqliteFile(work);
    } catch (const platform::Error& e) {
        platform::msgBox(e.description(), mb::Exclamation);
        return FilledMasterOutcome::Failed;
    }
    JournalEntry entry;
    try {
        FileIntent intent = MakeIntent(kOpNew, database, database.mid(kProjectPrefix.size()), target, code);
        intent.work = work;
        entry = BeginFileOperation(s, intent);
    } catch (const platform::Error& e) {
        platform::msgBox(e.description(), mb::Critical);
        return FilledMasterOutcome::Failed;
    }
    if (!moveFile(work, target)) {
        platform::msgBox(QStringLiteral("ファイル '%1' を作成できません。").arg(target), mb::Critical);
        return FilledMasterOutcome::Failed;
    }
    JournalCheckpoint(kOpNew);
    try {
        AttachFile(s, database, target, code);
    } catch (const platform::Error&) {
        // The file is already at its final path here, where Cleanup does not reach, so it is
        // removed by hand.
        QFile::remove(target);
        platform::msgBox(kRepair, mb::Exclamation, kConfirm);
        return FilledMasterOutcome::Failed;
    }
    entry.end();
    return FilledMasterOutcome::Created;
}

} // namespace projects
