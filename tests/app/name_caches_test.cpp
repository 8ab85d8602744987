// The name caches of an open project: project names first, exact matches,
// the first entry of a code winning, holds shared by several screens, and
// the unit-class condition.
#include "app/name_caches.h"

#include "app/schema/builder.h"
#include "app/schema/master_tables.h"
#include "platform/error.h"
#include "support/dbtest.h"
#include "support/schema_check.h"

namespace name_caches_test {

using modMstBuf::MstBuf;
using platform::Value;

namespace {

class NameCachesTest : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        master_ = newDatabase(QStringLiteral("Q80_名称"));
        project_ = newDatabase(QStringLiteral("Q80_物件"));
        units_ = newDatabase(QStringLiteral("Q80_単位"));
        const auto names = schema::nameMasterTables();
        for (auto* c : {master_.get(), project_.get()})
            testsupport::createTables(*c, names, {u"種目名称", u"科目名称", u"部位名称", u"材料名称", u"場所名称"});
        testsupport::createTables(*units_, schema::unitMasterTables(), {u"単位ﾏｽﾀｰ"});
    }
    static void add(platform::db::Connection& c, const char16_t* table, const char* cls, const char* b1, const char* b2,
                    const char* b3, const QString& name)
    {
        c.execute(QStringLiteral("INSERT INTO %1 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES (?, ?, ?, ?, ?)")
                      .arg(QString::fromUtf16(table)),
                  {QString::fromLatin1(cls), QString::fromLatin1(b1), QString::fromLatin1(b2), QString::fromLatin1(b3),
                   name});
    }
    void addUnit(const QString& code, const QString& name, const QString& cls)
    {
        units_->execute(QStringLiteral("INSERT INTO 単位ﾏｽﾀｰ (単位ｺｰﾄﾞ, 単位名称, 内訳数量連動区分) VALUES (?, ?, ?)"),
                        {code, name, cls});
    }
    std::unique_ptr<platform::db::Connection> master_, project_, units_;
};

} // namespace

TEST_P(NameCachesTest, ProjectFirstExactMatchFirstEntryWins)
{
    // 科目 005 under two 種目: the lower 分類1 wins.
    add(*master_, u"科目名称", "3", "02", "005", "000", QStringLiteral("後"));
    add(*master_, u"科目名称", "3", "01", "005", "000", QStringLiteral("先  "));
    add(*master_, u"科目名称", "3", "01", "006", "000", QStringLiteral("マスター"));
    add(*project_, u"科目名称", "3", "00", "006", "000", QStringLiteral("物件"));
    add(*master_, u"材料名称", "8", "01", "005", "001", QStringLiteral("材料"));
    MstBuf b;
    b.load(3, *master_);
    b.load(13, *project_);
    b.load(8, *master_);
    EXPECT_EQ(b.getName(13, QStringLiteral("005")), QStringLiteral("先  ")); // fallback, blanks kept
    EXPECT_EQ(b.getName(13, QStringLiteral("006")), QStringLiteral("物件"));
    EXPECT_EQ(b.getName(3, QStringLiteral("006")), QStringLiteral("マスター"));
    EXPECT_EQ(b.getName(18, QStringLiteral("005"), QStringLiteral("001")), QStringLiteral("材料"));
    int found = 7;
    for (const char16_t* miss : {u"05", u"005 ", u" 005", u"００５", u""}) {
        EXPECT_EQ(b.getNameChk(13, QString::fromUtf16(miss), {}, found), QString());
        EXPECT_EQ(found, 0);
    }
    b.getNameChk(13, QStringLiteral("006"), {}, found);
    EXPECT_EQ(found, -1);
    EXPECT_EQ(b.count(3), 3);
    // kinds without a table find nothing and load nothing
    for (int k : {7, 9, 10, 17, 19, 99, -1}) {
        EXPECT_NO_THROW(b.load(k, *master_));
        EXPECT_EQ(b.getName(k, QStringLiteral("005")), QString()) << k;
        EXPECT_EQ(b.count(k), 0) << k;
    }
}

TEST_P(NameCachesTest, HoldsAreSharedAndALoadReadsAfresh)
{
    add(*master_, u"部位名称", "4", "00", "000", "010", QStringLiteral("床"));
    MstBuf b;
    b.load(4, *master_); // screen A
    add(*master_, u"部位名称", "4", "00", "000", "020", QStringLiteral("巾木"));
    b.load(4, *master_); // screen B reads the new row
    EXPECT_EQ(b.holds(4), 2);
    EXPECT_EQ(b.getName(4, QStringLiteral("020")), QStringLiteral("巾木"));
    b.clear(4); // B closes: A still sees its names
    EXPECT_EQ(b.getName(4, QStringLiteral("010")), QStringLiteral("床"));
    b.clear(4); // A closes
    EXPECT_EQ(b.count(4), 0);
    EXPECT_EQ(b.getName(4, QStringLiteral("010")), QString());
    b.clear(4); // one clear too many changes nothing
    EXPECT_EQ(b.holds(4), 0);
    b.load(4, *master_);
    EXPECT_EQ(b.count(4), 2);
}

TEST_P(NameCachesTest, AFailedLoadKeepsTheKind)
{
    add(*master_, u"場所名称", "C", "00", "000", "001", QStringLiteral("一階"));
    MstBuf b;
    b.load(31, *master_);
    master_->dropTable(QStringLiteral("場所名称"));
    EXPECT_THROW(b.load(31, *master_), platform::Error);
    EXPECT_EQ(b.getName(41, QStringLiteral("001")), QStringLiteral("一階"));
    EXPECT_EQ(b.holds(31), 2); // the failing caller's clear balances its hold
    b.clear(31);
    EXPECT_EQ(b.count(31), 1);

    // A unit master of 256 units does not fit the unit cache.
    for (int i = 0; i < 3; ++i)
        addUnit(QString::number(i), QStringLiteral("u%1").arg(i), QStringLiteral("0"));
    b.load(20, *units_);
    auto wide = newDatabase(QStringLiteral("Q80_単位2"));
    wide->createTable(schema::Table(u"単位ﾏｽﾀｰ").varchar(u"単位ｺｰﾄﾞ", 3).varchar(u"単位名称", 4).def());
    for (int i = 0; i < 256; ++i)
        wide->execute(QStringLiteral("INSERT INTO 単位ﾏｽﾀｰ (単位ｺｰﾄﾞ, 単位名称) VALUES (?, 'x')"),
                      {QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0'))});
    try {
        b.load(20, *wide);
        ADD_FAILURE() << "no overflow";
    } catch (const platform::Error& e) {
        EXPECT_EQ(e.number(), platform::err::Overflow);
    }
    EXPECT_EQ(b.count(20), 3);
    EXPECT_EQ(b.getName(20, QStringLiteral("1")), QStringLiteral("u1"));
}

TEST_P(NameCachesTest, UnitClassConditionIsBound)
{
    EXPECT_TRUE(modMstBuf::Get_TaniRendoWhere(*units_).empty());
    EXPECT_TRUE(modMstBuf::Get_TaniRendoWhere(*units_).condition.isEmpty());
    addUnit(QStringLiteral("1"), QStringLiteral("m2"), QStringLiteral("0"));
    addUnit(QStringLiteral("2"), QStringLiteral("m"), QStringLiteral("1"));
    addUnit(QStringLiteral("'"), QStringLiteral("個"), QStringLiteral("0"));
    const auto w = modMstBuf::Get_TaniRendoWhere(*units_);
    EXPECT_EQ(w.codes.size(), 2);
    EXPECT_EQ(w.condition, QStringLiteral("(単位 = ? OR 単位 = ?)"));
    EXPECT_EQ(modMstBuf::Get_TaniRendoKbn(*units_, QStringLiteral("'")), QStringLiteral("0"));
    EXPECT_EQ(modMstBuf::Get_TaniRendoKbn(*units_, QStringLiteral("2")), QStringLiteral("1"));
    EXPECT_EQ(modMstBuf::Get_TaniRendoKbn(*units_, QStringLiteral("9")), QString());
    // The condition selects exactly those units, the apostrophe included.
    units_->createTable(schema::Table(u"明細").varchar(u"単位", 1).def());
    for (const char* u : {"1", "2", "'", "3"})
        units_->execute(QStringLiteral("INSERT INTO 明細 (単位) VALUES (?)"), {QString::fromLatin1(u)});
    EXPECT_EQ(units_->scalar(QStringLiteral("SELECT COUNT(*) FROM 明細 WHERE ") + w.condition, w.params).toInt(), 2);
}

TEV_DB_TEST_SUITE(NameCachesTest);

} // namespace name_caches_test
