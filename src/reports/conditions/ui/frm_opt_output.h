#pragma once
// The conditions dialog `Frm_Opt_Output` "計算､印刷条件設定": nine tabs in a
// scroll area (scroll bars when the window's client is smaller than the
// tabs), over one opening's `conditions::OptOutput`. It has no cancel:
// closing saves, after the checks; a failed check or write keeps it open
// with everything as typed and the lock held. Esc never closes it.
//
// The caller takes the lock row "13" on the database whose settings are
// edited (the project's, or the template database's for the defaults);
// Display gives it back on every path, also when the load fails.
#include "app/appstate.h"
#include "common/ui/modal_dialog.h"
#include "reports/conditions/opt_output.h"

#include <QHash>
#include <QString>

#include <array>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QTabWidget;
class FittingShapePicture;

namespace app {
class OpenProject;
}
namespace kyotu {
class TypeMenuHost;
}
namespace platform {
class GridModel;
class GridView;
struct GridKeyEvent;
} // namespace platform

class Frm_Opt_Output : public dialogs::ModalDialog {
    Q_OBJECT
public:
    // What one opening works on. Project mode: the open project (its
    // options are read again after the close) and its shell's type menus.
    struct Opening {
        app::AppState& state;
        conditions::Mode mode;
        platform::db::Connection& options;     // the project, or the basic information
        platform::db::Connection* nameMaster;  // the name master of those settings
        QString lockDb;                        // where "13" is held
        app::OpenProject* project = nullptr;   // project mode
        kyotu::TypeMenuHost* typeMenu = nullptr;
    };

    // The whole of one opening: the load (a failure shows its message and
    // opens nothing), the dialog shown modally, the closing; the lock "13"
    // is given back whatever happens.
    static void Display(const Opening& opening, QWidget* parent);

    Frm_Opt_Output(const Opening& opening, QWidget* parent = nullptr);
    ~Frm_Opt_Output() override;

    // Reads every setting into the controls; false after the error box.
    bool load();
    // What the controls show now.
    conditions::Values values() const;
    // A setting that needs a new calculation was changed since the load.
    bool changed() const { return changed_; }
    conditions::OptOutput& model() { return model_; }

    // ---- controls ----
    QScrollArea* scroll = nullptr;      // the scroll area round Picture1
    QWidget* Picture1 = nullptr;
    QTabWidget* SSTab1 = nullptr;
    QPushButton* Command1 = nullptr;   // 閉じる
    // The buttons of a choice group (by index) and the check boxes, by the
    // control's name of the settings table.
    QRadioButton* option(const QString& control, int index) const;
    QCheckBox* check(const QString& control) const;
    QWidget* page(int tab) const;
    std::array<QLineEdit*, 20> ImText1{};
    std::array<QLineEdit*, 30> ImText2{};
    std::array<QLineEdit*, 5> txtShotBuiN{}, txtShotBuiG{};
    QComboBox* Combo1 = nullptr;
    QLineEdit* Text1 = nullptr;          // the W/H sample
    FittingShapePicture* Picture2 = nullptr;
    std::array<QLabel*, 7> Lbl_Siki{};
    std::array<QLabel*, 4> lblOutSlistType{};
    platform::GridView* SSBui = nullptr;
    platform::GridView* MainasuBui = nullptr;
    platform::GridView* SSDaiBui = nullptr;
    platform::GridView* BuiMaster = nullptr;
    platform::GridModel* SSBuiModel = nullptr;
    platform::GridModel* MainasuBuiModel = nullptr;
    platform::GridModel* SSDaiBuiModel = nullptr;
    platform::GridModel* BuiMasterModel = nullptr;

protected:
    bool canClose(dialogs::CloseReason how) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void build();
    QWidget* buildTab0();
    QWidget* buildTab1();
    QWidget* buildTab2();
    QWidget* buildTab3();
    QWidget* buildTab4();
    QWidget* buildTab5();
    QWidget* buildTab6();
    QWidget* buildTab7();
    QWidget* buildTab8();
    // A group box of the setting of `control` with its choices (the order on
    // screen when given).
    QGroupBox* group(const QString& control, std::vector<int> order = {});
    // The buttons of the choice group of `control`, in `owner`, not laid out.
    QButtonGroup* choiceButtons(const QString& control, QWidget* owner);
    QCheckBox* checkBox(const QString& control);
    QLineEdit* codeBox(const QString& name);
    platform::GridView* grid(const QString& name, platform::GridModel*& model, int cols, int rows);
    void setChoice(const QString& control, int choice);
    void choiceToggled(const QString& control, int index);
    void emphasise(const QString& control);
    void showTab(int tab);
    void setShape(int shape);
    void refreshSample();
    void setLinkName(int col, int row);
    void focusGroup(const QString& control);
    void focusFailure(const conditions::CheckFailure& f);
    bool closing();
    void releaseLock();

    Opening o_;
    conditions::OptOutput model_;
    QHash<QString, QButtonGroup*> groups_;
    QHash<QString, QCheckBox*> checks_;
    QHash<QObject*, QString> radioControl_; // a button's group
    QList<QWidget*> pages_;
    QLabel* comboLabel_ = nullptr;
    bool loading_ = false;
    bool changed_ = false;
    // The fitting-range boxes were typed in since the dialog opened: only
    // then are their empty first ranges told at the close.
    bool tateguTyped_ = false;
    bool released_ = false;
};
