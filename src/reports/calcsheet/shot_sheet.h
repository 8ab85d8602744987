#pragma once
// The shot-outline sheet that follows the finish calculation sheet: for
// every room of the sheet's range with a shot outline that has area pieces
// (`O_ショット三角形`), one page headed like the sheet (class, floor, room
// number, name, count), the drawing of its triangles and arc segments, and
// up to 80 entries under "三角形の根拠": a triangle's three sides and its
// area (Heron's formula), an arc segment's radius, arc length and area; the
// room's floor area below. Printed when the project's option
// 三角形の根拠を出力する is on: previewed after the sheet's preview, printed
// after it, or appended to a complete print numbered on; never in CSV or
// Excel.
#include "reports/calcsheet/shiagek.h"

#include <vector>

namespace PrintP_ShiageKS {

inline const QString kLayoutName = QStringLiteral("apPrintPSiageKS");
inline constexpr int kMaxEntries = 80;

// One entry of the list: the piece's number and its values as printed.
struct ShotEntry {
    QString number, a, b, c, area;
    bool arc = false;
};

// One page: a room with its pieces.
struct ShotPage {
    int number = 1;
    bool showClass = false;
    QString className, floorLabel, floor, roomNo, roomName, count, area;
    std::vector<ShotEntry> entries; // the first 80 pieces
    std::vector<platform::report::Shape> shapes; // the drawing, in twips of Image1
    std::vector<platform::report::PictureText> texts;
};

// A piece's area as listed: rounded to three decimals (ties to even) and
// shown with four.
QString PieceAreaText(platform::Currency area);

// The pages of the rooms in range whose shot outline has pieces, numbered
// from `firstPage`. Database errors pass to the caller.
std::vector<ShotPage> ReadShotPages(platform::db::Connection& work, int typeKbn, int firstPage);

platform::report::Layout apPrintPSiageKS();

class clsPrintPSiageKS : public mdlACT::ReportHandler {
public:
    clsPrintPSiageKS(mdlACT::RunContext& ctx, std::vector<ShotPage> pages, const PrintP_ShiageK::Args& args);
    void initialize(platform::report::Report& r) override;
    void format(platform::report::Report& r, platform::report::Section& s) override;

private:
    std::vector<ShotPage> pages_;
    PrintP_ShiageK::Args args_;
    size_t headerPage_ = 0, bodyPage_ = 0;
};

// The sheet's follow-on report, given to PrintP_ShiageK::Entry.
class ShotSheetReport : public PrintP_ShiageK::ShotSheet {
public:
    bool hasShotRooms(platform::db::Connection& work, int typeKbn) override;
    void run(mdlACT::RunContext& ctx, const PrintP_ShiageK::Args& args) override;
};

} // namespace PrintP_ShiageKS
