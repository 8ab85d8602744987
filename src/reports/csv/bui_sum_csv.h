#pragma once
// The by-part summary as CSV files, straight from the summary tables
// (部位別集計横軸, 部位別集計縦軸): per finish class a matrix whose columns
// are the finish items and whose lines are the rooms, grouped by floor or by
// building type with subtotal lines, under a heading area that describes
// each finish column (part and finish code, place, finish name, spec name,
// base materials), a unit line and a total line. The single-spec layout shows
// the place, finish and spec name of each finish-list line; the multi-spec
// layout also every further spec line, with blank names packed out.
//
// Every class is built whole in memory; the files come back as bytes (each
// line through CsvWriter::encodeLine) for the caller to write.
#include "platform/db/connection.h"
#include "reports/csv/csv_create.h"

#include <QByteArray>
#include <QString>
#include <vector>

namespace modMstBuf {
class MstBuf;
}

namespace Csv_Create {

struct BuiSumCsvSettings {
    int typeKbn = 0;         // 0 the take-off, 1 the type take-off
    QString kaibetuSiji;     // trimmed V4_Opt_階別指示: "" by floor, "1" none, "2" by type
    int placeOption = 0;     // V4_Opt_場所印刷_部位別集計表: 1 the base materials' places too
    bool trimNames = false;  // CSV名称出力設定 1: names without trailing blanks
    bool packBlank = false;  // V3_Opt_3 not 0: blank name lines packed out (single-spec)
    bool multiSpec = false;  // 部位別集計表規格行出力 3
    bool siageCodeSort = false; // SIAGE_SIAGECODE_SORT: finish codes ordered without leading zeros
};

struct CsvFileBytes {
    QString path;
    QByteArray bytes;
};

// The files of one side (naigai 1 inside, 2 outside) under `baseFile` (a
// path ending in ".csv"): one per finish class, or with splitCount N above 0
// numbered files of N finish columns each. `names` holds the unit names
// (kind 20) and the type names (kinds 16 and 6). Throws platform::Error
// when a table cannot be read.
std::vector<CsvFileBytes> MakeBuiSumCsv(platform::db::Connection& project, int naigai, int splitCount,
                                        const QString& baseFile, const BuiSumCsvSettings& settings,
                                        const modMstBuf::MstBuf& names, const std::vector<SiageKubun>& classes);

// The settings of a project: its options and the run's take-off kind.
BuiSumCsvSettings ReadBuiSumSettings(platform::db::Connection& project, int typeKbn, bool siageCodeSort);

// A four-decimal value with exactly two or three decimals ("0.00",
// "0.000"), rounded half away from zero; a count as its shortest decimal
// text.
QString FixedDecimals(qint64 tenThousandths, int decimals);
QString PlainNumber(qint64 tenThousandths);

} // namespace Csv_Create
