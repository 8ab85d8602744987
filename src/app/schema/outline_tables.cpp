#include "app/schema/outline_tables.h"

#include <QString>

namespace schema {

namespace {

// Numbered column names of the outline carry full-width digits (`タイトル１`).
const char16_t* const kTitles[] = {u"タイトル１", u"タイトル２", u"タイトル３", u"タイトル４", u"タイトル５"};
const char16_t* const kComments[] = {u"コメント１", u"コメント２", u"コメント３", u"コメント４", u"コメント５"};

TableDef jobDataTable()
{
    // The job data of the project, one row: job number (year, month, day,
    // building), job name, use and structure codes, building area, exterior
    // wall area, total floor area and volume (hundredths, as digits),
    // dwelling count, and five titles with their comments.
    Table t(u"O_共通概要A11", u"job data of the project (outline 1)");
    t.varchar(u"区分", 2)
        .integer(u"連番")
        .integer(u"枝番")
        .varchar(u"指示", 1)
        .varchar(u"工事NO年", 4)
        .varchar(u"工事NO月", 2)
        .varchar(u"工事NO日", 2)
        .varchar(u"工事NO棟", 1)
        .varchar(u"工事名称", 80)
        .varchar(u"資料用途ｺｰﾄﾞ", 2)
        .varchar(u"資料構造ｺｰﾄﾞ", 1)
        .varchar(u"資料建築面積", 7)
        .varchar(u"資料外壁面積", 7)
        .varchar(u"資料延床面積", 8)
        .varchar(u"資料延容積", 9)
        .varchar(u"戸数", 5)
        .integer(u"SEQNO")
        .varchar(u"LOGIN", 20)
        .tinyint(u"排他区分");
    for (const char16_t* c : kTitles)
        t.varchar(c, 20);
    for (const char16_t* c : kComments)
        t.varchar(c, 80);
    return t.def();
}

TableDef floorMakeUpTable()
{
    // The floor make-up, one row: basements "B" and count, ordinary floors
    // right-aligned in two characters, penthouses "P" and count. The floor
    // codes of the whole project follow from it.
    Table t(u"O_共通概要A12", u"floor make-up of the project (outline 1)");
    t.varchar(u"区分", 2)
        .integer(u"連番")
        .integer(u"枝番")
        .varchar(u"指示", 1)
        .varchar(u"階構成地下", 2)
        .varchar(u"階構成一般", 2)
        .varchar(u"階構成PH", 2)
        .integer(u"SEQNO")
        .varchar(u"LOGIN", 20)
        .tinyint(u"排他区分");
    return t.def();
}

TableDef finishClassTable()
{
    // One row per finish class (codes 11 to 999) with its name and the
    // reference areas and dwelling count of the by-part documents.
    Table t(u"O_概要２", u"finish classes (outline 2)");
    t.varchar(u"区分", 2)
        .integer(u"仕上区分コード")
        .varchar(u"仕上区分名称", 40)
        .varchar(u"資料建築面積", 7)
        .varchar(u"資料外壁面積", 7)
        .varchar(u"資料延床面積", 8)
        .varchar(u"資料延容積", 9)
        .varchar(u"資料戸数", 5)
        .integer(u"SEQNO");
    return t.def();
}

TableDef costItemStructureTable()
{
    // The cost-item structure: one node per row in outline form (a blank code
    // repeats the row above), codes of three characters in the level order of
    // the summary type, the split flags of summary type 1 and the detail mark.
    Table t(u"O_概要３", u"cost-item structure of the summaries (outline 3)");
    t.varchar(u"区分", 2)
        .integer(u"連番")
        .varchar(u"集計ｺｰﾄﾞ1", 3)
        .varchar(u"集計ｺｰﾄﾞ2", 3)
        .varchar(u"集計ｺｰﾄﾞ3", 3)
        .varchar(u"集計ｺｰﾄﾞ4", 3)
        .varchar(u"集計ｺｰﾄﾞ5", 3)
        .varchar(u"集計ｺｰﾄﾞ6", 3)
        .tinyint(u"内外集計")
        .tinyint(u"仕上区分集計")
        .smallint(u"明細区分")
        .integer(u"SEQNO")
        .varchar(u"LOGIN", 20)
        .tinyint(u"排他区分");
    return t.def();
}

TableDef olderCostItemTable()
{
    // Outline 3 in the layout of earlier versions: one row per work type and
    // cost item with up to twenty summary codes under it.
    Table t(u"O_建物科目A2", u"cost items in the older outline layout");
    t.varchar(u"区分", 2)
        .integer(u"連番")
        .integer(u"枝番")
        .varchar(u"階別指示", 1)
        .varchar(u"種目ｺｰﾄﾞ", 2)
        .varchar(u"科目ｺｰﾄﾞ", 3);
    for (int n = 1; n <= 20; ++n) {
        const QString name = QStringLiteral("集計ｺｰﾄﾞ") + QString::number(n);
        t.varchar(name, 2);
    }
    t.integer(u"SEQNO").varchar(u"LOGIN", 20).tinyint(u"排他区分");
    return t.def();
}

TableDef buildingPartsTable()
{
    // The building parts: work type, two part codes, summary code and
    // building-part code per row, in outline form.
    Table t(u"O_建物部分別A3", u"building parts (outline 3)");
    t.varchar(u"区分", 2)
        .integer(u"連番")
        .integer(u"枝番")
        .varchar(u"種目ｺｰﾄﾞ", 2)
        .varchar(u"部分ｺｰﾄﾞ1", 3)
        .varchar(u"部分ｺｰﾄﾞ2", 3)
        .varchar(u"集計ｺｰﾄﾞ", 2)
        .varchar(u"部位ｺｰﾄﾞ", 3)
        .integer(u"SEQNO")
        .varchar(u"LOGIN", 20)
        .tinyint(u"排他区分");
    return t.def();
}

TableDef buildingTypesTable()
{
    // The building types: type code (kept in `階ｺｰﾄﾞ1` of type rooms), name
    // code, number of buildings, link key of the type rooms, per-part flag
    // and the login of the type take-off user who edits the type.
    Table t(u"O_建物ﾀｲﾌﾟA4", u"building types (outline 3)");
    t.varchar(u"区分", 2)
        .integer(u"連番")
        .integer(u"枝番")
        .varchar(u"ﾀｲﾌﾟｺｰﾄﾞ", 2)
        .varchar(u"ﾀｲﾌﾟ名称ｺｰﾄﾞ", 3)
        .varchar(u"ﾀｲﾌﾟ個数", 3)
        .integer(u"SEQNO")
        .integer(u"ﾀｲﾌﾟﾘﾝｸｷｰ")
        .tinyint(u"部分別指示")
        .varchar(u"ＬＯＧＩＮ", 20)
        .tinyint(u"排他区分");
    return t.def();
}

TableDef floorTable()
{
    // The floors of a calculation run in order (`キー`), then the exterior
    // row "GG" and the miscellaneous row "ZZ"; `内外` 1, 2 or 3.
    Table t(u"階構成", u"floor order of the last calculation run");
    t.integer(u"キー").varchar(u"階ｺｰﾄﾞ", 2).integer(u"内外");
    return t.def();
}

TableDef carriedPartsTable()
{
    // The building parts with the work type and part codes carried down
    // from the rows above; filled by the checks in the calculation copy.
    Table t(u"Work_O_建物部分別A3", u"building parts with their codes carried down");
    t.varchar(u"区分", 2)
        .float8(u"連番")
        .float8(u"枝番")
        .varchar(u"種目ｺｰﾄﾞ", 2)
        .varchar(u"部分ｺｰﾄﾞ1", 3)
        .varchar(u"部分ｺｰﾄﾞ2", 3)
        .varchar(u"集計ｺｰﾄﾞ", 2)
        .varchar(u"部位ｺｰﾄﾞ", 3)
        .float8(u"SEQNO");
    return t.def();
}

std::vector<TableDef> outline(TableDef parts)
{
    return {jobDataTable(),          floorMakeUpTable(), olderCostItemTable(), std::move(parts),
            buildingTypesTable(),    finishClassTable(), costItemStructureTable(), floorTable()};
}

} // namespace

std::vector<TableDef> outlineTables()
{
    return outline(buildingPartsTable());
}

std::vector<TableDef> outlineWorkTables()
{
    // The checks walk the building parts in the order of this index.
    TableDef parts = buildingPartsTable();
    parts.indexes.push_back({QStringLiteral("IX_O_建物部分別A3_SEQ"), {QStringLiteral("連番"), QStringLiteral("枝番")}, false, {}});
    std::vector<TableDef> r = outline(std::move(parts));
    r.push_back(carriedPartsTable());
    return r;
}

} // namespace schema
