#include "calc/run/commands.h"

#include "app/editflags.h"
#include "app/locks.h"
#include "app/open_project.h"
#include "app/register.h"
#include "app/shared_connections.h"
#include "app/workfile.h"
#include "calc/run/calc_run.h"
#include "calc/run/presteps.h"
#include "common/progress.h"
#include "finishlist/engine.h"
#include "platform/db/connection.h"
#include "platform/error.h"
#include "platform/log.h"
#include "platform/messages.h"
#include "platform/value_text.h"
#include "worktransfer/jobs.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <functional>

namespace calc {

using platform::Value;
using platform::db::Connection;
namespace mb = platform::mb;

namespace {

using platform::fieldtext::text;

constexpr app::LockKind kLockCalc = app::LockKind::Keisan;

// The sort number of a floor code, so that the floors come in building
// order: blank first (-99), the basements B1, B2, ... below ground (-1,
// -2, ...), the floors by their number (blanks read as zeros), the
// penthouses P1, P2, ... above them (91, 92, ...), then the exterior GG
// (100) and ZZ (200). Any other code (a building type code included) sorts
// last (1000) rather than failing.
int floorSort(const QString& code)
{
    const QString t = code.trimmed();
    if (t.isEmpty())
        return -99;
    bool ok = false;
    if (code.startsWith(QLatin1Char('B'))) {
        const int d = code.right(1).toInt(&ok);
        return ok ? -d : 1000;
    }
    if (code.startsWith(QLatin1Char('P'))) {
        const int d = code.right(1).toInt(&ok);
        return ok ? 90 + d : 1000;
    }
    if (t == QStringLiteral("GG"))
        return 100;
    if (t == QStringLiteral("ZZ"))
        return 200;
    QString z = code;
    z.replace(QLatin1Char(' '), QLatin1Char('0'));
    const int n = z.toInt(&ok);
    return ok ? n : 1000;
}

// The ten input-edit flags back to 0, in one statement.
void clearEditFlags(Connection& project)
{
    QStringList set;
    for (int k = 0; k < 10; ++k)
        set << mdlChgSQL::InputEditColumn(k) + QStringLiteral(" = 0");
    try {
        project.execute(QStringLiteral("UPDATE 入力編集ﾁｪｯｸ SET ") + set.join(QStringLiteral(", ")));
    } catch (const platform::Error& e) {
        platform::msgBox(e.description(), mb::Critical, QStringLiteral("ｴﾗｰﾒｯｾｰｼﾞ"));
    }
}

// Runs a clean-up after a failure the user has been told of: its own
// failure (the same disk, as a rule) goes to the log, not into a second box.
void afterFailure(const std::function<void()>& cleanUp)
{
    try {
        cleanUp();
    } catch (const std::exception& e) {
        platform::log::error(QStringLiteral("計算処理の後始末に失敗しました。") + QString::fromUtf8(e.what()));
    }
}

// The calculated tables of the project emptied (a run that never started,
// after the failure that stopped it was shown).
void clearResults(Connection& project)
{
    afterFailure([&] {
        project.beginWriteTrans();
        try {
            for (const QString& t : CalcRun::CalcTblList())
                project.execute(QStringLiteral("DELETE FROM ") + t);
            project.commitTrans();
        } catch (...) {
            if (project.inTransaction())
                project.rollbackTrans();
            throw;
        }
    });
}

// The files and options of a run of `project`.
RunSettings runSettings(app::OpenProject& p, int rtnSelect)
{
    RunSettings r;
    r.workFile = worktransfer::LocalWorkFile(p.database());
    r.copyFile = worktransfer::CalcCopyFile();
    r.rtnSelect = rtnSelect;
    r.rebuildLines = p.d9ReCreateFlg == 1;
    r.typeCoexist = p.options().typeCoexist;
    r.kaibetuType = p.options().kaibetuSiji == QStringLiteral("2");
    r.nameMasterPath = worktransfer::LocalMasterFolder() + QStringLiteral("Q80_名称ﾏｽﾀｰ.Q80");
    r.errorTextPath = worktransfer::LocalMasterFolder() + QStringLiteral("Q80_仕上エラー.Q80");
    r.detailLinesBeside = true;
    return r;
}

// The locks, the menus and the work file of one command, given up on
// every path.
class CommandFrame {
public:
    CommandFrame(app::OpenProject& project, CommandHost& host) : p_(project), s_(project.state()), host_(host) {}
    // (a release that fails, on a disk that is full or read-only, is logged:
    // the failure that came first is the one the user reads)
    ~CommandFrame()
    {
        if (sysLock_)
            afterFailure([&] { mdlChgSQL::SysFileUnlock(s_, true); });
        if (calcLock_)
            afterFailure([&] { mdlChgSQL::HaitaUnlockKbn(s_, kLockCalc, p_.database()); });
        if (menusOff_)
            host_.menusOff(false);
    }
    CommandFrame(const CommandFrame&) = delete;
    CommandFrame& operator=(const CommandFrame&) = delete;

    // Menus off, lock "10" and the system-file lock; false when refused.
    bool lock()
    {
        host_.menusOff(true);
        menusOff_ = true;
        if (mdlChgSQL::HaitaLockSolo2(s_, kLockCalc, p_.database()) == app::LockResult::Busy) {
            // (no holder: the lock could not be written, and that was told)
            if (!s_.haitaUser.isEmpty())
                platform::msgBox(QStringLiteral("「 ") + s_.haitaUser + QStringLiteral(" 」 が編集中です。"), mb::Exclamation,
                                 QStringLiteral("確認"));
            return false;
        }
        calcLock_ = true;
        if (mdlChgSQL::SysFileLock(s_, true) == app::LockResult::Busy) {
            platform::msgBox(QStringLiteral("ｼｽﾃﾑﾌｧｲﾙが編集中です。しばらくしてから再実行して下さい。"), mb::Exclamation,
                             QStringLiteral("確認"));
            return false;
        }
        sysLock_ = true;
        return true;
    }
    void releaseSystemFile()
    {
        if (sysLock_)
            mdlChgSQL::SysFileUnlock(s_, true);
        sysLock_ = false;
    }
    void releaseCalc()
    {
        if (calcLock_)
            mdlChgSQL::HaitaUnlock(s_, kLockCalc, p_.database());
        calcLock_ = false;
    }

    // Preparation and job 2: true when the local work file was built.
    bool buildWorkFile(bool fullRun, const RunSteps& steps)
    {
        Connection& project = *p_.project();
        progress::runWindow().setCancelFlg(0);
        bool ok = false;
        try {
            if (fullRun)
                CalcPre_KikakuSet(project);
            if (fullRun && steps.costItems)
                steps.costItems->run(project);
            ok = PrepareProject(project, fullRun, host_.progress());
            // A print copy of an older installation gets the fitting key the
            // reports read.
            if (ok)
                worktransfer::CreateField_C1(worktransfer::PrintWorkFile(s_, p_.database()));
        } catch (const platform::Error& e) {
            platform::msgBox(e.description(), mb::Critical, QStringLiteral("ｴﾗｰﾒｯｾｰｼﾞ"));
        }
        if (ok) {
            // (the work file of a run that stopped before its end)
            const QString work = worktransfer::LocalWorkFile(p_.database());
            worktransfer::RemoveDatabaseFileBeside(work);
            ok = worktransfer::Convert_Main(s_, p_.databases(), {static_cast<int>(worktransfer::JobFlag::CalcExport), {}}, &project)
                     == worktransfer::JobOutcome::Done
                 && QFileInfo::exists(work);
        }
        if (!ok) {
            clearResults(project);
            return false;
        }
        releaseSystemFile();
        return true;
    }

    RunSettings settings(int rtnSelect) const { return runSettings(p_, rtnSelect); }

    // Job 0 or 9; true when the results are in the project.
    bool import(int flag)
    {
        return worktransfer::Convert_Main(s_, p_.databases(), {flag, {}}, p_.project()) == worktransfer::JobOutcome::Done;
    }

    DetailLineTransfer job50()
    {
        return [this](const QString& copy) {
            return worktransfer::Convert_Main(s_, p_.databases(), {static_cast<int>(worktransfer::JobFlag::SaimokuConv), copy},
                                              p_.project())
                   == worktransfer::JobOutcome::Done;
        };
    }

    // The work file and the calculation copy go (their names at once, their
    // bytes on threads: the command does not wait for the deletion of some
    // hundred megabytes, nor the next run for that of the copy).
    void endRun()
    {
        worktransfer::RemoveDatabaseFileBeside(worktransfer::LocalWorkFile(p_.database()));
        worktransfer::RemoveDatabaseFileBeside(worktransfer::CalcCopyFile());
        clearEditFlags(*p_.project());
    }

private:
    app::OpenProject& p_;
    app::AppState& s_;
    CommandHost& host_;
    bool menusOff_ = false, calcLock_ = false, sysLock_ = false;
};

} // namespace

int OutlineChecks(Connection& project, const QString& kaibetuSiji, bool typeCoexist)
{
    int failed = 0;
    const auto warn = [&](const char* text) {
        platform::msgBox(QString::fromUtf8(text), mb::Exclamation, QStringLiteral("確認"));
        ++failed;
    };
    auto rs = project.query(QStringLiteral("SELECT 階構成一般 FROM O_共通概要A12"));
    const QString general = rs->eof() ? QString() : text(rs->value(0)).trimmed();
    rs.reset();
    bool ok = false;
    const int floors = general.toInt(&ok);
    if (general.isEmpty())
        warn("概要１の階構成（一般）が入力されていません。");
    else if (!ok || floors < 1 || floors > 80)
        warn("概要１の階構成（一般）は、１～８０を入力してください。");
    if (project.scalar(QStringLiteral("SELECT COUNT(*) FROM O_概要３")).toInt() == 0)
        warn("概要３科目が1件も設定されていません。");
    if (kaibetuSiji != QStringLiteral("2") && !typeCoexist
        && project.scalar(QStringLiteral("SELECT COUNT(*) FROM O_建物ﾀｲﾌﾟA4")).toInt() > 0)
        warn("階別指示がﾀｲﾌﾟ別集計以外が指定され、概要３ﾀｲﾌﾟが入力されています。");
    return failed;
}

std::vector<ZeroRoom> GyoukeiZero_List(Connection& project, bool withZero)
{
    std::vector<ZeroRoom> out;
    const auto list = [&](const QString& value) {
        for (int kind = 0; kind < 2; ++kind) {
            const QString sql =
                kind == 0
                    ? QStringLiteral("SELECT DISTINCT r.階ｺｰﾄﾞ1, r.部屋ＮＯ, r.キー１, '0' FROM O_仕上拾Ｄ１ r "
                                     "INNER JOIN O_仕上拾Ｄ９ l ON l.キー１ = r.キー１ WHERE l.行計 = ? AND RTRIM(l.増減式) <> ''")
                    : QStringLiteral("SELECT DISTINCT r.階ｺｰﾄﾞ1, r.部屋ＮＯ, r.キー１, a.ﾀｲﾌﾟｺｰﾄﾞ FROM O_仕上拾D1TYPE r "
                                     "INNER JOIN O_仕上拾D9TYPE l ON l.キー１ = r.キー１ "
                                     "LEFT JOIN O_仕上TYPEﾘﾝｸ k ON k.仕上ﾘﾝｸｷｰ = r.キー１ "
                                     "LEFT JOIN O_建物ﾀｲﾌﾟA4 a ON a.ﾀｲﾌﾟﾘﾝｸｷｰ = k.ﾀｲﾌﾟﾘﾝｸｷｰ "
                                     "WHERE l.行計 = ? AND RTRIM(l.増減式) <> ''");
            std::vector<ZeroRoom> rooms;
            auto rs = project.query(sql, {value});
            for (; !rs->eof(); rs->moveNext())
                rooms.push_back({kind, text(rs->value(0)), text(rs->value(1)),
                                 static_cast<qint64>(rs->value(2).toDouble()), text(rs->value(3))});
            std::stable_sort(rooms.begin(), rooms.end(), [](const ZeroRoom& a, const ZeroRoom& b) {
                const int fa = floorSort(a.floor), fb = floorSort(b.floor);
                return fa != fb ? fa < fb : a.roomNo < b.roomNo;
            });
            out.insert(out.end(), rooms.begin(), rooms.end());
        }
    };
    if (withZero)
        list(QStringLiteral("0"));
    list(QStringLiteral("エラー"));
    return out;
}

namespace {

// A command whose statement fails outside the run's own handling (a read of
// the project before the run, a lock or a statement that waits past the
// command time-out) shows its failure in the error box and ends as refused,
// instead of leaving the shell with the error.
int toldOnFailure(const std::function<int()>& command)
{
    try {
        return command();
    } catch (const platform::Error& e) {
        platform::msgBox(e.description(), mb::Critical, QStringLiteral("ｴﾗｰﾒｯｾｰｼﾞ"));
        return -1;
    }
}

int keisan(app::OpenProject& project, CommandHost& host, const CommandParts& parts, CalcChecks checks)
{
    app::AppState& s = project.state();
    Connection* db = project.project();
    if (!db || host.nameMastersMissing())
        return -1;
    host.closeReferenceWindows();
    const std::optional<int> method = host.chooseMethod();
    if (!method)
        return -1;
    // The register row's date; its folder stays the project's own (the
    // manager's current folder may be another one, after a recent project).
    app::DataTblFields stamp;
    stamp.keepFolder = true;
    app::Upd_DataTbl(s, app::DataTblUpdate, project.name(), QDate::currentDate(), {}, stamp);
    if (OutlineChecks(*db, project.options().kaibetuSiji, project.options().typeCoexist) > 0)
        return -1;
    if (*method == 0 && project.options().checks.zogenChk) {
        bool edited = false;
        auto rs = db->query(QStringLiteral("SELECT * FROM 入力編集ﾁｪｯｸ"));
        if (!rs->eof())
            for (int k = 0; k < 10; ++k)
                edited = edited || rs->value(mdlChgSQL::InputEditColumn(k)).toDisplayText().trimmed() != QStringLiteral("0");
        rs.reset();
        const std::vector<ZeroRoom> rooms = GyoukeiZero_List(*db, edited);
        if (!rooms.empty() && host.showZeroRooms(rooms))
            return -1;
    }
    CommandFrame frame(project, host);
    int g = -1;
    {
        // The run's steps open the same work files and masters again and
        // again: each open after the first takes the idle handle back.
        const platform::db::HandleReuseScope reuse;
        if (!frame.lock())
            return -1;
        if (!frame.buildWorkFile(true, parts.steps))
            return -1;
        CalcRun run(*db, frame.settings(*method), parts.steps, host.progress(), frame.job50());
        g = run.CheckCalc_Main(checks);
        if (g == 2 || !frame.import(g))
            return g == 2 ? 2 : -1;
    }
    if (g == 9 || *method == 0) {
        const QString q = g == 9 ? QStringLiteral("入力エラーがあるため、計算を中止します。 印刷処理を開始しますか")
                                 : QStringLiteral("計算が終了しました。 印刷処理を開始しますか");
        if (platform::msgBox(q, mb::Question | mb::YesNo, QStringLiteral("確認")) == mb::Yes) {
            frame.releaseCalc();
            if (host.openPrint()) {
                clearEditFlags(*db);
                return g;
            }
        }
    } else {
        platform::msgBox(QStringLiteral("計算が終了しました。TRELVAN標準TXT出力できます"), mb::Information,
                         QStringLiteral("確認"));
    }
    frame.releaseCalc();
    frame.endRun();
    return g;
}

int check(app::OpenProject& project, CommandHost& host, const CommandParts& parts)
{
    Connection* db = project.project();
    if (!db || host.nameMastersMissing())
        return -1;
    if (platform::msgBox(QStringLiteral("        チェック処理を開始します"), mb::OKCancel, QStringLiteral("チェック確認"))
        != mb::OK)
        return -1;
    CommandFrame frame(project, host);
    int c = -1;
    {
        const platform::db::HandleReuseScope reuse; // as in KeisanMain
        if (!frame.lock())
            return -1;
        if (!frame.buildWorkFile(false, parts.steps))
            return -1;
        CalcRun run(*db, frame.settings(0), parts.steps, host.progress(), frame.job50());
        c = run.Check_Main();
        if (c == 1 || !frame.import(9))
            return c == 1 ? 1 : -1;
    }
    if (c == 0)
        platform::msgBox(QStringLiteral("エラーリストはありません。 計算処理を実行してください。"));
    else if (c == 2)
        platform::msgBox(QStringLiteral("ワーニングがあります。内容確認後、計算処理を実行してください。"));
    else
        platform::msgBox(QStringLiteral("エラーリストがあります。データ修正後再チェックしてください。"), mb::Exclamation);
    frame.releaseCalc();
    frame.endRun();
    return c;
}

} // namespace

int KeisanMain(app::OpenProject& project, CommandHost& host, const CommandParts& parts, CalcChecks checks)
{
    return toldOnFailure([&] { return keisan(project, host, parts, checks); });
}

int CheckMain(app::OpenProject& project, CommandHost& host, const CommandParts& parts)
{
    return toldOnFailure([&] { return check(project, host, parts); });
}

namespace {

bool jobDone(app::OpenProject& p, worktransfer::JobFlag flag, Connection* project)
{
    return worktransfer::Convert_Main(p.state(), p.databases(), {static_cast<int>(flag), {}}, project)
           == worktransfer::JobOutcome::Done;
}

// The shell window and the system-file lock of a summary run, given back
// on every path.
class SumRunFrame {
public:
    SumRunFrame(app::OpenProject& project, CommandHost& host) : s_(project.state()), db_(project.database()), host_(host)
    {
        progress::runWindow().setCancelFlg(0);
        host_.shellEnabled(false);
    }
    ~SumRunFrame()
    {
        if (sysLock_)
            mdlChgSQL::SysFileUnlock(s_, true);
        host_.shellEnabled(true);
    }
    SumRunFrame(const SumRunFrame&) = delete;
    SumRunFrame& operator=(const SumRunFrame&) = delete;
    bool lock()
    {
        sysLock_ = mdlChgSQL::SysFileLock(s_, true) == app::LockResult::Free;
        if (!sysLock_)
            platform::msgBox(QStringLiteral("ｼｽﾃﾑﾌｧｲﾙが編集中です。しばらくしてから再実行して下さい。"), mb::Exclamation,
                             QStringLiteral("確認"));
        return sysLock_;
    }
    // After the export job: a missing local work file stops the run.
    void needWorkFile()
    {
        if (!QFileInfo::exists(worktransfer::LocalWorkFile(db_)))
            progress::runWindow().setCancelFlg(1);
    }
    // The work file becomes the print copy; the temporary files go.
    void finishFiles(bool deleteWork)
    {
        if (progress::runWindow().cancelFlg() == 0) {
            try {
                worktransfer::CopyWorkFile(worktransfer::LocalWorkFile(db_), worktransfer::PrintWorkFile(s_, db_));
            } catch (const platform::Error& e) {
                platform::msgBox(e.description(), mb::Critical, QStringLiteral("ｴﾗｰﾒｯｾｰｼﾞ"));
                progress::runWindow().setCancelFlg(2);
            }
        }
        if (deleteWork)
            worktransfer::RemoveDatabaseFileBeside(worktransfer::LocalWorkFile(db_));
        worktransfer::RemoveDatabaseFileBeside(worktransfer::CalcCopyFile());
    }

private:
    app::AppState& s_;
    const QString db_;
    CommandHost& host_;
    bool sysLock_ = false;
};

// The finish list renumbered by the project's procedure and the
// specification names and codes of both finish-list twins right-trimmed
// (a Null becomes the empty text), in one project transaction.
void finishListPreSteps(Connection& db)
{
    QStringList trimmed;
    for (const QString& c : SpecLineColumns())
        trimmed << QStringLiteral("%1 = COALESCE(RTRIM(%1), '')").arg(c);
    db.beginWriteTrans();
    try {
        modDBCommon::Exec_StoredProc(db, finishlist::Is_SiageCodeNum(db) ? QStringLiteral("sp_B1SEQ_Set")
                                                                          : QStringLiteral("sp_B1SEQ_Set_SCodeChar"));
        for (const QString& table : {QStringLiteral("O_仕上ﾘｽﾄB2"), QStringLiteral("P_仕上ﾘｽﾄB2")})
            db.execute(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + trimmed.join(QStringLiteral(", ")));
        db.commitTrans();
    } catch (...) {
        if (db.inTransaction())
            db.rollbackTrans();
        throw;
    }
}

// The print offer after a summary run: the calculation lock is given up,
// the work file kept while the print selection is open.
int offerPrint(app::OpenProject& project, CommandHost& host, const QString& question)
{
    app::AppState& s = project.state();
    const bool print = platform::msgBox(question, mb::Question | mb::YesNo, QStringLiteral("確認")) == mb::Yes;
    mdlChgSQL::HaitaUnlock(s, kLockCalc, project.database());
    if (print && host.openPrint())
        return 0;
    worktransfer::RemoveDatabaseFileBeside(worktransfer::LocalWorkFile(project.database()));
    return 0;
}

// Steps 4 to 8 of both summary commands.
int summaryCommand(app::OpenProject& project, CommandHost& host, const CommandParts& parts, bool floorSummary,
                   const QString& finishedQuestion)
{
    app::AppState& s = project.state();
    if (mdlChgSQL::HaitaLockSolo2(s, kLockCalc, project.database()) == app::LockResult::Busy) {
        platform::msgBox(QStringLiteral("「 ") + s.haitaUser + QStringLiteral(" 」 が編集中です。"), mb::Exclamation,
                         QStringLiteral("確認"));
        host.menusOff(false);
        return -1;
    }
    SumRun ran = SumRun::Ran;
    if (floorSummary)
        ran = CalcKamSumMain(project, host, parts, false) ? SumRun::Ran : SumRun::Busy;
    else
        ran = CalcSumMain(project, host, parts, false);
    if (ran == SumRun::FormulaErrors) {
        // Only the formula-error message: nothing was summarised.
        mdlChgSQL::HaitaUnlock(s, kLockCalc, project.database());
        return 2;
    }
    if (ran == SumRun::Busy) {
        mdlChgSQL::HaitaUnlock(s, kLockCalc, project.database());
        return -1;
    }
    if (progress::runWindow().cancelFlg() != 0) {
        mdlChgSQL::HaitaUnlock(s, kLockCalc, project.database());
        worktransfer::RemoveDatabaseFileBeside(worktransfer::LocalWorkFile(project.database()));
        return 2;
    }
    return offerPrint(project, host, finishedQuestion);
}

} // namespace

QString KaiKamSumKindName(int kind)
{
    switch (kind) {
    case 10: return QStringLiteral("階別科目別集計");
    case 11: return QStringLiteral("科目別階別集計");
    case 20: return QStringLiteral("ﾀｲﾌﾟ別科目別集計");
    case 21: return QStringLiteral("科目別ﾀｲﾌﾟ別集計");
    default: return {};
    }
}

bool SumRunChk(Connection& project)
{
    auto rs = project.query(QStringLiteral("SELECT チェック計算フラグ FROM バージョン"));
    for (; !rs->eof(); rs->moveNext()) {
        const Value v = rs->value(0);
        const int flag = v.isNull() || v.isEmpty() ? 0 : static_cast<int>(v.toDouble());
        if (flag != 1) {
            platform::msgBox(flag == 0 ? QStringLiteral("計算処理が実行されていないので､集計処理を実行することができません。")
                                       : QStringLiteral("計算処理が正常終了していないので､集計処理を実行することができません。"),
                             mb::Critical);
            return false;
        }
    }
    QStringList cols;
    for (int k : {3, 2, 1, 0, 9, 8, 7, 6})
        cols << mdlChgSQL::InputEditColumn(k);
    rs = project.query(QStringLiteral("SELECT ") + cols.join(QStringLiteral(", ")) + QStringLiteral(" FROM 入力編集ﾁｪｯｸ"));
    for (; !rs->eof(); rs->moveNext())
        for (int i = 0; i < cols.size(); ++i)
            if (text(rs->value(i)).trimmed() == QStringLiteral("1")) {
                platform::msgBox(QStringLiteral("計算後にﾃﾞｰﾀ編集している場合､集計処理を実行することができません。"),
                                 mb::Critical);
                return false;
            }
    return true;
}

SumRun CalcSumMain(app::OpenProject& project, CommandHost& host, const CommandParts& parts, bool deleteWork)
{
    app::AppState& s = project.state();
    Connection& db = *project.project();
    // The run's jobs open the same work files and masters again and again.
    const platform::db::HandleReuseScope reuse;
    SumRunFrame frame(project, host);
    if (!frame.lock())
        return SumRun::Busy;
    // The by-part summary flag stays as the caller left it (the editor's
    // close sets 2) until the summaries are back in the project.
    if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM ﾌﾟﾙｰﾌｴﾗｰ WHERE 区分 = 'D9' AND レベル = 'E'")).toInt() > 0) {
        platform::msgBox(QStringLiteral("増減式に入力ｴﾗｰがあります。入力ｴﾗｰを修正した後､再計算して下さい。"), mb::Critical);
        mdlChgSQL::SetInputEditChk(&db, 4, 1);
        jobDone(project, worktransfer::JobFlag::ProofErrExport, &db);
        return SumRun::FormulaErrors;
    }
    RunProgress& progress = host.progress();
    progress.caption(QStringLiteral("計算前処理"));
    progress.step(QStringLiteral("ＳＥＱＮＯセット中"));
    try {
        finishListPreSteps(db);
    } catch (const platform::Error& e) {
        platform::msgBox(e.description(), mb::Critical, QStringLiteral("ｴﾗｰﾒｯｾｰｼﾞ"));
        progress::runWindow().setCancelFlg(2);
        return SumRun::Ran;
    }
    if (progress.stopRequested())
        return SumRun::Ran;
    if (!jobDone(project, worktransfer::JobFlag::SumExport, &db))
        return SumRun::Ran;
    frame.needWorkFile();
    if (progress::runWindow().cancelFlg() == 0) {
        RunSettings settings = runSettings(project, 0);
        settings.rebuildLines = false; // the summaries read the calculated tables only
        CalcRun run(db, settings, parts.steps, progress, [&s, &db, &project](const QString& copy) {
            return worktransfer::Convert_Main(s, project.databases(), {static_cast<int>(worktransfer::JobFlag::SaimokuConv), copy}, &db)
                   == worktransfer::JobOutcome::Done;
        });
        if (run.Summary_Main() != 0 && progress::runWindow().cancelFlg() == 0)
            progress::runWindow().setCancelFlg(2);
    }
    frame.finishFiles(deleteWork);
    if (progress::runWindow().cancelFlg() == 0 && !jobDone(project, worktransfer::JobFlag::SumImport, &db))
        return SumRun::Ran;
    if (progress::runWindow().cancelFlg() == 0)
        mdlChgSQL::SetInputEditChk(&db, 4, 0);
    if (progress::runWindow().cancelFlg() == 1)
        platform::msgBox(QStringLiteral("集計処理を中止しました。帳票出力する場合､再集計して下さい。"), mb::Information);
    return SumRun::Ran;
}

bool CalcKamSumMain(app::OpenProject& project, CommandHost& host, const CommandParts& parts, bool deleteWork)
{
    Connection& db = *project.project();
    const QString kind = KaiKamSumKindName(project.options().kaiKamSumKind);
    const platform::db::HandleReuseScope reuse; // as in CalcSumMain
    SumRunFrame frame(project, host);
    if (!frame.lock())
        return false;
    if (!jobDone(project, worktransfer::JobFlag::KamSumExport, &db))
        return true;
    frame.needWorkFile();
    if (progress::runWindow().cancelFlg() == 0) {
        RunProgress& progress = host.progress();
        progress.caption(QStringLiteral("計算処理"));
        try {
            const RunSettings rs = runSettings(project, 0);
            auto work = Connection::open(app::JetSettings(rs.workFile));
            StepContext ctx{*work, *work, db, rs.workFile, rs.nameMasterPath, rs.errorTextPath, 0, rs.typeCoexist,
                            true, progress, {}, SummaryScope::CostItems};
            if (parts.steps.summaries && parts.steps.summaries->run(ctx) != StepStatus::Done)
                progress::runWindow().setCancelFlg(2);
            work->close();
        } catch (const platform::Error& e) {
            platform::msgBox(e.description(), mb::Critical, QStringLiteral("ｴﾗｰﾒｯｾｰｼﾞ"));
            progress::runWindow().setCancelFlg(2);
        }
    }
    frame.finishFiles(deleteWork);
    if (progress::runWindow().cancelFlg() == 0 && !jobDone(project, worktransfer::JobFlag::KamSumImport, &db))
        return true;
    if (progress::runWindow().cancelFlg() == 1)
        platform::msgBox(kind + QStringLiteral("を中止しました。帳票出力する場合､再度 ") + kind + QStringLiteral("処理を実行して下さい。"),
                         mb::Information);
    return true;
}

int CalcSum_Click(app::OpenProject& project, CommandHost& host, const CommandParts& parts)
{
    Connection* db = project.project();
    if (!db)
        return -1;
    host.closeReferenceWindows();
    if (!SumRunChk(*db))
        return -1;
    if (platform::msgBox(QStringLiteral("集計処理を開始します。"), mb::OKCancel, QStringLiteral("集計")) != mb::OK)
        return -1;
    return summaryCommand(project, host, parts, false, QStringLiteral("集計が終了しました。 印刷処理を開始しますか"));
}

int CalcKamSum_Click(app::OpenProject& project, CommandHost& host, const CommandParts& parts)
{
    Connection* db = project.project();
    if (!db)
        return -1;
    const QString kind = KaiKamSumKindName(project.options().kaiKamSumKind);
    host.closeReferenceWindows();
    if (project.options().kaiKamSumSel == 0) {
        platform::msgBox(QStringLiteral("概要３で") + kind + QStringLiteral("を選択していないので") + kind
                             + QStringLiteral("できません。"),
                         mb::Exclamation);
        return -1;
    }
    if (!SumRunChk(*db))
        return -1;
    if (platform::msgBox(kind + QStringLiteral("を開始します。"), mb::Question | mb::YesNo, QStringLiteral("集計")) != mb::Yes)
        return -1;
    return summaryCommand(project, host, parts, true, kind + QStringLiteral("が終了しました。 印刷処理を開始しますか"));
}

} // namespace calc
