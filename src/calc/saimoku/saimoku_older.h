#pragma once
// Two detail-code operations besides the calculation's setting:
//
// - the detail codes kept in the columns of the finish list itself
//   (`細目内１` … `細目無９` with their branch columns): SaimokuCode_Main
//   numbers the lines of `O_仕上ﾘｽﾄB1` by cost item and summary code, alike
//   lines sharing one code with running branches, and writes the codes into
//   two databases (the work file read and a second one);
// - SaimokuJoin_Copy gives every line of a joined finish (結合ﾌﾗｸﾞ on its
//   first line) the cost item, summary code and detail code of its first
//   line, in the project, the work file and the calculation copy.
//
// The lines are gathered and numbered in memory; each database is written
// in one transaction and a failure leaves all of them as they were.
#include "calc/saimoku/saimoku_options.h"

#include <QString>
#include <QStringList>
#include <array>
#include <vector>

namespace calc { class RunProgress; }

namespace calc {

using platform::db::Connection;

// One finish-list line as the numbering sees it.
struct SrcLine {
    long long key1 = 0;
    QString part, finish;
    int eda = 0;
    QString placeCode, place, matCode, matName, specCode, specName, kamoku, syukei, unit;
    QStringList specCodes, specNames; // spec lines 2..50
    // Code and branch of each detail column (kind-major: 内１, 外１, 雑１,
    // 無１, 内２ …), 36 in all.
    std::array<QString, 36> codes;
    std::array<int, 36> branches{};
    std::array<bool, 36> marked{};
};

// The lines of `O_仕上ﾘｽﾄB1` with their spec lines, in part, finish and
// 枝番 order; a line without a unit takes that of the latest line with one
// in the same finish.
std::vector<SrcLine> SaimokuSrc_Gather(Connection& work);
// Numbers the lines for 細目設定 `setting` over the first `classes`
// classes (1..9): sorts them, marks the columns it codes. Returns the
// lines in numbering order.
void SaimokuNo_Assign(std::vector<SrcLine>& lines, int setting, int classes);
// The marked codes with branches counted again per (cost item, summary
// code, code) in numbering order, written by キー１; the classes beyond
// `classes` blanked. Inside the caller's transaction.
void SaimokuB1_Write(Connection& c, const std::vector<SrcLine>& lines, int classes);

// The entry: nothing for the setting "不要" (ones digit 2). Throws
// platform::Error with both databases unchanged.
void SaimokuCode_Main(Connection& work, Connection& second, calc::RunProgress* progress = nullptr);

} // namespace calc

namespace Frm_SaimokuSet {

// The joined finishes' lines take their first line's codes. False after
// the failure's message ("ｴﾗｰﾒｯｾｰｼﾞ"), with every database unchanged.
bool SaimokuJoin_Copy(Connection& project, Connection& work, Connection& calcCopy);

} // namespace Frm_SaimokuSet
