// The error-text steps keep one row present in both copies of the error
// texts without changing a row that is there.
#include "app/error_texts.h"
#include "app/schema/master_tables.h"
#include "app/schema/shipped_rows.h"
#include "app/shared_connections.h"
#include "app/workfile.h"
#include "platform/messages.h"
#include "support/dbtest.h"

#include <QDir>
#include <QFileInfo>

namespace error_texts_test {

using platform::Value;
using platform::db::Connection;

namespace {

// Works on two copies of the error texts, a server database and a local file. Neither is made in
// SetUp, so each test decides which of them exist.
class ErrorTextsTest : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        messages_ = std::make_shared<platform::ScriptedMessages>();
        platform::Messages::install(messages_);
        s_.shareRoot = tempPath() + QStringLiteral("/share");
        // Ignores the first argument and maps the database name to the test's own settings. A test
        // can swap this function to make the server copy unreachable.
        s_.resolveDatabase = [this](const QString&, const QString& db) { return settingsFor(db); };
        modDBCommon::ClearAll(s_);
    }
    void TearDown() override
    {
        // Shared connections are dropped before the base class cleans up, so none of them outlives
        // the test's databases.
        modDBCommon::ClearAll(s_);
        platform::Messages::install(nullptr);
        DbTest::TearDown();
    }
    // Creates the tables without rows, so the counts in the tests consist of what put and the
    // steps under test insert.
    std::unique_ptr<Connection> makeServerCopy()
    {
        auto c = newDatabase(QStringLiteral("Q80_仕上エラー"));
        for (const auto& t : schema::errorTextTables())
            c->createTable(t);
        return c;
    }
    std::unique_ptr<Connection> makeLocalCopy()
    {
        // The path is worked out from s_, so this must run after SetUp. The folder is made first
        // so that the file can be created inside it.
        const QString file = app::ErrFileCopyPath(s_);
        EXPECT_TRUE(QDir().mkpath(QFileInfo(file).path()));
        platform::db::ConnectionSettings cs = app::JetSettings(file);
        cs.createIfMissing = true;
        auto c = Connection::open(cs);
        for (const auto& t : schema::errorTextTables())
            c->createTable(t);
        return c;
    }
    // Stores a row with only code, class and text. The text differs from the delivered one, which
    // is how a test sees that a step left the row alone.
    static void put(Connection& c, const QString& code, const QString& message)
    {
        c.execute(QStringLiteral("INSERT INTO エラーファイル (エラーコード, 区分, エラー内容) VALUES (?, 'E', ?)"),
                  {code, message});
    }
    // Returns the columns in SELECT order, so [2] is エラー内容, [3] エラー対処 and [5] 仕上拾いフラグ. The result
    // is empty when the code is not stored, so check that before indexing where the row may be
    // missing.
    static std::vector<Value> row(Connection& c, const QString& code)
    {
        auto rs = c.query(QStringLiteral("SELECT 区分, カラム, エラー内容, エラー対処, 項目名, 仕上拾いフラグ "
                                         "FROM エラーファイル WHERE エラーコード = ?"),
                          {code});
        std::vector<Value> out;
        if (!rs->eof())
            for (int i = 0; i < rs->fieldCount(); ++i)
                out.push_back(rs->value(i));
        return out;
    }
    // Five steps for five different codes, so a copy that held none of them, or only some, ends
    // with exactly five rows.
    static void runAll(app::AppState& s)
    {
        app::ErrFile_AddD91460(s);
        app::ErrFile_AddY99999(s);
        app::ErrFile_AddD91470(s);
        app::ErrFile_AddC12500(s);
        app::ErrFile_AddD91480(s);
    }
    app::AppState s_;
    std::shared_ptr<platform::ScriptedMessages> messages_;
};

} // namespace

TEST_P(ErrorTextsTest, AddsWhatEachCopyLacks)
{
    auto server = makeServerCopy();
    auto local = makeLocalCopy();
    // Each copy starts with a different one of the five codes. The steps must therefore decide for
    // each copy separately: a row found on the server says nothing about the local file.
    put(*server, QStringLiteral("D91460"), QStringLiteral("旧い文"));
    put(*local, QStringLiteral("Y99999"), QStringLiteral("別の文"));
    runAll(s_);

    EXPECT_EQ(row(*server, QStringLiteral("D91460"))[2], Value(QStringLiteral("旧い文"))); // kept
    EXPECT_EQ(row(*local, QStringLiteral("Y99999"))[2], Value(QStringLiteral("別の文")));
    const std::vector<Value> d91460 = row(*local, QStringLiteral("D91460"));
    ASSERT_FALSE(d91460.empty());
    EXPECT_EQ(d91460[1], Value(QStringLiteral("20-73")));
    EXPECT_EQ(d91460[5], Value(QStringLiteral("2")));
    const std::vector<Value> y = row(*server, QStringLiteral("Y99999"));
    ASSERT_FALSE(y.empty());
    EXPECT_EQ(y[2], Value(QStringLiteral("計算式チェックなし")));
    // Columns the step has no value for are stored as null, not as empty text.
    EXPECT_TRUE(y[4].isNull());
    EXPECT_TRUE(y[5].isNull());
    EXPECT_EQ(row(*server, QStringLiteral("D91480"))[5], Value(QStringLiteral("1")));
    // One row was there and four were added, in both copies.
    for (Connection* c : {server.get(), local.get()})
        EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM エラーファイル")).toInt(), 5);

    // Run again: nothing changes, the shared connection ends closed.
    runAll(s_);
    EXPECT_EQ(server->scalar(QStringLiteral("SELECT COUNT(*) FROM エラーファイル")).toInt(), 5);
    EXPECT_FALSE(modDBCommon::IsOpen(s_, modDBCommon::Shared::SiageError));
    EXPECT_TRUE(messages_->calls().empty());
}

TEST_P(ErrorTextsTest, AMissingCopyLeavesTheOtherServed)
{
    // No local copy: the server copy is still filled, without a message.
    auto server = makeServerCopy();
    runAll(s_);
    EXPECT_EQ(server->scalar(QStringLiteral("SELECT COUNT(*) FROM エラーファイル")).toInt(), 5);
    EXPECT_TRUE(messages_->calls().empty());
    // The steps fill an existing local copy but do not create a missing one.
    EXPECT_FALSE(QFileInfo::exists(app::ErrFileCopyPath(s_)));

    // No server copy: its opener's message, and the local copy is filled.
    server.reset();
    // Points every lookup at a database that was never created, so opening the server copy fails.
    s_.resolveDatabase = [this](const QString&, const QString&) { return settingsFor(QStringLiteral("無い")); };
    auto local = makeLocalCopy();
    app::ErrFile_AddC12500(s_);
    EXPECT_EQ(row(*local, QStringLiteral("C12500"))[2], Value(QStringLiteral("メモ入力エラー")));
    // One step with an unreachable server gives exactly one message. The check is fatal because
    // the next line reads the first entry.
    ASSERT_EQ(messages_->calls().size(), 1u);
    EXPECT_EQ(messages_->calls()[0].text, QStringLiteral("｢仕上ｴﾗｰ｣が開けません．処理を中止します．"));
}

TEST_P(ErrorTextsTest, TheUpgradeAddsEveryMissingRowAndKeepsTheStoredOnes)
{
    auto server = makeServerCopy();
    auto local = makeLocalCopy();
    put(*server, QStringLiteral("B10310"), QStringLiteral("店の文"));
    app::ErrFile_AddMissing(s_);
    // The expected count is taken from the shipped rows themselves, so adding a delivered text
    // needs no change here. The B10310 row put in above is one of the delivered codes and must not
    // raise the total by one.
    const int delivered = static_cast<int>(schema::shippedRows(schema::DatabaseKind::ErrorTexts).front().rows.size());
    for (Connection* c : {server.get(), local.get()})
        EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM エラーファイル")).toInt(), delivered);
    EXPECT_EQ(row(*server, QStringLiteral("B10310"))[2], Value(QStringLiteral("店の文")));
    // The local copy had no B10310 and gets the delivered text, while the server keeps its own.
    // The two copies may thus differ for the same code.
    EXPECT_EQ(row(*local, QStringLiteral("B10310"))[2], Value(QStringLiteral("行数オーバー")));
    EXPECT_EQ(row(*local, QStringLiteral("E10130"))[0], Value(QStringLiteral("E")));
    // The codes of the by-part summary's finish dialog are delivered too:
    // its error list never shows them empty.
    for (const char* code : {"B10090", "B10400", "B10510"})
        for (Connection* c : {server.get(), local.get()}) {
            const std::vector<Value> r = row(*c, QString::fromLatin1(code));
            ASSERT_FALSE(r.empty()) << code;
            // Trimmed first, so a text made up only of blanks counts as empty too.
            EXPECT_FALSE(r[2].toDisplayText().trimmed().isEmpty()) << code;
            EXPECT_FALSE(r[3].toDisplayText().trimmed().isEmpty()) << code;
        }
    // A second run must find nothing left to add, so the count stays the same.
    app::ErrFile_AddMissing(s_);
    EXPECT_EQ(server->scalar(QStringLiteral("SELECT COUNT(*) FROM エラーファイル")).toInt(), delivered);
    EXPECT_FALSE(modDBCommon::IsOpen(s_, modDBCommon::Shared::SiageError));
    EXPECT_TRUE(messages_->calls().empty());
}

TEV_DB_TEST_SUITE(ErrorTextsTest);

} // namespace error_texts_test
