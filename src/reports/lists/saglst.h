#pragma once
// The project's finish list (仕上リスト) from the print copy `P_仕上ﾘｽﾄB1`
// of the work file: every finish whose list part code lies in the chosen
// range, with all its lines whose part code lies in it too (only a
// finish's first line carries the list part code: the finishes chosen are
// kept in `仕上リスト連番`), in list order for numeric finish codes or by
// part, finish code (leading zeros left out) and line for character codes.
// A ruled table of 36 rows a page: a blank row before each finish (not at
// the top of a page), place-name rows, the line, its further specification
// lines (from `O_仕上ﾘｽﾄB2`), blank rows filling the last page; part,
// totalling part and finish codes printed where they change and at the top
// of a page; a rule under the row that closes a part and under row 36.
// In CSV mode the same rows are written as lines of 14 cells.
//
// `DataOpen` reads the lines and the names they look up, `Reader` walks
// the lines, `clsPrintSaglstB1` decides row by row what is printed; the
// entry `Entry` is registered as the program "saglst".
#include "platform/db/connection.h"
#include "reports/runtime/print_csv_out.h"
#include "reports/runtime/runtime.h"

#include <QHash>
#include <array>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace PrintSaglstB1 {

using platform::Value;

inline constexpr int kRowsPerPage = 36;
inline constexpr int kSpecLines = 49; // 規格名称２ .. 規格名称５０

// The ten argument cells: the common head, then 5/6 the part range (text
// order, both ends included), 7 the specification-line switch, 8 the
// place-name switch (1 before every line with a place name), 9 the first
// page (above 0 outside a complete print), 10 the CSV file name.
struct Args {
    QString workFile, title, date;
    bool printer = false;
    QString partFrom, partTo;
    int kikaku = 0, basyo = 0;
    int startPage = 0;
    QString csvFile;
};
// The arguments of a run; none after the runtime's message.
std::optional<Args> ParseArgs(const mdlACT::ReportArgs& in, platform::Messages& messages);

// A text of a line: one of the texts its Data keeps (lines mostly repeat
// a field's text from the line before, which is kept once).
class LineText {
public:
    LineText() = default;
    explicit LineText(const QString& kept) : s_(&kept) {}
    operator const QString&() const { return *s_; }
    const QString& str() const { return *s_; }

private:
    static inline const QString kNone;
    const QString* s_ = &kNone;
};

// The characters of the lines' finish names, which are only copied from
// and seldom repeat from line to line: kept in blocks, so that a name
// costs no allocation of its own. A kept name stays where it is.
class NameChars {
public:
    QStringView keep(QStringView text);

private:
    std::vector<std::unique_ptr<char16_t[]>> blocks_;
    char16_t* free_ = nullptr;
    qsizetype left_ = 0;
};

// A line holds no Value of its own (it is copied as plain bytes when the
// lines grow or are sorted): a field's text is kept in its Data, and a
// breaks count that is not a whole number is a Value of Data::values.
struct Line {
    qlonglong renban = 0, edaban = 0;
    LineText listPart;            // empty for Null or empty
    bool listPartNull = false;
    LineText listFinish, sumPart; // empty for Null
    LineText tablePart, tableFinish;
    LineText specName;
    QStringView place, finishName; // in its Data's NameChars
    LineText unit, furikae, kamoku;
    LineText factor; // empty for Null or empty
    qlonglong breaks = 0;
    int breaksValue = -1; // the breaks count's place in Data::values when it is not a whole number
    LineText shukei, shiryo;
    int gosei = 0, ketsugo = 0;
};

// The names a run looks codes up in, each in table order (the first entry
// of a code counts).
struct Names {
    std::vector<std::pair<QString, QString>> bui;    // 部位名称: 分類3, 分類名称
    std::vector<std::pair<QString, QString>> kamoku; // 科目名称: 分類2, 分類名称
    QHash<QString, QString> units;                   // 単位ｺｰﾄﾞ -> 単位名称 (first entry)
    static std::optional<QString> find(const std::vector<std::pair<QString, QString>>& table, const QString& code);
};

// The specification lines 2 to 50 of a line, by list part code, list
// finish code (leading zeros kept) and line number.
using SpecKey = std::tuple<QString, QString, qlonglong>;
using SpecLines = std::array<QString, kSpecLines>;

struct Data {
    // The texts the lines point to, shared by the copies of a Data.
    std::shared_ptr<std::deque<QString>> texts = std::make_shared<std::deque<QString>>();
    std::shared_ptr<NameChars> nameChars = std::make_shared<NameChars>();
    std::vector<Line> lines;
    std::vector<Value> values; // the lines' breaks counts stored otherwise than as whole numbers
    Names names;
    std::map<SpecKey, SpecLines> specs;
    bool codeNum = true; // finish codes numeric (list order)
};

// Where the unit names come from: the open project's unit-master cache,
// else the unit master file given (none: every unit prints blank).
struct UnitSource {
    app::OpenProject* project = nullptr;
    QString unitMasterFile;
};

// `仕上リスト連番` holding the finishes whose list part code lies in the
// range (refilled in one transaction when it holds another set), then the
// lines of those finishes whose
// part code lies in it, the names and, with the specification switch, the
// specification lines. Throws platform::Error when the work file cannot
// be read. The table is created and refilled through `writer` when one is
// given (`work` then only reads), else through `work`.
Data DataOpen(platform::db::Connection& work, const Args& args, const UnitSource& units,
              platform::db::Connection* project,
              const std::function<platform::db::Connection&()>& writer = {});

class Reader {
public:
    explicit Reader(const Data& data) : data_(data) {}
    void ReadFirst();
    bool ReadNext();
    const Line& line() const { return data_.lines.at(pos_); }

    QString CurPartCode, CurPartName;       // list part code in 6 characters, its name (one blank: none)
    QString CurSumPartCode, CurSumPartName; // the last totalling part that was not blank
    QString CurFinishCode;                  // list finish code, leading zeros as blanks
    int RowKind = 0; // 0 line, 1 a finish begins, 2 a separator was printed, 3 no line left
    bool PartChanged = false;
    bool DataEndFlg = false;

private:
    QString partName(const QString& code) const;
    void take(bool first);
    void takePart(const QString& part, bool first);
    const Data& data_;
    size_t pos_ = 0;
    // The list part and totalling part texts last taken, once one was.
    QString takenPart_, takenSum_;
    bool partTaken_ = false, sumTaken_ = false;
};

platform::report::Layout apPrintSaglstB1();

// The CSV map: one title line and one line per printed row, 14 cells each.
class SiageListCsvMap : public PrintCsvOut::CsvMap {
public:
    using PrintCsvOut::CsvMap::CsvMap;

protected:
    void RegisterItems(platform::report::CsvWriter& writer) override;
};

class clsPrintSaglstB1 : public mdlACT::ReportHandler {
public:
    clsPrintSaglstB1(mdlACT::RunContext& ctx, const Args& args, const Data& data);
    ~clsPrintSaglstB1() override;

    void initialize(platform::report::Report& r) override;
    void reportStart(platform::report::Report& r) override;
    void format(platform::report::Report& r, platform::report::Section& s) override;
    void queryClose(platform::report::Report& r) override;
    void reportEnd(platform::report::Report& r) override;

    // What a cell of a line row shows.
    QString unitText(const Line& l) const;
    QString kamokuText(const Line& l) const;

private:
    bool stopped(platform::report::Report& r);
    void headFormat(platform::report::Report& r);
    // False when the report ends without this row.
    bool detailFormat(platform::report::Report& r, platform::report::Section& s);
    void csvCodes();
    void endOnce(platform::report::Report& r);

    Args args_;
    const Data& data_;
    Reader reader_;
    std::unique_ptr<SiageListCsvMap> csv_;
    // The detail row's cells bound to the texts of fields_ (slot k, field k).
    platform::report::CsvWriter::Bound csvDetail_;
    bool csvHeader_ = false;
    int pageNo_ = 1;
    int rowCount_ = 0;
    bool finished_ = false, ended_ = false;
    QString lastShownPart_, lastShownFinish_, lastShownSumPart_;
    QString placePart_, placeFinish_;
    bool placeRowPending_ = false;
    bool specPending_ = false;
    int specIndex_ = 1;
    const SpecLines* spec_ = nullptr;
    QString csvLastPart_, csvLastFinish_;
    // The detail row's cells (in the order of the cells cleared on every
    // row) and the rule under a part, found once a run; the last factor
    // and its text (lines mostly repeat their factor).
    std::array<platform::report::Control*, 16> fields_{};
    platform::report::Control* partRule_ = nullptr;
    const QString* lastFactor_ = nullptr; // a text of the data
    QString lastFactorText_;
    // Likewise the last line's breaks, unit and cost-item codes and their
    // cells' texts, each kept once one was made.
    struct Shown {
        bool made = false;
        QString text;
    };
    qlonglong lastBreaks_ = 0;
    Shown breaksShown_;
    QString lastUnit_;
    Shown unitShown_;
    QString lastFurikae_, lastKamoku_;
    Shown kamokuShown_;
    const QString* lastShukei_ = nullptr; // a text of the data
    Shown shukeiShown_;
    // The cells the row being formatted has set, a bit each.
    std::uint32_t rowCells_ = 0;
    // The cells that may hold a text: those the last row set (every cell
    // before the first row), the cells it shows.
    std::uint32_t keptCells_ = ~0u;
    bool shown(size_t k) const { return (keptCells_ >> k & 1u) != 0; }
    // A cell's text as the last row shows it.
    const QString& cellText(size_t k) const { return shown(k) ? fields_[k]->text : kNoText; }
    static inline const QString kNoText;
    // The part and finish codes csvCodes() compares, trimmed once a code.
    QString csvPartCode_, csvPartTrimmed_, csvFinishCode_, csvFinishTrimmed_;
};

inline const QString kDocumentName = QStringLiteral("仕上リスト");
inline const QString kProgram = QStringLiteral("saglst");

class Entry : public mdlACT::ReportKind {
public:
    void ActMain(mdlACT::RunContext& ctx, const mdlACT::ReportArgs& args) override;
    // Without an open project: the unit master file the names come from.
    void setUnitMaster(const QString& file) { unitMaster_ = file; }

private:
    QString unitMaster_;
};

} // namespace PrintSaglstB1
