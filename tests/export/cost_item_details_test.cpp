// The detail lines of the by-cost-item exports on both backends: small
// summaries inserted directly, exported through the run with the cost-item
// steps, the statement read back from the work database and the file
// compared as bytes with lines worked out by hand; the merge of equal
// fitting bodies, joined finishes with their separate sheets, the name
// widths, the quantity rounding of a unit, the name layouts with their
// continuation lines and the closing up of specification lines.
#include "export/kamoku_meisai.h"
#include "export/text_file.h"
#include "export_fixture.h"

#include <QCryptographicHash>

namespace cost_item_details_test {

namespace {

using exporttest::Value;
using modOutTrv::Currency;
using modOutTrv::MeisaiRow;
using platform::cp932::encode;

QByteArray costSp(int n)
{
    return QByteArray(n, ' ');
}
QByteArray costSj(const QString& s)
{
    return encode(s);
}
// A text field of the file: the Shift-JIS bytes padded with blanks.
QByteArray costX(const QString& s, int width)
{
    QByteArray b = costSj(s);
    return b + costSp(width - int(b.size()));
}

// A summary row to insert: the columns the export reads, with the values a
// summary step leaves for a finish line; tests change what they need.
struct CostRow {
    QString shumoku = QStringLiteral("01"), kamoku = QStringLiteral("010"), shukei = QStringLiteral("001");
    int order = 1, kind = 0, seq = 1, eda = 1, kikakuOrder = 0;
    // 内外区分ｺｰﾄﾞ and its summary form; "0" under a head that does not
    // group by interior/exterior class.
    QString naigai = QStringLiteral("0"), kubun = QStringLiteral("001");
    QString name, spec, bui, buiCode, basyo, taniCode = QStringLiteral("2"), tani = QStringLiteral("㎡"), kigo, size;
    QString listCode, hyoBui, hyoSiage;
    QString daibui, daibuiName; // 大部位ｺｰﾄﾞ, 大部位名称
    QString kai = QStringLiteral("1"); // 階ｺｰﾄﾞ
    int hyoEda = 0, joinFlag = 0;
    double suryo = 0, kansan = 0, kansanSuryo = 0;
    int kaigyo = 0;
};

class CostItemDetails : public exporttest::ExportDb {
protected:
    void SetUp() override
    {
        ExportDb::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        db->execute(QStringLiteral("DELETE FROM オプションＶ４"));
        db->execute(QStringLiteral("INSERT INTO オプションＶ４ (キー, V4_Opt_科目別集計ﾀｲﾌﾟ, V4_Opt_科目別集計要素1, V4_Opt_科目別集計要素2, "
                                   "V4_Opt_科目別集計要素3, V4_Opt_科目別階別集計要素1, V4_Opt_科目別階別集計要素2, "
                                   "V4_Opt_科目別階別集計要素3) VALUES (1, 1, '1', '3', '5', '1', '3', '5')"));
        for (const auto& [code, name] : {std::pair{"001", "内部"}, {"002", "外部"}})
            db->execute(QStringLiteral("INSERT INTO 内外名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('A', '00', '000', ?, ?)"), {Value(code), Value(name)});
        for (const auto& [code, name] : {std::pair{"001", "床仕上"}, {"002", "壁仕上"}})
            db->execute(QStringLiteral("INSERT INTO 区分名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('B', '00', '000', ?, ?)"), {Value(code), Value(name)});
        for (const auto& [code, name, rendo] : {std::tuple{"2", "㎡", "3"}, {"5", "箇所", "1"}, {"9", "ｍ", "3"}})
            db->execute(QStringLiteral("INSERT INTO 単位ﾏｽﾀｰ (単位ｺｰﾄﾞ, 単位名称, 内訳数量連動区分) VALUES (?, ?, ?)"),
                        {Value(code), Value(name), Value(rendo)});
    }

    // One head at level 1 with the codes 001/000/…, its two grouping flags.
    void costHead(int naigai, int kubun, const char* name = "内装工事")
    {
        for (const char* table : {"科目鑑", "科目階鑑"})
            db->execute(QStringLiteral("INSERT INTO %1 (階層ｺｰﾄﾞ, 集計ｺｰﾄﾞ1, 集計ｺｰﾄﾞ2, 集計ｺｰﾄﾞ3, 集計ｺｰﾄﾞ4, 集計ｺｰﾄﾞ5, 集計ｺｰﾄﾞ6, "
                                       "内外集計, 仕上区分集計, 集計名称, 出力順) VALUES (1, '001', '000', '000', '000', '000', '000', ?, ?, ?, 1)")
                            .arg(QString::fromUtf8(table)),
                        {Value(naigai), Value(kubun), Value(name)});
    }
    void costRow(const CostRow& r, const char* table = "科目別集計")
    {
        db->execute(QStringLiteral("INSERT INTO %1 (集計ｺｰﾄﾞ1, 集計ｺｰﾄﾞ2, 集計ｺｰﾄﾞ3, 集計ｺｰﾄﾞ4, 集計ｺｰﾄﾞ5, 集計ｺｰﾄﾞ6, 出力順, データ種別コード, "
                                   "種目ｺｰﾄﾞ, 科目ｺｰﾄﾞ, 集計ｺｰﾄﾞ, 仕上区分ｺｰﾄﾞ, 内外区分ｺｰﾄﾞ, 仕上区分ｺｰﾄﾞ集計用, 内外区分ｺｰﾄﾞ集計用, 階ｺｰﾄﾞ, "
                                   "細目, 細目建具木材, 細目枝番, 細目規格出力順, 仕上ﾘｽﾄｺｰﾄﾞ, 場所名称, 部位ｺｰﾄﾞ, 部位名称, 材料ｺｰﾄﾞ, "
                                   "仕上名称, 規格ｺｰﾄﾞ, 規格名称, 単位ｺｰﾄﾞ, 単位名称, 建具記号, 建具寸法前, 数量, 変換係数, 変換後数量, "
                                   "数量２, 変換係数２, 変換後数量２, SEQ, 改行数, 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, 仕上表枝番, 結合フラグ, "
                                   "大部位ｺｰﾄﾞ, 大部位名称) "
                                   "VALUES ('001', '000', '000', '000', '000', '000', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '', '', ?, ?, ?, ?, ?, "
                                   "?, '', ?, '', ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                        .arg(QString::fromUtf8(table)),
                    {Value(r.order), Value(r.kind), Value(r.shumoku), Value(r.kamoku), Value(r.shukei), Value(r.kubun),
                     Value(r.naigai), Value(r.kubun), Value(r.naigai), Value(r.kai), Value(r.eda), Value(r.kikakuOrder), Value(r.listCode),
                     Value(r.basyo), Value(r.buiCode), Value(r.bui), Value(r.name), Value(r.spec), Value(r.taniCode),
                     Value(r.tani), Value(r.kigo), Value(r.size), Value(Currency::fromDouble(r.suryo)),
                     Value(Currency::fromDouble(r.kansan)), Value(Currency::fromDouble(r.kansanSuryo)),
                     Value(Currency::fromDouble(r.suryo)), Value(Currency::fromDouble(r.kansanSuryo)), Value(r.seq),
                     Value(r.kaigyo), Value(r.hyoBui), Value(r.hyoSiage), Value(r.hyoEda), Value(r.joinFlag), Value(r.daibui),
                     Value(r.daibuiName)});
    }

    modOutTrv::TrvOutArgs costArgs(int version, int kind = modOutTrv::ByCostItem)
    {
        modOutTrv::TrvOutArgs a;
        a.projectDb = QStringLiteral("Q80_テスト");
        a.outputPath = output(QStringLiteral("XJSTDW%1.TXT").arg(version));
        a.version = version;
        a.kind = kind;
        a.naigaiMarkL = QStringLiteral("【");
        a.naigaiMarkR = QStringLiteral("】");
        a.kubunMarkL = QStringLiteral("＜");
        a.kubunMarkR = QStringLiteral("＞");
        a.naigaiKei = 0;
        a.namePattern = 6;
        return a;
    }
    int costRun(const modOutTrv::TrvOutArgs& a, const modOutTrv::TrvChoices& choices = {}, int edition = 0)
    {
        modOutTrv::RunParts parts;
        parts.steps = &steps;
        modOutTrv::ExportEnv e = env();
        e.edition = edition;
        return modOutTrv::TrvOut_Main(a, choices, e, parts);
    }
    // The statement as the run left it in the work database, in file order.
    std::vector<MeisaiRow> costStatement()
    {
        auto c = platform::db::Connection::open(app::JetSettings(env().workFile));
        return modOutTrv::readStatement(*c);
    }
    // The lines under the head: kind, record attribute, 出力順 and the text
    // of the name lines, or the quantity of a detail.
    static QStringList costDigest(const std::vector<MeisaiRow>& rows)
    {
        QStringList out;
        for (const MeisaiRow& r : rows) {
            if (r.dataKind == u"S")
                continue;
            QString t = r.dataKind + r.recordAttr + QString::number(r.order.value_or(0)) + u':' + r.nameUpper.trimmed() + u'/'
                        + r.nameLower.trimmed();
            if (r.recordAttr == u"M" && !r.nameLower.trimmed().isEmpty())
                t += u'=' + r.q[0].suryo.value_or(Currency{}).toString() + u'/' + QString::number(r.q[0].shosu.value_or(0));
            out << t;
        }
        return out;
    }
    QByteArray summaryChecksum()
    {
        QByteArray all;
        for (const char* t : {"科目別集計", "科目別集計ワーク"}) {
            auto rs = db->query(QStringLiteral("SELECT * FROM %1").arg(QString::fromUtf8(t)));
            for (; !rs->eof(); rs->moveNext())
                for (int i = 0; i < rs->fieldCount(); ++i)
                    all += rs->value(i).toDisplayText().toUtf8() + '|';
        }
        return QCryptographicHash::hash(all, QCryptographicHash::Sha256);
    }
    QStringList costBoxes() const
    {
        QStringList t;
        for (const auto& c : messages->calls())
            t << c.text;
        return t;
    }

    modOutTrv::CostItemSteps steps;
};

// Two 内外 classes and two 仕上区分 under one head, both groupings on. Worked
// through the heading rules: the first heading of the head has no empty line
// before it, a finish-class heading right after an interior/exterior heading
// none either; a new finish class gets an empty line; a new interior/exterior
// class first closes the last one with its total ("内部　計"), then an empty
// line and its heading; the head closes with the total of its last class.
TEST_P(CostItemDetails, ClassHeadingsAndTotalsFrameTheDetails)
{
    costHead(1, 1);
    CostRow a;
    a.naigai = QStringLiteral("1");
    a.name = QStringLiteral("床A");
    a.kansanSuryo = 10;
    CostRow b = a;
    b.order = 2, b.seq = 2, b.kubun = QStringLiteral("002"), b.name = QStringLiteral("壁B"), b.kansanSuryo = 20;
    CostRow c = a;
    c.order = 3, c.seq = 3, c.naigai = QStringLiteral("2"), c.name = QStringLiteral("屋根C"), c.kansanSuryo = 30;
    for (const CostRow& r : {a, b, c})
        costRow(r);
    const QByteArray before = summaryChecksum();
    ASSERT_EQ(costRun(costArgs(2)), modOutTrv::RunDone) << costBoxes().join(u'|').toStdString();
    EXPECT_EQ(costDigest(costStatement()),
              (QStringList{QStringLiteral("MC1:/【内部】"), QStringLiteral("MC2:/＜床仕上＞"), QStringLiteral("MM3:/床A=10/2"),
                           QStringLiteral("MM4:/"), QStringLiteral("MC5:/＜壁仕上＞"), QStringLiteral("MM6:/壁B=20/2"),
                           QStringLiteral("MS7:/内部　計"), QStringLiteral("MM8:/"), QStringLiteral("MC9:/【外部】"),
                           QStringLiteral("MC10:/＜床仕上＞"), QStringLiteral("MM11:/屋根C=30/2"), QStringLiteral("MS12:/外部　計")}));
    // The detail 床A as the Ver.2 file has it, field by field.
    const QList<QByteArray> lines = exporttest::ExportDb::lines(read(output(QStringLiteral("XJSTDW2.TXT"))));
    ASSERT_EQ(lines.size(), 1 + 1 + 12);
    QByteArray group;
    group += " 0000010.000";           // 数量 10.00 (half up to 2 decimals by the unit's code 3)
    group += costX(QStringLiteral("㎡"), 4);
    group += " 0000000000";            // 単価 Null: 0
    group += " 000000000000";          // 金額
    group += "2";                      // 小数表現: the unit's decimals
    group += "03";                     // 単位コード: "2" is the third of "0" … "9", "A" … "Z"
    group += costSp(14) + "0" + costSp(10);
    QByteArray expected;
    expected += "2" "001003000000000000000000"; // level 2, position (1, 3)
    expected += "003";                 // 出力順 3 under the head
    expected += "M0 M  10";            // M, 下階層区分 0, no kind, M, two blanks, 明細タイプ 1, 番号コード 0
    expected += costSp(24);            // 部位名: none
    expected += costSp(20) + costX(QStringLiteral("床A"), 20); // the name in the lower line (name layout 6)
    expected += costSp(40);            // no specification
    expected += group + group + group;
    expected += costSp(40);            // 備考
    expected += costSp(24) + costSp(20); // 計表現前 one blank (the place cleared), 計表現後
    expected += "00" " 000000.000";
    expected += "01" "010" "000" "000" "000" "001"; // 種目, 科目, 部位, 材料, 摘要, 集計
    expected += "2";                   // 内外区分: code 1 is written 2
    expected += "000000";              // リストコード, blank code as zeros (X 6)
    expected += costSp(12) + "00" + costSp(20) + "0";
    ASSERT_EQ(expected.size(), 500);
    EXPECT_EQ(lines[4], expected);
    // The total line: レコード属性 S, the name and "　計" in 名称下.
    EXPECT_EQ(lines[8].mid(28, 8), QByteArray("M0 S  10"));
    EXPECT_EQ(lines[8].mid(80, 20), costX(QStringLiteral("内部　計"), 20));
    // Ver.7: the same detail with its wider fields.
    ASSERT_EQ(costRun(costArgs(7)), modOutTrv::RunDone);
    const QList<QByteArray> l7 = exporttest::ExportDb::lines(read(output(QStringLiteral("XJSTDW7.TXT"))));
    ASSERT_EQ(l7.size(), 14);
    EXPECT_EQ(l7[4].size(), 2816);
    EXPECT_EQ(l7[4].mid(0, 2 + 48), QByteArray("02" "0001" "0003") + QByteArray(40, '0'));
    EXPECT_EQ(l7[4].mid(239, 13), QByteArray(" 0000010.0000"));
    EXPECT_EQ(l7[4].mid(143, 32), costX(QStringLiteral("床A"), 32));
    // The project's summaries are as the summary step left them.
    EXPECT_EQ(summaryChecksum(), before);
    // Without the totals the headings stay and both total lines go.
    auto a2 = costArgs(2);
    a2.naigaiKei = 1;
    ASSERT_EQ(costRun(a2), modOutTrv::RunDone);
    EXPECT_EQ(costDigest(costStatement()),
              (QStringList{QStringLiteral("MC1:/【内部】"), QStringLiteral("MC2:/＜床仕上＞"), QStringLiteral("MM3:/床A=10/2"),
                           QStringLiteral("MM4:/"), QStringLiteral("MC5:/＜壁仕上＞"), QStringLiteral("MM6:/壁B=20/2"),
                           QStringLiteral("MM7:/"), QStringLiteral("MC8:/【外部】"), QStringLiteral("MC9:/＜床仕上＞"),
                           QStringLiteral("MM10:/屋根C=30/2")}));
}

// Three identical fitting bodies (出力順 3, 5, 7; 変換後数量 2, 5, 1): the
// overall output writes one line with their total 8 on the first; the
// per-floor output three lines with their own quantities. The third is
// typed in half-width kana with a lower-case symbol and a trailing blank:
// the tables hold such texts equal, and so does the merge.
TEST_P(CostItemDetails, IdenticalFittingBodiesAreMergedInTheOverallOutputOnly)
{
    costHead(0, 0);
    int seq = 0;
    for (const auto& [order, q] : {std::pair{3, 2.0}, {5, 5.0}, {7, 1.0}}) {
        CostRow f;
        f.kind = 1;
        f.order = order;
        f.seq = ++seq;
        f.buiCode = f.hyoBui = f.listCode = QStringLiteral("TAT");
        f.name = order == 7 ? QStringLiteral("ｱﾙﾐﾄﾞｱ") : QStringLiteral("アルミドア");
        f.kigo = order == 7 ? QStringLiteral("ad_1 ") : QStringLiteral("AD_1");
        f.taniCode = QStringLiteral("5");
        f.tani = QStringLiteral("箇所");
        f.size = order == 5 ? QStringLiteral("900x2000") : QStringLiteral("800x2000"); // sizes do not part them
        f.kansanSuryo = q;
        costRow(f);
        costRow(f, "科目別階別集計");
    }
    const QByteArray before = summaryChecksum();
    ASSERT_EQ(costRun(costArgs(2)), modOutTrv::RunDone) << costBoxes().join(u'|').toStdString();
    auto rows = costStatement();
    EXPECT_EQ(costDigest(rows), QStringList{QStringLiteral("MM1:/アルミドア=8/1")});
    EXPECT_EQ(rows[1].buiName, QStringLiteral("AD_1")); // the symbol is the part name
    EXPECT_EQ(rows[1].buiCode, QStringLiteral("000"));
    EXPECT_EQ(rows[1].listCode, QString(13, u'0'));
    EXPECT_EQ(summaryChecksum(), before);
    ASSERT_EQ(costRun(costArgs(7, modOutTrv::ByCostItemFloor)), modOutTrv::RunDone);
    EXPECT_EQ(costDigest(costStatement()), (QStringList{QStringLiteral("MM1:/アルミドア=2/1"), QStringLiteral("MM2:/アルミドア=5/1"),
                                                        QStringLiteral("MM3:/ｱﾙﾐﾄﾞｱ=1/1")}));
    // The symbol's "_" becomes "-" with the project's conversion.
    modOutTrv::TrvChoices ch;
    ch.tateguKigoHenkan = 1;
    ASSERT_EQ(costRun(costArgs(2), ch), modOutTrv::RunDone);
    EXPECT_EQ(costStatement()[1].buiName, QStringLiteral("AD-1"));
}

// A finish joined from three finish-list lines: line 1 is the detail, with
// 下階層データ種別 "B"; lines 2 and 3 (結合フラグ 2, left out of the heads'
// rows) are one level below with their conversion factors (0 shows 1).
TEST_P(CostItemDetails, AJoinedFinishGetsItsSeparateSheet)
{
    costHead(0, 0);
    db->execute(QStringLiteral("INSERT INTO O_仕上ﾘｽﾄB1 (キー１, SEQNO, 枝番, 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, 結合ﾌﾗｸﾞ) "
                               "VALUES (1, 1, 1, '010', '5', 1)"));
    CostRow line;
    line.hyoBui = QStringLiteral("010");
    line.hyoSiage = QStringLiteral("5");
    line.hyoEda = 1;
    line.name = QStringLiteral("複合床");
    line.kansanSuryo = 12;
    costRow(line);
    CostRow l2 = line;
    l2.hyoEda = 2, l2.joinFlag = 2, l2.order = -1, l2.seq = 2, l2.name = QStringLiteral("下地合板"), l2.kansan = 0.5;
    CostRow l3 = line;
    l3.hyoEda = 3, l3.joinFlag = 2, l3.order = -2, l3.seq = 3, l3.name = QStringLiteral("仕上シート"), l3.kansan = 0;
    costRow(l2);
    costRow(l3);
    ASSERT_EQ(costRun(costArgs(2)), modOutTrv::RunDone) << costBoxes().join(u'|').toStdString();
    const auto rows = costStatement();
    EXPECT_EQ(costDigest(rows), (QStringList{QStringLiteral("MM1:/複合床=12/2"), QStringLiteral("BM1:/下地合板=0.5/2"),
                                             QStringLiteral("BM2:/仕上シート=1/2")}));
    EXPECT_EQ(rows[1].childKind, QStringLiteral("B"));
    EXPECT_EQ(rows[1].childLevel, 3);
    EXPECT_EQ(rows[2].kaisou1, 3);
    EXPECT_EQ(rows[2].buiCode, QStringLiteral("000"));
    EXPECT_EQ(rows[2].kamokuCode, QStringLiteral("010"));
    const QList<QByteArray> l = exporttest::ExportDb::lines(read(output(QStringLiteral("XJSTDW2.TXT"))));
    ASSERT_EQ(l.size(), 5);
    EXPECT_EQ(l[2].mid(28, 3), QByteArray("M3B")); // the detail points at its sheet one level down
    EXPECT_EQ(l[3].mid(0, 1), QByteArray("3"));
}

// Per floor the summary holds the lines of a joined finish once for each
// floor: the separate sheet of a floor's detail lists that floor's lines, each
// once (read across floors, floor 1's sheet would list every line twice).
// Floor 1: 複合床 12 with 下地合板 (factor 0.5) and 仕上シート (factor 0,
// shown 1); floor 2 the same finish, 8.
TEST_P(CostItemDetails, PerFloorAJoinedFinishsSheetListsItsFloorsLinesOnce)
{
    costHead(0, 0);
    db->execute(QStringLiteral("INSERT INTO O_仕上ﾘｽﾄB1 (キー１, SEQNO, 枝番, 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, 結合ﾌﾗｸﾞ) "
                               "VALUES (1, 1, 1, '010', '5', 1)"));
    int order = 0;
    for (const auto& [kai, area] : {std::pair{"1", 12.0}, {"2", 8.0}}) {
        CostRow line;
        line.kai = QString::fromUtf8(kai);
        line.hyoBui = QStringLiteral("010");
        line.hyoSiage = QStringLiteral("5");
        line.hyoEda = 1;
        line.name = QStringLiteral("複合床");
        line.kansanSuryo = area;
        line.order = ++order;
        line.seq = order;
        costRow(line, "科目別階別集計");
        CostRow l2 = line;
        l2.hyoEda = 2, l2.joinFlag = 2, l2.order = -order, l2.name = QStringLiteral("下地合板"), l2.kansan = 0.5;
        CostRow l3 = line;
        l3.hyoEda = 3, l3.joinFlag = 2, l3.order = -order - 10, l3.name = QStringLiteral("仕上シート"), l3.kansan = 0;
        costRow(l2, "科目別階別集計");
        costRow(l3, "科目別階別集計");
    }
    ASSERT_EQ(costRun(costArgs(2, modOutTrv::ByCostItemFloor)), modOutTrv::RunDone) << costBoxes().join(u'|').toStdString();
    EXPECT_EQ(costDigest(costStatement()),
              (QStringList{QStringLiteral("MM1:/複合床=12/2"), QStringLiteral("MM2:/複合床=8/2"), QStringLiteral("BM1:/下地合板=0.5/2"),
                           QStringLiteral("BM2:/仕上シート=1/2"), QStringLiteral("BM1:/下地合板=0.5/2"),
                           QStringLiteral("BM2:/仕上シート=1/2")}));
}

// The name in two lines of W bytes (20 in Ver.2, 32 otherwise): W bytes stay
// in the lower line; one byte more fills both, and a full-width character
// on byte W starts the lower line; beyond 2W bytes the text is lost.
TEST_P(CostItemDetails, NamesAreLaidOverTwoLinesOfTheVersionsWidth)
{
    costHead(0, 0);
    struct Case {
        int version;
        QString name, upper, lower;
    };
    auto a = [](int n) { return QString(n, u'a'); };
    const std::vector<Case> cases{
        {2, a(20), QString(), a(20)},
        {2, a(19) + QStringLiteral("漢"), a(19) + u' ', QStringLiteral("漢")},
        {2, a(19) + QStringLiteral("漢") + a(20), a(19) + u' ', QStringLiteral("漢") + a(18)},
        {3, a(32), QString(), a(32)},
        {3, a(31) + QStringLiteral("漢"), a(31) + u' ', QStringLiteral("漢")},
        {3, a(31) + QStringLiteral("漢") + a(31), a(31) + u' ', QStringLiteral("漢") + a(30)}, // 64 bytes, the column's width
    };
    for (const Case& c : cases) {
        db->execute(QStringLiteral("DELETE FROM 科目別集計"));
        CostRow r;
        r.name = c.name;
        r.kansanSuryo = 1;
        costRow(r);
        ASSERT_EQ(costRun(costArgs(c.version)), modOutTrv::RunDone);
        const auto rows = costStatement();
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[1].nameUpper, c.upper) << c.name.toStdString();
        EXPECT_EQ(rows[1].nameLower, c.lower) << c.name.toStdString();
    }
}

// A unit whose 内訳数量連動区分 is "1" and a total of 99.96: half up gives
// 100 shown with 0 decimals, cut off 99.9 with 1.
TEST_P(CostItemDetails, TheUnitsCodeRoundsTheQuantityByTheRunsMode)
{
    costHead(0, 0);
    CostRow r;
    r.name = QStringLiteral("目地");
    r.taniCode = QStringLiteral("5");
    r.tani = QStringLiteral("箇所");
    r.kansanSuryo = 99.96;
    costRow(r);
    auto a = costArgs(2);
    a.rounding = 1;
    ASSERT_EQ(costRun(a), modOutTrv::RunDone);
    EXPECT_EQ(costDigest(costStatement()), QStringList{QStringLiteral("MM1:/目地=100/0")});
    a.rounding = 0;
    ASSERT_EQ(costRun(a), modOutTrv::RunDone);
    EXPECT_EQ(costDigest(costStatement()), QStringList{QStringLiteral("MM1:/目地=99.9/1")});
}

// Name layout 2 with a long name: a continuation line directly after the
// detail holds the second half in its upper line, the later sibling moves by
// one; with a pure specification line after the detail, that line takes the
// continuation instead. Layout 1 joins part and name in the lower line.
TEST_P(CostItemDetails, NameLayoutsPutLongNamesIntoContinuationLines)
{
    costHead(0, 0);
    CostRow d;
    d.name = QStringLiteral("ビニル床シート長尺溶接工法");  // 26 bytes: both lines in Ver.2
    d.bui = QStringLiteral("床");
    d.buiCode = QStringLiteral("010");
    d.basyo = QStringLiteral("事務室");
    d.kansanSuryo = 5;
    costRow(d);
    CostRow e = d;
    e.order = 2, e.seq = 2, e.name = QStringLiteral("巾木"), e.kansanSuryo = 3;
    costRow(e);
    auto a = costArgs(2);
    a.namePattern = 2;
    db->execute(QStringLiteral("UPDATE オプションＶ２ SET 部位名称指示 = 1"));
    ASSERT_EQ(costRun(a), modOutTrv::RunDone) << costBoxes().join(u'|').toStdString();
    auto rows = costStatement();
    EXPECT_EQ(costDigest(rows), (QStringList{QStringLiteral("MM1:床/ビニル床シート長尺溶=5/2"), QStringLiteral("MM2:接工法/"),
                                             QStringLiteral("MM3:床/巾木=3/2")}));
    EXPECT_EQ(rows[1].buiName, QStringLiteral("事務室"));
    EXPECT_EQ(rows[2].pos[1], 3); // the next free number under the head
    EXPECT_EQ(rows[2].q[0].suryo, Currency{});
    for (const MeisaiRow& r : rows) {
        if (r.dataKind == u"M") {
            EXPECT_EQ(r.keiBefore, QStringLiteral(" "));
        }
    }
    // A pure specification line after the detail carries the continuation.
    db->execute(QStringLiteral("DELETE FROM 科目別集計 WHERE 出力順 = 2"));
    CostRow s;
    s.order = 2, s.seq = 1, s.kikakuOrder = 1, s.taniCode = QString(), s.tani = QString(), s.spec = QStringLiteral("t2.0");
    costRow(s);
    ASSERT_EQ(costRun(a), modOutTrv::RunDone);
    rows = costStatement();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[2].nameUpper, QStringLiteral("接工法"));
    EXPECT_EQ(rows[2].tekiyoLower, QStringLiteral("t2.0"));
    EXPECT_EQ(rows[2].order, 2);
    // Layout 1: part and a short name together in the lower line.
    db->execute(QStringLiteral("DELETE FROM 科目別集計"));
    e.order = 1;
    costRow(e);
    a.namePattern = 1;
    a.nameSep = QStringLiteral(" ");
    ASSERT_EQ(costRun(a), modOutTrv::RunDone);
    EXPECT_EQ(costDigest(costStatement()), QStringList{QStringLiteral("MM1:/床 巾木=3/2")});
}

// The portion output: a portion line and its details. Pattern ① puts the
// place and the part on every detail: the second line of the same finish
// list, whose own place is blank, shows the place of the first; pattern ③
// shows the part alone there. Two 種目 under one portion share its line and
// are numbered on, 1 to 4, without a question.
TEST_P(CostItemDetails, PortionDetailsJoinPlaceAndPartAndNumberOn)
{
    int key = 0;
    for (const auto& [kubun, b1, name] : {std::tuple{"0", "000", "工事"}, {"1", "A01", "１階"}})
        db->execute(QStringLiteral("INSERT INTO 部分鑑 (区分, 種目ｺｰﾄﾞ, 部分1ｺｰﾄﾞ, 部分2ｺｰﾄﾞ, 集計ｺｰﾄﾞ, 名称, キー) "
                                   "VALUES (?, '01', ?, '000', '000', ?, ?)"),
                    {Value(kubun), Value(b1), Value(name), Value(++key)});
    auto portionRow = [&](const char* shumoku, int seq, const char* place, const char* name) {
        db->execute(QStringLiteral("INSERT INTO 部分別集計 (ﾘｽﾄ区分, 種目ｺｰﾄﾞ, 部分別ｺｰﾄﾞ1, 部分別ｺｰﾄﾞ2, 部分別ｺｰﾄﾞ, 集計ｺｰﾄﾞ, 内外指示, "
                                   "細目サブ, 部位ｺｰﾄﾞ, 仕上ﾘｽﾄｺｰﾄﾞ, 場所名称, 仕上名称, 単位ｺｰﾄﾞ, データ種別コード, 単位名称, 部位名称, "
                                   "変換後数量, SEQ, 改行数) VALUES (1, ?, 'A01', '000', 'A01', '000', '1', '0', '010', '010001', ?, ?, "
                                   "'2', 0, '㎡', '床', 4, ?, 0)"),
                    {Value(shumoku), Value(place), Value(name), Value(seq)});
    };
    portionRow("01", 1, "事務室", "タイル");
    portionRow("01", 2, "", "タイル目地");
    auto a = costArgs(2, modOutTrv::ByPortion);
    a.portionPattern = 1;
    ASSERT_EQ(costRun(a), modOutTrv::RunDone) << costBoxes().join(u'|').toStdString();
    auto parts = [&] {
        QStringList out;
        for (const MeisaiRow& r : costStatement())
            if (r.dataKind == u"M")
                out << QString::number(r.order.value_or(0)) + u':' + r.buiName + u'/' + r.nameLower;
        return out;
    };
    EXPECT_EQ(parts(), (QStringList{QStringLiteral("1:事務室床/タイル"), QStringLiteral("2:事務室床/タイル目地")}));
    a.portionPattern = 3;
    ASSERT_EQ(costRun(a), modOutTrv::RunDone);
    EXPECT_EQ(parts(), (QStringList{QStringLiteral("1:事務室床/タイル"), QStringLiteral("2:床/タイル目地")}));
    portionRow("02", 3, "", "塗装");
    portionRow("02", 4, "", "塗装目地");
    ASSERT_EQ(costRun(a), modOutTrv::RunDone) << costBoxes().join(u'|').toStdString();
    EXPECT_EQ(parts().size(), 4);
    EXPECT_EQ(parts().last(), QStringLiteral("4:床/塗装目地"));
    EXPECT_TRUE(costBoxes().isEmpty()) << costBoxes().join(u'|').toStdString();
}

// Fitting bodies of the portion output (データ種別コード 2) equal in their
// codes, form, symbol and sizes are one line on the first SEQ with the
// group's total, the symbols compared as the tables compare them (case,
// width and trailing blanks ignored); another size is a line of its own.
TEST_P(CostItemDetails, PortionFittingBodiesOfOneSymbolAndSizeAreOneLine)
{
    int key = 0;
    for (const auto& [kubun, b1, name] : {std::tuple{"0", "000", "工事"}, {"1", "A01", "１階"}})
        db->execute(QStringLiteral("INSERT INTO 部分鑑 (区分, 種目ｺｰﾄﾞ, 部分1ｺｰﾄﾞ, 部分2ｺｰﾄﾞ, 集計ｺｰﾄﾞ, 名称, キー) "
                                   "VALUES (?, '01', ?, '000', '000', ?, ?)"),
                    {Value(kubun), Value(b1), Value(name), Value(++key)});
    for (const auto& [seq, kigo, size, q] : {std::tuple{1, "AD1", "800x2000", 2.0}, {2, "ａｄ１ ", "800x2000", 3.0},
                                             {3, "AD1", "900x2000", 1.0}})
        db->execute(QStringLiteral("INSERT INTO 部分別集計 (ﾘｽﾄ区分, 種目ｺｰﾄﾞ, 部分別ｺｰﾄﾞ1, 部分別ｺｰﾄﾞ2, 部分別ｺｰﾄﾞ, 集計ｺｰﾄﾞ, 内外指示, "
                                   "内外帳票, 細目サブ, 部位ｺｰﾄﾞ, 仕上ﾘｽﾄｺｰﾄﾞ, 仕上名称, 単位ｺｰﾄﾞ, データ種別コード, 単位名称, 建具記号, "
                                   "建具寸法前, 変換後数量, SEQ, 改行数) VALUES (1, '01', 'A01', '000', 'A01', '000', '1', '1', '0', 'TAT', "
                                   "'TAT', 'アルミドア', '5', 2, '箇所', ?, ?, ?, ?, 0)"),
                    {Value(kigo), Value(size), Value(Currency::fromDouble(q)), Value(seq)});
    ASSERT_EQ(costRun(costArgs(2, modOutTrv::ByPortion)), modOutTrv::RunDone) << costBoxes().join(u'|').toStdString();
    QStringList details;
    for (const MeisaiRow& r : costStatement())
        if (r.dataKind == u"M")
            details << r.buiName + u'=' + QString::number(r.q[0].suryo.value_or(Currency{}).toDouble());
    EXPECT_EQ(details, (QStringList{QStringLiteral("AD1=5"), QStringLiteral("AD1=1")}));
}

// The major-part headings (大部位名称を挿入する) under a head without class
// groupings: "＜" name "＞" before the first row of each new 大部位ｺｰﾄﾞ, an
// empty line before every one but the head's first, and a part name equal
// to the heading's name left blank. Rows whose 大部位ｺｰﾄﾞ is "TAT" get no
// heading of their own, except in the code-scheme edition, where the
// fittings' further rows (not the bodies, データ種別コード 1) form the "雑"
// group, which a numeric major part named "雑" continues and which
// continues such a part: 雑材 and ドア金物 below join the group ドア枠
// opened. Outside it the part "090" named 雑 gets its heading. Worked row by
// row:
//   row  大部位      kind  code scheme                 other editions
//   床    010 床     0     first heading ＜床＞          the same
//   目地  010 床     0     same code: none              none
//   クロス 020 壁    0     empty, ＜壁＞                 the same
//   ドア枠 TAT       2     empty, ＜雑＞ (last TAT)      none (not numeric)
//   雑材  090 雑     0     last TAT and 雑: none         empty, ＜雑＞
//   ドア金物 TAT     2     last 雑, code 090: none       none
//   扉    TAT       1     a body: none                 none
TEST_P(CostItemDetails, MajorPartHeadingsAndTheCodeSchemesMiscGroup)
{
    costHead(0, 0);
    db->execute(QStringLiteral("UPDATE オプションＶ２ SET 部位名称指示 = 1, 工事科目コード = ''"));
    struct Major {
        const char *name, *bui, *code, *codeName;
        int kind;
    };
    const Major majors[] = {{"床", "床", "010", "床", 0},      {"目地", "床", "010", "床", 0}, {"クロス", "床", "020", "壁", 0},
                            {"ドア枠", "", "TAT", "", 2},       {"雑材", "", "090", "雑", 0},  {"ドア金物", "", "TAT", "", 2},
                            {"扉", "", "TAT", "", 1}};
    int order = 0;
    for (const Major& m : majors) {
        CostRow r;
        r.order = r.seq = ++order;
        r.kind = m.kind;
        r.name = QString::fromUtf8(m.name);
        r.bui = QString::fromUtf8(m.bui);
        r.buiCode = m.kind == 1 ? QStringLiteral("TAT") : QStringLiteral("010");
        r.daibui = QString::fromUtf8(m.code);
        r.daibuiName = QString::fromUtf8(m.codeName);
        r.kansanSuryo = 1;
        costRow(r);
    }
    auto majorDigest = [&] {
        QStringList out;
        for (const MeisaiRow& r : costStatement())
            if (r.dataKind == u"M")
                out << r.recordAttr + QString::number(r.order.value_or(0)) + u':' + r.buiName + u'/' + r.nameLower.trimmed();
        return out;
    };
    auto a = costArgs(2);
    modOutTrv::TrvChoices ch;
    ch.daiBuiOut = 1;
    ASSERT_EQ(costRun(a, ch, modOutTrv::kCodeSchemeEdition), modOutTrv::RunDone) << costBoxes().join(u'|').toStdString();
    EXPECT_EQ(majorDigest(), (QStringList{QStringLiteral("C1:/＜床＞"), QStringLiteral("M2:/床"), QStringLiteral("M3:/目地"),
                                          QStringLiteral("M4:/"), QStringLiteral("C5:/＜壁＞"), QStringLiteral("M6:床/クロス"),
                                          QStringLiteral("M7:/"), QStringLiteral("C8:/＜雑＞"), QStringLiteral("M9:/ドア枠"),
                                          QStringLiteral("M10:/雑材"), QStringLiteral("M11:/ドア金物"), QStringLiteral("M12:/扉")}));
    // The fitting body's part code in the code-scheme edition.
    EXPECT_EQ(costStatement().back().buiCode, QStringLiteral("999"));
    ASSERT_EQ(costRun(a, ch), modOutTrv::RunDone) << costBoxes().join(u'|').toStdString();
    EXPECT_EQ(majorDigest(), (QStringList{QStringLiteral("C1:/＜床＞"), QStringLiteral("M2:/床"), QStringLiteral("M3:/目地"),
                                          QStringLiteral("M4:/"), QStringLiteral("C5:/＜壁＞"), QStringLiteral("M6:床/クロス"),
                                          QStringLiteral("M7:/ドア枠"), QStringLiteral("M8:/"), QStringLiteral("C9:/＜雑＞"),
                                          QStringLiteral("M10:/雑材"), QStringLiteral("M11:/ドア金物"), QStringLiteral("M12:/扉")}));
    EXPECT_EQ(costStatement().back().buiCode, QStringLiteral("000"));
    // Without the choice: no headings, the part names stay.
    ASSERT_EQ(costRun(a), modOutTrv::RunDone);
    EXPECT_EQ(majorDigest().mid(0, 3), (QStringList{QStringLiteral("M1:床/床"), QStringLiteral("M2:床/目地"), QStringLiteral("M3:床/クロス")}));
    // Under a head grouped by finish class the major-part heading follows
    // the class heading without an empty line; a new class repeats it.
    db->execute(QStringLiteral("DELETE FROM 科目鑑"));
    db->execute(QStringLiteral("DELETE FROM 科目階鑑"));
    costHead(0, 1);
    db->execute(QStringLiteral("UPDATE 科目別集計 SET 仕上区分ｺｰﾄﾞ集計用 = '002' WHERE 出力順 >= 3"));
    db->execute(QStringLiteral("DELETE FROM 科目別集計 WHERE 出力順 > 3"));
    ASSERT_EQ(costRun(a, ch), modOutTrv::RunDone) << costBoxes().join(u'|').toStdString();
    EXPECT_EQ(majorDigest(), (QStringList{QStringLiteral("C1:/＜床仕上＞"), QStringLiteral("C2:/＜床＞"), QStringLiteral("M3:/床"),
                                          QStringLiteral("M4:/目地"), QStringLiteral("M5:/"), QStringLiteral("C6:/＜壁仕上＞"),
                                          QStringLiteral("C7:/＜壁＞"), QStringLiteral("M8:床/クロス")}));
}

// A summary whose rows have no head: the information and a failed run; a
// detail without a destination asks, and No fails the run.
TEST_P(CostItemDetails, RowsWithoutAHeadOrDestinationFailTheRun)
{
    costHead(0, 0);
    CostRow r;
    r.name = QStringLiteral("床");
    r.kansanSuryo = 1;
    costRow(r);
    CostRow lost = r;
    lost.order = 2, lost.eda = 2, lost.name = QStringLiteral("迷子"); // the same SEQ, another 細目枝番
    costRow(lost);
    messages->answer(platform::mb::No);
    EXPECT_EQ(costRun(costArgs(2)), modOutTrv::RunFailed);
    ASSERT_FALSE(costBoxes().isEmpty());
    EXPECT_TRUE(costBoxes().first().startsWith(QStringLiteral("科目別集計先がない明細があります。処理を続けますか？\r迷子01 010 001")))
        << costBoxes().first().toStdString();
    db->execute(QStringLiteral("UPDATE 科目別集計 SET 集計ｺｰﾄﾞ1 = '009'"));
    messages->clear();
    EXPECT_EQ(costRun(costArgs(2)), modOutTrv::RunFailed);
    EXPECT_EQ(costBoxes().value(0), QStringLiteral("入力は終了しましたが、明細データは入力できませんでした。"));
}

// Closing up: the marked lines (A, blank), (blank, blank), (blank, B) give
// one row A/B; the two emptied rows go and the sibling after them is
// numbered on; a marked row with continued name text keeps its name.
TEST_P(CostItemDetails, ClosingUpPacksSpecificationLinesAndRenumbers)
{
    modOutTrv::Statement s;
    auto line = [&](int order, const char* up, const char* low, int mark, const char* name = "") {
        MeisaiRow r;
        r.kaisou1 = 2;
        r.pos[0] = 1;
        r.pos[1] = order;
        r.kaisou2 = 2;
        r.parent[0] = 1;
        r.order = order;
        r.dataKind = QStringLiteral("M");
        r.tekiyoUpper = QString::fromUtf8(up);
        r.tekiyoLower = QString::fromUtf8(low);
        r.nameLower = QString::fromUtf8(name);
        r.gyosha1 = mark;
        s.add(r);
    };
    line(1, "", "", 0, "detail");
    line(2, "A", "", -1);
    line(3, "", "", -1);
    line(4, "", "B", -1);
    line(5, "", "", 0, "next");
    line(6, "", "", -1, "continued");
    modOutTrv::KikakuSpace_Cut(s);
    QStringList got;
    for (const MeisaiRow& r : s.rows())
        got << QString::number(*r.order) + u'/' + QString::number(*r.pos[1]) + u':' + r.nameLower + u'|' + r.tekiyoUpper + u'|'
                   + r.tekiyoLower;
    EXPECT_EQ(got, (QStringList{QStringLiteral("1/1:detail||"), QStringLiteral("2/2:|A|B"), QStringLiteral("3/3:next||"),
                                QStringLiteral("4/4:continued||")}));
}

} // namespace

TEV_DB_TEST_SUITE(CostItemDetails);

} // namespace cost_item_details_test
