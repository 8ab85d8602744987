#pragma once
// The pictures of the fittings editor's buttons, drawn from the headless
// tables: the fourteen shapes (shape_geometry's outlines), the seven glass
// sealing patterns (each run of sealing the formula counts drawn as a line
// along that edge) and the two skirting choices. The shape picker and the
// editor's frames use the same drawings.
#include <QIcon>
#include <QRectF>

class QPainter;
class QPushButton;
class QWidget;

namespace fittings::ui {

void DrawShape(QPainter& p, const QRectF& box, int shape);
void DrawSealing(QPainter& p, const QRectF& box, int index);
// 0 without the skirting deduction (the skirting runs on under the
// opening), 1 with it (the skirting stops at the opening).
void DrawSkirting(QPainter& p, const QRectF& box, int flag);

enum class Picture { Shape, Sealing, Skirting };
QIcon PictureIcon(Picture kind, int index, int size = 30);
// A square button showing picture `index` of `kind` (the icon `iconSize`
// pixels), named `objectName` ("…_<index>" is added) with its tool tip.
QPushButton* PictureButton(QWidget* parent, const QString& objectName, Picture kind, int index, int iconSize,
                           const QString& toolTip);
// The tool tip of a skirting picture: "巾木無し" / "巾木有り".
QString SkirtingTip(int flag);

} // namespace fittings::ui
