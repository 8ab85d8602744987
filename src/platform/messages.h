#pragma once
// Message boxes, input boxes, file, folder and colour dialogs behind one
// interface. The program sets the Qt dialogs (platform/ui/messages_qt.h) as
// the screen's dialogs at start; tests install a ScriptedMessages that
// records every call and answers from a queue.
//
// When nothing is installed and there is no screen to show a dialog on
// (no screen's dialogs set, no widget application, or the offscreen and
// minimal platforms), a non-blocking answerer is used that takes the
// default button of every box and cancels every dialog, so an unattended
// run or a test that forgot to install its answerer never hangs.
#include <QString>
#include <deque>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

class QWidget;

namespace platform {

// Buttons 0..5, icons 16..64, default button 256/512; results 1..7.
namespace mb {
enum : int {
    OKOnly = 0, OKCancel = 1, AbortRetryIgnore = 2, YesNoCancel = 3, YesNo = 4, RetryCancel = 5,
    Critical = 16, Question = 32, Exclamation = 48, Information = 64,
    DefaultButton2 = 256, DefaultButton3 = 512,
    OK = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7
};
// Parts of a style value.
inline int buttonsOf(int style) { return style & 0x0F; }
inline int iconOf(int style) { return style & 0x70; }
inline int defaultButtonIndexOf(int style) { return (style & 0x300) >> 8; } // 0 first, 1 second, 2 third
// The results of the buttons of a style, in the order they are shown.
std::vector<int> buttonResults(int style);
// The result of the style's default button (OK for an unknown button set).
int defaultResult(int style);
} // namespace mb

struct FileDialogRequest {
    QString title;
    QString folder;
    QString fileName;
    QString filter;
    bool save = false;
};

class Messages {
public:
    virtual ~Messages() = default;
    virtual int msgBox(const QString& text, int style = 0, const QString& title = {}) = 0;
    // nullopt = cancelled
    virtual std::optional<QString> inputBox(const QString& prompt, const QString& title = {},
                                            const QString& defaultText = {}) = 0;
    // An input box whose typed text is hidden (passwords); no default text.
    // The default implementation cancels.
    virtual std::optional<QString> maskedInputBox(const QString& prompt, const QString& title = {});
    virtual std::optional<QString> fileDialog(const FileDialogRequest&) = 0;
    virtual std::optional<QString> folderDialog(const QString& title, const QString& start = {}) = 0;
    // Colour picker: the chosen colour as an RGB value (red in the low byte,
    // blue in the third), or -1 when cancelled. `initialRgb` is passed on for
    // implementations that preselect it. The default cancels.
    virtual int colorDialog(int initialRgb, QWidget* owner = nullptr);

    static Messages& current();                      // the installed one, or the default
    static void install(std::shared_ptr<Messages>);  // nullptr restores the default
    // The dialogs the default uses while there is a screen to show them on
    // (nullptr: none, every box answers its default).
    static void setScreenDialogs(std::shared_ptr<Messages>);
};

int msgBox(const QString& text, int style = 0, const QString& title = {}); // Messages::current().msgBox

class ScriptedMessages : public Messages {
public:
    enum class Kind { MsgBox, InputBox, FileDialog, FolderDialog, ColorDialog };
    using Answer = std::variant<int, std::optional<QString>>;

    struct Call {
        Kind kind = Kind::MsgBox;
        QString title;
        QString text;          // message, prompt, or (file dialog) the filter
        int style = 0;         // msgBox style as given
        int icon = 0;          // mb::Critical .. mb::Information, or 0
        int buttons = 0;       // mb::OKOnly .. mb::RetryCancel
        int defaultButton = 0; // result of the default button (msgBox)
        QString defaultText;   // input box default, start folder, file name
        FileDialogRequest file;
        int initialColor = 0;
        bool masked = false;   // an input box with hidden text (maskedInputBox)
        bool scripted = false; // answered from the queue (false: unexpected call)
        Answer answer;         // what the call returned
    };

    // Queues the answer of the next msgBox or colour dialog.
    void answer(int result);
    // Queues the answer of the next input box (masked or not), file or folder dialog
    // (nullopt = the user cancels).
    void answerText(std::optional<QString> text);

    const std::vector<Call>& calls() const { return calls_; }
    // The calls that found no (fitting) answer in the queue.
    std::vector<Call> unexpectedCalls() const;
    size_t pendingAnswers() const { return queue_.size(); }
    void clear();

    int msgBox(const QString& text, int style = 0, const QString& title = {}) override;
    std::optional<QString> inputBox(const QString& prompt, const QString& title = {},
                                    const QString& defaultText = {}) override;
    std::optional<QString> maskedInputBox(const QString& prompt, const QString& title = {}) override;
    std::optional<QString> fileDialog(const FileDialogRequest&) override;
    std::optional<QString> folderDialog(const QString& title, const QString& start = {}) override;
    int colorDialog(int initialRgb, QWidget* owner = nullptr) override;

private:
    bool take(bool wantInt, Answer& out);
    template <class T>
    T record(Call c, T fallback);
    std::deque<Answer> queue_;
    std::vector<Call> calls_;
};

} // namespace platform
