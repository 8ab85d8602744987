#include "common/ui/inp_seqno.h"

#include "common/checklabel.h"
#include "common/ui/pickers.h"
#include "platform/error.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>

Inp_SeqNo::Inp_SeqNo(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Inp_SeqNo"));
    setWindowTitle(QStringLiteral("SEQ検索"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    setFont(QFont(QStringLiteral("ＭＳ ゴシック"), 9));
    auto* label = new QLabel(QStringLiteral("SEQﾅﾝﾊﾞｰ"), this);
    label->setObjectName(QStringLiteral("Label1"));
    QFont lf(QStringLiteral("ＭＳ ゴシック"), 14);
    lf.setBold(true);
    label->setFont(lf);
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setAlignment(Qt::AlignRight);
    Text1->setMaxLength(6);
    Text1->setFont(QFont(QStringLiteral("ＭＳ ゴシック"), 12));
    Text1->setFixedWidth(57);
    Text1->installEventFilter(this);
    auto* row = new QHBoxLayout(this);
    row->addWidget(label);
    row->addWidget(Text1);
    setFixedSize(224, 85);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

bool Inp_SeqNo::eventFilter(QObject* watched, QEvent* e)
{
    if (watched != Text1 || e->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, e);
    auto* k = static_cast<QKeyEvent*>(e);
    switch (k->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        accept();
        return true;
    case Qt::Key_Backspace:
    case Qt::Key_Tab:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Delete:
    case Qt::Key_Home:
    case Qt::Key_End:
        return false;
    case Qt::Key_Escape:
        return false;
    default:
        break;
    }
    const QString t = k->text();
    // Digits only, while fewer than six are there; the rest is swallowed.
    if (t.size() == 1 && t[0] >= QLatin1Char('0') && t[0] <= QLatin1Char('9') && Text1->text().size() < 6)
        return false;
    return true;
}

void Inp_SeqNo::done(int result)
{
    // Enter and the close box both hand the number over.
    seqNo_ = Text1->text().trimmed();
    QDialog::done(result);
}

namespace FindSeq {

bool AskSeqNo(QWidget* owner, const func::WindowSet& windows, QString& seqNo)
{
    func::SetPickersTopMost(windows, func::TopMost::Release);
    seqNo.clear();
    int unused = 0;
    for (const char* f : kHiddenWhileAsking)
        func::CtlLoadedForm(windows, QLatin1String(f), nullptr, func::FormAction::Hide, {}, unused);
    {
        Inp_SeqNo dialog(owner);
        dialog.exec();
        seqNo = dialog.seqNo();
    }
    for (const char* f : kHiddenWhileAsking)
        func::CtlLoadedForm(windows, QLatin1String(f), nullptr, func::FormAction::Show, {}, unused);
    func::SetPickersTopMost(windows, func::TopMost::Raise);
    return !seqNo.trimmed().isEmpty();
}

bool SeqSearch(QWidget* owner, const func::WindowSet& windows, platform::GridModel& grid, int col)
{
    QString seqNo;
    if (!AskSeqNo(owner, windows, seqNo))
        return false;
    try {
        return FindSeqRow(grid, col, seqNo);
    } catch (const platform::Error&) {
        // A SEQ cell that is no number ends the search like a miss.
        return false;
    }
}

} // namespace FindSeq
