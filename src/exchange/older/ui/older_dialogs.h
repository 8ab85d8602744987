#pragma once
// The dialogs the commands of versions 3.2, 3.5 and 4.0 ask: the source
// dialog `Frm_DataConvIn`, the name dialog `Frm_BKCNV` and the master list.
#include "exchange/older/vxm_runs.h"
#include "projects/older_versions.h"

class QWidget;

namespace modVer3Conv::ui {

class OlderDialogs : public OlderQuestions {
public:
    OlderDialogs(app::AppState& s, QWidget* parent) : s_(s), parent_(parent) {}
    SourceChoice chooseSource(int versionCode, int kind) override;
    QString askName(const QString& proposed, projects::NameDialogMode mode, projects::NameSubject subMode,
                    int versionCode) override;
    QString pickMaster(int kind) override;

private:
    app::AppState& s_;
    QWidget* parent_;
};

} // namespace modVer3Conv::ui

class s_menu;

namespace modVer3Conv::ui {

// The manager's commands of the older versions over these dialogs, on the
// manager window they are given.
class OlderVersionScreens : public projects::OlderVersionCommands {
public:
    explicit OlderVersionScreens(app::AppState& s) : s_(s) {}
    void setWindow(s_menu* window) { window_ = window; }
    void dataIn(int versionCode) override;
    void dataOut(int versionCode) override;
    void masterIn(int versionCode, int kind) override;
    void masterOut(int versionCode, int kind) override;

private:
    app::AppState& s_;
    s_menu* window_ = nullptr;
};

} // namespace modVer3Conv::ui
