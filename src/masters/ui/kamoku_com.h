#pragma once
// The cost-item settings window `Kamoku_Com` ("科目設定"): thirteen code
// boxes with the names of their cost items, over the one-row `科目設定` of
// the system defaults or of the open project. Closing (閉じる, Esc on the
// button, the close box) with empty boxes asks once, naming them all:
// save as typed, close without saving, or back to the first empty box.
// The save replaces the row in one transaction and refreshes the open
// project's default cost items; every close gives back the lock row "05"
// its opener took. A failed write is shown and closes only when the user
// agrees to leave without saving.
#include "app/appstate.h"
#include "common/ui/modal_dialog.h"
#include "masters/settings/kamoku_set.h"

class QLabel;
class QLineEdit;
class QPushButton;

class Kamoku_Com : public dialogs::ModalDialog {
    Q_OBJECT
public:
    // `settings`: the database of the row; `project`: the project's own
    // names (mode 1), else null; `master`: the name master, null when it
    // cannot be reached; `lockDb`: where "05" is held; `projectOptions`: the
    // open project's defaults, refreshed after the save (mode 1).
    Kamoku_Com(app::AppState& s, platform::db::Connection& settings, platform::db::Connection* project,
               platform::db::Connection* master, const QString& lockDb, app::ProjectOptions* projectOptions = nullptr,
               QWidget* parent = nullptr);

    KamokuSet::Codes codes() const;

    // In column order: Txt_THCode, Txt_THS1Code, ... Txt_MTCode and their labels.
    QLineEdit* Code[KamokuSet::kCount] = {};
    QLabel* Name[KamokuSet::kCount] = {};
    QPushButton* Command1 = nullptr;

protected:
    bool canClose(dialogs::CloseReason how) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    app::AppState& s_;
    platform::db::Connection& c_;
    platform::db::Connection* project_;
    platform::db::Connection* master_;
    QString lockDb_;
    app::ProjectOptions* projectOptions_;

    void showName(int index);
};
