#include "projects/ui/manager_dialogs.h"

#include "app/register.h"
#include "common/window_helpers.h"
#include "projects/commands.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QVBoxLayout>

void halfWidthOnly(QLineEdit* box)
{
    box->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[\\x20-\\x7E\\x{FF61}-\\x{FF9F}]*")), box));
}

// ---------------------------------------------------------------------------

Frm_DateUpdate::Frm_DateUpdate(app::AppState& s, const QString& name, const QString& date, const QString& number,
                               QWidget* parent)
    : QDialog(parent), s_(s), name_(name)
{
    setObjectName(QStringLiteral("Frm_DateUpdate"));
    setWindowTitle(QStringLiteral("ﾃﾞｰﾀ情報更新"));
    auto* g = new QGridLayout(this);
    g->addWidget(new QLabel(QStringLiteral("物件ファイル名")), 0, 0);
    Label1 = new QLabel(name);
    Label1->setObjectName(QStringLiteral("Label1"));
    g->addWidget(Label1, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("更新日付")), 1, 0);
    imDate1 = new QLineEdit(date);
    imDate1->setObjectName(QStringLiteral("imDate1"));
    imDate1->setInputMask(QStringLiteral("9999/99/99;_"));
    g->addWidget(imDate1, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("管理番号")), 2, 0);
    ImText1 = new QLineEdit(number);
    ImText1->setObjectName(QStringLiteral("ImText1"));
    ImText1->setMaxLength(20);
    halfWidthOnly(ImText1);
    g->addWidget(ImText1, 2, 1);
    OK = new QPushButton(QStringLiteral("更新"));
    OK->setObjectName(QStringLiteral("OK"));
    Cancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"));
    Cancel->setObjectName(QStringLiteral("Cancel"));
    auto* h = new QHBoxLayout;
    h->addStretch();
    h->addWidget(OK);
    h->addWidget(Cancel);
    g->addLayout(h, 3, 0, 1, 2);
    connect(OK, &QPushButton::clicked, this, &Frm_DateUpdate::OK_Click);
    connect(Cancel, &QPushButton::clicked, this, &Frm_DateUpdate::CANCEL_Click);
}

Frm_DateUpdate::~Frm_DateUpdate()
{
    if (!closed_)
        done(QDialog::Rejected);
}

void Frm_DateUpdate::Display(app::AppState& s, const QString& name, const QString& date, const QString& number,
                             QWidget* parent)
{
    Frm_DateUpdate d(s, name, date, number, parent);
    d.exec();
}

void Frm_DateUpdate::OK_Click()
{
    if (projects::dataInfoStore(s_, name_, imDate1->text(), ImText1->text()))
        accept();
}

void Frm_DateUpdate::done(int r)
{
    if (!closed_) {
        closed_ = true;
        projects::dataInfoClose(s_, name_);
    }
    QDialog::done(r);
}

// ---------------------------------------------------------------------------

int dlg_Seek::K_LEFT = -1;
int dlg_Seek::K_TOP = -1;

dlg_Seek::dlg_Seek(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlg_Seek"));
    setWindowTitle(QStringLiteral("検索"));
    auto* v = new QVBoxLayout(this);
    auto* h = new QHBoxLayout;
    h->addWidget(new QLabel(QStringLiteral("検索する文字列：")));
    ImText1 = new QLineEdit;
    ImText1->setObjectName(QStringLiteral("ImText1"));
    h->addWidget(ImText1);
    v->addLayout(h);
    auto* b = new QHBoxLayout;
    b->addStretch();
    const QString caps[2] = {QStringLiteral("次を検索"), QStringLiteral("閉じる")};
    for (int i = 0; i < 2; ++i) {
        Command1[i] = new QPushButton(caps[i]);
        Command1[i]->setObjectName(QStringLiteral("Command1(%1)").arg(i));
        connect(Command1[i], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
        b->addWidget(Command1[i]);
    }
    Command1[0]->setDefault(true);
    v->addLayout(b);
    if (K_LEFT > 0 && K_TOP > 0)
        move(K_LEFT, K_TOP);
    else
        func::CenterForm(this, QString());
}

int dlg_Seek::Display(QString& text, QWidget* parent)
{
    dlg_Seek d(parent);
    d.ImText1->setText(text);
    d.result = 1;
    d.exec();
    if (d.result == 0)
        text = d.ImText1->text().trimmed();
    return d.result;
}

void dlg_Seek::Command1_Click(int index)
{
    if (index == 0) {
        if (ImText1->text().trimmed().isEmpty())
            return;
        result = 0;
        accept();
    } else {
        reject();
    }
}

void dlg_Seek::done(int r)
{
    K_LEFT = pos().x();
    K_TOP = pos().y();
    QDialog::done(r);
}

// ---------------------------------------------------------------------------

Dlg_About::Dlg_About(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Dlg_About"));
    setWindowTitle(QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報"));
    auto* v = new QVBoxLayout(this);
    Label1 = new QLabel(QStringLiteral("TEV/仕上 for Windows Ver.8.0"));
    Label1->setObjectName(QStringLiteral("Label1"));
    const auto& ver = kyotu::kProgramVersion;
    Label2 = new QLabel(versionText(ver.major, ver.minor, ver.revision));
    Label2->setObjectName(QStringLiteral("Label2"));
    v->addWidget(Label1);
    v->addWidget(Label2);
    cmdOK = new QPushButton(QStringLiteral("OK"));
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    v->addWidget(cmdOK, 0, Qt::AlignRight);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
}

QString Dlg_About::versionText(int major, int minor, int revision)
{
    return QStringLiteral("製品ﾊﾞｰｼﾞｮﾝ  %1.%2.%3").arg(major).arg(minor).arg(revision, 4, 10, QLatin1Char('0'));
}

void Dlg_About::Display(QWidget* parent)
{
    Dlg_About d(parent);
    func::CenterForm(&d, QString());
    d.exec();
}
