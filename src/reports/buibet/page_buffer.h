#pragma once
// The page buffer of the by-part summary: the finish columns of the page
// side being printed, six or eight, each with up to 38 heading lines
// (place, finish and specification texts), its total and unit, built from
// the column rows of the run in print order. A finish item whose lines fill
// a column continues in the next one (a continuation column); lines that
// find no column on the page side wait in the carry-over list and open the
// next page side. The printed form and the Excel form each keep one buffer
// and build it by these same rules.
#include "reports/buibet/buibet_data.h"

#include <array>
#include <vector>

namespace Printbuibet {

inline constexpr int kHeadLines = 38;

// One finish column of a page side.
struct BuiColBuf {
    int ColKind = 0;        // 0 empty, 1 written from a column row, 2 continuation
    QString NaigaiKbn;
    int SiageKbnCd = 0;
    QString BuiCd, SiageCd;
    QString BuiName;        // 部位名称, trimmed and cut to 12 bytes
    std::array<QString, kHeadLines> LineText{};
    std::array<char, kHeadLines> LineKind{}; // '0' finish name, '1' specification, '2' place
    std::array<int, kHeadLines> LineMain{};  // 1 for a line of the main finish line or "続き"
    int LineCount = 0;
    QString TotalQty, UnitCd, UnitName;
    bool Used = false;      // carry-over entries: placed on a page side
    bool ItemTop = false;   // the finish item's main row began here on this page side
    // A comparison with another project: where the finish is (ColumnRow::diff)
    // and its totals in the comparison and the printed project.
    int Diff = 0;
    QString CmpSuu, PrjSuu;

    BuiColBuf() { LineKind.fill('0'); }
    bool sameGroup(const QString& naigai, int siageKbn) const { return NaigaiKbn == naigai && SiageKbnCd == siageKbn; }
};

// The options that shape the buffer.
struct BufferOptions {
    int SideCols = 6;
    int SpaceColFlg = 0;
    int KikakuOutKbn = 0;
    int TumeFlg = 0;
    int BasyoAllFlg = 0;
    app::NameMarks marks;
    static BufferOptions of(const Settings& s)
    {
        return {s.SideCols, s.SpaceColFlg, s.KikakuOutKbn, s.TumeFlg, s.BasyoAllFlg, s.marks};
    }
};

class PageBuffer {
public:
    PageBuffer(BufferOptions options, const std::vector<ColumnRow>& rows, const SpecLines* spec);

    // Builds the next page side (MakePageBuf).
    void MakePageBuf();

    // Column n of the page side, from 1.
    BuiColBuf& col(int n) { return PageBuf[size_t(n - 1)]; }
    const BuiColBuf& col(int n) const { return PageBuf[size_t(n - 1)]; }
    int sideCols() const { return options_.SideCols; }
    // True when some column of the page side holds something.
    bool anyPlaced() const;
    // The column rows are read to their end.
    bool ColEnd = false;
    std::array<int, 2> HeadLines{}; // [0] first page of the side, [1] its following pages
    // Carry-over entries, placed or not, until the next build empties them.
    int CarryCount() const { return int(CarryBuf.size()); }
    // Whether a carry-over entry still waits for a page side.
    bool CarryWaiting() const;
    // The column row the next build starts from; null at the end.
    const ColumnRow* currentRow() const { return next_ < rows_.size() ? &rows_[next_] : nullptr; }
    // Column rows placed so far.
    size_t rowsPlaced() const { return next_; }

    std::vector<BuiColBuf> PageBuf;
    std::vector<BuiColBuf> CarryBuf;

    // The single steps, public for the tests of their rules.
    void AddNameText(int& col, const QString& text, int kind, int twoLines, int main);
    void PutBufLine(int& col, const QString& text, int kind, int main);
    void AddKikakuLines(int& col, const QString& buiCd, const QString& siageCd, int edaban,
                        const SpecLines* spec = nullptr);
    QString CutMeishoKigo(const QString& text) const;
    QString CutKikakuKigo(const QString& text) const;

private:
    void addRowLines(int& col, const ColumnRow& row);
    void countHeadLines();

    BufferOptions options_;
    const std::vector<ColumnRow>& rows_;
    const SpecLines* spec_;
    size_t next_ = 0;
};

// The continuation text of the first carry-over entry.
inline const QString kContinued = QStringLiteral("続き");

} // namespace Printbuibet
