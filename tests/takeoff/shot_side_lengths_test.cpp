// The side-length change on both backends: the input check, the perimeter
// as the sum of every side, the marks written, and a failure part way
// leaving the outline as it was.
#include "screen_fixture.h"
#include "takeoff/shot/side_lengths.h"

namespace shot_side_lengths_test {

using namespace takeoff::shot;
using platform::Value;

namespace {

class SideLengthTest : public ScreenDbTest {
protected:
    void SetUp() override
    {
        ScreenDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        db_->execute(QStringLiteral("INSERT INTO O_ショット (ショットコード, 面積, 周長) VALUES (3, 12, 14)"));
        int n = 0;
        for (const char* s : {"aa", "ab", "ac", "ad"})
            db_->execute(QStringLiteral("INSERT INTO O_ショット座標 (ショットコード, 枝番, 記号, 長さ) VALUES (3, ?, ?, ?)"),
                         {Value(++n), Value(QLatin1String(s)), Value(n % 2 ? 4.0 : 3.0)});
    }
    double number(const QString& sql) { return db_->scalar(sql).toDouble(); }
};

} // namespace

TEST_P(SideLengthTest, CheckThenOneTransaction)
{
    SideLengthData d = loadSideLengths(*db_, 3);
    ASSERT_EQ(d.sides.size(), 4u);
    EXPECT_EQ(d.area, QStringLiteral("12.00"));
    EXPECT_EQ(d.sides[1].length, QStringLiteral("3.00"));

    struct Case {
        const char* what;
        std::function<void(SideLengthData&)> edit;
        QString message;
    };
    const std::vector<Case> cases = {
        {"area 0", [](SideLengthData& x) { x.area = QStringLiteral("0.00"); x.areaChanged = true; }, QStringLiteral("面積の値が0です。")},
        {"empty length", [](SideLengthData& x) { x.sides[2].length.clear(); }, QStringLiteral("3行目の辺長さが入力されていません。")},
        {"zero length", [](SideLengthData& x) { x.sides[1].length = QStringLiteral("0.00"); }, QStringLiteral("2行目の辺長さの値が0です。")},
        {"fine", [](SideLengthData&) {}, QString()},
    };
    for (const Case& c : cases) {
        SideLengthData x = d;
        c.edit(x);
        EXPECT_EQ(checkSideLengths(x), c.message) << c.what;
    }

    d.sides[0].length = QStringLiteral("4.50");
    d.sides[0].changed = true;
    d.area = QStringLiteral("13.25");
    d.areaChanged = true;
    // A failure at the last statement leaves everything as it was.
    int writes = 0;
    EXPECT_THROW(saveSideLengths(*db_, 3, d, [&] {
        if (++writes == 3)
            throw platform::Error(5, QStringLiteral("injected"));
    }),
                 platform::Error);
    EXPECT_EQ(number(QStringLiteral("SELECT 面積 FROM O_ショット WHERE ショットコード = 3")), 12);
    EXPECT_EQ(number(QStringLiteral("SELECT 長さ FROM O_ショット座標 WHERE 記号 = 'aa'")), 4);
    EXPECT_FALSE(db_->inTransaction());

    const SideLengthResult r = saveSideLengths(*db_, 3, d);
    EXPECT_TRUE(r.areaWritten);
    EXPECT_TRUE(r.sidesWritten);
    EXPECT_DOUBLE_EQ(r.perimeter, 14.5);
    EXPECT_EQ(number(QStringLiteral("SELECT 周長 FROM O_ショット WHERE ショットコード = 3")), 14.5);
    EXPECT_EQ(number(QStringLiteral("SELECT 面積 FROM O_ショット WHERE ショットコード = 3")), 13.25);
    EXPECT_EQ(number(QStringLiteral("SELECT 長さ FROM O_ショット座標 WHERE 記号 = 'aa'")), 4.5);
    const SideLengthData again = loadSideLengths(*db_, 3);
    EXPECT_TRUE(again.areaChanged);
    EXPECT_TRUE(again.sides[0].changed);
    EXPECT_FALSE(again.sides[1].changed);
}

TEV_DB_TEST_SUITE(SideLengthTest);

} // namespace shot_side_lengths_test
