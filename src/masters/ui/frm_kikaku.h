#pragma once
// The multi-line specification window `Frm_Kikaku` ("規格名称複数行入力"):
// the 19 extra specification lines of its host's current row, edited in a
// grid of its own and written back when the host moves to another row or
// the window closes. A code typed or picked looks up its specification name.
#include "common/grid_rowops.h"
#include "masters/pickers/kikaku.h"
#include "masters/pickers/pick_receiver.h"

#include <QPointer>
#include <QWidget>
#include <memory>

class PickerDesk;
class QAction;
class QLabel;
class QMenu;
class QPushButton;

namespace platform {
class GridModel;
class GridView;
struct GridKeyEvent;
} // namespace platform

class Frm_Kikaku : public QWidget, public pickers::PickReceiver {
    Q_OBJECT
public:
    explicit Frm_Kikaku(PickerDesk& desk);
    ~Frm_Kikaku() override;

    // DspMove: fPre 0 load `row` of the host; 1 write back first; 2 write
    // back only. Answers where `row` stands after the write-back moved the
    // host's rows (continuation rows added or removed above it).
    int DspMove(QObject* hostScreen, pickers::KikakuHost* host, int row, int fPre);
    QObject* hostScreen() const { return hostScreen_.data(); }
    int Pre_SpRow = 0;
    platform::GridModel& lines() { return *grid_; }
    // The leave-cell step of a line: a code looks up its name.
    void lineCodeLeft(int row);

    // F_DspView: 1 the name view (codes hidden), 2 the code view.
    int F_DspView = 1;
    void setView(int view);
    // The cost-item code the specification picker was last opened with.
    QString KamNmCd;
    // The popup's commands.
    void masterReference();
    void copyLines();
    void cutLines();
    void pasteLines();
    void clearLines();
    void deleteLines();

    platform::GridView* vaSpread1 = nullptr;
    QLabel* Lbl_ZCode = nullptr;
    QLabel* Lbl_ZNm = nullptr;
    QLabel* Lbl_KCode = nullptr;
    QLabel* Lbl_KNm = nullptr;
    QLabel* Lbl_FormNm = nullptr;
    QPushButton* cmdClose = nullptr; // 閉じる
    QMenu* popMenu = nullptr;
    QAction* mnuMaster = nullptr;
    QAction* mnuCut = nullptr;
    QAction* mnuCopy = nullptr;
    QAction* mnuPaste = nullptr;
    QAction* mnuClear = nullptr;
    QAction* mnuDelete = nullptr;
    QAction* mnuNameView = nullptr;
    QAction* mnuCodeView = nullptr;

    // ---- PickReceiver ----
    pickers::ReceiverForm receiverForm() const override { return pickers::ReceiverForm::Kikaku; }
    bool takesPicks() const override;
    pickers::RecordedCell recordedCell() const override;
    platform::GridModel* pickGrid(const QString& control) override;
    void followUp(pickers::FollowUp what, const QString& control, int col, int row) override;
    void markChanged() override {}

protected:
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    // The lines into the served host row; answers the host's row shift.
    int writeBack();
    void keyDown(platform::GridKeyEvent* e);
    void buildPopup();
    // The selection widened to whole lines (code and name), except for the
    // fittings host whose blocks are kept as selected.
    void widenToLines();
    bool fittingsHost() const;
    bool hostAlive() const { return hostScreen_ && host_; }

    PickerDesk& desk_;
    std::unique_ptr<platform::GridModel> grid_;
    QPointer<QObject> hostScreen_;
    pickers::KikakuHost* host_ = nullptr;
    Module2::CopyState copy_;
    bool copied_ = false;        // a block was copied in the window
    bool copiedFromFittings_ = false;
};
