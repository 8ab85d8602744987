#pragma once
// The CSV export screen "ＣＳＶ出力": the 31 kinds in two columns (階別集計
// and, with TYPE_COEXIST, タイプ別集計), the panels of the chosen kind
// (出力形式, 印刷数量の選択, 名称ｽﾍﾟｰｽ文字出力設定, 比較出力設定), the
// project's name and the output file name with 参照. A thin widget over
// Csv_Create::CsvExport: 実行 checks the calculation state and the name,
// asks before existing files go, and hands the run over; the dialog stays
// open for further runs and is disabled while one works. A kind whose
// report is not in the program's table is disabled.
#include "reports/csv/csv_create.h"
#include "app/lock_kind.h"

#include <QDialog>
#include <array>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace platform {
class Messages;
}

namespace Csv_Create_ui {

class Frm_CSV_OUT : public QDialog {
    Q_OBJECT
public:
    Frm_CSV_OUT(Csv_Create::CsvExport& run, platform::Messages& box, QWidget* parent = nullptr);

    // The work file prepared and the name box given its default (once,
    // before the dialog shows); 実行 follows the work file.
    void prepare();

    // The controls, for tests and scripted walks.
    QRadioButton* kindButton(int kind) const { return Option1_[size_t(kind)]; }
    QLineEdit* fileNameBox() const { return imtFileName_; }
    QPushButton* runButton() const { return Command1_; }
    QPushButton* closeButton() const { return Command2_; }
    QPushButton* referButton() const { return cmdRef_; }
    QRadioButton* severalFiles() const { return Option4_[1]; }
    QSpinBox* listsPerFile() const { return Frm3imNum1_; }
    QRadioButton* quantity2() const { return Option3_; }
    QCheckBox* compareBox() const { return chkDiff_; }
    QCheckBox* trimBox() const { return chkCharSpace_; }
    QGroupBox* outputFormPanel() const { return Frame3_; }
    QGroupBox* quantityPanel() const { return Frame2_; }

    int selectedKind() const;
    // 実行; true when files were written.
    bool Command1_Click();
    void cmdRef_Click();

private:
    void kindClicked(int kind);
    void outputFormClicked();

    Csv_Create::CsvExport& run_;
    platform::Messages& box_;
    std::array<QRadioButton*, 31> Option1_{};
    std::array<QRadioButton*, 2> Option4_{};
    QRadioButton* Option2_ = nullptr;
    QRadioButton* Option3_ = nullptr;
    QGroupBox* Frame2_ = nullptr;
    QGroupBox* Frame3_ = nullptr;
    QGroupBox* Frame4_ = nullptr;
    QGroupBox* Frame5_ = nullptr;
    QGroupBox* Frame7_ = nullptr;
    QLabel* Frm3lbl1_ = nullptr;
    QSpinBox* Frm3imNum1_ = nullptr;
    QCheckBox* chkCharSpace_ = nullptr;
    QCheckBox* chkDiff_ = nullptr;
    QLineEdit* ImText1_ = nullptr;
    QLineEdit* imtFileName_ = nullptr;
    QPushButton* cmdRef_ = nullptr;
    QPushButton* Command1_ = nullptr;
    QPushButton* Command2_ = nullptr;
};

// The manager's CSV出力 for a project: lock "57" on the project (refused with
// the holder's name while anybody holds a row on it), the project opened
// for the export, the dialog shown modally, the work file deleted and the
// lock given back on every path.
void ShowCsvExport(app::AppState& s, const QString& projectName, const mdlACT::ReportRegistry& registry,
                   mdlACT::ReportServices& services, QWidget* parent);

inline constexpr app::LockKind kCsvLock = app::LockKind::CsvOut;

} // namespace Csv_Create_ui
