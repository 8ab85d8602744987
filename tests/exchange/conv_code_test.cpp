// The code conversion of the outside imports: the pending lists' codes
// (work types 12 and 0012 one entry 0000012 with the first name, A1 as
// 0000000, part 40000 as 0000, blank codes ignored, key order, the empty
// detail code first); the tables read from `Q80_コード変換` on both backends
// with the lookups by normalised code and exact unit name (m2, ｍ２ and M2
// apart, the smaller 単位コード of a repeated name, a name over 6 bytes
// never converted) and MCCIsAllConverted per kind and pattern; the editor
// over them: the stored conversion shown beside a pending code, 全件表示 once,
// a pattern change dropping edits, the checks in order, a name over 6 bytes
// refused, and the save per kind and pattern in one transaction (a unit
// name stored again updates its code only, a new one takes the next number)
// found again after a reload.
#include "app/schema/databases.h"
#include "exchange/outside/conv_code.h"
#include "exchange/outside/conv_code_editor.h"
#include "support/dbtest.h"
#include "support/schema_check.h"

#include <gtest/gtest.h>

namespace conv_code_test {

using namespace ModConvCode;

namespace {

QStringList codesOf(const std::vector<ConvCodeRec>& list)
{
    QStringList out;
    for (const ConvCodeRec& r : list)
        out << r.code + QLatin1Char('/') + r.detailCode + QLatin1Char('/') + r.name;
    return out;
}

} // namespace

TEST(ConvCodeLists, CodesArePaddedNormalisedAndKeptInKeyOrder)
{
    ConvCode m;
    m.MCCAddKoshu(QStringLiteral("12"), QStringLiteral("内装"), QStringLiteral("5"), {});
    m.MCCAddKoshu(QStringLiteral("0012"), QStringLiteral("二度目"), QStringLiteral("005"), {});
    m.MCCAddKoshu(QStringLiteral("12"), QStringLiteral("内装"), QString(), {});
    m.MCCAddKoshu(QStringLiteral("A1"), QStringLiteral("英字"), QString(), {});
    m.MCCAddKoshu(QStringLiteral("  "), QStringLiteral("空"), QString(), {});
    EXPECT_EQ(codesOf(m.koshuList()), (QStringList{QStringLiteral("0000000//英字"), QStringLiteral("0000012//内装"),
                                                   QStringLiteral("0000012/0000005/内装")}));
    m.MCCAddBui(QStringLiteral("40000"), QStringLiteral("範囲外"));
    m.MCCAddBui(QStringLiteral("2030"), QStringLiteral("巾木"));
    m.MCCAddBui(QStringLiteral("20"), QStringLiteral("床"));
    m.MCCAddBui(QStringLiteral("020"), QStringLiteral("床２"));
    EXPECT_EQ(codesOf(m.buiList()), (QStringList{QStringLiteral("0000//範囲外"), QStringLiteral("0020//床"), QStringLiteral("2030//巾木")}));
    // Trailing blanks carry no meaning: "m2  " is "m2".
    for (const char* u : {"m2", "ｍ２", "M2", "m2", " ", "m2  "})
        m.MCCAddTani(QString::fromUtf8(u));
    EXPECT_EQ(m.taniList().size(), 3u);
    EXPECT_EQ(MCCNormCode(QStringLiteral(" 0012 ")), QStringLiteral("12"));
    EXPECT_EQ(MCCNormCode(QStringLiteral("x")), QStringLiteral("0"));
    EXPECT_EQ(MCCNormCode(QStringLiteral(" ")), QString());
    EXPECT_EQ(MCCPadCode(QStringLiteral("1"), 2), QStringLiteral("01"));
    EXPECT_EQ(MCCPadCode(QStringLiteral("12345"), 3), QStringLiteral("12345"));
    // Empty lists convert.
    m.clearLists();
    EXPECT_TRUE(m.MCCIsAllConverted(kSekisanData, QStringLiteral("1")));
}

class ConvCodeTables : public testsupport::DbTest {};

TEST_P(ConvCodeTables, LookupsByKindPatternAndNormalisedCode)
{
    auto c = newDatabase();
    for (const auto& db : schema::systemDatabases())
        if (db.def.name == QString::fromUtf16(schema::kCodeConversion))
            testsupport::createTables(*c, db.def.tables, {u"工種コード", u"部位コード", u"単位コード"});
    c->execute(QStringLiteral("INSERT INTO 工種コード (システム区分, 変換パターン, 工種コード, 工種名称, 細目コード, 細目名称, TEV種目コード, "
                              "TEV科目コード, TEV集計コード) VALUES ('2', '1', '0000012', '内装', '', '', '01', '010', ''), "
                              "('1', '1', '0000013', '外装', '', '', '01', '020', ''), ('2', '1', '0000014', '天井', '0000003', '下地', '01', '030', ''), "
                              "('2', '1', '0000015', '雑', '0000000', '', '01', '040', '')"));
    c->execute(QStringLiteral("INSERT INTO 部位コード (システム区分, 変換パターン, 部位コード, 部位名称, TEV部位コード) VALUES "
                              "('2', '1', '2020', '床', '010'), ('2', '2', '2030', '巾木', '020')"));
    c->execute(QStringLiteral("INSERT INTO 単位コード (システム区分, 変換パターン, 単位コード, 単位名称, TEV単位コード) VALUES "
                              "('2', '1', '000002', 'm2', '9'), ('2', '1', '000001', 'm2', '1'), ('2', '1', '000003', '平方メ', '1'), "
                              "('2', '1', '000004', '箇所  ', '3')"));
    ConvCode m;
    m.loadTables(*c);
    const QString k = kSekisanData, p1 = QStringLiteral("1");
    EXPECT_TRUE(m.MCCHasKoshuConv(k, p1, QStringLiteral("12"), QString()));
    EXPECT_TRUE(m.MCCHasKoshuConv(k, p1, QStringLiteral("012"), QStringLiteral(" ")));
    EXPECT_EQ(m.MCCGetKoshuConv(k, p1, QStringLiteral("12"), QString()).target2, QStringLiteral("010"));
    EXPECT_FALSE(m.MCCHasKoshuConv(k, p1, QStringLiteral("13"), QString())); // another kind
    EXPECT_FALSE(m.MCCHasKoshuConv(k, QStringLiteral("2"), QStringLiteral("12"), QString()));
    EXPECT_TRUE(m.MCCGetKoshuConv(k, QStringLiteral("2"), QStringLiteral("12"), QString()).empty());
    // A detail code matches by its number; a blank one is no "0".
    EXPECT_EQ(m.MCCGetKoshuConv(k, p1, QStringLiteral("14"), QStringLiteral("003")).target2, QStringLiteral("030"));
    EXPECT_FALSE(m.MCCHasKoshuConv(k, p1, QStringLiteral("14"), QString()));
    EXPECT_FALSE(m.MCCHasKoshuConv(k, p1, QStringLiteral("3"), QStringLiteral("14")));
    EXPECT_TRUE(m.MCCHasKoshuConv(k, p1, QStringLiteral("15"), QStringLiteral("A1")));
    EXPECT_FALSE(m.MCCHasKoshuConv(k, p1, QStringLiteral("15"), QStringLiteral("  ")));
    EXPECT_EQ(m.MCCGetBuiConv(k, p1, QStringLiteral("2020")).target1, QStringLiteral("010"));
    EXPECT_FALSE(m.MCCHasBuiConv(k, p1, QStringLiteral("2030")));
    EXPECT_EQ(m.MCCGetTaniConv(k, p1, QStringLiteral("m2")).target1, QStringLiteral("1"));
    EXPECT_FALSE(m.MCCHasTaniConv(k, p1, QStringLiteral("M2")));
    EXPECT_FALSE(m.MCCHasTaniConv(k, p1, QStringLiteral("ｍ２")));
    // A blank unit's padded default and a stored padded name match the
    // names without their trailing blanks.
    EXPECT_EQ(m.MCCGetTaniConv(k, p1, QStringLiteral("m2  ")).target1, QStringLiteral("1"));
    EXPECT_EQ(m.MCCGetTaniConv(k, p1, QStringLiteral("箇所")).target1, QStringLiteral("3"));

    m.MCCAddKoshu(QStringLiteral("12"), QStringLiteral("内装"), QString(), QString());
    m.MCCAddBui(QStringLiteral("2020"), QStringLiteral("床"));
    m.MCCAddTani(QStringLiteral("m2"));
    m.MCCAddKoshu(QStringLiteral("0014"), QStringLiteral("天井"), QStringLiteral("3"), QStringLiteral("下地"));
    EXPECT_TRUE(m.MCCIsAllConverted(k, p1));
    EXPECT_FALSE(m.MCCIsAllConverted(k, QStringLiteral("2")));
    EXPECT_FALSE(m.MCCIsAllConverted(kJxTransfer, p1));
    // A unit name longer than its stored column never finds its row.
    m.MCCAddTani(QStringLiteral("平方メートル"));
    EXPECT_FALSE(m.MCCIsAllConverted(k, p1));
    ConvCode blankDetail;
    blankDetail.loadTables(*c);
    blankDetail.MCCAddKoshu(QStringLiteral("15"), QStringLiteral("雑"), QString(), QString());
    EXPECT_FALSE(blankDetail.MCCIsAllConverted(k, p1));
}

TEST_P(ConvCodeTables, TheEditorChecksAndSavesPerPattern)
{
    auto c = newDatabase();
    for (const auto& db : schema::systemDatabases()) {
        if (db.def.name == QString::fromUtf16(schema::kCodeConversion))
            testsupport::createTables(*c, db.def.tables, {u"工種コード", u"部位コード", u"単位コード"});
        if (db.def.name == QString::fromUtf16(schema::kProjectTemplate))
            testsupport::createTables(*c, db.def.tables, {u"種目名称", u"科目名称", u"集計名称", u"部位名称"});
        if (db.def.name == QString::fromUtf16(schema::kUnitMaster))
            testsupport::createTables(*c, db.def.tables, {u"単位ﾏｽﾀｰ"});
    }
    c->execute(QStringLiteral("INSERT INTO 種目名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('1', '01', '000', '000', '内装')"));
    c->execute(QStringLiteral("INSERT INTO 科目名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('3', '01', '010', '000', '床')"));
    c->execute(QStringLiteral("INSERT INTO 部位名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('4', '00', '000', '001', '床')"));
    c->execute(QStringLiteral("INSERT INTO 単位ﾏｽﾀｰ (単位ｺｰﾄﾞ, 単位名称) VALUES ('1', 'm2'), ('A', '箇所')"));
    c->execute(QStringLiteral("INSERT INTO 部位コード (システム区分, 変換パターン, 部位コード, 部位名称, TEV部位コード) VALUES "
                              "('2', '1', '2020', '床', '001'), ('2', '1', '2900', '他', '001'), ('2', '2', '2030', '巾木', '001')"));
    c->execute(QStringLiteral("INSERT INTO 単位コード (システム区分, 変換パターン, 単位コード, 単位名称, TEV単位コード) VALUES "
                              "('2', '1', '000004', 'm2', '9')"));
    ConvCode m;
    m.loadTables(*c);
    m.loadNames(*c, *c);
    m.MCCAddKoshu(QStringLiteral("12"), QStringLiteral("内装"), QString(), QString());
    m.MCCAddBui(QStringLiteral("2020"), QStringLiteral("床"));
    m.MCCAddTani(QStringLiteral("m2"));
    m.MCCAddTani(QStringLiteral("箇所"));
    ConvCodeEditor e(m, kSekisanData, 1);
    EXPECT_EQ(e.sourceCaption(), QStringLiteral("建築積算データ"));
    EXPECT_EQ(e.cell(1, 3, 1), QStringLiteral("001"));
    EXPECT_EQ(e.cell(1, 4, 1), QStringLiteral("床"));
    EXPECT_EQ(e.cell(1, 5, 1), QStringLiteral("1"));
    EXPECT_EQ(e.cell(0, 11, 1), QStringLiteral("0"));
    EXPECT_EQ(e.addAll(1), 1); // 2900 of pattern 1, not 2030 of pattern 2
    EXPECT_EQ(e.addAll(1), 0);
    EXPECT_EQ(e.cell(1, 1, 2), QStringLiteral("2900"));
    // Typing: digits only and zero-padded on leaving; lower case dropped from a unit code.
    e.setCell(0, 5, 1, QStringLiteral("1a"));
    e.leaveCell(0, 5, 1);
    EXPECT_EQ(e.cell(0, 5, 1), QStringLiteral("01"));
    EXPECT_EQ(e.cell(0, 6, 1), QStringLiteral("内装"));
    EXPECT_EQ(ConvCodeEditor::filtered(2, 2, QStringLiteral("aA1b2")), QStringLiteral("A12"));
    e.setPattern(2); // edits and 全件表示 dropped
    EXPECT_EQ(e.cell(0, 5, 1), QString());
    EXPECT_EQ(e.rowCount(1), 1);
    e.setPattern(1);
    // The checks in tab, row and column order.
    auto failure = e.check();
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->message, QStringLiteral("種目コードは必須入力です。(1行目)"));
    e.setCell(0, 5, 1, QStringLiteral("02"));
    EXPECT_EQ(e.check()->message, QStringLiteral("種目コードが存在しません。(1行目)"));
    e.setCell(0, 5, 1, QStringLiteral("01"));
    EXPECT_EQ(e.check()->message, QStringLiteral("科目コードは必須入力です。(1行目)"));
    e.setCell(0, 7, 1, QStringLiteral("010"));
    e.setCell(0, 9, 1, QStringLiteral("9"));
    EXPECT_EQ(e.check()->message, QStringLiteral("集計コードが存在しません。(1行目)"));
    e.setCell(0, 9, 1, QString()); // a blank summary code is taken
    EXPECT_EQ(e.check()->message, QStringLiteral("単位コードが存在しません。(1行目)")); // m2's stored 9
    e.setCell(2, 2, 1, QStringLiteral("1"));
    EXPECT_EQ(e.check()->message, QStringLiteral("単位コードは必須入力です。(2行目)"));
    e.setCell(2, 2, 2, QStringLiteral("A"));
    EXPECT_FALSE(e.check());
    e.save(*c);
    EXPECT_TRUE(m.MCCIsAllConverted(kSekisanData, QStringLiteral("1")));
    EXPECT_EQ(m.MCCGetKoshuConv(kSekisanData, QStringLiteral("1"), QStringLiteral("12"), QString()).target1, QStringLiteral("01"));
    auto units = c->query(QStringLiteral("SELECT 単位コード, 単位名称, TEV単位コード FROM 単位コード WHERE システム区分 = '2' AND 変換パターン = '1' "
                                         "ORDER BY 単位コード"));
    QStringList stored;
    for (; !units->eof(); units->moveNext())
        stored << units->value(0).toText() + u'|' + units->value(1).toText() + u'|' + units->value(2).toText();
    EXPECT_EQ(stored, (QStringList{QStringLiteral("000004|m2|1"), QStringLiteral("000005|箇所|A")}));
    // A fresh object reads what was saved; pattern 2 is untouched.
    ConvCode again;
    again.loadTables(*c);
    again.MCCAddBui(QStringLiteral("2030"), QString());
    EXPECT_TRUE(again.MCCIsAllConverted(kSekisanData, QStringLiteral("2")));
    EXPECT_FALSE(again.MCCIsAllConverted(kSekisanData, QStringLiteral("1")));
    // A unit name the table cannot hold whole is refused by name.
    m.MCCAddTani(QStringLiteral("平方メートル"));
    ConvCodeEditor wide(m, kSekisanData, 1);
    for (int row = 1; row <= wide.rowCount(2); ++row)
        wide.setCell(2, 2, row, QStringLiteral("1"));
    ASSERT_TRUE(wide.check());
    EXPECT_EQ(wide.check()->message, QStringLiteral("単位名称「平方メートル」は6バイトを超えるため変換できません。(2行目)"));
}

TEV_DB_TEST_SUITE(ConvCodeTables);

} // namespace conv_code_test
