/*
 * Shows the program's messages, prompts and file, folder and colour choosers as modal Qt dialogs
 * behind the Messages interface. Each call builds its dialog over ownerWindow() or a given owner,
 * blocks until the user closes it, and turns the answer back into the interface's own terms: an mb
 * result, an optional text or path, or a colour number. The helpers ahead of the class translate
 * arguments into Qt's forms. No state is kept between calls in the class itself; installQtMessages
 * hands an instance to Messages::setScreenDialogs.
 */
#include "platform/ui/messages_qt.h"

#include "platform/paths.h"
#include "platform/ui/window_keeper.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

namespace platform::ui {

namespace {

QMessageBox::StandardButton standardButton(int result)
{
    switch (result) {
    case mb::Cancel: return QMessageBox::Cancel;
    case mb::Abort: return QMessageBox::Abort;
    case mb::Retry: return QMessageBox::Retry;
    case mb::Ignore: return QMessageBox::Ignore;
    case mb::Yes: return QMessageBox::Yes;
    case mb::No: return QMessageBox::No;
    default: return QMessageBox::Ok;
    }
}

QMessageBox::Icon boxIcon(int style)
{
    switch (mb::iconOf(style)) {
    case mb::Critical: return QMessageBox::Critical;
    case mb::Question: return QMessageBox::Question;
    case mb::Exclamation: return QMessageBox::Warning;
    case mb::Information: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

// Only CR LF pairs become LF; a CR standing alone stays in the text.
QString plain(const QString& text) { return QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")); }

QString caption(const QString& title)
{
    return title.isEmpty() ? QApplication::applicationDisplayName() : title;
}

// "Text (*.txt)|*.txt|All (*.*)|*.*" (the common dialog's form) to Qt's
// "Text (*.txt);;All (*.*)"; a filter without "|" is taken as Qt's form.
QString qtFilter(const QString& filter)
{
    if (!filter.contains(QLatin1Char('|')))
        return filter;
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    // Parts are read in pairs of description and pattern; a last part without a partner is
    // dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString pattern = parts[i + 1];
        pattern.replace(QLatin1Char(';'), QLatin1Char(' '));
        // Qt reads the patterns from the parentheses, separated by spaces. "Images|*.png;*.jpg"
        // thus becomes "Images (*.png *.jpg)", while "Text (*.txt)|*.txt" already holds its
        // pattern and stays as it is.
        out.append(parts[i].contains(QLatin1Char('(')) && parts[i].contains(pattern)
                       ? parts[i]
                       : parts[i] + QLatin1String(" (") + pattern + QLatin1Char(')'));
    }
    return out.join(QLatin1String(";;"));
}

// Where a dialog starts: the folder asked for, else the data root (never
// the working folder of the process, which may be anywhere).
QString localFolder(const QString& folder)
{
    // A folder that fromWindows turns into an empty path falls back to the data root as well.
    const QString local = folder.isEmpty() ? QString() : paths::fromWindows(folder);
    return local.isEmpty() ? paths::dataRoot() : local;
}

std::optional<QString> textBox(const QString& prompt, const QString& title, const QString& defaultText,
                               QLineEdit::EchoMode echo)
{
    QInputDialog dlg(ownerWindow());
    dlg.setWindowTitle(caption(title));
    dlg.setLabelText(plain(prompt));
    dlg.setTextEchoMode(echo);
    dlg.setTextValue(defaultText);
    // Cancelling gives nullopt, so a caller can tell it from an empty text confirmed with OK.
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    return dlg.textValue();
}

class QtMessages : public Messages {
public:
    int msgBox(const QString& text, int style, const QString& title) override
    {
        // Over the window it belongs to, and above a window of the program
        // that stays on top, never beneath it.
        QMessageBox box(ownerWindow());
        if (anyWindowOnTop())
            box.setWindowFlag(Qt::WindowStaysOnTopHint);
        // Without this Qt guesses the format, and a text that looks like HTML would be rendered as
        // markup.
        box.setTextFormat(Qt::PlainText);
        box.setText(plain(text));
        box.setWindowTitle(caption(title));
        box.setIcon(boxIcon(style));
        const std::vector<int> results = mb::buttonResults(style);
        // Runs parallel to results: buttons[i] stands for results[i], which the default button,
        // the Escape button and the answer below all rely on.
        std::vector<QPushButton*> buttons;
        for (int r : results)
            buttons.push_back(box.addButton(standardButton(r)));
        const size_t def = static_cast<size_t>(mb::defaultButtonIndexOf(style));
        // A default index beyond the buttons, such as 2 in a box of two, selects the first one.
        box.setDefaultButton(buttons[def < buttons.size() ? def : 0]);
        // Escape answers Cancel where there is one; a box with a single button closes with that
        // button's result.
        for (size_t i = 0; i < results.size(); ++i)
            if (results[i] == mb::Cancel || results.size() == 1)
                box.setEscapeButton(buttons[i]);
        box.exec();
        for (size_t i = 0; i < buttons.size(); ++i)
            if (box.clickedButton() == buttons[i])
                return results[i];
        // Reached when the box closed without any of its buttons being recorded as clicked.
        return mb::defaultResult(style);
    }

    std::optional<QString> inputBox(const QString& prompt, const QString& title, const QString& defaultText) override
    {
        return textBox(prompt, title, defaultText, QLineEdit::Normal);
    }

    std::optional<QString> maskedInputBox(const QString& prompt, const QString& title) override
    {
        return textBox(prompt, title, {}, QLineEdit::Password);
    }

    std::optional<QString> fileDialog(const FileDialogRequest& req) override
    {
        QFileDialog dlg(ownerWindow(), req.title, localFolder(req.folder), qtFilter(req.filter));
        dlg.setAcceptMode(req.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        // Saving may name a file that does not exist yet; opening accepts only one existing file.
        dlg.setFileMode(req.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        if (!req.fileName.isEmpty())
            dlg.selectFile(req.fileName);
        if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
            return std::nullopt;
        return dlg.selectedFiles().constFirst();
    }

    std::optional<QString> folderDialog(const QString& title, const QString& start) override
    {
        const QString dir = QFileDialog::getExistingDirectory(ownerWindow(), title, localFolder(start));
        if (dir.isEmpty())
            return std::nullopt;
        return dir;
    }

    int colorDialog(int /*initialRgb: not preselected*/, QWidget* owner) override
    {
        // Qt shares the custom colours among all its colour dialogs, so they are reset to white
        // before each use.
        for (int i = 0; i < QColorDialog::customCount(); ++i)
            QColorDialog::setCustomColor(i, QColor(Qt::white));
        QColorDialog dlg(owner ? owner : ownerWindow());
        if (dlg.exec() != QDialog::Accepted)
            return -1;
        const QColor c = dlg.selectedColor();
        // Red goes in the low byte, then green, then blue: red 255, green 128, blue 0 gives 255 +
        // 128 * 256 = 33023. Results are never negative, which keeps -1 free for a cancelled
        // dialog.
        return c.red() | (c.green() << 8) | (c.blue() << 16);
    }
};

} // namespace

std::shared_ptr<Messages> makeQtMessages() { return std::make_shared<QtMessages>(); }

void installQtMessages() { Messages::setScreenDialogs(makeQtMessages()); }

} // namespace platform::ui
