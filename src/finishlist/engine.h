#pragma once
// The finish-list grid engine: one object per host screen that shows
// finish-list lines in a grid (the finish list, the list beside the finish
// take-off, the summary editor's finish dialog, the library, the shot
// picker, the reference to another project). It widens the grid to its 756
// columns, sets the input types, loads the lines of a part (or of all
// parts) with their spec continuation lines and detail-item codes, sorts
// them, lays the grid out for its display modes, and keeps the state the
// save needs: the shown part, the code register of the finishes loaded and
// the changed-finish list.
//
// The host's own controls (part combo, mode captions and menus, the
// detail-item selector, the progress panel) are reached through
// HostControls, which every host implements.
#include "app/code_names.h"
#include "app/name_caches.h"
#include "finishlist/columns.h"
#include "platform/db/connection.h"
#include "platform/grid/gridmodel.h"

#include <QColor>
#include <QHash>
#include <QString>
#include <QStringList>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace finishlist {

// Host kinds.
enum Host : int {
    HostTakeoffList = 0, // the finish list beside the finish take-off
    HostSummaryDialog = 1,
    HostList = 2,        // 仕上表
    HostTakeoffGrid = 3,
    HostLibrary = 4,
    HostShot = 5,
    HostReference = 6,
};

// Display modes (Lbl_IMode letters N, C, K, S, T): names, codes, K, detail
// items, unit prices and notes.
enum class DisplayMode { Name = 1, Code = 2, K = 3, Saimoku = 4, TankaBiko = 5 };
// The number of a mode where it leaves the list: the column-width sections
// and the zoom of the grid (1 to 5).
constexpr int modeNumber(DisplayMode mode) { return static_cast<int>(mode); }
QChar modeLetter(DisplayMode mode);
QString modeCaption(DisplayMode mode);
// The mode of a letter N, C, K, S or T; nullopt for anything else.
std::optional<DisplayMode> modeOfLetter(QChar letter);

// List modes (UpdMode): none, 仕上ｺｰﾄﾞ振替, 出力順変更.
enum class ListMode { None = 0, Transfer = 1, OutputOrder = 2 };

// The two statements the load runs: the lines (in their order) and their
// further spec lines; with `onePart` both take the part code as parameter.
QString B1L_LoadStatement(bool onePart);
QString B1L_SpecStatement(bool onePart);

// 細目内１ … 細目無９０ and the same followed by 枝番.
QString SlotName(int slot);
QString SlotBranchName(int slot);

// Option readers (`オプションＶ５`); any failure gives the default.
int Get_SiageNameMaxByte(platform::db::Connection& c); // 32 or 64
bool Is_SiageCodeNum(platform::db::Connection& c);     // true: numeric finish codes
bool Is_TypeCoexist(platform::db::Connection& c);

// True when `O_仕上ﾘｽﾄB1` of the connection holds no line (a list screen then
// opens on its first part in 編集). Database errors go to the caller.
bool ListIsEmpty(platform::db::Connection& c);

// Colours of the name cells; a key that is missing or no plain number
// keeps its default.
struct ListColours {
    QColor name{128, 255, 128};   // key "2"
    QColor lock{192, 192, 192};   // key "5"
    QColor spec{192, 255, 255};   // key "6"
    QColor gousei{255, 200, 128}; // key "8"
    // From section 仕上拾い仕上表色 of the settings file.
    static ListColours fromSettings();
};

class HostControls {
public:
    virtual ~HostControls() = default;
    // Combo1 texts and the parallel Combo2 codes.
    virtual void setPartList(const QStringList& texts, const QStringList& codes) = 0;
    // The Combo2 code of the chosen position ("ALL", a code, three blanks).
    virtual QString chosenPartCode() const = 0;
    // Lbl_DspMode and Lbl_IMode, and the menus of the mode (the pair of the
    // mode itself disabled).
    virtual void showDisplayMode(DisplayMode mode) = 0;
    // 編集 chosen among the mode buttons.
    virtual bool editModeChosen() const { return false; }
    // The 細目 selector: shown in 細目表示 only; the class chosen (0 all,
    // -1 none) and the kinds ticked.
    virtual void showDetailSelector(bool /*on*/, const QStringList& /*classItems*/) {}
    virtual int detailClassChoice() const { return 0; }
    virtual bool detailKindTicked(int /*kind*/) const { return true; }
    // Progress panel; max 0 hides it.
    virtual void progress(const QString& /*caption*/, int /*value*/, int /*max*/) {}
    // The name of a code in the project's names, else the name master's
    // (kinds of app::CodeNameKind); "" when none.
    virtual QString codeName(int /*kind*/, const QString& /*code*/) { return {}; }
    // 資料有無指示: 0 a newly typed finish code sets the document flag.
    virtual int shiryoSiji() const { return 0; }
};

// One finish of the code register and the changed-finish list.
struct ChangedFinish {
    QString part;   // three characters
    QString finish; // ten characters, or ten blanks
    int row = 0;    // grid row of its first line
};

class Engine {
public:
    Engine(int host, platform::GridModel& grid, HostControls& controls);

    int host() const { return host_; }
    platform::GridModel& grid() { return grid_; }
    const platform::GridModel& grid() const { return grid_; }
    HostControls& controls() { return controls_; }

    // ---- opening --------------------------------------------------------
    // The column captions of header row 0 and the widths as designed (the
    // constructor sets them on every finish-list grid).
    void B1L_DesignCaptions();
    // Widens the grid to 756 columns once and styles the 細目 blocks.
    void SaiColsAdd();
    // Reads the two options that decide the input types and sets them.
    void readOptions(platform::db::Connection& c);
    void setOptions(bool numericCodes, int nameMaxBytes);
    bool numericCodes() const { return numericCodes_; }
    int nameMaxBytes() const { return nameMaxBytes_; }
    void B1L_InputTypeSet();
    // The drop-down lists of columns 2, 19 (parts) and 16 (units).
    void B1L_ComboListSet(const QString& partList, const QString& unitList);
    // The same lists, each from its own reader: a reader that fails
    // (platform::Error) leaves its columns with the blank item only, and
    // the other list is set all the same; codes can still be typed.
    template <class PartReader, class UnitReader> void B1L_ComboListSetFrom(PartReader parts, UnitReader units)
    {
        QString partList = QString(26, u' ') + u'\t', unitList = QStringLiteral(" \t");
        try {
            partList = parts();
        } catch (const platform::Error&) {
        }
        try {
            unitList = units();
        } catch (const platform::Error&) {
        }
        B1L_ComboListSet(partList, unitList);
    }
    // The finish classes (at most 89 are used) and the edition code.
    void setFinishClasses(std::vector<app::SiageKbnName> classes);
    const std::vector<app::SiageKbnName>& finishClasses() const { return classes_; }
    void setEdition(int edition) { edition_ = edition; }
    int edition() const { return edition_; }
    void setColours(const ListColours& c) { colours_ = c; }

    // ---- the part combo and the load -----------------------------------
    void B1L_BuiComboSet(platform::db::Connection& c, const modMstBuf::MstBuf* names);
    // 0: no question; 1 OK; 2 Cancel.
    int B1L_AllDspConfirm(platform::db::Connection& c);
    // Loads the chosen part (or all parts) into the grid; with `detailView`
    // the 細目 codes are filled too.
    void B1L_Load(platform::db::Connection& c, const modMstBuf::MstBuf* names, bool quiet = false);
    void B1L_SaiLoad(platform::db::Connection& c);
    // The detail codes of finish-list lines in table 細目 (拾い区分 1,
    // キー１ = キー２ = 0) of part `part` (every part when empty) and finish
    // `finish` (every finish when empty), each in the grid slot of its
    // class and kind; rows of a class the project no longer has are left
    // out. Codes are trimmed; the part and finish as stored.
    struct DetailCode {
        QString part, finish;
        int edaban = -1;
        int slot = 0;
        QString code;
        int branch = 0;
    };
    std::vector<DetailCode> B1L_SaiRead(platform::db::Connection& c, const QString& part, const QString& finish) const;
    // Grid row `r` takes detail code `d` (its code, and its branch when not 0).
    void B1L_SaiPut(int r, const DetailCode& d);
    // The grid slot (1..) of a detail code of finish class `classCode` (0
    // the list's own) and kind `kind` (0 inside .. 3 none); 0 when the
    // project has no such class.
    int detailSlot(int classCode, int kind) const;
    // The finish class of slot `slot` (0 for the first group).
    int slotClassCode(int slot) const;
    // The slots the project's classes use.
    int detailSlotCount() const;
    // 0 code, 1 material name, 2 location name.
    void B1L_Sort(int kind);

    // After a code was typed or picked in (col, row): the names of the row;
    // for a finish code its stored form, the carried code and the border.
    void B1L_CodeToName(int row, int col);

    // ---- display modes ----------------------------------------------------
    void B1L_Display(DisplayMode mode);
    DisplayMode displayMode() const { return mode_; }
    bool detailView() const { return mode_ == DisplayMode::Saimoku; }
    void B1L_SaiColShow();
    void B1L_SaiRowLock(int row, bool lock);

    // The border of a line on the hosts with finish borders (0, 2, 4): a
    // line with a finish code starts its finish (border mark "1", left and
    // top edges), any other continues the finish above (no mark, no lines).
    void B1L_FinishBorder(int row);
    // Edition 7: the cost-item name cell of the row locked and grey, with
    // grey lines along its bottom (and its top, on a further line of a
    // finish, whose top edge is no finish border). Other editions: nothing.
    void B1L_KamokuNameCellSet(int row);
    // Edition 7 on the project's list hosts: the cost-item name column of
    // every row down to the grid's last, locked and silver with grey lines
    // above and below (what the load and the added rows need).
    void B1L_KamokuNameColumnSet();

    // Marks the row changed ("1"), keeping the mark "2" of a row whose 細目
    // codes were cleared (the save empties them in table `細目`).
    void B1L_MarkChanged(int row);

    // ---- row styling -------------------------------------------------------
    void B1L_RowColor(int row);
    void B1L_AllRowColor();
    void B1L_KikakuColor(int row);
    void B1L_BorderSet();
    // Child rows of combined lines.
    void B1L_ChildSaiHide();
    void Spd_ShowAllRows();
    bool B1L_IsRowEmpty(int row) const;
    // A spec continuation row: a spec code or name and nothing else of the
    // line's fields.
    bool B1L_IsSpecRow(int row) const;

    // ---- state -----------------------------------------------------------
    // The shown part: three characters or "ALL".
    const QString& listBuiCode() const { return listBuiCode_; }
    bool allParts() const { return listBuiCode_ == QStringLiteral("ALL"); }
    ListMode updMode = ListMode::None;
    int optMode = 0; // the host's chosen mode button
    // part -> finish -> mark (1 loaded, 0 still in the grid)
    std::map<QString, std::map<QString, int>> codeReg;
    std::vector<ChangedFinish> changed;
    // The branch numbers the last save gave its lines (row, 枝番): the
    // grid takes them once that save is committed.
    std::vector<std::pair<int, int>> savedEdaban;
    // Rows the last walk of the save found under another finish than they
    // were loaded or last saved with (their 枝番 is no number of this finish).
    std::vector<int> rehomedRows;
    // Rows the load filled (data rows).
    int loadedRows() const { return loadedRows_; }
    // The shared refusal of the unit check: set while the last check refused.
    bool taniRefused = false;
    // Set while digits typed into a part-name drop-down go into its code
    // column; every cell commit and every opening clears it.
    bool keyCodeEntry = false;
    // The learning master: normalised material name -> cost item, and
    // whether the fill is on.
    QHash<QString, QString> gakushuDic;
    bool gakushuOn = false;
    // The project's export version: 2 fits names into lines of 20 bytes,
    // any other 32.
    int trelvanOutVer = 3;

private:
    void clearForLoad();
    void registerFinish(const QString& part, const QString& finish);

    int host_;
    platform::GridModel& grid_;
    HostControls& controls_;
    bool numericCodes_ = true;
    int nameMaxBytes_ = 64;
    int edition_ = 0;
    DisplayMode mode_ = DisplayMode::Name;
    QString listBuiCode_;
    std::vector<app::SiageKbnName> classes_;
    ListColours colours_;
    int loadedRows_ = 0;
};

} // namespace finishlist
