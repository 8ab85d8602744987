#pragma once
// The fixture of the checks of a run: a calculation copy made from the
// work-file template (with a unit master of its own), and a progress whose
// stop button is pressed after a number of questions.
#include "app/schema/databases.h"
#include "app/schema/master_tables.h"
#include "calc/run/steps.h"
#include "support/dbtest.h"

namespace testsupport {

struct CheckProgress : calc::RunProgress {
    int asked = 0;
    int stopAfter = -1; // stops once asked this often
    void caption(const QString&) override {}
    void step(const QString&) override {}
    void bar(int, int) override {}
    bool stopRequested() override { return stopAfter >= 0 && ++asked > stopAfter; }
};

class CheckCopyTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        copy = newDatabase(QStringLiteral("copy"));
        schema::createDatabase(*copy, schema::systemDatabase(schema::kWorkFileTemplate)->def);
        if (!copy->tableExists(QStringLiteral("単位ﾏｽﾀｰ")))
            copy->createTable(schema::unitMasterTables().front());
    }
    void TearDown() override
    {
        copy.reset();
        DbTest::TearDown();
    }

    std::unique_ptr<platform::db::Connection> copy;
};

} // namespace testsupport
