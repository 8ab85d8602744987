/*
 * Implements the plain value types of the grid: it puts ranges into a normal form, builds cell
 * types, compares styles and works out derived settings. The cell type makers start from the
 * defaults and change only the fields their kind needs. Style comparison goes by the flagged
 * fields, which is what lets the style pool recognise equal sets.
 */
#include "platform/grid/gridtypes.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <algorithm>

namespace platform {

// Sorts the corners, so (5, 2, 3, 8) becomes columns 3 to 5 and rows 2 to 8; contains relies on
// this order.
CellRange::CellRange(int c1, int r1, int c2, int r2)
    : col1(std::min(c1, c2)), row1(std::min(r1, r2)), col2(std::max(c1, c2)), row2(std::max(r1, r2))
{
    // Sorting alone would turn -1 and 4 into the range -1 to 4. One -1 therefore makes both ends
    // -1, which also lets equal ranges compare equal.
    if (c1 == kGridAll || c2 == kGridAll)
        col1 = col2 = kGridAll;
    if (r1 == kGridAll || r2 == kGridAll)
        row1 = row2 = kGridAll;
}

QStringList splitTabList(const QString& tabList)
{
    // Splitting an empty string would give one blank item instead of none.
    if (tabList.isEmpty())
        return {};
    QStringList items = tabList.split(QLatin1Char('\t'));
    // "A", TAB, "B", TAB splits into A, B and a blank, and the blank is dropped. Only one is
    // removed, so two trailing TABs still leave one blank item.
    if (tabList.endsWith(QLatin1Char('\t')))
        items.removeLast();
    return items;
}

CellType CellType::edit(int maxLength, CharSet cs)
{
    CellType t;
    t.kind = CellKind::Edit;
    t.maxLength = maxLength;
    t.charSet = cs;
    return t;
}

CellType CellType::number(int decimals, double minValue, double maxValue)
{
    CellType t;
    t.kind = CellKind::Number;
    t.decimals = decimals;
    t.minValue = minValue;
    t.maxValue = maxValue;
    return t;
}

CellType CellType::currency(int decimals)
{
    CellType t;
    t.kind = CellKind::Currency;
    t.decimals = decimals;
    // Unlike number, this groups thousands by default; the bounds keep their defaults and the
    // symbol stays empty until the caller sets it.
    t.thousandsSeparator = true;
    return t;
}

CellType CellType::comboBox(const QString& tabList, bool editable, int maxLength)
{
    CellType t;
    t.kind = CellKind::ComboBox;
    t.items = splitTabList(tabList);
    t.editable = editable;
    t.maxLength = maxLength;
    return t;
}

CellType CellType::checkBox(const QString& caption, int checkStyle, bool centered)
{
    CellType t;
    t.kind = CellKind::CheckBox;
    t.caption = caption;
    t.checkStyle = checkStyle;
    t.centered = centered;
    return t;
}

CellType CellType::button(const QString& caption)
{
    CellType t;
    t.kind = CellKind::Button;
    t.caption = caption;
    return t;
}

CellType CellType::staticText()
{
    CellType t;
    t.kind = CellKind::StaticText;
    return t;
}

const CellType& CellStyle::cellType() const
{
    // Stands in for a null type, as a plain edit cell. Being static, it can be returned by
    // reference; otherwise the reference lasts only as long as the shared type does.
    static const CellType plain;
    return type ? *type : plain;
}

Qt::Alignment CellStyle::horizontal() const
{
    // An explicit horizontal flag wins over the cell kind, and the mask drops any vertical bits
    // stored with it.
    if (hAlign & Qt::AlignHorizontal_Mask)
        return hAlign & Qt::AlignHorizontal_Mask;
    switch (cellType().kind) {
    case CellKind::Number:
    case CellKind::Currency: return Qt::AlignRight;
    case CellKind::CheckBox:
    case CellKind::Button: return Qt::AlignHCenter;
    default: return Qt::AlignLeft;
    }
}

bool CellStyle::operator==(const CellStyle& o) const
{
    if (set != o.set)
        return false;
    // The same pointer is enough; otherwise both types must exist and have equal contents. Types
    // created separately with the same parameters thus still match, while a null type never equals
    // a real one.
    if (has(FType) && type != o.type && !(type && o.type && *type == *o.type))
        return false;
    if (has(FBack) && back != o.back)
        return false;
    if (has(FFore) && fore != o.fore)
        return false;
    if (has(FFontName) && fontName != o.fontName)
        return false;
    if (has(FFontSize) && fontSize != o.fontSize)
        return false;
    if (has(FBold) && bold != o.bold)
        return false;
    if (has(FHAlign) && hAlign != o.hAlign)
        return false;
    if (has(FVAlign) && vAlign != o.vAlign)
        return false;
    if (has(FLocked) && locked != o.locked)
        return false;
    for (int i = 0; i < 4; ++i)
        if ((set & (FBorderLeft << i)) && !(border[i] == o.border[i]))
            return false;
    return true;
}

bool zoomStep(int index, ZoomStep& out)
{
    if (index < 0 || index >= kZoomSteps)
        return false;
    out.index = index;
    // Index 2 gives 0.5 + 0.5 = 1.0, 9 points and "100%"; index 6 gives 2.0, 18 points and "200%".
    out.rate = 0.5 + 0.25 * index;
    out.fontSize = 9.0 * out.rate;
    out.caption = QString::number(50 + 25 * index) + QLatin1Char('%');
    return true;
}

QString defaultGridFontFamily()
{
    // A grid model made without a GUI application (headless work such as an
    // import's room calculation) has no font database to ask: the first
    // choice, not kept for a GUI application made later.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return QStringLiteral("IPAGothic");
    // Queried once, on the first call with a GUI application, and kept from then on; fonts
    // installed later are not noticed.
    static const QString family = [] {
        const QStringList have = QFontDatabase::families();
        // The order is the preference: the first family installed is taken.
        for (const char* f : {"IPAGothic", "IPAexGothic", "IPAPGothic"})
            if (have.contains(QLatin1String(f)))
                return QString::fromLatin1(f);
        return QStringLiteral("IPAGothic");
    }();
    return family;
}

} // namespace platform
