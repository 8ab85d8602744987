// Copy, rename, move, delete, trash and restore of projects: typed names
// never leave the share nor change a statement, a step that fails half way
// leaves the source intact and openable and is reported, and the register
// follows only what really happened.
#include "files_fixture.h"

#include "common/progress.h"
#include "platform/paths.h"
#include "run_window_recorder.h"
#include "projects/copy_rename.h"
#include "projects/move_project.h"
#include "projects/new_project.h"
#include "projects/trash.h"

#include <QDate>
#include <QFileInfo>

namespace file_operations_test {

using namespace filestest;
using namespace projects;
namespace mb = platform::mb;

namespace {

// Runs the project file operations against FilesTest's temporary share and reads the result back
// from three places: the register table DATATBL, the files on disk and the scripted message boxes.
// A test first makes a source with makeProjectFile, which builds and attaches the file but writes
// no register row, then adds the row with registerProject; expectIntact needs both. The tests
// share the state in s_, above all the current folder bukkenFolder, which registerProject copies
// into the row and a successful move changes. Blocked paths are made by putting a folder where a
// file has to go.
class FileOperations : public FilesTest {
protected:
    int registerRows(const QString& name)
    {
        // The name is bound as a parameter, so the hostile names used below can be counted without
        // touching the statement itself.
        return static_cast<int>(
            sys_->scalar(QStringLiteral("SELECT COUNT(*) FROM DATATBL WHERE 物件名 = ?"), {name}).toInt());
    }
    void registerProject(const QString& name)
    {
        // The date is fixed at 2024/01/01 so that a later change of it, as after a move, can be
        // told apart. The folder is the one current at the time of the call, so set
        // s_.bukkenFolder first.
        sys_->execute(QStringLiteral("INSERT INTO DATATBL (物件名, 更新日付, 物件フォルダ) VALUES (?, '2024/01/01', ?)"),
                      {name, s_.bukkenFolder});
    }
    // Gives an empty string when no box was shown, so a comparison fails plainly instead of
    // calling back() on an empty list.
    QString lastBox() const { return messages_->calls().empty() ? QString() : messages_->calls().back().text; }
    // The project is attached, opens with its own data and keeps its one register row.
    void expectIntact(const QString& name)
    {
        EXPECT_TRUE(attached(name));
        // Holds only for a project made under this name: copies and renames keep the job name
        // stored inside the file, so a copy of 元 still answers 元.
        EXPECT_EQ(jobName(name), name);
        EXPECT_EQ(registerRows(name), 1);
    }
};

TEST_P(FileOperations, TypedNamesNeverLeaveTheShareNorReachAStatement)
{
    makeProjectFile(QStringLiteral("元"));
    registerProject(QStringLiteral("元"));
    // Counted from the DATA folder, four steps up pass QZ, TEV8SVQZ and share and end in the
    // test's temporary folder, where this path lies.
    const QString outside = QDir(tempPath()).filePath(QStringLiteral("outside"));
    // Covers path steps, both separators, SQL quoting, brackets, a line break and a name of 41
    // characters. The device names come in upper and lower case, in full width and with a trailing
    // space, so a check on the exact text CON or NUL would not be enough.
    const QStringList names = {QStringLiteral("../../../../outside/x"), QStringLiteral("a/b"), QStringLiteral("a\\b"),
                               QStringLiteral("x'; DELETE FROM DATATBL; --"), QStringLiteral("[x]"),
                               QStringLiteral("a\nb"), QString(41, QChar(0x73FE)),
                               // device names, and a NUL
                               QStringLiteral("CON"), QStringLiteral("com1"), QStringLiteral("ＮＵＬ"), QStringLiteral("Aux "),
                               QStringLiteral("a") + QChar(0) + QStringLiteral("b")};
    for (const QString& n : names) {
        SCOPED_TRACE(n.toStdString());
        // Cleared for each name, so the count of 4 below means one box from each of the four
        // calls: create, copy, rename and restore.
        messages_->clear();
        EXPECT_EQ(CreateProject(s_, n, QString()).outcome, NewProjectOutcome::Stopped);
        EXPECT_EQ(CopyProject(s_, QStringLiteral("元"), n, CopyMode::Copy), CopyOutcome::Stopped);
        EXPECT_EQ(CopyProject(s_, QStringLiteral("元"), n, CopyMode::Rename), CopyOutcome::Stopped);
        EXPECT_FALSE(RestoreFromTrash(s_, n));
        EXPECT_EQ(messages_->calls().size(), 4u) << "each refusal is reported";
    }
    EXPECT_FALSE(QFileInfo::exists(outside));
    // The row still being there shows that the DELETE inside one of the names was not run.
    EXPECT_EQ(registerRows(QStringLiteral("元")), 1);
    EXPECT_EQ(jobName(QStringLiteral("元")), QStringLiteral("元"));
    // The drawing copy has to refuse a bad name on either side, as source here and as target in
    // the next call.
    EXPECT_FALSE(DataCopy(s_, DrawingKind::CopyDrawing, QStringLiteral(".."), QStringLiteral("x")));
    EXPECT_FALSE(DataCopy(s_, DrawingKind::CopyDrawing, QStringLiteral("a"), QStringLiteral("..")));
    // Drops the boxes of the two calls before, so that index 0 below is the one about PRN.
    messages_->clear();
    EXPECT_FALSE(DataCopy(s_, DrawingKind::CopyDrawing, QStringLiteral("a"), QStringLiteral("PRN")));
    ASSERT_EQ(messages_->calls().size(), 1u);
    EXPECT_EQ(messages_->calls()[0].text, QStringLiteral("「PRN」は名前として使用できません。"));
}

TEST_P(FileOperations, AFolderNameWithQuotesAndBracketsIsOnlyAValue)
{
    const QString sub = QStringLiteral("a'b]; DROP TABLE DATATBL; --");
    QDir().mkpath(dataFolder(sub));
    // Must come before registerProject, which stores this folder in the row; the folder's quote,
    // bracket and semicolon thereby pass through the register as well as through the file paths.
    s_.bukkenFolder = QStringLiteral("TEV8SVQZ\\QZ\\DATA\\") + sub + QLatin1Char('\\');
    // The folder is passed explicitly because makeProjectFile defaults to the DATA folder itself,
    // not to s_.bukkenFolder.
    makeProjectFile(QStringLiteral("p"), true, dataFolder(sub));
    registerProject(QStringLiteral("p"));
    EXPECT_EQ(CopyProject(s_, QStringLiteral("p"), QStringLiteral("q"), CopyMode::Copy), CopyOutcome::Done);
    EXPECT_EQ(jobName(QStringLiteral("q")), QStringLiteral("p"));
    EXPECT_EQ(registerRows(QStringLiteral("q")), 1);
    // Finds p and its copy q by the folder text, so the awkward name must also match when it is
    // used as a search value.
    EXPECT_EQ(FolderProjects(s_, s_.bukkenFolder).size(), 2u);
}

TEST_P(FileOperations, CopyAndRenameKeepTheRegisterInStep)
{
    makeProjectFile(QStringLiteral("元"));
    registerProject(QStringLiteral("元"));
    ASSERT_EQ(CopyProject(s_, QStringLiteral("元"), QStringLiteral("複"), CopyMode::Copy), CopyOutcome::Done);
    EXPECT_EQ(lastBox(), QStringLiteral("『元』を『複』に複写しました。")) << "the copy says it is done";
    EXPECT_EQ(jobName(QStringLiteral("複")), QStringLiteral("元"));
    EXPECT_EQ(jobName(QStringLiteral("元")), QStringLiteral("元")) << "the source stays open to use";
    messages_->clear();
    EXPECT_EQ(CopyProject(s_, QStringLiteral("元"), QStringLiteral("ＧＥＮ"), CopyMode::Copy), CopyOutcome::Done);
    // Full-width ＧＥＮ and half-width gen count as the same name: the comparison ignores width and
    // case, and the copy stops before it would write onto its own source.
    EXPECT_EQ(CopyProject(s_, QStringLiteral("ＧＥＮ"), QStringLiteral("gen"), CopyMode::Copy), CopyOutcome::Stopped);
    EXPECT_EQ(lastBox(), QStringLiteral("元ﾌｧｲﾙ名と新ﾌｧｲﾙ名が同じです。"));

    ASSERT_EQ(CopyProject(s_, QStringLiteral("複"), QStringLiteral("改"), CopyMode::Rename), CopyOutcome::Done);
    EXPECT_FALSE(attached(QStringLiteral("複")));
    // 改 was renamed from 複, itself a copy of 元, and neither step rewrites the job name in the
    // data, so 元 is what proves that the content came along.
    EXPECT_EQ(jobName(QStringLiteral("改")), QStringLiteral("元"));
    EXPECT_EQ(registerRows(QStringLiteral("複")), 0);
    EXPECT_EQ(registerRows(QStringLiteral("改")), 1);
}

// A project copy runs with the run window and its stop button, the copy
// named in its step; the window closes when the copy is done.
TEST_P(FileOperations, CopyRunsWithTheRunWindow)
{
    makeProjectFile(QStringLiteral("元"));
    registerProject(QStringLiteral("元"));
    auto window = std::make_shared<RecordingRunWindow>();
    progress::installWindows({window, nullptr, nullptr});
    // The outcome is kept in a variable so that the recorder is uninstalled before anything is
    // checked and does not stay installed for later tests.
    const auto outcome = CopyProject(s_, QStringLiteral("元"), QStringLiteral("複"), CopyMode::Copy);
    progress::installWindows({});
    EXPECT_EQ(outcome, CopyOutcome::Done);
    EXPECT_EQ(window->seen, (QStringList{QStringLiteral("複写+stop"), QStringLiteral("複 複写中"), QStringLiteral("closed")}));
}

TEST_P(FileOperations, FailuresHalfWayLeaveTheSourceIntactAndAreReported)
{
    makeProjectFile(QStringLiteral("元"));
    registerProject(QStringLiteral("元"));
    // One project serves all the cases below, so this check after a case also guarantees the
    // starting point of the next.
    auto intact = [&] { expectIntact(QStringLiteral("元")); };

    // Copy: the new file cannot be written.
    QDir().mkpath(platform::paths::workFileFor(dataFolder() + QStringLiteral("Q80_複.MDF"), QStringLiteral("copy")));
    // The mkpath above put a folder at the path of the copy's work file; a folder cannot be opened
    // for writing, so the copy fails while the source is in use.
    EXPECT_EQ(CopyProject(s_, QStringLiteral("元"), QStringLiteral("複"), CopyMode::Copy), CopyOutcome::Failed);
    EXPECT_TRUE(lastBox().startsWith(QStringLiteral("複写に失敗しました\r\n"))) << lastBox().toStdString();
    EXPECT_EQ(registerRows(QStringLiteral("複")), 0);
    EXPECT_FALSE(attached(QStringLiteral("複")));
    intact();

    // Move: the destination folder is missing.
    EXPECT_EQ(MoveProject(s_, QStringLiteral("元"), s_.bukkenFolder, QStringLiteral("TEV8SVQZ\\QZ\\DATA\\無い\\"),
                          QDate(2024, 5, 1)),
              MoveOutcome::Failed);
    EXPECT_EQ(lastBox(), QStringLiteral("移動に失敗しました"));
    // A move that succeeds switches the current folder to the destination, so a failed one has to
    // leave it as it was.
    EXPECT_EQ(s_.bukkenFolder, QStringLiteral("TEV8SVQZ\\QZ\\DATA\\"));
    intact();

    // Trash of the batch: the copy into the trash cannot be written; the box
    // gives the failure's own description, and the batch goes on.
    const QString trashed = share_ + QStringLiteral("/TEV8SVQZ/QZ/TRASH/Q80_元.MDF");
    QDir().mkpath(platform::paths::workFileFor(trashed, QStringLiteral("trash")));
    // Skipped is the result that lets a batch carry on with its next project; the failure itself
    // shows only in the box checked below.
    EXPECT_EQ(BukkenDelete(s_, s_.bukkenFolder, QStringLiteral("元"), DeleteMode::Trash), BatchStep::Skipped);
    ASSERT_FALSE(messages_->calls().empty());
    EXPECT_EQ(messages_->calls().back().title, QStringLiteral("エラーメッセージ"));
    EXPECT_EQ(messages_->calls().back().icon, mb::Critical);
    EXPECT_FALSE(lastBox().isEmpty());
    // The general deletion message would hide the cause, so its absence is checked as well as the
    // box not being empty.
    EXPECT_FALSE(lastBox().contains(QStringLiteral("削除に失敗しました"))) << lastBox().toStdString();
    EXPECT_FALSE(QFileInfo::exists(trashed));
    intact();
    // Takes the obstacle away, so that the next case fails for its own reason alone.
    QDir(platform::paths::workFileFor(trashed, QStringLiteral("trash"))).removeRecursively();

    // Trash: the trash folder is missing.
    QDir(share_ + QStringLiteral("/TEV8SVQZ/QZ/TRASH")).removeRecursively();
    messages_->answer(mb::Yes);
    // The call returns true although nothing was trashed, so the result alone does not tell
    // success; the box and intact() do.
    EXPECT_TRUE(DeleteProject(s_, QStringLiteral("元"), DeleteMode::Trash));
    EXPECT_TRUE(lastBox().startsWith(QStringLiteral("退避フォルダ '")));
    intact();
    // Asks the basic information database. The project file has a table of the same name, with a
    // row put in by makeProjectFile, which does not count here.
    EXPECT_TRUE(sys_->scalar(QStringLiteral("SELECT COUNT(*) FROM 排他制御")).toInt() == 0) << "no lock left behind";
}

TEST_P(FileOperations, MoveTrashRestoreAndDeleteForGood)
{
    // The destination has to exist beforehand, since a move into a missing folder fails.
    QDir().mkpath(dataFolder(QStringLiteral("sub")));
    makeProjectFile(QStringLiteral("現場"));
    registerProject(QStringLiteral("現場"));
    const QString sub = QStringLiteral("TEV8SVQZ\\QZ\\DATA\\sub\\");
    ASSERT_EQ(MoveProject(s_, QStringLiteral("現場"), s_.bukkenFolder, sub, QDate(2024, 5, 1)), MoveOutcome::Moved);
    EXPECT_EQ(s_.bukkenFolder, sub);
    EXPECT_EQ(jobName(QStringLiteral("現場")), QStringLiteral("現場"));
    ASSERT_EQ(FolderProjects(s_, sub).size(), 1u);
    // The register takes the date handed to MoveProject: QDate(2024, 5, 1) replaces the 2024/01/01
    // written by registerProject.
    EXPECT_EQ(FolderProjects(s_, sub)[0].date, QStringLiteral("2024/05/01"));

    messages_->answer(mb::Yes);
    EXPECT_TRUE(DeleteProject(s_, QStringLiteral("現場"), DeleteMode::Trash));
    EXPECT_FALSE(attached(QStringLiteral("現場")));
    // Trashing removes the register row together with the attachment, and the restore further down
    // has to bring both back.
    EXPECT_EQ(registerRows(QStringLiteral("現場")), 0);
    EXPECT_FALSE(QFileInfo::exists(dataFolder(QStringLiteral("sub")) + QStringLiteral("Q80_現場.MDF")));
    ASSERT_EQ(TrashEntries(s_).size(), 1u);
    EXPECT_EQ(TrashEntries(s_)[0].name, QStringLiteral("現場"));

    // Restore fails while the place is taken by something else, and keeps the trashed copy.
    QDir().mkpath(dataFolder(QStringLiteral("sub")) + QStringLiteral("Q80_現場.MDF"));
    // The folder made above bears the exact name of the data file in sub, so the restored file has
    // nowhere to go.
    EXPECT_FALSE(RestoreFromTrash(s_, QStringLiteral("現場")));
    EXPECT_EQ(TrashEntries(s_).size(), 1u);
    QDir(dataFolder(QStringLiteral("sub")) + QStringLiteral("Q80_現場.MDF")).removeRecursively();
    ASSERT_TRUE(RestoreFromTrash(s_, QStringLiteral("現場")));
    EXPECT_EQ(jobName(QStringLiteral("現場")), QStringLiteral("現場"));
    EXPECT_EQ(registerRows(QStringLiteral("現場")), 1);
    EXPECT_TRUE(TrashEntries(s_).empty());

    // Deleting for good asks for confirmation too, so another Yes is scripted for this call.
    messages_->answer(mb::Yes);
    EXPECT_TRUE(DeleteProject(s_, QStringLiteral("現場"), DeleteMode::Delete));
    EXPECT_FALSE(attached(QStringLiteral("現場")));
    // The empty trash is what tells this mode from Trash, which would have left an entry.
    EXPECT_TRUE(TrashEntries(s_).empty());
    EXPECT_FALSE(QFileInfo::exists(dataFolder(QStringLiteral("sub")) + QStringLiteral("Q80_現場.MDF")));
}

TEST_P(FileOperations, ARenameThatFailsHalfWayLeavesTheSourceAttachedUnderItsName)
{
    makeProjectFile(QStringLiteral("元"));
    registerProject(QStringLiteral("元"));
    const QString renamed = dataFolder() + QStringLiteral("Q80_新.MDF");

    // The server still knows a database of the new name: the source is
    // detached and its file renamed before the attach under the new name fails.
    sys_->execute(QStringLiteral("INSERT INTO ｱﾀｯﾁDB (ﾃﾞｰﾀﾍﾞｰｽ名, ｻｰﾊﾞｰ名, ﾃﾞｰﾀﾌｧｲﾙ, ﾛｸﾞﾌｧｲﾙ, ﾌｫﾙﾀﾞ区分) "
                                 "VALUES ('Q80_新', ?, 'TEV8SVQZ/QZ/TEMP/Q80_新.MDF', '', '0')"),
                  {s_.serverName});
    EXPECT_EQ(CopyProject(s_, QStringLiteral("元"), QStringLiteral("新"), CopyMode::Rename), CopyOutcome::Failed);
    EXPECT_EQ(lastBox(), QStringLiteral("名前の変更に失敗しました"));
    // The file had already been renamed when the attach failed, so its absence here shows that it
    // was given its old name back.
    EXPECT_FALSE(QFileInfo::exists(renamed));
    EXPECT_EQ(registerRows(QStringLiteral("新")), 0);
    expectIntact(QStringLiteral("元"));
    // Without this the leftover record would make the next rename fail as well, and the case with
    // the folder would prove nothing.
    sys_->execute(QStringLiteral("DELETE FROM ｱﾀｯﾁDB WHERE ﾃﾞｰﾀﾍﾞｰｽ名 = 'Q80_新'"));

    // A folder stands where the renamed file must go.
    QDir().mkpath(renamed);
    EXPECT_EQ(CopyProject(s_, QStringLiteral("元"), QStringLiteral("新"), CopyMode::Rename), CopyOutcome::Failed);
    EXPECT_EQ(lastBox(), QStringLiteral("名前の変更に失敗しました"));
    // The obstacle must survive: undoing the failed rename may not remove something that it did
    // not put there.
    EXPECT_TRUE(QFileInfo(renamed).isDir());
    expectIntact(QStringLiteral("元"));

    QDir(renamed).removeRecursively();
    // The same rename now goes through, which shows that the two failures left no lock, record or
    // file in its way.
    ASSERT_EQ(CopyProject(s_, QStringLiteral("元"), QStringLiteral("新"), CopyMode::Rename), CopyOutcome::Done);
    EXPECT_EQ(jobName(QStringLiteral("新")), QStringLiteral("元"));
    EXPECT_EQ(sys_->scalar(QStringLiteral("SELECT COUNT(*) FROM 排他制御")).toInt(), 0);
}

TEST_P(FileOperations, DeleteFromTrashRemovesEveryFileOfTheNameAndNoOther)
{
    const QString trash = share_ + QStringLiteral("/TEV8SVQZ/QZ/TRASH/");
    // 古い starts with 古, so a match on the beginning of the name would wrongly take it; the three
    // files of 古 differ only in their extension. Empty files are enough, since the deletion goes
    // by name.
    for (const char* f : {"Q80_古.MDF", "Q80_古.LDF", "Q80_古.bak", "Q80_古い.MDF", "Q80_他.MDF"}) {
        QFile file(trash + QString::fromUtf8(f));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    auto left = [&] {
        QStringList l = QDir(trash).entryList(QDir::Files);
        // Sorting fixes the order whatever the file system returns. It goes by character code, so
        // 他 (U+4ED6) comes before 古 (U+53E4).
        l.sort();
        return l.join(QLatin1Char(' '));
    };
    EXPECT_TRUE(DeleteFromTrash(s_, {QStringLiteral("古")}));
    EXPECT_EQ(lastBox(), QStringLiteral("退避フォルダのデータを削除しました。"));
    EXPECT_EQ(left(), QStringLiteral("Q80_他.MDF Q80_古い.MDF"));
    ASSERT_EQ(TrashEntries(s_).size(), 2u);

    // A name that is no plain file name deletes nothing and is reported.
    EXPECT_FALSE(DeleteFromTrash(s_, {QStringLiteral("*"), QStringLiteral("../DATA/x")}));
    EXPECT_EQ(lastBox(), QStringLiteral("退避フォルダのデータ削除に失敗しました。"));
    EXPECT_EQ(left(), QStringLiteral("Q80_他.MDF Q80_古い.MDF"));
}

// GoogleTest runs TEST_P bodies only once their suite is instantiated with parameters. The fixture
// branches between SQLite and PostgreSQL, so a new test here should not rely on the ways of one of
// them.
TEV_DB_TEST_SUITE(FileOperations);

} // namespace

} // namespace file_operations_test
