#pragma once
#include <utility>
#include <vector>
// The formula rules of take-off lines, shared by the proof check of a
// calculation, the take-off screen and the by-part summary editor's formula
// dialog: the normalising of a formula, the reading of its register suffix
// and the small rules, each reporting to one of four targets.
#include "app/caches.h"
#include "takeoff/formula/d9_cal.h"

#include <QString>
#include <QStringView>
#include <functional>

namespace chksiaged1d9 {

struct CheckState;

// Where a rule's finding goes: 0 the proof-error table (the take-off line
// check of a calculation), 1 the formula dialog of the by-part summary
// editor, 2 the by-part summary editor, 3 the take-off error list.
struct RuleTargets {
    CheckState* proof = nullptr;                          // target 0
    std::function<void(const QString& code)> dialogBuf;   // target 1
    std::function<void(const QString& code)> editorBuf;   // target 2
    // target 3
    bool Siki_ErrFlg = false;
    bool Chk_ErrMode = false;
    bool Chk_ErrFound = false;
    D9_Cal::ErrorReporter* errors = nullptr;
    // The pair (shape type, code) has an automatic formula: by default the
    // process-wide cache of the open project's automatic formulas, which the
    // run loads when it starts (mdlChgSQL::JidoEnzan_Load).
    std::function<bool(QStringView shapeType, QStringView code)> jidoEnzanFind =
        [](QStringView shapeType, QStringView code) { return mdlChgSQL::JidoEnzan_Find(shapeType, code) >= 0; };
};

// The formula with "X" (and "x" between operands) read as "*", and a "0" in
// front of a leading "+", "-" or "=". With `tatKigoInputX` X and x are kept.
QString ExpMulMark_Conv(QStringView formula, bool tatKigoInputX);
// The number of the register suffix: -1 without "=", else the whole number
// the text after the first "=" begins with (0 when none).
int RegSuffix_Get(QStringView formula);

bool ChkJidoEnzanBui(QStringView autoCode, QStringView partCode, QStringView formula, int target, RuleTargets& t,
                     const QString& errorRow);
bool ChkExpNothing(QStringView formula, QStringView finishCode, QStringView autoCode, QStringView code, int target,
                   RuleTargets& t, const QString& errorRow);
bool ChkExpEnd(QStringView formula, QStringView code, int target, RuleTargets& t, const QString& errorRow);
bool ChkMemoryJidoEnzan(QStringView formula, QStringView autoCode, QStringView code, int target, RuleTargets& t,
                        const QString& errorRow);
bool ChkExpKakko(QStringView formula, QStringView code, int target, RuleTargets& t, const QString& errorRow);
bool ChkJidoEnzanCode(QStringView autoCode, int target, RuleTargets& t, QStringView shapeType, const QString& errorRow);
bool ChkExpChar(QStringView formula, QStringView code, int target, RuleTargets& t, const QString& errorRow);
bool ChkExpAfterKakko(QStringView formula, QStringView code, int target, RuleTargets& t);

} // namespace chksiaged1d9

namespace chksiaged1d9 {

// The fitting-symbol rule of the formula factor check, for the current line
// of the take-off line check: "90140" when no fitting row carries the symbol;
// in a deduction item, "91470" at the first use of a symbol inside brackets
// or beside "*", "/", "X" or "x" (examined once per line).
void ChkTateguKigo(CheckState& s, QStringView symbol);

// The fitting part ranges of the calculation conditions (オプションＶ２ of
// the calculation copy), read once per check.
struct TateguBuiRanges {
    bool loaded = false;
    bool haveRow = false;   // オプションＶ２ has a row
    bool everyPart = false; // 仕上リスト区分 1: every part counts
    std::vector<std::pair<long long, long long>> ranges; // start (not 0) and end
};

// True when the take-off line (its ＳＥＱＮＯ `seqNo`, else the item line of
// ＳＥＱＮＯＳｕｂ `seqNoSub`) has a part code inside one of the fitting part
// ranges, or when the options count every part. No option row, or no
// numeric part code: false. Database failures are thrown.
bool IsTateguBui(CheckState& s, TateguBuiRanges& cache, const platform::Value& seqNo, const platform::Value& seqNoSub,
                 const QString& lineTable);

} // namespace chksiaged1d9
