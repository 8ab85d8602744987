#pragma once
// A small project on the backend under test for the transfer jobs: the
// system masters and the project database made from their templates, the
// share and the workstation folders in the test's temporary folder, the
// message boxes scripted.
#include "app/project_masters.h"
#include "app/appstate.h"
#include "app/schema/databases.h"
#include "app/schema/procedures.h"
#include "platform/messages.h"
#include "support/dbtest.h"
#include "worktransfer/jobs.h"

#include <array>

namespace testsupport {

class TransferJobsTest : public DbTest {
protected:
    // `fixture` names the databases made once for the suite (ASCII).
    TransferJobsTest(QString project, QString fixture) : projectName_(std::move(project)), fixture_(std::move(fixture)) {}
    void SetUp() override
    {
        // The masters and the project, built once and copied for each test.
        if (!setUpMadeOnce(fixture_, [this] {
                for (const char16_t* m : masterNames())
                    schema::buildDatabase(*newDatabase(QString::fromUtf16(m)), schema::systemDatabase(m)->def,
                                          schema::systemDatabase(m)->kind);
                schema::buildDatabase(*newDatabase(projectName_), schema::databaseLike(schema::kProjectTemplate, projectName_),
                                      schema::systemDatabase(schema::kProjectTemplate)->kind);
            }))
            return;
        schema::registerProcedures();
        platform::Messages::install(ui_);
        oldRoot_ = qgetenv("TEV_DATA_ROOT");
        qputenv("TEV_DATA_ROOT", (tempPath() + QStringLiteral("/data")).toUtf8());
        s_.shareRoot = tempPath() + QStringLiteral("/share");
        names_.database = projectName_;
        names_.masters.meishoMst = QString::fromUtf16(schema::kNameMasterTemplate);
        s_.openDatabase = [this](const QString& db) { return connect(db); };
        for (const char16_t* m : masterNames())
            masters_.push_back(connect(QString::fromUtf16(m)));
        project_ = connect(projectName_);
    }
    static std::array<const char16_t*, 5> masterNames()
    {
        return {schema::kCostItemSettings, schema::kUnitMaster, schema::kUseMaster, schema::kStructureMaster,
                schema::kNameMasterTemplate};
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
    QString fixture_;
    app::ProjectDatabaseNames names_; // the project the jobs work on
    std::shared_ptr<platform::ScriptedMessages> ui_ = std::make_shared<platform::ScriptedMessages>();
    QByteArray oldRoot_;
    app::AppState s_;
    std::vector<std::unique_ptr<platform::db::Connection>> masters_;
    std::unique_ptr<platform::db::Connection> project_;
};

} // namespace testsupport
