// The name-addition screen through its widgets over an open project: a kind
// chosen, codes typed, a name taken from the master picker, saved on
// closing and read back; bad codes refused; a save that fails keeps the
// grid and the locks; a kind held by another login is refused.
#include "app/open_project.h"
#include "app/schema/databases.h"
#include "app/schema/procedures.h"
#include "app/schema/system_tables.h"
#include "app/serverconn.h"
#include "masters/pickers/name_additions.h"
#include "masters/ui/name_change.h"
#include "masters/ui/picker_desk.h"
#include "masters/ui/picker_window.h"
#include "platform/grid/gridmodel.h"
#include "platform/ui/gridview.h"
#include "../name_rows.h"
#include "support/dbtest.h"
#include "support/scripted_messages.h"

#include <QApplication>
#include <QMouseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QClipboard>
#include <QSignalSpy>

namespace name_change_test {

using meisho::NameTable;
using platform::Value;
using platform::db::Connection;

namespace {

const QString kProject = QStringLiteral("物件");
const QString kProjectDb = QStringLiteral("Q80_") + kProject;

class NameChangeTest : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        // The masters, the basic information, the project and the name master
        // with their rows, built once and copied for each test.
        if (!setUpMadeOnce(QStringLiteral("name-change"), [this] {
                for (const QString& db : {mdlChgSQL::kYotoMstDB, mdlChgSQL::kTaniMstDB, mdlChgSQL::kKozoMstDB,
                                          mdlChgSQL::kKamokuKigoDB, mdlChgSQL::kSiageErrorDB, mdlChgSQL::kSiageListDB})
                    newDatabase(db);
                newDatabase(QStringLiteral("Q80_ＱＺ基本情報"))->createTable(schema::lockTable());
                for (const auto& [name, templ] : {std::pair{QStringLiteral("Q80_") + kProject, schema::kProjectTemplate},
                                                  std::pair{QStringLiteral("Q80_名称M"), schema::kNameMasterTemplate}}) {
                    const schema::SystemDatabase& d = *schema::systemDatabase(QString::fromUtf16(templ));
                    schema::buildDatabase(*newDatabase(name), d.def, d.kind);
                }
                db_ = connect(QStringLiteral("Q80_") + kProject);
                master_ = connect(QStringLiteral("Q80_名称M"));
                db_->execute(QStringLiteral("DELETE FROM オプション"));
                db_->execute(QStringLiteral("INSERT INTO オプション (名称ﾏｽﾀｰ, 単位ﾏｽﾀｰ, 用途ﾏｽﾀｰ, 構造ﾏｽﾀｰ, 仕上ﾘｽﾄﾌｧｲﾙ) VALUES (?, ?, ?, ?, ?)"),
                             {Value(QStringLiteral("Q80_名称M")), Value(mdlChgSQL::kTaniMstDB), Value(mdlChgSQL::kYotoMstDB),
                              Value(mdlChgSQL::kKozoMstDB), Value(mdlChgSQL::kSiageListDB)});
                master_->execute(QStringLiteral("INSERT INTO 部位名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('4', '00', '000', '003', '床材')"));
                db_.reset();
                master_.reset();
            }))
            return;
        schema::registerProcedures();
        s_.resolveDatabase = [this](const QString&, const QString& db) { return settingsFor(db); };
        sys_ = connect(QStringLiteral("Q80_ＱＺ基本情報"));
        db_ = connect(QStringLiteral("Q80_") + kProject);
        master_ = connect(QStringLiteral("Q80_名称M"));
        s_.cnSystem = sys_.get();
        s_.loginName = QStringLiteral("田中");
        project_ = std::make_unique<app::OpenProject>(s_, kProject);
        project_->loadMasters();
        ASSERT_TRUE(project_->openConnections());
        desk_ = std::make_unique<PickerDesk>(s_);
        desk_->projectOpened(*project_);
    }
    void TearDown() override
    {
        if (screen_)
            delete screen_.data();
        desk_.reset();
        if (project_)
            project_->close();
        project_.reset();
        DbTest::TearDown();
    }
    name_change& open()
    {
        screen_ = new name_change(*project_, *desk_);
        screen_->show();
        screen_->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(screen_));
        return *screen_;
    }
    static void typeInto(name_change& w, int col, int row, const QString& text)
    {
        w.grid().setActiveCell(col, row);
        w.activateWindow();
        w.SS->setFocus();
        // Keys go to the grid, then to its cell editor once typing opened it.
        for (QChar ch : text)
            QTest::keyClick(w.SS->isEditing() && w.SS->editorWidget() ? w.SS->editorWidget() : static_cast<QWidget*>(w.SS),
                            char(ch.unicode()));
        w.SS->stopEdit();
    }
    QStringList stored(const char* table) { return namestest::storedRows(*db_, table); }
    QAction* action(name_change& w, const QString& name) { return w.findChild<QAction*>(name); }

    app::AppState s_;
    std::unique_ptr<Connection> sys_, db_, master_;
    std::unique_ptr<app::OpenProject> project_;
    std::unique_ptr<PickerDesk> desk_;
    QPointer<name_change> screen_;
    testsupport::ScriptedMessagesScope messages_;
};

TEST_P(NameChangeTest, PartsTypedAndPickedAreSavedOnClosingAndReadBack)
{
    name_change& w = open();
    EXPECT_FALSE(w.SS->isVisible());
    w.Com_Kubun[3]->click(); // 部位
    ASSERT_EQ(w.kind(), 4);
    EXPECT_TRUE(w.SS->isVisible());
    EXPECT_EQ(w.Lbl_Kubun_Name->text(), QStringLiteral("部位名称"));
    EXPECT_EQ(w.grid().maxRows(), 100);

    typeInto(w, 1, 1, QStringLiteral("7"));
    typeInto(w, 1, 2, QStringLiteral("12"));
    typeInto(w, 1, 3, QStringLiteral("105"));
    // A name from the master 部位 picker into the active row.
    action(w, QStringLiteral("mnu_mst_4"))->trigger();
    PickerWindow* picker = desk_->window(QStringLiteral("nm_bui_s"));
    ASSERT_TRUE(picker);
    w.grid().setActiveCell(2, 1);
    w.SS->setFocus();
    QApplication::sendEvent(w.SS, new QFocusEvent(QEvent::FocusIn));
    EXPECT_EQ(w.Lbl_Master, 6);
    emit picker->vaSpread1->cellDoubleClicked(4, 1);
    EXPECT_EQ(w.grid().text(2, 1), QStringLiteral("床材"));
    EXPECT_EQ(w.EDIT_FLG, 1);

    // The row commands follow the selection: a cell leaves them off, a
    // whole row turns them on.
    QAction* del = action(w, QStringLiteral("mnu_delete"));
    w.grid().setSelection(platform::CellRange(2, 1));
    QApplication::sendEvent(w.SS, new QFocusEvent(QEvent::FocusIn));
    EXPECT_FALSE(del->isEnabled());
    w.grid().setSelection(platform::CellRange::rows(1, 1));
    QApplication::sendEvent(w.SS, new QFocusEvent(QEvent::FocusIn));
    EXPECT_TRUE(del->isEnabled());

    // F4 switches the check label; it shows for materials and
    // specifications only.
    platform::GridKeyEvent f4;
    f4.key = Qt::Key_F4;
    emit w.SS->keyDown(&f4);
    EXPECT_TRUE(w.checkLabelOn);
    EXPECT_TRUE(w.fraDispCheck->isHidden());
    w.Txt_S_Code->setText(QStringLiteral("20"));
    w.Txt_K_Code->setText(QStringLiteral("12"));
    w.Com_Kubun[7]->click(); // 材料
    if (w.kind() == 8) {
        // 36 bytes: the first line ends at byte 32.
        w.grid().setText(2, 1, QStringLiteral("あ") + QString(30, QLatin1Char('x')) + QStringLiteral("いう"));
        w.grid().setActiveCell(2, 1);
        emit w.SS->cellClicked(2, 1);
        EXPECT_FALSE(w.fraDispCheck->isHidden());
        EXPECT_EQ(w.lblDispCheck->text(), QStringLiteral("あ") + QString(30, QLatin1Char('x')) + QStringLiteral("\nいう"));
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w.lblDispCheck, &press);
        EXPECT_TRUE(w.fraDispCheck->isHidden());
        w.grid().setText(2, 1, QString());
    } else {
        ADD_FAILURE() << "materials not chosen: " << w.kind();
    }

    EXPECT_TRUE(w.close());
    EXPECT_EQ(stored("部位名称"), (QStringList{"4/00/000/007/床材", "4/00/000/012/ ", "4/00/000/105/ "}));
    EXPECT_FALSE(desk_->isLoaded(QStringLiteral("nm_bui_s"))); // the pickers close with the screen

    name_change& again = open();
    again.Com_Kubun[3]->click();
    EXPECT_EQ(again.grid().text(1, 1), QStringLiteral("7"));
    EXPECT_EQ(again.grid().text(1, 2), QStringLiteral("12"));
    EXPECT_EQ(again.grid().text(1, 3), QStringLiteral("105"));
    EXPECT_EQ(again.grid().text(2, 1), QStringLiteral("床材"));
    EXPECT_EQ(again.grid().maxRows(), 103);
    again.Com_Kubun[10]->click(); // 内外: exactly three rows
    EXPECT_EQ(again.grid().maxRows(), 3);
    EXPECT_TRUE(messages_->calls().empty());
}

TEST_P(NameChangeTest, CodesTypedKeyByKeyAreKeptWhole)
{
    name_change& w = open();
    w.Com_Kubun[7]->click(); // 材料
    ASSERT_EQ(w.kind(), 8);
    // A click puts the cursor into the box, past its padding blanks.
    QTest::mouseClick(w.Txt_S_Code, Qt::LeftButton);
    QTest::keyClicks(w.Txt_S_Code, QStringLiteral("20"));
    EXPECT_TRUE(w.Txt_S_Code->hasFocus());
    QTest::mouseClick(w.Txt_K_Code, Qt::LeftButton);
    QTest::keyClicks(w.Txt_K_Code, QStringLiteral("012"));
    EXPECT_EQ(w.Txt_S_Code->text(), QStringLiteral("20"));
    EXPECT_EQ(w.Txt_K_Code->text(), QStringLiteral("012"));
    // Both codes given: the grid of that pair is shown and takes the keys.
    EXPECT_TRUE(w.SS->isVisible());
    EXPECT_TRUE(w.SS->hasFocus());
    for (QWidget* top : QApplication::topLevelWidgets())
        EXPECT_FALSE(top != &w && top->isVisible() && qobject_cast<PickerWindow*>(top)) << top->objectName().toStdString();
    EXPECT_TRUE(messages_->calls().empty());
}

TEST_P(NameChangeTest, AWorkKindTypedDigitByDigitStaysInItsBoxAndShowsItsCostItems)
{
    db_->execute(QStringLiteral("INSERT INTO 種目名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('1', '01', '000', '000', '仮設')"));
    db_->execute(QStringLiteral("INSERT INTO 科目名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES "
                                "('3', '01', '005', '000', '足場'), ('3', '20', '007', '000', '内装')"));
    name_change& w = open();
    w.Com_Kubun[2]->click(); // 科目: work kind 20 at once, the box focused
    ASSERT_EQ(w.kind(), 3);
    ASSERT_TRUE(w.Txt_S_Code->hasFocus());
    EXPECT_EQ(w.grid().text(2, 1), QStringLiteral("内装"));
    QTest::keyClick(w.Txt_S_Code, Qt::Key_End);
    QTest::keyClick(w.Txt_S_Code, Qt::Key_Backspace);
    QTest::keyClick(w.Txt_S_Code, Qt::Key_Backspace);
    EXPECT_FALSE(w.SS->isVisible()); // an emptied box loads nothing and warns of nothing
    QTest::keyClicks(w.Txt_S_Code, QStringLiteral("01"));
    EXPECT_EQ(w.Txt_S_Code->text(), QStringLiteral("01"));
    EXPECT_TRUE(w.Txt_S_Code->hasFocus());
    EXPECT_EQ(w.Lbl_MEI1->text(), QStringLiteral("仮設"));
    EXPECT_TRUE(w.SS->isVisible());
    EXPECT_EQ(w.grid().text(1, 1), QStringLiteral("5"));
    EXPECT_EQ(w.grid().text(2, 1), QStringLiteral("足場"));
    EXPECT_EQ(w.grid().text(2, 2), QString());
    // Enter takes the user on into the grid of that work kind.
    QTest::keyClick(w.Txt_S_Code, Qt::Key_Return);
    EXPECT_TRUE(w.SS->hasFocus());
    EXPECT_EQ(w.grid().text(2, 1), QStringLiteral("足場"));
    EXPECT_TRUE(messages_->calls().empty());
}

TEST_P(NameChangeTest, BadCodesPutTheOldTextBack)
{
    name_change& w = open();
    w.Com_Kubun[10]->click(); // 内外
    typeInto(w, 1, 1, QStringLiteral("2"));
    messages_->answer(platform::mb::OK);
    typeInto(w, 1, 1, QStringLiteral("12"));
    messages_->answer(platform::mb::OK);
    typeInto(w, 1, 1, QStringLiteral("4"));
    EXPECT_EQ(w.grid().text(1, 1), QStringLiteral("2"));
    ASSERT_EQ(messages_->calls().size(), 2u);
    EXPECT_EQ(messages_->calls()[0].text, QStringLiteral("１桁の数値を入力してください。"));
    EXPECT_EQ(messages_->calls()[1].text, QStringLiteral("内外ｺｰﾄﾞは1～3範囲内で入力してください。"));
    EXPECT_EQ(messages_->calls()[1].title, QStringLiteral("ｺｰﾄﾞ入力確認"));
    EXPECT_TRUE(w.close());
    EXPECT_EQ(stored("内外名称"), QStringList{"A/00/000/002/ "});
}

// The code column takes digits only, typed or pasted: a letter typed is
// dropped, a pasted text with anything but digits is refused whole with the
// bell (into the cell or its open editor), so that no name lands among the codes.
TEST_P(NameChangeTest, TheCodeColumnTakesOnlyDigitsTypedOrPasted)
{
    name_change& w = open();
    w.Com_Kubun[3]->click(); // 部位
    ASSERT_EQ(w.kind(), 4);
    typeInto(w, 1, 1, QStringLiteral("a7"));
    EXPECT_EQ(w.grid().text(1, 1), QStringLiteral("7"));
    QSignalSpy refused(w.SS, &platform::GridView::keyRefused);
    QAction* paste = action(w, QStringLiteral("mnu_paste"));
    const auto pasteAt = [&](int col, int row, const QString& text) {
        QApplication::clipboard()->setText(text);
        w.grid().setActiveCell(col, row);
        w.grid().setSelection(platform::CellRange(col, row));
        paste->trigger();
    };
    pasteAt(1, 1, QStringLiteral("床"));
    EXPECT_EQ(w.grid().text(1, 1), QStringLiteral("7"));
    EXPECT_EQ(refused.count(), 1);
    pasteAt(1, 2, QStringLiteral("12\t壁"));
    EXPECT_EQ(w.grid().text(1, 2), QStringLiteral("12"));
    EXPECT_EQ(w.grid().text(2, 2), QStringLiteral("壁"));
    EXPECT_EQ(refused.count(), 1);
    // Into the open editor of a code cell.
    w.grid().setActiveCell(1, 3);
    w.SS->setFocus();
    QTest::keyClick(w.SS, Qt::Key_F2);
    ASSERT_TRUE(w.SS->isEditing());
    QApplication::clipboard()->setText(QStringLiteral("1床"));
    paste->trigger();
    EXPECT_EQ(w.SS->editorText(), QString());
    EXPECT_EQ(refused.count(), 2);
    w.SS->stopEdit();
    EXPECT_TRUE(w.close());
    EXPECT_EQ(stored("部位名称"), (QStringList{"4/00/000/007/ ", "4/00/000/012/壁"}));
    EXPECT_TRUE(messages_->calls().empty());
}

TEST_P(NameChangeTest, AFailedSaveKeepsTheKindTheGridAndTheLock)
{
    db_->execute(QStringLiteral("INSERT INTO 部分名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('2', '00', '000', '009', 'old')"));
    name_change& w = open();
    w.Com_Kubun[1]->click(); // 部分
    typeInto(w, 1, 2, QStringLiteral("1"));
    typeInto(w, 1, 3, QStringLiteral("01")); // the same stored code 001
    messages_->answer(platform::mb::OK);
    EXPECT_FALSE(w.close());
    ASSERT_EQ(messages_->calls().size(), 1u);
    EXPECT_EQ(messages_->calls()[0].text, QStringLiteral("3行目 ｺｰﾄﾞが重複しています。入力し直してください。"));
    EXPECT_EQ(messages_->calls()[0].title, QStringLiteral("重複ｴﾗｰ"));
    EXPECT_EQ(stored("部分名称"), QStringList{"2/00/000/009/old"});
    EXPECT_EQ(w.kind(), 2);
    EXPECT_EQ(w.grid().text(1, 3), QStringLiteral("01"));
    EXPECT_EQ(w.EDIT_FLG, 1);
    EXPECT_EQ(w.grid().activeRow(), 3);
    // The kind lock is still held.
    app::AppState other;
    auto sys2 = connect(QStringLiteral("Q80_ＱＺ基本情報"));
    other.cnSystem = sys2.get();
    other.loginName = QStringLiteral("佐藤");
        EXPECT_TRUE(name_additions::KubunLock(other, kProjectDb, NameTable::Bubun));
    // Mended, the close goes through.
    w.grid().setText(1, 3, QStringLiteral("3"));
    EXPECT_TRUE(w.close());
    EXPECT_EQ(stored("部分名称"), (QStringList{"2/00/000/001/ ", "2/00/000/003/ ", "2/00/000/009/old"}));
}

TEST_P(NameChangeTest, AKindHeldByAnotherLoginIsRefusedWithTheirName)
{
    app::AppState other;
    auto sys2 = connect(QStringLiteral("Q80_ＱＺ基本情報"));
    other.cnSystem = sys2.get();
    other.loginName = QStringLiteral("佐藤");
        ASSERT_FALSE(name_additions::KubunLock(other, kProjectDb, NameTable::Kamoku));
    name_change& w = open();
    messages_->answer(platform::mb::OK);
    w.Com_Kubun[7]->click(); // 材料
    EXPECT_EQ(w.kind(), 0);
    EXPECT_FALSE(w.SS->isVisible());
    ASSERT_EQ(messages_->calls().size(), 1u);
    EXPECT_EQ(messages_->calls()[0].text, QStringLiteral("「 佐藤 」 が編集中です。"));
    EXPECT_EQ(messages_->calls()[0].title, QStringLiteral("確認"));
}

TEV_DB_TEST_SUITE(NameChangeTest);

TEST(NameAdditionCells, CodeTests)
{
    struct Case {
        NameTable t;
        const char* text;
        const char* message; // "" passes
    };
    const Case cases[] = {
        {NameTable::Naigai, "12", "１桁の数値を入力してください。"},
        {NameTable::Naigai, "4", "内外ｺｰﾄﾞは1～3範囲内で入力してください。"},
        {NameTable::Naigai, "3", ""},
        {NameTable::Kubun, "10", "仕上区分ｺｰﾄﾞは11～999範囲内で入力してください。"},
        {NameTable::Kubun, "11", ""},
        {NameTable::Shumoku, "123", "２桁の数値を入力してください。"},
        {NameTable::Bui, "1000", "３桁の数値を入力してください。"},
        {NameTable::Bui, "1a", "ｺｰﾄﾞには数値を入力してください。"},
        {NameTable::Bui, "1.5", "ｺｰﾄﾞには数値を入力してください。"},
        {NameTable::Kamoku, " 12 ", "ｺｰﾄﾞが重複しています。入力し直してください。"},
        {NameTable::Bui, "12", ""}, // other kinds: duplicates wait for the check before saving
    };
    for (const Case& c : cases) {
        const auto e = name_additions::CodeEditError(c.t, QString::fromUtf8(c.text), {QStringLiteral("12")});
        EXPECT_EQ(e ? e->text : QString(), QString::fromUtf8(c.message)) << c.text;
    }
    // A paste that would pass the width is refused whatever the cell held.
    EXPECT_FALSE(name_additions::PasteWidthError(NameTable::Bui, QStringLiteral("ab"), {}, QString(11, QChar(0x3042))));
    const auto e = name_additions::PasteWidthError(NameTable::Bui, QStringLiteral("abc"), {}, QString(11, QChar(0x3042)));
    ASSERT_TRUE(e);
    EXPECT_EQ(e->text, QStringLiteral("名称には２４文字までしか入力できません。"));
    EXPECT_EQ(e->title, QStringLiteral("文字数確認"));
    EXPECT_TRUE(name_additions::PasteWidthError(NameTable::Zairyo, QString(60, QLatin1Char('x')), {}, QStringLiteral("あいう")));
}

} // namespace

} // namespace name_change_test
