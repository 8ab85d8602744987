// Questions asked about a project or a name before an operation: the data
// file searches of the name checks (case and width never matter), which
// folders each check looks in, the recalculation test of old results and
// the type-data and creating-version tests.
#include "app/findmdf.h"
#include "app/shared_connections.h"
#include "app/project_state.h"

#include "app/schema/databases.h"
#include "support/dbtest.h"
#include "support/scripted_messages.h"
#include "support/schema_check.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace project_state_test {

using platform::Value;
using platform::db::Connection;

namespace {

// Makes an empty file at the path, with its folders. A failed ASSERT in here ends this helper
// alone, so the calling SetUp would carry on with the next file.
void touch(const QString& path)
{
    // QFile creates a missing file but not a missing folder, so the folders have to come first.
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

// Checks names against real files in a temporary folder that plays the share, so no database is
// needed.
class NameChecksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        s_.shareRoot = dir_.path();
        // Written with backslashes and a closing one, whereas the files below are created with
        // forward slashes under the share root.
        s_.bukkenFolder = QStringLiteral("TEV8SVQZ\\QZ\\DATA\\");
        const QString qz = dir_.path() + QStringLiteral("/TEV8SVQZ/QZ/");
        // The data file starts with a small q and its log file with a capital Q. A search that
        // returns "q80_" has therefore read the name from the .mdf on disk and not from the .ldf
        // or from the question.
        touch(qz + QStringLiteral("MST/q80_用途ﾏｽﾀｰ.mdf"));
        touch(qz + QStringLiteral("MST/Q80_用途ﾏｽﾀｰ.ldf"));
        touch(qz + QStringLiteral("MEI/Q80_名称A.MDF"));
        touch(qz + QStringLiteral("LIST/Q80_リスト.MDF"));
        // Lies one folder below DATA, so a look into DATA itself misses it and a search of the
        // folder tree is needed.
        touch(qz + QStringLiteral("DATA/営業/Q80_本社.MDF"));
    }
    // The tree search is set through a free function without a state, so it would outlive the
    // test. One test installs a lambda that refers to its local variables, which must not be
    // called after that test ends.
    void TearDown() override { mdlChgSQL::SetFindMdfTreeSearch({}); }
    // Returns the texts shown since the last call and forgets them, so each expectation sees just
    // the messages of the checks before it.
    QStringList shown()
    {
        QStringList t;
        for (const auto& c : messages_->calls())
            t << c.text;
        messages_->clear();
        return t;
    }

    QTemporaryDir dir_;
    app::AppState s_;
    testsupport::ScriptedMessagesScope messages_;
};

TEST_F(NameChecksTest, DataFilesAreFoundWhateverTheirCaseAndWidth)
{
    using namespace mdlChgSQL;
    EXPECT_EQ(FindMdf(s_, MdfPath(s_, QStringLiteral("Q80_用途ﾏｽﾀｰ"), QStringLiteral("1")), QStringLiteral("1")),
              QStringLiteral("q80_用途ﾏｽﾀｰ"));
    // Full-width letters, digits, underscore and katakana find the file with half-width ones; the
    // answer is again the name as the disk has it, without its extension.
    EXPECT_EQ(FindMdf(s_, MdfPath(s_, QStringLiteral("Ｑ８０＿用途マスター"), QStringLiteral("1")), QStringLiteral("1")),
              QStringLiteral("q80_用途ﾏｽﾀｰ"));
    // This name and the next both exist on disk, so the empty answers come from the kind asked for
    // and not from a missing file.
    EXPECT_EQ(FindMdf(s_, MdfPath(s_, QStringLiteral("Q80_用途ﾏｽﾀｰ"), QStringLiteral("2")), QStringLiteral("2")), QString());
    EXPECT_EQ(FindMdf(s_, MdfPath(s_, QStringLiteral("Q80_名称A"), QStringLiteral("9")), QStringLiteral("9")), QString());
    // Without the folder-tree search the project folders find nothing.
    EXPECT_EQ(FindMdf(s_, MdfPath(s_, QStringLiteral("Q80_本社"), QStringLiteral("0")), QStringLiteral("0")), QString());
}

TEST_F(NameChecksTest, EachCheckLooksInItsFoldersAndNamesTheFirstHit)
{
    // False means the name is taken, and one message says by what. The name here differs from the
    // file's in the case of its first letter.
    EXPECT_FALSE(app::Chk_NewName(s_, QStringLiteral("Q80_用途ﾏｽﾀｰ")));
    EXPECT_EQ(shown(), QStringList{QStringLiteral("この名前はシステムファイル名です。別の名前を付けてください。")});
    EXPECT_FALSE(app::Chk_RestoreName(s_, QStringLiteral("q80_名称a")));
    EXPECT_EQ(shown(), QStringList{QStringLiteral("このファイル名は、名称マスター名のため復元できません。")});
    EXPECT_FALSE(app::Chk_NewName(s_, QStringLiteral("Q80_リスト")));
    EXPECT_EQ(shown(), QStringList{QStringLiteral("この名前はリストファイル名です。別の名前を付けてください。")});
    EXPECT_TRUE(app::Chk_NewName(s_, QStringLiteral("Q80_新しい物件")));

    // A finish-list file may share a name master's name, and the other way round.
    EXPECT_TRUE(app::Chk_MstName(s_, QStringLiteral("Q80_名称A"), 1));
    // The last argument decides which folder is let off: 名称A from MEI passes with 1 and fails with
    // 2, リスト from LIST passes with 2 and fails with 1. A system file from MST is refused with 1 as
    // well.
    EXPECT_FALSE(app::Chk_MstName(s_, QStringLiteral("Q80_名称A"), 2));
    EXPECT_TRUE(app::Chk_MstName(s_, QStringLiteral("Q80_リスト"), 2));
    EXPECT_FALSE(app::Chk_MstName(s_, QStringLiteral("Q80_リスト"), 1));
    EXPECT_FALSE(app::Chk_MstName(s_, QStringLiteral("Q80_用途ﾏｽﾀｰ"), 1));
    // Three refusals, three messages: the names that passed since the last call of shown() left
    // none.
    EXPECT_EQ(shown().size(), 3);

    // A project of the name in any folder of the tree stops a master name.
    const QString dataFolder = s_.shareRoot + QStringLiteral("/TEV8SVQZ/QZ/DATA/営業/");
    // Stands in for the search of the whole tree: it takes the bare file name from the wanted path
    // and looks in 営業 alone. The lambda holds the folder by reference, so it is valid just within
    // this test.
    mdlChgSQL::SetFindMdfTreeSearch([&](app::AppState&, const QString& wanted) {
        const QString name = mdlChgSQL::FindMdfInFolder(dataFolder, dataFolder + QFileInfo(wanted).fileName());
        // The folder goes into a shared variable, and only on a hit; the message expected below
        // ends with that folder.
        if (!name.isEmpty())
            mdlChgSQL::DupMdfFolder() = dataFolder;
        return name;
    });
    EXPECT_FALSE(app::Chk_MstName(s_, QStringLiteral("Q80_本社"), 2));
    // An ASSERT, because the first call is read next; shown() emptied the list above, so that call
    // belongs to this check.
    ASSERT_EQ(messages_->calls().size(), 1u);
    const auto& box = messages_->calls()[0];
    EXPECT_EQ(box.title, QStringLiteral("ファイル名確認"));
    EXPECT_EQ(box.icon, platform::mb::Exclamation);
    // The box names the project without its prefix: Q80_本社 appears as 本社.
    EXPECT_EQ(box.text, QStringLiteral("下記フォルダに『 本社 』と同名称の物件が存在します。マスター名に物件名を付けることはできません。\r\n")
                            + dataFolder);
}

TEST_F(NameChecksTest, CadLinkProgramsByIndex)
{
    // A null array means the variable was not set, which differs from set but empty; the end of
    // the test uses this to unset or restore it.
    const QByteArray old = qgetenv("TEV_DATA_ROOT");
    qputenv("TEV_DATA_ROOT", dir_.path().toUtf8());
    // One program exists, the one for index 1. The false answers cover another index without its
    // file and numbers outside the range, including a negative one.
    touch(dir_.path() + QStringLiteral("/TEV8/QZ/TEVCAD/QZVM31.exe"));
    EXPECT_TRUE(app::Exists_CadExe(1));
    EXPECT_FALSE(app::Exists_CadExe(0));
    EXPECT_FALSE(app::Exists_CadExe(4));
    EXPECT_FALSE(app::Exists_CadExe(-1));
    if (old.isNull())
        qunsetenv("TEV_DATA_ROOT");
    else
        qputenv("TEV_DATA_ROOT", old);
}

// Gives the state a project database with the version table and the three type tables, reached
// through callbacks instead of a server setup.
class ProjectStateTest : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip or failure inside the base SetUp returns from that function alone, so this one
        // has to stop by itself before it uses a database.
        if (IsSkipped() || HasFatalFailure())
            return;
        project_ = newDatabase(QStringLiteral("Q80_abc"));
        testsupport::createTables(*project_, schema::systemDatabase(QString::fromUtf16(schema::kProjectTemplate))->def.tables,
                                  {u"バージョン", u"O_仕上拾D1TYPE", u"O_建具拾1TYPE", u"O_建具拾2TYPE"});
        // Functions that get the state without a name, such as Has_TypeData, find the project
        // through this first entry.
        modDBCommon::StateConnections(s_).setDatabases({QStringLiteral("Q80_abc"), {}, {}});
        s_.resolveDatabase = [this](const QString&, const QString& db) { return settingsFor(db); };
        s_.openDatabase = [this](const QString& name) { return connect(name); };
    }
    // Leaves exactly one version row. The major number goes into both the creating and the running
    // version, so the tests here do not tell which of the two a function reads.
    void setVersion(const Value& major, const Value& minor, const Value& revision, const Value& outcome)
    {
        project_->execute(QStringLiteral("DELETE FROM バージョン"));
        project_->execute(QStringLiteral("INSERT INTO バージョン (キー, 作成メジャー, 運用メジャー, 運用マイナ, 運用リビジョン, "
                                         "チェック計算フラグ) VALUES (1, ?, ?, ?, ?, ?)"),
                          {major, major, minor, revision, outcome});
    }

    std::unique_ptr<Connection> project_;
    app::AppState s_;
    testsupport::ScriptedMessagesScope messages_;
};

TEST_P(ProjectStateTest, OldResultsAskForRecalculation)
{
    const Value null = Value::null();
    struct Case {
        Value major, minor, revision, outcome;
        bool usable;
    };
    // With outcome 1 the limit is 7.0.5, compared part by part: 6.5.12 is older despite its larger
    // minor number, 7.10.0 newer despite revision 0. Null and 0.0.0 count as usable, and outcome 3
    // makes even 7.0.4 usable.
    const std::vector<Case> cases{
        {7, 0, 4, 1, false}, {7, 0, 5, 1, true},   {6, 5, 12, 1, false},  {7, 0, 4, 3, true},
        {null, null, null, 1, true}, {7, 10, 0, 1, true}, {0, 0, 0, 1, true},
    };
    for (const Case& c : cases) {
        setVersion(c.major, c.minor, c.revision, c.outcome);
        // True means that the results can be used, false that they must be calculated again.
        EXPECT_EQ(app::Need_ReCalc(s_, QStringLiteral("Q80_abc")), c.usable)
            << c.major.toDisplayText().toStdString() << "." << c.minor.toDisplayText().toStdString() << "."
            << c.revision.toDisplayText().toStdString() << " outcome " << c.outcome.toDisplayText().toStdString();
    }
    setVersion(7, 0, 4, 1);
    // A full path with mixed separators and an extension must lead to the same database as the
    // bare name Q80_abc, here again with the old version 7.0.4.
    EXPECT_FALSE(app::Need_ReCalc(s_, QStringLiteral("/srv/TEV8SVQZ\\QZ\\DATA\\Q80_abc.MDF")));
    EXPECT_TRUE(messages_->calls().empty());

    // No version row, no database: shown, and the results count as usable.
    project_->execute(QStringLiteral("DELETE FROM バージョン"));
    EXPECT_TRUE(app::Need_ReCalc(s_, QStringLiteral("Q80_abc")));
    EXPECT_TRUE(app::Need_ReCalc(s_, QStringLiteral("Q80_ない")));
    ASSERT_EQ(messages_->calls().size(), 2u);
    EXPECT_EQ(messages_->calls()[1].icon, platform::mb::Critical);
}

TEST_P(ProjectStateTest, TypeDataAndCreatingVersion)
{
    // A project without a version row counts as created by version 7.
    EXPECT_TRUE(app::Is_CreatedByV7(*project_)) << "no row";
    setVersion(6, 0, 0, 0);
    EXPECT_FALSE(app::Is_CreatedByV7(*project_));
    setVersion(7, 2, 0, 0);
    EXPECT_TRUE(app::Is_CreatedByV7(*project_));

    // The three type tables exist but are empty; one row in the last of them is enough to turn the
    // answer.
    EXPECT_FALSE(app::Has_TypeData(s_));
    const auto* def = schema::systemDatabase(QString::fromUtf16(schema::kProjectTemplate))->def.table(u"O_建具拾2TYPE");
    ASSERT_NE(def, nullptr);
    // One row with every column that must have a value filled.
    QStringList names, marks;
    platform::db::Params values;
    for (const auto& c : def->columns) {
        // A nullable column is still taken while the list is empty, so the INSERT names a column
        // even if the table requires none. Identity columns are left to the database.
        if ((c.nullable && !names.isEmpty()) || c.identity)
            continue;
        names << c.name;
        marks << QStringLiteral("?");
        // Names, marks and values grow together, one of each per column, so the marks match the
        // values by position.
        values.push_back(c.type == platform::db::SqlType::VarChar ? Value(QStringLiteral("1")) : Value(1));
    }
    project_->execute(QStringLiteral("INSERT INTO O_建具拾2TYPE (") + names.join(u',') + QStringLiteral(") VALUES (")
                          + marks.join(u',') + QStringLiteral(")"),
                      values);
    EXPECT_TRUE(app::Has_TypeData(s_));
}

// Tests written with TEST_P run only once their suite is instantiated; the name checks above use
// TEST_F and need no such line.
TEV_DB_TEST_SUITE(ProjectStateTest);

} // namespace

} // namespace project_state_test
