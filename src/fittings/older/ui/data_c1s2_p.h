#pragma once
// What the files of the older fittings window (data_c1s2*.cpp) share;
// private to them: the panels and the helpers of more than one of them.
#include "fittings/older/ui/data_c1s2.h"
#include "fittings/older/ui/data_c1s2_code_lists.h"
#include "fittings/older/ui/data_c1s2_copy_buffers.h"
#include "fittings/older/ui/data_c1s2_edit_area.h"
#include "fittings/older/ui/data_c1s2_list.h"
#include "fittings/older/ui/data_c1s2_menus.h"
#include "fittings/older/ui/data_c1s2_specs.h"
#include "fittings/older/ui/data_c1s2_surroundings.h"


#include "app/appstate.h"
#include "app/code_names.h"
#include "app/serverconn.h"
#include "app/editflags.h"
#include "app/locks.h"
#include "common/ui/inp_seqno.h"
#include "common/pickers.h"
#include "common/rounding.h"
#include "common/sjis_text.h"
#include "fittings/editor/area_formulas.h"
#include "masters/pickers/kikaku.h"
#include "platform/grid/gridmodel.h"
#include "platform/error.h"
#include "platform/messages.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QHash>
#include <QKeyEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QAction>
#include <QMdiArea>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMenuBar>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QPolygon>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QValidator>
#include <optional>
#include <QTabBar>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <iterator>
#include <optional>

namespace fittings::older::ui {

namespace mb = platform::mb;

const QString kOcTitle = QStringLiteral("確認");
// Locked and display-only cells; a specification name without and with
// further specification lines.
const QColor kOcKeptBack(224, 224, 224);
const QColor kOcNoLines(128, 255, 128);
const QColor kOcLines(128, 255, 255);
// 編集: a list row's further specification lines 2 to 20, kept on its spec
// name cell once read (the 19 codes, then the 19 names) and whether the
// specification window changed them.
constexpr int kOcLinesRole = Qt::UserRole + 1;
constexpr int kOcLinesEditedRole = Qt::UserRole + 2;
constexpr int kOcBlankRows = 20;
// The drop-down words of the 形 and 分類 cells, a blank first.
QStringList ocShapeItems();
QStringList ocClassItems();
// The four body shapes drawn: a plain leaf of W x H (0), the leaf less a
// corner of A x B at the top left (1) or the top right (2), and a leaf of
// W x (H - B) under a part of A x B (3).
QPixmap ocShapePicture(int picture);
// A key rule's answer as a validator's.
inline QValidator::State ocState(KeyCheck k)
{
    return k == KeyCheck::Acceptable ? QValidator::Acceptable : k == KeyCheck::Intermediate ? QValidator::Intermediate
                                                                                            : QValidator::Invalid;
}
// What a surroundings cell accepts as it is typed (SurroundingsKeys).
class OcMeiKeyValidator : public QValidator {
public:
    OcMeiKeyValidator(int column, QObject* parent, const UnitTable* units = nullptr)
        : QValidator(parent), column_(column), units_(units)
    {
    }
    State validate(QString& input, int&) const override { return ocState(SurroundingsKeys(column_, input, units_)); }

    void fixup(QString& input) const override
    {
        if (column_ == MeiCol::Unit && input.size() == 1)
            input = input.toUpper();
    }

private:
    int column_;
    const UnitTable* units_;
};
// What a list cell of 編集 accepts as it is typed (ListKeys).
class OcListKeyValidator : public QValidator {
public:
    OcListKeyValidator(int column, QObject* parent) : QValidator(parent), column_(column) {}
    State validate(QString& input, int& pos) const override { return ocState(ListKeys(column_, input, pos)); }

private:
    int column_;
};
// A grid's delegate whose open editors hand Enter to the window (which
// moves on, committing the editor as the current cell leaves it) before
// the delegate's own Enter handling, which would commit the editor a
// second time after it has gone.
class OcEnterDelegate : public QStyledItemDelegate {
public:
    OcEnterDelegate(QObject* keys, QObject* parent) : QStyledItemDelegate(parent), keys_(keys) {}

protected:
    bool eventFilter(QObject* editor, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(e)->key();
            if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab || key == Qt::Key_Backtab) &&
                keys_->eventFilter(editor, e))
                return true;
        }
        return QStyledItemDelegate::eventFilter(editor, e);
    }

    QObject* keys_;
};

void ocSet(QTableWidget* g, int row, int col, const QString& text, bool editable = true);
// The next cell of a grid after (row, col) in reading order (before it when
// backwards) that is shown and open to typing; the cell itself when none is.
std::pair<int, int> ocNextOpenCell(const QTableWidget* g, int row, int col, bool forward);
QString ocCell(const QTableWidget* g, int row, int col);

} // namespace fittings::older::ui
