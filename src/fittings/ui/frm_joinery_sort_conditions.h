#pragma once
// The sort dialog of the fittings editors, 建具ソート条件
// (`FrmJoinerySortConditions`): the order of the fitting list, finish class
// first or 内外 first. The search and replace windows and the pickers that
// are open are hidden while it asks and shown again when it closes.
#include "fittings/store/tategu_io.h"

#include <QDialog>
#include <optional>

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
    // answers the order chosen: finish class first or 内外 first; nullopt
    // when cancelled.
    static std::optional<store::ListOrder> Display(QWidget* parent, const func::WindowSet* windows);

    QRadioButton* Option1[2] = {};
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;
    std::optional<store::ListOrder> sortFlag() const { return flag_; }

private:
    std::optional<store::ListOrder> flag_;
};

} // namespace fittings::ui
