#pragma once
// The proof error list (プルーフエラーリスト): every finding that the last
// check or calculation wrote into `ﾌﾟﾙｰﾌｴﾗｰ` of the work file, by area
// letter, pair number, line and column position, the area name printed
// where it changes (and again at the top of each page), 35 lines a page;
// then four count lines (errors, warnings, cost-item errors, formula
// overflows) and blank lines that close the last page with its bottom rule.
//
// `apPrintPEror` is the layout, `clsPrintPEror` its format class, `Entry`
// the report's entry, registered as the program "peror": its arguments are
// the common head only (work file, title, date, output).
#include "platform/db/connection.h"
#include "reports/lists/list_handler.h"
#include "reports/runtime/runtime.h"

#include <memory>
#include <vector>

namespace PrintPEror {

// One row of `ﾌﾟﾙｰﾌｴﾗｰ`, the printed columns as text (Null as empty) and
// the ordering columns as read.
struct Finding {
    QString area;     // 区分 (its first character orders the list)
    QString areaName; // 区分名
    qlonglong pairSeq = 0, seqNo = 0;
    bool pairNull = true, seqNull = true;
    QString column;   // カラム位置
    QString seqText;  // ＳＥＱＮＯ as printed
    QString item;     // 項目名
    QString level;    // レベル
    QString errorNo;  // エラーＮＯ
    QString message;  // ｴﾗｰﾒｯｾｰｼﾞ
    QString remedy;   // 内容
};

// The counts of the four closing lines: rows of level E, W, C and Z (rows
// of any other level are listed but counted in none).
struct Counts {
    int errors = 0, warnings = 0, costItems = 0, overflows = 0;
};

struct Data {
    std::vector<Finding> rows; // in print order
    Counts counts;
};

// The work file's connection; throws platform::Error when it is missing or
// cannot be opened.
std::unique_ptr<platform::db::Connection> OpenWorkFile(const QString& workFile);
// The rows of `ﾌﾟﾙｰﾌｴﾗｰ` in print order with their counts. Throws
// platform::Error when the table cannot be read.
Data ReadFindings(platform::db::Connection& work);

// The expected page count of the printing progress bar: (rows + 3) / 35
// raised to a whole number.
int ExpectedPages(int rows);

inline constexpr int kLinesPerPage = 35;

// The texts of the closing lines' item column.
inline const QString kErrorCount = QStringLiteral("エラー件数          ＝  ");
inline const QString kWarningCount = QStringLiteral("ワーニング件数      ＝  ");
inline const QString kCostItemCount = QStringLiteral("科目エラー件数      ＝  ");
inline const QString kOverflowCount = QStringLiteral("増減式文字ｵｰﾊﾞｰ件数 ＝  ");

platform::report::Layout apPrintPEror();

class clsPrintPEror : public PrintLists::ListHandler {
public:
    clsPrintPEror(mdlACT::RunContext& ctx, const mdlACT::ReportArgs& args, Data data);

private:
    void startRows() override;
    void pageStarted() override { lines_ = 0; }
    void detailFormat(platform::report::Report& r, platform::report::Section& s) override;
    void dataLine(platform::report::Layout& l, platform::report::Section& s);
    void closingLine(platform::report::Layout& l);

    Data data_;
    size_t next_ = 0;
    int lines_ = 0;
    int stage_ = 5; // 5 before the data end, 0..3 the count lines, 4 the blank lines
    bool finished_ = false;
    QString lastArea_;
};

inline const QString kDocumentName = QStringLiteral("エラーリスト");
inline const QString kProgram = QStringLiteral("peror");
inline const QString kOpenFailed = QStringLiteral("データベースを開くことができません。");
inline const QString kTableFailed = QStringLiteral("テーブルを開くことができません。");

// The entry: the arguments checked, the findings read; nothing is produced
// when there are none. A work file that cannot be read gives its message
// and no output.
class Entry : public mdlACT::ReportKind {
public:
    void ActMain(mdlACT::RunContext& ctx, const mdlACT::ReportArgs& args) override;
};

} // namespace PrintPEror
