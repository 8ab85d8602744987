#pragma once
// What the exchange windows share: the folder row ("読込先" / "保存先", the
// chosen folder, its button), the folder choice, named buttons and the busy
// state of a run.
#include <QBoxLayout>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QString>
#include <functional>

namespace exchange::ui {

// The folder browser "ﾌｫﾙﾀﾞを選択してください"; empty when cancelled.
QString chooseFolder();

QPushButton* namedButton(QWidget* parent, const QString& text, const QString& name);

// Adds the row `caption`, the folder label "LblReadFolder" or
// "LblSaveFolder" (`labelName`) and `button` to `layout`; answers the label.
QLabel* folderRow(QWidget* owner, QBoxLayout* layout, const QString& caption, const QString& labelName, QPushButton* button);

// While a run goes: the screen disabled, its step shown (from start(), or
// at once when constructed with `now`); both undone when it goes.
struct Busy {
    QWidget* w;
    QLabel* info;
    QString text;
    bool on = false;
    Busy(QWidget* widget, QLabel* label, const QString& step, bool now = true) : w(widget), info(label), text(step)
    {
        if (now)
            start();
    }
    void start()
    {
        info->setText(text);
        w->setEnabled(false);
        on = true;
        QCoreApplication::processEvents();
    }
    // The run's work is over (its closing message follows).
    void stop()
    {
        if (!on)
            return;
        w->setEnabled(true);
        info->clear();
        on = false;
    }
    ~Busy() { stop(); }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;
};

// The caption of a run's step shown while `busy` lasts, repainted at once;
// an empty step ends the busy state (before the run's closing message).
inline std::function<void(const QString&)> stepCaption(Busy& busy)
{
    return [&busy](const QString& text) {
        if (text.isEmpty()) {
            busy.stop();
            return;
        }
        busy.info->setText(text);
        QCoreApplication::processEvents();
    };
}

} // namespace exchange::ui
