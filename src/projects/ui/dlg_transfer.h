#pragma once
// "移動": moves one project into a folder chosen in a folder list
// (projects/single_move.h holds its logic). No command of the project
// manager opens it: the manager's 移動 moves its move selection with the
// same steps, messages and lock.
#include "projects/single_move.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace projects { class Manager; }

class dlgTransfer : public QDialog {
    Q_OBJECT
public:
    // Filled from `move`; `manager`, when given, takes the chosen folder's
    // key as its dlgTransferPath after a move.
    explicit dlgTransfer(projects::SingleMove move, projects::Manager* manager = nullptr, QWidget* parent = nullptr);

    void ImCombo_Click(int index);
    void cmdOk_Click();
    void cmdCancel_Click() { reject(); }
    const projects::SingleMove& move() const { return move_; }

    QLineEdit* txtName = nullptr;
    QLabel* Label2 = nullptr;
    QComboBox* ImCombo = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* imDate1 = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

private:
    projects::SingleMove move_;
    projects::Manager* manager_ = nullptr;
};
