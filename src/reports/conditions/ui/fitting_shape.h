#pragma once
// The fitting shape picture of the conditions dialog: a fitting of width A
// and height B, for shapes 2 to 4 with the part of width C and height D
// that the deduction formulas name, drawn with QPainter. A click moves to
// the next shape (1 to 2, ..., 4 to 1).
#include <QWidget>

class FittingShapePicture : public QWidget {
    Q_OBJECT
public:
    explicit FittingShapePicture(QWidget* parent = nullptr);

    int shape() const { return shape_; }
    // Shows shape 1 to 4; any other number shows none.
    void setShape(int shape);
    QSize sizeHint() const override { return {190, 150}; }

signals:
    // A click on the picture (the shape has not changed yet).
    void clicked();

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    int shape_ = 1;
};
