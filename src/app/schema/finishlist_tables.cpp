#include "app/schema/finishlist_tables.h"

#include <QString>

namespace schema {

namespace {

// Column numbers in these tables are written in full-width digits
// (`規格名称２`, `細目内１`, `規格名称５０`), except in the scratch tables of
// the older detail-code setter (`規格ｺｰﾄﾞ2`).

const char16_t* const kDetailKinds[] = {u"細目内", u"細目外", u"細目雑", u"細目無"};

// The 36 detail-code columns of a finish-list line (five characters each,
// right-aligned), kind by kind for the finish classes 1 to 9, and after them
// the branch number of each code.
void addDetailCodeColumns(Table& t)
{
    for (const char16_t* kind : kDetailKinds)
        for (int n = 1; n <= 9; ++n)
            t.varchar(numbered(kind, n), 5);
    for (const char16_t* kind : kDetailKinds)
        for (int n = 1; n <= 9; ++n)
            t.integer(numbered(kind, n) + QStringLiteral("枝番"));
}

TableDef scratchLines()
{
    // One row per finish-list line while the older detail-code setter runs:
    // the line's codes and names, its cost item and summary code, and per
    // detail column the code, its branch and a change mark.
    Table t(u"S_仕上ﾘｽﾄ", u"finish-list lines gathered by the older detail-code setter");
    t.integer(u"キー１")
        .varchar(u"仕上表部位ｺｰﾄﾞ", 3)
        .varchar(u"仕上表仕上ｺｰﾄﾞ", 10)
        .integer(u"枝番")
        .varchar(u"場所名称ｺｰﾄﾞ", 3)
        .varchar(u"場所名称", 24)
        .varchar(u"材料名称ｺｰﾄﾞ", 6)
        .varchar(u"材料名称", 64)
        .varchar(u"規格名称ｺｰﾄﾞ", 6)
        .varchar(u"規格名称", 64)
        .varchar(u"集計先科目ｺｰﾄﾞ", 3)
        .varchar(u"集計先集計ｺｰﾄﾞ", 2)
        .varchar(u"単位ｺｰﾄﾞ", 1);
    addDetailCodeColumns(t);
    t.money(u"単価").varchar(u"備考", 20);
    for (int n = 1; n <= 9; ++n)
        for (const char16_t* kind : kDetailKinds)
            t.tinyint(numbered(kind, n) + QStringLiteral("Chk"));
    t.varchar(u"集計先部位ｺｰﾄﾞ", 3);
    return t.def();
}

TableDef scratchSpecCodes()
{
    // The spec codes of lines 2 to 50 of one finish-list line.
    Table t(u"S_仕上ﾘｽﾄ2", u"further spec codes of a line, for the older detail-code setter");
    t.integer(u"キー１");
    t.numberedCols(u"規格ｺｰﾄﾞ", 2, 50, SqlType::VarChar, 6, Digits::HalfWidth);
    return t.def();
}

TableDef scratchSpecNames()
{
    // The spec names of lines 2 to 50 of one finish-list line.
    Table t(u"S_仕上ﾘｽﾄ3", u"further spec names of a line, for the older detail-code setter");
    t.integer(u"キー１");
    t.numberedCols(u"規格名称", 2, 50, SqlType::VarChar, 64, Digits::HalfWidth);
    return t.def();
}

} // namespace

TableDef finishListLinesTable()
{
    // The lines of the finish list: one row per line of a finish (part code,
    // finish code, line number), with its location, material and first spec
    // line, unit, conversion factor, cost item, summary code, price and remark,
    // ruling and output order, and the detail codes of the older layout.
    Table t(u"O_仕上ﾘｽﾄB1", u"finish-list lines");
    t.varchar(u"区分", 2)
        .integer(u"キー１")
        .integer(u"連番")
        .integer(u"枝番")
        .varchar(u"仕上表部位ｺｰﾄﾞ", 3)
        .varchar(u"仕上表仕上ｺｰﾄﾞ", 10)
        .varchar(u"仕上ﾘｽﾄ部位ｺｰﾄﾞ", 3)
        .varchar(u"仕上ﾘｽﾄ仕上ｺｰﾄﾞ", 10)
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
        .varchar(u"集計先部位ｺｰﾄﾞ", 3)
        .integer(u"改行数")
        .varchar(u"内訳数量", 5)
        .integer(u"SEQNO")
        .tinyint(u"罫線指示")
        .varchar(u"出力順ＮＯ", 10)
        .money(u"単価")
        .varchar(u"備考", 20)
        .tinyint(u"合成ﾌﾗｸﾞ")
        .tinyint(u"結合ﾌﾗｸﾞ");
    addDetailCodeColumns(t);
    t.varchar(u"部位別集計編集ﾌﾗｸﾞ", 1)
        .varchar(u"科目別集計編集ﾌﾗｸﾞ", 1)
        .pk(u"PK_O_仕上ﾘｽﾄB1", {u"キー１"})
        .index(u"IX_O_仕上ﾘｽﾄB1_仕上", {u"仕上表部位ｺｰﾄﾞ", u"仕上表仕上ｺｰﾄﾞ", u"枝番"});
    return t.def();
}

TableDef finishListSpecLinesTable()
{
    // Spec lines 2 to 50 of one finish-list line (or take-off line), found by
    // part code, finish code and line number; unused lines hold empty texts.
    Table t(u"O_仕上ﾘｽﾄB2", u"further spec lines of finish-list lines");
    t.varchar(u"部位コード", 3)
        .varchar(u"仕上コード", 10).notNull()
        .integer(u"枝番");
    for (int n = 2; n <= 50; ++n)
        t.varchar(numbered(u"規格名称", n), 64).def(u"");
    for (int n = 2; n <= 50; ++n)
        t.varchar(numbered(u"規格コード", n), 6).def(u"");
    t.index(u"IX_O_仕上ﾘｽﾄB2_仕上", {u"部位コード", u"仕上コード", u"枝番"});
    return t.def();
}

std::vector<TableDef> finishListProjectTables()
{
    const TableDef b1 = finishListLinesTable();
    const TableDef b2 = finishListSpecLinesTable();
    std::vector<TableDef> r;
    r.push_back(b1);
    r.push_back(b2);
    // Copies of the list taken for printing and for the calculation.
    r.push_back(twin(b1, QStringLiteral("P_仕上ﾘｽﾄB1")));
    r.push_back(twin(b2, QStringLiteral("P_仕上ﾘｽﾄB2")));
    // The list as it stood at each backup generation.
    r.push_back(backupOf(b1, QStringLiteral("O_仕上ﾘｽﾄB1Backup"), {QStringLiteral("Backup日付"), QStringLiteral("キー１")}));
    TableDef b2Backup = backupOf(b2, QStringLiteral("O_仕上ﾘｽﾄB2Backup"), {});
    b2Backup.indexes.push_back({QStringLiteral("IX_O_仕上ﾘｽﾄB2Backup_世代"),
                                {QStringLiteral("Backup日付"), QStringLiteral("部位コード"),
                                 QStringLiteral("仕上コード"), QStringLiteral("枝番")},
                                false, {}});
    r.push_back(b2Backup);
    r.push_back(scratchLines());
    r.push_back(scratchSpecCodes());
    r.push_back(scratchSpecNames());
    return r;
}

std::vector<TableDef> finishListWorkTables()
{
    const TableDef b1 = finishListLinesTable();
    const TableDef b2 = finishListSpecLinesTable();
    std::vector<TableDef> r;
    r.push_back(b1);
    r.push_back(b2);
    r.push_back(twin(b1, QStringLiteral("P_仕上ﾘｽﾄB1")));
    r.push_back(twin(b2, QStringLiteral("P_仕上ﾘｽﾄB2")));
    r.push_back(scratchLines());
    r.push_back(scratchSpecCodes());
    r.push_back(scratchSpecNames());
    // The running numbers of the finishes that the finish-list report's part
    // range selects; rebuilt by every run of that report.
    r.push_back(Table(u"仕上リスト連番", u"finishes selected by the finish-list report").integer(u"連番").def());
    return r;
}

std::vector<TableDef> finishListFileTables()
{
    std::vector<TableDef> r;
    r.push_back(finishListLinesTable());
    const TableDef b2 = finishListSpecLinesTable();
    r.push_back(b2);
    r.push_back(twin(b2, QStringLiteral("P_仕上ﾘｽﾄB2")));

    // Parts and finish codes of the older file layout (three digits each).
    r.push_back(Table(u"仕上ｺｰﾄﾞF上位", u"finishes of the older finish-list file layout")
                    .varchar(u"部位ｺｰﾄﾞ", 3)
                    .varchar(u"仕上ｺｰﾄﾞ", 3)
                    .varchar(u"部位名称", 40)
                    .pk(u"PK_仕上ｺｰﾄﾞF上位", {u"部位ｺｰﾄﾞ", u"仕上ｺｰﾄﾞ"})
                    .def());

    // The lines of each finish of the older layout, in `連番` order.
    r.push_back(Table(u"仕上ﾘｽﾄF下位", u"finish lines of the older finish-list file layout")
                    .varchar(u"部位ｺｰﾄﾞ", 3)
                    .varchar(u"仕上ｺｰﾄﾞ", 3)
                    .integer(u"連番")
                    .varchar(u"仕上名称ｺｰﾄﾞ科目", 3)
                    .varchar(u"仕上名称ｺｰﾄﾞ材料", 3)
                    .varchar(u"振替科目", 3)
                    .varchar(u"細目ｺｰﾄﾞ", 4)
                    .varchar(u"資料有無", 1)
                    .varchar(u"集計ｺｰﾄﾞ", 2)
                    .varchar(u"仕上名称", 64)
                    .varchar(u"規格名称ｺｰﾄﾞ分類", 3)
                    .varchar(u"規格名称ｺｰﾄﾞ規格", 3)
                    .varchar(u"規格名称", 64)
                    .varchar(u"単位ｺｰﾄﾞ", 1)
                    .varchar(u"単位名称", 4)
                    .varchar(u"変換係数", 6)
                    .varchar(u"内訳数量", 5)
                    .index(u"IX_仕上ﾘｽﾄF下位", {u"部位ｺｰﾄﾞ", u"仕上ｺｰﾄﾞ", u"連番"})
                    .def());

    // The lines of the older layout as the library browser shows them: codes
    // and the display texts of name, spec and unit.
    r.push_back(Table(u"仕上ﾘｽﾄF下位参照用", u"finish lines of the older layout with their display texts")
                    .varchar(u"部位ｺｰﾄﾞ", 3)
                    .varchar(u"仕上ｺｰﾄﾞ", 3)
                    .integer(u"連番")
                    .varchar(u"仕上名称ｺｰﾄﾞ科目", 3)
                    .varchar(u"仕上名称ｺｰﾄﾞ材料", 3)
                    .varchar(u"振替科目", 3)
                    .varchar(u"資料有無", 1)
                    .varchar(u"集計ｺｰﾄﾞ", 2)
                    .varchar(u"表示用仕上名称", 64)
                    .varchar(u"表示用規格名称", 64)
                    .varchar(u"規格名称ｺｰﾄﾞ規格", 3)
                    .varchar(u"表示用単位名称", 4)
                    .index(u"IX_仕上ﾘｽﾄF下位参照用", {u"部位ｺｰﾄﾞ", u"仕上ｺｰﾄﾞ", u"連番"})
                    .def());
    return r;
}

} // namespace schema
