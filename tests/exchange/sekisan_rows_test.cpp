// The project rows of a building-estimating file on both backends: finish
// numbers per part group in order of first appearance (x, y, x, then z of
// another group: 1, 2, 1, 1); two main lines of one room and finish, the
// second with 枝番 2, as one item of two formula lines and two finish-list
// rows, the second with its factor times 1000; a room on GG without a shape
// row; the first class setting the three default classes; a spec index 1
// of a finish met again not written twice while its index 2 updates the
// row, and an index 2 without its index 1 none; the month right-aligned;
// the work types of the settings file.
#include "app/schema/databases.h"
#include "exchange/outside/conv_code.h"
#include "exchange/outside/sekisan_input.h"
#include "exchange/outside/sekisan_rows.h"
#include "exchange/whole_rows.h"
#include "support/dbtest.h"
#include "support/schema_check.h"

#include <QFile>
#include <gtest/gtest.h>

namespace sekisan_rows_test {

using namespace exchange::outside;
using platform::db::Connection;

namespace {

QStringList rowsFields(std::map<int, QString> f)
{
    QStringList out;
    for (int i = 0; i < 46; ++i)
        out << (f.count(i) ? f[i] : QString());
    return out;
}

class SekisanRowsTest : public testsupport::DbTest {};

QStringList rowsOf(Connection& c, const QString& sql)
{
    QStringList out;
    for (auto rs = c.query(sql); !rs->eof(); rs->moveNext()) {
        QStringList cells;
        for (int i = 0; i < rs->fieldCount(); ++i)
            cells << rs->value(i).toDisplayText();
        out << cells.join(u'|');
    }
    return out;
}

} // namespace

TEST_P(SekisanRowsTest, RoomsItemsFinishesAndSpecs)
{
    auto c = newDatabase();
    for (const auto& db : schema::systemDatabases())
        if (db.def.name == QString::fromUtf16(schema::kProjectTemplate))
            testsupport::createTables(*c, db.def.tables,
                                      {u"O_共通概要A11", u"O_共通概要A12", u"O_概要２", u"O_概要３", u"オプションＶ４", u"O_仕上拾Ｄ１",
                                       u"O_仕上拾Ｄ９", u"O_部屋形状", u"O_仕上ﾘｽﾄB1", u"O_仕上ﾘｽﾄB2", u"部位名称", u"科目名称"});
    c->execute(QStringLiteral("INSERT INTO オプションＶ４ (キー) VALUES ('1')"));
    for (const auto& db : schema::systemDatabases())
        if (db.def.name == QString::fromUtf16(schema::kCodeConversion))
            testsupport::createTables(*c, db.def.tables, {u"工種コード", u"部位コード", u"単位コード"});
    c->execute(QStringLiteral("INSERT INTO 部位コード (システム区分, 変換パターン, 部位コード, 部位名称, TEV部位コード) VALUES "
                              "('2', '1', '2020', '', '010'), ('2', '1', '2030', '', '020')"));
    ModConvCode::ConvCode codes; // parts converted; work types and units not: written empty
    codes.loadTables(*c);
    SekisanTable t;
    t.maxFloor = 3;
    t.maxBasement = 1;
    auto main = [](const char* cls, const char* floor, const char* room, const char* group, const char* axis, const char* branch,
                   const char* qty, const char* factor = "") {
        return rowsFields({{7, cls}, {8, "住戸"}, {9, "2"}, {13, "1"}, {14, floor}, {15, "2"}, {16, group}, {22, "居間"}, {23, room},
                           {25, "1"}, {27, branch}, {29, "00"}, {31, axis}, {33, "床"}, {34, "t=2"}, {43, qty}, {44, factor}});
    };
    auto spec = [&](QStringList base, const char* n, const char* text) {
        base[29] = QString::fromUtf8(n);
        base[34] = QString::fromUtf8(text);
        return base;
    };
    t.lines = {main("3", "1", "101", "2020", "x", "1", "10"),          // 0: finish 1 of 2020
               spec(main("3", "1", "101", "2020", "x", "1", "10"), "01", "下地"),
               main("3", "1", "101", "2020", "x", "2", "", "0.5"),     // 2: its second line
               main("3", "1", "101", "2020", "y", "1", "4"),           // 3: finish 2
               main("3", "2", "201", "2020", "x", "1", "6"),           // 4: finish 1 again
               spec(main("3", "2", "201", "2020", "x", "1", "6"), "01", "下地"),
               spec(main("3", "2", "201", "2020", "x", "1", "6"), "02", "接着"),
               main("3", "GG", "001", "2030", "z", "1", "20"),         // 7: finish 1 of 2030
               spec(main("3", "GG", "001", "2030", "z", "1", "20"), "01", "防塵"),
               spec(main("3", "GG", "001", "2030", "z", "1", "20"), "03", "艶消し"),
               spec(main("3", "1", "101", "2020", "y", "1", "4"), "02", "行なし"), // no index 1: no row
               rowsFields({{15, "1"}, {7, "9"}})};                     // another record kind
    const QString iniPath = tempPath() + QStringLiteral("/Vantorix_Koshu.ini");
    {
        QFile ini(iniPath);
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Name]\r\n1=A\r\n9=B\r\n[Code]\r\n1=5\r\n9=10\r\n");
    }
    const std::optional<WorkTypeSettings> workTypes = ReadWorkTypeSettings(iniPath, nullptr);
    ASSERT_TRUE(workTypes);
    SekisanRowsInput in{&t, &codes, QStringLiteral("1"), QStringLiteral("読込"), *workTypes, QDate(2026, 3, 7)};
    const SekisanRowsWritten w = WriteSekisanRows(*c, in);
    EXPECT_EQ(w.rooms, 3);
    EXPECT_EQ(w.classes, 1);
    EXPECT_EQ(rowsOf(*c, QStringLiteral("SELECT 工事NO年, 工事NO月, 工事NO日, 工事名称 FROM O_共通概要A11")),
              QStringList{QStringLiteral("2026| 3| 7|読込")});
    EXPECT_EQ(rowsOf(*c, QStringLiteral("SELECT 階構成地下, 階構成一般, 階構成PH FROM O_共通概要A12")), QStringList{QStringLiteral("B1| 3|P0")});
    EXPECT_EQ(rowsOf(*c, QStringLiteral("SELECT V4_Opt_仕上区分既定値_内部, V4_Opt_仕上区分既定値_外部, V4_Opt_仕上区分既定値_雑, "
                                        "V4_Opt_内部仕上区分集計 FROM オプションＶ４")),
              QStringList{QStringLiteral("3|3|3|1")});
    EXPECT_EQ(rowsOf(*c, QStringLiteral("SELECT 連番, 階ｺｰﾄﾞ1, 部屋ＮＯ, ＳＥＱＮＯ FROM O_仕上拾Ｄ１ ORDER BY 連番")),
              (QStringList{QStringLiteral("1| 1| 101|1"), QStringLiteral("2| 2| 201|5"), QStringLiteral("3|GG| 001|8")}));
    EXPECT_EQ(rowsOf(*c, QStringLiteral("SELECT 部屋形状キー１ FROM O_部屋形状 ORDER BY 部屋形状キー１")),
              (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    // Items: 1 (two lines), 2, 3 (room 201, finish 1), 4 (GG); each line with
    // the line value and item total the take-off screen works out.
    EXPECT_EQ(rowsOf(*c, QStringLiteral("SELECT キー１, キー２, キー３, 仕上仕上ｺｰﾄﾞ, 仕上ﾘｽﾄｺｰﾄﾞ仕上, 増減式, 変換係数, 罫線指示, 行計, 計 "
                                        "FROM O_仕上拾Ｄ９ ORDER BY キー２, キー３")),
              (QStringList{QStringLiteral("1|1|1|0000000001|0000000001|10||1|10.00| "), QStringLiteral("1|1|2|0000000001|||500|0| |10.00"),
                           QStringLiteral("1|2|1|0000000002|0000000002|4||1|4.00|4.00"),
                           QStringLiteral("2|3|1|0000000001|0000000001|6||1|6.00|6.00"),
                           QStringLiteral("3|4|1|0000000001|0000000001|20||1|20.00|20.00")}));
    // The finish list: finish 1 of 2020 with 枝番 1 and 2, finish 2, finish 1 of 2030.
    EXPECT_EQ(rowsOf(*c, QStringLiteral("SELECT キー１, 連番, 枝番, 仕上表仕上ｺｰﾄﾞ, 仕上ﾘｽﾄ仕上ｺｰﾄﾞ, 変換係数, 罫線指示 FROM O_仕上ﾘｽﾄB1 "
                                        "ORDER BY キー１")),
              (QStringList{QStringLiteral("1|1|1|0000000001|0000000001||1"), QStringLiteral("2|1|2|0000000001||500|0"),
                           QStringLiteral("3|2|1|0000000002|0000000002||1"), QStringLiteral("4|3|1|0000000001|0000000001||1")}));
    EXPECT_EQ(rowsOf(*c, QStringLiteral("SELECT 部位コード, 仕上コード, 枝番, 規格名称2, 規格名称3, 規格名称4 FROM O_仕上ﾘｽﾄB2 "
                                        "ORDER BY 部位コード")),
              (QStringList{QStringLiteral("010|0000000001|1|下地|接着|"), QStringLiteral("020|0000000001|1|防塵||艶消し")}));
    EXPECT_EQ(rowsOf(*c, QStringLiteral("SELECT 分類1, 分類2, 分類名称 FROM 科目名称 ORDER BY 分類2")),
              (QStringList{QStringLiteral("20|005|A"), QStringLiteral("20|010|B")}));
    EXPECT_EQ(rowsOf(*c, QStringLiteral("SELECT 連番, 集計ｺｰﾄﾞ1, 集計ｺｰﾄﾞ2, 内外集計 FROM O_概要３ ORDER BY 連番")),
              (QStringList{QStringLiteral("1| 20|005|0"), QStringLiteral("9|  |010|1")}));
    EXPECT_EQ(rowsOf(*c, QStringLiteral("SELECT 分類名称 FROM 部位名称 WHERE 分類3 = '060'")), QStringList{QStringLiteral("雑")});
    // Every column of a room, its shape, two finish-list rows, the spec
    // rows, the class and two cost items, blanks and Nulls as stored.
    for (const auto& [sql, want] : std::initializer_list<std::pair<const char*, QStringList>>{
             {"SELECT * FROM O_仕上ﾘｽﾄB2 ORDER BY 部位コード",
              {QStringLiteral("[010]|[0000000001]|[1]|[下地]|[接着]|[]×96"), QStringLiteral("[020]|[0000000001]|[1]|[防塵]|[]|[艶消し]|[]×95")}},
             {"SELECT * FROM O_概要２", {QStringLiteral("[A5]|[3]|[住戸]|[100]×4|[0]|[1]")}},
             {"SELECT * FROM O_概要３ ORDER BY 連番",
              {QStringLiteral("[A2]|[1]|[ 20]|[005]|[   ]×3|(null)|[0]×3|[1]|(null)|(null)"),
               QStringLiteral("[A2]|[9]|[  ]|[010]|[   ]×3|(null)|[1]|[1]|[0]|[9]|(null)|(null)")}},
             {"SELECT * FROM 科目名称 ORDER BY 分類2",
              {QStringLiteral("[3]|[20]|[005]|[000]|[A]|(null)|(null)"), QStringLiteral("[3]|[20]|[010]|[000]|[B]|(null)|(null)")}}}) {
        const QStringList got = exchange_tests::WholeRows(*c, QString::fromUtf8(sql));
        EXPECT_EQ(got, want) << sql << "\n" << got.join(u'\n').toStdString();
    }
    {
        const QStringList got = exchange_tests::WholeRows(*c, QStringLiteral("SELECT * FROM O_仕上拾Ｄ１ WHERE 連番 = 3"));
        EXPECT_EQ(got, QStringList{QStringLiteral("[D1]|[3]|[0]|[3]|[GG]|[  ]|[ 001]|[  ]|[    ]|[   ]|[居間]|[   ]|[                        ]|[1]|[0]|[0]|[     ]×3|[0]|[     ]|[   ]|[0]×14|[8]|(null)|(null)|[3]|[3]|(null)×35|[0]×3|[1]")}) << got.join(u'\n').toStdString();
    }
    {
        const QStringList got = exchange_tests::WholeRows(*c, QStringLiteral("SELECT * FROM O_部屋形状 WHERE 部屋形状キー１ = 2"));
        EXPECT_EQ(got, QStringList{QStringLiteral("[2]|[0]×20")}) << got.join(u'\n').toStdString();
    }
    {
        const QStringList got = exchange_tests::WholeRows(*c, QStringLiteral("SELECT * FROM O_仕上ﾘｽﾄB1 WHERE キー１ IN (1, 2) ORDER BY キー１"));
        EXPECT_EQ(got, (QStringList{QStringLiteral("[B1]|[1]×3|[010]|[0000000001]|[010]|[0000000001]|[   ]|[                        ]|[   ]|[   ]|[]|[1]|[  ]|"
                                                  "[床]|[   ]|[   ]|[t=2]|[]|[]|(null)|(null)|[     ]|[1]|[1]|(null)×3|[0]|[0]|[     ]×36|(null)×38"),
                                   QStringLiteral("[B1]|[2]|[1]|[2]|[010]|[0000000001]|[]|[]|[   ]|[                        ]|[   ]|[   ]|[]|[]|[  ]|"
                                                  "[床]|[   ]|[   ]|[t=2]|[]|[500]|(null)|(null)|[     ]|[2]|[0]|(null)×3|[0]|[0]|[     ]×36|(null)×38")})) << got.join(u'\n').toStdString();
    }
}

TEV_DB_TEST_SUITE(SekisanRowsTest);

} // namespace sekisan_rows_test
