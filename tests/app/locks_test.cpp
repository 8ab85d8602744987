// The lock table shared by all workstations: which takes are refused and
// whom the warning names, what the tests answer, that releases touch only
// the login's own rows, that a database error never reads as "free", that
// opening a project checks the project and its masters and marks them in use,
// and that two workstations racing for one lock never both get it.
#include "app/locks.h"
#include "app/shared_connections.h"
#include "app/open_project.h"
#include "app/schema/option_tables.h"
#include "app/schema/system_tables.h"
#include "platform/messages.h"
#include "support/dbtest.h"

#include <barrier>
#include <functional>
#include <thread>

namespace locks_test {

using namespace mdlChgSQL;
using platform::Value;
using platform::db::Connection;
namespace mb = platform::mb;

namespace {

// Two logins work on one lock table through separate connections, me_ on sys_ and other_ on
// otherConn_, much as two workstations would. A test places rows with add(), calls a lock
// operation with one of the states, then checks the answer, the holder left in haitaUser, the
// recorded message boxes and the rows in registration order. The project's option table names some
// of the masters that opening a project marks, so the opening tests fill it or leave it empty on
// purpose. The last test runs both logins in threads that a barrier keeps in step.
const QString kProject = QStringLiteral("Q80_テスト物件");
const QString kMe = QStringLiteral("田中");
const QString kOther = QStringLiteral("佐藤");
const QString kThird = QStringLiteral("鈴木");

// One lock row without its table code, which these operations are not tested for.
struct Row {
    QString user, db, code;
    bool operator==(const Row&) const = default;
};

// Lets GoogleTest print a row as user/db/code when a comparison fails.
void PrintTo(const Row& r, std::ostream* os) { *os << (r.user + "/" + r.db + "/" + r.code).toStdString(); }

class LocksTest : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        // The lock table and the project's option table, made once and copied
        // for each test.
        if (!setUpMadeOnce(QStringLiteral("locks"), [this] {
                // The connection is a temporary and closes at the end of this statement; the test
                // opens its own below.
                newDatabase(QStringLiteral("Q80_ＱＺ基本情報"))->createTable(schema::lockTable());
                auto project = newDatabase(kProject);
                // Of the project's option tables only オプション is made, the one the opening tests
                // fill.
                for (const auto& t : schema::projectOptionTables())
                    if (t.name == QStringLiteral("オプション"))
                        project->createTable(t);
            }))
            return;
        sys_ = connect(QStringLiteral("Q80_ＱＺ基本情報"));
        project_ = connect(kProject);
        me_ = stateFor(kMe, *sys_);
        // The second login needs a connection of its own because the race uses both at the same
        // time from two threads.
        otherConn_ = connect(QStringLiteral("Q80_ＱＺ基本情報"));
        other_ = stateFor(kOther, *otherConn_);
        messages_ = std::make_shared<platform::ScriptedMessages>();
        platform::Messages::install(messages_);
    }
    void TearDown() override
    {
        platform::Messages::install(nullptr);
        DbTest::TearDown();
    }

    // The state keeps a plain pointer to the connection, so the connection must outlive it. The
    // fixture's member order sees to that, as members are destroyed from the last to the first.
    app::AppState stateFor(const QString& login, Connection& c)
    {
        app::AppState s;
        s.cnSystem = &c;
        s.loginName = login;
        modDBCommon::StateConnections(s).setDatabases({kProject, {}, {}});
        // Databases opened on behalf of the state are the test's own; the function captures the
        // fixture and must not be called after it is gone.
        s.openDatabase = [this](const QString& name) { return connect(name); };
        return s;
    }

    void add(std::initializer_list<Row> rows)
    {
        // Rows are inserted one by one in list order. The takes pick the holder to name by that
        // order, so the order within a case is part of the case.
        for (const Row& r : rows)
            sys_->execute(QStringLiteral("INSERT INTO 排他制御 (ユーザー名, 工事名称, 排他区分) VALUES (?, ?, ?)"),
                          {Value(r.user), Value(r.db), Value(r.code)});
    }
    std::vector<Row> rows()
    {
        std::vector<Row> r;
        auto rs = sys_->query(QStringLiteral("SELECT ユーザー名, 工事名称, 排他区分 FROM 排他制御 ORDER BY 登録順"));
        for (; !rs->eof(); rs->moveNext())
            r.push_back({rs->value(0).toText(), rs->value(1).toText(), rs->value(2).toText()});
        return r;
    }

    std::unique_ptr<Connection> sys_, project_, otherConn_;
    app::AppState me_, other_;
    std::shared_ptr<platform::ScriptedMessages> messages_;
};

using Op = std::function<bool(app::AppState&)>;

// One take with the rows before it and what must be true after it.
struct TakeCase {
    const char* name;
    std::vector<Row> before;
    Op op;
    // What op returns, which is not the same question throughout: the first four kinds of op
    // return true for busy, the system file and use-add ones true for free.
    bool result;
    QString holder;   // empty: the holder is left as it was
    int added;        // rows written by the take
};

TEST_P(LocksTest, TakersRefuseAndNameTheHolderAsEachOperationDefines)
{
    const QString p = kProject;
    // Refused by a row of any code on the database, the caller's own included; the oldest row's
    // user is named.
    auto lock = [p](app::LockKind code) { return Op([=](app::AppState& s) { return HaitaLock(s, code, p) == app::LockResult::Busy; }); };
    // Looks at rows of the same code alone. The caller's own row counts as already taken, so the
    // answer is free and no row is added.
    auto kbn = [p](app::LockKind code) { return Op([=](app::AppState& s) { return HaitaLockKbn(s, code, p) == app::LockResult::Busy; }); };
    // Another login's single row is tolerated and a second row refuses. The name given is the
    // first one that is not the caller: 田中 then 鈴木 gives 鈴木.
    auto solo = [p](app::LockKind code) { return Op([=](app::AppState& s) { return HaitaLockSolo2(s, code, p) == app::LockResult::Busy; }); };
    // 99 and another login's 28 are tolerated, a 17 is not. If the blocking 17 is the caller's
    // own, the row after it supplies the name, even when that row is a harmless 99; if no row
    // follows, the caller is named.
    auto kam = [p]() { return Op([=](app::AppState& s) { return HaitaLockKamSum(s, app::LockKind::KamSum, p) == app::LockResult::Busy; }); };
    const std::vector<TakeCase> cases{
        {"lock on a free project takes", {}, lock(app::LockKind::Fukusha), false, {}, 1},
        {"lock with only the caller's own 99 is busy and names the caller", {{kMe, p, "99"}}, lock(app::LockKind::Fukusha), true, kMe, 0},
        {"lock names the oldest row", {{kThird, p, "17"}, {kOther, p, "99"}}, lock(app::LockKind::Sakujo), true, kThird, 0},
        {"lock ignores other databases", {{kOther, "Q80_他", "99"}}, lock(app::LockKind::Fukusha), false, {}, 1},
        {"kbn: own row of the code, no second row", {{kMe, p, "23"}}, kbn(app::LockKind::KyotuGaiyo), false, {}, 0},
        {"kbn: another's row of the code blocks", {{kOther, p, "23"}}, kbn(app::LockKind::KyotuGaiyo), true, kOther, 0},
        {"kbn: other codes never block", {{kOther, p, "17"}, {kOther, p, "24"}}, kbn(app::LockKind::KyotuGaiyo), false, {}, 1},
        {"solo with exactly one row (another's) takes", {{kOther, p, "99"}}, solo(app::LockKind::Keisan), false, {}, 1},
        {"solo with two rows names the first", {{kOther, p, "99"}, {kThird, p, "99"}}, solo(app::LockKind::Keisan), true, kOther, 0},
        {"solo with the caller first names the second", {{kMe, p, "99"}, {kThird, p, "99"}}, solo(app::LockKind::Keisan), true, kThird, 0},
        {"kamsum: open marks and another's 28 do not block",
         {{kMe, p, "99"}, {kOther, p, "99"}, {kOther, p, "28"}}, kam(), false, {}, 1},
        {"kamsum: a third user's 17 blocks and is named",
         {{kMe, p, "99"}, {kOther, p, "99"}, {kOther, p, "28"}, {kThird, p, "17"}}, kam(), true, kThird, 0},
        {"kamsum: the caller's own blocking row names the row after it",
         {{kMe, p, "17"}, {kOther, p, "99"}}, kam(), true, kOther, 0},
        {"kamsum: the caller's own blocking row as the last names the caller",
         {{kOther, p, "99"}, {kMe, p, "17"}}, kam(), true, kMe, 0},
        {"sysfile lock on a free name takes", {{kOther, kSysWorkFile, "99"}},
         Op([](app::AppState& s) { return SysFileLock(s, false) == app::LockResult::Free; }), true, {}, 1},
        {"sysfile lock held by the caller is refused naming the caller", {{kMe, kSysFile, "99"}},
         Op([](app::AppState& s) { return SysFileLock(s, false) == app::LockResult::Free; }), false, kMe, 0},
        {"use-add-if-free on a free project", {},
         Op([](app::AppState& s) { return HaitaUseAddIfFree(s, kProject) == app::LockResult::Free; }), true, {}, 1},
    };
    for (const TakeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one table, so each starts by emptying it.
        sys_->execute(QStringLiteral("DELETE FROM 排他制御"));
        for (const Row& r : c.before)
            add({r});
        // A value that no case expects as a holder, so the check below can tell "left as it was"
        // from "set to empty".
        me_.haitaUser = QStringLiteral("(前)");
        EXPECT_EQ(c.op(me_), c.result);
        EXPECT_EQ(me_.haitaUser, c.holder.isEmpty() ? QStringLiteral("(前)") : c.holder);
        // A refused case has added = 0, so this also shows that a refusal writes nothing.
        EXPECT_EQ(rows().size(), c.before.size() + c.added);
    }
    // These takes leave it to the caller to tell the user; a refusal by itself shows no box.
    EXPECT_TRUE(messages_->calls().empty());
}

TEST_P(LocksTest, TakenRowsAreWrittenAsLoginDatabaseAndTwoCharacterCode)
{
    EXPECT_EQ(HaitaLock(me_, app::LockKind::MeishoMst, QStringLiteral("Q80_仕上名称")), app::LockResult::Free);
    // The last argument chooses the direction: false takes the lock, true gives it back.
    Edit_C1S2::upd_HaitaLock(me_, kProject, app::LockKind::TateguHiroi, false);
    Edit_C1S2::upd_HaitaLock(me_, kProject, app::LockKind::TateguHiroi, false); // already held: no second row
    EXPECT_EQ(rows(), (std::vector<Row>{{kMe, "Q80_仕上名称", "01"}, {kMe, kProject, "55"}}));
    Edit_C1S2::upd_HaitaLock(me_, kProject, app::LockKind::TateguHiroi, true);
    // Only the project's 55 is gone; the 01 row on the other database stays.
    EXPECT_EQ(rows().size(), 1u);
}

TEST_P(LocksTest, TestsAnswerWithTheirOwnSense)
{
    const QString p = kProject;
    // One set of rows serves the questions below; each answer depends on which login, database and
    // code the function compares.
    add({{kMe, p, "99"}, {kOther, p, "55"}, {kMe, p, "55"}, {kOther, "Q80_単位ﾏｽﾀｰ", "02"},
         {kThird, kSysFile, "99"}, {kOther, p, "27"}, {kMe, p, "T1"}});
    me_.haitaUser.clear();
    // The question is whether an operation other than the named one holds the database. The row
    // there is 02, so asking as 02 is free, and asking as 01 is busy.
    EXPECT_EQ(HaitaChkOther(me_, app::LockKind::TaniMst, QStringLiteral("Q80_単位ﾏｽﾀｰ")), app::LockResult::Free);
    EXPECT_EQ(HaitaChkOther(me_, app::LockKind::MeishoMst, QStringLiteral("Q80_単位ﾏｽﾀｰ")), app::LockResult::Busy);
    EXPECT_EQ(me_.haitaUser, kOther);
    // The flag picks the name that is looked up: true the work file, false the system file, which
    // is the one 鈴木 holds.
    EXPECT_EQ(SysFileChk(me_, true), app::LockResult::Free);
    EXPECT_EQ(SysFileChk(me_, false), app::LockResult::Busy);
    EXPECT_EQ(me_.haitaUser, kThird);
    // The project does have rows here, among them 55, 27 and T1, and none of them counts against
    // this check.
    EXPECT_EQ(ChkKamSumFree(me_, kProject), app::LockResult::Free);
    // Finds the 27 held by 佐藤 and returns its kind.
    EXPECT_EQ(GetSumHaitaKbn(me_, kProject), app::LockKind::BuiSum);

    std::optional<app::LockKind> held;
    EXPECT_EQ(chkHaitaAry(me_, kProject, {app::LockKind::SiageHiroi, app::LockKind::MokuzaiHeyaIchiran}, held), app::LockResult::Free);
    // The first kind in the list is not held and the second is, so the whole list is examined and
    // held receives the kind that matched.
    EXPECT_EQ(chkHaitaAry(me_, kProject, {app::LockKind::SiageHiroi, app::LockKind::BuiSum}, held), app::LockResult::Busy);
    EXPECT_EQ(held, app::LockKind::BuiSum);
    EXPECT_EQ(me_.haitaUser, kOther);
    EXPECT_EQ(chkHaitaD1D9(me_, kProject, {app::LockKind::TypeIchiran, app::LockKind::TypeHiroi}), app::LockResult::Free);
    // The T1 row is the caller's own and still makes this busy, unlike chk_HaitaLockType further
    // down.
    EXPECT_EQ(chkHaitaD1D9(me_, kProject, {app::LockKind::TypeIchiran, app::LockKind::TypeTateguHiroi}), app::LockResult::Busy);

    // 55 leaves the caller's own rows out (another's 55 still blocks); T1 likewise.
    EXPECT_EQ(Edit_C1S2::chk_HaitaLock(me_, kProject, app::LockKind::TateguHiroi), app::LockResult::Busy);
    EXPECT_EQ(me_.haitaUser, kOther);
    EXPECT_EQ(Edit_C1S2::chk_HaitaLockType(me_, kProject, app::LockKind::TypeTateguHiroi), app::LockResult::Free);
    // The same T1 row seen from the other login: now it belongs to somebody else and blocks.
    EXPECT_EQ(Edit_C1S2::chk_HaitaLock(other_, kProject, app::LockKind::TypeTateguHiroi), app::LockResult::Busy);
    EXPECT_EQ(other_.haitaUser, kMe);

    // With the 27 gone no summary is held, and the answer must be empty rather than some other
    // code on the project.
    sys_->execute(QStringLiteral("DELETE FROM 排他制御 WHERE 排他区分 = '27'"));
    me_.haitaUser = QStringLiteral("x");
    EXPECT_EQ(GetSumHaitaKbn(me_, kProject), std::nullopt);
    // When nothing is found the previous holder's name is left alone.
    EXPECT_EQ(me_.haitaUser, QStringLiteral("x"));
    EXPECT_TRUE(messages_->calls().empty());
}

TEST_P(LocksTest, ReleasesDeleteOnlyTheLoginsOwnRows)
{
    const QString p = kProject;
    add({{kMe, p, "17"}, {kOther, p, "17"}, {kMe, "Q80_他", "17"}, {kMe, p, "99"}, {kMe, "Q80_単位ﾏｽﾀｰ", "99"},
         {kOther, p, "99"}, {kMe, kSysWorkFile, "99"}, {kMe, "Q80_他", "35"}, {kMe, p, "91"}});
    HaitaUnlock(me_, app::LockKind::SiageHiroi, p);
    // Nine rows less one: the caller's 17 on the other project and the other login's 17 on this
    // one are not touched.
    EXPECT_EQ(rows().size(), 8u);
    // Puts the deleted row back, so that the next call has a 17 of the caller on two databases to
    // remove.
    add({{kMe, p, "17"}});
    HaitaUnlockKbn(me_, app::LockKind::SiageHiroi, QString()); // every database
    // Takes no database: the 35 it has to remove lies on another project.
    HaitaUnlock35(me_);
    HaitaUnlock91(me_, kProject);
    SysFileUnlock(me_, true);
    // Clears the caller's in-use rows on the project and on the master alike, while the other
    // login's 99 stays.
    HaitaUseDelAll(me_);
    EXPECT_EQ(rows(), (std::vector<Row>{{kOther, p, "17"}, {kOther, p, "99"}}));
    EXPECT_TRUE(messages_->calls().empty());
}

TEST_P(LocksTest, KbnChangeWorksOnlyWhileTheProjectHasOneRow)
{
    add({{kMe, kProject, "27"}});
    // The result is the number of rows changed, here the one row going from 27 to 28.
    EXPECT_EQ(HaitaKbnChange(me_, kProject, app::LockKind::BuiSum, app::LockKind::KamSum), 1);
    // No 27 is left, so nothing changes and no box appears; the single message counted below
    // belongs to the third call.
    EXPECT_EQ(HaitaKbnChange(me_, kProject, app::LockKind::BuiSum, app::LockKind::KamSum), 0);
    add({{kOther, kProject, "99"}});
    // The wanted 28 exists, but the project now has two rows, and that alone refuses the change.
    EXPECT_EQ(HaitaKbnChange(me_, kProject, app::LockKind::KamSum, app::LockKind::BuiSum), 0);
    ASSERT_EQ(messages_->calls().size(), 1u);
    // The name is that of the first row, which here is the caller himself.
    EXPECT_EQ(messages_->calls()[0].text, QStringLiteral("「 田中 」 が編集中です。"));
    // The refused change left the code as it was.
    EXPECT_EQ(rows().front().code, QStringLiteral("28"));
}

TEST_P(LocksTest, ADatabaseErrorReportsTheLockAsNotAvailable)
{
    // Without the table each statement on it fails, which stands in for a database error of any
    // sort.
    sys_->dropTable(QStringLiteral("排他制御"));
    std::optional<app::LockKind> held;
    EXPECT_EQ(HaitaLock(me_, app::LockKind::Fukusha, kProject), app::LockResult::Busy);
    EXPECT_EQ(HaitaLockKbn(me_, app::LockKind::KyotuGaiyo, kProject), app::LockResult::Busy);
    EXPECT_EQ(HaitaLockSolo(me_, app::LockKind::BuiSum, kProject), app::LockResult::Busy);
    EXPECT_EQ(HaitaLockKamSum(me_, app::LockKind::KamSum, kProject), app::LockResult::Busy);
    EXPECT_EQ(HaitaChkOther(me_, app::LockKind::MeishoMst, kProject), app::LockResult::Busy);
    EXPECT_EQ(HaitaUseAddIfFree(me_, kProject), app::LockResult::Busy);
    EXPECT_EQ(BukkenOpenLock(me_, kProject), app::LockResult::Busy);
    EXPECT_EQ(chkHaitaAry(me_, kProject, {app::LockKind::SiageHiroi}, held), app::LockResult::Busy);
    EXPECT_EQ(chkHaitaD1D9(me_, kProject, {app::LockKind::TypeIchiran}), app::LockResult::Busy);
    // This one passes the error on and shows no box, so ten calls give nine messages.
    EXPECT_THROW(SysFileLock(me_, true), platform::Error);
    const auto& calls = messages_->calls();
    ASSERT_EQ(calls.size(), 9u);
    // The first seven calls share the title and icon; the two list checks come last and put their
    // own name at the start of the text.
    for (size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(calls[i].title, QStringLiteral("排他制御"));
        EXPECT_EQ(calls[i].icon, mb::Critical);
    }
    EXPECT_TRUE(calls[7].text.startsWith(QStringLiteral("chkHaitaAry : ")));
    EXPECT_TRUE(calls[8].text.startsWith(QStringLiteral("chkHaitaD1D9 : ")));
    EXPECT_TRUE(calls[8].title.isEmpty());
}

TEST_P(LocksTest, UseAddIfFreeRefusesAnyRowWithTheSystemFileMessage)
{
    // The row is the caller's own, so this operation makes no exception for its own login.
    add({{kMe, kProject, "99"}});
    EXPECT_EQ(HaitaUseAddIfFree(me_, kProject), app::LockResult::Busy);
    ASSERT_EQ(messages_->calls().size(), 1u);
    EXPECT_EQ(messages_->calls()[0].text, QStringLiteral("ｼｽﾃﾑﾌｧｲﾙが編集中です。しばらくしてから再実行して下さい。"));
    EXPECT_EQ(messages_->calls()[0].title, QStringLiteral("確認"));
    EXPECT_EQ(messages_->calls()[0].icon, mb::Exclamation);
}

// ---- project open ----

TEST_P(LocksTest, OpeningAProjectMarksItsMastersAndItselfInUse)
{
    // Only two masters are named in the option row; the others opened below have fixed names.
    project_->execute(QStringLiteral("INSERT INTO オプション (名称ﾏｽﾀｰ, 仕上ﾘｽﾄﾌｧｲﾙ) VALUES ('Q80_名称A', 'Q80_ﾘｽﾄA')"));
    // Neither another login's in-use mark on the project nor its upkeep of the name master may
    // stop the opening.
    add({{kOther, kProject, "99"}, {kOther, QStringLiteral("Q80_名称A"), "01"}});
    app::MasterChoice read;
    ASSERT_EQ(BukkenOpenLock(me_, kProject, &read), app::LockResult::Free);
    EXPECT_EQ(read.meishoMst, QStringLiteral("Q80_名称A"));
    EXPECT_EQ(read.siageList, QStringLiteral("Q80_ﾘｽﾄA"));
    std::vector<Row> mine;
    // The other login's two rows are left out, so what remains is what the opening wrote.
    for (const Row& r : rows())
        if (r.user == kMe)
            mine.push_back(r);
    // The order is checked too: the eight masters come first and the project itself last.
    const QStringList order{"Q80_科目設定", "Q80_構造ﾏｽﾀｰ", "Q80_単位ﾏｽﾀｰ", "Q80_用途ﾏｽﾀｰ", "Q80_名称A",
                            "Q80_ﾘｽﾄA", "Q80_姿図ﾏｽﾀｰ", "Q80_建具ﾏｽﾀｰ", kProject};
    // Must stop the test on a mismatch, because the loop indexes mine by the length of order.
    ASSERT_EQ(mine.size(), size_t(order.size()));
    for (int i = 0; i < order.size(); ++i)
        EXPECT_EQ(mine[size_t(i)], (Row{kMe, order[i], "99"}));
    EXPECT_TRUE(messages_->calls().empty());
}

// The open project takes its master choice from the open lock's one read of
// the option row, and its closing gives up the in-use rows of the masters it
// uses at that time, also after the environment settings moved them.
TEST_P(LocksTest, TheOpenProjectReadsItsMastersOnceAndClosingReleasesTheMovedMarks)
{
    project_->execute(QStringLiteral("INSERT INTO オプション (名称ﾏｽﾀｰ, 仕上ﾘｽﾄﾌｧｲﾙ) VALUES ('Q80_名称A', 'Q80_ﾘｽﾄA')"));
    // The other login already uses the master that the project moves to, so closing could delete
    // one mark too many.
    add({{kOther, QStringLiteral("Q80_名称B"), "99"}});
    // Drops the four characters \"Q80_\"; the project object is given the bare name, and its
    // database is checked against the full one below.
    const QString name = kProject.mid(4);
    // Counts the caller's rows on one database; each comparison adds 0 or 1.
    auto mineOn = [this](const QString& db) {
        int n = 0;
        for (const Row& r : rows())
            n += r.user == kMe && r.db == db;
        return n;
    };
    me_.resolveDatabase = [this](const QString&, const QString& db) { return settingsFor(db); };
    {
        // The inner block matters: the project is closed when it ends, and the checks after it
        // look at what closing left.
        app::OpenProject project(me_, name);
        ASSERT_TRUE(project.takeOpenLocks());
        EXPECT_TRUE(project.mastersRead());
        EXPECT_EQ(project.masters().meishoMst, QStringLiteral("Q80_名称A"));
        // A row changed after the open is not read again behind the project's back.
        project_->execute(QStringLiteral("UPDATE オプション SET 名称ﾏｽﾀｰ = 'Q80_名称B', 仕上ﾘｽﾄﾌｧｲﾙ = 'Q80_ﾘｽﾄB'"));
        EXPECT_EQ(project.databases().masters.meishoMst, QStringLiteral("Q80_名称A"));
        EXPECT_EQ(project.databases().database, kProject);
        EXPECT_EQ(mineOn(QStringLiteral("Q80_名称A")), 1);

        // The environment settings move the in-use marks to the new masters
        // and have the project read its choice again.
        HaitaUseDel(me_, QStringLiteral("Q80_名称A"));
        HaitaUseDel(me_, QStringLiteral("Q80_ﾘｽﾄA"));
        // Must come before the two adds, which take their names from the choice read here.
        ASSERT_NO_THROW(project.loadMasters());
        HaitaUseAdd(me_, project.masters().meishoMst);
        HaitaUseAdd(me_, project.masters().siageList);
        EXPECT_EQ(mineOn(QStringLiteral("Q80_名称B")), 1);
    }
    // The project opened with A and closed with B. A release working from the names at opening
    // would leave the caller's marks on the B masters here.
    for (const Row& r : rows())
        EXPECT_NE(r.user, kMe) << r.db.toStdString() << " " << r.code.toStdString();
    // The remaining row is 佐藤's mark on Q80_名称B, the same database the caller's mark was just
    // removed from.
    EXPECT_EQ(rows().size(), 1u) << "another login's mark stays";
    EXPECT_TRUE(messages_->calls().empty());
}

TEST_P(LocksTest, OpeningIsRefusedByExcludingOperationsWhoeverHoldsThem)
{
    struct Case {
        const char* name;
        Row blocking;
        // The two ways of opening differ in one case: a cost-item summary of another login stops
        // only the second.
        bool refusedByOpen, refusedByOpen2;
    };
    // The option table is empty in this test, so the name master's name is a single blank, and
    // rows meant for it carry that blank as their database.
    const std::vector<Case> cases{
        {"own aborted calculation", {kMe, kProject, "10"}, true, true},
        {"another's cost-item summary", {kOther, kProject, "28"}, false, true},
        {"another's finish take-off", {kOther, kProject, "17"}, false, false},
        {"name master being copied", {kOther, QStringLiteral(" "), "30"}, true, true},
        {"name master under upkeep", {kOther, QStringLiteral(" "), "01"}, false, false},
        {"unit master being converted", {kThird, QStringLiteral("Q80_単位ﾏｽﾀｰ"), "43"}, true, true},
    };
    for (const Case& c : cases) {
        for (int which = 0; which < 2; ++which) {
            SCOPED_TRACE(std::string(c.name) + (which ? " (2)" : ""));
            sys_->execute(QStringLiteral("DELETE FROM 排他制御"));
            // Each refusal must show exactly one box, so those of earlier cases are dropped.
            messages_->clear();
            add({c.blocking});
            const bool refused = which ? c.refusedByOpen2 : c.refusedByOpen;
            const bool opened = which ? BukkenOpenLock2(me_, kProject) == app::LockResult::Free : BukkenOpenLock(me_, kProject) == app::LockResult::Free;
            EXPECT_EQ(opened, !refused);
            if (refused) {
                // Marks are not left half made: after a refusal only the blocking row is in the
                // table.
                EXPECT_EQ(rows().size(), 1u); // nothing left behind
                ASSERT_EQ(messages_->calls().size(), 1u);
                EXPECT_EQ(messages_->calls()[0].text, HaitaMessage(c.blocking.user));
                EXPECT_EQ(messages_->calls()[0].title, QStringLiteral("確認"));
                EXPECT_EQ(me_.haitaUser, c.blocking.user);
            } else {
                // The blocking row, eight masters and the project make 10.
                EXPECT_EQ(rows().size(), 10u); // the option table has no row: masters named " "
            }
        }
    }
}

// ---- two workstations ----

TEST_P(LocksTest, TwoWorkstationsRacingForOneLockNeverBothWin)
{
    // Each taker with its release: the operation locks, and the project
    // lock that the older fittings window checks and takes in one step.
    struct Taker {
        const char* name;
        std::function<bool(app::AppState&)> take;
        std::function<void(app::AppState&)> release;
    };
    const Taker takers[] = {
        {"operation 30", [](app::AppState& s) { return HaitaLock(s, app::LockKind::Fukusha, kProject) == app::LockResult::Free; },
         [](app::AppState& s) { HaitaUnlock(s, app::LockKind::Fukusha, kProject); }},
        {"project lock 54", [](app::AppState& s) { return Edit_C1S2::take_HaitaLock(s, kProject, app::LockKind::TateguIchiran) == app::LockResult::Free; },
         [](app::AppState& s) { Edit_C1S2::upd_HaitaLock(s, kProject, app::LockKind::TateguIchiran, true); }},
    };
    constexpr int kRounds = 40;
    for (const Taker& taker : takers) {
        std::barrier sync(2);
        // Two slots a round, one for each side: side 1 in round 3 writes slot 7. The threads write
        // different elements, which is allowed without a lock for int but would not be for the
        // packed bits of vector<bool>.
        std::vector<int> won(2 * kRounds, 0);
        auto run = [&](app::AppState* s, int side) {
            for (int i = 0; i < kRounds; ++i) {
                // Both sides wait here so that their takes start together.
                sync.arrive_and_wait();
                const bool took = taker.take(*s);
                won[size_t(2 * i + side)] = took ? 1 : 0;
                // Nobody releases until both takes have answered. Otherwise a quick winner could
                // release first, the slower side would then take the lock as well, and the round
                // would count two winners.
                sync.arrive_and_wait();
                if (took)
                    taker.release(*s);
                // The winner has released by the time both pass, so the next round starts with the
                // lock free.
                sync.arrive_and_wait();
            }
        };
        // Boxes appear only on failure, which the test then reports.
        std::thread a(run, &me_, 0), b(run, &other_, 1);
        // Both joins come before the results and messages are read, as the threads write them
        // without further locking.
        a.join();
        b.join();
        for (int i = 0; i < kRounds; ++i) {
            const int n = won[size_t(2 * i)] + won[size_t(2 * i + 1)];
            // Exactly one: two winners break the exclusion, and none would mean that both sides
            // refused each other.
            EXPECT_EQ(n, 1) << taker.name << ", round " << i;
        }
        EXPECT_TRUE(messages_->calls().empty());
        EXPECT_TRUE(rows().empty()) << taker.name;
    }
    // 54 refuses the login's own holding too, and names the holder.
    ASSERT_EQ(Edit_C1S2::take_HaitaLock(me_, kProject, app::LockKind::TateguIchiran), app::LockResult::Free);
    EXPECT_EQ(Edit_C1S2::take_HaitaLock(me_, kProject, app::LockKind::TateguIchiran), app::LockResult::Busy);
    EXPECT_EQ(Edit_C1S2::take_HaitaLock(other_, kProject, app::LockKind::TateguIchiran), app::LockResult::Busy);
    EXPECT_EQ(other_.haitaUser, kMe);
    // Three takes and one row: the two refusals wrote nothing.
    EXPECT_EQ(rows(), (std::vector<Row>{{kMe, kProject, "54"}}));
    // 55 leaves the login's own holding out (taken again it adds no row),
    // another login's refuses; a holding on another project refuses nothing.
    other_.haitaUser.clear();
    // The caller's 54 on the same project does not stand in the way, as only the code asked for is
    // compared.
    ASSERT_EQ(Edit_C1S2::take_HaitaLock(me_, kProject, app::LockKind::TateguHiroi), app::LockResult::Free);
    EXPECT_EQ(Edit_C1S2::take_HaitaLock(me_, kProject, app::LockKind::TateguHiroi), app::LockResult::Free);
    EXPECT_EQ(Edit_C1S2::take_HaitaLock(other_, kProject, app::LockKind::TateguHiroi), app::LockResult::Busy);
    EXPECT_EQ(other_.haitaUser, kMe);
    EXPECT_EQ(Edit_C1S2::take_HaitaLock(other_, QStringLiteral("Q80_別物件"), app::LockKind::TateguIchiran), app::LockResult::Free);
    // Four more takes add two rows: the repeated 55 and the other login's refused 55 leave no
    // trace, and its 54 lies on a different project.
    EXPECT_EQ(rows(), (std::vector<Row>{{kMe, kProject, "54"}, {kMe, kProject, "55"}, {kOther, "Q80_別物件", "54"}}));
}

} // namespace

// Needed for the TEST_P tests above to run at all; it supplies the parameters they are
// instantiated with.
TEV_DB_TEST_SUITE(LocksTest);

} // namespace locks_test
