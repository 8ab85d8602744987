#pragma once
// Our own drawings of a fitting's shape and of its reinforcement patterns:
// the opening (a rectangle, one of the twelve cut-out shapes, or a circle)
// drawn in grey, and the members a pattern counts drawn as thick lines.
#include <QWidget>

namespace takeoff::ui::aidwin {

class FittingPicture : public QWidget {
    Q_OBJECT
public:
    // pattern -1: the shape alone.
    explicit FittingPicture(int pattern = -1, QWidget* parent = nullptr);
    void setShape(const QString& shapeCode);
    const QString& shape() const { return shape_; }
    int pattern() const { return pattern_; }

signals:
    void clicked();
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    int pattern_;
    QString shape_;
};

} // namespace takeoff::ui::aidwin
