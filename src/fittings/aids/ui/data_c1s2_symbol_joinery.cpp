#include "fittings/aids/ui/data_c1s2_symbol_joinery.h"

#include "fittings/editor/area_formulas.h"
#include "fittings/aids/ui/code_boxes.h"
#include "fittings/aids/ui/key_filter.h"
#include "platform/error.h"
#include "platform/grid/gridtypes.h"
#include "platform/messages.h"
#include "platform/ui/gridview.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace fittings::aids::ui {

namespace SJ = SymbolCol;

namespace {

// The code of a box item or a typed text: the part before the three blanks.
QString sjBoxCode(const QComboBox* box)
{
    const int i = box->findText(box->currentText());
    if (i >= 0 && !box->itemData(i).toString().isEmpty())
        return box->itemData(i).toString();
    return box->currentText().section(QStringLiteral("   "), 0, 0).trimmed();
}

} // namespace

Data_C1S2_SymbolJoinery::Data_C1S2_SymbolJoinery(platform::db::Connection& project, const store::Kind& kind,
                                                 store::CodeNames names, codec::CostItemDefaults defaults,
                                                 bool threeDecimals, bool allowX, const QString& quantityCaption,
                                                 QWidget* parent)
    : QWidget(parent, Qt::Window),
      model_(std::make_unique<SymbolJoinery>(project, kind, std::move(defaults), threeDecimals, allowX)),
      names_(std::move(names))
{
    setObjectName(QStringLiteral("Data_C1S2_SymbolJoinery"));
    setWindowTitle(QStringLiteral("建具記号入力画面"));
    build();
    quantity_->setText(quantityCaption);
}

Data_C1S2_SymbolJoinery::~Data_C1S2_SymbolJoinery() = default;

void Data_C1S2_SymbolJoinery::build()
{
    auto* top = new QVBoxLayout(this);
    auto* menu = new QMenuBar(this);
    QMenu* edit = menu->addMenu(QStringLiteral("編集(&E)"));
    edit->addAction(QStringLiteral("行削除(&D)"), this, [this] { deleteSelectedRows(); });
    edit->addAction(QStringLiteral("行追加"), this, [this] {
        model_->grid().setMaxRows(model_->grid().maxRows() + 50);
    });
    top->setMenuBar(menu);

    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("科目"), this));
    kamoku_ = new QComboBox(this);
    kamoku_->setObjectName(QStringLiteral("KamokuCombo"));
    kamoku_->setEditable(true);
    bar->addWidget(kamoku_, 1);
    bar->addWidget(new QLabel(QStringLiteral("集計"), this));
    syukei_ = new QComboBox(this);
    syukei_->setObjectName(QStringLiteral("SyukeiCombo"));
    syukei_->setEditable(true);
    bar->addWidget(syukei_, 1);
    connect(kamoku_, &QComboBox::activated, this, [this] { chooseCostItem(); });
    connect(syukei_, &QComboBox::activated, this, [this] { chooseSummary(); });
    top->addLayout(bar);

    grid_ = new platform::GridView(this);
    grid_->setObjectName(QStringLiteral("fpSpread1_SymbolJoinery"));
    platform::GridModel& g = model_->grid();
    grid_->setGridModel(&g);
    const char16_t* heads[] = {u"集約キー", u"計算式", u"建具記号", u"形状", u"Ｗ", u"Ｈ", u"w(A)", u"h(B)", u"巾木欠除"};
    for (int c = 1; c <= SJ::Count_; ++c)
        g.setText(c, 0, QString::fromUtf16(heads[c - 1]));
    QStringList shapes{QString()};
    for (int s = 1; s <= 13; ++s)
        shapes << QString::number(s);
    g.setCellType(platform::CellRange::column(SJ::Symbol), platform::CellType::edit(8));
    g.setCellType(platform::CellRange::column(SJ::Shape), platform::CellType::comboBox(shapes.join(u'\t'), true, 2));
    for (int c = SJ::W; c <= SJ::B; ++c)
        g.setCellType(platform::CellRange::column(c), platform::CellType::edit(6));
    g.setCellType(platform::CellRange::column(SJ::Skirting), platform::CellType::comboBox(QStringLiteral("\t1"), true, 1));
    g.setColumnsHidden({SJ::GroupKey, SJ::Formula}, true);
    grid_->setImeEnabled(-1, false);
    grid_->setKeyFilter(SJ::Symbol, [this](int code) {
        if (code < 32)
            return 0;
        // Half-width katakana arrive as their code-page codes.
        return editor::SymbolKey(code, model_->allowX());
    });
    const auto digits = [](const QString& allowed) {
        return [allowed](int code) { return code < 32 || allowed.contains(QChar(code)) ? 0 : 1; };
    };
    for (int c = SJ::Shape; c <= SJ::B; ++c)
        grid_->setKeyFilter(c, digits(QStringLiteral("0123456789")));
    grid_->setKeyFilter(SJ::Skirting, digits(QStringLiteral("01")));
    connect(grid_, &platform::GridView::cellChanged, this, [this](int col, int row) {
        if (col >= SJ::Shape && col <= SJ::B)
            model_->SetRowKeisanSiki(row);
        model_->setModified(true);
    });
    connect(grid_, &platform::GridView::cellsChanged, this, [this](const platform::CellRange&) { model_->setModified(true); });
    // The cursor keys stay inside the symbol's columns.
    connect(grid_, &platform::GridView::keyDown, this, [this](platform::GridKeyEvent* e) {
        Spd_KeyDownRange(*e, *grid_, SJ::Symbol, SJ::Skirting, 1, model_->grid().maxRows());
    });
    top->addWidget(grid_, 1);

    auto* buttons = new QHBoxLayout;
    quantity_ = new QPushButton(this);
    quantity_->setObjectName(QStringLiteral("SSCmd_FloorAnotherQuantity_Go"));
    connect(quantity_, &QPushButton::clicked, this, [this] { SSCmd_FloorAnotherQuantity_Go_Click(); });
    buttons->addWidget(quantity_);
    buttons->addStretch();
    auto* cancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    cancel->setObjectName(QStringLiteral("SSCmd_SymbolJoinery_Cancel"));
    connect(cancel, &QPushButton::clicked, this, [this] { SSCmd_SymbolJoinery_Cancel_Click(); });
    buttons->addWidget(cancel);
    auto* close = new QPushButton(QStringLiteral("閉じる"), this);
    close->setObjectName(QStringLiteral("SSCmd_SymbolJoinery_Close"));
    connect(close, &QPushButton::clicked, this, [this] { SSCmd_SymbolJoinery_Close_Click(); });
    buttons->addWidget(close);
    top->addLayout(buttons);
    resize(722, 667); // 10,830 × 10,000 twips
    move(0, 0);
}

bool Data_C1S2_SymbolJoinery::Display()
{
    try {
        Fill_KamokuCombo(kamoku_, model_->summaryDestinations(), names_);
        fillSummaries();
        model_->LoadData(sjBoxCode(kamoku_), QStringLiteral("  "));
    } catch (const platform::Error& e) {
        platform::msgBox(e.description(), platform::mb::Critical);
        return false;
    }
    show();
    raise();
    return true;
}

void Data_C1S2_SymbolJoinery::fillSummaries()
{
    Fill_SyukeiCombo(syukei_, sjBoxCode(kamoku_), names_);
}

void Data_C1S2_SymbolJoinery::chooseCostItem()
{
    const QString code = sjBoxCode(kamoku_);
    if (code == model_->costItem())
        return;
    if (!CheckAndSave(0)) {
        const int i = kamoku_->findData(model_->costItem());
        kamoku_->setCurrentIndex(i);
        return;
    }
    fillSummaries();
    try {
        model_->LoadData(code, QStringLiteral("  "));
    } catch (const platform::Error&) {
    }
}

void Data_C1S2_SymbolJoinery::chooseSummary()
{
    QString code = syukei_->currentData().toString();
    if (code.isEmpty())
        code = sjBoxCode(syukei_);
    if (code == model_->summary())
        return;
    if (!CheckAndSave(0)) {
        syukei_->setCurrentIndex(std::max(0, syukei_->findData(model_->summary())));
        return;
    }
    try {
        model_->LoadData(model_->costItem(), code);
    } catch (const platform::Error&) {
    }
}

bool Data_C1S2_SymbolJoinery::CheckAndSave(int variant)
{
    grid_->stopEdit();
    if (!model_->modified())
        return true;
    SymbolCheck c;
    try {
        c = model_->CheckData();
    } catch (const platform::Error& e) {
        platform::msgBox(e.description(), platform::mb::Critical);
        return false;
    }
    if (c.code == 3) {
        static const char16_t* questions[] = {u"建具記号が重複しています。保存してもよろしいですか？",
                                              u"建具記号が重複しています。階別数量入力へ移動してよろしいですか？",
                                              u"建具記号が重複しています。保存して終了してもよろしいですか？"};
        if (platform::msgBox(QString::fromUtf16(questions[variant]),
                             platform::mb::YesNo | platform::mb::Question | platform::mb::DefaultButton2,
                             QStringLiteral("重複確認")) != platform::mb::Yes)
            return false;
    } else if (c.code != 0) {
        platform::msgBox(c.message, platform::mb::Exclamation);
        return false;
    }
    // A save that failed has named its step; the window stays with its edits.
    return model_->SaveData();
}

void Data_C1S2_SymbolJoinery::SSCmd_SymbolJoinery_Close_Click()
{
    if (platform::msgBox(QStringLiteral("データを保存して終了しますか？"),
                         platform::mb::YesNo | platform::mb::Question | platform::mb::DefaultButton2,
                         QStringLiteral("確認")) == platform::mb::Yes)
        close();
}

void Data_C1S2_SymbolJoinery::SSCmd_SymbolJoinery_Cancel_Click()
{
    model_->setModified(false);
    close();
}

void Data_C1S2_SymbolJoinery::deleteSelectedRows()
{
    const platform::CellRange s = model_->grid().selection();
    int first = model_->grid().activeRow(), last = first;
    if (!s.allRows() && s.row1 > 0) {
        first = s.row1;
        last = s.row2;
    }
    for (const char16_t* q : {u"削除を行います。よろしいですか？", u"建具廻りデータも削除されますがよろしいですか？"})
        if (platform::msgBox(QString::fromUtf16(q), platform::mb::YesNo | platform::mb::Question | platform::mb::DefaultButton2,
                             QStringLiteral("削除確認")) != platform::mb::Yes)
            return;
    model_->deleteRows(first, last);
}

void Data_C1S2_SymbolJoinery::SSCmd_FloorAnotherQuantity_Go_Click()
{
    if (!CheckAndSave(1))
        return;
    handingOver_ = true;
    close();
}

void Data_C1S2_SymbolJoinery::closeEvent(QCloseEvent* e)
{
    if (handingOver_) {
        e->accept();
        emit handedOver(model_->written());
        return;
    }
    if (!CheckAndSave(2)) {
        e->ignore();
        return;
    }
    e->accept();
    emit closed(model_->written());
}

} // namespace fittings::aids::ui
