#pragma once
// 画面設定 of the fittings editor (Data_C1S2_Sub; the type editor's
// Data_C1S2_SubType is the same dialog over the type sections): the shown
// columns and their widths of the grid of a layout, the presets, and the
// cell and button colours. Nothing reaches the settings file before 設定;
// キャンセル writes nothing. A thin dialog over editor/screen_settings.
#include "fittings/editor/screen_settings.h"

#include <QDialog>
#include <array>

class QListWidget;
class QPushButton;
class QTabWidget;

namespace fittings::ui {

class Data_C1S2_Sub : public QDialog {
    Q_OBJECT
public:
    // The settings of `layout`'s grid of the editor `editor`, the grid
    // zoomed by `zoomRate` (the widths are set and stored at 100 %).
    Data_C1S2_Sub(editor::Editor& editor, editor::Layout layout, double zoomRate = 1.0, QWidget* parent = nullptr);

    // Shows the dialog modally; true when 設定 wrote the settings and the
    // editor's grids show them.
    bool Display();

    QListWidget* ListVisible = nullptr;
    QListWidget* ListWidth = nullptr;
    std::array<QPushButton*, 4> SSCmd_Color_Cell{};
    std::array<QPushButton*, 3> SSCmd_Color_Button{};
    QPushButton* SSCmd_OK = nullptr;
    QPushButton* SSCmd_Cancel = nullptr;

    // 設定: false (the dialog stays) when a write failed.
    bool SSCmd_OK_Click();
    const editor::ScreenSettings& settings() const { return s_; }

private:
    void showSettings();
    void paintSwatches();
    void chooseColour(int* value, QPushButton* swatch);

    editor::Editor& editor_;
    editor::ScreenSettings s_;
    double zoomRate_ = 1.0;
    bool filling_ = false;
    bool written_ = false;
};

} // namespace fittings::ui
