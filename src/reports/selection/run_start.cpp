/*
 * Takes a press of one of the two run buttons through its checks, saves the selection, prepares
 * the comparison projects and hands a filled RunContext to the report runtime. Command1_Click is
 * the whole sequence and the other methods are steps of it. From the moment the printing lock is
 * held, a guard object gives it back on every way out, so later steps can simply return false. The
 * selection is saved before the comparison, order and printer steps, so a stop in one of those
 * still leaves the user's choices stored.
 */
#include "reports/selection/run_start.h"

#include "app/locks.h"
#include "app/options.h"
#include "app/project_state.h"
#include "app/register.h"
#include "app/workfile.h"
#include "platform/db/connection.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "reports/runtime/runtime.h"
#include "reports/selection/print_copy.h"
#include "reports/selection/screen_data.h"
#include "worktransfer/jobs.h"

namespace FPrint_logic {

namespace mb = platform::mb;
using platform::db::Connection;

namespace {

// The reports that need a calculation with formula checks.
const QStringList& calculatedReports()
{
    // Of the 25 numbered reports, four are not here and may be printed after a summary without
    // formula checks: Check1, Check3, Check11 and Check18.
    static const QStringList boxes = {
        QStringLiteral("Check22"),      QStringLiteral("Check4"),        QStringLiteral("Check5"),
        QStringLiteral("Check25"),      QStringLiteral("Check31"),       QStringLiteral("Check27"),
        QStringLiteral("Check6"),       QStringLiteral("CkTateKai"),     QStringLiteral("Check7"),
        QStringLiteral("Check8"),       QStringLiteral("Check9"),        QStringLiteral("Check34"),
        QStringLiteral("Check10"),      QStringLiteral("Check2"),        QStringLiteral("CkTypeBui"),
        QStringLiteral("CkTypeShiage"), QStringLiteral("CkTypeHikaku"),  QStringLiteral("CkTypeTateKei"),
        QStringLiteral("CkTypeTateHon"), QStringLiteral("CkTypeTateSyu"), QStringLiteral("CkTypeTateT")};
    return boxes;
}

// The position is the index used for comparisonName and for the boxes CheckDiff0 to CheckDiff3, so
// the order must not change.
const char* const kComparisonBoxes[] = {"Check4", "Check9", "Check34", "CkTypeBui"};

} // namespace

int RunStart::ChkCalcFlag()
{
    int flag = 0;
    try {
        auto c = app::OpenDatabase(project_.state(), project_.database());
        auto rs = c->query(QStringLiteral("SELECT チェック計算フラグ FROM バージョン"));
        // Without a row the flag stays 0 and the run goes on.
        if (!rs->eof())
            flag = app::IntOrZero(rs->value(0));
    } catch (const std::exception& e) {
        platform::msgBox(platform::describe(e), mb::Critical, QStringLiteral("ｴﾗｰﾒｯｾｰｼﾞ"));
        return 0;
    }
    // Only the value 10 stands for a summary without formula checks; any other lets every report
    // through.
    if (flag != 10)
        return 0;
    for (const QString& box : calculatedReports())
        if (host_.checked(box)) {
            platform::msgBox(QStringLiteral("計算式チェックなし集計をしたときは出力できません。計算処理を実行してください"),
                             mb::Exclamation, QStringLiteral("確認"));
            return 1;
        }
    return 0;
}

bool RunStart::Diff_GetWorkFile(const QString& database)
{
    app::ProjectDatabaseNames names{database, {}};
    try {
        auto c = app::OpenDatabase(project_.state(), database);
        // On a failure the masters stay empty and the copy is tried all the same.
        names.masters = app::ReadBukkenMstConn(*c);
    } catch (const platform::Error&) {
        // The job opens the project itself and reports what fails there.
    }
    PrintCopy copy(project_.state(), names);
    return PrintCopy::ok(copy.make(nullptr));
}

void RunStart::Diff_DeleteWorkFile(const QString& database)
{
    worktransfer::RemoveDatabaseFile(worktransfer::LocalWorkFile(database));
}

bool RunStart::Command1_Click(RunCommand command)
{
    app::AppState& s = project_.state();
    const QString db = project_.database();
    const bool complete = command == RunCommand::Issiki;
    mdlACT::RunContext ctx;
    ctx.PageRefDic.clear();
    ctx.PageRefDicType.clear();

    // Asked for the two by-part summaries only; here a false result is what stops the run.
    if ((host_.checked(QStringLiteral("Check4")) || host_.checked(QStringLiteral("CkTypeBui"))) && !app::Need_ReCalc(s, db)) {
        platform::msgBox(app::NeedReCalcMessage(), mb::OKOnly);
        return false;
    }
    if (ChkCalcFlag() == 1)
        return false;
    ctx.KikakuWarnFlg = true;
    ctx.IssikiLastPage = 0;
    ctx.PrnCancelFlg = 0;
    ctx.PrnAbortFlg = 0;
    host_.setBusy(true);

    // The stop guard does not exist yet at this point, so the busy state is undone by hand. Only
    // Busy ends the run.
    if (MDI_data_main_logic::HaitaLockKbn(s, kLockPrinting, db) == app::LockResult::Busy) {
        platform::msgBox(mdlChgSQL::HaitaMessage(s.haitaUser), mb::Exclamation, QStringLiteral("確認"));
        host_.setBusy(false);
        return false;
    }
    QStringList workFiles; // the comparison work files made for this run
    // Built only once the lock is taken, so a run refused as busy cannot release the lock of
    // somebody else. It lives to the end of the method and therefore covers the run itself too.
    struct Stop {
        RunStart& r;
        app::AppState& s;
        const QString& db;
        ~Stop()
        {
            r.host_.setBusy(false);
            mdlChgSQL::HaitaUnlockKbn(s, kLockPrinting, db);
        }
    } stop{*this, s, db};

    bool chosen = false;
    for (const NumberedReport& r : NumberedReports())
        chosen = chosen || host_.checked(r.box);
    if (!chosen) {
        platform::msgBox(QStringLiteral("出力帳票の指定がありません"), mb::OKOnly);
        return false;
    }

    // One blank means no date, the same value a new row holds and FormatPrintDate returns for an
    // impossible date.
    QString date = QStringLiteral(" ");
    if (host_.checked(QStringLiteral("Check19"))) {
        const QStringList d = host_.dateParts();
        date = FormatPrintDate(d.value(0), d.value(1), d.value(2), d.value(3));
    }
    host_.setStatus(QString());
    const QString workFile = mdlACT::PrintWorkPath(db);
    try {
        // The catch takes std::exception, so the logic_error for a value the screen did not supply
        // is shown like a database error.
        if (!Write_Print_Infomation(project_.connection(), workFile, host_.values(date)))
            return false;
    } catch (const std::exception& e) {
        platform::msgBox(platform::describe(e), mb::Critical, QStringLiteral("ｴﾗｰﾒｯｾｰｼﾞ"));
        return false;
    }

    QString names[4];
    for (int i = 0; i < 4; ++i) {
        // A comparison counts only when both the report and its CheckDiff box are ticked;
        // otherwise the name stays empty and the next loop passes it over.
        if (!host_.checked(QString::fromUtf8(kComparisonBoxes[i])) || !host_.checked(QStringLiteral("CheckDiff%1").arg(i)))
            continue;
        names[i] = host_.comparisonName(i);
        if (names[i].trimmed().isEmpty()) {
            platform::msgBox(QStringLiteral("比較印刷する比較先の物件を選択して下さい"), mb::Exclamation, QStringLiteral("確認"));
            return false;
        }
    }
    QString madeFor[4];
    for (int i = 0; i < 4; ++i) {
        // Indexes 1 and 2 can name the same project. One work file then serves both, and it is
        // made under index 1 only.
        if (names[i].isEmpty() || (i == 2 && names[2] == names[1]))
            continue;
        const QString other = QStringLiteral("Q80_") + names[i];
        try {
            // Opened and closed at once, just to learn whether the project can be reached before
            // any work is spent on it.
            app::OpenDatabase(s, other)->close();
        } catch (const platform::Error&) {
            platform::msgBox(QStringLiteral("比較印刷する比較先の物件「") + names[i] + QStringLiteral("」が存在しません。"),
                             mb::Exclamation, QStringLiteral("確認"));
            return false;
        }
        if (i == 0)
            continue; // the by-part summary reads the other project from the server
        if (!Diff_GetWorkFile(other)) {
            platform::msgBox(QStringLiteral("ローカルフォルダへエクスポートエラー「") + names[i] + QStringLiteral("」"), mb::OKOnly);
            return false;
        }
        madeFor[i] = other;
    }
    struct Cleanup {
        QString* made;
        ~Cleanup()
        {
            for (int i : {1, 2})
                if (!made[i].isEmpty())
                    Diff_DeleteWorkFile(made[i]);
        }
    } cleanup{madeFor};

    // With Check3 ticked the code tables are left as they are. Otherwise the work file is done
    // first, and an error there skips the project's table as well.
    if (!host_.checked(QStringLiteral("Check3"))) {
        try {
            auto work = Connection::open(app::JetSettings(workFile));
            app::Init_CodeBunruiTbl(*work);
            work->close();
            app::Init_CodeBunruiTbl(project_.connection());
        } catch (const platform::Error&) {
            // The lists print with the code classes the tables have.
        }
    }

    // Set before the complete-print check, which is given this context.
    ctx.PrintOutKbn = host_.output();
    if (complete) {
        ctx.IssikiFlg = 1;
        if (!mdlACT::CheckCompletePrintOutput(ctx, host_.services().messages()))
            return false;
        // The order dialog comes before the printer dialog, and cancelling either ends the run
        // without an output.
        const auto order = host_.chooseOrder();
        if (!order)
            return false;
        ctx.IssikiOrder = order->numbers;
        ctx.IssikiStartPage = order->startPage;
    }
    // Only output 0, the printer, needs the dialog; screen and Excel go straight on.
    if (ctx.PrintOutKbn == 0 && !host_.choosePrinter())
        return false;

    // The context holds plain pointers to the host's services and to the project; it is a local of
    // this method, so it is gone when the run is over.
    ctx.services = &host_.services();
    ctx.screen = host_.runScreen();
    ctx.project = &project_;
    ctx.BuibetsuPageOut = host_.checked(QStringLiteral("BuibetsuPageOut"));
    ctx.BuibetsuPageOut_Type = host_.checked(QStringLiteral("BuibetsuPageOut_Type"));
    ctx.CkTypeShiage = host_.checked(QStringLiteral("CkTypeShiage"));
    host_.setRunning(true);
    const bool ran = mdlACT::ActPrintStart(ctx, db, dispatchers_, host_.services().messages());
    host_.setRunning(false);
    return ran;
}

} // namespace FPrint_logic
