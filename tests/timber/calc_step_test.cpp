// The timber calculation: a line's lengths, volume and painting quantity by
// hand, and the run's timber step on both backends: rooms matched with their
// calculated finish rooms, floor ranges spread by the floor multiplication,
// two rooms of one key and a line without its room refused by name, a
// failure or a stop inside the step leaving the previous results, tied
// lines in their stored order, lines stored in their order or out of it,
// and the codes and quantities of lines whose codes repeat or change from
// line to line as the step wrote them before.
#include "app/register.h"
#include "app/schema/databases.h"
#include "app/workfile.h"
#include "calc/run/calc_run.h"
#include "common/progress.h"
#include "fittings/store/codec.h"
#include "platform/db/driver.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "support/dbtest.h"
#include "support/run_rows.h"
#include "timber/calc/mokuzai_module.h"
#include "timber/calc/timber_step.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace calc_step_test {

using namespace Mokuzai_Module;
using platform::Value;
using platform::db::Connection;

using testsupport::lines;

TEST(TimberLine, QuantitiesByHand)
{
    struct Case {
        LineInput in;
        double tate, yoko, length;
        int count;
        bool extra;
        double total, volume, quantity;
    };
    const Case cases[] = {
        // 45 × 90 mm, 300 cm, 2, extra length, shape A: 6.6 m, 0.0267 m³, (0.09 + 0.18) × 3 × 2.
        {{"45", "90", "300", "2", " 1", "A", " ", "", ""}, 0.045, 0.09, 3, 2, true, 6.6, 0.0267, 1.62},
        // Blank sizes count 1 m; no painting: 0.
        {{"", "", "", "3", "", " ", " ", "", ""}, 1, 1, 1, 3, false, 3, 3, 0},
        {{"", "", "", "3", " 1", " ", " ", "", ""}, 1, 1, 1, 3, true, 3.3, 3.3, 0},
        // "1" without the blank in front is no extra length.
        {{"45", "90", "300", "2", "1", " ", " ", "", ""}, 0.045, 0.09, 3, 2, false, 6, 0.0243, 0},
        // Only a painting height: count × 1 × height.
        {{"45", "90", "300", "2", "", "A", " ", "", "2000"}, 0.045, 0.09, 3, 2, false, 6, 0.0243, 4},
        {{"45", "90", "300", "2", "", " ", " ", "150", ""}, 0.045, 0.09, 3, 2, false, 6, 0.0243, 0.3},
        {{"45", "90", "300", "3", "", " ", "A", "120", "2000"}, 0.045, 0.09, 3, 3, false, 9, 0.0365, 0.36},
        {{"45", "90", "300", "3", "", " ", "a", "120", "2000"}, 0.045, 0.09, 3, 3, false, 9, 0.0365, 0.36},
        // A shape outside A to H has no factor.
        {{"45", "90", "300", "2", "", "I", " ", "", ""}, 0.045, 0.09, 3, 2, false, 6, 0.0243, 0},
        {{"45", "90", "300", "2", "", "h", " ", "", ""}, 0.045, 0.09, 3, 2, false, 6, 0.0243, 0.54},
        // Sizes win over the shape.
        {{"45", "90", "300", "2", "", "A", " ", "100", "200"}, 0.045, 0.09, 3, 2, false, 6, 0.0243, 0.04},
        // A count of 0 counts 1.
        {{"45", "90", "300", "0", "", "E", " ", "", ""}, 0.045, 0.09, 3, 1, false, 3, 0.0122, 0.27},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in.tate.toStdString() + " " + c.in.shape.toStdString() + " " + c.in.paintHeight.toStdString());
        const LineResult r = Line(c.in);
        EXPECT_DOUBLE_EQ(r.tate, c.tate);
        EXPECT_DOUBLE_EQ(r.yoko, c.yoko);
        EXPECT_DOUBLE_EQ(r.length, c.length);
        EXPECT_EQ(r.count, c.count);
        EXPECT_EQ(r.extra, c.extra);
        EXPECT_NEAR(r.lengthTotal, c.total, 1e-9);
        EXPECT_NEAR(r.volume, c.volume, 1e-9);
        EXPECT_NEAR(r.quantity, c.quantity, 1e-9);
    }
    // Blank painting sizes stay 0 although the quantity read them as 1.
    const LineResult r = Line({"45", "90", "300", "2", "", " ", " ", "", "2000"});
    EXPECT_EQ(r.paintWidth, 0);
    EXPECT_EQ(r.paintHeight, 2);
}

namespace {

using testsupport::StepProgress;

class TimberStepTest : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        platform::Messages::install(ui_);
        project_ = newDatabase(QStringLiteral("Q80_木材"));
        schema::createDatabase(*project_, schema::databaseLike(schema::kProjectTemplate, QStringLiteral("Q80_木材")));
        work_ = tempPath() + QStringLiteral("/WKQ80_木材.Q80");
        auto w = testsupport::newWorkFile(work_);
        w->execute(QStringLiteral("INSERT INTO O_共通概要A12 (階構成地下, 階構成一般, 階構成PH) VALUES ('  ', '4', '  ')"));
        w->execute(QStringLiteral("DELETE FROM オプションＶ４"));
        w->execute(QStringLiteral("INSERT INTO オプションＶ４ (キー, V4_Opt_仕上区分既定値_内部, V4_Opt_仕上区分既定値_外部, "
                                  "V4_Opt_仕上区分既定値_雑) VALUES (1, 11, 12, 13)"));
        // The finish room " 101" of floor 1, class 11.
        w->execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ１ (連番, キー１, 部屋ＮＯ, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 仕上区分ｺｰﾄﾞ, ﾀｲﾌﾟ, 最大寸法Ｘ, "
                                  "最大寸法Ｙ, 天井, 巾木, ＳＥＱＮＯ, 部屋名称) VALUES (1, 1, ' 101', ' 1', '  ', 11, '1', '540', "
                                  "'320', '250', '60', 1, '事務室')"));
        // Timber rooms: " 101" on floor 1 (class left to the default), " 201"
        // on floors 2 to 4, exterior work "GG".
        room(*w, 1, u" 1", u"  ", u" 101", 0, u"  2");
        room(*w, 2, u" 2", u" 4", u" 201", 11, u"");
        room(*w, 3, u"GG", u"  ", u"   1", 0, u"");
        line(*w, 1, 1, 2, u"45", u"90", u"300", u"2", u" 1", u"A", u"", u"");
        line(*w, 1, 2, 3, u"", u"", u"", u"3", u"", u"", u"", u"");
        line(*w, 2, 1, 5, u"30", u"40", u"200", u"2", u"", u"", u"", u"2000");
        line(*w, 3, 1, 7, u"100", u"100", u"100", u"1", u"", u"D", u"", u"");
    }
    void TearDown() override
    {
        platform::Messages::install(nullptr);
        project_.reset();
        DbTest::TearDown();
    }

    static void room(Connection& w, int key, const char16_t* floor1, const char16_t* floor2, const char16_t* number, int cls,
                     const char16_t* count)
    {
        w.execute(QStringLiteral("INSERT INTO O_木材拾E1 (区分, 連番, 枝番, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋NO, 部屋名称ｺｰﾄﾞ, 部屋名称, 個所, "
                                 "部分別ｺｰﾄﾞ, SEQNO, キー１, キー２, 仕上区分ｺｰﾄﾞ) VALUES ('E1', ?, ?, ?, ?, ?, '001', '事務室', ?, '000', ?, "
                                 "?, ?, ?)"),
                  {key, key, QString::fromUtf16(floor1), QString::fromUtf16(floor2), QString::fromUtf16(number),
                   QString::fromUtf16(count), key * 10, key, key, cls});
    }
    static void line(Connection& w, int roomNo, int k2, int seq, const char16_t* tate, const char16_t* yoko,
                     const char16_t* length, const char16_t* count, const char16_t* extra, const char16_t* shape,
                     const char16_t* pw, const char16_t* ph)
    {
        w.execute(QStringLiteral("INSERT INTO O_木材拾E9 (区分, 連番E1, 連番E9, 枝番, 木材振替科目, 木材名称ｺｰﾄﾞ科目, 木材名称ｺｰﾄﾞ材料, "
                                 "集計コード, 木材寸法縦, 木材寸法横, 木材寸法長, 個所, 余長個所, 塗装振替科目, 形状, 指示, "
                                 "塗装寸法長, 塗装寸法高, SEQNO, 木材材料名称, キー１, キー２) VALUES ('E9', ?, ?, ?, '140', '140', "
                                 "'001', '01', ?, ?, ?, ?, ?, '220', ?, ' ', ?, ?, ?, '杉', ?, ?)"),
                  {roomNo, k2, seq, QString::fromUtf16(tate), QString::fromUtf16(yoko), QString::fromUtf16(length),
                   QString::fromUtf16(count), QString::fromUtf16(extra), QString::fromUtf16(shape), QString::fromUtf16(pw),
                   QString::fromUtf16(ph), seq, roomNo, k2});
    }

    // A finish line of room " 101" (SEQNO 501, formula 2.5).
    void finishLine()
    {
        work()->execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ９ (連番Ｄ１, 連番Ｄ９, 枝番, ＳＥＱＮＯ, 仕上ﾘｽﾄｺｰﾄﾞ部位, "
                                       "仕上ﾘｽﾄｺｰﾄﾞ仕上, 増減式, 自動演算, キー１, キー２, キー３) VALUES (1, 1, 1, 501, '001', "
                                       "'0000000001', '2.5', '', 1, 1, 1)"));
    }
    std::unique_ptr<Connection> work() { return Connection::open(app::JetSettings(work_)); }
    // A fittings step that tells the run its bodies are done (the lines
    // start beside it there), then fails.
    struct FailingFittings : calc::FittingsCalcStep {
        calc::StepStatus run(calc::StepContext& ctx) override
        {
            if (ctx.fittingBodiesDone)
                ctx.fittingBodiesDone();
            ctx.failure = QStringLiteral("建具計算に失敗しました。");
            return calc::StepStatus::Failed;
        }
    };
    // The run's fittings step; null: none.
    calc::FittingsCalcStep* fittings_ = nullptr;
    int run(calc::RunProgress& progress)
    {
        calc::RunSettings s;
        s.workFile = work_;
        s.copyFile = tempPath() + QStringLiteral("/Q80_TMPTEV.Q80");
        calc::RunSteps steps;
        steps.timber = &step_;
        steps.fittings = fittings_;
        calc::CalcRun r(*project_, s, steps, progress);
        const int result = r.Calc_Main();
        failure_ = r.failure();
        return result;
    }
    static QStringList rows(Connection& c, const QString& sql) { return testsupport::valueRows(c, sql); }
    QStringList timberLines(Connection& c)
    {
        return rows(c, QStringLiteral("SELECT 階ｺｰﾄﾞ1, 部屋NO, SEQNO, 仕上区分ｺｰﾄﾞ, 木材仕上名称ｺｰﾄﾞ, 木材寸法縦, 木材寸法横, 木材寸法長, "
                                      "木材個所, 木材長さ計, 木材材積計, 数量 FROM C_木材拾E9 ORDER BY 階ｺｰﾄﾞ1, 部屋NO, SEQNO"));
    }

    // Lines of room 1 by their item (連番E9), branch (枝番) and SEQNO, stored
    // with keys from `firstKey` on; their SEQNOs in the order the step
    // writes them (items and branches, ties in the stored order).
    struct Stored {
        int item, branch, seq;
    };
    void store(const std::vector<Stored>& lines, int firstKey)
    {
        std::vector<std::vector<Value>> many;
        for (size_t i = 0; i < lines.size(); ++i)
            many.push_back({QStringLiteral("E9"), 1, lines[i].item, lines[i].branch, QStringLiteral("10"), lines[i].seq, 1,
                            firstKey + static_cast<int>(i)});
        work()->bulkInsert(QStringLiteral("O_木材拾E9"),
                           {QStringLiteral("区分"), QStringLiteral("連番E1"), QStringLiteral("連番E9"), QStringLiteral("枝番"),
                            QStringLiteral("木材寸法縦"), QStringLiteral("SEQNO"), QStringLiteral("キー１"),
                            QStringLiteral("キー２")},
                           many);
    }
    static QStringList inWrittenOrder(std::vector<Stored> lines)
    {
        std::stable_sort(lines.begin(), lines.end(), [](const Stored& a, const Stored& b) {
            return std::pair(a.item, a.branch) < std::pair(b.item, b.branch);
        });
        QStringList seqs;
        for (const Stored& s : lines)
            seqs << QString::number(s.seq);
        return seqs;
    }
    QStringList room1Lines()
    {
        return rows(*work(), QStringLiteral("SELECT SEQNO FROM C_木材拾E9 WHERE 部屋NO = ' 101' ORDER BY rowid"));
    }

    std::shared_ptr<platform::ScriptedMessages> ui_ = std::make_shared<platform::ScriptedMessages>();
    std::unique_ptr<Connection> project_;
    QString work_, failure_;
    timber::calc::TimberStep step_;
};

} // namespace

TEST_P(TimberStepTest, RoomsAndLinesThroughTheRun)
{
    StepProgress p;
    ASSERT_EQ(run(p), 0) << failure_.toStdString();
    auto w = work();
    // The room of floor 1 takes its finish room's type and sizes; the room
    // of floors 2 to 4 is one room per floor after the floor multiplication.
    EXPECT_EQ(lines(rows(*w, QStringLiteral("SELECT 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋NO, 個所, 部分別ｺｰﾄﾞ, 部屋ﾀｲﾌﾟ, 最大寸法X, "
                                            "最大寸法Y, 巾木, キー１ FROM C_木材拾E1 ORDER BY 階ｺｰﾄﾞ1, 部屋NO"))),
              lines({"11| 1|  | 101|2| |1|540|320|60|1", "11| 2|  | 201|1| | |0|0|0|2", "11| 3|  | 201|1| | |0|0|0|2",
                     "11| 4|  | 201|1| | |0|0|0|2", "12|GG|  |   1|1| | |0|0|0|3"}));
    EXPECT_EQ(lines(timberLines(*w)),
              lines({" 1| 101|2|11|140001|0.045|0.09|3|2|6.6|0.0267|1.62", " 1| 101|3|11|140001|1|1|1|3|3|3|0",
                     " 2| 201|5|11|140001|0.03|0.04|2|2|4|0.0048|4", " 3| 201|5|11|140001|0.03|0.04|2|2|4|0.0048|4",
                     " 4| 201|5|11|140001|0.03|0.04|2|2|4|0.0048|4", "GG|   1|7|12|140001|0.1|0.1|1|1|1|0.01|0.2"}));
}

// The rooms and lines are written already over the floors of their ranges,
// in the stored order, as the floor multiplication leaves them: a range
// once for each floor of the list from its first to its last, a reversed
// range not at all, a range whose floor the list lacks (case counts) or a
// blank or one-floor range once for its own floor; the last floor blank.
TEST_P(TimberStepTest, RangesOverTheFloorListAsTheFloorMultiplicationLeavesThem)
{
    {
        auto w = work();
        const struct {
            int key;
            const char16_t *first, *last, *number;
        } ranges[] = {{11, u" 1", u" 4", u" 301"}, {12, u" 3", u" 1", u" 302"}, {13, u" 2", u"X9", u" 303"},
                      {14, u" 2", u"  ", u" 304"}, {15, u" 2", u" 2", u" 305"}, {16, u" 1", u"GG", u" 306"}};
        for (const auto& r : ranges) {
            room(*w, r.key, r.first, r.last, r.number, 11, u"");
            line(*w, r.key, 1, 100 + r.key, u"30", u"40", u"200", u"1", u"", u"", u"", u"");
        }
    }
    StepProgress p;
    ASSERT_EQ(run(p), 0) << failure_.toStdString();
    auto w = work();
    const auto floors = [&](const char* table, const char* number) {
        return rows(*w, QStringLiteral("SELECT 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2 FROM %1 WHERE 部屋NO = '%2' ORDER BY rowid")
                            .arg(QString::fromUtf8(table), QString::fromLatin1(number)));
    };
    for (const char* table : {"C_木材拾E1", "C_木材拾E9"}) {
        SCOPED_TRACE(table);
        EXPECT_EQ(floors(table, " 301"), QStringList({" 1|  ", " 2|  ", " 3|  ", " 4|  "}));
        EXPECT_TRUE(floors(table, " 302").isEmpty());
        EXPECT_EQ(floors(table, " 303"), QStringList({" 2|  "}));
        EXPECT_EQ(floors(table, " 304"), QStringList({" 2|  "}));
        EXPECT_EQ(floors(table, " 305"), QStringList({" 2|  "}));
        // GG is not on the floor list (4 general floors): the room's own floor.
        EXPECT_EQ(floors(table, " 306"), QStringList({" 1|  "}));
    }
    // The copies of a range's line follow it at once, the rooms' order kept.
    EXPECT_EQ(rows(*w, QStringLiteral("SELECT 部屋NO FROM C_木材拾E9 WHERE 部屋NO IN (' 301', ' 303', ' 306') ORDER BY rowid")),
              QStringList({" 301", " 301", " 301", " 301", " 303", " 306"}));
}

TEST_P(TimberStepTest, RoomsOfOneKeyAndLinesWithoutRoomAreRefused)
{
    // Room " 201" of floors 2 to 4 meets a second " 201" of class 11 on floor 3.
    room(*work(), 5, u" 3", u"  ", u" 201", 11, u"");
    StepProgress first;
    ui_->answer(platform::mb::OK);
    EXPECT_EQ(run(first), 2);
    EXPECT_TRUE(failure_.startsWith(QStringLiteral("階ｺｰﾄﾞ： 3  部屋No.： 201"))) << failure_.toStdString();
    EXPECT_TRUE(timberLines(*work()).isEmpty());
    work()->execute(QStringLiteral("DELETE FROM O_木材拾E1 WHERE キー１ = 5"));
    // A second " 101" of floor 1 in class 11.
    room(*work(), 4, u" 1", u"  ", u" 101", 11, u"");
    StepProgress p;
    ui_->answer(platform::mb::OK);
    EXPECT_EQ(run(p), 2);
    EXPECT_TRUE(failure_.startsWith(QStringLiteral("階ｺｰﾄﾞ： 1  部屋No.： 101"))) << failure_.toStdString();
    work()->execute(QStringLiteral("DELETE FROM O_木材拾E1 WHERE キー１ = 4"));
    // A line whose room is gone.
    line(*work(), 9, 1, 99, u"", u"", u"", u"1", u"", u"", u"", u"");
    ui_->answer(platform::mb::OK);
    EXPECT_EQ(run(p), 2);
    EXPECT_EQ(failure_, QStringLiteral("木材E9計算ｴﾗｰ: SEQNO 99 の明細の部屋がありません。"));
    EXPECT_TRUE(timberLines(*work()).isEmpty());
}

TEST_P(TimberStepTest, FailureAndStopKeepThePreviousResults)
{
    StepProgress ok;
    ASSERT_EQ(run(ok), 0) << failure_.toStdString();
    const QStringList before = timberLines(*work());
    line(*work(), 1, 3, 4, u"10", u"10", u"100", u"1", u"", u"", u"", u"");
    StepProgress failing;
    failing.at = QStringLiteral("木材拾い計算処理");
    failing.fail = true;
    ui_->answer(platform::mb::OK);
    EXPECT_EQ(run(failing), 2);
    EXPECT_EQ(failure_, QStringLiteral("木材E1計算ｴﾗｰ: 書込みに失敗しました。"));
    EXPECT_EQ(lines(timberLines(*work())), lines(before));
    EXPECT_EQ(app::Version_Read(*work())->outcome, 4);
    StepProgress stopping;
    stopping.at = QStringLiteral("木材拾い計算処理");
    EXPECT_EQ(run(stopping), 2);
    EXPECT_EQ(lines(timberLines(*work())), lines(before));
    // The step writes into the work file's transaction of the run's results
    // alone: the copy keeps none of its lines.
    auto copy = Connection::open(app::JetSettings(tempPath() + QStringLiteral("/Q80_TMPTEV.Q80")));
    EXPECT_TRUE(timberLines(*copy).isEmpty());
}

// The lines are calculated and written a part at a time: every line of a
// table larger than a part arrives, and a failure in a later part leaves
// the results of the run before, the rows of the parts already written
// going with the rest of the run.
TEST_P(TimberStepTest, LinesOfManyPartsAllArriveAndALateFailureWritesNone)
{
    constexpr int kLines = 9000;
    {
        auto w = work();
        std::vector<std::vector<Value>> many;
        for (int i = 0; i < kLines; ++i)
            many.push_back({QStringLiteral("E9"), 3, 10 + i, 1, QStringLiteral("10"), QString::number(1 + i % 3),
                            1000 + i, 3, 10 + i});
        w->bulkInsert(QStringLiteral("O_木材拾E9"),
                      {QStringLiteral("区分"), QStringLiteral("連番E1"), QStringLiteral("連番E9"), QStringLiteral("枝番"),
                       QStringLiteral("木材寸法縦"), QStringLiteral("個所"), QStringLiteral("SEQNO"), QStringLiteral("キー１"),
                       QStringLiteral("キー２")},
                      many);
    }
    StepProgress ok;
    ASSERT_EQ(run(ok), 0) << failure_.toStdString();
    auto w = work();
    const QStringList before = timberLines(*w);
    ASSERT_EQ(before.size(), 6 + kLines);
    // Each line its own quantities: 個所 1 to 3 in turn, a 10 mm section.
    EXPECT_EQ(lines(rows(*w, QStringLiteral("SELECT COUNT(*), SUM(木材個所), MIN(SEQNO), MAX(SEQNO) FROM C_木材拾E9 "
                                            "WHERE SEQNO >= 1000"))),
              lines({"9000|18000|1000|9999"}));
    // A line whose room is gone, read in the last part.
    line(*w, 9, 1, 99, u"", u"", u"", u"1", u"", u"", u"", u"");
    w.reset();
    StepProgress p;
    ui_->answer(platform::mb::OK);
    EXPECT_EQ(run(p), 2);
    EXPECT_EQ(failure_, QStringLiteral("木材E9計算ｴﾗｰ: SEQNO 99 の明細の部屋がありません。"));
    EXPECT_EQ(lines(timberLines(*work())), lines(before));
}

// The lines go out in the order of their rooms and items (区分, 連番E1,
// 連番E9, 枝番); lines that tie on all four keep the order they are stored
// in, over more lines than a part holds.
TEST_P(TimberStepTest, TiedLinesKeepTheirStoredOrder)
{
    // Room 1's two lines of the fixture (items 1 and 2, branches 2 and 3),
    // then lines stored out of their items' order, of a few items and
    // branches each, so that most of them tie.
    std::vector<Stored> stored{{1, 2, 2}, {2, 3, 3}};
    constexpr int kLines = 5000;
    std::vector<Stored> more;
    for (int i = 0; i < kLines; ++i)
        more.push_back({(i * 37) % 11, i % 3 + 2, 1000 + i});
    store(more, 10);
    stored.insert(stored.end(), more.begin(), more.end());
    StepProgress p;
    ASSERT_EQ(run(p), 0) << failure_.toStdString();
    EXPECT_EQ(room1Lines(), inWrittenOrder(stored));
}

// Lines stored in their order already, ties among them, are read in the
// table's order; one line stored after them out of that order has every
// line sorted again, as lines stored in any other order are.
TEST_P(TimberStepTest, LinesStoredInOrderAndOneLaterLineOutOfIt)
{
    // After the fixture's two lines of room 1: items 3 to 9 in turn, each
    // of branches that tie, over more lines than a part holds.
    std::vector<Stored> stored{{1, 2, 2}, {2, 3, 3}};
    constexpr int kLines = 5000;
    std::vector<Stored> inOrder;
    for (int i = 0; i < kLines; ++i)
        inOrder.push_back({3 + i * 7 / kLines, 4 + (i % 50) / 25, 1000 + i});
    store(inOrder, 10);
    stored.insert(stored.end(), inOrder.begin(), inOrder.end());
    StepProgress first;
    ASSERT_EQ(run(first), 0) << failure_.toStdString();
    EXPECT_EQ(room1Lines(), inWrittenOrder(stored));
    store({{1, 2, 9000}}, 10 + kLines);
    stored.push_back({1, 2, 9000});
    StepProgress second;
    ASSERT_EQ(run(second), 0) << failure_.toStdString();
    const QStringList again = room1Lines();
    EXPECT_EQ(again, inWrittenOrder(stored));
    EXPECT_EQ(again.mid(0, 3), QStringList({QStringLiteral("2"), QStringLiteral("9000"), QStringLiteral("3")}));
}

// The code columns and quantities of lines whose codes repeat from the line
// before, change in one part of two, join to the same text from other
// parts, go Null or blank and come back, each stored value and its type as
// the step wrote them before it kept a column's last code.
TEST_P(TimberStepTest, LineCodesAndQuantitiesAsWrittenWhateverTheLineBefore)
{
    // 木材振替科目, 木材場所ｺｰﾄﾞ, the name and spec codes (two parts each),
    // 集計コード, the painting's cost item, name and spec codes and summary
    // code; the sizes, count, extra, shape, instruction and painting sizes.
    struct Coded {
        const char16_t* c[22];
    };
    const Coded stored[] = {
        {{u"140", u"001", u"  1", u"  2", u" 10", u"020", u"01", u"220", u"010", u"011", u"005", u"  6", u"02", u"45", u"90",
          u"300", u"2", u" 1", u"A", u" ", u"", u""}},
        {{u"140", u"001", u"  1", u"  2", u" 10", u"020", u"01", u"220", u"010", u"011", u"005", u"  6", u"02", u"30", u"40",
          u"200", u"3", u"", u"B", u" ", u"", u""}},
        {{u" 14", nullptr, u"12", u"3", u" 11", u"020", nullptr, u"220", u"010", u"011", nullptr, u"  6", u" 2", u"12.5",
          u" 90", u"0", u" 2", u" 1", u"C", u" ", u"300", u"200"}},
        {{u" 14", nullptr, u"1", u"23", u" 11", u"020", nullptr, u"220", u"010", u"011", nullptr, u"  6", u" 2", u"12.5",
          u" 90", u"0", u" 2", u" 1", u"C", u" ", u"300", u"200"}},
        {{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
          nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
        {{u"   ", u"   ", u"   ", u"   ", u"   ", u"   ", u"  ", u"   ", u"   ", u"   ", u"   ", u"   ", u"  ", u"", u"", u"",
          u"", u"", u"", u"A", u"1500", u""}},
        {{u"140", u"001", u"  1", u"  2", u" 10", u"020", u"01", u"220", u"010", u"011", u"005", u"  6", u"02", u"45", u"90",
          u"300", u"2", u" 1", u"A", u" ", u"", u""}},
        {{u"140", u"1", u"  1", u"  2", u" 10", u"020", u"1", u"22", u"010", u"011", u"005", u"  6", u"2", u"4", u"9", u"3",
          u"1", u" 1", u"h", u"a", u"250", u"250"}},
    };
    const QStringList columns = {
        QStringLiteral("木材振替科目"), QStringLiteral("木材場所ｺｰﾄﾞ"), QStringLiteral("木材名称ｺｰﾄﾞ科目"),
        QStringLiteral("木材名称ｺｰﾄﾞ材料"), QStringLiteral("木材規格ｺｰﾄﾞ科目"), QStringLiteral("木材規格ｺｰﾄﾞ規格"),
        QStringLiteral("集計コード"), QStringLiteral("塗装振替科目"), QStringLiteral("塗装名称ｺｰﾄﾞ科目"),
        QStringLiteral("塗装名称ｺｰﾄﾞ材料"), QStringLiteral("塗装規格ｺｰﾄﾞ分類"), QStringLiteral("塗装規格ｺｰﾄﾞ規格"),
        QStringLiteral("塗装集計コード"), QStringLiteral("木材寸法縦"), QStringLiteral("木材寸法横"), QStringLiteral("木材寸法長"),
        QStringLiteral("個所"), QStringLiteral("余長個所"), QStringLiteral("形状"), QStringLiteral("指示"),
        QStringLiteral("塗装寸法長"), QStringLiteral("塗装寸法高"), QStringLiteral("区分"), QStringLiteral("連番E1"),
        QStringLiteral("連番E9"), QStringLiteral("枝番"), QStringLiteral("SEQNO"), QStringLiteral("キー１"),
        QStringLiteral("キー２")};
    std::vector<std::vector<Value>> many;
    for (size_t i = 0; i < std::size(stored); ++i) {
        std::vector<Value> row;
        for (const char16_t* c : stored[i].c)
            row.push_back(c ? Value(QString::fromUtf16(c)) : Value());
        const int n = static_cast<int>(i);
        for (const Value& v : std::vector<Value>{QStringLiteral("E9"), 1, 10 + n, 1, 100 + n, 1, 10 + n})
            row.push_back(v);
        many.push_back(std::move(row));
    }
    work()->bulkInsert(QStringLiteral("O_木材拾E9"), columns, many);
    StepProgress p;
    ASSERT_EQ(run(p), 0) << failure_.toStdString();
    QStringList got;
    auto w = work();
    for (auto rs = w->query(QStringLiteral("SELECT 木材振替科目, 木材場所名称ｺｰﾄﾞ, 木材仕上名称ｺｰﾄﾞ, 木材規格名称ｺｰﾄﾞ, 集計ｺｰﾄﾞ, "
                                           "塗装振替科目, 塗装仕上名称ｺｰﾄﾞ, 塗装規格名称ｺｰﾄﾞ, 塗装集計ｺｰﾄﾞ, 木材寸法縦, 木材寸法横, "
                                           "木材寸法長, 木材個所, 木材余長個所, 木材長さ計, 木材材積計, 塗装寸法巾, 塗装寸法高, 数量 "
                                           "FROM C_木材拾E9 WHERE SEQNO >= 100 ORDER BY rowid"));
         !rs->eof(); rs->moveNext()) {
        QStringList cells;
        for (int i = 0; i < rs->fieldCount(); ++i) {
            const Value v = rs->value(i);
            cells << (v.isNull() ? QStringLiteral("N") : QString::number(static_cast<int>(v.type())) + u':' + v.toDisplayText());
        }
        got << cells.join(u'|');
    }
    EXPECT_EQ(lines(got),
              lines({"5:140|5:001|5:001  2|5:010020|5:01|5:220|5:010011|5:005  6|5:02|4:0.045|4:0.09|4:3|2:2|6:True|4:6.6|4:0.0267|3:0|3:0|4:1.62",
                     "5:140|5:001|5:001  2|5:010020|5:01|5:220|5:010011|5:005  6|5:02|4:0.03|4:0.04|4:2|2:3|6:False|4:6|4:0.0072|3:0|3:0|4:0.6",
                     "5:014|5:|5:123|5:011020|5:|5:220|5:010011|5:010  6|5:02|4:0.0125|4:0.09|4:1|2:2|6:True|4:2.2|4:0.0025|3:0.3|3:0.2|4:0.12",
                     "5:014|5:|5:123|5:011020|5:|5:220|5:010011|5:010  6|5:02|4:0.0125|4:0.09|4:1|2:2|6:True|4:2.2|4:0.0025|3:0.3|3:0.2|4:0.12",
                     "5: |5:|5:140 |5:  |5:|5: |5:  |5:  |5:|4:1|4:1|4:1|2:1|6:False|4:1|4:1|3:0|3:0|4:0",
                     "5:   |5:   |5:140   |5:      |5:  |5:   |5:      |5:      |5:  |4:1|4:1|4:1|2:1|6:False|4:1|4:1|3:1.5|3:0|4:1.5",
                     "5:140|5:001|5:001  2|5:010020|5:01|5:220|5:010011|5:005  6|5:02|4:0.045|4:0.09|4:3|2:2|6:True|4:6.6|4:0.0267|3:0|3:0|4:1.62",
                     "5:140|5:1|5:001  2|5:010020|5:1|5:22|5:010011|5:005  6|5:2|4:0.004|4:0.009|4:0.03|2:1|6:True|4:0.033|4:0|3:0.25|3:0.25|4:0.25"}));
}

namespace {

// The results a run leaves in the work file: the finish items and formula
// lines, the timber rooms and lines.
QStringList resultsOf(Connection& w)
{
    QStringList out;
    for (const char* sql : {"SELECT D9seq, 部屋NO, 数量 FROM C_仕上拾D9 ORDER BY D9seq",
                            "SELECT D9seq, seq, 増減式, 行計 FROM 増減式新 ORDER BY D9seq, seq",
                            "SELECT 階ｺｰﾄﾞ1, 部屋NO, 個所 FROM C_木材拾E1 ORDER BY 階ｺｰﾄﾞ1, 部屋NO",
                            "SELECT 階ｺｰﾄﾞ1, 部屋NO, SEQNO, 数量 FROM C_木材拾E9 ORDER BY 階ｺｰﾄﾞ1, 部屋NO, SEQNO"})
        out << testsupport::valueRows(w, QString::fromUtf8(sql)) << QStringLiteral("--");
    return out;
}

} // namespace

// The timber lines are calculated beside the fittings' surroundings and the
// finish calculation. Whichever ends first, a run tells the failure of the
// first step in the run's order (the fittings, the finish calculation, the
// timber rooms, the timber lines), and a stop in the finish calculation
// stops it; each leaves the results of the run before.
TEST_P(TimberStepTest, LinesBesideTheFinishCalculationTellTheFirstFailureInTheRunsOrder)
{
    finishLine();
    StepProgress ok;
    ASSERT_EQ(run(ok), 0) << failure_.toStdString();
    const QStringList before = resultsOf(*work());
    ASSERT_EQ(before.count(QStringLiteral("--")), 4);
    ASSERT_GT(before.size(), 10);
    // Every case has a line whose room is gone: the lines fail at once.
    line(*work(), 9, 1, 99, u"", u"", u"", u"1", u"", u"", u"", u"");
    FailingFittings failing;
    const struct Case {
        const char* name;
        const char* change; // (and undo)
        const char* undo;
        const char* stopAt;
        calc::FittingsCalcStep* fittings;
        QString failure;
    } cases[] = {
        {"the lines alone", nullptr, nullptr, nullptr, nullptr,
         QStringLiteral("木材E9計算ｴﾗｰ: SEQNO 99 の明細の部屋がありません。")},
        // A second " 201" of class 11 on floor 3, which room " 201" of floors 2 to 4 meets.
        {"and the rooms",
         "INSERT INTO O_木材拾E1 (区分, 連番, 枝番, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋NO, 個所, SEQNO, キー１, キー２, 仕上区分ｺｰﾄﾞ) "
         "VALUES ('E1', 5, 5, ' 3', '  ', ' 201', '', 50, 5, 5, 11)",
         "DELETE FROM O_木材拾E1 WHERE キー１ = 5", nullptr, nullptr,
         QStringLiteral("階ｺｰﾄﾞ： 3  部屋No.： 201\r\n\r\n区分,階,部屋Noが重複する木材拾いの部屋があるため、計算できません。")},
        {"and the finish calculation", "UPDATE O_仕上拾Ｄ９ SET 増減式 = '2*' WHERE ＳＥＱＮＯ = 501",
         "UPDATE O_仕上拾Ｄ９ SET 増減式 = '2.5' WHERE ＳＥＱＮＯ = 501", nullptr, nullptr,
         QStringLiteral("階ｺｰﾄﾞ： 1  部屋No.： 101\r\n\r\n計算できない増減式があります。\r\n\r\n増減式：2*")},
        {"stopped in the finish calculation", nullptr, nullptr, "仕上拾い計算処理", nullptr, QString()},
        // (the lines start beside the fittings' surroundings, and may fail
        // before the fittings end or after)
        {"and the fittings", nullptr, nullptr, nullptr, &failing, QStringLiteral("建具計算に失敗しました。")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fittings_ = c.fittings;
        if (c.change)
            work()->execute(QString::fromUtf8(c.change));
        StepProgress p;
        if (c.stopAt)
            p.at = QString::fromUtf8(c.stopAt);
        else
            ui_->answer(platform::mb::OK);
        EXPECT_EQ(run(p), 2);
        EXPECT_EQ(failure_, c.failure);
        auto w = work();
        EXPECT_EQ(lines(resultsOf(*w)), lines(before));
        EXPECT_EQ(app::Version_Read(*w)->outcome, 4);
        w.reset();
        if (c.undo)
            work()->execute(QString::fromUtf8(c.undo));
        fittings_ = nullptr;
    }
}

// A write of the lines that loses the work file's transaction of the
// results (SQLite rolls a transaction back itself on some failures) ends
// the run's writes: none of the steps writing beside them writes after it,
// outside that transaction. The run tells the lines' failure and leaves the
// results of the run before, though the run would have written others.
TEST_P(TimberStepTest, ALinesWriteThatLosesTheResultsTransactionEndsTheRunsWrites)
{
    finishLine();
    StepProgress ok;
    ASSERT_EQ(run(ok), 0) << failure_.toStdString();
    const QStringList before = resultsOf(*work());
    {
        auto w = work();
        w->execute(QStringLiteral("UPDATE O_仕上拾Ｄ９ SET 増減式 = '7' WHERE ＳＥＱＮＯ = 501"));
        w->execute(QStringLiteral("UPDATE O_木材拾E1 SET 個所 = '5'"));
        w->driver().exec(QStringLiteral("CREATE TRIGGER lost BEFORE INSERT ON C_木材拾E9 BEGIN "
                                        "SELECT RAISE(ROLLBACK, '書込みできません。'); END"));
    }
    StepProgress p;
    ui_->answer(platform::mb::OK);
    EXPECT_EQ(run(p), 2);
    EXPECT_TRUE(failure_.startsWith(QStringLiteral("木材E9計算ｴﾗｰ: "))) << failure_.toStdString();
    auto w = work();
    EXPECT_EQ(lines(resultsOf(*w)), lines(before));
    EXPECT_EQ(app::Version_Read(*w)->outcome, 4);
    // Without the failing write, the run writes its new results.
    w->driver().exec(QStringLiteral("DROP TRIGGER lost"));
    w.reset();
    StepProgress again;
    ASSERT_EQ(run(again), 0) << failure_.toStdString();
    EXPECT_NE(lines(resultsOf(*work())), lines(before));
}

TEV_DB_TEST_SUITE(TimberStepTest);

} // namespace calc_step_test
