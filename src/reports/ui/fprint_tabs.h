#pragma once
// The three tabs of the print window, one widget each: 帳票出力指示１ (the
// summaries, calculation sheets and cost-item ranges), 帳票出力指示２ (the
// lists) and 帳票出力指示３ (the type take-off). A tab builds its controls
// into the window's FPrintControls and keeps the rules between them; what
// a rule decides comes from reports/selection/window_rules.h, the tab only
// reads its widgets into a choice and applies the answer. The rules that
// span tabs (the output target, 全選択, the remarks link) are the window's.
#include "reports/ui/fprint_controls.h"

#include <QList>
#include <functional>
#include <memory>

namespace reports_ui {

class FPrintContext;

// What every tab shares: its builders (each control registered under its
// name with the window) and the rules of a plain range and a comparison.
class FPrintTab : public QWidget {
    Q_OBJECT
public:
    // The controls of a range open while its report and its 範囲 are ticked.
    void plainRange(QCheckBox* report, QCheckBox* range, const QList<QWidget*>& controls);
    // Comparison row i: its project button and name follow its box.
    void CheckDiff_Click(int i);

protected:
    FPrintTab(FPrintContext& context, FPrintControls& controls, FPrintFlags& flags);

    QCheckBox* check(const QString& name, const QString& caption);
    QComboBox* combo(const QString& name);
    QLineEdit* text(const QString& name, bool digitsOnly = true);
    QLabel* label(const QString& caption, QWidget* buddy = nullptr);
    QPushButton* button(const QString& name, const QString& caption);
    // A report box: its flag follows it, its 範囲 opens with it, and its
    // controls close with it; `rangeRule` opens them.
    void reportBox(QCheckBox* box, int* flag, QCheckBox* range, const QList<QWidget*>& controls,
                   const std::function<void()>& rangeRule);
    // The rule a combo's change runs while the window is not loading.
    bool loading() const;

    FPrintContext& x_;
    FPrintControls& c_;
    FPrintFlags& f_;
};

// 帳票出力指示１.
class FPrintSummaryTab : public FPrintTab {
    Q_OBJECT
public:
    FPrintSummaryTab(FPrintContext& context, FPrintControls& controls, FPrintFlags& flags);
    ~FPrintSummaryTab() override;

    // The ranges, as the window's load restores them.
    void Check12_Click();
    void Check13_Click();
    void Check30_Click();
    void Check33_Click();
    void BuibetsuPageOut_Click();
    // The cost-item summaries (g 1 科目別集計表, 2 its per-floor form): the
    // candidates of grid `index` (1 start, 2 end) from row `firstRow` on,
    // and the rules after the report box.
    void FillKamokuYoso(int g, int index, int firstRow);
    void kamokuReport(int g);
    KamokuGrid* grid(int g, int index) const;
    QLabel* levelLabel(int g, int level) const;
    int gridRows(int g) const { return g == 1 ? kamokuRows_ : kaiKamokuRows_; }
    void setGridRows(int g, int rows) { (g == 1 ? kamokuRows_ : kaiKamokuRows_) = rows; }

    struct Sheet; // a calculation sheet's floor and room range

signals:
    // A cost-item summary's box or the remarks option changed: the window
    // applies the remarks link.
    void kamokuLinkChanged();

private:
    std::unique_ptr<Sheet> siageSheet_, mokuSheet_;
    int kamokuRows_ = 0, kaiKamokuRows_ = 0;

    void build();
    void connectRules();
    void Combo24_Rule();
    void sheetRange(Sheet& s);
    void sheetClassRule(Sheet& s);
    void sheetFloorRule(Sheet& s, bool toFloor);
    void Combo32_Rule();
    void kamokuRange(int g);
    void LockKamokuYoso(int g, int index, int firstRow);
    void kamokuChosen(int g, int index, int row);
};

// 帳票出力指示２.
class FPrintListTab : public FPrintTab {
    Q_OBJECT
public:
    FPrintListTab(FPrintContext& context, FPrintControls& controls, FPrintFlags& flags);
    void Check20_Click();

private:
    void Combo1_Click();
};

// 帳票出力指示３.
class FPrintTypeTab : public FPrintTab {
    Q_OBJECT
public:
    FPrintTypeTab(FPrintContext& context, FPrintControls& controls, FPrintFlags& flags);
    void typeSiageRange();
    void BuibetsuPageOut_Type_Click();

private:
    void connectRules();
    void CmbShiage2_Rule();
    void typeFloorRule(bool toType);
};

} // namespace reports_ui
