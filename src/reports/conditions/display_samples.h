#pragma once
// The helpers of the conditions dialog that store nothing of their own: the
// cost-item choice list of 科目別集計表, the formula texts beside the fitting
// shape picture, and the sample of the W/H notation of fitting sizes.
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace conditions {

// A cost item of `科目名称`: its code `分類2` and name `分類名称` (empty for Null).
struct CostItem {
    QString code;
    QString name;
    bool nameIsNull = false;
};

// The default item, added when no item has the code "100".
QString defaultCostItem();

// The items of the list in ascending order of their text: "<code> <name>"
// (the code and a blank for a Null name). `project` goes before the
// master: a code the project has is shown with the project's name, a code
// only the master has with the master's. The same text is listed once; the
// default item is added when no code is "100".
QStringList costItemList(const std::vector<CostItem>& project, const std::vector<CostItem>& master);
// The first item whose first three characters are the code's first three;
// -1 when none.
int costItemIndex(const QStringList& items, const QString& code);

// The formula labels beside the fitting shape picture for shape 1 to 4:
// labels 0 and 3 (area), 1 (width), 5 and 6 (wall with skirting), and
// whether label 6 and the two buttons of the wall formula are shown.
struct ShapeFormulas {
    QString area;    // labels 0 and 3
    QString width;   // label 1
    QString wall;    // label 5
    QString wallCut; // label 6
    bool wallChoice = false;
};
// nullopt for any shape but 1 to 4.
std::optional<ShapeFormulas> shapeFormulas(int shape);
// The shape after `shape` (1 to 2, ..., 4 to 1); 0 for any other.
int nextShape(int shape);

// The sample of the W/H notation: the multiplication sign (choice 0 "×",
// 1 "＊", 2 "*"), the blanks closed up, W and H before the sizes. nullopt
// when no sign is chosen (the sample then keeps its text).
std::optional<QString> sizeSample(int sign, bool closeUp, bool withWH);

} // namespace conditions
