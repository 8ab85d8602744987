#pragma once
// `dlg_EditBuiSumDspS1` ("部位別集計編集 仕上表表示"): the finish-list entry
// of the item under the by-part summary editor's cursor, read only, in a
// narrow window kept in front; the editor hands it the item of every cell
// the cursor moves to.
#include "platform/db/connection.h"

#include <QDialog>
#include <memory>

class QLabel;
class QPushButton;

namespace platform {
class GridModel;
class GridView;
} // namespace platform

namespace summaries::by_part_editor::ui {

class dlg_EditBuiSumDspS1 : public QDialog {
    Q_OBJECT
public:
    dlg_EditBuiSumDspS1(platform::db::Connection& project, QWidget* parent = nullptr);
    ~dlg_EditBuiSumDspS1() override;

    // What Display does with a closed window: leaves it closed or opens it.
    enum class IfClosed { StayClosed = 0, Open = 1 };
    // Display: the item (caption, part and finish code) kept; the list
    // filled again when the window is open.
    void Display(IfClosed ifClosed, const QString& caption, const QString& partCode, const QString& finishCode);

    QLabel* lblSlist = nullptr;
    QPushButton *cmdDspMode = nullptr, *cmdClose = nullptr;
    platform::GridModel& SS() { return *ss_; }

private:
    void fill();

    platform::db::Connection& project_;
    std::unique_ptr<platform::GridModel> ss_;
    platform::GridView* view_ = nullptr;
    QString caption_, part_, finish_;
    int placePrint_ = 0;
};

} // namespace summaries::by_part_editor::ui
