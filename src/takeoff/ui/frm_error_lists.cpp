#include "takeoff/ui/frm_error_lists.h"

#include "platform/ui/gridview.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace takeoff::ui {

namespace {

platform::GridView* listView(QWidget* owner, platform::GridModel& model)
{
    model.setProtected(true);
    model.setLocked(platform::CellRange::all(), true);
    auto* view = new platform::GridView(owner);
    view->setObjectName(QStringLiteral("SS"));
    view->setGridModel(&model);
    return view;
}

QPushButton* closeButton(QWidget* owner, QVBoxLayout* root)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    auto* b = new QPushButton(QStringLiteral("閉じる"), owner);
    b->setObjectName(QStringLiteral("cmdClose"));
    row->addWidget(b);
    root->addLayout(row);
    QObject::connect(b, &QPushButton::clicked, owner, &QWidget::close);
    return b;
}

} // namespace

Frm_ErrorListD9::Frm_ErrorListD9(screen::FormulaErrorList& list, QWidget* parent)
    : QWidget(parent, Qt::Tool), list_(list)
{
    setObjectName(QStringLiteral("Frm_ErrorListD9"));
    setWindowTitle(QStringLiteral("増減式エラー"));
    platform::GridModel& g = list_.grid();
    g.setColWidth(1, 5);
    g.setColWidth(2, 5);
    g.setColWidth(3, 28);
    g.setColWidth(4, 28);
    auto* root = new QVBoxLayout(this);
    view_ = listView(this, g);
    root->addWidget(view_, 1);
    closeButton(this, root);
    connect(view_, &platform::GridView::cellClicked, this, [this](int col, int row) { list_.SS_Click(col, row); });
    connect(view_, &platform::GridView::cellDoubleClicked, this, [this](int, int row) {
        if (const int line = list_.jumpRow(row))
            emit jumpToLine(line);
    });
    resize(560, 220);
}

void Frm_ErrorListD9::closeEvent(QCloseEvent* e)
{
    list_.closed();
    e->accept();
}

Frm_ErrorListHeya::Frm_ErrorListHeya(RoomErrorJump* jump, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), jump_(jump)
{
    setObjectName(QStringLiteral("Frm_ErrorListHeya"));
    setWindowTitle(QStringLiteral("部屋エラー表示"));
    platform::GridModel& g = list_.grid();
    const double widths[] = {0, 12, 5, 7, 5, 12, 22, 0, 0, 0};
    for (int c = 1; c <= screen::RoomErrorList::ColumnCount; ++c)
        g.setColWidth(c, widths[c]);
    g.setColumnsHidden({screen::RoomErrorList::Key, screen::RoomErrorList::TypeFlag, screen::RoomErrorList::TypeCode},
                       true);
    auto* root = new QVBoxLayout(this);
    view_ = listView(this, g);
    root->addWidget(view_, 1);
    closeButton(this, root);
    connect(view_, &platform::GridView::cellClicked, this, [this](int col, int row) { list_.SS_Click(col, row); });
    connect(view_, &platform::GridView::cellDoubleClicked, this, [this](int, int row) {
        if (row < 1 || !jump_)
            return;
        const screen::RoomErrorRow r = list_.rowAt(row);
        if (!r.key.isEmpty())
            jump_->jumpToRoom(r);
    });
    resize(600, 260);
}

} // namespace takeoff::ui
