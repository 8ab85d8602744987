#pragma once
// The base of the modal windows that must know how they were closed: by one
// of their buttons, by Esc, or by the window's close box. Each way asks the
// window first (canClose), so a window that saves when it closes can refuse
// and stay open with what was typed; closedBy() tells the caller afterwards.
//
// ModelessDialog: the base of the windows shown without blocking (their
// caller disabled meanwhile) that give something back when they close.
#include <QDialog>

namespace dialogs {

enum class CloseReason { None, Button, Escape, CloseBox };

class ModalDialog : public QDialog {
    Q_OBJECT
public:
    explicit ModalDialog(QWidget* parent = nullptr);

    // How the window last closed; None while it has not.
    CloseReason closedBy() const { return closedBy_; }

    // Shows the window modally and answers how it closed.
    CloseReason showModal();

protected:
    // Called for each way of closing; false keeps the window open.
    virtual bool canClose(CloseReason how);

    // A button of the window closes it (after canClose) with `result`.
    void closeByButton(int result = QDialog::Accepted);

    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    bool tryClose(CloseReason how, int result);

    CloseReason closedBy_ = CloseReason::None;
    CloseReason pending_ = CloseReason::None;
};

// A dialog window shown with show() whose every way of closing ends alike:
// a button that closes it, Esc (QDialog's reject, which closes the window
// without a close event) and the close box all run windowClosed() once,
// where the window gives back its locks and re-enables its caller.
class ModelessDialog : public QDialog {
    Q_OBJECT
public:
    explicit ModelessDialog(QWidget* parent = nullptr) : QDialog(parent) {}

protected:
    // Runs once, on the first way of closing.
    virtual void windowClosed() = 0;

    void done(int result) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void finish();
    bool finished_ = false;
};

} // namespace dialogs
