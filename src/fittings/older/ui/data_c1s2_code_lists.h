#pragma once
// The code lists of the older fittings window's edit area: the drop-down
// lists of 科目 (List1, shown when Txt_KC gets the focus) and of 集計
// (List2, rebuilt for the cost item when Txt_SC gets the focus), and the
// names read once at the opening (units, summaries, cost items, finish
// classes).
#include "fittings/older/older_lists.h"

#include <QHash>
#include <QString>
#include <vector>

class QEvent;
class QLineEdit;
class QListWidget;
class QObject;

namespace fittings::older::ui {

class Data_C1S2;

class OcCodeLists {
public:
    explicit OcCodeLists(Data_C1S2& w) : w_(w) {}
    // The lists built and the names read (the caller's caches are dropped after).
    void buildLookupLists();
    // The items of List1 (cost items) or List2 (summary names) as shown.
    static std::vector<ListItem> itemsOf(const QListWidget* list);
    void showList(QListWidget* list, QLineEdit* under);
    // The item `row` of a list taken, as a click or Enter in it takes it.
    void takeListItem(QListWidget* list, int row);
    QString summaryNameOf(const QString& code) const;
    // The lists' keys and clicks, and the summaries gathered as Txt_SC is
    // entered; true when the event was taken.
    bool filter(QObject* o, QEvent* e);

    UnitTable units_;
    SummaryLists summaries_;
    QString defKamoku_;
    QHash<int, QString> finishNames_;   // 仕上区分 names by code, read at the opening
    QHash<int, QString> costItemNames_; // 科目名称 by code, read at the opening
    bool lookupLists_ = false;          // the name lists were built

private:
    Data_C1S2& w_;
};

} // namespace fittings::older::ui
