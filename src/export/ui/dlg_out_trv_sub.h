#pragma once
// "規格上段設定": whether specification names are closed up into the upper
// row, and the instruction symbol that goes with it (TEVQZ8.ini, section
// TRELVAN_OUT). OK writes both and the session's name marks; ｷｬﾝｾﾙ writes
// nothing.
#include "app/appstate.h"

#include <QDialog>
#include <array>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class dlg_OutTrvSub : public QDialog {
    Q_OBJECT
public:
    dlg_OutTrvSub(app::AppState& s, QString iniFile, QWidget* parent = nullptr);

    // Loads the settings, shows the dialog modally and returns when it closed.
    void Display();
    void KikakuJoudan_Read();
    void KikakuJoudan_Write();

    std::array<QRadioButton*, 2> Option1{};
    QLabel* Label1 = nullptr;
    QLineEdit* imText1 = nullptr;
    std::array<QPushButton*, 2> Command1{};

private:
    void optionRules();
    void ok();

    app::AppState& s_;
    QString ini_;
};
