#pragma once
// A signed-in program with the project "部屋" (database Q80_部屋) whose
// finish list is Q80_仕上L, and the masters the take-off reads: the tests
// of 仕上拾い open it through the program's wiring.
#include "projects/new_project_fixture.h"

#include "app/open_project.h"
#include "app/schema/databases.h"
#include "main/program.h"
#include "projects/new_project.h"
#include "shell/ui/mdi_data_main.h"

#include <QPointer>

namespace filestest {

class RoomProject : public NewProject {
protected:
    // The project is made once per build of the test program and backend;
    // each test gets a copy of that state (support/made_once.h), its own as
    // if it had made it.
    void SetUp() override
    {
        testsupport::FixtureSnapshot snapshot(QStringLiteral("room"), backend());
        if (useSnapshot(snapshot, &masters_))
            return;
        NewProject::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        masters_ = newShellMasters();
        ASSERT_EQ(CreateProject(s_, QStringLiteral("部屋"), QStringLiteral("R-01")).outcome, NewProjectOutcome::Created)
            << boxes().toStdString();
        closeProject();
        {
            auto c = s_.openDatabase(QStringLiteral("Q80_部屋"));
            c->execute(QStringLiteral("UPDATE オプション SET 仕上ﾘｽﾄﾌｧｲﾙ = 'Q80_仕上L'"));
        }
        keepSnapshot(snapshot, &masters_);
    }
    void TearDown() override
    {
        program_.reset();
        masters_.clear();
        NewProject::TearDown();
    }
    QPointer<MDI_data_main> openShell()
    {
        program_ = std::make_unique<wiring::Program>(s_);
        projects::OpenRequest r;
        r.projectName = QStringLiteral("部屋");
        EXPECT_TRUE(program_->opener().open(r)) << boxes().toStdString();
        return program_->opener().shell();
    }

    std::vector<std::unique_ptr<Connection>> masters_;
    std::unique_ptr<wiring::Program> program_;
};

} // namespace filestest
