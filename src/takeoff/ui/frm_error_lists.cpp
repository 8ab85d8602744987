/*
 * Puts two error lists on screen through one shared builder, which lays a grid view over the
 * list's own model and adds a close button. Clicks go back to the list object, while double-clicks
 * leave the window: one as a signal with a line number, the other as a call on a jump interface.
 */
#include "takeoff/ui/frm_error_lists.h"

#include "platform/ui/gridview.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <array>

namespace takeoff::ui {

namespace {

// The window's grid over the list's model, with 閉じる under it; a click
// on a header sorts by its column.
template <class List>
platform::GridView* buildList(QWidget* owner, List& list, const std::array<double, 10>& widths, int width)
{
    platform::GridModel& model = list.grid();
    // Columns count from 1, so widths[0] is a filler and the array serves at most nine columns.
    // Entries a caller leaves out are 0.
    for (int c = 1; c <= model.maxCols(); ++c)
        model.setColWidth(c, widths[size_t(c)]);
    model.setProtected(true);
    model.setLocked(platform::CellRange::all(), true);
    auto* root = new QVBoxLayout(owner);
    auto* view = new platform::GridView(owner);
    view->setObjectName(QStringLiteral("SS"));
    view->setGridModel(&model);
    root->addWidget(view, 1);
    auto* row = new QHBoxLayout;
    row->addStretch();
    auto* b = new QPushButton(QStringLiteral("閉じる"), owner);
    b->setObjectName(QStringLiteral("cmdClose"));
    row->addWidget(b);
    root->addLayout(row);
    // Closing through QWidget::close() sends a close event, so the button and the window frame
    // both reach closeEvent().
    QObject::connect(b, &QPushButton::clicked, owner, &QWidget::close);
    // The list is captured by reference and must outlive the window; the connection ends with the
    // owner.
    QObject::connect(view, &platform::GridView::cellClicked, owner, [&list](int col, int r) { list.SS_Click(col, r); });
    owner->resize(width, 240);
    return view;
}

} // namespace

Frm_ErrorListD9::Frm_ErrorListD9(screen::FormulaErrorList& list, QWidget* parent)
    : QWidget(parent, Qt::Tool), list_(list)
{
    setObjectName(QStringLiteral("Frm_ErrorListD9"));
    setWindowTitle(QStringLiteral("増減式エラー"));
    view_ = buildList(this, list_, {0, 5, 5, 28, 28}, 560);
    connect(view_, &platform::GridView::cellDoubleClicked, this, [this](int, int row) {
        // A jumpRow() result of 0 means there is no line to go to, and no signal is sent.
        if (const int line = list_.jumpRow(row))
            emit jumpToLine(line);
    });
}

void Frm_ErrorListD9::closeEvent(QCloseEvent* e)
{
    // The list belongs to the caller and outlasts the closing, so it is told here that its window
    // has closed.
    list_.closed();
    e->accept();
}

Frm_ErrorListHeya::Frm_ErrorListHeya(RoomErrorJump* jump, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), jump_(jump)
{
    setObjectName(QStringLiteral("Frm_ErrorListHeya"));
    setWindowTitle(QStringLiteral("部屋エラー表示"));
    view_ = buildList(this, list_, {0, 12, 5, 7, 5, 12, 22, 0, 0, 0}, 600);
    list_.grid().setColumnsHidden(
        {screen::RoomErrorList::Key, screen::RoomErrorList::TypeFlag, screen::RoomErrorList::TypeCode}, true);
    connect(view_, &platform::GridView::cellDoubleClicked, this, [this](int, int row) {
        // Rows below 1 are not rooms, and without a jump target the window is just a display. A
        // row with an empty key is passed over as well.
        if (row < 1 || !jump_)
            return;
        const screen::RoomErrorRow r = list_.rowAt(row);
        if (!r.key.isEmpty())
            jump_->jumpToRoom(r);
    });
}

} // namespace takeoff::ui
