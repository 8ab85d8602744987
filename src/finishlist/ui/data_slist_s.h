#pragma once
// 仕上ﾘｽﾄﾌｧｲﾙ参照 beside the timber and painting take-off: the finishes of
// the project's finish-list file listed part by part, read-only. The part
// list shows the part names of the library's lines; the grid one row per
// line (the finish code on the first line of a finish, material name,
// spec name, unit name, the finish code zero-filled on every line).
//
// The window keeps its last position and size in the placement its opener
// hands it (slot 11 of the reference windows) for the rest of the run.
#include <QWidget>

#include <QStringList>
#include <memory>

class QComboBox;
class QLabel;
class QMenuBar;

namespace finishlist {
class Library;
}
namespace pickers {
struct Placement;
}
namespace platform {
class GridModel;
class GridView;
} // namespace platform

class Data_SList_S : public QWidget {
    Q_OBJECT
public:
    // The library object is the caller's; the window shows it until closed.
    Data_SList_S(finishlist::Library& library, pickers::Placement& place, QWidget* parent = nullptr);
    ~Data_SList_S() override;

    // Reads the part list and shows the first part (none: an empty list).
    void Load();
    // Shows the lines of the chosen part again.
    void Ref_Slist();
    void Combo1_Click();

    platform::GridModel& grid() { return *model_; }
    // Combo2: the part code of each Combo1 entry.
    const QStringList& partCodes() const { return codes_; }
    QComboBox* Combo1 = nullptr;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void layoutGrid();

    finishlist::Library& lib_;
    pickers::Placement& place_;
    QStringList codes_;
    std::unique_ptr<platform::GridModel> model_;
    platform::GridView* SS = nullptr;
    QWidget* Picture1 = nullptr;
    QLabel* title_ = nullptr;
    QMenuBar* menu_ = nullptr;
};
