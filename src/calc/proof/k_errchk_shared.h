#pragma once
#include <QHash>
// The tables the checks of a run look things up in: the calculation copy,
// the cost-item symbols, the units, the name master and the error texts,
// opened once for the checks of a run; the lookups of codes in them, the
// finish-class list of outline 2 and the carried-down portions of outline 3.
// Lookups query the tables directly, so they see the rows added during the
// run.
#include "calc/proof/k_errchk_errors.h"
#include "platform/db/connection.h"

#include <QString>
#include <vector>

namespace K_ERRCHK {

struct SharedTables {
    Connection* calc = nullptr;       // the temporary calculation copy
    Connection* costItems = nullptr;  // 科目記号
    Connection* units = nullptr;      // 単位ﾏｽﾀｰ
    Connection* nameMaster = nullptr; // the project's name master
    Connection* errorDb = nullptr;    // エラーファイル
    ErrorTexts errorTexts;
    bool open = false;
    // The finish-class list: entry 0 is 0, then the classes of O_概要２.
    std::vector<qint16> SKbnChk_List;
    int SKbnChk_Cnt = 0;
    // While the tables are open, the answers of the lookups below by
    // database, table, condition and codes: nothing but these lookups
    // writes the tables they read meanwhile, and a row they copy from the
    // name master makes its answer true.
    QHash<QString, bool> found;
    // The same answers by the lookup's own arguments (its kind, table,
    // columns and codes as given), so a code asked again forms no
    // condition, code form or key of the above: an answer is kept only when
    // the lookup ended without an error box.
    QHash<QString, bool> answers;
    // While set (a check beside others, on a copy it only reads), the name
    // rows the lookups copy and the boxes they show are held there.
    HeldWrites* held = nullptr;
};

// Opens the shared tables: reads the error texts and fills
// Work_O_建物部分別A3. On failure shows the failure in a box titled "Error",
// sets `cancelFlag` to 2 and returns false.
bool ChkTbl_Open(SharedTables& t, int& cancelFlag);
void ChkTbl_Close(SharedTables& t);
// Fills Work_O_建物部分別A3 from O_建物部分別A3 in SEQNO order, carrying the
// work kind and portion codes down to the rows that leave them blank.
void WorkA3_Fill(Connection& calc);

// What SKbnList does with the finish-class list: Load reads it, Free
// empties it, Find answers 1 when the code is listed (the others answer 0).
enum class ClassListOp { Free = 0, Load = 1, Find = 2 };
int SKbnList(SharedTables& t, ClassListOp op, int code);
bool IsFoundSKbn(const SharedTables& t, int code);

bool IsFoundDB(SharedTables& t, const QString& code, const QString& database, const QString& table, const QString& column);
bool IsFoundA2A3A4(SharedTables& t, const QString& code, const QString& table, const QString& column);
// Project name table first, then the master's (its row is then copied into the project's).
bool IsFound名称名追(SharedTables& t, const QString& table, const QString& column, const QString& code);
bool IsFound名称名追2(SharedTables& t, const QString& table, const QString& column1, const QString& column2,
                      const QString& code1, const QString& code2);
QString GetGaiyoValue(SharedTables& t, const QString& table, const QString& column);

} // namespace K_ERRCHK

namespace K_ERRCHK {

// The path of the temporary calculation copy.
QString GetFile仕上(const QString& calcTmpFile);
// True when a row before the current one matches the criterion (a search
// text of kyotu::ADO_FindFirstOne built from the current row's own values);
// the record set is back on the current row afterwards.
bool IsDupBefore(const QString& criterion, platform::db::Recordset& rs);
bool IsDupBefore2(const QString& criterion, platform::db::Recordset& rs);
// Cost item with that summary code in O_建物科目A2 (codes in blank or zero form).
bool IsFoundA2S1(SharedTables& t, const QString& costItem, const QString& summary);
// Cost item whose 集計ｺｰﾄﾞ1 to 集計ｺｰﾄﾞ20 are all blank.
bool IsFoundA2S2(SharedTables& t, const QString& costItem);

} // namespace K_ERRCHK
