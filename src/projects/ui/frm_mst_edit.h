#pragma once
// The two small windows of the shared masters: `frm_MstEdit` ("マスタ複写"),
// which copies, renames or deletes a name master or finish-list file, and
// `name_master_list` ("マスター選択"), which lists the masters of a folder
// and answers the one chosen (or, in its restore mode, restores the trashed
// project chosen). Both list through projects::Mst_Read_Proc;
// the work of the action button is projects::MstEditRun.
#include "app/appstate.h"
#include "common/ui/modal_dialog.h"
#include "projects/master_files.h"

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;

namespace platform {
class GridModel;
class GridView;
} // namespace platform

namespace masterlist {
// A locked two-column list of master files: the name (headed `nameHeading`)
// and the file date.
std::unique_ptr<platform::GridModel> model(const QString& nameHeading);
// The files into the list, "YYYY/MM/DD" dates, the first row active.
void fill(platform::GridModel& g, const std::vector<projects::MasterFile>& files);
} // namespace masterlist

class frm_MstEdit : public dialogs::ModalDialog {
    Q_OBJECT
public:
    frm_MstEdit(app::AppState& s, projects::MasterKind kind, projects::MasterAction action, QWidget* parent = nullptr);
    ~frm_MstEdit() override;

    platform::GridModel& list() { return *grid_; }
    // The name of the active row; empty when none.
    QString activeName() const;

    QLabel* Label1 = nullptr;
    platform::GridView* vaSpread1 = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* Text1 = nullptr;
    QPushButton* Command1 = nullptr; // the action
    QPushButton* Command2 = nullptr; // ｷｬﾝｾﾙ

private:
    void Mst_Read_Proc();
    void run();

    app::AppState& s_;
    projects::MasterKind kind_;
    projects::MasterAction action_;
    std::unique_ptr<platform::GridModel> grid_;
};

class name_master_list : public dialogs::ModalDialog {
    Q_OBJECT
public:
    // Restore: the trashed projects (TRASH); choosing one restores it into
    // the manager's current folder and closes, nothing is answered.
    enum class Mode { Plain, Reference, List, Restore };
    name_master_list(app::AppState& s, Mode mode, QWidget* parent = nullptr);
    ~name_master_list() override;

    platform::GridModel& list() { return *grid_; }
    // The chosen file name, "Q80_<name>.mdf"; empty when nothing was chosen.
    const QString& result() const { return result_; }
    // The database name of the choice ("Q80_<name>"); empty when none.
    QString chosenDatabase() const;
    // Chooses the active row ("選択" or a double click).
    void choose();
    // Restore mode: true once a project was restored.
    bool restored() const { return restored_; }

    platform::GridView* vaSpread1 = nullptr;
    QPushButton* Command1 = nullptr; // 選択
    QPushButton* Command2 = nullptr; // ｷｬﾝｾﾙ

private:
    app::AppState& s_;
    Mode mode_;
    std::unique_ptr<platform::GridModel> grid_;
    QString result_;
    bool restored_ = false;
};
