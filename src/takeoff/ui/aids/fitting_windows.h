#pragma once
// The fitting aids beside the take-off screen, both kept above it and acting
// on its active line: `Data_D9_TateguS` (建具参照) appends a fitting symbol
// with its sign to the line's formula; `Data_D9_MazikiriS` (建具開口補強)
// appends reinforcement lengths and the lintel set. Both list the project's
// fittings once when they open and keep their place in TevQzApp.ini.
#include "takeoff/aids/fitting_aids.h"

#include "platform/grid/gridmodel.h"

#include <QPointer>
#include <QWidget>
#include <array>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace platform { class GridView; }

namespace takeoff::ui {

class Data_D9;

// The list both windows share: symbol, shape code, shape, W, H, w(A), h(B), area.
class FittingListWindow : public QWidget {
    Q_OBJECT
public:
    platform::GridModel& grid() { return grid_; }
    platform::GridView& view() { return *view_; }
    const std::vector<aids::FittingRow>& fittings() const { return fittings_; }

protected:
    FittingListWindow(Data_D9& screen, const QString& section, QWidget* parent);
    // Fills the list with the area of each row by `area`.
    void load(QString (*area)(const aids::FittingRow&));
    // The fitting of the active list row, null when none.
    const aids::FittingRow* activeFitting() const;
    // The take-off grid's active line (0 when none) and the follow-up of a write.
    int activeLine() const;
    void linesWritten();
    void closeEvent(QCloseEvent* e) override;

    QPointer<Data_D9> screen_;
    platform::GridModel grid_{8, 0};
    platform::GridView* view_ = nullptr;
    std::vector<aids::FittingRow> fittings_;
    QString section_;
};

class Data_D9_TateguS : public FittingListWindow {
    Q_OBJECT
public:
    Data_D9_TateguS(Data_D9& screen, QWidget* parent = nullptr);
    QRadioButton& plusOption() { return *plus_; }
    QRadioButton& minusOption() { return *minus_; }
    // A double-click on list row `row`: its symbol onto the active line.
    void takeFitting(int row);

private:
    QRadioButton* plus_ = nullptr;
    QRadioButton* minus_ = nullptr;
};

class Data_D9_MazikiriS : public FittingListWindow {
    Q_OBJECT
public:
    Data_D9_MazikiriS(Data_D9& screen, QWidget* parent = nullptr);
    QLineEdit& partitionHeight() { return *height_; }
    QLabel& formulaLabel() { return *label4_; }
    QPushButton& lintelButton() { return *lintel_; }
    QWidget& patternPicture(int p) { return *patterns_[size_t(p)]; }
    // A click on list row `row`: its patterns and shape.
    void chooseFitting(int row);
    // A click on pattern picture p shows its formula; a double-click writes it.
    void showPattern(int p);
    void usePattern(int p);
    void lintelSet();
    // The partition-height check of leaving the entry; false when refused.
    bool checkPartitionHeight();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QLineEdit* height_ = nullptr;
    QLabel* label4_ = nullptr;
    QPushButton* lintel_ = nullptr;
    QWidget* shape_ = nullptr;
    std::array<QWidget*, 10> patterns_{};
    QString shapeCode_;
};

} // namespace takeoff::ui
