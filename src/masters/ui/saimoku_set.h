#pragma once
// The detail-item code settings window `Saimoku_Set` ("細目コードセット"):
// three option groups and a check box over the column `細目設定` of one
// option row (the open project's, or the system defaults' in the
// basic-information database). Every close writes the value shown, changed
// or not, when the table has a row, and gives back the login's lock row of
// code "11" on the database the opener took it on.
#include "app/appstate.h"
#include "common/ui/modal_dialog.h"
#include "masters/settings/saimoku.h"

class QCheckBox;
class QPushButton;
class QRadioButton;

class Saimoku_Set : public dialogs::ModalDialog {
    Q_OBJECT
public:
    // `options`: the connection holding the option row; `lockDb`: the
    // database whose lock row "11" the window gives back.
    Saimoku_Set(app::AppState& s, platform::db::Connection& options, const QString& lockDb, QWidget* parent = nullptr);

    Saimoku::Choice choice() const;

    QRadioButton* Option1[3] = {};
    QRadioButton* Option2[2] = {};
    QRadioButton* Option3[6] = {};
    QCheckBox* Check1 = nullptr;
    QPushButton* Command1 = nullptr;

protected:
    bool canClose(dialogs::CloseReason how) override;

private:
    app::AppState& s_;
    platform::db::Connection& c_;
    QString lockDb_;
    bool hasRow_ = false;
};
