#pragma once
// A sample report that uses every kind of control of the report engine:
// a title, the date and page numbers, group headers with a drawn room shape,
// detail lines ruled thin, dotted and heavy, a box of lines and texts of 5,
// 7 and 9 pt Mincho. Used by the report tests and by the sample program and
// benchmark of bench/.
#include "platform/report/engine.h"

namespace report_sample {

platform::report::Layout layout();

class Events : public platform::report::ReportEvents {
public:
    // groups of linesPerGroup lines; the first page gets the number firstPage.
    Events(int groups, int linesPerGroup, int firstPage = 1)
        : groups_(groups), lines_(linesPerGroup), firstPage_(firstPage) {}
    QString title = QStringLiteral("＊＊＊　サンプル工事　＊＊＊");
    QString date = QStringLiteral("2026年12月17日");
    int reportEnds = 0;
    int lastPageNumber = 0;

    void reportStart(platform::report::Report&) override;
    void format(platform::report::Report& r, platform::report::Section& s) override;
    void reportEnd(platform::report::Report&) override { ++reportEnds; }

    // The texts of line i (from 0) of group g (from 0).
    static QString itemName(int g, int i);
    static double quantity(int g, int i);

private:
    int groups_, lines_, firstPage_;
    int group_ = 0, line_ = 0;
    double total_ = 0;
};

} // namespace report_sample
