// The master pickers' edit mode without its window: the save of a kind into
// the name master (内外's fixed rows, the combined 内外・区分 kind, a refused
// row rolling everything back), the range checks and the list rebuild.
#include "app/schema/master_tables.h"
#include "masters/pickers/mst_sansyo.h"
#include "name_rows.h"
#include "support/dbtest.h"

namespace mst_sansyo_test {

using namespace MstSansyo;
using platform::db::Connection;

namespace {

class MstSansyoTest : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        // The name tables, made one by one once and copied for each test.
        if (!setUpMadeOnce(QStringLiteral("mst-sansyo"), [this] {
                master_ = newDatabase(QStringLiteral("Q80_名称"));
                for (const auto& t : schema::nameMasterTables())
                    master_->createTable(t);
                master_.reset();
            }))
            return;
        master_ = connect(QStringLiteral("Q80_名称"));
    }
    QStringList stored(const char* table) { return namestest::storedRows(*master_, table); }
    std::unique_ptr<Connection> master_;
};

TEST_P(MstSansyoTest, SavesEachKindAndRollsBackARefusedRow)
{
    // 内外: the three rows under 001 to 003 whatever they show.
    ASSERT_FALSE(Mst_SpdSave(*master_, 11, {{"9", "内部"}, {"", ""}, {"x", "雑"}}));
    EXPECT_EQ(stored("内外名称"), (QStringList{"A/00/000/001/内部", "A/00/000/002/ ", "A/00/000/003/雑"}));
    // 内外・区分: rows below the third go to 区分名称.
    ASSERT_FALSE(Mst_SpdSave(*master_, 13, {{"1", "a"}, {"2", "b"}, {"3", "c"}, {"11", "区"}}));
    EXPECT_EQ(stored("区分名称"), QStringList{"B/00/000/011/区"});
    EXPECT_EQ(stored("内外名称").size(), 3);
    // 種目 in 分類1; a refused row keeps what was stored.
    ASSERT_FALSE(Mst_SpdSave(*master_, 1, {{" 5", "建築"}}));
    QString error;
    const auto failed = Mst_SpdSave(*master_, 1, {{"6", "x"}, {"", ""}, {"06", "y"}}, "00", "000", &error);
    ASSERT_TRUE(failed);
    EXPECT_EQ(*failed, 3);
    EXPECT_EQ(stored("種目名称"), QStringList{"1/05/000/000/建築"});
    EXPECT_EQ(DuplicateMessage(3), QStringLiteral("3行目 ｺｰﾄﾞが重複しています。入力し直してください。"));
}

TEV_DB_TEST_SUITE(MstSansyoTest);

TEST(MstSansyoRules, ChecksRightsCodesAndTheRebuiltList)
{
    EXPECT_TRUE(HasEditRight(QStringLiteral("001")));
    EXPECT_FALSE(HasEditRight(QStringLiteral("110")));
    EXPECT_FALSE(HasEditRight(QString()));
    EXPECT_EQ(RightCode(QStringLiteral("1234"), 3), QStringLiteral("234"));
    EXPECT_EQ(RightCode(QStringLiteral("7"), 3), QStringLiteral("  7"));
    EXPECT_EQ(RightCode(QStringLiteral("7"), 2), QStringLiteral(" 7"));

    EXPECT_EQ(KubunCodeChk({{"11", ""}, {"", "x"}, {"10", ""}}), 3);
    EXPECT_FALSE(KubunCodeChk({{"999", ""}}));
    std::vector<EditRow> rows{{"1", "a"}, {"", ""}, {"3", "c"}, {"5", "e"}};
    EXPECT_EQ(NgkbnCodeChk(rows), 3); // the blank row went, 5 moved up to row 3
    EXPECT_EQ(rows.size(), 3u);

    const auto list = SpdToList({{" 05", "a"}, {"", "skip"}, {"  7", "b"}, {" 1 ", "blank last"}}, 3);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0], (QStringList{" ", "0", "5", "a"}));
    EXPECT_EQ(list[1], (QStringList{" ", " ", "7", "b"}));
}

} // namespace

} // namespace mst_sansyo_test
