// The project's name additions: a kind loaded and written back in one
// transaction, and the kind locks and cost-item marks between two logins.
#include "app/appstate.h"
#include "app/shared_connections.h"
#include "app/schema/databases.h"
#include "app/schema/master_tables.h"
#include "app/schema/system_tables.h"
#include "masters/pickers/name_additions.h"
#include "name_rows.h"
#include "support/dbtest.h"
#include "support/schema_check.h"
#include "support/scripted_messages.h"

namespace name_additions_test {

using namespace name_additions;
using platform::Value;
using platform::db::Connection;

namespace {

const QString kProject = QStringLiteral("Q80_物件Ａ");

class NameAdditionsTest : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        // The lock table and the project's name tables, made once and copied
        // for each test.
        if (!setUpMadeOnce(QStringLiteral("name-additions"), [this] {
                newDatabase(QStringLiteral("Q80_ＱＺ基本情報"))->createTable(schema::lockTable());
                auto project = newDatabase(kProject);
                for (const auto& t : schema::nameMasterTables())
                    project->createTable(t);
            }))
            return;
        sys_ = connect(QStringLiteral("Q80_ＱＺ基本情報"));
        sys2_ = connect(QStringLiteral("Q80_ＱＺ基本情報"));
        project_ = connect(kProject);
        project2_ = connect(kProject);
        for (auto [st, login, cn] : {std::tuple{&me_, "田中", sys_.get()}, {&other_, "佐藤", sys2_.get()}}) {
            st->cnSystem = cn;
            st->loginName = QString::fromUtf8(login);
            modDBCommon::StateConnections(*st).setDatabases({kProject, {}, {}});
        }
    }
    QStringList stored(const char* table) { return namestest::storedRows(*project_, table); }
    std::unique_ptr<Connection> sys_, sys2_, project_, project2_;
    app::AppState me_, other_;
    testsupport::ScriptedMessagesScope messages_;
};

TEST_P(NameAdditionsTest, SaveAndLoadByKind)
{
    // 部位 7, 12, 105 with an empty name and a row without code.
    ASSERT_FALSE(Save(*project_, NameTable::Bui, {}, {{"7", "床"}, {"", "no code"}, {"12", ""}, {"105", "天井  "}}));
    EXPECT_EQ(stored("部位名称"), (QStringList{"4/00/000/007/床", "4/00/000/012/ ", "4/00/000/105/天井"}));
    const auto rows = Load(*project_, NameTable::Bui, {});
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].code, "7");
    EXPECT_EQ(rows[1].name, QString()); // a single blank shows as nothing
    EXPECT_EQ(rows[2].code, "105");

    // 内外 2 under class A; 種目 in 分類1.
    ASSERT_FALSE(Save(*project_, NameTable::Naigai, {}, {{"2", "外部"}}));
    EXPECT_EQ(stored("内外名称"), QStringList{"A/00/000/002/外部"});
    ASSERT_FALSE(Save(*project_, NameTable::Shumoku, {}, {{"5", "建築"}}));
    EXPECT_EQ(stored("種目名称"), QStringList{"1/05/000/000/建築"});

    // Materials of work kind 20, cost item 005: only that pair is rewritten.
    project_->execute("INSERT INTO 材料名称 VALUES ('8', '20', '006', '001', 'other')");
    const Parents p{QStringLiteral("20"), QStringLiteral("005")};
    ASSERT_FALSE(Save(*project_, NameTable::Zairyo, p, {{"1", "a"}, {"2", "b"}}));
    ASSERT_FALSE(Save(*project_, NameTable::Zairyo, p, {{"3", "c"}}));
    EXPECT_EQ(stored("材料名称"), (QStringList{"8/20/005/003/c", "8/20/006/001/other"}));
    EXPECT_EQ(Load(*project_, NameTable::Zairyo, p).size(), 1u);
}

TEST_P(NameAdditionsTest, DuplicateAtRowKeepsTheStoredRows)
{
    ASSERT_FALSE(Save(*project_, NameTable::Bubun, {}, {{"1", "x"}, {"2", "y"}}));
    QString error;
    const auto failed = Save(*project_, NameTable::Bubun, {}, {{"3", "z"}, {"4", "w"}, {" 3", "dup"}}, &error);
    ASSERT_TRUE(failed);
    EXPECT_EQ(*failed, 3);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(stored("部分名称"), (QStringList{"2/00/000/001/x", "2/00/000/002/y"}));
    EXPECT_EQ(duplicateMessage(3), QStringLiteral("3行目 ｺｰﾄﾞが重複しています。入力し直してください。"));
    // The connection is usable again.
    ASSERT_FALSE(Save(*project_, NameTable::Bubun, {}, {{"3", "z"}}));
}

TEST_P(NameAdditionsTest, KindLocksAndCostItemMarksBetweenTwoLogins)
{
    project_->execute("INSERT INTO 科目名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('3', '20', '012', '000', 'a')");
    project_->execute("INSERT INTO 科目名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('3', '20', '013', '000', 'b')");
    // I edit the materials of 012.
    ASSERT_FALSE(KubunLock(me_, kProject, NameTable::Zairyo));
    ASSERT_FALSE(ZaiRowLock(me_, *project_, {"20", "012"}));
    // 科目 is refused with my name; the materials of 013 are free, of 012 not.
    EXPECT_TRUE(KubunLock(other_, kProject, NameTable::Kamoku));
    EXPECT_EQ(other_.haitaUser, QStringLiteral("田中"));
    EXPECT_FALSE(KubunLock(other_, kProject, NameTable::Zairyo));
    EXPECT_FALSE(ZaiRowLock(other_, *project2_, {"20", "013"}));
    EXPECT_TRUE(ZaiRowLock(other_, *project2_, {"20", "012"}));
    EXPECT_EQ(other_.haitaUser, QStringLiteral("田中"));
    // The specification mark of 012 is another column.
    EXPECT_FALSE(KikRowLock(other_, *project2_, {"20", "012"}));
    // A pair without a 科目名称 row takes no mark.
    EXPECT_FALSE(ZaiRowLock(other_, *project2_, {"20", "099"}));

    // Releases give back only the releasing login's rows.
    del_Zairyoumstuse(other_, *project2_, {"20", "012"}); // not his: stays
    EXPECT_TRUE(ZaiRowLock(other_, *project2_, {"20", "012"}));
    del_Zairyoumstuse(me_, *project_, {"20", "012"});
    EXPECT_FALSE(ZaiRowLock(other_, *project2_, {"20", "012"}));
    KubunUnlock(me_, kProject, NameTable::Zairyo);
    KubunUnlock(other_, kProject, NameTable::Zairyo);
    EXPECT_FALSE(KubunLock(other_, kProject, NameTable::Kamoku));
    // Asking again for the kind just left is granted after the release.
    KubunUnlock(other_, kProject, NameTable::Kamoku);
    EXPECT_FALSE(KubunLock(other_, kProject, NameTable::Kamoku));
}

TEST(NameAdditionKinds, ButtonsWidthsAndPickers)
{
    EXPECT_EQ(captionOf(NameTable::Type), QStringLiteral("タイプ名称"));
    EXPECT_EQ(captionOf(NameTable::Tekiyo), QStringLiteral("規格名称"));
    EXPECT_EQ(kindInfo(NameTable::Basho).pickerKind, 11);
    EXPECT_EQ(kindInfo(NameTable::Kubun).pickerKind, 13);
    EXPECT_EQ(kindInfo(NameTable::Naigai).codeChars, 1);
    EXPECT_TRUE(kindInfo(NameTable::Naigai).fixedRows);
    EXPECT_EQ(kindInfo(NameTable::Zairyo).nameChars, 64);
    EXPECT_EQ(kindInfo(NameTable::Shumoku).codeChars, 2);
}

TEV_DB_TEST_SUITE(NameAdditionsTest);

} // namespace

} // namespace name_additions_test
