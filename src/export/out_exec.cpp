/*
 * Takes the export dialog's entries through checking, saving and running. Out_Exec leads: in
 * export mode it checks the project and makes the output path ready, then in both modes it checks
 * the comment widths, saves the settings and, when exporting, runs TrvOut_Main and reports.
 * OutArgs and OutChoices turn the entries into the run's input, while V4Values and V5Values turn
 * the same entries into the stored form, so a new entry may need a place in both pairs. The
 * checked path and the 建具記号変換 value are not entries; Out_Exec puts them into the arguments after
 * the conversion.
 */
#include "export/out_exec.h"

#include "common/sjis_text.h"
#include "platform/messages.h"
#include "platform/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace dlg_OutTrv_logic {

namespace {

namespace mb = platform::mb;
using platform::Value;

const QString kDone = QStringLiteral("TRELVAN標準TXT出力終了");
const QString kNotDone = QStringLiteral("TRELVAN標準TXT出力は正常終了しませんでした。");
const QString kNl = QStringLiteral("\r\n");

struct SummaryTable {
    QString table, notOpen, empty;
};

// Kinds 0 and 3 share the default table 科目別集計; only 1 and 2 have tables of their own. The texts
// differ because an unreadable table calls for a repair and an empty one for a recalculation.
SummaryTable summaryTableOf(int kind)
{
    const QString repair = QStringLiteral("物件管理の修復を実行してください．");
    const QString again = QStringLiteral("再計算後、TRELVANﾃﾞｰﾀ出力をおこなってください．");
    switch (kind) {
    case 1:
        return {QStringLiteral("部分別集計"), QStringLiteral("部分別集計テーブルが開けません．処理を中止します．") + kNl + repair,
                QStringLiteral("部分別集計テーブルにデータがありません．処理を中止します．") + kNl + again + kNl
                    + QStringLiteral("または建物概要の部分設定をおこなっているか確認してください．")};
    case 2:
        return {QStringLiteral("科目別階別集計"),
                QStringLiteral("科目別階別集計計テーブルが開けません．処理を中止します．") + kNl + repair,
                QStringLiteral("科目別階別集計テーブルにデータがありません．処理を中止します．") + kNl
                    + QStringLiteral("概要３で階別科目別集計表を作成するにチェック後、再計算してからTRELVANﾃﾞｰﾀ出力をおこなってください．")};
    default:
        return {QStringLiteral("科目別集計"), QStringLiteral("科目別集計テーブルが開けません．処理を中止します．") + kNl + repair,
                QStringLiteral("科目別集計テーブルにデータがありません．処理を中止します．") + kNl + again};
    }
}


// The checks of the project before an export; false when one refused.
bool projectCheck(Connection& project, const DialogEntries& e, int& tateguKigoHenkan, bool& noFormulaCheck)
{
    // This read stands outside the inner try, so a platform::Error here goes up to Out_Exec, which
    // shows the error's own description.
    tateguKigoHenkan = modOutTrv::valueNumber(project.scalar(QStringLiteral("SELECT 建具記号変換 FROM オプションＶ２")));
    const SummaryTable t = summaryTableOf(e.kind);
    bool hasRows = false;
    // An error while counting is taken to mean that the table cannot be opened, and the user gets
    // the repair text of the kind instead of the database's description.
    try {
        // The table is one of the three summary tables (never typed).
        hasRows = modOutTrv::valueNumber(project.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + t.table)) > 0;
    } catch (const platform::Error&) {
        platform::msgBox(t.notOpen, mb::Critical);
        return false;
    }
    if (!hasRows) {
        platform::msgBox(t.empty, mb::Critical);
        return false;
    }
    // Output per finish class needs the project summarised by all three switches. One 0 is enough
    // to refuse (1, 1, 0 refuses), and so is an option table without a row. The loop reads three
    // columns of one row, so it does not move the record set on.
    if (e.kind == 3 && e.kubunOut()) {
        const auto rs = project.query(QStringLiteral("SELECT V4_Opt_内部仕上区分集計, V4_Opt_外部仕上区分集計, V4_Opt_雑仕上区分集計 "
                                                     "FROM オプションＶ４"));
        bool any0 = rs->eof();
        for (int i = 0; !rs->eof() && i < 3; ++i)
            if (modOutTrv::valueNumber(rs->value(i)) == 0)
                any0 = true;
        if (any0) {
            platform::msgBox(QStringLiteral("仕上区分別に集計されていないため、仕上区分別に出力できません．"), mb::Exclamation);
            return false;
        }
    }
    // The value 10 does not refuse the export; it only makes Out_Exec show a warning later. A
    // project without the table バージョン counts as checked normally.
    noFormulaCheck = false;
    if (project.tableExists(QStringLiteral("バージョン")))
        noFormulaCheck = modOutTrv::valueNumber(project.scalar(QStringLiteral("SELECT チェック計算フラグ FROM バージョン"))) == 10;
    return true;
}

// Widths are counted in Shift-JIS bytes, not characters: 内外 is 2 characters but 4 bytes.
int lenB(const QString& s)
{
    return kyotu::SjisLenB(s);
}

QString widthMessage(const QString& what, int bytes)
{
    const QString n = QString::number(bytes);
    return what + QStringLiteral("変更ｺﾒﾝﾄ名称が") + n + QStringLiteral("ﾊﾞｲﾄを超えています。") + kNl + what
           + QStringLiteral("変更ｺﾒﾝﾄ名称が") + n + QStringLiteral("ﾊﾞｲﾄ以内で入力して下さい。");
}

} // namespace

std::optional<QString> OutputFile_Chk(const QString& typed, const QString& defaultFolder)
{
    QString path = typed.trimmed();
    if (path.isEmpty()) {
        platform::msgBox(QStringLiteral("出力ﾌｧｲﾙ名が指定されていません。"), mb::Information);
        return std::nullopt;
    }
    // The parts are taken from the text as typed. The extension added below changes neither drive
    // nor folder, so the later tests on `parts` still hold.
    PathParts parts = Path_Split(path);
    if (!parts.ext.isEmpty() && parts.ext.compare(QStringLiteral("txt"), Qt::CaseInsensitive) != 0) {
        platform::msgBox(QStringLiteral("ﾌｧｲﾙ ") + path + QStringLiteral(" は正しくありません。"), mb::Information);
        return std::nullopt;
    }
    // Both "abc" and "abc." end as "abc.txt"; the second case adds no second dot. A typed
    // "abc.TXT" keeps its spelling.
    if (parts.ext.isEmpty() && !path.endsWith(u'.'))
        path += QStringLiteral(".txt");
    else if (parts.ext.isEmpty())
        path += QStringLiteral("txt");
    // Only a name with neither drive nor folder goes into the default folder. A path with a
    // backslash or a drive is converted to this machine's form; one written with forward slashes
    // alone is used as typed. The file tests below need the converted path.
    if (parts.drive.isEmpty() && parts.folder.isEmpty())
        path = QDir(defaultFolder).filePath(path);
    else if (path.contains(u'\\') || !parts.drive.isEmpty())
        path = platform::paths::fromWindows(path); // a path typed in its stored form
    // For a file path absolutePath() is the folder that holds it. A folder that does not exist
    // fails isDir() and is refused, not created.
    const QFileInfo info(path);
    const QFileInfo folder(info.absolutePath());
    if (!folder.isDir() || !folder.isReadable()) {
        platform::msgBox(QStringLiteral("ﾄﾞﾗｲﾌﾞを読み取れません。") + QStringLiteral("ﾃﾞﾊﾞｲｽが正しく動作しているか、")
                             + QStringLiteral("ｲﾝｽﾄｰﾙされているかなどを確認してください。"),
                         mb::Information);
        return std::nullopt;
    }
    if (info.exists()) {
        if (platform::msgBox(QStringLiteral("ﾌｧｲﾙ ") + path + QStringLiteral(" は既に存在しています。上書しますか？"),
                             mb::Question | mb::OKCancel)
            != mb::OK)
            return std::nullopt;
    }
    // The folder must take a new file; the old file stays until the run
    // replaces it.
    QFile probe(platform::paths::workFileFor(path, QStringLiteral("check")));
    // Opening the probe creates a file beside the target, which shows that the folder can be
    // written without touching the old output. A path that names a folder is refused here too,
    // even when the probe opened.
    if (!probe.open(QIODevice::WriteOnly) || info.isDir()) {
        platform::msgBox(info.isDir() ? QStringLiteral("ﾌｧｲﾙ ") + path + QStringLiteral(" は正しくありません。") : probe.errorString(),
                         mb::Critical, QStringLiteral("エラーメッセージ"));
        // The message is built before this, while errorString() still tells of the failed open.
        // remove() also closes the probe, which is open when only the folder test refused.
        probe.remove();
        return std::nullopt;
    }
    probe.close();
    probe.remove();
    return path;
}

// The first width that is too large decides the message, in the order 内外区分, 仕上区分, 大部位. An empty
// optional means that the widths checked fit.
std::optional<QString> CommentWidth_Chk(const DialogEntries& e, const DialogFacts& f)
{
    // A comment takes its left mark, the widest name and its right mark. With the first-use marks
    // a 仕上区分 comment has 7 + 3 bytes of marks, so a name at the 29-byte cut gives 39, which just
    // fits version 2.
    const int naigai = lenB(e.naigaiL) + lenB(e.naigaiR) + f.naigaiMaxLen;
    const int kubun = lenB(e.kubunL) + lenB(e.kubunR) + f.kubunMaxLen;
    const QString naigaiWhat = QStringLiteral("内外区分");
    const QString kubunWhat = QStringLiteral("仕上区分");
    // Version 2 has the tighter limits and does not look at the kind. In the other versions, kind
    // 3 without its first pattern box tests 仕上区分 alone, whatever the summary type and class flag
    // are.
    if (f.kbnCmtFlg == 1) {
        const bool type1 = f.syukeiType == 1;
        const bool byClass = f.kubunSyukeiFlg == 1;
        if (e.version == 2) {
            if (type1 && naigai > 20)
                return widthMessage(naigaiWhat, 20);
            if (type1 && byClass && kubun > 39)
                return widthMessage(kubunWhat, 39);
        } else if (e.kind != 3 || e.siageKubun()) {
            if (type1 && naigai > 32)
                return widthMessage(naigaiWhat, 32);
            if (type1 && byClass && kubun > 63)
                return widthMessage(kubunWhat, 63);
        } else if (kubun > 63) {
            return widthMessage(kubunWhat, 63);
        }
    }
    // The 大部位 comment depends on its own check box and not on kbnCmtFlg. With the marks ＜ and ＞ (4
    // bytes) version 2 leaves 16 bytes for the widest name.
    if (e.daiBui) {
        const int limit = e.version == 2 ? 20 : 32;
        if (lenB(e.daiBuiL) + lenB(e.daiBuiR) + f.daiBuiMaxLen > limit)
            return widthMessage(QStringLiteral("大部位"), limit);
    }
    return std::nullopt;
}

modOutTrv::TrvOutArgs OutArgs(const DialogEntries& e)
{
    modOutTrv::TrvOutArgs a;
    a.projectDb = QStringLiteral("Q80_") + e.projectName;
    a.outputPath = e.outputFile;
    a.kind = e.kind;
    // 数量２ can be chosen for kinds 0 and 2 only; for the others a leftover choice in the entries is
    // ignored. V4Values applies the same rule, so the run and the stored setting agree.
    a.suryo = e.kind == 0 || e.kind == 2 ? e.suryo : 0;
    a.rounding = e.rounding;
    // The first attempt runs with 0; Out_Exec sets 1 for the repeat in cost code order.
    a.orderFlag = 0;
    // Kind 1 has its own blank-insertion box, so the separator comes from bbnInsSpace there and
    // from insSpace otherwise.
    a.nameSep = (e.kind == 1 ? e.bbnInsSpace : e.insSpace) ? QStringLiteral(" ") : QString();
    a.namePattern = e.kamLayout;
    a.portionPattern = e.bbnLayout;
    a.basyoNasi = e.basyoNasi ? 1 : 0;
    a.naigaiMarkL = e.naigaiL;
    a.naigaiMarkR = e.naigaiR;
    a.kubunMarkL = e.kubunL;
    a.kubunMarkR = e.kubunR;
    a.version = e.version;
    a.perKubun = e.kubunOut() ? 1 : 0;
    a.setSuryo = e.setSuryoOnly ? 1 : 0;
    // This flag and naigaiKei are turned round: a checked box gives 0. V5Values stores them the
    // same way.
    a.tateguZero = e.tateguZero ? 0 : 1;
    a.naigaiKei = e.naigaiCut ? 0 : 1;
    return a;
}

// tateguKigoHenkan is not set here, because it is read from the project; Out_Exec fills it in
// afterwards.
modOutTrv::TrvChoices OutChoices(const DialogEntries& e)
{
    modOutTrv::TrvChoices c;
    c.spaceCut = e.spaceCut;
    c.kikakuComment = e.kikakuComment;
    c.daiBuiOut = e.daiBui ? 1 : 0;
    c.daiBuiMarkL = e.daiBuiL;
    c.daiBuiMarkR = e.daiBuiR;
    c.patternChecks = e.patternChecks;
    return c;
}

// Option group choices and the two yes/no boxes for names are stored one higher than in the
// entries, so that a stored type of 0 can mean "not saved yet". Rounding 1 is stored as 2, and
// OutOpt_Read turns 2 back into 1. The layouts and the version are stored as they are.
OptV4Values V4Values(const DialogEntries& e)
{
    OptV4Values v;
    v.kind = e.kind + 1;
    v.suryo = (e.kind == 0 || e.kind == 2 ? e.suryo : 0) + 1;
    v.rounding = e.rounding + 1;
    v.kamLayout = e.kamLayout;
    v.bbnLayout = e.bbnLayout;
    v.basyoNasi = (e.basyoNasi ? 1 : 0) + 1;
    v.insSpace = ((e.kind == 1 ? e.bbnInsSpace : e.insSpace) ? 1 : 0) + 1;
    v.naigaiL = e.naigaiL;
    v.naigaiR = e.naigaiR;
    v.kubunL = e.kubunL;
    v.kubunR = e.kubunR;
    v.daiBuiL = e.daiBuiL;
    v.daiBuiR = e.daiBuiR;
    // The two V4 options run in opposite directions: a checked spaceCut is stored as 0, a checked
    // kikakuComment as 1.
    v.v4Opt1 = e.spaceCut ? 0 : 1;
    v.v4Opt2 = e.kikakuComment ? 1 : 0;
    // conditionsText takes the entry's kind counted from 0, not the raised value in v.kind.
    v.conditions = conditionsText(e.kind, e.patternChecks);
    v.version = e.version;
    return v;
}

OptV5Values V5Values(const DialogEntries& e)
{
    OptV5Values v;
    v.daiBuiOut = e.daiBui ? 1 : 0;
    v.pattern = e.patternIdx;
    v.setSuryo = e.setSuryoOnly ? 1 : 0;
    v.tatHontai = e.tateguZero ? 0 : 1;
    v.naigaiKei = e.naigaiCut ? 0 : 1;
    return v;
}

QString DoneMessage(const QString& path)
{
    return kDone + kNl + QStringLiteral("出力ﾌｧｲﾙ：") + platform::paths::shown(path);
}

// With saveOnly or in settings mode the project is not touched and the output file is not checked,
// so only t.settings has to be set. An export needs the project as well.
OutExecOutcome Out_Exec(const DialogEntries& e, const DialogFacts& f, OutExecTarget& t, bool saveOnly)
{
    int tateguKigoHenkan = 0;
    bool noFormulaCheck = false;
    QString path;
    const bool exporting = e.mode == OutTrvMode::Export && !saveOnly;
    if (exporting) {
        try {
            if (!projectCheck(*t.project, e, tateguKigoHenkan, noFormulaCheck))
                return OutExecOutcome::Stopped;
        } catch (const platform::Error& err) {
            platform::msgBox(err.description(), mb::Critical, QStringLiteral("ｴﾗｰﾒｯｾｰｼﾞ"));
            return OutExecOutcome::Stopped;
        }
        const auto checked = OutputFile_Chk(e.outputFile, t.defaultFolder);
        if (!checked)
            return OutExecOutcome::Stopped;
        path = *checked;
    }
    if (const auto wide = CommentWidth_Chk(e, f)) {
        platform::msgBox(*wide, mb::Critical);
        return OutExecOutcome::Stopped;
    }
    // The warning waits until the checks have passed, so it appears only when the export really
    // goes ahead.
    if (exporting && noFormulaCheck)
        platform::msgBox(QStringLiteral("計算式チェックなし集計のため、数量は正しくない可能性があります"), mb::Exclamation,
                         QStringLiteral("確認"));
    modOutTrv::TrvOutArgs args = OutArgs(e);
    // The checked path replaces the one typed, which may lack its extension or folder.
    args.outputPath = path;
    modOutTrv::TrvChoices choices = OutChoices(e);
    choices.tateguKigoHenkan = tateguKigoHenkan;
    // A failed save is reported but does not hold back an export. It changes the outcome to
    // Stopped only when saving was the whole task.
    bool saved = true;
    try {
        OutOpt_Save(*t.settings, V4Values(e), V5Values(e));
    } catch (const platform::Error& err) {
        saved = false;
        platform::msgBox(err.description(), mb::Critical, QStringLiteral("ｴﾗｰﾒｯｾｰｼﾞ"));
    }
    if (!exporting)
        return saved ? OutExecOutcome::Saved : OutExecOutcome::Stopped;

    int r = modOutTrv::TrvOut_Main(args, choices, t.env, t.parts);
    // Without output levels the user may run once more with orderFlag 1 and without the split per
    // finish class; the other arguments stay, and the overwrite question is not repeated. The
    // second result is reported whatever it is, even another RunNoLevels.
    if (r == modOutTrv::RunNoLevels) {
        if (platform::msgBox(QStringLiteral("集計階層作成に失敗しました。科目ｺｰﾄﾞ順にｿｰﾄし再実行しますか？"), mb::Question | mb::YesNo)
            == mb::Yes) {
            args.orderFlag = 1;
            args.perKubun = 0;
            r = modOutTrv::TrvOut_Main(args, choices, t.env, t.parts);
            platform::msgBox(r == modOutTrv::RunDone ? DoneMessage(path) : kNotDone, mb::Information);
        } else {
            platform::msgBox(kNotDone, mb::Information);
        }
    } else if (r == modOutTrv::RunDone) {
        platform::msgBox(DoneMessage(path), mb::Information);
    }
    // The outcome says only that a run took place, so a failed run returns it too.
    return OutExecOutcome::Ran;
}

} // namespace dlg_OutTrv_logic
