/*
 * Builds a tool window whose buttons write a shape number or a skirting flag straight into the
 * editor it was given. A shape click goes to the editor first, then to the large picture, then out
 * as picked(), so a listener that repaints finds the value already written; a skirting click does
 * the same without the picture. Closing it through Close_TateguShape only hides it, which keeps
 * the buttons, the picture and the position for the next Display.
 */
#include "fittings/ui/data_c1s2_tategu_shape.h"

#include "fittings/editor/editor.h"
#include "fittings/ui/data_c1s2_main.h"
#include "fittings/ui/tategu_pictures.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace fittings::ui {

// The editor is held by reference and called on each click, so it must outlive this window.
Data_C1S2_TateguShape::Data_C1S2_TateguShape(editor::Editor& editor, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), editor_(editor)
{
    setObjectName(editor.kind().type ? QStringLiteral("Data_C1S2_TateguShape_Type") : QStringLiteral("Data_C1S2_TateguShape"));
    setWindowTitle(editor.kind().type ? QStringLiteral("タイプ建具形状") : QStringLiteral("建具形状"));
    auto* top = new QHBoxLayout(this);
    auto* big = new QGroupBox(QStringLiteral("建具形状"), this);
    auto* bigLayout = new QVBoxLayout(big);
    large_ = new ShapePicture(big);
    large_->setObjectName(QStringLiteral("SSPnl_Tkeijou_pic"));
    large_->setMinimumSize(110, 110);
    bigLayout->addWidget(large_);
    top->addWidget(big);

    auto* right = new QVBoxLayout;
    auto* shapes = new QGroupBox(QStringLiteral("建具形状パターン"), this);
    auto* grid = new QGridLayout(shapes);
    for (int n = 0; n <= 13; ++n) {
        // shapeButton() looks the button up by this base name, an underscore and the number; the
        // two spellings must stay in step.
        auto* b = PictureButton(shapes, QStringLiteral("SSCmd_Tkeijou_pic"), Picture::Shape, n, 34, QString::number(n));
        connect(b, &QPushButton::clicked, this, [this, n] {
            editor_.pickShape(n);
            large_->setShape(n);
            emit picked();
        });
        // Seven to a row: shape 9 lands in row 1, column 2.
        grid->addWidget(b, n / 7, n % 7);
    }
    right->addWidget(shapes);
    auto* skirting = new QGroupBox(QStringLiteral("巾木欠除"), this);
    auto* row = new QHBoxLayout(skirting);
    for (int k = 0; k <= 1; ++k) {
        auto* b = PictureButton(skirting, QStringLiteral("SSCmd_Haba"), Picture::Skirting, k, 34, SkirtingTip(k));
        connect(b, &QPushButton::clicked, this, [this, k] {
            editor_.setSkirting(k);
            emit picked();
        });
        row->addWidget(b);
    }
    row->addStretch();
    right->addWidget(skirting);
    top->addLayout(right);
}

// Null for a number without a button, which Display checks before it sets the focus.
QPushButton* Data_C1S2_TateguShape::shapeButton(int shape) const
{
    return findChild<QPushButton*>(QStringLiteral("SSCmd_Tkeijou_pic_%1").arg(shape));
}

QPushButton* Data_C1S2_TateguShape::skirtingButton(int flag) const
{
    return findChild<QPushButton*>(QStringLiteral("SSCmd_Haba_%1").arg(flag));
}

void Data_C1S2_TateguShape::Display(QWidget* over)
{
    if (!isVisible()) {
        // The size must be final here, because the centring below works from width() and height().
        adjustSize();
        if (!placed_ && over) {
            // Centred over the editing window, kept inside the screen.
            const QRect o(over->mapToGlobal(QPoint(0, 0)), over->size());
            QPoint at = o.center() - QPoint(width() / 2, height() / 2);
            const QRect screen = over->screen() ? over->screen()->availableGeometry() : QRect();
            if (screen.isValid()) {
                at.setX(at.x() < 0 ? 0 : std::min(at.x(), screen.right() - width()));
                at.setY(at.y() < 0 ? 0 : std::min(at.y(), screen.bottom() - height()));
            }
            move(at);
            // Set only after a move, so a first call without `over` still leaves the centring to a
            // later one.
            placed_ = true;
        }
        show();
        if (QPushButton* b = shapeButton(0))
            b->setFocus();
    }
    raise();
}

void Data_C1S2_TateguShape::Close_TateguShape() { hide(); }

} // namespace fittings::ui
