#pragma once
// One name-master maintenance window's work, headless: the edit master and
// the reference master, the table and the 種目 / 科目 of each side, the lock
// rows and 科目 marks held, the two grids, the change marks, the editing
// commands of the edit grid with their questions, and the save before every
// change of table, 種目 or 科目, before printing and before closing.
//
// Messages go through platform::msgBox, so the session runs (and is tested)
// without widgets; the window (name_master) shows the lists and grids and
// forwards the user's actions.
#include "app/appstate.h"
#include "masters/names/name_master_data.h"

#include <QString>
#include <memory>
#include <optional>
#include <vector>

namespace name_master_data {

// The 科目 row waiting for its materials: none, copied (a 科目 row or code
// was copied or cut), pasted (a copied row was pasted as a whole row and
// must get a new code before anything else is done).
enum class Pending { None, Copied, Pasted };

class NameMasterSession {
public:
    explicit NameMasterSession(app::AppState& s);
    ~NameMasterSession();

    // Opens the edit master the master environment names (`オプション` of
    // the basic-information database: `名称ﾏｽﾀｰ` and `名称ﾏｽﾀｰserver名`); a
    // master whose name begins with T30_ or T40_ is reached on that server.
    // Throws platform::Error.
    void open();
    // The edit master over a connection the caller made (tests, benchmarks).
    void openOn(std::unique_ptr<platform::db::Connection> edit, const QString& database);
    const QString& editDatabase() const { return editDb_; }
    platform::db::Connection& editConnection() { return *edit_; }

    // ---- reference master ----
    enum class RefResult { Opened, NotAMaster, SameFile };
    // Opens `database` (without extension) on the current server as the
    // reference master and shows on its side what the edit side shows.
    // Refused with "選択したファイルが違います。" when it holds no
    // `ｺｰﾄﾞ分類ﾃｰﾌﾞﾙ`, with "同じファイルは選択出来ません" when it is the edit
    // master (both warnings, title "確認").
    RefResult openReference(const QString& database);
    // Over a connection the caller made.
    RefResult openReferenceOn(std::unique_ptr<platform::db::Connection> ref, const QString& database);
    void closeReference();
    bool hasReference() const { return ref_ != nullptr; }
    const QString& referenceDatabase() const { return refDb_; }

    // ---- what is shown ----
    platform::GridModel& grid(Side side) { return side == Side::Edit ? *editGrid_ : *refGrid_; }
    std::optional<NameTable> table() const { return table_; }
    const Scope& scope(Side side) const { return scope_[int(side)]; }
    // Whether the side's grid is shown (a table chosen and, for 科目, 材料
    // and 摘要, its 種目 / 科目 too).
    bool gridShown(Side side) const { return shown_[int(side)]; }
    std::vector<ListItem> shumokuList(Side side);
    std::vector<ListItem> kamokuList(Side side);

    // ---- choosing (false: refused, everything stays as it was) ----
    // A table button: checks and saves the edit grid, gives up the held
    // locks, takes the table's lock row and loads the lists and grids.
    bool chooseTable(NameTable t);
    // A 種目 or 科目 of a side's list, by its code.
    bool chooseShumoku(Side side, int code);
    bool chooseKamoku(Side side, int code);
    // The checks and the save that precede a change: code checks when
    // edited, the 科目 cross-種目 check, the save when edited.
    bool checkAndSave();
    // The same before printing and closing, keyed on the changed mark.
    bool finalSave();
    // Gives up every lock of the window: the table row, the 科目 mark and
    // the reference master's in-use mark. Called once, when it closes.
    void release();

    // ---- marks ----
    bool edited() const { return edited_; }
    bool changed() const { return changed_; }
    void markChanged() { changed_ = true; }

    // ---- editing the edit grid ----
    Pending pending() const { return pending_; }
    const std::vector<Cascade>& cascades() const { return cascades_; }
    bool cellEditing() const { return cellEdit_; }
    // The active row of the edit grid moved (or the grid got the focus):
    // its code is remembered, unless a paste is pending.
    void rowEntered(int row);
    // A cell of the edit grid enters / leaves its edit mode.
    void editStarted(int col, int row);
    void editEnded(int col, int row);
    // Whether the active cell may be left: while a paste is pending the
    // reminder "ｺｰﾄﾞを入力してください。" is shown, the row's code emptied
    // and false answered.
    bool mayLeaveCell();
    // The commands of the 編集 menu on grid blocks (not in cell edit mode).
    void cut();
    void copy(Side from);
    void paste();
    // False with "現在ｱｸﾃｨﾌﾞなｼｰﾄには行を挿入できません。" when `active` is not
    // the edit grid.
    bool insertBlank(Side active);
    void insertCopy();
    void clear();
    void deleteRows();
    // Whether rows may be inserted or deleted (never for 内外).
    bool rowCommandsAllowed() const { return table_ != NameTable::Naigai; }

private:
    bool takeTable(NameTable t);
    void giveUpTable();
    void giveUpKamokuMark();
    bool takeKamokuMark(const QString& kamoku);
    void clearSide(Side side);
    void loadGrid(Side side);
    void putBack(int row, bool keepPasted = false);
    std::vector<Row> gridRows() const;
    platform::db::Connection& conn(Side side) { return side == Side::Edit ? *edit_ : *ref_; }
    int codeWidth() const;

    app::AppState& s_;
    std::unique_ptr<platform::db::Connection> edit_, ref_;
    QString editDb_, refDb_;
    bool refMarked_ = false; // the reference master's in-use mark is this window's
    std::unique_ptr<platform::GridModel> editGrid_, refGrid_;
    std::optional<NameTable> table_;
    std::optional<NameTable> lockedTable_;
    QString markedKamoku_; // the 科目 whose mark is held ("" none)
    QString markedShumoku_;
    std::optional<NameTable> markedTable_;
    Scope scope_[2];
    bool shown_[2] = {false, false};
    bool edited_ = false, changed_ = false;
    bool cellEdit_ = false, inLeave_ = false;
    Pending pending_ = Pending::None;
    QString remembered_; // stored form
    // the copy source
    ::Func_name::KamokuKey copied_;
    bool copiedFromRef_ = false;
    int copiedRows_ = 0;
    std::vector<Cascade> cascades_;
};

} // namespace name_master_data
