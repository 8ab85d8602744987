#pragma once
// The painting dialog 木材塗装 (`Data_E9_Toso`) of one line of the timber
// screen: the painting name, specification, summary code, cost item, unit,
// shape (or width and height in metres) and the quantity preview. Closing
// writes the painting part back into the line's cells; a width or height out
// of range keeps it open.
#include <QDialog>

#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;

namespace timber::ui {

class Data_E9_Toso : public QDialog {
    Q_OBJECT
public:
    // What the dialog edits, as the line grid holds it (sizes of the timber
    // in mm and cm, painting sizes in mm).
    struct Painting {
        QString material, spec, unit, seq; // shown only
        QString tate, yoko, length, count; // the timber's, shown in metres
        QString nameCode, name, specCode, specName, summary, costItem, paintUnit, shape, width, height, quantity;
    };
    explicit Data_E9_Toso(const Painting& p, QWidget* parent = nullptr);
    // The painting part as it closed (sizes back in millimetres).
    Painting result() const;

    // The preview again; the quantity box's text.
    void Suryo_Keisan();
    QString quantityText() const;
    void setShape(const QString& letter);
    void setWidth(const QString& metres);
    void setHeight(const QString& metres);
    // The shape picker over the dialog.
    void pickShape();

protected:
    void done(int r) override;

private:
    Painting in_;
    QLabel *tate_ = nullptr, *yoko_ = nullptr, *length_ = nullptr, *count_ = nullptr, *shapeName_ = nullptr;
    QLineEdit *nameCode_ = nullptr, *name_ = nullptr, *specCode_ = nullptr, *specName_ = nullptr, *summary_ = nullptr,
              *cost_ = nullptr, *unit_ = nullptr, *width_ = nullptr, *height_ = nullptr, *quantity_ = nullptr;
    QComboBox* shape_ = nullptr;
};

} // namespace timber::ui
