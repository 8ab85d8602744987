#pragma once
// `dlg_EditBuiSumSuu` ("部位別集計編集 増減式入力"): the formula dialog of one
// cell of the by-part editor's quantity grid. A window of its own, not
// modal; the editor's shell stays disabled while it is open. The room's
// header and dimensions, the item's finish-list names, the formula grid and
// the buttons 計 算, Ｏ Ｋ and ｷｬﾝｾﾙ over the logic of SuuEdit.
#include "summaries/by_part_editor/suu_edit.h"

#include <QDialog>
#include <QStringList>

class QAction;
class QLabel;
class QPushButton;
class QRadioButton;

namespace platform {
class GridModel;
class GridView;
} // namespace platform

namespace summaries::by_part_editor::ui {

class dlg_DspBuiSumSuuErr;

// What the dialog shows of the item beside its lines.
struct SuuItemNames {
    QString partName, unitName, place;
    QStringList materials, specs; // lines 1 to 40
};

class dlg_EditBuiSumSuu : public QDialog {
    Q_OBJECT
public:
    dlg_EditBuiSumSuu(std::unique_ptr<SuuEdit> edit, SuuItemNames names, dlg_DspBuiSumSuuErr* errorList,
                      QWidget* parent = nullptr);
    ~dlg_EditBuiSumSuu() override;

    // Display: loading, the first check (the error list shown on findings)
    // and the first calculation.
    void Display();

    SuuEdit& edit() { return *edit_; }
    QPushButton *cmdCalc = nullptr, *cmdOK = nullptr, *cmdCancel = nullptr;
    QRadioButton *optStd = nullptr, *optFormula = nullptr;
    QAction *mnuEditIns = nullptr, *mnuEditDel = nullptr;
    QLabel *Txt_HNo = nullptr, *Txt_HName = nullptr, *Txt_Kasyo = nullptr, *Txt_F1 = nullptr, *Txt_F2 = nullptr;
    platform::GridView* SSView() { return view_; }

signals:
    // Every close: SS3_EditExpCalc's saved flag and registers-changed flag.
    void closedWith(bool saved, bool registersChanged);

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void showErrors();
    // The formula column as wide as the standard display or the formula
    // display wants it.
    enum class ViewMode { Standard, Formula };
    void setDisplayMode(ViewMode mode);

    std::unique_ptr<SuuEdit> edit_;
    SuuItemNames names_;
    dlg_DspBuiSumSuuErr* errorList_;
    platform::GridView* view_ = nullptr;
    bool reported_ = false;
};

} // namespace summaries::by_part_editor::ui
