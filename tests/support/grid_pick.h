#pragma once
// Mouse gestures on a grid as a user makes them.
#include "platform/ui/gridview.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

namespace testsupport {

// Picks an item of a drop-down cell with the mouse: the cell's editor
// opened, its list shown, the pointer rested on the item and the item
// clicked. True when the list was shown and clicked.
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

// A right-click in the middle of the open editor (the text box of an
// editable list), given to the window as the window system gives it: the
// press, the context-menu event it raises, the release. The global point
// clicked, or a null point when no editor is open.
inline QPoint RightClickInEditor(platform::GridView& view)
{
    QWidget* target = view.editorWidget();
    if (!target)
        return {};
    if (auto* cb = qobject_cast<QComboBox*>(target); cb && cb->lineEdit())
        target = cb->lineEdit();
    QWidget* top = target->window();
    if (!top->windowHandle())
        return {};
    const QPoint centre = target->rect().center();
    QTest::mouseClick(top->windowHandle(), Qt::RightButton, {}, target->mapTo(top, centre));
    return target->mapToGlobal(centre);
}

} // namespace testsupport
