#pragma once
// KD建具取込 from the structural program's older data folder: frmKD lists
// its project files (newest first) and hands the chosen one to
// Frm_TateguGot, which writes one fitting body per opening of that
// project into the floor-wise take-off (fittings::imports). Closing frmKD
// gives back the command's lock "91".
#include "fittings/imports/opening_import.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace app { class OpenProject; }

namespace fittings::ui {

class frmKD : public QDialog {
    Q_OBJECT
public:
    explicit frmKD(app::OpenProject& project, QWidget* parent = nullptr);
    ~frmKD() override;

    // cmdOk: the chosen file, then the import window over it.
    void ok();

    QLineEdit* txtName = nullptr;
    QTableWidget* vaSpread1 = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;

private:
    void headerClicked(int column);

    app::OpenProject& project_;
    bool nameDescending_ = false, dateAscending_ = false;
    bool released_ = false;
    void release();

protected:
    void done(int r) override;
};

class Frm_TateguGot : public QDialog {
    Q_OBJECT
public:
    Frm_TateguGot(app::OpenProject& project, const QString& database, QWidget* parent = nullptr);

    // Command1: the import. False when it failed (the boxes have been shown).
    bool importOpenings();

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* Text1 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command3 = nullptr;

private:
    app::OpenProject& project_;
};

} // namespace fittings::ui
