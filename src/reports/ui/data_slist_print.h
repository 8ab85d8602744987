#pragma once
// The dialog 出力指示 (`Data_SList_Print`) of the finish-list file print:
// the first page number, whether specification lines print, whether place
// names print on the base-material lines too, a date in one of three forms,
// screen or printer, and a part range. "Ｏ Ｋ" prints and leaves the dialog
// open for another print; "終了" closes it.
#include "common/ui/modal_dialog.h"
#include "reports/library_list.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class Data_SList_Print : public dialogs::ModalDialog {
    Q_OBJECT
public:
    // `basicInfo` gives the switches' defaults (may be null); `sources` the
    // library and its masters; `server` the signed-in server's name.
    Data_SList_Print(const QString& server, const PrintSaglstf::Sources& sources, platform::db::Connection* basicInfo,
                     mdlACT::ReportServices& services, QWidget* parent = nullptr);

    // The nine cells "Ｏ Ｋ" prints with, from the controls as they stand.
    QStringList cells() const;
    // "Ｏ Ｋ": the print (after "サーバー名取得エラー" when the server is not known).
    void Command1_Click();

    QLineEdit* Text11 = nullptr; // 開始頁
    QRadioButton* Option8 = nullptr; // 規格行を出力する
    QRadioButton* Option7 = nullptr; // 規格行を出力しない
    QRadioButton* Option6 = nullptr; // 下地材行の場所名称も出力する
    QRadioButton* Option5 = nullptr; // 主仕上行の場所名称のみ出力する
    QComboBox* Combo4 = nullptr;     // date form
    QCheckBox* Check19 = nullptr;    // 日付印刷
    QLineEdit* Text3 = nullptr;      // year
    QLineEdit* Text7 = nullptr;      // month
    QLineEdit* Text8 = nullptr;      // day
    QRadioButton* Option4 = nullptr; // 画面
    QRadioButton* Option3 = nullptr; // プリンター
    QCheckBox* Check1 = nullptr;     // 範囲
    QComboBox* Combo1 = nullptr;     // 部位１
    QComboBox* Combo2 = nullptr;     // 部位２
    QPushButton* Command1 = nullptr; // Ｏ Ｋ
    QPushButton* Command2 = nullptr; // 終了

private:
    void Check19_Click();
    void Check1_Click();
    void Combo1_Click();

    QString server_;
    PrintSaglstf::Sources sources_;
    mdlACT::ReportServices& services_;
    QList<QWidget*> dateControls_, rangeControls_;
};
