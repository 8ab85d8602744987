#include "projects/ui/frm_tat_in.h"

#include "app/name_master_tables.h"
#include "platform/grid/gridmodel.h"
#include "platform/messages.h"
#include "platform/ui/gridview.h"
#include "projects/master_files.h"
#include "projects/ui/frm_mst_edit.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

frmTatIn::frmTatIn(app::AppState& s, QWidget* parent)
    : ModalDialog(parent), s_(s), grid_(masterlist::model(QStringLiteral("ﾏｽﾀｰ名称")))
{
    setObjectName(QStringLiteral("frmTatIn"));
    setWindowTitle(QStringLiteral("名称ﾏｽﾀｰ選択"));
    lblServer = new QLabel(QStringLiteral("サーバー"), this);
    cboServer = new QLineEdit(this);
    cboServer->setObjectName(QStringLiteral("cboServer"));
    txtName = new QLineEdit(this);
    txtName->setObjectName(QStringLiteral("txtName"));
    vaSpread1 = new platform::GridView(this);
    vaSpread1->setObjectName(QStringLiteral("vaSpread1"));
    vaSpread1->setGridModel(grid_.get());
    cmdOk = new QPushButton(QStringLiteral("OK"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdCancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    for (QPushButton* b : {cmdOk, cmdCancel})
        b->setAutoDefault(false);
    connect(cmdOk, &QPushButton::clicked, this, [this] { ok(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        selMstFile_.clear();
        closeByButton(QDialog::Rejected);
    });
    connect(cboServer, &QLineEdit::editingFinished, this, [this] {
        if (cboServer->text().trimmed() != listed_)
            listMasters();
    });
    connect(vaSpread1, &platform::GridView::cellDoubleClicked, this, [this](int, int row) {
        if (row > 0)
            ok();
    });
    connect(vaSpread1, &platform::GridView::leaveCell, this, [this](int, int, int, int newRow, bool*) {
        if (newRow > 0)
            txtName->setText(grid_->text(1, newRow).trimmed());
    });

    auto* server = new QHBoxLayout;
    server->addWidget(lblServer);
    server->addWidget(cboServer, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(server);
    layout->addWidget(txtName);
    layout->addWidget(vaSpread1, 1);
    layout->addLayout(buttons);
    resize(420, 360);
}

frmTatIn::~frmTatIn() = default;

QString frmTatIn::server() const { return mode_ == 4 ? s_.serverName : cboServer->text().trimmed(); }

void frmTatIn::prepare(int mode, const QString& server)
{
    mode_ = mode == 5 || mode == 6 ? mode : 4;
    selMstFile_.clear();
    const bool other = mode_ != 4;
    lblServer->setVisible(other);
    cboServer->setVisible(other);
    cboServer->setText(other && !server.trimmed().isEmpty() ? server.trimmed() : s_.serverName);
    listMasters();
}

int frmTatIn::Display(int mode, const QString& server)
{
    prepare(mode, server);
    showModal();
    return mode_;
}

void frmTatIn::listMasters()
{
    listed_ = server();
    grid_->clearAll();
    txtName->clear();
    QString share;
    const QString folder = kyotu::NameMasterFolder(s_, mode_, listed_, &share);
    if (folder.isEmpty() || !QDir(folder).isReadable()) {
        grid_->setMaxRows(1);
        platform::msgBox(folder.isEmpty() ? kyotu::ShareMissing(listed_, share)
                                          : QStringLiteral("指定したサーバーは、'%1'が共有されていないか、存在しません。").arg(share),
                         platform::mb::Critical, QStringLiteral("確認"));
        return;
    }
    masterlist::fill(*grid_, projects::MdfFiles(folder));
    txtName->setText(grid_->text(1, 1).trimmed());
}

void frmTatIn::ok()
{
    const QString name = txtName->text().trimmed();
    selMstFile_ = name.isEmpty() ? QString() : name + QStringLiteral(".mdf");
    closeByButton(name.isEmpty() ? QDialog::Rejected : QDialog::Accepted);
}
