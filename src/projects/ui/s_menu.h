#pragma once
// The project manager window "物件管理": folder tree, project list with its
// remarks, the recent projects, menus, pop-up menus and toolbar. A thin
// widget over projects::Manager.
//
// Every menu item, pop-up item and toolbar button exists under its control
// name (objectName). An item runs the command registered under its command
// key; an item whose command is not registered stays disabled. The rights
// of the login (app/rights.h) grey the items on top of that, and a command
// they refuse is refused with the system's message however it is reached.
#include "app/appstate.h"
#include "app/signin.h"
#include "projects/compressed_save.h"
#include "projects/csv_export.h"
#include "projects/jx_transfer.h"
#include "projects/manager.h"
#include "projects/ocr_input.h"
#include "projects/older_versions.h"
#include "projects/sekisan_message.h"
#include "projects/vantorix_import.h"
#include "projects/std_csv_output.h"
#include "projects/trelvan_export.h"
#include "projects/v2_input.h"
#include "projects/v2_output.h"
#include "projects/ui/file_dialogs.h"

#include <QHash>
#include <QMainWindow>
#include <functional>
#include <memory>

class QAction;
class QLineEdit;
class QMenu;
class QSplitter;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace platform {
class GridView;
class WaitedProgram;
}

// The window is the manager's list refresh (projects::ListRefresh) once the
// program's wiring connects it.
class s_menu : public QMainWindow, public projects::ListRefresh, public IfcDataFill {
    Q_OBJECT
public:
    explicit s_menu(app::AppState& s, QWidget* parent = nullptr);
    ~s_menu() override;

    projects::Manager& manager() { return m_; }
    // The list read again and shown (BukkenListRead).
    void refreshList() override { BukkenListRead(); }
    // The recent projects of the ファイル menu shown again (AppSetRecent).
    void refreshRecent() override { AppSetRecent(); }
    // What this window's archive windows work through: the program's own
    // file layer on this window's state, refreshing its project list.
    archives::ArchiveHost& archiveHost() { return *archiveHost_; }

    // The load steps; false when the system file is being edited (the
    // window then closes and the program ends).
    bool Form_Load();
    // Greys the items by the rights of the signed-in login (the state's
    // rights text and edition, app/rights.h); run again once they are set.
    void applyRights();

    // How a project opens into the editing shell (not owned); without it
    // the open commands and the recent projects stay disabled.
    void setOpener(projects::ProjectOpener* opener);
    // The project file layer (not owned); without it the move and the
    // repair stay disabled.
    void setFileLayer(projects::FileLayer* files);
    // The master editors (not owned); without them the small masters of
    // the maintenance menu stay disabled.
    void setMasterEditors(projects::MasterEditors* editors);

    // The writers of the version-2 files (not owned); with them the
    // version-2 project output and the master outputs are shown and run,
    // without them they stay hidden.
    void setV2Writer(projects::V2Writer* writer);
    // "Ver．2物件ﾃﾞｰﾀ変換入力...": shown once it can run, so that a file the
    // version-2 output writes can be read back.
    void setV2Reader(projects::V2ProjectReader* reader);
    // "OCR入力(&O)...": shown on a machine that asks for the older inputs
    // (servers.ini, 外部入出力, 旧バージョン変換 = 1) once it can run.
    void setOcrReader(projects::OcrProjectReader* reader);
    // "Ver．1物件ﾃﾞｰﾀ変換入力...": shown on such a machine once it can run.
    void setV1Reader(projects::V1ProjectReader* reader);
    // "Ver．2ﾏｽﾀｰ変換入力(&F)..." and "Ver．1ﾏｽﾀｰ変換入力(&E)...": shown on a
    // machine that asks for the older layouts (servers.ini, 外部入出力,
    // 旧バージョン変換 = 1) once they can run.
    void setV2MasterReader(projects::V2MasterReader* reader);
    // The data and master inputs and outputs of versions 3.2, 3.5 and 4.0
    // (not owned): shown on a machine that asks for the older layouts
    // (servers.ini, 外部入出力, 旧バージョン変換 = 1) once they can run.
    void setOlderVersions(projects::OlderVersionCommands* commands);
    // The export to the estimating program (not owned); with it the export
    // of the selected project (menu, list pop-up, toolbar "XjOut") and its
    // default settings run, without it they stay disabled.
    void setTrelvanExport(projects::TrelvanExport* trelvan);
    // The CSV export of the selected project (not owned); null disables it.
    void setCsvExport(projects::CsvExport* csv);
    void setSekisanMessage(projects::SekisanMessage* exchange);
    // The cost-data import (not owned); null disables "Vantorix CSV変換入力".
    void setVantorixImport(projects::VantorixImport* import);
    // The JX-Transfer import (not owned); null disables "JX-Transfer/仕上ﾃﾞｰﾀ入力".
    void setJxTransfer(projects::JxTransfer* import);
    // The writer of the standard exchange archives (not owned); with it
    // "Ver7.0形式" › "物件" runs, without it the item stays disabled.
    void setStdCsvWriter(projects::StdCsvWriter* writer);
    // The save dialog "データ保存" (FS_DWrite) of the project outputs.
    projects::SaveDialog saveDialog();
    // The master screens of the standard exchange archives (not owned);
    // with them "Ver7.0形式" › 仕上名称マスタ, 仕上リストファイル, マスタ and
    // "Ver.7.0標準CSV入力" › "マスタ" run, and "物件" opens the listed-archives
    // window instead of the writer's file dialog; without them they stay
    // disabled.
    void setStdCsvMasters(projects::StdCsvMasterScreens* screens);
    // The Ver.5 layout (format code 50) has no item of its own: these run
    // the Ver.7.0 items in that layout, through the writer and screens set
    // above: out 0 "物件", 1 "仕上名称マスタ", 2 "仕上リストファイル", 3
    // "マスタ"; in 0 "物件", 1 "マスタ". Other indexes and a missing writer
    // or screens do nothing.
    void StdCsvOut_V50(int index);
    void StdCsvIn_V50(int index);
    // The Ver.5 run under the Ver.6.0 code (index 0, "物件"): the Ver.5
    // layout as the Ver.5.5 archive "<database>.Q10"; no item either.
    void StdCsvOut_V55(int index);

    // The partner programs (projects/partner_programs.h): IFC input, its
    // link program's conversion then the new-project window; the fill of
    // the project it creates; the by-part quantity output of the selected
    // project. The manager is disabled while a program runs.
    void mnu_InputIfc_Click();
    void InputIfcData(const QString& database) override;
    void mnu_output_buibetsu_Click();
    // Waits for the started program with the event loop running; its exit code.
    static int WaitProcess(platform::WaitedProgram& program);

    // Commands by key. Registering one enables its items (within the rights).
    void setCommand(const QString& key, std::function<void()> run);
    bool hasCommand(const QString& key) const { return commands_.contains(key); }
    // The item by control name (menus, pop-ups, toolbar buttons "tb_" + key).
    QAction* item(const QString& name) const { return items_.value(name); }
    // Every item's control name, and the command key an item runs (empty for none).
    QStringList itemNames() const { return items_.keys(); }
    QString commandOf(const QString& name) const { return keyOf_.value(name); }
    QMenu* listPopup() const { return mnu_pop; }
    QMenu* treePopup() const { return mnupopupTree; }

    void BukkenListRead();
    void AppSetRecent();
    // Rebuilds the tree widget from the manager's nodes.
    void showTree();
    // Back from the editing shell: list read, this window shown with the
    // project's row selected.
    void returnFromShell(const QString& projectDb);
    // Hidden while a project is open in the editing shell; it comes back
    // where it stood (returnFromShell).
    void hideForShell();
    // The remarks cell's double click and its loss of focus.
    void remarksDoubleClick();
    void remarksLeave();
    void runCommand(const QString& key);

    QLineEdit* imText1 = nullptr;
    QTreeWidget* TreeView1 = nullptr;
    QSplitter* PicSep = nullptr;
    QLineEdit* imText2 = nullptr;
    platform::GridView* vaSpread1 = nullptr;
    platform::GridView* vaSpread2 = nullptr;
    QToolBar* Toolbar1 = nullptr;

signals:
    // The window closed: the program ends.
    void unloaded();

protected:
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPoint keptPlace_;
    bool placeKept_ = false;
    QAction* add(QMenu* menu, const QString& caption, const QString& name, const QString& key);
    QMenu* sub(QMenu* menu, const QString& caption, const QString& name);
    void buildMenus();
    void buildToolbar();
    void registerOwnCommands();
    // The new-project window (IFC: the building-model import's) and the
    // open of the project it made.
    void newProject(bool ifc);
    void updateItem(const QString& name);
    void updateAll();
    void moveEnabled(bool on);
    void treeClicked(QTreeWidgetItem* item);
    void saveLayout();
    // The list's name column and the remarks cell follow their panes' sizes.
    void fitPanes();
    void openRecent(int i);
    // The compressed-save dialog, modeless with this window disabled while it is open.
    void openSaveDialog(const QString& kind, const QString& name, const QString& path, const QString& caption,
                        bool byMasterName = false);

    app::AppState& s_;
    projects::Manager m_;
    std::unique_ptr<archives::ArchiveHost> archiveHost_;
    QHash<QString, QAction*> items_;
    projects::StdCsvWriter* stdCsvWriter_ = nullptr;
    projects::V2MasterReader* v2MasterReader_ = nullptr;
    projects::StdCsvMasterScreens* stdCsvScreens_ = nullptr;
    QHash<QString, QString> keyOf_;
    QHash<QString, std::function<void()>> commands_;
    bool moveOn_ = false;
    bool unloading_ = false;
    QMenu* mnu_pop = nullptr;
    QMenu* mnupopupTree = nullptr;
    std::vector<QTreeWidgetItem*> treeItems_;
    std::unique_ptr<projects::V2Questions> v2Questions_;
    std::unique_ptr<projects::V2InputQuestions> v2InputQuestions_;
};
