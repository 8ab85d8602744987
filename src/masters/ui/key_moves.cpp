/*
 * Maps widgets to focus targets and, as their event filter, turns a plain Enter or Esc into a
 * focus change, asking the Enter function anew at each key event.
 */
#include "masters/ui/key_moves.h"

#include <QEvent>
#include <QKeyEvent>
#include <QWidget>

namespace settings_ui {

void KeyMoves::watch(QWidget* w)
{
    // Runs before the caller adds its map entry, so a widget registered for both keys gets the
    // filter once.
    if (!enter_.count(w) && !escape_.count(w))
        w->installEventFilter(this);
}

void KeyMoves::onEnter(QWidget* from, std::function<QWidget*()> to)
{
    watch(from);
    enter_[from] = std::move(to);
}

void KeyMoves::onEscape(QWidget* from, QWidget* to)
{
    watch(from);
    escape_[from] = to;
}

bool KeyMoves::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // Only a bare key counts; the keypad flag is let through for the keypad's Enter.
    if (key->modifiers() & ~Qt::KeypadModifier)
        return false;
    QWidget* target = nullptr;
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        const auto it = enter_.find(watched);
        if (it == enter_.end())
            return false;
        target = it->second();
    } else if (key->key() == Qt::Key_Escape) {
        const auto it = escape_.find(watched);
        if (it == escape_.end())
            return false;
        target = it->second;
    } else {
        return false;
    }
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept(); // the key comes to this control, not to a shortcut
        return true;
    }
    // A null or disabled target leaves the focus where it is, yet the key is still taken.
    if (target && target->isEnabled())
        target->setFocus(Qt::OtherFocusReason);
    return true;
}

} // namespace settings_ui
