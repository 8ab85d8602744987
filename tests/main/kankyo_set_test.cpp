// The master environment through its window on both backends: from the
// manager's ﾏｽﾀｰ環境設定 over the system defaults (the length and file
// checks, the name-master chooser, the lock "51" refused and given back) and
// from the shell over the open project (the key-table check, the in-use
// marks and connections following the switch); an estimating program's
// master getting its short tables before its row is written.
#include "projects/new_project_fixture.h"

#include "app/open_project.h"
#include "app/schema/builder.h"
#include "main/program.h"
#include "masters/settings/kankyo_set.h"
#include "masters/ui/kankyo_set.h"
#include "platform/grid/gridmodel.h"
#include "projects/new_project.h"
#include "projects/ui/frm_tat_in.h"
#include "projects/ui/s_menu.h"
#include "shell/ui/mdi_data_main.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

namespace kankyo_set_test {

using namespace filestest;
using platform::Value;

namespace {

// Test bed for the master environment: the NewProject fixture plus the master databases and share
// files that the window's checks look for. Databases made by the helpers are kept in masters_
// until TearDown, so a test can name them without holding a handle.
class KankyoSetTest : public NewProject {
protected:
    void SetUp() override
    {
        NewProject::SetUp();
        // A skip or fatal failure in the base SetUp returns from that call alone, so it is asked
        // for here before sys_ is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        for (const char* db : {"Q80_用途ﾏｽﾀｰ", "Q80_単位ﾏｽﾀｰ", "Q80_構造ﾏｽﾀｰ", "Q80_科目記号", "Q80_仕上エラー"})
            masters_.push_back(newNamedDatabase(QString::fromUtf8(db)));
        // The default row already names a name master. Its file has to exist on the share too, or
        // a save that leaves Text1 alone would be stopped by the file check.
        nameMaster_ = sys_->scalar(QStringLiteral("SELECT 名称ﾏｽﾀｰ FROM オプション")).toText().trimmed();
        addFile(QStringLiteral("TEV8SVQZ/QZ/MEI"), nameMaster_);
        finishList(QStringLiteral("Q80_仕上L"));
        sys_->execute(QStringLiteral("UPDATE オプション SET 仕上ﾘｽﾄﾌｧｲﾙ = 'Q80_仕上L'"));
    }
    void TearDown() override
    {
        // The program was built over s_, so it goes first, then the master connections, and the
        // base fixture last.
        program_.reset();
        masters_.clear();
        NewProject::TearDown();
    }
    // The data file of a master in its share folder (what the window checks).
    void addFile(const QString& folder, const QString& database)
    {
        // An empty file is enough, for example share_/TEV8SVQZ/QZ/MEI/Q80_新名称.MDF. The ASSERT
        // below returns from this helper alone: the test is marked failed but its body goes on.
        QDir().mkpath(share_ + QLatin1Char('/') + folder);
        QFile f(share_ + QLatin1Char('/') + folder + QLatin1Char('/') + database + QStringLiteral(".MDF"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // A name master holding its key table (marked with its name), with its file.
    void nameMaster(const QString& database, bool withKeyTable = true)
    {
        auto c = newNamedDatabase(database);
        if (withKeyTable) {
            c->createTable(schema::Table(u"ｺｰﾄﾞ分類ﾃｰﾌﾞﾙ").varchar(u"区分", 2).varchar(u"区分名", 40).def());
            // The row carries the database's own name, so a query through some connection tells
            // which name master that connection really reaches.
            c->execute(QStringLiteral("INSERT INTO ｺｰﾄﾞ分類ﾃｰﾌﾞﾙ (区分, 区分名) VALUES ('1', ?)"), {database});
        }
        masters_.push_back(std::move(c));
        addFile(QStringLiteral("TEV8SVQZ/QZ/MEI"), database);
    }
    void finishList(const QString& database)
    {
        auto c = newNamedDatabase(database);
        c->createTable(schema::Table(u"O_仕上ﾘｽﾄB1").varchar(u"仕上ｺｰﾄﾞ", 10).def());
        masters_.push_back(std::move(c));
        addFile(QStringLiteral("TEV8SVQZ/QZ/LIST"), database);
    }
    QString row(Connection& c, const char* column)
    {
        // A column name cannot be bound as a parameter, so it is put into the text; pass literals
        // from the test. Trimming lets padded columns compare equal to the plain name.
        return c.scalar(QStringLiteral("SELECT %1 FROM オプション").arg(QString::fromUtf8(column))).toDisplayText().trimmed();
    }
    // Runs `step` on the master environment window once the menu item shows it.
    bool withWindow(QAction* item, const std::function<void(kankyo_set&)>& step)
    {
        bool shown = false;
        // Queued before the trigger because a modal window keeps trigger() from returning; the
        // zero timer then fires inside the window's own event loop.
        QTimer::singleShot(0, [&] {
            if (auto* w = qobject_cast<kankyo_set*>(QApplication::activeModalWidget())) {
                shown = true;
                step(*w);
                // A step that leaves the window open would block the trigger for good, so it is
                // cancelled here. Steps that already saved or closed it are left alone.
                if (w->isVisible())
                    w->Command2->click();
            }
        });
        item->trigger();
        // If no window came up, the timer is still waiting. It has to run now, while the locals it
        // holds by reference exist; it then finds no kankyo_set and `shown` stays false.
        QCoreApplication::processEvents();
        return shown;
    }
    // Opens the chooser of Text1 and picks `name` in it.
    void pickNameMaster(kankyo_set& w, const QString& name, int* mode)
    {
        // The same device one level deeper: the click below opens the chooser modally over the
        // environment window, and this step runs in the chooser's loop.
        QTimer::singleShot(0, [&, name] {
            auto* chooser = qobject_cast<frmTatIn*>(QApplication::activeModalWidget());
            ASSERT_NE(chooser, nullptr);
            *mode = chooser->mode();
            // Rows count from 1 and the names stand in column 1. A name that is not listed leaves
            // txtName as it was, so the caller's check of Text1 shows that the list lacked it.
            for (int r = 1; r <= chooser->list().maxRows(); ++r)
                if (chooser->list().text(1, r) == name)
                    chooser->txtName->setText(name);
            chooser->cmdOk->click();
        });
        QTest::mouseClick(w.Text1, Qt::LeftButton);
    }

    std::vector<std::unique_ptr<Connection>> masters_;
    std::unique_ptr<wiring::Program> program_;
    // Full database name with its four-character prefix; the window shows it without, hence mid(4)
    // in the tests.
    QString nameMaster_;
};

} // namespace

// One manager serves the whole test, and its steps build on each other: the save in the first
// window gives the values that the three cancelled windows must leave in place.
TEST_P(KankyoSetTest, TheDefaultsFromTheManagerAreCheckedChosenAndWrittenUnderTheirLock)
{
    nameMaster(QStringLiteral("Q80_新名称"));
    program_ = std::make_unique<wiring::Program>(s_);
    s_menu* manager = program_->makeManager();
    QAction* item = manager->item(QStringLiteral("do_kan_set"));
    ASSERT_NE(item, nullptr);

    // Another login edits the environment: refused, naming him.
    sys_->execute(QStringLiteral("INSERT INTO 排他制御 (ユーザー名, 工事名称, 排他区分) VALUES ('佐藤', 'Q80_ＱＺ空ＤＢ', '51')"));
    EXPECT_FALSE(withWindow(item, [](kankyo_set&) {}));
    EXPECT_EQ(boxes(), QStringLiteral("「 佐藤 」 が編集中です。"));
    // Empties the lock table, so that the later comparisons with an empty list speak of the
    // window's own row.
    sys_->execute(QStringLiteral("DELETE FROM 排他制御"));
    messages_->clear();

    int mode = 0;
    const QString max28 = QString(28, QLatin1Char('a'));
    ASSERT_TRUE(withWindow(item, [&](kankyo_set& w) {
        // The boxes show names without the prefix: the stored Q80_仕上L appears as 仕上L, and saving
        // puts the prefix back.
        EXPECT_EQ(w.Text1->text(), nameMaster_.mid(4));
        EXPECT_EQ(w.Text5->text(), QStringLiteral("仕上L"));
        EXPECT_TRUE(lockRows().contains(QStringLiteral("田中 Q80_ＱＺ空ＤＢ 51")));

        // 29 bytes: refused before any check; 28 passes the length check.
        w.Text1->setText(max28 + QStringLiteral("a"));
        w.Command1->click();
        EXPECT_EQ(boxes(), QStringLiteral("名称ﾏｽﾀｰは半角28文字、全角14文字以下にして下さい。"));
        // 14 full-width characters are 28 bytes, exactly the limit. The length check lets them
        // through and the complaint is now about the missing file.
        w.Text1->setText(QString(14, QChar(0x540D)));
        // Blanks count as no finish list. Both messages come from one click, so the name master's
        // failure does not cut the finish-list check short.
        w.Text5->setText(QStringLiteral("  "));
        messages_->clear();
        w.Command1->click();
        EXPECT_EQ(boxes(), QStringLiteral("名称マスターがありません | 仕上リストファイルが設定されていません"));
        EXPECT_TRUE(w.isVisible());

        // The chooser lists the masters of MEI; the choice fills the box.
        pickNameMaster(w, QStringLiteral("Q80_新名称"), &mode);
        EXPECT_EQ(w.Text1->text(), QStringLiteral("新名称"));
        w.Text5->setText(QStringLiteral("仕上L"));
        messages_->clear();
        w.Command1->click();
        EXPECT_FALSE(w.isVisible()) << boxes().toStdString();
    }));
    // The mode was read inside the chooser's loop and is compared out here; had the chooser not
    // come up it would still be 0.
    EXPECT_EQ(mode, MstKankyo::KindOwn);
    EXPECT_EQ(row(*sys_, "名称ﾏｽﾀｰ"), QStringLiteral("Q80_新名称"));
    EXPECT_EQ(row(*sys_, "仕上ﾘｽﾄﾌｧｲﾙ"), QStringLiteral("Q80_仕上L"));
    // A master of the program's own kind is stored with an empty server name, unlike the
    // estimating kind in the last test.
    EXPECT_EQ(row(*sys_, "名称ﾏｽﾀｰserver名"), QString());
    EXPECT_EQ(lockRows(), QStringList());

    // ｷｬﾝｾﾙ, the close box and Esc write nothing.
    ASSERT_TRUE(withWindow(item, [&](kankyo_set& w) {
        w.Text5->setText(QStringLiteral("無い"));
        w.Command2->click();
    }));
    ASSERT_TRUE(withWindow(item, [&](kankyo_set& w) {
        w.Text5->setText(QStringLiteral("無い"));
        w.close();
    }));
    EXPECT_EQ(row(*sys_, "仕上ﾘｽﾄﾌｧｲﾙ"), QStringLiteral("Q80_仕上L"));
    messages_->clear();
    ASSERT_TRUE(withWindow(item, [&](kankyo_set& w) {
        // The former master still has its file and would pass the checks, so if Esc saved, the row
        // would change from Q80_新名称 and the check below would see it.
        w.Text1->setText(nameMaster_.mid(4));
        w.Text1->setFocus();
        QTest::keyClick(w.Text1, Qt::Key_Escape);
        EXPECT_FALSE(w.isVisible()) << boxes().toStdString();
    }));
    EXPECT_EQ(row(*sys_, "名称ﾏｽﾀｰ"), QStringLiteral("Q80_新名称"));
    EXPECT_EQ(lockRows(), QStringList());
}

TEST_P(KankyoSetTest, TheShellSwitchesTheOpenProjectsMastersMarksAndConnections)
{
    nameMaster(QStringLiteral("Q80_新名称"));
    // Has its file but no key table, so it passes the file check and the key-table check alone can
    // refuse it.
    nameMaster(QStringLiteral("Q80_別物"), false);
    finishList(QStringLiteral("Q80_新仕上"));
    ASSERT_EQ(CreateProject(s_, QStringLiteral("既存"), QStringLiteral("K-01")).outcome, NewProjectOutcome::Created)
        << boxes().toStdString();
    // The project is closed after its creation, so that the program's opener opens it afresh with
    // its own marks and connections.
    closeProject();
    program_ = std::make_unique<wiring::Program>(s_);
    projects::OpenRequest r;
    r.projectName = QStringLiteral("既存");
    ASSERT_TRUE(program_->opener().open(r)) << boxes().toStdString();
    // A QPointer turns null if the shell is deleted, where a plain pointer would dangle.
    QPointer<MDI_data_main> shell = program_->opener().shell();
    ASSERT_FALSE(shell.isNull());
    QAction* item = shell->action(QStringLiteral("mnu_KANKYOU_SET"));
    ASSERT_NE(item, nullptr);
    messages_->clear();

    ASSERT_TRUE(withWindow(item, [&](kankyo_set& w) {
        // The lock row names the project's database here, where the manager's window locked the
        // system defaults.
        EXPECT_TRUE(lockRows().contains(QStringLiteral("田中 Q80_既存 51")));
        // A database without the key table is not a name master of a project.
        w.Text1->setText(QStringLiteral("別物"));
        w.Command1->click();
        EXPECT_EQ(boxes(), QStringLiteral("選択した名称マスターが違います。"));
        w.Text1->setText(QStringLiteral("新名称"));
        w.Text5->setText(QStringLiteral("新仕上"));
        messages_->clear();
        w.Command1->click();
        EXPECT_FALSE(w.isVisible()) << boxes().toStdString();
    }));
    // A connection of its own reads back what was stored, independent of the shell's connections.
    auto project = s_.openDatabase(QStringLiteral("Q80_既存"));
    EXPECT_EQ(row(*project, "名称ﾏｽﾀｰ"), QStringLiteral("Q80_新名称"));
    EXPECT_EQ(row(*project, "仕上ﾘｽﾄﾌｧｲﾙ"), QStringLiteral("Q80_新仕上"));
    const QStringList locks = lockRows();
    // The "99" rows mark masters in use. After the switch both new masters are marked and the old
    // finish list's mark is gone, while the "51" edit lock has been given back.
    EXPECT_TRUE(locks.contains(QStringLiteral("田中 Q80_新名称 99"))) << locks.join(", ").toStdString();
    EXPECT_TRUE(locks.contains(QStringLiteral("田中 Q80_新仕上 99"))) << locks.join(", ").toStdString();
    EXPECT_FALSE(locks.contains(QStringLiteral("田中 Q80_仕上L 99"))) << locks.join(", ").toStdString();
    EXPECT_FALSE(locks.contains(QStringLiteral("田中 Q80_既存 51")));
    app::OpenProject* open = &shell->project();
    EXPECT_EQ(open->masters().meishoMst, QStringLiteral("Q80_新名称"));
    Connection* names = open->connections().get(modDBCommon::Shared::MeishoMst);
    ASSERT_NE(names, nullptr);
    // The key table's row holds its database's name, so this proves that the open connection
    // itself was changed, beyond the name kept in masters().
    EXPECT_EQ(names->scalar(QStringLiteral("SELECT 区分名 FROM ｺｰﾄﾞ分類ﾃｰﾌﾞﾙ")).toText(), QStringLiteral("Q80_新名称"));
    EXPECT_TRUE(shell->close());
}

// Calls MstKankyo::save directly with a filled request, so no window, chooser or lock takes part.
TEST_P(KankyoSetTest, AnEstimatingProgramsMasterGetsItsShortTablesBeforeItsServerIsStored)
{
    // The master lies on the signed-in share's estimating-program folder.
    auto t30 = newNamedDatabase(QStringLiteral("T30_積算"));
    addFile(QStringLiteral("TEV3SVYW/YW/MEI"), QStringLiteral("T30_積算"));
    MstKankyo::Request r;
    r.text1 = QStringLiteral("積算");
    r.text5 = QStringLiteral("仕上L");
    // The kind decides prefix and folder: 積算 becomes T30_積算 and is looked for under
    // TEV3SVYW/YW/MEI.
    r.chosenKind = MstKankyo::KindT30;
    r.server = QStringLiteral("(local)");
    r.currentMaster = nameMaster_;
    // The second pass meets the short tables already made by the first; it must succeed as well
    // and without a message.
    for (int pass = 0; pass < 2; ++pass) {
        EXPECT_TRUE(MstKankyo::save(s_, *sys_, r, nullptr)) << boxes().toStdString();
        EXPECT_EQ(boxes(), QString());
        for (const char* t : {"内外名称", "区分名称", "場所名称"})
            EXPECT_TRUE(t30->tableExists(QString::fromUtf8(t))) << t;
    }
    EXPECT_EQ(row(*sys_, "名称ﾏｽﾀｰ"), QStringLiteral("T30_積算"));
    EXPECT_EQ(row(*sys_, "名称ﾏｽﾀｰserver名"), QStringLiteral("(local)"));

    // A server whose share this machine does not know: a message naming the
    // setting, nothing written.
    r.server = QStringLiteral("nohost.invalid");
    // The name changes along with the server, so a write despite the failure would show in 名称ﾏｽﾀｰ.
    // No message came from the two passes, so the one counted below belongs to this call.
    r.text1 = QStringLiteral("他");
    EXPECT_FALSE(MstKankyo::save(s_, *sys_, r, nullptr));
    ASSERT_EQ(messages_->calls().size(), 1u);
    EXPECT_TRUE(messages_->calls()[0].text.contains(QStringLiteral("'TEV3SVYW'"))) << boxes().toStdString();
    EXPECT_TRUE(messages_->calls()[0].text.contains(QStringLiteral("[nohost.invalid]"))) << boxes().toStdString();
    EXPECT_EQ(row(*sys_, "名称ﾏｽﾀｰ"), QStringLiteral("T30_積算"));
}

TEV_DB_TEST_SUITE(KankyoSetTest);

} // namespace kankyo_set_test
