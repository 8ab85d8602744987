#pragma once
// The project manager's dialogs over the project file operations: "新規作成"
// (a new project in the current folder), "削除物件選択" (projects deleted
// from the trash for good), "図面複写" with its choice list, the batch
// dialogs over the projects of a folder ("一括削除", "一括移動選択"), "削除"
// (delete or trash the selected project) and "複写" / "名前の変更" (copy or
// rename it). Each holds its lock from the opener and releases it when it
// closes, by whatever path.
#include "app/appstate.h"
#include "projects/copy_rename.h"
#include "projects/manager.h"

#include <QDialog>

#include <array>
#include <functional>

class QLabel;
class QListWidget;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

class Frm_DELETE : public QDialog {
    Q_OBJECT
public:
    // The project's lock "31" is taken by the opener.
    Frm_DELETE(app::AppState& s, const QString& name, QWidget* parent = nullptr);
    ~Frm_DELETE() override;

    void Command1_Click();

    QLineEdit* Text1 = nullptr;
    QRadioButton* Option1 = nullptr;
    QRadioButton* Option2 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;

protected:
    void done(int r) override;

private:
    void release();
    app::AppState& s_;
    QString name_;
    bool released_ = false;
};

class Frm_Copy : public QDialog {
    Q_OBJECT
public:
    // rename false: "複写", true: "名前の変更". The source's lock "30" is
    // taken by the opener.
    Frm_Copy(app::AppState& s, const QString& source, bool rename, QWidget* parent = nullptr);
    ~Frm_Copy() override;

    void close_Click();
    // The manager's list refresh, set by the opener (null: none).
    projects::ListRefresh* listRefresh = nullptr;

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* Text1 = nullptr;
    QLineEdit* Text2 = nullptr;
    QPushButton* closeButton = nullptr;
    QPushButton* Insert = nullptr;

protected:
    void done(int r) override;

private:
    void release();
    app::AppState& s_;
    QString source_;
    bool rename_;
    bool released_ = false;
};

// What fills a project created from a building model (the manager's run of
// the link program in its second mode on the new database "Q80_<name>").
class IfcDataFill {
public:
    virtual ~IfcDataFill() = default;
    virtual void InputIfcData(const QString& database) = 0;
};

class frmNew : public QDialog {
    Q_OBJECT
public:
    explicit frmNew(app::AppState& s, QWidget* parent = nullptr);

    // The creation; true when the dialog closed after it (the outcome in `created`).
    void cmdOk_Click();
    bool created = false; // the new project is made and open
    projects::NewProjectResult result; // created: the locks and masters its creation holds
    QString createdName;        // created: the new project's name
    // Set by the opener before the dialog shows: the project of a
    // building-model import, whose name the load proposes from BIM.ini.
    bool IFCFLG = false;
    // With IFCFLG: fills the project once it is created, with this dialog
    // disabled meanwhile (null: nothing is filled).
    IfcDataFill* ifcFill = nullptr;
    // The manager's list refresh, set by the opener (null: none).
    projects::ListRefresh* listRefresh = nullptr;
    // Runs once when the dialog first shows: the caption and proposed name
    // of the building-model import.
    void Form_Load();

    QLineEdit* txtName = nullptr;
    QLineEdit* txtNumber = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    void reject() override;
    void showEvent(QShowEvent* e) override;

private:
    app::AppState& s_;
    bool loaded_ = false;
};

class dlgTrashDelete : public QDialog {
    Q_OBJECT
public:
    explicit dlgTrashDelete(app::AppState& s, QWidget* parent = nullptr);

    // The trashed projects, newest first (at least 12 rows).
    void Mst_Read_Proc();
    void cmdDelete_Click();
    void setAllChecked(bool on);

    QTableWidget* vaSpread1 = nullptr;
    QPushButton* cmdAllSelect = nullptr;
    QPushButton* cmdAllChkCalcel = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdCalcel = nullptr;

private:
    app::AppState& s_;
};

class Frm_DSelect : public QDialog {
    Q_OBJECT
public:
    Frm_DSelect(app::AppState& s, projects::DSelectMode mode, QWidget* parent = nullptr);
    // The same list over given entries (the restore selection of trashed projects).
    Frm_DSelect(const QString& caption, const QString& label, const QStringList& entries, QWidget* parent = nullptr);
    // 1 with the chosen text when a row was confirmed, 0 otherwise.
    static int Display(app::AppState& s, projects::DSelectMode mode, QString& chosen, QWidget* parent = nullptr);
    void cmdOK_Click();

    QLabel* Label1 = nullptr;
    QListWidget* vaSpread1 = nullptr;
private:
    void build(const QString& label, const QStringList& entries);

public:
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    int result = 0;
    QString chosen;
};

class Frm_Copy2 : public QDialog {
    Q_OBJECT
public:
    // kind 1 copy / 2 rename of a drawing folder, 3 / 4 of a shot-drawing folder.
    Frm_Copy2(app::AppState& s, projects::DrawingKind kind, QWidget* parent = nullptr);
    void close_Click();

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* imText2 = nullptr;
    QLineEdit* imText1 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* closeButton = nullptr;
    QPushButton* Insert = nullptr;

private:
    app::AppState& s_;
    projects::DrawingKind kind_;
};

// The projects of one folder with a check box each (at least 100 rows),
// "全選択" and "全解除"; the batch dialogs build on it.
class FolderProjectsDialog : public QDialog {
    Q_OBJECT
public:
    FolderProjectsDialog(app::AppState& s, const QString& folder, QWidget* parent = nullptr);
    void setAllChecked(bool on);
    // The names of the ticked rows, in row order.
    QStringList checkedNames() const;

    QLineEdit* imText2 = nullptr;
    QTableWidget* vaSpread1 = nullptr;
    QPushButton* cmdAllCheck = nullptr;
    QPushButton* cmdAllClear = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    // A click on the heading of 管理番号, 工事名称, 更新日付 or 編集状況 sorts the rows by it.
    void sortByHeadings();

    app::AppState& s_;
    QString folder_;
    class QVBoxLayout* layout_ = nullptr;

private:
    std::array<bool, 5> lastAscending_{}; // per column: its last sort went up
};

class Frm_DELETE2 : public FolderProjectsDialog {
    Q_OBJECT
public:
    Frm_DELETE2(app::AppState& s, const QString& folder, QWidget* parent = nullptr);
    void cmdOk_Click();
    // The manager's list refresh, set by the opener (null: none).
    projects::ListRefresh* listRefresh = nullptr;

    QRadioButton* Option1 = nullptr;
    QRadioButton* Option2 = nullptr;
};

class Frm_MoveSelect : public FolderProjectsDialog {
    Q_OBJECT
public:
    // handOver receives the folders and names of the ticked projects.
    Frm_MoveSelect(app::AppState& s, const QString& folder,
                   std::function<void(const QStringList& folders, const QStringList& names)> handOver,
                   QWidget* parent = nullptr);
    void cmdOk_Click();

private:
    std::function<void(const QStringList&, const QStringList&)> handOver_;
};
