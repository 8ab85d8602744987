#pragma once
// The formula dialog `dlg_EditBuiSumSuu` ("部位別集計編集 増減式入力") without
// its widgets: one cell of the quantity grid, its room, and every formula
// line of the room's take-off items of the cell's finish in the formula
// grid `SS`. The checks report into the editor's error list (ExpErr_Buf);
// 計 算 evaluates for display, Ｏ Ｋ checks, evaluates with hand-over (the
// room's later items too when a register changed) and writes everything
// in one transaction (quantity_cell.h). A refused or failed Ｏ Ｋ writes
// nothing and leaves the grid as typed.
#include "finishlist/buisum_s1.h"
#include "summaries/by_part_editor/quantity_cell.h"

#include <functional>
#include <memory>

namespace platform {
class GridModel;
}

namespace summaries::by_part_editor {

class SuuEdit {
public:
    SuuEdit(Connection& project, QuantityEngine& engine, CellRef cell, std::vector<finishlist::ExpErr>& errors);
    ~SuuEdit();

    // Display: the room record, the lines of the cell (one empty new item
    // when there are none), the first check and, without findings, the
    // first calculation, whose registers become the baseline. False when
    // the check found errors (the list is in errors()).
    bool Display();

    platform::GridModel& grid() { return *grid_; }
    const CellRoom& room() const { return room_; }
    const CellRef& cell() const { return cell_; }
    // A line with a minus finish: the grid is read only and Ｏ Ｋ only closes.
    bool readOnly() const { return readOnly_; }
    bool newItem() const { return newItem_; }
    std::vector<finishlist::ExpErr>& errors() { return errors_; }
    void setProbe(WriteProbe* p) { probe_ = p; }

    // The tidy step: blank rows removed, row 1 keyed.
    void tidy();
    // The checks of every row; false with findings.
    bool check();
    // 計 算: tidy, check, calculate for display. False with findings.
    bool cmdCalc();

    enum class OkOutcome { Closed, Kept, Saved };
    // Ｏ Ｋ. `confirmDelete` asks "この拾いを削除してよろしいですか。";
    // `message` receives the refusal or failure shown (Kept).
    OkOutcome cmdOK(const std::function<bool()>& confirmDelete, QString& message);

    // After Ｏ Ｋ: saved (sFlg) and whether every column changes (wExpflg).
    bool saved = false;
    bool registersChanged = false;
    // Warn_ExpPrint: with the calculation option `Opt_10` set, a written line
    // whose formula with its symbols' values is over 70 characters, which the
    // calculation sheet cannot print whole.
    bool warnExpPrint = false;

    // 行挿入 / 行削除 of the grid's rows (1-based, count rows).
    bool insertRows(int row, int count);
    void deleteRows(int row, int count);
    // The rows holding memo, code or formula.
    int dataRows() const;

    // The two-letter memory symbols of a formula (up to its "=", and the
    // register it defines), as "AB" texts.
    static QStringList memorySymbols(const QString& formula);

private:
    void loadLines();
    struct Item {
        int first = 0, last = 0;
        qint32 key2 = 0;
    };
    std::vector<Item> items() const;
    void calculate(bool write, CellRows* rows);
    bool rowHasData(int r) const;

    Connection& project_;
    QuantityEngine& engine_;
    CellRef cell_;
    std::vector<finishlist::ExpErr>& errors_;
    CellRoom room_;
    std::unique_ptr<platform::GridModel> grid_;
    bool readOnly_ = false, newItem_ = false;
    std::vector<int> loadedSeqs_; // the items' ＳＥＱＮＯ as loaded
    qint32 firstKey_ = 0;
    qint64 firstSeq_ = 0;
    QuantityEngine::Registers baseline_;
    bool haveBaseline_ = false;
    bool memoryUsed_ = false, regsChanged_ = false, baselineDiffers_ = false;
    WriteProbe* probe_ = nullptr;
};

inline const QString kTooLong = QStringLiteral("増減式中のﾒﾓﾘ・建具記号に数値を代入した結果、\r\r文字数ｵｰﾊﾞｰのため計算できません。\r\r"
                                               "増減式を、複数行に分割して下さい。");

// Ｏ Ｋ refused: a later line of the room uses a register that the cell's
// lines no longer define (its entries are in the error list).
inline const QString kExpPrintWarning =
    QStringLiteral("仕上計算書で増減式が全て出力できない行があります。\r増減式を複数行に分けて入力して下さい。");

inline const QString kMemoryError =
    QStringLiteral("増減式にﾒﾓﾘ記号の入力ｴﾗｰがあります。正しい計算結果を出力するには再計算して下さい。");

} // namespace summaries::by_part_editor
