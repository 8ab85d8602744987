#include "app/schema/fittings_tables.h"

#include <QString>
#include <algorithm>

namespace schema {

namespace {

void dropColumns(TableDef& t, const QStringList& names)
{
    t.columns.erase(std::remove_if(t.columns.begin(), t.columns.end(),
                                   [&](const ColumnDef& c) { return names.contains(c.name); }),
                    t.columns.end());
}

// The wide column set that bodies and surroundings items share: a body row
// fills the body columns and leaves the item columns blank, an item row the
// other way round. The item table keeps one byte of shape and five of count.
TableDef fittingRowTable(const char16_t* name, const char16_t* note, bool items)
{
    Table t(name, note);
    t.varchar(u"区分", 2)
        .integer(u"連番")
        .integer(u"枝番")
        .varchar(u"建具記号", 8)
        .varchar(u"ﾀｲﾌﾟ１", 2)
        .varchar(u"ﾀｲﾌﾟ２", 2)
        .smallint(u"仕上区分ｺｰﾄﾞ")
        .varchar(u"階ｺｰﾄﾞ1", 2)
        .varchar(u"階ｺｰﾄﾞ2", 2)
        .varchar(u"本体科目コード", 3)
        .varchar(u"本体場所名称ｺｰﾄﾞ", 3)
        .varchar(u"本体材料名称コード", 6)
        .varchar(u"本体規格名称コード", 6)
        .varchar(u"本体集計コード", 2)
        .varchar(u"建具形状", items ? 1 : 2)
        .varchar(u"本体巾", 6)
        .varchar(u"本体高さ", 6)
        .varchar(u"本体増減巾", 6)
        .varchar(u"本体増減高さ", 6)
        .varchar(u"内外", 1)
        .varchar(u"本体個所", 3)
        .varchar(u"巾木指示", 1)
        .varchar(u"附属科目コード", 3)
        .varchar(u"材料区分", 1)
        .varchar(u"附属材料名称コード", 6)
        .varchar(u"附属規格名称コード", 6)
        .varchar(u"指示係数", 5)
        .varchar(u"材料形状", 1)
        .varchar(u"単位", 1)
        .varchar(u"符号", 1)
        .varchar(u"附属巾", 6)
        .varchar(u"附属高さ", 6)
        .varchar(u"附属個所", items ? 5 : 3)
        .varchar(u"附属集計コード", 2)
        .varchar(u"本体場所名称", 24)
        .varchar(u"本体材料名称", 64)
        .varchar(u"本体規格名称", 64)
        .varchar(u"附属材料名称", 64)
        .varchar(u"附属規格名称", 64)
        .money(u"建具面積")
        .varchar(u"数量", 20)
        .varchar(u"細目", 8)
        .smallint(u"細目枝番")
        .integer(u"SEQNO")
        .varchar(u"LOGIN", 20)
        .tinyint(u"排他区分")
        .integer(u"キー１").notNull()
        .integer(u"キー２");
    if (items)
        t.notNull();
    t.varchar(u"計算式", 50)
        .varchar(u"倍数", 3)
        .varchar(u"合計数量", 20)
        .varchar(u"附属計算式", 50)
        .varchar(u"附属倍数", 3)
        .varchar(u"附属合計数量", 20)
        .varchar(u"表示計算式", 50);
    if (items)
        t.pk(QStringLiteral("PK_") + QString::fromUtf16(name), {u"キー１", u"キー２"});
    else
        t.pk(QStringLiteral("PK_") + QString::fromUtf16(name), {u"キー１"});
    return t.def();
}

TableDef bodyTable()
{
    // One row per fitting (door, window, opening): symbol, floor, cost item,
    // shape and sizes in millimetres as right-aligned texts, count, skirting
    // mark, names in two lines of 32 bytes, area formula, multiplier and total,
    // and the row lock of the fittings editor. `キー１` is the fitting for good,
    // `キー２` its place in the fitting list.
    return fittingRowTable(u"O_建具拾１", u"fitting bodies", false);
}

TableDef itemTable()
{
    // One row per surroundings item of a fitting (painting, glass, mortar,
    // caulking, hardware, interior, other): material class, codes, factor,
    // pattern letter, unit, sign, count, quantity formula, multiplier and
    // total; `キー１` the body, `キー２` the item's place 1, 2, 3 … in the grid.
    return fittingRowTable(u"O_建具拾２", u"surroundings items of the fittings", true);
}

TableDef flatRowsTable()
{
    // The fittings as the calculation and the checks read them: per fitting
    // max(2, number of items) rows numbered by `枝番`; row 1 the body with its
    // width, row 2 its height, every row one item or blanks. `タイプ区分` 0
    // ordinary, 1 type take-off; `区分` "C1", "C2" on type rows during a run.
    // Rebuilt before every run; readers walk it by kind, fitting, row.
    Table t(u"O_建具拾C1", u"flat fitting rows of the calculation");
    t.varchar(u"区分", 2)
        .integer(u"連番")
        .integer(u"枝番")
        .varchar(u"建具記号", 8)
        .varchar(u"ﾀｲﾌﾟ", 2)
        .varchar(u"建具振替科目", 3)
        .varchar(u"科目分類ｺｰﾄﾞ", 3)
        .varchar(u"名称規格", 3)
        .varchar(u"建具集計", 2)
        .varchar(u"建具形状", 2)
        .varchar(u"建具", 6)
        .varchar(u"増減分", 6)
        .varchar(u"内外", 1)
        .varchar(u"建具個所", 3)
        .varchar(u"巾木指示", 1)
        .varchar(u"材料振替科目", 3)
        .varchar(u"材料区分", 1)
        .varchar(u"名称科目", 3)
        .varchar(u"名称材料", 3)
        .varchar(u"規格分類", 3)
        .varchar(u"規格ｺｰﾄﾞ", 3)
        .varchar(u"指示係数", 2)
        .varchar(u"材料形状", 1)
        .varchar(u"単位", 1)
        .varchar(u"符号", 1)
        .varchar(u"寸法長", 6)
        .varchar(u"寸法高", 6)
        .varchar(u"個所", 5)
        .varchar(u"材料集計", 2)
        .integer(u"SEQNO")
        .integer(u"タイプ区分")
        .smallint(u"仕上区分ｺｰﾄﾞ")
        .varchar(u"階ｺｰﾄﾞ1", 2)
        .varchar(u"階ｺｰﾄﾞ2", 2)
        .varchar(u"建具本体名称", 64)
        .money(u"建具面積")
        .varchar(u"計算式", 100)
        .varchar(u"倍数", 3)
        .varchar(u"合計数量", 20)
        .varchar(u"附属材料名称", 64)
        .varchar(u"附属規格名称", 64)
        .varchar(u"数量", 20)
        .integer(u"規格用キー１")
        .integer(u"規格用キー２")
        .varchar(u"附属計算式", 50)
        .varchar(u"附属倍数", 3)
        .varchar(u"附属合計数量", 20)
        .index(u"IX_O_建具拾C1_SEQ", {u"タイプ区分", u"連番", u"枝番"});
    return t.def();
}

TableDef calculatedBodyTable()
{
    // One row per fitting after the calculation: codes and floors, sizes in
    // metres as numbers, count, the area of one fitting in square metres, the
    // body's names, key and area formula with multiplier and total.
    Table t(u"C_建具拾", u"calculated fitting bodies");
    t.tinyint(u"タイプ区分")
        .smallint(u"仕上区分ｺｰﾄﾞ")
        .varchar(u"階ｺｰﾄﾞ1", 2)
        .varchar(u"階ｺｰﾄﾞ2", 2)
        .varchar(u"建具記号", 8)
        .varchar(u"ﾀｲﾌﾟ1", 2)
        .varchar(u"ﾀｲﾌﾟ2", 2)
        .varchar(u"振替科目", 3)
        .varchar(u"科目分類ｺｰﾄﾞ", 3)
        .varchar(u"名称", 3)
        .varchar(u"規格", 3)
        .varchar(u"集計", 2)
        .varchar(u"形状", 2)
        .float8(u"建具巾")
        .float8(u"建具高")
        .float8(u"増減分巾")
        .float8(u"増減分高")
        .varchar(u"内外指示", 1)
        .varchar(u"建具個所", 3)
        .varchar(u"巾木指示", 1)
        .float8(u"建具面積")
        .integer(u"SEQNO")
        .varchar(u"材料名称", 64)
        .varchar(u"規格名称", 64)
        .integer(u"キー１")
        .varchar(u"計算式", 100)
        .varchar(u"倍数", 3)
        .varchar(u"合計数量", 20)
        .pk(u"PK_C_建具拾", {u"タイプ区分", u"仕上区分ｺｰﾄﾞ", u"建具記号", u"階ｺｰﾄﾞ1", u"内外指示", u"SEQNO"});
    return t.def();
}

TableDef calculatedItemTable()
{
    // One row per written surroundings item after the calculation: the
    // fitting's kind, class, floors, symbol and sizes in metres, the item's
    // class, codes, factor, pattern, unit, sign, count, cost item and summary
    // code, the display formula, the quantity, names, keys and the expanded
    // quantity formula.
    Table t(u"C_建具廻", u"calculated surroundings items of the fittings");
    t.tinyint(u"タイプ区分")
        .smallint(u"仕上区分ｺｰﾄﾞ")
        .varchar(u"階ｺｰﾄﾞ1", 2)
        .varchar(u"階ｺｰﾄﾞ2", 2)
        .varchar(u"建具記号", 8)
        .varchar(u"内外指示", 1)
        .varchar(u"材料区分", 1)
        .varchar(u"名称科目ｺｰﾄﾞ", 3)
        .varchar(u"名称材料ｺｰﾄﾞ", 3)
        .varchar(u"規格分類ｺｰﾄﾞ", 3)
        .varchar(u"規格ｺｰﾄﾞ", 3)
        .varchar(u"指示係数", 2)
        .varchar(u"形状", 1)
        .varchar(u"単位", 1)
        .varchar(u"符号", 1)
        .float8(u"寸法長")
        .float8(u"寸法高")
        .varchar(u"個所", 5)
        .varchar(u"振替科目", 3)
        .varchar(u"集計", 2)
        .varchar(u"塗装計算式", 100)
        .money(u"数量")
        .integer(u"SEQNO")
        .varchar(u"附属材料名称", 64)
        .varchar(u"附属規格名称", 64)
        .integer(u"キー１")
        .integer(u"キー２")
        .varchar(u"附属計算式", 50)
        .varchar(u"附属倍数", 3)
        .varchar(u"附属合計数量", 20)
        .pk(u"PK_C_建具廻",
            {u"タイプ区分", u"仕上区分ｺｰﾄﾞ", u"階ｺｰﾄﾞ1", u"建具記号", u"内外指示", u"材料区分", u"SEQNO"});
    return t.def();
}

// Tables that the project and the work file hold alike.
std::vector<TableDef> sharedTables()
{
    std::vector<TableDef> r;
    const TableDef body = bodyTable();
    const TableDef items = itemTable();
    // The specification lines 2 to 50 of a body (`キー２` 0) or of one item.
    const TableDef specs =
        specLinesTable(QStringLiteral("O_建具拾３"), QStringLiteral("extra specification lines of the fittings"));
    r.push_back(body);
    r.push_back(items);
    r.push_back(specs);
    // The type take-off keeps its fittings in twins of its own key space; its
    // items carry no row lock.
    r.push_back(twin(body, QStringLiteral("O_建具拾1TYPE")));
    TableDef typeItems = twin(items, QStringLiteral("O_建具拾2TYPE"));
    dropColumns(typeItems, {QStringLiteral("LOGIN"), QStringLiteral("排他区分")});
    r.push_back(typeItems);
    r.push_back(twin(specs, QStringLiteral("O_建具拾3TYPE")));
    r.push_back(flatRowsTable());
    r.push_back(calculatedBodyTable());
    r.push_back(calculatedItemTable());
    // The specification lines as the summaries and reports read them, copied
    // whole (column by column in table order) before a calculation.
    r.push_back(twin(specs, QStringLiteral("P_建具拾３")));
    return r;
}

} // namespace

TableDef specLinesTable(const QString& name, const QString& note)
{
    Table t(name, note);
    t.integer(u"キー１").notNull().integer(u"キー２").notNull();
    t.numberedCols(u"規格名称", 2, 50, SqlType::VarChar, 64);
    t.numberedCols(u"規格コード", 2, 50, SqlType::VarChar, 6);
    return t.def();
}

std::vector<TableDef> fittingsWorkTables()
{
    return sharedTables();
}

std::vector<TableDef> fittingsTables()
{
    std::vector<TableDef> r = sharedTables();
    // The fittings as they stood before a calculation, per generation.
    const QString generation = QStringLiteral("Backup日付");
    const QString key1 = QStringLiteral("キー１");
    r.push_back(backupOf(bodyTable(), QStringLiteral("O_建具拾１Backup"), {generation, key1}));
    r.push_back(backupOf(itemTable(), QStringLiteral("O_建具拾２Backup"),
                            {generation, key1, QStringLiteral("キー２")}));
    r.push_back(backupOf(specLinesTable(QStringLiteral("O_建具拾３"), QString()),
                            QStringLiteral("O_建具拾３Backup"), {}));
    return r;
}

} // namespace schema
