#pragma once
// The print data of the finish calculation sheet 仕上計算書 (Siage::SiageMain):
// before the sheet of a take-off kind runs, the room view `Q_SCalcPrn` of the
// work file is made again, the kind's old rows of the table `仕上計算書` are
// deleted, and for every room in the sheet's range and every calculated item
// of the room (`C_仕上拾D9`) the flat print lines are written: the item's
// finish-list names (finish, spec and, when asked, every further spec line)
// side by side with its formula lines (`増減式新`), with place rows,
// minus-finish totals, line totals and the item total.
//
// All of it is one transaction of the work file: a failure leaves the table
// as it was, is shown once, and the sheet is not printed.
// The builder keeps nothing from one run to the next.
#include "platform/value.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace platform {
class Messages;
}
namespace platform::db {
class Connection;
}

namespace Siage {

struct BuildArgs {
    int specLines = 0;  // 仕上計算書規格行出力: 1 a row for every further spec name
    int placeEvery = 0; // V4_Opt_場所印刷_仕上計算書: 1 the place on every finish-list line
    int kind = 0;       // タイプ区分: 0 the finish take-off, 1 the type take-off
    bool progress = true;
};

// The options of one run, read from the work file (each run on its own:
// a missing row gives the defaults, never a value of an earlier run).
struct RunOptions {
    int lineTotals = 0;  // オプションＶ２.行計指示: 1 line totals and the item total row
    int formulaForm = 0; // オプションＶ２.Opt_10: 1 or 2 print 増減式2
    int minusPrint = 0;  // オプションＶ５ MINUS_PRINT_OUT: 1 minus finishes and their totals
    int classInterior = 0, classExterior = 0, classMisc = 0; // オプションＶ４ defaults of 仕上区分
    static RunOptions read(platform::db::Connection& work);
};

// The print screen's progress while the rows are made.
class Progress {
public:
    virtual ~Progress() = default;
    virtual void rooms(int count) = 0;
    // Room i (from 1) of count: "仕上計算書出力用ファイル作成中  n%".
    virtual void room(int i, int count, const QString& text) = 0;
};

// The columns of `仕上計算書` in the order a row holds them.
enum Col : int {
    cTypeKbn, cSeq, cShot, cSiageKbn, cKai1, cKai2, cRoomNo, cBuiCode, cBuiName, cNameCode, cName, cSpecCode, cSpec,
    cPlaceCode, cPlace, cMemo, cQty, cUnit, cFactor, cFormula, cSiryo, cMinusBui, cMinusSiage, cMinusTotal, kCols
};
QStringList PrintColumns();
// One row: a column not written stays Null.
using PrintRow = std::vector<platform::Value>;

// The inputs of one item, as the builder pairs them.
struct ListLine {
    QString partCode, finishCode; // 仕上ﾘｽﾄ部位ｺｰﾄﾞ, 仕上ﾘｽﾄ仕上ｺｰﾄﾞ
    int renban = 0;               // 連番
    QString placeCode, place, nameCode1, nameCode2, name, specCode1, specCode2, spec, unit, factor, siryo;
    QStringList specs; // 規格名称２ .. 規格名称５０ of the line's further spec row
    bool hasSpecRow = false;
};
struct FormulaLine {
    QString formula, formula2, memo, minusBui, minusSiage, minusTotal;
    platform::Value lineTotal; // 行計
};
struct ItemInput {
    QString partCode, finishCode; // of the calculated item
    platform::Value quantity;     // 数量 of C_仕上拾D9
    QString partName;             // 部位名称 of the item's part, empty when none
    QString unitName;             // the unit's name; empty when none was found
    bool unitFound = false;
    std::vector<ListLine> lines;  // the finish-list lines of the item (none when not found)
    std::vector<FormulaLine> formulas;
};
// The room columns every row carries.
struct RoomInput {
    platform::Value shot;
    int siageKbn = 0;
    QString kai1, kai2, roomNo;
};

// The state that lasts over the items of one run.
struct RunState {
    int seq = 0;           // ＳＥＱ of the last row written
    QString lastPlaceCode; // 部位コード of the last item whose place was written
};

// The rows of one item (the pairing rules); appends to `out`.
void ItemRows(const BuildArgs& a, const RunOptions& o, RunState& st, const RoomInput& room, const ItemInput& item,
              std::vector<PrintRow>& out);

// The whole run on the work file. `units`: 単位ｺｰﾄﾞ → 単位名称 of the unit
// master. True when at least one room lies in the range (the sheet is then
// printed); false for no room, or after a failure, which `box` showed.
bool SiageMain(platform::db::Connection& work, const BuildArgs& args, const QHash<QString, QString>& units,
               platform::Messages& box, Progress* progress = nullptr);

inline const QString kItemTotalText = QString(65, QLatin1Char(' ')) + QStringLiteral("計");

} // namespace Siage
