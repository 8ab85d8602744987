#pragma once
// The side-length window `Data_D9_ShotChangeSideLength` (ショット辺長変更):
// the lengths of an outline's sides and its area corrected by hand, each
// with its change mark. The side coordinates are not touched and the area
// is never worked out from the lengths. A close without ｷｬﾝｾﾙ saves the
// changes (takeoff/shot/side_lengths.h, one transaction) once they pass the
// check; `saved` then tells the shot settings and the take-off screen.
#include "takeoff/shot/side_lengths.h"
#include "platform/grid/gridmodel.h"

#include <QWidget>

class QPushButton;

namespace platform { class GridView; }

namespace takeoff::ui {

struct SideLengthSaved {
    long long code = 0;
    bool areaWritten = false, sidesWritten = false;
    QString area;      // "0.00"
    double perimeter = 0;
};

class Data_D9_ShotChangeSideLength : public QWidget {
    Q_OBJECT
public:
    Data_D9_ShotChangeSideLength(platform::db::Connection& db, QWidget* parent = nullptr);

    // Opens the window on outline `code`.
    void Display(long long code);
    // 初期化: asks, then loads again from the tables.
    void initialise();
    // ｷｬﾝｾﾙ and 閉じる (each asks when something changed).
    void cancel();
    void closeAndSave();
    // Types `text` into the length cell of `row` (0: the area cell) as the
    // keys would: the first character replaces, further ones are appended.
    void typeInto(int row, const QString& text);
    // Leaves the cell being typed (formats it).
    void leaveTyped();

    platform::GridModel& lengths() { return lengths_; }
    platform::GridModel& area() { return area_; }
    platform::GridView& lengthView() { return *lengthView_; }
    QPushButton& button(const QString& name);

signals:
    void saved(const takeoff::ui::SideLengthSaved& result);

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void load();
    void typeChar(platform::GridModel& g, int col, int row, QChar c, bool& typing, bool& changed);
    void formatCell(platform::GridModel& g, int row, int intDigits);
    bool save();

    platform::db::Connection& db_;
    long long code_ = 0;
    bool cancelled_ = false, areaChanged_ = false, lengthsChanged_ = false;
    bool typingLength_ = false, typingArea_ = false;
    platform::GridModel lengths_{3, 1};
    platform::GridModel area_{2, 1};
    platform::GridView* lengthView_ = nullptr;
    platform::GridView* areaView_ = nullptr;
};

} // namespace takeoff::ui
