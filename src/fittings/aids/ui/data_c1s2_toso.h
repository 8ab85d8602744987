#pragma once
// 建具廻一括変更 (`Data_C1S2_Toso`): the surroundings of one material class
// of every fitting in one grid, opened from the fittings editor under the
// lock C4 (type take-off T4) that the editor took. A thin window over
// `fittings::aids::TosoSession`: the option frame 分類, the grid, the edit
// menu and 閉じる. While it is open the editor is disabled; when it has
// closed the editor gives the lock back and reloads (`closed`).
#include "fittings/aids/tategu_toso.h"

#include <QWidget>

class QMenu;
class QRadioButton;
class QButtonGroup;

namespace platform {
class GridView;
}

namespace fittings::aids::ui {

class Data_C1S2_Toso : public QWidget {
    Q_OBJECT
public:
    // The window over the take-off `kind` of `project`, a separate window
    // of `parent`; `typeColumn`: column 4 reads ﾀｲﾌﾟ.
    Data_C1S2_Toso(Connection& project, const store::Kind& kind, store::CodeNames names, bool threeDecimals,
                   bool typeColumn, QWidget* parent = nullptr);
    ~Data_C1S2_Toso() override;

    // Display: the first class with rows loaded and the window shown. False
    // (nothing shown) when the read failed.
    bool Display();
    TosoSession& session() { return *session_; }
    platform::GridView* grid() const { return grid_; }
    QRadioButton* option(int index) const;
    QMenu* editMenu() const { return editMenu_; }
    // 閉じる: the close question; false when the window stays.
    bool closeWindow();

signals:
    // The window has closed; `wrote` when fittings were written.
    void closed(bool wrote);
    // 姿図: the opener shows the elevation master for viewing.
    void elevationAsked();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void build();
    void formatGrid();
    void showOption();
    void optionClicked(int index);
    void deleteRow();
    void addLine();
    void resetWidths();

    std::unique_ptr<TosoSession> session_;
    bool typeColumn_;
    platform::GridView* grid_ = nullptr;
    QButtonGroup* options_ = nullptr;
    QMenu* editMenu_ = nullptr;
    bool selecting_ = false; // the program selects an option: clicks ignored
    bool closing_ = false;
};

} // namespace fittings::aids::ui
