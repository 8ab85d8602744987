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

#include <array>

class QAction;
class QMenu;

namespace finishlist {
class Library;
class TakeoffPasteTarget;
} // namespace finishlist

class Data_SL : public dialogs::ModalDialog, public finishlist::ui::ListHost {
    Q_OBJECT
public:
    enum Role : int { Reference = 0, Maintenance = 1 };
    // `options`: the database whose `オプションＶ５` holds the finish-code
    // order and the name length (the basic information in maintenance,
    // the project in reference); may be null (defaults).
    Data_SL(finishlist::Library& library, int cdEditFlg, platform::db::Connection* options, QWidget* parent = nullptr);
    ~Data_SL() override;

    const int Cd_EditFlg;
    // Builds the grid and the part list; a library with lines opens with
    // no part chosen and the grid disabled, an empty one on 全件.
    void Load();
    void setEdition(int edition) { edition_ = edition; }
    // The basic information whose learning master fills the cost item of
    // a typed material name (when its switch is on); read by Load.
    void setBasicInfo(platform::db::Connection* basicInfo) { basicInfo_ = basicInfo; }
    // Reference: where a double click pastes (none: nothing is pasted).
    void setPasteTarget(finishlist::TakeoffPasteTarget* target) { pasteTarget_ = target; }

    // Part chosen at `index` of Combo1 (the shown part saved first).
    bool choosePart(int index);
    void Combo1_Click() override;
    bool Combo1_GotFocus() override;
    bool B1New_DataChk();
    bool B1New_DataUpd();
    // The double click of the grid: a paste in the reference role.
    void SS_B1L_DblClick(int col, int row);
    void setDisplayMode(int mode) override;

    // ---- finishlist::HostControls ----
    bool editModeChosen() const override { return Cd_EditFlg == Maintenance; }
    QString codeName(int kind, const QString& code) override;

    QPushButton* d9n_end = nullptr;
    QMenu* mnu_File = nullptr;
    QMenu* mnu_Edit = nullptr;
    QMenu* mnu_Print = nullptr;
    QAction* mnu_End = nullptr;    // ﾌｧｲﾙ › 閉じる(&C)
    QAction* mnu_Close = nullptr;  // 閉じる(&X), reference
    QAction* mnu_IR = nullptr;     // 行の追加(&R)
    QAction* mnu_PrintOut = nullptr;
    std::array<QAction*, 3> mnu_Disp{}; // 名称, ｺｰﾄﾞ, 単価・備考

protected:
    bool canClose(dialogs::CloseReason how) override;

private:
    void build();
    void loadPart();
    void cellEdited(int col, int row);

    finishlist::Library& lib_;
    platform::db::Connection* options_;
    platform::db::Connection* basicInfo_ = nullptr;
    finishlist::TakeoffPasteTarget* pasteTarget_ = nullptr;
    int edition_ = 0;
};
