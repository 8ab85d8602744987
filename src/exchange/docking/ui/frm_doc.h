#pragma once
// The other-project picker `frmDoc` (他物件参照, 比較印刷): a server of the
// history (`cmbSrv`, editable), a data folder of its share (`ImCombo`), a
// project of that folder (`vaSpread1`, 物件名称 and 更新日付, sorted by a
// header click) and OK / ｷｬﾝｾﾙ. It reads the chosen server's register
// through a connection of its own on that server's basic-information
// database. A reference takes no lock; the comparison print refuses a
// project that has any lock row (named by its holder) and holds "90" on
// the chosen project until the picker closes.
//
// OtherProjects is the program's app::ProjectPicker: every caller that
// needs another project (the comparison print, the references of another
// project) gets the picker through it.
#include "app/appstate.h"
#include "app/project_picker.h"
#include "exchange/docking/doc_picker.h"

#include <QDialog>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace docking::ui {

class frmDoc : public QDialog {
    Q_OBJECT
public:
    frmDoc(app::AppState& s, app::ProjectPicker::Purpose purpose, const QString& current, QWidget* parent = nullptr);
    // The docking kind (仕上ﾄﾞｯｷﾝｸﾞ): OK refuses a project of another server
    // and a project that has any lock row (named by its holder), and then
    // takes "90" on the chosen project in one serialised step. Every
    // refusal comes before the take. The caller releases both "90" rows
    // (mdlChgSQL::HaitaUnlock90 with GetDocName() and the open project).
    struct Docking {};
    frmDoc(Docking, app::AppState& s, const QString& current, QWidget* parent = nullptr);
    ~frmDoc() override;

    // `DisplayModal`: shows the picker modally; 0 after OK, 1 when cancelled.
    int DisplayModal();
    // `GetDocName`: the chosen database ("Q80_" + name), empty before OK.
    QString GetDocName() const { return docDbName_; }
    // The server of the chosen project as typed in cmbSrv (empty: the
    // signed-in server).
    QString chosenServer() const { return chosenServer_; }

    // `Set_Combo`: connects to the server of cmbSrv and rebuilds the folder tree.
    void Set_Combo();
    // `ImCombo` Click: the folder of item `index` and its project list.
    void selectFolder(int index);
    // A header click of the project list (1 name, 2 date).
    void sortColumn(int column);
    void cmdOk_Click();
    // Gives up the comparison's "90" row (also done when the picker goes).
    void releaseComparison();

    QComboBox* cmbSrv = nullptr;
    QComboBox* ImCombo = nullptr;
    QLabel* Lbl_DataFullPath = nullptr;
    QLabel* Label1 = nullptr;
    QTableWidget* vaSpread1 = nullptr;
    QLineEdit* txtName = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;

private:
    void showList();
    void takeActiveName();

    app::AppState& s_;
    app::ProjectPicker::Purpose purpose_;
    bool docking_ = false;
    QString current_;
    std::unique_ptr<platform::db::Connection> kihon_; // cnOtherKihon
    QString shareRoot_;
    QString selFolder_;
    QString folderKey_; // the selected folder's item key (stored form)
    std::vector<FolderItem> folders_;
    ProjectList list_;
    QString docDbName_;
    QString chosenServer_;
    QString comparisonHeld_; // the comparison's "90" row, until the picker closes
};

// The program's picker of another project.
class OtherProjects : public app::ProjectPicker {
public:
    explicit OtherProjects(app::AppState& s) : s_(s) {}
    std::optional<Choice> choose(QWidget* owner, Purpose purpose, const QString& current) override;

private:
    app::AppState& s_;
};

} // namespace docking::ui
