#pragma once
// The portion summary 部分別集計表 (program `bubun`): the rows of `部分別集計`
// grouped by portion, one portion per page run named in the header, 44
// lines a page: a spacer, the place line before a row with a place, the
// item's line and a continuation line for each further specification line.
// It goes to the preview, the printer or the complete print's collector.
#include "app/appstate.h"
#include "platform/value.h"
#include "reports/runtime/print_csv_out.h"
#include "reports/runtime/runtime.h"

#include <memory>

#include <optional>
#include <vector>

namespace platform::db {
class Connection;
}

namespace PrintP_Bubun {

inline const QString kProgram = QStringLiteral("bubun");
inline const QString kDocumentName = QStringLiteral("部分別集計表");

// Cells 1 to 10 of the run.
struct Args {
    QString workFile, title, date;
    bool printer = false;     // 4: anything but "1"
    QString first, last;      // 5, 6: the range of 部分別ｺｰﾄﾞ (first blank: every row)
    int startPage = 0;        // 7
    QString tateguFuzokuSiji; // 8 建具付属材規格指示
    QString mokuzaiSiji;      // 9 木材規格指示
    QString csvFile;          // 10
};
bool ParseArgs(const mdlACT::ReportArgs& in, Args& out, platform::Messages& box);

struct Row {
    QString bubunCode;       // 部分別ｺｰﾄﾞ
    int seq = 0;             // SEQ
    double subSeq = 0;       // ｻﾌﾞSEQ
    QString saimokuSub;      // 細目サブ
    int dataKind = 0;        // データ種別コード
    QString buiCode;         // 部位ｺｰﾄﾞ
    platform::Value listCode; // 仕上ﾘｽﾄｺｰﾄﾞ (Null kept)
    QString bashoName, tateguKigo, buiName, siageName;
    platform::Value kikakuName, sizeBefore; // 規格名称, 建具寸法前 (Null kept)
    QString unitName;
    platform::Value qty, factor, conv;
};

// The rows in print order (種目ｺｰﾄﾞ, 部分別ｺｰﾄﾞ, ﾘｽﾄ区分, SEQ, ｻﾌﾞSEQ, SEQNO),
// within the range when its first code is not blank.
std::vector<Row> ReadRows(platform::db::Connection& work, const Args& a);

// The portion names: 分類3 of 部分名称 to its name.
class PortionNames {
public:
    virtual ~PortionNames() = default;
    virtual std::optional<QString> portion(const QString& code) const = 0;
};

// The code column: the finish-list code's part and finish code as numbers,
// right-aligned in 3 and 10 (six blanks for a Null code).
QString CodeText(const platform::Value& listCode);

class clsPrintPBubun : public mdlACT::ReportHandler {
public:
    clsPrintPBubun(mdlACT::RunContext& ctx, const Args& args, std::vector<Row> rows, const PortionNames& names,
                   int symbolConversion);
    ~clsPrintPBubun() override;
    void initialize(platform::report::Report& r) override;
    void reportStart(platform::report::Report& r) override;
    void format(platform::report::Report& r, platform::report::Section& s) override;
    void queryClose(platform::report::Report& r) override;
    void reportEnd(platform::report::Report& r) override;
    void pageEnd(platform::report::Report& r) override;
    void printed(platform::report::Report& r, const platform::report::Section& s) override;

private:
    class CsvMap;
    std::unique_ptr<CsvMap> csv_;
    bool csvRun() const;
    bool firstHeader_ = false, newPage_ = false, noDetail_ = false;
    void headFormat(platform::report::Report& r);
    void detailFormat(platform::report::Report& r, platform::report::Section& s);
    void clearDetail(platform::report::Layout& l);
    void specFields(platform::report::Layout& l, const Row& row);
    void splitSpec(platform::report::Layout& l, const QString& spec);
    bool ReadNext();
    const Row* current() const { return pos_ < rows_.size() ? &rows_[pos_] : nullptr; }
    void endOnce(platform::report::Report& r);

    Args args_;
    std::vector<Row> rows_;
    const PortionNames& names_;
    int symbolConversion_ = 0;
    size_t pos_ = 0;
    Row lastPrinted_;
    bool endFlag_ = false, portionChange_ = false, blankDue_ = false, dataEnd_ = false, placeFlg_ = false;
    int lineCounter_ = 0, pageNumber_ = 1, pageCounter_ = 0, pagesEnded_ = 0;
    bool ended_ = false;
};

platform::report::Layout apPrintPBubun();

class Entry : public mdlACT::ReportKind {
public:
    void ActMain(mdlACT::RunContext& ctx, const mdlACT::ReportArgs& args) override;
};

} // namespace PrintP_Bubun
