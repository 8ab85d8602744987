#pragma once
// The CSV walk of a report: an item map registers which control of the
// layout fills which cell of which line of which section; after each
// formatted section the handler hands the section's name to the writer,
// which reads the controls' visibility and text at that moment.
//
// Output: Shift-JIS, CR LF after every line, every cell in double quotes
// with a double quote inside a cell doubled (so that every reader, and the
// field slicing of the wide path, finds the cell's end), cells separated by
// commas. Each line holds the cells its row has, no more: a row that does
// not start in column 1 begins with a bare comma. The lines of a file are
// kept until it is closed and written whole, so a failed write leaves no
// half file.
#include "platform/report/layout.h"

#include <QString>
#include <QStringList>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

class QSaveFile;

namespace platform::report {

class CsvWriter {
public:
    CsvWriter();
    ~CsvWriter();
    CsvWriter(CsvWriter&&) noexcept;
    CsvWriter& operator=(CsvWriter&&) noexcept;
    // How a cell's text is trimmed: Blanks, leading and trailing blanks of
    // the prefix, the text and the suffix (half and full width); Right, the
    // text's trailing blanks and the whole cell's; Keep, nothing.
    enum class Trim { Blanks, Right, Keep };
    struct Item {
        int row = 0;
        int col = 0;
        QString prefix, suffix;
        QString section;
        QString control; // empty: a fixed text of prefix and suffix
        // A control whose text, trimmed, follows the control's text (read
        // whether visible or not); empty: none. Only with Trim::Right or Keep.
        QString extra;
        Trim trim = Trim::Blanks;
    };
    // Rows dropped by the wide write-out, by line number from 1 (a range to
    // 0 runs to the end; a range from 0 is none): in the title rows a line
    // whose titles and data slice are both blank, in the quantity rows a
    // line with titles whose slice is blank. A text is blank when nothing
    // but spaces, commas and double quotes (half or full width) is left.
    struct DropRows {
        int titleFrom = 0, titleTo = 0;
        int qtyFrom = 0, qtyTo = 0;
    };

    // Empties the item map and the collected lines.
    void initialize();
    // Appends one cell; col is advanced by one for the next call.
    void addItem(int row, int& col, const QString& section, const QString& control, const QString& prefix = {},
                 const QString& suffix = {});
    // The same with an extra control and a trim.
    void addItem(int row, int& col, const QString& section, const QString& control, const QString& prefix,
                 const QString& suffix, const QString& extra, Trim trim);
    const std::vector<Item>& items() const { return items_; }

    // Remembers the file; false when it cannot be created.
    bool open(const QString& path);
    // Collects the lines of the section from the layout's controls. False
    // when the map has no cell of the section. The cells of a section are
    // taken from its first stretch of the map; each run of one row number
    // makes one line; a cell of column 1 starts its line afresh.
    bool put(const QString& section, const Layout& layout);
    // A section's cells bound to texts given in place of its controls:
    // slot k of the texts put() is given stands for controls[k]. Its cells
    // must be plain: each a control among `controls` without prefix or
    // suffix, or a fixed text (a cell without a control), without extra
    // control (std::invalid_argument otherwise); a control's cell keeps its
    // trim.
    struct Bound {
        QString section;
        size_t start = 0;       // the section's first item
        std::vector<int> slotOf; // per item of the section: its slot, -1 for a fixed text
        std::vector<QString> fixed; // per item of the section: its fixed text as written (empty for a control)
        std::vector<Trim> trims;    // per item of the section: its trim
        // Every control's cell trimmed of blanks, as quoteCell() trims it
        // (putQuoted() and openLines() take only such sections).
        bool blanksTrimmed = true;
        struct Place {
            int row = 0, col = 0;
        };
        std::vector<Place> places; // per item of the section: its row and column
        // The lines put() writes, one a row: the items from `first` (the
        // row's last cell of column 1, else its first, the line then
        // starting with a comma) to `end`.
        struct Line {
            size_t first = 0, end = 0;
            // The line as written with every bound cell empty (its fixed
            // texts in place, ended), and where each of its items' cells
            // starts in it (by item from `first`).
            QByteArray blank;
            std::vector<qsizetype> cellAt;
            // The item of each slot in the line (from `first`; -1: none),
            // and whether a slot fills two of its cells.
            std::vector<int> itemOfSlot;
            bool slotTwice = false;
        };
        std::vector<Line> lines;
        // One line whose slots fill one cell each at most: its line can be
        // written in place (openLine()).
        bool inPlace() const { return lines.size() == 1 && !lines.front().slotTwice; }
    };
    Bound bind(const QString& section, const QStringList& controls) const;
    // The section's lines from the texts (an empty view for a hidden
    // control), each cell written as put() writes it from the layout.
    void put(const Bound& bound, const QStringView* texts);
    // A bound cell's text as the file holds it (as put() writes it from a
    // text): trimmed of blanks, in double quotes, a double quote inside
    // doubled, a carriage return left out, in Shift-JIS; replaces `out`.
    static void quoteCell(QStringView text, QByteArray& out);
    // A bound cell already in that form, by its slot (controls[slot]).
    struct QuotedCell {
        int slot = 0;
        QByteArrayView bytes;
    };
    // The section's lines with the given cells and every other bound cell
    // empty, as put() writes them from texts: for callers that write lines
    // of mostly empty cells again and again and keep the quoted bytes of
    // the few they fill. Each line is its blank form with the given cells
    // put in place of their "".
    void putQuoted(const Bound& bound, std::span<const QuotedCell> filled);
    // Lines of a bound section written in place (Bound::inPlace()), for
    // callers that write such lines again and again: each line the blank
    // line with each given cell put in place of its "", the cells given in
    // the order they stand in the line and the line then ended; the bytes
    // put() and putQuoted() write from the same cells. `room` is the most
    // bytes the given cells of all `lines` lines take (a text's: two quotes
    // and two bytes a character); a cell past that room or before one
    // already given, or a line past `lines`, throws std::logic_error.
    class LineOut {
    public:
        // A cell in the form quoteCell() gives.
        void quoted(int slot, QByteArrayView bytes) { p_ = copySegment(toCell(slot, bytes.size()), bytes.data(), bytes.size()); }
        // A cell's text, quoted in place as quoteCell() quotes it.
        void text(int slot, QStringView text);
        // The rest of the blank line: the line ends, the next cells go to
        // the next line.
        void endLine()
        {
            if (lines_ == 0)
                misplaced();
            --lines_;
            p_ = copySegment(p_, line_->blank.constData() + from_, line_->blank.size() - from_);
            from_ = 0;
            ended_ = p_;
        }

    private:
        friend class CsvWriter;
        LineOut(const Bound::Line& line, char* p, qsizetype lines, qsizetype room)
            : line_(&line), p_(p), ended_(p), lines_(lines), room_(room)
        {
        }
        // The blank line copied up to the cell of `slot` (which takes at
        // most `bytes`), its end given back.
        char* toCell(int slot, qsizetype bytes)
        {
            const int item = size_t(slot) < line_->itemOfSlot.size() ? line_->itemOfSlot[size_t(slot)] : -1;
            const qsizetype cellAt = item >= 0 ? line_->cellAt[size_t(item)] : -1;
            if (cellAt < from_ || bytes > room_ || lines_ == 0)
                misplaced();
            room_ -= bytes;
            p_ = copySegment(p_, line_->blank.constData() + from_, cellAt - from_);
            from_ = cellAt + 2;
            return p_;
        }
        [[noreturn]] static void misplaced();
        const Bound::Line* line_;
        char* p_;
        char* ended_; // the end of the last line ended
        qsizetype lines_, room_;
        qsizetype from_ = 0; // the blank line copied up to here
    };
    LineOut openLines(const Bound& bound, qsizetype lines, qsizetype room);
    // The lines ended added to the file's text (cells given after the last
    // line ended are left out).
    void closeLines(const LineOut& out);
    // Writes the collected lines; false when the file cannot be written.
    bool close();
    bool isOpen() const { return file_.has_value(); }

    // Reports whose columns run over several page sides: the row titles
    // come from side 1 (its title columns), the data cells of every side are
    // kept per side, and makeWide() joins each row's data of all sides after
    // its titles. Every side must give at least as many rows as side 1.
    void setTitleInfo(int splitCount, int firstSideTitleFrom, int firstSideTitleTo, int otherSideTitleFrom,
                      int otherSideTitleTo);
    // The rows the write-out drops (none unless set).
    void setDropRows(DropRows rows) { drop_ = rows; }
    // A tolerant join: a side with fewer rows than the others is padded
    // with empty cells (as many as its first row has) and rows past side
    // 1's get empty titles, so no row of any side is lost.
    void setTolerantJoin(bool on) { tolerant_ = on; }
    // Starts the rows of a page side (side 1 starts a new build).
    void openSide(int side);
    // Collects the section's rows, split into title and data cells.
    bool putSide(const QString& section, int side, const Layout& layout);
    // The same with the section's cells taken from texts, as put() takes
    // them for a bound section.
    void putSide(const Bound& bound, int side, const QStringView* texts);
    // Writes the joined rows: one file, or with a split count files of that
    // many data fields each, named with "_1", "_2", ... before the
    // extension; each line is the row's title cells, a comma and its slice
    // of data fields, and the last row decides whether a further file
    // follows. False when a side has fewer rows than side 1 or a file
    // cannot be written.
    bool makeWide(const QString& path);
    // The file name of a suffix: "<name>_<suffix>.csv" (empty: the name).
    static QString nameWithSuffix(const QString& path, const QString& suffix);
    // One line of cells in the form every CSV file of the system has: each
    // cell in double quotes (a double quote inside doubled), separated by
    // commas, in Shift-JIS, carriage returns inside a cell removed, ended by
    // CR LF. The one encoder of the files written without a layout.
    static QByteArray encodeLine(const QStringList& cells);
    // The same line from fields that may stand empty without quotes
    // (nullopt).
    static QByteArray encodeFields(const std::vector<std::optional<QString>>& fields);

    // The cell text: empty for a hidden control, else prefix, shown text and
    // suffix, each trimmed of blanks.
    static QString cellText(const Item& item, const Layout& layout);

private:
    // `n` bytes copied from `from` to `p` (which do not overlap), the end
    // written given back. The segments of a line are mostly a few bytes (a
    // cell, the commas and quotes between two cells): those are moved in
    // fixed-size steps instead of a call.
    static char* copySegment(char* p, const char* from, qsizetype n)
    {
        if (n > 16) {
            std::memcpy(p, from, size_t(n));
        } else if (n >= 8) {
            std::memcpy(p, from, 8);
            std::memcpy(p + n - 8, from + n - 8, 8);
        } else if (n >= 4) {
            std::memcpy(p, from, 4);
            std::memcpy(p + n - 4, from + n - 4, 4);
        } else if (n > 0) {
            p[0] = from[0];
            if (n > 1)
                p[1] = from[1];
            if (n > 2)
                p[2] = from[2];
        }
        return p + n;
    }
    // The first item of the section (items_.size() when none), remembered.
    size_t sectionStart(const QString& section) const;
    static bool writeText(const QString& path, const QByteArray& text);
    // The control of item i in the layout: its place (section, control)
    // remembered from the last lookup and checked by name before use.
    const Control* controlOf(size_t i, const Layout& layout) const;
    // The rows of items i to end for a side, each cell appended by `cell`.
    void collectSide(size_t i, size_t end, int side, const std::function<void(QByteArray&, size_t)>& cell);
    // The most bytes the cells of a bound section's row from item i on
    // (counted from the section's first) take: a comma, two quotes and two
    // bytes a character each.
    qsizetype rowRoom(const Bound& bound, size_t i, const QStringView* texts) const;
    // Item i's cell, quoted, appended to the line.
    void appendCell(QByteArray& line, size_t i, const Layout& layout) const;
    // The line built in line_, ended, appended to the file's text.
    void endLine();
    std::vector<Item> items_;
    mutable std::vector<std::pair<int, int>> places_;
    mutable std::vector<std::pair<QString, size_t>> starts_; // sectionStart's answers
    int split_ = 0, title1From_ = 1, title1To_ = 0, titleNFrom_ = 1, titleNTo_ = 0;
    DropRows drop_;
    bool tolerant_ = false;
    std::vector<QByteArray> titles_;
    std::vector<std::vector<QByteArray>> sides_;
    // The text of the open file not yet handed to `out_`, lines ended.
    QByteArray body_;
    // Past a chunk of text the lines go to the open file's temporary file
    // as they come and its write-out to disk starts, so that the sync at
    // close waits for the last chunk only.
    void passOn();
    std::unique_ptr<QSaveFile> out_;
    qint64 passed_ = 0;     // bytes handed to out_
    bool passFailed_ = false;
    QByteArray line_; // the row put() is building
    std::vector<std::pair<int, QByteArrayView>> filled_; // putQuoted's cells of a line by item
    QByteArray sideTitle_, sideData_; // the title and data cells putSide() is building
    std::optional<QString> file_;
};

} // namespace platform::report
