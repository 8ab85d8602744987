// Readers of a project's option tables and the project switches they load:
// missing rows and Nulls read as 0, each switch is set only by its own
// value, and a table that cannot be read is reported the way each reader
// promises.
#include "app/options.h"

#include "app/schema/databases.h"
#include "support/dbtest.h"
#include "support/scripted_messages.h"
#include "support/schema_check.h"

#include <QDir>

using platform::Value;
using platform::db::Connection;

namespace {

const QString kProject = QStringLiteral("Q80_設定");

class OptionsTest : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        project_ = newDatabase(kProject);
        testsupport::createTables(*project_, tables(), {u"オプション", u"オプションＶ２", u"オプションＶ４", u"オプションＶ５"});
        s_.cnBukken = project_.get();
        s_.bukkenDBName = kProject;
    }
    static const std::vector<platform::db::TableDef>& tables()
    {
        return schema::systemDatabase(QString::fromUtf16(schema::kProjectTemplate))->def.tables;
    }
    void setV5(const std::vector<std::pair<const char*, int>>& rows)
    {
        project_->execute(QStringLiteral("DELETE FROM オプションＶ５"));
        for (const auto& [k, v] : rows)
            project_->execute(QStringLiteral("INSERT INTO オプションＶ５ (オプションキー, オプション値) VALUES (?, ?)"),
                              {Value(k), Value(v)});
    }

    std::unique_ptr<Connection> project_;
    app::AppState s_;
    testsupport::ScriptedMessagesScope messages_;
};

TEST_P(OptionsTest, OptionColumnsReadAsTextWithZeroForNothing)
{
    using func::Get_OptValue;
    EXPECT_EQ(Get_OptValue(s_, 3, QStringLiteral("細目設定"), 0), QStringLiteral("0"));
    EXPECT_EQ(Get_OptValue(s_, 1, QStringLiteral("細目設定"), 2), QString());
    EXPECT_EQ(Get_OptValue(s_, 1, QStringLiteral("細目設定"), 0), QStringLiteral("0")) << "no row";
    project_->execute(QStringLiteral("INSERT INTO オプション (細目設定, 名称ﾏｽﾀｰ) VALUES (NULL, 'Q80_名称')"));
    EXPECT_EQ(Get_OptValue(s_, 1, QStringLiteral("細目設定"), 0), QStringLiteral("0")) << "Null";
    EXPECT_EQ(Get_OptValue(s_, 1, QStringLiteral("名称ﾏｽﾀｰ"), 0), QStringLiteral("Q80_名称"));
    project_->execute(QStringLiteral("INSERT INTO オプションＶ２ (行計指示) VALUES (1)"));
    EXPECT_EQ(Get_OptValue(s_, 2, QStringLiteral("行計指示"), 0), QStringLiteral("1"));

    // Source 1: the work file of the running step, whatever the project's backend.
    platform::db::ConnectionSettings ws;
    ws.file = QDir(tempPath()).filePath(QStringLiteral("WKQ80_設定.Q80"));
    ws.database = QStringLiteral("WKQ80_設定");
    ws.createIfMissing = true;
    {
        auto work = Connection::open(ws);
        testsupport::createTables(*work, tables(), {u"オプションＶ２"});
        work->execute(QStringLiteral("INSERT INTO オプションＶ２ (行計指示) VALUES (0)"));
    }
    s_.workConnStr = ws.file;
    EXPECT_EQ(Get_OptValue(s_, 2, QStringLiteral("行計指示"), 1), QStringLiteral("0"));
}

TEST_P(OptionsTest, EachSwitchIsSetOnlyByItsOwnValue)
{
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, int>> rows;
        bool tatKigo;
        std::vector<int> others; // name max, code sort, autonum, documents, room no, triangles
    };
    const std::vector<Case> cases{
        {"no rows", {}, false, {0, 0, 0, 0, 0, 0}},
        {"TATKIGO 0 sets, the others 1 set",
         {{"TATKIGO_INPUT_X", 0}, {"SIAGE_NAME_MAX_BYTE", 1}, {"SIAGE_SIAGECODE_SORT", 1}, {"SIAGECODE_AUTONUM", 1},
          {"BUIBETSUSIRYO_SUURYO", 1}, {"HEYA_NO_SET", 1}, {"SHOT_SANKAKU", 1}},
         true, {1, 1, 1, 1, 1, 1}},
        {"TATKIGO 1 and other values clear",
         {{"TATKIGO_INPUT_X", 1}, {"SIAGE_NAME_MAX_BYTE", 2}, {"HEYA_NO_SET", 0}, {"SHOT_SANKAKU", 1}},
         false, {0, 0, 0, 0, 0, 1}},
        {"unrelated keys only", {{"TYPE_COEXIST", 1}}, false, {0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        setV5(c.rows);
        s_.sw.tatKigoInputX = true;
        s_.sw.siageNameMaxByte = s_.sw.heyaNoSet = 1;
        func::Read_OptV5Flags(s_);
        const auto& sw = s_.sw;
        EXPECT_EQ(sw.tatKigoInputX, c.tatKigo) << c.name;
        EXPECT_EQ((std::vector<int>{sw.siageNameMaxByte, sw.siageCodeSort, sw.siageCodeAutoNum, sw.buibetsuSiryoSuuryo,
                                    sw.heyaNoSet, sw.shotSankaku}),
                  c.others)
            << c.name;
    }
    // A table that cannot be read leaves every flag cleared, silently.
    project_->dropTable(QStringLiteral("オプションＶ５"));
    s_.sw.shotSankaku = 1;
    func::Read_OptV5Flags(s_);
    EXPECT_EQ(s_.sw.shotSankaku, 0);
    EXPECT_TRUE(messages_->calls().empty());
}

TEST_P(OptionsTest, SingleKeysAndTheTypeCoexistSwitch)
{
    setV5({{"MINUS_PRINT_OUT", 3}});
    EXPECT_EQ(func::Get_OptV5Value(s_, QStringLiteral("MINUS_PRINT_OUT")), 3);
    EXPECT_EQ(func::Get_OptV5Value(s_, QStringLiteral("TYPE_COEXIST")), 0);
    EXPECT_FALSE(func::Is_TypeCoexist(s_));
    setV5({{"TYPE_COEXIST", 1}});
    EXPECT_TRUE(func::Is_TypeCoexist(s_));
    setV5({{"TYPE_COEXIST", 2}});
    EXPECT_FALSE(func::Is_TypeCoexist(s_));
    EXPECT_TRUE(messages_->calls().empty());

    project_->dropTable(QStringLiteral("オプションＶ５"));
    EXPECT_EQ(func::Get_OptV5Value(*project_, QStringLiteral("TYPE_COEXIST")), -1);
    ASSERT_EQ(messages_->calls().size(), 1u);
    EXPECT_EQ(messages_->calls()[0].text, QStringLiteral("オープン処理でエラーが発生しました。処理を終了します。"));
}

TEST_P(OptionsTest, FloorDivisionAndDefaultFinishClasses)
{
    s_.sw.kaibetuSiji = QStringLiteral("1");
    func::Read_OptV4Switches(s_);
    EXPECT_EQ(s_.sw.kaibetuSiji, QString()) << "no row";
    project_->execute(QStringLiteral("INSERT INTO オプションＶ４ (キー, V4_Opt_階別指示, V4_Opt_仕上区分既定値_内部, "
                                     "V4_Opt_仕上区分既定値_外部, V4_Opt_仕上区分既定値_雑) VALUES (1, '2', 11, NULL, 13)"));
    func::Read_OptV4Switches(s_);
    EXPECT_EQ(s_.sw.kaibetuSiji, QStringLiteral("2"));
    EXPECT_EQ((std::vector<int>{s_.sw.skbnKiteiNaibu, s_.sw.skbnKiteiGaibu, s_.sw.skbnKiteiZatsu}),
              (std::vector<int>{11, 0, 13}));
}

TEST_P(OptionsTest, EditionCodeIsZeroForNothingAndOnErrors)
{
    auto basic = newDatabase(QStringLiteral("Q80_ＱＺ基本情報"));
    s_.cnSystem = basic.get();
    EXPECT_EQ(func::Get_KihonOpt(s_), 0) << "no table";
    testsupport::createTables(*basic, schema::systemDatabase(u"Q80_ＱＺ基本情報")->def.tables, {u"基本情報"});
    EXPECT_EQ(func::Get_KihonOpt(s_), 0) << "no row";
    basic->execute(QStringLiteral("INSERT INTO 基本情報 (キー, 基本情報Opt) VALUES (1, NULL)"));
    EXPECT_EQ(func::Get_KihonOpt(s_), 0) << "Null";
    basic->execute(QStringLiteral("UPDATE 基本情報 SET 基本情報Opt = 10"));
    EXPECT_EQ(func::Get_KihonOpt(s_), 10);
}

TEV_DB_TEST_SUITE(OptionsTest);

} // namespace
