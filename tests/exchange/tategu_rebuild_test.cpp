// The rebuild of fittings copied from older data: body shapes and display
// formulas (decimals by the option, half up), accessory formulas by shape
// letter and body shape, sizes, signs and coefficients, multipliers and
// counts by material kind and unit, the size joined to the specification
// name by its byte length; then on both backends the three passes over a
// project (a continuation row taking the accessory before it, the detail
// rows of 拾い区分 1 written anew, classes past nine named), the exterior
// rooms' shape types and the trim of the extra specification lines.
#include "app/schema/databases.h"
#include "app/schema/master_tables.h"
#include "exchange/legacy/tategu_formula.h"
#include "exchange/legacy/tategu_rebuild.h"
#include "support/dbtest.h"
#include "support/schema_check.h"

#include <gtest/gtest.h>

namespace tategu_rebuild_test {

using namespace modVer3Conv;

// Pure text checks without a database: each expectation fixes one rule of how a shape code, raw
// millimetre texts and a decimal count become a formula string. The strings are compared exactly,
// so a change in padding or rounding shows here first.
TEST(TateguFormula, BodiesAndShapeLetters)
{
    // Sizes come in as blank-padded millimetres and go out in metres: "   900" becomes 0.90. Shape
    // 1 subtracts the second rectangle even when it is zero, so the formula keeps its full form.
    EXPECT_EQ(Tategu_BodyFormula(QStringLiteral("1"), QStringLiteral("   900"), QStringLiteral("  2100"),
                                 QStringLiteral("     0"), QStringLiteral("0"), 2),
              QStringLiteral("0.90*2.10-0.00*0.00"));
    // Empty second sizes count as zero and still take the asked number of decimals.
    EXPECT_EQ(Tategu_BodyFormula(QStringLiteral("1"), QStringLiteral("900"), QStringLiteral("2100"), {}, {}, 3),
              QStringLiteral("0.900*2.100-0.000*0.000"));
    // 1005 mm is 1.005 m and must round half up to 1.01. As a binary double 1.005 lies just below
    // the half, so plain formatting of the double would give 1.00. Shape 3 takes the last size,
    // 100, off the height and adds 0.30*0.10 back.
    EXPECT_EQ(Tategu_BodyFormula(QStringLiteral(" 3"), QStringLiteral("1005"), QStringLiteral("2100"),
                                 QStringLiteral("300"), QStringLiteral("100"), 2),
              QStringLiteral("1.01*(2.10-0.10)+0.30*0.10"));
    // A shape code outside the known ones falls back to width times height, and a size that is no
    // number counts as zero.
    EXPECT_EQ(Tategu_BodyFormula(QStringLiteral("7"), QStringLiteral("abc"), QStringLiteral("2100"), {}, {}, 2),
              QStringLiteral("0.00*2.10"));
    // Pairs of older and current shape code. Blanks around the older code are ignored, and a code
    // without a counterpart, like an empty one, gives a single blank rather than empty text.
    const std::pair<const char*, const char*> shapes[] = {{"1", "1"}, {"2", "5"}, {" 3 ", "9"}, {"4", " "}, {"", " "}};
    for (const auto& [older, current] : shapes)
        EXPECT_EQ(Tategu_BodyShape(QString::fromLatin1(older)), QString::fromLatin1(current)) << older;
    // The formula depends on both the letter and the older body shape code. The letter may be
    // padded or lower case, as " b" shows.
    EXPECT_EQ(Tategu_ShapeFormula(QStringLiteral("A"), QStringLiteral("2")), QStringLiteral("W*2+H*2+B*2"));
    EXPECT_EQ(Tategu_ShapeFormula(QStringLiteral(" b"), QStringLiteral("3")), QStringLiteral("W*2+H*2-A"));
    EXPECT_EQ(Tategu_ShapeFormula(QStringLiteral("G"), QStringLiteral("1")), QStringLiteral("H+A"));
    EXPECT_EQ(Tategu_ShapeFormula(QStringLiteral("I"), QStringLiteral("")), QStringLiteral("W*3+H*2"));
    // Where no formula fits, the result is this fixed text, not an empty one. The full-width
    // letter ends here too: it is not folded to its half-width form.
    EXPECT_EQ(Tategu_ShapeFormula(QStringLiteral("J"), QStringLiteral("1")), QStringLiteral("99999999"));
    EXPECT_EQ(Tategu_ShapeFormula(QStringLiteral("Ａ"), QStringLiteral("1")), QStringLiteral("99999999"));
}

TEST(TateguFormula, AccessoryFormulaCountAndSize)
{
    // The body's count of 2 is what accessories without a count of their own take as multiplier.
    const TateguBody body{QStringLiteral("1"), QStringLiteral("900"), QStringLiteral("2100"), QStringLiteral("  2")};
    // Builds an accessory from just the fields a case needs; the rest stay empty. It does not set
    // the shape letter, so the lettered case below adds it afterwards.
    auto acc = [](QString w, QString h, QString sign = {}, QString factor = {}, QString kind = {}, QString count = {},
                  QString spec = {}) {
        TateguAccessory a;
        a.width = w, a.height = h, a.sign = sign, a.factor = factor, a.materialKind = kind, a.count = count,
        a.specName = spec;
        return a;
    };
    // With link kind 1 the sizes become the formula. Unlike the body's, these numbers drop
    // trailing zeros: 900 gives 0.9.
    TateguAccessory a = Tategu_Accessory(acc(QStringLiteral("900"), QStringLiteral("2100")), body, QStringLiteral("1"));
    EXPECT_EQ(a.formula, QStringLiteral("0.9*2.1"));
    EXPECT_EQ(a.multiplier, QStringLiteral("2"));
    EXPECT_EQ(a.count, QStringLiteral("   "));
    // The older columns come back as blanks of fixed widths, 6, 6, 1, 2 and 1, not as empty texts.
    EXPECT_EQ(a.width + u'|' + a.height + u'|' + a.sign + u'|' + a.factor + u'|' + a.shape,
              QStringLiteral("      |      | |  | "));
    a = Tategu_Accessory(acc(QStringLiteral("900"), QStringLiteral("2100"), QStringLiteral("-")), body, QStringLiteral(""));
    EXPECT_EQ(a.formula, QStringLiteral("-0.9*2.1"));
    // Link kind 0 moves the size out of the formula, which becomes 1, and into the specification
    // name. The accessory's own count of 3 wins over the body's 2. An empty name is padded to 32
    // bytes, so the size starts the second half.
    a = Tategu_Accessory(acc(QStringLiteral("900"), QStringLiteral("2100"), {}, {}, {}, QStringLiteral(" 3")), body,
                         QStringLiteral("0"));
    EXPECT_EQ(a.formula, QStringLiteral("1"));
    EXPECT_EQ(a.multiplier, QStringLiteral("3"));
    EXPECT_EQ(a.specName, QString(32, u' ') + QStringLiteral("900 X 2100"));
    // The factor is in tenths: 15 multiplies by 1.5. One that is no number is left out of the
    // formula, as the next case shows.
    a = Tategu_Accessory(acc({}, {}, {}, QStringLiteral("15")), body, QStringLiteral("1"));
    EXPECT_EQ(a.formula, QStringLiteral("W*H*1.5"));
    a = Tategu_Accessory(acc({}, {}, {}, QStringLiteral("ab")), body, QStringLiteral("1"));
    EXPECT_EQ(a.formula, QStringLiteral("W*H"));
    // Material kind 5 gives formula 1 even with link kind 1, and its count moves into the
    // multiplier, leaving the count column blank.
    a = Tategu_Accessory(acc({}, {}, {}, {}, QStringLiteral("5"), QStringLiteral("  4")), body, QStringLiteral("1"));
    EXPECT_EQ(a.formula + u'|' + a.multiplier + u'|' + a.count, QStringLiteral("1|4|   "));
    // With neither sizes nor a letter the formula follows the body shape, here 3. The count of 1
    // also stays in its own column.
    const TateguBody body3{QStringLiteral("3"), {}, {}, {}};
    a = Tategu_Accessory(acc({}, {}, {}, {}, {}, QStringLiteral(" 1")), body3, QStringLiteral("1"));
    EXPECT_EQ(a.formula + u'|' + a.multiplier + u'|' + a.count, QStringLiteral("W*(H-B)+A*B|1| 1"));
    TateguAccessory lettered = acc({}, {});
    lettered.shape = QStringLiteral("a");
    EXPECT_EQ(Tategu_Accessory(lettered, TateguBody{QStringLiteral("2"), {}, {}, {}}, QStringLiteral("1")).formula,
              QStringLiteral("W*2+H*2+B*2"));

    // The size in the specification name by the byte length L of name,
    // blank and size: up to 31 the second half, 32 joined, 33-64 a blank, more unchanged.
    struct NameCase {
        // Length in Shift_JIS bytes, not in characters: 名 takes two and n takes one, so an odd
        // length ends in one n.
        int nameBytes;
        const char* width;
        const char* expectGap;  // what stands between name and size, or "=" for unchanged
    } cases[] = {{20, "900", "pad"}, {30, "5", ""}, {31, "5", " "}, {60, "900", " "}, {62, "900", "="}, {62, "5", " "}};
    // Traced: 20+1+3 is 24, so the name is padded to 32; 30+1+1 is 32, joined directly; 31+1+1 is
    // 33, a blank between; 60+1+3 is 64 and still fits; 62+1+3 is 66 and does not.
    for (const NameCase& c : cases) {
        const QString name = QString(c.nameBytes / 2, u'名') + QString(c.nameBytes % 2, u'n');
        // The two trailing blanks must not count towards the length, or the 30-byte name would
        // miss the exact 32. With no height the size is the width alone, without " X ".
        const QString got =
            Tategu_Accessory(acc(QString::fromLatin1(c.width), {}, {}, {}, {}, {}, name + QStringLiteral("  ")), body,
                             QStringLiteral("0"))
                .specName;
        const QString size = QString::fromLatin1(c.width);
        const QString gap = QString::fromLatin1(c.expectGap);
        // A name left unchanged keeps its trailing blanks too; the other outcomes drop them before
        // adding the size.
        if (gap == u"=")
            EXPECT_EQ(got, name + QStringLiteral("  ")) << c.nameBytes;
        else if (gap == u"pad")
            EXPECT_EQ(got, name + QString(32 - c.nameBytes, u' ') + size) << c.nameBytes;
        else
            EXPECT_EQ(got, name + gap + size) << c.nameBytes;
    }
}

class TateguRebuildTest : public testsupport::DbTest {};

// The steps share one project and build on each other: the rebuild copies an extra specification
// line with its trailing blanks, and the trim afterwards needs those blanks to have something to
// remove.
TEST_P(TateguRebuildTest, ThreePassesOverAProject)
{
    auto c = newDatabase();
    for (const auto& db : schema::systemDatabases())
        if (db.def.name == QString::fromUtf16(schema::kProjectTemplate))
            testsupport::createTables(*c, db.def.tables,
                                      {u"O_建具拾１", u"O_建具拾２", u"O_建具拾３", u"O_概要２", u"O_仕上ﾘｽﾄB1", u"細目",
                                       u"オプションＶ２", u"O_仕上拾Ｄ１"});
    // The unit master lives in a second database, which the rebuild takes as its own argument.
    auto units = newDatabase(QStringLiteral("units"));
    for (const auto& t : schema::unitMasterTables())
        units->createTable(t);
    // Each text is unit code, bar, link kind, split by taking one character from either end. Unit
    // 1 therefore keeps sizes in formulas, and unit 2 sends them to the name.
    for (const char* u : {"1|1", "2|0"})
        units->execute(QStringLiteral("INSERT INTO 単位ﾏｽﾀｰ (単位ｺｰﾄﾞ, 単位名称, 内訳数量連動区分) VALUES (?, 'x', ?)"),
                       {QString::fromLatin1(u).left(1), QString::fromLatin1(u).right(1)});
    // This option value selects three decimals, seen below as 0.900*2.100.
    c->execute(QStringLiteral("INSERT INTO オプションＶ２ (建具寸法小数区分) VALUES (1)"));
    c->execute(QStringLiteral("INSERT INTO O_建具拾１ (キー１, 建具形状, 本体巾, 本体高さ, 本体個所) VALUES (1, '2', '900', '2100', '  2')"));
    const QString accessory =
        QStringLiteral("INSERT INTO O_建具拾２ (キー１, キー２, 附属巾, 附属高さ, 材料形状, 単位, 附属材料名称, 附属規格名称, 附属個所) "
                       "VALUES (1, ?, ?, ?, ?, ?, ?, ?, ?)");
    // The lettered row: letter A on body shape 2, with its own count, so its multiplier is 1 and
    // not the body's 2.
    c->execute(accessory, {1, QString(), QString(), QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("塗装"),
                           QStringLiteral("ＳＯＰ"), QStringLiteral("  1")});
    c->execute(accessory, {2, QStringLiteral("600"), QStringLiteral("900"), QString(), QStringLiteral("2"),
                           QStringLiteral("ガラス"), QStringLiteral("型板"), QString()});
    // A continuation row of the glass: it takes its names and lines.
    c->execute(accessory, {3, QStringLiteral("300"), QString(), QString(), QString(), QString(), QString(), QString()});
    // Only the glass row has an extra line; the continuation row must end up with a copy under key
    // 3.
    c->execute(QStringLiteral("INSERT INTO O_建具拾３ (キー１, キー２, 規格名称２, 規格コード２) VALUES (1, 2, '二行目  ', NULL)"));
    // Ten classes, one more than the rebuild handles, so the last, 20, must turn up in the
    // warning.
    for (int k : {11, 12, 13, 14, 15, 16, 17, 18, 19, 20})
        c->execute(QStringLiteral("INSERT INTO O_概要２ (仕上区分ｺｰﾄﾞ) VALUES (?)"), {k});
    c->execute(QStringLiteral("INSERT INTO O_仕上ﾘｽﾄB1 (キー１, 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, 枝番, 振替科目, 集計ｺｰﾄﾞ, 細目外２, 細目外２枝番) "
                              "VALUES (1, '001', '001', 100, '010', '1 ', '  12', 3)"));
    // A row of the same key left from before: written anew, not doubled.
    c->execute(QStringLiteral("INSERT INTO 細目 (拾い区分, 仕上区分, 内外, 部位ｺｰﾄﾞ, 仕上ｺｰﾄﾞ, 枝番, キー１, キー２, 細目) "
                              "VALUES (1, 12, '1', '001', '001', 100, 0, 0, 'old')"));

    const HyojiSikiReport r = Tategu_HyojiSikiSet(*c, *units);
    EXPECT_EQ(r.bodies, 1);
    EXPECT_EQ(r.accessories, 3);
    EXPECT_EQ(r.detailRows, 36);
    ASSERT_EQ(r.warnings.size(), 1);
    EXPECT_TRUE(r.warnings[0].endsWith(QStringLiteral("20"))) << r.warnings[0].toStdString();
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT 建具形状 FROM O_建具拾１")).toDisplayText(), QStringLiteral("5"));
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT 表示計算式 FROM O_建具拾１")).toDisplayText(),
              QStringLiteral("0.900*2.100-0.000*0.000"));
    QStringList got;
    for (auto rs = c->query(QStringLiteral("SELECT 附属計算式, 附属倍数, 附属個所, 附属材料名称, 附属規格名称 FROM O_建具拾２ ORDER BY キー２"));
         !rs->eof(); rs->moveNext())
        got << QStringList{rs->value(0).toDisplayText(), rs->value(1).toDisplayText(), rs->value(2).toDisplayText(),
                           rs->value(3).toDisplayText(), rs->value(4).toDisplayText()}
                   .join(u'|');
    // 型板 is four bytes, so 28 blanks bring it to 32. The continuation row inherits the name with
    // 600 X 900 already joined, while its formula comes from its own width of 300.
    const QString glass = QStringLiteral("型板") + QString(28, u' ') + QStringLiteral("600 X 900");
    EXPECT_EQ(got, QStringList({QStringLiteral("W*2+H*2+B*2|1|  1|塗装|ＳＯＰ"), QStringLiteral("1|2|   |ガラス|") + glass,
                                QStringLiteral("0.3|2|   |ガラス|") + glass}));
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT 規格名称２ FROM O_建具拾３ WHERE キー２ = 3")).toDisplayText(),
              QStringLiteral("二行目  "));
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM 細目 WHERE 細目 = 'old'")).toInt(), 0);
    auto d = c->query(QStringLiteral("SELECT 細目, 細目枝番, 集計, 科目, 枝番 FROM 細目 WHERE 仕上区分 = 12 AND 内外 = '1'"));
    ASSERT_FALSE(d->eof());
    EXPECT_EQ(QStringList({d->value(0).toDisplayText(), d->value(1).toDisplayText(), d->value(2).toDisplayText(),
                           d->value(3).toDisplayText(), d->value(4).toDisplayText()}),
              QStringList({QStringLiteral("  12"), QStringLiteral("3"), QStringLiteral("1"), QStringLiteral("010"),
                           QStringLiteral("100")}));
    // The result was not read to its end, so it is released before the next pass writes through
    // the same connection.
    d.reset();

    C3_KikakuTrim(*c);
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT 規格名称２ FROM O_建具拾３ WHERE キー２ = 3")).toDisplayText(), QStringLiteral("二行目"));
    // The trim also fills nulls in the extra lines, such as the 規格コード２ inserted as NULL above.
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM O_建具拾３ WHERE 規格コード２ IS NULL OR 規格名称５０ IS NULL")).toInt(), 0);

    // Two rows on floor GG and one on 01. Only the GG rows are to be cleared, whatever their type
    // was, and one has no sequence number.
    for (const platform::db::Params& p : {platform::db::Params{1, QStringLiteral("GG"), QStringLiteral("2"), 15},
                                          platform::db::Params{2, QStringLiteral("01"), QStringLiteral("1"), 16},
                                          platform::db::Params{3, QStringLiteral("GG"), QStringLiteral("1"), platform::Value::null()}})
        c->execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ１ (キー１, 階ｺｰﾄﾞ1, ﾀｲﾌﾟ, ＳＥＱＮＯ) VALUES (?, ?, ?, ?)"), p);
    QString list;
    EXPECT_TRUE(GaibuKeijo_Clear(*c, &list));
    // The list names the cleared rows by right-aligned sequence number, each after a carriage
    // return; a null number appears as 0.
    EXPECT_EQ(list, QStringLiteral("\r       15\r        0"));
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM O_仕上拾Ｄ１ WHERE ﾀｲﾌﾟ = ' '")).toInt(), 2);
    // A second run finds nothing left to clear: it returns false and empties the list, which still
    // held the first run's text.
    EXPECT_FALSE(GaibuKeijo_Clear(*c, &list));
    EXPECT_TRUE(list.isEmpty());
}

// TEST_P cases run only once their suite is instantiated with parameters.
TEV_DB_TEST_SUITE(TateguRebuildTest);

} // namespace tategu_rebuild_test
