#include "takeoff/ui/data_d9_shotsub.h"

#include "common/zoom.h"
#include "platform/cp932.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "platform/ui/gridview.h"
#include "takeoff/ui/data_d9_shotlength.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <algorithm>

namespace takeoff::ui {

namespace mb = platform::mb;
using platform::CellRange;

namespace {

const QString kTitle = QStringLiteral("ショット設定");
const QString kInputTitle = QStringLiteral("ショット設定　入力エラー");
const QString kWidthSection = QStringLiteral("ショット設定画面");
const int kBoxElement[4] = {shot::Floor, shot::Skirting, shot::Ceiling, shot::Cornice};

int boxIndex(int element)
{
    for (int i = 0; i < 4; ++i)
        if (kBoxElement[i] == element)
            return i;
    return 0;
}

// Typed characters of the fitting columns: single-byte marks, digits and
// letters without the formula's operators and X, and half-width katakana.
bool fittingChar(QChar c)
{
    const ushort u = c.unicode();
    if (u >= 0xFF61 && u <= 0xFF9F)
        return true;
    if (u < 0x21 || u > 0x7A)
        return false;
    return !QStringLiteral("()*+-./Xx").contains(c);
}

} // namespace

Data_D9_ShotSub::Data_D9_ShotSub(ShotSubHost& host, platform::db::Connection& db, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint), host_(host), db_(db)
{
    setObjectName(QStringLiteral("Data_D9_ShotSub"));
    setWindowTitle(kTitle);
    setAttribute(Qt::WA_DeleteOnClose);
    auto* root = new QVBoxLayout(this);

    const char16_t* headers[ColCount] = {u"記号", u"部位ｺｰﾄﾞ", u"部位", u"仕上C", u"辺長さ(m)"};
    for (int c = 1; c <= ColCount; ++c)
        grid_.setText(c, 0, c <= Length ? QString::fromUtf16(headers[c - 1]) : QStringLiteral("建具記号%1").arg(c - Length));
    view_ = new platform::GridView(this);
    view_->setObjectName(QStringLiteral("fpSpread1_ShotSub"));
    view_->setGridModel(&grid_);
    root->addWidget(view_, 1);
    // The grid's key filters answer 0 to take a character. Digits typed on
    // a part name build its code; finishes take letters (in capitals) and
    // digits; fittings their symbol characters.
    view_->setKeyFilter(BuiCode, [](int code) { return code >= '0' && code <= '9' ? 0 : 1; });
    view_->setKeyFilter(BuiName, [this](int code) {
        if (code >= '0' && code <= '9') {
            const int row = grid_.activeRow();
            grid_.setText(BuiCode, row, (typing_ ? grid_.text(BuiCode, row) : QString()) + QChar(code));
            typing_ = true;
        }
        return 1;
    });
    view_->setKeyFilter(SiageCode, [](int code) {
        return (code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z') ? 0 : 1;
    });
    for (int c = Tategu1; c <= Tategu10; ++c)
        view_->setKeyFilter(c, [](int code) { return code > 0 && fittingChar(QChar(code)) ? 0 : 1; });
    connect(view_, &platform::GridView::leaveCell, this, [this](int col, int row, int, int, bool*) { leaveCell(col, row); });
    connect(view_, &platform::GridView::comboCloseUp, this, [this](int col, int row, bool changed) {
        if (col == BuiName && changed)
            choosePart(row, grid_.comboIndex(col, row));
    });
    connect(view_, &platform::GridView::keyUp, this, [this](platform::GridKeyEvent*) { highlightRow(grid_.activeRow()); });
    connect(view_, &platform::GridView::keyDown, this, [this](platform::GridKeyEvent* e) {
        if (e->key == Qt::Key_Return || e->key == Qt::Key_Enter) {
            e->key = 0;
            enterKey(e->modifiers & Qt::ShiftModifier);
            return;
        }
        // outside editing the grid's copy and paste keys run the menu's rules
        if (view_->isEditing() || !(e->modifiers & Qt::ControlModifier))
            return;
        if (e->key == Qt::Key_C) {
            e->key = 0;
            copy();
        } else if (e->key == Qt::Key_V) {
            e->key = 0;
            paste();
        }
    });
    connect(view_, &platform::GridView::cellRightClicked, this,
            [this](int, int, const QPoint& at) { mnu_pop_Edit_->popup(at); });
    view_->setClipboardKeysEnabled(false);
    connect(view_, &platform::GridView::cellMouseReleased, this, [this](int, int, Qt::MouseButton button) {
        if (button == Qt::LeftButton)
            mouseReleased();
    });
    connect(view_, &platform::GridView::cellClicked, this, [this](int, int row) { highlightRow(row); });

    // The boxes of floor, skirting, ceiling and cornice.
    auto* boxes = new QGridLayout;
    const char16_t* names[4] = {u"床", u"巾木", u"天井", u"廻縁"};
    const char* partNames[4] = {"im_yukaBui", "im_habakiBui", "im_tenjoBui", "im_mawariBui"};
    const char* finishNames[4] = {"im_yukaShiage", "im_habakiShiage", "im_tenjoShiage", "im_mawariShiage"};
    for (int i = 0; i < 4; ++i) {
        boxes->addWidget(new QLabel(QString::fromUtf16(names[i]), this), i, 0);
        auto* part = new QLineEdit(this);
        part->setObjectName(QLatin1String(partNames[i]));
        part->setMaxLength(3);
        part->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), part));
        auto* finish = new QLineEdit(this);
        finish->setObjectName(QLatin1String(finishNames[i]));
        finish->setMaxLength(10);
        finish->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[A-Z0-9]*")), finish));
        connect(finish, &QLineEdit::textEdited, finish, [finish](const QString& t) {
            if (t != t.toUpper())
                finish->setText(t.toUpper());
        });
        for (QLineEdit* e : {part, finish})
            connect(e, &QLineEdit::editingFinished, e, [e] {
                if (!e->text().trimmed().isEmpty())
                    e->setText(shot::unzero(e->text()));
            });
        part->installEventFilter(this);
        finish->installEventFilter(this);
        boxes_[size_t(2 * i)] = part;
        boxes_[size_t(2 * i + 1)] = finish;
        boxes->addWidget(part, i, 1);
        boxes->addWidget(finish, i, 2);
    }
    auto* values = new QGridLayout;
    const auto value = [&](int row, const QString& caption, const char* name) {
        values->addWidget(new QLabel(caption, this), row, 0);
        auto* l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        values->addWidget(l, row, 1);
        return l;
    };
    area_ = value(0, QStringLiteral("面積"), "lbl_menseki");
    perimeter_ = value(1, QStringLiteral("周長"), "lbl_shucho");
    ceiling_ = value(2, QStringLiteral("天井H"), "lbl_takasa");
    skirting_ = value(3, QStringLiteral("巾木H"), "lbl_habaki");
    auto* opts = new QVBoxLayout;
    auto* kind = new QGroupBox(this);
    auto* kindLayout = new QVBoxLayout(kind);
    auto* height = new QGroupBox(this);
    auto* heightLayout = new QVBoxLayout(height);
    const char16_t* captions[4] = {u"天井H-巾木H", u"天井H", u"増減式を数値でセット", u"増減式を記号でセット"};
    for (int i = 0; i < 4; ++i) {
        options_[size_t(i)] = new QRadioButton(QString::fromUtf16(captions[i]), i < 2 ? height : kind);
        options_[size_t(i)]->setObjectName(QStringLiteral("Option%1").arg(i + 1));
        (i < 2 ? heightLayout : kindLayout)->addWidget(options_[size_t(i)]);
    }
    options_[0]->setChecked(true);
    options_[3]->setChecked(true);
    opts->addWidget(kind);
    opts->addWidget(height);
    useOverview_ = new QCheckBox(QStringLiteral("仕上一覧表を使用する"), this);
    useOverview_->setObjectName(QStringLiteral("SSCheck1"));
    opts->addWidget(useOverview_);
    auto* middle = new QHBoxLayout;
    middle->addLayout(boxes);
    middle->addLayout(values);
    middle->addLayout(opts);
    root->addLayout(middle);

    auto* bar = new QHBoxLayout;
    const auto addButton = [&](const char* name, const QString& caption, void (Data_D9_ShotSub::*slot)()) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        bar->addWidget(b);
        connect(b, &QPushButton::clicked, this, slot);
        return b;
    };
    addButton("cmd_Ikkatsu", QStringLiteral("新規一括ｾｯﾄ"), &Data_D9_ShotSub::bulkSet);
    addButton("cmd_Kobetsu", QStringLiteral("個別ｾｯﾄ"), &Data_D9_ShotSub::individualSet);
    addButton("cmd_Init", QStringLiteral("初期化"), &Data_D9_ShotSub::reset);
    addButton("d9nCmdBuiCopy", QStringLiteral("複写"), &Data_D9_ShotSub::copyFirstSide);
    addButton("d9nCmdReferenceB1", QStringLiteral("仕上表参照"), &Data_D9_ShotSub::openFinishPicker);
    addButton("d9nCmdChangeSideLength", QStringLiteral("辺長変更"), &Data_D9_ShotSub::openSideLengths);
    bar->addStretch();
    auto* close = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    close->setObjectName(QStringLiteral("d9nCmdShotSubClose"));
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    bar->addWidget(close);
    root->addLayout(bar);
    buildMenus();
    for (int c = 1; c <= ColCount; ++c)
        grid_.setColWidth(c, shot::defaultSideWidth(c));
    resize(900, 560);
}

void Data_D9_ShotSub::buildMenus()
{
    auto* menuBar = new QMenuBar(this);
    mnu_Edit_ = menuBar->addMenu(QStringLiteral("編集(&E)"));
    mnu_Edit_->setObjectName(QStringLiteral("mnu_Edit"));
    mnu_pop_Edit_ = new QMenu(QStringLiteral("編集"), this);
    mnu_pop_Edit_->setObjectName(QStringLiteral("mnu_pop_Edit"));
    struct Item {
        const char* name;
        const char16_t* caption;
        void (Data_D9_ShotSub::*slot)();
    };
    const Item items[] = {{"mnu_Copy", u"コピー(&C)", &Data_D9_ShotSub::copy},
                          {"mnu_Paste", u"貼り付け(&V)", &Data_D9_ShotSub::paste},
                          {"mnu_Clear", u"ｸﾘｱ(&K)", &Data_D9_ShotSub::clear},
                          {"mnu_Reset", u"列幅を標準に戻す(&U)", &Data_D9_ShotSub::resetWidths}};
    for (const Item& i : items) {
        for (QMenu* m : {mnu_Edit_, mnu_pop_Edit_}) {
            QAction* a = m->addAction(QString::fromUtf16(i.caption));
            a->setObjectName(QLatin1String(i.name));
            connect(a, &QAction::triggered, this, i.slot);
        }
    }
    layout()->setMenuBar(menuBar);
}

void Data_D9_ShotSub::loadWidths()
{
    QStringList stored;
    func::Load_SpdColWidth(grid_, kWidthSection, stored);
    bool any = false;
    for (int c = 1; c <= ColCount && c < stored.size(); ++c)
        any = any || !stored[c].trimmed().isEmpty();
    for (int c = 1; c <= ColCount; ++c) {
        bool ok = false;
        const double w = any && c < stored.size() ? stored[c].trimmed().toDouble(&ok) : 0.0;
        grid_.setColWidth(c, ok ? w : shot::defaultSideWidth(c));
    }
}

void Data_D9_ShotSub::saveWidths()
{
    func::Save_SpdColWidth(grid_, kWidthSection);
}

void Data_D9_ShotSub::resetWidths()
{
    for (int c = 1; c <= ColCount; ++c)
        grid_.setColWidth(c, shot::defaultSideWidth(c));
}

void Data_D9_ShotSub::enterKey(bool back)
{
    const int col = grid_.activeCol(), row = grid_.activeRow();
    const shot::SideCell to = shot::enterMove(col, row, grid_.maxRows(), back);
    if (to.col == col && to.row == row)
        return;
    view_->moveActiveCell(to.col, to.row);
    view_->startEdit();
}

bool Data_D9_ShotSub::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, e);
    const auto* k = static_cast<QKeyEvent*>(e);
    if (k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter)
        return QWidget::eventFilter(watched, e);
    const auto at = std::find(boxes_.begin(), boxes_.end(), watched);
    if (at == boxes_.end())
        return QWidget::eventFilter(watched, e);
    // floor part, floor finish, … cornice finish, then the grid; back the same way
    const int i = int(at - boxes_.begin()) + ((k->modifiers() & Qt::ShiftModifier) ? -1 : 1);
    if (i < 0 || i >= int(boxes_.size()))
        view_->setFocus();
    else
        boxes_[size_t(i)]->setFocus();
    return true;
}

void Data_D9_ShotSub::mouseReleased()
{
    const CellRange sel = grid_.selection();
    const int row = std::max(1, grid_.activeRow());
    const auto touches = [&sel](int col) {
        return sel.allColumns() || (std::min(sel.col1, sel.col2) <= col && col <= std::max(sel.col1, sel.col2));
    };
    const int to = touches(Kigo) ? BuiName : touches(Length) ? SiageCode : 0;
    if (to != 0) {
        view_->moveActiveCell(to, row);
        view_->startEdit();
    } else if (sel.isSingleCell()) {
        view_->startEdit();
    }
}

void Data_D9_ShotSub::afterClipboard()
{
    const int row = std::max(1, grid_.activeRow());
    const int col = grid_.activeCol() == BuiCode ? BuiName : grid_.activeCol();
    grid_.setActiveCell(std::max(1, col), row);
    view_->viewport()->update();
    view_->setFocus();
}

void Data_D9_ShotSub::copy()
{
    const int col = grid_.activeCol(), row = grid_.activeRow();
    if (view_->isEditing()) {
        if (col != BuiName) {
            view_->editorCopy();
            copiedCols_ = copiedRows_ = 0;
            blockCopied_ = false;
            afterClipboard();
            return;
        }
        view_->stopEdit();
        const CellRange before = grid_.selection();
        grid_.setSelection(CellRange(BuiCode, row, BuiName, row));
        view_->copyBlock();
        grid_.setSelection(before);
        copiedCols_ = 1;
        copiedRows_ = 0;
        blockCopied_ = true;
        afterClipboard();
        return;
    }
    const CellRange before = grid_.selection();
    const std::optional<CellRange> block = shot::clipBlock(before, true);
    if (!block)
        return;
    grid_.setSelection(*block);
    view_->copyBlock();
    grid_.setSelection(before);
    copiedCols_ = block->allColumns() ? -1 : block->col2 - block->col1;
    copiedRows_ = block->allRows() ? grid_.maxRows() - 1 : block->row2 - block->row1;
    blockCopied_ = true;
    afterClipboard();
}

void Data_D9_ShotSub::paste()
{
    const CellRange sel = grid_.selection();
    const std::optional<CellRange> block = shot::clipBlock(sel, false);
    if (!block)
        return;
    if (view_->isEditing() && !blockCopied_) {
        view_->editorPaste();
        afterClipboard();
        return;
    }
    if (view_->isEditing())
        view_->stopEdit();
    if (blockCopied_) {
        const int c1 = block->col1, r1 = block->allRows() ? 1 : block->row1;
        const int c2 = std::min<int>(ColCount, c1 + copiedCols_);
        const int r2 = std::min(grid_.maxRows(), r1 + copiedRows_);
        // the length column is never written, whatever was copied
        if (c1 <= Length && Length <= c2)
            return;
        const std::vector<QStringList> rows = platform::GridModel::parseTsv(QGuiApplication::clipboard()->text());
        for (int i = 0; i <= r2 - r1 && i < int(rows.size()); ++i) {
            for (int j = 0; j <= c2 - c1 && j < int(rows[size_t(i)].size()); ++j)
                grid_.setText(c1 + j, r1 + i, rows[size_t(i)][j]);
            if (c1 <= BuiName && BuiCode <= c2)
                changeCodeName(BuiCode, r1 + i);
        }
    } else {
        // a text copied from a cell goes into the active cell
        const int col = grid_.activeCol(), row = grid_.activeRow();
        if (col == Kigo || col == Length)
            return;
        QString text = QGuiApplication::clipboard()->text();
        text.remove(QLatin1Char('\r'));
        grid_.setText(col, row, text.section(QLatin1Char('\n'), 0, 0).section(QLatin1Char('\t'), 0, 0));
    }
    afterClipboard();
}

void Data_D9_ShotSub::clear()
{
    const int row = grid_.activeRow();
    if (view_->isEditing()) {
        if (grid_.activeCol() == BuiName) {
            view_->stopEdit(true);
            grid_.setText(BuiCode, row, QString());
            grid_.setText(BuiName, row, QString());
        } else {
            view_->editorDeleteSelection();
        }
        afterClipboard();
        return;
    }
    const std::optional<CellRange> block = shot::clipBlock(grid_.selection(), false);
    if (!block)
        return;
    const CellRange before = grid_.selection();
    grid_.setSelection(*block);
    view_->clearBlock();
    grid_.setSelection(before);
    afterClipboard();
}

Data_D9_ShotSub::~Data_D9_ShotSub() = default;

QLineEdit& Data_D9_ShotSub::box(int element, bool finish)
{
    return *boxes_[size_t(2 * boxIndex(element) + (finish ? 1 : 0))];
}

QPushButton& Data_D9_ShotSub::button(const QString& name)
{
    return *findChild<QPushButton*>(name);
}

bool Data_D9_ShotSub::Display(int hiroiKbn, long long heyaKey1, bool exterior)
{
    hiroiKbn_ = hiroiKbn;
    heyaKey1_ = heyaKey1;
    try {
        settings_ = shot::loadShotSettings(db_, hiroiKbn, heyaKey1, exterior);
    } catch (const platform::Error& e) {
        platform::msgBox(e.description(), mb::Critical);
        return false;
    }
    const int rows = std::max<int>(1, int(settings_.sides.size()));
    grid_.setMaxRows(rows);
    grid_.setColHidden(BuiCode, true);
    grid_.setLocked(CellRange::column(Kigo), true);
    grid_.setLocked(CellRange::column(Length), true);
    grid_.setProtected(true);
    loadWidths();
    grid_.setCellType(CellRange::column(BuiName), platform::CellType::comboBox(host_.partItems().join(QLatin1Char('\t')), false));
    platform::CellType finish = platform::CellType::edit(10);
    finish.caseConversion = platform::CaseConversion::Upper;
    grid_.setCellType(CellRange::column(SiageCode), finish);
    ceiling_->setText(settings_.ceiling);
    skirting_->setText(settings_.skirting);
    showOutline();
    fillStandard();
    typing_ = false;
    grid_.setActiveCell(BuiName, 1);
    highlightRow(1);
    show();
    view_->setFocus();
    return true;
}

void Data_D9_ShotSub::showOutline()
{
    for (QLabel* l : {area_, perimeter_})
        l->setStyleSheet(settings_.outlineChanged ? QStringLiteral("color: red") : QString());
    area_->setText(settings_.area);
    perimeter_->setText(settings_.perimeter);
    for (size_t i = 0; i < settings_.sides.size(); ++i) {
        const int row = int(i) + 1;
        const shot::SettingsSide& s = settings_.sides[i];
        grid_.setText(Kigo, row, s.symbol);
        grid_.setText(Length, row, s.symbol.isEmpty() ? QString() : s.length);
        grid_.setForeColor(CellRange(Kigo, row, Kigo, row), s.changed ? QColor(Qt::red) : QColor(Qt::black));
        grid_.setForeColor(CellRange(Length, row, Length, row), s.changed ? QColor(Qt::red) : QColor(Qt::black));
    }
}

void Data_D9_ShotSub::fillStandard()
{
    const shot::PartFinish& wall = settings_.standard[shot::Wall];
    for (int row = 1; row <= grid_.maxRows(); ++row) {
        grid_.setText(BuiCode, row, wall.part);
        grid_.setText(BuiName, row, wall.part.isEmpty() ? QString() : host_.partName(shot::sideKey(wall.part, {}).left(3)));
        grid_.setText(SiageCode, row, wall.finish);
        for (int c = Tategu1; c <= Tategu10; ++c)
            grid_.setText(c, row, QString());
    }
    for (int i = 0; i < 4; ++i) {
        const shot::PartFinish& s = settings_.standard[size_t(kBoxElement[i])];
        boxes_[size_t(2 * i)]->setText(s.part);
        boxes_[size_t(2 * i + 1)]->setText(s.finish);
    }
}

void Data_D9_ShotSub::changeCodeName(int col, int row)
{
    if (col != BuiCode && col != BuiName)
        return;
    const QString code = grid_.text(BuiCode, row).trimmed();
    grid_.setText(BuiName, row, code.isEmpty() ? QString() : host_.partName(shot::sideKey(code, {}).left(3)));
}

void Data_D9_ShotSub::leaveCell(int col, int row)
{
    if (col == BuiCode || col == BuiName)
        changeCodeName(col, row);
    else if (col == SiageCode)
        grid_.setText(SiageCode, row, shot::unzero(grid_.text(SiageCode, row)));
    typing_ = false;
}

void Data_D9_ShotSub::choosePart(int row, int index)
{
    const QStringList items = host_.partItems();
    if (index <= 0 || index >= items.size()) {
        grid_.setText(BuiCode, row, QString());
        grid_.setText(BuiName, row, QString());
        return;
    }
    const QByteArray item = platform::cp932::encode(items[index]);
    if (item.size() > 24) {
        grid_.setText(BuiCode, row, platform::cp932::decode(item.mid(25, 3)).trimmed());
        grid_.setText(BuiName, row, platform::cp932::decode(item.left(24)).trimmed());
    }
    changeCodeName(BuiCode, row);
}

void Data_D9_ShotSub::highlightRow(int row)
{
    const QString symbol = row >= 1 && row <= grid_.maxRows() ? grid_.text(Kigo, row) : grid_.text(Kigo, 0);
    if (symbol.isEmpty())
        return;
    host_.highlightSide(symbol);
}

shot::ShotSetInput Data_D9_ShotSub::input() const
{
    shot::ShotSetInput in;
    for (int row = 1; row <= grid_.maxRows(); ++row) {
        shot::SideSetting s;
        s.symbol = grid_.text(Kigo, row);
        s.length = grid_.text(Length, row);
        s.part = grid_.text(BuiCode, row).trimmed();
        s.finish = grid_.text(SiageCode, row).trimmed();
        for (int c = Tategu1; c <= Tategu10; ++c)
            s.fittings[size_t(c - Tategu1)] = grid_.text(c, row);
        in.rows.push_back(s);
    }
    for (int i = 0; i < 4; ++i)
        in.boxes[size_t(kBoxElement[i])] = {boxes_[size_t(2 * i)]->text().trimmed(), boxes_[size_t(2 * i + 1)]->text().trimmed()};
    in.standard = settings_.standard;
    in.ceilingHeight = ceiling_->text();
    in.skirtingHeight = skirting_->text();
    in.perimeter = perimeter_->text();
    in.symbols = options_[3]->isChecked();
    in.ceilingOnly = options_[1]->isChecked();
    return in;
}

bool Data_D9_ShotSub::inputCheck(const shot::ShotSetInput& in)
{
    const std::optional<shot::ShotInputError> err = shot::checkShotInput(in);
    if (!err)
        return true;
    platform::msgBox(err->message, mb::Exclamation, kInputTitle);
    if (err->element >= 0) {
        box(err->element, !err->partBox).setFocus();
    } else {
        grid_.setActiveCell(err->col, err->row);
        grid_.setTopRow(err->row);
        view_->setFocus();
    }
    return false;
}

void Data_D9_ShotSub::write(const std::vector<shot::ShotLine>& lines)
{
    for (const shot::ShotLine& l : lines)
        host_.writeLine(l, l.reduces == shot::Reduces::None ? shot::PartFinish{} : settings_.standard[size_t(l.reduces)]);
    host_.setFinished();
}

bool Data_D9_ShotSub::anyTyped() const
{
    for (QLineEdit* b : boxes_)
        if (!b->text().trimmed().isEmpty())
            return true;
    for (int row = 1; row <= grid_.maxRows(); ++row)
        for (int c = BuiName; c <= Tategu10; ++c)
            if (c != Length && !grid_.text(c, row).trimmed().isEmpty())
                return true;
    return false;
}

void Data_D9_ShotSub::bulkSet()
{
    typing_ = false;
    if (useOverview_->isChecked()) {
        // The rows of the finish overview table instead of the screen's own.
        if (anyTyped()
            && platform::msgBox(QStringLiteral("データが設定されておりますが、仕上一覧表を使用しますか？"), mb::YesNo | mb::Question,
                                kTitle)
                   != mb::Yes)
            return;
        if (host_.openStandardFinishPicker(this)) {
            // Chosen: the screen has done its work and closes.
            QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
            return;
        }
        host_.setFinished();
        return;
    }
    const shot::ShotSetInput in = input();
    if (!inputCheck(in))
        return;
    if (host_.takeoffHasData()
        && platform::msgBox(QStringLiteral("仕上拾いにデータが存在します。\r\n最終行に挿入されますがよろしいですか？"), mb::YesNo | mb::Question,
                            kTitle)
               != mb::Yes)
        return;
    write(shot::bulkLines(in));
}

void Data_D9_ShotSub::individualSet()
{
    typing_ = false;
    const shot::ShotSetInput in = input();
    if (std::all_of(in.standard.begin(), in.standard.end(), [](const shot::PartFinish& p) { return p.empty(); })) {
        bulkSet();
        return;
    }
    if (useOverview_->isChecked()) {
        platform::msgBox(QStringLiteral("仕上一覧表は個別セットでは使用できません。"), mb::Exclamation, kTitle);
        return;
    }
    if (!inputCheck(in))
        return;
    write(shot::individualLines(in));
}

void Data_D9_ShotSub::reset()
{
    bool differs = false;
    for (int i = 0; i < 4 && !differs; ++i) {
        const shot::PartFinish& s = settings_.standard[size_t(kBoxElement[i])];
        differs = boxes_[size_t(2 * i)]->text().trimmed() != s.part || boxes_[size_t(2 * i + 1)]->text().trimmed() != s.finish;
    }
    const shot::PartFinish& wall = settings_.standard[shot::Wall];
    for (int row = 1; row <= grid_.maxRows() && !differs; ++row) {
        differs = shot::sideKey(grid_.text(BuiCode, row), {}).left(3) != shot::sideKey(wall.part, {}).left(3)
                  || grid_.text(SiageCode, row).trimmed() != wall.finish;
        for (int c = Tategu1; c <= Tategu10 && !differs; ++c)
            differs = !grid_.text(c, row).trimmed().isEmpty();
    }
    if (differs
        && platform::msgBox(QStringLiteral("データが設定されておりますが、初期化してもよろしいですか？"), mb::YesNo | mb::Question, kTitle)
               != mb::Yes)
        return;
    fillStandard();
}

void Data_D9_ShotSub::copyFirstSide()
{
    const QString part = shot::unzero(grid_.text(BuiCode, 1));
    const QString finish = grid_.text(SiageCode, 1);
    for (int row = 2; row <= grid_.maxRows(); ++row) {
        if (grid_.text(Kigo, row).isEmpty())
            continue;
        grid_.setText(BuiCode, row, part);
        grid_.setText(SiageCode, row, finish);
        changeCodeName(BuiCode, row);
    }
    grid_.setActiveCell(BuiName, 1);
    view_->setFocus();
}

void Data_D9_ShotSub::openSideLengths()
{
    if (sideLength_) {
        sideLength_->raise();
        return;
    }
    sideLength_ = new Data_D9_ShotChangeSideLength(db_, this);
    connect(sideLength_, &Data_D9_ShotChangeSideLength::saved, this, [this](const SideLengthSaved& s) {
        shotSubRefresh();
        host_.sideLengthsSaved(s);
    });
    sideLength_->Display(settings_.shotCode);
}

void Data_D9_ShotSub::openFinishPicker()
{
    if (picker_) {
        picker_->show();
        picker_->raise();
        return;
    }
    picker_ = host_.openFinishPicker(*this, this);
}

void Data_D9_ShotSub::setBoxCodes(finishlist::ShotBox which, const QString& part, const QString& finish)
{
    const int element = kBoxElement[std::clamp(int(which), 0, 3)];
    box(element, false).setText(part.trimmed().isEmpty() ? QString() : shot::unzero(part));
    box(element, true).setText(finish.trimmed().isEmpty() ? QString() : shot::unzero(finish));
}

void Data_D9_ShotSub::shotSubRefresh()
{
    try {
        const shot::ShotSettings fresh = shot::loadShotSettings(db_, hiroiKbn_, heyaKey1_, false);
        settings_.area = fresh.area;
        settings_.perimeter = fresh.perimeter;
        settings_.outlineChanged = fresh.outlineChanged;
        settings_.sides = fresh.sides;
        showOutline();
    } catch (const platform::Error& e) {
        platform::msgBox(e.description(), mb::Critical);
    }
}

void Data_D9_ShotSub::closeEvent(QCloseEvent* e)
{
    if (sideLength_ && !sideLength_->close()) {
        e->ignore();
        return;
    }
    if (picker_)
        picker_->close();
    saveWidths();
    host_.highlightSide(QStringLiteral("記号"));
    host_.shotSubClosed();
    QWidget::closeEvent(e);
}

} // namespace takeoff::ui
