#pragma once
// The room dialog of the by-part summary editor (`dlg_EditBuiSumS4`,
// "仕上部屋一覧") without its widgets: the rooms of one category (interior,
// exterior `GG`, miscellaneous `ZZ`) and one finish class as rows of the
// room list's grid (`takeoff::roomlist::Row`), the row commands (blank rows,
// whole-room copies with their lines, moves, deletes), the typed cells with
// their filters, the check pass before saving, and the one save.
//
// Nothing is written while the dialog is open: the commands change the rows
// held here, and the save writes all of it in one transaction under the
// update lock of `部位別集計横軸` (and the room table's): the deleted rooms
// with everything that belongs to them, the copies with their lines,
// memory formulas and shape rows under new keys and numbers, the typed rows
// through the room list's store (areas, cut-outs and shape rows by the one
// room geometry), the rooms' calculated rows (`C_仕上拾D1` per floor, and
// for every room changed or made here its items evaluated again into
// `C_仕上拾D9`, `増減式`, `増減式新` and its cells of `部位別集計縦軸`), and the
// column table of the class (missing columns built from the finish list,
// every column's total from its cells). A failure at any step rolls it all
// back; the rows held here stay as typed.
#include "finishlist/buisum_s1.h"
#include "summaries/by_part_editor/buisum_editor.h"
#include "summaries/by_part_editor/quantity_cell.h"
#include "takeoff/roomlist/room_store.h"

#include <array>
#include <functional>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace summaries::by_part_editor {

// The dialog's grid columns (1 to 18 shown); column c is column c + 1 of
// the room list's row.
namespace s4 {
constexpr int Floor1 = 1, Floor2 = 2, RoomNo = 3, Name = 4, Count = 5, SrcFloor = 6, SrcNo = 7, Type = 8, X = 9, Y = 10,
              DX = 11, DY = 12, Ceiling = 13, Skirting = 14, Note = 15, Editor = 16, Seq = 17, Login = 18, Cols = 18;
constexpr int storeCol(int c) { return c + 1; }
} // namespace s4

// How the dialog is opened (OpenKbn): Full lists one category and class
// at a time with the category options and the class list to switch them;
// Fixed keeps the category and class it was given, both controls hidden.
enum class HeyaOpen { Full = 0, Fixed = 1 };

// The class list of one category (SKbnCombo_Load): hidden with the single
// entry "全体" when the category is not summarised by class.
struct SKbnCombo {
    bool shown = false;
    QStringList items;
};

struct HeyaRow {
    takeoff::roomlist::Row r;
    // The room this row was copied from in the dialog (0: none).
    long long copyOf = 0;
    QString at(int col) const { return r[size_t(s4::storeCol(col))]; }
    long long key() const;
    bool shot() const;
};

class HeyaDialog {
public:
    // `typeNo` 0 the floor-wise take-off, 1 the type take-off; `category`
    // 0 interior, 1 exterior, 2 miscellaneous (F_F1); `sKbn` the class.
    HeyaDialog(Connection& project, const QString& login, int typeNo, int category, int sKbn,
               HeyaOpen open = HeyaOpen::Fixed);

    // Heya_Load: the rooms of the category and class in `キー２` order (a
    // class equal to the category's default also takes rooms of class 0).
    // platform::Error naming the room when a row cannot be read.
    void Heya_Load();

    int typeNo() const { return typeNo_; }
    int category() const { return category_; }
    int sKbn() const { return sKbn_; }
    HeyaOpen openKbn() const { return open_; }

    // ---- the category and class switch (HeyaOpen::Full) ----
    // SKbnOpt_Load: whether each category is summarised by class (the
    // three settings of `オプションＶ４`) and the classes of `O_概要２`.
    void SKbnOpt_Load();
    // The class list of the current category; `className` names a class
    // (the project's 区分名称, else the name master's).
    SKbnCombo SKbnCombo_Load(const std::function<QString(int)>& className) const;
    // The class an entry of the current category's list stands for: the
    // class of `O_概要２` at that index; for "全体" (or no entry) the
    // category's default class, whose list also takes rooms of class 0.
    int classAt(int index) const { return classAt(category_, index); }
    int classAt(int category, int index) const;
    // The list index of the current class (0 when it has none).
    int classIndex() const;
    // The switch to another category and class: the checks (`errors`
    // filled and a refusal without message when a blocking rule failed),
    // every row with content needing a room number ("部屋NOが入力されて
    // いません。" at its column 3), the full save, then the rooms of the
    // new category and class loaded. nullopt when switched.
    std::optional<Refusal> switchTo(int category, int sKbn, QuantityEngine& engine,
                                    std::vector<finishlist::ExpErr>& errors, WriteProbe* probe = nullptr);
    const std::vector<HeyaRow>& rows() const { return rows_; }
    int rowCount() const { return int(rows_.size()); }
    // The text of a cell (row from 0, column 1 .. 18); empty past the rows.
    QString text(int row, int col) const;
    // Whether a cell takes typing: type take-off floors, count and base
    // room, the dimensions of a shot room, the floors of an exterior room,
    // SEQNO and LOGIN do not.
    bool editable(int row, int col) const;
    // The key filter of a cell: the characters typed into it that it keeps.
    static bool keeps(int col, QChar c);
    // A typed cell (rows past the end are added). A refusal keeps the
    // stored text: "入力が不正です" for a dimension, ceiling or shape-6
    // skirting that is not a number, "「 holder 」 が編集中です。" for a
    // room another login holds.
    std::optional<Refusal> setText(int row, int col, const QString& text);
    // A room name picked from the masters, with its name code.
    std::optional<Refusal> setName(int row, const QString& name, const QString& code);

    // ---- row commands ----
    // 行追加 / 行挿入（空白）: n blank rows at `at` (the end: -1).
    void insertBlank(int at, int n);
    // ｺﾋﾟｰ of whole rows: the rooms of `rows` (a copy of a shot room refused).
    std::optional<Refusal> copyRows(const std::vector<int>& rows);
    // 貼り付け / 行挿入（ｺﾋﾟｰ）: the copied rooms as new rooms before row `at`
    // (after the last room when `at` is past the rooms). A miscellaneous
    // room into the other categories, or the other way, is refused.
    std::optional<Refusal> pasteRows(int at);
    bool hasCopies() const { return !clip_.empty(); }
    // 行削除: the rooms of `rows` removed (written by the save). Refused for
    // the source of a copy made here, and for a room another login holds.
    std::optional<Refusal> deleteRows(const std::vector<int>& rows);
    // 移動行選択, 移動行選択解除, 行挿入(移動): rows first..last marked, and
    // moved before row `at`. Without marked rows: "移動明細が選択されていません。".
    void markMove(int first, int last);
    void clearMove();
    bool moveMarked() const { return moveFirst_ >= 0; }
    std::pair<int, int> marked() const { return {moveFirst_, moveLast_}; }
    std::optional<Refusal> insertMoved(int at);

    // HeyaData_Check: blank rows dropped, the cells normalised, every rule
    // applied; each finding an entry of `out` (code, grid row from 1).
    // True when a blocking rule failed.
    bool HeyaData_Check(std::vector<finishlist::ExpErr>& out);
    // Whether the grid holds a room.
    bool HeyaData_Exist() const;

    // The save: one transaction as above; `engine` evaluates the rooms
    // changed or copied. A refusal (nothing written; the rows as typed) or
    // nullopt after the commit, the rows then loaded again.
    std::optional<Refusal> save(QuantityEngine& engine, WriteProbe* probe = nullptr);
    // What the last committed save has to tell besides (empty: nothing):
    // `kFormulaTooLongForRooms` when a recalculated formula with its
    // memories and fitting symbols put in runs past 255 characters; the
    // rooms are written all the same. Cleared by the reading.
    QString takeWarning() { return std::exchange(warning_, QString()); }

private:
    takeoff::roomlist::Row blankRow() const;
    std::optional<Refusal> heldByOther(const HeyaRow& row) const;
    QString roomTable() const;
    int defaultClass() const { return defaultClass(category_); }
    int defaultClass(int category) const;
    void writeAll(QuantityEngine& engine, WriteProbe* probe);
    std::optional<Refusal> saveRows(QuantityEngine& engine, WriteProbe* probe);

    Connection& project_;
    QString login_;
    int typeNo_, category_, sKbn_;
    HeyaOpen open_;
    // SKbnSyukei per category, SKbnList.
    std::array<bool, 3> byClass_{};
    std::vector<int> classes_{0};
    std::vector<HeyaRow> rows_;
    // The rows as loaded, by key: what the save compares against.
    std::map<long long, takeoff::roomlist::Row> loaded_;
    std::set<long long> deleted_;
    // The copied rooms: their rows as typed and the key of their source.
    std::vector<HeyaRow> clip_;
    int moveFirst_ = -1, moveLast_ = -1;
    QString warning_;
};

inline const QString kNoRooms = QStringLiteral("部屋ﾃﾞｰﾀが存在しません。部屋ﾃﾞｰﾀを入力して下さい。");
inline const QString kCopyShot = QStringLiteral("コピー元にショット部屋が含まれている場合はコピーできません。");
inline const QString kPasteMiscIntoOther = QStringLiteral("雑の部屋を 内･外部の部屋に 行挿入(ｺﾋﾟｰ)することはできません.");
inline const QString kPasteOtherIntoMisc = QStringLiteral("内･外部の部屋を 雑の部屋に 行挿入(ｺﾋﾟｰ)することはできません.");
inline const QString kNoMoveRows = QStringLiteral("移動明細が選択されていません。");
inline const QString kBadInput = QStringLiteral("入力が不正です");
inline const QString kNoRoomNo = QStringLiteral("部屋NOが入力されていません。");
inline const QString kFormulaTooLongForRooms = QStringLiteral(
    "増減式中のﾒﾓﾘ・建具記号に数値を代入した結果、\r\r文字数ｵｰﾊﾞｰのため計算できません。\r\r増減式を、複数行に分割して下さい。");
// "「 holder 」 が編集中です。"
QString roomHeldMessage(const QString& holder);
// The refusal of deleting the source of a copy made in the dialog.
QString copySourceMessage(const HeyaRow& source, const HeyaRow& copy);
// The copy's source room is no longer in the room table of the take-off
// kind (0 floor-wise, 1 type take-off).
QString CopySourceMissing(int typeNo);

} // namespace summaries::by_part_editor
