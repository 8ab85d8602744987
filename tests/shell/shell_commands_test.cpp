// The shell's command helpers that read only the machine's folders.
#include "shell/shell_commands.h"
#include "../platform/test_data_root.h"

#include <gtest/gtest.h>

namespace shell_commands_test {

namespace {

// The KD import follows the newest structural take-off program installed
// and selects that version's option; with none installed it answers 0 and
// the import opens for version 90 with no version option selected.
TEST(KdImportVersion, NewestInstalledFolderWinsAndChoosesTheImportsVersionOption)
{
    struct Case {
        QStringList folders;
        int version;
        shell::KdImportChoice choice;
    };
    const Case cases[] = {
        {{}, 0, {90, -1}},
        {{QStringLiteral("TEV7/KD70")}, 70, {70, -1}},
        {{QStringLiteral("TEV7/KD70"), QStringLiteral("TEV8/KD80")}, 80, {80, 10}},
        {{QStringLiteral("TEV7/KD70"), QStringLiteral("TEV8/KD80"), QStringLiteral("TEV9/KD90")}, 90, {90, 11}},
        {{QStringLiteral("TEV9/KD80")}, 0, {90, -1}}, // a folder of the wrong name counts for nothing
    };
    for (const Case& c : cases) {
        TestDataRoot root;
        for (const QString& f : c.folders)
            ASSERT_TRUE(QDir().mkpath(root.root() + QLatin1Char('/') + f));
        SCOPED_TRACE(c.folders.join(QLatin1Char(',')).toStdString());
        EXPECT_EQ(shell::KdImportVersion(), c.version);
        const shell::KdImportChoice got = shell::KdImportChoiceNow();
        EXPECT_EQ(got.version, c.choice.version);
        EXPECT_EQ(got.selectedOption, c.choice.selectedOption);
    }
}

} // namespace

} // namespace shell_commands_test
