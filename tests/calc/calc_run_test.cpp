// The calculation run on a small project worked by hand: the quantities of
// the calculated tables, the floor table and the floor multiplication, the
// outcome flags of each ending, the write-back that is all or nothing, and
// the checks of a phase side by side against one after another.
#include "app/register.h"
#include "app/schema/databases.h"
#include "app/schema/master_tables.h"
#include "app/workfile.h"
#include "calc/proof/formula_check.h"
#include "calc/proof/k_errchk_errors.h"
#include "calc/proof/run_checks.h"
#include "calc/run/calc_run.h"
#include "calc/run/presteps.h"
#include "calc/run/siage_calc.h"
#include "common/progress.h"
#include "platform/db/attach.h"
#include "platform/db/storage_errors.h"
#include "platform/messages.h"
#include "support/dbtest.h"
#include "support/failing_vfs.h"
#include "support/fittings_rows.h"
#include "takeoff/roomcalc/memory_cal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace calc_run_test {

using platform::Value;
using platform::db::Connection;

namespace {

const QString kProject = QStringLiteral("Q80_計算");

// Progress that records the steps and asks to stop when a step text appears.
struct TestProgress : calc::RunProgress {
    QStringList steps;
    QString stopAt;
    bool stop = false;
    void caption(const QString&) override {}
    void step(const QString& text) override
    {
        steps << text;
        if (!stopAt.isEmpty() && text == stopAt)
            stop = true;
    }
    void bar(int, int) override {}
    bool stopRequested() override { return stop; }
};

// Checks that find an error of level E after the simplified checks.
struct FailingChecks : calc::CheckPhases {
    QStringList calls;
    calc::StepStatus open(calc::StepContext& ctx) override
    {
        calls << QStringLiteral("open");
        ctx.copy.execute(QStringLiteral("DELETE FROM ﾌﾟﾙｰﾌｴﾗｰ"));
        return calc::StepStatus::Done;
    }
    calc::StepStatus simplified(calc::StepContext& ctx) override
    {
        calls << QStringLiteral("simplified");
        ctx.copy.execute(QStringLiteral("INSERT INTO ﾌﾟﾙｰﾌｴﾗｰ (SEQNO, エラーＮＯ, レベル, 区分) VALUES (1, 'D90010', 'E', 'D9')"));
        return calc::StepStatus::Done;
    }
    calc::StepStatus full(calc::StepContext&) override
    {
        calls << QStringLiteral("full");
        return calc::StepStatus::Done;
    }
    void close(calc::StepContext&) override { calls << QStringLiteral("close"); }
    calc::StepStatus nameList(calc::StepContext&) override { return calc::StepStatus::Done; }
};

struct Summaries : calc::SummaryStep {
    calc::StepStatus result = calc::StepStatus::Done;
    int runs = 0;
    calc::StepStatus run(calc::StepContext& ctx) override
    {
        ++runs;
        ctx.failure = QStringLiteral("集計に失敗しました。");
        return result;
    }
};

class CalcRunTest : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        platform::Messages::install(ui_);
        project_ = newDatabase(kProject);
        schema::createDatabase(*project_, schema::databaseLike(schema::kProjectTemplate, kProject));
        project_->execute(QStringLiteral("INSERT INTO 自動演算式 (ﾀｲﾌﾟ, コード, 演算式) VALUES (1, 1, 'S')"));
        // A result of an earlier run, which a run that does not calculate must clear.
        project_->execute(QStringLiteral("INSERT INTO C_仕上拾D9 (タイプ区分, D9seq, 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋NO, 仕上ﾘｽﾄｺｰﾄﾞ部位, 仕上ﾘｽﾄｺｰﾄﾞ仕上, 数量) VALUES (0, 99, 1, ' 1', '  ', ' 1', '001', '0000000001', 1)"));
        app::Version_WriteOutcome(*project_, 1, QDateTime::currentDateTime());

        work_ = tempPath() + QStringLiteral("/WKQ80_計算.Q80");
        auto cs = app::JetSettings(work_);
        cs.createIfMissing = true;
        auto w = Connection::open(cs);
        schema::createDatabase(*w, schema::systemDatabase(schema::kWorkFileTemplate)->def);
        fill(*w);
    }
    void TearDown() override
    {
        platform::Messages::install(nullptr);
        project_.reset();
        DbTest::TearDown();
    }

    // The outline, two rooms and their lines.
    static void fill(Connection& w)
    {
        w.execute(QStringLiteral("INSERT INTO O_共通概要A12 (階構成地下, 階構成一般, 階構成PH) VALUES ('B1', '3', 'P1')"));
        const QString room = QStringLiteral(
            "INSERT INTO O_仕上拾Ｄ１ (連番, キー１, 部屋ＮＯ, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 仕上区分ｺｰﾄﾞ, ﾀｲﾌﾟ, 最大寸法Ｘ, 最大寸法Ｙ, "
            "天井, 巾木, 床面積, ＳＥＱＮＯ, 部屋名称) VALUES (?, ?, ?, ?, ?, 1, '1', '540', '320', '250', '60', 17.28, ?, ?)");
        w.execute(room, {1, 1, QStringLiteral(" 1"), QStringLiteral(" 1"), QStringLiteral("  "), 1, QStringLiteral("事務室")});
        w.execute(room, {2, 2, QStringLiteral(" 2"), QStringLiteral(" 1"), QStringLiteral(" 3"), 2, QStringLiteral("階段")});
        w.execute(QStringLiteral("INSERT INTO ﾒﾓﾘ式物件 (タイプ区分, キー１, コード, 記号, 計算式) VALUES (0, 1, 1, 'G', 'A*B')"));
        struct Line {
            int room, item, sub, seqNo;
            const char16_t *part, *finish, *formula, *autoCode;
        };
        const Line lines[] = {
            {1, 1, 1, 1, u"001", u"0000000001", u"A*B", u""},
            {1, 1, 2, 2, u"   ", u"          ", u"-0.9*0.9", u""},
            {1, 2, 1, 3, u"055", u"0000000002", u"(A+B)*2*E=2AB", u""},
            {1, 2, 2, 4, u"   ", u"          ", u"AB-0.8*2*2", u""},
            {1, 3, 1, 5, u"001", u"0000000003", u"12.345", u""},
            {1, 4, 1, 6, u"001", u"0000000004", u"-0.005", u""},
            {1, 5, 1, 7, u"001", u"0000000005", u"-0.5", u"1"},
            {1, 6, 1, 8, u"001", u"0000000006", u"G*E", u""},
            {2, 1, 1, 9, u"001", u"0000000001", u"1", u""},
        };
        for (const Line& l : lines)
            w.execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ９ (連番Ｄ１, 連番Ｄ９, 枝番, ＳＥＱＮＯ, 仕上ﾘｽﾄｺｰﾄﾞ部位, "
                                     "仕上ﾘｽﾄｺｰﾄﾞ仕上, 増減式, 自動演算, キー１, キー２, キー３) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                      {l.room, l.item, l.sub, l.seqNo, QString::fromUtf16(l.part), QString::fromUtf16(l.finish),
                       QString::fromUtf16(l.formula), QString::fromUtf16(l.autoCode), l.room, l.item, l.sub});
    }

    // Finish classes 1 and 2 in outline 2 with their names, the cost-item
    // summary options: the outline the full checks ask for.
    static void completeOutline(Connection& w)
    {
        w.execute(QStringLiteral("INSERT INTO O_概要２ (仕上区分コード) VALUES (1), (2)"));
        w.execute(QStringLiteral("INSERT INTO 区分名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3) VALUES ('B', '00', '000', '001'), "
                                 "('B', '00', '000', '002')"));
        w.execute(QStringLiteral("DELETE FROM オプションＶ４"));
        w.execute(QStringLiteral("INSERT INTO オプションＶ４ (キー, V4_Opt_内部仕上区分集計, V4_Opt_科目別集計ﾀｲﾌﾟ) VALUES (1, '1', 1)"));
    }

    calc::RunSettings settings(int rtnSelect = 0)
    {
        calc::RunSettings s;
        s.workFile = work_;
        s.copyFile = tempPath() + QStringLiteral("/Q80_TMPTEV.Q80");
        s.rtnSelect = rtnSelect;
        return s;
    }
    std::unique_ptr<Connection> work() { return Connection::open(app::JetSettings(work_)); }
    // 数量 of the items of room " 1" by D9seq.
    std::map<int, QString> quantities(Connection& c)
    {
        std::map<int, QString> out;
        auto rs = c.query(QStringLiteral("SELECT D9seq, 数量 FROM C_仕上拾D9 WHERE 部屋NO = ' 1' ORDER BY D9seq"));
        for (; !rs->eof(); rs->moveNext())
            out[rs->value(0).toInt()] = D9_Cal::formatDecimals(rs->value(1).toDouble(), 2);
        return out;
    }
    int flag(Connection& c) { return app::Version_Read(c)->outcome; }
    // The rows of `sql` on the work file, the cells of each joined by `sep`.
    QStringList workRows(const QString& sql, QChar sep = u' ')
    {
        QStringList out;
        auto w = work();
        for (auto rs = w->query(sql); !rs->eof(); rs->moveNext()) {
            QStringList cells;
            for (int i = 0; i < rs->fieldCount(); ++i)
                cells << rs->value(i).toDisplayText();
            out << cells.join(sep);
        }
        return out;
    }
    // The run's proof checks over the project.
    struct BoundChecks {
        proof::RunChecks checks;
        calc::RunSteps steps;
        explicit BoundChecks(Connection* project)
        {
            proof::RunChecks::Binding b;
            b.sources.project = project;
            checks.bind(b);
            steps.checks = &checks;
        }
    };
    int count(Connection& c, const QString& table) { return c.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt(); }

    std::shared_ptr<platform::ScriptedMessages> ui_ = std::make_shared<platform::ScriptedMessages>();
    std::unique_ptr<Connection> project_;
    QString work_;
    TestProgress progress_;
};

// "AD1"/"AD2" at the reading position: 1 or 2 and two characters on;
// anything else 0 without moving.
TEST(SikiIsAD, ReadsAD1AndAD2Only)
{
    struct Case {
        const char16_t* text;
        qsizetype at;
        int result;
        qsizetype after;
    } cases[] = {{u"AD1", 0, 1, 2}, {u"2*AD2+1", 2, 2, 4}, {u"AD3", 0, 0, 0}, {u"AD", 0, 0, 0},
                 {u"AB1", 0, 0, 0}, {u"xAD1", 0, 0, 0}, {u"ad1", 0, 0, 0}};
    for (const Case& c : cases) {
        qsizetype pos = c.at;
        EXPECT_EQ(calcporland::Siki_IsAD(QStringView(c.text), pos), c.result) << QString::fromUtf16(c.text).toStdString();
        EXPECT_EQ(pos, c.after) << QString::fromUtf16(c.text).toStdString();
    }
}

TEST_P(CalcRunTest, GoldenRoomsBothParameterSets)
{
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        ui_->clear();
        ui_->answer(platform::mb::OK); // the minus warning
        calc::CalcRun run(*project_, settings(), {}, progress_);
        ASSERT_EQ(mode == 1 ? run.Calc_Main() : run.CheckCalc_Main(calc::CalcChecks::Run), 0)
            << run.failure().toStdString();
        auto w = work();
        EXPECT_EQ(quantities(*w), (std::map<int, QString>{{1, "16.47"}, {3, "82.80"}, {5, "12.35"}, {6, "-0.01"},
                                                         {7, "16.78"}, {8, "43.20"}}));
        // The formula rows of item 1 with their texts.
        auto rs = w->query(QStringLiteral("SELECT 増減式, 増減式計算, 増減式2, SEQ FROM 増減式 WHERE D9seq = 1 AND "
                                          "階ｺｰﾄﾞ1 = ' 1' AND 部屋NO = ' 1' ORDER BY SEQ"));
        ASSERT_FALSE(rs->eof());
        EXPECT_EQ(rs->value(0).toDisplayText(), QStringLiteral("A*B"));
        EXPECT_EQ(rs->value(1).toDisplayText(), QStringLiteral("5.40X3.20"));
        EXPECT_EQ(rs->value(2).toDisplayText(), QStringLiteral("A[5.40]XB[3.20]"));
        rs->moveNext();
        ASSERT_FALSE(rs->eof());
        EXPECT_EQ(rs->value(0).toDisplayText(), QStringLiteral("-0.9*0.9"));
        rs->close();
        // Lines of item 3: AB is the register of the item 2 line.
        EXPECT_EQ(D9_Cal::formatDecimals(w->scalar(QStringLiteral("SELECT 行計 FROM 増減式新 WHERE D9seq = 3 AND seq = 2 AND 部屋NO = ' 1'")).toDouble(), 2),
                  QStringLiteral("39.80"));
        // The automatic row comes first with the running item total.
        EXPECT_EQ(w->scalar(QStringLiteral("SELECT 増減式 FROM 増減式新 WHERE D9seq = 7 AND seq = 1")).toDisplayText(), QStringLiteral("S"));
        // Floors: B1, 1-3, P1, then GG and ZZ.
        rs = w->query(QStringLiteral("SELECT キー, 階ｺｰﾄﾞ, 内外 FROM 階構成 ORDER BY キー"));
        QStringList floors;
        for (; !rs->eof(); rs->moveNext())
            floors << rs->value(0).toDisplayText() + QLatin1Char(':') + rs->value(1).toDisplayText() + QLatin1Char(':')
                          + rs->value(2).toDisplayText();
        rs->close();
        EXPECT_EQ(floors, QStringList({"1:B1:1", "2: 1:1", "3: 2:1", "4: 3:1", "5:P1:1", "6:GG:2", "7:ZZ:3"}));
        // Room " 2" spans floors 1 to 3: three rooms, three items, one floor each.
        EXPECT_EQ(w->scalar(QStringLiteral("SELECT COUNT(*) FROM C_仕上拾D1 WHERE 部屋NO = ' 2' AND 階ｺｰﾄﾞ2 = '  '")).toInt(), 3);
        EXPECT_EQ(w->scalar(QStringLiteral("SELECT COUNT(*) FROM C_仕上拾D9 WHERE 部屋NO = ' 2'")).toInt(), 3);
        EXPECT_EQ(flag(*w), 1);
        EXPECT_TRUE(run.warnMinus());
        ASSERT_EQ(ui_->calls().size(), 1u);
        EXPECT_TRUE(ui_->calls()[0].text.startsWith(QStringLiteral("自動演算､計算式の計算結果がﾏｲﾅｽの明細があります。")));
        // A calculated run leaves the project's results to the import.
        EXPECT_EQ(count(*project_, QStringLiteral("C_仕上拾D9")), 1);
    }
}

TEST_P(CalcRunTest, BatchValuesEqualTheRoomsOwnRecalculation)
{
    calc::CalcRun run(*project_, settings(), {}, progress_);
    ui_->answer(platform::mb::OK);
    ASSERT_EQ(run.Calc_Main(), 0);
    // The same room loaded as the take-off screen loads it, line by line.
    auto w = work();
    D9_Cal::Context ctx;
    D9_Cal::MemorySiki siki;
    ctx.Cal_DblMode = 1;
    ASSERT_TRUE(D9_Cal::Heya_DataSet(*w, ctx, siki, 1, true, 1, {}));
    auto rs = w->query(QStringLiteral("SELECT 増減式, 行計 FROM 増減式新 WHERE 部屋NO = ' 1' AND D9seq <> 7 ORDER BY D9seq, seq"));
    int n = 0;
    for (; !rs->eof(); rs->moveNext(), ++n) {
        const auto r = D9_Cal::SikiCal_Dbl(ctx, rs->value(0).toDisplayText(), u" ", 1, {});
        ASSERT_TRUE(r.ok());
        EXPECT_DOUBLE_EQ(r.value, rs->value(1).toDouble()) << rs->value(0).toDisplayText().toStdString();
    }
    EXPECT_EQ(n, 7);
}

TEST_P(CalcRunTest, OutcomeOfEachEnding)
{
    // Method 1 (without the formula check): flag 10.
    {
        ui_->answer(platform::mb::OK);
        calc::CalcRun run(*project_, settings(1), {}, progress_);
        EXPECT_EQ(run.CheckCalc_Main(calc::CalcChecks::Run), 0);
        EXPECT_EQ(flag(*work()), 10);
    }
    // An E error of the checks: result 9, flag 3, the project's results cleared.
    {
        FailingChecks checks;
        Summaries sums;
        calc::RunSteps steps;
        steps.checks = &checks;
        steps.summaries = &sums;
        calc::CalcRun run(*project_, settings(), steps, progress_);
        EXPECT_EQ(run.CheckCalc_Main(calc::CalcChecks::Run), 9);
        EXPECT_EQ(checks.calls, QStringList({"open", "simplified", "close"}));
        EXPECT_EQ(sums.runs, 0);
        auto w = work();
        EXPECT_EQ(flag(*w), 3);
        EXPECT_EQ(count(*w, QStringLiteral("ﾌﾟﾙｰﾌｴﾗｰ")), 1); // the check results are in the work file
        EXPECT_EQ(count(*project_, QStringLiteral("C_仕上拾D9")), 0);
        EXPECT_EQ(flag(*project_), 3);
    }
    // A stop during the calculation: result 2, flag 4.
    {
        progress_.stopAt = QStringLiteral("仕上拾い計算処理");
        calc::CalcRun run(*project_, settings(), {}, progress_);
        EXPECT_EQ(run.CheckCalc_Main(calc::CalcChecks::Run), 2);
        EXPECT_EQ(flag(*work()), 4);
        EXPECT_EQ(flag(*project_), 4);
        progress_.stopAt.clear();
        progress_.stop = false;
    }
    // A failing summary step fails the run with its text.
    {
        Summaries sums;
        sums.result = calc::StepStatus::Failed;
        calc::RunSteps steps;
        steps.summaries = &sums;
        ui_->clear();
        ui_->answer(platform::mb::OK);
        calc::CalcRun run(*project_, settings(), steps, progress_);
        EXPECT_EQ(run.Calc_Main(), 2);
        ASSERT_FALSE(ui_->calls().empty());
        EXPECT_EQ(ui_->calls().back().text, QStringLiteral("集計に失敗しました。"));
        EXPECT_EQ(flag(*work()), 4);
    }
}

TEST_P(CalcRunTest, WriteBackIsAllOrNothing)
{
    // A first run fills the work file.
    ui_->answer(platform::mb::OK);
    ASSERT_EQ(calc::CalcRun(*project_, settings(), {}, progress_).Calc_Main(), 0);
    // The write-back meets a table the work file lacks: no table changes.
    {
        auto w = work();
        w->execute(QStringLiteral("DELETE FROM C_仕上拾D9"));
        w->dropTable(QStringLiteral("部位別集計縦軸"));
    }
    ui_->clear();
    ui_->answer(platform::mb::OK);
    ui_->answer(platform::mb::OK);
    calc::CalcRun run(*project_, settings(), {}, progress_);
    EXPECT_EQ(run.Calc_Main(), 2);
    EXPECT_EQ(count(*work(), QStringLiteral("C_仕上拾D9")), 0);
    EXPECT_EQ(flag(*work()), 4);
}

// A row the work file refuses while the finish calculation writes its rows
// beside the reading of the lines (here a trigger of 増減式新): the user
// reads the refusal, the work file keeps the earlier run's rows and its flag
// says the run failed, as at a refusal in the write-back.
TEST_P(CalcRunTest, ARowTheWorkFileRefusesDuringTheLinesIsToldAndChangesNothing)
{
    ui_->answer(platform::mb::OK);
    ASSERT_EQ(calc::CalcRun(*project_, settings(), {}, progress_).Calc_Main(), 0);
    const QString rowsSql = QStringLiteral("SELECT * FROM 増減式新 ORDER BY rowid");
    const QStringList before = workRows(rowsSql);
    const int items = count(*work(), QStringLiteral("C_仕上拾D9"));
    ASSERT_FALSE(before.isEmpty());
    ASSERT_GT(items, 0);
    work()->driver().exec(QStringLiteral(
        "CREATE TRIGGER 拒否 BEFORE INSERT ON 増減式新 BEGIN SELECT RAISE(ABORT, '増減式新は書けません'); END"));
    ui_->clear();
    ui_->answer(platform::mb::OK);
    ui_->answer(platform::mb::OK);
    calc::CalcRun run(*project_, settings(), {}, progress_);
    EXPECT_EQ(run.Calc_Main(), 2);
    bool told = false;
    for (const auto& call : ui_->calls())
        told = told || call.text.contains(QStringLiteral("増減式新は書けません"));
    EXPECT_TRUE(told);
    EXPECT_EQ(workRows(rowsSql), before);
    EXPECT_EQ(count(*work(), QStringLiteral("C_仕上拾D9")), items);
    EXPECT_EQ(flag(*work()), 4);
}

// A full disk under the work file while the results are written back: the
// user reads the step that met it and that the disk is full and nothing
// was saved (not an error of the rollback after it), and the work file is
// wholly the earlier run's with that run's flag.
TEST_P(CalcRunTest, AFullDiskDuringTheWriteBackIsToldAndLeavesTheWorkFileAsItWas)
{
    ui_->answer(platform::mb::OK);
    ASSERT_EQ(calc::CalcRun(*project_, settings(), {}, progress_).Calc_Main(), 0);
    const int rows = count(*work(), QStringLiteral("C_仕上拾D9"));
    ASSERT_GT(rows, 0);
    ASSERT_EQ(flag(*work()), 1);

    testsupport::FailingVfs vfs;
    struct FullAtWriteBack : TestProgress {
        testsupport::FailingVfs* vfs = nullptr;
        void step(const QString& text) override
        {
            TestProgress::step(text);
            if (text == QStringLiteral("書込み処理"))
                vfs->fail(QStringLiteral("WKQ80_計算.Q80"), testsupport::FailingVfs::Mode::DiskFull);
        }
    } progress;
    progress.vfs = &vfs;
    ui_->clear();
    calc::CalcRun run(*project_, settings(), {}, progress);
    EXPECT_EQ(run.Calc_Main(), 2);
    EXPECT_GT(vfs.refusedWrites(), 0);
    vfs.fail(QString(), testsupport::FailingVfs::Mode::None);
    ASSERT_FALSE(ui_->calls().empty());
    const QString told = ui_->calls().back().text;
    EXPECT_TRUE(told.startsWith(QStringLiteral("テーブルコピー失敗("))
                && told.endsWith(QStringLiteral("\r\n")
                                 + platform::db::storageFailureText(platform::db::StorageFailure::DiskFull, 0, work_)))
        << told.toStdString();
    EXPECT_EQ(ui_->calls().back().title, QStringLiteral("計算処理"));
    EXPECT_EQ(count(*work(), QStringLiteral("C_仕上拾D9")), rows);
    EXPECT_EQ(flag(*work()), 1);
    EXPECT_EQ(platform::db::sqliteIntegrity(work_), QStringLiteral("ok"));
}

// The finish calculation's own passes: a deduction line takes the deducting
// item's total off the item it names, a negative item is recorded as
// D91230, 乗算記号指示 1 writes "*" in both texts, 行計指示 2 leaves the
// registers unrounded, Opt_10 2 expands memory symbols, a lone letter past
// the shape sides reads 0, and symbols that begin with "_" or "`" (which the
// formula check lets pass) are read as symbols: alone 0, longer a fitting.
TEST_P(CalcRunTest, DeductionFindingsAndTextOptions)
{
    {
        auto w = work();
        w->execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ９ (連番Ｄ１, 連番Ｄ９, 枝番, ＳＥＱＮＯ, 仕上ﾘｽﾄｺｰﾄﾞ部位, 仕上ﾘｽﾄｺｰﾄﾞ仕上, "
                                  "増減式, 自動演算, キー１, キー２, キー３, ﾏｲﾅｽ部位, ﾏｲﾅｽ仕上) VALUES "
                                  "(1, 7, 1, 10, '002', '0000000007', '2', '', 1, 7, 1, '001', '0000000001'), "
                                  "(1, 8, 1, 11, '002', '0000000008', 'u+1.5', '', 1, 8, 1, NULL, NULL), "
                                  "(1, 9, 1, 12, '003', '0000000009', '1.125=2AC', '', 1, 9, 1, NULL, NULL), "
                                  "(1, 9, 2, 13, '   ', '          ', 'AC*1000', '', 1, 9, 2, NULL, NULL), "
                                  "(1, 10, 1, 14, '002', '0000000010', '_+2.5', '', 1, 10, 1, NULL, NULL), "
                                  "(1, 11, 1, 15, '002', '0000000011', '`AB+2*`+1', '', 1, 11, 1, NULL, NULL)"));
        // An error mark in a row of no kind.
        w->execute(QStringLiteral("INSERT INTO 増減式新 (タイプ区分, D9seq, seq, ﾏｲﾅｽ仕上計) VALUES (NULL, 999, 1, 'エラー')"));
        w->execute(QStringLiteral("DELETE FROM オプションＶ２"));
        w->execute(QStringLiteral("INSERT INTO オプションＶ２ (乗算記号指示, 行計指示, Opt_10) VALUES (1, 2, 2)"));
    }
    ui_->answer(platform::mb::OK); // the minus warning
    calc::CalcRun run(*project_, settings(), {}, progress_);
    ASSERT_EQ(run.Calc_Main(), 0) << run.failure().toStdString();
    auto w = work();
    // 16.47 less the 2.00 of item 7; the lone u adds nothing to 1.5.
    const auto q = quantities(*w);
    EXPECT_EQ(q.at(1), QStringLiteral("14.47"));
    EXPECT_EQ(q.at(10), QStringLiteral("2.00"));
    EXPECT_EQ(q.at(11), QStringLiteral("1.50"));
    EXPECT_EQ(q.at(14), QStringLiteral("2.50"));
    EXPECT_EQ(q.at(15), QStringLiteral("1.00"));
    // 行計指示 2 leaves the register AC its 1.125 (only 1 rounds it).
    EXPECT_EQ(q.at(12), QStringLiteral("1126.13"));
    EXPECT_EQ(w->scalar(QStringLiteral("SELECT ﾏｲﾅｽ仕上計 FROM 増減式新 WHERE D9seq = 1 AND seq = 1 AND 部屋NO = ' 1'"))
                  .toDisplayText()
                  .trimmed(),
              QStringLiteral("-2.00"));
    // Error marks blanked: the row of no kind (a second run below: also a
    // line's own mark).
    const auto marks = [](Connection& c) {
        return c.scalar(QStringLiteral("SELECT COUNT(*) FROM 増減式新 WHERE ﾏｲﾅｽ仕上計 = 'エラー' OR ﾏｲﾅｽ仕上計 = 'ｴﾗｰ'")).toInt();
    };
    EXPECT_EQ(marks(*w), 0);
    EXPECT_EQ(w->scalar(QStringLiteral("SELECT COUNT(*) FROM 増減式新 WHERE D9seq = 999 AND ﾏｲﾅｽ仕上計 = ' '")).toInt(), 1);
    auto rs = w->query(QStringLiteral("SELECT 増減式計算, 増減式2 FROM 増減式 WHERE D9seq = 1 AND SEQ = 1 AND 部屋NO = ' 1'"));
    ASSERT_FALSE(rs->eof());
    EXPECT_EQ(rs->value(0).toDisplayText(), QStringLiteral("5.40*3.20"));
    EXPECT_EQ(rs->value(1).toDisplayText(), QStringLiteral("A[5.40]*B[3.20]"));
    rs->close();
    // Opt_10 2: the memory symbol G noted with its formula expanded.
    EXPECT_EQ(w->scalar(QStringLiteral("SELECT 増減式2 FROM 増減式 WHERE D9seq = 8 AND SEQ = 1 AND 部屋NO = ' 1'"))
                  .toDisplayText(),
              QStringLiteral("G[A[5.40]*B[3.20]]*E[2.50]"));
    // The negative item 6 (-0.01) as a finding of the finish take-off.
    rs = w->query(QStringLiteral("SELECT エラーＮＯ, SEQNO, 材料ＳＥＱＮＯ, 区分, 区分名, ﾍﾟｱSEQ FROM ﾌﾟﾙｰﾌｴﾗｰ "
                                 "WHERE エラーＮＯ LIKE 'D912%'"));
    ASSERT_FALSE(rs->eof());
    QStringList row;
    for (int i = 0; i < 6; ++i)
        row << rs->value(i).toDisplayText().trimmed();
    EXPECT_EQ(row, QStringList({"D91230", "6", "6", "D9", "仕上拾い", "0"}));
    rs->moveNext();
    EXPECT_TRUE(rs->eof());
    rs.reset();
    w->execute(QStringLiteral("UPDATE O_仕上拾Ｄ９ SET ﾏｲﾅｽ仕上計 = 'ｴﾗｰ' WHERE ＳＥＱＮＯ = 11"));
    w->execute(QStringLiteral("INSERT INTO 増減式新 (タイプ区分, D9seq, seq, ﾏｲﾅｽ仕上計) VALUES (NULL, 998, 1, 'エラー')"));
    w.reset();
    {
        ui_->answer(platform::mb::OK);
        calc::CalcRun again(*project_, settings(), {}, progress_);
        ASSERT_EQ(again.Calc_Main(), 0) << again.failure().toStdString();
    }
    w = work();
    EXPECT_EQ(w->scalar(QStringLiteral("SELECT COUNT(*) FROM 増減式新 WHERE D9seq = 11")).toInt(), 1);
    EXPECT_EQ(marks(*w), 0);
}

// The local copy of the error texts is read once a run: the detail-code
// check reads it, and the finish calculation words its D91230 finding with
// the same texts even though the file is gone by then (a second read would
// have found no file and fallen back to the delivered texts).
TEST_P(CalcRunTest, TheLocalErrorTextsAreReadOnceARunForAllItsSteps)
{
    const QString file = tempPath() + QStringLiteral("/master/Q80_仕上エラー.Q80");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(file).path()));
    {
        platform::db::ConnectionSettings cs = app::JetSettings(file);
        cs.createIfMissing = true;
        auto c = Connection::open(cs);
        for (const auto& t : schema::errorTextTables())
            c->createTable(t);
        c->execute(QStringLiteral("INSERT INTO エラーファイル (エラーコード, 区分, エラー内容, エラー対処) "
                                  "VALUES ('D91230', 'W', '数量がマイナス（手元）', '確認して下さい')"));
    }
    struct ReadingCheck : calc::DetailCodeSteps {
        QString file;
        QString seen; // the D91230 text the check read
        int checks = 0;
        calc::StepStatus assign(calc::StepContext&) override { return calc::StepStatus::Done; }
        calc::StepStatus check(calc::StepContext& ctx) override
        {
            ++checks;
            const K_ERRCHK::ErrorTexts* texts = calc::LocalErrorTexts(ctx);
            EXPECT_EQ(calc::LocalErrorTexts(ctx), texts); // the same texts on the next ask
            if (const K_ERRCHK::ErrorText* t = texts ? texts->find(u"D91230") : nullptr)
                seen = t->content;
            EXPECT_TRUE(QFile::remove(file));
            return calc::StepStatus::Done;
        }
    } detail;
    detail.file = file;
    calc::RunSteps steps;
    steps.detailCodes = &detail;
    calc::RunSettings s = settings();
    s.errorTextPath = file;
    ui_->answer(platform::mb::OK); // the minus warning
    calc::CalcRun run(*project_, s, steps, progress_);
    ASSERT_EQ(run.CheckCalc_Main(calc::CalcChecks::Run), 0) << run.failure().toStdString();
    ASSERT_EQ(detail.checks, 1);
    EXPECT_EQ(detail.seen, QStringLiteral("数量がマイナス（手元）"));
    EXPECT_EQ(workRows(QStringLiteral("SELECT レベル, ｴﾗｰﾒｯｾｰｼﾞ, 内容 FROM ﾌﾟﾙｰﾌｴﾗｰ WHERE エラーＮＯ = 'D91230'"), u'|'),
              QStringList({QStringLiteral("W|数量がマイナス（手元）|確認して下さい")}));

    // No local copy (the file is gone): nothing is read.
    calc::StepContext ctx{*project_, *project_, *project_, QString(), QString(), file, 0, false, false, progress_, {}};
    EXPECT_EQ(calc::LocalErrorTexts(ctx), nullptr);
}

// A line of seventy A*B terms: its calculation text (699 characters) is
// stored whole, its expansion (1,119) is cut to 1,024 between stars; with
// Opt_10 = 1 the line is recorded as D91210 and the run warns once.
TEST_P(CalcRunTest, OverLongExpansionIsMarked)
{
    QStringList terms;
    for (int i = 0; i < 70; ++i)
        terms << QStringLiteral("A*B");
    work()->execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ９ (連番Ｄ１, 連番Ｄ９, 枝番, ＳＥＱＮＯ, 仕上ﾘｽﾄｺｰﾄﾞ部位, 仕上ﾘｽﾄｺｰﾄﾞ仕上, "
                                   "増減式, 自動演算, キー１, キー２, キー３) VALUES (1, 9, 1, 12, '001', '0000000009', ?, '', 1, 9, 1)"),
                    {terms.join(u'+')});
    for (int opt10 : {0, 1}) {
        SCOPED_TRACE(opt10);
        {
            auto w = work();
            w->execute(QStringLiteral("DELETE FROM オプションＶ２"));
            w->execute(QStringLiteral("INSERT INTO オプションＶ２ (Opt_10) VALUES (?)"), {opt10});
        }
        ui_->clear();
        ui_->answer(platform::mb::OK);
        ui_->answer(platform::mb::OK);
        calc::CalcRun run(*project_, settings(), {}, progress_);
        ASSERT_EQ(run.Calc_Main(), 0) << run.failure().toStdString();
        EXPECT_EQ(run.warnExpPrint(), opt10 == 1);
        auto w = work();
        EXPECT_EQ(quantities(*w).at(12), QStringLiteral("1209.60"));
        auto rs = w->query(QStringLiteral("SELECT 増減式計算, 増減式2 FROM 増減式 WHERE D9seq = 12 AND 部屋NO = ' 1'"));
        ASSERT_FALSE(rs->eof());
        EXPECT_EQ(rs->value(0).toDisplayText().size(), 699);
        const QString shown = rs->value(1).toDisplayText();
        EXPECT_EQ(shown.size(), 1027);
        EXPECT_TRUE(shown.startsWith(QStringLiteral("★A[5.40]XB[3.20]+A[5.40]")));
        EXPECT_TRUE(shown.endsWith(QStringLiteral("★ ")));
        rs->close();
        QStringList found;
        for (rs = w->query(QStringLiteral("SELECT SEQNO, 材料ＳＥＱＮＯ, 増減式ＳＥＱＮＯ FROM ﾌﾟﾙｰﾌｴﾗｰ WHERE エラーＮＯ = 'D91210'"));
             !rs->eof(); rs->moveNext())
            found << rs->value(0).toDisplayText() + u'|' + rs->value(1).toDisplayText() + u'|' + rs->value(2).toDisplayText();
        EXPECT_EQ(found, opt10 == 1 ? QStringList{QStringLiteral("12|12|12")} : QStringList{});
        const bool warned = std::any_of(ui_->calls().begin(), ui_->calls().end(), [](const auto& c) {
            return c.text.startsWith(QStringLiteral("仕上計算書で増減式が全て出力できない明細があります。"));
        });
        EXPECT_EQ(warned, opt10 == 1);
    }
}

// A line the calculation cannot store or evaluate stops the run with its
// floor, room and formula: a calculation text over 1,024 characters (a
// line of 102 A*B terms and a number gives 1,019 characters and the
// number's own), or an operator without its operand; without the formula
// checks (method 1) the formula that cannot be evaluated counts 0.
TEST_P(CalcRunTest, LinesTheCalculationCannotStoreOrEvaluate)
{
    QStringList terms;
    for (int i = 0; i < 102; ++i)
        terms << QStringLiteral("A*B");
    const QString over = QStringLiteral("増減式中のメモﾘ・建具記号に数値を代入した結果、文字数ｵｰﾊﾞｰのため計算できません。\r\n"
                                        "増減式を、複数行に分割して再計算を行って下さい。");
    const struct {
        QString formula;
        int rtnSelect;
        QString failure; // after the floor and room; empty: the run ends
        const char* quantity;
    } cases[] = {
        {terms.join(u'+') + QStringLiteral("+1234"), 0, {}, "2996.56"},
        {terms.join(u'+') + QStringLiteral("+12345"), 0, over, nullptr},
        {QStringLiteral("2*"), 0, QStringLiteral("計算できない増減式があります。"), nullptr},
        {QStringLiteral("2*"), 1, {}, "0.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.formula.right(8).toStdString() + " method " + std::to_string(c.rtnSelect));
        {
            auto w = work();
            w->execute(QStringLiteral("DELETE FROM O_仕上拾Ｄ９ WHERE ＳＥＱＮＯ = 12"));
            w->execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ９ (連番Ｄ１, 連番Ｄ９, 枝番, ＳＥＱＮＯ, 仕上ﾘｽﾄｺｰﾄﾞ部位, 仕上ﾘｽﾄｺｰﾄﾞ仕上, "
                                      "増減式, 自動演算, キー１, キー２, キー３) VALUES (1, 9, 1, 12, '001', '0000000009', ?, '', 1, 9, 1)"),
                       {c.formula});
        }
        ui_->clear();
        ui_->answer(platform::mb::OK);
        ui_->answer(platform::mb::OK);
        calc::CalcRun run(*project_, settings(c.rtnSelect), {}, progress_);
        const int result = run.Calc_Main();
        if (c.failure.isEmpty()) {
            ASSERT_EQ(result, 0) << run.failure().toStdString();
            EXPECT_EQ(quantities(*work()).at(12), QString::fromUtf8(c.quantity));
            continue;
        }
        EXPECT_EQ(result, 2);
        EXPECT_EQ(run.failure(), QStringLiteral("階ｺｰﾄﾞ： 1  部屋No.： 1\r\n\r\n") + c.failure
                                     + QStringLiteral("\r\n\r\n増減式：") + c.formula);
        const auto& calls = ui_->calls();
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.back().text, run.failure());
        EXPECT_EQ(calls.back().title, QStringLiteral("計算処理"));
        EXPECT_EQ(flag(*work()), 4);
    }
}

// The deduction pass runs for the type take-off too: a type room's item 2
// (3) deducts from its item 1 (5.40 x 3.20 = 17.28), 14.28 left, while the
// floor take-off's rooms keep their own figures.
TEST_P(CalcRunTest, DeductionPassOfTheTypeTakeoff)
{
    {
        auto w = work();
        w->execute(QStringLiteral("INSERT INTO O_仕上拾D1TYPE (連番, キー１, 部屋ＮＯ, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 仕上区分ｺｰﾄﾞ, ﾀｲﾌﾟ, 最大寸法Ｘ, "
                                  "最大寸法Ｙ, 天井, 巾木, ＳＥＱＮＯ, 部屋名称) VALUES (1, 1, ' 5', ' 1', '  ', 1, '1', '540', '320', "
                                  "'250', '60', 100, '住戸')"));
        w->execute(QStringLiteral("INSERT INTO O_仕上拾D9TYPE (連番Ｄ１, 連番Ｄ９, 枝番, ＳＥＱＮＯ, 仕上ﾘｽﾄｺｰﾄﾞ部位, 仕上ﾘｽﾄｺｰﾄﾞ仕上, "
                                  "増減式, 自動演算, キー１, キー２, キー３, ﾏｲﾅｽ部位, ﾏｲﾅｽ仕上) VALUES "
                                  "(1, 1, 1, 101, '001', '0000000001', 'A*B', '', 1, 1, 1, NULL, NULL), "
                                  "(1, 2, 1, 102, '002', '0000000002', '3', '', 1, 2, 1, '001', '0000000001')"));
        // Rows of both kinds left from before: the run replaces them.
        for (const int kind : {0, 1}) {
            w->execute(QStringLiteral("INSERT INTO 増減式 (タイプ区分, D9seq, 増減式) VALUES (?, 999, 'old')"), {kind});
            w->execute(QStringLiteral("INSERT INTO 増減式新 (タイプ区分, D9seq, 増減式) VALUES (?, 999, 'old')"), {kind});
            w->execute(QStringLiteral("INSERT INTO C_仕上拾D9 (タイプ区分, D9seq, 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋NO, "
                                      "仕上ﾘｽﾄｺｰﾄﾞ部位, 仕上ﾘｽﾄｺｰﾄﾞ仕上) VALUES (?, 999, 1, ' 1', '  ', ' 5', '001', 'old')"),
                       {kind});
        }
        // And an error mark in a row of no kind, blanked as the run blanks every other kind's.
        w->execute(QStringLiteral("INSERT INTO 増減式新 (タイプ区分, D9seq, seq, ﾏｲﾅｽ仕上計) VALUES (NULL, 997, 1, 'ｴﾗｰ')"));
    }
    ui_->answer(platform::mb::OK); // the minus warning of the floor take-off
    calc::CalcRun run(*project_, settings(), {}, progress_);
    ASSERT_EQ(run.Calc_Main(), 0) << run.failure().toStdString();
    auto w = work();
    for (const char* t : {"増減式", "増減式新", "C_仕上拾D9"})
        EXPECT_EQ(w->scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE D9seq = 999").arg(QString::fromUtf8(t))).toInt(), 0)
            << t;
    EXPECT_EQ(w->scalar(QStringLiteral("SELECT ﾏｲﾅｽ仕上計 FROM 増減式新 WHERE D9seq = 997")).toDisplayText(), QStringLiteral(" "));
    QStringList type;
    for (auto rs = w->query(QStringLiteral("SELECT D9seq, 数量 FROM C_仕上拾D9 WHERE タイプ区分 = 1 ORDER BY D9seq"));
         !rs->eof(); rs->moveNext())
        type << rs->value(0).toDisplayText() + u':' + D9_Cal::formatDecimals(rs->value(1).toDouble(), 2);
    EXPECT_EQ(type, (QStringList{"101:14.28", "102:3.00"}));
    EXPECT_EQ(w->scalar(QStringLiteral("SELECT ﾏｲﾅｽ仕上計 FROM 増減式新 WHERE タイプ区分 = 1 AND D9seq = 101 AND seq = 1"))
                  .toDisplayText()
                  .trimmed(),
              QStringLiteral("-3.00"));
    EXPECT_EQ(quantities(*w).at(1), QStringLiteral("16.47"));
}

TEST_P(CalcRunTest, FloorMultiplicationFailureChangesNothing)
{
    auto c = work();
    const auto floors = calc::CalcRun::KaiList_Create(*c, false);
    ASSERT_EQ(floors.size(), 5u);
    EXPECT_EQ(floors[0].code, QStringLiteral("B1"));
    EXPECT_EQ(floors[1].code, QStringLiteral(" 1"));
    EXPECT_EQ(floors[4].code, QStringLiteral("P1"));
    // Two ranged rooms that meet on floor 2 under one key.
    const QString room = QStringLiteral("INSERT INTO C_仕上拾D1 (タイプ区分, 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋NO) VALUES (0, 1, ?, ?, ' 9')");
    c->execute(room, {QStringLiteral(" 1"), QStringLiteral(" 2")});
    c->execute(room, {QStringLiteral(" 2"), QStringLiteral(" 3")});
    EXPECT_THROW(calc::CalcRun::Kaibai_Main(*c, floors), platform::Error);
    EXPECT_EQ(count(*c, QStringLiteral("C_仕上拾D1")), 2);
    // Without the collision: 2 + 2 rows, one floor each; a reversed range gives none.
    c->execute(QStringLiteral("UPDATE C_仕上拾D1 SET 部屋NO = ' 8' WHERE 階ｺｰﾄﾞ1 = ' 2'"));
    c->execute(room, {QStringLiteral(" 3"), QStringLiteral(" 1")});
    c->execute(QStringLiteral("UPDATE C_仕上拾D1 SET 部屋NO = ' 7' WHERE 階ｺｰﾄﾞ1 = ' 3'"));
    calc::CalcRun::Kaibai_Main(*c, floors);
    EXPECT_EQ(count(*c, QStringLiteral("C_仕上拾D1")), 4);
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM C_仕上拾D1 WHERE 階ｺｰﾄﾞ2 = '  '")).toInt(), 4);
}

// The floor multiplication over the floor list B1, 1, 2, 3, P1: each row of
// a range is followed at once by its copies for the later floors, in the
// list's order; the rows without a range keep their place; a reversed range
// leaves nothing, a range naming a floor outside the list leaves the row on
// its own floor (so does one that names a floor in other letter case);
// every row ends with a blank 階ｺｰﾄﾞ2 and the columns the
// step does not carry (出力順ＮＯ) empty.
TEST_P(CalcRunTest, FloorMultiplicationRows)
{
    auto c = work();
    const auto floors = calc::CalcRun::KaiList_Create(*c, false);
    ASSERT_EQ(floors.size(), 5u);
    struct Room {
        const char16_t *no, *first, *last; // last nullptr: '' in the keyed tables, Null in 増減式新
        QStringList floors;                // the floors of its rows, in order
    };
    const Room rooms[] = {
        {u" 5", u" 1", nullptr, {" 1"}},
        {u" 6", u" 1", u" 3", {" 1", " 2", " 3"}},
        {u" 7", u" 3", u" 1", {}},
        {u" 8", u"B1", u"P1", {"B1", " 1", " 2", " 3", "P1"}},
        {u" 9", u" 2", u"X9", {" 2"}},
        {u"10", u" 2", u" 2", {" 2"}},
        {u"11", u" 3", u"  ", {" 3"}},
        // A floor is named as it is stored: "p1" is not P1.
        {u"12", u" 2", u"p1", {" 2"}},
    };
    int key = 0;
    for (const Room& r : rooms) {
        ++key;
        const Value last = r.last ? Value(QString::fromUtf16(r.last)) : Value(QString());
        const Value lineLast = r.last ? last : Value();
        const QString no = QString::fromUtf16(r.no), first = QString::fromUtf16(r.first);
        c->execute(QStringLiteral("INSERT INTO C_仕上拾D1 (タイプ区分, 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋NO, 個所, 面積, 部屋名称, D1seq, "
                                  "キー１) VALUES (0, 1, ?, ?, ?, 2, 12.5, '室', ?, ?)"),
                   {first, last, no, key, key});
        for (int item : {1, 2}) {
            c->execute(QStringLiteral("INSERT INTO C_仕上拾D9 (タイプ区分, D9seq, 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋NO, 仕上ﾘｽﾄｺｰﾄﾞ部位, "
                                      "仕上ﾘｽﾄｺｰﾄﾞ仕上, 数量, 出力順ＮＯ, キー１, キー２) VALUES (0, ?, 1, ?, ?, ?, '001', ?, 3.5, "
                                      "'0000000001', ?, ?)"),
                       {item, first, last, no, QStringLiteral("000000000") + QString::number(item), key, item});
            c->execute(QStringLiteral("INSERT INTO 増減式新 (タイプ区分, D9seq, 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋NO, 仕上ﾘｽﾄｺｰﾄﾞ部位, "
                                      "仕上ﾘｽﾄｺｰﾄﾞ仕上, 増減式, seq, 行計, キー１, キー２) VALUES (0, ?, 1, ?, ?, ?, '001', '0000000001', "
                                      "'A*B', 1, 3.5, ?, ?)"),
                       {item, first, lineLast, no, key, item});
        }
    }
    // A timber room of floors 2 to 3 with one line, and one of its own floor.
    for (const auto& [no, last] : {std::pair{u" 6", u" 3"}, std::pair{u" 5", u"  "}}) {
        c->execute(QStringLiteral("INSERT INTO C_木材拾E1 (タイプ区分, 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋NO, 個所, キー１) "
                                  "VALUES (0, 1, ' 2', ?, ?, 1, 40)"),
                   {QString::fromUtf16(last), QString::fromUtf16(no)});
        c->execute(QStringLiteral("INSERT INTO C_木材拾E9 (タイプ区分, 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋NO, SEQNO, 数量, 塗装名称, "
                                  "キー１, キー２) VALUES (0, 1, ' 2', ?, ?, 1, 4.25, '塗装', 40, 1)"),
                   {QString::fromUtf16(last), QString::fromUtf16(no)});
    }
    calc::CalcRun::Kaibai_Main(*c, floors);

    // The rows of a table in stored order: the named columns, then 階ｺｰﾄﾞ2.
    const auto stored = [&](const QString& table, const QString& cols) {
        QStringList out;
        auto rs = c->query(QStringLiteral("SELECT ") + cols + QStringLiteral(", 階ｺｰﾄﾞ2 FROM ") + table);
        for (; !rs->eof(); rs->moveNext()) {
            QStringList row;
            for (int i = 0; i < rs->fieldCount(); ++i)
                row << (rs->value(i).isNull() ? QStringLiteral("<null>") : rs->value(i).toDisplayText());
            out << row.join(u'|');
        }
        return out;
    };
    QStringList d1, d9, lines;
    key = 0;
    for (const Room& r : rooms) {
        ++key;
        for (const QString& f : r.floors)
            d1 << QStringLiteral("%1|%2|2|12.5|室|%3|%3|  ").arg(QString::fromUtf16(r.no), f).arg(key);
        for (int item : {1, 2})
            for (const QString& f : r.floors) {
                d9 << QStringLiteral("%1|%2|%3|3.5|<null>|%4|%3|  ").arg(QString::fromUtf16(r.no), f).arg(item).arg(key);
                lines << QStringLiteral("%1|%2|%3|A*B|3.5|%4|  ").arg(QString::fromUtf16(r.no), f).arg(item).arg(key);
            }
    }
    EXPECT_EQ(stored(QStringLiteral("C_仕上拾D1"), QStringLiteral("部屋NO, 階ｺｰﾄﾞ1, 個所, 面積, 部屋名称, D1seq, キー１")), d1);
    EXPECT_EQ(stored(QStringLiteral("C_仕上拾D9"), QStringLiteral("部屋NO, 階ｺｰﾄﾞ1, D9seq, 数量, 出力順ＮＯ, キー１, キー２")), d9);
    EXPECT_EQ(stored(QStringLiteral("増減式新"), QStringLiteral("部屋NO, 階ｺｰﾄﾞ1, D9seq, 増減式, 行計, キー１")), lines);
    EXPECT_EQ(stored(QStringLiteral("C_木材拾E1"), QStringLiteral("部屋NO, 階ｺｰﾄﾞ1, キー１")),
              QStringList({" 6| 2|40|  ", " 6| 3|40|  ", " 5| 2|40|  "}));
    EXPECT_EQ(stored(QStringLiteral("C_木材拾E9"), QStringLiteral("部屋NO, 階ｺｰﾄﾞ1, 数量, 塗装名称, キー２")),
              QStringList({" 6| 2|4.25|塗装|1|  ", " 6| 3|4.25|塗装|1|  ", " 5| 2|4.25|塗装|1|  "}));

    // A second pass finds no range: the rows stay in place, the columns the
    // step does not carry are emptied all the same.
    c->execute(QStringLiteral("UPDATE C_仕上拾D9 SET 出力順ＮＯ = '0000000002'"));
    calc::CalcRun::Kaibai_Main(*c, floors);
    EXPECT_EQ(stored(QStringLiteral("C_仕上拾D9"), QStringLiteral("部屋NO, 階ｺｰﾄﾞ1, D9seq, 数量, 出力順ＮＯ, キー１, キー２")), d9);
    EXPECT_EQ(stored(QStringLiteral("C_仕上拾D1"), QStringLiteral("部屋NO, 階ｺｰﾄﾞ1, 個所, 面積, 部屋名称, D1seq, キー１")), d1);
}

// The formula lines per floor and the calculated items are written once,
// into the work file, over the floors of their ranges as they are
// calculated; the calculation copy keeps none of them. The rows of each range's first floor, given back
// their range and rewritten by the floor multiplication, must give the work
// file's table exactly: every column, every row, in stored order, over
// rooms of every shape of range (whole, reversed, a floor outside the list,
// a blank or differently cased last floor, one floor) with a deduction
// whose total stands on a ranged room's first line.
TEST_P(CalcRunTest, FormulaLinesExpandedOnTheirWriteEqualTheFloorMultiplication)
{
    {
        auto w = work();
        struct Room {
            int seq;
            const char16_t *no, *first, *last;
        };
        const Room rooms[] = {{3, u" 3", u"B1", u"P1"}, {4, u" 4", u" 3", u" 1"}, {5, u" 5", u" 2", u"X9"},
                              {6, u" 6", u" 3", u"  "}, {7, u" 7", u" 2", u"p1"}, {8, u" 8", u" 2", u" 2"}};
        for (const Room& r : rooms) {
            w->execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ１ (連番, キー１, 部屋ＮＯ, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 仕上区分ｺｰﾄﾞ, ﾀｲﾌﾟ, "
                                      "最大寸法Ｘ, 最大寸法Ｙ, 天井, 巾木, 床面積, ＳＥＱＮＯ, 部屋名称) VALUES "
                                      "(?, ?, ?, ?, ?, 1, '1', '400', '250', '250', '60', 10, ?, '倉庫')"),
                       {r.seq, r.seq, QString::fromUtf16(r.no), QString::fromUtf16(r.first), QString::fromUtf16(r.last),
                        r.seq});
            for (int item = 1; item <= 2; ++item)
                w->execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ９ (連番Ｄ１, 連番Ｄ９, 枝番, ＳＥＱＮＯ, 仕上ﾘｽﾄｺｰﾄﾞ部位, "
                                          "仕上ﾘｽﾄｺｰﾄﾞ仕上, 増減式, 自動演算, キー１, キー２, キー３, メモ) VALUES "
                                          "(?, ?, 1, ?, '001', ?, ?, '', ?, ?, 1, ?)"),
                           {r.seq, item, r.seq * 10 + item, QStringLiteral("000000000%1").arg(item),
                            item == 1 ? QStringLiteral("A*B") : QStringLiteral("G+1.25"), r.seq, item,
                            item == 2 ? QStringLiteral("メモ") : QString()});
        }
        // Room " 2" (floors 1 to 3): a deducting item takes its 2 off item 1.
        w->execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ９ (連番Ｄ１, 連番Ｄ９, 枝番, ＳＥＱＮＯ, 仕上ﾘｽﾄｺｰﾄﾞ部位, 仕上ﾘｽﾄｺｰﾄﾞ仕上, "
                                  "増減式, 自動演算, キー１, キー２, キー３, ﾏｲﾅｽ部位, ﾏｲﾅｽ仕上) VALUES "
                                  "(2, 2, 1, 90, '002', '0000000007', '2', '', 2, 2, 1, '001', '0000000001')"));
        for (const Room& r : rooms)
            w->execute(QStringLiteral("INSERT INTO ﾒﾓﾘ式物件 (タイプ区分, キー１, コード, 記号, 計算式) VALUES (0, ?, 1, 'G', 'A+B')"),
                       {r.seq});
    }
    ui_->answer(platform::mb::OK);
    calc::CalcRun run(*project_, settings(), {}, progress_);
    ASSERT_EQ(run.Calc_Main(), 0) << run.failure().toStdString();

    // The formula lines per floor and the calculated items alike.
    const QStringList once = {QStringLiteral("増減式新"), QStringLiteral("C_仕上拾D9")};
    const auto rows = [&](Connection& c) {
        QStringList out;
        for (const QString& table : once)
            for (auto rs = c.query(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" ORDER BY rowid")); !rs->eof();
                 rs->moveNext()) {
                QStringList cells{table};
                for (int i = 0; i < rs->fieldCount(); ++i)
                    cells << (rs->value(i).isNull() ? QStringLiteral("<null>") : rs->value(i).toDisplayText());
                out << cells.join(u'|');
            }
        return out;
    };
    auto copy = Connection::open(app::JetSettings(settings().copyFile));
    for (const QString& table : once)
        EXPECT_EQ(copy->scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt(), 0)
            << table.toStdString() << ": written once, into the work file";
    const QStringList written = rows(*work());
    for (const QString& table : once) {
        // The rows as calculated: those of a room's own (first) floor, with
        // the room's last floor; a reversed range has none to give back.
        auto w = work();
        QStringList cols;
        for (const auto& col : w->tableColumns(table))
            cols << col.name;
        QStringList picked;
        for (const QString& c : cols)
            picked << (c == QStringLiteral("階ｺｰﾄﾞ2") ? QStringLiteral("d.階ｺｰﾄﾞ2") : QStringLiteral("z.") + c);
        auto rs = w->query(QStringLiteral("SELECT ") + picked.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + table
                           + QStringLiteral(" z JOIN O_仕上拾Ｄ１ d ON d.キー１ = z.キー１ "
                                            "WHERE z.階ｺｰﾄﾞ1 = d.階ｺｰﾄﾞ1 ORDER BY z.rowid"));
        const auto calculated = rs->getRows();
        ASSERT_GT(calculated.rowCount, 0) << table.toStdString();
        const size_t width = static_cast<size_t>(cols.size());
        copy->bulkInsert(table, cols, static_cast<size_t>(calculated.rowCount), [&](size_t i) {
            return std::span<const platform::Value>(calculated.cells.data() + i * width, width);
        });
        EXPECT_GT(copy->scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table
                               + QStringLiteral(" WHERE RTRIM(COALESCE(階ｺｰﾄﾞ2, '')) <> ''"))
                      .toInt(),
                  0)
            << table.toStdString();
    }
    calc::CalcRun::Kaibai_Main(*copy, run.floors());
    const QStringList expected = rows(*copy);
    EXPECT_EQ(written, expected);
    // Room " 3" stands on all five floors, " 4" (reversed) on none, " 5",
    // " 6", " 7" and " 8" on their own; " 2" on 1 to 3, its deduction kept.
    auto w = work();
    // The floors of the first line of a room's first item (D9seq: its SEQNO).
    const auto floorsOf = [&](const char* room, int d9seq) {
        QStringList out;
        for (auto rs = w->query(QStringLiteral("SELECT 階ｺｰﾄﾞ1 FROM 増減式新 WHERE 部屋NO = ? AND D9seq = ? AND seq = 1 ORDER BY rowid"),
                                {QString::fromLatin1(room), d9seq});
             !rs->eof(); rs->moveNext())
            out << rs->value(0).toDisplayText();
        return out;
    };
    EXPECT_EQ(floorsOf(" 3", 31), QStringList({"B1", " 1", " 2", " 3", "P1"}));
    EXPECT_EQ(floorsOf(" 4", 41), QStringList());
    EXPECT_EQ(floorsOf(" 5", 51), QStringList({" 2"}));
    EXPECT_EQ(floorsOf(" 6", 61), QStringList({" 3"}));
    EXPECT_EQ(floorsOf(" 7", 71), QStringList({" 2"}));
    EXPECT_EQ(floorsOf(" 2", 9), QStringList({" 1", " 2", " 3"}));
    EXPECT_EQ(w->scalar(QStringLiteral("SELECT COUNT(*) FROM 増減式新 WHERE 部屋NO = ' 2' AND D9seq = 9 AND seq = 1 "
                                       "AND RTRIM(ﾏｲﾅｽ仕上計) = '-2.00'"))
                  .toInt(),
              3);
    EXPECT_EQ(w->scalar(QStringLiteral("SELECT COUNT(*) FROM 増減式新 WHERE 階ｺｰﾄﾞ2 <> '  '")).toInt(), 0);
    // Item 1 of room " 2" (1, less the deducting item's 2) on each of its floors.
    QStringList deducted;
    for (auto rs = w->query(QStringLiteral("SELECT 階ｺｰﾄﾞ1, 数量 FROM C_仕上拾D9 WHERE 部屋NO = ' 2' AND D9seq = 9 ORDER BY rowid"));
         !rs->eof(); rs->moveNext())
        deducted << rs->value(0).toDisplayText() + u'|' + QString::number(rs->value(1).toDouble());
    EXPECT_EQ(deducted, QStringList({" 1|-1", " 2|-1", " 3|-1"}));
}

TEV_DB_TEST_SUITE(CalcRunTest);

} // namespace

// The run with the proof checks: a fault of the simplified checks stops it
// before the full checks, a fault of the full checks after them; either
// time the findings reach the work file and the outcome is 3.
// Room 1 registers AB = 43.00 on its item 2. The next room of the same
// number, floor and class may read it; in a room of another class AB is a
// fitting symbol. The check of a run follows the same scope: silent on the
// first, 90140 on the second.
TEST_P(CalcRunTest, TheFormulaCheckKeepsRegistersInTheRoomScope)
{
    {
        auto w = work();
        // Room " 2" moves behind two more rooms " 1" (another ceiling floor
        // for the first, another class for the second).
        w->execute(QStringLiteral("UPDATE O_仕上拾Ｄ１ SET 連番 = 9 WHERE キー１ = 2"));
        w->execute(QStringLiteral("UPDATE O_仕上拾Ｄ９ SET 連番Ｄ１ = 9 WHERE キー１ = 2"));
        const QString room = QStringLiteral(
            "INSERT INTO O_仕上拾Ｄ１ (連番, キー１, 部屋ＮＯ, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 仕上区分ｺｰﾄﾞ, ﾀｲﾌﾟ, 最大寸法Ｘ, 最大寸法Ｙ, "
            "天井, 巾木, 床面積, ＳＥＱＮＯ, 部屋名称) VALUES (?, ?, ' 1', ' 1', ?, ?, '1', '540', '320', '250', '60', 17.28, ?, "
            "'事務室')");
        w->execute(room, {2, 3, QStringLiteral(" 2"), 1, 10});
        w->execute(room, {3, 4, QStringLiteral("  "), 2, 12});
        for (int k : {3, 4})
            w->execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ９ (連番Ｄ１, 連番Ｄ９, 枝番, ＳＥＱＮＯ, 仕上ﾘｽﾄｺｰﾄﾞ部位, 仕上ﾘｽﾄｺｰﾄﾞ仕上, "
                                      "増減式, 自動演算, キー１, キー２, キー３) VALUES (?, 1, 1, ?, '001', '0000000007', 'AB*2', '', "
                                      "?, 1, 1)"),
                       {k - 1, k == 3 ? 11 : 13, k});
    }
    completeOutline(*work());
    proof::RunFormulaCheck formulas;
    formulas.bind(project_.get(), false);
    proof::RunChecks checks;
    proof::RunChecks::Binding b;
    b.sources.project = project_.get();
    b.formulaCheck = &formulas;
    checks.bind(b);
    calc::RunSteps steps;
    steps.checks = &checks;
    calc::CalcRun run(*project_, settings(), steps, progress_);
    run.Check_Main();
    ASSERT_TRUE(progress_.steps.contains(QStringLiteral("仕上拾いエラーチェック開始 ")));
    QStringList rows;
    auto w = work();
    for (auto rs = w->query(QStringLiteral("SELECT SEQNO, エラーＮＯ FROM ﾌﾟﾙｰﾌｴﾗｰ WHERE エラーＮＯ = 'D90140' ORDER BY SEQNO"));
         !rs->eof(); rs->moveNext())
        rows << rs->value(0).toDisplayText() + u' ' + rs->value(1).toDisplayText();
    EXPECT_EQ(rows, QStringList{QStringLiteral("13 D90140")});
}

TEST_P(CalcRunTest, ChecksOfTheRunStopOnErrors)
{
    BoundChecks bound(project_.get());
    const calc::RunSteps& steps = bound.steps;
    const auto findings = [&] {
        return workRows(QStringLiteral("SELECT DISTINCT エラーＮＯ, レベル FROM ﾌﾟﾙｰﾌｴﾗｰ ORDER BY エラーＮＯ"));
    };
    {
        // The rooms' finish classes 1 and 2 are not in outline 2.
        calc::CalcRun run(*project_, settings(), steps, progress_);
        EXPECT_EQ(run.CheckCalc_Main(calc::CalcChecks::Run), 9);
        EXPECT_EQ(run.outcomeFlag(), 3);
        EXPECT_TRUE(findings().contains(QStringLiteral("D10460 E")));
        EXPECT_TRUE(progress_.steps.contains(QStringLiteral("仕上拾い（簡易）エラーチェック開始 ")));
        EXPECT_FALSE(progress_.steps.contains(QStringLiteral("仕上拾いエラーチェック開始 ")));
    }
    completeOutline(*work());
    progress_.steps.clear();
    calc::CalcRun run(*project_, settings(), steps, progress_);
    EXPECT_EQ(run.CheckCalc_Main(calc::CalcChecks::Run), 9);
    const QStringList f = findings();
    EXPECT_FALSE(f.contains(QStringLiteral("D10460 E"))) << f.join(u',').toStdString();
    // Shape 1 needs 増減寸法 on a normal floor.
    EXPECT_TRUE(f.contains(QStringLiteral("D10280 E"))) << f.join(u',').toStdString();
    for (const char* caption : {"建具拾い（簡易）エラーチェック開始 ", "仕上拾い（簡易）エラーチェック開始 ",
                                "木材拾い（簡易）エラーチェック開始 ", "仕上リストエラーチェック開始 ",
                                "建具拾いエラーチェック開始 ", "仕上拾いエラーチェック開始 ", "木材拾いエラーチェック開始 "})
        EXPECT_TRUE(progress_.steps.contains(QString::fromUtf8(caption))) << caption;
    EXPECT_EQ(count(*project_, QStringLiteral("C_仕上拾D9")), 0);

    // ﾁｪｯｸ finds the same, the outline check included.
    {
        auto w = work();
        w->execute(QStringLiteral("UPDATE O_共通概要A12 SET 階構成一般 = '0'"));
    }
    calc::CalcRun checkOnly(*project_, settings(), steps, progress_);
    EXPECT_EQ(checkOnly.Check_Main(), 9);
    EXPECT_TRUE(findings().contains(QStringLiteral("D10280 E")));
    EXPECT_TRUE(findings().contains(QStringLiteral("A10130 E")));
}

// The run codes of the checks: method 1 (without the formula check) records
// Y99999 in the full run but not in the check-only run; a project without
// fittings, rooms and timber records Z99999, which stops the run; with the
// type take-off beside the floor take-off a type room is something to
// calculate, without it it is not.
TEST_P(CalcRunTest, RunCodesOfTheChecks)
{
    completeOutline(*work());
    BoundChecks bound(project_.get());
    const calc::RunSteps& steps = bound.steps;
    const auto codes = [&] {
        return workRows(QStringLiteral("SELECT エラーＮＯ, レベル, 区分 FROM ﾌﾟﾙｰﾌｴﾗｰ WHERE エラーＮＯ LIKE '_99999' ORDER BY エラーＮＯ"),
                        u'|');
    };
    {
        calc::CalcRun run(*project_, settings(1), steps, progress_);
        run.CheckCalc_Main(calc::CalcChecks::Run);
        EXPECT_EQ(codes(), QStringList{QStringLiteral("Y99999|W| ")});
    }
    {
        calc::CalcRun run(*project_, settings(1), steps, progress_);
        run.Check_Main();
        EXPECT_EQ(codes(), QStringList{});
    }
    // Nothing to calculate: the full run stops on Z99999.
    {
        auto w = work();
        w->execute(QStringLiteral("DELETE FROM O_仕上拾Ｄ９"));
        w->execute(QStringLiteral("DELETE FROM O_仕上拾Ｄ１"));
    }
    {
        calc::CalcRun run(*project_, settings(), steps, progress_);
        EXPECT_EQ(run.CheckCalc_Main(calc::CalcChecks::Run), 9);
        EXPECT_EQ(run.outcomeFlag(), 3);
        EXPECT_EQ(codes(), QStringList{QStringLiteral("Z99999|E| ")});
    }
    // A type room counts only beside the floor take-off.
    work()->execute(QStringLiteral("INSERT INTO O_仕上拾D1TYPE (連番, キー１, 部屋ＮＯ, 階ｺｰﾄﾞ1, 仕上区分ｺｰﾄﾞ) VALUES (1, 1, ' 1', ' 1', 1)"));
    for (bool coexist : {false, true}) {
        SCOPED_TRACE(coexist);
        calc::RunSettings s = settings();
        s.typeCoexist = coexist;
        calc::CalcRun check(*project_, s, steps, progress_);
        check.Check_Main();
        EXPECT_EQ(codes(), coexist ? QStringList{} : QStringList{QStringLiteral("Z99999|E| ")});
    }
}

// A project with findings in most checks of both phases: a portion no name
// table holds (a row of 名称未登録) and a room name only the name master
// holds (copied into the project's names), rooms of finish classes outline 2
// lacks, rooms and lines the full checks refuse, fittings with faults of both
// checks, a finish-list line of an unknown part, timber with faults of both
// checks. The checks of a phase side by side leave every table of the work
// file and of the copy as one after another leaves it, row by row in the
// stored order, show the same step texts in the same order and the same
// boxes, and end alike: on the simplified checks' errors, through the full
// checks, in the check-only run, and stopped at a text of a later group.
TEST_P(CalcRunTest, TheChecksSideBySideLeaveWhatTheyLeaveOneAfterAnother)
{
    // The name master of the checks: the project's name tables.
    project_->execute(QStringLiteral(
        "INSERT INTO 部屋名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('7', '00', '000', '005', '会議室')"));
    const auto fittingsAndTimber = [](Connection& w) {
        // (a formula with a parenthesis too many, a symbol that begins with a digit and no width)
        testsupport::insertFitting(w, false, 1, 1,
                                   testsupport::fittingBody(u"D1", u"", u"", u"900", u"2000", u"1", u"扉"),
                                   {testsupport::fittingItem(u"1", u"", u"塗装", u"W*H)")});
        testsupport::insertFitting(w, false, 2, 2,
                                   testsupport::fittingBody(u"1D", u"", u"", u"0", u"2000", u"1", u"扉"),
                                   {testsupport::fittingItem(u"1", u"", u"塗装", u"W*H")});
        calc::TateguC1_Create(w);
        w.execute(QStringLiteral(
            "INSERT INTO O_木材拾E1 (区分, 連番, 枝番, キー１, キー２, SEQNO, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋NO, 元の部屋階, "
            "元の部屋部屋NO, 部屋名称ｺｰﾄﾞ, 個所, 部分別ｺｰﾄﾞ, 仕上区分ｺｰﾄﾞ, 場所名称ｺｰﾄﾞ) VALUES "
            "('E1', 1, 0, 1, 1, 101, ' 1', '  ', '   1', '  ', '    ', '   ', '  1', '   ', 0, '   '), "
            "('E1', 2, 0, 2, 2, 102, '1 ', '  ', '   2', '  ', '    ', '   ', '  1', '   ', 0, '   ')"));
        for (int n : {1, 2})
            w.execute(QStringLiteral("INSERT INTO O_木材拾E9 (区分, 連番E1, 連番E9, 枝番, キー１, キー２, SEQNO, "
                                     "木材振替科目, 木材名称ｺｰﾄﾞ科目, 木材名称ｺｰﾄﾞ材料, 木材規格ｺｰﾄﾞ科目, "
                                     "木材規格ｺｰﾄﾞ規格, 木材単位, 木材寸法縦, 木材寸法横, 木材寸法長, 個所, 余長個所, "
                                     "塗装振替科目, 塗装名称ｺｰﾄﾞ科目, 塗装名称ｺｰﾄﾞ材料, 塗装規格ｺｰﾄﾞ分類, "
                                     "塗装規格ｺｰﾄﾞ規格, 形状, 塗装単位, 指示, 塗装寸法長, 塗装寸法高, 木材材料名称, "
                                     "木材規格名称, 塗装名称, 塗装規格名称, 木材場所ｺｰﾄﾞ) VALUES "
                                     "('E9', ?, 1, 0, ?, 1, ?, '010', '010', '001', '   ', '   ', '7', '1000', '  40', "
                                     "' 300', '  2', '  ', '   ', '   ', '   ', '   ', '   ', ' ', ' ', ' ', '      ', "
                                     "'      ', '杉', ' ', ' ', ' ', '   ')"),
                      {n, n, 200 + n});
    };
    {
        auto w = work();
        w->execute(QStringLiteral("UPDATE O_仕上拾Ｄ１ SET 部分別ｺｰﾄﾞ = '099', 部屋名称ｺｰﾄﾞ = '005' WHERE キー１ = 1"));
        w->execute(QStringLiteral(
            "INSERT INTO O_仕上ﾘｽﾄB1 (区分, キー１, 連番, 枝番, SEQNO, 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, "
            "仕上ﾘｽﾄ部位ｺｰﾄﾞ, 仕上ﾘｽﾄ仕上ｺｰﾄﾞ, 仕上名称ｺｰﾄﾞ科目, 仕上名称, 振替科目, 単位, 改行数, 合成ﾌﾗｸﾞ, "
            "結合ﾌﾗｸﾞ) VALUES "
            "('B1', 1, 1, 1, 1, '009', '0000000001', '009', '0000000001', '010', '床', '   ', '1', 1, 0, 0)"));
        fittingsAndTimber(*w);
    }

    struct Ending {
        int result = -1, flag = -1;
        QString failure;
        QStringList steps, boxes, rows;
    };
    const QString copyFile = settings().copyFile;
    // Every table of the work file and of the copy but the run's stamp, row
    // by row in the stored order.
    const auto tables = [](Connection& c, const QString& tag, QStringList& out) {
        for (const auto& t : schema::systemDatabase(schema::kWorkFileTemplate)->def.tables) {
            if (t.name == u"バージョン" || !c.tableExists(t.name))
                continue;
            for (auto rs = c.query(QStringLiteral("SELECT * FROM ") + t.name + QStringLiteral(" ORDER BY rowid"));
                 !rs->eof(); rs->moveNext()) {
                QString row = tag + t.name;
                for (int i = 0; i < rs->fieldCount(); ++i)
                    row += u'\t' + (rs->value(i).isNull() ? QStringLiteral("\\N") : rs->value(i).toDisplayText());
                out << row;
            }
        }
    };
    const auto end = [&](bool beside, bool checkOnly, const QString& stopAt, bool withCopy) {
        // Each run starts from the same work file.
        const QString saved = work_ + QStringLiteral(".saved");
        if (!QFileInfo::exists(saved))
            QFile::copy(work_, saved);
        QFile::remove(work_);
        QFile::copy(saved, work_);
        proof::RunChecks checks;
        proof::RunChecks::Binding b;
        b.sources.project = project_.get();
        b.sources.nameMaster = project_.get();
        b.settings.yieldMs = 0;
        proof::RunFormulaCheck formulas;
        formulas.bind(project_.get(), false);
        b.formulaCheck = &formulas;
        checks.bind(b);
        calc::RunSteps steps;
        steps.checks = &checks;
        calc::RunSettings s = settings();
        s.checksBeside = beside;
        TestProgress progress;
        progress.stopAt = stopAt;
        ui_->clear();
        Ending e;
        calc::CalcRun run(*project_, s, steps, progress);
        e.result = checkOnly ? run.Check_Main() : run.CheckCalc_Main(calc::CalcChecks::Run);
        e.flag = run.outcomeFlag();
        e.failure = run.failure();
        e.steps = progress.steps;
        for (const auto& call : ui_->calls())
            e.boxes << call.text;
        tables(*work(), QStringLiteral("work:"), e.rows);
        if (withCopy)
            tables(*Connection::open(app::JetSettings(copyFile)), QStringLiteral("copy:"), e.rows);
        return e;
    };
    // (the copy of a run that fails is left as the failure leaves it)
    const auto same = [&](bool checkOnly, const QString& stopAt = {}, bool withCopy = true) {
        const Ending one = end(false, checkOnly, stopAt, withCopy), beside = end(true, checkOnly, stopAt, withCopy);
        EXPECT_EQ(beside.result, one.result);
        EXPECT_EQ(beside.flag, one.flag);
        EXPECT_EQ(beside.failure, one.failure);
        EXPECT_EQ(beside.steps, one.steps) << beside.steps.join(u'|').toStdString() << "\n"
                                           << one.steps.join(u'|').toStdString();
        EXPECT_EQ(beside.boxes, one.boxes);
        EXPECT_EQ(beside.rows.size(), one.rows.size());
        for (qsizetype i = 0; i < std::min(beside.rows.size(), one.rows.size()); ++i)
            if (beside.rows[i] != one.rows[i]) {
                ADD_FAILURE() << "first row that differs:\n"
                              << beside.rows[i].toStdString() << "\n"
                              << one.rows[i].toStdString();
                break;
            }
        return one;
    };
    // The areas of the findings in the work file, by the level of each.
    const auto areas = [&](const Ending& e) {
        QStringList out;
        for (const QString& r : e.rows)
            if (r.startsWith(u"work:ﾌﾟﾙｰﾌｴﾗｰ\t")) {
                const QStringList f = r.split(u'\t');
                const QString a = f[4] + u' ' + f[3];
                if (!out.contains(a))
                    out << a;
            }
        out.sort();
        return out;
    };
    const auto unregistered = [](const Ending& e) { return e.rows.filter(QStringLiteral("work:名称未登録\t")).size(); };
    const auto copiedName = [](const Ending& e) { return e.rows.filter(QStringLiteral("work:部屋名称\t")).join(u','); };
    // The fittings' take-off tables do not go back from the copy: no step
    // writes them there, so the work file holds them as the copy does.
    const auto fittingsAsInTheCopy = [](const Ending& e) {
        for (const char* t : {"O_建具拾１\t", "O_建具拾２\t"}) {
            QStringList inWork, inCopy;
            for (const QString& r : e.rows) {
                if (r.startsWith(QStringLiteral("work:") + QString::fromUtf8(t)))
                    inWork << r.mid(5);
                else if (r.startsWith(QStringLiteral("copy:") + QString::fromUtf8(t)))
                    inCopy << r.mid(5);
            }
            EXPECT_FALSE(inWork.isEmpty()) << t;
            EXPECT_EQ(inWork, inCopy) << t;
        }
    };
    {
        SCOPED_TRACE("the simplified checks stop the run");
        const Ending e = same(false);
        EXPECT_EQ(e.result, 9);
        EXPECT_FALSE(e.steps.contains(QStringLiteral("仕上拾いエラーチェック開始 ")));
        // (rooms, fittings, timber rooms and lines)
        EXPECT_EQ(areas(e).join(u',').toStdString(), " E,B0 E,E1 E,E9 E");
        EXPECT_EQ(unregistered(e), 1);
        fittingsAsInTheCopy(e);
    }
    {
        SCOPED_TRACE("the check-only run");
        const Ending e = same(true);
        EXPECT_EQ(e.result, 9);
        EXPECT_EQ(areas(e).join(u',').toStdString(), " E,B0 E,C0 E,D9 E,E1 E,E9 E");
        EXPECT_TRUE(copiedName(e).contains(QStringLiteral("会議室"))) << copiedName(e).toStdString();
        fittingsAsInTheCopy(e);
    }
    struct Stop {
        const char* at;
        bool checkOnly;
        int result;
    };
    for (const Stop& s :
         {Stop{"仕上拾い（簡易）エラーチェック開始 ", false, 2}, Stop{"木材拾い（簡易）エラーチェック開始 ", false, 2},
          Stop{"仕上拾いエラーチェック開始 ", true, 1}, Stop{"仕上拾いチェック", true, 1}}) {
        SCOPED_TRACE(s.at);
        EXPECT_EQ(same(s.checkOnly, QString::fromUtf8(s.at)).result, s.result);
    }
    {
        SCOPED_TRACE("findings that cannot be written");
        // The copy refuses the findings of the fittings and of the timber
        // rooms: the first check's failure is the one told.
        const auto refuse = [&](const QStringList& areas) {
            auto w = work();
            for (const char* a : {"B0", "E1"})
                w->driver().exec(QStringLiteral("DROP TRIGGER IF EXISTS refused") + QString::fromUtf8(a));
            for (const QString& a : areas)
                w->driver().exec(
                    QStringLiteral("CREATE TRIGGER refused%1 BEFORE INSERT ON ﾌﾟﾙｰﾌｴﾗｰ WHEN NEW.区分 = '%1' "
                                   "BEGIN SELECT RAISE(ABORT, 'refused %1'); END")
                        .arg(a));
            w.reset();
            QFile::remove(work_ + QStringLiteral(".saved"));
        };
        for (const QStringList& areas :
             {QStringList{QStringLiteral("B0"), QStringLiteral("E1")}, QStringList{QStringLiteral("E1")}}) {
            refuse(areas);
            const QString told = QStringLiteral("refused ") + areas.front();
            for (bool checkOnly : {false, true}) {
                SCOPED_TRACE(told.toStdString() + (checkOnly ? " check-only" : ""));
                const Ending e = same(checkOnly, {}, false);
                EXPECT_EQ(e.result, checkOnly ? 1 : 2);
                // (the check-only run tells no failure of its checks)
                EXPECT_TRUE(checkOnly || e.failure.contains(told)) << e.failure.toStdString();
            }
        }
        refuse({});
    }
    {
        SCOPED_TRACE("through the full checks");
        auto w = work();
        completeOutline(*w);
        w->execute(QStringLiteral("UPDATE O_仕上拾Ｄ１ SET 部分別ｺｰﾄﾞ = '   '"));
        for (const char* t : {"O_建具拾１", "O_建具拾２", "O_建具拾C1"})
            w->execute(QStringLiteral("DELETE FROM ") + QString::fromUtf8(t));
        w->execute(QStringLiteral("UPDATE O_木材拾E1 SET 階ｺｰﾄﾞ1 = ' 1'"));
        w->execute(
            QStringLiteral("INSERT INTO O_概要３ (区分, 連番, 集計ｺｰﾄﾞ1, 集計ｺｰﾄﾞ2) VALUES ('A2', 1, '01', '010')"));
        w->execute(QStringLiteral(
            "INSERT INTO 科目名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('3', '00', '010', '000', '木工事')"));
        w->execute(QStringLiteral(
            "INSERT INTO 種目名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('1', '01', '000', '000', '建築')"));
        w.reset();
        QFile::remove(work_ + QStringLiteral(".saved"));
        const Ending e = same(false);
        EXPECT_EQ(e.result, 9);
        EXPECT_TRUE(e.steps.contains(QStringLiteral("木材拾いエラーチェック開始 ")))
            << e.steps.join(u'|').toStdString();
        // (the finish list, rooms and lines, timber lines)
        EXPECT_EQ(areas(e).join(u',').toStdString(), " E,C0 E,D9 E,E9 E");
    }
}

} // namespace calc_run_test
