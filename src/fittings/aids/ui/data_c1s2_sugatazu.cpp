#include "fittings/aids/ui/data_c1s2_sugatazu.h"

#include "fittings/store/edit_grids.h"
#include "platform/error.h"
#include "platform/grid/gridtypes.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "platform/ui/gridview.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

namespace fittings::aids::ui {

namespace M = store::MawariCol;

namespace {

// The picture of drawing n: its image file, else a framed outline of the
// face with the number.
QPixmap szPicture(int n)
{
    const QString file = platform::paths::dataRoot() + QStringLiteral("/TEV8/QZ/GIF_TATEGU/%1.gif").arg(n);
    QPixmap p;
    if (QFile::exists(file) && p.load(file))
        return p.scaled(120, 120, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    p = QPixmap(120, 120);
    p.fill(Qt::white);
    QPainter g(&p);
    g.setPen(QPen(Qt::black, 2));
    g.drawRect(20, 10, 80, 100); // the frame
    g.setPen(QPen(Qt::black, 1));
    g.drawRect(30, 20, 60, 80); // the face
    g.drawText(QRect(30, 20, 60, 80), Qt::AlignCenter, QString::number(n));
    return p;
}

const char16_t* const kSzCaptions[] = {u"分類", u"材料ｺｰﾄﾞ", u"材料名称上", u"材料名称下", u"規格ｺｰﾄﾞ", u"規格名称上", u"規格名称下",
                                      u"単位ｺｰﾄﾞ", u"単位", u"科目ｺｰﾄﾞ", u"科目名称", u"集計ｺｰﾄﾞ", u"集計名称", u"細目ｺｰﾄﾞ",
                                      u"符号", u"計算式", u"形状", u"係数", u"倍数", u"数量", u"個所", u"合計数量",
                                      u"巾・面積", u"高さ(m)", u"ﾒﾓ", u"SEQ"};

} // namespace

Data_C1S2_Sugatazu::Data_C1S2_Sugatazu(std::shared_ptr<platform::db::Connection> master, store::CodeNames names,
                                       codec::CostItemDefaults defaults, bool reference, int caller, QWidget* parent)
    : Data_C1S2_Sugatazu(master, std::make_unique<Sugatazu>(*master, std::move(names), std::move(defaults), reference), caller,
                         parent)
{
}

Data_C1S2_Sugatazu::Data_C1S2_Sugatazu(std::shared_ptr<platform::db::Connection> master, std::unique_ptr<Sugatazu> model,
                                       int caller, QWidget* parent)
    : QWidget(parent, Qt::Window), master_(std::move(master)), model_(std::move(model)), caller_(caller)
{
    setObjectName(QStringLiteral("Data_C1S2_Sugatazu"));
    setWindowTitle(model_->reference() ? QStringLiteral("建具　姿図マスタ参照") : QStringLiteral("建具　姿図マスタ編集"));
    build();
}

Data_C1S2_Sugatazu::~Data_C1S2_Sugatazu() = default;

QLineEdit* Data_C1S2_Sugatazu::headerEdit(int which) const
{
    switch (which) {
    case 2: return edits_[0];
    case 3: return edits_[1];
    case 6: return edits_[2];
    case 4: return edits_[3];
    default: return nullptr;
    }
}

QLabel* Data_C1S2_Sugatazu::headerPanel(int which) const
{
    switch (which) {
    case 2: return panels_[0];
    case 3: return panels_[1];
    case 6: return panels_[2];
    case 4: return panels_[3];
    default: return nullptr;
    }
}

void Data_C1S2_Sugatazu::build()
{
    const bool reference = model_->reference();
    auto* top = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    auto* close = new QPushButton(QStringLiteral("閉じる"), this);
    close->setObjectName(QStringLiteral("SSCmd_Close"));
    connect(close, &QPushButton::clicked, this, [this] { this->close(); });
    select_ = new QPushButton(QStringLiteral("選択"), this);
    select_->setObjectName(QStringLiteral("SSCmd_Select"));
    select_->setEnabled(reference && caller_ != 1);
    connect(select_, &QPushButton::clicked, this, [this] { emit selected(); });
    bar->addWidget(close);
    bar->addWidget(select_);
    bar->addStretch();
    top->addLayout(bar);

    auto* frame = new QGroupBox(QStringLiteral("鋼製・木製建具塗装係数表（枠も含む、枠幅120mm程度）"), this);
    frame->setObjectName(QStringLiteral("SSFrame2"));
    auto* pics = new QGridLayout(frame);
    for (int i = 1; i <= 10; ++i) {
        auto* b = new QToolButton(frame);
        b->setObjectName(QStringLiteral("SSCmd_Sugatazu_pic_%1").arg(i));
        b->setIconSize(QSize(120, 120));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        connect(b, &QToolButton::clicked, this, [this, i] { choosePicture(i); });
        auto* add = new QShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_A), b, nullptr, nullptr, Qt::WidgetShortcut);
        connect(add, &QShortcut::activated, this, [this, i] {
            if (model_->reference())
                emit addDataAsked(i);
            else
                addData(i, model_->grid());
        });
        pictures_[i - 1] = b;
        pics->addWidget(b, (i - 1) / 5, (i - 1) % 5);
    }
    pre_ = new QPushButton(QStringLiteral("▲"), frame);
    pre_->setObjectName(QStringLiteral("Cmd_Pre"));
    next_ = new QPushButton(QStringLiteral("▼"), frame);
    next_->setObjectName(QStringLiteral("Cmd_Next"));
    connect(pre_, &QPushButton::clicked, this, [this] { Cmd_Pre_Click(); });
    connect(next_, &QPushButton::clicked, this, [this] { Cmd_Next_Click(); });
    pics->addWidget(pre_, 0, 5);
    pics->addWidget(next_, 1, 5);
    top->addWidget(frame);

    auto* detail = new QGroupBox(QStringLiteral("詳細"), this);
    detail->setObjectName(QStringLiteral("SSFrame1"));
    auto* form = new QGridLayout(detail);
    const char16_t* labels[] = {u"名称：", u"メモ：", u"規格：", u"係数："};
    for (int i = 0; i < 4; ++i) {
        form->addWidget(new QLabel(QString::fromUtf16(labels[i]), detail), i, 0);
        edits_[i] = new QLineEdit(detail);
        edits_[i]->setMaxLength(i == 3 ? 3 : 64);
        panels_[i] = new QLabel(detail);
        form->addWidget(reference ? static_cast<QWidget*>(panels_[i]) : edits_[i], i, 1);
        (reference ? edits_[i] : static_cast<QWidget*>(panels_[i]))->hide();
    }
    edits_[3]->setObjectName(QStringLiteral("Txt_Meisyo_4"));
    face_ = new QComboBox(detail);
    face_->setObjectName(QStringLiteral("Cmb_Meisyo"));
    face_->addItems({QStringLiteral("片面"), QStringLiteral("両面")});
    face_->setEditable(true);
    face_->setEditText(QStringLiteral("Cmb_Meisyo"));
    form->addWidget(face_, 3, 2);
    face_->setVisible(!reference);
    // The coefficient: a digit, a digit and a point, or d.d.
    connect(edits_[3], &QLineEdit::textEdited, this, [this](const QString& t) {
        QString kept;
        for (QChar c : t) {
            const bool point = c == u'.' && !kept.contains(u'.');
            const bool digit = c.isDigit() && (kept.isEmpty() || kept.contains(u'.'));
            if ((point || digit) && kept.size() < 3)
                kept += c;
        }
        if (kept != t)
            edits_[3]->setText(kept);
    });
    top->addWidget(detail);

    grid_ = new platform::GridView(this);
    grid_->setObjectName(QStringLiteral("vaSpd_TMawariOnly_Sugatazau"));
    platform::GridModel& g = model_->grid();
    grid_->setGridModel(&g);
    for (int c = 1; c <= 26; ++c)
        g.setText(c, 0, QString::fromUtf16(kSzCaptions[c - 1]));
    g.setColumnsHidden({M::Blank14, M::Quantity, M::Multiplier, M::Total, M::ShownFormula, M::SeqNo}, true);
    if (reference) {
        g.setLocked(platform::CellRange::all(), true);
        g.setBackColor(platform::CellRange::all(), QColor(220, 220, 220));
        g.setProtected(true);
    } else {
        g.setLocked(platform::CellRange::column(M::CostItemName), true);
        g.setLocked(platform::CellRange::column(M::SummaryName), true);
        g.setProtected(true);
    }
    top->addWidget(grid_, 1);
    resize(727, reference ? 589 : 609); // 10,905 × 8,840 (9,140) twips
}

void Data_C1S2_Sugatazu::loadPictures()
{
    for (int i = 1; i <= 10; ++i) {
        const int n = model_->drawingOf(i);
        pictures_[i - 1]->setIcon(QIcon(szPicture(n > Sugatazu::kDrawings ? 0 : n)));
        pictures_[i - 1]->setText(QString::number(n));
    }
    pre_->setEnabled(model_->page() > 0);
    next_->setEnabled(model_->page() < Sugatazu::kPages - 1);
}

bool Data_C1S2_Sugatazu::Display()
{
    loadPictures();
    try {
        model_->LoadSugatazu(1);
    } catch (const platform::Error& e) {
        platform::msgBox(e.description(), platform::mb::Critical, QStringLiteral("ｴﾗｰﾒｯｾｰｼﾞ"));
        return false;
    }
    showHeader();
    show();
    raise();
    return true;
}

void Data_C1S2_Sugatazu::showHeader()
{
    if (!model_->headerLoaded())
        return;
    const SugatazuHeader& h = model_->header();
    const QString texts[4] = {h.name, h.memo, h.spec, h.coefficient};
    for (int i = 0; i < 4; ++i) {
        edits_[i]->setText(texts[i]);
        panels_[i]->setText(texts[i]);
    }
    if (h.coefficient.isEmpty())
        panels_[3]->setText(h.face);
    face_->setEditText(h.face);
}

void Data_C1S2_Sugatazu::takeHeader()
{
    if (model_->reference() || face_->currentText() == u"Cmb_Meisyo")
        return;
    QString coefficient = edits_[3]->text();
    if (coefficient.trimmed().size() == 1) {
        coefficient = coefficient.trimmed() + QStringLiteral(".0");
        edits_[3]->setText(coefficient);
    }
    model_->header() = {edits_[0]->text(), edits_[1]->text(), edits_[2]->text(), face_->currentText(), coefficient};
}

void Data_C1S2_Sugatazu::choosePicture(int i)
{
    grid_->stopEdit();
    takeHeader();
    try {
        model_->choose(model_->drawingOf(i));
    } catch (const platform::Error& e) {
        platform::msgBox(e.description(), platform::mb::Critical, QStringLiteral("ｴﾗｰﾒｯｾｰｼﾞ"));
    }
    showHeader();
}

void Data_C1S2_Sugatazu::addData(int i, const platform::GridModel& source)
{
    namespace mb = platform::mb;
    grid_->stopEdit();
    const int n = model_->drawingOf(i);
    if (platform::msgBox(QStringLiteral("姿図%1 ﾃﾞｰﾀ追加しますか").arg(n), mb::OKCancel | mb::Information | mb::DefaultButton2,
                         QStringLiteral("確認")) != mb::OK)
        return;
    if (source.lastDataRow() < 1 &&
        platform::msgBox(QStringLiteral("ﾃﾞｰﾀ削除してもよろしいですか"), mb::OKCancel | mb::DefaultButton2, QStringLiteral("確認")) != mb::OK)
        return;
    takeHeader();
    // the drawing being edited is written first when another one takes the
    // data: showing the new one must not lose its edits
    if (n != model_->current() && !model_->reference() && !model_->SaveSugatazu(model_->current()))
        return;
    if (model_->AddSugatazu(n, source) && !model_->reference())
        model_->LoadSugatazu(n); // shown as stored, not written again
    else
        choosePicture(i);
    showHeader();
}

void Data_C1S2_Sugatazu::Cmd_Pre_Click()
{
    if (model_->pageUp())
        loadPictures();
}

void Data_C1S2_Sugatazu::Cmd_Next_Click()
{
    if (model_->pageDown())
        loadPictures();
}

void Data_C1S2_Sugatazu::closeEvent(QCloseEvent* e)
{
    grid_->stopEdit();
    if (!model_->reference()) {
        if (!Sugatazu::ChkKeisu(edits_[3]->text())) {
            platform::msgBox(QStringLiteral("数値を入力して下さい。"), platform::mb::OKOnly);
            edits_[3]->setFocus();
            e->ignore();
            return;
        }
        takeHeader();
        if (!model_->SaveSugatazu(model_->current())) {
            e->ignore(); // the drawing stays shown with its edits
            return;
        }
    }
    e->accept();
    emit closed();
}

} // namespace fittings::aids::ui
