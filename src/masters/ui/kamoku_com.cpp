/*
 * Shows the cost-item codes in a column of boxes, with the name of each code beside it, and writes
 * them back when the window closes. One index ties everything together: the same i selects the
 * entry in KamokuSet::items(), the box, its name label and the stored code. A change in a box runs
 * showName(), while eventFilter() moves the focus between the boxes. canClose() settles empty
 * boxes first, then saves if wanted, and releases the lock on each path that lets the window
 * close.
 */
#include "masters/ui/kamoku_com.h"

#include "app/locks.h"
#include "platform/error.h"
#include "platform/messages.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTimer>

namespace mb = platform::mb;

namespace {

// Must stay in the order of KamokuSet::items(), because both are read with the same index; a
// swapped name would label the wrong box.
const char* const kBoxNames[KamokuSet::kCount] = {"Txt_THCode", "Txt_THS1Code", "Txt_THS2Code", "Txt_TTCode", "Txt_TGCode",
                                                  "Txt_TMCode", "Txt_TCCode",   "Txt_TKCode",   "Txt_TNCode", "Txt_TSCode",
                                                  "Txt_SHCode", "Txt_MHCode",   "Txt_MTCode"};
const QString kConfirm = QStringLiteral("確認");

} // namespace

Kamoku_Com::Kamoku_Com(app::AppState& s, platform::db::Connection& settings, platform::db::Connection* project,
                       platform::db::Connection* master, const QString& lockDb, app::ProjectOptions* projectOptions,
                       QWidget* parent)
    : ModalDialog(parent), s_(s), c_(settings), project_(project), master_(master), lockDb_(lockDb),
      projectOptions_(projectOptions)
{
    setObjectName(QStringLiteral("Kamoku_Com"));
    setWindowTitle(QStringLiteral("科目設定"));
    auto* grid = new QGridLayout(this);
    for (int i = 0; i < KamokuSet::kCount; ++i) {
        const auto& item = KamokuSet::items()[size_t(i)];
        Code[i] = new QLineEdit(this);
        Code[i]->setObjectName(QString::fromLatin1(kBoxNames[i]));
        Code[i]->setMaxLength(3);
        Code[i]->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), Code[i]));
        Code[i]->installEventFilter(this);
        Name[i] = new QLabel(this);
        // Derives the label's name from the box's: "Txt_THS1Code" becomes "Lbl_THS1".
        Name[i]->setObjectName(QString::fromLatin1(kBoxNames[i]).replace(QStringLiteral("Txt_"), QStringLiteral("Lbl_"))
                                   .remove(QStringLiteral("Code")));
        grid->addWidget(new QLabel(QString::fromUtf16(item.label), this), i, 0);
        grid->addWidget(Code[i], i, 1);
        grid->addWidget(Name[i], i, 2);
        connect(Code[i], &QLineEdit::textChanged, this, [this, i] { showName(i); });
    }
    Command1 = new QPushButton(QStringLiteral("閉じる"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setAutoDefault(false);
    connect(Command1, &QPushButton::clicked, this, [this] { closeByButton(QDialog::Accepted); });
    grid->addWidget(Command1, KamokuSet::kCount, 2, Qt::AlignRight);
    resize(6240 / 15, 6090 / 15);

    KamokuSet::Codes stored;
    try {
        stored = KamokuSet::read(c_);
    } catch (const platform::Error& e) {
        platform::msgBox(e.description(), mb::OKOnly, kConfirm);
    }
    for (int i = 0; i < KamokuSet::kCount; ++i) {
        Code[i]->setText(stored[size_t(i)]);
        // Called directly as well, because setting an empty text in an empty box sends no
        // textChanged.
        showName(i);
    }
}

// An unknown code and a failed lookup both end in an empty label, so a name from an earlier code
// never stays behind. Lookups run while typing, hence no message.
void Kamoku_Com::showName(int index)
{
    QString name;
    try {
        name = KamokuSet::name(project_, master_, Code[index]->text());
    } catch (const platform::Error&) {
        // A name table that cannot be read names nothing.
    }
    Name[index]->setText(name.isEmpty() ? QString() : QStringLiteral(" ") + name);
}

KamokuSet::Codes Kamoku_Com::codes() const
{
    KamokuSet::Codes out;
    for (int i = 0; i < KamokuSet::kCount; ++i)
        out[size_t(i)] = Code[i]->text();
    return out;
}

bool Kamoku_Com::eventFilter(QObject* watched, QEvent* event)
{
    auto* box = qobject_cast<QLineEdit*>(watched);
    // Delayed until the event loop runs again, because the box's own handling of the focus or the
    // mouse click would otherwise undo the selection. With the box as context, the call is dropped
    // if the box is gone by then.
    if (box && event->type() == QEvent::FocusIn)
        QTimer::singleShot(0, box, &QLineEdit::selectAll);
    if (box && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const int at = int(std::find(std::begin(Code), std::end(Code), box) - std::begin(Code));
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Shift+Enter steps back by going forward one less than a full round, which keeps the
            // index from turning negative. With 13 boxes, from box 0: (0 + 12) % 13 = 12, the last
            // one; Enter there gives (12 + 1) % 13 = 0.
            const int step = key->modifiers() & Qt::ShiftModifier ? KamokuSet::kCount - 1 : 1;
            Code[(at + step) % KamokuSet::kCount]->setFocus();
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            Command1->setFocus();
            // Consuming the key keeps the dialog from acting on Esc, so the first press only moves
            // to the button.
            return true;
        }
    }
    return ModalDialog::eventFilter(watched, event);
}

bool Kamoku_Com::canClose(dialogs::CloseReason)
{
    // One copy of the boxes serves the question, the write and the project's defaults.
    const KamokuSet::Codes boxes = codes();
    const std::vector<int> empty = KamokuSet::emptyBoxes(boxes);
    bool save = true;
    if (!empty.empty()) {
        const int answer = platform::msgBox(KamokuSet::emptyBoxesQuestion(empty),
                                            mb::YesNoCancel | mb::Exclamation | mb::DefaultButton3, kConfirm);
        // Anything but a clear Yes or No counts as going back to the boxes, Cancel included.
        if (answer != mb::Yes && answer != mb::No) {
            Code[empty.front()]->setFocus();
            return false;
        }
        // "No" skips the write but not the release of the lock below.
        save = answer == mb::Yes;
    }
    if (save) {
        try {
            KamokuSet::write(c_, boxes);
            // Comes after the write inside the same try, so a write that throws leaves the open
            // project's defaults untouched.
            if (projectOptions_)
                KamokuSet::refreshDefaults(*projectOptions_, boxes);
        } catch (const platform::Error& e) {
            // The row stays as it was; the window closes only when asked to.
            if (platform::msgBox(e.description() + QStringLiteral("\r\n保存せずに閉じますか？"),
                                 mb::YesNo | mb::Exclamation | mb::DefaultButton2, kConfirm)
                != mb::Yes)
                return false;
        }
    }
    // Reached after a save, after "No", and after a failed save the user agreed to abandon. The
    // early returns skip it, because the window stays open and still needs the lock.
    mdlChgSQL::HaitaUnlockKbn(s_, app::LockKind::KamokuSet, lockDb_);
    return true;
}
