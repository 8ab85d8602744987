// The detail-item copy between finish classes and kinds, its refusals, and
// the clear of one class's detail codes in the finish list.
#include "finishlist/detail_copy.h"

#include "app/schema/builder.h"
#include "app/schema/databases.h"
#include "support/dbtest.h"
#include "support/schema_check.h"

#include <set>
#include <tuple>

namespace detail_copy_test {

using platform::Value;

namespace {

using Row = std::tuple<int, int, QString, QString>; // 拾い区分, 仕上区分, 内外, 細目

// The two classes have the codes 11 and 12 but are chosen by position, 1 and 2, so a test that
// mixed up code and position would fail. classes_ is the list that turns one into the other.
class DetailCopyTest : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        // The project's tables and classes, made once and copied for each test.
        if (!setUpMadeOnce(QStringLiteral("detail-copy"), [this] {
                auto db = newDatabase(QStringLiteral("Q80_細目"));
                testsupport::createTables(*db, schema::systemDatabase(QString::fromUtf16(schema::kProjectTemplate))->def.tables,
                                          {u"細目", u"O_概要２", u"O_仕上ﾘｽﾄB1"});
                for (int code : {11, 12})
                    db->execute(QStringLiteral("INSERT INTO O_概要２ (区分, 仕上区分コード, 仕上区分名称) VALUES ('G2', ?, ?)"),
                                {Value(code), Value(QStringLiteral("区分%1").arg(code))});
            }))
            return;
        db_ = connect(QStringLiteral("Q80_細目"));
        // Read from the O_概要２ rows made above, so it needs the open connection first.
        classes_ = finishlist::SaiClassCodes(*db_);
    }
    // Every row shares part, finish and 科目, so rows differ just by take-off value, class, side and
    // detail code. 更新 starts at 0, which lets a test pick out the copies, written with 1.
    void add(int hiroi, int cls, const QString& naigai, const QString& code, int eda = 1)
    {
        db_->execute(QStringLiteral("INSERT INTO 細目 (拾い区分, 仕上区分, 内外, 部位ｺｰﾄﾞ, 仕上ｺｰﾄﾞ, 枝番, キー１, キー２, 科目, 集計, "
                                    "細目, 細目枝番, 更新) VALUES (?, ?, ?, '001', '0000000001', ?, 0, 0, '012', '  ', ?, 0, 0)"),
                     {Value(hiroi), Value(cls), Value(naigai), Value(eda), Value(code)});
    }
    // A set makes the order of the rows irrelevant, but two equal rows count as one; where the
    // number of copies matters it has to be counted in the table. 更新 is not read, so this still
    // works once that column is dropped.
    std::set<Row> rows()
    {
        std::set<Row> out;
        auto rs = db_->query(QStringLiteral("SELECT 拾い区分, 仕上区分, 内外, 細目 FROM 細目"));
        for (; !rs->eof(); rs->moveNext())
            out.insert({int(rs->value(0).toInt()), int(rs->value(1).toInt()), rs->value(2).toDisplayText(),
                        rs->value(3).toDisplayText().trimmed()});
        return out;
    }
    std::unique_ptr<platform::db::Connection> db_;
    std::vector<int> classes_;
};

} // namespace

TEST(DetailCopyRules, RefusalsInTheirOrder)
{
    using R = finishlist::SaiCopyRequest;
    // The position in each array is the 内外 value: the first flag stands for '0', the last for '3'.
    const auto req = [](int from, int to, std::array<bool, 4> f, std::array<bool, 4> t) {
        R r;
        r.fromClass = from;
        r.toClass = to;
        r.from = f;
        r.to = t;
        return r;
    };
    const std::array<bool, 4> none{}, in{true, false, false, false}, out{false, true, false, false},
        all{true, true, true, true}, two{true, true, false, false}, three{true, true, true, false},
        restOfIn{false, true, true, true};
    struct Case {
        R r;
        QString message;
    };
    // Both sides must have a choice, then the source count must be 1 or 4, and four sources need
    // four destinations. Within one class, '0' to '1' alone is refused, while '0' to the three
    // other sides passes. Class 0 is accepted as a source.
    const Case cases[] = {
        {req(1, 2, none, in), "ｺﾋﾟｰ元を選択して下さい"},
        {req(1, 2, in, none), "ｺﾋﾟｰ先を選択して下さい"},
        {req(1, 2, two, in), "ｺﾋﾟｰ元は1つか4つで選択して下さい"},
        {req(1, 2, three, all), "ｺﾋﾟｰ元は1つか4つで選択して下さい"},
        {req(1, 2, all, three), "ｺﾋﾟｰ元が4つの場合はｺﾋﾟｰ先も4つ選択して下さい"},
        {req(1, 1, in, out), "ｺﾋﾟｰ先の仕上区分を変えてください"},
        {req(1, 1, all, all), "ｺﾋﾟｰ先の仕上区分を変えてください"},
        {req(1, 1, in, restOfIn), ""},
        {req(1, 2, in, two), ""},
        {req(0, 2, all, all), ""},
    };
    // An empty message means the copy is allowed.
    for (const Case& c : cases)
        EXPECT_EQ(finishlist::SaiCopyRefusal(c.r), c.message) << c.message.toStdString();
}

// Kinds 2 and 6 each cover two take-off values, their own and the next one; kind 1 covers just
// itself, and 8 is no kind and gives an empty list.
TEST(DetailCopyRules, KindsAndTheirTakeoffValues)
{
    EXPECT_EQ(finishlist::SaiHiroiKubun(1), std::vector<int>{1});
    EXPECT_EQ(finishlist::SaiHiroiKubun(2), (std::vector<int>{2, 3}));
    EXPECT_EQ(finishlist::SaiHiroiKubun(6), (std::vector<int>{6, 7}));
    EXPECT_TRUE(finishlist::SaiHiroiKubun(8).empty());
    EXPECT_EQ(finishlist::SaiThirdKindCaption(2), "共用");
    EXPECT_EQ(finishlist::SaiThirdKindCaption(6), "共用");
    EXPECT_EQ(finishlist::SaiThirdKindCaption(4), "雑");
}

// Sides '0' and '1' of class 12 are emptied and each receives detail 100 from side '0' of class
// 11. keep2 stays because side '2' is not chosen, and fit because kind 1 covers take-off value 1
// alone.
TEST_P(DetailCopyTest, Class11InteriorToClass12InteriorAndExterior)
{
    add(1, 11, "0", "100");
    add(1, 11, "1", "101"); // not a source
    add(1, 12, "0", "old0");
    add(1, 12, "1", "old1");
    add(1, 12, "2", "keep2");
    add(2, 11, "0", "fit"); // another take-off kind
    finishlist::SaiCopyRequest r;
    r.kind = 1;
    r.fromClass = 1;
    r.toClass = 2;
    r.from = {true, false, false, false};
    r.to = {true, true, false, false};
    ASSERT_TRUE(finishlist::SaiCopy_Exec(*db_, r, classes_));
    EXPECT_EQ(rows(), (std::set<Row>{{1, 11, "0", "100"},
                                     {1, 11, "1", "101"},
                                     {1, 12, "0", "100"},
                                     {1, 12, "1", "100"},
                                     {1, 12, "2", "keep2"},
                                     {2, 11, "0", "fit"}}));
    // Counted in the table: one copy for each of the two chosen sides, and no source row marked.
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT COUNT(*) FROM 細目 WHERE 更新 = 1")).toInt(), 2);
}

// With all four sides chosen a row is not spread over the sides: body stays on '0' and surr on
// '2'. The row gone is deleted although no source row replaces it, since side '3' of the
// destination is emptied too. list has take-off value 1, outside kind 2.
TEST_P(DetailCopyTest, FittingKindsCopyTheirTwoTakeoffValuesAndAllFourKeepTheirOwnSide)
{
    add(2, 0, "0", "body");
    add(3, 0, "2", "surr");
    add(1, 0, "0", "list");
    add(2, 12, "3", "gone");
    finishlist::SaiCopyRequest r;
    r.kind = 2;
    r.fromClass = 0; // the blank entry: class 0
    r.toClass = 2;
    r.from = {true, true, true, true};
    r.to = {true, true, true, true};
    ASSERT_TRUE(finishlist::SaiCopy_Exec(*db_, r, classes_));
    EXPECT_EQ(rows(), (std::set<Row>{{2, 0, "0", "body"},
                                     {3, 0, "2", "surr"},
                                     {1, 0, "0", "list"},
                                     {2, 12, "0", "body"},
                                     {3, 12, "2", "surr"}}));
}

TEST_P(DetailCopyTest, AFailureAfterTheDeleteLeavesTheDetailItemsAsTheyWere)
{
    add(1, 11, "0", "100");
    add(1, 12, "0", "old");
    // Without the column 更新 the delete of the destination runs and the
    // insert of the copies fails.
    db_->dropColumn(QStringLiteral("細目"), QStringLiteral("更新"));
    const auto before = rows();
    finishlist::SaiCopyRequest r;
    r.kind = 1;
    r.fromClass = 1;
    r.toClass = 2;
    r.from = {true, false, false, false};
    r.to = {true, false, false, false};
    // The error must reach the caller, and the rollback must already be done by then: no
    // transaction is left open and the deleted row old is back.
    EXPECT_THROW(finishlist::SaiCopy_Exec(*db_, r, classes_), platform::Error);
    EXPECT_FALSE(db_->inTransaction());
    EXPECT_EQ(rows(), before);
}

// The group number is the class position plus one. The three columns filled here differ in group
// or side, so a clear that reaches too far shows up in the first or the third.
TEST_P(DetailCopyTest, TheClearEmptiesTheGroupOfTheChosenClassAndRefusesAboveNine)
{
    const QString in1 = schema::numbered(u"細目内", 1), in3 = schema::numbered(u"細目内", 3),
                  out3 = schema::numbered(u"細目外", 3);
    // %2 is used twice, for the detail code column and, with 枝番 added, for the branch number that
    // belongs to it.
    db_->execute(QStringLiteral("INSERT INTO O_仕上ﾘｽﾄB1 (キー１, %1, %2, %3, %2枝番) VALUES (1, '  001', '  003', '  103', 4)")
                     .arg(in1, in3, out3));
    // The second class (position 2) is group 3.
    finishlist::SaiClear_Exec(*db_, 2, {true, false, false, false});
    auto rs = db_->query(QStringLiteral("SELECT %1, %2, %3, %2枝番 FROM O_仕上ﾘｽﾄB1").arg(in1, in3, out3));
    EXPECT_EQ(rs->value(0).toDisplayText(), "  001");
    // Trimmed, so a column left with blanks counts as empty; the branch number below has to be
    // null.
    EXPECT_EQ(rs->value(1).toDisplayText().trimmed(), "");
    EXPECT_EQ(rs->value(2).toDisplayText(), "  103");
    EXPECT_TRUE(rs->value(3).isNull());
    // Position 8 leads to group 9 and is the last one accepted; position 9 would need group 10.
    EXPECT_EQ(finishlist::SaiClearRefusal(8, {true, false, false, false}), "");
    EXPECT_NE(finishlist::SaiClearRefusal(9, {true, false, false, false}), "");
    // The empty braces set all four flags to false, so no side is chosen.
    EXPECT_EQ(finishlist::SaiClearRefusal(1, {}), "内外区分を選択して下さい");
}

TEV_DB_TEST_SUITE(DetailCopyTest);

} // namespace detail_copy_test
