// The proof checks of a run on a calculation copy of 2,000 rooms x 60 lines,
// on SQLite and (with TEV_TEST_PG) PostgreSQL, headless. Unit: one scan of
// the line table through the layer (the columns the line check reads, in its
// walk order), measured in the same run on the same database. Reported: the
// line check with the formula rules (the formula parser included), the room
// check, and all check phases of a run as the run calls them (open, outline
// and simplified checks, finish-list, full room, line and timber checks of
// both take-off kinds, close), each on clean data and with 5 % faulty
// lines, as ratios to the unit beside the bar each must stay under.
#include "app/schema/databases.h"
#include "app/workfile.h"
#include "bench_pg.h"
#include "calc/proof/a11a12_chk.h"
#include "calc/proof/d1d9_checks.h"
#include "calc/proof/formula_check.h"
#include "calc/proof/run_checks.h"
#include "platform/db/connection.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

using platform::Value;
using platform::db::Backend;
using platform::db::Connection;

namespace {

constexpr int kRooms = 2000;
constexpr int kLines = 60;

void fill(Connection& c, bool faulty)
{
    c.execute(QStringLiteral("DELETE FROM O_仕上拾Ｄ１"));
    c.execute(QStringLiteral("DELETE FROM O_仕上拾Ｄ９"));
    c.execute(QStringLiteral("DELETE FROM ﾌﾟﾙｰﾌｴﾗｰ"));
    c.execute(QStringLiteral("DELETE FROM O_共通概要A12"));
    c.execute(QStringLiteral("INSERT INTO O_共通概要A12 (階構成地下, 階構成一般, 階構成PH) VALUES ('B1', ' 9', 'P1')"));
    c.execute(QStringLiteral("DELETE FROM O_仕上ﾘｽﾄB1"));
    c.execute(QStringLiteral("INSERT INTO O_仕上ﾘｽﾄB1 (キー１, 仕上ﾘｽﾄ部位ｺｰﾄﾞ, 仕上ﾘｽﾄ仕上ｺｰﾄﾞ) VALUES (1, '001', '0000000001')"));
    c.execute(QStringLiteral("DELETE FROM 部位名称"));
    c.execute(QStringLiteral("INSERT INTO 部位名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3) VALUES ('4', '00', '000', '001')"));
    std::vector<std::vector<Value>> rooms, lines;
    int seq = 0, n = 0;
    for (int r = 1; r <= kRooms; ++r) {
        rooms.push_back({QStringLiteral("D1"), r, 0, r, r, ++seq, QString::number(1 + r % 9).rightJustified(2, u' '),
                         QString::number(r).rightJustified(4, u' '), 0, QStringLiteral("1"), QStringLiteral("540"),
                         QStringLiteral("320"), QStringLiteral("100"), QStringLiteral("100"), QStringLiteral("250"),
                         QStringLiteral("60"), 17.28, 17.2, 43.0, 40.0, 1, 0});
        for (int l = 1; l <= kLines; ++l) {
            const bool item = l % 3 == 1;
            const bool bad = faulty && ++n % 20 == 0;
            lines.push_back({QStringLiteral("D9"), r, l, 0, ++seq, item ? seq : seq - (l - 1) % 3,
                             item ? QStringLiteral("001") : QStringLiteral("   "),
                             item ? QStringLiteral("0000000001") : QStringLiteral("          "),
                             item ? QStringLiteral("床ﾀｲﾙ") : QString(), item ? QStringLiteral("m") : QString(),
                             bad ? QStringLiteral("(A+B)2") : QStringLiteral("(A+B)*2*E-0.9*0.9"), QStringLiteral(" "),
                             0, 0, r, l, 1});
        }
    }
    c.beginTrans();
    c.bulkInsert(QStringLiteral("O_仕上拾Ｄ１"),
                 {QStringLiteral("区分"), QStringLiteral("連番"), QStringLiteral("枝番"), QStringLiteral("キー１"),
                  QStringLiteral("キー２"), QStringLiteral("ＳＥＱＮＯ"), QStringLiteral("階ｺｰﾄﾞ1"), QStringLiteral("部屋ＮＯ"),
                  QStringLiteral("仕上区分ｺｰﾄﾞ"), QStringLiteral("ﾀｲﾌﾟ"), QStringLiteral("最大寸法Ｘ"), QStringLiteral("最大寸法Ｙ"),
                  QStringLiteral("増減寸法Ｘ"), QStringLiteral("増減寸法Ｙ"), QStringLiteral("天井"), QStringLiteral("巾木"),
                  QStringLiteral("床面積"), QStringLiteral("周長"), QStringLiteral("壁面積"), QStringLiteral("壁巾木影響無"),
                  QStringLiteral("新旧フラグ"), QStringLiteral("ショットコード")},
                 rooms);
    c.bulkInsert(QStringLiteral("O_仕上拾Ｄ９"),
                 {QStringLiteral("区分"), QStringLiteral("連番Ｄ１"), QStringLiteral("連番Ｄ９"), QStringLiteral("枝番"),
                  QStringLiteral("ＳＥＱＮＯ"), QStringLiteral("ＳＥＱＮＯＳｕｂ"), QStringLiteral("仕上ﾘｽﾄｺｰﾄﾞ部位"),
                  QStringLiteral("仕上ﾘｽﾄｺｰﾄﾞ仕上"), QStringLiteral("仕上名称"), QStringLiteral("単位"), QStringLiteral("増減式"),
                  QStringLiteral("自動演算"), QStringLiteral("合成ﾌﾗｸﾞ"), QStringLiteral("結合ﾌﾗｸﾞ"), QStringLiteral("キー１"),
                  QStringLiteral("キー２"), QStringLiteral("キー３")},
                 lines);
    c.commitTrans();
}

template <class F>
double seconds(F&& f)
{
    QElapsedTimer t;
    t.start();
    f();
    return t.nsecsElapsed() / 1e9;
}

// The unit: the line table read once, the check's columns in its order.
double scan(Connection& c)
{
    return seconds([&] {
        auto rs = c.query(QStringLiteral("SELECT * FROM O_仕上拾Ｄ９ ORDER BY 連番Ｄ１, 連番Ｄ９, 枝番"));
        long long n = 0;
        for (; !rs->eof(); rs->moveNext())
            for (int i = 0; i < rs->fieldCount(); ++i)
                n += rs->value(i).isNull() ? 0 : 1;
        if (n == 0)
            std::printf("empty\n");
    });
}

class NoProgress : public calc::RunProgress {
public:
    void caption(const QString&) override {}
    void step(const QString&) override {}
    void bar(int, int) override {}
    bool stopRequested() override { return false; }
};

void runOn(Backend backend, const QString& folder)
{
    const QString name = QStringLiteral("bench_proof_%1").arg(QCoreApplication::applicationPid());
    const platform::db::ConnectionSettings cs = bench::benchDatabase(backend, folder, name);
    platform::db::createDatabase(cs);
    {
        auto copy = Connection::open(cs);
        schema::createDatabase(*copy, schema::systemDatabase(schema::kWorkFileTemplate)->def);
        const char* label = backend == Backend::Sqlite ? "SQLite" : "PostgreSQL";
        for (bool faulty : {false, true}) {
            fill(*copy, faulty);
            // The first read after the load also settles the new rows on the
            // server; the unit is the second, as every check reads them.
            scan(*copy);
            const double unit = scan(*copy);
            proof::RunFormulaCheck formulas;
            formulas.bind(nullptr, false);
            proof::CheckRun run(*copy, {}, {}, nullptr);
            run.formulaCheck = &formulas;
            run.open();
            const double room = seconds([&] { chksiaged1d9::checkMainD1(run, false); });
            copy->execute(QStringLiteral("DELETE FROM ﾌﾟﾙｰﾌｴﾗｰ"));
            const double line = seconds([&] { chksiaged1d9::checkMainD9(run, false); });
            const long long found = copy->scalar(QStringLiteral("SELECT COUNT(*) FROM ﾌﾟﾙｰﾌｴﾗｰ")).toInt();
            copy->execute(QStringLiteral("DELETE FROM ﾌﾟﾙｰﾌｴﾗｰ"));

            // Every check phase of a run, through the phases the run calls.
            proof::RunChecks phases;
            proof::RunChecks::Binding b;
            b.formulaCheck = &formulas;
            phases.bind(b);
            NoProgress progress;
            calc::StepContext ctx{*copy, *copy, *copy, QString(), QString(), QString(), 0, false, false, progress, QString(),
                                  calc::SummaryScope::Full};
            calc::StepStatus st = calc::StepStatus::Done;
            const double all = seconds([&] {
                st = phases.open(ctx);
                if (st == calc::StepStatus::Done) {
                    st = phases.simplified(ctx);
                    if (st == calc::StepStatus::Done)
                        st = phases.full(ctx);
                    phases.close(ctx);
                }
            });
            const long long allFound = copy->scalar(QStringLiteral("SELECT COUNT(*) FROM ﾌﾟﾙｰﾌｴﾗｰ")).toInt();
            const double extra = faulty ? 1 : 0;
            std::printf("%s, %s lines (%lld rows from the line check, %lld from all phases%s):\n"
                        "  unit scan %.3f s\n  line check with formula rules %.3f s = %.2fx (bar %.0fx)\n"
                        "  room check %.3f s = %.2fx (bar %.0fx)\n  all check phases %.3f s = %.2fx (bar %.0fx)\n",
                        label, faulty ? "5 % faulty" : "clean", found, allFound,
                        st == calc::StepStatus::Done ? "" : ", phases did not finish", unit, line, line / unit, 3 + extra,
                        room, room / unit, 2 + extra, all, all / unit, 10 + extra);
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
    if (qEnvironmentVariableIsSet("TEV_TEST_PG"))
        runOn(Backend::Postgres, dir.path());
    else
        std::printf("PostgreSQL: TEV_TEST_PG not set, not measured\n");
    return 0;
}
