#pragma once
// The two restore dialogs, both captioned "ﾃﾞｰﾀ復旧": dlg_CalcDataRestore
// over the generations of the calculation backup (restore chosen groups,
// delete one or all generations) and dlg_DataRestore over the room copies
// (add a copy back as a room, delete a copy). Thin windows over
// shell/calc_backup.h and shell/room_backup.h, on the project connection.
// Neither restores nor deletes while another user has the project open.
#include "app/appstate.h"

#include <QDialog>

class QAction;
class QCheckBox;
class QMenu;
class QPushButton;
class QTableWidget;

class dlg_CalcDataRestore : public QDialog {
    Q_OBJECT
public:
    // `c` is the connection of the project `projectDb`.
    dlg_CalcDataRestore(app::AppState& s, platform::db::Connection& c, const QString& projectDb, QWidget* parent = nullptr);
    static void Display(app::AppState& s, platform::db::Connection& c, const QString& projectDb, QWidget* parent = nullptr);

    QTableWidget* SS = nullptr;        // column 0 the display text, column 1 the key
    QCheckBox* chkC1 = nullptr;        // 建具拾い
    QCheckBox* chkD1 = nullptr;        // 仕上表、仕上拾い
    QCheckBox* chkE1 = nullptr;        // 木材拾い
    QPushButton* comOK = nullptr;      // 復旧
    QPushButton* comCancel = nullptr;  // 閉じる
    QMenu* mnu_popup = nullptr;
    QAction* mnu_popup_Del = nullptr;
    QAction* mnu_popup_DelAll = nullptr;

private:
    void loadList(bool onOpening);
    void comOK_Click();
    void mnu_popup_Del_Click();
    void mnu_popup_DelAll_Click();
    app::AppState& s_;
    platform::db::Connection& c_;
    QString projectDb_;
};

class dlg_DataRestore : public QDialog {
    Q_OBJECT
public:
    // `c` is the connection of the project `projectDb`.
    dlg_DataRestore(app::AppState& s, platform::db::Connection& c, const QString& projectDb, QWidget* parent = nullptr);
    static void Display(app::AppState& s, platform::db::Connection& c, const QString& projectDb, QWidget* parent = nullptr);

    QTableWidget* SS = nullptr; // 階ｺｰﾄﾞ (1), (2), 部屋ＮＯ, 部屋名称, 日付, Login, copy key
    QAction* mnuFileExit = nullptr;
    QAction* mnuEditRestore = nullptr;
    QAction* mnuEditDelete = nullptr;
    QMenu* mnuEdit = nullptr;

private:
    void loadList();
    void mnuEditRestore_Click();
    void mnuEditDelete_Click();
    app::AppState& s_;
    platform::db::Connection& c_;
    QString projectDb_;
};

namespace shell {
// True (after the warning naming the user) when another user has the
// project `projectDb` open.
bool RefusedWhileOthersOpen(app::AppState& s, const QString& projectDb);
}
