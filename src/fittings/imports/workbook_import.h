#pragma once
// 建具Excel取込 without its window: one worksheet of the fixed fittings
// layout (data from row 5, "C1" in A5; a row with a symbol in B starts a
// fitting, every non-empty row is one of its surroundings lines; six empty
// rows in a row end the sheet) appended as bodies and surroundings to the
// floor-wise or the type take-off, all in one transaction with the keys
// taken inside it (キー１ and キー２ after the largest stored, 連番 =
// キー２). The areas, formulas and quantities follow the fitting screens'
// rules: the body's area of its shape from W, H, A, B in metres, the
// surroundings' formula of their class or of the material shape letter,
// places and multiplier. Stored forms go through the fittings codec.
#include "fittings/store/codec.h"
#include "fittings/store/kind.h"
#include "platform/db/connection.h"
#include "platform/workbook/workbook.h"

#include <QString>
#include <stdexcept>
#include <vector>

namespace fittings::imports {

// The material (材料名称) and specification (摘要名称) names of the project
// and of its name master: a group code and a number (three characters
// each) name the first entry of the project's list, then of the master's.
class WorkbookNames {
public:
    void load(platform::db::Connection& project, platform::db::Connection* nameMaster);
    QString material(const QString& group, const QString& number) const { return find(0, group, number); }
    QString spec(const QString& group, const QString& number) const { return find(2, group, number); }

    struct Entry {
        QString group, number, name;
    };
    std::vector<Entry> lists[4]; // project materials, master materials, project specs, master specs

private:
    QString find(int first, const QString& group, const QString& number) const;
};

// A refused sheet: row 0 for a sheet without "C1" in A5, else the
// worksheet row (from 1) that holds invalid data.
struct WorkbookImportError : std::runtime_error {
    WorkbookImportError(QString sheet, int row)
        : std::runtime_error("workbook import"), sheet(std::move(sheet)), row(row)
    {
    }
    QString sheet;
    int row = 0;
    // "選択されたシートは所定のフォーマットではありません。" or
    // "ﾜｰｸｼｰﾄ '<sheet>' の <row>行目に不正なデータがあります。"
    QString message() const;
};

// The body's area of one fitting and its texts.
struct WorkbookBodyArea {
    double area = 0;        // 建具面積
    QString total;          // 合計数量 ("0.00"; empty without an area)
    QString shownFormula;   // 表示計算式 (50 blanks without an area)
    QString symbolic;       // "W*H-A*B" ...; empty without one
    double W = 0, H = 0, A = 0, B = 0; // metres
};
// `shape` the body's shape number, sizes in millimetres as written (dots
// removed), `places` the body places. False for a size or places that is
// no number.
bool BodyAreaOf(int shape, const QString& W, const QString& H, const QString& A, const QString& B, const QString& places,
                WorkbookBodyArea& out);

// Appends the fittings of `sheet` to `kind` of `project`; the number of
// bodies. Throws WorkbookImportError (nothing written) or platform::Error
// (the transaction rolled back).
int ImportWorkbookSheet(const platform::workbook::SheetCells& sheet, const QString& sheetName,
                        platform::db::Connection& project, const fittings::store::Kind& kind, const WorkbookNames& names,
                        const fittings::codec::CostItemDefaults& defaults);

} // namespace fittings::imports
