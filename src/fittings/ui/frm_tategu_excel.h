#pragma once
// 建具Excel取込: the modal window over fittings::imports' workbook import.
// The workbook is chosen (参照 opens the file dialog in the data root's
// TEV8 folder) and only read; its visible sheets are listed, the chosen
// one imported into the floor-wise take-off, or the type take-off when
// both coexist and "タイプ別" is chosen.
#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QWidget;

namespace app { class OpenProject; }

namespace fittings::ui {

class Frm_TateguExcel : public QDialog {
    Q_OBJECT
public:
    explicit Frm_TateguExcel(app::OpenProject& project, QWidget* parent = nullptr);

    // Set_SheetList: the visible sheets of the workbook at `path`, the first selected.
    void Set_SheetList(const QString& path);
    // ChkInputFile: true (after its message) when the typed path is refused.
    bool ChkInputFile();
    // cmdOK: the checks, then the import; false when refused or failed.
    bool ok();

    QLineEdit* imtFormDir = nullptr;
    QPushButton* cmdRef = nullptr;
    QListWidget* lstSheetName = nullptr;
    QWidget* SSFrame2 = nullptr;
    QRadioButton* SSOpt_Kai = nullptr;
    QRadioButton* SSOpt_Type = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* Command1 = nullptr;

private:
    void chooseFile();

    app::OpenProject& project_;
    std::vector<int> sheetIndex_; // the workbook's index of each listed sheet
};

} // namespace fittings::ui
