#pragma once
// The focus moves of a settings dialog's keys: Enter in a control goes on
// to the control the dialog names for it (worked out when the key comes,
// so it may follow a choice), Esc in a control goes to the dialog's close
// button. The keys are taken; other keys and other controls are left alone.
#include <QObject>

#include <functional>
#include <map>

class QWidget;

namespace settings_ui {

class KeyMoves : public QObject {
public:
    explicit KeyMoves(QObject* parent) : QObject(parent) {}

    void onEnter(QWidget* from, std::function<QWidget*()> to);
    void onEscape(QWidget* from, QWidget* to);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watch(QWidget* w);
    std::map<QObject*, std::function<QWidget*()>> enter_;
    std::map<QObject*, QWidget*> escape_;
};

} // namespace settings_ui
