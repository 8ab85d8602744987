/*
 * Turns the difference list into sorted, padded display rows and supplies the dialog's fixed
 * texts.
 */
#include "takeoff/screen/js_info.h"

#include <algorithm>

namespace takeoff::screen {

std::vector<JSInfoRow> jsInfoRows(const std::vector<DiffEntry>& diffs)
{
    std::vector<DiffEntry> sorted = diffs;
    // Sorts a copy, and stably, so differences in the same row keep their incoming order.
    std::stable_sort(sorted.begin(), sorted.end(), [](const DiffEntry& a, const DiffEntry& b) { return a.row < b.row; });
    std::vector<JSInfoRow> rows;
    rows.reserve(sorted.size());
    // A key "001AB12" loses its first three characters and "AB12" gets six leading spaces; row 12
    // becomes "00012".
    for (const DiffEntry& d : sorted)
        rows.push_back({d.buiName + d.key.mid(3).right(10).rightJustified(10, u' '),
                        d.item + QStringLiteral("が一致しません"),
                        QString::number(d.row).rightJustified(5, u'0')});
    return rows;
}

QString jsInfoCaption() { return QStringLiteral("仕上リスト内容不一致"); }
QString jsInfoLabel() { return QStringLiteral("仕上表と一致しない仕上リストがあります。"); }
QString jsInfoQuestion() { return QStringLiteral("仕上表のリストと置き換えますか？"); }

} // namespace takeoff::screen
