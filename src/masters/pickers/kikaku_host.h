#pragma once
// The multi-line specification window `Frm_Kikaku` and the screens it
// serves. A host row carries, beside its material and first specification,
// up to 19 further specification lines (code and name) in hidden column
// pairs of the host's grid; the window shows the lines of the host's current
// row, follows the host's row changes and writes the lines back (closed up,
// codes cleaned) when the host moves on or the window closes.
//
// A host screen implements KikakuHost and reaches the window through
// KikakuCalls, handed to it when it is opened.
//
// The finish-list hosts keep a line's further specification lines not in
// columns but as rows of their own directly below the line (continuation
// rows holding only a spec code and name); they read and write them
// themselves through the row hooks of KikakuHost.
#include <QString>
#include <array>

class QObject;

namespace platform {
class GridModel;
}

namespace pickers {

namespace kikaku {

inline constexpr int kLines = 19;

struct Line {
    QString code, name;
    bool isEmpty() const { return code.isEmpty() && name.isEmpty(); }
    bool operator==(const Line&) const = default;
};
using Lines = std::array<Line, kLines>;

// The four read-only boxes above the lines.
struct Boxes {
    QString materialCode, materialName, specName, specCode;
};

} // namespace kikaku

// Which column layout of the host grid the window reads and writes.
enum class KikakuHostForm {
    Fittings,         // Data_C1S2 ("建具拾い")
    Takeoff,          // Data_D9 ("仕上拾い")
    FinishList,       // Data_S1New ("仕上表")
    FinishListByPart, // Data_B1New ("仕上表")
    BuiSumFinishList, // dlg_EditBuiSumS1New ("仕上表")
    Timber,           // Data_E9NEW ("木材拾い")
};

class KikakuHost {
public:
    virtual ~KikakuHost() = default;
    virtual KikakuHostForm kikakuHostForm() const = 0;
    // The host grid holding the lines (SS_B1L, SS, ...).
    virtual platform::GridModel* kikakuGrid() = 0;
    // Whether the lines may be edited: the finish-list hosts only in their
    // mode 編集; the others always.
    virtual bool kikakuEditable() const { return true; }
    // The row whose lines the window serves when the host's active row is
    // `row` (a finish-list host: the line above its continuation rows).
    virtual int kikakuLineRow(int row) const { return row; }
    // Whether lines may be written into `row` (a finish-list host: only a
    // row that holds a line).
    virtual bool kikakuRowTakesLines(int row) const { (void)row; return true; }
    // The boxes and lines of `row`. By default from the columns of the
    // host's layout.
    virtual kikaku::Boxes kikakuBoxes(int row);
    virtual kikaku::Lines kikakuLines(int row);
    // Writes the lines back into `row` (closed up, codes cleaned) and
    // answers by how many rows the rows below `row` moved (added
    // continuation rows count up, removed ones down; 0 for column hosts).
    // By default into the layout's columns, then kikakuWrittenBack(row).
    virtual int kikakuWriteLines(int row, const kikaku::Lines& lines);
    // After the window wrote lines back into `row`: the host marks or
    // re-colours the row and sets its changed flag.
    virtual void kikakuWrittenBack(int row) { (void)row; }
    // The longest specification name in characters (64; the timber host 32
    // under its short-name option).
    virtual int kikakuNameChars() const { return 64; }
    // The width in bytes a name is fitted to over two lines (32; 20 for the
    // older output version).
    virtual int kikakuFoldBytes() const { return 32; }
};

// The window as a host sees it.
class KikakuCalls {
public:
    virtual ~KikakuCalls() = default;
    // Shows the window on `row` of `host` (`Display`).
    virtual void display(QObject* hostScreen, KikakuHost* host, int row) = 0;
    // Re-targets the window (`DspMove`): fPre 0 load `row` only; 1 write
    // the lines back into the previous row first; 2 write back only.
    // Answers the host row `row` stands at once the write-back moved the
    // rows below the previous one (`row` itself when nothing moved or the
    // window is closed).
    virtual int move(QObject* hostScreen, KikakuHost* host, int row, int fPre) = 0;
    // Closes the window when it serves `hostScreen` (`PreFormClose`),
    // writing its lines back first.
    virtual void hostClosing(QObject* hostScreen) = 0;
    // Whether the window is open (`KikakuOpenFlg`).
    virtual bool isOpen() const = 0;

    template <class Screen>
    void display(Screen* screen, int row) { display(screen, screen, row); }
    template <class Screen>
    int move(Screen* screen, int row, int fPre) { return move(screen, screen, row, fPre); }
};

} // namespace pickers
