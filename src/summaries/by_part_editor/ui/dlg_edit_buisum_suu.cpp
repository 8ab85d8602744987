#include "summaries/by_part_editor/ui/dlg_edit_buisum_suu.h"

#include "platform/error.h"
#include "platform/grid/gridmodel.h"
#include "platform/messages.h"
#include "platform/ui/gridview.h"
#include "summaries/by_part_editor/ui/dlg_dsp_buisum_suu_err.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <cmath>

namespace summaries::by_part_editor::ui {

namespace mb = platform::mb;
using platform::CellRange;

namespace {

// A dimension in hundredths of a metre as metres with two decimals; empty
// for none or 0.
QString metres(const QString& stored)
{
    bool ok = false;
    const double v = stored.trimmed().toDouble(&ok);
    if (!ok || v == 0)
        return {};
    return QString::number(std::round(v) / 100.0, 'f', 2);
}
QString area(double v) { return v == 0 ? QString() : QString::number(v, 'f', 2); }

QLabel* valueLabel(QWidget* parent, const QString& name, const QString& text)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setMinimumWidth(48);
    return l;
}

} // namespace

dlg_EditBuiSumSuu::dlg_EditBuiSumSuu(std::unique_ptr<SuuEdit> edit, SuuItemNames names, dlg_DspBuiSumSuuErr* errorList,
                                     QWidget* parent)
    : QDialog(parent), edit_(std::move(edit)), names_(std::move(names)), errorList_(errorList)
{
    setObjectName(QStringLiteral("dlg_EditBuiSumSuu"));
    setWindowTitle(QStringLiteral("部位別集計編集 増減式入力"));
    setModal(false);
    move(6, 6);
}

dlg_EditBuiSumSuu::~dlg_EditBuiSumSuu() = default;

void dlg_EditBuiSumSuu::Display()
{
    SuuEdit& e = *edit_;
    const bool ok = e.Display();
    const CellRoom& r = e.room();
    const bool outside = e.cell().naigai == u"2";

    auto* head = new QGroupBox(this);
    auto* hl = new QGridLayout(head);
    const QString floorCaption = e.cell().typeNo == 1 ? QStringLiteral("ﾀｲﾌﾟ") : QStringLiteral("階");
    Txt_F1 = valueLabel(head, QStringLiteral("Txt_F1"), r.floor1);
    Txt_F2 = valueLabel(head, QStringLiteral("Txt_F2"), r.floor2);
    Txt_HNo = valueLabel(head, QStringLiteral("Txt_HNo"), r.roomNo);
    Txt_HName = valueLabel(head, QStringLiteral("Txt_HName"), r.name.trimmed());
    Txt_Kasyo = valueLabel(head, QStringLiteral("Txt_Kasyo"), r.kosho.trimmed());
    int col = 0;
    for (const auto& [caption, w] : {std::pair<QString, QLabel*>{floorCaption, Txt_F1},
                                     {QStringLiteral("～"), Txt_F2},
                                     {QStringLiteral("部屋NO"), Txt_HNo},
                                     {QStringLiteral("部屋名称"), Txt_HName},
                                     {QStringLiteral("個所"), Txt_Kasyo},
                                     {QStringLiteral("元の部屋 ") + floorCaption,
                                      valueLabel(head, QStringLiteral("Txt_MF"), r.motoFloor.trimmed())},
                                     {QStringLiteral("部屋NO"), valueLabel(head, QStringLiteral("Txt_MNo"), r.motoNo.trimmed())}}) {
        hl->addWidget(new QLabel(caption, head), 0, col);
        hl->addWidget(w, 1, col++);
    }

    // The dimension panel by the room's shape type.
    struct Dim {
        QString title, unit, symbol, value;
    };
    const QString type = r.type.trimmed();
    std::vector<Dim> dims = {
        {QStringLiteral("X方向"), QStringLiteral("ｍ"), QStringLiteral("(A)"), metres(r.dimX)},
        {QStringLiteral("Y方向"), QStringLiteral("ｍ"), QStringLiteral("(B)"), metres(r.dimY)},
        {outside ? QStringLiteral("X増減") : QString(), outside ? QStringLiteral("ｍ") : QString(),
         outside ? QStringLiteral("(C)") : QString(), metres(r.zogenX)},
        {outside ? QStringLiteral("Y増減") : QString(), outside ? QStringLiteral("ｍ") : QString(),
         outside ? QStringLiteral("(D)") : QString(), metres(r.zogenY)},
        {QStringLiteral("天井"), QStringLiteral("ｍ"), QStringLiteral("(E)"), metres(r.ceiling)},
        {QStringLiteral("巾木"), QStringLiteral("mm"), QStringLiteral("(F)"),
         type == u"6" ? metres(r.skirting) : (r.skirting.trimmed().toDouble() != 0 ? r.skirting.trimmed() : QString())},
        {QStringLiteral("床面積"), QStringLiteral("㎡"), QStringLiteral("(S)"), area(r.S)},
        {QStringLiteral("周長"), QStringLiteral("ｍ"), QStringLiteral("(L)"), area(r.L)},
        {QStringLiteral("壁巾木減"), QStringLiteral("㎡"), QStringLiteral("(M)"), area(r.M)},
        {QStringLiteral("壁面積"), QStringLiteral("㎡"), QStringLiteral("(N)"), area(r.N)}};
    QString heading = QStringLiteral("部　屋　寸　法");
    const auto clear = [&](int i) { dims[size_t(i - 1)].title = dims[size_t(i - 1)].unit = dims[size_t(i - 1)].symbol = QString(); };
    if (type == u"4" || type == u"5") {
        heading = QStringLiteral("屋　根　寸　法");
        dims[4].title = QStringLiteral("立上り");
        clear(6);
        dims[6].title = QStringLiteral("屋根面積");
        dims[8].title = QStringLiteral("立上り面積");
        clear(10);
    } else if (type == u"6") {
        heading = QStringLiteral("屋　根　寸　法");
        dims[2].title = QStringLiteral("X方向軒");
        dims[3].title = QStringLiteral("Y方向軒");
        dims[4] = {QStringLiteral("勾配係数"), QString(), QStringLiteral("(E1)"), dims[4].value};
        dims[5] = {QString(), QString(), QStringLiteral("(E2)"), dims[5].value};
        dims[6].title = QStringLiteral("屋根面積");
        clear(9);
        clear(10);
    } else if (type == u"7") {
        heading = QStringLiteral("外　壁　寸　法");
        dims[0].title = QStringLiteral("壁巾");
        dims[1].title = QStringLiteral("壁高");
        dims[2].title = QStringLiteral("手摺長");
        dims[3].title = QStringLiteral("手摺高");
        clear(5);
        dims[5].title = QStringLiteral("巾木");
        dims[6].title = dims[6].unit = dims[6].symbol = QString();
        clear(8);
        dims[8].title = QStringLiteral("壁巾木減");
        dims[9].title = QStringLiteral("壁面積");
    }
    auto* dimBox = new QGroupBox(heading, this);
    dimBox->setObjectName(QStringLiteral("picDim"));
    auto* dl = new QGridLayout(dimBox);
    for (int i = 0; i < int(dims.size()); ++i) {
        const Dim& d = dims[size_t(i)];
        if (d.title.isEmpty() && d.symbol.isEmpty())
            continue;
        dl->addWidget(new QLabel(d.title, dimBox), i, 0);
        dl->addWidget(new QLabel(d.symbol, dimBox), i, 1);
        dl->addWidget(valueLabel(dimBox, QStringLiteral("Txt_Dim%1").arg(i + 1), d.value), i, 2);
        dl->addWidget(new QLabel(d.unit, dimBox), i, 3);
    }

    // The finish-list panel.
    auto* detail = new QGroupBox(this);
    detail->setObjectName(QStringLiteral("picDetail"));
    auto* fl = new QFormLayout(detail);
    fl->addRow(QStringLiteral("部位"), valueLabel(detail, QStringLiteral("Txt_SListBui"), names_.partName));
    fl->addRow(QStringLiteral("仕上ﾘｽﾄ"), valueLabel(detail, QStringLiteral("Txt_SListList"),
                                                   e.cell().finish.trimmed().remove(QRegularExpression(QStringLiteral("^0+")))));
    fl->addRow(QStringLiteral("単位"), valueLabel(detail, QStringLiteral("Txt_SListTani"), names_.unitName));
    fl->addRow(QStringLiteral("場所"), valueLabel(detail, QStringLiteral("Txt_BsMei1"), names_.place));
    QStringList lines;
    for (int i = 0; i < std::max(names_.materials.size(), names_.specs.size()); ++i) {
        const QString m = names_.materials.value(i).trimmed(), s = names_.specs.value(i).trimmed();
        if (!m.isEmpty() || !s.isEmpty())
            lines << m + QStringLiteral("　") + s;
    }
    auto* matLabel = new QLabel(lines.join(u'\n'), detail);
    matLabel->setObjectName(QStringLiteral("SS2"));
    fl->addRow(QStringLiteral("材　料／規　格"), matLabel);

    platform::GridModel& g = e.grid();
    for (const auto& [c, w] : {std::pair{suu::Memo, 14.0}, {suu::JidoEnzan, 3.0}, {suu::Siki, 55.0}, {suu::MinusBui, 9.0},
                               {suu::MinusSiage, 9.0}, {suu::Value, 9.0}, {suu::MinusKei, 9.0}, {suu::Kei, 9.0}})
        g.setColWidth(c, w);
    g.setColHidden(suu::JidoEnzan, !outside);
    view_ = new platform::GridView(this);
    view_->setObjectName(QStringLiteral("SS"));
    view_->setGridModel(&g);
    mnuEditIns = new QAction(QStringLiteral("行挿入"), this);
    mnuEditDel = new QAction(QStringLiteral("行削除"), this);
    mnuEditIns->setEnabled(!e.readOnly());
    mnuEditDel->setEnabled(!e.readOnly());
    view_->addAction(mnuEditIns);
    view_->addAction(mnuEditDel);
    view_->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(mnuEditIns, &QAction::triggered, this, [this] {
        const int r = edit_->grid().activeRow();
        if (!edit_->insertRows(r, 1))
            platform::msgBox(QStringLiteral("１行目には行挿入できません。"), mb::Critical);
    });
    connect(mnuEditDel, &QAction::triggered, this, [this] {
        if (platform::msgBox(QStringLiteral("行削除を行います。よろしいですか"), mb::OKCancel | mb::Question | mb::DefaultButton2,
                             QStringLiteral("削除確認")) != mb::OK)
            return;
        edit_->deleteRows(edit_->grid().activeRow(), 1);
    });
    connect(view_, &platform::GridView::cellChanged, this, [this](int c, int r) {
        platform::GridModel& m = edit_->grid();
        if (c == suu::JidoEnzan)
            m.setText(c, r, m.text(c, r).left(1));
    });

    optStd = new QRadioButton(QStringLiteral("標準表示"), this);
    optFormula = new QRadioButton(QStringLiteral("増減式表示"), this);
    cmdCalc = new QPushButton(QStringLiteral("計 算"), this);
    cmdCalc->setObjectName(QStringLiteral("cmdCalc"));
    cmdOK = new QPushButton(QStringLiteral("Ｏ Ｋ"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(optStd);
    buttons->addWidget(optFormula);
    buttons->addStretch();
    buttons->addWidget(cmdCalc);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);

    auto* left = new QVBoxLayout;
    left->addWidget(dimBox);
    left->addWidget(detail);
    left->addStretch();
    auto* body = new QHBoxLayout;
    body->addLayout(left);
    body->addWidget(view_, 1);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(head);
    lay->addLayout(body, 1);
    lay->addLayout(buttons);
    resize(1100, 620);

    connect(optStd, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            setDisplayMode(ViewMode::Standard);
    });
    connect(optFormula, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            setDisplayMode(ViewMode::Formula);
    });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::close);
    connect(cmdCalc, &QPushButton::clicked, this, [this] {
        view_->stopEdit();
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const bool ok = edit_->cmdCalc();
        QApplication::restoreOverrideCursor();
        if (!ok)
            showErrors();
        view_->setFocus();
    });
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        view_->stopEdit();
        QString message;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        SuuEdit::OkOutcome out = SuuEdit::OkOutcome::Kept;
        try {
            out = edit_->cmdOK(
                [] {
                    QApplication::restoreOverrideCursor();
                    const bool yes = platform::msgBox(QStringLiteral("この拾いを削除してよろしいですか。"), mb::YesNo | mb::Question) == mb::Yes;
                    QApplication::setOverrideCursor(Qt::WaitCursor);
                    return yes;
                },
                message);
        } catch (const platform::Error& err) {
            message = err.description();
        }
        QApplication::restoreOverrideCursor();
        if (out == SuuEdit::OkOutcome::Kept) {
            if (!message.isEmpty())
                platform::msgBox(message, mb::Critical, QStringLiteral("部位別集計編集"));
            if (!edit_->errors().empty())
                showErrors();
            view_->setFocus();
            return;
        }
        if (edit_->warnExpPrint)
            platform::msgBox(kExpPrintWarning, mb::Exclamation);
        close();
    });
    optFormula->setChecked(true);
    if (!ok)
        showErrors();
}

void dlg_EditBuiSumSuu::setDisplayMode(ViewMode mode)
{
    edit_->grid().setColWidth(suu::Siki, mode == ViewMode::Standard ? 46.0 : 55.0);
}

void dlg_EditBuiSumSuu::showErrors()
{
    if (errorList_)
        errorList_->Display(edit_->errors());
}

void dlg_EditBuiSumSuu::closeEvent(QCloseEvent* e)
{
    if (!reported_) {
        reported_ = true;
        if (errorList_)
            errorList_->close();
        emit closedWith(edit_->saved, edit_->registersChanged);
    }
    e->accept();
}

} // namespace summaries::by_part_editor::ui
