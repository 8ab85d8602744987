#pragma once
// Pieces shared by the archive windows (compressed read, batch read, the
// list save): their file grids and how they keep the project manager
// disabled while they are open.
#include "projects/compressed_read.h"

#include <QStringList>

class QBoxLayout;
class QPushButton;
class QTableWidget;
class QWidget;

namespace archives::ui {

// A read-only grid of whole rows with these headers.
QTableWidget* makeFileGrid(QWidget* parent, const QStringList& headers);
// One row per file: its name in `column`, its date in the next column; the
// current cell is the name of the first row.
void fillFileGrid(QTableWidget* grid, int column, const QList<ListedFile>& files);
// A row of buttons under the window's other controls: `left` at the left,
// `right` at the right.
void addButtonRow(QBoxLayout* layout, const QList<QPushButton*>& left, const QList<QPushButton*>& right);
// Disables `manager` (when there is one) until `window` is destroyed.
void disableWhileOpen(QWidget* manager, QWidget* window);

} // namespace archives::ui
