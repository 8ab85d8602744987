#pragma once
// The list of unregistered names (名称未登録リスト): the name codes that a
// calculation's proof checks found in the take-off but in neither the
// project's name tables nor the name master, read from `名称未登録` of the
// work file. A dense ruled list in A4 landscape: five entries side by side
// (code, area, SEQ, column), 40 rows a page, so up to 200 names a page in
// row-major order.
//
// `apPrintMitoroku` is the layout, `clsPrintMitoroku` its format class, and
// `PrintMitoroku` the report's entry, registered in the report table as the
// program "Mitoroku": its arguments are the common head only (work file,
// title, date, output).
#include "reports/runtime/runtime.h"

#include <vector>

namespace PrintMitoroku {

// One row of `名称未登録`, every value as text (Null as empty).
struct Name {
    QString code;   // 名称ｺｰﾄﾞ
    QString area;   // 区分
    QString seqNo;  // SEQNO
    QString column; // ｶﾗﾑ
};

// The rows of the work file's table in print order: by area, then SEQ and
// column as numbers, then code. Throws platform::Error when the table
// cannot be read.
std::vector<Name> ReadNames(const QString& workFile);

platform::report::Layout apPrintMitoroku();

// The page number as the header prints it: "PAGE-" and the number right
// in four characters, only its last four digits above 9999.
QString PageText(int page);

class clsPrintMitoroku : public mdlACT::ReportHandler {
public:
    static constexpr int kRowsPerPage = 40;
    static constexpr int kEntriesPerRow = 5;
    clsPrintMitoroku(mdlACT::RunContext& ctx, const mdlACT::ReportArgs& args, std::vector<Name> names);

    void initialize(platform::report::Report& r) override;
    void reportStart(platform::report::Report& r) override;
    void format(platform::report::Report& r, platform::report::Section& s) override;
    void reportEnd(platform::report::Report& r) override;

private:
    mdlACT::ReportArgs args_;
    std::vector<Name> names_;
    size_t next_ = 0;
    int page_ = 1;
    int rows_ = 0;
    bool ended_ = false;

    void headFormat(platform::report::Report& r);
    void detailFormat(platform::report::Report& r, platform::report::Section& s);
};

inline const QString kDocumentName = QStringLiteral("名称未登録リスト");
inline const QString kProgram = QStringLiteral("Mitoroku");

// The entry: the arguments checked, the names read; nothing is produced
// when there are none. Throws when the work file cannot be read, which the
// dispatcher reports as a print error.
class Entry : public mdlACT::ReportKind {
public:
    void ActMain(mdlACT::RunContext& ctx, const mdlACT::ReportArgs& args) override;
};

} // namespace PrintMitoroku
