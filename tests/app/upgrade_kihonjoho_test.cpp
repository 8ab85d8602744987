/*
 * Runs the upgrade of the basic-information database against databases that are first made in the
 * current layout and then stripped of what older ones lack. The results are compared through the
 * catalogue: with a fresh database for the layout, and with the database's own earlier text to
 * show that a repeated run changes nothing. The stored DBVer steers which steps run, so the cases
 * vary it, down to a table with no row. The learning master and the output options are covered by
 * functions of their own.
 */
#include "app/upgrade_kihonjoho.h"

#include "app/schema/databases.h"
#include "support/dbtest.h"
#include "support/schema_check.h"

#include <gtest/gtest.h>

namespace upgrade_kihonjoho_test {

using platform::Value;
using platform::db::Backend;
using platform::db::Connection;
using testsupport::catalogueShape;
using testsupport::catalogueText;

namespace {

class KihonJohoUpgrade : public testsupport::DbTest {
protected:
    std::unique_ptr<Connection> basicInfo(const QString& name)
    {
        auto c = newDatabase(name);
        schema::createDatabase(*c, schema::systemDatabase(schema::kBasicInfoDatabase)->def);
        return c;
    }

    // What a version-0 database lacks: the automatic formulas, the name
    // master's server, the register's newer columns, the holder of the
    // in-use mark, the password guards and the version column; its
    // project-file path holds 50 bytes only.
    static void dropVersionSteps(Connection& c, bool versionColumnToo)
    {
        // A copy of the current definition with only the size altered, so type and nullability
        // stay as in the new layout and the upgrade has the width alone to mend.
        platform::db::ColumnDef path = *schema::systemDatabase(schema::kBasicInfoDatabase)
                                            ->def.table(u"基本情報")
                                            ->column(u"基本情報");
        path.size = 50;
        c.alterColumn(QStringLiteral("基本情報"), path);
        for (const char16_t* col : {u"使用端末", u"使用プロセス", u"空ﾊﾟｽﾜｰﾄﾞ許可"})
            c.dropColumn(QStringLiteral("ログイン"), QString::fromUtf16(col));
        c.dropTable(QStringLiteral("ﾊﾟｽﾜｰﾄﾞ誤り"));
        c.dropTable(QStringLiteral("自動演算式"));
        c.dropColumn(QStringLiteral("オプション"), QStringLiteral("名称ﾏｽﾀｰserver名"));
        for (const char16_t* col : {u"物件管理番号", u"備考", u"背景色"})
            c.dropColumn(QStringLiteral("DATATBL"), QString::fromUtf16(col));
        // Tests that store a version of their own keep the column. Without it the upgrade has no
        // stored version to read, as in the oldest databases.
        if (versionColumnToo)
            c.dropColumn(QStringLiteral("基本情報"), QStringLiteral("DBVer"));
    }

    // Gives an empty Value when the table has no row and a null one when the row holds NULL; the
    // version cases below rely on telling the two apart.
    static Value version(Connection& c) { return c.scalar(QStringLiteral("SELECT DBVer FROM 基本情報")); }
};

TEST_P(KihonJohoUpgrade, OldDatabaseGetsEveryStepOnceAndTheNewLayout)
{
    auto fresh = basicInfo(QStringLiteral("fresh"));
    auto old = basicInfo(QStringLiteral("old"));
    dropVersionSteps(*old, true);
    if (backend() == Backend::Postgres) { // SQLite's procedures are the program's own
        // The function has to be dropped by hand on the server, as dropVersionSteps touches tables
        // and columns only. The assertion makes sure that the later check really sees the upgrade
        // making it.
        old->driver().exec(QStringLiteral("DROP FUNCTION \"usp_ログイン\"(text)"));
        ASSERT_FALSE(old->objectExists(QStringLiteral("usp_ログイン")));
    }

    const QString path = QStringLiteral("/home/見積担当者/ドキュメント/見積データ/工事/TEV2/QZ/DATA"); // 40 characters, 58 bytes
    // The column counts bytes, so 58 do not fit into 50 although there are only 40 characters. The
    // failure here gives the same statement its meaning when it succeeds after the upgrade.
    EXPECT_ANY_THROW(old->execute(QStringLiteral("UPDATE 基本情報 SET 基本情報 = ?"), {Value(path)}));

    app::KihonJoho_Upgrade(*old);
    EXPECT_EQ(catalogueShape(*old), catalogueShape(*fresh));
    old->execute(QStringLiteral("UPDATE 基本情報 SET 基本情報 = ?"), {Value(path)});
    EXPECT_EQ(old->scalar(QStringLiteral("SELECT 基本情報 FROM 基本情報")).toDisplayText(), path);
    EXPECT_EQ(version(*old).toInt(), app::kKihonJohoVersion);
    EXPECT_TRUE(old->objectExists(QStringLiteral("usp_ログイン")));
    EXPECT_TRUE(old->primaryKeyExists(QStringLiteral("自動演算式")));

    // The state after the first run is the yardstick: a second run may neither add an object again
    // nor raise the version further.
    const QString once = catalogueText(*old);
    app::KihonJoho_Upgrade(*old);
    EXPECT_EQ(catalogueText(*old), once);
    EXPECT_EQ(version(*old).toInt(), app::kKihonJohoVersion);
}

TEST_P(KihonJohoUpgrade, NewDatabaseIsLeftAsItIs)
{
    auto c = basicInfo(QStringLiteral("kihon"));
    const QString before = catalogueText(*c);
    app::KihonJoho_Upgrade(*c);
    // All three functions run on the same database, so a change made by any one of them shows in
    // the single comparison below.
    app::OutOpt_UpgradeSchema(*c);
    app::Create_GakushuMst(*c);
    EXPECT_EQ(catalogueText(*c), before);
    EXPECT_EQ(version(*c).toInt(), app::kKihonJohoVersion);
}

// The stored version decides which steps run: each lacking object is there
// afterwards only when its step ran.
TEST_P(KihonJohoUpgrade, StoredVersionChoosesTheSteps)
{
    struct Case {
        const char* name;
        Value stored;      // Empty: no row at all
        bool formulas;     // 自動演算式 there afterwards
        bool serverColumn; // オプション.名称ﾏｽﾀｰserver名
        Value after;       // DBVer afterwards (Empty: no row)
    };
    // NULL counts as older than version 1, so both steps run. From 1 the formulas are passed over,
    // from 2 the server column as well. A stored 5 is not lowered to 3. Without a row the steps
    // run, but no row is made to hold the version.
    const Case cases[] = {
        {"null", Value::null(), true, true, Value(3)},
        {"v1", Value(1), false, true, Value(3)},
        {"v2", Value(2), false, false, Value(3)},
        {"v5", Value(5), false, false, Value(5)},
        {"norow", Value(), true, true, Value()},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        auto c = basicInfo(QString::fromLatin1(k.name));
        // DBVer stays in place here, because the case writes its own value into it.
        dropVersionSteps(*c, false);
        if (k.stored.isEmpty())
            c->execute(QStringLiteral("DELETE FROM 基本情報"));
        else
            c->execute(QStringLiteral("UPDATE 基本情報 SET DBVer = ?"), {k.stored});
        app::KihonJoho_Upgrade(*c);
        EXPECT_EQ(c->tableExists(QStringLiteral("自動演算式")), k.formulas);
        EXPECT_EQ(c->columnExists(QStringLiteral("オプション"), QStringLiteral("名称ﾏｽﾀｰserver名")), k.serverColumn);
        // The register's columns come for a missing, null or stored version up to 2. Of these
        // cases only v5 leaves them out, although it lacks them.
        const bool registerColumns = k.stored.isEmpty() || k.stored.isNull() || k.stored.toInt() <= 2;
        EXPECT_EQ(c->columnExists(QStringLiteral("DATATBL"), QStringLiteral("背景色")), registerColumns);
        // The mark's holder and the password guards come whatever the version.
        EXPECT_TRUE(c->columnExists(QStringLiteral("ログイン"), QStringLiteral("使用プロセス")));
        EXPECT_TRUE(c->columnExists(QStringLiteral("ログイン"), QStringLiteral("空ﾊﾟｽﾜｰﾄﾞ許可")));
        EXPECT_TRUE(c->tableExists(QStringLiteral("ﾊﾟｽﾜｰﾄﾞ誤り")));
        const Value v = version(*c);
        // Emptiness is compared first, since there is no number to compare when no row exists.
        EXPECT_EQ(v.isEmpty(), k.after.isEmpty());
        if (!k.after.isEmpty()) {
            EXPECT_EQ(v.toInt(), k.after.toInt());
        }
    }
}

TEST_P(KihonJohoUpgrade, LearningMasterMadeWhenMissingAndOtherwiseKept)
{
    auto fresh = basicInfo(QStringLiteral("fresh"));
    auto c = basicInfo(QStringLiteral("kihon"));
    c->dropTable(QStringLiteral("学習マスター"));
    app::Create_GakushuMst(*c);
    EXPECT_EQ(catalogueShape(*c), catalogueShape(*fresh));

    // One made otherwise (another key, a further column) stays as it is.
    c->dropTable(QStringLiteral("学習マスター"));
    platform::db::TableDef other;
    other.name = QStringLiteral("学習マスター");
    // This table differs from the template on purpose, in its key and by the column メモ, so a
    // function that compared layouts instead of mere presence would change it.
    other.columns = {{QStringLiteral("仕上名称"), platform::db::SqlType::VarChar, 64, 0, 0, false},
                     {QStringLiteral("振替科目"), platform::db::SqlType::VarChar, 3, 0, 0, false},
                     {QStringLiteral("メモ"), platform::db::SqlType::VarChar, 10}};
    other.primaryKey = platform::db::IndexDef{QStringLiteral("PK_学習マスター"),
                                              {QStringLiteral("仕上名称"), QStringLiteral("振替科目")}};
    c->createTable(other);
    const QString kept = catalogueText(*c);
    app::Create_GakushuMst(*c);
    // The output-option upgrade also makes this master when it is missing, as the test below
    // shows, so it too has to leave a differing one alone.
    app::OutOpt_UpgradeSchema(*c);
    EXPECT_EQ(catalogueText(*c), kept);
}

TEST_P(KihonJohoUpgrade, OutputOptionsAddOnlyTheMissingColumns)
{
    auto fresh = basicInfo(QStringLiteral("fresh"));
    auto c = basicInfo(QStringLiteral("kihon"));
    c->dropColumn(QStringLiteral("自動部位設定"), QStringLiteral("連携部位コード7"));
    c->dropColumn(QStringLiteral("オプションＶ４"), QStringLiteral("V5_Opt_TRELVAN_部位括弧後"));
    c->dropColumn(QStringLiteral("オプションＶ４"), QStringLiteral("V4_Opt_TRELVAN_建具合算"));
    // The missing master is restored by the same call as the three columns; Create_GakushuMst is
    // not called here.
    c->dropTable(QStringLiteral("学習マスター"));
    app::OutOpt_UpgradeSchema(*c);
    EXPECT_EQ(catalogueShape(*c), catalogueShape(*fresh));
    const QString once = catalogueText(*c);
    app::OutOpt_UpgradeSchema(*c);
    EXPECT_EQ(catalogueText(*c), once);
}

TEV_DB_TEST_SUITE(KihonJohoUpgrade);

} // namespace

} // namespace upgrade_kihonjoho_test
