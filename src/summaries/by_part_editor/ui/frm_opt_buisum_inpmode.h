#pragma once
// `Frm_Opt_BuiSumInpMode` ("増減式入力設定"): formulas or typed quantities
// for the by-part summary editor, in the open project or in the system
// defaults. The choice is written when the window closes, whichever way,
// and the lock row "14" its opener took is given back then.
#include "app/appstate.h"
#include "common/ui/modal_dialog.h"

class QPushButton;
class QRadioButton;

namespace summaries::by_part_editor::ui {

class Frm_Opt_BuiSumInpMode : public dialogs::ModalDialog {
    Q_OBJECT
public:
    // `options`: the project's database or the system defaults'; `lockDb`:
    // where "14" is held.
    Frm_Opt_BuiSumInpMode(app::AppState& s, platform::db::Connection& options, const QString& lockDb,
                          QWidget* parent = nullptr);

    QRadioButton* Option1 = nullptr; // 増減式を入力する
    QRadioButton* Option2 = nullptr; // 数量を直接入力する
    QPushButton* Command1 = nullptr; // 閉じる

protected:
    bool canClose(dialogs::CloseReason how) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    app::AppState& s_;
    platform::db::Connection& c_;
    QString lockDb_;
};

} // namespace summaries::by_part_editor::ui
