#pragma once
// The dialog "SQL接続時間設定": the connection time-out kept in
// `オプションＶ２.接続ﾀｲﾑｱｳﾄ秒数`: System, the system default of the
// basic-information database, or Project, the open project's own (on the
// project connection handed in).
#include "app/appstate.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

class dlg_SQLTimeOut : public QDialog {
    Q_OBJECT
public:
    enum class Scope { System = 0, Project = 1 };
    dlg_SQLTimeOut(app::AppState& s, Scope mode, QWidget* parent = nullptr,
                   platform::db::Connection* project = nullptr);
    // Builds the dialog for the mode and shows it modally.
    static void Display(app::AppState& s, Scope mode, QWidget* parent = nullptr,
                        platform::db::Connection* project = nullptr);
    // Reads the stored value into the box; false (after a box naming the
    // database error) when it cannot be read.
    bool Form_Load();

    Scope PFlg = Scope::System;
    QLineEdit* imTimeOut = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

private:
    void cmdOK_Click();
    platform::db::Connection* connection();
    void release();

    app::AppState& s_;
    platform::db::Connection* project_ = nullptr; // mode 1
};
