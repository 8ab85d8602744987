#pragma once
// `Frm_DataConvIn` (Ver.3.0 データ取込): the source of an import of version
// 3.2, 3.5 or 4.0. The server list `cmbSrv` names "(local)", the signed-in
// server's share, whose older folders (`TEV3SV`, `TEV3SVQZ`, `TEV4SVQZ`) are
// checked (`Srv_ShareChk`) and listed (`FileList_Set`, newest first, a
// header click sorting by its column); OK
// takes the file of the row. "FDD保存形式の選択" takes the first volume of
// a save through the file dialog and hands it to the FDD choice
// (`FddSource::Take`); its work folder goes with the result.
#include "common/ui/modal_dialog.h"
#include "exchange/older/vxm_runs.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace app { struct AppState; }

namespace modVer3Conv::ui {

class Frm_DataConvIn : public dialogs::ModalDialog {
    Q_OBJECT
public:
    Frm_DataConvIn(app::AppState& s, int versionCode, int kind, QWidget* parent = nullptr);
    ~Frm_DataConvIn() override;

    // The way of a conversion: only an input asks for its source.
    enum class Direction { Input = 0, Output = 1 };
    // The dialog shown modally for an input; empty when cancelled or for an output.
    static SourceChoice Display(app::AppState& s, Direction direction, int versionCode, int kind,
                                QWidget* parent = nullptr);

    // The folder of the kind's older files under the share root, and their pattern.
    static QString olderFolder(const QString& shareRoot, int versionCode, int kind);
    static QString olderPattern(int versionCode, int kind);

    QComboBox* cmbSrv = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QTableWidget* vaSpread1 = nullptr;
    QLineEdit* txtName = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* Command1 = nullptr;

    // The server check and the list; false after its message.
    bool cmbSrv_Click();
    void cmdOk_Click();
    void Command1_Click();
    // A click on a column header: the rows sorted by that column, each
    // column alternating (the name first descending, the date first
    // ascending); the first row becomes the chosen one.
    void vaSpread1_HeaderClick(int column);

    SourceChoice takeResult() { return std::move(result_); }

private:
    bool Srv_ShareChk();
    void FileList_Set();

    app::AppState& s_;
    int version_, kind_;
    SourceChoice result_;
    bool nextDescending_[2] = {true, false};
};

} // namespace modVer3Conv::ui
