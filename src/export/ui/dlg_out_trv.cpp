/*
 * Builds the settings dialog of the text export, loads stored settings into its controls and hands
 * the control values to Out_Exec when it closes. The constructor builds the widgets, loads the
 * settings, then arranges the panels; that order matters, since the load drives controls that
 * build has already connected. A change of output kind or version runs kindRules or versionRules,
 * which show, lock and relabel the panels and call Panel_Arrange to fit the window. The two layout
 * grids act as radio groups through checkRow, with GridBusy shared as a guard against re-entry.
 * Closing goes through canClose, which decides by mode and button whether exec runs.
 */
#include "export/ui/dlg_out_trv.h"

#include "common/settings_files.h"
#include "export/dialog_rules.h"
#include "export/kikaku_settings.h"
#include "export/ui/dlg_out_trv_sub.h"
#include "platform/grid/gridmodel.h"
#include "platform/messages.h"
#include "platform/ui/gridview.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QVBoxLayout>

using namespace dlg_OutTrv_logic;
namespace mb = platform::mb;
using platform::CellRange;
using platform::CellType;
using platform::GridModel;

namespace {

// Twips in a pixel at 96 dpi (1440 / 96). The opening heights are given in twips and divided by
// this as integers: 11050 / 15 gives 736 pixels, 10400 / 15 gives 693.
constexpr int kTwips = 15;
const QColor kLockedBack(224, 224, 224);
// The characters the output file box does not take.
// Characters no file name takes; "/" stays, the separator of this
// machine's paths.
const QString kFileRefused = QStringLiteral("\"*;<>?|");

QRadioButton* radio(const QString& caption, const QString& name, QLayout* into)
{
    auto* r = new QRadioButton(caption);
    r->setObjectName(name);
    into->addWidget(r);
    return r;
}

// With a null `into` the box has no layout and no parent yet; the caller has to put it in a grid
// itself, as buildPattern and buildKam do.
QCheckBox* check(const QString& caption, const QString& name, QLayout* into)
{
    auto* c = new QCheckBox(caption);
    c->setObjectName(name);
    if (into)
        into->addWidget(c);
    return c;
}

QLineEdit* markBox(const QString& name, QLayout* into)
{
    auto* e = new QLineEdit;
    e->setObjectName(name);
    e->setMaxLength(50);
    e->setFixedWidth(90);
    into->addWidget(e);
    return e;
}

QGroupBox* group(const QString& title, const QString& name)
{
    auto* g = new QGroupBox(title);
    g->setObjectName(name);
    return g;
}

// A layout grid: a check column, "No", "部位名称" and "名称　上段／下段".
GridModel* layoutGrid(int rows, const std::vector<int>& choiceRows, const QStringList& numbers)
{
    // The caller owns the model; the dialog's destructor deletes the three made here. Rows and
    // columns count from 1, row 0 holds the headings. `numbers` needs an entry for each entry of
    // `choiceRows`, as the two are read with the same index.
    auto* m = new GridModel(4, rows);
    m->setText(1, 0, QStringLiteral(" "));
    m->setText(2, 0, QStringLiteral("No"));
    m->setText(3, 0, QStringLiteral("部位名称"));
    m->setText(4, 0, QStringLiteral("名称　上段／下段"));
    m->setColHidden(0, true);
    m->setColWidth(1, 3);
    m->setColWidth(2, 3);
    m->setColWidth(3, 17);
    m->setColWidth(4, 26);
    // Static text goes on the whole grid first and the check boxes are laid over it afterwards;
    // the other way round the range would wipe them out.
    CellType text;
    text.kind = platform::CellKind::StaticText;
    text.multiLine = true;
    m->setCellType(CellRange::all(), text);
    for (size_t i = 0; i < choiceRows.size(); ++i) {
        m->setCellType(CellRange(1, choiceRows[i]), CellType::checkBox());
        m->setText(2, choiceRows[i], numbers[int(i)]);
    }
    for (int r = 1; r <= rows; ++r)
        m->setRowHeight(r, 26);
    return m;
}

platform::GridView* gridView(GridModel* m, const QString& name, int height)
{
    auto* v = new platform::GridView;
    v->setObjectName(name);
    v->setGridModel(m);
    v->setFixedHeight(height);
    return v;
}

QLabel* header(const QString& name)
{
    auto* l = new QLabel(QStringLiteral("ＴＲＥＬＶＡＮ"));
    l->setObjectName(name);
    l->setAlignment(Qt::AlignCenter);
    l->setFrameShape(QFrame::Box);
    return l;
}

// The comment-name panel: title, label, the two marks and the output image.
QWidget* commentPanel(const QString& name, const QString& title, const QString& label, QLabel*& titleLabel,
                      QLabel*& kbnLabel, std::array<QLineEdit*, 2>& marks, QLineEdit*& image, const QString& stem,
                      const QString& imageName)
{
    // The reference parameters hand the new widgets back to the dialog's members. `stem` forms the
    // object names: "Kbn1" gives lblTitleKbn1, lblKbn1, imKbn1(0) and imKbn1(1).
    auto* w = new QWidget;
    w->setObjectName(name);
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(0, 2, 0, 2);
    titleLabel = new QLabel(title);
    titleLabel->setObjectName(QStringLiteral("lblTitle") + stem);
    v->addWidget(titleLabel);
    auto* h = new QHBoxLayout;
    kbnLabel = new QLabel(label);
    kbnLabel->setObjectName(QStringLiteral("lbl") + stem);
    h->addWidget(kbnLabel);
    marks[0] = markBox(QStringLiteral("im") + stem + QStringLiteral("(0)"), h);
    marks[1] = markBox(QStringLiteral("im") + stem + QStringLiteral("(1)"), h);
    h->addWidget(new QLabel(QStringLiteral("出力ｲﾒｰｼﾞ")));
    image = new QLineEdit;
    image->setObjectName(imageName);
    image->setReadOnly(true);
    h->addWidget(image, 1);
    v->addLayout(h);
    return w;
}

} // namespace

// `context` is moved into ctx_ before the body runs, so the body must read ctx_ and not the
// parameter. The load comes ahead of the panel rules because these depend on facts_, which
// OutOpt_Load fills.
dlg_OutTrv::dlg_OutTrv(OutTrvMode mode, OutTrvContext context, QWidget* parent)
    : dialogs::ModalDialog(parent), DlgMode(mode), ctx_(std::move(context))
{
    setObjectName(QStringLiteral("dlg_OutTrv"));
    build();
    loading_ = true;
    // Opening step 1.
    if (DlgMode == OutTrvMode::Export) {
        setWindowTitle(QStringLiteral("TRELVAN標準TXT出力"));
        imText1->setText(ctx_.projectName);
        // A first value for version 2; the load below ends in versionRules, which replaces it with
        // the default file of the version then selected.
        imText2->setText(defaultOutputFile(2));
        openHeight_ = 11050 / kTwips;
        resize(width(), openHeight_);
    } else {
        setWindowTitle(QStringLiteral("TRELVAN標準TXT出力設定"));
        // In the settings mode there is no project, no output file and no OK button. The close
        // button remains, and canClose saves on the way out.
        for (QWidget* w : std::initializer_list<QWidget*>{Label1, Label2, imText1, imText2, Command2, Command3})
            w->hide();
        Command4->setText(QStringLiteral("閉じる"));
        openHeight_ = 10400 / kTwips;
        resize(width(), openHeight_);
    }
    Cmd_SubI->setVisible(ctx_.state && ctx_.state->kihonJohoOpt == 9);
    // Step 2: the stored settings on the controls.
    OutOpt_Load();
    // Step 3 to 9.
    Option1[2]->setText(kaibetuCaption(kaibetuCode_));
    // The load has already run kindRules with the flags as they stood before, so the flags are
    // worked out here from the loaded facts and the panels are set again from them below.
    KbnPanel1Visible = KbnPanel2Visible = false;
    // Aggregation types 1 and 4 have a panel of their own for each division, the second one just
    // when the finish division is aggregated too. Type 3 below makes do with one panel, whose
    // title names both divisions in that case.
    if (facts_.kbnCmtFlg == 1 && (facts_.syukeiType == 1 || facts_.syukeiType == 4)) {
        KbnPanel1Visible = true;
        lblTitleKbn1->setText(QStringLiteral("内外区分変更ｺﾒﾝﾄ名称"));
        lblKbn1->setText(QStringLiteral("内外区分"));
        KbnPanel2Visible = facts_.kubunSyukeiFlg == 1;
        lblTitleKbn2->setText(QStringLiteral("仕上区分変更ｺﾒﾝﾄ名称"));
        lblKbn2->setText(QStringLiteral("仕上区分"));
    } else if (facts_.kbnCmtFlg == 1 && facts_.syukeiType == 3) {
        KbnPanel1Visible = true;
        lblTitleKbn1->setText(facts_.kubunSyukeiFlg == 1 ? QStringLiteral("内外､仕上区分変更ｺﾒﾝﾄ名称")
                                                        : QStringLiteral("内外区分変更ｺﾒﾝﾄ名称"));
        lblKbn1->setText(QStringLiteral("内外区分"));
    }
    picKbn1->setVisible(KbnPanel1Visible);
    picKbn2->setVisible(KbnPanel2Visible);
    // Called directly because textChanged is silent when a stored mark equals the one already in
    // the box; the samples from facts_ would then not reach the output images.
    imKbnChanged();
    EtcSyukeiFlg = checkedKind() == 3;
    {
        // Adding the first item to an empty combo box makes it current and sends
        // currentIndexChanged. The blocker keeps selectPattern from running while the list is
        // still being filled.
        const QSignalBlocker b(cmbPattern);
        for (int p = 1; p <= 12; ++p)
            cmbPattern->addItem(patternCaption(p), p);
    }
    // PatternIdx counts from 0 while the item data counts from 1: index 5 is pattern 6. An index
    // outside 0 to 11 falls back to the first pattern. This also overwrites the first ten boxes
    // that OutOpt_Load set from the stored conditions; the eleventh keeps its stored state.
    selectPattern(PatternIdx >= 0 && PatternIdx < 12 ? PatternIdx : 0);
    // A stored 1 means quantity 1 alone; any other value selects all quantities.
    Option5[SetSuryoOpt == 1 ? 1 : 0]->setChecked(true);
    // Both stored flags run against their captions: 0 means that the item is output, so 0 ticks
    // the box.
    Chk_Tategu_Zero->setChecked(TatHontaiOpt == 0);
    Chk_Naigai_Cut->setChecked(NaigaiKeiOpt == 0);
    Panel_Arrange();
    // For kind 3 the pattern panel stands in place of the comment panels, so the visibility set
    // from the flags above is taken back. The flags themselves stay as they are, and kindRules
    // uses them when another kind is chosen.
    if (checkedKind() == 3) {
        picKbn1->hide();
        picKbn2->hide();
    }
    loading_ = false;
}

// The dialog owns the models that layoutGrid returned; the views were given plain pointers to
// them.
dlg_OutTrv::~dlg_OutTrv()
{
    delete basyoModel_;
    delete bbnModel_;
    delete sampleModel_;
}

void dlg_OutTrv::Display()
{
    showModal();
}

// shown_ has a second use: kindRules keeps the user's layout choices for later just when the
// dialog has been shown once. It is set last, so the arrangement runs here on the first show and
// not on later ones.
void dlg_OutTrv::showEvent(QShowEvent* e)
{
    dialogs::ModalDialog::showEvent(e);
    // Fitted again now that the window's frame and screen are known.
    if (!shown_)
        Panel_Arrange();
    shown_ = true;
}

// Creates each control once and stores it in a member, then sets the first states and last of all
// makes the connections. The two grids and the pattern panel come from their own builders, which
// must run before the connections because these use ss_Basyo, ss_BbnBasyo and cmbPattern.
void dlg_OutTrv::build()
{
    auto* root = new QVBoxLayout(this);
    auto* top = new QGridLayout;
    Label1 = new QLabel(QStringLiteral("物件ﾌｧｲﾙ名"));
    Label1->setObjectName(QStringLiteral("Label1"));
    imText1 = new QLineEdit;
    imText1->setObjectName(QStringLiteral("imText1"));
    imText1->setReadOnly(true);
    Label2 = new QLabel(QStringLiteral("出力ﾌｧｲﾙ"));
    Label2->setObjectName(QStringLiteral("Label2"));
    imText2 = new QLineEdit;
    imText2->setObjectName(QStringLiteral("imText2"));
    Command2 = new QPushButton(QStringLiteral("参照"));
    Command2->setObjectName(QStringLiteral("Command2"));
    Command4 = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"));
    Command4->setObjectName(QStringLiteral("Command4"));
    top->addWidget(Label1, 0, 0);
    top->addWidget(imText1, 0, 1);
    top->addWidget(Label2, 1, 0);
    top->addWidget(imText2, 1, 1);
    top->addWidget(Command2, 1, 2);
    // Shares its grid cell with Label1, which the constructor hides in this mode. In the export
    // mode the same button goes beside OK in the bottom row instead.
    if (DlgMode == OutTrvMode::DefaultSettings)
        top->addWidget(Command4, 0, 0, Qt::AlignLeft); // the close button at the top left
    root->addLayout(top);

    Frame1 = group(QStringLiteral("出力設定"), QStringLiteral("Frame1"));
    auto* area = new QHBoxLayout(Frame1);
    auto* left = new QVBoxLayout;
    choicesColumn_ = left;
    {
        auto* g = group(QStringLiteral("ﾃﾞｰﾀ出力ﾀｲﾌﾟ"), QStringLiteral("fraKind"));
        auto* v = new QVBoxLayout(g);
        // The display order differs from the index order. The index is the kind that is stored,
        // loaded and tested throughout, so moving a button on screen must not change its index. Qt
        // makes radio buttons exclusive among those with the same parent, which is why each set
        // sits in a group or widget of its own.
        Option1[0] = radio(QStringLiteral("科目別集計"), QStringLiteral("Option1(0)"), v);
        Option1[2] = radio(QStringLiteral("科目別集計(階別)"), QStringLiteral("Option1(2)"), v);
        Option1[1] = radio(QStringLiteral("部分別集計"), QStringLiteral("Option1(1)"), v);
        Option1[3] = radio(QStringLiteral("部位別部屋別集計"), QStringLiteral("Option1(3)"), v);
        left->addWidget(g);
    }
    {
        auto* g = group(QStringLiteral("数量端数丸め方法"), QStringLiteral("fraRound"));
        auto* v = new QVBoxLayout(g);
        Option2[0] = radio(QStringLiteral("切り捨て"), QStringLiteral("Option2(0)"), v);
        Option2[1] = radio(QStringLiteral("四捨五入"), QStringLiteral("Option2(1)"), v);
        Option2[2] = radio(QStringLiteral("切り上げ"), QStringLiteral("Option2(2)"), v);
        left->addWidget(g);
    }
    {
        // A widget of its own keeps these two buttons exclusive to each other, and lets kindRules
        // disable the caption and buttons together.
        Picture3 = new QWidget;
        Picture3->setObjectName(QStringLiteral("Picture3"));
        auto* v = new QVBoxLayout(Picture3);
        v->setContentsMargins(4, 4, 4, 4);
        Label8 = new QLabel(QStringLiteral("出力数量"));
        Label8->setObjectName(QStringLiteral("Label8"));
        v->addWidget(Label8);
        Option3[0] = radio(QStringLiteral("数量１"), QStringLiteral("Option3(0)"), v);
        Option3[1] = radio(QStringLiteral("数量２"), QStringLiteral("Option3(1)"), v);
        left->addWidget(Picture3);
    }
    {
        auto* w = new QWidget;
        auto* v = new QVBoxLayout(w);
        v->setContentsMargins(4, 4, 4, 4);
        Label13 = new QLabel(QStringLiteral("出力バージョン"));
        Label13->setObjectName(QStringLiteral("Label13"));
        v->addWidget(Label13);
        // The indexes 0, 1 and 2 stand for the versions 2, 3 and 7; checkedVersionIndex returns
        // the index, and its callers translate it.
        Option4[0] = radio(QStringLiteral("Ver.２形式"), QStringLiteral("Option4(0)"), v);
        Option4[1] = radio(QStringLiteral("Ver.３～６形式"), QStringLiteral("Option4(1)"), v);
        Option4[2] = radio(QStringLiteral("Ver.７形式"), QStringLiteral("Option4(2)"), v);
        left->addWidget(w);
    }
    {
        auto* g = group(QStringLiteral("セット数量"), QStringLiteral("fraSet"));
        auto* v = new QVBoxLayout(g);
        Option5[0] = radio(QStringLiteral("全て"), QStringLiteral("Option5(0)"), v);
        Option5[1] = radio(QStringLiteral("数量１のみ"), QStringLiteral("Option5(1)"), v);
        left->addWidget(g);
    }
    left->addStretch(1);
    area->addLayout(left);

    settingsColumn_ = new QWidget;
    settingsColumn_->setObjectName(QStringLiteral("picSettings"));
    auto* right = new QVBoxLayout(settingsColumn_);
    right->setContentsMargins(0, 0, 0, 0);
    panelSlot_ = right;
    picKbn1 = commentPanel(QStringLiteral("picKbn1"), QStringLiteral("内外区分変更ｺﾒﾝﾄ名称"), QStringLiteral("内外区分"),
                           lblTitleKbn1, lblKbn1, imKbn1, imKbnDsp1, QStringLiteral("Kbn1"), QStringLiteral("imKbnDsp1"));
    picKbn2 = commentPanel(QStringLiteral("picKbn2"), QStringLiteral("仕上区分変更ｺﾒﾝﾄ名称"), QStringLiteral("仕上区分"),
                           lblTitleKbn2, lblKbn2, imKbn2, imKbnDsp2, QStringLiteral("Kbn2"), QStringLiteral("imKbnDsp2"));
    picEtcSyukei = new QWidget;
    picEtcSyukei->setObjectName(QStringLiteral("picEtcSyukei"));
    buildPattern(picEtcSyukei);
    // The order of adding is the order on screen. Hidden widgets take no room in a box layout, so
    // the pattern panel and the comment panels can share the same place without being moved.
    right->addWidget(picEtcSyukei);
    right->addWidget(picKbn1);
    right->addWidget(picKbn2);
    Label3 = new QLabel(QStringLiteral("部位､名称欄文字ｾｯﾄ"));
    Label3->setObjectName(QStringLiteral("Label3"));
    right->addWidget(Label3);
    picKam = new QWidget;
    picKam->setObjectName(QStringLiteral("picKam"));
    buildKam(picKam);
    right->addWidget(picKam);
    picBbn = new QWidget;
    picBbn->setObjectName(QStringLiteral("picBbn"));
    buildBbn(picBbn);
    right->addWidget(picBbn);
    right->addStretch(1);
    settingsScroll_ = new QScrollArea;
    settingsScroll_->setObjectName(QStringLiteral("scrSettings"));
    settingsScroll_->setFrameShape(QFrame::NoFrame);
    // Lets the scroll area stretch the column to its own width. With the horizontal bar off,
    // nothing could be scrolled into view sideways, so Panel_Arrange keeps the area at least as
    // wide as the column.
    settingsScroll_->setWidgetResizable(true);
    settingsScroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    settingsScroll_->setWidget(settingsColumn_);
    area->addWidget(settingsScroll_, 1);
    root->addWidget(Frame1, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    Command3 = new QPushButton(QStringLiteral("OK"));
    Command3->setObjectName(QStringLiteral("Command3"));
    Command3->setDefault(true);
    buttons->addWidget(Command3);
    if (DlgMode != OutTrvMode::DefaultSettings)
        buttons->addWidget(Command4);
    root->addLayout(buttons);

    // Initial states before loading.
    Option1[0]->setChecked(true);
    Option2[1]->setChecked(true);
    Option3[0]->setChecked(true);
    Option4[0]->setChecked(true);
    Option5[0]->setChecked(true);
    for (QLineEdit* e : imKbn1)
        e->setText(QString());
    imKbn1[0]->setText(kNaigaiMarkL);
    imKbn1[1]->setText(kNaigaiMarkR);
    Cmd_SubI->hide();

    // Connected after the first states are set, so that those do not run the rules on a
    // half-prepared dialog. `toggled` comes from the button going off as well as from the one
    // going on; the test on `on` makes one change of kind run the rules once.
    for (int i = 0; i < 4; ++i)
        connect(Option1[size_t(i)], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                kindRules(i);
        });
    for (QRadioButton* r : Option4)
        connect(r, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                versionRules();
        });
    // All six mark boxes refresh the three output images together, so it does not matter which one
    // was edited.
    for (auto* box : {&imKbn1, &imKbn2, &imKbn3})
        for (QLineEdit* e : *box)
            connect(e, &QLineEdit::textChanged, this, [this] { imKbnChanged(); });
    // The same setting appears on both layout panels, and each box follows the other. The pair
    // does not loop, because `toggled` is sent on a real change of state alone. entries() can
    // therefore read the first box whichever panel is in view.
    connect(Chk_Kikaku_Comment[0], &QCheckBox::toggled, Chk_Kikaku_Comment[1], &QCheckBox::setChecked);
    connect(Chk_Kikaku_Comment[1], &QCheckBox::toggled, Chk_Kikaku_Comment[0], &QCheckBox::setChecked);
    // The index is -1 when the combo box has no current item; there is no pattern to show then.
    connect(cmbPattern, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0)
            selectPattern(i);
    });
    // Drops refused characters as they are typed or pasted. textEdited comes from the user's edits
    // and not from setText, so the correction below does not call this again.
    connect(imText2, &QLineEdit::textEdited, this, [this](const QString& t) {
        QString kept = t;
        for (const QChar c : kFileRefused)
            kept.remove(c);
        if (kept != t) {
            // setText moves the cursor to the end, so its place is worked out first. Pasting
            // "a*b?" into an empty box leaves the cursor at 4; two characters are dropped, "ab"
            // remains and the cursor goes to 2.
            const int pos = imText2->cursorPosition() - int(t.size() - kept.size());
            imText2->setText(kept);
            imText2->setCursorPosition(qMax(0, pos));
        }
    });
    connect(Command2, &QPushButton::clicked, this, [this] { browse(); });
    // OK and the cancel button both close with the reason Button; okPressed_ is what lets canClose
    // tell them apart. It is reset afterwards because a refused close leaves the dialog open, and
    // a later cancel must not count as OK.
    connect(Command3, &QPushButton::clicked, this, [this] {
        okPressed_ = true;
        closeByButton(QDialog::Accepted);
        okPressed_ = false;
    });
    connect(Command4, &QPushButton::clicked, this, [this] { closeByButton(QDialog::Rejected); });
    // Column 1 holds the check boxes; clicks in other columns choose nothing. Basyo_Click writes
    // the ticks anew, so clicking the ticked row leaves it ticked as in a radio group.
    connect(ss_Basyo, &platform::GridView::buttonClicked, this, [this](int col, int row, bool) {
        if (col == 1)
            Basyo_Click(row);
    });
    connect(ss_BbnBasyo, &platform::GridView::buttonClicked, this, [this](int col, int row, bool) {
        if (col == 1)
            BbnBasyo_Click(row);
    });
    connect(Cmd_SubI, &QPushButton::clicked, this, [this] {
        if (!ctx_.state)
            return;
        dlg_OutTrvSub sub(*ctx_.state, func::SystemIni(QStringLiteral("TEVQZ8.ini")), this);
        sub.Display();
    });
}

void dlg_OutTrv::buildPattern(QWidget* host)
{
    auto* v = new QVBoxLayout(host);
    v->setContentsMargins(0, 0, 0, 0);
    auto* row = new QHBoxLayout;
    cmbPattern = new QComboBox;
    cmbPattern->setObjectName(QStringLiteral("cmbPattern"));
    row->addWidget(cmbPattern);
    row->addStretch(1);
    v->addLayout(row);
    auto* body = new QHBoxLayout;
    auto* boxes = new QGridLayout;
    // The position in this list is the meaning of a box: patternBoxes, the stored conditions and
    // the string built in entries() are matched to etcChecks by index. Reordering the names would
    // change what saved settings mean. `captions` and `place` below must keep the same order.
    const char* names[] = {"Chk_SiageKubun", "Chk_GaibuSyukei", "Chk_GaibuCategory", "Chk_GaibuKamoku",
                           "Chk_NaibuSyukei", "Chk_NaibuKamoku", "Chk_NaibuType", "Chk_NaibuTypeKamoku",
                           "Chk_KaikouKuwake", "Chk_KaikouType", "Chk_KubunOut"};
    const QStringList captions = {QStringLiteral("仕上区分"), QStringLiteral("外部仕上拾いをｶﾃｺﾞﾘ別に集計"), QStringLiteral("各場所別"),
                                  QStringLiteral("科目別"), QStringLiteral("内部仕上拾いを部屋別に集計"), QStringLiteral("科目別"),
                                  QStringLiteral("タイプ別出力"), QStringLiteral("科目別"), QStringLiteral("開口部の階層を区分けする"),
                                  QStringLiteral("タイプ毎に開口を分ける"), QStringLiteral("仕上区分別")};
    // Where each box stands: the indented ones below the box they refine.
    const int place[11][2] = {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 0}, {5, 1}, {6, 1}, {7, 2}, {8, 0}, {9, 0}, {10, 0}};
    for (int i = 0; i < 11; ++i) {
        etcChecks[size_t(i)] = check(captions[i], QString::fromLatin1(names[i]), nullptr);
        // A box spans from its own column to the last of three: one in column 0 spans 3, one in
        // column 2 spans 1. The minimum widths of columns 0 and 1 below make the indent.
        boxes->addWidget(etcChecks[size_t(i)], place[i][0], place[i][1], 1, 3 - place[i][1]);
        // The first ten boxes just display what the chosen pattern contains; the eleventh, the
        // output by finish division, is the user's to set.
        if (i < 10)
            etcChecks[size_t(i)]->setEnabled(false);
    }
    boxes->setColumnMinimumWidth(0, 16);
    boxes->setColumnMinimumWidth(1, 16);
    body->addLayout(boxes);
    // One picture is built for each pattern and hidden; selectPattern shows the matching one. The
    // array is indexed by pattern number, from 1.
    for (int p = 1; p <= 12; ++p) {
        auto* pic = new QLabel;
        pic->setObjectName(QStringLiteral("picPattern(%1)").arg(p));
        pic->setFrameShape(QFrame::Box);
        pic->setMinimumSize(220, 180);
        pic->setAlignment(Qt::AlignTop | Qt::AlignLeft);
        pic->setTextFormat(Qt::PlainText);
        // The pattern's hierarchy, one level a line.
        const auto on = patternBoxes(p);
        // Indexes 1 to 3 concern the outside, 4 to 7 the inside, 8 and 9 the openings. With 1, 3,
        // 4 and 5 set, the lines after the title and 大部位 are: outside by category, by subject,
        // inside by room, by subject.
        QStringList lines{QStringLiteral("【") + patternCaption(p) + QStringLiteral("】"), QStringLiteral("大部位")};
        if (on[1])
            lines << (on[2] ? QStringLiteral("　外部 ─ 場所別") : QStringLiteral("　外部 ─ ｶﾃｺﾞﾘ別"));
        if (on[3])
            lines << QStringLiteral("　　└ 科目別");
        if (on[4])
            lines << (on[6] ? QStringLiteral("　内部 ─ タイプ別 ─ 部屋別") : QStringLiteral("　内部 ─ 部屋別"));
        else if (on[5])
            lines << QStringLiteral("　内部");
        if (on[5] || on[7])
            lines << QStringLiteral("　　└ 科目別");
        if (on[8])
            lines << (on[9] ? QStringLiteral("　開口部 ─ タイプ毎") : QStringLiteral("　開口部"));
        pic->setText(lines.join(u'\n'));
        picPattern[size_t(p)] = pic;
        body->addWidget(pic);
        pic->hide();
    }
    body->addStretch(1);
    v->addLayout(body);
}

void dlg_OutTrv::buildKam(QWidget* host)
{
    auto* v = new QVBoxLayout(host);
    v->setContentsMargins(0, 0, 0, 0);
    Label10 = new QLabel(QStringLiteral("TRELVANの部位､名称欄に仕上ｼｽﾃﾑの場所､部位､名称をどのように出力するか選択して下さい。"));
    Label10->setObjectName(QStringLiteral("Label10"));
    Label10->setWordWrap(true);
    v->addWidget(Label10);
    vaSpread2 = header(QStringLiteral("vaSpread2"));
    v->addWidget(vaSpread2);
    // Six choices spread over nine rows; rows 2, 4 and 8 have no check box. These rows have to
    // agree with kKamRows and kamChoiceOfRow, by which Basyo_Click ticks and recognises them.
    basyoModel_ = layoutGrid(9, {1, 3, 5, 6, 7, 9},
                             {QStringLiteral("①"), QStringLiteral("②"), QStringLiteral("③"), QStringLiteral("④"),
                              QStringLiteral("⑤"), QStringLiteral("⑥")});
    const QStringList parts = kamPartTexts();
    // Texts for version 2 to begin with. versionRules renews rows 3 to 9 when the version changes;
    // rows 1 and 2 keep what is set here.
    const QStringList names = kamNameTexts(2);
    for (int r = 1; r <= 9; ++r) {
        basyoModel_->setText(3, r, parts[r - 1]);
        basyoModel_->setText(4, r, names[r - 1]);
    }
    // One row is ticked from the start, so that the grid has a choice even before the settings are
    // loaded.
    basyoModel_->setText(1, 1, QStringLiteral("1"));
    ss_Basyo = gridView(basyoModel_, QStringLiteral("ss_Basyo"), 9 * 36 + 24);
    v->addWidget(ss_Basyo);
    Label5 = new QLabel(QStringLiteral("※名称が長い時､TRELVANでは次明細の名称欄に続けて出力します。"));
    Label5->setObjectName(QStringLiteral("Label5"));
    v->addWidget(Label5);
    Chk_InsSpace = check(QStringLiteral("部位､名称の間に空白文字を挿入する"), QStringLiteral("Chk_InsSpace"), v);
    auto* sub = new QWidget;
    sub->setObjectName(QStringLiteral("picBasyoNasi"));
    auto* sv = new QVBoxLayout(sub);
    sv->setContentsMargins(0, 0, 0, 0);
    Chk_BasyoNasi = check(QStringLiteral("場所名称未入力時は編集せずに出力する"), QStringLiteral("Chk_BasyoNasi"), sv);
    Label9 = new QLabel(QStringLiteral("（仕上ｼｽﾃﾑの部位､名称を下記のように　出力します）"));
    Label9->setObjectName(QStringLiteral("Label9"));
    sv->addWidget(Label9);
    vaSpread3 = header(QStringLiteral("vaSpread3"));
    sv->addWidget(vaSpread3);
    // An example row without choices; its name text follows the version through versionRules.
    sampleModel_ = layoutGrid(1, {}, {});
    sampleModel_->setText(3, 1, QStringLiteral("部位名称"));
    sampleModel_->setText(4, 1, sampleNameText(2));
    vaSpread1 = gridView(sampleModel_, QStringLiteral("vaSpread1"), 36 + 24);
    sv->addWidget(vaSpread1);
    v->addWidget(sub);
    auto* dai = new QWidget;
    dai->setObjectName(QStringLiteral("picKbn3"));
    auto* dv = new QVBoxLayout(dai);
    dv->setContentsMargins(0, 0, 0, 0);
    dv->addWidget(new QLabel(QStringLiteral("大部位変更ｺﾒﾝﾄ名称")));
    auto* dh = new QHBoxLayout;
    dh->addWidget(new QLabel(QStringLiteral("大部位")));
    imKbn3[0] = markBox(QStringLiteral("imKbn3(0)"), dh);
    imKbn3[1] = markBox(QStringLiteral("imKbn3(1)"), dh);
    dh->addWidget(new QLabel(QStringLiteral("出力ｲﾒｰｼﾞ")));
    imKbnDsp3 = new QLineEdit;
    imKbnDsp3->setObjectName(QStringLiteral("imKbnDsp3"));
    imKbnDsp3->setReadOnly(true);
    dh->addWidget(imKbnDsp3, 1);
    dv->addLayout(dh);
    v->addWidget(dai);
    auto* boxes = new QGridLayout;
    // Made without a layout because the grid below places them. The twin of this first box is made
    // in buildBbn, and build() links the two once both exist.
    Chk_Kikaku_Comment[0] = check(QStringLiteral("規格複数行をｺﾒﾝﾄ行にする"), QStringLiteral("Chk_Kikaku_Comment(0)"), nullptr);
    Chk_Space_Cut = check(QStringLiteral("規格複数行が空白の場合は上へ詰める"), QStringLiteral("Chk_Space_Cut"), nullptr);
    Chk_DaiBui = check(QStringLiteral("大部位名称を挿入する"), QStringLiteral("Chk_DaiBui"), nullptr);
    Chk_Tategu_Zero = check(QStringLiteral("建具本体個所数「0」を出力する"), QStringLiteral("Chk_Tategu_Zero"), nullptr);
    Chk_Naigai_Cut = check(QStringLiteral("内外計を出力する"), QStringLiteral("Chk_Naigai_Cut"), nullptr);
    Cmd_SubI = new QPushButton(QStringLiteral("規格上段設定"));
    Cmd_SubI->setObjectName(QStringLiteral("Cmd_SubI"));
    boxes->addWidget(Chk_Kikaku_Comment[0], 0, 0);
    boxes->addWidget(Chk_Space_Cut, 0, 1);
    boxes->addWidget(Chk_DaiBui, 1, 0);
    boxes->addWidget(Chk_Tategu_Zero, 1, 1);
    boxes->addWidget(Chk_Naigai_Cut, 2, 0);
    boxes->addWidget(Cmd_SubI, 2, 1, Qt::AlignLeft);
    v->addLayout(boxes);
}

void dlg_OutTrv::buildBbn(QWidget* host)
{
    auto* v = new QVBoxLayout(host);
    v->setContentsMargins(0, 0, 0, 0);
    Label12 = new QLabel(QStringLiteral("TRELVANの部位名称欄に仕上ｼｽﾃﾑの場所､部位をどのように出力するか選択して下さい。"));
    Label12->setObjectName(QStringLiteral("Label12"));
    Label12->setWordWrap(true);
    v->addWidget(Label12);
    vaSpread6 = header(QStringLiteral("vaSpread6"));
    v->addWidget(vaSpread6);
    // Three choices on rows 1, 3 and 5, the same rows that BbnBasyo_Click passes to checkRow.
    bbnModel_ = layoutGrid(6, {1, 3, 5}, {QStringLiteral("①"), QStringLiteral("②"), QStringLiteral("③")});
    const QStringList parts = bbnPartTexts();
    const QStringList names = bbnNameTexts(2);
    for (int r = 1; r <= 6; ++r) {
        bbnModel_->setText(3, r, parts[r - 1]);
        bbnModel_->setText(4, r, names[r - 1]);
    }
    bbnModel_->setText(1, 1, QStringLiteral("1"));
    ss_BbnBasyo = gridView(bbnModel_, QStringLiteral("ss_BbnBasyo"), 6 * 36 + 24);
    v->addWidget(ss_BbnBasyo);
    Label11 = new QLabel(QStringLiteral("③は同一仕上ﾘｽﾄの先頭行のみ場所名称､部位名称を出力します。"));
    Label11->setObjectName(QStringLiteral("Label11"));
    v->addWidget(Label11);
    Chk_BbnInsSpace = check(QStringLiteral("場所､部位の間に空白文字を挿入する"), QStringLiteral("Chk_BbnInsSpace"), v);
    Chk_Kikaku_Comment[1] = check(QStringLiteral("規格複数行をｺﾒﾝﾄ行にする"), QStringLiteral("Chk_Kikaku_Comment(1)"), v);
}

// Puts the stored settings on the controls and fills facts_ along with the members the constructor
// reads next. Setting the controls fires their signals, so the rules run in between; the order of
// the statements decides which value remains.
void dlg_OutTrv::OutOpt_Load()
{
    OutSettings s;
    // An error is reported and the dialog still opens. If reading the settings fails, `s` keeps
    // its default values; if gathering the project's facts fails, the settings already read stay
    // in use and facts_ keeps its former content.
    try {
        if (ctx_.settings)
            s = OutOpt_Read(*ctx_.settings);
        facts_ = DlgMode == OutTrvMode::Export && ctx_.project ? projectFacts(*ctx_.project, s) : settingsFacts();
    } catch (const platform::Error& e) {
        platform::msgBox(e.description(), mb::Critical, QStringLiteral("ｴﾗｰﾒｯｾｰｼﾞ"));
    }
    kaibetuCode_ = s.kaibetuCaptionCode;
    PatternIdx = s.pattern;
    SetSuryoOpt = s.setSuryo;
    TatHontaiOpt = s.tatHontai;
    NaigaiKeiOpt = s.naigaiKei;
    const bool etc = s.kind == 3;
    Option1[size_t(s.kind)]->setChecked(true);
    kindRules(s.kind); // also when the type was already the checked one
    // For kind 3, kindRules has just set fixed values for the quantity, the layout row and several
    // boxes. The loads guarded by `!etc` must leave those alone.
    if (!etc)
        Option3[size_t(s.suryo)]->setChecked(true);
    // A stored 7 selects the third button, 3 the second, and any other value the version 2 button.
    Option4[s.version == 7 ? 2 : s.version == 3 ? 1 : 0]->setChecked(true);
    Option2[size_t(s.rounding)]->setChecked(true);
    // Layout numbers count from 1 and the row table from 0, so layout 1 reads entry 0. This click
    // must come before the space box is loaded, as Basyo_Click unticks that box; the same holds
    // for BbnBasyo_Click.
    if (!etc)
        Basyo_Click(kKamRows[size_t(s.kamLayout - 1)]);
    BbnBasyo_Click(kBbnRows[size_t(s.bbnLayout - 1)]);
    if (!etc)
        Chk_BasyoNasi->setChecked(s.basyoNasi);
    // One stored setting feeds the space boxes of both layout panels.
    Chk_InsSpace->setChecked(s.insSpace);
    Chk_BbnInsSpace->setChecked(s.insSpace);
    imKbn1[0]->setText(s.naigaiL);
    imKbn1[1]->setText(s.naigaiR);
    imKbn2[0]->setText(s.kubunL);
    imKbn2[1]->setText(s.kubunR);
    imKbn3[0]->setText(s.daiBuiL);
    imKbn3[1]->setText(s.daiBuiR);
    // Stored the other way round: 0 ticks the box. The option after it is stored straight, with
    // any value but 0 ticking its box.
    if (!etc)
        Chk_Space_Cut->setChecked(s.v4Opt1 == 0);
    Chk_Kikaku_Comment[0]->setChecked(s.v4Opt2 != 0);
    if (!etc)
        Chk_DaiBui->setChecked(s.daiBuiOut == 1);
    // A string shorter than eleven characters leaves the rest unticked: "101" ticks boxes 0 and 2
    // and no other. The length is tested first, so the index stays within the string.
    if (etc)
        for (int i = 0; i < 11; ++i)
            etcChecks[size_t(i)]->setChecked(s.conditions.size() > i && s.conditions[i] == u'1');
}

int dlg_OutTrv::checkedKind() const
{
    for (int i = 0; i < 4; ++i)
        if (Option1[size_t(i)]->isChecked())
            return i;
    return 0;
}

// Returns the button's index, not the version number; index 2 is version 7.
int dlg_OutTrv::checkedVersionIndex() const
{
    for (int i = 0; i < 3; ++i)
        if (Option4[size_t(i)]->isChecked())
            return i;
    return 0;
}

// Returns 0 when no row is ticked, which cannot be mistaken for a row since rows count from 1.
int dlg_OutTrv::checkedRow(const GridModel& m, int rows) const
{
    for (int r = 1; r <= rows; ++r)
        if (m.text(1, r) == u"1")
            return r;
    return 0;
}

// Goes through the button, so the kind rules run by its signal. When the button is already on,
// there is no signal and nothing happens.
void dlg_OutTrv::selectKind(int index)
{
    Option1[size_t(index)]->setChecked(true);
}

void dlg_OutTrv::selectVersion(int index)
{
    Option4[size_t(index)]->setChecked(true);
}

// Brings the whole dialog in line with the output kind: it picks the panels, sets the choices the
// kind fixes, locks or frees the layout controls, and ends with the window size and the version
// texts. Entering kind 3 keeps the user's layout choices in KamLayoutSave before overwriting them;
// leaving it puts them back.
void dlg_OutTrv::kindRules(int index)
{
    picKbn1->setVisible(KbnPanel1Visible);
    picKbn2->setVisible(KbnPanel2Visible);
    // Puts back what was kept on entering kind 3. The text is cleared at once, so it is used a
    // single time and a later change between the other kinds does not bring old choices back.
    const auto restore = [this](bool full) {
        const auto k = KamLayoutSave_Parse(KamLayoutSave);
        KamLayoutSave.clear();
        if (!k)
            return;
        // The row comes before the boxes: Basyo_Click unticks the space box, which the kept value
        // then sets again.
        if (kamChoiceOfRow(k->row) > 0)
            Basyo_Click(k->row);
        Chk_BasyoNasi->setChecked(k->basyoNasi);
        Chk_InsSpace->setChecked(k->insSpace);
        Chk_DaiBui->setChecked(k->daiBui);
        Chk_Space_Cut->setChecked(k->spaceCut);
        Chk_Kikaku_Comment[0]->setChecked(k->kikakuComment);
        // The quantity is put back for kinds 0 and 2. Kind 1 is fixed to quantity 1, so it passes
        // false here.
        if (full)
            Option3[size_t(qBound(0, k->suryoIdx, 1))]->setChecked(true);
        Option4[size_t(qBound(0, k->versionIdx, 2))]->setChecked(true);
    };
    const bool etc = index == 3;
    if (index == 0 || index == 2) {
        picKam->show();
        picBbn->hide();
        picEtcSyukei->hide();
        VerCtl_Set(false);
        restore(true);
    } else if (index == 1) {
        Option3[0]->setChecked(true);
        picBbn->show();
        picKam->hide();
        picEtcSyukei->hide();
        VerCtl_Set(false);
        restore(false);
    } else {
        picKam->show();
        picEtcSyukei->show();
        picBbn->hide();
        picKbn1->hide();
        picKbn2->hide();
        KamLayoutSave.clear();
        // Before the first show the controls hold initial values and not the user's choices, so
        // there is nothing worth keeping. The values have to be read before the fixed ones below
        // replace them.
        if (shown_) {
            KamLayout k;
            const int row = checkedRow(*basyoModel_, 9);
            // With no row ticked, row 9 is kept, the same row that kind 3 selects.
            k.row = row > 0 ? row : 9;
            k.basyoNasi = Chk_BasyoNasi->isChecked();
            k.insSpace = Chk_InsSpace->isChecked();
            k.daiBui = Chk_DaiBui->isChecked();
            k.spaceCut = Chk_Space_Cut->isChecked();
            k.kikakuComment = Chk_Kikaku_Comment[0]->isChecked();
            k.suryoIdx = Option3[1]->isChecked() ? 1 : 0;
            k.versionIdx = checkedVersionIndex();
            KamLayoutSave = KamLayoutSave_Text(k);
        }
        // The fixed choices of kind 3: version 7, quantity 1, the major-part name inserted, the
        // layout of row 9, and the other layout options off.
        VerCtl_Set(true);
        Option3[0]->setChecked(true);
        Chk_DaiBui->setChecked(true);
        Basyo_Click(9);
        Chk_BasyoNasi->setChecked(false);
        Chk_Kikaku_Comment[0]->setChecked(false);
        Chk_Space_Cut->setChecked(false);
    }
    setLayoutEnabled(!etc);
    const bool quantity = index == 0 || index == 2;
    for (QWidget* w : std::initializer_list<QWidget*>{Picture3, Label8, Option3[0], Option3[1]})
        w->setEnabled(quantity);
    // isVisibleTo asks whether the panel would show along with the dialog. isVisible would give
    // false as long as the dialog itself has not been opened, which is the case during the load.
    EtcSyukeiFlg = picEtcSyukei->isVisibleTo(this);
    Panel_Arrange();
    // Needed even when the version is unchanged, because the kind decides which of the two grids
    // takes the version's texts.
    versionRules();
}

// Frees or locks the first layout panel as a whole; kind 3 locks it because its layout is fixed.
void dlg_OutTrv::setLayoutEnabled(bool e)
{
    for (QWidget* w : std::initializer_list<QWidget*>{Label10, vaSpread2, Chk_BasyoNasi, Label9, ss_Basyo, vaSpread1, Chk_DaiBui,
                                                       Chk_InsSpace, Chk_Tategu_Zero, Chk_Naigai_Cut, Chk_Space_Cut,
                                                       Chk_Kikaku_Comment[0], Label5, Cmd_SubI})
        w->setEnabled(e);
    const QColor back = e ? palette().color(QPalette::Window) : kLockedBack;
    // Columns 1 to 4 of rows 1 to 8. Row 9 is left out: it is the row kind 3 selects, and it keeps
    // its normal colour while the others turn grey.
    const CellRange rows{1, 1, 4, 8};
    basyoModel_->setLocked(rows, !e);
    basyoModel_->setBackColor(rows, back);
    const CellRange sampleCells{1, 1, 2, 1};
    sampleModel_->setLocked(sampleCells, !e);
    sampleModel_->setBackColor(sampleCells, back);
    basyoModel_->setProtected(true);
    sampleModel_->setProtected(true);
}

// Freeing the buttons does not bring the earlier version back; the restore step in kindRules does
// that. Forcing version 7 sends the button's signal if it was off, so versionRules runs at that
// point too.
void dlg_OutTrv::VerCtl_Set(bool forceVer7)
{
    Label13->setEnabled(!forceVer7);
    for (QRadioButton* r : Option4)
        r->setEnabled(!forceVer7);
    if (forceVer7)
        Option4[2]->setChecked(true);
}

// Replaces the output file with the default for the version, a name typed or browsed before
// included, and renews the texts of the grid in use. Kinds 0 and 2 use the first grid with its
// sample, kind 1 the second; for kind 3 the grid texts stay as they are.
void dlg_OutTrv::versionRules()
{
    const int version = checkedVersionIndex() == 2 ? 7 : checkedVersionIndex() == 1 ? 3 : 2;
    imText2->setText(defaultOutputFile(version));
    const int kind = checkedKind();
    if (kind == 0 || kind == 2) {
        const QStringList names = kamNameTexts(version);
        for (int r = 3; r <= 9; ++r)
            basyoModel_->setText(4, r, names[r - 1]);
        sampleModel_->setText(4, 1, sampleNameText(version));
    } else if (kind == 1) {
        const QStringList names = bbnNameTexts(version);
        for (int r = 1; r <= 6; ++r)
            bbnModel_->setText(4, r, names[r - 1]);
    }
}

// Makes the check boxes of a grid behave as radio buttons: `row` gets "1" and the other choice
// rows are emptied. Choosing row 5 among 1, 3 and 5 writes empty, empty, "1". `count` tells how
// many entries of the array are in use. While GridBusy is set, the click handlers return at once
// if a cell change calls them back.
void dlg_OutTrv::checkRow(GridModel& m, const std::array<int, 6>& rows, int count, int row)
{
    GridBusy = true;
    for (int i = 0; i < count; ++i)
        m.setText(1, rows[size_t(i)], rows[size_t(i)] == row ? QStringLiteral("1") : QString());
    GridBusy = false;
}

// Serves the user's clicks as well as the load and kindRules. A row without a choice is ignored,
// leaving the former tick in place.
void dlg_OutTrv::Basyo_Click(int row)
{
    const int choice = kamChoiceOfRow(row);
    if (GridBusy || choice == 0)
        return;
    checkRow(*basyoModel_, kKamRows, 6, row);
    // A space between two parts matters for choices 1 and 3 alone, and the caption tells which two
    // parts are meant. The other choices hide the box.
    if (choice == 1 || choice == 3) {
        Chk_InsSpace->setText(choice == 1 ? QStringLiteral("部位､名称の間に空白文字を挿入する")
                                          : QStringLiteral("場所､部位の間に空白文字を挿入する"));
        Chk_InsSpace->show();
    } else {
        Chk_InsSpace->hide();
    }
    // Each choice starts with the box off, so code that wants it on must set it after this call.
    Chk_InsSpace->setChecked(false);
}

void dlg_OutTrv::BbnBasyo_Click(int row)
{
    const int choice = bbnChoiceOfRow(row);
    if (GridBusy || choice == 0)
        return;
    // The zeros merely fill the array to the size checkRow takes; with a count of 3 they are not
    // read.
    std::array<int, 6> rows{1, 3, 5, 0, 0, 0};
    checkRow(*bbnModel_, rows, 3, row);
    Chk_BbnInsSpace->setVisible(choice != 2);
    Chk_BbnInsSpace->setChecked(false);
}

// Covers the ten boxes that a pattern controls and leaves the eleventh, which belongs to the user.
void dlg_OutTrv::EtcCheck_Clear()
{
    for (int i = 0; i < 10; ++i) {
        etcChecks[size_t(i)]->setChecked(false);
        etcChecks[size_t(i)]->setEnabled(false);
    }
}

// Shows a pattern by its place in the list, keeping combo box, check boxes and picture in step.
// Whether the call comes from code or from the user, the work is done once, when the combo box
// already stands on the index.
void dlg_OutTrv::selectPattern(int listIndex)
{
    if (cmbPattern->currentIndex() != listIndex) {
        cmbPattern->setCurrentIndex(listIndex); // runs this again through its signal
        return;
    }
    EtcCheck_Clear();
    const int pattern = cmbPattern->itemData(listIndex).toInt();
    const auto on = patternBoxes(pattern);
    for (int i = 0; i < 10; ++i)
        etcChecks[size_t(i)]->setChecked(on[size_t(i)]);
    for (int p = 1; p <= 12; ++p)
        picPattern[size_t(p)]->setVisible(p == pattern);
}

void dlg_OutTrv::Panel_Arrange()
{
    // The panels stand in one column: the pattern panel, or in its place the
    // two comment panels, then the caption and the layout panel; hidden ones
    // take no room.
    setEnabled(false);
    // Panels may have been shown or hidden a moment ago, and Qt would lay them out again later
    // from the event loop. Activating the layout here makes the size hints below count the present
    // panels.
    if (settingsColumn_->layout())
        settingsColumn_->layout()->activate();
    // The column as wide as its widest panel, with room for its scroll bar.
    const QSize column = settingsColumn_->sizeHint();
    settingsScroll_->setMinimumWidth(column.width() + settingsScroll_->verticalScrollBar()->sizeHint().width());
    if (layout())
        layout()->activate();
    // The height the whole column needs, the dialog's other rows included:
    // the row of the two columns stands as tall as the taller of them.
    const int row = qMax(choicesColumn_->minimumSize().height(), settingsScroll_->minimumSizeHint().height());
    // Everything but the two-column row: margins, the file rows and the buttons. With a minimum
    // height of 300 and a row of 200, this is 100.
    const int chrome = minimumSizeHint().height() - row;
    // openHeight_ is the lower bound, so a short column does not shrink the window below its
    // opening height. With 100 for the other rows, choices of 500 and a column of 900, an export
    // dialog wants the larger of 736 and 1000, so 1000.
    const int wanted = qMax(openHeight_, chrome + qMax(choicesColumn_->sizeHint().height(), column.height()));
    // Never taller than the screen leaves: the column scrolls instead, and
    // OK and ｷｬﾝｾﾙ stay in view.
    int room = wanted;
    // Stays invalid when there is no screen to ask; the height is then not limited and the window
    // not moved.
    QRect avail;
    if (const QScreen* s = screen()) {
        avail = s->availableGeometry();
        // The title bar and borders have no known height until the window is visible, so 0 is used
        // before that. With 800 available and a frame of 30, a wanted 1000 becomes 770.
        const int frame = isVisible() ? frameGeometry().height() - geometry().height() : 0;
        room = qMin(wanted, avail.height() - frame);
    }
    // The layout's minimum takes precedence over the screen limit; the width is left as it is.
    resize(width(), qMax(room, minimumSizeHint().height()));
    // Moves the window up by the part that hangs below the screen, but not past its top. With y at
    // 100, the frame's bottom at 1050 and the screen's at 1000, the new y is 50.
    if (isVisible() && avail.isValid() && frameGeometry().bottom() > avail.bottom())
        move(x(), qMax(avail.top(), y() - (frameGeometry().bottom() - avail.bottom())));
    // Controls that were disabled on their own, such as the version buttons under kind 3, stay
    // disabled when the dialog is enabled again.
    setEnabled(true);
}

// Shows how a comment line will look by setting the sample name between its two marks: "<" and ">"
// around "X" give "<X>".
void dlg_OutTrv::imKbnChanged()
{
    imKbnDsp1->setText(imKbn1[0]->text() + facts_.naigaiSample + imKbn1[1]->text());
    imKbnDsp2->setText(imKbn2[0]->text() + facts_.kubunSample + imKbn2[1]->text());
    imKbnDsp3->setText(imKbn3[0]->text() + facts_.daiBuiSample + imKbn3[1]->text());
}

// Proposes a file name that carries the version, XJSTDW7.TXT for the third button. Cancelling the
// file dialog leaves the output file untouched.
void dlg_OutTrv::browse()
{
    platform::FileDialogRequest r;
    r.title = QStringLiteral("TRELVANﾌｧｲﾙ");
    r.folder = defaultOutputFolder();
    r.filter = QStringLiteral("出力ﾌｧｲﾙ(*.txt)|*.txt");
    const int v = checkedVersionIndex();
    r.fileName = QStringLiteral("XJSTDW%1.TXT").arg(v == 2 ? 7 : v == 1 ? 3 : 2);
    r.save = true;
    if (const auto chosen = platform::Messages::current().fileDialog(r))
        imText2->setText(*chosen);
}

// Takes a plain copy of all control values, so that Out_Exec works without the widgets. Indexes
// are turned into the numbers the settings use, the reverse of OutOpt_Load.
DialogEntries dlg_OutTrv::entries() const
{
    DialogEntries e;
    e.mode = DlgMode;
    e.projectName = imText1->text();
    e.outputFile = imText2->text();
    e.kind = checkedKind();
    e.suryo = Option3[1]->isChecked() ? 1 : 0;
    // Rounding to nearest is the middle button and also the value taken if none is on.
    e.rounding = Option2[0]->isChecked() ? 0 : Option2[2]->isChecked() ? 2 : 1;
    const int v = checkedVersionIndex();
    e.version = v == 2 ? 7 : v == 1 ? 3 : 2;
    // With no row ticked, checkedRow gives 0; the lower bound makes that layout 1, since layout
    // numbers start there.
    e.kamLayout = qMax(1, kamChoiceOfRow(checkedRow(*basyoModel_, 9)));
    e.bbnLayout = qMax(1, bbnChoiceOfRow(checkedRow(*bbnModel_, 6)));
    e.basyoNasi = Chk_BasyoNasi->isChecked();
    e.insSpace = Chk_InsSpace->isChecked();
    e.bbnInsSpace = Chk_BbnInsSpace->isChecked();
    e.naigaiL = imKbn1[0]->text();
    e.naigaiR = imKbn1[1]->text();
    e.kubunL = imKbn2[0]->text();
    e.kubunR = imKbn2[1]->text();
    e.daiBuiL = imKbn3[0]->text();
    e.daiBuiR = imKbn3[1]->text();
    e.daiBui = Chk_DaiBui->isChecked();
    e.spaceCut = Chk_Space_Cut->isChecked();
    e.kikakuComment = Chk_Kikaku_Comment[0]->isChecked();
    // One digit for each box in the order of etcChecks. With just the second and the last ticked,
    // the string is "01000000001".
    QString checks;
    for (QCheckBox* c : etcChecks)
        checks += c->isChecked() ? u'1' : u'0';
    e.patternChecks = checks;
    e.patternIdx = qMax(0, cmbPattern->currentIndex());
    e.setSuryoOnly = Option5[1]->isChecked();
    e.tateguZero = Chk_Tategu_Zero->isChecked();
    // True when the box is ticked, and its caption says that the total is output; the field's name
    // suggests the opposite.
    e.naigaiCut = Chk_Naigai_Cut->isChecked();
    return e;
}

// Collects the context into a target and runs Out_Exec on the present control values. `saveOnly`
// marks a run that stores the settings without exporting.
OutExecOutcome dlg_OutTrv::exec(bool saveOnly)
{
    OutExecTarget t;
    t.settings = ctx_.settings;
    t.project = ctx_.project;
    t.env = ctx_.env;
    t.parts = ctx_.parts;
    t.defaultFolder = defaultOutputFolder();
    // The wait cursor is for the real export; saving settings alone does not show it.
    const bool busy = DlgMode == OutTrvMode::Export && !saveOnly;
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    const OutExecOutcome o = Out_Exec(entries(), facts_, t, saveOnly);
    if (busy)
        QApplication::restoreOverrideCursor();
    if (o == OutExecOutcome::Saved)
        saved_ = true;
    return o;
}

// Decides whether the dialog may close, and does the work that belongs to closing. Returning false
// keeps it open with the entries as they are.
bool dlg_OutTrv::canClose(dialogs::CloseReason how)
{
    // In the settings mode each way of closing saves, with no question asked; the dialog stays
    // open unless the outcome is Saved.
    if (DlgMode == OutTrvMode::DefaultSettings)
        return exec(false) == OutExecOutcome::Saved;
    // OK runs the export. Stopped keeps the dialog open so that the entries can be corrected; the
    // other outcomes close it.
    if (how == dialogs::CloseReason::Button && okPressed_)
        return exec(false) != OutExecOutcome::Stopped;
    // Reached in the export mode by any close other than OK. Cancel returns to the dialog, Yes
    // runs exec with saveOnly set, and No closes without calling it.
    switch (platform::msgBox(QStringLiteral("表示内容を保存しますか"), mb::Information | mb::YesNoCancel, QStringLiteral("確認"))) {
    case mb::Cancel:
        return false;
    case mb::Yes:
        exec(true);
        return true;
    default:
        return true;
    }
}
