#pragma once
// The by-part summary editor `FrmEditBuiSum` without its widgets: the open
// checks, the selections of the window (`NgSKbnBuf`), the column record of
// every finish item (the 374 rows of the column grid `SS1`), the room rows
// and quantities of the quantity grid `SS3`, the edits of the columns
// (codes, names, order) with their update marks, and the one write-back.
//
// Every command that writes goes the same way: `plan` reads and checks
// (the main finish of every marked column, the form and the collisions of
// new codes) without writing anything; `commit` then writes every table the
// plan names in one transaction under the update lock of `部位別集計横軸`,
// re-checking the collisions the plan ruled out. Only after the commit are
// the marks cleared and the stored codes of the columns refreshed; a
// failure rolls everything back and leaves every edit and mark as it was.
// A code change moves the item in every class and both take-off kinds of
// the project, so that the finish list, the take-off, the calculated lines,
// the formula lines and both axes name the item under one code.
#include "platform/db/connection.h"
#include "summaries/by_part_editor/input_mode.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace finishlist {
class BuiSumS1Dialog;
}

namespace summaries::by_part_editor {

using platform::db::Connection;

// Rows of a column of `SS1`. Rows 1 to 126 are shown in the grid; rows 127
// to 374 are the column's own data.
namespace row {
constexpr int Part = 1;        // part code, a blank, the part name
constexpr int Finish = 2;      // finish code without its leading zeros
constexpr int Order = 3;       // output order within the part (100, 200, ...)
constexpr int Furikae = 4;
constexpr int Place = 5;       // place of the main finish
constexpr int MainName = 6;    // rows 6, 7: the main finish's name in two halves
constexpr int MainSpec = 8;    // rows 8, 9: its specification in two halves
constexpr int Shown = 126;     // the last row the grid shows
constexpr int PartCode = 127;
constexpr int Unit = 329;
constexpr int UnitName = 330;
constexpr int Uchiwake = 331;
constexpr int UpdMode = 332;   // "1" .. "6", empty when unchanged
constexpr int OldPart = 333;   // codes under which the tables hold the item
constexpr int OldFinish = 334;
constexpr int Count = 374;
// Material m (1 .. 40): name, specification, place and their codes.
int name(int m);               // 6 for m = 1 (first half), else 2m + 6
int spec(int m);               // 8 for m = 1 (first half), else 2m + 7
int place(int m);              // 5 for m = 1, else 86 + m
int nameKamoku(int m);         // 126 + 2m (2m + 127 the 材料 part)
int specKamoku(int m);         // 206 + 2m (2m + 207 the 規格 part)
int placeCode(int m);          // 287 + m
int multiSpec(int m);          // 334 + m
bool isNameRow(int r);
bool isSpecRow(int r);
} // namespace row

constexpr int kMaterials = 40;

// One finish item: rows 1 to 374 of its column.
struct Column {
    std::array<QString, row::Count + 1> r;
    QString total; // 合計数量 (SS2 row 2)
    // The answers of the last code change (ChgOtherKbnFlg, ChgOtherTypeFlg):
    // 0 not asked, 1 the other classes (or the other take-off kind) change
    // too, 2 they keep the item under its stored codes.
    int otherKbn = 0, otherType = 0;
    QString& operator[](int i) { return r[size_t(i)]; }
    const QString& operator[](int i) const { return r[size_t(i)]; }
    // The codes as the tables store them: current (rows 127, 2) and stored (333, 334).
    QString partCode() const;
    QString finishCode() const;
    QString oldPartCode() const;
    QString oldFinishCode() const;
    bool codesChanged() const;
    // Material m's name and specification whole (the two halves of
    // material 1 joined).
    QString materialName(int m) const;
    QString materialSpec(int m) const;
};

// A row of `SS3`: its kind ("0" a room, "1" a subtotal or total, "2" a
// type multiplied by its count), D1SEQ, 部屋名称ｺｰﾄﾞ, floor, room number,
// name, 個所, and one quantity per column (in column order).
struct RoomRow {
    QString kind = QStringLiteral("0");
    QString d1seq, nameCode, floor, roomNo, name, kosho;
    std::vector<QString> qty;
};

// An entry of `cmbKbn`.
struct NgSKbnRec {
    QString kbnKey;    // "1" + the class as two digits
    QString naigai;    // "1" 内部, "2" 外部
    int sKbn = 0;
    QString caption;
};

// What the editor needs to name things.
class EditorNames {
public:
    virtual ~EditorNames() = default;
    virtual QString partName(const QString& partCode) const = 0;
    virtual QString unitName(const QString& unitCode) const = 0;
    virtual QString className(int sKbn) const = 0;
    // The name master, whose part names a code change copies into the
    // project (Update_BuiMei); none: nothing copied.
    virtual Connection* nameMaster() const { return nullptr; }
    // The choices of the part row of `SS1`: each part code with a blank and
    // its name (the project's, else the name master's), in code order.
    virtual QStringList partChoices() const { return {}; }
    // The units of the unit master in code order: code and name.
    virtual std::vector<std::pair<QString, QString>> units() const { return {}; }
    // The name of a building type's name code (type rows of `SS3`).
    virtual QString typeName(const QString& nameCode) const
    {
        Q_UNUSED(nameCode);
        return {};
    }
};

// The outcome of `BuiSumOpen_Chk`: empty when the editor may open, else the
// message and its icon.
struct OpenRefusal {
    QString message;
    int icon = 0;
};
std::optional<OpenRefusal> BuiSumOpen_Chk(Connection& project, const QString& typeKbn);

// A refusal of an edit or a save: the message and the cell to go to (0: none).
// What a write-back writes: the marked columns (their codes, names and
// quantities), or the output order and column numbers of every column.
enum class SaveMode { MarkedColumns, ColumnOrder };

struct Refusal {
    QString message;
    int col = 0, row = 0;
    int icon = 0;
};

// A test seam: called before each write step of a commit with the step's
// name; a throw stands for a failing statement there.
class WriteProbe {
public:
    virtual ~WriteProbe() = default;
    virtual void step(const char* name) = 0;
};

// What a committed write-back is followed by (the print copy dropped).
class AfterCommit {
public:
    virtual ~AfterCommit() = default;
    virtual void committed() = 0;
};

// One column's part of a write plan.
struct ColumnWrite {
    int col = 0;            // 1-based
    QString oldPart, oldFinish, newPart, newFinish;
    bool codesChanged = false;
    bool listHasNew = false; // the new codes already name a finish-list entry
    bool full = false;       // names, codes and list rewritten (a marked column)
    int otherKbn = 0, otherType = 0; // the answers of the code change (Column)
};
struct SavePlan {
    std::vector<ColumnWrite> columns; // the marked ones (full), or all (order)
    bool order = false;               // ColumnOrder: output order and column numbers of every column
    bool empty() const { return columns.empty(); }
};

struct EditorSettings {
    QString typeKbn = QStringLiteral("0");
    bool typeCoexist = false;
    bool siageCodeSort = false;       // character codes (left-aligned)
    QString siryoUmu = QStringLiteral("1");
};

struct CellRef; // quantity_cell.h
class QuantityEngine;

class Editor {
public:
    Editor(Connection& project, const EditorNames& names, EditorSettings settings);

    Connection& project() { return project_; }
    const EditorSettings& settings() const { return settings_; }
    void setProbe(WriteProbe* p) { probe_ = p; }
    // The probe the window's quantity and room writes are handed.
    WriteProbe* writeProbe() const { return probe_; }
    void setAfterCommit(AfterCommit* a) { after_ = a; }

    // BuiSum_Init and the selection list: the distinct classes of
    // `部位別集計横軸` for the take-off kind, inside before exterior.
    void init();
    // NgSKbn_ListSet: the selection list again (for another take-off kind),
    // no selection shown; the edit flags stay.
    void NgSKbn_ListSet();
    const std::vector<NgSKbnRec>& selections() const { return ngSKbnBuf_; }
    // The take-off kind shown: "0" floor-wise, "1" type (cboSyukei).
    void setTypeKbn(const QString& typeKbn);
    int kaibetuMode() const { return kaibetuMode_; }
    int selection() const { return ngSKbnBufCnt_; }
    QString typeKbn() const { return settings_.typeKbn; }
    int typeNo() const { return settings_.typeKbn == u"1" ? 1 : 0; }

    // Whether the calculated rooms (`C_仕上拾D1`) of the take-off kind hold
    // lines of selection `e`'s finish class on its side: the exterior
    // floor GG for the exterior, any floor but GG and ZZ inside. Database
    // errors go to the caller.
    bool hasCalculatedLines(const NgSKbnRec& e);
    // Buf_SS: the columns and rooms of selection `index`.
    void Buf_SS(int index);
    int columnCount() const { return int(cols_.size()); }
    const Column& column(int c) const { return cols_.at(size_t(c - 1)); }
    const std::vector<RoomRow>& rooms() const { return rooms_; }

    // SS1_Change: a typed cell. Rows 1 and 2 change the codes (checked
    // against the other columns and the finish list, a known finish loaded
    // into the column); when the item has column rows in other classes or,
    // with the type take-off kept, in the other take-off kind, the user is
    // asked whether they change too, and the new codes are checked there.
    // Other rows are names. nullopt when taken.
    std::optional<Refusal> setCell(int col, int r, const QString& text);
    // Unit_Set: the unit chosen by its name for column col (its code into
    // row 329, its name into row 330, the column marked); false for a text
    // that names no unit.
    bool Unit_Set(int col, const QString& unitName);
    const EditorNames& names() const { return names_; }
    // MstMeiSet: a name picked from the masters with its code, into row r of
    // column col: kind 8 a material on a name row, 9 a specification on a
    // specification row (names over 32 bytes fitted into the two lines of
    // material 1, or into one cell), 10 a place on row 5; the code parts go
    // to the hidden code rows. False when the cell takes no such pick.
    bool MstMeiSet(int kind, const QString& code, const QString& name, int col, int r);
    // MstMeiDefauleCodeSet: the 科目 a material or specification picker opens
    // on from row r of column col (that of the material's name code); none
    // outside the material rows.
    std::optional<QString> MstMeiDefaultKamoku(int col, int r) const;
    // Rows 1 and 2 of a column whose finish a take-off line uses as its
    // minus finish are locked (SS1_MinusLock).
    bool codesLocked(int col) const;

    // The arrow buttons: column `col` swapped with its neighbour of the same
    // part (dir -1 left, +1 right), then the order written (ColumnOrder). No
    // move at the grid's edge, and a refusal for a neighbour of another part.
    enum class Move { Moved, Edge, OtherPart };
    Move moveColumn(int col, int dir);
    // 部位･仕上ｺｰﾄﾞ: the columns ordered by part and finish code, the order written.
    void orderByCode();
    // Buf_SS_Col's regrouping after the finish-list dialog has stored column
    // col: the columns grouped by part, each part keeping its left-to-right
    // order, the order renumbered per part. The column's new position.
    int regroupByPart(int col);
    // 実 行 of 一括変更: the columns ordered by part, then by the numbers
    // typed into row 3 (a text that is no number as 0; equal numbers keep
    // their order); the numbers stay as typed.
    void orderByTypedNumbers();
    // How SS1_DspNoUpdate numbers row 3: per part as 100, 200, ... (the
    // columns marked 1 or 3 skipped) or by position.
    enum class OrderNumbers { PerPart = 0, ByPosition = 1 };
    void SS1_DspNoUpdate(OrderNumbers numbers);

    // The write-back of the marked columns or of the order of every column.
    // A refusal (nothing written) or a failure of the transaction (rolled
    // back, its text) comes back; nullopt after the commit.
    std::optional<Refusal> BuiSum_Save(SaveMode mode);
    // The read-only half of BuiSum_Save.
    std::optional<Refusal> plan(SaveMode mode, SavePlan& out);
    // The writing half: one transaction; throws platform::Error after the
    // rollback.
    void commit(const SavePlan& p);
    // BSumX_DspNoSave: the column order written when data were changed.
    std::optional<Refusal> BSumX_DspNoSave();

    // Ctrl+Alt+R: the column rows rewritten from the columns, the room rows
    // renumbered, the grids reloaded.
    std::optional<Refusal> repair();
    // 数量未入力仕上ﾘｽﾄ列削除 (BSumX_NoRowDel): in every take-off kind and
    // combination, the column rows of the items that no room row uses
    // removed; the shown columns numbered again, the grids reloaded. The
    // number of items removed. Throws platform::Error after the rollback.
    int purgeUnused();
    // 仕上ﾘｽﾄ削除's checks of column col: a refusal (minus-finish data), or
    // the question, with or without quantities in the column.
    std::optional<Refusal> B1_DelQuestion(int col, bool& hasQuantity, QString& question) const;
    // B1_Del: column col removed. A stored item loses its rows of both axes,
    // its take-off lines in the rooms of the shown side and class, and its
    // calculated and formula lines there, in one transaction that also
    // numbers the other columns again; the finish list keeps it. Throws
    // platform::Error after the rollback (the column then stays).
    void B1_Del(int col);
    // 仕上ﾘｽﾄ合算: the items of column srcCol (the selected one) merged into
    // those of column dstCol. In every room of the grid the source's items
    // move in the row to the target and are evaluated there (the quantity
    // move's plan); then the source column goes as B1_Del has it; all in one
    // transaction, planned first. A refusal (nothing written) or a failure
    // (rolled back) comes back; nullopt after the commit, the grids reloaded.
    std::optional<Refusal> SList_Gassan(int srcCol, int dstCol, QuantityEngine& engine);

    // 仕上ﾘｽﾄ挿入 (SS_ColInsert): an empty column at position col (1 to the
    // count + 1), the later columns moved right; the finish-list dialog
    // then defines its item. Nothing is stored until that dialog applies.
    void insertColumn(int col);
    // The column inserted for the finish-list dialog given up again.
    void dropInsertedColumn(int col) { dropColumn(col); }
    // The questions of a code change of an item from its stored codes to
    // new ones: whether its columns in the other classes of this take-off
    // kind (otherKbn) and, with the type take-off kept, in the other kind
    // (otherType) change too (0 not asked, 1 Yes, 2 No); a refusal when the
    // new codes already are an item where it would move.
    std::optional<Refusal> askOtherPlaces(const QString& oldPart, const QString& oldFinish, const QString& newPart,
                                          const QString& newFinish, int& otherKbn, int& otherType) const;
    // SList_DupChk: whether another column of the shown combination holds
    // (or stores) the item of part and finish (both as stored).
    bool SList_DupChk(const QString& part, const QString& finish, int col) const;
    // SList_Apply: the finish-list dialog's entry (part and finish chosen in
    // `d`) stored as the item of column col, in one transaction under the
    // update locks of `部位別集計横軸` and `O_仕上ﾘｽﾄB1`. The entry is written
    // through the finish list's writer; when the column's stored codes
    // differ (an existing column re-pointed), the item moves to the new codes
    // as a code change does, within the places the answers `otherKbn` and
    // `otherType` name (as askOtherPlaces gives them), the old entry staying
    // in the finish list; the item's column rows are rebuilt from the entry
    // in every class that shows it, this class at number col; the take-off
    // lines that use the item are rewritten from the entry; the other
    // columns are numbered again when the column is new. After the commit
    // the column is reloaded from its entry and the rooms read again. Throws
    // platform::Error after the rollback, the editor unchanged.
    void SList_Apply(int col, finishlist::BuiSumS1Dialog& d, int otherKbn, int otherType);

    // 増減式入力設定 of the project, read at init: 0 formulas through the
    // formula dialog, 1 quantities typed into the cells.
    ZogenInput zogenInpMode() const { return zogenInpMode_; }
    void setZogenInpMode(ZogenInput mode) { zogenInpMode_ = mode; }
    // The cell of quantity column `col` (from 1) and room row `index` (from
    // 0) as the tables store it; none on a group row or outside the grid.
    std::optional<CellRef> cellAt(int col, int index) const;
    // The room of room row `index` (from 0) with the shown kind and
    // selection (no column); none on a group row or outside the grid.
    std::optional<CellRef> roomAt(int index) const;
    // SS3_EditExpCalc after a write: the room rows and their quantities, the
    // group rows and the column totals read again; the editor is marked edited.
    void reloadRooms();

    int EditFlg = 0;
    int debugMode = 0;
    int dspNoAllMode = 0;

private:
    void mark(int col, int r);
    void loadRooms(const NgSKbnRec& sel);
    void loadFromList(Column& c);
    bool packMaterials(Column& c) const;
    struct ListLineKey {
        qint64 key1, renban, edaban;
    };
    static QString codeKey(const QString& part, const QString& finish);
    void rowsOfItems(const std::vector<std::pair<QString, QString>>& codes, const QString& head, const QString& partCol,
                     const QString& finishCol, const QString& tail,
                     const std::function<void(const platform::db::Recordset&)>& row) const;
    std::map<QString, std::vector<ListLineKey>> finishListKeys(const std::vector<const Column*>& cols) const;
    static QStringList columnRowColumns();
    void columnRows(const Column& c, int typeNo, const QString& naigai, int sKbn, int number, const QString& total,
                    std::vector<std::vector<platform::Value>>& rows) const;
    struct ListLineUpdate {
        qint64 key1;
        platform::db::Params values;
    };
    struct ListLineUpdates {
        std::vector<ListLineUpdate> first, others;
    };
    void writeFinishList(const Column& c, const std::vector<ListLineKey>& keys, ListLineUpdates& updates);
    void updateListLines(const std::vector<ListLineUpdate>& lines, bool withUnit);
    void moveCodes(const ColumnWrite& w);
    void writeOrders(const std::vector<std::pair<const Column*, int>>& columns);
    void writeItemColumns(const std::vector<std::pair<const Column*, int>>& columns);
    void writeItemColumns(const Column& c, int number);
    void copyFinishItem(const ColumnWrite& w);
    void Update_BuiMei(const QString& partCode);
    // The condition on `キー１` of take-off kind `kind` for the rooms of the
    // shown side and class, its values appended.
    QString shownRooms(int kind, platform::db::Params& values) const;
    // B1_Del's writes (inside the caller's transaction) and the column then
    // taken out of the editor.
    void removeColumnRows(int col);
    void dropColumn(int col);
    // The columns, their locks and the rooms' quantities put in the order
    // `before` gives (a stable sort); the editor marked edited.
    void reorderColumns(const std::function<bool(const Column&, const Column&)>& before);
    void probe(const char* name);
    void afterCommit(const SavePlan& p);

    Connection& project_;
    const EditorNames& names_;
    EditorSettings settings_;
    WriteProbe* probe_ = nullptr;
    AfterCommit* after_ = nullptr;
    std::vector<NgSKbnRec> ngSKbnBuf_;
    int ngSKbnBufCnt_ = -1;
    int kaibetuMode_ = 0; // V4_Opt_階別指示: 0 by floor, 1 all rooms, 2 by type
    ZogenInput zogenInpMode_ = ZogenInput::Formulas;
    std::vector<Column> cols_;
    std::vector<RoomRow> rooms_;
    std::vector<bool> minusLocked_;
};

// The message of a collision of new codes found in the transaction.
inline const QString kDuplicateError =
    QStringLiteral("計算ﾃｰﾌﾞﾙ更新中に重複ｴﾗｰが発生しました。この物件は再計算が必要です。");
inline const QString kBusy = QStringLiteral("他ﾕｰｻﾞｰがﾃﾞｰﾀ更新中です。時間をおいて再実行して下さい。");
inline const QString kMergeSame = QStringLiteral("合算元と合算先で同じ明細を選択しています。");
inline const QString kOtherPartOrder = QStringLiteral("部位が違うので､出力順変更できません。");
inline const QString kNoMainFinish = QStringLiteral("主仕上は必ず入力して下さい。");

} // namespace summaries::by_part_editor
