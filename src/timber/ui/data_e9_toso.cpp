/*
 * Edits the painting entry of one timber line in a dialog. The constructor spreads the given
 * Painting over the fields, which hold the state until result() lays them over a copy of the
 * input. A name view and a code view share the window: leaving a code box normalises its code and
 * looks up the name, and a change of shape or size works out the quantity again. The event filter
 * notes the entered field in `field_`, which the master reference, the incoming picks and the
 * recorded cell go by. Closing passes through done(), which refuses sizes out of range.
 */
#include "timber/ui/data_e9_toso.h"

#include "app/code_names.h"
#include "app/name_kinds.h"
#include "app/open_project.h"
#include "common/name_text.h"
#include "common/sjis_text.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "timber/formats.h"
#include "timber/ui/frm_c1_zk.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <cmath>

namespace timber::ui {

namespace {

// A stored size as the dialog shows it in metres.
QString metres(const QString& stored, double divisor, int decimals)
{
    // Blank or non-numeric text gives an empty result, not a zero. Otherwise the value is rounded
    // half up at the wanted decimals: "105" with divisor 1000 and 3 decimals becomes 105 + 0.5,
    // floored to 105, shown as "0.105". The 1e-9 lifts a half that binary arithmetic left slightly
    // too small.
    bool ok = false;
    const double v = stored.trimmed().toDouble(&ok);
    if (!ok)
        return {};
    return QString::number(std::floor(v / divisor * std::pow(10, decimals) + 0.5 + 1e-9) / std::pow(10, decimals), 'f', decimals);
}

bool inRange(const QString& t)
{
    bool ok = false;
    const double v = t.trimmed().toDouble(&ok);
    // Text that is no number passes, so an empty size does not keep the dialog open. 999.999
    // passes and 1000 does not; the sign is ignored.
    return !ok || std::fabs(v) < 1000;
}

// The picker kinds of the boxes 0..4 (material, specification, summary,
// cost item, unit).
constexpr int kBoxKinds[Data_E9_Toso::kBoxes] = {app::NameZairyo, app::NameTekiyo, app::NameShukei,
                                                 app::NameKamoku, app::NameTani};

// A code half right-aligned in `width` and zero-filled; blank stays blank.
QString zeroFilled(const QString& text, int width)
{
    const QString t = text.trimmed();
    // "7" in width 3 becomes "007". Text already longer than the width comes back whole, as
    // rightJustified does not cut by default.
    return t.isEmpty() ? QString() : t.rightJustified(width, u'0');
}

bool digitsAndBlanks(const QString& t)
{
    // Empty text passes, so callers for which blank matters test for it themselves.
    for (QChar ch : t)
        if (!ch.isDigit() && ch != u' ')
            return false;
    return true;
}

// The first character of an entry is its shape letter: setShape finds the entry by it, and the
// preview and result() read it back with left(1). Entry 0 is no shape.
const char16_t* const kShapes[] = {u"", u"A :四方", u"B :縦二・横一辺", u"C :縦一・横二辺", u"D :縦・横", u"E :縦二辺", u"F :横二辺",
                                   u"G :縦一辺 ", u"H :横一辺"};

} // namespace

// The fields are built first, then the signals, the filter and the menu, and the first calculation
// comes last. Suryo_Keisan reads the shape, both sizes and the quantity box without null tests, so
// nothing may trigger it before these exist.
Data_E9_Toso::Data_E9_Toso(const Painting& p, QWidget* parent, app::OpenProject* project, pickers::PickerCalls* calls)
    : QDialog(parent), in_(p), project_(project), pickers_(calls)
{
    setObjectName(QStringLiteral("Data_E9_Toso"));
    setWindowTitle(QStringLiteral("木材塗装"));
    auto* top = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    const auto label = [&](QFormLayout* f, const QString& caption, const QString& text, const char* name) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QLatin1String(name));
        f->addRow(caption, l);
        return l;
    };
    label(form, QStringLiteral("木材名称"), p.material, "Lbl_Zairyo");
    label(form, QStringLiteral("木材規格"), p.spec, "Lbl_Kikaku");
    label(form, QStringLiteral("単位"), p.unit, "LblTani");
    label(form, QStringLiteral("SEQ"), p.seq, "Lbl_SEQ");
    tate_ = label(form, QStringLiteral("縦"), metres(p.tate, 1000, 3), "Lbl_Tate");
    yoko_ = label(form, QStringLiteral("横"), metres(p.yoko, 1000, 3), "Lbl_Yoko");
    length_ = label(form, QStringLiteral("長さ"), metres(p.length, 100, 2), "Lbl_Nagasa");
    count_ = label(form, QStringLiteral("個所"), metres(p.count, 1, 0), "Lbl_Kasyo");
    top->addLayout(form);
    const auto box = [&](QFormLayout* f, const QString& caption, const QString& text, const char* name) {
        auto* e = new QLineEdit(text, this);
        e->setObjectName(QLatin1String(name));
        f->addRow(caption, e);
        return e;
    };
    // A view's frame in the dialog and the form of its fields.
    const auto frame = [&](QWidget*& w, const char* name) {
        // Sets the caller's frame pointer through the reference. Fields added to this form become
        // children of the frame, so hiding the frame in setCodeView hides its whole view.
        w = new QWidget(this);
        w->setObjectName(QLatin1String(name));
        auto* f = new QFormLayout(w);
        f->setContentsMargins(0, 0, 0, 0);
        top->addWidget(w);
        return f;
    };
    // The name view: the painting name and specification and the unit list.
    QFormLayout* names = frame(frame1_, "Frame1");
    name_ = box(names, QStringLiteral("材料名称"), p.name, "TextName_0");
    specName_ = box(names, QStringLiteral("規格名称"), p.specName, "TextName_1");
    unitList_ = new QComboBox(this);
    unitList_->setObjectName(QStringLiteral("ssTani"));
    unitList_->setStyleSheet(QStringLiteral("QComboBox { background-color: rgb(255, 255, 192); }"));
    unitList_->addItem(QStringLiteral(" "));
    names->addRow(QStringLiteral("単位"), unitList_);
    // The code view: the five code boxes, the summary and cost-item names.
    QFormLayout* codes = frame(frame2_, "Frame2");
    nameCode_ = box(codes, QStringLiteral("材料名称ｺｰﾄﾞ"), p.nameCode, "TextCode_0");
    specCode_ = box(codes, QStringLiteral("規格名称ｺｰﾄﾞ"), p.specCode, "TextCode_1");
    summary_ = box(codes, QStringLiteral("集計ｺｰﾄﾞ"), p.summary, "TextCode_2");
    summaryName_ = box(codes, QStringLiteral("集計名称"), QString(), "TextName_2");
    cost_ = box(codes, QStringLiteral("科目ｺｰﾄﾞ"), p.costItem, "TextCode_3");
    costName_ = box(codes, QStringLiteral("科目名称"), QString(), "TextName_3");
    for (QLineEdit* e : {summaryName_, costName_})
        e->setReadOnly(true);
    unit_ = box(codes, QStringLiteral("単位ｺｰﾄﾞ"), p.paintUnit, "TextCode_4");
    // Shown in both views: the shape, 指示, the sizes and the quantity.
    auto* common = new QFormLayout;
    auto* shapeRow = new QHBoxLayout;
    shape_ = new QComboBox(this);
    shape_->setObjectName(QStringLiteral("ssKeijyo"));
    for (const char16_t* s : kShapes)
        shape_->addItem(QString::fromUtf16(s));
    shapeName_ = new QLabel(this);
    shapeName_->setObjectName(QStringLiteral("Lbl_KJM"));
    auto* pick = new QPushButton(QStringLiteral("マスタ参照(&A)..."), this);
    // Its whole caption, however long the shape's name beside it.
    pick->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(pick, &QPushButton::clicked, this, &Data_E9_Toso::pickShape);
    shapeRow->addWidget(shape_);
    shapeRow->addWidget(shapeName_);
    shapeRow->addWidget(pick);
    common->addRow(QStringLiteral("形状"), shapeRow);
    // 指示: neither read from the line nor written back; a choice only
    // works out the preview again.
    instruction_ = new QComboBox(this);
    instruction_->setObjectName(QStringLiteral("Combo1"));
    // Filled before the connection below is made: the first item moves the index from -1 to 0, and
    // the handler would then reach size boxes that are not built yet.
    instruction_->addItems({QString(), QStringLiteral("A")});
    common->addRow(QStringLiteral("指示"), instruction_);
    connect(instruction_, &QComboBox::currentIndexChanged, this, [this] { Suryo_Keisan(); });
    width_ = box(common, QStringLiteral("巾"), metres(p.width, 1000, 3), "ImNumber1");
    height_ = box(common, QStringLiteral("高さ"), metres(p.height, 1000, 3), "ImNumber2");
    for (QLineEdit* e : {width_, height_}) {
        connect(e, &QLineEdit::textChanged, this, [this] { Suryo_Keisan(); });
    }
    quantity_ = box(common, QStringLiteral("数量"), p.quantity, "ImText8");
    quantity_->setReadOnly(true);
    top->addLayout(common);
    auto* foot = new QHBoxLayout;
    mode_ = new QLabel(this);
    mode_->setObjectName(QStringLiteral("Lbl_DspMode"));
    foot->addWidget(mode_);
    foot->addStretch();
    auto* close = new QPushButton(QStringLiteral("閉じる"), this);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    foot->addWidget(close);
    top->addLayout(foot);
    connect(shape_, &QComboBox::currentIndexChanged, this, [this] {
        shapeName_->setText(fmt::ShapeName(shape_->currentText().left(1)));
        Suryo_Keisan();
    });
    // The unit list's choice is the unit code.
    connect(unitList_, &QComboBox::activated, this, [this](int entry) {
        unit_->setText(entry >= 1 && entry <= int(units_.size()) ? units_[size_t(entry - 1)].code : QString());
    });
    for (int b = 0; b < kBoxes; ++b) {
        QLineEdit* code = codeBox(b);
        code->installEventFilter(this);
        connect(code, &QLineEdit::editingFinished, this, [this, b] { TextCode_LostFocus(b); });
        // The unit box has no name box beside it, so nameBox(4) is null.
        if (QLineEdit* name = nameBox(b))
            name->installEventFilter(this);
    }
    // The painting name and specification: at most the name length in
    // bytes, fitted for their two output lines when left.
    for (QLineEdit* name : {name_, specName_}) {
        // `textEdited` is not sent for setText, so cutting the text here does not call the handler
        // again. The limit counts Shift-JIS bytes, in which a kanji takes two, so the character
        // count cannot stand in for it.
        connect(name, &QLineEdit::textEdited, this, [this, name] {
            if (kyotu::SjisLenB(name->text()) <= nameBytes_)
                return;
            const int at = name->cursorPosition();
            name->setText(func::SjisCutB(name->text(), nameBytes_));
            // setText puts the cursor at the end. It goes back to where the user typed, or to the
            // new end if the cut removed that place.
            name->setCursorPosition(std::min(at, int(name->text().size())));
        });
        connect(name, &QLineEdit::editingFinished, this, [this, name] { fitName(name); });
    }
    for (QWidget* w : std::initializer_list<QWidget*>{shape_, width_, height_, unitList_, instruction_})
        w->installEventFilter(this);
    buildMenu();
    // The combo box sits at entry 0 until now, so this is where the line's stored shape is first
    // shown.
    setShape(p.shape);
    // Starts at 2 on purpose of the data: the painting name and specification keep the texts
    // stored with the line, whereas the summary and cost-item names are not part of it and have to
    // be looked up.
    for (int b = 2; b < kBoxes; ++b)
        TextCode_LostFocus(b);
    Suryo_Keisan();
    // Comes after buildMenu because it enables and disables the two view actions of the menu.
    setCodeView(false);
}

void Data_E9_Toso::fitName(QLineEdit* name)
{
    // Without a project the width is 32 per line, the same as for output versions other than 2.
    const int perLine = project_ && project_->options().trelvanOutVer == 2 ? 20 : 32;
    // The text is set just when fitting changed it, because setText moves the cursor and drops the
    // undo history.
    if (const QString fitted = TK_ZAI_NM_EDIT::ZaiNm_Edit(name->text(), perLine); fitted != name->text())
        name->setText(fitted);
}

void Data_E9_Toso::buildMenu()
{
    menu_ = new QMenu(QStringLiteral("編集"), this);
    menu_->setObjectName(QStringLiteral("mnu_pop"));
    refAction_ = menu_->addAction(QStringLiteral("マスタ参照(&A)..."), this, &Data_E9_Toso::masterReference);
    menu_->addSeparator();
    // Looks the target up when an item is triggered, because one menu serves all fields and
    // popupMenu changes `clipTarget_` at each opening. The result is null when the target is no
    // line edit.
    const auto active = [this] { return qobject_cast<QLineEdit*>(clipTarget_.data()); };
    // popupMenu addresses these by position: 0 cut, 1 copy, 2 paste, 3 clear. Clear uses del(),
    // which removes the selection or, without one, the character after the cursor.
    clipActions_ = {
        menu_->addAction(QStringLiteral("切り取り"), this, [active] { if (QLineEdit* b = active()) b->cut(); }),
        menu_->addAction(QStringLiteral("コピー"), this, [active] { if (QLineEdit* b = active()) b->copy(); }),
        menu_->addAction(QStringLiteral("貼り付け"), this, [this, active] {
            QLineEdit* box = active();
            const QString clip = QApplication::clipboard()->text();
            if (!box || box->isReadOnly() || clip.isEmpty())
                return;
            // Stays -1 for the two sizes, which take the clipboard as their whole new text. Code
            // and name boxes have it appended at their end, wherever the cursor stands.
            int field = -1;
            for (int b = 0; b < kBoxes; ++b)
                if (box == codeBox(b) || box == nameBox(b))
                    field = b;
            if (field >= 0 && box == codeBox(field)) {
                if (digitsAndBlanks(clip))
                    box->setText(box->text() + clip); // a code takes digits and blanks only
            } else if (field >= 0) {
                // The cut applies to the joined text, so what was in the box stays and the pasted
                // tail is lost. With 60 bytes present and a limit of 64, four more bytes fit.
                box->setText(func::SjisCutB(box->text() + clip, box == name_ || box == specName_ ? std::min(64, nameBytes_) : 64));
            } else {
                box->setText(clip);
            }
        }),
        menu_->addAction(QStringLiteral("クリア"), this, [active] { if (QLineEdit* b = active()) b->del(); }),
    };
    menu_->addSeparator();
    nameViewAction_ = menu_->addAction(QStringLiteral("名称表示"), this, [this] { setCodeView(false); });
    codeViewAction_ = menu_->addAction(QStringLiteral("ｺｰﾄﾞ表示"), this, [this] { setCodeView(true); });
}

QMenu* Data_E9_Toso::popupMenu(QWidget* field)
{
    // The menu is shared and set up here for one field, so it has to be shown before the next
    // call. A null field matches no box and leaves just the clipboard items disabled.
    clipTarget_ = field;
    int at = -2;
    for (int b = 0; b < kBoxes; ++b)
        if (field && (field == codeBox(b) || field == nameBox(b)))
            at = b;
    if (field == unitList_)
        at = 4;
    // A code or name box or the unit list enables the master reference; the
    // sizes and the shape leave the menu's items as they are.
    if (at >= 0) {
        // Moves the current field to the one clicked, so that the master reference chosen from
        // this menu opens for it.
        field_ = at;
        refAction_->setEnabled(true);
    }
    auto* box = qobject_cast<QLineEdit*>(field);
    for (QAction* a : clipActions_)
        a->setEnabled(box != nullptr);
    // A read-only box can still be copied from; the items that would change it are switched off.
    if (box && box->isReadOnly()) {
        clipActions_[0]->setEnabled(false);
        clipActions_[2]->setEnabled(false);
        clipActions_[3]->setEnabled(false);
    }
    return menu_;
}

void Data_E9_Toso::contextMenuEvent(QContextMenuEvent* e)
{
    // The form background: the clipboard items disabled for this once.
    popupMenu(nullptr)->exec(e->globalPos());
}

void Data_E9_Toso::keyPressEvent(QKeyEvent* e)
{
    // Reached from widgets without the event filter, such as the buttons; the filtered fields
    // handle F8 and F9 in eventFilter.
    if (e->key() == Qt::Key_F8 || e->key() == Qt::Key_F9) {
        setCodeView(e->key() == Qt::Key_F9);
        return;
    }
    QDialog::keyPressEvent(e);
}

void Data_E9_Toso::setCodeView(bool code)
{
    // Also read by enterTarget for the way through the fields and by result() for the source of
    // the unit, so the view at closing time matters.
    codeView_ = code;
    frame1_->setVisible(!code);
    frame2_->setVisible(code);
    nameViewAction_->setEnabled(code);
    codeViewAction_->setEnabled(!code);
    mode_->setText(code ? QStringLiteral("ｺｰﾄﾞ表示") : QStringLiteral("名称表示"));
    // The focus stays in the view shown.
    if (QWidget* f = focusWidget(); f && !f->isVisibleTo(this))
        (code ? static_cast<QWidget*>(nameCode_) : name_)->setFocus();
}

void Data_E9_Toso::setUnits(const std::vector<Unit>& units)
{
    units_ = units;
    // Clearing and refilling moves the current index several times; the blocker keeps those steps
    // from being signalled.
    const QSignalBlocker quiet(unitList_);
    unitList_->clear();
    unitList_->addItem(QStringLiteral(" "));
    // The order must match `units_`, as entries are turned into units by position, shifted by one
    // for the blank entry.
    for (const Unit& u : units_)
        unitList_->addItem(u.name);
    // A code not among the units selects the blank entry, while the code box keeps its text.
    unitList_->setCurrentIndex(unitEntry(unit_->text()));
}

int Data_E9_Toso::unitEntry(const QString& code) const
{
    const QString c = code.trimmed();
    if (c.isEmpty())
        return 0;
    // Capitals and small letters differ here. The first unit with the code wins: a match at index
    // 1 answers entry 2, and 0 means blank or unknown.
    for (size_t i = 0; i < units_.size(); ++i)
        if (units_[i].code.trimmed() == c)
            return int(i) + 1;
    return 0;
}

QString Data_E9_Toso::Set_TaniCD(const QString& name) const
{
    const QString n = name.trimmed();
    if (n.isEmpty())
        return {};
    // The reverse of unitEntry by name: the first unit with this name gives its code, and an
    // unknown name gives an empty text.
    for (const Unit& u : units_)
        if (u.name.trimmed() == n)
            return u.code.trimmed();
    return {};
}

void Data_E9_Toso::unitKey(const QString& text)
{
    // Takes a single key, so just units with a one-character code can be reached this way. A key
    // without a unit changes nothing.
    const QString code = text.left(1).toUpper();
    if (const int entry = unitEntry(code); entry > 0) {
        unitList_->setCurrentIndex(entry);
        // setCurrentIndex does not send `activated`, so the code box is set here as well.
        unit_->setText(units_[size_t(entry - 1)].code);
    }
}

void Data_E9_Toso::setNameByteLimit(int bytes)
{
    nameBytes_ = bytes;
    // Texts already in the boxes are cut too, since the typing handler acts on later edits alone.
    for (QLineEdit* name : {name_, specName_})
        if (kyotu::SjisLenB(name->text()) > bytes)
            name->setText(func::SjisCutB(name->text(), bytes));
}

QPoint Data_E9_Toso::centredOver(const QRect& window, const QSize& size, const QRect& screen)
{
    // Works on one axis. Window 100 wide 800 and dialog 400 give 100 + 200 = 300, which fits a
    // screen of 0 to 1920. Window 1700 wide 400 and dialog 600 give 1600, which would end at 2200,
    // so the answer is 1920 - 600 = 1320.
    const auto side = [](int start, int extent, int own, int screenStart, int screenExtent) {
        const int centred = start + (extent - own) / 2;
        if (centred + own > screenStart + screenExtent || centred < screenStart)
            return centred < screenStart ? screenStart : screenStart + screenExtent - own;
        return centred;
    };
    return {side(window.left(), window.width(), size.width(), screen.left(), screen.width()),
            side(window.top(), window.height(), size.height(), screen.top(), screen.height())};
}

QLineEdit* Data_E9_Toso::codeBox(int box) const
{
    // The order here, in nameBox and in `kBoxKinds` is one numbering, which `field_` uses too; a
    // change has to be made in all three.
    QLineEdit* const boxes[kBoxes] = {nameCode_, specCode_, summary_, cost_, unit_};
    return box >= 0 && box < kBoxes ? boxes[box] : nullptr;
}

QLineEdit* Data_E9_Toso::nameBox(int box) const
{
    QLineEdit* const boxes[kBoxes] = {name_, specName_, summaryName_, costName_, nullptr};
    return box >= 0 && box < kBoxes ? boxes[box] : nullptr;
}

// Runs when a code box is left and, through putCode, after a pick, since setText alone does not
// send editingFinished. It rewrites the code in its stored form and then refreshes what is shown
// for it.
void Data_E9_Toso::TextCode_LostFocus(int box)
{
    QLineEdit* code = codeBox(box);
    if (!code)
        return;
    const QString t = code->text();
    // The name of `lookUp` in its kind, into `target`: emptied first, left
    // empty when the code is not found. Without a project nothing is read.
    const auto name = [&](QString lookUp, int kind) -> std::optional<QString> {
        // No value means leave the shown name alone; an empty text means the code was not found
        // and clears it. `show` keeps the two apart.
        if (!project_)
            return std::nullopt;
        try {
            app::NameSources names(*project_);
            return app::Code_To_Name(names, lookUp, kind).value_or(QString());
        } catch (const platform::Error&) {
            return std::nullopt; // an unreadable name table leaves the name as it is
        }
    };
    const auto show = [](QWidget* target, const std::optional<QString>& n) {
        if (!n)
            return;
        if (auto* e = qobject_cast<QLineEdit*>(target))
            e->setText(*n);
        else if (auto* l = qobject_cast<QLabel*>(target))
            l->setText(*n);
    };
    switch (box) {
    case 0:
    case 1: {
        // A blank or non-numeric code leaves the name standing, so a painting name typed by hand
        // survives without a code. The summary and cost-item boxes clear theirs instead.
        if (t.trimmed().isEmpty() || !digitsAndBlanks(t))
            return;
        QString cls, own;
        if (box == 0) {
            // Split from the left: "12 34" gives "12 " and "34", so "012" and "034", and the box
            // shows "012034".
            cls = zeroFilled(t.left(3), 3);
            own = zeroFilled(t.mid(3, 3), 3);
            code->setText(cls + own);
        } else {
            // Split from the right: "12045" is padded to " 12045" and gives "012" and "045". A
            // short "45" leaves the class half blank, so with the painting name code "012034" the
            // lookup uses "012045" while the box keeps "45".
            const QString six = t.trimmed().rightJustified(6, u' ');
            cls = zeroFilled(six.left(3), 3);
            own = zeroFilled(six.mid(3), 3);
            if (cls.isEmpty() || cls == u"000") {
                // A specification without its class takes the painting name's.
                cls = zeroFilled(nameCode_->text().left(3), 3);
                code->setText(t.trimmed());
            } else {
                code->setText(cls + own);
            }
        }
        // A missing half counts as zeros for the lookup alone: "12" in the first box shows "012"
        // but looks up "012000".
        const QString joined = cls.rightJustified(3, u'0') + own.rightJustified(3, u'0');
        // An all-zero code, or one with a blank inside a half, which does not parse and so reads
        // as 0, looks nothing up and keeps the name.
        if (joined.toLongLong() == 0)
            return;
        show(nameBox(box), name(joined, kBoxKinds[box]));
        return;
    }
    case 2:
    case 3: {
        // Summary codes have two digits and cost items three, so "5" becomes "05" or "005".
        const int width = box == 2 ? 2 : 3;
        const QString z = zeroFilled(t, width);
        code->setText(z);
        if (z.isEmpty() || z.toLongLong() == 0 || !digitsAndBlanks(z)) {
            nameBox(box)->clear();
            return;
        }
        show(nameBox(box), name(z, kBoxKinds[box]));
        return;
    }
    case 4: {
        const QString upper = t.trimmed().toUpper();
        if (upper != t)
            code->setText(upper);
        // The unit list shows the unit of the code (its blank entry for none).
        const QSignalBlocker quiet(unitList_);
        unitList_->setCurrentIndex(unitEntry(upper));
        return;
    }
    default: return;
    }
}

void Data_E9_Toso::masterReference()
{
    // 5 stands for the shape, which has its own picker and needs neither a project nor the picker
    // calls. The sizes set -1 and are turned away by the range test below.
    if (field_ == 5) {
        pickShape();
        return;
    }
    if (!pickers_ || !project_ || field_ < 0 || field_ >= kBoxes)
        return;
    const int kind = kBoxKinds[field_];
    const bool master = project_->state().sanshoKind == 1;
    // Material, specification and cost item need the source set before opening; summary and unit
    // open without it. The unit list opens from the master whatever the reference setting is.
    if (kind == app::NameZairyo || kind == app::NameTekiyo || kind == app::NameKamoku)
        pickers_->setPickContext(master ? pickers::PickSource::Master : pickers::PickSource::Additions, QString(),
                                 project_->options().kamokuSetCd[10]);
    pickers_->setCaller(this);
    pickers_->open(kind, master || kind == app::NameTani ? pickers::kOpenMaster : pickers::kOpenAdditions);
}

QWidget* Data_E9_Toso::enterTarget(QWidget* from, bool back) const
{
    // Enter and Shift+Enter from each field; the fields of the hidden view
    // give way to those of the view shown.
    QWidget* const firstOfView = codeView_ ? static_cast<QWidget*>(nameCode_) : name_;
    QWidget* const beforeUnits = codeView_ ? static_cast<QWidget*>(summaryName_) : specName_;
    QWidget* const beforeShape = codeView_ ? static_cast<QWidget*>(unit_) : unitList_;
    // Each entry is a field, then its Enter target and its Shift+Enter target. The name view runs
    // name, specification, unit list, shape, width, height and back to the name. The code view
    // runs name code, specification code, cost item, its name, summary, its name, unit and then
    // the shape.
    const std::pair<QWidget*, std::pair<QWidget*, QWidget*>> walk[] = {
        {name_, {specName_, height_}},          {specName_, {unitList_, name_}},     {summaryName_, {unit_, summary_}},
        {costName_, {summary_, cost_}},         {nameCode_, {specCode_, height_}},   {specCode_, {cost_, nameCode_}},
        {summary_, {summaryName_, costName_}},  {cost_, {costName_, specCode_}},     {unit_, {shape_, summaryName_}},
        {unitList_, {shape_, beforeUnits}},     {shape_, {width_, beforeShape}},     {width_, {height_, shape_}},
        {height_, {firstOfView, width_}},
    };
    for (const auto& [field, to] : walk)
        if (field == from)
            return back ? to.second : to.first;
    // 指示 is not in the table; for it the key goes on to the normal handling.
    return nullptr;
}

pickers::RecordedCell Data_E9_Toso::recordedCell() const
{
    pickers::RecordedCell c;
    c.control = QStringLiteral("TextCode");
    c.row = c.col = 1;
    // Row and column are fixed, so the index is what tells the boxes apart.
    c.index = field_;
    return c;
}

void Data_E9_Toso::putCode(int box, const QString& code)
{
    codeBox(box)->setText(code);
    TextCode_LostFocus(box);
}

void Data_E9_Toso::takePick(const pickers::Pick& pick)
{
    if (field_ < 0 || field_ >= kBoxes || pick.code.trimmed().isEmpty())
        return;
    // A pick of another kind than the current box is dropped, so a code cannot land in the wrong
    // box if `field_` has changed meanwhile. Unit picks carry a kind of their own instead of the
    // one in `kBoxKinds`.
    const int expected = field_ == 4 ? meisho::kPickKindUnit : kBoxKinds[field_];
    if (pick.pickKind != expected)
        return;
    putCode(field_, pick.code);
}

void Data_E9_Toso::takeLinkedPick(const pickers::LinkedPick& pick)
{
    if ((field_ != 0 && field_ != 1) || pick.code.trimmed().isEmpty())
        return;
    // The pick itself tells which of the two boxes it fills, so one started from the name can fill
    // the specification as well. `field_` just has to be one of them.
    putCode(pick.specification ? 1 : 0, pick.code);
}

bool Data_E9_Toso::eventFilter(QObject* watched, QEvent* e)
{
    // -2 is a widget not handled here, -1 a field without master reference, 0 to 4 the boxes and 5
    // the shape.
    int field = -2;
    for (int b = 0; b < kBoxes; ++b)
        if (watched == codeBox(b) || (nameBox(b) && watched == nameBox(b)))
            field = b;
    if (watched == unitList_)
        field = 4;
    else if (watched == shape_)
        field = 5;
    else if (watched == width_ || watched == height_ || watched == instruction_)
        field = -1;
    if (field == -2)
        return QDialog::eventFilter(watched, e);
    switch (e->type()) {
    case QEvent::FocusIn:
        // 指示 leaves `field_` at the field entered before it.
        if (watched == instruction_)
            break;
        field_ = field;
        if (pickers_ && field != -1)
            pickers_->setCaller(this);
        break;
    case QEvent::KeyPress: {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_F8 || k->key() == Qt::Key_F9) {
            setCodeView(k->key() == Qt::Key_F9);
            return true;
        }
        if (k->key() == Qt::Key_F1) {
            if (field == -1)
                return true; // the sizes have no master reference
            field_ = field;
            masterReference();
            return true;
        }
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            // Consumed when a target exists, because QDialog would otherwise answer Enter by
            // pressing its default button. Moving the focus makes the box left behind send
            // editingFinished, which normalises its code.
            if (QWidget* to = enterTarget(static_cast<QWidget*>(watched), k->modifiers() & Qt::ShiftModifier)) {
                to->setFocus(Qt::TabFocusReason);
                return true;
            }
            break;
        }
        if (watched == unitList_) {
            // A unit code picks its entry; the key itself goes nowhere.
            if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab || k->key() == Qt::Key_Backspace)
                break;
            // Limited to ASCII letters and digits, so full-width input picks no unit.
            if (!k->text().isEmpty() && k->text().at(0).isLetterOrNumber() && k->text().at(0).unicode() < 128)
                unitKey(k->text());
            return true;
        }
        if (watched == shape_) {
            // Only the shapes A to H, small letters as capitals.
            const QString t = k->text().toUpper();
            if (t.size() == 1 && t.at(0) >= u'A' && t.at(0) <= u'H') {
                setShape(t);
                return true;
            }
            if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab || k->key() == Qt::Key_Backspace ||
                k->key() == Qt::Key_Up || k->key() == Qt::Key_Down || k->key() == Qt::Key_Space)
                break;
            // Other typed characters are swallowed, which keeps the combo box's own search by text
            // from choosing an entry. Keys without text go through.
            return !k->text().isEmpty();
        }
        break;
    }
    case QEvent::ContextMenu: {
        // Shows the dialog's menu in place of the field's standard one.
        auto* w = static_cast<QWidget*>(watched);
        popupMenu(w)->exec(static_cast<QContextMenuEvent*>(e)->globalPos());
        return true;
    }
    default: break;
    }
    return QDialog::eventFilter(watched, e);
}

void Data_E9_Toso::setShape(const QString& letter)
{
    const QString l = letter.trimmed().toUpper();
    int at = 0;
    // "c" becomes "C" and finds entry 3. The emptiness test is needed because every text starts
    // with an empty one, which would select the last shape.
    for (int i = 1; i < shape_->count(); ++i)
        if (shape_->itemText(i).startsWith(l) && !l.isEmpty())
            at = i;
    shape_->setCurrentIndex(at);
    // Set directly, since the combo box signals nothing when its index stays the same.
    shapeName_->setText(fmt::ShapeName(l));
    Suryo_Keisan();
}

// Both setters take metres; the text change works out the quantity again.
void Data_E9_Toso::setWidth(const QString& m) { width_->setText(m); }
void Data_E9_Toso::setHeight(const QString& m) { height_->setText(m); }

void Data_E9_Toso::Suryo_Keisan()
{
    const auto q = fmt::PaintPreview(tate_->text(), yoko_->text(), length_->text(), count_->text(),
                                     shape_->currentText().left(1), width_->text(), height_->text());
    // Without a result the quantity shown stays, which on opening is the one stored with the line.
    if (q)
        quantity_->setText(*q);
}

QString Data_E9_Toso::quantityText() const { return quantity_->text(); }

void Data_E9_Toso::pickShape()
{
    Frm_C1_ZK picker(shape_->currentText().left(1), true, false, this);
    picker.exec();
    // Without a pick the shape stays as it is.
    if (picker.picked())
        setShape(*picker.picked());
}

Data_E9_Toso::Painting Data_E9_Toso::result() const
{
    // Starts from the input, so what the dialog shows as plain labels, such as the timber's own
    // sizes, goes back unchanged.
    Painting p = in_;
    p.nameCode = nameCode_->text();
    p.name = name_->text();
    p.specCode = specCode_->text();
    p.specName = specName_->text();
    p.summary = summary_->text();
    p.costItem = cost_->text();
    // In the name view the unit is the one the unit list shows; a code the
    // list does not know (its blank entry shown) is kept as it stands.
    p.paintUnit = !codeView_ && unitList_->currentIndex() > 0 ? Set_TaniCD(unitList_->currentText()) : unit_->text();
    p.shape = shape_->currentText().left(1).trimmed();
    p.width = fmt::Millimetres(width_->text());
    p.height = fmt::Millimetres(height_->text());
    // The error text is for display; the line gets an empty quantity in its place.
    p.quantity = quantity_->text() == u"エラー" ? QString() : quantity_->text();
    return p;
}

void Data_E9_Toso::done(int r)
{
    // accept(), reject() and closing the window all end here, so even a cancelled dialog must have
    // its sizes in range. Returning before QDialog::done keeps it open with the focus on the box
    // concerned.
    if (!inRange(width_->text())) {
        platform::msgBox(QStringLiteral("巾の入力範囲を超えています。修正してください。"), platform::mb::Critical);
        width_->setFocus();
        return;
    }
    if (!inRange(height_->text())) {
        platform::msgBox(QStringLiteral("高さの入力範囲を超えています。修正してください。"), platform::mb::Critical);
        height_->setFocus();
        return;
    }
    QDialog::done(r);
}

} // namespace timber::ui
