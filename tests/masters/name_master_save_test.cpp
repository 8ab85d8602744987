// The save of the name-master maintenance's edit grid, on both backends: it
// writes only the rows that differ, and the table it leaves is exactly the
// one a delete of the grid's scope and an insert of its rows leave (the same
// rows, texts byte for byte, the columns the insert does not write at their
// defaults), also where the database's collation holds stored texts equal to
// the grid's that differ in case, width or trailing blanks. A failing write
// leaves the stored rows as they were.
#include "masters/names/name_master_data.h"

#include "app/name_kinds.h"
#include "name_master_fixture.h"
#include "platform/error.h"

namespace name_master_save_test {

using name_master_data::Row;
using name_master_data::Scope;
using meisho::NameTable;
using platform::Value;

namespace {

// A stored row of a name table; `login` fills 科目名称's LOGIN材料 when set.
struct Stored {
    NameTable table;
    QString cls, b1, b2, b3, name;
    QString login{};
};

struct Case {
    const char* what;
    Scope scope;
    std::vector<Stored> stored;
    std::vector<Row> grid;
    int untouched; // stored rows of the table the save leaves where and as they were, at least
};

const Scope kMaterials{NameTable::Zairyo, QStringLiteral("01"), QStringLiteral("101")};
const Scope kCostItems{NameTable::Kamoku, QStringLiteral("01"), QStringLiteral("000")};

// Three materials of 01/101 and one of the neighbouring cost item 01/102.
std::vector<Stored> materials()
{
    return {{NameTable::Zairyo, "8", "01", "101", "001", "m1"},
            {NameTable::Zairyo, "8", "01", "101", "002", "m2"},
            {NameTable::Zairyo, "8", "01", "101", "003", "m3"},
            {NameTable::Zairyo, "8", "01", "102", "001", "x"}};
}

std::vector<Stored> with(std::vector<Stored> rows, const std::vector<Stored>& more)
{
    rows.insert(rows.end(), more.begin(), more.end());
    return rows;
}

// 999 materials of 01/101 and a grid that drops every third, renames every
// third and keeps the rest: more rows than one statement deletes or renames.
std::vector<Stored> manyStored()
{
    std::vector<Stored> out;
    for (int i = 1; i <= 999; ++i)
        out.push_back({NameTable::Zairyo, "8", "01", "101", QString::number(i).rightJustified(3, u'0'),
                       QStringLiteral("n%1").arg(i)});
    return out;
}
std::vector<Row> manyGrid()
{
    std::vector<Row> out;
    for (int i = 1; i <= 999; ++i)
        if (i % 3 == 1)
            out.push_back({QString::number(i), QStringLiteral("新n%1").arg(i)});
        else if (i % 3 == 2)
            out.push_back({QString::number(i), QStringLiteral("n%1").arg(i)});
    return out;
}

const Case kCases[] = {
    {"no change", kMaterials, materials(), {{"1", "m1"}, {"2", "m2"}, {"3", "m3"}}, 4},
    {"names changed, trailing blanks cut, a blank name",
     kMaterials,
     materials(),
     {{"1", "m1   "}, {"2", "m2 新"}, {"3", ""}},
     2},
    {"rows added", kMaterials, materials(), {{"1", "m1"}, {"2", "m2"}, {"3", "m3"}, {"4", "m4"}, {"10", "m10"}}, 4},
    {"rows removed and blank codes skipped", kMaterials, materials(), {{"", "gone"}, {"2", "m2"}, {" ", "x"}}, 2},
    {"a code changed", kMaterials, materials(), {{"1", "m1"}, {"5", "m2"}, {"3", "m3"}}, 3},
    {"empty grid", kMaterials, materials(), {}, 1},
    {"codes with blanks, full-width names",
     kMaterials,
     with(materials(), {{NameTable::Zairyo, "8", "01", "101", "007", "床　下地"}}),
     {{"  1", "m1"}, {" 2 ", "m2"}, {"3", "m3"}, {" 7", "床　下地　"}, {"8", "ＡＢＣ　ｶﾅ"}},
     4},
    // The collation holds each stored text equal to the grid's; the insert
    // would store the grid's.
    {"names equal only by the collation",
     kMaterials,
     materials(),
     {{"1", "M1"}, {"2", "ｍ２"}, {"3", "m3"}},
     2},
    {"stored rows under other forms of the codes",
     kMaterials,
     {{NameTable::Zairyo, "8", "01", "101", "001", "m1"},
      {NameTable::Zairyo, "8", "01", "101", "4", "m4"},
      {NameTable::Zairyo, "9", "01", "101", "005", "m5"},
      {NameTable::Zairyo, "8", "01", "102", "001", "x"}},
     {{"1", "m1"}, {"4", "m4"}, {"5", "m5"}},
     2},
    {"a code class equal only by the collation",
     {NameTable::Basho},
     {{NameTable::Basho, "c", "00", "000", "001", "東"}, {NameTable::Basho, "C", "00", "000", "002", "西"}},
     {{"1", "東"}, {"2", "西"}},
     1},
    {"cost items: a lock column the insert leaves empty",
     kCostItems,
     {{NameTable::Kamoku, "3", "01", "101", "000", "床", "田中"},
      {NameTable::Kamoku, "3", "01", "102", "000", "壁"},
      {NameTable::Kamoku, "3", "01", "103", "000", "天井"},
      {NameTable::Kamoku, "3", "02", "101", "000", "外壁", "鈴木"}},
     {{"101", "床"}, {"102", "壁面"}, {"103", "天井"}, {"104", "建具"}},
     2},
    {"work kinds",
     {NameTable::Shumoku},
     {{NameTable::Shumoku, "1", "01", "000", "000", "内装"}, {NameTable::Shumoku, "1", "02", "000", "000", "外装"}},
     {{"1", "内装"}, {"3", "設備"}},
     1},
    {"a whole table",
     {NameTable::Bui},
     {{NameTable::Bui, "4", "00", "000", "001", "柱"}, {NameTable::Bui, "4", "00", "000", "002", "梁"}},
     {{"1", "柱"}, {"2", "梁 "}, {"3", "床"}},
     2},
    {"many rows", kMaterials, manyStored(), manyGrid(), 333},
};

class NameMasterSaveTest : public NameMasterFixture {
protected:
    void store(platform::db::Connection& c, const Stored& r)
    {
        const QString table = meisho::tableName(r.table);
        if (r.login.isEmpty())
            c.execute(QStringLiteral("INSERT INTO %1 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES (?, ?, ?, ?, ?)").arg(table),
                      {r.cls, r.b1, r.b2, r.b3, r.name});
        else
            c.execute(QStringLiteral("INSERT INTO %1 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称, LOGIN材料) VALUES (?, ?, ?, ?, ?, ?)")
                          .arg(table),
                      {r.cls, r.b1, r.b2, r.b3, r.name, r.login});
    }
    // What a delete of the scope and an insert of the grid's rows store.
    void deleteAndInsert(platform::db::Connection& c, const Scope& s, const std::vector<Row>& grid)
    {
        const QString table = meisho::tableName(s.table);
        if (s.table == NameTable::Kamoku)
            c.execute(QStringLiteral("DELETE FROM %1 WHERE 分類1 = ?").arg(table), {s.shumoku});
        else if (s.table == NameTable::Zairyo || s.table == NameTable::Tekiyo)
            c.execute(QStringLiteral("DELETE FROM %1 WHERE 分類1 = ? AND 分類2 = ?").arg(table), {s.shumoku, s.kamoku});
        else
            c.execute(QStringLiteral("DELETE FROM %1").arg(table));
        for (const Row& r : grid) {
            if (r.code.trimmed().isEmpty())
                continue;
            const auto codes = meisho::rowCodes(s.table, r.code, s.shumoku, s.kamoku);
            ASSERT_TRUE(codes) << r.code.toStdString();
            QString name = r.name;
            while (name.endsWith(u' '))
                name.chop(1);
            c.execute(QStringLiteral("INSERT INTO %1 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES (?, ?, ?, ?, ?)").arg(table),
                      {QString(QChar(meisho::info(s.table).codeClass)), codes->bunrui1, codes->bunrui2, codes->bunrui3,
                       name.isEmpty() ? QStringLiteral(" ") : name});
        }
    }
    // Every row of the table, every column with its kind ("'text'", "null"),
    // led by the row's identity when asked for.
    QStringList table(platform::db::Connection& c, NameTable t, bool identities = false)
    {
        QStringList out;
        auto rs = c.query(QStringLiteral("SELECT %1, * FROM %2 ORDER BY ｺｰﾄﾞ分類, 分類1, 分類2, 分類3")
                              .arg(c.rowIdColumn(), meisho::tableName(t)));
        for (; !rs->eof(); rs->moveNext()) {
            QStringList f;
            for (int i = identities ? 0 : 1; i < rs->fieldCount(); ++i) {
                const Value v = rs->value(i);
                f << (v.isNull() ? QStringLiteral("null") : v.isText() ? u'\'' + v.asText() + u'\'' : v.toDisplayText());
            }
            out << f.join(u'/');
        }
        return out;
    }
};

} // namespace

TEST_P(NameMasterSaveTest, StoresWhatADeleteAndInsertOfTheGridStore)
{
    for (const Case& k : kCases) {
        SCOPED_TRACE(k.what);
        for (NameTable t : {NameTable::Shumoku, NameTable::Kamoku, NameTable::Zairyo, NameTable::Bui, NameTable::Basho})
            for (auto* c : {&master(), &reference()})
                c->execute(QStringLiteral("DELETE FROM %1").arg(meisho::tableName(t)));
        for (const Stored& r : k.stored)
            for (auto* c : {&master(), &reference()})
                store(*c, r);
        const QStringList before = table(master(), k.scope.table, true);

        const auto result = name_master_data::S_Write(master(), k.scope, k.grid, {});
        ASSERT_TRUE(result.ok);
        deleteAndInsert(reference(), k.scope, k.grid);

        EXPECT_EQ(table(master(), k.scope.table), table(reference(), k.scope.table));
        const QStringList after = table(master(), k.scope.table, true);
        const auto untouched = std::count_if(before.begin(), before.end(), [&](const QString& r) { return after.contains(r); });
        EXPECT_GE(untouched, k.untouched);
        EXPECT_TRUE(boxes().isEmpty());
    }
}

// A name too wide for its column, on a row the save renames and on one it
// inserts: the save fails with the database's error and nothing it wrote
// before stays.
TEST_P(NameMasterSaveTest, AFailingWriteLeavesTheStoredRows)
{
    const QString wide(65, u'x');
    const std::vector<Row> grids[] = {{{"1", "m1 新"}, {"2", wide}, {"4", "m4"}}, {{"1", "m1 新"}, {"2", "m2"}, {"4", wide}}};
    for (const auto& grid : grids) {
        master().execute(QStringLiteral("DELETE FROM 材料名称"));
        for (const Stored& r : materials())
            store(master(), r);
        const QStringList before = table(master(), NameTable::Zairyo);
        EXPECT_THROW(name_master_data::S_Write(master(), kMaterials, grid, {}), platform::Error);
        EXPECT_FALSE(master().inTransaction());
        EXPECT_EQ(table(master(), NameTable::Zairyo), before);
    }
}

TEV_DB_TEST_SUITE(NameMasterSaveTest);

} // namespace name_master_save_test
