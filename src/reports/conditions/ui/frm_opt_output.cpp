/*
 * Builds the nine-tab conditions dialog, fills it from a model, and checks and saves its content
 * when it closes. Display() makes the dialog, calls load() and shows it only if that succeeds;
 * closing then runs through closing(), which reads the widgets back with values() and passes that
 * one snapshot to the model's check and save. Choices are found by control name in maps of button
 * groups and check boxes, so load, save and key handling share the same names. The flags loading_,
 * changed_ and tateguTyped_ decide which messages appear. The lock is given back by releaseLock(),
 * whichever way the dialog ends.
 */
#include "reports/conditions/ui/frm_opt_output.h"

#include "app/locks.h"
#include "app/open_project.h"
#include "common/key_filters.h"
#include "common/ui/pickers.h"
#include "platform/error.h"
#include "platform/grid/gridmodel.h"
#include "platform/messages.h"
#include "platform/ui/gridview.h"
#include "reports/conditions/ui/fitting_shape.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace mb = platform::mb;
using conditions::CheckFailure;
using conditions::Setting;
using conditions::Values;

namespace {

// The tabs, their captions and page frames. The two pages of the finish
// calculation sheet are told apart: the second holds its fitting deductions.
const char* const kTabCaptions[] = {"建具集計表", "仕上計算書", "仕上計算書（建具）", "部位別資料", "部位別集計表",
                                    "科目別集計表", "仕上リスト", "自動部位設定", "その他"};
// Runs parallel to kTabCaptions, kFirstGroup and the builder table in build(): entry i of each
// belongs to tab i. A tab that is added or moved must change in all four, and in the tab numbers
// that load() and the failed checks use.
const char* const kPageNames[] = {"Frame40", "Frame41", "Frame45", "Frame42", "Frame43",
                                  "Frame44", "Frame17", "Frame30", "Frame27"};
// The client below which the tabs scroll (11385 x 8300 twips).
const QSize kClient(11385 / 15, 8300 / 15);
// The tab strip and the first document-quantity box are not button groups, so focusGroup()
// compares a target with these names before it looks in the group map.
const QString kTabStrip = QStringLiteral("SSTab1");
const QString kFirstSiryoBox = QStringLiteral("ImText1");

// Enter and Shift+Enter between the choice groups.
struct GroupMove {
    // The group whose radio button has the focus; eventFilter() compares it with the control name
    // kept for that button.
    const char* group;
    // Target of Enter, resolved by focusGroup(), so it may name a group, the tab strip or the
    // first ImText1 box.
    const char* enter;
    // Target of Enter with Shift alone. It mirrors enter within a tab: Option4 goes on to Option5,
    // and Option5 goes back to Option4.
    const char* shiftEnter;
};
// Each group stands here once. A group that is not listed gets no special keys: eventFilter()
// finds no entry and lets its radio button handle the key itself, Esc included.
constexpr GroupMove kMoves[] = {
    {"Option11", "SSTab1", "SSTab1"},     {"Option2", "Option4", "SSTab1"},      {"Option4", "Option5", "Option2"},
    {"Option5", "Option3", "Option4"},    {"Option3", "ImText1", "Option5"},     {"Option1", "SSTab1", "SSTab1"},
    {"OptRow", "OptSpace", "SSTab1"},     {"OptSpace", "OptDspOrder", "OptRow"}, {"OptDspOrder", "SSTab1", "OptSpace"},
    {"Option6", "Option9", "SSTab1"},     {"Option9", "Option7", "Option6"},     {"Option7", "Option10", "Option9"},
    {"Option10", "Option8", "Option7"},   {"Option8", "SSTab1", "Option10"},
};
// The first group of each tab, which Enter on the tab strip goes to.
const char* const kFirstGroup[] = {"Option11", "Option2", "Picture2", "Option1", "OptRow", "Option6", "", "", ""};

// Gives the object name of a control array element: "Option2" and 1 make "Option2(1)".
QString indexed(const QString& control, int i) { return QStringLiteral("%1(%2)").arg(control).arg(i); }

// Qt reports the main key as Key_Return and the one on the numeric keypad as Key_Enter; both must
// count.
bool isEnter(const QKeyEvent* k) { return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter; }
// The keypad flag is masked out first, because the keypad's Enter carries it: Shift with that key
// would otherwise not equal ShiftModifier and would be taken for a plain Enter.
bool shiftAlone(const QKeyEvent* k) { return (k->modifiers() & ~Qt::KeypadModifier) == Qt::ShiftModifier; }

// The key filter of the code cells: BS, TAB, LF, CR, blank and digits.
int codeCellKey(int code)
{
    // The whole chain of comparisons is the condition of the ?: operator, so a listed code gives 0
    // and any other code 1: '7' gives 0, 'A' gives 1.
    return code == 8 || code == 9 || code == 10 || code == 13 || code == 32 || (code >= '0' && code <= '9') ? 0 : 1;
}

QLabel* caption(const QString& text, QWidget* parent = nullptr)
{
    auto* l = new QLabel(text, parent);
    return l;
}

// Gives a frame its close-set vertical layout. group() builds on it, which is why the tabs may
// cast the layout of such a frame to QVBoxLayout and insert rows by index.
QVBoxLayout* tight(QWidget* w)
{
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(6, 2, 6, 3);
    l->setSpacing(1);
    return l;
}

} // namespace

// ---- construction ----

Frm_Opt_Output::Frm_Opt_Output(const Opening& opening, QWidget* parent)
    : ModalDialog(parent), o_(opening), model_(opening.mode)
{
    // The constructor only builds the widgets, with no stored values in them. load() has to run
    // before the dialog is shown, as it also picks the first tab and enables its page.
    setObjectName(QStringLiteral("Frm_Opt_Output"));
    setWindowTitle(QStringLiteral("計算､印刷条件設定"));
    QFont f = font();
    f.setPointSize(9);
    setFont(f);
    build();
    // Twips again, 15 to the pixel: 16020 / 15 = 1068 wide and 10605 / 15 = 707 high.
    resize(16020 / 15, 10605 / 15);
}

// Last chance to give the lock back, for a dialog destroyed without passing through closing().
// After an earlier release this does nothing.
Frm_Opt_Output::~Frm_Opt_Output() { releaseLock(); }

void Frm_Opt_Output::build()
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("Picture1Scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    // The content grows with the dialog but not below the minimum size set further down; under
    // that size the scroll bars appear.
    scroll->setWidgetResizable(true);
    Picture1 = new QWidget;
    Picture1->setObjectName(QStringLiteral("Picture1"));
    auto* v = new QVBoxLayout(Picture1);
    v->setContentsMargins(6, 6, 6, 6);
    SSTab1 = new QTabWidget(Picture1);
    SSTab1->setObjectName(kTabStrip);
    // Member function pointers in tab order, so that one loop can build, name and add each page.
    QWidget* (Frm_Opt_Output::*builders[])() = {&Frm_Opt_Output::buildTab0, &Frm_Opt_Output::buildTab1, &Frm_Opt_Output::buildTab2,
                                                &Frm_Opt_Output::buildTab3, &Frm_Opt_Output::buildTab4, &Frm_Opt_Output::buildTab5,
                                                &Frm_Opt_Output::buildTab6, &Frm_Opt_Output::buildTab7, &Frm_Opt_Output::buildTab8};
    for (int i = 0; i < 9; ++i) {
        QWidget* p = (this->*builders[i])();
        p->setObjectName(QLatin1String(kPageNames[i]));
        // pages_ is filled in tab order, because showTab() and page() use the tab number as its
        // index.
        pages_ << p;
        SSTab1->addTab(p, QString::fromUtf8(kTabCaptions[i]));
    }
    v->addWidget(SSTab1, 1);
    Command1 = new QPushButton(QStringLiteral("閉じる"), Picture1);
    Command1->setObjectName(QStringLiteral("Command1"));
    // A push button in a QDialog is an auto-default button unless told otherwise, and Enter in a
    // text box could then press it and close the dialog.
    Command1->setAutoDefault(false);
    Command1->setMinimumWidth(100);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Command1);
    v->addLayout(buttons);
    // The larger of what the contents need and kClient, which is 759 x 553 pixels (8300 / 15 is
    // cut to 553).
    Picture1->setMinimumSize(Picture1->minimumSizeHint().expandedTo(kClient));
    scroll->setWidget(Picture1);
    outer->addWidget(scroll);

    // The filter sits on the tab bar and not on the tab widget, since the bar is what holds the
    // focus and receives the keys.
    SSTab1->tabBar()->installEventFilter(this);
    // Connected after the pages are in, so adding the first tab does not call showTab(). The pages
    // are enabled and disabled from load() onwards.
    connect(SSTab1, &QTabWidget::currentChanged, this, &Frm_Opt_Output::showTab);
    connect(Command1, &QPushButton::clicked, this, [this] { closeByButton(QDialog::Accepted); });
}

// Makes the titled frame of one setting with its radio buttons stacked in it. The control must
// have an entry in the settings table, as it is used without a null test. order lists choice
// numbers from top to bottom and must name each choice, since a button left out of it is not
// placed in the layout; an empty order means 0, 1, 2 and so on.
QGroupBox* Frm_Opt_Output::group(const QString& control, std::vector<int> order)
{
    const Setting* s = conditions::setting(control);
    auto* box = new QGroupBox(s->label);
    box->setObjectName(QStringLiteral("fra_") + control);
    QVBoxLayout* lay = tight(box);
    QButtonGroup* g = choiceButtons(control, box);
    if (order.empty())
        for (int i = 0; i < s->captions.size(); ++i)
            order.push_back(i);
    // Only the position follows order; the button keeps its choice number. With {2, 0, 1} choice 2
    // stands on top and is still read and saved as 2.
    for (int i : order)
        lay->addWidget(g->button(i));
    return box;
}

// Makes the radio buttons of a setting, one per caption, without placing them; the caller puts
// them in a layout. The button id is the caption's index, the same number that setChoice() takes
// and values() returns. The group is registered under the control name, through which option(),
// focusGroup() and emphasise() find it.
QButtonGroup* Frm_Opt_Output::choiceButtons(const QString& control, QWidget* owner)
{
    const Setting* s = conditions::setting(control);
    auto* g = new QButtonGroup(owner);
    g->setObjectName(control);
    groups_.insert(control, g);
    for (int i = 0; i < s->captions.size(); ++i) {
        auto* b = new QRadioButton(s->captions[i], owner);
        b->setObjectName(indexed(control, i));
        g->addButton(b, i);
        b->installEventFilter(this);
        // Lets eventFilter() get from the button that receives a key to its control name, and from
        // there to the row in kMoves.
        radioControl_.insert(b, control);
    }
    // A change of choice sends this signal twice, for the button that goes off and for the one
    // that goes on. Only the second is a new choice; the emphasis is repainted both times, so it
    // is right after the last one.
    connect(g, &QButtonGroup::idToggled, this, [this, control](int id, bool on) {
        if (on)
            choiceToggled(control, id);
        emphasise(control);
    });
    return g;
}

// Makes the check box of a setting and registers it by name. It uses the first caption and stands
// for choice 1 when checked and 0 when not.
QCheckBox* Frm_Opt_Output::checkBox(const QString& control)
{
    const Setting* s = conditions::setting(control);
    auto* c = new QCheckBox(s->captions.value(0));
    c->setObjectName(control);
    checks_.insert(control, c);
    connect(c, &QCheckBox::toggled, this, [this, control](bool) {
        // While load() fills the dialog, toggles are not changes made by the user and must not
        // lead to the recalculation message at closing.
        if (!loading_ && conditions::setting(control)->changesCalc)
            changed_ = true;
        if (control == QLatin1String("Check1") || control == QLatin1String("Check2"))
            refreshSample();
    });
    return c;
}

// Makes a box for a part code of up to three digits. The event filter gives it the Enter, Esc and
// arrow movement, which works only for boxes held in the arrays that eventFilter() searches.
QLineEdit* Frm_Opt_Output::codeBox(const QString& name)
{
    auto* e = new QLineEdit;
    e->setObjectName(name);
    e->setMaxLength(3);
    e->setFixedWidth(34);
    e->setAlignment(Qt::AlignCenter);
    // The pattern also accepts an empty box, so a code can be deleted. The validator covers pasted
    // text as well, which does not arrive as single key presses.
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e));
    kyotu::KeyFilter::install(e, [](int key) { return kyotu::KeyChk_Digit(key, 0); });
    e->installEventFilter(this);
    return e;
}

// Makes a grid view with its model. The model is handed back through the reference, so the
// caller's member is set on return; it belongs to the dialog, while the view gets its parent when
// it is put in a layout. Column 0 and row 0 hold the headings, so data cells count from 1.
platform::GridView* Frm_Opt_Output::grid(const QString& name, platform::GridModel*& model, int cols, int rows)
{
    model = new platform::GridModel(cols, rows, this);
    auto* g = new platform::GridView;
    g->setObjectName(name);
    g->setGridModel(model);
    model->setColWidth(0, 3.5);
    return g;
}

QWidget* Frm_Opt_Output::buildTab0()
{
    auto* page = new QWidget;
    auto* l = new QGridLayout(page);
    l->addWidget(group(QStringLiteral("Option11")), 0, 0);
    l->addWidget(group(QStringLiteral("optTatKaiSiji")), 1, 0);
    l->addWidget(group(QStringLiteral("optTatKigoCnv")), 2, 0);
    l->addWidget(group(QStringLiteral("optTatKigoInputX")), 0, 1);
    auto* wh = new QGroupBox(conditions::setting(QStringLiteral("TateguWH"))->label);
    tight(wh)->addWidget(checkBox(QStringLiteral("TateguWH")));
    l->addWidget(wh, 1, 1);
    l->setRowStretch(3, 1);
    l->setColumnStretch(2, 1);
    return page;
}

QWidget* Frm_Opt_Output::buildTab1()
{
    auto* page = new QWidget;
    auto* l = new QGridLayout(page);
    l->setVerticalSpacing(2);
    auto* left = new QVBoxLayout;
    // Choice 1 is shown above choice 0 here; the stored numbers are not affected.
    left->addWidget(group(QStringLiteral("Option2"), {1, 0}));
    left->addWidget(group(QStringLiteral("Option4")));
    left->addWidget(group(QStringLiteral("Option5")));
    left->addWidget(group(QStringLiteral("Option3")));
    left->addWidget(group(QStringLiteral("Option12"), {2, 0, 1}));
    left->addStretch(1);
    auto* mid = new QVBoxLayout;
    mid->addWidget(group(QStringLiteral("optSiageSiryo")));
    mid->addWidget(group(QStringLiteral("Option15")));
    mid->addWidget(group(QStringLiteral("optHeyaKeijo")));
    mid->addWidget(group(QStringLiteral("optMinus")));
    mid->addStretch(1);
    auto* right = new QVBoxLayout;
    right->addWidget(group(QStringLiteral("OptSCalcBasDsp")));
    right->addWidget(group(QStringLiteral("Option14")));
    right->addWidget(group(QStringLiteral("optSankaku")));
    QGroupBox* decimals = group(QStringLiteral("Option13"));
    auto* note = caption(QStringLiteral("　（Ver3.2までの設定）"));
    note->setObjectName(QStringLiteral("lblOption13Note"));
    // Goes to the end of the frame's layout and so stands under the last choice.
    decimals->layout()->addWidget(note);
    right->addWidget(decimals);
    right->addStretch(1);

    // The document-quantity ranges: one row per element, two ranges each.
    auto* codes = new QGroupBox(QStringLiteral("資料数量 集計対象部位ｺｰﾄﾞ"));
    codes->setObjectName(QStringLiteral("fra_ImText1"));
    auto* cg = new QGridLayout(codes);
    cg->setContentsMargins(6, 2, 6, 3);
    cg->setVerticalSpacing(2);
    const char* const rows[] = {"床､屋根", "巾木､屋根周長", "壁", "天井", "廻縁"};
    for (int p = 0; p < 5; ++p) {
        cg->addWidget(caption(QString::fromUtf8(rows[p])), p, 0);
        for (int n = 0; n < 4; ++n) {
            // The boxes are numbered down the rows first: p is the element and n the position in
            // its two ranges. The wall row (p = 2) has boxes 2 and 7 as its first range, 12 and 17
            // as its second. load(), values() and the key moves rely on this numbering.
            const int i = p + 5 * n;
            ImText1[static_cast<size_t>(i)] = codeBox(indexed(QStringLiteral("ImText1"), i));
            // textEdited is sent for typing but not for setText(), so load() can fill the boxes
            // without marking a change.
            connect(ImText1[static_cast<size_t>(i)], &QLineEdit::textEdited, this, [this] { changed_ = true; });
            cg->addWidget(ImText1[static_cast<size_t>(i)], p, 1 + 2 * n);
            // The sign after box n: a range sign after 0 and 2, the comma between the two ranges
            // after 1, and nothing after the last box.
            if (n < 3)
                cg->addWidget(caption(n == 1 ? QStringLiteral("，") : QStringLiteral("～")), p, 2 + 2 * n);
        }
    }
    cg->setColumnStretch(8, 1);

    // The left column runs through both layout rows, which leaves the space under the middle and
    // right columns for the code ranges.
    l->addLayout(left, 0, 0, 2, 1);
    l->addLayout(mid, 0, 1);
    l->addLayout(right, 0, 2);
    l->addWidget(codes, 1, 1, 1, 2);
    return page;
}

QWidget* Frm_Opt_Output::buildTab2()
{
    auto* page = new QWidget;
    auto* l = new QGridLayout(page);
    l->addWidget(checkBox(QStringLiteral("chk_ShiageTaniZougen")), 0, 0, 1, 2);
    auto* shape = new QVBoxLayout;
    shape->addWidget(caption(QStringLiteral("建具形状（クリックすると形状が変わります）")));
    Picture2 = new FittingShapePicture;
    Picture2->setObjectName(QStringLiteral("Picture2"));
    Picture2->setFixedSize(190, 150);
    // The picture only reports the click; the shape is changed here, so that the formula labels
    // change along with it. A next shape of 0 changes nothing.
    connect(Picture2, &FittingShapePicture::clicked, this, [this] {
        if (const int next = conditions::nextShape(Picture2->shape()))
            setShape(next);
    });
    shape->addWidget(Picture2);
    shape->addStretch(1);
    l->addLayout(shape, 1, 0);

    auto* codes = new QGroupBox(QStringLiteral("建具寸法 減分対象部位ｺｰﾄﾞ"));
    codes->setObjectName(QStringLiteral("fra_ImText2"));
    auto* cg = new QGridLayout(codes);
    cg->setContentsMargins(6, 2, 6, 3);
    cg->setVerticalSpacing(2);
    cg->addWidget(caption(QStringLiteral("仕上リストの部位コード")), 0, 1, 1, 11, Qt::AlignHCenter);
    cg->addWidget(caption(QStringLiteral("建具の数値")), 0, 13);
    // The row order differs from the first finish sheet tab: ceiling comes second here and wall
    // last. The index of a box follows this order.
    const char* const parts[] = {"床", "天井", "巾木", "廻縁", "壁"};
    for (int q = 0; q < 5; ++q) {
        cg->addWidget(caption(QString::fromUtf8(parts[q])), 1 + q, 0);
        for (int j = 0; j < 6; ++j) {
            // Numbered along the row, unlike ImText1: row q holds boxes 6q to 6q + 5, which are
            // three ranges. The wall row (q = 4) has 24 to 29.
            const int i = q * 6 + j;
            ImText2[static_cast<size_t>(i)] = codeBox(indexed(QStringLiteral("ImText2"), i));
            // tateguTyped_ is kept apart from changed_, because closing() shows the notices of the
            // check only when one of these thirty boxes was edited.
            connect(ImText2[static_cast<size_t>(i)], &QLineEdit::textEdited, this, [this] { changed_ = tateguTyped_ = true; });
            cg->addWidget(ImText2[static_cast<size_t>(i)], 1 + q, 1 + 2 * j);
            // Even positions open a range and get the range sign after them; odd ones end it and
            // get the comma, except the last.
            if (j < 5)
                cg->addWidget(caption(j % 2 == 0 ? QStringLiteral("～") : QStringLiteral("，")), 1 + q, 2 + 2 * j);
        }
    }
    for (int i = 0; i < 7; ++i) {
        Lbl_Siki[static_cast<size_t>(i)] = caption(QString());
        Lbl_Siki[static_cast<size_t>(i)]->setObjectName(indexed(QStringLiteral("Lbl_Siki"), i));
        Lbl_Siki[static_cast<size_t>(i)]->setWordWrap(true);
        // All seven labels are watched, but only 5 and 6 react to a click, as each belongs to a
        // radio button.
        Lbl_Siki[static_cast<size_t>(i)]->installEventFilter(this);
    }
    Lbl_Siki[2]->setText(QStringLiteral("巾木の影響なしのとき"));
    Lbl_Siki[4]->setText(QStringLiteral("巾木の影響ありのとき"));
    // Label 0 spans the floor and ceiling rows and label 1 the skirting and cornice rows, as each
    // pair shares one formula. setShape() supplies the texts.
    cg->addWidget(Lbl_Siki[0], 1, 13, 2, 1);
    cg->addWidget(Lbl_Siki[1], 3, 13, 2, 1);
    // The wall row: its formulas under the two headings, the choice of the
    // formula with skirting beside labels 5 and 6.
    auto* wall = new QGridLayout;
    wall->setVerticalSpacing(1);
    wall->addWidget(Lbl_Siki[2], 0, 0, 1, 2);
    wall->addWidget(Lbl_Siki[3], 1, 1);
    wall->addWidget(Lbl_Siki[4], 2, 0, 1, 2);
    // The buttons are children of the frame but placed in the wall layout. Button i stands beside
    // label 5 + i, the pairing that the click handling in eventFilter() uses.
    QButtonGroup* g = choiceButtons(QStringLiteral("optType3"), codes);
    for (int i = 0; i < 2; ++i) {
        wall->addWidget(g->button(i), 3 + i, 0, Qt::AlignTop);
        wall->addWidget(Lbl_Siki[static_cast<size_t>(5 + i)], 3 + i, 1);
    }
    wall->setColumnStretch(1, 1);
    cg->addLayout(wall, 5, 13, 4, 1);
    cg->setColumnStretch(13, 1);
    cg->setColumnMinimumWidth(13, 300);
    l->addWidget(codes, 2, 0, 1, 2);
    l->setRowStretch(3, 1);
    l->setColumnStretch(1, 1);
    return page;
}

QWidget* Frm_Opt_Output::buildTab3()
{
    auto* page = new QWidget;
    auto* l = new QGridLayout(page);
    l->addWidget(group(QStringLiteral("Option1")), 0, 0);
    l->addWidget(group(QStringLiteral("BuibetsuSiryoSuryo")), 1, 0);
    l->setRowStretch(2, 1);
    l->setColumnStretch(1, 1);
    return page;
}

QWidget* Frm_Opt_Output::buildTab4()
{
    auto* page = new QWidget;
    auto* l = new QGridLayout(page);
    l->setVerticalSpacing(2);
    l->addWidget(group(QStringLiteral("OptRow")), 0, 0);
    l->addWidget(group(QStringLiteral("OptSpace")), 1, 0);
    l->addWidget(group(QStringLiteral("OptDspOrder")), 2, 0);
    l->addWidget(group(QStringLiteral("OptBSumBasDsp")), 3, 0);
    l->addWidget(group(QStringLiteral("OptOutSpaceLine")), 4, 0);
    // The four list forms, each with its explanation under it, and the box.
    const char* const under[] = {"下地材行 場所10文字､名称10文字､規格10文字（規格のみの行を出力しない）",
                                 "下地材行 場所10文字､名称10文字､規格10文字（規格のみの行を出力しない）",
                                 "下地材行 場所12文字､名称20文字､規格20文字（規格のみの行を出力しない）",
                                 "下地材行 場所12文字､名称20文字､規格20文字（規格のみの行を出力する）"};
    QGroupBox* forms = group(QStringLiteral("OptOutSlistType"));
    // Valid because group() builds its frame with tight(), which makes a QVBoxLayout.
    auto* fl = static_cast<QVBoxLayout*>(forms->layout());
    for (int i = 0; i < 4; ++i) {
        lblOutSlistType[static_cast<size_t>(i)] = caption(QString::fromUtf8(under[i]));
        lblOutSlistType[static_cast<size_t>(i)]->setObjectName(indexed(QStringLiteral("lblOutSlistType"), i));
        lblOutSlistType[static_cast<size_t>(i)]->setContentsMargins(20, 0, 0, 4);
        lblOutSlistType[static_cast<size_t>(i)]->installEventFilter(this);
        // The layout starts with the four buttons at 0 to 3. Each insertion moves the later
        // buttons down by one, so index 2i + 1 is the place right under button i: label 0 goes to
        // 1, label 1 to 3, label 3 to 7.
        fl->insertWidget(2 * i + 1, lblOutSlistType[static_cast<size_t>(i)]);
    }
    fl->addWidget(checkBox(QStringLiteral("ChkOutSlistType")));
    l->addWidget(forms, 0, 1, 5, 1, Qt::AlignTop);
    l->setRowStretch(5, 1);
    l->setColumnStretch(2, 1);
    return page;
}

QWidget* Frm_Opt_Output::buildTab5()
{
    auto* page = new QWidget;
    auto* l = new QGridLayout(page);
    l->setVerticalSpacing(2);
    // 部位名称出力: choice 0 carries the cost-item list beside it.
    QGroupBox* names = group(QStringLiteral("Option6"));
    {
        auto* nl = static_cast<QVBoxLayout*>(names->layout());
        QRadioButton* first = option(QStringLiteral("Option6"), 0);
        // Takes the button out of the vertical layout only. It remains in its group and frame, and
        // goes back in as part of a row with the combo box at the top.
        nl->removeWidget(first);
        auto* row = new QHBoxLayout;
        row->addWidget(first);
        Combo1 = new QComboBox(names);
        Combo1->setObjectName(QStringLiteral("Combo1"));
        Combo1->setEditable(false);
        Combo1->setMinimumWidth(200);
        row->addWidget(Combo1);
        comboLabel_ = caption(QStringLiteral("以前の科目は部位名称を出力しない"), names);
        comboLabel_->setObjectName(QStringLiteral("lblCombo1"));
        row->addWidget(comboLabel_);
        row->addStretch(1);
        nl->insertLayout(0, row);
    }
    l->addWidget(names, 0, 0, 1, 2);
    l->addWidget(group(QStringLiteral("Option9")), 1, 0);
    l->addWidget(group(QStringLiteral("Option7")), 2, 0);
    l->addWidget(group(QStringLiteral("Option10")), 3, 0);
    l->addWidget(group(QStringLiteral("Option8")), 4, 0);
    QGroupBox* sort = group(QStringLiteral("OptKaiSort"));
    {
        auto* sl = static_cast<QVBoxLayout*>(sort->layout());
        sl->insertWidget(0, caption(QStringLiteral("細目設定で仕上ﾘｽﾄｺｰﾄﾞ順")));
        sl->insertWidget(1, caption(QStringLiteral("をﾁｪｯｸしたとき")));
    }
    l->addWidget(sort, 1, 1, 2, 1, Qt::AlignTop);

    // The W/H notation of fitting sizes with its sample.
    auto* wh = new QGroupBox(QStringLiteral("建具本体WH寸法表現"));
    wh->setObjectName(QStringLiteral("fra_WH"));
    auto* whl = tight(wh);
    auto* sign = new QGroupBox(QStringLiteral("乗算記号"));
    auto* signRow = new QHBoxLayout(sign);
    signRow->setContentsMargins(6, 2, 6, 3);
    // Here the buttons stand side by side, so they come from choiceButtons() directly instead of
    // from group(), which stacks them.
    for (QAbstractButton* b : choiceButtons(QStringLiteral("Option16"), sign)->buttons())
        signRow->addWidget(b);
    whl->addWidget(sign);
    whl->addWidget(checkBox(QStringLiteral("Check1")));
    whl->addWidget(checkBox(QStringLiteral("Check2")));
    Text1 = new QLineEdit(wh);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setReadOnly(true);
    // The sample can be clicked to select and copy it, but the Tab key passes over it.
    Text1->setFocusPolicy(Qt::ClickFocus);
    Text1->setStyleSheet(QStringLiteral("background-color: #e0e0e0;"));
    whl->addWidget(Text1);
    l->addWidget(wh, 3, 1, 2, 1, Qt::AlignTop);
    QGroupBox* kubun = group(QStringLiteral("optKaiShiage"));
    kubun->setTitle(QStringLiteral("階別(タイプ別)括り"));
    l->addWidget(kubun, 5, 0);
    l->setRowStretch(6, 1);
    l->setColumnStretch(2, 1);
    return page;
}

QWidget* Frm_Opt_Output::buildTab6()
{
    auto* page = new QWidget;
    auto* l = new QGridLayout(page);
    l->addWidget(group(QStringLiteral("OptSListBasDsp")), 0, 0);
    l->addWidget(group(QStringLiteral("optSlistOutTek")), 1, 0);
    l->addWidget(group(QStringLiteral("optSlistMaxByte")), 2, 0);
    l->addWidget(group(QStringLiteral("optSlistCodeSort")), 3, 0);
    l->setRowStretch(4, 1);
    l->setColumnStretch(1, 1);
    return page;
}

QWidget* Frm_Opt_Output::buildTab7()
{
    auto* page = new QWidget;
    auto* l = new QGridLayout(page);
    // The part links: source, then seven linked codes, each with its name.
    SSBui = grid(QStringLiteral("SSBui"), SSBuiModel, 16, 50);
    SSBuiModel->setText(1, 0, QStringLiteral("元部位"));
    SSBuiModel->setText(2, 0, QStringLiteral("元部位名"));
    for (int c = 3; c <= 15; c += 2) {
        SSBuiModel->setText(c, 0, QStringLiteral("連携"));
        SSBuiModel->setText(c + 1, 0, QStringLiteral("連携部位"));
    }
    for (int c = 1; c <= 16; ++c) {
        const bool code = c % 2 == 1;
        SSBuiModel->setColWidth(c, c == 1 ? 5.6 : code ? 4.8 : 7.6);
        if (code) {
            SSBuiModel->setCellType(platform::CellRange::column(c), platform::CellType::edit(3));
            SSBui->setKeyFilter(c, codeCellKey);
        } else {
            // The names are derived from the codes, so their columns are locked; setLinkName() and
            // load() write them through the model.
            SSBuiModel->setLocked(platform::CellRange::column(c), true);
        }
    }
    SSBuiModel->setProtected(true);
    SSBui->setImeEnabled(-1, false);
    // A name is looked up again when the cursor leaves its code cell. closing() does the same for
    // the cell the cursor is still in.
    connect(SSBui, &platform::GridView::leaveCell, this, [this](int col, int row, int, int, bool*) {
        if (col % 2 == 1)
            setLinkName(col, row);
    });
    l->addWidget(SSBui, 0, 0, 1, 3);

    auto* minus = new QGroupBox(QStringLiteral("マイナス部位設定"));
    MainasuBui = grid(QStringLiteral("MainasuBui"), MainasuBuiModel, 2, 50);
    MainasuBuiModel->setText(1, 0, QStringLiteral("元部位"));
    MainasuBuiModel->setText(2, 0, QStringLiteral("ﾏｲﾅｽ部位"));
    for (int c = 1; c <= 2; ++c) {
        MainasuBuiModel->setColWidth(c, 8);
        MainasuBuiModel->setCellType(platform::CellRange::column(c), platform::CellType::edit(3));
        MainasuBui->setKeyFilter(c, codeCellKey);
    }
    MainasuBui->setImeEnabled(-1, false);
    tight(minus)->addWidget(MainasuBui);
    l->addWidget(minus, 1, 0);

    auto* master = new QGroupBox(QStringLiteral("部位マスター"));
    // Created without rows; load() gives it as many as the part master has entries.
    BuiMaster = grid(QStringLiteral("BuiMaster"), BuiMasterModel, 2, 0);
    BuiMasterModel->setText(1, 0, QStringLiteral("部位ｺｰﾄﾞ"));
    BuiMasterModel->setText(2, 0, QStringLiteral("部位名称"));
    BuiMasterModel->setColWidth(1, 8);
    BuiMasterModel->setColWidth(2, 16);
    BuiMasterModel->setLocked(platform::CellRange::all(), true);
    BuiMasterModel->setProtected(true);
    tight(master)->addWidget(BuiMaster);
    l->addWidget(master, 1, 1);

    auto* shot = new QGroupBox(QStringLiteral("ショットコード設定"));
    auto* sl = new QHBoxLayout(shot);
    sl->setContentsMargins(6, 2, 6, 3);
    const char* const parts[] = {"床", "巾木", "壁", "天井", "廻縁"};
    for (int side = 0; side < 2; ++side) {
        auto* frame = new QGroupBox(side == 0 ? QStringLiteral("内部") : QStringLiteral("外部"));
        auto* fl = new QGridLayout(frame);
        fl->setContentsMargins(6, 2, 6, 3);
        fl->setVerticalSpacing(2);
        // Inside and outside boxes are built alike, and the index i stands for the same part in
        // both arrays.
        auto& boxes = side == 0 ? txtShotBuiN : txtShotBuiG;
        for (int i = 0; i < 5; ++i) {
            fl->addWidget(caption(QString::fromUtf8(parts[i])), i, 0);
            boxes[static_cast<size_t>(i)] = codeBox(indexed(side == 0 ? QStringLiteral("txtShotBuiN") : QStringLiteral("txtShotBuiG"), i));
            fl->addWidget(boxes[static_cast<size_t>(i)], i, 1);
        }
        sl->addWidget(frame);
    }
    l->addWidget(shot, 1, 2, Qt::AlignTop);
    l->setRowStretch(0, 3);
    l->setRowStretch(1, 2);
    return page;
}

QWidget* Frm_Opt_Output::buildTab8()
{
    auto* page = new QWidget;
    auto* l = new QGridLayout(page);
    l->addWidget(group(QStringLiteral("optType")), 0, 0);
    l->addWidget(group(QStringLiteral("optMPMaster")), 0, 1);
    // The major parts: code, display name and two ranges of small parts.
    SSDaiBui = grid(QStringLiteral("SSDaiBui"), SSDaiBuiModel, 6, 50);
    const char* const heads[] = {"大部位コード", "表示名称", "小部位下限1", "小部位上限1", "小部位下限2", "小部位上限2"};
    for (int c = 1; c <= 6; ++c) {
        SSDaiBuiModel->setText(c, 0, QString::fromUtf8(heads[c - 1]));
        SSDaiBuiModel->setColWidth(c, c == 2 ? 24 : 11);
        // Column 2 is the display name and takes longer text; the other columns hold part codes of
        // up to three digits and get the code key filter.
        SSDaiBuiModel->setCellType(platform::CellRange::column(c), platform::CellType::edit(c == 2 ? 40 : 3));
        if (c != 2)
            SSDaiBui->setKeyFilter(c, codeCellKey);
        // Input of Japanese text is switched on for the name column only, as the codes are plain
        // digits.
        SSDaiBui->setImeEnabled(c, c == 2);
    }
    l->addWidget(SSDaiBui, 1, 0, 1, 3);
    l->setRowStretch(1, 1);
    l->setColumnStretch(2, 1);
    return page;
}

// ---- controls by name ----

QRadioButton* Frm_Opt_Output::option(const QString& control, int index) const
{
    // Returns null when the control has no button group or the group has no such choice.
    QButtonGroup* g = groups_.value(control);
    return g ? qobject_cast<QRadioButton*>(g->button(index)) : nullptr;
}

QCheckBox* Frm_Opt_Output::check(const QString& control) const { return checks_.value(control); }

QWidget* Frm_Opt_Output::page(int tab) const { return pages_.value(tab); }

// Shows a stored choice, whether the control is a check box or a radio group; an unknown control
// name is ignored. For a check box 1 means checked and any other number unchecked.
void Frm_Opt_Output::setChoice(const QString& control, int choice)
{
    if (QCheckBox* c = checks_.value(control)) {
        c->setChecked(choice == 1);
        return;
    }
    QButtonGroup* g = groups_.value(control);
    if (!g)
        return;
    if (QAbstractButton* b = g->button(choice)) {
        b->setChecked(true);
    } else if (QAbstractButton* on = g->checkedButton()) {
        // Reached when the number matches no button, so the group has to show no choice at all. An
        // exclusive group does not let its checked button be switched off, so exclusivity is
        // lifted for that moment. values() then reads the group as -1.
        g->setExclusive(false);
        on->setChecked(false);
        g->setExclusive(true);
    }
}

// Runs for the button that was switched on, also while load() sets the choices; that is how the
// dependent controls get their first state. Only the change flag is held back by loading_.
void Frm_Opt_Output::choiceToggled(const QString& control, int id)
{
    const Setting* s = conditions::setting(control);
    if (!loading_ && s && s->changesCalc)
        changed_ = true;
    if (control == QLatin1String("OptOutSlistType")) {
        // The fourth form always closes up the blank lines.
        QCheckBox* box = check(QStringLiteral("ChkOutSlistType"));
        // With choice 3 the box is checked and cannot be changed. Going back to another form
        // enables it again but leaves it checked.
        box->setEnabled(id != 3);
        if (id == 3)
            box->setChecked(true);
    } else if (control == QLatin1String("Option6")) {
        // The cost-item list belongs to choice 0 and is of use only while that is chosen.
        Combo1->setEnabled(id == 0);
        comboLabel_->setEnabled(id == 0);
    } else if (control == QLatin1String("Option16")) {
        refreshSample();
    } else if (control == QLatin1String("optType")) {
        if (id == 0 && o_.mode == conditions::Mode::Project && model_.hasTypeData())
            platform::msgBox(QStringLiteral("ﾀｲﾌﾟ拾いしたデータが存在しています。"), mb::Exclamation);
    }
}

// Draws the chosen button of a group in black and the others in grey, though they can still be
// clicked. Controls without a button group, such as check boxes, are passed over.
void Frm_Opt_Output::emphasise(const QString& control)
{
    const Setting* s = conditions::setting(control);
    QButtonGroup* g = groups_.value(control);
    if (!s || !g)
        return;
    const QColor grey = palette().color(QPalette::Disabled, QPalette::WindowText);
    auto paint = [&](QWidget* w, bool on) {
        QPalette p = w->palette();
        // Only the active and inactive colours are set. The disabled colours stay as they are, so
        // a page disabled by showTab() still looks disabled.
        p.setColor(QPalette::Active, QPalette::WindowText, on ? QColor(Qt::black) : grey);
        p.setColor(QPalette::Inactive, QPalette::WindowText, on ? QColor(Qt::black) : grey);
        p.setColor(QPalette::Active, QPalette::ButtonText, on ? QColor(Qt::black) : grey);
        p.setColor(QPalette::Inactive, QPalette::ButtonText, on ? QColor(Qt::black) : grey);
        w->setPalette(p);
    };
    if (control == QLatin1String("Option6")) {
        // In this group only button 1 follows the emphasis; button 0 keeps its normal colour
        // beside the combo box.
        paint(g->button(1), g->button(1)->isChecked());
        return;
    }
    if (!s->emphasis)
        return;
    for (QAbstractButton* b : g->buttons()) {
        paint(b, b->isChecked());
        if (control == QLatin1String("OptOutSlistType"))
            paint(lblOutSlistType[static_cast<size_t>(g->id(b))], b->isChecked());
    }
}

// ---- load ----

bool Frm_Opt_Output::load()
{
    // Fills the dialog from the model and returns false, with a message shown, if the data cannot
    // be read. From here to the end the toggles caused by filling do not count as changes.
    loading_ = true;
    const QString floorType = o_.project ? o_.project->options().kaibetuSiji : QString();
    try {
        model_.load(o_.options, o_.nameMaster, floorType);
    } catch (const platform::Error& e) {
        loading_ = false;
        platform::msgBox(e.description(), mb::Critical, QStringLiteral("ｴﾗｰﾒｯｾｰｼﾞ"));
        return false;
    }
    const Values& v = model_.values();
    if (model_.v2HasRow()) {
        const QStringList captions = model_.floorCaptions();
        for (int i = 0; i < 2; ++i)
            option(QStringLiteral("optTatKaiSiji"), i)->setText(captions.value(i));
    }
    Combo1->clear();
    Combo1->addItems(model_.costItems());
    Combo1->setCurrentIndex(v.costItem);
    // All choices are set before any is emphasised. The second loop is needed although the toggles
    // emphasise too: a group whose button does not change, such as one without a valid choice,
    // sends no signal and would keep its plain colours.
    for (const Setting& s : conditions::settings())
        setChoice(s.control, v.choice(s.control));
    for (const Setting& s : conditions::settings())
        emphasise(s.control);
    for (int i = 0; i < 20; ++i)
        ImText1[static_cast<size_t>(i)]->setText(v.siryo[static_cast<size_t>(i)]);
    for (int i = 0; i < 30; ++i)
        ImText2[static_cast<size_t>(i)]->setText(v.tategu[static_cast<size_t>(i)]);
    for (int i = 0; i < 5; ++i) {
        txtShotBuiN[static_cast<size_t>(i)]->setText(v.shotInside[static_cast<size_t>(i)]);
        txtShotBuiG[static_cast<size_t>(i)]->setText(v.shotOutside[static_cast<size_t>(i)]);
    }
    // The grids: row k from the k-th record; a table longer than a grid
    // gets the rows it needs.
    SSBuiModel->setMaxRows(std::max(50, int(v.links.size()) + 10));
    for (size_t k = 0; k < v.links.size(); ++k)
        for (int i = 0; i < 8; ++i) {
            // Code 0 is the source in column 1, code 1 goes to column 3 and code 7 to column 15;
            // the name goes one column to the right.
            const int col = i == 0 ? 1 : 2 * i + 1;
            const QString& code = v.links[k].codes[static_cast<size_t>(i)];
            SSBuiModel->setText(col, int(k) + 1, code);
            SSBuiModel->setText(col + 1, int(k) + 1, model_.partName(code));
        }
    MainasuBuiModel->setMaxRows(std::max(50, int(v.minus.size()) + 10));
    for (size_t k = 0; k < v.minus.size(); ++k) {
        MainasuBuiModel->setText(1, int(k) + 1, v.minus[k].source);
        MainasuBuiModel->setText(2, int(k) + 1, v.minus[k].minus);
    }
    SSDaiBuiModel->setMaxRows(std::max(50, int(v.majors.size()) + 10));
    for (size_t k = 0; k < v.majors.size(); ++k) {
        const conditions::MajorRow& m = v.majors[k];
        const QString cells[] = {m.code, m.name, m.lo1, m.hi1, m.lo2, m.hi2};
        for (int c = 1; c <= 6; ++c)
            SSDaiBuiModel->setText(c, int(k) + 1, cells[c - 1]);
    }
    BuiMasterModel->setMaxRows(int(model_.partMaster().size()));
    for (size_t k = 0; k < model_.partMaster().size(); ++k) {
        BuiMasterModel->setText(1, int(k) + 1, model_.partMaster()[k].first);
        BuiMasterModel->setText(2, int(k) + 1, model_.partMaster()[k].second);
    }
    // Called outright, since the sample would stay empty if none of its controls had toggled while
    // the choices were set.
    refreshSample();
    // The shape is only a view of the formulas and is not among the values read back, so the
    // dialog starts with shape 1.
    setShape(1);
    SSTab1->setCurrentIndex(1);
    // Called directly so that the page state is right even if the tab index did not change and no
    // signal was sent.
    showTab(1);
    loading_ = false;
    // Cleared last, after the final step that touches the controls, so the flags speak only of
    // what the user does from now on.
    changed_ = false;
    tateguTyped_ = false;
    return true;
}

// Collects the whole content of the dialog from the widgets and changes nothing. Codes are taken
// as typed; judging them is left to the model's check.
Values Frm_Opt_Output::values() const
{
    Values v;
    for (const Setting& s : conditions::settings()) {
        if (QCheckBox* c = checks_.value(s.control))
            v.choices.insert(s.control, c->isChecked() ? 1 : 0);
        else if (QButtonGroup* g = groups_.value(s.control))
            v.choices.insert(s.control, g->checkedId());
    }
    for (int i = 0; i < 20; ++i)
        v.siryo[static_cast<size_t>(i)] = ImText1[static_cast<size_t>(i)]->text();
    for (int i = 0; i < 30; ++i)
        v.tategu[static_cast<size_t>(i)] = ImText2[static_cast<size_t>(i)]->text();
    for (int i = 0; i < 5; ++i) {
        v.shotInside[static_cast<size_t>(i)] = txtShotBuiN[static_cast<size_t>(i)]->text();
        v.shotOutside[static_cast<size_t>(i)] = txtShotBuiG[static_cast<size_t>(i)]->text();
    }
    v.costItem = Combo1->currentIndex();
    // Empty rows between filled ones are kept, so that entry k stays grid row k + 1 and a failed
    // check can point at the right cell. The name columns are not read, as they follow from the
    // codes.
    for (int r = 1; r <= SSBuiModel->lastDataRow(); ++r) {
        conditions::LinkRow row;
        for (int i = 0; i < 8; ++i)
            row.codes[static_cast<size_t>(i)] = SSBuiModel->text(i == 0 ? 1 : 2 * i + 1, r);
        v.links.push_back(row);
    }
    for (int r = 1; r <= MainasuBuiModel->lastDataRow(); ++r)
        v.minus.push_back({MainasuBuiModel->text(1, r), MainasuBuiModel->text(2, r)});
    for (int r = 1; r <= SSDaiBuiModel->lastDataRow(); ++r)
        v.majors.push_back({SSDaiBuiModel->text(1, r), SSDaiBuiModel->text(2, r), SSDaiBuiModel->text(3, r),
                            SSDaiBuiModel->text(4, r), SSDaiBuiModel->text(5, r), SSDaiBuiModel->text(6, r)});
    return v;
}

// ---- the pictures and samples ----

void Frm_Opt_Output::setShape(int shape)
{
    // A number without formulas leaves the picture and the labels as they were, so the two cannot
    // disagree.
    const auto f = conditions::shapeFormulas(shape);
    if (!f)
        return;
    Picture2->setShape(shape);
    Lbl_Siki[0]->setText(f->area);
    // The same area formula applies to the wall when the skirting has no influence, so it is shown
    // a second time under that heading.
    Lbl_Siki[3]->setText(f->area);
    Lbl_Siki[1]->setText(f->width);
    Lbl_Siki[5]->setText(f->wall);
    Lbl_Siki[6]->setText(f->wallCut);
    // Where a shape offers no choice of wall formula, the buttons and label 6 go and label 5
    // remains as the single formula. The chosen button keeps its state while hidden.
    Lbl_Siki[6]->setVisible(f->wallChoice);
    for (QAbstractButton* b : groups_.value(QStringLiteral("optType3"))->buttons())
        b->setVisible(f->wallChoice);
}

void Frm_Opt_Output::refreshSample()
{
    // The sample box is made after the check boxes that call this, so it is tested before use.
    if (!Text1)
        return;
    const int sign = groups_.value(QStringLiteral("Option16"))->checkedId();
    // When no sample text comes back, the box keeps the previous one.
    if (const auto text = conditions::sizeSample(sign, check(QStringLiteral("Check1"))->isChecked(),
                                                 check(QStringLiteral("Check2"))->isChecked()))
        Text1->setText(*text);
}

void Frm_Opt_Output::setLinkName(int col, int row)
{
    // The name is written to col + 1, so 15 is the last usable column, its name standing in column
    // 16. Row 0 is the heading and must not be overwritten.
    if (col < 1 || col > 15 || row < 1)
        return;
    // The old name is wiped first; a code that was deleted returns just below and would otherwise
    // leave its name behind.
    SSBuiModel->setText(col + 1, row, QString());
    const QString code = SSBuiModel->text(col, row);
    if (code.trimmed().isEmpty())
        return;
    SSBuiModel->setText(col + 1, row, model_.partName(code));
}

// A disabled widget does not accept the focus, so a page has to be shown before the focus is set
// on one of its controls.
void Frm_Opt_Output::showTab(int tab)
{
    // Only the shown page takes the keyboard.
    for (int i = 0; i < pages_.size(); ++i)
        pages_[i]->setEnabled(i == tab);
}

// ---- keys ----

void Frm_Opt_Output::focusGroup(const QString& target)
{
    if (target == kTabStrip) {
        SSTab1->tabBar()->setFocus(Qt::OtherFocusReason);
    } else if (target == kFirstSiryoBox) {
        ImText1[0]->setFocus(Qt::OtherFocusReason);
    } else if (target == QLatin1String("Picture2")) {
        Picture2->setFocus(Qt::OtherFocusReason);
    } else if (QButtonGroup* g = groups_.value(target)) {
        // The focus goes to the chosen button, not the first one, so moving through the groups
        // changes no choice. With nothing chosen, or with a name that no group has, the focus
        // stays where it is.
        if (QAbstractButton* b = g->checkedButton())
            b->setFocus(Qt::OtherFocusReason);
    }
}

// Handles the clicks on labels and the keys of the tab strip, the radio buttons and the code
// boxes. Returning true swallows the key, so neither the control nor the dialog acts on it;
// returning false lets the control handle it as usual.
bool Frm_Opt_Output::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::MouseButtonPress) {
        // A formula label beside a wall-formula button, or the explanation
        // under a list form, selects its choice.
        for (int i : {5, 6}) {
            if (watched != Lbl_Siki[static_cast<size_t>(i)])
                continue;
            QAbstractButton* b = groups_.value(QStringLiteral("optType3"))->button(i - 5);
            // The button is hidden for shapes without a wall choice, and a click on label 5 must
            // then not change the setting unseen.
            if (b->isVisible() && !b->isChecked())
                b->setChecked(true);
        }
        for (int i = 0; i < 4; ++i)
            if (watched == lblOutSlistType[static_cast<size_t>(i)])
                option(QStringLiteral("OptOutSlistType"), i)->setChecked(true);
        // The press is passed on after the choice is made, so the label still gets its event.
        return ModalDialog::eventFilter(watched, e);
    }
    if (e->type() != QEvent::KeyPress)
        return ModalDialog::eventFilter(watched, e);
    auto* k = static_cast<QKeyEvent*>(e);
    const bool enter = isEnter(k);
    const bool esc = k->key() == Qt::Key_Escape;

    if (watched == SSTab1->tabBar()) {
        if (enter && !(k->modifiers() & Qt::ShiftModifier)) {
            // Enter goes into the shown page. kFirstGroup is indexed by tab number.
            focusGroup(QLatin1String(kFirstGroup[SSTab1->currentIndex()]));
            return true;
        }
        // Going backwards from the tab strip, or pressing Esc, leads to the close button; Esc
        // moves the focus here and closes nothing.
        if ((enter && shiftAlone(k)) || esc) {
            Command1->setFocus(Qt::OtherFocusReason);
            return true;
        }
        return false;
    }
    if (const auto it = radioControl_.constFind(watched); it != radioControl_.constEnd()) {
        for (const GroupMove& m : kMoves) {
            if (*it != QLatin1String(m.group))
                continue;
            if (enter) {
                focusGroup(QLatin1String(shiftAlone(k) ? m.shiftEnter : m.enter));
                return true;
            }
            if (esc) {
                Command1->setFocus(Qt::OtherFocusReason);
                return true;
            }
        }
        return false;
    }
    // Gives the index of the watched box in an array, or -1. It works for the arrays of 20, 30 and
    // 5 boxes alike.
    auto indexIn = [&](const auto& boxes) {
        for (size_t i = 0; i < boxes.size(); ++i)
            if (boxes[i] == watched)
                return int(i);
        return -1;
    };
    // Selects the text on arrival, so that typing replaces the old code.
    auto go = [](QLineEdit* box) {
        box->setFocus(Qt::OtherFocusReason);
        box->selectAll();
    };
    if (const int i = indexIn(ImText1); i >= 0) {
        if (esc) {
            Command1->setFocus(Qt::OtherFocusReason);
            return true;
        }
        if (enter && shiftAlone(k)) {
            // Back along the row: 5 less is the box to the left, 7 to 2. From the first column it
            // goes to the last box of the row above, 1 to 15 and 4 to 18. Box 0 leaves the block
            // for the group optSiageSiryo.
            if (i >= 5)
                go(ImText1[static_cast<size_t>(i - 5)]);
            else if (i >= 1)
                go(ImText1[static_cast<size_t>(i + 14)]);
            else
                focusGroup(QStringLiteral("optSiageSiryo"));
            return true;
        }
        if (enter) {
            // Forward along the row: 2 goes to 7, 12, then 17. From the last column, 17 - 14 = 3
            // is the first box of the next row. Box 19 is the end and leads to the tab strip.
            if (i <= 14)
                go(ImText1[static_cast<size_t>(i + 5)]);
            else if (i <= 18)
                go(ImText1[static_cast<size_t>(i - 14)]);
            else
                focusGroup(kTabStrip);
            return true;
        }
        // Up and Down stay in the column. The remainder by 5 is the row, so 4 is the bottom row
        // and 0 the top, where the key is left to the box.
        if (k->key() == Qt::Key_Down && i % 5 != 4) {
            go(ImText1[static_cast<size_t>(i + 1)]);
            return true;
        }
        if (k->key() == Qt::Key_Up && i % 5 != 0) {
            go(ImText1[static_cast<size_t>(i - 1)]);
            return true;
        }
        return false;
    }
    if (const int i = indexIn(ImText2); i >= 0) {
        if (esc) {
            Command1->setFocus(Qt::OtherFocusReason);
            return true;
        }
        if (enter) {
            // Moves one box on or back and wraps round: 29 goes to 0, and with Shift (0 + 29) % 30
            // leads from 0 to 29. The addition keeps the remainder from going negative.
            go(ImText2[static_cast<size_t>(shiftAlone(k) ? (i + 29) % 30 : (i + 1) % 30)]);
            return true;
        }
        // Six boxes make a row, so Down from 8 goes to 14; boxes 24 to 29 are the last row and
        // have nothing below.
        if (k->key() == Qt::Key_Down && i <= 23) {
            go(ImText2[static_cast<size_t>(i + 6)]);
            return true;
        }
        if (k->key() == Qt::Key_Up && i >= 6) {
            go(ImText2[static_cast<size_t>(i - 6)]);
            return true;
        }
        return false;
    }
    for (const auto* boxes : {&txtShotBuiN, &txtShotBuiG}) {
        const int i = indexIn(*boxes);
        if (i < 0)
            continue;
        // The five boxes of one side form a ring: Down or Enter leads from 4 to 0, Up from 0 to 4.
        // The focus does not cross from inside to outside this way.
        if (enter || k->key() == Qt::Key_Down) {
            go((*boxes)[static_cast<size_t>((i + 1) % 5)]);
            return true;
        }
        if (k->key() == Qt::Key_Up) {
            go((*boxes)[static_cast<size_t>((i + 4) % 5)]);
            return true;
        }
        return false;
    }
    return ModalDialog::eventFilter(watched, e);
}

// ---- closing ----

bool Frm_Opt_Output::canClose(dialogs::CloseReason how)
{
    // Esc never closes the dialog.
    if (how == dialogs::CloseReason::Escape)
        return false;
    // Any reason other than Esc goes through the full check and save, so there is no way here to
    // close and drop the input.
    return closing();
}

// Puts the cursor where the check failed. For boxes index is the place in the array; for grids it
// is the column, and row is used too.
void Frm_Opt_Output::focusFailure(const CheckFailure& f)
{
    using T = CheckFailure::Target;
    auto box = [&](QLineEdit* b) {
        b->setFocus(Qt::OtherFocusReason);
        b->selectAll();
    };
    auto cell = [&](platform::GridView* g) {
        g->setFocus(Qt::OtherFocusReason);
        g->moveActiveCell(f.index, f.row);
    };
    switch (f.target) {
    case T::Siryo: box(ImText1[static_cast<size_t>(f.index)]); break;
    case T::Tategu: box(ImText2[static_cast<size_t>(f.index)]); break;
    case T::ShotInside: box(txtShotBuiN[static_cast<size_t>(f.index)]); break;
    case T::ShotOutside: box(txtShotBuiG[static_cast<size_t>(f.index)]); break;
    case T::SSBui: cell(SSBui); break;
    case T::MainasuBui: cell(MainasuBui); break;
    case T::SSDaiBui: cell(SSDaiBui); break;
    case T::None: break;
    }
}

bool Frm_Opt_Output::closing()
{
    // values() reads the models, so a cell still being edited has to be finished before that.
    for (platform::GridView* g : {SSBui, MainasuBui, SSDaiBui})
        if (g->isEditing())
            g->stopEdit(false);
    if (SSBuiModel->activeCol() % 2 == 1)
        setLinkName(SSBuiModel->activeCol(), SSBuiModel->activeRow());

    // Taken once: what is checked here is exactly what is saved below, even though messages are
    // shown in between.
    const Values v = values();
    const conditions::CheckResult checked = model_.check(v);
    // Empty fitting ranges are how a project starts: they are told only
    // to a user who typed in those boxes, not at every close.
    if (tateguTyped_)
        for (const QString& notice : checked.notices)
            platform::msgBox(notice, mb::Exclamation, QStringLiteral("ｺｰﾄﾞ設定"));
    if (const auto& f = checked.failure) {
        platform::msgBox(f->message, mb::Exclamation, f->title);
        // Has to come before the focus is set: changing the tab enables its page through
        // showTab(), and a control on a disabled page would not take the focus.
        SSTab1->setCurrentIndex(f->tab);
        focusFailure(*f);
        return false;
    }
    // The names are cut only when the user agrees, asked before anything
    // is written; No writes nothing and shows 64 bytes again.
    bool cut = false;
    if (model_.asksNameCut(v)) {
        const int answer = platform::msgBox(
            QStringLiteral("材料名称・規格名称へ入力している32バイト以上の文言は切り捨てられます。よろしいですか？"),
            mb::YesNo | mb::Exclamation, QStringLiteral("名称入力"));
        if (answer != mb::Yes) {
            setChoice(QStringLiteral("optSlistMaxByte"), 0);
            return false;
        }
        cut = true;
    }
    const bool project = o_.mode == conditions::Mode::Project;
    conditions::SaveOutcome out;
    try {
        // If saving fails the dialog stays open with the input intact and the lock still held, so
        // the user can try again.
        out = model_.save(o_.options, v, cut);
    } catch (const platform::Error& e) {
        QString text = e.description() + QStringLiteral("\r\n設定は保存されていません。");
        if (cut)
            text += QStringLiteral("\r\n材料名称・規格名称は変更されていません。");
        platform::msgBox(text, mb::Critical, QStringLiteral("ｴﾗｰﾒｯｾｰｼﾞ"));
        return false;
    }
    // The open project reads its options again, so that its screens and
    // runs see the closing choices.
    if (project && o_.project)
        o_.project->loadOptions();
    if (out.floorDivisionReset)
        platform::msgBox(QStringLiteral("[階別・ﾀｲﾌﾟ別を共存可能にする]に変更したため、\r\n階別指示を[階別集計有り]に変更しました。"),
                         mb::Exclamation, QStringLiteral("概要３"));
    if (cut)
        platform::msgBox(QStringLiteral("集計結果の材料名称・規格名称は変更されません。再計算を実施してください。"), mb::Exclamation,
                         QStringLiteral("確認"));
    // Looked at after saving, and only for a project with choice 0 of this setting.
    if (project && v.choice(QStringLiteral("optSankaku")) == 0) {
        long long triangles = 0;
        try {
            triangles = conditions::shotTriangles(o_.options);
        } catch (const platform::Error& e) {
            platform::msgBox(e.description(), mb::Critical);
        }
        if (triangles == 0)
            platform::msgBox(QStringLiteral("ショット三角形のデータがないため、三角計算式の根拠は出力されません。"), mb::Exclamation,
                             QStringLiteral("確認"));
    }
    if (project && o_.typeMenu)
        o_.typeMenu->menuCtlInputForm(this, kyotu::FormMenu::Close);
    // changed_ covers the settings marked as affecting the calculation and the typed ImText1 and
    // ImText2 codes; other edits do not ask for a new calculation.
    if (project && changed_)
        platform::msgBox(QStringLiteral("新しい設定で帳票を出力するには再計算をしてください。"), mb::Exclamation,
                         QStringLiteral("出力帳票指示"));
    // Released after everything is written. The earlier returns keep the lock, because the dialog
    // stays open after them.
    releaseLock();
    return true;
}

void Frm_Opt_Output::releaseLock()
{
    if (released_)
        return;
    // Set before the attempt, so a failed release is reported once and not tried again by
    // Display() or the destructor. The error ends in a message here, as an exception must not
    // leave the destructor.
    released_ = true;
    try {
        mdlChgSQL::HaitaUnlockKbn(o_.state, app::LockKind::JokenSet, o_.lockDb);
    } catch (const platform::Error& e) {
        platform::msgBox(e.description(), mb::Critical, QStringLiteral("排他制御"));
    }
}

// Runs the dialog from start to end. If load() fails, the dialog is not shown, but the lock that
// came with the opening is still given back.
void Frm_Opt_Output::Display(const Opening& opening, QWidget* parent)
{
    Frm_Opt_Output w(opening, parent);
    if (w.load())
        w.showModal();
    w.releaseLock();
}
