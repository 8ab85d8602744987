/*
 * Builds a modal dialog with two method choices and two command buttons, and hands the choice back
 * through a static call. Both buttons lead to press, which stores the method and the result and
 * then ends the dialog, so the caller reads the stored fields and not the dialog code.
 */
#include "calc/ui/frm_calc_select.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

Frm_CalcSelect::Frm_CalcSelect(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("Frm_CalcSelect"));
    setWindowTitle(QStringLiteral("計算方法選択"));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("計算方法を選択してください。"), this);
    label->setObjectName(QStringLiteral("Label1"));
    layout->addWidget(label);
    auto* frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    auto* inner = new QVBoxLayout(frame);
    const char* texts[] = {"チェック計算処理", "計算式チェックなし集計処理"};
    for (int i = 0; i < 2; ++i) {
        options_[i] = new QRadioButton(QString::fromUtf8(texts[i]), frame);
        options_[i]->setObjectName(QStringLiteral("Option1_%1").arg(i));
        inner->addWidget(options_[i]);
    }
    // One option is checked from the start, so press finds a selection even when the user touches
    // neither.
    options_[0]->setChecked(true);
    layout->addWidget(frame);
    auto* buttons = new QHBoxLayout;
    const char* captions[] = {"実行", "ｷｬﾝｾﾙ"};
    for (int i = 0; i < 2; ++i) {
        commands_[i] = new QPushButton(QString::fromUtf8(captions[i]), this);
        commands_[i]->setObjectName(QStringLiteral("Command1_%1").arg(i));
        connect(commands_[i], &QPushButton::clicked, this, [this, i] { press(i); });
        buttons->addWidget(commands_[i]);
    }
    commands_[0]->setDefault(true);
    layout->addLayout(buttons);
}

void Frm_CalcSelect::press(int index)
{
    // The method is taken for the cancel button too; callers must test the result before using it.
    method_ = options_[1]->isChecked() ? 1 : 0;
    result_ = index == 0 ? 0 : 1;
    accept();
}

int Frm_CalcSelect::Display(int& method, QWidget* owner)
{
    Frm_CalcSelect f(owner);
    f.exec();
    // Closed by the window button: result 1, method 0.
    method = f.method_;
    return f.result_;
}
