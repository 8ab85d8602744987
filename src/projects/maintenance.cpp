/*
 * Each command here takes its target from the Manager (the selected node, txtName or the whole
 * tree), asks and reports through message boxes, and after a change has the tree or the list read
 * again so that the screen follows the disk. Folder paths arrive as register text with backslashes
 * and go through localPath before the file system is touched; an empty result stops that step.
 * Register changes go through app::Upd_DataTbl, and DataTblRepairAll switches s.bukkenFolder
 * around those calls and puts it back at the end. FolderDelete relies on FolderInUseChk before its
 * first question. InitBukken and ProjectRepair take the SinkiShufuku lock before they ask and hold
 * it until the work is over.
 */
#include "projects/maintenance.h"

#include "app/locks.h"
#include "app/name_kinds.h"
#include "app/register.h"
#include "app/rights.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "projects/commands.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <optional>

using platform::Value;
namespace mb = platform::mb;

namespace projects {

namespace {

// Matches the prefix exactly and the extension in any letter case. The 8 characters taken off are
// 4 of prefix and 4 of extension: Q80_ABC.mdf has 11 characters, so mid(4, 3) gives ABC. `name`
// may be null and is not written when the test fails.
bool isProjectFile(const QString& fileName, QString* name)
{
    if (!fileName.startsWith(QStringLiteral("Q80_")) || !fileName.endsWith(QStringLiteral(".MDF"), Qt::CaseInsensitive))
        return false;
    if (name)
        *name = fileName.mid(4, fileName.size() - 8);
    return true;
}

void errorBox(const std::exception& e)
{
    platform::msgBox(platform::describe(e), mb::Critical, kErrorTitle);
}

} // namespace

// Rights, place and consent are settled before the disk is touched, so each refusal leaves
// everything as it was. `created` is written only after a folder was really made.
bool FolderAdd(Manager& m, int* created)
{
    app::AppState& s = m.state();
    if (!app::rights::check(s, app::rights::Need::Folder))
        return false;
    const int node = m.selectedNode();
    const QString path = m.TreeViewGetPath(TreePath::WithSeparator, node);
    // The data folder itself passes this test, unlike isSystemFolder, so that first-level folders
    // can be made directly in it.
    if (isAboveData(path)) {
        platform::msgBox(QStringLiteral("'Data' フォルダより下層にフォルダを作成して下さい"), mb::Exclamation, kConfirmTitle);
        return false;
    }
    if (platform::msgBox(QStringLiteral("フォルダを作成します。よろしいですか？"), mb::Question | mb::OKCancel) != mb::OK)
        return false;
    const QString base = localPath(s, path);
    if (base.isEmpty())
        return false;
    const QString first = QStringLiteral("新しいフォルダ");
    QString name;
    // Tries the plain name, then (1) to (50), 51 candidates in all. With the plain name and (1)
    // already there, n = 2 yields 新しいフォルダ(2) and ends the loop. A name still empty afterwards
    // means that all of them are taken.
    for (int n = 0; n <= 50 && name.isEmpty(); ++n) {
        const QString candidate = n == 0 ? first : first + QStringLiteral("(%1)").arg(n);
        if (!QFileInfo::exists(base + QLatin1Char('/') + candidate))
            name = candidate;
    }
    if (name.isEmpty()) {
        platform::msgBox(QStringLiteral("フォルダ作成に失敗しました．'新しいフォルダ' の名前を変更して下さい"), mb::Exclamation,
                         kConfirmTitle);
        return false;
    }
    if (!QDir(base).mkdir(name)) {
        platform::msgBox(QStringLiteral("フォルダを作成できません: ") + name, mb::Critical, kErrorTitle);
        return false;
    }
    // Nodes are numbered parent before child, so the new folder gets a higher index than `node`,
    // and the same index selects the same folder in the rebuilt tree.
    m.TreeViewRead(node);
    m.BukkenListRead();
    if (created) {
        *created = 0;
        // The parent is compared as well as the text, because the same folder name can occur below
        // other parents. 0 stays when nothing matches; index 0 is no folder.
        for (int i = 1; i < int(m.nodes().size()); ++i)
            if (m.nodes()[i].parent == node && m.nodes()[i].text == name)
                *created = i;
    }
    return true;
}

// A failed query answers true like a lock that was found, so FolderDelete stops when the state of
// the folder can't be read.
bool FolderInUseChk(Manager& m)
{
    app::AppState& s = m.state();
    try {
        // A lock names a project by its database name, or (older rows) by
        // the project name itself; both count.
        QSet<QString> names;
        auto reg = s.cnSystem->query(QStringLiteral("SELECT 物件名 FROM DATATBL WHERE 物件フォルダ = ?"),
                                     {Value(m.currentFolder())});
        for (; !reg->eof(); reg->moveNext())
            names.insert(textOf(reg->value(0)).trimmed());
        reg.reset();
        auto rs = s.cnSystem->query(QStringLiteral("SELECT 工事名称, ユーザー名 FROM 排他制御 ORDER BY 登録順"));
        for (; !rs->eof(); rs->moveNext()) {
            const QString db = textOf(rs->value(0)).trimmed();
            const QString user = textOf(rs->value(1));
            // With ABC in the register, a lock row Q80_ABC matches through mid(4), which skips the
            // prefix, and a row that holds just ABC matches directly. A matching row whose user
            // name is blank doesn't count as in use.
            const bool mine = names.contains(db) || (db.startsWith(QStringLiteral("Q80_")) && names.contains(db.mid(4)));
            if (mine && !user.trimmed().isEmpty()) {
                platform::msgBox(QStringLiteral("フォルダ内の物件「") + db + QStringLiteral("」は、ユーザー「") + user +
                                     QStringLiteral("」が使用中です"),
                                 mb::Exclamation, kConfirmTitle);
                return true;
            }
        }
        return false;
    } catch (const std::exception& e) {
        errorBox(e);
        return true;
    }
}

// Projects are finished one after the other: detach, move or remove the files, drop the register
// row. A stop halfway therefore leaves the earlier projects fully handled and the later ones
// untouched, and the folder stays. The tree and the list are read again at the end, when the
// folder itself is gone.
bool FolderDelete(Manager& m)
{
    app::AppState& s = m.state();
    if (!app::rights::check(s, app::rights::Need::Folder))
        return false;
    const int node = m.selectedNode();
    const QString path = m.TreeViewGetPath(TreePath::WithSeparator, node);
    if (isSystemFolder(path)) {
        platform::msgBox(QStringLiteral("システムフォルダは削除できません"), mb::Exclamation, kConfirmTitle);
        return false;
    }
    const QString local = localPath(s, path);
    if (local.isEmpty())
        return false;
    QDir dir(local);
    // The folder has already disappeared from the share, so the tree is read again with its parent
    // selected and no box is shown.
    if (!dir.exists()) {
        m.TreeViewRead(m.parentOf(node));
        m.BukkenListRead();
        return false;
    }
    // Hidden subfolders count too: the loop below handles just the files of this one folder, and
    // rmdir would refuse a folder that still has something in it.
    if (!dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty()) {
        platform::msgBox(QStringLiteral("サブフォルダが存在するため削除できません"), mb::Exclamation, kConfirmTitle);
        return false;
    }
    if (FolderInUseChk(m))
        return false;
    if (platform::msgBox(QStringLiteral("フォルダを削除します。よろしいですか？"), mb::Question | mb::OKCancel | mb::DefaultButton2) !=
        mb::OK)
        return false;
    try {
        // Listed once, before files start to disappear. Log files are in the list as well, but
        // isProjectFile turns them down and each goes together with its .MDF.
        const QStringList files = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
        if (!files.isEmpty()) {
            const int a = platform::msgBox(QStringLiteral("フォルダ内の物件を退避しますか"), mb::Question | mb::YesNoCancel,
                                           kConfirmTitle);
            if (a == mb::Cancel)
                return false;
            const bool toTrash = a == mb::Yes;
            if (!toTrash &&
                platform::msgBox(QStringLiteral("フォルダ内の物件を全て削除してもよろしいですか\r\n（削除した物件は復元できなくなります）"),
                                 mb::Exclamation | mb::OKCancel | mb::DefaultButton2, kConfirmTitle) != mb::OK)
                return false;
            const QString trash = localPath(s, kTrashFolder);
            if (toTrash && trash.isEmpty())
                throw platform::Error(75, QStringLiteral("退避フォルダが見つかりません"));
            for (const QString& f : files) {
                QString name;
                if (!isProjectFile(f, &name))
                    continue;
                FileLayer* ops = m.fileLayer();
                // The server keeps the files of an attached database open, so the detach has to
                // come before the copy and the removal. A Manager without a file layer is treated
                // like a failed detach.
                if (!ops || !ops->detach(s, databaseOf(name), QStringLiteral("0"))) {
                    platform::msgBox(QStringLiteral("ﾌｫﾙﾀﾞの削除に失敗しました。ｼｽﾃﾑ再起動後に再度実行してください"),
                                     mb::Exclamation, kErrorTitle);
                    return false;
                }
                // The log file follows the case of the extension: Q80_A.MDF is paired with
                // Q80_A.LDF, any other spelling with .ldf. A log file that isn't there is passed
                // over in the loop.
                const QString ldf = f.left(f.size() - 4) + (f.endsWith(QLatin1String(".MDF")) ? ".LDF" : ".ldf");
                for (const QString& part : {f, ldf}) {
                    const QString from = local + QLatin1Char('/') + part;
                    if (!QFileInfo::exists(from))
                        continue;
                    if (toTrash) {
                        QDir().mkpath(trash);
                        // QFile::copy doesn't overwrite, so a file of the same name from an
                        // earlier deletion has to leave the trash first. The original is removed
                        // after the copy has succeeded; a failed copy throws before that.
                        QFile::remove(trash + QLatin1Char('/') + part);
                        if (!QFile::copy(from, trash + QLatin1Char('/') + part))
                            throw platform::Error(75, QStringLiteral("ファイルを退避できません: ") + part);
                    }
                    QFile::remove(from);
                }
                app::Upd_DataTbl(s, app::DataTblDelete, name);
            }
        }
        // rmdir takes away an empty folder only. A file that belongs to no project was skipped by
        // the loop, and so it keeps the folder in place and leads to the error box.
        if (!QDir().rmdir(local))
            throw platform::Error(75, QStringLiteral("フォルダを削除できません: ") + path);
    } catch (const std::exception& e) {
        errorBox(e);
        return false;
    }
    m.TreeViewRead(m.parentOf(node));
    m.BukkenListRead();
    return true;
}

// Works in two stages: a snapshot of the files in each folder, then one round per folder that adds
// missing rows and compares the whole register, not just that folder's rows, with the snapshot.
// The register is read anew in each round, so later rounds see the repairs of earlier ones.
// `count` goes up by one for a round that changed something, however many projects it touched.
int DataTblRepairAll(Manager& m)
{
    app::AppState& s = m.state();
    const QString saved = s.bukkenFolder;
    struct Folder {
        QString rel;
        QString local;
        QSet<QString> files; // upper case
    };
    std::vector<Folder> folders;
    for (int i = 1; i < int(m.nodes().size()); ++i) {
        const QString rel = m.TreeViewGetPath(TreePath::WithSeparator, i);
        if (!rel.contains(kDataFolder))
            continue;
        Folder f{rel, localPath(s, rel), {}};
        if (f.local.isEmpty())
            continue;
        // Upper case here and in `file` below makes the look-up independent of how the share
        // spells the names.
        for (const QString& n : QDir(f.local).entryList(QDir::Files | QDir::Hidden))
            f.files.insert(n.toUpper());
        folders.push_back(std::move(f));
    }
    int count = 0;
    // What was found, by project name in the order met.
    QStringList added, moved, gone, doubled;
    const auto note = [](QStringList& list, const QString& name) {
        if (!list.contains(name))
            list << name;
    };
    try {
        for (const Folder& folder : folders) {
            // The register calls get their folder through s.bukkenFolder, which is why it is
            // switched before an insert or a folder update and set back at the end of the round.
            s.bukkenFolder = folder.rel;
            bool changed = false;
            // Database files without a register row.
            for (const QString& n : QDir(folder.local).entryList(QDir::Files | QDir::Hidden)) {
                if (!n.endsWith(QStringLiteral(".MDF"), Qt::CaseInsensitive))
                    continue;
                // The name starts after the first underscore, so later ones belong to it:
                // Q80_A_B.MDF gives us = 3 and mid(4, 3) = A_B. Without an underscore us is -1 and
                // the whole stem is the name.
                const int us = n.indexOf(QLatin1Char('_'));
                const QString name = n.mid(us + 1, n.size() - 4 - (us + 1));
                if (name.isEmpty())
                    continue;
                // Counts over all folders on purpose: a project whose row names another folder is
                // not inserted a second time but corrected by the comparison below.
                const Value any = s.cnSystem->scalar(QStringLiteral("SELECT COUNT(*) FROM DATATBL WHERE 物件名 = ?"), {Value(name)});
                if (any.toInt() == 0) {
                    app::Upd_DataTbl(s, app::DataTblInsert, name, QDate::currentDate());
                    note(added, name);
                    changed = true;
                }
            }
            // Register rows whose files lie elsewhere or nowhere, and second rows of a name.
            struct Row {
                QString name, date, folder, number, remarks;
                Value colour;
            };
            std::vector<Row> rows;
            // The grouping below needs the rows of one name side by side, and the second sort key
            // decides which of them comes first and is kept.
            auto rs = s.cnSystem->query(QStringLiteral(
                "SELECT 物件名, 更新日付, 物件フォルダ, 物件管理番号, 備考, 背景色 FROM DATATBL ORDER BY 物件名, 更新日付"));
            for (; !rs->eof(); rs->moveNext())
                rows.push_back({textOf(rs->value(0)).trimmed(), textOf(rs->value(1)), textOf(rs->value(2)), textOf(rs->value(3)),
                                textOf(rs->value(4)), rs->value(5)});
            rs.reset();
            // Rows i to j - 1 share one name. For A, A, B the first pass has i = 0 and j = 2, so A
            // is handled once as doubled, and the next pass starts at B.
            for (size_t i = 0; i < rows.size();) {
                size_t j = i + 1;
                while (j < rows.size() && rows[j].name == rows[i].name)
                    ++j;
                const Row& first = rows[i];
                const QString file = (databaseOf(first.name) + QStringLiteral(".MDF")).toUpper();
                const Folder* found = nullptr;
                for (const Folder& f : folders)
                    if (f.files.contains(file)) {
                        found = &f;
                        break;
                    }
                if (!found) {
                    app::Upd_DataTbl(s, app::DataTblDelete, first.name);
                    note(gone, first.name);
                    changed = true;
                } else {
                    if (j - i > 1) {
                        note(doubled, first.name);
                        // The first row stays: the name's rows are replaced by it.
                        s.bukkenFolder = first.folder;
                        app::Upd_DataTbl(s, app::DataTblDelete, first.name);
                        // listDate brings the stored text into the one form parsed here and drops
                        // a time part. Text that is no date goes into the new row as no date.
                        QDate d = QDate::fromString(listDate(first.date), QStringLiteral("yyyy/MM/dd"));
                        app::Upd_DataTbl(s, app::DataTblInsert, first.name,
                                           d.isValid() ? std::optional<QDate>(d) : std::nullopt);
                        // The delete took the name's rows away, so number, remarks and colour are
                        // carried over from the row kept in memory.
                        app::DataTblFields f;
                        f.kanriNo = first.number;
                        f.biko = first.remarks;
                        if (!first.colour.isNull() && !first.colour.isEmpty())
                            f.color = int(first.colour.toInt());
                        app::Upd_DataTbl(s, app::DataTblUpdate, first.name, std::nullopt, {}, f);
                        changed = true;
                    }
                    if (found->rel != first.folder) {
                        s.bukkenFolder = found->rel;
                        QString real;
                        // `file` is in upper case, so the spelling on disk is looked up again
                        // before the modification date is read.
                        for (const QString& n : QDir(found->local).entryList(QDir::Files | QDir::Hidden))
                            if (n.toUpper() == file)
                                real = n;
                        const QDate mtime = QFileInfo(found->local + QLatin1Char('/') + real).lastModified().date();
                        app::Upd_DataTbl(s, app::DataTblUpdate, first.name, mtime);
                        note(moved, first.name);
                        changed = true;
                    }
                }
                i = j;
            }
            s.bukkenFolder = folder.rel;
            if (changed)
                ++count;
        }
    } catch (const std::exception& e) {
        errorBox(e);
        s.bukkenFolder = saved;
        m.refreshList();
        return count;
    }
    // What was found is told, and so is finding nothing.
    if (count > 0) {
        QStringList lines{QStringLiteral("ﾃﾞｰﾀﾘｽﾄ不整合を修復しました."), QString()};
        const std::pair<const QStringList*, const char16_t*> found[] = {
            {&added, u"ﾃﾞｰﾀﾘｽﾄに追加した物件: "}, {&moved, u"ﾌｫﾙﾀﾞを直した物件: "},
            {&gone, u"ﾌｧｲﾙがないため削除した物件: "}, {&doubled, u"重複を削除した物件: "}};
        for (const auto& [names, caption] : found)
            if (!names->isEmpty())
                lines << QString::fromUtf16(caption) + names->join(QStringLiteral(", "));
        platform::msgBox(lines.join(u'\n'), mb::Information);
    } else {
        platform::msgBox(QStringLiteral("ﾃﾞｰﾀﾘｽﾄ不整合はありませんでした."), mb::Information);
    }
    s.bukkenFolder = saved;
    m.refreshList();
    return count;
}

void InitBukken(Manager& m)
{
    app::AppState& s = m.state();
    if (!app::rights::check(s, app::rights::Need::Project))
        return;
    const QString name = m.txtName.trimmed();
    if (name.isEmpty())
        return;
    const QString db = databaseOf(name);
    try {
        if (mdlChgSQL::HaitaLock(s, app::LockKind::SinkiShufuku, db) == app::LockResult::Busy) {
            platform::msgBox(name + QStringLiteral("は使用中のため排他初期化できません。"), mb::Critical, kConfirmTitle);
            return;
        }
        if (platform::msgBox(name + QStringLiteral("の物件排他情報を初期化しますか？"),
                             mb::Information | mb::OKCancel | mb::DefaultButton2, kConfirmTitle) != mb::OK) {
            mdlChgSQL::HaitaUnlock(s, app::LockKind::SinkiShufuku, db);
            return;
        }
        try {
            auto c = s.openDatabase(db);
            // These tables share the columns LOGIN and 排他区分. The ones added below spell their lock
            // columns differently, partly in full-width letters, and need statements of their own.
            static const char* const kTables[] = {"O_共通概要A11", "O_共通概要A12", "O_建物ﾀｲﾌﾟA4", "O_建物科目A2",
                                                  "O_建物部分別A3", "O_仕上拾Ｄ１",  "O_木材拾E1",  "O_建具拾１",
                                                  "O_仕上拾D1TYPE", "O_建具拾1TYPE"};
            QStringList statements;
            for (const char* t : kTables)
                statements << QStringLiteral("UPDATE ") + QString::fromUtf8(t) + QStringLiteral(" SET LOGIN = '', 排他区分 = NULL");
            statements << QStringLiteral("UPDATE %1 SET LOGIN材料 = '', LOGIN規格 = ''")
                              .arg(meisho::tableName(meisho::NameTable::Kamoku))
                       << QStringLiteral("UPDATE 科目鑑 SET ＬＯＧＩＮ = ''")
                       << QStringLiteral("UPDATE 科目階鑑 SET ＬＯＧＩＮ = ''");
            // One try per statement lets the tables after a failing one still be cleared.
            for (const QString& sql : statements) {
                try {
                    c->execute(sql);
                } catch (...) {
                    // a table an older project lacks is skipped
                }
            }
            c->close();
        } catch (...) {
        }
        mdlChgSQL::HaitaUnlock(s, app::LockKind::SinkiShufuku, db);
        platform::msgBox(name + QStringLiteral("の物件排他情報を初期化しました。"), mb::Information, kConfirmTitle);
        m.refreshList();
    } catch (...) {
    }
}

void ProjectRepair(Manager& m)
{
    app::AppState& s = m.state();
    if (!app::rights::check(s, app::rights::Need::Project))
        return;
    FileLayer* ops = m.fileLayer();
    const QString name = m.txtName.trimmed();
    if (name.isEmpty() || !ops)
        return;
    const QString db = databaseOf(name);
    if (mdlChgSQL::HaitaLock(s, app::LockKind::SinkiShufuku, db) == app::LockResult::Busy) {
        busyBox(s);
        return;
    }
    if (platform::msgBox(name + QStringLiteral("を修復しますか?"), mb::Information | mb::YesNo | mb::DefaultButton2,
                         kConfirmTitle) != mb::Yes) {
        mdlChgSQL::HaitaUnlock(s, app::LockKind::SinkiShufuku, db);
        return;
    }
    bool ok = false;
    try {
        // Idle connections to the database are ended before it is attached again. After an
        // exception `ok` stays false, so the user sees the cause first and then the general
        // message; the lock is released either way.
        ops->killSleeping(s, db);
        ok = ops->attach(s, db, QStringLiteral("0"));
    } catch (const std::exception& e) {
        errorBox(e);
    }
    mdlChgSQL::HaitaUnlock(s, app::LockKind::SinkiShufuku, db);
    if (ok)
        platform::msgBox(name + QStringLiteral("を修復しました。"), mb::Information, kConfirmTitle);
    else
        platform::msgBox(QStringLiteral("データベースが不正です。修復して下さい。"), mb::Exclamation, kConfirmTitle);
}

} // namespace projects
