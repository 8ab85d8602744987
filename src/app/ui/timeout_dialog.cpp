/*
 * Edits one connection time-out, kept either in the shared basic-information database or in a
 * project database. Display builds the dialog, Form_Load fills the box, and the modal loop runs
 * only if that worked. cmdOK_Click then fetches the connection anew, stores the text and takes the
 * result into the application state. In System scope the shared connection is opened and closed
 * around each access, so it is not held while the user types.
 */
#include "app/ui/timeout_dialog.h"

#include "app/shared_connections.h"
#include "platform/messages.h"

#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

dlg_SQLTimeOut::dlg_SQLTimeOut(app::AppState& s, Scope mode, QWidget* parent, platform::db::Connection* project)
    : QDialog(parent), PFlg(mode), s_(s), project_(project)
{
    setObjectName(QStringLiteral("dlg_SQLTimeOut"));
    setWindowTitle(QStringLiteral("SQL接続時間設定"));
    imTimeOut = new QLineEdit(this);
    imTimeOut->setObjectName(QStringLiteral("imTimeOut"));
    imTimeOut->setValidator(new QIntValidator(0, 32767, imTimeOut));
    cmdOK = new QPushButton(QStringLiteral("O  K"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("SQL接続時間設定"), this));
    row->addWidget(imTimeOut);
    layout->addLayout(row);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    layout->addLayout(buttons);
    connect(cmdOK, &QPushButton::clicked, this, &dlg_SQLTimeOut::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void dlg_SQLTimeOut::Display(app::AppState& s, Scope mode, QWidget* parent, platform::db::Connection* project)
{
    dlg_SQLTimeOut dlg(s, mode, parent, project);
    if (dlg.Form_Load())
        dlg.exec();
}

// In System scope a non-null result must be followed by release(), on the error path too; on null
// both callers give up without a change.
platform::db::Connection* dlg_SQLTimeOut::connection()
{
    if (PFlg == Scope::System) {
        if (!modDBCommon::KihonJoho_Open(s_))
            return nullptr;
        return modDBCommon::Get(s_, modDBCommon::Shared::KihonJoho);
    }
    return project_;
}

void dlg_SQLTimeOut::release()
{
    // A project connection belongs to the caller of Display and stays open.
    if (PFlg == Scope::System)
        modDBCommon::KihonJoho_Close(s_);
}

// Database failures end in a box naming the error instead of leaving the
// event handler: the dialog then closes without a change.
bool dlg_SQLTimeOut::Form_Load()
{
    try {
        auto* c = connection();
        if (!c)
            return false;
        imTimeOut->setText(QString::number(modDBCommon::ReadConnTimeout(*c)));
        release();
        return true;
    } catch (const std::exception& e) {
        // Released before the box, so the connection is not held while the message waits.
        release();
        platform::msgBox(QString::fromUtf8(e.what()), platform::mb::Critical, windowTitle());
        return false;
    }
}

void dlg_SQLTimeOut::cmdOK_Click()
{
    try {
        auto* c = connection();
        if (!c)
            return;
        // The state gets the value StoreConnTimeout returns, not the typed text. If it throws,
        // accept() is not reached and the dialog stays open.
        s_.connTimeout = modDBCommon::StoreConnTimeout(*c, imTimeOut->text());
        release();
        accept();
    } catch (const std::exception& e) {
        release();
        platform::msgBox(QString::fromUtf8(e.what()), platform::mb::Critical, windowTitle());
    }
}
