// The checks over tables of several thousand rows, faults spread over them
// so that findings fall on every side of the chunks the checks read in:
// the rows each check writes (every column, in the order written) and the
// names taken into the copy are compared, as a digest, with those of the
// same tables checked before. A change in how a check reads its tables
// (streamed, fewer columns, its look-ups made once) must leave every row
// and its place as they are; on a difference the test prints the rows.
#include "app/schema/builder.h"
#include "calc/check_copy_fixture.h"
#include "calc/proof/c1_chk.h"
#include "calc/proof/d1d9_checks.h"
#include "calc/proof/e1e9_chk.h"
#include "calc/run/presteps.h"
#include "support/fittings_rows.h"

#include <gtest/gtest.h>

namespace proof_long_tables_test {

namespace {

namespace codec = fittings::codec;

class LongTables : public testsupport::CheckCopyTest {
public:
    // The numbers 1 to `n` as the rows `i` of the table 数列, for an
    // INSERT ... SELECT.
    QString numbers(int n)
    {
        if (!copy->tableExists(QStringLiteral("数列"))) {
            copy->createTable(schema::Table(u"数列").integer(u"i").def());
            std::vector<std::vector<platform::Value>> rows;
            for (int i = 1; i <= 2000; ++i)
                rows.push_back({i});
            copy->bulkInsert(QStringLiteral("数列"), {QStringLiteral("i")}, rows);
        }
        return QStringLiteral(" FROM 数列 WHERE i <= %1").arg(n);
    }
    void clear(std::initializer_list<const char*> tables)
    {
        for (const char* t : tables)
            copy->execute(QStringLiteral("DELETE FROM ") + QString::fromUtf8(t));
    }
    void outline()
    {
        clear({"ﾌﾟﾙｰﾌｴﾗｰ", "名称未登録", "O_共通概要A12", "オプションＶ４", "O_概要２", "O_概要３", "科目名称", "集計名称",
               "O_建物ﾀｲﾌﾟA4"});
        copy->execute(QStringLiteral("INSERT INTO O_共通概要A12 (階構成地下, 階構成一般, 階構成PH) VALUES ('B1', ' 3', 'P1')"));
        copy->execute(QStringLiteral("INSERT INTO オプションＶ４ (キー, V4_Opt_科目別集計ﾀｲﾌﾟ) VALUES (1, 1)"));
        copy->execute(QStringLiteral("INSERT INTO O_概要２ (区分, 仕上区分コード, SEQNO) VALUES ('A2', 11, 1)"));
        copy->execute(QStringLiteral("INSERT INTO O_概要３ (区分, 連番, 集計ｺｰﾄﾞ1, 集計ｺｰﾄﾞ2, 集計ｺｰﾄﾞ3) VALUES ('A2', 1, '01', '010', '01')"));
        copy->execute(QStringLiteral("INSERT INTO 科目名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('3', '00', '010', '000', '工事')"));
        copy->execute(QStringLiteral("INSERT INTO 集計名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('5', '00', '000', '01', '一般')"));
        copy->execute(QStringLiteral("INSERT INTO O_建物ﾀｲﾌﾟA4 (ﾀｲﾌﾟｺｰﾄﾞ) VALUES ('01')"));
    }

    // 1,300 fittings of floor 1 with two items each; symbols come back after
    // 1,000, some formulas, sizes, counts and summary codes are faulty.
    void fittings()
    {
        outline();
        clear({"O_建具拾１", "O_建具拾２"});
        testsupport::FittingBatch batch(false);
        for (int f = 1; f <= 1300; ++f) {
            codec::Body b;
            b.symbol = QStringLiteral("D%1").arg(f % 1000);
            b.costItem = QStringLiteral("010");
            b.summary = f % 17 == 0 ? QStringLiteral("02") : QStringLiteral("01");
            b.W = f % 11 == 0 ? QString() : QStringLiteral("900");
            b.H = QStringLiteral("2000");
            b.count = f % 13 == 0 ? QStringLiteral("1.5") : QStringLiteral("1");
            b.materialName = QStringLiteral("扉");
            std::vector<codec::Item> items;
            for (int k = 0; k < 2; ++k) {
                codec::Item it;
                it.materialClass = f % 19 == 0 && k == 1 ? QString() : QStringLiteral("1");
                it.costItem = QStringLiteral("010");
                it.summary = QStringLiteral("01");
                it.materialName = QStringLiteral("塗装");
                it.unit = QStringLiteral("2");
                it.formula = f % 7 == k ? QStringLiteral("W*(H") : QStringLiteral("W*H");
                items.push_back(it);
            }
            batch.add(f, f, b, items);
        }
        batch.write(*copy);
        calc::TateguC1_Create(*copy);
        calc::SeqNoSet_C1(*copy);
    }

    // 500 rooms of floors 1 to 3 with four lines each; some rooms lack a
    // dimension or their lines, some lines lack their room, unit or
    // finish, or use a symbol the room has no value for.
    void takeoff()
    {
        outline();
        clear({"O_仕上拾Ｄ１", "O_仕上拾Ｄ９", "O_仕上拾D1TYPE", "O_仕上拾D9TYPE", "O_仕上ﾘｽﾄB1", "部位名称"});
        copy->execute(QStringLiteral("INSERT INTO O_仕上ﾘｽﾄB1 (キー１, 仕上ﾘｽﾄ部位ｺｰﾄﾞ, 仕上ﾘｽﾄ仕上ｺｰﾄﾞ) VALUES (1, '001', '0000000001')"));
        copy->execute(QStringLiteral("INSERT INTO 部位名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('4', '00', '000', '001', '床')"));
        copy->execute(QStringLiteral(
            "INSERT INTO O_仕上拾Ｄ１ (区分, 連番, 枝番, キー１, キー２, ＳＥＱＮＯ, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋ＮＯ, 仕上区分ｺｰﾄﾞ, ﾀｲﾌﾟ, "
            "最大寸法Ｘ, 最大寸法Ｙ, 増減寸法Ｘ, 増減寸法Ｙ, 天井, 巾木, 床面積, 周長, 壁面積, 壁巾木影響無, 新旧フラグ, ショットコード) "
            "SELECT 'D1', i, 0, i, i, i * 100, CASE WHEN i % 3 = 0 THEN ' 2' ELSE ' 1' END, '  ', "
            "CASE WHEN i % 23 = 0 THEN '   7' ELSE '  ' || CAST(i % 90 + 10 AS VARCHAR(4)) END, 0, '1', "
            "CASE WHEN i % 9 = 0 THEN ' ' ELSE '540' END, '320', '100', '100', '250', '60', "
            "CASE WHEN i % 29 = 0 THEN 0 ELSE 17.28 END, 17.2, 43, 40, 1, 0") + numbers(500));
        copy->execute(QStringLiteral(
            "INSERT INTO O_仕上拾Ｄ９ (区分, 連番Ｄ１, 連番Ｄ９, 枝番, ＳＥＱＮＯ, ＳＥＱＮＯＳｕｂ, 仕上ﾘｽﾄｺｰﾄﾞ部位, 仕上ﾘｽﾄｺｰﾄﾞ仕上, "
            "仕上部位ｺｰﾄﾞ, 仕上仕上ｺｰﾄﾞ, 仕上名称, 単位, 増減式, 自動演算, 合成ﾌﾗｸﾞ, 結合ﾌﾗｸﾞ, キー１, キー２, キー３, 集計ｺｰﾄﾞ) "
            "SELECT 'D9', CASE WHEN i % 97 = 0 THEN 9000 + i WHEN i % 31 = 0 THEN (i + 3) / 4 + 1 ELSE (i + 3) / 4 END, "
            "(i + 3) % 4 + 1, 0, 100000 + i, i, '001', CASE WHEN i % 41 = 0 THEN '0000000002' ELSE '0000000001' END, "
            "'001', '0000000001', CASE WHEN i % 37 = 0 THEN ' ' ELSE '床ﾀｲﾙ' END, "
            "CASE WHEN i % 7 = 0 THEN ' ' ELSE 'm' END, "
            "CASE WHEN i % 5 = 0 THEN 'A*S' WHEN i % 11 = 0 THEN 'A*(B' ELSE 'A*B' END, "
            "CASE WHEN i % 13 = 0 THEN '1' ELSE ' ' END, 0, 0, (i + 3) / 4, (i + 3) % 4 + 1, 1, "
            "CASE WHEN i % 43 = 0 THEN '02' ELSE '01' END") + numbers(2000));
        // rooms without lines
        copy->execute(QStringLiteral("DELETE FROM O_仕上拾Ｄ９ WHERE キー１ IN (50, 51, 333)"));
    }

    // 40 rooms with 40 timber lines each; some sections, units, cost items
    // and paintings are faulty.
    void timber()
    {
        outline();
        clear({"O_木材拾E1", "O_木材拾E9", "単位ﾏｽﾀｰ"});
        copy->execute(QStringLiteral("INSERT INTO 単位ﾏｽﾀｰ (単位ｺｰﾄﾞ, 単位名称) VALUES ('1', 'm')"));
        copy->execute(QStringLiteral(
            "INSERT INTO O_木材拾E1 (区分, 連番, 枝番, キー１, キー２, SEQNO, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋NO, 元の部屋階, 元の部屋部屋NO, "
            "部屋名称ｺｰﾄﾞ, 個所, 部分別ｺｰﾄﾞ, 仕上区分ｺｰﾄﾞ, 場所名称ｺｰﾄﾞ) "
            "SELECT 'E1', i, 0, i, i, 100 + i, CASE WHEN i % 4 = 0 THEN ' 2' ELSE ' 1' END, '  ', "
            "CASE WHEN i % 9 = 0 THEN '   1' ELSE '  ' || CAST(i + 10 AS VARCHAR(4)) END, '  ', '    ', '   ', '  1', '   ', 0, "
            "'   '") + numbers(40));
        copy->execute(QStringLiteral(
            "INSERT INTO O_木材拾E9 (区分, 連番E1, 連番E9, 枝番, キー１, キー２, SEQNO, 木材振替科目, 木材名称ｺｰﾄﾞ科目, "
            "木材名称ｺｰﾄﾞ材料, 木材規格ｺｰﾄﾞ科目, 木材規格ｺｰﾄﾞ規格, 木材単位, 木材寸法縦, 木材寸法横, 木材寸法長, 個所, 余長個所, "
            "塗装振替科目, 塗装名称ｺｰﾄﾞ科目, 塗装名称ｺｰﾄﾞ材料, 塗装規格ｺｰﾄﾞ分類, 塗装規格ｺｰﾄﾞ規格, 形状, 塗装単位, 指示, "
            "塗装寸法長, 塗装寸法高, 木材材料名称, 木材規格名称, 塗装名称, 塗装規格名称, 木材場所ｺｰﾄﾞ) "
            "SELECT 'E9', (i + 39) / 40, i, 0, (i + 39) / 40, i, 200 + i, "
            "CASE WHEN i % 11 = 0 THEN '999' ELSE '010' END, '010', '001', '   ', '   ', "
            "CASE WHEN i % 7 = 0 THEN '7' ELSE '1' END, CASE WHEN i % 5 = 0 THEN '1000' ELSE '  30' END, '  40', ' 300', "
            "'  2', '  ', '   ', '   ', '   ', '   ', '   ', ' ', CASE WHEN i % 13 = 0 THEN '1' ELSE ' ' END, ' ', '      ', "
            "'      ', CASE WHEN i % 17 = 0 THEN ' ' ELSE '杉' END, ' ', CASE WHEN i % 13 = 0 THEN 'OP' ELSE ' ' END, ' ', "
            "'   '") + numbers(1600));
    }

    std::string checked(const std::function<void(proof::CheckRun&)>& checks, int rtnSelect = 0)
    {
        testsupport::CheckProgress progress;
        proof::CheckSettings settings;
        settings.rtnSelect = rtnSelect;
        settings.yieldMs = 0;
        settings.options.skbnKiteiNaibu = 11;
        settings.options.siageKbnSumNaibu = QStringLiteral("1");
        proof::CheckSources sources;
        sources.units = copy.get();
        sources.costItems = copy.get();
        proof::CheckRun run(*copy, sources, settings, &progress);
        run.open();
        checks(run);
        rows_.clear();
        for (const char* table : {"ﾌﾟﾙｰﾌｴﾗｰ", "名称未登録", "科目名称", "集計名称", "部位名称", "材料名称", "摘要名称"})
            for (auto rs = copy->query(QStringLiteral("SELECT * FROM ") + QString::fromUtf8(table)); !rs->eof(); rs->moveNext()) {
                QString row = QString::fromUtf8(table);
                for (int c = 0; c < rs->fieldCount(); ++c)
                    row += u'|' + rs->value(c).toDisplayText();
                rows_ << row;
            }
        unsigned long long h = 1469598103934665603ULL;
        for (const QString& r : rows_)
            for (const char c : r.toUtf8() + '\n')
                h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
        return QStringLiteral("%1:%2").arg(rows_.size()).arg(h, 16, 16, QLatin1Char('0')).toStdString();
    }
    std::string rows() const { return rows_.join(u'\n').toStdString(); }
    // The digest checked before on SQLite and on PostgreSQL (whose stored
    // numbers and texts read back apart in places). Each case has a copy of
    // its own: rows deleted before a check would leave room in the server's
    // pages that the rows written then may take, out of their order.
    std::string before(const char* sqlite, const char* postgres) const
    {
        return GetParam() == platform::db::Backend::Sqlite ? sqlite : postgres;
    }

    QStringList rows_;
};

} // namespace

// Each check over its tables, with the digests of its findings as they
// were (SQLite, PostgreSQL).
TEST_P(LongTables, EveryCheckKeepsItsFindings)
{
    using Fill = void (LongTables::*)();
    using Checks = void (*)(proof::CheckRun&);
    struct Case {
        const char* name;
        Fill fill;
        Checks checks;
        int rtnSelect;
        const char* sqlite;
        const char* postgres;
    };
    const Case cases[] = {
        {"fittings, simplified", &LongTables::fittings, [](proof::CheckRun& run) { C1_LiteChk::checkLiteMainC1(run); }, 0,
         "454:13c0fcd7407321f6", "454:13c0fcd7407321f6"},
        {"fittings, full", &LongTables::fittings, [](proof::CheckRun& run) { C1_CHK::C1Ck_Main(run); }, 0,
         "627:ef5b8761eeb3355b", "627:ef5b8761eeb3355b"},
        {"fittings, without the formula check", &LongTables::fittings,
         [](proof::CheckRun& run) { C1_CHK::C1Ck_Main(run); }, 1, "138:6d5f2eefe4329cec", "138:6d5f2eefe4329cec"},
        {"finish take-off, simplified", &LongTables::takeoff,
         [](proof::CheckRun& run) {
             for (bool type : {false, true}) {
                 D1D9_LiteChk::checkLiteMainD1(run, type);
                 D1D9_LiteChk::checkLiteMainD9(run, type);
             }
         },
         0, "2899:37afd4ef8f024d1b", "2899:30ac8f7051254f6f"},
        {"finish take-off, full", &LongTables::takeoff,
         [](proof::CheckRun& run) {
             for (bool type : {false, true}) {
                 chksiaged1d9::checkMainD1(run, type);
                 chksiaged1d9::checkMainD9(run, type);
             }
         },
         0, "2593:714a722deea9e02d", "2593:fdde5f7ab8801b51"},
        {"timber, simplified", &LongTables::timber, [](proof::CheckRun& run) { E1E9_LiteChk::Main(run); }, 0,
         "388:8ccaafa92f82d0fb", "388:8ccaafa92f82d0fb"},
        {"timber, full", &LongTables::timber, [](proof::CheckRun& run) { E1E9_CHK::Main(run); }, 0,
         "1775:93acded7f55bf2ea", "1775:6ddc58a89626b2ee"},
    };
    int k = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case on a copy of its own.
        copy = newDatabase(QStringLiteral("copy%1").arg(++k));
        schema::createDatabase(*copy, schema::systemDatabase(schema::kWorkFileTemplate)->def);
        copy->createTable(schema::unitMasterTables().front());
        (this->*c.fill)();
        EXPECT_EQ(checked(c.checks, c.rtnSelect), before(c.sqlite, c.postgres)) << rows();
    }
}

TEV_DB_TEST_SUITE(LongTables);

} // namespace proof_long_tables_test
