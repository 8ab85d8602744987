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
#include <QVBoxLayout>

#include <cmath>

namespace timber::ui {

namespace {

// A stored size as the dialog shows it in metres.
QString metres(const QString& stored, double divisor, int decimals)
{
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
    return !ok || std::fabs(v) < 1000;
}

// The picker kinds of the boxes 0..4 (material, specification, summary,
// cost item, unit).
constexpr int kBoxKinds[Data_E9_Toso::kBoxes] = {kyotu::NameZairyo, kyotu::NameTekiyo, kyotu::NameShukei,
                                                 kyotu::NameKamoku, kyotu::NameTani};

// A code half right-aligned in `width` and zero-filled; blank stays blank.
QString zeroFilled(const QString& text, int width)
{
    const QString t = text.trimmed();
    return t.isEmpty() ? QString() : t.rightJustified(width, u'0');
}

bool digitsAndBlanks(const QString& t)
{
    for (QChar ch : t)
        if (!ch.isDigit() && ch != u' ')
            return false;
    return true;
}

const char16_t* const kShapes[] = {u"", u"A :四方", u"B :縦二・横一辺", u"C :縦一・横二辺", u"D :縦・横", u"E :縦二辺", u"F :横二辺",
                                   u"G :縦一辺 ", u"H :横一辺"};

} // namespace

Data_E9_Toso::Data_E9_Toso(const Painting& p, QWidget* parent, app::OpenProject* project, pickers::PickerCalls* calls)
    : QDialog(parent), in_(p), project_(project), pickers_(calls)
{
    setObjectName(QStringLiteral("Data_E9_Toso"));
    setWindowTitle(QStringLiteral("木材塗装"));
    auto* top = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    const auto label = [&](const QString& caption, const QString& text, const char* name) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QLatin1String(name));
        form->addRow(caption, l);
        return l;
    };
    label(QStringLiteral("木材名称"), p.material, "Lbl_Zairyo");
    label(QStringLiteral("木材規格"), p.spec, "Lbl_Kikaku");
    label(QStringLiteral("単位"), p.unit, "LblTani");
    label(QStringLiteral("SEQ"), p.seq, "Lbl_SEQ");
    tate_ = label(QStringLiteral("縦"), metres(p.tate, 1000, 3), "Lbl_Tate");
    yoko_ = label(QStringLiteral("横"), metres(p.yoko, 1000, 3), "Lbl_Yoko");
    length_ = label(QStringLiteral("長さ"), metres(p.length, 100, 2), "Lbl_Nagasa");
    count_ = label(QStringLiteral("個所"), metres(p.count, 1, 0), "Lbl_Kasyo");
    const auto box = [&](const QString& caption, const QString& text, const char* name) {
        auto* e = new QLineEdit(text, this);
        e->setObjectName(QLatin1String(name));
        form->addRow(caption, e);
        return e;
    };
    nameCode_ = box(QStringLiteral("材料名称ｺｰﾄﾞ"), p.nameCode, "TextCode_0");
    name_ = box(QStringLiteral("材料名称"), p.name, "TextName_0");
    specCode_ = box(QStringLiteral("規格名称ｺｰﾄﾞ"), p.specCode, "TextCode_1");
    specName_ = box(QStringLiteral("規格名称"), p.specName, "TextName_1");
    summary_ = box(QStringLiteral("集計ｺｰﾄﾞ"), p.summary, "TextCode_2");
    summaryName_ = box(QStringLiteral("集計名称"), QString(), "TextName_2");
    cost_ = box(QStringLiteral("科目ｺｰﾄﾞ"), p.costItem, "TextCode_3");
    costName_ = box(QStringLiteral("科目名称"), QString(), "TextName_3");
    for (QLineEdit* e : {summaryName_, costName_})
        e->setReadOnly(true);
    unit_ = box(QStringLiteral("単位ｺｰﾄﾞ"), p.paintUnit, "TextCode_4");
    unitName_ = label(QStringLiteral("単位名称"), QString(), "ssTani");
    auto* shapeRow = new QHBoxLayout;
    shape_ = new QComboBox(this);
    shape_->setObjectName(QStringLiteral("ssKeijyo"));
    for (const char16_t* s : kShapes)
        shape_->addItem(QString::fromUtf16(s));
    shapeName_ = new QLabel(this);
    shapeName_->setObjectName(QStringLiteral("Lbl_KJM"));
    auto* pick = new QPushButton(QStringLiteral("マスタ参照(&A)..."), this);
    connect(pick, &QPushButton::clicked, this, &Data_E9_Toso::pickShape);
    shapeRow->addWidget(shape_);
    shapeRow->addWidget(shapeName_);
    shapeRow->addWidget(pick);
    form->addRow(QStringLiteral("形状"), shapeRow);
    width_ = box(QStringLiteral("巾"), metres(p.width, 1000, 3), "ImNumber1");
    height_ = box(QStringLiteral("高さ"), metres(p.height, 1000, 3), "ImNumber2");
    for (QLineEdit* e : {width_, height_}) {
        connect(e, &QLineEdit::textChanged, this, [this] { Suryo_Keisan(); });
    }
    quantity_ = box(QStringLiteral("数量"), p.quantity, "ImText8");
    quantity_->setReadOnly(true);
    top->addLayout(form);
    auto* close = new QPushButton(QStringLiteral("閉じる"), this);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    top->addWidget(close);
    connect(shape_, &QComboBox::currentIndexChanged, this, [this] {
        shapeName_->setText(fmt::ShapeName(shape_->currentText().left(1)));
        Suryo_Keisan();
    });
    for (int b = 0; b < kBoxes; ++b) {
        QLineEdit* code = codeBox(b);
        code->installEventFilter(this);
        connect(code, &QLineEdit::editingFinished, this, [this, b] { TextCode_LostFocus(b); });
        if (QLineEdit* name = nameBox(b))
            name->installEventFilter(this);
    }
    // The painting name and specification fitted for their two output lines.
    for (QLineEdit* name : {name_, specName_})
        connect(name, &QLineEdit::editingFinished, this, [this, name] {
            const int perLine = project_ && project_->options().trelvanOutVer == 2 ? 20 : 32;
            if (const QString fitted = TK_ZAI_NM_EDIT::ZaiNm_Edit(name->text(), perLine); fitted != name->text())
                name->setText(fitted);
        });
    for (QWidget* w : std::initializer_list<QWidget*>{shape_, width_, height_})
        w->installEventFilter(this);
    setShape(p.shape);
    for (int b = 2; b < kBoxes; ++b)
        TextCode_LostFocus(b);
    Suryo_Keisan();
}

QLineEdit* Data_E9_Toso::codeBox(int box) const
{
    QLineEdit* const boxes[kBoxes] = {nameCode_, specCode_, summary_, cost_, unit_};
    return box >= 0 && box < kBoxes ? boxes[box] : nullptr;
}

QLineEdit* Data_E9_Toso::nameBox(int box) const
{
    QLineEdit* const boxes[kBoxes] = {name_, specName_, summaryName_, costName_, nullptr};
    return box >= 0 && box < kBoxes ? boxes[box] : nullptr;
}

void Data_E9_Toso::TextCode_LostFocus(int box)
{
    QLineEdit* code = codeBox(box);
    if (!code)
        return;
    const QString t = code->text();
    // The name of `lookUp` in its kind, into `target`: emptied first, left
    // empty when the code is not found. Without a project nothing is read.
    const auto name = [&](QString lookUp, int kind) -> std::optional<QString> {
        if (!project_)
            return std::nullopt;
        try {
            kyotu::NameSources names(*project_);
            return kyotu::Code_To_Name(names, lookUp, kind).value_or(QString());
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
        if (t.trimmed().isEmpty() || !digitsAndBlanks(t))
            return;
        QString cls, own;
        if (box == 0) {
            cls = zeroFilled(t.left(3), 3);
            own = zeroFilled(t.mid(3, 3), 3);
            code->setText(cls + own);
        } else {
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
        const QString joined = cls.rightJustified(3, u'0') + own.rightJustified(3, u'0');
        if (joined.toLongLong() == 0)
            return;
        show(nameBox(box), name(joined, kBoxKinds[box]));
        return;
    }
    case 2:
    case 3: {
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
    case 4:
        if (t.trimmed().isEmpty())
            unitName_->clear();
        else
            show(unitName_, name(t.trimmed(), kyotu::NameTani));
        return;
    default: return;
    }
}

void Data_E9_Toso::masterReference()
{
    if (field_ == 5) {
        pickShape();
        return;
    }
    if (!pickers_ || !project_ || field_ < 0 || field_ >= kBoxes)
        return;
    const int kind = kBoxKinds[field_];
    const bool master = project_->state().sanshoKind == 1;
    if (kind == kyotu::NameZairyo || kind == kyotu::NameTekiyo || kind == kyotu::NameKamoku)
        pickers_->setPickContext(master ? pickers::PickSource::Master : pickers::PickSource::Additions, QString(),
                                 project_->options().kamokuSetCd[10]);
    pickers_->setCaller(this);
    pickers_->open(kind, master || kind == kyotu::NameTani ? pickers::kOpenMaster : pickers::kOpenAdditions);
}

QWidget* Data_E9_Toso::enterTarget(QWidget* from, bool back) const
{
    // Enter and Shift+Enter from each field (the unit code stands for the unit list).
    const std::pair<QWidget*, std::pair<QWidget*, QWidget*>> walk[] = {
        {name_, {specName_, height_}},    {specName_, {unit_, name_}},      {summaryName_, {unit_, summary_}},
        {costName_, {summary_, cost_}},   {nameCode_, {specCode_, height_}}, {specCode_, {cost_, nameCode_}},
        {summary_, {summaryName_, costName_}}, {cost_, {costName_, specCode_}}, {unit_, {shape_, summaryName_}},
        {shape_, {width_, unit_}},        {width_, {height_, shape_}},      {height_, {name_, width_}},
    };
    for (const auto& [field, to] : walk)
        if (field == from)
            return back ? to.second : to.first;
    return nullptr;
}

pickers::RecordedCell Data_E9_Toso::recordedCell() const
{
    pickers::RecordedCell c;
    c.control = QStringLiteral("TextCode");
    c.row = c.col = 1;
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
    const int expected = field_ == 4 ? meisho::kPickKindUnit : kBoxKinds[field_];
    if (pick.pickKind != expected)
        return;
    putCode(field_, pick.code);
}

void Data_E9_Toso::takeLinkedPick(const pickers::LinkedPick& pick)
{
    if ((field_ != 0 && field_ != 1) || pick.code.trimmed().isEmpty())
        return;
    putCode(pick.specification ? 1 : 0, pick.code);
}

bool Data_E9_Toso::eventFilter(QObject* watched, QEvent* e)
{
    int field = -2;
    for (int b = 0; b < kBoxes; ++b)
        if (watched == codeBox(b) || (nameBox(b) && watched == nameBox(b)))
            field = b;
    if (watched == shape_)
        field = 5;
    else if (watched == width_ || watched == height_)
        field = -1;
    if (field == -2)
        return QDialog::eventFilter(watched, e);
    switch (e->type()) {
    case QEvent::FocusIn:
        field_ = field;
        if (pickers_ && field != -1)
            pickers_->setCaller(this);
        break;
    case QEvent::KeyPress: {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_F1) {
            field_ = field;
            masterReference();
            return true;
        }
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            if (QWidget* to = enterTarget(static_cast<QWidget*>(watched), k->modifiers() & Qt::ShiftModifier)) {
                to->setFocus(Qt::TabFocusReason);
                return true;
            }
        }
        break;
    }
    case QEvent::ContextMenu: {
        // The pop-up 編集: the master reference of the box, and the
        // clipboard commands of a text box.
        auto* box = qobject_cast<QLineEdit*>(watched);
        if (!box)
            break;
        if (field != -1)
            field_ = field;
        QMenu menu(QStringLiteral("編集"), this);
        QAction* ref = menu.addAction(QStringLiteral("マスタ参照(&A)..."), this, &Data_E9_Toso::masterReference);
        ref->setEnabled(field != -1);
        menu.addSeparator();
        menu.addAction(QStringLiteral("切り取り"), box, &QLineEdit::cut)->setEnabled(!box->isReadOnly());
        menu.addAction(QStringLiteral("コピー"), box, &QLineEdit::copy);
        menu.addAction(QStringLiteral("貼り付け"), this, [this, box, field] {
                const QString clip = QApplication::clipboard()->text();
                if (clip.isEmpty())
                    return;
                if (field >= 0 && field < kBoxes && box == codeBox(field)) {
                    if (digitsAndBlanks(clip))
                        box->setText(box->text() + clip); // a code takes digits and blanks only
                } else if (field >= 0 && field < kBoxes) {
                    box->setText(func::SjisCutB(box->text() + clip, 64));
                } else {
                    box->setText(clip);
                }
            })->setEnabled(!box->isReadOnly());
        menu.addAction(QStringLiteral("クリア"), box, &QLineEdit::del)->setEnabled(!box->isReadOnly());
        menu.exec(static_cast<QContextMenuEvent*>(e)->globalPos());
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
    for (int i = 1; i < shape_->count(); ++i)
        if (shape_->itemText(i).startsWith(l) && !l.isEmpty())
            at = i;
    shape_->setCurrentIndex(at);
    shapeName_->setText(fmt::ShapeName(l));
    Suryo_Keisan();
}

void Data_E9_Toso::setWidth(const QString& m) { width_->setText(m); }
void Data_E9_Toso::setHeight(const QString& m) { height_->setText(m); }

void Data_E9_Toso::Suryo_Keisan()
{
    const auto q = fmt::PaintPreview(tate_->text(), yoko_->text(), length_->text(), count_->text(),
                                     shape_->currentText().left(1), width_->text(), height_->text());
    if (q)
        quantity_->setText(*q);
}

QString Data_E9_Toso::quantityText() const { return quantity_->text(); }

void Data_E9_Toso::pickShape()
{
    Frm_C1_ZK picker(shape_->currentText().left(1), true, false, this);
    picker.exec();
    if (picker.picked())
        setShape(*picker.picked());
}

Data_E9_Toso::Painting Data_E9_Toso::result() const
{
    Painting p = in_;
    p.nameCode = nameCode_->text();
    p.name = name_->text();
    p.specCode = specCode_->text();
    p.specName = specName_->text();
    p.summary = summary_->text();
    p.costItem = cost_->text();
    p.paintUnit = unit_->text();
    p.shape = shape_->currentText().left(1).trimmed();
    p.width = fmt::Millimetres(width_->text());
    p.height = fmt::Millimetres(height_->text());
    p.quantity = quantity_->text() == u"エラー" ? QString() : quantity_->text();
    return p;
}

void Data_E9_Toso::done(int r)
{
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
