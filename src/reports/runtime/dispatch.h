#pragma once
// The start of a report run and what its dispatchers share: the work file
// the run reads, the dispatchers themselves (typed, implemented by the
// report selection area), the run's access to the print-information row
// `印刷情報` and the project's general data `O_共通概要A11` of the work
// file, and the master connections of another server for the name-master
// list print.
#include "app/appstate.h"
#include "reports/runtime/run_context.h"

#include <QHash>
#include <QString>
#include <memory>

namespace platform {
class Messages;
}
namespace platform::db {
class Connection;
class Recordset;
} // namespace platform::db

namespace mdlACT {

// The work file of a run: the program's own TEMP folder, "WK", the
// project's database name and ".Q80".
QString PrintWorkPath(const QString& projectDb);

// Where a dispatcher's run was started: from the report output screen (its
// progress shown on that screen).
enum class DispatchMode { ReportScreen = 0 };

// The two dispatchers: each runs the reports selected in the work file one
// after another.
class PrintDispatchers {
public:
    virtual ~PrintDispatchers() = default;
    // The normal run; -1 after a complete run, anything else ends quietly.
    virtual int ActPrintMain(RunContext& ctx, const QString& workFile, DispatchMode mode) = 0;
    // The complete print (一式印刷): the reports' pages collected and numbered
    // on from ctx.IssikiStartPage.
    virtual int ActPrintIssiki(RunContext& ctx, const QString& workFile, DispatchMode mode) = 0;
};

// Starts a run from the report output screen on a context made for it: the
// complete print when ctx.IssikiFlg is 1, else the normal run, with the
// project's work file, started from the report screen. A complete print to Excel is refused with
// its message before anything runs. A failure that reaches the start is
// shown with its text (critical icon, title "印刷"). False when nothing ran
// or the run failed.
bool ActPrintStart(RunContext& ctx, const QString& projectDb, PrintDispatchers& dispatchers,
                   platform::Messages& messages);

// The messages of the run's data.
inline const QString kDbOpenFailed = QStringLiteral("データベースを開くことができません。");
inline const QString kTableOpenFailed = QStringLiteral("テーブルを開くことができません。");
inline const QString kOpenError = QStringLiteral("オープン処理でエラーが発生しました。処理を終了します。");

// The dispatcher's data: the work file's print-information row and the
// project's general data, open from OpenPrintInfo to close() (or the end of
// the object).
class PrintInfo {
public:
    enum class Result {
        Ready, // both tables have a row
        List,  // `印刷情報` has no row: the run ends at once, without a message
        A1,    // `O_共通概要A11` has no row: the reports get a blank title
        Failed // the file or a table could not be opened; the messages were shown
    };
    // `owner` titles the box of a table that cannot be opened ("mdlACT" for
    // the print runs, "ﾌﾟﾘﾝﾄ起動" for the CSV run).
    explicit PrintInfo(QString owner = QStringLiteral("mdlACT")) : owner_(std::move(owner)) {}
    ~PrintInfo();
    PrintInfo(const PrintInfo&) = delete;
    PrintInfo& operator=(const PrintInfo&) = delete;

    // Opens the work file and both tables. A failed step shows its message
    // and the next step is tried; after any failure "オープン処理で…" follows
    // and the result is Failed.
    Result OpenPrintInfo(const QString& workFile, platform::Messages& messages);
    // The same on a database given by its settings.
    Result OpenPrintInfo(const platform::db::ConnectionSettings& settings, platform::Messages& messages);
    void close();

    platform::db::Connection* PrintInfoCn() const { return cn_.get(); }
    platform::db::Recordset* PrintInfoRs() const { return printInfo_.get(); }
    platform::db::Recordset* KoujiRs() const { return kouji_.get(); }
    // The project title of the reports: `工事名称` of the general data,
    // three blanks when the table has no row.
    QString title() const;

private:
    QString owner_;
    std::unique_ptr<platform::db::Connection> cn_;
    std::unique_ptr<platform::db::Recordset> printInfo_;
    std::unique_ptr<platform::db::Recordset> kouji_;
};

// The shared databases of one server, for a print that reads the masters of
// a server other than the signed-in one (the name-master list): the server,
// its share root (always the network form) and the settings of each
// database with that server's stored password. The session's own
// connections are left alone.
struct MasterConnections {
    QString ServerName;
    QString ShareRoot;
    platform::db::ConnectionSettings Server; // the server itself, no database
    platform::db::ConnectionSettings YotoMst, MeishoMst, TaniMst, SiageList, KozoMst, KamokuKigo, KamokuSet,
        SiageError, MeishoKihon, KihonJoho, KaraDB, DiskYoryo;
};
// Throws platform::Error for a server the machine's mapping refuses.
MasterConnections SetMstConnect(const app::AppState& s, const QString& server);

// The unit names of the run's project's unit master: 単位ｺｰﾄﾞ (trimmed) to
// 単位名称 (trailing blanks off), the first row of a code. None without a
// project (an unknown unit then prints blank).
QHash<QString, QString> ProjectUnitNames(const RunContext& ctx);

} // namespace mdlACT
