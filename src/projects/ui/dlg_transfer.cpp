#include "projects/ui/dlg_transfer.h"

#include "projects/manager.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

dlgTransfer::dlgTransfer(projects::SingleMove move, projects::Manager* manager, QWidget* parent)
    : QDialog(parent), move_(std::move(move)), manager_(manager)
{
    setObjectName(QStringLiteral("dlgTransfer"));
    setWindowTitle(QStringLiteral("移動"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* g = new QGridLayout(this);
    g->addWidget(new QLabel(QStringLiteral("工事名称")), 0, 0);
    txtName = new QLineEdit(move_.name());
    txtName->setObjectName(QStringLiteral("txtName"));
    txtName->setReadOnly(true);
    g->addWidget(txtName, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("移動元")), 1, 0);
    Label2 = new QLabel(move_.source());
    Label2->setObjectName(QStringLiteral("Label2"));
    g->addWidget(Label2, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("移動先")), 2, 0);
    ImCombo = new QComboBox;
    ImCombo->setObjectName(QStringLiteral("ImCombo"));
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
    for (int i = 0; i < move_.folders().size(); ++i) {
        const QString folder = move_.folders()[i];
        const QString shown = folder.section(QLatin1Char('\\'), -2, -2);
        ImCombo->addItem(closed, QString(move_.depth(i) * 2, QLatin1Char(' ')) + shown, move_.keys()[i]);
    }
    ImCombo->setCurrentIndex(-1);
    g->addWidget(ImCombo, 2, 1);
    Label3 = new QLabel;
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setStyleSheet(QStringLiteral("color: blue"));
    g->addWidget(Label3, 3, 1);
    imDate1 = new QLineEdit(move_.date().toString(QStringLiteral("yyyy/MM/dd")));
    imDate1->setObjectName(QStringLiteral("imDate1"));
    imDate1->setVisible(false);
    cmdOK = new QPushButton(QStringLiteral("OK"));
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setEnabled(false); // until a folder is chosen
    cmdCancel = new QPushButton(QStringLiteral("閉じる"));
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    auto* h = new QHBoxLayout;
    h->addStretch();
    h->addWidget(cmdOK);
    h->addWidget(cmdCancel);
    g->addLayout(h, 4, 0, 1, 2);
    connect(ImCombo, &QComboBox::activated, this, &dlgTransfer::ImCombo_Click);
    connect(cmdOK, &QPushButton::clicked, this, &dlgTransfer::cmdOk_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &dlgTransfer::cmdCancel_Click);
}

void dlgTransfer::ImCombo_Click(int index)
{
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    for (int i = 0; i < ImCombo->count(); ++i)
        ImCombo->setItemIcon(i, i == index ? open : closed);
    move_.choose(index);
    cmdOK->setEnabled(move_.chosen() >= 0);
    Label3->setText(move_.destination());
    Label3->setToolTip(move_.destination());
}

void dlgTransfer::cmdOk_Click()
{
    if (move_.ok() == projects::SingleMove::After::Stay)
        return;
    if (manager_ && !move_.transferPath().isEmpty())
        manager_->dlgTransferPath = move_.transferPath();
    accept();
}
