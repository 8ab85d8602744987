// The fitting checks of a run on a calculation copy with 5,000 fittings of
// 4 surroundings items each (the fittings of the calculation benchmark
// project), on SQLite and (with TEV_TEST_PG) PostgreSQL, headless. Unit:
// one scan of O_建具拾C1 with the display formulas joined, through the
// layer, every column read, measured in the same run on the same database.
// Reported: the full check, the simplified check and all check phases of a
// run (open, outline and simplified checks, finish-list, fitting, finish and
// timber full checks, close), each clean and with 5 % faulty lines, as
// ratios to the unit beside their bars (3x clean, 4x faulty; 10x for all
// phases).
#include "app/schema/databases.h"
#include "bench_pg.h"
#include "calc/proof/c1_chk.h"
#include "calc/proof/run_checks.h"
#include "calc/run/presteps.h"
#include "fittings/store/codec.h"
#include "platform/db/connection.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

using platform::Value;
using platform::db::Backend;
using platform::db::Connection;
namespace codec = fittings::codec;

namespace {

// Together 20,000 items in each fill. The parts table in fill is sized by kItems, so a new size
// needs matching entries there.
constexpr int kFittings = 5000;
constexpr int kItems = 4;

// Runs f once and returns only the time, so callers take results out through variables captured by
// reference.
template <class F>
double seconds(F&& f)
{
    QElapsedTimer t;
    t.start();
    f();
    return t.nsecsElapsed() / 1e9;
}

// The fittings through the codec (one in 20 items with a faulty formula or
// size when `faulty`), then the flat rows as the run makes them.
void fill(Connection& c, bool faulty)
{
    // fill runs twice on the same database, so the rows of the previous round have to go first.
    // These deletes and the single inserts below run before fill opens its transaction.
    for (const char* t : {"O_建具拾１", "O_建具拾２", "ﾌﾟﾙｰﾌｴﾗｰ", "O_概要２", "O_概要３", "O_共通概要A12", "科目名称", "集計名称",
                          "材料名称"})
        c.execute(QStringLiteral("DELETE FROM ") + QString::fromUtf8(t));
    // The 9 matches the highest floor the fittings get, since 1 + f % 9 runs from 1 to 9.
    c.execute(QStringLiteral("INSERT INTO O_共通概要A12 (階構成地下, 階構成一般, 階構成PH) VALUES ('  ', ' 9', '  ')"));
    // The 11 here is the same code that runOn puts into skbnKiteiNaibu and skbnKiteiGaibu; change
    // them together. SEQNO 1 corresponds to 連番 1 of the O_概要３ row.
    c.execute(QStringLiteral("INSERT INTO O_概要２ (区分, 仕上区分コード, SEQNO) VALUES ('A2', 11, 1)"));
    c.execute(QStringLiteral("INSERT INTO O_概要３ (区分, 連番, 集計ｺｰﾄﾞ1, 集計ｺｰﾄﾞ2, 集計ｺｰﾄﾞ3) VALUES ('A2', 1, '01', '010', '01')"));
    // Supplies the name for cost item 010, and the next insert the one for summary 01, the codes
    // every body and item below carries.
    c.execute(QStringLiteral("INSERT INTO 科目名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('3', '00', '010', '000', '建具')"));
    c.execute(QStringLiteral("INSERT INTO 集計名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('5', '00', '000', '01', '一般')"));
    std::vector<std::vector<Value>> bodies, items;
    QStringList bodyCols, itemCols;
    // Column names come from the first row only; bulkInsert then matches values to them by
    // position, so all rows of a table need the same column order.
    const auto add = [](const codec::Row& row, QStringList& cols, std::vector<std::vector<Value>>& out) {
        if (cols.isEmpty())
            for (const auto& [name, v] : row)
                cols << name;
        std::vector<Value> values;
        for (const auto& [name, v] : row)
            values.push_back(v);
        out.push_back(std::move(values));
    };
    const codec::CostItemDefaults defaults;
    int n = 0;
    for (int f = 1; f <= kFittings; ++f) {
        codec::Body b;
        b.symbol = QStringLiteral("F%1").arg(f, 5, 10, QLatin1Char('0'));
        b.naigai = QString::number(f % 2);
        b.floor = QString::number(1 + f % 9);
        b.costItem = QStringLiteral("010");
        b.summary = QStringLiteral("01");
        b.shape = QString::number(1 + f % 12);
        b.W = QString::number(600 + f % 20 * 60);
        b.H = QString::number(900 + f % 15 * 80);
        // A and B start at 100 and are never zero here, unlike in fillFittingsAndTimber. Fitting 5
        // gets W 900, H 1300, A 200 and B 100.
        b.A = QString::number(100 + f % 4 * 100);
        b.B = QString::number(100 + f % 5 * 100);
        b.count = QString::number(1 + f % 3);
        b.materialName = QStringLiteral("建具%1").arg(f % 50);
        add(codec::BodyRow(b, f, f, defaults), bodyCols, bodies);
        const struct {
            const char16_t *cls, *formula, *count, *multiplier;
        } parts[kItems] = {{u"1", u"(W+H)*2", u"", u""}, {u"2", u"W*H", u"2.0", u""}, {u"4", u"(W+H)*2", u"", u"1"},
                           {u"5", u"2", u"3", u""}};
        for (int i = 0; i < kItems; ++i) {
            // n advances only when faulty is set, because && stops early. As 20 is a multiple of
            // the four items, the hit is always the last item of every fifth fitting, first
            // fitting 5: 1,000 bad items of 20,000.
            const bool bad = faulty && ++n % 20 == 0;
            codec::Item it;
            it.materialClass = QString::fromUtf16(parts[i].cls);
            it.costItem = QStringLiteral("010");
            it.materialCode = QStringLiteral("0100%1").arg(i + 3, 2, 10, QLatin1Char('0'));
            it.materialName = QStringLiteral("附属%1").arg(i);
            it.unit = QStringLiteral("2");
            // The bad formula lacks its closing bracket and names C, for which fill sets no value.
            // The fitting's sizes stay as they are.
            it.formula = bad ? QStringLiteral("(W+C") : QString::fromUtf16(parts[i].formula);
            it.count = QString::fromUtf16(parts[i].count);
            it.multiplier = QString::fromUtf16(parts[i].multiplier);
            add(codec::ItemRow(it, f, i + 1, b.symbol, QStringLiteral("010"), QStringLiteral("01"), defaults), itemCols, items);
        }
    }
    c.beginTrans();
    c.bulkInsert(QStringLiteral("O_建具拾１"), bodyCols, bodies);
    c.bulkInsert(QStringLiteral("O_建具拾２"), itemCols, items);
    c.commitTrans();
    // The flat rows are derived from the two tables above, so this must follow their inserts.
    calc::TateguC1_Create(c);
    calc::SeqNoSet_C1(c);
}

// The unit: O_建具拾C1 with the display formulas read once, every column.
double scan(Connection& c)
{
    return seconds([&] {
        // The left joins keep flat rows that have no formula in either table, and the sort is part
        // of the unit's cost.
        auto rs = c.query(QStringLiteral("SELECT m1.*, s1.表示計算式 AS メモ, s2.表示計算式 AS Tメモ FROM ((O_建具拾C1 m1 "
                                         "LEFT JOIN O_建具拾２ s1 ON m1.SEQNO = s1.SEQNO) LEFT JOIN O_建具拾2TYPE s2 "
                                         "ON m1.SEQNO = s2.SEQNO) ORDER BY m1.タイプ区分, m1.連番, m1.枝番"));
        // Counting the non-null values makes the loop fetch every column of every row, and the
        // test on k afterwards gives the count a use. A zero count means there was nothing to
        // measure against.
        long long k = 0;
        for (; !rs->eof(); rs->moveNext())
            for (int i = 0; i < rs->fieldCount(); ++i)
                k += rs->value(i).isNull() ? 0 : 1;
        if (k == 0)
            std::printf("empty\n");
    });
}

// Discards all progress reports and never asks for a stop, so the phases are not cut short from
// this side.
class NoProgress : public calc::RunProgress {
public:
    void caption(const QString&) override {}
    void step(const QString&) override {}
    void bar(int, int) override {}
    bool stopRequested() override { return false; }
};

void runOn(Backend backend, const QString& folder)
{
    // The process id keeps runs that go on at the same time on one server from using the same
    // database name.
    const QString name = QStringLiteral("bench_fittings_checks_%1").arg(QCoreApplication::applicationPid());
    const platform::db::ConnectionSettings cs = bench::benchDatabase(backend, folder, name);
    platform::db::createDatabase(cs);
    {
        // The connection lives in this inner block so that it is closed before dropDatabase;
        // PostgreSQL refuses to drop a database that still has sessions.
        auto copy = Connection::open(cs);
        schema::createDatabase(*copy, schema::systemDatabase(schema::kWorkFileTemplate)->def);
        const char* label = backend == Backend::Sqlite ? "SQLite" : "PostgreSQL";
        proof::CheckSettings settings;
        settings.options.kaiKamSumTategu = QStringLiteral("1");
        settings.options.skbnKiteiNaibu = settings.options.skbnKiteiGaibu = 11;
        settings.options.siageKbnSumNaibu = settings.options.siageKbnSumGaibu = QStringLiteral("1");
        // The clean round comes first, and each round measures its own unit, so its ratios relate
        // to the data it has just filled.
        for (bool faulty : {false, true}) {
            fill(*copy, faulty);
            // The first scan's time is thrown away; it warms the caches so that the unit is taken
            // from a repeated read.
            scan(*copy);
            const double unit = scan(*copy);
            const long long lines = copy->scalar(QStringLiteral("SELECT COUNT(*) FROM O_建具拾C1")).toInt();
            proof::CheckRun run(*copy, {}, settings, nullptr);
            // Opened once, outside the timings, and shared by both checks below.
            run.open();
            const double full = seconds([&] { C1_CHK::C1Ck_Main(run); });
            const long long fullFound = copy->scalar(QStringLiteral("SELECT COUNT(*) FROM ﾌﾟﾙｰﾌｴﾗｰ")).toInt();
            // The findings are counted and then removed, so the next count holds only what the
            // simplified check writes. The second delete likewise gives the phases an empty table.
            copy->execute(QStringLiteral("DELETE FROM ﾌﾟﾙｰﾌｴﾗｰ"));
            const double lite = seconds([&] { C1_LiteChk::checkLiteMainC1(run); });
            const long long liteFound = copy->scalar(QStringLiteral("SELECT COUNT(*) FROM ﾌﾟﾙｰﾌｴﾗｰ")).toInt();
            copy->execute(QStringLiteral("DELETE FROM ﾌﾟﾙｰﾌｴﾗｰ"));

            proof::RunChecks phases;
            proof::RunChecks::Binding b;
            b.settings = settings;
            phases.bind(b);
            NoProgress progress;
            // The same connection fills all three database places of the context, so the phases
            // read and write this one copy.
            calc::StepContext ctx{*copy, *copy, *copy, QString(), QString(), QString(), 0, false, false, progress, QString(),
                                  calc::SummaryScope::Full};
            calc::StepStatus st = calc::StepStatus::Done;
            // A failed open skips everything, close included. After a successful open, close runs
            // even when the simplified check fails, while the full checks run only if it
            // succeeded. Closing is inside the measured time.
            const double all = seconds([&] {
                st = phases.open(ctx);
                if (st == calc::StepStatus::Done) {
                    st = phases.simplified(ctx);
                    if (st == calc::StepStatus::Done)
                        st = phases.full(ctx);
                    phases.close(ctx);
                }
            });
            // Applies to the two single checks; the bar for all phases is 10 in both rounds. With
            // a unit of 0.050 s, a full check of 0.120 s prints as 2.40x.
            const double bar = faulty ? 4 : 3;
            std::printf("%s, %s, %lld lines (full check %lld rows, simplified %lld)%s:\n"
                        "  unit scan %.3f s\n  full check %.3f s = %.2fx (bar %.0fx)\n"
                        "  simplified check %.3f s = %.2fx (bar %.0fx)\n  all check phases %.3f s = %.2fx (bar 10x)\n",
                        label, faulty ? "5 % faulty items" : "clean", lines, fullFound, liteFound,
                        st == calc::StepStatus::Done ? "" : ", phases did not finish", unit, full, full / unit, bar, lite,
                        lite / unit, bar, all, all / unit);
            // Makes the clean figures appear before the faulty round starts, even when the output
            // goes to a pipe or file and is buffered.
            std::fflush(stdout);
        }
    }
    platform::db::dropDatabase(cs);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    runOn(Backend::Sqlite, dir.path());
    // Tests only that the variable exists, so an empty value also counts as set.
    if (qEnvironmentVariableIsSet("TEV_TEST_PG"))
        runOn(Backend::Postgres, dir.path());
    else
        std::printf("PostgreSQL: TEV_TEST_PG not set, not measured\n");
    return 0;
}
