// The older "other" summary's numbering operations on a small work file,
// both backends: the branch numbers of the finish rows, the fitting-body
// detail numbers copied within an item, and the fitting and timber detail
// numbers by group, worked by hand below.
#include "export/by_room/older_sum.h"

#include "export_fixture.h"

namespace by_room_older_sum_test {

namespace {

using exporttest::Value;
namespace k = makeOtherKamokuSum;

class OlderSum : public exporttest::WorkFileDb {
protected:
    void SetUp() override { open({u"科目別集計ワーク", u"その他集計ワーク3", u"部位別部屋別集計", u"部位別部屋別集計２", u"その他鑑",
                                  u"その他集計", u"ロス率"}); }
    void x(const char* sql, const platform::db::Params& p = {}) { db->execute(QString::fromUtf8(sql), p); }
    QStringList column(const char* sql)
    {
        QStringList out;
        for (auto rs = db->query(QString::fromUtf8(sql)); !rs->eof(); rs->moveNext())
            out << rs->value(0).toDisplayText();
        return out;
    }
};

} // namespace

TEST(OlderSumRules, NamesColumnsAndLossFactors)
{
    EXPECT_EQ(k::ZenSpace_Conv(QStringLiteral("ＦＬ　５　  ")), QStringLiteral("ＦＬ  ５  "));
    const std::vector<int> classes{1, 2, 3};
    struct Case {
        const char *kind, *code, *name;
    };
    for (const Case& c : std::vector<Case>{{"2", "3", "細目内３"}, {"1", "7", "細目外１"}, {"0", "2", "細目無２"}, {"3", "1", "細目雑１"},
                                           {"5", "1", ""}, {"", "1", ""}})
        EXPECT_EQ(k::GetSaimokuColName(QString::fromUtf8(c.kind), QString::fromUtf8(c.code), classes), QString::fromUtf8(c.name))
            << c.kind << "/" << c.code;
    EXPECT_EQ(k::GetSaimokuColName(QStringLiteral("1"), QStringLiteral("10"), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}), QString());
    const std::vector<k::LossRateEntry> rates{{QStringLiteral("6"), 5}, {QStringLiteral("7"), 12.5}};
    EXPECT_DOUBLE_EQ(k::Get_LossRitu(rates, QStringLiteral("6")), 1.05);
    EXPECT_DOUBLE_EQ(k::Get_LossRitu(rates, QStringLiteral("7")), 1.125);
    EXPECT_DOUBLE_EQ(k::Get_LossRitu(rates, QStringLiteral("1")), 1.0);
}

// Fitting bodies (拾い区分 1 and 6) of group 01/008/003: AW1 twice (one
// item: 20), AW2 (30); group 01/009/001: its first item 20. Then the
// surroundings (kind 2) of group 01/008/003 go on from its count 3: a new
// group visit 4, its first item 5 (50, twice: a full-width blank matches
// two half-width ones), the glass of AW9 another item (60). Timber (拾い区分
// 4) is another kind and keeps its number; a kind outside 1 to 4 is
// refused and changes nothing.
TEST_P(OlderSum, DetailNumbersByGroupAndItemGoOnAcrossKinds)
{
    const char* row = "INSERT INTO 部位別部屋別集計 (発生順, 拾い区分, 種目ｺｰﾄﾞ, 科目ｺｰﾄﾞ, 集計ｺｰﾄﾞ, 細目, 建具記号, 仕上名称, 細目建具木材) "
                      "VALUES (?, ?, '01', ?, ?, '', ?, ?, '')";
    x(row, {1, 1, "008", "003", "AW1", "アルミ窓"});
    x(row, {2, 6, "008", "003", "AW1", "アルミ窓"});
    x(row, {3, 1, "008", "003", "AW2", "アルミ窓"});
    x(row, {4, 1, "009", "001", "WD1", "木製扉"});
    x(row, {5, 2, "008", "003", "AW1", "ガラス  窓"});
    x(row, {6, 2, "008", "003", "AW1", "ガラス　窓"});
    x(row, {7, 2, "008", "003", "AW9", "ガラス  窓"});
    x(row, {8, 4, "008", "003", "", "杉"});
    const char* spec = "INSERT INTO 部位別部屋別集計２ (発生順, 規格名称２) VALUES (?, ?)";
    x(spec, {5, "FL5"});
    x(spec, {6, "FL5"});
    x(spec, {7, "FL5"});
    k::TMSaimokuTable table;
    const k::SaimokuSettings s;
    k::TMSaimoku_Number(*db, 1, s, table);
    k::TMSaimoku_Number(*db, 2, s, table);
    const QStringList numbers = column("SELECT 細目建具木材 FROM 部位別部屋別集計 ORDER BY 発生順");
    EXPECT_EQ(numbers, QStringList({"   20", "   20", "   30", "   20", "   50", "   50", "   60", ""}));
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table[0].counter, 6);
    EXPECT_EQ(table[1].counter, 2);
    EXPECT_THROW(k::TMSaimoku_Number(*db, 5, s, table), platform::Error);
    EXPECT_EQ(column("SELECT 細目建具木材 FROM 部位別部屋別集計 ORDER BY 発生順"), numbers);
    EXPECT_EQ(table[0].counter, 6);
}

// Finish rows of one detail item S1: branch 1, then two marked 99999 (2
// and 3, in name order B before C); S2's marked row starts at 1 again.
// Side 1 sorts first: its row D is 1, and the type pass's row E after it
// starts over (1), its side differing from D's statement side. A fitting row marked 99999 is no finish row and stays. The
// type pass's row of the same source is numbered on its own.
// Fitting bodies: AW1 twice is one item, the second row gets the first's
// number; AW1 with another line 2 is another item and keeps its own.
TEST_P(OlderSum, BranchesAndFittingItemNumbersAreSetOnTheirOwnRows)
{
    const char* work = "INSERT INTO 科目別集計ワーク (タイプ区分, 区分１, 区分２, キー１, キー２, キー３, 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ, 種目ｺｰﾄﾞ, 科目ｺｰﾄﾞ, "
                       "ﾀﾞﾐｰｺｰﾄﾞ, 集計ｺｰﾄﾞ, 内外区分ｺｰﾄﾞ, 内外帳票, 細目, 細目枝番, 仕上名称, 建具記号, 細目建具木材, 建具本体出力順, 部屋NO) "
                       "VALUES (?, ?, 0, ?, 1, 1, '1', ' 1', '01', '010', '', '001', ?, ?, ?, ?, ?, ?, ?, ?, '0101')";
    x(work, {0, 2, 1, "2", "2", "S1", 1, "A", "", "", 0});
    x(work, {0, 2, 2, "2", "2", "S1", 99999, "C", "", "", 0});
    x(work, {0, 2, 3, "2", "2", "S1", 99999, "B", "", "", 0});
    x(work, {0, 2, 4, "2", "2", "S2", 99999, "A", "", "", 0});
    x(work, {0, 2, 5, "1", "2", "S2", 99999, "D", "", "", 0});
    x(work, {1, 2, 5, "1", "2", "S2", 99999, "E", "", "", 0});
    x(work, {0, 1, 6, "2", "2", "T1", 99999, "窓", "AW1", "   20", 1});
    x(work, {0, 1, 7, "2", "2", "T1", 99999, "窓", "AW1", "   90", 2});
    x(work, {0, 1, 8, "2", "2", "T1", 99999, "窓", "AW1", "   70", 3});
    x("INSERT INTO その他集計ワーク3 (タイプ区分, 区分１, 区分２, キー１, キー２, キー３, 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ, 部屋NO, 規格名称２) "
      "VALUES (0, 1, 0, 8, 1, 1, '1', ' 1', '0101', 'FL5')");
    const k::SaimokuSettings s;
    k::SaimokuEdaban_Set(*db, s);
    k::TMSaimoku_Copy(*db, s);
    EXPECT_EQ(column("SELECT 細目枝番 FROM 科目別集計ワーク ORDER BY タイプ区分, 区分１ DESC, キー１"),
              QStringList({"1", "3", "2", "1", "1", "99999", "99999", "99999", "1"}));
    EXPECT_EQ(column("SELECT 細目建具木材 FROM 科目別集計ワーク WHERE 区分１ = 1 ORDER BY キー１"), QStringList({"   20", "   20", "   70"}));
}

// The rows of two detail nodes: node 1 (type 4, exterior fittings: side 1,
// cost item 8 as 1 and 008) selects the fitting rows T1 (two work rows
// added up: 4.333 × 1.5 = 6.4995, 6.50) and T2, a joined continuation (2,
// factor 0: 2.00, its order negative); node 2 (type 8, timber: floor " 1",
// room " 101") the timber row M1 (10 at factor 0 with unit 6's loss of 5
// %: 10.5000) and its lines 2 and 3 as specification rows after it. Blocks:
// T1 starts block 1 (branch 1), T2 joins it (branch 2 at its head), M1
// starts block 2. Each work row's SEQ becomes its group row's order. A
// node of a type that selects by nothing is refused and nothing is written.
TEST_P(OlderSum, TheOtherSummaryGroupsTheRowsOfEveryDetailNode)
{
    x("INSERT INTO ロス率 (単位ｺｰﾄﾞ, ロス率) VALUES ('6', 5)");
    const char* node = "INSERT INTO その他鑑 (階層ｺｰﾄﾞ, 階層ﾀｲﾌﾟ, 集計ｺｰﾄﾞ1, 集計ｺｰﾄﾞ2, 集計ｺｰﾄﾞ3, 集計ｺｰﾄﾞ4, 集計ｺｰﾄﾞ5, 集計ｺｰﾄﾞ6, "
                       "集計ｺｰﾄﾞ7, 集計ｺｰﾄﾞ8, 明細区分, 出力順) VALUES (2, ?, ?, ?, '    ', '    ', '    ', '    ', '    ', '    ', 1, ?)";
    x(node, {4, "  1", "   8", 1});
    x(node, {8, "  1", " 101", 2});
    x(node, {9, "  1", "    ", 3});
    const char* work = "INSERT INTO 科目別集計ワーク (タイプ区分, 区分１, 区分２, キー１, キー２, キー３, 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ, 部屋NO, "
                       "データ種別コード, 種目ｺｰﾄﾞ, 科目ｺｰﾄﾞ, 集計ｺｰﾄﾞ, 内外区分ｺｰﾄﾞ集計用, 仕上区分ｺｰﾄﾞ集計用, 集計_内外ｺｰﾄﾞ, 集計_科目ｺｰﾄﾞ, "
                       "細目, 細目枝番, 細目規格出力順, 単位ｺｰﾄﾞ, 数量, 変換係数, 変換後数量, 結合フラグ, SEQ) "
                       "VALUES (0, ?, 0, ?, 1, 1, '1', ' 1', ?, ?, '20', ?, '001', ?, '001', ?, ?, ?, 1, 0, ?, ?, ?, 0, ?, 0)";
    x(work, {4, 1, " 101", 8, "009", "2", "2", "009", "M1", "6", 10.0, 0.0, 0});
    x(work, {1, 2, "", 0, "008", "1", "1", "008", "T1", "1", 3.333, 1.5, 0});
    x(work, {1, 3, "", 0, "008", "1", "1", "008", "T2", "1", 2.0, 0.0, 2});
    x(work, {1, 4, "", 0, "008", "1", "1", "008", "T1", "1", 1.0, 1.5, 0});
    x("INSERT INTO その他集計ワーク3 (タイプ区分, 区分１, 区分２, キー１, キー２, キー３, 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ, 部屋NO, 規格名称２, "
      "規格名称３) VALUES (0, 4, 0, 1, 1, 1, '1', ' 1', ' 101', '節有', '上小')");
    const makeOtherLayerData::OutFlags none{};
    EXPECT_THROW(k::OtherSum_Write(*db, none), platform::Error);
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT COUNT(*) FROM その他集計")).toInt(), 0);
    x("DELETE FROM その他鑑 WHERE 階層ﾀｲﾌﾟ = 9");
    k::OtherSum_Write(*db, none);
    QStringList got;
    for (auto rs = db->query(QStringLiteral("SELECT 階層ﾀｲﾌﾟ, 出力順, SEQ, 細目枝番, 細目規格出力順, 細目, 規格名称, 数量, 変換後数量, "
                                            "変換後数量２, 移動ﾃﾞｰﾀﾌﾗｸﾞ, 仕上名称 FROM その他集計 ORDER BY 階層ﾀｲﾌﾟ, 出力順"));
         !rs->eof(); rs->moveNext()) {
        QStringList f;
        for (int i = 0; i < 7; ++i)
            f << rs->value(i).toDisplayText().trimmed();
        for (int i = 7; i < 10; ++i)
            f << QString::number(rs->value(i).toDouble());
        f << QStringLiteral("[%1][%2]").arg(rs->value(10).toDisplayText()).arg(rs->value(11).toDisplayText().size());
        got << f.join(u'|');
    }
    EXPECT_EQ(got, QStringList({"4|-2|1|2|0|T2||2|2|2|[ ][0]", "4|1|1|1|0|T1||4.333|6.5|6.5|[ ][0]", "8|1|2|1|0|M1||10|10.5|10.5|[ ][0]",
                                "8|2|2|1|1|M1|節有|0|0|0|[ ][64]", "8|3|2|1|2|M1|上小|0|0|0|[ ][64]"}));
    EXPECT_EQ(column("SELECT SEQ FROM 科目別集計ワーク ORDER BY キー１"), QStringList({"1", "1", "2", "1"}));
}

TEV_DB_TEST_SUITE(OlderSum);

} // namespace by_room_older_sum_test
