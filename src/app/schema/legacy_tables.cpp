#include "app/schema/legacy_tables.h"

namespace schema {

namespace {

TableDef outline1()
{
    // Common outline, sheet 1: dwellings, documents' volume and wall area,
    // job number (year, month, day, building), job name, use and structure,
    // building and total floor area.
    return Table(u"O_V1共通概要A11", u"sheet records of the common outline, sheet 1")
        .varchar(u"区分", 2)
        .varchar(u"戸数", 5)
        .varchar(u"資料延容積", 9)
        .varchar(u"資料外壁面積", 7)
        .integer(u"連番")
        .integer(u"枝番")
        .varchar(u"指示", 1)
        .varchar(u"工事ＮＯ年", 2)
        .varchar(u"工事ＮＯ月", 2)
        .varchar(u"工事ＮＯ日", 2)
        .varchar(u"工事ＮＯ棟", 1)
        .varchar(u"工事名称", 40)
        .varchar(u"資料用途ｺｰﾄﾞ", 2)
        .varchar(u"資料構造ｺｰﾄﾞ", 1)
        .varchar(u"資料建築面積", 7)
        .varchar(u"資料延床面積", 8)
        .integer(u"SEQNO")
        .def();
}

TableDef outline2()
{
    // Common outline, sheet 2: numbers of basement, ordinary and penthouse floors.
    return Table(u"O_V1共通概要A12", u"sheet records of the common outline, sheet 2")
        .varchar(u"区分", 2)
        .integer(u"連番")
        .integer(u"枝番")
        .varchar(u"指示", 1)
        .varchar(u"階構成地下", 2)
        .varchar(u"階構成一般", 2)
        .varchar(u"階構成ＰＨ", 2)
        .integer(u"ＳＥＱＮＯ")
        .def();
}

TableDef costItems()
{
    // Cost items of the building: floor-wise instruction, work kind, cost
    // item (code or symbol as written) and twenty summary codes.
    Table t(u"O_V1建物科目A2", u"sheet records of the cost items of the building");
    t.varchar(u"区分", 2)
        .integer(u"連番")
        .integer(u"枝番")
        .varchar(u"階別指示", 1)
        .varchar(u"種目コード", 2)
        .varchar(u"科目コード", 3);
    for (const char16_t* c : {u"集計コード１", u"集計コード２", u"集計コード３", u"集計コード４", u"集計コード５",
                              u"集計コード６", u"集計コード７", u"集計コード８", u"集計コード９", u"集計コード１０",
                              u"集計コード１１", u"集計コード１２", u"集計コード１３", u"集計コード１４",
                              u"集計コード１５", u"集計コード１６", u"集計コード１７", u"集計コード１８",
                              u"集計コード１９", u"集計コード２０"})
        t.varchar(c, 2);
    t.integer(u"ＳＥＱＮＯ");
    return t.def();
}

TableDef portions()
{
    // Portions of the building: work kind, two portion codes, summary code, part.
    return Table(u"O_V1建物部分別A3", u"sheet records of the portions of the building")
        .varchar(u"区分", 2)
        .integer(u"連番")
        .integer(u"枝番")
        .varchar(u"種目コード", 2)
        .varchar(u"部分コード１", 3)
        .varchar(u"部分コード２", 3)
        .varchar(u"集計コード", 2)
        .varchar(u"部位コード", 3)
        .integer(u"ＳＥＱＮＯ")
        .def();
}

TableDef buildingTypes()
{
    // Building types: type code, type name code and number of units.
    return Table(u"O_V1建物ﾀｲﾌﾟA4", u"sheet records of the building types")
        .varchar(u"区分", 2)
        .integer(u"連番")
        .integer(u"枝番")
        .varchar(u"ﾀｲﾌﾟコード", 2)
        .varchar(u"ﾀｲﾌﾟ名称コード", 3)
        .varchar(u"ﾀｲﾌﾟ個数", 3)
        .integer(u"ＳＥＱＮＯ")
        .def();
}

TableDef finishList()
{
    // Finish list: finish code, memory mark and symbol, name codes, transfer
    // cost item, detail code, documents mark, summary code, the names written
    // on the sheet, unit, conversion factor and breakdown quantity.
    return Table(u"O_V1仕上ﾘｽﾄB1", u"sheet records of the finish list")
        .varchar(u"区分", 2)
        .integer(u"連番")
        .integer(u"枝番")
        .varchar(u"仕上ﾘｽﾄ部位ｺｰﾄﾞ", 3)
        .varchar(u"仕上ﾘｽﾄ仕上ｺｰﾄﾞ", 3)
        .varchar(u"ﾒﾓﾘｰM", 1)
        .varchar(u"ﾒﾓﾘｰ記号", 5)
        .varchar(u"仕上名称ｺｰﾄﾞ科目", 3)
        .varchar(u"仕上名称ｺｰﾄﾞ材料", 3)
        .varchar(u"振替科目", 3)
        .varchar(u"細目", 4)
        .varchar(u"資料有無", 1)
        .varchar(u"集計ｺｰﾄﾞ", 2)
        .varchar(u"仕上名称", 10)
        .varchar(u"規格名称ｺｰﾄﾞ分類", 3)
        .varchar(u"規格名称ｺｰﾄﾞ規格", 3)
        .varchar(u"規格名称", 10)
        .varchar(u"単位", 1)
        .varchar(u"変換係数", 6)
        .varchar(u"内訳数量", 5)
        .integer(u"ＳＥＱＮＯ")
        .def();
}

TableDef fittings()
{
    // Fittings: a fitting part (symbol up to 巾木指示) and a surroundings
    // part (from 材料振替科目 on) in one row; either may be blank.
    return Table(u"O_V1建具拾C1", u"sheet records of the fittings")
        .varchar(u"区分", 2)
        .integer(u"連番")
        .integer(u"枝番")
        .varchar(u"建具記号", 8)
        .varchar(u"ﾀｲﾌﾟ", 2)
        .varchar(u"建具振替科目", 3)
        .varchar(u"科目分類ｺｰﾄﾞ", 3)
        .varchar(u"名称規格", 3)
        .varchar(u"建具集計", 2)
        .varchar(u"建具形状", 1)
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
        .varchar(u"個所", 3)
        .varchar(u"材料集計", 2)
        .integer(u"ＳＥＱＮＯ")
        .def();
}

// The room columns that the finish and timber room sheets share: floors,
// room number, the room it repeats, name code and places.
Table& roomHead(Table& t)
{
    return t.varchar(u"区分", 2)
        .integer(u"連番")
        .integer(u"枝番")
        .varchar(u"階ｺｰﾄﾞ1", 2)
        .varchar(u"階ｺｰﾄﾞ2", 2)
        .varchar(u"部屋ＮＯ", 3)
        .varchar(u"元の部屋階", 2)
        .varchar(u"元の部屋部屋ＮＯ", 3)
        .varchar(u"部屋名称ｺｰﾄﾞ", 3)
        .varchar(u"個所", 3);
}

TableDef rooms()
{
    // Rooms of the finish take-off: floors, room number, the room it
    // repeats, name code, places, largest dimensions, shape type, dimension
    // corrections, ceiling and skirting heights, portion code.
    Table t(u"O_V1仕上拾D1", u"sheet records of the finish take-off rooms");
    return roomHead(t)
        .varchar(u"最大寸法X", 5)
        .varchar(u"最大寸法Y", 5)
        .varchar(u"ﾀｲﾌﾟ", 1)
        .varchar(u"増減寸法X", 5)
        .varchar(u"増減寸法Y", 5)
        .varchar(u"天井", 5)
        .varchar(u"巾木", 3)
        .varchar(u"部分別ｺｰﾄﾞ", 3)
        .integer(u"SEQNO")
        .def();
}

TableDef lines()
{
    // Finish lines of a room: finish-list code, automatic-formula mark, memo
    // and formula text.
    return Table(u"O_V1仕上拾D9", u"sheet records of the finish take-off lines")
        .varchar(u"区分", 2)
        .integer(u"連番D1")
        .integer(u"連番D9")
        .integer(u"枝番")
        .varchar(u"仕上ﾘｽﾄｺｰﾄﾞ部位", 3)
        .varchar(u"仕上ﾘｽﾄｺｰﾄﾞ仕上", 3)
        .varchar(u"自動演算", 1)
        .varchar(u"ﾒﾓ", 10)
        .varchar(u"増減式", 54)
        .integer(u"ＳＥＱＮＯ")
        .def();
}

TableDef timberRooms()
{
    // Rooms of the timber take-off.
    Table t(u"O_V1木材拾E1", u"sheet records of the timber rooms");
    return roomHead(t)
        .varchar(u"部分別ｺｰﾄﾞ", 3)
        .integer(u"ＳＥＱＮＯ")
        .def();
}

TableDef timberLines()
{
    // Timber lines of a room: the timber (transfer cost item, name and spec
    // codes, summary code, memo, unit, section and length, places, places
    // with extra length) and its painting (codes, shape, unit, length, height).
    return Table(u"O_V1木材拾E9", u"sheet records of the timber lines")
        .varchar(u"区分", 2)
        .integer(u"連番E1")
        .integer(u"連番E9")
        .integer(u"枝番")
        .varchar(u"木材振替科目", 3)
        .varchar(u"木材名称ｺｰﾄﾞ科目", 3)
        .varchar(u"木材名称ｺｰﾄﾞ材料", 3)
        .varchar(u"木材規格ｺｰﾄﾞ科目", 3)
        .varchar(u"木材規格ｺｰﾄﾞ規格", 3)
        .varchar(u"集計ｺｰﾄﾞ", 2)
        .varchar(u"ﾒﾓ", 5)
        .varchar(u"木材単位", 1)
        .varchar(u"木材寸法縦", 4)
        .varchar(u"木材寸法横", 4)
        .varchar(u"木材寸法長", 4)
        .varchar(u"個所", 3)
        .varchar(u"余長個所", 2)
        .varchar(u"塗装振替科目", 3)
        .varchar(u"塗装名称ｺｰﾄﾞ科目", 3)
        .varchar(u"塗装名称ｺｰﾄﾞ材料", 3)
        .varchar(u"塗装規格ｺｰﾄﾞ分類", 3)
        .varchar(u"塗装規格ｺｰﾄﾞ規格", 3)
        .varchar(u"塗装集計ｺｰﾄﾞ", 2)
        .varchar(u"形状", 1)
        .varchar(u"塗装単位", 1)
        .varchar(u"指示", 1)
        .varchar(u"塗装寸法長", 6)
        .varchar(u"塗装寸法高", 6)
        .integer(u"ＳＥＱＮＯ")
        .def();
}

} // namespace

std::vector<TableDef> ocrWorkTables()
{
    return {outline1(),   outline2(), costItems(), portions(), buildingTypes(), finishList(),
            fittings(),   rooms(),    lines(),     timberRooms(), timberLines()};
}

std::vector<TableDef> listedLeftoverTables()
{
    std::vector<TableDef> r;
    for (const char16_t* name : {u"メモリＭ", u"参照B1", u"展開B1", u"部屋形状ﾀｲﾌﾟ"})
        r.push_back(Table(name, u"named by the table lists only").integer(u"キー").def());
    return r;
}

} // namespace schema
