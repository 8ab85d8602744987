#pragma once
// The name-master maintenance window `name_master` ("TEV 仕上システム"): the
// twelve table buttons, the 種目 and 科目 lists and the grid of the edit
// master (left) and of a reference master (right), the menus ﾌｧｲﾙ, 編集 and
// 印刷 and the edit grid's pop-up. The work is name_master_data's session;
// this window shows it and forwards the user's actions.
//
// The window row of the lock table is taken and given back by the opener
// (the project manager); the window gives up its table row, its 科目 mark
// and the reference master's in-use mark when it closes.
#include "app/appstate.h"
#include "common/ui/modal_dialog.h"
#include "masters/names/name_master_data.h"

#include <QList>
#include <memory>

class QAction;
class QLabel;
class QListWidget;
class QMenu;
class QMenuBar;
class QPushButton;

namespace platform {
class GridView;
}

namespace func {
class DispCheckFrame;
}

namespace name_master_data {
class NameMasterSession;
}

// Prints the name list of the edit master (全印刷, 分類印刷, 部分印刷) from
// the nine argument fields the window hands over; implemented by the report
// layer and handed to the window by the program's wiring.
class NameListPrinter {
public:
    virtual ~NameListPrinter() = default;
    virtual void MeiM_Print(const QStringList& fields, QWidget* parent) = 0;
};

// Chooses a reference master (the master choice in its reference mode):
// the database name chosen, empty when none.
class ReferenceChooser {
public:
    virtual ~ReferenceChooser() = default;
    virtual QString chooseReference(QWidget* parent) = 0;
};

class name_master : public dialogs::ModalDialog {
    Q_OBJECT
public:
    // Opens the edit master of the master environment; a master that cannot
    // be opened shows its error and leaves the window without a master
    // (isOpen() false; the opener then does not show it).
    explicit name_master(app::AppState& s, QWidget* parent = nullptr);
    ~name_master() override;

    bool isOpen() const { return open_; }
    name_master_data::NameMasterSession& session() { return *session_; }
    void setPrinter(NameListPrinter* printer) { printer_ = printer; }
    void setReferenceChooser(ReferenceChooser* chooser) { chooser_ = chooser; }

    // A reference master by database name (what "開く(&O)" does after the choice).
    void openReference(const QString& database);

    QPushButton* Com_Kubun[12] = {};
    QLabel* Lbl_Kubun_Name = nullptr;
    QLabel* Lbl_FH[2] = {};
    QLabel* Lbl_File_Name[2] = {};
    QListWidget* List1[2] = {};
    QListWidget* List2[2] = {};
    QLabel* Lbl_S[2] = {};
    QLabel* Lbl_K[2] = {};
    QLabel* Lbl_20[2] = {};
    platform::GridView* vaSpread4 = nullptr;
    platform::GridView* vaSpread7 = nullptr;
    QMenuBar* menuBar = nullptr;
    QMenu* mnu_File = nullptr;
    QMenu* mnu_Edit = nullptr;
    QMenu* mnu_Print = nullptr;
    QMenu* mnu_pop = nullptr;
    QAction* mnu_Open = nullptr;
    QAction* mnu_Close = nullptr;
    QAction* mnu_Exit = nullptr;
    QAction *cut = nullptr, *copy = nullptr, *paste = nullptr, *Insert = nullptr, *Insert_Paste = nullptr,
            *clear = nullptr, *deleteRow = nullptr;
    QAction *mnu_pop_Cut = nullptr, *mnu_pop_Copy = nullptr, *mnu_pop_Paste = nullptr, *mnu_pop_Insert = nullptr,
            *mnu_pop_Insert_Paste = nullptr, *mnu_pop_Clear = nullptr, *mnu_pop_Delete = nullptr;
    QAction *mnu_PrintAll = nullptr, *mnu_PrintKind = nullptr, *mnu_PrintPart = nullptr;
    // The floating two-line view of a 材料 or 摘要 name over the edit grid's
    // active name cell, turned on and off with F4; a click on it hides it.
    func::DispCheckFrame* fraDispCheck = nullptr;

    // The thirteen editing items of the menu and the pop-up (the pop-up's
    // copy stays as it is).
    void NameMaster_MenuEnable(bool on);
    // Which grid the editing commands act on.
    name_master_data::Side activeSide() const { return active_; }

protected:
    bool canClose(dialogs::CloseReason how) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void buildUi();
    void tableClicked(name_master_data::NameTable t);
    void shumokuChosen(name_master_data::Side side, int index);
    void kamokuChosen(name_master_data::Side side, int index);
    void fillLists(name_master_data::Side side);
    void refresh();
    void updatePendingLock();
    void runEdit(void (name_master::*command)());
    void doCut();
    void doCopy();
    void doPaste();
    void doInsert();
    void doInsertPaste();
    void doClear();
    void doDelete();
    // 全印刷, 分類印刷 (the chosen table) and 部分印刷 (the chosen work kind and
    // cost item of a table with cost items).
    enum class PrintScope { All, Table, Part };
    void print(PrintScope scope);
    void openClicked();
    void closeReference();
    // Shows the name view over the active name cell while it is on (hides
    // it otherwise).
    void placeDispCheck();

    app::AppState& s_;
    std::unique_ptr<name_master_data::NameMasterSession> session_;
    bool open_ = false;
    bool released_ = false;
    name_master_data::Side active_ = name_master_data::Side::Edit;
    NameListPrinter* printer_ = nullptr;
    ReferenceChooser* chooser_ = nullptr;
    int lastShumoku_[2] = {-1, -1};
    int lastKamoku_[2] = {-1, -1};
    bool dispCheckOn_ = false;
};
