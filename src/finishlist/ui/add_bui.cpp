/*
 * Lets the user choose a part and checks that it may be added. The click handler passes the chosen
 * text to AddBuiRefusal, which returns either a message or, through its pointer, the stored code.
 * The dialog closes with its results set only when there is no message.
 */
#include "finishlist/ui/add_bui.h"

#include "common/code_text.h"
#include "common/sjis_text.h"
#include "platform/messages.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace finishlist {

QString AddBuiRefusal(const QString& chosenText, const QStringList& known, QString* code)
{
    // The code is the first three Shift-JIS bytes of the entry. A shorter text is padded on the
    // left before blanks become zeros, so "5" also gives "005".
    const QString head = kyotu::SjisMidB(chosenText, 1, 3);
    bool numeric = false;
    const int value = head.trimmed().toInt(&numeric);
    const QString stored = kyotu::LSpaceToZero(head.rightJustified(3, u' ')).toDisplayText();
    // Non-numeric codes are allowed; what is refused is a blank code or one of value zero.
    if (head.trimmed().isEmpty() || (numeric && value == 0) || stored.trimmed().isEmpty()
        || stored == QStringLiteral("000"))
        return QStringLiteral("部位を選択してください");
    // The comparison uses the stored form, so the caller's list must hold codes such as "005".
    if (known.contains(stored))
        return QStringLiteral("この部位は既に登録されています");
    // Set on success only; a refusal leaves the caller's variable as it was.
    if (code)
        *code = stored;
    return {};
}

} // namespace finishlist

Add_Bui::Add_Bui(const QString& items, QStringList known, QWidget* parent) : QDialog(parent), known_(std::move(known))
{
    setWindowTitle(QStringLiteral("部位追加"));
    setWindowFlags(windowFlags() & ~Qt::WindowMinMaxButtonsHint);
    setStyleSheet(QStringLiteral("QDialog { background: rgb(255, 192, 128); }"));
    auto* top = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("部位"), this));
    Combo1 = new QComboBox(this);
    QFont f = Combo1->font();
    f.setPointSize(12);
    f.setBold(true);
    Combo1->setFont(f);
    // A TAB after the last entry leaves one empty text at the end, which is dropped. Empty entries
    // elsewhere stay.
    QStringList entries = items.split(u'\t');
    if (!entries.isEmpty() && entries.back().isEmpty())
        entries.removeLast();
    Combo1->addItems(entries);
    row->addWidget(Combo1, 1);
    top->addLayout(row);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    Command1 = new QPushButton(QStringLiteral("追加"), this);
    Command2 = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);
    top->addLayout(buttons);
    Command1->setDefault(true); // Enter in the part list adds
    connect(Command1, &QPushButton::clicked, this, &Add_Bui::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &QDialog::reject);
    Combo1->setFocus();
}

void Add_Bui::Command1_Click()
{
    QString code;
    const QString refusal = finishlist::AddBuiRefusal(Combo1->currentText(), known_, &code);
    // After a refusal the dialog stays open for another choice. The results are filled just before
    // accept(), so they stay empty when the dialog is cancelled.
    if (!refusal.isEmpty()) {
        platform::msgBox(refusal, platform::mb::Exclamation, QStringLiteral("確認"));
        return;
    }
    addedText_ = Combo1->currentText();
    addedCode_ = code;
    accept();
}
