#pragma once
// The edit area of the older fittings window: the boxes of the fitting
// shown (symbol, count, names, codes, sizes, cost item, summary, 内外,
// 区分, 階, skirting), its shape picture and its area.
#include <QString>

class QEvent;
class QLineEdit;
class QObject;
class QVBoxLayout;
class QWidget;

namespace fittings::older::ui {

class Data_C1S2;

class OcEditArea {
public:
    explicit OcEditArea(Data_C1S2& w) : w_(w) {}
    // The boxes laid out on `right` (the window's PicC1), into `rv`.
    void build(QWidget* right, QVBoxLayout* rv);
    void readBodyFields();
    // A name laid out for two print lines (of 20 bytes for a version-2
    // export, else 32).
    QString fitName(const QString& name) const;
    bool floorApplies() const;
    // 区分 and 階 for the 内外 chosen: the finish classes offered, the floor
    // shown when it applies.
    void applyNaigai();
    void bodyEdited();
    // The body changed: marked as changed, its area and every shown row's
    // quantity worked out again.
    void bodyChanged();
    // The name of the material or spec code just typed into its name box.
    void materialCodeTyped();
    void specCodeTyped();
    void showNameOf(QLineEdit* nameBox, QString code, int kind);
    void nextShape();
    void showShapePicture();
    void refreshArea();
    // Enter walking the boxes and a click on the shape; true when taken.
    bool filter(QObject* o, QEvent* e);

    int picture_ = -1;

private:
    Data_C1S2& w_;
};

} // namespace fittings::older::ui
