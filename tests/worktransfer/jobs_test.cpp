// A job flag the runner does not know is refused with its message and a
// failed outcome; the program goes on.
#include "app/project_masters.h"
#include "platform/messages.h"
#include "worktransfer/jobs.h"

#include <gtest/gtest.h>

TEST(TransferJobs, AnUnknownFlagIsRefusedWithItsMessage)
{
    auto ui = std::make_shared<platform::ScriptedMessages>();
    platform::Messages::install(ui);
    app::AppState s;
    for (int flag : {13, 1, 99}) {
        ui->clear();
        ui->answer(platform::mb::OK);
        EXPECT_EQ(worktransfer::Convert_Main(s, {}, {flag, {}}), worktransfer::JobOutcome::Failed);
        ASSERT_EQ(ui->calls().size(), 1u);
        EXPECT_EQ(ui->calls()[0].text, QStringLiteral("処理選択ﾌﾗｸﾞ(%1)は処理対象外です。").arg(flag));
    }
    platform::Messages::install(nullptr);
}
