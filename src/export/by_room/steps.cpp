/*
 * Rebuilds the room summary from a work file and turns it into the statement of the run, either
 * once into the run's own statement or once per finish class into one file written here.
 * ByRoomSteps::prepare must come first, since finish and writeOwn use the pattern and summary it
 * leaves in members and the class lists it leaves in the run state. perKubun chooses between the
 * two: at 1 finish does nothing, otherwise writeOwn answers -1. ExportSteps passes a step on to
 * one of two step objects by the output kind.
 */
#include "export/by_room/steps.h"

#include "app/locks.h"
#include "app/workfile.h"
#include "calc/run/calc_run.h"
#include "common/progress.h"
#include "export/by_room/hierarchy.h"
#include "export/by_room/kubun.h"
#include "export/by_room/pattern.h"
#include "export/by_room/summary.h"
#include "platform/messages.h"

#include <QFile>
#include <cstdio>
#include <QFileInfo>

namespace modOutTrv {

namespace {

namespace mb = platform::mb;

const QString kFailed = QStringLiteral("TRELVAN標準TXT出力に失敗しました。");

// Transfer job 51 of the signed-in program.
worktransfer::JobOutcome transferJob(TrvRunState& st, QString& path)
{
    // The path is handed out before the job runs, so that a stopped job still leaves the caller a
    // name to test and to remove.
    path = worktransfer::LocalWorkFile(st.env.names.database);
    return worktransfer::Convert_Main(*st.env.app, st.env.names,
                                      {static_cast<int>(worktransfer::JobFlag::OtherOutExport), {}}, st.env.project);
}

// An empty path skips the first removal alone; the calculation's copy file goes in either case, as
// its name does not depend on the run.
void removeWorkFiles(const QString& workFile)
{
    if (!workFile.isEmpty())
        worktransfer::RemoveDatabaseFile(workFile);
    worktransfer::RemoveDatabaseFile(worktransfer::CalcCopyFile());
}

} // namespace

bool makeOtherShuData(TrvRunState& st, ByRoomWorkSource* source, motoHeya::FloorList& floors,
                      makeOtherKamokuSum::Summary& summary)
{
    if (!source && !st.env.app) {
        // Nowhere to copy the project from: nothing is built.
        platform::msgBox(kFailed, mb::Exclamation);
        return false;
    }
    // The summary is rebuilt from a work file of the project under the
    // system-file lock in its work-file form; another holder refuses the
    // export before anything is touched.
    if (st.env.app && mdlChgSQL::SysFileLock(*st.env.app, true) == app::LockResult::Busy) {
        platform::msgBox(QStringLiteral("ｼｽﾃﾑﾌｧｲﾙが編集中です。しばらくしてから再実行して下さい。"), mb::Exclamation,
                         QStringLiteral("確認"));
        return false;
    }
    // Declared after the Busy return, so a refused export does not release another holder's lock.
    // From here on the destructor unlocks on each way out, an exception included; with a source
    // and no app nothing was locked and the null pointer makes it do nothing.
    struct Unlock {
        app::AppState* app;
        ~Unlock()
        {
            if (app)
                mdlChgSQL::SysFileUnlock(*app, true);
        }
    } unlock{st.env.app};
    // Cleared before the job starts, because a flag left at 1 by an earlier stop would be read as
    // a stop of this run below.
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
    // A work file that does not exist counts as a stop too, so the database is not opened on a
    // missing path.
    const bool stopped = job == worktransfer::JobOutcome::Stopped || progress::runWindow().cancelFlg() == 1
                         || !QFileInfo::exists(workFile);
    bool ok = !stopped;
    if (ok) {
        try {
            auto work = platform::db::Connection::open(app::JetSettings(workFile));
            std::unique_ptr<platform::db::Connection> nameMaster;
            const QString master = worktransfer::LocalMasterFolder() + QStringLiteral("Q80_名称ﾏｽﾀｰ.Q80");
            if (QFileInfo::exists(master))
                nameMaster = platform::db::Connection::open(app::JetSettings(master));
            floors = calc::CalcRun::KaiList_Create(*work, false);
            const makeOtherKamokuSum::SumSources src{*work, *st.env.project, st.taniList, nameMaster.get()};
            // The whole summary is worked out in memory before Summary_Write replaces the stored
            // one, so an error while collecting leaves the stored rows as they were. Both
            // connections live inside the try block: they are closed before the work files are
            // removed, and on an error they are destroyed before the handler runs.
            summary = makeOtherKamokuSum::otherShuMain(src, st.choices.patternChecks);
            makeOtherKamokuSum::Summary_Write(*st.env.project, summary);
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
    if (!makeOtherShuData(st, source_, floors_, summary_))
        return false;
    // Emptied in both forms, so that classes of an earlier run cannot stay behind; they are filled
    // again in the per-class form alone.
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
    return true;
}

namespace {

makeOtherTrelvanData::BuildSettings buildSettings(const TrvRunState& st, int pattern)
{
    makeOtherTrelvanData::BuildSettings b;
    b.pattern = pattern;
    b.roundKbn = st.roundMode;
    b.daibuiInsert = st.daiBuiOut;
    b.iniPath = st.env.settingsIni;
    return b;
}

// The statement of one pass (or one class); false after its message.
bool buildStatement(TrvRunState& st, Statement& s, const makeOtherKamokuSum::Summary& summary,
                    const makeOtherTrelvanData::ProjectNames& names, const makeOtherTrelvanData::BuildSettings& b)
{
    QString error;
    if (!makeOtherTrelvanData::otherDataMain(s, summary, names, st.taniList, b, error)) {
        platform::msgBox(error, mb::Critical, QStringLiteral("otherDataMain"));
        platform::msgBox(kFailed, mb::Exclamation);
        return false;
    }
    if (st.choices.spaceCut)
        KikakuSpace_Cut(s);
    return true;
}

bool loadNames(TrvRunState& st, makeOtherTrelvanData::ProjectNames& names)
{
    try {
        names = makeOtherTrelvanData::ProjectNames_Load(*st.env.project);
        return true;
    } catch (const platform::Error& e) {
        platform::msgBox(e.description(), mb::Critical, QStringLiteral("otherDataMain"));
        platform::msgBox(kFailed, mb::Exclamation);
        return false;
    }
}

// Compares nine numbers in turn: kaisou2, the first seven parent entries and the order number,
// with a missing one as 0. A row with parents 2 and nothing further therefore comes before one
// with parents 2, 1, because 0 is less than 1.
bool byParentKey(const MeisaiRow& a, const MeisaiRow& b)
{
    const auto key = [](const MeisaiRow& r) {
        std::array<int, 9> k{r.kaisou2.value_or(0)};
        for (int i = 0; i < 7; ++i)
            k[size_t(i + 1)] = r.parent[size_t(i)].value_or(0);
        k[8] = r.order.value_or(0);
        return k;
    };
    return key(a) < key(b);
}

} // namespace

bool ByRoomSteps::finish(TrvRunState& st, int /*version*/)
{
    if (st.args.perKubun == 1)
        return true;
    makeOtherTrelvanData::ProjectNames names;
    if (!loadNames(st, names))
        return false;
    return buildStatement(st, st.meisai, summary_, names, buildSettings(st, pattern_));
}

int ByRoomSteps::writeOwn(TrvRunState& st, OutputFiles* files)
{
    if (st.args.perKubun != 1)
        return -1;
    return OtherMeisai_Make(st, summary_, pattern_, files);
}

int OtherMeisai_Make(TrvRunState& st, const makeOtherKamokuSum::Summary& summary, int pattern, OutputFiles* files)
{
    // Empties the class lists on each return, the early ones included, so the next run does not
    // meet them.
    struct ClearLists {
        TrvRunState& st;
        ~ClearLists()
        {
            st.kubunCodeAry.clear();
            st.kubunNameAry.clear();
        }
    } clear{st};
    if (st.kubunCodeAry.isEmpty()) {
        // A summary without any finish class has nothing to write: said so,
        // never ended as a file written.
        platform::msgBox(QStringLiteral("仕上区分別に出力するデータがありません。"), mb::Information);
        return 1;
    }
    makeOtherTrelvanData::ProjectNames names;
    if (!loadNames(st, names))
        return 1;
    LineContext c;
    c.version = Ver7;
    c.outKind = ByPartRoom;
    c.setSuryo = st.setSuryo;
    // The text of all classes is gathered here and written after the loop, so a refusal in the
    // third class leaves no file holding the first two.
    QByteArray file = TxtRec_Heading(Ver7, st.kojiName) + "\r\n";
    st.kubunEachMode = true;
    // i counts from 1 because the class number text and the class level take it that way; the
    // lists are read at i - 1, and a missing name reads as empty.
    for (int i = 1; i <= st.kubunCodeAry.size(); ++i) {
        st.curKubunCode = st.kubunCodeAry[i - 1];
        st.curKubunName = st.kubunNameAry.value(i - 1);
        makeOtherTrelvanData::BuildSettings b = buildSettings(st, pattern);
        b.kubunFilter = true;
        b.kubunCode = st.curKubunCode;
        Statement s;
        if (!buildStatement(st, s, summary, names, b))
            return 1;
        for (int r = 0; r < s.size(); ++r) {
            MeisaiRow& m = s.row(r);
            m.gyosha1 = m.gyosha2 = m.jinko1 = m.jinko2 = 0;
        }
        if (!Limit_Chk(s)) {
            platform::msgBox(kFailed, mb::Exclamation);
            return 1;
        }
        st.kubunNoText = KubunNo_Text(i);
        if (!SiageKbnKaisou_Ins(s, i, st.curKubunName, st.kubunNoText)) {
            platform::msgBox(QStringLiteral("仕上区分｢%1｣の階層が出力できる階層を超えています。").arg(st.curKubunName), mb::Critical,
                             QStringLiteral("OtherMeisai_Make"));
            platform::msgBox(kFailed, mb::Exclamation);
            return 1;
        }
        // A copy is sorted, after the class level has been put in, so the order follows the final
        // parents and the statement keeps its own.
        std::vector<MeisaiRow> rows = s.rows();
        std::stable_sort(rows.begin(), rows.end(), byParentKey);
        if (const auto refused = FieldFit_Chk(rows, c)) {
            platform::msgBox(*refused, mb::Exclamation);
            return 1;
        }
        for (const MeisaiRow& m : rows) {
            QByteArray line;
            TxtRec7_Line(line, m, c);
            file += line;
            file += "\r\n";
        }
    }
    // Written under a work name and put in place whole: a failure keeps the
    // old file.
    OutputFiles own;
    OutputFiles& f = files ? *files : own;
    // A write of fewer bytes than the text holds counts as a failure, as an error does.
    if (!f.writeWhole(st.args.outputPath, [&](QIODevice& dev) { return dev.write(file) == file.size(); })) {
        platform::msgBox(QStringLiteral("FILE WRITE ERROR （内訳明細）    "), mb::Exclamation);
        platform::msgBox(kFailed, mb::Exclamation);
        return 1;
    }
    return 0;
}

// ByPartRoom has its own steps; whatever other kind the run has goes to the cost-item steps.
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

int ExportSteps::writeOwn(TrvRunState& st, OutputFiles* files)
{
    return of(st).writeOwn(st, files);
}

} // namespace modOutTrv
