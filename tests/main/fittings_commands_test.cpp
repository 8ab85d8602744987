// The shell's fitting commands through the program: 建具記号一括置換 holds
// its lock while open, refuses short symbols and a take-off another login
// edits, replaces the symbol in the ticked lines and flags the take-off for
// the next calculation; a double click opens the line's room on the
// take-off screen at that line. 建具廻り一括削除 empties the chosen kind.
#include "room_project_fixture.h"

#include "app/schema/builder.h"
#include "support/run_rows.h"
#include "support/fittings_rows.h"
#include "fittings/ui/frm_kd.h"
#include "fittings/ui/frm_tategu_excel.h"
#include "fittings/ui/frm_tategu_all_delete.h"
#include "fittings/ui/frm_tategu_all_replace.h"
#include "platform/messages.h"
#include "platform/ui/window_keeper.h"
#include "platform/paths.h"
#include "platform/userstore.h"
#include "projects/ui/frm_tat_in.h"
#include "shell/shell_commands.h"
#include "takeoff/roomcalc/grid_layout.h"
#include "takeoff/ui/data_d9.h"
#include "takeoff/ui/data_s4.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QListWidget>
#include <QTemporaryDir>
#include <QScreen>
#include <QTimer>
#include <array>
#include <xlsxwriter.h>

namespace fittings_menu_test {

using namespace filestest;
using fittings::ui::Frm_TateguAllReplace;
using fittings::ui::Frm_TateguAllReplace2;
using platform::Value;
using takeoff::ui::Data_D9;
namespace ss = finishlist::layout::ss;
namespace mb = platform::mb;

namespace {

// Gives each test the same small take-off: one room with two finish lines whose formulas quote
// fitting symbols, and a fitting list holding AW1 and AWD10. db_ reads and writes the project's
// tables beside the program, while sys_ is used for the lock rows in 排他制御.
class FittingsCommandsTest : public RoomProject {
protected:
    void SetUp() override
    {
        RoomProject::SetUp();
        // A skip or fatal failure in the base SetUp returns from that function alone, so it has to
        // be tested again here before the databases are opened.
        if (IsSkipped() || HasFatalFailure())
            return;
        db_ = s_.openDatabase(QStringLiteral("Q80_部屋"));
        sys_ = s_.openDatabase(QString::fromUtf16(schema::kBasicInfoDatabase));
        // Room 1 (SEQNO 100) with lines 101 "AW1+AW12" and 102 "AW1:L".
        db_->execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ１ (区分, キー１, キー２, 連番, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋ＮＯ, 部屋名称, "
                                    "最大寸法Ｘ, 最大寸法Ｙ, 天井, 巾木, ﾀｲﾌﾟ, ショットコード, 仕上区分ｺｰﾄﾞ, ＳＥＱＮＯ) "
                                    "VALUES ('D1', 1, 1, 1, ' 1', '  ', '  10', '会議室', '  500', '  400', '  240', ' 60', ' ', 0, "
                                    "0, 100)"));
        // The first formula pairs AW1 with AW12, a longer symbol that starts with the same
        // characters; the second carries AW1 with a suffix. Together they show whether a search
        // matches whole symbols or mere beginnings.
        const char* formulas[] = {"AW1+AW12", "AW1:L"};
        // k3 starts at 1 because it is also the key; the formula is taken at k3 - 1, and ＳＥＱＮＯ
        // becomes 101 and 102, which formula(1) and formula(2) rely on.
        for (int k3 = 1; k3 <= 2; ++k3)
            db_->execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ９ (区分, 連番Ｄ１, キー１, キー２, キー３, 仕上ﾘｽﾄｺｰﾄﾞ部位, "
                                        "仕上ﾘｽﾄｺｰﾄﾞ仕上, 仕上名称, 増減式, ＳＥＱＮＯ, 単位) "
                                        "VALUES ('D9', 1, 1, 1, ?, '001', '0000000001', 'ﾋﾞﾆﾙ床ｼｰﾄ', ?, ?, 'C')"),
                         {Value(k3), Value(formulas[k3 - 1]), Value(100 + k3)});
        // Keys 1 and 2 are taken from the start, which is why the import tests look at キー１ > 2 to
        // see just what they added.
        for (const auto& [key, symbol] : {std::pair{1, "AW1"}, {2, "AWD10"}})
            db_->execute(QStringLiteral("INSERT INTO O_建具拾１ (キー１, 建具記号) VALUES (?, ?)"), {key, symbol});
    }
    void TearDown() override
    {
        db_.reset();
        sys_.reset();
        // Objects given to deleteLater() are deleted when this event is delivered. No event loop
        // runs at this point, so the pending deletions are forced before the base class cleans up.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        RoomProject::TearDown();
    }
    // Counts the rows of one lock class whatever the user or project, so a row inserted by hand
    // under the same code would be counted too.
    long long locks(const char* code)
    {
        return sys_->scalar(QStringLiteral("SELECT COUNT(*) FROM 排他制御 WHERE 排他区分 = ?"), {Value(QString::fromLatin1(code))})
            .toInt();
    }
    // The formula of the line of SEQNO 100 + n (the take-off's save renumbers the keys).
    QString formula(int n)
    {
        return db_->scalar(QStringLiteral("SELECT 増減式 FROM O_仕上拾Ｄ９ WHERE ＳＥＱＮＯ = ?"), {Value(100 + n)})
            .toDisplayText()
            .trimmed();
    }

    // A structural project database with its opening list (symbol, W, H, A, B, shape per row).
    std::unique_ptr<Connection> structuralProject(const QString& name, std::initializer_list<std::array<const char*, 6>> rows)
    {
        // The connection belongs to the caller; both import tests hold it until they end.
        std::unique_ptr<Connection> kd = newDatabase(name);
        testsupport::structuralOpenings(*kd, rows);
        return kd;
    }

    // Both stay null when SetUp returns early, and reset() on a null pointer does nothing, so
    // TearDown needs no check of its own.
    std::unique_ptr<Connection> db_, sys_;
};

} // namespace

// One continuous session: each step starts from the windows and data the step before left. Windows
// are held in QPointer, which turns null once the window is deleted, so isNull() tells a deleted
// window from a hidden one.
TEST_P(FittingsCommandsTest, ReplacementRewritesTheTickedUsesAndOpensTheRoomAtItsLine)
{
    QPointer<MDI_data_main> shell = openShell();
    ASSERT_FALSE(shell.isNull());
    shell->runCommand(shell::Cmd::TateguAllReplace);
    QPointer<Frm_TateguAllReplace> search
        = qobject_cast<Frm_TateguAllReplace*>(shell->project().toolWindows().find(QStringLiteral("Frm_TateguAllReplace")));
    ASSERT_FALSE(search.isNull()) << boxes().toStdString();
    EXPECT_EQ(locks("G2"), 1);
    // The two entries are the symbols SetUp put into O_建具拾１.
    ASSERT_EQ(search->cmbTateguKigo->count(), 2);

    messages_->clear();
    // Two characters fall under the length limit, while the three of "AW1" pass it further down.
    // "AW" is not in the list, so the box must accept free text for this step to mean anything.
    search->cmbTateguKigo->setCurrentText(QStringLiteral("AW"));
    EXPECT_FALSE(search->search());
    EXPECT_EQ(boxes(), QStringLiteral("２桁以下の建具記号は置換できません。")) << boxes().toStdString();
    // A symbol no line uses: said so, the search window stays.
    messages_->clear();
    search->cmbTateguKigo->setCurrentText(QStringLiteral("ZZ9"));
    EXPECT_FALSE(search->search());
    EXPECT_EQ(boxes(), QStringLiteral("対象データがありません。"));
    EXPECT_TRUE(search->results() == nullptr);
    search->cmbTateguKigo->setCurrentText(QStringLiteral("AW1"));
    // Taken before the search hides the window, because the expected place of the results is
    // worked out from it.
    const QRect searchPlace = search->frameGeometry();
    ASSERT_TRUE(search->search());
    QPointer<Frm_TateguAllReplace2> results = search->results();
    ASSERT_FALSE(results.isNull());
    EXPECT_FALSE(search->isVisible());
    // The results stand inside the screen, clear of the search window's place
    // as far as the screen allows, not at its top left corner.
    ASSERT_NE(results->screen(), nullptr);
    EXPECT_TRUE(results->screen()->availableGeometry().contains(results->geometry()));
    // The expected rectangle is computed rather than written as fixed coordinates, since the
    // available screen differs between the machines that run the test.
    EXPECT_EQ(results->geometry(), platform::ui::clearOfAnchor(searchPlace, QSize(900, 400), results->minimumSizeHint()));
    // "AW1:L" is no use of AW1.
    ASSERT_EQ(results->rowCount(), 1);
    EXPECT_EQ(results->spdSearchResult->item(0, Frm_TateguAllReplace2::Formula)->text(), QStringLiteral("AW1+AW12"));

    // The double click: the take-off opens on the room at the line.
    results->rowDoubleClicked(0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QPointer<Data_D9> d9 = shell->findChild<Data_D9*>();
    ASSERT_FALSE(d9.isNull()) << boxes().toStdString();
    EXPECT_EQ(d9->openRoomKey(), 1);
    EXPECT_EQ(d9->room().ss.text(ss::Seq, d9->room().ss.activeRow()).trimmed(), QStringLiteral("101"));
    ASSERT_TRUE(d9->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Another login in the take-off: named, nothing written.
    sys_->execute(QStringLiteral("INSERT INTO 排他制御 (ユーザー名, 工事名称, 排他区分) VALUES ('佐藤', 'Q80_部屋', '17')"));
    results->cmbTateguKigo->setCurrentText(QStringLiteral("AWD10"));
    // The ticks and the chosen symbol outlast the refused attempt: the second replace() below runs
    // on them without setting them again.
    results->cmdAllSelect->click();
    messages_->clear();
    EXPECT_FALSE(results->replace());
    EXPECT_EQ(boxes(), QStringLiteral("「 佐藤 」 が仕上拾い編集中です。")) << boxes().toStdString();
    EXPECT_EQ(formula(1), QStringLiteral("AW1+AW12"));
    // With this row left in place the next replace() would be refused in the same way.
    sys_->execute(QStringLiteral("DELETE FROM 排他制御 WHERE ユーザー名 = '佐藤'"));

    // Cleared first, so that the 1 read after the replacement can come from nothing earlier in the
    // session, such as the take-off opened above.
    db_->execute(QStringLiteral("UPDATE 入力編集ﾁｪｯｸ SET 仕上 = 0"));
    // The answer is queued before the call, because replace() puts its question and goes on within
    // that one call.
    messages_->answer(mb::Yes);
    EXPECT_TRUE(results->replace()) << boxes().toStdString();
    // A plain text substitution would also hit the start of AW12 and give "AWD10+AWD102"; just the
    // whole symbol AW1 may change.
    EXPECT_EQ(formula(1), QStringLiteral("AWD10+AW12"));
    EXPECT_EQ(formula(2), QStringLiteral("AW1:L"));
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT 仕上 FROM 入力編集ﾁｪｯｸ")).toInt(), 1);
    // The results window closes itself after a successful replacement; delivering its deletion
    // lets the QPointer turn null, and the search window is shown again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(results.isNull());
    ASSERT_FALSE(search.isNull());
    EXPECT_TRUE(search->isVisible());
    search->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(locks("G2"), 0);
    // The test accepts the list as open or already gone, and closes it if found before the shell's
    // own close is checked.
    if (auto* list = shell->findChild<takeoff::ui::Data_S4*>())
        list->close();
    EXPECT_TRUE(shell->close()) << boxes().toStdString();
}

TEST_P(FittingsCommandsTest, DeletionFromTheMenuEmptiesTheChosenKind)
{
    // One row in each of two tables: the ticked kind must lose its row and the other must keep it,
    // which shows that the deletion stays within the choice.
    for (const char* items : {"O_建具拾２", "O_建具拾2TYPE"})
        db_->execute(QStringLiteral("INSERT INTO %1 (キー１, キー２) VALUES (1, 1)").arg(QString::fromUtf8(items)));
    QPointer<MDI_data_main> shell = openShell();
    ASSERT_FALSE(shell.isNull());
    // Starts at -1 so that a timer body that never ran cannot be mistaken for a dialog that held
    // no lock.
    long long heldWhileOpen = -1;
    // runCommand() does not return while the dialog is open, so the steps are queued beforehand
    // and run in the dialog's own event loop. They finish before runCommand() returns, which keeps
    // the captured references valid.
    QTimer::singleShot(0, [&] {
        auto* dialog = shell->findChild<fittings::ui::Frm_TateguAllDelete*>();
        ASSERT_NE(dialog, nullptr);
        heldWhileOpen = locks("55") + locks("T1");
        messages_->clear();
        // With nothing ticked the click is refused and the dialog stays open, so the same button
        // can be pressed again below.
        dialog->cmdOk->click();
        EXPECT_EQ(boxes(), QStringLiteral("削除する対象を選択してください。"));
        dialog->ChkTarget[1]->setChecked(true);
        messages_->answer(mb::Yes);
        dialog->cmdOk->click();
    });
    shell->runCommand(shell::Cmd::TateguAllDelete);
    EXPECT_EQ(heldWhileOpen, 2);
    EXPECT_EQ(locks("55") + locks("T1"), 0);
    // The refusal from the first click is still among the collected texts, hence a check of the
    // ending and not of the whole.
    EXPECT_TRUE(boxes().endsWith(QStringLiteral("削除が正常に終了しました。"))) << boxes().toStdString();
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT COUNT(*) FROM O_建具拾２")).toInt(), 1);
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT COUNT(*) FROM O_建具拾2TYPE")).toInt(), 0);
    EXPECT_TRUE(shell->close()) << boxes().toStdString();
}

// KD建具取込 without a newer structural program: the older folder's project
// files listed, the chosen project's openings written as bodies, the
// command's lock given back.
TEST_P(FittingsCommandsTest, KdImportFromTheOlderFolderWritesOneBodyPerOpening)
{
    std::unique_ptr<Connection> kd = structuralProject(QStringLiteral("KD現場"), {{"W1", "1800", "2100", "600", "900", "3"},
                                                                               {"K3", "1200", "", "", "", ""}});
    const QString folder = s_.shareRoot + QStringLiteral("/TEV4SVKD/KD/DATA");
    ASSERT_TRUE(QDir().mkpath(folder));
    // An empty file is enough for the listing, which goes by the name; the openings come from the
    // database of the same name created above.
    QFile marker(folder + QStringLiteral("/KD現場.MDF"));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();

    QPointer<MDI_data_main> shell = openShell();
    ASSERT_FALSE(shell.isNull());
    QString listed;
    long long heldWhileOpen = -1;
    QTimer::singleShot(0, [&] {
        auto* dialog = shell->findChild<fittings::ui::frmKD*>();
        ASSERT_NE(dialog, nullptr);
        listed = dialog->txtName->text();
        heldWhileOpen = locks("91");
        // ok() opens a second dialog and waits for it, so its click has to be queued before ok()
        // is called. The inner body may use dialog by reference because it runs before ok()
        // returns.
        QTimer::singleShot(0, [&] {
            auto* got = dialog->findChild<fittings::ui::Frm_TateguGot*>();
            ASSERT_NE(got, nullptr);
            got->Command1->click();
        });
        dialog->ok();
    });
    shell->runCommand(shell::Cmd::KdTategu);
    EXPECT_EQ(listed, QStringLiteral("KD現場"));
    EXPECT_EQ(heldWhileOpen, 1);
    EXPECT_EQ(locks("91"), 0);
    // W1 gives 1.8 × 2.1 − 0.6 × 0.9 = 3.24. K3 has a width but no height, so its body is written
    // with the quantity left empty.
    EXPECT_EQ(testsupport::valueRows(*db_, QStringLiteral("SELECT キー１, 建具記号, 合計数量 FROM O_建具拾１ WHERE キー１ > 2 ORDER BY キー１"),
                                     true)
                  .join(u';'),
              QStringLiteral("3|W1|3.24;4|K3|")) << boxes().toStdString();
    EXPECT_TRUE(shell->close()) << boxes().toStdString();
}

// KD建具取込 with the 8.0 structural program installed: the import window
// for its version, the refusals of 接続, the register's projects of a
// folder, and the chosen project's openings written as bodies after the
// largest keys; the command's lock goes back when the window closes.
TEST_P(FittingsCommandsTest, KdImportOfTheInstalledVersionListsTheRegisterAndWritesTheOpenings)
{
    const QString installed = platform::paths::dataRoot() + QStringLiteral("/TEV8/KD80");
    ASSERT_TRUE(QDir().mkpath(installed));
    // A destructor does the clean-up because a failing ASSERT leaves the test at once. A folder
    // left behind would make the program look installed to later tests, and KdTategu would open
    // this window instead of frmKD.
    struct Cleanup {
        QString folder, server;
        ~Cleanup()
        {
            QDir(folder).removeRecursively();
            platform::paths::setShareRoot(server, QString());
        }
    } cleanup{installed, s_.serverName};
    platform::UserStore().deleteSetting(QStringLiteral("TEV8\\QZ")); // no history of earlier tests
    if (!platform::paths::isLocalServer(s_.serverName)) {
        ASSERT_TRUE(platform::paths::setShareRoot(s_.serverName, s_.shareRoot));
    }
    // The quote in D'2 checks that a symbol is carried as a value: pasted into SQL text it would
    // end the string early.
    std::unique_ptr<Connection> kd = structuralProject(QStringLiteral("K80_本社ビル"), {{"W1", "1800", "2100", "600", "900", "3"},
                                                                                    {"D'2", "900", "2000", "", "", ""}});
    // Largest keys 7 and 5 before the import.
    db_->execute(QStringLiteral("INSERT INTO O_建具拾１ (キー１, キー２, 建具記号) VALUES (7, 5, 'X9')"));

    QPointer<MDI_data_main> shell = openShell();
    ASSERT_FALSE(shell.isNull());
    // No timer is needed here: this window does not block, so runCommand() returns with it open
    // and the test drives it directly.
    shell->runCommand(shell::Cmd::KdTategu);
    QPointer<frmTatIn> w = shell->findChild<frmTatIn*>();
    ASSERT_FALSE(w.isNull()) << boxes().toStdString();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("建具取込"));
    EXPECT_TRUE(w->option(10)->isChecked());
    EXPECT_EQ(locks("91"), 1);
    EXPECT_EQ(w->cmbSrv->currentText(), s_.serverName); // the current server joins the list

    messages_->clear();
    // Three refusals follow, each getting one step further: no server name, no basic information
    // database, no data folder on the share. Their messages are left to collect and are compared
    // together after the third.
    w->cmbSrv->setEditText(QString());
    EXPECT_FALSE(w->connectServer());
    w->cmbSrv->setEditText(s_.serverName);
    EXPECT_FALSE(w->connectServer()); // no basic information yet
    std::unique_ptr<Connection> basic = newDatabase(QStringLiteral("K80_ＫＤ基本情報"));
    basic->createTable(schema::Table(u"BASETBL").integer(u"キー").varchar(u"ServerDrive", 40).def());
    basic->createTable(schema::Table(u"DATATBL").varchar(u"物件名", 60).datetime(u"更新日付").varchar(u"物件フォルダ", 255).def());
    // The trailing blanks of the first name must be gone from the listed project, and the third
    // row lies in another folder so that the folder filter has something to leave out.
    for (const auto& [name, date, folder] : {std::tuple{"本社ビル  ", "2024-05-01", "現場\\"}, {"支店", "2024-06-01", "現場\\"},
                                             {"倉庫", "2024-07-01", "その他\\"}})
        basic->execute(QStringLiteral("INSERT INTO DATATBL (物件名, 更新日付, 物件フォルダ) VALUES (?, ?, ?)"),
                       {Value(QString::fromUtf8(name)), Value(QDateTime(QDate::fromString(QLatin1String(date), Qt::ISODate), QTime(0, 0))),
                        Value(QString::fromUtf8(folder))});
    w->cmbSrv->setEditText(s_.serverName);
    EXPECT_FALSE(w->connectServer()); // the share's data folder is missing
    EXPECT_EQ(boxes(), QStringLiteral("サーバーが指定されていません。 | 指定したサーバーは、接続できません。 | "
                                      "指定したサーバーは、'Tev8SvKd'が共有されていないか、存在しません。"))
        << boxes().toStdString();
    // A refused connection empties the box, so the server name is entered anew before the next
    // try.
    EXPECT_EQ(w->cmbSrv->currentText(), QString());

    const QString data = s_.shareRoot + QStringLiteral("/Tev8SvKd/Kd80/DATA");
    ASSERT_TRUE(QDir().mkpath(data + QStringLiteral("/現場")));
    ASSERT_TRUE(QDir().mkpath(data + QStringLiteral("/その他")));
    messages_->clear();
    w->cmbSrv->setEditText(s_.serverName);
    ASSERT_TRUE(w->connectServer()) << boxes().toStdString();
    ASSERT_EQ(w->ImCombo->count(), 3);
    EXPECT_EQ(w->ImCombo->itemText(2), QStringLiteral("  現場"));
    // Index 2 is 現場, as just checked. 支店 and 本社ビル are registered there; 倉庫 is under その他 and must
    // not appear.
    w->chooseFolder(2);
    ASSERT_EQ(w->rows().size(), 2u);
    EXPECT_EQ(w->rows()[0].name, QStringLiteral("K80_支店")); // newest first
    w->sortBy(1);                                              // the name column, descending first
    // 本 has a higher character code than 支, so 本社ビル leads in descending order, and the name field
    // follows the new first row.
    EXPECT_EQ(w->rows()[0].name, QStringLiteral("K80_本社ビル"));
    EXPECT_EQ(w->txtName->text(), QStringLiteral("K80_本社ビル"));

    messages_->clear();
    w->ok();
    EXPECT_EQ(boxes(), QStringLiteral("ＫＤ物件「K80_本社ビル」から建具データを取り込みます. | 建具取り込みが終了しました."))
        << boxes().toStdString();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(locks("91"), 0);
    // キー１ continues from 7 to 8 and 9, キー２ from 5 to 6 and 7, each counted from its own maximum.
    // D'2 has no cut-out, so its quantity is 0.9 × 2.0 = 1.80.
    EXPECT_EQ(testsupport::valueRows(*db_,
                                     QStringLiteral("SELECT キー１, キー２, 連番, 建具記号, 合計数量 FROM O_建具拾１ WHERE キー１ > 7 "
                                                    "ORDER BY キー１"),
                                     true)
                  .join(u';'),
              QStringLiteral("8|6|6|W1|3.24;9|7|7|D'2|1.80"));
    EXPECT_EQ(platform::UserStore().getSetting(QStringLiteral("TEV8\\QZ"), QStringLiteral("Kd80ServerGroup"),
                                               QStringLiteral("SelectServer1")),
              s_.serverName);
    EXPECT_TRUE(shell->close()) << boxes().toStdString();
}

// 建具Excel取込 from the menu: the workbook's sheets listed, the chosen
// sheet's fitting written with its surroundings.
TEST_P(FittingsCommandsTest, WorkbookImportFromTheMenuWritesTheSheetsFittings)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("建具.xlsx"));
    // The sheet's AW9 group; with `badSecond`, a second group whose symbol is full-width.
    const auto writeBook = [&](bool badSecond) {
        lxw_workbook* wb = workbook_new(QFile::encodeName(path).constData());
        workbook_add_worksheet(wb, "表紙");
        lxw_worksheet* ws = workbook_add_worksheet(wb, "建具");
        worksheet_write_string(ws, 4, 0, "C1", nullptr);
        worksheet_write_string(ws, 4, 1, "AW9", nullptr);
        for (const auto& [col, v] : {std::pair{3, 190.0}, {6, 1.0}, {7, 1.0}, {8, 1800.0}, {9, 600.0}, {10, 1.0},
                                     {11, 2.0}, {14, 1.0}})
            worksheet_write_number(ws, 4, lxw_col_t(col), v, nullptr);
        // These stand under the width 1800 and the cut-out width 600 of the row above, and supply
        // the matching heights 2100 and 900.
        worksheet_write_number(ws, 5, 8, 2100, nullptr);
        worksheet_write_number(ws, 5, 9, 900, nullptr);
        if (badSecond) {
            worksheet_write_string(ws, 6, 0, "C1", nullptr);
            worksheet_write_string(ws, 6, 1, "ＡＷ２", nullptr);
        }
        // Closing is what writes the file and frees the workbook, so its result tells whether
        // there is a file to import.
        return workbook_close(wb) == LXW_NO_ERROR;
    };
    ASSERT_TRUE(writeBook(true));

    QPointer<MDI_data_main> shell = openShell();
    ASSERT_FALSE(shell.isNull());
    QStringList listed;
    QString refusal;
    QTimer::singleShot(0, [&] {
        auto* dialog = shell->findChild<fittings::ui::Frm_TateguExcel*>();
        ASSERT_NE(dialog, nullptr);
        dialog->imtFormDir->setText(path);
        dialog->Set_SheetList(path);
        for (int i = 0; i < dialog->lstSheetName->count(); ++i)
            listed << dialog->lstSheetName->item(i)->text();
        dialog->lstSheetName->setCurrentRow(1);
        // A refused row after the first group: nothing written, the window and its choices stay.
        messages_->clear();
        // AW9 is valid and comes before the bad row, yet it must not be written either: the import
        // takes the whole sheet or nothing.
        EXPECT_FALSE(dialog->ok());
        // Copied now, because the collected messages are cleared before the second attempt.
        refusal = boxes();
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->imtFormDir->text(), path);
        EXPECT_EQ(dialog->lstSheetName->count(), 2);
        EXPECT_EQ(dialog->lstSheetName->currentRow(), 1);
        EXPECT_EQ(db_->scalar(QStringLiteral("SELECT COUNT(*) FROM O_建具拾１ WHERE キー１ > 2")).toInt(), 0);
        // The workbook mended, the same choices import it.
        ASSERT_TRUE(writeBook(false));
        messages_->clear();
        EXPECT_TRUE(dialog->ok()) << boxes().toStdString();
        // Closes the dialog, which lets the waiting runCommand() return.
        dialog->Command1->click();
    });
    shell->runCommand(shell::Cmd::TateguExcel);
    EXPECT_EQ(listed.join(u','), QStringLiteral("表紙,建具"));
    EXPECT_EQ(refusal, QStringLiteral("ﾜｰｸｼｰﾄ '建具' の 7行目に不正なデータがあります。 | 不正なデータがあるため入力を中止しました。"));
    EXPECT_EQ(boxes(), QStringLiteral("建具Excel取込が完了しました"));
    // The area is 1.8 × 2.1 − 0.6 × 0.9 = 3.24, and the total doubles it to 6.48 through the
    // single 2 written in the fitting's row.
    EXPECT_EQ(testsupport::valueRows(*db_, QStringLiteral("SELECT 建具記号, 建具面積, 合計数量, 表示計算式 FROM O_建具拾１ WHERE キー１ > 2"), true)
                  .join(u';'),
              QStringLiteral("AW9|3.24|6.48|1.8*2.1-0.6*0.9"));
    // The height row is a line of its own, without class or quantity.
    EXPECT_EQ(testsupport::valueRows(*db_, QStringLiteral("SELECT 附属計算式, 数量 FROM O_建具拾２ WHERE キー１ > 2 ORDER BY キー２"), true)
                  .join(u';'),
              QStringLiteral("W*H-A*B|6.48;|"));
    EXPECT_TRUE(shell->close()) << boxes().toStdString();
}

// TEST_P defines tests that wait for parameters; without an instantiation of the suite none of
// those above would run.
TEV_DB_TEST_SUITE(FittingsCommandsTest);

} // namespace fittings_menu_test
