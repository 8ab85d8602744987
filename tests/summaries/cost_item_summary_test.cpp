// The cost-item summary on a small work copy, on both backends: the index
// `科目鑑`, the work rows and the summary rows, worked out by hand.
#include "app/schema/databases.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "platform/textfold.h"
#include "projects/run_window_recorder.h"
#include "summaries/bubun_sum.h"
#include "summaries/kamoku_collect.h"
#include "summaries/kamoku_index.h"
#include "summaries/kamoku_rules.h"
#include "summaries/kamoku_write.h"
#include "summaries/run_context.h"
#include "summaries/summary_step.h"
#include "support/dbtest.h"
#include "support/schema_check.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <utility>

namespace cost_item_summary_test {

// Readable failures: texts as UTF-8.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

using platform::Value;
using summaries::Connection;

namespace {

const platform::db::DatabaseDef& databaseDef(const char16_t* name)
{
    for (const auto& db : schema::systemDatabases())
        if (db.def.name == QString::fromUtf16(name))
            return db.def;
    throw std::runtime_error("no such database");
}

const platform::db::DatabaseDef& workFileDef()
{
    return databaseDef(schema::kWorkFileTemplate);
}

class CostItemSummary : public testsupport::DbTest {
protected:
    // The fifty-odd tables are made once per build and backend and copied
    // for each test (made one by one, they cost a PostgreSQL case about half
    // a second of the server's time).
    void SetUp() override
    {
        if (!setUpMadeOnce(QStringLiteral("cost-item-summary"), [this] { makeTables(); }))
            return;
        db = connect();
        req.names = {db.get(), db.get(), db.get()};
        req.showErrors = false;
    }
    void makeTables()
    {
        auto made = newDatabase();
        testsupport::createTables(*made, workFileDef().tables,
                                  {u"オプション", u"オプションＶ２", u"オプションＶ４", u"O_概要３", u"O_概要２", u"O_建物ﾀｲﾌﾟA4",
                                   u"階構成", u"ロス率", u"大小部位定義", u"細目", u"O_仕上ﾘｽﾄB1", u"O_仕上ﾘｽﾄB2",
                                   u"C_仕上拾D1", u"C_仕上拾D9", u"科目鑑", u"科目別集計ワーク", u"科目別集計ワーク2",
                                   u"科目別集計", u"種目名称", u"科目名称", u"集計名称", u"部位名称", u"C_木材拾E1",
                                   u"C_木材拾E9", u"O_木材拾E91", u"C_建具拾", u"C_建具廻", u"O_建具拾１", u"O_建具拾３",
                                   u"O_建具拾1TYPE", u"O_建具拾3TYPE", u"科目階鑑", u"科目別階別集計", u"内外名称",
                                   u"ﾀｲﾌﾟ名称", u"バージョン", u"オプションＶ３", u"部分鑑", u"部分別集計ワーク",
                                   u"部分別集計ワーク2", u"部分別集計", u"O_建物部分別A3", u"部位別集計横軸",
                                   u"部位別集計縦軸", u"部位別資料WK", u"部位別資料", u"O_共通概要A11", u"O_共通概要A12"});
        testsupport::createTables(*made, databaseDef(schema::kUnitMaster).tables, {u"単位ﾏｽﾀｰ"});
    }
    void TearDown() override
    {
        db.reset();
        DbTest::TearDown();
    }

    void layout(int type, std::initializer_list<const char*> elements)
    {
        db->execute(QStringLiteral("DELETE FROM オプションＶ４"));
        db->execute(QStringLiteral("INSERT INTO オプションＶ４ (キー, V4_Opt_科目別集計ﾀｲﾌﾟ) VALUES (1, ?)"), {Value(type)});
        int n = 1;
        for (const char* e : elements)
            db->execute(QStringLiteral("UPDATE オプションＶ４ SET V4_Opt_科目別集計要素%1 = ?").arg(n++), {Value(e)});
    }
    // One outline-3 row per entry: the level (1 to 6) and its code.
    void outline(std::initializer_list<std::pair<int, const char*>> rows, int naigai = 0, int siage = 0)
    {
        int seq = 0;
        for (const auto& [level, code] : rows)
            db->execute(QStringLiteral("INSERT INTO O_概要３ (連番, 集計ｺｰﾄﾞ%1, 内外集計, 仕上区分集計) VALUES (?, ?, ?, ?)")
                            .arg(level),
                        {Value(++seq), Value(code), Value(naigai), Value(siage)});
    }
    void floors(std::initializer_list<const char*> codes)
    {
        int key = 0;
        for (const char* c : codes)
            db->execute(QStringLiteral("INSERT INTO 階構成 (キー, 階ｺｰﾄﾞ, 内外) VALUES (?, ?, 2)"), {Value(++key), Value(c)});
    }
    void finishLine(int key1, const char* part, const char* finish, int eda, const char* kamoku, const char* shukei,
                    const char* factor = "", const char* unit = "1")
    {
        db->execute(QStringLiteral("INSERT INTO O_仕上ﾘｽﾄB1 (キー１, SEQNO, 枝番, 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, "
                                   "仕上ﾘｽﾄ部位ｺｰﾄﾞ, 仕上ﾘｽﾄ仕上ｺｰﾄﾞ, 振替科目, 仕上名称ｺｰﾄﾞ科目, 集計ｺｰﾄﾞ, 変換係数, 単位, "
                                   "仕上名称, 場所名称) VALUES (?, ?, ?, ?, ?, ?, ?, '', ?, ?, ?, ?, ?, ?)"),
                    {Value(key1), Value(key1), Value(eda), Value(part), Value(finish), Value(eda == 1 ? part : ""),
                     Value(eda == 1 ? finish : ""), Value(kamoku), Value(shukei), Value(factor), Value(unit),
                     Value(u"ビニル床シート"), Value(u"床")});
    }
    void room(int typeKbn, const char* kai, const char* no, int places, int siageKbn = 11)
    {
        db->execute(QStringLiteral("INSERT INTO C_仕上拾D1 (タイプ区分, 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋NO, 個所) "
                                   "VALUES (?, ?, ?, '', ?, ?)"),
                    {Value(typeKbn), Value(siageKbn), Value(kai), Value(no), Value(places)});
    }
    void item(int typeKbn, int seq, const char* kai, const char* no, const char* part, const char* finish, double qty,
              int key1, int key2, int siageKbn = 11)
    {
        db->execute(QStringLiteral("INSERT INTO C_仕上拾D9 (タイプ区分, D9seq, 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋NO, "
                                   "仕上ﾘｽﾄｺｰﾄﾞ部位, 仕上ﾘｽﾄｺｰﾄﾞ仕上, 数量, キー１, キー２) "
                                   "VALUES (?, ?, ?, ?, '', ?, ?, ?, ?, ?, ?)"),
                    {Value(typeKbn), Value(seq), Value(siageKbn), Value(kai), Value(no), Value(part), Value(finish),
                     Value(qty), Value(key1), Value(key2)});
    }
    // A calculated timber line: unit, section, length total, pieces, the
    // timber and painting cost items and the painting quantity.
    void timber(int seq, const char* kai, const char* furikae, const char* shukei, const char* unit, double tate,
                double yoko, double length, int pieces, const char* paintFurikae, double paintQty, int key1, int key2,
                const char* name = "杉", const char* roomNo = "0001")
    {
        db->execute(QStringLiteral("INSERT INTO C_木材拾E9 (タイプ区分, 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋NO, SEQNO, 木材振替科目, "
                                   "集計ｺｰﾄﾞ, 木材単位, 木材寸法縦, 木材寸法横, 木材寸法長, 木材個所, 木材長さ計, 木材材積計, "
                                   "塗装振替科目, 塗装集計ｺｰﾄﾞ, 塗装単位, 数量, キー１, キー２, 木材材料名称, 塗装名称) "
                                   "VALUES (0, 11, ?, '', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, '3', ?, ?, ?, ?, 'OP')"),
                    {Value(kai), Value(roomNo), Value(seq), Value(furikae), Value(shukei), Value(unit), Value(tate),
                     Value(yoko), Value(length), Value(pieces), Value(length), Value(paintFurikae), Value(shukei),
                     Value(paintQty), Value(key1), Value(key2), Value(name)});
    }
    // A calculated fitting body and its row of the fitting list.
    struct Body {
        int pass, key1, listPos;
        const char *kai, *naigai, *kigo, *shape;
        double width, height;
        const char* kosho;
        int seq;
    };
    void body(const Body& b)
    {
        db->execute(QStringLiteral("INSERT INTO C_建具拾 (タイプ区分, 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1, 内外指示, 振替科目, 科目分類ｺｰﾄﾞ, 名称, "
                                   "規格, 材料名称, 規格名称, 集計, 建具記号, 形状, 建具巾, 建具高, 建具個所, SEQNO, キー１) "
                                   "VALUES (?, 11, ?, ?, '', ' 50', '1', '2', ?, 'SD', '1', ?, ?, ?, ?, ?, ?, ?)"),
                    {Value(b.pass), Value(b.kai), Value(b.naigai), Value(u"鋼製建具"), Value(b.kigo), Value(b.shape),
                     Value(b.width), Value(b.height), Value(b.kosho), Value(b.seq), Value(b.key1)});
        db->execute(QStringLiteral("INSERT INTO %1 (キー１, キー２, 建具形状) VALUES (?, ?, ?)")
                        .arg(b.pass == 1 ? QStringLiteral("O_建具拾1TYPE") : QStringLiteral("O_建具拾１")),
                    {Value(b.key1), Value(b.listPos), Value(b.shape)});
    }
    // A calculated surroundings item: material class and code, unit, sizes,
    // sign and quantity.
    struct Item {
        int key1, key2;
        const char *kai, *naigai, *kigo, *cls, *zairyo, *name, *unit;
        double length, height;
        const char* sign;
        double qty;
        int seq;
    };
    void surroundings(const Item& i)
    {
        db->execute(QStringLiteral("INSERT INTO C_建具廻 (タイプ区分, 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1, 内外指示, 建具記号, 材料区分, 振替科目, "
                                   "名称科目ｺｰﾄﾞ, 名称材料ｺｰﾄﾞ, 附属材料名称, 単位, 寸法長, 寸法高, 符号, 数量, 集計, SEQNO, "
                                   "キー１, キー２) VALUES (0, 11, ?, ?, ?, ?, '', ' 50', ?, ?, ?, ?, ?, ?, ?, '1', ?, ?, ?)"),
                    {Value(i.kai), Value(i.naigai), Value(i.kigo), Value(i.cls), Value(i.zairyo),
                     Value(QString::fromUtf8(i.name)), Value(i.unit), Value(i.length), Value(i.height), Value(i.sign),
                     Value(i.qty), Value(i.seq), Value(i.key1), Value(i.key2)});
    }
    void units()
    {
        for (const auto& [code, name, link] : {std::tuple{"3", "ｍ2", "0"}, {"4", "ヶ所", "1"}, {"5", "個", "0"}})
            db->execute(QStringLiteral("INSERT INTO 単位ﾏｽﾀｰ (単位ｺｰﾄﾞ, 単位名称, 内訳数量連動区分) VALUES (?, ?, ?)"),
                        {Value(code), Value(QString::fromUtf8(name)), Value(link)});
    }
    // The worked example: layout 1, 種目 "01", 科目 "20", 集計 "1"; one finish
    // (part "010", finish "1") with cost item " 20" and summary code "1"; two
    // lines on the first two floors.
    void workedExample()
    {
        layout(1, {"1", "3", "5"});
        outline({{1, "01"}, {2, "20"}, {3, "1"}});
        floors({"1", "2", "3"});
        finishLine(1, "010", "1", 1, " 20", "1");
        room(0, "1", "0001", 1);
        room(0, "2", "0001", 1);
        item(0, 1, "1", "0001", "010", "1", 1.125, 1, 1);
        item(0, 2, "2", "0001", "010", "1", 2.125, 2, 1);
    }
    QStringList rows(const QString& sql)
    {
        QStringList out;
        for (auto rs = db->query(sql); !rs->eof(); rs->moveNext()) {
            QStringList cells;
            for (int i = 0; i < rs->fieldCount(); ++i)
                cells << (rs->value(i).isNull() ? QStringLiteral("<null>") : rs->value(i).toDisplayText());
            out << cells.join(u'|');
        }
        return out;
    }

    std::unique_ptr<Connection> db;
    summaries::SummaryRequest req;
};

} // namespace

TEST_P(CostItemSummary, WorkedExampleGivesTheHandMadeRows)
{
    workedExample();
    {
        const summaries::StepResult r0 = summaries::RunSummaryStep(*db, req);
        ASSERT_TRUE(r0.ok) << r0.message.toStdString();
    }

    EXPECT_EQ(rows(QStringLiteral("SELECT 階層ｺｰﾄﾞ, 集計ｺｰﾄﾞ1, 集計ｺｰﾄﾞ2, 集計ｺｰﾄﾞ3, 集計ｺｰﾄﾞ4, 明細区分, 出力順, "
                                  "階層別出力順 FROM 科目鑑 ORDER BY 出力順")),
              (QStringList{"1|001|000|000|000|0|1|1", "2|001|020|000|000|0|2|1", "3|001|020|001|000|1|3|1"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT 区分１, 科目ｺｰﾄﾞ, 集計ｺｰﾄﾞ, 内外区分ｺｰﾄﾞ, 集計_種目ｺｰﾄﾞ, 集計_科目ｺｰﾄﾞ, "
                                  "集計_集計ｺｰﾄﾞ, 集計_内外ｺｰﾄﾞ, 集計_仕上区分ｺｰﾄﾞ, 集計_階ｺｰﾄﾞ, 種目ｺｰﾄﾞ, "
                                  "階別集計_内外ｺｰﾄﾞ, 階別集計_階ｺｰﾄﾞ, 数量, 変換後数量, SEQ FROM 科目別集計ワーク "
                                  "ORDER BY キー１")),
              (QStringList{"2|020|  1|2|001|020|001|000|000|000|01|002|001|1.125|1.13|1",
                           "2|020|  1|2|001|020|001|000|000|000|01|002|002|2.125|2.13|1"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT 集計ｺｰﾄﾞ1, 集計ｺｰﾄﾞ2, 集計ｺｰﾄﾞ3, 出力順, SEQ, 細目枝番, 数量, 変換後数量, 数量２, "
                                  "変換後数量２, 階ｺｰﾄﾞ FROM 科目別集計")),
              (QStringList{"001|020|001|1|1|1|3.25|3.25|3.25|3.25|1"}));
}

// The open project's name cache serves a run: the run reads its kinds
// afresh into it (a screen holding the kind sees the new names too) and
// gives its holds back at its end, the screen's hold staying.
TEST_P(CostItemSummary, TheProjectsNameCacheServesTheRun)
{
    const int own = *meisho::projectCacheKind(meisho::NameTable::Bui);
    const int master = *meisho::masterCacheKind(meisho::NameTable::Bui);
    const QString add = QStringLiteral("INSERT INTO 部位名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('A', '00', '000', ?, ?)");
    db->execute(add, {QStringLiteral("001"), QStringLiteral("床")});
    modMstBuf::MstBuf shared;
    shared.load(own, *db); // the screen's hold
    db->execute(add, {QStringLiteral("002"), QStringLiteral("壁")});
    {
        summaries::NameSources from = req.names;
        from.cache = &shared;
        summaries::NameBook book;
        book.load(from, {meisho::NameTable::Bui});
        EXPECT_EQ(book.name(meisho::NameTable::Bui, QStringLiteral("002")), QStringLiteral("壁"));
        EXPECT_EQ(shared.getName(own, QStringLiteral("002")), QStringLiteral("壁"));
        EXPECT_EQ(shared.holds(own), 2);
        EXPECT_EQ(shared.holds(master), 0); // the master is the same database: read once
        EXPECT_EQ(shared.holds(meisho::kCacheKindUnit), 1);
    }
    EXPECT_EQ(shared.holds(own), 1);
    EXPECT_EQ(shared.holds(meisho::kCacheKindUnit), 0);
    EXPECT_EQ(shared.getName(own, QStringLiteral("001")), QStringLiteral("床"));
}

TEST_P(CostItemSummary, IndexFromOutlineRowsInOrder)
{
    // 種目 1, 科目 1, 集計 1, 集計 2, 科目 2, 集計 1; the 種目 name is looked up as "01".
    layout(1, {"1", "3", "5"});
    db->execute(QStringLiteral("INSERT INTO 種目名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('1', '01', '000', '000', ?)"),
                {Value(u"建築工事の名称が長い二十四超え")});
    outline({{1, "1"}, {2, "1"}, {3, "1"}, {3, "2"}, {2, "2"}, {3, "1"}});
    summaries::RunContext ctx;
    ctx.opt = summaries::readSummaryOptions(*db, {});
    ctx.names.load(req.names, MKamokuV4::nodeNameTables());
    MKamokuV4::KamokuKan_Create(*db, ctx);
    EXPECT_EQ(rows(QStringLiteral("SELECT 階層ｺｰﾄﾞ, 集計ｺｰﾄﾞ1, 集計ｺｰﾄﾞ2, 集計ｺｰﾄﾞ3, 明細区分, 出力順, 階層別出力順, 集計名称 "
                                  "FROM 科目鑑 ORDER BY 出力順")),
              (QStringList{QStringLiteral("1|001|000|000|0|1|1|建築工事の名称が長い二十"), "2|001|001|000|0|2|1|",
                           "3|001|001|001|1|3|1|", "3|001|001|002|1|4|2|", "2|001|002|000|0|5|2|",
                           "3|001|002|001|1|6|1|"}));
    EXPECT_EQ(ctx.nodeCount(), 6);
    EXPECT_EQ(MKamokuV4::GetSyumokuCode(ctx, 1, QStringLiteral("002"), {}, {}), QStringLiteral("001"));
    EXPECT_EQ(MKamokuV4::GetSyumokuCode(ctx, 0, QStringLiteral("002"), {}, {}), QString());
}

TEST_P(CostItemSummary, RepeatedParentsLeaveGapsAndAFailureKeepsTheOldIndex)
{
    layout(1, {"1", "3", "5"});
    db->execute(QStringLiteral("INSERT INTO O_概要３ (連番, 集計ｺｰﾄﾞ1) VALUES (1, '1')"));
    db->execute(QStringLiteral("INSERT INTO O_概要３ (連番, 集計ｺｰﾄﾞ1, 集計ｺｰﾄﾞ2) VALUES (2, '1', '5')"));
    db->execute(QStringLiteral("INSERT INTO O_概要３ (連番, 集計ｺｰﾄﾞ2) VALUES (3, '6')"));
    {
        const summaries::StepResult r0 = summaries::RebuildProjectIndex(*db, req);
        ASSERT_TRUE(r0.ok) << r0.message.toStdString();
    }
    const QString sql = QStringLiteral("SELECT 階層ｺｰﾄﾞ, 集計ｺｰﾄﾞ2, 明細区分, 出力順, 階層別出力順 FROM 科目鑑 ORDER BY 出力順");
    const QStringList before = rows(sql);
    // A level-2 row after a level-2 row: the first is a leaf too.
    EXPECT_EQ(before, (QStringList{"1|000|0|1|1", "2|005|1|3|1", "2|006|1|4|2"}));

    // Without the outline table the next build fails after its delete.
    db->execute(QStringLiteral("INSERT INTO O_概要３ (連番, 集計ｺｰﾄﾞ2) VALUES (4, '7')"));
    db->dropTable(QStringLiteral("O_概要３"));
    EXPECT_FALSE(summaries::RebuildProjectIndex(*db, req).ok);
    EXPECT_EQ(rows(sql), before);
}

TEST_P(CostItemSummary, AFailingStepLeavesTheSummaryTablesAsTheyWere)
{
    workedExample();
    // The tables and their indexes (the work rows' index is built again
    // after the rows are written) stand as before a run, good or failed.
    const QString catalogue = testsupport::catalogueText(*db);
    {
        const summaries::StepResult r0 = summaries::RunSummaryStep(*db, req);
        ASSERT_TRUE(r0.ok) << r0.message.toStdString();
    }
    EXPECT_EQ(testsupport::catalogueText(*db), catalogue);
    const QString sql = QStringLiteral("SELECT 出力順, 数量 FROM 科目別集計");
    const QStringList before = rows(sql);
    db->execute(QStringLiteral("UPDATE C_仕上拾D9 SET 数量 = 5"));
    db->dropTable(QStringLiteral("科目別集計ワーク2"));
    const QString withoutSpecLines = testsupport::catalogueText(*db);
    const summaries::StepResult r = summaries::RunSummaryStep(*db, req);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.message.isEmpty());
    EXPECT_EQ(rows(sql), before);
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM 科目別集計ワーク")), QStringList{"2"});
    EXPECT_EQ(testsupport::catalogueText(*db), withoutSpecLines);
}

TEST_P(CostItemSummary, AFailureAfterTheWorkRowsTakesThemAndTheirIndexBack)
{
    workedExample();
    ASSERT_TRUE(summaries::RunSummaryStep(*db, req).ok);
    const QString sql = QStringLiteral("SELECT キー１, 数量, 変換後数量 FROM 科目別集計ワーク ORDER BY キー１");
    const QStringList before = rows(sql);
    db->execute(QStringLiteral("UPDATE C_仕上拾D9 SET 数量 = 5"));
    // The per-floor summary, after the work rows, finds no table to write.
    db->dropTable(QStringLiteral("科目別階別集計"));
    const QString catalogue = testsupport::catalogueText(*db);
    req.floorSummary = true;
    EXPECT_FALSE(summaries::RunSummaryStep(*db, req).ok);
    EXPECT_EQ(rows(sql), before);
    EXPECT_EQ(testsupport::catalogueText(*db), catalogue);
}

TEST_P(CostItemSummary, QuantitiesFactorsPlacesAndRunningKeys)
{
    layout(1, {"1", "3", "5"});
    outline({{1, "01"}, {2, "20"}, {3, "1"}});
    floors({"1"});
    // Three lines of one finish: factor 1500, none, "-" with blanks.
    finishLine(1, "010", "1", 1, " 20", "1", "1500");
    finishLine(2, "010", "1", 2, " 20", "1", "");
    finishLine(3, "010", "1", 3, " 20", "1", "  0");
    room(0, "1", "0001", 3);
    room(0, "1", "0002", 1);
    item(0, 1, "1", "0001", "010", "1", 12.5, 0, 0);
    item(0, 2, "1", "0002", "010", "1", 2.345, 0, 0);
    {
        const summaries::StepResult r0 = summaries::RunSummaryStep(*db, req);
        ASSERT_TRUE(r0.ok) << r0.message.toStdString();
    }
    EXPECT_EQ(rows(QStringLiteral("SELECT キー１, キー２, キー３, 数量, 変換係数, 変換後数量 FROM 科目別集計ワーク "
                                  "ORDER BY キー２")),
              (QStringList{"0|1|1|37.5|1.5|56.25", "0|2|2|37.5|0|37.5", "0|3|3|37.5|0|37.5",
                           "0|4|1|2.345|1.5|3.52", "0|5|2|2.345|0|2.35", "0|6|3|2.345|0|2.35"}));
    // Groups by line: (37.5 + 2.345) × 1.5 = 59.7675 → 59.77; 39.845 → 39.85.
    EXPECT_EQ(rows(QStringLiteral("SELECT 出力順, SEQ, 細目枝番, 仕上表枝番, 数量, 変換後数量 FROM 科目別集計 ORDER BY 出力順")),
              (QStringList{"1|1|1|1|39.845|59.77", "2|1|2|2|39.845|39.85", "3|1|3|3|39.845|39.85"}));
}

TEST_P(CostItemSummary, TypeTakeoffCountsEachTypeAndSumsWithTheOrdinaryRows)
{
    workedExample();
    db->execute(QStringLiteral("INSERT INTO O_建物ﾀｲﾌﾟA4 (ﾀｲﾌﾟｺｰﾄﾞ, ﾀｲﾌﾟ個数) VALUES ('5', '4')"));
    db->execute(QStringLiteral("INSERT INTO O_建物ﾀｲﾌﾟA4 (ﾀｲﾌﾟｺｰﾄﾞ, ﾀｲﾌﾟ個数) VALUES ('6', NULL)"));
    room(1, "5", "0001", 1);
    room(1, "GG", "0001", 1);
    // Type 5 counts 4 times; an exterior line of the type pass once.
    item(1, 1, "5", "0001", "010", "1", 2.5, 11, 1);
    item(1, 2, "GG", "0001", "010", "1", 1.0, 12, 1);
    ASSERT_TRUE(summaries::RunSummaryStep(*db, req).ok);
    EXPECT_EQ(rows(QStringLiteral("SELECT タイプ区分, 階ｺｰﾄﾞ, 内外区分ｺｰﾄﾞ, 階別集計_階ｺｰﾄﾞ, 数量 FROM 科目別集計ワーク "
                                  "ORDER BY タイプ区分, キー１")),
              (QStringList{"0|1|2|001|1.125", "0|2|2|002|2.125", "1|5|2|5|10", "1|GG|1|000|1"}));
    // One node, both passes summed; the row keeps the pass of its first work row.
    EXPECT_EQ(rows(QStringLiteral("SELECT 出力順, タイプ区分, 数量, 変換後数量 FROM 科目別集計")),
              (QStringList{"1|0|14.25|14.25"}));
}

TEST_P(CostItemSummary, TimberWithLossRateSizesAndDetailNumbers)
{
    layout(1, {"1", "3", "5"});
    outline({{1, "01"}, {2, "30"}, {3, "1"}, {3, "2"}, {2, "40"}, {3, "1"}, {2, "50"}, {3, "1"}});
    floors({"1"});
    db->execute(QStringLiteral("INSERT INTO ロス率 (単位ｺｰﾄﾞ, ロス率) VALUES ('1', 5)"));
    db->execute(QStringLiteral("INSERT INTO C_木材拾E1 (タイプ区分, 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋NO, 個所) "
                               "VALUES (0, 11, '1', '', '0001', 2)"));
    db->execute(QStringLiteral("INSERT INTO 単位ﾏｽﾀｰ (単位ｺｰﾄﾞ, 単位名称) VALUES ('1', 'ｍ')"));
    // Length 10 m (unit 1, loss 5 %), section 0.105 × 0.045; pieces (unit 5);
    // an area (unit 2) of width 0.105 over 3.333 m.
    timber(1, "1", "030", "1", "1", 0.105, 0.045, 10, 0, "040", 3.333, 0, 0);
    timber(2, "1", "030", "2", "5", 0.03, 0.105, 4.0, 3, "", 0, 5, 6);
    timber(3, "1", "030", "1", "1", 0.105, 0.045, 2.5, 0, "", 0, 7, 8, "桧");
    timber(4, "1", "050", "1", "2", 0.012, 0.105, 3.333, 0, "", 0, 9, 1);
    ASSERT_TRUE(summaries::RunSummaryStep(*db, req).ok);
    // Room count 2: 20 m, 6 pieces, 5 m; painting 6.666 → 6.67. Keys 0/0 take running numbers 1 and 2.
    // The area is the exact product 2 × 0.105 × 3.333 = 0.69993 rounded once
    // (0.6999), not its width × length rounded first (0.3500 × 2 = 0.7).
    EXPECT_EQ(rows(QStringLiteral("SELECT 区分２, キー１, キー２, データ種別コード, 科目ｺｰﾄﾞ, 集計ｺｰﾄﾞ, 建具寸法前, 変換後数量, "
                                  "細目建具木材, 単位名称 FROM 科目別集計ワーク ORDER BY 区分２, キー１, キー２")),
              (QStringList{QStringLiteral("0|0|1|8|030|  1|   105×    45|20|   20|ｍ"),
                           QStringLiteral("0|5|6|8|030|  2|  30X 105X 4000|6|   20|"),
                           QStringLiteral("0|7|8|8|030|  1|   105×    45|5|   30|ｍ"),
                           QStringLiteral("0|9|1|8|050|  1|    12|0.6999|   20|"),
                           QStringLiteral("1|0|2|9|040|  1|               |6.67|   20|")}));
    // The write applies the loss rate: 20 × 1.05 = 21, 5 × 1.05 = 5.25. The
    // second detail of a node with an unchanged key keeps the line number
    // and takes the next branch.
    EXPECT_EQ(rows(QStringLiteral("SELECT 集計ｺｰﾄﾞ2, 集計ｺｰﾄﾞ3, 出力順, SEQ, 細目枝番, 変換後数量 FROM 科目別集計 "
                                  "ORDER BY 集計ｺｰﾄﾞ2, 集計ｺｰﾄﾞ3, 出力順")),
              (QStringList{"030|001|1|1|1|21", "030|001|2|1|2|5.25", "030|002|1|2|1|6", "040|001|1|3|1|6.67",
                           "050|001|1|4|1|0.6999"}));
}

TEST_P(CostItemSummary, TimberLinesCountAsOftenAsTheirOwnRoomWhateverRoomCameBefore)
{
    // Room 0001 on floor 1 (2 places), room 0002 on floor 1 (3 places) and
    // room 0001 on floor 2 (5 places); lines of 1 m in them, two in a row in
    // one room and the first room again last.
    layout(1, {"1", "3", "5"});
    outline({{1, "01"}, {2, "30"}, {3, "1"}});
    floors({"1", "2"});
    for (const auto& [kai, no, places] : {std::tuple{"1", "0001", 2}, {"1", "0002", 3}, {"2", "0001", 5}})
        db->execute(QStringLiteral("INSERT INTO C_木材拾E1 (タイプ区分, 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋NO, 個所) "
                                   "VALUES (0, 11, ?, '', ?, ?)"),
                    {Value(kai), Value(no), Value(places)});
    int key = 0;
    for (const auto& [kai, no] : std::initializer_list<std::pair<const char*, const char*>>{
             {"1", "0001"}, {"1", "0001"}, {"1", "0002"}, {"2", "0001"}, {"1", "0001"}}) {
        ++key;
        timber(key, kai, "030", "1", "1", 0.105, 0.045, 1, 0, "", 0, key, 1, "杉", no);
    }
    ASSERT_TRUE(summaries::RunSummaryStep(*db, req).ok);
    EXPECT_EQ(rows(QStringLiteral("SELECT キー１, 変換後数量 FROM 科目別集計ワーク ORDER BY キー１")),
              (QStringList{"1|2", "2|2", "3|3", "4|5", "5|2"}));
}

TEST_P(CostItemSummary, TimberLinesOfOneShapeWithADetailGroupEachKeepTheirOwnLinks)
{
    // Four lines of one shape: the first three with a detail group each of
    // one detail code, the third's keys finding a further specification
    // line, the fourth without a group.
    layout(1, {"1", "3", "5"});
    outline({{1, "01"}, {2, "30"}, {3, "1"}});
    floors({"1"});
    db->execute(QStringLiteral("INSERT INTO C_木材拾E1 (タイプ区分, 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋NO, 個所) "
                               "VALUES (0, 11, '1', '', '0001', 1)"));
    db->execute(QStringLiteral("INSERT INTO O_概要２ (区分, 仕上区分コード) VALUES ('1', 11)"));
    for (int key = 1; key <= 4; ++key)
        timber(key, "1", "030", "1", "1", 0.105, 0.045, 10, 0, "", 0, key, 1);
    for (int key = 1; key <= 3; ++key)
        for (int siage : {0, 11})
            for (int naigai = 0; naigai <= 3; ++naigai)
                db->execute(QStringLiteral("INSERT INTO 細目 (拾い区分, 仕上区分, 内外, 部位ｺｰﾄﾞ, 仕上ｺｰﾄﾞ, 枝番, キー１, キー２, 科目, "
                                           "集計, 細目, 細目枝番) VALUES (4, ?, ?, 'MOK', '0000000000', 0, ?, 1, '030', '1', "
                                           "'S03', 1)"),
                            {Value(siage), Value(QString::number(naigai)), Value(key)});
    db->execute(QStringLiteral("INSERT INTO O_木材拾E91 (キー１, キー２, 規格名称２) VALUES (3, 1, '節無')"));
    ASSERT_TRUE(summaries::RunSummaryStep(*db, req).ok);
    EXPECT_EQ(rows(QStringLiteral("SELECT キー１, リンクキー１, リンクキー２, 細目, 変換後数量 FROM 科目別集計ワーク "
                                  "ORDER BY キー１")),
              (QStringList{"1|1|1|S03|10", "2|2|1|S03|10", "3|3|1|S03|10", "4|0|0||10"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT キー１, 規格名称２ FROM 科目別集計ワーク2")), QStringList{"3|節無"});
}

TEST_P(CostItemSummary, TimberOfAPortionOneSummaryRowEach)
{
    // Two timber lines alike but for their length and keys, one of another
    // wood and one with painting, in a room of portion A01 counted twice.
    layout(1, {"1", "3", "5"});
    outline({{1, "01"}, {2, "30"}, {3, "1"}, {2, "40"}, {3, "1"}});
    floors({"1"});
    db->execute(QStringLiteral("INSERT INTO O_建物部分別A3 (連番, 枝番, 部分ｺｰﾄﾞ1, 部分ｺｰﾄﾞ2, 部位ｺｰﾄﾞ) VALUES (1, 0, 'A01', '', '')"));
    db->execute(QStringLiteral("INSERT INTO 部分鑑 (キー, 種目ｺｰﾄﾞ, 部分1ｺｰﾄﾞ) VALUES (1, '01', 'A01')"));
    db->execute(QStringLiteral("INSERT INTO ロス率 (単位ｺｰﾄﾞ, ロス率) VALUES ('1', 5)"));
    db->execute(QStringLiteral("INSERT INTO C_木材拾E1 (タイプ区分, 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋NO, 個所, 部分別ｺｰﾄﾞ) "
                               "VALUES (0, 11, '1', '', '0001', 2, 'A01')"));
    timber(1, "1", "030", "1", "1", 0.105, 0.045, 10, 0, "040", 3.333, 1, 1);
    timber(2, "1", "030", "1", "1", 0.105, 0.045, 4, 0, "", 0, 2, 1);
    timber(3, "1", "030", "1", "1", 0.105, 0.045, 2.5, 0, "", 0, 3, 1, "桧");
    timber(4, "1", "030", "1", "1", 0.105, 0.045, 1.2345, 0, "", 0, 4, 1, "松");
    ASSERT_TRUE(summaries::RunSummaryStep(*db, req).ok);
    // 2 places × length × loss 1.05: 21, 8.4 and 5.25; the painting 2 × 3.333
    // = 6.666, to two places 6.67; painting by length has no sizes. The
    // exact 2.59245 rounds half up once to 2.5925 (a product rounded ties to
    // even at each step gave 2.5924).
    EXPECT_EQ(rows(QStringLiteral("SELECT ﾘｽﾄ区分, 部分別ｺｰﾄﾞ, 仕上ﾘｽﾄｺｰﾄﾞ, 仕上名称, 建具寸法前, 変換後数量, SEQNO, 寸法縦, 寸法高 "
                                  "FROM 部分別集計ワーク ORDER BY SEQNO")),
              (QStringList{QStringLiteral("4|A01|MOK   |杉|   105×    45|21|1|0.105|10"), QStringLiteral("4|A01||OP|               |6.67|2|<null>|<null>"),
                           QStringLiteral("4|A01|MOK   |杉|   105×    45|8.4|3|0.105|4"),
                           QStringLiteral("4|A01|MOK   |桧|   105×    45|5.25|4|0.105|2.5"),
                           QStringLiteral("4|A01|MOK   |松|   105×    45|2.5925|5|0.105|1.2345")}));
    // One summary row each, numbered in their order, quantities to two places.
    EXPECT_EQ(rows(QStringLiteral("SELECT ﾘｽﾄ区分, 部分別ｺｰﾄﾞ, 仕上名称, SEQ, ｻﾌﾞSEQ, SEQNO, 変換後数量 FROM 部分別集計 ORDER BY SEQ")),
              (QStringList{QStringLiteral("3|A01|杉|1|0|0|21"), QStringLiteral("3|A01|OP|2|0|0|6.67"),
                           QStringLiteral("3|A01|杉|3|0|0|8.4"), QStringLiteral("3|A01|桧|4|0|0|5.25"),
                           QStringLiteral("3|A01|松|5|0|0|2.59")}));
}

TEST_P(CostItemSummary, TimberLinesOfOneShapeAndLinesDifferingInOneInputEachKeepTheirOwnColumns)
{
    // Lines that repeat an earlier line's names, codes, unit and sizes take
    // the columns its rows were given; a line that differs from it in one of
    // them, or only in a size's sign, or whose keys find a detail code, has
    // its own. Each case is a line after the first; a repeat of the first
    // line follows each, so that a case's columns given to a repeat show too.
    layout(1, {"1", "3", "5"});
    outline({{1, "01"}, {2, "30"}, {3, "1"}, {3, "2"}, {2, "40"}, {3, "1"}});
    floors({"1"});
    db->execute(QStringLiteral("INSERT INTO O_建物部分別A3 (連番, 枝番, 部分ｺｰﾄﾞ1, 部分ｺｰﾄﾞ2, 部位ｺｰﾄﾞ) VALUES (1, 0, 'A01', '', '')"));
    db->execute(QStringLiteral("INSERT INTO 部分鑑 (キー, 種目ｺｰﾄﾞ, 部分1ｺｰﾄﾞ) VALUES (1, '01', 'A01')"));
    db->execute(QStringLiteral("INSERT INTO C_木材拾E1 (タイプ区分, 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋NO, 個所, 部分別ｺｰﾄﾞ) "
                               "VALUES (0, 11, '1', '', '0001', 1, 'A01')"));
    struct Line {
        const char *shukei, *unit, *basho, *name, *kikaku, *paint;
        double tate;
    };
    const Line first{"1", "1", "床", "杉", "特一等", "OP", 0.105};
    const std::vector<Line> cases = {
        {"2", "1", "床", "杉", "特一等", "OP", 0.105},  // summary code
        {"1", "5", "床", "杉", "特一等", "OP", 0.105},  // unit
        {"1", "1", "壁", "杉", "特一等", "OP", 0.105},  // place name
        {"1", "1", "床", "桧", "特一等", "OP", 0.105},  // material name
        {"1", "1", "床", "杉", "一等", "OP", 0.105},    // specification name
        {"1", "1", "床", "杉", "特一等", "EP", 0.105},  // painting name
        {"1", "1", "床", "杉", "特一等", "OP", 0.12},   // size
        {"1", "1", "床", "杉", "特一等", "OP", -0.105}, // the size's sign
    };
    int seq = 0;
    auto insert = [&](const Line& l) {
        ++seq;
        db->execute(QStringLiteral("INSERT INTO C_木材拾E9 (タイプ区分, 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋NO, SEQNO, 木材振替科目, "
                                   "集計ｺｰﾄﾞ, 木材単位, 木材寸法縦, 木材寸法横, 木材寸法長, 木材個所, 木材長さ計, 木材材積計, "
                                   "塗装振替科目, 塗装集計ｺｰﾄﾞ, 塗装単位, 数量, キー１, キー２, 木材場所名称, 木材材料名称, "
                                   "木材規格名称, 塗装名称) VALUES (0, 11, '1', '', '0001', ?, '030', ?, ?, ?, 0.045, 1, 2, ?, 0, "
                                   "'040', '1', '3', ?, ?, 1, ?, ?, ?, ?)"),
                    {Value(seq), Value(l.shukei), Value(l.unit), Value(l.tate), Value(seq), Value(seq), Value(seq),
                     Value(QString::fromUtf8(l.basho)), Value(QString::fromUtf8(l.name)), Value(QString::fromUtf8(l.kikaku)),
                     Value(QString::fromUtf8(l.paint))});
    };
    insert(first);
    for (const Line& l : cases) {
        insert(l);
        insert(first);
    }
    // A detail code for the keys of line 3 alone, a repeat of the first line.
    db->execute(QStringLiteral("INSERT INTO O_概要２ (区分, 仕上区分コード) VALUES ('1', 11)"));
    for (int siage : {0, 11})
        for (int naigai = 0; naigai <= 3; ++naigai)
            db->execute(QStringLiteral("INSERT INTO 細目 (拾い区分, 仕上区分, 内外, 部位ｺｰﾄﾞ, 仕上ｺｰﾄﾞ, 枝番, キー１, キー２, 科目, 集計, "
                                       "細目, 細目枝番) VALUES (4, ?, ?, 'MOK', '0000000000', 0, 3, 1, '030', '1', 'S03', 1)"),
                        {Value(siage), Value(QString::number(naigai))});
    ASSERT_TRUE(summaries::RunSummaryStep(*db, req).ok);
    EXPECT_EQ(rows(QStringLiteral("SELECT 区分２, キー１ FROM 科目別集計ワーク WHERE 細目 = 'S03'")), QStringList{"0|3"});
    // The timber row of line n: its summary code, size text, place, names
    // and quantity (length n, or 2 pieces); the painting row: its name and
    // quantity n.
    auto timberRow = [](const Line& l, int n) {
        const bool pieces = QByteArray(l.unit) == "5";
        const QString size = pieces ? QStringLiteral("%1X  45X 1000").arg(qRound(l.tate * 1000), 4)
                                    : QStringLiteral("%1×    45").arg(qRound(l.tate * 1000), 6);
        return QStringLiteral("0|%1|  %2|%3|%4|%5|%6|%7")
            .arg(n)
            .arg(QString::fromUtf8(l.shukei), size, QString::fromUtf8(l.basho), QString::fromUtf8(l.name),
                 QString::fromUtf8(l.kikaku))
            .arg(pieces ? 2 : n);
    };
    auto paintRow = [](const Line& l, int n) { return QStringLiteral("1|%1|%2|%1").arg(n).arg(QString::fromUtf8(l.paint)); };
    QStringList timberRows, paintRows;
    std::vector<const Line*> order{&first};
    for (const Line& l : cases)
        order.insert(order.end(), {&l, &first});
    for (size_t i = 0; i < order.size(); ++i) {
        timberRows << timberRow(*order[i], static_cast<int>(i + 1));
        paintRows << paintRow(*order[i], static_cast<int>(i + 1));
    }
    // The names as written are padded to their widths: compared without
    // the blanks after them.
    auto trimmed = [&](const QString& sql) {
        QStringList out;
        for (const QString& r : rows(sql)) {
            QStringList cells = r.split(u'|');
            for (QString& c : cells)
                while (c.endsWith(u' '))
                    c.chop(1);
            out << cells.join(u'|');
        }
        return out;
    };
    EXPECT_EQ(trimmed(QStringLiteral("SELECT 区分２, キー１, 集計ｺｰﾄﾞ, 建具寸法前, 場所名称, 仕上名称, 規格名称, 変換後数量 "
                                     "FROM 科目別集計ワーク WHERE 区分２ = 0 ORDER BY キー１")),
              timberRows);
    EXPECT_EQ(trimmed(QStringLiteral("SELECT 区分２, キー１, 仕上名称, 変換後数量 FROM 科目別集計ワーク WHERE 区分２ = 1 "
                                     "ORDER BY キー１")),
              paintRows);
    // The portion work rows, timber and painting in turn: size text, names and quantity.
    QStringList portionRows;
    for (size_t i = 0; i < order.size(); ++i) {
        const Line& l = *order[i];
        const QStringList t = timberRow(l, static_cast<int>(i + 1)).split(u'|');
        portionRows << QStringList{t[3], t[4], t[5], t[6], t[7]}.join(u'|')
                    << QString(15, u' ') + QStringLiteral("|<null>|%1||%2").arg(QString::fromUtf8(l.paint)).arg(i + 1);
    }
    EXPECT_EQ(rows(QStringLiteral("SELECT 建具寸法前, 場所名称, 仕上名称, 規格名称, 変換後数量 FROM 部分別集計ワーク "
                                  "WHERE ﾘｽﾄ区分 = 4 ORDER BY SEQNO")),
              portionRows);
}

TEST_P(CostItemSummary, FittingBodiesAndSurroundingsMergedAndNumbered)
{
    layout(1, {"1", "3", "5"});
    outline({{1, "01"}, {2, "50"}, {3, "1"}});
    floors({"1", "2"});
    units();
    // Bodies 1 and 3 describe the same fitting on two floors; body 2 is a
    // circular exterior one between them in the fitting list. Body 1 has
    // three specification lines: three source rows, one work row.
    body({0, 1, 1, "1", "0", "SD1", "1", 0.9, 2.0, "", 1});
    body({0, 3, 3, "2", "0", "SD1", "1", 0.9, 2.0, "2", 2});
    body({0, 2, 2, "1", "1", "SD2", "13", 0.3, 0.0, "1", 3});
    for (int key2 : {0, 4, 5})
        db->execute(QStringLiteral("INSERT INTO O_建具拾３ (キー１, キー２) VALUES (1, ?)"), {Value(key2)});
    // Painting, glass deduction, hardware (never sized), an unknown class
    // (no row, counted) and caulking round the circular body.
    surroundings({1, 1, "1", "0", "SD1", "1", "3", "SOP", "3", 0.9, 2.0, "", 3.6, 1});
    surroundings({1, 2, "1", "0", "SD1", "2", "4", "FL5", "3", 0.5, 0.6, "-", 1.235, 2});
    surroundings({1, 3, "1", "0", "SD1", "5", "5", "ヒンジ", "5", 0, 0, "", 2, 3});
    surroundings({1, 6, "1", "0", "SD1", "8", "7", "X", "3", 0, 0, "", 9, 4});
    surroundings({2, 1, "1", "1", "SD2", "4", "6", "シール", "3", 0.3, 0, "", 1.885, 5});
    ASSERT_TRUE(summaries::RunSummaryStep(*db, req).ok);

    // Surroundings in name order: FL5, SOP, X (no row), ヒンジ, then the
    // exterior シール; their 出力順2 counts on from the five body-source rows.
    const QString b24(24, u' '), b15(15, u' ');
    EXPECT_EQ(rows(QStringLiteral("SELECT 区分１, キー１, キー２, キー３, データ種別コード, 科目ｺｰﾄﾞ, 集計ｺｰﾄﾞ, 内外区分ｺｰﾄﾞ, "
                                  "階別集計_内外ｺｰﾄﾞ, 階別集計_階ｺｰﾄﾞ, 仕上ﾘｽﾄｺｰﾄﾞ, 部位名称, 材料ｺｰﾄﾞ, 建具記号, 建具寸法前, "
                                  "変換後数量, 出力順, 出力順2, 建具本体出力順, 細目建具木材 FROM 科目別集計ワーク "
                                  "ORDER BY 区分１, キー１, キー２, キー３")),
              (QStringList{"1|1|0|0|1|050|  1|2|002|998|TAT|" + b24 + "|050001|SD1|   900×  2000|1|1|1|1|   20",
                           "1|2|0|0|1|050|  1|1|001|000|TAT|" + b24 + "|050001|SD2|φ   600|1|1|3|2|   30",
                           "1|3|0|0|1|050|  1|2|002|998|TAT|" + b24 + "|050001|SD1|   900×  2000|2|1|2|3|   20",
                           QStringLiteral("3|1|1|0|2|050|  1|2|002|998|TAP|SD1|050003| |   900×  2000|3.6|2|7|0|   70"),
                           QStringLiteral("3|1|2|2|3|050|  1|2|002|998|TAT|SD1|050004| |   500×   600|-1.24|2|6|0|   60"),
                           "3|1|3|0|6|050|  1|2|002|998|TAT|SD1|050005| |" + b15 + "|2|2|9|0|   90",
                           QStringLiteral("3|2|1|0|5|050|  1|1|001|000|TAT|SD2|050006| |φ   600|1.89|2|10|0|   80")}));
    // The merged bodies make one summary row; the rest one each, in number order.
    EXPECT_EQ(rows(QStringLiteral("SELECT 出力順, SEQ, 細目枝番, データ種別コード, 細目建具木材, 建具寸法前, 変換後数量, 単位名称 "
                                  "FROM 科目別集計 ORDER BY 出力順")),
              (QStringList{QStringLiteral("1|1|1|1|   20|   900×  2000|3|ヶ所"), QStringLiteral("2|1|2|1|   30|φ   600|1|ヶ所"),
                           QStringLiteral("3|1|3|3|   60|   500×   600|-1.24|ｍ2"),
                           QStringLiteral("4|1|4|2|   70|   900×  2000|3.6|ｍ2"),
                           QStringLiteral("5|1|5|5|   80|φ   600|1.89|ｍ2"), "6|1|6|6|   90|" + b15 + "|2|個"}));
}

// Fittings that repeat an earlier fitting's inputs take the columns its row
// was given and set their own keys, quantities and numbers; a fitting that
// differs from it in one input, or whose keys find a detail code, has the
// columns it has when it is built alone. Each case follows the first fitting
// and a repeat of the first follows each case.
TEST_P(CostItemSummary, FittingsOfOneShapeAndFittingsDifferingInOneInputEachKeepTheirOwnColumns)
{
    layout(1, {"1", "3", "5"});
    outline({{1, "01"}, {2, "50"}, {3, "1"}});
    floors({"1", "2"});
    units();
    const Body first{0, 0, 0, "1", "0", "SD1", "1", 0.9, 2.0, "", 0};
    std::vector<Body> bodyCases(7, first);
    bodyCases[0].kai = "2";
    bodyCases[1].naigai = "1";
    bodyCases[2].kigo = "SD2";
    bodyCases[3].shape = "13";
    bodyCases[4].width = 1.2;
    bodyCases[5].height = 2.1;
    bodyCases[6].width = -0.9;
    // Items of the first body (1) but the one of the circular body (key 8).
    const Item firstItem{1, 0, "1", "0", "SD1", "1", "3", "SOP", "3", 0.9, 2.0, "", 1, 0};
    std::vector<Item> itemCases(11, firstItem);
    itemCases[0].cls = "3";
    itemCases[1].kigo = "SD2";
    itemCases[2].zairyo = "4";
    itemCases[3].name = "FL5";
    itemCases[4].unit = "4";
    itemCases[5].length = 1.1;
    itemCases[6].height = 2.2;
    itemCases[7].naigai = "1";
    itemCases[8].key1 = 8; // the circular body's item
    itemCases[9].cls = "2"; // glass, then a glass deduction, numbered by its source row
    itemCases[10].cls = "2";
    itemCases[10].sign = "-";
    // The repeats of the first fitting get odd keys, the cases even ones;
    // each repeat has a count, a quantity and a list position of its own.
    std::vector<int> repeats, cases;
    int key = 0, seq = 0;
    auto addBody = [&](Body b, std::vector<int>& into) {
        b.key1 = ++key;
        b.listPos = 100 + key;
        b.seq = ++seq;
        if (&into == &repeats)
            b.kosho = key % 3 == 0 ? "3" : "2";
        into.push_back(b.key1);
        body(b);
    };
    addBody(first, repeats);
    for (const Body& b : bodyCases) {
        addBody(b, cases);
        addBody(first, repeats);
    }
    std::vector<std::pair<int, int>> itemRepeats, itemCasesAt;
    int key2 = 0;
    auto addItem = [&](Item i, std::vector<std::pair<int, int>>& into) {
        i.key2 = ++key2;
        i.seq = 20 + key2;
        if (&into == &itemRepeats)
            i.qty = key2;
        if (i.key1 == 8)
            i.key1 = cases[3]; // the circular body
        into.emplace_back(i.key1, i.key2);
        surroundings(i);
    };
    addItem(firstItem, itemRepeats);
    for (const Item& i : itemCases) {
        addItem(i, itemCasesAt);
        addItem(firstItem, itemRepeats);
    }
    // A detail code for the keys of the third repeated body alone.
    const int coded = repeats[2];
    db->execute(QStringLiteral("INSERT INTO O_概要２ (区分, 仕上区分コード) VALUES ('1', 11)"));
    for (int siage : {0, 11})
        for (int naigai = 0; naigai <= 3; ++naigai)
            db->execute(QStringLiteral("INSERT INTO 細目 (拾い区分, 仕上区分, 内外, 部位ｺｰﾄﾞ, 仕上ｺｰﾄﾞ, 枝番, キー１, キー２, 科目, 集計, "
                                       "細目, 細目枝番) VALUES (2, ?, ?, 'TAT', '0000000000', 0, ?, 0, '050', '1', 'S03', 1)"),
                        {Value(siage), Value(QString::number(naigai)), Value(coded)});

    // The columns a row takes from its inputs and detail group, by its kind and keys.
    const QString shared = QStringLiteral("区分１, キー１, キー２, キー３, 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ, データ種別コード, 種目ｺｰﾄﾞ, 科目ｺｰﾄﾞ, "
                                          "集計ｺｰﾄﾞ, 内外区分ｺｰﾄﾞ, 内外区分ｺｰﾄﾞ集計用, 集計_内外ｺｰﾄﾞ, 集計_階ｺｰﾄﾞ, "
                                          "階別集計_内外ｺｰﾄﾞ, 階別集計_階ｺｰﾄﾞ, 細目, 仕上ﾘｽﾄｺｰﾄﾞ, 部位ｺｰﾄﾞ, 部位名称, 材料ｺｰﾄﾞ, "
                                          "仕上名称, 規格ｺｰﾄﾞ, 規格名称, 単位ｺｰﾄﾞ, 単位名称, 建具記号, 建具寸法前, ガラス巾, "
                                          "ガラス高, 出力順");
    auto byKeys = [&] {
        std::map<std::pair<int, int>, QStringList> out;
        for (const QString& r : rows(QStringLiteral("SELECT %1 FROM 科目別集計ワーク").arg(shared))) {
            QStringList cells = r.split(u'|');
            const std::pair<int, int> k{cells[1].toInt(), cells[2].toInt()};
            cells.removeAt(2);
            cells.removeAt(1);
            out[k] = cells;
        }
        return out;
    };
    ASSERT_TRUE(summaries::RunSummaryStep(*db, req).ok);
    const auto together = byKeys();
    // The own columns of the repeats: keys, converted quantity, numbers.
    QStringList own, ownExpected;
    for (const QString& r : rows(QStringLiteral("SELECT キー１, 変換後数量, 建具本体出力順, 細目 FROM 科目別集計ワーク "
                                               "WHERE 区分１ = 1 ORDER BY キー１")))
        if (std::find(repeats.begin(), repeats.end(), r.section(u'|', 0, 0).toInt()) != repeats.end())
            own << r;
    for (int k : repeats)
        ownExpected << QStringLiteral("%1|%2|%3|%4").arg(k).arg(k % 3 == 0 ? 3 : 2).arg(100 + k).arg(k == coded ? "S03" : "");
    EXPECT_EQ(own, ownExpected);
    QStringList itemOwn, itemOwnExpected;
    for (const QString& r : rows(QStringLiteral("SELECT キー２, 変換後数量 FROM 科目別集計ワーク WHERE 区分１ = 3 AND キー１ = %1 "
                                               "ORDER BY キー２").arg(repeats[0])))
        if (r.section(u'|', 0, 0).toInt() % 2 == 1)
            itemOwn << r;
    for (const auto& [k1, k2] : itemRepeats)
        itemOwnExpected << QStringLiteral("%1|%2").arg(k2).arg(k2);
    EXPECT_EQ(itemOwn, itemOwnExpected);
    const auto [deducted, deductedKey] = itemCasesAt.back();
    EXPECT_EQ(rows(QStringLiteral("SELECT キー３ FROM 科目別集計ワーク WHERE キー１ = %1 AND キー２ = %2").arg(deducted).arg(deductedKey)),
              QStringList{QString::number(20 + deductedKey)});
    // Every repeat has the first fitting's other columns (the coded one its own detail code).
    for (int k : repeats) {
        QStringList expected = together.at({repeats[0], 0});
        QStringList got = together.at({k, 0});
        if (k == coded)
            EXPECT_NE(got, expected);
        else
            EXPECT_EQ(got, expected) << k;
    }
    for (const auto& at : itemRepeats)
        EXPECT_EQ(together.at(at), together.at(itemRepeats[0])) << at.second;

    // The cases alone: each is built whole, and has the columns it had beside the repeats.
    for (int k : repeats)
        db->execute(QStringLiteral("DELETE FROM C_建具拾 WHERE キー１ = ?"), {Value(k)});
    for (const auto& [k1, k2] : itemRepeats)
        db->execute(QStringLiteral("DELETE FROM C_建具廻 WHERE キー１ = ? AND キー２ = ?"), {Value(k1), Value(k2)});
    ASSERT_TRUE(summaries::RunSummaryStep(*db, req).ok);
    const auto alone = byKeys();
    EXPECT_EQ(alone.size(), cases.size() + itemCasesAt.size());
    for (int k : cases)
        EXPECT_EQ(together.at({k, 0}), alone.at({k, 0})) << k;
    for (const auto& at : itemCasesAt)
        EXPECT_EQ(together.at(at), alone.at(at)) << at.second;
}

// Surroundings alike in all but their specification lines are ordered by
// those lines, line by line, an item without lines first.
TEST_P(CostItemSummary, SurroundingsAlikeButForTheirSpecificationLinesOrderByThem)
{
    layout(1, {"1", "3", "5"});
    outline({{1, "01"}, {2, "50"}, {3, "1"}});
    floors({"1"});
    units();
    body({0, 1, 1, "1", "0", "SD1", "1", 0.9, 2.0, "", 1});
    for (const auto& [key2, line2, line3] : {std::tuple{2, "B", ""}, {3, "A", "Z"}, {5, "A", "Y"}, {6, "", "A"}})
        db->execute(QStringLiteral("INSERT INTO O_建具拾３ (キー１, キー２, 規格名称２, 規格名称３) VALUES (1, ?, ?, ?)"),
                    {Value(key2), Value(line2), Value(line3)});
    for (int key2 : {2, 3, 4, 5, 6})
        surroundings({1, key2, "1", "0", "SD1", "1", "3", "SOP", "3", 0, 0, "", 1, key2});
    ASSERT_TRUE(summaries::RunSummaryStep(*db, req).ok);
    EXPECT_EQ(rows(QStringLiteral("SELECT キー２ FROM 科目別集計ワーク WHERE 区分１ = 3 ORDER BY 出力順2")),
              (QStringList{"4", "6", "5", "3", "2"}));
}

TEST_P(CostItemSummary, FittingsOfTheTypeTakeoffCountEachTypeAndShareInterior)
{
    layout(1, {"1", "3", "5"});
    outline({{1, "01"}, {2, "50"}, {3, "1"}}, 1);
    floors({"1"});
    units();
    db->execute(QStringLiteral("UPDATE オプションＶ４ SET V4_Opt_階別科目別集計建具 = 1"));
    db->execute(QStringLiteral("INSERT INTO O_建物ﾀｲﾌﾟA4 (ﾀｲﾌﾟｺｰﾄﾞ, ﾀｲﾌﾟ個数) VALUES ('5', '4')"));
    // A shared and an exterior fitting of type 5, two pieces each.
    body({1, 7, 1, "5", " ", "SD1", "1", 0.9, 2.0, "2", 1});
    body({1, 8, 2, "5", "1", "SD1", "1", 0.9, 2.0, "2", 2});
    ASSERT_TRUE(summaries::RunSummaryStep(*db, req).ok);
    EXPECT_EQ(rows(QStringLiteral("SELECT キー１, 内外区分ｺｰﾄﾞ, 内外区分ｺｰﾄﾞ集計用, 階別集計_内外ｺｰﾄﾞ, 階別集計_階ｺｰﾄﾞ, 変換後数量 "
                                  "FROM 科目別集計ワーク ORDER BY キー１")),
              (QStringList{"7|0|2|002|5|8", "8|1|1|001|000|2"}));
}

// Summarised by type, a fitting without a floor code counts as often as
// the last finish line of its own take-off kind, even with the other kind's
// finishes collected in between; running keys count on per kind from its
// finishes to its timber; the rows are written kind by kind.
TEST_P(CostItemSummary, EachTakeoffKindCarriesItsMultiplierAndKeysOnFromItsFinishes)
{
    layout(1, {"1", "3", "5"});
    outline({{1, "01"}, {2, "20"}, {3, "1"}, {2, "30"}, {3, "1"}, {2, "50"}, {3, "1"}});
    floors({"1", "2", "3"});
    units();
    finishLine(1, "010", "1", 1, " 20", "1");
    req.kaibetuSiji = QStringLiteral("2");
    db->execute(QStringLiteral("INSERT INTO O_建物ﾀｲﾌﾟA4 (ﾀｲﾌﾟｺｰﾄﾞ, ﾀｲﾌﾟ個数) VALUES ('2', '4')"));
    db->execute(QStringLiteral("INSERT INTO O_建物ﾀｲﾌﾟA4 (ﾀｲﾌﾟｺｰﾄﾞ, ﾀｲﾌﾟ個数) VALUES ('3', '3')"));
    room(0, "1", "0001", 1);
    room(0, "2", "0001", 1);
    room(1, "3", "0001", 1);
    item(0, 1, "1", "0001", "010", "1", 1.125, 0, 0);
    item(0, 2, "2", "0001", "010", "1", 2.125, 0, 0);
    item(1, 1, "3", "0001", "010", "1", 1.0, 0, 0);
    // Type 2 is the last of the ordinary finishes: the fitting's 2 pieces count 4 times.
    body({0, 7, 1, "", " ", "SD1", "1", 0.9, 2.0, "2", 1});
    db->execute(QStringLiteral("INSERT INTO C_木材拾E1 (タイプ区分, 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋NO, 個所) "
                               "VALUES (0, 11, '1', '', '0001', 1)"));
    timber(1, "1", "030", "1", "1", 0.105, 0.045, 10, 0, "", 0, 0, 0);
    ASSERT_TRUE(summaries::RunSummaryStep(*db, req).ok);
    // 1.125 once and 2.125 × 4 with running keys 1 and 2, the fitting 2 × 4 (not
    // 2 × 3 of the type take-off's line), the timber's running key 3; then the
    // type take-off: 1 × 3 with its own running key 1.
    EXPECT_EQ(rows(QStringLiteral("SELECT タイプ区分, 科目ｺｰﾄﾞ, 階ｺｰﾄﾞ, キー１, キー２, 変換後数量 FROM 科目別集計ワーク")),
              (QStringList{"0|020|1|0|1|1.13", "0|020|2|0|2|8.5", "0|050||7|0|8", "0|030|1|0|3|10", "1|020|3|0|1|3"}));
}

TEST_P(CostItemSummary, PerFloorAboveTheCostItems)
{
    // Layout 1 with the floor level above the cost items: the exterior line
    // hangs below its inside/outside node, the interior ones below their floors.
    workedExample();
    db->execute(QStringLiteral("UPDATE オプションＶ４ SET V4_Opt_階別科目別集計ﾀｲﾌﾟ = 0"));
    db->execute(QStringLiteral("INSERT INTO 階構成 (キー, 階ｺｰﾄﾞ, 内外) VALUES (4, 'GG', 1)"));
    for (const auto& [code, name] : {std::pair{"001", "外部"}, {"002", "内部"}})
        db->execute(QStringLiteral("INSERT INTO 内外名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('1', '00', '000', ?, ?)"),
                    {Value(code), Value(QString::fromUtf8(name))});
    room(0, "GG", "0001", 1);
    item(0, 3, "GG", "0001", "010", "1", 4, 3, 1);
    req.floorSummary = true;
    ASSERT_TRUE(summaries::RunSummaryStep(*db, req).ok);
    EXPECT_EQ(rows(QStringLiteral("SELECT 階層ｺｰﾄﾞ, 集計ｺｰﾄﾞ1, 集計ｺｰﾄﾞ2, 集計ｺｰﾄﾞ3, 集計ｺｰﾄﾞ4, 集計ｺｰﾄﾞ5, 明細区分, 出力順, "
                                  "階層別出力順, 集計名称 FROM 科目階鑑 ORDER BY 出力順")),
              (QStringList{"1|001|000|000|000|000|0|1|1|", QStringLiteral("2|001|001|000|000|000|0|2|1|外部"),
                           "4|001|001|000|020|000|0|3|1|", "5|001|001|000|020|001|1|4|1|",
                           QStringLiteral("2|001|002|000|000|000|0|5|2|内部"), QStringLiteral("3|001|002|001|000|000|0|6|1|1 階"),
                           "4|001|002|001|020|000|0|7|1|", "5|001|002|001|020|001|1|8|1|",
                           QStringLiteral("3|001|002|002|000|000|0|9|2|2 階"), "4|001|002|002|020|000|0|10|1|",
                           "5|001|002|002|020|001|1|11|1|"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT 集計ｺｰﾄﾞ2, 集計ｺｰﾄﾞ3, 出力順, SEQ, 細目枝番, 数量, 変換後数量, 変換後数量２, 階ｺｰﾄﾞ "
                                  "FROM 科目別階別集計 ORDER BY SEQ")),
              (QStringList{"001|000|1|1|1|4|4|4|GG", "002|001|1|2|1|1.125|1.13|1.13|1",
                           "002|002|1|3|1|2.125|2.13|2.13|2"}));
    // Without the request the per-floor tables are left as they are.
    db->execute(QStringLiteral("UPDATE C_仕上拾D9 SET 数量 = 9"));
    req.floorSummary = false;
    ASSERT_TRUE(summaries::RunSummaryStep(*db, req).ok);
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM 科目別階別集計 WHERE 数量 = 9")), QStringList{"0"});
}

TEST_P(CostItemSummary, PerFloorBelowTheCostItemsWithInteriorFittingsTogether)
{
    layout(1, {"1", "3", "5"});
    db->execute(QStringLiteral("UPDATE オプションＶ４ SET V4_Opt_階別科目別集計ﾀｲﾌﾟ = 1"));
    outline({{1, "01"}, {2, "20"}, {3, "1"}, {2, "50"}, {3, "1"}});
    floors({"1", "GG"});
    db->execute(QStringLiteral("INSERT INTO 内外名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('1', '00', '000', '002', ?)"),
                {Value(u"内部")});
    units();
    finishLine(1, "010", "1", 1, " 20", "1");
    room(0, "1", "0001", 1);
    room(0, "GG", "0001", 1);
    item(0, 1, "1", "0001", "010", "1", 1.125, 1, 1);
    item(0, 2, "GG", "0001", "010", "1", 4, 2, 1);
    body({0, 1, 1, "1", "0", "SD1", "1", 0.9, 2.0, "", 1});
    req.floorSummary = true;
    ASSERT_TRUE(summaries::RunSummaryStep(*db, req).ok);
    EXPECT_EQ(rows(QStringLiteral("SELECT 階層ｺｰﾄﾞ, 集計ｺｰﾄﾞ2, 集計ｺｰﾄﾞ3, 集計ｺｰﾄﾞ4, 集計ｺｰﾄﾞ5, 明細区分, 出力順, 集計名称 "
                                  "FROM 科目階鑑 ORDER BY 出力順")),
              (QStringList{"1|000|000|000|000|0|1|", "2|020|000|000|000|0|2|", "3|020|001|000|000|0|3|",
                           "4|020|001|001|000|1|4|", QStringLiteral("4|020|001|002|000|0|5|内部"),
                           QStringLiteral("5|020|001|002|001|1|6|1 階"), "2|050|000|000|000|0|7|",
                           "3|050|001|000|000|0|8|", QStringLiteral("4|050|001|002|000|0|9|内部"),
                           QStringLiteral("5|050|001|002|998|1|10|内部建具関連")}));
    EXPECT_EQ(rows(QStringLiteral("SELECT 集計ｺｰﾄﾞ2, 集計ｺｰﾄﾞ4, 集計ｺｰﾄﾞ5, 出力順, SEQ, 変換後数量 FROM 科目別階別集計 ORDER BY SEQ")),
              (QStringList{"020|001|000|1|1|4", "020|002|001|1|2|1.13", "050|002|998|1|3|1"}));
}

TEST_P(CostItemSummary, PortionsWithASubPortionAndWithoutTheirIndex)
{
    layout(1, {"1", "3", "5"});
    outline({{1, "01"}, {2, " 20"}, {3, "1"}, {2, " 50"}, {3, "1"}});
    floors({"1"});
    int seq = 0;
    for (const auto& [p1, p2, part] : {std::tuple{"A01", "", ""}, {"", "", "010"}, {"", "S01", ""}, {"", "", "020"},
                                       {"B01", "", ""}})
        db->execute(QStringLiteral("INSERT INTO O_建物部分別A3 (連番, 枝番, 部分ｺｰﾄﾞ1, 部分ｺｰﾄﾞ2, 部位ｺｰﾄﾞ) VALUES (?, 0, ?, ?, ?)"),
                    {Value(++seq), Value(p1), Value(p2), Value(part)});
    db->execute(QStringLiteral("INSERT INTO 部分鑑 (キー, 種目ｺｰﾄﾞ, 部分1ｺｰﾄﾞ) VALUES (1, '01', 'A01')"));
    db->execute(QStringLiteral("INSERT INTO オプション (内部建具) VALUES ('B01')"));
    // 部位 010 with factor 1500 in a room without portion (its place in the
    // outline: A01); part 020 in a room of the sub-portion S01.
    finishLine(1, "010", "1", 1, " 20", "1", "1500");
    finishLine(2, "020", "1", 1, " 20", "1");
    db->execute(QStringLiteral("UPDATE O_仕上ﾘｽﾄB1 SET 連番 = キー１"));
    room(0, "1", "0001", 1);
    room(0, "1", "0002", 1);
    db->execute(QStringLiteral("UPDATE C_仕上拾D1 SET 部分別ｺｰﾄﾞ = 'S01' WHERE 部屋NO = '0002'"));
    item(0, 1, "1", "0001", "010", "1", 2.0004, 1, 1);
    item(0, 2, "1", "0001", "010", "1", 3.0004, 2, 1);
    item(0, 3, "1", "0002", "020", "1", 1.5, 3, 1);
    body({0, 1, 1, "1", "0", "SD1", "1", 0.9, 2.0, "", 1});
    RecordingRunWindow window;
    req.window = &window;
    ASSERT_TRUE(summaries::RunSummaryStep(*db, req).ok);
    req.window = nullptr;
    // The stages as the progress window shows them: collecting, then summing.
    EXPECT_EQ(window.seen.filter(QStringLiteral("部")),
              (QStringList{"部分別集計 計算", "部分別集計 計算２", "部位別資料集計処理  "}));

    EXPECT_EQ(rows(QStringLiteral("SELECT ﾘｽﾄ区分, 種目ｺｰﾄﾞ, 部分別ｺｰﾄﾞ1, 部分別ｺｰﾄﾞ2, 部分別ｺｰﾄﾞ, 内外指示, 内外帳票, 部位ｺｰﾄﾞ, "
                                  "仕上ﾘｽﾄｺｰﾄﾞ, 材料ｺｰﾄﾞ, 建具寸法前, 数量, 変換係数, 変換後数量, SEQ, SEQNO "
                                  "FROM 部分別集計ワーク ORDER BY ﾘｽﾄ区分, SEQNO")),
              (QStringList{"1|01|A01|   |A01|0|0|010|0101|020 |               |2.0004|1.5|3.001|1|1",
                           "1|01|A01|   |A01|0|0|010|0101|020 |               |3.0004|1.5|4.501|2|2",
                           "1|01|A01|S01|S01|0|0|020|0201|020 |               |1.5|0|1.5|3|3",
                           QStringLiteral("3|01|B01|   |B01|0|1|TAT|TAT   |0501|   900×  2000|0|0|1|0|1")}));
    // The two lines of A01 summed: 2.000 + 3.000 = 5.000, converted 7.500.
    EXPECT_EQ(rows(QStringLiteral("SELECT ﾘｽﾄ区分, 部分別ｺｰﾄﾞ, SEQ, ｻﾌﾞSEQ, SEQNO, 数量, 変換係数, 変換後数量 FROM 部分別集計 "
                                  "ORDER BY 種目ｺｰﾄﾞ, 部分別ｺｰﾄﾞ, ﾘｽﾄ区分, SEQ, ｻﾌﾞSEQ, SEQNO")),
              (QStringList{"1|A01|1|2|0|5|1.5|7.5", "2|B01|1|0|0|0|0|1", "1|S01|2|3|0|1.5|0|1.5"}));

    // Without portion heads the tables end empty.
    db->execute(QStringLiteral("DELETE FROM 部分鑑"));
    ASSERT_TRUE(summaries::RunSummaryStep(*db, req).ok);
    EXPECT_EQ(rows(QStringLiteral("SELECT (SELECT COUNT(*) FROM 部分別集計) + (SELECT COUNT(*) FROM 部分別集計ワーク)")),
              QStringList{"0"});
}

// A line of the type take-off counts as often as the building holds its
// type, in the portion summary as in the cost-item summary; an exterior
// line of that take-off once.
TEST_P(CostItemSummary, PortionRowsCountEachTypeOfTheTypeTakeoff)
{
    layout(1, {"1", "3", "5"});
    outline({{1, "01"}, {2, " 20"}, {3, "1"}});
    floors({"1"});
    db->execute(QStringLiteral("INSERT INTO O_建物部分別A3 (連番, 枝番, 部分ｺｰﾄﾞ1, 部分ｺｰﾄﾞ2, 部位ｺｰﾄﾞ) VALUES (1, 0, 'A01', '', '')"));
    db->execute(QStringLiteral("INSERT INTO 部分鑑 (キー, 種目ｺｰﾄﾞ, 部分1ｺｰﾄﾞ) VALUES (1, '01', 'A01')"));
    db->execute(QStringLiteral("INSERT INTO O_建物ﾀｲﾌﾟA4 (ﾀｲﾌﾟｺｰﾄﾞ, ﾀｲﾌﾟ個数) VALUES ('5', '3')"));
    finishLine(1, "010", "1", 1, " 20", "1");
    db->execute(QStringLiteral("UPDATE O_仕上ﾘｽﾄB1 SET 連番 = キー１"));
    room(0, "1", "0001", 1);
    room(1, "5", "0001", 1);
    room(1, "GG", "0001", 1);
    item(0, 1, "1", "0001", "010", "1", 1.0, 1, 1);
    item(1, 1, "5", "0001", "010", "1", 6.0, 11, 1);
    item(1, 2, "GG", "0001", "010", "1", 2.0, 12, 1);
    ASSERT_TRUE(summaries::RunSummaryStep(*db, req).ok);
    EXPECT_EQ(rows(QStringLiteral("SELECT 数量 FROM 部分別集計ワーク WHERE ﾘｽﾄ区分 = 1 ORDER BY SEQNO")),
              (QStringList{"1", "18", "2"}));
}

TEST_P(CostItemSummary, PortionRowsOfFinishListLinesSharingANumber)
{
    // Finish 010/1 has two list lines of number 5 (the second without a
    // unit, with a factor and with specification lines); finishes 020/1
    // and 030/1 have one line each, both of number 0, which joins no line
    // to another. Every calculated line gives one portion row per line of
    // its number, each with its own factor and lines, the unit of the head
    // line where its own is blank.
    layout(1, {"1", "3", "5"});
    outline({{1, "01"}, {2, " 20"}, {3, "1"}});
    floors({"1"});
    int seq = 0;
    for (const auto& [p1, part] : {std::pair{"A01", ""}, {"", "010"}, {"", "020"}})
        db->execute(QStringLiteral("INSERT INTO O_建物部分別A3 (連番, 枝番, 部分ｺｰﾄﾞ1, 部分ｺｰﾄﾞ2, 部位ｺｰﾄﾞ) VALUES (?, 0, ?, '', ?)"),
                    {Value(++seq), Value(p1), Value(part)});
    db->execute(QStringLiteral("INSERT INTO 部分鑑 (キー, 種目ｺｰﾄﾞ, 部分1ｺｰﾄﾞ) VALUES (1, '01', 'A01')"));
    finishLine(1, "010", "1", 1, " 20", "1", "", "3");
    finishLine(2, "010", "1", 2, " 20", "1", "1500", "");
    finishLine(3, "020", "1", 1, " 20", "1");
    finishLine(4, "030", "1", 1, " 20", "1");
    db->execute(QStringLiteral("UPDATE O_仕上ﾘｽﾄB1 SET 連番 = CASE WHEN キー１ < 3 THEN 5 ELSE 0 END"));
    db->execute(QStringLiteral("INSERT INTO O_仕上ﾘｽﾄB2 (部位コード, 仕上コード, 枝番, %1, %2, %3) VALUES ('010', '1', 2, 'S2', 'S3', 'C2')")
                    .arg(summaries::extraColumn(u"規格名称", 2), summaries::extraColumn(u"規格名称", 3),
                         summaries::extraColumn(u"規格コード", 2)));
    room(0, "1", "0001", 2);
    item(0, 1, "1", "0001", "010", "1", 1.5, 1, 1);
    item(0, 2, "1", "0001", "010", "1", 2.25, 2, 1);
    item(0, 3, "1", "0001", "020", "1", 1, 3, 1);
    ASSERT_TRUE(summaries::RunSummaryStep(*db, req).ok);

    EXPECT_EQ(rows(QStringLiteral("SELECT 部分別ｺｰﾄﾞ, 内外指示, 部位ｺｰﾄﾞ, 仕上ﾘｽﾄｺｰﾄﾞ, 単位ｺｰﾄﾞ, 数量, 変換係数, 変換後数量, SEQ, SEQNO "
                                  "FROM 部分別集計ワーク WHERE ﾘｽﾄ区分 = 1 ORDER BY SEQNO")),
              (QStringList{"A01|0|010|0101|3|3|0|3|1|1", "A01|0|010|0101|3|3|1.5|4.5|2|2",
                           "A01|0|010|0101|3|4.5|0|4.5|3|3", "A01|0|010|0101|3|4.5|1.5|6.75|4|4",
                           "A01|0|020|0201|1|2|0|2|5|5"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT ﾘｽﾄ区分, SEQNO, %1, %2, %3, %4 FROM 部分別集計ワーク2 ORDER BY SEQNO")
                       .arg(summaries::extraColumn(u"規格ｺｰﾄﾞ", 2), summaries::extraColumn(u"規格名称", 2),
                            summaries::extraColumn(u"規格名称", 3), summaries::extraColumn(u"規格名称", 4))),
              (QStringList{"1|2|C2|S2|S3|", "1|4|C2|S2|S3|"}));
}

TEST_P(CostItemSummary, RoomsOfOneNumberOnOtherFloorsAndClassesKeepTheirOwnPlacesAndPortion)
{
    // Room 0001 on floor 1 (class 11, 2 places, no portion: by its part,
    // A01), on floor 2 (class 11, 3 places, portion S01) and on floor 1 of
    // class 12 (5 places; its portion is the first floor-1 room's), and
    // room 0002 on floor 1 (7 places). Lines
    // of one finish in each: every part of the step finds each line's own
    // room, whatever lines before it held.
    layout(1, {"1", "3", "5"});
    outline({{1, "01"}, {2, " 20"}, {3, "1"}});
    floors({"1", "2"});
    int seq = 0;
    for (const auto& [p1, p2, part] : {std::tuple{"A01", "", ""}, {"", "", "010"}, {"", "S01", ""}})
        db->execute(QStringLiteral("INSERT INTO O_建物部分別A3 (連番, 枝番, 部分ｺｰﾄﾞ1, 部分ｺｰﾄﾞ2, 部位ｺｰﾄﾞ) VALUES (?, 0, ?, ?, ?)"),
                    {Value(++seq), Value(p1), Value(p2), Value(part)});
    db->execute(QStringLiteral("INSERT INTO 部分鑑 (キー, 種目ｺｰﾄﾞ, 部分1ｺｰﾄﾞ) VALUES (1, '01', 'A01')"));
    finishLine(1, "010", "1", 1, " 20", "1");
    db->execute(QStringLiteral("UPDATE O_仕上ﾘｽﾄB1 SET 連番 = キー１, 資料有無 = '1'"));
    room(0, "1", "0001", 2);
    room(0, "2", "0001", 3);
    room(0, "1", "0001", 5, 12);
    room(0, "1", "0002", 7);
    db->execute(QStringLiteral("UPDATE C_仕上拾D1 SET 部分別ｺｰﾄﾞ = 'S01' WHERE 階ｺｰﾄﾞ1 = '2'"));
    item(0, 1, "1", "0001", "010", "1", 1.5, 1, 1);
    item(0, 2, "2", "0001", "010", "1", 1.5, 2, 1);
    item(0, 3, "1", "0001", "010", "1", 1.5, 3, 1, 12);
    item(0, 4, "2", "0001", "010", "1", 2, 4, 1);
    item(0, 5, "1", "0002", "010", "1", 1, 5, 1);
    ASSERT_TRUE(summaries::RunSummaryStep(*db, req).ok);

    EXPECT_EQ(rows(QStringLiteral("SELECT 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ, 数量 FROM 科目別集計ワーク ORDER BY キー１")),
              (QStringList{"11|1|3", "11|2|4.5", "12|1|7.5", "11|2|6", "11|1|7"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT 部分別ｺｰﾄﾞ, 数量, SEQNO FROM 部分別集計ワーク WHERE ﾘｽﾄ区分 = 1 ORDER BY SEQNO")),
              (QStringList{"A01|3|1", "S01|4.5|2", "A01|7.5|3", "S01|6|4", "A01|7|5"}));
    // The lines of each portion summed, the portions apart though their
    // rows come from one finish-list line.
    EXPECT_EQ(rows(QStringLiteral("SELECT 部分別ｺｰﾄﾞ, 数量 FROM 部分別集計 WHERE ﾘｽﾄ区分 = 1 ORDER BY 部分別ｺｰﾄﾞ, SEQ")),
              (QStringList{"A01|17.5", "S01|10.5"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT 仕上区分コード, 階コード, 部屋コード, 個所, 数量 FROM 部位別集計縦軸 "
                                  "WHERE タイプ区分 = 0 ORDER BY 仕上区分コード, 階コード, 部屋コード")),
              (QStringList{"11|1|0001|2|3", "11|1|0002|7|7", "11|2|0001|3|10.5", "12|1|0001|5|7.5"}));
    // The whole building's documents count a room by its floor and number:
    // the class-12 line takes floor 1's first room, 2 places.
    EXPECT_EQ(rows(QStringLiteral("SELECT 区分, 仕上区分ｺｰﾄﾞ, 内外区分, 部位ｺｰﾄﾞ, 仕上数量 FROM 部位別資料WK WHERE キー = 1")),
              QStringList{"0|0|0|010|23.5"});
}

TEST_P(CostItemSummary, ByPartAxesOfBothPassesWithALongEntry)
{
    layout(1, {"1", "3", "5"});
    outline({{1, "01"}, {2, "20"}, {3, "1"}});
    floors({"1"});
    // An entry of 23 lines (output numbers "5", "abc" on line 11, none on
    // line 21) and an entry of one line numbered "1".
    for (int n = 1; n <= 23; ++n) {
        finishLine(n, "010", "1", n, " 20", "1");
        db->execute(QStringLiteral("UPDATE O_仕上ﾘｽﾄB1 SET 仕上名称 = ?, 出力順ＮＯ = ? WHERE キー１ = ?"),
                    {Value(QStringLiteral("L%1").arg(n)), n == 1 ? Value("5") : n == 11 ? Value("abc") : Value::null(),
                     Value(n)});
    }
    finishLine(30, "010", "2", 1, " 20", "1");
    db->execute(QStringLiteral("UPDATE O_仕上ﾘｽﾄB1 SET 出力順ＮＯ = '1' WHERE キー１ = 30"));
    db->execute(QStringLiteral("INSERT INTO O_建物ﾀｲﾌﾟA4 (連番, ﾀｲﾌﾟｺｰﾄﾞ, ﾀｲﾌﾟ個数) VALUES (1, '5', '4')"));
    room(0, "1", "0001", 3);
    room(0, "GG", "0001", 1);
    room(1, "5", "0001", 3);
    item(0, 1, "1", "0001", "010", "1", 12.5, 1, 1);
    item(0, 2, "1", "0001", "010", "2", 1, 2, 1);
    item(0, 3, "GG", "0001", "010", "1", 2, 3, 1);
    item(0, 4, "ZZ", "0001", "010", "1", 9, 4, 1);
    item(1, 5, "5", "0001", "010", "1", 12.5, 5, 1);
    ASSERT_TRUE(summaries::RunSummaryStep(*db, req).ok);
    // Three blocks of the long entry share its column and total; the type
    // pass counts its type four times in the total only.
    EXPECT_EQ(rows(QStringLiteral("SELECT タイプ区分, 内外区分, 仕上コード, 仕上リスト内連番, 出力順コード, 横軸ＮＯ, 単位コード, "
                                  "仕上名称1, 仕上名称１０, 合計数量 FROM 部位別集計横軸 "
                                  "ORDER BY タイプ区分, 内外区分, 仕上コード, 仕上リスト内連番")),
              (QStringList{"0|1|1|1|5|2|1|L1|L10|37.5", "0|1|1|2|999|2|1|L11|L20|37.5", "0|1|1|3|999|2|1|L21||37.5",
                           QStringLiteral("0|1|2|1|1|1|1|ビニル床シート||3"), "0|2|1|1|5|1|1|L1|L10|2",
                           "0|2|1|2|999|1|1|L11|L20|2", "0|2|1|3|999|1|1|L21||2", "1|1|1|1|5|1|1|L1|L10|150",
                           "1|1|1|2|999|1|1|L11|L20|150", "1|1|1|3|999|1|1|L21||150"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT タイプ区分, 内外区分, 仕上区分コード, 階コード, 部屋コード, 個所, 仕上コード, D9SEQ, "
                                  "数量, 横軸ＮＯ FROM 部位別集計縦軸 ORDER BY タイプ区分, 内外区分, 仕上コード")),
              (QStringList{"0|1|11|1|0001|3|1|1|37.5|2", "0|1|11|1|0001|3|2|2|3|1", "0|2|11|GG|0001|1|1|3|2|1",
                           "1|1|11|5|0001|3|1|5|37.5|1"}));
}

TEST_P(CostItemSummary, ByPartCellsSumTheLinesOfOneClassFloorRoomAndEntry)
{
    // Three lines of one room and entry (item numbers 4, 2, 1) and one of
    // another finish in that room; in class 12 a line in a room of the same
    // floor and number (written right after them), one in a room without a
    // room row and one outside: a cell keeps its lowest item number and sums
    // its lines times its own room's places, each finds its own column, and
    // a line without a room counts into no total.
    layout(1, {"1", "3", "5"});
    outline({{1, "01"}, {2, "20"}, {3, "1"}});
    floors({"1"});
    finishLine(1, "010", "1", 1, " 20", "1");
    finishLine(2, "010", "2", 1, " 20", "1");
    room(0, "1", "0001", 3);
    room(0, "1", "0001", 5, 12);
    room(0, "GG", "0001", 1, 12);
    item(0, 4, "1", "0001", "010", "1", 1.25, 1, 1);
    item(0, 2, "1", "0001", "010", "1", 2, 2, 1);
    item(0, 5, "1", "0001", "010", "2", 1, 3, 1);
    item(0, 3, "1", "0009", "010", "1", 4, 4, 1, 12);
    item(0, 6, "GG", "0001", "010", "1", 2, 5, 1, 12);
    item(0, 7, "1", "0001", "010", "1", 0.5, 6, 1, 12);
    item(0, 1, "1", "0001", "010", "1", 8, 7, 1);
    ASSERT_TRUE(summaries::RunSummaryStep(*db, req).ok);
    EXPECT_EQ(rows(QStringLiteral("SELECT 内外区分, 仕上区分コード, 階コード, 部屋コード, 個所, 仕上コード, D9SEQ, 数量, 横軸ＮＯ "
                                  "FROM 部位別集計縦軸 ORDER BY D9SEQ")),
              (QStringList{"1|11|1|0001|3|1|1|33.75|1", "1|12|1|<null>|<null>|1|3|0|1", "1|11|1|0001|3|2|5|3|2",
                           "2|12|GG|0001|1|1|6|2|1", "1|12|1|0001|5|1|7|2.5|1"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT 内外区分, 仕上区分ｺｰﾄﾞ, 仕上コード, 横軸ＮＯ, 合計数量 FROM 部位別集計横軸 "
                                  "ORDER BY 内外区分, 仕上区分ｺｰﾄﾞ, 仕上コード")),
              (QStringList{"1|11|1|1|33.75", "1|11|2|2|3", "1|12|1|1|2.5", "2|12|1|1|2"}));
}

TEST_P(CostItemSummary, ByPartDocumentsTakeEachFinishOfAPartWithItsOwnFactor)
{
    // Two finishes of one part, their lines in one room of 3 places (the
    // second finish's line between the first's in item order): each finish
    // is a group of its own and takes its own documents factor, 1 and 3. A
    // finish of part 020 without an entry number keeps its part at 0.
    layout(1, {"1", "3", "5"});
    outline({{1, "01"}, {2, "20"}, {3, "1"}});
    floors({"1"});
    finishLine(1, "010", "1", 1, " 20", "1", "1000");
    finishLine(2, "010", "2", 1, " 20", "1", "3000");
    finishLine(3, "020", "1", 1, " 20", "1", "1000");
    db->execute(QStringLiteral("UPDATE O_仕上ﾘｽﾄB1 SET 連番 = CASE WHEN キー１ < 3 THEN キー１ END, 資料有無 = '1'"));
    room(0, "1", "0001", 3);
    item(0, 1, "1", "0001", "010", "1", 1.25, 1, 1);
    item(0, 2, "1", "0001", "010", "2", 2, 2, 1);
    item(0, 3, "1", "0001", "010", "1", 0.5, 3, 1);
    item(0, 4, "1", "0001", "020", "1", 1, 4, 1);
    ASSERT_TRUE(summaries::RunSummaryStep(*db, req).ok);
    // (1.25 + 0.5) × 3 × 1 + 2 × 3 × 3.
    EXPECT_EQ(rows(QStringLiteral("SELECT 内外区分, 部位ｺｰﾄﾞ, 仕上数量 FROM 部位別資料WK WHERE キー = 1 ORDER BY 部位ｺｰﾄﾞ")),
              (QStringList{"0|010|23.25", "0|020|0"}));
}

TEST_P(CostItemSummary, ByPartDocumentsOfTheWholeBuilding)
{
    workedExample();
    db->execute(QStringLiteral("INSERT INTO O_共通概要A11 (連番, 工事NO年, 工事NO月, 工事NO日, 工事名称, 資料建築面積, 資料延床面積, "
                               "資料延容積) VALUES (1, '2026', '4', '1', ?, '12345', '50000', '150000')"),
                {Value(u"事務所新築")});
    db->execute(QStringLiteral("INSERT INTO O_共通概要A12 (連番, 階構成地下, 階構成一般, 階構成PH) VALUES (1, 'B3', '5', 'P2')"));
    db->execute(QStringLiteral("UPDATE O_仕上ﾘｽﾄB1 SET 連番 = キー１, 資料有無 = '1'"));
    room(0, "GG", "0001", 1);
    item(0, 3, "GG", "0001", "010", "1", 4, 3, 1);
    // Two interior pieces of 1.8 m², glass of 0.9 × 1.8 counted twice and
    // glass of 1.119 × 1.05 once (1.17495, rounded once: 1.17).
    body({0, 1, 1, "1", "0", "SD1", "1", 0.9, 2.0, "2", 1});
    db->execute(QStringLiteral("UPDATE C_建具拾 SET 建具面積 = 1.8"));
    surroundings({1, 1, "1", "0", "SD1", "2", "4", "FL5", "3", 0.9, 1.8, "", 0, 1});
    surroundings({1, 2, "1", "0", "SD1", "2", "4", "FL5", "3", 1.119, 1.05, "", 0, 2});
    db->execute(QStringLiteral("UPDATE C_建具廻 SET 個所 = CASE WHEN キー２ = 1 THEN '2' ELSE '1' END"));
    ASSERT_TRUE(summaries::RunSummaryStep(*db, req).ok);
    const QString b24(24, u' ');
    // Building 123.45 m² (37 tsubo), floors 500 m² (151), volume 1500, no wall
    // area ("1"); rooms on numeric floors 2; ratios per area to four decimals.
    EXPECT_EQ(rows(QStringLiteral("SELECT 区分, キー, 内外区分, 仕上区分ｺｰﾄﾞ, 部位ｺｰﾄﾞ, 工事NO, 工事名称, 建築面積m2, 建築面積坪, "
                                  "延床面積m2, 延床面積坪, 延容積, 外壁面積, 用途名, 階構成地下, 階構成一般, 階構成PH, 戸数, "
                                  "部屋数, 内部数量, 内部個所, 内部延床当り, 内部建築面積当り, 内部ｶﾞﾗｽ数量, 外部数量, 外部面積当り "
                                  "FROM 部位別資料WK WHERE キー = 0")),
              (QStringList{QStringLiteral("0|0|0|0|000|2026 4 1|事務所新築|123.45|   37|500|   151|1500|1|") + b24 +
                           QStringLiteral("|3|5|2|     |2|3.6|2|0.0072|0.0292|4.41|0|0")}));
    // The part's interior lines 1.125 + 2.125 and its exterior line 4.
    EXPECT_EQ(rows(QStringLiteral("SELECT 内外区分, 部位ｺｰﾄﾞ, 仕上数量, 延床当り, 部位当り, 建築面積当り FROM 部位別資料WK "
                                  "WHERE キー = 1 ORDER BY 内外区分")),
              (QStringList{"0|010|3.25|0.0065|0.0022|0.0263", "1|010|4|0.008|4|0.0324"}));
    EXPECT_EQ(BuiSiryou::TsuboText(platform::Currency::fromScaled(1250 * platform::Currency::Scale), 5),
              QStringLiteral("    4"));
}

TEST_P(CostItemSummary, ByPartDocumentsSplitByFinishClass)
{
    workedExample();
    // A third line of class 12 on floor 1; the whole building and each class
    // of outline 2 get their own head and part rows.
    room(0, "1", "0002", 1, 12);
    item(0, 3, "1", "0002", "010", "1", 4, 3, 1, 12);
    db->execute(QStringLiteral("UPDATE オプションＶ４ SET V4_Opt_内部仕上区分集計 = '1'"));
    db->execute(QStringLiteral("INSERT INTO O_共通概要A11 (連番, 資料建築面積, 資料延床面積, 資料延容積) "
                               "VALUES (1, '12345', '50000', '150000')"));
    db->execute(QStringLiteral("INSERT INTO O_概要２ (SEQNO, 仕上区分コード, 資料延床面積, 資料建築面積, 資料延容積) "
                               "VALUES (1, 12, '20000', '4000', '80000'), (2, 11, '10000', '5000', '30000')"));
    db->execute(QStringLiteral("UPDATE O_仕上ﾘｽﾄB1 SET 連番 = キー１, 資料有無 = '1'"));
    ASSERT_TRUE(summaries::RunSummaryStep(*db, req).ok);
    // Tsubo: 50 m² is 15.125, 40 m² 12.1, 100 m² 30.25 and 200 m² 60.5 (halves to even).
    EXPECT_EQ(rows(QStringLiteral("SELECT 区分, 仕上区分ｺｰﾄﾞ, 建築面積m2, 建築面積坪, 延床面積m2, 延床面積坪, 延容積, 部屋数 "
                                  "FROM 部位別資料WK WHERE キー = 0 ORDER BY 仕上区分ｺｰﾄﾞ")),
              (QStringList{"0|0|123.45|   37|500|   151|1500|3", "1|11|50|   15|100|    30|300|2",
                           "1|12|40|   12|200|    60|800|1"}));
    // The whole building sums 1.125 + 2.125 + 4; each class its own lines,
    // per its own floor area, volume and building area.
    EXPECT_EQ(rows(QStringLiteral("SELECT 区分, 仕上区分ｺｰﾄﾞ, 内外区分, 部位ｺｰﾄﾞ, 仕上数量, 延床当り, 部位当り, 建築面積当り "
                                  "FROM 部位別資料WK WHERE キー = 1 ORDER BY 仕上区分ｺｰﾄﾞ")),
              (QStringList{"0|0|0|010|7.25|0.0145|0.0048|0.0587", "1|11|0|010|3.25|0.0325|0.0108|0.065",
                           "1|12|0|010|4|0.02|0.005|0.1"}));
}

TEST_P(CostItemSummary, ByPartDocumentsTakeTheFittingsOfEachClassAndSide)
{
    workedExample();
    db->execute(QStringLiteral("UPDATE オプションＶ４ SET V4_Opt_内部仕上区分集計 = '1'"));
    db->execute(QStringLiteral("INSERT INTO O_概要２ (SEQNO, 仕上区分コード) VALUES (1, 12), (2, 11)"));
    // Bodies: class 11 inside 2 × 1.8 m²; class 12 inside 3 × 1 m² and outside 1 × 3 m².
    body({0, 1, 1, "1", "0", "SD1", "1", 0.9, 2.0, "2", 1});
    body({0, 2, 2, "1", "0", "SD2", "1", 1.0, 1.0, "3", 2});
    body({0, 3, 3, "1", "1", "AW1", "1", 1.5, 2.0, "1", 3});
    db->execute(QStringLiteral("UPDATE C_建具拾 SET 建具面積 = CASE キー１ WHEN 1 THEN 1.8 WHEN 2 THEN 1 ELSE 3 END, "
                               "仕上区分ｺｰﾄﾞ = CASE キー１ WHEN 1 THEN 11 ELSE 12 END"));
    // Surroundings (key2, side, material, unit, sign, quantity; class below):
    // painting inside 5.5 (11) and 1 (13, outside outline 2: the whole
    // building only); glass inside 2 × 0.9 × 1.8 (12); mortar outside 2.25
    // (12) less 0.5 (11); caulking inside 4 (11); a side "2" and a painting
    // by length count nowhere.
    surroundings({1, 1, "1", "0", "SD1", "1", "4", "OP", "2", 0, 0, "", 5.5, 1});
    surroundings({1, 2, "1", "0", "SD1", "1", "4", "OP", "2", 0, 0, "", 1.0, 2});
    surroundings({2, 1, "1", "0", "SD2", "2", "4", "FL5", "3", 0.9, 1.8, "", 9, 3});
    surroundings({3, 1, "1", "1", "AW1", "3", "4", "ﾓﾙﾀﾙ", "1", 0, 0, "", 2.25, 4});
    surroundings({1, 3, "1", "1", "SD1", "3", "4", "ﾓﾙﾀﾙ", "1", 0, 0, "-", 0.5, 5});
    surroundings({1, 4, "1", "0", "SD1", "4", "4", "ｺｰｷﾝｸﾞ", "1", 0, 0, "", 4.0, 6});
    surroundings({1, 5, "1", "2", "SD1", "1", "4", "OP", "2", 0, 0, "", 7.0, 7});
    surroundings({1, 6, "1", "0", "SD1", "1", "4", "OP", "1", 0, 0, "", 8.0, 8});
    db->execute(QStringLiteral("UPDATE C_建具廻 SET 仕上区分ｺｰﾄﾞ = CASE WHEN キー１ > 1 THEN 12 WHEN キー２ = 2 THEN 13 ELSE 11 END, "
                               "個所 = CASE WHEN キー１ = 2 THEN '2' ELSE NULL END"));
    ASSERT_TRUE(summaries::RunSummaryStep(*db, req).ok);
    EXPECT_EQ(rows(QStringLiteral("SELECT 仕上区分ｺｰﾄﾞ, 内部数量, 内部個所, 内部塗装数量, 内部ｶﾞﾗｽ数量, 内部ﾓﾙﾀﾙ数量, 内部ｺｰｷﾝｸﾞ数量, "
                                  "外部数量, 外部個所, 外部塗装数量, 外部ｶﾞﾗｽ数量, 外部ﾓﾙﾀﾙ数量, 外部ｺｰｷﾝｸﾞ数量 "
                                  "FROM 部位別資料WK WHERE キー = 0 ORDER BY 仕上区分ｺｰﾄﾞ")),
              (QStringList{"0|6.6|5|6.5|3.24|0|4|3|1|0|0|1.75|0", "11|3.6|2|5.5|0|0|4|0|0|0|0|-0.5|0",
                           "12|3|3|0|3.24|0|0|3|1|0|0|2.25|0"}));
}

namespace {

// One layout of the cost-item tree: its outline rows (codes of levels 1 to
// 6, blank where the row leaves a level), the leaf nodes it gives, the key
// columns of the three work rows and the summary rows.
struct LayoutCase {
    int type;
    std::vector<const char*> elements;
    std::vector<std::array<const char*, 6>> outline;
    QStringList leaves;     // 集計ｺｰﾄﾞ1..6 and 出力順 of the 明細区分 1 nodes
    QStringList workKeys;   // 集計_内外, 集計_仕上区分, 種目, 階別集計_仕上区分, 階別集計_階, SEQ by キー１
    QStringList summary;    // node codes, 出力順, SEQ, 細目枝番, 仕上区分ｺｰﾄﾞ集計用, 数量, 変換後数量
};

// A timber row (painting with `kbn2` 1) of the cost item 01 / `kamoku` /
// "  1", its material named `name`.
summaries::WorkRow timberRow(int kbn2, const char* kamoku, const char* name)
{
    summaries::WorkRow w;
    w[summaries::W_Kbn1] = 4;
    w[summaries::W_Kbn2] = kbn2;
    w[summaries::W_Shumoku] = QStringLiteral("01");
    w[summaries::W_Kamoku] = QString::fromUtf8(kamoku);
    w[summaries::W_Dummy] = QStringLiteral("0");
    w[summaries::W_Shukei] = QStringLiteral("  1");
    w[summaries::W_SiageName] = QString::fromUtf8(name);
    return w;
}

} // namespace

TEST_P(CostItemSummary, LayoutsWithInsideOutsideAndClassLevels)
{
    // Three lines of one finish: floor 1 class 11 (1.125), floor 2 class 12
    // (2.125), both interior, and an exterior line on GG class 11 (4).
    const std::vector<LayoutCase> cases = {
        // 種目 - 科目 - 集計 - 内外･仕上区分: the pair's first entry is divided
        // further, so every row keeps its codes; the exterior floor key is GG's.
        {3,
         {"1", "3", "5", "AB"},
         {{{"01", "", "", "", "", ""}}, {{"", "20", "", "", "", ""}}, {{"", "", "1", "2", "", ""}},
          {{"", "", "", "1", "", ""}}},
         {"001|020|001|002|000|000|4", "001|020|001|001|000|000|5"},
         {"002|011|01|011|001|1", "002|012|01|012|002|2", "001|011|01|011|003|1"},
         {"001|020|001|002|000|000|1|1|1|11|1.125|1.13", "001|020|001|002|000|000|2|2|1|12|2.125|2.13",
          "001|020|001|001|000|000|1|3|1|11|4|4"}},
        // 種目 - 科目 - 集計 - 内外 - 仕上区分: one leaf per kind and class.
        {4,
         {"1", "3", "5", "A", "B"},
         {{{"01", "", "", "", "", ""}}, {{"", "20", "", "", "", ""}}, {{"", "", "1", "2", "11", ""}},
          {{"", "", "", "", "12", ""}}, {{"", "", "", "1", "11", ""}}},
         {"001|020|001|002|011|000|5", "001|020|001|002|012|000|6", "001|020|001|001|011|000|8"},
         {"002|011|01|011|001|1", "002|012|01|012|002|1", "001|011|01|011|000|1"},
         {"001|020|001|002|011|000|1|1|1|11|1.125|1.13", "001|020|001|002|012|000|1|2|1|12|2.125|2.13",
          "001|020|001|001|011|000|1|3|1|11|4|4"}},
        // 種目 - 内外･仕上区分 - 科目 - 集計: the level matches either code, so
        // the class-12 line is summed under interior and under class 12 (its
        // work row keeps the first stamp).
        {5,
         {"1", "AB", "3", "5"},
         {{{"01", "", "", "", "", ""}}, {{"", "2", "20", "1", "", ""}}, {{"", "12", "20", "1", "", ""}},
          {{"", "1", "20", "1", "", ""}}},
         {"001|002|020|001|000|000|4", "001|012|020|001|000|000|7", "001|001|020|001|000|000|10"},
         {"002|011|01|011|001|1", "002|012|01|012|002|2", "001|011|01|011|003|1"},
         {"001|002|020|001|000|000|1|1|1|11|1.125|1.13", "001|002|020|001|000|000|2|2|1|12|2.125|2.13",
          "001|012|020|001|000|000|1|3|1|12|2.125|2.13", "001|001|020|001|000|000|1|4|1|11|4|4"}},
        // 種目 - 内外 - 仕上区分 - 科目 - 集計: a row carries its kind down.
        {6,
         {"1", "A", "B", "3", "5"},
         {{{"01", "", "", "", "", ""}}, {{"", "2", "11", "20", "1", ""}}, {{"", "", "12", "20", "1", ""}},
          {{"", "1", "11", "20", "1", ""}}},
         {"001|002|011|020|001|000|5", "001|002|012|020|001|000|8", "001|001|011|020|001|000|12"},
         {"002|011|01|011|001|1", "002|012|01|012|002|1", "001|011|01|011|000|1"},
         {"001|002|011|020|001|000|1|1|1|11|1.125|1.13", "001|002|012|020|001|000|1|2|1|12|2.125|2.13",
          "001|001|011|020|001|000|1|3|1|11|4|4"}},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.type);
        for (const char* t : {"O_概要３", "階構成", "O_仕上ﾘｽﾄB1", "C_仕上拾D1", "C_仕上拾D9"})
            db->execute(QStringLiteral("DELETE FROM %1").arg(QString::fromUtf8(t)));
        db->execute(QStringLiteral("DELETE FROM オプションＶ４"));
        db->execute(QStringLiteral("INSERT INTO オプションＶ４ (キー, V4_Opt_科目別集計ﾀｲﾌﾟ) VALUES (1, ?)"), {Value(c.type)});
        for (size_t n = 0; n < c.elements.size(); ++n)
            db->execute(QStringLiteral("UPDATE オプションＶ４ SET V4_Opt_科目別集計要素%1 = ?").arg(n + 1), {Value(c.elements[n])});
        int seq = 0;
        for (const auto& codes : c.outline) {
            db->execute(QStringLiteral("INSERT INTO O_概要３ (連番) VALUES (?)"), {Value(++seq)});
            for (int k = 0; k < 6; ++k)
                if (*codes[static_cast<size_t>(k)])
                    db->execute(QStringLiteral("UPDATE O_概要３ SET 集計ｺｰﾄﾞ%1 = ? WHERE 連番 = ?").arg(k + 1),
                                {Value(codes[static_cast<size_t>(k)]), Value(seq)});
        }
        floors({"1", "2"});
        db->execute(QStringLiteral("INSERT INTO 階構成 (キー, 階ｺｰﾄﾞ, 内外) VALUES (3, 'GG', 1)"));
        finishLine(1, "010", "1", 1, " 20", "1");
        room(0, "1", "0001", 1, 11);
        room(0, "2", "0001", 1, 12);
        room(0, "GG", "0001", 1, 11);
        item(0, 1, "1", "0001", "010", "1", 1.125, 1, 1, 11);
        item(0, 2, "2", "0001", "010", "1", 2.125, 2, 1, 12);
        item(0, 3, "GG", "0001", "010", "1", 4, 3, 1, 11);
        {
            const summaries::StepResult r = summaries::RunSummaryStep(*db, req);
            ASSERT_TRUE(r.ok) << r.message.toStdString();
        }
        EXPECT_EQ(rows(QStringLiteral("SELECT 集計ｺｰﾄﾞ1, 集計ｺｰﾄﾞ2, 集計ｺｰﾄﾞ3, 集計ｺｰﾄﾞ4, 集計ｺｰﾄﾞ5, 集計ｺｰﾄﾞ6, 出力順 FROM 科目鑑 "
                                      "WHERE 明細区分 = 1 ORDER BY 出力順")),
                  c.leaves);
        EXPECT_EQ(rows(QStringLiteral("SELECT 集計_内外ｺｰﾄﾞ, 集計_仕上区分ｺｰﾄﾞ, 種目ｺｰﾄﾞ, 階別集計_仕上区分ｺｰﾄﾞ, 階別集計_階ｺｰﾄﾞ, SEQ "
                                      "FROM 科目別集計ワーク ORDER BY キー１")),
                  c.workKeys);
        EXPECT_EQ(rows(QStringLiteral("SELECT 集計ｺｰﾄﾞ1, 集計ｺｰﾄﾞ2, 集計ｺｰﾄﾞ3, 集計ｺｰﾄﾞ4, 集計ｺｰﾄﾞ5, 集計ｺｰﾄﾞ6, 出力順, SEQ, 細目枝番, "
                                      "仕上区分ｺｰﾄﾞ集計用, 数量, 変換後数量 FROM 科目別集計 ORDER BY SEQ, 出力順")),
                  c.summary);
    }
}

TEST_P(CostItemSummary, JoinedLinesAndFurtherSpecificationLines)
{
    // One finish of two lines, the first joined to the second (結合ﾌﾗｸﾞ 1 on
    // the first line makes the second a joined line, 2). The first line has
    // specification lines 2 and 3, a blank 4 and a 5.
    layout(1, {"1", "3", "5"});
    outline({{1, "01"}, {2, "20"}, {3, "1"}});
    floors({"1"});
    finishLine(1, "010", "1", 1, " 20", "1");
    finishLine(2, "010", "1", 2, " 20", "1");
    db->execute(QStringLiteral("UPDATE O_仕上ﾘｽﾄB1 SET 結合ﾌﾗｸﾞ = 1 WHERE キー１ = 1"));
    db->execute(QStringLiteral("INSERT INTO O_仕上ﾘｽﾄB2 (部位コード, 仕上コード, 枝番, %1, %2, %3, %4, %5) "
                               "VALUES ('010', '1', 1, 'S2', 'S3', '', 'S5', 'C3')")
                    .arg(summaries::extraColumn(u"規格名称", 2), summaries::extraColumn(u"規格名称", 3),
                         summaries::extraColumn(u"規格名称", 4), summaries::extraColumn(u"規格名称", 5),
                         summaries::extraColumn(u"規格コード", 3)));
    room(0, "1", "0001", 1);
    item(0, 1, "1", "0001", "010", "1", 3.5, 1, 1);
    {
        const summaries::StepResult r = summaries::RunSummaryStep(*db, req);
        ASSERT_TRUE(r.ok) << r.message.toStdString();
    }
    // The summary row of line 1 and its lines 2 and 3 (line 5 follows a blank
    // one and is not written); the joined line is numbered negative, keeps
    // the line number and takes the next branch.
    EXPECT_EQ(rows(QStringLiteral("SELECT 出力順, SEQ, 細目枝番, 細目規格出力順, 規格ｺｰﾄﾞ, RTRIM(規格名称), 仕上表枝番, 数量, 変換後数量, "
                                  "結合フラグ FROM 科目別集計 ORDER BY ABS(出力順)")),
              (QStringList{"1|1|1|0|      ||1|3.5|3.5|1", "2|1|1|1||S2|0|0|0|1", "3|1|1|2|C3|S3|0|0|0|1",
                           "-4|1|2|0|      ||2|3.5|3.5|2"}));
    // The stamp after the first summary row takes both lines: the line
    // number is not among its keys.
    EXPECT_EQ(rows(QStringLiteral("SELECT キー３, SEQ FROM 科目別集計ワーク ORDER BY キー３")), (QStringList{"1|1", "2|1"}));
}

TEST_P(CostItemSummary, FinishLinesComeInTheOrderOfTheirQuery)
{
    // Codes that sort differently by the column collation than by their
    // characters ("a02" before "A02" on the item number), numbers before
    // texts, floor codes in text order, a lower-case miscellaneous floor.
    item(0, 1, "a0", "0002", "a02", "10", 1.5, 0, 0, 12);
    item(0, 2, "B2", "0001", "A02", "10", 2.0, 0, 0, 11);
    item(0, 3, "10", "0001", "A02", "9", 0.5, 3, 1, 11);
    item(0, 4, "2", "0003", "b01", "1", 1.0, 4, 1, 12);
    item(0, 5, "zz", "0001", "A02", "1", 1.0, 5, 1, 11);
    item(0, 6, "Z", "0001", "B01", "1", 1.0, 6, 1, 11);
    item(1, 1, "2", "0003", "a02", "1", 4.0, 7, 1, 11);
    item(1, 2, "1", "0001", "A01", "2", 4.5, 8, 1, 12);
    item(0, 7, "1", "0001", "a01", "2", 0.25, 9, 1, 11);
    item(0, 3, "10", "0002", "A02", "9", 0.75, 10, 1, 11);
    auto cells = [](const summaries::FinishLinePick& a) {
        QStringList out;
        for (int r = 0; r < a.rowCount; ++r) {
            QStringList row;
            for (int f = 0; f < a.fieldCount; ++f)
                row << (a.at(f, r).isNull() ? QStringLiteral("<null>") : a.at(f, r).toDisplayText());
            out << row.join(u'|');
        }
        return out;
    };
    using namespace summaries;
    RunContext ctx;
    // The second round reads the lines again after the run let them go.
    for (int round = 0; round <= 1; ++round, ctx.dropFinishLines()) {
        for (int pass = 0; pass <= 1; ++pass)
            EXPECT_EQ(cells(FinishLineRows(*db, ctx, {flSiage, flKai1, flKai2, flRoom, flPart, flFinish, flQty, flKey1, flKey2},
                                           {flPart, flSeq, flSiage, flKai1, flKai2, flRoom, flFinish}, OfPass(pass))),
                      rows(QStringLiteral("SELECT 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋NO, 仕上ﾘｽﾄｺｰﾄﾞ部位, 仕上ﾘｽﾄｺｰﾄﾞ仕上, 数量, "
                                          "キー１, キー２ FROM C_仕上拾D9 WHERE タイプ区分 = %1 ORDER BY 仕上ﾘｽﾄｺｰﾄﾞ部位, D9seq, "
                                          "仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋NO, 仕上ﾘｽﾄｺｰﾄﾞ仕上")
                               .arg(pass)))
                << round << pass;
    }
    const auto notMiscellaneous = [](const summaries::FinishLines& all, int r) {
        return platform::textfold::compare(all.at(flKai1, r).toText(), u"ZZ", platform::textfold::Collation::Default) != 0;
    };
    EXPECT_EQ(cells(FinishLineRows(*db, ctx, {flType, flKai1, flRoom, flPart, flFinish, flQty, flSeq},
                                   {flPart, flFinish, flKai1, flSeq, flType, flRoom}, notMiscellaneous)),
              rows(QStringLiteral("SELECT タイプ区分, 階ｺｰﾄﾞ1, 部屋NO, 仕上ﾘｽﾄｺｰﾄﾞ部位, 仕上ﾘｽﾄｺｰﾄﾞ仕上, 数量, D9seq "
                                  "FROM C_仕上拾D9 WHERE 階ｺｰﾄﾞ1 <> 'ZZ' "
                                  "ORDER BY 仕上ﾘｽﾄｺｰﾄﾞ部位, 仕上ﾘｽﾄｺｰﾄﾞ仕上, 階ｺｰﾄﾞ1, D9seq, タイプ区分, 部屋NO")));
}

TEST_P(CostItemSummary, FinishLinesOfWideKeysComeInTheOrderOfTheirQuery)
{
    // 1,500 lines whose sort keys but the first take over a thousand
    // values each: taken together their ranges pass 2^63, so the lines are
    // sorted key by key; four item numbers that the collation orders
    // otherwise than their characters.
    const char* parts[] = {"b02", "A01", "B01", "a01"};
    auto twoChars = [](int n) {   // one of 1,296 floor codes
        const QString digits = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");
        return QString(digits[n % 1296 / 36]) + digits[n % 36];
    };
    std::vector<std::vector<Value>> lines;
    for (int i = 0; i < 1500; ++i)
        lines.push_back({0, (i * 7919) % 1500, 20000 + (i * 13) % 1500, twoChars(i * 37), twoChars(i * 41),
                         QStringLiteral("%1").arg((i * 43) % 1500, 4, 10, QLatin1Char('0')), QString::fromLatin1(parts[i % 4]),
                         QString::number((i * 47) % 1500), 1.0, i, 1});
    db->bulkInsert(QStringLiteral("C_仕上拾D9"),
                   {QStringLiteral("タイプ区分"), QStringLiteral("D9seq"), QStringLiteral("仕上区分ｺｰﾄﾞ"), QStringLiteral("階ｺｰﾄﾞ1"),
                    QStringLiteral("階ｺｰﾄﾞ2"), QStringLiteral("部屋NO"), QStringLiteral("仕上ﾘｽﾄｺｰﾄﾞ部位"),
                    QStringLiteral("仕上ﾘｽﾄｺｰﾄﾞ仕上"), QStringLiteral("数量"), QStringLiteral("キー１"), QStringLiteral("キー２")},
                   lines);
    using namespace summaries;
    RunContext ctx;
    const FinishLinePick pick = FinishLineRows(*db, ctx, {flPart, flSeq, flKey1},
                                               {flPart, flSeq, flSiage, flKai1, flKai2, flRoom, flFinish}, OfPass(0));
    QStringList got;
    for (int r = 0; r < pick.rowCount; ++r)
        got << pick.at(0, r).toDisplayText() + u'|' + pick.at(1, r).toDisplayText() + u'|' + pick.at(2, r).toDisplayText();
    EXPECT_EQ(got, rows(QStringLiteral("SELECT 仕上ﾘｽﾄｺｰﾄﾞ部位, D9seq, キー１ FROM C_仕上拾D9 ORDER BY 仕上ﾘｽﾄｺｰﾄﾞ部位, D9seq")));
}

TEST(PortionRules, LookupsAndSums)
{
    using platform::Currency;
    std::vector<MBubun::PortionOutlineRow> outline;
    long long seq = 0;
    for (const auto& [p1, p2, part] : {std::tuple{"", "", "005"}, {"", "S00", ""}, {"", "", "006"}, {"A01", "", ""},
                                       {"", "", "010"}, {"", "S01", ""}, {"", "", "020"}, {"B01", "", ""},
                                       {"", "", "030"}})
        outline.push_back({++seq, QString::fromUtf8(p1), QString::fromUtf8(p2), QString::fromUtf8(part)});
    struct Case {
        const char *code, *part, *code1, *code2;
    } cases[] = {{"S01", "", "A01", "S01"}, {"X09", "", "X09", "   "}, {"S00", "", "   ", "   "},
                 {"", "010", "A01", "   "}, {"", " 10", "A01", "   "}, {"", "020", "A01", "S01"},
                 {"", "030", "B01", "   "}, {"", "006", "   ", "S00"}, {"", "999", "   ", "   "}};
    for (const Case& c : cases) {
        const MBubun::PortionCodes p = MBubun::BubunCode_Get(outline, QString::fromUtf8(c.code), QString::fromUtf8(c.part));
        EXPECT_EQ(p.code1, QString::fromUtf8(c.code1)) << c.code << "/" << c.part;
        EXPECT_EQ(p.code2, QString::fromUtf8(c.code2)) << c.code << "/" << c.part;
    }
    EXPECT_EQ(MBubun::BubunCode_Get(outline, QStringLiteral("S01"), {}).summed(), QStringLiteral("S01"));
    EXPECT_EQ(MBubun::BubunCode_Get(outline, {}, QStringLiteral("010")).summed(), QStringLiteral("A01"));

    const std::vector<std::array<QString, 6>> kinds = {{QStringLiteral("01")}, {QString(), QStringLiteral(" 20")},
                                                       {QString(), QStringLiteral("030")}};
    const std::array<QString, 6> elements = {QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("5")};
    EXPECT_EQ(MBubun::SyumokuCode_Get(kinds, elements, QStringLiteral("020")), QStringLiteral("01"));
    EXPECT_EQ(MBubun::SyumokuCode_Get(kinds, elements, QStringLiteral(" 20")), QStringLiteral("01"));
    EXPECT_EQ(MBubun::SyumokuCode_Get(kinds, elements, QStringLiteral(" 30")), QStringLiteral("  "));
    EXPECT_EQ(MBubun::SyumokuCode_Get(kinds, {QStringLiteral("3"), QStringLiteral("5")}, QStringLiteral("020")),
              QStringLiteral("  "));

    auto c = [](const char* t) {
        Currency x;
        Currency::parse(QString::fromUtf8(t), x);
        return x;
    };
    EXPECT_EQ(MBubun::SumFinishQuantities({{c("2.0004"), c("1.5"), c("3.001")}, {c("3.0004"), c("1.5"), c("4.501")}}),
              std::make_pair(c("5"), c("7.5")));
    EXPECT_EQ(MBubun::SumFinishQuantities({{c("1.2345"), c("0"), c("2.4685")}, {c("1"), c("0"), c("1.0004")}}),
              std::make_pair(c("2.235"), c("3.469")));
}

TEST(CostItemRules, FittingBodySizeTexts)
{
    using platform::Currency;
    auto m = [](double v) { return Currency::fromDouble(v); };
    struct Case {
        int kikaku, sep, closeUp, letters;
        const char* shape;
        double w, h;
        const char* expected;
    } cases[] = {
        {0, 0, 0, 0, "1", 0.9, 2.0, "   900×  2000"},   {1, 1, 0, 1, "1", 0.9, 2.0, "  W900＊ H2000"},
        {0, 2, 1, 1, "1", 0.9, 2.0, "W900*H2000"},        {0, 0, 0, 1, "13", 0.3, 0, "φ   600"},
        {0, 0, 1, 0, "13", 0.3, 0, "φ600"},               {2, 0, 0, 0, "1", 0.9, 2.0, "               "},
        {3, 0, 0, 0, "13", 0.3, 0, "               "},    {0, 7, 1, 1, "13", 0.3, 0.0, "   300×     0"},
        {0, 0, 0, 0, "1", 0.0005, 1.2345, "     1×  1235"},
    };
    for (const Case& c : cases) {
        summaries::SummaryOptions opt;
        opt.tatKikaku = c.kikaku;
        opt.tatSunpoOpt = {c.sep, c.closeUp, c.letters};
        EXPECT_EQ(Mkamoku::TateguBodySizeText(opt, QString::fromUtf8(c.shape), m(c.w), m(c.h)), QString::fromUtf8(c.expected))
            << c.kikaku << c.sep << c.closeUp << c.letters << c.shape;
    }
    EXPECT_EQ(Mkamoku::TateguItemSizeText(QStringLiteral("13"), m(0.25), m(1)), QStringLiteral("φ   500"));
    EXPECT_EQ(Mkamoku::TateguItemSizeText(QStringLiteral("1"), m(0.5), m(0.6)), QStringLiteral("   500×   600"));
}

TEST(CostItemRules, SplitFlagsAndKeysByType)
{
    summaries::RunContext ctx;
    auto node = [](int level, std::array<const char*, 6> c, int n, int s) {
        summaries::KamokuNode k;
        k.level = level;
        for (size_t i = 0; i < 6; ++i)
            k.codes[i] = QString::fromUtf8(c[i]);
        k.naigai = n;
        k.siage = s;
        return k;
    };
    ctx.nodes.push_back(node(3, {"001", "020", "001", "000", "000", "000"}, 1, 0));
    ctx.nodes.push_back(node(4, {"001", "030", "001", "002", "000", "000"}, 0, 0));
    ctx.nodes.push_back(node(3, {"001", "030", "001", "000", "000", "000"}, 0, 0));
    struct Case {
        int type;
        const char* kamoku;
        const char* shukei;
        int naigai, siage, node;
    } cases[] = {{1, " 20", "1", 1, 0, 1}, {1, "020", "  1", 1, 0, 1}, {1, "099", "1", 2, 2, 0},
                 {3, "030", "1", 2, 2, 2}, {4, "020", "1", 1, 0, 1}, {5, "020", "1", 2, 2, 0},
                 {6, "020", "1", 2, 2, 0}, {1, "020", "", 2, 2, 0}};
    for (const Case& c : cases) {
        ctx.opt.collectType = c.type;
        const Mkamoku::SyukeiFlag f = Mkamoku::GetSyukeiFlag(ctx, QString::fromUtf8(c.kamoku), QString::fromUtf8(c.shukei));
        EXPECT_EQ(f.naigai, c.naigai) << c.type << c.kamoku;
        EXPECT_EQ(f.siage, c.siage) << c.type << c.kamoku;
        EXPECT_EQ(f.node, c.node) << c.type << c.kamoku;
    }
    // Type 3 with the pair divided further: the keys carry the padded codes.
    ctx.opt.collectType = 3;
    ctx.kaiListCode = QStringList{"B1", "1", " 3"};
    summaries::WorkRow w;
    w[summaries::W_Kamoku] = QStringLiteral("030");
    w[summaries::W_Shukei] = QStringLiteral("  1");
    w[summaries::W_Naigai] = QStringLiteral("2");
    w[summaries::W_SiageKbn] = QStringLiteral("11");
    w[summaries::W_Kai] = QStringLiteral(" 3");
    Mkamoku::SetSummaryKeys(ctx, w, Mkamoku::GetSyukeiFlag(ctx, w.text(summaries::W_Kamoku), w.text(summaries::W_Shukei)),
                            Mkamoku::FloorList::Code);
    EXPECT_EQ(w.text(summaries::W_S_Naigai), QStringLiteral("002"));
    EXPECT_EQ(w.text(summaries::W_S_Siage), QStringLiteral("011"));
    EXPECT_EQ(w.text(summaries::W_K_Siage), QStringLiteral("011"));
    EXPECT_EQ(w.text(summaries::W_K_Kai), QStringLiteral("003"));
    EXPECT_EQ(w.text(summaries::W_S_Shumoku), QStringLiteral("001"));
    EXPECT_EQ(w.text(summaries::W_Shumoku), QStringLiteral("01"));
    w[summaries::W_Kai] = QStringLiteral("9");
    w[summaries::W_K_Kai] = Value::null();
    Mkamoku::SetSummaryKeys(ctx, w, Mkamoku::GetSyukeiFlag(ctx, w.text(summaries::W_Kamoku), w.text(summaries::W_Shukei)),
                            Mkamoku::FloorList::Code);
    EXPECT_TRUE(std::as_const(w)[summaries::W_K_Kai].isNull());
}

TEST(CostItemRules, DetailNumbersCountOnAcrossKinds)
{
    // Timber of A and B, then painting of A: A continues its own counter,
    // advanced by 2 for the new group; equal details share a number.
    summaries::RunContext ctx;
    std::vector<summaries::WorkRow> rows;
    auto add = [&](int kbn2, const char* kamoku, const char* name) { rows.push_back(timberRow(kbn2, kamoku, name)); };
    add(0, "030", "杉");
    add(0, "030", "杉 ");    // the same name in its comparison form
    add(0, "040", "杉");
    add(1, "030", "OP");
    add(0, "030", "桧");
    std::vector<Mkamoku::SaimokuCounter> counters;
    const auto ofKind = Mkamoku::NumberingRows(rows);
    EXPECT_TRUE(ofKind[0].empty() && ofKind[1].empty());
    Mkamoku::SaimokuNo_Set(ctx, rows, 3, ofKind[2], counters);
    Mkamoku::SaimokuNo_Set(ctx, rows, 4, ofKind[3], counters);
    QStringList numbers;
    for (const auto& w : rows)
        numbers << w.text(summaries::W_SaimokuTM);
    EXPECT_EQ(numbers, (QStringList{"   20", "   20", "   20", "   50", "   30"}));
}

TEST(CostItemRules, DetailsNumberInTheOrderOfTheirTextsTermByTerm)
{
    // Timber rows of one cost item given out of order, most of them rows of
    // lines (two of one line), some built column by column: the details
    // count on in the order their terms have as texts, term by term (the
    // material name, then the specification name): by character codes,
    // capitals before small letters and full-width letters after both, a
    // name before the names it begins, digits as characters; rows of equal
    // terms share a number and every row keeps its place.
    using namespace summaries;
    RunContext ctx;
    LineSharing sharing;
    std::vector<WorkRow> rows;
    const auto add = [&](const char* name, const char* spec, bool ofLine) {
        WorkRow w = timberRow(0, "030", name);
        w[W_KikakuName] = QString::fromUtf8(spec);
        rows.push_back(ofLine ? sharing.share(std::move(w)) : std::move(w));
    };
    add("b", "", true);
    add("B", "", true);
    add("ab", "", true);
    add("a", "2", true);
    add("Ａ", "", true);
    add("b", "", true);
    add("", "", false);
    add("a", "10", false);
    add("a", "2", false);
    ASSERT_EQ(rows[5].line(), rows[0].line());
    std::vector<Mkamoku::SaimokuCounter> counters;
    const auto ofKind = Mkamoku::NumberingRows(rows);
    ASSERT_EQ(ofKind[2].size(), rows.size());
    Mkamoku::SaimokuNo_Set(ctx, rows, 3, ofKind[2], counters);
    QStringList numbers;
    for (const auto& w : rows)
        numbers << w.text(W_SaimokuTM);
    EXPECT_EQ(numbers, (QStringList{"   70", "   30", "   60", "   50", "   80", "   70", "   20", "   40", "   50"}));
    ASSERT_EQ(counters.size(), 1u);
    EXPECT_EQ(counters[0].counter, 8);
}

TEST(CostItemRules, SummaryGroupsAndStampsFollowLineAndDetailNumberInAnyOrder)
{
    // Rows of two lines alike in every grouped column (they differ in a
    // name), numbered 10 or 20: a group is made of the rows of one number,
    // whichever line they belong to and however their rows come in turn,
    // and every row of it is stamped with that group's output number.
    using namespace summaries;
    using platform::Currency;
    summaries::RunContext ctx;
    ctx.opt.collectType = 1;
    auto row = [](const char* name, long long qty) {
        WorkRow w;
        w[W_Kbn1] = 4;
        w[W_Kbn2] = 0;
        for (W c : {W_Shumoku, W_S_Shumoku})
            w[c] = QStringLiteral("01");
        for (W c : {W_Kamoku, W_S_Kamoku})
            w[c] = QStringLiteral("030");
        for (W c : {W_Shukei, W_S_Shukei})
            w[c] = QStringLiteral("  1");
        w[W_SiageName] = QString::fromUtf8(name);
        w[W_Qty] = Currency::fromScaled(qty * Currency::Scale);
        w[W_Seq] = 0;
        return w;
    };
    const std::vector<std::tuple<const char*, const char*, long long>> given = {
        {"杉", "   10", 1}, {"杉", "   10", 2}, {"杉", "   20", 4}, {"杉", "   10", 8},
        {"桧", "   10", 16}, {"杉", "   20", 32}, {"杉", "   10", 64}};
    std::vector<WorkRow> rows;
    LineSharing sharing;
    for (const auto& [name, number, qty] : given) {
        rows.push_back(sharing.share(row(name, qty)));
        sharing.set(rows.back(), W_SaimokuTM, QString::fromUtf8(number));
    }
    ASSERT_NE(rows[0].line(), nullptr);
    ASSERT_EQ(rows[2].line(), rows[0].line());
    ASSERT_NE(rows[4].line(), rows[0].line());
    Mkamoku::LeafNode leaf;
    leaf.codes = {QStringLiteral("01"), QStringLiteral("030"), QStringLiteral("  1"), QString(), QString(), QString()};
    Mkamoku::SummaryRows written;
    Mkamoku::KamokuSum_Write(ctx, {leaf}, rows, [&](const Mkamoku::SummaryRows& part) {
        written.insert(written.end(), part.begin(), part.end());
    });
    const auto& cols = Mkamoku::summaryColumns();
    const auto at = [&](size_t r, const char16_t* col) { return written[r][static_cast<size_t>(cols.indexOf(QString::fromUtf16(col)))]; };
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(at(0, u"細目建具木材").toDisplayText(), QStringLiteral("   10"));
    EXPECT_EQ(at(0, u"数量").toCurrency(), Currency::fromScaled((1 + 2 + 8 + 16 + 64) * Currency::Scale));
    EXPECT_EQ(at(0, u"仕上名称").toDisplayText(), QStringLiteral("杉"));
    EXPECT_EQ(at(1, u"細目建具木材").toDisplayText(), QStringLiteral("   20"));
    EXPECT_EQ(at(1, u"数量").toCurrency(), Currency::fromScaled((4 + 32) * Currency::Scale));
    std::vector<long long> stamps;
    for (const WorkRow& w : rows)
        stamps.push_back(w.num(W_Seq));
    EXPECT_EQ(stamps, (std::vector<long long>{1, 1, 2, 1, 1, 2, 1}));
}

TEST(CostItemRules, RowsAlikeButTheirKeysShareColumnsAndKeepTheirOwn)
{
    using namespace summaries;
    using platform::Currency;
    auto row = [](long long key, const QString& name, const platform::Value& shukei) {
        WorkRow w;
        w[W_Kbn1] = 4;
        w[W_Kbn2] = 0;
        w[W_Shumoku] = QStringLiteral("01");
        w[W_Kamoku] = QStringLiteral("030");
        w[W_Dummy] = QStringLiteral("0");
        w[W_Shukei] = shukei;
        w[W_SiageName] = name;
        w[W_Key1] = key;
        w[W_Qty] = Currency::fromScaled(key * 1250);
        return w;
    };
    const QString sugi = QStringLiteral("杉");
    std::vector<WorkRow> rows;
    LineSharing sharing;
    rows.push_back(sharing.share(row(1, sugi, QStringLiteral("  1"))));
    rows.push_back(sharing.share(row(2, sugi, QStringLiteral("  1"))));       // alike: shares row 0's line
    rows.push_back(sharing.share(row(3, QStringLiteral("桧"), QStringLiteral("  1"))));
    rows.push_back(sharing.share(row(4, sugi, platform::Value(1))));         // a number, not the text: a line of its own
    WorkRow withLines = row(5, sugi, QStringLiteral("  1"));
    withLines.setExtra({QStringLiteral("2行目")}, {QStringLiteral("001")});
    rows.push_back(sharing.share(std::move(withLines)));                     // further lines: a line of its own
    ASSERT_NE(rows[0].line(), nullptr);
    EXPECT_EQ(rows[1].line(), rows[0].line());
    for (size_t i : {2u, 3u, 4u})
        EXPECT_NE(rows[i].line(), rows[0].line()) << i;
    EXPECT_EQ(std::as_const(rows[3])[W_Shukei].type(), platform::Value::Type::Int);
    EXPECT_TRUE(rows[4].hasExtra());
    EXPECT_FALSE(rows[1].hasExtra());
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].num(W_Key1), static_cast<long long>(i + 1));
        EXPECT_EQ(rows[i].cur(W_Qty), Currency::fromScaled(static_cast<long long>(i + 1) * 1250));
    }
    // A column set later: the rows of one line given one value share a new
    // line; a row given another value gets its own; the first line stays.
    WorkRow third = rows[1];
    rows.push_back(third);
    sharing.set(rows[0], W_Saimoku, QStringLiteral("   20"));
    sharing.set(rows[1], W_Saimoku, QStringLiteral("   20"));
    sharing.set(rows[5], W_Saimoku, QStringLiteral("   30"));
    EXPECT_EQ(rows[0].line(), rows[1].line());
    EXPECT_NE(rows[5].line(), rows[0].line());
    EXPECT_EQ(rows[0].text(W_Saimoku), QStringLiteral("   20"));
    EXPECT_EQ(rows[5].text(W_Saimoku), QStringLiteral("   30"));
    EXPECT_EQ(rows[5].text(W_SiageName), sugi);
    EXPECT_EQ(rows[5].num(W_Key1), 2);
    EXPECT_TRUE(std::as_const(rows[2])[W_Saimoku].isNull());
    // Another column of the same line set to a value one of its variants
    // holds in another column: a variant of its own.
    ASSERT_TRUE(std::as_const(third)[W_Saimoku].isNull());
    sharing.set(third, W_SiageName, QStringLiteral("   20"));
    EXPECT_EQ(third.text(W_SiageName), QStringLiteral("   20"));
    EXPECT_TRUE(std::as_const(third)[W_Saimoku].isNull());
    EXPECT_EQ(rows[0].text(W_SiageName), sugi);
    // The detail number, set row by row, is held by the row itself: its
    // line stays.
    const WorkRow* line2 = rows[2].line();
    sharing.set(rows[2], W_SaimokuTM, QStringLiteral("   40"));
    EXPECT_EQ(rows[2].line(), line2);
    EXPECT_EQ(rows[2].text(W_SaimokuTM), QStringLiteral("   40"));
    EXPECT_TRUE(std::as_const(*line2)[W_SaimokuTM].isNull());
    // The number 1 and the text "1" read alike but are written apart.
    const WorkRow text1 = sharing.share(row(7, sugi, QStringLiteral("1")));
    const WorkRow number1 = sharing.share(row(8, sugi, platform::Value(1)));
    EXPECT_NE(text1.line(), number1.line());
    EXPECT_EQ(number1.line(), rows[3].line());
}

TEST(CostItemRules, APoolNumbersEachValueOnceAndKeepsItsNumbersOverASeal)
{
    using namespace summaries;
    using platform::Value;
    // Sums of whole units (their hashes alike in the low bits), texts, and
    // whole numbers that read as the texts: thousands of each, past every
    // growth of the lookup.
    std::vector<Value> values;
    for (long long k = 0; k < 3000; ++k) {
        values.emplace_back(platform::Currency::fromScaled(k * platform::Currency::Scale));
        values.emplace_back(QString::number(k));
        values.emplace_back(k);
    }
    ValuePool pool;
    EXPECT_EQ(pool.number(Value::null()), 0u);
    std::vector<std::uint32_t> first;
    for (const Value& v : values)
        first.push_back(pool.number(v));
    for (size_t i = 0; i < values.size(); ++i) {
        EXPECT_EQ(first[i], i + 1) << i;   // each a number of its own, in the order met
        EXPECT_TRUE(sameValue(pool.at(first[i]), values[i])) << i;
    }
    for (const bool sealed : {false, true}) {
        if (sealed)
            pool.seal();
        for (size_t i = values.size(); i-- > 0;)
            ASSERT_EQ(pool.number(values[i]), first[i]) << i << (sealed ? " after the seal" : "");
    }
    EXPECT_EQ(pool.number(QStringLiteral("new")), values.size() + 1);
    EXPECT_EQ(pool.number(Value::null()), 0u);
}

TEST(CostItemRules, ARowOfALineKeepsEveryKindOfValueInItsOwnColumns)
{
    using namespace summaries;
    using platform::Value;
    const QDateTime when(QDate(2024, 3, 31), QTime(12, 30));
    const std::vector<Value> kinds = {Value::null(), Value(), Value(0), Value((1LL << 62) + 7), Value(-0.0), Value(1.5e300),
                                      Value(platform::Currency::fromScaled(-123456789)), Value(true), Value(false),
                                      Value(QStringLiteral(" 12")), Value(when),
                                      // detail numbers and texts near them
                                      Value(QStringLiteral("   20")), Value(QStringLiteral("     ")), Value(QStringLiteral("    0")),
                                      Value(QStringLiteral("99990")), Value(QStringLiteral("  020")), Value(QStringLiteral("  +20")),
                                      Value(QStringLiteral("  20 ")), Value(QStringLiteral("20")), Value(QStringLiteral("100000")),
                                      Value(QStringLiteral("    ")), Value(QStringLiteral("   -5")),
                                      Value(QStringLiteral("1234560")), Value(QStringLiteral("0100000")),
                                      Value(QStringLiteral(" 100000")), Value(QStringLiteral("9223372036854775807")),
                                      Value(QStringLiteral("10000000000000000000")),
                                      // whole numbers and sums at the edges of four bytes
                                      Value(2147483647LL), Value(2147483648LL), Value(-2147483648LL), Value(-2147483649LL),
                                      Value(platform::Currency::fromScaled(2147483648LL)),
                                      Value(platform::Currency::fromScaled(-2147483648LL))};
    auto same = [](const Value& a, const Value& b) {
        return a.type() == b.type() && (a.type() != Value::Type::Double || std::signbit(a.asDouble()) == std::signbit(b.asDouble())) &&
               a == b;
    };
    for (const W own : {W_Key1, W_Qty, W_ConvQty2, W_HontaiOrder, W_SaimokuTM}) {
        for (const Value& v : kinds) {
            LineSharing sharing;
            WorkRow first;
            first[W_Kamoku] = QStringLiteral("030");
            first[W_Key2] = 9;
            const WorkRow lineRow = sharing.share(WorkRow(first));
            WorkRow w = sharing.share(WorkRow(first));
            ASSERT_NE(w.line(), nullptr);
            w[own] = v;
            w[W_Seq] = 4;   // a number beside it, set after
            const WorkRow copy = w;
            // Every column as the write lays the row out.
            WorkRow::Columns all;
            std::vector<int> changed;
            copy.layOver(all, nullptr, changed);
            for (const WorkRow* r : {static_cast<const WorkRow*>(&w), &copy}) {
                EXPECT_EQ(r->line(), lineRow.line());
                EXPECT_TRUE(same((*r)[own], v)) << own << " " << v.toDisplayText().toStdString();
                EXPECT_EQ((*r)[W_Seq], Value(4));
                EXPECT_EQ((*r)[W_Key2], Value(9));
                EXPECT_EQ((*r)[W_Kamoku], Value(QStringLiteral("030")));
                // Read in place, as the keys and sort terms read it.
                Value made;
                EXPECT_TRUE(same(r->ref(own, made), v));
                EXPECT_EQ(r->text(own), v.toDisplayText());
                EXPECT_EQ(r->ref(W_Kamoku, made), Value(QStringLiteral("030")));
            }
            EXPECT_TRUE(same(all[static_cast<size_t>(own)], v));
            EXPECT_TRUE(std::as_const(lineRow)[own].isNull());
            // A column of the line written: the row takes all its columns and keeps its own.
            w[W_Biko] = QStringLiteral("x");
            EXPECT_EQ(w.line(), nullptr);
            EXPECT_TRUE(same(std::as_const(w)[own], v));
            EXPECT_EQ(std::as_const(w)[W_Seq], Value(4));
            Value made;
            EXPECT_TRUE(same(w.ref(own, made), v));
        }
    }
    // Detail numbers as the numbering writes them, of any count, stay
    // compact: a large run numbers past 99,990.
    for (const long long n : {0LL, 20LL, 99990LL, 100000LL, 4567890LL}) {
        LineSharing sharing;
        WorkRow first;
        first[W_Kamoku] = QStringLiteral("030");
        WorkRow w = sharing.share(WorkRow(first));
        const QString number = QString::number(n).rightJustified(5, u' ');
        w[W_SaimokuTM] = number;
        std::pair<std::uint8_t, std::int64_t> key;
        EXPECT_NE(w.lineWithOwn(W_SaimokuTM, key), nullptr) << n;
        EXPECT_EQ(w.text(W_SaimokuTM), number);
    }
    // A text is held as a number only where the number gives that very
    // text back; any other reads back as it was set, held as a value.
    const struct {
        const char16_t* text;
        bool compact;
    } texts[] = {
        {u"    0", true},    {u"12345", true},     {u"123456", true},    {u"9223372036854775807", true},
        {u"00012", false},   {u" 0012", false},    {u"   00", false},    {u" 123456", false},
        {u"+1234", false},   {u"  -12", false},    {u"1234 ", false},    {u"   1a", false},
        {u"\t1234", false},  {u"12 34", false},    {u"１２３４５", false}, {u"9223372036854775808", false},
        {u"9999999999999999999", false},          {u"12345678901234567890", false},
    };
    for (const auto& t : texts) {
        LineSharing sharing;
        WorkRow first;
        first[W_Kamoku] = QStringLiteral("030");
        WorkRow w = sharing.share(WorkRow(first));
        const QString text = QString::fromUtf16(t.text);
        w[W_SaimokuTM] = text;
        std::pair<std::uint8_t, std::int64_t> key;
        EXPECT_EQ(w.lineWithOwn(W_SaimokuTM, key) != nullptr, t.compact) << text.toStdString();
        EXPECT_EQ(std::as_const(w)[W_SaimokuTM], Value(text)) << text.toStdString();
    }
}

TEST(CostItemRules, LineCopiesOfLinesMetInTurnStayApart)
{
    using namespace summaries;
    using platform::Value;
    // The copy asked last comes without a lookup; lines met in turn, and
    // more lines than are kept, each still get a copy of their own columns.
    std::vector<WorkRow::Columns> lines(600);
    for (size_t i = 0; i < lines.size(); ++i)
        lines[i].fill(Value(static_cast<long long>(i)));
    LineCopies<WorkRow::Columns, WorkRow::Columns> copies;
    for (const size_t i : {size_t{0}, size_t{0}, size_t{1}, size_t{0}, size_t{1}, size_t{1}, size_t{599}, size_t{0}}) {
        EXPECT_EQ(copies.of(&lines[i], lines[i])[3], Value(static_cast<long long>(i))) << i;
    }
    for (size_t i = 0; i < lines.size(); ++i)
        copies.of(&lines[i], lines[i]);
    for (const size_t i : {size_t{599}, size_t{2}, size_t{599}}) {
        EXPECT_EQ(copies.of(&lines[i], lines[i])[70], Value(static_cast<long long>(i))) << i;
    }
}

TEST(CostItemRules, RowsLaidOverTheRowBeforeSetOnlyWhatDiffers)
{
    using namespace summaries;
    using platform::Value;
    // Rows of lines of one sharing and of another, back to back and in
    // turn, a row built column by column, own cells of every kind: laid one
    // after another over one set of columns, each row reads as its own
    // columns read, and a column it does not list keeps the very value the
    // row before left there.
    const Value date(QDateTime(QDate(2024, 1, 2), QTime(3, 4)));
    const auto alike = [](const Value& a, const Value& b) {
        return a.type() == b.type() && (a.type() == Value::Type::Date ? a.asDate() == b.asDate() : sameValue(a, b));
    };
    const auto row = [&](const QString& name, const Value& biko, long long key, const Value& number, const Value& seq) {
        WorkRow w;
        w[W_Kamoku] = QStringLiteral("030");
        w[W_SiageName] = name;
        w[W_Biko] = biko;
        w[W_Key1] = key;
        w[W_Qty] = platform::Currency::fromScaled(key * 15000);
        w[W_SaimokuTM] = number;
        w[W_Seq] = seq;
        return w;
    };
    LineSharing one, other;
    std::vector<WorkRow> rows;
    const auto add = [&](LineSharing* sharing, WorkRow w) { rows.push_back(sharing ? sharing->share(std::move(w)) : std::move(w)); };
    add(&one, row(QStringLiteral("杉"), Value::null(), 1, QStringLiteral("   10"), 0));
    add(&one, row(QStringLiteral("杉"), Value::null(), 2, QStringLiteral("   10"), 0));     // the same line
    add(&one, row(QStringLiteral("桧"), Value::null(), 3, QStringLiteral("   20"), 5));
    add(&one, row(QStringLiteral("杉"), date, 4, QStringLiteral("     "), 5));
    add(&one, row(QStringLiteral("杉"), Value::null(), 5, Value(7), Value(QStringLiteral("x"))));  // own cells held as values
    add(nullptr, row(QStringLiteral("松"), Value(1.5), 6, QStringLiteral("   10"), 0));        // built column by column
    add(&other, row(QStringLiteral("杉"), Value::null(), 7, QStringLiteral("   10"), 0));     // another pool
    add(&one, row(QStringLiteral("桧"), Value::null(), 8, QStringLiteral("   10"), date));
    add(&one, row(QStringLiteral("杉"), Value::null(), 9, QStringLiteral("   10"), 0));
    ASSERT_NE(rows[0].line(), nullptr);
    ASSERT_EQ(rows[1].line(), rows[0].line());
    ASSERT_EQ(rows[5].line(), nullptr);
    for (const std::vector<size_t>& order : {std::vector<size_t>{0, 1, 2, 3, 4, 5, 6, 7, 8},
                                             std::vector<size_t>{8, 6, 0, 5, 3, 3, 2, 1, 4, 0, 7}}) {
        WorkRow::Columns to;
        std::vector<int> changed;
        const WorkRow* before = nullptr;
        for (const size_t i : order) {
            SCOPED_TRACE(i);
            const WorkRow& r = rows[i];
            // Every column as the row reads it.
            WorkRow::Columns want;
            for (size_t c = 0; c < want.size(); ++c)
                want[c] = r[static_cast<W>(c)];
            const WorkRow::Columns was = to;
            r.layOver(to, before, changed);
            if (!before) {
                EXPECT_EQ(changed.size(), to.size());
            }
            for (size_t c = 0; c < to.size(); ++c) {
                EXPECT_TRUE(alike(to[c], want[c])) << c;
                if (!before || std::find(changed.begin(), changed.end(), static_cast<int>(c)) != changed.end())
                    continue;
                EXPECT_TRUE(alike(to[c], was[c])) << c;
                if (to[c].isText()) {
                    EXPECT_EQ(to[c].asText().constData(), was[c].asText().constData()) << c;
                }
            }
            before = &r;
        }
    }
}

TEST(CostItemRules, ALineKeepsEveryKindOfValueItsRowsShare)
{
    using namespace summaries;
    using platform::Value;
    // Values that read alike across kinds: rows share a line only with rows
    // of the same value of the same kind, and read and write it as it was.
    const std::vector<Value> kinds = {Value::null(), Value(), Value(1), Value(1.0), Value(QStringLiteral("1")),
                                      Value(QStringLiteral("1 ")), Value(platform::Currency::fromScaled(10000)), Value(true),
                                      Value(QDateTime(QDate(2024, 1, 2), QTime(3, 4))), Value(QStringLiteral(" ")),
                                      Value(QStringLiteral("杉"))};
    LineSharing sharing;
    std::vector<WorkRow> rows;
    for (int round = 0; round < 2; ++round)
        for (const Value& v : kinds) {
            WorkRow w;
            w[W_Kamoku] = QStringLiteral("030");
            w[W_Biko] = v;
            w[W_Key1] = static_cast<long long>(rows.size());
            rows.push_back(sharing.share(std::move(w)));
        }
    const size_t n = kinds.size();
    for (size_t i = 0; i < n; ++i) {
        SCOPED_TRACE(kinds[i].toDisplayText().toStdString());
        const WorkRow& first = rows[i];
        const WorkRow& again = rows[n + i];
        ASSERT_NE(first.line(), nullptr);
        EXPECT_EQ(again.line(), first.line());
        for (size_t j = 0; j < n; ++j) {
            if (j != i) {
                EXPECT_NE(rows[j].line(), first.line()) << j;
            }
        }
        // Every column as the write lays the row out.
        WorkRow::Columns all;
        std::vector<int> changed;
        again.layOver(all, nullptr, changed);
        for (const Value& got : {std::as_const(again)[W_Biko], all[static_cast<size_t>(W_Biko)]}) {
            EXPECT_EQ(got.type(), kinds[i].type());
            EXPECT_EQ(got, kinds[i]);
        }
        EXPECT_EQ(all[static_cast<size_t>(W_Key1)], Value(static_cast<long long>(n + i)));
        EXPECT_EQ(all[static_cast<size_t>(W_Kamoku)], Value(QStringLiteral("030")));
    }
}

TEST(CostItemRules, RowsOfALineOutliveTheirSharingAndReadItsExtraLines)
{
    using namespace summaries;
    using platform::Value;
    std::vector<WorkRow> rows;
    {
        LineSharing sharing;
        const auto lines =
            std::make_shared<const WorkRow::Lines>(WorkRow::Lines{{QStringLiteral("2行目")}, {QStringLiteral("001")}});
        for (long long key = 1; key <= 3; ++key) {
            WorkRow w;
            w[W_Kamoku] = QStringLiteral("030");
            w[W_SiageName] = QStringLiteral("杉");
            w[W_Key1] = key;
            if (key < 3)
                w.setExtra(lines);
            else
                w.setExtra({QStringLiteral("2行目")}, {QStringLiteral("001")});
            rows.push_back(sharing.share(std::move(w)));
        }
        // Rows 0 and 1 hold one list of lines, row 2 another of the same
        // texts: lines of their own.
        rows.push_back(rows[0]);
        rows[3][W_Key1] = 4;
    }
    // The lines and their pool stay while rows hold them.
    ASSERT_NE(rows[0].line(), nullptr);
    EXPECT_EQ(rows[1].line(), rows[0].line());
    EXPECT_NE(rows[2].line(), rows[0].line());
    EXPECT_EQ(rows[3].line(), rows[0].line());
    EXPECT_EQ(&rows[3].extraNames(), &rows[0].extraNames()); // the numbering ranks a list once by its address
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].text(W_SiageName), QStringLiteral("杉")) << i;
        EXPECT_EQ(rows[i].num(W_Key1), static_cast<long long>(i + 1)) << i;
        EXPECT_TRUE(rows[i].hasExtra()) << i;
        EXPECT_EQ(rows[i].extraCodes(), std::vector<QString>{QStringLiteral("001")}) << i;
    }
    // Lines set for one row of a line are its own; the others read their line's.
    rows[3].setExtra({QStringLiteral("     ")}, {});
    EXPECT_EQ(rows[3].line(), rows[0].line());
    EXPECT_FALSE(rows[3].hasExtra());
    EXPECT_TRUE(rows[0].hasExtra());
    // A row of a line given a column of the line takes all its columns, its
    // lines with them.
    rows[0][W_Biko] = QStringLiteral("x");
    rows[3][W_Biko] = QStringLiteral("y");
    EXPECT_EQ(rows[0].line(), nullptr);
    EXPECT_EQ(rows[0].extraNames(), std::vector<QString>{QStringLiteral("2行目")});
    EXPECT_EQ(rows[3].extraNames(), std::vector<QString>{QStringLiteral("     ")});
    EXPECT_EQ(rows[0].num(W_Key1), 1);
    EXPECT_EQ(rows[0].text(W_SiageName), QStringLiteral("杉"));
    // A copy of a line written after its sharing ended numbers its values
    // again, in a column of the line and in one its rows hold themselves.
    WorkRow copy = *rows[1].line();
    copy[W_SiageName] = QStringLiteral("桧");
    copy[W_Kamoku] = QStringLiteral("030");
    EXPECT_EQ(copy.text(W_SiageName), QStringLiteral("桧"));
    EXPECT_EQ(std::as_const(copy)[W_Kamoku], Value(QStringLiteral("030")));
    EXPECT_TRUE(std::as_const(copy)[W_Key1].isNull());
    copy[W_Key1] = 7;
    EXPECT_EQ(copy.num(W_Key1), 7);
    EXPECT_EQ(copy.text(W_SiageName), QStringLiteral("桧"));
    EXPECT_EQ(rows[1].text(W_SiageName), QStringLiteral("杉"));
    EXPECT_EQ(rows[1].num(W_Key1), 2);
}

TEST(CostItemRules, FinishLinesHeldCompactGiveBackEveryValueAsRead)
{
    using namespace summaries;
    using platform::Value;
    // Values a column may hold that compare alike across kinds or differ
    // only in trailing blanks: each must come back as it was read.
    const std::vector<Value> kinds = {Value(1),  Value(1.0), Value(QStringLiteral("1")), Value(QStringLiteral("1 ")),
                                      Value::null(), Value(), Value(platform::Currency::fromScaled(10000)), Value(true),
                                      Value(QDateTime(QDate(2024, 1, 2), QTime(3, 4))), Value(-0.0), Value(0.0)};
    FinishLines lines;
    std::vector<std::vector<Value>> rows;
    for (size_t r = 0; r < 40; ++r) {
        std::vector<Value> row;
        for (int f = 0; f < FinishLines::fieldCount; ++f)
            row.push_back(kinds[(r * 7 + static_cast<size_t>(f) * 3 + r / 5) % kinds.size()]);
        rows.push_back(row);
    }
    lines.reserve(rows.size());
    for (const auto& row : rows) {
        ++lines.rowCount;
        for (const Value& v : row)
            lines.add(v);
    }
    ASSERT_EQ(lines.rowCount, static_cast<int>(rows.size()));
    const auto expectAsRead = [&](const FinishLines& held, bool keys) {
        for (size_t r = 0; r < rows.size(); ++r)
            for (int f = 0; f < FinishLines::fieldCount; ++f) {
                if (!keys && (f == flKey1 || f == flKey2))
                    continue;
                const Value got = held.at(f, static_cast<int>(r));
                const Value& want = rows[r][static_cast<size_t>(f)];
                EXPECT_TRUE(got.type() == want.type() && got == want &&
                            (want.type() != Value::Type::Double ||
                             std::signbit(got.asDouble()) == std::signbit(want.asDouble())))
                    << "row " << r << " field " << f << (keys ? "" : " (keys let go)");
            }
    };
    expectAsRead(lines, true);
    // Lines share the number of a column's value exactly when they hold
    // values alike in kind and content (a number bit for bit); each column
    // repeats its values in runs of its own length, so a number read from
    // another column is caught. The columns every line holds itself have
    // no numbers.
    {
        FinishLines numbered;
        std::vector<std::vector<Value>> runs;
        for (size_t r = 0; r < 60; ++r) {
            std::vector<Value> row;
            for (int f = 0; f < FinishLines::fieldCount; ++f)
                row.push_back(kinds[(r / static_cast<size_t>(f + 1)) % kinds.size()]);
            runs.push_back(row);
            ++numbered.rowCount;
            for (const Value& v : row)
                numbered.add(v);
        }
        const auto alike = [](const Value& a, const Value& b) {
            return a.type() == b.type() && a == b &&
                   (a.type() != Value::Type::Double || std::signbit(a.asDouble()) == std::signbit(b.asDouble()));
        };
        for (const int f : {flType, flSiage, flKai1, flKai2, flRoom, flPart, flFinish})
            for (size_t a = 0; a < runs.size(); ++a)
                for (size_t b = 0; b < runs.size(); ++b)
                    EXPECT_EQ(numbered.idAt(f, static_cast<int>(a)) == numbered.idAt(f, static_cast<int>(b)),
                              alike(runs[a][static_cast<size_t>(f)], runs[b][static_cast<size_t>(f)]))
                        << "field " << f << " rows " << a << " and " << b;
        for (const int f : {flSeq, flQty, flKey1, flKey2})
            EXPECT_THROW(numbered.idAt(f, 0), std::logic_error) << "field " << f;
    }
    // The keys let go: every other column, texts and dates held aside among
    // them, still gives back its value, and a pick that asks for a key is refused.
    lines.dropKeys();
    EXPECT_FALSE(lines.holds(flKey1));
    EXPECT_FALSE(lines.holds(flKey2));
    EXPECT_TRUE(lines.holds(flSeq) && lines.holds(flQty) && lines.holds(flRoom));
    expectAsRead(lines, false);
    RunContext ctx;
    ctx.finishLines = lines;
    EXPECT_THROW(detail::pickRows(ctx, {0, 1}, {flQty, flKey1}, {flSeq}), std::logic_error);
    EXPECT_THROW(detail::pickRows(ctx, {0, 1}, {flQty}, {flKey2}), std::logic_error);
    const FinishLinePick pick = detail::pickRows(ctx, {3, 1}, {flQty, flSeq}, {flRoom});
    EXPECT_EQ(pick.rowCount, 2);
}

TEST(CostItemRules, DetailColumnsLossAndConversion)
{
    using platform::Currency;
    const std::vector<int> list{1, 2, 5};
    EXPECT_EQ(Mkamoku::GetSaimokuColName(QStringLiteral("0"), QStringLiteral("5"), list), QStringLiteral("細目無３"));
    EXPECT_EQ(Mkamoku::GetSaimokuColName(QStringLiteral("0"), QStringLiteral("7"), list), QStringLiteral("細目無１"));
    EXPECT_EQ(Mkamoku::GetSaimokuColName(QStringLiteral("2"), QStringLiteral("2"), list), QStringLiteral("細目内２"));
    EXPECT_EQ(Mkamoku::GetSaimokuColName(QStringLiteral("7"), QStringLiteral("5"), list), QString());
    EXPECT_EQ(Mkamoku::DetailKind(0, QStringLiteral("1")), QStringLiteral("3"));
    EXPECT_EQ(Mkamoku::DetailKind(2, QStringLiteral("3")), QStringLiteral("2"));
    EXPECT_EQ(Mkamoku::DetailKind(1, QStringLiteral("2")), QStringLiteral("0"));

    summaries::RunContext ctx;
    ctx.lossRate = {{QStringLiteral("3"), Currency::fromScaled(500)}};
    auto c = [](const char* t) {
        Currency x;
        Currency::parse(QString::fromUtf8(t), x);
        return x;
    };
    EXPECT_EQ(Mkamoku::GetLossFactor(ctx, QStringLiteral("3")), c("1.05"));
    EXPECT_EQ(Mkamoku::GetLossFactor(ctx, QStringLiteral("4")), c("1"));
    struct Case {
        int kind;
        const char *q, *f, *v, *loss, *expected;
    } cases[] = {{8, "10", "0", "0", "1.05", "10.5"},     {0, "3.333", "2", "0", "1", "6.67"},
                 {0, "3.333", "0", "0", "1", "3.33"},     {1, "0", "0", "7.125", "1", "7.125"},
                 {0, "-2.345", "0", "0", "1", "-2.35"},   {8, "2.0004", "1.5", "0", "1.05", "3.1506"},
                 {9, "10", "0", "0", "1.05", "10"}};
    for (const Case& k : cases)
        EXPECT_EQ(Mkamoku::ConvertedQuantity(k.kind, c(k.q), c(k.f), c(k.v), k.kind == 8 ? c(k.loss) : c("1")),
                  c(k.expected))
            << k.kind << " " << k.q;
}

// A read in a total order gives the rows of the one query, cell for cell,
// across blocks, with some rows filtered out: rows stored far out of that
// order, and rows stored near it (each block's rows lie close together,
// some of the range between them filtered out or of the next block).
TEST_P(CostItemSummary, SortedBlockReadGivesTheQuerysRowsInOrder)
{
    struct Layout {
        const char* name;
        int (*pass)(int);
        int (*key)(int);
        size_t kept;
    } layouts[] = {
        {"far out of order", [](int i) { return i % 2; }, [](int i) { return i * 7919 % 97; }, 4500},
        {"near the order", [](int i) { return i % 4 == 0 ? 1 : 0; }, [](int i) { return i ^ 1; }, 6750},
    };
    for (const Layout& layout : layouts) {
        db->execute(QStringLiteral("DELETE FROM C_木材拾E9"));
        for (int from = 1; from <= 9000; from += 500) {
            QStringList rows;
            platform::db::Params params;
            for (int i = from; i < from + 500; ++i) {
                rows << QStringLiteral("(?, 11, '1', '', '0001', ?, ?, ?, ?)");
                params.insert(params.end(), {Value(layout.pass(i)), Value(i), Value(layout.key(i)), Value(i % 5),
                                             i % 11 == 0 ? Value::null() : Value(QStringLiteral("n%1").arg(i))});
            }
            db->execute(QStringLiteral("INSERT INTO C_木材拾E9 (タイプ区分, 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋NO, SEQNO, "
                                       "キー１, キー２, 木材材料名称) VALUES ")
                            + rows.join(QStringLiteral(", ")),
                        params);
        }
        const auto cells = [](summaries::BlockRead& read) {
            std::vector<Value> all;
            while (read.next())
                all.insert(all.end(), read.block().cells.begin(), read.block().cells.end());
            return all;
        };
        const QString columns = QStringLiteral("木材材料名称, SEQNO, キー１"), order = QStringLiteral("キー１, キー２, SEQNO");
        summaries::BlockRead plain(
            *db, QStringLiteral("SELECT %1 FROM C_木材拾E9 WHERE タイプ区分 = ? ORDER BY %2").arg(columns, order), {Value(0)});
        summaries::BlockRead sorted(
            *db, summaries::BlockRead::Sorted{columns, QStringLiteral("C_木材拾E9"), QStringLiteral("タイプ区分 = ?"), order},
            {Value(0)});
        EXPECT_FALSE(sorted.atEnd()) << layout.name;
        const std::vector<Value> expected = cells(plain), got = cells(sorted);
        ASSERT_EQ(expected.size(), layout.kept * 3u) << layout.name;
        EXPECT_TRUE(expected == got) << layout.name;
        EXPECT_TRUE(sorted.atEnd()) << layout.name;
    }
}

TEV_DB_TEST_SUITE(CostItemSummary);

} // namespace cost_item_summary_test
