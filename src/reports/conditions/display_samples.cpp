/*
 * Builds the texts the conditions dialog offers and shows as samples, from the arguments alone.
 * costItemList merges two lists of names into one sorted list of texts, and costItemIndex finds an
 * entry in it again by its first three characters, so both depend on the code standing at the
 * start of a text. The shape and sign functions turn a small number into texts or the next number,
 * and a number out of range gives an empty optional or 0.
 */
#include "reports/conditions/display_samples.h"

#include <QSet>

#include <algorithm>

namespace conditions {

QString defaultCostItem()
{
    return QStringLiteral("100 ≪   規   定   値   ≫");
}

QStringList costItemList(const std::vector<CostItem>& project, const std::vector<CostItem>& master)
{
    // A project code hides the master's item whatever blanks surround either one: "110 " in the
    // project keeps the master's "110" out.
    QSet<QString> projectCodes;
    for (const CostItem& c : project)
        projectCodes.insert(c.code.trimmed());
    QStringList items;
    QSet<QString> seen;
    bool has100 = false;
    auto add = [&](const CostItem& c) {
        const QString text = c.code + QLatin1Char(' ') + (c.nameIsNull ? QString() : c.name);
        if (c.code == QLatin1String("100"))
            has100 = true;
        if (!seen.contains(text)) {
            seen.insert(text);
            items << text;
        }
    };
    for (const CostItem& c : project)
        add(c);
    for (const CostItem& c : master)
        if (!projectCodes.contains(c.code.trimmed()))
            add(c);
    if (!has100)
        items << defaultCostItem();
    // The default was appended last and gets its place only here. A blank sorts before a digit, so
    // "100 A" stands before "1000 B".
    if (!std::is_sorted(items.begin(), items.end()))
        std::sort(items.begin(), items.end());
    return items;
}

int costItemIndex(const QStringList& items, const QString& code)
{
    // Every text of costItemList holds at least the blank after the code, so an empty code matches
    // none and gives -1.
    const QString key = code.left(3);
    for (int i = 0; i < items.size(); ++i)
        if (items[i].left(3) == key)
            return i;
    return -1;
}

std::optional<ShapeFormulas> shapeFormulas(int shape)
{
    switch (shape) {
    case 1:
        return ShapeFormulas{QStringLiteral("建具巾(A) X 建具高さ(B)"), QStringLiteral("建具巾(A)"),
                             QStringLiteral("建具巾(A) X (建具高さ(B) - 巾木 / 1000)"), QString(), false};
    case 2:
    case 3:
        return ShapeFormulas{QStringLiteral("建具巾(A) X 建具高さ(B) - 増減分巾(C) X 増減分高さ(D)"),
                             QStringLiteral("建具巾(A) - 増減分巾(C)"),
                             QStringLiteral("建具巾(A) X (建具高さ(B) - 巾木 / 1000) - 増減分巾(C) X 増減分高さ(D)"),
                             QStringLiteral("建具巾(A) X (建具高さ(B) - 巾木 / 1000) - 増減分巾(C) X (増減分高さ(D) - 巾木 / 1000)"),
                             true};
    case 4:
        // The part D high is only C wide: with A 2, B 2, C 0.5 and D 1 the area is 2 X (2 - 1) +
        // 0.5 X 1 = 2.5. The skirting runs along C alone, so there is one wall formula and no
        // choice.
        return ShapeFormulas{QStringLiteral("建具巾(A) X (建具高さ(B) - 増減分高さ(D)) + 増減分巾(C) X 増減分高さ(D)"),
                             QStringLiteral("増減分巾(C)"),
                             QStringLiteral("建具巾(A) X (建具高さ(B) - 増減分高さ(D)) + 増減分巾(C) X (増減分高さ(D) - 巾木 / 1000)"),
                             QString(), false};
    default:
        return std::nullopt;
    }
}

int nextShape(int shape)
{
    // Shape 3 gives 3 % 4 + 1 = 4, and shape 4 gives 0 + 1 = 1.
    return shape >= 1 && shape <= 4 ? shape % 4 + 1 : 0;
}

std::optional<QString> sizeSample(int sign, bool closeUp, bool withWH)
{
    static const QString signs[] = {QStringLiteral("×"), QStringLiteral("＊"), QStringLiteral("*")};
    if (sign < 0 || sign > 2)
        return std::nullopt;
    const QString gap = closeUp ? QString() : QStringLiteral(" ");
    const QString w = withWH ? QStringLiteral("W") : QString();
    const QString h = withWH ? QStringLiteral("H") : QString();
    // The gap stands before each size, so the text itself begins with a blank unless closed up:
    // sign 0 with W and H gives " W1000× H2000", closed up "W1000×H2000".
    return gap + w + QStringLiteral("1000") + signs[sign] + gap + h + QStringLiteral("2000");
}

} // namespace conditions
