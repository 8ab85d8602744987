#pragma once
// The fittings calculation sheet (建具計算書, programs Tateguk and
// TateguTypek): for every calculated fitting body a body line (symbol,
// inside/outside, sizes, area, count, total area, names, unit, formula),
// its further specification lines, then the lines of its surroundings
// (paint, glass, mortar and caulking, hardware, interior, other) with their
// memo and specification lines; a heading line before each summary group;
// 40 lines a page, every finish class on pages of its own. A CSV run writes
// one file per finish class straight from the laid-out pages.
//
// The sheet is read whole (ReadSheet) and laid out into pages of 40 lines
// (LayOutPages), which the format class prints.
#include "platform/value.h"
#include "reports/runtime/runtime.h"

#include <QHash>
#include <array>
#include <memory>
#include <vector>

namespace platform::db {
class Connection;
}
namespace platform {
class Messages;
}

namespace PrintTateguK {

inline const QString kProgram = QStringLiteral("Tateguk");
inline const QString kTypeProgram = QStringLiteral("TateguTypek");
inline const QString kDocumentName = QStringLiteral("建具計算書");

constexpr int kLinesPerPage = 40;
constexpr int kFieldCount = 21;

// Cells 1 to 10 of a run.
struct Args {
    QString workFile, title, date;
    bool printer = false; // 4: anything but "1"
    int siage = 0;       // 5: the finish class, 0 all
    int startPage = 0;    // 6
    QString csvFile;      // 9, trimmed
    int typeKbn = 0;      // 10: 0 the floor-wise take-off, 1 the type take-off
};
bool ParseArgs(const mdlACT::ReportArgs& in, Args& out, platform::Messages& box);

// A fitting body of the sheet.
struct Body {
    int siage = 0;
    QString shukei, kamoku, count, symbol, width, height, plusWidth, plusHeight, naigai, material, spec, unit, formula,
        multiple, quantity, total, skirting, floor, memo;
    int key1 = 0;
    platform::Value area; // C_建具拾.建具面積
};

// A surroundings row of a body, or a specification continuation of one
// (only `spec` set).
struct Item {
    QString material, spec, unit, formula, perFitting, quantity, fittings, total, kamoku, shukei, skirting, memo;
    int key1 = 0;
};

struct Sheet {
    std::vector<Body> bodies; // in print order
    std::vector<Item> items;  // by キー１, キー２, each followed by its continuations
    // The bodies' further specification lines by キー１.
    QHash<int, QStringList> bodySpecs;
    QHash<QString, QString> kamoku; // 分類2 -> name (24 bytes)
    QHash<QString, QString> shukei; // 分類3 -> name (24 bytes)
    QHash<QString, QString> kubun;  // class as a whole number -> name (24 bytes)
    QHash<QString, QString> units;  // 単位ｺｰﾄﾞ (trimmed) -> 単位名称
    int symbolConversion = 0;
    // Set when a table could not be read: the sheet holds what was read
    // before it (nothing when the bodies could not be read).
    bool listFailed = false;
};

// The bodies of the run's take-off (O_建具拾１ or its TYPE twin, joined
// with their calculated rows of the same kind, in the class of the
// arguments), their surroundings and specification lines and the name
// lists. Throws platform::Error when the bodies cannot be read; a later
// list that cannot be read ends the reading (listFailed).
Sheet ReadSheet(platform::db::Connection& work, const Args& a);

enum class LineKind { Heading, Body, BodySpec, Item, Memo, EmptyRuled, Empty };
// The inner rules of a line: all shown, all hidden (a heading), or those
// right of the material column hidden (a memo).
enum class Rules { All, None, Memo };

struct Line {
    LineKind kind = LineKind::Empty;
    std::array<QString, kFieldCount> fields{}; // in the order of the CSV line
    double materialSize = 0, specSize = 0;     // 0: the layout's size
    Rules rules = Rules::All;
};

struct SheetPage {
    int siage = 0;   // the finish class the page belongs to
    QString heading;  // its name
    QString csvKey;   // the file of the class (ClassFileKeys)
    std::vector<Line> lines; // always 40
};

// The pages of the sheet.
std::vector<SheetPage> LayOutPages(const Sheet& sheet);

// The CSV file key of each finish class of the sheet, by class code: the
// class's name, "_" and the inside/outside word its bodies share; the word
// alone for an unnamed class; the name alone (empty for an unnamed class:
// the chosen file name itself) when its bodies stand on different sides.
// A key earlier classes took already gets "_" and its count after it
// ("_2", "_3"; the count alone for an empty key), so that no class's file
// replaces another's.
QHash<int, QString> ClassFileKeys(const Sheet& sheet);

// The sizes of a material or specification name by its Shift-JIS length:
// under 31 bytes 8 pt, to 40 bytes 6 pt, else 5 pt.
double NameSize(const QString& text);

platform::report::Layout apPrintTateguK();

class clsPrintTateguK : public mdlACT::ReportHandler {
public:
    clsPrintTateguK(mdlACT::RunContext& ctx, const Args& args, std::vector<SheetPage> pages, QString floorHeading);
    ~clsPrintTateguK() override;
    void initialize(platform::report::Report& r) override;
    void reportStart(platform::report::Report& r) override;
    void format(platform::report::Report& r, platform::report::Section& s) override;
    void reportEnd(platform::report::Report& r) override;

    // The page header of a page whose number is given.
    static void FillHeader(platform::report::Layout& l, const Args& a, const SheetPage& page, int pageNo);
    // The CSV files of a run (ctx.CsvFileName) straight from the laid-out
    // pages, without pages formatted: one file per finish class, its
    // heading lines, then every line of its pages. False when a CSV step
    // failed (its message shown).
    static bool WriteCsv(mdlACT::RunContext& ctx, const Args& a, const std::vector<SheetPage>& pages, const QString& floorHeading);

private:
    class CsvMap;
    void headFormat(platform::report::Report& r);
    void detailFormat(platform::report::Report& r, platform::report::Section& s);

    Args args_;
    std::vector<SheetPage> pages_;
    QString floorHeading_;
    int page_ = -1, lines_ = 0, pageNo_ = 1;
    bool ended_ = false;
    // The detail line's controls, found once a run.
    std::array<platform::report::Control*, kFieldCount> fields_{};
    std::array<platform::report::Control*, 20> rules_{};
    platform::report::Control *symbol_ = nullptr, *material_ = nullptr, *spec_ = nullptr, *last_ = nullptr;
};

// Prints the sheet of a run whose unit names are given.
void PrintSheet(mdlACT::RunContext& ctx, const Args& a, const QHash<QString, QString>& units);

// The entry: the unit names from the run's project (its unit master), the
// sheet read from the work file; nothing when it has no body.
class Entry : public mdlACT::ReportKind {
public:
    void ActMain(mdlACT::RunContext& ctx, const mdlACT::ReportArgs& args) override;
};

} // namespace PrintTateguK
