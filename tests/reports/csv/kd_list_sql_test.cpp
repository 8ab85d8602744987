// The structural list statements and report routines over a structural
// database made here: every list name's statement run on both backends with
// its columns, fillers, order and SEQ range checked; the calculation sheet's
// part ranges; the summaries and contrasts; the print settings, material
// names, unit weights, texts and ratios; the header and footer of a layout.
#include "common/settings_files.h"
#include "platform/db/connection.h"
#include "platform/db/schema.h"
#include "platform/messages.h"
#include "platform/report/layout.h"
#include "reports/csv/kd_list_sql.h"
#include "reports/csv/kd_report.h"
#include "reports/runtime/runtime.h"
#include "support/dbtest.h"
#include "support/report_services.h"
#include "support/scoped_env.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace kd_list_sql_test {

using namespace Qt::StringLiterals;
using platform::Value;
using platform::db::ColumnDef;
using platform::db::Connection;
using platform::db::SqlType;
using platform::db::TableDef;

namespace {

// "name:t" text, "name:i" whole number, "name:f" real.
void makeTable(Connection& c, const QString& name, const QStringList& cols)
{
    // Splits each "name:letter" at the last colon, so "キー:i" gives the column キー of type Int. Text
    // columns get size 40, which every text value inserted below has to fit.
    TableDef t;
    t.name = name;
    for (const QString& colDef : cols) {
        const QString n = colDef.section(u':', 0, -2);
        const QChar k = colDef.back();
        ColumnDef d;
        d.name = n;
        d.type = k == u'i' ? SqlType::Int : k == u'f' ? SqlType::Float : SqlType::VarChar;
        d.size = k == u't' ? 40 : 0;
        t.columns.push_back(d);
    }
    c.createTable(t);
}

// Describes what one list statement must return. The same entry serves twice: partColumns() builds
// the source table from it, and the first test checks the statement's result against it, so a
// wrong number here shows up as a failed column count.
struct ListShape {
    const char16_t* name;
    const char16_t* table;
    const char16_t* tag;
    // Also decides the expected layout: part 1 must end with 集計部位 and part 2 with 記号印刷, while part
    // 0 has no fixed closing column.
    int part; // 0 one statement, 1 and 2 the two parts
    int columns;
    QStringList anchors; // named columns the fillers follow (besides the tag)
    // The number of blank columns the statement adds itself. They count in `columns` but must not
    // be created in the table.
    int fillers;
};

const std::vector<ListShape>& shapes()
{
    // Built once and returned by reference, so the pointers into it that the tests take stay
    // valid. The two parts of a list name the same table, which must therefore hold the columns of
    // both.
    static const std::vector<ListShape> s = {
        {u"基礎リスト-1", u"基礎リスト", u"区分Ｂ１", 1, 39, {}, 0},
        {u"基礎リスト-2", u"基礎リスト", u"区分Ｂ２", 2, 37, {u"縦筋指示"_s}, 1},
        {u"柱リスト-1", u"柱リスト", u"区分Ｃ１", 1, 45, {}, 0},
        {u"柱リスト-2", u"柱リスト", u"区分Ｃ２", 2, 36,
         {u"参照階"_s, u"主筋３本数"_s, u"補強２本数"_s, u"フープ一般径_中子"_s, u"フープ一般長さ_中子"_s, u"フープ仕口径_中子"_s,
          u"フープ仕口長さ_中子"_s},
         7},
        {u"梁リスト-1", u"梁リスト", u"区分Ｇ１", 1, 61, {}, 0},
        {u"梁リスト-2", u"梁リスト", u"区分Ｇ２", 2, 58, {u"二段受径"_s}, 1},
        {u"床一般リスト-1", u"床一般リスト", u"区分Ｓ１", 1, 46, {}, 0},
        {u"床一般リスト-2", u"床一般リスト", u"区分Ｓ２", 2, 45, {u"厚２"_s, u"長辺数"_s}, 3},
        {u"床汎用リスト", u"床汎用リスト", u"区分Ｓ３", 0, 24, {u"集計部位"_s, u"記号印刷"_s}, 0},
        {u"礎版ハンチリスト", u"礎版ハンチリスト", u"区分Ｓ４", 0, 22, {}, 0},
        {u"壁リスト-1", u"壁リスト", u"区分Ｗ１", 1, 42, {}, 0},
        {u"壁リスト-2", u"壁リスト", u"区分Ｗ２", 2, 36, {u"厚"_s, u"横筋内ピッチ"_s, u"上下内長さ"_s}, 3},
        {u"地下壁リスト-1", u"地下壁リスト", u"区分Ｗ３", 1, 43, {}, 0},
        {u"地下壁リスト-2", u"地下壁リスト", u"区分Ｗ４", 2, 39, {u"厚"_s, u"上下内中央長さ"_s}, 2},
        {u"階段リスト-1", u"階段リスト", u"区分Ｘ１", 1, 44, {}, 0},
        {u"階段リスト-2", u"階段リスト", u"区分Ｘ２", 2, 36, {u"型枠種別"_s, u"斜補強２本数"_s}, 3},
        {u"パラペットリスト-1", u"パラペットリスト", u"区分Ｒ１", 1, 42, {}, 0},
        {u"パラペットリスト-2", u"パラペットリスト", u"区分Ｒ２", 2, 30, {u"定着アゴ縦"_s}, 2},
        {u"雑資料リスト", u"雑資料リスト", u"区分Ｚ１", 0, 27, {}, 0},
        {u"基礎拾い", u"基礎拾い", u"区分Ｂ９", 0, 24, {}, 0},
        {u"柱拾い", u"柱拾い", u"区分Ｃ９", 0, 21, {}, 0},
        {u"梁拾い", u"梁拾い", u"区分Ｇ９", 0, 53, {}, 0},
        {u"礎版拾い", u"礎版拾い", u"区分Ｓ８", 0, 23, {}, 0},
        {u"スラブ拾い", u"スラブ拾い", u"区分Ｓ9", 0, 29, {}, 0},
        {u"床１本拾い", u"床１本拾い", u"区分Ｓ７", 0, 32, {}, 0},
        {u"壁拾い", u"壁拾い", u"区分Ｗ９", 0, 48, {}, 0},
        {u"壁式拾いPrtWk", u"壁式拾い", u"区分ＷＺ", 0, 42, {}, 0},
        {u"階段拾い", u"階段拾い", u"区分Ｘ９", 0, 20, {}, 0},
        {u"パラペット拾い", u"パラペット拾い", u"区分Ｒ９", 0, 13, {u"記号"_s, u"接続記号左"_s, u"接続記号右"_s}, 0},
        {u"雑資料拾い", u"雑資料拾い", u"区分Ｚ８", 0, 13, {}, 0},
        {u"雑拾い", u"雑拾い", u"区分Ｚ９", 0, 33, {}, 0},
    };
    return s;
}

// The columns of one part: the tag, the anchors, numbered items, and the
// part's closing column; `columns` counts the statement's output (fillers
// included, 雑拾い without its source marker).
QStringList partColumns(const ListShape& s)
{
    QStringList cols{QString::fromUtf16(s.tag) + u":t"_s};
    // A second part returns キー and its tag but no ＳＥＱ, hence 2 rather than 3 columns that exist
    // before anything else is counted.
    int fixed = s.part == 2 ? 2 : 3; // キー (ＳＥＱ) and the tag
    QStringList closing;
    if (s.part == 1)
        closing << u"集計部位:i"_s;
    if (s.part == 2)
        closing << u"記号印刷:i"_s;
    fixed += static_cast<int>(closing.size()) + s.fillers;
    // Anchors are made under their real names because the statement refers to them by name. One
    // that is also the closing column is skipped, since a table cannot hold the same column twice.
    for (const QString& a : s.anchors)
        if (!closing.contains(a + u":i"_s))
            cols << a + u":t"_s, ++fixed;
    // Numbered items fill up whatever is left. For 基礎リスト-2 `fixed` is 2 + 1 closing + 1 filler + 1
    // anchor = 5, so 32 items bring it to 37. The part number in the item name keeps the two parts
    // of one table from clashing.
    for (int i = 1; fixed < s.columns; ++i, ++fixed)
        cols << QStringLiteral("項目%1_%2:t").arg(s.part).arg(i);
    // The closing column goes last because the test looks for it in the last field of the result.
    return cols + closing;
}

void makeListTables(Connection& c)
{
    // QHash has no stable order, so `order` keeps the sequence in which the tables are first met.
    // キー and ＳＥＱ are added just once per table, before the columns of its first part.
    QHash<QString, QStringList> tables;
    QStringList order;
    for (const ListShape& s : shapes()) {
        const QString t = QString::fromUtf16(s.table);
        if (!tables.contains(t)) {
            order << t;
            tables[t] = {u"キー:i"_s, u"ＳＥＱ:t"_s};
        }
        tables[t] += partColumns(s);
    }
    // 雑拾い reads from two tables of the same shape. The copy gets keys raised by 10, so 11 to 13 in
    // a result show that a row came from 雑拾いＡ.
    tables[u"雑拾いＡ"_s] = tables[u"雑拾い"_s];
    order << u"雑拾いＡ"_s;
    for (const QString& t : order) {
        makeTable(c, t, tables[t]);
        // Three rows: キー 3, 1, 2 with SEQ 5, 1, 12.
        const int keys[] = {3, 1, 2};
        // ＳＥＱ is stored as text here on purpose for the range check: 5, 1 and 12 sort differently
        // as texts and as numbers. The keys are inserted as 3, 1, 2, so ascending output proves
        // that the statement sorts.
        const char16_t* seqs[] = {u"5", u"1", u"12"};
        for (int i = 0; i < 3; ++i)
            c.execute(u"INSERT INTO "_s + t + u" (キー, ＳＥＱ) VALUES (?, ?)"_s,
                      {keys[i] + (t == u"雑拾いＡ" ? 10 : 0), QString::fromUtf16(seqs[i])});
    }
    // No WHERE, so all three rows get the symbols and the test may read whichever row comes first.
    c.execute(u"UPDATE パラペット拾い SET 記号 = 'P1', 接続記号左 = 'L1'"_s);
    makeTable(c, u"階基準"_s,
              {u"キー:i"_s, u"ＳＥＱ:i"_s, u"区分Ａ５:t"_s, u"階垂直:t"_s, u"階水平:t"_s, u"階高:f"_s, u"面積:f"_s,
               u"コンクリート垂直:t"_s, u"コンクリート水平:t"_s, u"基礎台数:i"_s, u"柱台数:i"_s, u"大梁部位:i"_s,
               u"大梁記号寸法:t"_s, u"大梁延長:f"_s, u"小梁部位:i"_s, u"小梁記号寸法:t"_s, u"小梁延長:f"_s, u"スラブ記号:t"_s,
               u"壁延長:f"_s});
    // Floors: キー 1..3 with SEQ 30, 10, 20 (the stock-length summary joins on SEQ).
    c.execute(u"INSERT INTO 階基準 (キー, ＳＥＱ, 階垂直, 階水平, 階高, 面積, 大梁記号寸法) VALUES (1, 30, '1F', '1階', 3.5, 100, 'G1'),"
              u" (2, 10, '2F', '2階', 3.2, 90, 'G2'), (3, 20, 'RF', '屋上', 0, 0, NULL)"_s);
    // Seven columns are made but the statement returns six, so the table's column count is not the
    // expected one for this list. Its two rows go in with the higher key first.
    makeTable(c, u"建具開口リスト"_s, {u"キー:i"_s, u"ＳＥＱ:t"_s, u"区分Ｗ５:t"_s, u"記号:t"_s, u"寸法Ｗ:f"_s, u"寸法Ｈ:f"_s, u"備考:t"_s});
    c.execute(u"INSERT INTO 建具開口リスト (キー, ＳＥＱ, 記号) VALUES (2, '2', 'AW1'), (1, '1', 'SD1')"_s);
}

// One column set for the six summary tables, so that the same rows can be inserted into each and
// the expected figures of the different summaries can be compared.
const QStringList kKindCols = {u"部位コード:i"_s, u"階コード:i"_s, u"部材コード:i"_s, u"地下地上区分:i"_s, u"コンクリート強度:t"_s,
                               u"型枠種別:t"_s, u"鉄筋ﾀｲﾌﾟ:i"_s, u"材種コード:t"_s, u"鉄筋径:i"_s, u"ガス圧径１:i"_s,
                               u"ガス圧径２:i"_s, u"機械式径１:i"_s, u"機械式径２:i"_s, u"溶接径:i"_s, u"溶接コード:t"_s,
                               u"ワイヤーコード:t"_s, u"数量:f"_s, u"ロス率:f"_s};

void makeOtherTables(Connection& c)
{
    makeTable(c, u"部位名称"_s, {u"部位コード:i"_s, u"部位名称:t"_s, u"SEQ:i"_s});
    // SEQ differs from the code order: 柱 (code 2) comes first, 基礎 (code 1) second. Results sorted
    // by part show 2 before 1, which tells a sort by SEQ from one by code.
    c.execute(u"INSERT INTO 部位名称 VALUES (1, '基礎', 2), (2, '柱', 1), (3, '梁', 3)"_s);
    makeTable(c, u"計算"_s, {u"階コード:i"_s, u"部位コード:i"_s, u"拾い用紙番号:i"_s, u"プルーフＳＥＱ:i"_s, u"連番:i"_s,
                             u"通り名称:t"_s, u"数量:f"_s});
    // Five rows over three parts and three floors, inserted out of part order. The range test
    // counts on exactly these combinations, so a row added here changes its expected lists.
    c.execute(u"INSERT INTO 計算 VALUES (1, 1, 1, 1, 1, 'X1', 1.5), (2, 1, 1, 1, 2, 'X1', 2), (1, 2, 1, 1, 1, 'Y1', 3),"
              u" (3, 2, 1, 1, 1, 'Y2', 4), (2, 3, 1, 1, 1, 'Z1', 5)"_s);
    for (const QString& t : {u"床資料計算"_s, u"雑資料計算"_s})
        makeTable(c, t, {u"部位コード:i"_s, u"記号:t"_s, u"階ｺｰﾄﾞ1:i"_s, u"階ｺｰﾄﾞ2:i"_s, u"枝番:i"_s, u"数量:f"_s});
    // S2 is inserted before S1, and the two floor codes of a row differ, so the test can see both
    // the sort and that each floor name is looked up separately.
    c.execute(u"INSERT INTO 床資料計算 VALUES (5, 'S2', 1, 2, 1, 1), (5, 'S1', 2, 3, 1, 2)"_s);
    c.execute(u"INSERT INTO 雑資料計算 VALUES (9, 'Z1', 1, 2, 2, 1), (9, 'Z1', 1, 2, 1, 2)"_s);
    for (const QString& t : {u"床資料鉄筋明細"_s, u"雑資料鉄筋明細"_s}) {
        makeTable(c, t, {u"部位コード:i"_s, u"記号:t"_s, u"階ｺｰﾄﾞ1:i"_s, u"階ｺｰﾄﾞ2:i"_s, u"枝番:i"_s, u"材種コード:t"_s, u"本数:i"_s});
        c.execute(u"INSERT INTO "_s + t + u" VALUES (5, 'S1', 1, 2, 2, 'A', 4), (5, 'S1', 1, 2, 1, 'B', 3)"_s);
    }
    makeTable(c, u"物件概要３鉄筋"_s, {u"材種コード:t"_s, u"変更名称:t"_s, u"歩掛対象外:i"_s});
    // The codes are inserted in descending order with an empty one last. The rebar name table must
    // come out ascending and without the empty code, so it has two entries from three rows.
    c.execute(u"INSERT INTO 物件概要３鉄筋 VALUES ('B', 'SD345', 0), ('A', 'SD295A', 1), ('', '空', 0)"_s);
    makeTable(c, u"物件概要３コンクリート"_s, {u"コンクリート強度:t"_s, u"変更名称:t"_s, u"歩掛対象外:i"_s});
    c.execute(u"INSERT INTO 物件概要３コンクリート VALUES ('2', 'Fc24', 1), ('1', 'Fc21', 0)"_s);
    makeTable(c, u"物件概要３型枠"_s, {u"型枠種別:t"_s, u"変更名称:t"_s, u"歩掛対象外:i"_s});
    c.execute(u"INSERT INTO 物件概要３型枠 VALUES ('A', '普通型枠', 1), ('Z', '打放し', 0), ('1', '基礎型枠', 1)"_s);
    // Left without rows on purpose: a name lookup in an empty list has to give an empty text.
    makeTable(c, u"物件概要３溶接"_s, {u"溶接コード:t"_s, u"変更名称:t"_s});
    makeTable(c, u"物件概要３ワイヤー"_s, {u"ワイヤーコード:t"_s, u"変更名称:t"_s});
    c.execute(u"INSERT INTO 物件概要３ワイヤー VALUES ('1', 'ワイヤー1')"_s);
    makeTable(c, u"小口型枠"_s, {u"階コード:i"_s, u"集計先部位ｺｰﾄﾞ:i"_s, u"接続部位コード:i"_s, u"型枠種別:t"_s, u"連番:i"_s, u"数量:f"_s});
    c.execute(u"INSERT INTO 小口型枠 VALUES (1, 1, 0, 'A', 1, 1), (1, 2, 0, 'A', 1, 2)"_s);
    makeTable(c, u"定尺集計"_s, {u"材種コード:t"_s, u"編集長さ:f"_s, u"編集本数:i"_s, u"鉄筋ﾀｲﾌﾟ:i"_s, u"鉄筋径:i"_s, u"部位コード:i"_s,
                                 u"階コード:i"_s});
    // Two rows of material B share every key and differ just in their count, so a grouped
    // statement must return one row with 3 + 4 = 7.
    c.execute(u"INSERT INTO 定尺集計 VALUES ('B', 5.5, 3, 0, 13, 1, 10), ('B', 5.5, 4, 0, 13, 1, 10), ('A', 6, 2, 0, 10, 2, 20)"_s);
    makeTable(c, u"物件単重"_s, {u"材種コード:t"_s, u"径:f"_s, u"重量:f"_s});
    // Covers a weight that is present, a code holding an apostrophe, and a Null weight. The
    // apostrophe is doubled here because this is an SQL literal; the stored code is O'K.
    c.execute(u"INSERT INTO 物件単重 VALUES ('B', 13, 0.995), ('O''K', 10, 0.56), ('A', 10, NULL)"_s);
    makeTable(c, u"壁スリット"_s, {u"階コード:i"_s, u"部位コード:i"_s, u"記号:t"_s, u"通り名:t"_s, u"垂直水平:i"_s, u"壁厚:f"_s});
    c.execute(u"INSERT INTO 壁スリット VALUES (2, 6, 'W1', 'X1', 1, 150), (1, 6, 'W1', 'X1', 0, 200), (1, 6, 'W2', 'X2', 0, 200)"_s);
    makeTable(c, u"定着プレート計算"_s,
              {u"連番:i"_s, u"部位コード:i"_s, u"階コード:i"_s, u"垂直水平指示:i"_s, u"記号:t"_s, u"プルーフＳＥＱ:i"_s, u"通り名称:t"_s,
               u"部材コード:i"_s, u"材種コード:t"_s, u"鉄筋径:i"_s, u"個所:i"_s, u"倍数:i"_s, u"合計個数:i"_s, u"鉄筋ﾀｲﾌﾟ:i"_s});
    // Columns not named stay Null, and 連番 2 goes in before 1 so that the order of the result is
    // the statement's work.
    c.execute(u"INSERT INTO 定着プレート計算 (連番, 部位コード, 階コード, 記号, 材種コード) VALUES (2, 3, 1, 'G1', 'B'), (1, 3, 1, 'G1', 'A')"_s);
    for (const QString& t : {u"定着プレート部位階別集計"_s, u"階別集計"_s, u"階別集計定尺"_s, u"部位階別集計"_s, u"部位階別集計定尺"_s,
                             u"部位別集計"_s}) {
        // The rows inserted next carry two for part 3, floor 1, member 1 (10 and 5), which must be
        // summed to 15. Their loss rates of 0.1 and 0.2 differ, so it can be seen how a group
        // picks one.
        makeTable(c, t, kKindCols);
        // Concrete (member 1) on two floors and parts, rebar (member 3) excluded from productivity, a gas joint (4).
        c.execute(u"INSERT INTO "_s + t
                  + u" (部位コード, 階コード, 部材コード, コンクリート強度, 型枠種別, 鉄筋ﾀｲﾌﾟ, 材種コード, 鉄筋径, ガス圧径１, ガス圧径２, 数量, ロス率) VALUES"
                    u" (3, 1, 1, '2', 'A', 0, 'A', 0, 0, 0, 10, 0.1), (3, 1, 1, '2', 'A', 0, 'A', 0, 0, 0, 5, 0.2),"
                    u" (4, 2, 1, '2', 'A', 0, 'A', 0, 0, 0, 7, 0), (2, 1, 3, '2', 'A', 0, 'A', 13, 0, 0, 1.25, 0.03),"
                    u" (3, 2, 4, '2', 'A', 0, 'A', 0, 19, 22, 6, 0)"_s);
    }
    makeTable(c, u"印刷用部材コード"_s, {u"部材コード:i"_s, u"部材コード集計順:i"_s, u"部材コード比較順:i"_s});
    // The two order columns disagree. By 部材コード集計順 the members come as 3, 1, 4; by 部材コード比較順 as 1,
    // 3, 4.
    c.execute(u"INSERT INTO 印刷用部材コード VALUES (1, 2, 1), (3, 1, 3), (4, 3, 4)"_s);
    makeTable(c, u"階構成表"_s, {u"キー:i"_s, u"名称:t"_s});
    c.execute(u"INSERT INTO 階構成表 VALUES (2, 'B'), (1, 'A')"_s);
    // 工事名称 has to stay the sixth column, because that column is the one ReadGaiyo1 is expected to
    // return.
    makeTable(c, u"物件概要１"_s, {u"c1:i"_s, u"c2:t"_s, u"c3:t"_s, u"c4:t"_s, u"c5:t"_s, u"工事名称:t"_s});
    // No rows are needed in these; the tests check just that their statements open.
    for (const QString& t : {u"物件概要２"_s, u"物件概要６"_s, u"計算情報"_s})
        makeTable(c, t, {u"c1:i"_s});
}

// The structural 印刷情報: columns 1..39 by position, then the named settings.
void makePrintInfo(Connection& c)
{
    // Position matters in this table. Six named columns and 列7 to 列39 give the first 39, so a
    // column inserted among them would shift the settings behind it.
    QStringList cols{u"キー:i"_s, u"日付印刷:i"_s, u"日付書式:i"_s, u"年:i"_s, u"月:i"_s, u"日:i"_s};
    for (int i = 7; i <= 39; ++i)
        cols << QStringLiteral("列%1:i").arg(i);
    for (const char16_t* n :
         {u"予備数字１", u"予備数字２", u"予備数字３", u"予備数字６", u"予備数字７", u"予備数字９", u"予備数字8", u"階記号集計ﾀｲﾌﾟ",
          u"階記号範囲", u"階記号1部位", u"階記号1階S", u"階記号1階E", u"階記号2部位", u"階記号2階S", u"階記号2階E", u"階記号P初期値",
          u"鉄筋明細式", u"歩掛印刷", u"歩掛印刷2", u"計算書範囲", u"計算書1部位", u"計算書1階S", u"計算書1階E", u"計算書2部位",
          u"計算書2階S", u"計算書2階E", u"計算書P初期値", u"プルーフリスト範囲", u"プルーフリスト区分", u"プルーフリストS",
          u"プルーフリストE"})
        cols << QString::fromUtf16(n) + u":i"_s;
    cols << u"予備文字１:t"_s << u"予備文字２:t"_s;
    makeTable(c, u"印刷情報"_s, cols);
    // Columns not listed stay Null. プルーフリストS and プルーフリストE are among them, so the test can check
    // the defaults 1 and 9999, while 計算書1部位 holds a print number, 20, not a part code.
    c.execute(u"INSERT INTO 印刷情報 (キー, 日付印刷, 日付書式, 年, 月, 日, 列7, 列17, 列26, 列35, 列39, 予備数字９, 予備文字１, 予備文字２,"
              u" 計算書範囲, 計算書1部位, 計算書1階S, 計算書1階E, プルーフリスト範囲, 階記号P初期値)"
              u" VALUES (1, 1, 3, 2026, 4, 12, 1, 2, 1, 1, 1, 1, '1', '2', 1, 20, 1, 2, 1, 300)"_s);
}

std::vector<std::vector<QString>> rowsOf(platform::db::Recordset& rs, const QStringList& cols)
{
    // Reads the recordset to its end, so it can be used once per open. Values are compared as
    // display texts, which is why expected numbers are written as "15" or "1.25".
    std::vector<std::vector<QString>> out;
    for (; !rs.eof(); rs.moveNext()) {
        std::vector<QString> row;
        for (const QString& c : cols)
            row.push_back(rs.value(c).toDisplayText());
        out.push_back(row);
    }
    return out;
}

// Fixture for the tests that need the structural database. `messages` records the messages shown,
// so a test can also prove that nothing was reported; it collects over the whole test until
// clear() is called.
class KdListSql : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        // The list, other and print-information tables with their rows, made
        // once and copied for each test.
        if (!setUpMadeOnce(QStringLiteral("kd-list-sql"), [this] {
                auto c = newDatabase(u"kd"_s);
                makeListTables(*c);
                makeOtherTables(*c);
                makePrintInfo(*c);
            }))
            return;
        kd = connect(u"kd"_s);
        // Read after the tables exist, because SQL_List gives an empty statement for a list whose
        // table is not in `ctx.tables`.
        ctx.tables = mdlApSQL::ListTables::Read(*kd);
    }
    std::unique_ptr<platform::db::Recordset> open(const QString& report, const QString& table, const QString& cond = {})
    {
        // The EXPECT is not fatal: after a failure the test goes on with whatever OpenRs left in
        // `rs`. The failure text shows the table and the last recorded message.
        std::unique_ptr<platform::db::Recordset> rs;
        EXPECT_TRUE(mdlApSQL::OpenRs(*kd, rs, report, table, cond, ctx, messages))
            << table.toStdString() << " " << (messages.calls().empty() ? "" : messages.calls().back().text.toStdString());
        return rs;
    }
    std::unique_ptr<Connection> kd;
    mdlApSQL::SqlContext ctx;
    platform::ScriptedMessages messages;
};

} // namespace

TEST_P(KdListSql, EveryListRunsWithItsColumnsFillersOrderAndSeqRange)
{
    // 31 shapes plus 階基準 and 建具開口リスト, which have fixed column counts and no shape, make 33.
    ASSERT_EQ(mdlApSQL::ListNames().size(), 33);
    for (const QString& name : mdlApSQL::ListNames()) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_FALSE(mdlApSQL::SQL_List(name, ctx.settings, ctx.tables).isEmpty());
        auto rs = open(u"プルーフリスト"_s, name);
        ASSERT_TRUE(rs);
        const ListShape* shape = nullptr;
        for (const ListShape& s : shapes())
            if (QStringView(s.name) == name)
                shape = &s;
        // The two lists without a shape are answered by name first, so `shape` is not dereferenced
        // for them. 雑拾い has one column more than its shape says, the marker of the source table.
        const int want = name == u"階基準" ? 19 : name == u"建具開口リスト" ? 6 : shape->columns + (name == u"雑拾い" ? 1 : 0);
        EXPECT_EQ(rs->fieldCount(), want);
        EXPECT_EQ(rs->field(0).name, u"キー"_s);
        const bool second = shape && shape->part == 2;
        // Compares two truths: ＳＥＱ stands at index 1 in every list except a second part. The tag
        // then moves up to index 1 there, instead of 2.
        EXPECT_EQ(rs->fieldIndex(u"ＳＥＱ"_s) == 1, !second);
        if (shape) {
            EXPECT_EQ(rs->field(second ? 1 : 2).name, QString::fromUtf16(shape->tag));
            if (shape->part != 0) {
                EXPECT_EQ(rs->field(rs->fieldCount() - 1).name, shape->part == 1 ? u"集計部位"_s : u"記号印刷"_s);
            }
        }
        // Each filler follows its column and holds its blanks.
        std::vector<int> keys;
        // Counted on the first row alone; over all three rows the total would come out three times
        // too high.
        int blanks = 0;
        for (bool first = true; !rs->eof(); rs->moveNext(), first = false) {
            keys.push_back(static_cast<int>(rs->value(0).toInt()));
            for (int f = 0; f < rs->fieldCount(); ++f) {
                if (!rs->field(f).name.startsWith(u"空白"))
                    continue;
                // Both checks are needed: a filler must not be an empty text, and trimming it must
                // leave nothing. This also shows that both backends keep the blanks.
                const QString v = rs->value(f).toDisplayText();
                EXPECT_FALSE(v.isEmpty());
                EXPECT_EQ(v.trimmed(), QString());
                if (first)
                    blanks += static_cast<int>(v.size());
            }
        }
        // The two tables of 雑拾い come out as one ascending run, 1 to 3 and then 11 to 13.
        EXPECT_EQ(keys, name == u"雑拾い"           ? (std::vector<int>{1, 2, 3, 11, 12, 13})
                        : name == u"建具開口リスト" ? (std::vector<int>{1, 2})
                                                    : (std::vector<int>{1, 2, 3}));
        // Total width of all fillers of a list, not a number of columns: 柱リスト-2 spreads 28 blanks
        // over seven fillers. A list not named here must have none.
        const std::map<QString, int> fillerBlanks = {{u"柱リスト-2"_s, 28}, {u"床一般リスト-2"_s, 6}, {u"階段リスト-2"_s, 27},
                                                      {u"パラペットリスト-2"_s, 31}, {u"基礎リスト-2"_s, 1},
                                                      {u"梁リスト-2"_s, 2}, {u"壁リスト-2"_s, 14}, {u"地下壁リスト-2"_s, 10}};
        EXPECT_EQ(blanks, fillerBlanks.contains(name) ? fillerBlanks.at(name) : 0);
    }
    // The second part of 柱リスト: 13 blanks right after 参照階.
    auto rs = open(u"プルーフリスト"_s, u"柱リスト-2"_s);
    const int at = rs->fieldIndex(u"参照階"_s);
    EXPECT_EQ(rs->value(at + 1).toDisplayText(), QString(13, u' '));
    // Casts keep their names; パラペット拾い's symbol as its own alias.
    rs = open(u"プルーフリスト"_s, u"パラペット拾い"_s);
    // The column is really called "AAA as varchar(4)", so code reading the symbol has to use that
    // whole text as the name.
    EXPECT_EQ(rs->value(u"AAA as varchar(4)"_s).toDisplayText(), u"P1"_s);
    EXPECT_EQ(rs->value(u"接続記号左"_s).toDisplayText(), u"L1"_s);
    rs = open(u"プルーフリスト"_s, u"階基準"_s);
    EXPECT_EQ(rs->value(u"大梁記号寸法"_s).toDisplayText(), u"G1"_s);
    EXPECT_EQ(rs->field(18).name, u"壁延長"_s);

    // The SEQ range (numbers, not texts): 2..10 keeps SEQ 5 only; in both parts of 雑拾い.
    ctx.settings.proofRange = 1;
    // From 2 to 10, compared as numbers, just SEQ 5 fits. Compared as texts, none of the three
    // would, because "5" sorts after "10" and both "1" and "12" sort before "2".
    ctx.settings.proofS = 2;
    ctx.settings.proofE = 10;
    for (const QString& name : {u"基礎拾い"_s, u"柱リスト-2"_s, u"雑拾い"_s}) {
        SCOPED_TRACE(name.toStdString());
        rs = open(u"プルーフリスト"_s, name);
        const auto rows = rowsOf(*rs, {u"キー"_s});
        // Key 13 is the row of 雑拾いＡ with SEQ 5, since its keys are raised by 10. Its presence
        // alone would not rule out a missing condition; the absence of the other four keys does.
        EXPECT_EQ(rows, name == u"雑拾い" ? (std::vector<std::vector<QString>>{{u"3"_s}, {u"13"_s}})
                                          : (std::vector<std::vector<QString>>{{u"3"_s}}));
    }
    // The condition must be in the statement twice, once for each table it reads from.
    EXPECT_EQ(mdlApSQL::SQL_List(u"雑拾い"_s, ctx.settings, ctx.tables).count(u"Where (("_s), 2);
    EXPECT_TRUE(messages.calls().empty());
}

TEST_P(KdListSql, UnknownNamesAndFailuresGiveFalse)
{
    std::unique_ptr<platform::db::Recordset> rs;
    // Unknown list, unknown report, a report with no statement: False, no message.
    EXPECT_TRUE(mdlApSQL::SQL_List(u"柱リスト-3"_s, ctx.settings, ctx.tables).isEmpty());
    // `rs` is still null from its declaration and stays so through all the failing calls, which
    // the check further down relies on.
    EXPECT_FALSE(mdlApSQL::OpenRs(*kd, rs, u"プルーフリスト"_s, u"柱リスト-3"_s, {}, ctx, messages));
    EXPECT_FALSE(mdlApSQL::OpenRs(*kd, rs, u"エラーリスト"_s, u"階基準"_s, {}, ctx, messages));
    EXPECT_FALSE(mdlApSQL::OpenRs(*kd, rs, u"何か"_s, u"物件概要１"_s, {}, ctx, messages));
    EXPECT_TRUE(messages.calls().empty());
    // A list whose table the structural data lacks has no statement.
    EXPECT_TRUE(mdlApSQL::SQL_List(u"基礎拾い"_s, ctx.settings, mdlApSQL::ListTables{}).isEmpty());
    // A missing table: its error under "印刷", critical.
    kd->dropTable(u"階構成表"_s);
    // The table was dropped just before, so this failure comes from the database and is reported.
    // That sets it apart from the unknown names above, which return False silently.
    EXPECT_FALSE(mdlApSQL::OpenRs(*kd, rs, u"階構成表"_s, u"階構成表"_s, {}, ctx, messages));
    ASSERT_EQ(messages.calls().size(), 1u);
    EXPECT_EQ(messages.calls()[0].title, u"印刷"_s);
    EXPECT_EQ(messages.calls()[0].icon, platform::mb::Critical);
    EXPECT_FALSE(rs);
    // The outline's sixth column; Null as empty; an empty table as empty.
    QString text = u"x"_s;
    kd->execute(u"INSERT INTO 物件概要１ VALUES (1, 'a', 'b', 'c', 'd', '○○ビル新築工事')"_s);
    EXPECT_TRUE(mdlApSQL::ReadGaiyo1(*kd, text, messages));
    EXPECT_EQ(text, u"○○ビル新築工事"_s);
    kd->execute(u"UPDATE 物件概要１ SET 工事名称 = NULL"_s);
    // `text` still holds the name from the call before, so an empty result proves that Null
    // overwrites it.
    EXPECT_TRUE(mdlApSQL::ReadGaiyo1(*kd, text, messages));
    EXPECT_EQ(text, QString());
    kd->dropTable(u"物件概要１"_s);
    EXPECT_FALSE(mdlApSQL::ReadGaiyo1(*kd, text, messages));
}

TEST_P(KdListSql, CalculationSheetPartRanges)
{
    // Replaces all list settings at once, then opens the sheet anew. Each call therefore depends
    // on `s` alone, and `s` is changed step by step below.
    const auto sheet = [&](mdlApSQL::ListSettings s) {
        ctx.settings = s;
        auto rs = open(u"計算書"_s, u"計算書"_s);
        std::vector<std::vector<QString>> rows = rowsOf(*rs, {u"部位コード"_s, u"階コード"_s, u"階垂直"_s});
        return rows;
    };
    mdlApSQL::ListSettings s;
    // Matches the three rows of 部位名称. It is the upper bound for both part settings: 3 is still
    // valid, 4 is not.
    s.buiCount = 3;
    // No range: every row, parts in the part table's SEQ order (柱 before 基礎), floors named.
    using R = std::vector<std::vector<QString>>;
    // Part codes come as 2, 1, 3 because 部位名称 has SEQ 1 for part 2. Within a part the floors
    // ascend.
    EXPECT_EQ(sheet(s), (R{{u"2"_s, u"1"_s, u"1F"_s}, {u"2"_s, u"3"_s, u"RF"_s}, {u"1"_s, u"1"_s, u"1F"_s},
                           {u"1"_s, u"2"_s, u"2F"_s}, {u"3"_s, u"2"_s, u"2F"_s}}));
    s.keisanRange = 1;
    s.k1Bui = 1, s.k1S = 2, s.k1E = 2;
    EXPECT_EQ(sheet(s), (R{{u"1"_s, u"2"_s, u"2F"_s}}));
    s.k2Bui = 2, s.k2S = 1, s.k2E = 1;
    // The two ranges add up rather than narrow each other: part 2 on floor 1, or part 1 on floor
    // 2. Their order in the result follows the part order, not which range was given first.
    EXPECT_EQ(sheet(s), (R{{u"2"_s, u"1"_s, u"1F"_s}, {u"1"_s, u"2"_s, u"2F"_s}}));
    // A second part above the part table's count is left out.
    s.k2Bui = 4;
    // Just the first range is left, so its single row remains.
    EXPECT_EQ(sheet(s).size(), 1u);
    // The first part 0 (or above the count): no condition at all, even with a valid second part.
    s.k1Bui = 0, s.k2Bui = 2;
    EXPECT_EQ(sheet(s).size(), 5u);
    s.k1Bui = 4;
    EXPECT_EQ(sheet(s).size(), 5u);
}

TEST_P(KdListSql, SheetsSummariesAndContrasts)
{
    using R = std::vector<std::vector<QString>>;
    auto rs = open(u"床資料リスト"_s, u"床資料計算"_s);
    // Each row looks up two floors. S1 has floors 2 and 3, so its first vertical name is 2F and
    // its second horizontal name is 屋上. S1 comes first although it was inserted last.
    EXPECT_EQ(rowsOf(*rs, {u"記号"_s, u"階垂直1"_s, u"階水平2"_s}), (R{{u"S1"_s, u"2F"_s, u"屋上"_s}, {u"S2"_s, u"1F"_s, u"2階"_s}}));
    rs = open(u"雑資料リスト"_s, u"雑資料計算"_s);
    EXPECT_EQ(rowsOf(*rs, {u"枝番"_s}), (R{{u"1"_s}, {u"2"_s}}));
    for (const QString& t : {u"床資料鉄筋詳細"_s, u"雑資料鉄筋詳細"_s}) {
        rs = open(t.startsWith(u'床') ? u"床資料リスト"_s : u"雑資料リスト"_s, t);
        // Branch 1 holds code B and branch 2 code A, so the names SD345 and SD295A show the lookup
        // and a sort by branch, not by material.
        EXPECT_EQ(rowsOf(*rs, {u"枝番"_s, u"変更名称"_s}), (R{{u"1"_s, u"SD345"_s}, {u"2"_s, u"SD295A"_s}}));
    }
    rs = open(u"小口型枠集計表"_s, u"小口型枠集計"_s);
    EXPECT_EQ(rowsOf(*rs, {u"集計先部位ｺｰﾄﾞ"_s, u"階垂直"_s}), (R{{u"2"_s, u"1F"_s}, {u"1"_s, u"1F"_s}}));
    rs = open(u"定尺集計表"_s, u"定尺集計-1"_s);
    // Floor and part play no role here; material B gives 3 + 4 = 7.
    EXPECT_EQ(rowsOf(*rs, {u"名称"_s, u"編集本数の合計"_s}), (R{{u"SD295A"_s, u"2"_s}, {u"SD345"_s, u"7"_s}}));
    rs = open(u"定尺集計表"_s, u"定尺集計-2"_s);
    EXPECT_EQ(rowsOf(*rs, {u"部位コード"_s, u"編集本数の合計"_s}), (R{{u"2"_s, u"2"_s}, {u"1"_s, u"7"_s}}));
    // Floors through 階基準's SEQ: 階コード 10 is the floor of SEQ 10 (2F).
    rs = open(u"定尺集計表"_s, u"定尺集計-3"_s);
    EXPECT_EQ(rowsOf(*rs, {u"階コード"_s, u"階垂直"_s}), (R{{u"10"_s, u"2F"_s}, {u"20"_s, u"RF"_s}}));
    rs = open(u"定尺集計表"_s, u"物件単重"_s);
    // Of the three unit weight rows, the one whose weight is Null is returned.
    EXPECT_EQ(rowsOf(*rs, {u"材種コード"_s}), (R{{u"A"_s}}));
    rs = open(u"壁スリット集計表"_s, u"壁スリット集計表"_s);
    EXPECT_EQ(rowsOf(*rs, {u"階コード"_s, u"記号"_s, u"階水平"_s}),
              (R{{u"1"_s, u"W1"_s, u"1階"_s}, {u"1"_s, u"W2"_s, u"1階"_s}, {u"2"_s, u"W1"_s, u"2階"_s}}));
    rs = open(u"壁スリット集計表"_s, u"階情報"_s);
    EXPECT_EQ(rowsOf(*rs, {u"階コード"_s}), (R{{u"1"_s}, {u"2"_s}}));
    rs = open(u"壁スリット集計表"_s, u"壁厚情報"_s);
    // Two slits share direction 0 and thickness 200, and the pair appears once.
    EXPECT_EQ(rowsOf(*rs, {u"垂直水平"_s, u"壁厚"_s}), (R{{u"0"_s, u"200"_s}, {u"1"_s, u"150"_s}}));
    rs = open(u"定着プレート計算書"_s, u"定着プレート計算-1"_s);
    EXPECT_EQ(rowsOf(*rs, {u"連番"_s, u"材種名称"_s, u"階垂直"_s}), (R{{u"1"_s, u"SD295A"_s, u"1F"_s}, {u"2"_s, u"SD345"_s, u"1F"_s}}));
    // Parts 3, 4, 6, 7, 8 only; the two rows of part 3 floor 1 summed.
    rs = open(u"定着プレート集計表"_s, u"定着プレート集計-1"_s);
    // The member 3 row is missing because it lies in part 2. Member 4 keeps its joint diameters 19
    // and 22, and 22 is the larger one.
    EXPECT_EQ(rowsOf(*rs, {u"部材コード"_s, u"部位コード"_s, u"階コード"_s, u"計"_s, u"ガス圧径大"_s}),
              (R{{u"1"_s, u"3"_s, u"1"_s, u"15"_s, u"0"_s}, {u"1"_s, u"4"_s, u"2"_s, u"7"_s, u"0"_s},
                 {u"4"_s, u"3"_s, u"2"_s, u"6"_s, u"22"_s}}));
    rs = open(u"階別集計表"_s, u"階情報"_s);
    EXPECT_EQ(rowsOf(*rs, {u"階コード"_s, u"階垂直"_s}), (R{{u"1"_s, u"1F"_s}, {u"2"_s, u"2F"_s}}));
    rs = open(u"階別集計表"_s, u"部材情報"_s);
    // The order 3, 1, 4 comes from 部材コード集計順 in 印刷用部材コード, not from the member code.
    EXPECT_EQ(rowsOf(*rs, {u"部材コード"_s}), (R{{u"3"_s}, {u"1"_s}, {u"4"_s}}));
    for (const QString& t : {u"階別集計-1"_s, u"階別集計-T"_s}) {
        rs = open(u"階別集計表"_s, t);
        // Quantities are summed per member and floor, but the loss rate is not: 0.1 and 0.2 give
        // 0.2.
        EXPECT_EQ(rowsOf(*rs, {u"部材コード"_s, u"階コード"_s, u"計"_s, u"CCC"_s}),
                  (R{{u"3"_s, u"1"_s, u"1.25"_s, u"0.03"_s}, {u"1"_s, u"1"_s, u"15"_s, u"0.2"_s}, {u"1"_s, u"2"_s, u"7"_s, u"0"_s},
                     {u"4"_s, u"2"_s, u"6"_s, u"0"_s}}));
    }
    for (const QString& t : {u"部位階別集計-1"_s, u"部位階別集計-T"_s}) {
        rs = open(u"部位階別集計表"_s, t);
        // Same rows as the floor summary but also split by part. The sort takes the member first,
        // then the part, here again with part 2 before 3.
        EXPECT_EQ(rowsOf(*rs, {u"部材コード"_s, u"部位コード"_s, u"階コード"_s, u"計"_s, u"階水平"_s}),
                  (R{{u"3"_s, u"2"_s, u"1"_s, u"1.25"_s, u"1階"_s}, {u"1"_s, u"3"_s, u"1"_s, u"15"_s, u"1階"_s},
                     {u"1"_s, u"4"_s, u"2"_s, u"7"_s, u"2階"_s}, {u"4"_s, u"3"_s, u"2"_s, u"6"_s, u"2階"_s}}));
    }
    // Contrasts: every material of the rows is excluded from productivity
    // except through kind 4, which counts regardless.
    rs = open(u"部位別比較表"_s, u"部位別比較"_s);
    EXPECT_EQ(rowsOf(*rs, {u"部位コード"_s, u"部材コード"_s, u"値"_s}), (R{{u"3"_s, u"4"_s, u"6"_s}}));
    kd->execute(u"UPDATE 物件概要３型枠 SET 歩掛対象外 = 0 WHERE 型枠種別 = 'A'"_s);
    rs = open(u"部位別比較表"_s, u"部位別比較"_s);
    // Clearing the flag of formwork A is enough to bring back all rows, although concrete 2 and
    // rebar A are still flagged. The rows of part 3, floor 1 are summed, so five source rows give
    // four.
    EXPECT_EQ(rowsOf(*rs, {u"部位コード"_s, u"部材コード"_s, u"値"_s}).size(), 4u);
    rs = open(u"階別比較表"_s, u"階別比較-1"_s);
    auto floorRows = rowsOf(*rs, {u"階コード"_s, u"部材コード"_s, u"計"_s, u"階高"_s});
    std::sort(floorRows.begin(), floorRows.end()); // ordered by floor only
    EXPECT_EQ(floorRows,
              (R{{u"1"_s, u"1"_s, u"15"_s, u"3.5"_s}, {u"1"_s, u"3"_s, u"1.25"_s, u"3.5"_s}, {u"2"_s, u"1"_s, u"7"_s, u"3.2"_s},
                 {u"2"_s, u"4"_s, u"6"_s, u"3.2"_s}}));
    rs = open(u"階構成表"_s, u"階構成表"_s);
    EXPECT_EQ(rowsOf(*rs, {u"名称"_s}), (R{{u"A"_s}, {u"B"_s}}));
    for (const QString& t : {u"物件概要２"_s, u"物件概要６"_s, u"計算情報"_s, u"印刷情報"_s, u"溶接"_s})
        EXPECT_TRUE(open(u"物件概要"_s, t));
    EXPECT_TRUE(messages.calls().empty());
}

TEST_P(KdListSql, PrintSettingsMaterialNamesAndUnitWeights)
{
    // Sends the settings file to the test's own directory, so the zoom read and written below is
    // not the user's. It is not const because restore() is called before the test ends.
    testsupport::ScopedEnv dataRoot("TEV_DATA_ROOT", QFile::encodeName(tempPath()));
    mdlACT::KdReportState st;
    // The fourth value of an entry is the print number. 20 stands twice, for codes 2 and 3, to
    // show which entry wins.
    st.BuiTbl = {{1, u"基礎"_s, {}, 10, 0}, {2, u"柱"_s, {}, 20, 0}, {3, u" 梁 "_s, {}, 20, 0}};
    std::array<bool, 25> sw{};
    QString date;
    // No zoom in TEVQZ80.ini: the warning, and 85.
    ASSERT_TRUE(mdlACT::GetPrintJoho(*kd, st, sw, date, messages));
    ASSERT_EQ(messages.calls().size(), 1u);
    EXPECT_EQ(messages.calls()[0].title, u"ｴﾗｰﾒｯｾｰｼﾞ"_s);
    EXPECT_TRUE(messages.calls()[0].text.startsWith(u"警告：KD65ORVEN.INIﾌｧｲﾙを読込む事が出来ませんでした．"_s));
    EXPECT_EQ(st.ZoomValue, 85);
    // Month and day are padded with a blank to two places, hence the gap before 4.
    EXPECT_EQ(date, u"2026年 4月12日"_s);
    const std::array<bool, 25> wantSw = {true, false, false, false, false, false, false, false, false, false, true, true,
                                         true, false, false, false, true, false, false, false, false, false, true, true, false};
    EXPECT_EQ(sw, wantSw);
    // Part print numbers become part codes (20 -> 2, the first entry); Nulls give 1 and 9999.
    EXPECT_EQ(st.settings.list.k1Bui, 2);
    EXPECT_EQ(st.settings.list.keisanRange, 1);
    EXPECT_EQ(st.settings.list.proofS, 1);
    EXPECT_EQ(st.settings.list.proofE, 9999);
    EXPECT_EQ(st.settings.kaiKigoPStart, 300);
    // The part count is taken from the three entries of BuiTbl, so the part table must be filled
    // before the settings are used for a statement.
    EXPECT_EQ(st.sqlContext().settings.buiCount, 3);
    // Date styles 1 and 2, an unknown style, no date.
    ASSERT_NE(MdlAPI_INIFile::PutIniValue(u"画面"_s, u"ズーム"_s, u"120"_s), 0);
    messages.clear();
    const std::pair<int, QString> styles[] = {{1, u"2026. 4.12"_s}, {2, u"2026/ 4/12"_s}, {7, u"Error."_s}};
    for (const auto& [style, want] : styles) {
        kd->execute(u"UPDATE 印刷情報 SET 日付書式 = ?"_s, {style});
        // An unknown date style makes the call return False, yet `date` is still set, to "Error.".
        // A caller must look at the result and not at the text.
        EXPECT_EQ(mdlACT::GetPrintJoho(*kd, st, sw, date, messages), style != 7);
        EXPECT_EQ(date, want);
    }
    // The zoom now comes from the value written to the settings file above, so no warning was
    // recorded either.
    EXPECT_EQ(st.ZoomValue, 120);
    kd->execute(u"UPDATE 印刷情報 SET 日付印刷 = 0"_s);
    EXPECT_TRUE(mdlACT::GetPrintJoho(*kd, st, sw, date, messages));
    EXPECT_EQ(date, QString());
    EXPECT_TRUE(messages.calls().empty());
    // A byte setting out of range: the overflow under "印刷", False, settings kept.
    kd->execute(u"UPDATE 印刷情報 SET 計算書範囲 = 300"_s);
    // 300 does not fit a byte, whose largest value is 255. The failed call must leave the old
    // range setting, 1, in place.
    EXPECT_FALSE(mdlACT::GetPrintJoho(*kd, st, sw, date, messages));
    ASSERT_EQ(messages.calls().size(), 1u);
    EXPECT_EQ(messages.calls()[0].title, u"印刷"_s);
    EXPECT_EQ(st.settings.list.keisanRange, 1);
    kd->execute(u"DELETE FROM 印刷情報"_s);
    // With no row in the table the call fails as well, so there are no built-in defaults for a
    // missing settings row.
    EXPECT_FALSE(mdlACT::GetPrintJoho(*kd, st, sw, date, messages));
    dataRoot.restore();

    // Material names: ascending codes, empty codes skipped; two-digit codes as letters.
    messages.clear();
    // The kinds must be loaded before names are looked up, since GetZaiName works on the lists
    // kept in `st` and takes no connection.
    for (const QString& kind : mdlACT::ZaiKinds())
        EXPECT_TRUE(mdlACT::LoadZaiNames(*kd, st, kind, messages)) << kind.toStdString();
    EXPECT_EQ(st.ZaiTbl[2].size(), 2u);
    // Two-digit codes count on from the letter A: 10 is A, and 35 is 10 + 25, so Z. Blanks around
    // a letter code do not matter, as the next lookup shows.
    EXPECT_EQ(mdlACT::GetZaiName(st, u"鉄筋"_s, u"10"_s), u"SD295A"_s);
    EXPECT_EQ(mdlACT::GetZaiName(st, u"鉄筋"_s, u" B "_s), u"SD345"_s);
    EXPECT_EQ(mdlACT::GetZaiName(st, u"型枠"_s, u"35"_s), u"打放し"_s);
    EXPECT_EQ(mdlACT::GetZaiName(st, u"型枠"_s, u"1"_s), u"基礎型枠"_s);
    EXPECT_EQ(mdlACT::GetZaiName(st, u"コンクリート"_s, u"21"_s), u"Fc24"_s); // the first character
    EXPECT_EQ(mdlACT::GetZaiName(st, u"コンクリート"_s, u"0"_s), QString()); // before the first entry
    EXPECT_EQ(mdlACT::GetZaiName(st, u"溶接"_s, u"1"_s), QString());        // an empty table
    EXPECT_EQ(mdlACT::GetZaiName(st, u"鉄筋"_s, u"C"_s), QString());        // past the end
    kd->dropTable(u"物件概要３鉄筋"_s);
    // The table is gone, so loading fails with a message; the list loaded before stays usable.
    EXPECT_FALSE(mdlACT::LoadZaiNames(*kd, st, u"鉄筋"_s, messages));
    EXPECT_EQ(st.ZaiTbl[2].size(), 2u); // left as it was

    // Unit weights: the apostrophe of a code doubled, Null as 0, no row 0, a diameter not a number 0.
    EXPECT_DOUBLE_EQ(mdlACT::GetTanju(*kd, u"B"_s, u"13"_s, messages), 0.995);
    EXPECT_DOUBLE_EQ(mdlACT::GetTanju(*kd, u"O'K"_s, u"10"_s, messages), 0.56);
    // A material that has a row with a Null weight gives the same 0 as a missing row, so a caller
    // cannot tell the two apart.
    EXPECT_DOUBLE_EQ(mdlACT::GetTanju(*kd, u"A"_s, u"10"_s, messages), 0);
    EXPECT_DOUBLE_EQ(mdlACT::GetTanju(*kd, u"B"_s, u"16"_s, messages), 0);
    EXPECT_DOUBLE_EQ(mdlACT::GetTanju(*kd, u"B"_s, u"13 OR 1=1"_s, messages), 0);
    EXPECT_EQ(messages.calls().size(), 1u); // only the dropped table's open failure
}

TEST_P(KdListSql, RowTextsAndSortKeys)
{
    // Adds one row for each case the text depends on; with the five rows already there, ten come
    // out. Members 8 and 9 both have a diameter but must give different texts.
    kd->execute(u"INSERT INTO 階別集計 (部材コード, 鉄筋ﾀｲﾌﾟ, 鉄筋径, 溶接径) VALUES (8, 1, 16, NULL), (5, NULL, NULL, NULL),"
                u" (7, NULL, NULL, NULL), (9, 0, 10, NULL), (3, 5, NULL, NULL)"_s);
    // Ordered by member and rebar type (no Null in an ordering key the backends place apart).
    kd->execute(u"UPDATE 階別集計 SET 機械式径１ = 25, 機械式径２ = 29 WHERE 部材コード = 7"_s);
    kd->execute(u"UPDATE 階別集計 SET ガス圧径１ = NULL, ガス圧径２ = NULL WHERE 部材コード = 4"_s);
    auto rs = kd->query(u"SELECT 部材コード, 鉄筋ﾀｲﾌﾟ, 鉄筋径, ガス圧径１ AS ガス圧径小, ガス圧径２ AS ガス圧径大, 機械式径１ AS 機械式径小,"
                        u" 機械式径２ AS 機械式径大, 溶接径 FROM 階別集計 ORDER BY 部材コード, 鉄筋ﾀｲﾌﾟ"_s);
    QStringList texts;
    for (; !rs->eof(); rs->moveNext())
        texts << mdlACT::GetKeiText(*rs);
    // In order: three rows of member 1 with no text, rebar type 0 as D13, the unknown type 5 as
    // ***, a joint without diameters, a weld without one, a mechanical joint 25-29, member 8 with
    // its S- prefix, and member 9 with none. Missing diameters show as ** so that the text keeps
    // its form.
    EXPECT_EQ(texts, (QStringList{u""_s, u""_s, u""_s, u"D13"_s, u"***"_s, u"D**-D**"_s, u"D**"_s, u"D25-D29"_s, u"S-D16"_s, u""_s}));
    EXPECT_EQ(mdlACT::GetTekkinKei(Value(2), Value(22)), u"R-D22"_s);
    // With a Null type the prefix becomes a single *, while the diameter is still shown.
    EXPECT_EQ(mdlACT::GetTekkinKei(Value::null(), Value(22)), u"*22"_s);

    rs = kd->query(u"SELECT 3 AS 部位コード, 'S1' AS 記号, 2 AS 階ｺｰﾄﾞ1, 12 AS 階ｺｰﾄﾞ2"_s);
    // Fixed widths make the key sortable as text: part in two digits, symbol in four places, each
    // floor in two. Part 3, S1, floors 2 and 12 give 03, "S1  ", 02, 12.
    EXPECT_EQ(mdlACT::GetSortKey(*rs), u"03S1  0212"_s);
    rs = kd->query(u"SELECT NULL AS 部位コード, 'SLAB9' AS 記号, NULL AS 階ｺｰﾄﾞ1, 1 AS 階ｺｰﾄﾞ2"_s);
    // Null counts as 00, and SLAB9 is cut to its first four characters, so symbols that differ
    // just in the fifth give the same key.
    EXPECT_EQ(mdlACT::GetSortKey(*rs), u"00SLAB0001"_s);
}

TEST(KdReportRoutines, PartLookupsRatiosHeaderAndFooter)
{
    mdlACT::KdReportState st;
    EXPECT_EQ(mdlACT::GetBuiCode(st, 5), 0); // an empty part table
    st.BuiTbl = {{1, u"基礎"_s, {}, 10, 0}, {2, u" 柱 "_s, {}, 20, 0}, {3, u"梁"_s, {}, 20, 0}};
    // The search stops at the first entry with print number 20, which is code 2. A number not
    // found gives 0, as an empty table does.
    EXPECT_EQ(mdlACT::GetBuiCode(st, 20), 2);
    EXPECT_EQ(mdlACT::GetBuiCode(st, 30), 0);
    EXPECT_EQ(mdlACT::GetBuiName(st, 2), u" 柱 "_s);
    // Plain GetBuiName keeps the blanks of the table; this variant is for places where they would
    // show.
    EXPECT_EQ(mdlACT::GetBuiNameTrim(st, 2), u"柱"_s);
    EXPECT_EQ(mdlACT::GetBuiName(st, 9), QString());

    // A = 0, B = 4: cells 3..5 zero, 6..8 the ratios (rebar per 1000).
    std::array<double, 13> v{100, 250, 12.5, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0};
    // With B = 4 the three quantities give 100 / 4 = 25, 250 / 4 = 62.5 and 12.5 × 1000 / 4 =
    // 3125. Cells 9 and 10 divide by the first quantity, 2.5 and 125, and the last cell is 3 /
    // 12.5 = 0.24. Cells 0 to 2 and 11 are input and stay as they are.
    EXPECT_TRUE(mdlACT::Ratio_Calc(v, 0, 4));
    const std::array<double, 13> want{100, 250, 12.5, 0, 0, 0, 25, 62.5, 3125, 2.5, 125, 3, 0.24};
    for (size_t i = 0; i < 13; ++i)
        EXPECT_DOUBLE_EQ(v[i], want[i]) << i;
    std::array<double, 13> tiny{1e-10, 5, 5, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0};
    // Divisors as small as 1e-12 and 1e-10 count as zero, so the cells that divide by them give 0
    // instead of huge numbers. Divisors 2 and 5 still give 2.5 and 0.2.
    mdlACT::Ratio_Calc(tiny, 2, 1e-12);
    EXPECT_EQ(tiny[9], 0);
    EXPECT_EQ(tiny[10], 0);
    EXPECT_EQ(tiny[6], 0);
    EXPECT_DOUBLE_EQ(tiny[4], 2.5);
    EXPECT_DOUBLE_EQ(tiny[12], 0.2);

    // The layout needs all six labels under these names, because the header and footer routines
    // look them up by name.
    platform::report::LayoutBuilder b(u"KdList"_s);
    b.section(platform::report::SectionKind::PageHeader, u"PageHeader"_s, 500);
    b.label(u"ActHead"_s, 0, 0, 1000, 200, {}).label(u"ActTitle"_s, 0, 0, 1000, 200, {});
    b.label(u"ActToday"_s, 0, 0, 1000, 200, {}).label(u"ActPage"_s, 0, 0, 1000, 200, {});
    b.section(platform::report::SectionKind::PageFooter, u"PageFooter"_s, 500);
    b.label(u"ActFooterPage"_s, 0, 0, 1000, 200, {}).label(u"ActFooterFileName"_s, 500, 0, 1000, 200, {});
    auto layout = b.build();
    st.ActTitleText = u"○○ビル"_s;
    st.ActTodayText = u"2026/ 4/12"_s;
    // Names ending in 定尺 have that word moved behind the closing bracket. The page number takes
    // four places: 7 is padded with blanks, and 12345 keeps its last four digits, 2345.
    const std::tuple<QString, int, QString, QString> heads[] = {
        {u"部位別集計表定尺"_s, 7, u"(ＫＤ 部位別集計表)  定尺"_s, u"PAGE-   7"_s},
        {u"階別集計表定尺"_s, 1234, u"(ＫＤ 階別集計表)  定尺"_s, u"PAGE-1234"_s},
        {u"部位階別集計表定尺"_s, 12345, u"(ＫＤ 部位階別集計表)  定尺"_s, u"PAGE-2345"_s},
        {u"計算書"_s, 0, u"(ＫＤ 計算書)"_s, u"PAGE-   0"_s},
    };
    for (const auto& [name, page, head, pageText] : heads) {
        // The same layout is used for each heading, so every call must replace the texts of the
        // one before.
        mdlACT::SetActHead(st, layout, name, page);
        EXPECT_EQ(layout.control(u"ActHead"_s).text, head);
        EXPECT_EQ(layout.control(u"ActPage"_s).text, pageText);
    }
    EXPECT_EQ(layout.control(u"ActTitle"_s).text, u"*** ○○ビル ***"_s);
    EXPECT_EQ(layout.control(u"ActToday"_s).text, u"2026/ 4/12"_s);

    st.PagePosKbn = 3;
    st.FileNamePrt = true;
    st.projectName = u"ＡＢ邸1"_s; // 7 Shift-JIS bytes
    // The page label moves to the footer and the one in the header is hidden, so the number is not
    // shown twice. The text 0 is the page of the last heading set above.
    mdlACT::SetActFooter(st, layout);
    EXPECT_FALSE(layout.control(u"ActPage"_s).visible);
    EXPECT_TRUE(layout.control(u"ActFooterPage"_s).visible);
    // About half of 13725, the position that style 2 gives below.
    EXPECT_EQ(layout.control(u"ActFooterPage"_s).left, 6862);
    EXPECT_EQ(layout.control(u"ActFooterPage"_s).text, u"PAGE-   0"_s);
    const auto& name = layout.control(u"ActFooterFileName"_s);
    EXPECT_TRUE(name.visible);
    EXPECT_EQ(name.left, 0);
    // The width follows the bytes of the project name, not its characters: three wide ones at 2
    // bytes and one digit make 7, so 700 + 1200 = 1900. The label also moves from 500 to the left
    // edge.
    EXPECT_EQ(name.width, 100 * 7 + 1200);
    EXPECT_EQ(name.text, u"ファイル名:ＡＢ邸1"_s);
    st.PagePosKbn = 2;
    mdlACT::SetActFooter(st, layout);
    EXPECT_EQ(layout.control(u"ActFooterPage"_s).left, 13725);
    st.PagePosKbn = 0;
    st.FileNamePrt = false;
    mdlACT::SetActFooter(st, layout);
    // Style 0 must switch the header label back on and both footer labels off, since earlier calls
    // on this layout left them the other way round.
    EXPECT_TRUE(layout.control(u"ActPage"_s).visible);
    EXPECT_FALSE(layout.control(u"ActFooterPage"_s).visible);
    EXPECT_FALSE(layout.control(u"ActFooterFileName"_s).visible);
}

namespace {

// Services that keep the preview and offer a range from page 2. The answer to the range question
// is left at its default, which the test relies on as "cancelled" until it sets `selectAnswer` to
// 0.
struct KdServices : testsupport::FakeReportServices {
    KdServices()
    {
        preview = Preview::Keep;
        selectFrom = 2;
    }
};

// Records just the ids of added tools, which is all that hasTool() needs. Its zoom of 100 differs
// from every zoom the test expects, so a value taken from the viewer by mistake would show.
class KdViewer : public platform::report::ReportViewer {
public:
    std::vector<int> added;
    void addTool(int id, const QString&, bool) override { added.push_back(id); }
    bool hasTool(int id) const override { return std::find(added.begin(), added.end(), id) != added.end(); }
    void setToolEnabled(int, bool) override {}
    void setToolVisible(int, bool) override {}
    int zoom() const override { return 100; }
};

class KdNoEvents : public platform::report::ReportEvents {};

} // namespace

TEST(KdReportRoutines, PreviewToolbarAndPrintProgress)
{
    QTemporaryDir root;
    // Declared after `root`, so it is destroyed first and the variable is put back before the
    // directory is removed.
    const testsupport::ScopedEnv dataRoot("TEV_DATA_ROOT", QFile::encodeName(root.path()));
    KdServices services;
    mdlACT::RunContext ctx;
    ctx.services = &services;
    mdlACT::KdReportState st;
    KdViewer viewer;
    // No zoom kept and none in TEVQZ80.ini: 85; the reports' tools added once.
    mdlACT::Act_PrintDefault(st, ctx, viewer);
    EXPECT_EQ(st.ZoomValue, 85);
    // The zoom has to reach both the state and the run context, as they are separate objects.
    EXPECT_EQ(ctx.ZoomValue, 85);
    EXPECT_TRUE(viewer.hasTool(mdlACT::ToolPrint) && viewer.hasTool(mdlACT::ToolNext) && viewer.hasTool(mdlACT::ToolCancel));
    ASSERT_NE(MdlAPI_INIFile::PutIniValue(u"画面"_s, u"ズーム"_s, u"150"_s), 0);
    // 0 stands for no zoom kept. Without this reset the 85 from the first call would remain and
    // the file would not be read again.
    st.ZoomValue = 0;
    mdlACT::Act_PrintDefault(st, ctx, viewer);
    EXPECT_EQ(st.ZoomValue, 150);

    platform::report::LayoutBuilder b(u"KdList"_s);
    b.section(platform::report::SectionKind::Detail, u"Detail"_s, 300);
    KdNoEvents events;
    platform::report::Report report(b.build(), events);
    // 印刷: a cancelled range prints nothing, a confirmed one its pages; the preview stays.
    EXPECT_FALSE(mdlACT::Act_ToolbarClick2(st, ctx, report, mdlACT::ToolPrint, 120));
    EXPECT_TRUE(services.printed.empty());
    // From here on the range question counts as confirmed, and the same click prints. The recorded
    // pair 2, 0 holds the page from `selectFrom` and an end page of 0.
    services.selectAnswer = 0;
    EXPECT_FALSE(mdlACT::Act_ToolbarClick2(st, ctx, report, mdlACT::ToolPrint, 120));
    EXPECT_EQ(services.printed, (std::vector<std::pair<int, int>>{{2, 0}}));
    // The last argument of the click is the current zoom, and it is saved as well as kept in the
    // state.
    EXPECT_EQ(st.ZoomValue, 120);
    EXPECT_EQ(mdlACT::ReadZoom(), 120); // kept in TevQzApp.ini
    // True means that the preview should close. Going on and cancelling both do so; they differ in
    // PrnAbortFlg, 0 against -1.
    EXPECT_TRUE(mdlACT::Act_ToolbarClick2(st, ctx, report, mdlACT::ToolNext, 90));
    EXPECT_EQ(ctx.PrnAbortFlg, 0);
    EXPECT_TRUE(mdlACT::Act_ToolbarClick2(st, ctx, report, mdlACT::ToolCancel, 90));
    EXPECT_EQ(ctx.PrnAbortFlg, -1);
    EXPECT_FALSE(mdlACT::Act_ToolbarClick2(st, ctx, report, 3, 90));

    // Progress: nothing on screen output; printing shows the page, a cancel aborts.
    ctx.PrintOutKbn = 1;
    EXPECT_TRUE(mdlACT::Act_PrintProgress2(ctx, 1));
    ctx.PrintOutKbn = 0;
    // PrnAbortFlg is still -1 from the cancel above, so the progress call returns False and page 2
    // is not shown. It has to be set to 0 before the next pages can print.
    EXPECT_FALSE(mdlACT::Act_PrintProgress2(ctx, 2));
    ctx.PrnAbortFlg = 0;
    EXPECT_TRUE(mdlACT::Act_PrintProgress2(ctx, 3));
    // Page 3 alone was shown: page 1 was screen output, and page 2 came after the cancel.
    EXPECT_EQ(services.progressPages, std::vector<int>{3});
}

TEV_DB_TEST_SUITE(KdListSql);

} // namespace kd_list_sql_test
