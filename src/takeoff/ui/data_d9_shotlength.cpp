/*
 * Edits the area and side lengths of one stored shot in two grids and writes them back as the
 * window closes. Display loads the values, typing marks cells as changed, and closeEvent is the
 * one place that calls save, so the close button and the window frame share that path. The changed
 * flags decide whether there is anything to ask about or store, and cancelled_ skips the save. A
 * cell still being typed has to go through leaveTyped before its text is stored.
 */
#include "takeoff/ui/data_d9_shotlength.h"

#include "common/rounding.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "platform/ui/gridview.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace takeoff::ui {

namespace mb = platform::mb;
using platform::CellRange;

namespace {

// In both grids the mark column stands directly right of the value column. typeChar depends on
// this when it writes the mark to col + 1.
constexpr int kSymbol = 1, kLength = 2, kMark = 3; // length grid
constexpr int kArea = 1, kAreaMark = 2;           // area grid
const QString kChanged = QStringLiteral("データが変更されています。");

void colour(platform::GridModel& g, int c1, int c2, int row, bool red)
{
    g.setForeColor(CellRange(c1, row, c2, row), red ? QColor(Qt::red) : QColor(Qt::black));
}

} // namespace

Data_D9_ShotChangeSideLength::Data_D9_ShotChangeSideLength(platform::db::Connection& db, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint), db_(db)
{
    setObjectName(QStringLiteral("Data_D9_ShotChangeSideLength"));
    setWindowTitle(QStringLiteral("ショット辺長変更"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* root = new QVBoxLayout(this);
    auto* areaRow = new QHBoxLayout;
    auto* label1 = new QLabel(QStringLiteral("面積："), this);
    label1->setObjectName(QStringLiteral("Label1"));
    areaRow->addWidget(label1);
    area_.setText(kArea, 0, QStringLiteral("値"));
    area_.setText(kAreaMark, 0, QStringLiteral("変更フラグ"));
    area_.setLocked(CellRange::column(kAreaMark), true);
    areaView_ = new platform::GridView(this);
    areaView_->setObjectName(QStringLiteral("fpSChangeArea"));
    areaView_->setGridModel(&area_);
    areaView_->setMaximumHeight(64);
    areaRow->addWidget(areaView_, 1);
    root->addLayout(areaRow);
    auto* label2 = new QLabel(QStringLiteral("面積は自動算出されません。"), this);
    label2->setObjectName(QStringLiteral("Label2"));
    root->addWidget(label2);
    lengths_.setText(kSymbol, 0, QStringLiteral("記号"));
    lengths_.setText(kLength, 0, QStringLiteral("辺長さ(m)"));
    lengths_.setText(kMark, 0, QStringLiteral("変更フラグ"));
    lengths_.setLocked(CellRange::column(kSymbol), true);
    lengths_.setLocked(CellRange::column(kMark), true);
    lengthView_ = new platform::GridView(this);
    lengthView_->setObjectName(QStringLiteral("fpSChangeLength"));
    lengthView_->setGridModel(&lengths_);
    root->addWidget(lengthView_, 1);

    // Typing: digits and the point replace the cell's text, then append.
    lengthView_->setKeyFilter(kLength, [this](int code) {
        if ((code >= '0' && code <= '9') || code == '.')
            typeChar(lengths_, kLength, lengths_.activeRow(), QChar(code), typingLength_, lengthsChanged_);
        return 0;
    });
    areaView_->setKeyFilter(kArea, [this](int code) {
        if ((code >= '0' && code <= '9') || code == '.')
            typeChar(area_, kArea, 1, QChar(code), typingArea_, areaChanged_);
        return 0;
    });
    // Leaving a cell formats it and ends the typing state, so the next digit starts a new value
    // and is not added to the old one. Lengths have 3 integer digits and the area 6.
    connect(lengthView_, &platform::GridView::leaveCell, this, [this](int col, int row, int, int, bool*) {
        if (col == kLength)
            formatCell(lengths_, row, 3);
        typingLength_ = false;
    });
    connect(areaView_, &platform::GridView::leaveCell, this, [this](int col, int, int, int, bool*) {
        if (col == kArea)
            formatCell(area_, 1, 6);
        typingArea_ = false;
    });

    auto* bar = new QHBoxLayout;
    // The object name given here is what button() searches for, so the two must agree.
    const auto add = [&](const char* name, const QString& caption, void (Data_D9_ShotChangeSideLength::*slot)()) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        bar->addWidget(b);
        connect(b, &QPushButton::clicked, this, slot);
    };
    add("d9nCmdInit", QStringLiteral("初期化"), &Data_D9_ShotChangeSideLength::initialise);
    bar->addStretch();
    add("d9nCmdClose", QStringLiteral("閉じる"), &Data_D9_ShotChangeSideLength::closeAndSave);
    add("d9nCmdCancel", QStringLiteral("ｷｬﾝｾﾙ"), &Data_D9_ShotChangeSideLength::cancel);
    root->addLayout(bar);
    resize(360, 480);
}

// The name must be one of those given in the constructor, since the result is used without a null
// test.
QPushButton& Data_D9_ShotChangeSideLength::button(const QString& name)
{
    return *findChild<QPushButton*>(name);
}

void Data_D9_ShotChangeSideLength::Display(long long code)
{
    code_ = code;
    // Clears typing left from a shot shown before, so that the first key replaces the loaded
    // value.
    typingLength_ = typingArea_ = false;
    load();
    show();
    lengths_.setActiveCell(kLength, 1);
    area_.setActiveCell(kArea, 1);
    areaView_->setFocus();
}

void Data_D9_ShotChangeSideLength::load()
{
    // The flags are cleared before the read. If it fails, the grids keep their contents and
    // closing has nothing to save.
    cancelled_ = areaChanged_ = lengthsChanged_ = false;
    shot::SideLengthData d;
    try {
        d = shot::loadSideLengths(db_, code_);
    } catch (const platform::Error& e) {
        platform::msgBox(e.description(), mb::Critical);
        return;
    }
    area_.setText(kArea, 1, d.area);
    area_.setText(kAreaMark, 1, d.areaChanged ? QStringLiteral("1") : QStringLiteral("0"));
    colour(area_, kArea, kArea, 1, d.areaChanged);
    // Old texts are cleared over the old row count before the grid is resized. One row remains
    // even without sides, because Display moves the active cell to row 1.
    lengths_.clearBlock(CellRange::rows(1, lengths_.maxRows()));
    lengths_.setMaxRows(std::max<int>(1, int(d.sides.size())));
    for (size_t i = 0; i < d.sides.size(); ++i) {
        const int row = int(i) + 1;
        const shot::SideLength& s = d.sides[i];
        lengths_.setText(kSymbol, row, s.symbol);
        lengths_.setText(kLength, row, s.length);
        lengths_.setText(kMark, row, s.changed ? QStringLiteral("1") : QStringLiteral("0"));
        // A side changed in an earlier session is stored as such and comes up in red, with its
        // mark at 1.
        colour(lengths_, kSymbol, kLength, row, s.changed);
    }
}

// The first key replaces the text and later ones are appended: typing 4.5 over "3.00" gives "4",
// "4.", "4.5". The mark and the flag are set by the key press itself, even if the same value is
// typed again.
void Data_D9_ShotChangeSideLength::typeChar(platform::GridModel& g, int col, int row, QChar c, bool& typing, bool& changed)
{
    g.setText(col, row, (typing ? g.text(col, row) : QString()) + c);
    typing = true;
    g.setText(col + 1, row, QStringLiteral("1"));
    changed = true;
}

// Row 0 stands for the area cell and other rows for a line of the length grid. The text goes to
// typeChar as it is, without the digit test of the key filters.
void Data_D9_ShotChangeSideLength::typeInto(int row, const QString& text)
{
    for (QChar c : text) {
        if (row == 0)
            typeChar(area_, kArea, 1, c, typingArea_, areaChanged_);
        else
            typeChar(lengths_, kLength, row, c, typingLength_, lengthsChanged_);
    }
    // leaveTyped formats the active row, so the row just typed into has to be the active one.
    if (row != 0)
        lengths_.setActiveCell(kLength, row);
}

// Finishes a cell that is still being typed when a button is pressed or the window closes, as no
// leaveCell need have come by then. The flags are cleared afterwards, so a second call, such as
// the one from closeEvent, does nothing.
void Data_D9_ShotChangeSideLength::leaveTyped()
{
    if (typingArea_)
        formatCell(area_, 1, 6);
    if (typingLength_)
        formatCell(lengths_, lengths_.activeRow(), 3);
    typingArea_ = typingLength_ = false;
}

void Data_D9_ShotChangeSideLength::formatCell(platform::GridModel& g, int row, int intDigits)
{
    // The grid's address tells which column holds the value, so g must be area_ or lengths_ itself
    // and not a copy.
    const int col = &g == &area_ ? kArea : kLength;
    const QString typed = g.text(col, row);
    // A blank cell stays blank and is not turned into a zero; checkSideLengths gets it that way.
    if (typed.trimmed().isEmpty())
        return;
    const platform::Value fixed = func::Fmt_NumFixed(platform::Value(typed), intDigits, 2);
    g.setText(col, row, func::Fmt_NumDisp(fixed.toText(), intDigits, 2, func::MinusMode::AsLaid, typed));
}

void Data_D9_ShotChangeSideLength::initialise()
{
    // The question is asked in any case, with the warning about changes put in front only when
    // there are some. Yes reads the stored values again and drops what was typed.
    const QString ask = (areaChanged_ || lengthsChanged_ ? kChanged + QLatin1Char('\r') : QString()) +
                        QStringLiteral("初期化してもよろしいですか？");
    if (platform::msgBox(ask, mb::YesNo | mb::Question | mb::DefaultButton2, QStringLiteral("初期化")) == mb::Yes)
        load();
}

void Data_D9_ShotChangeSideLength::cancel()
{
    leaveTyped();
    if ((areaChanged_ || lengthsChanged_)
        && platform::msgBox(kChanged + QStringLiteral("\r更新せずに終了してもよろしいですか？"), mb::YesNo | mb::Question | mb::DefaultButton2,
                            QStringLiteral("キャンセル"))
               != mb::Yes)
        return;
    // Must be set before close(), because closeEvent runs inside that call and would otherwise
    // save the changes.
    cancelled_ = true;
    close();
}

void Data_D9_ShotChangeSideLength::closeAndSave()
{
    leaveTyped();
    if ((areaChanged_ || lengthsChanged_)
        && platform::msgBox(kChanged + QStringLiteral("\r保存して終了してもよろしいですか？"), mb::YesNo | mb::Question | mb::DefaultButton2,
                            QStringLiteral("閉じる"))
               != mb::Yes)
        return;
    // The save itself happens in closeEvent. If it fails, the window stays open even after a Yes
    // here.
    close();
}

// Gathers both grids, checks them and stores them. False means that nothing was reported as saved
// and the user has seen a message, and closeEvent then keeps the window open.
bool Data_D9_ShotChangeSideLength::save()
{
    shot::SideLengthData d;
    d.area = area_.text(kArea, 1);
    // What counts as changed is taken from the mark cells and not from the flags, so values
    // already marked when they were loaded keep their mark.
    d.areaChanged = area_.text(kAreaMark, 1) == QStringLiteral("1");
    for (int row = 1; row <= lengths_.maxRows(); ++row)
        d.sides.push_back({lengths_.text(kSymbol, row), lengths_.text(kLength, row), lengths_.text(kMark, row) == QStringLiteral("1")});
    const QString message = shot::checkSideLengths(d);
    if (!message.isEmpty()) {
        platform::msgBox(message, mb::Exclamation, QStringLiteral("エラー"));
        return false;
    }
    try {
        const shot::SideLengthResult r = shot::saveSideLengths(db_, code_, d);
        // Cleared only after the store has succeeded, so a failed one can be tried again and a
        // later close does not repeat a good one.
        areaChanged_ = lengthsChanged_ = false;
        // The area is sent out with two decimals: "12.5" goes as "12.50" and a blank as "0.00".
        emit saved({code_, r.areaWritten, r.sidesWritten, QString::number(d.area.trimmed().toDouble(), 'f', 2), r.perimeter});
    } catch (const platform::Error& e) {
        platform::msgBox(e.description(), mb::Critical);
        return false;
    }
    return true;
}

void Data_D9_ShotChangeSideLength::closeEvent(QCloseEvent* e)
{
    leaveTyped();
    // The order matters: save runs only when the user has not cancelled and something has changed.
    // Closing by the window frame comes straight here, so changes are stored without a question.
    // Ignoring the event keeps the window and the typed values.
    if (!cancelled_ && (areaChanged_ || lengthsChanged_) && !save()) {
        e->ignore();
        return;
    }
    QWidget::closeEvent(e);
}

} // namespace takeoff::ui
