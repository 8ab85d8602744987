// The detail-item codes: the settings, the error codes, the setting on a
// small project (alike items, groups, typed codes, fittings and timber), a
// failing setting that changes nothing, the check's findings, and both
// steps inside a full calculation run.
#include "app/schema/builder.h"
#include "app/schema/databases.h"
#include "app/schema/master_tables.h"
#include "app/workfile.h"
#include "calc/run/calc_run.h"
#include "calc/saimoku/saimoku_lines.h"
#include "calc/saimoku/saimoku_set.h"
#include "calc/saimoku/saimoku_step.h"
#include "calc/proof/k_errchk_errors.h"
#include "common/text_pool.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "support/dbtest.h"
#include "support/run_rows.h"
#include "worktransfer/table_move.h"

#include <gtest/gtest.h>

#include <array>
#include <tuple>

namespace saimoku_test {

using platform::Value;
using platform::db::Connection;
using namespace Frm_SaimokuSet;

namespace {

TEST(SaimokuCodes, ErrorCodes)
{
    Settings s;
    s.SiageKbnList = {11, 12, 13};
    struct Case {
        int kind, other, cls;
        const char* naigai;
        int caseNo;
        const char16_t* code;
    };
    const Case cases[] = {
        {1, 1, 12, "1", 2, u"B14009"}, // class 12 is second in the list
        {2, 4, 0, "2", 3, u"C18002"},  {3, 2, 12, "2", 3, u"C16010"}, {1, 1, 10, "1", 2, u"B14001"},
        {4, 2, 99, "3", 3, u"E96003"}, // a class the list lacks adds nothing
        {5, 1, 11, " ", 1, u"E93004"}, {6, 1, 0, "0", 3, u"C25000"}, {9, 1, 0, "0", 3, u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SaimokuErr_Code(s, c.kind, c.other, c.cls, QString::fromLatin1(c.naigai), c.caseNo),
                  QString::fromUtf16(c.code))
            << c.kind << ' ' << c.cls;
}

class SaimokuTest : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        db = newDatabase(QStringLiteral("Q80_細目"));
        schema::createDatabase(*db, schema::databaseLike(schema::kProjectTemplate, QStringLiteral("Q80_細目")));
        fill(*db);
        lines(*db, QStringLiteral("O_仕上拾Ｄ９ワーク"));
    }
    void TearDown() override
    {
        db.reset();
        DbTest::TearDown();
    }

    // Two rooms (class 11 inside, class 12 outside), five finishes, two
    // fitting bodies with one surroundings item each, one timber line.
    static void fill(Connection& c)
    {
        c.execute(QStringLiteral("INSERT INTO オプション (細目設定) VALUES (0)"));
        c.execute(QStringLiteral("INSERT INTO O_概要２ (仕上区分コード, SEQNO) VALUES (11, 1)"));
        c.execute(QStringLiteral("INSERT INTO O_概要２ (仕上区分コード, SEQNO) VALUES (12, 2)"));
        c.execute(QStringLiteral("INSERT INTO O_共通概要A12 (階構成地下, 階構成一般, 階構成PH) VALUES ('  ', '1', '  ')"));
        const QString room = QStringLiteral("INSERT INTO O_仕上拾Ｄ１ (連番, キー１, 部屋ＮＯ, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 仕上区分ｺｰﾄﾞ, ﾀｲﾌﾟ, "
                                            "最大寸法Ｘ, 最大寸法Ｙ, 天井, ＳＥＱＮＯ) VALUES (?, ?, ?, ?, '  ', ?, '1', '400', "
                                            "'300', '250', ?)");
        c.execute(room, {1, 1, QStringLiteral(" 1"), QStringLiteral(" 1"), 11, 1});
        c.execute(room, {2, 2, QStringLiteral(" 2"), QStringLiteral("GG"), 12, 2});
        const struct {
            int key, eda;
            const char16_t *finish, *spec, *unit;
        } b1[] = {{1, 1, u"0000000001", u"t2.0", u"2"}, {2, 1, u"0000000002", u"t2.0", u"2"},
                  {3, 1, u"0000000003", u"t2.5", u"2"}, {4, 1, u"0000000005", u"t9", u"2"},
                  {5, 1, u"0000000004", u"t2.0", u"2"}, {6, 2, u"0000000004", u"t2.0", u" "}};
        for (const auto& l : b1)
            c.execute(QStringLiteral("INSERT INTO O_仕上ﾘｽﾄB1 (キー１, 枝番, 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, 振替科目, 集計ｺｰﾄﾞ, "
                                     "仕上名称, 規格名称, 単位, SEQNO) VALUES (?, ?, '001', ?, '010', '01', 'ビニル床シート', ?, "
                                     "?, ?)"),
                      {l.key, l.eda, QString::fromUtf16(l.finish), QString::fromUtf16(l.spec), QString::fromUtf16(l.unit),
                       l.key});
        // A code typed by hand that is no number, not numbered yet.
        c.execute(QStringLiteral("INSERT INTO 細目 (拾い区分, 仕上区分, 内外, 部位ｺｰﾄﾞ, 仕上ｺｰﾄﾞ, 枝番, キー１, キー２, 科目, 集計, "
                                 "細目, 細目枝番, 更新) VALUES (1, 11, '0', '001', '0000000005', 1, 0, 0, '010', '01', 'ABC', "
                                 "0, 0)"));
        for (int k : {1, 2}) {
            c.execute(QStringLiteral("INSERT INTO O_建具拾１ (キー１, キー２, 建具記号, 内外, 本体科目コード, 本体集計コード, "
                                     "本体材料名称, 本体巾, 本体高さ, SEQNO) VALUES (?, ?, 'AW1', '0', '020', '01', 'アルミ窓', "
                                     "'1800', '1200', ?)"),
                      {k, k, 20 + k});
            c.execute(QStringLiteral("INSERT INTO O_建具拾２ (キー１, キー２, 材料区分, 附属科目コード, 附属集計コード, 附属材料名称, "
                                     "附属規格名称, 単位, SEQNO) VALUES (?, 1, '1', '030', '02', 'シーリング', 'SR', '1', ?)"),
                      {k, 30 + k});
        }
        c.execute(QStringLiteral("INSERT INTO O_木材拾E1 (キー１, 階ｺｰﾄﾞ1, 仕上区分ｺｰﾄﾞ) VALUES (1, ' 1', 11)"));
        c.execute(QStringLiteral("INSERT INTO O_木材拾E9 (キー１, キー２, 木材振替科目, 木材材料名称, 木材単位, 塗装名称, 塗装単位, "
                                 "SEQNO) VALUES (1, 1, '   ', '杉', '3', 'OP', '2', 41)"));
    }
    // The take-off lines of both rooms: room 1 uses finishes 1 to 5, room 2 finish 1.
    static void lines(Connection& c, const QString& table)
    {
        const struct {
            int room, item;
            const char16_t* finish;
        } l[] = {{1, 1, u"0000000001"}, {1, 2, u"0000000002"}, {1, 3, u"0000000003"},
                 {1, 4, u"0000000004"}, {1, 5, u"0000000005"}, {2, 1, u"0000000001"}};
        int seq = 0;
        for (const auto& x : l) {
            ++seq;
            c.execute(QStringLiteral("INSERT INTO ") + table +
                          QStringLiteral(" (連番Ｄ１, 連番Ｄ９, 枝番, ＳＥＱＮＯ, 仕上部位ｺｰﾄﾞ, 仕上仕上ｺｰﾄﾞ, 仕上ﾘｽﾄｺｰﾄﾞ部位, "
                                         "仕上ﾘｽﾄｺｰﾄﾞ仕上, 増減式, 自動演算, キー１, キー２, キー３) VALUES (?, ?, 1, ?, '001', ?, "
                                         "'001', ?, 'A*B', ' ', ?, ?, 1)"),
                      {x.room, x.item, seq, QString::fromUtf16(x.finish), QString::fromUtf16(x.finish), x.room, x.item});
        }
    }

    // 細目 as "kind cls naigai part finish eda key1 key2 | item sum code branch".
    static std::string codes(Connection& c) { return codeList(c).join(u'\n').toStdString(); }
    static QStringList codeList(Connection& c)
    {
        QStringList out;
        for (auto rs = c.query(QStringLiteral("SELECT 拾い区分, 仕上区分, 内外, 部位ｺｰﾄﾞ, 仕上ｺｰﾄﾞ, 枝番, キー１, キー２, 科目, 集計, "
                                              "細目, 細目枝番 FROM 細目 ORDER BY 拾い区分, 仕上区分, 内外, 部位ｺｰﾄﾞ, 仕上ｺｰﾄﾞ, "
                                              "枝番, キー１, キー２"));
             !rs->eof(); rs->moveNext()) {
            QStringList f;
            for (int i = 0; i < 12; ++i)
                f << textOf(rs->value(i));
            out << f.mid(0, 8).join(u' ') + QStringLiteral(" |") + f.mid(8).join(u'|');
        }
        return out;
    }
    static Settings settings(Connection& c)
    {
        Settings s;
        SaimokuOpt_Load(c, s);
        SaimokuMst_Load(c, s);
        return s;
    }

    std::unique_ptr<Connection> db;
};

const QStringList kGoldenList{
    QStringLiteral("1 11 0 001 0000000001 1 0 0 |010|01|   10|1"),
    QStringLiteral("1 11 0 001 0000000002 1 0 0 |010|01|   10|2"),
    QStringLiteral("1 11 0 001 0000000003 1 0 0 |010|01|   20|1"),
    QStringLiteral("1 11 0 001 0000000004 1 0 0 |010|01|   10|3"), // line 1 of finish 4 is alike to finish 1
    QStringLiteral("1 11 0 001 0000000004 2 0 0 |010|01|   10|4"), // line 2 known by line 1's unit
    QStringLiteral("1 11 0 001 0000000005 1 0 0 |010|01|ABC|1"),   // the typed text stays, numbered 1
    QStringLiteral("1 12 1 001 0000000001 1 0 0 |010|01|   10|1"), // the exterior class-12 room: a group of its own
    QStringLiteral("2 0 0 TAT 0000000000 0 1 0 |020|01|   10|1"),
    QStringLiteral("2 0 0 TAT 0000000000 0 2 0 |020|01|   10|2"),
    QStringLiteral("3 0 0 TAF 0000000000 0 1 1 |030|02|   10|1"),
    QStringLiteral("3 0 0 TAF 0000000000 0 2 1 |030|02|   10|2"),
    QStringLiteral("4 11 0 MOK 0000000000 0 1 1 |140|  |   10|1"),
    QStringLiteral("5 11 0 MOT 0000000000 0 1 1 |220|  |   10|1"),
};

const std::string kGolden = kGoldenList.join(u'\n').toStdString();

TEST_P(SaimokuTest, SettingNumbersAlikeItemsInTheirGroups)
{
    const Settings s = settings(*db);
    ASSERT_EQ(SaimokuSet_Main(*db, s, {}, false), Outcome::Done);
    EXPECT_EQ(codes(*db), kGolden);
    // A second run keeps every code; a third line alike to finish 3 gets 20/2.
    db->execute(QStringLiteral("INSERT INTO O_仕上ﾘｽﾄB1 (キー１, 枝番, 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, 振替科目, 集計ｺｰﾄﾞ, 仕上名称, "
                               "規格名称, 単位) VALUES (9, 1, '001', '0000000009', '010', '01', 'ビニル床シート', 't2.5', '2')"));
    db->execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ９ワーク (連番Ｄ１, 連番Ｄ９, 枝番, 仕上部位ｺｰﾄﾞ, 仕上仕上ｺｰﾄﾞ, キー１, キー２, "
                               "キー３) VALUES (1, 9, 1, '001', '0000000009', 1, 9, 1)"));
    // A fitting and a timber line alike to those numbered before take
    // their codes with the next branch.
    db->execute(QStringLiteral("INSERT INTO O_建具拾１ (キー１, キー２, 建具記号, 内外, 本体科目コード, 本体集計コード, 本体材料名称, "
                               "本体巾, 本体高さ, SEQNO) VALUES (3, 3, 'AW1', '0', '020', '01', 'アルミ窓', '1800', '1200', 23)"));
    db->execute(QStringLiteral("INSERT INTO O_建具拾２ (キー１, キー２, 材料区分, 附属科目コード, 附属集計コード, 附属材料名称, "
                               "附属規格名称, 単位, SEQNO) VALUES (3, 1, '1', '030', '02', 'シーリング', 'SR', '1', 33)"));
    db->execute(QStringLiteral("INSERT INTO O_木材拾E9 (キー１, キー２, 木材振替科目, 木材材料名称, 木材単位, 塗装名称, 塗装単位, "
                               "SEQNO) VALUES (1, 2, '   ', '杉', '3', 'OP', '2', 42)"));
    ASSERT_EQ(SaimokuSet_Main(*db, s, {}, false), Outcome::Done);
    QStringList want = kGoldenList;
    want.insert(6, QStringLiteral("1 11 0 001 0000000009 1 0 0 |010|01|   20|2"));
    want.insert(10, QStringLiteral("2 0 0 TAT 0000000000 0 3 0 |020|01|   10|3"));
    want.insert(13, QStringLiteral("3 0 0 TAF 0000000000 0 3 1 |030|02|   10|3"));
    want.insert(15, QStringLiteral("4 11 0 MOK 0000000000 0 1 2 |140|  |   10|2"));
    want.insert(17, QStringLiteral("5 11 0 MOT 0000000000 0 1 2 |220|  |   10|2"));
    EXPECT_EQ(codes(*db), want.join(u'\n').toStdString());
}

// Many items of every kind, their texts drawn from small sets so that alike
// items, spec lines, destinations, classes and floors all occur, numbered
// anew and then again with a part of the codes gone, under settings of
// every sort basis, and once more with nothing to number: 細目 holds the
// rows it held before, code for code.
TEST_P(SaimokuTest, ManyItemsAreNumberedAsBefore)
{
    const auto pick = [](unsigned n, std::initializer_list<const char16_t*> from) {
        return QString::fromUtf16(from.begin()[n % from.size()]);
    };
    unsigned seed = 11;
    const auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 8) & 0xffff; };
    const auto many = [&](Connection& c) {
        const auto put = [&](const char16_t* table, std::initializer_list<const char16_t*> cols, const std::vector<std::vector<Value>>& rows) {
            QStringList names;
            for (const char16_t* col : cols)
                names << QString::fromUtf16(col);
            c.bulkInsert(QString::fromUtf16(table), names, rows);
        };
        std::vector<std::vector<Value>> rooms, list, specs, lines;
        for (int r = 3; r <= 12; ++r)
            rooms.push_back({r, r, QStringLiteral("%1").arg(r, 2), pick(next(), {u" 1", u"GG", u"ZZ"}), pick(next(), {u"0", u"11", u"12"}), r});
        for (int f = 10; f < 70; ++f)
            for (int eda = 1, n = 1 + static_cast<int>(next() % 2); eda <= n; ++eda) {
                const QString code = QStringLiteral("%1").arg(f, 10, 10, QLatin1Char('0'));
                list.push_back({f * 10 + eda, eda, QStringLiteral("001"), code, pick(next(), {u"010", u"020"}), pick(next(), {u"01", u"  "}),
                                pick(next(), {u"ビニル床シート", u"タイル", u"塗装"}), pick(next(), {u"t2.0", u"t2.5", u""}),
                                pick(next(), {u"2", u" "}), pick(next(), {u" ", u"002"}), pick(next(), {u"廊下", u""}), f * 10 + eda});
                if (next() % 4 == 0)
                    specs.push_back({eda, QStringLiteral("001"), code, pick(next(), {u"厚2", u"白"}), pick(next(), {u"001", u""})});
                for (int r = 1; r <= 12; ++r)
                    if (eda == 1 && next() % 3 == 0)
                        lines.push_back({r, f, 1, 1000 + f * 20 + r, QStringLiteral("001"), code, QStringLiteral("001"), code, QStringLiteral("A*B"),
                                         QStringLiteral(" "), r, f, 1});
            }
        put(u"O_仕上拾Ｄ１", {u"連番", u"キー１", u"部屋ＮＯ", u"階ｺｰﾄﾞ1", u"仕上区分ｺｰﾄﾞ", u"ＳＥＱＮＯ"}, rooms);
        put(u"O_仕上ﾘｽﾄB1", {u"キー１", u"枝番", u"仕上表部位ｺｰﾄﾞ", u"仕上表仕上ｺｰﾄﾞ", u"振替科目", u"集計ｺｰﾄﾞ", u"仕上名称", u"規格名称",
                             u"単位", u"集計先部位ｺｰﾄﾞ", u"場所名称", u"SEQNO"}, list);
        put(u"O_仕上ﾘｽﾄB2", {u"枝番", u"部位コード", u"仕上コード", u"規格名称２", u"規格コード２"}, specs);
        put(u"O_仕上拾Ｄ９ワーク", {u"連番Ｄ１", u"連番Ｄ９", u"枝番", u"ＳＥＱＮＯ", u"仕上部位ｺｰﾄﾞ", u"仕上仕上ｺｰﾄﾞ", u"仕上ﾘｽﾄｺｰﾄﾞ部位",
                                 u"仕上ﾘｽﾄｺｰﾄﾞ仕上", u"増減式", u"自動演算", u"キー１", u"キー２", u"キー３"}, lines);
        for (const auto& [bodies, items, spec, count] : {std::tuple{u"O_建具拾１", u"O_建具拾２", u"O_建具拾３", 600},
                                                         {u"O_建具拾1TYPE", u"O_建具拾2TYPE", u"O_建具拾3TYPE", 100}}) {
            std::vector<std::vector<Value>> b, it, sp;
            for (int k = 10; k < 10 + count; ++k) {
                b.push_back({k, 1000 - k, pick(next(), {u"AW1", u"SD1", u"WD2"}), pick(next(), {u"0", u"1"}), pick(next(), {u"020", u"021"}),
                             pick(next(), {u"01", u"02"}), pick(next(), {u"アルミ窓", u"鋼製扉"}), pick(next(), {u"1800", u"900"}),
                             pick(next(), {u"1200", u"2100"}), pick(next(), {u"0", u"11"}), pick(next(), {u"W1800", u""}), 2000 + k});
                for (int i = 1, n = static_cast<int>(next() % 4); i <= n; ++i) {
                    it.push_back({k, i, pick(next(), {u"1", u"5"}), pick(next(), {u"030", u"031"}), pick(next(), {u"02", u"  "}),
                                  pick(next(), {u"シーリング", u"額縁", u"ＳＯＰ"}), pick(next(), {u"SR", u"W1800以下", u""}),
                                  pick(next(), {u"1", u"2", u"3"}), 5000 + k * 10 + i});
                    if (next() % 5 == 0)
                        sp.push_back({k, i, pick(next(), {u"防錆", u"2回塗"}), pick(next(), {u"", u"007"})});
                }
            }
            put(bodies, {u"キー１", u"キー２", u"建具記号", u"内外", u"本体科目コード", u"本体集計コード", u"本体材料名称", u"本体巾",
                         u"本体高さ", u"仕上区分コード", u"本体規格名称", u"SEQNO"}, b);
            put(items, {u"キー１", u"キー２", u"材料区分", u"附属科目コード", u"附属集計コード", u"附属材料名称", u"附属規格名称", u"単位",
                        u"SEQNO"}, it);
            put(spec, {u"キー１", u"キー２", u"規格名称２", u"規格コード２"}, sp);
        }
        std::vector<std::vector<Value>> woodRooms, wood, woodSpecs;
        for (int r = 2; r <= 6; ++r)
            woodRooms.push_back({r, pick(next(), {u" 1", u"GG"}), pick(next(), {u"11", u"0"})});
        for (int k = 1; k <= 1500; ++k) {
            const int room = 1 + static_cast<int>(next() % 6);
            wood.push_back({room, 10 + k, pick(next(), {u"   ", u"141"}), pick(next(), {u"01", u"  "}), pick(next(), {u"杉", u"桧", u"米松"}),
                            pick(next(), {u"特1等", u""}), pick(next(), {u"3", u"4"}), pick(next(), {u"30", u"45"}), pick(next(), {u"40", u""}),
                            pick(next(), {u"OP", u"CL", u""}), pick(next(), {u"2", u"1"}), 9000 + k});
            if (next() % 6 == 0)
                woodSpecs.push_back({room, 10 + k, pick(next(), {u"防腐", u"乾燥材"}), pick(next(), {u"", u"003"})});
        }
        put(u"O_木材拾E1", {u"キー１", u"階ｺｰﾄﾞ1", u"仕上区分ｺｰﾄﾞ"}, woodRooms);
        put(u"O_木材拾E9", {u"キー１", u"キー２", u"木材振替科目", u"集計コード", u"木材材料名称", u"木材規格名称", u"木材単位", u"木材寸法縦",
                            u"木材寸法横", u"塗装名称", u"塗装単位", u"SEQNO"}, wood);
        put(u"O_木材拾E91", {u"キー１", u"キー２", u"規格名称２", u"規格コード２"}, woodSpecs);
    };
    // The digests on each backend: alike items read in another order (the
    // sources are read as the database gives them) share their code with
    // their branches the other way round.
    const struct {
        int orderSw, order, codeSort, woodSizes;
        bool bodySizes, itemSizes;
        const char *first[2], *again[2]; // SQLite, PostgreSQL
    } cases[] = {
        {0, 0, 0, 0, false, false, {"4612:2a2701650ae3a336", "4612:17d31698ea02beb6"}, {"4612:9b42df57bd668eed", "4612:850fb4aa7c74ba35"}},
        {1, 5, 0, 1, true, false, {"4569:82fdf426af8ac97c", "4569:f4d7c11081911fe0"}, {"4569:6a0b9b2a2d5893f9", "4569:75cf0fcc8530e4ad"}},
        {1, 2, 1, 2, false, true, {"4591:6e9b86833e5ec6e6", "4591:6e9b86833e5ec6e6"}, {"4591:aece496dfef530f4", "4591:aece496dfef530f4"}},
        {0, 4, 1, 0, true, true, {"4539:e137be10550dbf4e", "4539:e137be10550dbf4e"}, {"4539:eda2304a1f8949bb", "4539:eda2304a1f8949bb"}},
    };
    const size_t backend = GetParam() == platform::db::Backend::Sqlite ? 0 : 1;
    int n = 0;
    for (const auto& k : cases) {
        SCOPED_TRACE(k.order);
        const QString name = QStringLiteral("Q80_細目多数%1").arg(++n);
        auto c = newDatabase(name);
        schema::createDatabase(*c, schema::databaseLike(schema::kProjectTemplate, name));
        fill(*c);
        lines(*c, QStringLiteral("O_仕上拾Ｄ９ワーク"));
        many(*c);
        Settings s = settings(*c);
        s.SaiOrderSw = k.orderSw;
        s.SaiOrder = k.order;
        s.SaiCodeSortSw = k.codeSort;
        s.MokuKikakuSiji = k.woodSizes;
        s.TatFuzokuSw1 = k.bodySizes;
        s.TatFuzokuSw2 = k.itemSizes;
        ASSERT_EQ(SaimokuSet_Main(*c, s, {}, false), Outcome::Done);
        EXPECT_EQ(testsupport::rowsDigest(codeList(*c)).toStdString(), k.first[backend]);
        c->execute(QStringLiteral("DELETE FROM 細目 WHERE キー１ % 3 = 0 OR 枝番 = 2"));
        ASSERT_EQ(SaimokuSet_Main(*c, s, {}, false), Outcome::Done);
        EXPECT_EQ(testsupport::rowsDigest(codeList(*c)).toStdString(), k.again[backend]);
        // With every item coded, a run changes nothing, also with the keys
        // of the fittings and timber lines read ahead.
        ASSERT_EQ(SaimokuSet_Main(*c, s, {}, false), Outcome::Done);
        EXPECT_EQ(testsupport::rowsDigest(codeList(*c)).toStdString(), k.again[backend]);
        ASSERT_EQ(SaimokuSet_Main(*c, s, {}, false, nullptr, [&c] { return SaimokuSet_ReadKeys(*c); }), Outcome::Done);
        EXPECT_EQ(testsupport::rowsDigest(codeList(*c)).toStdString(), k.again[backend]);
    }
}

// Each kind of item the setting visits is enough for it to run: with only
// the take-off lines, only the fitting bodies or only the timber rooms left,
// their codes are set as with all of them.
TEST_P(SaimokuTest, EachKindOfItemAloneIsSet)
{
    const struct {
        const char* left;
        std::vector<const char16_t*> emptied;
        QStringList kinds; // first fields of the codes kept from the golden list
    } cases[] = {
        {"take-off lines", {u"O_建具拾１", u"O_建具拾２", u"O_木材拾E1", u"O_木材拾E9"}, {QStringLiteral("1")}},
        {"fitting bodies", {u"O_仕上拾Ｄ９ワーク", u"O_木材拾E1", u"O_木材拾E9"}, {QStringLiteral("2"), QStringLiteral("3")}},
        {"timber rooms", {u"O_仕上拾Ｄ９ワーク", u"O_建具拾１", u"O_建具拾２"}, {QStringLiteral("4"), QStringLiteral("5")}},
    };
    int n = 0;
    for (const auto& k : cases) {
        SCOPED_TRACE(k.left);
        const QString name = QStringLiteral("Q80_細目単独%1").arg(++n);
        auto c = newDatabase(name);
        schema::createDatabase(*c, schema::databaseLike(schema::kProjectTemplate, name));
        fill(*c);
        lines(*c, QStringLiteral("O_仕上拾Ｄ９ワーク"));
        for (const char16_t* t : k.emptied)
            c->execute(QStringLiteral("DELETE FROM ") + QString::fromUtf16(t));
        ASSERT_EQ(SaimokuSet_Main(*c, settings(*c), {}, false), Outcome::Done);
        QStringList want;
        for (const QString& line : kGoldenList)
            if (k.kinds.contains(line.section(u' ', 0, 0)))
                want << line;
        QStringList got;
        for (const QString& line : codeList(*c))
            if (k.kinds.contains(line.section(u' ', 0, 0)))
                got << line;
        EXPECT_EQ(got, want);
    }
}

// A run after the first, where every timber line but one has its codes,
// finds the one item without its row (a wood or a painting item, of the
// first line read or the last) and sets it again, the same with the keys
// of the fittings and timber lines read ahead of it as read by itself.
TEST_P(SaimokuTest, RepeatRunSetsTheTimberOrFittingItemThatLostItsCode)
{
    // (the first item, the last, one amid the items: the rows are looked
    // for some items at a time)
    const struct {
        int kind;
        const char* which; // of the rows' keys k
    } cases[] = {{4, "MIN(k)"}, {4, "MAX(k)"}, {4, "MIN(CASE WHEN k >= 1045 THEN k END)"},
                 {5, "MIN(k)"}, {5, "MAX(k)"}, {5, "MIN(CASE WHEN k >= 1045 THEN k END)"},
                 {2, "MIN(k)"}, {2, "MAX(k)"}, {2, "MIN(CASE WHEN k >= 45000 THEN k END)"},
                 {3, "MIN(k)"}, {3, "MAX(k)"}, {3, "MIN(CASE WHEN k >= 45000 THEN k END)"}};
    int n = 0;
    for (const auto& k : cases) {
        QStringList readHere;
        for (const bool ahead : {false, true}) {
            SCOPED_TRACE(testing::Message() << k.kind << ' ' << k.which << (ahead ? " keys read ahead" : ""));
            const QString name = QStringLiteral("Q80_細目再設定%1").arg(++n);
            auto c = newDatabase(name);
            schema::createDatabase(*c, schema::databaseLike(schema::kProjectTemplate, name));
            fill(*c);
            for (int line = 2; line <= 100; ++line)
                c->execute(
                    QStringLiteral(
                        "INSERT INTO O_木材拾E9 (キー１, キー２, 木材振替科目, 木材材料名称, 木材単位, 塗装名称, "
                        "塗装単位, SEQNO) VALUES (1, ?, '   ', ?, '3', ?, '2', ?)"),
                    {line, QStringLiteral("杉%1").arg(line % 7), line % 3 ? QStringLiteral("OP") : QStringLiteral(" "),
                     40 + line});
            for (int f = 3; f <= 100; ++f) {
                c->execute(
                    QStringLiteral(
                        "INSERT INTO O_建具拾１ (キー１, キー２, 建具記号, 内外, 本体科目コード, 本体集計コード, "
                        "本体材料名称, 本体巾, 本体高さ, SEQNO) VALUES (?, ?, ?, '0', '020', '01', 'アルミ窓', "
                        "'1800', '1200', ?)"),
                    {f, f, QStringLiteral("AW%1").arg(f % 5), 200 + 2 * f});
                c->execute(
                    QStringLiteral(
                        "INSERT INTO O_建具拾２ (キー１, キー２, 材料区分, 附属科目コード, 附属集計コード, "
                        "附属材料名称, 附属規格名称, 単位, SEQNO) VALUES (?, 1, '1', '030', '02', ?, 'SR', '1', ?)"),
                    {f, QStringLiteral("シーリング%1").arg(f % 4), 201 + 2 * f});
            }
            lines(*c, QStringLiteral("O_仕上拾Ｄ９ワーク"));
            ASSERT_EQ(SaimokuSet_Main(*c, settings(*c), {}, false), Outcome::Done);
            const QStringList first = codeList(*c);
            const QString key =
                QStringLiteral("SELECT %1 FROM (SELECT キー１ * 1000 + キー２ AS k FROM 細目 WHERE 拾い区分 = ?) t")
                    .arg(QLatin1String(k.which));
            const long long lost = longOf(c->scalar(key, {k.kind}));
            ASSERT_GT(lost, 0);
            c->execute(QStringLiteral("DELETE FROM 細目 WHERE 拾い区分 = ? AND キー１ * 1000 + キー２ = ?"),
                       {k.kind, lost});
            const std::function<std::unique_ptr<SettingKeys>()> keys = [&c] { return SaimokuSet_ReadKeys(*c); };
            ASSERT_EQ(SaimokuSet_Main(*c, settings(*c), {}, false, nullptr, ahead ? keys : nullptr), Outcome::Done);
            EXPECT_EQ(codeList(*c).size(), first.size());
            EXPECT_EQ(
                c->scalar(QStringLiteral("SELECT COUNT(*) FROM 細目 WHERE 拾い区分 = ? AND キー１ * 1000 + キー２ = ?"),
                          {k.kind, lost})
                    .toInt(),
                1);
            if (ahead)
                EXPECT_EQ(codeList(*c), readHere);
            else
                readHere = codeList(*c);
        }
    }
}

// A run after the first on a project whose rooms all stand alike (one
// class, inside): with every line coded it changes nothing, and each
// finish-list line whose row was taken out gets a code again.
TEST_P(SaimokuTest, RepeatRunOfRoomsAllAlikeSetsTheFinishLineThatLostItsCode)
{
    db->execute(QStringLiteral("DELETE FROM O_仕上拾Ｄ１ WHERE キー１ = 2"));
    db->execute(QStringLiteral("DELETE FROM O_仕上拾Ｄ９ワーク WHERE キー１ = 2"));
    const Settings s = settings(*db);
    ASSERT_EQ(SaimokuSet_Main(*db, s, {}, false), Outcome::Done);
    const QStringList first = codeList(*db);
    QStringList want = kGoldenList;
    want.removeAt(6); // the exterior room's group
    ASSERT_EQ(first, want);
    ASSERT_EQ(SaimokuSet_Main(*db, s, {}, false), Outcome::Done);
    EXPECT_EQ(codeList(*db), first);
    for (const QString& row : first) {
        const QStringList f = row.section(u'|', 0, 0).split(u' ', Qt::SkipEmptyParts);
        if (f[0] != u"1" || row.contains(u"|ABC|"))
            continue;
        SCOPED_TRACE(row.toStdString());
        const QString where = QStringLiteral(" FROM 細目 WHERE 拾い区分 = 1 AND 部位ｺｰﾄﾞ = ? AND 仕上ｺｰﾄﾞ = ? AND 枝番 = ?");
        const platform::db::Params key{f[3], f[4], f[5].toInt()};
        db->execute(QStringLiteral("DELETE") + where, key);
        ASSERT_EQ(SaimokuSet_Main(*db, s, {}, false), Outcome::Done);
        EXPECT_EQ(codeList(*db).size(), first.size());
        // (alike lines share the code, the branch the next free one)
        EXPECT_EQ(textOf(db->scalar(QStringLiteral("SELECT 細目") + where, key)), row.section(u'|', 3, 3));
    }
}

TEST_P(SaimokuTest, OptionDigitsAndClearing)
{
    db->execute(QStringLiteral("UPDATE オプション SET 細目設定 = 1234"));
    db->execute(QStringLiteral("INSERT INTO オプションＶ２ (建具付属材規格指示) VALUES (2)"));
    Settings s = settings(*db);
    EXPECT_EQ(s.SaiMode, 4);
    EXPECT_EQ(s.SaiOrderSw, 3);
    EXPECT_EQ(s.SaiOrder, 2);
    EXPECT_EQ(s.SaiCodeSortSw, 1);
    EXPECT_FALSE(s.TatFuzokuSw1);
    EXPECT_TRUE(s.TatFuzokuSw2);
    EXPECT_EQ(s.SiageKbnList, (QList<int>{11, 12}));
    EXPECT_EQ(s.MokuHontaiKamoku, QStringLiteral("140"));

    // Everything anew: numbered codes go, the typed one stays.
    s = settings(*db);
    ASSERT_EQ(SaimokuSet_Main(*db, s, {}, false), Outcome::Done);
    db->execute(QStringLiteral("UPDATE 細目 SET 細目 = '   70' WHERE 拾い区分 = 1 AND 仕上ｺｰﾄﾞ = '0000000003'"));
    db->execute(QStringLiteral("UPDATE オプション SET 細目設定 = 1"));
    s = settings(*db);
    ASSERT_EQ(SaimokuSet_Main(*db, s, {}, false), Outcome::Done);
    EXPECT_EQ(codes(*db), kGolden);

    // A stale line (its cost item changed) loses its rows and is coded anew.
    db->execute(QStringLiteral("UPDATE オプション SET 細目設定 = 0"));
    db->execute(QStringLiteral("UPDATE O_仕上ﾘｽﾄB1 SET 振替科目 = '011' WHERE キー１ = 3"));
    s = settings(*db);
    ASSERT_EQ(SaimokuSet_Main(*db, s, {}, false), Outcome::Done);
    const QStringList now = codeList(*db);
    EXPECT_TRUE(now.contains(QStringLiteral("1 11 0 001 0000000003 1 0 0 |011|01|   10|1"))) << now.join(u'\n').toStdString();
    EXPECT_FALSE(now.contains(kGoldenList[2]));
}

TEST_P(SaimokuTest, FailingSettingLeavesTheCodesAsTheyWere)
{
    const Settings s = settings(*db);
    const std::string before = codes(*db);
    // The timber spec lines are read after the finish list and fittings are coded.
    db->dropTable(QStringLiteral("O_木材拾E91"));
    EXPECT_THROW(SaimokuSet_Main(*db, s, {}, false), platform::Error);
    EXPECT_EQ(codes(*db), before);
    EXPECT_FALSE(db->inTransaction());
}

TEST_P(SaimokuTest, CheckReportsUnitAndKindClashes)
{
    db->execute(QStringLiteral("DELETE FROM 細目"));
    db->execute(QStringLiteral("INSERT INTO O_仕上ﾘｽﾄB1 (キー１, 枝番, 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, 単位, SEQNO) VALUES "
                               "(11, 1, '001', '0000000011', '3', 51), (12, 1, '001', '0000000012', '2', 53)"));
    db->execute(QStringLiteral("INSERT INTO O_建具拾２ (キー１, キー２, 単位, SEQNO) VALUES (2, 5, '1', 52)"));
    const QString row = QStringLiteral("INSERT INTO 細目 (拾い区分, 仕上区分, 内外, 部位ｺｰﾄﾞ, 仕上ｺｰﾄﾞ, 枝番, キー１, キー２, 科目, 集計, "
                                       "細目, 細目枝番, 更新) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, '01', '   10', ?, 0)");
    auto add = [&](int kind, int cls, const char* naigai, const char* part, const char* finish, int eda, int k1, int k2,
                   const char* item, int branch) {
        db->execute(row, {kind, cls, QString::fromLatin1(naigai), QString::fromLatin1(part), QString::fromLatin1(finish), eda,
                          k1, k2, QString::fromLatin1(item), branch});
    };
    add(1, 12, "1", "001", "0000000001", 1, 0, 0, "010", 1);  // unit 2, SEQNO 1
    add(1, 12, "1", "001", "0000000011", 1, 0, 0, "010", 2);  // unit 3, SEQNO 51
    add(1, 12, "1", "001", "0000000012", 1, 0, 0, "010", 4);  // unit 2 again, SEQNO 53: clashes with 51 alone
    add(1, 11, "1", "001", "0000000002", 1, 0, 0, "010", 3);  // another class: no clash
    add(2, 0, "2", "TAT", "0000000000", 0, 1, 0, "020", 1);   // body, SEQNO 21
    add(4, 0, "2", "MOK", "0000000000", 0, 1, 1, "020", 2);   // timber, SEQNO 41
    add(3, 12, "2", "TAF", "0000000000", 0, 2, 5, "030", 1);  // surroundings, SEQNO 52
    add(2, 12, "2", "TAT", "0000000000", 0, 2, 0, "030", 2);  // body, SEQNO 22
    db->createTable(schema::errorTextTables().front());
    db->execute(QStringLiteral("INSERT INTO エラーファイル (エラーコード, 区分, カラム, エラー内容, エラー対処, 項目名) VALUES "
                               "('B14009', 'W', '10-12', '細目単位エラー', '単位を揃える', '単位')"));
    K_ERRCHK::ErrorTexts texts;
    texts.load(*db);
    ErrorSink sink{db.get(), &texts};
    ASSERT_EQ(SaimokuChk_Main(*db, settings(*db), sink, {}), Outcome::Done);

    QStringList rows;
    for (auto rs = db->query(QStringLiteral("SELECT SEQNO, エラーＮＯ, ﾍﾟｱSEQ, レベル, 区分 FROM ﾌﾟﾙｰﾌｴﾗｰ ORDER BY SEQNO, ﾍﾟｱSEQ"));
         !rs->eof(); rs->moveNext())
        rows << QStringList{textOf(rs->value(0)), textOf(rs->value(1)), textOf(rs->value(2)), textOf(rs->value(3)),
                            textOf(rs->value(4))}
                    .join(u' ');
    EXPECT_EQ(rows.join(u'\n').toStdString(), "1 B14009 51 W C0\n21 C18002 41 E B0\n22 C17010 52 E B0\n"
                                               "41 E96002 21 E E9\n51 B14009 1 W C0\n51 B14009 53 W C0\n52 C16010 22 E B0\n"
                                               "53 B14009 51 W C0");
    auto rs = db->query(QStringLiteral("SELECT ｴﾗｰﾒｯｾｰｼﾞ, 内容, 項目名, 区分名 FROM ﾌﾟﾙｰﾌｴﾗｰ WHERE SEQNO = 21"));
    ASSERT_FALSE(rs->eof());
    EXPECT_EQ(textOf(rs->value(0)), QStringLiteral("細目エラー"));
    EXPECT_EQ(textOf(rs->value(1)), QStringLiteral("科目(): 仕上区分(0): 内外区分(2): 単位()"));
    EXPECT_EQ(textOf(rs->value(2)), QStringLiteral("同一細目で単位不一致"));
    EXPECT_EQ(textOf(rs->value(3)), K_ERRCHK::GetKbnName(u"C1"));

    // Everything anew or no codes at all: the check stays silent.
    db->execute(QStringLiteral("DELETE FROM ﾌﾟﾙｰﾌｴﾗｰ"));
    db->execute(QStringLiteral("UPDATE オプション SET 細目設定 = 1"));
    ASSERT_EQ(SaimokuChk_Main(*db, settings(*db), sink, {}), Outcome::Done);
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT COUNT(*) FROM ﾌﾟﾙｰﾌｴﾗｰ")).toInt(), 0);
}

// A project whose only detail codes are those of type fittings: the count
// takes their kinds in, so the check runs and reports the unit clash of two
// type bodies under the type fittings' prefix and area.
TEST_P(SaimokuTest, TypeFittingsAloneAreChecked)
{
    db->execute(QStringLiteral("DELETE FROM 細目"));
    db->execute(QStringLiteral("DELETE FROM O_仕上ﾘｽﾄB1"));
    db->execute(QStringLiteral("INSERT INTO O_建具拾1TYPE (キー１, キー２, 単位, SEQNO) VALUES (1, 0, '2', 61), (2, 0, '3', 62)"));
    for (int key : {1, 2})
        db->execute(QStringLiteral("INSERT INTO 細目 (拾い区分, 仕上区分, 内外, 部位ｺｰﾄﾞ, 仕上ｺｰﾄﾞ, 枝番, キー１, キー２, 科目, 集計, "
                                   "細目, 細目枝番, 更新) VALUES (6, 0, '0', 'TAT', '0000000000', 0, ?, 0, '020', '01', "
                                   "'   10', ?, 0)"),
                    {key, key});
    EXPECT_EQ(SaimokuChk_Count(*db), 2);
    ErrorSink sink{db.get(), nullptr};
    ASSERT_EQ(SaimokuChk_Main(*db, settings(*db), sink, {}), Outcome::Done);
    QStringList rows;
    for (auto rs = db->query(QStringLiteral("SELECT SEQNO, エラーＮＯ, ﾍﾟｱSEQ, 区分, 区分名 FROM ﾌﾟﾙｰﾌｴﾗｰ ORDER BY SEQNO"));
         !rs->eof(); rs->moveNext())
        rows << QStringList{textOf(rs->value(0)), textOf(rs->value(1)), textOf(rs->value(2)), textOf(rs->value(3)),
                            textOf(rs->value(4))}
                    .join(u' ');
    EXPECT_EQ(rows, (QStringList{QStringLiteral("61 C24000 62 B1 ﾀｲﾌﾟ建具"), QStringLiteral("62 C24000 61 B1 ﾀｲﾌﾟ建具")}));
}

// The check of a calculation walks the rows of 細目 its setting left
// instead of reading the table, and finds what it finds on the table: codes
// typed by hand that clash (units, a body beside another kind) kept by a
// setting that numbers the blank items only, beside the rows it numbers. A branch number
// read as Null leaves no rows to walk, and the check reads the table.
TEST_P(SaimokuTest, CheckOnTheRowsTheSettingLeftFindsAsOnTheTable)
{
    db->execute(QStringLiteral("DELETE FROM 細目"));
    db->execute(QStringLiteral("UPDATE オプション SET 細目設定 = 0"));
    db->execute(QStringLiteral("INSERT INTO O_仕上ﾘｽﾄB1 (キー１, 枝番, 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, 振替科目, 集計ｺｰﾄﾞ, 単位, SEQNO) "
                               "VALUES (11, 1, '001', '0000000011', '010', '01', '3', 51)"));
    const QString row = QStringLiteral("INSERT INTO 細目 (拾い区分, 仕上区分, 内外, 部位ｺｰﾄﾞ, 仕上ｺｰﾄﾞ, 枝番, キー１, キー２, 科目, 集計, "
                                       "細目, 細目枝番, 更新) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, '01', '   10', ?, 0)");
    const auto add = [&](int kind, int cls, const char* naigai, const char* part, const char* finish, int eda, int k1, int k2,
                         const char* item, const Value& branch) {
        db->execute(row, {kind, cls, QString::fromLatin1(naigai), QString::fromLatin1(part), QString::fromLatin1(finish), eda,
                          k1, k2, QString::fromLatin1(item), branch});
    };
    add(1, 11, "0", "001", "0000000001", 1, 0, 0, "010", 1);  // unit 2
    add(1, 11, "0", "001", "0000000011", 1, 0, 0, "010", 2);  // unit 3: clashes
    add(2, 0, "0", "TAT", "0000000000", 0, 1, 0, "020", 1);   // body
    add(3, 0, "0", "TAF", "0000000000", 0, 1, 1, "020", 2);   // surroundings beside the body
    db->createTable(schema::errorTextTables().front());
    K_ERRCHK::ErrorTexts texts;
    texts.load(*db);
    ErrorSink sink{db.get(), &texts};
    // Emptied by TRUNCATE: a server lays the rows of a new file in the order
    // written, where after a DELETE its vacuum may hand them freed places.
    const auto findings = [&](DetailRows* rows) {
        db->truncateTable(QStringLiteral("ﾌﾟﾙｰﾌｴﾗｰ"));
        EXPECT_EQ(SaimokuChk_Main(*db, settings(*db), sink, {}, rows), Outcome::Done);
        QStringList out;
        for (auto rs = db->query(QStringLiteral("SELECT * FROM ﾌﾟﾙｰﾌｴﾗｰ")); !rs->eof(); rs->moveNext()) {
            QStringList f;
            for (int i = 0; i < rs->fieldCount(); ++i)
                f << textOf(rs->value(i));
            out << f.join(u'|');
        }
        out.sort();
        return out.join(u'\n').toStdString();
    };
    for (const bool nullBranch : {false, true}) {
        if (nullBranch)
            add(4, 11, "0", "MOK", "0000000000", 0, 9, 9, "140", Value());
        DetailRows left;
        ASSERT_EQ(SaimokuSet_Main(*db, settings(*db), {}, false, &left), Outcome::Done);
        EXPECT_EQ(left.rows.empty(), nullBranch);
        if (!nullBranch) {
            EXPECT_EQ(static_cast<int>(left.rows.size()), db->scalar(QStringLiteral("SELECT COUNT(*) FROM 細目")).toInt());
        }
        const std::string read = findings(nullptr);
        EXPECT_NE(read, "");
        EXPECT_EQ(findings(&left), read);
    }
}

// Timber lines: a painting's row of 細目 takes part only where its line
// names a painting, and paintings of one code with other units clash; the
// wood rows of the same lines, of one unit, do not.
TEST_P(SaimokuTest, PaintingsOfNamedLinesAloneAreChecked)
{
    db->execute(QStringLiteral("DELETE FROM 細目"));
    db->execute(QStringLiteral("DELETE FROM O_仕上ﾘｽﾄB1"));
    db->execute(QStringLiteral("DELETE FROM O_木材拾E9"));
    db->execute(QStringLiteral("INSERT INTO O_木材拾E9 (キー１, キー２, SEQNO, 木材単位, 塗装名称, 塗装単位) VALUES "
                               "(1, 1, 71, '3', 'OP', '2'), (1, 2, 72, '3', 'OP ', '5'), (1, 3, 73, '3', ' ', '9')"));
    for (int key : {1, 2, 3})
        for (int kind : {4, 5})
            db->execute(QStringLiteral("INSERT INTO 細目 (拾い区分, 仕上区分, 内外, 部位ｺｰﾄﾞ, 仕上ｺｰﾄﾞ, 枝番, キー１, キー２, 科目, 集計, "
                                       "細目, 細目枝番, 更新) VALUES (?, 0, '0', ?, '0000000000', 0, 1, ?, '020', '01', ?, ?, 0)"),
                        {kind, kind == 4 ? QStringLiteral("MOK") : QStringLiteral("MOT"), key,
                         kind == 4 ? QStringLiteral("   20") : QStringLiteral("   10"), key});
    ErrorSink sink{db.get(), nullptr};
    ASSERT_EQ(SaimokuChk_Main(*db, settings(*db), sink, {}), Outcome::Done);
    QStringList rows;
    for (auto rs = db->query(QStringLiteral("SELECT SEQNO, エラーＮＯ, ﾍﾟｱSEQ, 区分 FROM ﾌﾟﾙｰﾌｴﾗｰ ORDER BY SEQNO, ﾍﾟｱSEQ"));
         !rs->eof(); rs->moveNext())
        rows << QStringList{textOf(rs->value(0)), textOf(rs->value(1)), textOf(rs->value(2)), textOf(rs->value(3))}.join(u' ');
    EXPECT_EQ(rows.join(u'\n').toStdString(), "71 E94000 72 E9\n72 E94000 71 E9");
}

// Some 3,000 rows of 細目 over every kind of line, their units, classes,
// inside/outside, cost items, summaries and codes mixed so that runs of
// one code hold rows of several units and kinds (codes and branches that
// are no numbers among them): the findings of the check, every column in
// the order written, are those it wrote before, on the table and on the
// same rows held, read in another order, with the source lines read by the
// check or ahead of it on another connection.
TEST_P(SaimokuTest, ManyRowsKeepTheirFindingsInTheirOrder)
{
    for (const char* t : {"細目", "O_仕上ﾘｽﾄB1", "O_建具拾１", "O_建具拾２", "O_建具拾1TYPE", "O_建具拾2TYPE", "O_木材拾E9"})
        db->execute(QStringLiteral("DELETE FROM ") + QString::fromUtf8(t));
    db->execute(QStringLiteral("UPDATE オプション SET 細目設定 = 0"));
    using Rows = std::vector<std::vector<Value>>;
    const auto text = [](int n, int width) { return QStringLiteral("%1").arg(n, width, 10, QLatin1Char('0')); };
    Rows b1, bodies, items, typeBodies, typeItems, timber, detail;
    int seq = 1000;
    // 細目 rows: kind, class, inside/outside, part, finish, eda, keys, and
    // cost item, summary, code, branch from the row's number.
    const auto row = [&](int kind, int i, const QString& part, const QString& finish, int eda, int k1, int k2) {
        const QString code = i % 23 == 0 ? QStringLiteral("AB") : QStringLiteral("%1").arg(10 * (i % 37), i % 2 ? 5 : 4);
        detail.push_back({kind, i % 5 == 0 ? 12 : 11, QString::number(i % 3 == 0), part, finish, eda, k1, k2,
                          i % 7 == 0 ? QStringLiteral("020") : QStringLiteral("010"), i % 4 == 0 ? QStringLiteral("02") : QStringLiteral("01"),
                          code, i % 29 == 0 ? Value::null() : Value(1 + i % 3), 0});
    };
    int n = 0;
    for (int f = 1; f <= 150; ++f)
        for (int eda = 1; eda <= 3; ++eda) {
            const QString unit = eda > 1 && f % 4 == 0 ? QStringLiteral(" ") : QString::number(1 + (f * eda) % 4);
            b1.push_back({10 * f + eda, eda, QStringLiteral("001"), text(f, 10), unit, ++seq});
            row(1, ++n, QStringLiteral("001"), text(f, f % 6 ? 10 : 6), eda, 0, 0);
        }
    for (int k = 1; k <= 300; ++k) {
        bodies.push_back({k, 0, ++seq});
        typeBodies.push_back({k, 0, QString::number(1 + k % 3), ++seq});
        row(2, ++n, QStringLiteral("TAT"), text(0, 10), 0, k, 0);
        row(6, ++n, QStringLiteral("TAT"), text(0, 10), 0, k, 0);
        for (int k2 = 1; k2 <= 2; ++k2) {
            items.push_back({k, k2, QString::number(1 + (k + k2) % 3), ++seq});
            typeItems.push_back({k, k2, k % 5 ? QStringLiteral("2") : QStringLiteral(" "), ++seq});
            row(3, ++n, QStringLiteral("TAF"), text(0, 10), 0, k, k2);
            row(7, ++n, QStringLiteral("TAF"), text(0, 10), 0, k, k2);
        }
    }
    for (int k = 1; k <= 500; ++k) {
        const int k1 = (k + 9) / 10;
        timber.push_back({k1, k, QString::number(1 + k % 2), k % 3 ? QStringLiteral("OP") : QStringLiteral(" "),
                          QString::number(2 + k % 3), ++seq});
        row(4, ++n, QStringLiteral("MOK"), text(0, 10), 0, k1, k);
        row(5, ++n, QStringLiteral("MOT"), text(0, 10), 0, k1, k);
    }
    db->bulkInsert(QStringLiteral("O_仕上ﾘｽﾄB1"), {QStringLiteral("キー１"), QStringLiteral("枝番"), QStringLiteral("仕上表部位ｺｰﾄﾞ"),
                                               QStringLiteral("仕上表仕上ｺｰﾄﾞ"), QStringLiteral("単位"), QStringLiteral("SEQNO")},
                   b1);
    for (const auto& [table, rows] : {std::pair{"O_建具拾１", &bodies}, {"O_建具拾1TYPE", &typeBodies}})
        db->bulkInsert(QString::fromUtf8(table),
                       rows == &bodies ? QStringList{QStringLiteral("キー１"), QStringLiteral("キー２"), QStringLiteral("SEQNO")}
                                       : QStringList{QStringLiteral("キー１"), QStringLiteral("キー２"), QStringLiteral("単位"),
                                                     QStringLiteral("SEQNO")},
                       *rows);
    for (const auto& [table, rows] : {std::pair{"O_建具拾２", &items}, {"O_建具拾2TYPE", &typeItems}})
        db->bulkInsert(QString::fromUtf8(table),
                       {QStringLiteral("キー１"), QStringLiteral("キー２"), QStringLiteral("単位"), QStringLiteral("SEQNO")}, *rows);
    db->bulkInsert(QStringLiteral("O_木材拾E9"), {QStringLiteral("キー１"), QStringLiteral("キー２"), QStringLiteral("木材単位"),
                                              QStringLiteral("塗装名称"), QStringLiteral("塗装単位"), QStringLiteral("SEQNO")},
                   timber);
    db->bulkInsert(QStringLiteral("細目"), {QStringLiteral("拾い区分"), QStringLiteral("仕上区分"), QStringLiteral("内外"), QStringLiteral("部位ｺｰﾄﾞ"),
                                           QStringLiteral("仕上ｺｰﾄﾞ"), QStringLiteral("枝番"), QStringLiteral("キー１"), QStringLiteral("キー２"),
                                           QStringLiteral("科目"), QStringLiteral("集計"), QStringLiteral("細目"), QStringLiteral("細目枝番"),
                                           QStringLiteral("更新")},
                   detail);
    db->createTable(schema::errorTextTables().front());
    K_ERRCHK::ErrorTexts texts;
    texts.load(*db);
    ErrorSink sink{db.get(), &texts};
    // Every column of the findings in the order written, as a digest.
    // Emptied by TRUNCATE: a server lays the rows of a new file in the order
    // written, where after a DELETE its vacuum may hand them freed places.
    const auto findings = [&](DetailRows* rows, std::unique_ptr<CheckSources> sources = {}) {
        db->truncateTable(QStringLiteral("ﾌﾟﾙｰﾌｴﾗｰ"));
        EXPECT_EQ(SaimokuChk_Main(*db, settings(*db), sink, {}, rows, std::move(sources)), Outcome::Done);
        int count = 0;
        unsigned long long h = 1469598103934665603ULL;
        for (auto rs = db->query(QStringLiteral("SELECT * FROM ﾌﾟﾙｰﾌｴﾗｰ")); !rs->eof(); rs->moveNext()) {
            ++count;
            QString r;
            for (int c = 0; c < rs->fieldCount(); ++c)
                r += u'|' + rs->value(c).toDisplayText();
            for (const char c : r.toUtf8() + '\n')
                h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
        }
        return QStringLiteral("%1:%2").arg(count).arg(h, 16, 16, QLatin1Char('0')).toStdString();
    };
    const std::string read = findings(nullptr);
    EXPECT_EQ(read, "8478:60224fe898c24ec5");
    // The source lines read ahead, through a connection of their own.
    const auto other = connect(QStringLiteral("Q80_細目"));
    EXPECT_EQ(findings(nullptr, SaimokuChk_ReadSources(*other)), read);
    // The same rows held, last row first (rows whose branch is no number
    // are left out, as the setting leaves no rows then).
    DetailRows held{db.get(), {}, {}};
    kyotu::TextPool pool;
    for (auto it = detail.rbegin(); it != detail.rend(); ++it) {
        const std::vector<Value>& d = *it;
        if (!d[11].isNumeric())
            continue;
        const auto id = [&](int at) { return pool(d[static_cast<size_t>(at)].toText()); };
        held.rows.push_back({static_cast<std::int32_t>(d[0].toInt()), static_cast<std::int32_t>(d[1].toInt()),
                             static_cast<std::int32_t>(d[5].toInt()), static_cast<std::int32_t>(d[6].toInt()),
                             static_cast<std::int32_t>(d[7].toInt()), static_cast<std::int32_t>(d[11].toInt()), id(2), id(3),
                             id(4), id(8), id(9), id(10)});
    }
    held.texts = pool.takeTexts();
    db->execute(QStringLiteral("DELETE FROM 細目 WHERE 細目枝番 IS NULL"));
    const std::string onTable = findings(nullptr);
    DetailRows heldAgain = held;
    EXPECT_EQ(findings(&held), onTable);
    EXPECT_EQ(findings(&heldAgain, SaimokuChk_ReadSources(*other)), onTable);
    EXPECT_EQ(onTable, "8174:bee21e3eea4c0f2c");
}

// The count the check's progress runs to takes each row of 細目 of the line
// kinds once (a fitting body's only with キー２ 0, a painting's only where
// its line names a painting), whether the lines' tables have their keys
// (one grouped question) or not (each kind joined to its lines), and the
// check on the rows a setting left counts them as the table's count does.
TEST_P(SaimokuTest, CountTakesEachDetailRowOnce)
{
    db->execute(QStringLiteral("DELETE FROM 細目"));
    db->execute(QStringLiteral("UPDATE オプション SET 細目設定 = 0"));
    db->createTable(schema::errorTextTables().front());
    K_ERRCHK::ErrorTexts texts;
    texts.load(*db);
    db->execute(QStringLiteral("DELETE FROM O_仕上ﾘｽﾄB1"));
    const auto lines = [&] {
        for (const char* t : {"O_建具拾１", "O_建具拾２", "O_木材拾E9"})
            db->execute(QStringLiteral("DELETE FROM ") + QString::fromUtf8(t));
        db->execute(QStringLiteral("INSERT INTO O_建具拾１ (キー１, キー２, SEQNO) VALUES (1, 0, 1), (2, 0, 2)"));
        db->execute(QStringLiteral("INSERT INTO O_建具拾２ (キー１, キー２, SEQNO) VALUES (1, 1, 3), (1, 2, 4)"));
        db->execute(QStringLiteral("INSERT INTO O_木材拾E9 (キー１, キー２, SEQNO, 塗装名称) VALUES (1, 1, 5, 'OP'), (1, 2, 6, ' ')"));
    };
    lines();
    const struct {
        int kind, key1, key2;
    } rows[] = {{2, 1, 0}, {2, 3, 0}, {2, 1, 5}, // a body, one without its line, a row that is no body's
                {3, 1, 1}, {3, 9, 9},            // an item, one without its line
                {4, 1, 1}, {4, 1, 2},            // two timber lines
                {5, 1, 1}, {5, 1, 2},            // a painting, a line that names none
                {6, 7, 0}};                      // a type body without its line
    for (const auto& r : rows)
        db->execute(QStringLiteral("INSERT INTO 細目 (拾い区分, 仕上区分, 内外, 部位ｺｰﾄﾞ, 仕上ｺｰﾄﾞ, 枝番, キー１, キー２, 科目, 集計, "
                                   "細目, 細目枝番, 更新) VALUES (?, 0, '2', 'TAT', '0000000000', 0, ?, ?, '020', '01', "
                                   "'   10', 1, 0)"),
                    {r.kind, r.key1, r.key2});
    // (the first bar's end: twice the count)
    const auto heldCount = [&] {
        DetailRows held{db.get(), {QStringLiteral("2"), QStringLiteral("TAT"), QStringLiteral("0000000000"),
                                   QStringLiteral("020"), QStringLiteral("01"), QStringLiteral("   10")}, {}};
        for (const auto& r : rows)
            held.rows.push_back({r.kind, 0, 0, r.key1, r.key2, 1, 0, 1, 2, 3, 4, 5});
        struct FirstBar : calc::RunProgress {
            int max = -1;
            void caption(const QString&) override {}
            void step(const QString&) override {}
            void bar(int, int m) override { max = max < 0 ? m : max; }
            bool stopRequested() override { return false; }
        } progress;
        ErrorSink sink{db.get(), &texts};
        EXPECT_EQ(SaimokuChk_Main(*db, settings(*db), sink, {nullptr, &progress}, &held), Outcome::Done);
        return progress.max / 2;
    };
    EXPECT_EQ(SaimokuChk_Count(*db), 8);
    EXPECT_EQ(heldCount(), 8);

    for (const char* t : {"O_建具拾１", "O_建具拾２", "O_木材拾E9"}) {
        db->dropTable(QString::fromUtf8(t));
        db->createTable(schema::Table(QString::fromUtf8(t))
                            .integer(u"キー１")
                            .integer(u"キー２")
                            .varchar(u"単位", 2)
                            .varchar(u"木材単位", 2)
                            .varchar(u"塗装単位", 2)
                            .varchar(u"塗装名称", 32)
                            .integer(u"SEQNO")
                            .def());
    }
    lines();
    EXPECT_EQ(SaimokuChk_Count(*db), 8);
    EXPECT_EQ(heldCount(), 8);
}

// Progress that records the step texts.
struct Steps : calc::RunProgress {
    QStringList texts;
    void caption(const QString&) override {}
    void step(const QString& t) override { texts << t; }
    void bar(int, int) override {}
    bool stopRequested() override { return false; }
};

TEST_P(SaimokuTest, BothStepsInsideACalculationRun)
{
    auto ui = std::make_shared<platform::ScriptedMessages>();
    platform::Messages::install(ui);
    db->execute(QStringLiteral("DELETE FROM O_仕上拾Ｄ９ワーク"));
    const QString workPath = tempPath() + QStringLiteral("/WKQ80_細目.Q80");
    {
        auto cs = app::JetSettings(workPath);
        cs.createIfMissing = true;
        auto w = Connection::open(cs);
        schema::createDatabase(*w, schema::systemDatabase(schema::kWorkFileTemplate)->def);
        fill(*w);
        lines(*w, QStringLiteral("O_仕上拾Ｄ９"));
    }
    // The take-off lines of the calculation copy into the project's work table.
    auto job50 = [&](const QString& copyFile) {
        auto copy = Connection::open(app::JetSettings(copyFile));
        db->execute(QStringLiteral("DELETE FROM O_仕上拾Ｄ９ワーク"));
        for (auto rs = copy->query(QStringLiteral("SELECT キー１, キー２, 仕上部位ｺｰﾄﾞ, 仕上仕上ｺｰﾄﾞ FROM O_仕上拾Ｄ９"));
             !rs->eof(); rs->moveNext())
            db->execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ９ワーク (キー１, キー２, キー３, 仕上部位ｺｰﾄﾞ, 仕上仕上ｺｰﾄﾞ) VALUES "
                                       "(?, ?, 1, ?, ?)"),
                        {rs->value(0), rs->value(1), rs->value(2), rs->value(3)});
        return true;
    };
    DetailCodeSteps detail;
    calc::RunSteps steps;
    steps.detailCodes = &detail;
    calc::RunSettings rs;
    rs.workFile = workPath;
    rs.copyFile = tempPath() + QStringLiteral("/Q80_TMPTEV.Q80");
    Steps progress;
    calc::CalcRun run(*db, rs, steps, progress, job50);
    EXPECT_EQ(run.CheckCalc_Main(calc::CalcChecks::Run), 0) << run.failure().toStdString();
    EXPECT_EQ(codes(*db), kGolden);
    const qsizetype set = progress.texts.indexOf(QStringLiteral("細目セット"));
    const qsizetype chk = progress.texts.indexOf(QStringLiteral("細目チェック"));
    EXPECT_GE(set, 0);
    EXPECT_GT(chk, set);
    EXPECT_GT(set, progress.texts.indexOf(QStringLiteral("細目変換中")));

    // A setting that fails half way fails the run with its message and leaves
    // 細目 as the run found it.
    db->execute(QStringLiteral("UPDATE 細目 SET 細目 = '   90' WHERE 拾い区分 = 1 AND 仕上ｺｰﾄﾞ = '0000000003'"));
    db->execute(QStringLiteral("UPDATE オプション SET 細目設定 = 1"));
    const std::string before = codes(*db);
    db->dropTable(QStringLiteral("O_木材拾E91"));
    calc::CalcRun failing(*db, rs, steps, progress, job50);
    EXPECT_EQ(failing.CheckCalc_Main(calc::CalcChecks::Run), 2);
    EXPECT_TRUE(failing.failure().startsWith(QStringLiteral("細目の設定に失敗しました。細目は変更されていません。")))
        << failing.failure().toStdString();
    EXPECT_EQ(codes(*db), before);
    platform::Messages::install(nullptr);
}

// The take-off lines moved beside the run's steps are the copy's rows as
// they stood when the move started, every value as the transfer job writes
// it, whatever the copy's writer does meanwhile; a move that fails leaves
// both work tables as they were.
TEST_P(SaimokuTest, LinesMovedBesideAreTheCopyAsItStood)
{
    const QString copyPath = tempPath() + QStringLiteral("/Q80_TMPTEV.Q80");
    auto cs = app::JetSettings(copyPath);
    cs.createIfMissing = true;
    auto copy = Connection::open(cs);
    schema::createDatabase(*copy, schema::systemDatabase(schema::kWorkFileTemplate)->def);
    if (GetParam() != platform::db::Backend::Sqlite) {
        // (a server's rows go by the transfer job, before the steps)
        EXPECT_EQ(DetailLinesBeside::start(*db, copyPath), nullptr);
        return;
    }
    const QString formulas[] = {QStringLiteral("A*B"), QString(), QStringLiteral("  1.5 "), QStringLiteral("（巾木）2*3+0.45"),
                                QStringLiteral("\t\\"), QStringLiteral("ｶﾅ  "), QStringLiteral("W\r\nH")};
    const QString columns = QStringLiteral(" (連番Ｄ１, 連番Ｄ９, 枝番, ＳＥＱＮＯ, 仕上部位ｺｰﾄﾞ, 仕上仕上ｺｰﾄﾞ, 仕上ﾘｽﾄｺｰﾄﾞ部位, "
                                           "仕上ﾘｽﾄｺｰﾄﾞ仕上, 増減式, 自動演算, キー１, キー２, キー３) VALUES "
                                           "(?, ?, 1, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1)");
    copy->beginTrans();
    for (const auto& [table, count] : {std::pair{QStringLiteral("O_仕上拾Ｄ９"), 3000}, {QStringLiteral("O_仕上拾D9TYPE"), 700}})
        for (int i = 0; i < count; ++i) {
            const QString finish = QStringLiteral("%1").arg(i % 37, 10, 10, QLatin1Char('0'));
            const QString& formula = formulas[static_cast<size_t>(i) % std::size(formulas)];
            copy->execute(QStringLiteral("INSERT INTO ") + table + columns,
                          {i / 60 + 1, i % 60 + 1, i + 1, i % 5 ? QStringLiteral("001") : QStringLiteral("1 "), finish,
                           QStringLiteral("001"), finish, formula.isEmpty() ? Value() : Value(formula),
                           i % 3 ? Value(QStringLiteral(" ")) : Value(), i / 60 + 1, i % 60 + 1});
        }
    copy->commitTrans();
    const auto rows = [&] {
        QStringList out;
        for (const QString& t : {QStringLiteral("O_仕上拾Ｄ９ワーク"), QStringLiteral("O_仕上拾Ｄ９TYPEワーク")})
            for (auto rs = db->query(QStringLiteral("SELECT * FROM ") + t + QStringLiteral(" ORDER BY キー１, キー２, キー３"));
                 !rs->eof(); rs->moveNext()) {
                QStringList values{t};
                for (int i = 0; i < rs->fieldCount(); ++i) {
                    const Value v = rs->value(i);
                    values << (v.isNull() ? QStringLiteral("\\N") : QString::number(static_cast<int>(v.type())) + u':' + v.toDisplayText());
                }
                out << values.join(u'\t');
            }
        return out.join(u'\n').toStdString();
    };
    // The rows as the transfer job moves them.
    std::string expected;
    {
        worktransfer::TableMover job(*copy, *db);
        job.move(QStringLiteral("O_仕上拾Ｄ９"), QStringLiteral("O_仕上拾Ｄ９ワーク"));
        job.move(QStringLiteral("O_仕上拾D9TYPE"), QStringLiteral("O_仕上拾Ｄ９TYPEワーク"));
    }
    expected = rows();
    ASSERT_NE(expected.find("（巾木）2*3+0.45"), std::string::npos);
    db->execute(QStringLiteral("DELETE FROM O_仕上拾Ｄ９ワーク WHERE キー２ > 10"));
    db->execute(QStringLiteral("DELETE FROM O_仕上拾Ｄ９TYPEワーク"));
    const std::string stale = rows();

    auto beside = DetailLinesBeside::start(*db, copyPath);
    ASSERT_NE(beside, nullptr);
    // The copy's writer goes on with the lines (as the normalisation does).
    copy->execute(QStringLiteral("UPDATE O_仕上拾Ｄ９ SET 増減式 = '', 自動演算 = '1'"));
    copy->execute(QStringLiteral("DELETE FROM O_仕上拾D9TYPE WHERE キー２ > 20"));
    copy->execute(QStringLiteral("UPDATE O_仕上拾D9TYPE SET 仕上部位ｺｰﾄﾞ = '002'"));
    ASSERT_TRUE(beside->finish()) << beside->failure().toStdString();
    EXPECT_EQ(rows(), expected);

    // A failing move (the type lines gone from the copy) changes neither.
    db->execute(QStringLiteral("DELETE FROM O_仕上拾Ｄ９ワーク WHERE キー２ > 10"));
    db->execute(QStringLiteral("DELETE FROM O_仕上拾Ｄ９TYPEワーク"));
    copy->dropTable(QStringLiteral("O_仕上拾D9TYPE"));
    auto failing = DetailLinesBeside::start(*db, copyPath);
    ASSERT_NE(failing, nullptr);
    EXPECT_FALSE(failing->finish());
    EXPECT_TRUE(failing->failure().contains(QStringLiteral("テーブルコピー失敗"))) << failing->failure().toStdString();
    EXPECT_TRUE(failing->failure().contains(QStringLiteral("元DB:"))) << failing->failure().toStdString();
    EXPECT_EQ(rows(), stale);
}

// The setting step of the summary-only run takes the clearing option "none"
// (2) as "blank items only" (0): the codes of a line whose cost item changed
// go and the line is coded anew, where a calculation keeps them.
TEST_P(SaimokuTest, SummaryOnlyRunDropsTheCodesOfChangedLinesWithoutClearing)
{
    ASSERT_EQ(SaimokuSet_Main(*db, settings(*db), {}, false), Outcome::Done);
    db->execute(QStringLiteral("UPDATE オプション SET 細目設定 = 2"));
    db->execute(QStringLiteral("UPDATE O_仕上ﾘｽﾄB1 SET 振替科目 = '011' WHERE キー１ = 3"));
    DetailCodeSteps detail;
    Steps progress;
    const QString changed = QStringLiteral("1 11 0 001 0000000003 1 0 0 |011|01|   10|1");
    for (const auto scope : {calc::SummaryScope::Full, calc::SummaryScope::WithoutAxes}) {
        calc::StepContext ctx{*db, *db, *db, QString(), QString(), QString(), 0, false, false, progress, {}, scope};
        ASSERT_EQ(detail.assign(ctx), calc::StepStatus::Done) << ctx.failure.toStdString();
        const QStringList now = codeList(*db);
        const bool summaryOnly = scope == calc::SummaryScope::WithoutAxes;
        EXPECT_EQ(now.contains(kGoldenList[2]), !summaryOnly) << now.join(u'\n').toStdString();
        EXPECT_EQ(now.contains(changed), summaryOnly) << now.join(u'\n').toStdString();
    }
}

// A whole-number column reads as its number and a money column as its
// value does (whole amounts as themselves, a fraction cut), Null as 0.
TEST_P(SaimokuTest, WholeNumbersOfIntegerAndMoneyColumns)
{
    platform::db::TableDef t;
    t.name = QStringLiteral("数値");
    t.columns = {{QStringLiteral("整数"), platform::db::SqlType::Int}, {QStringLiteral("額"), platform::db::SqlType::Money},
                 {QStringLiteral("小"), platform::db::SqlType::SmallInt}};
    db->createTable(t);
    db->bulkInsert(t.name, {QStringLiteral("整数"), QStringLiteral("額"), QStringLiteral("小")},
                   {{Value(12), Value(platform::Currency::fromDouble(30)), Value(3)},
                    {Value(-7), Value(platform::Currency::fromDouble(12.75)), Value::null()}});
    std::vector<std::array<long long, 3>> got;
    for (auto rs = db->query(QStringLiteral("SELECT 整数, 額, 小 FROM 数値 ORDER BY 整数 DESC")); !rs->eof(); rs->moveNext())
        got.push_back({longAt(*rs, 0), longAt(*rs, 1), longAt(*rs, 2)});
    EXPECT_EQ(got, (std::vector<std::array<long long, 3>>{{12, 30, 3}, {-7, 12, 0}}));
}

TEV_DB_TEST_SUITE(SaimokuTest);

} // namespace

} // namespace saimoku_test
