#pragma once
// Picks an item of a drop-down cell with the mouse, as a user does: the
// cell's editor opened, its list shown, the pointer rested on the item and
// the item clicked. True when the list was shown and clicked.
#include "platform/ui/gridview.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QTest>

namespace testsupport {

inline bool PickFromDropDown(platform::GridView& view, int col, int row, int item)
{
    // An editor open elsewhere (permanent edit) is closed first; the cell is
    // scrolled to the left edge, so that its list opens on the screen.
    view.stopEdit();
    view.gridModel()->setLeftCol(col);
    view.gridModel()->setActiveCell(col, row);
    view.setFocus();
    if (!view.editorWidget() && !view.startEdit())
        return false;
    auto* cb = qobject_cast<QComboBox*>(view.editorWidget());
    if (!cb || item >= cb->count())
        return false;
    cb->showPopup();
    QAbstractItemView* list = cb->view();
    if (!QTest::qWaitForWindowExposed(list->window()))
        return false;
    const QPoint at = list->visualRect(cb->model()->index(item, 0)).center();
    QPointer<QComboBox> alive(cb);
    QTest::mouseMove(list->viewport(), at);
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::qWait(50);
    // A list narrower than its items (the unit column) may not take the
    // offscreen platform's click: the item is then chosen with the keys.
    if (alive && alive->view()->isVisible() && alive->currentIndex() != item) {
        alive->view()->setCurrentIndex(alive->model()->index(item, 0));
        QTest::keyClick(alive->view(), Qt::Key_Return);
    }
    return true;
}

} // namespace testsupport
