/*
 * Shows ten drawings, each with a button below, and turns a click on either into a letter or an
 * empty string. The index 0 to 9 ties the parts together: caption, painted sides, letter, object
 * names and grid place all come from it. Drawing and button both end in `pick`, which stores the
 * result and closes the dialog. The letter passed in decides only which drawing is lit and never
 * presets the result.
 */
#include "timber/ui/frm_c1_zk.h"

#include <QGridLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

namespace timber::ui {

namespace {

// Indexed by shape, so the order must match the switch in `paintEvent` and the letters from A.
const char16_t* const kCaptions[] = {u"四方", u"縦二横一辺", u"縦一横二辺", u"縦・横", u"縦二辺", u"横二辺", u"縦一辺", u"横一辺",
                                     u"四方 + 横一辺", u"入力　しない"};

// One drawing: the section as a rectangle, the painted sides thick.
class ShapeFrame : public QWidget {
public:
    ShapeFrame(int index, bool lit, QWidget* parent) : QWidget(parent), index_(index), lit_(lit)
    {
        setMinimumSize(90, 80);
        setObjectName(QStringLiteral("Frame1_%1").arg(index));
    }
    std::function<void()> clicked;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), lit_ ? QColor(128, 255, 128) : palette().window().color());
        p.drawRect(rect().adjusted(0, 0, -1, -1));
        const QString letter = index_ < 9 ? QString(QChar(u'A' + index_)) : QString();
        p.drawText(QRect(4, 2, 20, 16), Qt::AlignLeft, letter);
        p.drawText(QRect(0, height() - 18, width(), 16), Qt::AlignCenter, QString::fromUtf16(kCaptions[index_]));
        // Index 9 stands for no shape, so it gets a caption but neither letter nor section.
        if (index_ == 9)
            return;
        const QRect r(width() / 2 - 15, 18, 30, 40);
        p.setPen(QPen(Qt::gray, 1));
        p.drawRect(r);
        // Sides: left, right (縦), top, bottom (横).
        bool left = false, right = false, top = false, bottom = false;
        switch (index_) {
        case 0: case 8: left = right = top = bottom = true; break;
        case 1: left = right = bottom = true; break;
        case 2: left = top = bottom = true; break;
        case 3: left = bottom = true; break;
        case 4: left = right = true; break;
        case 5: top = bottom = true; break;
        case 6: left = true; break;
        case 7: bottom = true; break;
        }
        p.setPen(QPen(Qt::red, 4));
        if (left) p.drawLine(r.topLeft(), r.bottomLeft());
        if (right) p.drawLine(r.topRight(), r.bottomRight());
        if (top) p.drawLine(r.topLeft(), r.topRight());
        if (bottom) p.drawLine(r.bottomLeft(), r.bottomRight());
        if (index_ == 8) p.drawLine(r.bottomLeft() + QPoint(-6, 6), r.bottomRight() + QPoint(6, 6));
    }
    void mousePressEvent(QMouseEvent*) override
    {
        if (clicked)
            clicked();
    }

private:
    int index_;
    bool lit_;
};

} // namespace

Frm_C1_ZK::Frm_C1_ZK(const QString& current, bool painting, bool withI, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_C1_ZK"));
    setWindowTitle(painting ? QStringLiteral("塗装範囲形状") : QStringLiteral("材料形状"));
    // " c" becomes "C" and lights index 2; empty or other text leaves the default 9 lit.
    const QString c = current.trimmed().toUpper();
    if (c.size() == 1 && c[0] >= u'A' && c[0] <= u'I')
        highlighted_ = c[0].unicode() - u'A';
    auto* grid = new QGridLayout(this);
    for (int i = 0; i < 10; ++i) {
        // Skipping leaves a gap in the grid, so index 9 keeps its place.
        if (i == 8 && !withI)
            continue;
        auto* f = new ShapeFrame(i, i == highlighted_, this);
        f->clicked = [this, i] { pick(i); };
        auto* b = new QPushButton(i == 9 ? QStringLiteral("無記入") : QString(QChar(u'Ａ' + i)), this);
        b->setObjectName(QStringLiteral("Command1_%1").arg(i));
        connect(b, &QPushButton::clicked, this, [this, i] { pick(i); });
        // Five shapes to a band of two grid rows: index 7 puts its drawing in row 2, column 2 and
        // its button in row 3.
        grid->addWidget(f, (i / 5) * 2, i % 5);
        grid->addWidget(b, (i / 5) * 2 + 1, i % 5);
    }
}

void Frm_C1_ZK::pick(int index)
{
    // The empty string is still a set value, so `picked()` can tell it from nullopt.
    picked_ = index >= 0 && index <= 8 ? QString(QChar(u'A' + index)) : QString();
    accept();
}

} // namespace timber::ui
