#pragma once
// The code conversion editor コード変換 (FrmConvCode) over its headless
// model: the pattern list, the three grids on their tabs (display cells
// pale yellow, target code cells typed with only the characters they
// take), 全件表示, ＯＫ with its checks and the save, ｷｬﾝｾﾙ with its question.
// It runs modeless while the calling window is hidden and shows that window
// again when it closes; a save sets the caller's pattern list. 編集 ›
// マスタ参照 opens the name master's picker of the code column (種目, 科目,
// 集計 on the first tab, 部位 on the second) and takes the picked code into
// the active row. A press on a grid ends the edit of the active code cell, the
// release starts one in the code cell clicked. When a tab is shown after
// its grid was filled, the grid takes the focus with its first code cell of
// row 1 in edit mode, so the user types the first code at once.
#include "exchange/outside/conv_code_editor.h"
#include "masters/pickers/pick_receiver.h"

#include <QDialog>
#include <QPointer>
#include <array>
#include <functional>
#include <memory>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace platform {
class Messages;
}
namespace platform::db {
class Connection;
}

namespace exchange::outside::ui {

class FrmConvCode : public QDialog, public pickers::PickReceiver {
    Q_OBJECT
public:
    using Opener = std::function<std::unique_ptr<platform::db::Connection>()>;
    // `conversion` opens the database `Q80_コード変換` for the save;
    // `callerPattern` is the calling window's pattern list (read now, set
    // after a save; may be null).
    FrmConvCode(ModConvCode::ConvCode& codes, const QString& kind, QComboBox* callerPattern, Opener conversion,
                platform::Messages& box, QWidget* parent = nullptr, pickers::PickerCalls* pickers = nullptr);
    ~FrmConvCode() override;

    ModConvCode::ConvCodeEditor& model() { return model_; }
    QTableWidget* grid(int tab) const { return grids_[size_t(tab)]; }
    QTabWidget* tabs() const { return tabs_; }
    QComboBox* pattern() const { return cmbPattern_; }
    // The editor of the grid's cell in edit mode, null when none is.
    QLineEdit* cellEditor(int tab) const;
    // ＯＫ: true when saved (the window closes).
    bool okClicked();
    // ｷｬﾝｾﾙ: the question; true when the window closes.
    bool cancelClicked();
    // 全件表示 on the shown tab.
    void allClicked();
    // マスタ参照: the open kind of the active cell (0: none for it).
    int referenceKind() const;
    void masterReference();

    // ---- the pickers' receiver ----
    pickers::ReceiverForm receiverForm() const override { return pickers::ReceiverForm::CodeConversion; }
    bool takesPicks() const override { return true; }
    pickers::RecordedCell recordedCell() const override { return {}; }
    platform::GridModel* pickGrid(const QString&) override { return nullptr; }
    void followUp(pickers::FollowUp, const QString&, int, int) override {}
    void markChanged() override {}
    void takePick(const pickers::Pick& pick) override;

    bool eventFilter(QObject* watched, QEvent* event) override;

protected:
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void showGrid(int tab);
    // The cursor of a grid filled since it was last shown: row 1 of its
    // first code column in edit mode, the grid focused.
    void placeCursor(int tab);
    void cellEdited(int tab, int row, int col);
    // A mouse button pressed (press) or released on a grid.
    void gridMouse(int tab, bool press);
    ModConvCode::ConvCodeEditor model_;
    QPointer<QComboBox> callerPattern_;
    Opener conversion_;
    platform::Messages& box_;
    pickers::PickerCalls* pickers_ = nullptr;
    int referenceTab_ = 0; // the tab the reference was opened from (SSTabIndex)
    QComboBox* cmbPattern_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    std::array<QTableWidget*, 3> grids_{};
    std::array<bool, 3> place_{}; // filled since last shown
    bool filling_ = false;
    bool closing_ = false;
};

} // namespace exchange::outside::ui
