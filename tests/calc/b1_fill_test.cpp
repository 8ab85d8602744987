// The older filling of the finish list: the finishes the take-off uses that
// the list lacks come from the finish-list file, each under the next number,
// the codes on its first line only, the unit from the unit code.
#include "app/schema/databases.h"
#include "calc/run/kan_create.h"
#include "support/dbtest.h"

namespace b1_fill_test {

using platform::db::Connection;

namespace {

class B1FillTest : public testsupport::DbTest {};

TEST_P(B1FillTest, AddsTheMissingFinishesOfTheTakeOffFromTheFile)
{
    auto work = newDatabase(QStringLiteral("WK物件"));
    schema::createDatabase(*work, schema::systemDatabase(schema::kWorkFileTemplate)->def);
    auto list = newDatabase(QStringLiteral("Q80_仕上ﾘｽﾄﾌｧｲﾙ"));
    schema::createDatabase(*list, schema::systemDatabase(schema::kFinishListFileTemplate)->def);
    for (const char* t : {"O_仕上ﾘｽﾄB1", "O_仕上拾Ｄ９"})
        work->execute(QStringLiteral("DELETE FROM ") + QString::fromUtf8(t));
    for (const char* t : {"仕上ｺｰﾄﾞF上位", "仕上ﾘｽﾄF下位"})
        list->execute(QStringLiteral("DELETE FROM ") + QString::fromUtf8(t));

    // The list holds finish 1-1 (two lines, the second without codes).
    const QString b1 = QStringLiteral("INSERT INTO O_仕上ﾘｽﾄB1 (キー１, 区分, 連番, 枝番, 仕上ﾘｽﾄ部位ｺｰﾄﾞ, 仕上ﾘｽﾄ仕上ｺｰﾄﾞ) "
                                      "VALUES (?, 'B1', 3, ?, ?, ?)");
    work->execute(b1, {1, 1, QStringLiteral("  1"), QStringLiteral("  1")});
    work->execute(b1, {2, 2, QStringLiteral("   "), QStringLiteral("   ")});
    // The take-off uses 1-1 (listed), 2-5 twice and 0-7 (in the file), 9-9
    // (in neither) and a line without a finish.
    const QString d9 = QStringLiteral("INSERT INTO O_仕上拾Ｄ９ (キー１, キー２, キー３, 仕上ﾘｽﾄｺｰﾄﾞ部位, 仕上ﾘｽﾄｺｰﾄﾞ仕上) "
                                      "VALUES (1, 1, ?, ?, ?)");
    int k = 0;
    for (const auto& [part, finish] : std::vector<std::pair<const char*, const char*>>{
             {"  1", "  1"}, {"  2", "  5"}, {"  9", "  9"}, {"  2", "  5"}, {"   ", "  7"}, {"   ", "   "}})
        work->execute(d9, {++k, QString::fromUtf8(part), QString::fromUtf8(finish)});

    const QString upper = QStringLiteral("INSERT INTO 仕上ｺｰﾄﾞF上位 (部位ｺｰﾄﾞ, 仕上ｺｰﾄﾞ, 部位名称) VALUES (?, ?, '床')");
    for (const char* code : {"001001", "002005", "000007", "009008"})
        list->execute(upper, {QString::fromUtf8(code).left(3), QString::fromUtf8(code).mid(3)});
    const QString lower = QStringLiteral(
        "INSERT INTO 仕上ﾘｽﾄF下位 (部位ｺｰﾄﾞ, 仕上ｺｰﾄﾞ, 連番, 仕上名称ｺｰﾄﾞ科目, 仕上名称ｺｰﾄﾞ材料, 振替科目, 細目ｺｰﾄﾞ, "
        "資料有無, 集計ｺｰﾄﾞ, 仕上名称, 規格名称ｺｰﾄﾞ分類, 規格名称ｺｰﾄﾞ規格, 規格名称, 単位ｺｰﾄﾞ, 単位名称, 変換係数, 内訳数量) "
        "VALUES (?, ?, ?, ?, ' 12', '010', '1234', '1', ' 5', ?, ' 30', ' 40', ?, ?, 'm2', '1.5', '2')");
    list->execute(lower, {QStringLiteral("002"), QStringLiteral("005"), 2, QStringLiteral(" 21"), QStringLiteral("下地"),
                          QStringLiteral("t12"), QStringLiteral("3")});
    list->execute(lower, {QStringLiteral("002"), QStringLiteral("005"), 1, QStringLiteral(" 20"), QStringLiteral("床仕上"),
                          QStringLiteral("300角"), QStringLiteral("2")});
    list->execute(lower, {QStringLiteral("000"), QStringLiteral("007"), 1, QStringLiteral("  7"), QStringLiteral("壁"),
                          QStringLiteral(""), QStringLiteral("1")});
    list->execute(lower, {QStringLiteral("001"), QStringLiteral("001"), 1, QStringLiteral("  1"), QStringLiteral("既存"),
                          QStringLiteral(""), QStringLiteral("1")});

    EXPECT_EQ(maesyori::B1Fill_Create(*work, *list), 3);
    QStringList rows;
    auto rs = work->query(QStringLiteral(
        "SELECT キー１, 区分, 連番, 枝番, 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, 仕上ﾘｽﾄ部位ｺｰﾄﾞ, 仕上ﾘｽﾄ仕上ｺｰﾄﾞ, "
        "仕上名称ｺｰﾄﾞ科目, 仕上名称ｺｰﾄﾞ材料, 振替科目, 資料有無, 集計ｺｰﾄﾞ, 仕上名称, 規格名称ｺｰﾄﾞ分類, "
        "規格名称ｺｰﾄﾞ規格, 規格名称, 変換係数, 内訳数量, 単位 FROM O_仕上ﾘｽﾄB1 WHERE キー１ > 2 ORDER BY キー１"));
    for (; !rs->eof(); rs->moveNext()) {
        QStringList r;
        for (int i = 0; i < rs->fieldCount(); ++i)
            r << rs->value(i).toDisplayText();
        rows << r.join(QLatin1Char('|'));
    }
    EXPECT_EQ(rows, QStringList({"3|B1|4|3|   |  7|   |  7|  7| 12|010|1| 5|壁| 30| 40||1.5|2|1",
                                 "4|B1|5|4|  2|  5|  2|  5| 20| 12|010|1| 5|床仕上| 30| 40|300角|1.5|2|2",
                                 "5|B1|5|5|  2|  5|   |   | 21| 12|010|1| 5|下地| 30| 40|t12|1.5|2|3"}));
    // Every finish the take-off uses is listed now: nothing more to add.
    EXPECT_EQ(maesyori::B1Fill_Create(*work, *list), 0);
    EXPECT_EQ(work->scalar(QStringLiteral("SELECT COUNT(*) FROM O_仕上ﾘｽﾄB1")).toInt(), 5);
}

TEV_DB_TEST_SUITE(B1FillTest);

} // namespace

} // namespace b1_fill_test
