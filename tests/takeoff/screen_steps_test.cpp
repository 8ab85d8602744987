// The item grid's aids against hand-worked grids, on both backends:
// linked parts inserted before the next item with the finish codes of the
// rows above, the minus-part default, memory references resolved only in
// items without a minus part, and the learning master's cost items.
#include "screen_fixture.h"

#include "app/schema/option_tables.h"
#include "platform/grid/gridmodel.h"
#include "takeoff/roomcalc/grid_layout.h"
#include "takeoff/screen/open_room.h"
#include "takeoff/screen/steps.h"

namespace screen_steps_test {

namespace ss = finishlist::layout::ss;
using platform::Value;
using takeoff::screen::ProjectRoomSteps;

namespace {

class ScreenSteps : public ScreenDbTest {
protected:
    void SetUp() override
    {
        ScreenDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        for (const auto& t : schema::projectOptionTables())
            if (!db_->tableExists(t.name, true))
                db_->createTable(t);
    }
    // Rows of (part, finish) from row 1 on; "-" leaves a cell blank.
    static void rows(platform::GridModel& g, std::initializer_list<std::pair<const char*, const char*>> items)
    {
        int r = 1;
        for (const auto& [part, finish] : items) {
            g.setText(ss::BuiCode, r, QString::fromUtf8(part) == u"-" ? QString() : QString::fromUtf8(part));
            g.setText(ss::SiageCode, r, QString::fromUtf8(finish) == u"-" ? QString() : QString::fromUtf8(finish));
            g.setText(ss::Zogensiki, r, QStringLiteral("1"));
            ++r;
        }
    }
    static QStringList items(const platform::GridModel& g)
    {
        QStringList out;
        for (int r = 1; r <= g.lastDataRow(); ++r)
            out << g.text(ss::BuiCode, r) + u'/' + g.text(ss::SiageCode, r);
        return out;
    }
    void link(const char* part, std::initializer_list<const char*> linked)
    {
        platform::db::Params p{Value(QString::fromLatin1(part))};
        for (const char* l : linked)
            p.push_back(Value(QString::fromLatin1(l)));
        while (p.size() < 8)
            p.push_back(Value(QStringLiteral("   ")));
        db_->execute(QStringLiteral("INSERT INTO 自動部位設定 (元部位コード, 連番, 連携部位コード1, 連携部位コード2, 連携部位コード3, "
                                    "連携部位コード4, 連携部位コード5, 連携部位コード6, 連携部位コード7) VALUES (?, 1, ?, ?, ?, ?, ?, ?, ?)"),
                     p);
    }
    platform::GridModel grid_{ss::ColumnCount, 20};
};

} // namespace

TEST_P(ScreenSteps, LinkedPartsGoBeforeTheNextItemWithTheFinishOfARowAbove)
{
    link("012", {"013", "   ", "014"});
    link("015", {"012"});
    rows(grid_, {{"13", "5"}, {"12", "1"}, {"-", "-"}, {"15", "2"}});
    ProjectRoomSteps steps(db_.get());
    steps.MinusBui_Load();
    steps.autoBuiSet(grid_, QStringLiteral("12"), 2);
    // Linked parts 1 and 3 (2 is blank) directly before the next item: 13
    // takes the finish of the item above, 14 has none in the room.
    EXPECT_EQ(items(grid_), (QStringList{"13/5", "12/1", "/", "13/5", "14/ZZZZZZZZZZ", "15/2"}));
    EXPECT_EQ(grid_.text(ss::Keisen, 4), QStringLiteral("1"));
    EXPECT_EQ(grid_.text(ss::Keisen, 5), QStringLiteral("1"));
    // The last item: the linked part goes after the last row with data.
    steps.autoBuiSet(grid_, QStringLiteral("15"), 6);
    EXPECT_EQ(items(grid_).mid(5), (QStringList{"15/2", "12/1"}));
    // A part that no row of the table names adds nothing.
    steps.autoBuiSet(grid_, QStringLiteral("99"), 1);
    EXPECT_EQ(grid_.lastDataRow(), 7);
}

TEST_P(ScreenSteps, MinusPartDefaultNeedsTheLinkedPartTable)
{
    db_->execute(QStringLiteral("INSERT INTO ﾏｲﾅｽ部位設定 (元部位コード, ﾏｲﾅｽ部位) VALUES ('012', '013')"));
    db_->execute(QStringLiteral("INSERT INTO ﾏｲﾅｽ部位設定 (元部位コード, ﾏｲﾅｽ部位) VALUES ('015', '020')"));
    rows(grid_, {{"13", "5"}, {"12", "1"}, {"15", "2"}});
    ProjectRoomSteps steps(db_.get());
    steps.MinusBui_Load();
    // An empty linked-part table: no default either.
    steps.autoBuiSet(grid_, QStringLiteral("12"), 2);
    EXPECT_EQ(grid_.text(ss::MinusBuiCode, 2), QString());
    link("099", {"013"});
    steps.autoBuiSet(grid_, QStringLiteral("12"), 2);
    EXPECT_EQ(grid_.text(ss::MinusBuiCode, 2), QStringLiteral("13"));
    EXPECT_EQ(grid_.text(ss::MinusSiage, 2), QStringLiteral("5")); // the first row carrying part 13
    steps.autoBuiSet(grid_, QStringLiteral("15"), 3);
    EXPECT_EQ(grid_.text(ss::MinusBuiCode, 3), QStringLiteral("20"));
    EXPECT_EQ(grid_.text(ss::MinusSiage, 3), QString()); // no row carries part 20
}

TEST_P(ScreenSteps, MemoryReferencesResolveOnlyInItemsWithoutAMinusPart)
{
    rows(grid_, {{"12", "1"}, {"15", "2"}, {"16", "3"}, {"-", "-"}});
    grid_.setText(ss::Gyokei, 1, QStringLiteral("6.00"));
    grid_.setText(ss::Kei, 1, QStringLiteral("6.00"));
    grid_.setText(ss::Zogensiki, 2, QStringLiteral("#12#1"));
    grid_.setText(ss::Kei, 2, QStringLiteral("0.00")); // the totals the formulas gave
    grid_.setText(ss::Kei, 4, QStringLiteral("0.00"));
    grid_.setText(ss::MinusBuiCode, 3, QStringLiteral("12"));
    grid_.setText(ss::Zogensiki, 4, QStringLiteral("#12#1"));
    ProjectRoomSteps steps(db_.get());
    EXPECT_TRUE(steps.memoryRefCal(grid_));
    EXPECT_DOUBLE_EQ(grid_.text(ss::Gyokei, 2).toDouble(), 6.0); // item 12/1 above sums 6
    EXPECT_DOUBLE_EQ(grid_.text(ss::Kei, 2).toDouble(), 6.0);
    EXPECT_EQ(grid_.text(ss::Gyokei, 4), QString()); // the item has a minus part: unresolved
    EXPECT_EQ(grid_.text(ss::Kei, 4), QStringLiteral("0.00"));
    EXPECT_EQ(grid_.text(ss::Kei, 1), QStringLiteral("6.00")); // other totals are kept
    platform::GridModel none(ss::ColumnCount, 5);
    rows(none, {{"12", "1"}});
    EXPECT_FALSE(steps.memoryRefCal(none));
}

TEST_P(ScreenSteps, LearnedCostItemsFillOnlyEmptyOr999)
{
    for (const auto& t : schema::basicInfoMasterTables())
        if (t.name == u"学習マスター")
            db_->createTable(t);
    db_->execute(QStringLiteral("INSERT INTO 学習マスター (仕上名称, 振替科目) VALUES ('ｶﾍﾞ', '012')"));
    db_->execute(QStringLiteral("INSERT INTO 学習マスター (仕上名称, 振替科目) VALUES ('ﾕｶ', '999')"));
    ProjectRoomSteps steps(db_.get());
    steps.Gakushu_Load(db_.get(), true);
    EXPECT_EQ(steps.learnedCount(), 2);
    struct Case {
        const char* name;
        const char* kamoku;
        const char* expected;
    };
    const Case cases[] = {{"かべ", "", "12"}, {"カベ", "5", "5"}, {"ｶﾍﾞ", "999", "12"}, {"ゆか", "", "999"}, {"天井", "", ""}};
    int r = 1;
    for (const Case& c : cases) {
        grid_.setText(ss::ZairyoName, r, QString::fromUtf8(c.name));
        grid_.setText(ss::Kamoku, r, QString::fromUtf8(c.kamoku));
        steps.gakusyuKamoku(grid_, r);
        EXPECT_EQ(grid_.text(ss::Kamoku, r), QString::fromUtf8(c.expected)) << c.name;
        ++r;
    }
    // Switched off: nothing is learned.
    ProjectRoomSteps off(db_.get());
    off.Gakushu_Load(db_.get(), false);
    grid_.setText(ss::Kamoku, 1, QString());
    off.gakusyuKamoku(grid_, 1);
    EXPECT_EQ(grid_.text(ss::Kamoku, 1), QString());
}

TEV_DB_TEST_SUITE(ScreenSteps);

} // namespace screen_steps_test
