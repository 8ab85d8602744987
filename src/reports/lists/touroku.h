#pragma once
// The registered-names list (登録名称リスト): the names the project itself
// registered in its twelve name tables, read from `名称ﾘｽﾄ` of the work
// file (filled by the calculation run), those of a code class listed in
// `ｺｰﾄﾞ分類ﾃｰﾌﾞﾙ` only, by the class's output order and then by code. Three
// names side by side (code and name), 40 rows a page, row-major; the rest
// of the last row and page empty, the closing rule on row 40.
//
// `apPrintTouroku` is the layout, `clsPrintTouroku` its format class,
// `Entry` (PrintPName) the report's entry, registered as the program
// "Touroku": its arguments are the common head only.
#include "platform/db/connection.h"
#include "reports/lists/list_handler.h"
#include "reports/runtime/runtime.h"

#include <vector>

namespace PrintPName {

struct Name {
    QString code; // 名称ｺｰﾄﾞ
    QString name; // 名称
};

// The listed names in print order. Throws platform::Error when a table
// cannot be read.
std::vector<Name> ReadNames(platform::db::Connection& work);

// The expected page count of the printing progress bar: 120 names a page.
int ExpectedPages(int names);

platform::report::Layout apPrintTouroku();

class clsPrintTouroku : public PrintLists::ListHandler {
public:
    static constexpr int kRowsPerPage = 40;
    static constexpr int kNamesPerRow = 3;
    clsPrintTouroku(mdlACT::RunContext& ctx, const mdlACT::ReportArgs& args, std::vector<Name> names);

private:
    void startRows() override;
    void pageStarted() override { rows_ = 0; }
    void detailFormat(platform::report::Report& r, platform::report::Section& s) override;

    std::vector<Name> names_;
    size_t next_ = 0;
    int rows_ = 0;
    bool ended_ = false;
};

inline const QString kDocumentName = QStringLiteral("登録名称リスト");
inline const QString kProgram = QStringLiteral("Touroku");
inline const QString kOpenFailed = QStringLiteral("データベースを開くことが出来ません。");
inline const QString kTableFailed = QStringLiteral("テーブルを開くことが出来ません。");

// The entry: the arguments checked, the names read; nothing is produced
// when there are none. A work file or table that cannot be read gives its
// message and no output.
class Entry : public mdlACT::ReportKind {
public:
    void ActMain(mdlACT::RunContext& ctx, const mdlACT::ReportArgs& args) override;
};

} // namespace PrintPName
