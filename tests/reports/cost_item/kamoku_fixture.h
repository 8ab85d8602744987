/*
 * Fills an empty work file with a small cost-item summary whose figures can be checked by hand.
 * fill() first creates the tables from the definition that workDef() finds, then inserts nodes,
 * rows, names and options. Nodes carry the split flags, rows carry codes and quantities, and the
 * two belong together through the six summary codes, the first fixed at 001. kRows is also open to
 * tests that need the same figures without a database.
 */
#pragma once
// A cost-item summary worked by hand: two nodes under 建築 (床仕上 split by
// inside/outside and finish class, 壁仕上 not split), an item of two rows
// (12.50 and 3.25, 計 15.75) with a place, a 99998 row with a 規格 line, an
// outside row, a row with a remark, a fitting with a symbol and no
// finish-list code; the same nodes per floor for the form by floor.
#include "app/schema/databases.h"
#include "app/workfile.h"
#include "platform/db/connection.h"
#include "support/schema_check.h"

namespace kamoku_fixture {

// Looks the template up by name and throws when the schema has none, so a renamed template stops
// the tests here and not at some missing table later.
inline const platform::db::DatabaseDef& workDef()
{
    for (const auto& db : schema::systemDatabases())
        if (db.def.name == QString::fromUtf16(schema::kWorkFileTemplate))
            return db.def;
    throw std::runtime_error("no work file template");
}

// conv is worked out beforehand: qty times factor, or qty itself where factor is 0. So 12.5 with
// 1.2 gives 15, and 12.5 with 0 stays 12.5. Rows with the same seq belong to one item.
struct SummaryRow {
    const char* node2;
    int order, seq;
    const char* saimoku;
    int specOrder, dataKind;
    const char* listCode; // nullptr: Null
    const char *naigai, *siage, *kigo, *bui, *basho, *name, *spec, *unitCd, *unit;
    double qty, factor, conv;
    const char* biko;
};

// Tests take entries by index and count on eight rows, so inserting or reordering changes what
// they expect.
inline const SummaryRow kRows[] = {
    {"010", 1, 1, "10", 0, 0, "0100000000001", "1", "011", "", "床", "事務室", "ビニル床タイル", "t=2.0", "2", "m2", 12.5, 0, 12.5, ""},
    {"010", 2, 1, "10", 0, 0, "0100000000001", "1", "011", "", "床", "", "ビニル床タイル", "t=2.0", "2", "m2", 3.25, 0, 3.25, ""},
    {"010", 3, 2, "99998", 0, 0, "0100000000002", "1", "011", "", "床", "", "フローリング", "t=15", "2", "m2", 5, 0, 5, ""},
    {"010", 4, 2, "99998", 1, 0, "0100000000002", "1", "011", "", "", "", "", "追加規格", "2", "m2", 0, 0, 0, ""},
    {"010", 5, 3, "10", 0, 0, "0100000000003", "2", "011", "", "床", "", "磁器質タイル", "100角", "2", "m2", 8, 0, 8, ""},
    {"020", 6, 4, "20", 0, 0, "0300000000001", "1", "011", "", "壁", "", "ＥＰ塗装", "", "2", "m2", 12.5, 1.2, 15, ""},
    {"020", 7, 5, "21", 0, 0, "0300000000002", "1", "011", "", "壁", "", "クロス", "", "2", "m2", 40, 0, 40, "下地共"},
    {"020", 8, 6, "A1", 0, 1, nullptr, "1", "011", "AW_1", "", "", "アルミ窓", "W1800", "4", "箇所", 2, 0, 2, ""},
};

inline void createWorkTables(platform::db::Connection& c)
{
    testsupport::createTables(c, workDef().tables,
                              {u"科目鑑", u"科目別集計", u"科目階鑑", u"科目別階別集計", u"印刷情報", u"オプションＶ２", u"内外名称", u"区分名称",
                               u"O_共通概要A11"});
}

// The table name goes in through arg() because SQL can't bind a name; the values are bound. fill()
// sets detail to 1 on the nodes that hold rows themselves.
inline void insertNode(platform::db::Connection& c, const QString& table, int level, const QString& c2, int detail, int naigai,
                       int siage, const QString& name, int order, const QString& c3 = QStringLiteral("000"))
{
    c.execute(QStringLiteral("INSERT INTO %1 (階層ｺｰﾄﾞ, 集計ｺｰﾄﾞ1, 集計ｺｰﾄﾞ2, 集計ｺｰﾄﾞ3, 集計ｺｰﾄﾞ4, 集計ｺｰﾄﾞ5, 集計ｺｰﾄﾞ6, 明細区分, 内外集計, "
                             "仕上区分集計, 集計名称, 出力順) VALUES (?, '001', ?, ?, '000', '000', '000', ?, ?, ?, ?, ?)")
                  .arg(table),
              {level, c2, c3, detail, naigai, siage, name, order});
}

inline void insertRow(platform::db::Connection& c, const QString& table, const SummaryRow& r, const QString& c3 = QStringLiteral("000"))
{
    using platform::Value;
    // siage is bound twice, for the class and for the class used in summing. The second quantity
    // repeats qty and factor but doubles conv, so 15 becomes 30 and a test can tell which quantity
    // was printed. 結合フラグ 0 keeps the row in the result.
    c.execute(QStringLiteral("INSERT INTO %1 (集計ｺｰﾄﾞ1, 集計ｺｰﾄﾞ2, 集計ｺｰﾄﾞ3, 集計ｺｰﾄﾞ4, 集計ｺｰﾄﾞ5, 集計ｺｰﾄﾞ6, 出力順, SEQ, 細目, 細目規格出力順, "
                             "データ種別コード, 仕上ﾘｽﾄｺｰﾄﾞ, 仕上区分ｺｰﾄﾞ, 内外区分ｺｰﾄﾞ集計用, 仕上区分ｺｰﾄﾞ集計用, 建具記号, 部位名称, 場所名称, "
                             "仕上名称, 規格名称, 単位ｺｰﾄﾞ, 単位名称, 数量, 変換係数, 変換後数量, 数量２, 変換係数２, 変換後数量２, 備考, 結合フラグ) "
                             "VALUES ('001', ?, ?, '000', '000', '000', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)")
                  .arg(table),
              {r.node2, c3, r.order, r.seq, r.saimoku, r.specOrder, r.dataKind, r.listCode ? Value(r.listCode) : Value::null(),
               r.siage, r.naigai, r.siage, r.kigo, r.bui, r.basho, r.name, r.spec, r.unitCd, r.unit, r.qty, r.factor, r.conv,
               r.qty, r.factor, r.conv * 2, r.biko});
}

inline void fill(platform::db::Connection& c)
{
    createWorkTables(c);
    insertNode(c, QStringLiteral("科目鑑"), 1, QStringLiteral("000"), 0, 0, 0, QStringLiteral("建築"), 1);
    insertNode(c, QStringLiteral("科目鑑"), 2, QStringLiteral("010"), 1, 1, 1, QStringLiteral("床仕上"), 2);
    insertNode(c, QStringLiteral("科目鑑"), 2, QStringLiteral("020"), 1, 0, 0, QStringLiteral("壁仕上"), 3);
    for (const SummaryRow& r : kRows)
        insertRow(c, QStringLiteral("科目別集計"), r);
    // By floor: floors 1F and 2F under 床仕上, the first item on each.
    insertNode(c, QStringLiteral("科目階鑑"), 1, QStringLiteral("000"), 0, 0, 0, QStringLiteral("建築"), 1);
    // 床仕上 has detail 0 here, unlike in 科目鑑, because its rows hang on the floor nodes below it.
    insertNode(c, QStringLiteral("科目階鑑"), 2, QStringLiteral("010"), 0, 0, 0, QStringLiteral("床仕上"), 2);
    insertNode(c, QStringLiteral("科目階鑑"), 3, QStringLiteral("010"), 1, 1, 1, QStringLiteral("１階"), 3, QStringLiteral("001"));
    insertNode(c, QStringLiteral("科目階鑑"), 3, QStringLiteral("010"), 1, 1, 1, QStringLiteral("２階"), 4, QStringLiteral("002"));
    // Entries 0 and 1 are one item overall but part onto 1F and 2F here. Read floor by floor, the
    // 出力順 runs 1, 3, 2, so sorting by it alone would mix the floors.
    insertRow(c, QStringLiteral("科目別階別集計"), kRows[0], QStringLiteral("001"));
    insertRow(c, QStringLiteral("科目別階別集計"), kRows[2], QStringLiteral("001"));
    insertRow(c, QStringLiteral("科目別階別集計"), kRows[1], QStringLiteral("002"));
    c.execute(QStringLiteral("INSERT INTO 内外名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('A', '00', '000', '001', '内部')"));
    c.execute(QStringLiteral("INSERT INTO 内外名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('A', '00', '000', '002', '外部')"));
    c.execute(QStringLiteral("INSERT INTO 区分名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('B', '00', '000', '011', '一般')"));
    c.execute(QStringLiteral("INSERT INTO オプションＶ２ (建具記号変換) VALUES (1)"));
    // This row has to exist beforehand: tests set the range with UPDATE, which changes nothing in
    // an empty table.
    c.execute(QStringLiteral("INSERT INTO 印刷情報 (キー) VALUES (1)"));
}

} // namespace kamoku_fixture
