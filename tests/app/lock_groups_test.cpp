// Lock groups, the name-master window row, the master editors' take, the
// shell's two "take a code unless held" operations and the per-cost-item
// marks: held × requested tables of cases, the holder named, and releases
// that leave every other row.
#include "app/locks.h"
#include "app/schema/databases.h"
#include "app/schema/system_tables.h"
#include "platform/messages.h"
#include "support/dbtest.h"
#include "support/schema_check.h"

#include <set>

namespace lock_groups_test {

using namespace mdlChgSQL;
using platform::Value;
using platform::db::Connection;

namespace {

// The tests put rows into a real lock table on behalf of some login, call a take or release as the
// login in me_, and compare three things: the answer, the holder left in haitaUser, and the rows
// now in the table. Expected results are written out by hand in blockers() and in the case lists,
// so they don't depend on the code under test. Rows are read in registration order, which lets a
// test find a newly taken row at the end. The cost-item marks are the exception: they live in two
// columns of the name master and not in the lock table.
const QString kMaster = QStringLiteral("Q80_名称ﾏｽﾀｰ");
const QString kOtherDb = QStringLiteral("Q80_名称ﾏｽﾀｰ２");
const QString kMe = QStringLiteral("田中");
const QString kOther = QStringLiteral("佐藤");

// An empty table stands for a NULL テーブルコード, which is how a window row or a lock without a table is
// stored. add() and rows() translate in both directions, so rows can be compared with ==.
struct LockRow {
    QString user, db, code, table;
    bool operator==(const LockRow&) const = default;
};
// GoogleTest finds this overload by the argument's type and prints user/db/code/table when a
// comparison fails.
void PrintTo(const LockRow& r, std::ostream* os) { *os << (r.user + "/" + r.db + "/" + r.code + "/" + r.table).toStdString(); }

class LockGroupsTest : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // The base set-up may skip or fail the test, and a fatal failure there returns only from
        // the base method. The databases below must not be made in that case.
        if (IsSkipped() || HasFatalFailure())
            return;
        sys_ = newDatabase(QStringLiteral("Q80_ＱＺ基本情報"));
        sys_->createTable(schema::lockTable());
        names_ = newDatabase(kMaster);
        // Only the cost-item table is made from the name master's template, as the marks test
        // needs no other.
        testsupport::createTables(*names_, schema::systemDatabase(schema::kNameMasterTemplate)->def.tables, {u"科目名称"});
        // me_ borrows this connection; sys_ owns it and is declared earlier, so it outlives me_.
        me_.cnSystem = sys_.get();
        me_.loginName = kMe;
        messages_ = std::make_shared<platform::ScriptedMessages>();
        // The scripted messages record each box, so a test can require that none was shown.
        platform::Messages::install(messages_);
    }
    void TearDown() override
    {
        platform::Messages::install(nullptr);
        DbTest::TearDown();
    }
    void add(const LockRow& r)
    {
        sys_->execute(QStringLiteral("INSERT INTO 排他制御 (ユーザー名, 工事名称, 排他区分, テーブルコード) VALUES (?, ?, ?, ?)"),
                      {Value(r.user), Value(r.db), Value(r.code), r.table.isEmpty() ? Value::null() : Value(r.table)});
    }
    // 登録順 is not among the inserted columns, so the table supplies it, and back() is the row added
    // last.
    std::vector<LockRow> rows()
    {
        std::vector<LockRow> r;
        auto rs = sys_->query(QStringLiteral("SELECT ユーザー名, 工事名称, 排他区分, テーブルコード FROM 排他制御 ORDER BY 登録順"));
        for (; !rs->eof(); rs->moveNext())
            r.push_back({rs->value(0).toText(), rs->value(1).toText(), rs->value(2).toText(),
                         rs->value(3).isNull() ? QString() : rs->value(3).toText()});
        return r;
    }
    void clear() { sys_->execute(QStringLiteral("DELETE FROM 排他制御")); }

    std::unique_ptr<Connection> sys_, names_;
    app::AppState me_;
    std::shared_ptr<platform::ScriptedMessages> messages_;
};

// The decision tables, written out: the tables that block each request.
std::set<int> blockers(LockGroup g, int asked)
{
    // Tables 1 and 3 exclude themselves, each other, and 8 and 9.
    if (asked == 1 || asked == 3)
        return {1, 3, 8, 9};
    // 8 and 9 yield to 1 and 3 but not to themselves or each other: with 8 held, asking for 8 or 9
    // is granted and adds a second row.
    if (asked == 8 || asked == 9)
        return {1, 3};
    // In the name master, 13 conflicts with 11 and 12 in both directions, while 11 and 12 can be
    // held together. In the other group these three fall through to the last line and exclude just
    // themselves.
    if (g == LockGroup::NameMaster && asked == 11)
        return {11, 13};
    if (g == LockGroup::NameMaster && asked == 12)
        return {12, 13};
    if (g == LockGroup::NameMaster && asked == 13)
        return {11, 12, 13};
    // The remaining tables conflict with their own number alone: 5 held blocks 5 and lets 6
    // through.
    return {asked};
}

TEST_P(LockGroupsTest, EveryHeldTableAgainstEveryAskedTableOfBothGroups)
{
    for (LockGroup g : {LockGroup::NameMaster, LockGroup::NameAddition}) {
        const QString code = g == LockGroup::NameMaster ? QStringLiteral("01") : QStringLiteral("22");
        EXPECT_EQ(app::codeText(LockGroupCode(g)), code);
        for (int held = 1; held <= 13; ++held) {
            for (int asked = 1; asked <= 13; ++asked) {
                SCOPED_TRACE(code.toStdString() + " held " + std::to_string(held) + " asked " + std::to_string(asked));
                // A granted take leaves its row behind, so each of the 2 × 13 × 13 combinations
                // needs an empty table first.
                clear();
                add({kOther, kMaster, code, QString::number(held)});
                me_.haitaUser.clear();
                const bool busy = blockers(g, asked).count(held) > 0;
                // For example, 8 held and 1 asked is busy, while 8 held and 9 asked is free.
                ASSERT_EQ(LockGroupTake(me_, g, asked, kMaster) == app::LockResult::Busy, busy);
                if (busy) {
                    EXPECT_EQ(me_.haitaUser, kOther);
                    // A refused take must not write a row; the one row is the holder's.
                    EXPECT_EQ(rows().size(), 1u);
                } else {
                    EXPECT_EQ(rows().back(), (LockRow{kMe, kMaster, code, QString::number(asked)}));
                }
            }
        }
    }
    EXPECT_TRUE(messages_->calls().empty());
}

TEST_P(LockGroupsTest, OnlyRowsOfTheGroupOnTheDatabaseBlockAndTheCallersOwnRowsCount)
{
    // Table 3 would block a request for 1, so this row and the next show that database and code
    // are compared as well as the table number.
    add({kOther, kOtherDb, QStringLiteral("01"), QStringLiteral("3")}); // another database
    add({kOther, kMaster, QStringLiteral("22"), QStringLiteral("3")});  // the other group
    add({kOther, kMaster, QStringLiteral("01"), QString()});            // a window row: no table
    // This take writes the caller's row for table 1, and that row is what refuses table 8 next.
    EXPECT_EQ(LockGroupTake(me_, LockGroup::NameMaster, 1, kMaster), app::LockResult::Free);
    // The caller's own row of a conflicting table blocks a second table, as anybody's.
    EXPECT_EQ(LockGroupTake(me_, LockGroup::NameMaster, 8, kMaster), app::LockResult::Busy);
    EXPECT_EQ(me_.haitaUser, kMe);
}

TEST_P(LockGroupsTest, AReleaseDeletesJustTheCallersRowOfThatCodeTableAndDatabase)
{
    // Each row differs from the one to be released (田中, this database, 01, table 4) in at least
    // one field, so a release that ignored a field would delete too much.
    const std::vector<LockRow> kept{{kMe, kMaster, QStringLiteral("01"), QStringLiteral("5")},
                                    {kMe, kOtherDb, QStringLiteral("01"), QStringLiteral("4")},
                                    {kMe, kMaster, QStringLiteral("22"), QStringLiteral("4")},
                                    {kMe, kMaster, QStringLiteral("01"), QString()},
                                    {kMe, kMaster, QStringLiteral("99"), QString()},
                                    {kOther, kMaster, QStringLiteral("01"), QStringLiteral("6")}};
    // Added ahead of the others, so that after its deletion the remaining rows equal kept in order
    // too.
    add({kMe, kMaster, QStringLiteral("01"), QStringLiteral("4")});
    for (const LockRow& r : kept)
        add(r);
    LockGroupRelease(me_, LockGroup::NameMaster, 4, kMaster);
    EXPECT_EQ(rows(), kept);
    NameMasterWindowRelease(me_, kMaster);
    auto left = kept;
    // Index 3 is the caller's 01 row without a table. His 01 row with table 5 has to survive, so
    // the window release must tell the two apart.
    left.erase(left.begin() + 3);
    EXPECT_EQ(rows(), left);
}

TEST_P(LockGroupsTest, TheWindowRowIsRefusedOnlyByAnotherLoginsOtherOperation)
{
    struct Case {
        LockRow held;
        bool busy;
    } cases[] = {
        {{kOther, kMaster, QStringLiteral("01"), QStringLiteral("3")}, false}, // others may have the window open
        {{kOther, kMaster, QStringLiteral("99"), QString()}, false},
        {{kMe, kMaster, QStringLiteral("30"), QString()}, false},
        {{kOther, kOtherDb, QStringLiteral("30"), QString()}, false},
        {{kOther, kMaster, QStringLiteral("30"), QString()}, true}, // a copy of the master
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.held.code.toStdString() + " " + c.held.user.toStdString());
        clear();
        add(c.held);
        ASSERT_EQ(NameMasterWindowTake(me_, kMaster) == app::LockResult::Busy, c.busy);
        // A refusal leaves the held row alone; a grant adds the window row to it.
        EXPECT_EQ(rows().size(), c.busy ? 1u : 2u);
        if (!c.busy) {
            EXPECT_EQ(rows().back(), (LockRow{kMe, kMaster, QStringLiteral("01"), QString()}));
        }
    }
}

// The shell's two takes of one code, and the master editors' take, over
// the same held rows.
TEST_P(LockGroupsTest, TheTakesOfOneCodeDifferInTheCallersOwnRows)
{
    const QString db = QStringLiteral("Q80_物件");
    struct Case {
        const char* name;
        std::vector<LockRow> held;
        // Expected "busy" answers of the three takes, in the order of the list below.
        bool kbn, mdi, mst;
        // The user of the first held row, which the first two takes name when they refuse.
        QString holder;
    } cases[] = {
        {"nothing held", {}, false, false, false, {}},
        {"own row of the code", {{kMe, db, QStringLiteral("51"), {}}}, false, true, false, kMe},
        {"another login's row of the code", {{kOther, db, QStringLiteral("51"), {}}}, true, true, true, kOther},
        {"another code", {{kOther, db, QStringLiteral("17"), {}}}, false, false, false, {}},
        {"the code on another database", {{kOther, kMaster, QStringLiteral("51"), {}}}, false, false, false, {}},
        {"own row first, then another's",
         {{kMe, db, QStringLiteral("51"), {}}, {kOther, db, QStringLiteral("51"), {}}},
         false,
         true,
         true,
         kMe},
    };
    using Take = std::function<bool(app::AppState&)>;
    // The position in this list matters: the loop picks the expected answer, and the login to be
    // named, by index.
    const std::vector<std::pair<const char*, Take>> takes{
        {"mdlChgSQL::HaitaLockKbn", [&](app::AppState& s) { return HaitaLockKbn(s, app::LockKind::MstKankyo, db) == app::LockResult::Busy; }},
        {"MDI_data_main_logic::HaitaLockKbn",
         [&](app::AppState& s) { return MDI_data_main_logic::HaitaLockKbn(s, app::LockKind::MstKankyo, db) == app::LockResult::Busy; }},
        {"HaitaLockMst", [&](app::AppState& s) { return HaitaLockMst(s, app::LockKind::MstKankyo, db, false) == app::LockResult::Busy; }},
    };
    for (const Case& c : cases) {
        for (size_t t = 0; t < takes.size(); ++t) {
            SCOPED_TRACE(std::string(c.name) + " / " + takes[t].first);
            clear();
            for (const LockRow& r : c.held)
                add(r);
            const bool expected = t == 0 ? c.kbn : t == 1 ? c.mdi : c.mst;
            // A placeholder that no login uses, so a refusal has to overwrite it to pass.
            me_.haitaUser = QStringLiteral("-");
            ASSERT_EQ(takes[t].second(me_), expected);
            const size_t before = c.held.size();
            if (expected) {
                EXPECT_EQ(rows().size(), before);
                // HaitaLockMst names the other login, the shell's take the first row.
                EXPECT_EQ(me_.haitaUser, t == 2 ? kOther : c.holder);
            } else {
                // mdlChgSQL::HaitaLockKbn writes no second row for its own.
                const bool ownAlready = t == 0 && !c.held.empty() && c.held.front().user == kMe;
                // With the caller's row first and another login's second, the first take answers
                // free and the count stays at 2. The other two refuse the same rows.
                EXPECT_EQ(rows().size(), before + (ownAlready ? 0 : 1));
            }
        }
    }
    // With force the master editors' take always adds its row.
    clear();
    // Another login holds the very code asked for, and force still gets a second row written.
    add({kOther, db, QStringLiteral("01"), {}});
    EXPECT_EQ(HaitaLockMst(me_, app::LockKind::MeishoMst, db, true), app::LockResult::Free);
    EXPECT_EQ(rows().size(), 2u);
}

TEST_P(LockGroupsTest, ACostItemMarkIsTakenByOneConditionalUpdateAndGivenBackOnlyByItsHolder)
{
    using kamoku_marks::Mark;
    // Leaves exactly one row, the pair 05/003; the first argument fills LOGIN材料 and the second
    // LOGIN規格.
    auto setRow = [&](const Value& zai, const Value& kik) {
        names_->execute(QStringLiteral("DELETE FROM 科目名称"));
        names_->execute(QStringLiteral("INSERT INTO 科目名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称, LOGIN材料, LOGIN規格) "
                                       "VALUES ('3', '05', '003', '000', '内装', ?, ?)"),
                        {zai, kik});
    };
    auto mark = [&](Mark m) {
        return names_->scalar(QStringLiteral("SELECT %1 FROM 科目名称 WHERE 分類1 = '05' AND 分類2 = '003'").arg(kamoku_marks::column(m)));
    };
    // NULL, empty and blank all count as not held, and a login may take its own mark again.
    struct Case {
        const char* name;
        Value held;
        bool busy;
    } cases[] = {
        {"null", Value::null(), false},
        {"empty", Value(QString()), false},
        {"blank", Value(QStringLiteral(" ")), false},
        {"own", Value(kMe), false},
        {"other", Value(kOther), true},
    };
    for (Mark m : {Mark::Zairyo, Mark::Kikaku}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(kamoku_marks::column(m).toStdString() + " " + c.name);
            // The other column held by another login never matters.
            if (m == Mark::Zairyo)
                setRow(c.held, Value(kOther));
            else
                setRow(Value(kOther), c.held);
            const auto r = kamoku_marks::take(*names_, m, kMe, QStringLiteral("05"), QStringLiteral("003"));
            EXPECT_EQ(r.busy, c.busy);
            // With a row present, marked is the opposite of busy, also when the login already held
            // the mark.
            EXPECT_EQ(r.marked, !c.busy);
            EXPECT_EQ(r.holder, c.busy ? kOther : QString());
            EXPECT_EQ(mark(m).toDisplayText(), c.busy ? kOther : kMe);
            // A release clears the login's own mark only.
            kamoku_marks::release(*names_, m, kMe, QStringLiteral("05"), QStringLiteral("003"));
            // The release runs after a refused take too, and the other login's mark must still be
            // there.
            EXPECT_EQ(mark(m).toDisplayText(), c.busy ? kOther : QString());
            EXPECT_EQ(mark(m == Mark::Zairyo ? Mark::Kikaku : Mark::Zairyo).toDisplayText(), kOther);
        }
    }
    // A pair without a row: free, nothing marked, nothing written.
    const auto none = kamoku_marks::take(*names_, Mark::Zairyo, kMe, QStringLiteral("05"), QStringLiteral("004"));
    EXPECT_FALSE(none.busy);
    EXPECT_FALSE(none.marked);
    // Still the one row of 05/003: a take never inserts the missing pair.
    EXPECT_EQ(names_->scalar(QStringLiteral("SELECT COUNT(*) FROM 科目名称")).toInt(), 1);
}

} // namespace

// TEST_P only defines the tests; they run once the suite is instantiated with its parameters.
TEV_DB_TEST_SUITE(LockGroupsTest);

} // namespace lock_groups_test
