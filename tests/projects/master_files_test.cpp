// Copy, rename and delete of the shared masters on both backends: the typed
// name's rules (blanks, another extension, the source's name in any case or
// width, characters that slipped past the box, the 28-byte cut), the master
// environment following a rename of its master and refusing a delete of it,
// and a copy that fails half way leaving the source attached and openable.
#include "files_fixture.h"

#include "app/schema/master_tables.h"
#include "app/schema/option_tables.h"
#include "platform/paths.h"
#include "projects/master_files.h"
#include "projects/trash.h"
#include "projects/ui/frm_mst_edit.h"
#include "projects/ui/frm_tat_in.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace master_files_test {

using namespace filestest;
using namespace projects;
namespace mb = platform::mb;

namespace {

// Builds small name masters in a temporary share and checks what copying, renaming, deleting and
// choosing them leaves behind. Each master made here holds its own name in one row, so a file can
// be recognised by its content after it has been copied or renamed. The tests read the outcome in
// four places: the returned value, the last message box, the folder's listing and the system
// database. Answers to questions are scripted before the call that asks. The later tests drive the
// windows through their widgets, and the plain name test needs no database.
class MasterFiles : public FilesTest {
protected:
    // The base tables come first, then the option table with one row naming Q80_環境 as the master
    // in use. A test that makes a master called 環境 therefore makes the configured one, and every
    // other name is outside the setting.
    void makeBasicInfo() override
    {
        FilesTest::makeBasicInfo();
        for (const auto& t : schema::basicInfoOptionTables())
            if (t.name == QStringLiteral("オプション"))
                sys_->createTable(t);
        sys_->execute(QStringLiteral("INSERT INTO オプション (名称ﾏｽﾀｰ) VALUES ('Q80_環境')"));
    }
    QString meiFolder() const { return share_ + QStringLiteral("/TEV8SVQZ/QZ/MEI/"); }
    // A name master file in MEI holding its name, attached.
    void makeMaster(const QString& name, const QString& extension = QStringLiteral(".MDF"))
    {
        // The database name carries the prefix while the tests pass the bare name: "AB" becomes
        // database Q80_AB in Q80_AB.MDF. The extension is a parameter because files may carry it
        // in either case.
        const QString db = kProjectPrefix + name;
        platform::db::ConnectionSettings cs;
        // The master is a SQLite file whichever backend the test runs on, since it has to exist as
        // a file in the folder.
        cs.backend = Backend::Sqlite;
        cs.file = meiFolder() + db + extension;
        cs.database = db;
        platform::db::createDatabase(cs);
        {
            auto c = Connection::open(cs);
            for (const auto& t : schema::nameMasterTables())
                if (t.name == QStringLiteral("ｺｰﾄﾞ分類ﾃｰﾌﾞﾙ"))
                    c->createTable(t);
            // The row keeps the name the file was made under, so after a copy or rename content()
            // tells which master the data came from.
            c->execute(QStringLiteral("INSERT INTO ｺｰﾄﾞ分類ﾃｰﾌﾞﾙ (区分, 区分名) VALUES ('1', ?)"), {name});
        }
        // The connection above is closed by its block and the file released before the attach, so
        // that nothing of the set-up still holds it.
        platform::db::releaseSqliteFile(cs.file);
        // A false result counts as attached. A fatal assertion here leaves only this helper, so
        // the calling test runs on and fails in its own checks.
        ASSERT_FALSE(DB_Attach(s_, db, kKindMei)) << name.toStdString();
    }
    // What the master holds; "" when it cannot be opened.
    QString content(const QString& name)
    {
        // A failed open or query becomes an empty string, which differs from every master name
        // used here, so the caller's comparison fails instead of the test ending on an exception.
        try {
            return s_.openDatabase(kProjectPrefix + name)->scalar(QStringLiteral("SELECT 区分名 FROM ｺｰﾄﾞ分類ﾃｰﾌﾞﾙ")).toText();
        } catch (const platform::Error&) {
            return {};
        }
    }
    QStringList listed()
    {
        QStringList out;
        for (const auto& f : Mst_Read_Proc(s_, MasterKind::Mei))
            out << f.name;
        // Sorted by character code so that the expected lists don't depend on the order the folder
        // is read in: 他, 写, 新環境.
        out.sort();
        return out;
    }
    QString lastBox() const { return messages_->calls().empty() ? QString() : messages_->calls().back().text; }
};

} // namespace

TEST(MasterFilesName, TheBoxKeepsWhatAFileNameMayHold)
{
    EXPECT_EQ(MstNewNameFilter(QString(30, QLatin1Char('a'))), QString(28, QLatin1Char('a')));
    EXPECT_EQ(MstNewNameFilter(QStringLiteral("a b*c.d/e") + QChar(0xA0)), QStringLiteral("abcde"));
    // One byte for the letter and two for each of the 14 characters make 29. Cutting at 28 would
    // split the last character, so it goes whole and 27 bytes remain.
    EXPECT_EQ(MstNewNameFilter(QStringLiteral("a") + QString(14, QChar(0x540D))), QStringLiteral("a") + QString(13, QChar(0x540D)));
}

TEST_P(MasterFiles, TypedNamesAreCheckedBeforeAnyFileIsTouched)
{
    makeMaster(QStringLiteral("AB"));
    // Blanks alone count as no name, not as a name with a blank in it. The last two rows show that
    // AB, ab and ＡＢ.mdf are one name: case, width and the extension are set aside before comparing
    // with the source.
    const struct {
        QString typed, message;
    } cases[] = {
        {QStringLiteral("x y"), QStringLiteral("ﾌｧｲﾙ名にｽﾍﾟｰｽが含まれています。")},
        {QStringLiteral("x　y"), QStringLiteral("ﾌｧｲﾙ名にｽﾍﾟｰｽが含まれています。")},
        {QStringLiteral("  "), QStringLiteral("新ﾌｧｲﾙ名を入力して下さい。")},
        {QStringLiteral("x.txt"), QStringLiteral("拡張子を<.MDF>にしてください")},
        {QStringLiteral("ab"), QStringLiteral("元ﾌｧｲﾙ名と新ﾌｧｲﾙ名が同じです。")},
        {QStringLiteral("ＡＢ.mdf"), QStringLiteral("元ﾌｧｲﾙ名と新ﾌｧｲﾙ名が同じです。")},
    };
    for (const auto& c : cases)
        for (MasterAction a : {MasterAction::Copy, MasterAction::Rename}) {
            SCOPED_TRACE(c.typed.toStdString());
            // Cleared on each run, otherwise a box left by the previous case could satisfy the
            // check.
            messages_->clear();
            EXPECT_EQ(MstEditRun(s_, MasterKind::Mei, a, QStringLiteral("AB"), c.typed), MstEditOutcome::Stopped);
            EXPECT_EQ(lastBox(), c.message);
        }
    // A name pasted past the box's filter.
    messages_->clear();
    // Only the number of boxes is checked for this name. The listing and content below show that
    // no file was added and the source is unchanged.
    EXPECT_EQ(MstEditRun(s_, MasterKind::Mei, MasterAction::Copy, QStringLiteral("AB"), QStringLiteral("../x")),
              MstEditOutcome::Stopped);
    EXPECT_EQ(messages_->calls().size(), 1u);
    EXPECT_EQ(listed(), QStringList({QStringLiteral("AB")}));
    EXPECT_EQ(content(QStringLiteral("AB")), QStringLiteral("AB"));
}

TEST_P(MasterFiles, CopyRenameAndDeleteWithTheMasterEnvironment)
{
    makeMaster(QStringLiteral("環境"));
    makeMaster(QStringLiteral("他"), QStringLiteral(".mdf"));
    EXPECT_EQ(listed(), QStringList({QStringLiteral("他"), QStringLiteral("環境")}));

    // The typed extension is not doubled: 写.mdf gives the master 写.
    EXPECT_EQ(MstEditRun(s_, MasterKind::Mei, MasterAction::Copy, QStringLiteral("他"), QStringLiteral("写.mdf")),
              MstEditOutcome::Done);
    EXPECT_EQ(lastBox(), QStringLiteral("名称ﾏｽﾀｰ複写が終了しました."));
    EXPECT_EQ(content(QStringLiteral("写")), QStringLiteral("他"));
    EXPECT_EQ(content(QStringLiteral("他")), QStringLiteral("他"));

    // Copy over an existing master, confirmed.
    messages_->answer(mb::Yes);
    EXPECT_EQ(MstEditRun(s_, MasterKind::Mei, MasterAction::Copy, QStringLiteral("環境"), QStringLiteral("写")),
              MstEditOutcome::Done);
    // The content changes from 他 to 環境, which proves that the existing file was replaced.
    EXPECT_EQ(content(QStringLiteral("写")), QStringLiteral("環境"));

    // Renaming another master leaves the environment; renaming its master moves it.
    EXPECT_EQ(MstEditRun(s_, MasterKind::Mei, MasterAction::Rename, QStringLiteral("他"), QStringLiteral("他2")),
              MstEditOutcome::Done);
    EXPECT_EQ(sys_->scalar(QStringLiteral("SELECT 名称ﾏｽﾀｰ FROM オプション")).toText(), QStringLiteral("Q80_環境"));
    EXPECT_EQ(MstEditRun(s_, MasterKind::Mei, MasterAction::Rename, QStringLiteral("環境"), QStringLiteral("新環境")),
              MstEditOutcome::Done);
    EXPECT_EQ(sys_->scalar(QStringLiteral("SELECT 名称ﾏｽﾀｰ FROM オプション")).toText(), QStringLiteral("Q80_新環境"));
    // A rename moves the file and leaves its rows alone, so the old name is still inside.
    EXPECT_EQ(content(QStringLiteral("新環境")), QStringLiteral("環境"));
    EXPECT_EQ(listed(), QStringList({QStringLiteral("他2"), QStringLiteral("写"), QStringLiteral("新環境")}));

    messages_->answer(mb::Yes);
    // The setting followed the rename above, so the refusal applies to the new name, and the Yes
    // scripted before it doesn't override it.
    EXPECT_EQ(MstEditRun(s_, MasterKind::Mei, MasterAction::Delete, QStringLiteral("新環境")), MstEditOutcome::Stopped);
    EXPECT_EQ(lastBox(), QStringLiteral("Q80_新環境は、マスター環境で設定されているＤＢなので、削除できません。"));
    messages_->answer(mb::Yes);
    EXPECT_EQ(MstEditRun(s_, MasterKind::Mei, MasterAction::Delete, QStringLiteral("写")), MstEditOutcome::Done);
    EXPECT_EQ(lastBox(), QStringLiteral("写を削除しました。"));
    EXPECT_EQ(listed(), QStringList({QStringLiteral("他2"), QStringLiteral("新環境")}));
    // No lock row may outlast an operation, whether it was done or refused.
    EXPECT_EQ(sys_->scalar(QStringLiteral("SELECT COUNT(*) FROM 排他制御")).toInt(), 0);
}

TEST_P(MasterFiles, AFailedCopyLeavesTheSourceOpenable)
{
    makeMaster(QStringLiteral("元"));
    makeMaster(QStringLiteral("先"));
    // The work file of the copy cannot be written.
    const QString work = platform::paths::workFileFor(meiFolder() + QStringLiteral("Q80_先.MDF"), QStringLiteral("copy"));
    // A folder standing at the work file's path makes opening that file for writing fail. The path
    // derives from the target, 先.
    ASSERT_TRUE(QDir().mkpath(work));
    messages_->answer(mb::Yes); // overwrite
    // Failed is kept apart from Stopped, which the other tests get when a name or a delete is
    // refused.
    EXPECT_EQ(MstEditRun(s_, MasterKind::Mei, MasterAction::Copy, QStringLiteral("元"), QStringLiteral("先")),
              MstEditOutcome::Failed);
    EXPECT_EQ(lastBox(), QStringLiteral("複写に失敗しました"));
    EXPECT_EQ(content(QStringLiteral("元")), QStringLiteral("元"));
    EXPECT_EQ(content(QStringLiteral("先")), QStringLiteral("先")); // the target is kept too
    EXPECT_EQ(sys_->scalar(QStringLiteral("SELECT COUNT(*) FROM 排他制御")).toInt(), 0);
}


TEST_P(MasterFiles, TheCopyWindowThroughItsWidgets)
{
    makeMaster(QStringLiteral("元"));
    frm_MstEdit w(s_, MasterKind::Mei, MasterAction::Copy);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("名称ﾏｽﾀｰ複写"));
    ASSERT_EQ(w.list().text(1, 1), QStringLiteral("元"));
    w.show();
    // The box filters while typing: 30 letters stop at 28, and the slash and dot are not taken.
    QTest::keyClicks(w.Text1, QString(30, QLatin1Char('n')) + QStringLiteral("/."));
    EXPECT_EQ(w.Text1->text(), QString(28, QLatin1Char('n')));
    w.Text1->setText(QStringLiteral("写"));
    QTest::mouseClick(w.Command1, Qt::LeftButton);
    EXPECT_EQ(w.closedBy(), dialogs::CloseReason::Button);
    EXPECT_EQ(content(QStringLiteral("写")), QStringLiteral("元"));

    name_master_list chooser(s_, name_master_list::Mode::Reference);
    EXPECT_EQ(chooser.windowTitle(), QStringLiteral("マスタ選択"));
    // A heading sorts by its column, then by the other: names, then dates.
    ASSERT_EQ(chooser.list().lastDataRow(), 2);
    // Cells are addressed by column, then row, and row 0 is the heading, so this signal stands for
    // a click on the name heading.
    emit chooser.vaSpread1->cellClicked(1, 0);
    EXPECT_EQ(chooser.list().text(1, 1), QStringLiteral("元"));
    EXPECT_EQ(chooser.list().text(1, 2), QStringLiteral("写"));
    // Both files were made moments ago and would share a date. A later date on 元 makes the order
    // certain, and sorting by date moves it to row 2.
    chooser.list().setText(2, 1, QStringLiteral("2030/01/01"));
    emit chooser.vaSpread1->cellClicked(2, 0);
    EXPECT_EQ(chooser.list().text(1, 1), QStringLiteral("写"));
    EXPECT_EQ(chooser.list().text(2, 2), QStringLiteral("2030/01/01"));
    // Selects the row holding 写 wherever the sort put it, and the expected result is built from
    // the row actually selected.
    chooser.list().setActiveCell(1, chooser.list().text(1, 1) == QStringLiteral("写") ? 1 : 2);
    const QString picked = chooser.list().text(1, chooser.list().activeRow());
    QTest::mouseClick(chooser.Command1, Qt::LeftButton);
    EXPECT_EQ(chooser.result(), QStringLiteral("Q80_") + picked + QStringLiteral(".mdf"));
    EXPECT_EQ(chooser.chosenDatabase(), QStringLiteral("Q80_") + picked);
}

TEST_P(MasterFiles, TheNameMasterChooserListsTheFolderOfItsMode)
{
    makeMaster(QStringLiteral("AB"));
    {
        QFile older(meiFolder() + QStringLiteral("X.mdf"));
        ASSERT_TRUE(older.open(QIODevice::WriteOnly));
        // The time is set while the file is open, as QFile requires. The old date fixes this file
        // in second place.
        older.setFileTime(QDateTime(QDate(2001, 1, 1), QTime(0, 0)), QFileDevice::FileModificationTime);
    }
    frmTatIn w(s_);
    w.prepare(4, QStringLiteral("other"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("名称ﾏｽﾀｰ選択"));
    EXPECT_TRUE(w.cboServer->isHidden());
    ASSERT_EQ(w.list().maxRows(), 2);
    // This list shows file names with their prefix, unlike the copy window, and takes in X, which
    // has none and is an empty file.
    EXPECT_EQ(w.list().text(1, 1), QStringLiteral("Q80_AB")); // newest first, every *.MDF
    EXPECT_EQ(w.list().text(1, 2), QStringLiteral("X"));
    EXPECT_EQ(w.list().text(2, 2), QStringLiteral("2001/01/01"));
    EXPECT_EQ(w.txtName->text(), QStringLiteral("Q80_AB"));
    QTest::mouseClick(w.cmdCancel, Qt::LeftButton);
    EXPECT_EQ(w.selMstFile(), QString());

    // Modes 5 and 6: the estimating program's folder of the server in the box.
    const QString t30 = share_ + QStringLiteral("/TEV3SVYW/YW/MEI/");
    QDir().mkpath(t30);
    {
        QFile f(t30 + QStringLiteral("T30_積算.MDF"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    w.prepare(5, QStringLiteral("(local)"));
    EXPECT_FALSE(w.cboServer->isHidden());
    ASSERT_EQ(w.list().text(1, 1), QStringLiteral("T30_積算"));
    // OK is pressed without choosing a row, so the first entry is taken. The result ends in .mdf
    // although the file on disk ends in .MDF.
    QTest::mouseClick(w.cmdOk, Qt::LeftButton);
    EXPECT_EQ(w.selMstFile(), QStringLiteral("T30_積算.mdf"));
    EXPECT_EQ(w.server(), QStringLiteral("(local)"));
    EXPECT_TRUE(messages_->calls().empty());

    // The .invalid domain is reserved and never resolves, so the folder can't be reached. The list
    // from mode 5 must be emptied, and a single box names both the share and the server.
    w.prepare(6, QStringLiteral("nohost.invalid"));
    EXPECT_TRUE(w.list().text(1, 1).isEmpty());
    ASSERT_EQ(messages_->calls().size(), 1u);
    EXPECT_TRUE(lastBox().contains(QStringLiteral("'TEV4SVYW'"))) << lastBox().toStdString();
    EXPECT_TRUE(lastBox().contains(QStringLiteral("[nohost.invalid]"))) << lastBox().toStdString();
}

TEST_P(MasterFiles, TheRestoreModeRestoresTheChosenTrashedProject)
{
    makeProjectFile(QStringLiteral("現場"));
    // The project needs its register row as well as its file before it can be deleted to the trash
    // and brought back.
    sys_->execute(QStringLiteral("INSERT INTO DATATBL (物件名, 更新日付, 物件フォルダ) VALUES ('現場', '2024/01/01', ?)"),
                  {s_.bukkenFolder});
    messages_->answer(mb::Yes);
    ASSERT_TRUE(DeleteProject(s_, QStringLiteral("現場"), DeleteMode::Trash));
    ASSERT_EQ(TrashEntries(s_).size(), 1u);

    name_master_list w(s_, name_master_list::Mode::Restore);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("復元物件選択"));
    ASSERT_EQ(w.list().text(1, 1), QStringLiteral("現場"));
    messages_->clear();
    QTest::mouseClick(w.Command1, Qt::LeftButton);
    EXPECT_TRUE(w.restored());
    // In this mode the window does the restoring itself, so it hands back no chosen file and
    // reports through restored().
    EXPECT_EQ(w.result(), QString());
    EXPECT_EQ(w.closedBy(), dialogs::CloseReason::Button);
    EXPECT_EQ(lastBox(), QStringLiteral("Q80_現場を元に戻しました。"));
    EXPECT_EQ(jobName(QStringLiteral("現場")), QStringLiteral("現場"));
    EXPECT_TRUE(TrashEntries(s_).empty());
}

// GoogleTest runs TEST_P bodies only for a suite that has been instantiated with parameters.
TEV_DB_TEST_SUITE(MasterFiles);

} // namespace master_files_test
