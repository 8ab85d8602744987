#include "exchange/outside/ui/frm_sekisan_message.h"

#include "platform/messages.h"
#include "platform/paths.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace exchange::outside::ui {

namespace mb = platform::mb;

Frm_SekisanMessage::Frm_SekisanMessage(app::AppState& s, const QString& projectName, platform::Messages& box, QWidget* parent)
    : QDialog(parent), s_(s), project_(projectName.trimmed()), box_(box)
{
    setObjectName(QStringLiteral("Frm_SekisanMessage"));
    setWindowTitle(QStringLiteral("建築積算メッセージ出力"));
    auto* top = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("建築積算データ"), this);
    title->setObjectName(QStringLiteral("LblTitle"));
    top->addWidget(title);

    auto* grid = new QGridLayout;
    auto* label2 = new QLabel(QStringLiteral("物件ファイル名"), this);
    label2->setObjectName(QStringLiteral("Label2"));
    lblFileName_ = new QLabel(project_, this);
    lblFileName_->setObjectName(QStringLiteral("lblFileName"));
    auto* label3 = new QLabel(QStringLiteral("出力ファイル名"), this);
    label3->setObjectName(QStringLiteral("Label3"));
    txtFileName_ = new QLineEdit(DefaultPath(project_), this);
    txtFileName_->setObjectName(QStringLiteral("txtFileName"));
    txtFileName_->setReadOnly(true); // a path: changed through 参照
    txtFileName_->setMinimumWidth(360);
    auto* browse = new QPushButton(QStringLiteral("参照"), this);
    browse->setObjectName(QStringLiteral("CmdBtn3"));
    grid->addWidget(label2, 0, 0);
    grid->addWidget(lblFileName_, 0, 1);
    grid->addWidget(label3, 1, 0);
    grid->addWidget(txtFileName_, 1, 1);
    grid->addWidget(browse, 1, 2);
    cmbPattern_ = new QComboBox(this);
    cmbPattern_->setObjectName(QStringLiteral("cmbPattern"));
    for (const char16_t* p : {u"変換パターン１", u"変換パターン２", u"変換パターン３", u"変換パターン４", u"変換パターン５"})
        cmbPattern_->addItem(QString::fromUtf16(p));
    cmbPattern_->setEnabled(false);
    cmdConvCode_ = new QPushButton(QStringLiteral("コード変換設定"), this);
    cmdConvCode_->setObjectName(QStringLiteral("cmdConvCode"));
    cmdConvCode_->setEnabled(false);
    grid->addWidget(cmbPattern_, 2, 1);
    grid->addWidget(cmdConvCode_, 2, 2);
    top->addLayout(grid);

    bar_ = new QProgressBar(this);
    bar_->setObjectName(QStringLiteral("Bar1"));
    bar_->setRange(0, 100);
    bar_->setVisible(false);
    top->addWidget(bar_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("CmdBtn0"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    cancel->setObjectName(QStringLiteral("CmdBtn1"));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    top->addLayout(buttons);

    connect(ok, &QPushButton::clicked, this, &Frm_SekisanMessage::okClicked);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(browse, &QPushButton::clicked, this, &Frm_SekisanMessage::browseClicked);
}

QString Frm_SekisanMessage::DefaultPath(const QString& projectName)
{
    return platform::paths::shown(platform::paths::workstationPath(projectName.trimmed() + QStringLiteral(".CSV")));
}

void Frm_SekisanMessage::browseClicked()
{
    platform::FileDialogRequest r;
    r.title = QStringLiteral("建築積算メッセージ出力　ファイル選択");
    r.folder = platform::paths::workstationPath();
    r.fileName = txtFileName_->text();
    r.filter = QStringLiteral("出力ﾌｧｲﾙ(*.csv)|*.csv");
    r.save = true;
    const std::optional<QString> chosen = box_.fileDialog(r);
    if (chosen && !chosen->trimmed().isEmpty())
        txtFileName_->setText(*chosen);
}

void Frm_SekisanMessage::okClicked()
{
    const QString path = txtFileName_->text();
    if (path.trimmed().isEmpty())
        return;
    if (QFileInfo::exists(path) &&
        box_.msgBox(QStringLiteral("既にファイルが存在します。上書きしますか？"), mb::YesNo, QStringLiteral("建築積算メッセージ")) != mb::Yes)
        return;
    bar_->setValue(0);
    bar_->setVisible(true);
    last_ = WriteMessageFile(s_, project_, path, box_, this);
    bar_->setVisible(false);
}

void Frm_SekisanMessage::setProgress(int value)
{
    bar_->setValue(value);
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void SekisanMessageScreens::output(const QString& projectName, QWidget* parent)
{
    if (projectName.trimmed().isEmpty())
        return;
    Frm_SekisanMessage d(s_, projectName, platform::Messages::current(), parent);
    d.exec();
}

} // namespace exchange::outside::ui
