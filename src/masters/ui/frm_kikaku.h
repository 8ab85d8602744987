#pragma once
// The multi-line specification window `Frm_Kikaku` ("規格名称複数行入力"):
// the 19 extra specification lines of its host's current row, edited in a
// grid of its own and written back when the host moves to another row or
// the window closes. A code typed or picked looks up its specification name.
#include "masters/pickers/kikaku.h"
#include "masters/pickers/pick_receiver.h"

#include <QPointer>
#include <QWidget>
#include <memory>

class PickerDesk;
class QLabel;

namespace platform {
class GridModel;
class GridView;
} // namespace platform

class Frm_Kikaku : public QWidget, public pickers::PickReceiver {
    Q_OBJECT
public:
    explicit Frm_Kikaku(PickerDesk& desk);
    ~Frm_Kikaku() override;

    // DspMove: fPre 0 load `row` of the host; 1 write back first; 2 write back only.
    void DspMove(QObject* hostScreen, pickers::KikakuHost* host, int row, int fPre);
    QObject* hostScreen() const { return hostScreen_.data(); }
    int Pre_SpRow = 0;
    platform::GridModel& lines() { return *grid_; }
    // The leave-cell step of a line: a code looks up its name.
    void lineCodeLeft(int row);

    platform::GridView* vaSpread1 = nullptr;
    QLabel* Lbl_ZCode = nullptr;
    QLabel* Lbl_ZNm = nullptr;
    QLabel* Lbl_KCode = nullptr;
    QLabel* Lbl_KNm = nullptr;
    QLabel* Lbl_FormNm = nullptr;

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
    void writeBack();
    bool hostAlive() const { return hostScreen_ && host_; }

    PickerDesk& desk_;
    std::unique_ptr<platform::GridModel> grid_;
    QPointer<QObject> hostScreen_;
    pickers::KikakuHost* host_ = nullptr;
};
