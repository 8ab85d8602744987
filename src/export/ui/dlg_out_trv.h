#pragma once
// The export dialog "TRELVAN標準TXT出力" (Export, the project selected in the
// project manager) and "TRELVAN標準TXT出力設定" (DefaultSettings, the default
// settings of the basic information). A thin window over dlg_OutTrv_logic: it loads
// the stored settings into its controls, keeps them consistent while the
// user works, and hands its entries to the OK procedure (Out_Exec), which
// checks them, saves them and runs the export.
#include "app/appstate.h"
#include "common/ui/modal_dialog.h"
#include "export/out_exec.h"

#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QWidget;
class QVBoxLayout;

namespace platform {
class GridModel;
class GridView;
} // namespace platform

// What the dialog works on; its caller has brought the option tables up to
// date (the project's export upgrade, or the output-option upgrade of the
// basic information).
struct OutTrvContext {
    app::AppState* state = nullptr;
    // The option tables the settings are read from and saved to: the
    // project's (an export) or the basic information's (the default settings).
    platform::db::Connection* settings = nullptr;
    platform::db::Connection* project = nullptr; // an export
    QString projectName;                         // an export
    modOutTrv::ExportEnv env;                    // an export: the run's surroundings
    modOutTrv::RunParts parts;
};

class dlg_OutTrv : public dialogs::ModalDialog {
    Q_OBJECT
public:
    dlg_OutTrv(dlg_OutTrv_logic::OutTrvMode mode, OutTrvContext context, QWidget* parent = nullptr);
    ~dlg_OutTrv() override;

    // Shows the dialog modally (Display).
    void Display();

    dlg_OutTrv_logic::OutTrvMode DlgMode = dlg_OutTrv_logic::OutTrvMode::Export;
    // Whether the settings were saved (the default settings: closing saves them).
    bool saved() const { return saved_; }
    // The entries as Out_Exec reads them.
    dlg_OutTrv_logic::DialogEntries entries() const;
    const dlg_OutTrv_logic::DialogFacts& facts() const { return facts_; }
    const QString& kamLayoutSave() const { return KamLayoutSave; }

    QLabel* Label1 = nullptr;   // 物件ﾌｧｲﾙ名
    QLineEdit* imText1 = nullptr;
    QLabel* Label2 = nullptr;   // 出力ﾌｧｲﾙ
    QLineEdit* imText2 = nullptr;
    QPushButton* Command2 = nullptr; // 参照
    QPushButton* Command3 = nullptr; // OK
    QPushButton* Command4 = nullptr; // ｷｬﾝｾﾙ / 閉じる
    QGroupBox* Frame1 = nullptr;     // 出力設定
    std::array<QRadioButton*, 4> Option1{}; // data output type by index
    std::array<QRadioButton*, 3> Option2{}; // rounding
    QWidget* Picture3 = nullptr;
    QLabel* Label8 = nullptr;
    std::array<QRadioButton*, 2> Option3{}; // quantity
    QLabel* Label13 = nullptr;
    std::array<QRadioButton*, 3> Option4{}; // version
    std::array<QRadioButton*, 2> Option5{}; // set quantity
    QWidget* picKbn1 = nullptr;
    QLabel* lblTitleKbn1 = nullptr;
    QLabel* lblKbn1 = nullptr;
    std::array<QLineEdit*, 2> imKbn1{};
    QLineEdit* imKbnDsp1 = nullptr;
    QWidget* picKbn2 = nullptr;
    QLabel* lblTitleKbn2 = nullptr;
    QLabel* lblKbn2 = nullptr;
    std::array<QLineEdit*, 2> imKbn2{};
    QLineEdit* imKbnDsp2 = nullptr;
    QWidget* picEtcSyukei = nullptr;
    QComboBox* cmbPattern = nullptr;
    std::array<QLabel*, 13> picPattern{}; // 1 .. 12
    // The eleven boxes of the pattern panel, in the order of the conditions.
    std::array<QCheckBox*, 11> etcChecks{};
    QCheckBox*& Chk_SiageKubun = etcChecks[0];
    QCheckBox*& Chk_KubunOut = etcChecks[10];
    QLabel* Label3 = nullptr;
    QWidget* picKam = nullptr;
    QLabel* Label10 = nullptr;
    QLabel* vaSpread2 = nullptr;
    platform::GridView* ss_Basyo = nullptr;
    QLabel* Label5 = nullptr;
    QCheckBox* Chk_InsSpace = nullptr;
    QCheckBox* Chk_BasyoNasi = nullptr;
    QLabel* Label9 = nullptr;
    QLabel* vaSpread3 = nullptr;
    platform::GridView* vaSpread1 = nullptr;
    std::array<QLineEdit*, 2> imKbn3{};
    QLineEdit* imKbnDsp3 = nullptr;
    std::array<QCheckBox*, 2> Chk_Kikaku_Comment{};
    QCheckBox* Chk_Space_Cut = nullptr;
    QCheckBox* Chk_DaiBui = nullptr;
    QCheckBox* Chk_Tategu_Zero = nullptr;
    QCheckBox* Chk_Naigai_Cut = nullptr;
    QPushButton* Cmd_SubI = nullptr;
    QWidget* picBbn = nullptr;
    QLabel* Label12 = nullptr;
    QLabel* vaSpread6 = nullptr;
    platform::GridView* ss_BbnBasyo = nullptr;
    QLabel* Label11 = nullptr;
    QCheckBox* Chk_BbnInsSpace = nullptr;

    // The layout grids' models.
    platform::GridModel& basyo() { return *basyoModel_; }
    platform::GridModel& bbnBasyo() { return *bbnModel_; }
    platform::GridModel& sample() { return *sampleModel_; }
    // A click on a choice row of a layout grid (the check cell).
    void Basyo_Click(int row);
    void BbnBasyo_Click(int row);
    // The type, version and pattern as the user chooses them.
    void selectKind(int index);
    void selectVersion(int index);
    void selectPattern(int listIndex);

protected:
    bool canClose(dialogs::CloseReason how) override;
    void showEvent(QShowEvent* e) override;

private:
    void build();
    void buildKam(QWidget* host);
    void buildBbn(QWidget* host);
    void buildPattern(QWidget* host);
    void OutOpt_Load();
    void kindRules(int index);
    void versionRules();
    void VerCtl_Set(bool forceVer7);
    void Panel_Arrange();
    void EtcCheck_Clear();
    void imKbnChanged();
    void browse();
    int checkedKind() const;
    int checkedVersionIndex() const;
    int checkedRow(const platform::GridModel& m, int rows) const;
    void checkRow(platform::GridModel& m, const std::array<int, 6>& rows, int count, int row);
    void setLayoutEnabled(bool e);
    dlg_OutTrv_logic::OutExecOutcome exec(bool saveOnly);

    OutTrvContext ctx_;
    dlg_OutTrv_logic::DialogFacts facts_;
    platform::GridModel* basyoModel_ = nullptr;
    platform::GridModel* bbnModel_ = nullptr;
    platform::GridModel* sampleModel_ = nullptr;
    QVBoxLayout* panelSlot_ = nullptr;
    // The settings column (its panels one above the other) scrolls in
    // settingsScroll_ where the screen is lower than the column is tall.
    QWidget* settingsColumn_ = nullptr;
    QScrollArea* settingsScroll_ = nullptr;
    QVBoxLayout* choicesColumn_ = nullptr; // the kind, rounding, quantity, version and set choices
    int openHeight_ = 0; // the height the dialog opens with when the screen holds it
    bool KbnPanel1Visible = false, KbnPanel2Visible = false;
    bool EtcSyukeiFlg = false;
    QString KamLayoutSave;
    int kaibetuCode_ = 0; // KaibetuCaptionCode
    int PatternIdx = 0, SetSuryoOpt = 0, TatHontaiOpt = 0, NaigaiKeiOpt = 0;
    bool GridBusy = false;
    bool loading_ = false;
    bool shown_ = false;
    bool saved_ = false;
    bool okPressed_ = false;
};
