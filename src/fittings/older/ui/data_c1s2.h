#pragma once
// 建具拾い（旧画面）: the single-window fittings take-off. The fitting list
// on the left (one row per fitting, read-only), the fitting of the chosen
// row in the edit area on the right: its symbol, count, names, codes,
// sizes, cost item, summary code, inside/outside, skirting and shape (a
// click on the shape steps through none, 1, 2 and 3), its area and SEQ,
// and its surroundings under the material tabs (一覧 and the six classes,
// each tab with its row count), each row with the quantity it gives.
//
// Moving to another list row saves the fitting shown and loads the other
// one; each fitting shown is row-locked for the login, and the window
// holds lock "55" while it is open. A save that is refused or fails keeps
// the row and everything typed. Closing saves the fitting shown, releases
// the locks and marks the fittings as changed for the next calculation.
#include "app/project_options.h"
#include "common/ui/shell_child.h"
#include "fittings/older/older_lists.h"
#include "fittings/older/older_rules.h"
#include "fittings/older/ui/data_c1s2_code_lists.h"
#include "fittings/older/ui/data_c1s2_copy_buffers.h"
#include "fittings/older/ui/data_c1s2_edit_area.h"
#include "fittings/older/ui/data_c1s2_list.h"
#include "fittings/older/ui/data_c1s2_menus.h"
#include "fittings/older/ui/data_c1s2_specs.h"
#include "fittings/older/ui/data_c1s2_surroundings.h"
#include "fittings/older/older_store.h"
#include "masters/pickers/kikaku_host.h"
#include "masters/pickers/pick_receiver.h"

#include <QColor>
#include <QHash>
#include <QWidget>
#include <memory>
#include <optional>
#include <utility>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QMdiArea;
class QMenu;
class QMenuBar;
class QPushButton;
class QRadioButton;
class QTabBar;
class QTableWidget;
class QTableWidgetSelectionRange;

namespace app {
struct AppState;
}
namespace func {
class WindowSet;
}
namespace app { class NameSources; }
namespace platform {
class GridModel;
}

namespace fittings::older::ui {

// The grids' columns (fittings/older/older_rules.h).
namespace MeiCol = older::MeiCol;
namespace ListCol = older::ListCol;

// The shell's commands of the window's 拾い, ﾏｽﾀｰ and ｳｨﾝﾄﾞｳ menus, by
// their item names ("mnu_KYOUTUU_GAIYOU", "mnu_SIAGE_HYO" …; the name
// pickers "mnu_MEISYOU_MST_n" and the additions "mnu_NAME_ADD_MST_n" of
// kinds 1 to 9, "mnu_TANI_MST"; "mnuWindowTileH", "mnuWindowTileV",
// "mnuWindowCascade"), with the shell's checks; connected by the program's
// wiring.
class HiroiCommands {
public:
    virtual ~HiroiCommands() = default;
    virtual void run(const QString& item) = 0;
};

// The picker of a surroundings row's shape letter (F1 in the 形 cell): the
// letter chosen, "" for none, nothing when closed without a choice.
class ShapeLetters {
public:
    virtual ~ShapeLetters() = default;
    virtual std::optional<QString> pick(QWidget* parent, const QString& current) = 0;
};

struct Setup {
    app::AppState& state;
    platform::db::Connection& project;
    QString database;
    codec::CostItemDefaults defaults;
    QSet<QString> countOnlyUnits;
    // The search and replace windows that F7's question hides (none: none).
    const func::WindowSet* windows = nullptr;
    // The 拾い menu's commands (none: its items stay disabled).
    std::shared_ptr<HiroiCommands> hiroi;
    // The name caches (kinds 5, 13, 15, 33, 43 loaded by the caller, read
    // only while the window opens), the name
    // master, 科目記号, 科目設定 and the unit master; each may be none,
    // which leaves its names empty.
    const modMstBuf::MstBuf* names = nullptr;
    platform::db::Connection* nameMaster = nullptr;
    platform::db::Connection* symbols = nullptr;
    platform::db::Connection* costSettings = nullptr;
    platform::db::Connection* units = nullptr;
    // The multi-line specification window of F5 (none: F5 does nothing).
    pickers::KikakuCalls* kikaku = nullptr;
    // The shape letter picker (none: F1 in the 形 cell does nothing).
    std::shared_ptr<ShapeLetters> shapes = nullptr;
    // The name pickers of F1 (none: F1 opens no picker).
    pickers::PickerCalls* pickers = nullptr;
    // Where a material or spec code typed into the edit area finds its name
    // (the project's names, then the name master's); none: a typed code
    // leaves its name box as it is.
    std::shared_ptr<const app::NameSources> codeNames = nullptr;
    // The project's options: whether the floor applies to a fitting and
    // whether its 内外 sums by finish class (none: the floor applies and
    // every finish class is offered).
    std::optional<app::ProjectOptions> options = std::nullopt;
};

class Data_C1S2 : public QWidget, public kyotu::ShellChild, public pickers::KikakuHost, public pickers::PickReceiver {
    Q_OBJECT
public:
    // The window of `area`, if one is open.
    static Data_C1S2* find(QMdiArea& area);
    // Opens the window in `area`: nullptr, after its message, when another
    // login holds "55" on the project or the project cannot be read.
    static Data_C1S2* open(QMdiArea& area, Setup setup);
    ~Data_C1S2() override;

    OlderStore& store() { return *store_; }
    const Fitting& fitting() const { return fitting_; }
    int currentListRow() const { return listRow_; }
    // The shape picture shown: 0 to 3 for the shapes " ", "1", "2", "3"; a
    // shape outside the four leaves the picture shown before.
    int shapePicture() const;
    // The list row `row` (0-based) chosen as a click does: the fitting
    // shown is saved first; false when the save or the row lock refused.
    bool chooseRow(int row);
    // The material tab shown (0 一覧, 1..6 the classes).
    void showTab(int tab);
    // 建具追加: saves the fitting shown and starts a new one after the list.
    void addFitting();
    // 行挿入(空白): in 参照 as many blank rows as rows are selected go in
    // above the selection and the first becomes a new fitting, stored there
    // when it is saved; in 編集 the blank rows go into the list grid.
    void insertBlankFittings();
    // 行追加: 50 more blank rows under the list, which gets the focus.
    void addListRows();
    // The surroundings grid's ｸﾘｱ, ｺﾋﾟｰ, 貼り付け and 切り取り: the selected
    // block (in an open cell: its selected text). A clear empties the cells
    // with the codes behind a cleared name; a copy keeps those codes for the
    // paste that starts in the column the copy started in; a cut of whole
    // rows deletes them without asking, of a block clears it.
    void clearSurroundings();
    void copySurroundings();
    void pasteSurroundings();
    void cutSurroundings();
    // 名称表示 (F8, false) and ｺｰﾄﾞ表示 (F9, true) of the surroundings grid;
    // the focus goes to the grid at the row it was on.
    void setCodeDisplay(bool codes);
    // The list's columns in 参照: 寸法表示 (0: the sizes and codes) or
    // 区分・階表示 (1: symbol, 内外, finish class and floor); 編集 shows
    // its own columns whichever is chosen.
    void setListDisplay(int dispKbn);
    int listDisplay() const;
    bool codeDisplay() const;
    // 行挿入（空白） of the surroundings grid: as many blank rows as rows
    // are selected go in above the selection; a save keeps them in place
    // (the fitting's rows take the keys of their places).
    void insertBlankSurroundings();
    void insertBlankSurroundingsAt(int top, int n);
    // 行挿入(ｺﾋﾟｰ) of the surroundings grid: rows copied whole (from the
    // grid or the reference) go in above the current row.
    void insertCopiedSurroundings();
    // 建具参照 (true) and 参照非表示: the reference of the other fittings'
    // surroundings (of the tab's class on a class tab) above the tabs.
    void showReference(bool on);
    // 参照再表示: the fitting shown saved, the list and the reference read again.
    void refreshReference();
    // 行削除: removes the fitting of the current list row after asking.
    void deleteFitting();
    // 編集: the fittings of the selected list rows (the current row when
    // none is selected), after asking when `ask`, copied and/or removed
    // from the tables at once, the list as typed stored first so that the
    // copy and the rows left keep what was typed. ｺﾋﾟｰ copies; 行削除 and
    // ｸﾘｱ of whole rows remove after the question; 切り取り copies and
    // removes unasked.
    void editListRows(bool copy, bool remove, bool ask);
    // 行削除 of the surroundings grid: the selected rows (the current one
    // when none is selected) removed after asking; they leave the tables
    // at the next save.
    void deleteSurroundingRows(bool ask = true);
    // The fitting shown written; false after the message when refused.
    bool saveShown();
    // F7: the fitting whose body or surroundings row carries SEQ number
    // `seq`, reached as a click reaches it (the fitting shown saved first,
    // the row lock moved), with its row selected; false when none has it
    // or the move is refused.
    bool jumpToSeq(const QString& seq);

    // ｺﾋﾟｰ: the fittings of the selected list rows copied as stored.
    void copyFittings();
    // 切り取り: the same, then the fittings removed without a question
    // (guarded by "54"); 行挿入(ｺﾋﾟｰ) puts them back.
    void cutFittings();
    // 行挿入(ｺﾋﾟｰ): the copied fittings inserted as new ones before the
    // current list row (after the list from a row below it).
    void insertCopies();
    // 編集 (true) and 参照: false, after the message, when refused; leaving
    // 編集 writes the list back.
    bool setEditMode(bool on);
    // 編集: ｺﾋﾟｰ, 貼り付け and ｸﾘｱ of the list's cells (the selected block,
    // else the current cell); 切り取り is the copy and the clear.
    void copyListCells();
    void pasteListCells();
    void clearListCells();
    bool editMode() const { return editMode_; }

    // The background of a list cell (invalid: the window colour).
    QColor listCellColour(int row, int col) const;
    // Whether a list cell of 編集 is open to typing.
    bool listCellTyped(int col) const;
    // The drop-down choices of a list cell of 編集: 仕上区分 the blank and
    // the finish-class codes where work of the row's 内外 sums by them, 階
    // the floors or types where the row's fitting sums by them (else two
    // blanks alone), 集計 the summaries of the row's cost item.
    QStringList listChoices(int row, int col);

    // The unit slots and the summary lists built at the opening.
    const UnitTable& unitTable() const;
    const SummaryLists& summaryLists() const;
    // The default cost item of a new fitting after 科目設定 (three characters).
    const QString& defaultCostItem() const;
    // The items of List1 (cost items) or List2 (summary names) as shown.
    static std::vector<ListItem> itemsOf(const QListWidget* list);
    // The item `row` of a list taken, as a click or Enter in it takes it.
    void takeListItem(QListWidget* list, int row);
    // Enter in the surroundings grid (Shift+Enter: backward): on along
    // 分類 (一覧 only) … 個所, from 個所 to the next row, past locked cells.
    std::pair<int, int> nextSurroundingsCell(int row, int col, bool forward) const;
    void enterInSurroundings(bool forward);
    // Enter in the list in 編集 (Shift+Enter: backward): on along 建具記号
    // … 集計, from 集計 to the next row's 建具記号.
    std::pair<int, int> nextListCell(int row, int col, bool forward) const;

    // F5 and 規格複数入力: the multi-line specification window on the
    // body (from the edit area's boxes) or on the current surroundings row
    // (from the grid), following the rows and fittings shown; in 編集 on
    // the body of the list's active row, following the list's rows, the
    // lines stored with the list when 編集 is left.
    void openSpecLines();
    // F1 and ﾏｽﾀ参照: the picker of the box or cell worked in (科目, 集計,
    // 材料 and 規格 of the project's name additions, the unit master),
    // its cost-item context from the fitting or the row's class; in the
    // surroundings' 形 cell the shape letter picker. A pick goes into that
    // box or cell (a name with its code) unless the row is locked.
    void masterReference();
    // PickReceiver: the picks taken whole into the recorded box or cell.
    pickers::ReceiverForm receiverForm() const override { return pickers::ReceiverForm::OlderFittings; }
    bool takesPicks() const override;
    pickers::RecordedCell recordedCell() const override;
    platform::GridModel* pickGrid(const QString&) override { return nullptr; }
    void followUp(pickers::FollowUp, const QString&, int, int) override {}
    void markChanged() override { changed_ = true; }
    void takePick(const pickers::Pick& pick) override;
    void takeLinkedPick(const pickers::LinkedPick& pick) override;
    // The window's rows: row 1 the body, row r + 2 the surroundings grid's
    // row r; lines 2 to 20 are read and written in the fitting shown and
    // stored at its save (lines 21 to 50 stay as stored). In 編集 row r + 1
    // is the list's row r.
    pickers::KikakuHostForm kikakuHostForm() const override { return pickers::KikakuHostForm::Fittings; }
    platform::GridModel* kikakuGrid() override;
    bool kikakuRowTakesLines(int row) const override;
    pickers::kikaku::Boxes kikakuBoxes(int row) override;
    pickers::kikaku::Lines kikakuLines(int row) override;
    int kikakuWriteLines(int row, const pickers::kikaku::Lines& lines) override;

    // The menus 編集 and 拾い, shown in the shell's bar while the window is active.
    QMenuBar* screenMenuBar() const override;
    QMenuBar* menuBar() const;
    // The pop-up menu 編集２ of the list and surroundings grids, its items
    // running the 編集 menu's commands on the grid.
    QMenu* popupMenu() const;
    // Which pop-up items are shown and enabled, and whether 編集's
    // 規格複数入力 is, for the control worked in (the grid, its current
    // cell, a whole row selected or not) and the mode; set whenever a control
    // of the window takes the focus and before the pop-up opens.
    void menuCtlSet();

signals:
    void closing();

protected:
    void closeEvent(class QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void keyPressEvent(class QKeyEvent* e) override;

private:
    // The panels: each holds its controls' rules and state; the window
    // holds what they share (the fitting shown, the list, the mode, the
    // control worked in) and wires them.
    friend class OcFittingList;
    friend class OcEditArea;
    friend class OcSurroundings;
    friend class OcCodeLists;
    friend class OcPickers;
    friend class OcMenus;

    explicit Data_C1S2(Setup setup, QWidget* parent = nullptr);
    bool start();
    void build();
    void showFitting();
    void focusMoved(QWidget* now);

    Setup setup_;
    std::unique_ptr<OlderStore> store_;
    std::vector<Fitting> list_;
    Fitting fitting_;
    int listRow_ = -1;
    bool filling_ = false;
    bool changed_ = false;   // the fitting shown has unsaved changes
    bool anyChange_ = false; // something was saved: the input-edit flag at close
    bool closed_ = false;
    bool lock55_ = false;
    bool editMode_ = false;
    // The grid the edit commands act on: the list or the surroundings grid
    // that last had the focus.
    QWidget* actCtl_ = nullptr;
    QMetaObject::Connection focusWatch_;

    // Held in the window itself: a signal that reaches a panel while the
    // window's widgets go finds it where the window's members are.
    OcCopyBuffers copies_;
    OcCodeLists codeLists_{*this};
    OcFittingList fittingList_{*this, copies_};
    OcEditArea editArea_{*this};
    OcSurroundings surroundings_{*this, copies_};
    OcPickers pickers_{*this};
    OcMenus menus_{*this};

public:
    // The controls, named as the window names them.
    QTableWidget* SpS2 = nullptr;
    QPushButton *CmCut = nullptr, *CmCopy = nullptr, *ComInCopy = nullptr, *ComInSpc = nullptr, *ComDel = nullptr,
                *ComAddR = nullptr, *ComAddS2 = nullptr, *c1n_end = nullptr;
    QRadioButton *Option1_0 = nullptr, *Option1_1 = nullptr; // 参照, 編集
    QWidget *Frame1 = nullptr, *PicC1 = nullptr;
    QLineEdit *Txt_Kigou = nullptr, *Txt_Kasyo = nullptr, *Txt_ZName = nullptr, *Txt_Z2 = nullptr, *Txt_KName = nullptr,
              *Txt_K2 = nullptr, *Txt_A = nullptr, *Txt_B = nullptr, *Txt_C = nullptr, *Txt_D = nullptr,
              *Txt_KC = nullptr, *Txt_SC = nullptr, *Txt_Kai = nullptr, *Txt_Kamoku = nullptr, *Txt_SName = nullptr;
    QComboBox *Cmb_IO = nullptr, *Cmb_HSiji = nullptr;
    QComboBox* SSKbn = nullptr; // 区分: the finish classes offered for the 内外 chosen
    QLabel* Label4 = nullptr;   // "階", shown with its box
    QLabel *Lbl_ClickP = nullptr, *Lbl_TM = nullptr, *Lbl_TH_SEQ = nullptr;
    QTabBar* TabZ = nullptr;
    QLabel* LblZSuu[7] = {};
    QTableWidget* SpC1MeiEdit = nullptr;
    QTableWidget* SpC1MeiS = nullptr; // the reference: 記号, then the columns of SpC1MeiEdit
    QPushButton *ComSansyo = nullptr, *ComNewData = nullptr;
    // The drop-down lists of 科目 (shown when Txt_KC gets the focus) and of
    // 集計 (rebuilt for the cost item when Txt_SC gets the focus).
    QListWidget *List1 = nullptr, *List2 = nullptr;
};

} // namespace fittings::older::ui
