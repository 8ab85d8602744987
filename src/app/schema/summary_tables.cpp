#include "app/schema/summary_tables.h"

#include "platform/textfold.h"

#include <QString>

namespace schema {

namespace {

using platform::textfold::toFullWidth;

// The six node codes of the cost-item tree (three characters each, "000" on
// levels below the node).
void nodeCodes(Table& t, bool notNull)
{
    for (int n = 1; n <= 6; ++n) {
        t.varchar(numbered(u"集計ｺｰﾄﾞ", n, Digits::HalfWidth), 3);
        if (notNull)
            t.notNull();
    }
}

// Specification lines 2 to 50 of one item. Interleaved: name and code of each
// line in turn; otherwise all 49 names first, then all 49 codes (codesFirst
// puts the codes first).
enum class SpecOrder { Interleaved, NamesFirst, CodesFirst };
void specLines(Table& t, SpecOrder order, const char16_t* codeStem = u"規格ｺｰﾄﾞ")
{
    auto name = [&](int n) { t.varchar(numbered(u"規格名称", n), 64); };
    auto code = [&](int n) { t.varchar(numbered(codeStem, n), 6); };
    if (order == SpecOrder::Interleaved) {
        for (int n = 2; n <= 50; ++n) {
            name(n);
            code(n);
        }
        return;
    }
    for (int pass = 0; pass < 2; ++pass)
        for (int n = 2; n <= 50; ++n)
            ((pass == 0) == (order == SpecOrder::NamesFirst)) ? name(n) : code(n);
}

// ---------------------------------------------------------------- cost items

TableDef costItemTreeTable()
{
    // One row per node of the cost-item tree that the outline-3 rows and the
    // summary type define: level, the path of codes, whether the node holds
    // summary rows (a leaf), the inside/outside and finish-class split flags
    // of its outline row, name, order over the whole tree and among its
    // siblings, and the login of the cost-item summary editor that holds it.
    Table t(u"科目鑑", u"nodes of the cost-item summary tree");
    t.tinyint(u"階層ｺｰﾄﾞ");
    nodeCodes(t, true);
    t.tinyint(u"明細区分")
        .tinyint(u"内外集計")
        .tinyint(u"仕上区分集計")
        .varchar(u"集計名称", 24)
        .integer(u"出力順")
        .smallint(u"階層別出力順")
        .varchar(u"ＬＯＧＩＮ", 20)
        .pk(u"PK_科目鑑", {u"階層ｺｰﾄﾞ", u"集計ｺｰﾄﾞ1", u"集計ｺｰﾄﾞ2", u"集計ｺｰﾄﾞ3", u"集計ｺｰﾄﾞ4", u"集計ｺｰﾄﾞ5",
                           u"集計ｺｰﾄﾞ6"});
    return t.def();
}

TableDef costItemFloorTreeTable()
{
    // The tree of the summary per floor or per building type: the nodes of
    // `科目鑑` with the inside/outside and floor or type levels added, whether
    // the node comes from the ordinary or the type take-off, and the mark of
    // the nodes of a building type whose portion instruction is set.
    Table extra(u"");
    extra.tinyint(u"タイプ区分").tinyint(u"部分別指示");
    return twinWith(costItemTreeTable(), QStringLiteral("科目階鑑"), extra.def().columns);
}

TableDef olderCostItemTreeTable()
{
    // The cost-item heads in the layout of earlier versions: one row per work
    // type, cost item and summary code of outline 3, with its name and a
    // running number. Kept for the projects that still carry it.
    return Table(u"科目鑑OLD", u"cost-item heads in the older layout")
        .varchar(u"区分", 1)
        .varchar(u"種目ｺｰﾄﾞ", 2)
        .varchar(u"科目ｺｰﾄﾞ", 3)
        .varchar(u"集計ｺｰﾄﾞ", 3)
        .varchar(u"名称", 24)
        .integer(u"キー")
        .def();
}

// The eight columns that name the source of a cost-item work row: pass,
// source kind and sub-kind, the three keys of the source row, its finish
// class and floor (or building type).
void costItemWorkKey(Table& t)
{
    t.tinyint(u"タイプ区分").notNull().def(0)
        .smallint(u"区分１")
        .smallint(u"区分２")
        .integer(u"キー１")
        .integer(u"キー２")
        .integer(u"キー３")
        .varchar(u"仕上区分ｺｰﾄﾞ", 3)
        .varchar(u"階ｺｰﾄﾞ", 2);
}

constexpr std::initializer_list<const char16_t*> kCostItemWorkKey = {
    u"タイプ区分", u"区分１", u"区分２", u"キー１", u"キー２", u"キー３", u"仕上区分ｺｰﾄﾞ", u"階ｺｰﾄﾞ"};

// Name, code, unit and size columns that every summary row carries, from the
// finish-list code to the fitting sizes.
void itemColumns(Table& t)
{
    t.varchar(u"仕上ﾘｽﾄｺｰﾄﾞ", 13)
        .varchar(u"場所ｺｰﾄﾞ", 3)
        .varchar(u"場所名称", 24)
        .varchar(u"部位ｺｰﾄﾞ", 3)
        .varchar(u"部位名称", 24)
        .varchar(u"材料ｺｰﾄﾞ", 6)
        .varchar(u"仕上名称", 64)
        .varchar(u"規格ｺｰﾄﾞ", 6)
        .varchar(u"規格名称", 64)
        .varchar(u"単位ｺｰﾄﾞ", 1)
        .varchar(u"単位名称", 4)
        .varchar(u"建具記号", 8)
        .varchar(u"建具寸法前", 15)
        .varchar(u"建具寸法後", 15);
}

// Both quantity sets: quantity, conversion factor, converted quantity.
void quantityColumns(Table& t)
{
    t.money(u"数量")
        .money(u"変換係数")
        .money(u"変換後数量")
        .money(u"数量２")
        .money(u"変換係数２")
        .money(u"変換後数量２");
}

// The finish-list line or detail-code row of an item and the keys of its
// specification row.
void finishListLink(Table& t)
{
    t.varchar(u"仕上表部位ｺｰﾄﾞ", 3)
        .varchar(u"仕上表仕上ｺｰﾄﾞ", 10)
        .integer(u"仕上表枝番")
        .integer(u"リンクキー１")
        .integer(u"リンクキー２");
}

// The columns of a summary row after its node and output order: kind of
// data, the item's codes and grouping codes, floor (and room), detail code,
// names, quantities, line number, move mark, price and remark, finish-list
// link, major part, pass and combined-finish flags.
void summaryRowColumns(Table& t, bool withRoom)
{
    t.tinyint(u"データ種別コード")
        .varchar(u"種目ｺｰﾄﾞ", 2)
        .varchar(u"科目ｺｰﾄﾞ", 3)
        .varchar(u"集計ｺｰﾄﾞ", 3)
        .varchar(u"仕上区分ｺｰﾄﾞ", 3)
        .varchar(u"内外区分ｺｰﾄﾞ", 1)
        .varchar(u"仕上区分ｺｰﾄﾞ集計用", 3)
        .varchar(u"内外区分ｺｰﾄﾞ集計用", 1)
        .varchar(u"階ｺｰﾄﾞ", 2);
    if (withRoom)
        t.varchar(u"部屋NO", 4);
    t.varchar(u"細目", 8)
        .varchar(u"細目建具木材", 8)
        .integer(u"細目枝番")
        .integer(u"細目規格出力順");
    itemColumns(t);
    quantityColumns(t);
    t.integer(u"SEQ")
        .varchar(u"移動ﾃﾞｰﾀﾌﾗｸﾞ", 1)
        .smallint(u"改行数")
        .money(u"単価")
        .varchar(u"備考", 20);
    finishListLink(t);
    t.varchar(u"大部位ｺｰﾄﾞ", 3)
        .varchar(u"大部位名称", 40)
        .tinyint(u"タイプ区分")
        .tinyint(u"合成フラグ")
        .tinyint(u"結合フラグ");
}

TableDef costItemWorkTable(bool specLinesInRow)
{
    // One row for every quantity that the cost-item summary collects (a
    // calculated finish line with its finish-list line, a fitting body, a
    // surroundings item, a timber line or its painting): the source, the
    // item's codes, the codes of its node in both trees, its detail code,
    // names, units, sizes and quantities, the order columns of the summary
    // and the finish-list line it came from. In the project the further
    // specification lines 2 to 50 stand in the row itself (the export to the
    // estimating program fills them when it merges fitting rows); the work
    // file keeps them in `科目別集計ワーク2`.
    Table t(u"科目別集計ワーク", u"work rows of the cost-item summary");
    costItemWorkKey(t);
    t.tinyint(u"データ種別コード")
        .varchar(u"種目ｺｰﾄﾞ", 2)
        .varchar(u"科目ｺｰﾄﾞ", 3)
        .varchar(u"ﾀﾞﾐｰｺｰﾄﾞ", 1)
        .varchar(u"集計ｺｰﾄﾞ", 3)
        .varchar(u"内外区分ｺｰﾄﾞ", 1)
        .varchar(u"仕上区分ｺｰﾄﾞ集計用", 3)
        .varchar(u"内外区分ｺｰﾄﾞ集計用", 1);
    for (const char16_t* prefix : {u"集計_", u"階別集計_"})
        for (const char16_t* level : {u"種目ｺｰﾄﾞ", u"科目ｺｰﾄﾞ", u"集計ｺｰﾄﾞ", u"内外ｺｰﾄﾞ", u"仕上区分ｺｰﾄﾞ", u"階ｺｰﾄﾞ"})
            t.varchar(QString::fromUtf16(prefix) + QString::fromUtf16(level), 3);
    t.varchar(u"細目", 8)
        .varchar(u"細目建具木材", 8)
        .integer(u"細目枝番")
        .integer(u"細目規格出力順");
    itemColumns(t);
    quantityColumns(t);
    t.money(u"ガラス巾").def(0)
        .money(u"ガラス高").def(0)
        .money(u"寸法縦").def(0)
        .money(u"寸法横").def(0)
        .money(u"寸法高").def(0)
        .integer(u"科目別出力順")
        .integer(u"SEQ")
        .integer(u"ｻﾌﾞSEQ")
        .varchar(u"出力順", 1)
        .integer(u"出力順2")
        .smallint(u"建具本体出力順")
        .varchar(u"移動ﾃﾞｰﾀﾌﾗｸﾞ", 1)
        .smallint(u"改行数")
        .smallint(u"更新ﾌﾗｸﾞ");
    if (specLinesInRow)
        specLines(t, SpecOrder::Interleaved);
    t.money(u"単価").varchar(u"備考", 20);
    finishListLink(t);
    t.varchar(u"大部位ｺｰﾄﾞ", 3)
        .varchar(u"大部位名称", 40)
        .tinyint(u"合成フラグ")
        .tinyint(u"結合フラグ")
        .varchar(u"部屋NO", 4)
        .varchar(u"内外帳票", 1)
        .pk(u"PK_科目別集計ワーク", kCostItemWorkKey);
    if (!specLinesInRow)
        t.index(u"KamokuWorkIndex", {u"SEQ", u"種目ｺｰﾄﾞ", u"科目ｺｰﾄﾞ", u"集計ｺｰﾄﾞ", u"内外区分ｺｰﾄﾞ集計用",
                                     u"仕上区分ｺｰﾄﾞ集計用", u"区分１", u"区分２", u"細目", u"細目建具木材"});
    return t.def();
}

TableDef costItemWorkSpecTable()
{
    // The further specification names and codes 2 to 50 of a work row that
    // has at least one, under the eight source columns of the row.
    Table t(u"科目別集計ワーク2", u"further specification lines of cost-item work rows");
    costItemWorkKey(t);
    specLines(t, SpecOrder::NamesFirst);
    t.pk(u"PK_科目別集計ワーク2", kCostItemWorkKey);
    return t.def();
}

TableDef costItemSummaryTable()
{
    // The cost-item summary: under each leaf of the tree (its six codes) the
    // summary rows in output order, each a group of work rows added up, and
    // after each one row per further specification line; the detail code and
    // branch, names, units, sizes, quantities after the unit's loss, the line
    // number of the item, the editor's move mark, remark and unit price, the
    // finish-list line, the major part, the pass and the combined-finish
    // flags (rows of a joined finish carry 2 and a negative output order).
    Table t(u"科目別集計", u"the cost-item summary");
    nodeCodes(t, false);
    t.integer(u"出力順");
    summaryRowColumns(t, false);
    t.index(u"IX_科目別集計_出力順", {u"集計ｺｰﾄﾞ1", u"集計ｺｰﾄﾞ2", u"集計ｺｰﾄﾞ3", u"集計ｺｰﾄﾞ4", u"集計ｺｰﾄﾞ5",
                                         u"集計ｺｰﾄﾞ6", u"出力順"});
    return t.def();
}

TableDef costItemFloorSummaryTable()
{
    // The cost-item summary per floor or per building type, row for row like
    // `科目別集計` under the leaves of `科目階鑑`.
    return twin(costItemSummaryTable(), QStringLiteral("科目別階別集計"));
}

// ------------------------------------------------------------------ portions

TableDef portionHeadTable()
{
    // The portion heads of outline 3: one row per work type, portion level 1,
    // portion level 2 and summary code (code followed by one blank), with its
    // name and a running number in writing order.
    return Table(u"部分鑑", u"portion heads")
        .varchar(u"区分", 1)
        .varchar(u"種目ｺｰﾄﾞ", 2)
        .varchar(u"部分1ｺｰﾄﾞ", 3)
        .varchar(u"部分2ｺｰﾄﾞ", 3)
        .varchar(u"集計ｺｰﾄﾞ", 3)
        .varchar(u"名称", 24)
        .integer(u"キー")
        .pk(u"PK_部分鑑", {u"キー"})
        .def();
}

// The columns of a portion summary row from the row kind to the joint flag.
void portionRowColumns(Table& t)
{
    t.smallint(u"ﾘｽﾄ区分")
        .varchar(u"種目ｺｰﾄﾞ", 2)
        .varchar(u"部分別ｺｰﾄﾞ1", 3)
        .varchar(u"部分別ｺｰﾄﾞ2", 3)
        .varchar(u"部分別ｺｰﾄﾞ", 3)
        .varchar(u"集計ｺｰﾄﾞ", 3)
        .varchar(u"内外指示", 1)
        .varchar(u"内外帳票", 1)
        .varchar(u"細目", 4)
        .varchar(u"細目サブ", 2)
        .varchar(u"部位ｺｰﾄﾞ", 3)
        .varchar(u"仕上ﾘｽﾄｺｰﾄﾞ", 13)
        .varchar(u"場所名称ｺｰﾄﾞ", 3)
        .varchar(u"場所名称", 24)
        .varchar(u"材料ｺｰﾄﾞ", 6)
        .varchar(u"仕上名称", 64)
        .varchar(u"規格ｺｰﾄﾞ", 6)
        .varchar(u"規格名称", 64)
        .varchar(u"単位ｺｰﾄﾞ", 1)
        .smallint(u"データ種別コード")
        .varchar(u"単位名称", 4)
        .varchar(u"部位名称", 24)
        .varchar(u"建具記号", 8)
        .varchar(u"建具寸法前", 15)
        .varchar(u"建具寸法後", 15)
        .money(u"数量")
        .money(u"変換係数")
        .money(u"変換後数量")
        .integer(u"SEQ")
        .integer(u"ｻﾌﾞSEQ")
        .integer(u"SEQNO")
        .smallint(u"改行数")
        .tinyint(u"合成フラグ")
        .tinyint(u"結合フラグ");
}

TableDef portionWorkTable()
{
    // One row per item that the portion summary collects (finish line,
    // fitting body or surroundings, timber or painting): the portion it is
    // summed under, the inside/outside codes, detail and finish-list codes,
    // names, unit, sizes and quantities, the running numbers, the dimensions
    // the aggregation reads on every row (0 where not written), the major
    // part, unit price and remark and the pass.
    Table t(u"部分別集計ワーク", u"work rows of the portion summary");
    portionRowColumns(t);
    t.money(u"ガラス巾").def(0)
        .money(u"ガラス高").def(0)
        .money(u"寸法縦").def(0)
        .money(u"寸法横").def(0)
        .money(u"寸法高").def(0)
        .varchar(u"大部位ｺｰﾄﾞ", 3)
        .varchar(u"大部位名称", 40)
        .money(u"単価")
        .varchar(u"備考", 20)
        .tinyint(u"タイプ区分")
        .pk(u"PK_部分別集計ワーク", {u"ﾘｽﾄ区分", u"SEQNO"});
    return t.def();
}

TableDef portionWorkSpecTable()
{
    // Codes and names of the specification lines 2 to 50 of a portion work
    // row, joined to it by row kind and running number.
    Table t(u"部分別集計ワーク2", u"further specification lines of portion work rows");
    t.smallint(u"ﾘｽﾄ区分").integer(u"SEQNO");
    specLines(t, SpecOrder::CodesFirst);
    t.pk(u"PK_部分別集計ワーク2", {u"ﾘｽﾄ区分", u"SEQNO"});
    return t.def();
}

TableDef portionSummaryTable()
{
    // The portion summary: per work type and portion the finish, fitting and
    // timber rows added up (group number `SEQ`), each followed by a
    // continuation row for every further specification line (`SEQNO` 1, 2 …);
    // with the major part, unit price, remark, pass and second converted
    // quantity that the export reads.
    Table t(u"部分別集計", u"the portion summary");
    portionRowColumns(t);
    t.varchar(u"大部位ｺｰﾄﾞ", 3)
        .varchar(u"大部位名称", 40)
        .money(u"単価")
        .varchar(u"備考", 20)
        .tinyint(u"タイプ区分")
        .money(u"変換後数量２");
    return t.def();
}

TableDef portionFloorSummaryTable()
{
    // The portion summary per floor, under the six codes of a node and an
    // output order; the project keeps it, no run fills it.
    Table t(u"部分別階別集計", u"portion summary per floor");
    nodeCodes(t, true);
    t.varchar(u"出力順", 3).notNull()
        .tinyint(u"データ種別コード")
        .smallint(u"ﾘｽﾄ区分")
        .varchar(u"種目ｺｰﾄﾞ", 2)
        .varchar(u"内外帳票", 1)
        .varchar(u"内外指示", 1)
        .varchar(u"細目", 4)
        .varchar(u"細目サブ", 2)
        .varchar(u"大部位ｺｰﾄﾞ", 3)
        .varchar(u"大部位名称", 40)
        .varchar(u"部位ｺｰﾄﾞ", 3)
        .varchar(u"仕上ﾘｽﾄｺｰﾄﾞ", 13)
        .varchar(u"場所名称ｺｰﾄﾞ", 3)
        .varchar(u"場所名称", 24)
        .varchar(u"材料ｺｰﾄﾞ", 6)
        .varchar(u"仕上名称", 64)
        .varchar(u"規格ｺｰﾄﾞ", 6)
        .varchar(u"規格名称", 64)
        .varchar(u"単位ｺｰﾄﾞ", 1)
        .varchar(u"単位名称", 4)
        .varchar(u"部位名称", 24)
        .varchar(u"建具記号", 8)
        .varchar(u"建具寸法前", 15)
        .varchar(u"建具寸法後", 15)
        .money(u"数量")
        .money(u"変換係数")
        .money(u"変換後数量")
        .integer(u"SEQ")
        .integer(u"ｻﾌﾞSEQ")
        .integer(u"SEQNO")
        .smallint(u"改行数")
        .money(u"単価")
        .varchar(u"備考", 20);
    finishListLink(t);
    t.tinyint(u"タイプ区分")
        .pk(u"PK_部分別階別集計", {u"集計ｺｰﾄﾞ1", u"集計ｺｰﾄﾞ2", u"集計ｺｰﾄﾞ3", u"集計ｺｰﾄﾞ4", u"集計ｺｰﾄﾞ5",
                                   u"集計ｺｰﾄﾞ6", u"出力順"});
    return t.def();
}

// ------------------------------------------------------------------- by part

// One name slot of a by-part summary column: place, finish and spec name of
// a finish-list line and their codes.
void axisSlot(Table& t, const QString& n)
{
    auto col = [&](const char16_t* stem, int bytes) { t.varchar(QString::fromUtf16(stem) + n, bytes); };
    col(u"場所名称", 24);
    col(u"仕上名称", 64);
    col(u"規格名称", 64);
    col(u"場所名称ｺｰﾄﾞ", 3);
    col(u"仕上名称ｺｰﾄﾞ科目", 3);
    col(u"仕上名称ｺｰﾄﾞ材料", 3);
    col(u"規格名称ｺｰﾄﾞ科目", 3);
    col(u"規格名称ｺｰﾄﾞ規格", 3);
}

TableDef byPartColumnsTable()
{
    // The columns of the by-part summary: per pass, side and finish class one
    // row for each block of ten lines of a finish-list entry used by the
    // take-off, with the entry's order, column number, part name, unit, the
    // names and codes of the block's lines and the column total. The tenth
    // slot and the block number came with a later layout and stand last.
    Table t(u"部位別集計横軸", u"columns of the by-part summary");
    t.smallint(u"タイプ区分")
        .varchar(u"内外区分", 1)
        .smallint(u"仕上区分ｺｰﾄﾞ")
        .varchar(u"部位コード", 3)
        .varchar(u"仕上コード", 10)
        .integer(u"出力順コード")
        .integer(u"横軸ＮＯ")
        .varchar(u"部位名称", 40)
        .varchar(u"単位コード", 1);
    for (int n = 1; n <= 9; ++n)
        axisSlot(t, QString::number(n));
    t.money(u"合計数量")
        .tinyint(u"仕上リスト内連番").notNull();
    axisSlot(t, toFullWidth(QStringLiteral("10")));
    t.pk(u"PK_部位別集計横軸", {u"タイプ区分", u"内外区分", u"仕上区分ｺｰﾄﾞ", u"部位コード", u"仕上コード",
                                 u"仕上リスト内連番"});
    return t.def();
}

TableDef byPartCellsTable()
{
    // The cells of the by-part summary: per pass, finish class, floor (or
    // building type), room and finish-list entry the room's quantity (its
    // number of identical rooms times the lines' sum) and the column number.
    return Table(u"部位別集計縦軸", u"cells of the by-part summary")
        .smallint(u"タイプ区分")
        .varchar(u"内外区分", 1)
        .smallint(u"仕上区分コード")
        .varchar(u"階コード", 2)
        .varchar(u"部屋コード", 4)
        .varchar(u"部屋名称ｺｰﾄﾞ", 3)
        .varchar(u"部屋名称", 40)
        .money(u"個所")
        .integer(u"D1SEQ")
        .varchar(u"部位コード", 3)
        .varchar(u"仕上コード", 10)
        .integer(u"D9SEQ")
        .money(u"数量")
        .integer(u"横軸ＮＯ")
        .def();
}

TableDef byPartDocumentTable()
{
    // The by-part documents: per finish class (0 the whole building) a head
    // row of building figures (job number and name, areas, volume, wall area,
    // use, structure, floor make-up, dwellings, rooms, interior and exterior
    // fitting quantities and their ratios) and one row per finish part and
    // side with its quantity per floor area, per volume or wall area and per
    // building area.
    Table t(u"部位別資料", u"by-part documents");
    t.tinyint(u"区分")
        .tinyint(u"キー")
        .tinyint(u"内外区分")
        .smallint(u"仕上区分ｺｰﾄﾞ")
        .varchar(u"部位ｺｰﾄﾞ", 3)
        .money(u"仕上数量")
        .money(u"延床当り")
        .money(u"部位当り")
        .money(u"建築面積当り")
        .varchar(u"工事NO", 8)
        .varchar(u"工事名称", 80)
        .varchar(u"建築面積m2", 8)
        .varchar(u"建築面積坪", 5)
        .varchar(u"延床面積m2", 9)
        .varchar(u"延床面積坪", 6)
        .varchar(u"延容積", 10)
        .varchar(u"外壁面積", 8)
        .varchar(u"用途名", 24)
        .varchar(u"構造名", 24)
        .varchar(u"階構成地下", 2)
        .varchar(u"階構成一般", 2)
        .varchar(u"階構成PH", 2)
        .varchar(u"戸数", 5)
        .varchar(u"部屋数", 5);
    // Fitting figures of each side; only the exterior has a ratio per wall area.
    for (const bool exterior : {false, true})
        for (const char16_t* figure : {u"数量", u"個所", u"延床当り", u"面積当り", u"建築面積当り", u"塗装数量",
                                       u"ｶﾞﾗｽ数量", u"ﾓﾙﾀﾙ数量", u"ｺｰｷﾝｸﾞ数量"}) {
            const QString f = QString::fromUtf16(figure);
            if (f == QStringLiteral("面積当り") && !exterior)
                continue;
            const QString name = (exterior ? QStringLiteral("外部") : QStringLiteral("内部")) + f;
            t.money(name);
        }
    t.pk(u"主キー", {u"区分", u"キー", u"内外区分", u"仕上区分ｺｰﾄﾞ", u"部位ｺｰﾄﾞ"});
    return t.def();
}

// ------------------------------------------------------------ checks, sheets

TableDef calculationSheetTable(bool longFormula)
{
    // One printed line of the finish calculation sheet: pass, running number,
    // the room (shot outline, finish class, floors, number), the item's
    // finish-list code and part name, finish and spec names with codes, place,
    // memo, quantity and unit, conversion factor, the formula, the documents
    // flag and the minus finish of a formula line. The work file holds the
    // formula as a long text.
    Table t(u"仕上計算書", u"lines of the finish calculation sheet");
    t.tinyint(u"タイプ区分")
        .integer(u"ＳＥＱ")
        .integer(u"ショットコード")
        .smallint(u"仕上区分コード")
        .varchar(u"階１", 2)
        .varchar(u"階２", 2)
        .varchar(u"部屋No", 4)
        .varchar(u"部位コード", 13)
        .varchar(u"部位名称", 40)
        .varchar(u"仕上名称コード", 6)
        .varchar(u"仕上名称", 64)
        .varchar(u"規格名称コード", 6)
        .varchar(u"規格名称", 64)
        .varchar(u"場所名称コード", 3)
        .varchar(u"場所名称", 40)
        .varchar(u"メモ", 20)
        .money(u"数量")
        .varchar(u"単位", 4)
        .varchar(u"変換係数", 6);
    if (longFormula)
        t.text(u"計算式");
    else
        t.varchar(u"計算式", 1024);
    t.varchar(u"資料有無", 1)
        .varchar(u"ﾏｲﾅｽ部位", 3)
        .varchar(u"ﾏｲﾅｽ仕上", 10)
        .varchar(u"ﾏｲﾅｽ仕上計", 20)
        .varchar(u"集計先部位ｺｰﾄﾞ", 3);
    // The sheet reads a kind's lines in the order they were written.
    t.index(u"IX_仕上計算書_ＳＥＱ", {u"タイプ区分", u"ＳＥＱ"});
    return t.def();
}

TableDef proofErrorTable()
{
    // One row per finding of the proof checks: position of the faulty row,
    // error code and level, list area and its name, item and column position,
    // message and remedy, pair number, the user's tick, and for the finish
    // take-off the item and formula-line positions.
    return Table(u"ﾌﾟﾙｰﾌｴﾗｰ", u"proof errors")
        .integer(u"SEQNO")
        .varchar(u"エラーＮＯ", 6)
        .varchar(u"レベル", 1)
        .varchar(u"区分", 2)
        .varchar(u"区分名", 20)
        .varchar(u"項目名", 40)
        .varchar(u"カラム位置", 10)
        .varchar(u"ｴﾗｰﾒｯｾｰｼﾞ", 80)
        .varchar(u"内容", 80)
        .integer(u"ﾍﾟｱSEQ")
        .varchar(u"チェック", 1)
        .varchar(u"仕上拾いフラグ", 1)
        .integer(u"材料ＳＥＱＮＯ")
        .integer(u"増減式ＳＥＱＮＯ")
        .def();
}

TableDef unregisteredNameTable()
{
    // Name codes that a take-off room uses and that neither the project's nor
    // the master's name tables hold: the code, the room's position and area,
    // and the column position of the finding.
    return Table(u"名称未登録", u"unregistered names")
        .varchar(u"名称ｺｰﾄﾞ", 16)
        .varchar(u"SEQNO", 10)
        .varchar(u"区分", 2)
        .varchar(u"ｶﾗﾑ", 10)
        .def();
}

TableDef nameListTable()
{
    // Every name of the twelve name tables in one flat list: the printable
    // code (code class, a blank, then the three class codes right-aligned)
    // and the name.
    return Table(u"名称ﾘｽﾄ", u"flat list of the project's names")
        .varchar(u"名称ｺｰﾄﾞ", 16)
        .varchar(u"名称", 64)
        .def();
}

TableDef documentRangeTable()
{
    // The one row of document-quantity ranges: for floor, skirting, wall,
    // ceiling and cornice the first and last finish-list part code of a
    // first and a second range ("000" no code).
    Table t(u"資料数量設定", u"finish-list part ranges of the document quantities");
    t.integer(u"ID");
    for (const char16_t* part : {u"床", u"巾木", u"壁", u"天井", u"廻縁"})
        for (int n = 1; n <= 4; ++n)
            t.varchar(numbered(part, n), 3);
    return t.def();
}

// ------------------------------------------------------------ export summary

TableDef byPartRoomTable()
{
    // The by-part-by-room summary of the export: one row per collected
    // quantity line with its classification (take-off kind, side, category,
    // building type, floor, room, major part, part, cost item and its order,
    // detail item, finish-list code, flags), names, units, quantities,
    // counts, sequence, unit price, remark and finish-list link.
    return Table(u"部位別部屋別集計", u"by-part-by-room summary of the export")
        .integer(u"発生順")
        .varchar(u"仕上区分ｺｰﾄﾞ", 3)
        .tinyint(u"拾い区分")
        .varchar(u"内外区分ｺｰﾄﾞ", 1)
        .smallint(u"カテゴリ区分")
        .varchar(u"タイプコード", 2)
        .varchar(u"ﾀｲﾌﾟ名称ｺｰﾄﾞ", 3)
        .varchar(u"ﾀｲﾌﾟ名称", 40)
        .varchar(u"階ｺｰﾄﾞ", 2)
        .varchar(u"部屋NO", 4)
        .varchar(u"部屋名称", 40)
        .varchar(u"大部位ｺｰﾄﾞ", 3)
        .varchar(u"大部位名称", 40)
        .varchar(u"部位ｺｰﾄﾞ", 3)
        .varchar(u"部位名称", 24)
        .varchar(u"種目ｺｰﾄﾞ", 2)
        .varchar(u"科目ｺｰﾄﾞ", 3)
        .varchar(u"集計ｺｰﾄﾞ", 3)
        .integer(u"科目出力順")
        .varchar(u"細目", 8)
        .varchar(u"細目建具木材", 8)
        .integer(u"細目枝番")
        .integer(u"細目規格出力順")
        .varchar(u"仕上ﾘｽﾄｺｰﾄﾞ", 13)
        .tinyint(u"合成フラグ")
        .tinyint(u"結合フラグ")
        .varchar(u"場所ｺｰﾄﾞ", 3)
        .varchar(u"場所名称", 24)
        .varchar(u"材料ｺｰﾄﾞ", 6)
        .varchar(u"仕上名称", 64)
        .varchar(u"規格ｺｰﾄﾞ", 6)
        .varchar(u"規格名称", 64)
        .varchar(u"単位ｺｰﾄﾞ", 1)
        .varchar(u"単位名称", 4)
        .varchar(u"建具記号", 8)
        .varchar(u"建具寸法前", 15)
        .varchar(u"建具寸法後", 15)
        .money(u"数量")
        .money(u"変換係数")
        .money(u"変換後数量")
        .money(u"数量２")
        .money(u"変換係数２")
        .money(u"変換後数量２")
        .varchar(u"ﾀｲﾌﾟ個所", 3)
        .varchar(u"部屋個所", 3)
        .integer(u"SEQ")
        .smallint(u"改行数")
        .money(u"単価")
        .varchar(u"備考", 20)
        .varchar(u"仕上表部位ｺｰﾄﾞ", 3)
        .varchar(u"仕上表仕上ｺｰﾄﾞ", 10)
        .integer(u"仕上表枝番")
        .integer(u"リンクキー１")
        .integer(u"リンクキー２")
        .pk(u"PK_部位別部屋別集計", {u"発生順"})
        .def();
}

TableDef byPartRoomSpecTable()
{
    // The specification names and codes 2 to 50 of a by-part-by-room row
    // that has at least one.
    Table t(u"部位別部屋別集計２", u"further specification lines of by-part-by-room rows");
    t.integer(u"発生順");
    specLines(t, SpecOrder::NamesFirst);
    t.pk(u"PK_部位別部屋別集計２", {u"発生順"});
    return t.def();
}

// The hierarchy codes of the older "other" summary: level 1 in three
// characters, levels 2 to 8 in four, right-aligned.
void otherHierarchyCodes(Table& t, bool notNull)
{
    for (int n = 1; n <= 8; ++n) {
        t.varchar(numbered(u"集計ｺｰﾄﾞ", n, Digits::HalfWidth), n == 1 ? 3 : 4);
        if (notNull)
            t.notNull();
    }
}

TableDef otherSummaryTable()
{
    // Rows of the older "other" summary under the nodes of `その他鑑`
    // (hierarchy type, eight codes, output order), with the columns of a
    // cost-item summary row.
    Table t(u"その他集計", u"rows of the older other summary");
    t.tinyint(u"階層ﾀｲﾌﾟ").notNull();
    otherHierarchyCodes(t, true);
    t.integer(u"出力順").notNull();
    summaryRowColumns(t, true);
    t.pk(u"PK_その他集計", {u"階層ﾀｲﾌﾟ", u"集計ｺｰﾄﾞ1", u"集計ｺｰﾄﾞ2", u"集計ｺｰﾄﾞ3", u"集計ｺｰﾄﾞ4", u"集計ｺｰﾄﾞ5",
                               u"集計ｺｰﾄﾞ6", u"集計ｺｰﾄﾞ7", u"集計ｺｰﾄﾞ8", u"出力順"});
    return t.def();
}

TableDef otherWorkTable()
{
    // The hierarchy paths of the older "other" output: one row per distinct
    // combination of classification codes, with its hierarchy type, number of
    // levels, codes and the name of its entry.
    Table t(u"その他ワーク", u"hierarchy paths of the older other summary");
    t.integer(u"連番").tinyint(u"階層ﾀｲﾌﾟ").tinyint(u"階層数");
    otherHierarchyCodes(t, false);
    t.tinyint(u"明細区分")
        .tinyint(u"内外集計")
        .tinyint(u"仕上区分集計")
        .varchar(u"集計名称", 32)
        .pk(u"PK_その他ワーク", {u"連番"});
    return t.def();
}

TableDef otherTreeTable()
{
    // The nodes of the older "other" summary: level, hierarchy type, the
    // eight codes, leaf mark, name and order numbers.
    Table t(u"その他鑑", u"nodes of the older other summary");
    t.tinyint(u"階層ｺｰﾄﾞ").tinyint(u"階層ﾀｲﾌﾟ");
    otherHierarchyCodes(t, true);
    t.tinyint(u"明細区分")
        .tinyint(u"内外集計")
        .tinyint(u"仕上区分集計")
        .varchar(u"集計名称", 24)
        .integer(u"出力順")
        .integer(u"階層別出力順")
        .tinyint(u"タイプ区分")
        .pk(u"PK_その他鑑", {u"階層ｺｰﾄﾞ", u"階層ﾀｲﾌﾟ", u"集計ｺｰﾄﾞ1", u"集計ｺｰﾄﾞ2", u"集計ｺｰﾄﾞ3", u"集計ｺｰﾄﾞ4",
                             u"集計ｺｰﾄﾞ5", u"集計ｺｰﾄﾞ6", u"集計ｺｰﾄﾞ7", u"集計ｺｰﾄﾞ8"});
    return t.def();
}

TableDef otherWorkSpecTable()
{
    // Specification lines 2 to 50 of a cost-item work row for the older
    // "other" summary, under the row's source columns and room.
    Table t(u"その他集計ワーク3", u"further specification lines for the older other summary");
    costItemWorkKey(t);
    t.varchar(u"部屋NO", 4);
    specLines(t, SpecOrder::NamesFirst);
    t.pk(u"PK_その他集計ワーク3", {u"タイプ区分", u"区分１", u"区分２", u"キー１", u"キー２", u"キー３",
                                   u"仕上区分ｺｰﾄﾞ", u"階ｺｰﾄﾞ", u"部屋NO"});
    return t.def();
}

// ------------------------------------------------------- estimating program

// One quantity group of a statement line (suffix １, ２ or ３): quantity,
// decimals shown, unit code and name, unit price, amount and the unit-price
// reference.
void statementQuantity(Table& t, const QString& g)
{
    auto name = [&](const char16_t* stem) { return QString::fromUtf16(stem) + g; };
    auto txt = [&](const char16_t* stem, int bytes) { t.varchar(name(stem), bytes); };
    auto num = [&](const char16_t* stem, SqlType type) {
        const QString n = name(stem);
        t.col(n, type).def(0);
    };
    num(u"数量", SqlType::Money);
    num(u"小数表現", SqlType::SmallInt);
    num(u"単位コード", SqlType::SmallInt);
    txt(u"単位", 4);
    num(u"単価", SqlType::Money);
    num(u"金額", SqlType::Money);
    txt(u"単種目", 2);
    txt(u"単科目", 3);
    txt(u"単部位", 3);
    txt(u"単材料", 3);
    txt(u"単摘要", 3);
    num(u"採用単区分", SqlType::SmallInt);
    txt(u"掲載年月", 6);
    txt(u"掲載頁", 4);
}

TableDef statementTable()
{
    // One line of the detailed statement written for the estimating program:
    // its place in the two level hierarchies (position, parent and order),
    // kind (summary level, detail, separate-sheet detail), attributes, the
    // name columns, three quantity groups, remarks, total captions, the codes
    // of the line and the columns of the program's record that the export
    // leaves at 0 or empty. Every number defaults to 0, as the writers need
    // a value in each.
    Table t(u"内訳明細", u"lines of the detailed statement");
    auto shortCols = [&](const QString& stem, int from, int to) {
        for (int n = from; n <= to; ++n) {
            const QString c = QStringLiteral("第") + toFullWidth(QString::number(n)) + stem;
            t.smallint(c).def(0);
        }
    };
    t.smallint(u"階層コード１").def(0);
    shortCols(QStringLiteral("階層１"), 1, 8);
    t.smallint(u"階層コード２").def(0);
    shortCols(QStringLiteral("階層２"), 1, 7);
    t.smallint(u"出力順").def(0)
        .varchar(u"データ種別", 1)
        .smallint(u"下階層区分").def(0)
        .varchar(u"下階層データ種別", 1)
        .varchar(u"レコード属性", 1)
        .varchar(u"改頁属性", 1)
        .varchar(u"番無属性", 1)
        .smallint(u"明細タイプ").def(0)
        .smallint(u"番号コード").def(0)
        .varchar(u"部位名", 64)
        .varchar(u"名称上", 32)
        .varchar(u"名称下", 32)
        .varchar(u"摘要上", 32)
        .varchar(u"摘要下", 32);
    for (const char16_t* g : {u"１", u"２", u"３"})
        statementQuantity(t, QString::fromUtf16(g));
    t.varchar(u"備考上", 20)
        .varchar(u"備考下", 20)
        .varchar(u"計表現前", 32)
        .varchar(u"計表現後", 32)
        .smallint(u"従属行数").def(0)
        .money(u"別紙分母").def(0)
        .smallint(u"別紙分母小数").def(0);
    for (const char16_t* kind : {u"単価", u"数量"})
        for (const char16_t* g : {u"１", u"２", u"３"}) {
            const QString k = QString::fromUtf16(kind), n = QString::fromUtf16(g);
            const QString target = QStringLiteral("Ｓ") + k + QStringLiteral("対象") + n;
            const QString base = QStringLiteral("Ｓ元") + k + n;
            const QString rate = QStringLiteral("Ｓ") + k + QStringLiteral("掛率") + n;
            t.smallint(target).def(0);
            t.money(base).def(0);
            t.money(rate).def(0);
        }
    t.varchar(u"種目コード", 2)
        .varchar(u"科目コード", 4)
        .varchar(u"部位コード", 3)
        .varchar(u"材料コード", 3)
        .varchar(u"摘要コード", 3)
        .varchar(u"集計コード", 4)
        .varchar(u"内外区分", 1)
        .varchar(u"リストコード", 13)
        .varchar(u"Ｕコード１", 4)
        .varchar(u"Ｕコード２", 4)
        .varchar(u"Ｕコード３", 4)
        .varchar(u"部材大コード", 10)
        .varchar(u"部材中コード", 10)
        .varchar(u"部材小コード", 10)
        .varchar(u"部材細コード", 10)
        .varchar(u"部材枝コード", 10)
        .smallint(u"計算パターン").def(0)
        .varchar(u"費目コード", 10)
        .money(u"基準人工数量").def(0)
        .smallint(u"人工数量１").def(0)
        .smallint(u"人工数量２").def(0)
        .smallint(u"人工数量３").def(0)
        .smallint(u"開始行").def(0)
        .smallint(u"終了行").def(0)
        .money(u"行掛率１").def(0)
        .money(u"行掛率２").def(0)
        .money(u"行掛率３").def(0)
        .varchar(u"査定コード", 10)
        .money(u"基準人工単価１").def(0)
        .money(u"基準人工単価２").def(0)
        .money(u"基準人工単価３").def(0)
        .smallint(u"業者コード１").def(0)
        .smallint(u"業者コード２").def(0)
        .smallint(u"業者コード３").def(0)
        .smallint(u"均等割").def(0);
    shortCols(QStringLiteral("階層１"), 9, 12);
    shortCols(QStringLiteral("階層２"), 8, 11);
    t.index(u"第１キー", {u"階層コード１", u"第１階層１", u"第２階層１", u"第３階層１", u"第４階層１", u"第５階層１",
                          u"第６階層１", u"第７階層１", u"第８階層１"})
        .index(u"第２キー", {u"階層コード２", u"第１階層２", u"第２階層２", u"第３階層２", u"第４階層２", u"第５階層２",
                             u"第６階層２", u"第７階層２", u"出力順"});
    return t.def();
}

// The tables that the project and the work file hold in the same layout.
std::vector<TableDef> sharedTables()
{
    return {costItemTreeTable(),  costItemFloorTreeTable(), costItemSummaryTable(), costItemFloorSummaryTable(),
            portionHeadTable(),   portionSummaryTable(),    portionWorkTable(),     portionFloorSummaryTable(),
            byPartColumnsTable(), byPartCellsTable(),       byPartDocumentTable(),  proofErrorTable(),
            unregisteredNameTable(), nameListTable(),       documentRangeTable(),   byPartRoomTable(),
            byPartRoomSpecTable(), otherSummaryTable()};
}

} // namespace

std::vector<TableDef> summaryProjectTables()
{
    std::vector<TableDef> r = sharedTables();
    // In the project the cells are found by their room: the by-part editor
    // rewrites one room's cells after each edit of its quantities (the work
    // file, which the calculation fills in bulk, goes without). The room
    // leads, so that reads of a whole combination do not take the index.
    addIndexTo(r, QStringLiteral("部位別集計縦軸"), QStringLiteral("IX_部位別集計縦軸_部屋"),
               {QStringLiteral("部屋コード"), QStringLiteral("タイプ区分")});
    r.push_back(olderCostItemTreeTable());
    r.push_back(costItemWorkTable(true));
    r.push_back(calculationSheetTable(false));
    return r;
}

std::vector<TableDef> summaryWorkTables()
{
    std::vector<TableDef> r = sharedTables();
    r.push_back(costItemWorkTable(false));
    r.push_back(costItemWorkSpecTable());
    r.push_back(portionWorkSpecTable());
    r.push_back(twin(byPartDocumentTable(), QStringLiteral("部位別資料WK")));
    r.push_back(calculationSheetTable(true));
    r.push_back(otherWorkTable());
    r.push_back(otherTreeTable());
    r.push_back(otherWorkSpecTable());
    return r;
}

std::vector<TableDef> summaryBasicInfoTables()
{
    return {documentRangeTable()};
}

std::vector<TableDef> estimateExportTables()
{
    return {statementTable()};
}

} // namespace schema
