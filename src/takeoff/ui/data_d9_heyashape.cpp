/*
 * Runs a window that edits a copy of a room's shape. Display() fills the copy and the boxes. From
 * then on the typed sizes live in the box texts, while the form of each position lives in
 * shape_.cuts[].stat, which clicks on the small plan change. MakeShape() joins the two: it reads
 * the boxes, checks the shape, works it out and draws it. registerShape() repeats that with the
 * pillar check added and passes the result to the host before closing. Closing by any route
 * reports to the host through closeEvent().
 */
#include "takeoff/ui/data_d9_heyashape.h"

#include "common/key_filters.h"
#include "platform/messages.h"
#include "platform/ui/gridview.h"
#include "takeoff/ui/data_d9_pictures.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace takeoff::ui {

using namespace takeoff::shape;
namespace mb = platform::mb;

namespace {

// Background of the two dimension boxes of a position whose form is not 0; showSelector() paints
// the others white.
const QColor kCyan(51, 255, 255);

// The selector's plan: a square of 100 units with the click areas of the
// positions at its corners and side middles (in selector area order).
const QRectF kAreas[8] = {{0, 0, 30, 30},  {35, 0, 30, 30},  {70, 0, 30, 30},  {0, 35, 30, 30},
                          {70, 35, 30, 30}, {0, 70, 30, 30}, {35, 70, 30, 30}, {70, 70, 30, 30}};

// Keeps the raw text when fixedText() gives no value, so a number that does not fit the layout is
// still shown instead of a blank box.
QString fixedOrText(const QString& text, int intDigits, int decDigits)
{
    return fixedText(text, intDigits, decDigits).value_or(text);
}

} // namespace

// ---------------------------------------------------------------------------
// Selector

HeyaShapeSelector::HeyaShapeSelector(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ImgClick"));
    setMinimumSize(140, 140);
}

void HeyaShapeSelector::setStates(const std::array<int, PositionCount>& states)
{
    states_ = states;
    update();
}

// Scales the 100-unit areas by the shorter side, as paintEvent() does, so a click hits the square
// that is drawn. At 180 by 180 the factor is 1.8: area 7 starts at 126, so (130, 130) gives 7,
// while the centre (90, 90) lies in no area and gives -1.
int HeyaShapeSelector::areaAt(QPointF p) const
{
    const double s = std::min(width(), height()) / 100.0;
    for (int i = 0; i < 8; ++i) {
        const QRectF r(kAreas[i].x() * s, kAreas[i].y() * s, kAreas[i].width() * s, kAreas[i].height() * s);
        if (r.contains(p))
            return i;
    }
    return -1;
}

void HeyaShapeSelector::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), palette().window());
    // Must stay the same factor as in areaAt(), or the dotted squares and the clickable areas
    // drift apart.
    const double s = std::min(width(), height()) / 100.0;
    p.scale(s, s);
    // The outline of the room with every position in its chosen form.
    Shape demo;
    // A made-up room of 10 by 10 stands in for the real one, so the plan shows the chosen forms
    // whatever sizes are typed in the editor.
    demo.X = demo.Y = 10;
    for (int i = 0; i < PositionCount; ++i) {
        Cut& c = demo.cuts[size_t(i)];
        c.stat = states_[size_t(i)];
        // Positions with a form get sample sizes: corners and the upper and lower middles 2 by 2,
        // the left and right middles 1.5 in x and, by the next test, 2 in y. Form 0 keeps the
        // default sizes.
        if (c.stat != 0)
            c.x = c.y = isCorner(Position(i)) ? 2 : (i == UpMid || i == LowMid ? 2 : 1.5);
        if (!isCorner(Position(i)) && c.stat != 0 && (i == LeftMid || i == RightMid))
            c.y = 2;
    }
    const Result r = calc(demo);
    const QPolygonF poly = outline(r, QRectF(10, 10, 80, 80));
    p.setPen(QPen(Qt::black, 1.2));
    p.setBrush(QColor(255, 255, 220));
    p.drawPolygon(poly);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(160, 160, 160), 0.5, Qt::DotLine));
    for (const QRectF& a : kAreas)
        p.drawRect(a);
}

// Reports just the area number and leaves states_ alone; the editor works out the next form and
// sends it back through setStates().
void HeyaShapeSelector::mousePressEvent(QMouseEvent* e)
{
    const int a = areaAt(e->position());
    if (e->button() == Qt::LeftButton && a >= 0)
        emit areaClicked(a);
}

// ---------------------------------------------------------------------------
// Editor

Data_D9_HeyaShape::Data_D9_HeyaShape(HeyaShapeHost& host, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint), host_(host)
{
    setObjectName(QStringLiteral("Data_D9_HeyaShape"));
    setWindowTitle(QStringLiteral("部屋形状設定"));
    // close() therefore also ends the object's life, and a pointer to the editor must not be used
    // after that. Qt defers the deletion to the event loop, which is why registerShape() can still
    // return a value after calling close().
    setAttribute(Qt::WA_DeleteOnClose);
    auto* root = new QVBoxLayout(this);

    auto* bar = new QHBoxLayout;
    const char16_t* captions[4] = {u"登録実行", u"作図", u"クリア", u"キャンセル"};
    const char* names[4] = {"cmdToroku", "cmdMakeShape", "Command1", "cmdCancel"};
    for (int i = 0; i < 4; ++i) {
        buttons_[size_t(i)] = new QPushButton(QString::fromUtf16(captions[i]), this);
        buttons_[size_t(i)]->setObjectName(QString::fromLatin1(names[i]));
        buttons_[size_t(i)]->setAutoDefault(false);
        bar->addWidget(buttons_[size_t(i)]);
    }
    bar->addStretch();
    root->addLayout(bar);
    // The indexes follow the captions array: 0 registers, 1 draws, 2 clears, 3 cancels. Reordering
    // the captions means reordering these connections and the callers of button().
    connect(buttons_[0], &QPushButton::clicked, this, [this] { registerShape(); });
    connect(buttons_[1], &QPushButton::clicked, this, [this] { MakeShape(ShapeDraw::Check); });
    connect(buttons_[2], &QPushButton::clicked, this, &Data_D9_HeyaShape::clearDimensions);
    connect(buttons_[3], &QPushButton::clicked, this, &Data_D9_HeyaShape::cancel);

    auto* boxes = new QHBoxLayout;
    const char16_t* labels[4] = {u"Ｘ方向:", u"Ｙ方向:", u"天井:", u"巾木:"};
    const char* boxNames[4] = {"Txt_X", "Txt_Y", "Txt_Ten", "Txt_Habaki"};
    for (int i = 0; i < 4; ++i) {
        boxes->addWidget(new QLabel(QString::fromUtf16(labels[i]), this));
        auto* b = new QLineEdit(this);
        b->setObjectName(QString::fromLatin1(boxNames[i]));
        b->setFixedWidth(72);
        b->setAlignment(Qt::AlignRight);
        // The skirting box (index 3) takes no decimal point, matching the 0 decimals that
        // eventFilter() passes to leaveBox() for it.
        kyotu::KeyFilter::install(b, i == 3 ? func::KeyChk_DigitSpace : func::KeyChk_Decimal);
        // Without this filter the box would lose the Enter ring, the Home and End jumps and the
        // number layout on leaving.
        b->installEventFilter(this);
        text_[size_t(i)] = b;
        boxes->addWidget(b);
    }
    boxes->addStretch();
    root->addLayout(boxes);

    auto* body = new QHBoxLayout;
    // Frame1: the dimension boxes round the selector.
    auto* frame1 = new QGroupBox(this);
    frame1->setObjectName(QStringLiteral("Frame1"));
    auto* g = new QGridLayout(frame1);
    const char* dimNames[PositionCount] = {"imNumLeftUp",   "imNumMidUp",   "imNumRightUp", "imNumRightMid",
                                           "imNumRightLow", "imNumMidLow", "imNumLeftLow", "imNumLeftMid"};
    // grid cells of each position's pair (row, column)
    const QPoint at[PositionCount] = {{0, 0}, {0, 1}, {0, 2}, {1, 2}, {2, 2}, {2, 1}, {2, 0}, {1, 0}};
    // p runs in Position order, clockwise from the upper left, which is not the area order of the
    // selector: index 3 here is the right middle, but area 3 is the left middle.
    // selectorPosition() translates between them.
    for (int p = 0; p < PositionCount; ++p) {
        auto* pair = new QVBoxLayout;
        for (int axis = 0; axis < 2; ++axis) {
            auto* b = new QLineEdit(frame1);
            b->setObjectName(QStringLiteral("%1_%2").arg(QString::fromLatin1(dimNames[p])).arg(axis));
            b->setFixedWidth(60);
            b->setAlignment(Qt::AlignRight);
            b->setToolTip(axis == 0 ? QStringLiteral("X") : QStringLiteral("Y"));
            kyotu::KeyFilter::install(b, func::KeyChk_Decimal);
            b->installEventFilter(this);
            dims_[size_t(p)][size_t(axis)] = b;
            pair->addWidget(b);
        }
        // QPoint's x holds the row and y the column. Doubling puts the pairs on rows and columns
        // 0, 2 and 4 around the selector, which spans 1 to 3 both ways; the right middle (1, 2)
        // lands on row 2, column 4.
        g->addLayout(pair, at[p].x() * 2, at[p].y() * 2);
    }
    selector_ = new HeyaShapeSelector(frame1);
    g->addWidget(selector_, 1, 1, 3, 3);
    connect(selector_, &HeyaShapeSelector::areaClicked, this, &Data_D9_HeyaShape::clickSelector);
    body->addWidget(frame1);

    // Frame2: the drawing.
    picture_ = new ShapePicture(this);
    picture_->setMinimumSize(300, 300);
    body->addWidget(picture_, 1);

    // Frame3 and the deduction options.
    auto* right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("中抜き設定"), this));
    setUpPillarGrid(pillars_);
    pillarView_ = new platform::GridView(this);
    pillarView_->setObjectName(QStringLiteral("fpSpread1"));
    pillarView_->setGridModel(&pillars_);
    pillarView_->setMinimumWidth(280);
    right->addWidget(pillarView_, 1);
    // A refused entry sets *cancel, so the grid stays on the cell. Focus is put back first because
    // the message box has taken it.
    connect(pillarView_, &platform::GridView::leaveCell, this, [this](int col, int row, int, int, bool* cancel) {
        if (!leavePillarCell(pillars_, col, row, shape_.koujoKbn)) {
            platform::msgBox(QStringLiteral("入力が不正です"), mb::OKOnly);
            pillarView_->setFocus();
            *cancel = true;
        }
    });
    // Checks the very last cell, Y of the last row, on a plain Enter, where no further row follows
    // to move to. Key 0 drops the Enter after a refusal.
    connect(pillarView_, &platform::GridView::keyDown, this, [this](platform::GridKeyEvent* e) {
        if ((e->key == Qt::Key_Return || e->key == Qt::Key_Enter) && !(e->modifiers & Qt::ShiftModifier) &&
            pillars_.activeRow() == pillar::Rows && pillars_.activeCol() == pillar::Y &&
            !leavePillarCell(pillars_, pillar::Y, pillar::Rows, shape_.koujoKbn)) {
            platform::msgBox(QStringLiteral("入力が不正です"), mb::OKOnly);
            e->key = 0;
        }
    });
    auto* frame = new QGroupBox(QStringLiteral("床面積のコーナー・柱型欠除設定"), this);
    frame->setObjectName(QStringLiteral("SSFrame1"));
    auto* opts = new QVBoxLayout(frame);
    const char16_t* optionCaptions[3] = {u"欠除する", u"0.5㎡以下のとき欠除しない", u"0.1㎡以下のとき欠除しない"};
    for (int i = 0; i < 3; ++i) {
        options_[size_t(i)] = new QRadioButton(QString::fromUtf16(optionCaptions[i]), frame);
        options_[size_t(i)]->setObjectName(QStringLiteral("SSOption1_%1").arg(i));
        opts->addWidget(options_[size_t(i)]);
        // Uses clicked, which Qt does not emit for setChecked(), so chooseDeduction() can set the
        // button itself without calling back into this handler.
        connect(options_[size_t(i)], &QRadioButton::clicked, this, [this, i] { chooseDeduction(i); });
    }
    right->addWidget(frame);
    body->addLayout(right);
    root->addLayout(body, 1);
}

Data_D9_HeyaShape::~Data_D9_HeyaShape() = default;

// The order matters: the boxes are filled before MakeShape(), which reads them back over shape_,
// and the pillar rows are loaded before chooseDeduction(), which recalculates them.
void Data_D9_HeyaShape::Display(const HeyaShapeInput& in)
{
    shape_ = in.shape;
    // X and Y come from the input's own fields and replace whatever the passed shape holds.
    shape_.X = in.X;
    shape_.Y = in.Y;
    shotCode_ = in.shotCode;
    kind_ = in.kind;
    text_[0]->setText(fixedOrText(QString::number(in.X), 3, 2));
    text_[1]->setText(fixedOrText(QString::number(in.Y), 3, 2));
    text_[2]->setText(fixedOrText(QString::number(in.ceiling), 3, 2));
    text_[3]->setText(fixedOrText(QString::number(in.skirting), 3, 0));
    // The cut sizes go through two-decimal text and return by readBoxes(), so a stored 1.234
    // becomes "1.23" and is worked with as 1.23.
    for (int p = 0; p < PositionCount; ++p) {
        const Cut& c = shape_.cuts[size_t(p)];
        dims_[size_t(p)][0]->setText(QString::number(c.x, 'f', 2));
        dims_[size_t(p)][1]->setText(QString::number(c.y, 'f', 2));
    }
    // The result is ignored on purpose of opening: a shape that cannot be drawn still opens for
    // editing, with an empty picture.
    MakeShape(ShapeDraw::Opening);
    showSelector();
    loadPillars(pillars_, in.tableRows, in.bufRows, in.bufMarked);
    // A deduction kind outside 0 to 2 is brought to the nearest option, since the value also
    // indexes options_.
    chooseDeduction(std::clamp(shape_.koujoKbn, 0, 2));
    text_[0]->setFocus();
    text_[0]->selectAll();
    show();
}

// Overwrites the sizes in shape_ but not the forms, which have no box. Ceiling and skirting are
// read later, in registerShape(), as they play no part in the outline.
void Data_D9_HeyaShape::readBoxes()
{
    shape_.X = numOrZero(text_[0]->text());
    shape_.Y = numOrZero(text_[1]->text());
    for (int p = 0; p < PositionCount; ++p) {
        Cut& c = shape_.cuts[size_t(p)];
        c.x = numOrZero(dims_[size_t(p)][0]->text());
        c.y = numOrZero(dims_[size_t(p)][1]->text());
    }
}

bool Data_D9_HeyaShape::MakeShape(ShapeDraw when)
{
    readBoxes();
    Fault fault = Fault::None;
    // At the opening a room with X or Y of 0 skips check() and its message. The test below still
    // catches it, so the picture is emptied and false returned without a message.
    if (!(when == ShapeDraw::Opening && (shape_.X <= 0 || shape_.Y <= 0))) {
        fault = check(shape_);
        if (fault != Fault::None)
            platform::msgBox(faultMessage(fault), mb::Information);
    }
    // An empty Result replaces the old one, so drawn() and the picture do not keep an outline that
    // no longer matches the boxes.
    if (fault != Fault::None || shape_.X <= 0 || shape_.Y <= 0) {
        drawn_ = Result{};
        picture_->setShape(drawn_);
        return false;
    }
    drawn_ = calc(shape_);
    // the worked-out values (chamfer diagonals, unused dimensions 0) become the shape's
    const int koujo = shape_.koujoKbn;
    // The deduction kind is put back after the copy, so the option chosen by the user holds
    // whatever calc() returns. The boxes are not rewritten: the next readBoxes() takes their text
    // again.
    shape_ = drawn_.shape;
    shape_.koujoKbn = koujo;
    picture_->setShape(drawn_);
    return true;
}

// Brings the box colours and the plan in line with shape_.cuts; call it after any change of a
// form.
void Data_D9_HeyaShape::showSelector()
{
    std::array<int, PositionCount> states{};
    for (int p = 0; p < PositionCount; ++p) {
        states[size_t(p)] = shape_.cuts[size_t(p)].stat;
        for (QLineEdit* b : dims_[size_t(p)]) {
            QPalette pal = b->palette();
            pal.setColor(QPalette::Base, states[size_t(p)] != 0 ? kCyan : QColor(Qt::white));
            b->setPalette(pal);
        }
    }
    selector_->setStates(states);
}

// Changes the form alone. The large drawing keeps the previous outline until MakeShape() runs
// again.
void Data_D9_HeyaShape::clickSelector(int area)
{
    if (area < 0 || area > 7)
        return;
    const Position p = selectorPosition(area);
    Cut& c = shape_.cuts[size_t(p)];
    c.stat = nextState(p, c.stat);
    showSelector();
}

// Resets the boxes of positions with form 0 and keeps those in use, as well as X and Y. shape_
// takes the zeros at the next readBoxes().
void Data_D9_HeyaShape::clearDimensions()
{
    for (int p = 0; p < PositionCount; ++p)
        if (shape_.cuts[size_t(p)].stat == 0)
            for (QLineEdit* b : dims_[size_t(p)])
                b->setText(QStringLiteral("0.00"));
    showSelector();
}

void Data_D9_HeyaShape::chooseDeduction(int kind)
{
    shape_.koujoKbn = std::clamp(kind, 0, 2);
    options_[size_t(shape_.koujoKbn)]->setChecked(true);
    // Stored rows depend on the deduction kind, so the filled ones are recalculated at once. Rows
    // are counted from 1; a last row of 0 means nothing to do.
    const int last = lastPillarRow(pillars_);
    for (int r = 1; r <= last; ++r)
        calcPillarRow(pillars_, r, shape_.koujoKbn);
}

bool Data_D9_HeyaShape::registerShape()
{
    // Everything is checked before anything is handed over, so that a refused
    // register leaves the room (and its shot outline) as it was.
    readBoxes();
    if (const Fault f = check(shape_); f != Fault::None) {
        platform::msgBox(faultMessage(f), mb::Information);
        drawn_ = Result{};
        picture_->setShape(drawn_);
        return false;
    }
    // Needs the X and Y that readBoxes() has just stored. A refusal here leaves the drawing in
    // place, as the outline itself passed.
    if (const QString m = checkPillars(pillars_, shape_.X, shape_.Y, shape_.koujoKbn); !m.isEmpty()) {
        platform::msgBox(m, mb::Exclamation);
        return false;
    }
    // Asked after the checks, so the user is not made to agree to losing the shot data for a shape
    // that would then be refused.
    if (shotCode_ != 0) {
        const QString q = QStringLiteral("この部屋は「ショット取込」を実施しています。\n"
                                         "「部屋形状」の登録を実行をすると「ショット取込」のデータは削除されます。\n"
                                         "「部屋形状」の登録を実行してもよろしいでしょうか？");
        if (platform::msgBox(q, mb::YesNo | mb::Question, QStringLiteral("確認")) != mb::Yes)
            return false;
    }
    // Runs again although the shape has passed, because it replaces shape_ with the worked-out one
    // that is handed over below.
    if (!MakeShape(ShapeDraw::Check))
        return false;
    HeyaShapeResult r;
    r.shape = shape_;
    r.ceiling = numOrZero(text_[2]->text());
    r.skirting = numOrZero(text_[3]->text());
    r.pillars = pillarsOf(pillars_);
    r.removeShot = shotCode_ != 0;
    // Comes before close(), so the host receives the shape first and shapeEditorClosed() second.
    host_.takeShape(r);
    close();
    return true;
}

void Data_D9_HeyaShape::cancel()
{
    close();
}

// Reached by register, cancel and the window frame alike; the host learns here that the editor is
// gone, not whether a shape was taken.
void Data_D9_HeyaShape::closeEvent(QCloseEvent* e)
{
    host_.shapeEditorClosed();
    QWidget::closeEvent(e);
}

// An empty box is either left empty (emptyAsZero false) or laid out as "0". On text that is no
// number the box keeps its content, gets the focus back and false is returned.
bool Data_D9_HeyaShape::leaveBox(QLineEdit* box, int decimals, bool emptyAsZero)
{
    if (box->text().trimmed().isEmpty() && !emptyAsZero)
        return true;
    const auto t = fixedText(box->text().trimmed().isEmpty() ? QStringLiteral("0") : box->text(), 3, decimals);
    if (!t) {
        platform::msgBox(QStringLiteral("入力が不正です"), mb::OKOnly);
        box->setFocus();
        return false;
    }
    box->setText(*t);
    return true;
}

// Negative stops name the text boxes: -1 is text_[0] and -4 is text_[3]. Stops from 0 up are
// positions, with axis choosing X or Y.
QWidget* Data_D9_HeyaShape::ringWidget(const RingStop& s)
{
    return s.box < 0 ? static_cast<QWidget*>(text_[size_t(-s.box - 1)])
                     : static_cast<QWidget*>(dims_[size_t(s.box)][size_t(s.axis)]);
}

void Data_D9_HeyaShape::focusBox(QWidget* w)
{
    w->setFocus();
    if (auto* b = qobject_cast<QLineEdit*>(w))
        b->selectAll();
}

// Serves the boxes of the ring; other watched objects go straight to the base class. Focus events
// also fall through to it, so the box still handles them itself.
bool Data_D9_HeyaShape::eventFilter(QObject* watched, QEvent* e)
{
    const auto& ring = enterRing();
    int at = -1;
    for (size_t i = 0; i < ring.size(); ++i)
        if (ringWidget(ring[i]) == watched)
            at = int(i);
    if (at < 0)
        return QWidget::eventFilter(watched, e);
    const bool textBox = ring[size_t(at)].box < 0;
    if (e->type() == QEvent::FocusIn) {
        // Queued because a click gives the focus first and delivers the mouse press afterwards,
        // which would undo an immediate selection.
        if (!textBox)
            QMetaObject::invokeMethod(static_cast<QLineEdit*>(watched), &QLineEdit::selectAll, Qt::QueuedConnection);
    } else if (e->type() == QEvent::FocusOut) {
        // a text box left empty stays so; the skirting height has no decimals
        leaveBox(static_cast<QLineEdit*>(watched), ring[size_t(at)].box == -4 ? 0 : 2, !textBox);
    } else if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        const int n = int(ring.size());
        switch (k->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Adding n - 1 steps one back without a negative remainder: Shift+Enter on stop 0
            // gives n - 1, the last stop, and Enter on the last stop returns to 0.
            focusBox(ringWidget(ring[size_t((at + ((k->modifiers() & Qt::ShiftModifier) ? n - 1 : 1)) % n)]));
            return true;
        case Qt::Key_Home:
            focusBox(text_[0]);
            return true;
        case Qt::Key_End:
            // From a text box End goes to the X box of the left middle, from a dimension box to
            // that of the upper left.
            focusBox(textBox ? dims_[LeftMid][0] : dims_[LeftUp][0]);
            return true;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Up:
        case Qt::Key_Down:
            return true;  // other leaving keys keep the focus
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, e);
}

} // namespace takeoff::ui
