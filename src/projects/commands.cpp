/*
 * Carries out the commands on the project list: moving projects between folders, setting a list
 * colour, searching, editing the date and number, deleting drawing folders, clearing master locks
 * and storing the base path. Several run in stages that share a lock held between calls: colorLock
 * is followed by colorStore, and dataInfoLock by dataInfoStore and dataInfoClose. A move is
 * likewise split, with moveSelect recording folder and name in the Manager and moveExecute using
 * them later.
 */
#include "projects/commands.h"

#include "app/locks.h"
#include "app/name_kinds.h"
#include "app/project_masters.h"
#include "app/register.h"
#include "app/rights.h"
#include "app/serverconn.h"
#include "projects/project_files.h"
#include "common/window_helpers.h"
#include "platform/error.h"
#include "platform/messages.h"

#include <QGuiApplication>
#include <QCursor>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>

using platform::Value;
namespace mb = platform::mb;

namespace projects {

namespace {

// The existing file of `dir` whose name matches `name` without regard to
// case (the share's files were named on a case-blind file system).
QString findFile(const QString& dir, const QString& name)
{
    const QString exact = dir + QLatin1Char('/') + name;
    if (QFileInfo::exists(exact))
        return exact;
    // Reached when the exact spelling does not exist; the first name that differs only in case is
    // taken.
    for (const QString& n : QDir(dir).entryList(QDir::Files | QDir::Hidden))
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return dir + QLatin1Char('/') + n;
    // With no match the path still comes back, so callers test for existence themselves.
    return exact;
}

// Restores the cursor when the scope ends, also when an exception leaves it.
struct Hourglass {
    Hourglass() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Hourglass() { QGuiApplication::restoreOverrideCursor(); }
};

} // namespace

bool ProjectFileLayer::detach(app::AppState& s, const QString& database, const QString& kind)
{
    // The result is inverted: MoveBukkenFiles reads true as success, as it does for attach.
    return !DB_Detach(s, database, kind);
}

bool ProjectFileLayer::attach(app::AppState& s, const QString& database, const QString& kind)
{
    return !DB_Attach(s, database, kind);
}

void ProjectFileLayer::killSleeping(app::AppState& s, const QString& database) { DB_KillSleeping(s, database); }

bool folderCheck(Manager& m)
{
    const QString path = m.TreeViewGetPath(TreePath::WithSeparator);
    // An empty path is refused without a message; a folder above DATA gets one.
    if (path.trimmed().isEmpty())
        return false;
    if (isAboveData(path)) {
        platform::msgBox(QStringLiteral("'DATA'フォルダより下層を選択してください。"), mb::Exclamation, kConfirmTitle);
        return false;
    }
    return true;
}

void moveSelect(Manager& m)
{
    if (!app::rights::check(m.state(), app::rights::Need::Project))
        return;
    const QString name = m.activeName();
    if (name.isEmpty()) {
        platform::msgBox(QStringLiteral("物件を選択して下さい"), mb::Exclamation, kConfirmTitle);
        return;
    }
    // Nothing is moved yet; moveExecute takes these lists once a target folder is selected.
    m.setMoveFiles({m.currentFolder()}, {name});
}

namespace {

// Moves the selected projects' files into `target`; false when a detach or
// an attach failed (the loop stops there).
bool MoveBukkenFiles(Manager& m, const QString& target)
{
    app::AppState& s = m.state();
    FileLayer& ops = *m.fileLayer();
    for (int i = 0; i < m.moveNames.size(); ++i) {
        const QString name = m.moveNames[i];
        const QString db = databaseOf(name.trimmed());
        // True while the database is detached by this loop, so the handler knows whether it has to
        // attach it again.
        bool detached = false;
        try {
            if (!ops.detach(s, db, QStringLiteral("0"))) {
                platform::msgBox(QStringLiteral("移動に失敗しました。物件修復後に再度実行して下さい"), mb::Exclamation,
                                 kErrorTitle);
                return false;
            }
            detached = true;
            const QString fromDir = localPath(s, m.moveFolders.value(i));
            const QString toDir = localPath(s, target);
            if (fromDir.isEmpty() || toDir.isEmpty())
                throw platform::Error(75, QStringLiteral("フォルダが共有フォルダの外にあります"));
            for (const char* ext : {".mdf", ".ldf"}) {
                const QString from = findFile(fromDir, databaseOf(name) + QString::fromLatin1(ext));
                const QString to = toDir + QLatin1Char('/') + QFileInfo(from).fileName();
                // A missing file is passed over; QFile::rename does not overwrite, so a file of
                // that name in the target makes it fail.
                if (QFileInfo::exists(from) && !QFile::rename(from, to))
                    throw platform::Error(75, QStringLiteral("ファイルを移動できません: ") + QFileInfo(from).fileName());
            }
            if (!ops.attach(s, db, QStringLiteral("0"))) {
                kyotu::SetMousePos(0, 0);
                platform::msgBox(QStringLiteral("データベースが不正です。修復して下さい。"), mb::Exclamation);
                return false;
            }
            // Cleared before the register update, so an error from that update does not lead to a
            // second attach.
            detached = false;
            app::Upd_DataTbl(s, app::DataTblUpdate, name, QDate::currentDate());
        } catch (const std::exception&) {
            kyotu::SetMousePos(0, 0);
            platform::msgBox(QStringLiteral("移動に失敗しました"), mb::Critical, kErrorTitle);
            if (detached) {
                bool ok = false;
                try {
                    // A throw here leaves ok false and so ends in the same message as a refused
                    // attach.
                    ok = ops.attach(s, db, QStringLiteral("0"));
                } catch (...) {
                }
                if (!ok)
                    platform::msgBox(QStringLiteral("データベースが不正です。修復して下さい。"), mb::Exclamation);
            }
        }
    }
    return true;
}

} // namespace

bool moveExecute(Manager& m)
{
    app::AppState& s = m.state();
    if (!app::rights::check(s, app::rights::Need::Project))
        return false;
    if (m.moveNames.isEmpty() || !m.fileLayer())
        return false;
    const QString target = m.TreeViewGetPath(TreePath::WithSeparator);
    // The comparison and the question use the first recorded folder; moveSelect records one.
    const QString source = m.moveFolders.value(0);
    if (target == source) {
        platform::msgBox(QStringLiteral("移動先と移動元が同じです。異なるフォルダを選択してください。"), mb::Exclamation,
                         kConfirmTitle);
        return false;
    }
    if (isAboveData(target)) {
        platform::msgBox(QStringLiteral("'DATA'フォルダより下層を選択してください。"), mb::Exclamation, kConfirmTitle);
        return false;
    }
    QString question = QStringLiteral("「") + source + QStringLiteral("」の以下の物件を\r「") + target +
                       QStringLiteral("」に移動してもよろしいですか？\r");
    for (const QString& n : m.moveNames)
        question += QStringLiteral("・") + n + QLatin1Char('\r');
    if (platform::msgBox(question, mb::Information | mb::OKCancel, kConfirmTitle) != mb::OK)
        return false;

    bool ok = false;
    {
        Hourglass wait;
        bool busy = false;
        // The projects are locked before a file is touched, so one that is in use stops the whole
        // move instead of leaving it half done.
        for (const QString& n : m.moveNames) {
            if (mdlChgSQL::HaitaLock(s, app::LockKind::FolderIdo, databaseOf(n)) == app::LockResult::Busy) {
                platform::msgBox(QStringLiteral("「") + n + QStringLiteral("」は使用中です."), mb::Information);
                busy = true;
                break;
            }
        }
        if (!busy) {
            ok = MoveBukkenFiles(m, target);
            if (ok && m.moveEnabled)
                m.moveEnabled(false);
        }
        for (const QString& n : m.moveNames)
            mdlChgSQL::HaitaUnlock(s, app::LockKind::FolderIdo, databaseOf(n));
        // Read again on the busy path too, while the wait cursor is still up.
        m.BukkenListRead();
    }
    return ok;
}

bool colorLock(Manager& m, int& currentRgb)
{
    app::AppState& s = m.state();
    const QString name = m.activeName();
    if (name.isEmpty())
        return false;
    // On success the lock stays held until colorStore releases it, so the two calls belong
    // together even when no colour is chosen.
    if (mdlChgSQL::HaitaLock(s, app::LockKind::Haikeishoku, databaseOf(name)) == app::LockResult::Busy) {
        busyBox(s);
        return false;
    }
    currentRgb = colorRgb(m.list().backColor(1, m.list().activeRow()));
    return true;
}

void colorStore(Manager& m, int rgb)
{
    app::AppState& s = m.state();
    const QString name = m.activeName();
    const QString db = databaseOf(name);
    try {
        const int row = m.list().activeRow();
        // A negative value changes nothing but still goes on to the unlock below.
        if (rgb >= 0) {
            m.list().setBackColor(platform::CellRange::row(row), rgbColor(rgb));
            app::DataTblFields f;
            f.color = rgb;
            app::Upd_DataTbl(s, app::DataTblUpdate, name, std::nullopt, {}, f);
        }
    } catch (const platform::Error& e) {
        platform::msgBox(e.description(), 0, kErrorTitle);
    }
    // Outside the try block, so a platform::Error from the update does not leave the lock behind.
    mdlChgSQL::HaitaUnlock(s, app::LockKind::Haikeishoku, db);
}

void search(Manager& m, const std::function<int(QString& text)>& seek)
{
    QString text;
    // Runs until seek returns something other than 0. text keeps its value between rounds, and
    // starting one row below the active one lets the same text find the next match.
    while (seek(text) == 0)
        m.BukkenListRowSelect(NameMatch::Contains, text, m.list().activeRow() + 1);
}

bool dataInfoLock(Manager& m)
{
    app::AppState& s = m.state();
    const QString name = m.txtName.trimmed();
    if (name.isEmpty())
        return false;
    // The lock outlives this call and is released by dataInfoClose, whether or not dataInfoStore
    // wrote anything.
    if (mdlChgSQL::HaitaLock(s, app::LockKind::DataJoho, databaseOf(m.txtName)) == app::LockResult::Busy) {
        busyBox(s);
        return false;
    }
    return true;
}

bool dataInfoStore(app::AppState& s, const QString& name, const QString& dateText, const QString& number)
{
    const QString t = dateText.trimmed();
    QDate d;
    // The forms are tried in turn until one gives a valid date; text that fits none, such as a
    // month 13, leaves d invalid and is refused before the question.
    for (const char* f : {"yyyy/M/d", "yyyy-M-d", "yyyy/MM/dd"})
        if (!d.isValid())
            d = QDate::fromString(t, QString::fromLatin1(f));
    if (!d.isValid()) {
        platform::msgBox(QStringLiteral("日付を正確に入力して下さい。"), mb::Exclamation);
        return false;
    }
    if (platform::msgBox(name + QStringLiteral("のデータ情報を更新します。よろしいですか？"), mb::YesNo | mb::Information) !=
        mb::Yes)
        return false;
    app::DataTblFields f;
    f.kanriNo = number;
    app::Upd_DataTbl(s, app::DataTblUpdate, name, d, {}, f);
    return true;
}

void dataInfoClose(app::AppState& s, const QString& name, ListRefresh* refresh)
{
    // The unlock comes before the refresh, so the list is not reread while this lock still stands.
    mdlChgSQL::HaitaUnlock(s, app::LockKind::DataJoho, databaseOf(name));
    mdlChgSQL::HaitaUseDelAll(s);
    projects::BukkenList_Refresh(refresh);
}

QString drawingRoot(DrawingFolder kind) { return kind == DrawingFolder::Drawings ? kDrawingFolder : kShotFolder; }

bool drawingDelete(app::AppState& s, DrawingFolder kind, const QString& folder)
{
    // The shot drawings belong to the project commands; the drawings to every login.
    if (kind == DrawingFolder::Shots && !app::rights::check(s, app::rights::Need::Project))
        return false;
    const QString what = kind == DrawingFolder::Drawings ? QStringLiteral("図面ﾃﾞｰﾀ") : QStringLiteral("ｼｮｯﾄ図面ﾃﾞｰﾀ");
    // A folder name from the picker, never a path that leaves the drawing folder.
    if (folder.isEmpty() || folder.contains(QLatin1Char('/')) || folder.contains(QLatin1Char('\\')) || folder == "." ||
        folder == "..")
        return false;
    // The second button is the default, so pressing Enter does not delete.
    if (platform::msgBox(what + QStringLiteral(" 「 ") + folder + QStringLiteral(" 」 を削除してもよろしいですか"),
                         mb::Question | mb::YesNo | mb::DefaultButton2) != mb::Yes)
        return false;
    const QString root = localPath(s, drawingRoot(kind));
    if (root.isEmpty())
        return false;
    const QString dir = root + QLatin1Char('/') + folder;
    QDir d(dir);
    // Subfolders are not listed here, and rmdir removes only an empty directory: a remaining file
    // or subfolder ends in the failure message, with the files removed so far gone.
    for (const QString& f : d.entryList(QDir::Files | QDir::Hidden))
        d.remove(f); // errors passed over
    if (!QDir().rmdir(dir)) {
        platform::msgBox(what + QStringLiteral("の削除に失敗しました"), mb::Critical);
        return false;
    }
    return true;
}

void masterLockClear(app::AppState& s)
{
    if (!app::rights::check(s, app::rights::Need::Master))
        return;
    QString name;
    // Looked up in a try block of its own, so a failure ends here before the question is asked.
    try {
        // The name master the basic information names, whatever project was opened last.
        name = app::GetBukkenMstName(mdlChgSQL::ConnSettings(s, mdlChgSQL::kKihonJohoDB), 11);
    } catch (const platform::Error& e) {
        platform::msgBox(e.description());
        return;
    }
    name = name.trimmed();
    if (platform::msgBox(name + QStringLiteral("の排他情報を初期化しますか？"),
                         mb::Information | mb::OKCancel | mb::DefaultButton2, kConfirmTitle) != mb::OK)
        return;
    try {
        auto c = s.openDatabase(name);
        // No WHERE clause: the login marks of every row are cleared, whoever set them.
        c->execute(QStringLiteral("UPDATE %1 SET LOGIN材料 = '', LOGIN規格 = ''")
                       .arg(meisho::tableName(meisho::NameTable::Kamoku)));
        c->close();
        platform::msgBox(name + QStringLiteral("の排他情報を初期化しました。"), mb::Information, kConfirmTitle);
    } catch (const platform::Error& e) {
        platform::msgBox(e.description());
    }
}

// Gives an empty string for a missing connection, a failed query and a blank field alike, so the
// caller cannot tell them apart.
QString ReadKihonPath(app::AppState& s)
{
    try {
        if (s.cnSystem)
            return s.cnSystem->scalar(QStringLiteral("SELECT 基本情報 FROM 基本情報")).toDisplayText().trimmed();
    } catch (const std::exception&) {
    }
    return {};
}

void StoreKihonPath(app::AppState& s, const QString& path)
{
    if (!s.cnSystem)
        throw platform::Error(platform::err::CannotOpen, QStringLiteral("基本情報に接続できません"));
    // Checked before the update, so a path that is too long leaves the stored one unchanged; one
    // of exactly kKihonPathChars passes.
    if (path.size() > kKihonPathChars)
        throw platform::Error(platform::err::DataOverflow, QStringLiteral("ﾌｧｲﾙのﾊﾟｽは%1文字以下にして下さい。").arg(kKihonPathChars));
    // Bound as a parameter, so quotes in the path need no escaping.
    s.cnSystem->execute(QStringLiteral("UPDATE 基本情報 SET 基本情報 = ?"), {platform::Value(path)});
}

} // namespace projects
