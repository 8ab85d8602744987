#pragma once
// The proof list (プルーフリスト): the input data of a project as stored,
// record by record, for checking against the drawings. Each record is one
// card image (its area tag, SEQNO and its codes and values joined in a
// fixed order) with up to four names, one a row. Five areas: the building
// outline, the fittings take-off, the finish list (three lines a row), the
// finish take-off (rooms and lines by SEQNO) and the timber take-off. 36
// data rows a page and two blank rows, the last closing the table.
//
// `ReadArea` builds the records of an area from the work file (the SEQ
// bounds bound as values), `clsPrintPrulst` forms the rows, `Entry` is
// registered as the program "prulst": cells 5 the area ("-1" all, "0" to
// "4" one, anything else none), 6 and 7 the SEQ bounds (numeric only).
#include "platform/db/connection.h"
#include "reports/lists/list_handler.h"
#include "reports/runtime/runtime.h"

#include <array>
#include <optional>
#include <vector>

namespace PrintPrulst {

struct Record {
    QString area;   // 区分
    QString seq;    // SEQNO as printed
    QString field;  // the card image
    std::array<QString, 4> names;
};

struct Bounds {
    std::optional<qlonglong> from, to;
};

inline constexpr int kAreas = 5;
// The records of area `area` (0 outline, 1 fittings, 2 finish list, 3
// finish take-off, 4 timber take-off) in print order. Throws
// platform::Error when a table cannot be read.
std::vector<Record> ReadArea(platform::db::Connection& work, int area, const Bounds& bounds);

// The expected page count of the printing progress bar: area 0 counts its
// records, the others their non-empty names; 36 a page.
int ExpectedPages(const std::array<std::vector<Record>, kAreas>& areas, int area);

platform::report::Layout apPrintPrulst();

class clsPrintPrulst : public PrintLists::ListHandler {
public:
    static constexpr int kDataRows = 36;
    clsPrintPrulst(mdlACT::RunContext& ctx, const mdlACT::ReportArgs& args, std::vector<Record> records);

private:
    void startRows() override;
    void pageStarted() override;
    void detailFormat(platform::report::Report& r, platform::report::Section& s) override;

    std::vector<Record> records_;
    size_t next_ = 0;
    bool dataEnd_ = false;
    int rows_ = 0;
    int filler_ = 0;
    bool stopped_ = false;
    std::optional<QString> lastArea_, lastSeq_, lastField_;
    std::array<bool, 4> printed_{};
};

inline const QString kDocumentName = QStringLiteral("プルーフリスト");
inline const QString kProgram = QStringLiteral("prulst");

class Entry : public mdlACT::ReportKind {
public:
    void ActMain(mdlACT::RunContext& ctx, const mdlACT::ReportArgs& args) override;
};

} // namespace PrintPrulst
