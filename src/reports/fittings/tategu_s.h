#pragma once
// The fittings summary by material class (建具集計表, programs TateguS and
// TateguTypeS): for one material class, every fitting with its size, area
// (the perimeter for mortar and caulking) and count, and in columns the
// quantity of each material of the class it needs. The material columns are
// the records of Tatehead.txt, written by the pre-step; a part is one finish
// class on one side: inside (内外 "0"), outside ("1") or shared ("2", a blank
// mark). The parts not inside print first, by finish class and within one
// class outside before shared, each headed by its own word (外部建具, 共用建具);
// the inside parts follow (内部建具). Each part is printed
// side after side: side 1 with the fitting columns and 3 material columns,
// every further side with 7 more; 35 lines a page. In CSV mode one file per
// part, its sides joined line by line.
#include "reports/fittings/tategu_hon.h"
#include "reports/runtime/runtime.h"

#include "platform/report/csv.h"
#include "platform/value.h"

#include <QByteArray>
#include <QHash>
#include <array>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace platform::db {
class Connection;
}
namespace platform {
class Messages;
}

namespace PrintTateguS {

inline const QString kProgram = QStringLiteral("TateguS");
inline const QString kTypeProgram = QStringLiteral("TateguTypeS");

constexpr int kLinesPerPage = 35;
constexpr int kFirstSideColumns = 3;
constexpr int kSideColumns = 7;

// Cells 1 to 12 of a run.
struct Args {
    QString workFile, title, date;
    bool printer = false;  // 4: anything but "1"
    bool edition6 = false; // 5: "6", the edition without areas
    int floorMode = 0;     // 6: 1 by floor, 2 by building type, else none
    int startPage = 0;     // 7
    QString csvFile;       // 8, trimmed
    int splitCount = 0;    // 9
    QString csvTempDir;    // 10
    int materialClass = 0; // 11: 1 to 7
    int typeKbn = 0;       // 12
};
bool ParseArgs(const mdlACT::ReportArgs& in, Args& out, platform::Messages& box);

// The report name and the page header's title label of a material class;
// empty for a class outside 1 to 7.
QString ReportName(int materialClass);
QString TitleLabel(int materialClass);

// One material column: a record of Tatehead.txt.
struct Head {
    QString key;       // 仕上区分ｺｰﾄﾞ, 3 bytes
    QString naigai;    // "0" inside, "1" outside, "2" shared (also a blank byte)
    bool outside = false; // any code but "0"
    QString unit, unitName;
    QString nameCodes, specCodes; // 6 bytes each
    QString name, spec;           // 64 bytes each
};
// The records of a Tatehead.txt; a short record throws platform::Error
// with a message naming the file and the record.
std::vector<Head> ReadHeads(const QByteArray& bytes, const QString& fileName);

// One row of the fittings joined to their material rows of the class.
struct Row {
    int siage = 0;
    QString naigai; // "0" inside, "1" outside, "2" shared (a blank mark)
    QString symbol, shukei, shape, formula, floor;
    platform::Value width, height, extraWidth, extraHeight, area;
    platform::Currency count;
    bool hasMaterial = false;
    QString material, spec, unit, sign, matFormula, nameCodes, specCodes;
    platform::Currency quantity;
};

struct Options {
    int symbolConversion = 0; // オプションＶ２.建具記号変換
    bool detailCodes = false; // オプション.細目設定 of the code kinds
};
Options ReadOptions(platform::db::Connection& work);

// The rows of a run in print order. Throws platform::Error when a table
// cannot be read.
std::vector<Row> ReadRows(platform::db::Connection& work, const Args& a);

// The name lists of the fittings reports: the finish-class names and, in
// floor mode 2, the building types with their counts.
using TypeEntry = PrintTategu::TypeEntry;
using Names = PrintTategu::Names;
Names ReadNames(platform::db::Connection& work, const Args& a);

// The perimeter of a fitting for mortar and caulking: its formula text and
// length (empty and 0 for a shape without one).
struct Perimeter {
    QString formula;
    platform::Currency length;
};
Perimeter PerimeterCalc(const platform::Value& w, const platform::Value& h, const platform::Value& extraW,
                        const platform::Value& extraH, const QString& shape);

enum class LineKind { Detail, SubTotal, FloorTotal, TypeTotal, GrandTotal, Blank };

struct Line {
    LineKind kind = LineKind::Detail;
    const Row* row = nullptr; // the row of the detail, or the last detail before
    QString formula;          // the size formula (the perimeter's for classes 3 and 4)
    platform::Currency area;
    platform::Currency count;
    int column = -1;          // the part's material column, -1 none
    platform::Currency quantity;
};

struct Part {
    QString key;        // the finish class of the Tatehead records
    QString naigai;     // the inside/outside code of its records and rows
    bool outside = false; // any code but "0"
    int firstHead = 0;  // index into the heads
    int heads = 0;      // material columns
    std::vector<Line> lines;
    int pages() const { return heads == 0 ? 0 : int((lines.size() + kLinesPerPage - 1) / kLinesPerPage); }
    int sides() const;
};

// The parts of a run in print order (outside and shared parts first); rows of a
// finish class without material columns are skipped and named in `skipped`.
std::vector<Part> BuildParts(const std::vector<Row>& rows, const std::vector<Head>& heads, const Args& a,
                             const Options& o, const Names& names, QStringList* skipped = nullptr);

platform::report::Layout apPrintTateguS();

class clsPrintTateguS : public mdlACT::ReportHandler {
public:
    clsPrintTateguS(mdlACT::RunContext& ctx, const Args& args, std::vector<Head> heads, std::vector<Part> parts,
                    Options options, Names names);
    ~clsPrintTateguS() override;
    void initialize(platform::report::Report& r) override;
    void reportStart(platform::report::Report& r) override;
    void format(platform::report::Report& r, platform::report::Section& s) override;
    void printed(platform::report::Report& r, const platform::report::Section& s) override;
    void reportEnd(platform::report::Report& r) override;
    bool IsDataEnd() const { return noPartLeft_ && lines_ >= kLinesPerPage; }

private:
    class CsvMap;
    std::unique_ptr<CsvMap> csv_;
    bool csvRun() const;
    bool nextPart();
    void headFormat(platform::report::Report& r);
    void headSet(platform::report::Layout& l);
    void detailFormat(platform::report::Report& r, platform::report::Section& s);
    void detailSet(platform::report::Layout& l);
    void detailLayout(platform::report::Layout& l);
    bool listRead();
    // The text of a value of a material column, kept per column as long as
    // the column's next value is the same.
    const QString& valueText(int column, platform::Currency v);
    const Part& part() const { return parts_[size_t(partIdx_)]; }
    int sideFirst() const;
    int sideCount() const;

    Args args_;
    std::vector<Head> heads_;
    std::vector<Part> parts_;
    Options options_;
    Names names_;
    int partIdx_ = -1;
    bool insidePhase_ = false;
    int side_ = 1, sidePages_ = 1, pageNo_ = 1, lines_ = 0, pageKey_ = 1;
    int cur_ = -1;        // the current line of the part
    bool partEnd_ = false, noPartLeft_ = false, floorFlag_ = true, ended_ = false;
    QString lastSymbol_, key_;
    // The CSV key of the part being printed, and how many parts took each name.
    QString partKey_;
    int keyedPart_ = -1;
    QHash<QString, int> keyUses_;
    int printedLine_ = -1; // the line of the detail being printed, -1 a fill line
    std::vector<std::optional<std::pair<platform::Currency, QString>>> valueTexts_;
    // The last item formula cut for its field: the formula and its text.
    std::optional<std::pair<QString, QString>> cutFormula_;
    int printedSide_ = 1;
    int blankWeight_ = 0;
    std::vector<platform::Currency> sub_, floor_, grand_;
    bool csvFirst_ = true, csvMade_ = false;
    // The detail controls shown on side 1 only (true) or on the later sides
    // only (false), and the heading fields a detail line empties, found once
    // a run.
    std::vector<std::pair<platform::report::Control*, bool>> sideShown_;
    std::vector<platform::report::Control*> headings_;
    // The detail line's fields: those of side 1 in the order of their names
    // (symbol, floor, shape, size, area, count, item formula, sign), the
    // value columns of side 1 and of the later sides, the later sides'
    // symbol and floor.
    std::vector<platform::report::Control*> side1Fields_, values1_, values2_;
    platform::report::Control *symbol2_ = nullptr, *floor2_ = nullptr;
    // The material heading controls of each column of side 1 and of the
    // later sides (name, specification, unit), and the part and side they
    // were last set for.
    struct HeadControls {
        platform::report::Control *name, *spec, *unit;
    };
    std::array<std::vector<HeadControls>, 2> headControls_;
    int headedPart_ = -1, headedSide_ = -1;
    // The CSV: the controls the detail sections name, the sections bound
    // to their texts, and the texts of the line being written.
    std::vector<platform::report::Control*> csvControls_;
    std::array<platform::report::CsvWriter::Bound, 4> csvDetail_;
    std::vector<QStringView> csvTexts_;
};

// The report of the rows of a run read from its work file, on the material
// columns of `heads`: no row, a message and no output; rows without a column
// named in one warning.
void PrintRows(mdlACT::RunContext& ctx, const Args& a, std::vector<Head> heads, const std::vector<Row>& rows,
               const Options& options, Names names);

// The summary table of a run (the pre-step having written Tatehead.txt);
// `headFile` empty: the program's Tatehead.txt.
class Entry : public mdlACT::ReportKind {
public:
    explicit Entry(QString headFile = {}) : headFile_(std::move(headFile)) {}
    void ActMain(mdlACT::RunContext& ctx, const mdlACT::ReportArgs& args) override;

private:
    QString headFile_;
};

} // namespace PrintTateguS
