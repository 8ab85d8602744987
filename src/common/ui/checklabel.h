#pragma once
// The floating check label of the data-entry grids: a framed two-line label
// placed just above the active cell, showing its text as
// func::DispCheckCaption cuts it.
#include "common/checklabel.h"

#include <QFrame>
#include <QString>

class QLabel;

namespace platform {
class GridModel;
}

namespace func {

// Sets the frame's and label's width and the label's caption.
void Set_DispCheckText(const QString& text, QWidget* frame, QLabel* label, int exportVersion);
// Shows the active cell's text and puts the frame just above that cell;
// gridLeft and gridTop are the grid's position in the frame's parent, in twips.
void Show_DispCheck(const platform::GridModel& grid, QWidget* frame, QLabel* label, int gridLeftTwips,
                    int gridTopTwips, int exportVersion);

// The floating check label of a screen: the frame fraDispCheck with its
// label lblDispCheck.
class DispCheckFrame : public QFrame {
public:
    explicit DispCheckFrame(QWidget* parent = nullptr);
    QLabel* label() const { return label_; }
    // The export version the label's lines follow (3 until set).
    void setExportVersion(int v) { exportVersion_ = v; }
    // Set_DispCheckText / Show_DispCheck on this frame, which is then shown.
    void setCheckText(const QString& text);
    void showOver(const platform::GridModel& grid, int gridLeftTwips, int gridTopTwips);

private:
    QLabel* label_;
    int exportVersion_ = 3;
};

} // namespace func
