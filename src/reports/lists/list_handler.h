#pragma once
// What the check lists (名称未登録リスト, プルーフリスト, プルーフエラーリスト,
// 登録名称リスト) do alike around their rows: the preview zoom read at the
// start, the first page number (on from the pages before in a complete
// print, else 1), the printing progress window opened with the list's
// title and closed at the end, the stop from that window checked before
// every section, and the four texts of the page header (the list's name,
// "*** title ***", the date and the page) with the page number advanced.
// A list derives from it and forms its detail rows.
#include "reports/runtime/runtime.h"

namespace PrintLists {

class ListHandler : public mdlACT::ReportHandler {
public:
    // `progressTitle` the progress window's title, `reportLabel` the text
    // of `Hed帳表名`.
    ListHandler(mdlACT::RunContext& ctx, const mdlACT::ReportArgs& args, QString progressTitle, QString reportLabel);

    void initialize(platform::report::Report& r) override;
    void reportStart(platform::report::Report& r) override;
    void format(platform::report::Report& r, platform::report::Section& s) override;

protected:
    // The list's own start of a run, after the page number is set.
    virtual void startRows() {}
    // The list's own reset after a page header was filled.
    virtual void pageStarted() {}
    // One detail row (the stop test has passed).
    virtual void detailFormat(platform::report::Report& r, platform::report::Section& s) = 0;

    const mdlACT::ReportArgs args_;
    int page_ = 1;

private:
    QString progressTitle_, reportLabel_;
};

} // namespace PrintLists
