/*
 * Gathers a class and four kind ticks per side and hands them to the finishlist detail functions,
 * which do the database work. prepare must run before the dialog is used, because it sets mode and
 * kind and fills the class lists; Display does this and then blocks in exec. An OK passes through
 * Command1_Click, which asks for confirmation and calls copy or clear. Both read the left side,
 * and only copy reads the right one as its target. done_ tells the caller the outcome after the
 * dialog has closed.
 */
#include "finishlist/ui/data_b1sai.h"

#include "finishlist/detail_copy.h"
#include "platform/db/connection.h"
#include "platform/messages.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace mb = platform::mb;

namespace {
const QString kConfirm = QStringLiteral("確認");
const QString kSelError = QStringLiteral("選択ｴﾗｰ");

void error(const platform::Error& e) { platform::msgBox(e.description(), mb::Critical, QStringLiteral("ｴﾗｰﾒｯｾｰｼﾞ")); }
} // namespace

Data_B1Sai::Data_B1Sai(platform::db::Connection& project, QWidget* parent) : QDialog(parent), c_(project)
{
    setObjectName(QStringLiteral("Data_B1Sai"));
    setWindowTitle(QStringLiteral("細目ｺﾋﾟｰ・ｸﾘｱ"));
    setWindowFlags(windowFlags() & ~(Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint));
    auto* top = new QVBoxLayout(this);
    auto* sides = new QHBoxLayout;
    const char16_t* kinds[] = {u"内部", u"外部", u"雑", u"内外無し"};
    for (int side = 0; side < 2; ++side) {
        Frame7[size_t(side)] = new QGroupBox(this);
        auto* f = new QVBoxLayout(Frame7[size_t(side)]);
        f->addWidget(new QLabel(QStringLiteral("仕上区分"), Frame7[size_t(side)]));
        SSKbn[size_t(side)] = new QComboBox(Frame7[size_t(side)]);
        f->addWidget(SSKbn[size_t(side)]);
        for (int i = 0; i < 4; ++i) {
            auto* box = new QCheckBox(QString::fromUtf16(kinds[i]), Frame7[size_t(side)]);
            // ChkS is flat: the left side holds 0 to 3 and the right side 4 to 7. Side 1 with i =
            // 2 gives 6, which is why prepare recaptions boxes 2 and 6 together.
            ChkS[size_t(side * 4 + i)] = box;
            f->addWidget(box);
        }
        sides->addWidget(Frame7[size_t(side)]);
        if (side == 0) {
            Label1 = new QLabel(QStringLiteral("→"), this);
            sides->addWidget(Label1);
        }
    }
    top->addLayout(sides);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    Command1[0] = new QPushButton(QStringLiteral("OK"), this);
    Command1[1] = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    for (int i = 0; i < 2; ++i) {
        buttons->addWidget(Command1[size_t(i)]);
        // The index is cast straight to Button, so the order of Command1 must stay that of the
        // enum: 0 is Ok, 1 is Cancel.
        connect(Command1[size_t(i)], &QPushButton::clicked, this, [this, i] { Command1_Click(Button(i)); });
    }
    top->addLayout(buttons);
}

void Data_B1Sai::prepare(Mode mode, int kind)
{
    mode_ = mode;
    kind_ = kind;
    // Reset on each opening, so a reused dialog that is cancelled does not report the result of an
    // earlier run.
    done_ = false;
    setWindowTitle(mode == Mode::Clear ? QStringLiteral("細目ｸﾘｱ") : QStringLiteral("細目ｺﾋﾟｰ"));
    Frame7[1]->setVisible(mode == Mode::Copy);
    Label1->setVisible(mode == Mode::Copy);
    const QString third = finishlist::SaiThirdKindCaption(kind);
    ChkS[2]->setText(third);
    ChkS[6]->setText(third);
    // Starts with the four source kinds ticked and the four target kinds unticked, so a copy needs
    // the user to choose its targets.
    for (int i = 0; i < 8; ++i)
        ChkS[size_t(i)]->setChecked(i < 4);
    // If the classes cannot be read, the assignment below never happens and this single blank
    // entry stays. The combos then still have a position 0 and the dialog opens after the error
    // message.
    QStringList entries{QString(16, u' ')};
    try {
        entries = finishlist::SaiClassEntries(c_);
    } catch (const platform::Error& e) {
        error(e);
    }
    for (QComboBox* box : SSKbn) {
        box->clear();
        box->addItems(entries);
        box->setCurrentIndex(0);
    }
}

void Data_B1Sai::Display(Mode mode, int kind)
{
    prepare(mode, kind);
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    exec();
}

void Data_B1Sai::Command1_Click(Button button)
{
    if (button == Button::Cancel) {
        reject();
        return;
    }
    if (mode_ == Mode::Copy) {
        // A kind without any take-off division has nothing to copy; OK then does nothing and the
        // dialog stays open.
        if (finishlist::SaiHiroiKubun(kind_).empty())
            return;
        if (platform::msgBox(finishlist::SaiCopyConfirmText(kind_), mb::OKCancel | mb::Information, kConfirm) != mb::OK)
            return;
        // copy has already told the user about a refusal or an error. The dialog stays open so
        // that the choices can be changed.
        if (!copy())
            return;
        platform::msgBox(QStringLiteral("細目ｺﾋﾟｰが終了しました"), mb::Information, kConfirm);
        accept();
        return;
    }
    // The second button, Cancel, is the default here, unlike in the copy question, so a bare Enter
    // does not start the clear.
    if (platform::msgBox(QStringLiteral("細目ｸﾘｱを実行します．"), mb::OKCancel | mb::Information | mb::DefaultButton2,
                         kConfirm)
        != mb::OK)
        return;
    clear();
    accept();
}

bool Data_B1Sai::copy()
{
    finishlist::SaiCopyRequest r;
    r.kind = kind_;
    // The request carries list positions, not class codes; the codes are read when the copy runs
    // and are passed beside it.
    r.fromClass = SSKbn[0]->currentIndex();
    r.toClass = SSKbn[1]->currentIndex();
    for (int i = 0; i < 4; ++i) {
        r.from[size_t(i)] = ChkS[size_t(i)]->isChecked();
        r.to[size_t(i)] = ChkS[size_t(i + 4)]->isChecked();
    }
    const QString refusal = finishlist::SaiCopyRefusal(r);
    if (!refusal.isEmpty()) {
        platform::msgBox(refusal, mb::Exclamation, kSelError);
        return false;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // done_ takes the result of SaiCopy_Exec, while the return value of copy only says that no
        // refusal or error stopped it.
        done_ = finishlist::SaiCopy_Exec(c_, r, finishlist::SaiClassCodes(c_));
    } catch (const platform::Error& e) {
        // Qt stacks override cursors, so the one set above needs exactly one restore on either
        // path. Here it comes before the message box, which would otherwise show the hourglass.
        QApplication::restoreOverrideCursor();
        error(e);
        return false;
    }
    QApplication::restoreOverrideCursor();
    return true;
}

void Data_B1Sai::clear()
{
    const std::array<bool, 4> kinds{ChkS[0]->isChecked(), ChkS[1]->isChecked(), ChkS[2]->isChecked(),
                                    ChkS[3]->isChecked()};
    const int pos = SSKbn[0]->currentIndex();
    const QString refusal = finishlist::SaiClearRefusal(pos, kinds);
    if (!refusal.isEmpty()) {
        platform::msgBox(refusal, mb::Exclamation, kSelError);
        return;
    }
    try {
        finishlist::SaiClear_Exec(c_, pos, kinds);
        // Reached only when SaiClear_Exec did not throw; after an error done_ keeps the false that
        // prepare gave it.
        done_ = true;
    } catch (const platform::Error& e) {
        error(e);
    }
}
