// The procedures and the trigger of the databases, on both backends: the
// renumbering of the finish list, the fittings and the timber, the room
// category trigger, the login procedure with hashed and plain passwords.
#include "app/schema/finishlist_tables.h"
#include "app/schema/fittings_tables.h"
#include "app/schema/procedures.h"
#include "app/schema/system_tables.h"
#include "app/schema/takeoff_tables.h"
#include "app/schema/timber_tables.h"
#include "platform/db/driver.h"
#include "platform/textfold.h"
#include "support/dbtest.h"
#include "support/stored_password.h"

#include <gtest/gtest.h>

#include <map>

namespace schema_procedures_test {

using namespace schema;
using platform::Error;
using platform::Value;
using platform::db::Backend;
using platform::db::Connection;
using platform::db::Params;
using platform::textfold::identifierFold;
namespace err = platform::err;

namespace {

std::vector<TableDef> allTables()
{
    std::vector<TableDef> r;
    for (auto list : {takeoffTables(), fittingsTables(), timberTables(), finishListProjectTables(), basicInfoSystemTables()})
        for (TableDef& t : list)
            r.push_back(std::move(t));
    return r;
}

const TableDef& tableDef(const QString& name)
{
    static const std::vector<TableDef> all = allTables();
    for (const TableDef& t : all)
        if (identifierFold(t.name) == identifierFold(name))
            return t;
    throw std::runtime_error("no table " + name.toStdString());
}

// Inserts a row: the given values, and for every other required column
// without a default a zero or an empty text.
void insertRow(Connection& c, const QString& table, const std::map<QString, Value>& values)
{
    const TableDef& t = tableDef(table);
    QStringList cols, marks;
    Params params;
    for (const auto& [k, v] : values) {
        cols << k;
        marks << QStringLiteral("?");
        params.push_back(v);
    }
    for (const auto& col : t.columns) {
        if (col.nullable || col.defaultValue || col.identity || values.count(col.name))
            continue;
        cols << col.name;
        marks << QStringLiteral("?");
        params.push_back(platform::db::isTextType(col.type) ? Value(QString()) : Value(0));
    }
    c.execute(QStringLiteral("INSERT INTO [%1] ([%2]) VALUES (%3)")
                  .arg(table, cols.join(QStringLiteral("], [")), marks.join(QStringLiteral(", "))),
              params);
}

// SEQNO of every row by キー１ (and キー２ where the table has it).
std::map<std::pair<long long, long long>, long long> seqNos(Connection& c, const QString& table)
{
    const bool twoKeys = tableDef(table).column(u"キー２") != nullptr;
    auto rs = c.query(QStringLiteral("SELECT キー１, %1, SEQNO FROM [%2]").arg(twoKeys ? QStringLiteral("キー２") : QStringLiteral("0"), table));
    std::map<std::pair<long long, long long>, long long> out;
    for (; !rs->eof(); rs->moveNext())
        out[{rs->value(0).toInt(), rs->value(1).toInt()}] = rs->value(2).isNull() ? -1 : rs->value(2).toInt();
    return out;
}

class Procedures : public testsupport::DbTest {
protected:
    std::unique_ptr<Connection> project(std::initializer_list<const char16_t*> tables)
    {
        auto c = newDatabase(QStringLiteral("Q80_proc"));
        for (const char16_t* t : tables)
            c->createTable(tableDef(QString::fromUtf16(t)));
        createProcedures(*c, DatabaseKind::Project);
        return c;
    }
};

} // namespace

TEST_P(Procedures, ProjectProceduresExistOnceCreated)
{
    auto c = newDatabase(QStringLiteral("Q80_objects"));
    if (backend() == Backend::Postgres) {
        // A database made before the procedures came lacks them, and running one says so.
        EXPECT_FALSE(c->objectExists(QStringLiteral("sp_B1SEQ_Set")));
        registerProcedures();
        EXPECT_EQ([&] {
            try {
                c->callProcedure(QStringLiteral("sp_B1SEQ_Set"));
            } catch (const Error& e) {
                return e.number();
            }
            return 0L;
        }(), err::ErrorsInCommand);
    }
    createProcedures(*c, DatabaseKind::Project);
    // The second run finds them all and writes none again (on PostgreSQL the
    // function's catalogue row keeps its version).
    const auto version = [&] {
        if (backend() != Backend::Postgres)
            return QString();
        auto st = c->driver().prepare(QStringLiteral("SELECT p.xmin::text FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace "
                                                     "WHERE n.nspname = current_schema() AND p.proname = $1"));
        st->bind(0, platform::Value(QStringLiteral("sp_B1SEQ_Set")));
        st->execute();
        return st->next() ? st->value(0).toDisplayText() : QStringLiteral("missing");
    };
    const QString before = version();
    createProcedures(*c, DatabaseKind::Project);
    EXPECT_EQ(version(), before);
    const QStringList names = procedureNames(DatabaseKind::Project);
    EXPECT_EQ(names.size(), 5);
    for (const QString& n : names)
        EXPECT_TRUE(c->objectExists(n)) << n.toStdString();
    EXPECT_TRUE(c->objectExists(QStringLiteral("SP_B1SEQ_SET"))); // names match whatever their case
}

TEST_P(Procedures, FinishListIsNumberedByPartCodeAndBranch)
{
    auto c = project({u"O_仕上ﾘｽﾄB1"});
    struct Line {
        int key;
        const char16_t* part;
        const char16_t* code;
        int branch;
    };
    // Inserted out of order; keys name the rows.
    const Line lines[] = {
        {1, u"020", u"0000000001", 1}, {2, u"010", u"A01", 1}, {3, u"010", u"010", 2},
        {4, u"010", u"002", 1},        {5, u"010", u"001", 1}, {6, u"010", u"010", 1},
        {7, u"010", u"0000000000", 1}, {8, u"010", u"000", 1}, {9, u"010", u"0000000012", 1},
    };
    for (const Line& l : lines)
        insertRow(*c, QStringLiteral("O_仕上ﾘｽﾄB1"),
                  {{QStringLiteral("キー１"), l.key}, {QStringLiteral("仕上表部位ｺｰﾄﾞ"), QString::fromUtf16(l.part)},
                   {QStringLiteral("仕上表仕上ｺｰﾄﾞ"), QString::fromUtf16(l.code)}, {QStringLiteral("枝番"), l.branch}});
    struct Case {
        const char* procedure;
        std::vector<int> keysInOrder;
    };
    const Case cases[] = {
        // codes as stored: 000, 0000000000, 0000000012, 001, 002, 010 (branches 1, 2), A01; then part 020
        {"sp_B1SEQ_Set", {8, 7, 9, 5, 4, 6, 3, 2, 1}},
        // codes without their leading zeros (at most nine): "0" for ten zeros,
        // "" for three, "12" for eight zeros and 12; sorted as text: "", "0",
        // "1", "10" (branches 1, 2), "12", "2", "A01"
        {"sp_B1SEQ_Set_SCodeChar", {8, 7, 5, 6, 3, 9, 4, 2, 1}},
    };
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.procedure);
        c->callProcedure(QString::fromUtf8(cs.procedure));
        const auto seq = seqNos(*c, QStringLiteral("O_仕上ﾘｽﾄB1"));
        for (size_t i = 0; i < cs.keysInOrder.size(); ++i)
            EXPECT_EQ(seq.at({cs.keysInOrder[i], 0}), static_cast<long long>(i + 1)) << "key " << cs.keysInOrder[i];
    }
}

// Bodies and their lines form one sequence in the order body キー２, line
// キー２. The fittings of both take-off kinds share a body's number with its
// first line and leave a gap after a body with at most one line (the rows of
// the calculation's flat fitting table); the timber gives every row its own
// number.
TEST_P(Procedures, BodiesAndLinesAreNumberedAsOneSequence)
{
    auto c = project({u"O_建具拾１", u"O_建具拾２", u"O_建具拾1TYPE", u"O_建具拾2TYPE", u"O_木材拾E1", u"O_木材拾E9"});
    // Bodies A, B, C, D in list order (キー２ 1 to 4) under the keys 40, 30,
    // 20, 10; A has two lines, B one, C and D none.
    struct Case {
        const char* procedure;
        const char16_t* bodies;
        const char16_t* lines;
        std::vector<long long> bodySeq; // A, B, C, D
        std::vector<long long> lineSeq; // A's first and second, B's
    };
    const Case cases[] = {
        {"sp_T1T2TypeSEQ_Set", u"O_建具拾1TYPE", u"O_建具拾2TYPE", {1, 3, 5, 7}, {1, 2, 3}},
        {"sp_T1T2SEQ_Set", u"O_建具拾１", u"O_建具拾２", {1, 3, 5, 7}, {1, 2, 3}},
        {"sp_E1E9SEQ_Set", u"O_木材拾E1", u"O_木材拾E9", {1, 4, 6, 7}, {2, 3, 5}},
    };
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.procedure);
        const QString bodies = QString::fromUtf16(cs.bodies), lines = QString::fromUtf16(cs.lines);
        for (int k : {10, 20, 30, 40})
            insertRow(*c, bodies, {{QStringLiteral("キー１"), k}, {QStringLiteral("キー２"), 5 - k / 10}});
        insertRow(*c, lines, {{QStringLiteral("キー１"), 40}, {QStringLiteral("キー２"), 2}});
        insertRow(*c, lines, {{QStringLiteral("キー１"), 30}, {QStringLiteral("キー２"), 1}});
        insertRow(*c, lines, {{QStringLiteral("キー１"), 40}, {QStringLiteral("キー２"), 1}});
        // A second run mends a number changed meanwhile (and a cleared one)
        // and keeps the others.
        for (int run = 0; run < 2; ++run) {
            SCOPED_TRACE(run);
            if (run == 1) {
                c->execute(QStringLiteral("UPDATE [%1] SET SEQNO = 99 WHERE キー１ = 20").arg(bodies));
                c->execute(QStringLiteral("UPDATE [%1] SET SEQNO = NULL WHERE キー１ = 40 AND キー２ = 2").arg(lines));
            }
            c->callProcedure(QString::fromUtf8(cs.procedure));
            const auto b = seqNos(*c, bodies), l = seqNos(*c, lines);
            EXPECT_EQ((std::vector<long long>{b.at({40, 1}), b.at({30, 2}), b.at({20, 3}), b.at({10, 4})}), cs.bodySeq);
            EXPECT_EQ((std::vector<long long>{l.at({40, 1}), l.at({40, 2}), l.at({30, 1})}), cs.lineSeq);
        }
    }
}

// A body's lines are numbered by their rank (their キー２ with gaps), and a
// line whose body is not there keeps its number, alike on both backends.
TEST_P(Procedures, LinesAreNumberedByRankAndStraysKeepTheirNumber)
{
    auto c = project({u"O_建具拾１", u"O_建具拾２", u"O_木材拾E1", u"O_木材拾E9"});
    const struct {
        const char* procedure;
        const char16_t* bodies;
        const char16_t* lines;
        std::vector<long long> bodySeq; // キー１ 10 (3 lines), 20 (1 line), 30 (none), 40 (none)
        std::vector<long long> lineSeq; // 10's lines by キー２ 2, 7, 9; 20's 4
    } cases[] = {
        {"sp_T1T2SEQ_Set", u"O_建具拾１", u"O_建具拾２", {1, 4, 6, 8}, {1, 2, 3, 4}},
        {"sp_E1E9SEQ_Set", u"O_木材拾E1", u"O_木材拾E9", {1, 5, 7, 8}, {2, 3, 4, 6}},
    };
    for (const auto& cs : cases) {
        SCOPED_TRACE(cs.procedure);
        const QString bodies = QString::fromUtf16(cs.bodies), lines = QString::fromUtf16(cs.lines);
        for (int k : {10, 20, 30, 40})
            insertRow(*c, bodies, {{QStringLiteral("キー１"), k}, {QStringLiteral("キー２"), k / 10}});
        for (const auto& [k1, k2] : std::vector<std::pair<int, int>>{{10, 9}, {10, 2}, {20, 4}, {10, 7}, {50, 1}})
            insertRow(*c, lines, {{QStringLiteral("キー１"), k1}, {QStringLiteral("キー２"), k2}});
        c->execute(QStringLiteral("UPDATE [%1] SET SEQNO = 77 WHERE キー１ = 50").arg(lines));
        c->callProcedure(QString::fromUtf8(cs.procedure));
        const auto b = seqNos(*c, bodies), l = seqNos(*c, lines);
        EXPECT_EQ((std::vector<long long>{b.at({10, 1}), b.at({20, 2}), b.at({30, 3}), b.at({40, 4})}), cs.bodySeq);
        EXPECT_EQ((std::vector<long long>{l.at({10, 2}), l.at({10, 7}), l.at({10, 9}), l.at({20, 4})}), cs.lineSeq);
        EXPECT_EQ(l.at({50, 1}), 77);
    }
}

// The project upgrade writes a function again whose body is an earlier
// form (on PostgreSQL), and leaves one as written now.
TEST_P(Procedures, UpgradeRewritesAnEarlierFunction)
{
    auto c = project({u"O_建具拾１", u"O_建具拾２"});
    EXPECT_TRUE(refreshProcedures(*c, DatabaseKind::Project).isEmpty()); // all as written now
    if (backend() == Backend::Postgres)
        c->driver().exec(QStringLiteral("CREATE OR REPLACE FUNCTION \"sp_T1T2SEQ_Set\"() RETURNS void LANGUAGE plpgsql "
                                        "AS $tev$ BEGIN UPDATE \"O_建具拾１\" SET \"SEQNO\" = 99; END; $tev$"));
    insertRow(*c, QStringLiteral("O_建具拾１"), {{QStringLiteral("キー１"), 1}, {QStringLiteral("キー２"), 1}});
    insertRow(*c, QStringLiteral("O_建具拾２"), {{QStringLiteral("キー１"), 1}, {QStringLiteral("キー２"), 1}});
    const QStringList replaced = refreshProcedures(*c, DatabaseKind::Project);
    EXPECT_EQ(replaced, backend() == Backend::Postgres ? QStringList{QStringLiteral("sp_T1T2SEQ_Set")} : QStringList{});
    c->callProcedure(QStringLiteral("sp_T1T2SEQ_Set"));
    EXPECT_EQ(seqNos(*c, QStringLiteral("O_建具拾１")).at({1, 1}), 1);
    EXPECT_EQ(seqNos(*c, QStringLiteral("O_建具拾２")).at({1, 1}), 1);
    EXPECT_TRUE(refreshProcedures(*c, DatabaseKind::Project).isEmpty());
}

TEST_P(Procedures, ExteriorRoomsGetTheirCategory)
{
    auto c = newDatabase(QStringLiteral("Q80_rooms"));
    c->createTable(takeoffRoomTable());
    createTriggers(*c, DatabaseKind::Project);
    createTriggers(*c, DatabaseKind::Project); // present already: nothing to do
    EXPECT_TRUE(c->triggerExists(QStringLiteral("O_仕上拾Ｄ１"), QStringLiteral("TG_D1")));
    EXPECT_TRUE(c->objectExists(QStringLiteral("TG_D1")));

    const QString room = QStringLiteral("O_仕上拾Ｄ１");
    auto category = [&](int key) {
        return c->scalar(QStringLiteral("SELECT ｶﾃｺﾞﾘ FROM O_仕上拾Ｄ１ WHERE キー１ = ?"), {key}).toInt();
    };
    struct Case {
        int key;
        const char16_t* floor;
        int category;
        int expected;
    };
    const Case inserted[] = {
        {1, u"GG", 0, 1}, // exterior work
        {2, u"gg", 0, 1}, // the floor code compares as every code does, regardless of case
        {3, u"01", 0, 0}, // a floor
        {4, u"GG", 2, 2}, // a category set already stays
        {5, u"ZZ", 0, 0},
    };
    for (const Case& r : inserted) {
        insertRow(*c, room, {{QStringLiteral("キー１"), r.key}, {QStringLiteral("階ｺｰﾄﾞ1"), QString::fromUtf16(r.floor)},
                             {QStringLiteral("ｶﾃｺﾞﾘ"), r.category}});
        EXPECT_EQ(category(r.key), r.expected) << "room " << r.key;
    }
    // Moved onto GG: category 1; moved off GG: it keeps 1.
    c->execute(QStringLiteral("UPDATE O_仕上拾Ｄ１ SET 階ｺｰﾄﾞ1 = 'GG' WHERE キー１ = 3"));
    EXPECT_EQ(category(3), 1);
    c->execute(QStringLiteral("UPDATE O_仕上拾Ｄ１ SET 階ｺｰﾄﾞ1 = '01' WHERE キー１ = 1"));
    EXPECT_EQ(category(1), 1);
    EXPECT_EQ(category(5), 0);
}

TEST_P(Procedures, LoginRowIsFoundByName)
{
    auto c = newDatabase(QStringLiteral("Q80_basic"));
    c->createTable(tableDef(QStringLiteral("ログイン")));
    createProcedures(*c, DatabaseKind::BasicInfo);
    EXPECT_TRUE(c->objectExists(QStringLiteral("usp_ログイン")));
    const QString hashed = hashPassword(QStringLiteral("secret"));
    insertRow(*c, QStringLiteral("ログイン"),
              {{QStringLiteral("ユーザー名"), QStringLiteral("ADMIN")}, {QStringLiteral("PASSWORD"), hashed},
               {QStringLiteral("権限"), 1}, {QStringLiteral("権限２"), QStringLiteral("11111")},
               {QStringLiteral("物件フォルダ"), QStringLiteral("TEV8SVQZ\\QZ\\DATA\\A\\")}});
    insertRow(*c, QStringLiteral("ログイン"),
              {{QStringLiteral("ユーザー名"), QStringLiteral("田中")}, {QStringLiteral("PASSWORD"), QStringLiteral("Pass1 ")},
               {QStringLiteral("権限"), 1}});

    struct Case {
        const char16_t* name;   // as the sign-in passes it
        const char16_t* typed;  // the entered password
        bool found;
        bool matches;
    };
    const Case cases[] = {
        {u"ADMIN", u"secret", true, true},
        {u"admin", u" secret ", true, true},   // names compare regardless of case; blanks around the entry go
        {u"ADMIN", u"Secret", true, false},
        {u"田中", u"Pass1", true, true},        // a plain row, compared trimmed
        {u"田中", u"pass1", true, false},       // exactly: case counts
        {u"田中", u"Ｐａｓｓ１", true, false},  // and width
        {u"田中      ", u"Pass1", true, true},  // the name as fixed-width text
        {u"鈴木", u"x", false, false},
    };
    for (const Case& cs : cases) {
        SCOPED_TRACE(QString::fromUtf16(cs.name).toStdString());
        auto rs = c->callProcedure(QStringLiteral("usp_ログイン"), {QString::fromUtf16(cs.name)});
        ASSERT_TRUE(rs);
        ASSERT_EQ(!rs->eof(), cs.found);
        if (!cs.found)
            continue;
        EXPECT_EQ(passwordMatches(rs->value(QStringLiteral("Password")).toDisplayText(), QString::fromUtf16(cs.typed)),
                  cs.matches);
        EXPECT_GE(rs->fieldIndex(QStringLiteral("権限２")), 0);
        EXPECT_GE(rs->fieldIndex(QStringLiteral("物件フォルダ")), 0);
    }
    auto admin = c->callProcedure(QStringLiteral("usp_ログイン"), {QStringLiteral("ADMIN")});
    EXPECT_EQ(admin->value(QStringLiteral("権限２")).toDisplayText().trimmed(), QStringLiteral("11111"));
    EXPECT_EQ(admin->value(QStringLiteral("物件フォルダ")).toDisplayText(), QStringLiteral("TEV8SVQZ\\QZ\\DATA\\A\\"));

    if (backend() == Backend::Postgres) {
        // The database's own function answers the same.
        auto st = c->driver().callProcedure(QStringLiteral("usp_ログイン"), 1);
        st->bind(0, QStringLiteral("admin  "));
        st->execute();
        ASSERT_TRUE(st->next());
        EXPECT_EQ(st->value(0).toDisplayText(), QStringLiteral("ADMIN"));
        EXPECT_FALSE(st->next());
    }
}

TEST(Passwords, HashedAndPlainForms)
{
    const QString a = hashPassword(QStringLiteral("abc")), b = hashPassword(QStringLiteral(" abc "));
    EXPECT_TRUE(isHashedPassword(a));
    EXPECT_NE(a, b); // salted
    EXPECT_LE(a.size(), storedPasswordWidth());
    EXPECT_LE(a.size(), tableDef(QStringLiteral("ログイン")).column(u"PASSWORD")->size);
    EXPECT_TRUE(passwordMatches(b, QStringLiteral("abc")));
    EXPECT_FALSE(passwordMatches(a, QStringLiteral("abd")));
    EXPECT_FALSE(passwordMatches(a, QString()));
    EXPECT_FALSE(isHashedPassword(QStringLiteral("abc")));
    EXPECT_TRUE(passwordMatches(QString(), QString()));
    // A damaged hash matches nothing, not even its own text.
    const QString damaged = a.left(a.size() - 3);
    EXPECT_FALSE(passwordMatches(damaged, damaged));
    EXPECT_FALSE(passwordMatches(QString::fromUtf16(kPasswordMarker), QString()));
    // A hash of another cost (a later version's, or the tests' stored
    // passwords at libsodium's least) is checked at its own.
    const QString cheap = testsupport::storedPassword(QStringLiteral(" abc "));
    EXPECT_TRUE(isHashedPassword(cheap));
    EXPECT_LE(cheap.size(), storedPasswordWidth());
    EXPECT_TRUE(passwordMatches(cheap, QStringLiteral("abc")));
    EXPECT_FALSE(passwordMatches(cheap, QStringLiteral("abd")));
    EXPECT_FALSE(passwordMatches(cheap, QString()));
}

TEV_DB_TEST_SUITE(Procedures);

} // namespace schema_procedures_test
