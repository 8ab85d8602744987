#pragma once
// The header band over the room list's grid: two rows of captions drawn in
// line with the grid's columns. A caption spans one or more columns and
// either one row or both (仕上区分, 部屋ＮＯ, 部屋名称 …); the floor headings
// stand over （１） and （２）, 元の部屋 over 階 and ＮＯ, each dimension over
// its unit. Exterior and miscellaneous lists show "外部拾い" / "雑拾い" over
// the two floor columns instead. Captions of hidden columns are not drawn,
// and the band follows the grid's horizontal scrolling and column widths.
#include <QFontMetrics>
#include <QString>
#include <QWidget>
#include <vector>

namespace platform { class GridModel; class GridView; }

namespace takeoff::ui {

struct BandCaption {
    QString text;
    int col1 = 0, col2 = 0;
    int row = -1; // 0 upper, 1 lower, -1 both rows
    bool operator==(const BandCaption&) const = default;
};

// The captions of the band for a category (0 interior, 1 exterior, 2 misc)
// and the project's floor-wise setting ("2": summarised by building type,
// whose headings read ﾀｲﾌﾟｺｰﾄﾞ and ﾀｲﾌﾟ). 形状 belongs to the exterior and
// miscellaneous lists only.
std::vector<BandCaption> roomListBand(int category, const QString& kaibetuSiji);
// The widths of the shown columns 1 to 19 of a room list's grid.
void setRoomListWidths(platform::GridModel& grid);
// The width in pixels a room list's window needs to show its row headers
// and every shown column up to LOGIN, with the given margins of its layout.
int roomListWindowWidth(const platform::GridModel& grid, const platform::GridView& view, int margins);
// `wanted` capped so that the window `w` stays within the frame of `owner`
// (when there is one) and within its screen, and at least `atLeast`. A
// window not shown yet has no frame: the owner's tells.
int roomListFitWidth(const QWidget& w, const QWidget* owner, int wanted, int atLeast);

// A caption as drawn in `width` pixels: a spaced caption wider than that
// loses its spaces (個    所 in a narrow column).
QString fittedCaption(const QFontMetrics& fm, const QString& text, int width);

class RoomListHeader : public QWidget {
    Q_OBJECT
public:
    RoomListHeader(platform::GridView& view, QWidget* parent = nullptr);
    void setCaptions(std::vector<BandCaption> captions);
    // The captions drawn now: those with at least one shown column.
    std::vector<BandCaption> shownCaptions() const;
    // The rectangle of a caption in this widget (empty when not drawn).
    QRect captionRect(const BandCaption& c) const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // The left and right edge of a span of columns in this widget's
    // coordinates (false when none of its columns is in view).
    bool span(int col1, int col2, int& left, int& right) const;

    platform::GridView& view_;
    std::vector<BandCaption> captions_;
};

} // namespace takeoff::ui
