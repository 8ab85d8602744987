/*
 * Exercises message boxes and file, folder, colour and input dialogs without a screen: first the
 * helpers that take a style value apart, then calls that go through whichever implementation is
 * currently installed. Two tests put a scripted implementation in place, queue answers on it, make
 * the calls and then read back what was recorded. The installed implementation is shared by the
 * whole process, so a test that depends on it has to install the one it needs before its first
 * call.
 */
#include "platform/messages.h"

#include <gtest/gtest.h>

namespace messages_test {

using namespace platform;

namespace {
// The destructor puts the default back even when a failed ASSERT leaves the test early, so a
// script cannot leak into the next test.
struct Installed {
    std::shared_ptr<ScriptedMessages> m = std::make_shared<ScriptedMessages>();
    Installed() { Messages::install(m); }
    ~Installed() { Messages::install(nullptr); }
};
} // namespace

TEST(Messages, StyleParts)
{
    const struct { int style; std::vector<int> buttons; int def; } cases[] = {
        {mb::OKOnly, {mb::OK}, mb::OK},
        {mb::OKCancel | mb::DefaultButton2, {mb::OK, mb::Cancel}, mb::Cancel},
        {mb::AbortRetryIgnore | mb::DefaultButton3, {mb::Abort, mb::Retry, mb::Ignore}, mb::Ignore},
        {mb::YesNoCancel | mb::Question, {mb::Yes, mb::No, mb::Cancel}, mb::Yes},
        {mb::YesNo | mb::DefaultButton2 | mb::Exclamation, {mb::Yes, mb::No}, mb::No},
        {mb::RetryCancel, {mb::Retry, mb::Cancel}, mb::Retry},
        {mb::YesNo | mb::DefaultButton3, {mb::Yes, mb::No}, mb::Yes}, // no third button: the first
    };
    for (const auto& c : cases) {
        EXPECT_EQ(mb::buttonResults(c.style), c.buttons) << c.style;
        EXPECT_EQ(mb::defaultResult(c.style), c.def) << c.style;
    }
    EXPECT_EQ(mb::iconOf(mb::YesNo | mb::Critical | mb::DefaultButton2), mb::Critical);
}

TEST(Messages, ScriptedRecordsAndAnswersInOrder)
{
    Installed s;
    // Answers are taken in the order queued: No for the message box, then a text, a cancelled
    // folder dialog and a file path.
    s.m->answer(mb::No);
    s.m->answerText(QString("入力"));
    s.m->answerText(std::nullopt);
    s.m->answerText(QString("/tmp/a.csv"));

    EXPECT_EQ(msgBox("削除しますか？", mb::YesNo | mb::Question | mb::DefaultButton2, "確認"), mb::No);
    EXPECT_EQ(Messages::current().inputBox("名前", "入力", "初期"), QString("入力"));
    EXPECT_EQ(Messages::current().folderDialog("フォルダ", "/tmp"), std::nullopt);
    EXPECT_EQ(Messages::current().fileDialog({"保存", "/tmp", "a.csv", "CSV (*.csv)|*.csv", true}), QString("/tmp/a.csv"));
    EXPECT_EQ(s.m->pendingAnswers(), 0u);

    const auto& calls = s.m->calls();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].kind, ScriptedMessages::Kind::MsgBox);
    EXPECT_EQ(calls[0].text, "削除しますか？");
    EXPECT_EQ(calls[0].title, "確認");
    EXPECT_EQ(calls[0].icon, mb::Question);
    // The recorded style is already split: YesNo, Question and DefaultButton2 arrive as separate
    // fields, the last one as the result No.
    EXPECT_EQ(calls[0].buttons, mb::YesNo);
    EXPECT_EQ(calls[0].defaultButton, mb::No);
    EXPECT_EQ(calls[1].defaultText, "初期");
    EXPECT_EQ(calls[3].file.fileName, "a.csv");
    EXPECT_TRUE(calls[3].file.save);
    EXPECT_TRUE(s.m->unexpectedCalls().empty());
}

TEST(Messages, UnexpectedCallsTakeTheDefaultAndAreRecorded)
{
    Installed s;
    EXPECT_EQ(msgBox("x", mb::YesNoCancel | mb::DefaultButton3), mb::Cancel);
    EXPECT_EQ(Messages::current().inputBox("p", "", "dflt"), QString("dflt"));
    EXPECT_EQ(Messages::current().fileDialog({}), std::nullopt);
    // Unlike the input box, which hands back its default text, an unanswered colour dialog gives
    // -1 and not the initial colour.
    EXPECT_EQ(Messages::current().colorDialog(0x0000FF), -1);
    // A queued answer of the other kind is not taken by the wrong call.
    s.m->answerText(QString("text"));
    EXPECT_EQ(msgBox("y"), mb::OK);
    EXPECT_EQ(s.m->pendingAnswers(), 1u);
    const auto unexpected = s.m->unexpectedCalls();
    // The four calls before the queued text plus msgBox("y") make five, which puts the colour
    // dialog at index 3.
    ASSERT_EQ(unexpected.size(), 5u);
    EXPECT_EQ(unexpected[3].kind, ScriptedMessages::Kind::ColorDialog);
    EXPECT_EQ(unexpected[3].initialColor, 0x0000FF);
}

TEST(Messages, DefaultNeverBlocksWithoutAScreen)
{
    Messages::install(nullptr);
    // The tests run offscreen: the default answers without showing anything.
    EXPECT_EQ(msgBox("offscreen", mb::OKCancel | mb::DefaultButton2), mb::Cancel);
    EXPECT_EQ(Messages::current().folderDialog("t"), std::nullopt);
}

} // namespace messages_test
