#pragma once
// The two switch dialogs of the options menus; both save when they close
// and give back the lock row their opener took. A failed save is shown and
// keeps the dialog open with its choice.
// - `Frm_Opt_NMst` ("名称ﾏｽﾀ-設定"): the name master's names taken into a new
//   project, and the picker shown first; gives back "15" (no database).
// - `Frm_Opt_ErrSListDsp` ("ｴﾗｰ表示設定"): what the error list opens; gives
//   back "14" on the edited database.
#include "app/appstate.h"
#include "common/ui/modal_dialog.h"

class QPushButton;
class QRadioButton;

class Frm_Opt_NMst : public dialogs::ModalDialog {
    Q_OBJECT
public:
    explicit Frm_Opt_NMst(app::AppState& s, QWidget* parent = nullptr);

    QRadioButton* Option1 = nullptr; // 名称を取り込む
    QRadioButton* Option2 = nullptr; // 名称を取り込まない
    QRadioButton* optSansho[2] = {}; // 追加参照, マスター参照
    QPushButton* Command1 = nullptr;

protected:
    bool canClose(dialogs::CloseReason how) override;

private:
    app::AppState& s_;
};

class Frm_Opt_ErrSListDsp : public dialogs::ModalDialog {
    Q_OBJECT
public:
    // `options`: the system defaults' or the project's database; `lockDb`:
    // where "14" is held.
    Frm_Opt_ErrSListDsp(app::AppState& s, platform::db::Connection& options, const QString& lockDb,
                        QWidget* parent = nullptr);

    QRadioButton* Option1 = nullptr;
    QRadioButton* Option2 = nullptr;
    QPushButton* Command1 = nullptr;

protected:
    bool canClose(dialogs::CloseReason how) override;

private:
    app::AppState& s_;
    platform::db::Connection& c_;
    QString lockDb_;
};
