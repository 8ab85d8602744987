/*
 * Builds a small dialog with two radio buttons, loads the stored ZogenInput value into them and
 * writes the chosen one back as the dialog closes. The constructor only reads; the write and the
 * release of the lock both sit in canClose(), so the lock must already be held when the dialog is
 * built. Esc pressed on a radio button is caught by eventFilter() and does not reach the base
 * dialog's handling.
 */
#include "summaries/by_part_editor/ui/frm_opt_buisum_inpmode.h"

#include "app/locks.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "summaries/by_part_editor/input_mode.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace summaries::by_part_editor::ui {

namespace mb = platform::mb;

Frm_Opt_BuiSumInpMode::Frm_Opt_BuiSumInpMode(app::AppState& s, platform::db::Connection& options, const QString& lockDb,
                                             QWidget* parent)
    : ModalDialog(parent), s_(s), c_(options), lockDb_(lockDb)
{
    setObjectName(QStringLiteral("Frm_Opt_BuiSumInpMode"));
    setWindowTitle(QStringLiteral("増減式入力設定"));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("仕上拾いの増減式に入力する内容を選択して下さい。"), this);
    label->setObjectName(QStringLiteral("Label1"));
    layout->addWidget(label);
    auto* frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    auto* inner = new QVBoxLayout(frame);
    Option1 = new QRadioButton(QStringLiteral("増減式を入力する"), frame);
    Option1->setObjectName(QStringLiteral("Option1"));
    Option2 = new QRadioButton(QStringLiteral("数量を直接入力する"), frame);
    Option2->setObjectName(QStringLiteral("Option2"));
    inner->addWidget(Option1);
    inner->addWidget(Option2);
    layout->addWidget(frame);
    Command1 = new QPushButton(QStringLiteral("閉じる"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    layout->addWidget(Command1, 0, Qt::AlignRight);
    connect(Command1, &QPushButton::clicked, this, [this] { closeByButton(QDialog::Accepted); });
    // Esc on an option only moves the focus to 閉じる.
    Option1->installEventFilter(this);
    Option2->installEventFilter(this);
    try {
        // An empty result leaves both buttons unchecked, and so does a read error after its
        // message box. canClose() then finds no choice and leaves the stored setting as it was.
        if (const auto v = readZogenInpMode(c_))
            (*v == ZogenInput::Typed ? Option2 : Option1)->setChecked(true);
    } catch (const platform::Error& e) {
        platform::msgBox(e.description(), mb::Critical, windowTitle());
    }
}

bool Frm_Opt_BuiSumInpMode::eventFilter(QObject* o, QEvent* e)
{
    if ((o == Option1 || o == Option2) && e->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) {
        Command1->setFocus();
        // true ends the key press here, so the base class filter is not called for it.
        return true;
    }
    return ModalDialog::eventFilter(o, e);
}

bool Frm_Opt_BuiSumInpMode::canClose(dialogs::CloseReason)
{
    // Without a choice (no option row) nothing is written.
    if (Option1->isChecked() || Option2->isChecked()) {
        try {
            writeZogenInpMode(c_, Option2->isChecked() ? ZogenInput::Typed : ZogenInput::Formulas);
        } catch (const platform::Error& e) {
            platform::msgBox(e.description(), mb::Critical, windowTitle());
            // Refusing the close keeps both the window and the lock, so the user can pick again or
            // retry the write; the unlock below is reached only after a successful write or when
            // there was nothing to write.
            return false;
        }
    }
    mdlChgSQL::HaitaUnlockKbn(s_, app::LockKind::CodeSet, lockDb_);
    return true;
}

} // namespace summaries::by_part_editor::ui
