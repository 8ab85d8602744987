#include "timber/ui/data_e9_toso.h"

#include "platform/messages.h"
#include "timber/formats.h"
#include "timber/ui/frm_c1_zk.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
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

const char16_t* const kShapes[] = {u"", u"A :四方", u"B :縦二・横一辺", u"C :縦一・横二辺", u"D :縦・横", u"E :縦二辺", u"F :横二辺",
                                   u"G :縦一辺 ", u"H :横一辺"};

} // namespace

Data_E9_Toso::Data_E9_Toso(const Painting& p, QWidget* parent) : QDialog(parent), in_(p)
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
    cost_ = box(QStringLiteral("科目ｺｰﾄﾞ"), p.costItem, "TextCode_3");
    unit_ = box(QStringLiteral("単位ｺｰﾄﾞ"), p.paintUnit, "TextCode_4");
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
    setShape(p.shape);
    Suryo_Keisan();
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
