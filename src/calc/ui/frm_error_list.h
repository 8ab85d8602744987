#pragma once
// The error list window `Frm_ErrorList` ("ｴﾗｰﾘｽﾄ"): the proof errors of the
// open project, filtered by level, sortable by a header click, ticked off
// one by one (saved at once), counted per input area, and opened in their
// input screen by a double click (through the program's ErrorJumps).
#include "calc/proof/error_list.h"
#include "common/pickers.h"

#include <QWidget>
#include <array>
#include <memory>

class QLabel;
class QPushButton;
class QRadioButton;
class QWidget;

namespace platform {
class GridModel;
class GridView;
} // namespace platform
namespace platform::db {
class Connection;
}

class Frm_ErrorList : public QWidget {
    Q_OBJECT
public:
    Frm_ErrorList(platform::db::Connection& project, proof::errorlist::ErrorJumps* jumps, QWidget* owner = nullptr);
    ~Frm_ErrorList() override;

    // Fills the list with a level filter (0 all, 1 E, 2 C, 3 Z).
    void ErrList_Fill(int filter);
    // Scrolls to the first row of an area (button index 0..13).
    void optKbn_Click(int index);
    // The double click on a row: opens the faulty row.
    void SS_DblClick(int row);
    // A header click: the rows sorted by the column, column 8 second.
    void sortBy(int col);
    // The reference windows kept beside this list (the open project's tool
    // windows): they leave the topmost layer while this list shows a box.
    void setReferenceWindows(const func::WindowSet* windows) { windows_ = windows; }

    platform::GridModel& grid() { return *grid_; }
    int openCount(int index) const { return list_.openCount[size_t(index)]; }
    int ErrDspScreen = 0;

    platform::GridView* SS = nullptr;
    QPushButton* cmdClose = nullptr;
    QPushButton* cmdDspChg = nullptr;
    std::array<QRadioButton*, 4> Option1{};
    QWidget* picInfo = nullptr;
    std::array<QRadioButton*, proof::errorlist::kAreas> optKbn{};
    std::array<QLabel*, proof::errorlist::kAreas> lblErrCnt{};

signals:
    void closing();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void tickChanged(int row, bool on);
    void showCounts();
    void toggleCounts();

    platform::db::Connection& project_;
    proof::errorlist::ErrorJumps* jumps_;
    const func::WindowSet* windows_ = nullptr;
    std::unique_ptr<platform::GridModel> grid_;
    proof::errorlist::ErrorList list_;
    bool loading_ = false;
};
