#pragma once
// A small project on the backend under test for the transfer jobs: the
// system masters and the project database made from their templates, the
// share and the workstation folders in the test's temporary folder, the
// message boxes scripted.
#include "app/project_masters.h"
#include "app/appstate.h"
#include "app/schema/databases.h"
#include "platform/messages.h"
#include "support/dbtest.h"
#include "worktransfer/jobs.h"

namespace testsupport {

class TransferJobsTest : public DbTest {
protected:
    explicit TransferJobsTest(QString project) : projectName_(std::move(project)) {}
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        platform::Messages::install(ui_);
        oldRoot_ = qgetenv("TEV_DATA_ROOT");
        qputenv("TEV_DATA_ROOT", (tempPath() + QStringLiteral("/data")).toUtf8());
        s_.shareRoot = tempPath() + QStringLiteral("/share");
        names_.database = projectName_;
        names_.masters.meishoMst = QString::fromUtf16(schema::kNameMasterTemplate);
        s_.openDatabase = [this](const QString& db) { return connect(db); };
        for (const char16_t* m : {schema::kCostItemSettings, schema::kUnitMaster, schema::kUseMaster,
                                  schema::kStructureMaster, schema::kNameMasterTemplate}) {
            masters_.push_back(newDatabase(QString::fromUtf16(m)));
            schema::createDatabase(*masters_.back(), schema::systemDatabase(m)->def);
        }
        project_ = newDatabase(projectName_);
        schema::createDatabase(*project_, schema::databaseLike(schema::kProjectTemplate, projectName_));
    }
    void TearDown() override
    {
        qputenv("TEV_DATA_ROOT", oldRoot_);
        platform::Messages::install(nullptr);
        project_.reset();
        masters_.clear();
        DbTest::TearDown();
    }
    worktransfer::JobOutcome job(worktransfer::JobFlag flag, const QString& calcCopy = {})
    {
        return worktransfer::Convert_Main(s_, names_, {static_cast<int>(flag), calcCopy}, project_.get());
    }
    // The texts of the message boxes shown, one a line.
    QString boxes() const
    {
        QStringList t;
        for (const auto& c : ui_->calls())
            t << c.text;
        return t.join(QLatin1Char('\n'));
    }

    QString projectName_;
    app::ProjectDatabaseNames names_; // the project the jobs work on
    std::shared_ptr<platform::ScriptedMessages> ui_ = std::make_shared<platform::ScriptedMessages>();
    QByteArray oldRoot_;
    app::AppState s_;
    std::vector<std::unique_ptr<platform::db::Connection>> masters_;
    std::unique_ptr<platform::db::Connection> project_;
};

} // namespace testsupport
