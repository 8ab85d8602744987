// Record locks in the project's tables: a record is free when nobody or the
// login holds it; a take succeeds for one workstation only, a release never
// frees another's record; key 0 is left alone except in the type rooms; the
// building types follow their type rooms. Also the input-edit flags.
#include "app/editflags.h"
#include "app/recordlocks.h"
#include "app/schema/fittings_tables.h"
#include "app/schema/option_tables.h"
#include "app/schema/outline_tables.h"
#include "app/schema/takeoff_tables.h"
#include "app/schema/timber_tables.h"
#include "platform/messages.h"
#include "support/dbtest.h"

#include <functional>

namespace recordlocks_test {

using namespace mdlChgSQL;
using platform::Value;
using platform::db::Connection;

namespace {

const QString kMe = QStringLiteral("田中");
const QString kOther = QStringLiteral("佐藤");

// Plays two workstations on one project database, each with its own state and connection, so that
// a lock is seen through the database and not through shared memory.
class RecordLocksTest : public testsupport::DbTest {
public:
    // A workstation: its state and its own connection to the project.
    struct Who {
        app::AppState s;
        // Not owned: it points into db_ or otherConn_ of the fixture, which must outlive it.
        Connection* c = nullptr;
    };

protected:
    void SetUp() override
    {
        // The project's tables and rows every test begins with, made one by
        // one once and copied for each test.
        if (!setUpMadeOnce(QStringLiteral("record-locks"), [this] {
                auto db = newDatabase(QStringLiteral("Q80_物件"));
                // The tables come from five schema lists; a name that none of them holds would
                // simply not be created and would show up later as a failing INSERT or query.
                const QStringList wanted{"O_仕上拾Ｄ１", "O_仕上拾D1TYPE", "O_木材拾E1", "O_建具拾１", "O_建具拾1TYPE",
                                         "O_建物ﾀｲﾌﾟA4", "O_仕上TYPEﾘﾝｸ", "O_共通概要A11", "入力編集ﾁｪｯｸ"};
                for (const auto& list : {schema::takeoffTables(), schema::timberTables(), schema::fittingsTables(),
                                         schema::outlineTables(), schema::projectOptionTables()})
                    for (const auto& t : list)
                        if (wanted.contains(t.name))
                            db->createTable(t);
                // Key 1 is the record the tests take, key 0 the special one, and key 2 has a
                // holder made of two blanks, which must count as nobody.
                for (const QString& t : {QStringLiteral("O_仕上拾Ｄ１"), QStringLiteral("O_仕上拾D1TYPE"), QStringLiteral("O_木材拾E1")})
                    for (int key : {0, 1, 2})
                        db->execute(QStringLiteral("INSERT INTO %1 (キー１, ＬＯＧＩＮ) VALUES (?, ?)").arg(t),
                                    {Value(key), key == 2 ? Value(QStringLiteral("  ")) : Value::null()});
                // The fittings rows get no holder at all, so their key 2 is simply a second free
                // record.
                for (const QString& t : {QStringLiteral("O_建具拾１"), QStringLiteral("O_建具拾1TYPE")})
                    for (int key : {0, 1, 2})
                        db->execute(QStringLiteral("INSERT INTO %1 (キー１) VALUES (?)").arg(t), {Value(key)});
            }))
            return;
        db_ = connect(QStringLiteral("Q80_物件"));
        otherConn_ = connect(QStringLiteral("Q80_物件"));
        me_ = stateFor(kMe, *db_);
        other_ = stateFor(kOther, *otherConn_);
        messages_ = std::make_shared<platform::ScriptedMessages>();
        platform::Messages::install(messages_);
    }
    void TearDown() override
    {
        // The scripted messages are installed for the whole program, so they are taken out again
        // before the next test.
        platform::Messages::install(nullptr);
        DbTest::TearDown();
    }
    Who stateFor(const QString& login, Connection& c)
    {
        Who w;
        w.c = &c;
        w.s.loginName = login;
        return w;
    }
    // Returns the holder and the lock flag as stored. The row must exist, since its values are
    // read without a test for the end.
    std::pair<Value, Value> lockOf(const QString& table, int key)
    {
        // LOGIN stands here in half width while SetUp writes ＬＯＧＩＮ; both reach the same column.
        auto rs = db_->query(QStringLiteral("SELECT LOGIN, 排他区分 FROM %1 WHERE キー１ = ?").arg(table), {Value(key)});
        return {rs->value(0), rs->value(1)};
    }

    std::unique_ptr<Connection> db_, otherConn_;
    Who me_, other_;
    std::shared_ptr<platform::ScriptedMessages> messages_;
};

using Who = RecordLocksTest::Who;

// One record kind as the test drives it: the calls differ in their arguments, so small lambdas
// bring them to one form and a single loop covers all kinds.
struct Kind {
    const char* table;
    // With take false the lambda passes the value that releases a record of this kind.
    std::function<bool(Who&, const QString&, long long, bool take)> set;
    std::function<bool(Who&, long long)> chk;
    // Whether taking key 0 writes a holder; where it is false the call still reports success.
    bool keyZeroLocked;
};

TEST_P(RecordLocksTest, EachRecordKindIsTakenByOneLoginAndFreedOnlyByIt)
{
    // Rooms and timber are taken with 1 and released with 0, fittings with a text and an empty
    // text. Of the five kinds, just the type rooms O_仕上拾D1TYPE lock key 0.
    const std::vector<Kind> kinds{
        {"O_仕上拾Ｄ１", [](Who& w, auto& h, long long k, bool t) { return setLockD1(w.s, *w.c, h, k, t ? 1 : 0, 1); },
         [](Who& w, long long k) { return chkLockD1Kind(w.s, *w.c, 1, k); }, false},
        {"O_仕上拾D1TYPE", [](Who& w, auto& h, long long k, bool t) { return setLockD1Type(w.s, *w.c, h, k, t ? 1 : 0); },
         [](Who& w, long long k) { return chkLockD1Kind(w.s, *w.c, 2, k); }, true},
        {"O_木材拾E1", [](Who& w, auto& h, long long k, bool t) { return setLockE1(w.s, *w.c, h, k, t ? 1 : 0); },
         [](Who& w, long long k) { return chkLockE1(w.s, *w.c, k); }, false},
        {"O_建具拾１", [](Who& w, auto& h, long long k, bool t) { return setLockC1(w.s, *w.c, h, k, t ? "01" : ""); },
         [](Who& w, long long k) { return chkLockC1(w.s, *w.c, k); }, false},
        {"O_建具拾1TYPE",
         [](Who& w, auto& h, long long k, bool t) { return MdlChgSQLType::setLockC1Type(w.s, *w.c, h, k, t ? "1" : ""); },
         [](Who& w, long long k) { return MdlChgSQLType::chkLockC1Type(w.s, *w.c, k); }, false},
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.table);
        const QString table = QString::fromUtf8(k.table);
        EXPECT_TRUE(k.chk(me_, 1));
        EXPECT_TRUE(k.chk(me_, 2));  // a holder of blanks only is free
        EXPECT_TRUE(k.chk(me_, 99)); // no row
        ASSERT_TRUE(k.set(me_, kMe, 1, true));
        EXPECT_EQ(lockOf(table, 1).first, Value(kMe));
        // The fittings pass "01" or "1" as text, yet the flag reads back as the number 1 like that
        // of the other kinds.
        EXPECT_EQ(lockOf(table, 1).second.toInt(), 1);
        EXPECT_TRUE(k.chk(me_, 1)); // own name counts as free
        // A refused check writes the holder's name here; clearing it first proves that the name
        // comes from this check.
        other_.s.haitaUser.clear();
        EXPECT_FALSE(k.chk(other_, 1));
        EXPECT_EQ(other_.s.haitaUser, kMe);
        // The second taker does not get the record, and its release leaves it.
        EXPECT_FALSE(k.set(other_, kOther, 1, true));
        // A release answers false while another login holds the record, so a caller can tell that
        // nothing was freed.
        EXPECT_FALSE(k.set(other_, QString(), 1, false));
        EXPECT_EQ(lockOf(table, 1).first, Value(kMe));
        ASSERT_TRUE(k.set(me_, QString(), 1, false));
        EXPECT_TRUE(k.chk(other_, 1));
        // The other login keeps record 1 when the loop goes on, and the releases after the loop
        // depend on that.
        EXPECT_TRUE(k.set(other_, kOther, 1, true));

        EXPECT_TRUE(k.set(me_, kMe, 0, true));
        // For the type rooms the holder must be set, for the other four kinds it must still be
        // Null, although the take returned true for all five.
        EXPECT_EQ(lockOf(table, 0).first.isNull(), !k.keyZeroLocked);
    }
    // Fittings free with Null; rooms with an empty holder and "0".
    EXPECT_TRUE(setLockC1(other_.s, *other_.c, QString(), 1, QString()));
    EXPECT_TRUE(lockOf(QStringLiteral("O_建具拾１"), 1).first.isNull());
    EXPECT_TRUE(lockOf(QStringLiteral("O_建具拾１"), 1).second.isNull());
    EXPECT_TRUE(setLockD1(other_.s, *other_.c, QString(), 1, 0, 1));
    EXPECT_EQ(lockOf(QStringLiteral("O_仕上拾Ｄ１"), 1).first, Value(QString()));
    EXPECT_EQ(lockOf(QStringLiteral("O_仕上拾Ｄ１"), 1).second.toInt(), 0);
    EXPECT_TRUE(chkLockD1Kind(me_.s, *me_.c, 3, 1)); // other kinds: free without reading
    // Kind 3 is free when asked for but cannot be taken: the check returns true and the setter
    // throws.
    EXPECT_THROW(setLockD1(me_.s, *me_.c, kMe, 1, 1, 3), platform::Error);
    // The lock value of a fittings record is text that must be a number of at most 255, so "abc"
    // and "256" both throw.
    EXPECT_THROW(setLockC1(me_.s, *me_.c, kMe, 2, QStringLiteral("abc")), platform::Error);
    EXPECT_THROW(setLockC1(me_.s, *me_.c, kMe, 2, QStringLiteral("256")), platform::Error);
}

TEST_P(RecordLocksTest, BuildingTypesFollowTheirTypeRooms)
{
    // Room 1 is linked to building type 5 and room 2 to type 6; type 0 has no link row.
    for (int key : {0, 5, 6})
        db_->execute(QStringLiteral("INSERT INTO O_建物ﾀｲﾌﾟA4 (ﾀｲﾌﾟﾘﾝｸｷｰ) VALUES (?)"), {Value(key)});
    db_->execute(QStringLiteral("INSERT INTO O_仕上TYPEﾘﾝｸ (ﾀｲﾌﾟﾘﾝｸｷｰ, 仕上ﾘﾝｸｷｰ) VALUES (5, 1)"));
    db_->execute(QStringLiteral("INSERT INTO O_仕上TYPEﾘﾝｸ (ﾀｲﾌﾟﾘﾝｸｷｰ, 仕上ﾘﾝｸｷｰ) VALUES (6, 2)"));
    // Lists the holders by ascending type key, with "-" for Null so that a cleared row differs
    // from one with an empty text.
    auto holders = [&] {
        QStringList r;
        auto rs = db_->query(QStringLiteral("SELECT ＬＯＧＩＮ FROM O_建物ﾀｲﾌﾟA4 ORDER BY ﾀｲﾌﾟﾘﾝｸｷｰ"));
        for (; !rs->eof(); rs->moveNext())
            r << (rs->value(0).isNull() ? QStringLiteral("-") : rs->value(0).toText());
        return r;
    };
    setLockA4Link(*me_.c, kMe, 1);
    setLockA4Link(*me_.c, kMe, 2);
    setLockA4Link(*other_.c, kOther, 77); // no link row: the types linked by 0
    // In key order 0, 5, 6: room 77 has no link and so locked type 0 for the other login, while
    // rooms 1 and 2 locked types 5 and 6.
    EXPECT_EQ(holders(), (QStringList{kOther, kMe, kMe}));
    // One building type held by somebody else is enough to refuse the whole table, and the state
    // then names that holder.
    EXPECT_TRUE(chkLockA4All(me_.s, *me_.c) == false);
    EXPECT_EQ(me_.s.haitaUser, kOther);
    // Needs no room key: it clears by login name, which leaves type 0 with the other login.
    clrLockA4(*me_.c, kMe); // both, also the one taken from another room
    EXPECT_EQ(holders(), (QStringList{kOther, "-", "-"}));
    EXPECT_TRUE(chkLockA4All(other_.s, *other_.c));

    setLockA11First(*me_.c, kMe); // empty table: nothing
    db_->execute(QStringLiteral("INSERT INTO O_共通概要A11 (区分) VALUES ('1')"));
    // Still free, so the earlier call on the empty table neither added a row nor left a lock
    // behind.
    EXPECT_TRUE(chkLockA11(other_.s, *other_.c));
    setLockA11First(*me_.c, kMe);
    EXPECT_FALSE(chkLockA11(other_.s, *other_.c));
    EXPECT_TRUE(chkLockA11(me_.s, *me_.c));

    // Without the link table the lock cannot be set; the failure ends in a message box and does
    // not reach the caller as an exception. The count of one also shows that the steps before it
    // were silent.
    db_->dropTable(QStringLiteral("O_仕上TYPEﾘﾝｸ"));
    setLockA4Link(*me_.c, kMe, 1);
    ASSERT_EQ(messages_->calls().size(), 1u);
    EXPECT_EQ(messages_->calls()[0].title, QStringLiteral("建物ﾀｲﾌﾟA4排他"));
}

TEST_P(RecordLocksTest, InputEditFlagsSetOneColumnAndIgnoreFailures)
{
    // The second argument picks the column by its position, counted from 0, and the third is the
    // value to store.
    SetInputEditChk(me_.c, 2, 1); // no row yet: nothing, no message
    db_->execute(QStringLiteral("INSERT INTO 入力編集ﾁｪｯｸ (ﾘｽﾄ) VALUES (0)"));
    SetInputEditChk(me_.c, 2, 1);
    SetInputEditChk(me_.c, 4, 2);
    SetInputEditChk(me_.c, 9, 1);
    SetInputEditChk(me_.c, 10, 1);  // names no column
    SetInputEditChk(me_.c, 0, 300); // out of range
    // The columns are listed in the order of their numbers, so position i of the result is what
    // number i writes.
    auto rs = db_->query(QStringLiteral("SELECT ﾘｽﾄ, 建具, 仕上, 木材, 部位別集計, 科目別集計, 概要２, 概要科目, 概要部分, 概要ﾀｲﾌﾟ FROM 入力編集ﾁｪｯｸ"));
    std::vector<long long> v;
    for (int i = 0; i < 10; ++i)
        v.push_back(rs->value(i).toInt());
    // Number 2 holds 1, number 4 holds 2 and number 9 holds 1. Column 0 is still 0, so the value
    // 300 was not stored in any shortened form.
    EXPECT_EQ(v, (std::vector<long long>{0, 0, 1, 0, 2, 0, 0, 0, 0, 1}));
    // An open result can keep its table in use, so it is closed before the table is dropped.
    rs.reset();
    db_->dropTable(QStringLiteral("入力編集ﾁｪｯｸ"));
    // Unlike the building type lock, this call fails without any message.
    SetInputEditChk(me_.c, 1, 1);
    EXPECT_TRUE(messages_->calls().empty());
}

} // namespace

TEV_DB_TEST_SUITE(RecordLocksTest);

} // namespace recordlocks_test
