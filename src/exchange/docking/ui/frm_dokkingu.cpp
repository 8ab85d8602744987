/*
 * Shows the docking menu and carries out the docking it describes. The tick boxes are turned into
 * a Choice by choice(), which Command1_Click checks, has confirmed and hands to a DockingRun over
 * the project and source connections. The menu also serves as the run's partner for questions:
 * continueDocking puts the mismatches to the user while the run waits. The outcome decides whether
 * the menu closes or stays for another try.
 */
#include "exchange/docking/ui/frm_dokkingu.h"

#include "platform/messages.h"
#include "takeoff/ui/frm_js_info.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace docking::ui {

namespace mb = platform::mb;

// A null `other` means that docking of fittings and timber is not available; the constructor and
// choice() both act on it.
Frm_Dokkingu::Frm_Dokkingu(platform::db::Connection& project, const QString& sourceDb, const QString& sourceName,
                           platform::db::Connection& source, const app::ProjectOptions& options, OtherTakeoffs* other,
                           QWidget* parent)
    : QDialog(parent), project_(project), sourceDb_(sourceDb), source_(source), typeCoexist_(options.typeCoexist),
      symbolCheck_(options.checks.zogenChk), tatKigoInputX_(options.tatKigoInputX), other_(other)
{
    setObjectName(QStringLiteral("Frm_Dokkingu"));
    setWindowTitle(QStringLiteral("ドッキングメニュー  ") + sourceName);
    auto* v = new QVBoxLayout(this);
    auto* list = new QGroupBox(QStringLiteral("リスト項目"), this);
    auto* g = new QGridLayout(list);
    for (int i = 0; i < kPartCount; ++i) {
        Check1[size_t(i)] = new QCheckBox(partCaption(i), list);
        Check1[size_t(i)]->setObjectName(QStringLiteral("Check1_%1").arg(i));
        // Key presses go to the focused check box and not to the dialog, so each box is watched
        // for the shortcut handled in eventFilter.
        Check1[size_t(i)]->installEventFilter(this);
        // Five parts to a column, filled downwards: part 7 lands in row 2 of column 1.
        g->addWidget(Check1[size_t(i)], i % 5, i / 5);
    }
    v->addWidget(list);
    // Without the fittings and timber docking their parts cannot be ticked.
    for (int i : {kTateguHiroi, kMokuzaiHiroi, kTypeTategu})
        Check1[size_t(i)]->setEnabled(other_ != nullptr);
    // The type parts only where types are kept beside the floors.
    Check1[kTypeTategu]->setVisible(typeCoexist_);
    Check1[kTypeSiage]->setVisible(typeCoexist_);
    // Connected to toggled and not to clicked, so ticks set by Command4_Click and Command2_Click
    // also keep the dependent part in step.
    connect(Check1[kTypeSiage], &QCheckBox::toggled, this, [this] { typeTickChanged(); });

    auto* names = new QGroupBox(QStringLiteral("名称追加"), this);
    auto* nh = new QHBoxLayout(names);
    Check2 = new QCheckBox(QStringLiteral("名称追加"), names);
    Check2->setObjectName(QStringLiteral("Check2"));
    nh->addWidget(Check2);
    nh->addWidget(new QLabel(QStringLiteral("上書き"), names));
    Option1 = new QRadioButton(QStringLiteral("はい"), names);
    Option1->setObjectName(QStringLiteral("Option1"));
    Option2 = new QRadioButton(QStringLiteral("いいえ"), names);
    Option2->setObjectName(QStringLiteral("Option2"));
    // Existing names are kept unless the user asks for overwriting. Radio buttons exclude each
    // other within their group box, so this pair and the one under details do not disturb each
    // other.
    Option2->setChecked(true);
    nh->addWidget(Option1);
    nh->addWidget(Option2);
    v->addWidget(names);

    auto* details = new QGroupBox(QStringLiteral("細目"), this);
    auto* dh = new QHBoxLayout(details);
    Check3 = new QCheckBox(QStringLiteral("細目"), details);
    Check3->setObjectName(QStringLiteral("Check3"));
    Check3->setChecked(true);
    dh->addWidget(Check3);
    dh->addWidget(new QLabel(QStringLiteral("コピー"), details));
    Option3 = new QRadioButton(QStringLiteral("はい"), details);
    Option3->setObjectName(QStringLiteral("Option3"));
    Option4 = new QRadioButton(QStringLiteral("いいえ"), details);
    Option4->setObjectName(QStringLiteral("Option4"));
    Option3->setChecked(true);
    // Both buttons only display the setting; choice() takes the details from Check3.
    Option3->setEnabled(false);
    Option4->setEnabled(false);
    dh->addWidget(Option3);
    dh->addWidget(Option4);
    v->addWidget(details);

    Text1 = new QLineEdit(sourceDb_, this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setVisible(false);

    auto* buttons = new QHBoxLayout;
    Command4 = new QPushButton(QStringLiteral("ｵｰﾙ選択"), this);
    Command4->setObjectName(QStringLiteral("Command4"));
    Command2 = new QPushButton(QStringLiteral("ｵｰﾙ解除"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command1 = new QPushButton(QStringLiteral("ＯＫ"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command3 = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    Command3->setObjectName(QStringLiteral("Command3"));
    for (QPushButton* b : {Command4, Command2, Command1, Command3}) {
        // In a QDialog push buttons are auto-default, and Enter would press one; turned off, a
        // stray Enter does not start a docking.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    v->addLayout(buttons);
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    // Command1_Click returns whether the menu is finished, not whether the docking succeeded: a
    // cancelled run closes it too.
    connect(Command1, &QPushButton::clicked, this, [this] {
        if (Command1_Click())
            accept();
    });
    connect(Command3, &QPushButton::clicked, this, &QDialog::reject);
    resize(470, 410);
}

Choice Frm_Dokkingu::choice() const
{
    Choice c;
    for (int i = 0; i < kPartCount; ++i)
        c.parts[size_t(i)] = Check1[size_t(i)]->isChecked();
    // Parts that cannot be docked are cleared whatever their boxes say, so the run never depends
    // on the state of a disabled or hidden box.
    if (!other_)
        c.parts[kTateguHiroi] = c.parts[kMokuzaiHiroi] = c.parts[kTypeTategu] = false;
    if (!typeCoexist_)
        c.parts[kTypeTategu] = c.parts[kTypeSiage] = false;
    c.names = Check2->isChecked();
    c.overwriteNames = Option1->isChecked();
    c.details = Check3->isChecked();
    c.listCheckOff = listCheckOff_;
    c.symbolCheck = symbolCheck_;
    c.tatKigoInputX = tatKigoInputX_;
    return c;
}

void Frm_Dokkingu::typeTickChanged()
{
    // The finish types need kGaiyo3Type, so ticking them ticks that part and locks it. Unticking
    // frees it again but leaves its tick, which the user may then remove.
    if (Check1[kTypeSiage]->isChecked()) {
        Check1[kGaiyo3Type]->setChecked(true);
        Check1[kGaiyo3Type]->setEnabled(false);
    } else
        Check1[kGaiyo3Type]->setEnabled(true);
}

void Frm_Dokkingu::Command4_Click()
{
    for (int i = 0; i <= kMokuzaiHiroi; ++i)
        if (Check1[size_t(i)]->isEnabled() || i == kGaiyo3Type)
            Check1[size_t(i)]->setChecked(true);
    if (typeCoexist_) {
        if (Check1[kTypeTategu]->isEnabled())
            Check1[kTypeTategu]->setChecked(true);
        // If this changes the tick, typeTickChanged runs at once and locks kGaiyo3Type.
        Check1[kTypeSiage]->setChecked(true);
    }
    Check2->setChecked(true);
    Check3->setChecked(true);
}

void Frm_Dokkingu::Command2_Click()
{
    // setChecked works on disabled boxes as well, so a locked kGaiyo3Type is cleared too.
    for (QCheckBox* c : Check1)
        c->setChecked(false);
    // Unlocks the part even if kTypeSiage was not ticked and thus sent no toggled signal.
    Check1[kGaiyo3Type]->setEnabled(true);
    Check2->setChecked(false);
    Check3->setChecked(false);
}

void Frm_Dokkingu::switchComparisonOff()
{
    // The flag is only ever switched on here; answering no leaves it as it was, and it stays on
    // for later runs from this menu.
    if (platform::msgBox(QStringLiteral("仕上表の重複ﾁｪｯｸをはずします。"), mb::Information | mb::YesNo, QStringLiteral("確認"))
        == mb::Yes)
        listCheckOff_ = true;
}

bool Frm_Dokkingu::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // Further modifiers held down at the same time do not matter. Returning true keeps the key
        // from the check box.
        if (k->key() == Qt::Key_X && (k->modifiers() & Qt::ControlModifier) && (k->modifiers() & Qt::ShiftModifier)) {
            switchComparisonOff();
            return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}

bool Frm_Dokkingu::Command1_Click()
{
    // Taken once, so that the run does exactly what the user confirmed.
    const Choice c = choice();
    if (!c.any()) {
        // Nothing to dock: said so, the menu stays for a choice.
        platform::msgBox(QStringLiteral("ドッキングする項目の指定がありません"), mb::Exclamation, QStringLiteral("確認"));
        return false;
    }
    const QString question = confirmText(c);
    // An empty question means there is nothing to confirm, and the run starts straight away.
    if (!question.isEmpty() && platform::msgBox(question, mb::Question | mb::OKCancel) != mb::OK)
        return false;
    // The menu takes no input during the run, so a second OK cannot start another one inside it.
    setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    DockingRun run(project_, sourceDb_, source_);
    run.setOtherTakeoffs(other_);
    // Makes this dialog the one asked when the run finds mismatches.
    run.setQuestions(this);
    run.setNameMaster(nameMaster_);
    outcome_ = run.run(c, &progress::runWindow());
    QApplication::restoreOverrideCursor();
    setEnabled(true);
    // Tested before the menu is shown again, so a cancelled run does not bring it back for a
    // moment.
    if (outcome_.cancelled)
        return true; // ｷｬﾝｾﾙ in the mismatch dialog ends the run and the menu
    // continueDocking may have hidden the menu; it has to be back before the result is reported.
    if (!isVisible() && parentWidget())
        show();
    // Tested ahead of ok, so a refusal is shown as a notice and not as a critical error. Either
    // way the menu stays and the user can change the choice.
    if (outcome_.refused) {
        platform::msgBox(outcome_.message, mb::Exclamation, QStringLiteral("エラー"));
        return false;
    }
    if (!outcome_.ok) {
        platform::msgBox(outcome_.message, mb::Critical, QStringLiteral("確認"));
        return false;
    }
    platform::msgBox(QStringLiteral("ドッキング処理が終了しました。"), mb::Information, QStringLiteral("確認"));
    return true;
}

bool Frm_Dokkingu::continueDocking(const std::vector<takeoff::screen::JSInfoRow>& rows)
{
    // Override cursors form a stack. The wait cursor set by Command1_Click is lifted for the
    // question and set again below, so its final restore still finds one to remove.
    QApplication::restoreOverrideCursor();
    const bool shown = isVisible();
    if (shown)
        hide();
    // The question hangs on the menu's parent, as the menu itself is hidden at this point. The
    // answer goes back to the run: false stops it.
    const bool go = takeoff::ui::Frm_JSInfo::ask(rows, 2, parentWidget());
    QApplication::setOverrideCursor(Qt::WaitCursor);
    return go;
}

} // namespace docking::ui
