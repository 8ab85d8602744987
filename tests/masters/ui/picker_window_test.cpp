// The picker windows through their real widgets: lists filled from a name
// master, a project and the unit master, picks handed to the calling
// screen, the place picker's search, the nested pickers' context, and the
// placement kept per slot.
#include "app/appstate.h"
#include "app/schema/master_tables.h"
#include "app/schema/system_tables.h"
#include "masters/pickers/transfer.h"
#include "masters/ui/picker_desk.h"
#include "masters/ui/linked_picker.h"
#include "masters/ui/picker_window.h"
#include "platform/grid/gridmodel.h"
#include "platform/ui/gridview.h"
#include "support/dbtest.h"
#include "support/scripted_messages.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QFontMetrics>
#include <QStyle>
#include <QTest>

namespace picker_window_test {

using namespace pickers;
using platform::GridModel;
using platform::Value;
using platform::db::Connection;

namespace {

class TestDesk : public PickerDesk {
public:
    using PickerDesk::PickerDesk;
    Connection* master = nullptr;
    Connection* project = nullptr;
    Connection* units = nullptr;
    Connection* nameMaster() override { return master; }
    Connection* projectDatabase() override { return project; }
    Connection* unitMaster() override { return units; }
    bool linkedOption = false;
    bool masterConnect() override { return linkedOption; }
    QString nameMasterDatabase() override { return QStringLiteral("Q80_名称"); }
};

class Caller : public QObject, public PickReceiver {
public:
    ReceiverForm form = ReceiverForm::Generic;
    GridModel grid{30, 20};
    RecordedCell cell{QStringLiteral("SS"), 1, 1, 0};
    std::vector<Pick> picks;
    ReceiverForm receiverForm() const override { return form; }
    bool takesPicks() const override { return true; }
    RecordedCell recordedCell() const override { return cell; }
    GridModel* pickGrid(const QString& c) override { return c == QStringLiteral("SS") ? &grid : nullptr; }
    void followUp(FollowUp, const QString&, int, int) override {}
    void markChanged() override {}
};

class PickerWindowTest : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        // The name tables of the master and of the project, made one by one
        // once and copied for each test.
        if (!setUpMadeOnce(QStringLiteral("picker-window"), [this] {
                for (const QString& name : {QStringLiteral("Q80_名称"), QStringLiteral("Q80_物件")}) {
                    auto c = newDatabase(name);
                    for (const auto& t : schema::nameMasterTables())
                        c->createTable(t);
                }
            }))
            return;
        master_ = connect(QStringLiteral("Q80_名称"));
        project_ = connect(QStringLiteral("Q80_物件"));
        desk_ = std::make_unique<TestDesk>(state_);
        desk_->master = master_.get();
        desk_->project = project_.get();
    }
    void TearDown() override
    {
        desk_.reset();
        DbTest::TearDown();
    }
    static void add(Connection& c, const QString& table, const char* cls, const char* b1, const char* b2, const char* b3,
                    const QString& name)
    {
        c.execute(QStringLiteral("INSERT INTO %1 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES (?, ?, ?, ?, ?)").arg(table),
                  {Value(cls), Value(b1), Value(b2), Value(b3), Value(name)});
    }
    PickerWindow* open(int kind, int source)
    {
        desk_->open(kind, source);
        const WindowKind* w = windowFor(kind, source);
        return w ? desk_->window(w->name) : nullptr;
    }
    static QString row(PickerWindow* w, int r)
    {
        QStringList cells;
        for (int c = 1; c <= w->kind().nameCell(); ++c)
            cells << w->list().text(c, r);
        return cells.join(QLatin1Char('|'));
    }
    static QStringList visibleNames(PickerWindow* w)
    {
        QStringList out;
        for (int r = 1; r <= w->list().lastDataRow(); ++r)
            if (!w->list().isRowHidden(r))
                out << w->list().text(w->kind().nameCell(), r);
        return out;
    }

    // 田中 (this fixture's state, with the master-edit right) and a second
    // login 佐藤 on its own connections to the same lock table and master.
    struct SecondLogin {
        explicit SecondLogin(PickerWindowTest& t)
            : sys(t.newDatabase(QStringLiteral("Q80_ＱＺ基本情報"))), sys2(t.connect(QStringLiteral("Q80_ＱＺ基本情報"))),
              master2(t.connect(QStringLiteral("Q80_名称"))), desk(other)
        {
            sys->createTable(schema::lockTable());
            t.state_.cnSystem = sys.get();
            t.state_.loginName = QStringLiteral("田中");
            t.state_.userKengen = QStringLiteral("111");
            other.cnSystem = sys2.get();
            other.loginName = QStringLiteral("佐藤");
            other.userKengen = QStringLiteral("111");
            desk.master = master2.get();
        }
        std::unique_ptr<Connection> sys, sys2, master2;
        app::AppState other;
        TestDesk desk;
    };

    app::AppState state_;
    std::unique_ptr<Connection> master_, project_;
    std::unique_ptr<TestDesk> desk_;
    testsupport::ScriptedMessagesScope messages_;
};

TEST_P(PickerWindowTest, MasterAndAdditionListsAndPicks)
{
    add(*master_, "部位名称", "4", "00", "000", "012", "壁  ");
    add(*master_, "部位名称", "4", "00", "000", "003", "床");
    add(*master_, "部位名称", "4", "00", "000", "ABC", "変");
    add(*project_, "部位名称", "4", "00", "000", "105", "天井  ");
    add(*master_, "集計名称", "5", "00", "000", "123", "集計");

    PickerWindow* nm = open(4, kOpenMaster);
    ASSERT_TRUE(nm);
    EXPECT_EQ(nm->windowTitle(), QStringLiteral("名称マスタ部位参照"));
    EXPECT_TRUE(nm->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(nm->isVisible());
    // Ordered by code; names trimmed; a code that is no number shows blanks.
    EXPECT_EQ(row(nm, 1), QStringLiteral(" | |3|床"));
    EXPECT_EQ(row(nm, 2), QStringLiteral(" |1|2|壁"));
    EXPECT_EQ(row(nm, 3), QStringLiteral(" | | |変"));
    EXPECT_EQ(nm->list().maxRows(), 53);

    Caller caller;
    desk_->setCaller(&caller);
    caller.cell = {QStringLiteral("SS"), 2, 4, 0};
    emit nm->vaSpread1->cellDoubleClicked(4, 2);
    EXPECT_EQ(caller.grid.text(4, 2) + caller.grid.text(5, 2) + caller.grid.text(6, 2), QStringLiteral(" 12"));
    EXPECT_EQ(desk_->state().source, PickSource::Master);

    // Enter picks the active row.
    nm->list().setActiveCell(4, 1);
    platform::GridKeyEvent enter;
    enter.key = Qt::Key_Return;
    emit nm->vaSpread1->keyDown(&enter);
    EXPECT_EQ(enter.key, 0);
    EXPECT_EQ(caller.grid.text(6, 2), QStringLiteral("3"));

    // The twin lists the project's names as stored.
    PickerWindow* nt = open(4, kOpenAdditions);
    ASSERT_TRUE(nt);
    EXPECT_EQ(row(nt, 1), QStringLiteral("1|0|5|天井  "));
    emit nt->vaSpread1->cellDoubleClicked(1, 1);
    EXPECT_EQ(desk_->state().source, PickSource::Additions);
    // Its popup only copies; the room list's also deletes rows, on screen only.
    ASSERT_TRUE(nt->popEdit);
    for (QAction* a : nt->popEdit->actions())
        EXPECT_EQ(a->isEnabled(), a->objectName() == QLatin1String("pop_Copy")) << a->objectName().toStdString();
    add(*project_, "部屋名称", "7", "00", "000", "001", "居間");
    add(*project_, "部屋名称", "7", "00", "000", "002", "寝室");
    PickerWindow* rooms = open(7, kOpenAdditions);
    ASSERT_TRUE(rooms && rooms->popEdit);
    QAction* del = rooms->popEdit->findChild<QAction*>(QStringLiteral("pop_Delete"));
    ASSERT_TRUE(del && del->isEnabled());
    rooms->list().setActiveCell(4, 1);
    rooms->list().setSelection(platform::CellRange::row(1));
    del->trigger();
    EXPECT_EQ(row(rooms, 1), QStringLiteral(" | |2|寝室"));
    EXPECT_EQ(project_->scalar(QStringLiteral("SELECT COUNT(*) FROM 部屋名称")).toInt(), 2);

    // Asking again brings the same window forward.
    nm->showMinimized();
    EXPECT_EQ(open(4, kOpenMaster), nm);
    EXPECT_FALSE(nm->isMinimized());

    // 集計 shows the last two digits.
    PickerWindow* shukei = open(5, kOpenMaster);
    EXPECT_EQ(row(shukei, 1), QStringLiteral("2|3|集計"));
}

// Opened from a grid's cell, a name picker stands beside that cell, inside
// the screen, its list with the first column in view; opened from outside a
// grid, against the screen's right edge.
TEST_P(PickerWindowTest, APickerOpenedFromACellStandsBesideIt)
{
    add(*master_, "部位名称", "4", "00", "000", "012", "壁");
    QWidget screen;
    GridModel cells(10, 20);
    auto* grid = new platform::GridView(&screen);
    grid->setGridModel(&cells);
    grid->setGeometry(0, 0, 480, 260);
    auto* box = new QLineEdit(&screen);
    box->setGeometry(0, 270, 100, 24);
    screen.setGeometry(40, 60, 480, 300);
    screen.show();
    QApplication::setActiveWindow(&screen);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&screen));
    box->setFocus();
    PickerWindow* nm = open(4, kOpenMaster);
    ASSERT_TRUE(nm);
    const QRect area = nm->screen()->availableGeometry();
    EXPECT_NEAR(nm->geometry().right(), area.right(), 4); // widened to hold its name column
    EXPECT_GE(nm->geometry().top(), area.top() + 24) << "its title bar inside the screen";
    EXPECT_LE(nm->geometry().bottom(), area.bottom());
    nm->close();

    grid->setFocus();
    cells.setActiveCell(3, 4);
    const QRect at = grid->cellRect(3, 4);
    const QRect cell(grid->viewport()->mapToGlobal(at.topLeft()), at.size());
    nm = open(4, kOpenMaster);
    ASSERT_TRUE(nm);
    EXPECT_GT(nm->geometry().left(), cell.right());
    EXPECT_TRUE(area.contains(nm->geometry())) << nm->geometry().x() << "," << nm->geometry().y();
    // Every column of the list in view: the name column ends inside the grid.
    EXPECT_EQ(nm->list().leftCol(), 1);
    const QRect name = nm->vaSpread1->cellRect(nm->kind().nameCell(), 1);
    ASSERT_FALSE(name.isEmpty());
    EXPECT_LE(name.right(), nm->vaSpread1->viewport()->width());
}

TEST_P(PickerWindowTest, PlaceSearch)
{
    const char* codes[] = {"101", "102", "103", "104", "105", "106"};
    int i = 0;
    for (const char* n : {"Aホール", "前室A", "aロビー", "Ａ倉庫", "", "ABC"})
        add(*master_, "場所名称", "C", "00", "000", codes[i++], QString::fromUtf8(n));
    PickerWindow* w = open(11, kOpenMaster);
    ASSERT_TRUE(w);
    ASSERT_TRUE(w->txtSearchKey);
    EXPECT_EQ(visibleNames(w).size(), 6);
    struct Case {
        const char* key;
        bool fuzzy;
        QStringList shown;
    };
    const std::vector<Case> cases = {
        {"A", false, {"ABC", "Aホール"}},
        {"A", true, {"ABC", "Aホール", "前室A"}},
        {"?", false, {"ABC", "Aホール", "aロビー", "Ａ倉庫", "前室A"}},
        {"a", false, {"aロビー"}},
        {"", false, {"", "ABC", "Aホール", "aロビー", "Ａ倉庫", "前室A"}},
    };
    for (const Case& c : cases) {
        w->txtSearchKey->setText(QString::fromUtf8(c.key));
        (c.fuzzy ? w->optSearchType1 : w->optSearchType0)->setChecked(true);
        w->cmdSearch->click();
        QStringList shown = visibleNames(w);
        shown.sort();
        QStringList want = c.shown;
        want.sort();
        EXPECT_EQ(shown, want) << c.key << (c.fuzzy ? " fuzzy" : "");
    }
}

TEST_P(PickerWindowTest, NestedPickersOpenOnTheirContext)
{
    add(*master_, "種目名称", "1", "10", "000", "000", "設備");
    add(*master_, "種目名称", "1", "20", "000", "000", "建築");
    add(*master_, "科目名称", "3", "20", "007", "000", "左官");
    add(*master_, "科目名称", "3", "20", "015", "000", "塗装");
    add(*master_, "材料名称", "8", "20", "012", "001", "材A");
    add(*master_, "材料名称", "8", "30", "012", "002", "材B");
    add(*master_, "材料名称", "8", "20", "013", "001", "材C");
    add(*master_, "科目名称", "3", "30", "012", "000", "内装");

    desk_->setPickContext(PickSource::Master, QString(), QStringLiteral("015"));
    PickerWindow* k = open(3, kOpenMaster);
    ASSERT_TRUE(k);
    EXPECT_EQ(k->parentCombo->currentText(), QStringLiteral("建築"));
    EXPECT_EQ(k->list().activeRow(), 2);
    EXPECT_EQ(k->kamokuCd(), QStringLiteral("015"));
    EXPECT_TRUE(desk_->state().context(PickSource::Master).shumoku.isEmpty());
    // A click on the cost item 7 makes it 007.
    emit k->vaSpread1->cellClicked(4, 1);
    EXPECT_EQ(k->kamokuCd(), QStringLiteral("007"));
    // Moving to row 2 hands its cost item out and keeps the current one.
    bool cancel = false;
    emit k->vaSpread1->leaveCell(4, 1, 4, 2, &cancel);
    EXPECT_EQ(desk_->state().context(PickSource::Master).kamoku, QStringLiteral("015"));
    EXPECT_EQ(k->kamokuCd(), QStringLiteral("007"));
    emit k->vaSpread1->cellClicked(4, 1);

    // The material jump hands the context on and closes the cost items.
    desk_->setPickContext(PickSource::Master, QStringLiteral("20"), QStringLiteral("012"));
    desk_->window(QStringLiteral("nm_kamoku_s"))->close();
    PickerWindow* z = open(8, kOpenMaster);
    ASSERT_TRUE(z);
    EXPECT_EQ(z->parentCombo->currentText(), QStringLiteral("内装"));
    EXPECT_EQ(visibleNames(z), (QStringList{"材A", "材B"}));
    Caller caller;
    desk_->setCaller(&caller);
    emit z->vaSpread1->cellDoubleClicked(7, 2);
    QString code;
    for (int c = 1; c <= 6; ++c)
        code += caller.grid.text(c, 1);
    EXPECT_EQ(code, QStringLiteral("012002"));
}

TEST_P(PickerWindowTest, UnitPickerAndPlacements)
{
    auto units = newDatabase(QStringLiteral("Q80_単位"));
    for (const auto& t : schema::unitMasterTables())
        units->createTable(t);
    units->execute(QStringLiteral("INSERT INTO 単位ﾏｽﾀｰ (単位ｺｰﾄﾞ, 単位名称, 内訳数量連動区分) VALUES ('C', 'm2', '1')"));
    units->execute(QStringLiteral("INSERT INTO 単位ﾏｽﾀｰ (単位ｺｰﾄﾞ, 単位名称) VALUES ('7', '箇所')"));
    desk_->units = units.get();
    PickerWindow* t = open(10, kOpenAdditions);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->objectName(), QStringLiteral("tani"));
    // Its title fits its title bar beside the window's icon and its three buttons.
    {
        QFont title = QApplication::font();
        title.setBold(true);
        const int bar = t->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, t);
        EXPECT_GE(t->width(), QFontMetrics(title).horizontalAdvance(t->windowTitle()) + 4 * bar) << t->width();
    }
    EXPECT_EQ(row(t, 13), QStringLiteral("C|m2"));
    EXPECT_EQ(t->list().text(3, 13), QStringLiteral("1"));
    EXPECT_EQ(row(t, 8), QStringLiteral("7|箇所"));
    EXPECT_EQ(row(t, 1), QStringLiteral("0|"));
    Caller caller;
    desk_->setCaller(&caller);
    emit t->vaSpread1->cellDoubleClicked(2, 13);
    EXPECT_EQ(caller.grid.text(1, 1), QStringLiteral("C"));

    // A window closed in the normal state opens again where it was left.
    t->setGeometry(40, 50, 260, 300);
    const QRect kept = t->geometry();
    t->close();
    EXPECT_FALSE(desk_->isLoaded(QStringLiteral("tani")));
    EXPECT_EQ(desk_->state().masterPlace(10).left, kept.left() * 15);
    PickerWindow* again = open(10, kOpenMaster);
    EXPECT_EQ(again->geometry(), kept);
    // One left with its title bar above the screen opens inside it.
    const QRect area = again->screen()->availableGeometry();
    again->setGeometry(area.left() + 40, area.top() - 20, 260, 300);
    again->close();
    again = open(10, kOpenMaster);
    EXPECT_GE(again->geometry().top(), area.top() + 24) << again->geometry().y();

    // A name master without the table opens its picker empty.
    auto bare = newDatabase(QStringLiteral("Q80_空"));
    desk_->master = bare.get();
    PickerWindow* b = open(2, kOpenMaster);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->list().lastDataRow(), 0);
    EXPECT_TRUE(messages_->calls().empty());
}

TEST_P(PickerWindowTest, EditModeUnderTheRightAndTheEditLock)
{
    SecondLogin second(*this);
    TestDesk& otherDesk = second.desk;
    add(*master_, "部位名称", "4", "00", "000", "003", "床");

    PickerWindow* w = open(4, kOpenMaster);
    ASSERT_TRUE(w && w->option1);
    w->option1->click();
    ASSERT_TRUE(w->isEditing());
    EXPECT_TRUE(w->vaSpread2->isVisibleTo(w));
    EXPECT_EQ(w->editGrid().text(1, 1), QStringLiteral("  3"));
    // The edit grid's name column is as wide as the list's and follows the
    // window's width on screen.
    w->show();
    for (int px : {400, 700}) {
        w->resize(px, w->height());
        QApplication::processEvents();
        EXPECT_EQ(w->editGrid().colWidth(2), w->list().colWidth(w->kind().nameCell())) << px;
        EXPECT_GE(w->vaSpread2->cellRect(2, 1).width(), px / 2) << px;
    }

    // The popup: a copy of code and name inserted above row 1, then that
    // row deleted again; both mark the grid changed.
    auto pop = [&](const char* name) {
        QAction* a = w->popEdit->findChild<QAction*>(QLatin1String(name));
        ASSERT_TRUE(a) << name;
        a->trigger();
    };
    w->editGrid().setActiveCell(1, 1);
    w->editGrid().setSelection(platform::CellRange(1, 1, 2, 1));
    pop("pop_Copy");
    pop("pop_Insert_Paste");
    EXPECT_EQ(w->editGrid().text(2, 1), QStringLiteral("床"));
    EXPECT_EQ(w->editGrid().text(2, 2), QStringLiteral("床"));
    EXPECT_TRUE(w->editFlg);
    w->editGrid().setSelection(platform::CellRange(1, 1, 2, 1));
    pop("pop_Delete");
    EXPECT_EQ(w->editGrid().text(2, 1), QStringLiteral("床"));
    EXPECT_EQ(w->editGrid().text(2, 2), QString());
    w->editFlg = false;

    // The second login is refused while the first edits, and named.
    otherDesk.open(4, kOpenMaster);
    PickerWindow* w2 = otherDesk.window(QStringLiteral("nm_bui_s"));
    w2->option1->click();
    EXPECT_FALSE(w2->isEditing());
    ASSERT_EQ(messages_->calls().size(), 1u);
    EXPECT_EQ(messages_->calls()[0].text, QStringLiteral("「 田中 」 が編集中です。"));

    // A duplicate stored code at row 2: nothing written, still editing.
    w->editGrid().setText(1, 2, QStringLiteral("03"));
    w->editGrid().setText(2, 2, QStringLiteral("二重"));
    w->editFlg = true;
    w->option0->click();
    EXPECT_TRUE(w->isEditing());
    EXPECT_EQ(messages_->calls().back().text, QStringLiteral("2行目 ｺｰﾄﾞが重複しています。入力し直してください。"));
    EXPECT_EQ(master_->scalar(QStringLiteral("SELECT COUNT(*) FROM 部位名称")).toText(), QStringLiteral("1"));

    // Mended and saved; the list follows the edit grid; the lock is free again.
    w->editGrid().setText(1, 2, QStringLiteral("  7"));
    w->option0->click();
    EXPECT_FALSE(w->isEditing());
    EXPECT_EQ(row(w, 2), QStringLiteral(" | |7|二重"));
    EXPECT_EQ(master_->scalar(QStringLiteral("SELECT 分類名称 FROM 部位名称 WHERE 分類3 = '007'")).toText(),
              QStringLiteral("二重"));
    w2->option1->click();
    EXPECT_TRUE(w2->isEditing());

    // Without the right: refused with the login named.
    state_.userKengen = QStringLiteral("110");
    PickerWindow* heya = open(7, kOpenMaster);
    heya->option1->click();
    EXPECT_FALSE(heya->isEditing());
    EXPECT_EQ(messages_->calls().back().text, QStringLiteral("ﾛｸﾞｲﾝﾕｰｻﾞｰ｢田中｣はﾏｽﾀｰを編集する権限がありません。"));
    otherDesk.closeAll();
}

TEST_P(PickerWindowTest, NestedEditModeMarksItsCostItemAndSavesUnderItsOwner)
{
    SecondLogin second(*this);
    TestDesk& otherDesk = second.desk;
    add(*master_, "種目名称", "1", "20", "000", "000", "建築");
    add(*master_, "種目名称", "1", "30", "000", "000", "内装");
    add(*master_, "科目名称", "3", "20", "013", "000", "左官");
    add(*master_, "科目名称", "3", "30", "012", "000", "内装");
    add(*master_, "材料名称", "8", "30", "012", "001", "材A");
    add(*master_, "材料名称", "8", "30", "012", "002", "材B");
    add(*master_, "材料名称", "8", "20", "013", "001", "材C");
    auto mark = [&](const char* column, const char* kamoku) {
        const Value v = master_->scalar(QStringLiteral("SELECT %1 FROM 科目名称 WHERE 分類2 = ?").arg(QString::fromUtf8(column)),
                                        {Value(kamoku)});
        return v.isNull() ? QString() : v.toText();
    };

    // 田中 edits the materials of 012 (filed under work kind 30, though the
    // window's own work kind is 20): the mark is on 012.
    desk_->setPickContext(PickSource::Master, QStringLiteral("20"), QStringLiteral("012"));
    PickerWindow* z = open(8, kOpenMaster);
    ASSERT_TRUE(z && z->option1 && z->option1->isEnabled());
    z->option1->click();
    ASSERT_TRUE(z->isEditing());
    EXPECT_FALSE(z->parentCombo->isEnabled());
    EXPECT_EQ(z->editGrid().text(1, 1), QStringLiteral("  1"));
    EXPECT_EQ(z->editGrid().text(2, 2), QStringLiteral("材B"));
    // Beside its one code column the edit grid's name column is wider than
    // the list's (six code cells); a narrow window gives both the minimum.
    z->show();
    z->resize(700, z->height());
    QApplication::processEvents();
    EXPECT_GT(z->editGrid().colWidth(2), z->list().colWidth(z->kind().nameCell()));
    EXPECT_GT(z->list().colWidth(z->kind().nameCell()), 30.62);
    z->resize(150, z->height());
    QApplication::processEvents();
    EXPECT_NEAR(z->editGrid().colWidth(2), 30.62, 1e-4);
    EXPECT_NEAR(z->list().colWidth(z->kind().nameCell()), 30.62, 1e-4);
    EXPECT_EQ(mark("LOGIN材料", "012"), QStringLiteral("田中"));

    // 佐藤: the materials of 012 are refused naming 田中; its specifications
    // are free; the cost items of the master are refused while 田中 edits.
    otherDesk.setPickContext(PickSource::Master, QStringLiteral("30"), QStringLiteral("012"));
    otherDesk.open(8, kOpenMaster);
    PickerWindow* z2 = otherDesk.window(QStringLiteral("nm_zairyo_s"));
    z2->option1->click();
    EXPECT_FALSE(z2->isEditing());
    EXPECT_EQ(messages_->calls().back().text, QStringLiteral("「 田中 」 が編集中です。"));
    z2->close();
    otherDesk.setPickContext(PickSource::Master, QStringLiteral("30"), QStringLiteral("012"));
    otherDesk.open(9, kOpenMaster);
    PickerWindow* t2 = otherDesk.window(QStringLiteral("nm_tekiyo_s"));
    t2->option1->click();
    EXPECT_TRUE(t2->isEditing());
    EXPECT_EQ(mark("LOGIN規格", "012"), QStringLiteral("佐藤"));
    t2->option0->click();
    EXPECT_EQ(mark("LOGIN規格", "012"), QString());
    otherDesk.setPickContext(PickSource::Master, QStringLiteral("20"), QString());
    otherDesk.open(3, kOpenMaster);
    PickerWindow* k2 = otherDesk.window(QStringLiteral("nm_kamoku_s"));
    k2->option1->click();
    EXPECT_FALSE(k2->isEditing());

    // Saved under the owner 30 / 012; the list keeps the cost item in its
    // first cells; mark and lock are given back.
    z->editGrid().setText(1, 3, QStringLiteral("  5"));
    z->editGrid().setText(2, 3, QStringLiteral("材D"));
    z->editFlg = true;
    z->option0->click();
    EXPECT_FALSE(z->isEditing());
    EXPECT_TRUE(z->parentCombo->isEnabled());
    EXPECT_EQ(master_->scalar(QStringLiteral("SELECT COUNT(*) FROM 材料名称 WHERE 分類1 = '30' AND 分類2 = '012'")).toInt(), 3);
    EXPECT_EQ(master_->scalar(QStringLiteral("SELECT COUNT(*) FROM 材料名称 WHERE 分類1 = '20'")).toInt(), 1);
    EXPECT_EQ(row(z, 3), QStringLiteral(" |1|2| | |5|材D"));
    EXPECT_EQ(mark("LOGIN材料", "012"), QString());
    k2->option1->click();
    EXPECT_TRUE(k2->isEditing());

    // 佐藤's cost items: a code filed under another work kind is refused and
    // the window stays in 追加; closing with the error is cancelled.
    k2->editGrid().setText(1, 2, QStringLiteral("012"));
    k2->editGrid().setText(2, 2, QStringLiteral("重複"));
    k2->editFlg = true;
    k2->option0->click();
    EXPECT_TRUE(k2->isEditing());
    EXPECT_TRUE(messages_->calls().back().text.startsWith(QStringLiteral("2行目の科目ｺｰﾄﾞと種目ｺｰﾄﾞ")));
    EXPECT_FALSE(k2->close());
    k2->editGrid().setText(1, 2, QStringLiteral("014"));
    EXPECT_TRUE(k2->close());
    EXPECT_EQ(master_->scalar(QStringLiteral("SELECT 分類1 FROM 科目名称 WHERE 分類2 = '014'")).toText(), QStringLiteral("20"));
    // The materials of 012 stay where they were.
    EXPECT_EQ(master_->scalar(QStringLiteral("SELECT COUNT(*) FROM 材料名称")).toInt(), 4);
    otherDesk.closeAll();
}

TEST_P(PickerWindowTest, LinkedPickerReplacesThePlainOnes)
{
    add(*master_, "科目名称", "3", "20", "012", "000", "内装");
    add(*master_, "材料名称", "8", "20", "012", "001", "50%引きボード");
    add(*master_, "材料名称", "8", "20", "012", "002", "5000ボード");
    add(*master_, "摘要名称", "9", "20", "012", "007", "厚12");
    PickerWindow* plain = open(8, kOpenMaster);
    ASSERT_TRUE(plain);
    desk_->linkedOption = true;
    desk_->open(9, kOpenMaster);
    EXPECT_FALSE(desk_->isLoaded(QStringLiteral("nm_zairyo_s")));
    LinkedPicker* l = desk_->linked(false);
    ASSERT_TRUE(l);
    EXPECT_EQ(l->windowTitle(), QStringLiteral("名称マスタ参照 [材料・規格]"));
    EXPECT_EQ(l->kamokuCd(), QStringLiteral("012"));
    EXPECT_EQ(l->list(0).text(7, 2), QStringLiteral("5000ボード"));
    EXPECT_EQ(l->list(1).text(7, 1), QStringLiteral("厚12"));
    // "%" of a key stands for itself.
    l->txtSearchKey[0]->setText(QStringLiteral("50%"));
    l->cmdSearch[0]->click();
    EXPECT_FALSE(l->list(0).isRowHidden(1));
    EXPECT_TRUE(l->list(0).isRowHidden(2));

    // Material and specification into a finish-list row.
    GridModel b1l(800, 10);
    struct FinishCaller : Caller {
        GridModel* b1l = nullptr;
        GridModel* pickGrid(const QString& c) override { return c == QStringLiteral("SS_B1L") ? b1l : nullptr; }
    } fc;
    fc.form = ReceiverForm::FinishList;
    fc.b1l = &b1l;
    fc.cell = {QStringLiteral("SS_B1L"), 2, 8, 0};
    desk_->setCaller(&fc);
    emit l->spd[0]->cellDoubleClicked(7, 1);
    emit l->spd[1]->cellDoubleClicked(7, 1);
    EXPECT_EQ(b1l.text(7, 2), QStringLiteral(" 12  1"));
    EXPECT_EQ(b1l.text(9, 2), QStringLiteral(" 12  7"));
    EXPECT_EQ(b1l.text(11, 2), QStringLiteral(" 12"));

    // Without the option the plain picker comes back and the linked one closes.
    desk_->linkedOption = false;
    desk_->open(8, kOpenMaster);
    EXPECT_FALSE(desk_->linked(false));
    EXPECT_TRUE(desk_->isLoaded(QStringLiteral("nm_zairyo_s")));
}

TEV_DB_TEST_SUITE(PickerWindowTest);

} // namespace

} // namespace picker_window_test
