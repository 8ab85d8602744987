/*
 * Asks for a project name, runs the conversion and hands the finished project to the host. Keys
 * pass through an event filter on the text field, and the OK button checks the typed text before
 * anything starts. The conversion runs inside the click handler, with a progress window that lives
 * only for that call, and its result is kept for the opener to read.
 */
#include "exchange/legacy/ui/ocr_dbname.h"

#include "exchange/legacy/ui/ocr_conversion_view.h"
#include "platform/messages.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace exchange::legacy::ui {

OCR_dbname::OCR_dbname(app::AppState& s, OcrDbnameSource source, OcrDbnameHost* host, QWidget* parent)
    : QDialog(parent), s_(s), source_(std::move(source)), host_(host)
{
    setWindowTitle(QStringLiteral("ＯＣＲ入力"));
    auto* grid = new QGridLayout(this);
    Label1 = new QLabel(QStringLiteral("新規物件ﾌｧｲﾙ名を入力して下さい。"), this);
    Label2 = new QLabel(QStringLiteral("ﾌｧｲﾙ名"), this);
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->installEventFilter(this);
    Command1 = new QPushButton(QStringLiteral("ＯＫ"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command2 = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    grid->addWidget(Label1, 0, 0, 1, 3);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(Text1, 1, 1, 1, 2);
    grid->addWidget(Command1, 2, 1);
    grid->addWidget(Command2, 2, 2);
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, &QDialog::reject);
    // 5940 × 2190 twips
    resize(396, 146);
}

bool OCR_dbname::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true swallows the key before the field sees it. Keys with no text, such as the
    // arrows, go on to the base class.
    if (watched == Text1 && event->type() == QEvent::KeyPress) {
        const QString text = static_cast<QKeyEvent*>(event)->text();
        if (text.size() == 1 && OcrDbnameDropped(text.at(0)))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void OCR_dbname::Command1_Click()
{
    namespace mb = platform::mb;
    platform::Messages& box = platform::Messages::current();
    const QString typed = Text1->text();
    const QString refusal = OcrDbnameRefusal(typed);
    if (!refusal.isEmpty()) {
        // Blanks alone count as an empty name, and the focus then returns to the field.
        if (typed.trimmed().isEmpty()) {
            box.msgBox(refusal, mb::Exclamation, QStringLiteral("確認"));
            Text1->setFocus();
        } else {
            box.msgBox(refusal, mb::Critical);
        }
        return;
    }
    const QString name = typed.trimmed();
    hide();
    const bool zerav = source_.kind == OcrSource::Zerav;
    OcrConversionView view(zerav ? QStringLiteral("ZERAV ﾃﾞｰﾀ変換") : QStringLiteral("OCR ﾃﾞｰﾀ変換"),
                           zerav ? QStringLiteral("ZERAV  ﾃﾞｰﾀ変換中") : QStringLiteral("OCRﾃﾞｰﾀ変換中"), 24);
    view.show();
    lastResult_ = OcrDbname_Convert(s_, name, source_, box, &view);
    view.close();
    if (lastResult_ == 0 && host_)
        host_->openConvertedProject(name);
    // The dialog is accepted after a stopped conversion too, so its own result does not show
    // success; lastResult() does, with 0. The host, which may be null, is told only then.
    accept();
}

} // namespace exchange::legacy::ui
