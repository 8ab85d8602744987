#pragma once
// The CSV mode of a report run. A report runs in CSV mode when its run has a
// CSV file name (RunContext::CsvFileName): it is formatted without being
// shown or printed, and after each formatted section its layout hands the
// section to the CSV writer through the routines below, which show their
// failures in a box titled "確認" and switch CSV mode off for the rest of
// the run (the report itself is formatted to its end).
//
// CsvMap is the set of routines every report's CSV map carries; a map names
// which control fills which cell (RegisterItems). The map of this module is
// the finish calculation sheet's (ShiageKCsvMap). All state belongs to one
// run: the writer, the CSV error and the stored page side live in the map
// object the report makes for its run, the stored group key, shared by the
// maps of a run, in the run context.
#include "platform/report/csv.h"
#include "reports/runtime/run_context.h"

namespace platform {
class Messages;
}

namespace PrintCsvOut {

// The messages of the CSV routines.
inline const QString kOpenFailed = QStringLiteral("ＣＳＶ出力ファイルを開くことができません。");
inline const QString kCloseFailed = QStringLiteral("ＣＳＶ出力ファイルを閉じることができません。");
inline const QString kWriteFailed = QStringLiteral("ＣＳＶ出力ファイル書き込むことができません。");
inline const QString kTempWriteFailed = QStringLiteral("テンポラリファイルを書き込むことができません。");
inline const QString kMakeFailed = QStringLiteral("テンポラリファイルからＣＳＶ出力ファイルを作成することができません。");

class CsvMap {
public:
    // Where a map keeps its group key: in the run context, shared by the
    // maps of the run (GetBreakKey of every shared map), or its own.
    enum class KeyStore { Shared, Own };
    CsvMap(mdlACT::RunContext& ctx, platform::Messages& messages, KeyStore store = KeyStore::Shared)
        : ctx_(ctx), messages_(messages), store_(store)
    {
    }
    virtual ~CsvMap() = default;

    void ClrCsvErr() { csvErr_ = 0; }
    // True while the run has a CSV file name and no CSV routine has failed.
    bool IsCsvOut() const { return !ctx_.CsvFileName.isEmpty() && csvErr_ == 0; }
    // Clears the CSV error, keeps the layout and registers the map afresh.
    // A control the map names that the layout lacks fails at once
    // (std::invalid_argument).
    void CsvItemSet(const platform::report::Layout& layout);
    // Empties the item map.
    void CsvInit() { writer_.initialize(); }

    // Direct path, each only in CSV mode: the run's file (with "_" and the
    // suffix before its extension when the suffix is not empty), a section's
    // lines, the close that writes the file.
    void CsvOpen(const QString& suffix);
    void CsvPut(const QString& section);
    // The same with a section's cells taken from texts in place of its
    // controls (CsvWriter::bind on this map's writer).
    void CsvPut(const platform::report::CsvWriter::Bound& section, const QStringView* texts);
    // The same with the cells given already quoted, the others empty
    // (CsvWriter::putQuoted).
    void CsvPut(const platform::report::CsvWriter::Bound& section,
                std::span<const platform::report::CsvWriter::QuotedCell> filled);
    void CsvClose();
    // The end of a run that wrote its file without formatting pages: the
    // file closed when one was opened (`opened`) and no step failed, the
    // item map emptied. True when no CSV step failed.
    bool CsvEnd(bool opened);

    // Page sides (called only in CSV mode): the title columns of side 1 and
    // of the other sides, the rows of a side, the file or files made from
    // them (split into files of nSplitColNum data fields when above 0; the
    // count given to CsvSetTitle holds).
    void CsvSetTitle(const QString& sTempDir, int nSplitColNum, int nFSideTitleCol1, int nFSideTitleCol2,
                     int nNSideTitleCol1, int nNSideTitleCol2);
    void TempOpen(int nSideNo);
    void TempPut(const QString& section, int nSideNo);
    // The same with the section's cells taken from texts (a bound section).
    void TempPut(const platform::report::CsvWriter::Bound& section, int nSideNo, const QStringView* texts);
    // The rows of a side are kept in memory until CsvMake: nothing to close.
    void TempClose() {}
    void CsvMake(const QString& suffix, int nSplitColNum);

    // Break tests: true when the key (side) differs from the stored one or
    // none is stored; then, with store, the new one is stored.
    bool ChkKeyBreak(const QString& key, bool store);
    bool ChkSideBreak(int side, bool store);
    // The stored group key; empty when none is stored.
    QString GetBreakKey() const { return key().value_or(QString()); }
    // Empties the item map at the end of a report.
    void CsvTerm() { writer_.initialize(); }

    int csvError() const { return csvErr_; }
    platform::report::CsvWriter& writer() { return writer_; }

protected:
    // Registers the cells of the map (rows from 1, columns advanced by
    // CsvWriter::addItem).
    virtual void RegisterItems(platform::report::CsvWriter& writer) = 0;
    // No side and no group key stored.
    void resetBreaks()
    {
        storedSide_ = -1;
        key().reset();
    }

private:
    std::optional<QString>& key() { return store_ == KeyStore::Shared ? ctx_.CsvBreakKey : ownKey_; }
    const std::optional<QString>& key() const { return store_ == KeyStore::Shared ? ctx_.CsvBreakKey : ownKey_; }
    void fail(const QString& message);
    // Whether a bound section is to be written now (CSV mode on, the section
    // bound with cells; else told).
    bool boundReady(const platform::report::CsvWriter::Bound& section);
    QString fileName(const QString& suffix) const;

    mdlACT::RunContext& ctx_;
    platform::Messages& messages_;
    platform::report::CsvWriter writer_;
    const platform::report::Layout* layout_ = nullptr;
    int csvErr_ = 0;
    int storedSide_ = 0;
    KeyStore store_ = KeyStore::Shared;
    std::optional<QString> ownKey_;
};

// The finish calculation sheet's map (仕上計算書): the room's group header
// in five rows, a detail line per finish item, an empty line of seven cells
// ("Detail_Space") and the room's totals in two rows. The column titles and
// the detail line have 10 cells, 11 with the minus finishes printed
// (MINUS_PRINT_OUT), whose column stands before the cell over the mark "計".
class ShiageKCsvMap : public CsvMap {
public:
    using CsvMap::CsvMap;
    // Set before CsvItemSet.
    void setMinusPrint(bool on) { minus_ = on; }

protected:
    bool minus_ = false;

    void RegisterItems(platform::report::CsvWriter& writer) override;
};

} // namespace PrintCsvOut
