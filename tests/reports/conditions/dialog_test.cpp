// The conditions dialog through its real widgets, headless, on both
// backends: every check of the closing as one table (the input, its
// message and title, the tab brought forward, the box or cell the cursor
// is put on, nothing written and everything kept as typed), the key
// filters of the code boxes, the moves of Enter and Esc, the scroll area,
// the fitting shape picture and the W/H sample, and the lock row given back
// by the close and by a load that fails.
#include "reports/conditions/ui/frm_opt_output.h"

#include "app/locks.h"
#include "conditions_fixture.h"
#include "platform/grid/gridmodel.h"
#include "platform/messages.h"
#include "platform/ui/gridview.h"
#include "reports/conditions/ui/fitting_shape.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace dialog_test {

using namespace conditionstest;

namespace {

// Adds to the project and name databases what the dialog needs around it: a system database
// holding the lock table, a login name and a scripted message box that records each call instead
// of waiting for a user. Every test starts with one lock row in place, as if the caller had taken
// the lock before opening the dialog.
class DialogTest : public ConditionsDb {
protected:
    void SetUp() override
    {
        ConditionsDb::SetUp();
        // A return or a fatal failure in the base SetUp ends that function and not this one, so
        // the state has to be asked for here; going on would work with connections that were not
        // made.
        if (IsSkipped() || HasFatalFailure())
            return;
        system_ = newDatabase(QStringLiteral("Q80_ＱＺ基本情報"));
        system_->createTable(*schema::systemDatabase(schema::kBasicInfoDatabase)->def.table(QStringLiteral("排他制御")));
        s_.cnSystem = system_.get();
        s_.loginName = QStringLiteral("田中");
        messages_ = std::make_shared<platform::ScriptedMessages>();
        // Messages is one setting for the whole program, so TearDown has to take the script out
        // again or it would reach into the next test.
        platform::Messages::install(messages_);
        lock();
    }
    void TearDown() override
    {
        platform::Messages::install(nullptr);
        // The state holds a plain pointer to the connection that system_ owns. It is cleared
        // before the connection goes, so that it never points at a closed one.
        s_.cnSystem = nullptr;
        system_.reset();
        ConditionsDb::TearDown();
    }
    // Puts in the row the dialog must give back. User and project are the same as loginName in the
    // state and the name passed by opening(); if one of them changes, the others have to follow.
    void lock()
    {
        system_->execute(QStringLiteral("INSERT INTO 排他制御 (ユーザー名, 工事名称, 排他区分) VALUES ('田中', 'Q80_試験', '13')"));
    }
    // Counts by the lock class alone, whatever the user or project, so a row left under another
    // name would show up as well.
    int locks() { return system_->scalar(QStringLiteral("SELECT COUNT(*) FROM 排他制御 WHERE 排他区分 = '13'")).toInt(); }
    // Opens in Defaults mode. A test that needs a project's own behaviour changes the mode in the
    // returned value before it makes the dialog.
    Frm_Opt_Output::Opening opening()
    {
        return {s_, conditions::Mode::Defaults, *project_, names_.get(), QStringLiteral("Q80_試験")};
    }
    // Makes and loads a dialog but leaves it hidden, so the caller chooses when to show it. EXPECT
    // is used since ASSERT needs a function returning void; a load that fails is reported and the
    // test still goes on with the dialog.
    std::unique_ptr<Frm_Opt_Output> dialog()
    {
        auto w = std::make_unique<Frm_Opt_Output>(opening());
        EXPECT_TRUE(w->load());
        return w;
    }
    // Empty text stands for no message at all, which lets the tests append it to a failure without
    // first asking whether there was one.
    QString lastBox() const { return messages_->calls().empty() ? QString() : messages_->calls().back().text; }
    QString lastTitle() const { return messages_->calls().empty() ? QString() : messages_->calls().back().title; }

    app::AppState s_;
    std::unique_ptr<Connection> system_;
    std::shared_ptr<platform::ScriptedMessages> messages_;
};

using Input = std::function<void(Frm_Opt_Output&)>;

// The index is the element plus five times the code's place: floor 0, skirting 1, wall 2, ceiling
// 3, cornice 4. The wall has its first range in boxes 2 and 7 and its second in 12 and 17. setText
// sends no key events, so the key filter plays no part and a case can enter what it likes.
void boxes(std::array<QLineEdit*, 20>& b, std::initializer_list<std::pair<int, const char*>> values)
{
    for (const auto& [i, v] : values)
        b[static_cast<size_t>(i)]->setText(QString::fromUtf8(v));
}
// The fitting boxes lie in rows of six, one row for each element, and neighbours form a range: 0
// and 1 are the first range of the first row, 6 and 7 that of the second. A second overload is
// needed because the length is part of the array's type.
void boxes(std::array<QLineEdit*, 30>& b, std::initializer_list<std::pair<int, const char*>> values)
{
    for (const auto& [i, v] : values)
        b[static_cast<size_t>(i)]->setText(QString::fromUtf8(v));
}
// Column comes before row, and the cases count both from 1: {5, 2, "12"} is column 5 of row 2. The
// text goes straight into the model, with no cell editor opened.
void cells(platform::GridModel* m, std::initializer_list<std::tuple<int, int, const char*>> values)
{
    for (const auto& [col, row, v] : values)
        m->setText(col, row, QString::fromUtf8(v));
}

// One wrong input and all that the close must answer to it. The texts are UTF-8 and are converted
// where they are compared; `what` is printed with a failure to tell which case it was.
struct CheckCase {
    const char* what;
    Input input;
    const char* message;
    const char* title;
    // The index of the page in SSTab1, counted from 0, that must be in front after the refused
    // close.
    int tab;
    const char* focus; // the box, or the grid with its cell "SSBui 5 2"
};

const char* const kCode = "ｺｰﾄﾞ設定";

// Each case starts from a freshly loaded dialog, where the first ranges of the quantity tab are
// filled from the fixture and the second ones are empty. An input has to get past the checks that
// come before its own, or another message would be shown; this is why many cases fill in more than
// the wrong value.
std::vector<CheckCase> checkCases()
{
    // Ranges that pass: floor 10-19, skirting 20-29, wall 30-39, ceiling 40-49, cornice 50-59.
    return {
        {"a wall range with one code", [](Frm_Opt_Output& w) { boxes(w.ImText1, {{7, ""}}); },
         "資料数量 壁の部位ｺｰﾄﾞが未入力です", kCode, 1, "ImText1(7)"},
        {"a zero first code", [](Frm_Opt_Output& w) { boxes(w.ImText1, {{0, "0"}}); },
         "資料数量 部位ｺｰﾄﾞは '0'以外を入力してください。", kCode, 1, "ImText1(0)"},
        {"half a second range", [](Frm_Opt_Output& w) { boxes(w.ImText1, {{10, "60"}}); },
         "資料数量 床の部位ｺｰﾄﾞが未入力です", kCode, 1, "ImText1(10)"},
        {"a zero fourth code", [](Frm_Opt_Output& w) { boxes(w.ImText1, {{10, "60"}, {15, "0"}}); },
         "[資料数量] 部位ｺｰﾄﾞの小さい方を左に入力してください。", kCode, 1, "ImText1(10)"},
        {"a range typed backwards", [](Frm_Opt_Output& w) { boxes(w.ImText1, {{0, "19"}, {5, "10"}}); },
         "[資料数量] 部位ｺｰﾄﾞの小さい方を左に入力してください。", kCode, 1, "ImText1(0)"},
        {"overlapping ranges", [](Frm_Opt_Output& w) { boxes(w.ImText1, {{1, "15"}}); },
         "選択範囲が重複しています。", kCode, 1, "ImText1(1)"},
        {"a range inside another", [](Frm_Opt_Output& w) {
             // Floor 10-50 encloses wall 20-30, so neither end of the floor lies within the wall
             // and a check of the outer range's ends alone would miss it. The other three elements
             // move to 60-69, 70-79 and 80-89 to leave this pair as the single clash, reported at
             // the inner range.
             boxes(w.ImText1, {{0, "10"}, {5, "50"}, {2, "20"}, {7, "30"}, {1, "60"}, {6, "69"}, {3, "70"}, {8, "79"}, {4, "80"}, {9, "89"}});
         },
         "選択範囲が重複しています。", kCode, 1, "ImText1(2)"},
        {"a fitting range with one code", [](Frm_Opt_Output& w) { boxes(w.ImText2, {{0, "5"}}); },
         "部位ｺｰﾄﾞが未入力です", kCode, 2, "ImText2(0)"},
        {"a zero fitting code", [](Frm_Opt_Output& w) { boxes(w.ImText2, {{6, "0"}, {7, "9"}}); },
         "建具記号 部位ｺｰﾄﾞは '0'以外を入力してください。", kCode, 2, "ImText2(6)"},
        {"a fitting range backwards", [](Frm_Opt_Output& w) { boxes(w.ImText2, {{0, "9"}, {1, "5"}}); },
         "[建具記号] 部位ｺｰﾄﾞの小さい方を左に入力してください。", kCode, 2, "ImText2(0)"},
        {"overlapping fitting ranges", [](Frm_Opt_Output& w) { boxes(w.ImText2, {{0, "1"}, {1, "9"}, {6, "5"}, {7, "12"}}); },
         "選択範囲が重複しています。", kCode, 2, "ImText2(6)"},
        {"a link without its source", [](Frm_Opt_Output& w) { cells(w.SSBuiModel, {{5, 2, "12"}}); },
         "自動設定部位コード[2行目]＋[12]の元部位コードが存在しません。", kCode, 7, "SSBui 5 2"},
        {"a zero source", [](Frm_Opt_Output& w) { cells(w.SSBuiModel, {{1, 3, "0"}}); },
         "自動設定部位コード[3行目]＋[1列目]の設定値が０です。", kCode, 7, "SSBui 1 3"},
        {"a zero link", [](Frm_Opt_Output& w) { cells(w.SSBuiModel, {{1, 3, "7"}, {9, 3, "0"}}); },
         "自動設定部位コード[3行目]＋[9列目]の設定値が０です。", kCode, 7, "SSBui 9 3"},
        {"a part linked to itself", [](Frm_Opt_Output& w) { cells(w.SSBuiModel, {{1, 1, "5"}, {3, 1, "005"}}); },
         "自動設定部位コード[1行目]＋[3列目]が元部位コードと同じです。", kCode, 7, "SSBui 3 1"},
        {"a part linked twice", [](Frm_Opt_Output& w) { cells(w.SSBuiModel, {{1, 1, "5"}, {3, 1, "6"}, {5, 1, "6"}}); },
         "自動設定部位コード[1行目]＋[5列目]が重複しています。", kCode, 7, "SSBui 5 1"},
        {"one source twice", [](Frm_Opt_Output& w) { cells(w.SSBuiModel, {{1, 1, "5"}, {1, 2, "005"}}); },
         "自動設定元部位コード[1行目]と[2行目]が重複しています。", kCode, 7, "SSBui 1 2"},
        {"a zero shot code", [](Frm_Opt_Output& w) { w.txtShotBuiG[2]->setText(QStringLiteral("00")); },
         "ショット用（内部・外部）の設定値が０です。", kCode, 7, "txtShotBuiG(2)"},
        {"a major part without its name", [](Frm_Opt_Output& w) { cells(w.SSDaiBuiModel, {{1, 1, "1"}}); },
         "1行目の表示名称が存在しません。", kCode, 8, "SSDaiBui 2 1"},
        {"a name without its major part", [](Frm_Opt_Output& w) { cells(w.SSDaiBuiModel, {{2, 1, "床"}}); },
         "1行目の大部位コードが存在しません。", kCode, 8, "SSDaiBui 1 1"},
        {"a major part without small parts", [](Frm_Opt_Output& w) { cells(w.SSDaiBuiModel, {{1, 1, "1"}, {2, 1, "床"}}); },
         "1行目の小部位コードが存在しません。", kCode, 8, "SSDaiBui 3 1"},
        {"small parts backwards", [](Frm_Opt_Output& w) {
             // Code, name and both ends are filled in, which takes the row past the three checks
             // for missing parts; 19 to 10 then fails on the order, with the cursor on the second
             // end.
             cells(w.SSDaiBuiModel, {{1, 1, "1"}, {2, 1, "床"}, {3, 1, "19"}, {4, 1, "10"}});
         },
         "[1行目]上限1、下限1の入力範囲に誤りがあります。", kCode, 8, "SSDaiBui 4 1"},
        {"the second range inside the first", [](Frm_Opt_Output& w) {
             // Columns 3 and 4 are the row's first range, 5 and 6 its second. Here 20-30 lies
             // within 10-50, and the cursor goes to the start of the second range.
             cells(w.SSDaiBuiModel, {{1, 1, "1"}, {2, 1, "床"}, {3, 1, "10"}, {4, 1, "50"}, {5, 1, "20"}, {6, 1, "30"}});
         },
         "1行目の下限2が1行目の上限1～下限1の範囲内です。", kCode, 8, "SSDaiBui 5 1"},
        {"two rows overlapping", [](Frm_Opt_Output& w) {
             // The ranges 10-19 and 15-25 overlap in part: the 19 of row 1 falls within row 2, so
             // the cursor goes to column 4 of row 1 and not to the later row.
             cells(w.SSDaiBuiModel, {{1, 1, "1"}, {2, 1, "床"}, {3, 1, "10"}, {4, 1, "19"},
                                     {1, 2, "2"}, {2, 2, "壁"}, {3, 2, "15"}, {4, 2, "25"}});
         },
         "1行目の上限1が2行目の上限1～下限1の範囲内です。", kCode, 8, "SSDaiBui 4 1"},
        {"a row inside another", [](Frm_Opt_Output& w) {
             // Neither 10 nor 50 falls within 20-30, so row 1 checked against row 2 finds nothing.
             // The clash comes out the other way round, with the 20 of row 2 within row 1, and the
             // message names row 2 first.
             cells(w.SSDaiBuiModel, {{1, 1, "1"}, {2, 1, "床"}, {3, 1, "10"}, {4, 1, "50"},
                                     {1, 2, "2"}, {2, 2, "壁"}, {3, 2, "20"}, {4, 2, "30"}});
         },
         "2行目の下限1が1行目の上限1～下限1の範囲内です。", kCode, 8, "SSDaiBui 3 2"},
        {"one major part twice", [](Frm_Opt_Output& w) {
             // The ranges 1-9 and 11-19 are apart, so the shared code 7 is all that can be
             // refused. The rows between are left empty to show that the comparison reaches past
             // neighbours and that the message gives the rows' own numbers, 2 and 5.
             cells(w.SSDaiBuiModel, {{1, 2, "7"}, {2, 2, "床"}, {3, 2, "1"}, {4, 2, "9"},
                                     {1, 5, "7"}, {2, 5, "壁"}, {3, 5, "11"}, {4, 5, "19"}});
         },
         "2行目と5行目の大部位コードが重複しています。", kCode, 8, "SSDaiBui 1 5"},
        {"a zero source part", [](Frm_Opt_Output& w) { cells(w.MainasuBuiModel, {{1, 1, "0"}}); },
         "[1行目]の元部位コードが0です。", "ﾏｲﾅｽ部位ｺｰﾄﾞ設定", 7, "MainasuBui 1 1"},
        {"a minus part without its source", [](Frm_Opt_Output& w) { cells(w.MainasuBuiModel, {{1, 1, "5"}, {2, 2, "6"}}); },
         "[2行目]の元部位コードが存在しません。", "ﾏｲﾅｽ部位ｺｰﾄﾞ設定", 7, "MainasuBui 1 2"},
        {"a zero minus part", [](Frm_Opt_Output& w) { cells(w.MainasuBuiModel, {{1, 1, "5"}, {2, 1, "0"}}); },
         "[1行目]のマイナス部位ｺｰﾄﾞが0です。", "ﾏｲﾅｽ部位ｺｰﾄﾞ設定", 7, "MainasuBui 2 1"},
        {"one source part twice", [](Frm_Opt_Output& w) { cells(w.MainasuBuiModel, {{1, 1, "5"}, {1, 3, "5"}}); },
         "[1行目]と[3行目]が重複しています。", "ﾏｲﾅｽ部位ｺｰﾄﾞ設定", 7, "MainasuBui 1 3"},
    };
}

// Where the cursor stands, in the cases' form.
QString focusOf(Frm_Opt_Output& w)
{
    // A grid is given by name, active column and active row, such as "SSBui 5 2", because the
    // focus widget alone would not tell the cell. Other controls give their object name, which for
    // boxes carries the index, as in "ImText1(7)".
    for (platform::GridView* g : {w.SSBui, w.MainasuBui, w.SSDaiBui})
        if (g->hasFocus())
            return QStringLiteral("%1 %2 %3").arg(g->objectName()).arg(g->gridModel()->activeCol()).arg(g->gridModel()->activeRow());
    QWidget* f = QApplication::focusWidget();
    return f ? f->objectName() : QStringLiteral("<none>");
}

} // namespace

TEST_P(DialogTest, EveryCheckOfTheCloseShowsItsMessageOnItsTabAndWritesNothing)
{
    // Taken once for all cases, since none of them may write. A case that did write would make the
    // later ones fail too, so the first failure is the one to look at.
    const QString before = allRows(*project_);
    for (const CheckCase& c : checkCases()) {
        messages_->clear();
        if (locks() == 0)
            lock(); // the dialog of the case before gave it back when it went
        auto w = dialog();
        w->show();
        // focusWidget() answers for the active window. Without a window manager nothing activates
        // the dialog by itself, and the cursor checks would find no focus.
        QApplication::setActiveWindow(w.get());
        // Starting on tab 1 makes the cases of the other tabs prove that the close itself brings
        // the right page forward.
        w->SSTab1->setCurrentIndex(1);
        c.input(*w);
        // Read after the input and before the click, so the comparison below shows that a refused
        // close neither tidies nor resets what was typed.
        const conditions::Values typed = w->values();
        w->Command1->click();
        EXPECT_EQ(lastBox(), QString::fromUtf8(c.message)) << c.what;
        EXPECT_EQ(lastTitle(), QString::fromUtf8(c.title)) << c.what;
        EXPECT_EQ(messages_->calls().back().icon, platform::mb::Exclamation) << c.what;
        EXPECT_EQ(w->SSTab1->currentIndex(), c.tab) << c.what;
        // Pages that are not in front are disabled, and a disabled box cannot take the focus; the
        // tab has to be changed before the cursor is placed.
        EXPECT_TRUE(w->page(c.tab)->isEnabled()) << c.what;
        EXPECT_EQ(focusOf(*w), QString::fromUtf8(c.focus)) << c.what;
        EXPECT_TRUE(w->isVisible()) << c.what;
        EXPECT_EQ(w->values(), typed) << c.what;
        EXPECT_EQ(allRows(*project_), before) << c.what;
        // The dialog is still open after the refusal, so its lock must still be held.
        EXPECT_EQ(locks(), 1) << c.what;
        // hide() sends no close event, so the checks are not run a second time on the wrong input
        // before the dialog is destroyed at the end of the round.
        w->hide();
    }
}

TEST_P(DialogTest, TheCodeBoxesTakeDigitsAndEnterWalksThem)
{
    auto w = dialog();
    w->show();
    QApplication::setActiveWindow(w.get());
    QLineEdit* b = w->ImText1[3];
    // The box holds the ceiling code loaded from the fixture, which would otherwise mix with the
    // typed digits.
    b->clear();
    b->setFocus();
    // Sent as single key events, since the filter works on keys: the letters and the hyphen are
    // dropped and the two digits stay, giving 45.
    QTest::keyClicks(b, QStringLiteral("4a-b5"));
    EXPECT_EQ(b->text(), QStringLiteral("45"));
    // Enter walks an element's four codes, the arrows move between elements.
    w->ImText1[0]->setFocus();
    QTest::keyClick(w->ImText1[0], Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w->ImText1[5]);
    QTest::keyClick(w->ImText1[5], Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), w->ImText1[0]);
    QTest::keyClick(w->ImText1[0], Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), w->ImText1[1]);
    // Box 15 is the fourth code of element 0, so Enter goes on to box 1, the first code of element
    // 1. Box 19, the last of all, leaves the boxes for the tab strip.
    w->ImText1[15]->setFocus();
    QTest::keyClick(w->ImText1[15], Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w->ImText1[1]);
    w->ImText1[19]->setFocus();
    QTest::keyClick(w->ImText1[19], Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w->SSTab1->tabBar());
    // On the tab strip Enter goes to the tab's first group, Esc to 閉じる and never closes.
    QTest::keyClick(w->SSTab1->tabBar(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w->option(QStringLiteral("Option2"), 0));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w->option(QStringLiteral("Option4"), 0));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(QApplication::focusWidget(), w->Command1);
    w->SSTab1->tabBar()->setFocus();
    QTest::keyClick(w->SSTab1->tabBar(), Qt::Key_Escape);
    EXPECT_EQ(QApplication::focusWidget(), w->Command1);
    // Sent to the window itself and not to a control, where Qt's own QDialog would close on Esc.
    QTest::keyClick(w.get(), Qt::Key_Escape);
    EXPECT_TRUE(w->isVisible());
    // The fitting boxes: Enter wraps from the last to the first.
    w->SSTab1->setCurrentIndex(2);
    w->ImText2[29]->setFocus();
    QTest::keyClick(w->ImText2[29], Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w->ImText2[0]);
    // Down moves by six here, to the same place in the next row, where in ImText1 it moves by one.
    QTest::keyClick(w->ImText2[0], Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), w->ImText2[6]);
    w->SSTab1->setCurrentIndex(7);
    w->txtShotBuiN[4]->setFocus();
    QTest::keyClick(w->txtShotBuiN[4], Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w->txtShotBuiN[0]);
    // None of the keys above may have closed the dialog, and so the lock is still there.
    EXPECT_EQ(locks(), 1);
}

TEST_P(DialogTest, PicturesSamplesAndTheControlsThatFollowAChoice)
{
    auto w = dialog();
    w->show();
    // The dialog opens on the first 仕上計算書 tab, the other pages disabled.
    EXPECT_EQ(w->SSTab1->currentIndex(), 1);
    EXPECT_EQ(w->SSTab1->count(), 9);
    // The two pages of the finish calculation sheet are told apart: the
    // second holds the sheet's fitting deductions.
    QStringList tabs;
    for (int i = 0; i < w->SSTab1->count(); ++i)
        tabs << w->SSTab1->tabText(i);
    EXPECT_EQ(tabs.join(u' ').toStdString(),
              "建具集計表 仕上計算書 仕上計算書（建具） 部位別資料 部位別集計表 科目別集計表 仕上リスト 自動部位設定 その他");
    EXPECT_FALSE(w->page(0)->isEnabled());
    EXPECT_TRUE(w->page(1)->isEnabled());
    // Four clicks on the picture go round the shapes, label 6 and the wall
    // choice shown for shapes 2 and 3; the choice made stays.
    EXPECT_FALSE(w->Lbl_Siki[6]->isVisibleTo(w.get()));
    w->SSTab1->setCurrentIndex(2);
    QTest::mouseClick(w->Picture2, Qt::LeftButton);
    EXPECT_EQ(w->Picture2->shape(), 2);
    EXPECT_TRUE(w->Lbl_Siki[6]->isVisibleTo(w.get()));
    EXPECT_EQ(w->Lbl_Siki[5]->text(), QStringLiteral("建具巾(A) X (建具高さ(B) - 巾木 / 1000) - 増減分巾(C) X 増減分高さ(D)"));
    // A click on the formula's label works like a click on its radio button: label 6 stands for
    // choice 1 of optType3.
    QTest::mouseClick(w->Lbl_Siki[6], Qt::LeftButton);
    EXPECT_TRUE(w->option(QStringLiteral("optType3"), 1)->isChecked());
    EXPECT_TRUE(w->changed());
    // With the click above these make four: shape 2 goes to 3, then 4, then back to 1.
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(w->Picture2, Qt::LeftButton);
    EXPECT_EQ(w->Picture2->shape(), 1);
    EXPECT_FALSE(w->option(QStringLiteral("optType3"), 1)->isVisibleTo(w.get()));
    EXPECT_TRUE(w->option(QStringLiteral("optType3"), 1)->isChecked());
    // With shape 1 the wall choice is hidden, and a click on label 5 must not change it unseen.
    // The hidden choice 1 is also what values() still hands to the save.
    QTest::mouseClick(w->Lbl_Siki[5], Qt::LeftButton);
    EXPECT_TRUE(w->option(QStringLiteral("optType3"), 1)->isChecked());
    EXPECT_EQ(w->values().choice("optType3"), 1);
    // The W/H sample follows its three controls.
    w->SSTab1->setCurrentIndex(5);
    w->option(QStringLiteral("Option16"), 1)->click();
    // Check1 governs the blank before each letter: off gives " W1000＊ H2000", on gives
    // "W1000＊H2000".
    w->check(QStringLiteral("Check1"))->setChecked(false);
    w->check(QStringLiteral("Check2"))->setChecked(true);
    EXPECT_EQ(w->Text1->text(), QStringLiteral(" W1000＊ H2000"));
    w->check(QStringLiteral("Check1"))->setChecked(true);
    EXPECT_EQ(w->Text1->text(), QStringLiteral("W1000＊H2000"));
    // The fourth list form checks and locks its box; the third frees it.
    w->SSTab1->setCurrentIndex(4);
    w->option(QStringLiteral("OptOutSlistType"), 3)->click();
    EXPECT_TRUE(w->check(QStringLiteral("ChkOutSlistType"))->isChecked());
    EXPECT_FALSE(w->check(QStringLiteral("ChkOutSlistType"))->isEnabled());
    // Going back frees the box but leaves it checked; the tick set by the fourth form is not
    // undone.
    w->option(QStringLiteral("OptOutSlistType"), 2)->click();
    EXPECT_TRUE(w->check(QStringLiteral("ChkOutSlistType"))->isChecked());
    EXPECT_TRUE(w->check(QStringLiteral("ChkOutSlistType"))->isEnabled());
    // All parts' names: the list goes with the first choice.
    w->SSTab1->setCurrentIndex(5);
    w->option(QStringLiteral("Option6"), 1)->click();
    EXPECT_FALSE(w->Combo1->isEnabled());
    w->option(QStringLiteral("Option6"), 0)->click();
    EXPECT_TRUE(w->Combo1->isEnabled());
    // Smaller than the tabs: both scroll bars; larger: none.
    w->resize(600, 400);
    // Scroll bars are shown and hidden while the resize is laid out, so the pending events have to
    // run before the bars are asked.
    QApplication::processEvents();
    EXPECT_TRUE(w->scroll->verticalScrollBar()->isVisible());
    EXPECT_TRUE(w->scroll->horizontalScrollBar()->isVisible());
    w->resize(1100, 750);
    QApplication::processEvents();
    EXPECT_FALSE(w->scroll->verticalScrollBar()->isVisible());
    EXPECT_FALSE(w->scroll->horizontalScrollBar()->isVisible());
    EXPECT_LE(w->Picture1->minimumWidth(), 1100);
}

TEST_P(DialogTest, TheLockGoesBackWithTheCloseAndWithALoadThatFails)
{
    auto w = dialog();
    w->show();
    // The loaded values are left untouched, so this also shows that the fixture's rows pass every
    // check. Should one refuse, its message is printed with the failure.
    w->Command1->click();
    EXPECT_FALSE(w->isVisible()) << lastBox().toStdString();
    // The fitting ranges are empty, as in a new project: nothing is told.
    EXPECT_TRUE(messages_->calls().empty()) << lastBox().toStdString();
    EXPECT_EQ(locks(), 0);
    // A load that fails: its message, nothing shown, the lock given back.
    lock();
    messages_->clear();
    // The load reads this table, so losing it makes the load fail. The database is this test's own
    // copy and no other test misses the table.
    project_->dropTable(QStringLiteral("自動部位設定"));
    // Display makes its own dialog from a new opening. The first dialog is hidden but still alive
    // until the end of the test, so the count of 0 below comes from the failed load and not from
    // the first dialog's destruction.
    Frm_Opt_Output::Display(opening(), nullptr);
    ASSERT_EQ(messages_->calls().size(), 1u);
    EXPECT_EQ(messages_->calls()[0].title, QStringLiteral("ｴﾗｰﾒｯｾｰｼﾞ"));
    EXPECT_EQ(locks(), 0);
}

// Empty first fitting ranges of 床, 巾木 and 壁 are told, one notice each,
// once the user has typed in the fitting boxes; the close goes on.
TEST_P(DialogTest, EmptyFittingRangesAreToldOnlyAfterTheBoxesWereTyped)
{
    auto w = dialog();
    w->show();
    QApplication::setActiveWindow(w.get());
    w->SSTab1->setCurrentIndex(2);
    QLineEdit* ceiling = w->ImText2[6];
    ceiling->setFocus();
    // The digit is typed and deleted again, so the boxes end up as empty as they were loaded; what
    // differs from an untouched dialog is that keys were pressed in them.
    QTest::keyClicks(ceiling, QStringLiteral("5"));
    QTest::keyClick(ceiling, Qt::Key_Backspace);
    messages_->clear();
    w->Command1->click();
    EXPECT_FALSE(w->isVisible()) << lastBox().toStdString();
    // ASSERT because the loop below indexes the calls. The text is the one that stops the close
    // when a range has a single code; for ranges that are wholly empty it is just a notice.
    ASSERT_EQ(messages_->calls().size(), 3u) << lastBox().toStdString();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(messages_->calls()[size_t(i)].text, QStringLiteral("部位ｺｰﾄﾞが未入力です"));
        EXPECT_EQ(messages_->calls()[size_t(i)].title, QString::fromUtf8(kCode));
    }
}

TEST_P(DialogTest, AProjectWithTypeTakeOffDataIsToldSoWhenTheTypesDoNotCoexist)
{
    // A single row in one of the type take-off tables is enough to count as type take-off data.
    project_->execute(QStringLiteral("INSERT INTO O_仕上拾D1TYPE (キー１) VALUES (1)"));
    setKey(QStringLiteral("TYPE_COEXIST"), Value(0));
    Frm_Opt_Output::Opening o = opening();
    o.mode = conditions::Mode::Project;
    // Never shown: the message comes from load() itself, which still succeeds.
    Frm_Opt_Output w(o);
    ASSERT_TRUE(w.load());
    ASSERT_EQ(messages_->calls().size(), 1u);
    EXPECT_EQ(messages_->calls()[0].text, QStringLiteral("ﾀｲﾌﾟ拾いしたデータが存在しています。"));
    EXPECT_TRUE(w.option(QStringLiteral("optType"), 0)->isChecked());
    // The defaults are not a project: nothing is told.
    messages_->clear();
    // The same database and the same row as before; the mode is the one difference, so the silence
    // is due to it.
    Frm_Opt_Output d(opening());
    ASSERT_TRUE(d.load());
    EXPECT_TRUE(messages_->calls().empty());
}

TEV_DB_TEST_SUITE(DialogTest);

} // namespace dialog_test
