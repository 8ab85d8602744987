#pragma once
// The picker windows: one design over the kind table (pickers::WindowKind)
// for the master pickers nm_*, their project-addition twins nt_*, the nested
// cost-item, material and specification pickers and the unit picker tani.
//
// A window is a modeless tool window kept above the application's windows.
// Its list grid vaSpread1 hands a row to the calling screen on a double
// click or Enter; it stays open after a pick. Its size and place go into
// its placement slot when it closes in the normal window state and are
// taken back when it opens again.
#include "masters/pickers/picker_kinds.h"
#include "common/grid_rowops.h"
#include "masters/pickers/picker_list.h"

#include <QWidget>
#include <memory>

class PickerDesk;
class QComboBox;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QRadioButton;

namespace platform {
class GridModel;
class GridView;
} // namespace platform

class PickerWindow : public QWidget {
    Q_OBJECT
public:
    PickerWindow(PickerDesk& desk, const pickers::WindowKind& kind);
    ~PickerWindow() override;

    const pickers::WindowKind& kind() const { return kind_; }
    platform::GridModel& list() { return *grid_; }

    // Reads the list again (the place picker's and the nested windows' search).
    void fill();
    // Picks a row of the list (as a double click on it).
    void pickRow(int row);
    // The edit mode (master windows): 追加 and 参照 as clicked.
    void clickAdd();
    void clickRefer();
    bool isEditing() const { return editing_; }
    platform::GridModel& editGrid() { return *editGrid_; }
    bool editFlg = false;

    // The current work kind and cost item of a nested window.
    const QString& shumokuCd() const { return shumokuCd_; }
    const QString& kamokuCd() const { return kamokuCd_; }

    // Controls (by their form names).
    platform::GridView* vaSpread1 = nullptr;
    platform::GridView* vaSpread2 = nullptr; // the edit grid of 追加
    QRadioButton* optSearchType0 = nullptr; // 前方一致
    QRadioButton* optSearchType1 = nullptr; // あいまい
    QLineEdit* txtSearchKey = nullptr;
    QPushButton* cmdSearch = nullptr;
    QComboBox* parentCombo = nullptr;       // Cmb_Syumoku / Cmb_Kamoku
    QRadioButton* option0 = nullptr;        // 参照
    QRadioButton* option1 = nullptr;        // 追加
    QMenuBar* menuBar = nullptr;
    QMenu* popEdit = nullptr;               // 編集２: the edit grid's popup (additions: the list's)

protected:
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void buildMenus();
    void place();
    // The name columns sized to the window's width.
    void fitColumns();
    void fillPlain();
    void fillUnit();
    void fillCombo();
    void parentChanged(int index);
    void setRows(const std::vector<pickers::ListRow>& rows);
    void applySearch();
    void jump(int openKind, bool direct);
    void rememberRowCode(int row);
    // The cost item of a row of a cost-item list, blank cells as "0".
    QString kamokuOfRow(int row) const;
    platform::db::Connection* connection();
    // The save keys of 追加 and, for materials and specifications, the row
    // mark of the chosen cost item; false when another login holds the mark
    // (named in the state's haitaUser).
    bool takeParent();
    void releaseMark();
    // The jump menus and the parent combo, off while 追加 is on.
    void setJumpsEnabled(bool on);
    void buildEditPopup();
    // The popup of a project-addition list.
    void buildListPopup();
    Module2::CopyState copy_;
    int copyRowCnt_ = 0; // CopyRowCnt: rows of the last copy for 行挿入（ｺﾋﾟｰ）
    bool saveEdits();
    int codeWidth() const { return kind_.codeCells == 2 ? 2 : 3; }

    PickerDesk& desk_;
    pickers::WindowKind kind_;
    std::unique_ptr<platform::GridModel> grid_;
    std::unique_ptr<platform::GridModel> editGrid_;
    bool editing_ = false, skipAdd_ = false, reload_ = false; // skipAdd_: a refused 参照 put 追加 back
    // The save keys of 追加 (`分類1`, `分類2` of the saved rows) and, in the
    // material and specification windows, the cost item whose row mark the
    // window holds (empty until the first 追加).
    QString bunrui1_ = QStringLiteral("00"), bunrui2_ = QStringLiteral("000");
    QString bun1_, bun2_;
    QString lockedDb_;
    QString shumokuCd_, kamokuCd_, startKamoku_;
    int gridTopTwips_ = 0;
};
