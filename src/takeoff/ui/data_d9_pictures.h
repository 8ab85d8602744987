#pragma once
// The two pictures of the take-off header: the picture of the chosen shape
// type (`Picture2`, images 1 to 8, a click steps to the next type) and the
// drawing of the open room's shape with its side labels (`PicShape`).
#include "takeoff/shape/heya_shape.h"

#include <QWidget>

namespace takeoff::ui {

class ShapeTypePicture : public QWidget {
    Q_OBJECT
public:
    explicit ShapeTypePicture(QWidget* parent = nullptr);
    // 1 to 8, -1 for none (an empty picture).
    void setPicture(int picture);
    int picture() const { return picture_; }
    QSize sizeHint() const override { return {96, 64}; }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;

private:
    int picture_ = -1;
};

class ShapePicture : public QWidget {
    Q_OBJECT
public:
    explicit ShapePicture(QWidget* parent = nullptr);
    // The worked-out shape drawn; an empty shape (X or Y not above 0) gives
    // the shaded empty picture.
    void setShape(const shape::Result& r);
    const shape::Result& shape() const { return result_; }
    QSize sizeHint() const override { return {180, 180}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    shape::Result result_;
};

} // namespace takeoff::ui
