// The edition code from the basic-information row through a real sign-in to
// what follows it: the rights at the hand-over, the shell's texts, the
// rooms' check mark in a restore of the calculation backup, and the rights
// shown by the login administration. Every edition the system distinguishes,
// on both backends.
#include "app/schema/procedures.h"
#include "app/serverconn.h"
#include "app/signin.h"
#include "app/ui/login_admin_window.h"
#include "app/ui/login_window.h"
#include "common/logging.h"
#include "platform/cp932.h"
#include "platform/grid/gridmodel.h"
#include "platform/inifile.h"
#include "platform/db/servers.h"
#include "platform/paths.h"
#include "projects/lha_service.h"
#include "shell/calc_backup.h"
#include "shell/edition.h"
#include "shell/ui/restore_dialogs.h"
#include "shell_fixture.h"
#include "support/stored_password.h"
#include "../platform/test_data_root.h"

#include <QCheckBox>
#include <algorithm>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

namespace edition_test {

using platform::Value;
namespace mb = platform::mb;

namespace {

// One name for the server mapping, the ini file's ServerName and the share root, so that all three
// speak of the same server.
const QString kServer = QStringLiteral("srv");

// Replaces the base fixture's ready-made login with what a real sign-in needs: a data root, a
// registered server, an ini file naming it and a user with a stored password.
class EditionTest : public shelltest::ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // A skip or a fatal failure inside the base SetUp only returns from that call. Without
        // this check the statements below would use a sys_ that was never made.
        if (IsSkipped() || HasFatalFailure())
            return;
        root_ = std::make_unique<TestDataRoot>();
        ASSERT_TRUE(platform::db::setServerMapping(kServer, platform::db::ServerMapping{})); // registered here
        // The base has already put kMe here; emptied so that a login name can only come from the
        // sign-in.
        s_.loginName.clear();
        // An empty database name gets settings built under the placeholder "none" with database
        // and file then blanked, which leaves a server connection with no database chosen. Other
        // names resolve as in the base.
        s_.resolveDatabase = [this](const QString&, const QString& database) {
            auto c = settingsFor(database.isEmpty() ? QStringLiteral("none") : database);
            if (database.isEmpty()) {
                c.database.clear();
                c.file.clear();
            }
            return c;
        };
        schema::createProcedures(*sys_, schema::DatabaseKind::BasicInfo);
        // The only row of this table; the test's UPDATE of 基本情報Opt has no WHERE and relies on
        // that.
        sys_->execute(QStringLiteral("INSERT INTO 基本情報 (キー, ServerDrive) VALUES (0, '/srv/share/')"));
        // Rights 1 to 4, not 5.
        sys_->execute(QStringLiteral("INSERT INTO ログイン (ユーザー名, PASSWORD, 権限, 権限２) VALUES (?, ?, 1, ?)"),
                      {Value(shelltest::kMe), Value(testsupport::storedPassword(QStringLiteral("pw"))),
                       Value(QStringLiteral("1111").leftJustified(20))});
        platform::IniFile ini(platform::paths::profileFile(QStringLiteral("TEVQZ8.ini")));
        ini.setValue(QStringLiteral("Common"), QStringLiteral("ServerDrive"), QStringLiteral("/srv/share/"));
        ini.setValue(QStringLiteral("Common"), QStringLiteral("ServerName"), kServer);
        ASSERT_TRUE(ini.save());
    }
    void TearDown() override
    {
        // The log context is not part of s_, so it would outlive this test and send the next one's
        // log lines to this login.
        mdlLogging::SetLogContext({}, {});
        mdlChgSQL::CloseSystem(s_);
        // GoogleTest calls TearDown after a skipped or failed SetUp too; root_ may then be empty,
        // and resetting it does nothing.
        root_.reset();
        ShellTest::TearDown();
    }

    // Signs in through the sign-in window as the login has it.
    void signIn()
    {
        frm_Login w(s_);
        ASSERT_TRUE(w.Form_Load());
        w.cmbSrv_Validate();
        w.Combo1->setCurrentText(shelltest::kMe);
        w.txtPassword->setText(QStringLiteral("pw"));
        w.cmdOK->click();
        ASSERT_TRUE(w.signedIn());
    }

    std::unique_ptr<TestDataRoot> root_;
};

TEST_P(EditionTest, EachEditionCodeSteersRightsTextsRestoreAndLoginAdministration)
{
    // One generation of the calculation backup with a checked room.
    project_->execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ１ (キー１, キー２, 階ｺｰﾄﾞ1, 部屋ＮＯ, D1_Chk) VALUES (1, 1, '1F', '101', 1)"));
    ASSERT_TRUE(shell::CalcDataBackup(*project_, QDateTime(QDate(2026, 12, 17), QTime(4, 0))));

    struct Case {
        Value stored;           // 基本情報Opt
        int edition;            // what the sign-in reads
        // False for edition 4 alone, which is also the one case that shows right 5, the right this
        // login lacks.
        bool trash;             // 退避ﾃﾞｰﾀ削除 for a login with rights 1 to 4
        bool english;           // shell menus and toolbar in English
        const char* checkMark;  // the room's D1_Chk after a restore
        // A right's column is its number plus one: boxes {1, 3, 5} of edition 4 go with columns
        // {2, 4, 6}.
        std::vector<int> gridColumns;  // login administration: rights columns shown
        std::vector<int> boxes;        // its dialog: rights boxes shown
    };
    // Null reads as 0, and 7, 9 and 255 give the same results as 0. The others differ from it in
    // one area each, but for 4: 1 keeps the check mark, 2 shows rights 1 to 4, 4 changes the trash
    // right and the rights shown, 10 turns the texts English.
    const Case cases[] = {
        {Value::null(), 0, true, false, "null", {2, 4}, {1, 3}},
        {Value(0), 0, true, false, "null", {2, 4}, {1, 3}},
        {Value(1), 1, true, false, "1", {2, 4}, {1, 3}},
        {Value(2), 2, true, false, "null", {2, 3, 4, 5}, {1, 2, 3, 4}},
        {Value(4), 4, false, false, "null", {2, 4, 6}, {1, 3, 5}},
        {Value(7), 7, true, false, "null", {2, 4}, {1, 3}},
        {Value(9), 9, true, false, "null", {2, 4}, {1, 3}},
        {Value(10), 10, true, true, "null", {2, 4}, {1, 3}},
        {Value(255), 255, true, false, "null", {2, 4}, {1, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("edition " + std::to_string(c.edition));
        sys_->execute(QStringLiteral("UPDATE 基本情報 SET 基本情報Opt = ?"), {c.stored});
        // No case expects -1, so a sign-in that leaves the code unread fails below instead of
        // passing on the value of the round before.
        s_.kihonJohoOpt = -1;
        signIn();
        // An ASSERT in signIn() leaves only signIn(); without this the round would go on with no
        // one signed in.
        if (HasFatalFailure())
            return;
        EXPECT_EQ(s_.kihonJohoOpt, c.edition);

        // The hand-over.
        const signin::MenuRights rights = signin::handOverRights(s_.userKengen, s_.kihonJohoOpt);
        EXPECT_TRUE(rights.compressedSave);
        EXPECT_EQ(rights.deleteTrash, c.trash);

        // The shell's texts.
        const auto menus = shell::EditionMenuTexts(s_.kihonJohoOpt);
        const auto buttons = shell::EditionButtonTexts(s_.kihonJohoOpt);
        if (c.english) {
            // Fatal, because front() and back() on an empty list are undefined.
            ASSERT_EQ(menus.size(), 9u);
            EXPECT_EQ(menus.front().menu, QStringLiteral("mnu_file"));
            EXPECT_EQ(menus.front().caption, QStringLiteral("file"));
            EXPECT_EQ(menus.back().caption, QStringLiteral("window"));
            ASSERT_EQ(buttons.size(), 19u);
            const auto calc = std::find_if(buttons.begin(), buttons.end(),
                                           [](const shell::ButtonText& b) { return b.button == QStringLiteral("Com_H10"); });
            ASSERT_NE(calc, buttons.end());
            EXPECT_EQ(calc->caption, QStringLiteral("check calc"));
            EXPECT_EQ(calc->toolTip, QStringLiteral("check+calculation"));
            EXPECT_EQ(calc->pointSize, 7);
            EXPECT_EQ(buttons.back().pointSize, 6); // DigitaizaIn
        } else {
            EXPECT_TRUE(menus.empty());
            EXPECT_TRUE(buttons.empty());
        }

        // The restore of the finish group through its dialog.
        project_->execute(QStringLiteral("DELETE FROM O_仕上拾Ｄ１"));
        messages_->clear();
        // Answers are used in the order of the boxes: Yes for the question, OK for the closing
        // message. The count of two below holds the dialog to just these.
        messages_->answer(mb::Yes);
        messages_->answer(mb::OK);
        {
            dlg_CalcDataRestore dlg(s_, *project_, shelltest::kProject);
            dlg.chkC1->setChecked(false);
            dlg.chkE1->setChecked(false);
            dlg.comOK->click();
        }
        ASSERT_EQ(boxTexts().size(), 2);
        EXPECT_EQ(boxTexts().last(), QStringLiteral("データ復旧が終了しました。"));
        // Null joined with || would make the whole text Null, so it is turned into a word first.
        // Edition 1 gives "101:1", the rest "101:null"; comparing the whole list also proves that
        // exactly one row came back.
        EXPECT_EQ(column(*project_, QStringLiteral("SELECT 部屋ＮＯ || ':' || ISNULL(CAST(D1_Chk AS varchar(3)), 'null') "
                                                   "FROM O_仕上拾Ｄ１")),
                  QStringList{QStringLiteral("101:") + QLatin1String(c.checkMark)});

        // The login administration and its dialog.
        {
            Frm_EditLoginUser w(s_);
            ASSERT_TRUE(w.Form_Load());
            std::vector<int> shown;
            for (int col = 2; col <= 6; ++col)
                if (!w.ssModel->isColHidden(col))
                    shown.push_back(col);
            EXPECT_EQ(shown, c.gridColumns);
            Frm_EditLoginUserDlg d(s_);
            std::vector<int> boxes;
            // The dialog is never shown, so isVisible() would be false for each box; isHidden()
            // tells only those hidden explicitly. Index 0 is right 1.
            for (int k = 0; k < 5; ++k)
                if (!d.ChkKengen[static_cast<size_t>(k)]->isHidden())
                    boxes.push_back(k + 1);
            EXPECT_EQ(boxes, c.boxes);
        }
        // The next round signs in again as the same user, so this login is given up first.
        mdlChgSQL::Login_Release(s_);
    }
    EXPECT_TRUE(messages_->unexpectedCalls().empty());
}

TEST_P(EditionTest, AfterASignInTheArchiveLayersErrorsGoToTheLoginsLog)
{
    const QString share = root_->temp() + QStringLiteral("/share");
    ASSERT_TRUE(QDir().mkpath(share + QStringLiteral("/TEV8SVQZ")));
    // Set before the sign-in, since the log file read below lies under this share, in a folder
    // named after the login.
    ASSERT_TRUE(platform::paths::setShareRoot(kServer, share));
    // Plain text under an archive's extension, so the check fails and has an error to log.
    const QString broken = root_->write(QStringLiteral("壊れた.lzh"), QByteArray("not an archive"));
    signIn();
    EXPECT_FALSE(Module1::builtinLibrary()->checkArchive(broken));
    QFile f(share + QStringLiteral("/TEV8SVQZ/QZ/TEMP/LOG/") + shelltest::kMe + QStringLiteral("/TEVQZ80.log"));
    // Opened without QIODevice::Text, which would turn "\r\n" into "\n" and defeat the line-end
    // check below.
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The log is in code page 932; read as UTF-8, the Japanese user and file names would not
    // match.
    const QString line = platform::cp932::decode(f.readAll());
    EXPECT_TRUE(line.contains(shelltest::kMe + QStringLiteral(" [ERROR] ") + broken + QStringLiteral(": "))) << line.toStdString();
    EXPECT_TRUE(line.endsWith(QStringLiteral("\r\n")));
}

TEV_DB_TEST_SUITE(EditionTest);

} // namespace

} // namespace edition_test
