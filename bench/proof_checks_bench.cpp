// The proof checks of a run on a calculation copy of 2,000 rooms x 60 lines
// (SQLite, headless). Unit: one scan of the line table through the layer
// (the columns the line check reads, in its walk order), measured in the same
// run. Reported: the line check with the formula rules, the room check and
// all check phases (outline, simplified and full checks of both take-off
// kinds), each on clean data and with 5 % faulty lines, as ratios to the unit.
#include "app/schema/databases.h"
#include "app/workfile.h"
#include "calc/proof/a11a12_chk.h"
#include "calc/proof/d1d9_checks.h"
#include "platform/db/connection.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

using platform::Value;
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

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    auto cs = kyotu::JetSettings(dir.path() + QStringLiteral("/Q80_TMPTEV.Q80"));
    cs.createIfMissing = true;
    auto copy = Connection::open(cs);
    schema::createDatabase(*copy, schema::systemDatabase(schema::kWorkFileTemplate)->def);
    for (bool faulty : {false, true}) {
        fill(*copy, faulty);
        const double unit = scan(*copy);
        proof::CheckRun run(*copy, {}, {}, nullptr);
        run.open();
        const double room = seconds([&] { chksiaged1d9::checkMainD1(run, false); });
        copy->execute(QStringLiteral("DELETE FROM ﾌﾟﾙｰﾌｴﾗｰ"));
        const double line = seconds([&] { chksiaged1d9::checkMainD9(run, false); });
        const long long found = copy->scalar(QStringLiteral("SELECT COUNT(*) FROM ﾌﾟﾙｰﾌｴﾗｰ")).toInt();
        copy->execute(QStringLiteral("DELETE FROM ﾌﾟﾙｰﾌｴﾗｰ"));
        const double all = seconds([&] {
            A11A12_CHK::Main(run);
            for (bool type : {false, true}) {
                D1D9_LiteChk::checkLiteMainD1(run, type);
                D1D9_LiteChk::checkLiteMainD9(run, type);
            }
            for (bool type : {false, true}) {
                chksiaged1d9::checkMainD1(run, type);
                chksiaged1d9::checkMainD9(run, type);
            }
        });
        std::printf("%s lines (%lld rows from the line check): unit scan %.3f s; room check %.3f s (%.2fx); line check "
                    "%.3f s (%.2fx); all check phases %.3f s (%.2fx)\n",
                    faulty ? "5 % faulty" : "clean", found, unit, room, room / unit, line, line / unit, all, all / unit);
    }
    return 0;
}
