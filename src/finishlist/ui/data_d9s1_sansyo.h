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
#include "finishlist/engine.h"

#include <QWidget>
#include <array>
#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;

namespace app {
class OpenProject;
}
namespace platform {
class GridView;
}
namespace finishlist {
class S1TakeoffSide;
}

class Data_D9S1_Sansyo : public QWidget, public finishlist::HostControls {
    Q_OBJECT
public:
    // `side`: the take-off, when opened from its finish list; else nullptr.
    Data_D9S1_Sansyo(app::OpenProject& project, finishlist::S1TakeoffSide* side, QWidget* parent = nullptr);
    ~Data_D9S1_Sansyo() override;

    // Opens the list of database `dbName` ("Q80_" + project name) for
    // take-off kind `s4Flag`; `frmFlg` 0 from the take-off's finish list, 1
    // from the project's finish-list screen. False, after the message naming
    // the database, when it cannot be opened (the window is not shown).
    bool Display(const QString& dbName, int s4Flag, int frmFlg);

    // Reloads the part chosen in Combo1.
    void Combo1_Click();
    // 最新の情報に更新.
    void cmdDataUpd_Click();
    // 名称表示 … 単価・備考表示.
    void setDisplayMode(int mode);
    // The double click of the grid.
    void SS_B1L_DblClick(int col, int row);

    finishlist::Engine& engine() { return *engine_; }
    platform::GridModel& grid() { return *grid_; }
    const QString& databaseName() const { return dbName_; }
    bool B1_SanshoFlg = false;

    // ---- finishlist::HostControls ----
    void setPartList(const QStringList& texts, const QStringList& codes) override;
    QString chosenPartCode() const override;
    void showDisplayMode(int mode) override;
    void showDetailSelector(bool on, const QStringList& classItems) override;
    int detailClassChoice() const override;
    bool detailKindTicked(int kind) const override;
    QString codeName(int kind, const QString& code) override;

    QComboBox* Combo1 = nullptr;
    QRadioButton* Option1 = nullptr; // 参照, the only mode
    std::array<QRadioButton*, 3> Option2{};
    QPushButton* cmdDataUpd = nullptr;
    QPushButton* cmdChildSaiOnOff = nullptr;
    QWidget* FrameS = nullptr;
    QComboBox* SSKbn = nullptr;
    std::array<QCheckBox*, 4> ChkS{};
    QLabel* Lbl_DspMode = nullptr;
    QLabel* Lbl_IMode = nullptr;
    QAction* mnu_Close = nullptr;
    QAction* mnu_Copy = nullptr;
    std::array<QAction*, 4> mnu_Disp{}; // 名称, ｺｰﾄﾞ, 細目, 単価・備考
    QMenu* mnu_pop_Edit = nullptr;
    platform::GridView* SS_B1L = nullptr;

signals:
    // The window closed; `fromTakeoffList`: it was opened from the take-off's
    // finish list, which is shown again.
    void closed(bool fromTakeoffList);

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void build();
    void load();
    void preselectPart();
    void loadPart();
    void applyStyling();

    app::OpenProject& project_;
    finishlist::S1TakeoffSide* side_;
    std::unique_ptr<platform::GridModel> grid_;
    std::unique_ptr<finishlist::Engine> engine_;
    std::unique_ptr<platform::db::Connection> other_;
    modMstBuf::MstBuf names_; // the other project's part names over the masters' names
    QString dbName_;
    int s4Flag_ = 1;
    QStringList partCodes_;
    int chosenIndex_ = -1;
    bool loading_ = false;
};
