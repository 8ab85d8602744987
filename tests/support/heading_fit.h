// The shown column headings of a grid that do not fit their columns at
// 100 %, joined by "; " (empty when all fit): the heading's own font (as the grid draws it), its one-line width
// and a margin of five pixels against the column's width.
#pragma once

#include "platform/grid/gridmodel.h"
#include "platform/grid/gridtypes.h"

#include <QFont>
#include <QFontMetrics>
#include <QStringList>

#include <string>

namespace testsupport {

inline std::string cutHeadings(const platform::GridModel& g, int firstCol, int lastCol)
{
    QStringList cut;
    for (int c = firstCol; c <= lastCol; ++c) {
        const QString head = g.text(c, 0);
        if (g.isColHidden(c) || g.colWidth(c) <= 0 || head.trimmed().isEmpty())
            continue;
        const platform::CellStyle& st = g.style(c, 0);
        QFont f(st.fontName);
        f.setPointSizeF(st.fontSize > 0 ? st.fontSize : platform::kDefaultFontSize);
        f.setBold(st.bold);
        if (QFontMetrics(f).horizontalAdvance(head) + 5 > platform::gridunits::widthToPixels(g.colWidth(c)))
            cut << QStringLiteral("%1 %2 (%3)").arg(c).arg(head).arg(g.colWidth(c));
    }
    return cut.join(QStringLiteral("; ")).toStdString();
}

} // namespace testsupport
