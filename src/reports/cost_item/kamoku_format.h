#pragma once
// The plain form of the cost-item summary (clsPrintPKamoku): one line per
// detail band, chosen from the row state; 44 bands a page, every node on a
// new page named in its header; item rows, 規格 lines, the 計 line of an
// item printed over several rows, the inside/outside and finish-class
// headings, the 場所 lines, and the remark in one of the three modes.
#include "app/appstate.h"
#include "reports/cost_item/kamoku_excel.h"
#include "reports/cost_item/kasy_state.h"
#include "reports/runtime/print_csv_out.h"

#include <QHash>
#include <memory>

namespace PrintPKamoku {

// The texts of one item row that do not depend on the layout, shared with
// the workbook form.
struct ItemTexts {
    QString code, part, finish, spec, spec2, spec3, quantity, unit, factor, remark, seq;
    bool finishSmall = false, specSmall = false, sizeSmall = false;
    bool remarkLeft = false;
    double remarkSize = 8;
};

// The run's choices the texts depend on.
struct TextRules {
    const Args* args = nullptr;
    app::NameMarks marks;
    int symbolConversion = 0;
    bool comparison = false; // the comparison form: no remark (it prints its own)
    const mdlACT::BuiPageRefList* floorRefs = nullptr;
    const mdlACT::BuiPageRefList* typeRefs = nullptr;
};

// The code column: 細目 right-aligned in 5 (four blanks when no number), a
// blank, the finish-list code's part (right-aligned in 3) and finish code
// with its leading zeros as blanks (six blanks for a Null code).
QString CodeText(const Row& r);
// The row's printed quantity, rounded to 2 decimals.
platform::Currency RowQuantity(const Row& r, const Args& a);
// "####,###,##0.00" right-aligned in 16.
QString QuantityText(platform::Currency q);
// The conversion text of the remark column: "12.500×  1.200", one blank
// without a factor.
QString ConversionText(const Row& r, const Args& a);
// The texts of an item row (line kind 2); `sameItem` puts the quantity in
// parentheses.
ItemTexts ItemRowTexts(const Row& r, const TextRules& rules, const QString& costItemCode, bool sameItem);
// Whether the main row at `pos` is one of several rows of one item: the next
// or the previous main row of the same project has the same node, 細目,
// heading codes and SEQ.
bool IsSameItem(const RowList& rows, size_t pos);
// The quantity text of the comparison form (HikakuText by the row's side)
// and the remark of the comparison form.
QString ComparisonQuantity(const Row& r, const Args& a);
QString ComparisonRemark(const Row& r, const Args& a);
// A 規格 line's specification after the specification-mark rule.
QString SpecLineText(const Row& r, const app::NameMarks& marks);

class clsPrintPKamoku : public mdlACT::ReportHandler {
public:
    // `comparison`: the rows come from MergeComparison and print their
    // quantities against each other.
    clsPrintPKamoku(mdlACT::RunContext& ctx, const Args& args, RowList rows, std::vector<Node> nodes,
                    int symbolConversion, const HeadingNames& names, app::NameMarks marks, bool comparison = false);
    ~clsPrintPKamoku() override;

    void initialize(platform::report::Report& r) override;
    void reportStart(platform::report::Report& r) override;
    void format(platform::report::Report& r, platform::report::Section& s) override;
    void pageEnd(platform::report::Report& r) override;
    void printed(platform::report::Report& r, const platform::report::Section& s) override;
    void queryClose(platform::report::Report& r) override;
    void reportEnd(platform::report::Report& r) override;

    // The workbook form: every page's header and lines also go to `pages`.
    void setSheet(std::vector<PrintPKamoku_Excel::SheetPage>* pages) { sheet_ = pages; }
    // False when there is no row to print.
    bool hasRows() const { return !rows_.empty(); }
    int pagesBegun() const { return pageCounter_; }

private:
    void headFormat(platform::report::Report& r);
    void detailFormat(platform::report::Report& r, platform::report::Section& s);
    void blankLine(platform::report::Layout& l);
    void headingLine(platform::report::Layout& l, bool naigai);
    void placeLine(platform::report::Layout& l);
    void specLine(platform::report::Layout& l);
    void totalLine(platform::report::Layout& l);
    void itemLine(platform::report::Layout& l);
    LineKind rowKindAfterHeading() const;
    void endOnce(platform::report::Report& r);
    // The layout's controls by name, each looked up once per layout (the
    // lines fill the same few controls over and over).
    platform::report::Control& ctl(platform::report::Layout& l, const char* name);
    void setText(platform::report::Layout& l, const char* name, const QString& text) { ctl(l, name).text = text; }
    void setVisible(platform::report::Layout& l, const char* name, bool visible) { ctl(l, name).visible = visible; }
    QHash<const void*, platform::report::Control*> controls_;
    const platform::report::Layout* controlsOf_ = nullptr;

    Args args_;
    RowList rows_;
    KaSyState st_;
    PlainReader reader_;
    const HeadingNames& names_;
    TextRules rules_;
    int lineCounter_ = 0;
    int pageCounter_ = 0;
    int pageNumber_ = 1;
    int pagesEnded_ = 0;
    bool finished_ = false;
    bool ended_ = false;
    bool comparison_ = false;
    std::vector<PrintPKamoku_Excel::SheetPage>* sheet_ = nullptr;
    // The CSV run of the comparison form (PrintCsvOut_Kamoku).
    class CsvMap;
    std::unique_ptr<CsvMap> csv_;
    // The CSV detail line bound to its ten controls, read in place.
    platform::report::CsvWriter::Bound csvDetail_;
    std::array<const platform::report::Control*, 10> csvFields_{};
    bool csvRun() const;
    bool firstHeader_ = false, newPage_ = false, noDetail_ = false;
    LineKind printedKind_ = LineKind::Blank;
    void sheetHeader(const QString& heading);
    void sheetLine(const platform::report::Layout& l, LineKind printed);
};

inline const QString kDocumentName = QStringLiteral("科目別集計表");

} // namespace PrintPKamoku
