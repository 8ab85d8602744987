#pragma once
// The fittings editor 建具拾い / ﾀｲﾌﾟ建具 without its widgets
// (Data_C1S2_Main and Data_C1S2_Type_Main are this one class over the
// take-off kind): the life cycle, the save step before every move, switch
// and close, the row lock of the fitting shown, the change handling of the
// body and surroundings grids, the shapes, patterns and area boxes, the
// automatic surroundings and the SEQNO jump.
//
// The editor holds its operation lock (55, type T1) from open to close, the
// batch layout's lock (54 / T2) while that layout is shown, and the row
// lock (LOGIN of the body table) of the fitting it shows. A save that is
// refused or fails keeps the grids, the fitting and the layout as they are:
// the move, switch or close does not happen.
#include "app/appstate.h"
#include "fittings/editor/area_formulas.h"
#include "fittings/store/code_names.h"
#include "fittings/store/tategu_io.h"

#include <QString>
#include <memory>

namespace takeoff::screen {
class CodeNames;
}

namespace fittings::editor {

using platform::db::Connection;

// What an editor is opened on.
struct EditorSetup {
    app::AppState& state;
    Connection& project;
    QString database;              // the project's database name (the lock table's 工事名称)
    const store::Kind& kind;
    store::CodeNames names;
    codec::CostItemDefaults defaults;
    bool threeDecimals = false;    // 建具寸法小数区分 1
    QStringList floors;            // the floor list of the floor check (empty: no check)
    // The names of typed material and spec codes (the project's name
    // caches); nullptr: codes fill in no names.
    takeoff::screen::CodeNames* codeNames = nullptr;
    // TATKIGO_INPUT_X: "X" and "x" allowed in fitting symbols.
    bool symbolX = false;
    // The basic-information database whose 学習マスター learns the
    // surroundings' material names and cost items at the close (学習マスター
    // 登録 on); nullptr: nothing is learnt.
    platform::db::Connection* learning = nullptr;
};

// 建具寸法小数区分 of オプションＶ２ is 1 (0 when the row or value is missing).
bool ReadThreeDecimals(Connection& project);

enum class Layout { Normal, Batch };

// The grids of the editor as the pickers name them (the focus tag): the
// list "SpdTI", the body grids "SpdTH1" and "SpdTH2", the material and
// specification names "SpdTHZ" and "SpdTHK", the surroundings "SpdTM".
namespace focus {
inline const QString kList = QStringLiteral("SpdTI");
inline const QString kBody1 = QStringLiteral("SpdTH1");
inline const QString kBody2 = QStringLiteral("SpdTH2");
inline const QString kMaterial = QStringLiteral("SpdTHZ");
inline const QString kSpec = QStringLiteral("SpdTHK");
inline const QString kMawari = QStringLiteral("SpdTM");
} // namespace focus

// The cost item the material and specification pickers open on, for the
// grid `focusTag` at its cell (col, row) (Set_PickerKamokuCd): the
// surroundings row's class default, its cost item or the body's, the body
// default; empty where the cell takes no cost item. Codes as three digits.
QString PickerKamokuCd(const store::EditGrids& grids, const store::CodeNames& names,
                       const codec::CostItemDefaults& defaults, const QString& focusTag, int col, int row);
// The name kind of the picker that the master reference (F1) opens at that
// cell: 8 material, 9 specification, 3 cost item, 5 summary, 10 unit; 0
// for a cell without one.
int PickerKindAt(const QString& focusTag, int col);

class Editor {
public:
    explicit Editor(EditorSetup setup);
    virtual ~Editor();
    Editor(const Editor&) = delete;
    Editor& operator=(const Editor&) = delete;

    // Takes the editor's lock, reads the list and shows the first fitting no
    // other login holds (with its row lock), or a new one. False, after the
    // message, when the lock or the reads fail.
    bool open();
    // The save step, then the row lock and the operation locks released and
    // the input-edit flag 建具 set. False (the editor stays) when the save
    // step refused or failed.
    bool close();
    // Releases everything without saving (the project went away).
    void release();

    store::EditGrids& grids() { return grids_; }
    store::TateguStore& store() { return *store_; }
    EditorFormulas& formulas() { return formulas_; }
    const store::Kind& kind() const { return setup_.kind; }
    const store::CodeNames& names() const { return setup_.names; }
    app::AppState& state() { return setup_.state; }
    bool symbolX() const { return setup_.symbolX; }
    Layout layout() const { return layout_; }
    // The list row of the fitting shown (from 1).
    int currentRow() const { return row_; }
    bool changed() const { return changed_; }
    void markChanged() { changed_ = true; }

    // Save_CurTategu: the checks of the fitting shown, then its save. False
    // when a check refused or the save failed (the grids kept).
    bool saveCurrent();
    // The list's row change: the fitting shown saved, its row lock moved,
    // the fitting of `row` loaded (an empty row: a new fitting). False, the
    // fitting shown kept, when the row's fitting is held by another login
    // ("「 holder 」 が編集中です。") or the save step refused.
    bool moveTo(int row);
    // 建具追加: a new fitting on the first empty row of the list.
    bool addNew();
    // 表示順変更 after the sort dialog: `sortFlag` 1 (finish class, 内外,
    // cost item, summary) or 2 (内外 first); 0 does nothing. The fitting
    // shown is saved first (a refusal keeps the order), the list re-sorted
    // and stored in that order, and the fitting shown stays shown.
    bool sort(int sortFlag);
    // Delete_Tategu: the fittings of list rows `first` to `last` deleted with
    // their surroundings, specification lines and detail codes, in one
    // transaction; their list rows removed, the list renumbered and the
    // fitting of the active row shown. Refused (nothing deleted, false) when
    // another login holds one of them ("「 holder 」 が編集中です。").
    bool Delete_Tategu(int first, int last);
    // SSCmd_GamenChange: the save step of the layout shown, then the other
    // layout. The batch layout is refused while another login has the
    // editor open or anyone has the batch layout; a refusal keeps the layout.
    bool switchLayout();

    // The change of a cell of body grid 1 / 2 (column), of the area boxes
    // and of a surroundings cell (its leave).
    void bodyChanged(int col);
    void body2Changed(int col);
    void manualFormulaChanged();
    void mawariLeft(int col, int row);
    // A shape picked (0 to 13, blank for 0) into body grid 1.
    void setShape(int shape);
    // Length pattern button A to I (index 0 to 8) into the active row of the
    // surroundings grid.
    void setPattern(int index);
    // 廻り自動 (0) and ｶﾞﾗｽ自動 (1).
    store::AutoResult autoSurroundings(int glassFlag);

    // Set_PickerKamokuCd on the editor's grids.
    QString pickerKamokuCd(const QString& focusTag, int col, int row) const
    {
        return PickerKamokuCd(grids_, setup_.names, setup_.defaults, focusTag, col, row);
    }

    // The fitting or item whose SEQNO is `seqNo`: false when none has it.
    // From the batch layout the normal one is shown first.
    bool jumpToSeq(const QString& seqNo);

    // Observers (the widgets repaint their boxes and captions).
    virtual void loaded() {}

protected:
    // The row lock of `key` taken (holder = login) or freed (holder empty).
    bool rowLock(long long key, const QString& holder);

private:
    long long keyOfRow(int row) const;
    bool bodyHasData() const;
    bool mawariHasData() const;
    // The checks of Chk_SaveTategu: true when refused (its box shown);
    // `skip` set when nothing is written (no symbol).
    bool refusedBySymbolRules(bool& skip);
    void loadRow(int row);
    // The list read and the first fitting no other login holds shown with
    // its row lock (a new fitting when every one is held).
    void showFirstFree();
    // A change of 内外 or finish class: the detail codes of the stored
    // fitting shown and of its items cleared.
    void clearDetailCodes();
    void afterLoad();
    bool takeBatchLock();

    EditorSetup setup_;
    store::EditGrids grids_;
    std::unique_ptr<store::TateguStore> store_;
    EditorFormulas formulas_;
    Layout layout_ = Layout::Normal;
    int row_ = 1;
    long long lockedKey_ = 0;
    bool changed_ = false;
    bool open_ = false;
};

// The operation locks of the editor on the project (rows of 排他制御).
namespace locks {
// The editor's lock taken (several logins may hold it).
void TakeEditorLock(app::AppState& s, const QString& db, const store::Kind& kind);
// The batch layout's lock: refused (false, holder in haitaUser) while
// another login holds the editor's lock or anybody the batch lock.
bool TakeBatchLock(app::AppState& s, const QString& db, const store::Kind& kind);
void Release(app::AppState& s, const QString& db, const QString& code);
} // namespace locks

} // namespace fittings::editor
