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
#include "projects/ui/frm_mst_edit.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace filestest;
using namespace projects;
namespace mb = platform::mb;

namespace {

class MasterFiles : public FilesTest {
protected:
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
        const QString db = kProjectPrefix + name;
        platform::db::ConnectionSettings cs;
        cs.backend = Backend::Sqlite;
        cs.file = meiFolder() + db + extension;
        cs.database = db;
        platform::db::createDatabase(cs);
        {
            auto c = Connection::open(cs);
            for (const auto& t : schema::nameMasterTables())
                if (t.name == QStringLiteral("ｺｰﾄﾞ分類ﾃｰﾌﾞﾙ"))
                    c->createTable(t);
            c->execute(QStringLiteral("INSERT INTO ｺｰﾄﾞ分類ﾃｰﾌﾞﾙ (区分, 区分名) VALUES ('1', ?)"), {name});
        }
        platform::db::releaseSqliteFile(cs.file);
        ASSERT_FALSE(DB_Attach(s_, db, kKindMei)) << name.toStdString();
    }
    // What the master holds; "" when it cannot be opened.
    QString content(const QString& name)
    {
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
    EXPECT_EQ(MstNewNameFilter(QStringLiteral("a") + QString(14, QChar(0x540D))), QStringLiteral("a") + QString(13, QChar(0x540D)));
}

TEST_P(MasterFiles, TypedNamesAreCheckedBeforeAnyFileIsTouched)
{
    makeMaster(QStringLiteral("AB"));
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
            messages_->clear();
            EXPECT_EQ(MstEditRun(s_, MasterKind::Mei, a, QStringLiteral("AB"), c.typed), MstEditOutcome::Stopped);
            EXPECT_EQ(lastBox(), c.message);
        }
    // A name pasted past the box's filter.
    messages_->clear();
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

    EXPECT_EQ(MstEditRun(s_, MasterKind::Mei, MasterAction::Copy, QStringLiteral("他"), QStringLiteral("写.mdf")),
              MstEditOutcome::Done);
    EXPECT_EQ(lastBox(), QStringLiteral("名称ﾏｽﾀｰ複写が終了しました."));
    EXPECT_EQ(content(QStringLiteral("写")), QStringLiteral("他"));
    EXPECT_EQ(content(QStringLiteral("他")), QStringLiteral("他"));

    // Copy over an existing master, confirmed.
    messages_->answer(mb::Yes);
    EXPECT_EQ(MstEditRun(s_, MasterKind::Mei, MasterAction::Copy, QStringLiteral("環境"), QStringLiteral("写")),
              MstEditOutcome::Done);
    EXPECT_EQ(content(QStringLiteral("写")), QStringLiteral("環境"));

    // Renaming another master leaves the environment; renaming its master moves it.
    EXPECT_EQ(MstEditRun(s_, MasterKind::Mei, MasterAction::Rename, QStringLiteral("他"), QStringLiteral("他2")),
              MstEditOutcome::Done);
    EXPECT_EQ(sys_->scalar(QStringLiteral("SELECT 名称ﾏｽﾀｰ FROM オプション")).toText(), QStringLiteral("Q80_環境"));
    EXPECT_EQ(MstEditRun(s_, MasterKind::Mei, MasterAction::Rename, QStringLiteral("環境"), QStringLiteral("新環境")),
              MstEditOutcome::Done);
    EXPECT_EQ(sys_->scalar(QStringLiteral("SELECT 名称ﾏｽﾀｰ FROM オプション")).toText(), QStringLiteral("Q80_新環境"));
    EXPECT_EQ(content(QStringLiteral("新環境")), QStringLiteral("環境"));
    EXPECT_EQ(listed(), QStringList({QStringLiteral("他2"), QStringLiteral("写"), QStringLiteral("新環境")}));

    messages_->answer(mb::Yes);
    EXPECT_EQ(MstEditRun(s_, MasterKind::Mei, MasterAction::Delete, QStringLiteral("新環境")), MstEditOutcome::Stopped);
    EXPECT_EQ(lastBox(), QStringLiteral("Q80_新環境は、マスター環境で設定されているＤＢなので、削除できません。"));
    messages_->answer(mb::Yes);
    EXPECT_EQ(MstEditRun(s_, MasterKind::Mei, MasterAction::Delete, QStringLiteral("写")), MstEditOutcome::Done);
    EXPECT_EQ(lastBox(), QStringLiteral("写を削除しました。"));
    EXPECT_EQ(listed(), QStringList({QStringLiteral("他2"), QStringLiteral("新環境")}));
    EXPECT_EQ(sys_->scalar(QStringLiteral("SELECT COUNT(*) FROM 排他制御")).toInt(), 0);
}

TEST_P(MasterFiles, AFailedCopyLeavesTheSourceOpenable)
{
    makeMaster(QStringLiteral("元"));
    makeMaster(QStringLiteral("先"));
    // The work file of the copy cannot be written.
    const QString work = platform::paths::workFileFor(meiFolder() + QStringLiteral("Q80_先.MDF"), QStringLiteral("copy"));
    ASSERT_TRUE(QDir().mkpath(work));
    messages_->answer(mb::Yes); // overwrite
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
    QTest::keyClicks(w.Text1, QString(30, QLatin1Char('n')) + QStringLiteral("/."));
    EXPECT_EQ(w.Text1->text(), QString(28, QLatin1Char('n')));
    w.Text1->setText(QStringLiteral("写"));
    QTest::mouseClick(w.Command1, Qt::LeftButton);
    EXPECT_EQ(w.closedBy(), dialogs::CloseReason::Button);
    EXPECT_EQ(content(QStringLiteral("写")), QStringLiteral("元"));

    name_master_list chooser(s_, name_master_list::Mode::Reference);
    EXPECT_EQ(chooser.windowTitle(), QStringLiteral("マスタ選択"));
    chooser.list().setActiveCell(1, chooser.list().text(1, 1) == QStringLiteral("写") ? 1 : 2);
    const QString picked = chooser.list().text(1, chooser.list().activeRow());
    QTest::mouseClick(chooser.Command1, Qt::LeftButton);
    EXPECT_EQ(chooser.result(), QStringLiteral("Q80_") + picked + QStringLiteral(".mdf"));
    EXPECT_EQ(chooser.chosenDatabase(), QStringLiteral("Q80_") + picked);
}

TEV_DB_TEST_SUITE(MasterFiles);
