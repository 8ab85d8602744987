#pragma once
// The splash window "Top Menu": shown at start for two seconds, during which
// the shared connections are reset and the master reference kind is read;
// when it closes the sign-in window follows (signal unloaded).
#include "app/appstate.h"

#include <QElapsedTimer>
#include <QWidget>

class QTimer;

class Top_Menu : public QWidget {
    Q_OBJECT
public:
    explicit Top_Menu(app::AppState& s, int showMs = 2000, QWidget* parent = nullptr);

signals:
    void unloaded();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void Form_Load();
    void Timer1_Timer();

    app::AppState& s_;
    int showMs_;
    bool loaded_ = false;
    bool unloaded_ = false;
    QElapsedTimer loadTime_;
    QTimer* Timer1 = nullptr;
};
