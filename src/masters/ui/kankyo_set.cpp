/*
 * Lets the user look over and change the two names of one settings row. The constructor reads the
 * row into the boxes, choose() fills a box from a list when the event filter sees a click or F1,
 * and canClose() decides the outcome: a cancel writes nothing, anything else has MstKankyo::save
 * check and store the boxes. The lock is given back there or, if no close got that far, in the
 * destructor; released_ keeps it to one release.
 */
#include "masters/ui/kankyo_set.h"

#include "app/locks.h"
#include "platform/error.h"
#include "platform/messages.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A chosen file shown in its box: without its four-character prefix and ".mdf".
QString shownName(const QString& file) { return file.size() > 8 ? file.mid(4, file.size() - 8) : QString(); }

} // namespace

kankyo_set::kankyo_set(app::AppState& s, platform::db::Connection& target, const QString& lockDb, app::OpenProject* project,
                       MstKankyo::Choosers* choosers, QWidget* parent)
    : ModalDialog(parent), s_(s), target_(target), lockDb_(lockDb), project_(project), choosers_(choosers)
{
    setObjectName(QStringLiteral("kankyo_set"));
    setWindowTitle(QStringLiteral("マスター環境設定"));
    setWindowFlag(Qt::WindowMinMaxButtonsHint, false);
    setWindowFlag(Qt::WindowCloseButtonHint, true);
    Label1 = new QLabel(QStringLiteral("名称マスター"), this);
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Label5 = new QLabel(QStringLiteral("仕上ﾘｽﾄﾌｧｲﾙ"), this);
    Text5 = new QLineEdit(this);
    Text5->setObjectName(QStringLiteral("Text5"));
    SrvName = new QLineEdit(this);
    SrvName->setObjectName(QStringLiteral("SrvName"));
    SrvName->setVisible(false);
    Command1 = new QPushButton(QStringLiteral("更新"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command2 = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    for (QPushButton* b : {Command1, Command2})
        b->setAutoDefault(false);
    for (QLineEdit* box : {Text1, Text5})
        box->installEventFilter(this);
    // canClose() sees the same Button reason for both buttons, so cancel_ has to be set before the
    // close starts.
    connect(Command1, &QPushButton::clicked, this, [this] {
        cancel_ = false;
        closeByButton(QDialog::Accepted);
    });
    connect(Command2, &QPushButton::clicked, this, [this] {
        cancel_ = true;
        closeByButton(QDialog::Rejected);
    });

    auto* boxes = new QGridLayout;
    boxes->addWidget(Label1, 0, 0);
    boxes->addWidget(Text1, 0, 1);
    boxes->addWidget(Label5, 1, 0);
    boxes->addWidget(Text5, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(boxes);
    layout->addLayout(buttons);
    resize(4950 / 15, 2010 / 15);

    // A failed read is reported and the window still opens, with the boxes and loadedMaster_
    // empty.
    try {
        const MstKankyo::Names names = MstKankyo::read(target_);
        // The name is kept whole for choose() and the save, while the box shows it from the fifth
        // character on.
        loadedMaster_ = names.meisho;
        Text1->setText(names.meisho.mid(4));
        Text5->setText(names.list.mid(4));
        SrvName->setText(names.server);
    } catch (const platform::Error& e) {
        platform::msgBox(e.description(), platform::mb::Critical, QStringLiteral("確認"));
    }
}

kankyo_set::~kankyo_set()
{
    if (!released_)
        mdlChgSQL::HaitaUnlockKbn(s_, app::LockKind::MstKankyo, lockDb_);
}

void kankyo_set::choose(QLineEdit* box)
{
    if (!choosers_)
        return;
    QString file;
    if (box == Text1) {
        // The list opens at the kind worked out from the loaded name and the last choice, or at
        // KindOwn when that gives none.
        const int kind = MstKankyo::kindOfName(loadedMaster_, chosenKind_);
        const auto chosen = choosers_->chooseNameMaster(kind == MstKankyo::KindNone ? MstKankyo::KindOwn : kind,
                                                        SrvName->text(), this);
        chosenKind_ = chosen.kind;
        // An empty answer leaves the hidden server box alone, so it keeps the server of the name
        // still shown.
        if (!chosen.file.trimmed().isEmpty())
            SrvName->setText(chosen.server);
        file = chosen.file;
    } else {
        file = choosers_->chooseFinishList(this);
    }
    // A twelve-character file name shows its characters 5 to 8. One of eight characters or fewer
    // empties the box, and a blank answer leaves the box unchanged.
    if (!file.trimmed().isEmpty())
        box->setText(shownName(file.trimmed()));
}

bool kankyo_set::eventFilter(QObject* watched, QEvent* event)
{
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (box && (box == Text1 || box == Text5)) {
        if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            choose(box);
            return true;
        }
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_F1) {
                choose(box);
                return true;
            }
            // Enter only moves between the two boxes and is taken here, so neither the box nor the
            // dialog acts on it.
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                (box == Text1 ? Text5 : Text1)->setFocus();
                return true;
            }
        }
    }
    return ModalDialog::eventFilter(watched, event);
}

bool kankyo_set::canClose(dialogs::CloseReason how)
{
    // Esc and the close box end as ｷｬﾝｾﾙ does: nothing checked or written.
    if (how == dialogs::CloseReason::CloseBox || how == dialogs::CloseReason::Escape
        || (how == dialogs::CloseReason::Button && cancel_)) {
        saved_ = false;
    } else {
        MstKankyo::Request r;
        r.text1 = Text1->text();
        r.text5 = Text5->text();
        r.chosenKind = chosenKind_;
        r.server = SrvName->text();
        r.currentMaster = loadedMaster_;
        // A refused save leaves the lock held and the typed text in place for another try.
        if (!MstKankyo::save(s_, target_, r, project_))
            return false;
        saved_ = true;
    }
    // Reached after a cancel and after a good save alike; released_ then stops the destructor from
    // unlocking a second time.
    mdlChgSQL::HaitaUnlockKbn(s_, app::LockKind::MstKankyo, lockDb_);
    released_ = true;
    return true;
}
