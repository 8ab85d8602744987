// The docking run: another project's outline, finish list, names and
// take-off merged into the open project in one transaction, with goldens
// worked by hand, and a failure that leaves the open project as it was.
// Both backends.
#include "exchange/docking/docking_run.h"
#include "exchange/docking/other_takeoffs.h"
#include "exchange/docking/source_upgrade.h"
#include "exchange/docking/ui/frm_dokkingu.h"

#include "app/schema/databases.h"
#include "support/dbtest.h"
#include "support/scripted_messages.h"
#include "support/snapshot_copy.h"

#include <QApplication>
#include <algorithm>
#include <QCheckBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace docking_run_test {

using platform::Value;
using platform::db::Connection;

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }
// Builds an expected result in the form rows() returns, one row a line, so that a failed
// comparison prints both sides as readable lines.
std::string J(const QStringList& l) { return l.join(u'\n').toStdString(); }

// Works with two projects on the backend under test: p is the open project that receives rows, s
// is the source that is docked into it. Tests put rows into both, dock, and compare the open
// project with rows worked by hand. The snapshot comparisons need both projects to start from the
// same schema, so they are made from one template.
class DockingRunTest : public testsupport::DbTest {
protected:
    // Each test makes a second project.
    QByteArray serverDatabaseTemplate() override { return templateWithSpareProject(); }
    void SetUp() override
    {
        // The base set-up may skip the test or fail. No project can be made then, and p and s stay
        // empty, which TearDown accepts because reset() on an empty pointer does nothing.
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        p = newDatabase(QStringLiteral("Q80_P"));
        schema::createDatabase(*p, schema::databaseLike(schema::kProjectTemplate, QStringLiteral("Q80_P")));
        s = newDatabase(QStringLiteral("Q80_S"));
        schema::createDatabase(*s, schema::databaseLike(schema::kProjectTemplate, QStringLiteral("Q80_S")));
        // A run gets the source both as a connection and by its database name. The name comes from
        // the connection settings because it need not equal the short name Q80_S used here. One
        // test also compares it with a connection's settings to tell the source from the open
        // project.
        sourceName = settingsFor(QStringLiteral("Q80_S")).database;
        // Each insert is made only where the table is still empty, or lacks the TYPE_COEXIST key,
        // so a schema that already brings the row does not end up with two. The tests read the
        // flags in 入力編集ﾁｪｯｸ as one row, and a second one would break their expected text.
        for (Connection* c : {p.get(), s.get()}) {
            // The one-row tables every project has.
            if (c->scalar(U("SELECT COUNT(*) FROM 入力編集ﾁｪｯｸ")).toInt() == 0)
                exec(*c, "INSERT INTO 入力編集ﾁｪｯｸ (ﾘｽﾄ, 建具, 仕上, 木材, 概要２, 概要科目, 概要部分, 概要ﾀｲﾌﾟ) VALUES (0, 0, 0, 0, 0, 0, 0, 0)");
            if (c->scalar(U("SELECT COUNT(*) FROM オプションＶ４")).toInt() == 0)
                exec(*c, "INSERT INTO オプションＶ４ (キー, V4_Opt_階別指示) VALUES (1, '0')");
            if (c->scalar(U("SELECT COUNT(*) FROM オプションＶ５ WHERE オプションキー = 'TYPE_COEXIST'")).toInt() == 0)
                exec(*c, "INSERT INTO オプションＶ５ (オプションキー, オプション値) VALUES ('TYPE_COEXIST', 0)");
        }
    }
    void TearDown() override
    {
        // The connections go before the base class tears down. Left to the members' own
        // destruction, they would stay open until after the base TearDown had finished.
        p.reset();
        s.reset();
        DbTest::TearDown();
    }
    // Makes a new run for each call, with no question handler, name master or fittings and timber
    // docking set. Tests that need one of these, or that use one run twice, build the DockingRun
    // themselves.
    docking::Outcome dock(const docking::Choice& c)
    {
        docking::DockingRun run(*p, sourceName, *s);
        return run.run(c);
    }
    // The rows of a query, one a line, cells joined by '|'.
    std::string rows(Connection& c, const char* sql)
    {
        // Rows come in the order the query gives them, so a query that expects several rows has to
        // carry ORDER BY to read the same on both backends. A query without rows gives an empty
        // string, which some tests use as their expected value.
        QStringList out;
        for (auto rs = c.query(U(sql)); !rs->eof(); rs->moveNext()) {
            QStringList cells;
            for (int i = 0; i < rs->fieldCount(); ++i)
                cells << rs->value(i).toDisplayText();
            out << cells.join(u'|');
        }
        return out.join(u'\n').toStdString();
    }
    void exec(Connection& c, const char* sql, const platform::db::Params& params = {}) { c.execute(U(sql), params); }
    std::unique_ptr<Connection> p, s;
    QString sourceName;
};

TEST(DockingRunTexts, OverwriteQuestionFollowsTheOutlineTicks)
{
    // The same ticks are changed step by step, so each expected text depends on those before it.
    // 概要２ with the 科目 part of 概要３ names plain 概要３; once 概要２ is unticked, the text names 概要３科目
    // instead. With no tick the text is empty.
    docking::Choice c;
    EXPECT_TRUE(docking::confirmText(c).isEmpty());
    c.parts[docking::kGaiyo2] = true;
    EXPECT_EQ(docking::confirmText(c), U("概要２はすべて上書きされます。よろしいですか？"));
    c.parts[docking::kGaiyo3Kamoku] = true;
    EXPECT_EQ(docking::confirmText(c), U("概要２､概要３はすべて上書きされます。よろしいですか？"));
    c.parts[docking::kGaiyo2] = false;
    EXPECT_EQ(docking::confirmText(c), U("概要３科目はすべて上書きされます。よろしいですか？"));
    // A Null becomes blanks of the given width, here three, while an empty string stays empty. The
    // expected rows of the later tests rest on this difference: a column the source left Null
    // arrives as blanks, not as an empty text.
    EXPECT_EQ(docking::DockingRun::NullToSpace(Value::null(), 3), U("   "));
    EXPECT_EQ(docking::DockingRun::NullToSpace(Value(QString()), 3), QString());
}

TEST_P(DockingRunTest, TakeoffRoomsFollowTheOpenProjectsWithTheirLinesShapesAndShots)
{
    // The open project: rooms 3 and 10, largest shot 40.
    exec(*p, "INSERT INTO O_仕上拾Ｄ１ (区分, 連番, キー１, キー２, 階ｺｰﾄﾞ1, 部屋ＮＯ) VALUES ('D1', 1, 3, 1, '01', '001')");
    // The largest キー１ is 10 and the largest キー２ is 2, so docked rooms must start at 11 and 3. Room
    // 3 leaves a gap below 10, which shows that new keys go above the largest and do not fill
    // gaps.
    exec(*p, "INSERT INTO O_仕上拾Ｄ１ (区分, 連番, キー１, キー２, 階ｺｰﾄﾞ1, 部屋ＮＯ) VALUES ('D1', 2, 10, 2, '01', '002')");
    exec(*p, "INSERT INTO O_ショット (ショットコード, 面積) VALUES (40, 1)");
    // The source: room 8 first in the list, room 5 with shot 7.
    exec(*s, "INSERT INTO バージョン (キー, 作成メジャー) VALUES (1, 7)");
    // Key 8 is larger than key 5 but its キー２ is 1, so this room must come first. Its shot code 0
    // stands for no shot and must stay 0, not become 40. The name carries a line break that the
    // copy has to drop.
    exec(*s, "INSERT INTO O_仕上拾Ｄ１ (区分, 連番, キー１, キー２, 階ｺｰﾄﾞ1, 部屋ＮＯ, 部屋名称, ショットコード, 控除区分) "
             "VALUES ('D1', 1, 8, 1, '02', '001', ?, 0, 1)",
         {Value(U("事務\r\n室"))});
    exec(*s, "INSERT INTO O_仕上拾Ｄ１ (区分, 連番, キー１, キー２, 階ｺｰﾄﾞ1, 部屋ＮＯ, 部屋名称, ショットコード) "
             "VALUES ('D1', 2, 5, 2, '02', '002', '倉庫', 7)");
    exec(*s, "INSERT INTO O_仕上拾Ｄ９ (区分, 連番Ｄ１, キー１, キー２, キー３, 枝番, 仕上名称, 増減式) VALUES ('D9', 1, 8, 1, 1, 1, ?, 'A*2')",
         {Value(U("床\nﾓﾙﾀﾙ"))});
    // Three lines under one room, so that a copy which takes only the first line of a room, or
    // gives each line its own room key, shows up in the expected rows.
    for (int i = 1; i <= 3; ++i)
        exec(*s, "INSERT INTO O_仕上拾Ｄ９ (区分, 連番Ｄ１, キー１, キー２, キー３, 枝番, 増減式) VALUES ('D9', 2, 5, 1, ?, ?, 'B')",
             {Value(i), Value(i)});
    exec(*s, "INSERT INTO O_柱型 (柱型キー１, 枝番, 記号, 面積) VALUES (5, 1, 'P1', 0.5)");
    exec(*s, "INSERT INTO O_柱型 (柱型キー１, 枝番, 記号, 面積) VALUES (5, 2, 'P2', 0.25)");
    // Both rows have the room key 5, and only タイプ区分 differs. Just the ordinary rooms are ticked
    // below, so the row with 0 must follow room 5 to its new key and the row with 1 must stay
    // behind.
    exec(*s, "INSERT INTO ﾒﾓﾘ式物件 (タイプ区分, キー１, コード, 記号, 計算式) VALUES (0, 5, 1, 'G', 'A*2')");
    exec(*s, "INSERT INTO ﾒﾓﾘ式物件 (タイプ区分, キー１, コード, 記号, 計算式) VALUES (1, 5, 2, 'H', 'B')");
    exec(*s, "INSERT INTO O_ショット (ショットコード, 面積, 周長) VALUES (7, 12.5, 14)");
    // Five coordinates and four triangles: the counts differ, so the two checks at the end cannot
    // pass by reading the same table or by copying one row a shot.
    for (int i = 1; i <= 5; ++i)
        exec(*s, "INSERT INTO O_ショット座標 (ショットコード, 枝番, 長さ) VALUES (7, ?, 2)", {Value(i)});
    for (int i = 1; i <= 4; ++i)
        exec(*s, "INSERT INTO O_ショット三角形 (ショットコード, 枝番, 面積) VALUES (7, ?, 1)", {Value(i)});
    // Taken after the last insert into the source and before the run, so the comparison at the end
    // covers what the run itself did.
    const auto sourceBefore = testsupport::projectRows(*s);

    docking::Choice c;
    c.parts[docking::kSiageHiroi] = true;
    const docking::Outcome o = dock(c);
    ASSERT_TRUE(o.ok) << o.message.toStdString();

    // Rooms are taken in the order of キー２: source room 8 becomes 11 and source room 5 becomes 12,
    // with キー２ going on at 3 and 4. The shot code is moved by the open project's largest: 40 + 7 =
    // 47. The two old rooms keep their values.
    EXPECT_EQ(rows(*p, "SELECT キー１, 連番, キー２, 部屋名称, ショットコード, 控除区分 FROM O_仕上拾Ｄ１ ORDER BY キー１"),
              J({U("3|1|1||0|0"), U("10|2|2||0|0"), U("11|3|3|事務室|0|1"), U("12|4|4|倉庫|47|0")}));
    // 連番Ｄ１ and キー１ both hold the room's new key, so the single line of room 8 is found under 11
    // and the three lines of room 5 under 12. キー３ and the branch stay as they were, and the line
    // feed in the finish name is gone.
    EXPECT_EQ(rows(*p, "SELECT 連番Ｄ１, キー１, キー３, 枝番, 仕上名称, 増減式 FROM O_仕上拾Ｄ９ ORDER BY キー１, キー３"),
              J({U("11|11|1|1|床ﾓﾙﾀﾙ|A*2"), U("12|12|1|1||B"), U("12|12|2|2||B"), U("12|12|3|3||B")}));
    EXPECT_EQ(rows(*p, "SELECT 柱型キー１, 枝番, 記号 FROM O_柱型 ORDER BY 枝番"), J({U("12|1|P1"), U("12|2|P2")}));
    EXPECT_EQ(rows(*p, "SELECT タイプ区分, キー１, 記号 FROM ﾒﾓﾘ式物件"), J({U("0|12|G")}));
    EXPECT_EQ(rows(*p, "SELECT ショットコード, 面積 FROM O_ショット ORDER BY ショットコード"), J({U("40|1"), U("47|12.5")}));
    EXPECT_EQ(rows(*p, "SELECT COUNT(*) FROM O_ショット座標 WHERE ショットコード = 47"), J({U("5")}));
    EXPECT_EQ(rows(*p, "SELECT COUNT(*) FROM O_ショット三角形 WHERE ショットコード = 47"), J({U("4")}));
    // The source is read, never written.
    EXPECT_EQ(testsupport::projectRows(*s), sourceBefore);
}

TEST_P(DockingRunTest, SharedShotCodesAreSplitAndAnOlderSourceRenumbersBranches)
{
    // The source's major number is 6 here, against 7 in the test before. With this value the
    // branches 7 and 9 below are expected to come out as 1 and 2.
    exec(*s, "INSERT INTO バージョン (キー, 作成メジャー) VALUES (1, 6)");
    exec(*s, "INSERT INTO O_仕上拾Ｄ１ (区分, 連番, キー１, キー２, 階ｺｰﾄﾞ1, ショットコード) VALUES ('D1', 1, 2, 1, '01', 3)");
    exec(*s, "INSERT INTO O_仕上拾Ｄ１ (区分, 連番, キー１, キー２, 階ｺｰﾄﾞ1, ショットコード) VALUES ('D1', 2, 1, 2, '01', 3)");
    exec(*s, "INSERT INTO O_ショット (ショットコード, 面積) VALUES (3, 2)");
    // No room uses shot 9. It matters only as the largest code of the source: the copy for the
    // second user of shot 3 has to go above it, at 10, and shot 9 itself does not arrive in the
    // open project.
    exec(*s, "INSERT INTO O_ショット (ショットコード, 面積) VALUES (9, 4)");
    exec(*s, "INSERT INTO O_仕上拾Ｄ９ (区分, 連番Ｄ１, キー１, キー２, キー３, 枝番, 仕上ﾘｽﾄｺｰﾄﾞ仕上) VALUES ('D9', 1, 2, 1, 1, 7, '001')");
    exec(*s, "INSERT INTO O_仕上拾Ｄ９ (区分, 連番Ｄ１, キー１, キー２, キー３, 枝番, 仕上ﾘｽﾄｺｰﾄﾞ仕上) VALUES ('D9', 1, 2, 1, 2, 9, '')");
    docking::Choice c;
    c.parts[docking::kSiageHiroi] = true;
    ASSERT_TRUE(dock(c).ok);
    // Room 1 (first by key) keeps 3; room 2 gets one above the source's largest, 9.
    EXPECT_EQ(rows(*p, "SELECT キー１, ショットコード FROM O_仕上拾Ｄ１ ORDER BY キー１"), J({U("1|10"), U("2|3")}));
    // Both codes show area 2, because shot 10 is a full copy of shot 3. An area of 4 here would
    // mean that shot 9 had been taken by mistake.
    EXPECT_EQ(rows(*p, "SELECT ショットコード, 面積 FROM O_ショット ORDER BY ショットコード"), J({U("3|2"), U("10|2")}));
    EXPECT_EQ(rows(*p, "SELECT 枝番 FROM O_仕上拾Ｄ９ ORDER BY キー３"), J({U("1"), U("2")}));
}

TEST_P(DockingRunTest, OutlinePortionsTypesAndTheTypeRoomsLink)
{
    // The open project starts with one portion at 連番 5, one type A with link key 3 and count 4,
    // and both options set. Each value differs from the source's, so the expected rows show which
    // side won.
    exec(*p, "INSERT INTO O_建物部分別A3 (区分, 連番, 枝番, 種目ｺｰﾄﾞ) VALUES ('A3', 5, 5, '01')");
    exec(*p, "INSERT INTO O_建物ﾀｲﾌﾟA4 (区分, 連番, 枝番, ﾀｲﾌﾟｺｰﾄﾞ, ﾀｲﾌﾟ個数, ﾀｲﾌﾟﾘﾝｸｷｰ) VALUES ('A4', 1, 1, 'A', 4, 3)");
    exec(*p, "UPDATE オプションＶ４ SET V4_Opt_階別指示 = '1'");
    exec(*p, "UPDATE オプションＶ５ SET オプション値 = 1 WHERE オプションキー = 'TYPE_COEXIST'");
    // Written out of order on purpose. The copy has to sort by 連番, so 3, 7, 20 become 6, 7, 8
    // after the open project's 5, and not the order in which the rows were stored.
    for (int n : {20, 3, 7})
        exec(*s, "INSERT INTO O_建物部分別A3 (区分, 連番, 枝番, 種目ｺｰﾄﾞ) VALUES ('A3', ?, ?, ?)", {Value(n), Value(n), Value(QString::number(n))});
    for (int n : {3, 7, 20})
        exec(*s, "INSERT INTO O_概要３ (区分, 連番, 集計ｺｰﾄﾞ1) VALUES ('A2', ?, ?)", {Value(n), Value(QString::number(n))});
    exec(*s, "INSERT INTO O_概要２ (区分, 仕上区分コード, 仕上区分名称, SEQNO) VALUES ('A1', 11, ?, 1)", {Value(U("外部\r\n仕上"))});
    exec(*s, "INSERT INTO O_建物ﾀｲﾌﾟA4 (区分, 連番, 枝番, ﾀｲﾌﾟｺｰﾄﾞ, ﾀｲﾌﾟ個数, ﾀｲﾌﾟﾘﾝｸｷｰ) VALUES ('A4', 1, 1, 'A', 9, 1)");
    exec(*s, "INSERT INTO O_建物ﾀｲﾌﾟA4 (区分, 連番, 枝番, ﾀｲﾌﾟｺｰﾄﾞ, ﾀｲﾌﾟ個数, ﾀｲﾌﾟﾘﾝｸｷｰ) VALUES ('A4', 2, 2, 'B', 2, 2)");
    exec(*s, "UPDATE オプションＶ４ SET V4_Opt_階別指示 = '2', V4_Opt_科目別集計要素1 = 'X'");
    // The type room 4 belongs to type B through link key 2. Both ends of that link get new keys in
    // the run, so the link row is right only if the types are docked before it and their new keys
    // are handed on.
    exec(*s, "INSERT INTO O_仕上拾D1TYPE (区分, 連番, キー１, キー２, 階ｺｰﾄﾞ1) VALUES ('D1', 1, 4, 1, 'B')");
    exec(*s, "INSERT INTO O_仕上TYPEﾘﾝｸ (区分, ﾀｲﾌﾟﾘﾝｸｷｰ, 仕上ﾘﾝｸｷｰ) VALUES ('A4', 2, 4)");

    docking::Choice c;
    c.parts[docking::kGaiyo2] = c.parts[docking::kGaiyo3Kamoku] = c.parts[docking::kGaiyo3Bubun] = true;
    c.parts[docking::kGaiyo3Type] = c.parts[docking::kTypeSiage] = true;
    const docking::Outcome o = dock(c);
    ASSERT_TRUE(o.ok) << o.message.toStdString();
    // The open project had TYPE_COEXIST at 1 and the source has 0. The option is expected to be
    // off afterwards, and the outcome reports the change to the caller besides writing it to the
    // table.
    EXPECT_TRUE(o.typeCoexistOff);
    // Portions are added behind the open project's row. 概要３ in the next check starts again at 1
    // instead, with 3, 7, 20 closed up to 1, 2, 3.
    EXPECT_EQ(rows(*p, "SELECT 連番, 枝番, 種目ｺｰﾄﾞ FROM O_建物部分別A3 ORDER BY 連番"),
              J({U("5|5|01"), U("6|6|3"), U("7|7|7"), U("8|8|20")}));
    EXPECT_EQ(rows(*p, "SELECT 区分, 連番, 集計ｺｰﾄﾞ1 FROM O_概要３ ORDER BY 連番"), J({U("A2|1|3"), U("A2|2|7"), U("A2|3|20")}));
    EXPECT_EQ(rows(*p, "SELECT 仕上区分コード, 仕上区分名称 FROM O_概要２"), J({U("11|外部仕上")}));
    // Type A exists on both sides, so the open project's row stays with its count 4, not the
    // source's 9. Type B is new and gets link key 5: the open project's largest, 3, and the
    // source's 2. The link row below then joins 5 to room 1, the first type room of the open
    // project.
    EXPECT_EQ(rows(*p, "SELECT ﾀｲﾌﾟｺｰﾄﾞ, ﾀｲﾌﾟ個数, ﾀｲﾌﾟﾘﾝｸｷｰ FROM O_建物ﾀｲﾌﾟA4 ORDER BY 連番"), J({U("A|4|3"), U("B|2|5")}));
    EXPECT_EQ(rows(*p, "SELECT 区分, ﾀｲﾌﾟﾘﾝｸｷｰ, 仕上ﾘﾝｸｷｰ FROM O_仕上TYPEﾘﾝｸ"), J({U("A4|5|1")}));
    EXPECT_EQ(rows(*p, "SELECT V4_Opt_階別指示, V4_Opt_科目別集計要素1 FROM オプションＶ４"), J({U("2|X")}));
    EXPECT_EQ(rows(*p, "SELECT オプション値 FROM オプションＶ５ WHERE オプションキー = 'TYPE_COEXIST'"), J({U("0")}));
    EXPECT_EQ(rows(*p, "SELECT 概要２, 概要科目, 概要部分, 概要ﾀｲﾌﾟ, 仕上 FROM 入力編集ﾁｪｯｸ"), J({U("1|1|1|1|1")}));
}

TEST_P(DockingRunTest, FinishListAddsOnlyWhatTheOpenProjectLacksOnce)
{
    // The open project knows finish class 11 only. That decides which 細目 rows may follow their
    // list line further down: class 0 goes along, class 12 does not.
    exec(*p, "INSERT INTO O_概要２ (区分, 仕上区分コード) VALUES ('A1', 11)");
    for (int k = 1; k <= 7; ++k)
        exec(*p, "INSERT INTO O_仕上ﾘｽﾄB1 (キー１, 区分, 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, 枝番) VALUES (?, 'B1', '010', '001', ?)",
             {Value(k), Value(k)});
    // The open project already has item 010/001, so this line must not be added, even though its
    // name X differs from what the open project holds. The three branches of 010/002 are new and
    // go in together.
    exec(*s, "INSERT INTO O_仕上ﾘｽﾄB1 (キー１, 区分, 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, 枝番, 仕上名称) VALUES (1, 'B1', '010', '001', 1, 'X')");
    for (int b = 1; b <= 3; ++b)
        exec(*s, "INSERT INTO O_仕上ﾘｽﾄB1 (キー１, 区分, 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, 枝番, 仕上名称) VALUES (?, 'B1', '010', '002', ?, ?)",
             {Value(b + 1), Value(b), Value(U("ﾓﾙﾀﾙ\r\n金ｺﾞﾃ"))});
    exec(*s, "INSERT INTO O_仕上ﾘｽﾄB2 (部位コード, 仕上コード, 枝番, 規格名称２) VALUES ('010', '002', 1, ?)", {Value(U("a\r\nb"))});
    // B2 is judged by its own rows. The open project has 010/001 in B1 but not in B2, so this row
    // is added although the B1 line with the same codes is skipped.
    exec(*s, "INSERT INTO O_仕上ﾘｽﾄB2 (部位コード, 仕上コード, 枝番) VALUES ('010', '001', 1)");
    exec(*s, "INSERT INTO 細目 (拾い区分, 仕上区分, 内外, 部位ｺｰﾄﾞ, 仕上ｺｰﾄﾞ, 枝番, キー１, キー２, 細目) VALUES (1, 0, '1', '010', '002', 1, 2, 1, 'S0')");
    exec(*s, "INSERT INTO 細目 (拾い区分, 仕上区分, 内外, 部位ｺｰﾄﾞ, 仕上ｺｰﾄﾞ, 枝番, キー１, キー２, 細目) VALUES (1, 12, '1', '010', '002', 1, 2, 1, 'S12')");

    docking::Choice c;
    c.parts[docking::kSiageList] = true;
    // The second round starts with the keys 8 to 10 that the first one added. If an item were not
    // recognised as present, it would come in again from key 11 and the same expected rows would
    // no longer match.
    for (int round = 0; round < 2; ++round) { // docking again adds nothing
        const docking::Outcome o = dock(c);
        ASSERT_TRUE(o.ok) << o.message.toStdString();
        // The open project's keys end at 7, so the three new lines get 8, 9 and 10 and keep their
        // branches. 備考 was not given in the source and arrives as twenty blanks, the width
        // NullToSpace fills.
        EXPECT_EQ(rows(*p, "SELECT キー１, 枝番, 仕上名称, 備考 FROM O_仕上ﾘｽﾄB1 WHERE 仕上表仕上ｺｰﾄﾞ = '002' ORDER BY キー１"),
                  J({U("8|1|ﾓﾙﾀﾙ金ｺﾞﾃ|") + QString(20, u' '), U("9|2|ﾓﾙﾀﾙ金ｺﾞﾃ|") + QString(20, u' '),
                               U("10|3|ﾓﾙﾀﾙ金ｺﾞﾃ|") + QString(20, u' ')}));
        EXPECT_EQ(rows(*p, "SELECT 部位コード, 仕上コード, 規格名称２ FROM O_仕上ﾘｽﾄB2 ORDER BY 仕上コード"),
                  J({U("010|001|"), U("010|002|ab")}));
        // The details come along without being asked for, since this Choice sets only the finish
        // list. S12 stays out because class 12 is not among the open project's classes.
        EXPECT_EQ(rows(*p, "SELECT 細目 FROM 細目"), J({U("S0")}));
    }
    EXPECT_EQ(rows(*p, "SELECT 仕上, ﾘｽﾄ FROM 入力編集ﾁｪｯｸ"), J({U("1|0")}));
}

TEST_P(DockingRunTest, OlderFinishListDockingFoldsCodesAndCarriesTheLinesDetailCodes)
{
    // 00A here and 00a in the source are the same code once folded, so the source's line counts as
    // present. The next free key is 5, one above this row's 4.
    exec(*p, "INSERT INTO O_仕上ﾘｽﾄB1 (キー１, 区分, 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, 枝番) VALUES (4, 'B1', '010', '00A', 1)");
    exec(*s, "INSERT INTO O_仕上ﾘｽﾄB1 (キー１, 区分, 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, 枝番) VALUES (1, 'B1', '010', '00a', 1)");
    exec(*s, "INSERT INTO O_仕上ﾘｽﾄB1 (キー１, 区分, 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, 枝番, 細目内１, 細目内１枝番, 備考, 場所名称) "
             "VALUES (2, 'B1', '020', '001', 1, 'A1', 2, 'x', ?)",
         {Value(U("廊\r\n下"))});
    // B12_Dokkingu is called directly, not through run(), so the test sees this step alone. The
    // detail code A1 with its branch 2 is carried over, the remark x arrives empty, and the place
    // name loses its line break.
    docking::DockingRun run(*p, sourceName, *s);
    run.B12_Dokkingu();
    EXPECT_EQ(rows(*p, "SELECT キー１, 仕上表部位ｺｰﾄﾞ, 細目内１, 細目内１枝番, 備考, 場所名称 FROM O_仕上ﾘｽﾄB1 ORDER BY キー１"),
              J({U("4|010||||"), U("5|020|A1|2||廊下")}));
}

TEST_P(DockingRunTest, TakeoffItemsRealignedToTheirFinishListLines)
{
    // Writes one line of the open project's finish list. Only the first line of an item has a list
    // code of its own; the substrate lines below it pass empty codes and belong to the item
    // through the part code and the branch.
    auto list = [&](int key, const char* part, int branch, const char* listPart, const char* listFinish, const char* name) {
        exec(*p, "INSERT INTO O_仕上ﾘｽﾄB1 (キー１, 区分, 連番, 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, 枝番, 仕上ﾘｽﾄ部位ｺｰﾄﾞ, 仕上ﾘｽﾄ仕上ｺｰﾄﾞ, 仕上名称) "
                 "VALUES (?, 'B1', 0, ?, '0000000001', ?, ?, ?, ?)",
             {Value(key), Value(U(part)), Value(branch), Value(U(listPart)), Value(U(listFinish)), Value(U(name))});
    };
    list(1, "010", 1, "010", "0000000001", "床");
    list(2, "010", 2, "", "", "下地");
    list(3, "010", 3, "", "", "ﾓﾙﾀﾙ");
    list(4, "020", 1, "020", "0000000001", "壁");
    exec(*p, "INSERT INTO O_仕上拾Ｄ１ (区分, 連番, キー１, キー２, 階ｺｰﾄﾞ1) VALUES ('D1', 1, 1, 1, '01')");
    // Writes one take-off line. item serves as 連番Ｄ９ and キー２ and also chooses the part, 010 for
    // item 1 and 020 for item 2; key3 serves as キー３ and as branch. An empty listPart also empties
    // the list's finish code, which marks a line below the head of its item.
    auto line = [&](int item, int key3, const char* listPart, const char* name, const char* formula) {
        exec(*p, "INSERT INTO O_仕上拾Ｄ９ (区分, 連番Ｄ１, 連番Ｄ９, キー１, キー２, キー３, 枝番, 仕上部位ｺｰﾄﾞ, 仕上仕上ｺｰﾄﾞ, "
                 "仕上ﾘｽﾄｺｰﾄﾞ部位, 仕上ﾘｽﾄｺｰﾄﾞ仕上, 仕上名称, 増減式) VALUES ('D9', 1, ?, 1, ?, ?, ?, ?, '0000000001', ?, ?, ?, ?)",
             {Value(item), Value(item), Value(key3), Value(key3), Value(U(item == 1 ? "010" : "020")), Value(U(listPart)),
              Value(U(*listPart ? "0000000001" : "")), Value(U(name)), Value(U(formula))});
    };
    line(1, 1, "010", "X", "A");
    line(1, 2, "", "old", "");
    // Item 2 has three lines but its list item has one. The empty second line can go; the third
    // has the formula B, and losing it would lose a quantity, so it has to stay.
    line(2, 1, "020", "壁", "C");
    line(2, 2, "", "", "");
    line(2, 3, "", "残り", "B");
    docking::DockingRun run(*p, sourceName, *s);
    run.D9_SListCodeSync();
    // Item 1 takes the three names of its list item: X becomes 床, old becomes 下地, and a third line
    // is added with a blank formula. Formula A is untouched. In item 2 the empty line is removed,
    // while the line with formula B keeps its キー３ of 3 and loses its name.
    EXPECT_EQ(rows(*p, "SELECT 連番Ｄ９, キー２, キー３, RTRIM(仕上名称), 増減式 FROM O_仕上拾Ｄ９ ORDER BY キー２, キー３"),
              J({U("1|1|1|床|A"), U("1|1|2|下地|"), U("1|1|3|ﾓﾙﾀﾙ|") + QString(54, u' '), U("2|2|1|壁|C"), U("2|2|3||B")}));
}

TEST_P(DockingRunTest, NamesAreAddedAndOverwrittenByTheFoldedCode)
{
    exec(*p, "INSERT INTO 部屋名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('7', '', '', '005', '打合せ')");
    exec(*p, "INSERT INTO 種目名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('1', '1', '', '', '建築')");
    exec(*s, "INSERT INTO 部屋名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('7', '', '', '005', ?)", {Value(U("会議\r\n室"))});
    exec(*s, "INSERT INTO 部屋名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('7', '', '', '012', '倉庫')");
    // The class digit is full-width here and half-width in the open project. The two must count as
    // one code, or the open project would end up with both 建築 and 設備 for the same class.
    exec(*s, "INSERT INTO 種目名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('1', '１', '', '', '設備')");
    exec(*s, "INSERT INTO 科目名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称, LOGIN材料) VALUES ('3', '02', '03', '', '内装', 'x')");

    docking::Choice c;
    c.names = true;
    ASSERT_TRUE(dock(c).ok);
    // Without overwriteNames the open project wins: 005 stays 打合せ, and just the missing 012 is
    // added. The user name in LOGIN材料 is not carried over with the new 科目名称 row.
    EXPECT_EQ(rows(*p, "SELECT 分類3, 分類名称 FROM 部屋名称 ORDER BY 分類3"), J({U("005|打合せ"), U("012|倉庫")}));
    EXPECT_EQ(rows(*p, "SELECT 分類1, 分類名称 FROM 種目名称"), J({U("1|建築")}));
    EXPECT_EQ(rows(*p, "SELECT 分類1, 分類2, 分類名称, LOGIN材料 FROM 科目名称"), J({U("02|03|内装|")}));
    // The same Choice is used again on the already docked project. Codes found there are now
    // overwritten, but none is added twice, as the count of 科目名称 at the end shows.
    c.overwriteNames = true;
    ASSERT_TRUE(dock(c).ok);
    EXPECT_EQ(rows(*p, "SELECT 分類3, 分類名称 FROM 部屋名称 ORDER BY 分類3"), J({U("005|会議室"), U("012|倉庫")}));
    // A code of another width is the same name: overwritten with the source's code and name.
    EXPECT_EQ(rows(*p, "SELECT 分類1, 分類名称 FROM 種目名称"), J({U("１|設備")}));
    EXPECT_EQ(rows(*p, "SELECT COUNT(*) FROM 科目名称"), J({U("1")}));
}

TEST_P(DockingRunTest, AFailureInTheLastPartLeavesTheOpenProjectAsItWas)
{
    // The room, the list line and the name are all valid and could be docked on their own. They
    // are here so that a run which does not roll back everything would leave visible rows behind.
    exec(*s, "INSERT INTO O_仕上拾Ｄ１ (区分, 連番, キー１, キー２, 階ｺｰﾄﾞ1) VALUES ('D1', 1, 1, 1, '01')");
    exec(*s, "INSERT INTO O_仕上ﾘｽﾄB1 (キー１, 区分, 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, 枝番) VALUES (1, 'B1', '010', '002', 1)");
    exec(*s, "INSERT INTO 部屋名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('7', '', '', '012', '倉庫')");
    // A type room of a type the open project lacks.
    exec(*s, "INSERT INTO O_建物ﾀｲﾌﾟA4 (区分, 連番, 枝番, ﾀｲﾌﾟｺｰﾄﾞ, ﾀｲﾌﾟﾘﾝｸｷｰ) VALUES ('A4', 1, 1, 'C', 1)");
    exec(*s, "INSERT INTO O_仕上拾D1TYPE (区分, 連番, キー１, キー２, 階ｺｰﾄﾞ1, 部屋ＮＯ) VALUES ('D1', 1, 4, 1, 'C', '101')");
    exec(*s, "INSERT INTO O_仕上TYPEﾘﾝｸ (区分, ﾀｲﾌﾟﾘﾝｸｷｰ, 仕上ﾘﾝｸｷｰ) VALUES ('A4', 1, 4)");
    const auto before = testsupport::projectRows(*p);
    docking::Choice c;
    // The type rooms are ticked without the outline's types. Type C is therefore not brought
    // along, and the link of room 101 has no type to point to in the open project.
    c.parts[docking::kSiageList] = c.parts[docking::kSiageHiroi] = c.parts[docking::kTypeSiage] = true;
    c.names = true;
    const docking::Outcome o = dock(c);
    EXPECT_FALSE(o.ok);
    // The message has to name the part that failed, the room number and the type code, so that the
    // user can find the room in the source.
    EXPECT_TRUE(o.message.contains(U("「タイプ仕上拾い」"))) << o.message.toStdString();
    EXPECT_TRUE(o.message.contains(U("101")) && o.message.contains(U("C"))) << o.message.toStdString();
    EXPECT_EQ(testsupport::projectRows(*p), before);
}

TEST_P(DockingRunTest, AValueWiderThanTheOpenProjectsColumnIsRefused)
{
    // Only the source's column is made wider. The thirty full-width characters fit there but not
    // in the open project, which makes this a value that cannot be copied whole.
    s->alterColumn(QStringLiteral("部屋名称"), platform::db::ColumnDef{U("分類名称"), platform::db::SqlType::VarChar, 80});
    exec(*s, "INSERT INTO 部屋名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('7', '', '', '012', ?)",
         {Value(QString(30, QChar(0x3042)))});
    docking::Choice c;
    c.names = true;
    const docking::Outcome o = dock(c);
    EXPECT_FALSE(o.ok);
    // The value is refused rather than cut. The message names the table, the column and the code
    // of the row, and the count below shows that nothing was added.
    EXPECT_TRUE(o.message.contains(U("部屋名称")) && o.message.contains(U("分類名称")) && o.message.contains(U("012")))
        << o.message.toStdString();
    EXPECT_EQ(rows(*p, "SELECT COUNT(*) FROM 部屋名称"), J({U("0")}));
}

// The mismatch dialog's answer, and the rows it was shown.
struct AnswerQuestions : docking::RunQuestions {
    bool go = true;
    std::vector<takeoff::screen::JSInfoRow> shown;
    bool continueDocking(const std::vector<takeoff::screen::JSInfoRow>& rows) override
    {
        shown = rows;
        return go;
    }
};

TEST_P(DockingRunTest, ComparisonShowsTheFirstDifferenceOfAnItemAndOkRewritesTheTakeoff)
{
    // Writes a finish list line into either project. part and finish are the item the line belongs
    // to; listPart and listFinish are the code of the line itself and are empty on substrate
    // lines.
    auto line = [&](Connection& c, int key, const char* part, const char* finish, int branch, const char* listPart,
                    const char* listFinish, const char* name) {
        exec(c, "INSERT INTO O_仕上ﾘｽﾄB1 (キー１, 区分, 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, 枝番, 仕上ﾘｽﾄ部位ｺｰﾄﾞ, 仕上ﾘｽﾄ仕上ｺｰﾄﾞ, 仕上名称) "
                "VALUES (?, 'B1', ?, ?, ?, ?, ?, ?)",
             {Value(key), Value(U(part)), Value(U(finish)), Value(branch), Value(U(listPart)), Value(U(listFinish)), Value(U(name))});
    };
    // 010/0000000001: "12" and "012" are one code; line 3 differs in its name.
    line(*p, 1, "010", "0000000001", 1, "12", "1", "床");
    line(*p, 2, "010", "0000000001", 2, "", "", "下地");
    line(*p, 3, "010", "0000000001", 3, "", "", "ﾓﾙﾀﾙ");
    line(*s, 1, "010", "0000000001", 1, "012", "1", "床");
    line(*s, 2, "010", "0000000001", 2, "", "", "下地");
    line(*s, 3, "010", "0000000001", 3, "", "", "ﾓﾙﾀﾙ金ｺﾞﾃ");
    // 020/0000000001: the open project's three blank substrate lines count for nothing.
    line(*p, 4, "020", "0000000001", 1, "020", "1", "壁");
    for (int b = 2; b <= 4; ++b)
        line(*p, 3 + b, "020", "0000000001", b, "", "", "");
    line(*s, 4, "020", "0000000001", 1, "020", "1", "壁");
    // 030/0000000001 only in the source: not compared.
    line(*s, 5, "030", "0000000001", 1, "030", "1", "天井");
    // 040/0000000001 differs in its head line; its part name only the name master has.
    line(*p, 9, "040", "0000000001", 1, "040", "1", "巾木");
    line(*s, 6, "040", "0000000001", 1, "040", "1", "幅木");
    // Code 012 has one name in the open project and another in the master. The expected text 床仕上
    // shows that the open project's own name goes first and that the master fills in only what is
    // missing there, such as 040.
    exec(*p, "INSERT INTO 部位名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('4', '', '', '012', '床仕上')");
    Connection& master = *s; // a name master is any database with 部位名称
    exec(master, "INSERT INTO 部位名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('4', '', '', '012', '床')");
    exec(master, "INSERT INTO 部位名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('4', '', '', '040', '巾木仕上')");
    // An old room of the open project and a source room, both with the item 010/0000000001.
    auto room = [&](Connection& c, int key) {
        exec(c, "INSERT INTO O_仕上拾Ｄ１ (区分, 連番, キー１, キー２, 階ｺｰﾄﾞ1) VALUES ('D1', 1, ?, 1, '01')", {Value(key)});
        // The third name depends on the project, so each room at first agrees with its own
        // project's list on that line. The database name tells which project the connection
        // belongs to.
        const char* names[] = {"床", "下地", c.settings().database == sourceName ? "ﾓﾙﾀﾙ金ｺﾞﾃ" : "ﾓﾙﾀﾙ"};
        for (int b = 1; b <= 3; ++b)
            exec(c, "INSERT INTO O_仕上拾Ｄ９ (区分, 連番Ｄ１, キー１, キー２, キー３, 枝番, 仕上部位ｺｰﾄﾞ, 仕上仕上ｺｰﾄﾞ, "
                    "仕上ﾘｽﾄｺｰﾄﾞ部位, 仕上ﾘｽﾄｺｰﾄﾞ仕上, 仕上名称, 増減式) VALUES ('D9', ?, ?, 1, ?, ?, '010', '0000000001', ?, ?, ?, ?)",
                 {Value(key), Value(key), Value(b), Value(b), Value(U(b == 1 ? "010" : "")), Value(U(b == 1 ? "0000000001" : "")),
                  Value(U(names[b - 1])), Value(U(b == 1 ? "A" : ""))});
    };
    room(*p, 1);
    room(*s, 1);
    exec(*p, "UPDATE O_仕上拾Ｄ９ SET 仕上名称 = 'X' WHERE キー１ = 1 AND キー３ = 1"); // the old room drifted from the list

    AnswerQuestions q;
    // First the answer is no. The comparison is also called by itself before the run, so its rows
    // can be checked apart from the question.
    q.go = false;
    docking::Choice c;
    c.parts[docking::kSiageHiroi] = true;
    {
        docking::DockingRun run(*p, sourceName, *s);
        run.setQuestions(&q);
        run.setNameMaster(&master);
        const auto rowsFound = run.ChkD_SListCode_B1();
        // Two items differ out of four. 020 agrees because the blank substrate lines are left out,
        // and 030 exists on one side only. Item 010 gives one row, for its third line, because 12
        // and 012 on the first line are taken as equal.
        ASSERT_EQ(rowsFound.size(), 2u);
        EXPECT_EQ(rowsFound[0].list, U("床仕上0000000001"));
        EXPECT_EQ(rowsFound[0].item, U("３行目 仕上名称が一致しません"));
        EXPECT_EQ(rowsFound[1].list, U("巾木仕0000000001")); // cut to 6 bytes
        EXPECT_EQ(rowsFound[1].item, U("１行目 仕上名称が一致しません"));
        const docking::Outcome o = run.run(c);
        EXPECT_TRUE(o.cancelled);
        EXPECT_EQ(q.shown.size(), 2u);
    }
    EXPECT_EQ(rows(*p, "SELECT COUNT(*) FROM O_仕上拾Ｄ１"), "1"); // ｷｬﾝｾﾙ: nothing docked
    // The open project is unchanged after the refusal, so the same Choice can run again. This run
    // has no name master; that bears on the texts shown for the differences, not on what is
    // docked.
    q.go = true;
    docking::DockingRun run(*p, sourceName, *s);
    run.setQuestions(&q);
    const docking::Outcome o = run.run(c);
    ASSERT_TRUE(o.ok) << o.message.toStdString();
    // ＯＫ: both rooms' items follow the open project's list, the old room too.
    EXPECT_EQ(rows(*p, "SELECT キー１, キー３, 仕上名称 FROM O_仕上拾Ｄ９ ORDER BY キー１, キー３"),
              J({U("1|1|床"), U("1|2|下地"), U("1|3|ﾓﾙﾀﾙ"), U("2|1|床"), U("2|2|下地"), U("2|3|ﾓﾙﾀﾙ")}));
}

TEST_P(DockingRunTest, UnknownFittingSymbolsRefuseTheRun)
{
    // The open project has the fitting W1 and the source has D1. W2 in the formula below is in
    // neither, so the symbol check has to stop the run before any room is written.
    exec(*p, "INSERT INTO O_建具拾１ (キー１, 建具記号) VALUES (1, 'W1')");
    exec(*s, "INSERT INTO O_建具拾１ (キー１, 建具記号) VALUES (1, 'D1')");
    exec(*s, "INSERT INTO O_仕上拾Ｄ１ (区分, 連番, キー１, キー２, 階ｺｰﾄﾞ1) VALUES ('D1', 1, 1, 1, '01')");
    exec(*s, "INSERT INTO O_仕上拾Ｄ９ (区分, 連番Ｄ１, キー１, キー２, キー３, 枝番, 増減式) VALUES ('D9', 1, 1, 1, 1, 1, ?)", {Value(U("W2"))});
    docking::Choice c;
    c.parts[docking::kSiageHiroi] = true;
    c.symbolCheck = true;
    const docking::Outcome o = dock(c);
    EXPECT_TRUE(o.refused);
    EXPECT_TRUE(o.message.startsWith(U("増減式に使用している建具記号がありません。"))) << o.message.toStdString();
    EXPECT_EQ(rows(*p, "SELECT COUNT(*) FROM O_仕上拾Ｄ１"), "0");
    // Now the formula uses W1, which the open project has, and the number 2, which must not be
    // taken for a symbol.
    exec(*s, "UPDATE O_仕上拾Ｄ９ SET 増減式 = 'W1+2'");
    EXPECT_TRUE(dock(c).ok);
    // A symbol of the source's fittings is known only when they are docked too.
    exec(*s, "UPDATE O_仕上拾Ｄ９ SET 増減式 = 'D1'");
    EXPECT_TRUE(dock(c).refused);
}

TEST_P(DockingRunTest, AnOlderSourceGetsItsColumnsAndOnlyNewPrintColumnsAreReset)
{
    using platform::db::ColumnDef;
    using platform::db::SqlType;
    // The older layout: two print columns and the list's remark missing, its name narrower.
    s->dropColumn(U("印刷情報"), U("建具計算書"));
    s->dropColumn(U("印刷情報"), U("科目別集計表備考指示"));
    s->dropColumn(U("O_仕上ﾘｽﾄB1"), U("備考"));
    s->alterColumn(U("O_仕上ﾘｽﾄB1"), ColumnDef{U("仕上名称"), SqlType::VarChar, 32});
    // Replaces whatever the template put there by one row with known values, so that the columns
    // which stayed (5 and 7) can be told from those that are added again.
    exec(*s, "DELETE FROM 印刷情報");
    exec(*s, "INSERT INTO 印刷情報 (キー, 建具計算書範囲, 建具計算書開始頁) VALUES (1, 5, 7)");
    exec(*s, "INSERT INTO O_仕上ﾘｽﾄB1 (キー１, 区分, 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, 枝番, 仕上名称) VALUES (1, 'B1', '010', '001', 1, 'A')");
    docking::Choice c;
    c.parts[docking::kSiageList] = true;
    const docking::Outcome o = dock(c);
    ASSERT_TRUE(o.ok) << o.message.toStdString();
    // The upgrade is written to the source itself, so the source is read here. The two missing
    // columns come back with 0, while the range 5 and the start page 7 next to them must survive.
    EXPECT_EQ(rows(*s, "SELECT 建具計算書, 建具計算書範囲, 建具計算書開始頁, 科目別集計表備考指示 FROM 印刷情報"), "0|5|7|0");
    bool remark = false;
    int width = 0;
    for (const auto& col : s->tableColumns(U("O_仕上ﾘｽﾄB1"))) {
        remark = remark || col.name == U("備考");
        if (col.name == U("仕上名称"))
            width = col.size;
    }
    EXPECT_TRUE(remark);
    // The name column grew from 32 back to 64. Without the new remark column, the copy of the
    // finish list below could not read 備考 from the source at all.
    EXPECT_EQ(width, 64);
    EXPECT_EQ(rows(*p, "SELECT 仕上名称, 備考 FROM O_仕上ﾘｽﾄB1"), (U("A|") + QString(20, u' ')).toStdString());
    // Up to date now: nothing is touched again, the print settings stay.
    exec(*s, "UPDATE 印刷情報 SET 建具計算書 = 3");
    EXPECT_TRUE(docking::Src_SchemaUp(*s).isEmpty());
    EXPECT_EQ(rows(*s, "SELECT 建具計算書 FROM 印刷情報"), "3");
}

TEST_P(DockingRunTest, MenuTicksQuestionsAndRun)
{
    using docking::ui::Frm_Dokkingu;
    // Stands in for the message boxes. Answers are queued with answer() before the click that asks
    // for them, and calls() keeps the texts shown, so the order of the statements below matters.
    testsupport::ScriptedMessagesScope msgs;
    exec(*s, "INSERT INTO 部屋名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('7', '', '', '012', '倉庫')");
    exec(*s, "INSERT INTO O_概要２ (区分, 仕上区分コード, 仕上区分名称) VALUES ('A1', 11, '内部')");
    {
        // With default options the types do not coexist, so the tick for type rooms is hidden. The
        // menu is closed at the end of this block, before the one with the option set is made.
        Frm_Dokkingu plain(*p, sourceName, U("S"), *s, app::ProjectOptions{}, nullptr);
        EXPECT_TRUE(plain.Check1[docking::kTypeSiage]->isHidden());
        EXPECT_TRUE(plain.Option2->isChecked());
        EXPECT_TRUE(plain.Check3->isChecked());
        EXPECT_FALSE(plain.Option3->isEnabled());
        EXPECT_TRUE(plain.windowTitle().startsWith(U("ドッキングメニュー")));
    }
    app::ProjectOptions options;
    options.typeCoexist = true;
    Frm_Dokkingu menu(*p, sourceName, U("S"), *s, options, nullptr);
    EXPECT_FALSE(menu.Check1[docking::kTypeSiage]->isHidden());
    EXPECT_FALSE(menu.Check1[docking::kTateguHiroi]->isEnabled()); // no fittings docking
    // Type rooms need their types, so this tick also sets the outline's type tick and locks it.
    // Taking it away unlocks the other tick but leaves it set, as the two checks after the
    // unticking show.
    menu.Check1[docking::kTypeSiage]->setChecked(true);
    EXPECT_TRUE(menu.Check1[docking::kGaiyo3Type]->isChecked());
    EXPECT_FALSE(menu.Check1[docking::kGaiyo3Type]->isEnabled());
    menu.Check1[docking::kTypeSiage]->setChecked(false);
    EXPECT_TRUE(menu.Check1[docking::kGaiyo3Type]->isEnabled());
    EXPECT_TRUE(menu.Check1[docking::kGaiyo3Type]->isChecked());
    menu.Command2_Click();
    EXPECT_FALSE(menu.choice().any());
    msgs->answer(platform::mb::OK);
    EXPECT_FALSE(menu.Command1_Click()); // nothing ticked: said so, nothing run
    EXPECT_EQ(msgs->calls().back().text, U("ドッキングする項目の指定がありません"));
    menu.Command4_Click();
    const docking::Choice all = menu.choice();
    // Command4 ticks what can be docked here. The parts 5, 7 and 8 stay unticked even so; this
    // menu was made without a fittings and timber docking.
    for (int i : {0, 1, 2, 3, 4, 6, 9})
        EXPECT_TRUE(all.parts[size_t(i)]) << i;
    for (int i : {5, 7, 8})
        EXPECT_FALSE(all.parts[size_t(i)]) << i;
    EXPECT_TRUE(all.names && all.details && !all.overwriteNames && !all.listCheckOff);

    msgs->answer(platform::mb::Yes);
    // The key goes to a tick box and not to the menu, as it would when the user has the focus
    // there. The menu must still notice Ctrl+Shift+X, ask, and set listCheckOff on a Yes.
    QKeyEvent key(QEvent::KeyPress, Qt::Key_X, Qt::ControlModifier | Qt::ShiftModifier);
    QApplication::sendEvent(menu.Check1[0], &key);
    EXPECT_TRUE(menu.choice().listCheckOff);
    EXPECT_EQ(msgs->calls().back().text, U("仕上表の重複ﾁｪｯｸをはずします。"));

    // Only the outline's finish classes and the names: one question, then the run.
    menu.Command2_Click();
    menu.Check1[docking::kGaiyo2]->setChecked(true);
    menu.Check2->setChecked(true);
    // A cancelled overwrite question must stop the whole run, the names included, although the
    // question concerns the outline alone.
    msgs->answer(platform::mb::Cancel);
    EXPECT_FALSE(menu.Command1_Click());
    EXPECT_EQ(rows(*p, "SELECT COUNT(*) FROM 部屋名称"), "0");
    // Two answers are queued because two boxes follow: the overwrite question and the message at
    // the end. The check on the last but one call relies on this order.
    msgs->answer(platform::mb::OK);
    msgs->answer(platform::mb::OK);
    EXPECT_TRUE(menu.Command1_Click()) << menu.outcome().message.toStdString();
    ASSERT_GE(msgs->calls().size(), 2u);
    EXPECT_EQ(msgs->calls()[msgs->calls().size() - 2].text, U("概要２はすべて上書きされます。よろしいですか？"));
    EXPECT_EQ(msgs->calls().back().text, U("ドッキング処理が終了しました。")); // the end is said
    EXPECT_EQ(rows(*p, "SELECT 分類3 FROM 部屋名称"), "012");
    EXPECT_EQ(rows(*p, "SELECT 仕上区分名称 FROM O_概要２"), U("内部").toStdString());
    EXPECT_TRUE(msgs->unexpectedCalls().empty());
}

// ---- fittings and timber ----

// A source fitting (キー１ 4, キー２ 9) of `kind` with three surroundings, the
// body's and surroundings 2's specification lines and two detail items of
// class 0 and one of class 12: the body's keyed by the body alone (キー２ 0,
// as the calculation writes and reads it), the surroundings' by their
// surroundings row.
void sourceFitting(Connection& s, const fittings::store::Kind& kind)
{
    // The items table has a LOGIN column in just one of the two cases kind describes. The column
    // and its value are therefore put into the statement as text, either both or neither, so that
    // the column list and the value list stay equally long.
    const QString lock = kind.itemsHaveLock ? QStringLiteral(", LOGIN") : QString();
    const QString lockValue = kind.itemsHaveLock ? QStringLiteral(", 'suzuki'") : QString();
    // The body carries a lock, LOGIN suzuki and 排他区分 1, that belongs to the source project. A
    // docked copy must come without it, or the fitting would look as if it were being edited in
    // the open project.
    s.execute(QStringLiteral("INSERT INTO %1 (区分, 連番, キー１, キー２, 建具記号, LOGIN, 排他区分, 本体材料名称) "
                             "VALUES ('C1', 9, 4, 9, 'AW1', 'suzuki', 1, ?)").arg(kind.body),
              {Value(U("ア\r\nルミ"))});
    for (int i = 1; i <= 3; ++i)
        s.execute(QStringLiteral("INSERT INTO %1 (区分, 連番, キー１, キー２, 附属材料名称%2) VALUES ('C2', ?, 4, ?, ?%3)")
                      .arg(kind.items, lock, lockValue),
                  {Value(i), Value(i), Value(i == 2 ? U("シー\nル") : U("枠"))});
    s.execute(QStringLiteral("INSERT INTO %1 (キー１, キー２, 規格名称２) VALUES (4, 0, ?)").arg(kind.specs), {Value(U("厚\r\n5"))});
    s.execute(QStringLiteral("INSERT INTO %1 (キー１, キー２, 規格名称２) VALUES (4, 2, 'B')").arg(kind.specs));
    // The three parameters are 拾い区分, 仕上区分 and キー２; キー１ is fixed at 4, the key of the body above.
    const char* detail = "INSERT INTO 細目 (拾い区分, 仕上区分, 内外, 部位ｺｰﾄﾞ, 仕上ｺｰﾄﾞ, 枝番, キー１, キー２, 科目, 細目) "
                         "VALUES (?, ?, '1', '010', '001', 1, 4, ?, '101', '   12')";
    s.execute(U(detail), {Value(kind.bodyKind), Value(0), Value(0)});
    s.execute(U(detail), {Value(kind.itemKind), Value(0), Value(2)});
    s.execute(U(detail), {Value(kind.itemKind), Value(12), Value(3)});
}

TEST_P(DockingRunTest, FittingsFollowTheOpenProjectsKeysWithSurroundingsSpecLinesAndDetails)
{
    // The same rules hold for ordinary fittings and those of the type take-off, which lie in
    // different tables. 細目 is shared by both, so it is emptied in the open project before each
    // pass.
    for (const fittings::store::Kind* kind : {&fittings::store::Kind::normal(), &fittings::store::Kind::typeTakeoff()}) {
        SCOPED_TRACE(kind->body.toStdString());
        exec(*p, "DELETE FROM 細目");
        sourceFitting(*s, *kind);
        // An older source's Nulls: blanks, an empty formula and 0 in the docked body.
        s->execute(QStringLiteral("UPDATE %1 SET 本体巾 = NULL, 内外 = NULL, 仕上区分ｺｰﾄﾞ = NULL, 建具面積 = NULL, 計算式 = NULL, "
                                  "本体場所名称 = NULL").arg(kind->body));
        const auto sourceBefore = testsupport::projectRows(*s);
        docking::Choice c;
        c.parts[kind->type ? docking::kTypeTategu : docking::kTateguHiroi] = true;
        // The run is given the address of this object, so it has to be declared before the run and
        // outlive it.
        docking::FittingsTimberDocking other;
        docking::DockingRun run(*p, sourceName, *s);
        run.setOtherTakeoffs(&other);
        docking::Outcome o = run.run(c);
        ASSERT_TRUE(o.ok) << o.message.toStdString();
        const std::string body = QStringLiteral("SELECT キー１, キー２, 連番, 建具記号, LOGIN, 排他区分, 本体材料名称 FROM %1 ORDER BY キー１")
                                     .arg(kind->body).toStdString();
        // The fitting (4, 9) becomes (1, 1) in the empty project, with 連番 following. LOGIN and
        // 排他区分 are empty: the source's lock did not come along.
        EXPECT_EQ(rows(*p, body.c_str()), J({U("1|1|1|AW1|||アルミ")}));
        const std::string filled = QStringLiteral("SELECT 本体巾, 内外, 仕上区分ｺｰﾄﾞ, 建具面積, 計算式, 本体場所名称 FROM %1")
                                       .arg(kind->body).toStdString();
        // Text columns that were Null are filled with blanks of their width: six for 本体巾, one for
        // 内外, twenty-four for the place name. The two numbers become 0 and the formula is an empty
        // text, not blanks.
        EXPECT_EQ(rows(*p, filled.c_str()), (U("      | |0|0||") + QString(24, u' ')).toStdString());
        const std::string items = QStringLiteral("SELECT キー１, キー２, 附属材料名称 FROM %1 ORDER BY キー２").arg(kind->items).toStdString();
        EXPECT_EQ(rows(*p, items.c_str()), J({U("1|1|枠"), U("1|2|シール"), U("1|3|枠")}));
        if (kind->itemsHaveLock) {
            const std::string locks = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE LOGIN = ''").arg(kind->items).toStdString();
            EXPECT_EQ(rows(*p, locks.c_str()), "3");
        }
        const std::string specs = QStringLiteral("SELECT キー１, キー２, 規格名称２ FROM %1 ORDER BY キー２").arg(kind->specs).toStdString();
        EXPECT_EQ(rows(*p, specs.c_str()), J({U("1|0|厚5"), U("1|2|B")}));
        // Class 12 is not one of the open project's. The body's item stays
        // keyed by the body alone, where the calculation looks for it.
        EXPECT_EQ(rows(*p, "SELECT 拾い区分, キー１, キー２, 仕上区分 FROM 細目 ORDER BY 拾い区分"),
                  J({QStringLiteral("%1|1|0|0").arg(kind->bodyKind), QStringLiteral("%1|1|2|0").arg(kind->itemKind)}));
        EXPECT_EQ(testsupport::projectRows(*s), sourceBefore);

        // Into a project whose largest keys are 7 and 5 (the first docking's
        // fitting renumbered), the same source gets (8, 6).
        p->execute(QStringLiteral("UPDATE %1 SET キー１ = 7, キー２ = 5").arg(kind->body));
        o = run.run(c);
        ASSERT_TRUE(o.ok) << o.message.toStdString();
        const std::string second = QStringLiteral("SELECT キー１, キー２, 連番 FROM %1 WHERE キー１ = 8").arg(kind->body).toStdString();
        EXPECT_EQ(rows(*p, second.c_str()), "8|6|6");
        const std::string count = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE キー１ = 8").arg(kind->items).toStdString();
        EXPECT_EQ(rows(*p, count.c_str()), "3");
        // The body's item again at キー２ 0, not at the body's order value 6;
        // the surroundings' items at their own キー２.
        EXPECT_EQ(rows(*p, "SELECT 拾い区分, キー２ FROM 細目 WHERE キー１ = 8 ORDER BY 拾い区分"),
                  J({QStringLiteral("%1|0").arg(kind->bodyKind), QStringLiteral("%1|2").arg(kind->itemKind)}));
        // The older spec-line copy on the same rules.
        p->execute(QStringLiteral("DELETE FROM %1 WHERE キー１ = 8").arg(kind->specs));
        docking::Context ctx{*p, sourceName, c, &run};
        // C3_Dokkingu is called outside a run here, so the test opens and commits the transaction
        // itself. The map {4, 8} says that the source's fitting 4 is the open project's 8; キー２ is
        // kept, 0 for the body and 2 for the surroundings.
        p->beginWriteTrans();
        docking::FittingsTimberDocking::C3_Dokkingu(ctx, *kind, {{4, 8}});
        p->commitTrans();
        const std::string older = QStringLiteral("SELECT キー２, 規格名称２ FROM %1 WHERE キー１ = 8 ORDER BY キー２").arg(kind->specs).toStdString();
        EXPECT_EQ(rows(*p, older.c_str()), J({U("0|厚5"), U("2|B")}));
    }
}

TEST_P(DockingRunTest, DetailItemsFollowTheOpenProjectsClassesAndKeys)
{
    sourceFitting(*s, fittings::store::Kind::normal());
    exec(*s, "INSERT INTO O_概要２ (区分, 仕上区分コード, 仕上区分名称) VALUES ('A1', 12, '外部')");
    struct Case {
        // details is the tick for the detail items, outline docks 概要２ in the same run, and present
        // puts a row of the open project's own at the key the body's item would get.
        bool details, outline, present;
        const char* expected; // kind|キー２|class of the rows at キー１ 1
    } cases[] = {
        {false, false, false, ""},
        {true, false, false, "2|0|0\n3|2|0"},
        {true, true, false, "2|0|0\n3|2|0\n3|3|12"},       // 12 docked by 概要２ earlier in the run
        {true, false, true, "3|2|0"},                       // the open project's own row stays alone
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.expected);
        // Emptying the tables makes the fitting start at キー１ 1 in every case. The case with
        // present depends on it: its row at キー１ 1, キー２ 0 meets the docked body's item only if the
        // fitting gets key 1.
        exec(*p, "DELETE FROM O_建具拾１");
        exec(*p, "DELETE FROM O_建具拾２");
        exec(*p, "DELETE FROM O_建具拾３");
        exec(*p, "DELETE FROM 細目");
        exec(*p, "DELETE FROM O_概要２");
        if (k.present)
            exec(*p, "INSERT INTO 細目 (拾い区分, 仕上区分, 内外, 部位ｺｰﾄﾞ, 仕上ｺｰﾄﾞ, 枝番, キー１, キー２, 細目) "
                     "VALUES (2, 0, '1', '099', '001', 1, 1, 0, '    1')");
        docking::Choice c;
        c.parts[docking::kTateguHiroi] = true;
        c.parts[docking::kGaiyo2] = k.outline;
        c.details = k.details;
        docking::FittingsTimberDocking other;
        docking::DockingRun run(*p, sourceName, *s);
        run.setOtherTakeoffs(&other);
        const docking::Outcome o = run.run(c);
        ASSERT_TRUE(o.ok) << o.message.toStdString();
        // The open project's own row has part 099, so the filter on 010 shows docked rows alone.
        // In the last case the body's item is missing because its place is taken, but the
        // surroundings' item still arrives.
        EXPECT_EQ(rows(*p, "SELECT 拾い区分, キー２, 仕上区分 FROM 細目 WHERE 部位ｺｰﾄﾞ = '010' ORDER BY 拾い区分, キー２"), k.expected);
    }
}

TEST_P(DockingRunTest, TimberRoomsFollowTheOpenProjectsKeysWithTheirLines)
{
    // Docked rooms go on from these keys, キー１ at 11 and キー２ at 5. The source's rooms are written
    // with キー１ 3, 1, 2 for キー２ 1, 2, 3, so that the two orders differ.
    exec(*p, "INSERT INTO O_木材拾E1 (区分, 連番, キー１, キー２, 階ｺｰﾄﾞ1, 部屋NO) VALUES ('E1', 10, 10, 4, '01', '001')");
    exec(*s, "INSERT INTO O_木材拾E1 (区分, 連番, キー１, キー２, 階ｺｰﾄﾞ1, 部屋NO, LOGIN) VALUES ('E1', 3, 3, 1, '01', '001', 'sato')");
    exec(*s, "INSERT INTO O_木材拾E1 (区分, 連番, キー１, キー２, 階ｺｰﾄﾞ1, 部屋NO, 部屋名称) VALUES ('E1', 1, 1, 2, 'GG', '002', ?)",
         {Value(U("事務\r\n室"))});
    exec(*s, "INSERT INTO O_木材拾E1 (区分, 連番, キー１, キー２, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋NO, 部屋名称, 場所名称ｺｰﾄﾞ, 場所名称) "
             "VALUES ('E1', 2, 2, 3, 'ZZ', '02', '003', 'B', '001', ?)",
         {Value(U("北\r\n側"))});
    exec(*s, "INSERT INTO O_木材拾E9 (区分, 連番E1, キー１, キー２, 木材材料名称, メモ) VALUES ('E9', 3, 3, 1, ?, ?)",
         {Value(U("杉\r\n材")), Value(U("a\nb"))});
    exec(*s, "INSERT INTO O_木材拾E9 (区分, 連番E1, キー１, キー２, 木材材料名称) VALUES ('E9', 1, 1, 1, '松')");
    exec(*s, "INSERT INTO O_木材拾E9 (区分, 連番E1, キー１, キー２, 木材材料名称) VALUES ('E9', 1, 1, 2, '桧')");
    exec(*s, "INSERT INTO O_木材拾E91 (キー１, キー２, 規格名称２, 規格名称３) VALUES (3, 1, 'x', ?)", {Value(U("y\r\nz"))});
    const char* detail = "INSERT INTO 細目 (拾い区分, 仕上区分, 内外, 部位ｺｰﾄﾞ, 仕上ｺｰﾄﾞ, 枝番, キー１, キー２) VALUES (?, ?, '1', '010', '001', 1, ?, ?)";
    // The parameters are 拾い区分, 仕上区分, キー１ and キー２. Room 3 has an item of class 0, room 1 one of
    // class 0 and one of class 12; the last must not be copied, since the open project has no
    // class 12.
    exec(*s, detail, {Value(4), Value(0), Value(3), Value(1)});
    exec(*s, detail, {Value(5), Value(0), Value(1), Value(2)});
    exec(*s, detail, {Value(5), Value(12), Value(1), Value(1)});
    const auto sourceBefore = testsupport::projectRows(*s);
    docking::Choice c;
    c.parts[docking::kMokuzaiHiroi] = true;
    docking::FittingsTimberDocking other;
    docking::DockingRun run(*p, sourceName, *s);
    run.setOtherTakeoffs(&other);
    const docking::Outcome o = run.run(c);
    ASSERT_TRUE(o.ok) << o.message.toStdString();
    // A Null name gives blanks of the column's width (24), a Null code
    // blanks of its own width; the names lose CR and LF.
    EXPECT_EQ(rows(*p, "SELECT キー１, 連番, キー２, 階ｺｰﾄﾞ1, 部屋名称, LOGIN FROM O_木材拾E1 ORDER BY キー１"),
              J({U("10|10|4|01||"), U("11|11|5|01|                        |"), U("12|12|6|GG|事務室|"), U("13|13|7|ZZ|B|")}));
    EXPECT_EQ(rows(*p, "SELECT 階ｺｰﾄﾞ2, 部屋NO, 場所名称ｺｰﾄﾞ, 場所名称, 個所 FROM O_木材拾E1 WHERE キー１ IN (12, 13) ORDER BY キー１"),
              J({U("  |002|   |                        |   "), U("02|003|001|北側|   ")}));
    // Each line follows its room: the one of room 3 goes to 11, the two of room 1 to 12, each with
    // its own キー２ kept. The 規格名称 row and the details below use the same map of room keys.
    EXPECT_EQ(rows(*p, "SELECT 連番E1, キー１, キー２, 木材材料名称, メモ FROM O_木材拾E9 ORDER BY キー１, キー２"),
              J({U("11|11|1|杉材|ab"), U("12|12|1|松|"), U("12|12|2|桧|")}));
    EXPECT_EQ(rows(*p, "SELECT キー１, キー２, 規格名称２, 規格名称３ FROM O_木材拾E91"), "11|1|x|yz");
    EXPECT_EQ(rows(*p, "SELECT 拾い区分, キー１, キー２ FROM 細目 ORDER BY 拾い区分"), J({U("4|11|1"), U("5|12|2")}));
    EXPECT_EQ(rows(*p, "SELECT 木材 FROM 入力編集ﾁｪｯｸ"), "1");
    EXPECT_EQ(testsupport::projectRows(*s), sourceBefore);
}

TEST_P(DockingRunTest, AFailureInTheLastFittingOrTimberRoomLeavesBothProjectsAsTheyWere)
{
    // The source's columns are widened so that they can hold values the open project's cannot. The
    // bad value is in the second row of each table, behind one that fits.
    s->alterColumn(QStringLiteral("O_建具拾１"), platform::db::ColumnDef{U("建具記号"), platform::db::SqlType::VarChar, 20});
    s->alterColumn(QStringLiteral("O_木材拾E1"), platform::db::ColumnDef{U("部屋NO"), platform::db::SqlType::VarChar, 20});
    exec(*p, "INSERT INTO O_建具拾１ (キー１, キー２, 建具記号) VALUES (1, 1, 'W1')");
    exec(*s, "INSERT INTO O_建具拾１ (キー１, キー２, 建具記号) VALUES (1, 1, 'AW1')");
    exec(*s, "INSERT INTO O_建具拾１ (キー１, キー２, 建具記号) VALUES (2, 2, 'AW123456789')");
    exec(*s, "INSERT INTO O_木材拾E1 (区分, キー１, キー２, 部屋NO) VALUES ('E1', 1, 1, '001')");
    exec(*s, "INSERT INTO O_木材拾E1 (区分, キー１, キー２, 部屋NO) VALUES ('E1', 2, 2, '0000000002')");
    // Taken after the open project got its fitting W1, so that an existing row is covered by the
    // comparison as well.
    const auto before = testsupport::projectRows(*p);
    const auto sourceBefore = testsupport::projectRows(*s);
    struct Case {
        int part;
        const char* table;
        const char* column;
    } cases[] = {{docking::kTateguHiroi, "O_建具拾１", "建具記号"}, {docking::kMokuzaiHiroi, "O_木材拾E1", "部屋NO"}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.table);
        docking::Choice c;
        c.parts[docking::kTateguHiroi] = true; // the fittings always go first
        c.parts[size_t(k.part)] = true;
        // For the timber case the symbol that is too long is shortened to AW2, so the fittings go
        // through and the run fails later, in the timber rooms. The fittings already written must
        // then be rolled back too.
        if (k.part == docking::kMokuzaiHiroi)
            exec(*s, "UPDATE O_建具拾１ SET 建具記号 = 'AW2' WHERE キー１ = 2");
        docking::FittingsTimberDocking other;
        docking::DockingRun run(*p, sourceName, *s);
        run.setOtherTakeoffs(&other);
        const docking::Outcome o = run.run(c);
        EXPECT_FALSE(o.ok);
        EXPECT_TRUE(o.message.contains(U(k.table)) && o.message.contains(U(k.column))) << o.message.toStdString();
        EXPECT_EQ(testsupport::projectRows(*p), before);
        // The timber case changes the source itself through the update above, so the source is
        // compared with its snapshot in the first case alone.
        if (k.part == docking::kTateguHiroi) {
            EXPECT_EQ(testsupport::projectRows(*s), sourceBefore);
        }
    }
}

TEST_P(DockingRunTest, ANameIsMeasuredWithoutItsLineBreaks)
{
    s->alterColumn(QStringLiteral("O_建具拾１"), platform::db::ColumnDef{U("本体材料名称"), platform::db::SqlType::VarChar, 100});
    // 63 letters, a line break and one more letter are 66 characters as stored but 64 once the
    // break is dropped, and the open project's column holds that. Measuring before the break is
    // removed would refuse a name that fits.
    exec(*s, "INSERT INTO O_建具拾１ (キー１, キー２, 本体材料名称) VALUES (1, 1, ?)", {Value(QString(63, u'A') + U("\r\nB"))});
    docking::Choice c;
    c.parts[docking::kTateguHiroi] = true;
    docking::FittingsTimberDocking other;
    docking::DockingRun run(*p, sourceName, *s);
    run.setOtherTakeoffs(&other);
    docking::Outcome o = run.run(c);
    ASSERT_TRUE(o.ok) << o.message.toStdString();
    EXPECT_EQ(rows(*p, "SELECT 本体材料名称 FROM O_建具拾１"), (QString(63, u'A') + U("B")).toStdString());
    // One letter more makes 65 without the break, so the name is refused. The single row counted
    // at the end is the one from the first run.
    exec(*s, "UPDATE O_建具拾１ SET 本体材料名称 = ?", {Value(QString(64, u'A') + U("\r\nB"))});
    o = run.run(c);
    EXPECT_FALSE(o.ok);
    EXPECT_TRUE(o.message.contains(U("「建具拾い」")) && o.message.contains(U("本体材料名称"))) << o.message.toStdString();
    EXPECT_EQ(rows(*p, "SELECT COUNT(*) FROM O_建具拾１"), "1");
}

TEST_P(DockingRunTest, ASymbolOnlyTheSourceHasIsKnownWhenItsFittingsAreDockedToo)
{
    exec(*s, "INSERT INTO O_建具拾１ (キー１, キー２, 建具記号) VALUES (4, 9, 'AW1')");
    exec(*s, "INSERT INTO O_仕上拾Ｄ１ (区分, 連番, キー１, キー２, 階ｺｰﾄﾞ1) VALUES ('D1', 1, 1, 1, '01')");
    exec(*s, "INSERT INTO O_仕上拾Ｄ９ (区分, 連番Ｄ１, キー１, キー２, キー３, 枝番, 増減式) VALUES ('D9', 1, 1, 1, 1, 1, 'M-AW1')");
    docking::Choice c;
    c.parts[docking::kSiageHiroi] = true;
    c.symbolCheck = true;
    docking::FittingsTimberDocking other;
    docking::DockingRun run(*p, sourceName, *s);
    run.setOtherTakeoffs(&other);
    // AW1 stands only in the source's fittings, and they are not ticked yet, so the formula M-AW1
    // is refused. The same run is used again after the tick is set, which means that a refusal
    // must not leave anything behind in it.
    EXPECT_TRUE(run.run(c).refused);
    c.parts[docking::kTateguHiroi] = true;
    const docking::Outcome o = run.run(c);
    ASSERT_TRUE(o.ok) << o.message.toStdString();
    EXPECT_EQ(rows(*p, "SELECT 建具記号 FROM O_建具拾１"), "AW1");
    EXPECT_EQ(rows(*p, "SELECT 建具 FROM 入力編集ﾁｪｯｸ"), "1");

    // The menu with the fittings and timber docking: their ticks work.
    docking::ui::Frm_Dokkingu menu(*p, sourceName, U("S"), *s, app::ProjectOptions{}, &other);
    // Without such an object the fittings tick is disabled, as the menu test checks. Passing
    // &other is what makes these two parts available, and Command4 then includes them.
    for (int i : {docking::kTateguHiroi, docking::kMokuzaiHiroi})
        EXPECT_TRUE(menu.Check1[size_t(i)]->isEnabled()) << i;
    menu.Command4_Click();
    EXPECT_TRUE(menu.choice().parts[docking::kTateguHiroi] && menu.choice().parts[docking::kMokuzaiHiroi]);
}

// The key-mapped copy: keys that follow one another in every map go as
// ranges, scattered ones one by one, across more than one statement; a
// source key outside the maps is not copied.
TEST_P(DockingRunTest, KeyMappedCopyMovesRangesAndScatteredKeys)
{
    std::vector<std::vector<Value>> source;
    docking::DockingRun::KeyMap key1s, key2s;
    QStringList expected;
    for (int j = 0; j < 450; ++j) { // scattered, in descending new keys
        source.push_back({Value(2000 + 2 * j), Value(1), Value(QStringLiteral("b%1").arg(j))});
        // Both maps are looked up by the source's キー１. These rows have キー２ 1 in the source but get
        // 7, which is the entry for 2000 + 2j and not one for 1.
        key1s.emplace_back(2000 + 2 * j, 5000 - j);
        key2s.emplace_back(2000 + 2 * j, 7);
        expected << QStringLiteral("%1|7|b%2").arg(5000 - j).arg(j);
    }
    // キー１ goes from 1..300 to 1001..1300 without a break, but キー２ jumps from 150 to 500 at i =
    // 151. One range over all 300 rows would give row 151 the キー２ 151, so the range has to end
    // where either map breaks.
    for (int i = 1; i <= 300; ++i) { // one run in キー１, broken in キー２ after 150
        source.push_back({Value(i), Value(i), Value(QStringLiteral("a%1").arg(i))});
        key1s.emplace_back(i, 1000 + i);
        key2s.emplace_back(i, i <= 150 ? i : i + 349);
        expected << QStringLiteral("%1|%2|a%3").arg(1000 + i).arg(i <= 150 ? i : i + 349).arg(i);
    }
    source.push_back({Value(9999), Value(1), Value(U("outside"))});
    const QStringList columns{U("キー１"), U("キー２"), U("規格名称２")};
    s->bulkInsert(U("O_木材拾E91"), columns, source);
    // The expected rows were collected with the scattered keys first, from 5000 down. They are
    // sorted by the number before the first bar to match the ORDER BY of the query.
    std::sort(expected.begin(), expected.end(), [](const QString& a, const QString& b) {
        return a.section(u'|', 0, 0).toInt() < b.section(u'|', 0, 0).toInt();
    });
    docking::DockingRun run(*p, sourceName, *s);
    // The third argument is the column whose source value is looked up; each pair after it names
    // the columns to be replaced and the map that gives their new value. 規格名称２ is in no map and is
    // copied as it is.
    run.copyMapped(U("O_木材拾E91"), columns, U("キー１"), {{{U("キー１")}, &key1s}, {{U("キー２")}, &key2s}}, {});
    EXPECT_EQ(rows(*p, "SELECT キー１, キー２, 規格名称２ FROM O_木材拾E91 ORDER BY キー１"), J(expected));
}

TEV_DB_TEST_SUITE(DockingRunTest);

} // namespace
} // namespace docking_run_test
