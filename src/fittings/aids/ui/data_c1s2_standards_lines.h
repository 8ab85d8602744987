#pragma once
// 規格複数行入力画面 (`Data_C1S2_StandardsMultipleLines`): the fifty
// specification lines of one fitting body, opened by the fittings editor
// with F5 on the specification name of a list row (its list saved first).
// A thin window over `fittings::aids::StandardsMultipleLines`; while it is
// open the editor waits and the name pickers hand the specification names
// picked to it (F1 opens the specification picker). When it closes, line
// 1 as the window holds it goes back into the editor's list row unless it
// was cancelled.
#include "fittings/aids/standards_lines.h"
#include "fittings/ui/data_c1s2_main.h"
#include "masters/pickers/pick_receiver.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QMenu;

namespace platform {
class GridView;
}

namespace fittings::aids::ui {

class Data_C1S2_StandardsMultipleLines : public QWidget, public pickers::PickReceiver {
    Q_OBJECT
public:
    // The window on list row `row` of `editor` (a separate window of the
    // editor's top-level window).
    Data_C1S2_StandardsMultipleLines(fittings::ui::Data_C1S2_Main& editor, int row);
    ~Data_C1S2_StandardsMultipleLines() override;

    // Display: the lines read, the editor disabled, the window shown and
    // made the pickers' calling screen. False when the read failed.
    bool Display();
    StandardsMultipleLines& lines() { return lines_; }
    platform::GridView* grid() const { return grid_; }
    QLabel* symbolLabel() const { return symbol_; }
    QLabel* sizeLabel() const { return size_; }
    QMenu* editMenu() const { return editMenu_; }
    // 登録 and ｷｬﾝｾﾙ.
    void CloseCmd_Click();
    void CancelCmd_Click();

    // ---- PickReceiver: the specification names picked, whole ----
    pickers::ReceiverForm receiverForm() const override { return pickers::ReceiverForm::FittingsSpecLines; }
    bool takesPicks() const override { return true; }
    pickers::RecordedCell recordedCell() const override { return {}; }
    platform::GridModel* pickGrid(const QString&) override { return nullptr; }
    void followUp(pickers::FollowUp, const QString&, int, int) override {}
    void markChanged() override {}
    void takePick(const pickers::Pick& pick) override;
    void takeLinkedPick(const pickers::LinkedPick& pick) override;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void build();
    void openSpecPicker();

    QPointer<fittings::ui::Data_C1S2_Main> editor_;
    int row_;
    StandardsMultipleLines lines_;
    platform::GridView* grid_ = nullptr;
    QLabel* symbol_ = nullptr;
    QLabel* size_ = nullptr;
    QMenu* editMenu_ = nullptr;
    bool cancelled_ = false;
};

// The editor's F5 window (connected by the program wiring).
class SpecLinesOpener : public fittings::ui::SpecLinesWindow {
public:
    void open(fittings::ui::Data_C1S2_Main& editor, int row) override;
};

} // namespace fittings::aids::ui
