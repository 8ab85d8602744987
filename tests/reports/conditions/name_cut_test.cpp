// The cut of a project's names to 32 bytes on both backends: the cases of
// the byte boundary, Null and empty tables; the columns taken from the
// schema; rows sharing their keys told apart; and a close whose cut fails
// at any of its twelve steps, at the key's write or in the database,
// leaving every name and every option as they were.
#include "reports/conditions/name_cut.h"
#include "reports/conditions/opt_output.h"

#include "app/schema/builder.h"
#include "common/sjis_text.h"
#include "conditions_fixture.h"
#include "platform/error.h"

#include <gtest/gtest.h>

namespace name_cut_test {

using namespace conditions;
using namespace conditionstest;

namespace {

// Exactly at the limit of 32 bytes, so it has to come through unchanged.
const QString k32 = QString(32, QLatin1Char('a'));
const QString k40 = QString(40, QLatin1Char('b'));
const QString kWide20 = QString(20, QChar(0x540D));                          // 名 x 20: 40 bytes
// In bytes this is 31 + 2 + 2 = 35. A cut at 32 would split 漢, so the whole character goes and 31
// bytes are left.
const QString kAcross = QString(31, QLatin1Char('c')) + QStringLiteral("漢字"); // a double-byte character over byte 32

// Fills the tables with names on, over and across the limit. The rows go in after the base SetUp,
// into this test's own copy of the databases.
class NameCutTest : public ConditionsDb {
protected:
    void SetUp() override
    {
        ConditionsDb::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        auto ins = [&](const QString& sql, const platform::db::Params& p) { project_->execute(sql, p); };
        // The values fill the rows in order: row 1 gets k32 and k40, row 2 kWide20 and kAcross,
        // row 3 Null and a short name. Three of these six names are too long.
        ins(QStringLiteral("INSERT INTO O_仕上ﾘｽﾄB1 (キー１, 仕上名称, 規格名称) VALUES (1, ?, ?), (2, ?, ?), (3, ?, ?)"),
            {k32, k40, kWide20, kAcross, Value::null(), QStringLiteral("短い")});
        // The first two rows have the same part code, finish code and branch number, so their keys
        // cannot tell them apart; the third has a Null part code and an empty name.
        ins(QStringLiteral("INSERT INTO O_仕上ﾘｽﾄB2 (部位コード, 仕上コード, 枝番, 規格名称２, 規格名称５０) VALUES "
                           "('001', 'A1', 1, ?, ?), ('001', 'A1', 1, ?, ?), (NULL, 'B', 1, '', ?)"),
            {k40, kWide20, kAcross, Value::null(), k40});
        ins(QStringLiteral("INSERT INTO O_仕上拾Ｄ９ (キー１, キー２, キー３, 仕上名称, 規格名称) VALUES (1, 1, 1, ?, ?), (1, 1, 2, ?, NULL)"),
            {k40, k32, kWide20});
        ins(QStringLiteral("INSERT INTO O_木材拾E9 (キー１, キー２, 木材材料名称, 木材規格名称, 塗装名称, 塗装規格名称) VALUES (1, 1, ?, ?, ?, ?)"),
            {k40, kWide20, kAcross, k32});
        ins(QStringLiteral("INSERT INTO O_木材拾E91 (キー１, キー２, 規格名称２, 規格名称２０) VALUES (1, 1, ?, ?)"), {k40, kWide20});
        ins(QStringLiteral("INSERT INTO P_仕上ﾘｽﾄB1 (キー１, 仕上名称) VALUES (1, ?)"), {k40});
    }
    // Reads one value, so the condition has to pick out one row. Unlike column() of the fixture it
    // does not trim, so blanks left at the end of a cut name would show. Null comes back as its
    // own text and is not taken for an empty name.
    QString at(const QString& table, const QString& col, const QString& where)
    {
        const Value v = project_->scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(col, table, where));
        return v.isNull() ? QStringLiteral("<null>") : v.toDisplayText();
    }
    void cutAll()
    {
        for (const NameCutStep& s : nameCutSteps())
            cutNames(*project_, s);
    }
};

} // namespace

// A plain TEST: it reads the schema definitions and needs no database, so it does not run per
// backend.
TEST(NameCutSteps, TwelveStepsWithTheColumnsTheSchemaGives)
{
    const auto& steps = nameCutSteps();
    ASSERT_EQ(steps.size(), 12u);
    EXPECT_EQ(steps[2].table, QStringLiteral("O_仕上ﾘｽﾄB2"));
    // The numbered columns run from 2 to 50, which makes 50 - 2 + 1 = 49.
    EXPECT_EQ(steps[2].columns.size(), 49);
    EXPECT_EQ(steps[2].columns.front(), QStringLiteral("規格名称２"));
    EXPECT_EQ(steps[2].columns.back(), schema::numbered(u"規格名称", 50));
    // This table can hold rows with equal keys, so a step must not find the row to change by its
    // key alone.
    EXPECT_FALSE(steps[2].uniqueKey);
    const auto* e91 = schema::systemDatabase(schema::kProjectTemplate)->def.table(QStringLiteral("O_木材拾E91"));
    // Counted from the schema instead of written as a number, so the test still holds when the
    // table gets more name columns.
    int extra = 0;
    for (const auto& c : e91->columns)
        extra += c.name.startsWith(QStringLiteral("規格名称")) ? 1 : 0;
    EXPECT_EQ(steps[11].columns.size(), extra);
    for (const QString& c : steps[11].columns)
        EXPECT_NE(e91->column(c), nullptr) << c.toStdString();
    EXPECT_TRUE(steps[0].uniqueKey);
    EXPECT_TRUE(steps[3].uniqueKey);
    EXPECT_EQ(steps[5].table, QStringLiteral("O_仕上拾D9TYPE"));
}

TEST_P(NameCutTest, NamesAreCutAtACharacterBoundaryAndNullStaysNull)
{
    cutAll();
    EXPECT_EQ(at("O_仕上ﾘｽﾄB1", "仕上名称", "キー１ = 1"), k32);
    EXPECT_EQ(at("O_仕上ﾘｽﾄB1", "規格名称", "キー１ = 1"), k40.left(32));
    // Each character takes two bytes, so 32 bytes hold 16 of them.
    EXPECT_EQ(at("O_仕上ﾘｽﾄB1", "仕上名称", "キー１ = 2"), kWide20.left(16));
    EXPECT_EQ(at("O_仕上ﾘｽﾄB1", "規格名称", "キー１ = 2"), QString(31, QLatin1Char('c')));
    EXPECT_EQ(at("O_仕上ﾘｽﾄB1", "仕上名称", "キー１ = 3"), QStringLiteral("<null>"));
    EXPECT_EQ(at("O_仕上ﾘｽﾄB1", "規格名称", "キー１ = 3"), QStringLiteral("短い"));
    // Two rows of the same keys each keep the cut of their own names.
    EXPECT_EQ(rowsText(*project_, "O_仕上ﾘｽﾄB2").count(k40.left(32)), 2);
    // The two rows share their keys, so they are told apart by the first letter of the name, which
    // the cut leaves alone.
    EXPECT_EQ(at("O_仕上ﾘｽﾄB2", "規格名称２", "仕上コード = 'A1' AND 規格名称２ LIKE 'c%'"), QString(31, QLatin1Char('c')));
    EXPECT_EQ(at("O_仕上ﾘｽﾄB2", "規格名称５０", "仕上コード = 'A1' AND 規格名称２ LIKE 'b%'"), kWide20.left(16));
    EXPECT_EQ(at("O_仕上ﾘｽﾄB2", "規格名称５０", "仕上コード = 'B'"), k40.left(32));
    // An empty name stays empty and does not turn into Null, which at() would give as "<null>".
    EXPECT_EQ(at("O_仕上ﾘｽﾄB2", "規格名称２", "仕上コード = 'B'"), QString());
    EXPECT_EQ(at("O_仕上拾Ｄ９", "仕上名称", "キー３ = 1"), k40.left(32));
    EXPECT_EQ(at("O_仕上拾Ｄ９", "規格名称", "キー３ = 1"), k32);
    EXPECT_EQ(at("O_仕上拾Ｄ９", "規格名称", "キー３ = 2"), QStringLiteral("<null>"));
    EXPECT_EQ(at("O_木材拾E9", "木材規格名称", "キー１ = 1"), kWide20.left(16));
    EXPECT_EQ(at("O_木材拾E9", "塗装名称", "キー１ = 1"), QString(31, QLatin1Char('c')));
    EXPECT_EQ(at("O_木材拾E91", "規格名称２０", "キー１ = 1"), kWide20.left(16));
    // The print copy keeps its names until the next calculation.
    EXPECT_EQ(at("P_仕上ﾘｽﾄB1", "仕上名称", "キー１ = 1"), k40);
    // Asks the database for the stored bytes, so the limit is also proved apart from the expected
    // texts above. MAX passes over the Null names.
    for (const QString& t : {QStringLiteral("O_仕上ﾘｽﾄB1"), QStringLiteral("O_仕上拾Ｄ９")})
        for (const QString& c : {QStringLiteral("仕上名称"), QStringLiteral("規格名称")})
            EXPECT_LE(project_->scalar(QStringLiteral("SELECT MAX(DATALENGTH(%1)) FROM %2").arg(c, t)).toInt(), 32);
    // A second cut changes nothing.
    long long changed = 0;
    // cutNames returns how many rows it changed; with every name now within 32 bytes there is
    // nothing left to count.
    for (const NameCutStep& s : nameCutSteps())
        changed += cutNames(*project_, s);
    EXPECT_EQ(changed, 0);
}

TEST_P(NameCutTest, ManyRowsAreCutTogetherAndRowsSharingTheirKeysKeepTheirOwnNames)
{
    // 300 take-off lines, 90 spec-line rows in pairs of the same keys, one
    // with a Null part code; the names of every row compared afterwards
    // with their own cut.
    project_->execute(QStringLiteral("DELETE FROM O_仕上拾Ｄ９"));
    project_->execute(QStringLiteral("DELETE FROM O_仕上ﾘｽﾄB2"));
    std::vector<std::vector<Value>> d9, b2;
    // Of three consecutive numbers two give a long name and one a short: 3 gives 40 bytes, 4 gives
    // 40 and a digit, 5 gives a few characters.
    auto longName = [](int i) { return i % 3 == 0 ? k40 : i % 3 == 1 ? kWide20 + QString::number(i) : QStringLiteral("短%1").arg(i); };
    for (int i = 1; i <= 300; ++i)
        d9.push_back({Value(1 + i / 60), Value(1), Value(i), Value(longName(i)), Value(longName(i + 1))});
    project_->bulkInsert(QStringLiteral("O_仕上拾Ｄ９"), {"キー１", "キー２", "キー３", "仕上名称", "規格名称"}, d9);
    // (i + 1) / 2 gives rows 1 and 2 the code F1, rows 3 and 4 F2, and so on. Within a pair the
    // odd row starts with c and the even one with b, so names handed to the wrong row of a pair
    // can be seen. Row 90 has the Null part code.
    for (int i = 1; i <= 90; ++i)
        b2.push_back({i == 90 ? Value::null() : Value("001"), Value(QStringLiteral("F%1").arg((i + 1) / 2)), Value(1),
                      Value(i % 2 ? kAcross + QString::number(i) : k40 + QString::number(i)), Value(i % 4 == 0 ? kWide20 : QString())});
    project_->bulkInsert(QStringLiteral("O_仕上ﾘｽﾄB2"), {"部位コード", "仕上コード", "枝番", "規格名称２", "規格名称３"}, b2);
    auto expected = [](const QString& t) { return kyotu::SjisLenB(t) > 32 ? func::SjisCutB(t, 32) : t; };
    QStringList want, wantB2;
    for (const auto& r : d9)
        want << QStringLiteral("%1|%2").arg(expected(r[3].asText()), expected(r[4].asText()));
    for (const auto& r : b2)
        wantB2 << QStringLiteral("%1|%2").arg(expected(r[3].asText()), expected(r[4].asText()));
    long long changed = 0;
    // The steps run inside one transaction here, while cutAll() runs them without one; the cut has
    // to work both ways.
    project_->beginTrans();
    for (const NameCutStep& s : nameCutSteps())
        changed += cutNames(*project_, s);
    project_->commitTrans();
    // Rows are counted once per step. The take-off table has a step for each of its two columns,
    // 200 long names in each. The 90 spec-line rows count once although 22 of them have two long
    // names. The seven are three from O_仕上ﾘｽﾄB1, three from O_木材拾E9 and one from O_木材拾E91.
    EXPECT_EQ(changed, 200 + 200 + 90 + 7); // and the seven rows of the other tables
    QStringList got, gotB2;
    auto rs = project_->query(QStringLiteral("SELECT 仕上名称, 規格名称 FROM O_仕上拾Ｄ９ ORDER BY キー３"));
    for (; !rs->eof(); rs->moveNext())
        got << rs->value(0).toDisplayText() + QLatin1Char('|') + rs->value(1).toDisplayText();
    EXPECT_EQ(got, want);
    rs = project_->query(QStringLiteral("SELECT 規格名称２, 規格名称３ FROM O_仕上ﾘｽﾄB2"));
    for (; !rs->eof(); rs->moveNext())
        gotB2 << rs->value(0).toDisplayText() + QLatin1Char('|') + rs->value(1).toDisplayText();
    // These rows have no key that gives their order, so both lists are sorted; the take-off rows
    // above could be ordered by キー３, which is the row number.
    gotB2.sort();
    wantB2.sort();
    EXPECT_EQ(gotB2, wantB2);
    // The work table must not stay behind in the project's database.
    EXPECT_FALSE(project_->tableExists(QStringLiteral("WK_名称切詰")));
}

namespace {

// Stands in for a write error: save reports each step by name to the probe, and the throw comes
// out of the named step in the middle of the save.
struct FailAt : SaveProbe {
    QString at;
    void step(const QString& what) override
    {
        if (what == at)
            throw platform::Error(platform::err::CannotOpen, QStringLiteral("書込みエラー"));
    }
};

} // namespace

TEST_P(NameCutTest, ACutThatFailsAnywhereLeavesEveryNameAndTheKeyAsTheyWere)
{
    setKey(QStringLiteral("SIAGE_NAME_MAX_BYTE"), Value(0));
    OptOutput o(Mode::Project);
    o.load(*project_, names_.get());
    Values v = o.values();
    // Choice 1 against a stored key of 0 is the change that calls for the cut.
    v.choices["optSlistMaxByte"] = 1;
    ASSERT_TRUE(o.asksNameCut(v));
    const QString before = allRows(*project_);
    // The key's own write and the twelve cuts, counted from 1, make thirteen failing saves. The
    // same object and values are used for all of them, so a failed save must also leave the object
    // able to save again.
    QStringList steps{QStringLiteral("SIAGE_NAME_MAX_BYTE")};
    for (int i = 1; i <= 12; ++i)
        steps << QStringLiteral("name cut %1").arg(i);
    for (const QString& step : steps) {
        FailAt f;
        f.at = step;
        EXPECT_THROW(o.save(*project_, v, true, &f), platform::Error) << step.toStdString();
        EXPECT_EQ(allRows(*project_), before) << step.toStdString();
        EXPECT_EQ(key(QStringLiteral("SIAGE_NAME_MAX_BYTE")), QStringLiteral("0"));
    }
    // A database error in a step: the table of the type take-off is gone.
    project_->dropTable(QStringLiteral("O_仕上拾D9TYPE"));
    EXPECT_THROW(o.save(*project_, v, true), platform::Error);
    EXPECT_EQ(at("O_仕上ﾘｽﾄB1", "規格名称", "キー１ = 1"), k40);
    EXPECT_EQ(key(QStringLiteral("SIAGE_NAME_MAX_BYTE")), QStringLiteral("0"));
    // The fixture puts no rows in this table, so an empty one restores the state of before.
    project_->createTable(*schema::systemDatabase(schema::kProjectTemplate)->def.table(QStringLiteral("O_仕上拾D9TYPE")));
    EXPECT_EQ(allRows(*project_), before);

    // All of it, with an empty type table.
    const SaveOutcome out = o.save(*project_, v, true);
    // Rows and not steps, though the numbers agree: O_仕上ﾘｽﾄB1 gives 3, O_仕上ﾘｽﾄB2 3, O_仕上拾Ｄ９ 2,
    // O_木材拾E9 3 and O_木材拾E91 1.
    EXPECT_EQ(out.namesCut, 12);
    EXPECT_EQ(key(QStringLiteral("SIAGE_NAME_MAX_BYTE")), QStringLiteral("1"));
    EXPECT_EQ(at("O_仕上ﾘｽﾄB1", "規格名称", "キー１ = 1"), k40.left(32));
    // The object takes over the saved state without a new load, so a second save of the same
    // values does not ask for the cut again.
    EXPECT_TRUE(o.shortNamesAtOpen());
    EXPECT_FALSE(o.asksNameCut(v));
}

TEV_DB_TEST_SUITE(NameCutTest);

} // namespace name_cut_test
