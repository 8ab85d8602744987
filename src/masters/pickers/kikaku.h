#pragma once
// The extra specification lines of a host row and their way back: the 19
// lines (code and name) that a host grid keeps in hidden column pairs, read
// for the multi-line specification window and written back closed up, in
// order, with their codes cleaned.
#include "masters/pickers/kikaku_host.h"

#include <QString>
#include <array>
#include <vector>

namespace platform {
class GridModel;
}

namespace pickers::kikaku {

// Where a host keeps a row's material, first specification and lines.
struct Layout {
    int materialCode, materialName, specName, specCode; // the four boxes
    // Line i (1..19): name in nameBase + i, code in codeBase + i; 0 for the
    // finish-list hosts, whose lines are continuation rows.
    int nameBase, codeBase;
    QString formLabel; // 建具拾い, 仕上拾い, 仕上表, 木材拾い
};
const Layout& layoutOf(KikakuHostForm form);

Boxes ReadBoxes(const platform::GridModel& host, int row, KikakuHostForm form);
Lines ReadLines(const platform::GridModel& host, int row, KikakuHostForm form);

// A code as written back: empty when it holds a double-byte character or
// is blank; otherwise every blank as "0" and "0"s in front up to 6.
QString CleanCode(const QString& code);

// The non-empty lines in order, codes cleaned (the closing up every host
// applies).
std::vector<Line> ClosedUp(const Lines& lines);

// The non-empty lines, in order, into host lines 1, 2, ...; the host's
// lines after the last one written emptied (column hosts).
void WriteLines(platform::GridModel& host, int row, KikakuHostForm form, const Lines& lines);

} // namespace pickers::kikaku
