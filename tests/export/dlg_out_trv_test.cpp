// The export dialog and its sub-dialog, headless through their widgets, on
// both backends: the first-use defaults, the stored values as the controls
// show them, the cost-item layout kept while 部位別部屋別集計 is chosen, the
// patterns, the marks saved and read back, the output file box's filter;
// 規格上段設定 in TEVQZ8.ini.
#include "export/dialog_rules.h"
#include "export/ui/dlg_out_trv.h"
#include "export/ui/dlg_out_trv_sub.h"
#include "export_fixture.h"
#include "platform/grid/gridmodel.h"
#include "platform/inifile.h"
#include "platform/ui/gridview.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace dlg_out_trv_test {

using namespace exporttest;
using dlg_OutTrv_logic::OutSettings;
using dlg_OutTrv_logic::OutTrvMode;

namespace {

// Fixture for the main dialog's tests. It adds to ExportDb one session state that the dialogs
// built here point to, so a test sets a state value before it calls dialog(), and a dialog must
// not outlive its test.
class OutTrvDialog : public ExportDb {
protected:
    // Builds the dialog without showing it. What is stored in the database or in state by then is
    // what the controls open with, so tests prepare both first.
    std::unique_ptr<dlg_OutTrv> dialog(OutTrvMode mode = OutTrvMode::Export)
    {
        OutTrvContext ctx;
        ctx.state = &state;
        ctx.settings = db.get();
        // The settings come from the test database in both modes, but a project is handed over for
        // an export alone. Editing the default settings passes null here.
        ctx.project = mode == OutTrvMode::Export ? db.get() : nullptr;
        ctx.projectName = QStringLiteral("テスト");
        ctx.env = env();
        return std::make_unique<dlg_OutTrv>(mode, ctx);
    }
    // The argument is the raw text of an SQL SET clause, so the caller quotes the strings in it.
    // The UPDATE has no WHERE and columns set by an earlier call keep their values.
    void v4(const QString& set)
    {
        // An UPDATE on an empty table changes nothing and reports no failure, so the row has to
        // exist first.
        if (db->scalar(QStringLiteral("SELECT COUNT(*) FROM オプションＶ４")).toInt() == 0)
            db->execute(QStringLiteral("INSERT INTO オプションＶ４ (キー) VALUES (1)"));
        db->execute(QStringLiteral("UPDATE オプションＶ４ SET ") + set);
    }
    static int checked(const std::array<QRadioButton*, 2>& r) { return r[1]->isChecked() ? 1 : 0; }
    template <size_t N>
    static int checked(const std::array<QRadioButton*, N>& r)
    {
        for (size_t i = 0; i < N; ++i)
            if (r[i]->isChecked())
                return int(i);
        return -1;
    }

    app::AppState state;
};

} // namespace

TEST_P(OutTrvDialog, AProjectWithoutTheRowOpensWithTheFirstUseDefaults)
{
    auto d = dialog();
    EXPECT_EQ(d->windowTitle(), QStringLiteral("TRELVAN標準TXT出力"));
    EXPECT_EQ(d->imText1->text(), QStringLiteral("テスト"));
    // The proposed file name follows the chosen version: Option4[0] goes with XJSTDW2.TXT,
    // Option4[1] with XJSTDW3.TXT and Option4[2] with XJSTDW7.TXT.
    EXPECT_EQ(d->imText2->text(), root.root() + QStringLiteral("/TEV8/XJSTDW2.TXT"));
    EXPECT_TRUE(d->Option1[0]->isChecked());
    EXPECT_TRUE(d->Option3[0]->isChecked());
    EXPECT_TRUE(d->Option2[1]->isChecked());
    EXPECT_TRUE(d->Option4[0]->isChecked());
    // The chosen layout is the column of row 1 that holds "1"; the tests read the choice from that
    // cell.
    EXPECT_EQ(d->basyo().text(1, 1), QStringLiteral("1"));
    EXPECT_EQ(d->bbnBasyo().text(1, 1), QStringLiteral("1"));
    EXPECT_TRUE(d->Chk_BasyoNasi->isChecked());
    EXPECT_TRUE(d->Chk_Space_Cut->isChecked());
    // The blanks belong to the marks and are compared exactly. They also count towards the width
    // that is checked on saving.
    EXPECT_EQ(d->imKbn1[0]->text(), QStringLiteral("   （  "));
    EXPECT_EQ(d->imKbn1[1]->text(), QStringLiteral("  ）"));
    EXPECT_EQ(d->imKbn2[0]->text(), QStringLiteral("   ＜  "));
    EXPECT_EQ(d->imKbn2[1]->text(), QStringLiteral(" ＞"));
    EXPECT_EQ(d->imKbn3[0]->text(), QStringLiteral("＜"));
    EXPECT_EQ(d->imKbn3[1]->text(), QStringLiteral("＞"));
    EXPECT_EQ(d->Option1[2]->text(), QStringLiteral("科目別集計(階別)"));
    // The dialog has not been shown, so isVisible() would be false for any of its widgets.
    // isVisibleTo() tells whether the button would appear together with the dialog.
    EXPECT_FALSE(d->Cmd_SubI->isVisibleTo(d.get()));
    // An empty 内外名称 shows the two marks only.
    EXPECT_EQ(d->imKbnDsp1->text(), QStringLiteral("   （    ）"));
    EXPECT_EQ(d->facts().naigaiMaxLen, 0);
}

// The stored values of the option row as the controls show them.
// Whatever kind is chosen the dialog stays within the screen with OK and
// ｷｬﾝｾﾙ in view: the settings column scrolls where it is taller than the
// room left (the by-part-by-room kind shows the pattern panel above the
// layouts, more than a screen of 1000 pixels holds).
TEST_P(OutTrvDialog, EveryKindFitsTheScreenWithItsButtonsInView)
{
    auto d = dialog();
    d->show();
    const QRect avail = d->screen()->availableGeometry();
    auto* scroll = d->findChild<QScrollArea*>(QStringLiteral("scrSettings"));
    // This is an EXPECT, so a missing scroll area still lets the loop check height and buttons;
    // the null test inside the loop guards the rest.
    EXPECT_NE(scroll, nullptr);
    for (int kind : {0, 2, 1, 3}) {
        d->selectKind(kind);
        // Layout changes are posted as events. Without this call the sizes measured below could
        // still be those of the previous kind.
        QApplication::processEvents();
        EXPECT_LE(d->frameGeometry().height(), avail.height()) << kind;
        for (QPushButton* b : {d->Command3, d->Command4}) {
            // The buttons' own positions are relative to their parents, so they are mapped to the
            // dialog before being compared with its rectangle.
            const QRect r(b->mapTo(d.get(), QPoint(0, 0)), b->size());
            EXPECT_TRUE(d->rect().contains(r)) << kind;
        }
        // What does not fit is reached by scrolling the column.
        if (!scroll)
            continue;
        const QWidget* column = scroll->widget();
        // Checks both directions: a column taller than the viewport must have a scroll range, and
        // one that fits must have none.
        EXPECT_EQ(scroll->verticalScrollBar()->maximum() > 0, column->height() > scroll->viewport()->height()) << kind;
        EXPECT_TRUE(column->isAncestorOf(d->cmbPattern));
    }
}

TEST_P(OutTrvDialog, StoredValuesOpenAsTheirChoices)
{
    // One stored row and what it must look like: set is the SET clause given to v4(), shows looks
    // at the opened dialog.
    struct Case {
        const char* set;
        std::function<bool(dlg_OutTrv&)> shows;
    };
    // Where another column is under test, the type is mostly stored as 1, because a type of 0
    // would take the defaults and hide that column's value. Values outside the known range fall
    // back: a rounding of 4 opens Option2[1], a version of 5 opens Option4[0], a type of 9 opens
    // Option1[0]. The layout number is not the grid column: 5 marks column 7, and 8 falls back to
    // column 1.
    const std::vector<Case> cases = {
        {"V4_Opt_TRELVAN_データ出力ﾀｲﾌﾟ = 1, V4_Opt_TRELVAN_数量端数丸め = 0", [](dlg_OutTrv& d) { return d.Option2[0]->isChecked(); }},
        {"V4_Opt_TRELVAN_データ出力ﾀｲﾌﾟ = 1, V4_Opt_TRELVAN_数量端数丸め = 1", [](dlg_OutTrv& d) { return d.Option2[0]->isChecked(); }},
        {"V4_Opt_TRELVAN_データ出力ﾀｲﾌﾟ = 1, V4_Opt_TRELVAN_数量端数丸め = 2", [](dlg_OutTrv& d) { return d.Option2[1]->isChecked(); }},
        {"V4_Opt_TRELVAN_データ出力ﾀｲﾌﾟ = 1, V4_Opt_TRELVAN_数量端数丸め = 3", [](dlg_OutTrv& d) { return d.Option2[2]->isChecked(); }},
        {"V4_Opt_TRELVAN_データ出力ﾀｲﾌﾟ = 1, V4_Opt_TRELVAN_数量端数丸め = 4", [](dlg_OutTrv& d) { return d.Option2[1]->isChecked(); }},
        {"V4_Opt_TRELVAN_データ出力ﾀｲﾌﾟ = 1, V4_Opt_TRELVAN_出力バージョン = 5", [](dlg_OutTrv& d) { return d.Option4[0]->isChecked(); }},
        {"V4_Opt_TRELVAN_データ出力ﾀｲﾌﾟ = 1, V4_Opt_TRELVAN_出力バージョン = 7",
         [](dlg_OutTrv& d) { return d.Option4[2]->isChecked() && d.imText2->text().endsWith(QStringLiteral("XJSTDW7.TXT")); }},
        {"V4_Opt_TRELVAN_データ出力ﾀｲﾌﾟ = 9", [](dlg_OutTrv& d) { return d.Option1[0]->isChecked(); }},
        {"V4_Opt_TRELVAN_データ出力ﾀｲﾌﾟ = 3, V4_Opt_TRELVAN_出力数量 = 2", [](dlg_OutTrv& d) {
             // The stored numbers count from 1 and the button arrays from 0, so type 3 is
             // Option1[2] and quantity 2 is Option3[1].
             return d.Option1[2]->isChecked() && d.Option3[1]->isChecked() && d.Option3[1]->isEnabled();
         }},
        {"V4_Opt_TRELVAN_データ出力ﾀｲﾌﾟ = 1, V4_Opt_TRELVAN_科目別_部位_名称文字セット = 5",
         [](dlg_OutTrv& d) { return d.basyo().text(1, 7) == u"1" && d.basyo().text(1, 1).isEmpty(); }},
        {"V4_Opt_TRELVAN_データ出力ﾀｲﾌﾟ = 1, V4_Opt_TRELVAN_科目別_部位_名称文字セット = 8",
         [](dlg_OutTrv& d) { return d.basyo().text(1, 1) == u"1"; }},
        {"V4_Opt_TRELVAN_データ出力ﾀｲﾌﾟ = 1, V4_Opt_TRELVAN_場所名称未入力時設定 = 1",
         [](dlg_OutTrv& d) { return !d.Chk_BasyoNasi->isChecked(); }},
        {"V4_Opt_TRELVAN_データ出力ﾀｲﾌﾟ = 1, V4_Opt_TRELVAN_場所名称未入力時設定 = 3",
         [](dlg_OutTrv& d) { return d.Chk_BasyoNasi->isChecked(); }},
        // A type of 0 takes the defaults, also of the marks; the 大部位 marks
        // and V4_Opt_1, V4_Opt_2 still come from the row.
        {"V4_Opt_TRELVAN_データ出力ﾀｲﾌﾟ = 0, V4_Opt_TRELVAN_内外区分名称記号_左 = 'x', V5_Opt_TRELVAN_部位括弧前 = '[', "
         "V4_Opt_1 = 1, V4_Opt_2 = 1",
         [](dlg_OutTrv& d) {
             // The stored 'x' is ignored in favour of the default mark, while '[' is taken from
             // the same row. Chk_Space_Cut, checked when there is no row at all, is unchecked
             // here.
             return d.imKbn1[0]->text() == QStringLiteral("   （  ") && d.imKbn3[0]->text() == u"[" && !d.Chk_Space_Cut->isChecked()
                    && d.Chk_Kikaku_Comment[0]->isChecked() && d.Chk_Kikaku_Comment[1]->isChecked();
         }},
        {"V4_Opt_階別科目別集計ﾀｲﾌﾟ = 1, V4_Opt_階別指示 = '2'",
         [](dlg_OutTrv& d) { return d.Option1[2]->text() == QStringLiteral("科目別ﾀｲﾌﾟ別集計"); }},
        {"V4_Opt_階別科目別集計ﾀｲﾌﾟ = 0, V4_Opt_階別指示 = '1'",
         [](dlg_OutTrv& d) { return d.Option1[2]->text() == QStringLiteral("階別科目別集計"); }},
    };
    for (const Case& c : cases) {
        // Removing the row makes v4() insert a fresh one, so columns set by the previous case
        // cannot influence this one.
        db->execute(QStringLiteral("DELETE FROM オプションＶ４"));
        v4(QString::fromUtf8(c.set));
        auto d = dialog();
        EXPECT_TRUE(c.shows(*d)) << c.set;
    }
}

// Switching to 部位別部屋別集計 forces ⑥, 大部位 and Ver.7 and keeps the
// cost-item layout; switching back restores it.
TEST_P(OutTrvDialog, TheCostItemLayoutComesBackAfterByPartAndRoom)
{
    auto d = dialog();
    d->show();
    // These four settings differ from what the by-part-by-room kind forces or from the defaults,
    // so a layout that was not restored would show. They must precede selectKind(3), which takes
    // the copy.
    d->Basyo_Click(5);
    d->Chk_DaiBui->setChecked(false);
    d->selectVersion(1);
    d->Chk_InsSpace->setChecked(true);
    d->selectKind(3);
    EXPECT_EQ(d->basyo().text(1, 9), QStringLiteral("1"));
    EXPECT_TRUE(d->Chk_DaiBui->isChecked());
    EXPECT_TRUE(d->Option4[2]->isChecked());
    EXPECT_FALSE(d->Option4[0]->isEnabled());
    // isVisible() is usable here because the dialog was shown at the start; the panel of this kind
    // replaces picKbn1.
    EXPECT_TRUE(d->picEtcSyukei->isVisible());
    EXPECT_FALSE(d->picKbn1->isVisible());
    EXPECT_FALSE(d->ss_Basyo->isEnabled());
    EXPECT_EQ(d->basyo().backColor(1, 1), QColor(224, 224, 224));
    // The copy is held as one comma-separated text that starts with 5, the column clicked above.
    // It is filled while kind 3 is chosen and is empty again after the switch back.
    EXPECT_EQ(d->kamLayoutSave(), QStringLiteral("5,1,1,0,1,0,0,0,1"));
    EXPECT_TRUE(d->imText2->text().endsWith(QStringLiteral("XJSTDW7.TXT")));
    d->selectKind(0);
    EXPECT_EQ(d->basyo().text(1, 5), QStringLiteral("1"));
    EXPECT_FALSE(d->Chk_DaiBui->isChecked());
    EXPECT_TRUE(d->Option4[1]->isChecked());
    EXPECT_TRUE(d->Option4[1]->isEnabled());
    EXPECT_TRUE(d->kamLayoutSave().isEmpty());
    EXPECT_TRUE(d->imText2->text().endsWith(QStringLiteral("XJSTDW3.TXT")));
    // The samples follow the version.
    EXPECT_TRUE(d->basyo().text(4, 5).startsWith(QStringLiteral("名称前半16文字")));
    // 部分別集計 takes 数量１ and disables the quantity.
    d->Option3[1]->setChecked(true);
    // The second quantity was checked just before, so finding Option3[0] checked proves that the
    // switch itself changed it.
    d->selectKind(1);
    EXPECT_TRUE(d->Option3[0]->isChecked());
    EXPECT_FALSE(d->Option3[1]->isEnabled());
    EXPECT_TRUE(d->picBbn->isVisible());
    EXPECT_FALSE(d->picKam->isVisible());
    // Hiding directly avoids Command4, which in export mode asks whether to save.
    d->hide();
}

TEST_P(OutTrvDialog, EachPatternChecksItsBoxesAndShowsItsPicture)
{
    auto d = dialog();
    // Checked before the loop to show that choosing a pattern leaves this box alone.
    d->Chk_KubunOut->setChecked(true);
    for (int p = 1; p <= 12; ++p) {
        // Patterns count from 1 and the combo box from 0: pattern 12 is index 11. The pictures are
        // indexed by pattern number, the boxes from 0.
        d->selectPattern(p - 1);
        // The expected boxes come from the same rule function, so this loop checks that the dialog
        // applies the rule; the fixed text after the loop pins the outcome for pattern 12.
        const auto want = dlg_OutTrv_logic::patternBoxes(p);
        for (int i = 0; i < 10; ++i) {
            EXPECT_EQ(d->etcChecks[size_t(i)]->isChecked(), want[size_t(i)]) << "pattern " << p << " box " << i;
            EXPECT_FALSE(d->etcChecks[size_t(i)]->isEnabled());
        }
        EXPECT_TRUE(d->Chk_KubunOut->isChecked());
        for (int q = 1; q <= 12; ++q)
            EXPECT_EQ(d->picPattern[size_t(q)]->isVisibleTo(d->picEtcSyukei), q == p);
    }
    // Pattern 12: only the rooms inside and the openings.
    EXPECT_EQ(d->entries().patternChecks, QStringLiteral("00001000101"));
}

// Closing the default settings saves them; a mark with an apostrophe comes
// back as it was typed.
TEST_P(OutTrvDialog, TheDefaultSettingsAreSavedWhenClosedAndReadBack)
{
    {
        auto d = dialog(OutTrvMode::DefaultSettings);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("TRELVAN標準TXT出力設定"));
        EXPECT_FALSE(d->Command3->isVisibleTo(d.get()));
        EXPECT_EQ(d->Command4->text(), QStringLiteral("閉じる"));
        // An apostrophe ends a string literal in SQL, so this text survives only if the save
        // escapes or binds it.
        d->imKbn1[0]->setText(QStringLiteral("[内'外"));
        d->Option2[2]->setChecked(true);
        d->Option5[1]->setChecked(true);
        d->selectPattern(4);
        d->show();
        d->Command4->click();
        EXPECT_TRUE(d->saved());
        EXPECT_FALSE(d->isVisible());
    }
    // Read straight from the database after the first dialog is destroyed, so nothing can come
    // from its widgets.
    const OutSettings s = dlg_OutTrv_logic::OutOpt_Read(*db);
    EXPECT_EQ(s.naigaiL, QStringLiteral("[内'外"));
    // The values read are indexes from 0: Option2[2] gives 2, although a stored rounding of 3 is
    // what opens that button.
    EXPECT_EQ(s.rounding, 2);
    EXPECT_EQ(s.setSuryo, 1);
    EXPECT_EQ(s.pattern, 4);
    // Nothing in the dialog was entered for this field, and it is expected as 50 blanks, not as an
    // empty text.
    EXPECT_EQ(s.conditions, QString(50, u' '));
    auto again = dialog(OutTrvMode::DefaultSettings);
    EXPECT_EQ(again->imKbn1[0]->text(), QStringLiteral("[内'外"));
    EXPECT_TRUE(again->Option5[1]->isChecked());
    EXPECT_EQ(again->cmbPattern->currentIndex(), 4);
}

// A comment name too wide keeps the settings dialog open.
TEST_P(OutTrvDialog, ATooWideMarkKeepsTheSettingsOpen)
{
    auto d = dialog(OutTrvMode::DefaultSettings);
    d->imKbn1[0]->setText(QString(9, u'（')); // 18 bytes + "  ）" + 内外 (4) > 20
    d->show();
    // The sum is 18 + 4 + 4 = 26 bytes, since a full-width character counts as two. The click must
    // therefore report the width and neither save nor close.
    d->Command4->click();
    EXPECT_FALSE(d->saved());
    EXPECT_TRUE(d->isVisible());
    // An ASSERT, because back() on an empty list is undefined behaviour.
    ASSERT_FALSE(messages->calls().empty());
    EXPECT_EQ(messages->calls().back().text,
              QStringLiteral("内外区分変更ｺﾒﾝﾄ名称が20ﾊﾞｲﾄを超えています。\r\n内外区分変更ｺﾒﾝﾄ名称が20ﾊﾞｲﾄ以内で入力して下さい。"));
    // Now 1 + 4 + 4 = 9 bytes, so the same dialog saves on the next click: a refusal leaves it
    // usable.
    d->imKbn1[0]->setText(QStringLiteral("("));
    d->Command4->click();
    EXPECT_TRUE(d->saved());
}

// The file box refuses the characters no file name takes, and keeps "/",
// the separator of this machine's paths.
TEST_P(OutTrvDialog, TheOutputFileBoxTakesNoneOfTheSevenCharactersAndKeepsTheSlash)
{
    auto d = dialog();
    d->imText2->clear();
    d->show();
    // Typed as key events, so that the text passes through the box's input handling as a user's
    // would; setText() bypasses it. The seven dropped are " * ; < > ? and |, while the slash, the
    // colon and the backslash stay.
    QTest::keyClicks(d->imText2, QStringLiteral("a\"b*c/d;e<f>g?h|i:\\j"));
    EXPECT_EQ(d->imText2->text(), QStringLiteral("abc/defghi:\\j"));
    d->imText2->clear();
    QTest::keyClicks(d->imText2, QStringLiteral("/home/user/out/XJSTDW2.TXT"));
    EXPECT_EQ(d->imText2->text(), QStringLiteral("/home/user/out/XJSTDW2.TXT"));
    d->hide();
}

TEST_P(OutTrvDialog, TheButtonOfTheSpecificationRowIsForEdition9)
{
    // Set before the dialog is built. With the state left as it was, the first test finds this
    // button hidden.
    state.kihonJohoOpt = 9;
    auto d = dialog();
    EXPECT_TRUE(d->Cmd_SubI->isVisibleTo(d.get()));
    d->selectKind(3);
    // Kind 3 disables the button.
    EXPECT_FALSE(d->Cmd_SubI->isEnabled());
}

TEST_P(OutTrvDialog, CancelAsksWhetherToSaveTheShownSettings)
{
    auto d = dialog();
    d->show();
    // The default is Option2[1], so a saved rounding of 0 can only come from this change.
    d->Option2[0]->setChecked(true);
    // The reply has to be scripted before the click, because the question is asked and answered
    // while the click is being handled.
    messages->answer(platform::mb::Cancel);
    d->Command4->click();
    EXPECT_TRUE(d->isVisible());
    messages->answer(platform::mb::Yes);
    d->Command4->click();
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(messages->calls().back().text, QStringLiteral("表示内容を保存しますか"));
    EXPECT_EQ(dlg_OutTrv_logic::OutOpt_Read(*db).rounding, 0);
    EXPECT_FALSE(QFile::exists(d->imText2->text())); // saved, not exported
}

TEV_DB_TEST_SUITE(OutTrvDialog);

namespace {

// Fixture for the sub-dialog. It needs no database: the setting lives in an ini file below a test
// data root, and messages collects the boxes the dialog raises.
class OutTrvSub : public ::testing::Test {
protected:
    QString ini() const { return root.root() + QStringLiteral("/TEV8/QZ/SYSTEM/TEVQZ8.ini"); }
    // Takes a path relative to the root, which must name the same file as ini(), since the dialog
    // and key() read through that one.
    void write(const char* body) { root.write(QStringLiteral("TEV8/QZ/SYSTEM/TEVQZ8.ini"), QByteArray(body)); }
    QString key(const char* k) const
    {
        platform::IniFile f(ini());
        f.load();
        return f.value(QStringLiteral("TRELVAN_OUT"), QString::fromLatin1(k)).value_or(QStringLiteral("<none>"));
    }
    TestDataRoot root;
    testsupport::ScriptedMessagesScope messages;
    app::AppState state;
};

} // namespace

TEST_F(OutTrvSub, TheSettingIsReadFromAndWrittenToTheSettingsFile)
{
    // A trailing blank after the 1 is accepted. "0", "2" and an empty value all mean the normal
    // setting, where the symbol is still shown but its box is disabled.
    for (const auto& [value, upper] : {std::pair{"1 ", true}, {"0", false}, {"2", false}, {"", false}}) {
        write((std::string("[TRELVAN_OUT]\r\nKIKAKU_SIJI=") + value + "\r\nKIKAKU_KIGO=#\r\n").c_str());
        dlg_OutTrvSub d(state, ini());
        // The tests call this after construction to load the file into the controls.
        d.KikakuJoudan_Read();
        EXPECT_EQ(d.Option1[1]->isChecked(), upper) << value;
        EXPECT_EQ(d.imText1->isEnabled(), upper) << value;
        EXPECT_EQ(d.imText1->text(), QStringLiteral("#"));
    }
    // The upper row with a blank symbol is refused; nothing is written.
    write("[TRELVAN_OUT]\r\nKIKAKU_SIJI=0\r\n");
    {
        dlg_OutTrvSub d(state, ini());
        d.KikakuJoudan_Read();
        d.Option1[1]->setChecked(true);
        d.imText1->setText(QStringLiteral("  "));
        // Command1[0] is OK and Command1[1] is Cancel.
        d.Command1[0]->click();
        EXPECT_EQ(messages->calls().back().text, QStringLiteral("指示記号を入力してください"));
        EXPECT_EQ(key("KIKAKU_SIJI"), QStringLiteral("0"));
        // Cancel after changes writes nothing.
        d.imText1->setText(QStringLiteral("*"));
        d.Command1[1]->click();
        // The file was written without this key, so its absence proves that Cancel stored nothing.
        EXPECT_EQ(key("KIKAKU_KIGO"), QStringLiteral("<none>"));
        EXPECT_EQ(state.nameMarks.kikakuSiji, QStringLiteral("0"));
        // OK writes both and the session's marks; a full-width blank is a symbol.
        d.imText1->setText(QStringLiteral("　"));
        // Half-width blanks were refused above, but U+3000 passes. A blank test through
        // QString::trimmed() would strip it as well and refuse it.
        d.Command1[0]->click();
        EXPECT_EQ(key("KIKAKU_KIGO"), QStringLiteral("　"));
        d.imText1->setText(QStringLiteral("*"));
        d.Command1[0]->click();
        EXPECT_EQ(key("KIKAKU_SIJI"), QStringLiteral("1"));
        EXPECT_EQ(key("KIKAKU_KIGO"), QStringLiteral("*"));
        EXPECT_EQ(state.nameMarks.kikakuSiji, QStringLiteral("1"));
        EXPECT_EQ(state.nameMarks.kikakuKigo, QStringLiteral("*"));
    }
    // The normal setting writes "0" and the symbol box as it is.
    dlg_OutTrvSub d(state, ini());
    // A new dialog on the file as the block above left it, with the upper row on and "*" as
    // symbol.
    d.KikakuJoudan_Read();
    d.Option1[0]->setChecked(true);
    d.Command1[0]->click();
    EXPECT_EQ(key("KIKAKU_SIJI"), QStringLiteral("0"));
    // The symbol outlives the change to the normal setting, so it is still there when the upper
    // row is chosen again.
    EXPECT_EQ(key("KIKAKU_KIGO"), QStringLiteral("*"));
}

} // namespace dlg_out_trv_test
