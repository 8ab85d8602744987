#pragma once
// The menus of the older fittings window: 編集, 拾い, ﾏｽﾀｰ and ｳｨﾝﾄﾞｳ in
// the window's bar and the pop-up 編集２ of its grids, each command acting
// on the control worked in.
class QMenu;
class QMenuBar;
class QPoint;
class QTableWidget;

namespace fittings::older::ui {

class Data_C1S2;

class OcMenus {
public:
    explicit OcMenus(Data_C1S2& w) : w_(w) {}
    void buildMenus();
    void buildPopup();
    void showPopup(QTableWidget* grid, const QPoint& at);
    void menuCtlSet();

    QMenuBar* bar_ = nullptr;
    QMenu* popup_ = nullptr;

private:
    Data_C1S2& w_;
};

} // namespace fittings::older::ui
