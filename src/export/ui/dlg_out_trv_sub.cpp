#include "export/ui/dlg_out_trv_sub.h"

#include "export/kikaku_settings.h"
#include "platform/messages.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

dlg_OutTrvSub::dlg_OutTrvSub(app::AppState& s, QString iniFile, QWidget* parent)
    : QDialog(parent), s_(s), ini_(std::move(iniFile))
{
    setObjectName(QStringLiteral("dlg_OutTrvSub"));
    setWindowTitle(QStringLiteral("規格上段設定"));
    setModal(true);
    auto* root = new QVBoxLayout(this);
    auto* frame = new QGroupBox;
    auto* fv = new QVBoxLayout(frame);
    Option1[0] = new QRadioButton(QStringLiteral("規格名称を上段に詰めない　（通常の設定）"));
    Option1[0]->setObjectName(QStringLiteral("Option1(0)"));
    Option1[1] = new QRadioButton(QStringLiteral("規格名称を上段に詰めて出力する"));
    Option1[1]->setObjectName(QStringLiteral("Option1(1)"));
    fv->addWidget(Option1[0]);
    fv->addWidget(Option1[1]);
    root->addWidget(frame);
    auto* row = new QHBoxLayout;
    Label1 = new QLabel(QStringLiteral("指示記号"));
    Label1->setObjectName(QStringLiteral("Label1"));
    imText1 = new QLineEdit;
    imText1->setObjectName(QStringLiteral("imText1"));
    imText1->setMaxLength(255);
    row->addWidget(Label1);
    row->addWidget(imText1, 1);
    root->addLayout(row);
    auto* buttons = new QHBoxLayout;
    Command1[0] = new QPushButton(QStringLiteral("OK"));
    Command1[0]->setObjectName(QStringLiteral("Command1(0)"));
    Command1[1] = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"));
    Command1[1]->setObjectName(QStringLiteral("Command1(1)"));
    buttons->addStretch(1);
    buttons->addWidget(Command1[0]);
    buttons->addWidget(Command1[1]);
    root->addLayout(buttons);
    Option1[0]->setChecked(true);
    for (QRadioButton* r : Option1)
        connect(r, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                optionRules();
        });
    connect(Command1[0], &QPushButton::clicked, this, [this] { ok(); });
    connect(Command1[1], &QPushButton::clicked, this, &QDialog::reject);
    optionRules();
}

void dlg_OutTrvSub::Display()
{
    KikakuJoudan_Read();
    exec();
}

void dlg_OutTrvSub::KikakuJoudan_Read()
{
    const dlg_OutTrvSub_logic::KikakuJoudan k = dlg_OutTrvSub_logic::KikakuJoudan_Read(ini_);
    Option1[k.upper ? 1 : 0]->setChecked(true);
    imText1->setText(k.symbol);
    optionRules();
}

void dlg_OutTrvSub::KikakuJoudan_Write()
{
    dlg_OutTrvSub_logic::KikakuJoudan_Write(ini_, {Option1[1]->isChecked(), imText1->text()}, s_.nameMarks);
}

void dlg_OutTrvSub::optionRules()
{
    const bool upper = Option1[1]->isChecked();
    imText1->setEnabled(upper);
    QPalette p = Label1->palette();
    p.setColor(QPalette::WindowText, upper ? palette().color(QPalette::ButtonText) : QColor(128, 128, 128));
    Label1->setPalette(p);
}

void dlg_OutTrvSub::ok()
{
    // Only half-width blanks make a symbol empty: a full-width blank is a
    // mark like any other character.
    if (Option1[1]->isChecked() && imText1->text().count(u' ') == imText1->text().size()) {
        platform::msgBox(QStringLiteral("指示記号を入力してください"), platform::mb::Exclamation, QStringLiteral("確認"));
        return;
    }
    KikakuJoudan_Write();
    accept();
}
