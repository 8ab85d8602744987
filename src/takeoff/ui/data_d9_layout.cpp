// The take-off screen in a window of 1024 pixels: the header row holds the
// room's grids, the dimensions and the shape; the quantities (資料) and the
// memory formulas stand at the right of the item grid, which scrolls
// sideways anyway; the command buttons take the width of their captions.
// Without this the header asked for more than such a window gives, and the
// layout squeezed its columns over one another.
#include "takeoff/ui/data_d9.h"

#include "platform/ui/gridview.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QPushButton>
#include <algorithm>

namespace takeoff::ui {

void Data_D9::fitScreenWidth()
{
    auto* root = qobject_cast<QBoxLayout*>(layout());
    auto* head = qobject_cast<QGridLayout*>(picture1_->layout());
    if (!root || !head)
        return;
    // The right-hand column of the header (quantities over memory formulas).
    QLayout* right = nullptr;
    for (int i = 0; i < head->count() && !right; ++i) {
        int row = 0, col = 0, rowSpan = 0, colSpan = 0;
        head->getItemPosition(i, &row, &col, &rowSpan, &colSpan);
        if (row == 1 && col == 3)
            right = head->itemAt(i)->layout();
    }
    const int gridAt = root->indexOf(ssView_);
    if (right && gridAt >= 0) {
        head->removeItem(right);
        root->removeWidget(ssView_);
        auto* body = new QHBoxLayout;
        body->setSpacing(4);
        body->addWidget(ssView_, 1);
        right->setParent(nullptr);
        body->addLayout(right);
        qobject_cast<QBoxLayout*>(right)->addStretch(1);
        root->insertLayout(gridAt, body, 1);
    }
    // A push button asks for a fixed minimum width whatever its caption;
    // these take their caption's width with a narrow margin (11 and 12
    // change caption), so that the whole row fits a shell 1024 pixels wide.
    const QFontMetrics fm = fontMetrics();
    for (int i = 0; i < int(buttons_.size()); ++i) {
        int text = fm.horizontalAdvance(buttons_[size_t(i)]->text());
        if (i == 11)
            text = std::max(text, fm.horizontalAdvance(QStringLiteral("資料非表示")));
        if (i == 12)
            text = std::max(text, fm.horizontalAdvance(QStringLiteral("ﾒﾓﾘ式非表示")));
        buttons_[size_t(i)]->setMinimumWidth(text + 6);
    }
}

} // namespace takeoff::ui
