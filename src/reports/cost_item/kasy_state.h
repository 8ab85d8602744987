#pragma once
// The row state of the cost-item summary and its plain reader. The reader
// reads a summary row and decides what the next printed line is; the format
// class prints that line and records what it printed. The state belongs to
// one report run.
#include "platform/value.h"
#include "reports/cost_item/kamoku_data.h"

namespace PrintPKamoku {

// What the next detail line prints.
enum class LineKind : int {
    Blank = 0,    // a blank line, also at the end
    Naigai = 1,   // the inside/outside heading
    Item = 2,     // the row itself
    Total = 3,    // the 計 line with the quantity sum
    Spec = 5,     // a 規格 line of the row above
    Place = 6,    // the 場所 line before the row
    Kubun = 7,    // the finish-class heading
};

// The fields of a row the readers compare.
struct RowKey {
    std::array<QString, 6> code;
    QString costItemCode;
    int seq = 0;
    QString saimoku;
    int specOrder = 0;
    QString unitCode, unitName;
    QString naigaiSy, siageSy, naigaiSyukei, siageSyukei;
};

struct KaSyState {
    RowKey current, lastPrinted;
    QString lastNaigai, lastKubun; // the last heading codes
    LineKind kind = LineKind::Blank;
    bool naigaiDue = false, kubunDue = false, blankDue = false, totalPending = false, groupBreak = false,
         placeDue = false;
    platform::Currency sum, comparisonSum;
    std::vector<Node> nodes;
    OrderRange range;
    int symbolConversion = 0;
    bool endOfRows = false;
};

// 細目 at most 99997 as a number; a text that is no number (no 細目 at all)
// is an ordinary item too: only 99998 and above never take a 計.
bool SaimokuAtMost99997(const QString& saimoku);
// A heading code that stands for no heading: empty or zero.
bool IsNoCode(const QString& code);

// The plain form's reader over the rows of the run.
class PlainReader {
public:
    PlainReader(KaSyState& st, const RowList& rows, int level) : st_(st), rows_(rows), level_(level) {}
    // The first row: both sides of the state from it. False when there is none.
    bool ReadFirst();
    // The next row and the next line kind; false at the end of the rows.
    bool ReadNext();
    // Arms the inside/outside or finish-class heading of the current row.
    bool SyukeiCheck();
    // The row under the cursor (null at the end).
    const Row* row() const { return pos_ < rows_.size() ? &rows_[pos_] : nullptr; }
    size_t position() const { return pos_; }
    const RowList& rows() const { return rows_; }

private:
    void readCurrent(const Row& r);
    KaSyState& st_;
    const RowList& rows_;
    int level_;
    size_t pos_ = 0;
};

// The key of a row (the cost-item code from column 集計ｺｰﾄﾞn for n 2 to 6).
RowKey KeyOf(const Row& r, int level);

// "( name )" of the last inside/outside heading code, empty for code "3"
// or a code without a name.
QString PrintNaigaiSJ(const KaSyState& st, const HeadingNames& names);
// "< name >" of the last finish-class heading code, eleven blanks without
// a name.
QString PrintKubunSJ(const KaSyState& st, const HeadingNames& names);
// The node heading of a row: the names of its levels 2 to 6 joined by " ／ ".
QString NodeHeading(const std::vector<Node>& nodes, const std::array<QString, 6>& code);

// The remark of 集計関連付け印刷: the page of the row's finish item in the
// by-part summaries printed before it in the run (floor-wise and type
// take-off), empty when neither printed it.
QString GetBuiPageRef(const mdlACT::BuiPageRefList& floorRefs, const mdlACT::BuiPageRefList& typeRefs, const Row& r);

} // namespace PrintPKamoku
