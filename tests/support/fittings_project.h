#pragma once
// The project "計算" of CalcProject with fittings and timber, worked by hand:
//
// Options: fitting size decimals 2 (建具寸法小数区分 0), 建具開口指示 0, the
// part ranges 床 1-10, 巾木 11-20, 壁 21-30, 廻縁 31-40, 天井 41-50, the wall
// setting 0; four general floors.
//
// Fittings, stored through the fittings codec, without a floor (the
// project summarises fittings without floors), cost item 010, summary code 01:
// - AW1 (共用, no shape, 1800 × 1200, count 2): 塗装 (W+H)*2, 12.00; ｶﾞﾗｽ W*H
//   with 附属個所 2.0, 8.64; ｺｰｷﾝｸﾞ (W+H)*2 with 附属倍数 1, 6.00; area 2.16;
// - SD1 (interior, shape 1, 900 × 2100, A 300, B 500, skirting): area 1.74;
//   塗装 W*H*2, 3.78; 金物 1 with 附属個所 3, 3.00 (display "3");
// - KV1 (300 × 300, no items): two flat rows.
// Their SEQNO: AW1 1 (items 1 to 3), SD1 4, KV1 6.
//
// Room 101 (R1: 5.40 × 3.20, ceiling 2.50, skirting 60) also carries a wall
// line (A+B)*2*E-AW1*2-SD1-KV1 = 43.00 - 4.32 - 1.686 - 0 = 36.99 and a
// skirting line (A+B)*2-SD1 = 17.20 - 0.60 = 16.60.
//
// Timber (cost item 010, summary 01, material 010-002 杉): room " 101" of
// floor 1 with a line 45 × 90 mm, 300 cm, count 2, extra length, painting
// shape A (6.6 m, 0.0267 m³, 1.62 m²) and a line with a painting width of
// 150 mm and no height, count 2 (2 × 0.15 × 1 = 0.30 m²); room " 201" on floors 2 to 4 with a line 30 ×
// 40 mm, 200 cm, count 1, shape I (2 m, 0.0024 m³, 0).
#include "support/calc_project.h"
#include "support/fittings_rows.h"

namespace testsupport {

class FittingsProject : public CalcProject {
protected:
    // Made once per build and backend with the calculation project, and
    // copied for each test as it is (support/made_once.h).
    QString snapshotName() const override { return QStringLiteral("calc-fittings"); }
    void addToState() override
    {
        addNames();
        auto c = db();
        c->execute(QStringLiteral("UPDATE O_共通概要A12 SET 階構成一般 = ' 4'"));
        c->execute(QStringLiteral("DELETE FROM オプションＶ２"));
        c->execute(QStringLiteral("INSERT INTO オプションＶ２ (建具寸法小数区分, 建具開口指示, 建具計算式設定, 建具部位床１Ｓ, "
                                  "建具部位床１Ｅ, 建具部位巾木１Ｓ, 建具部位巾木１Ｅ, 建具部位壁１Ｓ, 建具部位壁１Ｅ, 建具部位廻縁１Ｓ, "
                                  "建具部位廻縁１Ｅ, 建具部位天井１Ｓ, 建具部位天井１Ｅ) "
                                  "VALUES (0, 0, '0', '1', '10', '11', '20', '21', '30', '31', '40', '41', '50')"));
        fillFittings(*c);
        fillWallAndSkirting(*c);
        fillTimber(*c);
    }

    // A fitting without a floor of cost item 010, summary code 01, and a
    // surroundings item of cost item 010.
    static fittings::codec::Body fitting(const char16_t* symbol, const char16_t* naigai, const char16_t* shape,
                                         const char16_t* W, const char16_t* H, const char16_t* count, const char16_t* name)
    {
        return fittingBody(symbol, naigai, shape, W, H, count, name);
    }
    static fittings::codec::Item part(const char16_t* cls, const char16_t* code, const char16_t* name,
                                      const char16_t* formula, const char16_t* count = u"", const char16_t* multiplier = u"")
    {
        return fittingItem(cls, code, name, formula, count, multiplier);
    }

    // The three fittings (also to put them back after a test spoilt them).
    static void fillFittings(Connection& c)
    {
        for (const char* t : {"O_建具拾１", "O_建具拾２", "O_建具拾1TYPE", "O_建具拾2TYPE"})
            c.execute(QStringLiteral("DELETE FROM ") + QString::fromUtf8(t));
        testsupport::insertFitting(c, false, 1, 1, fitting(u"AW1", u"2", u"", u"1800", u"1200", u"2", u"アルミサッシ"),
                                   {part(u"1", u"010003", u"ＳＯＰ", u"(W+H)*2"),
                                    part(u"2", u"010004", u"透明ガラス", u"W*H", u"2.0"),
                                    part(u"4", u"010005", u"シーリング", u"(W+H)*2", u"", u"1")});
        fittings::codec::Body sd = fitting(u"SD1", u"0", u"1", u"900", u"2100", u"1", u"鋼製扉");
        sd.A = QStringLiteral("300");
        sd.B = QStringLiteral("500");
        sd.skirting = true;
        testsupport::insertFitting(c, false, 2, 2, sd,
                                   {part(u"1", u"010003", u"ＳＯＰ", u"W*H*2"), part(u"5", u"010006", u"丁番", u"1", u"3")});
        testsupport::insertFitting(c, false, 3, 3, fitting(u"KV1", u"0", u"", u"300", u"300", u"1", u"換気口"), {});
    }

private:
    // Names of the parts, materials and units the fittings, the wall and
    // skirting finishes and the timber use.
    void addNames()
    {
        putNames({
            {"部位名称", "4", "00", "000", "011", "巾木"},      {"部位名称", "4", "00", "000", "021", "壁"},
            {"材料名称", "8", "00", "010", "002", "杉"},        {"材料名称", "8", "00", "010", "003", "ＳＯＰ"},
            {"材料名称", "8", "00", "010", "004", "透明ガラス"}, {"材料名称", "8", "00", "010", "005", "シーリング"},
            {"材料名称", "8", "00", "010", "006", "丁番"},      {"材料名称", "8", "00", "010", "007", "ビニルクロス"},
            {"材料名称", "8", "00", "010", "008", "ソフト巾木"}, {"材料名称", "8", "00", "010", "009", "ＯＰ"},
            {"集計名称", "5", "00", "000", "010", "床"}, // the timber lines' summary code 01
        });
        auto units = s_.openDatabase(QString::fromUtf16(schema::kUnitMaster));
        units->execute(QStringLiteral("DELETE FROM 単位ﾏｽﾀｰ WHERE 単位ｺｰﾄﾞ = '1' OR 単位ｺｰﾄﾞ = '3' OR 単位ｺｰﾄﾞ = '4'"));
        units->execute(QStringLiteral("INSERT INTO 単位ﾏｽﾀｰ (単位ｺｰﾄﾞ, 単位名称, 内訳数量連動区分) VALUES ('1', 'm', '1'), "
                                      "('3', '㎥', '1'), ('4', 'ヶ所', '1')"));
    }

    // Finish 4 (wall 021, ビニルクロス, ㎡) and 5 (skirting 011, ソフト巾木,
    // m) in the finish list, and a line of each in room 101.
    static void fillWallAndSkirting(Connection& c)
    {
        const struct {
            int key;
            const char *part, *code, *name, *unit, *formula;
        } finishes[] = {{4, "021", "0000000004", "ビニルクロス", "2", "(A+B)*2*E-AW1*2-SD1-KV1"},
                        {5, "011", "0000000005", "ソフト巾木", "1", "(A+B)*2-SD1"}};
        for (const auto& f : finishes) {
            const QString part = QString::fromUtf8(f.part), code = QString::fromUtf8(f.code);
            const QString material = QStringLiteral("%1").arg(f.key + 3, 3, 10, QLatin1Char('0'));
            c.execute(QStringLiteral("INSERT INTO O_仕上ﾘｽﾄB1 (区分, キー１, 連番, 枝番, 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, "
                                     "仕上ﾘｽﾄ部位ｺｰﾄﾞ, 仕上ﾘｽﾄ仕上ｺｰﾄﾞ, 仕上名称ｺｰﾄﾞ科目, 仕上名称ｺｰﾄﾞ材料, 振替科目, 集計ｺｰﾄﾞ, "
                                     "仕上名称, 規格名称, 単位, SEQNO, 罫線指示, 合成ﾌﾗｸﾞ, 結合ﾌﾗｸﾞ) "
                                     "VALUES ('B1', ?, ?, 1, ?, ?, ?, ?, '010', ?, '010', '01', ?, ' ', ?, ?, 1, 0, 0)"),
                      {f.key, f.key, part, code, part, code, material, QString::fromUtf8(f.name),
                       QString::fromUtf8(f.unit), f.key});
            const int item = f.key - 1, seq = 100 + item * 10 + 1;
            c.execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ９ (区分, 連番Ｄ１, 連番Ｄ９, 枝番, キー１, キー２, キー３, 仕上部位ｺｰﾄﾞ, "
                                     "仕上仕上ｺｰﾄﾞ, 仕上ﾘｽﾄｺｰﾄﾞ部位, 仕上ﾘｽﾄｺｰﾄﾞ仕上, 仕上名称ｺｰﾄﾞ科目, 仕上名称ｺｰﾄﾞ材料, "
                                     "振替科目, 集計ｺｰﾄﾞ, 仕上名称, 規格名称, 単位, 増減式, ＳＥＱＮＯ, ＳＥＱＮＯＳｕｂ, 合成ﾌﾗｸﾞ, "
                                     "結合ﾌﾗｸﾞ) VALUES ('D9', 1, ?, ?, 1, ?, 1, ?, ?, ?, ?, '010', ?, '010', '01', ?, ' ', ?, ?, ?, "
                                     "?, 0, 0)"),
                      {item, seq, item, part, code, part, code, material, QString::fromUtf8(f.name), QString::fromUtf8(f.unit),
                       QString::fromUtf8(f.formula), seq, seq});
        }
    }

    static void timberRoom(Connection& c, int key, const char* floor1, const char* floor2, const char* number)
    {
        c.execute(QStringLiteral("INSERT INTO O_木材拾E1 (区分, 連番, 枝番, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋NO, 元の部屋階, 元の部屋部屋NO, "
                                 "部屋名称ｺｰﾄﾞ, 部屋名称, 個所, 部分別ｺｰﾄﾞ, SEQNO, キー１, キー２, 仕上区分ｺｰﾄﾞ) VALUES ('E1', ?, ?, ?, ?, "
                                 "?, '  ', '    ', '001', '事務室', '  1', '   ', ?, ?, ?, 11)"),
                  {key, key, QString::fromUtf8(floor1), QString::fromUtf8(floor2), QString::fromUtf8(number), key * 10, key,
                   key});
    }
    static void timberLine(Connection& c, int room, int k2, const char* tate, const char* yoko, const char* length,
                           const char* count, const char* extra, const char* shape, const char* paintUnit,
                           const char* paintHeight = "      ", const char* paintWidth = "      ")
    {
        const bool painted = std::string_view(paintUnit) != " ";
        c.execute(QStringLiteral("INSERT INTO O_木材拾E9 (区分, 連番E1, 連番E9, 枝番, 木材振替科目, 木材名称ｺｰﾄﾞ科目, 木材名称ｺｰﾄﾞ材料, "
                                 "木材規格ｺｰﾄﾞ科目, 木材規格ｺｰﾄﾞ規格, 集計コード, メモ, 木材単位, 木材寸法縦, 木材寸法横, 木材寸法長, 個所, "
                                 "余長個所, 塗装振替科目, 塗装名称ｺｰﾄﾞ科目, 塗装名称ｺｰﾄﾞ材料, 塗装規格ｺｰﾄﾞ分類, 塗装規格ｺｰﾄﾞ規格, "
                                 "塗装集計コード, 形状, 塗装単位, 指示, 塗装寸法長, 塗装寸法高, SEQNO, 木材材料名称, 木材規格名称, "
                                 "塗装名称, 塗装規格名称, キー１, キー２, 木材場所ｺｰﾄﾞ, 木材場所名称) VALUES ('E9', ?, ?, ?, '010', "
                                 "'010', '002', '   ', '   ', '01', ' ', '3', ?, ?, ?, ?, ?, ?, ?, ?, '   ', '   ', ?, ?, ?, ' ', "
                                 "?, ?, ?, '杉', ' ', ?, ' ', ?, ?, '   ', ' ')"),
                  {room, k2, room * 10 + k2, QString::fromUtf8(tate), QString::fromUtf8(yoko), QString::fromUtf8(length),
                   QString::fromUtf8(count), QString::fromUtf8(extra), painted ? QStringLiteral("010") : QStringLiteral("   "),
                   painted ? QStringLiteral("010") : QStringLiteral("   "), painted ? QStringLiteral("009") : QStringLiteral("   "),
                   painted ? QStringLiteral("01") : QStringLiteral("  "), QString::fromUtf8(shape), QString::fromUtf8(paintUnit),
                   QString::fromUtf8(paintWidth), QString::fromUtf8(paintHeight), room * 10 + k2, painted ? QStringLiteral("ＯＰ") : QStringLiteral(" "), room,
                   k2});
    }

protected:
    // The two timber rooms (also to put them back after a test spoilt them).
    static void fillTimber(Connection& c)
    {
        for (const char* t : {"O_木材拾E1", "O_木材拾E9"})
            c.execute(QStringLiteral("DELETE FROM ") + QString::fromUtf8(t));
        timberRoom(c, 1, " 1", "  ", " 101");
        timberRoom(c, 2, " 2", " 4", " 201");
        timberLine(c, 1, 1, "  45", "  90", " 300", "  2", " 1", "A", "2", "      ");
        timberLine(c, 1, 2, "  45", "  90", " 300", "  2", "  ", " ", "2", "      ", "   150");
        timberLine(c, 2, 1, "  30", "  40", " 200", "  1", "  ", "I", "2", "      ");
    }
};

} // namespace testsupport
