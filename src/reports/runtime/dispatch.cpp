/*
 * Starts a report run on the project's work file and holds the data its reports share.
 * ActPrintStart derives the work file's path and passes control to one of two dispatcher methods.
 * PrintInfo keeps one connection with two recordsets on it, which can be read only after a
 * successful open and until close. The two free functions at the end use none of that state: one
 * gathers connection settings for a named server, the other loads unit names.
 */
#include "reports/runtime/dispatch.h"

#include "app/copy_jobs.h"
#include "app/name_sources.h"
#include "app/open_project.h"
#include "app/serverconn.h"
#include "app/workfile.h"
#include "platform/db/connection.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "reports/runtime/field_helpers.h"
#include "reports/runtime/runtime.h"

namespace mdlACT {

using platform::db::Connection;
using platform::db::ConnectionSettings;
using platform::db::CursorType;
using platform::db::LockType;

// No separator is added, so the folder text has to end with one; a project database "ABC" gives
// the file name "WKABC.Q80".
QString PrintWorkPath(const QString& projectDb)
{
    return mdlChgSQL::LocalTempFolder() + QStringLiteral("WK") + projectDb + QStringLiteral(".Q80");
}

bool ActPrintStart(RunContext& ctx, const QString& projectDb, PrintDispatchers& dispatchers,
                   platform::Messages& messages)
{
    if (!CheckCompletePrintOutput(ctx, messages))
        return false;
    const QString workFile = PrintWorkPath(projectDb);
    try {
        // The dispatchers' int results are not looked at: a run that ends early without an
        // exception still returns true.
        if (ctx.IssikiFlg == 1)
            dispatchers.ActPrintIssiki(ctx, workFile, DispatchMode::ReportScreen);
        else
            dispatchers.ActPrintMain(ctx, workFile, DispatchMode::ReportScreen);
    } catch (const std::exception& e) {
        messages.msgBox(QString::fromUtf8(e.what()), platform::mb::Critical, QStringLiteral("印刷"));
        return false;
    }
    return true;
}

PrintInfo::~PrintInfo()
{
    close();
}

void PrintInfo::close()
{
    // The recordsets were opened on cn_, so they are released before the connection is closed.
    kouji_.reset();
    printInfo_.reset();
    if (cn_) {
        // The destructor also comes through here, and an exception leaving it would end the
        // program.
        try {
            cn_->close();
        } catch (const platform::Error&) {
            // Closing at the end of a run: nothing is left to save.
        }
        cn_.reset();
    }
}

PrintInfo::Result PrintInfo::OpenPrintInfo(const QString& workFile, platform::Messages& messages)
{
    return OpenPrintInfo(app::JetSettings(workFile), messages);
}

PrintInfo::Result PrintInfo::OpenPrintInfo(const ConnectionSettings& settings, platform::Messages& messages)
{
    // Drops the data of an earlier open, so cn_ is null below if the new connection fails.
    close();
    bool failed = false;
    try {
        cn_ = Connection::open(settings);
    } catch (const platform::Error&) {
        messages.msgBox(kDbOpenFailed, platform::mb::Exclamation, QStringLiteral("確認"));
        failed = true;
    }
    if (cn_) {
        // A failure sets the flag instead of returning, so the second table is still tried and
        // each failing table shows its own message.
        auto openTable = [&](const QString& table) -> std::unique_ptr<platform::db::Recordset> {
            try {
                return cn_->openTable(table, CursorType::Static, LockType::Optimistic);
            } catch (const platform::Error&) {
                messages.msgBox(kTableOpenFailed, platform::mb::Exclamation, owner_);
                failed = true;
                return nullptr;
            }
        };
        printInfo_ = openTable(QStringLiteral("印刷情報"));
        kouji_ = openTable(QStringLiteral("O_共通概要A11"));
    }
    // Leaves before the recordsets are dereferenced, since either may be null after a failure.
    if (failed) {
        messages.msgBox(kOpenError, platform::mb::Exclamation, QStringLiteral("確認"));
        close();
        return Result::Failed;
    }
    // Both ends at once means no rows. This test comes first, so two empty tables give List, not
    // A1.
    if (printInfo_->eof() && printInfo_->bof())
        return Result::List;
    if (kouji_->eof() && kouji_->bof())
        return Result::A1;
    return Result::Ready;
}

QString PrintInfo::title() const
{
    if (!kouji_ || (kouji_->eof() && kouji_->bof()))
        return QStringLiteral("   ");
    // KoujiRs hands out the same recordset, so a caller may have moved it off the first row.
    kouji_->moveFirst();
    return kouji_->value(QStringLiteral("工事名称")).toDisplayText();
}

MasterConnections SetMstConnect(const app::AppState& s, const QString& server)
{
    MasterConnections m;
    m.ServerName = server;
    m.ShareRoot = platform::paths::shareRoot(server);
    // Only settings are built here; no connection is opened.
    auto at = [&](const QString& database) { return mdlChgSQL::serverDatabaseSettings(s, server, database); };
    m.Server = at(QString());
    m.YotoMst = at(mdlChgSQL::kYotoMstDB);
    m.MeishoMst = at(mdlChgSQL::kMeishoMstDB);
    m.TaniMst = at(mdlChgSQL::kTaniMstDB);
    m.SiageList = at(mdlChgSQL::kSiageListDB);
    m.KozoMst = at(mdlChgSQL::kKozoMstDB);
    m.KamokuKigo = at(mdlChgSQL::kKamokuKigoDB);
    m.KamokuSet = at(mdlChgSQL::kKamokuSetDB);
    m.SiageError = at(mdlChgSQL::kSiageErrorDB);
    m.MeishoKihon = at(mdlChgSQL::kMeishoKihonDB);
    m.KihonJoho = at(mdlChgSQL::kKihonJohoDB);
    m.KaraDB = at(mdlChgSQL::kKaraDB);
    m.DiskYoryo = at(mdlChgSQL::kDiskYoryoDB);
    return m;
}

QHash<QString, QString> ProjectUnitNames(const RunContext& ctx)
{
    QHash<QString, QString> units;
    if (!ctx.project)
        return units;
    app::NameSources names(*ctx.project);
    for (auto rs = names.shared(modDBCommon::Shared::TaniMst).query(QStringLiteral("SELECT 単位ｺｰﾄﾞ, 単位名称 FROM 単位ﾏｽﾀｰ"));
         !rs->eof(); rs->moveNext()) {
        const platform::Value code = rs->value(0), name = rs->value(1);
        const QString key = code.isNull() ? QString() : code.toDisplayText().trimmed();
        // Codes are compared after trimming, so "01" and "01 " share one entry and the row read
        // first keeps it. A Null code is filed under the empty key.
        if (!units.contains(key))
            units.insert(key, RTrimSpace(name.isNull() ? QString() : name.toDisplayText()));
    }
    return units;
}

} // namespace mdlACT
