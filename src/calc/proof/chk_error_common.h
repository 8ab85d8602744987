#pragma once
// The services of the checks that work on the project database itself
// instead of a calculation copy: emptying and grading its ﾌﾟﾙｰﾌｴﾗｰ, the
// error texts held for one check, the writer of a finding, the turning of
// cost-item symbols into cost-item codes, and the top-up of name rows the
// project lacks from its name master. Every value goes into the statements
// as a bound value; the name master is a connection the caller resolved.
#include "calc/proof/k_errchk_errors.h"

#include <QString>
#include <vector>

namespace Chk_ErrorCommon {

using platform::db::Connection;

// The rows of ﾌﾟﾙｰﾌｴﾗｰ a clear deletes: all, or those of one check by the
// first letter of their 区分: Outline "A", FinishList "C", Fittings "B",
// FinishTakeoff "D", Timber "E".
enum class ErrorRows { All = 0, Outline = 1, FinishList = 2, Fittings = 3, FinishTakeoff = 4, Timber = 5 };
void ErrTbl_Clear(Connection& project, ErrorRows rows);

// The rows a level is graded over: all, or those of the finish checks (区分
// beginning with "A", "C" or "D").
enum class LevelRows { All = 0, FinishChecks = 1 };
// The worst level among `rows`: 1 for E or F, else 2 for C, else 3 for W,
// else 0.
int ErrLevel_Get(Connection& project, LevelRows rows);

// The error texts a check holds: all codes, those of the outline check
// (beginning with "A"), or those of the finish-list check ("B" or "M").
enum class CodeSet { All = 0, Outline = 1, FinishList = 2 };

// The error texts of one check, read from エラーファイル in code order.
class ErrorCodes {
public:
    void load(Connection& errorTexts, CodeSet set);
    void clear() { rows_.clear(); }
    const K_ERRCHK::ErrorText* find(const QString& code) const;

private:
    std::vector<K_ERRCHK::ErrorText> rows_;
};

// Writes one finding to ﾌﾟﾙｰﾌｴﾗｰ of the project: the texts of the held row,
// else the program's own row of the code; a code neither knows is written
// without level or texts. The area tag B1 is written as C0, C1 as B0.
void ErrorOut(Connection& project, const ErrorCodes& codes, const QString& code, double seqNo, int pair,
              const QString& area);

// Replaces cost-item symbols by their codes: every 科目ｺｰﾄﾞ of O_建物科目A2
// and every 振替科目 of O_仕上ﾘｽﾄB1 whose first character is a symbol of
// 科目記号 (in symbol order) becomes that symbol's code. One transaction.
void KamokuKigo_Conv(Connection& project, Connection& symbols);

// The name top-ups 1 to 9: the master's rows of the table whose key is the
// code (left-trimmed and padded with "0" to its width) are copied into the
// project's table when it lacks them. Nothing for a blank code (8 and 9:
// either code). Returns false, after a box titled with the operation's
// name, when a statement fails for another reason than a row already there.
bool ChkAddNameMst(int n, Connection& project, Connection& master, const QString& code,
                   const QString& code2 = QString());

} // namespace Chk_ErrorCommon
