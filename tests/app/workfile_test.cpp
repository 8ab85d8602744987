// The work-file services: one statement on a work file, the copy lists, the
// master names of a work file's option row and the register reads.
#include "app/project_masters.h"
#include "app/workfile.h"
#include "app/schema/option_tables.h"
#include "app/schema/system_tables.h"
#include "app/serverconn.h"
#include "platform/messages.h"
#include "support/dbtest.h"
#include "support/scoped_env.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <optional>

namespace workfile_test {

using platform::Value;
using platform::db::Connection;

namespace {

// A work file with the option table, in a data root of its own.
class WorkFileTest : public ::testing::Test {
protected:
    // The data root is set before the work file is opened, and both lie in the same temporary
    // directory. Of the work option tables only オプション is created, so a test that needs another
    // table must add it.
    void SetUp() override
    {
        ASSERT_TRUE(root_.isValid());
        dataRoot_.emplace("TEV_DATA_ROOT", root_.path().toUtf8());
        file_ = root_.path() + QStringLiteral("/WKQ80_テスト.Q80");
        platform::db::ConnectionSettings cs = app::JetSettings(file_);
        // The temporary directory starts empty, so the first open has to create the file.
        cs.createIfMissing = true;
        work_ = Connection::open(cs);
        for (const auto& t : schema::workOptionTables())
            if (t.name == QStringLiteral("オプション"))
                work_->createTable(t);
        // The fixture keeps its own shared pointer, which lets a test read the recorded calls
        // after the object has been installed.
        messages_ = std::make_shared<platform::ScriptedMessages>();
        platform::Messages::install(messages_);
    }
    // Uninstalls the recorder and closes the work file before the temporary directory goes away
    // with the fixture. The environment override is ended explicitly because dataRoot_ is declared
    // before root_ and would otherwise outlive the directory it names.
    void TearDown() override
    {
        platform::Messages::install(nullptr);
        work_.reset();
        // The data root as the next test expects it.
        dataRoot_.reset();
    }
    std::optional<testsupport::ScopedEnv> dataRoot_;
    // Leaves exactly one option row, because the old rows are deleted first. Only the two names a
    // test varies are bound; the other masters keep fixed values that the expectations repeat.
    void setMasters(const QString& meisho, const QString& tani)
    {
        work_->execute(QStringLiteral("DELETE FROM オプション"));
        work_->execute(QStringLiteral("INSERT INTO オプション (名称ﾏｽﾀｰ, 単位ﾏｽﾀｰ, 用途ﾏｽﾀｰ, 構造ﾏｽﾀｰ, 仕上ﾘｽﾄﾌｧｲﾙ, 内部建具) "
                                      "VALUES (?, ?, 'Q80_用途ﾏｽﾀｰ', 'Q80_構造ﾏｽﾀｰ', 'Q80_仕上ﾘｽﾄﾌｧｲﾙ', 'IN1')"),
                       {meisho, tani});
    }
    // Maps a relative name to its place below the data root: MST/x becomes TEV8/MST/x inside the
    // temporary directory.
    QString local(const QString& rel) { return root_.path() + QStringLiteral("/TEV8/") + rel; }

    QTemporaryDir root_;
    QString file_;
    std::unique_ptr<Connection> work_;
    std::shared_ptr<platform::ScriptedMessages> messages_;
};

} // namespace

TEST_F(WorkFileTest, QueRunModes)
{
    // Without a row to begin with, the count of zero below would prove nothing.
    work_->execute(QStringLiteral("INSERT INTO オプション (名称ﾏｽﾀｰ) VALUES ('Q80_名称ﾏｽﾀｰ')"));
    EXPECT_EQ(query_run::Que_RunDel(QStringLiteral("オプション"), file_), 0);
    EXPECT_EQ(work_->scalar(QStringLiteral("SELECT COUNT(*) FROM オプション")).toInt(), 0);

    // A table the work file lacks, a file that is missing, a name that tries
    // to end its brackets: a failure number, no message.
    EXPECT_NE(query_run::Que_RunDel(QStringLiteral("無いテーブル"), file_), 0);
    EXPECT_NE(query_run::Que_Run(query_run::QueryMode::Execute, root_.path() + QStringLiteral("/none.Q80"), {},
                                 QStringLiteral("DELETE FROM オプション")),
              0);
    EXPECT_NE(query_run::Que_RunDel(QStringLiteral("オプション]; DELETE FROM [オプション"), file_), 0);
    // Checked before the refused modes run, so the two messages counted below can only come from
    // them.
    EXPECT_TRUE(messages_->calls().empty());

    // Mode 3 opens nothing (a missing file is no failure).
    EXPECT_EQ(query_run::Que_Run(query_run::QueryMode::Skip, root_.path() + QStringLiteral("/none.Q80"), {}, {}), 0);
    // Refused modes return 1 and also show a message, unlike the failures above, which only return
    // a number.
    EXPECT_EQ(query_run::Que_Run(query_run::QueryMode::Refused, file_, {}, {}), 1);
    // The cast makes a value outside the modes used above; its number must reappear in the message
    // as CD=7.
    EXPECT_EQ(query_run::Que_Run(static_cast<query_run::QueryMode>(7), file_, {}, {}), 1);
    ASSERT_EQ(messages_->calls().size(), 2u);
    EXPECT_EQ(messages_->calls()[0].text, QStringLiteral("Que_Run:この関数の引数「CD=2」は指定不可としました。\n"
                                                         "呼び出しもとのプログラムを修正してください。"));
    EXPECT_EQ(messages_->calls()[1].text, QStringLiteral("Que_Run:引数が矛盾しています。CD=7"));
}

TEST_F(WorkFileTest, TableListsHaveTheirSizesAndNoRepeats)
{
    const struct {
        QStringList names;
        int count;
    } lists[] = {{mdlChgSQL::SetWorkTblNames(), 53},   {mdlChgSQL::SetPrintTblNames(), 54},
                 {mdlChgSQL::SetCalcTblNames(), 34},   {mdlChgSQL::SetResultTblNames(), 31},
                 {mdlChgSQL::SetCheckResultTblNames(), 16}};
    // A set drops repeats, so its size equals the list's only when each name is unique: 53 names
    // with one repeat would leave 52.
    for (const auto& l : lists) {
        EXPECT_EQ(l.names.size(), l.count);
        EXPECT_EQ(QSet<QString>(l.names.begin(), l.names.end()).size(), l.count);
    }
    const QStringList calc = mdlChgSQL::SetCalcTblNames();
    // Fixes both ends of the list, so a change of order there shows up even when the count stays
    // at 34.
    EXPECT_EQ(calc.front(), QStringLiteral("O_共通概要A11"));
    EXPECT_EQ(calc.back(), QStringLiteral("O_木材拾E91"));
    EXPECT_FALSE(calc.contains(QStringLiteral("部位別集計縦軸")));
}

TEST_F(WorkFileTest, MasterNamesOfTheWorkFile)
{
    // No row: every kind gives one blank.
    EXPECT_EQ(mdlChgSQL::GetWorkMstName(11, file_), QStringLiteral(" "));
    // Kind 1 returns a full path and kind 11 the bare name, so the same blank appears here behind
    // the MST folder.
    EXPECT_EQ(mdlChgSQL::GetWorkMstName(1, file_), local(QStringLiteral("MST/ ")));

    setMasters(QStringLiteral("Q80_名称ﾏｽﾀｰ"), QStringLiteral("Q80_単位ﾏｽﾀｰ"));
    EXPECT_EQ(mdlChgSQL::GetWorkMstName(1, file_), local(QStringLiteral("MST/Q80_名称ﾏｽﾀｰ")));
    EXPECT_EQ(mdlChgSQL::GetWorkMstName(12, file_), QStringLiteral("Q80_単位ﾏｽﾀｰ"));
    EXPECT_EQ(mdlChgSQL::GetWorkMstName(6, file_), QStringLiteral("IN1"));
    // An unknown kind and a missing file both throw, whereas an empty option table gave a blank
    // above. Callers have to handle the two cases differently.
    EXPECT_THROW(mdlChgSQL::GetWorkMstName(9, file_), platform::Error);
    EXPECT_THROW(mdlChgSQL::GetWorkMstName(11, root_.path() + QStringLiteral("/none.Q80")), platform::Error);
}

// The names passed in are the previous choice and are overwritten with those in the option row.
// Where the two differ, the work copy of the previous master is deleted. Here 旧名称 gives way to
// 名称ﾏｽﾀｰ while the unit master stays the same, so one copy goes and one remains.
TEST_F(WorkFileTest, WorkMstSetPointsAtLocalCopiesAndDropsOldWorkCopies)
{
    app::MasterChoice names, databases;
    names.meishoMst = QStringLiteral("Q80_旧名称");
    names.taniMst = QStringLiteral("Q80_単位ﾏｽﾀｰ");
    ASSERT_TRUE(QDir().mkpath(local(QStringLiteral("QZ/TEMP"))));
    // A work copy is named WK plus the master name. Empty files are enough, since only their
    // existence is checked, and each is closed when its QFile leaves scope.
    for (const char* n : {"WKQ80_旧名称", "WKQ80_単位ﾏｽﾀｰ"}) {
        QFile f(local(QStringLiteral("QZ/TEMP/")) + QString::fromUtf8(n));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    setMasters(QStringLiteral("Q80_名称ﾏｽﾀｰ"), QStringLiteral("Q80_単位ﾏｽﾀｰ"));
    mdlChgSQL::WorkMst_Set(names, databases, file_);
    EXPECT_EQ(names.meishoMst, QStringLiteral("Q80_名称ﾏｽﾀｰ"));
    // The first structure receives bare names, the second full paths below the MST folder.
    EXPECT_EQ(databases.meishoMst, local(QStringLiteral("MST/Q80_名称ﾏｽﾀｰ")));
    EXPECT_EQ(databases.taniMst, local(QStringLiteral("MST/Q80_単位ﾏｽﾀｰ")));
    EXPECT_EQ(databases.siageList, local(QStringLiteral("MST/Q80_仕上ﾘｽﾄﾌｧｲﾙ")));
    // The changed master's work copy is gone; the unchanged one's stays.
    EXPECT_FALSE(QFile::exists(local(QStringLiteral("QZ/TEMP/WKQ80_旧名称"))));
    EXPECT_TRUE(QFile::exists(local(QStringLiteral("QZ/TEMP/WKQ80_単位ﾏｽﾀｰ"))));

    // A kept name that would lead out of the folder deletes nothing there.
    QFile outside(root_.path() + QStringLiteral("/keep"));
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    outside.close();
    // With the WK prefix this reads QZ/TEMP/WK/../../../../keep. The four steps up leave WK, TEMP,
    // QZ and TEV8, which lands on the keep file in the data root. It also differs from the stored
    // 構造ﾏｽﾀｰ, so the master counts as changed.
    names.kozoMst = QStringLiteral("/../../../../keep");
    mdlChgSQL::WorkMst_Set(names, databases, file_);
    EXPECT_TRUE(QFile::exists(root_.path() + QStringLiteral("/keep")));

    // An empty option row: every master becomes one blank.
    work_->execute(QStringLiteral("DELETE FROM オプション"));
    mdlChgSQL::WorkMst_Set(names, databases, file_);
    EXPECT_EQ(databases.kozoMst, local(QStringLiteral("MST/ ")));
}

namespace {

// Runs the register reads against a database holding only the register table. The application
// state finds that database through a resolver that points back into the fixture.
class DataTblTest : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so it must be
        // tested here before a database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        sys_ = newDatabase(mdlChgSQL::kKihonJohoDB);
        sys_->createTable(schema::projectRegisterTable());
        // The first argument is ignored and the database name alone selects the settings. The
        // lambda captures this, so a copy of s_ must not be used after the fixture is gone.
        s_.resolveDatabase = [this](const QString&, const QString& db) { return settingsFor(db); };
    }
    std::unique_ptr<Connection> sys_;
    app::AppState s_;
};

} // namespace

TEST_P(DataTblTest, ReadsTheRegister)
{
    mdlChgSQL::DataTblRows none = mdlChgSQL::DataTbl_Read(s_, {}, 1);
    EXPECT_EQ(none.count(), 0);
    // Slot 0 is an empty placeholder and records start at 1, so an empty result still holds one
    // name while count() is 0.
    EXPECT_EQ(none.names, QStringList{QString()});

    // The rows cover surrounding blanks, a quote inside a name, a repeated name, null fields and
    // an unreadable date.
    const char* sql = "INSERT INTO DATATBL (物件名, 更新日付, 物件フォルダ, 物件管理番号) VALUES (?, ?, ?, ?)";
    sys_->execute(QString::fromUtf8(sql), {Value(QStringLiteral("  B邸 ")), Value(QStringLiteral("2023/04/01")),
                                            Value(QStringLiteral("DATA\\")), Value::null()});
    sys_->execute(QString::fromUtf8(sql), {Value(QStringLiteral("A'S棟")), Value(QStringLiteral("2024/01/31")),
                                            Value::null(), Value(QStringLiteral("N-1"))});
    sys_->execute(QString::fromUtf8(sql), {Value(QStringLiteral("A'S棟")), Value(QStringLiteral("壊れた")),
                                            Value(QStringLiteral("X")), Value(QStringLiteral("N-2"))});

    const mdlChgSQL::DataTblRows all = mdlChgSQL::DataTbl_Read(s_, {}, 1);
    // Fatal on purpose: the checks below index up to 3 and would run past the end of shorter
    // lists.
    ASSERT_EQ(all.count(), 3);
    // Ordered by the stored name (its leading blanks first), given trimmed.
    EXPECT_EQ(all.names, (QStringList{QString(), QStringLiteral("B邸"), QStringLiteral("A'S棟"), QStringLiteral("A'S棟")}));
    EXPECT_EQ(all.dates[1].date(), QDate(2023, 4, 1));
    EXPECT_EQ(all.dates[2].date(), QDate(2024, 1, 31));
    EXPECT_FALSE(all.dates[3].isValid()); // a stored text that is no date
    // A null column comes back as empty text; QString() compares equal to any empty string.
    EXPECT_EQ(all.folders[2], QString());
    EXPECT_EQ(all.numbers[1], QString());

    // The quote in the name must reach the query as data, and both records sharing the name are
    // returned.
    const mdlChgSQL::DataTblRows one = mdlChgSQL::DataTbl_Read(s_, QStringLiteral("A'S棟"), 0);
    ASSERT_EQ(one.count(), 2);
    // Compared as sets, so this read does not depend on the order of two equal names.
    EXPECT_EQ(QSet<QString>({one.numbers[1], one.numbers[2]}), QSet<QString>({QStringLiteral("N-1"), QStringLiteral("N-2")}));
}

// TEST_P cases run only once their suite is instantiated.
TEV_DB_TEST_SUITE(DataTblTest);

} // namespace workfile_test
