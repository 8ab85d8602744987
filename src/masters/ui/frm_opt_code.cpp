/*
 * Lays out the code settings dialog, fills it from the option database and stores the choices when
 * it closes. The constructor connects the signals before it loads the values, so setting a code
 * box also looks up its 部分 name. Each radio pair stands for a 0/1 setting, and the array index of
 * the button is mostly the stored value itself; values() turns the widgets back into settings.
 * canClose() then runs in a fixed order: check the start values, write, update the open project's
 * switches, release the lock. A failure in the check or the write stops the chain, so the dialog
 * stays open with its lock still held.
 */
#include "masters/ui/frm_opt_code.h"

#include "app/locks.h"
#include "app/project_options.h"
#include "masters/ui/key_moves.h"
#include "platform/error.h"
#include "platform/messages.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace mb = platform::mb;

namespace {

// The button is created without a parent and gets one from the layout. Rows such as `siage` have
// no parent widget yet at that point; their buttons are adopted when addLayout puts the row into
// the group box.
QRadioButton* radio(const QString& caption, const QString& name, QButtonGroup* group, QLayout* layout)
{
    auto* b = new QRadioButton(caption);
    b->setObjectName(name);
    group->addButton(b);
    layout->addWidget(b);
    return b;
}

// The pattern must match the whole text, and the patterns used here end in `*`, so an empty box is
// accepted. The validator limits what the user types, not what setText puts in; the length limit
// holds for both.
QLineEdit* box(const QString& name, int maxLength, const QString& pattern, QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setMaxLength(maxLength);
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), e));
    return e;
}

} // namespace

Frm_Opt_Code::Frm_Opt_Code(app::AppState& s, platform::db::Connection& options, platform::db::Connection* project,
                           platform::db::Connection* master, const QString& lockDb,
                           app::ProjectOptions* projectOptions, QWidget* parent)
    : ModalDialog(parent), s_(s), c_(options), project_(project), master_(master), lockDb_(lockDb),
      projectOptions_(projectOptions)
{
    setObjectName(QStringLiteral("Frm_Opt_Code"));
    setWindowTitle(QStringLiteral("ｺｰﾄﾞ設定"));
    auto* layout = new QVBoxLayout(this);

    auto* list = new QGroupBox(QStringLiteral("仕上表"), this);
    auto* listRow = new QHBoxLayout(list);
    listRow->addWidget(new QLabel(QStringLiteral("資料有無")));
    auto* g1 = new QButtonGroup(this);
    Option1[0] = radio(QStringLiteral("自動セットする"), QStringLiteral("Option1(0)"), g1, listRow);
    Option1[1] = radio(QStringLiteral("自動セットしない"), QStringLiteral("Option1(1)"), g1, listRow);
    layout->addWidget(list);

    auto* take = new QGroupBox(QStringLiteral("仕上拾い"), this);
    auto* takeRows = new QVBoxLayout(take);
    auto* siage = new QHBoxLayout;
    siage->addWidget(new QLabel(QStringLiteral("仕上コード")));
    auto* g2 = new QButtonGroup(this);
    Option2[0] = radio(QStringLiteral("自動セットする"), QStringLiteral("Option2(0)"), g2, siage);
    Option2[1] = radio(QStringLiteral("自動セットしない"), QStringLiteral("Option2(1)"), g2, siage);
    ImText1 = box(QStringLiteral("ImText1"), 10, QStringLiteral("[0-9A-Za-z]*"), take);
    // textEdited fires for user input and not for setText, so the correction below does not call
    // itself again.
    connect(ImText1, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (t != t.toUpper()) {
            // setText moves the cursor to the end. Without restoring it, typing "a" in the middle
            // of a code would send the next character to the end.
            const int pos = ImText1->cursorPosition();
            ImText1->setText(t.toUpper());
            ImText1->setCursorPosition(pos);
        }
    });
    siage->addWidget(ImText1);
    startLabel_[0] = new QLabel(QStringLiteral("から自動採番する"));
    siage->addWidget(startLabel_[0]);
    takeRows->addLayout(siage);
    auto* autoNum = new QHBoxLayout;
    auto* g4 = new QButtonGroup(this);
    // The index is the stored value, not the place on screen: button 1 is added before button 0.
    SCd_AutoNum[1] = radio(QStringLiteral("仕上ｺｰﾄﾞを数字のみで加算する"), QStringLiteral("SCd_AutoNum(1)"), g4, autoNum);
    SCd_AutoNum[0] = radio(QStringLiteral("仕上ｺｰﾄﾞを数字ｱﾙﾌｧﾍﾞｯﾄで加算する"), QStringLiteral("SCd_AutoNum(0)"), g4, autoNum);
    takeRows->addLayout(autoNum);
    auto* heya = new QHBoxLayout;
    heya->addWidget(new QLabel(QStringLiteral("部屋No")));
    auto* g3 = new QButtonGroup(this);
    Option3[0] = radio(QStringLiteral("自動セットする"), QStringLiteral("Option3(0)"), g3, heya);
    Option3[1] = radio(QStringLiteral("自動セットしない"), QStringLiteral("Option3(1)"), g3, heya);
    ImText2 = box(QStringLiteral("ImText2"), 4, QStringLiteral("[0-9]*"), take);
    heya->addWidget(ImText2);
    startLabel_[1] = new QLabel(QStringLiteral("から自動採番する"));
    heya->addWidget(startLabel_[1]);
    takeRows->addLayout(heya);
    layout->addWidget(take);

    auto* fit = new QGroupBox(QStringLiteral("建具拾い"), this);
    auto* fitForm = new QFormLayout(fit);
    fitForm->addRow(new QLabel(QStringLiteral("部分別コード")));
    const char* names[] = {"Text1", "Text2", "Text3"};
    const QString captions[] = {QStringLiteral("内 部 建 具"), QStringLiteral("外 部 建 具"), QStringLiteral("共 用 建 具")};
    // Pointers to the members themselves, so that the loop can create each box and assign it to
    // Text1, Text2 or Text3.
    QLineEdit** boxes[] = {&Text1, &Text2, &Text3};
    for (int i = 0; i < 3; ++i) {
        *boxes[i] = box(QString::fromLatin1(names[i]), 3, QStringLiteral("[0-9 ]*"), fit);
        Label_Bubun[i] = new QLabel(fit);
        Label_Bubun[i]->setObjectName(QStringLiteral("Label_Bubun(%1)").arg(i));
        auto* row = new QHBoxLayout;
        row->addWidget(*boxes[i]);
        row->addWidget(Label_Bubun[i]);
        fitForm->addRow(captions[i], row);
        connect(*boxes[i], &QLineEdit::textChanged, this, [this, i] { showBubun(i); });
        // A code box that loses the focus shows its leading zeros as blanks.
        connect(*boxes[i], &QLineEdit::editingFinished, this, [e = *boxes[i]] {
            QString t = e->text();
            // Stops at the first character that is not "0": "007" becomes two blanks and "7",
            // "070" becomes a blank and "70", and "000" becomes three blanks. The length does not
            // change.
            for (int k = 0; k < t.size() && t[k] == u'0'; ++k)
                t[k] = u' ';
            // Setting the text again fires textChanged, so the name beside the box is looked up
            // for the blank-padded code as well.
            if (t != e->text())
                e->setText(t);
        });
    }
    layout->addWidget(fit);

    auto* room = new QGroupBox(QStringLiteral("部屋マスター参照"), this);
    auto* roomRow = new QHBoxLayout(room);
    roomRow->addWidget(new QLabel(QStringLiteral("名称コード")));
    auto* g5 = new QButtonGroup(this);
    // Buttons 2 and 3 share the Option1 array with the 資料有無 pair but have a button group of their
    // own, so choosing here leaves buttons 0 and 1 alone.
    Option1[3] = radio(QStringLiteral("部屋Noにセットする"), QStringLiteral("Option1(3)"), g5, roomRow);
    Option1[2] = radio(QStringLiteral("部屋Noにセットしない"), QStringLiteral("Option1(2)"), g5, roomRow);
    layout->addWidget(room);

    Command1 = new QPushButton(QStringLiteral("閉じる"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    // Keeps Enter in a box from pressing this button as the dialog's default.
    Command1->setAutoDefault(false);
    connect(Command1, &QPushButton::clicked, this, [this] { closeByButton(QDialog::Accepted); });
    layout->addWidget(Command1, 0, Qt::AlignRight);
    resize(8480 / 15, 10470 / 15);

    connect(Option2[0], &QRadioButton::toggled, this, [this](bool on) { enableStart(ImText1, on); });
    connect(Option3[0], &QRadioButton::toggled, this, [this](bool on) { enableStart(ImText2, on); });

    OptCode::Values v;
    try {
        // When the read throws, v keeps its initial values; after the message the dialog is filled
        // from those.
        v = OptCode::read(c_);
    } catch (const platform::Error& e) {
        platform::msgBox(e.description(), mb::Critical, windowTitle());
    }
    Text1->setText(v.naibu);
    Text2->setText(v.gaibu);
    Text3->setText(v.kyoyo);
    ImText1->setText(v.siageStart);
    ImText2->setText(v.heyaStart);
    // The settings serve directly as array indexes here and below, so they have to be 0 or 1. 0 is
    // "自動セットする" and 1 is "自動セットしない".
    Option1[v.shiryo]->setChecked(true);
    Option2[v.siageAuto]->setChecked(true);
    Option3[v.heyaAuto]->setChecked(true);
    // Needed besides the toggled connections: with siageAuto 1, Option2[0] is never checked, so it
    // sends no signal and ImText1 would stay enabled.
    enableStart(ImText1, v.siageAuto == 0);
    enableStart(ImText2, v.heyaAuto == 0);
    // The one pair whose index differs from its value: 0 selects button 3 (set to 部屋No), anything
    // else button 2.
    Option1[v.heyaNoSet == 0 ? 3 : 2]->setChecked(true);
    SCd_AutoNum[v.siageAutoNum]->setChecked(true);

    // Enter goes on through the choices and boxes; Esc goes to "閉じる".
    auto* keys = new settings_ui::KeyMoves(this);
    // The returned function tests the buttons when Enter is pressed, not now, so the focus goes to
    // the choice that is checked at that moment. With neither checked it goes to the first.
    auto checked = [](QRadioButton* a, QRadioButton* b) { return [a, b]() -> QWidget* { return b->isChecked() ? b : a; }; };
    for (QRadioButton* b : Option1)
        keys->onEnter(b, checked(Option2[0], Option2[1]));
    keys->onEnter(Option2[0], [this] { return ImText1; });
    // With numbering off ImText1 is disabled and cannot take the focus, so Enter passes over it to
    // Text1.
    keys->onEnter(Option2[1], [this] { return Text1; });
    keys->onEnter(ImText1, [this] { return Text1; });
    keys->onEnter(ImText2, [this] { return Text1; });
    keys->onEnter(Text1, [this] { return Text2; });
    keys->onEnter(Text2, [this] { return Text3; });
    keys->onEnter(Text3, checked(Option1[0], Option1[1]));
    for (QWidget* w : std::initializer_list<QWidget*>{Option1[0], Option1[1], Option1[2], Option1[3], Option2[0],
                                                      Option2[1], ImText1, ImText2, Text1, Text2, Text3})
        keys->onEscape(w, Command1);
}

void Frm_Opt_Code::enableStart(QLineEdit* box, bool on)
{
    // The start value with its label: greyed while not numbered automatically.
    box->setEnabled(on);
    // Any box other than ImText1 is taken to be ImText2, so a third start box would need its own
    // case here.
    startLabel_[box == ImText1 ? 0 : 1]->setEnabled(on);
}

// Runs at every change of the text, also while a code is half typed. That is why a failed lookup
// clears the label instead of opening a message for each key.
void Frm_Opt_Code::showBubun(int index)
{
    QLineEdit* boxes[] = {Text1, Text2, Text3};
    try {
        Label_Bubun[index]->setText(OptCode::bubunName(project_, master_, boxes[index]->text()));
    } catch (const platform::Error&) {
        Label_Bubun[index]->clear(); // a 部分 table that cannot be read names nothing
    }
}

// A start value is returned even while its box is disabled, so it is still checked and stored when
// automatic numbering is off. The 部分 codes come back as displayed, with blanks in place of leading
// zeros.
OptCode::Values Frm_Opt_Code::values() const
{
    OptCode::Values v;
    v.naibu = Text1->text();
    v.gaibu = Text2->text();
    v.kyoyo = Text3->text();
    v.siageStart = ImText1->text();
    v.heyaStart = ImText2->text();
    v.shiryo = Option1[1]->isChecked() ? 1 : 0;
    v.siageAuto = Option2[1]->isChecked() ? 1 : 0;
    v.heyaAuto = Option3[1]->isChecked() ? 1 : 0;
    v.heyaNoSet = Option1[3]->isChecked() ? 0 : 1;
    v.siageAutoNum = SCd_AutoNum[1]->isChecked() ? 1 : 0;
    return v;
}

bool Frm_Opt_Code::canClose(dialogs::CloseReason)
{
    // Taken once, so that the check, the write and the project's switches work from the same
    // values.
    const OptCode::Values v = values();
    if (const auto error = OptCode::checkStarts(v.siageStart, v.heyaStart)) {
        platform::msgBox(error->message, mb::Exclamation, QStringLiteral("入力ｴﾗｰ"));
        QLineEdit* start = error->field == OptCode::Field::SiageStart ? ImText1 : ImText2;
        QRadioButton* off = error->field == OptCode::Field::SiageStart ? Option2[1] : Option3[1];
        // A disabled box cannot take the focus. The box is disabled when its "自動セットしない" button is
        // chosen, so the focus goes to that button instead.
        if (start->isEnabled())
            start->setFocus();
        else
            off->setFocus();
        return false;
    }
    try {
        OptCode::write(c_, v);
    } catch (const platform::Error& e) {
        platform::msgBox(e.description(), mb::Critical, windowTitle());
        return false;
    }
    // Reached only after a successful write, so the switches in memory never run ahead of the
    // database. Just these two settings are copied.
    if (projectOptions_) {
        projectOptions_->heyaNoSet = v.heyaNoSet;
        projectOptions_->siageCodeAutoNum = v.siageAutoNum;
    }
    // Must stay last: the returns above keep the dialog open for more editing, which still needs
    // the lock.
    mdlChgSQL::HaitaUnlockKbn(s_, app::LockKind::CodeSet, lockDb_);
    return true;
}
