#pragma once
// A small project worked by hand for the by-part summary, inserted as the
// summary step leaves it:
//
// floors 1, 2 (階構成 キー 1, 2), GG and ZZ; finish classes 11 "一般" and
// 12 "共用"; building types 01 "Ａタイプ" of 3 units and 02 without a type row.
//
// floor-wise columns (部位別集計横軸, タイプ区分 0), in print order:
//   outside, class 11: 030 外壁 0000000005 吹付タイル (m2)
//   inside, class 11:  001 床 0000000001 ビニル床シート t2.0 (m2)
//                      001 床 0000000002 a name of 62 bytes (m2)
//                      002 巾木 0000000001 ソフト幅木 with 23 finish-list
//                          lines (three rows), 50 heading lines in two-line
//                          mode: column 4 and its continuation column 5
//                      003 壁 0000000001 ＥＰ塗 (m2)
//   inside, class 12:  001 床 0000000001 ビニル床シート (m2)
// rooms (C_仕上拾D1): class 11 floor 1 rooms 1 事務室 and 2 会議室 (2
// places), floor 2 rooms 1 事務室 (room 1 on two floors) and 3 倉庫 (no
// quantity), GG room 1 外壁面, ZZ room 1 (never listed); class 12 floor 1
// room 5 廊下.
// cells (部位別集計縦軸), worked out:
//   class 11 floor 1 room 1: 001/1 20.50, 003/1 45.25
//   class 11 floor 1 room 2: 001/1 12.345, 001/2 3.00, 002/1 14.00
//   class 11 floor 2 room 1: 001/1 20.50, 002/1 18.20
//   class 11 GG room 1:      030/5 100.00
//   class 12 floor 1 room 5: 001/1 30.00
// type-wise (タイプ区分 1): class 11 inside 001/1, type 01 rooms 1 (8.00)
// and 2 (4.125), type 02 room 1 (2.00); outside 030/5 on GG room 1 (10.00).
#include "app/schema/databases.h"
#include "platform/db/connection.h"
#include "reports/buibet/buibet_data.h"
#include "support/schema_check.h"

#include <QHash>

namespace buibettest {

using platform::Value;
using platform::db::Connection;

inline const platform::db::DatabaseDef& databaseDef(const char16_t* name)
{
    for (const auto& db : schema::systemDatabases())
        if (db.def.name == QString::fromUtf16(name))
            return db.def;
    throw std::runtime_error("no such database");
}

// The finish-class, type and unit names of the fixture.
class FixtureNames : public Printbuibet::Names {
public:
    QString className(int k) const override
    {
        return k == 11 ? QStringLiteral("一般") : k == 12 ? QStringLiteral("共用") : k == 2 ? QStringLiteral("二類")
               : k == 10                                                       ? QStringLiteral("十類")
                                                                               : QString();
    }
    QString typeName(const QString& code) const override
    {
        return code == QStringLiteral("001") ? QStringLiteral("Ａタイプ") : QString();
    }
    QString unitName(const QString& code) const override
    {
        return code == QStringLiteral("2") ? QStringLiteral("㎡") : code == QStringLiteral("3") ? QStringLiteral("ｍ") : QString();
    }
};

inline QString fw(int n)
{
    QString s = QString::number(n);
    for (QChar& c : s)
        c = QChar(c.unicode() - u'0' + 0xFF10);
    return s;
}

// One row of 部位別集計横軸: the block's ten lines as (place, name, spec).
struct Block {
    int type;
    const char* naigai;
    int siage;
    const char* bui;
    const char* finish;
    const char* buiName;
    int renban;
    int yokoNo;
    const char* unit;
    double total;
    std::vector<std::array<QString, 3>> lines;
};

inline void insertBlock(Connection& c, const Block& b)
{
    QStringList cols = {"タイプ区分", "内外区分", "仕上区分ｺｰﾄﾞ", "部位コード", "仕上コード", "部位名称", "仕上リスト内連番",
                        "横軸ＮＯ", "単位コード", "合計数量", "出力順コード"};
    std::vector<Value> values = {b.type, b.naigai, b.siage, b.bui, b.finish, b.buiName, b.renban, b.yokoNo, b.unit,
                                 b.total, 1};
    for (size_t k = 0; k < b.lines.size(); ++k) {
        const QString n = fw(int(k) + 1);
        cols << QStringLiteral("場所名称") + n << QStringLiteral("仕上名称") + n << QStringLiteral("規格名称") + n;
        for (const QString& t : b.lines[k])
            values.emplace_back(t);
    }
    QStringList marks;
    for (int i = 0; i < cols.size(); ++i)
        marks << QStringLiteral("?");
    c.execute(QStringLiteral("INSERT INTO 部位別集計横軸 (%1) VALUES (%2)").arg(cols.join(u','), marks.join(u',')), values);
}

inline void insertCell(Connection& c, int type, const char* naigai, int siage, const char* floor, const char* room,
                       const char* roomName, double kasho, const char* bui, const char* finish, double qty)
{
    c.execute(QStringLiteral("INSERT INTO 部位別集計縦軸 (タイプ区分, 内外区分, 仕上区分コード, 階コード, 部屋コード, 部屋名称, 個所, "
                             "部位コード, 仕上コード, 数量) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
              {type, naigai, siage, floor, room, roomName, kasho, bui, finish, qty});
}

inline void insertRoom(Connection& c, int type, int siage, const char* floor, const char* room, const char* name,
                       int kasho)
{
    c.execute(QStringLiteral("INSERT INTO C_仕上拾D1 (タイプ区分, 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋NO, 部屋名称, 個所) "
                             "VALUES (?, ?, ?, '  ', ?, ?, ?)"),
              {type, siage, floor, room, name, kasho});
}

// The fixture's tables on `c`, filled.
inline void createFixture(Connection& c)
{
    testsupport::createTables(c, databaseDef(schema::kProjectTemplate).tables,
                              {u"部位別集計横軸", u"部位別集計縦軸", u"C_仕上拾D1", u"階構成", u"O_建物ﾀｲﾌﾟA4", u"P_仕上ﾘｽﾄB2",
                               u"O_共通概要A11", u"オプションＶ２", u"オプションＶ３", u"オプションＶ４"});
    c.execute(QStringLiteral("INSERT INTO O_共通概要A11 (区分, 工事名称) VALUES ('A1', '池袋計画')"));
    c.execute(QStringLiteral("INSERT INTO オプションＶ２ (仕上ﾘｽﾄ出力列数, 空白列出力設定, 仕上ﾘｽﾄ出力順) VALUES (0, 0, 0)"));
    c.execute(QStringLiteral("INSERT INTO オプションＶ３ (キー, 部位別集計表空白行出力, 部位別集計表規格行出力, V3_Opt_3) VALUES (1, 0, 0, 0)"));
    c.execute(QStringLiteral("INSERT INTO オプションＶ４ (キー, V4_Opt_階別指示, V4_Opt_場所印刷_部位別集計表) VALUES (1, '', 0)"));
    int key = 1;
    for (const char* f : {" 1", " 2", "GG", "ZZ"})
        c.execute(QStringLiteral("INSERT INTO 階構成 (キー, 階ｺｰﾄﾞ, 内外) VALUES (?, ?, ?)"),
                  {key++, f, QString::fromUtf8(f) == QStringLiteral("GG") ? 2 : 1});
    c.execute(QStringLiteral("INSERT INTO O_建物ﾀｲﾌﾟA4 (区分, 連番, ﾀｲﾌﾟｺｰﾄﾞ, ﾀｲﾌﾟ名称ｺｰﾄﾞ, ﾀｲﾌﾟ個数) VALUES ('A4', 1, '01', '1', '3')"));

    auto line = [](const char* p, const QString& n, const char* s) {
        return std::array<QString, 3>{QString::fromUtf8(p), n, QString::fromUtf8(s)};
    };
    // Floor-wise columns.
    insertBlock(c, {0, "2", 11, "030", "0000000005", "外壁", 1, 1, "2", 100.0, {line("", "吹付タイル", "")}});
    insertBlock(c, {0, "1", 11, "001", "0000000001", "床", 1, 1, "2", 53.345, {line("", "ビニル床シート", "t2.0")}});
    const QString longName = QStringLiteral("長尺塩ビシート　防滑性能　抗菌仕様　帯電防止タイプ　継目溶接"); // 31 full-width, 62 bytes
    insertBlock(c, {0, "1", 11, "001", "0000000002", "床", 1, 2, "2", 3.0, {line("", longName, "t2.5")}});
    for (int r = 1; r <= 3; ++r) {
        Block b{0, "1", 11, "002", "0000000001", "巾木", r, 3, "3", 32.2, {}};
        for (int k = 1; k <= (r == 3 ? 3 : 10); ++k) {
            const int l = (r - 1) * 10 + k;
            if (l == 1)
                b.lines.push_back(line("", QStringLiteral("ソフト幅木"), "H=60"));
            else
                b.lines.push_back(std::array<QString, 3>{QString(), QStringLiteral("下地材料") + QString::number(l),
                                                         QStringLiteral("規格") + QString::number(l)});
        }
        insertBlock(c, b);
    }
    insertBlock(c, {0, "1", 11, "003", "0000000001", "壁", 1, 4, "2", 45.25, {line("", "ＥＰ塗", "")}});
    insertBlock(c, {0, "1", 12, "001", "0000000001", "床", 1, 1, "2", 30.0, {line("", "ビニル床シート", "t2.0")}});
    // Type-wise columns.
    insertBlock(c, {1, "2", 11, "030", "0000000005", "外壁", 1, 1, "2", 10.0, {line("", "吹付タイル", "")}});
    insertBlock(c, {1, "1", 11, "001", "0000000001", "床", 1, 1, "2", 38.375, {line("", "ビニル床シート", "t2.0")}});

    // Rooms.
    insertRoom(c, 0, 11, " 1", "   1", "事務室", 1);
    insertRoom(c, 0, 11, " 1", "   2", "会議室", 2);
    insertRoom(c, 0, 11, " 2", "   1", "事務室", 1);
    insertRoom(c, 0, 11, " 2", "   3", "倉庫", 1);
    insertRoom(c, 0, 11, "GG", "   1", "外壁面", 1);
    insertRoom(c, 0, 11, "ZZ", "   1", "雑", 1);
    insertRoom(c, 0, 12, " 1", "   5", "廊下", 1);
    insertRoom(c, 1, 11, "01", "   1", "居間", 1);
    insertRoom(c, 1, 11, "01", "   2", "寝室", 1);
    insertRoom(c, 1, 11, "02", "   1", "居間", 1);
    insertRoom(c, 1, 11, "GG", "   1", "外壁面", 1);

    // Cells.
    insertCell(c, 0, "1", 11, " 1", "   1", "事務室", 1, "001", "0000000001", 20.50);
    insertCell(c, 0, "1", 11, " 1", "   1", "事務室", 1, "003", "0000000001", 45.25);
    insertCell(c, 0, "1", 11, " 1", "   2", "会議室", 2, "001", "0000000001", 12.345);
    insertCell(c, 0, "1", 11, " 1", "   2", "会議室", 2, "001", "0000000002", 3.00);
    insertCell(c, 0, "1", 11, " 1", "   2", "会議室", 2, "002", "0000000001", 14.00);
    insertCell(c, 0, "1", 11, " 2", "   1", "事務室", 1, "001", "0000000001", 20.50);
    insertCell(c, 0, "1", 11, " 2", "   1", "事務室", 1, "002", "0000000001", 18.20);
    insertCell(c, 0, "2", 11, "GG", "   1", "外壁面", 1, "030", "0000000005", 100.00);
    insertCell(c, 0, "1", 12, " 1", "   5", "廊下", 1, "001", "0000000001", 30.00);
    insertCell(c, 1, "1", 11, "01", "   1", "居間", 1, "001", "0000000001", 8.00);
    insertCell(c, 1, "1", 11, "01", "   2", "寝室", 1, "001", "0000000001", 4.125);
    insertCell(c, 1, "1", 11, "02", "   1", "居間", 1, "001", "0000000001", 2.00);
    insertCell(c, 1, "2", 11, "GG", "   1", "外壁面", 1, "030", "0000000005", 10.00);
}

// The settings of a plain run of the fixture.
inline Printbuibet::Settings settings(int typeKbn = 0)
{
    Printbuibet::Settings s;
    s.BukkenDB = QStringLiteral("Q80_池袋計画");
    s.PrintDate = QStringLiteral("2026年 1月 5日");
    s.TypeKbn = typeKbn;
    return s;
}

} // namespace buibettest
