// The finish-list file screen in maintenance through its real widgets: the
// drop-down lists from the library's masters, the edit menu's block and row
// commands with the list's whole-row rules, 部位追加 from the name master,
// and the save into the library when the screen closes.
#include "finishlist/ui/data_sl.h"

#include "app/schema/databases.h"
#include "app/schema/procedures.h"
#include "finishlist/columns.h"
#include "finishlist/library.h"
#include "finishlist/ui/add_bui.h"
#include "platform/test_data_root.h"
#include "platform/ui/gridview.h"
#include "support/dbtest.h"
#include "support/library_lines.h"
#include "support/schema_check.h"
#include "support/scripted_messages.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace data_sl_test {

using platform::CellRange;
using platform::GridModel;
using platform::Value;
using platform::db::Connection;
namespace col = finishlist::col;

namespace {

const QString kLib = QStringLiteral("Q80_仕上保守L");

class LibraryMaintenanceTest : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        // The finish-list file, the names and the units with their rows, made
        // once and copied for each test.
        if (!setUpMadeOnce(QStringLiteral("library-maintenance"), [this] {
                lib_ = newDatabase(kLib);
                schema::buildDatabase(*lib_, schema::databaseLike(schema::kFinishListFileTemplate, kLib),
                                      schema::systemDatabase(schema::kFinishListFileTemplate)->kind);
                line(1, QStringLiteral("FLOOR"));
                line(2, QStringLiteral("BASE"));
                line(3, QStringLiteral("TOP"));
                names_ = newDatabase(QStringLiteral("Q80_保守名称"));
                testsupport::createTables(*names_, schema::systemDatabase(QString::fromUtf16(schema::kProjectTemplate))->def.tables,
                                          {u"部位名称"});
                for (const auto& [code, name] : {std::pair{"001", "床"}, std::pair{"007", "ABC"}})
                    names_->execute(QStringLiteral("INSERT INTO 部位名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) "
                                                   "VALUES (4, '00', '000', ?, ?)"),
                                    {Value(QString::fromUtf8(code)), Value(QString::fromUtf8(name))});
                units_ = newDatabase(QStringLiteral("Q80_保守単位"));
                testsupport::createTables(*units_, schema::systemDatabase(schema::kUnitMaster)->def.tables, {u"単位ﾏｽﾀｰ"});
                units_->execute(QStringLiteral("INSERT INTO 単位ﾏｽﾀｰ (単位ｺｰﾄﾞ, 単位名称) VALUES ('0', 'm2'), ('1', 'm')"));
                lib_.reset();
                names_.reset();
                units_.reset();
            }))
            return;
        schema::registerProcedures();
        lib_ = connect(kLib);
        names_ = connect(QStringLiteral("Q80_保守名称"));
        units_ = connect(QStringLiteral("Q80_保守単位"));
    }
    // Line `eda` of finish 5 of part 001.
    void line(int eda, const QString& name) { testsupport::AddLibraryLine(*lib_, eda, name); }
    // The names of the stored lines of a part in 枝番 order.
    QStringList stored(const QString& part)
    {
        QStringList out;
        auto rs = lib_->query(QStringLiteral("SELECT 仕上名称 FROM O_仕上ﾘｽﾄB1 WHERE 仕上表部位ｺｰﾄﾞ = ? ORDER BY 枝番"),
                              {Value(part)});
        for (; !rs->eof(); rs->moveNext())
            out << rs->value(0).toDisplayText().trimmed();
        return out;
    }

    finishlist::Library& library()
    {
        if (!library_)
            library_ = std::make_unique<finishlist::Library>(kLib, *lib_, names_.get(), units_.get());
        return *library_;
    }
    // The maintenance screen shown and loaded, part 001 chosen.
    std::unique_ptr<Data_SL> openOnPart1(int edition = 0, pickers::PickerCalls* pickers = nullptr)
    {
        auto screen = std::make_unique<Data_SL>(library(), Data_SL::Role::Maintenance, nullptr);
        screen->setEdition(edition);
        screen->setPickerCalls(pickers);
        screen->resize(900, 500);
        screen->show();
        screen->Load();
        EXPECT_TRUE(screen->choosePart(1));
        return screen;
    }

    TestDataRoot root_;
    testsupport::ScriptedMessagesScope msgs_;
    std::unique_ptr<Connection> lib_, names_, units_;
    std::unique_ptr<finishlist::Library> library_;
};

QStringList matNames(GridModel& g, int rows)
{
    QStringList out;
    for (int r = 1; r <= rows; ++r)
        out << g.text(col::MatName, r);
    return out;
}

} // namespace

// The part columns list the name master's parts (its name fitted to 24
// bytes, the code right-aligned with blanks), the unit column the unit
// master's units; a unit master that cannot be read leaves only the units
// without items.
TEST_P(LibraryMaintenanceTest, DropDownsComeFromTheLibrarysMasters)
{
    Data_SL screen(library(), Data_SL::Role::Maintenance, nullptr);
    screen.Load();
    const QStringList parts{QString(26, u' '), QStringLiteral("床") + QString(22, u' ') + QStringLiteral("   1"),
                            QStringLiteral("ABC 　　　　　　　　　　   7")};
    EXPECT_EQ(screen.grid().cellType(col::PartName, 1).items, parts);
    EXPECT_EQ(screen.grid().cellType(col::SumPartName, 3).items, parts);
    EXPECT_EQ(screen.grid().cellType(col::TaniName, 1).items, (QStringList{" ", "m2", "m"}));

    units_->dropTable(QStringLiteral("単位ﾏｽﾀｰ"));
    Data_SL second(library(), Data_SL::Role::Maintenance, nullptr);
    second.Load();
    EXPECT_EQ(second.grid().cellType(col::PartName, 1).items, parts);
    EXPECT_EQ(second.grid().cellType(col::TaniName, 1).items, (QStringList{" "}));
}

// Whole rows cut leave the grid (the rows below move up, the row count
// stays) and paste back as rows with their hidden columns; copied whole
// rows pasted on a cell go to that cell with the list's own columns only;
// blank rows inserted, rows deleted after the question, copied rows
// inserted; the library keeps the result when the screen closes.
TEST_P(LibraryMaintenanceTest, EditCommandsFollowTheListsRowRules)
{
    auto open = openOnPart1();
    Data_SL& screen = *open;
    GridModel& g = screen.grid();
    ASSERT_EQ(matNames(g, 3), (QStringList{"FLOOR", "BASE", "TOP"}));
    const int rows = g.maxRows();
    const QString baseFinish = g.text(col::CarriedFinish, 2);
    ASSERT_FALSE(baseFinish.isEmpty());

    // Cut line 2 as a whole row: TOP moves up, both rows around are marked.
    g.setActiveCell(col::MatName, 2);
    g.setSelection(CellRange::rows(2, 2));
    screen.mnu_Cut->trigger();
    EXPECT_EQ(matNames(g, 3), (QStringList{"FLOOR", "TOP", ""}));
    EXPECT_EQ(g.maxRows(), rows);
    EXPECT_EQ(g.text(col::Changed, 1), "1");
    EXPECT_EQ(g.text(col::Changed, 2), "1");

    // Pasted on whole row 3: the line comes back with its hidden columns.
    g.setActiveCell(col::MatName, 3);
    g.setSelection(CellRange::rows(3, 3));
    screen.mnu_Paste->trigger();
    EXPECT_EQ(matNames(g, 3), (QStringList{"FLOOR", "TOP", "BASE"}));
    EXPECT_EQ(g.text(col::CarriedFinish, 3), baseFinish);
    EXPECT_EQ(g.text(col::Changed, 3), "1");
    EXPECT_GE(g.maxRows(), 103);

    // Copied whole row 1 pasted on one cell of row 6: from that cell on,
    // the list's columns only; the next paste goes to the active cell too.
    const QString part1 = g.text(col::Part, 1);
    g.setSelection(CellRange::rows(1, 1));
    screen.mnu_Copy->trigger();
    for (int r : {6, 8}) {
        g.setActiveCell(col::MatName, r);
        g.setSelection(CellRange(col::MatName, r));
        screen.mnu_Paste->trigger();
        EXPECT_EQ(g.text(col::MatName, r), part1) << r;
        EXPECT_EQ(g.text(col::CarriedFinish, r), "") << r;
        EXPECT_EQ(g.text(col::FirstSlotCode, r), "") << r;
        EXPECT_EQ(g.text(col::MatName, r + 1), "") << r;
    }
    // Those two rows cleared again as whole rows.
    g.setSelection(CellRange::rows(6, 8));
    screen.mnu_Clear->trigger();
    EXPECT_EQ(g.text(col::MatName, 6), "");

    // A blank row inserted above TOP, then deleted after the question.
    g.setActiveCell(col::MatName, 2);
    g.setSelection(CellRange(col::MatName, 2));
    screen.mnu_Insert_Spc->trigger();
    EXPECT_EQ(matNames(g, 4), (QStringList{"FLOOR", "", "TOP", "BASE"}));
    g.setSelection(CellRange::rows(2, 2));
    msgs_->answer(platform::mb::Cancel);
    screen.mnu_Delete->trigger();
    EXPECT_EQ(g.text(col::MatName, 3), "TOP");
    msgs_->answer(platform::mb::OK);
    screen.mnu_Delete->trigger();
    EXPECT_EQ(matNames(g, 3), (QStringList{"FLOOR", "TOP", "BASE"}));
    EXPECT_EQ(msgs_->calls().back().text, QStringLiteral("行削除を行います。よろしいですか"));

    // BASE copied as a row and inserted above itself.
    g.setSelection(CellRange::rows(3, 3));
    screen.mnu_Copy->trigger();
    screen.mnu_Insert_Copy->trigger();
    EXPECT_EQ(matNames(g, 4), (QStringList{"FLOOR", "TOP", "BASE", "BASE"}));

    screen.mnu_End->trigger();
    EXPECT_FALSE(screen.isVisible());
    EXPECT_EQ(stored(QStringLiteral("001")), (QStringList{"FLOOR", "TOP", "BASE", "BASE"}));
}

// The keys of the edit menu, pressed as a user does on whole rows chosen by
// their headers, reach the menu's commands also from the cell editor the
// grid keeps open in maintenance.
TEST_P(LibraryMaintenanceTest, ClipboardKeysFromTheCellEditorRunTheMenusRowRules)
{
    auto open = openOnPart1();
    Data_SL& screen = *open;
    QApplication::setActiveWindow(&screen);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&screen));
    GridModel& g = screen.grid();
    platform::GridView& view = *screen.view();
    const auto header = [&](int row) {
        view.setFocus();
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.cellRect(0, row).center());
        return QApplication::focusWidget();
    };
    QWidget* keys = header(2);
    ASSERT_TRUE(g.isWholeRowsSelected());
    ASSERT_NE(keys, nullptr);
    QTest::keyClick(keys, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(matNames(g, 3), (QStringList{"FLOOR", "TOP", ""}));
    keys = header(3);
    QTest::keyClick(keys, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(matNames(g, 3), (QStringList{"FLOOR", "TOP", "BASE"}));
    EXPECT_EQ(g.text(col::Changed, 3), "1");
}

// A material pair copied and pasted on another row's name: in editions 2
// and 5 the row keeps its own code and takes the name; otherwise both.
TEST_P(LibraryMaintenanceTest, NamePairPastedInEditions2And5KeepsTheRowsCode)
{
    for (const auto& [edition, code] : {std::pair{0, "A01"}, std::pair{2, "B02"}, std::pair{5, "B02"}}) {
        auto open = openOnPart1(edition);
        Data_SL& screen = *open;
        GridModel& g = screen.grid();
        g.setText(col::MatCode, 1, QStringLiteral("A01"));
        g.setText(col::MatCode, 2, QStringLiteral("B02"));
        g.setActiveCell(col::MatName, 1);
        g.setSelection(CellRange(col::MatName, 1));
        screen.mnu_Copy->trigger();
        g.setActiveCell(col::MatName, 2);
        g.setSelection(CellRange(col::MatName, 2));
        screen.mnu_Paste->trigger();
        EXPECT_EQ(g.text(col::MatName, 2), "FLOOR") << edition;
        EXPECT_EQ(g.text(col::MatCode, 2), QString::fromLatin1(code)) << edition;
        EXPECT_EQ(g.text(col::Changed, 2), "1") << edition;
    }
}

// 部位追加 offers the name master's parts; one the library already lists is
// refused, another is appended, chosen, and its first line saved under it.
TEST_P(LibraryMaintenanceTest, AddPartFromTheNameMaster)
{
    auto open = openOnPart1();
    Data_SL& screen = *open;
    ASSERT_TRUE(screen.Command2->isEnabled());
    QStringList offered;
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<Add_Bui*>(QApplication::activeModalWidget());
        if (!d)
            return;
        for (int i = 0; i < d->Combo1->count(); ++i)
            offered << d->Combo1->itemText(i);
        d->Combo1->setCurrentIndex(0);
        d->Command1_Click(); // 001: listed already
        d->Combo1->setCurrentIndex(1);
        d->Command1_Click();
    });
    screen.Command2_Click();
    EXPECT_EQ(offered, (QStringList{"  1  床", "  7  ABC"})) << (msgs_->calls().empty() ? std::string() : msgs_->calls().back().text.toStdString());
    ASSERT_FALSE(msgs_->calls().empty());
    EXPECT_EQ(msgs_->calls().back().text, QStringLiteral("この部位は既に登録されています"));
    EXPECT_EQ(screen.Combo1->currentText(), QStringLiteral("  7  ABC"));
    EXPECT_EQ(screen.engine().listBuiCode(), "007");
    GridModel& g = screen.grid();
    g.setText(col::Finish, 1, QStringLiteral("9"));
    emit screen.view()->cellChanged(col::Finish, 1);
    g.setText(col::MatName, 1, QStringLiteral("NEWPART"));
    emit screen.view()->cellChanged(col::MatName, 1);
    g.setText(col::Tani, 1, QStringLiteral("1"));
    emit screen.view()->cellChanged(col::Tani, 1);
    screen.mnu_End->trigger();
    EXPECT_EQ(stored(QStringLiteral("007")), (QStringList{"NEWPART"}));
}

// ﾏｽﾀｰ and マスタ参照 open the masters' pickers (never a project's
// additions) with the screen as their caller; edition 7 has no ﾏｽﾀｰ menu.
TEST_P(LibraryMaintenanceTest, MasterMenusOpenTheMastersPickers)
{
    struct Pickers : pickers::PickerCalls {
        std::vector<std::pair<int, int>> opened;
        QObject* caller = nullptr;
        void setCallingScreen(QObject* s, pickers::PickReceiver*) override { caller = s; }
        void setPickContext(pickers::PickSource, const QString&, const QString&) override {}
        void open(int kind, int source) override { opened.emplace_back(kind, source); }
        void unload(const QString&) override {}
    } p;
    auto open = openOnPart1(0, &p);
    Data_SL& screen = *open;
    ASSERT_NE(screen.mnu_MASTER, nullptr);
    EXPECT_TRUE(screen.mnu_MASTER->menuAction()->isVisible());
    auto* names = screen.findChild<QMenu*>(QStringLiteral("mnu_MEISYOU_MST"));
    ASSERT_NE(names, nullptr);
    names->actions().at(3)->trigger(); // 部位
    screen.grid().setActiveCell(col::MatName, 1);
    screen.mnu_Select_In->trigger();
    EXPECT_EQ(p.opened, (std::vector<std::pair<int, int>>{{4, pickers::kOpenMaster}, {8, pickers::kOpenMaster}}));
    EXPECT_EQ(p.caller, &screen);
    EXPECT_TRUE(screen.takesPicks());

    open->close();
    EXPECT_FALSE(openOnPart1(7)->mnu_MASTER->menuAction()->isVisible());
}

// 印刷 › 印刷... hands the screen's library to the print its opener gave;
// without one the item stays disabled.
TEST_P(LibraryMaintenanceTest, PrintMenuHandsTheLibraryToThePrint)
{
    struct Printer : finishlist::ui::LibraryPrinter {
        finishlist::Library* printed = nullptr;
        QWidget* over = nullptr;
        void printLibrary(finishlist::Library& l, QWidget* parent) override
        {
            printed = &l;
            over = parent;
        }
    } printer;
    auto screen = openOnPart1();
    ASSERT_NE(screen->mnu_PrintOut, nullptr);
    EXPECT_FALSE(screen->mnu_PrintOut->isEnabled());
    screen->setLibraryPrinter(&printer);
    ASSERT_TRUE(screen->mnu_PrintOut->isEnabled());
    screen->mnu_PrintOut->trigger();
    EXPECT_EQ(printer.printed, &library());
    EXPECT_EQ(printer.over, screen.get());
    screen->close();
}

TEV_DB_TEST_SUITE(LibraryMaintenanceTest);

} // namespace data_sl_test
