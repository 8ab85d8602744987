// The settings dialogs of the options menus through their widgets, on both
// backends: ｺｰﾄﾞ設定 (its start-value checks, the fitting codes, the
// switches and key rows written in one transaction, the lock row given back),
// 名称ﾏｽﾀ-設定 and ｴﾗｰ表示設定.
#include "masters/ui/frm_opt_code.h"
#include "masters/ui/kamoku_com.h"
#include "masters/ui/opt_switch_dialogs.h"

#include "app/project_options.h"
#include "app/schema/master_tables.h"
#include "app/schema/option_tables.h"
#include "app/schema/system_tables.h"
#include "common/settings_files.h"
#include "masters/settings/opt_switches.h"
#include "platform/test_data_root.h"
#include "support/dbtest.h"
#include "support/scripted_messages.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace settings_dialogs_test {

using platform::Value;
namespace mb = platform::mb;

// checkStarts takes the finish code and the room number together and returns the first complaint,
// or nothing when both pass. The upper limit is tested from both sides: YZZZZZZZZZ passes, and
// Z000000000, the next code when digits sort before letters, is refused. A room number of "0" gets
// the leading-zero message, not the range message.
TEST(OptCodeChecks, StartValues)
{
    struct Case {
        const char* siage;
        const char* heya;
        const char* message; // "" passes
    } cases[] = {
        {"A0001", "1", ""},
        {"ZZ", "8999", ""},
        {"0A", "1", "先頭の 0 は削除してください"},
        {"Z000000000", "1", " 1 ～ YZZZZZZZZZ のコードを入力してください"},
        {"YZZZZZZZZZ", "1", ""},
        {"", "1", "英数字を入力してください"},
        {"A-1", "1", "英数字を入力してください"},
        {"Ａ", "1", "半角文字を入力してください"},
        {"1", "9000", " 1 ～ 8999 の数字を入力してください"},
        {"1", "0", "先頭の 0 は削除してください"},
        {"1", "", "数字を入力してください"},
        {"1", "1a", "数字を入力してください"},
        {"1", "１", "半角文字を入力してください"},
    };
    for (const auto& c : cases) {
        const auto e = OptCode::checkStarts(QString::fromUtf8(c.siage), QString::fromUtf8(c.heya));
        // A pass gives a null QString, which Qt compares as equal to the empty text of the table.
        EXPECT_EQ(e ? e->message : QString(), QString::fromUtf8(c.message)) << c.siage << " / " << c.heya;
    }
    // Fitting codes are stored three characters wide, right-aligned with blanks: "005" loses its
    // zeros and becomes "  5", and an empty box becomes three blanks.
    for (auto [box, stored] : {std::pair{"5", "  5"}, {"005", "  5"}, {"", "   "}, {"105", "105"}, {" 50", " 50"}})
        EXPECT_EQ(OptCode::storedFittingCode(QString::fromLatin1(box)), QString::fromLatin1(stored)) << box;
}

namespace {

// Shared by the dialogs here and extended by KamokuComTest. A derived fixture overrides fixture()
// and makeMore() together, so that its larger set of databases is kept under a name of its own.
class SettingsDialogTest : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        // The databases every test begins with, their tables made one by one
        // once and copied for each test.
        if (!setUpMadeOnce(fixture(), [this] {
                auto db = newDatabase(QStringLiteral("Q80_ＱＺ基本情報"));
                db->createTable(schema::lockTable());
                for (const auto& t : schema::basicInfoOptionTables())
                    if (QStringList{QStringLiteral("オプション"), QStringLiteral("オプションＶ２"), QStringLiteral("オプションＶ４"),
                                    QStringLiteral("オプションＶ５")}
                            .contains(t.name))
                        db->createTable(t);
                auto master = newDatabase(QStringLiteral("master"));
                for (const auto& t : schema::nameMasterTables())
                    master->createTable(t);
                // This is the name the code dialog must find for fitting code 5; Label_Bubun[0] is
                // checked against it.
                master->execute(QStringLiteral("INSERT INTO 部分名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) "
                                               "VALUES ('2', '00', '000', '005', '内部')"));
                // Runs last, because an override may connect to the databases made above, as
                // KamokuComTest does with "master".
                makeMore();
            }))
            return;
        db_ = connect(QStringLiteral("Q80_ＱＺ基本情報"));
        master_ = connect(QStringLiteral("master"));
        s_.cnSystem = db_.get();
        s_.loginName = QStringLiteral("田中");
    }
    // The name of the state made once, and what a derived fixture adds to it.
    virtual QString fixture() const { return QStringLiteral("settings-dialog"); }
    virtual void makeMore() {}
    // Takes the lock code first, then the name stored as 工事名称. The tests pass the same name to the
    // dialogs that take one, and the user is s_.loginName.
    void lock(const char* code, const char* db)
    {
        db_->execute(QStringLiteral("INSERT INTO 排他制御 (ユーザー名, 工事名称, 排他区分) VALUES ('田中', ?, ?)"),
                     {QString::fromUtf8(db), QString::fromLatin1(code)});
    }
    int locks() { return db_->scalar(QStringLiteral("SELECT COUNT(*) FROM 排他制御")).toInt(); }
    QString v5(const char* key)
    {
        return db_->scalar(QStringLiteral("SELECT オプション値 FROM オプションＶ５ WHERE オプションキー = ?"),
                           {QString::fromLatin1(key)})
            .toDisplayText();
    }
    TestDataRoot root_;
    testsupport::ScriptedMessagesScope messages_;
    std::unique_ptr<platform::db::Connection> db_, master_;
    // Holds a bare pointer to db_'s connection. Being declared later, it is destroyed before the
    // connection is.
    app::AppState s_;
};

// Sends real key presses, so that a box's own key handling (capitals, refused letters) takes part.
// QLineEdit::setText would bypass it, which is why tests use setText where only the content
// matters.
void retype(QLineEdit* box, const QString& text)
{
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
}

} // namespace

TEST_P(SettingsDialogTest, CodeSettingsShownCheckedAndWritten)
{
    // A blank finish-code start value shows "1"; no HEYA_NO_SET row shows "部屋Noにセットしない".
    db_->execute(QStringLiteral("INSERT INTO オプション (仕上ｺｰﾄﾞ初期値, 部屋NO初期値, 内部建具) VALUES ('  ', '10', '  5')"));
    lock("14", "P");
    app::ProjectOptions options;
    Frm_Opt_Code w(s_, *db_, nullptr, master_.get(), QStringLiteral("P"), &options);
    w.show();
    EXPECT_EQ(w.ImText1->text(), QStringLiteral("1"));
    EXPECT_EQ(w.ImText2->text(), QStringLiteral("10"));
    // No オプションＶ２ row exists yet, so these are the defaults. Option1 holds two separate pairs, 0/1
    // and 2/3, which is why Option1[0] and Option1[2] can both be checked.
    EXPECT_TRUE(w.Option1[0]->isChecked() && w.Option2[0]->isChecked() && w.Option3[0]->isChecked());
    EXPECT_TRUE(w.Option1[2]->isChecked());
    EXPECT_TRUE(w.SCd_AutoNum[0]->isChecked());
    EXPECT_EQ(w.Label_Bubun[0]->text(), QStringLiteral("内部"));

    // Enter goes on through the choices and boxes, Esc to "閉じる"; neither closes.
    struct Move {
        QWidget* from;
        Qt::Key key;
        QWidget* to;
    };
    // The next stop depends on the button that has the focus: Option2[0] leads to its start value
    // ImText1, while Option2[1] skips that box and goes to Text1. Text3 wraps round to Option1[0].
    const Move moves[] = {
        {w.Option1[0], Qt::Key_Return, w.Option2[0]}, {w.Option1[3], Qt::Key_Return, w.Option2[0]},
        {w.Option2[0], Qt::Key_Return, w.ImText1},    {w.Option2[1], Qt::Key_Return, w.Text1},
        {w.ImText1, Qt::Key_Return, w.Text1},         {w.ImText2, Qt::Key_Enter, w.Text1},
        {w.Text1, Qt::Key_Return, w.Text2},           {w.Text2, Qt::Key_Return, w.Text3},
        {w.Text3, Qt::Key_Return, w.Option1[0]},      {w.Option2[0], Qt::Key_Escape, w.Command1},
        {w.Text2, Qt::Key_Escape, w.Command1},
    };
    for (const Move& m : moves) {
        m.from->setFocus();
        QTest::keyClick(m.from, m.key);
        // QWidget::focusWidget gives the child that last took the focus inside this window, so the
        // check does not depend on the window being the active one.
        EXPECT_EQ(w.focusWidget(), m.to) << m.from->objectName().toStdString() << " " << m.key;
        EXPECT_TRUE(w.isVisible());
    }
    EXPECT_TRUE(messages_->calls().empty());

    // Keys: small letters become capitals; a fitting box takes digits only.
    retype(w.ImText1, QStringLiteral("a0001"));
    EXPECT_EQ(w.ImText1->text(), QStringLiteral("A0001"));
    retype(w.Text2, QStringLiteral("x005"));
    EXPECT_EQ(w.Text2->text(), QStringLiteral("005"));

    // A bad room start value keeps the dialog open; with its numbering off
    // the focus goes to "自動セットしない".
    w.Option3[1]->setChecked(true);
    // A disabled box takes no typing, so the room value below is put in with setText. It is still
    // checked on closing.
    EXPECT_FALSE(w.ImText2->isEnabled());
    retype(w.ImText1, QStringLiteral("B"));
    w.ImText2->setText(QStringLiteral("9000"));
    QTest::mouseClick(w.Command1, Qt::LeftButton);
    // The list has not been cleared since the window opened, so this one message is also the first
    // of the whole test.
    ASSERT_EQ(messages_->calls().size(), 1u);
    EXPECT_EQ(messages_->calls()[0].text, QStringLiteral(" 1 ～ 8999 の数字を入力してください"));
    EXPECT_EQ(messages_->calls()[0].title, QStringLiteral("入力ｴﾗｰ"));
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.focusWidget(), w.Option3[1]);
    // The refused close must leave the lock in place, since the user is still editing.
    EXPECT_EQ(locks(), 1);

    w.ImText2->setText(QStringLiteral("8999"));
    w.Option1[1]->setChecked(true);
    w.Option1[3]->setChecked(true);
    w.SCd_AutoNum[1]->setChecked(true);
    QTest::mouseClick(w.Command1, Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
    auto rs = db_->query(QStringLiteral("SELECT 内部建具, 外部建具, 共用建具, 仕上ｺｰﾄﾞ初期値, 部屋NO初期値 FROM オプション"));
    // Text1 was never touched and keeps its 5. Text2 was typed as "005" and is stored in the same
    // blank-padded form, and the empty Text3 becomes three blanks.
    EXPECT_EQ(rs->value(0).toDisplayText(), QStringLiteral("  5"));
    EXPECT_EQ(rs->value(1).toDisplayText(), QStringLiteral("  5"));
    EXPECT_EQ(rs->value(2).toDisplayText(), QStringLiteral("   "));
    EXPECT_EQ(rs->value(3).toDisplayText(), QStringLiteral("B"));
    EXPECT_EQ(rs->value(4).toDisplayText(), QStringLiteral("8999"));
    rs = db_->query(QStringLiteral("SELECT 資料有無指示, 仕上ｺｰﾄﾞ自動設定, 部屋NO自動設定 FROM オプションＶ２"));
    ASSERT_FALSE(rs->eof()); // the row was added
    EXPECT_EQ(rs->value(0).toInt(), 1);
    EXPECT_EQ(rs->value(1).toInt(), 0);
    EXPECT_EQ(rs->value(2).toInt(), 1);
    rs.reset();
    EXPECT_EQ(v5("HEYA_NO_SET"), QStringLiteral("0"));
    EXPECT_EQ(v5("SIAGECODE_AUTONUM"), QStringLiteral("1"));
    // The options passed to the dialog must follow the stored key rows, so that the open project
    // works with the new settings without reading them again.
    EXPECT_EQ(options.heyaNoSet, 0);
    EXPECT_EQ(options.siageCodeAutoNum, 1);
    EXPECT_EQ(locks(), 0);
}

// The start values and switches are written before the key rows, so a failure at the key rows
// shows whether the earlier writes are rolled back with them.
TEST_P(SettingsDialogTest, CodeSettingsSaveFailingAtItsLastRowKeepsEverything)
{
    db_->execute(QStringLiteral("INSERT INTO オプション (仕上ｺｰﾄﾞ初期値, 部屋NO初期値) VALUES ('5', '5')"));
    db_->dropTable(QStringLiteral("オプションＶ５")); // the key rows cannot be written
    lock("14", "P");
    Frm_Opt_Code w(s_, *db_, nullptr, master_.get(), QStringLiteral("P"));
    w.show();
    ASSERT_EQ(messages_->calls().size(), 1u); // the unreadable table was shown
    // 77 passes the start-value checks, so the click gets as far as the write.
    retype(w.ImText1, QStringLiteral("77"));
    QTest::mouseClick(w.Command1, Qt::LeftButton);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.ImText1->text(), QStringLiteral("77"));
    // The first message came from opening the window, the second from the failed save.
    EXPECT_EQ(messages_->calls().size(), 2u);
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT 仕上ｺｰﾄﾞ初期値 FROM オプション")).toDisplayText(), QStringLiteral("5"));
    // The save adds a row here when there is none; a count of 0 shows that this insert was undone
    // too.
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT COUNT(*) FROM オプションＶ２")).toInt(), 0);
    EXPECT_EQ(locks(), 1);
}

TEST_P(SettingsDialogTest, NameMasterSettingsWriteTheRowsAndTheSettingsFile)
{
    // The dialog gets its connection through s_.cnSystem. The row is put in beforehand with a NULL
    // setting, to be replaced by 1 on closing.
    db_->execute(QStringLiteral("INSERT INTO オプションＶ４ (キー, V4_Opt_名称ﾏｽﾀｰ取込) VALUES (1, NULL)"));
    lock("15", "");
    Frm_Opt_NMst w(s_);
    w.show();
    EXPECT_TRUE(w.Option1->isChecked()); // Null shows "名称を取り込む"
    EXPECT_TRUE(w.optSansho[0]->isChecked());
    // Esc on a choice goes to "閉じる" and closes nothing.
    w.optSansho[1]->setFocus();
    QTest::keyClick(w.optSansho[1], Qt::Key_Escape);
    EXPECT_EQ(w.focusWidget(), w.Command1);
    EXPECT_TRUE(w.isVisible());
    w.Option2->setChecked(true);
    w.optSansho[1]->setChecked(true);
    QTest::mouseClick(w.Command1, Qt::LeftButton);
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT V4_Opt_名称ﾏｽﾀｰ取込 FROM オプションＶ４")).toInt(), 1);
    EXPECT_EQ(func::ReadIni(func::SystemIni(QStringLiteral("TEVQZ8.ini")), QStringLiteral("MASTER_SANSHO"),
                            QStringLiteral("SANSHO_KIND")),
              QStringLiteral("1"));
    // The reference choice is kept in two places, the settings file and the running state, and
    // both must hold 1 after the close.
    EXPECT_EQ(s_.sanshoKind, 1);
    EXPECT_EQ(locks(), 0);

    // A failed write is shown and keeps the dialog open.
    lock("15", "");
    db_->dropTable(QStringLiteral("オプションＶ４"));
    Frm_Opt_NMst again(s_);
    again.show();
    QTest::mouseClick(again.Command1, Qt::LeftButton);
    EXPECT_TRUE(again.isVisible());
    // The table was already gone when this window was built, so the count covers opening and
    // clicking together: one message in all.
    EXPECT_EQ(messages_->calls().size(), 1u);
    EXPECT_EQ(locks(), 1);
}

// Covers three states of the setting: no row, a NULL value and a chosen value. The inner block
// destroys the first window before the row is added, as each window shows what it found when it
// was built.
TEST_P(SettingsDialogTest, ErrorDisplaySettingOfEveryRow)
{
    lock("14", "P");
    {
        Frm_Opt_ErrSListDsp w(s_, *db_, QStringLiteral("P"));
        EXPECT_FALSE(w.Option1->isChecked() || w.Option2->isChecked()); // no row: nothing chosen
        QTest::mouseClick(w.Command1, Qt::LeftButton);
        EXPECT_EQ(locks(), 0);
    }
    db_->execute(QStringLiteral("INSERT INTO オプションＶ２ (ｴﾗｰ表示画面設定) VALUES (NULL)"));
    // The first window gave its lock back on closing, so the second needs a new one.
    lock("14", "P");
    Frm_Opt_ErrSListDsp w(s_, *db_, QStringLiteral("P"));
    EXPECT_TRUE(w.Option1->isChecked()); // Null as 0
    w.Option2->setChecked(true);
    QTest::mouseClick(w.Command1, Qt::LeftButton);
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT ｴﾗｰ表示画面設定 FROM オプションＶ２")).toInt(), 1);
    EXPECT_EQ(locks(), 0);
}

TEV_DB_TEST_SUITE(SettingsDialogTest);

namespace {

// Adds the cost item databases to the shared fixture. TEST_P cases belong to the suite they name,
// so the tests of SettingsDialogTest are not run again under this class.
class KamokuComTest : public SettingsDialogTest {
protected:
    void SetUp() override
    {
        SettingsDialogTest::SetUp();
        // An early return in the base SetUp comes back here and does not end this method, so a
        // skip or fatal failure must be tested before connecting.
        if (IsSkipped() || HasFatalFailure())
            return;
        settings_ = connect(QStringLiteral("Q80_科目設定"));
        project_ = connect(QStringLiteral("project"));
    }
    QString fixture() const override { return QStringLiteral("kamoku-com"); }
    // Called while the base SetUp is still making the databases, before master_ is set, so it
    // opens its own connection to "master".
    void makeMore() override
    {
        auto settings = newDatabase(QStringLiteral("Q80_科目設定"));
        for (const auto& t : schema::costItemSettingTables())
            settings->createTable(t);
        auto project = newDatabase(QStringLiteral("project"));
        for (const auto& t : schema::projectNameTables())
            project->createTable(t);
        // The project carries the same setting tables as the defaults database, so one window
        // class can edit either.
        for (const auto& t : schema::costItemSettingTables())
            project->createTable(t);
        auto master = connect(QStringLiteral("master"));
        // Code 012 appears twice, with the row of 分類1 "02" inserted first. A lookup that took the
        // first inserted row would show 床M, so finding 床 proves the choice goes by 分類1. Code 201
        // exists in the project alone.
        const char* names[][4] = {{"master", "02", "012", "床M"}, {"master", "01", "012", "床"},
                                  {"master", "01", "005", "壁"},  {"project", "01", "201", "追加"}};
        for (const auto& n : names)
            (QByteArray(n[0]) == "master" ? *master : *project)
                .execute(QStringLiteral("INSERT INTO 科目名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('3', ?, ?, '000', ?)"),
                         {QString::fromLatin1(n[1]), QString::fromLatin1(n[2]), QString::fromUtf8(n[3])});
    }
    // Lists the values in the order of KamokuSet::items(), which is also the order of the boxes.
    // Rows are appended one after another, so the length of the list also tells how many rows
    // there are.
    QStringList stored(platform::db::Connection& c)
    {
        QStringList out;
        auto rs = c.query(QStringLiteral("SELECT * FROM 科目設定"));
        for (; !rs->eof(); rs->moveNext())
            for (const auto& item : KamokuSet::items())
                out << rs->value(QString::fromUtf16(item.column)).toDisplayText();
        return out;
    }
    std::unique_ptr<platform::db::Connection> settings_, project_;
};

} // namespace

TEST_P(KamokuComTest, CodesNamedTypedCheckedAndStored)
{
    settings_->execute(QStringLiteral("INSERT INTO 科目設定 (建具本体, 仕上拾い, 木材本体) VALUES ('012', '201', '   ')"));
    lock("05", "Q80_科目設定");
    Kamoku_Com w(s_, *settings_, nullptr, master_.get(), QStringLiteral("Q80_科目設定"));
    w.show();
    // Stored as three digits, shown without leading zeros: "012" becomes "12".
    EXPECT_EQ(w.Code[0]->text(), QStringLiteral("12"));
    EXPECT_EQ(w.Name[0]->text(), QStringLiteral(" 床")); // the first 分類1
    EXPECT_EQ(w.Name[10]->text(), QString());           // a project's own code is unknown to the defaults
    EXPECT_EQ(w.Code[11]->text(), QString());

    // Enter cycles through the boxes, Shift+Enter goes back to the last.
    w.Code[0]->setFocus();
    QTest::keyClick(w.Code[0], Qt::Key_Return);
    EXPECT_EQ(w.focusWidget(), w.Code[1]);
    QTest::keyClick(w.Code[1], Qt::Key_Return, Qt::ShiftModifier);
    // The first Shift+Enter returned to Code[0]; this second one wraps backwards to the last box,
    // Code[12].
    QTest::keyClick(w.Code[0], Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(w.focusWidget(), w.Code[12]);
    QTest::keyClicks(w.Code[12], QStringLiteral("x5"));
    EXPECT_EQ(w.Code[12]->text(), QStringLiteral("5"));
    // The name follows the typing: 5 is looked up as 005.
    EXPECT_EQ(w.Name[12]->text(), QStringLiteral(" 壁"));

    KamokuSet::Codes all;
    // Boxes 1, 5 and 11 stay empty and the rest hold 5; these three are the items the question
    // must name, in this order.
    for (int i = 0; i < KamokuSet::kCount; ++i)
        all[size_t(i)] = i == 1 || i == 5 || i == 11 ? QString() : QStringLiteral("5");
    for (int i = 0; i < KamokuSet::kCount; ++i)
        w.Code[i]->setText(all[size_t(i)]);
    // Empty boxes: one question naming them all; Cancel (its default, and
    // Esc) goes back to the first of them, and so does a second try.
    const QString question = QStringLiteral("木製建具工事、建具モルタル、木材本体のｺｰﾄﾞが未入力です。\r\n"
                                            "ｺｰﾄﾞ未入力の場合、科目セットができません。\r\n\r\n"
                                            "はい：未入力のまま保存して閉じる\r\nいいえ：保存せずに閉じる\r\nｷｬﾝｾﾙ：入力に戻る");
    // No answer is scripted, so each click ends as the default Cancel does. The second round shows
    // that a cancelled close leaves the dialog ready to ask again.
    for (int i = 0; i < 2; ++i) {
        messages_->clear();
        QTest::mouseClick(w.Command1, Qt::LeftButton);
        ASSERT_EQ(messages_->calls().size(), 1u);
        EXPECT_EQ(messages_->calls()[0].text, question);
        EXPECT_EQ(messages_->calls()[0].buttons, mb::YesNoCancel);
        EXPECT_EQ(messages_->calls()[0].defaultButton, mb::Cancel);
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(w.focusWidget(), w.Code[1]);
    }
    // Box 0 already shows 5, but the row still holds 012, so cancelling wrote nothing.
    EXPECT_EQ(stored(*settings_).value(0), QStringLiteral("012"));
    // Yes saves as typed.
    messages_->clear();
    messages_->answer(mb::Yes);
    QTest::mouseClick(w.Command1, Qt::LeftButton);
    EXPECT_EQ(messages_->calls().size(), 1u);
    EXPECT_FALSE(w.isVisible());
    QStringList expected;
    // Cost item codes are padded with zeros, "5" to "005", unlike the fitting codes, which are
    // padded with blanks. An empty box is stored as three blanks.
    for (const QString& c : all)
        expected << (c.isEmpty() ? QStringLiteral("   ") : QStringLiteral("005"));
    // Comparing the whole list also shows that the old row was replaced: a second row would make
    // it longer.
    EXPECT_EQ(stored(*settings_), expected);
    EXPECT_EQ(locks(), 0);
}

TEST_P(KamokuComTest, ProjectRowRefreshesTheOpenProjectsDefaults)
{
    lock("05", "P");
    app::ProjectOptions options;
    // The project connection serves twice here, as the place of the settings and as the source of
    // the project's own names, so code 201 gets a name that the defaults window could not find.
    Kamoku_Com w(s_, *project_, project_.get(), master_.get(), QStringLiteral("P"), &options);
    w.show();
    for (int i = 0; i < KamokuSet::kCount; ++i)
        w.Code[i]->setText(QStringLiteral("201"));
    EXPECT_EQ(w.Name[3]->text(), QStringLiteral(" 追加")); // the project's own names first
    w.Code[8]->clear();                                      // 建具内装, slot 11
    messages_->answer(mb::Yes);                              // saved with the empty box
    QTest::mouseClick(w.Command1, Qt::LeftButton);
    // Slots in memory do not follow the box order: Code[8] belongs to slot 11, while its stored
    // value is still the item at position 8.
    EXPECT_EQ(options.kamokuSetCd[1], QStringLiteral("201"));
    EXPECT_EQ(options.kamokuSetCd[11], QStringLiteral("000")); // an empty box is "000" in memory
    EXPECT_EQ(stored(*project_).value(8), QStringLiteral("   "));
    // The table began empty, so a list of exactly kCount values means the save added one row.
    EXPECT_EQ(stored(*project_).size(), KamokuSet::kCount);
}

// Tests failure at two levels: first KamokuSet::write alone, which must throw and leave the old
// row, then the window, which must turn the failure into a question.
TEST_P(KamokuComTest, AFailedSaveKeepsTheRowAndTheWindow)
{
    settings_->execute(QStringLiteral("INSERT INTO 科目設定 (建具本体) VALUES ('012')"));
    const QStringList before = stored(*settings_);
    // The insert after the delete fails at its last column: nothing changes.
    KamokuSet::Codes codes;
    codes.fill(QStringLiteral("7"));
    // Four digits where the stored codes have three; this one bad value makes the insert fail.
    codes[12] = QStringLiteral("1234");
    EXPECT_THROW(KamokuSet::write(*settings_, codes), platform::Error);
    EXPECT_EQ(stored(*settings_), before);

    lock("05", "Q80_科目設定");
    Kamoku_Com w(s_, *settings_, nullptr, master_.get(), QStringLiteral("Q80_科目設定"));
    w.show();
    w.Code[0]->setText(QStringLiteral("9"));
    // Dropped after the window has read its row, so opening succeeds and the save is what fails.
    settings_->dropTable(QStringLiteral("科目設定"));
    messages_->clear();
    // With all boxes filled the question about empty codes does not come up, and the single
    // message expected below can be the one about the failed save.
    for (int i = 1; i < KamokuSet::kCount; ++i)
        w.Code[i]->setText(QStringLiteral("1"));
    QTest::mouseClick(w.Command1, Qt::LeftButton);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.Code[0]->text(), QStringLiteral("9"));
    ASSERT_EQ(messages_->calls().size(), 1u);
    EXPECT_TRUE(messages_->calls()[0].text.endsWith(QStringLiteral("保存せずに閉じますか？")));
    // No is the default, so an unscripted answer keeps the window, its typed codes and the lock.
    EXPECT_EQ(messages_->calls()[0].defaultButton, mb::No);
    EXPECT_EQ(locks(), 1);
    // Leaving without saving is the user's choice.
    messages_->answer(mb::Yes);
    // The click tries the save again and it fails again; this time the scripted Yes closes the
    // window and releases the lock without a save.
    QTest::mouseClick(w.Command1, Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(locks(), 0);
}

// Empty boxes and No: the window closes without writing and gives its lock back.
TEST_P(KamokuComTest, EmptyBoxesCloseWithoutSavingWhenTheUserSaysSo)
{
    settings_->execute(QStringLiteral("INSERT INTO 科目設定 (建具本体) VALUES ('012')"));
    const QStringList before = stored(*settings_);
    lock("05", "Q80_科目設定");
    Kamoku_Com w(s_, *settings_, nullptr, master_.get(), QStringLiteral("Q80_科目設定"));
    w.show();
    // One changed box and the other twelve empty: the change is there to be lost, and the empty
    // boxes bring up the question.
    w.Code[0]->setText(QStringLiteral("7"));
    messages_->answer(mb::No);
    // The answer is scripted first, because close() asks its question before it returns. It takes
    // the same path as Command1, so neither way out skips the check.
    w.close(); // the close box
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(messages_->calls().size(), 1u);
    EXPECT_EQ(stored(*settings_), before);
    EXPECT_EQ(locks(), 0);
}

// A derived fixture is a suite of its own in GoogleTest, so it needs this line even though
// SettingsDialogTest has one.
TEV_DB_TEST_SUITE(KamokuComTest);

} // namespace settings_dialogs_test
