#include "reports/ui/fprint.h"

#include "app/locks.h"
#include "common/sjis_text.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "reports/selection/print_copy.h"
#include "worktransfer/jobs.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace reports_ui {

using FPrint_logic::List;
using FPrint_logic::ListEntry;
using FPrint_logic::PrintInfoRow;
using FPrint_logic::Source;
using FPrint_logic::StoredNumber;
using FPrint_logic::StoredText;
using platform::Value;
namespace mb = platform::mb;

namespace {

const QString kCaption = QStringLiteral("帳票出力指示");
const QString T = QStringLiteral("ﾀｲﾌﾟ積算_");

// The value a combo shows: the text of its chosen entry, "" for none.
QString shown(const QComboBox* c) { return c->currentIndex() >= 0 ? c->currentText() : QString(); }

bool noValue(const Value& v)
{
    if (v.isNull() || v.isEmpty())
        return true;
    if (v.isNumeric())
        return v.toInt() == 0;
    bool ok = false;
    const double d = v.toText().trimmed().toDouble(&ok);
    return ok && d == 0;
}


int startPageValue(const QLineEdit* e)
{
    const QString t = e->text().trimmed();
    if (t.isEmpty())
        return 1;
    bool ok = false;
    const int n = t.toInt(&ok);
    return ok ? n : 1;
}

} // namespace

// ---- KamokuGrid ----

KamokuGrid::KamokuGrid(const QString& name, int maxRows, QWidget* parent) : QWidget(parent)
{
    setObjectName(name);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(1);
    for (int r = 1; r <= maxRows; ++r) {
        auto* c = new QComboBox(this);
        c->setObjectName(QStringLiteral("%1_row%2").arg(name).arg(r));
        c->setMinimumWidth(150);
        l->addWidget(c);
        combos_.push_back(c);
        connect(c, &QComboBox::currentIndexChanged, this, [this, r] { emit chosen(r); });
    }
    l->addStretch();
    setRowCount(maxRows);
}

void KamokuGrid::setRowCount(int rows)
{
    rows_ = std::clamp(rows, 0, int(combos_.size()));
    for (int i = 0; i < int(combos_.size()); ++i)
        combos_[size_t(i)]->setVisible(i < rows_);
}

QComboBox* KamokuGrid::row(int r) const { return r >= 1 && r <= int(combos_.size()) ? combos_[size_t(r - 1)] : nullptr; }

QString KamokuGrid::code(int r) const
{
    QComboBox* c = row(r);
    if (!c || c->currentIndex() < 0)
        return QString();
    return c->currentData().toString();
}

void KamokuGrid::fill(int r, const std::vector<std::pair<QString, QString>>& entries)
{
    QComboBox* c = row(r);
    if (!c)
        return;
    const QSignalBlocker block(c);
    c->clear();
    if (entries.empty())
        return;
    c->addItem(QString(), QStringLiteral("000"));
    for (const auto& [name, code] : entries)
        c->addItem(name, code);
    c->setCurrentIndex(-1);
}

void KamokuGrid::lock(int r, bool locked)
{
    if (QComboBox* c = row(r)) {
        c->setEnabled(!locked);
        QPalette p = c->palette();
        p.setColor(QPalette::Text, locked ? QColor(Qt::gray) : palette().color(QPalette::WindowText));
        c->setPalette(p);
    }
}

bool KamokuGrid::locked(int r) const
{
    QComboBox* c = row(r);
    return !c || !c->isEnabled();
}

bool KamokuGrid::hasEntries(int r) const
{
    QComboBox* c = row(r);
    return c && c->count() > 0;
}

// ---- the calculation sheets' floor and room ranges ----

struct FPrint::Sheet {
    QCheckBox* report;
    QCheckBox* range;
    QComboBox* naigai;
    QComboBox* kbn;
    QComboBox* floorFrom;
    QComboBox* floorTo;
    QComboBox* roomFrom;
    QComboBox* roomTo;
    QLineEdit* start;
    Source source;
    bool timber;
};

// ---- construction ----

FPrint::FPrint(app::OpenProject& project, Links links, QWidget* parent) : QWidget(parent), project_(project), links_(links)
{
    setObjectName(QStringLiteral("FPrint"));
    setWindowTitle(kCaption);
    setAttribute(Qt::WA_DeleteOnClose);
    build();
    shiageSheet_ = std::make_unique<Sheet>(
        Sheet{Check5, Check13, Combo27, Combo28, Combo4, Combo12, Combo5, Combo13, Text2, Source::Finish, false});
    mokuSheet_ = std::make_unique<Sheet>(
        Sheet{Check8, Check33, Combo35, Combo36, Combo7, Combo15, Combo8, Combo16, Text15, Source::Timber, true});
    connectRules();
}

FPrint::~FPrint() = default;

QCheckBox* FPrint::check(const QString& name, const QString& caption)
{
    auto* c = new QCheckBox(caption, this);
    c->setObjectName(name);
    controls_.insert(name, c);
    return c;
}

QComboBox* FPrint::combo(const QString& name)
{
    auto* c = new QComboBox(this);
    c->setObjectName(name);
    c->setMinimumWidth(90);
    controls_.insert(name, c);
    return c;
}

QLineEdit* FPrint::text(const QString& name, bool digitsOnly)
{
    auto* e = new QLineEdit(this);
    e->setObjectName(name);
    e->setMaximumWidth(60);
    if (digitsOnly)
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9 ]*")), e));
    controls_.insert(name, e);
    return e;
}

QLabel* FPrint::label(const QString& caption, QWidget* buddy)
{
    auto* l = new QLabel(caption, this);
    if (buddy) {
        l->setBuddy(buddy);
        l->setEnabled(buddy->isEnabled());
        buddy->installEventFilter(this);
    }
    return l;
}

bool FPrint::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::EnabledChange)
        if (auto* w = qobject_cast<QWidget*>(watched))
            for (QLabel* l : findChildren<QLabel*>())
                if (l->buddy() == w)
                    l->setEnabled(w->isEnabled());
    return QWidget::eventFilter(watched, e);
}

namespace {

// One report's frame: a row of controls, and more rows when given.
QFrame* reportFrame(QWidget* parent, const std::vector<std::vector<QWidget*>>& rows)
{
    auto* f = new QFrame(parent);
    f->setFrameShape(QFrame::StyledPanel);
    auto* v = new QVBoxLayout(f);
    v->setContentsMargins(4, 2, 4, 2);
    v->setSpacing(2);
    for (const auto& row : rows) {
        auto* h = new QHBoxLayout;
        h->setSpacing(4);
        for (QWidget* w : row)
            h->addWidget(w);
        h->addStretch();
        v->addLayout(h);
    }
    return f;
}

} // namespace

QWidget* FPrint::buildTab0()
{
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    v->setSpacing(3);

    Check22 = check(QStringLiteral("Check22"), QStringLiteral("部位別資料"));
    Check36 = check(QStringLiteral("Check36"), QStringLiteral("範囲"));
    Combo22 = combo(QStringLiteral("Combo22"));
    v->addWidget(reportFrame(page, {{Check22, Check36, label(QStringLiteral("仕上区分"), Combo22), Combo22}}));

    Check4 = check(QStringLiteral("Check4"), QStringLiteral("部位別集計表"));
    Check12 = check(QStringLiteral("Check12"), QStringLiteral("範囲"));
    Combo23 = combo(QStringLiteral("Combo23"));
    Combo24 = combo(QStringLiteral("Combo24"));
    Check23 = check(QStringLiteral("Check23"), QStringLiteral("部位"));
    Combo3 = combo(QStringLiteral("Combo3"));
    Combo11 = combo(QStringLiteral("Combo11"));
    Check24 = check(QStringLiteral("Check24"), QStringLiteral("階(ﾀｲﾌﾟ)"));
    Combo25 = combo(QStringLiteral("Combo25"));
    Combo26 = combo(QStringLiteral("Combo26"));
    Text1 = text(QStringLiteral("Text1"));
    for (int i = 0; i < 4; ++i) {
        CheckDiff[size_t(i)] = check(QStringLiteral("CheckDiff%1").arg(i), QStringLiteral("比較"));
        CommandDiff[size_t(i)] = new QPushButton(QStringLiteral("物件選択"), this);
        CommandDiff[size_t(i)]->setObjectName(QStringLiteral("CommandDiff%1").arg(i));
        controls_.insert(CommandDiff[size_t(i)]->objectName(), CommandDiff[size_t(i)]);
        TextDiff[size_t(i)] = text(QStringLiteral("TextDiff%1").arg(i), false);
        TextDiff[size_t(i)]->setMaximumWidth(200);
    }
    BuibetsuPageOut = check(QStringLiteral("BuibetsuPageOut"), QStringLiteral("仕上計算書の頁番号出力"));
    chkBuiSumV32Type = check(QStringLiteral("chkBuiSumV32Type"), QStringLiteral("Ver3.2形式で出力"));
    v->addWidget(reportFrame(page, {{Check4, Check12, label(QStringLiteral("内外"), Combo23), Combo23,
                                     label(QStringLiteral("仕上区分"), Combo24), Combo24, Check23, Combo3, Combo11, Check24,
                                     Combo25, Combo26, label(QStringLiteral("開始頁"), Text1), Text1},
                                    {CheckDiff[0], CommandDiff[0], TextDiff[0], BuibetsuPageOut, chkBuiSumV32Type}}));

    Check5 = check(QStringLiteral("Check5"), QStringLiteral("仕上計算書"));
    Check13 = check(QStringLiteral("Check13"), QStringLiteral("範囲"));
    Combo27 = combo(QStringLiteral("Combo27"));
    Combo28 = combo(QStringLiteral("Combo28"));
    Combo4 = combo(QStringLiteral("Combo4"));
    Combo12 = combo(QStringLiteral("Combo12"));
    Combo5 = combo(QStringLiteral("Combo5"));
    Combo13 = combo(QStringLiteral("Combo13"));
    Text2 = text(QStringLiteral("Text2"));
    auto* label31 = label(QStringLiteral("階(ﾀｲﾌﾟ)"), Combo4);
    label31->setObjectName(QStringLiteral("Label31"));
    v->addWidget(reportFrame(page, {{Check5, Check13, label(QStringLiteral("内外"), Combo27), Combo27,
                                     label(QStringLiteral("仕上区分"), Combo28), Combo28, label31, Combo4, Combo12,
                                     label(QStringLiteral("部屋No"), Combo5), Combo5, Combo13,
                                     label(QStringLiteral("開始頁"), Text2), Text2}}));

    Check25 = check(QStringLiteral("Check25"), QStringLiteral("仕上比較表"));
    Check26 = check(QStringLiteral("Check26"), QStringLiteral("範囲"));
    Combo9 = combo(QStringLiteral("Combo9"));
    Text12 = text(QStringLiteral("Text12"));
    v->addWidget(reportFrame(page, {{Check25, Check26, label(QStringLiteral("仕上区分"), Combo9), Combo9,
                                     label(QStringLiteral("開始頁"), Text12), Text12}}));

    Check31 = check(QStringLiteral("Check31"), QStringLiteral("建具計算書"));
    Check32 = check(QStringLiteral("Check32"), QStringLiteral("範囲"));
    Combo17 = combo(QStringLiteral("Combo17"));
    Text13 = text(QStringLiteral("Text13"));
    v->addWidget(reportFrame(page, {{Check31, Check32, label(QStringLiteral("仕上区分"), Combo17), Combo17,
                                     label(QStringLiteral("開始頁"), Text13), Text13}}));

    for (int i = 0; i < 4; ++i) {
        lblTateHonSyu[size_t(i)] = new QLabel(i % 2 == 0 ? QStringLiteral("(") : QStringLiteral(")"), this);
        lblTateSyu[size_t(i)] = new QLabel(i % 2 == 0 ? QStringLiteral("(") : QStringLiteral(")"), this);
    }
    Check27 = check(QStringLiteral("Check27"), QStringLiteral("建具本体集計表"));
    CkTateHonSyu = check(QStringLiteral("CkTateHonSyu"), QStringLiteral("階別に集計する"));
    Check14 = check(QStringLiteral("Check14"), QStringLiteral("範囲"));
    Combo57 = combo(QStringLiteral("Combo57"));
    Text17 = text(QStringLiteral("Text17"));
    v->addWidget(reportFrame(page, {{Check27, lblTateHonSyu[0], CkTateHonSyu, lblTateHonSyu[1], Check14,
                                     label(QStringLiteral("仕上区分"), Combo57), Combo57, label(QStringLiteral("開始頁"), Text17),
                                     Text17}}));

    Check6 = check(QStringLiteral("Check6"), QStringLiteral("建具集計表"));
    CkTateSyu = check(QStringLiteral("CkTateSyu"), QStringLiteral("階別に集計する"));
    Check15 = check(QStringLiteral("Check15"), QStringLiteral("範囲"));
    Combo6 = combo(QStringLiteral("Combo6"));
    Combo14 = combo(QStringLiteral("Combo14"));
    Combo29 = combo(QStringLiteral("Combo29"));
    Combo30 = combo(QStringLiteral("Combo30"));
    Text4 = text(QStringLiteral("Text4"));
    v->addWidget(reportFrame(page, {{Check6, lblTateSyu[0], CkTateSyu, lblTateSyu[1], Check15,
                                     label(QStringLiteral("材料区分"), Combo6), Combo6, Combo14, label(QStringLiteral("内外"), Combo29),
                                     Combo29, label(QStringLiteral("仕上区分"), Combo30), Combo30,
                                     label(QStringLiteral("開始頁"), Text4), Text4}}));

    CkTateKai = check(QStringLiteral("CkTateKai"), QStringLiteral("建具階別集計表"));
    CkTateKaiRange = check(QStringLiteral("CkTateKaiRange"), QStringLiteral("範囲"));
    CmbNaigai3 = combo(QStringLiteral("CmbNaigai3"));
    CmbShiage8 = combo(QStringLiteral("CmbShiage8"));
    TxtTateKaiStart = text(QStringLiteral("TxtTateKaiStart"));
    v->addWidget(reportFrame(page, {{CkTateKai, CkTateKaiRange, label(QStringLiteral("内外"), CmbNaigai3), CmbNaigai3,
                                     label(QStringLiteral("仕上区分"), CmbShiage8), CmbShiage8,
                                     label(QStringLiteral("開始頁"), TxtTateKaiStart), TxtTateKaiStart}}));

    Check7 = check(QStringLiteral("Check7"), QStringLiteral("木材集計表"));
    Check30 = check(QStringLiteral("Check30"), QStringLiteral("範囲"));
    Combo31 = combo(QStringLiteral("Combo31"));
    Combo32 = combo(QStringLiteral("Combo32"));
    Combo33 = combo(QStringLiteral("Combo33"));
    Combo34 = combo(QStringLiteral("Combo34"));
    Text14 = text(QStringLiteral("Text14"));
    auto* label46 = label(QStringLiteral("階(ﾀｲﾌﾟ)"), Combo33);
    label46->setObjectName(QStringLiteral("Label46"));
    v->addWidget(reportFrame(page, {{Check7, Check30, label(QStringLiteral("内外"), Combo31), Combo31,
                                     label(QStringLiteral("仕上区分"), Combo32), Combo32, label46, Combo33, Combo34,
                                     label(QStringLiteral("開始頁"), Text14), Text14}}));

    Check8 = check(QStringLiteral("Check8"), QStringLiteral("木材計算書"));
    Check33 = check(QStringLiteral("Check33"), QStringLiteral("範囲"));
    Combo35 = combo(QStringLiteral("Combo35"));
    Combo36 = combo(QStringLiteral("Combo36"));
    Combo7 = combo(QStringLiteral("Combo7"));
    Combo15 = combo(QStringLiteral("Combo15"));
    Combo8 = combo(QStringLiteral("Combo8"));
    Combo16 = combo(QStringLiteral("Combo16"));
    Text15 = text(QStringLiteral("Text15"));
    auto* label47 = label(QStringLiteral("階(ﾀｲﾌﾟ)"), Combo7);
    label47->setObjectName(QStringLiteral("Label47"));
    v->addWidget(reportFrame(page, {{Check8, Check33, label(QStringLiteral("内外"), Combo35), Combo35,
                                     label(QStringLiteral("仕上区分"), Combo36), Combo36, label47, Combo7, Combo15,
                                     label(QStringLiteral("部屋No"), Combo8), Combo8, Combo16,
                                     label(QStringLiteral("開始頁"), Text15), Text15}}));

    auto kamokuBlock = [&](int g) {
        const bool one = g == 1;
        QCheckBox* box = one ? (Check9 = check(QStringLiteral("Check9"), QStringLiteral("科目別集計表")))
                             : (Check34 = check(QStringLiteral("Check34"), QStringLiteral("科目別集計表(階別)")));
        QCheckBox* range = one ? (Check16 = check(QStringLiteral("Check16"), QStringLiteral("範囲")))
                               : (Check35 = check(QStringLiteral("Check35"), QStringLiteral("範囲")));
        QComboBox* qty = one ? (Combo19 = combo(QStringLiteral("Combo19"))) : (Combo58 = combo(QStringLiteral("Combo58")));
        QLineEdit* start = one ? (Text5 = text(QStringLiteral("Text5"))) : (Text16 = text(QStringLiteral("Text16")));
        auto& grids = one ? ssL : ssR;
        const int rows = one ? 5 : 6;
        auto* levels = new QWidget(this);
        auto* lv = new QVBoxLayout(levels);
        lv->setContentsMargins(0, 0, 0, 0);
        lv->setSpacing(1);
        static const char* names1[] = {"", "Label17", "Label18", "Label27", "Label29", "Label36"};
        for (int n = 1; n <= rows; ++n) {
            auto* l = new QLabel(QStringLiteral("未選択"), levels);
            l->setObjectName(one ? QString::fromLatin1(names1[n]) : QStringLiteral("Label%1").arg(36 + n));
            l->setMinimumHeight(22);
            (one ? kamokuLabels1[size_t(n)] : kamokuLabels2[size_t(n)]) = l;
            lv->addWidget(l);
        }
        lv->addStretch();
        grids[1] = new KamokuGrid(one ? QStringLiteral("ssL1") : QStringLiteral("ssR1"), rows, this);
        grids[2] = new KamokuGrid(one ? QStringLiteral("ssL2") : QStringLiteral("ssR2"), rows, this);
        std::vector<std::vector<QWidget*>> lines = {{box, range, label(QStringLiteral("出力数量"), qty), qty,
                                                     label(QStringLiteral("開始頁"), start), start,
                                                     CheckDiff[size_t(g)], CommandDiff[size_t(g)], TextDiff[size_t(g)]}};
        if (one) {
            for (int i = 0; i < 3; ++i) {
                static const char* captions[] = {"備考指示なし", "集計関連付け印刷", "備考文字印刷"};
                ObKamokuBiko[size_t(i)] = new QRadioButton(QString::fromUtf8(captions[i]), this);
                ObKamokuBiko[size_t(i)]->setObjectName(QStringLiteral("ObKamokuBiko%1").arg(i));
                controls_.insert(ObKamokuBiko[size_t(i)]->objectName(), ObKamokuBiko[size_t(i)]);
            }
            lines.push_back({ObKamokuBiko[0], ObKamokuBiko[1], ObKamokuBiko[2]});
        }
        kamokuTilde_[size_t(g)] = new QLabel(QStringLiteral("～"), this);
        lines.push_back({levels, grids[1], kamokuTilde_[size_t(g)], grids[2]});
        QFrame* frame = reportFrame(page, lines);
        if (!one)
            kaiKamokuFrame_ = frame;
        v->addWidget(frame);
    };
    kamokuBlock(1);
    kamokuBlock(2);

    Check10 = check(QStringLiteral("Check10"), QStringLiteral("部分別集計表"));
    Check17 = check(QStringLiteral("Check17"), QStringLiteral("範囲"));
    Combo10 = combo(QStringLiteral("Combo10"));
    Combo18 = combo(QStringLiteral("Combo18"));
    Text6 = text(QStringLiteral("Text6"));
    v->addWidget(reportFrame(page, {{Check10, Check17, label(QStringLiteral("部分"), Combo10), Combo10, Combo18,
                                     label(QStringLiteral("開始頁"), Text6), Text6}}));
    v->addStretch();
    return page;
}

QWidget* FPrint::buildTab1()
{
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    Check1 = check(QStringLiteral("Check1"), QStringLiteral("プルーフリスト"));
    Check20 = check(QStringLiteral("Check20"), QStringLiteral("範囲"));
    Combo1 = combo(QStringLiteral("Combo1"));
    Text9 = text(QStringLiteral("Text9"), false);
    Text10 = text(QStringLiteral("Text10"), false);
    v->addWidget(reportFrame(page, {{Check1, Check20, label(QStringLiteral("画面"), Combo1), Combo1,
                                     label(QStringLiteral("SEQ"), Text9), Text9, Text10}}));
    Check11 = check(QStringLiteral("Check11"), QStringLiteral("プルーフエラーリスト"));
    v->addWidget(reportFrame(page, {{Check11}}));
    Check2 = check(QStringLiteral("Check2"), QStringLiteral("登録名称リスト"));
    v->addWidget(reportFrame(page, {{Check2}}));
    Check18 = check(QStringLiteral("Check18"), QStringLiteral("名称未登録リスト"));
    v->addWidget(reportFrame(page, {{Check18}}));
    Check3 = check(QStringLiteral("Check3"), QStringLiteral("仕上リスト"));
    Check21 = check(QStringLiteral("Check21"), QStringLiteral("範囲"));
    Combo20 = combo(QStringLiteral("Combo20"));
    Combo21 = combo(QStringLiteral("Combo21"));
    Text11 = text(QStringLiteral("Text11"));
    v->addWidget(reportFrame(page, {{Check3, Check21, label(QStringLiteral("部位"), Combo20), Combo20, Combo21,
                                     label(QStringLiteral("開始頁"), Text11), Text11}}));
    v->addStretch();
    return page;
}

QWidget* FPrint::buildTab2()
{
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    v->addWidget(new QLabel(QStringLiteral("タイプ積算"), page));
    CkTypeBui = check(QStringLiteral("CkTypeBui"), QStringLiteral("部位別集計表"));
    CkTypeBuiRange = check(QStringLiteral("CkTypeBuiRange"), QStringLiteral("範囲"));
    CmbShiage1 = combo(QStringLiteral("CmbShiage1"));
    CmbBuiFrom1 = combo(QStringLiteral("CmbBuiFrom1"));
    CmbBuiTo1 = combo(QStringLiteral("CmbBuiTo1"));
    TxtTypeBuiStart = text(QStringLiteral("TxtTypeBuiStart"));
    BuibetsuPageOut_Type = check(QStringLiteral("BuibetsuPageOut_Type"), QStringLiteral("仕上計算書の頁番号出力"));
    v->addWidget(reportFrame(page, {{CkTypeBui, CkTypeBuiRange, label(QStringLiteral("仕上区分"), CmbShiage1), CmbShiage1,
                                     label(QStringLiteral("部位"), CmbBuiFrom1), CmbBuiFrom1, CmbBuiTo1,
                                     label(QStringLiteral("開始頁"), TxtTypeBuiStart), TxtTypeBuiStart},
                                    {CheckDiff[3], CommandDiff[3], TextDiff[3], BuibetsuPageOut_Type}}));
    CkTypeShiage = check(QStringLiteral("CkTypeShiage"), QStringLiteral("仕上計算書"));
    CkTypeShiageRange = check(QStringLiteral("CkTypeShiageRange"), QStringLiteral("範囲"));
    CmbShiage2 = combo(QStringLiteral("CmbShiage2"));
    CmbTypeFrom1 = combo(QStringLiteral("CmbTypeFrom1"));
    CmbTypeTo1 = combo(QStringLiteral("CmbTypeTo1"));
    CmbFloorFrom1 = combo(QStringLiteral("CmbFloorFrom1"));
    CmbFloorTo1 = combo(QStringLiteral("CmbFloorTo1"));
    TxtTypeShiageStart = text(QStringLiteral("TxtTypeShiageStart"));
    v->addWidget(reportFrame(page, {{CkTypeShiage, CkTypeShiageRange, label(QStringLiteral("仕上区分"), CmbShiage2), CmbShiage2,
                                     label(QStringLiteral("ﾀｲﾌﾟ"), CmbTypeFrom1), CmbTypeFrom1, CmbTypeTo1,
                                     label(QStringLiteral("部屋No"), CmbFloorFrom1), CmbFloorFrom1, CmbFloorTo1,
                                     label(QStringLiteral("開始頁"), TxtTypeShiageStart), TxtTypeShiageStart}}));
    auto simple = [&](QCheckBox*& box, const QString& name, const QString& caption, QCheckBox*& range, QComboBox*& kbn,
                      const QString& kbnName, QLineEdit*& start, const QString& startName) {
        box = check(name, caption);
        range = check(name + QStringLiteral("Range"), QStringLiteral("範囲"));
        kbn = combo(kbnName);
        start = text(startName);
    };
    simple(CkTypeHikaku, QStringLiteral("CkTypeHikaku"), QStringLiteral("仕上比較表"), CkTypeHikakuRange, CmbShiage3,
           QStringLiteral("CmbShiage3"), TxtTypeHikakuStart, QStringLiteral("TxtTypeHikakuStart"));
    v->addWidget(reportFrame(page, {{CkTypeHikaku, CkTypeHikakuRange, label(QStringLiteral("仕上区分"), CmbShiage3), CmbShiage3,
                                     label(QStringLiteral("開始頁"), TxtTypeHikakuStart), TxtTypeHikakuStart}}));
    simple(CkTypeTateKei, QStringLiteral("CkTypeTateKei"), QStringLiteral("建具計算書"), CkTypeTateKeiRange, CmbShiage4,
           QStringLiteral("CmbShiage4"), TxtTypeTateKeiStart, QStringLiteral("TxtTypeTateKeiStart"));
    v->addWidget(reportFrame(page, {{CkTypeTateKei, CkTypeTateKeiRange, label(QStringLiteral("仕上区分"), CmbShiage4), CmbShiage4,
                                     label(QStringLiteral("開始頁"), TxtTypeTateKeiStart), TxtTypeTateKeiStart}}));
    simple(CkTypeTateHon, QStringLiteral("CkTypeTateHon"), QStringLiteral("建具本体集計表"), CkTypeTateHonRange, CmbShiage5,
           QStringLiteral("CmbShiage5"), TxtTypeTateHonStart, QStringLiteral("TxtTypeTateHonStart"));
    CkTypeHonSyu = check(QStringLiteral("CkTypeHonSyu"), QStringLiteral("ﾀｲﾌﾟ別に集計する"));
    v->addWidget(reportFrame(page, {{CkTypeTateHon, lblTateHonSyu[2], CkTypeHonSyu, lblTateHonSyu[3], CkTypeTateHonRange,
                                     label(QStringLiteral("仕上区分"), CmbShiage5), CmbShiage5,
                                     label(QStringLiteral("開始頁"), TxtTypeTateHonStart), TxtTypeTateHonStart}}));
    simple(CkTypeTateSyu, QStringLiteral("CkTypeTateSyu"), QStringLiteral("建具集計表"), CkTypeTateSyuRange, CmbShiage6,
           QStringLiteral("CmbShiage6"), TxtTypeTateSyuStart, QStringLiteral("TxtTypeTateSyuStart"));
    CkTypeSyu = check(QStringLiteral("CkTypeSyu"), QStringLiteral("ﾀｲﾌﾟ別に集計する"));
    CmbZairyouFrom1 = combo(QStringLiteral("CmbZairyouFrom1"));
    CmbZairyouTo1 = combo(QStringLiteral("CmbZairyouTo1"));
    CmbNaigai1 = combo(QStringLiteral("CmbNaigai1"));
    v->addWidget(reportFrame(page, {{CkTypeTateSyu, lblTateSyu[2], CkTypeSyu, lblTateSyu[3], CkTypeTateSyuRange,
                                     label(QStringLiteral("材料区分"), CmbZairyouFrom1), CmbZairyouFrom1, CmbZairyouTo1,
                                     label(QStringLiteral("内外"), CmbNaigai1), CmbNaigai1,
                                     label(QStringLiteral("仕上区分"), CmbShiage6), CmbShiage6,
                                     label(QStringLiteral("開始頁"), TxtTypeTateSyuStart), TxtTypeTateSyuStart}}));
    simple(CkTypeTateT, QStringLiteral("CkTypeTateT"), QStringLiteral("建具タイプ別集計表"), CkTypeTateTRange, CmbShiage7,
           QStringLiteral("CmbShiage7"), TxtTypeTateTStart, QStringLiteral("TxtTypeTateTStart"));
    CmbNaigai2 = combo(QStringLiteral("CmbNaigai2"));
    v->addWidget(reportFrame(page, {{CkTypeTateT, CkTypeTateTRange, label(QStringLiteral("内外"), CmbNaigai2), CmbNaigai2,
                                     label(QStringLiteral("仕上区分"), CmbShiage7), CmbShiage7,
                                     label(QStringLiteral("開始頁"), TxtTypeTateTStart), TxtTypeTateTStart}}));
    v->addStretch();
    return page;
}

void FPrint::build()
{
    auto* top = new QVBoxLayout(this);
    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    auto scrolled = [](QWidget* page) {
        auto* s = new QScrollArea;
        s->setWidget(page);
        s->setWidgetResizable(true);
        return s;
    };
    SSTab1->addTab(scrolled(buildTab0()), QStringLiteral("帳票出力指示１"));
    SSTab1->addTab(scrolled(buildTab1()), QStringLiteral("帳票出力指示２"));
    tab3 = scrolled(buildTab2());
    SSTab1->addTab(tab3, QStringLiteral("帳票出力指示３"));
    top->addWidget(SSTab1, 1);

    auto* bottom = new QHBoxLayout;
    Frame1 = new QGroupBox(QStringLiteral("出力先"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto* f1 = new QHBoxLayout(Frame1);
    Option1 = new QRadioButton(QStringLiteral("画 面"), Frame1);
    Option2 = new QRadioButton(QStringLiteral("プリンター"), Frame1);
    Option3 = new QRadioButton(QStringLiteral("Excel"), Frame1);
    Option1->setObjectName(QStringLiteral("Option1"));
    Option2->setObjectName(QStringLiteral("Option2"));
    Option3->setObjectName(QStringLiteral("Option3"));
    f1->addWidget(Option1);
    f1->addWidget(Option2);
    f1->addWidget(Option3);
    bottom->addWidget(Frame1);

    Frame3 = new QGroupBox(QStringLiteral("日付"), this);
    auto* f3 = new QHBoxLayout(Frame3);
    Check19 = check(QStringLiteral("Check19"), QStringLiteral("日付印刷"));
    Combo2 = combo(QStringLiteral("Combo2"));
    Text3 = text(QStringLiteral("Text3"));
    Text7 = text(QStringLiteral("Text7"));
    Text8 = text(QStringLiteral("Text8"));
    // Wide enough for the longest date pattern and four-digit years.
    Combo2->setMinimumWidth(150);
    Text3->setFixedWidth(52);
    Text7->setFixedWidth(36);
    Text8->setFixedWidth(36);
    f3->addWidget(Check19);
    f3->addWidget(label(QStringLiteral("日付タイプ"), Combo2));
    f3->addWidget(Combo2);
    f3->addWidget(Text3);
    f3->addWidget(new QLabel(QStringLiteral("年"), Frame3));
    f3->addWidget(Text7);
    f3->addWidget(new QLabel(QStringLiteral("月"), Frame3));
    f3->addWidget(Text8);
    f3->addWidget(new QLabel(QStringLiteral("日"), Frame3));
    bottom->addWidget(Frame3);
    bottom->addStretch();
    top->addLayout(bottom);

    // The buttons have a row of their own under the output and date frames.
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto button = [&](const QString& name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        b->setMinimumWidth(96);
        controls_.insert(name, b);
        buttons->addWidget(b);
        return b;
    };
    Com_All = button(QStringLiteral("Com_All"), QStringLiteral("全選択"));
    Com_All2 = button(QStringLiteral("Com_All2"), QStringLiteral("全解除"));
    Command1[0] = button(QStringLiteral("Command1_0"), QStringLiteral("Ｏ   Ｋ"));
    Command1[1] = button(QStringLiteral("Command1_1"), QStringLiteral("一式印刷"));
    Command2 = button(QStringLiteral("Command2"), QStringLiteral("終   了"));
    picDum1 = Frame1;
    top->addLayout(buttons);

    auto* status = new QHBoxLayout;
    Label19 = new QLabel(this);
    Label19->setObjectName(QStringLiteral("Label19"));
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    status->addWidget(Label19, 1);
    status->addWidget(ProgressBar1);
    top->addLayout(status);
    resize(950, 730);
}

// ---- helpers ----

void FPrint::setList(QComboBox* c, const List& entries)
{
    const QSignalBlocker block(c);
    c->clear();
    for (const ListEntry& e : entries)
        c->addItem(e.text, e.data);
    c->setCurrentIndex(-1);
}

int FPrint::dataOf(const QComboBox* c) const
{
    return c->currentIndex() > 0 ? c->currentData().toInt() : 0;
}

void FPrint::enableBox(QCheckBox* box, bool on)
{
    box->setEnabled(on && registered(box->objectName()));
}

bool FPrint::registered(const QString& box) const
{
    if (!links_.registry)
        return false;
    for (const auto& r : FPrint_logic::NumberedReports())
        if (r.box == box)
            return links_.registry->contains(mdlACT::ReportRegistry::programPath(r.program));
    return true;
}

QString FPrint::floorValue(const QComboBox* c) const
{
    if (c->currentIndex() <= 0)
        return QString();
    if (opt_.kaiSiji == QStringLiteral("2"))
        return QString::number(c->currentData().toInt());
    return c->currentText().left(2);
}

void FPrint::fillKai(QComboBox* from, QComboBox* to, int naigai, int kbn, Source source)
{
    List entries;
    try {
        entries = FPrint_logic::FillKaiCombo(project_.connection(), naigai, kbn, source, opt_.kaiSiji);
    } catch (const platform::Error& e) {
        platform::msgBox(QString::number(e.number()) + QStringLiteral(" ") + e.description(), mb::Critical,
                         QStringLiteral("ｴﾗｰﾒｯｾｰｼﾞ"));
    }
    setList(from, entries);
    setList(to, entries);
}

void FPrint::fillHeya(QComboBox* from, QComboBox* to, int naigai, int kbn, const QString& f, const QString& t, Source source,
                      bool reselect)
{
    const QString shownFrom = shown(from), shownTo = shown(to);
    std::pair<List, List> lists;
    try {
        lists = FPrint_logic::FillHeyaCombo(project_.connection(), naigai, kbn, f, t, source, opt_.kaiSiji);
    } catch (const platform::Error& e) {
        platform::msgBox(QString::number(e.number()) + QStringLiteral(" ") + e.description(), mb::Critical,
                         QStringLiteral("ｴﾗｰﾒｯｾｰｼﾞ"));
    }
    setList(from, lists.first);
    setList(to, lists.second);
    if (reselect) {
        const QSignalBlocker b1(from), b2(to);
        if (!shownFrom.isEmpty())
            from->setCurrentIndex(from->findText(shownFrom));
        if (!shownTo.isEmpty())
            to->setCurrentIndex(to->findText(shownTo));
    }
}

void FPrint::fromTo(QComboBox* from, QComboBox* to)
{
    if (to->currentIndex() <= 0 && from->currentIndex() >= 0 && from->currentIndex() < to->count())
        to->setCurrentIndex(from->currentIndex());
}

QLabel* FPrint::levelLabel(int g, int level) const
{
    return g == 1 ? (level >= 1 && level <= 5 ? kamokuLabels1[size_t(level)] : nullptr)
                  : (level >= 1 && level <= 6 ? kamokuLabels2[size_t(level)] : nullptr);
}

// ---- rules ----

void FPrint::reportBox(QCheckBox* box, int* flag, QCheckBox* range, const QList<QWidget*>& controls,
                       const std::function<void()>& rangeRule)
{
    connect(box, &QCheckBox::toggled, this, [=, this](bool on) {
        if (flag)
            *flag = on ? 1 : 0;
        if (!range)
            return;
        range->setEnabled(on);
        if (on) {
            rangeRule();
        } else {
            for (QWidget* w : controls)
                w->setEnabled(false);
        }
    });
    if (range)
        connect(range, &QCheckBox::toggled, this, [rangeRule] { rangeRule(); });
}

void FPrint::plainRange(QCheckBox* report, QCheckBox* range, const QList<QWidget*>& controls)
{
    const bool on = report->isChecked() && range->isChecked();
    for (QWidget* w : controls)
        w->setEnabled(on);
}

void FPrint::CheckDiff_Click(int i)
{
    QCheckBox* c = CheckDiff[size_t(i)];
    const bool on = c->isChecked() && c->isEnabled();
    CommandDiff[size_t(i)]->setEnabled(on);
    TextDiff[size_t(i)]->setEnabled(on);
}

void FPrint::CommandDiff_Click(int i)
{
    if (!links_.picker)
        return;
    const auto chosen = links_.picker->pick(this, app::ProjectPicker::Purpose::Comparison, project_.database());
    if (chosen)
        TextDiff[size_t(i)]->setText(chosen->mid(4));
}

void FPrint::Check12_Click()
{
    const QList<QWidget*> subs = {Check23, Combo3, Combo11, Check24, Combo25, Combo26};
    if (!Check12->isChecked() || !Check4->isChecked()) {
        for (QWidget* w : subs + QList<QWidget*>{Combo23, Combo24, Text1})
            w->setEnabled(false);
        return;
    }
    for (QWidget* w : {static_cast<QWidget*>(Combo23), static_cast<QWidget*>(Text1), static_cast<QWidget*>(Combo24)})
        w->setEnabled(true);
    const int n = dataOf(Combo23);
    if (n == 0) {
        for (QWidget* w : subs)
            w->setEnabled(false);
        return;
    }
    const bool cls = Combo24->currentIndex() > 0;
    const bool empty = opt_.shiageKbnList[size_t(std::clamp(n, 1, 3))].empty();
    bool bui = false, kai = false;
    if (n == 1) {
        bui = kai = cls || empty;
    } else {
        bui = cls || empty;
    }
    Check23->setEnabled(bui);
    Check24->setEnabled(kai);
    Combo3->setEnabled(Check23->isEnabled() && Check23->isChecked());
    Combo11->setEnabled(Combo3->isEnabled());
    Combo25->setEnabled(Check24->isEnabled() && Check24->isChecked());
    Combo26->setEnabled(Combo25->isEnabled());
}

void FPrint::Combo24_Rule()
{
    if (loading_)
        return;
    const int n = dataOf(Combo23);
    if (n == 0) {
        Check23->setEnabled(false);
        Check24->setEnabled(false);
        return;
    }
    {
        const QSignalBlocker b1(Combo3), b2(Combo11);
        Combo3->setCurrentIndex(-1);
        Combo11->setCurrentIndex(-1);
    }
    const bool cls = Combo24->currentIndex() > 0;
    const bool hasClasses = !opt_.shiageKbnList[size_t(std::clamp(n, 1, 3))].empty();
    if (!cls && hasClasses) {
        Check24->setEnabled(false);
        Check23->setEnabled(false);
        setList(Combo25, {});
        setList(Combo26, {});
    } else {
        if (!cls) {
            const QSignalBlocker b(Combo24);
            Combo24->setCurrentIndex(Combo24->count() > 0 ? 0 : -1);
        }
        fillKai(Combo25, Combo26, n, dataOf(Combo24), Source::Finish);
        Check23->setEnabled(true);
        Check24->setEnabled(n == 1);
    }
    fromTo(Combo3, Combo11);
    fromTo(Combo25, Combo26);
    Check12_Click();
}

namespace {
enum class RoomFill { None, Refill, Keep };
}

// The state table of a calculation sheet's range: enabled states, and the
// room lists refilled where the table fills them.
void FPrint::sheetRange(Sheet& s)
{
    const bool on = s.range->isChecked() && s.report->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(s.naigai), static_cast<QWidget*>(s.kbn), static_cast<QWidget*>(s.start)})
        w->setEnabled(on);
    if (!on) {
        for (QComboBox* c : {s.floorFrom, s.floorTo, s.roomFrom, s.roomTo})
            c->setEnabled(false);
        return;
    }
    const int n = dataOf(s.naigai);
    const bool cls = s.kbn->currentIndex() > 0;
    auto off = [&](QComboBox* a, QComboBox* b) {
        for (QComboBox* c : {a, b}) {
            c->setEnabled(false);
            setList(c, {});
        }
    };
    if (n == 0) {
        off(s.floorFrom, s.floorTo);
        off(s.roomFrom, s.roomTo);
    } else if (n == 1) {
        if (!cls && !opt_.shiageKbnList[1].empty()) {
            off(s.floorFrom, s.floorTo);
            off(s.roomFrom, s.roomTo);
        } else if (opt_.kaiSiji != QStringLiteral("1")) {
            s.floorFrom->setEnabled(true);
            s.floorTo->setEnabled(true);
            const bool both = s.floorFrom->currentIndex() > 0 && s.floorTo->currentIndex() > 0;
            if (both) {
                s.roomFrom->setEnabled(true);
                s.roomTo->setEnabled(true);
            } else {
                off(s.roomFrom, s.roomTo);
            }
        } else {
            s.floorFrom->setEnabled(false);
            s.floorTo->setEnabled(false);
            s.roomFrom->setEnabled(true);
            s.roomTo->setEnabled(true);
        }
    } else if (n == 2 && !cls && !opt_.shiageKbnList[2].empty()) {
        off(s.floorFrom, s.floorTo);
        off(s.roomFrom, s.roomTo);
    } else {
        off(s.floorFrom, s.floorTo);
        s.roomFrom->setEnabled(true);
        s.roomTo->setEnabled(true);
    }
}

void FPrint::Check13_Click() { sheetRange(*shiageSheet_); }
void FPrint::Check33_Click() { sheetRange(*mokuSheet_); }

void FPrint::sheetClassRule(Sheet& s)
{
    if (loading_)
        return;
    const int n = dataOf(s.naigai);
    const bool cls = s.kbn->currentIndex() > 0;
    bool refill = n != 0;
    if (s.timber && !cls) {
        if ((n == 1 || n == 2) && opt_.shiageKbnList[size_t(n)].empty()) {
            const QSignalBlocker b(s.kbn);
            s.kbn->setCurrentIndex(s.kbn->count() > 0 ? 0 : -1);
        } else {
            refill = false;
        }
    }
    if (refill)
        fillKai(s.floorFrom, s.floorTo, n, dataOf(s.kbn), s.source);
    sheetFloorRule(s, false);
    sheetFloorRule(s, true);
}

void FPrint::sheetFloorRule(Sheet& s, bool toFloor)
{
    if (!toFloor && loading_)
        return;
    const bool on = s.range->isChecked() && s.report->isChecked();
    const int n = dataOf(s.naigai);
    const bool cls = s.kbn->currentIndex() > 0;
    const bool reselect = toFloor;
    // Which rooms the state table fills.
    bool fill = false;
    QString f, t;
    int naigai = n, kbn = dataOf(s.kbn);
    if (n == 1 && (cls || opt_.shiageKbnList[1].empty())) {
        if (opt_.kaiSiji != QStringLiteral("1")) {
            fill = s.floorFrom->currentIndex() > 0 && s.floorTo->currentIndex() > 0;
            f = floorValue(s.floorFrom);
            t = floorValue(s.floorTo);
        } else {
            fill = true;
        }
    } else if (n == 3 && s.timber) {
        fill = true;
        kbn = 0;
    } else if ((n == 2 || n == 3) && (cls || opt_.shiageKbnList[size_t(n)].empty())) {
        fill = true;
    }
    if (fill)
        fillHeya(s.roomFrom, s.roomTo, naigai, kbn, f, t, s.source, reselect);
    else {
        setList(s.roomFrom, {});
        setList(s.roomTo, {});
    }
    if (on) {
        sheetRange(s);
        if (!fill) {
            s.roomFrom->setEnabled(false);
            s.roomTo->setEnabled(false);
        }
    } else {
        for (QComboBox* c : {s.floorFrom, s.floorTo, s.roomFrom, s.roomTo})
            c->setEnabled(false);
    }
    if (shown(s.floorFrom) == shown(s.floorTo))
        fromTo(s.roomFrom, s.roomTo);
}

void FPrint::Check30_Click()
{
    const bool on = Check30->isChecked() && Check7->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(Combo31), static_cast<QWidget*>(Combo32), static_cast<QWidget*>(Text14)})
        w->setEnabled(on);
    if (!on) {
        Combo33->setEnabled(false);
        Combo34->setEnabled(false);
        return;
    }
    const int n = dataOf(Combo31);
    const bool floors = n == 1 && (Combo32->currentIndex() > 0 || opt_.shiageKbnList[1].empty());
    Combo33->setEnabled(floors);
    Combo34->setEnabled(floors);
}

void FPrint::Combo32_Rule()
{
    if (loading_)
        return;
    const int n = dataOf(Combo31);
    const bool cls = Combo32->currentIndex() > 0;
    auto floors = [&](bool on) {
        Combo33->setEnabled(on && Check30->isChecked() && Check7->isChecked());
        Combo34->setEnabled(Combo33->isEnabled());
    };
    if (n == 0) {
        floors(false);
    } else if (!cls) {
        const bool empty = n >= 1 && n <= 3 && opt_.shiageKbnList[size_t(n)].empty();
        if (n == 1 && empty) {
            {
                const QSignalBlocker b(Combo32);
                Combo32->setCurrentIndex(Combo32->count() > 0 ? 0 : -1);
            }
            fillKai(Combo33, Combo34, 1, 0, Source::Timber);
            floors(true);
        } else if (n == 2 && empty) {
            {
                const QSignalBlocker b(Combo32);
                Combo32->setCurrentIndex(Combo32->count() > 0 ? 0 : -1);
            }
            setList(Combo33, {});
            setList(Combo34, {});
            floors(false);
        } else {
            floors(false);
        }
    } else {
        fillKai(Combo33, Combo34, n, dataOf(Combo32), Source::Timber);
        floors(n == 1);
    }
    const bool emptyList = n >= 1 && n <= 3 && opt_.shiageKbnList[size_t(n)].empty();
    if (!cls && (!emptyList || (n != 1 && n != 2)) && Combo32->currentIndex() <= 0) {
        setList(Combo33, {});
        setList(Combo34, {});
    }
    fromTo(Combo33, Combo34);
}

void FPrint::Check20_Click()
{
    const bool on = Check20->isChecked() && Check1->isChecked();
    Combo1->setEnabled(on);
    const bool seq = on && Combo1->currentIndex() > 0;
    Text9->setEnabled(seq);
    Text10->setEnabled(seq);
}

void FPrint::Combo1_Click()
{
    if (Combo1->currentIndex() <= 0) {
        Text9->setEnabled(false);
        Text10->setEnabled(false);
        Text9->clear();
        Text10->clear();
    } else {
        Text9->setEnabled(true);
        Text10->setEnabled(true);
    }
}

void FPrint::Check19_Click()
{
    const bool on = Check19->isChecked();
    GwdateF = on ? 1 : 0;
    for (QWidget* w : {static_cast<QWidget*>(Combo2), static_cast<QWidget*>(Text3), static_cast<QWidget*>(Text7),
                       static_cast<QWidget*>(Text8)})
        w->setEnabled(on);
    if (on)
        Combo2->show();
}

void FPrint::Combo2_LostFocus()
{
    const QDate d = QDate::currentDate();
    const QString y = QString::number(d.year()).rightJustified(4, u' ');
    const QString m = QString::number(d.month()).rightJustified(2, u' ');
    const QString dd = QString::number(d.day()).rightJustified(2, u' ');
    const QString head = Combo2->currentText().left(5);
    if (head == QStringLiteral("9999年"))
        Gwdate = y + QStringLiteral("年") + m + QStringLiteral("月") + dd + QStringLiteral("日");
    else if (head == QStringLiteral("9999／"))
        Gwdate = y + QStringLiteral("／") + m + QStringLiteral("／") + dd;
    else if (head == QStringLiteral("9999．"))
        Gwdate = y + QStringLiteral("．") + m + QStringLiteral("．") + dd;
    else
        Gwdate = Combo2->currentText();
}

void FPrint::BuibetsuPageOut_Click()
{
    if (BuibetsuPageOut->isChecked()) {
        Check5->setChecked(true);
        Check13->setChecked(false);
        Check13->setEnabled(false);
        for (QWidget* w : {static_cast<QWidget*>(Combo27), static_cast<QWidget*>(Combo28), static_cast<QWidget*>(Combo4),
                           static_cast<QWidget*>(Combo12), static_cast<QWidget*>(Combo5), static_cast<QWidget*>(Combo13),
                           static_cast<QWidget*>(Text2)})
            w->setEnabled(false);
    } else if (Check5->isChecked()) {
        Check13->setEnabled(true);
        Check13_Click();
    }
}

void FPrint::BuibetsuPageOut_Type_Click()
{
    if (BuibetsuPageOut_Type->isChecked()) {
        CkTypeShiage->setChecked(true);
        CkTypeShiageRange->setChecked(false);
        CkTypeShiageRange->setEnabled(false);
        for (QWidget* w : {static_cast<QWidget*>(CmbShiage2), static_cast<QWidget*>(CmbTypeFrom1),
                           static_cast<QWidget*>(CmbTypeTo1), static_cast<QWidget*>(CmbFloorFrom1),
                           static_cast<QWidget*>(CmbFloorTo1), static_cast<QWidget*>(TxtTypeShiageStart)})
            w->setEnabled(false);
    } else if (CkTypeShiage->isChecked()) {
        CkTypeShiageRange->setEnabled(true);
        typeShiageRange();
    }
}

void FPrint::FillKamokuYoso(int g, int index, int firstRow)
{
    KamokuGrid* grid = this->grid(g, index);
    const int max = g == 1 ? 5 : 6;
    std::array<QString, 7> codes;
    for (int r = 1; r <= max; ++r) {
        const QString c = grid->code(r);
        codes[size_t(r)] = r >= firstRow || c.isEmpty() ? QStringLiteral("000") : c;
    }
    const auto& rows = g == 1 ? opt_.kamokuKan : opt_.kamokuKaiKan;
    for (int i = firstRow; i <= gridRows(g); ++i)
        grid->fill(i, FPrint_logic::KamokuCandidates(rows, i, codes));
}

void FPrint::LockKamokuYoso(int g, int index, int firstRow)
{
    KamokuGrid* grid = this->grid(g, index);
    for (int i = firstRow; i <= gridRows(g); ++i)
        grid->lock(i, !grid->hasEntries(i));
    const int max = g == 1 ? 5 : 6;
    for (int level = 1; level <= max; ++level)
        if (QLabel* l = levelLabel(g, level))
            l->setEnabled(level <= gridRows(g) && (!this->grid(g, 1)->locked(level) || !this->grid(g, 2)->locked(level)));
}

void FPrint::kamokuRange(int g)
{
    QCheckBox* report = g == 1 ? Check9 : Check34;
    QCheckBox* range = g == 1 ? Check16 : Check35;
    QLineEdit* start = g == 1 ? Text5 : Text16;
    if (range->isChecked() && report->isChecked()) {
        start->setEnabled(true);
        LockKamokuYoso(g, 1, 1);
        LockKamokuYoso(g, 2, 1);
    } else {
        start->setEnabled(false);
        for (int level = 1; level <= 6; ++level)
            if (QLabel* l = levelLabel(g, level))
                l->setEnabled(false);
        for (int i = 1; i <= 6; ++i) {
            grid(g, 1)->lock(i, true);
            grid(g, 2)->lock(i, true);
        }
    }
}

void FPrint::kamokuReport(int g)
{
    QCheckBox* report = g == 1 ? Check9 : Check34;
    QCheckBox* range = g == 1 ? Check16 : Check35;
    QComboBox* qty = g == 1 ? Combo19 : Combo58;
    (g == 1 ? GwKamoku1 : GwKamoku2) = report->isChecked() ? 1 : 0;
    range->setEnabled(report->isChecked());
    qty->setEnabled(report->isChecked());
    kamokuRange(g);
    CheckDiff[size_t(g)]->setEnabled(report->isChecked());
    CheckDiff_Click(g);
    SetKamokuBikoLink();
}

void FPrint::kamokuChosen(int g, int index, int row)
{
    if (loading_)
        return;
    FillKamokuYoso(g, index, row + 1);
    LockKamokuYoso(g, index, row + 1);
    if (index != 1)
        return;
    KamokuGrid* start = grid(g, 1);
    KamokuGrid* end = grid(g, 2);
    const QString endCode = end->code(row);
    if (!endCode.isEmpty() && endCode != QStringLiteral("000"))
        return;
    for (int r = 1; r < row; ++r)
        if (start->code(r) != end->code(r))
            return;
    QComboBox* e = end->row(row);
    if (start->row(row)->currentIndex() < e->count()) {
        const QSignalBlocker b(e);
        e->setCurrentIndex(start->row(row)->currentIndex());
    }
    FillKamokuYoso(g, 2, row + 1);
    LockKamokuYoso(g, 2, row + 1);
}

void FPrint::typeShiageRange()
{
    const bool on = CkTypeShiageRange->isChecked() && CkTypeShiage->isChecked();
    CmbShiage2->setEnabled(on);
    TxtTypeShiageStart->setEnabled(on);
    const bool types = on && CmbShiage2->currentIndex() > 0;
    CmbTypeFrom1->setEnabled(types);
    CmbTypeTo1->setEnabled(types);
    const bool rooms = types && CmbTypeFrom1->currentIndex() > 0 && CmbTypeTo1->currentIndex() > 0;
    CmbFloorFrom1->setEnabled(rooms);
    CmbFloorTo1->setEnabled(rooms);
}

void FPrint::CmbShiage2_Rule()
{
    if (CmbShiage2->currentIndex() <= 0) {
        for (QComboBox* c : {CmbTypeFrom1, CmbTypeTo1, CmbFloorFrom1, CmbFloorTo1}) {
            setList(c, {});
            c->setEnabled(false);
        }
        return;
    }
    List types;
    try {
        types = FPrint_logic::FillTypeCombo(project_.connection(), dataOf(CmbShiage2));
    } catch (const platform::Error& e) {
        platform::msgBox(QString::number(e.number()) + QStringLiteral(" ") + e.description(), mb::Critical,
                         QStringLiteral("ｴﾗｰﾒｯｾｰｼﾞ"));
    }
    setList(CmbTypeFrom1, types);
    setList(CmbTypeTo1, types);
    CmbTypeFrom1->setEnabled(true);
    CmbTypeTo1->setEnabled(true);
    setList(CmbFloorFrom1, {});
    setList(CmbFloorTo1, {});
}

void FPrint::typeFloorRule(bool toType)
{
    if (!toType && loading_)
        return;
    if (!toType)
        fromTo(CmbTypeFrom1, CmbTypeTo1);
    const QString keepFrom = shown(CmbFloorFrom1), keepTo = shown(CmbFloorTo1);
    const bool off = toType ? (CmbTypeFrom1->currentIndex() <= 0 || CmbTypeTo1->currentIndex() <= 0)
                            : CmbTypeFrom1->currentIndex() <= 0;
    if (off) {
        for (QComboBox* c : {CmbFloorFrom1, CmbFloorTo1}) {
            setList(c, {});
            c->setEnabled(false);
        }
        return;
    }
    std::pair<List, List> rooms;
    try {
        rooms = FPrint_logic::FillTypeHeyaCombo(project_.connection(), dataOf(CmbShiage2),
                                                QString::number(CmbTypeFrom1->currentData().toInt()),
                                                QString::number(CmbTypeTo1->currentData().toInt()));
    } catch (const platform::Error& e) {
        platform::msgBox(QString::number(e.number()) + QStringLiteral(" ") + e.description(), mb::Critical,
                         QStringLiteral("ｴﾗｰﾒｯｾｰｼﾞ"));
    }
    setList(CmbFloorFrom1, rooms.first);
    setList(CmbFloorTo1, rooms.second);
    if (toType) {
        const QSignalBlocker b1(CmbFloorFrom1), b2(CmbFloorTo1);
        if (!keepFrom.isEmpty())
            CmbFloorFrom1->setCurrentIndex(CmbFloorFrom1->findText(keepFrom));
        if (!keepTo.isEmpty())
            CmbFloorTo1->setCurrentIndex(CmbFloorTo1->findText(keepTo));
    }
    const bool on = CkTypeShiageRange->isChecked() && CkTypeShiage->isChecked();
    CmbFloorFrom1->setEnabled(on);
    CmbFloorTo1->setEnabled(on);
}

void FPrint::SetKamokuBikoLink()
{
    const bool linked = ObKamokuBiko[1]->isChecked() && (Check9->isChecked() || Check34->isChecked());
    if (linked) {
        Check4->setChecked(true);
        Check4->setEnabled(false);
        Check12->setChecked(false);
        Check12->setEnabled(false);
        CheckDiff[0]->setChecked(false);
        CheckDiff[0]->setEnabled(false);
        CheckDiff_Click(0);
        if (tab3Shown_) {
            CkTypeBui->setChecked(true);
            CkTypeBui->setEnabled(false);
            CkTypeBuiRange->setChecked(false);
            CkTypeBuiRange->setEnabled(false);
            CheckDiff[3]->setChecked(false);
            CheckDiff[3]->setEnabled(false);
            CheckDiff_Click(3);
        }
        BuibetsuPageOut->setEnabled(false);
        BuibetsuPageOut_Type->setEnabled(false);
        return;
    }
    enableBox(Check4, true);
    if (Check4->isChecked()) {
        Check12->setEnabled(true);
        CheckDiff[0]->setEnabled(true);
        BuibetsuPageOut->setEnabled(true);
        CheckDiff_Click(0);
    }
    if (tab3Shown_) {
        enableBox(CkTypeBui, true);
        if (CkTypeBui->isChecked()) {
            CkTypeBuiRange->setEnabled(true);
            CheckDiff[3]->setEnabled(true);
            BuibetsuPageOut_Type->setEnabled(true);
            CheckDiff_Click(3);
        }
    }
}

void FPrint::SetOutputReports()
{
    const bool excel = Gwout == 2;
    const QList<QCheckBox*> noExcel = {Check22,      Check25,      Check31,       Check27,       Check6,
                                       CkTateKai,    Check7,       Check8,        Check10,       Check1,
                                       Check11,      Check2,       Check3,        Check18,       CkTypeHikaku,
                                       CkTypeTateKei, CkTypeTateHon, CkTypeTateSyu, CkTypeTateT};
    for (QCheckBox* b : noExcel) {
        if (excel)
            b->setChecked(false);
        enableBox(b, !excel);
    }
    const bool linked = ObKamokuBiko[1]->isChecked();
    enableBox(Check4, !linked);
    enableBox(Check5, true);
    enableBox(CkTypeShiage, true);
    enableBox(Check9, true);
    if (!links_.listRight) {
        Check1->setChecked(false);
        Check1->setEnabled(false);
        Check3->setChecked(false);
        Check3->setEnabled(false);
    }
}

void FPrint::Select_All(int flag)
{
    const int tab = SSTab1->currentIndex();
    const bool excel = Gwout == 2;
    auto set = [&](QCheckBox* b, bool on) {
        if (!on || (b->isEnabled() && registered(b->objectName())))
            b->setChecked(on);
    };
    if (tab == 0) {
        if (flag == 1) {
            QList<QCheckBox*> boxes = excel ? QList<QCheckBox*>{Check4, Check5, Check9}
                                            : QList<QCheckBox*>{Check22, Check4, Check5, Check25, Check31, Check27, Check6,
                                                                CkTateKai, Check7, Check8, Check9, Check10};
            if (Check34->isVisible() || opt_.kaiKamokuSel == 1)
                boxes << Check34;
            for (QCheckBox* b : boxes)
                set(b, true);
        } else {
            for (QCheckBox* b : {Check22, Check4, Check5, Check25, Check31, Check27, Check6, CkTateKai, Check7, Check8, Check9,
                                 Check34, Check10, Check36, Check12, CheckDiff[0], Check13, Check26, Check32, Check14,
                                 Check15, CkTateKaiRange, Check30, Check33, Check16, CheckDiff[1], Check35, CheckDiff[2],
                                 Check17})
                if (b->isEnabled() || b == Check4)
                    b->setChecked(false);
            for (QLineEdit* e : {Text1, Text2, Text12, Text13, Text17, Text4, TxtTateKaiStart, Text14, Text15, Text5,
                                 Text16, Text6})
                e->clear();
        }
    } else if (tab == 1) {
        if (flag == 1) {
            if (!excel)
                for (QCheckBox* b : {Check11, Check2, Check3})
                    set(b, true);
        } else {
            for (QCheckBox* b : {Check1, Check11, Check2, Check3, Check18, Check20, Check21})
                b->setChecked(false);
            for (QLineEdit* e : {Text9, Text10, Text11})
                e->clear();
        }
    } else if (tab == 2) {
        if (flag == 1) {
            const QList<QCheckBox*> boxes = excel ? QList<QCheckBox*>{CkTypeBui, CkTypeShiage}
                                                  : QList<QCheckBox*>{CkTypeBui, CkTypeShiage, CkTypeHikaku, CkTypeTateKei,
                                                                      CkTypeTateHon, CkTypeTateSyu, CkTypeTateT};
            for (QCheckBox* b : boxes)
                set(b, true);
        } else {
            if (!(Check9->isChecked() && ObKamokuBiko[1]->isChecked()))
                CkTypeBui->setChecked(false);
            for (QCheckBox* b : {CkTypeShiage, CkTypeHikaku, CkTypeTateKei, CkTypeTateHon, CkTypeTateSyu, CkTypeTateT,
                                 CkTypeBuiRange, CkTypeShiageRange, CkTypeHikakuRange, CkTypeTateKeiRange,
                                 CkTypeTateHonRange, CkTypeTateSyuRange, CkTypeTateTRange, CheckDiff[3],
                                 BuibetsuPageOut_Type})
                b->setChecked(false);
            for (QLineEdit* e : {TxtTypeBuiStart, TxtTypeShiageStart, TxtTypeHikakuStart, TxtTypeTateKeiStart,
                                 TxtTypeTateHonStart, TxtTypeTateSyuStart, TxtTypeTateTStart})
                e->clear();
        }
    }
}

void FPrint::connectRules()
{
    // Report boxes with plain ranges.
    auto plain = [this](QCheckBox* box, int* flag, QCheckBox* range, QList<QWidget*> controls) {
        reportBox(box, flag, range, controls, [=, this] { plainRange(box, range, controls); });
    };
    plain(Check22, &GwBuisiryou, Check36, {Combo22});
    plain(Check25, &GwSHikaku, Check26, {Combo9, Text12});
    plain(Check31, &GwTateguk, Check32, {Combo17, Text13});
    plain(Check27, &GwTateguhon, Check14, {Combo57, Text17});
    plain(Check6, &GwTategu, Check15, {Combo6, Combo14, Combo29, Combo30, Text4});
    plain(Check10, &GwBubun, Check17, {Combo10, Combo18, Text6});
    plain(Check3, &GwSiagel, Check21, {Combo20, Combo21, Text11});
    reportBox(CkTateKai, nullptr, CkTateKaiRange, {CmbNaigai3, CmbShiage8, TxtTateKaiStart},
              [this] {
                  for (QWidget* w : {static_cast<QWidget*>(CmbNaigai3), static_cast<QWidget*>(CmbShiage8),
                                     static_cast<QWidget*>(TxtTateKaiStart)})
                      w->setEnabled(CkTateKaiRange->isChecked());
              });
    for (auto [box, syu, labels] : {std::tuple{Check27, CkTateHonSyu, &lblTateHonSyu}, std::tuple{Check6, CkTateSyu, &lblTateSyu}}) {
        connect(box, &QCheckBox::toggled, this, [this, syu, labels](bool on) {
            const bool en = on && opt_.kaiKamokuTategu == 1;
            syu->setEnabled(en);
            (*labels)[0]->setEnabled(en);
            (*labels)[1]->setEnabled(en);
        });
    }
    // The by-part summary.
    reportBox(Check4, &GwBuisyukei, Check12, {Combo23, Combo24, Check23, Combo3, Combo11, Check24, Combo25, Combo26, Text1},
              [this] { Check12_Click(); });
    connect(Check4, &QCheckBox::toggled, this, [this](bool on) {
        CheckDiff[0]->setEnabled(on);
        BuibetsuPageOut->setEnabled(on);
        CheckDiff_Click(0);
    });
    connect(Combo23, &QComboBox::currentIndexChanged, this, [this] {
        if (loading_)
            return;
        Check23->setEnabled(false);
        Check24->setEnabled(false);
        Combo24->setEnabled(true);
        Combo24_Rule();
    });
    connect(Combo24, &QComboBox::currentIndexChanged, this, [this] { Combo24_Rule(); });
    connect(Check23, &QCheckBox::toggled, this, [this](bool on) {
        Combo3->setEnabled(on);
        Combo11->setEnabled(on);
        if (on)
            Check24->setChecked(false);
    });
    connect(Check24, &QCheckBox::toggled, this, [this] {
        if (!loading_)
            Check12_Click();
    });
    connect(Combo3, &QComboBox::currentIndexChanged, this, [this] { fromTo(Combo3, Combo11); });
    connect(Combo25, &QComboBox::currentIndexChanged, this, [this] { fromTo(Combo25, Combo26); });
    for (int i = 0; i < 4; ++i) {
        connect(CheckDiff[size_t(i)], &QCheckBox::toggled, this, [this, i] { CheckDiff_Click(i); });
        connect(CommandDiff[size_t(i)], &QPushButton::clicked, this, [this, i] { CommandDiff_Click(i); });
    }
    connect(BuibetsuPageOut, &QCheckBox::toggled, this, [this] { BuibetsuPageOut_Click(); });
    // The finish and timber calculation sheets.
    for (Sheet* s : {shiageSheet_.get(), mokuSheet_.get()}) {
        int* flag = s->timber ? &GwMokuzaik : &GwSiagek;
        reportBox(s->report, flag, s->range, {s->naigai, s->kbn, s->floorFrom, s->floorTo, s->roomFrom, s->roomTo, s->start},
                  [this, s] { sheetRange(*s); });
        connect(s->naigai, &QComboBox::currentIndexChanged, this, [this, s] { sheetClassRule(*s); });
        connect(s->kbn, &QComboBox::currentIndexChanged, this, [this, s] { sheetClassRule(*s); });
        connect(s->floorFrom, &QComboBox::currentIndexChanged, this, [this, s] {
            if (loading_)
                return;
            fromTo(s->floorFrom, s->floorTo);
            sheetFloorRule(*s, false);
        });
        connect(s->floorTo, &QComboBox::currentIndexChanged, this, [this, s] { sheetFloorRule(*s, true); });
        connect(s->roomFrom, &QComboBox::currentIndexChanged, this, [this, s] {
            if (shown(s->floorFrom) == shown(s->floorTo))
                fromTo(s->roomFrom, s->roomTo);
        });
    }
    connect(Check5, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            Check13->setEnabled(!BuibetsuPageOut->isChecked());
        else
            BuibetsuPageOut->setChecked(false);
    });
    // The timber summary.
    reportBox(Check7, &GwMokuzais, Check30, {Combo31, Combo32, Combo33, Combo34, Text14}, [this] { Check30_Click(); });
    connect(Combo31, &QComboBox::currentIndexChanged, this, [this] { Combo32_Rule(); });
    connect(Combo32, &QComboBox::currentIndexChanged, this, [this] { Combo32_Rule(); });
    connect(Combo33, &QComboBox::currentIndexChanged, this, [this] {
        const int n = dataOf(Combo31);
        const bool empty = n >= 1 && n <= 3 && opt_.shiageKbnList[size_t(n)].empty();
        if (Combo32->currentIndex() <= 0 && ((n != 1 && n != 2) || !empty)) {
            setList(Combo33, {});
            setList(Combo34, {});
            return;
        }
        fromTo(Combo33, Combo34);
    });
    // The cost-item summaries.
    for (int g : {1, 2}) {
        QCheckBox* report = g == 1 ? Check9 : Check34;
        QCheckBox* range = g == 1 ? Check16 : Check35;
        connect(report, &QCheckBox::toggled, this, [this, g] { kamokuReport(g); });
        connect(range, &QCheckBox::toggled, this, [this, g] { kamokuRange(g); });
        for (int index : {1, 2})
            connect(grid(g, index), &KamokuGrid::chosen, this, [this, g, index](int row) { kamokuChosen(g, index, row); });
    }
    for (QRadioButton* b : ObKamokuBiko)
        connect(b, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                SetKamokuBikoLink();
        });
    // The lists of tab 1.
    reportBox(Check1, &GwPruf, Check20, {Combo1, Text9, Text10}, [this] { Check20_Click(); });
    connect(Combo1, &QComboBox::currentIndexChanged, this, [this] { Combo1_Click(); });
    connect(Check11, &QCheckBox::toggled, this, [this](bool on) { GwPruferr = on ? 1 : 0; });
    connect(Check2, &QCheckBox::toggled, this, [this](bool on) { GwToroku = on ? 1 : 0; });
    connect(Check18, &QCheckBox::toggled, this, [this](bool on) { GwMitorok = on ? 1 : 0; });
    connect(Combo20, &QComboBox::currentIndexChanged, this, [this] { fromTo(Combo20, Combo21); });
    connect(Combo10, &QComboBox::currentIndexChanged, this, [this] { fromTo(Combo10, Combo18); });
    connect(Combo6, &QComboBox::currentIndexChanged, this, [this] {
        if (!loading_)
            fromTo(Combo6, Combo14);
    });
    // The type take-off tab.
    auto typeRange = [this](QCheckBox* box, QCheckBox* range, QList<QWidget*> controls) {
        reportBox(box, nullptr, range, controls, [=] {
            const bool on = box->isChecked() && range->isChecked();
            for (QWidget* w : controls)
                w->setEnabled(on);
        });
    };
    typeRange(CkTypeBui, CkTypeBuiRange, {CmbShiage1, CmbBuiFrom1, CmbBuiTo1, TxtTypeBuiStart});
    connect(CkTypeBui, &QCheckBox::toggled, this, [this](bool on) {
        CheckDiff[3]->setEnabled(on);
        BuibetsuPageOut_Type->setEnabled(on);
        if (!on) {
            CommandDiff[3]->setEnabled(false);
            TextDiff[3]->setEnabled(false);
        } else {
            CheckDiff_Click(3);
        }
    });
    reportBox(CkTypeShiage, nullptr, CkTypeShiageRange,
              {CmbShiage2, CmbTypeFrom1, CmbTypeTo1, CmbFloorFrom1, CmbFloorTo1, TxtTypeShiageStart},
              [this] { typeShiageRange(); });
    connect(CkTypeShiage, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            CkTypeShiageRange->setEnabled(!BuibetsuPageOut_Type->isChecked());
        else
            BuibetsuPageOut_Type->setChecked(false);
    });
    connect(BuibetsuPageOut_Type, &QCheckBox::toggled, this, [this] { BuibetsuPageOut_Type_Click(); });
    typeRange(CkTypeHikaku, CkTypeHikakuRange, {CmbShiage3, TxtTypeHikakuStart});
    typeRange(CkTypeTateKei, CkTypeTateKeiRange, {CmbShiage4, TxtTypeTateKeiStart});
    typeRange(CkTypeTateHon, CkTypeTateHonRange, {CmbShiage5, TxtTypeTateHonStart});
    typeRange(CkTypeTateSyu, CkTypeTateSyuRange, {CmbZairyouFrom1, CmbZairyouTo1, CmbNaigai1, CmbShiage6, TxtTypeTateSyuStart});
    typeRange(CkTypeTateT, CkTypeTateTRange, {CmbNaigai2, CmbShiage7, TxtTypeTateTStart});
    for (auto [box, syu, a, b] : {std::tuple{CkTypeTateHon, CkTypeHonSyu, 2, 3}, std::tuple{CkTypeTateSyu, CkTypeSyu, 2, 3}}) {
        auto* labels = box == CkTypeTateHon ? &lblTateHonSyu : &lblTateSyu;
        connect(box, &QCheckBox::toggled, this, [syu, labels, a, b](bool on) {
            syu->setEnabled(on);
            (*labels)[size_t(a)]->setEnabled(on);
            (*labels)[size_t(b)]->setEnabled(on);
        });
    }
    connect(CmbShiage2, &QComboBox::currentIndexChanged, this, [this] { CmbShiage2_Rule(); });
    connect(CmbTypeFrom1, &QComboBox::currentIndexChanged, this, [this] { typeFloorRule(false); });
    connect(CmbTypeTo1, &QComboBox::currentIndexChanged, this, [this] { typeFloorRule(true); });
    connect(CmbFloorFrom1, &QComboBox::currentIndexChanged, this, [this] {
        if (!loading_ && shown(CmbTypeFrom1) == shown(CmbTypeTo1))
            fromTo(CmbFloorFrom1, CmbFloorTo1);
    });
    connect(CmbBuiFrom1, &QComboBox::currentIndexChanged, this, [this] { fromTo(CmbBuiFrom1, CmbBuiTo1); });
    connect(CmbZairyouFrom1, &QComboBox::currentIndexChanged, this, [this] { fromTo(CmbZairyouFrom1, CmbZairyouTo1); });
    // Output target, date, buttons.
    connect(Option1, &QRadioButton::toggled, this, [this](bool on) {
        if (on) {
            Gwout = 1;
            SetOutputReports();
        }
    });
    connect(Option2, &QRadioButton::toggled, this, [this](bool on) {
        if (on) {
            Gwout = 0;
            SetOutputReports();
        }
    });
    connect(Option3, &QRadioButton::toggled, this, [this](bool on) {
        if (on) {
            Gwout = 2;
            SetOutputReports();
        }
    });
    connect(Check19, &QCheckBox::toggled, this, [this] { Check19_Click(); });
    connect(Combo2, &QComboBox::currentIndexChanged, this, [this] { Combo2_LostFocus(); });
    connect(Com_All, &QPushButton::clicked, this, [this] { Select_All(1); });
    connect(Com_All2, &QPushButton::clicked, this, [this] { Select_All(0); });
    connect(Command1[0], &QPushButton::clicked, this, [this] { Command1_Click(FPrint_logic::RunCommand::Ok); });
    connect(Command1[1], &QPushButton::clicked, this, [this] { Command1_Click(FPrint_logic::RunCommand::Issiki); });
    connect(Command2, &QPushButton::clicked, this, [this] {
        setEnabled(false);
        if (parentWidget() && parentWidget()->inherits("QMdiSubWindow"))
            parentWidget()->close();
        else
            close();
    });
}

// ---- load ----

namespace {

void addItems(QComboBox* c, std::initializer_list<std::pair<const char*, int>> items)
{
    const QSignalBlocker b(c);
    c->clear();
    for (const auto& [t, d] : items)
        c->addItem(QString::fromUtf8(t), d);
    c->setCurrentIndex(-1);
}

} // namespace

void FPrint::fillFinishClassLists()
{
    List entries{ListEntry{}};
    for (const auto& fc : opt_.finishClasses)
        entries.push_back({QString::number(fc.code) + QStringLiteral(" ") + fc.name, fc.code});
    for (QComboBox* c : {Combo22, Combo24, Combo28, Combo9, Combo17, Combo57, Combo30, CmbShiage8, Combo32, Combo36, CmbShiage1,
                         CmbShiage2, CmbShiage3, CmbShiage4, CmbShiage5, CmbShiage6, CmbShiage7})
        setList(c, entries);
}

void FPrint::InitLists()
{
    loading_ = true;
    const QString& k = opt_.kaiSiji;
    const QString floorWord = k == QStringLiteral("2") ? QStringLiteral("ﾀｲﾌﾟ") : QStringLiteral("階");
    if (k.isEmpty() || k == QStringLiteral("1") || k == QStringLiteral("2")) {
        Check24->setText(floorWord);
        for (const char* n : {"Label31", "Label46", "Label47"})
            if (auto* l = findChild<QLabel*>(QString::fromLatin1(n)))
                l->setText(floorWord);
        Check34->setText(k == QStringLiteral("2") ? QStringLiteral("科目別集計表(ﾀｲﾌﾟ別)") : QStringLiteral("科目別集計表(階別)"));
        if (k != QStringLiteral("1")) {
            const QString per = k == QStringLiteral("2") ? QStringLiteral("ﾀｲﾌﾟ別に集計する") : QStringLiteral("階別に集計する");
            CkTateHonSyu->setText(per);
            CkTateSyu->setText(per);
        }
    }
    const bool perType = opt_.kaiKamokuTategu == 1 && k != QStringLiteral("1");
    for (QWidget* w : {static_cast<QWidget*>(CkTateHonSyu), static_cast<QWidget*>(CkTateSyu),
                       static_cast<QWidget*>(lblTateHonSyu[0]), static_cast<QWidget*>(lblTateHonSyu[1]),
                       static_cast<QWidget*>(lblTateSyu[0]), static_cast<QWidget*>(lblTateSyu[1])})
        w->setVisible(perType);
    if (!perType) {
        CkTateHonSyu->setChecked(false);
        CkTateSyu->setChecked(false);
        opt_.kaiKamokuTategu = 0;
    }
    for (QComboBox* c : {Combo23, Combo31})
        addItems(c, {{"", 0}, {"内部", 1}, {"外部", 2}});
    for (QComboBox* c : {Combo27, Combo35})
        addItems(c, {{"", 0}, {"内部", 1}, {"外部", 2}, {"雑", 3}});
    for (QComboBox* c : {Combo29, CmbNaigai3, CmbNaigai1, CmbNaigai2})
        addItems(c, {{"", 0}, {"内部", 1}, {"外部", 2}, {"内外なし", 3}});
    for (QComboBox* c : {Combo6, Combo14, CmbZairyouFrom1, CmbZairyouTo1})
        addItems(c, {{"", 0}, {"1 塗装", 1}, {"2 ｶﾞﾗｽ", 2}, {"3 ﾓﾙﾀﾙｺｰｷﾝｸﾞ", 3}, {"5 金物", 5}, {"7 内装", 6}, {"6 その他", 7}});
    for (QComboBox* c : {Combo19, Combo58})
        addItems(c, {{"数量１", 1}, {"数量２", 2}});
    addItems(Combo1, {{" ", 0}, {"建物概要", 1}, {"建具拾い", 2}, {"仕上表", 3}, {"仕上拾い", 4}, {"木材拾い", 5}});
    addItems(Combo2, {{"9999年99月99日", 0}, {"9999／99／99", 1}, {"9999．99．99", 2}});
    {
        const QSignalBlocker b(Combo2);
        Combo2->setCurrentIndex(0);
    }
    fillFinishClassLists();
    List parts;
    if (!opt_.parts.empty()) {
        parts.push_back({});
        parts.insert(parts.end(), opt_.parts.begin(), opt_.parts.end());
    }
    for (QComboBox* c : {Combo3, Combo11, Combo20, Combo21, CmbBuiFrom1, CmbBuiTo1})
        setList(c, parts);
    chkBuiSumV32Type->setVisible(opt_.v3Opt1 == 1 && opt_.blankLines == 0 && opt_.specLines == 0);
    chkBuiSumV32Type->setChecked(false);

    for (int g : {1, 2}) {
        const int max = g == 1 ? 5 : 6;
        const auto& elements = g == 1 ? opt_.elements1 : opt_.elements2;
        for (int level = 1; level <= max; ++level) {
            QLabel* l = levelLabel(g, level);
            l->setText(QStringLiteral("未選択"));
            if (const auto name = FPrint_logic::ElementName(elements[size_t(level)], opt_.kaiSiji))
                l->setText(*name);
            l->setVisible(!l->text().isEmpty());
        }
        const int rows = FPrint_logic::ElementRows(elements, max, opt_.kaiSiji);
        (g == 1 ? kamokuRows_ : kaiKamokuRows_) = rows;
        kamokuTilde_[size_t(g)]->setVisible(rows > 0);
        for (int index : {1, 2}) {
            grid(g, index)->setRowCount(rows);
            FillKamokuYoso(g, index, 1);
        }
    }
    if (opt_.kaiKamokuSel != 1) {
        for (QWidget* w : std::initializer_list<QWidget*>{Check34, Check35, Combo58, Text16, ssR[1], ssR[2], CheckDiff[2],
                                                          CommandDiff[2], TextDiff[2]})
            w->hide();
        for (int level = 1; level <= 6; ++level)
            kamokuLabels2[size_t(level)]->hide();
        kaiKamokuFrame_->hide();
        CheckDiff[2]->setEnabled(false);
        CheckDiff_Click(2);
    }
    setList(Combo10, opt_.portions.empty() ? List{} : [&] {
        List p{ListEntry{}};
        p.insert(p.end(), opt_.portions.begin(), opt_.portions.end());
        return p;
    }());
    setList(Combo18, [&] {
        List p;
        if (!opt_.portions.empty()) {
            p.push_back({});
            p.insert(p.end(), opt_.portions.begin(), opt_.portions.end());
        }
        return p;
    }());
}

bool FPrint::loadLists()
{
    try {
        opt_ = FPrint_logic::LoadScreenOptions(project_.connection(), project_.options().kaibetuSiji);
        return true;
    } catch (const platform::Error& e) {
        platform::msgBox(QString::number(e.number()) + QStringLiteral(" ") + e.description(), mb::Critical,
                         QStringLiteral("ｴﾗｰﾒｯｾｰｼﾞ"));
        return false;
    }
}

bool FPrint::Form_Load()
{
    const QString work = mdlACT::PrintWorkPath(project_.database());
    platform::Messages& box = platform::Messages::current();
    if (!FPrint_logic::GetDb(work, box))
        return false;
    try {
        if (!FPrint_logic::GetDbMS(project_.connection(), box, stored_))
            return false;
    } catch (const platform::Error&) {
        box.msgBox(mdlACT::kDbOpenFailed, mb::Exclamation);
        return false;
    }
    ProgressBar1->hide();
    if (!loadLists())
        return false;
    InitLists();
    Read_Print_Infomation1();
    LoadTypeTab();
    Read_Print_Infomation2();
    switch (project_.options().kaiKamSumKind) {
    case 10: Check34->setText(QStringLiteral("階別科目別集計")); break;
    case 11: Check34->setText(QStringLiteral("科目別階別集計")); break;
    case 20: Check34->setText(QStringLiteral("ﾀｲﾌﾟ別科目別集計")); break;
    case 21: Check34->setText(QStringLiteral("科目別ﾀｲﾌﾟ別集計")); break;
    default: break;
    }
    SetTab3();
    markUnregistered();
    loaded_ = true;
    if (links_.host)
        links_.host->printMode(true);
    return true;
}

void FPrint::SetTab3()
{
    const std::optional<int> v = FPrint_logic::TypeCoexistValue(project_.connection());
    if (v && *v != 0) {
        if (links_.host)
            links_.host->zoomButtons(false);
        return;
    }
    if (!v) {
        platform::msgBox(mdlACT::kTableOpenFailed, mb::Exclamation, QStringLiteral("帳票出力指示(SetTab3)"));
        platform::msgBox(mdlACT::kOpenError, mb::OKOnly);
    }
    for (QCheckBox* b : {CkTypeBui, CkTypeBuiRange, CheckDiff[3], BuibetsuPageOut_Type, CkTypeShiage, CkTypeShiageRange,
                         CkTypeHikaku, CkTypeHikakuRange, CkTypeTateKei, CkTypeTateKeiRange, CkTypeTateHon, CkTypeHonSyu,
                         CkTypeTateHonRange, CkTypeTateSyu, CkTypeSyu, CkTypeTateSyuRange, CkTypeTateT, CkTypeTateTRange})
        b->setChecked(false);
    TextDiff[3]->clear();
    for (QLineEdit* e : {TxtTypeBuiStart, TxtTypeShiageStart, TxtTypeHikakuStart, TxtTypeTateKeiStart, TxtTypeTateHonStart,
                         TxtTypeTateSyuStart, TxtTypeTateTStart})
        e->clear();
    for (QComboBox* c : {CmbShiage1, CmbShiage2, CmbShiage3, CmbShiage4, CmbShiage5, CmbShiage6, CmbShiage7, CmbBuiFrom1,
                         CmbBuiTo1, CmbTypeFrom1, CmbTypeTo1, CmbFloorFrom1, CmbFloorTo1, CmbZairyouFrom1, CmbZairyouTo1,
                         CmbNaigai1, CmbNaigai2})
        if (c->currentIndex() > 0)
            c->setCurrentIndex(0);
    SSTab1->removeTab(SSTab1->indexOf(tab3));
    tab3->hide();
    tab3Shown_ = false;
}

void FPrint::markUnregistered()
{
    for (const auto& r : FPrint_logic::NumberedReports()) {
        auto* box = qobject_cast<QCheckBox*>(controls_.value(r.box));
        if (box && !registered(r.box)) {
            box->setChecked(false);
            box->setEnabled(false);
        }
    }
}

// ---- the restore of the stored selection ----

namespace {

// Selects the first entry whose item data is the stored number (nothing
// for Null or 0).
void matchData(QComboBox* c, const Value& v)
{
    if (noValue(v))
        return;
    const int n = StoredNumber(v);
    for (int i = 0; i < c->count(); ++i)
        if (c->itemData(i).toInt() == n) {
            c->setCurrentIndex(i);
            return;
        }
}

void matchText(QComboBox* c, const Value& v, const std::function<QString(int)>& key)
{
    if (noValue(v))
        return;
    const QString stored = StoredText(v);
    for (int i = 0; i < c->count(); ++i)
        if (key(i) == stored) {
            c->setCurrentIndex(i);
            return;
        }
}

void matchPosition(QComboBox* c, const Value& v)
{
    const int n = StoredNumber(v);
    c->setCurrentIndex(n < c->count() ? n : -1);
}

void restoreStart(QLineEdit* e, const Value& v)
{
    if (!v.isNull() && !v.isEmpty() && StoredNumber(v) != 1)
        e->setText(QString::number(StoredNumber(v)));
}

void tick(QCheckBox* b, const Value& v)
{
    if (StoredNumber(v) == 1)
        b->setChecked(true);
}

void setBox(QCheckBox* b, const Value& v) { b->setChecked(StoredNumber(v) == 1); }

void disable(std::initializer_list<QWidget*> widgets)
{
    for (QWidget* w : widgets)
        w->setEnabled(false);
}

} // namespace

// The stored form of a combo's entries, to match a stored value against.
std::function<QString(int)> FPrint::partKey(const QComboBox* c) const
{
    return [this, c](int i) { return kyotu::PadZeroLB(opt_.partCodes.value(c->itemData(i).toInt()), 3); };
}

std::function<QString(int)> FPrint::floorKey(const QComboBox* c) const
{
    return [this, c](int i) {
        return opt_.kaiSiji == QStringLiteral("2") ? kyotu::PadSpaceLB(QString::number(c->itemData(i).toInt()), 2)
                                                   : c->itemText(i).left(2);
    };
}

namespace {

std::function<QString(int)> roomKey(const QComboBox* c)
{
    return [c](int i) { return kyotu::PadSpaceLB(c->itemText(i), 4); };
}

} // namespace

// The range procedure of a report with a 内外 list N, a class list C and a
// floor pair; `blank` lists the 内外 codes whose empty class list selects
// the blank class (true) or leaves it (false).
void FPrint::restoreRange(const QString& p, QComboBox* n, QComboBox* c, QComboBox* fs, QComboBox* fe, Source k,
                          std::initializer_list<std::pair<int, bool>> blank)
{
    matchData(n, stored_.value(p + QStringLiteral("範囲内外")));
    if (n->currentIndex() <= 0)
        return;
    matchData(c, stored_.value(p + QStringLiteral("範囲仕上区分")));
    bool fill = c->currentIndex() >= 1;
    if (!fill) {
        const int code = n->currentData().toInt();
        for (const auto& [naigai, selectBlank] : blank)
            if (naigai == code && opt_.shiageKbnList[size_t(std::clamp(code, 1, 3))].empty()) {
                if (selectBlank)
                    c->setCurrentIndex(c->count() > 0 ? 0 : -1);
                fill = true;
            }
    }
    if (!fill)
        return;
    fillKai(fs, fe, n->currentIndex(), c->currentIndex() >= 0 ? c->currentData().toInt() : 0, k);
    matchText(fs, stored_.value(p + QStringLiteral("範囲階S")), floorKey(fs));
    matchText(fe, stored_.value(p + QStringLiteral("範囲階E")), floorKey(fe));
}

// The room pair of a calculation sheet, refilled for the restored 内外,
// class and floors; `exterior` fills it for 外部 and says whether it did.
void FPrint::restoreRooms(const QString& p, QComboBox* n, QComboBox* c, QComboBox* fs, QComboBox* fe, QComboBox* rs,
                          QComboBox* re, Source k, const std::function<bool()>& exterior)
{
    if (n->currentIndex() <= 0)
        return;
    const int code = n->currentData().toInt();
    const int cls = c->currentIndex() >= 0 ? c->currentData().toInt() : 0;
    bool filled = false;
    if (code == 1) {
        if (c->currentIndex() >= 1 || opt_.shiageKbnList[1].empty()) {
            if (fs->currentIndex() > 0 && fe->currentIndex() > 0) {
                fillHeya(rs, re, n->currentIndex(), cls, floorValue(fs), floorValue(fe), k, false);
                filled = true;
            } else if (opt_.kaiSiji == QStringLiteral("1")) {
                fillHeya(rs, re, n->currentIndex(), cls, QString(), QString(), k, false);
                filled = true;
            }
        }
    } else if (code == 2) {
        filled = exterior();
    } else {
        fillHeya(rs, re, n->currentIndex(), 0, QString(), QString(), k, false);
        filled = true;
    }
    if (filled) {
        matchText(rs, stored_.value(p + QStringLiteral("範囲部屋S")), roomKey(rs));
        matchText(re, stored_.value(p + QStringLiteral("範囲部屋E")), roomKey(re));
    }
}

void FPrint::Read_Print_Infomation1()
{
    auto v = [this](const QString& c) { return stored_.value(c); };

    // 1. Output target and date.
    Option1->setChecked(true);
    Gwout = 1;
    SetOutputReports();
    Check19_Click();
    const QDate today = QDate::currentDate();
    Gwdate = QLocale().toString(today, QLocale::ShortFormat);
    Text3->setText(QString::number(today.year()).rightJustified(4, u' '));
    Text7->setText(QString::number(today.month()).rightJustified(2, u' '));
    Text8->setText(QString::number(today.day()).rightJustified(2, u' '));

    // 2. The proof list.
    disable({Check20, Combo1, Text9, Text10});
    GwPruf = 0;
    if (!noValue(v(QStringLiteral("ﾌﾟﾙｰﾌﾘｽﾄ範囲区分"))))
        matchPosition(Combo1, v(QStringLiteral("ﾌﾟﾙｰﾌﾘｽﾄ範囲区分")));
    if (!noValue(v(QStringLiteral("ﾌﾟﾙｰﾌﾘｽﾄ範囲SEQS"))))
        Text9->setText(StoredText(v(QStringLiteral("ﾌﾟﾙｰﾌﾘｽﾄ範囲SEQS"))));
    if (!noValue(v(QStringLiteral("ﾌﾟﾙｰﾌﾘｽﾄ範囲SEQE"))))
        Text10->setText(StoredText(v(QStringLiteral("ﾌﾟﾙｰﾌﾘｽﾄ範囲SEQE"))));
    setBox(Check20, v(QStringLiteral("ﾌﾟﾙｰﾌﾘｽﾄ範囲")));
    Check20_Click();

    // 3. The proof error list and the name lists are never restored.
    GwPruferr = 0;
    GwToroku = 0;
    GwMitorok = StoredNumber(v(QStringLiteral("名称未登録ﾘｽﾄ")));
    GwMitorok = 0;
    Check18->setChecked(false);

    // 4. The finish list.
    disable({Check21, Combo20, Combo21, Text11});
    GwSiagel = StoredNumber(v(QStringLiteral("仕上ﾘｽﾄ")));
    tick(Check3, v(QStringLiteral("仕上ﾘｽﾄ")));
    matchText(Combo20, v(QStringLiteral("仕上ﾘｽﾄ範囲部位S")), partKey(Combo20));
    matchText(Combo21, v(QStringLiteral("仕上ﾘｽﾄ範囲部位E")), partKey(Combo21));
    restoreStart(Text11, v(QStringLiteral("仕上ﾘｽﾄ開始頁")));
    setBox(Check21, v(QStringLiteral("仕上ﾘｽﾄ範囲")));
    plainRange(Check3, Check21, {Combo20, Combo21, Text11});

    // 5. The by-part documents.
    disable({Check36, Combo22});
    GwBuisiryou = StoredNumber(v(QStringLiteral("部位別資料")));
    tick(Check22, v(QStringLiteral("部位別資料")));
    matchData(Combo22, v(QStringLiteral("部位別資料範囲仕上区分")));
    setBox(Check36, v(QStringLiteral("部位別資料範囲")));
    plainRange(Check22, Check36, {Combo22});

    // 6. The by-part summary.
    disable({Check12, Combo23, Combo24, Check23, Combo3, Combo11, Check24, Combo25, Combo26, Text1});
    CheckDiff[0]->setChecked(false);
    CheckDiff[0]->setEnabled(false);
    CheckDiff_Click(0);
    GwBuisyukei = StoredNumber(v(QStringLiteral("部位別集計表")));
    BuibetsuPageOut->setEnabled(false);
    if (GwBuisyukei == 1) {
        Check4->setChecked(true);
        CheckDiff[0]->setEnabled(true);
        CheckDiff_Click(0);
    }
    restoreRange(QStringLiteral("部位別集計表"), Combo23, Combo24, Combo25, Combo26, Source::Finish, {{1, true}, {2, true}});
    matchText(Combo3, v(QStringLiteral("部位別集計表範囲部位S")), partKey(Combo3));
    matchText(Combo11, v(QStringLiteral("部位別集計表範囲部位E")), partKey(Combo11));
    setBox(Check24, v(QStringLiteral("部位別集計表範囲階")));
    restoreStart(Text1, v(QStringLiteral("部位別集計表開始頁")));
    setBox(Check12, v(QStringLiteral("部位別集計表範囲")));
    Check23->setChecked(true);
    Check12_Click();
    setBox(CheckDiff[0], v(QStringLiteral("部位別集計表比較")));
    TextDiff[0]->setText(StoredText(v(QStringLiteral("部位別集計表比較物件"))).trimmed());
    setBox(BuibetsuPageOut, v(QStringLiteral("部位別集計表頁")));
    setBox(BuibetsuPageOut_Type, v(T + QStringLiteral("部位別集計表頁")));

    // 7. The finish calculation sheet.
    disable({Check13, Combo27, Combo28, Combo4, Combo12, Combo5, Combo13, Text2});
    GwSiagek = StoredNumber(v(QStringLiteral("仕上計算書")));
    tick(Check5, v(QStringLiteral("仕上計算書")));
    restoreRange(QStringLiteral("仕上計算書"), Combo27, Combo28, Combo4, Combo12, Source::Finish,
                 {{1, true}, {2, true}, {3, false}});
    restoreRooms(QStringLiteral("仕上計算書"), Combo27, Combo28, Combo4, Combo12, Combo5, Combo13, Source::Finish, [&] {
        if (Combo28->currentIndex() >= 1 || opt_.shiageKbnList[2].empty()) {
            fillHeya(Combo5, Combo13, Combo27->currentIndex(), Combo28->currentIndex() >= 0 ? Combo28->currentData().toInt() : 0,
                     QString(), QString(), Source::Finish, false);
            return true;
        }
        return false;
    });
    restoreStart(Text2, v(QStringLiteral("仕上計算書開始頁")));
    setBox(Check13, v(QStringLiteral("仕上計算書範囲")));
    if (BuibetsuPageOut->isChecked())
        BuibetsuPageOut_Click();
    else
        Check13_Click();

    // 8 and 9. The finish comparison and the fittings calculation sheet.
    disable({Check26, Combo9, Text12});
    GwSHikaku = StoredNumber(v(QStringLiteral("仕上比較表")));
    tick(Check25, v(QStringLiteral("仕上比較表")));
    matchData(Combo9, v(QStringLiteral("仕上比較表範囲仕上区分")));
    restoreStart(Text12, v(QStringLiteral("仕上比較表開始頁")));
    setBox(Check26, v(QStringLiteral("仕上比較表範囲")));
    plainRange(Check25, Check26, {Combo9, Text12});
    disable({Check32, Combo17, Text13});
    GwTateguk = StoredNumber(v(QStringLiteral("建具計算書")));
    tick(Check31, v(QStringLiteral("建具計算書")));
    matchData(Combo17, v(QStringLiteral("建具計算書範囲仕上区分")));
    restoreStart(Text13, v(QStringLiteral("建具計算書開始頁")));
    setBox(Check32, v(QStringLiteral("建具計算書範囲")));
    plainRange(Check31, Check32, {Combo17, Text13});

    // 10. The fittings body summary.
    disable({CkTateHonSyu, lblTateHonSyu[0], lblTateHonSyu[1], Check14, Combo57, Text17});
    GwTateguhon = StoredNumber(v(QStringLiteral("建具本体集計表")));
    tick(Check27, v(QStringLiteral("建具本体集計表")));
    matchData(Combo57, v(QStringLiteral("建具本体集計表範囲仕上区分")));
    restoreStart(Text17, v(QStringLiteral("建具本体集計表開始頁")));
    setBox(Check14, v(QStringLiteral("建具本体集計表範囲")));
    if (opt_.kaiKamokuTategu == 1)
        setBox(CkTateHonSyu, v(QStringLiteral("建具本体集計表階別指示")));
    plainRange(Check27, Check14, {Combo57, Text17});

    // 11. The fittings summary by material class.
    disable({CkTateSyu, lblTateSyu[0], lblTateSyu[1], Check15, Combo6, Combo14, Combo29, Combo30, Text4});
    GwTategu = StoredNumber(v(QStringLiteral("建具集計表")));
    tick(Check6, v(QStringLiteral("建具集計表")));
    matchData(Combo6, v(QStringLiteral("建具集計表材料区分S")));
    matchData(Combo14, v(QStringLiteral("建具集計表材料区分E")));
    if (Combo6->currentIndex() > 0 || Combo14->currentIndex() > 0) {
        matchData(Combo29, v(QStringLiteral("建具集計表範囲内外")));
        if (Combo29->currentIndex() > 0)
            matchData(Combo30, v(QStringLiteral("建具集計表範囲仕上区分")));
    }
    if (StoredNumber(v(QStringLiteral("建具集計表材料区分S"))) == 1 && StoredNumber(v(QStringLiteral("建具集計表材料区分E"))) == 6) {
        Combo6->setCurrentIndex(-1);
        Combo14->setCurrentIndex(-1);
    }
    restoreStart(Text4, v(QStringLiteral("建具集計表開始頁")));
    setBox(Check15, v(QStringLiteral("建具集計表範囲")));
    if (opt_.kaiKamokuTategu == 1)
        setBox(CkTateSyu, v(QStringLiteral("建具集計表階別指示")));
    plainRange(Check6, Check15, {Combo6, Combo14, Combo29, Combo30, Text4});
    for (auto [box, syu, labels] : {std::tuple{Check27, CkTateHonSyu, &lblTateHonSyu}, std::tuple{Check6, CkTateSyu, &lblTateSyu}}) {
        const bool en = box->isChecked() && opt_.kaiKamokuTategu == 1;
        syu->setEnabled(en);
        (*labels)[0]->setEnabled(en);
        (*labels)[1]->setEnabled(en);
    }
}

void FPrint::LoadTypeTab()
{
    auto v = [this](const QString& c) { return stored_.value(T + c); };
    const int cls = StoredNumber(v(QStringLiteral("仕上計算書範囲仕上区分")));
    if (cls != 0) {
        try {
            const List types = FPrint_logic::FillTypeCombo(project_.connection(), cls);
            setList(CmbTypeFrom1, types);
            setList(CmbTypeTo1, types);
        } catch (const platform::Error&) {
        }
    }
    setBox(CkTateKai, stored_.value(QStringLiteral("建具階別集計表")));
    setBox(CkTateKaiRange, stored_.value(QStringLiteral("建具階別集計表範囲")));
    const std::pair<QCheckBox*, QString> boxes[] = {
        {CkTypeBui, QStringLiteral("部位別集計表")},          {CkTypeBuiRange, QStringLiteral("部位別集計表範囲")},
        {CheckDiff[3], QStringLiteral("部位別集計表比較")},    {CkTypeShiage, QStringLiteral("仕上計算書")},
        {CkTypeShiageRange, QStringLiteral("仕上計算書範囲")}, {CkTypeHikaku, QStringLiteral("仕上比較表")},
        {CkTypeHikakuRange, QStringLiteral("仕上比較表範囲")}, {CkTypeTateKei, QStringLiteral("建具計算書")},
        {CkTypeTateKeiRange, QStringLiteral("建具計算書範囲")}, {CkTypeTateHon, QStringLiteral("建具本体集計表")},
        {CkTypeHonSyu, QStringLiteral("建具本体集計表階別指示")}, {CkTypeTateHonRange, QStringLiteral("建具本体集計表範囲")},
        {CkTypeTateSyu, QStringLiteral("建具集計表")},          {CkTypeSyu, QStringLiteral("建具集計表階別指示")},
        {CkTypeTateSyuRange, QStringLiteral("建具集計表範囲")}, {CkTypeTateT, QStringLiteral("建具ﾀｲﾌﾟ別集計表")},
        {CkTypeTateTRange, QStringLiteral("建具ﾀｲﾌﾟ別集計表範囲")}};
    for (const auto& [box, column] : boxes)
        setBox(box, v(column));
    TextDiff[3]->setText(StoredText(v(QStringLiteral("部位別集計表比較物件"))).trimmed());
    auto start = [](QLineEdit* e, const Value& value) {
        if (!value.isNull() && !value.isEmpty() && StoredNumber(value) != 1)
            e->setText(QString::number(StoredNumber(value)));
    };
    start(TxtTateKaiStart, stored_.value(QStringLiteral("建具階別集計表開始頁")));
    start(TxtTypeBuiStart, v(QStringLiteral("部位別集計表開始頁")));
    start(TxtTypeShiageStart, v(QStringLiteral("仕上計算書開始頁")));
    start(TxtTypeHikakuStart, v(QStringLiteral("仕上比較表開始頁")));
    start(TxtTypeTateKeiStart, v(QStringLiteral("建具計算書開始頁")));
    start(TxtTypeTateHonStart, v(QStringLiteral("建具本体集計表開始頁")));
    start(TxtTypeTateSyuStart, v(QStringLiteral("建具集計表開始頁")));
    start(TxtTypeTateTStart, v(QStringLiteral("建具ﾀｲﾌﾟ別集計表開始頁")));
    matchData(CmbNaigai3, stored_.value(QStringLiteral("建具階別集計表範囲内外")));
    matchData(CmbShiage8, stored_.value(QStringLiteral("建具階別集計表範囲仕上区分")));
    matchData(CmbShiage1, v(QStringLiteral("部位別集計表範囲仕上区分")));
    matchData(CmbShiage2, v(QStringLiteral("仕上計算書範囲仕上区分")));
    matchData(CmbShiage3, v(QStringLiteral("仕上比較表範囲仕上区分")));
    matchData(CmbShiage4, v(QStringLiteral("建具計算書範囲仕上区分")));
    matchData(CmbShiage5, v(QStringLiteral("建具本体集計表範囲仕上区分")));
    matchData(CmbNaigai1, v(QStringLiteral("建具集計表範囲内外")));
    matchData(CmbShiage6, v(QStringLiteral("建具集計表範囲仕上区分")));
    matchData(CmbZairyouFrom1, v(QStringLiteral("建具集計表材料区分S")));
    matchData(CmbZairyouTo1, v(QStringLiteral("建具集計表材料区分E")));
    matchData(CmbNaigai2, v(QStringLiteral("建具ﾀｲﾌﾟ別集計表範囲内外")));
    matchData(CmbShiage7, v(QStringLiteral("建具ﾀｲﾌﾟ別集計表範囲仕上区分")));
    matchText(CmbBuiFrom1, v(QStringLiteral("部位別集計表範囲部位S")), partKey(CmbBuiFrom1));
    matchText(CmbBuiTo1, v(QStringLiteral("部位別集計表範囲部位E")), partKey(CmbBuiTo1));
    auto type = [](QComboBox* c) { return [c](int i) { return kyotu::PadSpaceLB(QString::number(c->itemData(i).toInt()), 2); }; };
    matchText(CmbTypeFrom1, v(QStringLiteral("仕上計算書範囲ﾀｲﾌﾟS")), type(CmbTypeFrom1));
    matchText(CmbTypeTo1, v(QStringLiteral("仕上計算書範囲ﾀｲﾌﾟE")), type(CmbTypeTo1));
    matchText(CmbFloorFrom1, v(QStringLiteral("仕上計算書範囲部屋S")), roomKey(CmbFloorFrom1));
    matchText(CmbFloorTo1, v(QStringLiteral("仕上計算書範囲部屋E")), roomKey(CmbFloorTo1));
    for (QCheckBox* b : {CkTateKai, CkTypeBui, CkTypeShiage, CkTypeHikaku, CkTypeTateKei, CkTypeTateHon, CkTypeTateSyu, CkTypeTateT})
        emit b->toggled(b->isChecked());
}

void FPrint::Read_Print_Infomation2()
{
    auto v = [this](const QString& c) { return stored_.value(c); };

    // 12. The timber summary.
    disable({Check30, Combo31, Combo32, Combo33, Combo34, Text14});
    GwMokuzais = StoredNumber(v(QStringLiteral("木材集計表")));
    tick(Check7, v(QStringLiteral("木材集計表")));
    restoreRange(QStringLiteral("木材集計表"), Combo31, Combo32, Combo33, Combo34, Source::Timber, {{1, false}, {2, true}});
    restoreStart(Text14, v(QStringLiteral("木材集計表開始頁")));
    setBox(Check30, v(QStringLiteral("木材集計表範囲")));
    Check30_Click();

    // 13. The timber calculation sheet.
    disable({Check33, Combo35, Combo36, Combo7, Combo15, Combo8, Combo16, Text15});
    GwMokuzaik = StoredNumber(v(QStringLiteral("木材計算書")));
    tick(Check8, v(QStringLiteral("木材計算書")));
    restoreRange(QStringLiteral("木材計算書"), Combo35, Combo36, Combo7, Combo15, Source::Timber, {{1, true}, {2, false}});
    restoreRooms(QStringLiteral("木材計算書"), Combo35, Combo36, Combo7, Combo15, Combo8, Combo16, Source::Timber, [&] {
        Combo7->setEnabled(false);
        Combo15->setEnabled(false);
        if (Combo36->currentIndex() < 1 && !opt_.shiageKbnList[2].empty()) {
            Combo8->setEnabled(false);
            Combo16->setEnabled(false);
            for (QComboBox* c : {Combo7, Combo15, Combo8, Combo16})
                setList(c, {});
            return false;
        }
        fillHeya(Combo8, Combo16, 2, Combo36->currentIndex() >= 0 ? Combo36->currentData().toInt() : 0, QString(), QString(),
                 Source::Timber, false);
        Combo8->setEnabled(true);
        Combo16->setEnabled(true);
        return true;
    });
    restoreStart(Text15, v(QStringLiteral("木材計算書開始頁")));
    setBox(Check33, v(QStringLiteral("木材計算書範囲")));
    Check33_Click();

    // 14 and 15. The cost-item summaries.
    for (int g : {1, 2}) {
        const QString p = g == 1 ? QStringLiteral("科目別集計表") : QStringLiteral("階別科目別集計表");
        QCheckBox* report = g == 1 ? Check9 : Check34;
        QCheckBox* range = g == 1 ? Check16 : Check35;
        QComboBox* qty = g == 1 ? Combo19 : Combo58;
        QLineEdit* start = g == 1 ? Text5 : Text16;
        if (g == 2 && opt_.kaiKamokuSel != 1) {
            GwKamoku2 = 0;
            continue;
        }
        range->setEnabled(false);
        start->setEnabled(false);
        for (int level = 1; level <= 6; ++level)
            if (QLabel* l = levelLabel(g, level))
                l->setEnabled(false);
        for (int i = 1; i <= 6; ++i) {
            grid(g, 1)->lock(i, true);
            grid(g, 2)->lock(i, true);
        }
        CheckDiff[size_t(g)]->setChecked(false);
        CheckDiff[size_t(g)]->setEnabled(false);
        CheckDiff_Click(g);
        (g == 1 ? GwKamoku1 : GwKamoku2) = StoredNumber(v(p));
        if (StoredNumber(v(p)) == 1) {
            report->setChecked(true);
            CheckDiff[size_t(g)]->setEnabled(true);
            CheckDiff_Click(g);
        }
        matchPosition(qty, v(p + QStringLiteral("出力数量")));
        const int rows = g == 1 ? 5 : 6;
        for (int index : {1, 2}) {
            KamokuGrid* gr = grid(g, index);
            const QString column = p + (index == 1 ? QStringLiteral("範囲科目S") : QStringLiteral("範囲科目E"));
            for (int r = 1; r <= std::min(rows, gridRows(g)); ++r) {
                const Value value = v(column + QString::number(r));
                if (value.isNull() || value.isEmpty())
                    continue;
                const QString stored = StoredText(value);
                QComboBox* c = gr->row(r);
                for (int e = 0; e < c->count(); ++e)
                    if (kyotu::PadZeroLB(c->itemData(e).toString(), 3) == stored) {
                        c->setCurrentIndex(e);
                        FillKamokuYoso(g, index, r + 1);
                        break;
                    }
            }
        }
        restoreStart(start, v(p + QStringLiteral("開始頁")));
        setBox(range, v(p + QStringLiteral("範囲")));
        kamokuReport(g);
        setBox(CheckDiff[size_t(g)], v(p + QStringLiteral("比較")));
        TextDiff[size_t(g)]->setText(StoredText(v(p + QStringLiteral("比較物件"))).trimmed());
    }

    // 16. The remarks option.
    const int remarks = StoredNumber(v(QStringLiteral("科目別集計表備考指示")));
    ObKamokuBiko[size_t(remarks >= 0 && remarks <= 2 ? remarks : 0)]->setChecked(true);

    // 17. The portion summary.
    disable({Check17, Combo10, Combo18, Text6});
    GwBubun = StoredNumber(v(QStringLiteral("部分別集計表")));
    tick(Check10, v(QStringLiteral("部分別集計表")));
    const Value ps = v(QStringLiteral("部分別集計表範囲部分S"));
    if (!ps.isNull() && !StoredText(ps).trimmed().isEmpty())
        for (int i = 0; i < Combo10->count() && i < int(opt_.portionCodes.size()); ++i)
            if (opt_.portionCodes[size_t(i)].first == StoredText(ps)) {
                Combo10->setCurrentIndex(i);
                break;
            }
    const Value pe = v(QStringLiteral("部分別集計表範囲部分E"));
    if (!pe.isNull() && !StoredText(pe).trimmed().isEmpty() && StoredText(pe) != QStringLiteral("zzz"))
        for (int i = 0; i < Combo18->count() && i < int(opt_.portionCodes.size()); ++i)
            if (opt_.portionCodes[size_t(i)].second == StoredText(pe)) {
                Combo18->setCurrentIndex(i);
                break;
            }
    restoreStart(Text6, v(QStringLiteral("部分別集計表開始頁")));
    setBox(Check17, v(QStringLiteral("部分別集計表範囲")));
    plainRange(Check10, Check17, {Combo10, Combo18, Text6});

    // 18. The end of loading, and the list-printing right.
    loading_ = false;
    if (!links_.listRight) {
        Check1->setChecked(false);
        Check1->setEnabled(false);
        Check3->setChecked(false);
        Check3->setEnabled(false);
    } else {
        enableBox(Check1, true);
        enableBox(Check3, true);
    }
}

// ---- the values the screen stores ----

namespace {

// An ordered pair of lists: the start from the entry higher in the list.
std::pair<int, int> ordered(const QComboBox* from, const QComboBox* to)
{
    const int f = from->currentIndex(), t = to->currentIndex();
    return t < f ? std::pair{t, f} : std::pair{f, t};
}

} // namespace

PrintInfoRow FPrint::collect() const
{
    PrintInfoRow r;
    auto flag = [](const QCheckBox* b) { return Value(b->isChecked() ? 1 : 0); };
    auto data = [this](const QComboBox* c) { return Value(dataOf(c)); };
    auto start = [](const QLineEdit* e) { return Value(startPageValue(e)); };
    auto partAt = [this](const QComboBox* c, int index, bool end) -> Value {
        if (index <= 0)
            return end ? QStringLiteral("zzz") : QStringLiteral("   ");
        return kyotu::PadZeroLB(opt_.partCodes.value(c->itemData(index).toInt()), 3);
    };
    auto floorAt = [this](const QComboBox* c, int index, bool end) -> Value {
        if (index <= 0)
            return end ? QStringLiteral("zz") : QStringLiteral("  ");
        if (opt_.kaiSiji == QStringLiteral("2"))
            return kyotu::PadSpaceLB(QString::number(c->itemData(index).toInt()), 2);
        return c->itemText(index).left(2);
    };
    auto roomOf = [](const QComboBox* c, bool end) -> Value {
        if (c->currentIndex() <= 0)
            return end ? QStringLiteral("zzzz") : QStringLiteral("    ");
        return c->currentText().left(4);
    };
    auto name = [](const QLineEdit* e) { return e->text().isEmpty() ? Value::null() : Value(e->text()); };
    auto seq = [](const QLineEdit* e) {
        bool ok = false;
        const int n = e->text().trimmed().toInt(&ok);
        return Value(ok ? n : 0);
    };

    r.set(QStringLiteral("出力先"), Gwout);
    r.set(QStringLiteral("日付有無"), GwdateF);
    r.set(QStringLiteral("日付"), Gwdate.isEmpty() ? QStringLiteral(" ") : Gwdate);
    r.set(QStringLiteral("ﾌﾟﾙｰﾌﾘｽﾄ"), GwPruf);
    r.set(QStringLiteral("ﾌﾟﾙｰﾌﾘｽﾄ範囲"), flag(Check20));
    r.set(QStringLiteral("ﾌﾟﾙｰﾌﾘｽﾄ範囲区分"), Combo1->currentIndex() >= 0 ? Combo1->currentData().toInt() : 0);
    r.set(QStringLiteral("ﾌﾟﾙｰﾌﾘｽﾄ範囲SEQS"), seq(Text9));
    r.set(QStringLiteral("ﾌﾟﾙｰﾌﾘｽﾄ範囲SEQE"), seq(Text10));
    r.set(QStringLiteral("ﾌﾟﾙｰﾌｴﾗｰﾘｽﾄ"), GwPruferr);
    r.set(QStringLiteral("名称未登録ﾘｽﾄ"), GwMitorok);
    r.set(QStringLiteral("登録名称ﾘｽﾄ"), GwToroku);
    r.set(QStringLiteral("仕上ﾘｽﾄ"), GwSiagel);
    r.set(QStringLiteral("仕上ﾘｽﾄ範囲"), flag(Check21));
    r.set(QStringLiteral("仕上ﾘｽﾄ範囲部位S"), partAt(Combo20, Combo20->currentIndex(), false));
    r.set(QStringLiteral("仕上ﾘｽﾄ範囲部位E"), partAt(Combo21, Combo21->currentIndex(), true));
    r.set(QStringLiteral("仕上ﾘｽﾄ開始頁"), start(Text11));
    r.set(QStringLiteral("部位別資料"), GwBuisiryou);
    r.set(QStringLiteral("部位別資料範囲"), flag(Check36));
    r.set(QStringLiteral("部位別資料範囲仕上区分"), data(Combo22));

    const QString b = QStringLiteral("部位別集計表");
    r.set(b, GwBuisyukei);
    r.set(b + QStringLiteral("範囲"), flag(Check12));
    r.set(b + QStringLiteral("範囲内外"), data(Combo23));
    r.set(b + QStringLiteral("範囲仕上区分"), data(Combo24));
    r.set(b + QStringLiteral("範囲部位"), flag(Check23));
    const auto [ps, pe] = ordered(Combo3, Combo11);
    r.set(b + QStringLiteral("範囲部位S"), partAt(Combo3, ps, false));
    r.set(b + QStringLiteral("範囲部位E"), partAt(Combo3, pe, true));
    r.set(b + QStringLiteral("範囲階"), flag(Check24));
    const auto [fs, fe] = ordered(Combo25, Combo26);
    r.set(b + QStringLiteral("範囲階S"), floorAt(Combo25, fs, false));
    r.set(b + QStringLiteral("範囲階E"), floorAt(Combo25, fe, true));
    r.set(b + QStringLiteral("開始頁"), start(Text1));

    const QString s = QStringLiteral("仕上計算書");
    r.set(s, GwSiagek);
    r.set(s + QStringLiteral("範囲"), flag(Check13));
    r.set(s + QStringLiteral("範囲内外"), data(Combo27));
    r.set(s + QStringLiteral("範囲仕上区分"), data(Combo28));
    r.set(s + QStringLiteral("範囲階S"), floorAt(Combo4, Combo4->currentIndex(), false));
    r.set(s + QStringLiteral("範囲階E"), floorAt(Combo12, Combo12->currentIndex(), true));
    r.set(s + QStringLiteral("範囲部屋S"), roomOf(Combo5, false));
    r.set(s + QStringLiteral("範囲部屋E"), roomOf(Combo13, true));
    r.set(s + QStringLiteral("開始頁"), start(Text2));

    r.set(QStringLiteral("仕上比較表"), GwSHikaku);
    r.set(QStringLiteral("仕上比較表範囲"), flag(Check26));
    r.set(QStringLiteral("仕上比較表範囲仕上区分"), data(Combo9));
    r.set(QStringLiteral("仕上比較表開始頁"), start(Text12));

    r.set(QStringLiteral("建具本体集計表"), GwTateguhon);
    r.set(QStringLiteral("建具本体集計表階別指示"), flag(CkTateHonSyu));
    r.set(QStringLiteral("建具本体集計表範囲"), flag(Check14));
    r.set(QStringLiteral("建具本体集計表範囲仕上区分"), data(Combo57));
    r.set(QStringLiteral("建具本体集計表開始頁"), start(Text17));

    auto material = [](const QComboBox* c, int index, int none) { return Value(index > 0 ? c->itemData(index).toInt() : none); };
    const QString t = QStringLiteral("建具集計表");
    r.set(t, GwTategu);
    r.set(t + QStringLiteral("階別指示"), flag(CkTateSyu));
    r.set(t + QStringLiteral("範囲"), flag(Check15));
    r.set(t + QStringLiteral("範囲内外"), data(Combo29));
    r.set(t + QStringLiteral("範囲仕上区分"), data(Combo30));
    const auto [ms, me] = ordered(Combo6, Combo14);
    r.set(t + QStringLiteral("材料区分S"), material(Combo6, ms, 1));
    r.set(t + QStringLiteral("材料区分E"), material(Combo6, me, 7));
    r.set(t + QStringLiteral("開始頁"), start(Text4));

    const QString m = QStringLiteral("木材集計表");
    r.set(m, GwMokuzais);
    r.set(m + QStringLiteral("範囲"), flag(Check30));
    r.set(m + QStringLiteral("範囲内外"), data(Combo31));
    r.set(m + QStringLiteral("範囲仕上区分"), data(Combo32));
    const auto [ts, te] = ordered(Combo33, Combo34);
    r.set(m + QStringLiteral("範囲階S"), floorAt(Combo33, ts, false));
    r.set(m + QStringLiteral("範囲階E"), floorAt(Combo33, te, true));
    r.set(m + QStringLiteral("開始頁"), start(Text14));

    const QString k = QStringLiteral("木材計算書");
    r.set(k, GwMokuzaik);
    r.set(k + QStringLiteral("範囲"), flag(Check33));
    r.set(k + QStringLiteral("範囲内外"), data(Combo35));
    r.set(k + QStringLiteral("範囲仕上区分"), data(Combo36));
    r.set(k + QStringLiteral("範囲階S"), floorAt(Combo7, Combo7->currentIndex(), false));
    r.set(k + QStringLiteral("範囲階E"), floorAt(Combo15, Combo15->currentIndex(), true));
    r.set(k + QStringLiteral("範囲部屋S"), roomOf(Combo8, false));
    r.set(k + QStringLiteral("範囲部屋E"), roomOf(Combo16, true));
    r.set(k + QStringLiteral("開始頁"), start(Text15));

    for (int g : {1, 2}) {
        const QString p = g == 1 ? QStringLiteral("科目別集計表") : QStringLiteral("階別科目別集計表");
        r.set(p, g == 1 ? GwKamoku1 : GwKamoku2);
        const QComboBox* qty = g == 1 ? Combo19 : Combo58;
        r.set(p + QStringLiteral("出力数量"), g == 2 ? 0 : (qty->currentIndex() >= 0 ? qty->currentData().toInt() - 1 : 0));
        r.set(p + QStringLiteral("範囲"), flag(g == 1 ? Check16 : Check35));
        for (int index : {1, 2})
            for (int level = 1; level <= 6; ++level) {
                const KamokuGrid* gr = grid(g, index);
                QString code = QStringLiteral("000");
                if (level <= gridRows(g) && gr->row(level)->currentIndex() > 0)
                    code = kyotu::PadZeroLB(gr->code(level), 3);
                r.set(p + (index == 1 ? QStringLiteral("範囲科目S") : QStringLiteral("範囲科目E")) + QString::number(level), code);
            }
        r.set(p + QStringLiteral("開始頁"), start(g == 1 ? Text5 : Text16));
    }

    // Portion codes fill their three bytes: a code and a blank would not fit.
    const QString bu = QStringLiteral("部分別集計表");
    r.set(bu, GwBubun);
    r.set(bu + QStringLiteral("範囲"), flag(Check17));
    const auto [us, ue] = ordered(Combo10, Combo18);
    auto portion = [this](int index, bool end) -> Value {
        if (index <= 0 || index >= int(opt_.portionCodes.size()))
            return end ? QStringLiteral("zzz") : QStringLiteral("   ");
        return end ? opt_.portionCodes[size_t(index)].second : opt_.portionCodes[size_t(index)].first;
    };
    r.set(bu + QStringLiteral("範囲部分S"), portion(us, false));
    r.set(bu + QStringLiteral("範囲部分E"), portion(ue, true));
    r.set(bu + QStringLiteral("開始頁"), start(Text6));

    r.set(QStringLiteral("部位別集計表比較"), flag(CheckDiff[0]));
    r.set(QStringLiteral("部位別集計表比較物件"), name(TextDiff[0]));
    r.set(QStringLiteral("科目別集計表比較"), flag(CheckDiff[1]));
    r.set(QStringLiteral("科目別集計表比較物件"), name(TextDiff[1]));
    r.set(QStringLiteral("階別科目別集計表比較"), flag(CheckDiff[2]));
    r.set(QStringLiteral("階別科目別集計表比較物件"), name(TextDiff[2]));

    r.set(QStringLiteral("建具計算書"), GwTateguk);
    r.set(QStringLiteral("建具計算書範囲"), flag(Check32));
    r.set(QStringLiteral("建具計算書範囲仕上区分"), data(Combo17));
    r.set(QStringLiteral("建具計算書開始頁"), start(Text13));
    int remarks = 0;
    for (int i = 0; i < 3; ++i)
        if (ObKamokuBiko[size_t(i)]->isChecked())
            remarks = i;
    r.set(QStringLiteral("科目別集計表備考指示"), remarks);
    r.set(QStringLiteral("建具階別集計表"), flag(CkTateKai));
    r.set(QStringLiteral("建具階別集計表範囲"), flag(CkTateKaiRange));
    r.set(QStringLiteral("建具階別集計表範囲内外"), data(CmbNaigai3));
    r.set(QStringLiteral("建具階別集計表範囲仕上区分"), data(CmbShiage8));
    r.set(QStringLiteral("建具階別集計表開始頁"), start(TxtTateKaiStart));

    r.set(T + QStringLiteral("部位別集計表"), flag(CkTypeBui));
    r.set(T + QStringLiteral("部位別集計表範囲"), flag(CkTypeBuiRange));
    r.set(T + QStringLiteral("部位別集計表範囲仕上区分"), data(CmbShiage1));
    const auto [tbs, tbe] = ordered(CmbBuiFrom1, CmbBuiTo1);
    r.set(T + QStringLiteral("部位別集計表範囲部位S"), partAt(CmbBuiFrom1, tbs, false));
    r.set(T + QStringLiteral("部位別集計表範囲部位E"), partAt(CmbBuiFrom1, tbe, true));
    r.set(T + QStringLiteral("部位別集計表開始頁"), start(TxtTypeBuiStart));
    r.set(T + QStringLiteral("部位別集計表比較"), flag(CheckDiff[3]));
    r.set(T + QStringLiteral("部位別集計表比較物件"), name(TextDiff[3]));
    r.set(T + QStringLiteral("仕上計算書"), flag(CkTypeShiage));
    r.set(T + QStringLiteral("仕上計算書範囲"), flag(CkTypeShiageRange));
    r.set(T + QStringLiteral("仕上計算書範囲仕上区分"), data(CmbShiage2));
    r.set(T + QStringLiteral("仕上計算書範囲ﾀｲﾌﾟS"), CmbTypeFrom1->currentIndex() > 0
                                                      ? kyotu::PadSpaceLB(QString::number(CmbTypeFrom1->currentData().toInt()), 2)
                                                      : QStringLiteral("  "));
    r.set(T + QStringLiteral("仕上計算書範囲ﾀｲﾌﾟE"), CmbTypeTo1->currentIndex() > 0
                                                      ? kyotu::PadSpaceLB(QString::number(CmbTypeTo1->currentData().toInt()), 2)
                                                      : QStringLiteral("zz"));
    r.set(T + QStringLiteral("仕上計算書範囲部屋S"), roomOf(CmbFloorFrom1, false));
    r.set(T + QStringLiteral("仕上計算書範囲部屋E"), roomOf(CmbFloorTo1, true));
    r.set(T + QStringLiteral("仕上計算書開始頁"), start(TxtTypeShiageStart));
    for (auto [col, box, range, kbn, st] :
         {std::tuple{QStringLiteral("仕上比較表"), CkTypeHikaku, CkTypeHikakuRange, CmbShiage3, TxtTypeHikakuStart},
          std::tuple{QStringLiteral("建具計算書"), CkTypeTateKei, CkTypeTateKeiRange, CmbShiage4, TxtTypeTateKeiStart}}) {
        r.set(T + col, flag(box));
        r.set(T + col + QStringLiteral("範囲"), flag(range));
        r.set(T + col + QStringLiteral("範囲仕上区分"), data(kbn));
        r.set(T + col + QStringLiteral("開始頁"), start(st));
    }
    r.set(T + QStringLiteral("建具本体集計表"), flag(CkTypeTateHon));
    r.set(T + QStringLiteral("建具本体集計表階別指示"), flag(CkTypeHonSyu));
    r.set(T + QStringLiteral("建具本体集計表範囲"), flag(CkTypeTateHonRange));
    r.set(T + QStringLiteral("建具本体集計表範囲仕上区分"), data(CmbShiage5));
    r.set(T + QStringLiteral("建具本体集計表開始頁"), start(TxtTypeTateHonStart));
    r.set(T + QStringLiteral("建具集計表"), flag(CkTypeTateSyu));
    r.set(T + QStringLiteral("建具集計表階別指示"), flag(CkTypeSyu));
    r.set(T + QStringLiteral("建具集計表範囲"), flag(CkTypeTateSyuRange));
    r.set(T + QStringLiteral("建具集計表範囲内外"), data(CmbNaigai1));
    r.set(T + QStringLiteral("建具集計表範囲仕上区分"), data(CmbShiage6));
    const auto [zs, ze] = ordered(CmbZairyouFrom1, CmbZairyouTo1);
    r.set(T + QStringLiteral("建具集計表材料区分S"), material(CmbZairyouFrom1, zs, 1));
    r.set(T + QStringLiteral("建具集計表材料区分E"), material(CmbZairyouFrom1, ze, 7));
    r.set(T + QStringLiteral("建具集計表開始頁"), start(TxtTypeTateSyuStart));
    r.set(T + QStringLiteral("建具ﾀｲﾌﾟ別集計表"), flag(CkTypeTateT));
    r.set(T + QStringLiteral("建具ﾀｲﾌﾟ別集計表範囲"), flag(CkTypeTateTRange));
    r.set(T + QStringLiteral("建具ﾀｲﾌﾟ別集計表範囲内外"), data(CmbNaigai2));
    r.set(T + QStringLiteral("建具ﾀｲﾌﾟ別集計表範囲仕上区分"), data(CmbShiage7));
    r.set(T + QStringLiteral("建具ﾀｲﾌﾟ別集計表開始頁"), start(TxtTypeTateTStart));
    r.set(QStringLiteral("部位別集計表頁"), flag(BuibetsuPageOut));
    r.set(T + QStringLiteral("部位別集計表頁"), flag(BuibetsuPageOut_Type));
    r.set(QStringLiteral("印刷中止"), 0);
    return r;
}

PrintInfoRow FPrint::values(const QString& date) const
{
    PrintInfoRow r = collect();
    r.set(QStringLiteral("日付"), date);
    return r;
}

// ---- the run ----

bool FPrint::checked(const QString& box) const
{
    auto* b = qobject_cast<QCheckBox*>(controls_.value(box));
    return b && b->isChecked();
}

QString FPrint::comparisonName(int i) const { return TextDiff[size_t(i)]->text(); }

QStringList FPrint::dateParts() const { return {Text3->text(), Text7->text(), Text8->text(), Combo2->currentText()}; }

int FPrint::output() const { return Option2->isChecked() ? 0 : Option3->isChecked() ? 2 : 1; }

void FPrint::setBusy(bool busy)
{
    setEnabled(!busy);
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
}

void FPrint::setRunning(bool running)
{
    Frame1->setVisible(!running);
    setEnabled(!running);
}

void FPrint::setStatus(const QString& text)
{
    Label19->setText(text);
    Label19->repaint();
}

void FPrint::showProgress(bool visible) { ProgressBar1->setVisible(visible); }

void FPrint::setProgress(int value, int maximum)
{
    ProgressBar1->setMaximum(std::max(1, maximum));
    ProgressBar1->setValue(std::min(value, std::max(1, maximum)));
}

std::optional<FPrint::Order> FPrint::chooseOrder()
{
    Frm_PrintNo dialog(*this, this);
    if (dialog.Display() != 0)
        return std::nullopt;
    return Order{dialog.order(), dialog.startPage()};
}

bool FPrint::choosePrinter()
{
    return links_.printer && links_.printer->choosePrinter(this);
}

bool FPrint::Command1_Click(FPrint_logic::RunCommand command)
{
    if (!loaded_ || !links_.dispatchers || !links_.services)
        return false;
    FPrint_logic::RunStart run(project_, *this, *links_.dispatchers);
    return run.Command1_Click(command);
}

// ---- closing ----

void FPrint::closeScreen()
{
    if (closed_)
        return;
    closed_ = true;
    app::AppState& s = project_.state();
    mdlChgSQL::HaitaUnlockKbn(s, app::LockKind::ChohyoGamen, project_.database());
    const QString work = mdlACT::PrintWorkPath(project_.database());
    if (loaded_) {
        bool saved = false;
        try {
            saved = FPrint_logic::Write_Print_Infomation(project_.connection(), work, collect());
        } catch (const std::exception& e) {
            const auto* pe = dynamic_cast<const platform::Error*>(&e);
            platform::msgBox(pe ? pe->description() : QString::fromLocal8Bit(e.what()), mb::Critical,
                             QStringLiteral("ｴﾗｰﾒｯｾｰｼﾞ"));
        }
        if (saved) {
            FPrint_logic::PrintCopy copy(s, project_.databases());
            if (copy.exists())
                FPrint_logic::CopyToPrintCopy(project_.connection(), copy.serverCopy(), platform::Messages::current());
        }
    }
    hide();
    if (links_.host) {
        links_.host->printMode(false);
        links_.host->zoomButtons(true);
    }
    worktransfer::RemoveDatabaseFile(work);
    if (links_.host)
        links_.host->closed();
}

void FPrint::closeEvent(QCloseEvent* e)
{
    closeScreen();
    e->accept();
}

void FPrint::Form_Activate()
{
    if (loaded_ && !closed_ && links_.host)
        links_.host->printMode(true);
}

void FPrint::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        focusNextChild();
        return;
    }
    QWidget::keyPressEvent(e);
}

// ---- the print-order dialog ----

Frm_PrintNo::Frm_PrintNo(const FPrint& screen, QWidget* parent) : QDialog(parent), screen_(screen)
{
    setObjectName(QStringLiteral("Frm_PrintNo"));
    setWindowTitle(QStringLiteral("印刷順設定"));
    auto* v = new QVBoxLayout(this);
    SS = new QTableWidget(0, 2, this);
    SS->setObjectName(QStringLiteral("SS"));
    SS->setHorizontalHeaderLabels({QStringLiteral("印刷項目順序"), QStringLiteral("コード")});
    SS->setSelectionBehavior(QAbstractItemView::SelectRows);
    SS->setSelectionMode(QAbstractItemView::SingleSelection);
    SS->setEditTriggers(QAbstractItemView::NoEditTriggers);
    SS->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    v->addWidget(SS);
    auto* row = new QHBoxLayout;
    cmdDspChg[0] = new QPushButton(QStringLiteral("↑"), this);
    cmdDspChg[1] = new QPushButton(QStringLiteral("↓"), this);
    row->addWidget(cmdDspChg[0]);
    row->addWidget(cmdDspChg[1]);
    row->addStretch();
    row->addWidget(new QLabel(QStringLiteral("頁初期値"), this));
    imNumber1 = new QSpinBox(this);
    imNumber1->setObjectName(QStringLiteral("imNumber1"));
    imNumber1->setRange(1, 99999);
    imNumber1->setValue(1);
    row->addWidget(imNumber1);
    v->addLayout(row);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    PRT_OK = new QPushButton(QStringLiteral("Ｏ Ｋ"), this);
    CANCEL = new QPushButton(QStringLiteral("キャンセル"), this);
    buttons->addWidget(PRT_OK);
    buttons->addWidget(CANCEL);
    v->addLayout(buttons);
    connect(cmdDspChg[0], &QPushButton::clicked, this, [this] { cmdDspChg_Click(0); });
    connect(cmdDspChg[1], &QPushButton::clicked, this, [this] { cmdDspChg_Click(1); });
    connect(PRT_OK, &QPushButton::clicked, this, [this] { PRT_OK_Click(); });
    connect(CANCEL, &QPushButton::clicked, this, [this] {
        result_ = 1;
        reject();
    });

    // The chosen reports in number order, each with its box's caption.
    for (const auto& r : FPrint_logic::NumberedReports()) {
        auto* box = qobject_cast<QCheckBox*>(screen.control(r.box));
        if (!box || !box->isChecked())
            continue;
        QString caption = box->text();
        if (r.number >= 18 && r.number <= 24)
            caption += QStringLiteral("(ﾀｲﾌﾟ積算)");
        const int at = SS->rowCount();
        SS->insertRow(at);
        SS->setItem(at, 0, new QTableWidgetItem(caption));
        SS->setItem(at, 1, new QTableWidgetItem(QString::number(r.number)));
    }
    if (SS->rowCount() > 0)
        SS->selectRow(0);
    resize(420, 380);
}

int Frm_PrintNo::Display()
{
    result_ = 1;
    exec();
    return result_;
}

std::vector<int> Frm_PrintNo::order() const { return accepted_; }

int Frm_PrintNo::startPage() const { return imNumber1->value(); }

void Frm_PrintNo::cmdDspChg_Click(int index)
{
    const int r = SS->currentRow();
    const int to = index == 0 ? r - 1 : r + 1;
    if (r < 0 || to < 0 || to >= SS->rowCount())
        return;
    QTableWidgetItem* a = SS->takeItem(r, 0);
    QTableWidgetItem* b = SS->takeItem(r, 1);
    SS->removeRow(r);
    SS->insertRow(to);
    SS->setItem(to, 0, a);
    SS->setItem(to, 1, b);
    SS->setCurrentCell(to, 0);
    SS->selectRow(to);
}

void Frm_PrintNo::PRT_OK_Click()
{
    std::vector<int> order;
    for (int r = 0; r < SS->rowCount(); ++r)
        order.push_back(SS->item(r, 1)->text().toInt());
    FPrint_logic::OrderRules rules;
    rules.linkedRemarks = screen_.ObKamokuBiko[1]->isChecked();
    rules.pageOut = screen_.BuibetsuPageOut->isChecked() && screen_.Check4->isChecked();
    rules.pageOutType = screen_.BuibetsuPageOut_Type->isChecked() && screen_.CkTypeBui->isChecked();
    if (const auto refusal = FPrint_logic::CheckPrintOrder(order, rules)) {
        platform::msgBox(*refusal, mb::Exclamation);
        return;
    }
    accepted_ = order;
    result_ = 0;
    accept();
}

} // namespace reports_ui
