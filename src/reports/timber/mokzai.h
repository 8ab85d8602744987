#pragma once
// The timber summary (木材集計表, program "mokzai"): a cross table of the
// calculated timber quantities, one row per timber room (and a subtotal
// row after each group of one floor, finish class and 内外), one column per
// summary line of Mokuzaihead.txt (written by the timber pre-step just
// before the report runs). Five columns fit a page width, so a wide table
// prints as page sides (SIDE-1, SIDE-2, ...), each side repeating all rows,
// 31 rows a page. In a CSV run the sides are joined into one wide table of
// 7 title cells and the data cells of every side.
//
// Cells from 5: first page, CSV file, CSV split count, CSV temp folder.
#include "platform/db/connection.h"
#include "reports/runtime/print_csv_out.h"
#include "reports/runtime/runtime.h"

#include <QHash>
#include <array>
#include <cstdint>
#include <vector>

namespace Printmokzai {

inline const QString kProgram = QStringLiteral("mokzai");
inline const QString kDocumentName = QStringLiteral("木材集計表");
inline constexpr int kHeadRecord = 315;
inline constexpr int kRowsPerPage = 31;
inline constexpr int kSlots = 5;

// One summary column (a record of Mokuzaihead.txt), quantities ×10⁴.
struct HeadRec {
    QString unit, unitName, finishCode, material, specCode, spec, size, rate, placeCode, place;
    std::int64_t total = 0, required = 0;
};

// The records of the file; throws platform::Error naming the file (and the
// record) when it is missing, cannot be read or is not whole records.
std::vector<HeadRec> ReadHeadFile(const QString& path);

// One printed row of a side: a room, a group subtotal (小  計, ﾀｲﾌﾟ計), the
// type total (合計), a blank row; Empty fills a page.
struct Row {
    enum class Kind { Room, SubTotal, TypeTotal, Blank, Empty };
    Kind kind = Kind::Empty;
    QString naigaiText, kubunText, floorText, roomNo, roomName, countText, caption;
    std::vector<std::int64_t> values; // by column, ×10⁴
    std::vector<bool> shown;          // by column: a value is printed
    enum class Rule { None, Dotted, Solid } rule = Rule::None;
};

struct Data {
    std::vector<HeadRec> heads;
    std::vector<Row> rows; // in page order, Empty rows where a page is filled early
    QString floorMode;     // V4_Opt_階別指示: " ", "1", "2"
    QStringList skipped;   // lines that matched no summary column
    int pages() const { return int((rows.size() + kRowsPerPage - 1) / kRowsPerPage); }
    int sides() const { return int((heads.size() + kSlots - 1) / kSlots); }
};

// Reads the work file's timber rooms and lines under the print range and
// builds the rows. Throws platform::Error when a table cannot be read.
Data DataOpen(platform::db::Connection& work, std::vector<HeadRec> heads);

platform::report::Layout apPrintMokzai();

// The CSV cells: 7 title cells and the 5 data cells of a side.
class MokuSyukeiCsvMap : public PrintCsvOut::CsvMap {
public:
    MokuSyukeiCsvMap(mdlACT::RunContext& ctx, platform::Messages& m) : CsvMap(ctx, m, KeyStore::Own) {}

protected:
    void RegisterItems(platform::report::CsvWriter& w) override;
};

class clsPrintMokzai : public mdlACT::ReportHandler {
public:
    clsPrintMokzai(mdlACT::RunContext& ctx, const mdlACT::ReportArgs& args, const Data& data, int firstPage);
    void initialize(platform::report::Report& r) override;
    void reportStart(platform::report::Report& r) override;
    void format(platform::report::Report& r, platform::report::Section& s) override;
    void reportEnd(platform::report::Report& r) override;

private:
    void headFormat(platform::report::Layout& l);
    void detailFormat(platform::report::Report& r, platform::report::Section& s);
    bool cancelled(platform::report::Report& r);

    mdlACT::ReportArgs args_;
    const Data& data_;
    MokuSyukeiCsvMap csv_;
    int firstPage_, page_ = 0, side_ = 1, rowInSide_ = 0;
    bool dataEnd_ = false, csvFirst_ = true;
    // The detail row's controls, found once a run: the room and caption
    // cells, the five value cells and the rule under the row.
    std::array<platform::report::Control*, 7> rowFields_{};
    std::array<platform::report::Control*, kSlots> valueFields_{};
    platform::report::Control* rowRule_ = nullptr;
};

// The entry; `headPath` is where the pre-step wrote Mokuzaihead.txt.
class Entry : public mdlACT::ReportKind {
public:
    explicit Entry(QString headPath = {}) : headPath_(std::move(headPath)) {}
    void setHeadPath(const QString& path) { headPath_ = path; }
    void ActMain(mdlACT::RunContext& ctx, const mdlACT::ReportArgs& args) override;

private:
    QString headPath_;
};

} // namespace Printmokzai
