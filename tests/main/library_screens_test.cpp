// The finish-list file through the program's wiring: maintenance from the
// project manager's menu under "04" (refused to a second administrator,
// only its own row given back), its print's dialog, edited and saved into
// the library; and the
// reference beside an open project, whose double click fills the open room.
#include "projects/new_project_fixture.h"

#include "app/open_project.h"
#include "finishlist/columns.h"
#include "finishlist/library_paste.h"
#include "finishlist/ui/data_sl.h"
#include "finishlist/ui/library_open.h"
#include "main/program.h"
#include "platform/ui/gridview.h"
#include "projects/new_project.h"
#include "projects/ui/s_menu.h"
#include "support/library_lines.h"
#include "support/workstation_process.h"
#include "takeoff/roomcalc/grid_layout.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QTimer>

namespace library_screens_test {

using namespace filestest;
using platform::Value;
namespace col = finishlist::col;

namespace {

// Full database name with prefix, the form in which the option row and the lock table hold it.
const QString kLib = QStringLiteral("Q80_仕上L");

// Test bed with one real finish-list library of two lines, set as the system default. The unit
// master and the library get their full schema because the screens read them; the other masters
// stay bare databases.
class LibraryScreensTest : public NewProject {
protected:
    void SetUp() override
    {
        NewProject::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        for (const char* db : {"Q80_用途ﾏｽﾀｰ", "Q80_構造ﾏｽﾀｰ", "Q80_科目記号", "Q80_仕上エラー"})
            masters_.push_back(newNamedDatabase(QString::fromUtf8(db)));
        units_ = newNamedDatabase(QString::fromUtf16(schema::kUnitMaster));
        schema::createDatabase(*units_, schema::systemDatabase(schema::kUnitMaster)->def);
        lib_ = newNamedDatabase(kLib);
        // The library takes its tables from the finish-list template but carries its own name.
        schema::createDatabase(*lib_, schema::databaseLike(schema::kFinishListFileTemplate, kLib));
        sys_->execute(QStringLiteral("UPDATE オプション SET 仕上ﾘｽﾄﾌｧｲﾙ = ?"), {Value(kLib)});
        // The part name for part 1. It turns up in the part list as "  1  床" and in the part
        // column of a pasted room.
        names_->execute(QStringLiteral("INSERT INTO 部位名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) "
                                       "VALUES ('4', '00', '000', '001', '床')"));
        // Branch numbers 1 and 2 end up in grid rows 1 and 2, which is why the tests edit and
        // double-click row 2.
        line(1, QStringLiteral("LIBFLOOR"));
        line(2, QStringLiteral("LIBBASE"));
    }
    void TearDown() override
    {
        // The program is destroyed before the databases it may still have open, and the base
        // fixture comes last.
        program_.reset();
        masters_.clear();
        units_.reset();
        lib_.reset();
        NewProject::TearDown();
    }
    void line(int eda, const QString& name) { testsupport::AddLibraryLine(*lib_, eda, name); }
    // Counts "04" rows for exactly this login and database, so a lock on another library or by
    // another login does not blur the result.
    long long locks(const QString& login, const QString& db)
    {
        return sys_
            ->scalar(QStringLiteral("SELECT COUNT(*) FROM 排他制御 WHERE ユーザー名 = ? AND 工事名称 = ? AND 排他区分 = '04'"),
                     {Value(login), Value(db)})
            .toInt();
    }

    std::vector<std::unique_ptr<Connection>> masters_;
    std::unique_ptr<Connection> units_, lib_;
    std::unique_ptr<wiring::Program> program_;
};

// Stands in for the open room: a bare grid of 30 rows that takes the paste. It counts
// firstRowPasted, so a test can tell one call for the paste from one call for each row.
class Room : public finishlist::TakeoffPasteTarget {
public:
    platform::GridModel grid{finishlist::layout::ss::ColumnCount, 30};
    int leaves = 0;
    platform::GridModel& takeoffGrid() override { return grid; }
    int roomCategory() const override { return 0; }
    void firstRowPasted(int) override { ++leaves; }
    void pasteFinished() override {}
};

} // namespace

// What happens inside the modal window is collected in locals and checked after trigger() returns.
// If the window does not come up, the captions stay empty and the checks fail instead of the run
// hanging.
TEST_P(LibraryScreensTest, TheManagersMenuOpensMaintenanceUnderItsLockAndTheEditIsSaved)
{
    program_ = std::make_unique<wiring::Program>(s_);
    s_menu* manager = program_->makeManager();
    QAction* item = manager->item(QStringLiteral("dm_siagelist_file"));
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->isEnabled());
    testsupport::Workstation sato(backend(), tempPath(), prefix(), QStringLiteral("佐藤"));
    // Points the second login at this library; its later "kbn 04" requests ask for the lock on it.
    ASSERT_EQ(sato.ask(QStringLiteral("project ") + kLib), QStringLiteral("ok"));
    // 田中's own "04" on another library stays when this one closes.
    sys_->execute(QStringLiteral("INSERT INTO 排他制御 (ユーザー名, 工事名称, 排他区分) VALUES ('田中', 'Q80_他L', '04')"));

    QString seenBySato, caption, printCaption;
    bool stayedOpen = false;
    QStringList parts;
    // Has to be queued before item->trigger(), which does not return while the library window is
    // open.
    QTimer::singleShot(0, [&] {
        auto* w = qobject_cast<Data_SL*>(QApplication::activeModalWidget());
        if (!w)
            return;
        caption = w->windowTitle();
        // Asked while 田中 has the window open, so the answer must be busy with his name.
        seenBySato = sato.ask(QStringLiteral("kbn 04"));
        // 印刷 opens the print's dialog over the library.
        QTimer::singleShot(0, [&] {
            // Runs in the print dialog's own loop. Without the close, mnu_PrintOut->trigger()
            // would not return and the rest of this step would not run.
            if (QWidget* d = QApplication::activeModalWidget()) {
                printCaption = d->windowTitle();
                d->close();
            }
        });
        if (w->mnu_PrintOut->isEnabled())
            w->mnu_PrintOut->trigger();
        for (int i = 0; i < w->Combo1->count(); ++i)
            parts << w->Combo1->itemText(i);
        w->Combo1->setCurrentIndex(1);
        // setCurrentIndex does not emit activated, which Qt keeps for a choice by the user, so the
        // signal is sent by hand to make the window show part 1.
        emit w->Combo1->activated(1);
        w->grid().setText(col::MatName, 2, QStringLiteral("EDITED"));
        // Writing to the grid model from code is not an edit in the view; the signal reports it as
        // one, so that the window takes the line as changed and saves it.
        emit w->view()->cellChanged(col::MatName, 2);
        w->mnu_End->trigger();
        stayedOpen = w->isVisible();
        // A way out in case the end command was refused: the window is closed anyway so that the
        // trigger returns, and stayedOpen reports the failure.
        if (stayedOpen)
            w->done(0);
    });
    item->trigger();
    EXPECT_EQ(caption, QStringLiteral("仕上ﾘｽﾄﾌｧｲﾙﾒﾝﾃﾅﾝｽ")) << boxes().toStdString();
    EXPECT_EQ(printCaption, QStringLiteral("出力指示"));
    EXPECT_FALSE(stayedOpen) << boxes().toStdString();
    EXPECT_EQ(seenBySato, QStringLiteral("busy 田中"));
    // All lines, the one named part, and the entry with a blank part.
    EXPECT_EQ(parts, (QStringList{"     全　件", "  1  床", "     　　　"}));
    EXPECT_EQ(lib_->scalar(QStringLiteral("SELECT 仕上名称 FROM O_仕上ﾘｽﾄB1 WHERE 枝番 = 2")).toDisplayText().trimmed(),
              QStringLiteral("EDITED"));
    EXPECT_EQ(locks(QStringLiteral("田中"), kLib), 0);
    // Closing must delete by login and database together; deleting by login alone would take this
    // row too.
    EXPECT_EQ(locks(QStringLiteral("田中"), QStringLiteral("Q80_他L")), 1);

    // Now 佐藤 holds it: the menu names him and opens nothing.
    ASSERT_EQ(sato.ask(QStringLiteral("kbn 04")), QStringLiteral("ok"));
    bool opened = false;
    QTimer::singleShot(0, [&] {
        if (auto* w = QApplication::activeModalWidget()) {
            opened = true;
            w->close();
        }
    });
    messages_->clear();
    item->trigger();
    // With no window opened the timer is still pending; it runs here, while `opened` exists.
    QCoreApplication::processEvents();
    EXPECT_FALSE(opened);
    ASSERT_EQ(messages_->calls().size(), 1u);
    EXPECT_EQ(messages_->calls().back().text, QStringLiteral("「 佐藤 」 が編集中です。"));
    // The refused attempt must not leave a row of its own behind.
    EXPECT_EQ(locks(QStringLiteral("田中"), kLib), 0);
}

TEST_P(LibraryScreensTest, ALibraryWithoutTheListTablesIsRefusedAndItsLockGivenBack)
{
    // Dropped before the program is built, so the menu meets a library that opens as a database
    // but lacks one of its list tables.
    lib_->dropTable(QStringLiteral("O_仕上ﾘｽﾄB2"));
    program_ = std::make_unique<wiring::Program>(s_);
    s_menu* manager = program_->makeManager();
    bool opened = false;
    QTimer::singleShot(0, [&] {
        if (auto* w = QApplication::activeModalWidget()) {
            opened = true;
            w->close();
        }
    });
    manager->item(QStringLiteral("dm_siagelist_file"))->trigger();
    EXPECT_FALSE(opened);
    ASSERT_FALSE(messages_->calls().empty());
    EXPECT_TRUE(messages_->calls().back().text.contains(kLib)) << boxes().toStdString();
    EXPECT_EQ(locks(QStringLiteral("田中"), kLib), 0);
}

TEST_P(LibraryScreensTest, TheReferenceBesideAProjectPastesIntoTheOpenRoom)
{
    ASSERT_EQ(CreateProject(s_, QStringLiteral("参照"), QStringLiteral("K-02")).outcome, NewProjectOutcome::Created)
        << boxes().toStdString();
    closeProject();
    // The reference follows the project's own option row, not the system default, so it is set
    // before loadMasters reads it.
    s_.openDatabase(QStringLiteral("Q80_参照"))->execute(QStringLiteral("UPDATE オプション SET 仕上ﾘｽﾄﾌｧｲﾙ = ?"), {Value(kLib)});
    app::OpenProject project(s_, QStringLiteral("参照"));
    // Masters first, then connections: the names just loaded say which databases to open.
    project.loadMasters();
    ASSERT_TRUE(project.openConnections()) << boxes().toStdString();
    Room room;
    auto* w = qobject_cast<Data_SL*>(finishlist::ui::OpenLibraryReference(project, &room, nullptr));
    ASSERT_NE(w, nullptr) << boxes().toStdString();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("仕上ﾘｽﾄﾌｧｲﾙ参照"));
    EXPECT_EQ(w->engine().optMode, 0);
    w->Combo1->setCurrentIndex(1);
    emit w->Combo1->activated(1);
    ASSERT_EQ(w->grid().text(col::MatName, 2), QStringLiteral("LIBBASE"));
    emit w->view()->cellDoubleClicked(col::MatName, 2);
    EXPECT_EQ(room.grid.text(finishlist::layout::ss::ZairyoName, 1), QStringLiteral("LIBFLOOR"));
    EXPECT_EQ(room.grid.text(finishlist::layout::ss::ZairyoName, 2), QStringLiteral("LIBBASE"));
    EXPECT_EQ(room.grid.text(finishlist::layout::ss::BuiName, 1), QStringLiteral("床"));
    EXPECT_EQ(room.leaves, 1);
    // A second open brings the same window forward.
    EXPECT_EQ(finishlist::ui::OpenLibraryReference(project, &room, nullptr), w);
    project.close();
    // Windows given to deleteLater wait for an event loop that the test does not run. Flushing
    // here destroys them while room and project, which the reference was opened with, are still
    // alive.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEV_DB_TEST_SUITE(LibraryScreensTest);

} // namespace library_screens_test
