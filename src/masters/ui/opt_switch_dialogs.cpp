/*
 * Builds two small dialogs of paired radio buttons and stores the answers when they close. The
 * constructors load the current settings into the buttons and wire the close button to
 * closeByButton. canClose then writes the choice and, as its last step, gives back the lock row. A
 * failed write returns false before that step, so the dialog stays open and still holds its lock.
 */
#include "masters/ui/opt_switch_dialogs.h"

#include "app/locks.h"
#include "masters/settings/opt_switches.h"
#include "masters/ui/key_moves.h"
#include "platform/error.h"
#include "platform/messages.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace mb = platform::mb;

namespace {

// A question of two label lines over its two exclusive buttons.
QGroupBox* question(QWidget* parent, const QString& text, QRadioButton*& a, const QString& captionA, QRadioButton*& b,
                    const QString& captionB)
{
    // The new buttons go back through the reference parameters a and b, so the caller's members
    // point at widgets that the box owns as their parent.
    auto* box = new QGroupBox(parent);
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(new QLabel(text, box));
    auto* group = new QButtonGroup(box);
    a = new QRadioButton(captionA, box);
    b = new QRadioButton(captionB, box);
    group->addButton(a);
    group->addButton(b);
    layout->addWidget(a);
    layout->addWidget(b);
    return box;
}

QPushButton* closeButton(dialogs::ModalDialog* dialog, QLayout* layout)
{
    auto* button = new QPushButton(QStringLiteral("閉じる"), dialog);
    button->setObjectName(QStringLiteral("Command1"));
    // Buttons in a QDialog are auto-default, so Enter on a radio button would press this one and
    // thereby save and close.
    button->setAutoDefault(false);
    layout->addWidget(button);
    return button;
}

// Esc on an option button moves the focus to "閉じる".
void escapeToClose(QWidget* dialog, std::initializer_list<QRadioButton*> buttons, QPushButton* close)
{
    auto* keys = new settings_ui::KeyMoves(dialog);
    for (QRadioButton* b : buttons)
        keys->onEscape(b, close);
}

} // namespace

Frm_Opt_NMst::Frm_Opt_NMst(app::AppState& s, QWidget* parent) : ModalDialog(parent), s_(s)
{
    setObjectName(QStringLiteral("Frm_Opt_NMst"));
    setWindowTitle(QStringLiteral("名称ﾏｽﾀ-設定"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(question(this, QStringLiteral("物件を新規作成するとき、名称ﾏｽﾀｰから\n物件の名称追加に名称を取り込みますか？"),
                               Option1, QStringLiteral("名称を取り込む"), Option2, QStringLiteral("名称を取り込まない")));
    layout->addWidget(question(this, QStringLiteral("データ参照時に最初に表示される画面は\nどちらにしますか？"), optSansho[0],
                               QStringLiteral("追加参照"), optSansho[1], QStringLiteral("マスター参照")));
    Option1->setObjectName(QStringLiteral("Option1"));
    Option2->setObjectName(QStringLiteral("Option2"));
    optSansho[0]->setObjectName(QStringLiteral("optSansho(0)"));
    optSansho[1]->setObjectName(QStringLiteral("optSansho(1)"));
    Command1 = closeButton(this, layout);
    connect(Command1, &QPushButton::clicked, this, [this] { closeByButton(QDialog::Accepted); });
    // Integer division: 333 by 313 pixels.
    resize(5000 / 15, 4700 / 15);

    // Checked before the read, so a throw still leaves one button chosen. Only a stored 1 moves
    // the choice to Option2; any other value keeps Option1.
    Option1->setChecked(true);
    try {
        if (OptNMst::readTakeIn(*s_.cnSystem) == 1)
            Option2->setChecked(true);
    } catch (const platform::Error&) {
        // An unreadable table leaves "名称を取り込む" chosen.
    }
    // Any kind other than 0 selects the second button.
    optSansho[s_.sanshoKind != 0 ? 1 : 0]->setChecked(true);
    escapeToClose(this, {Option1, Option2, optSansho[0], optSansho[1]}, Command1);
}

// The close reason is ignored, so whatever way of closing arrives here saves; there is no path
// that discards the choice. If the settings file cannot be written, the take-in value is already
// stored, and the next attempt to close writes both again.
bool Frm_Opt_NMst::canClose(dialogs::CloseReason)
{
    try {
        OptNMst::writeTakeIn(*s_.cnSystem, Option1->isChecked() ? 0 : 1);
    } catch (const platform::Error& e) {
        platform::msgBox(e.description(), mb::Critical, windowTitle());
        return false;
    }
    const int kind = optSansho[0]->isChecked() ? 0 : 1;
    if (!OptNMst::writeSanshoKind(kind)) {
        platform::msgBox(QStringLiteral("設定ファイルに書き込めませんでした。"), mb::Critical, windowTitle());
        return false;
    }
    // Set only after the file write succeeded, so the running program does not use a kind that was
    // not saved.
    s_.sanshoKind = kind;
    mdlChgSQL::HaitaUnlockKbn(s_, app::LockKind::MeishoTorikomiSet, QString());
    return true;
}

Frm_Opt_ErrSListDsp::Frm_Opt_ErrSListDsp(app::AppState& s, platform::db::Connection& options, const QString& lockDb,
                                         QWidget* parent)
    : ModalDialog(parent), s_(s), c_(options), lockDb_(lockDb)
{
    setObjectName(QStringLiteral("Frm_Opt_ErrSListDsp"));
    setWindowTitle(QStringLiteral("ｴﾗｰ表示設定"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(question(this, QStringLiteral("ｴﾗｰ表示で仕上表を表示する時の設定をして下さい。"), Option1,
                               QStringLiteral("仕上拾い画面を開き､仕上表画面を表示する"), Option2,
                               QStringLiteral("仕上拾い画面を開かず､仕上表画面を表示する")));
    Option1->setObjectName(QStringLiteral("Option1"));
    Option2->setObjectName(QStringLiteral("Option2"));
    Command1 = closeButton(this, layout);
    connect(Command1, &QPushButton::clicked, this, [this] { closeByButton(QDialog::Accepted); });
    resize(4875 / 15, 2760 / 15);
    // A read that yields no value, or throws, leaves both buttons unchecked. A stored 1 checks
    // Option2, any other value Option1.
    try {
        if (const auto v = OptErrSList::read(c_))
            (*v == 1 ? Option2 : Option1)->setChecked(true);
    } catch (const platform::Error& e) {
        platform::msgBox(e.description(), mb::Critical, windowTitle());
    }
    escapeToClose(this, {Option1, Option2}, Command1);
}

bool Frm_Opt_ErrSListDsp::canClose(dialogs::CloseReason)
{
    // With neither button checked there is no answer to store: the write is skipped, the setting
    // stays as it was, and the dialog still closes and unlocks.
    if (Option1->isChecked() || Option2->isChecked()) {
        try {
            OptErrSList::write(c_, Option1->isChecked() ? 0 : 1);
        } catch (const platform::Error& e) {
            platform::msgBox(e.description(), mb::Critical, windowTitle());
            return false;
        }
    }
    mdlChgSQL::HaitaUnlockKbn(s_, app::LockKind::CodeSet, lockDb_);
    return true;
}
