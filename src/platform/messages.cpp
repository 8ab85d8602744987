#include "platform/messages.h"

#include <QGuiApplication>
#include <QScreen>
#include <QtGlobal>

namespace platform {

namespace mb {

std::vector<int> buttonResults(int style)
{
    switch (buttonsOf(style)) {
    case OKCancel: return {OK, Cancel};
    case AbortRetryIgnore: return {Abort, Retry, Ignore};
    case YesNoCancel: return {Yes, No, Cancel};
    case YesNo: return {Yes, No};
    case RetryCancel: return {Retry, Cancel};
    default: return {OK};
    }
}

int defaultResult(int style)
{
    const std::vector<int> buttons = buttonResults(style);
    const size_t i = static_cast<size_t>(defaultButtonIndexOf(style));
    return i < buttons.size() ? buttons[i] : buttons.front();
}

} // namespace mb

int Messages::colorDialog(int, QWidget*) { return -1; }

std::optional<QString> Messages::maskedInputBox(const QString&, const QString&) { return std::nullopt; }

namespace {

// Used when there is no screen: every box takes its default button, every
// dialog is cancelled, and the text goes to the log so it is not lost.
class HeadlessMessages : public Messages {
public:
    int msgBox(const QString& text, int style, const QString& title) override
    {
        qWarning("message box without a screen: [%s] %s", qUtf8Printable(title), qUtf8Printable(text));
        return mb::defaultResult(style);
    }
    std::optional<QString> inputBox(const QString& prompt, const QString&, const QString& defaultText) override
    {
        qWarning("input box without a screen: %s", qUtf8Printable(prompt));
        return defaultText;
    }
    // No password is typed without a screen: the box is cancelled.
    std::optional<QString> maskedInputBox(const QString& prompt, const QString&) override
    {
        qWarning("password box without a screen: %s", qUtf8Printable(prompt));
        return std::nullopt;
    }
    std::optional<QString> fileDialog(const FileDialogRequest&) override { return std::nullopt; }
    std::optional<QString> folderDialog(const QString&, const QString&) override { return std::nullopt; }
};

std::shared_ptr<Messages>& installed()
{
    static std::shared_ptr<Messages> m;
    return m;
}

std::shared_ptr<Messages>& screenDialogs()
{
    static std::shared_ptr<Messages> m;
    return m;
}

// Dialogs are widgets: they need a widget application (looked up by class
// name, this layer knows no widgets) and a real screen.
bool canShowDialogs()
{
    const QCoreApplication* app = QCoreApplication::instance();
    if (!app || !app->inherits("QApplication") || !QGuiApplication::primaryScreen())
        return false;
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

} // namespace

Messages& Messages::current()
{
    if (auto& m = installed())
        return *m;
    if (auto& screen = screenDialogs(); screen && canShowDialogs())
        return *screen;
    static HeadlessMessages headless;
    return headless;
}

void Messages::install(std::shared_ptr<Messages> m) { installed() = std::move(m); }

void Messages::setScreenDialogs(std::shared_ptr<Messages> m) { screenDialogs() = std::move(m); }

int msgBox(const QString& text, int style, const QString& title)
{
    return Messages::current().msgBox(text, style, title);
}

// --- ScriptedMessages ---

void ScriptedMessages::answer(int result) { queue_.emplace_back(result); }

void ScriptedMessages::answerText(std::optional<QString> text) { queue_.emplace_back(std::move(text)); }

void ScriptedMessages::clear()
{
    queue_.clear();
    calls_.clear();
}

std::vector<ScriptedMessages::Call> ScriptedMessages::unexpectedCalls() const
{
    std::vector<Call> out;
    for (const Call& c : calls_)
        if (!c.scripted)
            out.push_back(c);
    return out;
}

// The next queued answer when it is of the kind the call needs; an answer
// of the other kind stays queued (the call is then unexpected).
bool ScriptedMessages::take(bool wantInt, Answer& out)
{
    if (queue_.empty() || std::holds_alternative<int>(queue_.front()) != wantInt)
        return false;
    out = std::move(queue_.front());
    queue_.pop_front();
    return true;
}

// Records the call with what it returned: the queued answer when one of the
// right kind is next, else `fallback` (the call is then unexpected).
template <class T>
T ScriptedMessages::record(Call c, T fallback)
{
    T result = std::move(fallback);
    if (Answer a; take(std::is_same_v<T, int>, a)) {
        c.scripted = true;
        result = std::get<T>(a);
    }
    c.answer = result;
    calls_.push_back(std::move(c));
    return result;
}

int ScriptedMessages::msgBox(const QString& text, int style, const QString& title)
{
    Call c;
    c.kind = Kind::MsgBox;
    c.title = title;
    c.text = text;
    c.style = style;
    c.icon = mb::iconOf(style);
    c.buttons = mb::buttonsOf(style);
    c.defaultButton = mb::defaultResult(style);
    const int fallback = c.defaultButton;
    return record<int>(std::move(c), fallback);
}

std::optional<QString> ScriptedMessages::inputBox(const QString& prompt, const QString& title,
                                                  const QString& defaultText)
{
    Call c;
    c.kind = Kind::InputBox;
    c.title = title;
    c.text = prompt;
    c.defaultText = defaultText;
    return record<std::optional<QString>>(std::move(c), defaultText); // OK is the default button
}

std::optional<QString> ScriptedMessages::maskedInputBox(const QString& prompt, const QString& title)
{
    Call c;
    c.kind = Kind::InputBox;
    c.masked = true;
    c.title = title;
    c.text = prompt;
    return record<std::optional<QString>>(std::move(c), QString()); // OK with nothing typed
}

std::optional<QString> ScriptedMessages::fileDialog(const FileDialogRequest& req)
{
    Call c;
    c.kind = Kind::FileDialog;
    c.title = req.title;
    c.text = req.filter;
    c.defaultText = req.fileName;
    c.file = req;
    return record<std::optional<QString>>(std::move(c), std::nullopt); // an unexpected dialog is cancelled
}

std::optional<QString> ScriptedMessages::folderDialog(const QString& title, const QString& start)
{
    Call c;
    c.kind = Kind::FolderDialog;
    c.title = title;
    c.defaultText = start;
    return record<std::optional<QString>>(std::move(c), std::nullopt);
}

int ScriptedMessages::colorDialog(int initialRgb, QWidget*)
{
    Call c;
    c.kind = Kind::ColorDialog;
    c.initialColor = initialRgb;
    return record<int>(std::move(c), -1);
}

} // namespace platform
