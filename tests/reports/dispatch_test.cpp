// The start of a run and the run's data: the dispatcher chosen by the
// complete-print flag with the project's work file, failures shown once
// with the run's title, a complete print to Excel refused before anything
// runs; the print-information row and the general data opened with their
// result codes and messages (on both database backends); the masters of
// another server as settings, the session's state untouched.
#include "app/schema/option_tables.h"
#include "app/schema/outline_tables.h"
#include "platform/paths.h"
#include "platform/test_data_root.h"
#include "reports/runtime/dispatch.h"
#include "reports/runtime/runtime.h"
#include "support/dbtest.h"
#include "support/scripted_messages.h"

#include <gtest/gtest.h>

namespace dispatch_test {

using namespace mdlACT;
using platform::db::Connection;

namespace {

// Checks the entry points of a run by what they return and by the boxes they raise. Dispatchers
// writes down each call as text and starts no report, so a case compares the chosen route, the
// path and the mode in one string list. PrintInfoTest writes a small work file, closes it, and has
// PrintInfo open it again by name, so the result codes rest on stored rows. ScriptedMessages
// collects the boxes, which makes their number and order part of the expectations. The masters
// test needs no database, since it compares connection settings only.
class Dispatchers : public PrintDispatchers {
public:
    QStringList calls;
    bool fail = false;
    int ActPrintMain(RunContext&, const QString& workFile, DispatchMode mode) override
    {
        // Recorded before the throw, so the failing case still finds its one entry in calls.
        calls << QStringLiteral("main %1 %2").arg(workFile).arg(int(mode));
        if (fail)
            throw UnknownReportKind(QStringLiteral("\\TEV8\\QZ\\SYSTEM\\P80_Kamoku.exe"));
        // The -1 here and the 0 of ActPrintIssiki are both expected to end as true from
        // ActPrintStart, so the number returned does not decide success; an exception does make it
        // false.
        return -1;
    }
    int ActPrintIssiki(RunContext&, const QString& workFile, DispatchMode mode) override
    {
        calls << QStringLiteral("issiki %1 %2").arg(workFile).arg(int(mode));
        return 0;
    }
};

TEST(ReportRunStart, DispatcherByTheCompletePrintFlagWithTheWorkFile)
{
    const QString work = PrintWorkPath(QStringLiteral("Q80_物件A"));
    // Only the end of the path is compared, because the folder in front depends on where the test
    // runs. The bare name Q80_物件A gains the prefix WK and the extension .Q80.
    EXPECT_TRUE(work.endsWith(QStringLiteral("/TEV8/QZ/TEMP/WKQ80_物件A.Q80"))) << work.toStdString();

    struct Case {
        std::uint8_t issiki;
        int output;
        bool fail;
        QStringList calls;
        int boxes;
        bool ok;
    };
    // The flag picks the route and the output can veto it: flag 1 with output 0 reaches
    // ActPrintIssiki, while flag 1 with output 2 leaves calls empty, shows one box and returns
    // false.
    const std::vector<Case> cases = {
        {0, 1, false, {QStringLiteral("main %1 0").arg(work)}, 0, true},
        {1, 0, false, {QStringLiteral("issiki %1 0").arg(work)}, 0, true},
        {1, 2, false, {}, 1, false}, // a complete print to Excel is refused up front
        {0, 1, true, {QStringLiteral("main %1 0").arg(work)}, 1, false}, // a failure is shown once
    };
    for (const auto& c : cases) {
        // Box, dispatcher and context are new for each case, so calls and boxes of an earlier case
        // cannot add to the counts.
        platform::ScriptedMessages box;
        Dispatchers d;
        d.fail = c.fail;
        RunContext ctx;
        ctx.IssikiFlg = c.issiki;
        ctx.PrintOutKbn = c.output;
        EXPECT_EQ(ActPrintStart(ctx, QStringLiteral("Q80_物件A"), d, box), c.ok);
        EXPECT_EQ(d.calls, c.calls);
        // Must stop the test on a wrong count, because the checks below index the first box. A
        // refused run has its box counted but not its text, as c.fail is false there.
        ASSERT_EQ(box.calls().size(), size_t(c.boxes));
        if (c.fail) {
            EXPECT_EQ(box.calls()[0].title, QStringLiteral("印刷"));
            EXPECT_EQ(box.calls()[0].icon, platform::mb::Critical);
            EXPECT_TRUE(box.calls()[0].text.contains(QStringLiteral("P80_Kamoku")));
        }
    }
}

class PrintInfoTest : public testsupport::DbTest {
protected:
    // Returns the connection still open, and the caller closes it before PrintInfo opens the same
    // database. generalRow needs generalTable, since the insert would otherwise meet a missing
    // table; the call that leaves the table out therefore passes false for both.
    std::unique_ptr<Connection> workFile(const QString& name, bool printRow, bool generalRow, bool generalTable = true)
    {
        auto c = newDatabase(name);
        c->createTable(schema::printInfoTable());
        if (generalTable) {
            for (const auto& t : schema::outlineWorkTables())
                if (t.name == QStringLiteral("O_共通概要A11"))
                    c->createTable(t);
        }
        if (printRow)
            c->execute(QStringLiteral("INSERT INTO 印刷情報 (キー, 出力先) VALUES (1, 1)"));
        // The name contains a comma and is bound as a parameter; the title must come back whole,
        // not cut at the comma.
        if (generalRow)
            c->execute(QStringLiteral("INSERT INTO O_共通概要A11 (区分, 連番, 枝番, 工事名称) VALUES ('1', 1, 0, ?)"),
                       {platform::Value(QStringLiteral("池袋計画, 第二期"))});
        return c;
    }
};

TEST_P(PrintInfoTest, ResultCodesAndTheTitle)
{
    struct Case {
        bool printRow, generalRow;
        PrintInfo::Result result;
        QString title;
    };
    // Without a general row the title is three blanks, not an empty string. The print row is
    // judged first: with neither row present the result is List, and A1 needs the print row to be
    // there.
    const std::vector<Case> cases = {
        {true, true, PrintInfo::Result::Ready, QStringLiteral("池袋計画, 第二期")},
        {true, false, PrintInfo::Result::A1, QStringLiteral("   ")},
        {false, false, PrintInfo::Result::List, QStringLiteral("   ")}, // "list" wins when both are empty
    };
    for (const auto& c : cases) {
        // The flags form the name, giving WK11, WK10 and WK00, so no case sees the rows of
        // another.
        const QString name = QStringLiteral("WK%1%2").arg(int(c.printRow)).arg(int(c.generalRow));
        workFile(name, c.printRow, c.generalRow)->close();
        platform::ScriptedMessages box;
        PrintInfo info;
        EXPECT_EQ(info.OpenPrintInfo(settingsFor(name), box), c.result);
        // A missing row is reported by the result code alone; boxes are kept for tables or
        // databases that cannot be opened.
        EXPECT_TRUE(box.calls().empty());
        EXPECT_EQ(info.title(), c.title);
        // The record set exists even when the table has no row, so a caller must go by the result
        // code before reading a value. That is why the output value is read only with printRow.
        ASSERT_NE(info.PrintInfoRs(), nullptr);
        if (c.printRow) {
            EXPECT_EQ(info.PrintInfoRs()->value(QStringLiteral("出力先")).toInt(), 1);
        }
        info.close();
        EXPECT_EQ(info.PrintInfoCn(), nullptr);
    }
}

TEST_P(PrintInfoTest, MissingTableOrFileIsToldAndFails)
{
    {
        // The print table and its row are present, so the failure comes from the general data
        // table.
        workFile(QStringLiteral("WKQ80_A"), true, false, false)->close();
        platform::ScriptedMessages box;
        // The constructor's text becomes the title of the first box only; the second box keeps its
        // fixed title.
        PrintInfo csvRun(QStringLiteral("ﾌﾟﾘﾝﾄ起動"));
        EXPECT_EQ(csvRun.OpenPrintInfo(settingsFor(QStringLiteral("WKQ80_A")), box), PrintInfo::Result::Failed);
        ASSERT_EQ(box.calls().size(), 2u);
        EXPECT_EQ(box.calls()[0].text, kTableOpenFailed);
        EXPECT_EQ(box.calls()[0].title, QStringLiteral("ﾌﾟﾘﾝﾄ起動"));
        EXPECT_EQ(box.calls()[1].text, kOpenError);
        EXPECT_EQ(box.calls()[1].title, QStringLiteral("確認"));
        // A failed open must leave no connection behind, although the database itself could be
        // opened.
        EXPECT_EQ(csvRun.PrintInfoCn(), nullptr);
    }
    // No database of this name was created, so the first message is now the one for the database
    // instead of the table; the closing message stays the same.
    platform::ScriptedMessages box;
    PrintInfo info;
    EXPECT_EQ(info.OpenPrintInfo(settingsFor(QStringLiteral("WKQ80_NONE")), box), PrintInfo::Result::Failed);
    ASSERT_EQ(box.calls().size(), 2u);
    EXPECT_EQ(box.calls()[0].text, kDbOpenFailed);
    EXPECT_EQ(box.calls()[1].text, kOpenError);
}

TEV_DB_TEST_SUITE(PrintInfoTest);

TEST(ReportMasters, SettingsOfAnotherServerLeaveTheSessionAlone)
{
    TestDataRoot root;
    ASSERT_TRUE(platform::paths::setShareRoot(QStringLiteral("SV2"), root.temp() + QStringLiteral("/sv2")));
    app::AppState s;
    s.serverName = QStringLiteral("(local)");
    s.connTimeout = 60;
    // Host and password are built from the server asked for, so a master resolved with the
    // session's (local) would show in both. Neither time-out is set here, so the 60 expected below
    // has to be carried over from the session.
    s.resolveDatabase = [](const QString& server, const QString& database) {
        platform::db::ConnectionSettings c;
        c.backend = platform::db::Backend::Postgres;
        c.host = server;
        c.database = database;
        c.password = QStringLiteral("pw-") + server;
        return c;
    };
    // Copied before the call, because the comparison at the end needs the values the session had
    // then.
    const app::AppState before = s;
    const MasterConnections m = SetMstConnect(s, QStringLiteral("SV2"));
    EXPECT_EQ(m.ServerName, QStringLiteral("SV2"));
    EXPECT_EQ(m.ShareRoot, root.temp() + QStringLiteral("/sv2"));
    // Holds pointers into m, so m must outlive the list. A master added to MasterConnections is
    // checked only once it has an entry here.
    const std::vector<std::pair<const platform::db::ConnectionSettings*, QString>> expected = {
        {&m.Server, QString()},
        {&m.YotoMst, QStringLiteral("Q80_用途ﾏｽﾀｰ")},
        {&m.MeishoMst, QStringLiteral("Q80_名称ﾏｽﾀｰ")},
        {&m.TaniMst, QStringLiteral("Q80_単位ﾏｽﾀｰ")},
        {&m.SiageList, QStringLiteral("Q80_仕上ﾘｽﾄﾌｧｲﾙ")},
        {&m.KozoMst, QStringLiteral("Q80_構造ﾏｽﾀｰ")},
        {&m.KamokuKigo, QStringLiteral("Q80_科目記号")},
        {&m.KamokuSet, QStringLiteral("Q80_科目設定")},
        {&m.SiageError, QStringLiteral("Q80_仕上エラー")},
        {&m.MeishoKihon, QStringLiteral("Q80_名称ﾏｽﾀ基本")},
        {&m.KihonJoho, QStringLiteral("Q80_ＱＺ基本情報")},
        {&m.KaraDB, QStringLiteral("Q80_ＱＺ空ＤＢ")},
        {&m.DiskYoryo, QStringLiteral("ＴＥＶディスク容量")},
    };
    for (const auto& [settings, database] : expected) {
        EXPECT_EQ(settings->database, database);
        EXPECT_EQ(settings->host, QStringLiteral("SV2"));
        EXPECT_EQ(settings->password, QStringLiteral("pw-SV2"));
        // The session's time-out is the connection's; statements keep the command time-out.
        EXPECT_EQ(settings->connectTimeout, 60);
        EXPECT_EQ(settings->commandTimeout, 30);
    }
    EXPECT_EQ(s.serverName, before.serverName);
    EXPECT_EQ(s.shareRoot, before.shareRoot);
}

} // namespace

} // namespace dispatch_test
