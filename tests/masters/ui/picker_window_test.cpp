// The picker windows through their real widgets: lists filled from a name
// master, a project and the unit master, picks handed to the calling
// screen, the place picker's search, the nested pickers' context, and the
// placement kept per slot.
#include "app/appstate.h"
#include "app/schema/master_tables.h"
#include "masters/pickers/transfer.h"
#include "masters/ui/picker_desk.h"
#include "masters/ui/picker_window.h"
#include "platform/grid/gridmodel.h"
#include "platform/ui/gridview.h"
#include "support/dbtest.h"
#include "support/scripted_messages.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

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
};

class Caller : public QObject, public PickReceiver {
public:
    GridModel grid{30, 20};
    RecordedCell cell{QStringLiteral("SS"), 1, 1, 0};
    std::vector<Pick> picks;
    ReceiverForm receiverForm() const override { return ReceiverForm::Generic; }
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
        DbTest::SetUp();
        if (IsSkipped())
            return;
        master_ = newDatabase(QStringLiteral("Q80_名称"));
        project_ = newDatabase(QStringLiteral("Q80_物件"));
        for (auto* c : {master_.get(), project_.get()})
            for (const auto& t : schema::nameMasterTables())
                c->createTable(t);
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

    // Asking again brings the same window forward.
    nm->showMinimized();
    EXPECT_EQ(open(4, kOpenMaster), nm);
    EXPECT_FALSE(nm->isMinimized());

    // 集計 shows the last two digits.
    PickerWindow* shukei = open(5, kOpenMaster);
    EXPECT_EQ(row(shukei, 1), QStringLiteral("2|3|集計"));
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
    EXPECT_EQ(row(t, 13), QStringLiteral("C|m2"));
    EXPECT_EQ(t->list().text(3, 13), QStringLiteral("1"));
    EXPECT_EQ(row(t, 8), QStringLiteral("7|箇所"));
    EXPECT_EQ(row(t, 1), QStringLiteral("0|"));
    Caller caller;
    desk_->setCaller(&caller);
    emit t->vaSpread1->cellDoubleClicked(2, 13);
    EXPECT_EQ(caller.grid.text(1, 1), QStringLiteral("C"));

    // A window closed in the normal state opens again where it was left.
    t->setGeometry(40, 50, 200, 300);
    const QRect kept = t->geometry();
    t->close();
    EXPECT_FALSE(desk_->isLoaded(QStringLiteral("tani")));
    EXPECT_EQ(desk_->state().masterPlace(10).left, kept.left() * 15);
    PickerWindow* again = open(10, kOpenMaster);
    EXPECT_EQ(again->geometry(), kept);

    // A name master without the table opens its picker empty.
    auto bare = newDatabase(QStringLiteral("Q80_空"));
    desk_->master = bare.get();
    PickerWindow* b = open(2, kOpenMaster);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->list().lastDataRow(), 0);
    EXPECT_TRUE(messages_->calls().empty());
}

TEV_DB_TEST_SUITE(PickerWindowTest);

} // namespace
