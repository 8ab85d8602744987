/*
 * Runs the older-version input and output commands of the project manager, from the first question
 * to the closing message box. The inputs are loops: source, name, checks, lock and conversion,
 * where an unusable answer leads back to the source choice and an empty one ends the command
 * quietly. The outputs settle the name first and then share writeOut, which takes the locks, opens
 * the databases and converts. Locks, cursor, run window and the unpacked source belong to local
 * objects, so early returns and exceptions give them back too.
 */
#include "exchange/older/vxm_runs.h"

#include "app/locks.h"
#include "app/project_state.h"
#include "app/rights.h"
#include "common/progress.h"
#include "exchange/older/vxm_export.h"
#include "exchange/older/vxm_import.h"
#include "exchange/older/vxm_layout.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "projects/project_files.h"
#include "projects/v2_output.h"
#include "worktransfer/ver_conv.h"

#include <QDir>
#include <algorithm>
#include <QFileInfo>
#include <QCursor>
#include <QGuiApplication>

namespace modVer3Conv {

namespace mb = platform::mb;
using projects::NameDialogMode;
using projects::NameSubject;

namespace {

const QString kConfirm = QStringLiteral("確認");
const QString kStopped = QStringLiteral("変換処理は中止しました。");
const QString kNotEnded = QStringLiteral("変換処理が正常に終了しませんでした。");
const QString kEnded = QStringLiteral("変換処理が終了しました。");

// Qt stacks override cursors, so the one set here needs exactly one restore; the destructor gives
// it also when the conversion throws.
struct Hourglass {
    Hourglass() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Hourglass() { QGuiApplication::restoreOverrideCursor(); }
};

// The run window of a conversion ("データ作成中", Bar1 the share of the
// tables done): the step text names the table being converted, the stop
// button (when offered) is heard between tables. Closed when the run ends.
class RunProgress final : public mdlConvert::VerConvProgress, public OutProgress {
public:
    RunProgress(int tables, bool stoppable) : tables_(tables > 0 ? tables : 1)
    {
        progress::RunWindow& w = progress::runWindow();
        // The cancel flag lives in the shared run window and not in this object. Without the
        // reset, a stop left from an earlier run would end this one at its first stopRequested.
        w.setCancelFlg(0);
        w.open(QStringLiteral("作表情報"), stoppable);
        w.setStep(QStringLiteral("データ作成中"));
        w.setBar1(0);
        progress::DoEvents();
    }
    ~RunProgress() override { progress::runWindow().close(); }
    RunProgress(const RunProgress&) = delete;
    RunProgress& operator=(const RunProgress&) = delete;

    // The two overloads report against different totals: this one uses the table count given at
    // construction, the other the count passed with the call.
    void table(const QString& label, int position) override { show(label, position, tables_); }
    void table(const QString& label, int position, int count) override { show(label, position, count); }
    bool stopRequested() override
    {
        // Pending events are handled before the flag is read, so that a click on the stop button
        // made during the last table is already counted.
        progress::DoEvents();
        return progress::runWindow().cancelFlg() == 1;
    }

private:
    static void show(const QString& label, int position, int count)
    {
        progress::RunWindow& w = progress::runWindow();
        w.setStep(label);
        // Position 0 changes only the text and leaves the bar where it is. The share is
        // whole-number division: table 7 of 29 gives 700 / 29 = 24. The cap holds the bar at 100
        // should a position exceed the count.
        if (position > 0)
            w.setBar1(std::min(100, position * 100 / std::max(1, count)));
        progress::DoEvents();
    }
    int tables_;
};

// Lock rows given back when the command ends, whichever way.
struct Locks {
    app::AppState& s;
    std::vector<std::pair<app::LockKind, QString>> held;
    ~Locks()
    {
        // Only rows recorded in held are given back. A row that take found busy was not recorded,
        // so the other login keeps it.
        for (const auto& [code, db] : held)
            mdlChgSQL::HaitaUnlock(s, code, db);
    }
    // False (after the holder's message) when another login holds `db`.
    bool take(app::LockKind code, const QString& db)
    {
        if (mdlChgSQL::HaitaLock(s, code, db) == app::LockResult::Busy) {
            projects::busyBox(s);
            return false;
        }
        held.emplace_back(code, db);
        return true;
    }
};

// Exists has no box here and falls to the default branch, because both input loops deal with it
// before they call this.
void outcomeBox(InOutcome o, const QString& done)
{
    switch (o) {
    case InOutcome::Done: platform::msgBox(done); break;
    case InOutcome::Stopped: platform::msgBox(kStopped, mb::Information); break;
    // a refusal told by its own message still ends as a run that did not end
    case InOutcome::Refused:
    case InOutcome::Failed: platform::msgBox(kNotEnded, mb::Information); break;
    default: break;
    }
}

// An error that writeOut has already shown with its own text arrives here as Failed, so the user
// sees the not-ended box after it.
void outcomeBox(OutOutcome o)
{
    platform::msgBox(o == OutOutcome::Written ? kEnded : o == OutOutcome::Stopped ? kStopped : kNotEnded,
                     o == OutOutcome::Written ? 0 : mb::Information);
}

// The master database a master kind is written out from or read into.
QString masterDatabase(int kind)
{
    // Kinds 1 and 5 have no fixed database, so they come back empty; the input asks for a name and
    // the output offers the master list instead.
    switch (kind) {
    case 2: return QStringLiteral("Q80_単位ﾏｽﾀｰ");
    case 3: return QStringLiteral("Q80_用途ﾏｽﾀｰ");
    case 4: return QStringLiteral("Q80_構造ﾏｽﾀｰ");
    case 6: return QStringLiteral("Q80_科目設定");
    default: return {};
    }
}

} // namespace

OutFolders olderOutputFolders(const app::AppState& s)
{
    const QString root = platform::paths::dataRoot();
    return {s.shareRoot, root + QStringLiteral("/TEV8/QZ/TEMP"), root};
}

QString OldDataInDoneText(int versionCode)
{
    const QString done = QStringLiteral("変換処理が終了しました。再計算してください。");
    // After this return only 30 and 35 are left, which is what lets the caption below be a choice
    // between two.
    if (versionCode != 30 && versionCode != 35)
        return done;
    return done + QStringLiteral("\r\n") + (versionCode == 30 ? QStringLiteral("Ver.3.2") : QStringLiteral("Ver.3.5")) +
           QStringLiteral(" 形式のデータには仕上区分・場所・建具の階がないため、空白で取り込みました。"
                          "\r\n同じ建具記号を複数の階で使っている場合は、建具の階を入力してから計算してください。");
}

void OldDataIn_Run(projects::Manager& m, int versionCode, OlderQuestions& q)
{
    app::AppState& s = m.state();
    // The source is chosen anew on each turn. A rejected name therefore drops the previous
    // SourceChoice and with it the unpacked work folder.
    for (;;) {
        SourceChoice source = q.chooseSource(versionCode, 0);
        if (source.empty())
            return;
        const QString name =
            q.askName(source.name, NameDialogMode::OlderDataIn, NameSubject::Data, versionCode).trimmed();
        if (name.isEmpty())
            return;
        const QString db = projects::databaseOf(name);
        // An existing project is refused here, before the system files are locked and any table is
        // read. The conversion can still answer Exists, which also leads back to the source
        // choice.
        if (const auto found = projects::FindProjectMdf(s, db)) {
            platform::msgBox(QStringLiteral("『") + db + QStringLiteral("』は既に下記フォルダに存在します。物件変換では上書き変換できません。\r\n") +
                                 found->folder,
                             mb::Exclamation, QStringLiteral("ファイル名確認"));
            continue;
        }
        // not the name of a system database, a name master or a list file
        if (!app::Chk_NewName(s, db))
            continue;
        // the new project's creation holds its own lock on the target
        // (projects::CreateFilledProject), which refuses any other row on
        // it; the system files stay as they are while it runs
        if (mdlChgSQL::SysFileLock(s, false) == app::LockResult::Busy) {
            platform::msgBox(QStringLiteral("ｼｽﾃﾑﾌｧｲﾙが編集中です。しばらくしてから再実行して下さい。"), mb::Exclamation, kConfirm);
            continue;
        }
        // Declared only after the lock was obtained, so it cannot release one that was refused. It
        // lives to the end of the loop turn, which means the system files stay locked through the
        // closing box and the list refresh.
        struct SysFileRelease {
            app::AppState& s;
            ~SysFileRelease() { mdlChgSQL::SysFileUnlock(s, false); }
        } sysFile{s};
        InOutcome o;
        {
            Hourglass wait;
            RunProgress shown(static_cast<int>(Ver3Tbl_List(0, versionCode).size()), true);
            // The last argument tells the conversion whether the data file was unpacked from
            // save-format volumes or lies directly on an older server's share.
            o = Ver3Conv_In(s, source.dataFile, name, versionCode, &shown, source.fdd != nullptr);
        }
        source.fdd.reset(); // the work folder goes now
        if (o == InOutcome::Exists)
            continue;
        outcomeBox(o, OldDataInDoneText(versionCode));
        // The list is read again after a stopped or failed run too, not only after a finished one.
        projects::BukkenList_Refresh(m);
        return;
    }
}

void OldMstIn_Run(projects::Manager& m, int versionCode, int kind, OlderQuestions& q)
{
    app::AppState& s = m.state();
    // It overwrites the shared masters: the master management right.
    if (!app::rights::check(s, app::rights::Need::Master))
        return;
    for (;;) {
        SourceChoice source = q.chooseSource(versionCode, kind);
        if (source.empty())
            return;
        // For kinds 2, 3, 4 and 6 the name stays empty and the target is the fixed master. Kinds 1
        // and 5 replace both below.
        QString name;
        QString target = masterDatabase(kind);
        if (kind == 1 || kind == 5) {
            name = q.askName(source.name, NameDialogMode::OlderMasterIn, projects::masterSubject(kind), versionCode)
                       .trimmed();
            if (name.isEmpty())
                return;
            // The prefixed form serves the name check and the lock, while the conversion is given
            // the bare name: for "ABC" the lock is on "Q80_ABC" and Ver3MstConv_In receives "ABC".
            target = QStringLiteral("Q80_") + name;
            // not the name of a project, a system database or a master of the other kind
            if (!app::Chk_MstName(s, target, kind == 1 ? 1 : 2))
                continue;
        }
        // Declared inside the loop, so that going back to the source choice releases the row
        // before the user is asked again.
        Locks locks{s, {}};
        if (!locks.take(app::LockKind::Ver3MstIn, target))
            continue;
        InOutcome o;
        {
            Hourglass wait;
            RunProgress shown(static_cast<int>(Ver3Tbl_List(kind, versionCode).size()), true);
            o = Ver3MstConv_In(s, source.dataFile, kind, versionCode, name, &shown);
        }
        source.fdd.reset();
        if (o == InOutcome::Exists) {
            platform::msgBox(QStringLiteral("同名ファイルがすでに存在します。ﾏｽﾀｰ変換では上書き変換できません。"), mb::Exclamation);
            continue;
        }
        outcomeBox(o, kEnded);
        return;
    }
}

namespace {

// The name loop of an output: an existing first volume confirmed, No
// asking again (a name from the dialog) or ending. Empty: ended.
QString chooseOutput(const OutFolders& f, int kind, int versionCode, const std::function<QString()>& ask, bool again)
{
    for (;;) {
        const QString name = ask().trimmed();
        if (name.isEmpty())
            return {};
        // A project name arrives bare and gets its prefix here; a master name already carries it
        // from OldMstOut_Run. For Ver.4.0 the project "ABC" is looked for as "Q40_ABC", for
        // Ver.3.2 as "ABC".
        const QString file = kind == 0 ? namePrefix(versionCode) + name : name;
        // The first volume's extension is the first two characters of the kind's pattern followed
        // by 1, so a pattern beginning with "00" gives "001".
        const QString first = f.target + u'/' + file + u'.' + volumePattern(kind).left(2) + u'1';
        // The name is free text and may contain path parts such as "..", so the finished path is
        // tested, not the name. A path outside the target folder ends the command instead of
        // asking again.
        if (!platform::paths::insideRoot(f.target, first)) {
            platform::msgBox(kNotEnded + QStringLiteral("\r\n") + name, mb::Critical);
            return {};
        }
        // The question is put only when the first volume exists. The name returned is the one
        // asked for, without the prefix added above for a project.
        if (!QFileInfo::exists(first) ||
            platform::msgBox(platform::paths::shown(first) + QStringLiteral("は既に存在します。上書きしますか？"),
                             mb::YesNo | mb::Exclamation, QStringLiteral("ファイル名確認")) == mb::Yes)
            return name;
        // A fixed master name would come back the same on the next turn and repeat the question
        // for ever, so No ends the command there.
        if (!again)
            return {};
    }
}

void writeOut(projects::Manager& m, int kind, int versionCode, const QString& sourceDb, const QString& outputName)
{
    app::AppState& s = m.state();
    Locks locks{s, {}};
    const app::LockKind code = kind == 0 ? app::LockKind::Ver3BukkenOut : app::LockKind::Ver3MstOut;
    // Both rows are needed: the source, and the template that the version's output starts from. If
    // the second is busy, the destructor frees the first on return. As Ver.4.0 shares the Ver.3.5
    // templates of kinds 2, 3, 4 and 6, outputs of those two versions compete for the same
    // template row.
    if (!locks.take(code, sourceDb) || !locks.take(code, olderTemplateName(kind, versionCode)))
        return;
    // Starts as Failed, so an exception at any step before the result is assigned still closes
    // with the not-ended box.
    OutOutcome o = OutOutcome::Failed;
    try {
        Hourglass wait;
        auto source = s.openDatabase(sourceDb);
        // Only a project output opens the unit master; for the master kinds the pointer passed on
        // stays null.
        std::unique_ptr<platform::db::Connection> units;
        if (kind == 0) {
            projects::OutlineChecks(*source, versionCode);
            units = s.openDatabase(QStringLiteral("Q80_単位ﾏｽﾀｰ"));
        }
        OutFolders f = olderOutputFolders(s);
        QDir().mkpath(f.localTemp);
        // a project's filling offers no stop
        RunProgress shown(static_cast<int>(Ver3Tbl_List(kind, versionCode).size()), kind != 0);
        o = Ver3Conv_Out(*source, units.get(), {kind, versionCode, outputName}, f, &shown);
    } catch (const platform::Error& e) {
        platform::msgBox(e.description(), mb::Critical);
    }
    outcomeBox(o);
}

} // namespace

void OldDataOut_Run(projects::Manager& m, int versionCode, OlderQuestions& q)
{
    const QString project = m.txtName.trimmed();
    if (project.isEmpty() || !isOlderVersionCode(versionCode))
        return;
    // The master caption is asked for although this is data, because the data caption of 40 is
    // "VXM", from which mid(4) would leave nothing. "Ver.4.0" leaves "4.0", shown as " 4.0 ".
    if (platform::msgBox(projects::V2ConfirmText(QStringLiteral(" ") + versionCaption(versionCode, true).mid(4) + u' '),
                         mb::OKCancel | mb::Information, kConfirm) != mb::OK)
        return;
    const OutFolders f = olderOutputFolders(m.state());
    const QString name = chooseOutput(
        f, 0, versionCode,
        [&] { return q.askName(project, NameDialogMode::OlderDataOut, NameSubject::Data, versionCode); }, true);
    if (!name.isEmpty())
        writeOut(m, 0, versionCode, projects::databaseOf(project), name);
}

void OldMstOut_Run(projects::Manager& m, int versionCode, int kind, OlderQuestions& q)
{
    // Kind 0 belongs to OldDataOut_Run, and a finish-list file can be written for Ver.4.0 only.
    // Other combinations end without a message.
    if (kind < 1 || kind > 6 || !isOlderVersionCode(versionCode) || (kind == 5 && versionCode != 40))
        return;
    const bool picked = kind == 1 || kind == 5;
    const QString source = picked ? q.pickMaster(kind).trimmed() : masterDatabase(kind);
    if (source.isEmpty())
        return;
    // The current prefix is exchanged for the older one: "Q80_ABC" becomes "Q35_ABC" for Ver.3.5
    // and plain "ABC" for Ver.3.2.
    const QString base = source.startsWith(u"Q80_") ? source.mid(4) : source;
    const OutFolders f = olderOutputFolders(m.state());
    const QString prefix = namePrefix(versionCode);
    const auto asked = [&] {
        const QString n =
            q.askName(base, NameDialogMode::OlderMasterOut, projects::masterSubject(kind), versionCode).trimmed();
        // A cancelled dialog must stay empty. With the prefix added, chooseOutput would take
        // "Q35_" for a name and go on.
        return n.isEmpty() ? n : prefix + n;
    };
    const QString name = picked ? chooseOutput(f, kind, versionCode, asked, true)
                                : chooseOutput(
                                    f, kind, versionCode, [&] { return prefix + base; }, false);
    if (!name.isEmpty())
        writeOut(m, kind, versionCode, source, name);
}

} // namespace modVer3Conv
