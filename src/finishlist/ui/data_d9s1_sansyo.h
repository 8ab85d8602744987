#pragma once
// `Data_D9S1_Sansyo` (他物件仕上表参照): the finish list of another project,
// read only, in a finish-list grid of host kind 6 on a connection of its
// own to that project's database. It has the part selector, the display
// order, the display modes and the refresh of 仕上表 beside the take-off,
// and 参照 as its only mode: it takes no lock, starts no transaction and
// writes nothing to either project.
//
// Opened from the take-off's finish list, a double click pastes the finish,
// read from the other project, into the room open in the take-off (the
// take-off registers it in the open project's list when it saves the
// room); closing shows that finish list again. Opened from the project's
// finish-list screen, the grid is grey and locked, ｺﾋﾟｰ copies lines and a
// double click does nothing.
#include "app/name_caches.h"
#include "finishlist/ui/list_host.h"

#include <QWidget>
#include <array>
#include <memory>

class QAction;
class QMenu;

namespace app {
class OpenProject;
class ProjectPicker;
}
namespace finishlist {
class S1TakeoffSide;
}

class Data_D9S1_Sansyo : public QWidget, public finishlist::ui::ListHost {
    Q_OBJECT
public:
    // `side`: the take-off, when opened from its finish list; else nullptr.
    Data_D9S1_Sansyo(app::OpenProject& project, finishlist::S1TakeoffSide* side, QWidget* parent = nullptr);
    ~Data_D9S1_Sansyo() override;

    // The screen the reference is opened from: the take-off's finish list or
    // the project's finish-list screen.
    enum class Opener { TakeoffList = 0, ListScreen = 1 };
    // Opens the list of database `dbName` ("Q80_" + project name) for
    // take-off kind `s4Flag`, opened from `from`. False, after the message
    // naming the database, when it cannot be opened (the window is not
    // shown). `server`: the server of the database (empty: the signed-in one).
    bool Display(const QString& dbName, int s4Flag, Opener from, const QString& server = {});
    // 他物件参照 of the finish lists: the project chosen in `picker`, then
    // its finish list over `owner` (deleted on close). nullptr when the
    // user cancelled or the database could not be opened.
    static Data_D9S1_Sansyo* pickAndShow(app::OpenProject& project, app::ProjectPicker& picker,
                                         finishlist::S1TakeoffSide* side, QWidget* owner, int s4Flag, Opener from);

    // Reloads the part chosen in Combo1.
    void Combo1_Click() override;
    // Nothing is edited here: another part can always be chosen.
    bool Combo1_GotFocus() override { return true; }
    // 最新の情報に更新.
    void cmdDataUpd_Click();
    // 名称表示 … 単価・備考表示.
    void setDisplayMode(finishlist::DisplayMode mode) override;
    // The double click of the grid.
    void SS_B1L_DblClick(int col, int row);
    // The zoom 0..6 (50 % … 200 %), stored for the finish screens.
    void mnu_ViewZoom_Click(int index);

    const QString& databaseName() const { return dbName_; }
    bool B1_SanshoFlg = false;

    // ---- finishlist::HostControls ----
    QString codeName(int kind, const QString& code) override;

    QRadioButton* Option1 = nullptr; // 参照, the only mode
    QPushButton* cmdDataUpd = nullptr;
    QAction* mnu_Close = nullptr;
    QAction* mnu_Copy = nullptr;
    std::array<QAction*, 4> mnu_Disp{}; // 名称, ｺｰﾄﾞ, 細目, 単価・備考
    QAction* mnu_StdColWidth = nullptr;
    QMenu* mnu_pop_Edit = nullptr;

signals:
    // The window closed; `fromTakeoffList`: it was opened from the take-off's
    // finish list, which is shown again.
    void closed(bool fromTakeoffList);

protected:
    void closeEvent(QCloseEvent* e) override;
    // Activated or left: the shell's status bar shows the finish list's keys.
    void changeEvent(QEvent* e) override;

private:
    void build();
    void zoomChosen(int index) override { mnu_ViewZoom_Click(index); }
    // Nothing is edited here, so F4 on a name turns the check panel on or
    // off in 参照.
    bool nameCheckInAnyMode() const override { return true; }
    void load();
    void preselectPart();
    void loadPart();
    void applyStyling();

    app::OpenProject& project_;
    finishlist::S1TakeoffSide* side_;
    std::unique_ptr<platform::db::Connection> other_;
    modMstBuf::MstBuf names_; // the other project's part names over the masters' names
    QString dbName_;
    int s4Flag_ = 1;
};
