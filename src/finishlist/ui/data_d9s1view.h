#pragma once
// `Data_D9S1View` ("仕上リスト確認"): shown modally from the mismatch dialog's
// 仕上表参照. The take-off lines of the finish items that differ from the
// finish list (grid VD9SS, "仕上拾い") beside the whole finish list of the
// open project (grid VS1SS, "仕上表"), both read-only. The menu 表示 (and
// the same items on the right button) switches names and codes and puts
// the grids side by side or one above the other; a double click on a
// take-off row brings the list row of its finish to the top. The view
// reads the project's database and writes nothing.
#include "finishlist/check_view.h"

#include <QDialog>
#include <array>
#include <memory>

class QAction;
class QBoxLayout;
class QLabel;
class QMenu;
class QPushButton;

namespace app {
class OpenProject;
}
namespace platform {
class GridView;
}

class Data_D9S1View : public QDialog {
    Q_OBJECT
public:
    explicit Data_D9S1View(app::OpenProject& project, QWidget* parent = nullptr);
    ~Data_D9S1View() override;

    // Fills both grids (the lines of the differing occurrences; the list
    // read anew) without showing the window. `misc`: the take-off room is a
    // miscellaneous one.
    void load(const std::vector<finishlist::checkview::Line>& lines,
              const std::vector<finishlist::checkview::Span>& differing, bool misc);
    // `Display`: load, then shown modally until 閉じる.
    void Display(const std::vector<finishlist::checkview::Line>& lines,
                 const std::vector<finishlist::checkview::Span>& differing, bool misc);

    // 名称表示, ｺｰﾄﾞ表示, 集計科目ｺｰﾄﾞ表示 (no column changes).
    void setViewMode(finishlist::checkview::ViewMode mode);
    // 0 side by side, 1 one above the other; the grid that last had the
    // focus comes first.
    void arrange(int index);
    // The double click on take-off row `row`.
    void VD9SS_DblClick(int row);

    platform::GridModel& takeoffGrid() { return *vd9_; }
    platform::GridModel& listGrid() { return *vs1_; }
    platform::GridView* VD9SS = nullptr;
    platform::GridView* VS1SS = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QPushButton* Command1 = nullptr;
    std::array<QAction*, 4> mnu_ViewMode{}; // [1] … [3]
    std::array<QAction*, 2> mnu_VH{};
    QMenu* mnu_pop = nullptr;
    // "VD9SS" or "VS1SS".
    const QString& focusName() const { return focusName_; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    app::OpenProject& project_;
    std::unique_ptr<platform::GridModel> vd9_, vs1_;
    QBoxLayout* grids_ = nullptr;
    QWidget* first_ = nullptr;
    QWidget* second_ = nullptr;
    QString focusName_ = QStringLiteral("VD9SS");
    bool misc_ = false;
};
