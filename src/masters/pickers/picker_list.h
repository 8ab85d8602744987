#pragma once
// The rows a name picker lists: read from the kind's table of a name master
// or of a project, each row as its code cells (one character a cell) and
// its name cell; and the name search of the pickers that have one.
#include "masters/pickers/picker_kinds.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace platform::db {
class Connection;
}

namespace pickers {

// One list row: code cells then the name cell (WindowKind::nameCell()).
using ListRow = QStringList;

// Every row of the window's table(s) in the window's order: 種目 by 分類1,
// the others by 分類3, 内外 before 区分 in the combined window. The master
// windows show names without trailing blanks, the addition windows as
// stored. A code that is no number shows as blanks; a 集計 code shows its
// last two digits. Database errors go to the caller (platform::Error).
std::vector<ListRow> ReadList(platform::db::Connection& c, const WindowKind& w);

// The cost items of a work kind (`shumoku`, stored form), or the materials /
// specifications of a cost item (`kamoku`, stored form), as the nested
// windows list them: cost-item code in cells 1 to 3, the item's own code
// in cells 4 to 6 (materials, specifications), the name after them.
std::vector<ListRow> ReadNestedList(platform::db::Connection& c, const WindowKind& w, const QString& shumoku,
                                    const QString& kamoku);

// The work kinds of the cost-item window's combo: (code as stored, name),
// ordered by 分類1, 分類2, 分類3.
struct ComboEntry {
    QString code;
    QString name;
};
std::vector<ComboEntry> ReadShumokuCombo(platform::db::Connection& c);

// Whether a row with `name` is shown under the search `key`: every row when
// the key is empty; otherwise the name must match key + "*" (searchType 0,
// 前方一致) or "*" + key + "*" (other, あいまい), exactly (case and width
// count), "?", "*", "#" and "[...]" of the key acting as wildcards.
bool SearchShows(const QString& name, const QString& key, int searchType);

} // namespace pickers

namespace pickers {

// The cost items of every work kind for the material and specification
// windows' combo: (分類2 as stored, name), ordered by 分類1, 分類2, 分類3.
std::vector<ComboEntry> ReadKamokuCombo(platform::db::Connection& c);

// The window's list height in twips: whole rows of `rowTwips` below a header
// of `headerTwips`, never fewer than two rows, from the window height less
// `reserved` twips (frame, menu, caption) and the grid's top.
int ListHeightTwips(int windowHeightTwips, int gridTopTwips, int reserved, int rowTwips, int headerTwips);
// The name column's width (grid units) of a list `gridWidthTwips` wide with
// code columns of the given widths: the width / 120.6 rounded half up to two
// decimals then to a whole number, each code column subtracted with a
// whole-number rounding after each step, 2.5 subtracted and rounded once
// more (whole-number roundings to even); `minimum` when not above it.
double NameColumnWidth(int gridWidthTwips, const std::vector<double>& codeColumnWidths, double minimum);

} // namespace pickers
