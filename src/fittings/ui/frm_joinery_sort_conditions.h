#pragma once
// The sort dialog of the fittings editors, 建具ソート条件
// (`FrmJoinerySortConditions`): the order of the fitting list, finish class
// first or 内外 first. The search and replace windows and the pickers that
// are open are hidden while it asks and shown again when it closes.
#include <QDialog>

class QRadioButton;
class QPushButton;

namespace func {
class WindowSet;
}

namespace fittings::ui {

class FrmJoinerySortConditions : public QDialog {
    Q_OBJECT
public:
    explicit FrmJoinerySortConditions(QWidget* parent = nullptr);
    // Display: asks (the open windows of `windows` hidden meanwhile) and
    // answers the sort flag: 1 finish class first, 2 内外 first, 0 cancelled.
    static int Display(QWidget* parent, const func::WindowSet* windows);

    QRadioButton* Option1[2] = {};
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;
    int sortFlag() const { return flag_; }

private:
    int flag_ = 0;
};

} // namespace fittings::ui
