// The columns of the project database that screens, the calculation, the
// reports and the export read and write, with the widths their writers fill
// to the byte, as the empty project template holds them.
#include "app/schema/databases.h"
#include "support/schema_check.h"

#include <gtest/gtest.h>

namespace column_facts_test {

using platform::db::SqlType;
using testsupport::expectColumn;

namespace {

// Returns a reference into the template's own definition, not a copy, so that definition must live
// as long as the tests read from it. The tests here all take their tables from this one place,
// which is why a change to the project template reaches each of them.
const std::vector<platform::db::TableDef>& projectTables()
{
    const schema::SystemDatabase* db = schema::systemDatabase(schema::kProjectTemplate);
    EXPECT_NE(db, nullptr);
    return db->def.tables;
}

// Keeps the order in which the names are written. The position checks on O_仕上部屋定型 and 細目 rely on
// that, while the facts in the other tests do not.
QStringList list(std::initializer_list<const char16_t*> names)
{
    QStringList out;
    for (const char16_t* n : names)
        out << QString::fromUtf16(n);
    return out;
}

// "stem" + n for n in [from, to], n in half-width or full-width digits.
QStringList numbered(const char16_t* stem, int from, int to, bool wide = false, const char16_t* tail = u"")
{
    QStringList out;
    // Both ends are included, so 1 to 9 gives nine names. With from greater than to the list stays
    // empty, and a fact built on it would check nothing.
    for (int n = from; n <= to; ++n) {
        QString digits = QString::number(n);
        // The full-width digits lie in the same order as the ASCII ones, so a fixed offset
        // converts them: '3' is 0x33, less 0x30 plus 0xFF10 gives 0xFF13. The conversion runs
        // digit by digit, so a number such as 12 would come out right as well.
        if (wide)
            for (QChar& c : digits)
                c = QChar(c.unicode() - u'0' + 0xFF10);
        out << QString::fromUtf16(stem) + digits + QString::fromUtf16(tail);
    }
    return out;
}

// One fact stands for every pairing of its tables with its columns: each table must hold each
// column with the same type and size. A table whose column differs in width needs a fact of its
// own.
struct Fact {
    QStringList tables;
    QStringList columns;
    SqlType type;
    // The declared width for VarChar. The number and money types in these facts carry 0, as they
    // have no width to compare.
    int size;
};

// Expands each fact into single column checks. The fact with four O_建具拾 tables and four material
// and specification names, for instance, makes 16 of them. A failed expectation does not end the
// loops, so one run can list several wrong columns.
void expectFacts(const std::vector<Fact>& facts)
{
    const auto& tables = projectTables();
    for (const Fact& f : facts)
        for (const QString& t : f.tables)
            for (const QString& c : f.columns) {
                // All facts pass through the one call below, so its line number alone cannot tell
                // which column failed. The trace adds table.column to any failure raised while
                // this scope is open.
                SCOPED_TRACE((t + QLatin1Char('.') + c).toStdString());
                expectColumn(tables, t, c, f.type, f.size);
            }
}

} // namespace

// Working tables are listed beside their Backup and BK twins, the P_ and S_ tables and the summary
// tables. A name column widened or narrowed in just one of them therefore fails here.
TEST(ColumnFacts, NameColumnsHoldSixtyFourBytes)
{
    // Numbering starts at 2 and gives 49 names, 規格名称2 to 規格名称50. The bare 規格名称 belongs to other
    // tables and is covered by the first fact.
    const QStringList specNames = numbered(u"規格名称", 2, 50);
    // The cross-axis table holds both stems with half-width digits 1 to 9, so this list ends with
    // 18 names.
    QStringList axisNames = numbered(u"仕上名称", 1, 9);
    axisNames += numbered(u"規格名称", 1, 9);
    expectFacts({
        {list({u"O_仕上ﾘｽﾄB1", u"O_仕上ﾘｽﾄB1Backup", u"P_仕上ﾘｽﾄB1", u"仕上計算書", u"部分別集計", u"科目別集計",
               u"科目別階別集計", u"科目別集計ワーク", u"O_仕上拾Ｄ９", u"O_仕上拾Ｄ９Backup", u"O_仕上拾Ｄ９BK"}),
         list({u"仕上名称", u"規格名称"}), SqlType::VarChar, 64},
        {list({u"O_仕上ﾘｽﾄB2", u"O_仕上ﾘｽﾄB2Backup", u"P_仕上ﾘｽﾄB2", u"S_仕上ﾘｽﾄ3", u"O_建具拾３", u"O_建具拾３Backup",
               u"P_建具拾３", u"O_木材拾E91", u"O_木材拾E91Backup", u"P_木材拾E91", u"科目別集計ワーク"}),
         specNames, SqlType::VarChar, 64},
        {list({u"S_仕上ﾘｽﾄ", u"C_建具拾"}), list({u"材料名称", u"規格名称"}), SqlType::VarChar, 64},
        {list({u"O_建具拾１", u"O_建具拾１Backup", u"O_建具拾２", u"O_建具拾２Backup"}),
         list({u"本体材料名称", u"本体規格名称", u"附属材料名称", u"附属規格名称"}), SqlType::VarChar, 64},
        {list({u"O_建具拾C1"}), list({u"建具本体名称", u"附属材料名称", u"附属規格名称"}), SqlType::VarChar, 64},
        {list({u"C_建具廻"}), list({u"附属材料名称", u"附属規格名称"}), SqlType::VarChar, 64},
        {list({u"O_木材拾E9", u"O_木材拾E9Backup", u"C_木材拾E9"}),
         list({u"木材材料名称", u"木材規格名称", u"塗装名称", u"塗装規格名称"}), SqlType::VarChar, 64},
        {list({u"部位別集計横軸"}), axisNames, SqlType::VarChar, 64},
        {list({u"材料名称", u"摘要名称"}), list({u"分類名称"}), SqlType::VarChar, 64},
        {list({u"名称ﾘｽﾄ"}), list({u"名称"}), SqlType::VarChar, 64},
    });
}

TEST(ColumnFacts, PricesFormulasAndLinkColumns)
{
    // Four kinds times nine digits give 36 flag columns, from 細目内１Chk to 細目無９Chk. The digit is
    // full-width while Chk is plain ASCII, and the names must match the template in exactly that
    // mix.
    QStringList detailChecks;
    for (const char16_t* kind : {u"内", u"外", u"雑", u"無"})
        for (int n = 1; n <= 9; ++n)
            detailChecks << QStringLiteral("細目%1%2Chk").arg(QString::fromUtf16(kind)).arg(QChar(0xFF10 + n));
    // The four corners have X, Y and Z, the four side midpoints only X and Y. The eight shape
    // columns and 壁巾木影響無 are in the same list because they too are expected as Money in the room
    // tables.
    const QStringList shapeCorners = list({u"左上X", u"左上Y", u"左上Z", u"左下X", u"左下Y", u"左下Z", u"右上X", u"右上Y",
                                           u"右上Z", u"右下X", u"右下Y", u"右下Z", u"上中X", u"上中Y", u"下中X", u"下中Y",
                                           u"左中X", u"左中Y", u"右中X", u"右中Y", u"左上形状", u"左下形状", u"右上形状",
                                           u"右下形状", u"上中形状", u"下中形状", u"左中形状", u"右中形状",
                                           u"壁巾木影響無"});
    // The room table and its two copies are always checked together, as are the three O_仕上拾Ｄ９
    // tables below. A column changed in one of the three must be changed in the others.
    const QStringList rooms = list({u"O_仕上拾Ｄ１", u"O_仕上拾Ｄ１Backup", u"O_仕上拾Ｄ１BK"});
    const QStringList d9 = list({u"O_仕上拾Ｄ９", u"O_仕上拾Ｄ９Backup", u"O_仕上拾Ｄ９BK"});
    // Equal column names do not imply equal widths: 備考 is 20 in the finish lists and cost
    // summaries but 50 in the room tables. Look the table up here before reusing a width from
    // another one.
    expectFacts({
        {list({u"O_仕上ﾘｽﾄB1", u"O_仕上ﾘｽﾄB1Backup", u"P_仕上ﾘｽﾄB1", u"S_仕上ﾘｽﾄ", u"科目別集計", u"科目別集計ワーク",
               u"科目別階別集計", u"部分別集計", u"部分別集計ワーク"}),
         list({u"単価"}), SqlType::Money, 0},
        {list({u"O_仕上ﾘｽﾄB1", u"O_仕上ﾘｽﾄB1Backup", u"P_仕上ﾘｽﾄB1", u"S_仕上ﾘｽﾄ", u"科目別集計", u"科目別集計ワーク",
               u"科目別階別集計", u"部分別集計", u"部分別集計ワーク"}),
         list({u"備考"}), SqlType::VarChar, 20},
        {list({u"科目別集計", u"科目別集計ワーク", u"科目別階別集計"}), list({u"仕上表部位ｺｰﾄﾞ"}), SqlType::VarChar, 3},
        // Finish codes are ten characters wherever they are stored.
        {list({u"科目別集計", u"科目別集計ワーク", u"科目別階別集計"}), list({u"仕上表仕上ｺｰﾄﾞ"}), SqlType::VarChar, 10},
        {list({u"科目別集計", u"科目別集計ワーク", u"科目別階別集計"}), list({u"仕上表枝番", u"リンクキー１", u"リンクキー２"}),
         SqlType::Int, 0},
        {list({u"科目鑑"}), list({u"ＬＯＧＩＮ"}), SqlType::VarChar, 20},
        {list({u"O_仕上ﾘｽﾄB1", u"O_仕上拾Ｄ９", u"O_仕上拾Ｄ９Backup", u"O_仕上拾Ｄ９BK", u"P_仕上ﾘｽﾄB1", u"S_仕上ﾘｽﾄ",
               u"仕上計算書"}),
         list({u"集計先部位ｺｰﾄﾞ"}), SqlType::VarChar, 3},
        {list({u"S_仕上ﾘｽﾄ"}), detailChecks, SqlType::TinyInt, 0},
        {d9, list({u"ＳＥＱＮＯＳｕｂ"}), SqlType::Int, 0},
        {d9, list({u"増減式"}), SqlType::VarChar, 1024},
        {list({u"増減式", u"増減式新"}), list({u"増減式", u"増減式計算", u"増減式2"}), SqlType::VarChar, 1024},
        {list({u"仕上計算書"}), list({u"計算式"}), SqlType::VarChar, 1024},
        {rooms, list({u"備考"}), SqlType::VarChar, 50},
        {rooms, list({u"編集者"}), SqlType::VarChar, 20},
        {rooms, shapeCorners, SqlType::Money, 0},
        {list({u"O_共通概要A11"}), numbered(u"タイトル", 1, 5, true), SqlType::VarChar, 20},
        {list({u"O_共通概要A11"}), numbered(u"コメント", 1, 5, true), SqlType::VarChar, 80},
        {list({u"O_共通概要A11", u"部位別資料"}), list({u"工事名称"}), SqlType::VarChar, 80},
        {list({u"ﾌﾟﾙｰﾌｴﾗｰ"}), list({u"内容"}), SqlType::VarChar, 80},
        {list({u"ﾌﾟﾙｰﾌｴﾗｰ"}), list({u"仕上拾いフラグ"}), SqlType::VarChar, 1},
        {list({u"ﾌﾟﾙｰﾌｴﾗｰ"}), list({u"材料ＳＥＱＮＯ", u"増減式ＳＥＱＮＯ"}), SqlType::Int, 0},
    });
}

TEST(ColumnFacts, FittingsPrintOptionAndFormulaTables)
{
    // 計算式 shows why facts are split by table: it holds 100 in O_建具拾C1 and C_建具拾 but 50 in O_建具拾１
    // and O_建具拾２. A formula that fits the first pair can be too long for the second.
    expectFacts({
        {list({u"O_建具拾１", u"O_建具拾１Backup", u"O_建具拾C1"}), list({u"建具形状"}), SqlType::VarChar, 2},
        {list({u"O_建具拾C1", u"C_建具拾"}), list({u"計算式"}), SqlType::VarChar, 100},
        {list({u"O_建具拾C1", u"C_建具拾", u"O_建具拾１", u"O_建具拾２"}), list({u"倍数"}), SqlType::VarChar, 3},
        {list({u"O_建具拾C1", u"C_建具拾", u"O_建具拾１", u"O_建具拾２"}), list({u"合計数量"}), SqlType::VarChar, 20},
        {list({u"O_建具拾C1", u"C_建具廻", u"O_建具拾１", u"O_建具拾２"}), list({u"附属計算式"}), SqlType::VarChar, 50},
        {list({u"O_建具拾C1", u"C_建具廻", u"O_建具拾１", u"O_建具拾２"}), list({u"附属倍数"}), SqlType::VarChar, 3},
        {list({u"O_建具拾C1", u"C_建具廻", u"O_建具拾１", u"O_建具拾２"}), list({u"附属合計数量"}), SqlType::VarChar, 20},
        {list({u"O_建具拾C1", u"C_建具廻"}), list({u"個所"}), SqlType::VarChar, 5},
        {list({u"O_建具拾１", u"O_建具拾２"}), list({u"計算式", u"表示計算式"}), SqlType::VarChar, 50},
        {list({u"O_建具拾２", u"O_建具拾２Backup"}), list({u"附属個所"}), SqlType::VarChar, 5},
        {list({u"印刷情報"}),
         list({u"仕上比較表", u"仕上比較表範囲", u"部位別集計表比較", u"科目別集計表比較", u"階別科目別集計表比較",
               u"建具計算書", u"建具計算書範囲", u"科目別集計表備考指示"}),
         SqlType::TinyInt, 0},
        {list({u"印刷情報"}), list({u"仕上比較表範囲仕上区分", u"仕上比較表開始頁", u"建具計算書範囲仕上区分", u"建具計算書開始頁"}),
         SqlType::SmallInt, 0},
        {list({u"印刷情報"}), list({u"部位別集計表比較物件", u"科目別集計表比較物件", u"階別科目別集計表比較物件"}),
         SqlType::VarChar, 80},
        // Room numbers are four characters, as in the room tables.
        {list({u"オプション"}), list({u"部屋NO初期値"}), SqlType::VarChar, 4},
        {list({u"オプション"}), list({u"名称ﾏｽﾀｰserver名"}), SqlType::VarChar, 32},
        {list({u"オプションＶ２"}), list({u"部屋NO自動設定", u"建具記号変換", u"形状表示"}), SqlType::TinyInt, 0},
        {list({u"オプションＶ４"}),
         list({u"V4_Opt_資料数量出力設定", u"V4_Opt_TRELVAN_データ出力ﾀｲﾌﾟ", u"V4_Opt_TRELVAN_出力数量",
               u"V4_Opt_TRELVAN_数量端数丸め", u"V4_Opt_TRELVAN_科目別_部位_名称文字セット",
               u"V4_Opt_TRELVAN_部分別_部位_名称文字セット", u"V4_Opt_TRELVAN_場所名称未入力時設定",
               u"V4_Opt_TRELVAN_名称空白文字挿入", u"V4_Opt_TRELVAN_出力バージョン"}),
         SqlType::TinyInt, 0},
        {list({u"オプションＶ４"}),
         list({u"V4_Opt_TRELVAN_内外区分名称記号_左", u"V4_Opt_TRELVAN_内外区分名称記号_右",
               u"V4_Opt_TRELVAN_仕上区分名称記号_左", u"V4_Opt_TRELVAN_仕上区分名称記号_右"}),
         SqlType::VarChar, 50},
        // Finish classes run up to 999: the defaults are no single byte.
        {list({u"オプションＶ４"}),
         list({u"V4_Opt_仕上区分既定値_内部", u"V4_Opt_仕上区分既定値_外部", u"V4_Opt_仕上区分既定値_雑"}),
         SqlType::SmallInt, 0},
        {list({u"科目設定"}), list({u"建具内装"}), SqlType::VarChar, 3},
    });
    // The columns of 自動演算式 and ﾒﾓﾘ式物件 are checked with a fifth argument that Fact has no field
    // for, so they cannot go through expectFacts. It is true for the two leading Int columns of
    // each table and false for the rest.
    const auto& tables = projectTables();
    expectColumn(tables, QStringLiteral("自動演算式"), QStringLiteral("ﾀｲﾌﾟ"), SqlType::Int, 0, true);
    expectColumn(tables, QStringLiteral("自動演算式"), QStringLiteral("コード"), SqlType::Int, 0, true);
    expectColumn(tables, QStringLiteral("自動演算式"), QStringLiteral("演算式"), SqlType::VarChar, 54, false);
    expectColumn(tables, QStringLiteral("自動演算式"), QStringLiteral("備考"), SqlType::VarChar, 60, false);
    expectColumn(tables, QStringLiteral("ﾒﾓﾘ式物件"), QStringLiteral("キー１"), SqlType::Int, 0, true);
    expectColumn(tables, QStringLiteral("ﾒﾓﾘ式物件"), QStringLiteral("コード"), SqlType::Int, 0, true);
    expectColumn(tables, QStringLiteral("ﾒﾓﾘ式物件"), QStringLiteral("記号"), SqlType::VarChar, 2, false);
    // The formula and comment widths of this table, 54 and 60, equal those of 演算式 and 備考 in 自動演算式
    // above.
    expectColumn(tables, QStringLiteral("ﾒﾓﾘ式物件"), QStringLiteral("計算式"), SqlType::VarChar, 54, false);
    expectColumn(tables, QStringLiteral("ﾒﾓﾘ式物件"), QStringLiteral("計"), SqlType::Money, 0, false);
    expectColumn(tables, QStringLiteral("ﾒﾓﾘ式物件"), QStringLiteral("コメント"), SqlType::VarChar, 60, false);
    // The names pair by index with the types array that follows, so both must be edited together.
    // Index 6, 部屋ＮＯ, meets VarChar 4, and index 11, 仕上コード, meets VarChar 10.
    const QStringList standardRoom = list({u"キー１", u"行ＮＯ", u"内外区分", u"仕上区分ｺｰﾄﾞ", u"階ｺｰﾄﾞ1", u"階ｺｰﾄﾞ2",
                                           u"部屋ＮＯ", u"部屋名称ｺｰﾄﾞ", u"部屋名称", u"個所", u"部位コード",
                                           u"仕上コード", u"ＳＥＱＮＯ"});
    const std::pair<SqlType, int> types[] = {{SqlType::Int, 0},      {SqlType::Int, 0},      {SqlType::SmallInt, 0},
                                             {SqlType::SmallInt, 0}, {SqlType::VarChar, 2},  {SqlType::VarChar, 2},
                                             {SqlType::VarChar, 4},  {SqlType::VarChar, 3},  {SqlType::VarChar, 40},
                                             {SqlType::VarChar, 3},  {SqlType::VarChar, 3},  {SqlType::VarChar, 10},
                                             {SqlType::Int, 0}};
    // The bound comes from the 13 names, not from the types, so a name added without its type
    // would read past the end of the array.
    for (qsizetype i = 0; i < standardRoom.size(); ++i)
        expectColumn(tables, QStringLiteral("O_仕上部屋定型"), standardRoom[i], types[i].first, types[i].second);
}

// The detail-item cache reads the first twelve columns of 細目 by position.
TEST(ColumnFacts, DetailItemColumnsKeepTheirOrder)
{
    const platform::db::TableDef* t = testsupport::find(projectTables(), QStringLiteral("細目"));
    // A fatal check, because the next statement dereferences the pointer.
    ASSERT_NE(t, nullptr);
    // Compares the whole list, so a column inserted, renamed, moved or appended fails. The twelve
    // columns read by position end with 細目枝番, and 更新 is the thirteenth.
    EXPECT_EQ(testsupport::columnNames(*t),
              list({u"拾い区分", u"仕上区分", u"内外", u"部位ｺｰﾄﾞ", u"仕上ｺｰﾄﾞ", u"枝番", u"キー１", u"キー２", u"科目",
                    u"集計", u"細目", u"細目枝番", u"更新"}));
}

} // namespace column_facts_test
