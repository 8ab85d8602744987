#pragma once
// The CSV map of the by-part summary (PrintCsvOut_BuiSyukei), which exists
// in its comparison form only: 39 page-header rows (the group caption in
// parentheses, per finish column the part name with its finish code and
// the 38 name lines, the four row captions), 3 group-header rows (units,
// compared totals, the room columns' headings) and one row per detail line
// (floor, number, room name, count, the compared quantities), each row of
// 10 cells with six finish columns a page side and 12 with eight. Columns
// 1 to 4 are the row titles, taken from the first page side; the data
// columns of every side are joined after them. Name cells keep their
// trailing blanks unless CSV名称出力設定 is 1; every other cell loses them.
// Blank name rows and rooms without a quantity in a file's columns are
// dropped; a side shorter than the first is padded, so no row is lost.
#include "reports/runtime/print_csv_out.h"

namespace PrintCsvOut_BuiSyukei {

class BuiSyukeiCsvMap : public PrintCsvOut::CsvMap {
public:
    using CsvMap::CsvMap;
    // Set before CsvItemSet.
    void setSideCols(int cols) { cols_ = cols; }
    void setNameTrim(bool on) { nameTrim_ = on; }

    // The rows the make drops: blank page-header rows (1 to 39) and detail
    // rows with a room but no quantity (from 43 on).
    static constexpr platform::report::CsvWriter::DropRows kDropRows{1, 39, 43, 0};

protected:
    void RegisterItems(platform::report::CsvWriter& writer) override;

private:
    int cols_ = 6;
    bool nameTrim_ = false;
};

// A group key as a part of a file name: every character that no file name
// can hold (path separators, wildcards, quotes, control characters)
// becomes "_", so every file stays in the chosen folder.
QString FileKey(const QString& key);

} // namespace PrintCsvOut_BuiSyukei
