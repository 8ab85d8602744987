#pragma once
// The CSV export of one project (ＣＳＶ出力): its 31 kinds, the checks of the
// output name, and the run of a kind, either straight from the summary
// tables (the by-part summaries without comparison) or through the report of
// the kind in CSV mode (PrintmainM::CsvPrintMain) on the project's local
// print work file.
//
// The project is opened for the export as an app::OpenProject of its own
// (connections, options, name caches), never the program's current project:
// a shell's open project is left untouched.
//
// Files are written whole or not at all: a run writes every file under its
// real name into a work folder of its own inside the chosen folder
// (platform::paths::workFolderIn), and only when all of them are complete
// are they renamed into place, the existing files they replace (for the
// by-part summaries the whole family of the name) removed after. A failure
// removes the work folder: no file of the run is left, earlier files are
// unchanged, and the message names the file that failed.
#include "app/appstate.h"
#include "platform/value.h"
#include "reports/runtime/runtime.h"

#include <QString>
#include <QStringList>
#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace app {
class OpenProject;
}
namespace platform {
class Messages;
}

namespace Csv_Create {

// The panels of the screen a kind shows beside the kinds.
enum Panel : int { OutputForm = 1, Quantity = 2, NameSpace = 4, Compare = 8 };

struct CsvKind {
    int kind = 0;
    QString caption;      // the option's caption (kind 2: set at load)
    int panels = 0;       // Panel bits
    int comparison = -1;  // comparison entry, -1 none
    int reportCode = 0;   // the code of the report-based run
    QString endMessage;
};
// The 31 kinds by number.
const std::vector<CsvKind>& CsvKinds();
const CsvKind* KindOf(int kind);
// The left column's order, top to bottom (kinds 0 to 18); the right column
// is 19 to 30 in number order.
const std::vector<int>& LeftColumnOrder();
// Kind 2's caption from V4_Opt_階別科目別集計ﾀｲﾌﾟ and the trimmed
// V4_Opt_階別指示; empty for another type or instruction.
QString FloorKindCaption(const platform::Value& type, const platform::Value& instruction);

// ---- output name ----
struct PathParts {
    QString drive, dir, base, ext;
};
// Drive, folder, base name and extension of a typed path ("c:\a.b\file":
// folder "\a.b", no extension).
PathParts FileNameSplit(const QString& path);
// The typed text without the characters a file name box refuses
// (" * ; < > ? |). The slash is kept: it is the folder separator of the
// paths the box shows and 参照 puts in it.
QString WithoutRefusedChars(const QString& text);
// Steps of 実行 on the typed name: blank, a wrong extension, ".csv"
// appended, a bare name put into `defaultFolder`. The completed path, or
// nullopt with the message and icon to show.
struct NameProblem {
    QString message;
    int icon = 0;
};
std::optional<QString> CompleteOutputName(const QString& typed, const QString& defaultFolder, NameProblem* problem);
// The existing files the run replaces: for kinds 0 and 19 every file of the
// folder whose name starts with the base name (less ".csv") and ends in
// ".csv" (any case), else the file itself when it exists.
QStringList ExistingFiles(const QString& path, int kind);
// The question of 実行 when ExistingFiles is not empty.
QString ExistsQuestion(const QString& path, int kind);

// ---- finish classes ----
struct SiageKubun {
    QString code, name;
};
// The finish classes of `O_概要２` in the table's order (names without
// trailing blanks); a table that cannot be read gives none.
std::vector<SiageKubun> LoadSiageKubun(platform::db::Connection& project);
// The file-safe name of a class (" \ / : , ; * ? \" < > | ' . [ ]" in their
// full-width forms), "" when the code is not among them.
QString GetSiageKubunName(const std::vector<SiageKubun>& classes, const QString& code);
QString ToSafeFileName(const QString& name);

// ---- messages ----
inline const QString kNotCalculated = QStringLiteral("計算処理が終了しておりません。計算処理を実行してから出力してください");
inline const QString kNoName = QStringLiteral("出力ファイル名を入力してください。");
inline const QString kSplitBelowOne = QStringLiteral("部位別集計編集の出力仕上ﾘｽﾄ数は１以上の数値を入力して下さい。");
inline const QString kPrintInfoFailed = QStringLiteral("印刷情報データの書き込みに失敗しました。");
inline const QString kBuiSumDone = QStringLiteral("部位別集計ＣＳＶファイル出力終了");
inline const QString kKamokuSumDone = QStringLiteral("科目別集計ＣＳＶファイル出力終了");
// Added to the end message of a run that had nothing to write.
inline const QString kNothingWritten = QStringLiteral("出力するデータがないため、ＣＳＶファイルは作成していません。");

// The calculation state that allows a kind (チェック計算フラグ 1 every kind,
// 10 only 仕上リスト, else none).
bool CalcAllows(int calcFlg, int kind);

// What 実行 hands the run.
struct Choices {
    int kind = 0;
    QString path;        // completed, with ".csv"
    bool compare = false;
    int suuryoKbn = 0;   // 0 数量, 1 数量２
    int splitCount = 0;  // 0: one file
    bool trimNames = false;
};

// The run of one export: the project opened for it, its print work file
// prepared once when the screen opens and deleted when it closes, its
// comparison entries and the state the screen shows.
class CsvExport {
public:
    CsvExport(app::AppState& s, const QString& projectName, const mdlACT::ReportRegistry& registry,
              mdlACT::ReportServices& services);
    ~CsvExport();
    CsvExport(const CsvExport&) = delete;
    CsvExport& operator=(const CsvExport&) = delete;

    // Opens the project and reads what the screen shows. False when the
    // project cannot be opened (its message shown).
    bool load();
    // Prepares the local print work file (the server's print copy copied, or
    // the print export under the system-file lock). False when it could not
    // be made (the reason shown where there is one).
    bool prepareWorkFile();
    // Deletes the work file and closes the project.
    void close();

    const QString& projectName() const { return name_; }
    QString database() const { return QStringLiteral("Q80_") + name_; }
    int calcFlg() const { return calcFlg_; }
    bool charSpace() const { return charSpace_; }
    bool typeCoexist() const { return typeCoexist_; }
    bool floorKindShown() const { return floorKindShown_; }
    QString floorKindCaption() const { return floorKindCaption_; }
    struct Hikaku {
        int flag = 0;
        QString project;
    };
    const std::array<Hikaku, 4>& hikaku() const { return hikaku_; }
    // Whether the kind can run: its report is in the table (the by-part
    // summaries run without one).
    bool kindAvailable(int kind) const;
    // The folder a bare name goes to.
    static QString defaultFolder();
    QString defaultFileName() const;

    // Runs the kind: stores the trailing-blank choice, writes the files and
    // shows the end message. False after a failure (its message shown,
    // nothing of the run left).
    bool run(const Choices& c);

    app::OpenProject* project() { return project_.get(); }
    QString workFile() const;
    // The folder of a run's temporary files under the program's TEMP.
    static QString tempRoot();

private:
    bool reportRun(const Choices& c, const QString& stagedPath, const QString& tempDir);
    bool directRun(const Choices& c, const QString& stagedPath, QString* failedFile);
    bool printInfoCopy();

    app::AppState& s_;
    QString name_;
    const mdlACT::ReportRegistry& registry_;
    mdlACT::ReportServices& services_;
    std::unique_ptr<app::OpenProject> project_;
    int calcFlg_ = 0;
    bool charSpace_ = false;
    bool typeCoexist_ = false;
    bool floorKindShown_ = false;
    QString floorKindCaption_;
    std::array<Hikaku, 4> hikaku_{};
    bool workFileMade_ = false;
    mdlACT::RunContext ctx_; // page references and counters kept between runs
};

} // namespace Csv_Create
