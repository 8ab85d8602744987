// The portion heads of a calculation from the portion outline: rows in
// writing order, codes zero-filled (a level-1 code 000 carried as a blank),
// names from the copy before the master.
#include "app/schema/databases.h"
#include "calc/run/kan_create.h"
#include "support/dbtest.h"

namespace kan_create_test {

using platform::db::Connection;

namespace {

class KanCreateTest : public testsupport::DbTest {};

TEST_P(KanCreateTest, PortionHeadsInWritingOrderWithNames)
{
    auto copy = newDatabase(QStringLiteral("Q80_TMPTEV"));
    schema::createDatabase(*copy, schema::systemDatabase(schema::kWorkFileTemplate)->def);
    auto master = newDatabase(QStringLiteral("Q80_名称ﾏｽﾀｰ"));
    schema::createDatabase(*master, schema::systemDatabase(schema::kNameMasterTemplate)->def);
    for (Connection* c : {copy.get(), master.get()})
        for (const char* t : {"種目名称", "部分名称", "集計名称"})
            c->execute(QStringLiteral("DELETE FROM ") + QString::fromUtf8(t));
    const QString name = QStringLiteral("INSERT INTO %1 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('A', ?, '000', ?, ?)");
    copy->execute(name.arg(QStringLiteral("種目名称")), {QStringLiteral("01"), QStringLiteral("000"), QStringLiteral("建築")});
    master->execute(name.arg(QStringLiteral("種目名称")), {QStringLiteral("01"), QStringLiteral("000"), QStringLiteral("マスター建築")});
    master->execute(name.arg(QStringLiteral("部分名称")), {QStringLiteral("00"), QStringLiteral("001"), QStringLiteral("躯体")});
    // A name of 25 bytes whose 24-byte cut falls inside its last character.
    copy->execute(name.arg(QStringLiteral("部分名称")),
                  {QStringLiteral("00"), QStringLiteral("002"), QStringLiteral("a部分名称長い名前試験用語")});
    // A name longer than 24 bytes is cut.
    copy->execute(name.arg(QStringLiteral("集計名称")),
                  {QStringLiteral("00"), QStringLiteral("003"), QStringLiteral("あいうえおかきくけこさしすせそ")});
    const QString part = QStringLiteral("INSERT INTO O_建物部分別A3 (連番, 枝番, 種目ｺｰﾄﾞ, 部分ｺｰﾄﾞ1, 部分ｺｰﾄﾞ2, 集計ｺｰﾄﾞ) "
                                        "VALUES (?, 1, ?, ?, ?, ?)");
    copy->execute(part, {1, QStringLiteral(" 1"), QStringLiteral("  1"), QStringLiteral("   "), QStringLiteral("  ")});
    copy->execute(part, {2, QStringLiteral("  "), QStringLiteral("   "), QStringLiteral("  2"), QStringLiteral(" 3")});
    // Level 1 "000": written as it is, carried below as one blank.
    copy->execute(part, {3, QStringLiteral("  "), QStringLiteral("000"), QStringLiteral("  1"), QStringLiteral("  ")});
    copy->execute(QStringLiteral("INSERT INTO 部分鑑 (区分, キー) VALUES ('9', 99)"));
    maesyori::Kan_Create(*copy, master.get());
    QStringList rows;
    auto rs = copy->query(QStringLiteral("SELECT キー, 区分, 種目ｺｰﾄﾞ, 部分1ｺｰﾄﾞ, 部分2ｺｰﾄﾞ, 集計ｺｰﾄﾞ, 名称 FROM 部分鑑 ORDER BY キー"));
    for (; !rs->eof(); rs->moveNext()) {
        QStringList r;
        for (int i = 0; i < 7; ++i)
            r << rs->value(i).toDisplayText();
        rows << r.join(QLatin1Char('|'));
    }
    EXPECT_EQ(rows, QStringList({"1|0|01|   |   |   |建築", "2|1|01|001|   |   |躯体", "3|1|01|001|002|   |a部分名称長い名前試験用",
                                 "4|1|01|001|002| 3 |あいうえおかきくけこさし", "5|1|01|000|   |   |",
                                 "6|1|01| |001|   |躯体"}));
}

TEV_DB_TEST_SUITE(KanCreateTest);

} // namespace

} // namespace kan_create_test
