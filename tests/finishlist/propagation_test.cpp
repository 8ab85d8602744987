// A changed finish is carried into every take-off item that copies it: the
// list columns follow the finish list line by line, the formulas stay on
// their lines, blank trailing lines go, and the line numbers of brought-in
// data are counted again.
#include "finishlist/propagation.h"
#include "app/shared_connections.h"

#include "app/schema/databases.h"
#include "platform/db/driver.h"
#include "support/dbtest.h"
#include "support/scripted_messages.h"
#include "support/schema_check.h"

namespace propagation_test {

using platform::Value;
using platform::db::Connection;

namespace {

const QString kProject = QStringLiteral("Q80_伝播");

struct Line {
    int key3;
    QString edaban, listPart, listFinish, name, memo, formula, total, gousei;
    bool operator==(const Line&) const = default;
};

void PrintTo(const Line& l, std::ostream* os)
{
    *os << QStringList{QString::number(l.key3), l.edaban, "[" + l.listPart + "]", "[" + l.listFinish + "]",
                       "[" + l.name + "]", "[" + l.memo + "]", "[" + l.formula + "]", "[" + l.total + "]", l.gousei}
               .join(u'|')
               .toStdString();
}

class PropagationTest : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        // The project's tables, made one by one once and copied for each test.
        if (!setUpMadeOnce(QStringLiteral("finish-propagation"), [this] {
                auto db = newDatabase(kProject);
                testsupport::createTables(*db, schema::systemDatabase(QString::fromUtf16(schema::kProjectTemplate))->def.tables,
                                          {u"O_仕上ﾘｽﾄB1", u"O_仕上ﾘｽﾄB2", u"O_仕上拾Ｄ９", u"O_仕上拾D9TYPE"});
            }))
            return;
        db_ = connect(kProject);
        modDBCommon::StateConnections(s_).setDatabases({kProject, {}, {}});
        s_.resolveDatabase = [this](const QString&, const QString& db) { return settingsFor(db); };
        s_.openDatabase = [this](const QString& name) { return connect(name); };
    }
    // A finish-list line of finish 001/0000000012 (its own codes are the same).
    void listLine(int edaban, const QString& name, int gousei = 0)
    {
        db_->execute(QStringLiteral("INSERT INTO O_仕上ﾘｽﾄB1 (キー１, 枝番, 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, 仕上ﾘｽﾄ部位ｺｰﾄﾞ, "
                                    "仕上ﾘｽﾄ仕上ｺｰﾄﾞ, 仕上名称, 場所名称ｺｰﾄﾞ, 合成ﾌﾗｸﾞ) "
                                    "VALUES (?, ?, '001', '0000000012', '001', '0000000012', ?, 'P01', ?)"),
                     {Value(nextKey_++), Value(edaban), Value(name), Value(gousei)});
    }
    void takeoffLine(const QString& table, int key1, int key2, int key3, bool copies, const QString& memo,
                     const QString& formula, const QString& total = QStringLiteral("9"))
    {
        db_->execute(QStringLiteral("INSERT INTO ") + table
                         + QStringLiteral(" (キー１, キー２, キー３, 枝番, 仕上ﾘｽﾄｺｰﾄﾞ部位, 仕上ﾘｽﾄｺｰﾄﾞ仕上, 仕上名称, "
                                          "メモ, 増減式, 行計) VALUES (?, ?, ?, 0, ?, ?, '古い', ?, ?, ?)"),
                     {Value(key1), Value(key2), Value(key3), Value(copies ? QStringLiteral("001") : QStringLiteral("   ")),
                      Value(copies ? QStringLiteral("0000000012") : QString()), Value(memo), Value(formula), Value(total)});
    }
    std::vector<Line> item(int key1, int key2, const QString& table = QStringLiteral("O_仕上拾Ｄ９"))
    {
        std::vector<Line> out;
        auto rs = db_->query(QStringLiteral("SELECT キー３, 枝番, 仕上ﾘｽﾄｺｰﾄﾞ部位, 仕上ﾘｽﾄｺｰﾄﾞ仕上, 仕上名称, メモ, 増減式, 行計, "
                                            "合成ﾌﾗｸﾞ FROM ")
                                 + table + QStringLiteral(" WHERE キー１ = ? AND キー２ = ? ORDER BY キー３"),
                             {Value(key1), Value(key2)});
        for (; !rs->eof(); rs->moveNext()) {
            Line l;
            l.key3 = int(rs->value(0).toInt());
            l.edaban = rs->value(1).toDisplayText();
            l.listPart = rs->value(2).toDisplayText();
            l.listFinish = rs->value(3).toDisplayText();
            l.name = rs->value(4).toDisplayText();
            l.memo = rs->value(5).toDisplayText();
            l.formula = rs->value(6).toDisplayText();
            l.total = rs->value(7).toDisplayText();
            l.gousei = rs->value(8).toDisplayText();
            out.push_back(l);
        }
        return out;
    }

    // Every column of both line tables.
    QStringList dumpLines()
    {
        QStringList rows;
        for (const char* t : {"O_仕上拾Ｄ９", "O_仕上拾D9TYPE"}) {
            auto rs = db_->query(QStringLiteral("SELECT * FROM %1 ORDER BY キー１, キー２, キー３").arg(QString::fromUtf8(t)));
            for (; !rs->eof(); rs->moveNext()) {
                QStringList f;
                for (int i = 0; i < rs->fieldCount(); ++i)
                    f << (rs->value(i).isNull() ? QStringLiteral("<null>") : rs->value(i).toDisplayText());
                rows << f.join(u'|');
            }
        }
        return rows;
    }

    // The finishes rewritten one after the other (rolled back) and all at
    // once (kept), over the type lines too when `typeToo`: the lines each
    // way leaves.
    std::pair<QStringList, QStringList> oneByOneAndAtOnce(const std::vector<std::pair<QString, QString>>& finishes,
                                                          bool typeToo = false)
    {
        db_->beginTrans();
        for (const auto& [part, finish] : finishes) {
            finishlist::Read_SiageListIn(*db_, part, finish, 0);
            if (typeToo)
                finishlist::Read_SiageList2In(*db_, part, finish, 0);
        }
        const QStringList oneByOne = dumpLines();
        db_->rollbackTrans();
        db_->beginTrans();
        finishlist::Read_SiageListsIn(*db_, finishes, typeToo);
        const QStringList atOnce = dumpLines();
        db_->commitTrans();
        return {oneByOne, atOnce};
    }

    std::unique_ptr<Connection> db_;
    app::AppState s_;
    testsupport::ScriptedMessagesScope messages_;
    int nextKey_ = 1;
};

const QString b(int n) { return QString(n, QLatin1Char(' ')); }

TEST_P(PropagationTest, ListColumnsFollowTheListAndFormulasStay)
{
    listLine(1, QStringLiteral("せっこう'ボード\r\n9.5"), 1);
    // A spec row stored twice for the list line does not repeat the line.
    for (int i = 0; i < 2; ++i)
        db_->execute(QStringLiteral("INSERT INTO O_仕上ﾘｽﾄB2 (部位コード, 仕上コード, 枝番) VALUES ('001', '0000000012', 1)"));
    // Item (1, 1): three formula lines, the last one blank; item (1, 2): one line.
    takeoffLine(QStringLiteral("O_仕上拾Ｄ９"), 1, 1, 1, true, QStringLiteral("m1"), QStringLiteral("A*B"));
    takeoffLine(QStringLiteral("O_仕上拾Ｄ９"), 1, 1, 2, false, QStringLiteral("m2"), QStringLiteral("C"));
    takeoffLine(QStringLiteral("O_仕上拾Ｄ９"), 1, 1, 3, false, QString(), b(5));
    takeoffLine(QStringLiteral("O_仕上拾Ｄ９"), 2, 1, 1, true, QStringLiteral("r2"), QStringLiteral("D"));

    finishlist::Read_SiageList(s_, QStringLiteral("1"), QStringLiteral("12"), 1);
    EXPECT_TRUE(messages_->calls().empty());
    EXPECT_EQ(item(1, 1), (std::vector<Line>{
                              {1, "1", "001", "0000000012", "せっこう'ボード9.5", "m1", "A*B", "9", "1"},
                              {2, "2", b(3), b(3), b(64), "m2", "C", "9", "0"},
                          }));
    EXPECT_EQ(item(2, 1)[0].name, QStringLiteral("古い")) << "another room is left alone";
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT 仕上名称ｺｰﾄﾞ材料 FROM O_仕上拾Ｄ９ WHERE キー１ = 1 AND キー２ = 1 AND キー３ = 2"))
                  .toDisplayText(),
              b(3))
        << "as wide as its column";

    // Three list lines now: the one-line item grows, with blank formula columns.
    listLine(2, QStringLiteral("二"));
    listLine(3, QStringLiteral("三"));
    finishlist::Read_SiageList(s_, QStringLiteral("001"), QStringLiteral("0000000012"), 0);
    EXPECT_EQ(item(2, 1), (std::vector<Line>{
                              {1, "1", "001", "0000000012", "せっこう'ボード9.5", "r2", "D", "9", "1"},
                              {2, "2", "001", "0000000012", "二", b(20), b(54), " ", "0"},
                              {3, "3", "001", "0000000012", "三", b(20), b(54), " ", "0"},
                          }));
    EXPECT_EQ(item(1, 1).size(), 3u);
}

TEST_P(PropagationTest, VariantsAndFinishesWithoutListLines)
{
    takeoffLine(QStringLiteral("O_仕上拾Ｄ９"), 1, 1, 1, true, QStringLiteral("m"), QStringLiteral("1"));
    takeoffLine(QStringLiteral("O_仕上拾D9TYPE"), 1, 1, 1, true, QStringLiteral("t"), QStringLiteral("2"));
    takeoffLine(QStringLiteral("O_仕上拾D9TYPE"), 1, 1, 2, false, QStringLiteral("t2"), QStringLiteral("3"));
    const auto before = item(1, 1);
    finishlist::Read_SiageList(s_, QStringLiteral("1"), QStringLiteral("12"), 0);
    EXPECT_EQ(item(1, 1), before) << "no list line: nothing changes";

    listLine(1, QStringLiteral("名"));
    finishlist::Read_SiageList2(s_, QStringLiteral("1"), QStringLiteral("12"), 1);
    EXPECT_EQ(item(1, 1, QStringLiteral("O_仕上拾D9TYPE")),
              (std::vector<Line>{{1, "1", "001", "0000000012", "名", "t", "2", "0", "0"},
                                 {2, "2", b(3), b(3), b(64), "t2", "3", "0", "0"}}));
    EXPECT_EQ(item(1, 1), before) << "the type variant leaves the ordinary take-off";

    finishlist::Read_SiageListDb(s_, QStringLiteral("1"), QStringLiteral("12"), 0, kProject);
    EXPECT_EQ(item(1, 1), (std::vector<Line>{{1, "1", "001", "0000000012", "名", "m", "1", "0", "0"}}));

    // The ordinary variant reports its failure itself; the others pass it on.
    db_->dropTable(QStringLiteral("O_仕上拾D9TYPE"));
    EXPECT_THROW(finishlist::Read_SiageList2(s_, QStringLiteral("1"), QStringLiteral("12"), 0), platform::Error);
    db_->dropTable(QStringLiteral("O_仕上拾Ｄ９"));
    finishlist::Read_SiageList(s_, QStringLiteral("1"), QStringLiteral("12"), 0);
    ASSERT_EQ(messages_->calls().size(), 1u);
    EXPECT_EQ(messages_->calls()[0].title, QStringLiteral("UpSListB1toD9_Err"));
    EXPECT_EQ(messages_->calls()[0].icon, platform::mb::Critical);
}

TEST_P(PropagationTest, LineNumbersCountFromEachListCopy)
{
    listLine(1, QStringLiteral("名"));
    db_->execute(QStringLiteral("INSERT INTO O_仕上ﾘｽﾄB2 (部位コード, 仕上コード, 枝番) VALUES ('001', '0000000012', 4)"));
    for (int k3 : {1, 3, 4}) {
        takeoffLine(QStringLiteral("O_仕上拾Ｄ９"), 1, 1, k3, k3 == 1, QStringLiteral("m"), QStringLiteral("1"));
        db_->execute(QStringLiteral("UPDATE O_仕上拾Ｄ９ SET 枝番 = ?, 仕上部位ｺｰﾄﾞ = '001', 仕上仕上ｺｰﾄﾞ = '0000000012' "
                                    "WHERE キー３ = ?"),
                     {Value(k3 + 10), Value(k3)});
    }
    db_->execute(QStringLiteral("UPDATE O_仕上拾Ｄ９ SET 枝番 = 4 WHERE キー３ = 4"));
    finishlist::ReNum_Edaban(s_, QString(), finishlist::EdabanScope::OpenProject);
    QStringList numbers;
    for (const Line& l : item(1, 1))
        numbers << l.edaban;
    EXPECT_EQ(numbers.join(u','), QStringLiteral("1,2,3"));
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT 枝番 FROM O_仕上ﾘｽﾄB2")).toInt(), 3) << "the B2 line moves with line 4";

    // Another project database, named by its data file.
    finishlist::ReNum_Edaban(s_, QStringLiteral("C:\\TEV8SVQZ\\QZ\\DATA\\") + kProject + QStringLiteral(".MDF"),
                             finishlist::EdabanScope::NamedProject);
    EXPECT_EQ(item(1, 1).size(), 3u);
    EXPECT_EQ(item(1, 1)[0].total, QStringLiteral("0"));
}

// The rewrite of many finishes at once leaves the take-off as rewriting
// them one after the other does: items of either finish, an item copying
// both, an item copying neither, codes stored with other trailing blanks or
// case, and a finish without list lines (alone, and listed before another
// finish of the same item).
TEST_P(PropagationTest, ManyFinishesAtOnceAsOneAfterTheOther)
{
    listLine(1, QStringLiteral("十二の一"));
    listLine(2, QStringLiteral("十二の二"));
    db_->execute(QStringLiteral("INSERT INTO O_仕上ﾘｽﾄB1 (キー１, 枝番, 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, 仕上ﾘｽﾄ部位ｺｰﾄﾞ, "
                                "仕上ﾘｽﾄ仕上ｺｰﾄﾞ, 仕上名称) VALUES (100, 1, '001', '00000000AB', '001', '00000000AB', 'AB')"));
    const auto copyOf = [&](int key1, int key2, int key3, const QString& part, const QString& finish, const QString& formula) {
        db_->execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ９ (キー１, キー２, キー３, 枝番, 仕上ﾘｽﾄｺｰﾄﾞ部位, 仕上ﾘｽﾄｺｰﾄﾞ仕上, "
                                    "仕上名称, メモ, 増減式, 行計) VALUES (?, ?, ?, 0, ?, ?, '古い', 'm', ?, '1')"),
                     {Value(key1), Value(key2), Value(key3), Value(part), Value(finish), Value(formula)});
    };
    copyOf(1, 1, 1, "001", "0000000012", "A");
    copyOf(1, 1, 2, "   ", "", "B");
    copyOf(1, 2, 1, "001", "00000000ab", "C");        // other case
    copyOf(2, 1, 1, "001", "00000000AB", "D");        // both finishes: the first listed wins
    copyOf(2, 1, 2, "001", "0000000012", "E");
    copyOf(3, 1, 1, "002", "0000000012", "F");        // another part: neither
    copyOf(3, 2, 1, "001", "0000000099", "G");        // a finish without list lines
    copyOf(3, 3, 1, "001", "0000000099", "H");        // listed first but without list lines: finish 12 wins
    copyOf(3, 3, 2, "001", "0000000012", "I");
    const std::vector<std::pair<QString, QString>> finishes{
        {"001", "99"}, {"1", "AB"}, {"001", "12"}, {"001", "99"}, {"001", "12"}};
    const auto [oneByOne, atOnce] = oneByOneAndAtOnce(finishes);
    EXPECT_EQ(atOnce, oneByOne);
    EXPECT_NE(atOnce, (QStringList{})) << "the items were rewritten";
    EXPECT_TRUE(atOnce.join(u'\n').contains(QStringLiteral("十二の二"))) << "item (1, 1) follows finish 12";

    // The items now hold the codes they copy (the type lines too): a change
    // of the list is written into them in place, while an item with a line
    // break in a memo or a trailing blank line is written anew; every column
    // of both tables ends as one finish after the other leaves it.
    db_->execute(QStringLiteral("INSERT INTO O_仕上拾D9TYPE (キー１, キー２, キー３, 枝番, 仕上ﾘｽﾄｺｰﾄﾞ部位, 仕上ﾘｽﾄｺｰﾄﾞ仕上, "
                                "仕上名称, メモ, 増減式, 行計) SELECT キー１, キー２, キー３, 枝番, 仕上ﾘｽﾄｺｰﾄﾞ部位, "
                                "仕上ﾘｽﾄｺｰﾄﾞ仕上, 仕上名称, メモ, 増減式, 行計 FROM O_仕上拾Ｄ９"));
    finishlist::Read_SiageListsIn(*db_, finishes, true);
    db_->execute(QStringLiteral("UPDATE O_仕上ﾘｽﾄB1 SET 仕上名称 = '新しい十二', 場所名称ｺｰﾄﾞ = 'P02', 合成ﾌﾗｸﾞ = 1 "
                                "WHERE 仕上表仕上ｺｰﾄﾞ = '0000000012' AND 枝番 = 1"));
    db_->execute(QStringLiteral("UPDATE O_仕上拾Ｄ９ SET メモ = ? WHERE キー１ = 2 AND キー２ = 1 AND キー３ = 2"),
                 {Value(QStringLiteral("a\r\nb"))});
    // Calculation numbers left on the lines: a line written anew loses them,
    // and so does one written in place.
    db_->execute(QStringLiteral("UPDATE O_仕上拾Ｄ９ SET ＳＥＱＮＯ = 7, ＳＥＱＮＯＳｕｂ = 8"));
    db_->execute(QStringLiteral("INSERT INTO O_仕上拾D9TYPE (キー１, キー２, キー３, 枝番, 仕上部位ｺｰﾄﾞ, 仕上仕上ｺｰﾄﾞ, "
                                "仕上ﾘｽﾄｺｰﾄﾞ部位, 仕上ﾘｽﾄｺｰﾄﾞ仕上, メモ, 増減式) "
                                "VALUES (1, 2, 2, 0, '001', '00000000AB', '   ', '   ', ' ', ' ')"));
    const auto [oneByOneAgain, atOnceAgain] = oneByOneAndAtOnce(finishes, true);
    EXPECT_EQ(atOnceAgain, oneByOneAgain);
    EXPECT_TRUE(atOnceAgain.join(u'\n').contains(QStringLiteral("新しい十二")));
    EXPECT_FALSE(atOnceAgain.join(u'\n').contains(QStringLiteral("a\r\nb"))) << "the memo was cleaned";
}

// More finishes than one statement looks for: the items of a room come
// back in the run of each finish they copy and are rewritten once, as one
// finish after the other leaves them, written anew the first time and in
// place the second; an item of a room found in an earlier run that copies
// only a finish of a later run is rewritten too.
TEST_P(PropagationTest, FinishesOfSeveralRunsAsOneAfterTheOther)
{
    const auto code = [](int f) { return QString::number(f).rightJustified(10, u'0'); };
    std::vector<std::pair<QString, QString>> finishes;
    for (int f = 1; f <= 150; ++f) {
        db_->execute(QStringLiteral("INSERT INTO O_仕上ﾘｽﾄB1 (キー１, 枝番, 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, 仕上ﾘｽﾄ部位ｺｰﾄﾞ, "
                                    "仕上ﾘｽﾄ仕上ｺｰﾄﾞ, 仕上名称) VALUES (?, 1, '001', ?, '001', ?, ?)"),
                     {Value(f), Value(code(f)), Value(code(f)), Value(QStringLiteral("名%1").arg(f))});
        finishes.emplace_back(QStringLiteral("001"), code(f));
    }
    const auto line = [&](int key1, int key2, int key3, int finish, const QString& formula) {
        db_->execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ９ (キー１, キー２, キー３, 枝番, 仕上ﾘｽﾄｺｰﾄﾞ部位, 仕上ﾘｽﾄｺｰﾄﾞ仕上, "
                                    "仕上名称, メモ, 増減式, 行計) VALUES (?, ?, ?, 0, ?, ?, '古い', 'm', ?, '1')"),
                     {Value(key1), Value(key2), Value(key3), Value(finish ? QStringLiteral("001") : QStringLiteral("   ")),
                      Value(finish ? code(finish) : QString()), Value(formula)});
    };
    line(1, 1, 1, 5, "A");    // a finish of the first run
    line(1, 2, 1, 130, "B");  // of the second, in a room of the first
    line(1, 3, 1, 0, "C");    // copies nothing
    line(1, 4, 1, 150, "D");  // of the second only, its number used by no item of the first run
    line(2, 2, 1, 140, "E");  // both runs: the first listed wins
    line(2, 2, 2, 7, "F");
    line(3, 5, 1, 120, "G");  // a room of the second run only
    line(3, 6, 1, 0, "H");
    // Enough items of two finishes that their lines are written in place
    // by one joined update the second time.
    for (int room = 10; room < 90; ++room)
        line(room, 1, 1, room % 2 ? 5 : 7, QStringLiteral("R%1").arg(room));
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        if (round == 1)
            db_->execute(QStringLiteral("UPDATE O_仕上ﾘｽﾄB1 SET 仕上名称 = 'あたらしい' WHERE キー１ IN (5, 7, 120, 130, 150)"));
        const auto [oneByOne, atOnce] = oneByOneAndAtOnce(finishes);
        EXPECT_EQ(atOnce, oneByOne);
    }
    EXPECT_EQ(item(1, 4)[0].name, QStringLiteral("あたらしい"));
    EXPECT_EQ(item(1, 2)[0].name, QStringLiteral("あたらしい"));
    EXPECT_EQ(item(3, 5)[0].name, QStringLiteral("あたらしい"));
    EXPECT_EQ(item(2, 2)[0].listFinish, code(7)) << "the item follows the finish listed first";
    EXPECT_EQ(item(1, 3)[0].name, QStringLiteral("古い")) << "an item copying nothing is left alone";
    EXPECT_EQ(item(10, 1)[0].name, QStringLiteral("あたらしい"));
    EXPECT_EQ(item(89, 1)[0].name, QStringLiteral("あたらしい"));
    EXPECT_EQ(item(89, 1)[0].formula, QStringLiteral("R89"));
}

// Lines written in place take exactly the columns that differ from the
// list as stored: a text differing only in case, width, kana kind or a
// trailing blank, a Null where the list has a blank text, a flag, a line
// number and a calculation number are each written, and the lines end as
// rewriting the items anew leaves them.
TEST_P(PropagationTest, InPlaceLinesTakeEveryColumnThatDiffers)
{
    listLine(1, QStringLiteral("ビニル床"), 1);
    listLine(2, QStringLiteral("Ａ幅木"));
    db_->execute(QStringLiteral("UPDATE O_仕上ﾘｽﾄB1 SET 規格名称 = 't2.0', 単位 = '' WHERE 枝番 = 1"));
    for (int room = 1; room <= 8; ++room) {
        takeoffLine(QStringLiteral("O_仕上拾Ｄ９"), room, 1, 1, true, QStringLiteral("m"), QStringLiteral("A"));
        takeoffLine(QStringLiteral("O_仕上拾Ｄ９"), room, 1, 2, false, QString(), QStringLiteral("B"));
        takeoffLine(QStringLiteral("O_仕上拾Ｄ９"), room, 1, 3, false, QString(), QStringLiteral("C")); // beyond the list
    }
    const std::vector<std::pair<QString, QString>> finish{{QStringLiteral("001"), QStringLiteral("0000000012")}};
    finishlist::Read_SiageListsIn(*db_, finish, false);
    const QStringList asList = dumpLines();
    struct Case {
        const char* set;
        int key3;
    };
    const Case cases[] = {
        {"仕上名称 = 'ﾋﾞﾆﾙ床'", 1},   {"仕上名称 = 'ビニル床 '", 1}, {"仕上名称 = 'びにる床'", 1},
        {"規格名称 = 'T2.0'", 1},     {"単位 = NULL", 1},            {"合成ﾌﾗｸﾞ = 0", 1},
        {"仕上名称 = 'A幅木'", 2},    {"枝番 = 9", 3},               {"ＳＥＱＮＯ = 5", 3},
    };
    int room = 0;
    for (const Case& c : cases)
        db_->execute(QStringLiteral("UPDATE O_仕上拾Ｄ９ SET %1 WHERE キー１ = ? AND キー３ = ?").arg(QString::fromUtf8(c.set)),
                     {Value(1 + room++ % 8), Value(c.key3)});
    const auto [oneByOne, atOnce] = oneByOneAndAtOnce(finish);
    EXPECT_EQ(atOnce.join(u'\n').toStdString(), oneByOne.join(u'\n').toStdString());
    EXPECT_EQ(atOnce.join(u'\n').toStdString(), asList.join(u'\n').toStdString()) << "every difference was written back";
}

// The lines written in place are found again by the row identity read
// with them; a line that identity no longer reaches (another login's
// update moved it in between) is written by its keys: here a trigger
// makes the first update of a line find nothing, once. Every item copies
// the list afterwards all the same.
TEST_P(PropagationTest, ALineItsRowIdentityMissesIsWrittenByItsKeys)
{
    listLine(1, QStringLiteral("ビニル床"));
    constexpr int kRooms = 40;
    for (int room = 1; room <= kRooms; ++room) {
        takeoffLine(QStringLiteral("O_仕上拾Ｄ９"), room, 1, 1, true, QStringLiteral("m"), QStringLiteral("A"));
        takeoffLine(QStringLiteral("O_仕上拾Ｄ９"), room, 1, 2, false, QString(), QStringLiteral("B"));
    }
    const std::vector<std::pair<QString, QString>> finish{{QStringLiteral("001"), QStringLiteral("0000000012")}};
    finishlist::Read_SiageListsIn(*db_, finish, false);
    db_->execute(QStringLiteral("UPDATE O_仕上ﾘｽﾄB1 SET 仕上名称 = '長尺シート'"));
    platform::db::TableDef flag;
    flag.name = QStringLiteral("skip_once");
    flag.columns.emplace_back();
    flag.columns.back().name = QStringLiteral("x");
    flag.columns.back().type = platform::db::SqlType::Int;
    db_->createTable(flag);
    db_->execute(QStringLiteral("INSERT INTO skip_once (x) VALUES (1)"));
    platform::db::Driver& d = db_->driver();
    if (backend() == platform::db::Backend::Postgres) {
        d.exec(QStringLiteral("CREATE FUNCTION skip_once_f() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                              "IF EXISTS (SELECT 1 FROM skip_once) THEN DELETE FROM skip_once; RETURN NULL; END IF; "
                              "RETURN NEW; END $$"));
        d.exec(QStringLiteral("CREATE TRIGGER skip_once_t BEFORE UPDATE ON \"O_仕上拾Ｄ９\" FOR EACH ROW EXECUTE FUNCTION skip_once_f()"));
    } else {
        d.exec(QStringLiteral("CREATE TRIGGER skip_once_t BEFORE UPDATE ON \"O_仕上拾Ｄ９\" "
                              "WHEN (SELECT COUNT(*) FROM skip_once) > 0 BEGIN DELETE FROM skip_once; SELECT RAISE(IGNORE); END"));
    }
    db_->beginTrans();
    finishlist::Read_SiageListsIn(*db_, finish, false);
    db_->commitTrans();
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT COUNT(*) FROM skip_once")).toInt(), 0) << "the trigger skipped a line";
    for (int room = 1; room <= kRooms; ++room) {
        const std::vector<Line> lines = item(room, 1);
        ASSERT_EQ(lines.size(), 2u) << room;
        EXPECT_EQ(lines[0].name, QStringLiteral("長尺シート")) << room;
        EXPECT_EQ(lines[1].formula, QStringLiteral("B")) << room;
    }
}

// The rebuild of every room but those another login holds: the other rooms
// end as rewriting them one by one leaves them (written anew the first
// time, in place once they hold the list's codes), an item of a rebuilt
// room that copies nothing is left alone, and the held rooms that copy the
// finish are named and keep their lines. The same over the type take-off.
TEST_P(PropagationTest, EveryRoomButTheHeldOnesAsOneByOne)
{
    listLine(1, QStringLiteral("一"));
    listLine(2, QStringLiteral("二"));
    for (const QString& table : {QStringLiteral("O_仕上拾Ｄ９"), QStringLiteral("O_仕上拾D9TYPE")}) {
        takeoffLine(table, 1, 1, 1, true, QStringLiteral("m"), QStringLiteral("A"));
        takeoffLine(table, 1, 1, 2, false, QString(), QStringLiteral("B"));
        takeoffLine(table, 1, 2, 1, false, QStringLiteral("n"), QStringLiteral("C")); // copies nothing
        takeoffLine(table, 2, 1, 1, false, QStringLiteral("o"), QStringLiteral("D"));
        takeoffLine(table, 2, 1, 2, true, QStringLiteral("p"), QStringLiteral("E")); // copies on its second line
        takeoffLine(table, 3, 1, 1, true, QStringLiteral("h"), QStringLiteral("F"));  // held
        takeoffLine(table, 4, 1, 1, false, QStringLiteral("x"), QStringLiteral("G")); // held, copies nothing
    }
    const std::set<qint32> held{3, 4};
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        if (round == 1)
            db_->execute(QStringLiteral("UPDATE O_仕上ﾘｽﾄB1 SET 仕上名称 = '新しい二' WHERE 枝番 = 2"));
        db_->beginTrans();
        for (int room : {1, 2}) {
            finishlist::Read_SiageListIn(*db_, QStringLiteral("1"), QStringLiteral("12"), room);
            finishlist::Read_SiageList2In(*db_, QStringLiteral("1"), QStringLiteral("12"), room);
        }
        const QStringList oneByOne = dumpLines();
        db_->rollbackTrans();
        db_->beginTrans();
        EXPECT_EQ(finishlist::Read_SiageListExceptIn(*db_, QStringLiteral("1"), QStringLiteral("12"), held, false),
                  std::set<qint32>{3});
        EXPECT_EQ(finishlist::Read_SiageListExceptIn(*db_, QStringLiteral("001"), QStringLiteral("0000000012"), held, true),
                  std::set<qint32>{3});
        const QStringList atOnce = dumpLines();
        db_->commitTrans();
        EXPECT_EQ(atOnce, oneByOne);
    }
    EXPECT_EQ(item(1, 1).size(), 2u);
    EXPECT_EQ(item(1, 1)[1].name, QStringLiteral("新しい二"));
    EXPECT_EQ(item(1, 2)[0].memo, QStringLiteral("n"));
    EXPECT_EQ(item(2, 1)[0].formula, QStringLiteral("D")) << "the formulas stay on their lines";
    EXPECT_EQ(item(3, 1)[0].name, QStringLiteral("古い")) << "a held room is left alone";
    EXPECT_EQ(item(3, 1, QStringLiteral("O_仕上拾D9TYPE"))[0].name, QStringLiteral("古い"));
}

TEV_DB_TEST_SUITE(PropagationTest);

} // namespace

} // namespace propagation_test
