#include "app/schema/timber_tables.h"

#include "app/schema/fittings_tables.h"

#include <QString>

namespace schema {

namespace {

TableDef roomTable()
{
    // One row per timber room: the list by `階ｺｰﾄﾞ1` ("GG" exterior, "ZZ"
    // miscellaneous, else by floor or building type), floors, room number and
    // name, the base room, count, portion, the row lock of the take-off
    // screen, `キー１` the room for good and `キー２` list number × 10000 +
    // place in the list, and the room's finish class and place name.
    // `枝番` is the running number the calculation's renumbering shares
    // between the rooms and their lines, which outgrows a small integer.
    return Table(u"O_木材拾E1", u"timber rooms")
        .varchar(u"区分", 2)
        .integer(u"連番")
        .integer(u"枝番")
        .varchar(u"階ｺｰﾄﾞ1", 2)
        .varchar(u"階ｺｰﾄﾞ2", 2)
        .varchar(u"部屋NO", 4)
        .varchar(u"元の部屋階", 2)
        .varchar(u"元の部屋部屋NO", 4)
        .varchar(u"部屋名称ｺｰﾄﾞ", 3)
        .varchar(u"部屋名称", 24)
        .varchar(u"個所", 3)
        .varchar(u"部分別ｺｰﾄﾞ", 3)
        .integer(u"SEQNO")
        .varchar(u"ＬＯＧＩＮ", 20)
        .varchar(u"排他区分", 1)
        .integer(u"キー１")
        .integer(u"キー２")
        .smallint(u"仕上区分ｺｰﾄﾞ")
        .varchar(u"場所名称ｺｰﾄﾞ", 3)
        .varchar(u"場所名称", 24)
        .pk(u"PK_O_木材拾E1", {u"キー１"})
        .def();
}

TableDef lineTable()
{
    // One row per timber line of a room (`キー１` the room, `キー２` the line
    // 1 … n): the timber part (cost item, name and spec codes, summary code,
    // note, unit, section and length as right-aligned texts in millimetres
    // and centimetres, count, extra-length mark) and the painting part (cost
    // item, codes, summary code, shape letter, unit, instruction, sizes), the
    // names, the length total, volume and painting quantity as shown when
    // saved, and the line's place.
    return Table(u"O_木材拾E9", u"timber lines")
        .varchar(u"区分", 2)
        .integer(u"連番E1")
        .smallint(u"連番E9")
        .integer(u"枝番")
        .varchar(u"木材振替科目", 3)
        .varchar(u"木材名称ｺｰﾄﾞ科目", 3)
        .varchar(u"木材名称ｺｰﾄﾞ材料", 3)
        .varchar(u"木材規格ｺｰﾄﾞ科目", 3)
        .varchar(u"木材規格ｺｰﾄﾞ規格", 3)
        .varchar(u"集計コード", 2)
        .varchar(u"メモ", 20)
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
        .varchar(u"塗装集計コード", 2)
        .varchar(u"形状", 1)
        .varchar(u"塗装単位", 1)
        .varchar(u"指示", 1)
        .varchar(u"塗装寸法長", 6)
        .varchar(u"塗装寸法高", 6)
        .integer(u"SEQNO")
        .varchar(u"木材材料名称", 64)
        .varchar(u"木材規格名称", 64)
        .varchar(u"塗装名称", 64)
        .varchar(u"塗装規格名称", 64)
        .money(u"長さ計")
        .money(u"材積")
        .money(u"塗装数量")
        .integer(u"キー１")
        .integer(u"キー２")
        .varchar(u"木材場所ｺｰﾄﾞ", 3)
        .varchar(u"木材場所名称", 24)
        .pk(u"PK_O_木材拾E9", {u"キー１", u"キー２"})
        .def();
}

TableDef specLines()
{
    // The specification lines 2 to 50 of the timber part of a line, keyed by
    // the line's `キー１` and `キー２`; the take-off screen fills 2 to 20.
    return specLinesTable(QStringLiteral("O_木材拾E91"), QStringLiteral("extra specification lines of timber lines"));
}

TableDef calculatedRoomTable()
{
    // One row per timber room after the calculation: finish class after the
    // defaults, floors, room, count as a number, portion, and the shape type
    // and dimensions of the finish room of the same number (0 without one).
    return Table(u"C_木材拾E1", u"calculated timber rooms")
        .smallint(u"タイプ区分")
        .smallint(u"仕上区分ｺｰﾄﾞ")
        .varchar(u"階ｺｰﾄﾞ1", 2)
        .varchar(u"階ｺｰﾄﾞ2", 2)
        .varchar(u"部屋NO", 4)
        .varchar(u"部屋名称ｺｰﾄﾞ", 3)
        .varchar(u"部屋名称", 24)
        .integer(u"個所")
        .varchar(u"部分別ｺｰﾄﾞ", 3)
        .varchar(u"部屋ﾀｲﾌﾟ", 1)
        .float8(u"最大寸法X")
        .float8(u"最大寸法Y")
        .float8(u"増減寸法X")
        .float8(u"増減寸法Y")
        .float8(u"天井")
        .float8(u"巾木")
        .money(u"面積")
        .money(u"周長")
        .money(u"壁面積")
        .integer(u"キー１")
        .pk(u"PK_C_木材拾E1", {u"タイプ区分", u"仕上区分ｺｰﾄﾞ", u"階ｺｰﾄﾞ1", u"階ｺｰﾄﾞ2", u"部屋NO"})
        .def();
}

TableDef calculatedLineTable()
{
    // One row per timber line after the calculation, in metres: section,
    // length and count, extra length, length total and volume (four
    // decimals), the painting codes, shape, unit, instruction and sizes, and
    // the painting quantity (two decimals); the names and keys of the line.
    return Table(u"C_木材拾E9", u"calculated timber lines")
        .smallint(u"タイプ区分")
        .smallint(u"仕上区分ｺｰﾄﾞ")
        .varchar(u"階ｺｰﾄﾞ1", 2)
        .varchar(u"階ｺｰﾄﾞ2", 2)
        .varchar(u"部屋NO", 4)
        .varchar(u"木材振替科目", 3)
        .varchar(u"木材場所名称ｺｰﾄﾞ", 3)
        .varchar(u"木材仕上名称ｺｰﾄﾞ", 6)
        .varchar(u"木材規格名称ｺｰﾄﾞ", 6)
        .varchar(u"集計ｺｰﾄﾞ", 2)
        .varchar(u"木材ﾒﾓ", 20)
        .varchar(u"木材単位", 1)
        .money(u"木材寸法縦")
        .money(u"木材寸法横")
        .money(u"木材寸法長")
        .integer(u"木材個所")
        .bit(u"木材余長個所")
        .money(u"木材長さ計")
        .money(u"木材材積計")
        .varchar(u"塗装振替科目", 3)
        .varchar(u"塗装仕上名称ｺｰﾄﾞ", 6)
        .varchar(u"塗装規格名称ｺｰﾄﾞ", 6)
        .varchar(u"塗装集計ｺｰﾄﾞ", 2)
        .varchar(u"塗装形状", 1)
        .varchar(u"塗装単位", 1)
        .varchar(u"塗装指示", 1)
        .float8(u"塗装寸法巾")
        .float8(u"塗装寸法高")
        .money(u"数量")
        .integer(u"SEQNO")
        .varchar(u"木材場所名称", 24)
        .varchar(u"木材材料名称", 64)
        .varchar(u"木材規格名称", 64)
        .varchar(u"塗装名称", 64)
        .varchar(u"塗装規格名称", 64)
        .integer(u"キー１")
        .integer(u"キー２")
        .pk(u"PK_C_木材拾E9", {u"タイプ区分", u"仕上区分ｺｰﾄﾞ", u"階ｺｰﾄﾞ1", u"階ｺｰﾄﾞ2", u"部屋NO", u"SEQNO"})
        .def();
}

TableDef printRoomTable()
{
    // One row per timber room for the timber calculation sheet, refilled at
    // every print: finish class, floors, room, count, room type, dimensions
    // (Null where the calculation gave none) and name. No key.
    return Table(u"P_木材印刷E1", u"timber rooms of the calculation sheet")
        .smallint(u"仕上区分ｺｰﾄﾞ")
        .varchar(u"階ｺｰﾄﾞ1", 2)
        .varchar(u"階ｺｰﾄﾞ2", 2)
        .varchar(u"部屋NO", 4)
        .varchar(u"部屋名称ｺｰﾄﾞ", 3)
        .varchar(u"個所", 3)
        .varchar(u"ﾀｲﾌﾟ", 1)
        .float8(u"最大寸法X")
        .float8(u"最大寸法Y")
        .float8(u"増減寸法X")
        .float8(u"増減寸法Y")
        .float8(u"天井")
        .float8(u"巾木")
        .varchar(u"部屋名称", 24)
        .def();
}

// Tables that the project and the work file hold alike.
std::vector<TableDef> sharedTables()
{
    std::vector<TableDef> r;
    r.push_back(roomTable());
    r.push_back(lineTable());
    r.push_back(specLines());
    r.push_back(calculatedRoomTable());
    r.push_back(calculatedLineTable());
    // The specification lines as the summaries and reports read them, copied
    // whole (column by column in table order) before a calculation.
    r.push_back(twin(specLines(), QStringLiteral("P_木材拾E91")));
    r.push_back(printRoomTable());
    return r;
}

} // namespace

std::vector<TableDef> timberWorkTables()
{
    return sharedTables();
}

std::vector<TableDef> timberTables()
{
    std::vector<TableDef> r = sharedTables();
    // The timber take-off as it stood before a calculation, per generation.
    const QString generation = QStringLiteral("Backup日付");
    const QString key1 = QStringLiteral("キー１");
    r.push_back(backupOf(roomTable(), QStringLiteral("O_木材拾E1Backup"), {generation, key1}));
    r.push_back(backupOf(lineTable(), QStringLiteral("O_木材拾E9Backup"), {generation, key1, QStringLiteral("キー２")}));
    r.push_back(backupOf(specLines(), QStringLiteral("O_木材拾E91Backup"), {}));
    return r;
}

} // namespace schema
