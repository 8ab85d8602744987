/*
 * Writes the CSV exports of one project, from choosing and checking the output name to putting the
 * finished files in place. CsvExport::load() must succeed first: it opens the project and reads
 * the options, comparison projects and flags that later calls use. run() then takes one of two
 * routes: directRun() builds the summaries from the tables, while reportRun() drives a registered
 * report over the local work file, which prepareWorkFile() must have made by then. Both routes
 * write into a CsvStage folder, and only a complete run is moved over the user's files. close(),
 * also called by the destructor, removes the work file and releases the project.
 */
#include "reports/csv/csv_create.h"

#include "app/open_project.h"
#include "app/workfile.h"
#include "common/code_text.h"
#include "common/path_parts.h"
#include "common/kyotu_copytable.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "reports/csv/bui_sum_csv.h"
#include "reports/csv/kamoku_sum_csv.h"
#include "reports/selection/csv_print_main.h"
#include "reports/selection/print_copy.h"
#include "reports/selection/print_info_row.h"
#include "worktransfer/jobs.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <filesystem>

namespace Csv_Create {

using platform::Value;
namespace mb = platform::mb;

const std::vector<CsvKind>& CsvKinds()
{
    // Appends the common ending to the report name to form the end message that run() shows, so
    // kind 3 ends with "部位別資料ＣＳＶファイル出力終了". The report name is given apart from the caption because
    // the two can differ, as for kinds 0 and 8.
    auto k = [](int kind, const char* caption, int panels, int cmp, int code, const char* report) {
        return CsvKind{kind, QString::fromUtf8(caption), panels, cmp, code,
                       QString::fromUtf8(report) + QStringLiteral("ＣＳＶファイル出力終了")};
    };
    const int OF = OutputForm, Q = Quantity, N = NameSpace, C = Compare;
    // The position in this list must equal the kind number, because KindOf() indexes it directly;
    // a new kind goes at the end. The fourth value is the index into hikaku_ as load() fills it (0
    // to 3), or -1 for a kind without a comparison project. Kind 2 has no caption here because its
    // wording depends on project options, see FloorKindCaption().
    static const std::vector<CsvKind> kinds = {
        k(0, "部位別集計形式", OF | N | C, 0, 90, "部位別集計表"),
        k(1, "科目別集計形式", Q | C, 1, 91, "科目別集計表"),
        k(2, "", Q | C, 2, 92, "階別科目別集計表"),
        k(3, "部位別資料", 0, -1, 10, "部位別資料"),
        k(4, "仕上計算書", 0, -1, 20, "仕上計算書"),
        k(5, "建具本体集計表", 0, -1, 70, "建具本体集計表"),
        k(6, "建具塗装集計表", OF, -1, 81, "建具塗装集計表"),
        k(7, "建具ガラス集計表", OF, -1, 82, "建具ガラス集計表"),
        k(8, "建具ﾓﾙﾀﾙｺｰｷﾝｸﾞ集計表", OF, -1, 83, "建具モルタルコーキング集計表"),
        k(9, "建具金物集計表", OF, -1, 84, "建具金物集計表"),
        k(10, "建具その他集計表", OF, -1, 85, "建具その他集計表"),
        k(11, "木材集計表", OF, -1, 30, "木材集計表"),
        k(12, "木材計算書", 0, -1, 40, "木材計算書"),
        k(13, "部分別集計表", 0, -1, 50, "部分別集計表"),
        k(14, "仕上リスト", 0, -1, 60, "仕上リスト"),
        k(15, "仕上部位別数量比較表", 0, -1, 65, "仕上部位別数量比較表"),
        k(16, "建具計算書", 0, -1, 71, "建具計算書"),
        k(17, "建具内装集計表", OF, -1, 86, "建具内装集計表"),
        k(18, "建具階別集計表", 0, -1, 72, "建具階別集計表"),
        k(19, "部位別集計形式", OF | N | C, 3, 190, "部位別集計表"),
        k(20, "仕上計算書", 0, -1, 120, "仕上計算書"),
        k(21, "仕上部位別数量比較表", 0, -1, 165, "仕上部位別数量比較表"),
        k(22, "建具計算書", 0, -1, 171, "建具計算書"),
        k(23, "建具本体集計表", 0, -1, 170, "建具本体集計表"),
        k(24, "建具塗装集計表", OF, -1, 181, "建具塗装集計表"),
        k(25, "建具ガラス集計表", OF, -1, 182, "建具ガラス集計表"),
        k(26, "建具ﾓﾙﾀﾙｺｰｷﾝｸﾞ集計表", OF, -1, 183, "建具モルタルコーキング集計表"),
        k(27, "建具金物集計表", OF, -1, 184, "建具金物集計表"),
        k(28, "建具内装集計表", OF, -1, 186, "建具内装集計表"),
        k(29, "建具その他集計表", OF, -1, 185, "建具その他集計表"),
        k(30, "建具タイプ別集計表", 0, -1, 172, "建具ﾀｲﾌﾟ別集計表"),
    };
    return kinds;
}

// Gives nullptr for a number outside the table. The pointer leads into a static list that is never
// changed, so it may be kept.
const CsvKind* KindOf(int kind)
{
    const auto& all = CsvKinds();
    return kind >= 0 && kind < int(all.size()) ? &all[size_t(kind)] : nullptr;
}

const std::vector<int>& LeftColumnOrder()
{
    // Holds each kind from 0 to 18 exactly once, in an order that departs from the numbers: 15 and
    // 16 follow 4, 17 follows 9 and 18 follows 10.
    static const std::vector<int> order = {0, 1, 2, 3, 4, 15, 16, 5, 6, 7, 8, 9, 17, 10, 18, 11, 12, 13, 14};
    return order;
}

// The type chooses which grouping comes first, and the instruction chooses between floor and
// building type. Type 0 with "2" gives "ﾀｲﾌﾟ別科目別集計形式"; type 1 with a blank instruction gives
// "科目別階別集計形式". Nulls count as 0 and blank. Any other type or instruction, such as "1", gives an
// empty caption.
QString FloorKindCaption(const Value& type, const Value& instruction)
{
    const int t = type.isNull() ? 0 : int(type.toInt());
    const QString i = instruction.isNull() ? QString() : instruction.toText().trimmed();
    if (i.isEmpty() || i == QStringLiteral("2")) {
        const bool byType = i == QStringLiteral("2");
        if (t == 0)
            return byType ? QStringLiteral("ﾀｲﾌﾟ別科目別集計形式") : QStringLiteral("階別科目別集計形式");
        if (t == 1)
            return byType ? QStringLiteral("科目別ﾀｲﾌﾟ別集計形式") : QStringLiteral("科目別階別集計形式");
    }
    return QString();
}

PathParts FileNameSplit(const QString& path)
{
    const kyotu::PathParts k = kyotu::Path_Split(path);
    return {k.drive, k.folder, k.base, k.ext};
}

QString WithoutRefusedChars(const QString& text)
{
    QString out;
    for (QChar c : text)
        if (!QStringLiteral("\"*;<>?|").contains(c))
            out += c;
    return out;
}

// Turns the typed name into a full output path, or returns nullopt with the message in `problem`,
// which is left untouched on success. Only a missing extension is completed: "abc" becomes
// "abc.csv" in the default folder, "abc.CSV" keeps its capitals, and "abc.txt" is refused.
std::optional<QString> CompleteOutputName(const QString& typed, const QString& defaultFolder, NameProblem* problem)
{
    if (typed.trimmed().isEmpty()) {
        *problem = {kNoName, mb::Critical};
        return std::nullopt;
    }
    const PathParts p = FileNameSplit(typed);
    QString path = typed;
    if (!p.ext.isEmpty() && p.ext.toLower() != QStringLiteral("csv")) {
        *problem = {QStringLiteral("ﾌｧｲﾙ ") + typed + QStringLiteral(" は正しくありません。"), mb::Information};
        return std::nullopt;
    }
    if (p.ext.isEmpty())
        path += QStringLiteral(".csv");
    // A bare file name has neither drive nor folder, so it goes to the default folder. A name with
    // a drive or a leading backslash is a Windows path and is mapped to a local one; what remains
    // is only tidied.
    if (p.drive.isEmpty() && p.dir.isEmpty())
        return QDir(defaultFolder).filePath(path);
    if (!p.drive.isEmpty() || path.startsWith(QLatin1Char('\\')))
        return platform::paths::fromWindows(path);
    return QDir::cleanPath(path);
}

// Lists the files a run of this kind would replace. Kinds 0 and 19 write several files whose names
// extend the typed one, so every .csv file beginning with that stem counts: for "A.csv" that takes
// in "A_内部集計.csv" but also "AB.csv". The other kinds look at the one path only.
QStringList ExistingFiles(const QString& path, int kind)
{
    QStringList out;
    const QFileInfo fi(path);
    if (kind == 0 || kind == 19) {
        // Cuts exactly four characters, so the path must already end in ".csv" as
        // CompleteOutputName() leaves it.
        const QString stem = fi.fileName().left(fi.fileName().size() - 4);
        const QDir dir = fi.absoluteDir();
        for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
            if (platform::paths::isWorkFile(name))
                continue;
            if (name.startsWith(stem) && name.right(4).toLower() == QStringLiteral(".csv"))
                out << dir.filePath(name);
        }
    } else if (fi.exists()) {
        out << fi.absoluteFilePath();
    }
    return out;
}

// The wording has to match what commit() will do: for kinds 0 and 19 it warns that all files
// beginning with the name are deleted, for the others that one file is overwritten.
QString ExistsQuestion(const QString& path, int kind)
{
    const QString shown = platform::paths::shown(path);
    if (kind == 0 || kind == 19)
        return QStringLiteral("ﾌｧｲﾙ ") + shown + QStringLiteral(" は既に存在しています。\n") + FileNameSplit(path).base +
               QStringLiteral("で始まるﾌｧｲﾙ名を全て削除し、新しいﾌｧｲﾙを作成します。\nよろしいですか。");
    return QStringLiteral("ﾌｧｲﾙ ") + shown + QStringLiteral(" は既に存在しています。上書しますか？");
}

// Reads the finish classes in SEQNO order, with trailing blanks cut from the names. A read error
// at any row yields an empty list rather than a partial one, so callers cannot tell it from a
// project without classes.
std::vector<SiageKubun> LoadSiageKubun(platform::db::Connection& project)
{
    std::vector<SiageKubun> out;
    try {
        auto rs = project.query(QStringLiteral("SELECT 仕上区分コード, 仕上区分名称 FROM O_概要２ ORDER BY SEQNO, 仕上区分コード"));
        for (; !rs->eof(); rs->moveNext()) {
            const QString name = kyotu::RTrim(rs->value(1).isNull() ? QString() : rs->value(1).toText());
            out.push_back({rs->value(0).isNull() ? QString() : rs->value(0).toText(), name});
        }
    } catch (const platform::Error&) {
        out.clear();
    }
    return out;
}

QString ToSafeFileName(const QString& name)
{
    static const QString unfit = QStringLiteral("\\/:,;*?\"<>|'.[]");
    QString out;
    for (QChar c : name) {
        // Moves the character to its full-width form, which file names accept, by a constant
        // offset: "/" is 0x2F, and 0x2F - 0x21 + 0xFF01 gives 0xFF0F, "／". This holds only for
        // 0x21 to 0x7E, so any character added to `unfit` must lie in that range.
        if (unfit.contains(c))
            out += QChar(c.unicode() - 0x21 + 0xFF01);
        else if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            out += QLatin1Char('_');
        else
            out += c;
    }
    return out;
}

// Returns the name already made fit for a file name, so it can differ from the stored one. The
// code must match exactly, the first match wins, and an unknown code gives an empty string.
QString GetSiageKubunName(const std::vector<SiageKubun>& classes, const QString& code)
{
    for (const auto& c : classes)
        if (c.code == code)
            return ToSafeFileName(c.name);
    return QString();
}

// Flag 1 opens every kind, flag 10 only kind 14, and any other value none.
bool CalcAllows(int calcFlg, int kind)
{
    if (calcFlg == 1)
        return true;
    return calcFlg == 10 && kind == 14;
}

// ---------------------------------------------------------------- the export

namespace {

// The files of one run, written under their real names into a work folder
// inside the chosen folder and put in place together.
class CsvStage {
public:
    // Only works out the folder names; nothing is created on disk until make() is called.
    explicit CsvStage(const QString& finalPath)
        : finalDir_(QFileInfo(finalPath).absolutePath()),
          work_(platform::paths::workFolderIn(finalDir_, QStringLiteral("csv")))
    {
    }
    ~CsvStage() { discard(); }

    // The write test: the work folder made in the chosen folder.
    bool make(QString* error)
    {
        if (!QDir().mkdir(work_)) {
            *error = QStringLiteral("ﾌｫﾙﾀﾞ ") + platform::paths::shown(finalDir_, true) +
                     QStringLiteral(" に書き込むことができません。");
            return false;
        }
        made_ = true;
        return true;
    }
    QString staged(const QString& finalPath) const { return QDir(work_).filePath(QFileInfo(finalPath).fileName()); }
    // Uses the file name alone, so a path that already lies in the final folder comes back as the
    // same file. run() relies on this, since its failed file may come from either folder.
    QString finalOf(const QString& stagedPath) const { return QDir(finalDir_).filePath(QFileInfo(stagedPath).fileName()); }

    // The files written, renamed into place; then the files of `replaced`
    // not written anew removed. False (with the file) when a rename failed.
    bool commit(const QStringList& replaced, QString* failed)
    {
        const QStringList names = QDir(work_).entryList(QDir::Files | QDir::Hidden, QDir::Name);
        QStringList placed;
        for (const QString& name : names) {
            std::error_code ec;
            const QString to = QDir(finalDir_).filePath(name);
            // The work folder lies inside the chosen one, so this is a plain move, and it replaces
            // a file of the same name already there.
            std::filesystem::rename(QDir(work_).filePath(name).toStdString(), to.toStdString(), ec);
            if (ec) {
                *failed = to;
                return false;
            }
            placed << QFileInfo(to).absoluteFilePath();
        }
        // Old files are removed only after every rename has succeeded. Those just overwritten are
        // in `placed` and are skipped; without that check the new file of the same name would be
        // deleted. What goes is, for example, the file of a finish class that no longer has
        // output.
        for (const QString& old : replaced)
            if (!placed.contains(QFileInfo(old).absoluteFilePath()))
                QFile::remove(old);
        return true;
    }
    void discard()
    {
        if (made_)
            QDir(work_).removeRecursively();
        made_ = false;
    }
    int fileCount() const { return int(QDir(work_).entryList(QDir::Files | QDir::Hidden).size()); }
    // The first file the run wrote (in name order) whose name already exists
    // in the chosen folder and is none of `asked` ("" when there is none).
    QString firstExisting(const QStringList& asked) const
    {
        QStringList known;
        for (const QString& a : asked)
            known << QFileInfo(a).absoluteFilePath();
        for (const QString& name : QDir(work_).entryList(QDir::Files | QDir::Hidden, QDir::Name)) {
            const QFileInfo there(QDir(finalDir_).filePath(name));
            if (there.exists() && !known.contains(there.absoluteFilePath()))
                return there.filePath();
        }
        return {};
    }

private:
    // Must stay declared before work_: members are initialised in declaration order, and work_ is
    // derived from this path.
    QString finalDir_;
    QString work_;
    // Set only once make() has created the folder, so discard() never deletes one this object did
    // not make. discard() resets it, which lets the destructor follow an earlier discard()
    // harmlessly.
    bool made_ = false;
};

// A folder of its own under the program's TEMP, removed with the object.
class RunTemp {
public:
    RunTemp() : path_(platform::paths::workFolderIn(CsvExport::tempRoot(), QStringLiteral("csv")))
    {
        QDir().mkpath(path_);
    }
    ~RunTemp() { QDir(path_).removeRecursively(); }
    QString dir() const { return path_ + QLatin1Char('/'); }

private:
    QString path_;
};

} // namespace

CsvExport::CsvExport(app::AppState& s, const QString& projectName, const mdlACT::ReportRegistry& registry,
                     mdlACT::ReportServices& services)
    : s_(s), name_(projectName.trimmed()), registry_(registry), services_(services)
{
}

CsvExport::~CsvExport() { close(); }

QString CsvExport::tempRoot() { return platform::paths::workstationPath(QStringLiteral("QZ/TEMP")); }
QString CsvExport::defaultFolder() { return platform::paths::workstationPath(); }
QString CsvExport::defaultFileName() const { return QDir(defaultFolder()).filePath(name_ + QStringLiteral(".CSV")); }
QString CsvExport::workFile() const { return worktransfer::LocalWorkFile(database()); }

// Opens the project and reads what the screen and the later runs need. Only a failure to open
// returns false, and project_ is then empty; an unreadable option leaves its default in place.
bool CsvExport::load()
{
    project_ = std::make_unique<app::OpenProject>(s_, name_);
    if (!project_->openConnections()) {
        project_.reset();
        return false;
    }
    platform::db::Connection& c = project_->connection();
    try {
        project_->loadOptions();
    } catch (const platform::Error&) {
        // the defaults stand
    }
    // Gives the first row, or null both when the table is empty and when the query fails. Each
    // block below is then skipped and its members keep the values they had.
    auto firstRow = [&](const QString& sql, const platform::db::Params& params = {}) -> std::unique_ptr<platform::db::Recordset> {
        try {
            auto rs = c.query(sql, params);
            if (rs->eof())
                return nullptr;
            return rs;
        } catch (const platform::Error&) {
            return nullptr;
        }
    };
    // A column the table does not have reads as null, so it is handled like an unset option
    // instead of raising an error.
    auto col = [](platform::db::Recordset& rs, const QString& name) {
        const int i = rs.fieldIndex(name);
        return i < 0 ? Value::null() : rs.value(i);
    };
    if (auto rs = firstRow(QStringLiteral("SELECT * FROM オプションＶ２"))) {
        const Value v = col(*rs, QStringLiteral("CSV名称出力設定"));
        charSpace_ = !v.isNull() && v.toInt() == 1;
    }
    if (auto rs = firstRow(QStringLiteral("SELECT * FROM オプションＶ４"))) {
        const Value on = col(*rs, QStringLiteral("V4_Opt_階別科目別集計選択"));
        floorKindShown_ = !on.isNull() && on.toInt() != 0;
        floorKindCaption_ = FloorKindCaption(col(*rs, QStringLiteral("V4_Opt_階別科目別集計ﾀｲﾌﾟ")),
                                             col(*rs, QStringLiteral("V4_Opt_階別指示")));
    }
    if (auto rs = firstRow(QStringLiteral("SELECT * FROM 印刷情報"))) {
        // The order of the pairs is the comparison index in CsvKinds(): 0 to 2 serve the kinds of
        // the same number, and 3 serves kind 19.
        const QString pairs[4][2] = {{QStringLiteral("部位別集計表比較"), QStringLiteral("部位別集計表比較物件")},
                                     {QStringLiteral("科目別集計表比較"), QStringLiteral("科目別集計表比較物件")},
                                     {QStringLiteral("階別科目別集計表比較"), QStringLiteral("階別科目別集計表比較物件")},
                                     {QStringLiteral("タイプ積算_部位別集計表比較"), QStringLiteral("タイプ積算_部位別集計表比較物件")}};
        for (int i = 0; i < 4; ++i) {
            const Value f = col(*rs, pairs[i][0]);
            const Value n = col(*rs, pairs[i][1]);
            hikaku_[size_t(i)] = {f.isNull() ? 0 : int(f.toInt()), n.isNull() ? QString() : n.toText().trimmed()};
        }
    }
    if (auto rs = firstRow(QStringLiteral("SELECT オプション値 FROM オプションＶ５ WHERE オプションキー = ?"),
                           {QStringLiteral("TYPE_COEXIST")})) {
        const Value v = rs->value(0);
        typeCoexist_ = !v.isNull() && v.toText().trimmed() == QStringLiteral("1");
    }
    if (auto rs = firstRow(QStringLiteral("SELECT チェック計算フラグ FROM バージョン"))) {
        const Value v = rs->value(0);
        calcFlg_ = v.isNull() ? 0 : int(v.toInt());
    }
    return true;
}

// Makes the local copy that the report route reads. run() does not call this itself, so it has to
// succeed before any run that goes through reportRun(); directRun() works on the project's own
// connection and does without it.
bool CsvExport::prepareWorkFile()
{
    if (!project_)
        return false;
    FPrint_logic::PrintCopy copy(s_, project_->databases());
    workFileMade_ = FPrint_logic::PrintCopy::ok(copy.make(project_->project()));
    return workFileMade_;
}

// May be called more than once: the flag and the null check make a second call do nothing. The
// work file is removed only if prepareWorkFile() reported success.
void CsvExport::close()
{
    if (workFileMade_)
        worktransfer::RemoveDatabaseFile(workFile());
    workFileMade_ = false;
    if (project_)
        project_->close();
    project_.reset();
}

bool CsvExport::kindAvailable(int kind) const
{
    if (kind == 0 || kind == 19 || kind == 1 || kind == 2)
        return true; // written straight from the summary tables
    // A kind is available when the whole chain resolves: kind to report code, code to report
    // number, number to a program that the registry holds. A gap at any step leaves a null pointer
    // and the answer is false.
    const CsvKind* k = KindOf(kind);
    const PrintmainM::CsvReportCode* code = k ? PrintmainM::CsvCodeOf(k->reportCode) : nullptr;
    const mdlACT::DispatchReport* r = code ? mdlACT::ReportOfNumber(code->report) : nullptr;
    return r && registry_.contains(mdlACT::ReportRegistry::programPath(r->program));
}

// Brings the print settings row of the project into the work file, since the reports run against
// that copy and would otherwise see the settings as they were when it was made. Needs an open
// project and a prepared work file.
bool CsvExport::printInfoCopy()
{
    platform::Messages& box = services_.messages();
    FPrint_logic::PrintInfoRow row;
    if (!FPrint_logic::GetDbMS(project_->connection(), box, row) || !FPrint_logic::GetDb(workFile(), box))
        return false;
    try {
        auto work = platform::db::Connection::open(app::JetSettings(workFile()));
        const bool ok = kyotu::CopyTable(QStringLiteral("印刷情報"), project_->connection(), *work);
        work->close();
        return ok;
    } catch (const platform::Error&) {
        return false;
    }
}

// Runs a registered report with its output directed to the staged path. False means the failure
// ends the run; a report left out for lack of items still counts as success and simply leaves no
// file.
bool CsvExport::reportRun(const Choices& c, const QString& stagedPath, const QString& tempDir)
{
    platform::Messages& box = services_.messages();
    if (!printInfoCopy()) {
        box.msgBox(kPrintInfoFailed, mb::Critical);
        return false;
    }
    const CsvKind* kind = KindOf(c.kind);
    std::unique_ptr<app::OpenProject> other;
    QString otherWork;
    // A comparison needs a second work file, made from the other project whose name load() read
    // into hikaku_. Masters are loaded before the copy is made, and the copy is deleted again once
    // the report has returned.
    if (c.compare && kind->comparison >= 0) {
        const QString name = hikaku_[size_t(kind->comparison)].project;
        bool ready = false;
        try {
            other = std::make_unique<app::OpenProject>(s_, name);
            other->loadMasters();
            FPrint_logic::PrintCopy copy(s_, other->databases());
            ready = FPrint_logic::PrintCopy::ok(copy.make(nullptr));
            otherWork = copy.localWorkFile();
        } catch (const platform::Error&) {
            ready = false;
        }
        if (!ready) {
            box.msgBox(QStringLiteral("比較先データベースを開くことができません。\n物件データが存在することを確認してください。(") + name +
                           QLatin1Char(')'),
                       mb::Critical);
            return false;
        }
    }
    // ctx_ is a member and outlives the run, so each of these is set anew, including the cancel
    // flag, and the CSV file name is cleared afterwards so that it does not carry over into later
    // use.
    ctx_.services = &services_;
    ctx_.project = project_.get();
    ctx_.PrintOutKbn = 1;
    ctx_.PrnOutFlg = 0;
    ctx_.IssikiFlg = 0;
    ctx_.PrintCancelled = false;
    PrintmainM::CsvRunValues v;
    v.fileName = stagedPath;
    v.splitCount = c.splitCount;
    v.tempDir = tempDir;
    v.suryoKbn = c.suuryoKbn;
    v.comparison = c.compare;
    const PrintmainM::CsvOutcome out = PrintmainM::CsvPrintMain(registry_, ctx_, workFile(), kind->reportCode, v);
    ctx_.CsvFileName.clear();
    if (!otherWork.isEmpty())
        worktransfer::RemoveDatabaseFile(otherWork);
    // A report its pre-step leaves out (a material class without items) has
    // nothing to write: no file, and the run ends as any other.
    return out != PrintmainM::CsvOutcome::Failed;
}

// Builds the summary in memory and writes it to the stage. Kinds 1 and 2 give one file at the
// staged path; kinds 0 and 19 give files for the inside and the outside. `failedFile` is set only
// when a write fails.
bool CsvExport::directRun(const Choices& c, const QString& stagedPath, QString* failedFile)
{
    platform::db::Connection& project = project_->connection();
    auto writeFile = [&](const CsvFileBytes& f) {
        QSaveFile out(f.path);
        // A short write counts as a failure too, and commit() reports errors that appear only when
        // the file is finished.
        if (!out.open(QIODevice::WriteOnly) || out.write(f.bytes) != f.bytes.size() || !out.commit()) {
            *failedFile = f.path;
            return false;
        }
        return true;
    };
    if (c.kind == 1 || c.kind == 2) {
        // The quantity choice is passed one higher than on the report route, where reportRun()
        // hands it over unchanged: choice 0 is 0 there and 1 here.
        const KamokuSumCsvSettings settings = ReadKamokuSumSettings(project, c.kind == 2, c.suuryoKbn + 1);
        platform::db::Connection* units = nullptr;
        try {
            units = project_->connections().get(modDBCommon::Shared::TaniMst);
        } catch (const platform::Error&) {
            // Without the unit master the summary is still made; MakeKamokuSumCsv() gets a null
            // connection and must accept it.
            units = nullptr;
        }
        return writeFile({stagedPath, MakeKamokuSumCsv(project, settings, LoadSiageKubun(project), units)});
    }
    const int typeKbn = c.kind == 19 ? 1 : 0;
    BuiSumCsvSettings settings = ReadBuiSumSettings(project, typeKbn, project_->options().siageCodeSort == 1);
    // The choice of this run overrides the stored option, because the update in run() may have
    // failed and left the old value in the table.
    settings.trimNames = c.trimNames;
    const std::vector<SiageKubun> classes = LoadSiageKubun(project);
    std::vector<int> held;
    for (int k : {20, 16, 6}) {
        try {
            project_->loadNames(k);
            held.push_back(k);
        } catch (const platform::Error&) {
            // a cache that cannot be read gives empty names
        }
    }
    // Clears the loaded names on every way out, including an exception from MakeBuiSumCsv(). Only
    // the kinds in `held` are cleared, meaning those whose load succeeded.
    struct Release {
        app::OpenProject& p;
        std::vector<int>& kinds;
        ~Release()
        {
            for (int k : kinds)
                p.names().clear(k);
        }
    } release{*project_, held};
    // The side is put between stem and extension: "X.csv" leads to the bases "X_内部集計.csv" and
    // "X_外部集計.csv". All results therefore begin with the typed stem, which is what ExistingFiles()
    // looks for.
    const QString stem = stagedPath.left(stagedPath.size() - 4);
    // Both sides are built before the first file is written, so a table that cannot be read on the
    // second side stops the run with nothing staged.
    std::vector<CsvFileBytes> files;
    for (int naigai : {1, 2}) {
        const QString base = stem + (naigai == 1 ? QStringLiteral("_内部集計") : QStringLiteral("_外部集計")) + QStringLiteral(".csv");
        std::vector<CsvFileBytes> side = MakeBuiSumCsv(project, naigai, c.splitCount, base, settings, project_->names(), classes);
        for (auto& f : side)
            files.push_back(std::move(f));
    }
    for (const auto& f : files)
        if (!writeFile(f))
            return false;
    return true;
}

// Carries one export from the write test to the closing message. Returns true also when there was
// nothing to write, and false on failure or when the user declines to replace a file. The user's
// own files are not touched before commit().
bool CsvExport::run(const Choices& c)
{
    platform::Messages& box = services_.messages();
    const CsvKind* kind = KindOf(c.kind);
    if (!kind || !project_)
        return false;
    CsvStage stage(c.path);
    QString error;
    // Tested first, so a folder that cannot be written to is reported before any lengthy work
    // starts.
    if (!stage.make(&error)) {
        box.msgBox(error, mb::Critical, QStringLiteral("エラーメッセージ"));
        return false;
    }
    try {
        project_->connection().execute(QStringLiteral("UPDATE オプションＶ２ SET CSV名称出力設定 = ?"), {c.trimNames ? 1 : 0});
    } catch (const platform::Error&) {
        // the choice stays for this run only
    }
    // A comparison always takes the report route, even for the four summary kinds, because
    // directRun() knows only the one project.
    const bool direct = (c.kind == 0 || c.kind == 19 || c.kind == 1 || c.kind == 2) && !c.compare;
    const QString staged = stage.staged(c.path);
    bool ok = false;
    QString failedFile;
    try {
        if (direct) {
            ok = directRun(c, staged, &failedFile);
        } else {
            // Lives only for this block, so the report's temporary folder is gone before the
            // results are put in place, also after an exception.
            RunTemp temp;
            ok = reportRun(c, staged, temp.dir());
        }
    } catch (const platform::Error& e) {
        box.msgBox(e.description(), mb::Critical, QStringLiteral("エラーメッセージ"));
        ok = false;
    }
    // A report or summary with nothing to write leaves no file, and the
    // files of the name stay as they are.
    // The screen asks before the run about the files of the typed name; a
    // report writing files of other names too (one a group) asks here about
    // the first of those that exists, and on Cancel writes nothing.
    const QStringList replaced = ExistingFiles(c.path, c.kind);
    // With zero files the question and commit() are both skipped. This matters because commit() on
    // an empty stage would delete every file in `replaced`.
    const int written = ok ? stage.fileCount() : 0;
    if (ok && written > 0) {
        const QString existing = stage.firstExisting(replaced);
        if (!existing.isEmpty() &&
            box.msgBox(ExistsQuestion(existing, c.kind), mb::Question | mb::OKCancel) != mb::OK) {
            stage.discard();
            return false;
        }
    }
    if (ok && written > 0 && !stage.commit(replaced, &failedFile))
        ok = false;
    if (!ok) {
        stage.discard();
        // When no single file is known to have failed, as after a report error, the message names
        // the chosen path. Otherwise the staged path is turned back into the one the user knows.
        const QString named = failedFile.isEmpty() ? c.path : stage.finalOf(failedFile);
        box.msgBox(QStringLiteral("ＣＳＶファイル ") + platform::paths::shown(named) +
                       QStringLiteral(" を作成できませんでした。出力したﾌｧｲﾙは削除しました。"),
                   mb::Critical);
        return false;
    }
    const QString done = !direct ? kind->endMessage : (c.kind == 0 || c.kind == 19) ? kBuiSumDone : kKamokuSumDone;
    // A run with nothing to write says so under its end message.
    box.msgBox(written > 0 ? done : done + QStringLiteral("\n") + kNothingWritten, mb::Information);
    return true;
}

} // namespace Csv_Create
