#include "app/schema/takeoff_tables.h"

#include <QString>
#include <algorithm>

namespace schema {

namespace {

// Percent of a page the take-off lines of the project fill (see takeoffTables).
constexpr int kTakeoffLineFillFactor = 70;

ColumnDef column(const QString& name, SqlType type, int size = 0)
{
    ColumnDef c;
    c.name = name;
    c.type = type;
    c.size = size;
    return c;
}

// Moves a column to the end of the table (the upgrades add columns there).
void moveToEnd(TableDef& t, const QString& name)
{
    auto it = std::find_if(t.columns.begin(), t.columns.end(), [&](const ColumnDef& c) { return c.name == name; });
    if (it == t.columns.end())
        return;
    ColumnDef c = *it;
    t.columns.erase(it);
    t.columns.push_back(std::move(c));
}

// The work file keeps the formula texts as long texts.
void longFormulaTexts(TableDef& t)
{
    for (ColumnDef& c : t.columns)
        if (c.name.startsWith(QStringLiteral("増減式")) && c.type == SqlType::VarChar) {
            c.type = SqlType::Text;
            c.size = 0;
        }
}

void addSeqIndex(TableDef& t, const QStringList& columns)
{
    IndexDef i;
    i.name = QStringLiteral("IX_") + t.name + QStringLiteral("_SEQ");
    i.columns = columns;
    t.indexes.push_back(std::move(i));
}

TableDef roomTypeTable(const TableDef& room)
{
    // The rooms of the type take-off: the columns and rules of the rooms, the
    // building type's code in `階ｺｰﾄﾞ1`; the category column came last here.
    TableDef t = twin(room, QStringLiteral("O_仕上拾D1TYPE"));
    moveToEnd(t, QStringLiteral("ｶﾃｺﾞﾘ"));
    return t;
}

TableDef lineTypeTable(const TableDef& line)
{
    // The take-off lines of the type rooms, laid out as the lines.
    return twin(line, QStringLiteral("O_仕上拾D9TYPE"));
}

// The walk order of the checks through the lines: room, item, line.
void addLineSeqIndex(TableDef& t)
{
    addSeqIndex(t, {QStringLiteral("連番Ｄ１"), QStringLiteral("連番Ｄ９"), QStringLiteral("枝番")});
}

// Work-file form of a line table: long formula text, the detail code of the
// line after its cost item, and the walk order of the checks.
TableDef workLines(TableDef t)
{
    longFormulaTexts(t);
    auto at = std::find_if(t.columns.begin(), t.columns.end(),
                           [](const ColumnDef& c) { return c.name == QStringLiteral("振替科目"); });
    t.columns.insert(at + 1, column(QStringLiteral("細目"), SqlType::VarChar, 8));
    addLineSeqIndex(t);
    return t;
}

TableDef workRooms(TableDef t)
{
    addSeqIndex(t, {QStringLiteral("連番"), QStringLiteral("枝番")});
    return t;
}

TableDef roomShapeTable()
{
    // One row per interior room with a shape: the lengths in metres of the
    // sides a to t of the shape walk, 0 for sides the shape does not have.
    Table t(u"O_部屋形状", u"side lengths of the room shapes");
    t.integer(u"部屋形状キー１");
    for (char16_t side = u'A'; side <= u'T'; ++side) {
        const char16_t name[] = {side, 0};
        t.money(name);
    }
    t.pk(u"PK_O_部屋形状", {u"部屋形状キー１"});
    return t.def();
}

TableDef pillarTable()
{
    // Pillars and voids of a room, up to ten rows: perimeter symbol ma to mj,
    // X and Y in hundredths of a metre as digits, area deducted and perimeter.
    Table t(u"O_柱型", u"pillars and voids of the rooms");
    t.integer(u"柱型キー１")
        .integer(u"枝番")
        .varchar(u"記号", 2)
        .varchar(u"X方向", 5)
        .varchar(u"Y方向", 5)
        .money(u"面積")
        .money(u"周長")
        .pk(u"PK_O_柱型", {u"柱型キー１", u"枝番"});
    return t.def();
}

TableDef shotTable()
{
    // One row per shot outline: area and perimeter as delivered or as changed
    // by hand (`変更フラグ` 1), and the text size of the side labels.
    Table t(u"O_ショット", u"shot outlines of rooms");
    t.integer(u"ショットコード")
        .money(u"面積")
        .money(u"周長")
        .money(u"文字サイズ")
        .tinyint(u"変更フラグ").notNull().def(0)
        .pk(u"PK_ショット", {u"ショットコード"});
    return t.def();
}

TableDef shotSideTable()
{
    // One row per side of a shot outline: symbol aa, ab, ... , length in
    // metres, straight or arc, and the points that draw it.
    Table t(u"O_ショット座標", u"sides of the shot outlines");
    t.integer(u"ショットコード")
        .integer(u"枝番")
        .varchar(u"記号", 2)
        .money(u"長さ")
        .tinyint(u"円弧ﾌﾗｸﾞ")
        .money(u"始点X座標")
        .money(u"始点Y座標")
        .money(u"終点X座標")
        .money(u"終点Y座標")
        .money(u"中心X座標")
        .money(u"中心Y座標")
        .money(u"半径")
        .money(u"始角")
        .money(u"終角")
        .tinyint(u"変更フラグ").notNull().def(0)
        .pk(u"PK_O_ショット座標", {u"ショットコード", u"枝番"});
    return t.def();
}

TableDef shotPieceTable()
{
    // The area breakdown of a shot outline: triangles (corners, sides) and
    // arc segments (centre, radius, angles, arc and chord), each with its area.
    Table t(u"O_ショット三角形", u"area pieces of the shot outlines");
    t.integer(u"ショットコード")
        .integer(u"枝番")
        .money(u"面積")
        .varchar(u"ID", 10)
        .tinyint(u"円弧フラグ");
    for (const char16_t* c : {u"X1", u"Y1", u"X2", u"Y2", u"X3", u"Y3", u"X4", u"Y4", u"辺１", u"辺２", u"辺３",
                              u"中心X", u"中心Y", u"半径", u"始角", u"終角", u"円弧長", u"円弦"})
        t.money(c);
    t.pk(u"PK_O_ショット三角形", {u"ショットコード", u"枝番"});
    return t.def();
}

// The building-model outlines and their sides have the layout of the shot
// outlines; their change flag has no default and their keys other names.
TableDef bimTable(const TableDef& shot, const char16_t* name, const char16_t* key)
{
    TableDef t = twin(shot, QString::fromUtf16(name));
    t.primaryKey->name = QString::fromUtf16(key);
    for (ColumnDef& c : t.columns)
        if (c.name == QStringLiteral("変更フラグ")) {
            c.defaultValue.reset();
            c.defaultName.clear();
        }
    return t;
}

TableDef bimOpeningTable()
{
    // Doors, windows and other openings of a building-model room: kind,
    // fitting symbol, sizes in millimetres, position, and an area already
    // worked out that stands instead of width by height.
    Table t(u"O_建具開口BIM", u"openings of the building-model rooms");
    t.integer(u"ショットコード")
        .integer(u"枝番")
        .integer(u"区分")
        .varchar(u"記号", 8)
        .integer(u"形状")
        .integer(u"W寸法")
        .integer(u"H寸法")
        .integer(u"A寸法")
        .integer(u"B寸法")
        .integer(u"位置")
        .money(u"分割面積")
        .pk(u"PK_O_建具開口BIM", {u"ショットコード", u"枝番"});
    return t.def();
}

TableDef typeLinkTable()
{
    // Which building type each type room belongs to.
    Table t(u"O_仕上TYPEﾘﾝｸ", u"links of type rooms to building types");
    t.varchar(u"区分", 2)
        .integer(u"ﾀｲﾌﾟﾘﾝｸｷｰ").notNull()
        .integer(u"仕上ﾘﾝｸｷｰ").notNull()
        .pk(u"PK_O_仕上TYPEﾘﾝｸ", {u"ﾀｲﾌﾟﾘﾝｸｷｰ", u"仕上ﾘﾝｸｷｰ"});
    return t.def();
}

TableDef memoryFormulaTable()
{
    // Memory formulas of the rooms (type take-off or not, room key, order),
    // key 0 holding the project's defaults that new rooms receive.
    Table t(u"ﾒﾓﾘ式物件", u"memory formulas of the rooms");
    t.tinyint(u"タイプ区分").notNull().def(0)
        .integer(u"キー１").notNull()
        .integer(u"コード").notNull()
        .varchar(u"記号", 2)
        .varchar(u"計算式", 54)
        .money(u"計")
        .varchar(u"コメント", 60)
        .pk(u"PK_ﾒﾓﾘ式物件", {u"タイプ区分", u"キー１", u"コード"});
    return t.def();
}

TableDef standardRoomTable()
{
    // The rows of the finish overview table: one row per room and marked
    // finish (or one row without finish), with the room's class, floors or
    // type, number, name, places, ceiling and skirting heights and the
    // building-model outline it comes from. No key: rows are told apart by
    // type kind, inside/outside kind and row number.
    Table t(u"O_仕上部屋定型", u"standard room finishes of the finish overview table");
    t.integer(u"キー１").notNull()
        .integer(u"行ＮＯ").notNull()
        .smallint(u"内外区分")
        .smallint(u"仕上区分ｺｰﾄﾞ")
        .varchar(u"階ｺｰﾄﾞ1", 2)
        .varchar(u"階ｺｰﾄﾞ2", 2)
        .varchar(u"部屋ＮＯ", 4)
        .varchar(u"部屋名称ｺｰﾄﾞ", 3)
        .varchar(u"部屋名称", 40)
        .varchar(u"個所", 3)
        .varchar(u"部位コード", 3)
        .varchar(u"仕上コード", 10)
        .integer(u"ＳＥＱＮＯ")
        .varchar(u"天井", 5)
        .varchar(u"巾木", 5)
        .tinyint(u"タイプ区分").notNull().def(0)
        .integer(u"ショットコード");
    return t.def();
}

TableDef calculatedRoomTable()
{
    // One row per room of a take-off kind after the finish calculation: the
    // room's finish class after defaulting, floors, number, count, dimensions
    // as numbers, shape type, portion and name; copied per floor by the floor
    // multiplication.
    Table t(u"C_仕上拾D1", u"calculated rooms of the finish take-off");
    t.tinyint(u"タイプ区分")
        .smallint(u"仕上区分ｺｰﾄﾞ")
        .varchar(u"階ｺｰﾄﾞ1", 2)
        .varchar(u"階ｺｰﾄﾞ2", 2)
        .varchar(u"部屋NO", 4)
        .varchar(u"部屋名称ｺｰﾄﾞ", 3)
        .integer(u"個所")
        .float8(u"最大寸法X")
        .float8(u"最大寸法Y")
        .varchar(u"ﾀｲﾌﾟ", 1)
        .float8(u"増減寸法X")
        .float8(u"増減寸法Y")
        .float8(u"天井")
        .float8(u"巾木")
        .varchar(u"部分別ｺｰﾄﾞ", 3)
        .money(u"面積")
        .money(u"周長")
        .money(u"壁面積")
        .varchar(u"部屋名称", 40)
        .integer(u"D1seq")
        .integer(u"キー１")
        .pk(u"PK_C_仕上拾D1", {u"タイプ区分", u"仕上区分ｺｰﾄﾞ", u"階ｺｰﾄﾞ1", u"階ｺｰﾄﾞ2", u"部屋NO"});
    return t.def();
}

// The identity of a calculated finish item of a room: take-off kind, item
// number (`ＳＥＱＮＯ` of its first line), finish class, floors, room, and
// the item's part and finish code.
Table& itemIdentity(Table& t)
{
    return t.tinyint(u"タイプ区分")
        .integer(u"D9seq")
        .smallint(u"仕上区分ｺｰﾄﾞ")
        .varchar(u"階ｺｰﾄﾞ1", 2)
        .varchar(u"階ｺｰﾄﾞ2", 2)
        .varchar(u"部屋NO", 4)
        .varchar(u"仕上ﾘｽﾄｺｰﾄﾞ部位", 3)
        .varchar(u"仕上ﾘｽﾄｺｰﾄﾞ仕上", 10);
}

TableDef calculatedItemTable()
{
    // One row per finish item of a room (and floor, after the floor
    // multiplication): the item's quantity, memo and output order, linked to
    // its formula lines by `D9seq`.
    Table t(u"C_仕上拾D9", u"calculated finish items with their quantities");
    itemIdentity(t)
        .float8(u"数量")
        .varchar(u"ﾒﾓ", 20)
        .varchar(u"出力順ＮＯ", 10)
        .integer(u"キー１")
        .integer(u"キー２")
        .pk(u"PK_C_仕上拾D9", {u"タイプ区分", u"D9seq", u"仕上区分ｺｰﾄﾞ", u"階ｺｰﾄﾞ1", u"階ｺｰﾄﾞ2", u"部屋NO",
                                 u"仕上ﾘｽﾄｺｰﾄﾞ部位", u"仕上ﾘｽﾄｺｰﾄﾞ仕上"});
    return t.def();
}

// A table of calculated formula lines: the formula, its value display and
// symbol display, its position within the item, memo, the line's value
// where `value` is given, room and item keys and the minus finish.
TableDef formulaLines(const char16_t* name, const char16_t* note, const char16_t* position, const char16_t* value)
{
    Table t(name, note);
    itemIdentity(t)
        .varchar(u"増減式", 1024)
        .varchar(u"増減式計算", 1024)
        .integer(position)
        .varchar(u"メモ", 20);
    if (value)
        t.float8(value);
    t.varchar(u"増減式2", 1024)
        .integer(u"キー１")
        .integer(u"キー２")
        .varchar(u"ﾏｲﾅｽ部位", 3)
        .varchar(u"ﾏｲﾅｽ仕上", 10)
        .varchar(u"ﾏｲﾅｽ仕上計", 20);
    return t.def();
}

TableDef formulaLineTable()
{
    // One row per formula line (and automatic formula) of the calculated
    // items, for one room's floor range. No key: readers order by `D9seq`, `SEQ`.
    return formulaLines(u"増減式", u"calculated formula lines", u"SEQ", nullptr);
}

TableDef formulaLineNewTable()
{
    // The formula lines per floor with the line's value `行計`; the
    // minus-finish total of an item stands on its first line.
    return formulaLines(u"増減式新", u"calculated formula lines per floor with their values", u"seq", u"行計");
}

TableDef formulaLinesByItem(TableDef t)
{
    IndexDef i;
    i.name = QStringLiteral("IX_") + t.name + QStringLiteral("_D9seq");
    i.columns = QStringList{QStringLiteral("タイプ区分"), QStringLiteral("D9seq")};
    t.indexes.push_back(std::move(i));
    return t;
}

TableDef formulaLineTestTable(const TableDef& formulaLines)
{
    // Kept in the table lists of the work file; laid out as the formula lines.
    return twin(formulaLines, QStringLiteral("増減式テスト"));
}

TableDef extraSpecLinesTable()
{
    // Spec names 2 to 20 of a take-off line with their codes, found by the
    // line's room, item, part code, finish code and line number.
    Table t(u"O_仕上拾D91", u"extra spec lines of take-off lines");
    t.integer(u"キー１")
        .integer(u"キー２")
        .varchar(u"部位コード", 3)
        .varchar(u"仕上コード", 10)
        .integer(u"枝番");
    for (int n = 2; n <= 20; ++n)
        t.varchar(numbered(u"規格名称", n), 64);
    for (int n = 2; n <= 20; ++n)
        t.varchar(numbered(u"規格コード", n), 6);
    t.pk(u"PK_O_仕上拾D91", {u"キー１", u"キー２", u"部位コード", u"仕上コード", u"枝番"});
    return t.def();
}

// Tables that the project database and the work file hold alike.
void addCommonTables(std::vector<TableDef>& r, const TableDef& room, const TableDef& line)
{
    r.push_back(roomShapeTable());
    r.push_back(twin(r.back(), QStringLiteral("O_部屋形状TYPE")));
    r.push_back(pillarTable());
    r.push_back(twin(r.back(), QStringLiteral("O_柱型TYPE")));
    r.push_back(shotTable());
    r.push_back(shotSideTable());
    r.push_back(shotPieceTable());
    r.push_back(memoryFormulaTable());
    r.push_back(calculatedRoomTable());
    r.push_back(calculatedItemTable());
    // The rooms and lines as they stood before a calculation, per generation.
    r.push_back(backupOf(room, QStringLiteral("O_仕上拾Ｄ１Backup"), {QStringLiteral("Backup日付"), QStringLiteral("キー１")}));
    r.push_back(backupOf(line, QStringLiteral("O_仕上拾Ｄ９Backup"),
                         {QStringLiteral("Backup日付"), QStringLiteral("キー１"), QStringLiteral("キー２"),
                          QStringLiteral("キー３")}));
    // Copies of single rooms kept by the room backup: the copy key in `キー１`
    // and `キー２`, who made the copy and when.
    ColumnDef by = column(QStringLiteral("BACKUP_LOGIN"), SqlType::VarChar, 20);
    ColumnDef when = column(QStringLiteral("BACKUP_日付"), SqlType::DateTime);
    r.push_back(copyOf(room, QStringLiteral("O_仕上拾Ｄ１BK"), {by, when}, {QStringLiteral("キー１")}));
}

} // namespace

TableDef takeoffRoomTable()
{
    // One row per room of the finish take-off: category (by `階ｺｰﾄﾞ1`: GG
    // exterior, ZZ miscellaneous, else interior), floors, number and names,
    // dimensions A to F as texts of hundredths, areas and per-area
    // quantities, record lock, keys (`キー１` the room, `キー２` the order in
    // its category), backup mark, the marks of the by-part summary editor,
    // the corner cut-outs of the shape editor, the shot outline, the exterior
    // category and the deduction rule of the cut-outs.
    Table t(u"O_仕上拾Ｄ１", u"rooms of the finish take-off");
    t.varchar(u"区分", 2)
        .integer(u"連番")
        .integer(u"枝番")
        .smallint(u"仕上区分ｺｰﾄﾞ")
        .varchar(u"階ｺｰﾄﾞ1", 2)
        .varchar(u"階ｺｰﾄﾞ2", 2)
        .varchar(u"部屋ＮＯ", 4)
        .varchar(u"元の部屋階", 2)
        .varchar(u"元の部屋部屋ＮＯ", 4)
        .varchar(u"部屋名称ｺｰﾄﾞ", 3)
        .varchar(u"部屋名称", 40)
        .varchar(u"場所名称ｺｰﾄﾞ", 3)
        .varchar(u"場所名称", 24)
        .varchar(u"個所", 3)
        .varchar(u"最大寸法Ｘ", 5)
        .varchar(u"最大寸法Ｙ", 5)
        .varchar(u"ﾀｲﾌﾟ", 5)
        .varchar(u"増減寸法Ｘ", 5)
        .varchar(u"増減寸法Ｙ", 5)
        .varchar(u"天井", 5)
        .varchar(u"巾木", 5)
        .varchar(u"部分別ｺｰﾄﾞ", 3);
    for (const char16_t* c : {u"床面積", u"周長", u"壁面積", u"床数量", u"床床面積当", u"巾木数量", u"巾木周長当",
                              u"廻縁数量", u"廻縁周長当", u"天井数量", u"天井床面積当", u"壁数量", u"壁壁面積当",
                              u"壁床面積当"})
        t.money(c);
    t.integer(u"ＳＥＱＮＯ")
        .varchar(u"ＬＯＧＩＮ", 20)
        .tinyint(u"排他区分")
        .integer(u"キー１").notNull()
        .integer(u"キー２")
        .tinyint(u"D1_Chk")
        .varchar(u"部位別集計編集ﾌﾗｸﾞ1", 1)
        .varchar(u"部位別集計編集ﾌﾗｸﾞ2", 1)
        .integer(u"部位別集計編集キー１");
    for (const char16_t* c : {u"左上X", u"左上Y", u"左上Z", u"左下X", u"左下Y", u"左下Z", u"右上X", u"右上Y", u"右上Z",
                              u"右下X", u"右下Y", u"右下Z", u"上中X", u"上中Y", u"下中X", u"下中Y", u"左中X", u"左中Y",
                              u"右中X", u"右中Y", u"左上形状", u"左下形状", u"右上形状", u"右下形状", u"上中形状",
                              u"下中形状", u"左中形状", u"右中形状", u"壁巾木影響無"})
        t.money(c);
    t.varchar(u"備考", 50)
        .varchar(u"編集者", 20)
        .integer(u"ショットコード").notNull().def(0, u"DF_O_仕上拾Ｄ１_ショットコード")
        .smallint(u"ｶﾃｺﾞﾘ").notNull().def(0, u"DF_O_仕上拾Ｄ１_ｶﾃｺﾞﾘ")
        .integer(u"控除区分").notNull().def(0)
        .tinyint(u"新旧フラグ").notNull().def(1)
        .pk(u"PK_O_仕上拾Ｄ１", {u"キー１"});
    return t.def();
}

TableDef takeoffLineTable()
{
    // One row per take-off line of a room: the item's finish (part and finish
    // code), this line's finish-list material row (codes, names, unit,
    // factor, cost item, summary part, merged and joined flags) paired with
    // its formula line (memo, automatic formula, formula, line value, item
    // total, minus finish), the running numbers, and the keys room / item /
    // line.
    Table t(u"O_仕上拾Ｄ９", u"take-off lines of the rooms");
    t.varchar(u"区分", 2)
        .integer(u"連番Ｄ１")
        .integer(u"連番Ｄ９")
        .integer(u"枝番")
        .varchar(u"仕上部位ｺｰﾄﾞ", 3)
        .varchar(u"仕上仕上ｺｰﾄﾞ", 10)
        .varchar(u"仕上ﾘｽﾄｺｰﾄﾞ部位", 3)
        .varchar(u"仕上ﾘｽﾄｺｰﾄﾞ仕上", 10)
        .varchar(u"場所名称ｺｰﾄﾞ", 3)
        .varchar(u"場所名称", 24)
        .varchar(u"仕上名称ｺｰﾄﾞ科目", 3)
        .varchar(u"仕上名称ｺｰﾄﾞ材料", 3)
        .varchar(u"振替科目", 3)
        .varchar(u"資料有無", 1)
        .varchar(u"集計ｺｰﾄﾞ", 2)
        .varchar(u"仕上名称", 64)
        .varchar(u"規格名称ｺｰﾄﾞ分類", 3)
        .varchar(u"規格名称ｺｰﾄﾞ規格", 3)
        .varchar(u"規格名称", 64)
        .varchar(u"単位", 1)
        .varchar(u"変換係数", 6)
        .varchar(u"メモ", 20)
        .varchar(u"自動演算", 1)
        .varchar(u"増減式", 1024)
        .varchar(u"行計", 20)
        .varchar(u"計", 20)
        .integer(u"ＳＥＱＮＯ")
        .integer(u"ＳＥＱＮＯＳｕｂ")
        .tinyint(u"罫線指示")
        .integer(u"キー１").notNull()
        .integer(u"キー２").notNull()
        .integer(u"キー３").notNull()
        .varchar(u"集計先部位ｺｰﾄﾞ", 3)
        .varchar(u"ﾏｲﾅｽ部位", 3)
        .varchar(u"ﾏｲﾅｽ仕上", 10)
        .varchar(u"ﾏｲﾅｽ仕上計", 20)
        .tinyint(u"合成ﾌﾗｸﾞ")
        .tinyint(u"結合ﾌﾗｸﾞ")
        .pk(u"PK_O_仕上拾Ｄ９", {u"キー１", u"キー２", u"キー３"})
        // The finish-code search finds lines by their finish, the save of the
        // finish list the lines copying a finish. The list-code index holds
        // the keys too, so that the items copying a finish are found from
        // the index alone, in key order.
        .index(u"IX_O_仕上拾Ｄ９_仕上", {u"仕上部位ｺｰﾄﾞ", u"仕上仕上ｺｰﾄﾞ"})
        .index(u"IX_O_仕上拾Ｄ９_ﾘｽﾄ", {u"仕上ﾘｽﾄｺｰﾄﾞ部位", u"仕上ﾘｽﾄｺｰﾄﾞ仕上", u"キー１", u"キー２", u"キー３"});
    return t.def();
}

std::vector<TableDef> takeoffTables()
{
    const TableDef room = takeoffRoomTable();
    const TableDef line = takeoffLineTable();
    const TableDef formulas = formulaLineTable();
    // The by-part editor's save rewrites the lines of the rooms it edits,
    // thousands at a time: pages filled only so far keep room for each
    // line's new version beside the old one, so that the update writes no
    // new index entries. The copies of the lines are written once and keep
    // full pages.
    TableDef rewritten = line;
    rewritten.fillFactor = kTakeoffLineFillFactor;
    std::vector<TableDef> r;
    r.push_back(room);
    r.push_back(rewritten);
    r.push_back(roomTypeTable(room));
    r.push_back(lineTypeTable(rewritten));
    addCommonTables(r, room, line);
    // In the project the formula lines are found by their item: the
    // by-part editor rewrites one item's lines in every room it edits. The
    // work file, which the calculation fills in bulk, goes without.
    r.push_back(formulaLinesByItem(formulas));
    r.push_back(formulaLinesByItem(formulaLineNewTable()));
    // And the calculated items by their room: the by-part editor sums one
    // room's items again after each edit of its quantities.
    addIndexTo(r, QStringLiteral("C_仕上拾D9"), QStringLiteral("IX_C_仕上拾D9_部屋"),
               {QStringLiteral("部屋NO"), QStringLiteral("タイプ区分")});
    r.push_back(formulaLineTestTable(formulas));
    // Room outlines of the building model and their sides, as the model link writes them.
    r.push_back(bimTable(shotTable(), u"O_ショットBIM", u"PK_O_ショット_BIM"));
    r.push_back(bimTable(shotSideTable(), u"O_ショット座標BIM", u"PK_O_ショット座標_BIM"));
    r.push_back(bimOpeningTable());
    r.push_back(typeLinkTable());
    r.push_back(standardRoomTable());
    // The extra spec lines and their copy table, which nothing writes.
    const TableDef extraSpec = extraSpecLinesTable();
    r.push_back(extraSpec);
    r.push_back(copyOf(extraSpec, QStringLiteral("O_仕上拾D91BK"), {}, extraSpec.primaryKey->columns));
    // Line copies of the room backup, under the copy key of their room.
    r.push_back(copyOf(line, QStringLiteral("O_仕上拾Ｄ９BK"), {},
                       {QStringLiteral("キー１"), QStringLiteral("キー２"), QStringLiteral("キー３")}));
    // Copies of the lines taken from the calculation copy, on which the
    // detail-code setting works (ordinary and type lines), keyed by their
    // lines alone: each run empties and writes them whole and the setting
    // reads them whole, so the finish indexes of the lines would only be
    // written (two more entries a line, compared by the collation).
    for (const QString& name : {QStringLiteral("O_仕上拾Ｄ９ワーク"), QStringLiteral("O_仕上拾Ｄ９TYPEワーク")}) {
        TableDef work = twin(line, name);
        work.indexes.clear();
        r.push_back(work);
    }
    return r;
}

std::vector<TableDef> takeoffWorkTables()
{
    const TableDef room = takeoffRoomTable();
    const TableDef line = takeoffLineTable();
    TableDef formulas = formulaLineTable();
    TableDef formulasNew = formulaLineNewTable();
    TableDef formulasTest = formulaLineTestTable(formulas);
    longFormulaTexts(formulas);
    longFormulaTexts(formulasNew);
    longFormulaTexts(formulasTest);
    std::vector<TableDef> r;
    r.push_back(workRooms(room));
    r.push_back(workLines(line));
    r.push_back(workRooms(roomTypeTable(room)));
    r.push_back(workLines(lineTypeTable(line)));
    addCommonTables(r, room, line);
    r.push_back(formulas);
    r.push_back(formulasNew);
    r.push_back(formulasTest);
    return r;
}

std::vector<WorkLineForms> workLineForms()
{
    const TableDef line = takeoffLineTable();
    std::vector<WorkLineForms> r;
    for (const TableDef& t : {line, lineTypeTable(line)}) {
        WorkLineForms f;
        f.loaded = t;
        addLineSeqIndex(f.loaded);
        f.kept = workLines(t);
        moveToEnd(f.kept, QStringLiteral("細目"));
        r.push_back(std::move(f));
    }
    return r;
}

} // namespace schema
