/*
 * Checks project names and creates project databases, either empty for the user or filled by a
 * callback. CreateProject and CreateFilledProject share the main path: take the creation lock,
 * build a work file from the template, begin a journal record, detach a project being replaced,
 * rename the work file into place, then attach and register it in one step. CreateProject fills in
 * its defaults after the attach and finally takes the locks for opening, while CreateFilledProject
 * completes the content in the work file beforehand. Locks are tracked in CreationLocks, which has
 * no destructor, so each exit after a lock is taken must release them.
 */
#include "projects/new_project.h"

#include "app/findmdf.h"
#include "app/locks.h"
#include "app/name_master_tables.h"
#include "app/name_kinds.h"
#include "app/project_masters.h"
#include "app/project_state.h"
#include "app/register.h"
#include "app/schema/databases.h"
#include "app/serverconn.h"
#include "app/upgrade_project.h"
#include "common/settings_files.h"
#include "common/sjis_text.h"
#include "platform/cp932.h"
#include "platform/file_names.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "projects/file_journal.h"
#include "projects/manager.h"
#include "projects/option_defaults.h"
#include "projects/project_files.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

namespace projects {

using app::AppState;
using platform::Value;
using platform::db::Connection;
namespace mb = platform::mb;

namespace {

const QString kConfirm = QStringLiteral("確認");
const QString kNameConfirm = QStringLiteral("ファイル名確認");

// Locks taken so far, released whatever the outcome.
struct CreationLocks {
    AppState& s;
    QString db;
    QString nameMaster;
    // Each flag is set only once its lock or use mark has been obtained, so a release touches just
    // what this run holds.
    bool code53 = false, sysFile = false, nameMasterInUse = false;
    // Can be called before the end of a creation: it frees the system file and the name master for
    // others while the lock on the project name stays.
    void releaseSystemLocks()
    {
        if (sysFile)
            mdlChgSQL::SysFileUnlock(s, false);
        if (nameMasterInUse)
            mdlChgSQL::HaitaUseDel(s, nameMaster);
        sysFile = nameMasterInUse = false;
    }
    // The flags are cleared on release, so calling this after releaseSystemLocks gives nothing
    // back twice.
    void releaseAll()
    {
        releaseSystemLocks();
        if (code53)
            mdlChgSQL::HaitaUnlock(s, app::LockKind::SinkiShufuku, db);
        code53 = false;
    }
};

// `V4_Opt_名称ﾏｽﾀｰ取込` of the system defaults: 1 keeps the template's name
// tables; nullopt when the table cannot be read.
std::optional<int> nameTablesSwitch(AppState& s)
{
    try {
        const Value v = s.cnSystem->scalar(QStringLiteral("SELECT V4_Opt_名称ﾏｽﾀｰ取込 FROM オプションＶ４"));
        // A null or empty setting counts as 0, which differs from nullopt: 0 copies the name
        // tables without asking, while nullopt makes copyNameTables ask the user.
        return (v.isNull() || v.isEmpty()) ? 0 : static_cast<int>(v.toInt());
    } catch (const platform::Error&) {
        return std::nullopt;
    }
}

// A new database file from the empty project template, beside `target`.
QString buildFromTemplate(AppState& s, const QString& db, const QString& folder)
{
    // The path is worked out from the final file name, so the later step into place is a rename
    // beside it. An old work file is removed first.
    const QString work = platform::paths::workFileFor(folder + db + QStringLiteral(".MDF"), QStringLiteral("new"));
    QFile::remove(work);
    platform::db::ConnectionSettings cs;
    cs.backend = platform::db::Backend::Sqlite;
    cs.database = db;
    cs.file = work;
    cs.commandTimeout = s.connTimeout;
    try {
        platform::db::createDatabase(cs);
        {
            // The inner block closes the connection before the file is released.
            auto c = Connection::open(cs);
            schema::createDatabase(*c, schema::databaseLike(schema::kProjectTemplate, db),
                                   schema::DatabaseKind::Project);
        }
        platform::db::releaseSqliteFile(work);
    } catch (...) {
        // A caller that gets an exception has no path to clean up, so the partial file is removed
        // here before the error goes on.
        QFile::remove(work);
        throw;
    }
    return work;
}

// The journal record of a new project: the work file `work` becomes
// `target` in the current folder, registered on `date`.
FileIntent newProjectIntent(const AppState& s, const QString& db, const QString& name, const QString& target,
                            const QString& work, const QDate& date)
{
    FileIntent intent = MakeIntent(kOpNew, db, name, target);
    intent.work = work;
    intent.folder = s.bukkenFolder;
    intent.registers = true;
    intent.date = date;
    return intent;
}

// For the error number ErrorsInCommand, a line saying that the item already exists is added below
// the description.
void showUnexpected(const platform::Error& e)
{
    if (e.info().number == platform::err::ErrorsInCommand)
        platform::msgBox(e.info().description + QStringLiteral("\r\n既に存在します"), mb::Critical);
    else
        platform::msgBox(e.info().description, mb::Critical);
}

} // namespace

// Drops forbidden and control characters but does not limit the length. UnsafeNameText relies on
// this: a name that comes back changed contained something not allowed.
QString FilterProjectName(const QString& text)
{
    QString out;
    for (const QChar c : text)
        if (!kForbiddenNameChars.contains(c) && c.category() != QChar::Other_Control)
            out += c;
    return out;
}

QString FitProjectName(const QString& text)
{
    // Filtering comes first so that dropped characters take up none of the allowed bytes.
    return func::SjisCutB(FilterProjectName(text), kProjectNameBytes);
}

// The name comes from an INI file, so it is filtered like typed text. Blanks are removed as well
// because CreateProject refuses a name that contains one. The result can be empty.
QString IfcProjectName()
{
    const QString file = platform::paths::workstationPath(QStringLiteral("QZ/BIM/INI/BIM.ini"));
    QString name = func::ReadIni90(file, QStringLiteral("COMMON"), QStringLiteral("NAME"), func::IniCut::Bytes80);
    name = FilterProjectName(name);
    name.remove(QLatin1Char(' '));
    return name;
}

// The set matches the characters that MstNewNameFilter drops; 160 is the no-break space, U+00A0.
bool IsSwallowedNameKey(QChar key)
{
    return QStringLiteral(" \"'*,./:;<>?\\|").contains(key) || key.unicode() == 160;
}

// Returns the message to show, or an empty text when the name may be used. Masters and project
// moves are checked with it too. Emptiness has no test of its own here; CreateProject and
// CreateFilledProject check for that themselves.
QString UnsafeNameText(const QString& name)
{
    if (FilterProjectName(name) != name || name.contains(QStringLiteral("..")))
        return QStringLiteral("名前に次の文字は使用できません.\r\\/:,;*?\"<>|'.[]");
    if (platform::isReservedDeviceName(name))
        return platform::unusableNameText(name);
    // The length is counted in code page 932 bytes, where a full-width character takes two, so the
    // limit can be reached with half as many characters.
    if (platform::cp932::byteLength(name) > kProjectNameBytes)
        return QStringLiteral("名前は%1バイト以内で入力してください。").arg(kProjectNameBytes);
    return {};
}

void WriteJobData(Connection& project, const QString& name)
{
    QStringList ini;
    func::Read_IniColList(QStringLiteral("概要１"), ini);
    // Entries 1 to 10 are read below, so a short list is padded to eleven. A list of three, for
    // example, gets eight empty entries; entry 0 is not used.
    while (ini.size() < 11)
        ini << QString();
    const QString defaults[4] = {QStringLiteral("施工面積"), QStringLiteral("建設地"), QStringLiteral("設計事務所"),
                                 QStringLiteral("積算担当者")};
    // Defaults go into entries 1 to 4, the first four titles, and only where the settings left
    // them empty. The fifth title and the comments stay as read.
    for (int i = 0; i < 4; ++i)
        if (ini[i + 1].isEmpty())
            ini[i + 1] = defaults[i];
    // Six fixed values and the ten entries make the sixteen parameters of the first INSERT.
    // Entries 1 to 5 become the titles and 6 to 10 the comments, so the order must follow the
    // column list.
    platform::db::Params p{QStringLiteral("A1"), 1, 0, QStringLiteral("1"), func::SjisCutB(name, kProjectNameBytes), 1};
    for (int i = 1; i <= 10; ++i)
        p.push_back(ini[i]);
    project.execute(QStringLiteral("INSERT INTO O_共通概要A11 (区分, 連番, 枝番, 指示, 工事名称, SEQNO, タイトル１, タイトル２, "
                                   "タイトル３, タイトル４, タイトル５, コメント１, コメント２, コメント３, コメント４, "
                                   "コメント５) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    p);
    project.execute(QStringLiteral("INSERT INTO O_共通概要A12 (区分, 連番, 枝番, 指示, SEQNO) VALUES (?, ?, ?, ?, ?)"),
                    {QStringLiteral("A1"), 1, 0, QStringLiteral("2"), 1});
}

namespace {

// The folder a new project's file goes to, or empty after the box that says
// why there is none: a server whose share root is not set in the machine's
// server settings (no folder of the project tree can be reached), or a
// current folder outside the share.
QString newProjectFolder(AppState& s, const QString& db)
{
    // The whole target path is checked against the share, not just the folder.
    const QString folder = kindFolder(s, kKindProject);
    if (!folder.isEmpty() && insideShare(s, folder + db + QStringLiteral(".MDF")))
        return folder;
    platform::msgBox(s.shareRoot.isEmpty()
                         ? app::ShareMissing(s.serverName, QStringLiteral("TEV8SVQZ"))
                         : QStringLiteral("ファイル '%1' を作成できません。").arg(s.bukkenFolder + db + QStringLiteral(".MDF")),
                     mb::Critical, kConfirm);
    return {};
}

// The name tables from the name master the project's option row names; the
// project connection is opened only once that is known to be needed.
void copyNameTables(AppState& s, const std::function<Connection&()>& project)
{
    // There are three cases: 1 keeps the template's tables, another readable value goes straight
    // to the copy, and an unreadable setting shows an error and asks the user.
    const std::optional<int> sw = nameTablesSwitch(s);
    if (sw && *sw == 1)
        return;
    if (!sw) {
        platform::msgBox(QStringLiteral("ＱＺ基本情報.RU2が読み込めませんでした。"), mb::Critical,
                         QStringLiteral("ﾏｽﾀｰﾌｧｲﾙ読込ｴﾗｰ"));
        if (platform::msgBox(QStringLiteral("名称マスタから名称を取込みますか"), mb::YesNo | mb::Question) != mb::Yes)
            return;
    }
    try {
        Connection* c = &project();
        const QString master = app::GetBukkenMstName(*c, 11).trimmed();
        if (master.isEmpty())
            return; // the defaults name no name master: the template's tables stay
        // Names go in as bracketed identifiers: a closing bracket is doubled.
        auto br = [](QString n) { return QLatin1Char('[') + n.replace(QLatin1Char(']'), QLatin1String("]]")) + QLatin1Char(']'); };
        // Errors are caught separately for each statement, so a table that cannot be copied does
        // not stop the ones after it.
        for (meisho::NameTable t : meisho::allTables()) {
            const QString table = meisho::tableName(t);
            try {
                c->truncateTable(table);
            } catch (const platform::Error&) {
            }
            try {
                // Both names are filled in by one arg call, so a percent sign inside the master's
                // name is not taken for another placeholder. A master named "A]B" is written as
                // "[A]]B]".
                c->execute(QStringLiteral("INSERT INTO %1 SELECT * FROM %2.dbo.%1").arg(br(table), br(master)));
            } catch (const platform::Error&) {
            }
        }
    } catch (const platform::Error& e) {
        platform::msgBox(e.info().description, mb::OKOnly);
    }
}

} // namespace

void NameMst_Copy(AppState& s, const QString& database)
{
    // Kept outside the callback because the callback returns a reference: the connection must live
    // until copyNameTables is done. It is opened on first use, so a switch of 1 opens nothing.
    std::unique_ptr<Connection> c;
    copyNameTables(s, [&]() -> Connection& {
        if (!c)
            c = s.openDatabase(database);
        return *c;
    });
}

// For a project that is already open, including a work file that is not yet attached under its
// name.
void NameMst_Copy(AppState& s, Connection& project)
{
    copyNameTables(s, [&]() -> Connection& { return project; });
}

FilledProjectOutcome CreateFilledProject(AppState& s, const QString& name,
                                         const std::function<void(platform::db::Connection&)>& fill)
{
    return CreateFilledProject(s, name, fill, FilledProjectSteps{});
}

// Prepares and fills the new project in a work file before an old one is touched. After the old
// one is detached, a failure brings it back through putBack; each exit after the lock also
// releases the locks.
FilledProjectOutcome CreateFilledProject(AppState& s, const QString& name,
                                         const std::function<void(platform::db::Connection&)>& fill,
                                         const FilledProjectSteps& steps)
{
    if (const QString unsafe = UnsafeNameText(name); !unsafe.isEmpty() || name.trimmed().isEmpty()) {
        platform::msgBox(unsafe.isEmpty() ? QStringLiteral("物件名称を入力してください。") : unsafe, mb::Critical, kConfirm);
        return FilledProjectOutcome::Stopped;
    }
    const QString db = kProjectPrefix + name;
    QString existing;
    // The search covers the project tree. A project found there is replaced only if the steps ask
    // for it and it lies in the current folder; otherwise the result is Exists, without a message
    // from here.
    if (const auto m = FindProjectMdf(s, db)) {
        if (!steps.replace || !sameFolder(m->folder, s.bukkenFolder))
            return FilledProjectOutcome::Exists;
        existing = dataFileOf(s, db, kKindProject); // as stored: its extension in any case
    }
    const QString folder = newProjectFolder(s, db);
    if (folder.isEmpty())
        return FilledProjectOutcome::Stopped;
    CreationLocks locks{s, db, {}};
    if (mdlChgSQL::HaitaLock(s, app::LockKind::SinkiShufuku, db) == app::LockResult::Busy) {
        busyBox(s);
        return FilledProjectOutcome::Stopped;
    }
    locks.code53 = true;

    QString work;
    try {
        work = buildFromTemplate(s, db, folder);
        platform::db::ConnectionSettings cs;
        cs.backend = platform::db::Backend::Sqlite;
        cs.database = db;
        // Opens the work file by its path under the final database name, since nothing is attached
        // under that name yet.
        cs.file = work;
        cs.commandTimeout = s.connTimeout;
        {
            auto c = Connection::open(cs);
            if (steps.prepare) {
                // What the new-project command gives every project's file.
                projects::Opt_SetDefault(s, *c);
                projects::KamokuSet_Copy(s, *c);
                projects::JidoEnzan_Copy(s, *c);
                projects::MemoryShiki_Copy(s, *c);
                // The connection is passed on because the project cannot yet be opened by its
                // database name.
                NameMst_Copy(s, *c);
                app::Version_InitRow(*c);
            }
            fill(*c);
        }
        platform::db::releaseSqliteFile(work);
    } catch (const platform::Error& e) {
        // The path is still empty if buildFromTemplate threw, as it has then removed its own file.
        if (!work.isEmpty()) {
            platform::db::releaseSqliteFile(work);
            QFile::remove(work);
        }
        platform::msgBox(e.description(), mb::Exclamation);
        locks.releaseAll();
        return FilledProjectOutcome::Failed;
    }
    const QString target = folder + db + QStringLiteral(".MDF");
    // A replaced project is set aside, not removed, until the new one is in
    // its place and registered; the record names it from the start, so a
    // failure or a kill at any step puts it back or completes the new one.
    const QString aside = existing.isEmpty() ? QString() : platform::paths::workFileFor(existing, QStringLiteral("old"));
    auto moved = [](const QString& from, const QString& to) {
        return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
    };
    JournalEntry entry;
    try {
        FileIntent intent = newProjectIntent(s, db, name, target, work, QDate::currentDate());
        if (!existing.isEmpty()) {
            // A leftover from an earlier run would be taken for the old project by putBack, which
            // only looks at whether this file exists.
            QFile::remove(aside);
            intent.asides = {{existing, aside}};
        }
        entry = BeginFileOperation(s, intent);
    } catch (const platform::Error& e) {
        QFile::remove(work);
        showUnexpected(e);
        locks.releaseAll();
        return FilledProjectOutcome::Failed;
    }
    // Nothing has been moved yet at this point, so a failed detach only drops the work file and
    // ends the record.
    if (!existing.isEmpty() && DB_Detach(s, db, kKindProject)) {
        QFile::remove(work);
        entry.end();
        platform::msgBox(QStringLiteral("データベースが不正です。修復して下さい。"), mb::Exclamation, kConfirm);
        locks.releaseAll();
        return FilledProjectOutcome::Failed;
    }
    // The project set aside goes back to its place, attached again.
    auto putBack = [&] {
        if (existing.isEmpty())
            return;
        // Moves the file only if it was really set aside and its old place is free, so this also
        // serves when setting it aside was the step that failed. The database is attached again in
        // either case.
        if (QFileInfo::exists(aside) && !QFileInfo::exists(existing))
            moved(aside, existing);
        DB_Attach(s, db, kKindProject);
    };
    // True when there is nothing to replace, when the old file is no longer there, or when it was
    // renamed; the rename is tried only in the last case.
    const bool setAside = existing.isEmpty() || !QFileInfo::exists(existing) || moved(existing, aside);
    if (setAside)
        JournalCheckpoint(kOpNew);
    if (!setAside || !moved(work, target)) {
        QFile::remove(work);
        putBack();
        entry.end();
        platform::msgBox(QStringLiteral("ファイル '%1' を作成できません。").arg(target), mb::Critical);
        locks.releaseAll();
        return FilledProjectOutcome::Failed;
    }
    JournalCheckpoint(kOpNew);
    // AttachFile reports both kinds of failure by an exception, so the callback notes when the
    // register row was the cause. This lets the caller's own message be shown.
    bool registerFailed = false;
    try {
        AttachFile(s, db, target, kKindProject, [&](platform::db::Connection& c) {
            try {
                WriteRegisterRow(c, entry.intent());
            } catch (const platform::Error&) {
                registerFailed = true;
                throw;
            }
        });
    } catch (const platform::Error&) {
        // The new file must go before putBack, which leaves the old project aside as long as a
        // file stands at its path, and that can be this very path.
        QFile::remove(target);
        putBack();
        entry.end();
        if (registerFailed && !steps.registerFailure.isEmpty())
            platform::msgBox(steps.registerFailure, mb::Critical);
        else
            platform::msgBox(QStringLiteral("データベースが不正です。修復して下さい。"), mb::Exclamation, kConfirm);
        locks.releaseAll();
        return FilledProjectOutcome::Failed;
    }
    // The record goes first: while it is there, the project set aside tells
    // the recovery that the new one is in its place.
    entry.end();
    if (!aside.isEmpty())
        QFile::remove(aside);
    locks.releaseAll();
    return FilledProjectOutcome::Created;
}

// Creates a project for the user and opens it. The checks come first, then the locks, then the
// question about overwriting. Refusals return r as it was initialised; Failed is set when the
// detach or the attach goes wrong.
NewProjectResult CreateProject(AppState& s, const QString& typed, const QString& number)
{
    NewProjectResult r;
    const QString name = typed;
    if (name.trimmed().isEmpty()) {
        platform::msgBox(QStringLiteral("物件名称を入力してください。"), mb::Critical, kConfirm);
        return r;
    }
    if (name.contains(QLatin1Char(' ')) || name.contains(QChar(0x3000))) {
        platform::msgBox(QStringLiteral("ﾌｧｲﾙ名にｽﾍﾟｰｽが含まれています。"), mb::Critical, kConfirm);
        return r;
    }
    if (const QString unsafe = UnsafeNameText(name); !unsafe.isEmpty()) {
        platform::msgBox(unsafe, mb::Critical, kConfirm);
        return r;
    }
    const QString db = kProjectPrefix + name;
    if (!app::Chk_NewName(s, db))
        return r;
    const QString folder = newProjectFolder(s, db);
    if (folder.isEmpty())
        return r;

    CreationLocks locks{s, db, {}};
    if (mdlChgSQL::HaitaLock(s, app::LockKind::SinkiShufuku, db) == app::LockResult::Busy) {
        busyBox(s);
        return r;
    }
    locks.code53 = true;
    // The defaults and name tables copied later come from shared system data, so creation does not
    // start while another user is editing it.
    if (mdlChgSQL::SysFileLock(s, false) == app::LockResult::Busy) {
        platform::msgBox(QStringLiteral("ｼｽﾃﾑﾌｧｲﾙが編集中です。しばらくしてから再実行して下さい。"), mb::Exclamation, kConfirm);
        locks.releaseAll();
        return r;
    }
    locks.sysFile = true;
    // An unreadable setting is treated as 0 here, because copyNameTables may still copy the names
    // if the user agrees.
    if (nameTablesSwitch(s).value_or(0) != 1) {
        try {
            const auto sys = mdlChgSQL::ConnSettings(s, mdlChgSQL::kKihonJohoDB);
            // An error leaves the name empty, and creation then goes on without marking any name
            // master as in use.
            locks.nameMaster = app::GetBukkenMstName(sys, 11).trimmed();
        } catch (const platform::Error&) {
        }
        if (!locks.nameMaster.isEmpty()) {
            // The check for another user's lock comes before the mark of our own use. The mark
            // covers the time until the name tables have been copied.
            if (mdlChgSQL::HaitaChkOther(s, app::LockKind::MeishoMst, locks.nameMaster) == app::LockResult::Busy) {
                busyBox(s);
                locks.releaseAll();
                return r;
            }
            mdlChgSQL::HaitaUseAdd(s, locks.nameMaster);
            locks.nameMasterInUse = true;
        }
    }

    // Same name anywhere in the project tree.
    QString existing;
    // The same name in another folder is refused, and the box shows where it lies. In the current
    // folder the user may overwrite it, with No as the default button.
    if (const auto m = FindProjectMdf(s, db)) {
        if (!sameFolder(m->folder, s.bukkenFolder)) {
            platform::msgBox(QStringLiteral("『%1』は既に下記フォルダに存在します。別の名前を指定してください。\r\n").arg(name) +
                                 platform::paths::shown(shareFolder(s, m->folder), true),
                             mb::Exclamation, kNameConfirm);
            locks.releaseAll();
            return r;
        }
        if (platform::msgBox(QStringLiteral("『%1』は既に存在致します。上書きしますか？").arg(name),
                             mb::YesNo | mb::Exclamation | mb::DefaultButton2, kNameConfirm) != mb::Yes) {
            locks.releaseAll();
            return r;
        }
        existing = dataFileOf(s, db, kKindProject); // as stored: its extension in any case
    }

    // The new file is complete before anything of an old one is touched.
    QString work;
    try {
        work = buildFromTemplate(s, db, folder);
    } catch (const platform::Error& e) {
        showUnexpected(e);
        locks.releaseAll();
        return r;
    }
    const QString target = folder + db + QStringLiteral(".MDF");
    const QDate today = QDate::currentDate();
    JournalEntry entry;
    try {
        FileIntent intent = newProjectIntent(s, db, name, target, work, today);
        // The number given by the caller travels in the journal record and reaches
        // WriteRegisterRow through entry.intent().
        intent.kanriNo = number;
        entry = BeginFileOperation(s, intent);
    } catch (const platform::Error& e) {
        QFile::remove(work);
        showUnexpected(e);
        locks.releaseAll();
        return r;
    }
    if (!existing.isEmpty() && DB_Detach(s, db, kKindProject)) {
        QFile::remove(work);
        platform::msgBox(QStringLiteral("データベースが不正です。修復して下さい。"), mb::Exclamation, kConfirm);
        locks.releaseAll();
        r.outcome = NewProjectOutcome::Failed;
        return r;
    }
    // The old project's file goes only once the new one stands in its place.
    if (std::rename(QFile::encodeName(work).constData(), QFile::encodeName(target).constData()) != 0) {
        QFile::remove(work);
        // The old project was detached above, so it is attached again when the new file could not
        // take its place.
        if (!existing.isEmpty())
            DB_Attach(s, db, kKindProject);
        platform::msgBox(QStringLiteral("ファイル '%1' を作成できません。").arg(target), mb::Critical);
        locks.releaseAll();
        return r;
    }
    JournalCheckpoint(kOpNew);
    // The stored path can differ from the target in the case of its extension, as in "Q80_A.mdf"
    // and "Q80_A.MDF". Only then is there a second file to remove; with equal paths this would
    // delete the new project.
    if (!existing.isEmpty() && existing != target)
        QFile::remove(existing);
    // The project appears in the register in the step that attaches its
    // file; one that is overwritten keeps its one row.
    try {
        AttachFile(s, db, target, kKindProject, [&](platform::db::Connection& c) { WriteRegisterRow(c, entry.intent()); });
    } catch (const platform::Error&) {
        if (existing.isEmpty())
            QFile::remove(target); // nothing half-made stays behind
        platform::msgBox(QStringLiteral("データベースが不正です。修復して下さい。"), mb::Exclamation, kConfirm);
        locks.releaseAll();
        r.outcome = NewProjectOutcome::Failed;
        return r;
    }
    entry.end();

    // The project is attached and registered by now, so an error in this block is shown and ends
    // the remaining steps, but does not take the project back.
    try {
        // Every step on one connection: each opening of the project file
        // reads its whole schema again.
        auto c = s.openDatabase(db);
        projects::Opt_SetDefault(s, *c);
        // The creation-time schema step passes over what fails, and leaves
        // nothing open for the steps after it.
        try {
            app::BukkenDB_Upgrade2(*c);
        } catch (const std::exception&) {
        }
        // A transaction left open by the failed schema step would take in the writes that follow,
        // so it is rolled back first.
        if (c->inTransaction())
            c->rollbackTrans();
        projects::KamokuSet_Copy(s, *c);
        projects::JidoEnzan_Copy(s, *c);
        projects::MemoryShiki_Copy(s, *c);
        AppSaveRecent(name.trimmed().toUpper(), name);
        NameMst_Copy(s, *c);
        // The system data is no longer needed after the name tables, so others get it back before
        // the last two writes.
        locks.releaseSystemLocks();
        app::Version_InitRow(*c);
        WriteJobData(*c, name);
    } catch (const platform::Error& e) {
        showUnexpected(e);
    }
    // Also releases the system locks when an error above skipped their early release. The creation
    // lock is given up before the locks for opening are requested.
    locks.releaseAll();
    if (mdlChgSQL::BukkenOpenLock2(s, db, &r.masters) == app::LockResult::Busy) {
        // The project exists and is registered in this case; only opening it was refused, so
        // nothing is removed.
        r.outcome = NewProjectOutcome::NotOpened;
        return r;
    }
    // An error in this step is passed over and the outcome is still Created.
    try {
        auto c = s.openDatabase(db);
        app::Init_CodeBunruiTbl(*c);
    } catch (const platform::Error&) {
    }
    r.outcome = NewProjectOutcome::Created;
    // Tells the caller whether this lock was obtained; a refusal does not change the outcome.
    r.outlineLocked = mdlChgSQL::HaitaLockKbn(s, app::LockKind::KyotuGaiyo, db) == app::LockResult::Free;
    return r;
}

} // namespace projects
