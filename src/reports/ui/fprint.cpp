#include "reports/ui/fprint_p.h"
#include "app/lock_kind.h"

namespace reports_ui {

namespace {

const QString kCaption = QStringLiteral("帳票出力指示");

} // namespace

QString shown(const QComboBox* c) { return c->currentIndex() >= 0 ? c->currentText() : QString(); }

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
