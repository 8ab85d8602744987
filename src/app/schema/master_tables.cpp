#include "app/schema/master_tables.h"

#include "app/name_kinds.h"

namespace schema {

namespace {

struct NameTableInfo {
    meisho::NameTable table;
    const char16_t* note;
    int nameBytes;       // width of 分類名称
    bool ownCodeIn3;     // false: the row's own code is in 分類1 or 分類2, 分類3 is "000"
    bool lockColumns;    // 科目名称: who edits the materials and specs of a cost item
};

// By table number 1 to 12, the number that the lock table and the code class
// of every row stand for.
const NameTableInfo kNameTables[12] = {
    {meisho::NameTable::Shumoku, u"names of work kinds (own code in 分類1)", 40, false, false},
    {meisho::NameTable::Bubun, u"names of building portions", 40, true, false},
    {meisho::NameTable::Kamoku, u"names of cost items (own code in 分類2 under the work kind in 分類1)", 40, false,
     true},
    {meisho::NameTable::Bui, u"names of building parts", 40, true, false},
    {meisho::NameTable::Shukei, u"names of summary codes", 40, true, false},
    {meisho::NameTable::Type, u"names of building types", 40, true, false},
    {meisho::NameTable::Heya, u"names of rooms", 40, true, false},
    {meisho::NameTable::Zairyo, u"names of materials, under work kind and cost item, in two lines of 32 bytes", 64,
     true, false},
    {meisho::NameTable::Tekiyo, u"names of specifications, under work kind and cost item, in two lines of 32 bytes", 64,
     true, false},
    {meisho::NameTable::Basho, u"names of locations", 40, true, false},
    {meisho::NameTable::Naigai, u"names of the interior, exterior and miscellaneous classes (codes 001 to 003)", 40,
     true, false},
    {meisho::NameTable::Kubun, u"names of the finish classes (codes 011 to 999)", 40, true, false},
};

TableDef makeNameTable(const NameTableInfo& n)
{
    // A name table: the code class of the table, the work kind, cost item and
    // own code of the row, and the name (a single blank for an empty name).
    const char16_t* name = meisho::info(n.table).name;
    Table t(name, n.note);
    t.varchar(u"ｺｰﾄﾞ分類", 1)
        .varchar(u"分類1", 2)
        .varchar(u"分類2", 3)
        .varchar(u"分類3", 3).notNull();
    if (!n.ownCodeIn3)
        t.def(u"000");
    t.varchar(u"分類名称", n.nameBytes);
    if (n.lockColumns)
        t.varchar(u"LOGIN材料", 20).varchar(u"LOGIN規格", 20);
    const QString pkName = QStringLiteral("PK_") + QString::fromUtf16(name);
    t.pk(pkName, {u"ｺｰﾄﾞ分類", u"分類1", u"分類2", u"分類3"});
    return t.def();
}

TableDef costItemSettings()
{
    // The default cost items of the take-off categories, one row: fitting
    // bodies, the two summary cost items of wooden and metal fitting work,
    // the materials around fittings, finish take-off, timber and its painting.
    Table t(u"科目設定", u"default cost items of the take-off categories");
    for (const char16_t* c : {u"建具本体", u"集計先科目１", u"集計先科目２", u"建具塗装", u"建具ガラス",
                              u"建具モルタル", u"建具コーキング", u"建具金物", u"建具内装", u"建具その他",
                              u"仕上拾い", u"木材本体", u"木材塗装"})
        t.varchar(c, 3);
    return t.def();
}

TableDef fittingRules()
{
    // Rules of the work around a fitting: for a body of given glass family,
    // inside/outside, cost item, summary code, shape and skirting break, the
    // surroundings items in order, each with material, spec, unit, cost item,
    // summary code, formula and multiplier.
    return Table(u"建具関連ﾏｽﾀｰ", u"surroundings items of fittings by body kind")
        .tinyint(u"ガラスフラグ").notNull()
        .varchar(u"内外", 1).notNull()
        .varchar(u"本体科目コード", 3).notNull()
        .varchar(u"本体集計コード", 2).notNull()
        .varchar(u"建具形状", 2).notNull()
        .varchar(u"巾木欠除", 1).notNull()
        .integer(u"枝番").notNull()
        .varchar(u"附属分類コード", 1)
        .varchar(u"附属材料コード", 6)
        .varchar(u"附属材料名称", 64)
        .varchar(u"附属規格コード", 6)
        .varchar(u"附属規格名称", 64)
        .varchar(u"附属単位コード", 1)
        .varchar(u"附属科目コード", 3)
        .varchar(u"附属科目名称", 40)
        .varchar(u"附属集計コード", 2)
        .varchar(u"附属集計名称", 40)
        .varchar(u"附属計算式", 50)
        .varchar(u"附属倍数", 5)
        .varchar(u"LOGIN", 20)
        .pk(u"PK_建具関連ﾏｽﾀｰ_1",
            {u"ガラスフラグ", u"内外", u"本体科目コード", u"本体集計コード", u"建具形状", u"巾木欠除", u"枝番"})
        .def();
}

TableDef automaticFormulas(const char16_t* pkName)
{
    // The automatic formulas: per room shape type 0 to 7 and code 1 to 20 a
    // formula over the room dimensions A to F and its remark.
    return Table(u"自動演算式", u"automatic formulas by room shape type")
        .integer(u"ﾀｲﾌﾟ").notNull()
        .integer(u"コード").notNull()
        .varchar(u"演算式", 54)
        .varchar(u"備考", 60)
        .pk(pkName, {u"ﾀｲﾌﾟ", u"コード"})
        .def();
}

} // namespace

TableDef nameTable(int tableNumber)
{
    Q_ASSERT(tableNumber >= 1 && tableNumber <= 12);
    return makeNameTable(kNameTables[tableNumber - 1]);
}

TableDef codeClassTable()
{
    // One row per code class of the name tables: the class, its short name
    // and its place in printed name lists.
    return Table(u"ｺｰﾄﾞ分類ﾃｰﾌﾞﾙ", u"code classes of the name tables")
        .varchar(u"区分", 1)
        .varchar(u"区分名", 10)
        .integer(u"出力順")
        .pk(u"PK_ｺｰﾄﾞ分類ﾃｰﾌﾞﾙ", {u"区分"})
        .def();
}

TableDef detailItemTable()
{
    // The detail codes of the items of the bill of quantities: per source kind,
    // finish class, interior/exterior class and source item (finish-list line,
    // fitting body or surroundings row, timber or painting line) the cost item,
    // summary code, detail code (right-aligned in five) and its branch number.
    // Read by position: the first twelve columns stand in this order.
    return Table(u"細目", u"detail codes of the items")
        .smallint(u"拾い区分")
        .smallint(u"仕上区分")
        .varchar(u"内外", 1)
        .varchar(u"部位ｺｰﾄﾞ", 3)
        .varchar(u"仕上ｺｰﾄﾞ", 10)
        .integer(u"枝番")
        .integer(u"キー１")
        .integer(u"キー２")
        .varchar(u"科目", 3)
        .varchar(u"集計", 2)
        .varchar(u"細目", 8)
        .integer(u"細目枝番")
        .tinyint(u"更新")
        .pk(u"PK_細目", {u"拾い区分", u"仕上区分", u"内外", u"部位ｺｰﾄﾞ", u"仕上ｺｰﾄﾞ", u"枝番", u"キー１", u"キー２"})
        .def();
}

std::vector<TableDef> nameMasterTables()
{
    std::vector<TableDef> r;
    for (const NameTableInfo& n : kNameTables)
        r.push_back(makeNameTable(n));
    r.push_back(codeClassTable());
    return r;
}

std::vector<TableDef> projectNameTables()
{
    return nameMasterTables();
}

std::vector<TableDef> unitMasterTables()
{
    // Units of quantities by their one-character code, with the class that
    // links a unit to the fitting dimensions ("0") or not.
    return {Table(u"単位ﾏｽﾀｰ", u"units by code 0 to 9 and A to Z")
                .varchar(u"単位ｺｰﾄﾞ", 1)
                .varchar(u"単位名称", 4)
                .varchar(u"内訳数量連動区分", 1)
                .pk(u"PK_単位ﾏｽﾀｰ", {u"単位ｺｰﾄﾞ"})
                .def()};
}

std::vector<TableDef> useMasterTables()
{
    // Building uses by code 1 to 99.
    return {Table(u"用途ﾏｽﾀｰ", u"building uses")
                .smallint(u"用途ｺｰﾄﾞ")
                .varchar(u"用途名称", 40)
                .pk(u"PK_用途ﾏｽﾀｰ", {u"用途ｺｰﾄﾞ"})
                .def()};
}

std::vector<TableDef> structureMasterTables()
{
    // Building structures by code 1 to 9.
    return {Table(u"構造ﾏｽﾀｰ", u"building structures")
                .smallint(u"構造ｺｰﾄﾞ")
                .varchar(u"構造名称", 40)
                .pk(u"PK_構造ﾏｽﾀｰ", {u"構造ｺｰﾄﾞ"})
                .def()};
}

std::vector<TableDef> costItemSymbolTables()
{
    // One-character symbols of the older finish-list files and the cost items
    // they stand for.
    return {Table(u"科目記号", u"cost-item symbols")
                .varchar(u"科目記号", 1)
                .varchar(u"科目ｺｰﾄﾞ", 3)
                .varchar(u"科目名称", 40)
                .pk(u"PK_科目記号", {u"科目記号"})
                .def()};
}

std::vector<TableDef> costItemSettingTables()
{
    return {costItemSettings()};
}

std::vector<TableDef> fittingsMasterTables()
{
    return {fittingRules()};
}

std::vector<TableDef> elevationMasterTables()
{
    // Typical fittings drawn as elevations (drawing numbers 1 to 30), one row
    // per surroundings line; the first row of a drawing carries its name,
    // memo, spec, face and painting coefficient.
    return {Table(u"姿図ﾏｽﾀｰ", u"elevation drawings and their surroundings lines")
                .integer(u"姿図番号")
                .integer(u"建具廻連番")
                .varchar(u"建具材料名称１", 64)
                .varchar(u"建具材料名称２", 64)
                .varchar(u"建具材料名称３", 64)
                .varchar(u"面指示", 4)
                .varchar(u"建具塗装係数", 2)
                .varchar(u"材料区分", 1)
                .varchar(u"附属材料名称コード", 6)
                .varchar(u"附属規格名称コード", 6)
                .varchar(u"指示係数", 2)
                .varchar(u"材料形状", 1)
                .varchar(u"単位", 1)
                .varchar(u"符号", 1)
                .varchar(u"附属巾", 6)
                .varchar(u"附属高さ", 6)
                .varchar(u"附属個所", 5)
                .varchar(u"附属科目コード", 3)
                .varchar(u"附属集計コード", 2)
                .varchar(u"附属材料名称", 64)
                .varchar(u"附属規格名称", 64)
                .varchar(u"計算式", 50)
                .pk(u"PK_姿図ﾏｽﾀｰ", {u"姿図番号", u"建具廻連番"})
                .def()};
}

std::vector<TableDef> errorTextTables()
{
    // The texts of the proof errors: per error code the level, the column
    // position, the message, the remedy, the item name and the flag that the
    // finish take-off checks copy.
    return {Table(u"エラーファイル", u"proof-error texts by error code")
                .varchar(u"エラーコード", 6)
                .varchar(u"区分", 1)
                .varchar(u"カラム", 10)
                .varchar(u"エラー内容", 60)
                .varchar(u"エラー対処", 80)
                .varchar(u"項目名", 40)
                .varchar(u"仕上拾いフラグ", 1)
                .pk(u"PK_エラーファイル", {u"エラーコード"})
                .def()};
}

std::vector<TableDef> codeConversionTables()
{
    std::vector<TableDef> r;
    // Outside work types and detail codes and the work kind, cost item and
    // summary code they become, per system kind and conversion pattern.
    r.push_back(Table(u"工種コード", u"conversion of outside work types")
                    .varchar(u"システム区分", 2).notNull()
                    .varchar(u"変換パターン", 1).notNull()
                    .varchar(u"工種コード", 7).notNull()
                    .varchar(u"工種名称", 32)
                    .varchar(u"細目コード", 7).notNull()
                    .varchar(u"細目名称", 32)
                    .varchar(u"TEV種目コード", 2).notNull()
                    .varchar(u"TEV科目コード", 3).notNull()
                    .varchar(u"TEV集計コード", 3).notNull()
                    .pk(u"PK_工種", {u"システム区分", u"変換パターン", u"工種コード", u"細目コード"})
                    .def());
    // Outside part codes and the part code they become.
    r.push_back(Table(u"部位コード", u"conversion of outside part codes")
                    .varchar(u"システム区分", 2).notNull()
                    .varchar(u"変換パターン", 1).notNull()
                    .varchar(u"部位コード", 4).notNull()
                    .varchar(u"部位名称", 32)
                    .varchar(u"TEV部位コード", 3)
                    .pk(u"PK_部位", {u"システム区分", u"変換パターン", u"部位コード"})
                    .def());
    // Outside unit names (numbered per kind and pattern) and the unit code
    // they become.
    r.push_back(Table(u"単位コード", u"conversion of outside unit names")
                    .varchar(u"システム区分", 2).notNull()
                    .varchar(u"変換パターン", 1).notNull()
                    .varchar(u"単位コード", 6).notNull()
                    .varchar(u"単位名称", 6)
                    .varchar(u"TEV単位コード", 1)
                    .pk(u"PK_単位", {u"システム区分", u"変換パターン", u"単位コード"})
                    .def());
    return r;
}

std::vector<TableDef> basicInfoMasterTables()
{
    std::vector<TableDef> r;
    // Finish names used in finish lists and the transfer cost item that goes
    // with each, one row per name.
    r.push_back(Table(u"学習マスター", u"learnt cost items of finish names")
                    .varchar(u"仕上名称", 64).notNull()
                    .varchar(u"振替科目", 3)
                    .pk(u"PK_学習マスター", {u"仕上名称"})
                    .def());
    // The memory formulas that every new project starts with.
    r.push_back(Table(u"ﾒﾓﾘ式マスター", u"default memory formulas")
                    .integer(u"コード").notNull()
                    .varchar(u"記号", 2)
                    .varchar(u"計算式", 54)
                    .varchar(u"コメント", 60)
                    .pk(u"PK_ﾒﾓﾘ式マスター", {u"コード"})
                    .def());
    r.push_back(automaticFormulas(u"PK_自動演算式2"));
    return r;
}

std::vector<TableDef> projectMasterTables()
{
    return {costItemSettings(), fittingRules(), automaticFormulas(u"PK_自動演算式"), detailItemTable()};
}

std::vector<TableDef> workMasterTables()
{
    return {costItemSettings(), automaticFormulas(u"PK_自動演算式"), detailItemTable()};
}

} // namespace schema
