// Readers of a project's option tables and the project switches they load:
// missing rows and Nulls read as 0, each switch is set only by its own
// value, and a table that cannot be read is reported the way each reader
// promises.
#include "app/options.h"
#include "app/shared_connections.h"

#include "app/open_project.h"
#include "app/schema/databases.h"
#include "support/dbtest.h"
#include "support/scripted_messages.h"
#include "support/schema_check.h"

#include <QDir>

namespace options_test {

using platform::Value;
using platform::db::Connection;

namespace {

// Checks the option readers on a small project database that holds just the four option tables.
// Readers that take the state reach it by this name through the state's connections, while those
// that take a connection get project_ directly; both see the same rows, so a test writes through
// project_ and then calls either kind. Results come back as single values or in a ProjectOptions,
// which the tests often fill with other values first to prove that it is reset. Where a test drops
// a table, it does so last, because its earlier steps still need it.
const QString kProject = QStringLiteral("Q80_設定");

class OptionsTest : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        // The project's four option tables, made one by one once and copied
        // for each test.
        if (!setUpMadeOnce(QStringLiteral("options"), [this] {
                // The connection made here is local to the lambda and closes when it ends; the
                // test's own connection is opened afterwards by name.
                auto project = newDatabase(kProject);
                testsupport::createTables(*project, tables(), {u"オプション", u"オプションＶ２", u"オプションＶ４", u"オプションＶ５"});
            }))
            return;
        project_ = connect(kProject);
        // Names the project database for the state's own set and leaves the other two names empty.
        // Together with the resolver below, this lets Get_OptValue and Get_OptV5Value find the
        // database that project_ writes to.
        modDBCommon::StateConnections(s_).setDatabases({kProject, {}, {}});
        s_.resolveDatabase = [this](const QString&, const QString& db) { return settingsFor(db); };
    }
    static const std::vector<platform::db::TableDef>& tables()
    {
        return schema::systemDatabase(QString::fromUtf16(schema::kProjectTemplate))->def.tables;
    }
    // Replaces the whole table, so a key that is not listed has no row at all, which is a
    // different case from a row holding 0.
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
    using app::Get_OptValue;
    // Table number 3 answers "0", but source 2 in the next line answers an empty text, so a caller
    // cannot take "0" as the only sign of nothing read.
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
    // The work file gets a 0 where the project has just been given a 1, so the answer shows which
    // of the two was read.
    ws.file = QDir(tempPath()).filePath(QStringLiteral("WKQ80_設定.Q80"));
    ws.database = QStringLiteral("WKQ80_設定");
    ws.createIfMissing = true;
    {
        // The block closes the writing connection before Get_OptValue is given the path of the
        // same file.
        auto work = Connection::open(ws);
        testsupport::createTables(*work, tables(), {u"オプションＶ２"});
        work->execute(QStringLiteral("INSERT INTO オプションＶ２ (行計指示) VALUES (0)"));
    }
    EXPECT_EQ(Get_OptValue(s_, 2, QStringLiteral("行計指示"), 1, ws.file), QStringLiteral("0"));
}

TEST_P(OptionsTest, EachSwitchIsSetOnlyByItsOwnValue)
{
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, int>> rows;
        bool tatKigo;
        // The order must match the vector built from the switches in the loop below, as the two
        // are compared position by position.
        std::vector<int> others; // name max, code sort, autonum, documents, room no, triangles
    };
    // TATKIGO_INPUT_X works the other way round from the rest: its 0 switches on and its 1
    // switches off. For the others only 1 sets, so the 2 for SIAGE_NAME_MAX_BYTE must read as 0.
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
        app::ProjectOptions sw;
        // Starts with switches already set, so that the case without rows proves the reader clears
        // them and does not merely leave the defaults.
        sw.tatKigoInputX = true;
        sw.siageNameMaxByte = sw.heyaNoSet = 1;
        app::Read_OptV5Flags(*project_, sw);
        EXPECT_EQ(sw.tatKigoInputX, c.tatKigo) << c.name;
        // The extra parentheses keep the macro from splitting the braced list at its commas.
        EXPECT_EQ((std::vector<int>{sw.siageNameMaxByte, sw.siageCodeSort, sw.siageCodeAutoNum, sw.buibetsuSiryoSuuryo,
                                    sw.heyaNoSet, sw.shotSankaku}),
                  c.others)
            << c.name;
    }
    // A table that cannot be read leaves every flag cleared, silently.
    project_->dropTable(QStringLiteral("オプションＶ５"));
    app::ProjectOptions sw;
    sw.shotSankaku = 1;
    app::Read_OptV5Flags(*project_, sw);
    EXPECT_EQ(sw.shotSankaku, 0);
    EXPECT_TRUE(messages_->calls().empty());
}

TEST_P(OptionsTest, SingleKeysAndTheTypeCoexistSwitch)
{
    // A single key comes back as the stored number, here 3, and a key without a row as 0.
    // Is_TypeCoexist is stricter: only 1 counts, so 2 is false.
    setV5({{"MINUS_PRINT_OUT", 3}});
    EXPECT_EQ(app::Get_OptV5Value(s_, QStringLiteral("MINUS_PRINT_OUT")), 3);
    EXPECT_EQ(app::Get_OptV5Value(s_, QStringLiteral("TYPE_COEXIST")), 0);
    EXPECT_FALSE(app::Is_TypeCoexist(s_));
    setV5({{"TYPE_COEXIST", 1}});
    EXPECT_TRUE(app::Is_TypeCoexist(s_));
    setV5({{"TYPE_COEXIST", 2}});
    EXPECT_FALSE(app::Is_TypeCoexist(s_));
    EXPECT_TRUE(messages_->calls().empty());

    project_->dropTable(QStringLiteral("オプションＶ５"));
    // A failed read gives -1, distinct from the 0 of a missing key, and shows a box, whereas
    // Read_OptV5Flags stays silent on the same failure.
    EXPECT_EQ(app::Get_OptV5Value(*project_, QStringLiteral("TYPE_COEXIST")), -1);
    ASSERT_EQ(messages_->calls().size(), 1u);
    EXPECT_EQ(messages_->calls()[0].text, QStringLiteral("オープン処理でエラーが発生しました。処理を終了します。"));
}

TEST_P(OptionsTest, TwoOpenProjectsKeepTheirOwnOptions)
{
    // The second project gets no row in オプションＶ２ and オプションＶ５, so its values there must stay 0 and
    // false although the first project has them set.
    auto other = newDatabase(QStringLiteral("Q80_別"));
    testsupport::createTables(*other, tables(), {u"オプションＶ２", u"オプションＶ４", u"オプションＶ５"});
    project_->execute(QStringLiteral("INSERT INTO オプションＶ４ (キー, V4_Opt_階別指示, V4_Opt_TRELVAN_出力バージョン) VALUES (1, '2', 2)"));
    project_->execute(QStringLiteral("INSERT INTO オプションＶ２ (仕上リスト区分) VALUES (1)"));
    setV5({{"TYPE_COEXIST", 1}, {"SHOT_SANKAKU", 1}});
    other->execute(QStringLiteral("INSERT INTO オプションＶ４ (キー, V4_Opt_階別指示) VALUES (1, '1')"));

    app::OpenProject a(s_, QStringLiteral("設定")), b(s_, QStringLiteral("別"));
    // The connections are passed in, so neither project has to open its own.
    a.loadOptions(*project_);
    b.loadOptions(*other);
    b.options().checks.siageHeyaDupChk = true; // a switch of the shell's menu, per project
    a.loadOptions(*project_);                   // read again: b's values stay b's
    EXPECT_EQ(a.options().kaibetuSiji, QStringLiteral("2"));
    EXPECT_EQ(b.options().kaibetuSiji, QStringLiteral("1"));
    // The summary kind is ten times the floor division plus the summary type. With no type given,
    // division '2' makes 20 here and division '1' makes 10 for the other project.
    EXPECT_EQ((std::vector<int>{a.options().trelvanOutVer, a.options().siageListKbn, a.options().kaiKamSumKind, a.options().shotSankaku}),
              (std::vector<int>{2, 1, 20, 1}));
    EXPECT_EQ((std::vector<int>{b.options().trelvanOutVer, b.options().siageListKbn, b.options().kaiKamSumKind, b.options().shotSankaku}),
              (std::vector<int>{2, 0, 10, 0})); // the table's default version
    EXPECT_TRUE(a.options().typeCoexist);
    EXPECT_FALSE(b.options().typeCoexist);
    EXPECT_FALSE(a.options().checks.siageHeyaDupChk);
    EXPECT_TRUE(b.options().checks.siageHeyaDupChk);
    b.loadOptions(*other);
    EXPECT_TRUE(b.options().checks.siageHeyaDupChk) << "reading the tables leaves the shell's switches";
    EXPECT_TRUE(messages_->calls().empty());
}

TEST_P(OptionsTest, FloorDivisionAndDefaultFinishClasses)
{
    app::ProjectOptions sw;
    // Both values differ from what an empty table must produce, so the checks show that they are
    // overwritten with an empty text and 3.
    sw.kaibetuSiji = QStringLiteral("1");
    sw.trelvanOutVer = 2;
    app::Read_OptV4Switches(*project_, sw);
    EXPECT_EQ(sw.kaibetuSiji, QString()) << "no row";
    EXPECT_EQ((std::vector<int>{sw.kaiKamSumSel, sw.kaiKamSumKind, sw.trelvanOutVer}), (std::vector<int>{0, 0, 3}));
    // One row read once: the summary kind offset by the division.
    project_->execute(QStringLiteral("INSERT INTO オプションＶ４ (キー, V4_Opt_階別指示, V4_Opt_仕上区分既定値_内部, "
                                     "V4_Opt_仕上区分既定値_外部, V4_Opt_仕上区分既定値_雑, V4_Opt_階別科目別集計選択, "
                                     "V4_Opt_階別科目別集計ﾀｲﾌﾟ, V4_Opt_階別科目別集計建具) VALUES (1, '2', 11, NULL, 13, 1, 1, '1')"));
    app::Read_OptV4Switches(*project_, sw);
    EXPECT_EQ(sw.kaibetuSiji, QStringLiteral("2"));
    EXPECT_EQ(sw.kaiKamSumTategu, QStringLiteral("1"));
    EXPECT_EQ((std::vector<int>{sw.skbnKiteiNaibu, sw.skbnKiteiGaibu, sw.skbnKiteiZatsu}),
              (std::vector<int>{11, 0, 13}));
    EXPECT_EQ((std::vector<int>{sw.kaiKamSumSel, sw.kaiKamSumKind, sw.trelvanOutVer}), (std::vector<int>{1, 21, 2}));
    // No division counts as by floor; a Null export version is 3.
    project_->execute(QStringLiteral("UPDATE オプションＶ４ SET V4_Opt_階別指示 = NULL, V4_Opt_TRELVAN_出力バージョン = NULL"));
    app::Read_OptV4Switches(*project_, sw);
    // With the division Null the kind is 1 * 10 + 1 = 11, the same as for division '1'.
    EXPECT_EQ((std::vector<int>{sw.kaiKamSumKind, sw.trelvanOutVer}), (std::vector<int>{11, 3}));
}

TEST_P(OptionsTest, AnotherProjectsFloorDivisionReadsBlankAsByFloor)
{
    // This reader answers one blank for nothing, while Read_OptV4Switches leaves an empty text
    // when there is no row; code comparing the two has to allow for that.
    EXPECT_EQ(app::Read_OptV4FloorDivision(*project_), QStringLiteral(" ")) << "no row";
    project_->execute(QStringLiteral("INSERT INTO オプションＶ４ (キー, V4_Opt_階別指示) VALUES (1, '2')"));
    EXPECT_EQ(app::Read_OptV4FloorDivision(*project_), QStringLiteral("2"));
    project_->execute(QStringLiteral("UPDATE オプションＶ４ SET V4_Opt_階別指示 = NULL"));
    EXPECT_EQ(app::Read_OptV4FloorDivision(*project_), QStringLiteral(" ")) << "Null";
    // A new database without tables makes the query itself fail, and that too has to end in a
    // blank.
    auto older = newDatabase(QStringLiteral("Q80_OLDER"));
    EXPECT_EQ(app::Read_OptV4FloorDivision(*older), QStringLiteral(" ")) << "no option table";
}

TEST_P(OptionsTest, EditionCodeIsZeroForNothingAndOnErrors)
{
    auto basic = newDatabase(QStringLiteral("Q80_ＱＺ基本情報"));
    // The state only borrows this local connection, so it has to stay open until the last call
    // below.
    s_.cnSystem = basic.get();
    EXPECT_EQ(app::Get_KihonOpt(s_), 0) << "no table";
    testsupport::createTables(*basic, schema::systemDatabase(u"Q80_ＱＺ基本情報")->def.tables, {u"基本情報"});
    EXPECT_EQ(app::Get_KihonOpt(s_), 0) << "no row";
    basic->execute(QStringLiteral("INSERT INTO 基本情報 (キー, 基本情報Opt) VALUES (1, NULL)"));
    EXPECT_EQ(app::Get_KihonOpt(s_), 0) << "Null";
    basic->execute(QStringLiteral("UPDATE 基本情報 SET 基本情報Opt = 10"));
    // The same state gave 0 three times before this, so the 10 also shows that each call reads the
    // table again and keeps no earlier answer.
    EXPECT_EQ(app::Get_KihonOpt(s_), 10);
}

TEV_DB_TEST_SUITE(OptionsTest);

} // namespace

} // namespace options_test
