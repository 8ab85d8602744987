/*
 * Draws the band of column captions above the room list's grid and works out how wide the grid and
 * its window should be. The free functions build the captions, set the column widths and compute
 * window widths. The widget stores no positions of its own: it asks the grid view for cell
 * rectangles each time it paints, so scrolling, column resizing and changes of the view only have
 * to trigger a repaint. The view must already have its grid model when the band is constructed,
 * because the constructor connects to that model.
 */
#include "takeoff/ui/data_s4_header.h"

#include "platform/grid/gridmodel.h"
#include "platform/ui/gridview.h"
#include "takeoff/roomlist/room_store.h"

#include <QEvent>
#include <QPainter>
#include <QScreen>
#include <QRegularExpression>
#include <algorithm>

namespace takeoff::ui {

using namespace takeoff::roomlist;

QString fittedCaption(const QFontMetrics& fm, const QString& text, int width)
{
    // A spaced caption wider than its columns loses its spaces first.
    if (fm.horizontalAdvance(text) <= width)
        return text;
    QString tight = text;
    // The pattern covers half-width and full-width blanks. The tight text is not measured again,
    // so it may still be wider than `width`.
    tight.remove(QRegularExpression(QStringLiteral("[ 　]+")));
    return tight;
}

std::vector<BandCaption> roomListBand(int category, const QString& kaibetuSiji)
{
    const bool types = kaibetuSiji == QLatin1String("2");
    std::vector<BandCaption> b = {{QStringLiteral("仕上区分"), cClass, cClass, -1}};
    if (category == Interior) {
        b.push_back({types ? QStringLiteral("ﾀｲﾌﾟｺｰﾄﾞ") : QStringLiteral("階ｺｰﾄﾞ"), cFloor1, cFloor2, 0});
        b.push_back({QStringLiteral("（１）"), cFloor1, cFloor1, 1});
        b.push_back({QStringLiteral("（２）"), cFloor2, cFloor2, 1});
    } else {
        b.push_back({category == Exterior ? QStringLiteral("外部拾い") : QStringLiteral("雑拾い"), cFloor1, cFloor2, -1});
    }
    b.push_back({QStringLiteral("部屋ＮＯ"), cRoomNo, cRoomNo, -1});
    b.push_back({QStringLiteral("部     屋     名     称"), cName, cName, -1});
    b.push_back({QStringLiteral("個    所"), cCount, cCount, -1});
    // Spans both source columns, so it stays over ＮＯ alone when the floor column is hidden. In
    // exterior and miscellaneous lists the lower half above that floor column has no caption.
    b.push_back({QStringLiteral("元の部屋"), cSrcFloor, cSrcNo, 0});
    if (category == Interior)
        b.push_back({types ? QStringLiteral("ﾀｲﾌﾟ") : QStringLiteral("階"), cSrcFloor, cSrcFloor, 1});
    b.push_back({QStringLiteral("ＮＯ"), cSrcNo, cSrcNo, 1});
    if (category != Interior)
        b.push_back({QStringLiteral("形状"), cType, cType, -1});
    const char16_t* dims[] = {u"Ｘ方向", u"Ｙ方向", u"Ｘ増減", u"Ｙ増減", u"天井", u"巾木"};
    // Relies on the six dimension columns following each other from cX in the order of `dims`: i =
    // 0 puts Ｘ方向 over （ｍ） at cX, i = 5 puts 巾木 over (㎜) at cX + 5.
    for (int i = 0; i < 6; ++i) {
        b.push_back({QString::fromUtf16(dims[i]), cX + i, cX + i, 0});
        b.push_back({i < 5 ? QStringLiteral("（ｍ）") : QStringLiteral("(㎜)"), cX + i, cX + i, 1});
    }
    b.push_back({QStringLiteral("備　考"), cNote, cNote, -1});
    b.push_back({QStringLiteral("編集者"), cEditor, cEditor, -1});
    b.push_back({QStringLiteral("ＳＥＱ"), cSeq, cSeq, -1});
    b.push_back({QStringLiteral("LOGIN"), cLogin, cLogin, -1});
    return b;
}

void setRoomListWidths(platform::GridModel& grid)
{
    // In twips, set in the grid's width units.
    const int widths[] = {0, 1400, 700, 700, 800, 2600, 600, 700, 800, 600, 800, 800, 800, 800, 700, 700, 2400, 1400, 700, 1000};
    // The table is indexed by column number, entry 0 being a filler, so it needs an entry for each
    // column up to cLogin.
    for (int c = 1; c <= cLogin; ++c)
        grid.setColWidth(c, platform::gridunits::twipsToWidth(widths[c]));
}

int roomListWindowWidth(const platform::GridModel& grid, const platform::GridView& view, int margins)
{
    int w = platform::gridunits::widthToPixels(grid.colWidth(0));
    for (int c = 1; c <= cLogin; ++c)
        if (!grid.isColHidden(c))
            w += platform::gridunits::widthToPixels(grid.colWidth(c));
    return w + margins + 2 * view.frameWidth() + 24;
}

int roomListFitWidth(const QWidget& w, const QWidget* owner, int wanted, int atLeast)
{
    if (owner) {
        int frame = w.frameGeometry().width() - w.width();
        if (frame <= 0)
            frame = owner->frameGeometry().width() - owner->width();
        // The owner's limit applies to the outer frame, so the frame's share is taken off: an
        // owner 800 wide with 16 of frame caps a wanted 900 at 784.
        wanted = std::min(wanted, owner->frameGeometry().width() - frame);
    }
    // The minimum outranks the owner's cap (484 becomes 560 when `atLeast` is 560), but the screen
    // cap comes last and outranks both.
    wanted = std::max(wanted, atLeast);
    const QScreen* screen = w.screen();
    return screen ? std::min(wanted, screen->availableGeometry().width()) : wanted;
}

RoomListHeader::RoomListHeader(platform::GridView& view, QWidget* parent) : QWidget(parent), view_(view)
{
    setObjectName(QStringLiteral("ﾀｲﾄﾙ"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    view_.installEventFilter(this);
    connect(view_.gridModel(), &platform::GridModel::topLeftMoved, this, [this] { update(); });
    connect(&view_, &platform::GridView::colWidthChanged, this, [this] { update(); });
}

void RoomListHeader::setCaptions(std::vector<BandCaption> captions)
{
    captions_ = std::move(captions);
    update();
}

QSize RoomListHeader::sizeHint() const
{
    return {200, 2 * fontMetrics().height() + 8};
}

bool RoomListHeader::span(int col1, int col2, int& left, int& right) const
{
    const platform::GridModel& m = *view_.gridModel();
    // Only the horizontal edges matter, so one row is enough: the top one in view, and at least
    // row 1 to keep off the heading row.
    const int row = std::max(1, m.topRow());
    bool any = false;
    for (int c = col1; c <= col2; ++c) {
        if (m.isColHidden(c))
            continue;
        const QRect r = view_.cellRect(c, row);
        if (r.width() <= 0)
            continue;
        // The view and the band are different widgets, so the cell's edge goes through global
        // coordinates to reach the band's own.
        const int x1 = mapFromGlobal(view_.viewport()->mapToGlobal(r.topLeft())).x();
        const int x2 = x1 + r.width();
        left = any ? std::min(left, x1) : x1;
        right = any ? std::max(right, x2) : x2;
        any = true;
    }
    return any;
}

QRect RoomListHeader::captionRect(const BandCaption& c) const
{
    int left = 0, right = 0;
    if (!span(c.col1, c.col2, left, right))
        return {};
    const int half = height() / 2;
    const int top = c.row == 1 ? half : 0;
    // The lower row takes the odd pixel: a height of 41 gives 20 above and 21 below, so the two
    // rows fill the band without a gap.
    const int h = c.row == -1 ? height() : (c.row == 0 ? half : height() - half);
    return QRect(left, top, right - left, h);
}

std::vector<BandCaption> RoomListHeader::shownCaptions() const
{
    std::vector<BandCaption> out;
    int l = 0, r = 0;
    for (const BandCaption& c : captions_)
        if (span(c.col1, c.col2, l, r))
            out.push_back(c);
    return out;
}

void RoomListHeader::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().button());
    p.setPen(palette().color(QPalette::Mid));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    for (const BandCaption& c : captions_) {
        const QRect r = captionRect(c);
        if (r.isEmpty())
            continue;
        p.setPen(palette().color(QPalette::Mid));
        p.drawRect(r.adjusted(0, 0, -1, -1));
        p.setPen(palette().color(QPalette::ButtonText));
        // A caption wider than its columns breaks at its blanks (個 over 所)
        // where the band is tall enough, else it loses its blanks.
        const QRect wrapped = p.fontMetrics().boundingRect(r.adjusted(2, 0, -2, 0), Qt::AlignCenter | Qt::TextWordWrap, c.text);
        if (wrapped.height() <= r.height() && wrapped.width() <= r.width() - 4)
            p.drawText(r, Qt::AlignCenter | Qt::TextWordWrap, c.text);
        else
            p.drawText(r, Qt::AlignCenter, fittedCaption(p.fontMetrics(), c.text, r.width() - 4));
    }
}

bool RoomListHeader::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == &view_ && (e->type() == QEvent::Resize || e->type() == QEvent::Move || e->type() == QEvent::Show))
        update();
    // The base call returns false, so the view still handles the event itself.
    return QWidget::eventFilter(watched, e);
}

} // namespace takeoff::ui
