#pragma once
// The fittings body summary (建具本体集計表, programs Tategu and
// TateguTypeHon): the calculated fitting bodies of `C_建具拾`, one line per
// fitting with its summary name, symbol, material and specification names,
// shape, formula, count and areas, in groups of inside/outside and finish
// class; subtotals per summary name, in floor mode 1 totals per floor, in
// floor mode 2 totals per building type weighted by the type's count, and a
// grand total per group. 42 lines a page; every group ends its page after
// its grand total. In CSV mode one file per group, named by its heading.
#include "reports/runtime/naigai_sort.h"
#include "reports/runtime/runtime.h"

#include "platform/report/csv.h"
#include "platform/value.h"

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

namespace PrintTategu {

inline const QString kProgram = QStringLiteral("Tategu");
inline const QString kTypeProgram = QStringLiteral("TateguTypeHon");
inline const QString kDocumentName = QStringLiteral("建具本体集計表");

constexpr int kLinesPerPage = 42;

// Cells 1 to 9 of a run.
struct Args {
    QString workFile, title, date;
    bool printer = false; // 4: anything but "1"
    int siage = 0;       // 5: the finish class, 0 all
    int startPage = 0;    // 6
    int floorMode = 0;    // 7: 1 by floor, 2 by building type, else none
    QString csvFile;      // 8, trimmed
    int typeKbn = 0;      // 9: the タイプ区分 to print
};
bool ParseArgs(const mdlACT::ReportArgs& in, Args& out, platform::Messages& box);

// One fitting line of the query.
struct Row {
    QString naigai;  // "0" inside, "1" outside, "2" shared (a blank mark)
    int siage = 0;  // 仕上区分ｺｰﾄﾞ
    QString furikae; // 振替科目
    QString shukei;  // 集計
    QString symbol, formula, shape;
    QString count;   // 建具個所 as stored (the sum in floor mode 0)
    platform::Value area; // 建具面積 of one fitting
    QString material, spec;
    QString floor;   // 階ｺｰﾄﾞ1 (floor modes 1 and 2)
};

struct TypeEntry {
    QString name;
    int count = 1;
};

struct Names {
    QHash<QString, QString> kamoku; // 振替科目 (分類2) -> name, cut to 24 bytes
    QHash<QString, QString> shukei; // 分類3 -> name, cut to 24 bytes
    QHash<QString, QString> kubun;  // finish class as a whole number -> name
    QHash<QString, TypeEntry> types; // floor mode 2: type code -> name, count
    int symbolConversion = 0;       // オプションＶ２.建具記号変換
};

// The lines of a run in print order: the inside/outside order of `sort`,
// then finish class, then (floor mode 1) the floor order of `階構成` or the
// type code, (floor mode 2) the types' order, then cost item, summary code
// and SEQNO. Floor modes other than 1 and 2 merge the floors of a fitting
// into one line with the total count. Throws platform::Error when a table
// cannot be read.
std::vector<Row> ReadRows(platform::db::Connection& work, const Args& a, Csv_Create::NaigaiSort sort);
Names ReadNames(platform::db::Connection& work, const Args& a);

// The area of a line: count × area of one fitting, half up to 2 decimals.
platform::Currency LineArea(const QString& count, const platform::Value& area);

platform::report::Layout apPrintTategu();

class clsPrintTategu : public mdlACT::ReportHandler {
public:
    clsPrintTategu(mdlACT::RunContext& ctx, const Args& args, std::vector<Row> rows, Names names);
    ~clsPrintTategu() override;
    void initialize(platform::report::Report& r) override;
    void reportStart(platform::report::Report& r) override;
    void format(platform::report::Report& r, platform::report::Section& s) override;
    void printed(platform::report::Report& r, const platform::report::Section& s) override;
    void reportEnd(platform::report::Report& r) override;
    bool IsDataEnd() const { return dataEnd_; }
    bool IsDetailEnd() const { return grandDone_ && blankDue_; }

private:
    class CsvMap;
    std::unique_ptr<CsvMap> csv_;
    bool csvRun() const;
    void headFormat(platform::report::Report& r);
    void setClassHead(platform::report::Layout& l);
    void detailFormat(platform::report::Report& r, platform::report::Section& s);
    void setDetailLine();
    // The total lines: a group's sub-total, a floor's, a type's (weighted by
    // its count) and the grand total.
    enum class TotalLine { Group = 1, Floor = 2, Type = 3, Grand = 4 };
    void setTotalLine(TotalLine kind);
    bool totalPending() const { return subPending_ || floorPending_ || typePending_ || grandPending_; }
    const Row* current() const { return pos_ < rows_.size() ? &rows_[pos_] : nullptr; }

    struct Acc {
        platform::Currency count, area;
        void add(const Acc& o)
        {
            count = count + o.count;
            area = area + o.area;
        }
    };

    Args args_;
    std::vector<Row> rows_;
    Names names_;
    size_t pos_ = 0;
    int pageNo_ = 1, lines_ = 0;
    bool subPending_ = false, floorPending_ = false, typePending_ = false, grandPending_ = false;
    bool blankDue_ = false, grandDone_ = false, heavyDue_ = false, floorShown_ = false, nameShown_ = false;
    bool dataEnd_ = false, ended_ = false;
    QString curFloor_, curKey_, curNaigai_, heading_, key_;
    int curClass_ = 0;
    Acc group_, floorAcc_, grand_;
    // CSV: the break marks, the file opened, the line before was an empty
    // line after a grand total.
    bool classBreak_ = false, floorBreak_ = false, groupBreak_ = false;
    bool csvFirst_ = true, prevDetailEnd_ = false;
    // The detail line's fields and its bottom rule, found once a run, and
    // the CSV line bound to the fields' texts.
    std::array<platform::report::Control*, 11> fields_{};
    platform::report::Control* last_ = nullptr;
    platform::report::CsvWriter::Bound detailCsv_;
};

class Entry : public mdlACT::ReportKind {
public:
    void ActMain(mdlACT::RunContext& ctx, const mdlACT::ReportArgs& args) override;
};

} // namespace PrintTategu
