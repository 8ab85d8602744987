// The part and material names of a finish: the list gives the material
// code, the first source names what it can, the second is asked only when
// the first names neither; codes with leading blanks are looked up with
// zeros.
#include "finishlist/siage_names.h"

#include "app/schema/databases.h"
#include "support/dbtest.h"
#include "support/schema_check.h"

namespace siage_names_test {

using platform::Value;

namespace {

class SiageNamesTest : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        // The project's and the master's name tables with their rows, made once
        // and copied for each test.
        if (!setUpMadeOnce(QStringLiteral("finish-names"), [this] {
                const auto& tables = schema::systemDatabase(QString::fromUtf16(schema::kProjectTemplate))->def.tables;
                db_ = newDatabase(QStringLiteral("Q80_名前物件"));
                testsupport::createTables(*db_, tables, {u"O_仕上ﾘｽﾄB1", u"部位名称", u"材料名称"});
                master_ = newDatabase(QStringLiteral("Q80_名前ﾏｽﾀｰ"));
                testsupport::createTables(*master_, tables, {u"部位名称", u"材料名称"});
                db_->execute(QStringLiteral("INSERT INTO O_仕上ﾘｽﾄB1 (キー１, 仕上ﾘｽﾄ部位ｺｰﾄﾞ, 仕上ﾘｽﾄ仕上ｺｰﾄﾞ, 仕上名称ｺｰﾄﾞ科目, "
                                            "仕上名称ｺｰﾄﾞ材料) VALUES (1, '001', '0000000012', ' 12', '003')"));
                db_->execute(QStringLiteral("INSERT INTO O_仕上ﾘｽﾄB1 (キー１, 仕上ﾘｽﾄ部位ｺｰﾄﾞ, 仕上ﾘｽﾄ仕上ｺｰﾄﾞ, 仕上名称ｺｰﾄﾞ科目, "
                                            "仕上名称ｺｰﾄﾞ材料) VALUES (2, '002', '0000000001', '020', '009')"));
                db_->execute(QStringLiteral("INSERT INTO 部位名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('4', '00', '000', '001', '床')"));
                db_->execute(QStringLiteral("INSERT INTO 材料名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('8', '01', '012', '003', 'タイル')"));
                master_->execute(QStringLiteral("INSERT INTO 部位名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('4', '00', '000', '001', '床M')"));
                master_->execute(QStringLiteral("INSERT INTO 部位名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('4', '00', '000', '002', '壁M')"));
                master_->execute(QStringLiteral("INSERT INTO 材料名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('8', '01', '020', '009', '塗装M')"));
                db_.reset();
                master_.reset();
            }))
            return;
        db_ = connect(QStringLiteral("Q80_名前物件"));
        master_ = connect(QStringLiteral("Q80_名前ﾏｽﾀｰ"));
    }
    std::unique_ptr<platform::db::Connection> db_, master_;
};

TEST_P(SiageNamesTest, ProjectNamesFirstThenTheMasterWhenTheProjectNamesNeither)
{
    SHUSHIAGE_GET::SiageNames n;
    EXPECT_EQ(SHUSHIAGE_GET::ShiageZaiCode_Get(*db_, QStringLiteral("001"), QStringLiteral("0000000012")),
              QStringLiteral(" 12003"));
    // Found in the project: the cost item " 12" is looked up as "012".
    ASSERT_TRUE(SHUSHIAGE_GET::ShiageName_Get(*db_, *db_, *master_, QStringLiteral("001"), QStringLiteral("0000000012"), n));
    EXPECT_EQ(n.buiName, QStringLiteral("床"));
    EXPECT_EQ(n.zaiName, QStringLiteral("タイル"));
    // The project names neither: both come from the master.
    ASSERT_TRUE(SHUSHIAGE_GET::ShiageName_Get(*db_, *db_, *master_, QStringLiteral("002"), QStringLiteral("0000000001"), n));
    EXPECT_EQ(n.buiName, QStringLiteral("壁M"));
    EXPECT_EQ(n.zaiName, QStringLiteral("塗装M"));
    // Not in the list: no material, the part still named (project first;
    // the part "  1" looked up as "001").
    EXPECT_FALSE(SHUSHIAGE_GET::ShiageZaiCode_Get(*db_, QStringLiteral("001"), QStringLiteral("0000000099")));
    ASSERT_TRUE(SHUSHIAGE_GET::ShiageName_Get(*db_, *db_, *master_, QStringLiteral("  1"), QStringLiteral("0000000099"), n));
    EXPECT_EQ(n.buiName, QStringLiteral("床"));
    EXPECT_TRUE(n.zaiName.isEmpty());
    // Named nowhere: false, both empty.
    EXPECT_FALSE(SHUSHIAGE_GET::ShiageName_Get(*db_, *db_, *master_, QStringLiteral("777"), QStringLiteral("1"), n));
    EXPECT_TRUE(n.buiName.isEmpty() && n.zaiName.isEmpty());
}

TEV_DB_TEST_SUITE(SiageNamesTest);

} // namespace

} // namespace siage_names_test
