#pragma once
// The learning master window `Gakushu_master` ("学習ﾏｽﾀｰ編集"): a cost-item
// filter, a name search and the grid of finish names with their transfer
// cost items. Every change of the filter, every search and the close check
// the grid and save it (Gakushu::check and Gakushu::save); a failed check
// keeps the user where they were, a failed save keeps the grid and its
// changed flag. The window gives back the login's "G1" rows when it closes.
#include "app/appstate.h"
#include "common/ui/modal_dialog.h"
#include "masters/settings/gakushu.h"

#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

namespace platform {
class GridModel;
class GridView;
}

class Gakushu_master : public dialogs::ModalDialog {
    Q_OBJECT
public:
    // `system`: the basic-information database holding `学習マスター`.
    Gakushu_master(app::AppState& s, platform::db::Connection& system, QWidget* parent = nullptr);
    ~Gakushu_master() override;

    bool changed() const { return changed_; }
    // The grid's rows with a name or a code, index 0 = grid row 1.
    std::vector<Gakushu::Row> gridRows() const;
    platform::GridModel& grid() { return *grid_; }

    QComboBox* cmb_HurikaeKamoku = nullptr;
    QLineEdit* txt_SerchStr = nullptr;
    QPushButton* com_Serch = nullptr;
    QLabel* LblSerchText = nullptr;
    QPushButton* com_MstClear = nullptr;
    QPushButton* com_close = nullptr;
    platform::GridView* SS_GakushuMst = nullptr;
    QMenu* mnu_Edit = nullptr;
    QAction *mnu_Copy = nullptr, *mnu_Paste = nullptr, *mnu_Insert = nullptr, *mnu_InsertPaste = nullptr,
            *mnu_clear = nullptr, *mnu_delete = nullptr;

protected:
    bool canClose(dialogs::CloseReason how) override;

private:
    app::AppState& s_;
    platform::db::Connection& c_;
    std::unique_ptr<platform::GridModel> grid_;
    Gakushu::Listing listing_;
    bool listed_ = false;
    bool changed_ = false;
    bool suppress_ = false;
    int comboIndex_ = -1;

    void fillCombo();
    void comboChosen(int index);
    void search();
    // Check, then save when changed; false when the check or the save failed.
    bool checkAndSave();
    void showListing(const Gakushu::Filter& f);
    void clearMaster();
    void setCommandsEnabled(bool on);
    void insertBlank();
    void deleteRows();
};
