#pragma once
// 仕上ﾘｽﾄﾌｧｲﾙ: a finish-list file (library) in a finish-list grid of host
// kind 4, in one of two roles fixed when it is made:
// - maintenance ("仕上ﾘｽﾄﾌｧｲﾙﾒﾝﾃﾅﾝｽ"), from the project manager with no
//   project open: the lines of the chosen part are edited and saved into
//   the library through the finish list's one save (its table lock on the
//   library's connection) when the part changes and when it closes;
// - reference ("仕上ﾘｽﾄﾌｧｲﾙ参照"), beside the finish take-off: read-only;
//   a double click pastes the chosen finish into the room open in the
//   take-off screen, reached through finishlist::TakeoffPasteTarget.
// The library object (connections and name caches) is the caller's.
#include "common/ui/modal_dialog.h"
#include "finishlist/ui/list_host.h"
#include "masters/pickers/pick_receiver.h"

#include <QAction>
#include <array>

class QAction;
class QMenu;

namespace finishlist {
class Library;
class TakeoffPasteTarget;
} // namespace finishlist

namespace finishlist::ui {
// 印刷 of the maintenance window: the print of the library's lines with its
// dialog, over the library's connections (the report screens implement it).
class LibraryPrinter {
public:
    virtual ~LibraryPrinter() = default;
    virtual void printLibrary(Library& library, QWidget* parent) = 0;
};
} // namespace finishlist::ui

class Data_SL : public dialogs::ModalDialog, public finishlist::ui::ListHost, public pickers::PickReceiver {
    Q_OBJECT
public:
    // 仕上ﾘｽﾄﾌｧｲﾙ参照 or 仕上ﾘｽﾄﾌｧｲﾙﾒﾝﾃﾅﾝｽ.
    enum class Role { Reference = 0, Maintenance = 1 };
    // `options`: the database whose `オプションＶ５` holds the finish-code
    // order and the name length (the basic information in maintenance,
    // the project in reference); may be null (defaults).
    Data_SL(finishlist::Library& library, Role role, platform::db::Connection* options, QWidget* parent = nullptr);
    ~Data_SL() override;

    const Role Cd_EditFlg;
    // Builds the grid and the part list; a library with lines opens with
    // no part chosen and the grid disabled, an empty one on 全件.
    void Load();
    void setEdition(int edition) { edition_ = edition; }
    // The basic information whose learning master fills the cost item of
    // a typed material name (when its switch is on); read by Load.
    void setBasicInfo(platform::db::Connection* basicInfo) { basicInfo_ = basicInfo; }
    // Reference: where a double click pastes (none: nothing is pasted).
    void setPasteTarget(finishlist::TakeoffPasteTarget* target) { pasteTarget_ = target; }
    // Maintenance: the name pickers of マスタ参照 and the ﾏｽﾀｰ menu (the
    // name master's and the unit master's, never a project's additions).
    void setPickerCalls(pickers::PickerCalls* calls) { pickers_ = calls; }
    // Maintenance: the print of 印刷 › 印刷... (none: the item stays disabled).
    void setLibraryPrinter(finishlist::ui::LibraryPrinter* printer)
    {
        printer_ = printer;
        if (mnu_PrintOut)
            mnu_PrintOut->setEnabled(printer != nullptr);
    }
    // マスタ参照: the picker of the active cell's column, its pick written
    // back into that cell.
    void B1L_MstSansyo();
    // ﾏｽﾀｰ › 名称ﾏｽﾀｰ / 単位ﾏｽﾀｰ: the master picker of name kind `kind`.
    void masterPicker(int kind);

    // ---- pickers::PickReceiver ----
    pickers::ReceiverForm receiverForm() const override { return pickers::ReceiverForm::FinishListFile; }
    bool takesPicks() const override { return rowsEditable(); }
    pickers::RecordedCell recordedCell() const override { return recorded_; }
    platform::GridModel* pickGrid(const QString& control) override { return pickGridNamed(control); }
    void followUp(pickers::FollowUp what, const QString& control, int col, int row) override
    {
        pickWritten(what == pickers::FollowUp::CodeToName, control, col, row);
    }
    void markChanged() override {}
    int editionCode() const override { return edition_; }
    void setKamokuContext(const QString& kamoku) override { lastKamoku_ = kamoku; }

    // Part chosen at `index` of Combo1 (the shown part saved first).
    bool choosePart(int index);
    void Combo1_Click() override;
    bool Combo1_GotFocus() override;
    bool B1New_DataChk();
    bool B1New_DataUpd();
    // The double click of the grid: a paste in the reference role.
    void SS_B1L_DblClick(int col, int row);
    void setDisplayMode(finishlist::DisplayMode mode) override;

    // ---- finishlist::HostControls ----
    bool editModeChosen() const override { return Cd_EditFlg == Role::Maintenance; }
    QString codeName(int kind, const QString& code) override;

    // 部位追加 (maintenance, one part chosen): the shown lines checked and
    // saved, then a part of the name master chosen in Add_Bui is appended
    // to the part list and chosen (its empty list shown).
    void Command2_Click();
    // The edit menu's block commands (0 copy, 1 cut, 2 paste, 3 clear),
    // the row commands and the spreadsheet name pastes (0 material, 1 spec,
    // 2 both); maintenance only, on a chosen part.
    void blockCommand(int which);
    void mnu_Insert_Spc_Click();
    void mnu_Insert_Copy_Click();
    void mnu_Delete_Click();
    void xlsPaste(int kind);

    QPushButton* d9n_end = nullptr;
    QPushButton* cmdClearClip = nullptr; // forgets the copied block
    QMenu* mnu_File = nullptr;
    QMenu* mnu_Edit = nullptr;
    QMenu* mnu_Print = nullptr;
    QMenu* mnu_pop_Edit = nullptr; // the right button's edit menu
    QAction* mnu_End = nullptr;    // ﾌｧｲﾙ › 閉じる(&C)
    QAction* mnu_Close = nullptr;  // 閉じる(&X), reference
    QAction* mnu_IR = nullptr;     // 行の追加(&R)
    QAction* mnu_Cut = nullptr;
    QAction* mnu_Copy = nullptr;
    QAction* mnu_Paste = nullptr;
    QAction* mnu_Insert_Spc = nullptr;
    QAction* mnu_Insert_Copy = nullptr;
    QAction* mnu_pop_Insert_Copy = nullptr;
    QAction* mnu_Clear = nullptr;
    QAction* mnu_Delete = nullptr;
    QAction* mnu_Xls_PasteZai = nullptr;
    QAction* mnu_Xls_PasteKikaku = nullptr;
    QAction* mnu_Xls_PasteZaiKikaku = nullptr;
    QAction* mnu_PrintOut = nullptr;
    QAction* mnu_Select_In = nullptr; // マスタ参照(&A)...
    QMenu* mnu_MASTER = nullptr;      // ﾏｽﾀｰ(&M), hidden in edition 7
    std::array<QAction*, 3> mnu_Disp{}; // 名称, ｺｰﾄﾞ, 単価・備考

protected:
    bool canClose(dialogs::CloseReason how) override;

private:
    void build();
    void buildEditMenu();
    bool closeChecks(dialogs::CloseReason how);
    void loadPart();
    void cellEdited(int col, int row);
    void blockEdited(const platform::CellRange& block) override;
    // A chosen part in maintenance: the edit commands apply.
    bool rowsEditable() const;
    // The edit items enabled for the active cell and the selection.
    void editMenuSet(bool popup);
    QAction* clipboardAction(int which) override;
    void refreshEditMenu() override { editMenuSet(false); }

    finishlist::Library& lib_;
    platform::db::Connection* options_;
    platform::db::Connection* basicInfo_ = nullptr;
    finishlist::TakeoffPasteTarget* pasteTarget_ = nullptr;
    pickers::PickerCalls* pickers_ = nullptr;
    finishlist::ui::LibraryPrinter* printer_ = nullptr;
    pickers::RecordedCell recorded_;
    QString lastKamoku_;
    void masterRefKey(bool withText) override;
    int edition_ = 0;
};
