// The project manager's load reads the installation's edition code into
// the application state before the sign-in hands the rights over, gives
// edition 10 its English menu captions, and reads the export name marks
// only under edition 9.
#include "app/schema/system_tables.h"
#include "app/shared_connections.h"
#include "common/settings_files.h"
#include "platform/messages.h"
#include "platform/test_data_root.h"
#include "projects/ui/s_menu.h"
#include "support/dbtest.h"

#include <QMenu>
#include <QMenuBar>

namespace manager_edition_test {

using platform::Value;

namespace {

// Fixture for the load of the manager window. Its system database is copied for each test, the
// state's database hooks lead back to the backend under test, and the settings file carries the
// name marks.
class ManagerEdition : public testsupport::DbTest {
protected:
    // When setUpMadeOnce returns false the rest is skipped, so sys_ and the state stay unset for
    // that run.
    void SetUp() override
    {
        // The basic information's system tables and the login, made one by one
        // once and copied for each test.
        if (!setUpMadeOnce(QStringLiteral("manager-edition"), [this] {
                auto sys = newDatabase(QStringLiteral("Q80_ＱＺ基本情報"));
                for (const auto& t : schema::basicInfoSystemTables())
                    sys->createTable(t);
                sys->execute(QStringLiteral("INSERT INTO ログイン (ユーザー名) VALUES ('田中')"));
            }))
            return;
        sys_ = connect(QStringLiteral("Q80_ＱＺ基本情報"));
        // The state only borrows this pointer. sys_ owns the connection and is declared before s_,
        // so it is destroyed after it.
        s_.cnSystem = sys_.get();
        s_.loginName = QStringLiteral("田中");
        s_.shareRoot = root_.root();
        s_.resolveDatabase = [this](const QString&, const QString& name) { return settingsFor(name); };
        s_.openDatabase = [this](const QString& name) { return connect(name); };
        platform::Messages::install(messages_);
        const QString ini = func::SystemIni(QStringLiteral("TEVQZ8.ini"));
        func::WriteIni(ini, QStringLiteral("TRELVAN_OUT"), QStringLiteral("MEISHO_SIJI"), QStringLiteral("1"));
        func::WriteIni(ini, QStringLiteral("TRELVAN_OUT"), QStringLiteral("MEISHO_KIGO"), QStringLiteral("＊"));
        // Three of the four marks are written, which is why the expected value read below ends in
        // an empty string.
        func::WriteIni(ini, QStringLiteral("TRELVAN_OUT"), QStringLiteral("KIKAKU_SIJI"), QStringLiteral("1"));
        // KIKAKU_KIGO missing: its default
    }
    void TearDown() override
    {
        // The state is cleared before the base class tears the databases down, and the message
        // object is taken out so that no later test writes into it.
        modDBCommon::ClearAll(s_);
        platform::Messages::install(nullptr);
        DbTest::TearDown();
    }
    // The titles come back in a fixed order, so two lists can be compared place by place and the
    // first entry is the file menu.
    QStringList topMenus(s_menu& w)
    {
        QStringList out;
        for (const char* name : {"me_file", "me_bukken", "me_zumen_knri", "me_mst_knri", "me_gaibu_inp", "me_option"})
            out << w.findChild<QMenu*>(QLatin1String(name))->title();
        return out;
    }

    TestDataRoot root_;
    std::unique_ptr<platform::db::Connection> sys_;
    app::AppState s_;
    std::shared_ptr<platform::ScriptedMessages> messages_ = std::make_shared<platform::ScriptedMessages>();
};

TEST_P(ManagerEdition, LoadReadsTheEditionItsCaptionsAndTheNameMarks)
{
    const app::NameMarks read{QStringLiteral("1"), QStringLiteral("＊"), QStringLiteral("1"), QString()};
    const struct {
        Value stored;
        int edition;
        bool english;
        app::NameMarks marks;
    } cases[] = {
        {Value::null(), 0, false, {}},
        {Value(9), 9, false, read},
        {Value(10), 10, true, {}},
        {Value(4), 4, false, {}},
    };
    QStringList japanese;
    // The first case must be one with Japanese captions, because its titles become the reference
    // for the later ones.
    for (const auto& k : cases) {
        SCOPED_TRACE(k.edition);
        sys_->execute(QStringLiteral("DELETE FROM 基本情報"));
        sys_->execute(QStringLiteral("INSERT INTO 基本情報 (基本情報Opt) VALUES (?)"), {k.stored});
        // None of the cases expects -1, so the check passes only if the load wrote the edition. A
        // null column must give 0.
        s_.kihonJohoOpt = -1;
        s_.nameMarks = read; // what an earlier load left is replaced
        s_menu w(s_);
        ASSERT_TRUE(w.Form_Load());
        EXPECT_EQ(s_.kihonJohoOpt, k.edition);
        EXPECT_TRUE(s_.nameMarks == k.marks);
        const QStringList menus = topMenus(w);
        // In the first round the list is compared with itself. The check after the loop is what
        // ties it to a real caption.
        if (japanese.isEmpty())
            japanese = menus;
        const QStringList english{"file", "property management", "drawing date management",
                                  "master management", "external input+output", "option"};
        EXPECT_EQ(menus, k.english ? english : japanese);
    }
    EXPECT_EQ(japanese.first(), QStringLiteral("ﾌｧｲﾙ(&F)"));
}

// Parameterised tests run only once their suite is instantiated, which this macro does.
TEV_DB_TEST_SUITE(ManagerEdition);

} // namespace

} // namespace manager_edition_test
