/*
 * Builds a dialog of radio buttons and check boxes, shows only the groups that suit the kind of
 * room, and turns their state into a choice record. The constructor hides and presets the groups,
 * accept() reads the widgets into choice_, and ask() runs the whole exchange modally.
 */
#include "takeoff/ui/frm_confirmation_message.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace takeoff::ui {

FrmConfirmationMessage::FrmConfirmationMessage(int kind, bool bimOptions, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmConfirmationMessage"));
    setWindowTitle(QStringLiteral("部屋データ作成確認"));
    auto* root = new QVBoxLayout(this);
    root->addWidget(new QLabel(QStringLiteral("同じ部屋No、部屋名、天井高の部屋が存在する場合"), this));
    auto* frame1 = new QWidget(this);
    frame1->setObjectName(QStringLiteral("Frame1"));
    auto* f1 = new QVBoxLayout(frame1);
    // The index is the meaning, not the place on screen: entry 1 is shown first and is the
    // default, so an untouched dialog gives flag 2.
    option1_[1] = new QRadioButton(QStringLiteral("別の部屋として取り込む"), frame1);
    option1_[0] = new QRadioButton(QStringLiteral("同一の部屋に取り込む"), frame1);
    f1->addWidget(option1_[1]);
    f1->addWidget(option1_[0]);
    option1_[1]->setChecked(true);
    root->addWidget(frame1);

    label2_ = new QLabel(QStringLiteral("増減式セット方法"), this);
    root->addWidget(label2_);
    // Radio buttons exclude each other within one parent widget, so this second frame keeps the
    // formula pair independent of the pair in Frame1.
    frame2_ = new QWidget(this);
    frame2_->setObjectName(QStringLiteral("Frame2"));
    auto* f2 = new QVBoxLayout(frame2_);
    option2_[0] = new QRadioButton(QStringLiteral("SLMをセットする"), frame2_);
    option2_[1] = new QRadioButton(QStringLiteral("自動演算をセットする"), frame2_);
    f2->addWidget(option2_[0]);
    f2->addWidget(option2_[1]);
    option2_[0]->setChecked(true);
    root->addWidget(frame2_);

    label3_ = new QLabel(QStringLiteral("BIM連携オプション"), this);
    check1_ = new QCheckBox(QStringLiteral("部屋形状をセットする"), this);
    check2_ = new QCheckBox(QStringLiteral("建具・開口情報を増減式にセットする"), this);
    root->addWidget(label3_);
    root->addWidget(check1_);
    root->addWidget(check2_);

    auto* bar = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("実行"), this);
    ok->setObjectName(QStringLiteral("OKButton"));
    auto* cancel = new QPushButton(QStringLiteral("キャンセル"), this);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    bar->addStretch();
    bar->addWidget(ok);
    bar->addWidget(cancel);
    root->addLayout(bar);
    connect(ok, &QPushButton::clicked, this, &FrmConfirmationMessage::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // The formula method only for exterior rooms; the building-model options
    // only for interior rooms of a project that has their outlines.
    const bool exterior = kind == 1;
    label2_->setVisible(exterior);
    frame2_->setVisible(exterior);
    // Hidden boxes are also unticked, so accept() can read them without knowing the kind. With
    // kind 0 and bimOptions true both start ticked and give 1 and 1; with kind 1 or 2 both give 0.
    const bool bim = kind == 0 && bimOptions;
    for (QWidget* w : {static_cast<QWidget*>(label3_), static_cast<QWidget*>(check1_), static_cast<QWidget*>(check2_)})
        w->setVisible(bim);
    check1_->setChecked(bim);
    check2_->setChecked(bim);
}

void FrmConfirmationMessage::accept()
{
    // Flag is 1 or 2 here, never 0, which leaves 0 to mark a dialog that was not confirmed. The
    // record is filled before QDialog::accept() ends the modal loop.
    choice_.flag = option1_[0]->isChecked() ? 1 : 2;
    choice_.zogenFlag = option2_[1]->isChecked() ? 1 : 0;
    choice_.shotData = check1_->isChecked() ? 1 : 0;
    choice_.tateguKaikoData = check2_->isChecked() ? 1 : 0;
    QDialog::accept();
}

shape::RoomCreationChoice FrmConfirmationMessage::ask(int kind, bool bimOptions, QWidget* parent)
{
    FrmConfirmationMessage w(kind, bimOptions, parent);
    // The result of exec() is not needed because the flag tells the caller about a cancel. The
    // choice is returned by value, as the dialog ends with this call.
    w.exec();
    return w.choice();
}

} // namespace takeoff::ui
