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
#include "fittings/editor/row_ops.h"
#include "fittings/store/code_names.h"
#include "fittings/store/tategu_io.h"

#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <vector>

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
    // The take-off's scratch grids (the row buffer of surroundings rows);
    // nullptr: the editor keeps its own for as long as it is open.
    Data_C1S2_Buffer* buffer = nullptr;
    // The floor columns (body grid 2, the list) are headed ﾀｲﾌﾟ: the type
    // take-off, or a project whose fitting summaries go by building type.
    bool typeColumn = false;
    // The project's fitting summaries (V4_Opt_階別指示 and
    // V4_Opt_階別科目別集計建具, trimmed): "2" by building type, else by
    // floor; "1" summarised per floor or type (the count window needs it).
    QString floorDivision{};
    QString floorSummary{};
    // The shell's 増減式チェック: at the close the finish take-off's formulas
    // are checked for fitting symbols that neither take-off holds any more.
    bool formulaCheck = false;
    // The shell's 建具一括入力重複ﾁｪｯｸ as it stands at the moment of asking:
    // on, the batch layout is left only when no two rows describe the same
    // fitting. Empty: no check.
    std::function<bool()> duplicateCheck{};
    // The size text that typing W and H writes into the first specification name.
    store::WhSizeOptions whSize{};
    // The drop-down of the floor columns, a blank first: the floors of a
    // take-off summarised per floor, the building types of the type
    // take-off or of one summarised by type; empty: none.
    QStringList floorList{};
};

// 建具寸法小数区分 of オプションＶ２ is 1 (0 when the row or value is missing).
bool ReadThreeDecimals(Connection& project);

enum class Layout { Normal, Batch };

// The show flags of the surroundings grid's 27 columns (index 1..27; 0
// unused) of a display preset: 1 all columns, 2 none, 3 name entry (名称表示),
// 4 code entry (ｺｰﾄﾞ表示); any other preset hides every column.
std::array<bool, 28> DspItemFlags(int preset);
// The standard widths of those presets (5: the eight of body grid 2).
std::array<double, 28> DspItemWidths(int preset);
// The show flags of the surroundings columns as stored under
// `prefix` + 建具廻り表示項目 (the editor's settings, read by every screen
// that shows surroundings); `stored` false when the section holds none.
std::array<bool, 28> StoredMawariFlags(const QString& prefix, bool& stored);
// A display preset's `flags` written to that section and the widths of the
// columns `shownBefore` of `grid` (zoomed by `zoomRate`) at 100 % to
// `prefix` + 建具廻り表示幅; false when a write failed (its message shown).
bool WriteMawariPreset(const QString& prefix, const std::array<bool, 28>& flags, const platform::GridModel& grid,
                       const std::array<bool, 28>& shownBefore, double zoomRate = 1.0);
// A cost-item code trimmed, right-aligned in three with its leading blanks
// made "0" ("10" -> "010"); empty stays empty.
QString Kamoku3(const QString& code);
// The show flags and standard widths of the list / batch grid's 25
// columns (index 1..25; 0 unused) of a preset: 1 all entry columns with
// SEQ and LOGIN, 2 none, 3 name entry, 4 code entry; any other preset
// hides every column with width 0.
std::array<bool, 26> IkkatuDspFlags(int preset);
std::array<double, 26> IkkatuDspWidths(int preset);
// First start: every key of the display sections of `kind` that the
// settings file lacks written with its preset (surroundings: name entry,
// preset 3; list: preset 1; body grid 2: preset 5; the standard cell and
// button colours). Keys already there are left as they are.
void EnsureDisplaySettings(const store::Kind& kind);

// The area formula that 面積ｾｯﾄ writes for a body shape (blank as 0).
QString AreaSetFormula(int shape);
// The glass-sealing length formula of button `index` (0 to 6); a circle
// (shape 13) gives "W*2*3.14" whatever the index; empty for another index.
QString SealingFormula(int index, int shape);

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
// Chk_PasteText: whether `text` may be pasted into column `col` of the grid
// of `focusTag` from a single-cell copy: the number columns (body 1: shape,
// sizes, count; body 2: cost item, summary, class; surroundings: class,
// codes, 倍数, 個所) take a number only, the code columns (the symbol, the
// floor, the unit code) no full-width character; any other cell any text.
bool Chk_PasteText(const QString& focusTag, int col, const QString& text);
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
    const EditorSetup& setup() const { return setup_; }
    const store::CodeNames& names() const { return setup_.names; }
    app::AppState& state() { return setup_.state; }
    const QString& database() const { return setup_.database; }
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
    // ReLoad: the list read again and the fitting of the row shown loaded
    // again (an aid changed the stored fittings).
    void ReLoad();
    // Before an aid (建具廻一括変更 lock C4/T4, 建具廻一括入力 C5/T5): the
    // fitting shown saved, then refused with its message when
    // `needsSurroundings` and the take-off has none ("建具廻のデータが存在し
    // ません。") or another login has the editor open or anybody the aid's
    // lock ("「 holder 」 が編集中です。"); else the lock taken (the batch
    // change marks the fittings changed). `ready`, when given, runs after
    // the save and the surroundings test and may still refuse (after its
    // own message) before the lock is taken.
    bool takeAidLock(app::LockKind lock, bool needsSurroundings, const std::function<bool()>& ready = {});
    const codec::CostItemDefaults& defaults() const { return setup_.defaults; }
    // 建具追加: a new fitting on the first empty row of the list.
    bool addNew();
    // 表示順変更 after the sort dialog: `order` finish class first or 内外
    // first; Key2 does nothing. The fitting shown is saved first (a refusal
    // keeps the order), the list re-sorted and stored in that order, and the
    // fitting shown stays shown.
    bool sort(store::ListOrder order);
    // Before the sort dialog: the fitting shown has a symbol (normal
    // layout), every batch row with data one; refused with
    // "建具記号が未入力です。" otherwise.
    bool readyToSort();
    // Delete_Tategu: the fittings of list rows `first` to `last` deleted with
    // their surroundings, specification lines and detail codes, in one
    // transaction; their list rows removed, the list renumbered and the
    // fitting of the active row shown. Refused (nothing deleted, false) when
    // another login holds one of them ("「 holder 」 が編集中です。").
    bool Delete_Tategu(int first, int last);
    // SSCmd_GamenChange: the list's symbols checked (two lower-case letters,
    // a symbol of the other take-off), the save step of the layout shown,
    // then the other layout. The batch layout is refused while another login
    // has the editor open or anyone has the batch layout, and when `ready`
    // (given) refuses after its own message; it is left only when every row
    // with data has a symbol and, with the duplicate check on, no two rows
    // hold the same symbol, floor, 内外 and finish class. A refusal keeps
    // the layout.
    bool switchLayout(const std::function<bool()>& ready = {});

    // The change of a cell of body grid 1 / 2 (column), of the area boxes
    // and of a surroundings cell (its leave).
    void bodyChanged(int col);
    void body2Changed(int col);
    // The change of a cell of the batch list: a cost item or summary code
    // kept with its zeros and named (the row's summary drop-down following
    // its cost item); a finish class by its code, drop-down entry or name
    // settled to its name (its code in the list's last column), one that
    // names none keeping the row's class before it; W and H typed write
    // the size text into the specification name (when asked for).
    void listChanged(int col, int row);
    void manualFormulaChanged();
    void mawariLeft(int col, int row);
    // A shape picked (0 to 13, blank for 0) into body grid 1.
    void setShape(int shape);
    // Length pattern button A to I (index 0 to 8) into the active row of the
    // surroundings grid.
    void setPattern(int index);
    // 廻り自動 (0) and ｶﾞﾗｽ自動 (1).
    store::AutoResult autoSurroundings(int glassFlag);

    // ---- row operations of the pop-up menu and 編集 (by focus tag) ----
    // The grid of a focus tag (nullptr for none).
    platform::GridModel* gridOf(const QString& focusTag) const;
    Data_C1S2_Buffer& buffer() { return *buffer_; }
    // 行挿入（空白）: blank rows above the active row, as many as the
    // selection spans. On the list the fitting shown is saved first (a
    // refusal does nothing).
    bool insertBlankRows(const QString& focusTag);
    // 行挿入（ｺﾋﾟｰ）: the rows of the row buffer inserted at the active row
    // (on the list: the buffered whole fittings, as pasteFittings).
    bool insertCopiedRows(const QString& focusTag);
    // 行削除: after "削除を行います．よろしいですか？" the selected rows; on the
    // surroundings grid with their detail codes, on the list as whole
    // fittings (Delete_Tategu; in the batch layout after the second
    // question, every row stored first).
    bool deleteRows(const QString& focusTag);
    // Whole rows of the surroundings grid into the row buffer (copy) and
    // removed (cut); pasted from the buffer at the active row.
    bool copyRows(const QString& focusTag);
    bool cutRows(const QString& focusTag);
    bool pasteRows(const QString& focusTag);
    // Whole fittings of the list (the list's whole rows, or the list in the
    // normal layout whatever its selection): copied into the fitting
    // buffer with their surroundings, spec lines and detail codes (the
    // fitting shown saved first); cut: copied, then deleted as 行削除
    // deletes them. Refused (false, the buffer kept) when a save refuses,
    // another login holds one of them ("「 holder 」 が編集中です。") or no
    // selected row holds a fitting.
    bool copyFittings();
    bool cutFittings();
    // 貼り付け and 行挿入（ｺﾋﾟｰ） on the list: the buffered fittings stored
    // as new fittings in one transaction, placed at the list's active row
    // (the fittings from there on follow them), every fitting renumbered
    // and the first pasted one shown. False, the list and the tables as
    // before, when the buffer is empty, a save refuses or the paste fails.
    bool pasteFittings();
    bool hasCopiedFittings() const { return !buffer_->whole.empty(); }

    // ｸﾘｱ: the texts of the selected block (the list only in the batch
    // layout); every surroundings row recalculated.
    void clearSelection(const QString& focusTag);
    // 行追加: 20 rows more for the surroundings grid, 10 for the list.
    void addRows(const QString& focusTag);

    // ---- undo snapshots (screen 3 "C1H", the type editor 5 "C1H_TYPE") ----
    int undoScreen() const { return setup_.kind.type ? 5 : 3; }
    // The grid the snapshots cover: the surroundings in the normal layout,
    // the list in the batch layout.
    platform::GridModel& undoGrid();
    // A snapshot of the undo grid (`discardNewer` drops the redo chain); a
    // fresh one first deletes every snapshot of the screen.
    void snapshot(bool discardNewer);
    void freshSnapshot(bool discardNewer);
    // 元に戻す (direction 0) and やり直す (1) on the undo grid; the
    // surroundings recalculated afterwards.
    void undoRedo(int direction);

    // ---- display of the surroundings grid -------------------------------
    // The show flags in force (index 1..27).
    const std::array<bool, 28>& shownColumns() const { return shown_; }
    // Set_SpdDisplay: the show flags of 建具廻り表示項目 (the editor's own
    // set when the section holds none) and the widths of 建具廻り表示幅
    // applied to the surroundings grid; the list's shown columns for the
    // layout (建具一括表示項目 in the batch layout).
    void Set_SpdDisplay();
    // 名称表示 (F8, preset 3) and ｺｰﾄﾞ表示 (F9, preset 4): the preset
    // stored and applied, the widths of the shown columns kept (stored at
    // 100 %, the grid being zoomed by `zoomRate`). False when nothing
    // changed or a write failed.
    bool setDisplayPreset(int preset, double zoomRate = 1.0);

    // 通常画面の列幅を標準に戻す: the entry mode of the surroundings grid
    // (code entry when column 2 is shown, else name entry) written with its
    // standard widths, body grid 2's standard widths, and applied (the
    // surroundings' widths times `zoomRate`). 列幅を標準に戻す
    // (Reset_IkkatuDsp): preset 1 of the list with its widths, applied
    // times `zoomRate`. The widths are stored at 100 %. False when a write
    // failed.
    bool Tujou_StdColWidth(double zoomRate);
    bool Reset_IkkatuDsp(double zoomRate);

    // 細目ｸﾘｱ on the grid of `focusTag`: on the list the detail codes of the
    // selected fittings and all their surroundings, on the surroundings
    // grid those of the selected lines (a block widened to whole rows),
    // after the question; other grids nothing. False when refused,
    // cancelled or failed.
    bool clearDetailCodesOfSelection(const QString& focusTag);
    // The checks before 細目ｺﾋﾟｰ: the fitting shown saved; in the normal
    // layout no listed fitting held by another login (its holder named), in
    // the batch layout no row with data but no symbol.
    bool readyForDetailCopy();
    // After the detail-code copy dialog: marked changed, fresh snapshots.
    void detailCodesCopied();
    Connection& project() { return setup_.project; }

    // ---- buttons of the body -------------------------------------------
    // 面積ｾｯﾄ: the area formula of the body's shape into the active
    // surroundings row (recalculated, snapshot taken).
    void areaSet();
    // ｶﾞﾗｽｼｰﾘﾝｸﾞ 0 to 6: a sealing length formula into the active row.
    void setSealing(int index);
    // 巾木欠除 0 (without) and 1 (with): the body's skirting flag, in the
    // batch layout column 17 of the list's active row.
    void setSkirting(int flag);
    // The shape picker's pick: in the normal layout the body's shape (as
    // setShape), in the batch layout column 2 of the list's active row.
    void pickShape(int shape);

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
    // The symbols of the list's rows (in the normal layout but the row shown,
    // whose symbol is the body's): true, after the box naming the row, when
    // one is two lower-case letters or a symbol of the other take-off.
    bool listSymbolsRefused();
    // Chk_IkkatuNoKigou: true, with the cursor on its symbol cell and the
    // box shown, when a batch row holds data but no symbol.
    bool batchRowWithoutSymbol(const QString& refusal = QStringLiteral("建具記号が未入力です．"));
    // Chk_IkkatuKigouDup: true, after the box "重複エラー", when two batch
    // rows hold the same symbol, floor, 内外 and finish class.
    bool batchDuplicate();
    void loadRow(int row);
    // The fitting of `key` loaded with the list (key 0 or a fitting that is
    // gone: an empty fitting), shown at its list row (`row` when none).
    void loadFitting(long long key, int row);
    // The grids as read shown at list row `row` (the area boxes, the
    // surroundings recalculated, the first snapshot).
    void showLoaded(int row);
    // The list read and the first fitting no other login holds shown with
    // its row lock (a new fitting when every one is held).
    void showFirstFree();
    // A change of 内外 or finish class: the detail codes of the stored
    // fitting shown and of its items cleared.
    void clearDetailCodes();
    void afterLoad();
    bool takeBatchLock();
    // The save step's orphans: the stored fittings whose list row lost its
    // symbol (column 21 blank) deleted, unless another login holds a
    // listed fitting.
    void deleteOrphans();
    // The fittings of `keys` deleted with their items, spec lines and
    // detail codes, in one transaction; a fitting only while its row is
    // free (LOGIN Null, blank or this login's). Returns the holder of a
    // fitting another login took meanwhile (nothing deleted), else "".
    QString deleteFittings(const std::vector<long long>& keys);
    // The keys of the selected list rows in row order.
    std::vector<long long> selectedListKeys() const;
    // The login other than this one holding one of `keys`, "" when none.
    QString holderOf(const std::vector<long long>& keys);
    // The selected surroundings rows deleted with their detail codes.
    bool deleteMawariRows();
    void applyListDisplay();
    bool confirmDelete(const QString& text);

    EditorSetup setup_;
    store::EditGrids grids_;
    std::unique_ptr<store::TateguStore> store_;
    EditorFormulas formulas_;
    std::unique_ptr<Data_C1S2_Buffer> ownBuffer_;
    Data_C1S2_Buffer* buffer_ = nullptr;
    std::array<bool, 28> shown_{};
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
// An aid's lock `lock` taken on the same terms.
bool TakeSoleLock(app::AppState& s, const QString& db, const store::Kind& kind, app::LockKind lock);
void Release(app::AppState& s, const QString& db, app::LockKind code);
} // namespace locks

} // namespace fittings::editor
