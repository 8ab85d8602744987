#pragma once
// A whole installation for the tests that create projects: the basic
// information, the fittings master, the cost-item settings and a name master
// built from the schema, with defaults a project can only have got from
// them.
#include "files_fixture.h"

#include "app/locks.h"
#include "app/project_masters.h"
#include "app/shared_connections.h"
#include "app/upgrade_project.h"
#include "../platform/test_data_root.h"
#include "support/made_once.h"

#include <QCoreApplication>

#include <map>
#include <memory>
#include <vector>

namespace filestest {

using namespace projects;

class NewProject : public FilesTest {
protected:
    void makeBasicInfo() override
    {
        schema::createDatabase(*sys_, schema::systemDatabase(schema::kBasicInfoDatabase)->def);
    }

    // The installation is built once per build of the test program and
    // backend and copied for every later test (support/made_once.h), its
    // databases and their rows the same as built here; a fixture built on
    // this one that keeps a state of its own starts that state from it.
    void SetUp() override
    {
        // Named by the test program: a program drops the states of other
        // builds of its fixture kind, not those another program copies.
        testsupport::FixtureSnapshot snapshot(QStringLiteral("installation-") + QCoreApplication::applicationName() + spareSuffix(),
                                              backend());
        // Held before it is looked for: a newer build of the program leaves it then.
        if (backend() == Backend::Sqlite || !testsupport::pgServerConninfo().isEmpty()) {
            try {
                snapshot.hold();
            } catch (const std::exception& e) {
                FAIL() << e.what();
            }
        }
        if (useSnapshot(snapshot, nullptr))
            return;
        makeInstallation();
        if (IsSkipped() || HasFatalFailure())
            return;
        keepSnapshot(snapshot, nullptr);
    }
    void makeInstallation()
    {
        FilesTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        fittings_ = newDatabase(QString::fromUtf16(schema::kFittingsMaster));
        schema::createDatabase(*fittings_, schema::systemDatabase(schema::kFittingsMaster)->def);
        costs_ = newDatabase(QString::fromUtf16(schema::kCostItemSettings));
        schema::createDatabase(*costs_, schema::systemDatabase(schema::kCostItemSettings)->def);
        // The name tables are copied by a statement that names the name master.
        nameMaster_ = QStringLiteral("Q80_名称%1").arg(QCoreApplication::applicationPid());
        const QString& nameMaster = nameMaster_;
        names_ = newNamedDatabase(nameMaster);
        schema::createDatabase(*names_, schema::databaseLike(schema::kNameMasterTemplate, nameMaster));

        // Defaults that a project can only have got from these databases.
        sys_->execute(QStringLiteral("INSERT INTO オプション (名称ﾏｽﾀｰ) VALUES (?)"), {nameMaster});
        sys_->execute(QStringLiteral("UPDATE オプションＶ４ SET V4_Opt_階別指示 = '2' WHERE キー = 1"));
        fittings_->execute(QStringLiteral("DELETE FROM 建具関連ﾏｽﾀｰ"));
        fittings_->execute(QStringLiteral("INSERT INTO 建具関連ﾏｽﾀｰ (ガラスフラグ, 内外, 本体科目コード, 本体集計コード, 建具形状, "
                                          "巾木欠除, 枝番, 附属計算式) VALUES (1, '1', '020', '01', 'AW', '0', 2, 'W*H')"));
        costs_->execute(QStringLiteral("DELETE FROM 科目設定"));
        costs_->execute(QStringLiteral("INSERT INTO 科目設定 (建具本体) VALUES ('077')"));
        names_->execute(QStringLiteral("DELETE FROM 種目名称"));
        names_->execute(QStringLiteral("INSERT INTO 種目名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('1', '99', '000', '000', '試験種目')"));
    }

    void TearDown() override
    {
        modDBCommon::ClearAll(s_);
        fittings_.reset();
        costs_.reset();
        names_.reset();
        FilesTest::TearDown();
    }

    QString boxes() const
    {
        QStringList t;
        for (const auto& c : messages_->calls())
            t << c.text;
        return t.join(QStringLiteral(" | "));
    }
    QStringList lockRows()
    {
        QStringList out;
        auto rs = sys_->query(QStringLiteral("SELECT ユーザー名, 工事名称, 排他区分 FROM 排他制御 ORDER BY 工事名称, 排他区分"));
        for (; !rs->eof(); rs->moveNext())
            out << QStringLiteral("%1 %2 %3").arg(rs->value(0).toText().trimmed(), rs->value(1).toText().trimmed(),
                                               rs->value(2).toText().trimmed());
        return out;
    }
    QString registerFolder(const QString& name)
    {
        return sys_->scalar(QStringLiteral("SELECT 物件フォルダ FROM DATATBL WHERE 物件名 = ?"), {name}).toText();
    }
    // The masters the shell opens with a project (use, unit, structure,
    // cost-item symbols, error texts, each built from the schema) and an
    // empty finish-list file "Q80_仕上L"; the caller keeps them open.
    std::vector<std::unique_ptr<Connection>> newShellMasters()
    {
        std::vector<std::unique_ptr<Connection>> out;
        for (const char16_t* db : kShellMasters) {
            out.push_back(newNamedDatabase(QString::fromUtf16(db)));
            schema::createDatabase(*out.back(), schema::systemDatabase(db)->def);
        }
        out.push_back(newNamedDatabase(QString::fromUtf16(kShellFinishList)));
        return out;
    }

    // The fixture's connections closed (the basic information's among
    // them), and opened again on the databases as they lie, for a state this
    // test copied (support/made_once.h) or keeps for others; `shellMasters`
    // the masters newShellMasters made (closed, and left closed).
    void closeFixtureConnections(std::vector<std::unique_ptr<Connection>>& shellMasters)
    {
        modDBCommon::ClearAll(s_);
        shellMasters.clear();
        fittings_.reset();
        costs_.reset();
        names_.reset();
        s_.cnSystem = nullptr;
        sys_.reset();
        platform::db::closeIdleServerConnections();
    }
    void openFixtureConnections()
    {
        sys_ = connect(QString::fromUtf16(schema::kBasicInfoDatabase));
        s_.cnSystem = sys_.get();
        fittings_ = connect(QString::fromUtf16(schema::kFittingsMaster));
        costs_ = connect(QString::fromUtf16(schema::kCostItemSettings));
        names_ = Connection::open(settingsOf(nameMaster_));
        // The shell masters are not opened again: the program opens its own
        // connections to them, and a test that writes to one opens it with
        // shellMaster() (on PostgreSQL each connection kept open is a server
        // session of its own, started and ended in every test).
    }
    // A connection to shell master or finish-list file `db` (one of
    // kShellMasters, or kShellFinishList).
    std::unique_ptr<Connection> shellMaster(const char16_t* db) { return Connection::open(settingsOf(QString::fromUtf16(db))); }
    // A fixture whose state is made once per build of the test program and
    // backend (support/made_once.h) begins its SetUp with useSnapshot: true
    // when this test got a copy of that state, its own as if it had made it
    // (the masters of newShellMasters are not kept open: shellMaster()
    // opens one); else it builds the state after
    // NewProject::SetUp and ends with keepSnapshot for the tests after it.
    bool useSnapshot(const testsupport::FixtureSnapshot& snapshot, std::vector<std::unique_ptr<Connection>>* shellMasters)
    {
        // (this test builds it while the others wait: held until keepSnapshot)
        if (!snapshot.readyOrBuilding(building_[snapshot.files()]))
            return false;
        snapshotDatabase_ = snapshot.pgDatabase();
        beganWithKeptState_ = true;
        testsupport::DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return true;
        const QStringList note = snapshot.note().split(u'\n');
        if (note.size() < 2) {
            ADD_FAILURE() << "fixture snapshot without its note";
            return true;
        }
        usePrefix(note[0]);
        nameMaster_ = note[1];
        for (qsizetype i = 2; i < note.size(); ++i)
            knowNamedDatabase(note[i]);
        snapshot.copyFilesTo(tempPath());
        (void)shellMasters; // left empty: see openFixtureConnections
        openFixtureConnections();
        useShare();
        return true;
    }
    // The state of a test that made it, kept when nothing was shown on the
    // way (the boxes are not part of the copy).
    void keepSnapshot(testsupport::FixtureSnapshot& snapshot, std::vector<std::unique_ptr<Connection>>* shellMasters)
    {
        // The programs waiting for it go on once it is kept or left.
        struct Built {
            std::map<QString, std::unique_ptr<QLockFile>>& building;
            QString files;
            ~Built() { building.erase(files); }
        } built{building_, snapshot.files()};
        if (HasFailure() || !messages_->calls().empty())
            return;
        QStringList note{prefix(), nameMaster_};
        for (const auto& [name, settings] : named_)
            note << name;
        std::vector<std::unique_ptr<Connection>> none;
        closeFixtureConnections(shellMasters ? *shellMasters : none);
        snapshot.make(tempPath(), note.join(u'\n'), ownServerDatabase(), &beganWithKeptState_);
        openFixtureConnections();
    }
    // Whether this test's state is the kept one: copied from it, or built
    // here and kept. A test that built it while another process built and
    // kept it first has a state of its own (its own name master, say).
    bool beganWithKeptState() const { return beganWithKeptState_; }
    // The server database of the snapshot this test copied (PostgreSQL);
    // before there is one, the run's template, with a spare ready project
    // for a fixture whose tests make further projects.
    QByteArray serverDatabaseTemplate() override
    {
        if (snapshotDatabase_.isEmpty() && makesFurtherProjects())
            return templateWithSpareProject();
        return snapshotDatabase_;
    }
    // A fixture whose tests make a project beside the one of its state (an
    // import, a copy, a conversion or a replacement into a new project)
    // says so: on PostgreSQL its state and the installation it starts from
    // are kept under names of their own, made from the run's template with
    // a spare ready project, so that each test copies that project too and
    // takes it over where it would otherwise build one statement by
    // statement. Its other tests copy the larger state for nothing (about
    // 30 ms each, against some 0.8 s a project built), so a fixture says so
    // when one of its tests in ten or more makes one.
    virtual bool makesFurtherProjects() const { return false; }
    // What the names of those states end with.
    QString spareSuffix() const
    {
        return backend() == Backend::Postgres && makesFurtherProjects() ? QStringLiteral("-spare") : QString();
    }

    // The editing shell closes: the login's in-use rows and the outline lock go.
    void closeProject()
    {
        mdlChgSQL::HaitaUseDelAll(s_);
        mdlChgSQL::HaitaUnlockKbn(s_, app::LockKind::KyotuGaiyo, QString());
        modDBCommon::ClearAll(s_);
    }
    // Opens the project as the manager does (open locks, masters, the
    // open-time upgrade), reads it and closes it again; nothing may ask or
    // warn on the way. Returns the job name stored in it.
    QString openAndClose(const QString& name)
    {
        messages_->clear();
        const QString db = kProjectPrefix + name;
        EXPECT_EQ(mdlChgSQL::BukkenOpenLock2(s_, db), app::LockResult::Free) << name.toStdString();
        app::BukkenDB_Upgrade(s_, db);
        QString job;
        try {
            auto c = s_.openDatabase(db);
            job = c->scalar(QStringLiteral("SELECT 工事名称 FROM O_共通概要A11")).toText();
            EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM 種目名称")).toInt(), 1);
        } catch (const platform::Error& e) {
            ADD_FAILURE() << name.toStdString() << ": " << e.info().description.toStdString();
        }
        EXPECT_EQ(boxes(), QString()) << name.toStdString();
        closeProject();
        return job;
    }

    static constexpr const char16_t* kShellMasters[] = {schema::kUseMaster, schema::kUnitMaster, schema::kStructureMaster,
                                                       schema::kCostItemSymbols, schema::kErrorTexts};
    static constexpr const char16_t* kShellFinishList = u"Q80_仕上L";

    TestDataRoot root_;
    std::unique_ptr<Connection> fittings_, costs_, names_;
    QString nameMaster_;

private:
    QByteArray snapshotDatabase_;
    // The states this test builds, by their files' folder.
    std::map<QString, std::unique_ptr<QLockFile>> building_;
    bool beganWithKeptState_ = false;
};

} // namespace filestest
