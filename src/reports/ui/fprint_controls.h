#pragma once
// The controls of the print window's three tabs, by the names its
// selection is stored under, and the report flags their boxes keep. The
// window holds them; each tab widget builds its own part of them.
#include <QWidget>
#include <array>
#include <utility>
#include <vector>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace reports_ui {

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

// The controls of the tabs. The comparison rows (CheckDiff …) and the
// brackets of the fittings summaries span tabs: [0..2] and [0..1] are on
// the first tab, [3] and [2..3] on the type take-off's.
struct FPrintControls {
    // 帳票出力指示１: the summaries, calculation sheets and comparisons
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
    // 帳票出力指示２: the lists
    QCheckBox *Check1, *Check20;
    QComboBox* Combo1;
    QLineEdit *Text9, *Text10;
    QCheckBox *Check11, *Check2, *Check18;
    QCheckBox *Check3, *Check21;
    QComboBox *Combo20, *Combo21;
    QLineEdit* Text11;
    // 帳票出力指示３: the type take-off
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
};

// The report flags of the first two tabs (1 while the box is ticked).
struct FPrintFlags {
    int GwPruf = 0, GwPruferr = 0, GwMitorok = 0, GwToroku = 0, GwSiagel = 0, GwBuisiryou = 0, GwBuisyukei = 0,
        GwSiagek = 0, GwSHikaku = 0, GwTategu = 0, GwTateguhon = 0, GwTateguk = 0, GwMokuzais = 0, GwMokuzaik = 0,
        GwKamoku1 = 0, GwKamoku2 = 0, GwBubun = 0;
};

} // namespace reports_ui
