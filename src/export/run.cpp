/*
 * Carries out one export, from the arguments to the written text file. TrvOut_Main makes a new
 * TrvRunState and hands it to run(), which loads names and options, opens the work database,
 * builds the levels and details, and then stores and writes the statement lines. The stages pass
 * their results on through that state, so their order matters. Optional steps in RunParts can
 * prepare, add details, finish, or write a file of their own. Errors thrown on the way become a
 * message and RunFailed.
 */
#include "export/run.h"

#include "app/schema/databases.h"
#include "app/workfile.h"
#include "export/kaisou.h"
#include "platform/messages.h"
#include "worktransfer/jobs.h"

#include <QDir>
#include <QFileInfo>

namespace modOutTrv {

namespace {

namespace mb = platform::mb;
using platform::db::Connection;

const QString kFailed = QStringLiteral("TRELVAN標準TXT出力に失敗しました。");

const platform::db::TableDef& statementDef()
{
    const schema::SystemDatabase* db = schema::systemDatabase(schema::kEstimateExportWork);
    return *db->def.table(u"内訳明細");
}


// A project without the class table gives an empty list, not an error.
std::vector<ClassName> classNames(Connection& project, const QString& table)
{
    std::vector<ClassName> out;
    if (!project.tableExists(table))
        return out;
    // The table is one of the two class tables (never typed).
    for (auto rs = project.query(QStringLiteral("SELECT 分類3, 分類名称 FROM ") + table); !rs->eof(); rs->moveNext())
        out.push_back({valueNumber(rs->value(0)), rs->value(1).toDisplayText()});
    return out;
}

// The first row's columns of a table, or none.
std::optional<std::vector<Value>> firstRow(Connection& project, const QString& sql)
{
    // Callers test the optional, so a table without rows leaves the fields of the run state as
    // they were.
    auto rs = project.query(sql);
    if (rs->eof())
        return std::nullopt;
    std::vector<Value> v;
    for (int i = 0; i < rs->fieldCount(); ++i)
        v.push_back(rs->value(i));
    return v;
}

// st.outKind must be set before this call, because it decides whether the cost item options are
// read.
void loadState(TrvRunState& st)
{
    Connection& project = *st.env.project;
    st.naigaiNameList = classNames(project, QStringLiteral("内外名称"));
    st.kubunNameList = classNames(project, QStringLiteral("区分名称"));
    if (const auto a11 = firstRow(project, QStringLiteral("SELECT 工事名称 FROM O_共通概要A11")))
        st.kojiName = (*a11)[0];
    if (const auto v2 = firstRow(project, QStringLiteral("SELECT 部位名称指示, 工事科目コード, 建具付属材規格指示, 木材規格指示 "
                                                         "FROM オプションＶ２"))) {
        st.buiNameSiji = valueNumber((*v2)[0]);
        st.kojiKamokuCode = (*v2)[1].toDisplayText();
        st.tateguKikakuSiji = valueNumber((*v2)[2]);
        st.mokuzaiKikakuSiji = valueNumber((*v2)[3]);
    }
    if (st.outKind == ByCostItem) {
        st.yosoPos1 = st.yosoPos3 = st.yosoPos5 = 0;
        // The test uses args.kind, since outKind is ByCostItem for the version by floor as well.
        const QString stem = st.args.kind == ByCostItemFloor ? QStringLiteral("V4_Opt_科目別階別集計要素")
                                                              : QStringLiteral("V4_Opt_科目別集計要素");
        QStringList cols;
        for (int i = 1; i <= 6; ++i)
            cols << stem + QString::number(i);
        cols << QStringLiteral("V4_Opt_科目別集計ﾀｲﾌﾟ");
        if (const auto v4 = firstRow(project, QStringLiteral("SELECT ") + cols.join(QStringLiteral(", "))
                                                  + QStringLiteral(" FROM オプションＶ４ WHERE キー = 1"))) {
            // Positions count from 1, and 0 means that the element is not used. The settings "3",
            // "1", "5" give yosoPos3 = 1, yosoPos1 = 2 and yosoPos5 = 3. If an element is set
            // twice, the later position stays.
            for (int i = 1; i <= 6; ++i) {
                const QString e = (*v4)[size_t(i - 1)].toDisplayText().trimmed();
                if (e == u"1")
                    st.yosoPos1 = i;
                else if (e == u"3")
                    st.yosoPos3 = i;
                else if (e == u"5")
                    st.yosoPos5 = i;
            }
            // Index 6 is the summary type, added after the six elements. Null or empty counts as
            // type 1, as in OutOpt_Read.
            const Value t = (*v4)[6];
            st.kamokuSyukeiType = t.isNull() || t.isEmpty() ? 1 : valueNumber(t);
        }
    }
}

// The run-only marks are 0 in every line the file gets, and a Null 均等割
// is stored (and written) as 0.
void resetRunColumns(Statement& s)
{
    for (int i = 0; i < s.size(); ++i) {
        MeisaiRow& r = s.row(i);
        r.gyosha1 = r.gyosha2 = r.jinko1 = r.jinko2 = 0;
        if (!r.kintou)
            r.kintou = 0;
    }
}

// Copies the arguments into the state first, because loadState and the later stages read them
// there. RunNoLevels is kept apart from RunFailed so that the caller can offer another attempt.
int run(TrvRunState& st, const RunParts& parts)
{
    const TrvOutArgs& a = st.args;
    st.naigaiMarkL = a.naigaiMarkL;
    st.naigaiMarkR = a.naigaiMarkR;
    st.kubunMarkL = a.kubunMarkL;
    st.kubunMarkR = a.kubunMarkR;
    st.setSuryo = a.setSuryo;
    st.tateguZeroOff = a.tateguZero;
    st.naigaiKeiOff = a.naigaiKei;
    st.daiBuiOut = st.choices.daiBuiOut;
    switch (a.kind) {
    case ByCostItem:
        st.outKind = ByCostItem;
        st.kagamiTbl = QStringLiteral("科目鑑");
        st.syukeiTbl = QStringLiteral("科目別集計");
        break;
    // The kind by floor is handled as ByCostItem with other tables. Code that must tell the two
    // apart has to look at args.kind.
    case ByCostItemFloor:
        st.outKind = ByCostItem;
        st.kagamiTbl = QStringLiteral("科目階鑑");
        st.syukeiTbl = QStringLiteral("科目別階別集計");
        break;
    default:
        st.outKind = a.kind;
        break;
    }
    st.outSuryo = a.suryo;
    st.roundMode = a.rounding;
    st.nameSep = a.nameSep;
    st.headList.clear();
    st.headList2.clear();
    if (st.env.units)
        TaniList_Load(st, *st.env.units);

    // The work database must be open before Meisai_Upgrade and the store at the end; the options
    // in loadState come from the project instead.
    st.cnWork = OpenWorkDatabase(st.env.templateFile, st.env.workFile);
    loadState(st);

    if (st.outKind == ByPartRoom && !parts.steps) {
        // The by-part-and-room output lives in its steps; without them there
        // is nothing to write.
        platform::msgBox(kFailed, mb::Exclamation);
        return RunFailed;
    }
    // The steps prepare once the names and options are loaded, but before the heads and levels are
    // made.
    if (parts.steps && !parts.steps->prepare(st))
        return RunFailed;
    if (st.outKind != ByPartRoom)
        KagamiHeads_Load(st, *st.env.project);
    // The columns must be in place before the lines are stored in this table.
    Meisai_Upgrade(*st.cnWork);

    // Output by part and room makes no levels here, so RunNoLevels arises only for the other
    // kinds.
    if (st.outKind != ByPartRoom && !Kaisou_Make(st, a.version))
        return RunNoLevels;
    st.curKubunCode.clear();
    st.curKubunName.clear();
    st.kubunEachMode = false;

    bool failed = false;
    if (parts.steps) {
        // Failed details do not end the run: finish and the writing still follow, and the failure
        // shows in the final result. A failed finish ends it at once.
        failed = !parts.steps->details(st, a.version);
        if (!parts.steps->finish(st, a.version))
            return RunFailed;
        // A negative result means that the steps wrote no file of their own, and the general
        // writer below takes over. 0 means written, and a positive result means failed.
        if (const int own = parts.steps->writeOwn(st, parts.files); own >= 0)
            return own == 0 && !failed ? RunDone : RunFailed;
    }
    // Comes before both the store and the file, so that the two get the same values.
    resetRunColumns(st.meisai);
    // Heads with more lines than the format allows refuse the file before
    // anything is stored or written.
    if (!Limit_Chk(st.meisai))
        return RunFailed;
    try {
        st.meisai.store(*st.cnWork);
    } catch (const platform::Error& e) {
        platform::msgBox(e.description(), mb::Critical, QStringLiteral("ｴﾗｰﾒｯｾｰｼﾞ"));
        return RunFailed;
    }
    // The file from the lines in memory: the table holds the same values.
    const WriteResult w = TxtFile_WriteStatement(st, a.outputPath, a.version, parts.files);
    st.naigaiNameList.clear();
    st.kubunNameList.clear();
    // Refused brings its own message, while Failed leaves the switch for the general one. A
    // written file still returns RunFailed when the details had failed.
    switch (w.outcome) {
    case WriteOutcome::Written:
        return failed ? RunFailed : RunDone;
    case WriteOutcome::Refused:
        platform::msgBox(w.message, mb::Exclamation);
        return RunFailed;
    case WriteOutcome::Failed:
        break;
    }
    platform::msgBox(kFailed, mb::Exclamation);
    return RunFailed;
}

} // namespace

// Brings the statement table of the work database up to the schema by adding the columns it lacks
// and altering two. A column that cannot be changed is left as it is and the run goes on.
void Meisai_Upgrade(Connection& work)
{
    const platform::db::TableDef& def = statementDef();
    // The connection's error collecting is switched on for this work only. The old setting is put
    // back at the end, after the collected errors are cleared, so that failures ignored here do
    // not show up later.
    const bool collecting = work.collectErrors();
    work.setCollectErrors(true);
    for (const platform::db::ColumnDef& c : def.columns) {
        try {
            if (!work.columnExists(def.name, c.name))
                work.addColumn(def.name, c);
        } catch (const platform::Error&) {
            // a column the table has under another spelling stays
        }
    }
    for (const char16_t* wide : {u"部位名", u"科目コード"}) {
        try {
            work.alterColumn(def.name, *def.column(wide));
        } catch (const platform::Error&) {
        }
    }
    work.errors().clear();
    work.setCollectErrors(collecting);
}

std::unique_ptr<Connection> OpenWorkDatabase(const QString& templateFile, const QString& workFile)
{
    const QFileInfo t(templateFile);
    // A template that does not exist is first written into its own folder, since the copy below
    // needs it.
    if (!t.exists())
        worktransfer::WriteCalcTemplates(t.absolutePath());
    // The folder of the work file is made before the copy. The connection is opened on the copy,
    // so the run's lines do not go into the template.
    QDir().mkpath(QFileInfo(workFile).absolutePath());
    worktransfer::CopyWorkFile(templateFile, workFile);
    return Connection::open(app::JetSettings(workFile));
}

int TrvOut_Main(const TrvOutArgs& args, const TrvChoices& choices, const ExportEnv& env, const RunParts& parts)
{
    // The state is new for each call, so a repeat after RunNoLevels takes nothing over from the
    // first attempt.
    TrvRunState st;
    st.args = args;
    st.choices = choices;
    st.env = env;
    // The result starts as RunFailed, and only a run() that returns normally can change it.
    int result = RunFailed;
    try {
        result = run(st, parts);
    } catch (const platform::Error& e) {
        platform::msgBox(e.description(), mb::Critical, QStringLiteral("ｴﾗｰﾒｯｾｰｼﾞ"));
        result = RunFailed;
    } catch (const std::exception& e) {
        platform::msgBox(QString::fromUtf8(e.what()), mb::Critical, QStringLiteral("ｴﾗｰﾒｯｾｰｼﾞ"));
        result = RunFailed;
    }
    // The clean-up: the work database closes; the lists go with the state.
    if (st.cnWork)
        st.cnWork->close();
    // Runs after success and after a caught error alike, as both paths come through here.
    TaniList_Clear(st);
    return result;
}

} // namespace modOutTrv
