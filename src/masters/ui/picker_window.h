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
#include "masters/pickers/picker_list.h"

#include <QWidget>
#include <memory>

class PickerDesk;
class QComboBox;
class QLineEdit;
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
    // The current work kind and cost item of a nested window.
    const QString& shumokuCd() const { return shumokuCd_; }
    const QString& kamokuCd() const { return kamokuCd_; }

    // Controls (by their form names).
    platform::GridView* vaSpread1 = nullptr;
    QRadioButton* optSearchType0 = nullptr; // 前方一致
    QRadioButton* optSearchType1 = nullptr; // あいまい
    QLineEdit* txtSearchKey = nullptr;
    QPushButton* cmdSearch = nullptr;
    QComboBox* parentCombo = nullptr;       // Cmb_Syumoku / Cmb_Kamoku
    QRadioButton* option0 = nullptr;        // 参照
    QRadioButton* option1 = nullptr;        // 追加
    QMenuBar* menuBar = nullptr;

protected:
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void buildMenus();
    void place();
    void fillPlain();
    void fillUnit();
    void fillCombo();
    void parentChanged(int index);
    void setRows(const std::vector<pickers::ListRow>& rows);
    void applySearch();
    void jump(int openKind, bool direct);
    void rememberRowCode(int row);
    platform::db::Connection* connection();

    PickerDesk& desk_;
    pickers::WindowKind kind_;
    std::unique_ptr<platform::GridModel> grid_;
    QString shumokuCd_, kamokuCd_, startKamoku_;
    int gridTopTwips_ = 0;
};
