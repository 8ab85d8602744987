// The installation's default name master and finish-list file on both
// backends: a fresh installation keeps them in the share folders the master
// lists show and records them as attached, so every chooser offers them and
// they open; an installation set up before they had their place gets them
// moved there with their rows, its projects still finding them; and from a
// fresh installation the manager's menus copy the default name master,
// open the copy as the reference master of the maintenance window, make it
// the master environment, and rename and delete copies (refused while the
// environment names them or another login holds them).
#include "projects/new_project_fixture.h"

#include "app/firststart.h"
#include "app/lockclear.h"
#include "app/serverconn.h"
#include "app/name_kinds.h"
#include "main/program.h"
#include "masters/settings/kankyo_set.h"
#include "masters/ui/kankyo_set.h"
#include "masters/ui/name_master.h"
#include "platform/grid/gridmodel.h"
#include "platform/ui/gridview.h"
#include "projects/master_files.h"
#include "projects/new_project.h"
#include "projects/ui/frm_mst_edit.h"
#include "projects/ui/frm_tat_in.h"
#include "projects/ui/s_menu.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

namespace default_masters_test {

using namespace filestest;
using platform::Value;
namespace mb = platform::mb;

namespace {

const QString kNames = QStringLiteral("Q80_名称ﾏｽﾀｰ");
const QString kList = QStringLiteral("Q80_仕上ﾘｽﾄﾌｧｲﾙ");

class DefaultMasters : public NewProject {
protected:
    void SetUp() override
    {
        NewProject::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Both under their own names on the server, as the installation makes them.
        for (const QString& db : {kNames, kList}) {
            platform::db::ConnectionSettings cs = settingsFor(db);
            cs.database = db;
            try {
                platform::db::dropDatabase(cs);
            } catch (...) {
            }
            named_[db] = cs;
        }
        sys_->execute(QStringLiteral("UPDATE オプション SET 名称ﾏｽﾀｰ = ?, 仕上ﾘｽﾄﾌｧｲﾙ = ?"), {kNames, kList});
    }
    void TearDown() override
    {
        program_.reset();
        NewProject::TearDown();
    }

    // The two masters where an older installation left them: where the
    // server keeps its own databases, not recorded as attached; the name
    // master holding one work kind.
    void olderInstallation()
    {
        auto names = newNamedDatabase(kNames);
        schema::createDatabase(*names, schema::databaseLike(schema::kNameMasterTemplate, kNames));
        names->execute(QStringLiteral("DELETE FROM 種目名称"));
        names->execute(QStringLiteral("INSERT INTO 種目名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) "
                                      "VALUES ('1', '99', '000', '000', '既定種目')"));
        names->close();
        auto list = newNamedDatabase(kList);
        schema::createDatabase(*list, schema::databaseLike(schema::kFinishListFileTemplate, kList));
        list->close();
    }
    // The two masters as a fresh installation makes them.
    void freshInstallation()
    {
        StartMain::SetUpServer(s_, s_.serverName, share_ + QLatin1Char('/'), {kNames, kList});
    }

    QString folder(const char* name) const { return share_ + QStringLiteral("/TEV8SVQZ/QZ/") + QLatin1String(name) + QLatin1Char('/'); }
    QStringList listed(projects::MasterKind kind)
    {
        QStringList out;
        for (const auto& f : projects::Mst_Read_Proc(s_, kind))
            out << f.name;
        out.sort();
        return out;
    }
    static QStringList column(platform::GridModel& g)
    {
        QStringList out;
        for (int r = 1; r <= g.maxRows(); ++r)
            if (!g.text(1, r).trimmed().isEmpty())
                out << g.text(1, r).trimmed();
        out.sort();
        return out;
    }
    static void activate(platform::GridModel& g, const QString& name)
    {
        for (int r = 1; r <= g.maxRows(); ++r)
            if (g.text(1, r).trimmed() == name)
                g.setActiveCell(1, r);
    }
    QString workKind(const QString& db)
    {
        try {
            return s_.openDatabase(db)->scalar(QStringLiteral("SELECT 分類名称 FROM 種目名称 WHERE 分類1 = '99'")).toText().trimmed();
        } catch (const platform::Error& e) {
            return e.description();
        }
    }
    QString environment() { return sys_->scalar(QStringLiteral("SELECT 名称ﾏｽﾀｰ FROM オプション")).toText().trimmed(); }

    // Runs `step` on the modal window of type W that `item` shows; closes
    // it when the step left it open. False when no such window came up.
    template <class W>
    bool onWindow(QAction* item, const std::function<void(W&)>& step)
    {
        bool shown = false;
        QTimer::singleShot(0, [&] {
            if (auto* w = qobject_cast<W*>(QApplication::activeModalWidget())) {
                shown = true;
                step(*w);
                if (w->isVisible())
                    w->close();
            }
        });
        item->trigger();
        QCoreApplication::processEvents();
        return shown;
    }

    // The master file window that `item` shows, run on `source` (with a
    // new name for a copy or rename).
    bool mstEdit(QAction* item, const QString& source, const QString& newName = {})
    {
        return onWindow<frm_MstEdit>(item, [&](frm_MstEdit& w) {
            activate(w.list(), source);
            if (!newName.isEmpty())
                w.Text1->setText(newName);
            QTest::mouseClick(w.Command1, Qt::LeftButton);
        });
    }

    std::unique_ptr<wiring::Program> program_;
};

} // namespace

TEST_P(DefaultMasters, AFreshInstallationOffersThemInEveryChooserAndTheyOpen)
{
    freshInstallation();
    EXPECT_TRUE(QFileInfo(folder("MEI") + kNames + QStringLiteral(".MDF")).isFile());
    EXPECT_TRUE(QFileInfo(folder("LIST") + kList + QStringLiteral(".MDF")).isFile());
    EXPECT_EQ(projects::attachedFile(s_, kNames).value_or(QString()), QDir::cleanPath(folder("MEI") + kNames + QStringLiteral(".MDF")));
    EXPECT_EQ(projects::attachedFile(s_, kList).value_or(QString()), QDir::cleanPath(folder("LIST") + kList + QStringLiteral(".MDF")));
    // Built again, nothing is made twice.
    EXPECT_TRUE(StartMain::SetUpServer(s_, s_.serverName, share_ + QLatin1Char('/'), {kNames, kList}).isEmpty());

    // The lists of master copies, the reference master, the environment's
    // name-master chooser and its finish-list chooser.
    EXPECT_EQ(listed(projects::MasterKind::Mei), QStringList{QStringLiteral("名称ﾏｽﾀｰ")});
    EXPECT_EQ(listed(projects::MasterKind::List), QStringList{QStringLiteral("仕上ﾘｽﾄﾌｧｲﾙ")});
    frm_MstEdit copy(s_, projects::MasterKind::Mei, projects::MasterAction::Copy);
    EXPECT_EQ(column(copy.list()), QStringList{QStringLiteral("名称ﾏｽﾀｰ")});
    name_master_list reference(s_, name_master_list::Mode::Reference);
    EXPECT_EQ(column(reference.list()), QStringList{QStringLiteral("名称ﾏｽﾀｰ")});
    frmTatIn chooser(s_);
    chooser.prepare(MstKankyo::KindOwn, QString());
    EXPECT_EQ(column(chooser.list()), QStringList{kNames});
    name_master_list lists(s_, name_master_list::Mode::List);
    EXPECT_EQ(column(lists.list()), QStringList{QStringLiteral("仕上ﾘｽﾄﾌｧｲﾙ")});

    // Both open with their key tables, and the environment takes them as they are.
    for (const auto& [db, table] : {std::pair{kNames, QStringLiteral("ｺｰﾄﾞ分類ﾃｰﾌﾞﾙ")}, std::pair{kList, QStringLiteral("O_仕上ﾘｽﾄB1")}}) {
        SCOPED_TRACE(db.toStdString());
        try {
            EXPECT_TRUE(s_.openDatabase(db)->tableExists(table));
        } catch (const platform::Error& e) {
            ADD_FAILURE() << e.description().toStdString();
        }
    }
    MstKankyo::Request r;
    r.text1 = QStringLiteral("名称ﾏｽﾀｰ");
    r.text5 = QStringLiteral("仕上ﾘｽﾄﾌｧｲﾙ");
    r.currentMaster = kNames;
    EXPECT_TRUE(MstKankyo::save(s_, *sys_, r, nullptr)) << boxes().toStdString();
    EXPECT_EQ(boxes(), QString());
}

TEST_P(DefaultMasters, AnOlderInstallationsMastersMoveToTheirPlaceWithTheirRowsAndItsProjectsFollow)
{
    olderInstallation();
    ASSERT_EQ(CreateProject(s_, QStringLiteral("既存"), QStringLiteral("K-01")).outcome, NewProjectOutcome::Created)
        << boxes().toStdString();
    closeProject();
    EXPECT_TRUE(listed(projects::MasterKind::Mei).isEmpty());

    // Another file in the name master's place: that one stays where it is.
    {
        QFile other(folder("MEI") + kNames + QStringLiteral(".mdf"));
        ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(StartMain::PlaceDefaultMasters(s_, s_.serverName, share_, *sys_), QStringList{kList});
    EXPECT_FALSE(projects::attachedFile(s_, kNames).has_value());
    EXPECT_EQ(workKind(kNames), QStringLiteral("既定種目"));
    ASSERT_TRUE(QFile::remove(folder("MEI") + kNames + QStringLiteral(".mdf")));

    if (backend() == Backend::Sqlite) {
        // Open elsewhere: not moved now.
        auto held = s_.openDatabase(kNames);
        EXPECT_TRUE(StartMain::PlaceDefaultMasters(s_, s_.serverName, share_, *sys_).isEmpty());
        EXPECT_EQ(held->scalar(QStringLiteral("SELECT COUNT(*) FROM 種目名称")).toInt(), 1);
    }
    EXPECT_EQ(StartMain::PlaceDefaultMasters(s_, s_.serverName, share_, *sys_), QStringList{kNames});
    EXPECT_TRUE(StartMain::PlaceDefaultMasters(s_, s_.serverName, share_, *sys_).isEmpty());
    EXPECT_EQ(listed(projects::MasterKind::Mei), QStringList{QStringLiteral("名称ﾏｽﾀｰ")});
    EXPECT_EQ(listed(projects::MasterKind::List), QStringList{QStringLiteral("仕上ﾘｽﾄﾌｧｲﾙ")});
    EXPECT_EQ(projects::attachedFile(s_, kNames).value_or(QString()), QDir::cleanPath(folder("MEI") + kNames + QStringLiteral(".MDF")));
    if (backend() == Backend::Sqlite) {
        EXPECT_FALSE(QFileInfo::exists(named_[kNames].file));
    }

    // The rows went along; the project made before opens with the master
    // its option row names, and a project made now copies its names.
    EXPECT_EQ(workKind(kNames), QStringLiteral("既定種目"));
    EXPECT_EQ(openAndClose(QStringLiteral("既存")), QStringLiteral("既存"));
    EXPECT_EQ(s_.openDatabase(QStringLiteral("Q80_既存"))->scalar(QStringLiteral("SELECT 名称ﾏｽﾀｰ FROM オプション")).toText().trimmed(),
              kNames);
    ASSERT_EQ(CreateProject(s_, QStringLiteral("新規"), QStringLiteral("K-02")).outcome, NewProjectOutcome::Created)
        << boxes().toStdString();
    closeProject();
    EXPECT_EQ(workKind(QStringLiteral("Q80_新規")), QStringLiteral("既定種目"));
}

// A login left in use by a killed program is taken over at the login window,
// which clears what it held, the cost-item marks on the name master among
// them, before the sign-in completes: the master opens in its share folder.
TEST_P(DefaultMasters, ALoginTakenOverAtTheLoginWindowIsClearedOnTheNameMasterInItsPlace)
{
    freshInstallation();
    s_.openDatabase(kNames)->execute(QStringLiteral("INSERT INTO 科目名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称, LOGIN材料, LOGIN規格) "
                                                    "VALUES ('3', '01', '001', '000', '内装', '佐藤', '佐藤')"));
    // The state as the program's server connection leaves it: databases
    // where the server keeps its own, opened through the state's settings.
    s_.resolveDatabase = [this](const QString&, const QString& db) { return settingsOf(db); };
    s_.openDatabase = [this](const QString& db) { return platform::db::Connection::open(mdlChgSQL::ConnSettings(s_, db)); };
    program_ = std::make_unique<wiring::Program>(s_);
    messages_->clear();

    dlg_ExclusiveClear_logic::ClearHaita(s_, QStringLiteral("佐藤"), dlg_ExclusiveClear_logic::ClearFrom::Manager,
                                         QStringLiteral("佐藤"));
    EXPECT_EQ(boxes(), QString());
    auto names = s_.openDatabase(kNames);
    auto rs = names->query(QStringLiteral("SELECT LOGIN材料, LOGIN規格 FROM 科目名称 WHERE 分類名称 = '内装'"));
    ASSERT_FALSE(rs->eof());
    EXPECT_EQ(rs->value(0).toText().trimmed() + rs->value(1).toText().trimmed(), QString());
}

TEST_P(DefaultMasters, TheManagersMenusCopyChooseSwitchRenameAndDeleteTheDefaultMaster)
{
    freshInstallation();
    s_.openDatabase(kNames)->execute(QStringLiteral("INSERT INTO 種目名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) "
                                                    "VALUES ('1', '99', '000', '000', '既定種目')"));
    program_ = std::make_unique<wiring::Program>(s_);
    s_menu* manager = program_->makeManager();
    auto item = [&](const char* name) {
        QAction* a = manager->item(QString::fromLatin1(name));
        if (!a)
            throw std::runtime_error(name);
        return a;
    };
    messages_->clear();

    // 複写 › 仕上名称ﾏｽﾀｰ: the default master copied under a new name.
    ASSERT_TRUE(mstEdit(item("dm_copy(0)"), QStringLiteral("名称ﾏｽﾀｰ"), QStringLiteral("写")));
    EXPECT_EQ(boxes(), QStringLiteral("名称ﾏｽﾀｰ複写が終了しました."));
    EXPECT_EQ(workKind(QStringLiteral("Q80_写")), QStringLiteral("既定種目"));

    // 仕上名称ﾏｽﾀｰ: the copy opens as the reference master beside the default one.
    messages_->clear();
    ASSERT_TRUE(onWindow<name_master>(item("dm_namemaster"), [&](name_master& w) {
        EXPECT_EQ(w.Lbl_File_Name[0]->text(), QStringLiteral("名称ﾏｽﾀｰ"));
        QTest::mouseClick(w.Com_Kubun[meisho::tableNumber(meisho::NameTable::Shumoku) - 1], Qt::LeftButton);
        QTimer::singleShot(0, [&] {
            auto* list = qobject_cast<name_master_list*>(QApplication::activeModalWidget());
            ASSERT_NE(list, nullptr);
            EXPECT_EQ(column(list->list()), QStringList({QStringLiteral("写"), QStringLiteral("名称ﾏｽﾀｰ")}));
            activate(list->list(), QStringLiteral("写"));
            QTest::mouseClick(list->Command1, Qt::LeftButton);
        });
        w.mnu_Open->trigger();
        EXPECT_EQ(w.Lbl_File_Name[1]->text(), QStringLiteral("写"));
        ASSERT_TRUE(w.vaSpread7->isVisible());
        const platform::GridModel& ref = *w.vaSpread7->gridModel();
        QStringList shown;
        for (int r = 1; r <= ref.maxRows(); ++r)
            shown << ref.text(2, r).trimmed();
        EXPECT_TRUE(shown.contains(QStringLiteral("既定種目"))) << shown.join(QLatin1Char(',')).toStdString();
        EXPECT_TRUE(lockRows().contains(QStringLiteral("田中 Q80_写 99")));
        w.mnu_Exit->trigger();
    }));
    EXPECT_EQ(boxes(), QString());
    EXPECT_EQ(lockRows(), QStringList());

    // ﾏｽﾀｰ環境設定: the environment switched to the copy through its chooser.
    ASSERT_TRUE(onWindow<kankyo_set>(item("do_kan_set"), [&](kankyo_set& w) {
        EXPECT_EQ(w.Text1->text(), QStringLiteral("名称ﾏｽﾀｰ"));
        EXPECT_EQ(w.Text5->text(), QStringLiteral("仕上ﾘｽﾄﾌｧｲﾙ"));
        QTimer::singleShot(0, [&] {
            auto* chooser = qobject_cast<frmTatIn*>(QApplication::activeModalWidget());
            ASSERT_NE(chooser, nullptr);
            EXPECT_EQ(column(chooser->list()), QStringList({QStringLiteral("Q80_写"), kNames}));
            chooser->txtName->setText(QStringLiteral("Q80_写"));
            chooser->cmdOk->click();
        });
        QTest::mouseClick(w.Text1, Qt::LeftButton);
        EXPECT_EQ(w.Text1->text(), QStringLiteral("写"));
        w.Command1->click();
        EXPECT_FALSE(w.isVisible()) << boxes().toStdString();
    }));
    EXPECT_EQ(environment(), QStringLiteral("Q80_写"));

    // 削除: the environment's master is refused; 名前の変更 takes the environment along.
    messages_->clear();
    messages_->answer(mb::Yes);
    ASSERT_TRUE(mstEdit(item("dm_delete(0)"), QStringLiteral("写")));
    EXPECT_EQ(boxes(), QStringLiteral("選択したﾏｽﾀｰを削除してもいいですか？ | Q80_写は、マスター環境で設定されているＤＢなので、削除できません。"));
    messages_->clear();
    ASSERT_TRUE(mstEdit(item("dm_rename(0)"), QStringLiteral("写"), QStringLiteral("写2")));
    EXPECT_EQ(boxes(), QStringLiteral("名称ﾏｽﾀｰ名称変更が終了しました."));
    EXPECT_EQ(environment(), QStringLiteral("Q80_写2"));
    EXPECT_EQ(workKind(QStringLiteral("Q80_写2")), QStringLiteral("既定種目"));

    // The default master, held by another login, is refused; freed, it goes.
    sys_->execute(QStringLiteral("INSERT INTO 排他制御 (ユーザー名, 工事名称, 排他区分) VALUES ('佐藤', ?, '99')"), {kNames});
    messages_->clear();
    messages_->answer(mb::Yes);
    ASSERT_TRUE(mstEdit(item("dm_delete(0)"), QStringLiteral("名称ﾏｽﾀｰ")));
    EXPECT_EQ(boxes(), QStringLiteral("選択したﾏｽﾀｰを削除してもいいですか？ | 「 佐藤 」 が編集中です。"));
    EXPECT_EQ(workKind(kNames), QStringLiteral("既定種目"));
    sys_->execute(QStringLiteral("DELETE FROM 排他制御"));
    messages_->clear();
    messages_->answer(mb::Yes);
    ASSERT_TRUE(mstEdit(item("dm_delete(0)"), QStringLiteral("名称ﾏｽﾀｰ")));
    EXPECT_EQ(boxes(), QStringLiteral("選択したﾏｽﾀｰを削除してもいいですか？ | 名称ﾏｽﾀｰを削除しました。"));
    EXPECT_EQ(listed(projects::MasterKind::Mei), QStringList{QStringLiteral("写2")});
    EXPECT_FALSE(projects::attachedFile(s_, kNames).has_value());
    EXPECT_EQ(lockRows(), QStringList());
}

TEV_DB_TEST_SUITE(DefaultMasters);

} // namespace default_masters_test
