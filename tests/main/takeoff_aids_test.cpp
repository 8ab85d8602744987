// The formula aids through their windows and their real places: the take-off
// screen's buttons (一室集計, 建具, ﾒﾓﾘ式ｺﾋﾟｰ, 開口補強) and its automatic-code
// pickers, the shell's 自動計算編集 and ﾒﾓﾘ式編集, and the project manager's
// 自動演算設定 and ﾒﾓﾘ式設定; each editor stores in one transaction and a
// failed store keeps its window open with the edits.
#include "room_project_fixture.h"

#include "app/schema/master_tables.h"
#include "app/schema/takeoff_tables.h"
#include "platform/grid/gridmodel.h"
#include "platform/ui/gridview.h"
#include "projects/ui/s_menu.h"
#include "support/schema_check.h"
#include "takeoff/roomcalc/grid_layout.h"
#include "takeoff/ui/aids/fitting_windows.h"
#include "takeoff/ui/aids/jido_enzan_edit.h"
#include "takeoff/ui/aids/memory_copy.h"
#include "takeoff/ui/aids/memory_shiki_edit.h"
#include "takeoff/ui/aids/room_totalization.h"
#include "takeoff/ui/data_d9.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace takeoff_aids_test {

using namespace filestest;
using platform::Value;
using namespace takeoff::ui;
namespace ss = finishlist::layout::ss;
namespace mem = finishlist::layout::mem;

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

// Runs `fill` on the modal window the next command opens.
template <class W>
void onDialog(std::function<void(W&)> fill)
{
    // The function is copied into the timer, which fires after onDialog has returned. What the
    // callers capture by reference stays valid because the command they run next blocks until the
    // window closes.
    QTimer::singleShot(0, [fill] {
        auto* w = qobject_cast<W*>(QApplication::activeModalWidget());
        ASSERT_NE(w, nullptr);
        fill(*w);
    });
}

// Fixture around the project Q80_部屋. Tests plant rooms through db_, drive the windows, and read
// through the same connection what the windows stored.
class TakeoffAidsTest : public RoomProject {
protected:
    void SetUp() override
    {
        RoomProject::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        db_ = s_.openDatabase(QStringLiteral("Q80_部屋"));
    }
    void TearDown() override
    {
        db_.reset();
        RoomProject::TearDown();
    }
    // Plants a room with A = 5.00, B = 4.00 and two lines. The first has codes, name and unit with
    // A*B = 20, the second just the formula 2*3 = 6; the room total of 26.00 is built on these.
    void room(long long key, const QString& no)
    {
        // Several texts are stored padded with leading blanks, and the room number is brought to
        // four places in the same way: 101 becomes " 101".
        db_->execute(U("INSERT INTO O_仕上拾Ｄ１ (区分, キー１, キー２, 連番, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋ＮＯ, 部屋名称, "
                       "最大寸法Ｘ, 最大寸法Ｙ, 天井, 巾木, ﾀｲﾌﾟ, ショットコード, 仕上区分ｺｰﾄﾞ, 床面積, 周長, ＳＥＱＮＯ) "
                       "VALUES ('D1', ?, ?, ?, ' 1', '  ', ?, '会議室', '  500', '  400', '  240', ' 60', ' ', 0, 0, 20, 18, 0)"),
                     {Value(key), Value(key), Value(key), Value(no.rightJustified(4))});
        const char* formulas[] = {"A*B", "2*3"};
        for (int k3 = 1; k3 <= 2; ++k3)
            db_->execute(U("INSERT INTO O_仕上拾Ｄ９ (区分, 連番Ｄ１, キー１, キー２, キー３, 仕上ﾘｽﾄｺｰﾄﾞ部位, "
                           "仕上ﾘｽﾄｺｰﾄﾞ仕上, 仕上名称, 増減式, ＳＥＱＮＯ, 単位) VALUES ('D9', ?, ?, 1, ?, ?, ?, ?, ?, ?, ?)"),
                         {Value(key), Value(key), Value(k3), Value(k3 == 1 ? U("001") : QString()),
                          Value(k3 == 1 ? U("0000000001") : QString()), Value(k3 == 1 ? U("ﾋﾞﾆﾙ床ｼｰﾄ") : QString()),
                          Value(QString::fromLatin1(formulas[k3 - 1])), Value(k3), Value(k3 == 1 ? U("C") : QString())});
    }
    // Opens the take-off screen on a stored room. The room key is set before DataS4_After and
    // Display, which then have a room to show. The screen deletes itself on closing, so callers
    // hold it in a QPointer.
    Data_D9* open(MDI_data_main& shell, long long key)
    {
        auto* screen = new Data_D9(shell.project(), &shell);
        screen->setWindowFlag(Qt::Window);
        screen->setAttribute(Qt::WA_DeleteOnClose);
        screen->setCategory(0);
        screen->setTakenRoom(key, false);
        screen->DataS4_After(1);
        screen->Display();
        return screen;
    }
    // Gives the rows of one type as "code:formula", sorted by code. The connection is a parameter
    // because the same table is read from the project and from the basic information database.
    QStringList autoRows(platform::db::Connection& c, int type)
    {
        QStringList l;
        auto rs = c.query(U("SELECT コード, 演算式 FROM 自動演算式 WHERE ﾀｲﾌﾟ = ? ORDER BY コード"), {Value(type)});
        for (; !rs->eof(); rs->moveNext())
            l << QString::number(rs->value(0).toInt()) + U(":") + rs->value(1).toText().trimmed();
        return l;
    }
    std::unique_ptr<Connection> db_;
};

} // namespace

TEST_P(TakeoffAidsTest, ShellEditorsStoreTheProjectsFormulasAndAFailedStoreKeepsTheWindow)
{
    QPointer<MDI_data_main> shell = openShell();
    ASSERT_FALSE(shell.isNull());

    // 自動計算編集: type 0 shows its four built-in rows locked; a user code is
    // stored in upper case when the type changes, the next type shown.
    bool seen = false;
    // Grid cells are addressed by column, then row. The flag seen is needed because a window that
    // never opens would otherwise leave these checks out without a sign.
    onDialog<Frm_JidoEnzanEdit>([&](Frm_JidoEnzanEdit& w) {
        seen = true;
        EXPECT_EQ(w.grid().text(2, 1), U("A*B"));
        EXPECT_TRUE(w.grid().isLocked(2, 4));
        EXPECT_FALSE(w.grid().isLocked(2, 5));
        w.grid().setText(2, 6, U("a*b*2"));
        // Choosing another type stores the one shown before, so the rows of type 0 are in the
        // database from here on, whatever happens to type 6.
        w.typeList().setCurrentIndex(3);  // type 6
        EXPECT_EQ(w.shownType(), 6);
        EXPECT_EQ(w.grid().text(3, 3), U("軒面積(勾配なし)"));
        // A store that fails keeps the window on the type with its edits.
        w.grid().setText(2, 5, U("A*E"));
        messages_->clear();
        // Taking away a column that the store writes is a way to make it fail. The close must then
        // be given up with the edit still in the grid.
        db_->dropColumn(U("自動演算式"), U("備考"));
        w.closeButton().click();
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(w.shownType(), 6);
        EXPECT_EQ(w.grid().text(2, 5), U("A*E"));
        EXPECT_EQ(messages_->calls().size(), 1u);
        // mid(4) skips the four built-in rows. Row 5 was left empty but is stored as "5:", so the
        // formula in row 6 keeps its code 6.
        EXPECT_EQ(autoRows(*db_, 0).mid(4), (QStringList{U("5:"), U("6:A*B*2")}));
        // The column comes back from the schema's own definition, after which the same click on
        // close can store.
        db_->addColumn(U("自動演算式"), *testsupport::find(schema::projectMasterTables(), U("自動演算式"))->column(U("備考")));
        w.closeButton().click();
        EXPECT_FALSE(w.isVisible());
    });
    shell->runCommand(shell::Cmd::OptOutKEdit);
    EXPECT_TRUE(seen);
    EXPECT_EQ(autoRows(*db_, 6).mid(4), QStringList{U("5:A*E")}) << boxes().toStdString();

    // ﾒﾓﾘ式編集: a failed store keeps the window with its rows and says why;
    // once the table is back the same close stores them.
    messages_->clear();
    seen = false;
    onDialog<Frm_MemoryShikiEdit>([&](Frm_MemoryShikiEdit& w) {
        seen = true;
        w.grid().setText(1, 1, U("G"));
        w.grid().setText(2, 1, U("A*2"));
        // Row 2 gets a formula but no symbol. Such a row is not stored and the next one moves up,
        // so G and H end as codes 1 and 2.
        w.grid().setText(1, 2, U(""));
        w.grid().setText(2, 2, U("lost"));
        w.grid().setText(1, 3, U("H"));
        db_->dropColumn(U("ﾒﾓﾘ式物件"), U("コメント"));
        w.closeButton().click();
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(w.closedBy(), dialogs::CloseReason::None);
        EXPECT_EQ(messages_->calls().size(), 1u);
        EXPECT_EQ(w.grid().text(1, 3), U("H"));
        // The whole table is made anew here, so what is read afterwards can only come from the
        // second close.
        db_->dropTable(U("ﾒﾓﾘ式物件"));
        db_->createTable(*testsupport::find(schema::takeoffTables(), U("ﾒﾓﾘ式物件")));
        w.closeButton().click();
        EXPECT_FALSE(w.isVisible());
    });
    shell->runCommand(shell::Cmd::MemoryMst);
    EXPECT_TRUE(seen);
    // Rows with キー１ = 0 are those of the project; a room's own formulas carry its key, as the one
    // planted for room 4 in the last test does.
    auto rs = db_->query(U("SELECT コード, 記号 FROM ﾒﾓﾘ式物件 WHERE キー１ = 0 ORDER BY コード"));
    QStringList stored;
    for (; !rs->eof(); rs->moveNext())
        stored << QString::number(rs->value(0).toInt()) + rs->value(1).toText().trimmed();
    EXPECT_EQ(stored, (QStringList{U("1G"), U("2H")}));
    EXPECT_TRUE(shell->close());
}

TEST_P(TakeoffAidsTest, ManagerSettingsEditTheBasicInformation)
{
    program_ = std::make_unique<wiring::Program>(s_);
    s_menu* manager = program_->makeManager();
    ASSERT_TRUE(manager->Form_Load()) << boxes().toStdString();
    // The manager's editors work on the basic information database, not on a project, so the
    // results are read through a connection of their own.
    auto sys = s_.openDatabase(QString::fromUtf16(schema::kBasicInfoDatabase));

    bool seen = false;
    onDialog<Frm_JidoEnzanEdit>([&](Frm_JidoEnzanEdit& w) {
        seen = true;
        // Three built-in rows make row 4 the first one open to the user, where type 0 has four and
        // starts at row 5.
        w.typeList().setCurrentIndex(1);  // type 4: three built-in rows
        EXPECT_TRUE(w.grid().isLocked(2, 3));
        EXPECT_FALSE(w.grid().isLocked(2, 4));
        w.grid().setText(2, 4, U("A*E"));
        w.closeButton().click();
    });
    manager->runCommand(QStringLiteral("mnu_OptOutKEdit"));
    EXPECT_TRUE(seen);
    EXPECT_EQ(autoRows(*sys, 4), (QStringList{U("1:A*B"), U("2:(A+B)*2"), U("3:(A+B)*2*E"), U("4:A*E")}))
        << boxes().toStdString();

    seen = false;
    onDialog<Frm_MemoryShikiEdit>([&](Frm_MemoryShikiEdit& w) {
        seen = true;
        // The symbols of the first ten rows are blanked, since a row without one is not stored. K
        // is then the single row left.
        for (int r = 1; r <= 10; ++r)
            w.grid().setText(1, r, QString());
        w.grid().setText(1, 1, U("K"));
        w.grid().setText(2, 1, U("1.5"));
        w.closeButton().click();
    });
    manager->runCommand(QStringLiteral("mnu_MemoryMst"));
    EXPECT_TRUE(seen);
    EXPECT_EQ(sys->scalar(U("SELECT COUNT(*) FROM ﾒﾓﾘ式マスター")).toInt(), 1);
    EXPECT_EQ(sys->scalar(U("SELECT 記号 FROM ﾒﾓﾘ式マスター WHERE コード = 1")).toText().trimmed(), U("K"));
}

TEST_P(TakeoffAidsTest, TakeoffButtonsOpenTheAidsBesideTheScreen)
{
    room(3, U("101"));
    // The sizes are in millimetres: a fitting of 1.80 by 2.00 with the additional measures 0.60
    // and 0.30.
    db_->execute(U("INSERT INTO O_建具拾１ (キー１, キー２, 建具記号, 建具形状, 本体巾, 本体高さ, 本体増減巾, 本体増減高さ) VALUES "
                   "(1, 1, 'AW1', '5', '1800', '2000', '600', '300')"));
    QPointer<MDI_data_main> shell = openShell();
    ASSERT_FALSE(shell.isNull());
    QPointer<Data_D9> d9 = open(*shell, 3);
    platform::GridModel& g = d9->room().ss;

    // 建具: "－" appends the symbol to the active line's formula, and the
    // room is recalculated (AW1 is no fitting of the take-off: it counts 0).
    d9->commandButton(8).click();
    auto* tategu = qobject_cast<Data_D9_TateguS*>(d9->aidWindow(U("Data_D9_TateguS")));
    ASSERT_NE(tategu, nullptr);
    EXPECT_TRUE(tategu->isVisible());
    EXPECT_TRUE(tategu->windowFlags() & Qt::WindowStaysOnTopHint);
    // The area is 1.80 × 2.00 less 0.60 × 0.30, that is 3.60 - 0.18 = 3.42.
    EXPECT_EQ(tategu->grid().text(8, 1), U("3.42"));
    // The aids write into the active line of the take-off grid, so the cell is chosen before the
    // fitting is taken.
    g.setActiveCell(ss::Zogensiki, 1);
    tategu->takeFitting(1);
    EXPECT_EQ(g.text(ss::Zogensiki, 1), U("A*B-AW1"));
    EXPECT_TRUE(d9->room().changed);

    // 開口補強: pattern 4 without a partition height, then the lintel set.
    d9->commandButton(24).click();
    auto* mazikiri = qobject_cast<Data_D9_MazikiriS*>(d9->aidWindow(U("Data_D9_MazikiriS")));
    ASSERT_NE(mazikiri, nullptr);
    EXPECT_FALSE(mazikiri->patternPicture(6).isVisibleTo(mazikiri));
    g.setActiveCell(ss::Zogensiki, 2);
    mazikiri->usePattern(4);
    // The pattern is appended to the formula already there. E stays a symbol because no partition
    // height was entered, while the measures of AW1 go in as numbers and its symbol goes into the
    // memo column.
    EXPECT_EQ(g.text(ss::Zogensiki, 2), U("2*3+(1.80+2*E+0.60+2*0.30)"));
    EXPECT_EQ(g.text(ss::Memo, 2), U("AW1"));
    // A height that is not a number is refused, and the formula keeps the text from the pattern
    // before.
    mazikiri->partitionHeight().setText(U("x"));
    messages_->clear();
    mazikiri->usePattern(5);
    EXPECT_EQ(boxes(), U("入力が不正です"));
    EXPECT_EQ(g.text(ss::Zogensiki, 2), U("2*3+(1.80+2*E+0.60+2*0.30)"));

    // 一室集計: the room is saved, then its totals are read from the stored lines.
    g.setText(ss::Zogensiki, 1, U("A*B"));
    g.setText(ss::Zogensiki, 2, U("2*3"));
    g.setText(ss::Memo, 2, QString());
    messages_->clear();
    QStringList totals;
    onDialog<Data_D9_RoomTotalization>([&](Data_D9_RoomTotalization& w) {
        for (int r = 1; r <= w.grid().maxRows(); ++r)
            totals << w.grid().text(2, r) + U("=") + w.grid().text(7, r);
        w.closeButton().click();
    });
    d9->commandButton(16).click();
    EXPECT_EQ(totals, QStringList{U("1=26.00")}) << boxes().toStdString();
    EXPECT_FALSE(tategu && tategu->isVisible());  // the aids close before the save

    // ﾒﾓﾘ式ｺﾋﾟｰ: without another room it says so; with one it lists it and
    // copies its memory formulas into the shown memory grid.
    messages_->clear();
    d9->commandButton(23).click();
    EXPECT_EQ(boxes(), U("他部屋が存在しません。"));
    room(4, U("102"));
    db_->execute(U("INSERT INTO ﾒﾓﾘ式物件 (タイプ区分, キー１, コード, 記号, 計算式, 計, コメント) VALUES (0, 4, 1, 'Q', 'A*3', 15, 'x')"));
    d9->commandButton(23).click();
    auto* copy = qobject_cast<Data_D9_MemoryCopy*>(d9->aidWindow(U("Data_D9_MemoryCopy")));
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->grid().maxRows(), 1);
    EXPECT_EQ(copy->grid().text(2, 1), U("102"));
    messages_->clear();
    // The copy writes into the memory grid of the screen, so it is refused while that grid is
    // hidden and works once it is shown.
    d9->setMemoryShown(false);
    EXPECT_FALSE(copy->CopyMemory(1));
    EXPECT_EQ(boxes(), U("メモリ式を表示してください。"));
    d9->setMemoryShown(true);
    // G stands in the first row so that the copy has something to replace: afterwards Q must be
    // there, not behind it.
    d9->room().memory.setText(mem::Kigo, 1, U("G"));
    messages_->clear();
    messages_->answer(platform::mb::Yes);
    EXPECT_TRUE(copy->CopyMemory(1));
    EXPECT_EQ(d9->room().memory.text(mem::Kigo, 1), U("Q"));
    // The total of A*3 with A = 5.00, stored as 15, is shown with two decimals.
    EXPECT_EQ(d9->room().memory.text(mem::Kei, 1), U("15.00"));
    EXPECT_TRUE(d9->room().memory.text(mem::Kigo, 2).isEmpty());

    // The automatic-code pickers write the active line's code.
    g.setActiveCell(ss::JidoEnzan, 1);
    onDialog<Frm_Auto>([](Frm_Auto& w) {
        EXPECT_TRUE(w.option(0).isChecked());
        // The number of the option is the code written: option 2 puts "2" into the active line
        // when the window closes.
        w.option(2).setChecked(true);
        w.close();
    });
    d9->showAutoPicker();
    EXPECT_EQ(g.text(ss::JidoEnzan, 1), U("2"));
    onDialog<Frm_JidoEnzanEdit>([](Frm_JidoEnzanEdit& w) {
        EXPECT_EQ(w.grid().maxRows(), 4);  // the built-in rows of the standard shape
        // With four rows shown, row 6 cannot be picked and the window stays open. Picking row 3
        // succeeds and also closes it, as nothing else here does.
        EXPECT_FALSE(w.pickRow(6));
        EXPECT_TRUE(w.pickRow(3));
    });
    d9->showAutoFormulaPick();
    EXPECT_EQ(g.text(ss::JidoEnzan, 1), U("3"));
    g.setText(ss::JidoEnzan, 1, QString());
    messages_->clear();
    EXPECT_TRUE(d9->close()) << boxes().toStdString();
    // The screen deletes itself through a posted event, which is delivered here so that it is gone
    // before the shell is closed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    messages_->clear();
    EXPECT_TRUE(shell->close()) << boxes().toStdString();
}

TEV_DB_TEST_SUITE(TakeoffAidsTest);

} // namespace takeoff_aids_test
