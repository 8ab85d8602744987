#pragma once
// The format class of the by-part summary (clsPrintBuibet) as the printed
// and the Excel form share it: the page and side numbering, the group of
// each page side (one 内外区分 with one 仕上区分コード), the page buffer of
// the side, the page references of the printed columns, the room rows of a
// side and the sequence of its detail lines (room rows, sub-totals, type
// totals multiplied by the number of units, blank lines) with their sums.
//
// A page side prints its columns' headings and then its rows over as many
// pages as they need; every page holds the same number of detail lines, and
// a side whose rows end is filled with blank lines before the next side
// begins. The form only says what a page and a line hold; the layout's
// handler (the printed form) or the sheet writer (the Excel form) puts it
// into fields or cells.
#include "reports/buibet/page_buffer.h"

#include <QSet>
#include <array>
#include <optional>

namespace Printbuibet {

// The number format of the quantities: "#,0.00", rounded half away from zero.
QString FormatAmount(platform::Currency value);
// A stored quantity as an amount; none for Null, Empty or a text that is no number.
std::optional<platform::Currency> AmountOf(const platform::Value& v);
// A printed text as an amount (commas allowed); none when it is no number.
std::optional<platform::Currency> AmountOfText(const QString& text);

// The page of a room on the finish calculation sheet for the page
// reference of a room line: the class name that follows "集計" in the page's
// caption, the floor and the room; none when the references are off or the
// sheet has no page for the room.
std::optional<int> PageRefOf(const mdlACT::RunContext& ctx, const Settings& s, const QString& caption,
                             const QString& floor, const QString& roomNo);

// The page texts both forms share: "PAGE-" or "SIDE-" with the number
// right-aligned in five places, the group header's value of a page (it
// changes with every page), the floor column's heading word of a group
// (Label21) and the group's caption (内部集計 or 外部集計 and the class name).
QString NumberedText(const QString& word, int n);
QString GroupValueOf(const QString& naigai, int siageKbn, int page);
QString FloorWordOf(const QString& naigai, const Settings& s);
QString CaptionOf(const QString& naigai, int siageKbn, const Names& names);

// Line kinds of the detail section.
enum LineKind { Blank = 0, RoomLine = 1, SubTotalLine = 2, TypeTotalLine = 3 };

// One detail line as the form decided it.
struct DetailLine {
    enum class Result { Nothing, ZeroHeight, Line };
    Result result = Result::Line;
    bool newPageAfter = false; // the page ends after this line
    bool firstOfPage = false;
    int kind = Blank;
    QString floor, roomNo, roomName, kasho;
    std::optional<int> refPage; // the room's page on the finish calculation sheet
    std::array<QString, 8> values{};
    std::array<std::optional<platform::Currency>, 8> amounts{}; // the values as numbers
    bool lineLast = false;     // the rule under the line
};

class BuibetFormat {
public:
    // The printed form reads the room quantities of the columns where a
    // finish item begins on the side; the Excel form of every column
    // written from a column row.
    enum class Form { Print, Excel };

    BuibetFormat(mdlACT::RunContext& ctx, const Settings& s, const RunData& data, const Names& names,
                 platform::Messages& box, Form form);

    void ReportStart();

    // The page header (steps of HeadFormat up to the headings).
    enum class Head { Cancelled, NothingLeft, Page };
    Head HeadFormat();
    // The column headings of the page as both forms share them: the totals
    // and units kept only where the item begins, and the page references of
    // the printed columns recorded on the first page of a side.
    void PrepareHeadings();
    void SetRowsPerPage();
    // One detail line.
    DetailLine DetailFormat();

    // The data are finished: columns read, side finished, nothing carried.
    bool finished() const { return buf.ColEnd && RowState == 2 && !buf.CarryWaiting(); }

    // The heading texts of the page.
    QString titleText() const { return QStringLiteral("*** ") + s_.KojiName + QStringLiteral(" ***"); }
    QString pageText() const; // of the page just headed
    QString sideText() const;
    const QString& caption() const { return caption_; }
    // The group value of the group header (changes with every page).
    QString groupValue() const;
    // The floor column's heading word of the inside group (Label21).
    QString floorWord() const;
    // The heading lines shown on this page: [0] on the side's first page, [1] after.
    int headLinesShown() const { return SidePage == 1 ? buf.HeadLines[0] : buf.HeadLines[1]; }

    PageBuffer buf;
    // The state of the page and the side.
    QString GrpNaigai;
    int GrpSiageKbn = 0;
    int SideNo = 0;
    int PageNo = 1;
    int SidePage = 1;
    bool FirstFlg = true;
    int RowState = 0;
    int RowCount = 0;
    int TailRows = 0;
    int RowsPerPage = 0;
    int PrevRowKind = 0;
    int LastRowKind = 0;
    QString LastKaiCd;
    struct Sums {
        platform::Currency KashoSum;
        std::array<platform::Currency, 8> ColSum{};
    } SubTotal;
    int StopFlg = 0;

    const Settings& settings() const { return s_; }

private:
    void OpenRowRec();
    const RoomRow* currentRoom() const { return roomIdx_ < sideRooms_.size() ? sideRooms_[roomIdx_] : nullptr; }
    std::optional<int> pageRef(const RoomRow& room) const;
    void roomLine(DetailLine& line);
    void totalValues(DetailLine& line, int times) const;

    mdlACT::RunContext& ctx_;
    const Settings& s_;
    const RunData& data_;
    const Names& names_;
    platform::Messages& box_;
    Form form_;
    QString caption_;
    int headedPage_ = 0;
    std::vector<const RoomRow*> sideRooms_;
    size_t roomIdx_ = 0;
    QHash<QString, int> columnOf_; // part and finish code -> column of the side
    QSet<QString> toldTypes_;
};

inline const QString kMissingType = QStringLiteral("建物概要ﾀｲﾌﾟにﾀｲﾌﾟ別明細が入力されていません。");

} // namespace Printbuibet
