#include "export/by_room/steps.h"

#include "app/locks.h"
#include "app/workfile.h"
#include "calc/run/calc_run.h"
#include "common/progress.h"
#include "export/by_room/kubun.h"
#include "export/by_room/pattern.h"
#include "export/by_room/summary.h"
#include "platform/messages.h"

#include <QFile>
#include <QFileInfo>

namespace modOutTrv {

namespace {

namespace mb = platform::mb;

const QString kFailed = QStringLiteral("TRELVAN標準TXT出力に失敗しました。");

// Transfer job 51 of the signed-in program.
worktransfer::JobOutcome transferJob(TrvRunState& st, QString& path)
{
    path = worktransfer::LocalWorkFile(st.env.names.database);
    return worktransfer::Convert_Main(*st.env.app, st.env.names,
                                      {static_cast<int>(worktransfer::JobFlag::OtherOutExport), {}}, st.env.project);
}

void removeWorkFiles(const QString& workFile)
{
    if (!workFile.isEmpty())
        worktransfer::RemoveDatabaseFile(workFile);
    worktransfer::RemoveDatabaseFile(worktransfer::CalcCopyFile());
}

} // namespace

bool makeOtherShuData(TrvRunState& st, ByRoomWorkSource* source, motoHeya::FloorList& floors)
{
    if (!source && !st.env.app) {
        // Nowhere to copy the project from: nothing is built.
        platform::msgBox(kFailed, mb::Exclamation);
        return false;
    }
    // The summary is rebuilt from a work file of the project under the
    // system-file lock in its work-file form; another holder refuses the
    // export before anything is touched.
    if (st.env.app && !mdlChgSQL::SysFileLock(*st.env.app, true)) {
        platform::msgBox(QStringLiteral("ｼｽﾃﾑﾌｧｲﾙが編集中です。しばらくしてから再実行して下さい。"), mb::Exclamation,
                         QStringLiteral("確認"));
        return false;
    }
    struct Unlock {
        app::AppState* app;
        ~Unlock()
        {
            if (app)
                mdlChgSQL::SysFileUnlock(*app, true);
        }
    } unlock{st.env.app};
    progress::runWindow().setCancelFlg(0);
    QString workFile;
    const worktransfer::JobOutcome job = source ? source->make(st, workFile) : transferJob(st, workFile);
    if (job == worktransfer::JobOutcome::Failed) {
        // The job showed its failure; an empty summary would be written as
        // a success, so the export ends here.
        progress::runWindow().close();
        platform::msgBox(kFailed, mb::Exclamation);
        return false;
    }
    const bool stopped = job == worktransfer::JobOutcome::Stopped || progress::runWindow().cancelFlg() == 1
                         || !QFileInfo::exists(workFile);
    bool ok = !stopped;
    if (ok) {
        try {
            auto work = platform::db::Connection::open(kyotu::JetSettings(workFile));
            std::unique_ptr<platform::db::Connection> nameMaster;
            const QString master = worktransfer::LocalMasterFolder() + QStringLiteral("Q80_名称ﾏｽﾀｰ.Q80");
            if (QFileInfo::exists(master))
                nameMaster = platform::db::Connection::open(kyotu::JetSettings(master));
            floors = calc::CalcRun::KaiList_Create(*work, false);
            const makeOtherKamokuSum::SumSources src{*work, *st.env.project, st.taniList, nameMaster.get()};
            const makeOtherKamokuSum::Summary s = makeOtherKamokuSum::otherShuMain(src, st.choices.patternChecks);
            makeOtherKamokuSum::Summary_Write(*st.env.project, s);
            if (nameMaster)
                nameMaster->close();
            work->close();
        } catch (const platform::Error& e) {
            progress::runWindow().close();
            platform::msgBox(e.description(), mb::Critical, QStringLiteral("makeOtherShuData"));
            removeWorkFiles(workFile);
            return false;
        }
    }
    progress::runWindow().close();
    removeWorkFiles(workFile);
    if (stopped) {
        platform::msgBox(QStringLiteral("その他集計を中止しました。TRELVAN標準TXT出力する場合､再度 その他集計処理を実行して下さい。"),
                         mb::Information);
        return false;
    }
    return ok;
}

bool ByRoomSteps::prepare(TrvRunState& st)
{
    namespace mb = platform::mb;
    pattern_ = makeOtherKamokuSum::OutPattern_Get(st.choices.patternChecks);
    if (!makeOtherShuData(st, source_, floors_))
        return false;
    st.kubunCodeAry.clear();
    st.kubunNameAry.clear();
    if (st.args.perKubun == 1) {
        try {
            SiageKbnList_Get(st, *st.env.project);
        } catch (const platform::Error& e) {
            platform::msgBox(e.description(), mb::Critical, QStringLiteral("ｴﾗｰﾒｯｾｰｼﾞ"));
            return false;
        }
    }
    // The statement builder of this output is not there yet: nothing is
    // written.
    platform::msgBox(kFailed, mb::Exclamation);
    return false;
}

TrvKindSteps& ExportSteps::of(const TrvRunState& st)
{
    if (st.outKind == ByPartRoom)
        return byRoom_;
    return costItem_;
}

bool ExportSteps::prepare(TrvRunState& st)
{
    return of(st).prepare(st);
}

bool ExportSteps::details(TrvRunState& st, int version)
{
    return of(st).details(st, version);
}

bool ExportSteps::finish(TrvRunState& st, int version)
{
    return of(st).finish(st, version);
}

} // namespace modOutTrv
