#pragma once
// The printed form of the by-part summary: the handler of the layouts
// apPrintBuibet6 and apPrintBuibet8. It forwards the report's events to the
// shared format (BuibetFormat) and writes what a page and a line hold into
// the layout's fields: the headings of the columns with their fonts fitted
// to the texts' bytes, the height of the page header and the group header,
// the detail fields and the rule under a line. It keeps the preview zoom,
// counts the pages and hands the preview's tools to the runtime.
#include "reports/buibet/buibet_format.h"
#include "reports/buibet/buibet_layout.h"

#include <functional>

namespace Printbuibet {

// What the printed forms of the by-part summary (this one and the
// comparison) share as report handlers: the pages counted, the preview's
// zoom kept and its tools handed to the runtime, the report's end taken
// once a run (the query on closing and the end), after which the printing
// progress opens for a print outside a complete print and a CSV run.
class BuibetHandler : public mdlACT::ReportHandler {
public:
    using ReportHandler::ReportHandler;
    void pageEnd(platform::report::Report& r) override;
    bool toolbarClick(platform::report::Report& r, int tool) override;
    void queryClose(platform::report::Report& r) override { endOnce(r); }
    void reportEnd(platform::report::Report& r) override { endOnce(r); }

    int PageCount = 0; // pages formatted in the run
    int reportEnds = 0; // the format's report end ran this often (once a run)

protected:
    // A run begins: nothing counted, the end not taken.
    void startRun();
    // The form's own steps at the report's end, before the progress.
    virtual void ending(platform::report::Report&) {}
    // A page header as the format decided it: a cancel ends the run and
    // stops the report, a header with nothing left writes nothing; true
    // when the page's texts are to be written, and then the title, date,
    // page, side and group caption are set.
    bool startHead(platform::report::Report& r, BuibetFormat::Head h, const QString& title, const QString& date,
                   const QString& page, const QString& side, const QString& caption);
    void endOnce(platform::report::Report& r);

private:
    bool ended_ = false;
};

class clsPrintBuibet : public BuibetHandler {
public:
    clsPrintBuibet(mdlACT::RunContext& ctx, const Settings& s, const RunData& data, const Names& names,
                   platform::Messages& box);

    void initialize(platform::report::Report& r) override;
    void reportStart(platform::report::Report& r) override;
    void format(platform::report::Report& r, platform::report::Section& s) override;

    // The font fitting of the headings (FitCol1 to FitCol8 and the short
    // headings of the following pages), public for their tests.
    void FitCol(platform::report::Layout& l, int col) const;
    void FitShortHead(platform::report::Layout& l, int col) const;

    BuibetFormat core;

private:
    void headFormat(platform::report::Report& r, platform::report::Section& s);
    void setHeadings(platform::report::Layout& l);
    void grpHd1Format(platform::report::Report& r, platform::report::Section& s);
    void detailFormat(platform::report::Report& r, platform::report::Section& s);

    const Settings& s_;
    platform::Messages& box_;
    int detailHeight_ = 0;
};

// The layout steps both printed forms share (this one and the comparison
// with another project): the set-up of a run, the row captions' tops, the
// heights of the page and group headers with what they show, the font
// fitting of a column's headings (all 38 lines, or the six of the following
// pages) and the detail fields of a line (with the values' font sizes when
// given).
void InitLayout(mdlACT::RunContext& ctx, platform::report::Layout& l, const Settings& s);
void PlaceRowCaptions(platform::report::Layout& l, const Settings& s);
void SizePageHeader(platform::report::Layout& l, platform::report::Section& section, const Settings& s, int headLines);
void SizeGroupHeader(platform::report::Layout& l, platform::report::Section& s, const Settings& st, bool tall);
void FitHeadFont(platform::report::Layout& l, const Settings& s, int col);
void FitShortHeadFont(platform::report::Layout& l, const Settings& s, int col);
// The column headings of a page from the page buffer, with each column's
// total as the form shows it (its text and, when not 0, its font size).
struct HeadTotal {
    QString text;
    double size = 0;
};
void WriteHeadColumns(platform::report::Layout& l, const Settings& s, const PageBuffer& b, int sidePage,
                      const QString& floorWord, const std::function<HeadTotal(const BuiColBuf&)>& total);
// The start of a detail section both printed forms share: the section
// reset to its design height without a page break, the group header's
// value on a page's first line, a line of no height repeated; false when
// no fields are to be written.
bool StartDetail(platform::report::Report& r, platform::report::Section& s, const DetailLine& line, int height,
                 const QString& groupValue);
void WriteDetailFields(platform::report::Layout& l, const Settings& s, const DetailLine& line,
                       const std::array<double, 8>* sizes = nullptr);

inline const QString kDocumentName = QStringLiteral("部位別集計表");
inline const QString kPrintingTitle = QStringLiteral("仕上部位別集計表　印刷中");

} // namespace Printbuibet
