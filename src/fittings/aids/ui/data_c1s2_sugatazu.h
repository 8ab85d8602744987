#pragma once
// 姿図マスタ (`Data_C1S2_Sugatazu`): ten picture buttons a page (three
// pages, drawings 1 to 30), the drawing's header and its surroundings
// lines. Maintenance mode ("建具　姿図マスタ編集", from the project
// manager under the lock 07 its opener took) writes every drawing that is
// left; reference mode ("建具　姿図マスタ参照", from the fittings editor)
// only shows, and its 選択 hands the drawing to the caller (`selected`).
// Maintenance mode also has the menus 編集 (ﾏｽﾀ参照 and the row commands,
// the grid's pop-up too) and ﾏｽﾀｰ (the name master's pickers), and its
// grid takes input by the rules of the fittings surroundings grid.
// A picture is `<data root>/TEV8/QZ/GIF_TATEGU/姿図マスタ/<n>.gif` when that file
// exists, else a framed outline with the drawing's number.
#include "fittings/aids/sugatazu.h"
#include "masters/pickers/pick_receiver.h"
#include "masters/pickers/picker_kinds.h"

#include <QWidget>

class QAbstractButton;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QVBoxLayout;
class QPushButton;

namespace platform {
class GridView;
}

namespace fittings::aids::ui {

class Data_C1S2_Sugatazu : public QWidget, public pickers::PickReceiver {
    Q_OBJECT
public:
    // `caller`: 0 the fittings editor, 1 view only (選択 disabled), 2 the batch entry.
    Data_C1S2_Sugatazu(std::shared_ptr<platform::db::Connection> master, store::CodeNames names,
                       codec::CostItemDefaults defaults, bool reference, int caller, QWidget* parent = nullptr);
    // Over a model made by the caller (a test's failing one).
    Data_C1S2_Sugatazu(std::shared_ptr<platform::db::Connection> master, std::unique_ptr<Sugatazu> model, int caller,
                       QWidget* parent = nullptr);
    ~Data_C1S2_Sugatazu() override;

    // Display: the pictures of page 0 and drawing 1. False (the message
    // shown) when the master cannot be read.
    bool Display();
    Sugatazu& model() { return *model_; }
    QAbstractButton* pictureButton(int i) const { return pictures_[i - 1]; }
    // The header fields of maintenance mode: 2 name, 3 memo, 6 spec, 4 coefficient.
    QLineEdit* headerEdit(int which) const;
    QComboBox* faceBox() const { return face_; }
    QLabel* headerPanel(int which) const;
    QPushButton* selectButton() const { return select_; }
    platform::GridView* gridView() const { return grid_; }
    // A picture button chosen: the drawing left is written, drawing n shown
    // (a failed write keeps the drawing left shown with its edits).
    void choosePicture(int i);
    void Cmd_Pre_Click();
    void Cmd_Next_Click();
    // The add-data key (Ctrl+Alt+A on picture button i): after the
    // question, the rows of `source` stored as drawing 10 × page + i, which
    // is then shown. In reference mode the opener is asked first
    // (`addDataAsked`), which refuses while another login maintains the master.
    void addData(int i, const platform::GridModel& source);

    // Maintenance mode: the name pickers of ﾏｽﾀ参照 and the ﾏｽﾀｰ menu
    // (none: they do nothing), always on the name master.
    void setPickers(pickers::PickerCalls* calls) { pickers_ = calls; }
    QMenu* editMenu() const { return editMenu_; }
    QMenu* masterMenu() const { return masterMenu_; }
    QMenu* popupMenu() const { return popup_; }
    // SetMenuEnabled: every item, but ﾏｽﾀ参照 only in columns 3 and 6 to
    // 13 and the row inserts and delete only on whole rows.
    void SetMenuEnabled();
    // ﾏｽﾀ参照: the picker of the active column's names (3 to 13).
    void masterReference();
    // The ﾏｽﾀｰ menu's picker of an open kind (3, 5, 8, 9, 10).
    void openMasterPicker(int kind);

    // ---- PickReceiver: a pick lands in the cell recorded ----
    pickers::ReceiverForm receiverForm() const override { return pickers::ReceiverForm::FittingsElevation; }
    bool takesPicks() const override { return !model_->reference(); }
    pickers::RecordedCell recordedCell() const override { return recorded_; }
    platform::GridModel* pickGrid(const QString&) override { return &model_->grid(); }
    void followUp(pickers::FollowUp, const QString&, int, int) override {}
    void markChanged() override {}
    void takePick(const pickers::Pick& pick) override;
    void takeLinkedPick(const pickers::LinkedPick& pick) override;

signals:
    // 選択: the drawing shown is to be applied by the caller.
    void selected();
    // Ctrl+Alt+A on picture button i in reference mode.
    void addDataAsked(int i);
    void closed();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void build();
    void loadPictures();
    void showHeader();
    void takeHeader();
    void buildMenus(QVBoxLayout* top);
    void editCommand(int which);

    std::shared_ptr<platform::db::Connection> master_;
    std::unique_ptr<Sugatazu> model_;
    int caller_;
    QAbstractButton* pictures_[10] = {};
    QPushButton* pre_ = nullptr;
    QPushButton* next_ = nullptr;
    QPushButton* select_ = nullptr;
    QLineEdit* edits_[4] = {}; // name, memo, spec, coefficient
    QComboBox* face_ = nullptr;
    QLabel* panels_[4] = {};
    platform::GridView* grid_ = nullptr;
    QMenu* editMenu_ = nullptr;
    QMenu* masterMenu_ = nullptr;
    QMenu* popup_ = nullptr;
    pickers::PickerCalls* pickers_ = nullptr;
    pickers::RecordedCell recorded_;
    pickers::OpenedPickers opened_;
    bool cellsCopied_ = false;
    bool edited_ = false; // the drawing shown was typed into
};

} // namespace fittings::aids::ui
