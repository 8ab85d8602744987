#pragma once
// The method dialog of the calculation ("計算方法選択"): チェック計算処理 or
// 計算式チェックなし集計処理, 実行 or ｷｬﾝｾﾙ.
#include <QDialog>

class QRadioButton;
class QPushButton;

class Frm_CalcSelect : public QDialog {
    Q_OBJECT
public:
    explicit Frm_CalcSelect(QWidget* owner = nullptr);

    // Shows the dialog modally: 0 when 実行 was pressed, 1 otherwise;
    // `method` becomes 1 when 計算式チェックなし集計処理 was selected, else 0.
    static int Display(int& method, QWidget* owner = nullptr);

    QRadioButton* option(int index) const { return options_[index]; }
    QPushButton* command(int index) const { return commands_[index]; }
    int result() const { return result_; }
    int method() const { return method_; }

private:
    void press(int index);

    QRadioButton* options_[2] = {};
    QPushButton* commands_[2] = {};
    int result_ = 1;
    int method_ = 0;
};
