#pragma once
// `frmTatIn` in its name-master modes ("名称ﾏｽﾀｰ選択"): the chooser of the
// master environment's name-master box. Mode 4 lists this system's name
// masters (TEV8SVQZ\QZ\MEI of the signed-in server, whose box is hidden);
// modes 5 and 6 list the estimating program's masters (TEV3SVYW\YW\MEI or
// TEV4SVYW\YW\MEI) of the server in the window's server box, listed again
// when the box is left. Every `*.MDF` of the folder is a row: name without
// extension, file date "YYYY/MM/DD", newest first, then by name.
//
// In its version modes 70, 80 and 90 ("建具取込") it finds a project of
// the structural take-off program (projects/kd_sources.h): version, server
// with its stored password, 接続, the data folder's tree, its project files
// or the register's projects of a folder; OK writes the chosen project's
// openings into the open project through its OpeningTarget.
#include "app/appstate.h"
#include "common/ui/modal_dialog.h"
#include "projects/kd_sources.h"

#include <memory>
#include <vector>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace platform {
class GridModel;
class GridView;
} // namespace platform

class frmTatIn : public dialogs::ModalDialog {
    Q_OBJECT
public:
    frmTatIn(app::AppState& s, QWidget* parent = nullptr);
    ~frmTatIn() override;

    // Prepares mode `mode` (4, 5 or 6) over `server` (modes 5 and 6; mode 4
    // lists the signed-in server) and lists at once; shown by the caller.
    void prepare(int mode, const QString& server);
    // Modes 4 to 6: shows the chooser modally, the mode when it closed; the
    // choice is in selMstFile() ("<name>.mdf", empty when none) and server().
    // Modes 70, 80, 90: shows the import window for that version over
    // `target` (set first with setTarget) without waiting, the program's
    // other windows blocked, and gives 0; the caller then selects the
    // version's option.
    int Display(int mode, const QString& server);
    void setTarget(std::unique_ptr<projects::kd::OpeningTarget> target) { target_ = std::move(target); }

    // ---- version modes ----
    // Option1_Click: the version of option 9, 10 or 11 (password, lists and server list anew).
    void selectVersion(int option);
    QRadioButton* option(int index) const;
    const projects::kd::Version* version() const { return version_; }
    // 接続: connects, checks the share and lists the data folder. False after a refusal's box.
    bool connectServer();
    // The folder of ImCombo's item `index`: its projects listed.
    void chooseFolder(int index);
    // A header click: sorts by that column alone, turning the direction.
    void sortBy(int column);
    const std::vector<projects::kd::ListRow>& rows() const { return rows_; }

    const QString& selMstFile() const { return selMstFile_; }
    QString server() const;
    int mode() const { return mode_; }
    platform::GridModel& list() { return *grid_; }
    // Lists the folder of the mode again (the server box left).
    void listMasters();
    void ok();

    QLabel* lblServer = nullptr;
    QLineEdit* cboServer = nullptr;
    QLineEdit* txtName = nullptr;
    platform::GridView* vaSpread1 = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;
    // version modes
    QGroupBox* Frame1 = nullptr;
    QComboBox* cmbSrv = nullptr;
    QLabel* lblPassword = nullptr;
    QLineEdit* txtPassword = nullptr;
    QPushButton* cmdConnect = nullptr;
    QLabel* Label3 = nullptr;
    QComboBox* ImCombo = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Lbl_DataFullPath = nullptr;
    QLabel* Label1 = nullptr;
    QGroupBox* SSFrame1 = nullptr;
    QRadioButton* SSOpt_Kai = nullptr;
    QRadioButton* SSOpt_Type = nullptr;

protected:
    void done(int r) override;

private:
    bool versionMode() const { return version_ != nullptr; }
    void showFor(bool versionMode);
    void fillServerList();
    void clearLists();
    void refused(const QString& text);
    void fillRows(std::vector<projects::kd::ListRow> rows, int minRows);
    void importChosen();

    app::AppState& s_;
    int mode_ = 4;
    std::unique_ptr<platform::GridModel> grid_;
    QString selMstFile_;
    QString listed_; // the server the list was read from
    // version modes
    const projects::kd::Version* version_ = nullptr;
    std::unique_ptr<projects::kd::OpeningTarget> target_;
    QRadioButton* options_[3] = {};
    QString localRoot_, shareRoot_;
    std::vector<projects::kd::RegisterRow> register_;
    bool registerRead_ = false;
    std::vector<projects::kd::ListRow> rows_;
    QWidget* kdRows_ = nullptr;
    bool nameDescending_ = false, dateAscending_ = false;
    bool released_ = false;
};
