#pragma once
// The report output screen "帳票出力指示" (FPrint): three tabs of report
// boxes with their ranges, start pages, comparison projects and options,
// the output target and the date line, and the run commands "Ｏ   Ｋ" and
// "一式印刷". It loads the stored selection of `印刷情報` when it opens,
// keeps every rule between its controls (the range cascades, the floor and
// room lists, the cost-item level grids, the output-target and linked-print
// rules), and writes the selection back before each run and when it closes.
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
#include "reports/ui/frm_page_select.h"

#include <QDialog>
#include <QHash>
#include <QWidget>
#include <array>
#include <functional>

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

// One of the four cost-item range grids: a row per summary level, the
// names of a row's entries in a drop-down whose item data is the entry's
// code (the first entry empty with the code "000").
class KamokuGrid : public QWidget {
    Q_OBJECT
public:
    explicit KamokuGrid(const QString& name, int maxRows, QWidget* parent = nullptr);
    void setRowCount(int rows);
    int rowCount() const { return rows_; }
    QComboBox* row(int r) const; // 1-based
    // The code of row r ("000" when its first entry is chosen, "" without a choice).
    QString code(int r) const;
    void fill(int r, const std::vector<std::pair<QString, QString>>& entries);
    // A row without entries is locked and grey; `locked` forces it.
    void lock(int r, bool locked);
    bool locked(int r) const;
    bool hasEntries(int r) const;

signals:
    void chosen(int row);

private:
    std::vector<QComboBox*> combos_;
    int rows_ = 0;
};

class FPrint : public QWidget, public FPrint_logic::RunHost, public mdlACT::RunScreen, public kyotu::ShellChild {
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
    void Select_All(int flag);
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

    // ---- controls, by the names the selection is stored under ----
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

    // tab 0
    QCheckBox *Check22, *Check36;
    QComboBox* Combo22;
    QCheckBox *Check4, *Check12, *Check23, *Check24, *BuibetsuPageOut, *chkBuiSumV32Type;
    QComboBox *Combo23, *Combo24, *Combo3, *Combo11, *Combo25, *Combo26;
    QLineEdit* Text1;
    std::array<QCheckBox*, 4> CheckDiff{};
    std::array<QPushButton*, 4> CommandDiff{};
    std::array<QLineEdit*, 4> TextDiff{};
    QCheckBox *Check5, *Check13;
    QComboBox *Combo27, *Combo28, *Combo4, *Combo12, *Combo5, *Combo13;
    QLineEdit* Text2;
    QCheckBox *Check25, *Check26;
    QComboBox* Combo9;
    QLineEdit* Text12;
    QCheckBox *Check31, *Check32;
    QComboBox* Combo17;
    QLineEdit* Text13;
    QCheckBox *Check27, *CkTateHonSyu, *Check14;
    QComboBox* Combo57;
    QLineEdit* Text17;
    std::array<QLabel*, 4> lblTateHonSyu{}, lblTateSyu{};
    QCheckBox *Check6, *CkTateSyu, *Check15;
    QComboBox *Combo6, *Combo14, *Combo29, *Combo30;
    QLineEdit* Text4;
    QCheckBox *CkTateKai, *CkTateKaiRange;
    QComboBox *CmbNaigai3, *CmbShiage8;
    QLineEdit* TxtTateKaiStart;
    QCheckBox *Check7, *Check30;
    QComboBox *Combo31, *Combo32, *Combo33, *Combo34;
    QLineEdit* Text14;
    QCheckBox *Check8, *Check33;
    QComboBox *Combo35, *Combo36, *Combo7, *Combo15, *Combo8, *Combo16;
    QLineEdit* Text15;
    QCheckBox *Check9, *Check16;
    std::array<QLabel*, 6> kamokuLabels1{}; // Label17, Label18, Label27, Label29, Label36 ([1..5])
    std::array<KamokuGrid*, 3> ssL{};       // [1] start, [2] end
    QLineEdit* Text5;
    QComboBox* Combo19;
    std::array<QRadioButton*, 3> ObKamokuBiko{};
    QCheckBox *Check34, *Check35;
    std::array<QLabel*, 7> kamokuLabels2{}; // Label37 … Label42 ([1..6])
    // The frame of 科目別集計表(階別), hidden as a whole (captions and the
    // "～" between its grids included) when the project does not offer it.
    QFrame* kaiKamokuFrame_ = nullptr;
    // The "～" between each block's two level grids ([1], [2]), shown only
    // while the grids have rows.
    std::array<QLabel*, 3> kamokuTilde_{};
    std::array<KamokuGrid*, 3> ssR{};
    QLineEdit* Text16;
    QComboBox* Combo58;
    QCheckBox *Check10, *Check17;
    QComboBox *Combo10, *Combo18;
    QLineEdit* Text6;
    // tab 1
    QCheckBox *Check1, *Check20;
    QComboBox* Combo1;
    QLineEdit *Text9, *Text10;
    QCheckBox *Check11, *Check2, *Check18;
    QCheckBox *Check3, *Check21;
    QComboBox *Combo20, *Combo21;
    QLineEdit* Text11;
    // tab 2
    QWidget* tab3 = nullptr;
    QCheckBox *CkTypeBui, *CkTypeBuiRange, *BuibetsuPageOut_Type;
    QComboBox *CmbShiage1, *CmbBuiFrom1, *CmbBuiTo1;
    QLineEdit* TxtTypeBuiStart;
    QCheckBox *CkTypeShiage, *CkTypeShiageRange;
    QComboBox *CmbShiage2, *CmbTypeFrom1, *CmbTypeTo1, *CmbFloorFrom1, *CmbFloorTo1;
    QLineEdit* TxtTypeShiageStart;
    QCheckBox *CkTypeHikaku, *CkTypeHikakuRange;
    QComboBox* CmbShiage3;
    QLineEdit* TxtTypeHikakuStart;
    QCheckBox *CkTypeTateKei, *CkTypeTateKeiRange;
    QComboBox* CmbShiage4;
    QLineEdit* TxtTypeTateKeiStart;
    QCheckBox *CkTypeTateHon, *CkTypeHonSyu, *CkTypeTateHonRange;
    QComboBox* CmbShiage5;
    QLineEdit* TxtTypeTateHonStart;
    QCheckBox *CkTypeTateSyu, *CkTypeSyu, *CkTypeTateSyuRange;
    QComboBox *CmbZairyouFrom1, *CmbZairyouTo1, *CmbNaigai1, *CmbShiage6;
    QLineEdit* TxtTypeTateSyuStart;
    QCheckBox *CkTypeTateT, *CkTypeTateTRange;
    QComboBox *CmbNaigai2, *CmbShiage7;
    QLineEdit* TxtTypeTateTStart;

    // The report flags of tabs 0 and 1 (1 while the box is ticked).
    int GwPruf = 0, GwPruferr = 0, GwMitorok = 0, GwToroku = 0, GwSiagel = 0, GwBuisiryou = 0, GwBuisyukei = 0,
        GwSiagek = 0, GwSHikaku = 0, GwTategu = 0, GwTateguhon = 0, GwTateguk = 0, GwMokuzais = 0, GwMokuzaik = 0,
        GwKamoku1 = 0, GwKamoku2 = 0, GwBubun = 0;
    int Gwout = 1;
    QString Gwdate;
    int GwdateF = 0;

protected:
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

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
    int kamokuRows_ = 0, kaiKamokuRows_ = 0;

    struct Sheet; // a calculation sheet's floor and room range
    std::unique_ptr<Sheet> shiageSheet_, mokuSheet_;

    // construction
    void build();
    QWidget* buildTab0();
    QWidget* buildTab1();
    QWidget* buildTab2();
    QCheckBox* check(const QString& name, const QString& caption);
    QComboBox* combo(const QString& name);
    QLineEdit* text(const QString& name, bool digitsOnly = true);
    QLabel* label(const QString& caption, QWidget* buddy = nullptr);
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
    void restoreRange(const QString& p, QComboBox* n, QComboBox* c, QComboBox* fs, QComboBox* fe, FPrint_logic::Source k,
                      std::initializer_list<std::pair<int, bool>> blank);
    void restoreRooms(const QString& p, QComboBox* n, QComboBox* c, QComboBox* fs, QComboBox* fe, QComboBox* rs, QComboBox* re,
                      FPrint_logic::Source k, const std::function<bool()>& exterior);

    // rules
    void reportBox(QCheckBox* box, int* flag, QCheckBox* range, const QList<QWidget*>& controls,
                   const std::function<void()>& rangeRule);
    void plainRange(QCheckBox* report, QCheckBox* range, const QList<QWidget*>& controls);
    void CheckDiff_Click(int i);
    void CommandDiff_Click(int i);
    void Check12_Click();
    void Combo24_Rule();
    void Check13_Click();
    void Check33_Click();
    void sheetRange(Sheet& s);
    void sheetClassRule(Sheet& s);
    void sheetFloorRule(Sheet& s, bool toFloor);
    void Check30_Click();
    void Combo32_Rule();
    void Check20_Click();
    void Combo1_Click();
    void Check19_Click();
    void BuibetsuPageOut_Click();
    void BuibetsuPageOut_Type_Click();
    void kamokuReport(int g);
    void kamokuRange(int g);
    void FillKamokuYoso(int g, int grid, int firstRow);
    void LockKamokuYoso(int g, int grid, int firstRow);
    void kamokuChosen(int g, int grid, int row);
    void typeShiageRange();
    void CmbShiage2_Rule();
    void typeFloorRule(bool toType);
    void fromTo(QComboBox* from, QComboBox* to);
    void Combo2_LostFocus();

    // helpers
    void setList(QComboBox* c, const FPrint_logic::List& entries);
    int dataOf(const QComboBox* c) const; // item data of the chosen entry, 0 for none or the first
    void enableBox(QCheckBox* box, bool on);
    QString floorValue(const QComboBox* c) const;
    void fillKai(QComboBox* from, QComboBox* to, int naigai, int kbn, FPrint_logic::Source source);
    void fillHeya(QComboBox* from, QComboBox* to, int naigai, int kbn, const QString& f, const QString& t,
                  FPrint_logic::Source source, bool reselect);
    KamokuGrid* grid(int g, int index) const { return g == 1 ? ssL[size_t(index)] : ssR[size_t(index)]; }
    QLabel* levelLabel(int g, int level) const;
    int gridRows(int g) const { return g == 1 ? kamokuRows_ : kaiKamokuRows_; }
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
