// The fittings in a calculation: the flat rows rebuilt from the stored
// fittings, the bodies and surroundings items of the run's fitting step
// worked by hand, a failure or a stop inside the step, and the glass mark
// of blank rows that the run's end writes.
#include "app/register.h"
#include "app/schema/databases.h"
#include "app/workfile.h"
#include "calc/run/beside_writes.h"
#include "calc/run/calc_run.h"
#include "calc/run/fittings_step.h"
#include "calc/run/presteps.h"
#include "common/progress.h"
#include "fittings/calc/tategu_module.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "support/dbtest.h"
#include "support/fittings_rows.h"
#include "support/run_rows.h"
#include "worktransfer/table_lists.h"

#include <QFileInfo>

#include <tuple>

namespace fittings_step_test {

using platform::Value;
using platform::db::Connection;
namespace codec = fittings::codec;

namespace {

using testsupport::lines;

const QString kProject = QStringLiteral("Q80_建具");

using testsupport::StepProgress;

codec::Item item(const char16_t* cls, const char16_t* name, const char16_t* formula, const char16_t* count = u"",
                 const char16_t* multiplier = u"")
{
    codec::Item it;
    it.materialClass = QString::fromUtf16(cls);
    it.materialName = QString::fromUtf16(name);
    it.unit = QStringLiteral("2");
    it.formula = QString::fromUtf16(formula);
    it.count = QString::fromUtf16(count);
    it.multiplier = QString::fromUtf16(multiplier);
    return it;
}

codec::Body body(const char16_t* symbol, const char16_t* naigai, const char16_t* shape, const char16_t* W,
                 const char16_t* H, const char16_t* count)
{
    codec::Body b;
    b.symbol = QString::fromUtf16(symbol);
    b.naigai = QString::fromUtf16(naigai);
    b.floor = QStringLiteral("1");
    b.shape = QString::fromUtf16(shape);
    b.W = QString::fromUtf16(W);
    b.H = QString::fromUtf16(H);
    b.count = QString::fromUtf16(count);
    b.materialName = QString::fromUtf16(symbol) + QStringLiteral("本体");
    return b;
}

// AW1 (共用, 1800 × 1200, count 2: painting, glass, caulking), SD1 (interior,
// shape 1, 900 × 2100, A 300, B 500, skirting: painting, hardware), KV1
// (300 × 300, no items).
void goldenFittings(Connection& c)
{
    codec::CostItemDefaults d;
    d.body = QStringLiteral("120");
    for (int k = 1; k <= 7; ++k)
        d.byClass[k] = QStringLiteral("13") + QString::number(k);
    testsupport::insertFitting(c, false, 11, 1, body(u"AW1", u"2", u"", u"1800", u"1200", u"2"),
                               {item(u"1", u"ＳＯＰ", u"(W+H)*2"), item(u"2", u"透明ガラス", u"W*H", u"2.0"),
                                item(u"4", u"シーリング", u"(W+H)*2", u"", u"1")},
                               d);
    codec::Body sd = body(u"SD1", u"0", u"1", u"900", u"2100", u"1");
    sd.A = QStringLiteral("300");
    sd.B = QStringLiteral("500");
    sd.skirting = true;
    testsupport::insertFitting(c, false, 12, 2, sd, {item(u"1", u"ＳＯＰ", u"W*H*2"), item(u"5", u"丁番", u"1", u"3")}, d);
    testsupport::insertFitting(c, false, 13, 3, body(u"KV1", u"0", u"", u"300", u"300", u"1"), {}, d);
}

class FittingsStepTest : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        platform::Messages::install(ui_);
        project_ = newDatabase(kProject);
        schema::createDatabase(*project_, schema::databaseLike(schema::kProjectTemplate, kProject));
        work_ = tempPath() + QStringLiteral("/WKQ80_建具.Q80");
        auto w = testsupport::newWorkFile(work_);
        w->execute(QStringLiteral("INSERT INTO O_共通概要A12 (階構成地下, 階構成一般, 階構成PH) VALUES ('  ', '2', '  ')"));
        w->execute(QStringLiteral("DELETE FROM オプションＶ４"));
        w->execute(QStringLiteral("INSERT INTO オプションＶ４ (キー, V4_Opt_仕上区分既定値_内部, V4_Opt_仕上区分既定値_外部) VALUES (1, 11, 12)"));
    }
    void TearDown() override
    {
        platform::Messages::install(nullptr);
        project_.reset();
        DbTest::TearDown();
    }

    std::unique_ptr<Connection> work() { return Connection::open(app::JetSettings(work_)); }
    calc::RunSettings settings()
    {
        calc::RunSettings s;
        s.workFile = work_;
        s.copyFile = tempPath() + QStringLiteral("/Q80_TMPTEV.Q80");
        return s;
    }
    // The stored fittings of the work file flattened as the run's pre-step does.
    void flatten()
    {
        auto w = work();
        w->beginTrans();
        calc::TateguC1_Create(*w);
        w->commitTrans();
    }
    int run(calc::RunProgress& progress)
    {
        calc::RunSteps steps;
        steps.fittings = &step_;
        calc::CalcRun r(*project_, settings(), steps, progress);
        const int result = r.Calc_Main();
        failure_ = r.failure();
        return result;
    }
    static QStringList rows(Connection& c, const QString& sql) { return testsupport::valueRows(c, sql); }
    QStringList items(Connection& c)
    {
        return rows(c, QStringLiteral("SELECT SEQNO, 建具記号, 材料区分, 振替科目, 集計, 数量, 附属計算式, 塗装計算式, 附属倍数, "
                                      "キー１, キー２ FROM C_建具廻 ORDER BY SEQNO"));
    }

    std::shared_ptr<platform::ScriptedMessages> ui_ = std::make_shared<platform::ScriptedMessages>();
    std::unique_ptr<Connection> project_;
    QString work_, failure_;
    calc::FittingsStep step_;
};

// A fitting gives max(2, items) rows: the body's width on the first, its
// height on the second, one item on each; a fitting without items has two
// rows keyed by its キー１ and the row number. The type take-off counts its
// fittings from 1 again; the body's formula follows its display formula
// after "+", or directly when it begins with "-"; a bare glass item whose
// formula begins with "-" is a deduction without cost item or multiplier.
TEST_P(FittingsStepTest, FlatRowsFromTheStoredFittings)
{
    goldenFittings(*project_);
    codec::Body five = body(u"F5", u"1", u"2", u"1000", u"2000", u"1");
    five.shownFormula = QStringLiteral("1*2");
    five.formula = QStringLiteral("-0.5");
    codec::Item minus;
    minus.materialClass = QStringLiteral("2");
    minus.formula = QStringLiteral("-W*0.1");
    minus.costItem = QStringLiteral("131");
    minus.multiplier = QStringLiteral("2");
    testsupport::insertFitting(*project_, false, 14, 4, five,
                               {minus, item(u"1", u"a", u"W"), item(u"1", u"b", u"W"), item(u"1", u"c", u"W"),
                                item(u"1", u"d", u"W")});
    codec::Body t = body(u"T1", u"0", u"", u"600", u"600", u"1");
    t.shownFormula = QStringLiteral("0.6*0.6");
    t.formula = QStringLiteral("0.1");
    testsupport::insertFitting(*project_, true, 1, 1, t, {});
    calc::TateguC1_Create(*project_);
    const QStringList got = rows(*project_, QStringLiteral(
        "SELECT タイプ区分, 連番, 枝番, RTRIM(建具記号), 建具, 増減分, RTRIM(材料区分), RTRIM(符号), RTRIM(材料振替科目), "
        "RTRIM(附属倍数), 規格用キー１, 規格用キー２, 計算式, RTRIM(建具本体名称) FROM O_建具拾C1 ORDER BY タイプ区分, 連番, 枝番"));
    const QStringList want = {
        "0|1|1|AW1|  1800|      |1||131||11|1||AW1本体", "0|1|2||  1200|      |2||132||11|2||",
        "0|1|3||      |      |4||134|1|11|3||",
        "0|2|1|SD1|   900|   300|1||131||12|1||SD1本体", "0|2|2||  2100|   500|5||135||12|2||",
        "0|3|1|KV1|   300|      |||||13|1||KV1本体", "0|3|2||   300|      |||||13|2||",
        "0|4|1|F5|  1000|      |2|-|||14|1|1*2-0.5|F5本体", "0|4|2||  2000|      |1||||14|2|1*2-0.5|",
        "0|4|3||      |      |1||||14|3|1*2-0.5|", "0|4|4||      |      |1||||14|4|1*2-0.5|",
        "0|4|5||      |      |1||||14|5|1*2-0.5|",
        "1|1|1|T1|   600|      |||||1|1|0.6*0.6+0.1|T1本体", "1|1|2||   600|      |||||1|2|0.6*0.6+0.1|",
    };
    EXPECT_EQ(lines(got), lines(want));
    // Rebuilt from scratch.
    calc::TateguC1_Create(*project_);
    EXPECT_EQ(project_->scalar(QStringLiteral("SELECT COUNT(*) FROM O_建具拾C1")).toInt(), 14);
}

// Many fittings of both kinds (more flat rows than are written at once,
// more fittings than are read at once), their texts drawn from small sets so
// that columns wider than their flat columns, blanks, nulls and minus items
// all occur: every column of every flat row as the rows were made before,
// the same digests on both backends. Rows kept as they stand are checked in
// every block of fittings: a change in a later block, or a row past the
// last fitting, still gives the rows a rebuild gives.
TEST_P(FittingsStepTest, ManyFittingsGiveTheFlatRowsAsBefore)
{
    const QStringList bodyCols = {QStringLiteral("キー１"), QStringLiteral("キー２"), QStringLiteral("建具記号"), QStringLiteral("仕上区分コード"),
                                  QStringLiteral("階コード1"), QStringLiteral("本体科目コード"), QStringLiteral("本体材料名称コード"),
                                  QStringLiteral("本体規格名称コード"), QStringLiteral("本体集計コード"), QStringLiteral("建具形状"),
                                  QStringLiteral("本体巾"), QStringLiteral("本体高さ"), QStringLiteral("本体増減巾"), QStringLiteral("内外"),
                                  QStringLiteral("本体個所"), QStringLiteral("本体材料名称"), QStringLiteral("本体規格名称"),
                                  QStringLiteral("表示計算式"), QStringLiteral("計算式"), QStringLiteral("倍数")};
    const QStringList itemCols = {QStringLiteral("キー１"), QStringLiteral("キー２"), QStringLiteral("材料区分"),
                                  QStringLiteral("附属材料名称コード"), QStringLiteral("指示係数"), QStringLiteral("符号"),
                                  QStringLiteral("附属科目コード"), QStringLiteral("附属巾"), QStringLiteral("附属個所"),
                                  QStringLiteral("附属材料名称"), QStringLiteral("附属規格名称"), QStringLiteral("附属計算式"),
                                  QStringLiteral("附属倍数")};
    const auto pick = [](unsigned n, std::initializer_list<const char16_t*> from) {
        const char16_t* t = from.begin()[n % from.size()];
        return t ? Value(QString::fromUtf16(t)) : Value::null();
    };
    unsigned seed = 7;
    const auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 8) & 0xffff; };
    for (const auto& [bodies, items, count] : {std::tuple{u"O_建具拾１", u"O_建具拾２", 1500}, {u"O_建具拾1TYPE", u"O_建具拾2TYPE", 300}}) {
        std::vector<std::vector<Value>> b, it;
        for (int k = 1; k <= count; ++k) {
            b.push_back({k, count + 1 - k, pick(next(), {u"AW1", u"SD12", nullptr, u""}), pick(next(), {u"0", u"11", nullptr}),
                         pick(next(), {u" 1", u"GG", nullptr}), pick(next(), {u"120", u"", nullptr}),
                         pick(next(), {u"010003", u"", u"012"}), pick(next(), {u"030", u"007001", nullptr}),
                         pick(next(), {u"01", u"  ", nullptr}), pick(next(), {u"1", u"", nullptr}),
                         pick(next(), {u"1800", u"900", u""}), pick(next(), {u"1200", u"2100", nullptr}),
                         pick(next(), {u"300", u"", nullptr}), pick(next(), {u"0", u"1", nullptr}), pick(next(), {u"2", u"1", u"x"}),
                         pick(next(), {u"アルミ窓", u"鋼製扉", nullptr}), pick(next(), {u"W1800", u"", nullptr}),
                         pick(next(), {u"1*2", u"", nullptr}), pick(next(), {u"-0.5", u"0.1", u""}), pick(next(), {u"2", u"", nullptr})});
            for (unsigned i = 1, n = next() % 5; i <= n; ++i)
                it.push_back({k, static_cast<int>(i), pick(next(), {u"1", u"2", u"5", nullptr}), pick(next(), {u"010004", u"", nullptr}),
                              pick(next(), {u"2    ", u"1", nullptr}), pick(next(), {u"-", u" ", nullptr}),
                              pick(next(), {u"131", u"", nullptr}), pick(next(), {u"600", u"", nullptr}),
                              pick(next(), {u"3", u"", nullptr}), pick(next(), {u"ＳＯＰ", u"丁番", u"", nullptr}),
                              pick(next(), {u"SR", u"", nullptr}), pick(next(), {u"W*H", u"-W*0.1", u"", nullptr}),
                              pick(next(), {u"2", u"", nullptr})});
        }
        project_->bulkInsert(QString::fromUtf16(bodies), bodyCols, b);
        project_->bulkInsert(QString::fromUtf16(items), itemCols, it);
    }
    calc::TateguC1_Create(*project_);
    const auto digest = [&] {
        return testsupport::rowsDigest(rows(*project_, QStringLiteral("SELECT * FROM O_建具拾C1 ORDER BY タイプ区分, 連番, 枝番")))
            .toStdString();
    };
    EXPECT_EQ(digest(), "4665:8b2f3fe133291a0c");
    for (const char* change : {"UPDATE O_建具拾C1 SET 建具記号 = 'XX' WHERE タイプ区分 = 0 AND 連番 = 1400 AND 枝番 = 1",
                               "UPDATE O_建具拾C1 SET 建具 = 'YY' WHERE タイプ区分 = 0 AND 連番 = 1025 AND 枝番 = 2",
                               "INSERT INTO O_建具拾C1 (区分, 連番, 枝番, タイプ区分) VALUES ('C1', 1501, 1, 0)"}) {
        SCOPED_TRACE(change);
        project_->execute(QString::fromUtf8(change));
        calc::TateguC1_Create(*project_);
        EXPECT_EQ(digest(), "4665:8b2f3fe133291a0c");
    }
    // The pre-steps check the later blocks (here the second of the ordinary
    // fittings and the type fittings') beside their steps on a connection of
    // their own (SQLite with a write-ahead log): a change on either side of
    // that split, rows missing at it, the later rows' places moved on as one,
    // still give the rows a rebuild gives, in a first run and a repeated one.
    const bool sqlite = project_->backend() == platform::db::Backend::Sqlite;
    if (sqlite) {
        EXPECT_TRUE(project_->keepsWriteAheadLog());
    }
    const auto placed = [&] {
        QStringList out = rows(*project_, QStringLiteral("SELECT * FROM O_建具拾C1 ORDER BY タイプ区分, 連番, 枝番"));
        if (sqlite)
            out += rows(*project_, QStringLiteral("SELECT rowid, タイプ区分, 連番, 枝番 FROM O_建具拾C1 ORDER BY rowid"));
        return testsupport::rowsDigest(out).toStdString();
    };
    const std::string built = placed();
    const QString splitRow = QStringLiteral("(SELECT rowid FROM O_建具拾C1 WHERE タイプ区分 = 0 AND 連番 = 1025 AND 枝番 = 1)");
    const struct {
        const char* what;
        QStringList sql;
        bool sqliteOnly = false;
    } splitCases[] = {
        {"nothing changed", {}},
        {"a row before the split", {"UPDATE O_建具拾C1 SET 建具記号 = 'XX' WHERE タイプ区分 = 0 AND 連番 = 10 AND 枝番 = 1"}},
        {"a row after it", {"UPDATE O_建具拾C1 SET 建具記号 = 'XX' WHERE タイプ区分 = 0 AND 連番 = 1400 AND 枝番 = 1"}},
        {"a type row", {"UPDATE O_建具拾C1 SET 建具 = 'YY' WHERE タイプ区分 = 1 AND 連番 = 300 AND 枝番 = 2"}},
        {"the first row after it missing", {"DELETE FROM O_建具拾C1 WHERE タイプ区分 = 0 AND 連番 = 1025 AND 枝番 = 1"}},
        {"the last row before it missing",
         {"DELETE FROM O_建具拾C1 WHERE タイプ区分 = 0 AND 連番 = 1024 AND 枝番 = (SELECT MAX(枝番) FROM O_建具拾C1 WHERE "
          "タイプ区分 = 0 AND 連番 = 1024)"}},
        {"the later rows one place on",
         {"UPDATE O_建具拾C1 SET rowid = rowid + 1000000 WHERE rowid >= " + splitRow,
          "UPDATE O_建具拾C1 SET rowid = rowid - 999999 WHERE rowid >= 1000000"},
         true},
        {"the first row after it in another place",
         {"INSERT INTO O_建具拾C1 SELECT * FROM O_建具拾C1 WHERE タイプ区分 = 0 AND 連番 = 1025 AND 枝番 = 1",
          "DELETE FROM O_建具拾C1 WHERE rowid = (SELECT MIN(rowid) FROM O_建具拾C1 WHERE タイプ区分 = 0 AND 連番 = 1025 AND 枝番 = 1)"},
         true},
    };
    testsupport::StepProgress steps;
    for (const auto& c : splitCases) {
        if (c.sqliteOnly && !sqlite)
            continue;
        SCOPED_TRACE(c.what);
        for (const QString& sql : c.sql)
            project_->execute(sql);
        ASSERT_TRUE(calc::PrepareProject(*project_, true, steps));
        EXPECT_EQ(placed(), built);
        ASSERT_TRUE(calc::PrepareProject(*project_, true, steps));
        EXPECT_EQ(placed(), built);
    }
    EXPECT_EQ(digest(), "4665:8b2f3fe133291a0c");
    // The bodies' キー２ rising with their キー１, ties among them: the flat
    // rows as the order of キー２, キー１ gave them before.
    project_->execute(QStringLiteral("UPDATE O_建具拾１ SET キー２ = (キー１ + 1) / 2"));
    project_->execute(QStringLiteral("UPDATE O_建具拾1TYPE SET キー２ = キー１"));
    calc::TateguC1_Create(*project_);
    EXPECT_EQ(digest(), "4665:54ad3f1272670803");
    project_->execute(QStringLiteral("UPDATE O_建具拾C1 SET 規格用キー２ = 9 WHERE タイプ区分 = 0 AND 連番 = 1200 AND 枝番 = 1"));
    calc::TateguC1_Create(*project_);
    EXPECT_EQ(digest(), "4665:54ad3f1272670803");
    // Their surroundings written at once and a batch at a time beside
    // their making, into the work file: the same rows in the same places.
    struct Beside final : Tategu_Module::BatchWrites {
        calc::BesideWrites writes{true};
        void hand(std::function<void()> write) override { writes.hand(std::move(write)); }
        void settle() override { writes.settle(); }
    };
    struct Going final : progress::StepProgress {
        bool stopRequested() override { return false; }
    } going;
    const platform::db::RowArray flat = Tategu_Module::ReadFlatRows(*project_);
    const Tategu_Module::CalcOptions options;
    auto w = work();
    const auto written = [&](Tategu_Module::BatchWrites* writes) {
        w->beginTrans();
        EXPECT_TRUE(Tategu_Module::Calc_TateguMawari(flat, options, going, *w, writes));
        w->commitTrans();
        QStringList out = rows(*w, QStringLiteral("SELECT * FROM C_建具廻 ORDER BY SEQNO"));
        if (w->backend() == platform::db::Backend::Sqlite)
            out += rows(*w, QStringLiteral("SELECT rowid, SEQNO FROM C_建具廻 ORDER BY rowid"));
        return out;
    };
    const QStringList once = written(nullptr);
    ASSERT_GT(w->scalar(QStringLiteral("SELECT COUNT(*) FROM C_建具廻")).toInt(), int{Tategu_Module::kSurroundingsBatch});
    Beside beside;
    EXPECT_EQ(testsupport::rowsDigest(written(&beside)), testsupport::rowsDigest(once));
}

// Flat rows that stand as the fittings give them are kept; whatever else
// changed, in the fittings or in the flat rows themselves, the rows are
// then those a rebuild from nothing gives, value for value (SEQNO, which
// the rebuild leaves Null, with them) and, on SQLite, in the same places.
TEST_P(FittingsStepTest, FlatRowsKeptOnlyWhileTheyStandAsMade)
{
    goldenFittings(*project_);
    testsupport::insertFitting(*project_, true, 1, 1, body(u"T1", u"0", u"", u"600", u"600", u"1"), {item(u"1", u"a", u"W")});
    const bool sqlite = project_->backend() == platform::db::Backend::Sqlite;
    const auto flat = [&] {
        QStringList out = rows(*project_, QStringLiteral("SELECT * FROM O_建具拾C1 ORDER BY タイプ区分, 連番, 枝番"));
        if (sqlite)
            out += rows(*project_, QStringLiteral("SELECT rowid, タイプ区分, 連番, 枝番 FROM O_建具拾C1 ORDER BY rowid"));
        return out;
    };
    const struct {
        const char* what;
        QStringList sql;
        bool sqliteOnly = false;
    } cases[] = {
        {"nothing changed", {}},
        {"a flat text", {"UPDATE O_建具拾C1 SET 建具記号 = 'XX' WHERE タイプ区分 = 0 AND 連番 = 2 AND 枝番 = 1"}},
        {"a blank made Null", {"UPDATE O_建具拾C1 SET ﾀｲﾌﾟ = NULL WHERE 連番 = 3 AND 枝番 = 2"}},
        {"a trailing blank less", {"UPDATE O_建具拾C1 SET ﾀｲﾌﾟ = ' ' WHERE 連番 = 3 AND 枝番 = 2"}},
        {"a text made empty", {"UPDATE O_建具拾C1 SET 建具記号 = '' WHERE タイプ区分 = 0 AND 連番 = 1 AND 枝番 = 1"}},
        {"a flat number", {"UPDATE O_建具拾C1 SET 規格用キー２ = 9 WHERE タイプ区分 = 1 AND 枝番 = 1"}},
        {"a SEQNO", {"UPDATE O_建具拾C1 SET SEQNO = 7 WHERE 連番 = 1 AND 枝番 = 3"}},
        {"rows missing", {"DELETE FROM O_建具拾C1 WHERE タイプ区分 = 1"}},
        {"a row too many", {"INSERT INTO O_建具拾C1 (区分, 連番, 枝番, タイプ区分) VALUES ('C1', 3, 3, 0)"}},
        {"a row of another kind", {"INSERT INTO O_建具拾C1 (区分, 連番, 枝番, タイプ区分) VALUES ('C1', 1, 1, 2)"}},
        {"a row of no kind", {"INSERT INTO O_建具拾C1 (区分, 連番, 枝番) VALUES ('C1', 1, 1)"}},
        {"the last row of a kind missing", {"DELETE FROM O_建具拾C1 WHERE タイプ区分 = 0 AND 連番 = 3 AND 枝番 = 2"}},
        {"a body", {"UPDATE O_建具拾１ SET 本体巾 = '700' WHERE キー１ = 13"}},
        {"an item less", {"DELETE FROM O_建具拾２ WHERE キー１ = 11 AND キー２ = 3"}},
        {"a row in another place",
         {"INSERT INTO O_建具拾C1 SELECT * FROM O_建具拾C1 WHERE タイプ区分 = 0 AND 連番 = 1 AND 枝番 = 1",
          "DELETE FROM O_建具拾C1 WHERE rowid = (SELECT MIN(rowid) FROM O_建具拾C1)"},
         true},
    };
    calc::TateguC1_Create(*project_);
    for (const auto& c : cases) {
        if (c.sqliteOnly && !sqlite)
            continue;
        SCOPED_TRACE(c.what);
        for (const QString& sql : c.sql)
            project_->execute(sql);
        calc::TateguC1_Create(*project_);
        const QStringList got = flat();
        project_->execute(QStringLiteral("DELETE FROM O_建具拾C1"));
        calc::TateguC1_Create(*project_);
        EXPECT_EQ(lines(got), lines(flat()));
    }
}

// Items whose body is gone make no flat rows, whichever order the bodies'
// keys give: the other fittings' rows follow one another.
TEST_P(FittingsStepTest, ItemsWithoutTheirBodyMakeNoFlatRows)
{
    goldenFittings(*project_);
    project_->execute(QStringLiteral("DELETE FROM O_建具拾１ WHERE キー１ = 12"));
    const QString sql = QStringLiteral("SELECT 連番, 枝番, 規格用キー１, RTRIM(建具記号) FROM O_建具拾C1 ORDER BY 連番, 枝番");
    calc::TateguC1_Create(*project_);
    EXPECT_EQ(lines(rows(*project_, sql)), lines(QStringList{"1|1|11|AW1", "1|2|11|", "1|3|11|", "2|1|13|KV1", "2|2|13|"}));
    // キー２ falling as キー１ rises.
    project_->execute(QStringLiteral("UPDATE O_建具拾１ SET キー２ = 20 - キー１"));
    calc::TateguC1_Create(*project_);
    EXPECT_EQ(lines(rows(*project_, sql)), lines(QStringList{"1|1|13|KV1", "1|2|13|", "2|1|11|AW1", "2|2|11|", "2|3|11|"}));
}

// The flat rows turned back into bodies and items give the same flat rows
// again (the keys renumbered 1, 2, ... in the fittings' order), the body's
// width and height data and its items back in their place; rows of a
// fitting beyond its items give no item.
TEST_P(FittingsStepTest, FlatRowsTurnedBackIntoFittings)
{
    goldenFittings(*project_);
    codec::Body t = body(u"T1", u"0", u"", u"600", u"650", u"1");
    t.shownFormula = QStringLiteral("0.6*0.6");
    t.formula = QStringLiteral("0.1");
    testsupport::insertFitting(*project_, true, 7, 5, t, {item(u"3", u"モルタル", u"W")});
    project_->execute(QStringLiteral("UPDATE O_建具拾１ SET 本体材料名称コード = '012005', 本体規格名称コード = '030' WHERE キー１ = 12"));
    project_->execute(QStringLiteral("UPDATE O_建具拾２ SET 附属規格名称コード = '007001' WHERE キー１ = 11 AND キー２ = 2"));
    const QString flatSql = QStringLiteral(
        "SELECT * FROM O_建具拾C1 ORDER BY タイプ区分, 連番, 枝番");
    const auto flat = [&] {
        QStringList out = rows(*project_, flatSql);
        return out;
    };
    calc::TateguC1_Create(*project_);
    project_->execute(QStringLiteral("UPDATE O_建具拾C1 SET 規格用キー１ = 0"));
    const QStringList before = flat();
    calc::TateguC1_Reverse(*project_);
    EXPECT_EQ(lines(rows(*project_, QStringLiteral(
                  "SELECT キー１, キー２, LOGIN, 建具記号, 本体巾, 本体高さ, 本体材料名称コード, 本体規格名称コード, "
                  "表示計算式, 計算式 FROM O_建具拾１ ORDER BY キー２"))),
              lines(QStringList{"1|1||AW1     |  1800|  1200||||", "2|2||SD1     |   900|  2100|012005|030||",
                                "3|3||KV1     |   300|   300||||"}));
    EXPECT_EQ(lines(rows(*project_, QStringLiteral(
                  "SELECT キー１, キー２, RTRIM(材料区分), RTRIM(附属材料名称), 附属規格名称コード FROM O_建具拾２ "
                  "ORDER BY キー１, キー２"))),
              lines(QStringList{"1|1|1|ＳＯＰ|", "1|2|2|透明ガラス|007001", "1|3|4|シーリング|", "2|1|1|ＳＯＰ|",
                                "2|2|5|丁番|"}));
    EXPECT_EQ(lines(rows(*project_, QStringLiteral(
                  "SELECT キー１, キー２, 建具記号, 本体高さ, 表示計算式 FROM O_建具拾1TYPE"))),
              lines(QStringList{"1|1|T1      |   650|0.6*0.6+0.1"}));
    EXPECT_EQ(project_->scalar(QStringLiteral("SELECT COUNT(*) FROM O_建具拾2TYPE WHERE キー１ = 1")).toInt(), 1);
    calc::TateguC1_Create(*project_);
    project_->execute(QStringLiteral("UPDATE O_建具拾C1 SET 規格用キー１ = 0"));
    EXPECT_EQ(lines(flat()), lines(before));
    // No flat rows: the fittings are emptied.
    project_->execute(QStringLiteral("DELETE FROM O_建具拾C1"));
    calc::TateguC1_Reverse(*project_);
    EXPECT_EQ(project_->scalar(QStringLiteral("SELECT COUNT(*) FROM O_建具拾１")).toInt(), 0);
    EXPECT_EQ(project_->scalar(QStringLiteral("SELECT COUNT(*) FROM O_建具拾2TYPE")).toInt(), 0);
}

TEST_P(FittingsStepTest, BodiesAndItemsWorkedByHand)
{
    goldenFittings(*work());
    flatten();
    StepProgress progress;
    ASSERT_EQ(run(progress), 0) << failure_.toStdString();
    auto w = work();
    EXPECT_EQ(rows(*w, QStringLiteral("SELECT SEQNO, 仕上区分ｺｰﾄﾞ, 建具記号, 階ｺｰﾄﾞ1, 振替科目, 形状, 建具巾, 建具高, 増減分巾, 増減分高, "
                                      "内外指示, 建具個所, 巾木指示, 建具面積, キー１ FROM C_建具拾 ORDER BY SEQNO")),
              (QStringList{"1|11|AW1     | 1|120| |1.8|1.2|0|0| |  2| |2.16|11",
                           "4|11|SD1     | 1|120|1|0.9|2.1|0.3|0.5|0|  1|1|1.74|12",
                           "6|11|KV1     | 1|120| |0.3|0.3|0|0|0|  1| |0.09|13"}));
    EXPECT_EQ(lines(items(*w)), lines((QStringList{"1|AW1     |1|131|  |12|((1.8+1.2)*2)*1*2|(1.8X1.2)X2|2|11|1",
                                      "2|AW1     |2|132|  |8.64|1.8*1.2*2.0*2|(1.8X1.2)X2|2|11|2",
                                      "3|AW1     |4|134|  |6|((1.8+1.2)*2)*1*1|(1.8X1.2)X2|1|11|3",
                                      "4|SD1     |1|131|  |3.78|0.9*2.1*2*1*1|(0.9X2.1-0.3X0.5)X1|1|12|1",
                                      "5|SD1     |5|135|  |3|1*3*1|3|1|12|2"})));
}

// The bad inputs and the rules a fitting passes on to the next: a formula
// row without an item continues the item above it with the remembered cost
// item, an item row without a class is not written and neither is the row
// continuing it, a head row starts afresh (nothing carried, the remembered
// cost item blank again), "000" is one blank, a count that is no number
// counts 1, an over-long expansion is cut to 50 characters with its value
// from the whole, and two fittings of one key are both kept.
TEST_P(FittingsStepTest, EdgeCasesOfTheSteps)
{
    {
        auto w = work();
        codec::Body a = body(u"X1", u"0", u"", u"1000", u"1000", u"x");
        a.costItem = QStringLiteral("000");
        codec::Item paint = item(u"1", u"ＳＯＰ", u"W");
        paint.costItem = QStringLiteral("131");
        codec::Item cont; // a formula only: continues the item above
        cont.formula = QStringLiteral("H*3");
        codec::Item noClass = item(u"", u"名無し", u"W");
        QString formula = QStringLiteral("W");
        for (int i = 1; i < 25; ++i)
            formula += QStringLiteral("+W");
        const codec::Item longer = item(u"6", u"長い式", reinterpret_cast<const char16_t*>(formula.utf16()));
        testsupport::insertFitting(*w, false, 1, 1, a, {paint, cont, noClass, cont, longer});
        codec::Item cont2;
        cont2.formula = QStringLiteral("H*2");
        testsupport::insertFitting(*w, false, 2, 2, body(u"X1", u"0", u"", u"500", u"500", u"1"),
                                   {item(u"1", u"ＳＯＰ", u"W"), cont2});
    }
    flatten();
    StepProgress progress;
    ASSERT_EQ(run(progress), 0) << failure_.toStdString();
    auto w = work();
    EXPECT_EQ(rows(*w, QStringLiteral("SELECT SEQNO, 振替科目, 建具個所, 建具面積 FROM C_建具拾 ORDER BY SEQNO")),
              (QStringList{"1| |1|1", "6|   |  1|0.25"}));
    const QString cut = QStringLiteral("(1") + QStringLiteral("+1").repeated(24);
    ASSERT_EQ(cut.size(), 50);
    EXPECT_EQ(lines(items(*w)), lines((QStringList{"1|X1      |1|131|  |1|1*1*1|(1X1)X1|1|1|1",
                                      "2|X1      |1|131|  |3|1*3*1*1|(1X1)X1|1|1|2",
                                      "3|X1      |6|   |  |25|" + cut + "|(1X1)X1|1|1|5",
                                      "4|X1      |1|   |  |0.5|0.5*1*1|(0.5X0.5)X1|1|2|1",
                                      "5|X1      |1|   |  |1|0.5*2*1*1|(0.5X0.5)X1|1|2|2"})));
}

// A failure inside the step rolls it back and fails the run with its
// message: the work file keeps the results of the run before, and the
// outcome is that of a failed run. A stop inside the step rolls it back
// too. The step writes its rows into the work file's transaction of the
// run's results alone: the copy keeps none of them.
TEST_P(FittingsStepTest, FailureAndStopInsideTheStep)
{
    goldenFittings(*work());
    flatten();
    StepProgress ok;
    ASSERT_EQ(run(ok), 0) << failure_.toStdString();
    const QStringList before = items(*work());
    ASSERT_EQ(before.size(), 5);
    // The next run meets another fitting and fails in the surroundings.
    {
        auto w = work();
        testsupport::insertFitting(*w, false, 20, 4, body(u"ZZ9", u"0", u"", u"100", u"100", u"1"),
                                   {item(u"1", u"ＳＯＰ", u"W")});
    }
    flatten();
    StepProgress failing;
    failing.at = QStringLiteral("建具計算処理");
    failing.fail = true;
    ui_->clear();
    ui_->answer(platform::mb::OK);
    EXPECT_EQ(run(failing), 2);
    EXPECT_TRUE(failure_.startsWith(QStringLiteral("エラー "))) << failure_.toStdString();
    EXPECT_TRUE(failure_.contains(QStringLiteral("書込みに失敗しました。")));
    ASSERT_FALSE(ui_->calls().empty());
    EXPECT_EQ(ui_->calls().back().text, failure_);
    {
        auto w = work();
        EXPECT_EQ(lines(items(*w)), lines(before));
        EXPECT_EQ(app::Version_Read(*w)->outcome, 4);
        EXPECT_EQ(w->scalar(QStringLiteral("SELECT COUNT(*) FROM C_建具拾")).toInt(), 3);
        auto copy = Connection::open(app::JetSettings(settings().copyFile));
        EXPECT_TRUE(items(*copy).isEmpty());
        EXPECT_EQ(copy->scalar(QStringLiteral("SELECT COUNT(*) FROM C_建具拾")).toInt(), 0);
    }
    // A stop in the same place: the work file keeps the earlier results.
    StepProgress stopping;
    stopping.at = QStringLiteral("建具計算処理");
    EXPECT_EQ(run(stopping), 2);
    auto w = work();
    EXPECT_EQ(lines(items(*w)), lines(before));
    EXPECT_EQ(w->scalar(QStringLiteral("SELECT COUNT(*) FROM C_建具拾")).toInt(), 3);
}

// The run's end marks blank item rows of the work file's flat rows as glass;
// nothing reads the mark: the project takes no flat rows from the work file,
// and the next run blanks the rows again before its steps, with the same
// results.
TEST_P(FittingsStepTest, GlassMarkOfBlankRowsIsReadByNothing)
{
    goldenFittings(*work());
    flatten();
    StepProgress p;
    ASSERT_EQ(run(p), 0) << failure_.toStdString();
    EXPECT_FALSE(mdlConvert::TblList_CalcResult().contains(QStringLiteral("O_建具拾C1")));
    EXPECT_FALSE(mdlConvert::TblList_CheckResult().contains(QStringLiteral("O_建具拾C1")));
    const QStringList first = items(*work());
    // AW1's glass and KV1's two rows without an item.
    EXPECT_EQ(work()->scalar(QStringLiteral("SELECT COUNT(*) FROM O_建具拾C1 WHERE 材料区分 = '2'")).toInt(), 3);
    ASSERT_EQ(run(p), 0) << failure_.toStdString();
    EXPECT_EQ(lines(items(*work())), lines(first));
}

TEV_DB_TEST_SUITE(FittingsStepTest);

} // namespace

} // namespace fittings_step_test
