#include "common/ui/modal_dialog.h"

#include <QCloseEvent>
#include <QKeyEvent>

namespace dialogs {

ModalDialog::ModalDialog(QWidget* parent) : QDialog(parent) { setModal(true); }

CloseReason ModalDialog::showModal()
{
    closedBy_ = CloseReason::None;
    exec();
    return closedBy_;
}

bool ModalDialog::canClose(CloseReason) { return true; }

bool ModalDialog::tryClose(CloseReason how, int result)
{
    if (!canClose(how))
        return false;
    closedBy_ = how;
    pending_ = how;
    done(result);
    pending_ = CloseReason::None;
    return true;
}

void ModalDialog::closeByButton(int result) { tryClose(CloseReason::Button, result); }

void ModalDialog::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        e->accept();
        tryClose(CloseReason::Escape, QDialog::Rejected);
        return;
    }
    QDialog::keyPressEvent(e);
}

void ModalDialog::closeEvent(QCloseEvent* e)
{
    // A close the window itself started through done() has been asked
    // already; QDialog's own handling would ask again through reject().
    if (pending_ != CloseReason::None || !isVisible()) {
        e->accept();
        return;
    }
    if (tryClose(CloseReason::CloseBox, QDialog::Rejected))
        e->accept();
    else
        e->ignore();
}

void ModalDialog::reject()
{
    // QDialog routes Esc and the close box through here; both are handled
    // above, so a reject from elsewhere counts as a button.
    tryClose(CloseReason::Button, QDialog::Rejected);
}

void ModelessDialog::finish()
{
    if (finished_)
        return;
    finished_ = true;
    windowClosed();
}

void ModelessDialog::done(int result)
{
    finish();
    QDialog::done(result);
}

void ModelessDialog::closeEvent(QCloseEvent* e)
{
    finish();
    e->accept();
}

} // namespace dialogs
