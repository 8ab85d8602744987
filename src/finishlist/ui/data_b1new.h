#pragma once
// The finish list screen 仕上表: the finish list of the open project, one
// part at a time or all parts, in a finish-list grid of host kind 2. The
// screen is a thin widget over finishlist::Engine: it owns the grid and
// its controls, forwards the user's actions, and runs the checks and the
// one save of the engine at the part change, the mode switch and closing.
// While it is open its login holds the finish-list lock "58" on the
// project.
#include "finishlist/engine.h"
#include "masters/pickers/kikaku_host.h"
#include "masters/pickers/pick_receiver.h"

#include <QPointer>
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
namespace kyotu {
class ReplaceDialog;
}
namespace platform {
class GridView;
}

class Data_B1New : public QWidget,
                   public finishlist::HostControls,
                   public pickers::PickReceiver,
                   public pickers::KikakuHost {
    Q_OBJECT
public:
    Data_B1New(app::OpenProject& project, QWidget* parent = nullptr);
    ~Data_B1New() override;

    // The opening: the lock "58", the grid's columns, the part list, the
    // first layout. A project without lines opens on all parts.
    void Load();
    // The pickers and the specification window, when the program has them.
    void setPickerCalls(pickers::PickerCalls* calls) { pickers_ = calls; }
    void setKikakuCalls(pickers::KikakuCalls* calls) { kikaku_ = calls; }

    finishlist::Engine& engine() { return *engine_; }
    app::OpenProject& project() { return project_; }
    // Reloads and lays out the chosen part (the undo history restarts).
    void B1L_Redisplay() { loadPart(); }
    platform::GridModel& grid() { return *grid_; }
    platform::GridView* view() const { return SS_B1L; }

    // A part chosen in Combo1 (the list of the old part saved first).
    void Combo1_Click();
    // Saves the shown list before another part is chosen: false when the
    // checks or the save refused (the part stays).
    bool Combo1_GotFocus();
    // The mode buttons: 1 編集, 2 仕上ｺｰﾄﾞ振替, 3 出力順変更.
    void Option1_Click(int index);
    // The checks and the save of the list.
    bool B1New_DataChk();
    bool B1New_DataUpd();
    // 部位追加: the list is checked and saved, then a part chosen in Add_Bui
    // is appended to the part list and chosen.
    void Command2_Click();
    // 検索・置換: the find-and-replace dialog over the grid (non-modal);
    // each replacement is an undo step, replace-all one step for all.
    kyotu::ReplaceDialog* openReplace();
    // The list-mode buttons 実行, ｷｬﾝｾﾙ, 初期 and 100.
    void Com_Update_Click();
    void Com_Cancel_Click();
    void Com_ReNum_Click();
    void Com_100_Click();
    // A display mode from the menus (1 名称, 2 ｺｰﾄﾞ, 4 細目, 5 単価・備考):
    // the list is saved first when it leaves or enters 細目表示.
    void setDisplayMode(int mode);
    // The closing checks and save; false keeps the screen open.
    bool closeChecks();

    // The width in pixels that shows every column of the current layout
    // (row headers, frame and scroll bar included); sizeHint() is it,
    // bounded by the screen.
    int gridFitWidth() const;
    QSize sizeHint() const override;

    // ---- finishlist::HostControls ----
    void setPartList(const QStringList& texts, const QStringList& codes) override;
    QString chosenPartCode() const override;
    void showDisplayMode(int mode) override;
    bool editModeChosen() const override;
    void showDetailSelector(bool on, const QStringList& classItems) override;
    int detailClassChoice() const override;
    bool detailKindTicked(int kind) const override;
    QString codeName(int kind, const QString& code) override;

    // ---- pickers::PickReceiver ----
    pickers::ReceiverForm receiverForm() const override { return pickers::ReceiverForm::FinishListByPart; }
    bool takesPicks() const override;
    pickers::RecordedCell recordedCell() const override { return recorded_; }
    platform::GridModel* pickGrid(const QString& control) override;
    void followUp(pickers::FollowUp what, const QString& control, int col, int row) override;
    void markChanged() override { B1UpdFlg = 1; }
    int editionCode() const override;

    // ---- pickers::KikakuHost ----
    pickers::KikakuHostForm kikakuHostForm() const override { return pickers::KikakuHostForm::FinishListByPart; }
    platform::GridModel* kikakuGrid() override { return grid_.get(); }
    bool kikakuEditable() const override { return editModeChosen(); }
    void kikakuWrittenBack(int row) override;

    // Controls (named as the screen names them).
    QComboBox* Combo1 = nullptr;
    std::array<QRadioButton*, 4> Option1{};
    std::array<QRadioButton*, 3> Option2{};
    QLabel* Lbl_DspMode = nullptr;
    QLabel* Lbl_IMode = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Com_Update = nullptr;
    QPushButton* Com_Cancel = nullptr;
    QPushButton* Com_ReNum = nullptr;
    QPushButton* Com_100 = nullptr;
    QPushButton* cmdChildSaiOnOff = nullptr;
    QPushButton* cmd_OtherDBS1 = nullptr;
    QPushButton* combiningSetCmd = nullptr;
    QPushButton* integrityCmd = nullptr;
    QPushButton* btn_Refresh = nullptr;
    QPushButton* d9n_end = nullptr;
    QWidget* FrameS = nullptr;
    QComboBox* SSKbn = nullptr;
    std::array<QCheckBox*, 4> ChkS{};
    QAction* mnu_Undo = nullptr;
    QAction* mnu_Redo = nullptr;
    QAction* mnu_Copy = nullptr;
    QAction* mnu_Cut = nullptr;
    QAction* mnu_Paste = nullptr;
    QAction* mnu_Clear = nullptr;
    QAction* mnu_Xls_PasteZai = nullptr;
    QAction* mnu_Xls_PasteKikaku = nullptr;
    QAction* mnu_Xls_PasteZaiKikaku = nullptr;
    QAction* mnu_SaiCrear = nullptr;
    QAction* mnu_Replace = nullptr;
    QAction* mnu_NameIn = nullptr;
    QAction* mnu_CodeIn = nullptr;
    QAction* mnu_SaimokuIn = nullptr;
    QAction* mnu_TankaBikoIn = nullptr;
    platform::GridView* SS_B1L = nullptr;
    int B1UpdFlg = 0;

    // ﾏｽﾀ出力: the list was saved; the program writes the CAD master file.
    Q_SIGNAL void masterOutRequested();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void build();
    void cellEdited(int col, int row);
    void blockEdited(const platform::CellRange& block);
    void loadPart();
    void sortChosen(int index);
    void setEditEnabled();
    // Shows or hides the controls of a list mode (begin) or brings 編集 back.
    void listModeControls(bool begin);
    void endListMode();
    void renumber(int order);
    // The edit menu's block commands with the code and name pairs kept together.
    void blockCommand(int which);
    void xlsPaste(int kind);

    app::OpenProject& project_;
    std::unique_ptr<platform::GridModel> grid_;
    std::unique_ptr<finishlist::Engine> engine_;
    QStringList partCodes_;
    int chosenIndex_ = -1;
    pickers::RecordedCell recorded_;
    pickers::PickerCalls* pickers_ = nullptr;
    pickers::KikakuCalls* kikaku_ = nullptr;
    bool lockHeld_ = false;
    QPointer<kyotu::ReplaceDialog> replace_;
    bool closing_ = false;
    bool loading_ = false;
};
