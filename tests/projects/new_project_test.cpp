// A new project over a whole installation (the basic information, the
// fittings master, the cost-item settings and a name master built from the
// schema): made, attached, registered and filled from the defaults, held
// open by its creator, and then carried through the commands a user gives
// it: copy, rename, move, trash and restore, each leaving a project that
// opens as before.
#include "new_project_fixture.h"

#include "app/locks.h"
#include "app/name_master_tables.h"
#include "app/project_masters.h"
#include "app/schema/databases.h"
#include "app/shared_connections.h"
#include "app/upgrade_project.h"
#include "projects/copy_rename.h"
#include "projects/move_project.h"
#include "projects/new_project.h"
#include "projects/trash.h"
#include "projects/ui/file_dialogs.h"
#include "../platform/test_data_root.h"

#include <QCoreApplication>
#include <QDate>
#include <QFileInfo>

namespace new_project_test {

using namespace filestest;
using namespace projects;
namespace mb = platform::mb;

namespace {

// The whole text of the box a second login gets while the first one holds the project. It is
// compared for equality, so the blanks inside the brackets count.
const QString kHolder = QStringLiteral("「 田中 」 が編集中です。");

// The checks go outwards from the creation: the result and the files in the data folder, then the
// tables inside the new database, then its register row and lock rows, and last what another login
// meets. The creator keeps the project open throughout, and the refusals at the end depend on
// that.
TEST_P(NewProject, IsMadeFromTheTemplateAndTheDefaultsAndHeldOpenByItsCreator)
{
    const NewProjectResult r = CreateProject(s_, QStringLiteral("新築"), QStringLiteral("K-01"));
    ASSERT_EQ(r.outcome, NewProjectOutcome::Created) << boxes().toStdString();
    EXPECT_TRUE(r.outlineLocked);
    EXPECT_EQ(boxes(), QString());
    EXPECT_TRUE(modDBCommon::StateConnections(s_).databaseOf(s_, modDBCommon::Shared::Bukken).isEmpty())
        << "the creation names its project itself, not through the state";
    EXPECT_TRUE(attached(QStringLiteral("新築")));
    // Hidden files are listed too, so a work file under a hidden name would also fail the .tmp
    // check below.
    const QStringList files = QDir(dataFolder()).entryList(QDir::Files | QDir::Hidden);
    EXPECT_TRUE(files.contains(QStringLiteral("Q80_新築.MDF")));
    EXPECT_TRUE(files.filter(QStringLiteral(".tmp")).isEmpty()) << "no work file left behind";

    auto c = s_.openDatabase(QStringLiteral("Q80_新築"));
    auto at = [&](const char* sql) { return c->scalar(QString::fromUtf8(sql)); };
    // Job data, version row and code classes.
    EXPECT_EQ(at("SELECT 工事名称 FROM O_共通概要A11").toText(), QStringLiteral("新築"));
    EXPECT_EQ(at("SELECT タイトル１ FROM O_共通概要A11").toText(), QStringLiteral("施工面積"));
    EXPECT_EQ(at("SELECT COUNT(*) FROM O_共通概要A12").toInt(), 1);
    EXPECT_EQ(at("SELECT COUNT(*) FROM バージョン").toInt(), 1);
    EXPECT_EQ(at("SELECT チェック計算フラグ FROM バージョン WHERE キー = 1").toInt(), 0);
    EXPECT_EQ(at("SELECT PS FROM バージョン").toText(), QStringLiteral("Defalut"));
    EXPECT_GT(at("SELECT COUNT(*) FROM ｺｰﾄﾞ分類ﾃｰﾌﾞﾙ").toInt(), 0);
    // Options, cost-item settings, fittings relations and name tables from the installation.
    EXPECT_EQ(at("SELECT V4_Opt_階別指示 FROM オプションＶ４").toText(), QStringLiteral("2"));
    EXPECT_EQ(at("SELECT 附属計算式 FROM 建具関連ﾏｽﾀｰ").toText(), QStringLiteral("W*H"));
    EXPECT_EQ(at("SELECT 建具本体 FROM 科目設定").toText(), QStringLiteral("077"));
    EXPECT_EQ(at("SELECT 分類名称 FROM 種目名称").toText(), QStringLiteral("試験種目"));
    // The creation-time upgrade found the project and left its shape current
    // (it would have shown the opener's box otherwise).
    EXPECT_EQ(at("SELECT COUNT(仕上リスト内連番) FROM 部位別集計横軸").toInt(), 0);
    // Both settings are kept in the SQLite file itself, so a new connection reads them back.
    // SQLite can't change the page size of a database that is already in WAL mode, so the size has
    // to be in place before the log is switched on.
    if (c->backend() == platform::db::Backend::Sqlite) { // a file of the project's pages, in its log
        // Both pairs must deduce to the same type, const char* with QString, or the braced list
        // could not be iterated; hence the page size is turned into text.
        for (const auto& [pragma, expected] : {std::pair{"PRAGMA page_size", QString::number(schema::kProjectPageBytes)},
                                               std::pair{"PRAGMA journal_mode", QStringLiteral("wal")}}) {
            auto st = c->driver().prepare(QString::fromLatin1(pragma));
            st->execute();
            ASSERT_TRUE(st->next());
            EXPECT_EQ(st->value(0).toDisplayText().toLower(), expected) << pragma;
        }
    }
    // Closed before the register and the locks are looked at, so that what follows rests on what
    // the creation left open and not on this connection.
    c.reset();

    // Register row.
    auto rs = sys_->query(QStringLiteral("SELECT 物件管理番号, 更新日付, 物件フォルダ FROM DATATBL WHERE 物件名 = ?"),
                          {QStringLiteral("新築")});
    ASSERT_FALSE(rs->eof());
    EXPECT_EQ(rs->value(0).toText(), QStringLiteral("K-01"));
    EXPECT_EQ(rs->value(1).toText(), QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd")));
    EXPECT_EQ(rs->value(2).toText(), s_.bukkenFolder);
    rs->moveNext();
    EXPECT_TRUE(rs->eof());
    rs.reset();

    // Only the open locks and the outline lock stay; the creation's own are gone.
    const QStringList locks = lockRows();
    EXPECT_TRUE(locks.contains(QStringLiteral("田中 Q80_新築 99")));
    EXPECT_TRUE(locks.contains(QStringLiteral("田中 Q80_新築 23")));
    // A lock row reads login, database and kind with blanks between, as in "login Q80_新築 99". The
    // blank in " 53" makes the last field match as a whole, and a row naming the system file fails
    // whatever its kind.
    for (const QString& l : locks)
        EXPECT_FALSE(l.endsWith(QStringLiteral(" 53")) || l.contains(mdlChgSQL::kSysFile)) << l.toStdString();

    // A second login can neither make the same project nor work on it.
    app::AppState other = s_;
    // The copied state differs from the creator's in the login alone, so the refusals below come
    // from who is asking and not from another folder or server.
    other.loginName = QStringLiteral("鈴木");
    messages_->clear();
    EXPECT_EQ(CreateProject(other, QStringLiteral("新築"), QString()).outcome, NewProjectOutcome::Stopped);
    EXPECT_EQ(boxes(), kHolder);
    // Asking for the deletion lock directly shows that the open project blocks more than a second
    // creation. The refusal also leaves the holder's login in haitaUser of the state that asked.
    EXPECT_EQ(mdlChgSQL::HaitaLock(other, app::LockKind::Sakujo, QStringLiteral("Q80_新築")), app::LockResult::Busy);
    EXPECT_EQ(other.haitaUser.trimmed(), QStringLiteral("田中"));
    // The list was read before the second login tried anything, so equality means neither refused
    // attempt left a row behind or took one of the creator's away.
    EXPECT_EQ(lockRows(), locks);
    EXPECT_TRUE(attached(QStringLiteral("新築")));
}

// Six attempts are refused one after the other, five by name and one by the missing share root.
// The counts at the end cover them all together: no file, no register row, no lock and no attached
// database.
TEST_P(NewProject, RefusedNamesTouchNothing)
{
    QDir().mkpath(dataFolder(QStringLiteral("sub")));
    makeProjectFile(QStringLiteral("ABC"), false, dataFolder(QStringLiteral("sub")));
    // Two blanks count as no name at all, not as a name with a space, while a full-width space
    // inside a name is refused like a half-width one. "abc" meets the file made as "ABC" in a sub
    // folder, so the search ignores case and goes below the current folder. That box goes on to
    // name the folder, so just its start is compared.
    const struct {
        const char* name;
        const char* box;
    } cases[] = {
        {"  ", "物件名称を入力してください。"},
        {"新\u3000築", "ﾌｧｲﾙ名にｽﾍﾟｰｽが含まれています。"},
        {"../../x", "名前に次の文字は使用できません."},
        {"a];DROP", "名前に次の文字は使用できません."},
        {"abc", "『abc』は既に下記フォルダに存在します。"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        messages_->clear();
        EXPECT_EQ(CreateProject(s_, QString::fromUtf8(k.name), QString()).outcome, NewProjectOutcome::Stopped);
        EXPECT_TRUE(boxes().startsWith(QString::fromUtf8(k.box))) << boxes().toStdString();
    }
    // A server whose share root is not set reaches no folder of the tree: the
    // box says where to set it (the dialog stays open, never silent).
    const QString root = s_.shareRoot;
    s_.shareRoot.clear();
    messages_->clear();
    // This name passes every check the cases above ran into, so the stop here comes from the empty
    // share root.
    EXPECT_EQ(CreateProject(s_, QStringLiteral("WALK97"), QStringLiteral("97")).outcome, NewProjectOutcome::Stopped);
    EXPECT_EQ(boxes(), app::ShareMissing(s_.serverName, QStringLiteral("TEV8SVQZ")));
    EXPECT_TRUE(boxes().contains(QStringLiteral("ShareRoot"))) << boxes().toStdString();
    s_.shareRoot = root;
    // entryList does not descend, so the ABC file placed in the sub folder is not counted and the
    // list must be empty.
    EXPECT_EQ(QDir(dataFolder()).entryList(QDir::Files | QDir::Hidden), QStringList());
    EXPECT_EQ(sys_->scalar(QStringLiteral("SELECT COUNT(*) FROM DATATBL")).toInt(), 0);
    EXPECT_EQ(lockRows(), QStringList()) << "every lock taken on the way is released";
    EXPECT_EQ(sys_->scalar(QStringLiteral("SELECT COUNT(*) FROM ｱﾀｯﾁDB")).toInt(), 0);
}

// Each step works on the name the one before it left: 本社 is copied to 支社, which is renamed to 支店,
// moved, trashed and restored. The steps are asserted because a failed one leaves nothing for the
// next. openAndClose gives the job name stored inside, which stays 本社 under every later name since
// copying and renaming leave the job data alone.
TEST_P(NewProject, CreateCopyRenameMoveTrashAndRestoreEachOpenAfterwards)
{
    ASSERT_EQ(CreateProject(s_, QStringLiteral("本社"), QStringLiteral("001")).outcome, NewProjectOutcome::Created)
        << boxes().toStdString();
    // The creation leaves the project open and locked for its creator, so it is closed before the
    // other commands work on it.
    closeProject();
    EXPECT_EQ(openAndClose(QStringLiteral("本社")), QStringLiteral("本社"));

    ASSERT_EQ(CopyProject(s_, QStringLiteral("本社"), QStringLiteral("支社"), CopyMode::Copy), CopyOutcome::Done)
        << boxes().toStdString();
    EXPECT_EQ(openAndClose(QStringLiteral("支社")), QStringLiteral("本社"));
    EXPECT_EQ(openAndClose(QStringLiteral("本社")), QStringLiteral("本社"));

    ASSERT_EQ(CopyProject(s_, QStringLiteral("支社"), QStringLiteral("支店"), CopyMode::Rename), CopyOutcome::Done)
        << boxes().toStdString();
    EXPECT_FALSE(attached(QStringLiteral("支社")));
    EXPECT_EQ(openAndClose(QStringLiteral("支店")), QStringLiteral("本社"));

    // The register's form of the folder: server first, backslashes between and one at the end. The
    // directory made on disk just below is the same folder.
    const QString sub = QStringLiteral("TEV8SVQZ\\QZ\\DATA\\営業\\");
    QDir().mkpath(dataFolder(QStringLiteral("営業")));
    ASSERT_EQ(MoveProject(s_, QStringLiteral("支店"), s_.bukkenFolder, sub, QDate(2024, 5, 1)), MoveOutcome::Moved)
        << boxes().toStdString();
    EXPECT_EQ(registerFolder(QStringLiteral("支店")), sub);
    EXPECT_EQ(openAndClose(QStringLiteral("支店")), QStringLiteral("本社"));

    // The reply has to be set before the call, which asks for confirmation while it runs.
    messages_->answer(mb::Yes);
    ASSERT_TRUE(DeleteProject(s_, QStringLiteral("支店"), DeleteMode::Trash));
    EXPECT_FALSE(attached(QStringLiteral("支店")));
    EXPECT_EQ(registerFolder(QStringLiteral("支店")), QString());
    ASSERT_EQ(TrashEntries(s_).size(), 1u);

    messages_->clear();
    ASSERT_TRUE(RestoreFromTrash(s_, QStringLiteral("支店"))) << boxes().toStdString();
    // The project returns to the folder it was trashed from, 営業, and not to the current folder of
    // the state.
    EXPECT_EQ(registerFolder(QStringLiteral("支店")), sub);
    EXPECT_TRUE(TrashEntries(s_).empty());
    EXPECT_EQ(openAndClose(QStringLiteral("支店")), QStringLiteral("本社"));
    EXPECT_EQ(lockRows(), QStringList());
}

TEST_P(NewProject, AProjectOfTheCurrentFolderIsReplacedOnlyWhenConfirmed)
{
    makeProjectFile(QStringLiteral("旧"));
    messages_->answer(mb::No);
    EXPECT_EQ(CreateProject(s_, QStringLiteral("旧"), QString()).outcome, NewProjectOutcome::Stopped);
    EXPECT_EQ(boxes(), QStringLiteral("『旧』は既に存在致します。上書きしますか？"));
    EXPECT_EQ(jobName(QStringLiteral("旧")), QStringLiteral("旧"));
    // The row lies in a table the project template does not have, so finding it proves this is
    // still the old database and not a new one under the same name.
    EXPECT_EQ(s_.openDatabase(QStringLiteral("Q80_旧"))->scalar(QStringLiteral("SELECT COUNT(*) FROM 排他制御")).toInt(), 1)
        << "the old project is untouched";
    EXPECT_EQ(lockRows(), QStringList());

    messages_->clear();
    messages_->answer(mb::Yes);
    ASSERT_EQ(CreateProject(s_, QStringLiteral("旧"), QString()).outcome, NewProjectOutcome::Created) << boxes().toStdString();
    auto c = s_.openDatabase(QStringLiteral("Q80_旧"));
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM バージョン")).toInt(), 1) << "a fresh project from the template";
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM O_共通概要A11")).toInt(), 1);
    // The old file was replaced under its own name: one MDF in the folder, with no renamed
    // predecessor and no work file beside it.
    EXPECT_EQ(QDir(dataFolder()).entryList({QStringLiteral("*.MDF"), QStringLiteral("*.tmp")}, QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("Q80_旧.MDF")});
}

// The building-model import's window fills the project once it is made,
// with the window disabled meanwhile; a fill that fails leaves it in place.
TEST_P(NewProject, TheImportWindowFillsTheProjectItMade)
{
    // Records how things stand at the moment of the call. The flags start at the values the test
    // rejects, enabled true and existed false, so a fill that is never called fails the checks
    // too.
    struct Fill : IfcDataFill {
        frmNew* dialog = nullptr;
        QString mdf; // where the project's file lies
        QStringList databases;
        bool enabled = true;
        bool existed = false;
        void InputIfcData(const QString& database) override
        {
            databases << database;
            enabled = dialog->isEnabled();
            existed = QFileInfo::exists(mdf);
        }
    } fill;
    fill.mdf = QDir(dataFolder()).filePath(QStringLiteral("Q80_取込.MDF"));
    frmNew d(s_);
    // The window and the fill point at each other, so this pointer can be set only once the window
    // exists, and it must be set before the click.
    fill.dialog = &d;
    d.ifcFill = &fill;
    d.IFCFLG = true;
    d.txtName->setText(QStringLiteral("取込"));
    d.cmdOk_Click();
    ASSERT_TRUE(d.created) << boxes().toStdString();
    EXPECT_EQ(fill.databases, QStringList{QStringLiteral("Q80_取込")});
    EXPECT_FALSE(fill.enabled);
    EXPECT_TRUE(fill.existed);
    // Enabled again by the time the click returns, which is why the disabled state had to be noted
    // during the fill.
    EXPECT_TRUE(d.isEnabled());
}

TEV_DB_TEST_SUITE(NewProject);

} // namespace

} // namespace new_project_test
