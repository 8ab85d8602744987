/*
 * Builds the option dialog in code, fills it from one stored choice and writes the choice back on
 * closing. The constructor creates the controls, reads the stored row through the options
 * connection and notes in hasRow_ whether there was one. While the dialog is open the buttons
 * themselves hold the state, and choice() turns them back into a value. canClose depends on both:
 * it writes when hasRow_ is set, then gives the lock back.
 */
#include "masters/ui/saimoku_set.h"

#include "app/locks.h"
#include "platform/error.h"
#include "platform/messages.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The array length N is taken from the captions and must equal that of the button array, so a
// missing caption fails to compile. Position i serves as caption, button id and array index at
// once, which lets a stored option number select its button directly.
template <size_t N>
QGroupBox* group(QWidget* parent, const QString& title, const char16_t* const (&captions)[N], QRadioButton* (&out)[N],
                 const char* name)
{
    auto* box = new QGroupBox(title, parent);
    auto* layout = new QVBoxLayout(box);
    auto* buttons = new QButtonGroup(box);
    for (size_t i = 0; i < N; ++i) {
        out[i] = new QRadioButton(QString::fromUtf16(captions[i]), box);
        out[i]->setObjectName(QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(i));
        buttons->addButton(out[i], int(i));
        layout->addWidget(out[i]);
    }
    return box;
}

} // namespace

Saimoku_Set::Saimoku_Set(app::AppState& s, platform::db::Connection& options, const QString& lockDb, QWidget* parent)
    : ModalDialog(parent), s_(s), c_(options), lockDb_(lockDb)
{
    setObjectName(QStringLiteral("Saimoku_Set"));
    setWindowTitle(QStringLiteral("細目コードセット"));
    static const char16_t* const ones[] = {u"不要", u"空白データのみ", u"全データ"};
    static const char16_t* const sort[] = {u"名称", u"コード"};
    static const char16_t* const order[] = {u"部位、場所名称、仕上名称", u"部位、仕上名称、場所名称", u"場所名称、部位、仕上名称",
                                            u"場所名称、仕上名称、部位", u"仕上名称、部位、場所名称", u"仕上名称、場所名称、部位"};
    auto* list = new QGroupBox(QStringLiteral("仕上リストコード"), this);
    Check1 = new QCheckBox(QStringLiteral("リストコード順"), list);
    Check1->setObjectName(QStringLiteral("Check1"));
    (new QVBoxLayout(list))->addWidget(Check1);
    Command1 = new QPushButton(QStringLiteral("閉じる"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setAutoDefault(false);
    connect(Command1, &QPushButton::clicked, this, [this] { closeByButton(QDialog::Accepted); });

    auto* left = new QVBoxLayout;
    left->addWidget(group(this, QStringLiteral("細目コードセット"), ones, Option1, "Option1"));
    left->addWidget(group(this, QStringLiteral("ソート条件"), sort, Option2, "Option2"));
    left->addWidget(list);
    auto* right = new QVBoxLayout;
    right->addWidget(group(this, QStringLiteral("ソート順（優先順位）"), order, Option3, "Option3"));
    right->addStretch();
    right->addWidget(Command1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addLayout(right);
    // The size is given in twips at 15 to the pixel, so the window is 510 by 364 pixels.
    resize(7650 / 15, 5460 / 15);

    // Without a stored row, or after a failed read, the default Choice is what the buttons show.
    // In both cases hasRow_ stays false, so closing won't write those defaults.
    Saimoku::Choice c;
    try {
        const auto stored = Saimoku::read(c_);
        hasRow_ = stored.has_value();
        if (stored)
            c = *stored;
    } catch (const platform::Error& e) {
        platform::msgBox(e.description(), platform::mb::Critical, windowTitle());
    }
    // The stored numbers index the arrays unchecked here, so they must already lie in 0..2, 0..1
    // and 0..5.
    Option1[c.option1]->setChecked(true);
    Option2[c.option2]->setChecked(true);
    Option3[c.option3]->setChecked(true);
    Check1->setChecked(c.listOrder);
}

Saimoku::Choice Saimoku_Set::choice() const
{
    Saimoku::Choice c;
    for (int i = 0; i < 3; ++i)
        if (Option1[i]->isChecked())
            c.option1 = i;
    c.option2 = Option2[1]->isChecked() ? 1 : 0;
    for (int i = 0; i < 6; ++i)
        if (Option3[i]->isChecked())
            c.option3 = i;
    c.listOrder = Check1->isChecked();
    return c;
}

// The write comes before the unlock, so the row is still held while it changes. A failed write is
// reported, but the lock is given back and the window closes all the same.
bool Saimoku_Set::canClose(dialogs::CloseReason)
{
    if (hasRow_) {
        try {
            Saimoku::write(c_, choice());
        } catch (const platform::Error& e) {
            platform::msgBox(e.description(), platform::mb::Critical, windowTitle());
        }
    }
    mdlChgSQL::HaitaUnlockKbn(s_, app::LockKind::SaimokuSet, lockDb_);
    return true;
}
