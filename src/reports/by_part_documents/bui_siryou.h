#pragma once
// The by-part documents 部位別資料 (program `BuiSiryou`): per finish class the
// project's outline figures, every part with its quantity and ratios
// (inside on the left, outside on the right) and a footer of fitting,
// painting, glass, mortar and caulking quantities with a remarks box sized
// to fill the last page. The designer runs once per finish class; the pages
// of all classes are collected into one document shown or printed once, or
// appended to a complete print's collector.
#include "platform/value.h"
#include "reports/runtime/print_csv_out.h"
#include "reports/runtime/runtime.h"

#include <memory>

#include <QHash>
#include <optional>
#include <vector>

namespace platform::db {
class Connection;
}

namespace PrintPBuiSiryou {

inline const QString kProgram = QStringLiteral("BuiSiryou");
inline const QString kDocumentName = QStringLiteral("部位別比較資料");

// Cells 1 to 9 of the run.
struct Args {
    QString workFile, title, date;
    bool printer = false;  // 4: anything but "1"
    int siageKbn = 0;      // 7
    bool oneClass = false; // 8: only the class of cell 7
    QString csvFile;       // 9
};
bool ParseArgs(const mdlACT::ReportArgs& in, Args& out, platform::Messages& box);

// One part of one side.
struct PartLine {
    QString buiCode;
    platform::Value quantity, perFloor, perPart, perBuilding; // 仕上数量, 延床当り, 部位当り, 建築面積当り
};

// One finish class: its head row (キー 0) by column and its part rows.
struct ClassData {
    int siageKbn = 0;
    QString name;                    // 区分名称, empty for class 0
    QHash<QString, platform::Value> head;
    std::vector<PartLine> inside, outside;
    int lineCount() const { return int(std::max(inside.size(), outside.size())); }
};

// The classes of the run in 仕上区分ｺｰﾄﾞ order (one when cell 8 is set), each
// with its part rows by 内外区分 and 部位コード. Errors are thrown.
std::vector<ClassData> ReadClasses(platform::db::Connection& work, const Args& a);
// タイトル１..５ and コメント１..５ of the project's outline.
struct Titles {
    std::array<QString, 5> title, comment;
};
Titles ReadTitles(platform::db::Connection& work);

// The rows of one page: R slots (29 on the run's first page, which carries
// the outline block, else 33), S part rows after the empty first slot, N
// slots of the remarks box on a last page (the footer takes 8 slots and at
// least 6 for remarks).
struct Slots {
    int R = 0, S = 0, N = 0;
    bool lastPage = false;
};
Slots PageSlots(bool firstPage, int lineCount, int currentLine);

// A stored figure for the page: rounded half up to `decimals`, in the
// pattern, right-aligned in `width`, then the suffix; a value that is no
// number as stored.
QString Figure(const platform::Value& v, int decimals, QStringView pattern, int width, const QString& suffix = {});

// Part names: 分類3 of 部位名称 to its name.
class PartNames {
public:
    virtual ~PartNames() = default;
    virtual std::optional<QString> part(const QString& code) const = 0;
};

platform::report::Layout apPrintBuiSiryou();

class clsPrintBuiSiryou : public mdlACT::ReportHandler {
public:
    // `pageNumber` runs on across the classes of one call.
    clsPrintBuiSiryou(mdlACT::RunContext& ctx, const Args& args, const ClassData& data, const Titles& titles,
                      const PartNames& names, bool perBuildingArea, int& pageNumber);
    void initialize(platform::report::Report& r) override;
    void reportStart(platform::report::Report& r) override;
    void format(platform::report::Report& r, platform::report::Section& s) override;
    void queryClose(platform::report::Report& r) override;
    void reportEnd(platform::report::Report& r) override;
    void printed(platform::report::Report& r, const platform::report::Section& s) override;

    // The CSV map (PrintCsvOut_BuiSiryo), one file per finish class; made by
    // the entry for the run and shared by its classes.
    class CsvMap;
    void setCsv(CsvMap* csv) { csv_ = csv; }

private:
    CsvMap* csv_ = nullptr;
    bool csvRun() const;
    bool newPage_ = false, skipDetail_ = false;
    void headFormat(platform::report::Report& r);
    void outline(platform::report::Layout& l);
    void detailFormat(platform::report::Report& r, platform::report::Section& s);
    void detailLine(platform::report::Layout& l, int i);
    void footFormat(platform::report::Layout& l, platform::report::Section& s);
    bool cancelled(platform::report::Report& r);
    void clearDetail(platform::report::Layout& l);

    Args args_;
    const ClassData& data_;
    const Titles& titles_;
    const PartNames& names_;
    bool perBuildingArea_ = false;
    int& pageNumber_;
    int runPage_ = 1, currentLine_ = 1, slot_ = 0;
    Slots slots_;
    bool firstPage_ = true, exhausted_ = false, ended_ = false;
};

class Entry : public mdlACT::ReportKind {
public:
    void ActMain(mdlACT::RunContext& ctx, const mdlACT::ReportArgs& args) override;
};

} // namespace PrintPBuiSiryou
