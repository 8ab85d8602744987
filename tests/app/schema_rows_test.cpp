// The rows the databases are delivered with, filled on both backends into
// the tables of the schema: a few characteristic rows of each set, the fill
// leaving tables with rows alone, and a failed fill leaving nothing behind.
#include "app/schema/master_tables.h"
#include "app/schema/option_tables.h"
#include "app/schema/shipped_rows.h"
#include "app/schema/summary_tables.h"
#include "app/schema/system_tables.h"
#include "support/dbtest.h"

#include <gtest/gtest.h>

namespace schema_rows_test {

using namespace schema;
using platform::Error;
using platform::Value;
using platform::db::Connection;

namespace {

class ShippedRows : public testsupport::DbTest {
protected:
    std::unique_ptr<Connection> database(const std::vector<std::vector<TableDef>>& lists)
    {
        auto c = newDatabase(QStringLiteral("Q80_rows"));
        for (const auto& list : lists)
            for (const TableDef& t : list)
                c->createTable(t);
        return c;
    }
    long long count(Connection& c, const QString& table)
    {
        return c.scalar(QStringLiteral("SELECT COUNT(*) FROM [%1]").arg(table)).toInt();
    }
    // One row's columns as display texts ("<null>" for null).
    QStringList row(Connection& c, const QString& sql, const QStringList& columns, const platform::db::Params& p)
    {
        auto rs = c.query(sql, p);
        QStringList out;
        if (rs->eof())
            return out;
        for (const QString& col : columns) {
            const Value v = rs->value(col);
            out << (v.isNull() ? QStringLiteral("<null>") : v.toDisplayText());
        }
        return out;
    }
};

} // namespace

TEST_P(ShippedRows, ErrorTexts)
{
    auto c = database({errorTextTables()});
    fillShippedRows(*c, DatabaseKind::ErrorTexts);
    // first rows, check codes, the fitting checks' codes, detail codes
    EXPECT_EQ(count(*c, QStringLiteral("エラーファイル")), 28 + 279 + 71 + 1512);

    const QStringList cols = {QStringLiteral("区分"), QStringLiteral("カラム"), QStringLiteral("エラー内容"),
                              QStringLiteral("エラー対処"), QStringLiteral("項目名"), QStringLiteral("仕上拾いフラグ")};
    struct Case {
        const char* code;
        QStringList expected;
    };
    const Case cases[] = {
        {"D91460", {"E", "20-73", "数式エラー", "ショット記号aa～zzを確認する", "計算式", "2"}},
        {"Y99999", {"W", "", "計算式チェックなし", "チェック計算処理を実行する", "<null>", "<null>"}},
        {"D91480", {"E", "", "仕上区分ｺｰﾄﾞエラー", "概要３科目で入力した仕上区分ｺｰﾄﾞを入力する", "仕上区分ｺｰﾄﾞ", "1"}},
        {"D91240", {"W", " 3- 5", "減分対象部位コードエラー", "計算条件に部位コードが未入力", "増減式", ""}},
        {"C12303", {"E", "", "数式エラー", "建具形状が空白、13の場合に計算式で使用できる建具寸法記号はW,Hである", "計算式", ""}},
        // the take-off checks and the run: item-line codes point at the item
        {"D10120", {"E", "", "部屋ＮＯ重複エラー", "同じ階で部屋ＮＯを重複させない", "部屋ＮＯ", ""}},
        // the room dialog of the by-part summary editor: a rule that stops it, a finding that does not
        {"D10260", {"E", "", "タイプエラー", "雑の時はタイプをスペースにする", "タイプ", ""}},
        {"D10290", {"W", "", "寸法エラー", "タイプがスペースの時は増減寸法Ｘをスペースにする", "増減寸法Ｘ", ""}},
        {"D91310", {"E", "", "仕上コードエラー", "ZZZZZZZZZZは使用しない", "仕上コード", "1"}},
        {"M99999", {"C", "", "科目振替無し", "振替科目999の明細は集計しない", "振替科目", "1"}},
        {"D91210", {"Z", "20-73", "増減式表示エラー", "計算式を複数行に分けて入力する", "計算式", "2"}},
        // the outline, finish-list and timber checks
        {"A20030", {"E", "", "科目構成重複エラー", "同じ科目構成を重複させない", "科目構成", ""}},
        {"B10310", {"E", "", "行数オーバー", "主仕上と下地４０種類までにする", "仕上", ""}},
        // the finish dialog of the by-part summary editor
        {"B10090", {"E", "", "振替科目エラー", "振替科目を入力する", "振替科目", ""}},
        {"B10510", {"E", "", "集計コードエラー", "仕上拾いで集計コードの有る科目には集計コードを入力する", "集計", ""}},
        {"E10130", {"E", "", "部屋ＮＯ重複エラー", "同じ階と仕上区分で部屋ＮＯを重複させない", "部屋ＮＯ", ""}},
        // the fitting checks
        {"C19000", {"E", "", "建具記号エラー", "英小文字１文字の建具記号は使用しない", "建具記号", ""}},
        // codes without their name: the remedy names the master to fill
        {"A50010", {"E", "", "仕上区分コードエラー", "仕上名称ﾏｽﾀｰの区分名称に登録した仕上区分コードを入力する", "仕上区分", ""}},
        {"A20020", {"E", "", "種目コードエラー", "仕上名称ﾏｽﾀｰの種目名称に登録した種目コードを入力する", "種目", ""}},
        {"A20051",
         {"E", "", "科目コードエラー", "仕上名称ﾏｽﾀｰの科目名称に登録し上位の構成に合った科目コードを入力する", "科目", ""}},
        {"A30070", {"E", "", "集計名称未登録", "仕上名称ﾏｽﾀｰに集計名称を登録する", "集計", ""}},
        // detail-code texts: area, base + 4 × detail number + class
        {"B13000", {"E", "", "細目内コードエラー", "数字を入力する", "細目内コード", ""}},
        {"C14005", {"E", "57", "単位コードエラー", "細目外１コード別に単位コードを統一する", "単位コード", ""}},
        {"B16042", {"E", "", "建具本体の明細とは集計できない", "建具本体の明細と集計してる。細目雑１０コード別に拾い区分を統一する", "細目雑１０コード", ""}},
        {"E98083", {"E", "", "木材拾いの明細とは集計できない", "木材拾いの明細と集計してる。細目無２０コード別に拾い区分を統一する", "細目無２０コード", ""}},
    };
    for (const Case& cs : cases)
        EXPECT_EQ(row(*c, QStringLiteral("SELECT * FROM エラーファイル WHERE エラーコード = ?"), cols, {QString::fromUtf8(cs.code)}),
                  cs.expected)
            << cs.code;
    // Past the last code of a group there is none.
    for (const char* code : {"B13084", "E98084", "B19000"})
        EXPECT_TRUE(row(*c, QStringLiteral("SELECT * FROM エラーファイル WHERE エラーコード = ?"), cols, {QString::fromUtf8(code)}).isEmpty())
            << code;

    // A second fill finds the rows and adds nothing.
    fillShippedRows(*c, DatabaseKind::ErrorTexts);
    EXPECT_EQ(count(*c, QStringLiteral("エラーファイル")), 28 + 279 + 71 + 1512);
}

TEST_P(ShippedRows, CodeClassesOfNameMastersProjectsAndWorkFiles)
{
    for (DatabaseKind kind : {DatabaseKind::NameMaster, DatabaseKind::WorkFile})
        ASSERT_EQ(shippedRows(kind).size(), 1u);
    // A project also gets its one row of input-edit flags, all unchanged.
    const std::vector<ShippedTable> project = shippedRows(DatabaseKind::Project);
    ASSERT_EQ(project.size(), 2u);
    EXPECT_EQ(project[1].table, QStringLiteral("入力編集ﾁｪｯｸ"));
    ASSERT_EQ(project[1].rows.size(), 1u);
    EXPECT_EQ(project[1].rows[0].size(), 10u);
    auto c = database({nameMasterTables()});
    fillShippedRows(*c, DatabaseKind::NameMaster);
    auto rs = c->query(QStringLiteral("SELECT 区分, 区分名 FROM ｺｰﾄﾞ分類ﾃｰﾌﾞﾙ ORDER BY 出力順"));
    QStringList printed;
    for (; !rs->eof(); rs->moveNext())
        printed << rs->value(0).toDisplayText() + rs->value(1).toDisplayText();
    EXPECT_EQ(printed, (QStringList{"1種目", "2部分", "3科目", "4部位", "5集計", "A内外", "B区分", "6ﾀｲﾌﾟ", "7部屋",
                                    "C場所", "8材料", "9摘要"}));
}

// A table holding a row keeps it and gets nothing more.
TEST_P(ShippedRows, TableWithRowsIsLeftAlone)
{
    auto c = database({{codeClassTable()}, projectOptionTables()});
    c->execute(QStringLiteral("INSERT INTO ｺｰﾄﾞ分類ﾃｰﾌﾞﾙ (区分, 区分名, 出力順) VALUES ('1', '独自', 99)"));
    fillShippedRows(*c, DatabaseKind::Project);
    EXPECT_EQ(count(*c, QStringLiteral("ｺｰﾄﾞ分類ﾃｰﾌﾞﾙ")), 1);
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT 区分名 FROM ｺｰﾄﾞ分類ﾃｰﾌﾞﾙ")).toDisplayText(), QStringLiteral("独自"));
    // The empty table of input-edit flags gets its one row.
    EXPECT_EQ(count(*c, QStringLiteral("入力編集ﾁｪｯｸ")), 1);
}

TEST_P(ShippedRows, BasicInformationDefaults)
{
    auto c = database({basicInfoSystemTables(), basicInfoOptionTables(), basicInfoMasterTables(), summaryBasicInfoTables()});
    fillShippedRows(*c, DatabaseKind::BasicInfo);

    // Built-in automatic formulas: codes 1 to 4 of types 0 to 3 and 6, 1 to 3 of 4, 5 and 7.
    EXPECT_EQ(count(*c, QStringLiteral("自動演算式")), 29);
    const QStringList fcols = {QStringLiteral("演算式"), QStringLiteral("備考")};
    const QString byKey = QStringLiteral("SELECT * FROM 自動演算式 WHERE ﾀｲﾌﾟ = ? AND コード = ?");
    EXPECT_EQ(row(*c, byKey, fcols, {0, 3}), (QStringList{"(A+B)*2*(E-F)", "壁面積(巾木減分)"}));
    EXPECT_EQ(row(*c, byKey, fcols, {3, 1}), (QStringList{"A*B+C*D", "部屋面積"}));
    EXPECT_EQ(row(*c, byKey, fcols, {6, 4}), (QStringList{"C*B*2*E+D*A*2", "軒面積(勾配あり)"}));
    EXPECT_EQ(row(*c, byKey, fcols, {7, 2}), (QStringList{"A*(B-F)", "外壁面積(巾木減分)"}));
    EXPECT_TRUE(row(*c, byKey, fcols, {5, 4}).isEmpty());

    // The default option rows.
    EXPECT_EQ(row(*c, QStringLiteral("SELECT * FROM オプションＶ３"),
                  {QStringLiteral("キー"), QStringLiteral("細目コード番号"), QStringLiteral("V3_Opt_20"), QStringLiteral("V3_Opt_21")}, {}),
              (QStringList{"1", "10", "0", ""}));
    EXPECT_EQ(row(*c, QStringLiteral("SELECT * FROM オプションＶ４"),
                  {QStringLiteral("キー"), QStringLiteral("V4_Opt_内部仕上区分集計"), QStringLiteral("V4_Opt_屋根勾配小数桁"),
                   QStringLiteral("V4_Opt_TRELVAN_出力バージョン"), QStringLiteral("V4_Opt_TRELVAN_データ出力タイプ"),
                   QStringLiteral("V4_Opt_30"), QStringLiteral("V4_Opt_TRELVAN_建具合算")},
                  {}),
              (QStringList{"1", "0", "2", "2", "0", "", "<null>"}));
    // The project switches: present (the drawing link needs TYPE_COEXIST), all 0.
    EXPECT_EQ(count(*c, QStringLiteral("オプションＶ５")), 3);
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT オプション値 FROM オプションＶ５ WHERE オプションキー = 'TYPE_COEXIST'")).toDisplayText(),
              QStringLiteral("0"));
    // The basic information at the current schema version.
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT DBVer FROM 基本情報")).toInt(), 3);
    // The document-quantity ranges a new project copies: a decade a part family.
    EXPECT_EQ(row(*c, QStringLiteral("SELECT * FROM 資料数量設定"),
                  {QStringLiteral("ID"), QStringLiteral("床１"), QStringLiteral("床２"), QStringLiteral("床３"),
                   QStringLiteral("巾木１"), QStringLiteral("壁１"), QStringLiteral("天井２"), QStringLiteral("廻縁２")},
                  {}),
              (QStringList{"1", "10", "19", "<null>", "20", "30", "49", "59"}));
}

// A failing fill (here: a table the database lacks) leaves no row of the set.
TEST_P(ShippedRows, FailedFillLeavesNothing)
{
    // The basic information and the automatic formulas are filled before the
    // missing option tables are reached.
    auto c = database({basicInfoSystemTables(), basicInfoMasterTables()});
    EXPECT_THROW(fillShippedRows(*c, DatabaseKind::BasicInfo), Error);
    EXPECT_EQ(count(*c, QStringLiteral("基本情報")), 0);
    EXPECT_EQ(count(*c, QStringLiteral("自動演算式")), 0);
    EXPECT_FALSE(c->inTransaction());
}

TEV_DB_TEST_SUITE(ShippedRows);

} // namespace schema_rows_test
