#pragma once
// The two sides of a name pick between a data-entry screen and the name
// pickers.
//
// A screen that fills code cells from the pickers implements PickReceiver:
// before it asks for a picker it records the cell the pick is meant for,
// and the transfer (pickers/transfer.h) later writes the picked code into
// that cell through this interface, by the rule table of the screen's
// ReceiverForm, and runs the screen's follow-ups (name look-up, leave-cell
// handler, changed flag, undo snapshot). The transfer never writes into
// whatever cell happens to be active when the pick arrives.
//
// A screen reaches the pickers through PickerCalls, handed to it when it
// is opened: it names itself the calling screen, sets the picking context
// and opens a picker by its open kind (meisho::openKind).
#include <QString>

class QObject;

namespace platform {
class GridModel;
}

namespace pickers {

// Where a pick comes from (`SansyoKbn`): the project's name additions
// (the nt_ pickers) or the name master (the nm_ pickers and the unit
// picker).
enum class PickSource : int { None = 0, Additions = 1, Master = 2 };

// The source flag of an open request: 0 the name master, any other value
// the project's additions.
inline constexpr int kOpenMaster = 0;
inline constexpr int kOpenAdditions = 1;

// One picked row of a plain picker.
struct Pick {
    int pickKind = -1;     // 0 unit, 1..12 the name tables, 13 内外 and 区分 together
    QString code;          // the code cells of the row joined in order
    QString name;          // the name cell (for a unit: the unit name)
    PickSource source = PickSource::None;
    QString pickerName;    // the picker's form name, e.g. "nm_bui_s", "tani"
};

// One picked row of a linked material and specification picker.
struct LinkedPick {
    bool specification = false; // false: a material, true: a specification
    QString code;               // the 6-character code
    QString name;
    QString kamokuCode;         // the 科目 code: the first 3 bytes of the code
    PickSource source = PickSource::None;
};

// The rule table of the transfer a screen is written by. Screens of later
// areas add their own entries here.
enum class ReceiverForm {
    Generic,            // its grid "SS", active row: the code one character a
                        // cell from the active column on, locked cells skipped
    FinishListFile,     // Data_SL: the finish-list file editor
    FinishList,         // Data_S1New
    FinishListByPart,   // Data_B1New
    BuiSumFinishList,   // dlg_EditBuiSumS1New
    Takeoff,            // Data_D9
    RoomList,           // Data_S4
    TimberRoomList,     // Data_S6
    Timber,             // Data_E9NEW
    TimberPainting,     // Data_E9_Toso
    OutlineClass,       // Data_A12: 区分 only
    OutlineCostItems,   // Data_A2New: the screen takes the pick whole
    OutlineParts,       // Data_A3
    OutlineTypes,       // Data_A4
    BuiSumEditor,       // FrmEditBuiSum: the screen takes the pick whole
    KamSumEditor,       // FrmEditKamSum: the screen takes the pick whole
    FinishOverview,     // FrmEditSTable: room names into column 6 of its grid "SS"
    CodeConversion,     // FrmConvCode: the screen takes the pick whole
    TypeEstimation,     // FrmTypeEstimationMain
    Kikaku,             // Frm_Kikaku: extra specification lines
    NameChange,         // name_change: master picks only
    Fittings,           // Data_C1S2_Main: by the grid recorded (its focus tag)
    FittingsType,       // Data_C1S2_Type_Main: the same on the type editor
    TateguKanren,       // Frm_Tategukanren_Mst: its two rule grids by the grid
                        // recorded; its cost-item and summary boxes take
                        // the pick whole
    FittingsSpecLines,  // Data_C1S2_StandardsMultipleLines: takes the pick whole
    FittingsBatchEntry, // Data_C1S2_Ikkatsu: takes the pick whole into the cell it recorded
    FittingsElevation,  // Data_C1S2_Sugatazu (maintenance): the same
    OlderFittings,      // Data_C1S2 (建具拾い（旧画面）): takes the pick whole
                        // into the box or cell it recorded
};

// The cell a screen recorded when it asked for a picker (its hidden labels).
struct RecordedCell {
    QString control;  // the grid or control: "SS", "SS_B1L", "SpD11", "vaSpread2", ...
    int row = 0;      // from 1; 0 when nothing was recorded
    int col = 0;      // from 1; 0 when nothing was recorded
    int index = 0;    // name_change: the kind edited (Lbl_Master);
                      // the painting dialog: the code box (Lbl_Text)
    bool isSet() const { return row > 0 && col > 0; }
};

// What the screen runs after the transfer wrote into a cell.
enum class FollowUp {
    CodeToName,   // the screen's code-to-name look-up for that cell
                  // (B1L_CodeToName, Code_To_Name_D9, Code_To_Name_E9)
    LeaveCell,    // the grid's leave-cell handler with that cell as the old
                  // and the new cell (SS_LeaveCell, SpD11_LeaveCell, ...)
    RowNames,     // the names of that row shown again (Data_A12's RE_Mei_Disp)
    RefreshNames, // every name of the screen shown again (Data_A3/A4's 名称更新)
    TwoLines,     // the name written into that cell laid over it and the
                  // next by the screen's two-line rule (the fittings grids)
};

class PickReceiver {
public:
    virtual ~PickReceiver() = default;

    // Which rule table writes into this screen.
    virtual ReceiverForm receiverForm() const = 0;
    // Whether the screen takes picks now: its mode 編集 selected, its edit
    // menu enabled. Screens without such a mode answer true.
    virtual bool takesPicks() const = 0;
    // The cell recorded when the picker was asked for.
    virtual RecordedCell recordedCell() const = 0;
    // The grid of that name ("SS", "SS_B1L", "SpD11", ...), nullptr if none.
    virtual platform::GridModel* pickGrid(const QString& control) = 0;
    // Runs a follow-up for a cell of a grid named as in pickGrid.
    virtual void followUp(FollowUp what, const QString& control, int col, int row) = 0;
    // The screen's changed flag (B1UpdFlg, D9UpdFlg, EDIT_FLG, ...) set.
    virtual void markChanged() = 0;
    // An undo snapshot of that grid; keepRedo false discards the redo steps.
    virtual void saveUndo(const QString& control, bool keepRedo) { (void)control, (void)keepRedo; }
    // The 科目 code the next material or specification pick starts from
    // when the row has none (B1KamokuCd, D9KamokuCd).
    virtual void setKamokuContext(const QString& kamoku) { (void)kamoku; }

    // Screens that take a pick whole (ReceiverForm says which).
    virtual void takePick(const Pick& pick) { (void)pick; }
    virtual void takeLinkedPick(const LinkedPick& pick) { (void)pick; }

    // Facts of the open project the rules read.
    virtual int editionCode() const { return 0; }   // KihonJohoOpt
    virtual bool heyaNoSet() const { return false; } // HEYA_NO_SET on
    virtual int takeoffKind() const { return 1; }    // 1 finish, 2 type take-off
};

// The pickers as a screen sees them. One object of the program, handed to
// every screen that opens pickers.
class PickerCalls {
public:
    virtual ~PickerCalls() = default;
    // Makes `screen` the calling screen (`SansyoForm`); picks land in
    // `receiver` while `screen` lives. nullptr for both forgets it.
    virtual void setCallingScreen(QObject* screen, PickReceiver* receiver) = 0;
    // The 種目 and 科目 codes the cost-item, material and specification
    // pickers of that source open on.
    virtual void setPickContext(PickSource source, const QString& shumoku, const QString& kamoku) = 0;
    // Opens or brings forward the picker of an open kind (1..14);
    // `source` kOpenMaster or kOpenAdditions.
    virtual void open(int openKind, int source) = 0;
    // Closes the reference window of that form name (matched without case);
    // other names do nothing.
    virtual void unload(const QString& formName) = 0;
    // The text put into the search box of the next picker that opens and
    // its search type (0 前方一致, other あいまい).
    virtual void setSearch(const QString& key, int type) { (void)key, (void)type; }

    // Helper for a screen that is both the QObject and the receiver.
    template <class Screen>
    void setCaller(Screen* screen) { setCallingScreen(screen, screen); }
};

} // namespace pickers
