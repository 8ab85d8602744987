#pragma once
// The master environment window `kankyo_set` ("マスター環境設定") over one
// option row: the system defaults' (from the project manager) or the open
// project's (from the shell, which switches the project's masters at once).
// "更新" checks and saves (the window stays open on a refusal); "ｷｬﾝｾﾙ",
// Esc and the close box write nothing. The login's lock row
// "51" on `lockDb` is given back when the window closes, in every case.
#include "app/appstate.h"
#include "common/ui/modal_dialog.h"
#include "masters/settings/kankyo_set.h"

class QLabel;
class QLineEdit;
class QPushButton;

class kankyo_set : public dialogs::ModalDialog {
    Q_OBJECT
public:
    // `target`: the connection holding the row; `project`: the open project
    // whose row it is (null for the defaults); `choosers`: the lists opened
    // by a click or F1 in a box (null: none).
    kankyo_set(app::AppState& s, platform::db::Connection& target, const QString& lockDb, app::OpenProject* project,
               MstKankyo::Choosers* choosers, QWidget* parent = nullptr);
    ~kankyo_set() override;

    // Opens the chooser of a box (Text1 or Text5), as a click or F1 does.
    void choose(QLineEdit* box);
    // True when the last close saved the row.
    bool saved() const { return saved_; }

    QLabel* Label1 = nullptr;
    QLineEdit* Text1 = nullptr;
    QLabel* Label5 = nullptr;
    QLineEdit* Text5 = nullptr;
    QLineEdit* SrvName = nullptr; // hidden
    QPushButton* Command1 = nullptr; // 更新
    QPushButton* Command2 = nullptr; // ｷｬﾝｾﾙ

protected:
    bool canClose(dialogs::CloseReason how) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    app::AppState& s_;
    platform::db::Connection& target_;
    QString lockDb_;
    app::OpenProject* project_;
    MstKankyo::Choosers* choosers_;
    QString loadedMaster_;
    int chosenKind_ = MstKankyo::KindNone;
    bool cancel_ = false;
    bool saved_ = false;
    bool released_ = false;
};
