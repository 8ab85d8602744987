#pragma once
// The reference windows of the name pickers as data: for each open kind the
// master window and its project-addition twin, the tables they list, the
// code and name cells of a row, the pick kind they hand back, their
// placement slots, default sizes and the lock-table codes that keep a
// master window out of its edit mode.
//
// One picker design serves every kind; what differs between the windows is
// in this table.
#include "app/name_kinds.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

namespace pickers {

class PickerCalls;

// Which family a window belongs to.
enum class Family { Master, Additions, Unit, LinkedMaster, LinkedAdditions, Kikaku };

struct WindowKind {
    QString name;       // form name: "nm_bui_s", "nt_bui_s", "tani", ...
    QString caption;
    Family family;
    int openKind = 0;   // 1..14
    int pickKind = 0;   // 0..13
    std::vector<meisho::NameTable> tables; // listed in this order (empty for units)
    int codeCells = 3;  // leading cells holding the code, one character each
    int slot = 0;       // placement slot in the family's arrays (0: none)
    int defaultWidth = 3375;  // twips
    int defaultHeight = 0;    // twips; 0: the full screen height
    bool nested = false;      // 科目, 材料, 規格: the parent combo and context
    bool search = false;      // the search box (場所; 材料 and 規格 of the master)
    QList<int> editBlockers;  // master windows: table codes that block 追加
    int nameCell() const { return codeCells + 1; }
};

// The window of an open kind and source (kOpenMaster / additions); none for
// an open kind outside 1..14. Kind 10 gives the unit picker for either source.
const WindowKind* windowFor(int openKind, int source);
// The window of a form name (matched without case); nullptr for none.
const WindowKind* windowNamed(const QString& name);
// The twin of a master or project-addition window (nm_x_s <-> nt_x_s).
const WindowKind* twinOf(const WindowKind& w);
// The linked picker of a source.
const WindowKind& linkedWindow(bool additions);
// Every window of the dispatch's list (32 names with the two display
// dialogs of the summary editor and Frm_Kikaku), upper-cased.
const QStringList& unloadableNames();

// The pickers a screen opened (open kind and source), so that its close can
// take them along: once the screen is gone their picks have nowhere to land,
// and a picker left on the screen keeps the editing shell from ending.
class OpenedPickers {
public:
    void opened(int openKind, int source);
    // The form names of their windows (with the linked picker for the
    // material and specification kinds), each once.
    QStringList formNames() const;
    void clear() { opened_.clear(); }
    // Unloads every window of formNames() through `calls` (none when it is
    // null) and forgets them: what a closing screen does.
    void closeAll(PickerCalls* calls);

private:
    std::vector<std::pair<int, int>> opened_;
};

// The code text a list row shows for a stored code value: the number right-
// aligned in `width` characters, blanks when it is no number.
QString listCode(const QString& stored, int width);
// The code a picked row stands for: the code cells joined; in the nested
// windows a blank cell counts as "0".
QString joinCode(const QStringList& cells, bool blanksAsZero = false);

} // namespace pickers
