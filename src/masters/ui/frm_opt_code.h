#pragma once
// The code settings dialog `Frm_Opt_Code` ("ｺｰﾄﾞ設定") over one option
// database: the system defaults (the basic-information database) or the
// open project. Closing checks the two start values (a failed check keeps
// the dialog open on the box, or on "自動セットしない" when the box is off),
// then writes every setting in one transaction and gives back the login's
// lock row "14" on the database the opener took it on. A failed write is
// shown and keeps the dialog open with what was chosen.
#include "app/appstate.h"
#include "common/ui/modal_dialog.h"
#include "masters/settings/opt_code.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace app {
struct ProjectOptions;
}

class Frm_Opt_Code : public dialogs::ModalDialog {
    Q_OBJECT
public:
    // `options`: the database whose settings are edited; `project`: the
    // project's own names of 部分 (mode 1), else null; `master`: the name
    // master, null when it cannot be reached; `lockDb`: where "14" is held;
    // `projectOptions`: the open project's switches, updated after a save.
    Frm_Opt_Code(app::AppState& s, platform::db::Connection& options, platform::db::Connection* project,
                 platform::db::Connection* master, const QString& lockDb, app::ProjectOptions* projectOptions = nullptr,
                 QWidget* parent = nullptr);

    OptCode::Values values() const;

    QRadioButton* Option1[4] = {}; // 0/1 資料有無; 3/2 部屋マスター参照
    QRadioButton* Option2[2] = {};
    QRadioButton* Option3[2] = {};
    QRadioButton* SCd_AutoNum[2] = {};
    QLineEdit* ImText1 = nullptr;
    QLineEdit* ImText2 = nullptr;
    QLineEdit* Text1 = nullptr;
    QLineEdit* Text2 = nullptr;
    QLineEdit* Text3 = nullptr;
    QLabel* Label_Bubun[3] = {};
    QPushButton* Command1 = nullptr;

protected:
    bool canClose(dialogs::CloseReason how) override;

private:
    app::AppState& s_;
    platform::db::Connection& c_;
    platform::db::Connection* project_;
    platform::db::Connection* master_;
    QString lockDb_;
    app::ProjectOptions* projectOptions_;
    QLabel* startLabel_[2] = {}; // "から自動採番する" beside ImText1 and ImText2

    void enableStart(QLineEdit* box, bool on);
    void showBubun(int index);
};
