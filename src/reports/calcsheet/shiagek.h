#pragma once
// The finish calculation sheet 仕上計算書, registered as ShiageK (the finish
// take-off, rooms by floor) and ShiageTypeK (the type take-off, rooms by
// building type). Its pre-step writes the print data of the kind into the
// run's work file (Siage::SiageMain); its entry checks the arguments, reads
// the rooms and lines back and sends the pages to the CSV file, the complete
// print's collector, an Excel workbook, the printer or the preview. Each
// room's first page is kept in the run (PageRefDic, PageRefDicType) for the
// by-part summary printed later in the same run.
//
// The shot-outline sheet follows as a report of its own when the project
// has shot rooms, through the ShotSheet it is given (none: nothing follows).
#include "reports/calcsheet/room_block.h"
#include "reports/calcsheet/sheet_model.h"
#include "reports/calcsheet/siage_builder.h"
#include "platform/report/xlsx.h"
#include "reports/runtime/runtime.h"

namespace PrintP_ShiageK {

inline const QString kProgram = QStringLiteral("ShiageK");
inline const QString kTypeProgram = QStringLiteral("ShiageTypeK");
inline const QString kDocumentName = QStringLiteral("仕上計算書");
inline const QString kNoSiryoRow = QStringLiteral("資料数量設定　ﾚｺｰﾄﾞなし");

// The arguments: the four common cells and the sheet's own seven.
struct Args {
    QString workFile, title, date, output;
    int startPage = 0;
    QString csvFile;
    int typeKbn = 0;
};
// The two messages of missing or too few cells; false when shown.
bool ParseArgs(const mdlACT::ReportArgs& in, Args& out, platform::Messages& box);

// The shot-outline sheet that follows the main sheet of a run.
class ShotSheet {
public:
    virtual ~ShotSheet() = default;
    // True when the work file holds shot rooms for the kind.
    virtual bool hasShotRooms(platform::db::Connection& work, int typeKbn) = 0;
    virtual void run(mdlACT::RunContext& ctx, const Args& args) = 0;
};

platform::report::Layout apPrintPSiageK();

// The printed form: draws the pages as the pager makes them, one page
// header, 40 line rows and the footer a page. When the report ends before
// its last page (a preview closed early) the rest is laid out without
// drawing, so every room's page reference is kept.
class clsPrintPSiageK : public mdlACT::ReportHandler {
public:
    clsPrintPSiageK(mdlACT::RunContext& ctx, SheetPager& pages, const SheetArgs& args, const SheetOptions& o);
    void initialize(platform::report::Report& r) override;
    void format(platform::report::Report& r, platform::report::Section& s) override;
    void queryClose(platform::report::Report& r) override { endOnce(r); }
    void reportEnd(platform::report::Report& r) override { endOnce(r); }
    // The room-shape blocks of the pages that carry one.
    void setBlocks(RoomBlocks* blocks) { blocks_ = blocks; }
    int PrnPageCount = 0;

    // The controls of a page's header, a row and a footer.
    static void FillHeader(platform::report::Layout& l, const SheetPage& p, const SheetArgs& a, bool minus);
    static void FillRow(platform::report::Layout& l, const SheetRow& row, bool minus, bool csv);
    static void FillFooter(platform::report::Layout& l, const SheetFooter& f);

private:
    void endOnce(platform::report::Report& r);
    const SheetPage* pageAt(platform::report::Report& r, size_t i);
    SheetPager& pages_;
    SheetArgs args_;
    const SheetOptions& o_;
    size_t headerPage_ = 0, rowPage_ = 0, row_ = 0;
    bool ended_ = false, failed_ = false;
    RoomBlocks* blocks_ = nullptr;
    BlockPlacer placer_;
};

// The CSV form: the room header block once a room, a line per row that
// carries a line of the room, an empty line and the footer after it.
// False when the file could not be written (the message was shown).
bool WriteCsv(mdlACT::RunContext& ctx, SheetPager& pages, const SheetArgs& a, const SheetOptions& o, platform::Messages& box);

// The Excel form: a block of 49 rows a page from the template rows, the
// room header in rows 4 to 8, the lines from row 9, the totals in rows 48
// and 49; A4 landscape with a page break before every block. A separator
// row has a solid rule along its foot where the part changes and a dotted
// one from the code column where only the code changes; the totals are
// boxed as printed. A page with a room-shape block has its 14 rows above
// its lines. With `progress`, every page is shown in the print progress
// window, and its stop ends the build (*stopped, an empty book).
platform::report::xlsx::Workbook ExcelBook(const std::vector<SheetPage>& pages, const SheetArgs& a, const SheetOptions& o,
                                           RoomBlocks* blocks = nullptr, mdlACT::RunContext* progress = nullptr,
                                           bool* stopped = nullptr);
inline constexpr int kExcelBlockRows = 49;
inline constexpr int kExcelMaxRows = 65536;
// Writes it to `path` through a temporary file renamed when complete;
// refused before anything is written when the rows exceed the limit.
// Stopped in the progress window: false with an empty *error, nothing
// written.
bool ExcelOut(const std::vector<SheetPage>& pages, const SheetArgs& a, const SheetOptions& o, const QString& path,
              QString* error, RoomBlocks* blocks = nullptr, mdlACT::RunContext* progress = nullptr);

class Entry : public mdlACT::ReportKind {
public:
    void setShotSheet(ShotSheet* s) { shot_ = s; }
    // The unit master the pre-step reads (empty: the program's local copy).
    void setUnitMaster(const QString& file) { unitMaster_ = file; }
    void ActMain(mdlACT::RunContext& ctx, const mdlACT::ReportArgs& args) override;
    bool preStep(mdlACT::RunContext& ctx, const mdlACT::PreStepArgs& args) override;

private:
    ShotSheet* shot_ = nullptr;
    QString unitMaster_;
};

} // namespace PrintP_ShiageK
