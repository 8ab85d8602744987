// Projects opened through the program's own wiring (main/program.h), as the
// manager's open commands open them: the screen registered for a command
// gets its options from the open project; the load runs the project's
// take-off settings; and closing the shell gives up every lock the project
// took, so that a second workstation is refused while the shell is open and
// admitted after; a new project shows its outline 1, which gives its "23"
// back when it closes.
#include "projects/new_project_fixture.h"

#include "app/open_project.h"
#include "app/schema/databases.h"
#include "fittings/aids/ui/data_c1s2_sugatazu.h"
#include "finishlist/ui/data_b1new.h"
#include "main/program.h"
#include "masters/ui/small_master_forms.h"
#include "outline/ui/data_a11.h"
#include "platform/grid/gridmodel.h"
#include "projects/new_project.h"
#include "projects/ui/file_dialogs.h"
#include "projects/ui/s_menu.h"
#include "shell/ui/mdi_data_main.h"
#include "support/schema_check.h"
#include "support/workstation_process.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <QCoreApplication>
#include <QPointer>

namespace program_test {

using namespace filestest;
using platform::Value;
using shell::Cmd;

namespace {

// A screen that records what the project handed it.
struct OptionsScreen : shell::ScreenOpener {
    void open(MDI_data_main&, app::OpenProject& project) override
    {
        ++opened;
        division = project.options().kaibetuSiji;
        kobaiKeta = project.options().kobaiKeta;
        database = project.database();
    }
    int opened = 0;
    QString division, database;
    int kobaiKeta = 0;
};

class ProgramTest : public NewProject {
protected:
    void SetUp() override
    {
        NewProject::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The masters the shell opens with a project.
        for (const char* db : {"Q80_用途ﾏｽﾀｰ", "Q80_単位ﾏｽﾀｰ", "Q80_構造ﾏｽﾀｰ", "Q80_科目記号", "Q80_仕上エラー", "Q80_仕上L"})
            masters_.push_back(newNamedDatabase(QString::fromUtf8(db)));
    }
    void TearDown() override
    {
        program_.reset();
        masters_.clear();
        NewProject::TearDown();
    }
    // The project names the installation's finish list.
    void useFinishList(const QString& project)
    {
        s_.openDatabase(project)->execute(QStringLiteral("UPDATE オプション SET 仕上ﾘｽﾄﾌｧｲﾙ = 'Q80_仕上L'"));
    }
    // A project made by the creation and left by it, as a project the
    // manager lists.
    void makeClosedProject(const QString& name)
    {
        ASSERT_EQ(CreateProject(s_, name, QStringLiteral("K-01")).outcome, NewProjectOutcome::Created) << boxes().toStdString();
        closeProject();
    }
    long long rowsOf(const QString& login)
    {
        return sys_->scalar(QStringLiteral("SELECT COUNT(*) FROM 排他制御 WHERE ユーザー名 = ?"), {Value(login)}).toInt();
    }
    // A project just created shows its outline 1 under "23"; closing it
    // (empty areas set to 1) saves and gives the code back.
    void closeOutline1(MDI_data_main& w)
    {
        QMdiSubWindow* sub = nullptr;
        for (QMdiSubWindow* s : w.mdiArea->subWindowList())
            if (qobject_cast<Data_A11*>(s->widget()))
                sub = s;
        ASSERT_NE(sub, nullptr) << boxes().toStdString();
        messages_->answer(platform::mb::Yes);
        EXPECT_TRUE(sub->close()) << boxes().toStdString();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(lockRows().contains(QStringLiteral("田中 Q80_新築 23"))) << lockRows().join(", ").toStdString();
    }
    void closeShell(QPointer<MDI_data_main>& w)
    {
        ASSERT_FALSE(w.isNull());
        EXPECT_TRUE(w->close());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(w.isNull());
    }

    std::vector<std::unique_ptr<Connection>> masters_;
    std::unique_ptr<wiring::Program> program_;
};

TEST_P(ProgramTest, TheRegisteredScreenGetsItsOptionsFromTheOpenProjectAndTheLoadRunsTheTakeoffSettings)
{
    makeClosedProject(QStringLiteral("既存"));
    {
        auto c = s_.openDatabase(QStringLiteral("Q80_既存"));
        c->execute(QStringLiteral("UPDATE オプションＶ４ SET V4_Opt_階別指示 = '1', V4_Opt_屋根勾配小数桁 = 3 WHERE キー = 1"));
        c->execute(QStringLiteral("DELETE FROM 自動演算式"));
    }
    useFinishList(QStringLiteral("Q80_既存"));
    const long long formulas = sys_->scalar(QStringLiteral("SELECT COUNT(*) FROM 自動演算式")).toInt();
    ASSERT_GT(formulas, 0);
    std::unique_ptr<Connection> basic;
    if (backend() == platform::db::Backend::Postgres) {
        // The formulas are copied by a statement that names the basic
        // information, which the test's own database does not carry.
        basic = newNamedDatabase(QString::fromUtf16(schema::kBasicInfoDatabase));
        testsupport::createTables(*basic, schema::systemDatabase(schema::kBasicInfoDatabase)->def.tables, {u"自動演算式"});
        auto rows = sys_->query(QStringLiteral("SELECT ﾀｲﾌﾟ, コード, 演算式, 備考 FROM 自動演算式"));
        for (; !rows->eof(); rows->moveNext())
            basic->execute(QStringLiteral("INSERT INTO 自動演算式 (ﾀｲﾌﾟ, コード, 演算式, 備考) VALUES (?, ?, ?, ?)"),
                           {rows->value(0), rows->value(1), rows->value(2), rows->value(3)});
    }

    program_ = std::make_unique<wiring::Program>(s_);
    auto screen = std::make_unique<OptionsScreen>();
    OptionsScreen* seen = screen.get();
    program_->screens().set(Cmd::Gaiyou3, std::move(screen));
    projects::OpenRequest r;
    r.projectName = QStringLiteral("既存");
    ASSERT_TRUE(program_->opener().open(r)) << boxes().toStdString();
    QPointer<MDI_data_main> w = program_->opener().shell();
    ASSERT_FALSE(w.isNull());

    w->button(QStringLiteral("Com_H2"))->click();
    EXPECT_EQ(seen->opened, 1) << boxes().toStdString();
    EXPECT_EQ(seen->database, QStringLiteral("Q80_既存"));
    EXPECT_EQ(seen->division, QStringLiteral("1"));
    EXPECT_EQ(seen->kobaiKeta, 3);
    auto c = s_.openDatabase(QStringLiteral("Q80_既存"));
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM 自動演算式")).toInt(), formulas);
    // The open's work-table step gave the project the cost-item work index.
    EXPECT_TRUE(c->objectExists(QStringLiteral("KamokuWorkIndex")));
    c.reset();

    // An option changed while the project is open is seen at the next open only.
    s_.openDatabase(QStringLiteral("Q80_既存"))->execute(QStringLiteral("UPDATE オプションＶ４ SET V4_Opt_階別指示 = '2'"));
    w->button(QStringLiteral("Com_H2"))->click();
    EXPECT_EQ(seen->division, QStringLiteral("1"));
    EXPECT_GT(rowsOf(QStringLiteral("田中")), 0);
    closeShell(w);
    EXPECT_EQ(rowsOf(QStringLiteral("田中")), 0);
    EXPECT_FALSE(modDBCommon::IsOpen(s_, modDBCommon::Shared::Bukken));
}

TEST_P(ProgramTest, ClosingTheShellGivesUpEveryLockOfTheNewProjectItsOutlineLockIncluded)
{
    // The installation's finish list, which the new project's option row takes.
    sys_->execute(QStringLiteral("UPDATE オプション SET 仕上ﾘｽﾄﾌｧｲﾙ = 'Q80_仕上L'"));
    const NewProjectResult created = CreateProject(s_, QStringLiteral("新築"), QStringLiteral("K-01"));
    ASSERT_EQ(created.outcome, NewProjectOutcome::Created) << boxes().toStdString();
    ASSERT_TRUE(created.outlineLocked);
    EXPECT_EQ(created.masters.siageList, QStringLiteral("Q80_仕上L"));
    EXPECT_TRUE(lockRows().contains(QStringLiteral("田中 Q80_新築 23")));
    EXPECT_TRUE(lockRows().contains(QStringLiteral("田中 Q80_仕上L 99")));
    // The row changed between the creation and the open: the project keeps
    // the choice its creator's lock read, and gives up the rows written on it.
    masters_.push_back(newNamedDatabase(QStringLiteral("Q80_仕上M")));
    s_.openDatabase(QStringLiteral("Q80_新築"))->execute(QStringLiteral("UPDATE オプション SET 仕上ﾘｽﾄﾌｧｲﾙ = 'Q80_仕上M'"));
    // Another login's rows stay whatever this project does.
    sys_->execute(QStringLiteral("INSERT INTO 排他制御 (ユーザー名, 工事名称, 排他区分) VALUES ('佐藤', 'Q80_他', '99')"));

    program_ = std::make_unique<wiring::Program>(s_);
    ASSERT_TRUE(program_->opener().open(projects::createdProjectRequest(QStringLiteral("新築"), created)));
    QPointer<MDI_data_main> w = program_->opener().shell();
    ASSERT_FALSE(w.isNull());
    EXPECT_EQ(w->project().adoptedCodes(), QList<app::LockKind>{app::LockKind::KyotuGaiyo});
    EXPECT_EQ(w->project().masters().siageList, QStringLiteral("Q80_仕上L"));
    EXPECT_TRUE(w->project().project() != nullptr) << boxes().toStdString();

    testsupport::Workstation sato(backend(), tempPath(), prefix(), QStringLiteral("佐藤"));
    ASSERT_EQ(sato.ask(QStringLiteral("project Q80_新築")), QStringLiteral("ok"));
    EXPECT_EQ(sato.ask(QStringLiteral("lock 24")), QStringLiteral("busy 田中"));

    closeOutline1(*w);
    // The finish list's 閉じる takes its frame in the shell away with it.
    w->button(QStringLiteral("Com_H3"))->click();
    QPointer<Data_B1New> list = w->findChild<Data_B1New*>();
    ASSERT_FALSE(list.isNull()) << boxes().toStdString();
    ASSERT_EQ(w->mdiArea->subWindowList().size(), 1);
    messages_->answer(platform::mb::Yes);
    for (QPushButton* b : list->findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("閉じる"))
            b->click();
    for (int i = 0; i < 2; ++i)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(list.isNull()) << boxes().toStdString();
    EXPECT_TRUE(w->mdiArea->subWindowList().isEmpty()) << boxes().toStdString();
    closeShell(w);
    EXPECT_EQ(rowsOf(QStringLiteral("田中")), 0) << lockRows().join(QStringLiteral(", ")).toStdString();
    EXPECT_EQ(sato.ask(QStringLiteral("lock 24")), QStringLiteral("ok"));
    EXPECT_EQ(lockRows(), (QStringList{QStringLiteral("佐藤 Q80_他 99"), QStringLiteral("佐藤 Q80_新築 24")}));
}

// The small masters from the manager's ﾏｽﾀｰ管理 › ﾒﾝﾃﾅﾝｽ menu: the editor
// opens under the master's lock, which a second login is refused while it
// is open, writes every fixed row when closed and gives the lock back; a
// master another login holds is refused with the holder named.
TEST_P(ProgramTest, TheSmallMastersOpenFromTheMaintenanceMenuUnderTheirLocks)
{
    for (const char16_t* db : {schema::kUnitMaster, schema::kUseMaster, schema::kStructureMaster})
        schema::createDatabase(*s_.openDatabase(QString::fromUtf16(db)), schema::systemDatabase(db)->def);
    program_ = std::make_unique<wiring::Program>(s_);
    s_menu* manager = program_->makeManager();
    testsupport::Workstation sato(backend(), tempPath(), prefix(), QStringLiteral("佐藤"));

    struct Case {
        const char* item;
        QString database, code;
        int rows;
    } cases[] = {{"dm_tanimaster", QStringLiteral("Q80_単位ﾏｽﾀｰ"), QStringLiteral("02"), 36},
                 {"dm_youtomaster", QStringLiteral("Q80_用途ﾏｽﾀｰ"), QStringLiteral("03"), 99},
                 {"dm_kouzomaster", QStringLiteral("Q80_構造ﾏｽﾀｰ"), QStringLiteral("06"), 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        QAction* item = manager->item(QString::fromLatin1(c.item));
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(item->isEnabled());
        ASSERT_EQ(sato.ask(QStringLiteral("project ") + c.database), QStringLiteral("ok"));
        QString seenBySato;
        int shownRows = 0;
        QTimer::singleShot(0, [&] {
            auto* form = qobject_cast<SmallMasterForm*>(QApplication::activeModalWidget());
            if (!form)
                return;
            shownRows = form->grid().maxRows();
            form->grid().setText(2, 1, QStringLiteral("名"));
            seenBySato = sato.ask(QStringLiteral("kbn ") + c.code);
            form->Command1->click();
        });
        item->trigger();
        EXPECT_EQ(shownRows, c.rows) << boxes().toStdString();
        EXPECT_EQ(seenBySato, QStringLiteral("busy 田中"));
        auto db = s_.openDatabase(c.database);
        const QString table = c.database.mid(4);
        EXPECT_EQ(db->scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt(), c.rows);
        EXPECT_EQ(rowsOf(QStringLiteral("田中")), 0);

        // Now 佐藤 holds it: the menu names him and opens nothing.
        ASSERT_EQ(sato.ask(QStringLiteral("kbn ") + c.code), QStringLiteral("ok"));
        const size_t before = messages_->calls().size();
        bool opened = false;
        QTimer::singleShot(0, [&] {
            if (auto* w = QApplication::activeModalWidget()) {
                opened = true;
                w->close();
            }
        });
        item->trigger();
        QCoreApplication::processEvents();
        EXPECT_FALSE(opened);
        ASSERT_EQ(messages_->calls().size(), before + 1);
        EXPECT_EQ(messages_->calls().back().text, QStringLiteral("「 佐藤 」 が編集中です。"));
        EXPECT_EQ(messages_->calls().back().title, QStringLiteral("確認"));
        EXPECT_EQ(rowsOf(QStringLiteral("田中")), 0);
        sys_->execute(QStringLiteral("DELETE FROM 排他制御 WHERE ユーザー名 = '佐藤'"));
    }
}

// 姿図ﾏｽﾀｰ from the manager's ﾒﾝﾃﾅﾝｽ menu: the maintenance window under
// lock 07 on Q80_姿図ﾏｽﾀｰ, which a second login is refused while it is
// open and which closing gives back; held by another login, the item names
// the holder and opens nothing.
TEST_P(ProgramTest, TheElevationMasterOpensFromTheMaintenanceMenuUnderItsLock)
{
    masters_.push_back(newNamedDatabase(QString::fromUtf16(schema::kElevationMaster)));
    schema::createDatabase(*masters_.back(), schema::databaseLike(schema::kElevationMaster, QString::fromUtf16(schema::kElevationMaster)));
    program_ = std::make_unique<wiring::Program>(s_);
    s_menu* manager = program_->makeManager();
    testsupport::Workstation sato(backend(), tempPath(), prefix(), QStringLiteral("佐藤"));
    QAction* item = manager->item(QStringLiteral("dm_Sygatazumaster"));
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->isEnabled());
    ASSERT_EQ(sato.ask(QStringLiteral("project Q80_姿図ﾏｽﾀｰ")), QStringLiteral("ok"));
    item->trigger();
    auto* w = manager->findChild<fittings::aids::ui::Data_C1S2_Sugatazu*>();
    ASSERT_NE(w, nullptr) << boxes().toStdString();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("建具　姿図マスタ編集"));
    EXPECT_EQ(sato.ask(QStringLiteral("kbn 07")), QStringLiteral("busy 田中"));
    w->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(rowsOf(QStringLiteral("田中")), 0);

    ASSERT_EQ(sato.ask(QStringLiteral("kbn 07")), QStringLiteral("ok"));
    messages_->clear();
    item->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(manager->findChild<fittings::aids::ui::Data_C1S2_Sugatazu*>(), nullptr);
    EXPECT_EQ(boxes(), QStringLiteral("「 佐藤 」 が編集中です。"));
    sys_->execute(QStringLiteral("DELETE FROM 排他制御 WHERE ユーザー名 = '佐藤'"));
}

// The shell's ﾏｽﾀｰ items: the name-master items open the pickers, and 単位,
// 用途, 構造 and 仕上ﾘｽﾄﾌｧｲﾙ the maintenance the manager opens, under the
// same lock rows, given back when the window closes. The menu itself stays
// off in the shell's own bar (the input screens bring their ﾏｽﾀｰ menus).
TEST_P(ProgramTest, TheShellsMasterMenuOpensTheManagersMaintenance)
{
    for (const char16_t* db : {schema::kUnitMaster, schema::kUseMaster, schema::kStructureMaster})
        schema::createDatabase(*s_.openDatabase(QString::fromUtf16(db)), schema::systemDatabase(db)->def);
    makeClosedProject(QStringLiteral("既存"));
    useFinishList(QStringLiteral("Q80_既存"));
    s_.userKengen = QStringLiteral("  1  "); // the masters' right, as the manager's ﾏｽﾀｰ管理 asks
    program_ = std::make_unique<wiring::Program>(s_);
    projects::OpenRequest r;
    r.projectName = QStringLiteral("既存");
    ASSERT_TRUE(program_->opener().open(r)) << boxes().toStdString();
    QPointer<MDI_data_main> shell = program_->opener().shell();
    ASSERT_FALSE(shell.isNull());
    EXPECT_FALSE(shell->menu(QStringLiteral("mnu_MASTER"))->menuAction()->isEnabled());
    for (QAction* a : shell->menu(QStringLiteral("mnu_MEISYOU_MST"))->actions())
        EXPECT_TRUE(a->isEnabled()) << a->text().toStdString();
    const long long before = rowsOf(QStringLiteral("田中"));
    const std::pair<const char*, const char*> items[] = {
        {"mnu_TANI_MST", "Frm_Tani_Mst"}, {"mnu_YOUTO_MST", "Frm_Yoto_Mst"}, {"mnu_KOUZOU_MST", "Frm_Kozo_Mst"}};
    for (const auto& [item, window] : items) {
        SCOPED_TRACE(item);
        QAction* a = shell->action(QLatin1String(item));
        ASSERT_NE(a, nullptr);
        ASSERT_TRUE(a->isEnabled());
        QString opened;
        long long heldMeanwhile = 0;
        QTimer::singleShot(0, [&] {
            if (QWidget* w = QApplication::activeModalWidget()) {
                opened = QString::fromLatin1(w->metaObject()->className());
                heldMeanwhile = rowsOf(QStringLiteral("田中"));
                w->close();
            }
        });
        a->trigger();
        EXPECT_EQ(opened, QLatin1String(window)) << boxes().toStdString();
        EXPECT_EQ(heldMeanwhile, before + 1);
        EXPECT_EQ(rowsOf(QStringLiteral("田中")), before);
    }
    EXPECT_TRUE(shell->action(QStringLiteral("mnu_siage_MST"))->isEnabled());
    closeShell(shell);
}

// The first minutes of a new user through the windows: the manager's new
// project opens the shell, the shell closes, and the project is free again
// for the manager's copy and its project lock clearing.
TEST_P(ProgramTest, AProjectCreatedInTheManagerIsFreeForCopyAndLockClearingOnceItsShellCloses)
{
    sys_->execute(QStringLiteral("UPDATE オプション SET 仕上ﾘｽﾄﾌｧｲﾙ = 'Q80_仕上L'"));
    program_ = std::make_unique<wiring::Program>(s_);
    s_menu* manager = program_->makeManager();
    ASSERT_TRUE(manager->Form_Load()) << boxes().toStdString();
    manager->show();
    manager->move(manager->pos() + QPoint(60, 40));
    const QPoint place = manager->pos();

    // Fills the modal dialog that the next command opens.
    auto onDialog = [](std::function<void(QWidget*)> fill) {
        QTimer::singleShot(0, [fill] { fill(QApplication::activeModalWidget()); });
    };
    onDialog([](QWidget* w) {
        auto* d = qobject_cast<frmNew*>(w);
        ASSERT_NE(d, nullptr);
        d->txtName->setText(QStringLiteral("新築"));
        d->txtNumber->setText(QStringLiteral("K-01"));
        d->cmdOk->click();
    });
    manager->runCommand(QStringLiteral("new"));
    QPointer<MDI_data_main> shell = program_->opener().shell();
    ASSERT_FALSE(shell.isNull()) << boxes().toStdString();
    EXPECT_FALSE(manager->isVisible());
    EXPECT_TRUE(lockRows().contains(QStringLiteral("田中 Q80_新築 23"))) << lockRows().join(", ").toStdString();

    closeOutline1(*shell);
    closeShell(shell);
    EXPECT_TRUE(manager->isVisible());
    EXPECT_EQ(manager->pos(), place); // back where it stood
    EXPECT_EQ(rowsOf(QStringLiteral("田中")), 0) << lockRows().join(", ").toStdString();

    messages_->clear();
    manager->manager().txtName = QStringLiteral("新築");
    onDialog([](QWidget* w) {
        auto* d = qobject_cast<Frm_Copy*>(w);
        ASSERT_NE(d, nullptr);
        d->Text1->setText(QStringLiteral("複写先"));
        d->closeButton->click();
    });
    manager->runCommand(QStringLiteral("copy"));
    EXPECT_FALSE(boxes().contains(QStringLiteral("が編集中です"))) << boxes().toStdString();
    EXPECT_EQ(sys_->scalar(QStringLiteral("SELECT COUNT(*) FROM DATATBL WHERE 物件名 = '複写先'")).toInt(), 1)
        << boxes().toStdString();
    EXPECT_EQ(rowsOf(QStringLiteral("田中")), 0) << lockRows().join(", ").toStdString();

    messages_->clear();
    messages_->answer(platform::mb::OK);
    manager->runCommand(QStringLiteral("initbukken"));
    EXPECT_EQ(boxes(), QStringLiteral("新築の物件排他情報を初期化しますか？ | 新築の物件排他情報を初期化しました。"));
    EXPECT_EQ(rowsOf(QStringLiteral("田中")), 0);
}

// The manager window is the manager's list refresh through the program's
// wiring, and the shell's way back refreshes through the manager.
TEST_P(ProgramTest, TheProgramConnectsTheManagersListRefresh)
{
    program_ = std::make_unique<wiring::Program>(s_);
    s_menu* manager = program_->makeManager();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->manager().listRefresh(), static_cast<projects::ListRefresh*>(manager));
    struct Counts : projects::ListRefresh {
        void refreshList() override { ++n; }
        int n = 0;
    } counts;
    manager->manager().setListRefresh(&counts);
    program_->managerLink().refreshList();
    EXPECT_EQ(counts.n, 1);
    manager->manager().setListRefresh(manager);
}

} // namespace

TEV_DB_TEST_SUITE(ProgramTest);

} // namespace program_test
