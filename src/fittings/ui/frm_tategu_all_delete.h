#pragma once
// 建具廻り一括削除: the modal dialog that empties the surroundings of the
// floor-wise fittings, the type fittings or both
// (fittings::commands::DeleteSurroundings). The shell holds the fittings
// locks while it is open.
#include <QDialog>

class QCheckBox;
class QPushButton;

namespace platform::db { class Connection; }

namespace fittings::ui {

class Frm_TateguAllDelete : public QDialog {
    Q_OBJECT
public:
    explicit Frm_TateguAllDelete(platform::db::Connection& project, QWidget* parent = nullptr);

    // cmdOk: the question, the deletion, its message; the dialog closes
    // after a deletion that succeeded.
    void ok();

    QCheckBox* ChkTarget[2] = {nullptr, nullptr};
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;

private:
    platform::db::Connection& project_;
};

} // namespace fittings::ui
