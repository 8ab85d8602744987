#pragma once
// The report output screen "帳票出力指示" (FPrint): three tabs of report
// boxes with their ranges, start pages, comparison projects and options,
// the output target and the date line, and the run commands "Ｏ   Ｋ" and
// "一式印刷". It loads the stored selection of `印刷情報` when it opens,
// and writes the selection back before each run and when it closes. Each
// tab is a widget of its own (fprint_tabs.h) keeping the rules between its
// controls; the window keeps those that span tabs (the output target, the
// date, 全選択 and 全解除, the remarks link). What every rule decides is
// the headless reports/selection/window_rules.h.
//
// A report whose program the report table lacks has its box disabled and
// unticked. The screen reads and writes through the logic of
// reports/selection; it is shown inside the editing shell, which it reaches
// through FPrintHost.
#include "app/open_project.h"
#include "app/project_picker.h"
#include "common/ui/shell_child.h"
#include "reports/runtime/dispatch.h"
#include "reports/runtime/runtime.h"
#include "reports/selection/print_info_row.h"
#include "reports/selection/run_start.h"
#include "reports/selection/screen_data.h"
#include "reports/selection/window_rules.h"
#include "reports/ui/fprint_controls.h"
#include "reports/ui/frm_page_select.h"

#include <QDialog>
#include <QHash>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;

namespace reports_ui {

class FPrintContext;
class FPrintListTab;
class FPrintSummaryTab;
class FPrintTypeTab;

// The shell as the screen needs it.
class FPrintHost {
public:
    virtual ~FPrintHost() = default;
    // The shell's menus and toolbar in print-screen mode (true) or back.
    virtual void printMode(bool on) = 0;
    // The shell's two zoom buttons.
    virtual void zoomButtons(bool enabled) = 0;
    // The screen has closed: its lock "20" is given up (the host may do more).
    virtual void closed() {}
};

class FPrint : public QWidget,
               public FPrintControls,
               public FPrintFlags,
               public FPrint_logic::RunHost,
               public mdlACT::RunScreen,
               public kyotu::ShellChild {
    Q_OBJECT
public:
    struct Links {
        FPrintHost* host = nullptr;
        const mdlACT::ReportRegistry* registry = nullptr;
        mdlACT::ReportServices* services = nullptr;
        mdlACT::PrintDispatchers* dispatchers = nullptr;
        app::ProjectPicker* picker = nullptr;
        PrinterChooser* printer = nullptr;
        // The login may print the proof list and the finish list (the
        // fourth byte of the rights).
        bool listRight = true;
    };
    FPrint(app::OpenProject& project, Links links, QWidget* parent = nullptr);
    ~FPrint() override;

    // The load; false when the stored selection could not be read or made
    // (the screen then stays as designed and still closes cleanly).
    bool Form_Load();
    bool loaded() const { return loaded_; }
    // The close (終   了 and the window's close): lock "20" given up, the
    // selection saved, the row copied into the server's print copy, the
    // local work file deleted. Each failure is told once; the close always
    // completes.
    void closeScreen();

    // Each activation puts the shell's menus into print-screen mode.
    void Form_Activate() override;
    void Form_Deactivate() override {}

    // The run commands "Ｏ   Ｋ" and "一式印刷".
    bool Command1_Click(FPrint_logic::RunCommand command);
    void Select_All(FPrint_logic::AllBoxes flag);
    // The output target rules after an option click.
    void SetOutputReports();
    void SetKamokuBikoLink();
    // Whether the report table has the program of a numbered report box.
    bool registered(const QString& box) const;

    // FPrint_logic::RunHost
    bool checked(const QString& box) const override;
    QString comparisonName(int i) const override;
    FPrint_logic::PrintInfoRow values(const QString& date) const override;
    QStringList dateParts() const override;
    int output() const override;
    void setBusy(bool busy) override;
    void setRunning(bool running) override;
    void setStatus(const QString& text) override;
    std::optional<Order> chooseOrder() override;
    bool choosePrinter() override;
    mdlACT::ReportServices& services() override { return *links_.services; }
    mdlACT::RunScreen* runScreen() override { return this; }
    // mdlACT::RunScreen
    void showProgress(bool visible) override;
    void setProgress(int value, int maximum) override;

    // The control of a name (every check box, list, text box and button).
    QWidget* control(const QString& name) const { return controls_.value(name); }
    const FPrint_logic::ScreenOptions& options() const { return opt_; }

    // ---- the frame's controls, by the names the selection is stored under
    // (the tabs' controls are those of FPrintControls) ----
    QTabWidget* SSTab1 = nullptr;
    QGroupBox* Frame1 = nullptr;
    QRadioButton *Option1 = nullptr, *Option2 = nullptr, *Option3 = nullptr;
    QGroupBox* Frame3 = nullptr;
    QCheckBox* Check19 = nullptr;
    QComboBox* Combo2 = nullptr;
    QLineEdit *Text3 = nullptr, *Text7 = nullptr, *Text8 = nullptr;
    std::array<QPushButton*, 2> Command1{};
    QPushButton *Command2 = nullptr, *Com_All = nullptr, *Com_All2 = nullptr;
    QLabel* Label19 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QWidget* picDum1 = nullptr;

    // The type take-off's tab as the tab widget holds it.
    QWidget* tab3 = nullptr;

    int Gwout = 1;
    QString Gwdate;
    int GwdateF = 0;

protected:
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    app::OpenProject& project_;
    Links links_;
    FPrint_logic::ScreenOptions opt_;
    FPrint_logic::PrintInfoRow stored_;
    QHash<QString, QWidget*> controls_;
    bool loading_ = false;
    bool loaded_ = false;
    bool closed_ = false;
    bool tab3Shown_ = true;
    std::unique_ptr<FPrintContext> x_;
    FPrintSummaryTab* summary_ = nullptr;
    FPrintListTab* lists_ = nullptr;
    FPrintTypeTab* types_ = nullptr;

    // construction
    void build();
    void connectRules();

    // load
    bool loadLists();
    void InitLists();
    void fillFinishClassLists();
    void LoadTypeTab();
    void SetTab3();
    void markUnregistered();
    void Read_Print_Infomation1();
    void Read_Print_Infomation2();
    std::function<QString(int)> partKey(const QComboBox* c) const;
    std::function<QString(int)> floorKey(const QComboBox* c) const;
    void restoreRange(const QString& p, QComboBox* n, QComboBox* c, QComboBox* fs, QComboBox* fe,
                      FPrint_logic::Source k, std::initializer_list<FPrint_logic::BlankClass> blank);
    void restoreRooms(const QString& p, QComboBox* n, QComboBox* c, QComboBox* fs, QComboBox* fe, QComboBox* rs,
                      QComboBox* re, FPrint_logic::Source k, const std::function<bool()>& exterior);

    // the rules that span tabs
    void CommandDiff_Click(int i);
    void Check19_Click();
    void Combo2_LostFocus();

    FPrint_logic::PrintInfoRow collect() const;
};

// The print-order dialog "印刷順設定" of 一式印刷: the chosen reports of the
// screen, moved up and down, and the first page number.
class Frm_PrintNo : public QDialog {
    Q_OBJECT
public:
    explicit Frm_PrintNo(const FPrint& screen, QWidget* parent = nullptr);
    // 0 accepted (order() and startPage() hold the choice), 1 cancelled.
    int Display();
    std::vector<int> order() const;
    int startPage() const;

    QTableWidget* SS = nullptr;
    std::array<QPushButton*, 2> cmdDspChg{};
    QSpinBox* imNumber1 = nullptr;
    QPushButton *PRT_OK = nullptr, *CANCEL = nullptr;
    // The rows as the grid shows them (number, caption), for tests.
    void cmdDspChg_Click(int index);
    void PRT_OK_Click();

private:
    const FPrint& screen_;
    int result_ = 1;
    std::vector<int> accepted_;
};

} // namespace reports_ui
