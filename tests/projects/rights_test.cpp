// Rights where the work is done: every function that does the work of a
// command the menus of the project manager and the editing shell guard by a
// right checks that right itself. Called directly by a login without it, it
// shows the menu's refusal and nothing else, and changes nothing (files of
// the share, rows of the basic information); with only that right, or with
// every right, it is not refused. One row per guarded command of the rights
// table, and every guarded command has its row.
#include "files_fixture.h"

#include "app/login_admin.h"
#include "app/rights.h"
#include "app/ui/lockscreens.h"
#include "exchange/older/vxm_runs.h"
#include "finishlist/ui/library_open.h"
#include "projects/commands.h"
#include "projects/compressed_read.h"
#include "projects/compressed_save.h"
#include "projects/batch_archive.h"
#include "projects/copy_rename.h"
#include "projects/maintenance.h"
#include "projects/manager.h"
#include "projects/master_files.h"
#include "projects/trash.h"
#include "projects/v2_input.h"

#include <QDirIterator>
#include <functional>
#include <gtest/gtest.h>

namespace rights_test {

namespace {

using app::rights::Need;
using app::rights::Window;

// The master editors, the questions of the conversions and their reader:
// what a granted call reaches is noted, nothing is shown.
struct Editors : projects::MasterEditors {
    void showSmallMaster(projects::SmallMaster, QWidget*) override { shown << QStringLiteral("small"); }
    void showNameMaster(QWidget*) override { shown << QStringLiteral("name"); }
    void showSaimoku(QWidget*) override { shown << QStringLiteral("saimoku"); }
    void showSettings(projects::SettingsWindow, QWidget*) override { shown << QStringLiteral("settings"); }
    void showTateguKanren(QWidget*) override { shown << QStringLiteral("tategu"); }
    void showElevationMaster(QWidget*) override { shown << QStringLiteral("elevation"); }
    QStringList shown;
};
struct NoV2Questions : projects::V2InputQuestions {
    QString askName(const QString&, projects::NameDialogMode) override { return {}; }
    QString askMasterName(const QString&, projects::NameSubject, int) override { return {}; }
};
struct NoV2Reader : projects::V2MasterReader {
    int fileKind(const QString&) override { return 0; }
    int masterKind(const QString&) override { return 0; }
    QString masterDatabase(int) override { return {}; }
    std::uint8_t convertMaster(app::AppState&, const QString&, const QString&, int, int) override { return 1; }
};
struct NoOlderQuestions : modVer3Conv::OlderQuestions {
    modVer3Conv::SourceChoice chooseSource(int, int) override { return {}; }
    QString askName(const QString&, projects::NameDialogMode, projects::NameSubject, int) override { return {}; }
    QString pickMaster(int) override { return {}; }
};

// One guarded command (or several with the same work) and the call of the
// function that does its work.
struct Row {
    Window window;
    std::vector<const char*> keys;
    std::function<void()> run;
};

// The rights text that grants `need` and nothing more (edition 0).
QString onlyRight(Need need)
{
    switch (need) {
    case Need::Project:
    case Need::Trash:
        return QStringLiteral(" 1");
    case Need::ProjectSave:
    case Need::Folder:
        return QStringLiteral("1");
    case Need::Master:
        return QStringLiteral("  1");
    case Need::None:
        break;
    }
    return {};
}

class RightsWhereTheWorkIs : public filestest::FilesTest {
protected:
    // What a call could change: the share's files and the basic information's rows.
    QStringList world()
    {
        QStringList w;
        QDirIterator it(share_, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            w << it.filePath() + QLatin1Char(' ') + QString::number(it.fileInfo().size());
        }
        w.sort();
        for (const char* table : {"ログイン", "ﾊﾟｽﾜｰﾄﾞ誤り", "DATATBL", "排他制御", "ｱﾀｯﾁDB"}) {
            auto rs = sys_->query(QStringLiteral("SELECT * FROM ") + QString::fromUtf8(table));
            QStringList rows;
            for (; rs && !rs->eof(); rs->moveNext()) {
                QStringList cells;
                for (int c = 0; c < rs->fieldCount(); ++c)
                    cells << rs->value(c).toDisplayText();
                rows << cells.join(u'|');
            }
            rows.sort();
            w << QString::fromUtf8(table) + QLatin1Char(':') + rows.join(u';');
        }
        return w;
    }
    bool refused(Need need) const
    {
        const QString text = app::rights::refusalText(s_, need);
        for (const auto& c : messages_->calls())
            if (c.text == text)
                return true;
        return false;
    }
};

TEST_P(RightsWhereTheWorkIs, EveryGuardedFunctionRefusesALoginWithoutItsRight)
{
    sys_->execute(QStringLiteral("INSERT INTO ログイン (ユーザー名, PASSWORD, 権限, 権限２) VALUES ('田中', 'x', 1, '11111'), "
                                 "('佐藤', 'x', 1, '     ')"));
    projects::Manager m(s_);
    QDir().mkpath(dataFolder(QStringLiteral("A")));
    m.TreeViewRead(3);
    Editors editors;
    NoV2Questions v2Questions;
    NoV2Reader v2Reader;
    NoOlderQuestions olderQuestions;
    archives::FileLayerHost host(s_);
    const QString fdd = QDir(tempPath()).filePath(QStringLiteral("fdd"));
    QDir().mkpath(fdd);
    // First pieces that are no archives: a granted read stops at their check.
    for (const char* piece : {"Q80_P.001", "D.S01", "Q80_M.101"}) {
        QFile f(fdd + QLatin1Char('/') + QLatin1String(piece));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not an archive");
    }
    const QString projectFile = dataFolder() + QStringLiteral("Q80_P.MDF");
    const QString data = QStringLiteral("TEV8SVQZ\\QZ\\DATA\\");
    int n = 0; // a new name for each granted call that makes something
    const auto fresh = [&n](const char* stem) { return QString::fromUtf8(stem) + QString::number(++n); };
    const auto dbSave = [&](const QString& kind) {
        archives::DatabaseSave save;
        save.kind = kind;
        save.dataFile = kind == archives::kKindProject ? projectFile : share_ + QStringLiteral("/TEV8SVQZ/QZ/MST/Q80_単位ﾏｽﾀｰ.MDF");
        save.base = QStringLiteral("Q80_") + fresh("S");
        save.destFolder = fdd;
        save.objectName = QStringLiteral("P");
        return save;
    };
    using projects::SettingsWindow;
    using projects::SmallMaster;
    const Window M = Window::Manager;
    const Window S = Window::Shell;
    const std::vector<Row> rows = {
        // 物件管理
        {M, {"editcheck"}, [&] { (void)Frm_UsrView::create(s_, QStringLiteral("P")); }},
        {M, {"copy"}, [&] { projects::CopyProject(s_, QStringLiteral("P"), fresh("C"), projects::CopyMode::Copy); }},
        {M, {"rename"}, [&] { projects::CopyProject(s_, QStringLiteral("P"), fresh("R"), projects::CopyMode::Rename); }},
        {M, {"moveselect"}, [&] { projects::moveSelect(m); }},
        // The batch selection only chooses; the move of either selection is this.
        {M, {"move", "movebatch"}, [&] { projects::moveExecute(m); }},
        {M, {"delete"}, [&] { projects::DeleteProject(s_, QStringLiteral("P"), projects::DeleteMode::Trash); }},
        {M, {"delete2"}, [&] { projects::BukkenDelete(s_, data, QStringLiteral("P"), projects::DeleteMode::Delete); }},
        {M, {"fread"}, [&] { archives::readProject(host, fdd + QStringLiteral("/Q80_P.001")); }},
        {M, {"datarestore"}, [&] { projects::RestoreFromTrash(s_, QStringLiteral("P")); }},
        {M, {"deltrash"}, [&] { projects::DeleteFromTrash(s_, {QStringLiteral("P")}); }},
        {M, {"initbukken"}, [&] { projects::InitBukken(m); }},
        {M, {"repair"}, [&] { projects::ProjectRepair(m); }},
        {M,
         {"shot_C"},
         [&] { projects::DataCopy(s_, projects::DrawingKind::CopyShot, QStringLiteral("D"), fresh("D")); }},
        {M,
         {"shot_M"},
         [&] { projects::DataCopy(s_, projects::DrawingKind::RenameShot, QStringLiteral("D"), fresh("D")); }},
        {M, {"shot_D"}, [&] { projects::drawingDelete(s_, projects::DrawingFolder::Shots, QStringLiteral("D")); }},
        {M,
         {"shot_S"},
         [&] {
             archives::saveDrawingFolder(host, share_ + QStringLiteral("/TEV8SVQZ/QZ/QZSHOT/D"), fresh("D"),
                                         archives::kKindShot, fdd);
         }},
        {M, {"shot_R"}, [&] { archives::readArchive(host, fdd + QStringLiteral("/D.S01")); }},
        {M, {"fsv"}, [&] { archives::saveDatabase(host, dbSave(archives::kKindProject)); }},
        {M, {"selectfsv"}, [&] { archives::saveBatchProject(host, data, QStringLiteral("P"), fdd, false); }},
        {M, {"folderadd"}, [&] { projects::FolderAdd(m); }},
        {M, {"folderdelete"}, [&] { projects::FolderDelete(m); }},
        {M, {"foldername"}, [&] { m.renameFolder(4, fresh("F")); }},
        // ﾏｽﾀｰ管理, and the shell's ﾏｽﾀｰ menu over the same maintenance.
        {M,
         {"dm_tanimaster", "dm_youtomaster", "dm_kouzomaster"},
         [&] { projects::OpenSmallMaster(m, editors, SmallMaster::Tani, nullptr); }},
        {S,
         {"TaniMst", "YotoMst", "KozoMst"},
         [&] { projects::OpenSmallMaster(s_, editors, SmallMaster::Kozo, nullptr); }},
        {M, {"dm_namemaster"}, [&] { projects::OpenNameMaster(m, editors, nullptr); }},
        {M, {"dm_siagelist_file"}, [&] { finishlist::ui::OpenLibraryMaintenance(s_, nullptr); }},
        {S, {"SiageListMst"}, [&] { finishlist::ui::OpenLibraryMaintenance(s_, nullptr); }},
        {M, {"dm_KamokuS"}, [&] { projects::OpenSettings(m, editors, SettingsWindow::KamokuSet, nullptr); }},
        {M, {"dm_GakushuMaster"}, [&] { projects::OpenSettings(m, editors, SettingsWindow::Gakushu, nullptr); }},
        {M, {"dm_Sygatazumaster"}, [&] { projects::OpenSugatazu(m, editors, nullptr); }},
        {M, {"dm_TateguKanrenMaster"}, [&] { projects::OpenTateguKanren(m, editors, nullptr); }},
        {M,
         {"mst_copy0", "mst_copy1"},
         [&] {
             projects::MstEditRun(s_, projects::MasterKind::Mei, projects::MasterAction::Copy, QStringLiteral("M"),
                                  fresh("M"));
         }},
        {M,
         {"mst_rename0", "mst_rename1"},
         [&] {
             projects::MstEditRun(s_, projects::MasterKind::List, projects::MasterAction::Rename, QStringLiteral("M"),
                                  fresh("M"));
         }},
        {M,
         {"mst_delete0", "mst_delete1"},
         [&] {
             projects::MstEditRun(s_, projects::MasterKind::Mei, projects::MasterAction::Delete, QStringLiteral("M"),
                                  {});
         }},
        {M,
         {"mst_save0", "mst_save1", "mst_save2"},
         [&] { archives::saveDatabase(host, dbSave(archives::kKindMaster)); }},
        {M, {"mst_save8"}, [&] { archives::saveLearningMaster(host, fdd); }},
        {M, {"mst_read"}, [&] { archives::readArchive(host, fdd + QStringLiteral("/Q80_M.101")); }},
        {M, {"mst_lockclear"}, [&] { projects::masterLockClear(s_); }},
        {M, {"mst_repair"}, [&] { projects::MstRepair(s_); }},
        {M,
         {"loginusr"},
         [&] { login_admin::InsertLogin(s_, fresh("L"), QStringLiteral("pw"), QStringLiteral("   1 ")); }},
        {M,
         {"loginusr"},
         [&] { login_admin::UpdateLogin(s_, QStringLiteral("佐藤"), QStringLiteral("pw"), QStringLiteral("   1 ")); }},
        {M, {"loginusr"}, [&] { login_admin::DeleteLogin(s_, QStringLiteral("佐藤")); }},
        // 外部入出力: the older versions' master inputs.
        {M, {"dg_tev1Mst_inp"}, [&] { projects::V2MstDataIn(m, v2Reader, v2Questions, 1); }},
        {M, {"dg_tev2Mst_inp"}, [&] { projects::V2MstDataIn(m, v2Reader, v2Questions, 2); }},
        {M, {"dg_tev3Mst_inp0", "dg_tev3Mst_inp5"}, [&] { modVer3Conv::OldMstIn_Run(m, 30, 1, olderQuestions); }},
        {M, {"dg_tev35Mst_inp2"}, [&] { modVer3Conv::OldMstIn_Run(m, 35, 3, olderQuestions); }},
        {M, {"dg_tev40Mst_inp4"}, [&] { modVer3Conv::OldMstIn_Run(m, 40, 5, olderQuestions); }},
    };

    QStringList covered[2];
    for (const Row& row : rows) {
        const auto need = app::rights::needOf(row.window, QLatin1String(row.keys.front()));
        ASSERT_TRUE(need && *need != Need::None) << row.keys.front();
        for (const char* key : row.keys) {
            EXPECT_EQ(app::rights::needOf(row.window, QLatin1String(key)), need) << key;
            covered[int(row.window)] << QLatin1String(key);
        }
        const struct {
            const char* who;
            QString rights;
            bool granted;
        } logins[] = {{"no rights", QString(), false}, {"only that right", onlyRight(*need), true},
                      {"every right", QStringLiteral("11111"), true}};
        for (const auto& login : logins) {
            SCOPED_TRACE(std::string(row.keys.front()) + ", " + login.who);
            if (!QFileInfo::exists(projectFile))
                makeProjectFile(QStringLiteral("P"));
            s_.userKengen = login.rights.leftJustified(20);
            messages_->clear();
            const QStringList before = login.granted ? QStringList() : world();
            row.run();
            EXPECT_EQ(refused(*need), !login.granted);
            if (!login.granted) {
                ASSERT_EQ(messages_->calls().size(), 1u);
                EXPECT_EQ(messages_->calls()[0].icon, platform::mb::Critical);
                EXPECT_EQ(world(), before);
            }
        }
    }
    EXPECT_TRUE(editors.shown.contains(QStringLiteral("small"))) << editors.shown.join(u',').toStdString();

    // Every command the table guards has its row ("x*": one of its items).
    for (const app::rights::CommandRight& r : app::rights::commandTable()) {
        if (r.need == Need::None)
            continue;
        QString key = QLatin1String(r.key);
        bool found = false;
        for (const QString& k : covered[int(r.window)])
            found = found || (key.endsWith(u'*') ? k.startsWith(key.chopped(1)) : k == key);
        EXPECT_TRUE(found) << r.key;
    }
}

// Deleting from the trash under edition 4 is right 5's alone.
TEST_P(RightsWhereTheWorkIs, DeletingFromTheTrashUnderEdition4NeedsRight5)
{
    s_.kihonJohoOpt = 4;
    const QString trashed = share_ + QStringLiteral("/TEV8SVQZ/QZ/TRASH/Q80_T.MDF");
    QFile f(trashed);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    for (const auto& [rights, granted] : {std::pair{"1111 ", false}, std::pair{"    1", true}}) {
        SCOPED_TRACE(rights);
        s_.userKengen = QString::fromLatin1(rights).leftJustified(20);
        messages_->clear();
        projects::DeleteFromTrash(s_, {QStringLiteral("T")});
        EXPECT_EQ(refused(Need::Trash), !granted);
        if (!granted) {
            EXPECT_TRUE(QFileInfo::exists(trashed));
            EXPECT_EQ(messages_->calls()[0].text, QStringLiteral("ﾛｸﾞｲﾝﾕｰｻﾞｰ｢田中｣には退避ﾃﾞｰﾀ削除実行の権限がありません。"));
        }
    }
    EXPECT_FALSE(QFileInfo::exists(trashed));
}

TEV_DB_TEST_SUITE(RightsWhereTheWorkIs);

} // namespace

} // namespace rights_test
