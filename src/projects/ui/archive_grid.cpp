#include "projects/ui/archive_grid.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QPointer>
#include <QTableWidget>

namespace archives::ui {

QTableWidget* makeFileGrid(QWidget* parent, const QStringList& headers)
{
    auto* g = new QTableWidget(0, static_cast<int>(headers.size()), parent);
    g->setHorizontalHeaderLabels(headers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->setVisible(false);
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

void fillFileGrid(QTableWidget* grid, int column, const QList<ListedFile>& files)
{
    grid->setRowCount(0);
    grid->setRowCount(static_cast<int>(files.size()));
    for (int r = 0; r < files.size(); ++r) {
        grid->setItem(r, column, new QTableWidgetItem(files[r].name));
        grid->setItem(r, column + 1, new QTableWidgetItem(files[r].date));
    }
    if (!files.isEmpty())
        grid->setCurrentCell(0, column);
}

void addButtonRow(QBoxLayout* layout, const QList<QPushButton*>& left, const QList<QPushButton*>& right)
{
    auto* row = new QHBoxLayout;
    for (auto* b : left)
        row->addWidget(b);
    row->addStretch();
    for (auto* b : right)
        row->addWidget(b);
    layout->addLayout(row);
}

void disableWhileOpen(QWidget* manager, QWidget* window)
{
    if (!manager)
        return;
    manager->setEnabled(false);
    // Disabling a widget disables its child windows too; this one stays usable.
    window->setEnabled(true);
    QPointer<QWidget> m(manager);
    QObject::connect(window, &QObject::destroyed, manager, [m] {
        if (m)
            m->setEnabled(true);
    });
}

} // namespace archives::ui
