/*
 * Fills an open database with one small, fully known take-off, so that the tests can state their
 * expected rows as constants. fill creates the tables from the work file's own definitions, writes
 * the options through setOptions, then the rooms, the finish list and last the calculated items
 * with their formulas. The rows meet through codes and padded text: floor and room number lead
 * from an item to its room, part and finish code to its list lines. A number changed here also
 * changes the constants and golden files that rest on it.
 */
#pragma once
// A small take-off worked by hand for the finish calculation sheet: two
// floors with room 1 on both, an exterior room, a roof and a type room;
// a floor finish of three names against five formula lines (the first
// name with a place), a skirting of four names against two lines, a
// formula-only item, a wall with 49 further spec lines, a ceiling with a
// minus finish; the options of a run.
#include "app/schema/databases.h"
#include "platform/db/connection.h"
#include "support/schema_check.h"

#include <stdexcept>

namespace calcsheettest {

using platform::Value;
using platform::db::Connection;

// The definition is looked up by name among the system databases, so the test tables have the
// template's own columns. A missing template throws and does not leave the tests on an empty
// schema.
inline const platform::db::DatabaseDef& workDef()
{
    for (const auto& db : schema::systemDatabases())
        if (db.def.name == QString::fromUtf16(schema::kWorkFileTemplate))
            return db.def;
    throw std::runtime_error("no work file template");
}

// The tests set the members by position: Options{1, 1, 2} is line totals on, minus printing on and
// formula form 2. A new member belongs at the end, or those calls change their meaning.
struct Options {
    int lineTotals = 0, minus = 0, formulaForm = 0;
};

// Both option tables are emptied before their row is written, so a second call replaces the
// options and adds no second row.
inline void setOptions(Connection& c, const Options& o)
{
    c.execute(QStringLiteral("DELETE FROM オプションＶ２"));
    c.execute(QStringLiteral("INSERT INTO オプションＶ２ (行計指示, Opt_10, 建具記号変換, 形状表示, 部屋寸法出力設定) VALUES (?, ?, 0, 1, 0)"),
              {o.lineTotals, o.formulaForm});
    c.execute(QStringLiteral("DELETE FROM オプションＶ５"));
    c.execute(QStringLiteral("INSERT INTO オプションＶ５ (オプションキー, オプション値) VALUES ('MINUS_PRINT_OUT', ?)"),
              {QString::number(o.minus)});
}

inline void fill(Connection& c, const Options& o = {})
{
    testsupport::createTables(c, workDef().tables,
                              {u"O_仕上拾Ｄ１", u"O_仕上拾D1TYPE", u"C_仕上拾D9", u"増減式新", u"P_仕上ﾘｽﾄB1", u"P_仕上ﾘｽﾄB2",
                               u"仕上計算書", u"階構成", u"O_建物ﾀｲﾌﾟA4", u"区分名称", u"部位名称", u"ﾀｲﾌﾟ名称", u"印刷情報",
                               u"オプションＶ２", u"オプションＶ４", u"オプションＶ５", u"資料数量設定"});
    setOptions(c, o);
    // The default classes are 11 inside and 12 outside. A room stored with class 0 takes one of
    // them by its area, which rooms 2 and 3 below put to the test.
    c.execute(QStringLiteral("INSERT INTO オプションＶ４ (キー, V4_Opt_仕上区分既定値_内部, V4_Opt_仕上区分既定値_外部, "
                             "V4_Opt_仕上区分既定値_雑, V4_Opt_資料数量出力設定, V4_Opt_屋根勾配小数桁) VALUES (1, 11, 12, 0, 0, 2)"));
    c.execute(QStringLiteral("INSERT INTO 印刷情報 (キー, 仕上計算書, 仕上計算書範囲) VALUES (1, 1, 0)"));
    // Only the first range of each family is filled, 010 to 019 for floors and so on. The CSV test
    // fills some of the further ranges itself.
    c.execute(QStringLiteral("INSERT INTO 資料数量設定 (ID, 床１, 床２, 巾木１, 巾木２, 壁１, 壁２, 天井１, 天井２, 廻縁１, 廻縁２) "
                             "VALUES (1, '010', '019', '020', '029', '030', '039', '040', '049', '050', '059')"));
    for (auto [code, name] : {std::pair{"011", "一般"}, {"012", "外部仕上"}})
        c.execute(QStringLiteral("INSERT INTO 区分名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('B', '00', '000', ?, ?)"),
                  {code, name});
    for (auto [code, name] : {std::pair{"010", "床"}, {"020", "幅木"}, {"030", "壁"}, {"040", "天井"}, {"050", "廻縁"}})
        c.execute(QStringLiteral("INSERT INTO 部位名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('4', '00', '000', ?, ?)"),
                  {code, name});
    c.execute(QStringLiteral("INSERT INTO ﾀｲﾌﾟ名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('6', '00', '000', '001', 'Aタイプ')"));
    c.execute(QStringLiteral("INSERT INTO O_建物ﾀｲﾌﾟA4 (ﾀｲﾌﾟｺｰﾄﾞ, ﾀｲﾌﾟ名称ｺｰﾄﾞ, ﾀｲﾌﾟ個数, 連番) VALUES (' 1', '001', 4, 1)"));
    int key = 1;
    // GG has the highest key but is the only entry outside (2). By key alone it comes last, with
    // outside first it comes first, so the two orders can be told apart.
    for (auto [f, naigai] : {std::pair{" 1", 1}, {" 2", 1}, {"GG", 2}})
        c.execute(QStringLiteral("INSERT INTO 階構成 (キー, 階ｺｰﾄﾞ, 内外) VALUES (?, ?, ?)"), {key++, f, naigai});

    // Rooms: 1 on floors 1 and 2, the exterior wall, a roof on floor 2.
    struct Room {
        // Class 0 leaves the class open. Floors are padded to two characters and room numbers to
        // four, and the items below repeat them in just that form to belong to the room.
        int key, cls;
        const char *floor, *no, *name, *kind, *x, *y, *e, *f;
        double area, perimeter, wall;
    } rooms[] = {{1, 11, " 1", "   1", "事務室", "1", "500", "400", "270", "60", 20, 18, 48.6},
                 {2, 0, " 2", "   1", "事務室", "1", "500", "400", "270", "60", 20, 18, 48.6},
                 {3, 0, "GG", "   1", "外壁", "7", "1200", "900", "", "", 0, 0, 108},
                 {4, 11, " 2", "   2", "屋根", "6", "600", "500", "300", "100", 30, 22, 0}};
    // The column after 壁面積 gets the wall area plus 1, 49.6 beside 48.6, so a sheet that took the
    // wrong one of the two would show it.
    for (const Room& r : rooms)
        c.execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ１ (区分, 連番, 枝番, キー１, キー２, 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋ＮＯ, 部屋名称, "
                                 "個所, ﾀｲﾌﾟ, 最大寸法Ｘ, 最大寸法Ｙ, 天井, 巾木, 床面積, 周長, 壁面積, 壁巾木影響無, ショットコード, ｶﾃｺﾞﾘ, "
                                 "控除区分, 新旧フラグ) VALUES ('D1', ?, 0, ?, ?, ?, ?, '  ', ?, ?, '1', ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0, 0, 1)"),
                  {r.key, r.key, r.key, r.cls, r.floor, r.no, r.name, r.kind, r.x, r.y, r.e, r.f, r.area, r.perimeter, r.wall,
                   r.wall + 1});
    c.execute(QStringLiteral("INSERT INTO O_仕上拾D1TYPE (区分, 連番, 枝番, キー１, キー２, 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋ＮＯ, 部屋名称, "
                             "個所, ﾀｲﾌﾟ, 床面積, 周長, 壁面積, ショットコード, ｶﾃｺﾞﾘ, 控除区分, 新旧フラグ) "
                             "VALUES ('D1', 1, 0, 11, 1, 11, ' 1', '  ', '   1', '洋室', '1', '1', 12, 14, 33, 0, 0, 0, 1)"));

    // The finish list: 010 three lines (the first with a place), 020 four
    // lines, 030 one line with 49 further spec names, 040 one line.
    struct Line {
        const char *part, *finish;
        int renban, eda;
        const char *placeCode, *place, *name, *spec, *unit;
    } lines[] = {{"010", "0000000001", 1, 1, "001", "廊下側", "長尺塩ビシート", "t=2.0", "1"},
                 {"010", "0000000001", 1, 2, "", "", "モルタル金鏝", "t=30", "1"},
                 {"010", "0000000001", 1, 3, "", "", "下地調整", "", "1"},
                 {"020", "0000000002", 2, 1, "", "", "ソフト幅木", "H=60", "2"},
                 {"020", "0000000002", 2, 2, "", "", "接着剤", "", "2"},
                 {"020", "0000000002", 2, 3, "", "", "下地処理", "", "2"},
                 {"020", "0000000002", 2, 4, "", "", "清掃", "", "2"},
                 {"030", "0000000003", 3, 1, "", "", "ビニルクロス", "不燃", "1"},
                 {"040", "0000000004", 4, 1, "", "", "岩綿吸音板", "t=12", "1"}};
    int k = 1;
    for (const Line& l : lines)
        c.execute(QStringLiteral("INSERT INTO P_仕上ﾘｽﾄB1 (区分, キー１, 連番, 枝番, 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, 仕上ﾘｽﾄ部位ｺｰﾄﾞ, "
                                 "仕上ﾘｽﾄ仕上ｺｰﾄﾞ, 場所名称ｺｰﾄﾞ, 場所名称, 仕上名称ｺｰﾄﾞ科目, 仕上名称ｺｰﾄﾞ材料, 仕上名称, 規格名称ｺｰﾄﾞ分類, "
                                 "規格名称ｺｰﾄﾞ規格, 規格名称, 単位, 変換係数, 資料有無) "
                                 "VALUES ('B1', ?, ?, ?, ?, ?, ?, ?, ?, ?, '101', '001', ?, '201', '002', ?, ?, '001000', ?)"),
                  {k++, l.renban, l.eda, l.part, l.finish, l.part, l.finish, l.placeCode, l.place, l.name, l.spec, l.unit,
                   l.eda == 1 ? "1" : "0"}); // the documents flag on the main line only
    // Column names cannot be bound as parameters, so both lists grow as text side by side: n from
    // 2 to 50 gives 49 columns, filled with 下地2 to 下地50.
    QString cols = QStringLiteral("部位コード, 仕上コード, 枝番");
    QString marks = QStringLiteral("'030', '0000000003', 1");
    for (int n = 2; n <= 50; ++n) {
        cols += QStringLiteral(", 規格名称%1").arg(n);
        marks += QStringLiteral(", '下地%1'").arg(n);
    }
    c.execute(QStringLiteral("INSERT INTO P_仕上ﾘｽﾄB2 (%1) VALUES (%2)").arg(cols, marks));

    // The calculated items of room 1 on floor 1 (D9seq 1-5), room 1 on
    // floor 2 (6), the exterior wall (7) and the roof (8); the type room (1).
    struct Item {
        int kind, d9;
        const char *floor, *room, *part, *finish;
        // The quantity is stored on its own and not computed from the formulas: the skirting has
        // 18 while its lines give 18 - 0.9 = 17.1. The sheet is expected to show 18.00.
        double qty;
        std::vector<std::tuple<const char*, double, const char*>> formulas; // formula, 行計, ﾏｲﾅｽ仕上計
    } items[] = {{0, 1, " 1", "   1", "010", "0000000001", 20.0,
                  {{"5.00*4.00", 20, ""}, {"-1.00*1.00", -1, ""}, {"1.00*0.50", 0.5, ""}, {"0.25*2.00", 0.5, ""}, {"", 0, ""}}},
                 {0, 2, " 1", "   1", "020", "0000000002", 18.0, {{"(5.00+4.00)*2", 18, ""}, {"-0.90", -0.9, ""}}},
                 {0, 3, " 1", "   1", "050", "0000000099", 18.0, {{"L", 18, ""}}},
                 {0, 4, " 1", "   1", "030", "0000000003", 48.6, {{"L*2.70", 48.6, ""}}},
                 {0, 5, " 1", "   1", "040", "0000000004", 19.0, {{"S", 20, "-1.00"}}},
                 {0, 6, " 2", "   1", "010", "0000000001", 20.0, {{"S", 20, ""}}},
                 {0, 7, "GG", "   1", "030", "0000000003", 108.0, {{"12.00*9.00", 108, ""}}},
                 {0, 8, " 2", "   2", "040", "0000000004", 30.0, {{"S*KB", 30, ""}}},
                 {1, 1, " 1", "   1", "010", "0000000001", 12.0, {{"S", 12, ""}}}};
    for (const Item& i : items) {
        c.execute(QStringLiteral("INSERT INTO C_仕上拾D9 (タイプ区分, D9seq, 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋NO, 仕上ﾘｽﾄｺｰﾄﾞ部位, "
                                 "仕上ﾘｽﾄｺｰﾄﾞ仕上, 数量) VALUES (?, ?, 11, ?, '  ', ?, ?, ?, ?)"),
                  {i.kind, i.d9, i.floor, i.room, i.part, i.finish, i.qty});
        int seq = 1;
        // A braced list is evaluated from left to right, so seq++ has run when seq == 2 is tested,
        // and the memo goes to the line stored with seq 1. The second formula column is the first
        // with [v] added, so a test can see which of the two was printed.
        for (const auto& [formula, total, minus] : i.formulas)
            c.execute(QStringLiteral("INSERT INTO 増減式新 (タイプ区分, D9seq, 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋NO, 仕上ﾘｽﾄｺｰﾄﾞ部位, "
                                     "仕上ﾘｽﾄｺｰﾄﾞ仕上, 増減式, 増減式2, seq, メモ, 行計, ﾏｲﾅｽ部位, ﾏｲﾅｽ仕上, ﾏｲﾅｽ仕上計) "
                                     "VALUES (?, ?, 11, ?, '  ', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                      {i.kind, i.d9, i.floor, i.room, i.part, i.finish, formula, QString::fromUtf8(formula) + QStringLiteral("[v]"),
                       seq++, seq == 2 ? "北側" : "", total, *minus ? "010" : "", *minus ? "0000000001" : "", minus});
    }
}

inline QHash<QString, QString> units() { return {{QStringLiteral("1"), QStringLiteral("㎡")}, {QStringLiteral("2"), QStringLiteral("ｍ")}}; }

} // namespace calcsheettest
